// The format framework's data work on 24-megapixel images, each beside a peer doing the same
// work on a flat buffer in the same run (OpenCV, LittleCMS and zlib are benchmark-only
// references):
//   compositing over white (opaque and half-transparent alpha)  vs OpenCV multiply/add
//   conversion to the format's caps, 16-bit to 8-bit            vs OpenCV convertTo
//   conversion to the format's caps through a colour transform  vs LittleCMS cmsDoTransform
//   ZipCodec over the rows of a channel                          vs zlib compress2
// Ours runs at the scheduler's thread count (MATTECORE_THREADS, default all cores) and on one
// thread; OpenCV at its own default.
#include "colour/GammaTable.h"
#include "colour/ManagerCMM_Profile.h"
#include "colour/ProcessingCMM.h"
#include "colour/Profile.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/io/BaseReadWrite.h"
#include "formats/FileFormatBase.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/registry/FormatCatalogue.h"
#include "formats/codecs/ZipCodec.h"

#include "BenchImages.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <opencv2/core.hpp>
#include <zlib.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

using namespace Tavno::DataStorage;
namespace FF = Tavno::Document::FileFormat;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
const ChannelSet kRGBA = ChannelSet::standardChannels(CS_RGB, true);
const ChannelSet kRGB = ChannelSet::standardChannels(CS_RGB, false);

// RGBA 8-bit frames: a photograph with opaque alpha, or alpha around one half with grain.
const std::vector<std::uint8_t>& Rgba8(bool halfTransparent)
{
    static const auto make = [](bool half) {
        const std::vector<std::uint8_t> rgb = BenchImages::photoRgb8(kWidth, kHeight);
        std::vector<std::uint8_t> out(std::size_t(kWidth) * kHeight * 4);
        std::mt19937 random(5);
        for (std::size_t p = 0; p < std::size_t(kWidth) * kHeight; ++p) {
            out[p * 4] = rgb[p * 3];
            out[p * 4 + 1] = rgb[p * 3 + 1];
            out[p * 4 + 2] = rgb[p * 3 + 2];
            out[p * 4 + 3] = half ? std::uint8_t(112 + (random() & 31)) : 255;
        }
        return out;
    };
    static const std::vector<std::uint8_t> opaque = make(false), half = make(true);
    return halfTransparent ? half : opaque;
}

PixelPlane PlaneOf(const std::vector<std::uint8_t>& rgba)
{
    PixelPlane plane(kRGBA, CT_UInt8, Tavno::Detail::SizeT<int>(kWidth, kHeight));
    setData(plane, plane.rect(), rgba.data(), kWidth * 4, PixelFormat(kRGBA, CT_UInt8));
    return plane;
}

void Setup()
{
    static int argc = 1;
    static char name[] = "formats_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = [] {
        auto* a = new QCoreApplication(argc, argv);
        static QTemporaryDir store;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
        Tavno::CMM::initPixelColourManagement();
        return a;
    }();
    (void)app;
}

// ---- compositing over white -----------------------------------------------------------------

void BM_UniteWithWhite(benchmark::State& state)
{
    Setup();
    const bool half = state.range(0) != 0;
    const int threads = int(state.range(1));
    Tavno::Tasks::ScopedThreadCount guard(threads ? threads : Tavno::Tasks::threadCount());
    const PixelPlane source = PlaneOf(Rgba8(half));
    for (auto _ : state) {
        state.PauseTiming();
        PixelPlane plane(source); // shares the tiles: the composite writes its own copies
        state.ResumeTiming();
        FF::FileFormatBase::UniteWithWhite(plane);
        benchmark::DoNotOptimize(plane);
        state.PauseTiming();
        plane = PixelPlane();
        state.ResumeTiming();
    }
    state.counters["threads"] = Tavno::Tasks::threadCount();
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_UniteWithWhite)
    ->ArgNames({"half", "threads"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_UniteWithWhite_OpenCV(benchmark::State& state)
{
    const bool half = state.range(0) != 0;
    const std::vector<std::uint8_t>& rgba = Rgba8(half);
    for (auto _ : state) {
        state.PauseTiming();
        cv::Mat image(kHeight, kWidth, CV_8UC4, const_cast<std::uint8_t*>(rgba.data()));
        cv::Mat channels[4];
        cv::split(image, channels);
        state.ResumeTiming();
        const cv::Mat& a = channels[3];
        cv::Mat inverse;
        cv::subtract(cv::Scalar(255), a, inverse);
        cv::Mat out[3];
        for (int c = 0; c < 3; ++c) {
            cv::multiply(channels[c], a, out[c], 1.0 / 255.0);
            cv::add(out[c], inverse, out[c]);
        }
        cv::Mat rgb;
        cv::merge(out, 3, rgb);
        benchmark::DoNotOptimize(rgb.data);
    }
    state.counters["threads"] = cv::getNumThreads();
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_UniteWithWhite_OpenCV)->ArgNames({"half"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- conversion to the format's caps --------------------------------------------------------

Tavno::CMM::cProfile::ptr_t WideRgb()
{
    static const Tavno::CMM::cProfile::ptr_t p = [] {
        Tavno::CMM::sCIExyY white = {0.3127f, 0.3290f, 1.0f};
        const Tavno::CMM::sCIExyYTriple primaries = {{0.64f, 0.33f, 1.0f}, {0.21f, 0.71f, 1.0f}, {0.15f, 0.06f, 1.0f}};
        Tavno::CMM::cGammaTable curve;
        const float gamma[Tavno::CMM::cGammaTable::kMaxParams] = {1.8f};
        curve.Build(256, 1, gamma);
        const Tavno::CMM::cGammaTable curves[3] = {curve, curve, curve};
        return Tavno::CMM::cProfile::CreateRGB(&white, &primaries, curves);
    }();
    return p;
}

// Options of a format that keeps the document's profile but stores 8 bits (16 -> 8 copy), or
// one that drops the profile (colour conversion to the default profile).
FF::FileSaveOptionsBase::ptr_t CapsOptions(const FF::FileFormatBase& format, const PixelPlane& plane, bool keepProfile)
{
    QSettings().setValue(QStringLiteral("FileOptions/PNG/UsedProfile"), keepProfile);
    QSettings().setValue(QStringLiteral("FileOptions/Jpeg/UsedProfile"), keepProfile);
    FF::BaseCapsFlags f;
    FF::LostFeaturesFlags l;
    format.CollectFeatures(plane, Tavno::CMM::cProfile::fromBase(plane.profile()), {}, f, l);
    FF::FileSaveOptionsBase::ptr_t options =
        format.CreateNativeSaveOptions(CS_RGB, plane.colorChannelType(), plane.size(), f, l);
    format.FinalizeSaveOptions(options, plane, {}, {});
    return options;
}

const std::vector<std::uint16_t>& Rgb16()
{
    static const std::vector<std::uint16_t> pixels = [] {
        const std::vector<std::uint8_t> rgb = BenchImages::photoRgb8(kWidth, kHeight);
        std::vector<std::uint16_t> out(rgb.size());
        for (std::size_t i = 0; i < rgb.size(); ++i)
            out[i] = std::uint16_t(rgb[i] * 257 + (i & 255));
        return out;
    }();
    return pixels;
}

void BM_ConvertDataToCaps_16to8(benchmark::State& state)
{
    Setup();
    const int threads = int(state.range(0));
    Tavno::Tasks::ScopedThreadCount guard(threads ? threads : Tavno::Tasks::threadCount());
    std::unique_ptr<FF::FileFormatBase> jpeg(FF::CreateFormat(FF::eFileJpeg));
    PixelPlane plane(kRGB, CT_UInt16, Tavno::Detail::SizeT<int>(kWidth, kHeight), WideRgb());
    setData(plane, plane.rect(), Rgb16().data(), kWidth * 6, PixelFormat(kRGB, CT_UInt16));
    for (auto _ : state) {
        state.PauseTiming();
        FF::FileSaveOptionsBase::ptr_t options = CapsOptions(*jpeg, plane, true);
        state.ResumeTiming();
        jpeg->ConvertDataToCaps(options);
        benchmark::DoNotOptimize(options->plane);
        state.PauseTiming();
        options = nullptr;
        state.ResumeTiming();
    }
    state.counters["threads"] = Tavno::Tasks::threadCount();
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_ConvertDataToCaps_16to8)
    ->ArgNames({"threads"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ConvertTo_16to8_OpenCV(benchmark::State& state)
{
    const cv::Mat source(kHeight, kWidth, CV_16UC3, const_cast<std::uint16_t*>(Rgb16().data()));
    for (auto _ : state) {
        cv::Mat out;
        source.convertTo(out, CV_8U, 1.0 / 257.0);
        benchmark::DoNotOptimize(out.data);
    }
    state.counters["threads"] = cv::getNumThreads();
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_ConvertTo_16to8_OpenCV)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertDataToCaps_Transform(benchmark::State& state)
{
    Setup();
    const int threads = int(state.range(0));
    Tavno::Tasks::ScopedThreadCount guard(threads ? threads : Tavno::Tasks::threadCount());
    std::unique_ptr<FF::FileFormatBase> png(FF::CreateFormat(FF::eFilePNG));
    const std::vector<std::uint8_t> rgb = BenchImages::photoRgb8(kWidth, kHeight);
    PixelPlane plane(kRGB, CT_UInt8, Tavno::Detail::SizeT<int>(kWidth, kHeight), WideRgb());
    setData(plane, plane.rect(), rgb.data(), kWidth * 3, PixelFormat(kRGB, CT_UInt8));
    for (auto _ : state) {
        state.PauseTiming();
        FF::FileSaveOptionsBase::ptr_t options = CapsOptions(*png, plane, false);
        state.ResumeTiming();
        png->ConvertDataToCaps(options);
        benchmark::DoNotOptimize(options->plane);
        state.PauseTiming();
        options = nullptr;
        state.ResumeTiming();
    }
    state.counters["threads"] = Tavno::Tasks::threadCount();
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_ConvertDataToCaps_Transform)
    ->ArgNames({"threads"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Transform_LittleCMS(benchmark::State& state)
{
    Setup();
    QBuffer bytes;
    bytes.open(QIODevice::ReadWrite);
    WideRgb()->Save(bytes);
    cmsHPROFILE in = cmsOpenProfileFromMem(bytes.data().constData(), cmsUInt32Number(bytes.data().size()));
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    const std::vector<std::uint8_t> rgb = BenchImages::photoRgb8(kWidth, kHeight);
    std::vector<std::uint8_t> result(rgb.size());
    for (auto _ : state) {
        cmsDoTransform(t, rgb.data(), result.data(), cmsUInt32Number(kWidth) * kHeight);
        benchmark::DoNotOptimize(result.data());
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    state.counters["threads"] = 1;
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_Transform_LittleCMS)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- deflate --------------------------------------------------------------------------------

const std::vector<std::uint8_t>& Channel8()
{
    static const std::vector<std::uint8_t> channel = [] {
        const std::vector<std::uint8_t> rgb = BenchImages::photoRgb8(kWidth, kHeight);
        std::vector<std::uint8_t> out(std::size_t(kWidth) * kHeight);
        for (std::size_t p = 0; p < out.size(); ++p)
            out[p] = rgb[p * 3 + 1];
        return out;
    }();
    return channel;
}

void BM_ZipCodec(benchmark::State& state)
{
    const std::vector<std::uint8_t>& channel = Channel8();
    std::int64_t written = 0;
    for (auto _ : state) {
        QByteArray data;
        data.reserve(int(channel.size() / 2));
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        FF::BaseReadWrite stream(&buffer, 0x4949);
        stream.SetCodec(boost::shared_ptr<FF::Codecs::BaseCodec>(new FF::Codecs::ZipCodec(&stream)));
        written = 0;
        for (int y = 0; y < kHeight; ++y)
            written += stream.WriteEncoded(channel.data() + std::size_t(y) * kWidth, kWidth);
        written += stream.GetCodec()->FlushData();
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["bytes_out"] = double(written);
    state.SetBytesProcessed(state.iterations() * std::int64_t(channel.size()));
}
BENCHMARK(BM_ZipCodec)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Compress2_zlib(benchmark::State& state)
{
    const std::vector<std::uint8_t>& channel = Channel8();
    std::vector<Bytef> out(compressBound(uLong(channel.size())));
    uLongf length = 0;
    for (auto _ : state) {
        length = uLongf(out.size());
        compress2(out.data(), &length, channel.data(), uLong(channel.size()), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_out"] = double(length);
    state.SetBytesProcessed(state.iterations() * std::int64_t(channel.size()));
}
BENCHMARK(BM_Compress2_zlib)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
