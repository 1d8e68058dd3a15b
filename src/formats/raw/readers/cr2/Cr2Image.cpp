// The Canon CR2 reader: the codec, the sliced mosaic, the small raw and image information.
#include "formats/raw/readers/cr2/Cr2FileStruct.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/ProgressHelper.h"
#include "formats/raw/codecs/CanonHuffmanCodec.h"
#include "formats/raw/development/RawStructs.h"

#include <algorithm>
#include <climits>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// The range is cut before the cast, because the cast alone would wrap: -5 would become 65531, a
// dark pixel turned white.
unsigned short clamp16(int v)
{
    return static_cast<unsigned short>(std::min(65535, std::max(0, v)));
}

// The product is formed in 64 bits and capped at INT_MAX, so a huge declared height times many
// slices cannot come out as a negative step count.
int progressSteps(unsigned long long rows, std::size_t slices)
{
    return int(std::min<unsigned long long>(rows * slices, INT_MAX));
}

} // namespace

// Reads the tables, widths, component count and depth from the fields, so the header must have
// filled them first. The third argument is half the sample range, 8192 for 14 bits; the mask keeps
// the shift below 32 even while BitsPerSample is still 0.
void Cr2FileStruct::SetCodec()
{
    BaseReadWrite::SetCodec(boost::shared_ptr<Codecs::BaseCodec>(new Codecs::CanonHuffmanCodec(
        this, huffmanTables, 1u << ((BitsPerSample - 1u) & 31u), jpegWidth, jpegComponents, srawMode)));
}

// A short row counts as a failure just like an error. The sign is tested first, since a negative
// result cast to unsigned would otherwise be compared as a huge count.
bool Cr2FileStruct::ReadScanline(unsigned short* row, unsigned int count)
{
    const int got = ReadDecoded(row, count);
    return got >= 0 && unsigned(got) == count;
}

// Runs before either reader allocates or replaces anything, and sets the bounds their loops rely
// on: no slice starts or ends outside the raw row, and none yields more pixels than one visible
// row holds.
void Cr2FileStruct::CheckStrip(bool smallRaw)
{
    // A strip without a header cannot be decoded.
    if (!headerRead || jpegWidth == 0 || jpegComponents == 0)
        ThrowFormatError("Damaged file!");
    // The margins are added in 64 bits so that their sum cannot wrap and pass, and they must leave
    // at least one row and one column of the frame.
    if ((unsigned long long)TopBorder + BottomBorder >= RawHeight ||
        (unsigned long long)LeftBorder + RightBorder >= RawWidth || visibleWidth <= 0 || visibleHeight <= 0)
        ThrowFormatError("Damaged file!");
    // Small-raw blocks hold at least two luma values, or no block row delivers an image row.
    if (smallRaw && jpegComponents < 4)
        ThrowFormatError("Damaged file!");
    unsigned long long total = 0;
    const unsigned long long line = (unsigned long long)jpegWidth * jpegComponents;
    for (std::size_t s = 0; s < sliceWidths.size(); ++s) {
        const long long n = sliceWidths[s];
        total += unsigned(n);
        // The pixels a slice contributes to a visible row. In a small raw each block of
        // jpegComponents samples covers two pixels across, so 6000 samples with 6 components give
        // 2000 pixels; in a mosaic one sample is one pixel.
        long long w = smallRaw ? (2 * n) / jpegComponents : n;
        if (s == 0)
            w -= LeftBorder;
        // A single slice is both first and last and loses both margins.
        if (!smallRaw && s + 1 == sliceWidths.size())
            w -= RightBorder;
        // A slice row may not be longer than one decoded JPEG line. A negative w means the margin
        // is wider than the slice, and a w above visibleWidth would overrun the row buffer of the
        // readers.
        if ((unsigned long long)n > line || w < 0 || w > visibleWidth)
            ThrowFormatError("Damaged file!");
    }
    // ReadImage decodes each slice into one RawWidth-long row at the sum of the slices before it,
    // so a larger total would write past its end.
    if (total > RawWidth)
        ThrowFormatError("Damaged file!");
    // A Huffman code takes at least one bit: the data after the header must be able to
    // hold a quarter of the frame, or the frame's size is forged. The whole frame counts, not
    // the slices' sum: slices narrower than the frame would leave a forged width unpaid.
    const unsigned long long size = Size();
    const unsigned long long start = Position();
    const unsigned long long available = start < size ? size - start : 0;
    const unsigned long long samples = (unsigned long long)RawWidth * RawHeight;
    // Bytes times 8 are bits, times 4 the most samples accepted for them. A frame of 6000 by 4000
    // has 24,000,000 samples and so needs at least 750,000 bytes after the current position, which
    // must therefore be the start of the coded data.
    if (available * 8ull * 4ull < samples)
        ThrowFormatError("Damaged file!");
}

// Runs once per decoded image, after the histograms are complete: the white level is lowered in
// place, so a second call would lower it again.
void Cr2FileStruct::FinishLevels(const unsigned long long sums[3], const unsigned int counts[3], unsigned int pixels)
{
    if (BlackLevel.empty()) {
        unsigned int levels[3];
        // The masked pixels give the black level as a mean per colour, but only when all three
        // colours were sampled. Otherwise it comes from the low end of the histograms, with the
        // pixel count split a quarter, a half and a quarter as red, green and blue share a Bayer
        // mosaic.
        if (counts[0] && counts[1] && counts[2]) {
            for (int k = 0; k < 3; ++k)
                levels[k] = unsigned(sums[k] / counts[k]);
        } else {
            levels[0] = GetMinimum(Histograms[0], pixels / 4);
            levels[1] = GetMinimum(Histograms[1], pixels / 2);
            levels[2] = GetMinimum(Histograms[2], pixels / 4);
        }
        // The black point is taken as a grey: its colour would tint every shadow.
        const RGBstruct<unsigned short> triple{clamp16(int(levels[0])), clamp16(int(levels[1])),
                                               clamp16(int(levels[2]))};
        LabStruct<float> lab;
        RGBtoLAB(lab, triple);
        lab.a = 0.0f;
        lab.b = 0.0f;
        RGBstruct<unsigned short> grey;
        LABtoRGB(grey, lab);
        BlackLevel = {grey.r, grey.g, grey.b};
    }
    if (BlackLevel.size() >= 3) {
        // From here on WhiteLevel is measured from the lowest black level: 15000 with a black
        // level of 2048 becomes 12952. This also applies to black levels known beforehand.
        const unsigned short least = std::min({BlackLevel[0], BlackLevel[1], BlackLevel[2]});
        WhiteLevel = static_cast<unsigned short>(WhiteLevel - least);
    }
    // Comes last because it needs the black levels settled above.
    AutoNeutral = GetAutoWhiteBalance(Histograms, BlackLevel);
}

// The strip holds the slices one after another, each a full-height column of rows, so the outer
// loop goes over slices and the inner ones over rows. Border rows are decoded although they are
// not shown, because the codec delivers rows in sequence and skipping one would shift all that
// follow.
void Cr2FileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    CheckStrip(false);
    PixelPlane fresh(ChannelSet::standardChannels(CS_RGB, true), CT_UInt16,
                     Tavno::Detail::SizeT<int>{visibleWidth, visibleHeight});
    // The caller's plane is replaced only after the strip passed its check; from here on a failure
    // leaves it with the new plane.
    plane.swap(fresh);
    const PixelFormat format(ChannelSet(3, Red, Green, Blue), CT_UInt16);
    // The pattern is 8 rows of 2 columns, counted from the visible corner: x 5, y 10 reads entry 2
    // * 2 + 1 = 5. The limit of 2 keeps the result a valid index into the three histograms and
    // sums.
    auto colour = [this](unsigned int x, unsigned int y) {
        return std::min<unsigned int>(static_cast<unsigned char>(CFAPattern[int((y & 7u) * 2u + (x & 1u))]), 2u);
    };
    Histograms.assign(3, std::vector<unsigned int>(65536, 0u));
    unsigned long long sums[3] = {0, 0, 0};
    unsigned int counts[3] = {0, 0, 0};
    // Holds a whole raw row, so a column of the black mask can be indexed directly whichever slice
    // it belongs to.
    std::vector<unsigned short> row(RawWidth);
    std::vector<unsigned short> pixels(std::size_t(visibleWidth) * 3);
    ProgressHelper steps(progress, progressSteps(unsigned(visibleHeight), sliceWidths.size()));

    const long long ml = LeftBorder, mr = RightBorder;
    const long long bml = blackMaskLeft, bmr = blackMaskRight;
    unsigned int c0 = 0;
    // X0 is the slice's first visible column and c0 its first raw column. Slices of 2000, 2000 and
    // 1800 with margins of 100 and 20 show 1900, 2000 and 1780 pixels, starting at X0 0, 1900 and
    // 3900 but at c0 0, 2000 and 4000.
    int X0 = 0;
    unsigned long long delivered = 0;
    bool cut = false;
    for (std::size_t s = 0; s < sliceWidths.size() && !cut; ++s) {
        const unsigned int n = sliceWidths[s];
        const unsigned int c1 = c0 + n;
        const unsigned int skip = s == 0 ? LeftBorder : 0u;
        const int w = int(n) - (s == 0 ? int(ml) : 0) - (s + 1 == sliceWidths.size() ? int(mr) : 0);
        unsigned short* buffer = row.data() + c0;
        for (unsigned int r = 0; r < TopBorder && !cut; ++r) {
            if (!ReadScanline(buffer, n)) {
                cut = true;
                break;
            }
            if (blackMaskTop < (long long)TopBorder) {
                // The mask is clipped to this slice's columns, as the rest of the row buffer does
                // not belong to the row just decoded.
                const long long from = std::max<long long>(bml, c0), to = std::min<long long>(bmr, c1);
                for (long long c = from; c < to; ++c) {
                    // Shifts raw positions to the pattern's origin at the visible corner without
                    // going negative. Adding the left margin gives the same parity as subtracting
                    // it, and 80 is a multiple of 8: with a top margin of 50, row 49 gives 79,
                    // phase 7, the row just above phase 0.
                    const unsigned int k = colour(unsigned(c) + LeftBorder % 4u, r + 80u - TopBorder);
                    sums[k] += row[std::size_t(c)];
                    ++counts[k];
                }
            }
        }
        for (int r = 0; r < visibleHeight && !cut; ++r) {
            if (!ReadScanline(buffer, n)) {
                cut = true;
                break;
            }
            // The mask beside the image is summed only when it lies strictly inside this slice, so
            // the columns read were all decoded for this row.
            if (bml < ml && (long long)c0 < bml && bmr < (long long)c1)
                for (long long c = bml; c < bmr; ++c) {
                    const unsigned int k = colour(unsigned(c) + LeftBorder % 4u, unsigned(r));
                    sums[k] += row[std::size_t(c)];
                    ++counts[k];
                }
            for (int x = 0; x < w; ++x) {
                const unsigned short v = buffer[skip + unsigned(x)];
                // X0 is added so that the colour phase runs on across slice joins, even after a
                // slice of odd width.
                const unsigned int k = colour(unsigned(X0 + x), unsigned(r));
                ++Histograms[k][v];
                unsigned short* p = &pixels[std::size_t(x) * 3];
                // Each pixel carries its one measured colour; the other two channels stay 0.
                p[0] = p[1] = p[2] = 0;
                p[k] = v;
            }
            setData(plane, Tavno::Detail::RectT<int>(X0, r, X0 + w, r + 1), pixels.data(),
                    unsigned(w) * unsigned(format.pixelSize()), format);
            delivered += unsigned(w);
            steps.NextStep();
        }
        // These rows are dropped, but the next slice's data begins only after them.
        for (unsigned int r = 0; r < BottomBorder && !cut; ++r)
            if (!ReadScanline(buffer, n))
                cut = true;
        X0 += w;
        c0 = c1;
    }
    // A strip that ends early keeps the rows it delivered and takes its levels from them.
    if (delivered == 0)
        ThrowFormatError("Damaged file!");
    FinishLevels(sums, counts, unsigned(std::min<unsigned long long>(delivered, UINT_MAX)));
}

// Each decoded row is a row of blocks: the luma values, two per image row, then one cb and one cr
// that all pixels of the block share. No interpolation of colour takes place, and black is set
// here rather than in FinishLevels.
void Cr2FileStruct::ReadImage15(PixelPlane& plane, ProgressData* progress)
{
    CheckStrip(true);
    PixelPlane fresh(ChannelSet::standardChannels(CS_RGB, true), CT_UInt16,
                     Tavno::Detail::SizeT<int>{visibleWidth, visibleHeight});
    plane.swap(fresh);
    const PixelFormat format(ChannelSet(3, Red, Green, Blue), CT_UInt16);
    Histograms.assign(3, std::vector<unsigned int>(65536, 0u));
    ProgressHelper steps(progress, progressSteps(unsigned(visibleHeight), sliceWidths.size()));
    std::vector<unsigned short> pixels((std::size_t(visibleWidth) + 1) * 3);

    const unsigned int comp = jpegComponents;
    // Two components are chroma and the rest luma in pairs: 4 components give one image row per
    // block row, 6 give two.
    const unsigned int rowsPerBlock = comp / 2 - 1;
    const bool oldFormula = ModelKey <= 0x80000217u;
    const int o = int(4 * srawMode + 4);
    // Turns one luma value and its chroma into RGB and counts the result in the histograms, so it
    // must run once per pixel. The older models store chroma around 16384: luma 3000 with both
    // chroma at 16384 gives 2488 in each channel. The other branch scales chroma by 4 and adds o:
    // with srawMode 1, luma 2000, cb 0 and cr 100, b is 8, r is 408 and red is 2000 + 571 = 2571.
    auto convert = [&](unsigned short luma, unsigned short cb, unsigned short cr, unsigned short* p) {
        const int y = static_cast<short>(luma);
        if (oldFormula) {
            const int b = static_cast<short>(static_cast<unsigned short>(cb - 16384));
            const int r = static_cast<short>(static_cast<unsigned short>(cr - 16384));
            p[0] = clamp16(y + r - 512);
            p[1] = clamp16(y - (2048 * r + 778 * b) / 4096 - 512);
            p[2] = clamp16(y + b - 512);
        } else {
            const int b = static_cast<short>(static_cast<unsigned short>(4 * cb + o));
            const int r = static_cast<short>(static_cast<unsigned short>(4 * cr + o));
            p[0] = clamp16(y + (200 * b + 22929 * r) / 16384);
            p[1] = clamp16(y + (-5640 * b - 11751 * r) / 16384);
            p[2] = clamp16(y + (29040 * b - 101 * r) / 16384);
        }
        ++Histograms[0][p[0]];
        ++Histograms[1][p[1]];
        ++Histograms[2][p[2]];
    };

    int X0 = 0;
    unsigned long long delivered = 0;
    bool stopped = false;
    for (std::size_t s = 0; s < sliceWidths.size() && !stopped; ++s) {
        const unsigned int n = sliceWidths[s];
        const unsigned int skip = s == 0 ? LeftBorder : 0u;
        const int w = int((2ull * n) / comp) - int(skip);
        std::vector<unsigned short> block(n);
        for (unsigned int r = 0; r < TopBorder && !stopped; ++r)
            if (!ReadScanline(block.data(), n))
                stopped = true;
        int rows = 0;
        while (!stopped && rows < visibleHeight) {
            if (!ReadScanline(block.data(), n))
                break;
            for (unsigned int k = 0; k < rowsPerBlock; ++k) {
                // Pixels for which the slice has no whole block left stay 0 instead of keeping the
                // row before.
                std::fill(pixels.begin(), pixels.end(), 0);
                std::size_t p = skip;
                for (int x = 0; x < w && p + comp <= n; x += 2, p += comp) {
                    const unsigned short cb = block[p + comp - 2], cr = block[p + comp - 1];
                    convert(block[p + 2 * k], cb, cr, &pixels[std::size_t(x) * 3]);
                    // With an odd width the second luma value of the last block has no pixel to go
                    // to.
                    if (x + 1 < w)
                        convert(block[p + 2 * k + 1], cb, cr, &pixels[std::size_t(x + 1) * 3]);
                }
                setData(plane, Tavno::Detail::RectT<int>(X0, rows, X0 + w, rows + 1), pixels.data(),
                        unsigned(w) * unsigned(format.pixelSize()), format);
                delivered += unsigned(w);
                ++rows;
                steps.NextStep();
            }
        }
        for (unsigned int r = 0; r < BottomBorder && !stopped; ++r)
            if (!ReadScanline(block.data(), n))
                stopped = true;
        X0 += w;
    }
    if (delivered == 0)
        ThrowFormatError("Damaged file!");
    // Every pixel has all three channels here, so each histogram is judged by the full pixel
    // count. The highest of the three minima serves all channels, which keeps the black point
    // neutral.
    if (BlackLevel.empty()) {
        const unsigned int pixelsSeen = unsigned(std::min<unsigned long long>(delivered, UINT_MAX));
        const unsigned int m = std::max({GetMinimum(Histograms[0], pixelsSeen), GetMinimum(Histograms[1], pixelsSeen),
                                         GetMinimum(Histograms[2], pixelsSeen)});
        BlackLevel.assign(3, static_cast<unsigned short>(m));
    }
    AutoNeutral = GetAutoWhiteBalance(Histograms, BlackLevel);
}

bool Cr2FileStruct::GetImageInfo(ImageInfoStruct& info)
{
    PContainerNode root;
    // The base walk is called by name, which bypasses this class's own ReadMetaData and its
    // development state.
    if (!TagsFileStruct::ReadMetaData(root))
        return false;
    Orientation = 1;
    const PDataNode o = root.FindContainer(QByteArrayLiteral("/TMP/IFD0")).GetDataNode(QByteArrayLiteral("Orientation"));
    if (!o.IsEmpty())
        Orientation = static_cast<unsigned short>(o.GetUIntValue(0));
    const PContainerNode maker = root.FindContainer(QByteArrayLiteral("/TMP/MakerNote"));
    if (maker.IsEmpty())
        return false;
    const PDataNode camera =
        maker.GetSubContainer(QByteArrayLiteral("CameraInfo")).GetDataNode(QByteArrayLiteral("CameraOrientation"));
    if (!camera.IsEmpty()) {
        const unsigned int v = camera.GetUIntValue(0);
        // The maker note's orientation wins over the directory's: 0, 1 and 2 become the TIFF
        // values 1, 6 and 8, and any other number keeps what IFD0 gave.
        Orientation = v == 0 ? 1 : v == 1 ? 6 : v == 2 ? 8 : Orientation;
    }
    const PContainerNode sensor = maker.GetSubContainer(QByteArrayLiteral("SensorInfo"));
    if (!sensor.GetDataNode(QByteArrayLiteral("SensorWidth")).IsEmpty())
        visibleWidth = int(sensor.GetDataNode(QByteArrayLiteral("SensorWidth")).GetUIntValue(0));
    if (!sensor.GetDataNode(QByteArrayLiteral("SensorHeight")).IsEmpty())
        visibleHeight = int(sensor.GetDataNode(QByteArrayLiteral("SensorHeight")).GetUIntValue(0));
    const PContainerNode ifd3 = root.FindContainer(QByteArrayLiteral("/TMP/IFD3"));
    if (ifd3.IsEmpty())
        return false;
    const PDataNode compression = ifd3.GetDataNode(QByteArrayLiteral("Compression"));
    const PDataNode strips = ifd3.GetDataNode(QByteArrayLiteral("StripOffsets"));
    // Value 6 is JPEG compression in TIFF, and a missing entry counts as 1, uncompressed.
    // ReadHeader works at the stream position, hence the seek; when it fails, the depth already
    // known stays.
    if ((compression.IsEmpty() ? 1u : compression.GetUIntValue(0)) == 6 && !strips.IsEmpty()) {
        rawDataOffset = strips.GetUIntValue(0);
        Seek(rawDataOffset);
        if (ReadHeader())
            BitsPerSample = jpegPrecision;
    }
    // TIFF orientations 5 to 8 swap the axes: a sensor of 6000 by 4000 with orientation 6 is
    // reported as 4000 by 6000.
    const bool turned = Orientation > 4;
    info.width = unsigned(turned ? visibleHeight : visibleWidth);
    info.height = unsigned(turned ? visibleWidth : visibleHeight);
    info.bitsPerSample = BitsPerSample;
    info.samplesPerPixel = 1;
    info.colorSpace = 2;
    // The structure is filled even when a size or the depth is 0, so its values count only with a
    // true result.
    return visibleWidth != 0 && visibleHeight != 0 && BitsPerSample != 0;
}

} // namespace Tavno::Document::FileFormat
