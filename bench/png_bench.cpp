// PNG decoding and encoding of a 24-megapixel RGBA 8-bit image beside libpng (a benchmark-only
// reference) at the same zlib level: our full-size load into a tiled plane, the load that also
// makes the reduced preview plane, and the save with its per-row filter choice, on one thread
// and on all of them; libpng reads into and writes from one interleaved buffer.
#include "colour/ProcessingCMM.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "document/MetaData.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/FileSaveOptionsBase.h"
#include "CompetingLoad.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <random>
#include <vector>

namespace DS = Tavno::DataStorage;
namespace FF = Tavno::Document::FileFormat;

namespace {

// 6000 x 4000 pixels of four bytes make a 96,000,000-byte buffer with rows of 24,000 bytes; pixel
// offsets are widened to std::size_t before they are multiplied.
constexpr int kWidth = 6000, kHeight = 4000;
// libpng gets this level through png_set_compression_level and our encoder through the settings,
// so change it here for both or the two encode results no longer compare.
constexpr int kLevel = 6;

// A photograph-like image: smooth gradients with a little noise and a soft alpha edge.
const std::vector<std::uint8_t>& pixels()
{
    // Built on the first call and kept until exit. main() makes that call before the benchmarks
    // run, so generating the image never falls into a measured loop.
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> d(std::size_t(kWidth) * kHeight * 4);
        // The fixed seed gives the same image in every run, so times and encoded sizes can be
        // compared between runs.
        std::mt19937 rng(5);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* p = &d[(std::size_t(y) * kWidth + x) * 4];
                // One noise value from -4 to 4 is shared by the three colour bytes of a pixel;
                // alpha gets none. The clamps below are needed because a dark pixel such as 0 - 4
                // would otherwise wrap to 252.
                const int n = int(rng() % 9) - 4;
                p[0] = std::uint8_t(std::clamp((x * 255) / kWidth + n, 0, 255));
                p[1] = std::uint8_t(std::clamp((y * 255) / kHeight + n, 0, 255));
                p[2] = std::uint8_t(std::clamp(((x + y) * 127) / kWidth + n, 0, 255));
                // Alpha stays 0 up to x = 2003, becomes 1 at x = 2004 and reaches 255 at x = 3020,
                // so the image has a transparent part, a ramp about a thousand pixels wide and an
                // opaque part.
                p[3] = std::uint8_t(std::clamp((x - kWidth / 3) / 4, 0, 255));
            }
        return d;
    }();
    return data;
}

// Copies the interleaved pixels into a plane for our encoder. The channel set, the element type
// and the 24,000-byte row stride must all match the layout pixels() produces.
DS::PixelPlane plane()
{
    const DS::ChannelSet set = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
    DS::PixelPlane p(set, DS::CT_UInt8, Tavno::Detail::SizeT<int>(kWidth, kHeight));
    DS::setData(p, Tavno::Detail::RectT<int>(0, 0, kWidth, kHeight), pixels().data(), unsigned(kWidth * 4),
                DS::PixelFormat(set, DS::CT_UInt8));
    return p;
}

void writeToVector(png_structp png, png_bytep data, png_size_t n)
{
    // The pointer is the vector handed to png_set_write_fn. libpng delivers its output in file
    // order, so appending each piece yields the complete file.
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Serves both as the maker of the decoders' input file and as the timed body of BM_Encode_libpng.
// The result vector starts empty on each call, so its growth is part of the encode time.
std::vector<std::uint8_t> libpngEncode()
{
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 when first reached. An error in a later libpng call jumps back here with a
    // non-zero value, and the caller then receives an empty vector.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, writeToVector, nullptr);
    png_set_compression_level(png, kLevel);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The image is written without interlacing, so one pass over the rows is enough.
    for (int y = 0; y < kHeight; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels().data() + std::size_t(y) * kWidth * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A read position in a byte vector it does not own; the vector must outlive it. at is the index of
// the next unread byte.
struct Reader {
    const std::vector<std::uint8_t>* data;
    std::size_t at;
};

void readFromVector(png_structp png, png_bytep out, png_size_t n)
{
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    // png_error does not return but jumps to the caller's setjmp, so the copy below never runs
    // past the end of the data.
    if (r->at + n > r->data->size())
        png_error(png, "short");
    std::memcpy(out, r->data->data() + r->at, n);
    r->at += n;
}

// The file both decoders read: libpng's own, at the same level.
const std::vector<std::uint8_t>& file()
{
    // Encoded once on the first call, which main() makes before any timing starts.
    static const std::vector<std::uint8_t> f = libpngEncode();
    return f;
}

void BM_Decode_libpng(benchmark::State& state)
{
    // Allocated and zero-filled before the loop and reused, so neither cost is part of the libpng
    // decode time.
    std::vector<std::uint8_t> image(std::size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        // A new cursor for each iteration starts the read at byte 0 again.
        Reader r{&file(), 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng failed");
            break;
        }
        png_set_read_fn(png, &r, readFromVector);
        png_read_info(png, info);
        // No transformations are requested, so each row arrives as the file's own 8-bit RGBA and
        // fills exactly kWidth * 4 bytes of the image.
        for (int y = 0; y < kHeight; ++y)
            png_read_row(png, image.data() + std::size_t(y) * kWidth * 4, nullptr);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(image.data());
    }
    // The rate counts decoded pixel bytes, not the compressed bytes read.
    state.SetBytesProcessed(state.iterations() * std::int64_t(image.size()));
}

// Body of both decode benchmarks; preview only decides whether LoadPlane receives an image to fill
// or null. The plane, the metadata and the format object are created and destroyed inside the
// timed loop.
void decodeOurs(benchmark::State& state, bool preview)
{
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    // QByteArray copies the file here, outside the loop. Each QBuffer below then works directly on
    // this array, which therefore has to outlive it.
    QByteArray bytes(reinterpret_cast<const char*>(file().data()), int(file().size()));
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FF::FileFormatPNG format;
        DS::PixelPlane p;
        FF::ProfileRef profile;
        FF::MetaDataRef meta(new Tavno::Document::MetaData);
        QImage image;
        if (!format.LoadPlane(&buffer, p, profile, meta, preview ? &image : nullptr, nullptr))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(p.width());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kWidth) * kHeight * 4);
}

void BM_Decode_Mattecore(benchmark::State& state)
{
    decodeOurs(state, false);
}

void BM_DecodeTwoPlane_Mattecore(benchmark::State& state)
{
    decodeOurs(state, true);
}

void BM_Encode_libpng(benchmark::State& state)
{
    // Kept outside the loop so that the size of the last encoded file can be reported as a counter
    // beside the time.
    std::size_t size = 0;
    for (auto _ : state)
        size = libpngEncode().size();
    state.counters["bytes"] = double(size);
    state.SetBytesProcessed(state.iterations() * std::int64_t(kWidth) * kHeight * 4);
}

void BM_Encode_Mattecore(benchmark::State& state)
{
    Tavno::Tasks::ScopedThreadCount threads(int(state.range(0)));
    // Filled before the loop, so that converting the interleaved pixels to a plane is not timed.
    const DS::PixelPlane source = plane();
    // The default QSettings object finds its store through the organisation and application names
    // and the path that main() sets, so this value lands in the temporary folder.
    QSettings().setValue(QStringLiteral("FileOptions/PNG/Compression"), kLevel);
    std::size_t size = 0;
    for (auto _ : state) {
        // A new, empty buffer for each save makes its final size that of a single file. The
        // options hold a plain pointer to it, so it has to live until Save returns.
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        FF::FileFormatPNG format;
        FF::FileSaveOptionsBase::ptr_t options = format.CreateNativeSaveOptions(
            DS::CS_RGB, DS::CT_UInt8, source.size(), FF::eCapSave | FF::eCapAlpha, {});
        options->plane = source;
        options->device = &buffer;
        if (!format.Save(options, nullptr))
            state.SkipWithError("save failed");
        size = std::size_t(buffer.size());
    }
    state.counters["bytes"] = double(size);
    state.SetBytesProcessed(state.iterations() * std::int64_t(kWidth) * kHeight * 4);
}

} // namespace

BENCHMARK(BM_Decode_libpng)->Unit(benchmark::kMillisecond)->Iterations(3);
// Argument 1 measures one thread and 0 all of them. The iteration count is fixed rather than left
// to the library's own search.
BENCHMARK(BM_Decode_Mattecore)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DecodeTwoPlane_Mattecore)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Encode_libpng)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Encode_Mattecore)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    // Has to be set before QGuiApplication is constructed, because the platform plugin is chosen
    // there; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TAVNO"));
    QCoreApplication::setApplicationName(QStringLiteral("Mattecore"));
    // Removed with its contents when main() returns, so it must stay alive while the benchmarks
    // use the settings.
    QTemporaryDir store;
    // setPath does not affect QSettings objects that already exist, so it comes before the first
    // one is made here.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    Tavno::CMM::initPixelColourManagement();
    // Both static buffers are filled now, so that the first benchmark does not pay for them.
    pixels();
    file();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
