// Layer effects on a 6000 x 4000 layer: drop shadow (Size 20), outer glow, satin, emboss,
// colour stroke and perspective shadow, drawn over the whole plane and again for a one-tile
// edit, beside OpenCV on the same alpha in the same run: GaussianBlur and dilate for the
// silhouette effects, distanceTransform + Sobel for the relief and the stroke, warpPerspective +
// GaussianBlur for the perspective shadow.
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/ChannelsDirty.h"
#include "document/BufferMgr.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/ProjectedShadow.h"
#include "document/effects/OuterGlow.h"
#include "document/effects/Satin.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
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

void BM_Emboss(benchmark::State& state)
{
    Doc::Emboss e; // Size 20, Smooth 5
    drawEffect(state, e, state.range(0) ? kTile : kWhole);
}
BENCHMARK(BM_Emboss)->Arg(0)->Arg(1)->ArgName("tile")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColorStroke(benchmark::State& state)
{
    Doc::ColorStroke e; // Size 10, centre
    drawEffect(state, e, state.range(0) ? kTile : kWhole);
}
BENCHMARK(BM_ColorStroke)->Arg(0)->Arg(1)->ArgName("tile")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PerspectiveShadow(benchmark::State& state)
{
    Doc::PerspectiveShadow e; // Angle 135, Altitude 45, Smooth 10: redraws the whole plane
    drawEffect(state, e, state.range(0) ? kTile : kWhole);
}
BENCHMARK(BM_PerspectiveShadow)->Arg(0)->Arg(1)->ArgName("tile")->Unit(benchmark::kMillisecond)->UseRealTime();

// The relief's and stroke's peer: an exact distance to the silhouette's edge on both sides and
// its gradient.
void BM_OpenCV_DistanceTransformSobel(benchmark::State& state)
{
    cv::Mat a(H, W, CV_8UC1, const_cast<std::uint8_t*>(alphaData().data()));
    cv::Mat inside, outside, di, dout, gx, gy;
    for (auto _ : state) {
        cv::threshold(a, inside, 25, 255, cv::THRESH_BINARY);
        cv::bitwise_not(inside, outside);
        cv::distanceTransform(inside, di, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        cv::distanceTransform(outside, dout, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        cv::Mat height = di - dout;
        cv::Sobel(height, gx, CV_32F, 1, 0, 5);
        cv::Sobel(height, gy, CV_32F, 0, 1, 5);
        benchmark::DoNotOptimize(gx.data);
        benchmark::DoNotOptimize(gy.data);
    }
}
BENCHMARK(BM_OpenCV_DistanceTransformSobel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The perspective shadow's peer: the same projection (shear and squeeze about the base row)
// and a Gaussian blur of its largest deviation.
void BM_OpenCV_WarpPerspectiveGaussianBlur(benchmark::State& state)
{
    cv::Mat a8(H, W, CV_8UC1, const_cast<std::uint8_t*>(alphaData().data()));
    cv::Mat a;
    a8.convertTo(a, CV_32F);
    const double base = kLayer.bottom - 1, k = std::sqrt(2.0), side = std::sqrt(0.5);
    // destination -> source: sy = base + (y - base) * k, sx = x + (sy - base) * side
    const cv::Matx33d inv(1.0, side * k, -side * k * base, 0.0, k, base * (1.0 - k), 0.0, 0.0, 1.0);
    cv::Mat warped, out;
    for (auto _ : state) {
        cv::warpPerspective(a, warped, cv::Mat(inv), a.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                            cv::BORDER_CONSTANT);
        cv::GaussianBlur(warped, out, cv::Size(0, 0), 25.0, 2.5, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_OpenCV_WarpPerspectiveGaussianBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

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
