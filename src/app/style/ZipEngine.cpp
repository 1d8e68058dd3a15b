#include "app/style/ZipEngine.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <unzip.h>

#include <climits>
#include <stdexcept>

namespace Tavno {
namespace Style {

// The open archive, shared by its handler and its engines, so that an engine that outlives the
// handler never reads a closed archive. minizip keeps one current entry and one open entry per
// archive; the lock serialises every call, and `reader` names the engine whose entry is open.
class ZipArchive {
public:
    explicit ZipArchive(unzFile file) : file(file) {}
    ~ZipArchive()
    {
        unzCloseCurrentFile(file);
        unzClose(file);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    unzFile file;
    QMutex mutex;
    const void* reader = nullptr;
};

namespace {

// Case-insensitive name comparison of minizip.
constexpr int kIgnoreCase = 2;
// No theme resource comes near this; a record claiming more is not trusted.
constexpr unsigned long kLargestEntry = 256ul * 1024 * 1024;
// Deflate cannot expand by more than about 1032:1.
constexpr unsigned long kDeflateRatio = 1032;

bool plausible(const unz_file_info& info)
{
    if (info.uncompressed_size > kLargestEntry)
        return false;
    if (info.compression_method == 0)
        return info.uncompressed_size <= info.compressed_size;
    if (info.compression_method == Z_DEFLATED)
        return info.uncompressed_size <= info.compressed_size * kDeflateRatio + 1024;
    return true;
}

int openCurrent(unzFile file, const QByteArray& password)
{
    return password.isEmpty() ? unzOpenCurrentFile(file) : unzOpenCurrentFilePassword(file, password.constData());
}

QByteArray entryOf(const QString& path) { return QFile::encodeName(path).mid(2); }

} // namespace

ZipEngineHandler::ZipEngineHandler(const QString& archivePath)
{
    QByteArray path = QFile::encodeName(archivePath);
    const int bar = path.indexOf('|');
    if (bar >= 0) {
        m_Password = path.mid(bar + 1);
        path.truncate(bar);
    }
    unzFile file = unzOpen(path.constData());
    if (!file)
        throw std::runtime_error("Not open zip file!");
    auto archive = std::make_shared<ZipArchive>(file);
    if (unzLocateFile(file, "Standard.palette", kIgnoreCase) != UNZ_OK || openCurrent(file, m_Password) != UNZ_OK)
        throw std::runtime_error("Not open zip file!");
    char probe[4];
    if (unzReadCurrentFile(file, probe, sizeof probe) < 0)
        throw std::runtime_error("Wrong password!");
    unzCloseCurrentFile(file);
    m_Archive = std::move(archive);
}

ZipEngineHandler::~ZipEngineHandler() = default;

QAbstractFileEngine* ZipEngineHandler::create(const QString& fileName) const
{
    // Asked on every thread for every path: nothing shared is touched before this test.
    if (fileName.isEmpty() || fileName.at(0) != QLatin1Char('$'))
        return nullptr;
    if (!m_Archive)
        return nullptr;
    try {
        return new ZipEngine(m_Archive, fileName, m_Password);
    } catch (...) {
        return nullptr;
    }
}

ZipEngine::ZipEngine(std::shared_ptr<ZipArchive> archive, const QString& path, const QByteArray& password)
    : m_Archive(std::move(archive)), m_EntryName(entryOf(path)), m_Password(password)
{
    if (!locate())
        throw std::runtime_error("File not found!");
}

ZipEngine::~ZipEngine()
{
    QMutexLocker lock(&m_Archive->mutex);
    if (m_Archive->reader == this) {
        unzCloseCurrentFile(m_Archive->file);
        m_Archive->reader = nullptr;
    }
}

bool ZipEngine::locate()
{
    QMutexLocker lock(&m_Archive->mutex);
    m_Flags = {};
    m_HasPosition = false;
    if (m_EntryName.isEmpty() || unzLocateFile(m_Archive->file, m_EntryName.constData(), kIgnoreCase) != UNZ_OK)
        return false;
    unz_file_info info;
    if (unzGetCurrentFileInfo(m_Archive->file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        !plausible(info))
        return false;
    unz_file_pos position;
    if (unzGetFilePos(m_Archive->file, &position) != UNZ_OK)
        return false;
    m_DirectoryPosition = position.pos_in_zip_directory;
    m_FileNumber = position.num_of_file;
    m_HasPosition = true;
    m_Size = qint64(info.uncompressed_size);
    const tm_unz& date = info.tmu_date;
    m_Time = QDateTime(QDate(int(date.tm_year), int(date.tm_mon) + 1, int(date.tm_mday)),
                       QTime(int(date.tm_hour), int(date.tm_min), int(date.tm_sec)), Qt::LocalTime);
    m_Flags = ExistsFlag;
    return true;
}

bool ZipEngine::open(QIODevice::OpenMode mode)
{
    if (mode & QIODevice::WriteOnly) {
        setError(QFile::OpenError, QStringLiteral("File not open!"));
        return false;
    }
    QMutexLocker lock(&m_Archive->mutex);
    if (!m_HasPosition)
        return false;
    // Several engines may have moved the archive's current entry since this one was made.
    unz_file_pos position;
    position.pos_in_zip_directory = m_DirectoryPosition;
    position.num_of_file = m_FileNumber;
    if (unzGoToFilePos(m_Archive->file, &position) != UNZ_OK || openCurrent(m_Archive->file, m_Password) != UNZ_OK)
        return false;
    m_Archive->reader = this;
    return true;
}

bool ZipEngine::close()
{
    QMutexLocker lock(&m_Archive->mutex);
    if (m_Archive->reader != this)
        return true;
    m_Archive->reader = nullptr;
    return unzCloseCurrentFile(m_Archive->file) == UNZ_OK;
}

qint64 ZipEngine::read(char* data, qint64 maxlen)
{
    int count = -1;
    {
        QMutexLocker lock(&m_Archive->mutex);
        if (m_Archive->reader == this && maxlen > 0)
            count = unzReadCurrentFile(m_Archive->file, data, unsigned(qMin<qint64>(maxlen, INT_MAX)));
    }
    if (count > 0)
        return count;
    // Qt's readers take -1 at the end of an entry as its end.
    setError(QFile::ReadError, QStringLiteral("Read error!"));
    return -1;
}

qint64 ZipEngine::pos() const
{
    QMutexLocker lock(&m_Archive->mutex);
    if (m_Archive->reader != this)
        return 0;
    return qint64(unztell(m_Archive->file));
}

qint64 ZipEngine::size() const { return m_Size; }

QAbstractFileEngine::FileFlags ZipEngine::fileFlags(FileFlags type) const
{
    return (FileFlags(FileType | ReadOwnerPerm | ReadUserPerm | ReadGroupPerm | ReadOtherPerm) | m_Flags) & type;
}

QString ZipEngine::fileName(FileName kind) const
{
    const QString entry = QFile::decodeName(m_EntryName.constData());
    const int slash = entry.lastIndexOf(QLatin1Char('/'));
    switch (kind) {
    case DefaultName:
    case AbsoluteName:
        return QStringLiteral("$/") + entry;
    case BaseName:
        return slash <= 0 ? entry : entry.mid(slash + 1);
    case PathName:
    case AbsolutePathName:
        return slash <= 0 ? QStringLiteral("$/") : QStringLiteral("$/") + entry.left(slash);
    default:
        return entry;
    }
}

QDateTime ZipEngine::fileTime(FileTime) const { return m_Time; }

QString ZipEngine::owner(FileOwner) const { return QString(); }

uint ZipEngine::ownerId(FileOwner) const { return uint(-2); }

QStringList ZipEngine::entryList(QDir::Filters, const QStringList&) const { return QStringList(); }

void ZipEngine::setFileName(const QString& file)
{
    m_EntryName = entryOf(file);
    locate();
}

bool ZipEngine::supportsExtension(Extension extension) const { return extension == AtEndExtension; }

bool ZipEngine::extension(Extension extension, const ExtensionOption*, ExtensionReturn*)
{
    if (extension != AtEndExtension)
        return false;
    QMutexLocker lock(&m_Archive->mutex);
    return m_Archive->reader == this && unzeof(m_Archive->file) == 1;
}

bool ZipEngine::caseSensitive() const { return true; }

bool ZipEngine::isRelativePath() const { return false; }

bool ZipEngine::isSequential() const { return false; }

bool ZipEngine::mkdir(const QString&, bool) const { return false; }

bool ZipEngine::rmdir(const QString&, bool) const { return false; }

bool ZipEngine::remove() { return false; }

bool ZipEngine::rename(const QString&) { return false; }

bool ZipEngine::setSize(qint64) { return false; }

bool ZipEngine::setPermissions(uint) { return false; }

} // namespace Style
} // namespace Tavno
