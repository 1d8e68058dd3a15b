// Reading and writing ICC profile files (versions 2 and 4) for cProfile.
#include "colour/Profile.h"

#include "colour/IccStructs.h"
#include "colour/MD5.h"
#include "core/files/OpenFileToRead.h"
#include "core/files/SafeSaveFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Tavno::CMM {

namespace {

constexpr std::uint32_t kVersion4 = 0x04000000u;

// The reader refuses a profile whose tags would hold more memory, or read more bytes, than
// this; tags that share their data are each read on their own, so a small file could
// otherwise ask for its size many times over, in memory or in time.
std::int64_t TagBudget(std::int64_t deviceSize)
{
    return 16 * deviceSize + (INT64_C(16) << 20);
}

// The bytes of the data that a table entry covers: what reading the tag may go through.
std::int64_t TagSpan(std::uint32_t offset, std::uint32_t size, std::int64_t deviceSize)
{
    const std::int64_t left = deviceSize - static_cast<std::int64_t>(offset);
    return left <= 0 ? 0 : std::min<std::int64_t>(size, left);
}

} // namespace

bool cProfile::Load(QDataStream& s, QString name)
{
    const QByteArray printable = QFile::encodeName(name);
    QIODevice* dev = s.device();

    icHeader h;
    std::memset(&h, 0, sizeof h);
    s >> h;
    if (s.status() != QDataStream::Ok || h.magic != icMagicNumber) {
        s.setStatus(QDataStream::ReadCorruptData);
        qCritical("Corrupted profile header\n");
    }
    if (s.status() != QDataStream::Ok || h.size < 128) {
        s.setStatus(QDataStream::ReadCorruptData);
        qCritical("Invalid '%s' profile header\n", printable.constData());
        return false;
    }

    m_DeviceClass = static_cast<icProfileClassSignature>(h.deviceClass);
    m_ColorSpace = static_cast<icColorSpaceSignature>(h.colorSpace);
    m_PCS = static_cast<icColorSpaceSignature>(h.pcs);
    m_RenderingIntent = static_cast<icRenderingIntent>(h.renderingIntent);
    m_FormatVersion = h.version;
    m_HeaderFlags = h.flags;
    m_DeviceAttributes = h.attributes[0];
    m_CMM = static_cast<std::int32_t>(h.cmmId);
    m_Platform = static_cast<icPlatformSignature>(h.platform);
    m_Manufacturer = static_cast<std::int32_t>(h.manufacturer);
    m_Model = h.model;
    m_Creator = static_cast<std::int32_t>(h.creator);
    const icDateTimeNumber date = {h.date[0], h.date[1], h.date[2], h.date[3], h.date[4], h.date[5]};
    Set(*m_Created, date);
    const icXYZNumber illuminant = {h.illuminant[0], h.illuminant[1], h.illuminant[2]};
    Set(m_Illuminant, illuminant);
    std::memcpy(m_ProfileID, h.reserved, sizeof m_ProfileID);

    auto corrupt = [&]() {
        // A tag handler that failed with its own message has marked the stream corrupt;
        // every other failure is reported here.
        if (s.status() != QDataStream::ReadCorruptData) {
            s.setStatus(QDataStream::ReadCorruptData);
            qCritical("Corrupted '%s' profile structure\n", printable.constData());
        }
        return false;
    };

    std::int32_t n = -1;
    s >> n;
    const std::int64_t deviceSize = dev ? dev->size() : 0;
    // Counts are bounded by the header's size and by the bytes actually present.
    const std::int64_t tableEnd = 128 + 4 + 12 * static_cast<std::int64_t>(n);
    if (s.status() != QDataStream::Ok || n < 0 || 128 + 12 * static_cast<std::int64_t>(n) > h.size || tableEnd > deviceSize)
        return corrupt();

    std::vector<icTag> table(static_cast<std::size_t>(n));
    for (icTag& t : table)
        s >> t;
    if (s.status() != QDataStream::Ok)
        return corrupt();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const icTag& t = table[i];
        if (t.offset < 128 || t.size == 0) {
            qCritical("Invalid icTags%d[%X], offset: %d, size: %d\n", static_cast<int>(i + 1), t.sig,
                      static_cast<int>(t.offset), static_cast<int>(t.size));
            return corrupt();
        }
    }
    if (table.empty())
        return corrupt();

    std::int64_t budget = TagBudget(deviceSize);
    for (const icTag& t : table) {
        // A memory block refuses positions beyond its end: the tags before it are kept.
        if (!dev->seek(t.offset))
            break;
        // Charged before the tag is read: many entries on one large block that keeps little
        // (a text of zeros, identity tables) would each read the whole block again.
        budget -= TagSpan(t.offset, t.size, deviceSize);
        if (budget < 0)
            return corrupt();
        sTagIO io;
        io.profile = this;
        io.stream = &s;
        io.signature = static_cast<icTagSignature>(t.sig);
        io.offset = t.offset;
        void* object = Tag2ClassAction(io.signature, eTagLoad, &io, t.size);
        if (!object)
            return corrupt();
        budget -= TagFootprint(io.signature, object);
        if (budget < 0) {
            Tag2ClassAction(io.signature, eTagDestroy, object, 0);
            return corrupt();
        }
        SetTag(io.signature, object, true);
    }
    InitMemberTags(icMaxEnumTag);
    return true;
}

bool cProfile::Load(const QString& path)
{
    QFile file(path);
    // A profile named by a setting (the screen's) or a user may be a named pipe: a plain open
    // would wait for a writer, at every start. The built-in profiles are resources.
    QString reason;
    if (!Tavno::Files::OpenFileToRead(file, &reason)) {
        qCritical("%s", qPrintable(QStringLiteral("Failed to open file %1: %2\n").arg(path, reason)));
        return false;
    }
    QDataStream s(&file);
    s.setByteOrder(QDataStream::BigEndian);
    const bool ok = Load(s, path);
    file.close();
    return ok;
}

bool cProfile::Load(const unsigned char* data, unsigned long length)
{
    // The block passes as a signed 32-bit count.
    if (!data || length > static_cast<unsigned long>(INT32_MAX)) {
        qCritical("Invalid '%s' profile header\n", "MemoryBlock");
        return false;
    }
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(length));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QDataStream s(&buffer);
    s.setByteOrder(QDataStream::BigEndian);
    const bool ok = Load(s, QStringLiteral("MemoryBlock"));
    buffer.close();
    return ok;
}

bool cProfile::Save(QDataStream& s) const
{
    QIODevice* dev = s.device();
    const bool v4 = m_FormatVersion >= kVersion4;
    if (!dev || !dev->isOpen() || !dev->isWritable() || dev->isSequential() || dev->pos() != 0 || dev->size() != 0
        || (v4 && !dev->isReadable()))
        return false;

    icHeader h;
    std::memset(&h, 0, sizeof h);
    h.cmmId = static_cast<std::uint32_t>(m_CMM);
    h.version = m_FormatVersion;
    h.deviceClass = m_DeviceClass;
    h.colorSpace = m_ColorSpace;
    h.pcs = m_PCS;
    icDateTimeNumber date;
    Set(date, *m_Created);
    const std::uint16_t fields[6] = {date.year, date.month, date.day, date.hours, date.minutes, date.seconds};
    std::memcpy(h.date, fields, sizeof h.date);
    h.magic = icMagicNumber;
    h.platform = m_Platform;
    h.flags = m_HeaderFlags;
    h.manufacturer = static_cast<std::uint32_t>(m_Manufacturer);
    h.model = m_Model;
    h.attributes[0] = m_DeviceAttributes;
    h.renderingIntent = m_RenderingIntent;
    icXYZNumber illuminant;
    Set(illuminant, m_Illuminant);
    h.illuminant[0] = illuminant.X;
    h.illuminant[1] = illuminant.Y;
    h.illuminant[2] = illuminant.Z;
    h.creator = static_cast<std::uint32_t>(m_Creator);
    s << h;

    const std::uint32_t n = static_cast<std::uint32_t>(m_Tags.size());
    s << n;
    static const char zeros[1024] = {};
    for (std::int64_t left = 12 * static_cast<std::int64_t>(n); left > 0; left -= 1024)
        s.writeRawData(zeros, static_cast<int>(left < 1024 ? left : 1024));

    std::uint32_t index = 0;
    for (const auto& [sig, object] : m_Tags) {
        const qint64 start = dev->pos();
        sTagIO io;
        io.profile = this;
        io.stream = &s;
        io.signature = sig;
        io.offset = static_cast<std::uint32_t>(start);
        io.data = object;
        if (!Tag2ClassAction(sig, eTagSave, &io, 0))
            return false;
        const qint64 size = dev->pos() - start;
        if (!WriteAlignment(s))
            return false;
        const qint64 next = dev->pos();
        if (!dev->seek(132 + 12 * static_cast<qint64>(index)))
            return false;
        s << icTag{sig, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(size)};
        if (!dev->seek(next))
            return false;
        ++index;
    }
    if (s.status() != QDataStream::Ok)
        return false;

    const qint64 total = dev->pos();
    if (!dev->seek(0))
        return false;
    s << static_cast<std::uint32_t>(total);
    if (!v4) {
        if (!dev->seek(total))
            return false;
        return s.status() == QDataStream::Ok;
    }

    // Version 4: the MD5 of the whole profile with flags, intent and ID taken as zeros.
    if (!dev->seek(0))
        return false;
    MD5_CTX ctx;
    MD5Init(&ctx);
    qint64 hashed = 0;
    bool first = true;
    while (hashed < total) {
        char chunk[1024];
        const qint64 want = total - hashed < 1024 ? total - hashed : 1024;
        if (dev->read(chunk, want) != want)
            return false;
        if (first) {
            std::memset(chunk + 44, 0, 4);
            std::memset(chunk + 64, 0, 4);
            std::memset(chunk + 84, 0, 16);
            first = false;
        }
        MD5Update(&ctx, reinterpret_cast<unsigned char*>(chunk), static_cast<unsigned int>(want));
        hashed += want;
    }
    unsigned char id[16];
    MD5Final(id, &ctx);
    SetProfileID(id);
    if (!dev->seek(84))
        return false;
    s.writeRawData(reinterpret_cast<const char*>(id), 16);
    if (!dev->seek(total))
        return false;
    return s.status() == QDataStream::Ok;
}

bool cProfile::Save(QBuffer& buffer) const
{
    if (buffer.isOpen())
        buffer.close();
    if (!buffer.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return false;
    QDataStream s(&buffer);
    s.setByteOrder(QDataStream::BigEndian);
    if (!Save(s)) {
        buffer.close();
        return false;
    }
    return true;
}

bool cProfile::Save(const QString& path) const
{
    if (path.isEmpty()) {
        qCritical("File name not defined\n");
        return false;
    }
    QBuffer buffer;
    if (!Save(buffer))
        return false;
    // Through the one safe save: the file is replaced only once every byte is written.
    Files::SafeSaveFile file(path);
    const QByteArray& bytes = buffer.data();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCritical("%s", qPrintable(QStringLiteral("Failed to create file %1: %2\n")
                                       .arg(path, file.failureReason())));
        return false;
    }
    return true;
}

} // namespace Tavno::CMM
