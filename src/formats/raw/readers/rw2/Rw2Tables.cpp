// The Panasonic colour matrices.
#include "formats/raw/readers/rw2/Rw2FileStruct.h"
#include "formats/raw/RawMetaNodes.h"

namespace Tavno::Document::FileFormat {

namespace {

struct MatrixSet {
    unsigned int keys[2]; // CRC-32 values of model texts
    double m1[9];          // XYZ to camera, 2850 K
    double m2[9];          // XYZ to camera, 6500 K
};

const MatrixSet kSets[] = {
    {{0x858C8EFFu, 0x3CB4EF95u},
     {0.6677, -0.2053, -0.0634, -0.3371, 1.0566, 0.3253, -0.0725, 0.1551, 0.6614},
     {0.6763, -0.1919, -0.0863, -0.3868, 1.1515, 0.2684, -0.1216, 0.2387, 0.5879}},
    {{0x6F790FE3u, 0x6F790FE3u},
     {1.5103, -0.7784, -0.0173, -0.0776, 0.8139, 0.3163, 0.0879, 0.0250, 0.4804},
     {1.3639, -0.5535, -0.1371, -0.1698, 0.9633, 0.2430, 0.0316, 0.1152, 0.4108}},
};

// Cameras the reader knows whose matrices are not filled in yet take the fallback:
// 0x8EB4A507, 0xB23968EB, 0xB44D9D1B, 0xB530C037, 0xB554ACF2, 0xB60B2342, 0xB8AE1415 / 0x6CEF2BCA,
// 0xBF246821, 0xBFC3D00C, 0xC8C4E09A / 0x51CDB120, 0xCB7CD707, 0xCE2E37BB, 0xCF4E9CAE, 0xCFA43EEE,
// 0xCFA92483, 0xD2BA8EB9, 0xD5D74AA0, 0xD73506FA, 0x0608CA2D, 0x10D030A4, 0x2140FD82, 0x314E5772,
// 0x46B46E87 / 0x4BB3DF03, 0x4792D4D8, 0x4AE18166, 0x4CDE1B1A, 0x50526DAB, 0x5647CD14, 0x56A07539,
// 0x56B2F368, 0x5D985EC1, 0x5E89E599, 0x60BAC42B, 0x67D70032, 0x6CBF871B, 0x6CBFF4BE.

} // namespace

void Rw2FileStruct::SetMatrix()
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

} // namespace Tavno::Document::FileFormat
