// libFuzzer entry over the TIFF reader: every read-side entry point on one input held in
// memory. Built only on request with clang (MATTECORE_FUZZ); the seeded corruption test runs in
// CI instead.
//   build-fuzz/tests/formats/tiff_fuzzer -max_total_time=60 corpus/
#include "../FuzzEntry.h"

#include "formats/tiff/FileFormatTiff.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return FuzzEntry::initialize(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzEntry::readEverything(Tavno::Document::FileFormat::FileFormatTiff(), data, size, false);
}
