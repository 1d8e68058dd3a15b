/*
 * Serves files whose names start with "$" out of one zip archive, through Qt's file-engine hook.
 * The handler tests the archive once by reading its palette entry; after that create() turns a
 * matching path into an engine that shares the archive. An engine finds its entry when it is made,
 * and open() returns to that position, opens the entry and records the engine as the archive's
 * reader. Reads, position and end tests compare that shared pointer with their own engine under
 * the archive's mutex, so an engine displaced by another gets none of the other's bytes.
 */
#include "app/style/ZipEngine.h"

#include <QFile>
#include <QMutexLocker>

#include <climits>
#include <stdexcept>

namespace Tavno {
namespace Style {

namespace {

// Drops the first two characters: "$/icons/a.png" becomes the entry name "icons/a.png".
QByteArray entryOf(const QString& path) { return QFile::encodeName(path).mid(2); }

} // namespace

ZipEngineHandler::ZipEngineHandler(const QString& archivePath)
{
    QByteArray path = QFile::encodeName(archivePath);
    // The first bar splits the string, so a password may itself hold bars: "a.zip|x|y" opens a.zip
    // with "x|y".
    const int bar = path.indexOf('|');
    if (bar >= 0) {
        m_Password = path.mid(bar + 1);
        path.truncate(bar);
    }
    std::shared_ptr<ZipArchive> archive = ZipArchive::open(path);
    if (!archive)
        throw std::runtime_error("Not open zip file!");
    ZipEntryInfo info;
    if (!archive->locate("Standard.palette", info) || !archive->openCurrent(m_Password))
        throw std::runtime_error("Not open zip file!");
    char probe[4];
    if (archive->read(probe, sizeof probe) < 0)
        throw std::runtime_error("Wrong password!");
    if (!m_Password.isEmpty()) {
        // A wrong password can decrypt a few bytes by chance: the whole palette and its
        // checksum prove it.
        char rest[4096];
        int n;
        while ((n = archive->read(rest, sizeof rest)) > 0) {
        }
        if (n < 0 || !archive->closeCurrent())
            throw std::runtime_error("Wrong password!");
    }
    archive->closeCurrent();
    // Stored last: until here m_Archive is null and create() declines every path.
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
    // The engine's constructor throws for a missing entry. Null tells Qt that this handler does
    // not take the path.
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
    // Closes the entry only if this engine is still its reader; another engine may have opened its
    // own since.
    QMutexLocker lock(&m_Archive->mutex);
    if (m_Archive->reader == this) {
        m_Archive->closeCurrent();
        m_Archive->reader = nullptr;
    }
}

bool ZipEngine::locate()
{
    QMutexLocker lock(&m_Archive->mutex);
    // Cleared before the search, so a failed setFileName() does not keep ExistsFlag from the
    // earlier name.
    m_Flags = {};
    m_Located = m_Archive->locate(m_EntryName, m_Info);
    if (!m_Located)
        return false;
    m_Time = QDateTime(QDate(m_Info.year, m_Info.month, m_Info.day), QTime(m_Info.hour, m_Info.minute, m_Info.second),
                       Qt::LocalTime);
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
    // Other engines may have moved the archive's current entry since this one was made.
    if (!m_Located || !m_Archive->goTo(m_Info) || !m_Archive->openCurrent(m_Password))
        return false;
    // openCurrent() has closed any other entry by now; taking the pointer makes the former
    // reader's next read fail.
    m_Archive->reader = this;
    return true;
}

bool ZipEngine::close()
{
    QMutexLocker lock(&m_Archive->mutex);
    // An entry another engine has displaced is closed already, which counts as success.
    if (m_Archive->reader != this)
        return true;
    m_Archive->reader = nullptr;
    return m_Archive->closeCurrent();
}

qint64 ZipEngine::read(char* data, qint64 maxlen)
{
    // Starting at -1 sends a displaced reader and a request for no bytes down the same failure
    // path.
    int count = -1;
    {
        QMutexLocker lock(&m_Archive->mutex);
        // The count comes back as an int, so a longer request is cut to INT_MAX and the caller
        // reads on.
        if (m_Archive->reader == this && maxlen > 0)
            count = m_Archive->read(data, unsigned(qMin<qint64>(maxlen, INT_MAX)));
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
    return m_Archive->reader == this ? m_Archive->tell() : 0;
}

qint64 ZipEngine::size() const { return m_Info.uncompressedSize; }

QAbstractFileEngine::FileFlags ZipEngine::fileFlags(FileFlags type) const
{
    return (FileFlags(FileType | ReadOwnerPerm | ReadUserPerm | ReadGroupPerm | ReadOtherPerm) | m_Flags) & type;
}

QString ZipEngine::fileName(FileName kind) const
{
    // For "icons/a.png" the slash is at 5: the base name is "a.png" and the path "$/icons". An
    // entry at the root has no slash (-1) and gives its whole name and "$/".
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

// The id Qt uses for an owner that is not known.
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
    return m_Archive->reader == this && m_Archive->atEnd();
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
