// Pixel decoding of PNG image data: IDAT chunks through the proxy, inflated whole (libdeflate)
// or row by row (zlib), the row filters and the sample accessors into pixel planes, at full
// size, reduced, or both from the same rows.
#include "formats/png/PngFileStruct.h"
#include "formats/io/TiledRows.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/io/LoadArray.h"
#include "formats/png/PngChunkTypes.h"
#include "formats/png/PngCrc.h"
#include "formats/ProgressHelper.h"
#include "formats/png/PngProxy.h"
#include "formats/codecs/PngZipCodec.h"
#include "formats/codecs/WholeBufferDeflate.h"
#include "core/tasks/TaskScheduler.h"

#include <QIODevice>
#include <QtEndian>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <memory>
#include <climits>
#include <cstring>
#include <limits>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {


// Adam7: first row, row step, first column, column step.
struct Pass {
    unsigned r0, rs, c0, cs;
};
constexpr Pass kPasses[7] = {{0, 8, 0, 8}, {0, 8, 4, 8}, {4, 8, 0, 4}, {0, 4, 2, 4},
                             {2, 4, 0, 2}, {0, 2, 1, 2}, {1, 2, 0, 1}};

// The passes that hold every pixel whose row and column are multiples of f.
unsigned passesFor(unsigned f)
{
    return f >= 8 ? 1 : f == 4 ? 3 : f == 2 ? 5 : 7;
}

std::uint64_t passCount(std::uint64_t size, unsigned first, unsigned step)
{
    return (size + step - 1 - first) / step;
}

void swapRedBlue(unsigned char* row, unsigned n)
{
    for (unsigned i = 0; i + 2 < n; i += 4)
        std::swap(row[i], row[i + 2]);
}

// Reverses the filter of one row in place, byte by byte: row holds the previous row on entry;
// scratch receives a copy of it where Paeth needs its left neighbours after they are overwritten.
void unfilterBytes(unsigned filter, const unsigned char* raw, unsigned char* row, unsigned char* scratch, std::size_t n,
                   unsigned bpp)
{
    const std::size_t lead = std::min<std::size_t>(bpp, n);
    switch (filter) {
    case 1:
        std::memcpy(row, raw, lead);
        for (std::size_t x = bpp; x < n; ++x)
            row[x] = (unsigned char)(raw[x] + row[x - bpp]);
        break;
    case 2:
        for (std::size_t x = 0; x < n; ++x)
            row[x] = (unsigned char)(raw[x] + row[x]);
        break;
    case 3:
        for (std::size_t x = 0; x < lead; ++x)
            row[x] = (unsigned char)(raw[x] + (row[x] >> 1));
        for (std::size_t x = bpp; x < n; ++x)
            row[x] = (unsigned char)(raw[x] + ((unsigned(row[x - bpp]) + row[x]) >> 1));
        break;
    case 4: {
        std::memcpy(scratch, row, n);
        for (std::size_t x = 0; x < lead; ++x)
            row[x] = (unsigned char)(raw[x] + row[x]); // a = c = 0: the predictor is b
        for (std::size_t x = bpp; x < n; ++x) {
            const int a = row[x - bpp], b = scratch[x], c = scratch[x - bpp];
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            row[x] = (unsigned char)(raw[x] + pred);
        }
        break;
    }
    default:
        // 0, and every unknown filter type, is taken as unfiltered.
        std::memcpy(row, raw, n);
        break;
    }
}

#if defined(__SSE2__)
// Sub, Average and Paeth a whole pixel of B bytes (2 to 8) at a time, in 16-bit lanes: the same
// sums and the same choice (ties to a, then b) as the byte loop, so the same bytes.
// A pixel is read with one load of 4 or 8 bytes while that stays inside the row (the lanes past
// the pixel are never stored); assembling it byte by byte on the stack stalls every load.
template <unsigned B>
constexpr unsigned kWideBytes = B <= 4 ? 4 : 8;

template <unsigned B>
__m128i loadPixelWide(const unsigned char* p)
{
    if constexpr (kWideBytes<B> == 4) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), _mm_setzero_si128());
    } else {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        return _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(v)), _mm_setzero_si128());
    }
}

template <unsigned B>
__m128i loadPixelTail(const unsigned char* p)
{
    std::uint64_t v = 0;
    std::memcpy(&v, p, B);
    return _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(v)), _mm_setzero_si128());
}

template <unsigned B>
void storePixel(unsigned char* p, __m128i v)
{
    const __m128i packed = _mm_packus_epi16(v, v);
    if constexpr (B <= 4) {
        const std::uint32_t w = std::uint32_t(_mm_cvtsi128_si32(packed));
        std::memcpy(p, &w, B);
    } else {
        const std::uint64_t w = std::uint64_t(_mm_cvtsi128_si64(packed));
        std::memcpy(p, &w, B);
    }
}

inline __m128i byteSum(__m128i x, __m128i pred)
{
    return _mm_and_si128(_mm_add_epi16(x, pred), _mm_set1_epi16(0xFF));
}

inline __m128i absolute(__m128i v)
{
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

inline __m128i select(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Pixels [x0, x1) of a row (x in bytes, whole pixels): out[x] = raw[x] + the filter's predictor
// from out's left pixel and prev's pixels; out may be raw (in place) or prev (the row before,
// overwritten as the row goes: each pixel above is read before its place is written). Left of
// x0 comes from out and prev; wide loads stay below x1, so nothing past the span is read.
template <unsigned B>
void unfilterSpan(unsigned filter, const unsigned char* raw, const unsigned char* prev, unsigned char* out,
                  std::size_t x0, std::size_t x1)
{
    const std::size_t p0 = x0 / B, pixels = x1 / B;
    // Pixels below `wide` can be read with the wide load.
    const std::size_t wide =
        x1 >= kWideBytes<B> ? std::max(p0, std::min(pixels, (x1 - kWideBytes<B>) / B + 1)) : p0;
    __m128i a = x0 ? loadPixelTail<B>(out + x0 - B) : _mm_setzero_si128();  // left, reconstructed
    __m128i c = x0 ? loadPixelTail<B>(prev + x0 - B) : _mm_setzero_si128(); // up-left
    auto run = [&](std::size_t from, std::size_t to, auto load) {
        switch (filter) {
        case 1:
            for (std::size_t i = from; i < to; ++i) {
                a = byteSum(load(raw + i * B), a);
                storePixel<B>(out + i * B, a);
            }
            break;
        case 3:
            for (std::size_t i = from; i < to; ++i) {
                const __m128i b = load(prev + i * B);
                a = byteSum(load(raw + i * B), _mm_srli_epi16(_mm_add_epi16(a, b), 1));
                storePixel<B>(out + i * B, a);
            }
            break;
        default: // 4
            for (std::size_t i = from; i < to; ++i) {
                const __m128i b = load(prev + i * B);
                const __m128i pa = absolute(_mm_sub_epi16(b, c));
                const __m128i pb = absolute(_mm_sub_epi16(a, c));
                const __m128i pc = absolute(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
                const __m128i least = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
                const __m128i pred = select(_mm_cmpeq_epi16(least, pa), a, select(_mm_cmpeq_epi16(least, pb), b, c));
                c = b;
                a = byteSum(load(raw + i * B), pred);
                storePixel<B>(out + i * B, a);
            }
            break;
        }
    };
    run(p0, wide, [](const unsigned char* p) { return loadPixelWide<B>(p); });
    run(wide, pixels, [](const unsigned char* p) { return loadPixelTail<B>(p); });
}

template <unsigned B>
void unfilterPixels(unsigned filter, const unsigned char* raw, unsigned char* row, std::size_t n)
{
    unfilterSpan<B>(filter, raw, row, row, 0, n);
}
#endif

// Reverses the filter of one row in place: row holds the previous row on entry; scratch
// receives a copy of it where Paeth needs its left neighbours after they are overwritten.
void unfilter(unsigned filter, const unsigned char* raw, unsigned char* row, unsigned char* scratch, std::size_t n,
              unsigned bpp)
{
#if defined(__SSE2__)
    // Whole pixels only: a row of a low bit depth (bpp 1) keeps the byte loop.
    if ((filter == 1 || filter == 3 || filter == 4) && bpp >= 2 && n % bpp == 0) {
        switch (bpp) {
        case 2:
            return unfilterPixels<2>(filter, raw, row, n);
        case 3:
            return unfilterPixels<3>(filter, raw, row, n);
        case 4:
            return unfilterPixels<4>(filter, raw, row, n);
        case 6:
            return unfilterPixels<6>(filter, raw, row, n);
        case 8:
            return unfilterPixels<8>(filter, raw, row, n);
        default:
            break;
        }
    }
#endif
    unfilterBytes(filter, raw, row, scratch, n, bpp);
}

constexpr bool kHostLittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;

// A buffer of n bytes whose pages are faulted in side by side: reading and inflating into fresh
// memory on one thread spent a third of its time in the kernel's page faults.
std::unique_ptr<unsigned char[]> touchedBuffer(std::size_t n)
{
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[n]);
    constexpr std::size_t kPage = 4096;
    unsigned char* const p = buffer.get();
    Tavno::Tasks::parallelFor(0, std::int64_t((n + kPage - 1) / kPage), 128, [p](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k)
            p[std::size_t(k) * kPage] = 0;
    });
    return buffer;
}

// Bytes [x0, x1) of a row reconstructed in place (out is the filtered row) from the row before,
// reconstructed already: any filter, any bytes per pixel.
void unfilterSpanInPlace(unsigned filter, unsigned char* out, const unsigned char* prev, std::size_t x0,
                         std::size_t x1, unsigned bpp)
{
#if defined(__SSE2__)
    if (filter == 1 || filter == 3 || filter == 4) {
        switch (bpp) {
        case 2:
            return unfilterSpan<2>(filter, out, prev, out, x0, x1);
        case 3:
            return unfilterSpan<3>(filter, out, prev, out, x0, x1);
        case 4:
            return unfilterSpan<4>(filter, out, prev, out, x0, x1);
        case 6:
            return unfilterSpan<6>(filter, out, prev, out, x0, x1);
        case 8:
            return unfilterSpan<8>(filter, out, prev, out, x0, x1);
        default:
            break;
        }
    }
#endif
    switch (filter) {
    case 1:
        for (std::size_t x = std::max<std::size_t>(x0, bpp); x < x1; ++x)
            out[x] = (unsigned char)(out[x] + out[x - bpp]);
        break;
    case 2:
        for (std::size_t x = x0; x < x1; ++x)
            out[x] = (unsigned char)(out[x] + prev[x]);
        break;
    case 3:
        for (std::size_t x = x0; x < x1; ++x)
            out[x] = (unsigned char)(out[x] + ((unsigned(x >= bpp ? out[x - bpp] : 0) + prev[x]) >> 1));
        break;
    case 4:
        for (std::size_t x = x0; x < x1; ++x) {
            const int a = x >= bpp ? out[x - bpp] : 0, b = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            out[x] = (unsigned char)(out[x] + ((pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c)));
        }
        break;
    default:
        break; // 0 and unknown types: unfiltered
    }
}

// Reverses the filters of a whole non-interlaced image in place (rows of rowBytes after their
// filter byte), each row cut into spans of whole pixels that run side by side: span k of a row
// follows span k - 1 of its row (its left pixels) and span k of the row before (the pixels
// above), so the rows go down the image as a staircase and any thread count gives these bytes.
void unfilterWhole(unsigned char* data, std::size_t rows, std::size_t rowBytes, unsigned bpp)
{
    if (rows == 0 || rowBytes == 0)
        return;
    const std::size_t stride = rowBytes + 1;
    const std::size_t spans = std::clamp<std::size_t>(rowBytes / 1024, 1, 16);
    const std::size_t spanBytes = (rowBytes / spans + bpp - 1) / bpp * bpp;
    const std::size_t perRow = (rowBytes + spanBytes - 1) / spanBytes;
    const std::vector<unsigned char> zeros(rowBytes, 0); // the row above the first
    if (perRow == 1 || Tavno::Tasks::threadCount() == 1) {
        // Narrow rows: a task per row would cost more than the row.
        for (std::size_t y = 0; y < rows; ++y) {
            unsigned char* row = data + y * stride;
            unfilterSpanInPlace(row[0], row + 1, y > 0 ? row - stride + 1 : zeros.data(), 0, rowBytes, bpp);
        }
        return;
    }
    // Inputs still to finish before each span may run.
    std::unique_ptr<std::atomic<unsigned char>[]> waiting(new std::atomic<unsigned char>[rows * perRow]);
    for (std::size_t y = 0; y < rows; ++y)
        for (std::size_t k = 0; k < perRow; ++k)
            waiting[y * perRow + k].store((unsigned char)((y > 0) + (k > 0)), std::memory_order_relaxed);
    Tavno::Tasks::runTasks(std::int64_t(rows * perRow), 1, [&](std::int64_t id, Tavno::Tasks::TaskStarter& starter) {
        const std::size_t y = std::size_t(id) / perRow, k = std::size_t(id) % perRow;
        unsigned char* row = data + y * stride;
        const unsigned char* prev = y > 0 ? row - stride + 1 : zeros.data();
        unfilterSpanInPlace(row[0], row + 1, prev, k * spanBytes, std::min(rowBytes, (k + 1) * spanBytes), bpp);
        auto done = [&](std::size_t next) {
            if (waiting[next].fetch_sub(1, std::memory_order_acq_rel) == 1)
                starter.start(std::int64_t(next));
        };
        if (k + 1 < perRow)
            done(std::size_t(id) + 1);
        if (y + 1 < rows)
            done(std::size_t(id) + perRow);
    });
}

} // namespace

std::uint64_t PngFileStruct::RowBytes(std::uint64_t w) const
{
    return (w * bitDepth * samplesPerPixel + 7) / 8;
}

unsigned PngFileStruct::ReductionFactor(std::uint32_t w, std::uint32_t h, unsigned size)
{
    for (unsigned f = 8; f >= 2; f /= 2)
        if (w / f >= size || h / f >= size)
            return f;
    return 1;
}

unsigned char* PngFileStruct::NextFilteredRow(std::size_t bytes)
{
    if (inflated) {
        // Straight from the image data inflated whole.
        if (inflatedSize - inflatedAt < bytes)
            return nullptr;
        unsigned char* at = inflated.get() + inflatedAt;
        inflatedAt += bytes;
        return at;
    }
    if (rowBuffer.size() < bytes)
        rowBuffer.resize(bytes);
    if (bytes > std::size_t(INT_MAX) || ReadDecoded(rowBuffer.data(), unsigned(bytes)) < int(bytes))
        return nullptr;
    return rowBuffer.data();
}

bool PngFileStruct::ReadScanLine(unsigned char* row, unsigned int n)
{
    unsigned char* filtered = NextFilteredRow(std::size_t(n) + 1);
    if (!filtered)
        return false;
    if (previousRow.size() < std::size_t(n) + 1)
        previousRow.resize(std::size_t(n) + 1);
    if (unfilteredWhole) {
        std::memcpy(row, filtered + 1, n);
        if (isCgBI && n > 2)
            swapRedBlue(row, n);
        return true;
    }
    const unsigned bpp = bitDepth < 8 ? 1u : samplesPerPixel;
    // CgBI rows are stored blue first: the previous row goes back to stored order for the
    // filters, and the new row comes out red first.
    if (isCgBI && n > 2)
        swapRedBlue(row, n);
    unfilter(filtered[0], filtered + 1, row, previousRow.data(), n, bpp);
    if (isCgBI && n > 2)
        swapRedBlue(row, n);
    return true;
}

bool PngFileStruct::ReadScanLine(unsigned short* row, unsigned int n)
{
    const std::size_t bytes = std::size_t(n) * 2;
    unsigned char* filtered = NextFilteredRow(bytes + 1);
    if (!filtered)
        return false;
    if (previousRow.size() < bytes + 1)
        previousRow.resize(bytes + 1);
    // The file stores the most significant byte first: swapping the filtered bytes first gives
    // the same result, since the filters look back by whole pixels (an even number of bytes).
    // Each filtered row is read once, so it is swapped where it lies.
    unsigned char* raw = filtered + 1;
    if (unfilteredWhole) {
        auto* out = reinterpret_cast<unsigned char*>(row);
        for (std::size_t i = 0; i + 1 < bytes; i += 2) {
            out[i] = raw[i + kHostLittleEndian];
            out[i + 1] = raw[i + !kHostLittleEndian];
        }
        return true;
    }
    if (kHostLittleEndian)
        for (std::size_t i = 0; i + 1 < bytes; i += 2)
            std::swap(raw[i], raw[i + 1]);
    unfilter(filtered[0], raw, reinterpret_cast<unsigned char*>(row), previousRow.data(), bytes,
             2u * samplesPerPixel);
    return true;
}

std::vector<std::uint64_t> PngFileStruct::IdatPositions() const
{
    std::vector<std::uint64_t> positions;
    const auto range = chunks.equal_range(kChunkIDAT);
    for (auto it = range.first; it != range.second; ++it)
        positions.push_back(it->second);
    std::sort(positions.begin(), positions.end());
    return positions;
}

std::uint64_t PngFileStruct::FilteredBytes() const
{
    if (interlaceMethod == 0)
        return std::uint64_t(height) * (RowBytes(width) + 1);
    std::uint64_t filtered = 0;
    for (const Pass& p : kPasses) {
        const std::uint64_t pw = passCount(width, p.c0, p.cs), ph = passCount(height, p.r0, p.rs);
        if (pw && ph)
            filtered += ph * (RowBytes(pw) + 1);
    }
    return filtered;
}

std::uint64_t PngFileStruct::CheckImageDataSize()
{
    // The image data the file holds: each IDAT chunk's length, as far as the file goes.
    const std::uint64_t size = Size();
    std::uint64_t present = 0;
    for (const std::uint64_t pos : IdatPositions()) {
        if (pos + 8 > size || !Seek(pos))
            continue;
        const std::uint64_t length = ReadLong();
        present += std::min(length, size - (pos + 8));
    }
    // Deflate expands at most about 1032 times: more could not come from these bytes.
    if (FilteredBytes() > present * 1032)
        ThrowFormatError("Damaged file!");
    // A row and its filter byte must fit the codec's count.
    if (RowBytes(width) + 1 >= std::uint64_t(INT_MAX))
        ThrowFormatError("Damaged file!");
    // The plane keeps whole tiles of 64 x 64, so a short and wide or a narrow and tall image
    // takes the memory of 64 rows or columns however few it has: those must come from these
    // bytes too, with room for the rounding of images of 32 rows or columns and more.
    const std::uint64_t tiledPixels = TiledPixels(width, height);
    const double tiledBytes = double(FilteredBytes()) * double(tiledPixels) / (double(width) * double(height));
    if (tiledPixels > kFreePaddedPixels && tiledBytes > double(present) * 1032.0 * 2.0)
        ThrowFormatError("Damaged file!");
    return present;
}

int PngFileStruct::JoinImageData(unsigned char* joined, std::uint64_t present)
{
    // The usual file: its IDAT chunks whole, one after the other, with few empty ones. They are
    // read in one call and their checksums taken side by side; a chunk by chunk walk of the
    // device costs several calls per chunk of 8 KiB.
    const std::vector<std::uint64_t> positions = IdatPositions();
    if (positions.empty() || positions.size() > present / 1024 + 16)
        return 0;
    // Where the chunks end if they follow one another whole.
    const std::uint64_t first = positions.front(), end = first + present + 12 * positions.size();
    if (end > Size())
        return 0;
    const std::unique_ptr<unsigned char[]> chunks = touchedBuffer(std::size_t(end - first));
    if (!Seek(first) || ReadBuffer(chunks.get(), (long long)(end - first)) != (long long)(end - first))
        return 0;
    std::vector<std::uint64_t> lengths(positions.size());
    std::size_t offset = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] != first + offset || offset + 12 > end - first)
            return 0;
        lengths[i] = qFromBigEndian<std::uint32_t>(chunks.get() + offset);
        offset += std::size_t(12 + lengths[i]);
        if (offset > end - first)
            return 0;
    }
    if (offset != end - first)
        return 0;
    std::vector<std::uint64_t> at(positions.size() + 1, 0); // each payload's place in joined
    for (std::size_t i = 0; i < positions.size(); ++i)
        at[i + 1] = at[i] + lengths[i];
    std::atomic<bool> sound{true};
    Tavno::Tasks::parallelFor(0, std::int64_t(positions.size()), 64, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; ++i) {
            const unsigned char* c = chunks.get() + (positions[std::size_t(i)] - first);
            const std::size_t n = std::size_t(lengths[std::size_t(i)]);
            const std::uint32_t stored = qFromBigEndian<std::uint32_t>(c + 8 + n);
            if (qFromBigEndian<std::uint32_t>(c + 4) != kChunkIDAT || PngCrc::Of(c + 4, n + 4) != stored) {
                sound.store(false, std::memory_order_relaxed);
                return;
            }
            std::memcpy(joined + at[std::size_t(i)], c + 8, n);
        }
    });
    // A damaged chunk: the row-by-row read meets it where it always has.
    return sound.load() ? 1 : -1;
}

bool PngFileStruct::InflateWhole(std::uint64_t present)
{
    inflated.reset();
    inflatedSize = inflatedAt = 0;
    const std::uint64_t filtered = FilteredBytes();
    if (filtered == 0 || filtered > wholeDataLimit || present == 0 || present > wholeDataLimit)
        return false;
    // The IDAT payloads joined, each chunk's CRC checked on the way; present bounds them (the
    // chunks' lengths as far as the file goes). Neither buffer is cleared first: every byte
    // used is written.
    const std::unique_ptr<unsigned char[]> joined = touchedBuffer(std::size_t(present));
    std::size_t got = 0;
    const int whole = JoinImageData(joined.get(), present);
    if (whole < 0)
        return false;
    if (whole > 0) {
        got = std::size_t(present);
    } else {
        try {
            PngProxy proxy(device, IdatPositions());
            while (got < present) {
                const long long n = proxy.ReadBuffer(joined.get() + got, (long long)(present - got));
                if (n <= 0)
                    break;
                got += std::size_t(n);
            }
        } catch (const FileFormatError&) {
            // A damaged chunk: the row-by-row read meets it where it always has.
            return false;
        }
    }
    std::unique_ptr<unsigned char[]> rows = touchedBuffer(std::size_t(filtered));
    if (!Codecs::inflateWholeBuffer(joined.get(), got, rows.get(), std::size_t(filtered), isCgBI))
        return false;
    inflated = std::move(rows);
    inflatedSize = std::size_t(filtered);
    return true;
}

bool PngFileStruct::DecideAlpha()
{
    if (colorType & 4)
        return true;
    return ReadtRNS();
}

void PngFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    ReadScaledImage(plane, 1, progress);
}

void PngFileStruct::ReadScaledImage(PixelPlane& plane, unsigned int factor, ProgressData* progress)
{
    if (factor != 1 && factor != 2 && factor != 4 && factor != 8)
        factor = 1;
    ReadPlanes(&plane, factor, nullptr, 0, progress);
}

void PngFileStruct::ReadImage(PixelPlane& plane, PixelPlane& reduced, unsigned int size, ProgressData* progress)
{
    ReadPlanes(&plane, 1, &reduced, ReductionFactor(width, height, size), progress);
}

struct PngFileStruct::Target {
    PixelPlane* plane;
    unsigned f;
    int w, h;
    std::vector<unsigned char> row;
    // Rows gathered for one write per band of tile height: a tile written row by row would
    // be settled 64 times.
    std::vector<unsigned char> band;
    int bandTop = 0, bandRows = 0;
    // A finished band waiting to be stored while the next one is decoded.
    std::vector<unsigned char> ready;
    int readyTop = 0, readyRows = 0;
};

void PngFileStruct::ReadPlanes(PixelPlane* plane, unsigned planeFactor, PixelPlane* reduced, unsigned reducedFactor,
                               ProgressData* progress)
{
    const std::uint64_t present = CheckImageDataSize();

    PngProxy proxy(device, IdatPositions());
    // The plain codec comes back on every exit, before the proxy goes, and the image data
    // inflated whole is let go.
    struct CodecGuard {
        PngFileStruct* self;
        ~CodecGuard()
        {
            self->SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::BaseCodec(self)));
            self->inflated.reset();
            self->inflatedSize = self->inflatedAt = 0;
            self->unfilteredWhole = false;
        }
    } guard{this};
    // The whole image data decodes in one call when it is a sound stream of exactly the filtered
    // size, unless a reduced read of an interlaced file needs only its first passes. Anything
    // else (a damaged chunk or stream, too few or too many bytes) is inflated row by row as it
    // always was, which gives the same messages and the same planes for short data.
    const bool firstPassesOnly = interlaceMethod != 0 && reduced == nullptr && passesFor(planeFactor) < 7;
    if (firstPassesOnly || !InflateWhole(present)) {
        SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::PngZipCodec(&proxy, isCgBI, -1)));
    } else if (interlaceMethod == 0) {
        unfilterWhole(inflated.get(), height, std::size_t(RowBytes(width)),
                      std::max(1u, unsigned(bitDepth) * samplesPerPixel / 8));
        unfilteredWhole = true;
    }

    const ChannelSet channels = ChannelSet::standardChannels(colorSpace, true);
    Target targets[2];
    int count = 0;
    for (int k = 0; k < 2; ++k) {
        PixelPlane* p = k == 0 ? plane : reduced;
        const unsigned f = k == 0 ? planeFactor : reducedFactor;
        if (!p)
            continue;
        Target& t = targets[count++];
        t.plane = p;
        t.f = f;
        t.w = int((std::uint64_t(width) + f - 1) / f);
        t.h = int((std::uint64_t(height) + f - 1) / f);
        PixelPlane made(channels, channelType, SizeT<int>(t.w, t.h));
        p->swap(made);
    }
    const bool alpha = DecideAlpha();
    const bool twoPlanes = reduced != nullptr;
    switch (bitDepth) {
    case 1:
        Processing<std::uint8_t, LoadArray1pixel>(targets, count, twoPlanes, alpha, progress);
        break;
    case 2:
        Processing<std::uint8_t, LoadArray2pixel>(targets, count, twoPlanes, alpha, progress);
        break;
    case 4:
        Processing<std::uint8_t, LoadArray4pixel>(targets, count, twoPlanes, alpha, progress);
        break;
    case 8:
        Processing<std::uint8_t, LoadArray8>(targets, count, twoPlanes, alpha, progress);
        break;
    case 16:
        Processing<std::uint16_t, LoadArray16>(targets, count, twoPlanes, alpha, progress);
        break;
    default:
        ThrowFormatError("Read Error");
    }
}

template <class T, class Acc>
void PngFileStruct::Processing(Target* targets, int count, bool twoPlanes, bool alpha, ProgressData* progress)
{
    using Element = typename Acc::Element;
    constexpr unsigned kMax = std::numeric_limits<T>::max();
    const unsigned spp = samplesPerPixel;
    const PixelFormat format = targets[0].plane->pixelFormat(alpha ? (CF_Color | CF_AlphaMask) : CF_Color);
    const unsigned nc = unsigned(format.count());
    for (int k = 0; k < count; ++k)
        targets[k].row.assign(std::size_t(targets[k].w) * nc * sizeof(T), 0);

    // One row of the full image and one element more; zero at the start.
    const std::uint64_t lineElements = sizeof(Element) == 1 ? RowBytes(width) + 1 : std::uint64_t(width) * spp + 1;
    std::vector<Element> line(std::size_t(lineElements), 0);

    enum Mode { Plain, Palette, KeyGray, KeyRGB };
    const Mode mode = (colorType & 1) ? Palette : (alpha && colorType == 0) ? KeyGray
                                                 : (alpha && colorType == 2) ? KeyRGB : Plain;
    bool grayBackground = false, rgbBackground = false;
    if (!(colorType & 1)) {
        ReadbKGD();
        grayBackground = backgroundLength == 2;
        rgbBackground = backgroundLength == 6;
    }
    const bool grayPlane = colorSpace == CS_Gray;
    const unsigned paletteScale = sizeof(T) == 2 ? 257u : 1u;
    auto clampT = [](std::uint64_t v) { return T(v > kMax ? kMax : v); };

    // Source pixel k of the line into one destination pixel.
    auto convert = [&](const Element* src, std::size_t k, T* out) {
        const std::size_t s = k * spp;
        switch (mode) {
        case Palette: {
            const unsigned i = Acc::Get(src, s);
            // Indices past the palette (no PLTE, a 16-bit palette image) read black.
            const RGBstruct<unsigned char> e = i < palette.size() ? palette[i] : RGBstruct<unsigned char>{0, 0, 0};
            if (grayPlane) {
                out[0] = T(e.red * paletteScale);
            } else {
                out[0] = T(e.red * paletteScale);
                out[1] = T(e.green * paletteScale);
                out[2] = T(e.blue * paletteScale);
            }
            if (alpha)
                out[nc - 1] = T((i < paletteAlpha.size() ? paletteAlpha[i] : 255u) * paletteScale);
            break;
        }
        case KeyGray: {
            const unsigned v = Acc::Get(src, s);
            if (v == transparentGray) {
                if (grayBackground) {
                    out[0] = clampT(std::uint64_t(backgroundGray) * Acc::kScale);
                    out[1] = T(kMax);
                } else {
                    out[0] = clampT(std::uint64_t(v) * Acc::kScale);
                    out[1] = 0;
                }
            } else {
                out[0] = clampT(std::uint64_t(v) * Acc::kScale);
                out[1] = T(kMax);
            }
            break;
        }
        case KeyRGB: {
            const unsigned r = Acc::Get(src, s), g = Acc::Get(src, s + 1), b = Acc::Get(src, s + 2);
            const bool key = r == transparentRed && g == transparentGreen && b == transparentBlue;
            if (key && rgbBackground) {
                out[0] = clampT(std::uint64_t(backgroundRed) * Acc::kScale);
                out[1] = clampT(std::uint64_t(backgroundGreen) * Acc::kScale);
                out[2] = clampT(std::uint64_t(backgroundBlue) * Acc::kScale);
                out[3] = T(kMax);
            } else {
                out[0] = clampT(std::uint64_t(r) * Acc::kScale);
                out[1] = clampT(std::uint64_t(g) * Acc::kScale);
                out[2] = clampT(std::uint64_t(b) * Acc::kScale);
                out[3] = key ? T(0) : T(kMax);
            }
            break;
        }
        case Plain:
            for (unsigned c = 0; c < nc; ++c)
                out[c] = clampT(std::uint64_t(Acc::Get(src, s + c)) * Acc::kScale);
            break;
        }
    };
    // Destination pixels 0 .. w - 1 from source pixels 0, f, 2f ...
    auto convertRow = [&](const Element* src, Target& t, unsigned char* into) {
        T* out = reinterpret_cast<T*>(into);
        if (mode == Plain && Acc::kBits == sizeof(T) * 8 && t.f == 1) {
            std::memcpy(out, src, std::size_t(t.w) * nc * sizeof(T));
            return;
        }
        for (int x = 0; x < t.w; ++x)
            convert(src, std::size_t(x) * t.f, out + std::size_t(x) * nc);
    };
    auto writeRow = [&](Target& t, int y) {
        setData(*t.plane, RectT<int>(0, y, t.w, y + 1), t.row.data(), unsigned(t.row.size()), format);
    };
    constexpr int kBand = 64;
    auto flushReady = [&](Target& t) {
        if (t.readyRows == 0)
            return;
        setData(*t.plane, RectT<int>(0, t.readyTop, t.w, t.readyTop + t.readyRows), t.ready.data(),
                unsigned(t.row.size()), format);
        t.readyRows = 0;
    };
    auto bandRow = [&](Target& t) {
        if (t.band.empty())
            t.band.resize(t.row.size() * std::size_t(std::min(kBand, t.h)));
        return t.band.data() + std::size_t(t.bandRows) * t.row.size();
    };
    auto readRow = [&](Target& t, int y) {
        getData(*t.plane, RectT<int>(0, y, t.w, y + 1), t.row.data(), unsigned(t.row.size()), format);
    };

    ProgressHelper steps(progress, twoPlanes ? int(height) : targets[0].h);
    if (interlaceMethod == 0) {
        // Rounds of one band of the first plane: the rows of a round are decoded on one
        // block while the bands finished in the round before are stored on another; steps
        // and the cancel test stay on this thread, between rounds.
        const unsigned n = unsigned(lineElements - 1);
        const std::uint64_t last = twoPlanes ? height - 1 : std::uint64_t(targets[0].h - 1) * targets[0].f;
        std::uint64_t y = 0;
        int pending = 0;
        while (y <= last || pending) {
            int taken = 0;
            auto decode = [&] {
                for (; y <= last;) {
                    ReadScanLine(line.data(), n);
                    bool sampled = false;
                    for (int k = 0; k < count; ++k) {
                        Target& t = targets[k];
                        if (y & (t.f - 1))
                            continue;
                        convertRow(line.data(), t, bandRow(t));
                        ++t.bandRows;
                        sampled = true;
                    }
                    if (twoPlanes || sampled)
                        ++taken;
                    ++y;
                    if (targets[0].bandRows == kBand)
                        break;
                }
            };
            auto store = [&] {
                for (int k = 0; k < count; ++k)
                    flushReady(targets[k]);
            };
            if (pending)
                Tavno::Tasks::parallelFor(0, 2, 1, [&](std::int64_t b, std::int64_t e) {
                    for (std::int64_t k = b; k < e; ++k)
                        k == 0 ? decode() : store();
                });
            else
                decode();
            pending = 0;
            for (int k = 0; k < count; ++k) {
                Target& t = targets[k];
                if (t.bandRows == kBand || (y > last && t.bandRows > 0)) {
                    t.band.swap(t.ready);
                    t.readyTop = t.bandTop;
                    t.readyRows = t.bandRows;
                    t.bandTop += t.bandRows;
                    t.bandRows = 0;
                    pending = 1;
                }
            }
            for (int i = 0; i < taken; ++i)
                steps.NextStep();
        }
    } else {
        const unsigned passes = twoPlanes ? 7 : passesFor(targets[0].f);
        for (unsigned p = 0; p < passes; ++p) {
            const Pass& pass = kPasses[p];
            const std::uint64_t pw = passCount(width, pass.c0, pass.cs);
            const std::uint64_t ph = passCount(height, pass.r0, pass.rs);
            if (pw == 0 || ph == 0)
                continue;
            const unsigned n = unsigned(sizeof(Element) == 1 ? RowBytes(pw) : pw * spp);
            // The first row of a pass has a zero previous row.
            std::fill(line.begin(), line.end(), Element(0));
            for (std::uint64_t y = pass.r0; y < height; y += pass.rs) {
                bool active[2] = {false, false};
                for (int k = 0; k < count; ++k) {
                    Target& t = targets[k];
                    active[k] = p < passesFor(t.f) && !(y & (t.f - 1));
                    // Passes 2, 4 and 6 add pixels to rows that earlier passes wrote.
                    if (active[k] && (p & 1))
                        readRow(t, int(y / t.f));
                }
                ReadScanLine(line.data(), n);
                for (int k = 0; k < count; ++k) {
                    if (!active[k])
                        continue;
                    Target& t = targets[k];
                    T* out = reinterpret_cast<T*>(t.row.data());
                    for (std::uint64_t i = 0; i < pw; ++i) {
                        const std::uint64_t x = pass.c0 + i * pass.cs;
                        if (x & (t.f - 1))
                            continue;
                        const std::uint64_t dx = x / t.f;
                        if (dx >= std::uint64_t(t.w))
                            break;
                        convert(line.data(), std::size_t(i), out + dx * nc);
                    }
                    writeRow(t, int(y / t.f));
                }
                steps.NextStep();
            }
        }
    }
    if (!alpha) {
        const T opaque = T(kMax);
        for (int k = 0; k < count; ++k)
            if (DataChannel* a = targets[k].plane->channelWriteOnly(Alpha))
                a->fillRect(a->rect(), &opaque);
    }
    for (int k = 0; k < count; ++k) {
        std::vector<unsigned char>().swap(targets[k].row);
        std::vector<unsigned char>().swap(targets[k].band);
        std::vector<unsigned char>().swap(targets[k].ready);
    }
}

} // namespace Tavno::Document::FileFormat
