/*
 * Keeps one directory entry's facts and looks up the costlier ones, the modification time and case
 * sensitivity, on first use, remembering them in mutable fields.
 */
#include "filedialog/FileExtInfo.h"

#include "filedialog/DisplayPaths.h"
#include "filedialog/FileKind.h"

namespace Tavno::Document::FileFormat {

FileExtInfo::FileExtInfo(const QFileInfo& info, const QIcon& icon)
    : info_(info), icon_(icon), displayName_(info.filePath().isEmpty() ? QString() : GetDisplayName(info))
{ }

QString FileExtInfo::type() const
{
    return FileKindText(info_);
}

const QDateTime& FileExtInfo::lastModified() const
{
    // Needs its own flag: an invalid time is a possible result and mustn't be looked up again.
    if (!lastModifiedKnown_) {
        lastModified_ = modificationTime(info_);
        lastModifiedKnown_ = true;
    }
    return lastModified_;
}

QDateTime FileExtInfo::modificationTime(const QFileInfo& info)
{
    const QDateTime t = info.lastModified();
    if (!t.isValid() && info.exists())
        return QDateTime::fromMSecsSinceEpoch(0);
    return t;
}

void FileExtInfo::setImageInfo(const PImageInfoStruct& facts)
{
    if (facts)
        *image_ = *facts;
}

bool FileExtInfo::isCaseSensitive() const
{
    if (caseSensitive_ < 0)
        caseSensitive_ = IsCaseSensitivePath(info_.absoluteFilePath()) ? 1 : 0;
    return caseSensitive_ == 1;
}

bool FileExtInfo::isSystem() const
{
    // exists() follows a link to its target, while isSymLink() looks at the entry itself.
    return !info_.exists() && info_.isSymLink();
}

// A default handle isn't null: it holds a record with an empty path and name.
PFileExtInfo::PFileExtInfo() : std::shared_ptr<FileExtInfo>(std::make_shared<FileExtInfo>(QFileInfo(), QIcon()))
{ }

PFileExtInfo::PFileExtInfo(const QFileInfo& info, const QIcon& icon)
    : std::shared_ptr<FileExtInfo>(std::make_shared<FileExtInfo>(info, icon))
{ }

} // namespace Tavno::Document::FileFormat
