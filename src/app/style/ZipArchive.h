#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <memory>

class QFile;

namespace Tavno {
namespace Style {

struct ZipEntryInfo {
    qint64 uncompressedSize = 0;
    qint64 compressedSize = 0;
    unsigned long method = 0;
    bool encrypted = false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0; // month from 1
    unsigned long directoryPosition = 0;
    unsigned long fileNumber = 0;
};

// One open zip archive over minizip, shared by its file-engine handler and the engines it
// made. minizip keeps one current entry and one open entry per archive; every call takes
// `mutex`. Entries encrypted with the traditional zip scheme are decrypted here when a
// password is given (the system's minizip is built without decryption); without one their
// reads fail.
class ZipArchive {
public:
    // Null when the file cannot be opened as an archive or holds more than kMostEntries
    // entries. The file is opened as every theme file is (a named pipe or a folder is refused
    // at once) and read through Qt; its directory is read once, here.
    static std::shared_ptr<ZipArchive> open(const QByteArray& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Several times the pictures of the built-in skins; an archive listing more is no theme.
    static constexpr unsigned long kMostEntries = 16384;

    QMutex mutex;
    // The engine whose entry is open, or null.
    const void* reader = nullptr;

    // Makes the named entry current (ASCII letters without regard to case) and describes it.
    bool locate(const QByteArray& name, ZipEntryInfo& info);
    // Makes an entry current again by the position locate() reported.
    bool goTo(const ZipEntryInfo& info);
    // Opens the current entry, closing any other open one.
    bool openCurrent(const QByteArray& password);
    // Decompressed bytes of the open entry: a count, 0 at its end, negative on failure (a data
    // error, a wrong password, no open entry).
    int read(char* data, unsigned length);
    qint64 tell() const;
    bool atEnd() const;
    // Closes the open entry; false when the library reports a failure, such as a checksum
    // that does not match the data read to the end.
    bool closeCurrent();

private:
    ZipArchive(std::unique_ptr<QFile> source, void* file);
    struct Decryption;
    struct Position {
        unsigned long directoryPosition;
        unsigned long fileNumber;
    };

    // Every entry's position by its name with ASCII letters in lower case, the first entry of
    // a name only: a lookup walked the whole directory, and the style looks up every picture
    // a theme lacks at every paint. Where the directory is damaged, the entries before the
    // damage are found, as minizip's own search finds them.
    void readDirectory();

    // The archive's file, which minizip reads through; closed by minizip before it goes.
    std::unique_ptr<QFile> m_Source;
    void* m_File;
    std::unique_ptr<Decryption> m_Decryption;
    QHash<QByteArray, Position> m_Entries;
};

} // namespace Style
} // namespace Tavno
