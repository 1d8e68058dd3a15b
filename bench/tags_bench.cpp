// Reading the directories of a TIFF with 100,000 strips (StripOffsets and StripByteCounts of
// 100,000 values each): our ReadMetaData into the node tree beside libtiff opening the same
// bytes from memory and fetching both arrays. Both run single-threaded. Then the two shapes
// whose nodes are many: a chain of as many directories as one walk reads (65,536, a file of
// under 3 MB) and one directory of 28,000 entries; each must cost in proportion to its length.
#include "formats/MetaDataNodes.h"
#include "formats/tags/TagsFileStruct.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QTemporaryDir>
#include <QFile>

#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

// Times the reading of TIFF directories from bytes held in memory, so no disk access falls inside
// a timed loop. The strip file is written once by libtiff and read both by TagsFileStruct, through
// a QBuffer, and by libtiff, through callbacks that move a Memory cursor over the same bytes. The
// chain and wide shapes are laid out byte by byte by directories() and timed by readTree. Every
// timed loop also checks what was read, so a reader that gives up early is reported as an error
// and not as a fast result.
constexpr unsigned kStrips = 100000;

// One column of 100,000 rows, a strip per row, written by libtiff.
const QByteArray& stripTiff()
{
    // Built on the first call and shared by both strip benchmarks. The temporary folder is deleted
    // when the lambda returns; only the bytes are kept.
    static const QByteArray bytes = [] {
        QTemporaryDir dir;
        const QByteArray path = dir.filePath("strips.tif").toLocal8Bit();
        TIFF* tif = TIFFOpen(path.constData(), "w");
        if (!tif)
            throw std::runtime_error("TIFFOpen failed");
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 1u);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kStrips);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // With one 8-bit pixel per row and one row per strip, each strip holds a single byte. The
        // offsets pass 65,535 and so need at least four bytes each, which makes that array alone
        // 400,000 bytes against 100,000 of pixels.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1u);
        TIFFSetField(tif, TIFFTAG_MAKE, "Bench");
        for (unsigned row = 0; row < kStrips; ++row) {
            unsigned char v = static_cast<unsigned char>(row);
            TIFFWriteScanline(tif, &v, row, 0);
        }
        // Closing writes the directory with the two strip arrays, so the file must not be read
        // back before this.
        TIFFClose(tif);
        QFile f(QString::fromLocal8Bit(path));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    return bytes;
}

// The read position libtiff hands back to each callback. It does not own the array, which has to
// outlive the TIFF handle.
struct Memory {
    const QByteArray* data;
    toff_t pos;
};

tsize_t memRead(thandle_t h, tdata_t buf, tsize_t n)
{
    auto* m = static_cast<Memory*>(h);
    const toff_t size = toff_t(m->data->size());
    // Cuts the request to what is left: with 10 bytes, pos 8 and n 4 it gives 2. The test for the
    // end comes first because toff_t is unsigned, and size - pos would wrap to a huge value once
    // pos is past the end.
    const tsize_t take = m->pos >= size ? 0 : tsize_t(std::min<toff_t>(toff_t(n), size - m->pos));
    std::memcpy(buf, m->data->constData() + m->pos, size_t(take));
    m->pos += toff_t(take);
    return take;
}
// TIFFClientOpen expects a write callback even in read mode; this one reports that nothing was
// written.
tsize_t memWrite(thandle_t, tdata_t, tsize_t)
{
    return 0;
}
toff_t memSeek(thandle_t h, toff_t off, int whence)
{
    auto* m = static_cast<Memory*>(h);
    const toff_t size = toff_t(m->data->size());
    // The position is not clamped; past the end, memRead simply returns 0. A negative offset
    // arrives as a large unsigned value and the addition wraps to the right place: -8 from the end
    // of 100 bytes gives 92.
    m->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? m->pos + off : size + off;
    return m->pos;
}
// Nothing to release, since the cursor is a local of the benchmark and the bytes belong to
// stripTiff.
int memClose(thandle_t)
{
    return 0;
}
toff_t memSize(thandle_t h)
{
    return toff_t(static_cast<Memory*>(h)->data->size());
}

void BM_ReadMetaData_Ours(benchmark::State& state)
{
    // QBuffer needs a pointer to a non-const array. The copy shares its data with the original, so
    // it costs almost nothing.
    QByteArray bytes = stripTiff();
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Tavno::Document::FileFormat::TagsFileStruct tags(&buffer, 0);
        Tavno::Document::FileFormat::PContainerNode root;
        tags.ReadMetaData(root);
        const auto ifd0 = root.FindContainer("/TMP/IFD0");
        // Counting the values shows that the whole array was read into the tree, not just its
        // directory entry.
        if (ifd0.GetDataNode(QByteArray("StripOffsets"))->values.size() != int(kStrips))
            state.SkipWithError("strip offsets missing");
        benchmark::DoNotOptimize(root);
    }
    state.counters["strips"] = kStrips;
}
BENCHMARK(BM_ReadMetaData_Ours)->Unit(benchmark::kMillisecond);

void BM_ReadDirectory_LibTiff(benchmark::State& state)
{
    const QByteArray& bytes = stripTiff();
    // This setting is process-wide; it keeps the printing of warnings out of the timing.
    TIFFSetWarningHandler(nullptr);
    for (auto _ : state) {
        Memory m{&bytes, 0};
        // The cursor is new in each iteration, so every open starts at byte 0. The two null
        // arguments are the mapping callbacks; without them libtiff has to fetch its data through
        // memRead.
        TIFF* tif = TIFFClientOpen("mem", "r", &m, memRead, memWrite, memSeek, memClose, memSize, nullptr, nullptr);
        uint64_t* offsets = nullptr;
        uint64_t* counts = nullptr;
        // The arrays belong to the TIFF handle and are gone after TIFFClose, so they are used
        // before it. If the open failed, the first test stops the rest from touching a null
        // handle.
        if (!tif || !TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets) ||
            !TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts) || TIFFNumberOfStrips(tif) != kStrips)
            state.SkipWithError("libtiff read failed");
        benchmark::DoNotOptimize(offsets);
        benchmark::DoNotOptimize(counts);
        if (tif)
            TIFFClose(tif);
    }
    state.counters["strips"] = kStrips;
}
BENCHMARK(BM_ReadDirectory_LibTiff)->Unit(benchmark::kMillisecond);

// Stores the low byte first whatever the machine's own byte order: 0x1234 becomes 34 12.
void putWord(QByteArray& b, std::uint32_t at, std::uint16_t v)
{
    b[int(at)] = char(v & 0xFF);
    b[int(at) + 1] = char(v >> 8);
}

void putLong(QByteArray& b, std::uint32_t at, std::uint32_t v)
{
    putWord(b, at, std::uint16_t(v & 0xFFFF));
    putWord(b, at + 2, std::uint16_t(v >> 16));
}

// Little-endian directories one after the other from byte 8, each of the given entries of one
// SHORT value (tag, value), each pointing at the next.
QByteArray directories(unsigned count, unsigned entries)
{
    // A two-byte entry count, 12 bytes per entry and a four-byte link to the next directory. One
    // entry makes 18 bytes, so 65,536 such directories and the 8-byte header come to 1,179,656
    // bytes.
    const std::uint32_t size = 2 + 12 * entries + 4;
    QByteArray b(int(8 + std::uint64_t(size) * count), '\0');
    b[0] = b[1] = 'I';
    putWord(b, 2, 42);
    putLong(b, 4, 8);
    for (unsigned d = 0; d < count; ++d) {
        const std::uint32_t at = 8 + d * size;
        putWord(b, at, std::uint16_t(entries));
        for (unsigned e = 0; e < entries; ++e) {
            const std::uint32_t entry = at + 2 + 12 * e;
            // TIFF wants the tags of a directory in ascending order, which 1000 + e ensures. The
            // tag and the entry count are 16-bit fields; 28,000 entries end at tag 28,999, well
            // within range.
            putWord(b, entry, std::uint16_t(entries == 1 ? 274 : 1000 + e));
            putWord(b, entry + 2, 3);
            putLong(b, entry + 4, 1);
            // A single SHORT fits in the entry's four-byte value field, so it is stored there
            // directly and no offset is needed. The values run from 1 to 8 and repeat.
            putWord(b, entry + 8, std::uint16_t(1 + e % 8));
        }
        // A link of 0 ends the chain. In a chain of two one-entry directories, the first starts at
        // 8 and its link, at byte 22, holds 26, where the second begins.
        putLong(b, at + 2 + 12 * entries, d + 1 < count ? at + size : 0);
    }
    return b;
}

// The bytes are built by the caller before the loop starts, so only reading them and building and
// freeing the tree are timed.
void readTree(benchmark::State& state, QByteArray bytes, std::size_t directories, std::size_t entries)
{
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Tavno::Document::FileFormat::TagsFileStruct tags(&buffer, 0);
        Tavno::Document::FileFormat::PContainerNode root;
        tags.ReadMetaData(root);
        const auto tmp = root.GetSubContainer(QByteArray("TMP"));
        // The count is tested first, so front() is reached only when the container holds the
        // expected directories, at least one in both callers.
        if (tmp->containers.size() != directories || tmp->containers.front()->dataNodes.size() != entries)
            state.SkipWithError("directories missing");
        benchmark::DoNotOptimize(root);
    }
}

void BM_ReadMetaData_DirectoryChain(benchmark::State& state)
{
    readTree(state, directories(65536, 1), 65536, 1);
    state.counters["directories"] = 65536;
}
BENCHMARK(BM_ReadMetaData_DirectoryChain)->Unit(benchmark::kMillisecond);

void BM_ReadMetaData_WideDirectory(benchmark::State& state)
{
    readTree(state, directories(1, 28000), 1, 28000);
    state.counters["entries"] = 28000;
}
BENCHMARK(BM_ReadMetaData_WideDirectory)->Unit(benchmark::kMillisecond);

} // namespace
