// The layers panel's thumbnails of a 24-megapixel layer and of its mask (256 pixels on the longer
// side), as the thumbnail thread makes them after every change, beside OpenCV's area resize of
// the same pixels and Qt's smooth scaling of a full-size image (benchmark-only references).
#include "document/thumbnails/ThumbnailImage.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"

#include "BenchImages.h"
#include "BenchPlanes.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QImage>

#include <cstdint>
#include <vector>

using namespace Tavno::DataStorage;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kSide = 256;

const std::vector<std::uint8_t>& Pixels()
{
    static const std::vector<std::uint8_t> image = BenchImages::photoRgb8(kWidth, kHeight);
    return image;
}

// The image's green as a mask's levels.
const std::vector<std::uint8_t>& Levels()
{
    static const std::vector<std::uint8_t> levels = [] {
        std::vector<std::uint8_t> v(std::size_t(kWidth) * kHeight);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = Pixels()[3 * i + 1];
        return v;
    }();
    return levels;
}

// Arg 0: the RGB layer; 1: the mask.
PixelPlane planeOf(int kind)
{
    if (kind == 0)
        return BenchPlanes::rgbPlane(Pixels(), kWidth, kHeight);
    DataChannel mask({kWidth, kHeight}, CT_UInt8);
    setData(mask, mask.rect(), Levels().data(), unsigned(kWidth));
    return PixelPlane(mask, Mask);
}

void BM_PlaneToThumbnail(benchmark::State& state)
{
    const PixelPlane plane = planeOf(int(state.range(0)));
    QImage image;
    for (auto _ : state) {
        Tavno::Document::Detail::PlaneToThumbnail(image, plane, kSide);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["width"] = image.width();
}
BENCHMARK(BM_PlaneToThumbnail)->ArgName("mask")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// OpenCV: the interleaved pixels (or the levels) resized by area to the same size.
void BM_OpenCVAreaThumbnail(benchmark::State& state)
{
    const bool mask = state.range(0) != 0;
    const cv::Mat image(kHeight, kWidth, mask ? CV_8UC1 : CV_8UC3,
                        const_cast<std::uint8_t*>(mask ? Levels().data() : Pixels().data()));
    cv::Mat small;
    for (auto _ : state) {
        cv::resize(image, small, cv::Size(kSide, kSide * kHeight / kWidth), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(small.data);
    }
}
BENCHMARK(BM_OpenCVAreaThumbnail)->ArgName("mask")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Qt: the plane rendered into a full-size image, then smoothly scaled.
void BM_QtSmoothThumbnail(benchmark::State& state)
{
    const bool mask = state.range(0) != 0;
    const PixelPlane plane = planeOf(int(state.range(0)));
    PixelFormat levels;
    levels.addChannel(Channel(Mask), CT_UInt8);
    std::vector<std::uint8_t> grey(mask ? std::size_t(kWidth) * kHeight : 0);
    QImage image;
    for (auto _ : state) {
        QImage full(kWidth, kHeight, QImage::Format_ARGB32);
        if (mask) {
            getData(plane, plane.rect(), grey.data(), unsigned(kWidth), levels);
            for (int y = 0; y < kHeight; ++y) {
                auto* out = reinterpret_cast<QRgb*>(full.scanLine(y));
                const std::uint8_t* in = grey.data() + std::size_t(y) * kWidth;
                for (int x = 0; x < kWidth; ++x)
                    out[x] = qRgba(in[x], in[x], in[x], 255);
            }
        } else {
            full.fill(0xFF000000u);
            getData(plane, plane.rect(), full.bits(), unsigned(full.bytesPerLine()), PixelFormat::qrgbaFormat());
        }
        image = full.scaled(kSide, kSide * kHeight / kWidth, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QtSmoothThumbnail)->ArgName("mask")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
