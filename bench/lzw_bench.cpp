// LZW unpacking of preset byte arrays beside zlib's inflate of the same source (the peer), in
// one run. Both decode what their own packer made of the same bytes; throughput is counted on
// the unpacked size. Single-threaded: the codec's tables allow one unpacking at a time.
#include "app/presets/LzwPacking.h"

#include <QBuffer>
#include <QByteArray>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Check bytes and colour text as a preset holds them, repeated with some noise, and mixed
// noise: two kinds of data that LZW packs well and poorly.
std::vector<std::uint8_t> source(int kind, std::size_t size)
{
    std::mt19937 random(7);
    std::vector<std::uint8_t> data;
    data.reserve(size);
    const char* text = "255/0/0;0/128/255;12/34/56;";
    while (data.size() < size) {
        if (kind == 0) {
            for (const char* p = text; *p && data.size() < size; ++p)
                data.push_back(std::uint8_t(*p));
            if (data.size() < size)
                data.push_back(std::uint8_t(random() % 2));
        } else {
            data.push_back(std::uint8_t("ACGT"[random() % 4] + (random() % 16 == 0 ? random() % 64 : 0)));
        }
    }
    return data;
}

QByteArray lzwPacked(const std::vector<std::uint8_t>& data)
{
    QByteArray packed;
    QBuffer buffer(&packed);
    buffer.open(QIODevice::WriteOnly);
    xf_cFile file(&buffer);
    xf_PackLZW(data.data(), data.size(), file, 0);
    return packed;
}

std::vector<std::uint8_t> zlibPacked(const std::vector<std::uint8_t>& data)
{
    uLongf size = compressBound(uLong(data.size()));
    std::vector<std::uint8_t> packed(size);
    compress2(packed.data(), &size, data.data(), uLong(data.size()), Z_DEFAULT_COMPRESSION);
    packed.resize(size);
    return packed;
}

void BM_LzwUnpack(benchmark::State& state)
{
    const std::vector<std::uint8_t> data = source(int(state.range(0)), std::size_t(state.range(1)));
    const QByteArray packed = lzwPacked(data);
    std::vector<std::uint8_t> output(data.size());
    for (auto _ : state) {
        xf_cFile file(packed);
        const unsigned long produced = xf_UnpackLZW(file, output.data(), output.size());
        if (produced != data.size())
            state.SkipWithError("LZW unpack failed");
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
    state.counters["packed_ratio"] = double(packed.size()) / double(data.size());
}

void BM_ZlibInflate(benchmark::State& state)
{
    const std::vector<std::uint8_t> data = source(int(state.range(0)), std::size_t(state.range(1)));
    const std::vector<std::uint8_t> packed = zlibPacked(data);
    std::vector<std::uint8_t> output(data.size());
    for (auto _ : state) {
        uLongf size = uLongf(output.size());
        if (uncompress(output.data(), &size, packed.data(), uLong(packed.size())) != Z_OK || size != data.size())
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
    state.counters["packed_ratio"] = double(packed.size()) / double(data.size());
}

// kind 0: preset-like text, kind 1: noisy letters; 4 KB (a large preset) and 4 MB.
void Sizes(benchmark::internal::Benchmark* b)
{
    for (const int kind : {0, 1})
        for (const int size : {4 << 10, 4 << 20})
            b->Args({kind, size});
    b->MinTime(0.2)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_LzwUnpack)->Apply(Sizes);
BENCHMARK(BM_ZlibInflate)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
