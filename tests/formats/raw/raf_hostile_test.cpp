// Damaged Fujifilm files: seeded corruption, truncation and forged sizes of hand-built RAFs of
// every sensor layout; every entry point answers without crashing or hanging, and no heap
// request outgrows what the file justifies.

#include "../LargestAllocation.h"
#include "RawHostile.h"
#include "RafFixtures.h"
#include "RafPreview.h"

#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/raw/readers/raf/FileFormatRaf.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace RafTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

// A model name whose CRC-32 (checked with Python's zlib below) gives the per-model borders of
// 4 on the left and 52 on the right.
const QByteArray kWideBorderModel = "FinePix X12-&pM[";

QByteArray sample(int layout, bool second, bool tiff, const QByteArray& model = "X-T1", unsigned rawW = 40,
                  unsigned rawH = 24)
{
    RafLayout l;
    l.jpeg = previewJpeg(model, 1, 96, 64, 32, 24);
    l.records.push_back(words(0x0100, {rawH, rawW}));
    l.records.push_back(words(0x0121, {rawH - 4, rawW - 2}));
    if (layout >= 0)
        l.records.push_back(bytes(0x0130, QByteArray(1, char(layout)) + QByteArray(3, '\0')));
    if (layout == 0x0C)
        l.records.push_back(bytes(0x0131, QByteArray("\1\1\0\1\1\2\1\1\2\1\1\0\2\0\1\0\2\1\1\1\2\1\1\0\1\1\0\1\1\2\0\2\1\2\0\1", 36)));
    l.records.push_back(words(0x2FF0, {302, 410, 302, 605}));
    l.records.push_back(size2(rawW, rawH, 0));
    const bool big = !tiff && bareSamplesBigEndian(l.jpeg);
    Area a;
    a.tiff = tiff;
    a.width = rawW;
    a.height = rawH;
    a.bits = 16;
    a.black = {64, 64, 64};
    a.whiteBalance = {302, 410, 605};
    a.samples = encode16(sampleFrame(rawW, rawH, 3), big);
    l.areas.push_back(a);
    if (second) {
        a.samples = encode16(sampleFrame(rawW, rawH, 4), big);
        l.areas.push_back(a);
    }
    return buildRaf(l).bytes;
}

std::vector<QByteArray> samples()
{
    return {sample(-1, false, true), sample(0x00, false, false), sample(0x80, false, true),
            sample(0x08, true, true), sample(0x0C, false, false)};
}

std::size_t exercise(const QByteArray& bytes)
{
    return RawHostile::exercise<FF::FileFormatRaf>(bytes);
}

// Damaged copies of each sample: the same rounds, and so the same copies, on any machine.
#ifdef TAVNO_SLOW_SANITIZER
constexpr int kRoundsPerFile = 50;
#else
constexpr int kRoundsPerFile = 150;
#endif

TEST(RafHostile, whole_files_load_and_every_cut_is_answered)
{
    for (const QByteArray& file : samples()) {
        ASSERT_NO_FATAL_FAILURE(RawHostile::expectLoads<FF::FileFormatRaf>(file));
        for (int n = 0; n < file.size(); n += 13)
            exercise(file.left(n));
    }
}

TEST(RafHostile, seeded_corruption_stays_within_what_the_file_justifies)
{
    std::mt19937 rng(20261218);
    for (const QByteArray& file : samples()) {
        // The whole file's own largest request bounds every damaged copy's, with room for the
        // fixed tables (histograms of 65536 counts) that any load makes.
        const std::size_t own = exercise(file);
        const std::size_t limit = std::max<std::size_t>(own * 4, 1u << 20);
        for (int round = 0; round < kRoundsPerFile; ++round) {
            QByteArray damaged = file;
            RawHostile::flipBytes(damaged, rng);
            // Header and directory bytes are where sizes live: hit them more often.
            if (round % 3 == 0) {
                const int at = 84 + int(rng() % 48);
                damaged[at] = char(rng());
            }
            const std::size_t largest = exercise(damaged);
            if (LargestAllocation::tracking())
                EXPECT_LE(largest, limit) << "round " << round;
        }
    }
}

void expectDamaged(const QByteArray& file, const char* what)
{
    RawHostile::expectRefusedAsDamaged<FF::FileFormatRaf>(file, what);
}

TEST(RafHostile, forged_sizes_and_borders_wider_than_the_frame_are_refused_as_damaged)
{
    // Frame sizes the stored data cannot justify, in the directory and in the TIFF structure.
    for (const auto& [w, h] : std::vector<std::pair<unsigned, unsigned>>{{65535, 65535}, {40, 65535}, {65535, 24}}) {
        RafLayout l;
        l.jpeg = previewJpeg("X-T1");
        l.records = {words(0x0100, {h, w})};
        Area a;
        a.samples = QByteArray(1920, '\x11');
        l.areas = {a};
        expectDamaged(buildRaf(l).bytes, "directory size");
    }
    // The last: one row of 100000 samples with data for part of it, while the plane keeps
    // 64 rows of them.
    struct Forged {
        unsigned w, h;
        int bytes;
    };
    for (const auto& [w, h, bytes] : {Forged{4000000000u, 2, 1920}, Forged{100000, 1, 60000}}) {
        RafLayout l;
        l.jpeg = previewJpeg("X-T1");
        Area a;
        a.tiff = true;
        a.width = w;
        a.height = h;
        a.samples = QByteArray(bytes, '\x11');
        l.areas = {a};
        expectDamaged(buildRaf(l).bytes, ("TIFF " + std::to_string(w) + "x" + std::to_string(h)).c_str());
    }
    // The staggered layouts' pixel aspect makes rows 1.41 times as many: of 3.1e9 or more the
    // plane cannot be made, and the image facts give no size either.
    for (const unsigned h : {4000000000u, 3100000000u}) {
        RafLayout l;
        l.jpeg = previewJpeg("X-T1");
        l.records = {bytes(0x0130, QByteArray(4, '\0'))};
        Area a;
        a.tiff = true;
        a.width = 2;
        a.height = h;
        a.samples = QByteArray(1920, '\x11');
        l.areas = {a};
        const QByteArray file = buildRaf(l).bytes;
        const std::string what = "diagonal 2x" + std::to_string(h);
        expectDamaged(file, what.c_str());
        QByteArray data = file;
        QBuffer b(&data);
        FF::ImageInfoStruct info;
        EXPECT_FALSE(FF::FileFormatRaf().GetImageInfo(&b, info)) << what << ": " << info.width << "x" << info.height;
    }
    // Per-model borders of 4 + 52 on a frame of 40 samples.
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"), QStringLiteral("import sys,zlib;print(zlib.crc32(sys.argv[1].encode('latin-1')))"),
             QString::fromLatin1(kWideBorderModel)});
    p.waitForFinished(20000);
    ASSERT_EQ(p.readAllStandardOutput().trimmed().toULongLong(), 0x11FDAA5Dull);
    expectDamaged(sample(-1, false, false, kWideBorderModel, 40, 24), "borders");
    // The same model on a frame wide enough loads.
    QByteArray wide = sample(-1, false, false, kWideBorderModel, 80, 24);
    QBuffer b(&wide);
    FF::FileFormatRaf format;
    DS::PixelPlane plane;
    FF::ProfileRef profile;
    FF::MetaDataRef meta(new Tavno::Document::MetaData);
    ASSERT_TRUE(format.LoadPlane(&b, plane, profile, meta, nullptr, nullptr)) << format.lastError.toStdString();
    EXPECT_EQ(plane.width(), 80 - 4 - 52);
    // A black level of fewer than three values cannot be developed.
    RafLayout l;
    l.jpeg = previewJpeg("X-T1");
    l.records = {words(0x0100, {24, 40})};
    Area a;
    a.tiff = true;
    a.width = 40;
    a.height = 24;
    a.black = {64, 64};
    a.samples = encode16(sampleFrame(40, 24, 9), false);
    l.areas = {a};
    expectDamaged(buildRaf(l).bytes, "two black levels");
}

// A Bayer frame of 40 x 24 in a TIFF area, described by a full size and a RawImageSize2 record.
QByteArray withSize2(unsigned a0, unsigned a1, unsigned a2, const QByteArray& layout = QByteArray())
{
    RafLayout l;
    l.jpeg = previewJpeg("X-T1");
    l.records = {words(0x0100, {24, 40})};
    if (!layout.isEmpty())
        l.records.push_back(bytes(0x0130, layout));
    l.records.push_back(size2(a0, a1, a2));
    Area a;
    a.tiff = true;
    a.width = 40;
    a.height = 24;
    a.black = {64, 64, 64};
    a.samples = encode16(sampleFrame(40, 24, 5), false);
    l.areas = {a};
    return buildRaf(l).bytes;
}

TEST(RafHostile, a_stated_size_larger_than_the_frame_leaves_no_border_whatever_its_magnitude)
{
    // RawImageSize2 holds width and height, or (a first value past 10000) something else, then
    // width and height; each is a 32-bit value however large.
    struct Case {
        unsigned a0, a1, a2;
        int width, height;
    };
    const Case cases[] = {
        {40, 24, 0, 40, 24},
        {36, 20, 0, 36, 20},
        {50, 30, 0, 40, 24},
        {40, 0x7FFFFFFFu, 0, 40, 24},
        {40, 0x80000000u, 0, 40, 24},
        {40, 0xFFFFFFF0u, 0, 40, 24},
        {0xFFFFFFF0u, 40, 24, 40, 24},
        {0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 40, 24},
        {20000, 38, 20, 38, 20},
        {0xFFFFFFF0u, 38, 20, 38, 20},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.a0) + ", " + std::to_string(c.a1) + ", " + std::to_string(c.a2);
        SCOPED_TRACE(what);
        QByteArray data = withSize2(c.a0, c.a1, c.a2);
        QBuffer b(&data);
        FF::FileFormatRaf format;
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        ASSERT_TRUE(format.LoadPlane(&b, plane, profile, meta, nullptr, nullptr)) << format.lastError.toStdString();
        EXPECT_EQ(plane.width(), c.width);
        EXPECT_EQ(plane.height(), c.height);
    }
}

TEST(RafHostile, the_image_facts_and_metadata_give_the_size_the_load_develops_or_refuse_with_it)
{
    std::vector<std::pair<std::string, QByteArray>> files;
    int n = 0;
    for (const QByteArray& file : samples())
        files.emplace_back("sample " + std::to_string(n++), file);
    // Stored sizes a plane cannot have, doubled by the staggered and EXR layouts or scaled by
    // their pixel aspect.
    struct Forged {
        const char* name;
        int layout; // -1: none
        unsigned width, height;
        int areas;
        int bytes = 1920; // stored in each area
    };
    const Forged forged[] = {
        {"Bayer 4e9 x 2", -1, 4000000000u, 2, 1},
        {"Bayer 2^31 x 2", -1, 0x80000000u, 2, 1},
        {"diagonal 2 x 4e9", 0x00, 2, 4000000000u, 1},
        {"diagonal 2 x 3.1e9", 0x00, 2, 3100000000u, 1},
        {"two-row diagonal (2^31 + 1) x 4", 0x80, 0x80000001u, 4, 1},
        {"two-row diagonal (2^32 - 1) x 4", 0x80, 0xFFFFFFFFu, 4, 1},
        {"EXR (2^31 + 1) x 2", 0x08, 0x80000001u, 2, 2},
        {"EXR (2^32 - 1) x 2", 0x08, 0xFFFFFFFFu, 2, 2},
        // Data too short for the size it states: the header shows it, as the load finds.
        {"Bayer 200 x 24 over 1920 bytes", -1, 200, 24, 1},
        {"Bayer 40 x 24 over 479 bytes", -1, 40, 24, 1, 479},
        {"Bayer 40 x 24 over 480 bytes", -1, 40, 24, 1, 480},
        {"two-row diagonal 200 x 24 over 1920 bytes", 0x80, 200, 24, 1},
        {"EXR 200 x 24 over 1920 bytes each", 0x08, 200, 24, 2},
    };
    for (const Forged& f : forged) {
        RafLayout l;
        l.jpeg = previewJpeg("X-T1");
        if (f.layout >= 0)
            l.records = {bytes(0x0130, QByteArray(1, char(f.layout)) + QByteArray(3, '\0'))};
        Area a;
        a.tiff = true;
        a.width = f.width;
        a.height = f.height;
        a.samples = QByteArray(f.bytes, '\x11');
        l.areas.assign(std::size_t(f.areas), a);
        files.emplace_back(f.name, buildRaf(l).bytes);
    }
    // The raw data's offset past the file's end.
    for (const bool tiff : {false, true}) {
        QByteArray file = sample(-1, false, tiff);
        file.replace(100, 4, be32(unsigned(file.size()) + 4096));
        files.emplace_back(tiff ? "TIFF area past the end" : "bare area past the end", file);
    }
    for (const auto& [what, file] : files)
        RawHostile::expectFactsAgreeWithLoad<FF::FileFormatRaf>(file, what);
}

} // namespace
