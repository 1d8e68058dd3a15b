#include "core/convert/SplitBytesToTiles.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using Tavno::DataStorage::SplitBytesBand;
using Tavno::DataStorage::SplitBytesRoutine;

namespace {

constexpr int kSide = 64;
constexpr int kTileBytes = kSide * kSide;
constexpr unsigned char kGuard = 0xEE;

// How the samples of one tile's plane are chosen: at random; all the tile's reference; the
// reference but for one sample at the stretch's start, its end, or the one after the last
// whole group of 16 or 32 (where the kernels' tails begin).
enum class Fill { Random, Reference, OddFirst, OddLast, OddAfter16, OddAfter32 };

// The columns of a band's rows.
struct Row {
    int planes;
    int firstColumn;
    int width;
    int tiles() const { return (firstColumn + width + kSide - 1) / kSide; }
    // The pixels of the row in tile j.
    int begin(int j) const { return j == 0 ? 0 : j * kSide - firstColumn; }
    int end(int j) const { return std::min(width, (j + 1) * kSide - firstColumn); }
};

// The row's source bytes, to end at the last byte before a page the process may not read, so
// that a kernel reading past the row's last sample faults.
class GuardedSource {
public:
    explicit GuardedSource(std::size_t bytes)
    {
        page_ = std::size_t(sysconf(_SC_PAGESIZE));
        pages_ = (bytes + page_ - 1) / page_ + 1;
        area_ = static_cast<unsigned char*>(
            mmap(nullptr, pages_ * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (area_ == MAP_FAILED) {
            area_ = nullptr;
            return;
        }
        mprotect(area_ + (pages_ - 1) * page_, page_, PROT_NONE);
        data_ = area_ + (pages_ - 1) * page_ - bytes;
    }
    ~GuardedSource()
    {
        if (area_)
            munmap(area_, pages_ * page_);
    }
    GuardedSource(const GuardedSource&) = delete;
    GuardedSource& operator=(const GuardedSource&) = delete;
    unsigned char* data() const { return data_; }

private:
    unsigned char* area_ = nullptr;
    unsigned char* data_ = nullptr;
    std::size_t page_ = 0, pages_ = 0;
};

// Tile blocks as the tile memory holds them: 4096 bytes each, aligned to a cache line.
struct Tiles {
    explicit Tiles(int count) : bytes(static_cast<unsigned char*>(std::aligned_alloc(64, std::size_t(count) * kTileBytes)))
    {
        std::fill(bytes, bytes + std::size_t(count) * kTileBytes, kGuard);
    }
    ~Tiles() { std::free(bytes); }
    Tiles(const Tiles&) = delete;
    Tiles& operator=(const Tiles&) = delete;
    unsigned char* block(int k) const { return bytes + std::size_t(k) * kTileBytes; }
    unsigned char* bytes;
};

std::vector<SplitBytesRoutine> routinesAndEntry()
{
    std::vector<SplitBytesRoutine> all = Tavno::DataStorage::splitBytesRoutines();
    all.push_back({"splitBytesToTiles", &Tavno::DataStorage::splitBytesToTiles});
    return all;
}

} // namespace

TEST(SplitBytesToTiles, the_list_runs_anywhere_at_its_end)
{
    const std::vector<SplitBytesRoutine> routines = Tavno::DataStorage::splitBytesRoutines();
    ASSERT_FALSE(routines.empty());
    EXPECT_EQ(std::string(routines.back().name), "scalar");
}

// Every kernel, and the entry that picks one, against the sample-by-sample definition: each
// pixel's samples land in their tiles' planes at the rows' columns there and nowhere else, no
// byte past the last row's last sample is read, and a tile's plane is marked as differing
// exactly when one of its samples in the rows is not its reference (the bytes of a tile outside
// the rows never count, whatever they hold). Bands of one to a few rows of 1 to 4 samples a
// pixel, with gaps between the rows, begin at columns from 0 to 63 of their first tile and end
// inside or at the end of their last, at the top, inside or at the bottom of the tiles, with
// and without stores past the caches.
TEST(SplitBytesToTiles, every_kernel_writes_each_sample_to_its_tile_and_marks_mixed_tiles)
{
    std::mt19937 rng(129);
    const Fill fills[] = {Fill::Random, Fill::Reference, Fill::OddFirst, Fill::OddLast, Fill::OddAfter16, Fill::OddAfter32};
    struct Rows {
        int first, count;
    };
    for (const SplitBytesRoutine& routine : routinesAndEntry())
        for (int planes = 1; planes <= 4; ++planes)
            for (int firstColumn : {0, 1, 7, 16, 33, 63})
                for (int width : {1, 2, 15, 16, 17, 31, 32, 33, 48, 63, 64, 65, 100, 127, 128, 129, 200, 320})
                    for (const Rows rows : {Rows{0, 1}, Rows{5, 3}, Rows{63, 1}, Rows{59, 5}})
                        for (bool stream : {false, true}) {
                            const Row row{planes, firstColumn, width};
                            const int tiles = row.tiles();
                            const std::string where = std::string(routine.name) + " planes " + std::to_string(planes) +
                                                      " first column " + std::to_string(firstColumn) + " width " +
                                                      std::to_string(width) + " rows " + std::to_string(rows.first) +
                                                      "+" + std::to_string(rows.count) + (stream ? " streamed" : "");
                            const std::ptrdiff_t stride = std::ptrdiff_t(planes) * width + 3;
                            GuardedSource source(std::size_t(stride) * (rows.count - 1) + std::size_t(planes) * width);
                            ASSERT_NE(source.data(), nullptr);
                            const auto sample = [&](int r, int x, int c) -> unsigned char& {
                                return source.data()[std::size_t(r * stride) + std::size_t(x) * planes + c];
                            };
                            std::vector<unsigned char> references(std::size_t(tiles) * planes);
                            for (auto& r : references)
                                r = static_cast<unsigned char>(rng());
                            std::vector<unsigned char> expectDiffers(references.size(), 0);
                            for (int j = 0; j < tiles; ++j)
                                for (int c = 0; c < planes; ++c) {
                                    const std::size_t k = std::size_t(j) * planes + c;
                                    const Fill fill = fills[rng() % 6];
                                    const int b = row.begin(j), e = row.end(j);
                                    const int oddRow = int(rng() % unsigned(rows.count));
                                    int odd = -1;
                                    if (fill == Fill::OddFirst)
                                        odd = b;
                                    else if (fill == Fill::OddLast)
                                        odd = e - 1;
                                    else if (fill == Fill::OddAfter16)
                                        odd = std::min(e - 1, b + (e - b) / 16 * 16);
                                    else if (fill == Fill::OddAfter32)
                                        odd = std::min(e - 1, b + (e - b) / 32 * 32);
                                    for (int r = 0; r < rows.count; ++r)
                                        for (int x = b; x < e; ++x) {
                                            unsigned char v = references[k];
                                            if (fill == Fill::Random)
                                                v = static_cast<unsigned char>(rng());
                                            else if (x == odd && r == oddRow)
                                                v = static_cast<unsigned char>(references[k] ^ (1u << (rng() % 8)));
                                            sample(r, x, c) = v;
                                            if (v != references[k])
                                                expectDiffers[k] = 1;
                                        }
                                }
                            Tiles blocks(tiles * planes);
                            std::vector<unsigned char*> starts(std::size_t(tiles) * planes);
                            for (int j = 0; j < tiles; ++j)
                                for (int c = 0; c < planes; ++c)
                                    starts[std::size_t(j) * planes + c] =
                                        blocks.block(j * planes + c) + (j == 0 ? firstColumn : 0);
                            std::vector<unsigned char> differs(references.size(), 0);
                            SplitBytesBand band;
                            band.tileStarts = starts.data();
                            band.firstRow = rows.first;
                            band.rows = rows.count;
                            band.planeCount = planes;
                            band.source = source.data();
                            band.sourceStride = stride;
                            band.firstColumn = firstColumn;
                            band.width = width;
                            band.references = references.data();
                            band.differs = differs.data();
                            band.stream = stream;
                            routine.kernel(band);
                            Tavno::DataStorage::finishStreaming();

                            for (int j = 0; j < tiles; ++j)
                                for (int c = 0; c < planes; ++c) {
                                    const unsigned char* block = blocks.block(j * planes + c);
                                    for (int i = 0; i < kTileBytes; ++i) {
                                        const int r = i / kSide - rows.first; // the band's row there
                                        const int x = j * kSide + i % kSide - firstColumn; // and its pixel
                                        const bool inBand = r >= 0 && r < rows.count && x >= row.begin(j) && x < row.end(j);
                                        const unsigned char expected = inBand ? sample(r, x, c) : kGuard;
                                        if (block[i] != expected)
                                            FAIL() << where << ": tile " << j << " plane " << c << " byte " << i
                                                   << " holds " << int(block[i]) << ", not " << int(expected);
                                    }
                                    const std::size_t k = std::size_t(j) * planes + c;
                                    ASSERT_EQ(differs[k], expectDiffers[k]) << where << ": tile " << j << " plane " << c;
                                }
                        }
}

// A mark once set stays: a row of reference samples clears nothing.
TEST(SplitBytesToTiles, marks_are_never_cleared)
{
    for (const SplitBytesRoutine& routine : routinesAndEntry()) {
        const int planes = 3, width = 130;
        std::vector<unsigned char> source(std::size_t(planes) * width, 9);
        Tiles blocks(3 * planes);
        std::vector<unsigned char*> starts(std::size_t(3) * planes);
        for (int k = 0; k < 3 * planes; ++k)
            starts[std::size_t(k)] = blocks.block(k);
        std::vector<unsigned char> references(starts.size(), 9);
        std::vector<unsigned char> differs(starts.size(), 1);
        SplitBytesBand band;
        band.tileStarts = starts.data();
        band.rows = 2;
        band.planeCount = planes;
        band.source = source.data();
        band.width = width;
        band.references = references.data();
        band.differs = differs.data();
        routine.kernel(band);
        for (unsigned char d : differs)
            EXPECT_EQ(d, 1) << routine.name;
    }
}

// The entry refuses what it cannot place (no pixels or rows, no planes or more than four, a
// first column outside a tile, rows beyond the tiles' last) and writes nothing.
TEST(SplitBytesToTiles, the_entry_writes_nothing_for_arguments_out_of_range)
{
    std::vector<unsigned char> source(64 * 5 * 4, 3);
    Tiles blocks(5);
    std::vector<unsigned char*> starts(5);
    for (int k = 0; k < 5; ++k)
        starts[std::size_t(k)] = blocks.block(k);
    std::vector<unsigned char> references(5, 0), differs(5, 0);
    struct Case {
        int planes, firstColumn, width, firstRow, rows;
    };
    for (const Case& c : {Case{3, 0, 0, 0, 1}, Case{0, 0, 10, 0, 1}, Case{5, 0, 10, 0, 1}, Case{3, -1, 10, 0, 1},
                          Case{3, 64, 10, 0, 1}, Case{3, 0, 10, 0, 0}, Case{3, 0, 10, -1, 1}, Case{3, 0, 10, 63, 2},
                          Case{3, 0, 10, 64, 1}}) {
        SplitBytesBand band;
        band.tileStarts = starts.data();
        band.firstRow = c.firstRow;
        band.rows = c.rows;
        band.planeCount = c.planes;
        band.source = source.data();
        band.sourceStride = 30;
        band.firstColumn = c.firstColumn;
        band.width = c.width;
        band.references = references.data();
        band.differs = differs.data();
        Tavno::DataStorage::splitBytesToTiles(band);
        for (int k = 0; k < 5; ++k)
            for (int i = 0; i < kTileBytes; ++i)
                ASSERT_EQ(blocks.block(k)[i], kGuard) << c.planes << " " << c.firstColumn << " " << c.width << " "
                                                      << c.firstRow << " " << c.rows;
        for (unsigned char d : differs)
            ASSERT_EQ(d, 0);
    }
}
