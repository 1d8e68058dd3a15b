/*
 * Supplies the constant records that turn a metadata name into the id, type and count of a
 * directory entry. ValueToTag scans a table for the name and hands the record to fillEntry, which
 * picks the type to write from the whole mask in types. recordedEntry then refuses the three
 * directory pointers, so their rows never produce an entry from a plain value. Row order has no
 * effect on the output, because sortEntries orders the finished entries by tag. Each array size is
 * repeated in the header, and both must change together with the rows.
 */
#include "formats/tags/TagWriterTables.h"

namespace Tavno::Document::FileFormat {

namespace {
// The masks must agree with the hexadecimal cases in fillEntry, which compare the complete value:
// kByte is 0x0002 there. A combination without a case of its own makes fillEntry return false, and
// the value is left out.
constexpr unsigned int kByte = 1u << 1;
// The closing zero is added and counted when the entry is filled: "abc" becomes 4 bytes and still
// fits inside the entry, "abcd" becomes 5 and moves to the data area.
constexpr unsigned int kAscii = 1u << 2;
// Joined with kByte this gives 0x000A, which is written as SHORT, so DotRange never goes out as
// BYTE.
constexpr unsigned int kShort = 1u << 3;
// Joined with kShort this gives 0x0018, which is written as LONG: a PixelXDimension of 640 takes
// four bytes although it would fit in two.
constexpr unsigned int kLong = 1u << 4;
// Unsigned: writeTagValue replaces a negative value with 0, so a quantity that may fall below zero
// needs kSRational.
constexpr unsigned int kRational = 1u << 5;
// Passed on as raw bytes with no closing zero; in little-endian output WriteTag reorders those ids
// that HasExifValueOrder reports.
constexpr unsigned int kUndefined = 1u << 7;
constexpr unsigned int kSRational = 1u << 10;
// Not a TIFF field type: fillEntry writes such a value as type 2 with a fixed count of 20.
constexpr unsigned int kDateTime = 1u << 14;
} // namespace

// Each tag in the type EXIF gives it ("GainControl" SHORT, the three directory pointers LONG),
// and the two that EXIF requires of a JPEG file ("YCbCrPositioning", "ComponentsConfiguration").
// Kept as they were: the resolutions and positions take any count, and the private "LayerId"
// is spelt unlike the reader's "LayerID".
const TAG IFDtags[34] = {
    {0x0107, kShort, 1, "Thresholding"},
    {0x0108, kShort, 1, "CellWidth"},
    {0x0109, kShort, 1, "CellLength"},
    {0x010A, kShort, 1, "FillOrder"},
    {0x010D, kAscii, 0, "DocumentName"},
    {0x010E, kAscii, 0, "ImageDescription"},
    {0x010F, kAscii, 0, "Make"},
    {0x0110, kAscii, 0, "Model"},
    {0x0112, kShort, 1, "Orientation"},
    {0x0118, kShort, 0, "MinSampleValue"},
    {0x0119, kShort, 0, "MaxSampleValue"},
    {0x011A, kRational, 0, "XResolution"},
    {0x011B, kRational, 0, "YResolution"},
    {0x011D, kAscii, 0, "PageName"},
    {0x011E, kRational, 0, "XPosition"},
    {0x011F, kRational, 0, "YPosition"},
    {0x0122, kShort, 1, "GrayResponseUnit"},
    {0x0128, kShort, 1, "ResolutionUnit"},
    {0x0131, kAscii, 0, "Software"},
    {0x0132, kDateTime, 20, "DateTime"},
    {0x013B, kAscii, 0, "Artist"},
    {0x013C, kAscii, 0, "HostComputer"},
    {0x013E, kRational, 2, "WhitePoint"},
    {0x013F, kRational, 6, "PrimaryChromaticities"},
    {0x0141, kShort, 2, "HalftoneHints"},
    {0x014C, kShort, 1, "InkSet"},
    {0x014D, kAscii, 0, "InkNames"},
    {0x014E, kShort, 1, "NumberOfInks"},
    {0x0150, kByte | kShort, 0, "DotRange"},
    {0x0151, kAscii, 0, "TargetPrinter"},
    {0x0213, kShort, 1, "YCbCrPositioning"},
    {0x8298, kAscii, 0, "Copyright"},
    {0x8769, kLong, 1, "Exif IFD Pointer"},
    {0x8825, kLong, 1, "GPSIFD"},
};

// A nonzero count matters just for a numeric node without values, which is padded with zeros: an
// empty SubjectLocation goes out as two SHORTs of 0. Otherwise the count follows the values
// present.
const TAG EXIFtags[50] = {
    {0x829A, kRational, 1, "ExposureTime"},
    {0x829D, kRational, 1, "FNumber"},
    {0x8822, kShort, 1, "ExposureProgram"},
    {0x8824, kAscii, 0, "SpectralSensitivity"},
    {0x8827, kShort, 0, "ISOSpeedRatings"},
    {0x8828, kUndefined, 0, "OECF"},
    {0x9000, kUndefined, 4, "ExifVersion"},
    {0x9003, kDateTime, 20, "DateTimeOriginal"},
    {0x9004, kDateTime, 20, "DateTimeDigitized"},
    {0x9101, kUndefined, 4, "ComponentsConfiguration"},
    {0x9201, kSRational, 1, "ShutterSpeedValue"},
    {0x9202, kRational, 1, "ApertureValue"},
    {0x9203, kSRational, 1, "BrightnessValue"},
    {0x9204, kSRational, 1, "ExposureBiasValue"},
    {0x9205, kRational, 1, "MaxApertureValue"},
    {0x9206, kRational, 1, "SubjectDistance"},
    {0x9207, kShort, 1, "MeteringMode"},
    {0x9208, kShort, 1, "LightSource"},
    {0x9209, kShort, 1, "Flash"},
    {0x920A, kRational, 1, "FocalLength"},
    {0x9214, kShort, 0, "SubjectArea"},
    {0x9286, kUndefined, 0, "UserComment"},
    {0x9290, kAscii, 0, "SubSecTime"},
    {0x9291, kAscii, 0, "SubSecTimeOriginal"},
    {0x9292, kAscii, 0, "SubSecTimeDigitized"},
    {0xA000, kUndefined, 4, "FlashpixVersion"},
    {0xA001, kShort, 1, "ColorSpace"},
    {0xA002, kShort | kLong, 1, "PixelXDimension"},
    {0xA003, kShort | kLong, 1, "PixelYDimension"},
    {0xA004, kAscii, 13, "RelatedSoundFile"},
    {0xA005, kLong, 1, "InteroperabilityIFD"},
    {0xA20B, kRational, 1, "FlashEnergy"},
    {0xA20C, kUndefined, 0, "SpatialFrequencyResponse"},
    {0xA20E, kRational, 1, "FocalPlaneXResolution"},
    {0xA20F, kRational, 1, "FocalPlaneYResolution"},
    {0xA210, kShort, 1, "FocalPlaneResolutionUnit"},
    {0xA214, kShort, 2, "SubjectLocation"},
    {0xA215, kRational, 1, "ExposureIndex"},
    {0xA402, kShort, 1, "ExposureMode"},
    {0xA403, kShort, 1, "WhiteBalance"},
    {0xA404, kRational, 1, "DigitalZoomRatio"},
    {0xA405, kShort, 1, "FocalLengthIn35mmFilm"},
    {0xA406, kShort, 1, "SceneCaptureType"},
    {0xA407, kShort, 1, "GainControl"},
    {0xA408, kShort, 1, "Contrast"},
    {0xA409, kShort, 1, "Saturation"},
    {0xA40A, kShort, 1, "Sharpness"},
    {0xA40B, kUndefined, 0, "DeviceSettingDescription"},
    {0xA40C, kShort, 1, "SubjectDistanceRange"},
    {0xA420, kAscii, 33, "ImageUniqueID"},
};

// These ids are meaningful only inside their own directory, since GPS directories use 1 and 2 as
// well; that is why records are found by name and not by id.
const TAG InteroperabilityIFDtags[2] = {
    {0x0001, kAscii, 0, "InteroperabilityIndex"},
    {0x0002, kUndefined, 4, "InteroperabilityVersion"},
};

// recordedEntry passes just the other three tables to ValueToTag, so a row added here does not
// make a value writable.
const TAG TavnoPrivateTags[24] = {
    {0xF001, kAscii, 0, "Description"},
    {0xF002, kUndefined, 0, "LayerName"},
    {0xF003, kLong, 1, "LayerId"},
    {0xF004, kLong, 1, "LayerOwnerId"},
    {0xF005, kLong, 1, "LayerType"},
    {0xF006, kLong, 1, "LayerState"},
    {0xF007, kLong, 1, "LayerLocks"},
    {0xF008, kLong, 1, "LayerBlendModeKey"},
    {0xF009, kByte, 0, "LayerBlendChannels"},
    {0xF00A, kRational, 1, "LayerOpacity"},
    {0xF00B, kByte, 4, "LayerBlendSourceRange"},
    {0xF00C, kByte, 4, "LayerBlendDestinationRange"},
    {0xF00D, kLong, 1, "LayerSelected"},
    {0xF020, kLong, 1, "ArtisticBackType"},
    {0xF021, kRational, 1, "ArtisticTextureScale"},
    {0xF022, kRational, 1, "ArtisticTextureRough"},
    {0xF023, kRational, 1, "ArtisticColorOpacity"},
    {0xF024, kRational, 1, "ArtisticColorTrans"},
    {0xF025, kSRational, 5, "ArtisticBackColor1"},
    {0xF026, kSRational, 5, "ArtisticBackColor2"},
    {0xF027, kByte, 0, "ArtisticPaintColor"},
    {0xF028, kByte, 0, "ArtisticPaintBump"},
    {0xF029, kByte, 0, "ArtisticPaintDamp"},
    {0xF02A, kByte, 0, "ArtisticTextureBump"},
};

} // namespace Tavno::Document::FileFormat
