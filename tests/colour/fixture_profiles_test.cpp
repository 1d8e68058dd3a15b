// Every profile of Debian's icc-profiles-free, colord-data and libgs-common, read and
// written by the engine and compared with LittleCMS's reading.
#include "colour/GammaTable.h"
#include "colour/LUT.h"
#include "colour/Profile.h"

#include "ProfileTestSupport.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QFileInfo>

#include <lcms2.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <set>

using namespace Tavno::CMM;
using namespace ColourTest;

namespace {

// The match is on the bare file name, so a file so named in whatever directory is left out. Both
// tests that walk the whole fixture list skip these files, because they assert that Load succeeds,
// while broken_named_colour_tables expects Load to refuse these same two.
bool IsRefusedFixture(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name == QLatin1String("Crayons.icc") || name == QLatin1String("x11-colors.icc");
}

// Owns the LittleCMS handle for one scope. The handle is null when LittleCMS cannot open the
// bytes, so callers test h before using it and the destructor tests it before closing. Use it as a
// local variable and do not copy it, since each copy would close the same handle.
struct LcmsProfile {
    explicit LcmsProfile(const QByteArray& bytes) : h(cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()))) {}
    ~LcmsProfile()
    {
        if (h)
            cmsCloseProfile(h);
    }
    cmsHPROFILE h;
};

// Fetches a text tag as LittleCMS decodes it, for comparison with the engine's QString. The
// pointer from cmsReadTag belongs to the profile handle, here and in the tag comparisons below, so
// nothing is freed.
QString LcmsText(cmsHPROFILE h, cmsTagSignature sig)
{
    const cmsMLU* mlu = static_cast<const cmsMLU*>(cmsReadTag(h, sig));
    // A tag LittleCMS cannot read yields a marker text, so the comparison fails with a readable
    // message instead of dereferencing null.
    if (!mlu)
        return QStringLiteral("<unreadable>");
    // The call without a buffer returns the needed size in bytes, terminator included. The vector
    // takes that many wide characters, which is more than the text fills, so the loop below has to
    // stop at the first zero. A size of zero still leaves one zero element and gives an empty
    // string.
    const cmsUInt32Number n = cmsMLUgetWide(mlu, "en", "US", nullptr, 0);
    std::vector<wchar_t> w(n ? n : 1, L'\0');
    cmsMLUgetWide(mlu, "en", "US", w.data(), n);
    QString s;
    // Where wchar_t is signed, the byte 0xA9 arrives as -87 and is stored as 169, which is U+00A9.
    for (wchar_t c : w) {
        if (c == 0)
            break;
        // LittleCMS widens the bytes of a "desc" or "text" as signed characters.
        s.append(QChar(char16_t(c < 0 ? c + 256 : c)));
    }
    return s;
}

// Compares the header first, then the set of tags, then each tag by its class. A failed ASSERT
// returns from this function only: the remaining tags of this profile are skipped, and the calling
// test goes on with the next profile.
void CompareWithLittleCMS(const QString& path, const cProfile& p, cmsHPROFILE ref, const QByteArray& bytes)
{
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(std::uint32_t(p.DeviceClass()), std::uint32_t(cmsGetDeviceClass(ref)));
    EXPECT_EQ(std::uint32_t(p.ColorSpace()), std::uint32_t(cmsGetColorSpace(ref)));
    EXPECT_EQ(std::uint32_t(p.PCS()), std::uint32_t(cmsGetPCS(ref)));
    // The version is kept whole; LittleCMS clears its low bytes.
    EXPECT_EQ(p.FormatVersion(), BigEndian32(bytes, 8));
    EXPECT_EQ(p.FormatVersion() & 0xFFFF0000u, cmsGetEncodedICCversion(ref));
    EXPECT_EQ(std::uint32_t(p.RenderingIntent()), cmsGetHeaderRenderingIntent(ref));
    EXPECT_EQ(p.HeaderFlags(), cmsGetHeaderFlags(ref));
    EXPECT_EQ(std::uint32_t(p.Manufacturer()), cmsGetHeaderManufacturer(ref));
    EXPECT_EQ(p.Model(), cmsGetHeaderModel(ref));
    EXPECT_EQ(std::uint32_t(p.Creator()), cmsGetHeaderCreator(ref));
    // LittleCMS returns all eight bytes of the attributes as one number. The engine's value is
    // held against the upper 32 bits, which are the first four bytes in the file.
    cmsUInt64Number attributes = 0;
    cmsGetHeaderAttributes(ref, &attributes);
    EXPECT_EQ(p.DeviceAttributes(), std::uint32_t(attributes >> 32));
    // The date as stored, taken as local time; a date that is not one reads as invalid.
    const QDateTime stored(QDate(BigEndian16(bytes, 24), BigEndian16(bytes, 26), BigEndian16(bytes, 28)),
                           QTime(BigEndian16(bytes, 30), BigEndian16(bytes, 32), BigEndian16(bytes, 34)));
    // Validity has to agree before the values mean anything. A valid date must match the stored
    // numbers, and its month and minute must also match LittleCMS, whose tm_mon counts from 0, so
    // January is 0 there and 1 in QDate.
    EXPECT_EQ(p.Created().isValid(), stored.isValid());
    if (stored.isValid()) {
        EXPECT_EQ(p.Created(), stored);
        struct tm when = {};
        ASSERT_TRUE(cmsGetHeaderCreationDateTime(ref, &when));
        EXPECT_EQ(p.Created().date().month(), when.tm_mon + 1);
        EXPECT_EQ(p.Created().time().minute(), when.tm_min);
    }
    cmsUInt8Number id[16];
    cmsGetHeaderProfileID(ref, id);
    EXPECT_EQ(std::memcmp(p.ProfileID(), id, 16), 0);
    // These two fields are held against the header bytes at offsets 4 and 40 instead of a
    // LittleCMS call.
    EXPECT_EQ(std::uint32_t(p.CMM()), BigEndian32(bytes, 4));
    EXPECT_EQ(std::uint32_t(p.Platform()), BigEndian32(bytes, 40));

    // Sets make the comparison independent of the order in which either side lists its tags; a tag
    // known to only one side makes them differ.
    std::set<std::uint32_t> lcmsTags;
    for (cmsInt32Number i = 0; i < cmsGetTagCount(ref); ++i)
        lcmsTags.insert(cmsGetTagSignature(ref, cmsUInt32Number(i)));
    std::set<std::uint32_t> ours;
    for (const auto& [sig, object] : p.Tags())
        ours.insert(sig);
    EXPECT_EQ(ours, lcmsTags);

    // The map holds untyped pointers. TagClassOf alone decides what each one points to, so every
    // case label must stay paired with the type it casts to.
    for (const auto& [sig, object] : p.Tags()) {
        const cmsTagSignature s = cmsTagSignature(sig);
        // Turns the signature into its four characters for the failure message: 0x77747074 is
        // printed as "wtpt".
        SCOPED_TRACE(QByteArray::fromHex(QByteArray::number(sig, 16)).toStdString());
        switch (TagClassOf(sig)) {
        case eTagClassText:
            EXPECT_EQ(*static_cast<const QString*>(object), LcmsText(ref, s));
            break;
        case eTagClassXYZ: {
            const cmsCIEXYZ* v = static_cast<const cmsCIEXYZ*>(cmsReadTag(ref, s));
            ASSERT_NE(v, nullptr);
            const sCIEXYZ* o = static_cast<const sCIEXYZ*>(object);
            // One step of the file's 16.16 fixed-point numbers is 1/65536, about 0.000015, so 1e-4
            // allows roughly six steps.
            EXPECT_NEAR(o->X, v->X, 1e-4);
            EXPECT_NEAR(o->Y, v->Y, 1e-4);
            EXPECT_NEAR(o->Z, v->Z, 1e-4);
            break;
        }
        case eTagClassMatrix: {
            const double* v = static_cast<const double*>(cmsReadTag(ref, s));
            ASSERT_NE(v, nullptr);
            const mat33real_t* o = static_cast<const mat33real_t*>(object);
            // LittleCMS gives nine values row by row, so v[5] is compared with row 1, column 2.
            // The tolerance is smaller than one fixed-point step.
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR((*o)[i / 3][i % 3], v[i], 1e-5);
            break;
        }
        case eTagClassChromaticity: {
            const cmsCIExyYTRIPLE* v = static_cast<const cmsCIExyYTRIPLE*>(cmsReadTag(ref, s));
            ASSERT_NE(v, nullptr);
            const sCIExyYTriple* o = static_cast<const sCIExyYTriple*>(object);
            EXPECT_NEAR(o->red.x, v->Red.x, 1e-4);
            EXPECT_NEAR(o->green.y, v->Green.y, 1e-4);
            EXPECT_NEAR(o->blue.x, v->Blue.x, 1e-4);
            break;
        }
        case eTagClassCurve: {
            const cmsToneCurve* v = static_cast<const cmsToneCurve*>(cmsReadTag(ref, s));
            ASSERT_NE(v, nullptr);
            const cGammaTable* o = static_cast<const cGammaTable*>(object);
            Random rnd(sig);
            for (int i = 0; i < 4096; ++i) {
                // The first two inputs are the ends of the range, 0 and 65535; the other 4094 are
                // drawn from the generator seeded with the tag's signature.
                const std::uint16_t x = i < 2 ? std::uint16_t(i * 65535) : rnd.Word();
                ASSERT_NEAR(o->Eval(x), cmsEvalToneCurve16(v, x), 1.0) << x;
            }
            break;
        }
        case eTagClassLUT: {
            const cLUT* o = static_cast<const cLUT*>(object);
            ASSERT_TRUE(o->IsValid());
            // Eight-bit tables of Lab profiles are repaired on reading: compared by bytes below.
            if (o->TagType() != icSigLut16Type)
                break;
            const cmsPipeline* v = static_cast<const cmsPipeline*>(cmsReadTag(ref, s));
            ASSERT_NE(v, nullptr);
            // LittleCMS interpolates three-input tables tetrahedrally by default, so the engine is
            // set to the same method; otherwise the two would differ between grid points. The
            // setting is made on a copy because the profile's own table is const here.
            cLUT tetrahedral = *o;
            tetrahedral.SetTetrahedralCLUT(true);
            Random rnd(sig);
            for (int i = 0; i < 2000; ++i) {
                std::uint16_t in[16] = {}, mine[16] = {}, theirs[16] = {};
                for (int k = 0; k < o->InputChannels(); ++k)
                    in[k] = rnd.Word();
                tetrahedral.Eval(in, mine);
                cmsPipelineEval16(in, theirs, v);
                for (int k = 0; k < o->OutputChannels(); ++k)
                    ASSERT_NEAR(mine[k], theirs[k], 4.0) << i << " output " << k;
            }
            break;
        }
        case eTagClassDate:
            break;
        case eTagClassRaw: {
            const sUnknownTag* raw = static_cast<const sUnknownTag*>(object);
            // Comparing byte arrays checks the length as well as the content, so a wrong count
            // fails too.
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(raw->Bytes()), int(raw->count)), TagBytes(bytes, sig));
            break;
        }
        }
    }
}

} // namespace

TEST(FixtureProfiles, every_fixture_reads_as_littlecms_reads_it)
{
    const QStringList files = RequireFixtures();
    for (const QString& path : files) {
        if (IsRefusedFixture(path))
            continue;
        const QByteArray bytes = ReadFile(path);
        cProfile p;
        MessageLog log;
        // Unlike a failure inside CompareWithLittleCMS, a profile that does not load ends the
        // whole test. The log is created before Load so that the messages can be printed here.
        ASSERT_TRUE(p.Load(path)) << qPrintable(path) << qPrintable(log.Critical().join(QLatin1Char('|')));
        EXPECT_TRUE(log.Critical().isEmpty()) << qPrintable(path);
        LcmsProfile ref(bytes);
        ASSERT_NE(ref.h, nullptr) << qPrintable(path);
        CompareWithLittleCMS(path, p, ref.h, bytes);
    }
}

TEST(FixtureProfiles, broken_named_colour_tables_are_refused_at_the_curve_that_is_not_one)
{
    RequireFixtures();
    for (const char* path : {"/usr/share/color/icc/colord/Crayons.icc", "/usr/share/color/icc/colord/x11-colors.icc"}) {
        SCOPED_TRACE(path);
        // The damage, read from the bytes: the "mBA " table of three PCS channels puts its M
        // curves one curve before its matrix, so the second M curve begins on the matrix's
        // first value (1.0, 0x00010000), which is no tag type.
        const QByteArray table = TagBytes(ReadFile(QString::fromLatin1(path)), icSigBToA0Tag);
        // The fixed head of this table type is 32 bytes, so the reads at offsets 8, 16 and 20 stay
        // inside the data.
        ASSERT_GE(table.size(), 32);
        ASSERT_EQ(table.left(4), QByteArray("mBA "));
        ASSERT_EQ(int(std::uint8_t(table[8])), 3);
        const int matrix = int(BigEndian32(table, 16)), curves = int(BigEndian32(table, 20));
        ASSERT_EQ(table.mid(curves, 4), QByteArray("curv"));
        // A "curv" element takes 12 bytes plus two per entry, and the next one starts at a
        // multiple of four. With one entry at offset 32 the sum is 32 + 12 + 2 + 3 = 49, rounded
        // down to 48.
        const int second = (curves + 12 + 2 * int(BigEndian32(table, curves + 8)) + 3) & ~3;
        EXPECT_EQ(second, matrix);
        EXPECT_EQ(BigEndian32(table, second), 0x00010000u);
        // The profile is refused, the message naming what stood where a curve's type belongs.
        MessageLog log;
        cProfile p;
        EXPECT_FALSE(p.Load(QString::fromLatin1(path)));
        // The message prints the signature in hexadecimal without a prefix, so 0x00010000 appears
        // as 10000.
        EXPECT_TRUE(log.Has(QStringLiteral("Bad tag signature 10000 found\n"))) << qPrintable(log.Critical().join(QLatin1Char('|')));
    }
}

TEST(FixtureProfiles, saving_keeps_raw_and_eight_bit_tags_and_littlecms_reads_the_result)
{
    const QStringList files = RequireFixtures();
    for (const QString& path : files) {
        if (IsRefusedFixture(path))
            continue;
        SCOPED_TRACE(path.toStdString());
        const QByteArray original = ReadFile(path);
        cProfile p;
        ASSERT_TRUE(p.Load(path));
        const QByteArray saved = Saved(p);
        for (const auto& [sig, object] : p.Tags()) {
            // Only these two kinds must come back byte for byte. Other tags may be encoded
            // differently, and are checked below by count and by whether LittleCMS can read them.
            const bool raw = TagClassOf(sig) == eTagClassRaw;
            const bool lut8 = TagClassOf(sig) == eTagClassLUT && static_cast<const cLUT*>(object)->TagType() == icSigLut8Type;
            if (raw || lut8)
                EXPECT_EQ(TagBytes(saved, sig), TagBytes(original, sig)) << std::hex << sig;
        }

        LcmsProfile before(original), after(saved);
        ASSERT_NE(after.h, nullptr);
        EXPECT_EQ(cmsGetTagCount(after.h), cmsInt32Number(p.Tags().size()));
        // A tag is demanded of the saved profile only if LittleCMS could read it in the original.
        for (const auto& [sig, object] : p.Tags())
            if (cmsReadTag(before.h, cmsTagSignature(sig)))
                EXPECT_NE(cmsReadTag(after.h, cmsTagSignature(sig)), nullptr) << std::hex << sig;

        cProfile again;
        ASSERT_TRUE(again.Load(reinterpret_cast<const unsigned char*>(saved.constData()), static_cast<unsigned long>(saved.size())));
        EXPECT_EQ(again.Tags().size(), p.Tags().size());
        EXPECT_EQ(again.ColorSpace(), p.ColorSpace());
        EXPECT_EQ(again.FormatVersion(), p.FormatVersion());
        // Bytes 84 to 99 of the header hold the profile ID. It is checked from version 4 on; a
        // profile of version 0x02400000 is passed over.
        if (p.FormatVersion() >= 0x04000000u)
            EXPECT_EQ(saved.mid(84, 16), IndependentId(saved));
    }
}

TEST(FixtureProfiles, ghostscript_eight_bit_tables_survive_a_round_trip)
{
    RequireFixtures();
    for (const char* path : {"/usr/share/color/icc/ghostscript/default_cmyk.icc", "/usr/share/color/icc/ghostscript/lab.icc"}) {
        const QByteArray original = ReadFile(QString::fromLatin1(path));
        cProfile p;
        ASSERT_TRUE(p.Load(QString::fromLatin1(path)));
        int eightBit = 0;
        const QByteArray saved = Saved(p);
        // Tags are found through the file's own table and the "mft1" type in the bytes, so the
        // selection does not depend on how the engine classified them.
        for (const sTableEntry& e : TagTable(original)) {
            if (TagBytes(original, e.sig).left(4) != QByteArray("mft1"))
                continue;
            ++eightBit;
            EXPECT_EQ(TagBytes(saved, e.sig), TagBytes(original, e.sig)) << path << " " << std::hex << e.sig;
        }
        // Without a minimum, a file with no such table would pass with nothing compared.
        EXPECT_GE(eightBit, 2) << path;
    }
}

TEST(FixtureProfiles, colord_version_4_ids_are_the_md5_of_the_profile)
{
    RequireFixtures();
    const QDir dir(QStringLiteral("/usr/share/color/icc/colord"));
    int checked = 0;
    for (const QString& name : dir.entryList({QStringLiteral("*.icc")}, QDir::Files)) {
        const QByteArray bytes = ReadFile(dir.filePath(name));
        ASSERT_GE(bytes.size(), 128);
        // Every profile in this directory must be version 4 or later; an older one ends the test.
        // Only bytes are read here, so the files that Load refuses are checked as well.
        ASSERT_GE(BigEndian32(bytes, 8), 0x04000000u) << qPrintable(name);
        EXPECT_EQ(bytes.mid(84, 16), IndependentId(bytes)) << qPrintable(name);
        ++checked;
    }
    // A missing or empty directory gives an empty list and a loop that never runs, which this
    // minimum turns into a failure.
    EXPECT_GE(checked, 20);
}
