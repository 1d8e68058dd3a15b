#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// Changes of the stored list of recent files ("recentFiles", newest last), which running copies
// of the program sharing one store all make. Each change reads the list as the file holds it
// now, changes it and writes it back under a lock beside the store's file: the store's own lock
// covers one write only, and two copies recording files at once each wrote back the list they
// had read, without the other's file.
class RecentFilesStore {
public:
    // The list keeps at most this many of the newest paths.
    static constexpr int kLimit = 30;

    // Moves `file` to the end of the list, or only takes it out when it is no file to offer
    // (`listable` false; found before, as that look may block). The list as written.
    static QStringList add(QSettings& store, const QString& file, bool listable);
    // Takes the paths out of the list as it stands now; other entries, also those another copy
    // recorded meanwhile, stay.
    static void remove(QSettings& store, const QStringList& paths);

    // The lock file held around each change.
    static QString lockFileOf(const QSettings& store);
};
