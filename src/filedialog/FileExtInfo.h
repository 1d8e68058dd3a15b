#pragma once

#include "formats/ImageInfoStruct.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QString>

#include <memory>

namespace Tavno::Document::FileFormat {

// What the dialog knows of one directory entry: the file's QFileInfo (queried directly by
// the model and its filters), the icon provider's icon, the image facts read by
// the gatherer's worker, the permissions as this process sees them and the display name.
// Made and changed on the GUI thread only; the worker never touches one.
class FileExtInfo {
public:
    FileExtInfo(const QFileInfo& info, const QIcon& icon);

    const QFileInfo& fileInfo() const { return info_; }
    // The Kind column: translated anew at every call.
    QString type() const;
    const QIcon& icon() const { return icon_; }
    const PImageInfoStruct& imageInfo() const { return image_; }
    const QString& displayName() const { return displayName_; }
    // The file's modification time in local time, converted once: each conversion asks the
    // system for the time zone again.
    const QDateTime& lastModified() const;
    // The modification time of a file: Qt's, except that Qt takes a time of exactly 0 (the
    // time reproducible archives give) for none, where the file has 1970-01-01 00:00 UTC.
    static QDateTime modificationTime(const QFileInfo& info);
    QFile::Permissions permissions() const { return permissions_; }

    // Copies the six fields into this record's own facts; the handle is never shared.
    void setImageInfo(const PImageInfoStruct& facts);
    void setPermissions(QFile::Permissions permissions) { permissions_ = permissions; }

    // Whether the entry's file system tells names apart by case; looked up once.
    bool isCaseSensitive() const;
    // A broken symbolic link: the entry does not exist but is a link.
    bool isSystem() const;

private:
    QFileInfo info_;
    QIcon icon_;
    PImageInfoStruct image_;
    QFile::Permissions permissions_;
    QString displayName_;
    // -1 until looked up.
    mutable int caseSensitive_ = -1;
    mutable QDateTime lastModified_;
    mutable bool lastModifiedKnown_ = false;
};

// The shared handle of a record. The count is atomic, but handles are still copied and
// released only on the GUI thread or under the gatherer's job mutex.
class PFileExtInfo : public std::shared_ptr<FileExtInfo> {
public:
    PFileExtInfo();
    PFileExtInfo(const QFileInfo& info, const QIcon& icon);
};

} // namespace Tavno::Document::FileFormat
