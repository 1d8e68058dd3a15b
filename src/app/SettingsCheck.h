#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// The start-up's look at the stored settings, which are input like any file. A store that
// cannot be written is named (this run's changes will not be kept); a file that cannot be read
// whole is kept aside under another name and the defaults are used; the values the window
// reads as numbers or choices are brought into their ranges and written back. What was found
// comes back as whole translated sentences for the window to show once; the values set right
// here and by every other reader go into the one sentence of resetNotice.
class SettingsCheck {
public:
    // Runs every check on the store (its file named by fileName()).
    static QStringList check(QSettings& store);

    // Whether the settings can be written at that path: an existing regular file that may be
    // written in a folder that may be written (the store replaces its file through a new one
    // beside it), or, for a missing file, a folder on the way to it that may be written. Where
    // not, `reason` gets the system's (errno) for the part on the way that fails.
    static bool isWritable(const QString& fileName, int* reason = nullptr);
    // Clamps the known numeric values into their ranges, replaces values that are no number
    // (or no known choice) by their defaults, and writes them back; returns the changed keys.
    static QStringList clampValues(QSettings& store);

    // The one sentence naming the stored settings found wrong and reset (`names` the first of
    // them in the order found, `count` how many in all): every one when they are few or when no
    // log is kept (`logFile` empty), else the first few and the log that names the rest. Empty
    // when nothing was reset.
    static QString resetNotice(const QStringList& names, int count, const QString& logFile);
    // How many names the sentence gives before it points to the log.
    static constexpr int kNamedResets = 5;
};
