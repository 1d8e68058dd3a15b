// Reading the samples of the current TIFF directory into pixel planes: the choice of the sample
// layout and the entry points; the frame that reads each layout is instantiated in the files of
// its group (TiffReadLayouts.h).
#include "formats/tiff/TiffReadLayouts.h"

#include "core/pixel/PixelPlane.h"
#include "formats/OrientPlane.h"
#include "formats/tiff/TiffAssociatedAlpha.h"

#include <tiffio.h>

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

using TiffRead::unsupported;

// Whether the alpha sample (the first extra one) holds associated alpha over colours the planes
// keep as stored. Palette indices, inverted grey and Lab are not multiplied colours of the plane:
// their alpha is taken as it stands.
bool coloursAssociated(TIFF* tiff, unsigned short photometric, ColorSpace space)
{
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) != 1 || count == 0 || !kinds)
        return false;
    if (kinds[0] != EXTRASAMPLE_ASSOCALPHA || photometric == PHOTOMETRIC_PALETTE ||
        photometric == PHOTOMETRIC_MINISWHITE)
        return false;
    return space == CS_Gray || space == CS_RGB || space == CS_CMYK;
}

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

void TiffFileStruct::ReadScaledImage(PixelPlane& plane, unsigned int scale, unsigned int defaultOrientation,
                                     ProgressData* progress)
{
    if (!tiff_)
        ThrowFormatError("Bad TIFF tag!");
    requireDirectory();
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
    if (coloursAssociated(tiff_, photometric, space))
        unassociateAlpha(plane);
    orientPlane(plane, orientation);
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
    requireDirectory();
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
    if (coloursAssociated(tiff_, photometric, space)) {
        unassociateAlpha(image);
        unassociateAlpha(thumbnail);
    }
    orientPlane(image, orientation);
    orientPlane(thumbnail, orientation);
}

} // namespace Tavno::Document::FileFormat
