// libFuzzer entry over the PSD and PSB readers: the layered load, the merged image, the
// thumbnail and the header on one input held in memory. Built only on request with clang
// (MATTECORE_FUZZ); the seeded corruption tests run in CI instead. Good seeds are layered
// files of ImageMagick and of our own saves (8-, 16- and 32-bit, PSD and PSB):
//   build-fuzz/tests/formats/psd_fuzzer -max_total_time=60 -rss_limit_mb=1024 corpus/
#include "../FuzzEntry.h"

#include "formats/psd/FileFormatPSD.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return FuzzEntry::initialize(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzEntry::readEverything(Tavno::Document::FileFormat::FileFormatPSD(), data, size, true);
}
