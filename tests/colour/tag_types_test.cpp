#include "colour/GammaTable.h"
#include "colour/Profile.h"

#include "IccBytes.h"
#include "ProfileTestSupport.h"
#include "TestSupport.h"

#include <QDateTime>

using namespace Tavno::CMM;
using namespace ColourTest;

namespace {

// A profile holding one tag, read back; null on failure with the messages logged.
cProfile::ptr_t ReadOne(std::uint32_t sig, const QByteArray& data, std::uint32_t version = 0x02100000)
{
    sHeader h;
    h.version = version;
    cProfile::ptr_t p(new cProfile);
    if (!LoadBytes(*p, Profile(h, {{sig, data}})))
        return cProfile::ptr_t();
    return p;
}

} // namespace

TEST(TagTypes, text_layouts_by_version)
{
    cProfile p;
    p.SetTag(icSigProfileDescriptionTag, QStringLiteral("sRGB"));
    p.SetTag(icSigCharTargetTag, QStringLiteral("IT8"));
    p.SetTag(icSigCopyrightTag, QStringLiteral("free"));
    QByteArray b = Saved(p);
    const QByteArray desc = TagBytes(b, Sig("desc"));
    ASSERT_EQ(desc.size(), 95);
    EXPECT_EQ(desc.left(4), QByteArray("desc"));
    EXPECT_EQ(BigEndian32(desc, 8), 5u);
    EXPECT_EQ(desc.mid(12, 5), QByteArray("sRGB\0", 5));
    EXPECT_EQ(desc.mid(17), QByteArray(78, '\0'));
    EXPECT_EQ(TagBytes(b, Sig("cprt")), QByteArray("text\0\0\0\0free\0", 13));
    EXPECT_EQ(TagBytes(b, Sig("targ")), QByteArray("text\0\0\0\0IT8\0", 12));

    p.SetFormatVersion(0x04000000);
    b = Saved(p);
    const QByteArray mluc = TagBytes(b, Sig("desc"));
    QByteArray expected = TypeHeader("mluc");
    Put32(expected, 1);
    Put32(expected, 12);
    expected += QByteArray("enUS");
    Put32(expected, 8);
    Put32(expected, 28);
    expected += QByteArray("\0s\0R\0G\0B", 8);
    EXPECT_EQ(mluc, expected);
    EXPECT_EQ(mluc.size(), 36);
    EXPECT_EQ(TagBytes(b, Sig("cprt")).left(4), QByteArray("mluc"));
    EXPECT_EQ(TagBytes(b, Sig("targ")).left(4), QByteArray("text"));
}

TEST(TagTypes, texts_keep_latin1_through_a_round_trip)
{
    const QString text = QString::fromUtf8("Grün © Ångström");
    cProfile p;
    p.SetTag(icSigProfileDescriptionTag, text);
    p.SetTag(icSigCopyrightTag, text);
    for (std::uint32_t version : {0x02100000u, 0x04200000u}) {
        p.SetFormatVersion(version);
        cProfile back;
        ASSERT_TRUE(LoadBytes(back, Saved(p)));
        EXPECT_EQ(*back.Tag<QString>(icSigProfileDescriptionTag), text);
        EXPECT_EQ(*back.Tag<QString>(icSigCopyrightTag), text);
        cProfile again;
        ASSERT_TRUE(LoadBytes(again, Saved(back)));
        EXPECT_EQ(*again.Tag<QString>(icSigProfileDescriptionTag), text);
    }
}

TEST(TagTypes, multilocalized_text_picks_english_then_us)
{
    const struct {
        std::vector<sMlucRecord> records;
        const char* expected;
    } cases[] = {
        {{{"fr", "FR", QStringLiteral("francais")}, {"en", "GB", QStringLiteral("british")}, {"en", "US", QStringLiteral("american")}}, "american"},
        {{{"de", "DE", QStringLiteral("deutsch")}, {"fr", "FR", QStringLiteral("francais")}}, "deutsch"},
        {{{"en", "US", QStringLiteral("first")}, {"fr", "FR", QStringLiteral("second")}}, "first"},
        {{{"fr", "FR", QStringLiteral("francais")}, {"en", "GB", QStringLiteral("british")}}, "british"},
    };
    for (const auto& c : cases) {
        cProfile::ptr_t p = ReadOne(Sig("desc"), MlucTag(c.records));
        ASSERT_TRUE(p);
        EXPECT_EQ(*p->Tag<QString>(icSigProfileDescriptionTag), QString::fromLatin1(c.expected));
    }
    // Records that the count places beyond the tag are not read: the scan ends there, as
    // at the end of the data, with no text.
    {
        QByteArray b = Profile(sHeader(), {{Sig("desc"), MlucTag({{"fr", "FR", QStringLiteral("francais")}, {"en", "US", QStringLiteral("american")}})}});
        Set32(b, 132 + 8, 16 + 12); // the entry's size holds the first record only
        cProfile q;
        ASSERT_TRUE(LoadBytes(q, b));
        EXPECT_TRUE(q.Tag<QString>(icSigProfileDescriptionTag)->isEmpty());
    }
    // A record size other than 12 reads as no text.
    QByteArray odd = MlucTag({{"en", "US", QStringLiteral("text")}});
    Set32(odd, 12, 16);
    cProfile::ptr_t p = ReadOne(Sig("desc"), odd);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->Tag<QString>(icSigProfileDescriptionTag)->isEmpty());
}

TEST(TagTypes, text_structures_that_fail)
{
    {
        cProfile::ptr_t p = ReadOne(Sig("cprt"), TypeHeader("text"));
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->Tag<QString>(icSigCopyrightTag)->isEmpty());
    }
    QByteArray tooLong = DescTag("abc");
    Set32(tooLong, 8, 200);
    const struct {
        const char* what;
        std::uint32_t sig;
        QByteArray data;
        const char* message;
    } cases[] = {
        {"desc count", Sig("desc"), tooLong, "Invalid TextDescriptionType structure\n"},
        {"text type", Sig("desc"), TypeHeader("curv") + QByteArray(8, '\0'), "Bad tag signature 63757276 found\n"},
        {"chad size", Sig("chad"), TypeHeader("sf32") + QByteArray(48, '\0'), "Bad array size of 4 entries.\n"},
        {"chrm channels", Sig("chrm"), [] { QByteArray b = TypeHeader("chrm"); Put16(b, 4); Put16(b, 0); return b + QByteArray(32, '\0'); }(), "Bad channels count 4.\n"},
        {"para type", Sig("rTRC"), ParaTag(5, {2.2}), "Unknown parametric curve type '5' found.\n"},
        {"curv length", Sig("kTRC"), [] { QByteArray b = TypeHeader("curv"); Put32(b, 65536); return b + QByteArray(16, '\0'); }(), "Too large curve table: 65536 items.\n"},
        {"zero type", Sig("wtpt"), QByteArray(20, '\0'), "Bad icTagBase\n"},
        {"xyz type", Sig("wtpt"), TypeHeader("XYZZ") + QByteArray(12, '\0'), "Bad tag signature 58595a5a found\n"},
    };
    for (const auto& c : cases) {
        MessageLog log;
        EXPECT_FALSE(ReadOne(c.sig, c.data)) << c.what;
        EXPECT_TRUE(log.Has(QString::fromLatin1(c.message))) << c.what << ": " << qPrintable(log.Critical().join(QLatin1Char('|')));
    }
}

TEST(TagTypes, xyz_values_are_brought_to_the_unit_scale)
{
    cProfile::ptr_t p = ReadOne(Sig("wtpt"), XYZTag(96.42, 100.0, 82.49));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->MediaWhitePoint().X, 0.9642, 1e-4);
    EXPECT_NEAR(p->MediaWhitePoint().Z, 0.8249, 1e-4);
    cProfile::ptr_t alias = ReadOne(Sig("rXYZ"), [] { QByteArray b; Put32(b, 0x07C3B10C); Put32(b, 0); return b + S15(0.4) + S15(0.2) + S15(0.01); }());
    ASSERT_TRUE(alias);
    EXPECT_NEAR(alias->Tag<sCIEXYZ>(icSigRedColorantTag)->X, 0.4, 1e-4);
}

TEST(TagTypes, one_entry_curves_are_gammas_written_back_as_such)
{
    QByteArray curv = TypeHeader("curv");
    Put32(curv, 1);
    Put16(curv, 0x0233);
    cProfile::ptr_t p = ReadOne(Sig("kTRC"), curv);
    ASSERT_TRUE(p);
    const cGammaTable* t = p->Tag<cGammaTable>(icSigGrayTRCTag);
    EXPECT_EQ(t->Type(), 1);
    EXPECT_EQ(t->Params()[0], 2.19921875f);
    EXPECT_EQ(t->Count(), 4096);
    EXPECT_EQ(TagBytes(Saved(*p), Sig("kTRC")), curv);
    p->SetFormatVersion(0x04000000);
    EXPECT_EQ(TagBytes(Saved(*p), Sig("kTRC")), curv);

    cProfile::ptr_t empty = ReadOne(Sig("kTRC"), CurvTag({}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Tag<cGammaTable>(icSigGrayTRCTag)->Table(), (std::vector<std::uint16_t>{0, 65535}));

    cProfile::ptr_t table = ReadOne(Sig("kTRC"), CurvTag({0, 1000, 5000, 65535}));
    ASSERT_TRUE(table);
    EXPECT_EQ(TagBytes(Saved(*table), Sig("kTRC")), CurvTag({0, 1000, 5000, 65535}));
}

TEST(TagTypes, parametric_curves_are_written_by_version)
{
    const QByteArray para = ParaTag(3, {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045});
    cProfile::ptr_t v4 = ReadOne(Sig("rTRC"), para, 0x04200000);
    ASSERT_TRUE(v4);
    EXPECT_EQ(v4->Tag<cGammaTable>(icSigRedTRCTag)->Count(), 4096);
    EXPECT_EQ(TagBytes(Saved(*v4), Sig("rTRC")), para);

    cProfile::ptr_t v2 = ReadOne(Sig("rTRC"), para, 0x02100000);
    ASSERT_TRUE(v2);
    const QByteArray written = TagBytes(Saved(*v2), Sig("rTRC"));
    EXPECT_EQ(written.left(4), QByteArray("curv"));
    EXPECT_EQ(BigEndian32(written, 8), 4096u);

    // A curve changed after it was built is written as a table in any version.
    cGammaTable changed = *v4->Tag<cGammaTable>(icSigRedTRCTag);
    changed.SlopeLimiting();
    v4->SetTag(icSigRedTRCTag, changed);
    EXPECT_EQ(TagBytes(Saved(*v4), Sig("rTRC")).left(4), QByteArray("curv"));
}

TEST(TagTypes, unknown_tags_keep_their_bytes_in_every_version)
{
    QByteArray lumi = TypeHeader("XYZ ") + S15(80) + S15(80) + S15(80);
    ASSERT_EQ(lumi.size(), 20);
    lumi[5] = 7; // reserved bytes too
    for (std::uint32_t version : {0x02100000u, 0x04300000u}) {
        cProfile::ptr_t p = ReadOne(Sig("lumi"), lumi);
        ASSERT_TRUE(p);
        p->SetFormatVersion(version);
        EXPECT_EQ(TagBytes(Saved(*p), Sig("lumi")), lumi);
    }
}

TEST(TagTypes, a_raw_tag_that_ends_early_keeps_what_arrived)
{
    QByteArray b = Profile(sHeader(), {{Sig("desc"), DescTag("x")}, {Sig("zzzz"), QByteArray("abcdefgh12345678")}});
    b.chop(6);
    cProfile p;
    ASSERT_TRUE(LoadBytes(p, b));
    const sUnknownTag* raw = p.Tag<sUnknownTag>(icTagSignature(Sig("zzzz")));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->count, 10u);
    EXPECT_EQ(TagBytes(Saved(p), Sig("zzzz")), QByteArray("abcdefgh12"));
}

TEST(TagTypes, chromaticity_and_dates_round_trip)
{
    cProfile p;
    const sCIExyYTriple primaries = {{0.64f, 0.33f, 1}, {0.3f, 0.6f, 1}, {0.15f, 0.06f, 1}};
    p.SetTag(icSigChromaticityTag, primaries);
    const QDateTime when(QDate(2015, 7, 9), QTime(13, 45, 7));
    p.SetTag(icSigCalibrationDateTimeTag, when);
    const QByteArray b = Saved(p);
    EXPECT_EQ(TagBytes(b, Sig("chrm")).size(), 36);
    EXPECT_EQ(TagBytes(b, Sig("calt")).size(), 20);
    cProfile back;
    ASSERT_TRUE(LoadBytes(back, b));
    const sCIExyYTriple* t = back.Tag<sCIExyYTriple>(icSigChromaticityTag);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->green.x, 0.3, 1e-4);
    EXPECT_NEAR(t->blue.y, 0.06, 1e-4);
    EXPECT_EQ(t->red.Y, 1.0f);
    EXPECT_EQ(*back.Tag<QDateTime>(icSigCalibrationDateTimeTag), when);
}

TEST(TagTypesDeathTest, raw_blocks_without_size_are_fatal)
{
    EXPECT_DEATH(Tag2ClassAction(icTagSignature(Sig("zzzz")), eTagCreate, nullptr, 0), "create_sUnknownTag: Block size not defined");
}
