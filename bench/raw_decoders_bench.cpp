// Raw-data decoders on synthetic 24-megapixel (6000 x 4000) CFA DNGs, each beside LibRaw's
// open_buffer + unpack of the same file in the same run (LibRaw is a benchmark-only peer):
//   lossless JPEG in 256 x 256 tiles (ours on one thread, and tiles spread over the scheduler)
//   lossless JPEG in one strip
//   uncompressed 12-bit data
// and Nikon Huffman rows of the same size beside our lossless-JPEG rate (LibRaw does not take
// a synthetic NEF). Files are made once by the tests' encoders.
#include "DngFixtures.h"
#include "RawMakerEncoders.h"

#include "core/tasks/TaskScheduler.h"
#include "formats/raw/codecs/JpegCodec.h"
#include "formats/raw/codecs/NikonHuffmanCodec.h"
#include "formats/raw/codecs/PackedRawCodecs.h"

#include <benchmark/benchmark.h>
#include <libraw/libraw.h>

#include <QTemporaryDir>

using namespace RawTest;
namespace C = FF::Codecs;

namespace {

constexpr unsigned int kWidth = 6000, kHeight = 4000, kTile = 256;

struct DngFile {
    DngLayout layout;
    Bytes bytes;
    std::vector<unsigned long long> offsets;
};

const Samples& Image()
{
    static const Samples s = RandomSamples(std::size_t(kWidth) * kHeight, 14, 2024);
    return s;
}

QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

DngFile Make(const DngLayout& l, const std::vector<Bytes>& units, const char* name)
{
    DngFile f;
    f.layout = l;
    const std::string path = Dir().filePath(QString::fromLatin1(name)).toStdString();
    f.bytes = WriteDng(path, l, units);
    f.offsets = DngOffsets(path);
    return f;
}

const DngFile& Tiled()
{
    static const DngFile f = [] {
        DngLayout l;
        l.width = kWidth, l.height = kHeight, l.bits = 14, l.tileWidth = kTile, l.tileLength = kTile;
        return Make(l, LosslessTiles(Image(), kWidth, kHeight, kTile, kTile, 1, true, 14), "tiles.dng");
    }();
    return f;
}

const DngFile& Strip()
{
    static const DngFile f = [] {
        DngLayout l;
        l.width = kWidth, l.height = kHeight, l.bits = 14, l.rowsPerStrip = kHeight;
        LosslessOptions o;
        o.width = kWidth / 2, o.height = kHeight, o.frameComponents = 2, o.tableCount = 2, o.precision = 14;
        return Make(l, {EncodeLosslessJpeg(Image(), o)}, "strip.dng");
    }();
    return f;
}

const DngFile& Packed12()
{
    static const DngFile f = [] {
        DngLayout l;
        l.width = kWidth, l.height = kHeight, l.bits = 12, l.rowsPerStrip = kHeight, l.compression = 1;
        Samples s12 = Image();
        for (unsigned short& v : s12)
            v &= 0xFFF;
        return Make(l, {PackRaw12(s12)}, "packed12.dng");
    }();
    return f;
}

const Bytes& Nikon()
{
    static const Bytes b = [] {
        const unsigned short pred[4] = {0, 0, 0, 0};
        return EncodeNikon(Image(), kWidth, kHeight, 5, 0, pred);
    }();
    return b;
}

void LibRawUnpack(benchmark::State& state, const DngFile& f)
{
    for (auto _ : state) {
        LibRaw raw;
        if (raw.open_buffer(const_cast<unsigned char*>(f.bytes.data()), f.bytes.size()) != LIBRAW_SUCCESS ||
            raw.unpack() != LIBRAW_SUCCESS) {
            state.SkipWithError("LibRaw refused the file");
            return;
        }
        benchmark::DoNotOptimize(raw.imgdata.rawdata.raw_image);
    }
    state.counters["MP/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The tiles [first, last) of the file into the image, through one stream and decoder.
void DecodeTiles(const QByteArray& data, const DngFile& f, std::int64_t first, std::int64_t last, Samples& image)
{
    QByteArray shared = data;
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    FF::BaseReadWrite stream(&buffer, 0x4949);
    boost::shared_ptr<C::TileJpegCodec> codec(new C::TileJpegCodec(&stream, false));
    stream.SetCodec(codec);
    const unsigned int across = (kWidth + kTile - 1) / kTile;
    Samples tile(std::size_t(kTile) * kTile);
    for (std::int64_t k = first; k < last; ++k) {
        stream.Seek(f.offsets[std::size_t(k)]);
        codec->Reset();
        stream.ReadDecoded(tile.data(), unsigned(tile.size()));
        const unsigned int tx = unsigned(k % across) * kTile, ty = unsigned(k / across) * kTile;
        for (unsigned int y = 0; y < kTile && ty + y < kHeight; ++y)
            std::copy_n(tile.begin() + std::ptrdiff_t(y) * kTile, std::min(kTile, kWidth - tx),
                        image.begin() + std::ptrdiff_t((ty + y) * kWidth + tx));
    }
}

void BM_OursLosslessTiles(benchmark::State& state)
{
    const DngFile& f = Tiled();
    const QByteArray data = toQt(f.bytes);
    Samples image(std::size_t(kWidth) * kHeight);
    const int threads = int(state.range(0));
    Tavno::Tasks::ScopedThreadCount guard(threads ? threads : Tavno::Tasks::threadCount());
    const std::int64_t tiles = std::int64_t(f.offsets.size());
    for (auto _ : state) {
        if (threads == 1)
            DecodeTiles(data, f, 0, tiles, image);
        else
            Tavno::Tasks::parallelFor(0, tiles, 8, [&](std::int64_t b, std::int64_t e) { DecodeTiles(data, f, b, e, image); });
        benchmark::DoNotOptimize(image.data());
    }
    if (image != Image())
        state.SkipWithError("tiles decoded wrong");
    state.counters["threads"] = threads ? threads : Tavno::Tasks::threadCount();
    state.counters["MP/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LibRawLosslessTiles(benchmark::State& state)
{
    LibRawUnpack(state, Tiled());
}

template <class Make>
void DecodeRows(benchmark::State& state, const Bytes& bytes, unsigned long long offset, Make make, const Samples& expect)
{
    const QByteArray data = toQt(bytes);
    Samples image(std::size_t(kWidth) * kHeight);
    for (auto _ : state) {
        QByteArray shared = data;
        QBuffer buffer(&shared);
        buffer.open(QIODevice::ReadOnly);
        FF::BaseReadWrite stream(&buffer, 0x4949);
        stream.Seek(offset);
        boost::shared_ptr<C::BaseCodec> codec(make(&stream));
        stream.SetCodec(codec);
        for (unsigned int row = 0; row < kHeight; ++row)
            stream.ReadDecoded(image.data() + std::size_t(row) * kWidth, kWidth);
        benchmark::DoNotOptimize(image.data());
    }
    if (image != expect)
        state.SkipWithError("rows decoded wrong");
    state.counters["MP/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_OursLosslessStrip(benchmark::State& state)
{
    DecodeRows(state, Strip().bytes, Strip().offsets[0],
               [](FF::BaseReadWrite* s) { return new C::StripJpegCodec(s, false); }, Image());
}

void BM_LibRawLosslessStrip(benchmark::State& state)
{
    LibRawUnpack(state, Strip());
}

void BM_OursUnpacked12Bit(benchmark::State& state)
{
    static const Samples expect = [] {
        Samples s = Image();
        for (unsigned short& v : s)
            v &= 0xFFF;
        return s;
    }();
    DecodeRows(state, Packed12().bytes, Packed12().offsets[0], [](FF::BaseReadWrite* s) { return new C::Raw12Bit(s); },
               expect);
}

void BM_LibRawUnpacked12Bit(benchmark::State& state)
{
    LibRawUnpack(state, Packed12());
}

void BM_OursNikonHuffman(benchmark::State& state)
{
    static const std::vector<unsigned short> identity = [] {
        std::vector<unsigned short> c(1u << 14);
        for (std::size_t i = 0; i < c.size(); ++i)
            c[i] = static_cast<unsigned short>(i);
        return c;
    }();
    const unsigned short pred[4] = {0, 0, 0, 0};
    DecodeRows(state, Nikon(), 0,
               [&](FF::BaseReadWrite* s) { return new C::NikonHuffmanCodec(s, 5, 0, pred, identity); }, Image());
}

} // namespace

BENCHMARK(BM_OursLosslessTiles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_LibRawLosslessTiles)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_OursLosslessStrip)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_LibRawLosslessStrip)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_OursUnpacked12Bit)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_LibRawUnpacked12Bit)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_OursNikonHuffman)->Unit(benchmark::kMillisecond)->MinTime(0.5);
