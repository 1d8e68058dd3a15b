// libFuzzer entry over the native format's reader: the document load, the composite with its
// preview, the thumbnails, the sizes and the metadata on one input held in memory. Built only on
// request with clang (MATTECORE_FUZZ); the seeded corruption tests run in CI instead. Good seeds
// are the program's own saves with layers of every kind, selections and metadata:
//   build-fuzz/tests/formats/tavno_fuzzer -max_total_time=60 -rss_limit_mb=1024 corpus/
#include "../FuzzEntry.h"

#include "formats/native/FileFormatTavno.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return FuzzEntry::initialize(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzEntry::readEverything(Tavno::Document::FileFormat::FileFormatTavno(), data, size, true);
}
