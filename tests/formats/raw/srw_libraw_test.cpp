// Samsung frames read by our SRW reader against LibRaw (a test-only peer, used as a black box
// on the same hand-built files): where LibRaw takes a fixture, the active mosaic must equal
// its unpacked raw data at the same place.

#include "RawLibRawTestSupport.h"
#include "RawMakerEncoders.h"
#include "SrwFixtures.h"

#include "formats/raw/readers/srw/SrwFileStruct.h"

#include <gtest/gtest.h>

namespace {

using namespace SrwTest;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;
using RawTest::Samples;
using RawTest::frameSamples;
using RawLibRawTest::librawUnpacked;
using RawLibRawTest::Mosaic;

// Our mosaic with the window's place in the stored frame.
struct Ours {
    Mosaic mosaic;
    unsigned left = 0, top = 0;
};

Ours ourMosaic(const QByteArray& file)
{
    QByteArray data = file;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    FF::SrwFileStruct reader(&buffer);
    FF::PContainerNode root;
    Ours o;
    if (!reader.ReadMetaData(root))
        return o;
    o.left = reader.LeftBorder;
    o.top = reader.TopBorder;
    o.mosaic = RawLibRawTest::ourMosaicReadBy<FF::SrwFileStruct>(file, [](FF::SrwFileStruct& f, DS::PixelPlane& plane) {
        if (f.Compression == 32768)
            f.ReadImage2(plane, nullptr);
        else
            f.ReadImage(plane, nullptr);
    });
    return o;
}

// Rows in pairs through the row table and packed 12-bit rows. (Plain 16-bit rows are not
// compared: the peer reads that code as samples stored one bit up and halves them.)
TEST(SrwLibRaw, frames_equal_libraw_over_the_active_area)
{
    struct Case {
        const char* name;
        bool big;
        unsigned compression; // 32768: rows in pairs through the row table
        unsigned bits;
    };
    const unsigned w = 160, h = 32;
    for (const Case& c : {Case{"row pairs", false, 32768, 12}, Case{"row pairs MM", true, 32768, 12},
                          Case{"packed 12", false, 32770, 12}}) {
        const Samples s = frameSamples(w, h, 150, 3000, 3);
        SrwLayout layout;
        layout.big = c.big;
        layout.width = w;
        layout.height = h;
        layout.bitsPerSample = c.bits;
        layout.compression = c.compression;
        if (c.compression == 32768)
            setRowPairs(layout, s, w, h, 0);
        else
            layout.strips = {RawTest::toQt(RawTest::PackRaw12(s))};
        const QByteArray file = buildSrw(layout);
        const Mosaic peer = librawUnpacked(file);
        ASSERT_FALSE(peer.samples.empty()) << c.name << ": LibRaw refused the file";
        const Ours ours = ourMosaic(file);
        ASSERT_GT(ours.mosaic.width, 0u) << c.name;
        ASSERT_GE(peer.width, ours.left + ours.mosaic.width) << c.name;
        ASSERT_GE(peer.height, ours.top + ours.mosaic.height) << c.name;
        for (unsigned y = 0; y < ours.mosaic.height; ++y)
            for (unsigned x = 0; x < ours.mosaic.width; ++x)
                ASSERT_EQ(ours.mosaic.samples[std::size_t(y) * ours.mosaic.width + x],
                          peer.samples[std::size_t(ours.top + y) * peer.width + ours.left + x])
                    << c.name << " at " << x << "," << y;
    }
}

} // namespace
