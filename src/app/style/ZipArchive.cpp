/*
 * Reads the entries of a zip theme through minizip, whose file access goes by callbacks over a
 * QFile opened by openThemeFile. Opening walks the archive's directory once and maps each folded
 * name to its place there, so a lookup needs no search through the archive. locate or goTo chooses
 * minizip's current entry, openCurrent opens it, read hands out its bytes and closeCurrent judges
 * the checksum. Unencrypted entries are left to minizip; encrypted ones are fetched raw, then
 * decrypted and inflated here with the state in m_Decryption. The archive has one current entry,
 * shared by all these calls.
 */
#include "app/style/ZipArchive.h"

#include "app/style/ThemeFiles.h"

#include <QFile>

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Tavno {
namespace Style {

namespace {

// No theme resource comes near this; a record claiming more is not trusted.
constexpr unsigned long kLargestEntry = 256ul * 1024 * 1024;
// Deflate cannot expand by more than about 1032:1.
constexpr unsigned long kDeflateRatio = 1032;
// Bytes that stand before an encrypted entry's data; its compressed size counts them.
constexpr int kEncryptionHeader = 12;
// minizip's longest name: its search never finds a longer one.
constexpr int kLongestName = 255;

unzFile file(void* handle) { return static_cast<unzFile>(handle); }

// minizip's file functions over a QFile opened already (the `opaque` of every call).
voidpf ZCALLBACK openSource(voidpf opaque, const void*, int mode)
{
    auto* source = static_cast<QFile*>(opaque);
    // The QFile itself becomes the stream of the later callbacks. Null, for another mode or a
    // closed file, makes the opening of the archive fail.
    return (mode & ZLIB_FILEFUNC_MODE_READ) && source->isOpen() ? opaque : nullptr;
}

uLong ZCALLBACK readSource(voidpf, voidpf stream, void* buffer, uLong size)
{
    const qint64 got = static_cast<QFile*>(stream)->read(static_cast<char*>(buffer), qint64(size));
    // QFile gives -1 on an error, which as an unsigned count would be huge; errorSource reports
    // the error instead.
    return got > 0 ? uLong(got) : 0;
}

uLong ZCALLBACK writeSource(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK tellSource(voidpf, voidpf stream)
{
    const qint64 at = static_cast<QFile*>(stream)->pos();
    return at >= 0 ? ZPOS64_T(at) : ZPOS64_T(-1);
}

long ZCALLBACK seekSource(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* source = static_cast<QFile*>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = source->pos();
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = source->size();
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    // Compared before adding, so that the sum cannot overflow. A negative distance turned unsigned
    // is above the limit too and is refused.
    if (offset > ZPOS64_T(std::numeric_limits<qint64>::max() - base))
        return -1;
    return source->seek(base + qint64(offset)) ? 0 : -1;
}

int ZCALLBACK closeSource(voidpf, voidpf stream)
{
    // Closes without deleting: the QFile belongs to the archive's m_Source, or to open() until the
    // archive is made.
    static_cast<QFile*>(stream)->close();
    return 0;
}

int ZCALLBACK errorSource(voidpf, voidpf stream)
{
    return static_cast<QFile*>(stream)->error() == QFileDevice::NoError ? 0 : 1;
}

// The name as minizip's search compares it without regard to case: to its first zero byte,
// ASCII letters alike.
QByteArray nameKey(const char* name)
{
    QByteArray key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return key;
}

// Checks the sizes a directory record claims before anyone relies on them. A deflated entry of
// 1,000 compressed bytes may claim up to 1,000 x 1,032 + 1,024 = 1,033,024. A stored one may not
// claim more than it holds; an encrypted one holds 12 bytes more than it claims and passes.
bool plausible(const unz_file_info& info)
{
    if (info.uncompressed_size > kLargestEntry)
        return false;
    if (info.compression_method == 0)
        return info.uncompressed_size <= info.compressed_size;
    if (info.compression_method == Z_DEFLATED)
        return info.uncompressed_size <= info.compressed_size * kDeflateRatio + 1024;
    // Other methods have only the size limit here; openCurrent refuses them when they are
    // encrypted.
    return true;
}

// The traditional zip encryption's key stream.
class ZipCipher {
public:
    explicit ZipCipher(const QByteArray& password) : m_Table(get_crc_table())
    {
        for (char c : password)
            update(quint8(c));
    }
    quint8 decrypt(quint8 c)
    {
        const quint32 temp = (m_Keys[2] & 0xffff) | 2;
        const quint8 plain = quint8(c ^ quint8((temp * (temp ^ 1)) >> 8));
        // The keys advance by the plain byte, so every byte must pass through here once and in
        // order, the header's first; a skipped or repeated one garbles all that follow.
        update(plain);
        return plain;
    }

private:
    quint32 crc(quint32 value, quint8 c) const { return quint32(m_Table[(value ^ c) & 0xff]) ^ (value >> 8); }
    void update(quint8 c)
    {
        m_Keys[0] = crc(m_Keys[0], c);
        m_Keys[1] = (m_Keys[1] + (m_Keys[0] & 0xff)) * 134775813u + 1;
        m_Keys[2] = crc(m_Keys[2], quint8(m_Keys[1] >> 24));
    }

    const z_crc_t* m_Table;
    quint32 m_Keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

} // namespace

// Reading of an encrypted entry: raw bytes from minizip, decrypted, inflated here.
struct ZipArchive::Decryption {
    // The caller must have checked that the compressed size is at least 12, or rawLeft would wrap
    // round. With 112 compressed bytes, 100 are left after the header.
    Decryption(const QByteArray& password, const unz_file_info& info)
        : cipher(password), method(info.compression_method), expectedCrc(info.crc),
          rawLeft(info.compressed_size - kEncryptionHeader), storedLeft(info.uncompressed_size)
    {
        // Null allocators make zlib use its own, and avail_in of 0 makes the first read fetch
        // input.
        std::memset(&stream, 0, sizeof stream);
    }
    ~Decryption()
    {
        // Set only after inflateInit2 succeeded; stored and locked entries have no inflate state
        // to free.
        if (inflating)
            inflateEnd(&stream);
    }

    ZipCipher cipher;
    unsigned long method;
    uLong expectedCrc;
    uLong crc = crc32(0, nullptr, 0);
    unsigned long rawLeft;
    unsigned long storedLeft;
    z_stream stream;
    bool inflating = false;
    bool locked = false; // no password, or not this one
    bool ended = false;
    bool failed = false;
    qint64 produced = 0;
    unsigned char input[16384];
};

std::shared_ptr<ZipArchive> ZipArchive::open(const QByteArray& path)
{
    // The archive is named by the theme folder the settings give: a named pipe there would
    // hold minizip's own fopen until some program wrote to it.
    auto source = std::make_unique<QFile>(QFile::decodeName(path));
    if (!openThemeFile(*source))
        return nullptr;
    zlib_filefunc64_def io{};
    io.zopen64_file = openSource;
    io.zread_file = readSource;
    io.zwrite_file = writeSource;
    io.ztell64_file = tellSource;
    io.zseek64_file = seekSource;
    io.zclose_file = closeSource;
    io.zerror_file = errorSource;
    io.opaque = source.get();
    // The path is only a label here: openSource ignores it and uses the QFile in `opaque`.
    unzFile handle = unzOpen2_64(path.constData(), &io);
    if (!handle)
        return nullptr;
    unz_global_info64 global;
    // The limit on entries also bounds the walk and the map that readDirectory makes.
    if (unzGetGlobalInfo64(handle, &global) != UNZ_OK || global.number_entry > kMostEntries) {
        unzClose(handle);
        return nullptr;
    }
    // Moving the pointer leaves the QFile at its address, which minizip keeps for its callbacks.
    std::shared_ptr<ZipArchive> archive(new ZipArchive(std::move(source), handle));
    archive->readDirectory();
    return archive;
}

// Fills m_Entries in directory order. Of names that differ only in ASCII case the first wins; a
// record that cannot be read ends the walk and the entries before it stay usable.
void ZipArchive::readDirectory()
{
    // minizip gets 256 of the 257 bytes and writes no terminator when a name fills them. Such a
    // name ends at the last byte, has a key of 256 and is dropped below, so a cut-off name never
    // stands for a whole one.
    char name[kLongestName + 2];
    for (int status = unzGoToFirstFile(file(m_File)); status == UNZ_OK; status = unzGoToNextFile(file(m_File))) {
        unz_file_info info;
        unz_file_pos position;
        if (unzGetCurrentFileInfo(file(m_File), &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzGetFilePos(file(m_File), &position) != UNZ_OK)
            return;
        name[sizeof name - 1] = '\0';
        const QByteArray key = nameKey(name);
        if (key.size() <= kLongestName && !m_Entries.contains(key))
            m_Entries.insert(key, Position{position.pos_in_zip_directory, position.num_of_file});
    }
}

ZipArchive::ZipArchive(std::unique_ptr<QFile> source, void* handle) : m_Source(std::move(source)), m_File(handle) {}

ZipArchive::~ZipArchive()
{
    // Both calls need the QFile, which is still alive because members are destroyed after this
    // body.
    unzCloseCurrentFile(file(m_File));
    unzClose(file(m_File));
}

// Makes the named entry current and describes it; `out` is written only on success.
bool ZipArchive::locate(const QByteArray& name, ZipEntryInfo& out)
{
    const QByteArray key = nameKey(name.constData());
    if (key.isEmpty() || key.size() > kLongestName)
        return false;
    const auto found = m_Entries.constFind(key);
    if (found == m_Entries.constEnd())
        return false;
    unz_file_pos position{found->directoryPosition, found->fileNumber};
    if (unzGoToFilePos(file(m_File), &position) != UNZ_OK)
        return false;
    unz_file_info info;
    if (unzGetCurrentFileInfo(file(m_File), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK || !plausible(info))
        return false;
    out.uncompressedSize = qint64(info.uncompressed_size);
    out.compressedSize = qint64(info.compressed_size);
    out.method = info.compression_method;
    out.encrypted = (info.flag & 1) != 0;
    out.year = int(info.tmu_date.tm_year);
    // minizip counts months from 0, so December comes as 11 and becomes 12; its year is already
    // the full one.
    out.month = int(info.tmu_date.tm_mon) + 1;
    out.day = int(info.tmu_date.tm_mday);
    out.hour = int(info.tmu_date.tm_hour);
    out.minute = int(info.tmu_date.tm_min);
    out.second = int(info.tmu_date.tm_sec);
    out.directoryPosition = position.pos_in_zip_directory;
    out.fileNumber = position.num_of_file;
    return true;
}

bool ZipArchive::goTo(const ZipEntryInfo& info)
{
    unz_file_pos position;
    position.pos_in_zip_directory = info.directoryPosition;
    position.num_of_file = info.fileNumber;
    return unzGoToFilePos(file(m_File), &position) == UNZ_OK;
}

// True does not mean readable: an entry with a missing or wrong password opens as locked, and read
// then gives UNZ_PARAMERROR.
bool ZipArchive::openCurrent(const QByteArray& password)
{
    m_Decryption.reset();
    unzCloseCurrentFile(file(m_File));
    unz_file_info info;
    if (unzGetCurrentFileInfo(file(m_File), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // m_Decryption stays null for a plain entry, by which the methods below choose minizip's own
    // reading.
    if (!(info.flag & 1))
        return unzOpenCurrentFile(file(m_File)) == UNZ_OK;

    if (info.compressed_size < unsigned(kEncryptionHeader) ||
        (info.compression_method != 0 && info.compression_method != Z_DEFLATED))
        return false;
    int method = 0, level = 0;
    // The last argument asks for raw data: minizip neither inflates it nor checks its checksum.
    if (unzOpenCurrentFile2(file(m_File), &method, &level, 1) != UNZ_OK)
        return false;
    auto decryption = std::make_unique<Decryption>(password, info);
    unsigned char header[kEncryptionHeader];
    if (unzReadCurrentFile(file(m_File), header, kEncryptionHeader) != kEncryptionHeader) {
        unzCloseCurrentFile(file(m_File));
        return false;
    }
    // All twelve bytes are decrypted, though one is compared, because they bring the keys to the
    // state the data needs.
    for (unsigned char& c : header)
        c = decryption->cipher.decrypt(c);
    // The header's last byte repeats the checksum's top byte (the time's, with a data descriptor).
    const unsigned char check = (info.flag & 8) ? quint8(info.dosDate >> 8) : quint8(info.crc >> 24);
    // One byte lets about one wrong password in 256 through; bad data or the checksum in
    // closeCurrent shows it later.
    decryption->locked = password.isEmpty() || header[kEncryptionHeader - 1] != check;
    if (!decryption->locked && decryption->method == Z_DEFLATED) {
        // Negative window bits mean bare deflate data, without zlib's header and trailer.
        if (inflateInit2(&decryption->stream, -MAX_WBITS) != Z_OK) {
            unzCloseCurrentFile(file(m_File));
            return false;
        }
        decryption->inflating = true;
    }
    m_Decryption = std::move(decryption);
    return true;
}

// Gives the number of bytes made, 0 at the end or a negative code. An error after some bytes
// returns those first and the next call reports it.
int ZipArchive::read(char* data, unsigned length)
{
    if (!m_Decryption)
        return unzReadCurrentFile(file(m_File), data, length);
    Decryption& d = *m_Decryption;
    if (d.locked || d.failed)
        return UNZ_PARAMERROR;
    if (d.ended || length == 0)
        return 0;
    unsigned produced = 0;
    while (produced < length && !d.ended) {
        if (d.stream.avail_in == 0 && d.rawLeft > 0) {
            // With 40,000 raw bytes left the fetches are 16,384, 16,384 and 7,232.
            const unsigned want = unsigned(std::min<unsigned long>(sizeof d.input, d.rawLeft));
            const int got = unzReadCurrentFile(file(m_File), d.input, want);
            if (got <= 0) {
                d.failed = true;
                return produced > 0 ? int(produced) : UNZ_ERRNO;
            }
            for (int i = 0; i < got; ++i)
                d.input[i] = d.cipher.decrypt(d.input[i]);
            d.rawLeft -= unsigned(got);
            d.stream.next_in = d.input;
            d.stream.avail_in = unsigned(got);
        }
        unsigned char* out = reinterpret_cast<unsigned char*>(data) + produced;
        unsigned made = 0;
        if (d.method == 0) {
            // The least of the room left, the decrypted input and what the entry still owes; the
            // last is capped before it is narrowed to unsigned.
            made = std::min({length - produced, d.stream.avail_in, unsigned(std::min<unsigned long>(d.storedLeft, ~0u))});
            std::memcpy(out, d.stream.next_in, made);
            d.stream.next_in += made;
            d.stream.avail_in -= made;
            d.storedLeft -= made;
            if (d.storedLeft == 0)
                d.ended = true;
        } else {
            d.stream.next_out = out;
            d.stream.avail_out = length - produced;
            // Z_BUF_ERROR only means that no progress was possible, so the loop fetches more
            // input. The stream's end may be seen one call after the last byte, which then returns
            // 0.
            const int status = inflate(&d.stream, Z_SYNC_FLUSH);
            made = length - produced - d.stream.avail_out;
            if (status == Z_STREAM_END) {
                d.ended = true;
            } else if (status != Z_OK && status != Z_BUF_ERROR) {
                d.failed = true;
                return produced + made > 0 ? int(produced + made) : Z_DATA_ERROR;
            }
        }
        d.crc = crc32(d.crc, out, made);
        produced += made;
        d.produced += made;
        // inflate may still hold output when the input is used up, so only a turn that makes
        // nothing ends the loop; without this test it would spin on a cut-off entry.
        if (made == 0 && d.stream.avail_in == 0 && d.rawLeft == 0) {
            // The data ran out before the entry's end.
            d.failed = !d.ended;
            break;
        }
    }
    if (produced == 0 && d.failed)
        return Z_DATA_ERROR;
    return int(produced);
}

qint64 ZipArchive::tell() const { return m_Decryption ? m_Decryption->produced : qint64(unztell(file(m_File))); }

// A locked or failed encrypted entry never reports its end, so a reading loop must also heed
// read's result.
bool ZipArchive::atEnd() const { return m_Decryption ? m_Decryption->ended : unzeof(file(m_File)) == 1; }

bool ZipArchive::closeCurrent()
{
    bool ok = true;
    // The checksum covers the whole plain data, so it is compared only when the end was reached;
    // closing an entry read in part is no error.
    if (m_Decryption && m_Decryption->ended && m_Decryption->crc != m_Decryption->expectedCrc)
        ok = false;
    m_Decryption.reset();
    return unzCloseCurrentFile(file(m_File)) == UNZ_OK && ok;
}

} // namespace Style
} // namespace Tavno
