// Names of directory entries: the main table of TIFF, EXIF, DNG and vendor ids, the GPS
// table and the private layer table. A name is an entry's identity in the node tree, the
// document metadata and the writer's records, so the spellings stay exactly as they are.

#include "formats/tags/TagsFileStruct.h"
#include "formats/tags/WallClockDateTime.h"

#include <QDateTime>

#include <algorithm>
#include <iterator>

namespace Tavno::Document::FileFormat {

namespace {

// One row of a table that findName searches, so rows must stay in ascending id order. Ids are
// unique within a table but names are not: 0x920B and 0xA20B both give "FlashEnergy", and 0x828E
// and 0xA302 both give "CFAPattern". A name alone therefore does not lead back to one id.
struct IdName {
    unsigned int id;
    // Points to a string literal, which lives as long as the program, so the tables own nothing
    // and need no clean-up.
    const char* name;
};

// Tag ids of TIFF 6.0 and its technical notes, TIFF-F/FX, TIFF/IT, TIFF/EP, EXIF 2.3, DNG 1.4 with
// CinemaDNG, and vendors' private ids, sorted by id; some names keep their historic spelling.
const IdName kMainTags[] = {
    {0x0001, "InteroperabilityIndex"},
    {0x0002, "InteroperabilityVersion"},
    {0x00FE, "NewSubfileType"},
    {0x00FF, "SubfileType"},
    {0x0100, "ImageWidth"},
    {0x0101, "ImageLength"},
    {0x0102, "BitsPerSample"},
    {0x0103, "Compression"},
    {0x0106, "PhotometricInterpretation"},
    {0x0107, "Thresholding"},
    {0x0108, "CellWidth"},
    {0x0109, "CellLength"},
    {0x010A, "FillOrder"},
    {0x010D, "DocumentName"},
    {0x010E, "ImageDescription"},
    {0x010F, "Make"},
    {0x0110, "Model"},
    {0x0111, "StripOffsets"},
    {0x0112, "Orientation"},
    {0x0115, "SamplesPerPixel"},
    {0x0116, "RowsPerStrip"},
    {0x0117, "StripByteCounts"},
    {0x0118, "MinSampleValue"},
    {0x0119, "MaxSampleValue"},
    {0x011A, "XResolution"},
    {0x011B, "YResolution"},
    {0x011C, "PlanarConfiguration"},
    {0x011D, "PageName"},
    {0x011E, "XPosition"},
    {0x011F, "YPosition"},
    {0x0120, "FreeOffsets"},
    {0x0121, "FreeByteCounts"},
    {0x0122, "GrayResponseUnit"},
    {0x0123, "GrayResponseCurve"},
    {0x0124, "T4Options"},
    {0x0125, "T6Options"},
    {0x0128, "ResolutionUnit"},
    {0x0129, "PageNumber"},
    {0x012C, "ColorResponseUnit"},
    {0x012D, "TransferFunction"},
    {0x0131, "Software"},
    {0x0132, "DateTime"},
    {0x013B, "Artist"},
    {0x013C, "HostComputer"},
    {0x013D, "Predictor"},
    {0x013E, "WhitePoint"},
    {0x013F, "PrimaryChromaticities"},
    {0x0140, "ColorMap"},
    {0x0141, "HalftoneHints"},
    {0x0142, "TileWidth"},
    {0x0143, "TileLength"},
    {0x0144, "TileOffsets"},
    {0x0145, "TileByteCounts"},
    {0x0146, "BadFaxLines"},
    {0x0147, "CleanFaxData"},
    {0x0148, "ConsecutiveBadFaxLines"},
    {0x014A, "SubIFDs"},
    {0x014C, "InkSet"},
    {0x014D, "InkNames"},
    {0x014E, "NumberOfInks"},
    {0x0150, "DotRange"},
    {0x0151, "TargetPrinter"},
    {0x0152, "ExtraSamples"},
    {0x0153, "SampleFormat"},
    {0x0154, "SMinSampleValue"},
    {0x0155, "SMaxSampleValue"},
    {0x0156, "TransferRange"},
    {0x0157, "ClipPath"},
    {0x0158, "XClipPathUnits"},
    {0x0159, "YClipPathUnits"},
    {0x015A, "Indexed"},
    {0x015B, "JPEGTables"},
    {0x015F, "OPIProxy"},
    {0x0190, "GlobalParametersIFD"},
    {0x0191, "ProfileType"},
    {0x01B2, "DefaultImageColor"},
    {0x0200, "JPEGProc"},
    {0x0201, "JPEGInterchangeFormat"},
    {0x0202, "JPEGInterchangeFormatLength"},
    {0x0203, "JPEGRestartInterval"},
    {0x0205, "JPEGLosslessPredictors"},
    {0x0206, "JPEGPointTransforms"},
    {0x0207, "JPEGQTables"},
    {0x0208, "JPEGDCTables"},
    {0x0209, "JPEGACTables"},
    {0x0211, "YCbCrCoefficients"},
    {0x0212, "YCbCrSubSampling"},
    {0x0213, "YCbCrPositioning"},
    {0x0214, "ReferenceBlackWhite"},
    {0x022F, "StripRowCounts"},
    {0x02BC, "XMLPacket"},
    {0x1000, "RelatedImageFileFormat"},
    {0x1001, "RelatedImageWidth"},
    {0x1002, "RelatedImageLength"},
    {0x4746, "Rating"},
    {0x4749, "RatingPercent"},
    {0x7010, "SonyCurve"},
    {0x800D, "ImageID"},
    {0x80B9, "RefPts"},
    {0x80BA, "RegionTackPoint"},
    {0x80BB, "RegionWarpCorners"},
    {0x80BC, "RegionAffine"},
    {0x80E3, "Matteing"},
    {0x80E4, "DataType"},
    {0x80E5, "ImageDepth"},
    {0x80E6, "TileDepth"},
    {0x8214, "ImageFullWidth"},
    {0x8215, "ImageFullLength"},
    {0x8216, "TextureFormat"},
    {0x8217, "WrapModes"},
    {0x8218, "FovCot"},
    {0x8219, "WorldToScreen"},
    {0x821A, "WorldToCamera"},
    {0x827D, "WriterSerialNumber"},
    {0x828D, "CFARepeatPatternDIM"},
    {0x828E, "CFAPattern"},
    {0x828F, "BatteryLevel"},
    {0x8290, "KodakDCRPrivateIFD"},
    {0x8298, "Copyright"},
    {0x829A, "ExposureTime"},
    {0x829D, "FNumber"},
    {0x83BB, "IPTCNAA"},
    {0x84E0, "IT8Site"},
    {0x84E1, "IT8ColorSequence"},
    {0x84E2, "IT8Header"},
    {0x84E3, "IT8RasterPading"},
    {0x84E4, "IT8BitsPerRunLength"},
    {0x84E5, "IT8BitsPerExtendedRunLength"},
    {0x84E6, "IT8ColorTable"},
    {0x84E7, "IT8ImageColorIndicator"},
    {0x84E8, "IT8BkgColorIndicator"},
    {0x84E9, "IT8ImageColorValue"},
    {0x84EA, "IT8BkgColorValue"},
    {0x84EB, "IT8PixelIntensityRange"},
    {0x84EC, "IT8TransparencyIndicator"},
    {0x84ED, "IT8ColorCharacterization"},
    {0x84EE, "IT8HCUsage"},
    {0x84EF, "IT8TrapIndicator"},
    {0x84F0, "IT8CMYKEquivalent"},
    {0x85B8, "FrameCount"},
    {0x8606, "LeafPKTS"},
    {0x8649, "ImageResources"},
    {0x8769, "Exif IFD Pointer"},
    {0x8773, "InterColorProfile"},
    {0x87AC, "ImageLayer"},
    {0x87BE, "JBIGOptions"},
    {0x8822, "ExposureProgram"},
    {0x8824, "SpectralSensitivity"},
    {0x8825, "GPSIFD"},
    {0x8827, "ISOSpeedRatings"},
    {0x8828, "OECF"},
    {0x8829, "Interlace"},
    {0x882A, "TimeZoneOffset"},
    {0x882B, "SelfTimerMode"},
    {0x8830, "SensitivityType"},
    {0x8831, "StandardOutputSensitivity"},
    {0x8832, "RecommendedExposureIndex"},
    {0x8833, "ISOSpeed"},
    {0x8834, "ISOSpeedLatitudeyyy"},
    {0x8835, "ISOSpeedLatitudezzz"},
    {0x885C, "FaxRecvParams"},
    {0x885D, "FaxSubAddress"},
    {0x885E, "FaxRecvTime"},
    {0x885F, "FaxDCS"},
    {0x8871, "FedexEDR"},
    {0x9000, "ExifVersion"},
    {0x9003, "DateTimeOriginal"},
    {0x9004, "DateTimeDigitized"},
    {0x9101, "ComponentsConfiguration"},
    {0x9102, "CompressedBitsPerPixel"},
    {0x9201, "ShutterSpeedValue"},
    {0x9202, "ApertureValue"},
    {0x9203, "BrightnessValue"},
    {0x9204, "ExposureBiasValue"},
    {0x9205, "MaxApertureValue"},
    {0x9206, "SubjectDistance"},
    {0x9207, "MeteringMode"},
    {0x9208, "LightSource"},
    {0x9209, "Flash"},
    {0x920A, "FocalLength"},
    {0x920B, "FlashEnergy"},
    {0x920C, "SpatialFrequencyResponse"},
    {0x920D, "Noise"},
    {0x920E, "FocalPlaneXResolution"},
    {0x920F, "FocalPlaneYResolution"},
    {0x9210, "FocalPlaneResolutionUnit"},
    {0x9211, "ImageNumber"},
    {0x9212, "SecurityClassification"},
    {0x9213, "ImageHistory"},
    {0x9214, "SubjectArea"},
    {0x9215, "ExposureIndex"},
    {0x9216, "TIFFEPStandardID"},
    {0x9217, "SensingMethod"},
    {0x923F, "StoNits"},
    {0x927C, "MakerNote"},
    {0x9286, "UserComment"},
    {0x9290, "SubSecTime"},
    {0x9291, "SubSecTimeOriginal"},
    {0x9292, "SubSecTimeDigitized"},
    {0x935C, "ImageSourceData"},
    {0x9C9B, "XPTitle"},
    {0x9C9C, "XPComment"},
    {0x9C9D, "XPAuthor"},
    {0x9C9E, "XPKeywords"},
    {0x9C9F, "XPSubject"},
    {0xA000, "FlashpixVersion"},
    {0xA001, "ColorSpace"},
    {0xA002, "PixelXDimension"},
    {0xA003, "PixelYDimension"},
    {0xA004, "RelatedSoundFile"},
    {0xA005, "InteroperabilityIFD"},
    {0xA20B, "FlashEnergy"},
    {0xA20C, "SpatialFrequencyResponse"},
    {0xA20E, "FocalPlaneXResolution"},
    {0xA20F, "FocalPlaneYResolution"},
    {0xA210, "FocalPlaneResolutionUnit"},
    {0xA214, "SubjectLocation"},
    {0xA215, "ExposureIndex"},
    {0xA217, "SensingMethod"},
    {0xA300, "FileSource"},
    {0xA301, "SceneType"},
    {0xA302, "CFAPattern"},
    {0xA401, "CustomRendered"},
    {0xA402, "ExposureMode"},
    {0xA403, "WhiteBalance"},
    {0xA404, "DigitalZoomRatio"},
    {0xA405, "FocalLengthIn35mmFilm"},
    {0xA406, "SceneCaptureType"},
    {0xA407, "GainControl"},
    {0xA408, "Contrast"},
    {0xA409, "Saturation"},
    {0xA40A, "Sharpness"},
    {0xA40B, "DeviceSettingDescription"},
    {0xA40C, "SubjectDistanceRange"},
    {0xA420, "ImageUniqueID"},
    {0xA430, "CameraOwnerName"},
    {0xA431, "BodySerialNumber"},
    {0xA432, "LensSpecification"},
    {0xA433, "LensMake"},
    {0xA434, "LensModel"},
    {0xA435, "LensSerialNumber"},
    {0xA500, "Gamma"},
    {0xC4A5, "PrintIM"},
    {0xC612, "DNGVersion"},
    {0xC613, "DNGBackwardVersion"},
    {0xC614, "UniqueCameraModel"},
    {0xC615, "LocalizedCameraModel"},
    {0xC616, "CFAPlaneColor"},
    {0xC617, "CFALayout"},
    {0xC618, "LinearizationTable"},
    {0xC619, "BlackLevelRepeatDim"},
    {0xC61A, "BlackLevel"},
    {0xC61B, "BlackLevelDeltaH"},
    {0xC61C, "BlackLevelDeltaV"},
    {0xC61D, "WhiteLevel"},
    {0xC61E, "DefaultScale"},
    {0xC61F, "DefaultCropOrigin"},
    {0xC620, "DefaultCropSize"},
    {0xC621, "ColorMatrix1"},
    {0xC622, "ColorMatrix2"},
    {0xC623, "CameraCalibration1"},
    {0xC624, "CameraCalibration2"},
    {0xC625, "ReductionMatrix1"},
    {0xC626, "ReductionMatrix2"},
    {0xC627, "AnalogBalance"},
    {0xC628, "AsShotNeutral"},
    {0xC629, "AsShotWhiteXY"},
    {0xC62A, "BaselineExposure"},
    {0xC62B, "BaselineNoise"},
    {0xC62C, "BaselineSharpness"},
    {0xC62D, "BayerGreenSplit"},
    {0xC62E, "LinearResponseLimit"},
    {0xC62F, "CameraSerialNumber"},
    {0xC630, "LensInfo"},
    {0xC631, "ChromaBlurRadius"},
    {0xC632, "AntiAliasStrength"},
    {0xC633, "ShadowScale"},
    {0xC634, "DNGPrivateData"},
    {0xC635, "MakerNoteSafety"},
    {0xC640, "RawImageSegmentation"},
    {0xC65A, "CalibrationIlluminant1"},
    {0xC65B, "CalibrationIlluminant2"},
    {0xC65C, "BestQualityScale"},
    {0xC65D, "RawDataUniqueID"},
    {0xC68B, "OriginalRawFileName"},
    {0xC68C, "OriginalRawFileData"},
    {0xC68D, "ActiveArea"},
    {0xC68E, "MaskedAreas"},
    {0xC68F, "AsShotICCProfile"},
    {0xC690, "AsShotPreprofileMatrix"},
    {0xC691, "CurrentICCProfile"},
    {0xC692, "CurrentPreProfileMatrix"},
    {0xC6BF, "ColorimetricReference"},
    {0xC6F3, "CameraCalibrationSignature"},
    {0xC6F4, "ProfileCalibrationSignature"},
    {0xC6F5, "ExtraCameraProfiles"},
    {0xC6F6, "AsShotProfileName"},
    {0xC6F7, "NoiseReductionApplied"},
    {0xC6F8, "ProfileName"},
    {0xC6F9, "ProfileHueSatMapDims"},
    {0xC6FA, "ProfileHueSatMapData1"},
    {0xC6FB, "ProfileHueSatMapData2"},
    {0xC6FC, "ProfileToneCurve"},
    {0xC6FD, "ProfileEmbedPolicy"},
    {0xC6FE, "ProfileCopyright"},
    {0xC714, "ForwardMatrix1"},
    {0xC715, "ForwardMatrix2"},
    {0xC716, "PreviewApplicationName"},
    {0xC717, "PreviewApplicationVersion"},
    {0xC718, "PreviewSettingsName"},
    {0xC719, "PreviewSettingsDigest"},
    {0xC71A, "PreviewColorSpace"},
    {0xC71B, "PreviewDateTime"},
    {0xC71C, "RawImageDigest"},
    {0xC71D, "OriginalRawFileDigest"},
    {0xC71E, "SubTileBlockSize"},
    {0xC71F, "RowInterleaveFactor"},
    {0xC725, "ProfileLookTableDims"},
    {0xC726, "ProfileLookTableData"},
    {0xC740, "OpcodeList1"},
    {0xC741, "OpcodeList2"},
    {0xC74E, "OpcodeList3"},
    {0xC761, "NoiseProfile"},
    {0xC763, "TimeCodes"},
    {0xC764, "FrameRate"},
    {0xC772, "TStop"},
    {0xC77F, "TavnoPrivateDirectory"},
    {0xC789, "ReelName"},
    {0xC791, "OriginalDefaultFinalSize"},
    {0xC792, "OriginalBestQualityFinalSize"},
    {0xC793, "OriginalDefaultCropSize"},
    {0xC7A1, "CameraLabel"},
    {0xC7A3, "ProfileHueSatMapEncoding"},
    {0xC7A4, "ProfileLookTableEncoding"},
    {0xC7A5, "BaselineExposureOffset"},
    {0xC7A6, "DefaultBlackRender"},
    {0xC7A7, "NewRawImageDigest"},
    {0xC7A8, "RawToPreviewGain"},
    {0xC7A9, "CacheBlob"},
    {0xC7AA, "CacheVersion"},
    {0xC7B5, "DefaultUserCrop"},
    {0xFE00, "KodakKDCPrivateIFD"},
    {0xFFFF, "DCSHueShiftValues"},
};

// EXIF GPS attribute ids 0x00 to 0x1F, in id order.
const char* const kGpsTags[32] = {
    "GPSVersionID", // 0x00
    "GPSLatitudeRef", // 0x01
    "GPSLatitude", // 0x02
    "GPSLongitudeRef", // 0x03
    "GPSLongitude", // 0x04
    "GPSAltitudeRef", // 0x05
    "GPSAltitude", // 0x06
    "GPSTimeStamp", // 0x07
    "GPSSatellites", // 0x08
    "GPSStatus", // 0x09
    "GPSMeasureMode", // 0x0A
    "GPSDOP", // 0x0B
    "GPSSpeedRef", // 0x0C
    "GPSSpeed", // 0x0D
    "GPSTrackRef", // 0x0E
    "GPSTrack", // 0x0F
    "GPSImgDirectionRef", // 0x10
    "GPSImgDirection", // 0x11
    "GPSMapDatum", // 0x12
    "GPSDestLatitudeRef", // 0x13
    "GPSDestLatitude", // 0x14
    "GPSDestLongitudeRef", // 0x15
    "GPSDestLongitude", // 0x16
    "GPSDestBearingRef", // 0x17
    "GPSDestBearing", // 0x18
    "GPSDestDistanceRef", // 0x19
    "GPSDestDistance", // 0x1A
    "GPSProcessingMethod", // 0x1B
    "GPSAreaInformation", // 0x1C
    "GPSDateStamp", // 0x1D
    "GPSDifferential", // 0x1E
    "GPSHPositioningError", // 0x1F
};

// The private layer directory (0xF001 to 0xF02A); other ids go to the main table.
const IdName kTavnoTags[] = {
    {61441, "Description"},
    {61442, "LayerName"},
    {61443, "LayerID"},
    {61444, "LayerOwnerId"},
    {61445, "LayerType"},
    {61446, "LayerState"},
    {61447, "LayerLocks"},
    {61448, "LayerBlendModeKey"},
    {61449, "LayerBlendChannels"},
    {61450, "LayerOpacity"},
    {61451, "LayerBlendSourceRange"},
    {61452, "LayerBlendDestinationRange"},
    {61453, "LayerSelected"},
    {61472, "ArtisticBackType"},
    {61473, "ArtisticTextureScale"},
    {61474, "ArtisticTextureRough"},
    {61475, "ArtisticColorOpacity"},
    {61476, "ArtisticColorTrans"},
    {61477, "ArtisticBackColor1"},
    {61478, "ArtisticBackColor2"},
    {61479, "ArtisticPaintColor"},
    {61480, "ArtisticPaintBump"},
    {61481, "ArtisticPaintDamp"},
    {61482, "ArtisticTextureBump"},
};

// Binary search over the half-open range [first, last). It relies on the rows being sorted by id:
// a row put in the wrong place raises no error, but it, or some of its neighbours, may no longer
// be found and their entries would get the "Unknown" name. Returns null when the id has no row,
// which callers use to choose their fallback.
const char* findName(const IdName* first, const IdName* last, unsigned int id)
{
    // Gives the first row whose id is not below the one sought, which need not be an exact match.
    // In the main table 0x0103 stops on its own row, while 0x0104, which has none, stops on
    // 0x0106.
    const IdName* it = std::lower_bound(first, last, id, [](const IdName& e, unsigned int v) { return e.id < v; });
    // The end test has to come first, since an id above the last row gives last, which must not be
    // dereferenced: 61483 in the private table does this. The equality test then turns away a mere
    // neighbour, such as 0x0106 found for 0x0104.
    return it != last && it->id == id ? it->name : nullptr;
}

// "Unknown (" + the "Id" attribute in decimal + ")"; nothing between the brackets without one.
QByteArray fallbackName(const PDataNode& node)
{
    // Kept as a QVariant instead of going through nodeId, because a missing attribute must stay
    // distinct from a stored zero: the first gives "Unknown ()", the second "Unknown (0)".
    const QVariant id = node.GetAttribute(QByteArrayLiteral("Id"));
    // The number is decimal although the main table is written in hexadecimal: id 0x0104 becomes
    // "Unknown (260)". Having the id in the name also keeps different unknown entries of one
    // directory apart. ContainerIndex::AddDataNode removes an earlier node of the same name, so a
    // fixed text would let one unknown entry displace another.
    return "Unknown (" + (id.isValid() ? QByteArray::number(id.toUInt()) : QByteArray()) + ")";
}

// The id that selects the name, read from the node's "Id" attribute, which must therefore be set
// before any of the Set...Description methods runs. A missing attribute is an invalid QVariant,
// and toUInt() makes that 0, the same as a real id 0.
unsigned int nodeId(const PDataNode& node)
{
    return node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
}

} // namespace

// Names a node from the main table and, for three date tags, also replaces its text value by a
// date-time. The handle is passed by value, but the writes go through it to the node it refers to,
// so the caller sees them. SetTavnoDescription ends here too for ids outside its own table, so a
// change here also affects entries of the private layer directory.
void TagsFileStruct::SetDescription(PDataNode node)
{
    const unsigned int id = nodeId(node);
    // Id 0 has no row in this table, so a node without an "Id" attribute also comes back null and
    // is named "Unknown ()".
    const char* name = findName(std::begin(kMainTags), std::end(kMainTags), id);
    if (!name) {
        // An unknown entry gets only a name. Returning here leaves its value and its "Type" and
        // "Length" attributes as they were.
        node->name = fallbackName(node);
        return;
    }
    node->name = name;
    // These ids are DateTime, DateTimeOriginal and DateTimeDigitized. Other entries that hold a
    // date or time, such as PreviewDateTime (0xC71B), are not converted and keep the value and
    // type they came with.
    if (id == 0x0132 || id == 0x9003 || id == 0x9004) {
        // Type and Length have to describe the value set at the end of this block, not the text it
        // replaces. The standard EXIF form is 20 ASCII characters with its closing zero; after the
        // conversion the node holds a single date-time, so the length becomes 1. Changing the
        // value without these two, or these without the value, would leave the node contradicting
        // itself.
        node.SetAttribute(QByteArrayLiteral("Type"), TIFF_DATETIME);
        node.SetAttribute(QByteArrayLiteral("Length"), 1);
        // Taken before SetValue below replaces the node's value, as the text is parsed from it.
        const QVariant first = node.GetValue(0);
        QString text;
        // The text may be stored as raw bytes or as something QVariant can turn into a string.
        // Only raw bytes need the cut at the zero byte and an explicit decoding.
        if (first.type() == QVariant::ByteArray) {
            const QByteArray bytes = first.toByteArray();
            // The first zero byte ends the text, and whatever follows it is dropped. For
            // "2020:01:02 03:04:05" and a closing zero, 20 bytes in all, end is 19 and exactly the
            // 19 visible characters remain. Without a zero indexOf gives -1 and the whole array is
            // used; a zero at the very start gives an empty text.
            const int end = bytes.indexOf('\0');
            // The length is passed explicitly because fromLatin1 with a size would carry zero
            // bytes into the string. Latin-1 maps each byte to one character, so stray high bytes
            // cannot make the decoding fail; they reach ExifDateTime as characters.
            text = QString::fromLatin1(bytes.constData(), end < 0 ? bytes.size() : end);
        } else {
            // An invalid QVariant gives an empty string here, so ExifDateTime is still called and
            // the value is still replaced.
            text = first.toString();
        }
        // Text in another layout is kept as an invalid date-time.
        node.SetValue(ExifDateTime(text));
    }
}

// GPS entries need a table of their own because their small ids overlap the main one: id 1 is
// "GPSLatitudeRef" here but "InteroperabilityIndex" in SetDescription. The directory an entry was
// found in, not its id, must decide which method is called. Only the name is set; GPSTimeStamp and
// GPSDateStamp keep their values as read.
void TagsFileStruct::SetGPSDescription(PDataNode node)
{
    const unsigned int id = nodeId(node);
    // The id is the array index itself, so the limit must equal the size of kGpsTags and grow with
    // it. Id 31 gives "GPSHPositioningError", 32 gives "Unknown (32)". A node without an "Id"
    // attribute counts as 0 and is named "GPSVersionID". The explicit QByteArray gives both
    // branches of the conditional the same type.
    node->name = id < 32 ? QByteArray(kGpsTags[id]) : fallbackName(node);
}

// Looks in no table, since vendors number their maker note entries independently of TIFF. Id
// 0x0100 becomes "Unknown (256)" here, where SetDescription would call it "ImageWidth".
void TagsFileStruct::SetMakerNoteDescription(PDataNode node)
{
    node->name = fallbackName(node);
}

// Uses the numbered name for every id, including those the main table lists as DNG tags: 0xC612
// gives "Unknown (50706)" here and "DNGVersion" only through SetDescription.
void TagsFileStruct::SetDNGDescription(PDataNode node)
{
    node->name = fallbackName(node);
}

// Tries the private layer table first and hands everything else to SetDescription, with all that
// method does. Id 61450 becomes "LayerOpacity"; 0x0132 becomes "DateTime" and has its value
// converted; 61460, which falls in a gap of the private table and is absent from the main one,
// becomes "Unknown (61460)".
void TagsFileStruct::SetTavnoDescription(PDataNode node)
{
    const unsigned int id = nodeId(node);
    // Null means the id has no private row. The main table has no ids between 0xF001 and 0xF02A,
    // so the two tables do not compete at present; if one were added there, the private name would
    // win because it is looked up first.
    if (const char* name = findName(std::begin(kTavnoTags), std::end(kTavnoTags), id))
        node->name = name;
    else
        SetDescription(node);
}

} // namespace Tavno::Document::FileFormat
