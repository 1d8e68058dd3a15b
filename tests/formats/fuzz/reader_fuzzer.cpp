// libFuzzer entry over one reader chosen at build time: every read-side entry point on one
// input held in memory. Each program names its reader's header and class
// (FUZZ_READER_HEADER, FUZZ_READER_CLASS); built only on request with clang (MATTECORE_FUZZ).
//   build-fuzz/tests/formats/bmp_fuzzer -max_total_time=60 corpus/
#include "../FuzzEntry.h"

#include FUZZ_READER_HEADER

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return FuzzEntry::initialize(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzEntry::readEverything(Tavno::Document::FileFormat::FUZZ_READER_CLASS(), data, size, false);
}
