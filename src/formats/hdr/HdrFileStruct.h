#pragma once

#include "colour/ColourValues.h"
#include "colour/Profile.h"
#include "formats/io/BaseReadWrite.h"
#include "formats/MetaDataNodes.h"

#include <QByteArray>

#include <cstdint>

namespace Tavno::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

// One stored Radiance pixel: red, green and blue mantissas and the shared exponent.
template <class T>
struct RGBEstruct {
    T red, green, blue, exponent;
};

// The Radiance picture reader and writer: a text header from byte 11 ("#?RADIANCE\n" before
// it) to the first empty line, a resolution line, and scan lines of RGBE pixels stored plain,
// in the run-length form, or in the old form (taken as plain). Lines end at 0x0A only. Works
// big-endian ("MM"), the order of the words that start each run-length scan line.
//
// Reading: constructor, ReadFileHeader, ReadResolutionString, SetCodec, then one pixel read;
// SetProfile at any time after ReadFileHeader. Pixels decode to 32-bit float RGB, mapped into
// 0..1 by an automatic exposure (a power curve from the histogram of all decoded samples that
// sends the darkest 1/128 to 0, the brightest 1/128 to 1 and their mean to 0.5), turned upright
// by the orientation of the resolution line, with an opaque Alpha.
//
// Sizes from the file are checked before anything is made: both sizes of the resolution line
// lie between 1 and 2^31 - 1, and the rows a read needs must fit the bytes left (a run-length
// row takes at least its header and one two-byte packet per 127 bytes of each component).
//
// One object serves one operation on one thread; it does not own the device.
class HdrFileStruct : public BaseReadWrite {
public:
    // Reads the setting "Units/ScreenResolution" (72 when absent) into the resolutions.
    explicit HdrFileStruct(QIODevice* device);
    ~HdrFileStruct() override;

    // The next line without its line feed; "Read error!" at the end of the data.
    QByteArray ReadLine();
    // From byte 11 through the empty line: the header lines as data nodes of "IFD0" under the
    // root, in file order, and the primaries of a valid "PRIMARIES" line.
    void ReadFileHeader(PContainerNode root);
    // Width, height and orientation from the resolution line; false for a line that is no
    // resolution line or names a size outside 1 .. 2^31 - 1.
    bool ReadResolutionString();
    // Plain when the bytes left are exactly width x height x 4, else run-length when they
    // start 02 02, else the old form.
    void SetCodec();
    // An RGB matrix-shaper profile with the sRGB tone curve from the primaries and white,
    // unless they are the defaults (the profile is then left as it is).
    void SetProfile(Tavno::CMM::cProfile::ptr_t& profile);

    // count bytes through the codec; whether exactly count came.
    bool ReadScanline(unsigned char* buffer, unsigned int count);
    void ReadScaledImage(Tavno::DataStorage::PixelPlane& plane, unsigned int scale,
                         Tavno::DataStorage::ProgressData* progress);
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);
    // The full picture and a copy reduced by the largest of 8, 4, 2 for which a side still
    // reaches minimumSize (else 1), both corrected with the same exposure.
    void ReadImage(Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::PixelPlane& reduced,
                   unsigned int minimumSize, Tavno::DataStorage::ProgressData* progress);
    // The exposure curve from L (to 0) over M (to 0.5) to H (to 1) on the colour channels.
    static void Correction(Tavno::DataStorage::PixelPlane& plane, float low, float middle, float high);

    // The scan lines of the plane's red, green and blue at the current position, run-length
    // encoded; rows of 32768 pixels or more, which that form cannot hold, are written plain.
    void WriteImage(const Tavno::DataStorage::PixelPlane& plane, Tavno::DataStorage::ProgressData* progress);

    // The picture's X and Y sizes (upright).
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // TIFF/EXIF orientation of the stored scan lines.
    std::uint16_t orientation = 1;
    double xResolution = 72.0;
    double yResolution = 72.0;
    std::uint32_t resolutionUnit = 2;
    Tavno::CMM::sCIExyYTriple primaries = {{0.64f, 0.33f, 1.0f}, {0.29f, 0.60f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    Tavno::CMM::sCIExyY whitePoint = {0.333f, 0.333f, 1.0f};

    // Stored scan lines: their length and number.
    std::uint32_t RowLength() const { return orientation <= 4 ? width : height; }
    std::uint32_t RowCount() const { return orientation <= 4 ? height : width; }

private:
    enum class Encoding { Plain, RunLength, Old };
    // "Read error!" unless the first rows stored rows fit the bytes left, and the image's rows
    // rounded up to whole tiles fit them at the densest coding.
    void CheckRows(std::uint64_t rows);
    void ReadPlanes(Tavno::DataStorage::PixelPlane& plane, unsigned scale, Tavno::DataStorage::PixelPlane* reduced,
                    unsigned reducedFactor, Tavno::DataStorage::ProgressData* progress);

    Encoding encoding = Encoding::Plain;
};

} // namespace Tavno::Document::FileFormat
