// Writing the samples of a pixel plane into the current directory of a TIFF writer: scanlines,
// strips or tiles, contiguous or separate planes, with the sample rules of Lab and float.
//
// Rows are read from the plane and converted by the task scheduler in blocks of whole plane
// tile columns; libtiff writes them on one thread at a time, in order, while the next band of
// strips is read.
#include "formats/tiff/TiffFileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/FileFormatError.h"
#include "formats/ProgressHelper.h"
#include "formats/tiff/TiffBandThumbnail.h"
#include "formats/tiff/TiffWriteSupport.h"
#include "formats/codecs/WholeBufferDeflate.h"
#include "formats/codecs/WholeBufferLzw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <type_traits>
#include <utility>
#include <tiffio.h>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

constexpr std::uint32_t kBandRows = 64;
constexpr std::uint64_t kBandBytes = std::uint64_t(64) << 20;
// A band of uncompressed strips written straight from it: only the read from the plane is
// spread over the threads, and a small band stays in the caches between the read and the write.
constexpr std::uint64_t kRawBandBytes = std::uint64_t(2) << 20;
constexpr std::int64_t kTileColumnsPerBlock = 4;
constexpr int kTile = 64;

// Calls body(x0, x1) for the blocks of whole plane tile columns that cover [a, b).
template <class F>
void overTileColumns(int a, int b, F&& body)
{
    if (a >= b)
        return;
    Tavno::Tasks::parallelFor(a / kTile, (std::int64_t(b) + kTile - 1) / kTile, kTileColumnsPerBlock,
                              [&](std::int64_t c0, std::int64_t c1) {
                                  const int x0 = std::max(a, int(c0) * kTile);
                                  const int x1 = std::min(b, int(c1) * kTile);
                                  if (x0 < x1)
                                      body(x0, x1);
                              });
}

// Reads rows [y0, y1) and columns [x0, x1) of the plane into buffer (stride elements a row,
// column x0 first) and converts every sample in place; sample entry e of the format has the
// place firstPlace + e.
template <class T, class Writer>
void fetch(const PixelPlane& plane, const PixelFormat& format, unsigned firstPlace, int x0, int x1, int y0, int y1,
           T* buffer, std::size_t stride)
{
    const unsigned n = unsigned(format.count());
    overTileColumns(x0, x1, [&](int a, int b) {
        T* origin = buffer + std::size_t(a - x0) * n;
        getData(plane, RectT<int>(a, y0, b, y1), origin, unsigned(stride * sizeof(T)), format);
        for (int y = y0; y < y1; ++y) {
            T* p = origin + std::size_t(y - y0) * stride;
            for (int x = a; x < b; ++x)
                for (unsigned c = 0; c < n; ++c, ++p)
                    *p = Writer::Convert(*p, firstPlace + c);
        }
    });
}

// TIFF wants tile sides of whole multiples of 16.
std::uint32_t tileSide(int v)
{
    return std::uint32_t(std::max(16, (v + 8) / 16 * 16));
}

PixelFormat entryFormat(const PixelFormat& format, int e)
{
    PixelFormat one;
    one.addChannel(Channel(format.channel(e)), ChannelType(format.type(e)));
    return one;
}

} // namespace

template <class T, class Writer>
void TiffFileStruct::SaveProcessing(const PixelPlane& plane, bool alpha, int division, unsigned short planar,
                                    unsigned int rowsPerStrip, const SizeT<int>& tileSize, ProgressData* progress)
{
    const PixelFormat format = plane.pixelFormat(alpha ? (CF_Color | CF_AlphaMask) : CF_Color);
    const unsigned n = unsigned(format.count());
    TiffBandThumbnail* const thumbnail = std::exchange(bandThumbnail, nullptr);
    setField(TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(n));
    setField(TIFFTAG_PLANARCONFIG, std::uint16_t(planar));
    const int W = plane.width(), H = plane.height();
    const bool separate = planar != PLANARCONFIG_CONTIG;
    // The whole image is one strip with its RowsPerStrip stated: ImageMagick reads a directory
    // without the tag through libtiff's RGBA interface, which premultiplies unassociated alpha.
    if (division == 0)
        setField(TIFFTAG_ROWSPERSTRIP, std::uint32_t(std::max(H, 1)));
    else if (division == 1)
        setField(TIFFTAG_ROWSPERSTRIP, std::uint32_t(std::max(rowsPerStrip, 1u)));
    else if (division != 2)
        return;
    if (W <= 0 || H <= 0 || n == 0)
        return;

    auto writeRow = [&](const T* row, int y, unsigned short sample) {
        errorRaised_ = false;
        if (TIFFWriteScanline(tiff_, const_cast<T*>(row), std::uint32_t(y), sample) == -1)
            throwWriteError();
    };

    if (division != 2) {
        const std::uint64_t rowBytes = std::uint64_t(W) * n * sizeof(T);
        const std::uint64_t sampleRowBytes = separate ? std::uint64_t(W) * sizeof(T) : rowBytes;
        // Whole strips go to libtiff at once where a band can hold them: its Deflate codec then
        // compresses each strip in one call (with libdeflate, as tiffcp does), not row by row.
        const std::uint64_t stripRows = division == 0 ? std::uint64_t(std::max(H, 1)) : std::max(rowsPerStrip, 1u);
        const bool strips = stripRows * sampleRowBytes <= kBandBytes;
        // Uncompressed, or Deflate or LZW without a predictor, in the machine's byte order
        // (libtiff would swap the samples before encoding): the strips of a band are compressed
        // side by side (the same streams whatever the thread count; LZW's those of libtiff's
        // encoder) and written as they are, uncompressed ones straight from the band.
        std::uint16_t compression = COMPRESSION_NONE, predictor = PREDICTOR_NONE;
        TIFFGetFieldDefaulted(tiff_, TIFFTAG_COMPRESSION, &compression);
        const bool zip = compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE;
        const bool lzw = compression == COMPRESSION_LZW;
        if (zip || lzw)
            TIFFGetFieldDefaulted(tiff_, TIFFTAG_PREDICTOR, &predictor);
        const bool raw = strips && (sizeof(T) == 1 || !TIFFIsByteSwapped(tiff_)) &&
                         ((zip || lzw) ? predictor == PREDICTOR_NONE : compression == COMPRESSION_NONE);
        const bool packs = raw && (zip || lzw);
        std::uint64_t bandRows = std::min<std::uint64_t>({kBandRows, std::uint64_t(H), kBandBytes / rowBytes});
        if (packs)
            bandRows = std::max<std::uint64_t>(bandRows, (kBandBytes / 4) / sampleRowBytes);
        else if (raw)
            bandRows = std::max<std::uint64_t>(bandRows, kRawBandBytes / sampleRowBytes);
        if (strips) {
            // Whole strips, and where a few megabytes allow, whole rows of plane tiles: a band
            // that ends inside a tile row reads those tiles in two pieces, a lock and a wait on
            // memory each time.
            const std::uint64_t tileRows = stripRows * std::uint64_t(kTile) / std::gcd(stripRows, std::uint64_t(kTile));
            if (raw && tileRows * sampleRowBytes <= 2 * kRawBandBytes)
                bandRows = std::max<std::uint64_t>(1, bandRows / tileRows) * tileRows;
            else
                bandRows = std::max<std::uint64_t>(1, std::max(bandRows, stripRows) / stripRows) * stripRows;
        }
        const int band = int(std::max<std::uint64_t>(1, std::min<std::uint64_t>(bandRows, std::uint64_t(H))));
        // Every element of a band is read from the plane before it is written: no zeros first.
        const std::size_t bufferElements = std::size_t(separate ? W : std::uint64_t(W) * n) *
                                           std::size_t(std::max<std::uint64_t>(band, strips ? stripRows : 1));
        const std::unique_ptr<T[]> buffer(new T[bufferElements]);
        // Rows [top, top + rows) of sample plane k from a band buffer (rowElements apart).
        auto write = [&](const T* data, int top, int rows, unsigned short k, std::size_t rowElements) {
            if (!strips) {
                for (int r = 0; r < rows; ++r)
                    writeRow(data + std::size_t(r) * rowElements, top + r, k);
                return;
            }
            if (packs) {
                const std::int64_t count = (std::int64_t(rows) + std::int64_t(stripRows) - 1) / std::int64_t(stripRows);
                std::vector<std::vector<unsigned char>> packed(static_cast<std::size_t>(count));
                Tavno::Tasks::parallelForEach(count, [&](std::int64_t i) {
                    const std::uint64_t r = std::uint64_t(i) * stripRows;
                    const std::uint64_t n = std::min<std::uint64_t>(stripRows, std::uint64_t(rows) - r);
                    const T* from = data + std::size_t(r) * rowElements;
                    const std::size_t bytes = std::size_t(n * rowElements * sizeof(T));
                    if (lzw)
                        Codecs::lzwEncodeWholeBuffer(from, bytes, packed[std::size_t(i)]);
                    else
                        Codecs::deflateWholeBuffer(from, bytes, packLevel_, packed[std::size_t(i)]);
                });
                for (std::int64_t i = 0; i < count; ++i) {
                    errorRaised_ = false;
                    std::vector<unsigned char>& bytes = packed[std::size_t(i)];
                    const std::uint32_t row = std::uint32_t(top + i * std::int64_t(stripRows));
                    if (TIFFWriteRawStrip(tiff_, TIFFComputeStrip(tiff_, row, k), bytes.data(), tmsize_t(bytes.size())) == -1)
                        throwWriteError();
                }
                return;
            }
            for (int r = 0; r < rows; r += int(stripRows)) {
                const int count = int(std::min<std::uint64_t>(stripRows, std::uint64_t(rows - r)));
                errorRaised_ = false;
                const tmsize_t bytes = tmsize_t(std::uint64_t(count) * rowElements * sizeof(T));
                const std::uint32_t strip = TIFFComputeStrip(tiff_, std::uint32_t(top + r), k);
                // libtiff takes the buffer as writable: it swaps the samples of a file in the other
                // byte order in place, which the raw strips never need.
                T* from = const_cast<T*>(data) + std::size_t(r) * rowElements;
                if ((raw ? TIFFWriteRawStrip(tiff_, strip, from, bytes) : TIFFWriteEncodedStrip(tiff_, strip, from, bytes)) == -1)
                    throwWriteError();
            }
        };
        // The bands in the order they are written: every band of each sample plane in turn.
        struct Band {
            unsigned k;
            int top, rows;
        };
        std::vector<Band> bands;
        for (unsigned k = 0; k < (separate ? n : 1u); ++k)
            for (int top = 0; top < H; top += band)
                bands.push_back({k, top, std::min(band, H - top)});
        const std::size_t rowElements = separate ? std::size_t(W) : std::size_t(W) * n;
        // The thumbnail's picks are taken from the samples as kept while they are in the caches.
        TiffBandThumbnail* const picks = std::is_same_v<Writer, SaveArray8> && !separate ? thumbnail : nullptr;
        auto fetchBand = [&](const Band& b, T* into) {
            if (separate) {
                fetch<T, Writer>(plane, entryFormat(format, int(b.k)), b.k, 0, W, b.top, b.top + b.rows, into, rowElements);
                return;
            }
            fetch<T, Writer>(plane, format, 0, 0, W, b.top, b.top + b.rows, into, rowElements);
            if constexpr (std::is_same_v<T, std::uint8_t>)
                if (picks)
                    picks->take(into, b.top, b.rows, rowElements);
        };
        // While one block writes a band, another reads the next one from the plane.
        const bool overlap = bands.size() > 1 && Tavno::Tasks::threadCount() > 1;
        const std::unique_ptr<T[]> second(overlap ? new T[bufferElements] : nullptr);
        T* current = buffer.get();
        T* next = overlap ? second.get() : buffer.get();
        ProgressHelper steps(progress, int(std::min<std::uint64_t>(std::uint64_t(H) * (separate ? n : 1u), INT_MAX)));
        fetchBand(bands[0], current);
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const Band& b = bands[i];
            const bool more = i + 1 < bands.size();
            if (overlap && more) {
                Tavno::Tasks::parallelFor(0, 2, 1, [&](std::int64_t first, std::int64_t last) {
                    for (std::int64_t part = first; part < last; ++part) {
                        if (part == 0)
                            write(current, b.top, b.rows, std::uint16_t(b.k), rowElements);
                        else
                            fetchBand(bands[i + 1], next);
                    }
                });
                std::swap(current, next);
            } else {
                write(current, b.top, b.rows, std::uint16_t(b.k), rowElements);
                if (more)
                    fetchBand(bands[i + 1], current);
            }
            for (int r = 0; r < b.rows; ++r)
                steps.NextStep();
        }
        return;
    }

    const std::uint32_t tw = tileSide(tileSize.width), th = tileSide(tileSize.height);
    setField(TIFFTAG_TILEWIDTH, tw);
    setField(TIFFTAG_TILELENGTH, th);
    const std::uint32_t across = (std::uint32_t(W) + tw - 1) / tw;
    const std::uint32_t down = (std::uint32_t(H) + th - 1) / th;
    ProgressHelper steps(progress, int(std::min<std::uint64_t>(std::uint64_t(across) * down, INT_MAX)));
    const std::uint64_t perTile = std::uint64_t(tw) * th * n * sizeof(T);
    const std::uint32_t chunk = std::uint32_t(std::max<std::uint64_t>(1, std::min<std::uint64_t>(across, kBandBytes / perTile)));
    std::vector<T> band(std::size_t(chunk) * tw * th * n);
    std::vector<T> tile(std::size_t(tw) * th * n);
    // JPEG's blocks and halved chroma blend a tile's padding into the pixels beside it, so there
    // the image's last column and row are repeated into it, as libjpeg does at an image's edge.
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_COMPRESSION, &compression);
    const bool repeatEdges = compression == COMPRESSION_JPEG;
    for (std::uint32_t ty = 0; ty < down; ++ty) {
        const int y0 = int(ty * th), y1 = std::min(H, int(ty * th + th));
        for (std::uint32_t t0 = 0; t0 < across; t0 += chunk) {
            const std::uint32_t t1 = std::min(across, t0 + chunk);
            const int x0 = int(t0 * tw), x1 = std::min(W, int(t1 * tw));
            const std::size_t stride = std::size_t(t1 - t0) * tw * n;
            // Beyond the image the tiles hold zeros.
            std::fill(band.begin(), band.end(), T(0));
            fetch<T, Writer>(plane, format, 0, x0, x1, y0, y1, band.data(), stride);
            if (repeatEdges) {
                const std::size_t filled = std::size_t(x1 - x0) * n;
                for (int r = 0; r < y1 - y0; ++r) {
                    T* row = band.data() + std::size_t(r) * stride;
                    for (std::size_t e = filled; e < stride; ++e)
                        row[e] = row[e - n];
                }
                for (int r = y1 - y0; r < int(th); ++r)
                    std::copy_n(band.data() + std::size_t(r - 1) * stride, stride, band.data() + std::size_t(r) * stride);
            }
            for (std::uint32_t t = t0; t < t1; ++t) {
                const T* origin = band.data() + std::size_t(t - t0) * tw * n;
                for (unsigned k = 0; k < (separate ? n : 1u); ++k) {
                    T* o = tile.data();
                    for (std::uint32_t r = 0; r < th; ++r) {
                        const T* src = origin + std::size_t(r) * stride;
                        if (!separate) {
                            o = std::copy_n(src, std::size_t(tw) * n, o);
                        } else {
                            for (std::uint32_t c = 0; c < tw; ++c)
                                *o++ = src[std::size_t(c) * n + k];
                        }
                    }
                    errorRaised_ = false;
                    if (TIFFWriteTile(tiff_, tile.data(), t * tw, ty * th, 0, std::uint16_t(k)) == -1)
                        throwWriteError();
                }
                steps.NextStep();
            }
        }
    }
}

std::uint64_t TiffFileStruct::UncompressedBytes(const PixelPlane& plane, bool alpha, int division,
                                               const SizeT<int>& tileSize)
{
    const PixelFormat format = plane.pixelFormat(alpha ? (CF_Color | CF_AlphaMask) : CF_Color);
    const std::uint64_t pixel = std::uint64_t(format.count()) * std::uint64_t(elementSize(plane.colorChannelType()));
    const std::uint64_t W = std::uint64_t(std::max(plane.width(), 0)), H = std::uint64_t(std::max(plane.height(), 0));
    if (division == 0 || division == 1)
        return W * H * pixel;
    if (division != 2)
        return 0;
    const std::uint64_t tw = tileSide(tileSize.width), th = tileSide(tileSize.height);
    return (W + tw - 1) / tw * tw * ((H + th - 1) / th * th) * pixel;
}

void TiffFileStruct::writePixels(const PixelPlane& plane, ColorSpace space, bool alpha, int division,
                                 unsigned short planar, unsigned int rowsPerStrip, const SizeT<int>& tileSize,
                                 ProgressData* progress)
{
    switch (plane.colorChannelType()) {
    case CT_UInt8:
        if (space == CS_Lab)
            SaveProcessing<std::uint8_t, SaveArray8Lab>(plane, alpha, division, planar, rowsPerStrip, tileSize, progress);
        else
            SaveProcessing<std::uint8_t, SaveArray8>(plane, alpha, division, planar, rowsPerStrip, tileSize, progress);
        break;
    case CT_UInt16:
        if (space == CS_Lab)
            SaveProcessing<std::uint16_t, SaveArray16Lab>(plane, alpha, division, planar, rowsPerStrip, tileSize,
                                                          progress);
        else
            SaveProcessing<std::uint16_t, SaveArray16>(plane, alpha, division, planar, rowsPerStrip, tileSize,
                                                       progress);
        break;
    case CT_Float:
        SaveProcessing<float, SaveArrayFloat>(plane, alpha, division, planar, rowsPerStrip, tileSize, progress);
        break;
    default:
        break;
    }
}

template void TiffFileStruct::SaveProcessing<std::uint8_t, SaveArray8>(const PixelPlane&, bool, int, unsigned short,
                                                                       unsigned int, const SizeT<int>&, ProgressData*);

} // namespace Tavno::Document::FileFormat
