// Starts pixel storage in a process of its own (the swap file is made in TMPDIR before main).
//
//   storage_startup_probe
//       prints the swap file's name and mode, and whether it exists, then exits normally.
//   storage_startup_probe hold
//       prints the swap file's name, then waits until its input ends, then exits normally.
//   storage_startup_probe fill <MiB>
//       writes that many MiB of incompressible tiles through 32 MiB of tile memory, so that the
//       rest must go to the swap file; prints what the swap file's writes met ("failures",
//       "error", "folder"), the disk space the file held then ("held"), and after the tiles are
//       gone and memory is handed back, the space it holds ("held_at_end") beside the bytes of
//       the blocks still in use ("in_use_at_end").
#include "core/datachannel/DataChannel.h"
#include "core/swap/SwapFile.h"
#include "core/tiles/MemoryBudget.h"
#include "core/tiles/TileDataAllocator.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace Tavno::DataStorage;

namespace {

long long heldBytes(const QString& name)
{
    struct stat st {};
    return ::stat(QFile::encodeName(name).constData(), &st) == 0 ? (long long)st.st_blocks * 512 : -1;
}

int fill(int mebibytes)
{
    SwapFile& swap = TileDataAllocator::swapFile();
    TileDataAllocator::setLimit(TileDataAllocator::kMinChunks);
    std::mt19937 random(11);
    std::vector<std::unique_ptr<DataChannel>> channels;
    bool exhausted = false;
    try {
        // 4 MiB channels of 8-bit tiles, each tile written with noise.
        for (int i = 0; i < mebibytes / 4; ++i) {
            channels.push_back(std::make_unique<DataChannel>(Tavno::Detail::SizeT<int>(2048, 2048), CT_UInt8));
            DataChannel& ch = *channels.back();
            for (int t = 0; t < ch.tileCount(); ++t) {
                DataChannel::TileReadWrite tile(&ch, t);
                auto* bytes = static_cast<std::uint32_t*>(tile.data());
                for (int k = 0; k < 1024; ++k)
                    bytes[k] = random();
            }
        }
    } catch (const std::logic_error& e) {
        exhausted = true;
        std::printf("exhausted=%s\n", e.what());
    }
    std::printf("failures=%d\n", swap.writeFailures());
    std::printf("error=%s\n", swap.lastWriteError() ? std::strerror(swap.lastWriteError()) : "");
    std::printf("folder=%s\n", QFile::encodeName(swap.folder()).constData());
    std::printf("held=%lld\n", heldBytes(swap.fileName()));
    channels.clear();
    MemoryBudget::handBack();
    std::printf("held_at_end=%lld\n", heldBytes(swap.fileName()));
    // Blocks still in use (a uniform tile the cache keeps may be swapped out, say).
    std::printf("in_use_at_end=%lld\n", (long long)(swap.tableSize() - 1 - swap.freeBlockCount()) * SwapFile::kBlockSize);
    std::fflush(stdout);
    return exhausted ? 0 : 4;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "fill" && argc > 2)
        return fill(std::atoi(argv[2]));
    if (mode == "hold") {
        DataChannel ch({10, 10}, CT_UInt8);
        std::printf("%s\n", qPrintable(TileDataAllocator::swapFile().fileName()));
        std::fflush(stdout);
        char line[64];
        while (std::fgets(line, sizeof line, stdin)) {
        }
        return 0;
    }
    DataChannel ch({10, 10}, CT_UInt8);
    const QString name = TileDataAllocator::swapFile().fileName();
    struct stat st {};
    const int ok = ::stat(QFile::encodeName(name).constData(), &st);
    std::printf("%s\n%o\n%d\n", qPrintable(name), unsigned(st.st_mode & 0777), ok == 0 ? 1 : 0);
    return 0;
}
