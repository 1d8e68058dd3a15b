// BMP pixel decoding: stored rows through the row codec into 8-bit planes, at full size,
// reduced, or full size with a reduced copy in one pass.
#include "formats/bmp/BmpFileStruct.h"
#include "formats/io/TiledRows.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelPlane.h"
#include "formats/FileFormatError.h"
#include "formats/io/LoadArray.h"
#include "formats/io/RowBands.h"

#include <climits>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

// Images up to this many pixels are decoded whatever their data; larger ones need a byte of
// pixel data per 256 pixels (a run of 255 pixels takes two bytes).
constexpr std::uint64_t kFreePixels = std::uint64_t(1) << 22;
constexpr std::uint64_t kPixelsPerByte = 256;

// These two codings store rows of varying length, so the number of bytes an image needs can't be
// worked out from its header.
bool runLength(std::uint32_t compression)
{
    return compression == 1 || compression == 2;
}

} // namespace

// Both image reads run this before MakePlane, so a header claiming a huge image is refused before
// planes are allocated for it. It relies on GetInfoHeader having refused a height of 0: Rows() is
// at least 1 and rows - 1 can't wrap.
void BmpFileStruct::CheckImageData()
{
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        ThrowFormatError("Unsupported color space!");
    }
    const std::uint64_t line = ScanlineSize();
    // The limit is INT_MAX because ReadRows passes the row size as unsigned and compares it with
    // the int that ReadDecoded returns.
    if (line == 0 || line >= std::uint64_t(INT_MAX))
        ThrowFormatError("Bad File Format");
    const std::uint64_t size = Size();
    // An offset at or past the end of the file counts as no data; a plain subtraction would wrap
    // to a huge size and pass the checks below.
    const std::uint64_t data = size > pixelOffset ? size - pixelOffset : 0;
    const std::uint64_t rows = Rows();
    if (!runLength(compression)) {
        // Every stored row but the last must be there; the last may come short.
        const std::uint64_t stored = bitCount == 16 ? line / 2 : line;
        // ScanlineSize counts 16-bit rows after decoding, hence the halving: 3 pixels are 6 bytes,
        // stored as 8 and decoded to 16. Both factors stay below 2^32, so the product fits 64
        // bits.
        if ((rows - 1) * stored > data)
            ThrowFormatError("Read error!");
    }
    // Counted in whole tile rows: the plane's tiles keep 64 rows of a shorter image.
    const std::uint64_t pixels = std::uint64_t(width) * TiledRows(rows);
    // For example, 65536 by 65 pixels counts as 128 rows, or 8388608 pixels, which is over the
    // free limit and so needs at least 32768 bytes of data.
    if (pixels > kFreePixels && pixels / kPixelsPerByte > data)
        ThrowFormatError("Read error!");
}

bool BmpFileStruct::DecodedAlpha() const
{
    return bitCount == 16 || bitCount == 32;
}

// Sides round up, so a partial last step still gets a pixel: a width of 10 at factor 4 gives (10 +
// 3) / 4 = 3. The sum is taken in 64 bits so that it can't wrap. The caller's plane is replaced
// only once the new one is built.
void BmpFileStruct::MakePlane(PixelPlane& plane, unsigned factor) const
{
    const int w = int((std::uint64_t(width) + factor - 1) / factor);
    const int h = int((std::uint64_t(Rows()) + factor - 1) / factor);
    PixelPlane made(ChannelSet::standardChannels(colorSpace, true), CT_UInt8, Tavno::Detail::SizeT<int>(w, h));
    plane.swap(made);
}

void BmpFileStruct::ReadImage(PixelPlane& plane, ProgressData* progress)
{
    ReadScaledImage(plane, 1, progress);
}

void BmpFileStruct::ReadScaledImage(PixelPlane& plane, unsigned scale, ProgressData* progress)
{
    // The scale is a divisor in MakePlane and in the row sampling, so 0 is read as full size.
    if (scale == 0)
        scale = 1;
    SetCodec(compression, bitCount);
    CheckImageData();
    MakePlane(plane, scale);
    const bool alpha = DecodedAlpha();
    switch (bitCount) {
    case 1:
        Processing<LoadArray1pixel>(plane, scale, alpha, progress);
        break;
    case 4:
        Processing<LoadArray4pixel>(plane, scale, alpha, progress);
        break;
    // CheckImageData has left only 8, 16, 24 and 32 bits for this case. The accessor matters just
    // for rows that hold table indices.
    default:
        Processing<LoadArray8>(plane, scale, alpha, progress);
        break;
    }
    // A fourth byte that is 0 everywhere is no alpha.
    unsigned char value = 1;
    // Images without stored alpha already hold 255 here, so the test changes only those of 16 and
    // 32 bits.
    if (DataChannel* a = plane.channelReadWrite(Alpha))
        if (a->isMonotone(&value) && value == 0) {
            const unsigned char opaque = 255;
            a->fillRect(a->rect(), &opaque);
        }
}

void BmpFileStruct::ReadImage(PixelPlane& plane, PixelPlane& thumbnail, unsigned thumbnailSize,
                              ProgressData* progress)
{
    SetCodec(compression, bitCount);
    CheckImageData();
    MakePlane(plane, 1);
    const unsigned f = ReductionFactor(std::uint32_t(width), Rows(), thumbnailSize);
    MakePlane(thumbnail, f);
    const bool alpha = DecodedAlpha();
    switch (bitCount) {
    case 1:
        Processing<LoadArray1pixel>(plane, thumbnail, f, alpha, progress);
        break;
    case 4:
        Processing<LoadArray4pixel>(plane, thumbnail, f, alpha, progress);
        break;
    default:
        Processing<LoadArray8>(plane, thumbnail, f, alpha, progress);
        break;
    }
    unsigned char value = 1;
    // The full plane decides for both. The thumbnail holds only sampled pixels, and its alpha
    // could be 0 throughout while the image's is not.
    DataChannel* a = plane.channelReadWrite(Alpha);
    if (a && a->isMonotone(&value) && value == 0) {
        const unsigned char opaque = 255;
        a->fillRect(a->rect(), &opaque);
        if (DataChannel* t = thumbnail.channelReadWrite(Alpha))
            t->fillRect(t->rect(), &opaque);
    }
}

// The plane must already have the size MakePlane gives for this factor, since the target's width
// and height are taken from it.
template <class Acc>
void BmpFileStruct::Processing(PixelPlane& plane, unsigned factor, bool hasAlpha, ProgressData* progress)
{
    BandTarget t;
    t.plane = &plane;
    t.format = plane.pixelFormat(hasAlpha ? (CF_Color | CF_AlphaMask) : CF_Color);
    t.factor = factor ? factor : 1;
    t.width = plane.width();
    t.height = plane.height();
    t.topDown = height < 0;
    t.rowBytes = std::size_t(ScanlineSize());
    // Reading stops at the last sampled row: 10 rows at factor 4 make a plane 3 high, so (3 - 1) *
    // 4 + 1 = 9 rows are decoded and the tenth is left unread.
    ReadRows<Acc>(&t, 1, std::int64_t(t.height - 1) * t.factor + 1, false, hasAlpha, progress);
    // Without stored alpha the row format covers colour only, so the rows never write the Alpha
    // channel and it has to be filled here.
    if (!hasAlpha) {
        const unsigned char opaque = 255;
        if (DataChannel* a = plane.channelWriteOnly(Alpha))
            a->fillRect(a->rect(), &opaque);
    }
}

template <class Acc>
void BmpFileStruct::Processing(PixelPlane& plane, PixelPlane& thumbnail, unsigned factor, bool hasAlpha,
                               ProgressData* progress)
{
    BandTarget t[2];
    PixelPlane* planes[2] = {&plane, &thumbnail};
    for (int k = 0; k < 2; ++k) {
        t[k].plane = planes[k];
        t[k].format = planes[k]->pixelFormat(hasAlpha ? (CF_Color | CF_AlphaMask) : CF_Color);
        t[k].factor = k == 0 ? 1 : (factor ? factor : 1);
        t[k].width = planes[k]->width();
        t[k].height = planes[k]->height();
        t[k].topDown = height < 0;
        t[k].rowBytes = std::size_t(ScanlineSize());
    }
    // The full plane needs each stored row, so the count is Rows() whatever the thumbnail's
    // factor.
    ReadRows<Acc>(t, 2, std::int64_t(Rows()), true, hasAlpha, progress);
    if (!hasAlpha) {
        const unsigned char opaque = 255;
        for (PixelPlane* p : planes)
            if (DataChannel* a = p->channelWriteOnly(Alpha))
                a->fillRect(a->rect(), &opaque);
    }
}

// Supplies the two callbacks that ReadInBands works with: decode fetches the next stored row, and
// convert turns a span of it into samples for one target. SetCodec and CheckImageData must have
// run before.
template <class Acc>
void BmpFileStruct::ReadRows(BandTarget* targets, int count, std::int64_t storedRows, bool twoPlanes, bool hasAlpha,
                             ProgressData* progress)
{
    const unsigned line = unsigned(ScanlineSize());
    std::vector<unsigned char> row(std::size_t(line) + 1, 0);
    if (!Seek(pixelOffset))
        ThrowFormatError("Read error!");
    // With two planes the first target's factor is 1, so s skips rows only in a reduced
    // single-plane read.
    const unsigned s = targets[0].factor;
    const std::int64_t outputRows = twoPlanes ? storedRows : targets[0].height;
    ProgressHelper steps(progress, int(outputRows));

    // Rows between samples are decoded too, because the codec has to pass through them to reach
    // the next one. The returned pointer is to the one shared buffer, so a row must be used before
    // the next is decoded.
    auto decode = [&](std::int64_t i) {
        const int got = ReadDecoded(row.data(), line);
        const bool sampled = twoPlanes || i % s == 0;
        if (sampled && (got < 0 || unsigned(got) < line)) {
            // Only the last row of the read may come short.
            const std::int64_t left = twoPlanes ? storedRows - i : outputRows - i / s;
            // At factor 4 with 3 output rows, row 4 leaves 3 - 1 = 2 and a short read throws,
            // while row 8 leaves 1 and is accepted.
            if (left > 1)
                ThrowFormatError("Read error!");
        }
        return DecodedRow{row.data(), sampled ? 1 : 0};
    };

    const Private::RGBQUAD* table = palette.data();
    const std::size_t entries = palette.size();
    const bool gray = colorSpace == CS_Gray;
    // x0 and x1 count pixels of the target, so the source pixel is x * f. At 3 bytes a pixel and
    // factor 4 the step is 12, and target pixel 2 starts at byte 24.
    auto convert = [&](int, const unsigned char* raw, int x0, int x1, unsigned f, unsigned char* out) {
        if (entries == 0) {
            const std::size_t step = std::size_t(hasAlpha ? 4 : 3) * f;
            const unsigned char* p = raw + std::size_t(x0) * step;
            if (hasAlpha) {
                for (int x = x0; x < x1; ++x, p += step, out += 4) {
                    // Stored samples run blue, green, red, while the output is red, green, blue.
                    out[0] = p[2];
                    out[1] = p[1];
                    out[2] = p[0];
                    out[3] = p[3];
                }
            } else {
                for (int x = x0; x < x1; ++x, p += step, out += 3) {
                    out[0] = p[2];
                    out[1] = p[1];
                    out[2] = p[0];
                }
            }
            return;
        }
        // Indices past the table read black.
        static const Private::RGBQUAD black;
        const unsigned nc = gray ? 1 : 3;
        for (int x = x0; x < x1; ++x, out += nc + (hasAlpha ? 1 : 0)) {
            // The accessor takes a pixel number, not a byte offset, because pixels of 1 and 4 bits
            // share bytes.
            const unsigned index = Acc::Get(raw, std::size_t(x) * f);
            const Private::RGBQUAD& e = index < entries ? table[index] : black;
            // For a Gray plane red alone is enough, as the entries of a gray table have three
            // equal samples.
            out[0] = e.rgbRed;
            if (!gray) {
                out[1] = e.rgbGreen;
                out[2] = e.rgbBlue;
            }
            if (hasAlpha)
                out[nc] = 255;
        }
    };
    ReadInBands(targets, count, storedRows, decode, convert, steps);
}

// The template bodies are in this source file, so other sources can link only to the instances
// named here. A new accessor needs a line for each overload.
template void BmpFileStruct::Processing<LoadArray1pixel>(PixelPlane&, unsigned, bool, ProgressData*);
template void BmpFileStruct::Processing<LoadArray4pixel>(PixelPlane&, unsigned, bool, ProgressData*);
template void BmpFileStruct::Processing<LoadArray8>(PixelPlane&, unsigned, bool, ProgressData*);
template void BmpFileStruct::Processing<LoadArray1pixel>(PixelPlane&, PixelPlane&, unsigned, bool, ProgressData*);
template void BmpFileStruct::Processing<LoadArray4pixel>(PixelPlane&, PixelPlane&, unsigned, bool, ProgressData*);
template void BmpFileStruct::Processing<LoadArray8>(PixelPlane&, PixelPlane&, unsigned, bool, ProgressData*);

} // namespace Tavno::Document::FileFormat
