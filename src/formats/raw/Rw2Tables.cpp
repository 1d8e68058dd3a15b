// The Panasonic colour matrices.
#include "formats/raw/Rw2FileStruct.h"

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

// Cameras without measured matrices of their own share one for both illuminants.
const double kFallback[9] = {1.9627, -0.6108, -0.3414, -0.9788, 1.9161, 0.0335, 0.0287, -0.1407, 1.3492};

} // namespace

void Rw2FileStruct::SetMatrix()
{
    const int rows = int(ColorCount);
    ColorMatrix1.resize(Tavno::Detail::SizeT<int>{3, rows});
    ColorMatrix2.resize(Tavno::Detail::SizeT<int>{3, rows});
    const double* m1 = kFallback;
    const double* m2 = kFallback;
    for (const MatrixSet& s : kSets)
        if (s.keys[0] == ModelKey || s.keys[1] == ModelKey) {
            m1 = s.m1;
            m2 = s.m2;
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c) {
            ColorMatrix1(c, r) = r < 3 ? m1[r * 3 + c] : 0.0;
            ColorMatrix2(c, r) = r < 3 ? m2[r * 3 + c] : 0.0;
        }
}

} // namespace Tavno::Document::FileFormat
