/*
 * Codes a 64 by 64 tile with loss: samples become levels around zero, a cosine transform runs on
 * 16 by 16 blocks, and the coefficients are rounded to signed bytes, reordered and deflated.
 * Decoding takes the same steps backwards. The levelIn and levelOut overloads bring the four
 * element types to one scale of 0 to 255, so a single pair of templates serves them all. The work
 * arrays are members, so a codec object can handle just one tile at a time. Rows of other lengths
 * go to TavnoZipCodec.
 */
#include "formats/native/TavnoZipCodec.h"

#include <cmath>
#include <cstdint>

namespace Tavno::Document::FileFormat::Codecs {

namespace {

constexpr int kTile = 64;
constexpr int kBlock = 16;
constexpr int kElements = kTile * kTile;

// Position of every stored coefficient byte in the work tile: per block (block rows, then
// block columns) first the anti-diagonals 0 to 15 from the bottom-left up, then for all blocks
// again the diagonals 16 to 30.
struct CoefficientOrder {
    int index[kElements];

    // Fills a permutation of 0 to 4095: 136 positions per block in the first pass and 120 in the
    // second, times 16 blocks. The first entries are 0, 64, 1. Encoder and decoder both depend on
    // this order, so changing it makes stored tiles unreadable.
    CoefficientOrder()
    {
        int p = 0;
        for (int b = 0; b < 16; ++b) {
            const int by = b / 4, bx = b % 4;
            for (int d = 0; d < kBlock; ++d)
                for (int u = d; u >= 0; --u)
                    index[p++] = (by * kBlock + u) * kTile + bx * kBlock + (d - u);
        }
        // Starts at position 2176 with index 961, row 15 and column 1 of the first block.
        // Splitting the passes gathers the high frequencies of all blocks at the end, where long
        // runs of zeros are likely.
        for (int b = 0; b < 16; ++b) {
            const int by = b / 4, bx = b % 4;
            for (int j = 1; j < kBlock; ++j)
                for (int u = 15; u >= j; --u)
                    index[p++] = (by * kBlock + u) * kTile + bx * kBlock + (15 + j - u);
        }
    }
};

const CoefficientOrder& order()
{
    // Built on first use; C++ makes this initialisation thread-safe, and the table is only read
    // afterwards, so codecs on several threads can share it.
    static const CoefficientOrder table;
    return table;
}

// Half away from zero, low 8 bits kept (out-of-range values wrap, as stored files expect).
unsigned char quantise(float x)
{
    float r = x >= 0.0f ? std::trunc(x + 0.5f) : std::trunc(x - 0.5f);
    // Only NaN differs from itself.
    if (!(r == r))
        return 0;
    // Converting a float outside the integer's range is undefined, so the value is limited to 2^30
    // either way first.
    if (r > 1073741824.0f)
        r = 1073741824.0f;
    if (r < -1073741824.0f)
        r = -1073741824.0f;
    // 2.5 gives 3 and -2.5 gives -3. 130 is stored as 0x82, which the decoder reads as -126.
    return static_cast<unsigned char>(static_cast<std::int32_t>(r) & 0xFF);
}

// Truncation toward zero limited to [0, top]; NaN gives 0.
template <class T>
T toInteger(float v, float top)
{
    if (!(v > 0.0f))
        return 0;
    // Tested before the cast, because converting a value too large for T is undefined.
    if (v >= top)
        return static_cast<T>(top);
    return static_cast<T>(v);
}

float clampUnit(float v)
{
    // Written as a negated comparison so that NaN also ends up as 0.
    if (!(v > 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

inline float levelIn(unsigned char x)
{
    return float(int(x) - 128);
}
inline float levelIn(unsigned short x)
{
    // 65535 / 257 is 255, so 16-bit samples land on the same levels as bytes: 0 gives -128 and
    // 65535 gives 127.
    return float(x) / 257.0f - 128.0f;
}
inline float levelIn(float x)
{
    return x * 255.0f - 128.0f;
}
inline float levelIn(double x)
{
    return float(x * 255.0 - 128.0);
}

inline void levelOut(float y, unsigned char& out)
{
    // The fraction is cut, not rounded: a level of 9.9 gives 137.
    out = toInteger<unsigned char>(y + 128.0f, 255.0f);
}
inline void levelOut(float y, unsigned short& out)
{
    out = toInteger<unsigned short>((y + 128.0f) * 257.0f, 65535.0f);
}
inline void levelOut(float y, float& out)
{
    out = clampUnit((y + 128.0f) / 255.0f);
}
inline void levelOut(float y, double& out)
{
    out = double(clampUnit((y + 128.0f) / 255.0f));
}

} // namespace

// Fills the 16-point cosine basis: d_[k][n] is the weight of sample n in frequency k. Row 0 is
// sqrt(1/16) and the others carry sqrt(2/16), which makes the rows orthonormal and lets inverse
// use the same table transposed.
TavnoLossyCodec::TavnoLossyCodec(BaseReadWrite* stream) : TavnoZipCodec(stream)
{
    for (int n = 0; n < kBlock; ++n)
        d_[0][n] = 0.25f;
    for (int k = 1; k < kBlock; ++k)
        for (int n = 0; n < kBlock; ++n) {
            // The angle is (2n + 1) k pi / 32.
            double x = double((2 * n + 1) * k);
            x = x * 3.141592653589793;
            x = x * 0.03125;
            d_[k][n] = float(std::cos(x) * 0.3535533905932738);
        }
}

TavnoLossyCodec::~TavnoLossyCodec() = default;

int TavnoLossyCodec::CoefficientIndex(int position)
{
    // The position is not checked and must lie in 0 to 4095.
    return order().index[position];
}

// Single precision, every sum from index 0 upward: the coefficients are 1/16 of the
// orthonormal 2-D DCT-II.
void TavnoLossyCodec::forward()
{
    for (int by = 0; by < kTile; by += kBlock)
        for (int bx = 0; bx < kTile; bx += kBlock) {
            // The 2-D transform is split in two: rows go from a_ to t_, then columns from t_ back
            // to a_. The second array is needed because each sum still reads all 16 inputs.
            for (int r = 0; r < kBlock; ++r)
                for (int k = 0; k < kBlock; ++k) {
                    float sum = 0.0f;
                    for (int n = 0; n < kBlock; ++n)
                        sum += a_[(by + r) * kTile + bx + n] * d_[k][n];
                    t_[(by + r) * kTile + bx + k] = sum;
                }
            for (int u = 0; u < kBlock; ++u)
                for (int c = 0; c < kBlock; ++c) {
                    float sum = 0.0f;
                    for (int n = 0; n < kBlock; ++n)
                        sum += t_[(by + n) * kTile + bx + c] * d_[u][n];
                    // The scale turns the first coefficient into the block's mean, so it fits a
                    // signed byte: a block of constant level 127 sums to 508 along a row, 2032
                    // down the column, and 127 after scaling.
                    a_[(by + u) * kTile + bx + c] = sum * 0.0625f;
                }
        }
}

void TavnoLossyCodec::inverse()
{
    for (int by = 0; by < kTile; by += kBlock)
        for (int bx = 0; bx < kTile; bx += kBlock) {
            for (int r = 0; r < kBlock; ++r)
                for (int n = 0; n < kBlock; ++n) {
                    float sum = 0.0f;
                    for (int k = 0; k < kBlock; ++k)
                        sum += a_[(by + r) * kTile + bx + k] * d_[k][n];
                    t_[(by + r) * kTile + bx + n] = sum;
                }
            for (int m = 0; m < kBlock; ++m)
                for (int c = 0; c < kBlock; ++c) {
                    float sum = 0.0f;
                    for (int u = 0; u < kBlock; ++u)
                        sum += t_[(by + u) * kTile + bx + c] * d_[u][m];
                    // Undoes the 1/16 of forward; without it the picture would shrink towards the
                    // middle level.
                    a_[(by + m) * kTile + bx + c] = sum * 16.0f;
                }
        }
}

template <class T>
long long TavnoLossyCodec::encodeTile(const T* row)
{
    for (int i = 0; i < kElements; ++i)
        a_[i] = levelIn(row[i]);
    forward();
    const CoefficientOrder& o = order();
    // Gathers through the table; decodeTile scatters through the same one.
    for (int p = 0; p < kElements; ++p)
        coefficients_[p] = quantise(a_[o.index[p]]);
    return deflateBytes(coefficients_, kElements);
}

template <class T>
int TavnoLossyCodec::decodeTile(T* row)
{
    // A short coefficient stream is no tile.
    if (inflateBytes(coefficients_, kElements) != kElements)
        return 0;
    const CoefficientOrder& o = order();
    // Bytes are read as signed, so 0xFE is -2. The table hits every index once, so nothing from an
    // earlier tile survives in a_.
    for (int p = 0; p < kElements; ++p)
        a_[o.index[p]] = float(static_cast<signed char>(coefficients_[p]));
    inverse();
    // The row is touched only now, so after a short stream it keeps its old contents.
    for (int i = 0; i < kElements; ++i)
        levelOut(a_[i], row[i]);
    return kElements;
}

int TavnoLossyCodec::DecodeRow(unsigned char* row, int count)
{
    // The two codings differ, so a row must be decoded with the count it was encoded with.
    return count == kElements ? decodeTile(row) : TavnoZipCodec::DecodeRow(row, count);
}

int TavnoLossyCodec::DecodeRow(unsigned short* row, int count)
{
    return count == kElements ? decodeTile(row) : TavnoZipCodec::DecodeRow(row, count);
}

int TavnoLossyCodec::DecodeRow(float* row, int count)
{
    return count == kElements ? decodeTile(row) : TavnoZipCodec::DecodeRow(row, count);
}

int TavnoLossyCodec::DecodeRow(double* row, int count)
{
    return count == kElements ? decodeTile(row) : TavnoZipCodec::DecodeRow(row, count);
}

long long TavnoLossyCodec::EncodeRow(const unsigned char* row, int count)
{
    // codeRecord passes 4096 elements, so tiles of the store take the lossy path.
    return count == kElements ? encodeTile(row) : TavnoZipCodec::EncodeRow(row, count);
}

long long TavnoLossyCodec::EncodeRow(const unsigned short* row, int count)
{
    return count == kElements ? encodeTile(row) : TavnoZipCodec::EncodeRow(row, count);
}

long long TavnoLossyCodec::EncodeRow(const float* row, int count)
{
    return count == kElements ? encodeTile(row) : TavnoZipCodec::EncodeRow(row, count);
}

long long TavnoLossyCodec::EncodeRow(const double* row, int count)
{
    // Doubles are narrowed to float in levelIn, so this path keeps no more precision than the
    // float one.
    return count == kElements ? encodeTile(row) : TavnoZipCodec::EncodeRow(row, count);
}

} // namespace Tavno::Document::FileFormat::Codecs
