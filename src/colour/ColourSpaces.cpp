/*
 * Translates between the engine's small colour-space codes and ICC signatures, and answers channel
 * counts and white and black endpoints for a signature. The lookups rest on constant tables whose
 * index carries the meaning, either the code or the number of channels, so the order of their
 * entries must not change. Nothing is allocated or modified, so the functions need no set-up and
 * no call order.
 */
#include "colour/ColourSpaces.h"

namespace Tavno::CMM {

namespace {

// Indexed by eColorSpace. Slot 0 is a filler, and gray and RGB each stand twice, at 1 and 5 and at
// 2 and 6.
constexpr icColorSpaceSignature kCodeToSignature[25] = {
    icMaxEnumData, icSigGrayData, icSigRgbData, icSigXYZData, icSigLabData,
    icSigGrayData, icSigRgbData, icSigCmyData, icSigCmykData, icSigYCbCrData,
    icSigLuvData, icSigLuvKData, icSigHsvData, icSigHlsData, icSigYxyData,
    icSigMCH6Data, icSigMCH7Data, icSigMCH8Data, icSigMCH9Data, icSigMCHAData,
    icSigMCHBData, icSigMCHCData, icSigMCHDData, icSigMCHEData, icSigMCHFData,
};

// Indexed by channel count; slots 0 and 1 are fillers that the searches below start beyond.
constexpr icColorSpaceSignature kNColor[16] = {
    icMaxEnumData, icMaxEnumData, icSig2colorData, icSig3colorData, icSig4colorData,
    icSig5colorData, icSig6colorData, icSig7colorData, icSig8colorData, icSig9colorData,
    icSig10colorData, icSig11colorData, icSig12colorData, icSig13colorData, icSig14colorData,
    icSig15colorData,
};

constexpr icColorSpaceSignature kMch[16] = {
    icMaxEnumData, icSigMCH1Data, icSigMCH2Data, icSigMCH3Data, icSigMCH4Data,
    icSigMCH5Data, icSigMCH6Data, icSigMCH7Data, icSigMCH8Data, icSigMCH9Data,
    icSigMCHAData, icSigMCHBData, icSigMCHCData, icSigMCHDData, icSigMCHEData,
    icSigMCHFData,
};

constexpr std::uint16_t kGrayWhite[1] = {65535};
constexpr std::uint16_t kGrayBlack[1] = {0};
constexpr std::uint16_t kRgbWhite[3] = {65535, 65535, 65535};
constexpr std::uint16_t kRgbBlack[3] = {0, 0, 0};
// Version 2 Lab words: 65280 is L 100, and 32768 is 128 * 256, the zero of a and b.
constexpr std::uint16_t kLabWhite[3] = {65280, 32768, 32768};
constexpr std::uint16_t kLabBlack[3] = {0, 32768, 32768};
// Ink spaces run the other way from RGB: no ink is white, full ink is black.
constexpr std::uint16_t kCmykWhite[4] = {0, 0, 0, 0};
constexpr std::uint16_t kCmykBlack[4] = {65535, 65535, 65535, 65535};
constexpr std::uint16_t kCmyWhite[3] = {0, 0, 0};
constexpr std::uint16_t kCmyBlack[3] = {65535, 65535, 65535};

} // namespace

icColorSpaceSignature ColorSpace_CMM2ICC(eColorSpace code)
{
    if (code <= 0 || code > 24)
        return icMaxEnumData;
    return kCodeToSignature[code];
}

eColorSpace ColorSpace_ICC2CMM(icColorSpaceSignature sig)
{
    // Read backwards, so "GRAY" and "RGB " give their canonical codes 5 and 6.
    for (int code = 24; code >= 3; --code)
        if (kCodeToSignature[code] == sig)
            return static_cast<eColorSpace>(code);
    // Codes exist only from six channels up: the 8-colour signature gives 15 + 8 - 6 = 17, which
    // is eCS_MCH8. Signatures with two to five colours end as eCS_None.
    for (int n = 6; n <= 15; ++n)
        if (kNColor[n] == sig)
            return static_cast<eColorSpace>(eCS_MCH6 + n - 6);
    return eCS_None;
}

int ChannelsOf(icColorSpaceSignature sig)
{
    switch (sig) {
    case icSigGrayData:
        return 1;
    case icSigCmykData:
    case icSigLuvKData:
        return 4;
    default:
        break;
    }
    for (int n = 2; n <= 15; ++n)
        if (kNColor[n] == sig || (n >= 5 && kMch[n] == sig))
            return n;
    // RGB, Lab, XYZ, CMY and the other three-channel spaces arrive here without being listed.
    return 3;
}

// On a return of 0 the out-pointers are left untouched, so test the count before reading through
// them. The tables are static; the caller must not free them, and may read just as many words as
// the count says.
int EndPointsBySpace(icColorSpaceSignature sig, const std::uint16_t** white, const std::uint16_t** black)
{
    const std::uint16_t* w = nullptr;
    const std::uint16_t* b = nullptr;
    int n = 0;
    switch (sig) {
    case icSigGrayData:
        w = kGrayWhite, b = kGrayBlack, n = 1;
        break;
    case icSigRgbData:
        w = kRgbWhite, b = kRgbBlack, n = 3;
        break;
    case icSigLabData:
        w = kLabWhite, b = kLabBlack, n = 3;
        break;
    case icSigCmykData:
        w = kCmykWhite, b = kCmykBlack, n = 4;
        break;
    case icSigCmyData:
        w = kCmyWhite, b = kCmyBlack, n = 3;
        break;
    default:
        return 0;
    }
    if (white)
        *white = w;
    if (black)
        *black = b;
    return n;
}

} // namespace Tavno::CMM
