// libFuzzer entry over the JPEG reader: the image with its preview, the thumbnail, the sizes
// and the metadata on one input held in memory. Built only on request with clang
// (MATTECORE_FUZZ); the seeded corruption tests run in CI instead. Good seeds are cjpeg's
// baseline, progressive, arithmetic and restart-interval files and exiftool-tagged ones:
//   build-fuzz/tests/formats/jpeg_fuzzer -max_total_time=60 -rss_limit_mb=1024 corpus/
#include "../FuzzEntry.h"

#include "formats/jpeg/FileFormatJpeg.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return FuzzEntry::initialize(argc, argv);
}

namespace {

// The reader cannot judge an arithmetic-coded frame against its data (that coder spends
// almost nothing on a flat picture), so a few hundred bytes may rightly declare 294 MP, and
// reading it takes about 6 bytes a pixel, past the fuzzer's memory limit. Such inputs are
// skipped; any frame start of that kind counts, as the library skips stray bytes to find one.
constexpr std::uint64_t kArithmeticPixels = std::uint64_t(1) << 25;

bool declaresLargeArithmeticFrame(const std::uint8_t* data, std::size_t size)
{
    for (std::size_t i = 0; i + 9 <= size; ++i) {
        const std::uint8_t m = data[i + 1];
        if (data[i] != 0xFF || m < 0xC9 || m > 0xCF || m == 0xCC)
            continue;
        const std::uint64_t h = std::uint64_t(data[i + 5]) << 8 | data[i + 6];
        const std::uint64_t w = std::uint64_t(data[i + 7]) << 8 | data[i + 8];
        if (w * h > kArithmeticPixels)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (declaresLargeArithmeticFrame(data, size))
        return 0;
    return FuzzEntry::readEverything(Tavno::Document::FileFormat::FileFormatJpeg(), data, size, false);
}
