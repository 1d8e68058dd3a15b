/*
 * Checks how lookup table tags are read from a profile, evaluated and written back. The helpers
 * assemble "mft1", "mft2", "mAB " and "mBA " tags byte by byte, so a test can also build a
 * malformed one. A typical test wraps such a tag in a profile, loads it into cProfile, fetches the
 * cLUT by tag signature and then looks at its flags and samples, at results of Eval, or at the tag
 * bytes after saving. LittleCMS serves as an outside reader for the version 4 types.
 */
#include "colour/GammaTable.h"
#include "colour/LUT.h"
#include "colour/Profile.h"

#include "IccBytes.h"
#include "ProfileTestSupport.h"
#include "TestSupport.h"

#include <QBuffer>

#include <lcms2.h>

#include <cmath>

using namespace Tavno::CMM;
using namespace ColourTest;

namespace {

// The identity matrix, row by row, in the order in which MftHeader writes it.
const double kUnit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Builds the identity curve; n must be at least 2 because of the division by n - 1. With 256
// entries, entry i is i * 257.
std::vector<std::uint16_t> RampTable(int n)
{
    std::vector<std::uint16_t> t(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        t[std::size_t(i)] = std::uint16_t(std::lround(i * 65535.0 / (n - 1)));
    return t;
}

// Samples the power law at n evenly spaced points from 0 to 1, so n must be at least 2 here too.
std::vector<std::uint16_t> GammaTableOf(int n, double g)
{
    std::vector<std::uint16_t> t(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        t[std::size_t(i)] = std::uint16_t(std::lround(std::pow(i / double(n - 1), g) * 65535.0));
    return t;
}

std::size_t GridSize(int g, int in, int out)
{
    std::size_t n = std::size_t(out);
    for (int i = 0; i < in; ++i)
        n *= std::size_t(g);
    // Zero grid points mean that the tag has no grid at all, so the size is 0 even though the
    // product started at out.
    return g ? n : 0;
}

// The type, counts, grid points and matrix that open an "mft1" or "mft2" tag.
QByteArray MftHeader(const char (&type)[5], int in, int out, int g, const double m[9])
{
    // These fields fill 48 bytes: 8 for the type header, 4 for the counts and padding, and 9 * 4
    // for the matrix. The tests rely on this when they read entry counts at offset 48 or find the
    // first table of an "mft1" tag.
    QByteArray b = TypeHeader(type);
    Put8(b, std::uint8_t(in));
    Put8(b, std::uint8_t(out));
    Put8(b, std::uint8_t(g));
    Put8(b, 0);
    for (int i = 0; i < 9; ++i)
        b += S15(m[i]);
    return b;
}

QByteArray Mft2(int in, int out, int g, const double m[9], int inEntries, int outEntries,
                const std::vector<std::uint16_t>& inTable, const std::vector<std::uint16_t>& grid, const std::vector<std::uint16_t>& outTable)
{
    // One curve is repeated for each channel. The entry counts are written as given and also set
    // how many values are taken from the table, so a table must hold at least that many. A count
    // of 0 writes no curve values.
    QByteArray b = MftHeader("mft2", in, out, g, m);
    Put16(b, std::uint16_t(inEntries));
    Put16(b, std::uint16_t(outEntries));
    for (int c = 0; c < in && inEntries; ++c)
        for (int i = 0; i < inEntries; ++i)
            Put16(b, inTable[std::size_t(i)]);
    for (std::uint16_t v : grid)
        Put16(b, v);
    for (int c = 0; c < out && outEntries; ++c)
        for (int i = 0; i < outEntries; ++i)
            Put16(b, outTable[std::size_t(i)]);
    return b;
}

QByteArray Mft1(int in, int out, int g, const double m[9], const std::vector<std::uint8_t>& inTable,
                const std::vector<std::uint8_t>& grid, const std::vector<std::uint8_t>& outTable)
{
    // Unlike "mft2", this type has no fields for entry counts: each curve is 256 bytes, and both
    // tables must hold that many.
    QByteArray b = MftHeader("mft1", in, out, g, m);
    for (int c = 0; c < in; ++c)
        for (int i = 0; i < 256; ++i)
            Put8(b, inTable[std::size_t(i)]);
    for (std::uint8_t v : grid)
        Put8(b, v);
    for (int c = 0; c < out; ++c)
        for (int i = 0; i < 256; ++i)
            Put8(b, outTable[std::size_t(i)]);
    return b;
}

std::vector<std::uint8_t> ByteRamp()
{
    std::vector<std::uint8_t> t(256);
    for (int i = 0; i < 256; ++i)
        t[std::size_t(i)] = std::uint8_t(i);
    return t;
}

// A version 4 LUT element list: curve sets, matrix, grid, each at a 4-aligned offset.
struct sV4 {
    // The bare object is a tag of three inputs and three outputs with no elements. Tests fill in
    // only what they need, and Bytes() does not check that the parts agree, which lets it produce
    // broken tags. The type must be four characters long, since exactly four are copied.
    const char* type = "mAB ";
    int in = 3, out = 3;
    std::vector<QByteArray> b, m, a;
    std::vector<double> matrix; // 12 values or none
    std::vector<std::uint8_t> dims;
    int precision = 2;
    std::vector<std::uint16_t> grid;

    QByteArray Bytes() const
    {
        QByteArray t;
        t.append(type, 4);
        Put32(t, 0);
        Put8(t, std::uint8_t(in));
        Put8(t, std::uint8_t(out));
        Put16(t, 0);
        // Room for the five offsets. They are known only once the elements have been appended, so
        // Set32 fills them in at the end, starting at byte 12. The header is thus 32 bytes long,
        // and the first element starts there.
        t += QByteArray(20, '\0');
        // The slots are B curves, matrix, M curves, grid and A curves. An offset left at 0 marks
        // an absent element.
        std::uint32_t offsets[5] = {0, 0, 0, 0, 0};
        auto align = [&t]() {
            while (t.size() % 4)
                t.append('\0');
        };
        auto curves = [&](const std::vector<QByteArray>& set, int slot) {
            if (set.empty())
                return;
            offsets[slot] = std::uint32_t(t.size());
            for (const QByteArray& c : set) {
                t += c;
                // Padding follows each curve, not just the set, so that the next curve also starts
                // at a multiple of four.
                align();
            }
        };
        curves(b, 0);
        if (!matrix.empty()) {
            offsets[1] = std::uint32_t(t.size());
            for (double v : matrix)
                t += S15(v);
        }
        curves(m, 2);
        if (!dims.empty()) {
            offsets[3] = std::uint32_t(t.size());
            // The grid header always has 16 bytes of point counts, with zeros for unused axes,
            // then the precision and three padding bytes, 20 in all.
            for (int i = 0; i < 16; ++i)
                Put8(t, i < int(dims.size()) ? dims[std::size_t(i)] : 0);
            Put8(t, std::uint8_t(precision));
            t += QByteArray(3, '\0');
            for (std::uint16_t v : grid) {
                // One-byte grids keep the low byte of each value. Any other precision, even an
                // invalid one, writes two bytes.
                if (precision == 1)
                    Put8(t, std::uint8_t(v));
                else
                    Put16(t, v);
            }
            align();
        }
        curves(a, 4);
        for (int i = 0; i < 5; ++i)
            Set32(t, 12 + 4 * i, offsets[i]);
        return t;
    }
};

// Fills a grid with a slowly varying sine that differs for each output. It needs g of at least 2
// because of the division by g - 1.
std::vector<std::uint16_t> SmoothGrid(int g, int in, int out)
{
    std::vector<std::uint16_t> grid(GridSize(g, in, out));
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const std::size_t node = i / std::size_t(out);
        const int o = int(i % std::size_t(out));
        double s = 0;
        std::size_t rest = node;
        for (int k = 0; k < in; ++k) {
            // Takes the node number apart in base g, the last input first, since that one varies
            // fastest. For g = 5, node 7 gives position 2/4 on the last axis and 1/4 on the one
            // before.
            s += (double(rest % std::size_t(g)) / (g - 1)) * (0.2 + 0.1 * ((k + o) % 3));
            rest /= std::size_t(g);
        }
        grid[i] = std::uint16_t(std::lround(65535.0 * std::min(1.0, 0.5 + 0.5 * std::sin(s + o))));
    }
    return grid;
}

} // namespace

TEST(LutTags, identity_tables_are_dropped_and_written_as_two_entries)
{
    const std::vector<std::uint16_t> grid = SmoothGrid(5, 3, 3);
    const QByteArray tag = Mft2(3, 3, 5, kUnit, 256, 256, RampTable(256), grid, GammaTableOf(256, 0.8));
    sHeader h;
    cProfile p;
    ASSERT_TRUE(LoadBytes(p, Profile(h, {{Sig("A2B0"), tag}})));
    const cLUT* lut = p.Tag<cLUT>(icSigAToB0Tag);
    ASSERT_NE(lut, nullptr);
    // The input curve is the identity, so no first table is kept; the output curve is not, so the
    // second one is.
    EXPECT_FALSE(lut->Flags().testFlag(eLUT_TL1));
    EXPECT_TRUE(lut->Flags().testFlag(eLUT_TL2));
    EXPECT_EQ(lut->TagType(), icSigLut16Type);
    const QByteArray written = TagBytes(Saved(p), Sig("A2B0"));
    // The format has to store some input curve, and two entries, 0 and 65535, describe the
    // identity.
    EXPECT_EQ(BigEndian16(written, 48), 2);
    EXPECT_EQ(BigEndian16(written, 50), 256);
    EXPECT_EQ(BigEndian16(written, 52), 0);
    EXPECT_EQ(BigEndian16(written, 54), 65535);
    // 52 bytes of header and counts, 3 curves of 2 entries, 375 grid samples and 3 curves of 256
    // entries: 52 + 12 + 750 + 1536 = 2350 bytes.
    EXPECT_EQ(written.size(), 52 + 3 * 4 + int(grid.size()) * 2 + 3 * 512);
}

TEST(LutTags, tables_the_pipeline_cannot_hold_are_refused)
{
    const QString corrupt = QStringLiteral("Corrupted 'MemoryBlock' profile structure\n");
    QByteArray truncatedGrid = Mft2(3, 3, 9, kUnit, 0, 0, {}, SmoothGrid(9, 3, 3), {});
    // Cuts off exactly one 16-bit sample, the smallest shortage a 16-bit grid can have.
    truncatedGrid.chop(2);
    sV4 unequal;
    unequal.dims = {9, 9, 5};
    // The grid has all of its 1215 samples, so the unequal point counts are the only reason to
    // refuse it.
    unequal.grid = std::vector<std::uint16_t>(9 * 9 * 5 * 3, 0);
    sV4 precision3;
    precision3.dims = {2, 2, 2};
    precision3.precision = 3;
    precision3.grid = std::vector<std::uint16_t>(24, 0);
    sV4 onePoint;
    onePoint.dims = {1, 1, 1};
    onePoint.grid = std::vector<std::uint16_t>(3, 0);
    QByteArray cutHeader = [] {
        sV4 v;
        v.dims = {2, 2, 2};
        v.grid = std::vector<std::uint16_t>(24, 0);
        // Keeps the 32-byte tag header and half of the 20-byte grid header, so the cut falls
        // before the precision byte.
        return v.Bytes().left(32 + 10);
    }();
    sV4 wide;
    wide.in = 17;
    // The matrix of a version 4 table works on three channels.
    const std::vector<double> someMatrix = {0.5, 0.3, 0.2, 0.1, 0.8, 0.1, 0.2, 0.2, 0.6, 0.01, 0.0, 0.0};
    sV4 matrixOnOneOutput;
    matrixOnOneOutput.out = 1;
    matrixOnOneOutput.matrix = someMatrix;
    // The matrix of an "mAB " table works on the outputs and that of an "mBA " table on the
    // inputs, so each type gets its single channel on the side where the matrix sits.
    sV4 matrixOnOneInput;
    matrixOnOneInput.type = "mBA ";
    matrixOnOneInput.in = 1;
    matrixOnOneInput.matrix = someMatrix;

    // The grids of two and nine inputs are complete, 5^2 * 3 = 75 and 2^9 = 512 samples, so they
    // are refused for their input count, for which CalcEvaluator of cIpol3D would end the process.
    // The row with 20 inputs declares 120^20 nodes, far more than a 64-bit size can count, and
    // supplies only 100 bytes.
    const struct {
        const char* what;
        QByteArray tag;
        QString message;
    } cases[] = {
        {"mft1 20 inputs", Mft1(20, 3, 120, kUnit, ByteRamp(), std::vector<std::uint8_t>(100, 0), ByteRamp()), corrupt},
        {"17 inputs", Mft2(17, 3, 0, kUnit, 2, 2, RampTable(2), {}, RampTable(2)), corrupt},
        {"0 outputs", Mft2(3, 0, 0, kUnit, 2, 2, RampTable(2), {}, RampTable(2)), corrupt},
        {"grid of 2 inputs", Mft2(2, 3, 5, kUnit, 0, 0, {}, std::vector<std::uint16_t>(75, 0), {}), corrupt},
        {"grid of 9 inputs", Mft2(9, 1, 2, kUnit, 0, 0, {}, std::vector<std::uint16_t>(512, 0), {}), corrupt},
        {"one-point grid", Mft2(3, 3, 1, kUnit, 0, 0, {}, std::vector<std::uint16_t>(3, 0), {}), corrupt},
        {"one-entry table", Mft2(3, 3, 0, kUnit, 1, 2, {0, 0}, {}, RampTable(2)), corrupt},
        {"grid longer than the tag", truncatedGrid, corrupt},
        {"unequal grid", unequal.Bytes(), corrupt},
        {"precision 3", precision3.Bytes(), QStringLiteral("Unknow CLUT precission of '3'\n")},
        {"one-point v4 grid", onePoint.Bytes(), corrupt},
        {"grid header cut", cutHeader, QStringLiteral("Invalid CLUT structure\n")},
        {"17 v4 inputs", wide.Bytes(), corrupt},
        {"mAB matrix on one output", matrixOnOneOutput.Bytes(), corrupt},
        {"mBA matrix on one input", matrixOnOneInput.Bytes(), corrupt},
    };
    for (const auto& c : cases) {
        // A new log and profile for each row, so that a message from an earlier row cannot satisfy
        // the check below.
        MessageLog log;
        cProfile p;
        // The tag sits last and alone, so its declared size is what the bytes hold.
        EXPECT_FALSE(LoadBytes(p, Profile(sHeader(), {{Sig("A2B0"), c.tag}}))) << c.what;
        EXPECT_TRUE(log.Has(c.message)) << c.what << ": " << qPrintable(log.Critical().join(QLatin1Char('|')));
    }
}

TEST(LutTags, eight_bit_tables_of_lab_profiles_are_repaired_on_reading)
{
    sHeader h;
    h.deviceClass = "prtr";
    h.colorSpace = "CMYK";
    h.pcs = "Lab ";
    std::vector<std::uint8_t> grid(GridSize(2, 4, 3), 0x80);
    cProfile p;
    ASSERT_TRUE(LoadBytes(p, Profile(h, {{Sig("A2B0"), Mft1(4, 3, 2, kUnit, ByteRamp(), grid, ByteRamp())},
                                          {Sig("B2A0"), Mft1(3, 4, 2, kUnit, ByteRamp(), std::vector<std::uint8_t>(32, 0x40), ByteRamp())}})));
    const cLUT* a2b = p.Tag<cLUT>(icSigAToB0Tag);
    ASSERT_NE(a2b, nullptr);
    // In the 16-bit Lab encoding of version 2, L* = 100 is 0xFF00, so a byte that holds Lab is
    // widened by 256 and not by 257.
    EXPECT_EQ(a2b->Grid()[0], 0x8000); // not 0x8080
    EXPECT_FALSE(a2b->Flags().testFlag(eLUT_Matrix1));
    const cLUT* b2a = p.Tag<cLUT>(icSigBToA0Tag);
    ASSERT_NE(b2a, nullptr);
    EXPECT_TRUE(b2a->Flags().testFlag(eLUT_Matrix1));
    // 0x00010100 is 257 / 256 in 15.16. It scales a Lab input of 0xFF00 to 65535, the top of the
    // table's range, so the correction on the input side sits in the matrix and the grid need not
    // change.
    EXPECT_EQ(b2a->Matrix(eLUT_Matrix1)[0][0].v, 0x00010100);
    EXPECT_EQ(b2a->Matrix(eLUT_Matrix1)[0][1].v, 0);
    EXPECT_EQ(b2a->Grid()[0], 0x4040); // tables that begin in the PCS keep their entries

    // Matrix 1 works on three inputs: a table of one input in a Lab profile is left without
    // it, and reads its grid from its one input alone.
    h.deviceClass = "abst";
    h.colorSpace = "Lab ";
    // Three nodes of three outputs each: (00, 00, 00), (40, 60, 80) and (FF, C0, 20).
    const std::vector<std::uint8_t> ramp = {0x00, 0x00, 0x00, 0x40, 0x60, 0x80, 0xFF, 0xC0, 0x20};
    cProfile single;
    ASSERT_TRUE(LoadBytes(single, Profile(h, {{Sig("A2B0"), Mft1(1, 3, 3, kUnit, ByteRamp(), ramp, ByteRamp())}})));
    const cLUT* one = single.Tag<cLUT>(icSigAToB0Tag);
    ASSERT_NE(one, nullptr);
    EXPECT_FALSE(one->Flags().testFlag(eLUT_Matrix1));
    for (const std::uint16_t x : {std::uint16_t(0), std::uint16_t(32768), std::uint16_t(65535)}) {
        const std::vector<std::uint16_t> r = Eval(*one, {x});
        // 32768 lies at 32768 * 2 / 65535 = 1.00002 on the grid axis, so the result is node 1 to
        // within one code.
        const int node = x == 0 ? 0 : (x == 65535 ? 2 : 1); // the nodes at 0, 32768 (to rounding) and 65535
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(r[std::size_t(k)], ramp[std::size_t(3 * node + k)] * 256, 1) << x << " " << k;
    }
}

TEST(LutTags, eight_bit_tables_are_written_back_as_read)
{
    sHeader h;
    h.deviceClass = "spac";
    h.colorSpace = "Lab ";
    h.pcs = "Lab ";
    std::vector<std::uint8_t> grid(GridSize(9, 3, 3));
    for (std::size_t i = 0; i < grid.size(); ++i)
        grid[i] = std::uint8_t((i * 37) & 0xFF);
    std::vector<std::uint8_t> out = ByteRamp();
    // One entry off the ramp is enough to keep the output curve from being taken for the identity.
    out[100] = 90; // not an identity table
    const double m[9] = {1.0, 0.01, 0, 0, 1, 0, 0, 0, 1};
    const QByteArray tag = Mft1(3, 3, 9, m, ByteRamp(), grid, out);
    cProfile p;
    ASSERT_TRUE(LoadBytes(p, Profile(h, {{Sig("A2B0"), tag}})));
    // Reading rescales 8-bit Lab tables, so writing has to undo that exactly for the bytes to
    // match. The grid puts every byte value to the test, because 37 is odd and i * 37 therefore
    // runs through all 256 of them.
    EXPECT_EQ(TagBytes(Saved(p), Sig("A2B0")), tag);

    // A changed table is written from its values.
    cLUT changed = *p.Tag<cLUT>(icSigAToB0Tag);
    // 0xFFFF is more than 255 * 256 = 0xFF00, the largest value a widened Lab byte can have. It
    // has to be stored as 0xFF; 65535 / 256 rounded would be 256, which does not fit a byte.
    changed.MutableGrid()[0] = 0xFFFF;
    p.SetTag(icSigAToB0Tag, changed);
    const QByteArray written = TagBytes(Saved(p), Sig("A2B0"));
    EXPECT_EQ(written.size(), tag.size());
    // The grid follows the 48-byte header and three input curves of 256 bytes, so its first sample
    // is at 816.
    EXPECT_EQ(std::uint8_t(written[48 + 3 * 256]), 0xFF);
}

TEST(LutTags, eight_bit_tables_need_256_entry_curves)
{
    cLUT lut(2, 3, 3, false);
    lut.SetTagType(icSigLut8Type);
    float g = 2.0f;
    cGammaTable c;
    // 300 samples cannot be stored, because an "mft1" tag has no field for a curve length.
    // Building the table in memory works; the mismatch shows up only when the profile is saved.
    c.Build(300, 1, &g);
    const cGammaTable curves[3] = {c, c, c};
    lut.SetLinearTable(1, curves);
    cProfile p;
    p.SetTag(icSigAToB0Tag, lut);
    MessageLog log;
    QBuffer buffer;
    EXPECT_FALSE(p.Save(buffer));
    EXPECT_TRUE(log.Has(QStringLiteral("LUT8 needs 256 entries on prelinearization\n")));
}

TEST(LutTags, version_4_grids_and_lab_encodings)
{
    sV4 v;
    v.dims = {9, 9, 9};
    // With all samples equal, the grid returns 65535 for any input. Whatever differs in the result
    // comes from the encoding step after it.
    v.grid = std::vector<std::uint16_t>(GridSize(9, 3, 3), 65535);
    const QByteArray tag = v.Bytes();
    sV4 back;
    back.type = "mBA ";
    back.dims = {9, 9, 9};
    back.grid = v.grid;

    const struct {
        std::uint32_t version;
        const char* pcs;
        LUTFlags a2b, b2a;
    } cases[] = {
        {0x04200000, "Lab ", LUTFlags(eLUT_LabOutV2), LUTFlags(eLUT_LabInV4)},
        {0x02100000, "Lab ", LUTFlags(), LUTFlags()},
        {0x04200000, "XYZ ", LUTFlags(), LUTFlags()},
    };
    for (const auto& c : cases) {
        sHeader h;
        h.version = c.version;
        h.pcs = c.pcs;
        cProfile p;
        ASSERT_TRUE(LoadBytes(p, Profile(h, {{Sig("A2B1"), tag}, {Sig("B2A1"), back.Bytes()}})));
        const cLUT* a2b = p.Tag<cLUT>(icSigAToB1Tag);
        const cLUT* b2a = p.Tag<cLUT>(icSigBToA1Tag);
        ASSERT_NE(a2b, nullptr);
        ASSERT_NE(b2a, nullptr);
        EXPECT_EQ(a2b->GridPoints(), 9);
        // The mask leaves just the two Lab encoding flags, so flags for tables or matrices do not
        // affect the comparison.
        EXPECT_EQ(a2b->Flags() & LUTFlags(0xC000), c.a2b);
        EXPECT_EQ(b2a->Flags() & LUTFlags(0xC000), c.b2a);
        // Device outputs of the B2A table are not re-encoded.
        EXPECT_EQ(Eval(*b2a, {0xFF00, 0x8000, 0x8000})[0], 65535);
        // Full scale stands for L* = 100 in version 4 Lab and 0xFF00 does in version 2. The A2B
        // result is converted only where the flag is set; in the other two rows 0xFFFF passes
        // through.
        EXPECT_EQ(Eval(*a2b, {1, 2, 3})[0], c.a2b ? 0xFF00 : 0xFFFF);
    }
}

TEST(LutTags, version_4_tables_round_trip_and_littlecms_reads_them_alike)
{
    // Tables (not parametric curves, whose parameters the file rounds) round-trip exactly.
    float g18 = 1.8f, g09 = 0.9f;
    cGammaTable a, m, b;
    // The three curve sets end up with 1024, 700 and 256 entries, so a set stored or read in the
    // wrong place would show.
    a.Build(4096, 1, &g18).Resample(1024);
    m.Build(4096, 1, &g09).Resample(700);
    const float para[5] = {2.4f, 0.9478673f, 0.052132703f, 0.077399381f, 0.04045f};
    b.Build(4096, 4, para).Resample(256);

    for (icTagTypeSignature type : {icSigLutAtoBType, icSigLutBtoAType}) {
        for (std::uint32_t precision : {2u, 1u}) {
            cLUT lut(9, 3, 3, false);
            lut.MutableGrid() = SmoothGrid(9, 3, 3);
            const cGammaTable as[3] = {a, a, a}, ms[3] = {m, m, m}, bs[3] = {b, b, b};
            const bool aToB = type == icSigLutAtoBType;
            // An "mAB " table runs A curves, grid, M curves, matrix, B curves, and "mBA " runs the
            // other way round. The same curves therefore go into different slots: A is table 1 in
            // one and 2 in the other, M is 4 or 3, and B is 2 or 1.
            lut.SetLinearTable(aToB ? 1 : 2, as);
            lut.SetLinearTable(aToB ? 4 : 3, ms);
            lut.SetLinearTable(aToB ? 2 : 1, bs);
            const mat33real_t mat{{{0.8f, 0.1f, 0.1f}, {0.05f, 0.9f, 0.05f}, {0.0f, 0.2f, 0.7f}}};
            lut.SetMatrix(aToB ? eLUT_Matrix3 : eLUT_Matrix2, mat, vec3real_t{{0.05f, -0.02f, 0.1f}});
            lut.SetTagType(type);
            lut.SetPrecision(precision);

            cProfile p;
            p.SetFormatVersion(0x04300000);
            p.SetDeviceClass(icSigInputClass);
            p.SetTag(icSigMediaWhitePointTag, kD50XYZ);
            p.SetTag(icSigProfileDescriptionTag, QStringLiteral("lut"));
            // The ICC allows "mBA " only in the B2A tags.
            const icTagSignature sig = aToB ? icSigAToB0Tag : icSigBToA0Tag;
            p.SetTag(sig, lut);
            const QByteArray bytes = Saved(p);

            cProfile back;
            ASSERT_TRUE(LoadBytes(back, bytes));
            const cLUT* read = back.Tag<cLUT>(sig);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->TagType(), type);
            EXPECT_EQ(read->Precision(), precision);
            // Saving again must give the same bytes, also for 8-bit grids: the loss happens in the
            // first save, and the values read back have to survive the second unchanged.
            EXPECT_EQ(TagBytes(Saved(back), sig), TagBytes(bytes, sig));

            cmsHPROFILE ref = cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
            ASSERT_NE(ref, nullptr);
            // The pipeline belongs to the profile handle, so it is not freed here and may be used
            // only until cmsCloseProfile.
            cmsPipeline* pipe = static_cast<cmsPipeline*>(cmsReadTag(ref, aToB ? cmsSigAToB0Tag : cmsSigBToA0Tag));
            ASSERT_NE(pipe, nullptr);
            // LittleCMS interpolates its grids tetrahedrally.
            cLUT tetrahedral = *read;
            tetrahedral.SetTetrahedralCLUT(true);
            Random rnd(60);
            for (int i = 0; i < 3000; ++i) {
                const std::uint16_t in[3] = {rnd.Word(), rnd.Word(), rnd.Word()};
                std::uint16_t expected[3];
                cmsPipelineEval16(in, expected, pipe);
                const std::vector<std::uint16_t> ours = Eval(tetrahedral, {in[0], in[1], in[2]});
                const std::vector<std::uint16_t> readBack = Eval(*read, {in[0], in[1], in[2]});
                const std::vector<std::uint16_t> original = Eval(lut, {in[0], in[1], in[2]});
                for (int k = 0; k < 3; ++k) {
                    ASSERT_NEAR(ours[std::size_t(k)], expected[k], 4.0) << type << " " << i;
                    // A one-byte grid loses the low bits of its samples, so only two-byte grids
                    // can give exactly the original results.
                    if (precision == 2)
                        ASSERT_EQ(readBack[std::size_t(k)], original[std::size_t(k)]);
                }
            }
            cmsCloseProfile(ref);
        }
    }
}

TEST(LutTags, curve_sets_of_mixed_lengths_are_resampled_to_the_longest)
{
    sV4 v;
    // Only B curves are set, with no grid or matrix to mix the channels, so each output depends on
    // its own curve alone.
    v.b = {CurvTag(RampTable(256)), ParaTag(0, {2.2}), CurvTag(GammaTableOf(17, 1.5))};
    const QByteArray tag = v.Bytes();
    cProfile p;
    ASSERT_TRUE(LoadBytes(p, Profile(sHeader(), {{Sig("A2B0"), tag}})));
    const cLUT* lut = p.Tag<cLUT>(icSigAToB0Tag);
    ASSERT_NE(lut, nullptr);
    // The curves in the file have 256 and 17 entries, so 4096 comes from the parametric one, which
    // has no entries of its own and is sampled at that length. Table 2 holds the B curves of an
    // "mAB " tag.
    EXPECT_EQ(lut->CurveSamples(2), 4096);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(lut->Curves(2)[k].Count(), 4096);
    const std::vector<std::uint16_t> r = Eval(*lut, {32768, 32768, 32768});
    EXPECT_NEAR(r[0], 32768, 2);
    EXPECT_NEAR(r[1], std::pow(32768 / 65535.0, 2.2) * 65535.0, 3);
    EXPECT_NEAR(r[2], std::pow(32768 / 65535.0, 1.5) * 65535.0, 300); // 17 samples, linear between
}
