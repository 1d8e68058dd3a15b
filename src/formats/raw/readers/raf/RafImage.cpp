// The Fujifilm reader: row codec, frame cursor and the five mosaic readers.
#include "formats/raw/readers/raf/RafFileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/ProgressHelper.h"
#include "formats/raw/codecs/PackedRawCodecs.h"
#include "formats/raw/RawMosaicRows.h"
#include "formats/raw/development/SensorColor.h"
#include "formats/raw/codecs/SonyHuffmanCodec.h"

#include <algorithm>
#include <climits>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Turns stored Fujifilm rows into a 16-bit RGB plane in which a pixel holds one sampled channel
// and zeros in the other two. ReadScanline is the single path to the data and moves a cursor,
// RowInFrame and FrameIndex, through FrameOffsets, so border rows must be read in stored order
// too. The mosaic readers check the claimed size before they allocate, switch to the raw byte
// order while they read, and fill Histograms for EstimateLevels. Four of them share ReadMosaic and
// differ in their colour lookup and Kind, of which kDiagonalTwoRows alone changes the loop; the
// EXR reader merges two passes itself.
enum Kind { kBayer, kDiagonalTwoRows, kDiagonal, kSix };

// Runs the action when the scope ends, so early returns and exceptions undo a change as well.
template <class F>
struct Finally {
    F action;
    ~Finally() { action(); }
};
// C++17 needs this guide to deduce F for an aggregate initialised with a lambda.
template <class F>
Finally(F) -> Finally<F>;

} // namespace

// The packed 12-bit test wins over the layout test; when neither holds, the codec already
// installed stays.
void RafFileStruct::SetCodec()
{
    if (HasPacked && BitsPerSample == 12) {
        if (Packed)
            BaseReadWrite::SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::Packed12BitR(this)));
        else
            BaseReadWrite::SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::Packed12Bit(this)));
    } else if (FujiLayoutBit7 && DirectoryOffset2 != 0) {
        BaseReadWrite::SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::FujiCodec(this)));
    }
}

bool RafFileStruct::ReadScanline(unsigned short* buffer, unsigned int count)
{
    if (RowInFrame == RowsPerFrame) {
        RowInFrame = 0;
        if (FrameIndex >= FrameOffsets.size() || !Seek(FrameOffsets[FrameIndex]))
            return false;
        // Advanced only after a successful seek, so FrameIndex names the next frame to open.
        ++FrameIndex;
    }
    const int got = ReadDecoded(buffer, count);
    ++RowInFrame;
    // A short row counts as a failure, although the cursor has already moved past it.
    return got >= 0 && unsigned(got) == count;
}

// The mosaic must be allocatable and the stored data able to fill a quarter of the raw rows
// the reader goes through, at the densest its codec packs them; a larger size is forged.
void RafFileStruct::CheckMosaic(unsigned int rawRowsPerPlaneRow, unsigned int passes)
{
    if (!MosaicFitsData(rawRowsPerPlaneRow, passes))
        ThrowFormatError("Damaged file!");
}

// Compares four times the stored bits with the bits the rows need. With RawWidth 4000, 3000 rows
// and 12 bits that is 144,000,000 bits, so 4,500,000 bytes after the first frame offset are
// enough.
bool RafFileStruct::MosaicFitsData(unsigned int rawRowsPerPlaneRow, unsigned int passes)
{
    // Repeats the tests of SetCodec in the same order; a codec added there needs its density here.
    const unsigned long long bits = (HasPacked && BitsPerSample == 12) ? 12
                                    : (FujiLayoutBit7 && DirectoryOffset2 != 0) ? 32
                                                                                : 16;
    // With a TopBorder of 10, an ActiveHeight of 1000 and two raw rows per plane row this gives
    // 2010 rows.
    const unsigned long long rows =
        passes == 2 ? 2ull * RawHeight : (unsigned long long)TopBorder + (unsigned long long)ActiveHeight * rawRowsPerPlaneRow;
    const unsigned long long size = Size();
    // The offsets need not be sorted, so the lowest one is searched; an empty list leaves no data
    // available.
    unsigned long long first = FrameOffsets.empty() ? size : FrameOffsets.front();
    for (unsigned int offset : FrameOffsets)
        first = std::min<unsigned long long>(first, offset);
    // An offset past the end gives 0 here instead of an unsigned wrap to a huge size.
    const unsigned long long available = first < size ? size - first : 0;
    // INT_MAX / 4 keeps the int casts positive and a row of three 16-bit channels within unsigned:
    // 536870911 * 6 = 3221225466.
    return !(ActiveWidth == 0 || ActiveHeight == 0 || ActiveWidth > unsigned(INT_MAX / 4) ||
             ActiveHeight > unsigned(INT_MAX / 4) || RawWidth == 0 || RawWidth > unsigned(INT_MAX) ||
             FrameOffsets.size() < passes || available * 8ull * 4ull < (unsigned long long)RawWidth * rows * bits ||
             !TileRowsFitData(ActiveWidth, ActiveHeight, bits, available));
}

void RafFileStruct::EstimateLevels(unsigned long long samples)
{
    EstimateLevelsFromHistograms(*this, samples);
}

// place(x, y) returns the channel of an active pixel. The plane is replaced before the first row
// is read, so a failed read still leaves the caller with a new plane.
template <class Place>
void RafFileStruct::ReadMosaic(PixelPlane& plane, ProgressData* progress, int kind, Place place)
{
    const unsigned int rawPerRow = kind == kDiagonalTwoRows ? 2 : 1;
    CheckMosaic(rawPerRow, 1);
    const unsigned int W = ActiveWidth, H = ActiveHeight;
    PixelPlane fresh(ChannelSet::standardChannels(CS_RGB, true), CT_UInt16, Tavno::Detail::SizeT<int>{int(W), int(H)});
    plane.swap(fresh);
    const PixelFormat format(ChannelSet(3, Red, Green, Blue), CT_UInt16);
    // One bin for each 16-bit value, so a sample can index without a range check.
    Histograms.assign(3, std::vector<unsigned int>(65536, 0u));
    const unsigned short previous = GetByteOrder();
    // Declared before the order is switched, so that each way out puts the previous one back.
    Finally restore{[&] { SetByteOrder(previous); }};
    SetByteOrder(RawByteOrder);
    ProgressHelper steps(progress, int(H));
    std::vector<unsigned short> raw(RawWidth);
    std::vector<unsigned short> pixels(std::size_t(W) * 3);
    // Border rows are decoded and dropped, because reading is what moves the cursor to the first
    // active row.
    for (unsigned int t = 0; t < TopBorder; ++t)
        if (!ReadScanline(raw.data(), RawWidth))
            return;
    auto put = [&](unsigned int x, unsigned int c, unsigned short v) {
        c = std::min(c, 2u);
        ++Histograms[c][v];
        unsigned short* p = &pixels[std::size_t(x) * 3];
        // The buffer is reused from row to row, and the channel at x may have been another one on
        // the row before.
        p[0] = p[1] = p[2] = 0;
        p[c] = v;
    };
    for (unsigned int y = 0; y < H; ++y) {
        bool complete = true;
        // Both raw rows of a pair must arrive; otherwise the half-filled plane row is not stored.
        for (unsigned int part = 0; part < rawPerRow && complete; ++part) {
            if (!ReadScanline(raw.data(), RawWidth)) {
                complete = false;
                break;
            }
            // The first raw row of a pair fills the even columns and the second the odd ones. For
            // W = 6 they go to x = 0, 2, 4 and x = 1, 3, 5, both starting at raw[LeftBorder].
            const unsigned int start = rawPerRow == 2 ? part : 0;
            unsigned int k = LeftBorder;
            for (unsigned int x = start; x < W && k < RawWidth; x += rawPerRow, ++k)
                put(x, place(x, y), raw[k]);
        }
        if (!complete)
            break;
        setData(plane, Tavno::Detail::RectT<int>(0, int(y), int(W), int(y) + 1), pixels.data(),
                unsigned(W * format.pixelSize()), format);
        steps.NextStep();
    }
    EstimateLevels((unsigned long long)W * H);
}

void RafFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    const SensorColor color(CFAPattern);
    ReadMosaic(plane, progress, kBayer, [&](unsigned int x, unsigned int y) { return unsigned(color(x, y, 0)); });
}

// ActiveHeight counts pairs of raw rows here: 1000 plane rows consume 2000 raw rows after the top
// border.
void RafFileStruct::ReadFujiImage(PixelPlane& plane, ProgressData* progress)
{
    const SensorColor2 color(CFAPattern);
    ReadMosaic(plane, progress, kDiagonalTwoRows, [&](unsigned int x, unsigned int y) { return unsigned(color(x, y, 0)); });
}

// Uses the same colour lookup as ReadFujiImage, but one raw row fills a whole plane row.
void RafFileStruct::ReadFujiImage2(PixelPlane& plane, ProgressData* progress)
{
    const SensorColor2 color(CFAPattern);
    ReadMosaic(plane, progress, kDiagonal, [&](unsigned int x, unsigned int y) { return unsigned(color(x, y, 0)); });
}

void RafFileStruct::ReadFujiImage6x6(PixelPlane& plane, ProgressData* progress)
{
    const SensorColor6x6 color(CFAPattern);
    ReadMosaic(plane, progress, kSix, [&](unsigned int x, unsigned int y) { return unsigned(color(x, y, 0)); });
}

void RafFileStruct::ReadFujiImageEXR(PixelPlane& plane, ProgressData* progress)
{
    // Two passes need at least two frame offsets and data for twice RawHeight.
    CheckMosaic(1, 2);
    const SensorColorEXR color(CFAPattern);
    const unsigned int W = ActiveWidth, H = ActiveHeight;
    PixelPlane fresh(ChannelSet::standardChannels(CS_RGB, true), CT_UInt16, Tavno::Detail::SizeT<int>{int(W), int(H)});
    plane.swap(fresh);
    const PixelFormat format(ChannelSet(3, Red, Green, Blue), CT_UInt16);
    const unsigned rowBytes = unsigned(W * format.pixelSize());
    Histograms.assign(3, std::vector<unsigned int>(65536, 0u));
    const unsigned short previous = GetByteOrder();
    Finally restore{[&] { SetByteOrder(previous); }};
    SetByteOrder(RawByteOrder);
    ProgressHelper steps(progress, int(2 * H));
    std::vector<unsigned short> raw(RawWidth);
    std::vector<unsigned short> pixels(std::size_t(W) * 3);
    for (unsigned int pass = 0; pass < 2; ++pass) {
        // Chooses the columns of the pass: the first pass fills the odd ones when Packed is set
        // and the even ones otherwise.
        const unsigned int s = Packed ? 1 - pass : pass;
        for (unsigned int t = 0; t < TopBorder; ++t)
            if (!ReadScanline(raw.data(), RawWidth))
                return;
        for (unsigned int y = 0; y < H; ++y) {
            if (!ReadScanline(raw.data(), RawWidth))
                break;
            const Tavno::Detail::RectT<int> rect(0, int(y), int(W), int(y) + 1);
            // The row is read back because setData writes all of it; without this the second pass
            // would wipe the columns of the first.
            getData(plane, rect, pixels.data(), rowBytes, format);
            unsigned int k = LeftBorder;
            for (unsigned int x = s; x < W && k < RawWidth; x += 2, ++k) {
                const unsigned int c = std::min<unsigned int>(color(x, y, 0), 2u);
                const unsigned short v = raw[k];
                ++Histograms[c][v];
                unsigned short* p = &pixels[std::size_t(x) * 3];
                p[0] = p[1] = p[2] = 0;
                p[c] = v;
            }
            setData(plane, rect, pixels.data(), rowBytes, format);
            steps.NextStep();
        }
        // ReadScanline counts these rows towards RowsPerFrame as well, and the next frame opens
        // only when that count is reached.
        for (unsigned int b = 0; b < BottomBorder; ++b)
            if (!ReadScanline(raw.data(), RawWidth))
                return;
    }
    EstimateLevels(2ull * W * H);
}

} // namespace Tavno::Document::FileFormat
