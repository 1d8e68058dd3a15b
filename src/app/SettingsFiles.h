#pragma once

#include <QString>
#include <QStringList>

// The files the settings stores read, looked at before any store opens one. A store reads its
// file whole as it opens: a pipe there holds the start for ever, a device or a huge file fills
// the memory. Where such a file stands in a scope, every store of that scope is pointed at an
// empty folder of this session instead: the defaults are used and nothing is written there. A
// store also decodes the values its file holds in Qt's encoded form as it reads it: a user's
// file with one it may not decode (StoredVariants) is kept aside under another name.
class SettingsFiles {
public:
    struct Found {
        QStringList user;     // the user's own files found unfit
        QStringList system;   // the machine's
        QStringList setAside; // the user's files whose encoded values were unsafe, now under ".damaged"
    };
    // Looks at the files of both scopes and points the stores of a scope with an unfit file
    // elsewhere; to be called before the first store is made.
    static Found guard();

    // Whether a store may open the file: missing, a folder (which a store only fails to open),
    // or a regular file of at most kMaxBytes; links are followed.
    static bool isFit(const QString& fileName);
    // Whether a store may take its lock at that name: missing, or a regular file of at most
    // kMaxBytes (links followed). A folder or a dangling link there cannot be taken nor removed
    // as stale, and the store waits for it for ever.
    static bool isFitLock(const QString& fileName);

    static constexpr qint64 kMaxBytes = qint64(16) << 20;
};
