// Reading the samples of the current TIFF directory into pixel planes: the choice of the sample
// layout, and the one frame every layout runs in (strips or tiles, contiguous or separate
// planes, palette, alpha, reduction, a thumbnail from the same rows).
//
// libtiff is called on the caller's thread only, rows strictly in order (subsampled strips
// hand out rows in the order asked). Stored rows and tiles are gathered into bands; each band
// is converted and stored by the task scheduler in blocks of whole plane tile columns, so no
// two blocks write one tile and every element is a function of the stored samples alone: the
// same bytes on any thread count.
#include "formats/TiffFileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/CameraSensor.h"
#include "formats/FileFormatError.h"
#include "formats/LoadArray.h"
#include "formats/ProgressHelper.h"

#include <QIODevice>

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <type_traits>
#include <tiffio.h>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

// Output rows of one strip band: four plane tile rows, so that each parallel store has enough
// work to be worth waking the threads for while the caller decodes the next band.
constexpr std::uint32_t kBandRows = 256;
// Output rows of a band of whole strips: one plane tile row, so that the rows the kernel has
// just copied (or libdeflate decoded) into the band are still in the core's cache when they
// are stored. A band of this size is stored on the caller: its store is a copy that takes a
// fraction of the read, less than waking the threads for it, and on a busy machine a wait for
// every thread at each band (one of them pre-empted holds up the rest) made the load slower
// than on one thread. Bands of larger strips are stored in parallel.
constexpr std::uint32_t kWholeStripBandRows = 64;
// What one band or tile chunk may hold of stored and converted samples.
constexpr std::uint64_t kBandBytes = std::uint64_t(64) << 20;
// Preview rows of at most this many bytes are stored on the caller.
constexpr std::size_t kSmallThumbnailBytes = std::size_t(256) << 10;
// Plane tile columns per block of the scheduler.
constexpr std::int64_t kTileColumnsPerBlock = 4;
constexpr std::uint32_t kTile = 64;

std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b)
{
    return (a + b - 1) / b;
}

std::uint64_t align8(std::uint64_t n)
{
    return (n + 7) & ~std::uint64_t(7);
}

[[noreturn]] void unsupported()
{
    ThrowFormatError("Unsupported color space!");
}

// How many bytes one byte of the file's image data can become at most, by compression: what
// lets a size be refused before anything is allocated for it.
double expansionLimit(std::uint16_t compression, std::uint64_t rowBytes)
{
    switch (compression) {
    case COMPRESSION_NONE:
        return 1.0;
    case COMPRESSION_PACKBITS:
        return 128.0;
    case COMPRESSION_LZW:
        return 4096.0;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return 1100.0;
    case COMPRESSION_JPEG:
        return 2048.0;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
        // A blank fax row costs about a bit.
        return 8.0 * double(rowBytes) + 4096.0;
    default:
        return double(1 << 20);
    }
}

// The image data the directory's strips or tiles hold within the device.
double presentBytes(TIFF* tif, std::uint64_t deviceSize)
{
    const std::uint32_t count = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    double present = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        int failed = 0;
        const std::uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &failed);
        if (failed)
            continue;
        const std::uint64_t bytes = TIFFGetStrileByteCountWithErr(tif, i, &failed);
        if (failed || offset >= deviceSize)
            continue;
        present += double(std::min(bytes, deviceSize - offset));
    }
    return present;
}

enum class Kind {
    Contiguous,    // entries 0 .. n-1 from the pixel's samples
    Plane,         // entry k from a sample plane
    Palette,       // colour from the index, alpha from the next sample
    PaletteIndex,  // colour from the index of plane 0
    PaletteAlpha,  // alpha from plane 1
};

template <class T>
T fromMap(std::uint16_t e)
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return T(e >> 8);
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return e;
    else
        return float(e) / 65535.0f;
}

struct Palette {
    const std::uint16_t* red = nullptr;
    const std::uint16_t* green = nullptr;
    const std::uint16_t* blue = nullptr;
    unsigned entries = 0;
};

// count output pixels into out (stride elements apart); pixel j from stored sample
// first + j * step of row.
template <class T, class L>
void convertRun(Kind kind, const typename L::Element* row, std::size_t first, std::size_t step, unsigned stride,
                unsigned entries, unsigned k, std::size_t count, T* out, const Palette& palette)
{
    switch (kind) {
    case Kind::Contiguous:
        if constexpr ((std::is_same_v<L, LoadArray8> || std::is_same_v<L, LoadArray16>)) {
            if (step == entries && stride == entries) {
                std::memcpy(out, row + first, count * entries * sizeof(T));
                return;
            }
        }
        for (std::size_t j = 0; j < count; ++j) {
            const std::size_t i = first + j * step;
            for (unsigned c = 0; c < entries; ++c)
                out[j * stride + c] = L::Value(row, i + c, c);
        }
        return;
    case Kind::Plane:
        for (std::size_t j = 0; j < count; ++j)
            out[j * stride] = L::Value(row, first + j * step, k);
        return;
    case Kind::Palette:
    case Kind::PaletteIndex:
        for (std::size_t j = 0; j < count; ++j) {
            const std::size_t i = first + j * step;
            unsigned index = PaletteIndex(L::Get(row, i));
            if (index >= palette.entries)
                index = 0;
            T* p = out + j * stride;
            p[0] = fromMap<T>(palette.red[index]);
            p[1] = fromMap<T>(palette.green[index]);
            p[2] = fromMap<T>(palette.blue[index]);
            if (kind == Kind::Palette && entries > 3)
                p[3] = L::Value(row, i + 1, 1);
        }
        return;
    case Kind::PaletteAlpha:
        for (std::size_t j = 0; j < count; ++j)
            out[j * stride] = L::Value(row, first + j * step, 1);
        return;
    }
}

// Calls body(x0, x1) for the blocks of whole plane tile columns that cover [a, b); with
// inOrder on the caller, block after block (the same blocks).
template <class F>
void overTileColumns(std::uint32_t a, std::uint32_t b, F&& body, bool inOrder = false)
{
    if (a >= b)
        return;
    const std::int64_t first = a / kTile, last = (std::int64_t(b) + kTile - 1) / kTile;
    const auto block = [&](std::int64_t c0, std::int64_t c1) {
        const std::uint32_t x0 = std::max<std::uint32_t>(a, std::uint32_t(c0) * kTile);
        const std::uint32_t x1 = std::min<std::uint32_t>(b, std::uint32_t(c1) * kTile);
        if (x0 < x1)
            body(x0, x1);
    };
    if (!inOrder) {
        Tavno::Tasks::parallelFor(first, last, kTileColumnsPerBlock, block);
        return;
    }
    for (std::int64_t c = first; c < last; c += kTileColumnsPerBlock)
        block(c, std::min(last, c + kTileColumnsPerBlock));
}

// One read of the frame: geometry, planes and buffers.
template <class T, class L>
class Frame {
public:
    using Element = typename L::Element;

    Frame(TiffFileStruct& file, ColorSpace space, PixelPlane* image, unsigned scale, PixelPlane* thumbnail,
          unsigned thumbnailSize, ProgressData* progress)
        : file_(file), tif_(file.Handle()), space_(space), image_(image), thumbnail_(thumbnail)
    {
        setUp(scale, thumbnailSize);
        ProgressHelper steps(progress, int(std::min<std::uint64_t>(estimate(), INT_MAX)));
        if (tiled_)
            readTiles(steps);
        else
            readStrips(steps);
        if (!alpha_) {
            const T opaque = std::is_same_v<T, float> ? T(1) : std::numeric_limits<T>::max();
            for (PixelPlane* p : {image_, thumbnail_})
                if (p)
                    if (DataChannel* a = p->channelWriteOnly(Alpha))
                        a->fillRect(a->rect(), &opaque);
        }
    }

private:
    void setUp(unsigned scale, unsigned thumbnailSize)
    {
        if (TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &w_) != 1 || TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &h_) != 1)
            ThrowFormatError("Bad TIFF tag!");
        if (w_ == 0 || h_ == 0 || w_ > std::uint32_t(INT_MAX) || h_ > std::uint32_t(INT_MAX))
            unsupported();
        s_ = thumbnail_ ? 1u : std::max(scale, 1u);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &spp_);
        std::uint16_t extraCount = 0;
        std::uint16_t* extraKinds = nullptr;
        alpha_ = TIFFGetField(tif_, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) == 1 && extraCount > 0;
        if (TIFFGetField(tif_, TIFFTAG_PLANARCONFIG, &planar_) != 1)
            planar_ = PLANARCONFIG_CONTIG;
        std::uint16_t bits = 1;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &bits);
        palette_ = file_.GetPhotometric() == PHOTOMETRIC_PALETTE;
        if (palette_) {
            std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
            if (space_ != CS_RGB || TIFFGetField(tif_, TIFFTAG_COLORMAP, &r, &g, &b) != 1 || !r || !g || !b)
                unsupported();
            map_ = {r, g, b, 1u << std::min<unsigned>(bits, 16)};
        }
        const unsigned colours = unsigned(ChannelSet::standardChannels(space_, false).count());
        n_ = colours + (alpha_ ? 1 : 0);
        if (colours == 0 || spp_ < (palette_ ? (alpha_ ? 2u : 1u) : n_))
            unsupported();
        separate_ = planar_ == PLANARCONFIG_SEPARATE;
        tiled_ = TIFFIsTiled(tif_) != 0;

        // Stored rows and the room their samples take.
        const std::uint64_t perPixel = separate_ ? 1 : spp_;
        if (tiled_) {
            if (TIFFGetField(tif_, TIFFTAG_TILEWIDTH, &tw_) != 1 || TIFFGetField(tif_, TIFFTAG_TILELENGTH, &tl_) != 1 ||
                tw_ == 0 || tl_ == 0)
                ThrowFormatError("Bad TIFF tag!");
            rowBytes_ = std::uint64_t(TIFFTileRowSize64(tif_));
            const std::uint64_t tileBytes = std::uint64_t(TIFFTileSize64(tif_));
            if (rowBytes_ == 0 || tileBytes < rowBytes_ * tl_)
                unsupported();
            tileStride_ = align8(tileBytes) + kLoadArrayLookAhead;
        } else {
            rowBytes_ = std::uint64_t(TIFFScanlineSize64(tif_));
            if (rowBytes_ == 0)
                unsupported();
        }
        const std::uint64_t columns = tiled_ ? tw_ : w_;
        // A row must hold every sample the layout is asked for (libtiff delivers upsampled
        // YCbCr as three 8-bit samples per pixel).
        if (rowBytes_ * 8 < columns * perPixel * L::kBits || rowBytes_ > std::uint64_t(TiffMaxSingleAllocation))
            unsupported();
        rowStride_ = align8(rowBytes_) + kLoadArrayLookAhead;

        // Refused before anything is allocated: more than the file's image data could hold.
        std::uint16_t compression = COMPRESSION_NONE;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_COMPRESSION, &compression);
        const double planes = separate_ ? double(spp_) : 1.0;
        const double needed = tiled_ ? double(std::uint64_t(TIFFTileSize64(tif_))) * double(ceilDiv(w_, tw_)) *
                                           double(ceilDiv(h_, tl_)) * planes
                                     : double(rowBytes_) * double(h_) * planes;
        const QIODevice* device = file_.GetDevice();
        const std::uint64_t deviceSize = device ? std::uint64_t(std::max<qint64>(device->size(), 0)) : 0;
        if (needed > presentBytes(tif_, deviceSize) * expansionLimit(compression, rowBytes_) + 4096.0)
            throw 0;
        if (!tiled_)
            wholeStrips_ = wholeStripsFit(compression, deviceSize);

        W_ = std::uint32_t(ceilDiv(w_, s_));
        H_ = std::uint32_t(ceilDiv(h_, s_));
        const ChannelSet channels = ChannelSet::standardChannels(space_, true);
        const int type = std::is_same_v<T, std::uint8_t> ? CT_UInt8 : std::is_same_v<T, std::uint16_t> ? CT_UInt16
                                                                                                          : CT_Float;
        {
            PixelPlane made(channels, type, SizeT<int>(int(W_), int(H_)));
            image_->swap(made);
        }
        if (thumbnail_) {
            f_ = 8;
            while (f_ > 1 && w_ / f_ < thumbnailSize && h_ / f_ < thumbnailSize)
                f_ /= 2;
            Wt_ = std::uint32_t(ceilDiv(w_, f_));
            Ht_ = std::uint32_t(ceilDiv(h_, f_));
            PixelPlane made(channels, type, SizeT<int>(int(Wt_), int(Ht_)));
            thumbnail_->swap(made);
        }
        format_ = image_->pixelFormat(alpha_ ? (CF_Color | CF_AlphaMask) : CF_Color);
        if (unsigned(format_.count()) != n_)
            unsupported();
    }

    // The passes over the file: the sample plane each reads and the entries of the pixel
    // format it fills (first, count), with the format of those entries alone.
    struct Pass {
        Kind kind;
        std::uint16_t plane;
        unsigned k;
        unsigned first;
        unsigned entries;
        PixelFormat format;
    };
    Pass pass(Kind kind, std::uint16_t plane, unsigned k, unsigned first, unsigned entries) const
    {
        Pass p{kind, plane, k, first, entries, PixelFormat()};
        for (unsigned e = first; e < first + entries; ++e)
            p.format.addChannel(Channel(format_.channel(int(e))), ChannelType(format_.type(int(e))));
        return p;
    }
    std::vector<Pass> passes() const
    {
        std::vector<Pass> list;
        if (!separate_) {
            list.push_back(pass(palette_ ? Kind::Palette : Kind::Contiguous, 0, 0, 0, n_));
        } else if (palette_) {
            list.push_back(pass(Kind::PaletteIndex, 0, 0, 0, 3));
            if (alpha_)
                list.push_back(pass(Kind::PaletteAlpha, 1, 1, 3, 1));
        } else {
            for (unsigned k = 0; k < n_; ++k)
                list.push_back(pass(Kind::Plane, std::uint16_t(k), k, k, 1));
        }
        return list;
    }

    std::uint64_t estimate() const
    {
        if (!tiled_)
            return std::uint64_t(H_) * passes().size();
        std::uint64_t tiles = 0;
        for (std::uint64_t ty = 0; ty < ceilDiv(h_, tl_); ++ty)
            if (sampledRows(std::uint32_t(ty)).first < sampledRows(std::uint32_t(ty)).second)
                for (std::uint64_t tx = 0; tx < ceilDiv(w_, tw_); ++tx)
                    if (sampledColumns(std::uint32_t(tx), std::uint32_t(tx + 1)).first <
                        sampledColumns(std::uint32_t(tx), std::uint32_t(tx + 1)).second)
                        ++tiles;
        return tiles;
    }

    // ---- strips ----

    // Whether the strips can be decoded whole, straight into the band, instead of row by row:
    // whole bytes and words at full size, uncompressed or Deflate (contiguous Deflate strips
    // were decoded whole before too). An uncompressed strip qualifies only when its byte count
    // covers its rows and lies within the device, where the row reads succeed as well; a
    // file whose libtiff errors are thrown keeps the row reads and their messages.
    bool wholeStripsFit(std::uint16_t compression, std::uint64_t deviceSize)
    {
        if constexpr (!(std::is_base_of_v<LoadArray8, L> || std::is_base_of_v<LoadArray16, L>)) {
            (void)compression;
            (void)deviceSize;
            return false;
        } else {
            const bool deflate = compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE;
            if (s_ != 1 || file_.ThrowsLibraryErrors() || (compression != COMPRESSION_NONE && !(deflate && !separate_)))
                return false;
            std::uint32_t rps = 0;
            TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &rps);
            rps_ = std::max<std::uint32_t>(1, std::min(rps, h_));
            const std::uint64_t stripBytes = rowBytes_ * rps_;
            if (stripBytes > kBandBytes)
                return false;
            if (compression != COMPRESSION_NONE)
                return true;
            const std::uint32_t count = TIFFNumberOfStrips(tif_);
            const std::uint32_t perPlane = std::uint32_t(ceilDiv(h_, rps_));
            if (std::uint64_t(count) < std::uint64_t(perPlane) * (separate_ ? spp_ : 1u))
                return false;
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint32_t first = (i % perPlane) * rps_;
                const std::uint64_t need = rowBytes_ * std::min<std::uint64_t>(rps_, h_ - std::min(first, h_));
                int failed = 0;
                const std::uint64_t offset = TIFFGetStrileOffsetWithErr(tif_, i, &failed);
                if (failed)
                    return false;
                const std::uint64_t bytes = TIFFGetStrileByteCountWithErr(tif_, i, &failed);
                if (failed || bytes < need || offset > deviceSize || bytes > deviceSize - offset)
                    return false;
            }
            return true;
        }
    }

    // Each pass fills its entries of every row (separate planes one channel at a time), and
    // its part of the thumbnail from the same converted rows.
    void readStrips(ProgressHelper& steps)
    {
        const std::vector<Pass> list = passes();
        const std::uint64_t outRow = std::uint64_t(W_) * n_ * sizeof(T);
        const std::uint32_t band = std::uint32_t(
            std::max<std::uint64_t>(1, std::min<std::uint64_t>({kBandRows, H_, kBandBytes / (rowStride_ + outRow)})));
        std::vector<T> out;
        std::vector<T> thumbOut;

        if (wholeStrips_) {
            // Bands of whole strips, rows rowBytes_ apart as libtiff decodes them.
            const std::uint32_t wanted = std::min(band, kWholeStripBandRows);
            const std::uint32_t perBand =
                std::uint32_t(std::min<std::uint64_t>(H_, std::uint64_t(rps_) * std::max<std::uint32_t>(1, wanted / rps_)));
            std::vector<unsigned char> strips(std::size_t(rowBytes_) * perBand + kLoadArrayLookAhead, 0);
            for (const Pass& pass : list)
                for (std::uint32_t top = 0; top < H_; top += perBand) {
                    const std::uint32_t rows = std::min(perBand, H_ - top);
                    for (std::uint32_t y = top; y < top + rows; y += rps_)
                        file_.ReadStrip(strips.data() + std::size_t(y - top) * rowBytes_,
                                        TIFFComputeStrip(tif_, y, pass.plane),
                                        rowBytes_ * std::min(rps_, top + rows - y));
                    for (std::uint32_t r = 0; r < rows; r += band)
                        storeRows(pass, strips.data() + std::size_t(r) * rowBytes_, rowBytes_, top + r,
                                  std::min(band, rows - r), band, out, thumbOut, steps,
                                  perBand <= kWholeStripBandRows);
                }
            return;
        }

        std::vector<unsigned char> raw(std::size_t(rowStride_) * band, 0);
        std::vector<unsigned char> scratch(std::size_t(rowStride_), 0);
        for (const Pass& pass : list) {
            std::uint32_t next = 0; // the next stored row of this pass
            for (std::uint32_t top = 0; top < H_; top += band) {
                const std::uint32_t rows = std::min(band, H_ - top);
                for (std::uint32_t r = 0; r < rows; ++r) {
                    const std::uint32_t stored = (top + r) * s_;
                    while (next < stored)
                        readRow(pass, scratch.data(), next++);
                    readRow(pass, raw.data() + std::size_t(r) * rowStride_, next++);
                }
                storeRows(pass, raw.data(), rowStride_, top, rows, band, out, thumbOut, steps);
            }
        }
    }

    // The pass's entries of output rows [top, top + rows) (at most band) from the stored rows
    // at raw, rowStride bytes apart, and their part of the thumbnail; with inOrder on the caller
    // alone (the same blocks).
    void storeRows(const Pass& pass, const unsigned char* raw, std::uint64_t rowStride, std::uint32_t top,
                   std::uint32_t rows, std::uint32_t band, std::vector<T>& out, std::vector<T>& thumbOut,
                   ProgressHelper& steps, bool inOrder = false)
    {
        const unsigned m = pass.entries;
        const unsigned stride = unsigned(std::size_t(W_) * m * sizeof(T));
        // Stored rows that are already the plane's pixels are stored from where they were
        // read, without a converted copy.
        bool direct = false;
        if constexpr ((std::is_same_v<L, LoadArray8> || std::is_same_v<L, LoadArray16>) && std::is_same_v<T, Element>)
            direct = pass.kind == Kind::Contiguous && std::size_t(s_) * spp_ == m && rowStride % sizeof(T) == 0;
        const std::size_t step = std::size_t(s_) * (separate_ ? 1 : spp_);
        if (direct) {
            overTileColumns(
                0, W_,
                [&](std::uint32_t x0, std::uint32_t x1) {
                    setData(*image_, RectT<int>(int(x0), int(top), int(x1), int(top + rows)),
                            raw + std::size_t(x0) * m * sizeof(T), unsigned(rowStride), pass.format);
                },
                inOrder);
            if (thumbnail_)
                storeThumbnail(reinterpret_cast<const T*>(raw), m, pass.format, W_, top, rows, 0, W_, thumbOut,
                               rowStride / sizeof(T), inOrder);
        } else {
            if (out.empty())
                out.resize(std::size_t(W_) * n_ * band);
            overTileColumns(
                0, W_,
                [&](std::uint32_t x0, std::uint32_t x1) {
                    T* origin = out.data() + std::size_t(x0) * m;
                    for (std::uint32_t r = 0; r < rows; ++r) {
                        const auto* src = reinterpret_cast<const Element*>(raw + std::size_t(r) * rowStride);
                        convertRun<T, L>(pass.kind, src, std::size_t(x0) * step, step, m, m, pass.k, x1 - x0,
                                         origin + std::size_t(r) * W_ * m, map_);
                    }
                    setData(*image_, RectT<int>(int(x0), int(top), int(x1), int(top + rows)), origin, stride,
                            pass.format);
                },
                inOrder);
            if (thumbnail_)
                storeThumbnail(out.data(), m, pass.format, W_, top, rows, 0, W_, thumbOut, 0, inOrder);
        }
        for (std::uint32_t r = 0; r < rows; ++r)
            steps.NextStep();
    }

    void readRow(const Pass& pass, unsigned char* into, std::uint32_t row)
    {
        if (!separate_) {
            if (file_.ReadScanline(into, row) == -1)
                throw 0;
        } else {
            file_.ReadScanline(into, row, pass.plane);
        }
    }

    // Thumbnail pixels of the image rows [top, top + rows) and columns [x0, x1), taken from
    // the converted rows in src (m entries a pixel, rows of width pixels from column x0, or
    // rowElements apart when given).
    void storeThumbnail(const T* src, unsigned m, const PixelFormat& format, std::uint32_t width, std::uint32_t top,
                        std::uint32_t rows, std::uint32_t x0, std::uint32_t x1, std::vector<T>& into,
                        std::size_t rowElements = 0, bool inOrder = false)
    {
        if (rowElements == 0)
            rowElements = std::size_t(width) * m;
        const std::uint32_t ty0 = std::uint32_t(ceilDiv(top, f_));
        const std::uint32_t ty1 = std::uint32_t(ceilDiv(std::uint64_t(top) + rows, f_));
        const std::uint32_t tx0 = std::uint32_t(ceilDiv(x0, f_));
        const std::uint32_t tx1 = std::uint32_t(ceilDiv(x1, f_));
        if (ty0 >= ty1 || tx0 >= tx1)
            return;
        const std::size_t thumbWidth = tx1 - tx0;
        if (into.size() < thumbWidth * m * (ty1 - ty0))
            into.resize(thumbWidth * m * (ty1 - ty0));
        // A band's share of the preview is small: waking the threads for it costs more than
        // it saves, the more so on a loaded machine.
        inOrder = inOrder || thumbWidth * m * sizeof(T) * (ty1 - ty0) <= kSmallThumbnailBytes;
        overTileColumns(
            tx0, tx1,
            [&](std::uint32_t a, std::uint32_t b) {
                for (std::uint32_t ty = ty0; ty < ty1; ++ty) {
                    const T* row = src + std::size_t(ty * f_ - top) * rowElements;
                    T* o = into.data() + (std::size_t(ty - ty0) * thumbWidth + (a - tx0)) * m;
                    for (std::uint32_t tx = a; tx < b; ++tx, o += m)
                        std::copy_n(row + std::size_t(tx * f_ - x0) * m, m, o);
                }
                setData(*thumbnail_, RectT<int>(int(a), int(ty0), int(b), int(ty1)),
                        into.data() + std::size_t(a - tx0) * m, unsigned(thumbWidth * m * sizeof(T)), format);
            },
            inOrder);
    }

    // ---- tiles ----

    // Output rows whose stored rows lie in tile row ty.
    std::pair<std::uint32_t, std::uint32_t> sampledRows(std::uint32_t ty) const
    {
        const std::uint64_t y0 = std::uint64_t(ty) * tl_;
        const std::uint64_t y1 = std::min<std::uint64_t>(y0 + tl_, h_);
        return {std::uint32_t(ceilDiv(y0, s_)), std::uint32_t(ceilDiv(y1, s_))};
    }
    // Output columns whose stored columns lie in tile columns [t0, t1).
    std::pair<std::uint32_t, std::uint32_t> sampledColumns(std::uint32_t t0, std::uint32_t t1) const
    {
        const std::uint64_t x0 = std::uint64_t(t0) * tw_;
        const std::uint64_t x1 = std::min<std::uint64_t>(std::uint64_t(t1) * tw_, w_);
        return {std::uint32_t(ceilDiv(x0, s_)), std::uint32_t(ceilDiv(x1, s_))};
    }

    void readTiles(ProgressHelper& steps)
    {
        const std::vector<Pass> list = passes();
        const std::size_t planesRead = list.size();
        const std::uint32_t across = std::uint32_t(ceilDiv(w_, tw_));
        const std::uint32_t down = std::uint32_t(ceilDiv(h_, tl_));
        const std::uint64_t outRows = ceilDiv(tl_, s_) + 1;
        const std::uint64_t perTile = tileStride_ * planesRead + ceilDiv(tw_, s_) * outRows * n_ * sizeof(T);
        const std::uint32_t chunk = std::uint32_t(std::max<std::uint64_t>(1, std::min<std::uint64_t>(across, kBandBytes / perTile)));
        std::vector<unsigned char> tiles(std::size_t(tileStride_ * planesRead * chunk), 0);
        std::vector<T> out;
        std::vector<T> thumbOut;

        for (std::uint32_t ty = 0; ty < down; ++ty) {
            // Plain variables, not structured bindings: the lambdas below capture them.
            const std::uint32_t ya = sampledRows(ty).first, yb = sampledRows(ty).second;
            if (ya >= yb)
                continue;
            const std::uint32_t y0 = ty * tl_;
            for (std::uint32_t t0 = 0; t0 < across; t0 += chunk) {
                const std::uint32_t t1 = std::min(across, t0 + chunk);
                const std::uint32_t xa = sampledColumns(t0, t1).first, xb = sampledColumns(t0, t1).second;
                if (xa >= xb)
                    continue;
                std::uint32_t read = 0;
                for (std::uint32_t t = t0; t < t1; ++t) {
                    const auto [ca, cb] = sampledColumns(t, t + 1);
                    if (ca >= cb)
                        continue;
                    for (std::size_t p = 0; p < planesRead; ++p) {
                        unsigned char* buffer = tiles.data() + tileStride_ * ((t - t0) * planesRead + p);
                        file_.ReadTile(buffer, t * tw_, y0, list[p].plane);
                    }
                    ++read;
                }
                const std::uint32_t width = xb - xa;
                const std::uint32_t rows = yb - ya;
                out.assign(std::size_t(width) * rows * n_, T(0));
                overTileColumns(xa, xb, [&](std::uint32_t x0, std::uint32_t x1) {
                    T* origin = out.data() + std::size_t(x0 - xa) * n_;
                    for (std::uint32_t y = ya; y < yb; ++y) {
                        const std::size_t r = std::size_t(y) * s_ - y0;
                        T* o = origin + std::size_t(y - ya) * width * n_;
                        // Runs of output columns within one stored tile.
                        for (std::uint32_t x = x0; x < x1;) {
                            const std::uint64_t X = std::uint64_t(x) * s_;
                            const std::uint32_t t = std::uint32_t(X / tw_);
                            const std::uint32_t runEnd =
                                std::min<std::uint32_t>(x1, std::uint32_t(ceilDiv(std::uint64_t(t + 1) * tw_, s_)));
                            const std::size_t cx = std::size_t(X - std::uint64_t(t) * tw_);
                            for (std::size_t p = 0; p < planesRead; ++p) {
                                const unsigned char* tile = tiles.data() + tileStride_ * ((t - t0) * planesRead + p);
                                const auto* src = reinterpret_cast<const Element*>(tile + r * rowBytes_);
                                const std::size_t perPixel = separate_ ? 1 : spp_;
                                convertRun<T, L>(list[p].kind, src, cx * perPixel, std::size_t(s_) * perPixel, n_,
                                                 list[p].entries, list[p].k, runEnd - x,
                                                 o + std::size_t(x - x0) * n_ + list[p].first, map_);
                            }
                            x = runEnd;
                        }
                    }
                    setData(*image_, RectT<int>(int(x0), int(ya), int(x1), int(yb)), origin,
                            unsigned(std::size_t(width) * n_ * sizeof(T)), format_);
                });
                if (thumbnail_)
                    storeThumbnail(out.data(), n_, format_, width, ya, rows, xa, xb, thumbOut);
                for (std::uint32_t i = 0; i < read; ++i)
                    steps.NextStep();
            }
        }
    }

    TiffFileStruct& file_;
    TIFF* tif_;
    ColorSpace space_;
    PixelPlane* image_;
    PixelPlane* thumbnail_;
    PixelFormat format_;
    Palette map_;
    std::uint32_t w_ = 0, h_ = 0, W_ = 0, H_ = 0, Wt_ = 0, Ht_ = 0, tw_ = 0, tl_ = 0;
    unsigned s_ = 1, f_ = 1, n_ = 0;
    std::uint16_t spp_ = 1, planar_ = PLANARCONFIG_CONTIG;
    bool alpha_ = false, palette_ = false, separate_ = false, tiled_ = false, wholeStrips_ = false;
    std::uint32_t rps_ = 1; // rows per strip, when strips are decoded whole
    std::uint64_t rowBytes_ = 0, rowStride_ = 0, tileStride_ = 0;
};

// The layout of a directory's samples, handed to body as a type tag.
template <class T_, class L_>
struct LayoutTag {
    using T = T_;
    using L = L_;
};

template <class F>
void withLayout(unsigned bits, unsigned sampleFormat, bool inverted, bool lab, F&& body)
{
    const bool ieee = sampleFormat == SAMPLEFORMAT_IEEEFP;
    using U8 = std::uint8_t;
    using U16 = std::uint16_t;
    switch (bits) {
    case 1:
        return inverted ? body(LayoutTag<U8, LoadArray1pixelInv>{}) : body(LayoutTag<U8, LoadArray1pixel>{});
    case 2:
        return inverted ? body(LayoutTag<U8, LoadArray2pixelInv>{}) : body(LayoutTag<U8, LoadArray2pixel>{});
    case 3:
        return inverted ? body(LayoutTag<U8, LoadArray3pixelInv>{}) : body(LayoutTag<U8, LoadArray3pixel>{});
    case 4:
        return inverted ? body(LayoutTag<U8, LoadArray4pixelInv>{}) : body(LayoutTag<U8, LoadArray4pixel>{});
    case 5:
        return inverted ? body(LayoutTag<U8, LoadArray5pixelInv>{}) : body(LayoutTag<U8, LoadArray5pixel>{});
    case 6:
        return inverted ? body(LayoutTag<U8, LoadArray6pixelInv>{}) : body(LayoutTag<U8, LoadArray6pixel>{});
    case 8:
        if (lab)
            return body(LayoutTag<U8, LoadArray8Lab>{});
        return inverted ? body(LayoutTag<U8, LoadArray8Inv>{}) : body(LayoutTag<U8, LoadArray8>{});
    case 10:
        return inverted ? body(LayoutTag<U16, LoadArray10pixelInv>{}) : body(LayoutTag<U16, LoadArray10pixel>{});
    case 12:
        return inverted ? body(LayoutTag<U16, LoadArray12pixelInv>{}) : body(LayoutTag<U16, LoadArray12pixel>{});
    case 14:
        return inverted ? body(LayoutTag<U16, LoadArray14pixelInv>{}) : body(LayoutTag<U16, LoadArray14pixel>{});
    case 16:
        if (ieee) {
            if (lab)
                unsupported();
            return inverted ? body(LayoutTag<float, LoadArrayFloat16Inv>{}) : body(LayoutTag<float, LoadArrayFloat16>{});
        }
        if (lab)
            return body(LayoutTag<U16, LoadArray16Lab>{});
        return inverted ? body(LayoutTag<U16, LoadArray16Inv>{}) : body(LayoutTag<U16, LoadArray16>{});
    case 24:
        if (ieee)
            return inverted ? body(LayoutTag<float, LoadArrayFloat24Inv>{}) : body(LayoutTag<float, LoadArrayFloat24>{});
        return inverted ? body(LayoutTag<float, LoadArray24Inv>{}) : body(LayoutTag<float, LoadArray24>{});
    case 32:
        if (ieee)
            return inverted ? body(LayoutTag<float, LoadArrayFloatInv>{}) : body(LayoutTag<float, LoadArrayFloat>{});
        return inverted ? body(LayoutTag<float, LoadArray32Inv>{}) : body(LayoutTag<float, LoadArray32>{});
    case 64:
        if (ieee)
            return inverted ? body(LayoutTag<float, LoadArrayDblInv>{}) : body(LayoutTag<float, LoadArrayDbl>{});
        return inverted ? body(LayoutTag<float, LoadArray64Inv>{}) : body(LayoutTag<float, LoadArray64>{});
    default:
        unsupported();
    }
}

// The colour space of a photometric interpretation; YCbCr only JPEG-compressed, delivered as
// RGB by libtiff.
ColorSpace spaceOf(TIFF* tif, unsigned short photometric, std::uint16_t compression)
{
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MASK:
        return CS_Gray;
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_PALETTE:
        return CS_RGB;
    case PHOTOMETRIC_SEPARATED:
        return CS_CMYK;
    case PHOTOMETRIC_CIELAB:
        return CS_Lab;
    case PHOTOMETRIC_YCBCR:
        if (compression == COMPRESSION_JPEG && TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB) == 1)
            return CS_RGB;
        unsupported();
    default:
        unsupported();
    }
}

void refuseOldJpeg(std::uint16_t compression)
{
    if (compression == COMPRESSION_OJPEG)
        throw FileFormatError(FormatText("Unsupported compression: %1").arg(QStringLiteral("COMPRESSION_OJPEG")));
}

} // namespace

template <class T, class Layout>
void TiffFileStruct::Processing(ColorSpace space, PixelPlane& plane, unsigned int scale, ProgressData* progress)
{
    Frame<T, Layout>(*this, space, &plane, scale, nullptr, 0, progress);
}

template <class T, class Layout>
void TiffFileStruct::Processing(ColorSpace space, PixelPlane& image, PixelPlane& thumbnail, unsigned int thumbnailSize,
                                ProgressData* progress)
{
    Frame<T, Layout>(*this, space, &image, 1, &thumbnail, thumbnailSize, progress);
}

void TiffFileStruct::ReadScaledImage(PixelPlane& plane, unsigned int scale, unsigned int defaultOrientation,
                                     ProgressData* progress)
{
    if (!tiff_)
        ThrowFormatError("Bad TIFF tag!");
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_COMPRESSION, &compression);
    refuseOldJpeg(compression);
    const unsigned short photometric = GetPhotometric();
    const ColorSpace space = spaceOf(tiff_, photometric, compression);
    errorRaised_ = false;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT, bits = 1, orientation = std::uint16_t(defaultOrientation);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff_, TIFFTAG_ORIENTATION, &orientation);
    resetStripCache();
    withLayout(bits, sampleFormat, photometric == PHOTOMETRIC_MINISWHITE, space == CS_Lab, [&](auto tag) {
        using Tag = decltype(tag);
        Processing<typename Tag::T, typename Tag::L>(space, plane, scale, progress);
    });
    CameraSensor::Rotate(plane, orientation);
}

void TiffFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    ReadScaledImage(plane, 1, 1, progress);
}

void TiffFileStruct::ReadImage(PixelPlane& image, PixelPlane& thumbnail, unsigned int thumbnailSize,
                               ProgressData* progress)
{
    if (!tiff_)
        ThrowFormatError("Bad TIFF tag!");
    const unsigned short photometric = GetPhotometric();
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_COMPRESSION, &compression);
    refuseOldJpeg(compression);
    const ColorSpace space = spaceOf(tiff_, photometric, compression);
    errorRaised_ = false;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT, bits = 1, orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_ORIENTATION, &orientation);
    resetStripCache();
    withLayout(bits, sampleFormat, photometric == PHOTOMETRIC_MINISWHITE, space == CS_Lab, [&](auto tag) {
        using Tag = decltype(tag);
        Processing<typename Tag::T, typename Tag::L>(space, image, thumbnail, thumbnailSize, progress);
    });
    CameraSensor::Rotate(image, orientation);
    CameraSensor::Rotate(thumbnail, orientation);
}

} // namespace Tavno::Document::FileFormat
