// Layer effects on a 6000 x 4000 layer: drop shadow (Size 20), outer glow and satin, drawn over
// the whole plane and again for a one-tile edit, beside OpenCV's GaussianBlur and dilate of the
// same alpha (the same sigma and radius) in the same run.
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/ChannelsDirty.h"
#include "document/BufferMgr.h"
#include "document/effects/DropShadow.h"
#include "document/effects/OuterGlow.h"
#include "document/effects/Satin.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <vector>

namespace {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;
using Rect = Tavno::Detail::RectT<int>;

const int W = 6000;
const int H = 4000;
const Rect kLayer(500, 400, 5500, 3600);

// An opaque ellipse-like silhouette with a soft rim, 8-bit.
std::vector<std::uint8_t> silhouette()
{
    std::vector<std::uint8_t> a(std::size_t(W) * H, 0);
    const double cx = W / 2.0, cy = H / 2.0, rx = 2400.0, ry = 1500.0;
    for (int y = kLayer.top; y < kLayer.bottom; ++y)
        for (int x = kLayer.left; x < kLayer.right; ++x) {
            const double d = ((x - cx) * (x - cx)) / (rx * rx) + ((y - cy) * (y - cy)) / (ry * ry);
            a[std::size_t(y) * W + x] = d < 0.98 ? 255 : (d < 1.0 ? std::uint8_t((1.0 - d) * 50.0 * 255.0) : 0);
        }
    return a;
}

const std::vector<std::uint8_t>& alphaData()
{
    static const std::vector<std::uint8_t> a = silhouette();
    return a;
}

DS::PixelPlane& layerPlane()
{
    static DS::PixelPlane p = [] {
        DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, {W, H});
        DS::setData(*plane.channelReadWrite(DS::Alpha), plane.rect(), alphaData().data(), unsigned(W));
        return plane;
    }();
    return p;
}

DS::ChannelsDirty dirtOf(const Rect& r)
{
    DS::ChannelsDirty d;
    d.Include(DS::Alpha, r);
    return d;
}

void drawEffect(benchmark::State& state, const Doc::LayerEffect& effect, const Rect& change)
{
    DS::PixelPlane out(DS::ChannelSet::standardChannels(DS::CS_RGB, true), DS::CT_UInt8, {W, H});
    Doc::LayerEffect::BufferMgr buffers;
    const DS::ChannelsDirty dirt = dirtOf(change);
    volatile bool stop = false;
    for (auto _ : state) {
        Rect bounds = kLayer;
        effect.Apply(dirt, layerPlane(), 1.0f, out, bounds, stop, buffers);
        benchmark::ClobberMemory();
    }
}

const Rect kWhole(0, 0, W, H);
const Rect kTile(2944, 1344, 3008, 1408); // one 64 x 64 tile on the rim side of the layer

void BM_DropShadowSize20(benchmark::State& state)
{
    Doc::DropShadow e;
    e.rwParams().Size = 20;
    drawEffect(state, e, state.range(0) ? kTile : kWhole);
}
BENCHMARK(BM_DropShadowSize20)->Arg(0)->Arg(1)->ArgName("tile")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OuterGlow(benchmark::State& state)
{
    Doc::OuterGlow e; // Size 10, Spread 50
    drawEffect(state, e, state.range(0) ? kTile : kWhole);
}
BENCHMARK(BM_OuterGlow)->Arg(0)->Arg(1)->ArgName("tile")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Satin(benchmark::State& state)
{
    Doc::Satin e; // Distance 10, Size 10
    drawEffect(state, e, state.range(0) ? kTile : kWhole);
}
BENCHMARK(BM_Satin)->Arg(0)->Arg(1)->ArgName("tile")->Unit(benchmark::kMillisecond)->UseRealTime();

// The peers: the same alpha blurred with the drop shadow's sigma (Size / 3) in float, and
// dilated by the glow's radius.
void BM_OpenCV_GaussianBlurSigma20over3(benchmark::State& state)
{
    cv::Mat a8(H, W, CV_8UC1, const_cast<std::uint8_t*>(alphaData().data()));
    cv::Mat a;
    a8.convertTo(a, CV_32F, 1.0 / 255.0);
    cv::Mat out;
    for (auto _ : state) {
        cv::GaussianBlur(a, out, cv::Size(0, 0), 20.0 / 3.0, 20.0 / 3.0, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_OpenCV_GaussianBlurSigma20over3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCV_DilateRadius10(benchmark::State& state)
{
    cv::Mat a(H, W, CV_8UC1, const_cast<std::uint8_t*>(alphaData().data()));
    const cv::Mat disk = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(21, 21));
    cv::Mat out;
    for (auto _ : state) {
        cv::dilate(a, out, disk);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_OpenCV_DilateRadius10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
