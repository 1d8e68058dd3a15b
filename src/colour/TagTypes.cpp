/*
 * Turns the data of ICC profile tags into heap values and back. Tag2ClassAction is the entry
 * point: it maps the tag signature to a class with TagClassOf, then creates, destroys, loads or
 * saves the C++ type of that class behind a void pointer. Loading and saving get their stream,
 * offset, profile and value through one sTagIO. Signatures without a class of their own are kept
 * as raw bytes in an sUnknownTag. A value does not carry its class, so every action on it needs a
 * signature of the same class.
 */
#include "colour/TagTypes.h"

#include "colour/ColourValues.h"
#include "colour/GammaTable.h"
#include "colour/IccStructs.h"
#include "colour/LUT.h"
#include "colour/Matrix.h"
#include "colour/Profile.h"

#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QString>

#include <algorithm>
#include <cstring>
#include <new>

namespace Tavno::CMM {

namespace Detail {

// For a sequential device this is only what can be read now; otherwise it is the distance to the
// end, or 0 when the position lies beyond it. The text and raw loaders limit stored lengths by it
// before they allocate.
std::int64_t BytesAvailable(const QDataStream& s)
{
    const QIODevice* dev = s.device();
    if (!dev)
        return 0;
    if (dev->isSequential())
        return dev->bytesAvailable();
    const std::int64_t n = dev->size() - dev->pos();
    return n > 0 ? n : 0;
}

void FailRead(QDataStream& s, const char* message)
{
    s.setStatus(QDataStream::ReadCorruptData); // keeps an earlier error status
    // Printed through %s because a message may hold text that was formatted before and must not be
    // taken as a format again.
    qCritical("%s", message);
}

// Reads the type signature that stands before the payload. A zero signature is refused here, so
// the loaders only have to compare against the types they accept.
bool ReadTypeHeader(QDataStream& s, icTagBase& base)
{
    s >> base;
    if (base.sig == 0) {
        FailRead(s, "Bad icTagBase\n");
        return false;
    }
    return true;
}

void BadSignature(QDataStream& s, std::uint32_t sig)
{
    FailRead(s, QString::asprintf("Bad tag signature %x found\n", sig).toLatin1().constData());
}

} // namespace Detail

namespace {

// Without a profile the answer is false, and SaveText then picks the types used before version 4.
bool IsVersion4(const sTagIO& io)
{
    return io.profile && io.profile->FormatVersion() >= 0x04000000u;
}

bool WriteTypeHeader(QDataStream& s, std::uint32_t sig)
{
    const icTagBase base = {sig, {0, 0, 0, 0}};
    s << base;
    return s.status() == QDataStream::Ok;
}

// Bytes up to the first zero byte, as Latin-1.
QString Latin1UpToZero(const QByteArray& bytes)
{
    // If there is no zero byte the whole block is the text, so an unterminated string is still
    // read within its own length.
    const int end = bytes.indexOf('\0');
    return QString::fromLatin1(bytes.constData(), end < 0 ? bytes.size() : end);
}

// --- text ---

QString* LoadText(sTagIO& io, unsigned long size)
{
    QDataStream& s = *io.stream;
    icTagBase base;
    if (!Detail::ReadTypeHeader(s, base))
        return nullptr;
    // The size counts from the type signature on, so the eight header bytes come off before it is
    // compared with a payload length.
    const std::int64_t tagSize = static_cast<std::int64_t>(size);
    switch (base.sig) {
    case icSigTextType:
    case icSigCopyrightType: {
        // A tag that is only a header is a valid empty text, not an error.
        if (tagSize == 8)
            return new QString();
        const std::int64_t n = tagSize - 8;
        // Checked before the allocation, so a size beyond the data fails without reserving memory
        // for it. A tag of 20 bytes gives n = 12.
        if (n < 0 || n > Detail::BytesAvailable(s) || n > INT32_MAX) {
            Detail::FailRead(s, "Invalid plane text structure\n");
            return nullptr;
        }
        QByteArray bytes(static_cast<int>(n), '\0');
        if (s.readRawData(bytes.data(), bytes.size()) != bytes.size()) {
            Detail::FailRead(s, "Invalid plane text structure\n");
            return nullptr;
        }
        return new QString(Latin1UpToZero(bytes));
    }
    case icSigTextDescriptionType: {
        std::uint32_t count = 0;
        s >> count;
        // The header and the count take 12 bytes, so a tag of 100 bytes admits a count of at most
        // 88. Only this Latin-1 part is read; whatever follows it in the tag is left alone.
        if (s.status() == QDataStream::Ok && tagSize - 8 >= 4 && static_cast<std::int64_t>(count) <= tagSize - 12) {
            if (count == 0)
                return new QString();
            if (static_cast<std::int64_t>(count) <= Detail::BytesAvailable(s)) {
                QByteArray bytes(static_cast<int>(count), '\0');
                if (s.readRawData(bytes.data(), bytes.size()) == bytes.size())
                    return new QString(Latin1UpToZero(bytes));
            }
        }
        Detail::FailRead(s, "Invalid TextDescriptionType structure\n");
        return nullptr;
    }
    case icSigMultiLocalizedUnicodeType: {
        std::uint32_t records = 0, recordSize = 0;
        s >> records >> recordSize;
        // From here on a damaged structure gives an empty text and not null, so the caller still
        // receives a value to own.
        if (s.status() != QDataStream::Ok || recordSize != 12)
            return new QString();
        bool chosen = false, complete = true;
        std::uint16_t language = 0, country = 0;
        std::uint32_t length = 0, offset = 0;
        // The first record is the fallback, and each later English one replaces it. The scan stops
        // once the chosen record has country US. With de-DE, en-GB, fr-FR the result is en-GB;
        // with de-DE, en-GB, en-US it is en-US.
        for (std::uint32_t i = 0; i < records; ++i) {
            // A record beyond the data or the tag ends the scan like a failed read: no text.
            // A count that runs past the tag would otherwise have every entry sharing this
            // data scan the rest of the file.
            if (Detail::BytesAvailable(s) < 12 || 16 + 12 * (static_cast<std::int64_t>(i) + 1) > tagSize) {
                // The header, the count and the record size take 16 bytes and each record 12, so
                // record 0 needs a tag of at least 28 bytes.
                complete = false;
                break;
            }
            std::uint16_t lang = 0, ctry = 0;
            std::uint32_t len = 0, off = 0;
            s >> lang >> ctry >> len >> off;
            if (!chosen || lang == 0x656E) { // "en"
                chosen = true;
                language = lang, country = ctry, length = len, offset = off;
            }
            if (chosen && country == 0x5553) // "US"
                break;
        }
        Q_UNUSED(language);
        if (!complete || s.status() != QDataStream::Ok || !chosen || offset == 0 || length == 0)
            return new QString();
        QIODevice* dev = s.device();
        // The record's offset counts from the start of the tag, so io.offset has to be the tag's
        // own position in the device. A device that cannot seek ends in an empty text.
        if (!dev || !dev->seek(static_cast<qint64>(io.offset) + offset))
            return new QString();
        // The length is in bytes. At most 20480 of them, or 10240 UTF-16 units, are read, fewer if
        // the data ends earlier; an odd last byte is dropped.
        std::int64_t n = std::min<std::int64_t>(length, 20480);
        n = std::min<std::int64_t>(n, Detail::BytesAvailable(s));
        const int units = static_cast<int>(n / 2);
        QString text(units, Qt::Uninitialized);
        for (int i = 0; i < units; ++i) {
            std::uint16_t u = 0;
            s >> u;
            text[i] = QChar(u);
        }
        return new QString(text);
    }
    default:
        Detail::BadSignature(s, base.sig);
        return nullptr;
    }
}

bool SaveText(sTagIO& io, const QString& text)
{
    QDataStream& s = *io.stream;
    std::uint32_t type;
    if (io.signature == icSigCharTargetTag)
        type = icSigTextType;
    else if (IsVersion4(io))
        type = icSigMultiLocalizedUnicodeType;
    else if (io.signature == icSigCopyrightTag)
        type = icSigTextType;
    else
        type = icSigTextDescriptionType;
    if (!WriteTypeHeader(s, type))
        return false;
    // Texts are stored in Latin-1, as they are read.
    const QByteArray latin1 = text.toLatin1();
    switch (type) {
    case icSigTextType:
        // The extra byte is the terminating zero that QByteArray keeps behind its data, so an
        // empty text still writes one byte.
        s.writeRawData(latin1.constData(), latin1.size() + 1);
        break;
    case icSigTextDescriptionType: {
        // The count includes the terminating zero: "abc" is stored as 4, followed by four bytes.
        // LoadText cuts the string at that zero again.
        s << static_cast<std::uint32_t>(latin1.size() + 1);
        s.writeRawData(latin1.constData(), latin1.size() + 1);
        static const char zeros[78] = {};
        s.writeRawData(zeros, sizeof zeros);
        break;
    }
    default: {
        // One en-US record. Its length is in bytes, and its offset 28 is the 16 bytes before the
        // records plus the 12 of this one, so the characters must follow directly. "AB" gets
        // length 4. The units come from the text itself, not from the Latin-1 copy.
        s << std::uint32_t(1) << std::uint32_t(12) << std::uint16_t(0x656E) << std::uint16_t(0x5553)
          << static_cast<std::uint32_t>(2 * text.size()) << std::uint32_t(28);
        for (QChar c : text)
            s << static_cast<std::uint16_t>(c.unicode());
        break;
    }
    }
    return s.status() == QDataStream::Ok;
}

// --- XYZ, matrix, chromaticity, date ---

sCIEXYZ* LoadXYZ(sTagIO& io)
{
    QDataStream& s = *io.stream;
    icTagBase base;
    if (!Detail::ReadTypeHeader(s, base))
        return nullptr;
    // Both signatures are accepted on reading, but SaveXYZ writes only icSigXYZType, so a tag read
    // under the alias changes its type when saved.
    if (base.sig != icSigXYZType && base.sig != icSigXYZTypeAlias) {
        Detail::BadSignature(s, base.sig);
        return nullptr;
    }
    icXYZNumber n;
    s >> n;
    // The status is tested before the value is allocated, so a short read leaves nothing to free.
    if (s.status() != QDataStream::Ok)
        return nullptr;
    sCIEXYZ* v = new sCIEXYZ;
    Set(*v, n);
    return v;
}

bool SaveXYZ(sTagIO& io, const sCIEXYZ& v)
{
    QDataStream& s = *io.stream;
    if (!WriteTypeHeader(s, icSigXYZType))
        return false;
    icXYZNumber n;
    Set(n, v);
    s << n;
    return s.status() == QDataStream::Ok;
}

mat33real_t* LoadMatrix(sTagIO& io, unsigned long size)
{
    QDataStream& s = *io.stream;
    icTagBase base;
    if (!Detail::ReadTypeHeader(s, base))
        return nullptr;
    if (base.sig != icSigS15Fixed16ArrayType) {
        Detail::BadSignature(s, base.sig);
        return nullptr;
    }
    // Accepts exactly three whole rows: 8 header bytes plus 9 numbers of 4 bytes make 44, and up
    // to 11 trailing bytes, less than another row of 12, are tolerated.
    if (size < 44 || size > 55) {
        Detail::FailRead(s, QString::asprintf("Bad array size of %lu entries.\n", size / 12).toLatin1().constData());
        return nullptr;
    }
    mat33real_t m;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            std::int32_t n = 0;
            s >> n;
            m[i][k] = S15Fixed16ToFloat(n);
        }
    if (s.status() != QDataStream::Ok)
        return nullptr;
    return new mat33real_t(m);
}

bool SaveMatrix(sTagIO& io, const mat33real_t& m)
{
    QDataStream& s = *io.stream;
    if (!WriteTypeHeader(s, icSigS15Fixed16ArrayType))
        return false;
    // Row by row, the same order in which LoadMatrix fills the matrix; the two loops must stay
    // alike.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            s << FloatToS15Fixed16(m[i][k]);
    return s.status() == QDataStream::Ok;
}

sCIExyYTriple* LoadChromaticity(sTagIO& io)
{
    QDataStream& s = *io.stream;
    icTagBase base;
    if (!Detail::ReadTypeHeader(s, base))
        return nullptr;
    if (base.sig != icSigChromaticityType) {
        Detail::BadSignature(s, base.sig);
        return nullptr;
    }
    std::uint16_t channels = 0, colorant = 0;
    s >> channels;
    // The status is part of the test so that a short read is not reported as a wrong channel
    // count; it is caught by the check after the coordinates.
    if (s.status() == QDataStream::Ok && channels != 3) {
        Detail::FailRead(s, QString::asprintf("Bad channels count %d.\n", channels).toLatin1().constData());
        return nullptr;
    }
    s >> colorant;
    std::int32_t v[6] = {};
    for (std::int32_t& x : v)
        s >> x;
    if (s.status() != QDataStream::Ok)
        return nullptr;
    // The tag stores only x and y as 15.16 numbers, so 32768 becomes 0.5. The third component is
    // not in the data and is set to 1.
    return new sCIExyYTriple{{v[0] / 65536.0f, v[1] / 65536.0f, 1.0f},
                             {v[2] / 65536.0f, v[3] / 65536.0f, 1.0f},
                             {v[4] / 65536.0f, v[5] / 65536.0f, 1.0f}};
}

bool SaveChromaticity(sTagIO& io, const sCIExyYTriple& t)
{
    QDataStream& s = *io.stream;
    if (!WriteTypeHeader(s, icSigChromaticityType))
        return false;
    // Three channels and colorant code 0. The code found on loading is not kept, so a saved tag
    // has 0 whatever it had before.
    s << std::uint16_t(3) << std::uint16_t(0);
    // Red, green, blue, with x before y: the order LoadChromaticity relies on. The third component
    // of each colour is not written.
    for (const sCIExyY* p : {&t.red, &t.green, &t.blue})
        s << FloatToS15Fixed16(p->x) << FloatToS15Fixed16(p->y);
    return s.status() == QDataStream::Ok;
}

QDateTime* LoadDate(sTagIO& io)
{
    QDataStream& s = *io.stream;
    icTagBase base;
    if (!Detail::ReadTypeHeader(s, base))
        return nullptr;
    if (base.sig != icSigDateTimeType) {
        Detail::BadSignature(s, base.sig);
        return nullptr;
    }
    icDateTimeNumber d;
    s >> d;
    if (s.status() != QDataStream::Ok)
        return nullptr;
    QDateTime* v = new QDateTime;
    Set(*v, d);
    return v;
}

bool SaveDate(sTagIO& io, const QDateTime& v)
{
    QDataStream& s = *io.stream;
    if (!WriteTypeHeader(s, icSigDateTimeType))
        return false;
    icDateTimeNumber d;
    Set(d, v);
    s << d;
    return s.status() == QDataStream::Ok;
}

// --- raw ---

sUnknownTag* LoadRaw(sTagIO& io, unsigned long size)
{
    // No type header is taken off here. It stays at the front of the raw block, which lets the
    // save write the bytes back unchanged.
    QDataStream& s = *io.stream;
    // Only the bytes that are there: a tag whose data ends early keeps what arrived.
    const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(size), Detail::BytesAvailable(s));
    // An empty block is turned away here because sUnknownTag::Create ends the program for a count
    // of 0.
    if (n <= 0 || n > INT32_MAX) {
        s.setStatus(QDataStream::ReadPastEnd);
        return nullptr;
    }
    sUnknownTag* tag = sUnknownTag::Create(static_cast<unsigned long>(n));
    const int got = s.readRawData(reinterpret_cast<char*>(tag->Bytes()), static_cast<int>(n));
    if (got <= 0) {
        sUnknownTag::Destroy(tag);
        s.setStatus(QDataStream::ReadPastEnd);
        return nullptr;
    }
    // The device may deliver less than it announced. The block is copied to one of the right size,
    // because copying and saving trust count to be the number of valid bytes.
    if (got < n) {
        sUnknownTag* shorter = sUnknownTag::Create(static_cast<unsigned long>(got));
        std::memcpy(shorter->Bytes(), tag->Bytes(), static_cast<std::size_t>(got));
        sUnknownTag::Destroy(tag);
        tag = shorter;
    }
    return tag;
}

template <class T>
void* CreateValue(void* source)
{
    // Copies the source, or value-initialises a new object when there is none. The source must
    // really be a T, since a void pointer cannot be checked.
    return source ? new T(*static_cast<const T*>(source)) : new T();
}

} // namespace

// --- sUnknownTag ---

sUnknownTag* sUnknownTag::Create(unsigned long count)
{
    if (count == 0)
        qFatal("create_sUnknownTag: Block size not defined\n");
    // Header and payload share one allocation, so the block must be released through Destroy and
    // not with a delete expression. Clearing it means a new tag starts with zero bytes.
    void* block = ::operator new(sizeof(sUnknownTag) + count);
    std::memset(block, 0, sizeof(sUnknownTag) + count);
    sUnknownTag* tag = static_cast<sUnknownTag*>(block);
    tag->marker = kMarker;
    tag->count = count;
    return tag;
}

sUnknownTag* sUnknownTag::Create(const sUnknownTag& other)
{
    // The marker is tested before count is used, so a pointer to something else stops the program
    // instead of giving a random length to copy.
    if (other.marker != kMarker)
        qFatal("destroy_sUnknownTag: invalid memory block\n");
    sUnknownTag* tag = Create(static_cast<unsigned long>(other.count));
    std::memcpy(tag->Bytes(), other.Bytes(), static_cast<std::size_t>(other.count));
    return tag;
}

// Ends the life of a block made by Create. Null is ignored, like delete does, and a block without
// the marker stops the program.
void sUnknownTag::Destroy(sUnknownTag* tag)
{
    if (!tag)
        return;
    if (tag->marker != kMarker)
        qFatal("destroy_sUnknownTag: invalid memory block\n");
    tag->marker = 0;
    ::operator delete(tag);
}

bool WriteAlignment(QDataStream& s)
{
    QIODevice* dev = s.device();
    if (!dev)
        return false;
    // Bytes missing to the next multiple of 4: position 10 gives 2 and position 13 gives 3. At 12
    // the inner result is 4, which the outer mask turns into 0.
    const qint64 pad = (4 - (dev->pos() & 3)) & 3;
    if (pad == 0)
        return true;
    static const char zeros[4] = {};
    return s.writeRawData(zeros, static_cast<int>(pad)) == pad;
}

// Goes by the tag's signature, not by the type stored in its data. The answer fixes which C++ type
// stands behind the void pointers in Tag2ClassAction, so moving a signature to another class
// changes what its callers must cast to.
eTagClass TagClassOf(icTagSignature sig)
{
    switch (sig) {
    case icSigProfileDescriptionTag:
    case icSigDeviceMfgDescTag:
    case icSigDeviceModelDescTag:
    case icSigViewingCondDescTag:
    case icSigCopyrightTag:
    case icSigCharTargetTag:
        return eTagClassText;
    case icSigMediaWhitePointTag:
    case icSigMediaBlackPointTag:
    case icSigRedColorantTag:
    case icSigGreenColorantTag:
    case icSigBlueColorantTag:
        return eTagClassXYZ;
    case icSigChromaticAdaptationTag:
        return eTagClassMatrix;
    case icSigRedTRCTag:
    case icSigGreenTRCTag:
    case icSigBlueTRCTag:
    case icSigGrayTRCTag:
        return eTagClassCurve;
    case icSigAToB0Tag:
    case icSigAToB1Tag:
    case icSigAToB2Tag:
    case icSigBToA0Tag:
    case icSigBToA1Tag:
    case icSigBToA2Tag:
    case icSigPreview0Tag:
    case icSigPreview1Tag:
    case icSigPreview2Tag:
    case icSigGamutTag:
        return eTagClassLUT;
    case icSigChromaticityTag:
        return eTagClassChromaticity;
    case icSigCalibrationDateTimeTag:
        return eTagClassDate;
    default:
        return eTagClassRaw;
    }
}

// The meaning of the argument depends on the action: a value to copy or null for create, the value
// itself for destroy, and an sTagIO for load and save. A created or loaded value belongs to the
// caller, who gives it back through destroy. The size matters for loading and for creating an
// empty raw tag.
void* Tag2ClassAction(icTagSignature sig, eTagAction action, void* argument, unsigned long size)
{
    const eTagClass cls = TagClassOf(sig);
    // Only a cast so far. For create and destroy the argument is no sTagIO, so io must not be used
    // before those two branches have returned.
    sTagIO* io = static_cast<sTagIO*>(argument);

    if (action == eTagCreate) {
        switch (cls) {
        case eTagClassText:
            return CreateValue<QString>(argument);
        case eTagClassXYZ:
            return CreateValue<sCIEXYZ>(argument);
        case eTagClassMatrix:
            return CreateValue<mat33real_t>(argument);
        case eTagClassCurve:
            return CreateValue<cGammaTable>(argument);
        case eTagClassLUT:
            return CreateValue<cLUT>(argument);
        case eTagClassChromaticity:
            return CreateValue<sCIExyYTriple>(argument);
        case eTagClassDate:
            return CreateValue<QDateTime>(argument);
        case eTagClassRaw:
            // A raw tag has no default value, so an empty one needs a size above 0; with a source,
            // its own count is used and size is ignored.
            if (!argument)
                return sUnknownTag::Create(size);
            return sUnknownTag::Create(*static_cast<const sUnknownTag*>(argument));
        }
        return nullptr;
    }

    if (action == eTagDestroy) {
        // Each cast must name the type that create and load use for the class, or the wrong
        // destructor runs. A null argument does nothing in any of the cases.
        switch (cls) {
        case eTagClassText:
            delete static_cast<QString*>(argument);
            break;
        case eTagClassXYZ:
            delete static_cast<sCIEXYZ*>(argument);
            break;
        case eTagClassMatrix:
            delete static_cast<mat33real_t*>(argument);
            break;
        case eTagClassCurve:
            delete static_cast<cGammaTable*>(argument);
            break;
        case eTagClassLUT:
            delete static_cast<cLUT*>(argument);
            break;
        case eTagClassChromaticity:
            delete static_cast<sCIExyYTriple*>(argument);
            break;
        case eTagClassDate:
            delete static_cast<QDateTime*>(argument);
            break;
        case eTagClassRaw:
            sUnknownTag::Destroy(static_cast<sUnknownTag*>(argument));
            break;
        }
        return nullptr;
    }

    if (!io || !io->stream)
        return nullptr;

    if (action == eTagLoad) {
        // The curve and LUT loaders receive only io, so the tag's size is handed on inside it.
        io->size = static_cast<std::uint32_t>(size);
        switch (cls) {
        case eTagClassText:
            return LoadText(*io, size);
        case eTagClassXYZ:
            return LoadXYZ(*io);
        case eTagClassMatrix:
            return LoadMatrix(*io, size);
        case eTagClassCurve: {
            cGammaTable* c = new cGammaTable;
            // The table loads itself in place, so a failed load has to delete the object here
            // before null is returned.
            if (c->Load(*io))
                return c;
            delete c;
            return nullptr;
        }
        case eTagClassLUT: {
            cLUT* l = new cLUT;
            if (l->Load(*io)) {
                // Runs only after a successful load, because the evaluators are worked out from
                // the loaded table. A LUT made by create does not pass through here.
                l->CalcEvaluators();
                return l;
            }
            delete l;
            return nullptr;
        }
        case eTagClassChromaticity:
            return LoadChromaticity(*io);
        case eTagClassDate:
            return LoadDate(*io);
        case eTagClassRaw:
            return LoadRaw(*io, size);
        }
        return nullptr;
    }

    if (action == eTagSave) {
        void* data = io->data;
        if (!data)
            return nullptr;
        bool ok = false;
        switch (cls) {
        case eTagClassText:
            ok = SaveText(*io, *static_cast<const QString*>(data));
            break;
        case eTagClassXYZ:
            ok = SaveXYZ(*io, *static_cast<const sCIEXYZ*>(data));
            break;
        case eTagClassMatrix:
            ok = SaveMatrix(*io, *static_cast<const mat33real_t*>(data));
            break;
        case eTagClassCurve:
            ok = static_cast<const cGammaTable*>(data)->Save(*io);
            break;
        case eTagClassLUT:
            ok = static_cast<const cLUT*>(data)->Save(*io);
            break;
        case eTagClassChromaticity:
            ok = SaveChromaticity(*io, *static_cast<const sCIExyYTriple*>(data));
            break;
        case eTagClassDate:
            ok = SaveDate(*io, *static_cast<const QDateTime*>(data));
            break;
        case eTagClassRaw: {
            const sUnknownTag* raw = static_cast<const sUnknownTag*>(data);
            // No type header is written first: the raw bytes already begin with the one that was
            // loaded.
            io->stream->writeRawData(reinterpret_cast<const char*>(raw->Bytes()), static_cast<int>(raw->count));
            ok = true;
            break;
        }
        }
        // The result is the caller's own value, used only as a sign of success. It is not a new
        // object and must not be destroyed a second time.
        return ok ? data : nullptr;
    }
    return nullptr;
}

} // namespace Tavno::CMM
