#pragma once

// The one frame every sample layout of the TIFF reads runs in (strips or tiles, contiguous or
// separate planes, palette, alpha, reduction, a thumbnail from the same rows).
//
// libtiff is called by one thread at a time, rows strictly in order (subsampled strips hand
// out rows in the order asked): the caller's, or the producer of the scheduler's pipeline.
// Stored rows and tiles are gathered into bands; each band is converted and stored by the task
// scheduler in blocks of whole plane tile columns, or whole plane tile rows, so no two blocks
// write one tile and every element is a function of the stored samples alone: the same bytes on
// any thread count. Uncompressed, Deflate and LZW
// strips of a file, and its tiles of whole plane tiles, are read and decoded by the threads
// that store them, without libtiff, where nothing but libtiff's plain reading applies;
// libtiff answers for any other strip or tile.
//
// Included only by the files that instantiate the reads of a group of layouts
// (TiffReadLayouts.h).
#include "formats/tiff/TiffReadLayouts.h"
#include "formats/io/TiledRows.h"

#include "core/channels/ChannelSet.h"
#include "core/files/ReadCheckedFile.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/tasks/ParallelProgress.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/ProgressHelper.h"
#include "formats/codecs/WholeBufferDeflate.h"
#include "formats/codecs/WholeBufferLzw.h"

#include <QFileDevice>
#include <QIODevice>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <type_traits>
#include <tiffio.h>
#include <unistd.h>

namespace Tavno::Document::FileFormat {

namespace TiffRead {

using namespace Tavno::DataStorage;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;


// Output rows of one strip band: four plane tile rows, so that each parallel store has enough
// work to be worth waking the threads for while the caller decodes the next band.
constexpr std::uint32_t kBandRows = 256;
// Output rows of a band of whole strips: one plane tile row, so that the rows just copied or
// decoded into the band are still in a cache when they are stored. A band of this size is
// stored by one thread: its store is a copy that takes a fraction of the read, less than
// waking the threads for it, and on a busy machine a wait for every thread at each band (one
// of them pre-empted holds up the rest) made the load slower than on one thread. Bands of
// larger strips are stored in parallel.
constexpr std::uint32_t kWholeStripBandRows = 64;
// What one band or tile chunk may hold of stored and converted samples.
constexpr std::uint64_t kBandBytes = std::uint64_t(64) << 20;
// Preview rows of at most this many bytes are stored on the caller.
constexpr std::size_t kSmallThumbnailBytes = std::size_t(256) << 10;
// What one band of rows read straight from the file may hold, and one Deflate strip decoded
// beside it.
constexpr std::uint64_t kFileBandBytes = std::uint64_t(16) << 20;
constexpr std::uint64_t kFileStripBytes = std::uint64_t(4) << 20;
// Buffers of bands of whole strips, decoded but not yet stored, at most.
constexpr int kMaxBuffers = 8;
// Plane tile columns per block of the scheduler.
constexpr std::int64_t kTileColumnsPerBlock = 4;
constexpr std::uint32_t kTile = 64;

inline std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b)
{
    return (a + b - 1) / b;
}

inline std::uint64_t align8(std::uint64_t n)
{
    return (n + 7) & ~std::uint64_t(7);
}

// How many bytes one byte of the file's image data can become at most, by compression: what
// lets a size be refused before anything is allocated for it.
inline double expansionLimit(std::uint16_t compression, std::uint64_t rowBytes)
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
inline double presentBytes(TIFF* tif, std::uint64_t deviceSize)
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

// size bytes of the file at offset into buffer; false when the file holds fewer.
inline bool readAt(int fd, unsigned char* buffer, std::size_t size, std::uint64_t offset)
{
    while (size > 0) {
        if (offset > std::uint64_t(std::numeric_limits<off_t>::max()))
            return false;
        const ssize_t n = ::pread(fd, buffer, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // errno tells a failed read from an early end (0).
        if (n == 0)
            errno = 0;
        if (n <= 0)
            return false;
        buffer += n;
        size -= std::size_t(n);
        offset += std::uint64_t(n);
    }
    return true;
}

// How the strips or tiles read straight from a file are stored.
enum class Coding { Plain, Deflate, Lzw };

// Rows of samples of U as libtiff leaves them after decoding: the bytes of each sample swapped
// where the file has the other byte order, then, with horizontal differencing, each sample
// plus the one `stride` samples before it in its row.
template <class U>
void undoPrediction(unsigned char* bytes, std::size_t rows, std::size_t rowBytes, bool swab, bool differenced,
                    unsigned stride)
{
    if (swab && sizeof(U) == 2)
        TIFFSwabArrayOfShort(reinterpret_cast<std::uint16_t*>(bytes), tmsize_t(rows * rowBytes / 2));
    if (!differenced)
        return;
    const std::size_t count = rowBytes / sizeof(U);
    for (std::size_t r = 0; r < rows; ++r) {
        U* row = reinterpret_cast<U*>(bytes + r * rowBytes);
        for (std::size_t i = stride; i < count; ++i)
            row[i] = U(row[i] + row[i - stride]);
    }
}

// The strips that two or more bands of a loop share, each decoded once: the first band to come
// to one decodes it whole for all of them and the others copy their rows from it; a band that
// comes while the decoding runs decodes the strip itself rather than wait. The last band done
// with a strip lets its bytes go.
class SharedStrips {
public:
    explicit SharedStrips(std::size_t strips) : slots_(strips) {}

    enum : unsigned { kNone, kDecoding, kReady };
    struct Slot {
        std::atomic<unsigned> state{kNone};
        std::atomic<std::uint32_t> done{0};
        std::vector<unsigned char> bytes;
    };
    Slot& slot(std::size_t strip) { return slots_[strip]; }
    // One of the strip's users is done with it.
    static void release(Slot& slot, std::uint32_t users)
    {
        if (slot.done.fetch_add(1, std::memory_order_acq_rel) + 1 == users)
            std::vector<unsigned char>().swap(slot.bytes);
    }

private:
    std::vector<Slot> slots_;
};

// The buffers of the bands a loop reads, as many as run at once: a block leases one and hands
// it back, so that each is faulted in once and reused by the blocks after it. Each holds the
// band's bytes (the look-ahead after them zeroed) and room for its converted samples.
template <class T>
class BandBuffers {
public:
    explicit BandBuffers(std::size_t bytes) : bytes_(bytes) {}

    struct Buffer {
        std::unique_ptr<unsigned char[]> bytes;
        std::vector<T> out;
        std::vector<unsigned char> compressed; // a strip as stored
        std::vector<unsigned char> strip;      // a strip decoded, for rows of two bands
    };

    class Lease {
    public:
        explicit Lease(BandBuffers& pool) : pool_(pool), buffer_(pool.take()) {}
        ~Lease() { pool_.give(std::move(buffer_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        unsigned char* bytes() { return buffer_->bytes.get(); }
        std::vector<T>& out() { return buffer_->out; }
        std::vector<unsigned char>& compressed() { return buffer_->compressed; }
        std::vector<unsigned char>& strip() { return buffer_->strip; }

    private:
        BandBuffers& pool_;
        std::unique_ptr<Buffer> buffer_;
    };

private:
    std::unique_ptr<Buffer> take()
    {
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            if (!free_.empty()) {
                std::unique_ptr<Buffer> b = std::move(free_.back());
                free_.pop_back();
                return b;
            }
        }
        auto b = std::make_unique<Buffer>();
        b->bytes.reset(new unsigned char[bytes_ + kLoadArrayLookAhead]);
        std::memset(b->bytes.get() + bytes_, 0, kLoadArrayLookAhead);
        return b;
    }
    void give(std::unique_ptr<Buffer> b)
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        free_.push_back(std::move(b));
    }

    std::size_t bytes_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Buffer>> free_;
};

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
// inOrder on the caller, block after block (the same blocks). A block is kTileColumnsPerBlock
// tile columns, or the columns of `width` pixels when given (whole tile columns).
template <class F>
void overTileColumns(std::uint32_t a, std::uint32_t b, F&& body, bool inOrder = false, std::uint32_t width = 0)
{
    if (a >= b)
        return;
    const std::int64_t first = a / kTile, last = (std::int64_t(b) + kTile - 1) / kTile;
    const std::int64_t columns = width ? std::max<std::int64_t>(1, (std::int64_t(width) + kTile - 1) / kTile)
                                       : kTileColumnsPerBlock;
    const auto block = [&](std::int64_t c0, std::int64_t c1) {
        const std::uint32_t x0 = std::max<std::uint32_t>(a, std::uint32_t(c0) * kTile);
        const std::uint32_t x1 = std::min<std::uint32_t>(b, std::uint32_t(c1) * kTile);
        if (x0 < x1)
            body(x0, x1);
    };
    if (!inOrder) {
        Tavno::Tasks::parallelFor(first, last, columns, block);
        return;
    }
    for (std::int64_t c = first; c < last; c += columns)
        block(c, std::min(last, c + columns));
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
        const double held = presentBytes(tif_, deviceSize) * expansionLimit(compression, rowBytes_) + 4096.0;
        if (needed > held)
            ThrowFormatError("The file is too short for the size of its image.");
        // The plane keeps whole tiles of 64 x 64, so a short and wide or a narrow and tall image
        // takes the memory of 64 rows or columns however few it has: those must come from the
        // data too, with room for the rounding of images of 32 rows or columns and more.
        // Uncompressed data holds its pixels in full and can never hold the padding, so there
        // each pixel of the padded plane needs only its share of a byte of data, as a tile's
        // rows share one stored row.
        const double tiledPixels = double(TiledPixels(w_, h_));
        const bool paddingUnbacked = compression == COMPRESSION_NONE
                                         ? tiledPixels > double(kTile) * held
                                         : needed * tiledPixels / (double(w_) * double(h_)) > 2.0 * held;
        if (tiledPixels > double(kFreePaddedPixels) && paddingUnbacked)
            ThrowFormatError("The file is too short for the size of its image.");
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
    // file whose libtiff errors are thrown keeps the row reads and their messages. LZW strips
    // are decoded whole only where they can be read straight from the file (fileLzwStrips_);
    // elsewhere libtiff reads them row by row, as it always has.
    bool wholeStripsFit(std::uint16_t compression, std::uint64_t deviceSize)
    {
        if constexpr (!(std::is_base_of_v<LoadArray8, L> || std::is_base_of_v<LoadArray16, L>)) {
            (void)compression;
            (void)deviceSize;
            return false;
        } else {
            const bool deflate = compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE;
            const bool lzw = compression == COMPRESSION_LZW;
            if (s_ != 1 || file_.ThrowsLibraryErrors() ||
                (compression != COMPRESSION_NONE && !(lzw || (deflate && !separate_))))
                return false;
            std::uint32_t rps = 0;
            TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &rps);
            rps_ = std::max<std::uint32_t>(1, std::min(rps, h_));
            const std::uint64_t stripBytes = rowBytes_ * rps_;
            if (stripBytes > kBandBytes)
                return false;
            fileLzwStrips_ = lzw;
            if (compression != COMPRESSION_NONE)
                return deflate;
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
            if (!readFileStrips(list, steps))
                readWholeStrips(list, band, steps);
            return;
        }
        if (fileLzwStrips_ && readFileStrips(list, steps))
            return;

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
                storeRows(pass, raw.data(), rowStride_, top, rows, out, thumbOut, steps);
            }
        }
    }

    // The file's descriptor when the strips or tiles can be read straight from the file at their
    // offsets: uncompressed, or Deflate or LZW with no prediction or horizontal differencing
    // where one decoded strip or tile (unitBytes) is a band's size at most; in the bit order
    // libtiff leaves as it is; from a file opened for reading alone (nothing written waits in
    // its buffer). -1 otherwise.
    int directFile(Coding& coding, bool& differenced, std::uint64_t unitBytes) const
    {
        std::uint16_t compression = COMPRESSION_NONE, fillOrder = FILLORDER_MSB2LSB, predictor = PREDICTOR_NONE;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_COMPRESSION, &compression);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_FILLORDER, &fillOrder);
        if (compression == COMPRESSION_NONE)
            coding = Coding::Plain;
        else if (compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE)
            coding = Coding::Deflate;
        else if (compression == COMPRESSION_LZW)
            coding = Coding::Lzw;
        else
            return -1;
        if (coding != Coding::Plain)
            TIFFGetFieldDefaulted(tif_, TIFFTAG_PREDICTOR, &predictor);
        differenced = predictor == PREDICTOR_HORIZONTAL;
        const auto* file = qobject_cast<const QFileDevice*>(file_.GetDevice());
        if ((predictor != PREDICTOR_NONE && predictor != PREDICTOR_HORIZONTAL) || fillOrder != FILLORDER_MSB2LSB ||
            !file || file->isSequential() || (file->openMode() & QIODevice::WriteOnly) ||
            (coding != Coding::Plain && unitBytes > kFileStripBytes))
            return -1;
        return file->handle();
    }

    // readAt on the descriptor of directFile; a failed read is the file's, whose reason the
    // registry then gives for the whole load.
    bool readFile(int fd, unsigned char* buffer, std::size_t size, std::uint64_t offset) const
    {
        if (readAt(fd, buffer, size, offset))
            return true;
        if (errno)
            Tavno::Files::ReadCheckedFile::noteReadError(file_.GetDevice(), errno);
        return false;
    }

    // The places and sizes of the directory's strips or tiles, or false where one must be
    // libtiff's to judge: an uncompressed one shorter than `bytes` or a compressed stream larger
    // than any Deflate or LZW encoding of that many bytes, or either past the file's end.
    bool storedUnits(bool compressed, std::uint64_t bytes, std::vector<std::uint64_t>& offsets,
                     std::vector<std::uint64_t>& sizes) const
    {
        const std::uint64_t deviceSize = std::uint64_t(std::max<qint64>(file_.GetDevice()->size(), 0));
        const std::uint32_t count = tiled_ ? TIFFNumberOfTiles(tif_) : TIFFNumberOfStrips(tif_);
        offsets.assign(count, 0);
        sizes.assign(count, 0);
        for (std::uint32_t i = 0; i < count; ++i) {
            offsets[i] = TIFFGetStrileOffset(tif_, i);
            sizes[i] = TIFFGetStrileByteCount(tif_, i);
            if (offsets[i] > deviceSize || sizes[i] > deviceSize - offsets[i] ||
                (compressed ? sizes[i] > 2 * bytes + 4096 : sizes[i] < bytes))
                return false;
        }
        return true;
    }

    // The Deflate or LZW stream of size bytes at offset into bytes bytes at `to`; false when it
    // cannot be read or is not one complete stream of exactly those bytes.
    template <class Lease>
    bool decodeAt(Coding coding, int fd, std::uint64_t offset, std::uint64_t size, unsigned char* to,
                  std::size_t bytes, Lease& lease) const
    {
        std::vector<unsigned char>& stored = lease.compressed();
        stored.resize(std::size_t(size));
        if (!readFile(fd, stored.data(), stored.size(), offset))
            return false;
        return coding == Coding::Lzw ? Codecs::lzwDecodeWholeBuffer(stored.data(), stored.size(), to, bytes)
                                     : Codecs::inflateWholeBuffer(stored.data(), stored.size(), to, bytes, false);
    }

    // The flat thumbnail of m entries a pixel (format), when there is a thumbnail.
    void storeFlatThumbnail(const std::vector<T>& flat, unsigned m, const PixelFormat& format)
    {
        if (thumbnail_)
            setData(*thumbnail_, RectT<int>(0, 0, int(Wt_), int(Ht_)), flat.data(),
                    unsigned(std::size_t(Wt_) * m * sizeof(T)), format);
    }

    // The end of a read straight from the file: every step passed on and a cancel thrown; then,
    // when every strip or tile was decoded, the flat thumbnail stored. False when one was not.
    bool finishDirect(Tavno::Tasks::ParallelProgress& progress, const std::atomic<bool>& undecoded,
                      const std::vector<T>& flat, unsigned m, const PixelFormat& format)
    {
        progress.finish();
        if (progress.cancelled())
            ThrowFormatError("Canceled by user");
        if (undecoded.load(std::memory_order_relaxed))
            return false;
        storeFlatThumbnail(flat, m, format);
        return true;
    }

    // The number of bands of tile rows that the strip whose rows begin at row top reaches into.
    std::uint32_t bandsOfStrip(std::uint32_t top) const
    {
        const std::uint32_t last = std::min(top + rps_, H_) - 1;
        return last / kTile - top / kTile + 1;
    }

    // Rows [first, first + n) of the Deflate or LZW strip of size bytes at offset, whose rows
    // begin at image row top, into `into` as libtiff would decode them; false when the strip
    // cannot be read or is not one complete stream of exactly its rows. A strip wholly in the
    // band is decoded in place; one that the band shares with others is decoded whole, once
    // for all of them where it can be (shared, with its number of bands), and its rows of this
    // band copied.
    template <class Lease>
    bool decodeStrip(Coding coding, int fd, std::uint64_t offset, std::uint64_t size, std::uint32_t top,
                     std::uint32_t first, std::uint32_t n, unsigned char* into, Lease& band, bool swab,
                     bool differenced, SharedStrips::Slot& shared, std::uint32_t users) const
    {
        const std::uint32_t rows = std::min(rps_, H_ - top);
        const std::size_t bytes = std::size_t(rows) * rowBytes_;
        auto decode = [&](unsigned char* to) {
            if (!decodeAt(coding, fd, offset, size, to, bytes, band))
                return false;
            // A separate plane holds one sample a pixel.
            undoPrediction<Element>(to, rows, std::size_t(rowBytes_), swab, differenced,
                                    separate_ ? 1u : unsigned(spp_));
            return true;
        };
        if (first == 0 && n == rows)
            return decode(into);
        const std::size_t from = std::size_t(first) * rowBytes_, length = std::size_t(n) * rowBytes_;
        bool decoded = true;
        unsigned none = SharedStrips::kNone;
        if (shared.state.load(std::memory_order_acquire) == SharedStrips::kReady) {
            std::memcpy(into, shared.bytes.data() + from, length);
        } else if (shared.state.compare_exchange_strong(none, SharedStrips::kDecoding, std::memory_order_acq_rel)) {
            shared.bytes.resize(bytes);
            decoded = decode(shared.bytes.data());
            if (decoded) {
                std::memcpy(into, shared.bytes.data() + from, length);
                shared.state.store(SharedStrips::kReady, std::memory_order_release);
            }
        } else {
            band.strip().resize(bytes);
            decoded = decode(band.strip().data());
            if (decoded)
                std::memcpy(into, band.strip().data() + from, length);
        }
        SharedStrips::release(shared, users);
        return decoded;
    }

    // Uncompressed, Deflate and LZW strips of a file: each band of one plane tile row is read
    // from the file by the thread that stores it, and decoded there, so the kernel's copy out of
    // the file cache and the decoding run on every thread and not only on the caller's. A strip
    // of several bands is decoded once for all of them where it can be. The bands write tiles of
    // their own and their own rows of a flat thumbnail, stored once the pass has ended. Returns
    // false where the strips cannot be read so, having read nothing, or where a compressed strip
    // is anything but a complete stream of exactly its rows: libtiff's decoding then answers for
    // the whole image, as before.
    bool readFileStrips(const std::vector<Pass>& list, ProgressHelper& steps)
    {
        Coding coding = Coding::Plain;
        bool differenced = false;
        const int fd = directFile(coding, differenced, std::uint64_t(rps_) * rowBytes_);
        if (fd < 0 || std::uint64_t(kTile) * rowBytes_ > kFileBandBytes)
            return false;
        const bool compressed = coding != Coding::Plain;
        std::vector<std::uint64_t> offsets, sizes;
        // Uncompressed strips were checked to hold their rows (the last one fewer).
        if (compressed && !storedUnits(true, std::uint64_t(rps_) * rowBytes_, offsets, sizes))
            return false;
        if (!compressed) {
            offsets.resize(TIFFNumberOfStrips(tif_));
            for (std::uint32_t i = 0; i < offsets.size(); ++i)
                offsets[i] = TIFFGetStrileOffset(tif_, i);
        }
        const std::uint32_t count = std::uint32_t(offsets.size());
        const std::uint32_t perPlane = std::uint32_t(ceilDiv(h_, rps_));
        std::atomic<bool> undecoded{false};
        // libtiff swaps the bytes of 16-bit samples of a file of the other byte order.
        const bool swab = L::kBits == 16 && TIFFIsByteSwapped(tif_);
        const std::int64_t bands = std::int64_t(ceilDiv(H_, kTile));
        const std::size_t bandBytes = std::size_t(rowBytes_) * kTile;
        // A line more: room for the rows to start where their first byte lies in a line in the
        // file, the kernel's copy being quickest between places of one alignment.
        constexpr std::size_t kLine = 64;
        BandBuffers<T> buffers(bandBytes + kLine);
        SharedStrips shared(compressed ? count : 0);
        std::vector<T> flat;
        Tavno::Tasks::ParallelProgress progress(steps.progress());
        for (const Pass& pass : list) {
            const unsigned m = pass.entries;
            if (thumbnail_)
                flat.assign(std::size_t(Wt_) * Ht_ * m, T(0));
            const std::uint32_t firstStrip = separate_ ? std::uint32_t(pass.plane) * perPlane : 0;
            Tavno::Tasks::parallelForEach(bands, [&](std::int64_t k) {
                if (progress.cancelled() || undecoded.load(std::memory_order_relaxed))
                    return;
                const std::uint32_t top = std::uint32_t(k) * kTile;
                const std::uint32_t rows = std::min(kTile, H_ - top);
                typename BandBuffers<T>::Lease band(buffers);
                std::size_t shift = 0;
                if (!compressed && firstStrip + top / rps_ < count) {
                    shift = std::size_t((offsets[firstStrip + top / rps_] + (top % rps_) * rowBytes_) % kLine);
                    if (shift % sizeof(Element) != 0)
                        shift = 0;
                }
                unsigned char* const rowsAt = band.bytes() + shift;
                for (std::uint32_t y = top; y < top + rows;) {
                    const std::uint32_t inStrip = y % rps_;
                    const std::uint32_t n = std::min(rps_ - inStrip, top + rows - y);
                    const std::uint32_t strip = firstStrip + y / rps_;
                    if (strip >= count)
                        TiffFileStruct::ThrowStripError(strip);
                    unsigned char* into = rowsAt + std::size_t(y - top) * rowBytes_;
                    if (!compressed) {
                        if (!readFile(fd, into, std::size_t(n) * rowBytes_, offsets[strip] + inStrip * rowBytes_))
                            TiffFileStruct::ThrowStripError(strip);
                    } else if (!decodeStrip(coding, fd, offsets[strip], sizes[strip], y - inStrip, inStrip, n, into,
                                            band, swab, differenced, shared.slot(strip),
                                            bandsOfStrip(y - inStrip))) {
                        undecoded.store(true, std::memory_order_relaxed);
                        return;
                    }
                    y += n;
                }
                if (swab && !compressed)
                    TIFFSwabArrayOfShort(reinterpret_cast<std::uint16_t*>(rowsAt),
                                         tmsize_t(std::size_t(rows) * rowBytes_ / 2));
                std::size_t rowElements = 0;
                const T* pixels = storeImageRows(pass, rowsAt, rowBytes_, top, rows, band.out(), true, rowElements);
                if (thumbnail_)
                    sampleThumbnailRows(pixels, m, rowElements, top, rows, flat.data());
                progress.step(int(rows));
            });
            if (!finishDirect(progress, undecoded, flat, m, pass.format))
                return false;
        }
        return true;
    }

    // Bands of whole strips, rows rowBytes_ apart as libtiff decodes them. The caller decodes
    // band after band while the scheduler's threads store the bands decoded before, so no thread
    // waits for a whole band's store, nor the store for the next band's decoding. Each band is
    // whole plane tile rows, so no two stores write one tile, and fills its own rows of a flat
    // thumbnail, stored once the pass has ended. A strip that runs past its band is decoded
    // whole into the room after the band, and its rows there are moved to the start of the
    // next band's buffer. Rows too long for tile-row bands in memory: bands of whole strips,
    // one at a time.
    void readWholeStrips(const std::vector<Pass>& list, std::uint32_t band, ProgressHelper& steps)
    {
        const std::uint64_t outRow = std::uint64_t(W_) * n_ * sizeof(T);
        // A pass that needs a converted copy of its rows needs room for it in every buffer.
        bool converted = false;
        for (const Pass& pass : list)
            converted = converted || !storesDirect(pass, rowBytes_);
        std::uint32_t bandRows = std::uint32_t(kTile * ceilDiv(rps_, kTile));
        std::uint32_t room = rps_; // rows of the last strip past the band
        const std::uint64_t perBuffer =
            std::uint64_t(bandRows + room) * rowBytes_ + (converted ? bandRows * outRow : 0);
        int depth = 1;
        if (perBuffer <= 2 * kBandBytes) {
            depth = int(std::max<std::uint64_t>(
                1, std::min<std::uint64_t>(std::uint64_t(std::min(Tavno::Tasks::threadCount(), kMaxBuffers)),
                                           2 * kBandBytes / perBuffer)));
        } else {
            // As many whole strips as a band of the rows' memory holds.
            const std::uint32_t wanted = std::min(band, kWholeStripBandRows);
            bandRows = std::uint32_t(
                std::min<std::uint64_t>(H_, std::uint64_t(rps_) * std::max<std::uint32_t>(1, wanted / rps_)));
            room = 0;
        }
        bandRows = std::min(bandRows, H_);
        const std::size_t bufferBytes = std::size_t(align8(std::uint64_t(bandRows + room) * rowBytes_)) + kLoadArrayLookAhead;
        std::vector<unsigned char> buffers(bufferBytes * std::size_t(depth), 0);
        std::vector<std::vector<T>> outs;
        outs.resize(std::size_t(depth));
        // Small bands are stored on the thread that took them: waking the threads for a store
        // that takes a fraction of the decoding costs more than it saves.
        const bool inOrder = bandRows <= kWholeStripBandRows;
        const std::int64_t bands = std::int64_t(ceilDiv(H_, bandRows));
        std::vector<T> flat;

        for (const Pass& pass : list) {
            const unsigned m = pass.entries;
            if (thumbnail_)
                flat.assign(std::size_t(Wt_) * Ht_ * m, T(0));
            std::uint32_t carried = 0; // rows of band k already decoded past band k - 1
            Tavno::Tasks::runPipeline(
                bands, depth,
                [&](std::int64_t k) {
                    const std::uint32_t top = std::uint32_t(k) * bandRows;
                    const std::uint32_t rows = std::min(bandRows, H_ - top);
                    unsigned char* into = buffers.data() + bufferBytes * std::size_t(k % depth);
                    if (carried > 0) {
                        const unsigned char* from = buffers.data() + bufferBytes * std::size_t((k - 1) % depth) +
                                                    std::size_t(bandRows) * rowBytes_;
                        std::memmove(into, from, std::size_t(carried) * rowBytes_);
                    }
                    std::uint32_t y = top + carried;
                    while (y < top + rows) {
                        const std::uint32_t n = std::min(rps_, H_ - y);
                        file_.ReadStrip(into + std::size_t(y - top) * rowBytes_, TIFFComputeStrip(tif_, y, pass.plane),
                                        rowBytes_ * n);
                        y += n;
                    }
                    carried = y - (top + rows);
                    for (std::uint32_t r = 0; r < rows; ++r)
                        steps.NextStep();
                },
                [&](std::int64_t k) {
                    const std::uint32_t top = std::uint32_t(k) * bandRows;
                    const std::uint32_t rows = std::min(bandRows, H_ - top);
                    const unsigned char* from = buffers.data() + bufferBytes * std::size_t(k % depth);
                    std::size_t rowElements = 0;
                    const T* pixels =
                        storeImageRows(pass, from, rowBytes_, top, rows, outs[std::size_t(k % depth)], inOrder, rowElements);
                    if (thumbnail_)
                        sampleThumbnailRows(pixels, m, rowElements, top, rows, flat.data());
                });
            storeFlatThumbnail(flat, m, pass.format);
        }
    }

    // Pixels of the image: a large image goes past the caches, band after band, as nothing reads
    // it back while it loads.
    void storeImage(const RectT<int>& rect, const void* pixels, unsigned stride, const PixelFormat& format)
    {
        if (std::uint64_t(W_) * H_ * n_ * sizeof(T) >= std::uint64_t(kStreamedWriteBytes))
            setDataPastCaches(*image_, rect, pixels, stride, format);
        else
            setData(*image_, rect, pixels, stride, format);
    }

    // Whether stored rows rowStride bytes apart are already the plane's pixels: then they are
    // stored from where they were read, without a converted copy.
    bool storesDirect(const Pass& pass, std::uint64_t rowStride) const
    {
        if constexpr ((std::is_same_v<L, LoadArray8> || std::is_same_v<L, LoadArray16>) && std::is_same_v<T, Element>)
            return pass.kind == Kind::Contiguous && std::size_t(s_) * spp_ == pass.entries && rowStride % sizeof(T) == 0;
        (void)pass;
        (void)rowStride;
        return false;
    }

    // The pass's entries of output rows [top, top + rows) from the stored rows at raw, rowStride
    // bytes apart, stored in the image; with inOrder on the caller alone (the same blocks).
    // Returns the rows as the plane's pixels, rowElements apart: raw itself, or converted in out.
    const T* storeImageRows(const Pass& pass, const unsigned char* raw, std::uint64_t rowStride, std::uint32_t top,
                            std::uint32_t rows, std::vector<T>& out, bool inOrder, std::size_t& rowElements)
    {
        const unsigned m = pass.entries;
        if (storesDirect(pass, rowStride)) {
            // On one thread the band goes in one write: its tiles opened once, all split in one call.
            const std::uint32_t block = inOrder ? W_ : kTile * kTileColumnsPerBlock;
            overTileColumns(
                0, W_,
                [&](std::uint32_t x0, std::uint32_t x1) {
                    storeImage(RectT<int>(int(x0), int(top), int(x1), int(top + rows)),
                               raw + std::size_t(x0) * m * sizeof(T), unsigned(rowStride), pass.format);
                },
                inOrder, block);
            rowElements = rowStride / sizeof(T);
            return reinterpret_cast<const T*>(raw);
        }
        const std::size_t step = std::size_t(s_) * (separate_ ? 1 : spp_);
        const unsigned stride = unsigned(std::size_t(W_) * m * sizeof(T));
        if (out.size() < std::size_t(W_) * m * rows)
            out.resize(std::size_t(W_) * m * rows);
        overTileColumns(
            0, W_,
            [&](std::uint32_t x0, std::uint32_t x1) {
                T* origin = out.data() + std::size_t(x0) * m;
                for (std::uint32_t r = 0; r < rows; ++r) {
                    const auto* src = reinterpret_cast<const Element*>(raw + std::size_t(r) * rowStride);
                    convertRun<T, L>(pass.kind, src, std::size_t(x0) * step, step, m, m, pass.k, x1 - x0,
                                     origin + std::size_t(r) * W_ * m, map_);
                }
                storeImage(RectT<int>(int(x0), int(top), int(x1), int(top + rows)), origin, stride, pass.format);
            },
            inOrder);
        rowElements = std::size_t(W_) * m;
        return out.data();
    }

    // storeImageRows, and the rows' part of the thumbnail; one progress step a row.
    void storeRows(const Pass& pass, const unsigned char* raw, std::uint64_t rowStride, std::uint32_t top,
                   std::uint32_t rows, std::vector<T>& out, std::vector<T>& thumbOut, ProgressHelper& steps,
                   bool inOrder = false)
    {
        std::size_t rowElements = 0;
        const T* pixels = storeImageRows(pass, raw, rowStride, top, rows, out, inOrder, rowElements);
        if (thumbnail_)
            storeThumbnail(pixels, pass.entries, pass.format, W_, top, rows, 0, W_, thumbOut, rowElements, inOrder);
        for (std::uint32_t r = 0; r < rows; ++r)
            steps.NextStep();
    }

    // The thumbnail pixels of image rows [top, top + rows), from whole rows of m entries a pixel
    // rowElements apart, into their rows of a flat thumbnail of Wt_ pixels a row.
    void sampleThumbnailRows(const T* src, unsigned m, std::size_t rowElements, std::uint32_t top,
                             std::uint32_t rows, T* flat) const
    {
        const std::uint32_t ty0 = std::uint32_t(ceilDiv(top, f_));
        const std::uint32_t ty1 = std::uint32_t(ceilDiv(std::uint64_t(top) + rows, f_));
        for (std::uint32_t ty = ty0; ty < ty1; ++ty) {
            const T* row = src + std::size_t(ty * f_ - top) * rowElements;
            T* o = flat + std::size_t(ty) * Wt_ * m;
            // A pixel is a few entries: copied as a fixed number of them, not by a call each.
            switch (m) {
            case 1: samplePixels<1>(row, o); break;
            case 2: samplePixels<2>(row, o); break;
            case 3: samplePixels<3>(row, o); break;
            case 4: samplePixels<4>(row, o); break;
            default:
                for (std::uint32_t tx = 0; tx < Wt_; ++tx, o += m)
                    std::copy_n(row + std::size_t(tx) * f_ * m, m, o);
            }
        }
    }

    // Every f_-th pixel of M entries of a row into the thumbnail's row.
    template <unsigned M>
    void samplePixels(const T* __restrict row, T* __restrict o) const
    {
        const std::size_t step = std::size_t(f_) * M;
        for (std::uint32_t tx = 0; tx < Wt_; ++tx, o += M, row += step)
            std::memcpy(o, row, M * sizeof(T)); // a fixed size: a move or two, no call
    }

    void readRow(const Pass& pass, unsigned char* into, std::uint32_t row)
    {
        if (!separate_) {
            if (file_.ReadScanline(into, row) == -1)
                TiffFileStruct::ThrowRowError(row);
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

    // Uncompressed, Deflate and LZW tiles of a file, each a whole number of plane tiles: every tile is
    // read from the file, decoded, converted and stored by one of the scheduler's threads, and
    // fills its own pixels of a flat thumbnail, stored at the end. Returns false where the tiles
    // cannot be read so, having read nothing, or where a compressed tile is anything but a
    // complete stream of exactly its bytes: libtiff's decoding then answers for the image.
    bool readFileTiles(const std::vector<Pass>& list, ProgressHelper& steps)
    {
        if constexpr (!(std::is_base_of_v<LoadArray8, L> || std::is_base_of_v<LoadArray16, L>)) {
            (void)list;
            (void)steps;
            return false;
        } else {
            const std::uint64_t tileBytes = std::uint64_t(TIFFTileSize64(tif_));
            Coding coding = Coding::Plain;
            bool differenced = false;
            if (s_ != 1 || tw_ % kTile != 0 || tl_ % kTile != 0 || file_.ThrowsLibraryErrors())
                return false;
            const int fd = directFile(coding, differenced, tileBytes);
            std::vector<std::uint64_t> offsets, sizes;
            if (fd < 0 || tileBytes > kFileBandBytes || !storedUnits(coding != Coding::Plain, tileBytes, offsets, sizes))
                return false;
            const std::size_t planesRead = list.size();
            const std::uint32_t across = std::uint32_t(ceilDiv(w_, tw_));
            const std::uint32_t down = std::uint32_t(ceilDiv(h_, tl_));
            const std::uint64_t perPlane = std::uint64_t(across) * down;
            if (std::uint64_t(offsets.size()) < perPlane * (separate_ ? spp_ : 1u))
                return false;
            const bool swab = L::kBits == 16 && TIFFIsByteSwapped(tif_);
            const std::size_t perPixel = separate_ ? 1 : spp_;
            std::atomic<bool> undecoded{false};
            BandBuffers<T> buffers(std::size_t(tileStride_) * planesRead);
            std::vector<T> flat(thumbnail_ ? std::size_t(Wt_) * Ht_ * n_ : 0, T(0));
            Tavno::Tasks::ParallelProgress progress(steps.progress());
            Tavno::Tasks::parallelForEach(std::int64_t(perPlane), [&](std::int64_t k) {
                if (progress.cancelled() || undecoded.load(std::memory_order_relaxed))
                    return;
                const std::uint32_t ty = std::uint32_t(k / across), tx = std::uint32_t(k % across);
                typename BandBuffers<T>::Lease lease(buffers);
                for (std::size_t p = 0; p < planesRead; ++p) {
                    unsigned char* tile = lease.bytes() + tileStride_ * p;
                    const std::size_t i = std::size_t((separate_ ? list[p].plane * perPlane : 0) + std::uint64_t(k));
                    if (coding == Coding::Plain) {
                        if (!readFile(fd, tile, std::size_t(tileBytes), offsets[i]))
                            TiffFileStruct::ThrowTileError(std::uint32_t(i));
                    } else if (!decodeAt(coding, fd, offsets[i], sizes[i], tile, std::size_t(tileBytes), lease)) {
                        undecoded.store(true, std::memory_order_relaxed);
                        return;
                    }
                    undoPrediction<Element>(tile, tl_, std::size_t(rowBytes_), swab, differenced, unsigned(perPixel));
                }
                const std::uint32_t x0 = tx * tw_, x1 = std::min(w_, x0 + tw_);
                const std::uint32_t y0 = ty * tl_, y1 = std::min(h_, y0 + tl_);
                const std::size_t width = x1 - x0;
                std::vector<T>& out = lease.out();
                out.resize(width * (y1 - y0) * n_);
                for (std::uint32_t y = y0; y < y1; ++y)
                    for (std::size_t p = 0; p < planesRead; ++p) {
                        const auto* src = reinterpret_cast<const Element*>(lease.bytes() + tileStride_ * p +
                                                                            std::size_t(y - y0) * rowBytes_);
                        convertRun<T, L>(list[p].kind, src, 0, perPixel, n_, list[p].entries, list[p].k, width,
                                         out.data() + std::size_t(y - y0) * width * n_ + list[p].first, map_);
                    }
                storeImage(RectT<int>(int(x0), int(y0), int(x1), int(y1)), out.data(),
                           unsigned(width * n_ * sizeof(T)), format_);
                if (thumbnail_)
                    for (std::uint32_t py = std::uint32_t(ceilDiv(y0, f_)); py < ceilDiv(y1, f_); ++py)
                        for (std::uint32_t px = std::uint32_t(ceilDiv(x0, f_)); px < ceilDiv(x1, f_); ++px)
                            std::copy_n(out.data() + (std::size_t(py * f_ - y0) * width + (px * f_ - x0)) * n_, n_,
                                        flat.data() + (std::size_t(py) * Wt_ + px) * n_);
                progress.step(1);
            });
            return finishDirect(progress, undecoded, flat, n_, format_);
        }
    }

    void readTiles(ProgressHelper& steps)
    {
        const std::vector<Pass> list = passes();
        if (readFileTiles(list, steps))
            return;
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
                    storeImage(RectT<int>(int(x0), int(ya), int(x1), int(yb)), origin,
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
    bool fileLzwStrips_ = false;
    std::uint32_t rps_ = 1; // rows per strip, when strips are decoded whole
    std::uint64_t rowBytes_ = 0, rowStride_ = 0, tileStride_ = 0;
};

} // namespace TiffRead

template <class T, class Layout>
void TiffFileStruct::Processing(Tavno::DataStorage::ColorSpace space, Tavno::DataStorage::PixelPlane& plane,
                                unsigned int scale, Tavno::DataStorage::ProgressData* progress)
{
    TiffRead::Frame<T, Layout>(*this, space, &plane, scale, nullptr, 0, progress);
}

template <class T, class Layout>
void TiffFileStruct::Processing(Tavno::DataStorage::ColorSpace space, Tavno::DataStorage::PixelPlane& image,
                                Tavno::DataStorage::PixelPlane& thumbnail, unsigned int thumbnailSize,
                                Tavno::DataStorage::ProgressData* progress)
{
    TiffRead::Frame<T, Layout>(*this, space, &image, 1, &thumbnail, thumbnailSize, progress);
}

} // namespace Tavno::Document::FileFormat
