// The DNG reader's rows: the codec choice, the strip and tile cursor and the raw image reads.
#include "formats/raw/readers/dng/DngFileStruct.h"
#include "formats/io/TiledRows.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/FileFormatError.h"
#include "formats/ProgressHelper.h"
#include "formats/raw/codecs/DNGPackBitsCodec.h"
#include "formats/raw/codecs/JpegCodec.h"
#include "formats/raw/codecs/LossyJpegCodecs.h"
#include "formats/raw/codecs/PackedRawCodecs.h"
#include "formats/raw/development/ProcessingLinearize.h"
#include "formats/raw/development/SensorColor.h"
#include "formats/raw/readers/dng/DngLinearRow.h"

#include <QBuffer>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

void DngFileStruct::SetCodec()
{
    using namespace Codecs;
    boost::shared_ptr<BaseCodec> codec;
    const bool tiled = m_TileWidth != 0 && m_TileLength != 0;
    const bool oldVersion = oldLosslessJpeg();
    auto firstStrip = [this] {
        if (m_StripIndex < m_Offsets.size())
            Seek(m_Offsets[m_StripIndex]);
        ++m_StripIndex;
        m_RowInStrip = 0;
    };
    switch (m_Compression) {
    case 32773:
        codec.reset(new DNGPackBitsCodec(this));
        break;
    case 34892:
        if (tiled) {
            codec.reset(new TileLossyJpegCodec(this));
        } else {
            firstStrip();
            codec.reset(new StripLossyJpegCodec(this));
        }
        break;
    case 7:
        if (tiled) {
            codec.reset(new TileJpegCodec(this, oldVersion));
        } else {
            firstStrip();
            codec.reset(new StripJpegCodec(this, oldVersion));
        }
        break;
    default:
        codec = packedCodec();
        break;
    }
    if (codec)
        BaseReadWrite::SetCodec(codec);
}

boost::shared_ptr<Codecs::BaseCodec> DngFileStruct::packedCodec()
{
    using namespace Codecs;
    if (BitsPerSample == 8)
        return boost::shared_ptr<BaseCodec>(new Dng8Bit(this));
    if (BitsPerSample == 10)
        return boost::shared_ptr<BaseCodec>(new Dng10Bit(this));
    if (BitsPerSample == 12)
        return boost::shared_ptr<BaseCodec>(new Raw12Bit(this));
    if (BitsPerSample > 8 && BitsPerSample < 16)
        return boost::shared_ptr<BaseCodec>(new DngPackedBits(this, int(BitsPerSample)));
    return {};
}

bool DngFileStruct::oldLosslessJpeg() const
{
    return m_DngVersion >= 1 && m_DngVersion <= 0x0100FFFFu;
}

namespace {

// A unit that could not be read: lossless JPEG whose restart intervals are damaged says so,
// anything else ran out of data.
[[noreturn]] void throwUnitError(const Codecs::BaseCodec* codec)
{
    const auto* jpeg = dynamic_cast<const Codecs::JpegCodec*>(codec);
    if (jpeg && jpeg->Damaged())
        ThrowFormatError("Damaged file!");
    ThrowFormatError("Read error!");
}

} // namespace

template <class T>
bool DngFileStruct::readRow(T* row, unsigned int count)
{
    if (m_RowInStrip == m_RowsPerStrip) {
        m_RowInStrip = 0;
        // Never past the last offset.
        if (m_StripIndex >= m_Offsets.size() || !Seek(m_Offsets[m_StripIndex++]))
            return false;
        GetCodec()->Reset();
    }
    // A stored row starts on a byte of its own (TIFF pads each to a whole byte), where the packed
    // decoders carry their bits on: a row ending inside a byte is read by a fresh one, which
    // starts at the byte after the last one taken.
    const bool compressed = m_Compression == 7 || m_Compression == 34892 || m_Compression == 32773;
    if (!compressed && (unsigned long long)count * BitsPerSample % 8 != 0)
        if (const boost::shared_ptr<Codecs::BaseCodec> fresh = packedCodec())
            BaseReadWrite::SetCodec(fresh);
    const int got = ReadDecoded(row, count);
    ++m_RowInStrip;
    return got >= 0 && unsigned(got) == count;
}

bool DngFileStruct::ReadScanline(unsigned char* row, unsigned int count)
{
    return readRow(row, count);
}

bool DngFileStruct::ReadScanline(unsigned short* row, unsigned int count)
{
    return readRow(row, count);
}

template <class T>
unsigned int DngFileStruct::readTiles(unsigned int first, unsigned int count, std::size_t samples,
                                      std::vector<std::vector<T>>& buffers, const std::vector<T>& previous)
{
    // The tiles' bytes, read here (the device is this stream's alone): from each offset the
    // stated count and a few bytes more, never more than lossless JPEG could take for a tile
    // (two bytes of code and two of extra bits a sample, doubled by stuffing, and the tables).
    constexpr unsigned long long kSlack = 64;
    const unsigned long long most = (unsigned long long)samples * 8ull + 65536ull;
    const unsigned long long size = Size();
    std::vector<QByteArray> windows(count);
    for (unsigned int i = 0; i < count; ++i) {
        const std::size_t k = std::size_t(first) + i;
        if (k >= m_Offsets.size() || k >= m_ByteCounts.size() || m_Offsets[k] >= size)
            continue;
        const unsigned long long n =
            std::min({(unsigned long long)m_ByteCounts[k] + kSlack, size - m_Offsets[k], most});
        if (n > (unsigned long long)(INT_MAX / 2))
            continue;
        windows[i].resize(int(n));
        unsigned long long pos = m_Offsets[k];
        const long long got = ReadBuffer(reinterpret_cast<unsigned char*>(windows[i].data()), (long long)n, pos);
        windows[i].resize(int(std::max(0ll, got)));
    }
    // Samples each tile's frame stored, or -1: the tile is read again through the cursor.
    std::vector<long long> stored(count, -1);
    const bool old = oldLosslessJpeg();
    const unsigned short order = GetByteOrder();
    Tavno::Tasks::parallelFor(0, count, 1, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; ++i) {
            if (windows[std::size_t(i)].isEmpty())
                continue;
            QBuffer device(&windows[std::size_t(i)]);
            if (!device.open(QIODevice::ReadOnly))
                continue;
            BaseReadWrite stream(&device, order);
            Codecs::TileJpegCodec codec(&stream, old);
            std::vector<T>& tile = buffers[std::size_t(i)];
            tile.resize(samples);
            if (codec.DecodeRow(tile.data(), int(samples)) != int(samples))
                continue;
            stored[std::size_t(i)] =
                (long long)std::min<std::size_t>(samples, std::size_t(codec.Height()) * codec.RowLength());
        }
    });
    // In order, as the cursor reads every tile into one buffer: what a smaller frame leaves is
    // the tile before's, and a tile that failed here (its data beyond the window, or damaged)
    // is read through the cursor into a copy of the buffer before it, with the cursor's result.
    for (unsigned int i = 0; i < count; ++i) {
        const std::vector<T>& before = i == 0 ? previous : buffers[i - 1];
        std::vector<T>& tile = buffers[i];
        if (stored[i] < 0) {
            tile = before;
            m_StripIndex = first + i;
            m_RowInStrip = m_RowsPerStrip;
            if (!ReadScanline(tile.data(), unsigned(samples)))
                return first + i;
        } else if (std::size_t(stored[i]) < samples) {
            std::copy(before.begin() + stored[i], before.end(), tile.begin() + stored[i]);
        }
    }
    m_StripIndex = first + count;
    m_RowInStrip = m_RowsPerStrip;
    return first + count;
}

template <class T>
void DngFileStruct::readEachTile(unsigned long long tiles, std::size_t samples, std::size_t scratch,
                                 bool storeSideBySide, ProgressHelper& steps, TileStore<T> store)
{
    const int threads = Tavno::Tasks::threadCount();
    // Lossless JPEG tiles are independent streams: batches of them decode side by side from
    // copies of their bytes, from the start of the image on.
    const bool sideBySide = threads > 1 && tiles > 1 && tiles <= UINT_MAX && m_StripIndex == 0 &&
                            m_RowInStrip == m_RowsPerStrip &&
                            dynamic_cast<const Codecs::TileJpegCodec*>(GetCodec().get()) != nullptr;
    std::vector<unsigned short> pixels(scratch);
    if (!sideBySide) {
        std::vector<T> buffer(samples, T(0));
        for (unsigned long long k = 0; k < tiles; ++k) {
            if (!ReadScanline(buffer.data(), unsigned(buffer.size())))
                throwUnitError(GetCodec().get());
            store(k, buffer.data(), pixels.data());
            steps.NextStep();
        }
        return;
    }
    // Up to 64 tiles a batch (four for each of 16 threads), at most 16 MiB of samples: the
    // batches are the same on any thread count.
    const unsigned long long perBatch =
        std::clamp<unsigned long long>((16ull << 20) / std::max<std::size_t>(samples * sizeof(T), 1), 1, 64);
    const unsigned int batch = unsigned(std::min(perBatch, tiles));
    std::vector<std::vector<T>> buffers(batch);
    std::vector<T> previous(samples, T(0));
    for (unsigned long long first = 0; first < tiles; first += batch) {
        const unsigned int n = unsigned(std::min<unsigned long long>(batch, tiles - first));
        const unsigned int read = readTiles<T>(unsigned(first), n, samples, buffers, previous) - unsigned(first);
        if (storeSideBySide) {
            Tavno::Tasks::parallelFor(0, read, 1, [&](std::int64_t b, std::int64_t e) {
                std::vector<unsigned short> own(scratch);
                for (std::int64_t i = b; i < e; ++i)
                    store(first + std::uint64_t(i), buffers[std::size_t(i)].data(), own.data());
            });
        } else {
            for (unsigned int i = 0; i < read; ++i)
                store(first + i, buffers[i].data(), pixels.data());
        }
        for (unsigned int i = 0; i < read; ++i)
            steps.NextStep();
        if (read < n)
            throwUnitError(GetCodec().get());
        previous.swap(buffers[n - 1]);
    }
}

template void DngFileStruct::readEachTile<unsigned char>(unsigned long long, std::size_t, std::size_t, bool,
                                                         ProgressHelper&, TileStore<unsigned char>);
template void DngFileStruct::readEachTile<unsigned short>(unsigned long long, std::size_t, std::size_t, bool,
                                                          ProgressHelper&, TileStore<unsigned short>);

namespace {

// Sample less the deltas of its column and row, at least 0 and at most 65535 (a negative delta
// must not wrap a bright sample dark).
inline unsigned short sampleValue(int sample, int deltaH, int deltaV)
{
    return static_cast<unsigned short>(std::clamp(sample - (deltaH + deltaV), 0, 65535));
}

constexpr unsigned int kTile = 64;

// For each colour k, tile column tx of [x0, x1) and row j of the rows [y0, y0 + rows) of the
// plane tile row at y0, row(k, rule, zero, y0 + j, tx, w, o) writes the w floats o of that row
// of channel k's tile, through the rule of k (zero: the rule of 0): the plane Linearize would
// make of the 16-bit samples there. Tiles partly inside the plane or below the last row read
// keep zeros in their other elements, as a piece-wise Linearize leaves them.
template <int N, class Row>
void storeLinear(DataChannel* const* channels, const LinearSample* rules, unsigned int x0, unsigned int x1,
                 unsigned int y0, unsigned int rows, Row&& row)
{
    for (int k = 0; k < N; ++k) {
        DataChannel* ch = channels[k];
        const LinearSample rule = rules[k];
        // Most samples of a mosaic's channel are the zeros of the other colours' sites.
        const float zero = rule(0);
        DataChannel::TileReadWrite writer(ch, -1, DataChannel::TileReadWrite::ProbeLater);
        for (unsigned int tx = x0; tx < x1; tx += kTile) {
            const unsigned int w = std::min(kTile, x1 - tx);
            const int tile = int(y0 / kTile) * ch->tilesAcross() + int(tx / kTile);
            if (w == kTile && rows == kTile)
                writer.switchToOverwrite(tile);
            else
                writer.switchTo(tile);
            auto* out = static_cast<float*>(writer.data());
            for (unsigned int j = 0; j < rows; ++j)
                row(k, rule, zero, y0 + j, tx, w, out + std::size_t(j) * kTile);
        }
    }
}

// The same for a mosaic of one sample per pixel, the N channels' tiles of one tile column
// open at once: row(y, tx, w, out) stores the w columns from tx of row y into the N rows out
// (with stream, whole rows past the caches, fenced here before the tiles are let go);
// mixed(y, tx, w) names the channels (bit k) that row holds two different values of, whose
// tiles are then known not to be uniform without a look back at what was streamed.
template <int N, class Row, class Mixed>
void storeLinearSites(DataChannel* const* channels, unsigned int x0, unsigned int x1, unsigned int y0,
                      unsigned int rows, bool stream, Row&& row, Mixed&& mixed)
{
    std::vector<DataChannel::TileReadWrite> writers;
    writers.reserve(N);
    for (int k = 0; k < N; ++k)
        writers.emplace_back(channels[k], -1, DataChannel::TileReadWrite::ProbeLater);
    for (unsigned int tx = x0; tx < x1; tx += kTile) {
        const unsigned int w = std::min(kTile, x1 - tx);
        float* out[N];
        for (int k = 0; k < N; ++k) {
            const int tile = int(y0 / kTile) * channels[k]->tilesAcross() + int(tx / kTile);
            if (w == kTile && rows == kTile)
                writers[std::size_t(k)].switchToOverwrite(tile);
            else
                writers[std::size_t(k)].switchTo(tile);
            out[k] = static_cast<float*>(writers[std::size_t(k)].data());
        }
        const unsigned int known = mixed(y0, tx, w);
        for (int k = 0; k < N; ++k)
            writers[std::size_t(k)].setMonotoneStrategy((known >> k) & 1u ? DataChannel::TileReadWrite::KnownMixed
                                                                          : DataChannel::TileReadWrite::ProbeLater);
        for (unsigned int j = 0; j < rows; ++j) {
            float* o[N];
            for (int k = 0; k < N; ++k)
                o[k] = out[k] + std::size_t(j) * kTile;
            row(y0 + j, tx, w, o, stream && w == kTile);
        }
#if defined(__SSE2__)
        // The streamed rows reach memory before the tiles are let go.
        if (stream)
            _mm_sfence();
#endif
    }
}

// The smallest number of rows after which the colours of a layout repeat: every layout
// repeats within 24 rows (its cells are indexed by y & 7, y & 3 or y % 6).
template <class Colour>
unsigned int colourRowPeriod(unsigned int width, Colour&& colour)
{
    constexpr unsigned int kRows = 24;
    for (unsigned int p : {1u, 2u, 3u, 4u, 6u, 8u, 12u}) {
        bool repeats = true;
        for (unsigned int y = p; y < kRows && repeats; ++y)
            for (unsigned int x = 0; x < width && repeats; ++x)
                repeats = colour(x, y) == colour(x, y % p);
        if (repeats)
            return p;
    }
    return kRows;
}

} // namespace

template <class T, int N, class Color>
void DngFileStruct::ReadImage(PixelPlane& plane, ChannelSet channels, ProgressData* progress, bool linearise)
{
    ReadHistograms.clear();
    ReadHistogramsLayout = nullptr;
    const Color color(CFAPattern);
    const unsigned int s = std::max(1u, m_SamplesPerPixel);
    if (m_Width == 0 || m_Height == 0 || m_Width > unsigned(INT_MAX) || m_Height > unsigned(INT_MAX) || s > 4)
        ThrowFormatError("Damaged file!");
    // The plane may not exceed what the stored data could describe at the densest coding.
    const unsigned long long size = Size();
    if ((unsigned long long)m_Width * m_Height > size * 64ull + 65536ull)
        ThrowFormatError("Damaged file!");
    // The plane keeps whole tiles of 64 rows, so a short and wide image takes the memory of 64
    // rows however few it has: those rows must be describable too, with room for the rounding
    // of images of 32 rows and more.
    const unsigned long long tiledRows = TiledRows(m_Height);
    const unsigned long long tiledPixels = (unsigned long long)m_Width * tiledRows;
    if (tiledPixels > kFreeTiledPixels && tiledPixels > 2ull * (size * 64ull + 65536ull))
        ThrowFormatError("Damaged file!");
    const bool tiled = m_TileWidth != 0 && m_TileLength != 0;
    if (tiled && (unsigned long long)m_TileWidth * m_TileLength * s > size * 64ull + 65536ull)
        ThrowFormatError("Damaged file!");
    if ((unsigned long long)RawWidth * s > size * 64ull + 65536ull)
        ThrowFormatError("Damaged file!");

    const PixelFormat format(channels.filter(CF_Color), CT_UInt16);
    // Strips go straight to the linear plane when Linearize would take the 16-bit one; else
    // Linearize runs on it afterwards (and refuses what it refuses).
    const bool linearStrips = linearise && !tiled && format.count() == N && WhiteLevel != 0 &&
                              !LinearizationTable.empty() && BlackLevel.size() >= std::size_t(N);
    PixelPlane fresh(channels, linearStrips ? CT_Float : CT_UInt16,
                     Tavno::Detail::SizeT<int>{int(m_Width), int(m_Height)});
    plane.swap(fresh);
    const unsigned int pixelSize = unsigned(format.pixelSize());
    const unsigned int top = TopBorder, left = LeftBorder;
    auto channelOf = [&](unsigned int x, unsigned int y, unsigned int c) {
        return std::min<unsigned int>(color(x, y, static_cast<unsigned char>(c)), unsigned(N - 1));
    };
    const unsigned int pairFlip = m_PairedSamples ? 1u : 0u;

    if (!tiled) {
        // Rows are read in order, on one thread, into bands of one plane tile row, and each
        // band is converted and stored on another while the next ones are read (no two bands
        // write one tile), in blocks of whole tile columns (a pixel and its pair partner lie in
        // one block), each block through pixels of its own. A band is stored while its rows are
        // still in the caches of the thread that read them, or near. A failed read stores the
        // rows read before it and ends the image there.
        constexpr unsigned int kColumnsPerBlock = 4 * kTile;
        constexpr unsigned int bandRows = kTile;
        ProgressHelper steps(progress, int(m_Height));
        const std::size_t rowLength = std::size_t(RawWidth) * s;
        DataChannel* linearChannels[N] = {};
        std::vector<LinearSample> rules;
        if (linearStrips)
            for (int k = 0; k < N; ++k) {
                linearChannels[k] = plane.channelWriteOnly(format.channel(k));
                rules.emplace_back(LinearizationTable, float(BlackLevel[std::size_t(k)]) / float(WhiteLevel));
            }
        // One sample per pixel in its own column: each channel's tiles straight from the rows,
        // the rule of the sample at its colour's sites and the rule of 0 elsewhere (what the
        // pixels below would give). The direct store counts the white level's histograms of its
        // sites as it goes, a set of counts a block at a time from a pool (whole counts: the
        // same sums on any thread count), so that no pass over the plane's floats is needed.
        const bool counting = std::is_same<T, unsigned short>::value && linearStrips && s == 1 && pairFlip == 0;
        const bool streamed =
            std::uint64_t(m_Width) * m_Height * N * sizeof(float) >= std::uint64_t(kStreamedWriteBytes);
        const float white = float(WhiteLevel);
        // The channel of each column for each row of the layout's period, the column deltas of
        // the plane's width (0 past the end of a short list) and whether any delta is set: the
        // loop below reads colours and deltas from these and subtracts none when none is set.
        std::unique_ptr<DngLinearRow<N>> linearRow;
        std::vector<unsigned char> colourRows;
        unsigned int colourPeriod = 1;
        std::vector<short> deltaH;
        bool deltas = false;
        if (counting) {
            linearRow = std::make_unique<DngLinearRow<N>>(rules.data());
            auto colourAt = [&](unsigned int x, unsigned int y) { return channelOf(x, y, 0); };
            colourPeriod = colourRowPeriod(m_Width, colourAt);
            colourRows.resize(std::size_t(colourPeriod) * m_Width);
            for (unsigned int y = 0; y < colourPeriod; ++y)
                for (unsigned int x = 0; x < m_Width; ++x)
                    colourRows[std::size_t(y) * m_Width + x] = static_cast<unsigned char>(colourAt(x, y));
            deltaH.resize(std::size_t(m_Width) + kTile, 0);
            for (unsigned int x = 0; x < m_Width; ++x) {
                deltaH[x] = m_BlackLevelDeltaH[x];
                deltas = deltas || deltaH[x] != 0;
            }
            for (unsigned int y = 0; y < m_Height && !deltas; ++y)
                deltas = m_BlackLevelDeltaV[y] != 0;
        }
        // Per colour, a count of each table index (bins colour * binsPerColour() + index).
        struct Counts {
            std::vector<unsigned int> bins;
        };
        std::mutex countsLock;
        std::vector<std::unique_ptr<Counts>> countSets;
        std::vector<Counts*> idleCounts;
        auto takeCounts = [&] {
            std::lock_guard<std::mutex> guard(countsLock);
            if (idleCounts.empty()) {
                countSets.push_back(std::make_unique<Counts>());
                countSets.back()->bins.assign(std::size_t(N) * linearRow->binsPerColour(), 0u);
                return countSets.back().get();
            }
            Counts* c = idleCounts.back();
            idleCounts.pop_back();
            return c;
        };
        auto storeDirect = [&](const std::vector<T>& rows, unsigned int y0, unsigned int count, unsigned int x0,
                               unsigned int x1) {
            if constexpr (std::is_same<T, unsigned short>::value) {
                Counts* counts = takeCounts();
                unsigned int* const bins = counts->bins.data();
                storeLinearSites<N>(
                    linearChannels, x0, x1, y0, count, streamed,
                    [&](unsigned int y, unsigned int tx, unsigned int w, float* const* out, bool stream) {
                        const T* in = rows.data() + rowLength * (y % bandRows) + left;
                        // A tile's rows lie a row length apart, each in a page of its own, where
                        // no hardware stream follows: the row a few below is requested here.
                        constexpr unsigned int kAhead = 8;
                        if ((y % bandRows + kAhead + 1) * rowLength <= rows.size())
                            for (unsigned int i = 0; i < w; i += 64 / sizeof(T))
                                __builtin_prefetch(in + rowLength * kAhead + tx + i, 0, 3);
                        linearRow->store(in + tx, deltas ? deltaH.data() + tx : nullptr, m_BlackLevelDeltaV[y],
                                         colourRows.data() + std::size_t(y % colourPeriod) * m_Width + tx, w, out,
                                         stream, bins);
                    },
                    [&](unsigned int y, unsigned int tx, unsigned int w) {
                        // The first few samples of the first rows show it for most tiles.
                        unsigned int known = 0;
                        for (unsigned int j = 0; j < std::min(count, 8u) && known != (1u << N) - 1u; ++j) {
                            const T* in = rows.data() + rowLength * ((y + j) % bandRows) + left;
                            known |= linearRow->mixedChannels(
                                in + tx, deltas ? deltaH.data() + tx : nullptr, m_BlackLevelDeltaV[y + j],
                                colourRows.data() + std::size_t((y + j) % colourPeriod) * m_Width + tx,
                                std::min(w, 16u));
                        }
                        return known;
                    });
                std::lock_guard<std::mutex> guard(countsLock);
                idleCounts.push_back(counts);
            }
        };
        // Rows [y0, y0 + count) of the band read, columns [x0, x1).
        auto storeBlock = [&](const std::vector<T>& rows, unsigned int y0, unsigned int count, unsigned int x0,
                              unsigned int x1, unsigned short* pixels) {
            if (counting) {
                storeDirect(rows, y0, count, x0, x1);
                return;
            }
            const unsigned int width = x1 - x0;
            for (unsigned int j = 0; j < count; ++j) {
                const unsigned int y = y0 + j;
                const T* buffer = rows.data() + rowLength * (y % bandRows);
                unsigned short* out = pixels + std::size_t(width) * N * j;
                const int dv = m_BlackLevelDeltaV[y];
                if (s == 1) {
                    // One sample per pixel: the only one its channel receives.
                    const T* in = buffer + left;
                    for (unsigned int x = x0; x < x1; ++x) {
                        const unsigned int target = std::min(x ^ pairFlip, m_Width - 1) - x0;
                        unsigned short* p = &out[std::size_t(target) * N];
                        for (int k = 0; k < N; ++k)
                            p[k] = 0;
                        p[channelOf(x, y, 0)] = sampleValue(in[x], m_BlackLevelDeltaH[x], dv);
                    }
                    continue;
                }
                for (unsigned int x = x0; x < x1; ++x) {
                    const unsigned int target = std::min(x ^ pairFlip, m_Width - 1) - x0;
                    unsigned short* p = &out[std::size_t(target) * N];
                    std::fill(p, p + N, 0);
                    const int dh = m_BlackLevelDeltaH[x];
                    for (unsigned int c = 0; c < s; ++c)
                        p[channelOf(x, y, c)] += sampleValue(buffer[(std::size_t(left) + x) * s + c], dh, dv);
                }
            }
            if (linearStrips)
                storeLinear<N>(linearChannels, rules.data(), x0, x1, y0, count,
                               [&](int k, LinearSample rule, float zero, unsigned int y, unsigned int tx,
                                   unsigned int w, float* o) {
                                   const unsigned short* in =
                                       pixels + (std::size_t(y - y0) * width + (tx - x0)) * N + std::size_t(k);
                                   for (unsigned int i = 0; i < w; ++i) {
                                       const unsigned short v = in[std::size_t(i) * N];
                                       o[i] = v != 0 ? rule(v) : zero;
                                   }
                               });
            else
                setData(plane, Tavno::Detail::RectT<int>(int(x0), int(y0), int(x1), int(y0 + count)), pixels,
                        width * pixelSize, format);
        };
        // Buffers for the bands in flight, each made when first read into.
        const unsigned int bands = (m_Height + bandRows - 1) / bandRows;
        const int depth = std::clamp(Tavno::Tasks::threadCount() + 1, 2, 64);
        std::vector<std::vector<T>> buffers(static_cast<std::size_t>(depth));
        std::vector<unsigned int> bandRead(bands, 0u);
        bool ended = false;
        {
            std::vector<T> above(top > 0 ? rowLength : 0);
            for (unsigned int y = 0; y < top && !ended; ++y)
                ended = !ReadScanline(above.data(), unsigned(rowLength));
        }
        Tavno::Tasks::runPipeline(
            bands, depth,
            [&](std::int64_t k) {
                if (ended)
                    return;
                const unsigned int y0 = unsigned(k) * bandRows;
                const unsigned int band = std::min(bandRows, m_Height - y0);
                std::vector<T>& rows = buffers[std::size_t(k % depth)];
                if (rows.empty())
                    rows.resize(rowLength * std::min(bandRows, m_Height));
                unsigned int read = 0;
                while (read < band && ReadScanline(rows.data() + rowLength * read, unsigned(rowLength)))
                    ++read;
                bandRead[std::size_t(k)] = read;
                ended = read < band;
                for (unsigned int j = 0; j < read; ++j)
                    steps.NextStep();
            },
            [&](std::int64_t k) {
                const unsigned int read = bandRead[std::size_t(k)];
                if (read == 0)
                    return;
                const std::vector<T>& rows = buffers[std::size_t(k % depth)];
                std::vector<unsigned short> pixels(counting ? 0 : std::size_t(kColumnsPerBlock) * kTile * N);
                for (unsigned int x0 = 0; x0 < m_Width; x0 += kColumnsPerBlock)
                    storeBlock(rows, unsigned(k) * bandRows, read, x0, std::min(m_Width, x0 + kColumnsPerBlock),
                               pixels.data());
            });
        const bool complete = !ended;
        // Strips that end early leave the rest of the image empty; damaged ones are refused.
        if (const auto* jpeg = dynamic_cast<const Codecs::JpegCodec*>(GetCodec().get()); jpeg && jpeg->Damaged())
            ThrowFormatError("Damaged file!");
        if (counting && complete) {
            ReadHistograms.assign(N, std::vector<unsigned int>(65536, 0u));
            const unsigned int per = linearRow->binsPerColour();
            // The sets added bin range by bin range side by side (whole counts: any order).
            std::vector<unsigned int> samples(per * std::size_t(N), 0u);
            Tavno::Tasks::parallelFor(0, std::int64_t(samples.size()), 1 << 14, [&](std::int64_t b, std::int64_t e) {
                for (const std::unique_ptr<Counts>& set : countSets)
                    for (std::int64_t i = b; i < e; ++i)
                        samples[std::size_t(i)] += set->bins[std::size_t(i)];
            });
            for (int k = 0; k < N; ++k) {
                unsigned int* to = ReadHistograms[std::size_t(k)].data();
                for (unsigned int v = 0; v < per; ++v) {
                    const unsigned int count = samples[std::size_t(k) * per + v];
                    if (count == 0)
                        continue;
                    // As FindWhiteLevel bins the stored sample.
                    const float level = rules[std::size_t(k)](static_cast<unsigned short>(v)) * white + 0.5f;
                    to[level >= 0.0f ? unsigned(std::min(level, 65535.0f)) : 0u] += count;
                }
            }
            ReadHistogramsLayout = colourLayoutTag<Color>();
            ReadHistogramsWhite = white;
        }
        if (linearise && !linearStrips)
            Linearize(plane, progress);
        return;
    }

    const unsigned int tw = m_TileWidth, tl = m_TileLength;
    ProgressHelper steps(progress, int(std::min<unsigned long long>(
                                       (unsigned long long)(RawHeight / tl + 1) * (RawWidth / tw + 1), INT_MAX)));
    const std::size_t samples = std::size_t(tw) * tl * s;
    // The tile at (tx, ty) of the raw frame, its samples in buffer, into the plane through
    // pixels of a tile's size.
    auto storeTile = [&](unsigned long long tx, unsigned long long ty, const T* buffer, unsigned short* pixels) {
        if (ty + tl <= top || tx + tw <= left)
            return;
        const unsigned long long x0 = tx > left ? tx - left : 0, y0 = ty > top ? ty - top : 0;
        const unsigned long long x1 = std::min<unsigned long long>(m_Width, tx + tw - left);
        const unsigned long long y1 = std::min<unsigned long long>(m_Height, ty + tl - top);
        const unsigned long long sr = top > ty ? top - ty : 0, sc = left > tx ? left - tx : 0;
        if (x1 <= x0 || y1 <= y0)
            return;
        const unsigned int w = unsigned(x1 - x0), h = unsigned(y1 - y0);
        for (unsigned int j = 0; j < h; ++j) {
            const unsigned int y = unsigned(y0 + j);
            const int dv = m_BlackLevelDeltaV[y];
            for (unsigned int i = 0; i < w; ++i) {
                const unsigned int x = unsigned(x0 + i);
                const unsigned int index = std::min((w * j + i) ^ pairFlip, w * h - 1);
                unsigned short* p = &pixels[std::size_t(index) * N];
                std::fill(p, p + N, 0);
                const int dh = m_BlackLevelDeltaH[x];
                const std::size_t base = ((sr + j) * tw + sc + i) * s;
                for (unsigned int c = 0; c < s; ++c)
                    p[channelOf(x, y, c)] += sampleValue(buffer[base + c], dh, dv);
            }
        }
        setData(plane, Tavno::Detail::RectT<int>(int(x0), int(y0), int(x1), int(y1)), pixels, w * pixelSize, format);
    };
    const unsigned long long across = (RawWidth + tw - 1) / tw;
    // Tiles on the plane's tile grid write plane tiles of their own: they are stored side by side.
    const bool ownTiles = tw % kTile == 0 && tl % kTile == 0 && left % kTile == 0 && top % kTile == 0;
    readEachTile<T>(across * ((RawHeight + tl - 1) / tl), samples, std::size_t(tw) * tl * N, ownTiles, steps,
                    [&](unsigned long long k, const T* buffer, unsigned short* pixels) {
                        storeTile(k % across * tw, k / across * tl, buffer, pixels);
                    });
    if (linearise)
        Linearize(plane, progress);
}

template void DngFileStruct::ReadImage<unsigned char, 3, SensorColor3>(PixelPlane&, ChannelSet, ProgressData*, bool);
template void DngFileStruct::ReadImage<unsigned char, 4, SensorColor4>(PixelPlane&, ChannelSet, ProgressData*, bool);
template void DngFileStruct::ReadImage<unsigned short, 4, SensorColor4>(PixelPlane&, ChannelSet, ProgressData*, bool);
template void DngFileStruct::ReadImage<unsigned short, 3, SensorColor3>(PixelPlane&, ChannelSet, ProgressData*, bool);
template void DngFileStruct::ReadImage<unsigned short, 4, SensorColor>(PixelPlane&, ChannelSet, ProgressData*, bool);
template void DngFileStruct::ReadImage<unsigned short, 3, SensorColor6x6>(PixelPlane&, ChannelSet, ProgressData*, bool);
template void DngFileStruct::ReadImage<unsigned short, 1, SensorColor3>(PixelPlane&, ChannelSet, ProgressData*, bool);
template void DngFileStruct::ReadImage<unsigned short, 3, SensorColor>(PixelPlane&, ChannelSet, ProgressData*, bool);
template void DngFileStruct::ReadImage<unsigned short, 3, SensorColor2>(PixelPlane&, ChannelSet, ProgressData*, bool);
template void DngFileStruct::ReadImage<unsigned short, 3, SensorColorEXR>(PixelPlane&, ChannelSet, ProgressData*, bool);

namespace {

ChannelSet rgbAlpha()
{
    return ChannelSet::standardChannels(CS_RGB, true);
}

ChannelSet gcmyAlpha()
{
    return ChannelSet(5, Green, Cyan, Magenta, Yellow, Alpha);
}

} // namespace

void DngFileStruct::ReadLayoutImage(PixelPlane& plane, ProgressData* progress, bool linearise)
{
    // A mosaic needs a pattern of the cells its functor indexes.
    const bool mosaic = m_SamplesPerPixel < 3 && !m_NoColorMatrix;
    if (mosaic && CFAPattern.size() < (Pattern6x6 && !FourColors && !PatternEXR ? 36 : 16))
        ThrowFormatError("Damaged file!");
    if (m_SamplesPerPixel == 2) {
        if (CFALayout == 2)
            ReadImage<unsigned short, 3, SensorColor2>(plane, rgbAlpha(), progress, linearise);
        else
            ReadImage<unsigned short, 3, SensorColor>(plane, rgbAlpha(), progress, linearise);
    } else if (m_SamplesPerPixel == 3) {
        // Only 8-bit samples fit the byte rows; wider packed ones are decoded to words.
        if (BitsPerSample != 8)
            ReadImage<unsigned short, 3, SensorColor3>(plane, rgbAlpha(), progress, linearise);
        else
            ReadImage<unsigned char, 3, SensorColor3>(plane, rgbAlpha(), progress, linearise);
    } else if (m_SamplesPerPixel == 4) {
        if (BitsPerSample != 8)
            ReadImage<unsigned short, 4, SensorColor4>(plane, gcmyAlpha(), progress, linearise);
        else
            ReadImage<unsigned char, 4, SensorColor4>(plane, gcmyAlpha(), progress, linearise);
    } else if (FourColors) {
        ReadImage<unsigned short, 4, SensorColor>(plane, gcmyAlpha(), progress, linearise);
    } else if (Pattern6x6) {
        ReadImage<unsigned short, 3, SensorColor6x6>(plane, rgbAlpha(), progress, linearise);
    } else if (PatternEXR) {
        ReadImage<unsigned short, 3, SensorColorEXR>(plane, rgbAlpha(), progress, linearise);
    } else if (m_NoColorMatrix) {
        ReadImage<unsigned short, 1, SensorColor3>(plane, ChannelSet::standardChannels(CS_Gray, true), progress,
                                                   linearise);
    } else if (CFALayout == 2) {
        ReadImage<unsigned short, 3, SensorColor2>(plane, rgbAlpha(), progress, linearise);
    } else {
        ReadImage<unsigned short, 3, SensorColor>(plane, rgbAlpha(), progress, linearise);
    }
}

double DngFileStruct::ReadShare() const
{
    const bool full = m_SamplesPerPixel == 3 || m_SamplesPerPixel == 4 ||
                      (m_SamplesPerPixel != 2 && !FourColors && !Pattern6x6 && !PatternEXR && m_NoColorMatrix);
    return full ? 0.91 : 0.41;
}

} // namespace Tavno::Document::FileFormat
