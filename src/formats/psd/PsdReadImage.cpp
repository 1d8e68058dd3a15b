// The merged image and layer channels: checks of the header against the data present, the
// planar rows turned into planes (with a preview, or reduced), one layer channel.
#include "formats/psd/PsdFileStruct.h"
#include "formats/io/TiledRows.h"

#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/io/LoadArray.h"
#include "formats/io/BaseCodec.h"
#include "formats/psd/PsdWhiteMatte.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {


// Float samples clamped to 0..1 with NaN as 0, so that no later conversion to 8 or 16 bits
// can wrap.
struct LoadArrayFloatClamped : LoadArrayFloat {
    static float Value(const float* row, std::size_t i, unsigned)
    {
        const float v = row[i];
        // NaN fails every comparison, so the negated test catches it together with zero and the
        // negatives. Written as v <= 0.0f it would let NaN through to the return below.
        if (!(v > 0.0f))
            return 0.0f;
        return v > 1.0f ? 1.0f : v;
    }
};

// Colour channels a colour mode needs in the file.
unsigned colourChannelsOf(unsigned short mode, ColorSpace space)
{
    // Mode 2 is settled before the colour space is looked at, because its rows hold one palette
    // index a pixel whatever space the palette leads to.
    if (mode == 2)
        return 1;
    switch (space) {
    case CS_Gray:
        return 1;
    case CS_CMYK:
        return 4;
    default:
        return 3;
    }
}

template <class Target>
Target maximumOf()
{
    if (std::is_same<Target, float>::value)
        return Target(1);
    return std::numeric_limits<Target>::max();
}

// Sets the whole Alpha channel to the opaque value of its sample type, 255, 65535 or 1.0, and
// leaves a plane without Alpha alone. readMerged calls it when the file supplies no transparency
// of its own.
void fillOpaque(PixelPlane& plane)
{
    DataChannel* a = plane.channelWriteOnly(Alpha);
    if (!a)
        return;
    switch (a->type()) {
    case CT_UInt8: {
        const std::uint8_t v = 255;
        a->fillRect(a->rect(), &v);
        break;
    }
    case CT_UInt16: {
        const std::uint16_t v = 65535;
        a->fillRect(a->rect(), &v);
        break;
    }
    default: {
        const float v = 1.0f;
        a->fillRect(a->rect(), &v);
        break;
    }
    }
}

template <class Target>
void storeRow(DataChannel* channel, int y, const std::vector<Target>& row, int width)
{
    setData(*channel, Tavno::Detail::RectT<int>(0, y, width, y + 1), row.data(),
            unsigned(std::size_t(width) * sizeof(Target)));
}

// Rows of one channel gathered into bands of whole tile rows and stored a band at a time. Rows
// arrive from the top without gaps; a band is stored when the next row falls beyond it, and
// the last one by flush.
template <class Target>
class BandWriter {
public:
    // The tile height that prepareImage reckons with. As rows start at 0, the bands are 0 to 63,
    // 64 to 127 and so on, so each store but the last covers whole tile rows and no tile is
    // written twice.
    static constexpr int kRows = 64;

    // The channel may be null, as it is for the full-size writer of a scaled read, provided row
    // and flush are then never called. The band is allocated by the first row, so an idle writer
    // costs next to nothing.
    BandWriter(DataChannel* channel, int width) : channel_(channel), width_(width) { }

    // The buffer of plane row y.
    Target* row(int y)
    {
        // Asking for row 64 while the band starts at 0 stores rows 0 to 63 and begins a new band
        // at 64. The pointer handed out for a row must therefore be filled before the next row is
        // asked for.
        if (count_ > 0 && y >= top_ + kRows)
            flush();
        if (count_ == 0) {
            top_ = y;
            if (band_.empty())
                band_.resize(std::size_t(width_) * kRows);
        }
        // Counts up to and including y, so a row left out would be stored too, with whatever the
        // buffer held before. This is why the rows must come without gaps.
        count_ = y - top_ + 1;
        return band_.data() + std::size_t(y - top_) * std::size_t(width_);
    }

    // Stores rows [top_, top_ + count_) and empties the band, so a second call does nothing. No
    // destructor does this, so a caller that leaves out the last flush loses the final band.
    void flush()
    {
        if (count_ == 0)
            return;
        setData(*channel_, Tavno::Detail::RectT<int>(0, top_, width_, top_ + count_), band_.data(),
                unsigned(std::size_t(width_) * sizeof(Target)));
        count_ = 0;
    }

private:
    DataChannel* channel_;
    int width_;
    int top_ = 0;
    int count_ = 0;
    std::vector<Target> band_;
};

} // namespace

// Finds the largest power of two up to 32 at which one side of the reduced image still reaches
// size, or 1 if none does. For 1000 x 600 and a size of 256, factor 4 gives 250 x 150, both too
// small, and factor 2 gives 500 x 300, so the answer is 2.
unsigned PsdFileStruct::PreviewFactor(unsigned int size) const
{
    unsigned f = 32;
    while (f > 1 && width / f < size && height / f < size)
        f /= 2;
    return f;
}

// Depends on the image resources having been read first. An empty identifier list counts as
// transparency, so a file that names no extra channels has its first one taken as Alpha; a list
// without 0 needs one of the other signs.
bool PsdFileStruct::CompositeTransparency() const
{
    return transparencyIndex >= 0 || alphaIdentifiers.count(0) != 0 || mergedTransparency || alphaIdentifiers.empty();
}

// Leaves the stream at the first coded row of the merged image with the codec chosen. It runs
// before the planes are made, so that a header claiming more than the data can hold is refused
// before memory is taken for it.
void PsdFileStruct::prepareImage()
{
    if (imageDataOffset == 0)
        ThrowFormatError("Read error!");
    if (!Seek(imageDataOffset))
        ThrowFormatError("Read error!");
    const unsigned short compression = ReadWord();
    SetCodec(compression);

    // The header is only believed as far as the data present can fill it.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        ThrowFormatError("Damaged file!");
    const unsigned colours = colourChannelsOf(colorMode, colorSpace);
    if (channelCount < colours)
        ThrowFormatError("Damaged file!");
    if (colorMode == 2) {
        if (bitDepth != 8)
            ThrowFormatError("Unsupported bit depth!");
        // readMerged looks up any index byte from 0 to 255 without a check of its own, so a red
        // table of another size stops the read here.
        if (paletteRed.size() != 256)
            ThrowFormatError("Damaged file!");
    }
    if (compression == ePSDRle) {
        // Byte counts of the coded rows, one for each row of every channel in the file, including
        // channels that are not read. Four channels of 1000 rows take 8000 bytes in version 1 and
        // 16000 in version 2. Rows are decoded in sequence, so the table is only stepped over.
        const std::uint64_t table = std::uint64_t(channelCount) * height * (version == 2 ? 4u : 2u);
        if (table > bytesLeft() || !Skip((long long)table))
            ThrowFormatError("Damaged file!");
    }
    const bool alpha = colorMode != 2 && CompositeTransparency() && channelCount > colours;
    const std::uint64_t passes = colorMode == 2 ? 1 : colours + (alpha ? 1 : 0);
    // Rounded up to whole bytes: 10 pixels of 1 bit take 2 bytes.
    const std::uint64_t rowBytes = (std::uint64_t(bitDepth) * width + 7) / 8;
    // Each coding by its own best ratio; raw data cut short is still read as far as it goes,
    // within the bound of PackBits.
    const bool deflated = compression == ePSDZip || compression == ePSDZipPred;
    const std::uint64_t expansion = deflated ? kMaxExpansion : kMaxPackBitsExpansion;
    if (passes * height * rowBytes > expansion * bytesLeft())
        ThrowFormatError("Damaged file!");
    // The plane keeps whole tiles of 64 rows, so a short and wide image takes the memory of 64
    // rows however few it has: those rows must come from the data too, with room for the
    // rounding of images of 32 rows and more.
    const std::uint64_t tiledRows = TiledRows(height);
    if (std::uint64_t(width) * tiledRows > kFreeTiledPixels &&
        passes * tiledRows * rowBytes > 2 * kMaxExpansion * bytesLeft())
        ThrowFormatError("Damaged file!");
}

// Goes through the planar rows once, a channel after another. With a reduced plane it fills both
// sizes in that one pass; with null it fills only plane, at the reduced size. It expects the
// stream where prepareImage left it, planes sized as makePlane sizes them, and f of at least 1.
template <class T, class Layout>
void PsdFileStruct::readMerged(PixelPlane& plane, PixelPlane* reduced, unsigned f, bool alpha)
{
    using Target = typename Layout::Target;
    const bool scaled = reduced == nullptr;
    const int w = int(width);
    const int h = int(height);
    // Rounded up as in makePlane, so that the last sample taken, (rw - 1) * f, stays inside the
    // row. With w 10 and f 4, rw is 3 and columns 0, 4 and 8 are kept.
    const int rw = int((width + f - 1) / f);
    PixelPlane& small = scaled ? plane : *reduced;

    if (colorMode == 2) {
        // Palette indices, one byte each; Alpha from the transparency index.
        const bool indexAlpha = transparencyIndex >= 0;
        const Channel ids[] = {Red, Green, Blue, Alpha};
        const int targets = indexAlpha ? 4 : 3;
        DataChannel* fullChannels[4] = {};
        DataChannel* smallChannels[4] = {};
        for (int k = 0; k < targets; ++k) {
            fullChannels[k] = scaled ? nullptr : plane.channelReadWrite(ids[k]);
            smallChannels[k] = small.channelReadWrite(ids[k]);
        }
        const std::vector<unsigned char>* tables[] = {&paletteRed, &paletteGreen, &paletteBlue};
        std::vector<unsigned char> raw(std::size_t(w) + kLoadArrayLookAhead, 0);
        std::vector<unsigned char> fullRow(static_cast<std::size_t>(w)), smallRow(static_cast<std::size_t>(rw));
        auto value = [&](int k, unsigned char index) -> unsigned char {
            if (k < 3)
                return (*tables[k])[index];
            return int(index) == transparencyIndex ? 0 : 255;
        };
        for (int y = 0; y < h; ++y) {
            // Decoded even when the row is then dropped, because the codec runs forward through
            // the stream and the next row begins where this one ends.
            ReadDecoded(raw.data(), unsigned(w));
            const bool keep = y % int(f) == 0;
            // A dropped row takes no progress step either: a scaled read steps once for each row
            // it keeps.
            if (scaled && !keep)
                continue;
            for (int k = 0; k < targets; ++k) {
                if (!scaled) {
                    for (int x = 0; x < w; ++x)
                        fullRow[std::size_t(x)] = value(k, raw[std::size_t(x)]);
                    storeRow(fullChannels[k], y, fullRow, w);
                }
                // The preview is filled whatever the transparency.
                if (keep) {
                    for (int x = 0; x < rw; ++x)
                        smallRow[std::size_t(x)] = value(k, raw[std::size_t(x) * f]);
                    storeRow(smallChannels[k], y / int(f), smallRow, rw);
                }
            }
            progress_->Next();
        }
        if (!indexAlpha) {
            if (!scaled)
                fillOpaque(plane);
            fillOpaque(small);
        }
        return;
    }

    // The file holds whole channels one after another, and this list is the order in which they
    // are taken: the colours as the pixel format gives them, then Alpha. Channels after these are
    // not read.
    std::vector<int> ids;
    const PixelFormat colours = plane.pixelFormat(CF_Color);
    for (int i = 0; i < colours.count(); ++i)
        ids.push_back(colours.channel(i));
    if (alpha)
        ids.push_back(Alpha);

    // Samples for 8, 16 and 32 bits, packed bytes for 1 bit: a width of 100 at 16 bits gives 1607
    // / 16 = 100 elements, a width of 10 at 1 bit gives 17 / 8 = 2.
    const std::size_t rowElements = (std::size_t(bitDepth) * width + 7) / (8 * sizeof(T));
    LoadArrayBuffer<Layout> raw(rowElements * sizeof(T));
    for (std::size_t c = 0; c < ids.size(); ++c) {
        BandWriter<Target> fullBand(scaled ? nullptr : plane.channelReadWrite(ids[c]), w);
        BandWriter<Target> smallBand(small.channelReadWrite(ids[c]), rw);
        // Tells the accessor which channel the row belongs to. In CMYK the colours are places 0 to
        // 3 and Alpha is place 4, so inks and transparency can be told apart.
        const unsigned place = unsigned(c);
        for (int y = 0; y < h; ++y) {
            ReadDecoded(raw.data(), unsigned(rowElements));
            const bool keep = y % int(f) == 0;
            if (scaled && !keep)
                continue;
            if (!scaled) {
                Target* out = fullBand.row(y);
                for (int x = 0; x < w; ++x)
                    out[x] = raw.Value(std::size_t(x), place);
            }
            if (keep) {
                Target* out = smallBand.row(y / int(f));
                for (int x = 0; x < rw; ++x)
                    out[x] = raw.Value(std::size_t(x) * f, place);
            }
            progress_->Next();
        }
        if (!scaled)
            fullBand.flush();
        smallBand.flush();
    }
    if (!alpha) {
        if (!scaled)
            fillOpaque(plane);
        fillOpaque(small);
    } else {
        // Waits until all passes are done, since colour and Alpha arrive in separate ones and both
        // are needed. The reduced plane is treated on its own because its samples were taken from
        // rows still blended with white.
        if (!scaled)
            UnmatteWhite(plane);
        UnmatteWhite(small);
    }
}

// The reader of the file's depth, inverting the inks of CMYK.
void PsdFileStruct::readMergedByDepth(PixelPlane& plane, PixelPlane* reduced, unsigned f, bool alpha)
{
// The sample type and the accessor are template arguments, so each run-time case has to name its
// own pair. The parentheses keep the macro a single expression, which the unbraced if and else
// below depend on.
#define PSD_MERGED(T, LAYOUT)                                                                      \
    (reduced ? Processing<T, LAYOUT>(plane, *reduced, f, alpha) : Processing<T, LAYOUT>(plane, f, alpha))
    const bool cmyk = colorSpace == CS_CMYK;
    switch (bitDepth) {
    // A set bit is black in a PSD bitmap, hence the inverting accessor.
    case 1:
        PSD_MERGED(unsigned char, LoadArray1pixelInv);
        break;
    case 8:
        if (cmyk)
            PSD_MERGED(unsigned char, LoadArray8Inv);
        else
            PSD_MERGED(unsigned char, LoadArray8);
        break;
    case 16:
        if (cmyk)
            PSD_MERGED(unsigned short, LoadArray16Inv);
        else
            PSD_MERGED(unsigned short, LoadArray16);
        break;
    case 32:
        PSD_MERGED(float, LoadArrayFloatClamped);
        break;
    default:
        break;
    }
#undef PSD_MERGED
}

namespace {

// Sides are rounded up, so 1001 pixels at factor 4 become 251 and an image never shrinks to
// nothing. The casts to int rely on prepareImage having held both sides to kMaxSide.
PixelPlane makePlane(ColorSpace space, int type, std::uint32_t width, std::uint32_t height, unsigned f)
{
    return PixelPlane(ChannelSet::standardChannels(space, true), type,
                      Tavno::Detail::SizeT<int>(int((width + f - 1) / f), int((height + f - 1) / f)));
}

} // namespace

template <class T, class Layout>
void PsdFileStruct::Processing(PixelPlane& plane, PixelPlane& reduced, unsigned int factor, bool alpha)
{
    readMerged<T, Layout>(plane, &reduced, factor, alpha);
}

// The null plane is what makes readMerged treat plane as the reduced image.
template <class T, class Layout>
void PsdFileStruct::Processing(PixelPlane& plane, unsigned int factor, bool alpha)
{
    readMerged<T, Layout>(plane, nullptr, factor, alpha);
}

template <class T, class Layout>
void PsdFileStruct::Processing(DataChannel& channel)
{
    using Target = typename Layout::Target;
    const int w = channel.width();
    const int h = channel.height();
    LoadArrayBuffer<Layout> raw(std::size_t(w) * sizeof(T));
    std::vector<Target> row(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        // A layer channel stops at its declared end; the rows read so far stay.
        if (channelEnd_ && Position() >= channelEnd_)
            break;
        ReadDecoded(raw.data(), unsigned(w));
        // Place 0: the inverting accessors complement every sample of a channel.
        for (int x = 0; x < w; ++x)
            row[std::size_t(x)] = raw.Value(std::size_t(x), 0);
        storeRow(&channel, y, row, w);
        progress_->Next();
    }
}

// The new planes are swapped in only after prepareImage has accepted the header, so a refused file
// leaves the caller's planes as they were.
void PsdFileStruct::ReadImage(PixelPlane& plane, PixelPlane& preview, unsigned int previewSize)
{
    prepareImage();
    const unsigned f = PreviewFactor(previewSize);
    PixelPlane full = makePlane(colorSpace, channelType, width, height, 1);
    plane.swap(full);
    PixelPlane small = makePlane(colorSpace, channelType, width, height, f);
    preview.swap(small);
    // Has to stay the same condition as in prepareImage, which weighed the data against this
    // number of channels.
    const bool alpha = colorMode != 2 && CompositeTransparency() &&
                       channelCount > colourChannelsOf(colorMode, colorSpace);
    readMergedByDepth(plane, &preview, f, alpha);
}

void PsdFileStruct::ReadScaledImage(PixelPlane& plane, unsigned int factor)
{
    if (factor == 0)
        factor = 1;
    prepareImage();
    PixelPlane made = makePlane(colorSpace, channelType, width, height, factor);
    plane.swap(made);
    const bool alpha = colorMode != 2 && CompositeTransparency() &&
                       channelCount > colourChannelsOf(colorMode, colorSpace);
    readMergedByDepth(plane, nullptr, factor, alpha);
}

void PsdFileStruct::ReadImage(PixelPlane& plane)
{
    ReadScaledImage(plane, 1);
}

// Reads one layer channel from its compression word on. Damage is not reported: a format error
// ends the channel early and is swallowed. The result is what the codec's FlushData returns, or 0
// without a codec or when flushing fails.
long long PsdFileStruct::ReadChannel(DataChannel& channel, Channel id)
{
    try {
        const unsigned short compression = ReadWord();
        SetCodec(compression);
        // Deflate reads ahead, so the position says nothing about the rows consumed.
        if (compression == ePSDZip || compression == ePSDZipPred)
            channelEnd_ = 0;
        // Here the table covers this channel alone: 50 rows take 100 bytes, or 200 in version 2.
        if (compression == ePSDRle)
            Skip((long long)(std::uint64_t(channel.height()) * (version == 2 ? 4u : 2u)));
        // Only inks are stored inverted; Alpha and Mask samples are taken as they stand. The
        // choice is made here for the whole channel, unlike in the merged image, where the place
        // decides.
        const bool invert = colorSpace == CS_CMYK && id != Alpha && id != Mask;
        switch (channelType) {
        case CT_UInt8:
            if (invert)
                Processing<unsigned char, LoadArray8Inv>(channel);
            else
                Processing<unsigned char, LoadArray8>(channel);
            break;
        case CT_UInt16:
            if (invert)
                Processing<unsigned short, LoadArray16Inv>(channel);
            else
                Processing<unsigned short, LoadArray16>(channel);
            break;
        case CT_Float:
            Processing<float, LoadArrayFloatClamped>(channel);
            break;
        default:
            break;
        }
    } catch (const FileFormatError&) {
        // The rows read so far stay; the caller goes on with the next channel.
    }
    // A separate try, so that the codec is flushed after a failed decode as well.
    try {
        return GetCodec() ? GetCodec()->FlushData() : 0;
    } catch (const FileFormatError&) {
        return 0;
    }
}

} // namespace Tavno::Document::FileFormat
