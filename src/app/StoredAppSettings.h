#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// The main window's keys at the top of the application's store that more than one place reads,
// each read through the checked accessor with its kind, range and default.
class StoredAppSettings {
public:
    // "InitZoom": true shows a new image at 100 %, false fits it (default).
    static bool initZoom(QSettings& store);
    // "HintsMode": 0 under the settings panel (default), 1 under the image window, any other
    // number hidden.
    static int hintsMode(QSettings& store);
    // "recentCount": how many recent files the menu offers, 0 to 30 (default 10).
    static int recentCount(QSettings& store);
    // "recentFiles": the recent files, newest last.
    static QStringList recentFiles(QSettings& store);
    // "Topbar/LockPanel": whether the top bar stays open (default true).
    static bool lockPanel(QSettings& store);
    // "Style": the name of the style last chosen; `fallback` when none is stored.
    static QString style(QSettings& store, const QString& fallback);
    // "currentLoadPath": the folder the last file was opened from.
    static QString currentLoadPath(QSettings& store);

    static constexpr int kDefaultRecentCount = 10;
    static constexpr int kMaxRecentCount = 30;
};
