// The Fujifilm reader's colour matrices, chosen by the CRC-32 of the model name.
#include "formats/raw/readers/raf/RafFileStruct.h"

#include <algorithm>
#include <iterator>

namespace Tavno::Document::FileFormat {

namespace {

struct MatrixPair {
    double m1[9]; // XYZ to camera under 2850 K, row by row
    double m2[9]; // under 6500 K
};

#define RAF_FALLBACK_ROWS 1.9627, -0.6108, -0.3414, -0.9788, 1.9161, 0.0335, 0.0287, -0.1407, 1.3492
// The camera's own values are not known yet for the groups marked "fallback": they develop
// with the fallback pair until they are.
#define RAF_FALLBACK_PAIR {{RAF_FALLBACK_ROWS}, {RAF_FALLBACK_ROWS}}

const MatrixPair kFallback = RAF_FALLBACK_PAIR;

// One entry per group of models sharing their matrices.
const MatrixPair kGroups[] = {
    RAF_FALLBACK_PAIR, // 0: 0x0B611C90, 0x478D0442, 0xC3B89698 (fallback)
    RAF_FALLBACK_PAIR, // 1: 0x11FDAA5D, 0x8F993FFE (fallback)
    RAF_FALLBACK_PAIR, // 2: 0x15CCF982 (fallback)
    RAF_FALLBACK_PAIR, // 3: 0x31F2ABDC (fallback)
    RAF_FALLBACK_PAIR, // 4: 0x352F5DF6 (fallback)
    {{RAF_FALLBACK_ROWS}, {1.0763, -0.456, -0.0917, -0.3346, 1.1311, 0.2322, -0.0475, 0.1135, 0.5843}}, // 5
    RAF_FALLBACK_PAIR, // 6: 0x44AF1558, 0x5DB42419, 0xF5F2B247 (fallback)
    RAF_FALLBACK_PAIR, // 7: 0x459FA6FD (fallback)
    RAF_FALLBACK_PAIR, // 8: 0x4F5CF386 (fallback)
    RAF_FALLBACK_PAIR, // 9: 0x52232450 (fallback)
    RAF_FALLBACK_PAIR, // 10: 0x5647C2C7 (fallback)
    {{1.267, -0.66, 0.0088, -0.2824, 1.0665, 0.2495, -0.0842, 0.1988, 0.7109},
     {0.8458, -0.2451, -0.0855, -0.4597, 1.2447, 0.2407, -0.1475, 0.2482, 0.6526}}, // 11
    RAF_FALLBACK_PAIR, // 12: 0x5BBEC64D (fallback)
    RAF_FALLBACK_PAIR, // 13: 0x6A134EA3, 0x7D6A9104, 0xDF20234F (fallback)
    RAF_FALLBACK_PAIR, // 14: 0x6F90CA35, 0xF6999B8F (fallback)
    RAF_FALLBACK_PAIR, // 15: 0x72FB3BBF, 0xBA1BB4CF (fallback)
    RAF_FALLBACK_PAIR, // 16: 0x7398358A (fallback)
    RAF_FALLBACK_PAIR, // 17: 0x7AE0214E (fallback)
    RAF_FALLBACK_PAIR, // 18: 0x92E413BC (fallback)
    RAF_FALLBACK_PAIR, // 19: 0x942FD157 (fallback)
    RAF_FALLBACK_PAIR, // 20: 0x96696F0E (fallback)
    RAF_FALLBACK_PAIR, // 21: 0x9B58AC89, 0xA152CDF9, 0xD4FE33ED, 0xD52C5157, 0xE224A33C, 0xE99E1A5D (fallback)
    RAF_FALLBACK_PAIR, // 22: 0xA7D4539C (fallback)
    RAF_FALLBACK_PAIR, // 23: 0xC6C3E6A2 (fallback)
    RAF_FALLBACK_PAIR, // 24: 0xD832AC04, 0xDEF96EEF (fallback)
    RAF_FALLBACK_PAIR, // 25: 0xE3A8B97E (fallback)
    RAF_FALLBACK_PAIR, // 26: 0xE9FF7807 (fallback)
};

struct Key {
    unsigned int key;
    int group;
};

// Sorted by key.
const Key kKeys[] = {
    {0x0B611C90u, 0},  {0x11FDAA5Du, 1},  {0x15CCF982u, 2},  {0x31F2ABDCu, 3},  {0x352F5DF6u, 4},
    {0x3EDD0226u, 5},  {0x44AF1558u, 6},  {0x459FA6FDu, 7},  {0x478D0442u, 0},  {0x4F5CF386u, 8},
    {0x52232450u, 9},  {0x5647C2C7u, 10}, {0x5AB1C722u, 11}, {0x5BBEC64Du, 12}, {0x5DB42419u, 6},
    {0x6A134EA3u, 13}, {0x6F90CA35u, 14}, {0x72FB3BBFu, 15}, {0x7398358Au, 16}, {0x7AE0214Eu, 17},
    {0x7D6A9104u, 13}, {0x8F993FFEu, 1},  {0x9061B588u, 11}, {0x92E413BCu, 18}, {0x942FD157u, 19},
    {0x96696F0Eu, 20}, {0x9B58AC89u, 21}, {0xA152CDF9u, 21}, {0xA7D4539Cu, 22}, {0xBA1BB4CFu, 15},
    {0xC3B89698u, 0},  {0xC6C3E6A2u, 23}, {0xD4FE33EDu, 21}, {0xD52C5157u, 21}, {0xD832AC04u, 24},
    {0xDEF96EEFu, 24}, {0xDF20234Fu, 13}, {0xE224A33Cu, 21}, {0xE3A8B97Eu, 25}, {0xE99E1A5Du, 21},
    {0xE9FF7807u, 26}, {0xF5F2B247u, 6},  {0xF6999B8Fu, 14},
};

static_assert(std::size(kKeys) == 43, "every model key");
static_assert(std::size(kGroups) == 27, "every group");

} // namespace

void RafFileStruct::SetMatrix()
{
    const int rows = int(ColorCount);
    ColorMatrix1.resize(Tavno::Detail::SizeT<int>{3, rows});
    ColorMatrix2.resize(Tavno::Detail::SizeT<int>{3, rows});
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c)
            ColorMatrix1(c, r) = ColorMatrix2(c, r) = 0.0;
    const auto found = std::lower_bound(std::begin(kKeys), std::end(kKeys), ModelKey,
                                        [](const Key& k, unsigned int key) { return k.key < key; });
    const bool known = found != std::end(kKeys) && found->key == ModelKey;
    const MatrixPair& pair = known ? kGroups[found->group] : kFallback;
    for (int r = 0; r < std::min(rows, 3); ++r)
        for (int c = 0; c < 3; ++c) {
            ColorMatrix1(c, r) = pair.m1[r * 3 + c];
            ColorMatrix2(c, r) = known ? pair.m2[r * 3 + c] : pair.m1[r * 3 + c];
        }
}

} // namespace Tavno::Document::FileFormat
