#pragma once

#include "app/style/ZipArchive.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtCore/private/qabstractfileengine_p.h>

#include <memory>

namespace Tavno {
namespace Style {

// Serves every path that begins with "$" from one zip archive while it exists: "$/" + entry
// name reads that entry through Qt's ordinary file access. Entry names match without regard
// to the case of ASCII letters. The archive stays open for the handler's life (and as long as
// a file engine of it still exists). The constructor throws std::runtime_error: "Not open zip
// file!" when the archive cannot be opened or holds no readable "Standard.palette" at its
// root, "Wrong password!" when its first read fails. An archive path may carry "|" + password.
class ZipEngineHandler : public QAbstractFileEngineHandler {
public:
    explicit ZipEngineHandler(const QString& archivePath);
    ~ZipEngineHandler() override;

    QAbstractFileEngine* create(const QString& fileName) const override;

private:
    std::shared_ptr<ZipArchive> m_Archive;
    QByteArray m_Password;
};

// A read-only engine for one archive entry. The archive reads one entry at a time: opening an
// entry ends the reading of any other entry of the same archive (whose reads then fail).
class ZipEngine : public QAbstractFileEngine {
public:
    // Throws std::runtime_error("File not found!") when the entry is missing or its record is
    // unreadable or implausible.
    ZipEngine(std::shared_ptr<ZipArchive> archive, const QString& path, const QByteArray& password);
    ~ZipEngine() override;

    bool open(QIODevice::OpenMode mode) override;
    bool close() override;
    qint64 read(char* data, qint64 maxlen) override;
    qint64 pos() const override;
    qint64 size() const override;
    FileFlags fileFlags(FileFlags type = FileInfoAll) const override;
    QString fileName(FileName kind = DefaultName) const override;
    QDateTime fileTime(FileTime time) const override;
    QString owner(FileOwner) const override;
    uint ownerId(FileOwner) const override;
    QStringList entryList(QDir::Filters filters, const QStringList& filterNames) const override;
    void setFileName(const QString& file) override;
    bool supportsExtension(Extension extension) const override;
    bool extension(Extension extension, const ExtensionOption* option = nullptr,
                   ExtensionReturn* output = nullptr) override;
    bool caseSensitive() const override;
    bool isRelativePath() const override;
    bool isSequential() const override;
    bool mkdir(const QString& dirName, bool createParentDirectories) const override;
    bool rmdir(const QString& dirName, bool recurseParentDirectories) const override;
    bool remove() override;
    bool rename(const QString& newName) override;
    bool setSize(qint64 size) override;
    bool setPermissions(uint perms) override;

private:
    // Finds m_EntryName and reads its record; false when it is missing or implausible.
    bool locate();

    std::shared_ptr<ZipArchive> m_Archive;
    QByteArray m_EntryName;
    QByteArray m_Password;
    FileFlags m_Flags;
    ZipEntryInfo m_Info;
    QDateTime m_Time;
    bool m_Located = false;
};

} // namespace Style
} // namespace Tavno
