// The Samsung colour matrices and lens table.
#include "formats/raw/readers/srw/SrwFileStruct.h"
#include "formats/raw/RawMetaNodes.h"

namespace Tavno::Document::FileFormat {

namespace {

struct MatrixSet {
    // Unused slots are 0 and are skipped in SetMatrix.
    unsigned int keys[4]; // CRC-32 values of model texts
    const double* m1;     // XYZ to camera, 2850 K
    const double* m2;     // XYZ to camera, 6500 K
};

const double kFirst1[9] = {0.8306, -0.3396, -0.0291, -0.4093, 1.1851, 0.2540, -0.0400, 0.1133, 0.5868};
const double kFirst2[9] = {0.7557, -0.2522, -0.0739, -0.4679, 1.2949, 0.1894, -0.0840, 0.1777, 0.5311};
const double kThird1[9] = {1.3298, -0.6099, -0.0296, -0.5243, 1.6153, -0.1235, -0.0508, 0.1220, 0.7758};
const double kThird2[9] = {1.0686, -0.4042, -0.1052, -0.3595, 1.3238, 0.0276, -0.0464, 0.1259, 0.5931};

// The cameras whose measured matrices are not filled in yet take the fallback meanwhile.
const double* const kOpen = kFallbackColorMatrix;

// A row with kOpen gives the same result as no row; it marks which model keys belong together. A
// key should stand in one row, since SetMatrix does not stop at a match and a later row would win.
const MatrixSet kSets[] = {
    {{0x867964A6u, 0xEA92DA86u, 0xF0EA6BEEu, 0x0B259D50u}, kFirst1, kFirst2},
    {{0x9DEEB8CFu}, kOpen, kOpen},
    {{0xA6F9AEBEu, 0xF467175Cu}, kThird1, kThird2},
    {{0xAAAC415Fu}, kOpen, kOpen},
    {{0xAFA38892u, 0xD8A4B804u, 0xF36EBF80u}, kOpen, kOpen},
    {{0xB399FA35u}, kOpen, kOpen},
    {{0xE8333098u, 0xF12801D9u, 0xF389EBC7u, 0x199032BEu}, kOpen, kOpen},
    {{0x05AC4120u}, kOpen, kOpen},
};

// The first aperture belongs to the shortest focal length and the second to the longest. Lenses of
// fixed focal length repeat both values.
struct Lens {
    unsigned short id;
    float minFocal, maxFocal, minAperture, maxAperture;
};

const Lens kLenses[] = {
    {1, 30.0f, 30.0f, 2.0f, 2.0f},  {2, 18.0f, 55.0f, 3.5f, 5.6f},  {3, 50.0f, 200.0f, 4.0f, 5.6f},
    {4, 20.0f, 50.0f, 3.5f, 5.6f},  {5, 20.0f, 20.0f, 2.8f, 2.8f},  {6, 18.0f, 200.0f, 3.5f, 6.3f},
    {7, 60.0f, 60.0f, 2.8f, 2.8f},  {8, 16.0f, 16.0f, 2.4f, 2.4f},  {9, 85.0f, 85.0f, 1.4f, 1.4f},
    {10, 45.0f, 45.0f, 1.8f, 1.8f}, {11, 45.0f, 45.0f, 1.8f, 1.8f}, {12, 12.0f, 24.0f, 4.0f, 5.6f},
};

} // namespace

void SrwFileStruct::SetMatrix()
{
    // The fallback stays in place when no key matches, so SetCameraMatrices receives a valid pair
    // for unknown models too.
    const double* m1 = kFallbackColorMatrix;
    const double* m2 = kFallbackColorMatrix;
    for (const MatrixSet& s : kSets)
        for (unsigned int key : s.keys)
            if (key != 0 && key == ModelKey) {
                // Both pointers change together, so the two matrices come from the same set: key
                // 0xEA92DA86 gives kFirst1 and kFirst2.
                m1 = s.m1;
                m2 = s.m2;
            }
    SetCameraMatrices(*this, m1, m2);
}

std::list<float> SrwFileStruct::GetLensType(unsigned int id)
{
    // Id 2 returns 18, 55, 3.5, 5.6, in that order; callers have to read the list by position.
    for (const Lens& l : kLenses)
        if (l.id == id)
            return {l.minFocal, l.maxFocal, l.minAperture, l.maxAperture};
    return {};
}

} // namespace Tavno::Document::FileFormat
