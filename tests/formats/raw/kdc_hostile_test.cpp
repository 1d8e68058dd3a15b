// Damaged Kodak files: seeded corruption, truncation and forged sizes of a hand-built KDC;
// every entry point answers without crashing or hanging, and no heap request outgrows what
// the file justifies.

#include "../JpegTestSupport.h"
#include "../LargestAllocation.h"
#include "RawHostile.h"
#include "KdcFixtures.h"

#include "colour/Profile.h"
#include "core/pixel/PixelPlane.h"
#include "document/MetaData.h"
#include "formats/raw/readers/kdc/FileFormatKdc.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace KdcTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

RawTest::Samples samples(unsigned w, unsigned h)
{
    RawTest::Samples s(std::size_t(w) * h);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<unsigned short>(200 + (i * 37) % 3000);
    return s;
}

QByteArray sample()
{
    const unsigned w = 96, h = 16;
    KdcLayout layout;
    layout.wbLevels = {512, 256, 384};
    layout.sensorWidth = w;
    layout.sensorHeight = h;
    SubImage reduced = fullImage(samples(8, 4), 8, 4, 0);
    reduced.newSubfileType = 1;
    layout.subs = {reduced, fullImage(samples(w, h), w, h, 5)};
    layout.maker = {{0x0001, 7}};
    layout.cameraInfo = {{0xF900, 96}, {0xFA00, 3}};
    layout.preview = JpegTest::cjpeg(JpegTest::photo(320, 240, 3, 2));
    return buildKdc(layout);
}

std::size_t exercise(const QByteArray& bytes)
{
    return RawHostile::exercise<FF::FileFormatKdc>(bytes, 32);
}

TEST(KdcHostile, whole_file_loads_and_every_cut_is_answered)
{
    const QByteArray file = sample();
    {
        QByteArray data = file;
        QBuffer b(&data);
        FF::FileFormatKdc format;
        DS::PixelPlane plane;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        QImage thumb;
        ASSERT_TRUE(format.LoadPlane(&b, plane, profile, meta, &thumb, nullptr)) << format.lastError.toStdString();
        EXPECT_EQ(plane.width(), 96);
        EXPECT_FALSE(thumb.isNull());
    }
    for (int n = 0; n < file.size(); n += 5)
        exercise(file.left(n));
}

TEST(KdcHostile, seeded_corruption_stays_within_what_the_file_justifies)
{
    const QByteArray file = sample();
    // The whole file's own largest request bounds every damaged copy's, with room for the
    // fixed tables (histograms of 65536 counts, curves) that any load makes.
    std::mt19937 rng(20261219);
    RawHostile::expectCorruptionBounded<FF::FileFormatKdc>(file, rng, 400, 1u << 20, std::string(), 32);
}

TEST(KdcHostile, forged_frame_sizes_are_refused_as_damaged)
{
    struct Case {
        const char* name;
        unsigned width, height, rowsPerStrip;
        int bytes;
    };
    // The last: one row of 100000 samples with data for part of it, while the plane keeps
    // 64 rows of them.
    const std::vector<Case> cases = {
        {"60000 x 60000", 60000, 60000, 0, 2304},
        {"4e9 x 2", 4000000000u, 2, 0, 2304},
        {"96 x 3e6", 96, 3000000, 0, 2304},
        {"width 0", 0xFFFFFFFFu, 4, 1, 2304},
        {"100000 x 1", 100000, 1, 0, 50000},
    };
    for (const Case& c : cases) {
        KdcLayout layout;
        SubImage sub;
        sub.width = c.width;
        sub.height = c.height;
        sub.rowsPerStrip = c.rowsPerStrip;
        sub.cfa = QByteArray("\x00\x01\x01\x02", 4);
        sub.strips = {QByteArray(c.bytes, '\x11')};
        layout.subs = {sub};
        RawHostile::expectRefusedAsDamaged<FF::FileFormatKdc>(buildKdc(layout), c.name);
    }
}

} // namespace
