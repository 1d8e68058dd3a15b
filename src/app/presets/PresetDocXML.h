#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Saves a preset file at `path` from parallel lists of group names, parameter names and
// values. The old file is replaced only once the new one is completely written (SafeSaveFile);
// a file that cannot be written is reported in a message box naming it and the system's reason;
// false on any failure. `reported`, where given, tells whether a message box said why, so that
// the caller adds none of its own.
bool saveDocXML(const QString& path, const QStringList& groups, const QList<QStringList>& names,
                const QList<QList<QVariant>>& values, bool* reported = nullptr);
// Loads a preset file into the three lists. A file that cannot be opened is reported in a
// message box; false on that and on a file that is not a complete preset. `reported` as above.
bool loadDocXML(const QString& path, QStringList& groups, QList<QStringList>& names, QList<QList<QVariant>>& values,
                bool* reported = nullptr);
