// The Nikon reader: the row codec, the six mosaic readers and the preview.
#include "formats/raw/readers/nef/NefFileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/ProgressHelper.h"
#include "formats/raw/codecs/Nikon12Bit.h"
#include "formats/raw/codecs/NikonHuffmanCodec.h"
#include "formats/raw/codecs/PackedRawCodecs.h"
#include "formats/raw/RawMosaicRows.h"
#include "formats/raw/ScopeExit.h"
#include "formats/raw/development/SensorColor.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// SetCodec and FrameFitsData both branch on this value and must agree on it; ApplyModelCorrections
// tests the same number written out as a literal.
constexpr unsigned short kHuffman = 34713;

} // namespace

// Tells compressed data from packed data by probing the first strip: bytes 15, 31, 47 up to 255
// are looked at, sixteen in all, and one that is not zero is enough for true. No strip, or a strip
// of which nothing can be read, gives false, which ApplyModelCorrections takes as packed.
bool NefFileStruct::IsCompressed()
{
    if (StripOffsets.empty())
        return false;
    unsigned char block[256] = {};
    unsigned long long at = StripOffsets.front();
    const unsigned long long back = Position();
    const long long got = ReadBuffer(block, 256, at);
    // The probe puts the position back, so it can run in the middle of other reading.
    Seek(back);
    // Bytes that could not be read count as zero.
    for (long long i = 15; i < std::min<long long>(got, 256); i += 16)
        if (block[i] != 0)
            return true;
    return false;
}

// Picks the row decoder from IsNrw, Compression and BitsPerSample, so it has to run after those
// are final; ApplyModelCorrections may still turn Compression into 12. NRW is tested first because
// the same values mean another codec there: the Huffman value selects Raw12Bit instead of the
// Huffman decoder. Elsewhere Compression outranks the bit depth, so 12-bit Huffman data still gets
// the Huffman codec. What matches no case, such as plain 14-bit samples, gets the base codec.
void NefFileStruct::SetCodec()
{
    Codecs::BaseCodec* codec = nullptr;
    if (IsNrw) {
        if (Compression == kHuffman)
            codec = new Codecs::Raw12Bit(this);
        else if (BitsPerSample == 12)
            codec = new Codecs::Packed12BitR(this);
        else
            codec = new Codecs::BaseCodec(this);
    } else if (Compression == 12) {
        codec = new Codecs::Nikon12Bit(this);
    } else if (Compression == kHuffman) {
        // The tree, split row, predictors and curve must have been filled from the file by now,
        // since they are handed over here.
        codec = new Codecs::NikonHuffmanCodec(this, HuffmanTree, SplitRow, VerticalPredictors, DecodeCurve);
    } else if (BitsPerSample == 12) {
        codec = new Codecs::Raw12Bit(this);
    } else {
        codec = new Codecs::BaseCodec(this);
    }
    // The shared pointer takes ownership of the raw one. The call is qualified because the method
    // of the same name here, which takes no argument, hides the one in the base class.
    BaseReadWrite::SetCodec(boost::shared_ptr<Codecs::BaseCodec>(codec));
}

// Decodes the next stored row of count samples, with RowsInStrip and StripIndex as the running
// place in the strips. No row number is passed, so rows come in stored order; to skip some, as the
// readers do for the top border, they must be read and dropped. False means the row could not be
// had.
bool NefFileStruct::ReadScanline(unsigned short* row, unsigned int count)
{
    return ReadStripRow(*this, StripOffsets, RowsPerStrip, RowsInStrip, StripIndex, row, count);
}

// Each mosaic reader calls this before it makes a plane or a row buffer, so a damaged header ends
// in an exception and not in a huge allocation or an index past a row.
void NefFileStruct::CheckFrame() const
{
    if (!FrameFitsData())
        ThrowFormatError("Damaged file!");
}

bool NefFileStruct::FrameFitsData() const
{
    // The least the codec can store a sample in: a forged size whose data could not fill a
    // quarter of the frame is refused before the plane is made.
    unsigned int bits = 16;
    // These cases follow the order of SetCodec, and a codec added there needs its floor here.
    // Huffman rows can shrink far below their nominal depth, hence only 2 bits a sample.
    if (IsNrw)
        bits = (Compression == kHuffman || BitsPerSample == 12) ? 12 : 16;
    else if (Compression == kHuffman)
        bits = 2;
    else if (Compression == 12 || BitsPerSample == 12)
        bits = 12;
    // Both factors are widened before the arithmetic, so a forged size cannot wrap to a small
    // count. The full RawWidth is used because the side margins are stored as well.
    const unsigned long long samples = (unsigned long long)RawWidth * (TopBorder + (unsigned long long)OutputHeight);
    const unsigned long long start = StripOffsets.empty() ? 0 : StripOffsets.front();
    const unsigned long long size = const_cast<NefFileStruct*>(this)->Size();
    // A strip that starts past the end leaves 0 bytes; a plain subtraction would wrap to a huge
    // number.
    const unsigned long long available = start < size ? size - start : 0;
    // The rows the pixel aspect stretches the frame to are made from it alone: the data must
    // account for them too (AdjustToScale judges the aspect itself).
    const float stretched = float(OutputHeight) * DefaultScaleV + 0.5f;
    // The upper bound is the largest float below 2^31, which keeps the cast defined; a NaN fails
    // the comparisons and falls back to OutputHeight. Height 1000 at scale 1.5 gives 1500 rows,
    // while at 0.5 the 500 rows are raised to 1000 again.
    const unsigned long long developedRows =
        stretched >= 1.0f && stretched < 2147483520.0f ? std::max<unsigned long long>(OutputHeight, (unsigned long long)stretched)
                                                      : OutputHeight;
    // The readers rely on these limits without testing again: left border plus output width within
    // RawWidth keeps row[LeftBorder + x] inside the row buffer, and the INT_MAX bounds keep the
    // casts to int exact. For the data test, 4000 by 3000 samples at 12 bits are 144,000,000 bits,
    // so at least 4,500,000 bytes must be there, since 4,500,000 * 32 just reaches that.
    return !(BitsPerSample < 1 || BitsPerSample > 16 || OutputWidth == 0 || OutputHeight == 0 ||
             (unsigned long long)OutputWidth + LeftBorder > RawWidth || OutputWidth > unsigned(INT_MAX) ||
             OutputHeight > unsigned(INT_MAX) || RowsPerStrip == 0 || CFAPattern.size() < 16 ||
             available * 8ull * 4ull < samples * bits ||
             !TileRowsFitData(OutputWidth, developedRows, bits, available));
}

// Reads the full frame of a camera that stores its rows top to bottom. The shared row loop does
// the copying and pulls its rows through ReadScanline; levels are finished only when that loop
// reports success.
void NefFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    CheckFrame();
    const unsigned short saved = GetByteOrder();
    // Set up before the order is changed, so the caller's byte order comes back on a normal return
    // and on an exception alike.
    ScopeExit restore([this, saved] { SetByteOrder(saved); });
    SetByteOrder(FileByteOrder);
    if (ReadMosaicRows(*this, plane, progress, RawWidth, OutputWidth, OutputHeight, TopBorder, LeftBorder,
                       [this](unsigned short* row, unsigned int count) { return ReadScanline(row, count); }))
        FinishLevels(false);
}

// This and the next three methods are thin names for ReadInterlaced; the first flag chooses green,
// cyan, magenta and yellow over RGB, the second the half-size result.
void NefFileStruct::ReadImageE(PixelPlane& plane, ProgressData* progress)
{
    ReadInterlaced(plane, progress, false, false);
}

void NefFileStruct::ReadGCMYImageE(PixelPlane& plane, ProgressData* progress)
{
    ReadInterlaced(plane, progress, true, false);
}

void NefFileStruct::ReadReducedImageE(PixelPlane& plane, ProgressData* progress)
{
    ReadInterlaced(plane, progress, false, true);
}

void NefFileStruct::ReadReducedGCMYImageE(PixelPlane& plane, ProgressData* progress)
{
    ReadInterlaced(plane, progress, true, true);
}

// Chooses the reader by camera. FourColors is asked first, so a four-colour camera whose model
// starts with E still gets its own channels. Among the others a capital E means interlaced rows;
// an empty model, or one starting with a small e, goes to the plain readers.
void NefFileStruct::ReadChosenImage(PixelPlane& plane, ProgressData* progress, bool reduced)
{
    if (FourColors)
        reduced ? ReadReducedGCMYImageE(plane, progress) : ReadGCMYImageE(plane, progress);
    else if (!Model.isEmpty() && Model.startsWith(QLatin1Char('E')))
        reduced ? ReadReducedImageE(plane, progress) : ReadImageE(plane, progress);
    else
        reduced ? ReadReducedImage(plane, progress) : ReadImage(plane, progress);
}

namespace {

// One output row being built: each sample into the channel of its colour, counted.
struct RowBuilder {
    bool gcmy;
    // Refers to the reader's own Histograms, so counts land there directly. It must already hold a
    // table of 65536 counters for each channel, because place indexes by the sample value without
    // a check.
    std::vector<std::vector<unsigned int>>& histograms;

    // Stores the sample in its channel and counts it. The index is bounded first: 5 becomes 1 with
    // four colours, and 3 becomes 2 with three. When a block holds the same colour twice, the
    // later sample replaces the earlier in the pixel, yet both are counted.
    void place(unsigned short* pixel, unsigned int colour, unsigned short v) const
    {
        // No colour outside the histograms.
        const unsigned int c = gcmy ? (colour & 3u) : std::min(colour, 2u);
        pixel[c] = v;
        ++histograms[c][v];
    }
};

} // namespace

// Makes a half-size RGB image without interpolation: each 2 by 2 block of the mosaic becomes one
// pixel. If its colours are 0 1 over 1 2, the pixel takes channels 0 and 2 from their single
// samples and channel 1 from the lower row, which is placed last.
void NefFileStruct::ReadReducedImage(PixelPlane& plane, ProgressData* progress)
{
    CheckFrame();
    // CheckFrame refuses only zero, but a side of 1 would halve to an empty plane.
    if (OutputWidth < 2 || OutputHeight < 2)
        ThrowFormatError("Damaged file!");
    const unsigned short saved = GetByteOrder();
    ScopeExit restore([this, saved] { SetByteOrder(saved); });
    SetByteOrder(FileByteOrder);
    // An odd last row or column is dropped: 5 by 5 gives 2 by 2.
    const unsigned int w = OutputWidth / 2, h = OutputHeight / 2;
    PixelPlane fresh(ChannelSet::standardChannels(CS_RGB, true), CT_UInt16, Tavno::Detail::SizeT<int>{int(w), int(h)});
    plane.swap(fresh);
    const PixelFormat format(ChannelSet(3, Red, Green, Blue), CT_UInt16);
    const SensorColor color(CFAPattern);
    Histograms.assign(3, std::vector<unsigned int>(65536, 0u));
    const RowBuilder builder{false, Histograms};
    ProgressHelper steps(progress, int(h));
    std::vector<unsigned short> row(RawWidth);
    std::vector<unsigned short> pixels(std::size_t(w) * 3);
    for (unsigned int y = 0; y < TopBorder; ++y)
        if (!ReadScanline(row.data(), RawWidth))
            return;
    for (unsigned int k = 0; k < h; ++k) {
        // Cleared for each output row, so a colour missing from a block reads 0 and not the value
        // of the row above.
        std::fill(pixels.begin(), pixels.end(), 0);
        bool complete = true;
        for (unsigned int y = 2 * k; y < 2 * k + 2 && complete; ++y) {
            if (!ReadScanline(row.data(), RawWidth)) {
                complete = false;
                break;
            }
            const unsigned int c0 = color(0, y, 0), c1 = color(1, y, 0);
            for (unsigned int j = 0; j < w; ++j) {
                builder.place(&pixels[std::size_t(j) * 3], c0, row[LeftBorder + 2 * j]);
                builder.place(&pixels[std::size_t(j) * 3], c1, row[LeftBorder + 2 * j + 1]);
            }
        }
        // A pair whose second row fails is not written, though its first row is already in the
        // histograms. The loop ends here, and the levels are still worked out from what was
        // counted.
        if (!complete)
            break;
        setData(plane, Tavno::Detail::RectT<int>(0, int(k), int(w), int(k) + 1), pixels.data(),
                unsigned(w * format.pixelSize()), format);
        steps.NextStep();
    }
    FinishLevels(false);
}

// Reads frames stored as two fields, the even sensor rows first and then the odd ones. At full
// size each row goes straight to its own line of the plane. At half size both fields share a line:
// the first pass writes it, and the second fetches it, adds its colours and writes it back.
void NefFileStruct::ReadInterlaced(PixelPlane& plane, ProgressData* progress, bool gcmy, bool reduced)
{
    const unsigned int nc = gcmy ? 4 : 3;
    CheckFrame();
    if (reduced && (OutputWidth < 2 || OutputHeight < 2))
        ThrowFormatError("Damaged file!");
    const unsigned int w = reduced ? OutputWidth / 2 : OutputWidth;
    const unsigned int h = reduced ? OutputHeight / 2 : OutputHeight;
    const ChannelSet channels = gcmy ? ChannelSet(4, Green, Cyan, Magenta, Yellow)
                                     : ChannelSet::standardChannels(CS_RGB, true);
    PixelPlane fresh(channels, CT_UInt16, Tavno::Detail::SizeT<int>{int(w), int(h)});
    plane.swap(fresh);
    const PixelFormat format(gcmy ? ChannelSet(4, Green, Cyan, Magenta, Yellow) : ChannelSet(3, Red, Green, Blue),
                             CT_UInt16);
    const SensorColor color(CFAPattern);
    Histograms.assign(nc, std::vector<unsigned int>(65536, 0u));
    const RowBuilder builder{gcmy, Histograms};
    // Sized by the sensor rows, since the half-size path also takes two steps for each output
    // line.
    ProgressHelper steps(progress, int(OutputHeight));
    std::vector<unsigned short> row(RawWidth);
    std::vector<unsigned short> pixels(std::size_t(w) * nc);
    // Four-colour files carry half of the top border ahead of each field, the others all of it
    // ahead of the first: a border of 8 is skipped as 4 and 4, or as 8 once.
    const unsigned int skip = gcmy ? TopBorder / 2 : TopBorder;
    const unsigned int stride = unsigned(w * format.pixelSize());

    for (unsigned int pass = 0; pass < 2; ++pass) {
        if (pass == 0 || gcmy)
            for (unsigned int y = 0; y < skip; ++y)
                if (!ReadScanline(row.data(), RawWidth))
                    return;
        // Sensor rows of this pass: pass, pass + 2, ... below the image (reduced: 2k + pass).
        const unsigned int rows = reduced ? h : (OutputHeight + 1 - pass) / 2;
        // For a full-size height of 5, the first pass takes three rows (0, 2, 4) and the second
        // two (1, 3).
        for (unsigned int i = 0; i < rows; ++i) {
            const unsigned int y = 2 * i + pass;
            if (!ReadScanline(row.data(), RawWidth)) {
                // A field that breaks off keeps the lines already written, and levels are still
                // set from the samples counted so far.
                FinishLevels(gcmy);
                return;
            }
            const unsigned int out = reduced ? i : y;
            const Tavno::Detail::RectT<int> line(0, int(out), int(w), int(out) + 1);
            // The second field must start from what the first one stored; clearing the buffer here
            // would wipe those colours.
            if (reduced && pass == 1)
                getData(plane, line, pixels.data(), stride, format);
            else
                std::fill(pixels.begin(), pixels.end(), 0);
            if (reduced) {
                const unsigned int c0 = color(0, y, 0), c1 = color(1, y, 0);
                for (unsigned int j = 0; j < w; ++j) {
                    builder.place(&pixels[std::size_t(j) * nc], c0, row[LeftBorder + 2 * j]);
                    builder.place(&pixels[std::size_t(j) * nc], c1, row[LeftBorder + 2 * j + 1]);
                }
            } else {
                for (unsigned int x = 0; x < w; ++x)
                    builder.place(&pixels[std::size_t(x) * nc], color(x, y, 0), row[LeftBorder + x]);
            }
            setData(plane, line, pixels.data(), stride, format);
            steps.NextStep();
        }
    }
    FinishLevels(gcmy);
}

// Turns the histograms into black level and neutral, so a reader must have filled them first. The
// three-colour case goes to the shared estimate; the four-colour one is done here and expects four
// histograms.
void NefFileStruct::FinishLevels(bool gcmy)
{
    const unsigned long long samples = (unsigned long long)OutputWidth * OutputHeight;
    if (!gcmy) {
        EstimateLevelsFromHistograms(*this, samples);
        return;
    }
    // Levels already known from the file or the model table are kept. Otherwise each colour is
    // taken to own a quarter of the samples, 3,000,000 of a 4000 by 3000 frame; a share of 0, or
    // one too large for the unsigned argument, gives black 0.
    if (BlackLevel.empty()) {
        const unsigned long long share = samples / 4;
        for (unsigned int c = 0; c < 4; ++c)
            BlackLevel.push_back(share == 0 || share > UINT_MAX
                                     ? 0
                                     : static_cast<unsigned short>(GetMinimum(Histograms[c], unsigned(share))));
    }
    // Comes after the black levels because they are an input to it.
    AutoNeutral = GetAutoWhiteBalance(Histograms, BlackLevel);
    AsShotNeutral = AutoNeutral;
}

// Prefers a preview stored in the file and develops the mosaic only when none is large enough.
bool NefFileStruct::LoadThumbnail(PContainerNode root, PixelPlane& plane, unsigned int size, ProgressData* progress)
{
    // Bit 0 of the subfile type marks a reduced image in TIFF. The longer side decides: for a size
    // of 160, a preview of 160 by 120 will do and one of 120 by 90 will not.
    for (const ImageData_t& image : GetImageDataList(root))
        if ((image.subfileType & 1u) && std::max(image.width, image.height) >= size && !image.path.isEmpty())
            return TiffFileStruct::LoadThumbnail(root, plane, 1, size, progress);
    if (!HasImageData)
        return false;
    // From here a half-size frame is developed, whatever size was asked for. The order matters:
    // the codec must be in place before the first row is read, and the read ends by setting the
    // levels, so linearization has to follow it.
    SetCodec();
    ReadChosenImage(plane, progress, true);
    BuildLinearizationTable();
    Linearize(plane, progress);
    SetMatrix();
    PreTransform();
    SetWhiteBalance(plane, WhiteBalance, nullptr);
    Rotate(plane, Orientation);
    Transform(plane, CameraToPCS);
    const float one = 1.0f;
    // The mosaic readers supply colour samples only, so an alpha channel, if the plane has one, is
    // set to fully opaque here.
    if (DataChannel* alpha = plane.channelWriteOnly(Alpha))
        alpha->fillRect(Tavno::Detail::RectT<int>(0, 0, plane.width(), plane.height()), &one);
    SetToneCurve(plane, ToneCurve, nullptr);
    return true;
}

} // namespace Tavno::Document::FileFormat
