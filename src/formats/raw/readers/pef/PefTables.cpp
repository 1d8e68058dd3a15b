// The Pentax colour matrices and lens table.
#include "formats/raw/readers/pef/PefFileStruct.h"
#include "formats/raw/RawMetaNodes.h"

#include <algorithm>

namespace Tavno::Document::FileFormat {

namespace {

struct MatrixSet {
    unsigned int keys[2]; // maker ModelID, CRC-32 of the model text
    double m1[9];          // XYZ to camera, 2850 K
    double m2[9];          // XYZ to camera, 6500 K
};

const MatrixSet kSets[] = {
    {{0x12AA2u, 0x4680EE37u},
     {1.6492, -0.6223, -0.0529, -0.7365, 1.5260, 0.2233, -0.0724, 0.0910, 0.8478},
     {1.0371, -0.2333, -0.1206, -0.8688, 1.6231, 0.2602, -0.1230, 0.1116, 1.1282}},
    {{0x12E76u, 0x4315BB1Du},
     {0.9493, -0.4073, -0.0132, -0.3494, 1.0561, 0.3404, -0.0284, 0.0837, 0.6835},
     {0.8713, -0.2833, -0.0743, -0.4342, 1.1900, 0.2772, -0.0722, 0.1543, 0.6247}},
};

// Cameras the reader knows whose matrices are not filled in yet take the fallback:
// 0x12994 / 0xE63A3EDA, 0x12BA2 / 0x78A47067, 0x12C1E / 0xA8BDBD37, 0x12CD2 / 0xAAFB036E,
// 0x12CFA / 0x424061AA, 0x12D73 / 0x26A562DB, 0x12DB8 / 0xAD1BDA31, 0x12DFE / 0x4B788630,
// 0x12E6C / 0xABAD6F2E.

struct Lens {
    unsigned short id; // (series << 8) + number
    float minFocal, maxFocal, minAperture, maxAperture;
};

const Lens kLenses[] = {
    {0x0311, 85.0f, 85.0f, 2.8f, 2.8f},   {0x0315, 80.0f, 200.0f, 4.7f, 5.6f}, {0x04D6, 35.0f, 35.0f, 2.4f, 2.4f},
    {0x0562, 100.0f, 300.0f, 4.5f, 5.6f}, {0x0700, 21.0f, 21.0f, 3.2f, 3.2f},  {0x08E8, 17.0f, 70.0f, 4.0f, 4.0f},
    {0x1501, 8.5f, 8.5f, 1.9f, 1.9f},     {0x1508, 3.8f, 5.9f, 3.7f, 4.0f},    {0x1605, 18.0f, 18.0f, 8.0f, 8.0f},
};

} // namespace

void PefFileStruct::SetMatrix()
{
    const double* m1 = kFallbackColorMatrix;
    const double* m2 = kFallbackColorMatrix;
    for (const MatrixSet& s : kSets)
        if (s.keys[0] == ModelKey || s.keys[1] == ModelKey) {
            m1 = s.m1;
            m2 = s.m2;
        }
    SetCameraMatrices(*this, m1, m2);
}

std::list<float> PefFileStruct::GetLensType(unsigned int id)
{
    std::list<float> out;
    for (const Lens& l : kLenses)
        if (l.id == id) {
            out = {l.minFocal, l.maxFocal, l.minAperture, l.maxAperture};
            break;
        }
    return out;
}

} // namespace Tavno::Document::FileFormat
