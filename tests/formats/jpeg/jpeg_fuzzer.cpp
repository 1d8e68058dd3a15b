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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzEntry::readEverything(Tavno::Document::FileFormat::FileFormatJpeg(), data, size, false);
}
