// Tag names (main, GPS, private and IPTC tables, date-times) and the rational conversion.

#include "TagsTestSupport.h"
#include "TimeZone.h"

#include "formats/tags/Rational.h"
#include "formats/tags/TagWriterTables.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <limits>

namespace {

using namespace TagsTest;

// The value is added only when it is valid, so a node made from an id alone has an empty value
// list.
FF::PDataNode idNode(int id, const QVariant& value = QVariant())
{
    FF::PDataNode n;
    n.SetAttribute("Id", id);
    if (value.isValid())
        n.AddValue(value);
    return n;
}

// Naming works on a node and needs no bytes, so the buffer is left unopened. It is declared before
// tags because tags is constructed with its address.
class NamesTest : public ::testing::Test {
protected:
    QBuffer buffer;
    FF::TagsFileStruct tags{&buffer, 0};

    // SetDescription hands nothing back here. The name is read through n afterwards, which works
    // because a PDataNode is a handle and the callee changes the node it refers to.
    QByteArray mainName(int id)
    {
        FF::PDataNode n = idNode(id);
        tags.SetDescription(n);
        return n->name;
    }
    QByteArray gpsName(int id)
    {
        FF::PDataNode n = idNode(id);
        tags.SetGPSDescription(n);
        return n->name;
    }
};

TEST_F(NamesTest, ids_are_named_as_the_tables_spell_them_and_others_fall_back)
{
    // The spellings are pinned as they stand, odd ones included. An id without a name is printed
    // in decimal, so 0xC350 gives "Unknown (50000)". 0x920E and 0xA20E share one name, so a name
    // does not lead back to a single id.
    const struct {
        int id;
        const char* name;
    } rows[] = {
        {0x0003, "Unknown (3)"},
        {0xFFFE, "Unknown (65534)"},
        {0xFFFF, "DCSHueShiftValues"},
        {0xC350, "Unknown (50000)"},
        {0x8769, "Exif IFD Pointer"},
        {0x8825, "GPSIFD"},
        {0xA005, "InteroperabilityIFD"},
        {0x0107, "Thresholding"},
        {0x84E3, "IT8RasterPading"},
        {0xC690, "AsShotPreprofileMatrix"},
        {0xC692, "CurrentPreProfileMatrix"},
        {0x8827, "ISOSpeedRatings"},
        {0x8834, "ISOSpeedLatitudeyyy"},
        {0x83BB, "IPTCNAA"},
        {0x9216, "TIFFEPStandardID"},
        {0x920E, "FocalPlaneXResolution"},
        {0xA20E, "FocalPlaneXResolution"},
        {0x02BC, "XMLPacket"},
        {0xC77F, "TavnoPrivateDirectory"},
        {0x0001, "InteroperabilityIndex"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(mainName(r.id), QByteArray(r.name)) << r.id;

    // Id 0x1F (31) still has a GPS name, and 32 is the first id after it to fall back.
    EXPECT_EQ(gpsName(0), "GPSVersionID");
    EXPECT_EQ(gpsName(0x1F), "GPSHPositioningError");
    EXPECT_EQ(gpsName(32), "Unknown (32)");

    // The two tables treat a node without an Id differently: the main one leaves the brackets
    // empty, the GPS one names it as it names id 0.
    FF::PDataNode noId;
    tags.SetDescription(noId);
    EXPECT_EQ(noId->name, "Unknown ()");
    FF::PDataNode noIdGps;
    tags.SetGPSDescription(noIdGps);
    EXPECT_EQ(noIdGps->name, "GPSVersionID");

    // Id 1 has a name in the main table, yet these two methods of the base class give it the
    // fallback.
    FF::PDataNode maker = idNode(1);
    tags.SetMakerNoteDescription(maker);
    EXPECT_EQ(maker->name, "Unknown (1)");
    FF::PDataNode dng = idNode(1);
    tags.SetDNGDescription(dng);
    EXPECT_EQ(dng->name, "Unknown (1)");
}

TEST_F(NamesTest, every_writer_record_finds_the_name_the_reader_gives_its_id)
{
    // A table is held as a pointer, which carries no length, so its count stands beside it. A row
    // added to a table goes unchecked until its count and the sum 34 + 50 + 2 = 86 are raised.
    const struct {
        const FF::TAG* table;
        int count;
    } tables[] = {{FF::IFDtags, 34}, {FF::EXIFtags, 50}, {FF::InteroperabilityIFDtags, 2}};
    int seen = 0;
    for (const auto& t : tables)
        for (int i = 0; i < t.count; ++i, ++seen)
            EXPECT_EQ(mainName(t.table[i].id), QByteArray(t.table[i].name)) << t.table[i].id;
    EXPECT_EQ(seen, 86);

    // The private records agree with the reader's private names but for one spelling.
    for (const FF::TAG& r : FF::TavnoPrivateTags) {
        FF::PDataNode n = idNode(r.id);
        tags.SetTavnoDescription(n);
        // For 0xF003 the reader's LayerID is expected and the record's own name is not compared.
        EXPECT_EQ(n->name, r.id == 0xF003 ? QByteArray("LayerID") : QByteArray(r.name)) << r.id;
    }
}

TEST_F(NamesTest, date_time_entries_become_one_date_time_value)
{
    // The text may come with its closing NUL (19 characters plus one, 20 bytes), without it, or as
    // a QString. Dashes in the date or a blank field make the result invalid.
    const struct {
        int id;
        QVariant text;
        bool valid;
    } rows[] = {
        {0x0132, QByteArray("2012:05:01 10:20:30\0", 20), true},
        {0x9003, QByteArray("2012:05:01 10:20:30"), true},
        {0x9004, QString("2012:05:01 10:20:30"), true},
        {0x0132, QByteArray("2012-05-01 10:20:30\0", 20), false},
        {0x9003, QByteArray("                   \0", 20), false},
    };
    for (const auto& r : rows) {
        FF::PDataNode n = idNode(r.id, r.text);
        // These start values differ from the expected ones, so the checks below show that both
        // attributes are rewritten: the type becomes TIFF_DATETIME and the length goes from 20
        // bytes to 1 value.
        n.SetAttribute("Type", 2);
        n.SetAttribute("Length", 20u);
        tags.SetDescription(n);
        ASSERT_EQ(n->values.size(), 1);
        // The type is checked for the unreadable texts too: they end as an invalid QDateTime, not
        // as the text they held.
        EXPECT_EQ(n.GetValue(0).userType(), QMetaType::QDateTime);
        EXPECT_EQ(n.GetValue(0).toDateTime().isValid(), r.valid);
        if (r.valid)
            EXPECT_EQ(n.GetValue(0).toDateTime(), QDateTime(QDate(2012, 5, 1), QTime(10, 20, 30)));
        EXPECT_EQ(n.GetAttribute("Type").toInt(), FF::TIFF_DATETIME);
        EXPECT_EQ(n.GetAttribute("Length").toInt(), 1);
    }
    // Other names keep their values and attributes.
    FF::PDataNode iptc = idNode(0x83BB, 1234u);
    iptc.SetAttribute("Offset", 99u);
    tags.SetDescription(iptc);
    EXPECT_EQ(iptc->name, "IPTCNAA");
    EXPECT_EQ(iptc.GetValue(0).toUInt(), 1234u);
    EXPECT_EQ(iptc.GetAttribute("Offset").toUInt(), 99u);
}

// A camera's clock shows times that the local zone skips (its spring-forward hour): such a time
// is still the date the file gives, with the fields it gives.
TEST_F(NamesTest, a_date_time_the_local_zone_skips_keeps_its_fields)
{
    const struct {
        const char* zone;
        const char* text;
    } rows[] = {
        {"Europe/Berlin", "2021:03:28 02:30:00"},
        {"America/New_York", "2021:03:14 02:59:59"},
        // Not skipped there: as before.
        {"UTC", "2021:03:28 02:30:00"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.zone);
        // The object is named so that it lives through all three ids; an unnamed temporary would
        // be destroyed at the end of this line.
        TestSupport::TimeZone zone(r.zone);
        for (int id : {0x0132, 0x9003, 0x9004}) {
            FF::PDataNode n = idNode(id, QByteArray(r.text) + '\0');
            n.SetAttribute("Type", 2);
            n.SetAttribute("Length", 20u);
            tags.SetDescription(n);
            const QDateTime t = n.GetValue(0).toDateTime();
            ASSERT_TRUE(t.isValid()) << id;
            // The fields are compared as text, so a time moved out of the skipped hour, such as
            // 03:30 for 02:30, fails here even though it is a valid date-time.
            EXPECT_EQ(t.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")), QString::fromLatin1(r.text));
        }
    }
}

TEST(Rationals, worked_examples_reduce_to_the_stated_fractions)
{
    // The search stops at the first fraction that is near enough, not at the exact one: 37037/30
    // is 1234.56667, within a millionth of 1234.5678, and 1000000.4 ends as 1000000/1.
    const struct {
        double x;
        int n;
        int d;
    } rows[] = {
        {0, 0, 1},          {72, 72, 1},        {0.5, 1, 2},        {-0.5, -1, 2},
        {0.1, 1, 10},       {1.0 / 3, 1, 3},    {1.0 / 60, 1, 60},  {0.008, 1, 125},
        {2.8, 14, 5},       {-2.75, -11, 4},    {29.64, 741, 25},   {3.14159265358979, 355, 113},
        {1234.5678, 37037, 30}, {0.0333333, 333333, 10000000}, {1000000.4, 1000000, 1},
    };
    for (const auto& r : rows) {
        const FF::Rational q = FF::FloatToRational<double>(r.x);
        EXPECT_EQ(q.numerator, r.n) << r.x;
        EXPECT_EQ(q.denominator, r.d) << r.x;
        // 1/30 misses 0.0333333 by almost exactly one millionth of it, so rounding to float can
        // decide whether the search stops there. The float form is therefore not pinned for this
        // value.
        if (r.x != 0.0333333) {
            const FF::Rational f = FF::FloatToRational<float>(float(r.x));
            EXPECT_EQ(f.numerator, r.n) << "float " << r.x;
            EXPECT_EQ(f.denominator, r.d) << "float " << r.x;
        }
    }
}

TEST(Rationals, conversions_divide_and_unsigned_forms_keep_the_signed_bits)
{
    EXPECT_EQ(double(FF::Rational(1, 0)), std::numeric_limits<double>::infinity());
    EXPECT_EQ(double(FF::Rational(-1, 0)), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(double(FF::Rational(0, 0))));
    EXPECT_EQ(float(FF::URational(1, 0)), std::numeric_limits<float>::infinity());
    // 3000000000 does not fit a signed 32-bit integer, so this quotient shows that the numerator
    // is divided as unsigned.
    EXPECT_DOUBLE_EQ(double(FF::URational(3000000000u, 2)), 1500000000.0);
    // A negative value is not clamped to zero: -0.5 becomes -1/2, and the bits of -1 read as
    // unsigned are 0xFFFFFFFF.
    const FF::URational u(-0.5);
    EXPECT_EQ(u.numerator, 0xFFFFFFFFu);
    EXPECT_EQ(u.denominator, 2u);
}

TEST(Rationals, values_beyond_thirty_two_bits_end_clamped_and_close_values_stay_close)
{
    // The limits are symmetric, so -3e9 ends at -2147483647 and not at the lowest int. NaN and
    // values too small to express become 0/1, which keeps the denominator usable.
    const struct {
        double x;
        int n;
        int d;
    } clamped[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0, 1},
        {std::numeric_limits<double>::infinity(), 2147483647, 1},
        {-std::numeric_limits<double>::infinity(), -2147483647, 1},
        {1e12, 2147483647, 1},
        {-3e9, -2147483647, 1},
        {1e-12, 0, 1},
    };
    for (const auto& r : clamped) {
        const FF::Rational q = FF::FloatToRational<double>(r.x);
        EXPECT_EQ(q.numerator, r.n) << r.x;
        EXPECT_EQ(q.denominator, r.d) << r.x;
    }
    // Arbitrary values: the fraction ends within the tolerance, or, for the few whose refinement
    // would overflow, at the last one that fitted, still close.
    int outside = 0;
    const int total = 2000;
    for (int i = 1; i <= total; ++i) {
        const double x = 0.001 + i * 0.000497123;
        const FF::Rational q = FF::FloatToRational<double>(x);
        // An assertion, because the checks below divide by the denominator.
        ASSERT_GT(q.denominator, 0);
        EXPECT_NEAR(double(q), x, 1e-4 * x) << x;
        // The factor 1.0000001 leaves room for rounding in this comparison, so a fraction lying
        // right on the tolerance is not counted as outside it.
        if (std::fabs(double(q) - x) > 1e-6 * x * 1.0000001)
            ++outside;
    }
    EXPECT_LT(outside, total / 10);
}

} // namespace
