/*
 * Turns the four-character codes of ICC profiles into typed 32-bit constants that can be compared
 * directly with values read from a big-endian stream. MakeSignature does the packing at compile
 * time, and the enums group the results by the place where a code occurs: colour space, profile
 * class, platform, tag or tag type. Rendering intents are the exception, being small plain
 * numbers.
 */
#pragma once

#include <cstdint>

namespace Tavno::CMM {

// Four characters as the big-endian 32-bit value ICC files store.
constexpr std::uint32_t MakeSignature(const char (&s)[5])
{
    // Each character passes through uint8_t so that a negative char cannot spread its sign into
    // the higher bytes. "RGB " gives 0x52474220: the padding space is part of the code, and the
    // array length of 5 admits exactly four characters plus the terminator.
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16)
        | (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

// Data and connection colour spaces.
enum icColorSpaceSignature : std::uint32_t {
    icSigXYZData = MakeSignature("XYZ "),
    icSigLabData = MakeSignature("Lab "),
    icSigLuvData = MakeSignature("Luv "),
    // The code ends in a lower-case r, unlike the enumerator's spelling; comparison is by exact
    // bytes, so case matters.
    icSigYCbCrData = MakeSignature("YCbr"),
    icSigYxyData = MakeSignature("Yxy "),
    icSigRgbData = MakeSignature("RGB "),
    icSigGrayData = MakeSignature("GRAY"),
    icSigHsvData = MakeSignature("HSV "),
    icSigHlsData = MakeSignature("HLS "),
    icSigCmykData = MakeSignature("CMYK"),
    icSigCmyData = MakeSignature("CMY "),
    icSigLuvKData = MakeSignature("LuvK"),
    // The first character is the channel count as a hexadecimal digit, so 10 channels are "ACLR"
    // and 15 are "FCLR".
    icSig2colorData = MakeSignature("2CLR"),
    icSig3colorData = MakeSignature("3CLR"),
    icSig4colorData = MakeSignature("4CLR"),
    icSig5colorData = MakeSignature("5CLR"),
    icSig6colorData = MakeSignature("6CLR"),
    icSig7colorData = MakeSignature("7CLR"),
    icSig8colorData = MakeSignature("8CLR"),
    icSig9colorData = MakeSignature("9CLR"),
    icSig10colorData = MakeSignature("ACLR"),
    icSig11colorData = MakeSignature("BCLR"),
    icSig12colorData = MakeSignature("CCLR"),
    icSig13colorData = MakeSignature("DCLR"),
    icSig14colorData = MakeSignature("ECLR"),
    icSig15colorData = MakeSignature("FCLR"),
    // A second family for the same counts, with the hexadecimal digit at the end. Its values
    // differ from the "nCLR" ones, so code that switches on the colour space has to handle both.
    icSigMCH1Data = MakeSignature("MCH1"),
    icSigMCH2Data = MakeSignature("MCH2"),
    icSigMCH3Data = MakeSignature("MCH3"),
    icSigMCH4Data = MakeSignature("MCH4"),
    icSigMCH5Data = MakeSignature("MCH5"),
    icSigMCH6Data = MakeSignature("MCH6"),
    icSigMCH7Data = MakeSignature("MCH7"),
    icSigMCH8Data = MakeSignature("MCH8"),
    icSigMCH9Data = MakeSignature("MCH9"),
    icSigMCHAData = MakeSignature("MCHA"),
    icSigMCHBData = MakeSignature("MCHB"),
    icSigMCHCData = MakeSignature("MCHC"),
    icSigMCHDData = MakeSignature("MCHD"),
    icSigMCHEData = MakeSignature("MCHE"),
    icSigMCHFData = MakeSignature("MCHF"),
    // Not a four-character code; it marks the top of the 32-bit range, as do the other icMaxEnum
    // values.
    icMaxEnumData = 0xFFFFFFFFu,
};

enum icProfileClassSignature : std::uint32_t {
    icSigInputClass = MakeSignature("scnr"),
    icSigDisplayClass = MakeSignature("mntr"),
    icSigOutputClass = MakeSignature("prtr"),
    // cProfile::IsIntentSupported treats this class apart: a link profile supports just the intent
    // in its header.
    icSigLinkClass = MakeSignature("link"),
    icSigAbstractClass = MakeSignature("abst"),
    icSigColorSpaceClass = MakeSignature("spac"),
    icSigNamedColorClass = MakeSignature("nmcl"),
    icMaxEnumClass = 0xFFFFFFFFu,
};

enum icPlatformSignature : std::uint32_t {
    icSigMacintosh = MakeSignature("APPL"),
    icSigMicrosoft = MakeSignature("MSFT"),
    icSigSolaris = MakeSignature("SUNW"),
    icSigSGI = MakeSignature("SGI "),
    icSigTaligent = MakeSignature("TGNT"),
    icMaxEnumPlatform = 0xFFFFFFFFu,
};

// The numeric values matter: they are compared with the header field and index the tag arrays in
// IntentTags.cpp, so they must stay 0 to 3 in this order.
enum icRenderingIntent : std::uint32_t {
    icPerceptual = 0,
    icRelativeColorimetric = 1,
    icSaturation = 2,
    icAbsoluteColorimetric = 3,
    icMaxEnumIntent = 0xFFFFFFFFu,
};

// Names under which a profile's tag table lists its data. The digit in the A2B, B2A and pre codes
// selects the intent: 0 perceptual, 1 colorimetric, 2 saturation. There is no fourth set for
// absolute colorimetric.
enum icTagSignature : std::uint32_t {
    icSigAToB0Tag = MakeSignature("A2B0"),
    icSigAToB1Tag = MakeSignature("A2B1"),
    icSigAToB2Tag = MakeSignature("A2B2"),
    icSigBToA0Tag = MakeSignature("B2A0"),
    icSigBToA1Tag = MakeSignature("B2A1"),
    icSigBToA2Tag = MakeSignature("B2A2"),
    icSigPreview0Tag = MakeSignature("pre0"),
    icSigPreview1Tag = MakeSignature("pre1"),
    icSigPreview2Tag = MakeSignature("pre2"),
    icSigGamutTag = MakeSignature("gamt"),
    icSigProfileDescriptionTag = MakeSignature("desc"),
    icSigDeviceMfgDescTag = MakeSignature("dmnd"),
    icSigDeviceModelDescTag = MakeSignature("dmdd"),
    icSigViewingCondDescTag = MakeSignature("vued"),
    icSigCopyrightTag = MakeSignature("cprt"),
    icSigCharTargetTag = MakeSignature("targ"),
    icSigMediaWhitePointTag = MakeSignature("wtpt"),
    icSigMediaBlackPointTag = MakeSignature("bkpt"),
    icSigRedColorantTag = MakeSignature("rXYZ"),
    icSigGreenColorantTag = MakeSignature("gXYZ"),
    icSigBlueColorantTag = MakeSignature("bXYZ"),
    icSigChromaticAdaptationTag = MakeSignature("chad"),
    icSigRedTRCTag = MakeSignature("rTRC"),
    icSigGreenTRCTag = MakeSignature("gTRC"),
    icSigBlueTRCTag = MakeSignature("bTRC"),
    icSigGrayTRCTag = MakeSignature("kTRC"),
    icSigChromaticityTag = MakeSignature("chrm"),
    icSigCalibrationDateTimeTag = MakeSignature("calt"),
    icMaxEnumTag = 0xFFFFFFFFu,
};

// Codes found at the start of the tag data itself, which tell how to parse it. Some share their
// text with a tag, such as "desc", "cprt" and "chrm", so the numbers are equal and only the enum
// type tells the two uses apart.
enum icTagTypeSignature : std::uint32_t {
    icSigTextType = MakeSignature("text"),
    icSigCopyrightType = MakeSignature("cprt"),
    icSigTextDescriptionType = MakeSignature("desc"),
    icSigMultiLocalizedUnicodeType = MakeSignature("mluc"),
    icSigXYZType = MakeSignature("XYZ "),
    icSigS15Fixed16ArrayType = MakeSignature("sf32"),
    icSigCurveType = MakeSignature("curv"),
    icSigParametricCurveType = MakeSignature("para"),
    icSigLut8Type = MakeSignature("mft1"),
    icSigLut16Type = MakeSignature("mft2"),
    // The trailing space belongs to the code here and in "mBA ".
    icSigLutAtoBType = MakeSignature("mAB "),
    icSigLutBtoAType = MakeSignature("mBA "),
    icSigChromaticityType = MakeSignature("chrm"),
    icSigDateTimeType = MakeSignature("dtim"),
    // Type signatures found in the wild in place of "XYZ " and "curv".
    icSigXYZTypeAlias = 0x07C3B10Cu,
    icSigCurveTypeAlias = 0x9478EE00u,
    icMaxEnumType = 0xFFFFFFFFu,
};

// Profile file signature at header offset 36.
constexpr std::uint32_t icMagicNumber = MakeSignature("acsp");
// The engine's own CMM, manufacturer and creator signature.
constexpr std::uint32_t kTavnoSignature = MakeSignature("TVNS");

} // namespace Tavno::CMM
