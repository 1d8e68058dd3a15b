// Damaged Nikon files: seeded corruption, truncation and forged sizes of hand-built NEFs (plain
// and Huffman-coded, with maker note, decode table, capture-editor records and a preview);
// every entry point answers without crashing or hanging, and no heap request outgrows what
// the file justifies.

#include "../LargestAllocation.h"
#include "NefFixtures.h"
#include "RawHostile.h"

#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/raw/readers/nef/FileFormatNef.h"
#include "formats/raw/readers/nef/NefFileStruct.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <random>

// A Nikon file without image size or strips is refused without a message.
template <>
struct RawHostile::QuietRefusal<Tavno::Document::FileFormat::FileFormatNef> {
    static bool allowed(const QByteArray& bytes)
    {
        QByteArray data = bytes;
        QBuffer b(&data);
        b.open(QIODevice::ReadOnly);
        try {
            Tavno::Document::FileFormat::NefFileStruct file(&b);
            Tavno::Document::FileFormat::PContainerNode root;
            return file.ReadMetaData(root) && !file.HasImageData;
        } catch (...) {
            return false;
        }
    }
};

namespace {

using namespace NefTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

const unsigned short kPredictors[4] = {2048, 2048, 2048, 2048};

RawTest::Samples samples(unsigned w, unsigned h)
{
    RawTest::Samples s(std::size_t(w) * h);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<unsigned short>(200 + (i * 37) % 3000);
    return s;
}

QByteArray captureBlock()
{
    QByteArray block(22, '\0');
    QByteArray rec(24, '\0');
    const std::uint32_t id = 0x76A43207u;
    for (int b = 0; b < 4; ++b)
        rec[b] = char((id >> (8 * b)) & 0xFF);
    rec[18] = 6;
    rec[22] = 90;
    return block + rec;
}

QByteArray sample(bool huffman, bool interlaced)
{
    const unsigned w = 48, h = 16;
    NefLayout l;
    l.model = interlaced ? "E8700" : "NIKON D70";
    const RawTest::Samples s = samples(w + 2, h);
    l.note = {noteVersion("0210"), noteShorts(0x003D, {100, 100, 100}), noteBytes(0x0E01, 7, captureBlock()),
              noteBytes(0x008C, 7, QByteArray("\x00\x10", 2) + QByteArray(62, '\0') + QByteArray(64, '\x20'))};
    if (huffman) {
        l.subs = {rawImage(w + 2, h, 12, 34713,
                           {RawTest::toQt(RawTest::EncodeNikon(s, w + 2, h, 2, 0, kPredictors))})};
        l.note.push_back(noteDecodeTable(0x4630, kPredictors));
    } else {
        l.subs = {rawImage(w + 2, h, 12, 1, strips(s, w + 2, h, 5, [](const RawTest::Samples& p) {
                               return RawTest::toQt(RawTest::PackRaw12(p));
                           }),
                           5)};
    }
    l.subs.insert(l.subs.begin(), rgbPreview(24, 8, 10, 20, 30));
    return buildNef(l);
}

std::size_t exercise(const QByteArray& bytes)
{
    return RawHostile::exercise<FF::FileFormatNef>(bytes, 20);
}

TEST(NefHostile, whole_files_load_and_every_cut_is_answered)
{
    for (bool huffman : {false, true})
        for (bool interlaced : {false, true}) {
            const QByteArray file = sample(huffman, interlaced);
            ASSERT_NO_FATAL_FAILURE(RawHostile::expectLoads<FF::FileFormatNef>(file));
            for (int n = 0; n < file.size(); n += 7)
                exercise(file.left(n));
        }
}

TEST(NefHostile, seeded_corruption_stays_within_what_the_file_justifies)
{
    // Room beside the fixed tables for the TIFF layer's working buffers when a forged preview
    // size is refused (about a megabyte).
    std::mt19937 rng(20261218);
    for (bool huffman : {false, true})
        RawHostile::expectCorruptionBounded<FF::FileFormatNef>(sample(huffman, false), rng, 300, 1u << 21,
                                                               huffman ? " huffman" : " plain", 20);
}

TEST(NefHostile, forged_frame_sizes_are_refused_as_damaged)
{
    struct Case {
        const char* name;
        unsigned width, height;
        unsigned compression;
        int bytes;
    };
    // Frames of one row with data for part of it, while the plane keeps 64 rows of them.
    const std::vector<Case> cases = {
        {"60000 x 60000 plain", 60000, 60000, 1, 2304},
        {"60000 x 60000 Huffman", 60000, 60000, 34713, 2304},
        {"4e9 x 2", 4000000000u, 2, 1, 2304},
        {"96 x 3e6", 96, 3000000, 1, 2304},
        {"100000 x 1 plain", 100000, 1, 1, 50000},
        {"100000 x 1 Huffman", 100000, 1, 34713, 50000},
    };
    for (const Case& c : cases) {
        NefLayout l;
        l.subs = {rawImage(c.width, c.height, 12, c.compression, {QByteArray(c.bytes, '\x11')})};
        l.note = {noteVersion("0210"), noteDecodeTable(0x4630, kPredictors)};
        RawHostile::expectRefusedAsDamaged<FF::FileFormatNef>(buildNef(l), c.name);
    }
}

TEST(NefHostile, a_pixel_aspect_needs_data_for_the_rows_it_makes)
{
    // Plain 12-bit frames stored whole, their rows stretched by 4800 / 300 dpi or 600 / 300.
    struct Case {
        unsigned width, height, xres;
        bool loads;
    };
    for (const Case& c : {Case{1100, 256, 4800, false}, Case{2048, 1100, 600, true}}) {
        NefLayout l;
        l.subs = {rawImage(c.width, c.height, 12, 1, {QByteArray(int(c.width * c.height * 3 / 2), '\x11')})};
        l.subs[0].xres = {c.xres, 1};
        l.subs[0].yres = {300, 1};
        l.note = {noteVersion("0210")};
        const QByteArray file = buildNef(l);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                                 std::to_string(c.xres) + " dpi";
        if (!c.loads) {
            RawHostile::expectRefusedAsDamaged<FF::FileFormatNef>(file, what);
            continue;
        }
        QByteArray data = file;
        QBuffer b(&data);
        FF::FileFormatNef format;
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadPlane(&b, plane, profile, meta, nullptr, nullptr)) << what << format.lastError.toStdString();
        EXPECT_EQ(plane.height(), int(c.height * 2)) << what;
    }
}

TEST(NefHostile, the_image_facts_and_metadata_give_the_size_the_load_develops_or_refuse_with_it)
{
    // A plain 12-bit frame of 64 x 32 stored whole (or w wide); the rows stretched by xres / yres
    // when that is above 1, the margins of the model's entry cut off.
    using Ratio = std::pair<std::uint32_t, std::uint32_t>;
    const auto sr = [](std::int32_t n) { return std::uint32_t(n); }; // an SRATIONAL's numerator
    struct Case {
        const char* name;
        Ratio xres, yres;
        std::uint16_t type;
        bool loads;
        const char* model = "NIKON TEST";
        unsigned w = 64;
        int bytes = -1; // stored for the frame; -1: all of it
    };
    const Case cases[] = {
        {"600 / 300", {600, 1}, {300, 1}, 5, true},
        {"150 / 300", {150, 1}, {300, 1}, 5, true},
        {"-600 / 300", {sr(-600), 1}, {300, 1}, 10, true},
        {"-600 / -300", {sr(-600), 1}, {sr(-300), 1}, 10, true},
        {"5100 / 300", {5100, 1}, {300, 1}, 5, false},
        {"(2^32 - 1) / (1 / (2^32 - 1))", {0xFFFFFFFFu, 1}, {1, 0xFFFFFFFFu}, 5, false},
        {"6 + 22 columns of margin", {300, 1}, {300, 1}, 5, true, "NIKON D3100"},
        {"4 columns and 3 rows of margin, 600 / 300", {600, 1}, {300, 1}, 5, true, "NIKON D80"},
        {"margins wider than the frame", {300, 1}, {300, 1}, 5, false, "NIKON D3100", 26},
        // Data the header shows too short for the frame (what follows it in the file included).
        {"10 bytes for 640 x 32 samples", {300, 1}, {300, 1}, 5, false, "NIKON TEST", 640, 10},
        {"no bytes for 640 x 32 samples, 600 / 300", {600, 1}, {300, 1}, 5, false, "NIKON TEST", 640, 0},
        {"10 bytes for 640 x 32 samples less 6 + 22 columns", {300, 1}, {300, 1}, 5, false, "NIKON D3100", 640, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned w = c.w, h = 32;
        NefLayout l;
        l.model = c.model;
        l.subs = {rawImage(w, h, 12, 1, {QByteArray(c.bytes >= 0 ? c.bytes : int(w * h * 3 / 2), '\x11')})};
        l.subs[0].xres = c.xres;
        l.subs[0].yres = c.yres;
        l.subs[0].resolutionType = c.type;
        l.note = {noteVersion("0210")};
        const QByteArray file = buildNef(l);
        if (!c.loads)
            RawHostile::expectRefusedAsDamaged<FF::FileFormatNef>(file, c.name);
        else
            RawHostile::expectLoads<FF::FileFormatNef>(file);
        RawHostile::expectFactsAgreeWithLoad<FF::FileFormatNef>(file, c.name);
    }
}

} // namespace

namespace {

void putBig(QByteArray& b, int bytes, std::uint32_t v)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A Nikon file whose maker note is one directory of `entries` one-SHORT entries, tags from
// 0x2000 with the first one listed again at the end.
QByteArray nikonWithLongNote(int entries)
{
    QByteArray note("Nikon\0\x02\x10\0\0MM\0\x2A\0\0\0\x08", 18);
    putBig(note, 2, std::uint32_t(entries + 1));
    for (int i = 0; i <= entries; ++i) {
        putBig(note, 2, 0x2000u + std::uint32_t(i == entries ? 0 : i));
        putBig(note, 2, 3);
        putBig(note, 4, 1);
        putBig(note, 2, std::uint32_t(i == entries ? 7 : i));
        putBig(note, 2, 0);
    }
    putBig(note, 4, 0);
    QByteArray f("MM\0\x2A", 4);
    putBig(f, 4, 8);
    const std::uint32_t noteAt = 8;
    f.append(note);
    const std::uint32_t exif = std::uint32_t(f.size());
    putBig(f, 2, 1);
    putBig(f, 2, 37500);
    putBig(f, 2, 7);
    putBig(f, 4, std::uint32_t(note.size()));
    putBig(f, 4, noteAt);
    putBig(f, 4, 0);
    const std::uint32_t make = std::uint32_t(f.size());
    f.append("NIKON CORPORATION\0", 18);
    const std::uint32_t ifd0 = std::uint32_t(f.size());
    putBig(f, 2, 2);
    putBig(f, 2, 271);
    putBig(f, 2, 2);
    putBig(f, 4, 18);
    putBig(f, 4, make);
    putBig(f, 2, 34665);
    putBig(f, 2, 4);
    putBig(f, 4, 1);
    putBig(f, 4, exif);
    putBig(f, 4, 0);
    f.replace(4, 4, QByteArray("\0\0\0\0", 4));
    for (int i = 0; i < 4; ++i)
        f[4 + i] = char((ifd0 >> (8 * (3 - i))) & 0xFF);
    return f;
}

} // namespace

// The note's entries are found by name as they are added: a note of many entries must cost in
// proportion to its length, every entry kept in order, the first of a repeated tag kept.
TEST(NefHostile, a_maker_note_of_many_entries_keeps_them_in_order_and_the_first_of_a_tag)
{
    // Tags 0x2000 to 0x6E1F: none of them is read as an offset alone.
    const int n = 20000;
    QByteArray bytes = nikonWithLongNote(n);
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    FF::NefFileStruct file(&b);
    FF::PContainerNode root;
    file.ReadMetaData(root);
    const FF::PContainerNode note = root.FindContainer("/TMP/MakerNote");
    ASSERT_EQ(note->dataNodes.size(), std::size_t(n));
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(note->dataNodes[std::size_t(i)].GetAttribute("Id").toUInt(), 0x2000u + unsigned(i)) << i;
        ASSERT_EQ(note->dataNodes[std::size_t(i)].GetUIntValue(0), unsigned(i)) << i;
    }
}
