// The DNG reader's previews and image information: embedded reduced images, or the raw data
// read at a half or a quarter of its size and developed without demosaicing.
#include "formats/raw/readers/dng/DngFileStruct.h"
#include "formats/io/TiledRows.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/ProgressHelper.h"
#include "formats/raw/development/SensorColor.h"

#include <algorithm>
#include <climits>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {


// The subtraction is done in int, so deltas larger than the sample give a negative value that the
// clamp turns into 0 instead of wrapping to a bright one: sample 100 with deltas 80 and 40 gives
// -20 and is stored as 0.
inline unsigned short reducedValue(int sample, int deltaH, int deltaV)
{
    return static_cast<unsigned short>(std::clamp(sample - (deltaH + deltaV), 0, 65535));
}

// Rounds towards minus infinity, where plain division rounds towards zero: floorDiv(-3, 2) is -((3
// + 1) / 2) = -2, not -1. The tile arithmetic below needs this when the border is larger than a
// tile. The divisor must be positive.
long long floorDiv(long long a, long long b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

// Shrinks while reading: a block of K columns by 2 raw rows becomes one pixel with N channels,
// each channel filled from a sample of that colour in the block, so no demosaicing follows. T is
// the type of the stored samples and Color maps a position and sample index to a channel. Strips
// are read row by row, tiles through readEachTile; both paths fill pixels through blockRow or put.
template <class T, int N, class Color, int K>
void DngFileStruct::ReadReducedImage(PixelPlane& plane, ChannelSet channels, ProgressData* progress)
{
    const Color color(CFAPattern);
    const bool doubled = PatternEXR;
    // With PatternEXR two neighbouring raw columns are taken as one pixel of two samples, so
    // widths and the left border are halved while s becomes 2. A raw row of 4000 values is then
    // handled as 2000 pixels.
    const unsigned int s = doubled ? 2u : std::max(1u, m_SamplesPerPixel);
    const unsigned int rawWidth = doubled ? RawWidth / 2 : RawWidth;
    const unsigned int tw = doubled ? m_TileWidth / 2 : m_TileWidth, tl = m_TileLength;
    const unsigned int width = doubled ? m_Width / 2 : m_Width;
    const unsigned int left = doubled ? LeftBorder / 2 : LeftBorder, top = TopBorder;
    const bool tiled = tw != 0 && tl != 0;
    if (s > 4)
        ThrowFormatError("Damaged file!");
    // A block never crosses a tile edge, so the width is the sum of what the tiles yield. For
    // width 1000, tiles of 255 and K = 2, three whole tiles give 127 pixels each and the remaining
    // 235 columns give 117: 498 pixels, not 500.
    unsigned int outW = width / K;
    if (tw != 0)
        outW = (width % tw) / K + (width / tw) * (tw / K);
    // Heights need the same sum only for an odd tile length, which loses one row per tile; with an
    // even length it equals m_Height / 2 anyway.
    unsigned int outH = m_Height / 2;
    if (tl % 2 == 1)
        outH = (m_Height % tl) / 2 + (m_Height / tl) * (tl / 2);
    // The dimensions come from the tags, so they are held against Size() before memory is taken: a
    // row, a tile and the reduced plane may each have at most 64 elements per byte plus 65536. The
    // products are formed in 64 bits, as 32 bits could wrap and pass the test.
    const unsigned long long size = Size();
    if (outW == 0 || outH == 0 || outW > unsigned(INT_MAX) || outH > unsigned(INT_MAX) ||
        (unsigned long long)rawWidth * s > size * 64ull + 65536ull ||
        (tiled && (unsigned long long)tw * tl * s > size * 64ull + 65536ull) ||
        (unsigned long long)outW * outH > size * 64ull + 65536ull)
        ThrowFormatError("Damaged file!");
    // The plane keeps whole tiles of 64 rows: a short and wide preview takes the memory of 64.
    const unsigned long long tiledPixels = (unsigned long long)outW * TiledRows(outH);
    if (tiledPixels > kFreeTiledPixels && tiledPixels > 2ull * (size * 64ull + 65536ull))
        ThrowFormatError("Damaged file!");

    // The plane is replaced only after the checks above, so a refused file leaves the caller's
    // plane as it was.
    PixelPlane fresh(channels, CT_UInt16, Tavno::Detail::SizeT<int>{int(outW), int(outH)});
    plane.swap(fresh);
    // The buffers below hold N 16-bit values per pixel and their strides are computed from
    // pixelSize, so this format has to describe exactly N channels.
    const PixelFormat format(channels.filter(1), CT_UInt16);
    const unsigned int pixelSize = unsigned(format.pixelSize());
    // The clamp to N - 1 keeps a colour index beyond the plane's channels from writing into the
    // next pixel.
    auto channelOf = [&](unsigned int x, unsigned int y, unsigned int c) {
        return std::min<unsigned int>(color(x, y, static_cast<unsigned char>(c)), unsigned(N - 1));
    };
    // One sample of the block, assigned (a later one of the same channel replaces it).
    auto put = [&](unsigned short* p, const T* row, unsigned int activeX, unsigned int activeY, unsigned int c,
                   std::size_t index) {
        // This test comes before the sample and the column delta are fetched, so neither is
        // indexed for a column outside the image.
        if (activeX >= m_Width)
            return; // windows past the row's end contribute nothing
        p[channelOf(activeX, activeY, c)] =
            reducedValue(row[index], m_BlackLevelDeltaH[activeX], m_BlackLevelDeltaV[activeY]);
    };
    // A block row: sample 0 of both columns, then the further samples of both.
    auto blockRow = [&](unsigned short* p, const T* row, std::size_t rowOrigin, unsigned int x0, unsigned int y) {
        // With two samples per pixel the second one is not used here; further samples are taken
        // from three upwards. As later samples replace earlier ones, a block with green in both
        // rows keeps the green of its lower row.
        for (unsigned int d = 0; d < 2; ++d)
            put(p, row, x0 + d, y, 0, rowOrigin + std::size_t(d) * s);
        if (s > 2)
            for (unsigned int c = 1; c < s; ++c)
                for (unsigned int d = 0; d < 2; ++d)
                    put(p, row, x0 + d, y, c, rowOrigin + std::size_t(d) * s + c);
    };

    if (!tiled) {
        ProgressHelper steps(progress, int(outH));
        std::vector<T> buffer(std::size_t(rawWidth) * s, T(0));
        std::vector<unsigned short> pixels(std::size_t(outW) * N);
        // Scanlines come strictly in sequence, so the rows of the top border have to be read and
        // dropped before the first image row. A row that cannot be read ends the method without an
        // exception, and the rows stored so far stay.
        for (unsigned int y = 0; y < top; ++y)
            if (!ReadScanline(buffer.data(), unsigned(buffer.size())))
                return;
        for (unsigned int Y = 0; Y < outH; ++Y) {
            // The row buffer is reused, so it is cleared first: a channel that gets no sample must
            // become 0, not keep the value of the previous row.
            std::fill(pixels.begin(), pixels.end(), 0);
            if (!ReadScanline(buffer.data(), unsigned(buffer.size())))
                return;
            // In this layout a pixel takes four neighbouring columns of a single row. With K = 4,
            // X = 3 covers columns 12 to 15 of row 2 * Y.
            if (CFALayout == 2) {
                for (unsigned int X = 0; X < outW; ++X) {
                    unsigned short* p = &pixels[std::size_t(X) * N];
                    for (unsigned int c = 0; c < s; ++c)
                        for (unsigned int d = 0; d < 4; ++d) {
                            // x counts from the image's left edge for the colour and the black
                            // level, while left + x is the position in the raw row; the test keeps
                            // the window inside the buffer.
                            const unsigned int x = K * X + d;
                            if (left + x < rawWidth)
                                put(p, buffer.data(), x, 2 * Y, c, (std::size_t(left) + x) * s + c);
                        }
                }
                setData(plane, Tavno::Detail::RectT<int>(0, int(Y), int(outW), int(Y) + 1), pixels.data(),
                        outW * pixelSize, format);
                // The second row of the pair is read but not used; without this call the next
                // pixel row would start one raw row too early.
                if (!ReadScanline(buffer.data(), unsigned(buffer.size())))
                    return;
            } else {
                for (unsigned int X = 0; X < outW; ++X)
                    blockRow(&pixels[std::size_t(X) * N], buffer.data(), (std::size_t(left) + K * X) * s, K * X, 2 * Y);
                if (!ReadScanline(buffer.data(), unsigned(buffer.size())))
                    return;
                // The lower row is written into the same pixels, numbered 2 * Y + 1 so that the
                // pattern and the row delta match it. The pixels are stored only after both rows
                // have contributed.
                for (unsigned int X = 0; X < outW; ++X)
                    blockRow(&pixels[std::size_t(X) * N], buffer.data(), (std::size_t(left) + K * X) * s, K * X,
                             2 * Y + 1);
                setData(plane, Tavno::Detail::RectT<int>(0, int(Y), int(outW), int(Y) + 1), pixels.data(),
                        outW * pixelSize, format);
            }
            steps.NextStep();
        }
        return;
    }

    ProgressHelper steps(progress, int(std::min<unsigned long long>(
                                       (unsigned long long)(RawHeight / tl + 1) * (rawWidth / tw + 1), INT_MAX)));
    // Rounded up, so a partly filled last column of tiles counts as well: a raw width of 1000 with
    // tiles of 256 gives 4 tiles across.
    const unsigned long long across = (rawWidth + tw - 1) / tw;
    // Each tile's block of the reduced plane starts and ends on the plane's tile grid (tiles of
    // 64) when both the blocks' size and the first block's end lie on it: tiles then write
    // plane tiles of their own and are stored side by side.
    constexpr long long kPlaneTile = 64;
    auto onGrid = [&](long long v) { return floorDiv(v, kPlaneTile) * kPlaneTile == v; };
    // For tiles of 256 and K = 2 the blocks are 128 wide. With no left border the first one ends
    // at 128, which is on the grid; with a border of 8 it ends at 124, so neighbouring blocks
    // share a plane tile and must not be written at the same time.
    const bool ownTiles = tw % K == 0 && tl % 2 == 0 && onGrid(tw / K) && onGrid(tl / 2) &&
                          onGrid(floorDiv((long long)tw - left, K)) && onGrid(floorDiv((long long)tl - top, 2));
    // The pixel buffer has room for a tile's largest block, tl / 2 by tw / K pixels, with one row
    // and one column to spare.
    readEachTile<T>(
        across * ((RawHeight + tl - 1) / tl), std::size_t(tw) * tl * s, std::size_t(tl / 2 + 1) * (tw / K + 1) * N,
        ownTiles, steps, [&](unsigned long long k, const T* buffer, unsigned short* pixels) {
            // Tiles are numbered row by row, so k splits into tile row r and tile column q, and
            // (tx, ty) is the tile's raw origin. Tiles lying wholly in the border have nothing to
            // store.
            const unsigned long long r = k / across, q = k % across, ty = r * tl, tx = q * tw;
            if (ty + tl <= top || tx + tw <= left)
                return;
            // The first tile row yields the pairs left below the border, later ones tl / 2 each.
            // With tl = 256 and top = 10, row 0 fills pixel rows 0 to 122 and row 1 fills 123 to
            // 250. With tl = 16 and top = 19 the start is floorDiv(-3, 2) = -2, so row 1 ends at
            // 6, which fits its 13 rows past the border; rounding to -1 would ask for 14.
            const long long Y0 = std::max(0ll, floorDiv((long long)tl - top, 2) + ((long long)r - 1) * (tl / 2));
            const long long Y1 = std::min<long long>(outH, floorDiv((long long)tl - top, 2) + (long long)r * (tl / 2));
            const long long X0 = std::max(0ll, floorDiv((long long)tw - left, K) + ((long long)q - 1) * (tw / K));
            const long long X1 = std::min<long long>(outW, floorDiv((long long)tw - left, K) + (long long)q * (tw / K));
            // The border rows and columns that lie inside this tile; blocks start after them, and
            // both are 0 for tiles beyond the border.
            const unsigned long long sr = top > ty ? top - ty : 0, sc = left > tx ? left - tx : 0;
            if (X1 <= X0 || Y1 <= Y0)
                return;
            const unsigned int w = unsigned(X1 - X0), h = unsigned(Y1 - Y0);
            std::fill(pixels, pixels + std::size_t(tl / 2 + 1) * (tw / K + 1) * N, 0);
            for (unsigned int j = 0; j < h; ++j)
                for (unsigned int i = 0; i < w; ++i) {
                    unsigned short* p = &pixels[(std::size_t(w) * j + i) * N];
                    for (unsigned int dy = 0; dy < 2; ++dy) {
                        // Positions inside the tile. As in the strip path outside CFALayout 2, two
                        // columns of the block are read, even when K is 4.
                        const unsigned long long tileRow = sr + 2 * j + dy, tileCol = sc + std::size_t(K) * i;
                        if (tileRow >= tl || tileCol + 1 >= tw)
                            continue;
                        // Converted back to image coordinates, because the colour pattern and the
                        // black level deltas count from the image's corner. In the 256 and 10
                        // example, the first row of tile row 1 is 0 + 256 - 10 = 246, twice pixel
                        // row 123.
                        const unsigned int ay = unsigned(tileRow + ty - top);
                        const unsigned int ax = unsigned(tileCol + tx - left);
                        const std::size_t origin = std::size_t((tileRow * tw + tileCol) * s);
                        blockRow(p, buffer, origin, ax, ay);
                    }
                }
            setData(plane, Tavno::Detail::RectT<int>(int(X0), int(Y0), int(X1), int(Y1)), pixels, w * pixelSize,
                    format);
        });
}

// The template's body is in this source file, so each combination used by LoadThumbnail has to be
// instantiated here; a new branch there needs its line in this list.
template void DngFileStruct::ReadReducedImage<unsigned short, 3, SensorColor, 2>(PixelPlane&, ChannelSet, ProgressData*);
template void DngFileStruct::ReadReducedImage<unsigned short, 3, SensorColor2, 4>(PixelPlane&, ChannelSet, ProgressData*);
template void DngFileStruct::ReadReducedImage<unsigned short, 3, SensorColor3, 2>(PixelPlane&, ChannelSet, ProgressData*);
template void DngFileStruct::ReadReducedImage<unsigned char, 3, SensorColor3, 2>(PixelPlane&, ChannelSet, ProgressData*);
template void DngFileStruct::ReadReducedImage<unsigned short, 4, SensorColor4, 2>(PixelPlane&, ChannelSet, ProgressData*);
template void DngFileStruct::ReadReducedImage<unsigned char, 4, SensorColor4, 2>(PixelPlane&, ChannelSet, ProgressData*);
template void DngFileStruct::ReadReducedImage<unsigned short, 4, SensorColor, 2>(PixelPlane&, ChannelSet, ProgressData*);
template void DngFileStruct::ReadReducedImage<unsigned short, 1, SensorColor3, 2>(PixelPlane&, ChannelSet, ProgressData*);

// Works from the members that ReadMetaData fills, so the tags must have been read. The size of the
// developed preview goes to the front, the embedded images follow in the order of
// GetImageDataList.
std::list<Tavno::Detail::SizeT<int>> DngFileStruct::GetSizesOfImages(PContainerNode root)
{
    std::list<Tavno::Detail::SizeT<int>> sizes;
    // Orientations 5 to 8 swap the axes, so the sizes are given as they appear after rotation.
    const bool turned = Orientation >= 5;
    // Sizes past an int describe no image a load can make: left out.
    const auto add = [&](unsigned int w, unsigned int h, bool front) {
        if (w > unsigned(INT_MAX) || h > unsigned(INT_MAX))
            return;
        const Tavno::Detail::SizeT<int> size = turned ? Tavno::Detail::SizeT<int>{int(h), int(w)}
                                                      : Tavno::Detail::SizeT<int>{int(w), int(h)};
        if (front)
            sizes.push_front(size);
        else
            sizes.push_back(size);
    };
    // Bit 0 of the subfile type marks a reduced-resolution image in TIFF; other entries are left
    // out.
    for (const ImageData_t& d : GetImageDataList(root))
        if (d.subfileType & 1u)
            add(d.width, d.height, false);
    // The developed preview, unless the load refuses the pixel aspect.
    unsigned int w = 0, h = 0;
    // The same reduction as the developed preview: 4000 by 3000 becomes 2000 by 1500, or 1000 by
    // 1500 in layout 2.
    if (ScaledSize(m_Width, m_Height, DefaultScaleH, DefaultScaleV, w, h))
        add(w / (CFALayout == 2 ? 4u : 2u), h / 2, true);
    return sizes;
}

// Reads the tags itself and touches no pixels. The width and height are those of the finished
// image, after the pixel aspect and the rotation.
bool DngFileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    if (!ReadMetaData(root))
        return false;
    // A pixel aspect the load refuses gives no size either.
    unsigned int w = 0, h = 0;
    if (!ScaledSize(m_Width, m_Height, DefaultScaleH, DefaultScaleV, w, h))
        return false;
    if (Orientation >= 5)
        std::swap(w, h);
    info.width = w;
    info.height = h;
    info.bitsPerSample = BitsPerSample;
    // A mosaic has one sample per pixel; a DNG of whole pixels (linear raw RGB) has all of
    // them, and the dialog's bits per pixel count each.
    const bool mosaic = m_SamplesPerPixel < 3 && !m_NoColorMatrix;
    info.samplesPerPixel = mosaic ? 1 : std::max(1u, unsigned(m_SamplesPerPixel));
    info.colorSpace = 2;
    // An empty image gives false even though info has been filled by then.
    return m_Width != 0 && m_Height != 0;
}

// Prefers an embedded image and develops a reduced one only if none is large enough. The loop
// merely establishes that a reduced image with a longer side of at least size exists; the choice
// itself is left to the TIFF loader.
bool DngFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress)
{
    const std::list<ImageData_t> images = GetImageDataList(root);
    for (auto it = images.rbegin(); it != images.rend(); ++it)
        if ((it->subfileType & 1u) && std::max(it->width, it->height) >= size)
            return TiffFileStruct::LoadThumbnail(root, plane, 1, size, progress);

    SetCodec();
    const ChannelSet rgb = ChannelSet::standardChannels(CS_RGB, true);
    const ChannelSet gcmy(5, Green, Cyan, Magenta, Yellow, Alpha);
    const bool mosaic = m_SamplesPerPixel < 3 && !m_NoColorMatrix;
    // The mosaic reads look colours up through CFAPattern, so a pattern with fewer than 16 entries
    // is refused before one starts.
    if (mosaic && CFAPattern.size() < 16)
        ThrowFormatError("Damaged file!");
    // The number of samples is tested before the mosaic flags, so FourColors, m_NoColorMatrix and
    // a plain CFALayout count only for files without 2, 3 or 4 samples per pixel. The element type
    // must match the rows the codec delivers.
    if (m_SamplesPerPixel == 2 && CFALayout == 2)
        ReadReducedImage<unsigned short, 3, SensorColor2, 4>(plane, rgb, progress);
    else if (m_SamplesPerPixel == 2)
        ReadReducedImage<unsigned short, 3, SensorColor, 2>(plane, rgb, progress);
    // As the full read: byte rows for 8-bit samples only.
    else if (m_SamplesPerPixel == 3 && BitsPerSample != 8)
        ReadReducedImage<unsigned short, 3, SensorColor3, 2>(plane, rgb, progress);
    else if (m_SamplesPerPixel == 3)
        ReadReducedImage<unsigned char, 3, SensorColor3, 2>(plane, rgb, progress);
    else if (m_SamplesPerPixel == 4 && BitsPerSample != 8)
        ReadReducedImage<unsigned short, 4, SensorColor4, 2>(plane, gcmy, progress);
    else if (m_SamplesPerPixel == 4)
        ReadReducedImage<unsigned char, 4, SensorColor4, 2>(plane, gcmy, progress);
    else if (FourColors)
        ReadReducedImage<unsigned short, 4, SensorColor, 2>(plane, gcmy, progress);
    else if (m_NoColorMatrix)
        ReadReducedImage<unsigned short, 1, SensorColor3, 2>(plane, ChannelSet::standardChannels(CS_Gray, true), progress);
    else if (CFALayout == 2)
        ReadReducedImage<unsigned short, 3, SensorColor2, 4>(plane, rgb, progress);
    else
        ReadReducedImage<unsigned short, 3, SensorColor, 2>(plane, rgb, progress);
    // The lists belong to fixed stages: the first works on values as read, the second on
    // linearised ones, the third further down after the white balance.
    ApplyOpcodeList(plane, m_OpcodeList1);
    Linearize(plane, progress);
    ApplyOpcodeList(plane, m_OpcodeList2);
    // The reduced plane already carries every colour of its block: counted per sample.
    const unsigned int saved = m_Width, savedH = m_Height;
    // FindWhiteLevel scans the smaller of the plane and m_Width by m_Height, so the members
    // describe the reduced plane during the count. They are put back before the later steps use
    // the reader's state.
    m_Width = unsigned(plane.width());
    m_Height = unsigned(plane.height());
    if (m_SamplesPerPixel == 4)
        FindWhiteLevel<4, SensorColor3, 4>(plane);
    else if (m_SamplesPerPixel != 3 && FourColors)
        FindWhiteLevel<4, SensorColor, 4>(plane);
    else if (m_SamplesPerPixel != 3 && Pattern6x6)
        FindWhiteLevel<3, SensorColor6x6, 3>(plane);
    else if (m_SamplesPerPixel != 3 && m_NoColorMatrix)
        FindWhiteLevel<1, SensorColor3, 1>(plane);
    else
        FindWhiteLevel<3, SensorColor3, 3>(plane);
    m_Width = saved;
    m_Height = savedH;
    PreTransform();
    if (!m_NoColorMatrix)
        SetWhiteBalance(plane, WhiteBalance, progress);
    ApplyOpcodeList(plane, m_OpcodeList3);
    Rotate(plane, Orientation);
    Transform(plane);
    const float one = 1.0f;
    // Filled after Rotate and Transform, so the rectangle has the plane's final size and the whole
    // image is opaque.
    if (DataChannel* alpha = plane.channelWriteOnly(Alpha))
        alpha->fillRect(Tavno::Detail::RectT<int>(0, 0, plane.width(), plane.height()), &one);
    SetToneCurve(plane, ToneCurve, progress);
    return true;
}

} // namespace Tavno::Document::FileFormat
