// DNG opcode lists: reading the kept opcodes and mapping planes by MapPolynomial.
#include "formats/raw/readers/dng/DngOpcodes.h"

#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/tasks/TaskScheduler.h"
#include "formats/FileFormatError.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TAVNO_MAP_AVX 1
#endif

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

class BigEndianBytes {
public:
    explicit BigEndianBytes(const QByteArray& b) : bytes(b) { }
    unsigned int u32()
    {
        need(4);
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + pos;
        pos += 4;
        return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]);
    }
    double f64()
    {
        const unsigned long long hi = u32(), lo = u32();
        const unsigned long long bits = (hi << 32) | lo;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    void skip(unsigned int n)
    {
        need(n);
        pos += n;
    }

private:
    void need(unsigned long long n) const
    {
        if (pos + n > (unsigned long long)bytes.size())
            ThrowFormatError("Read error!");
    }
    const QByteArray& bytes;
    unsigned long long pos = 0;
};

// The polynomial of every step-th element of n from row, each element alone: y = sum of
// c[k] x^k in the order of k, the powers built by repeated products, as one element would be
// mapped by itself; in groups, so that the products of a k run over a group at once.
template <class T>
void mapElements(T* row, int n, unsigned int step, const std::vector<double>& c, double scale)
{
    constexpr int kGroup = 128;
    const std::size_t terms = c.size();
    double x[kGroup], y[kGroup], power[kGroup];
    for (std::int64_t first = 0; first < n;) {
        int count = 0;
        // x / 1 is x to the bit: the division only where it changes something.
        for (std::int64_t i = first; i < n && count < kGroup; i += step, ++count)
            x[count] = scale == 1.0 ? double(row[i]) : double(row[i]) / scale;
        for (int j = 0; j < count; ++j) {
            y[j] = 0.0;
            power[j] = 1.0;
        }
        for (std::size_t k = 0; k < terms; ++k) {
            const double ck = c[k];
            for (int j = 0; j < count; ++j)
                y[j] += ck * power[j];
            if (k + 1 < terms)
                for (int j = 0; j < count; ++j)
                    power[j] *= x[j];
        }
        std::int64_t i = first;
        for (int j = 0; j < count; ++j, i += step) {
            const double r = y[j] * scale;
            if constexpr (std::is_same_v<T, float>) {
                const float f = float(r);
                row[i] = f > 1.0f ? 1.0f : f;
            } else {
                row[i] = r != r ? T(0) : T(std::clamp(std::trunc(r), 0.0, 65535.0));
            }
        }
        first = i;
    }
}

#ifdef TAVNO_MAP_AVX
// mapElements on n consecutive floats, four at a time with the same operations in the same
// order (products and sums of doubles, one rounding to float, values above 1 capped); the
// last n % 4 go through mapElements.
__attribute__((target("avx"))) void mapFloatsAvx(float* row, int n, const std::vector<double>& c, double scale)
{
    const std::size_t terms = c.size();
    const __m256d s = _mm256_set1_pd(scale);
    const __m128 one = _mm_set1_ps(1.0f);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(row + i));
        if (scale != 1.0)
            x = _mm256_div_pd(x, s);
        __m256d y = _mm256_setzero_pd(), power = _mm256_set1_pd(1.0);
        for (std::size_t k = 0; k < terms; ++k) {
            y = _mm256_add_pd(y, _mm256_mul_pd(_mm256_set1_pd(c[k]), power));
            if (k + 1 < terms)
                power = _mm256_mul_pd(power, x);
        }
        const __m128 f = _mm256_cvtpd_ps(_mm256_mul_pd(y, s));
        _mm_storeu_ps(row + i, _mm_blendv_ps(f, one, _mm_cmpgt_ps(f, one)));
    }
    if (i < n)
        mapElements(row + i, n - i, 1, c, scale);
}
#endif

// The elements of one row on the grid: consecutive floats take the wide path where the
// processor has it.
template <class T>
void mapRow(T* row, int n, unsigned int step, const std::vector<double>& c, double scale)
{
#ifdef TAVNO_MAP_AVX
    static const bool avx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    if constexpr (std::is_same_v<T, float>)
        if (step == 1 && avx) {
            mapFloatsAvx(row, n, c, scale);
            return;
        }
#endif
    mapElements(row, n, step, c, scale);
}

// Element-by-element mapping of one channel's rows inside the area, on the pitch grid.
template <class T>
void mapChannel(PixelPlane& plane, int id, const MapPolynomial& m, double scale)
{
    const int left = std::max(0, m.m_Area.left), top = std::max(0, m.m_Area.top);
    const int right = std::min(plane.width(), m.m_Area.right), bottom = std::min(plane.height(), m.m_Area.bottom);
    if (right <= left || bottom <= top)
        return;
    const PixelFormat format(ChannelSet(1, id), std::is_same_v<T, float> ? CT_Float : CT_UInt16);
    const int w = right - left;
    // The first column of the area on the grid; the columns after it every pitch.
    const unsigned int pitch = m.m_ColPitch;
    const unsigned int skip = (pitch - unsigned(left) % pitch) % pitch;
    if (skip >= unsigned(w))
        return;
    // Bands of 64 image rows: blocks never share a tile; each element is mapped alone, so the
    // result is the same on any thread count.
    const int firstBand = top / 64, lastBand = (bottom - 1) / 64;
    Tavno::Tasks::parallelFor(firstBand, lastBand + 1, 1, [&](std::int64_t b0, std::int64_t b1) {
        for (std::int64_t band = b0; band < b1; ++band) {
            const int y0 = std::max(top, int(band) * 64), y1 = std::min(bottom, int(band) * 64 + 64);
            std::vector<T> rows(static_cast<std::size_t>(w) * std::size_t(y1 - y0));
            const Tavno::Detail::RectT<int> rect(left, y0, right, y1);
            getData(plane, rect, rows.data(), unsigned(w * format.pixelSize()), format);
            for (int y = y0; y < y1; ++y) {
                if (unsigned(y) % m.m_RowPitch != 0)
                    continue;
                T* row = &rows[std::size_t(y - y0) * std::size_t(w)];
                mapRow(row + skip, w - int(skip), pitch, m.m_Coefficients, scale);
            }
            setData(plane, rect, rows.data(), unsigned(w * format.pixelSize()), format);
        }
    });
}

// Polynomial terms one list may spend on each colour element of the plane. Real lists hold a
// few polynomials of degree 8 at most; a list of thousands, or of one of a huge degree, would
// cost its length times the plane.
constexpr double kTermsPerElement = 256.0;

// The terms the polynomial spends on the plane: its coefficients on every grid element of its
// area, in each colour plane it selects at most.
double polynomialTerms(const PixelPlane& plane, const MapPolynomial& m, double colours)
{
    if (m.m_RowPitch == 0 || m.m_ColPitch == 0)
        return 0.0;
    const double rows = std::min(plane.height(), m.m_Area.bottom) - std::max(0, m.m_Area.top);
    const double columns = std::min(plane.width(), m.m_Area.right) - std::max(0, m.m_Area.left);
    if (rows <= 0.0 || columns <= 0.0)
        return 0.0;
    const double planes = std::min(double(m.m_Planes), colours);
    return planes * std::ceil(rows / double(m.m_RowPitch)) * std::ceil(columns / double(m.m_ColPitch)) *
           double(m.m_Coefficients.size());
}

} // namespace

OpcodeData::~OpcodeData() = default;

void OpcodeData::Apply(PixelPlane&, unsigned short) { }

void MapPolynomial::Apply(PixelPlane& plane, unsigned short whiteLevel)
{
    // A pitch of 0 is no grid at all.
    if (m_RowPitch == 0 || m_ColPitch == 0)
        return;
    std::vector<int> ids;
    for (int id : plane.channelSet(CF_Color))
        ids.push_back(id);
    static const unsigned int kFourColour[4] = {0, 2, 1, 3};
    std::vector<int> selected;
    for (unsigned long long p = m_Plane; p < (unsigned long long)m_Plane + m_Planes && p < ids.size(); ++p) {
        if (m_FourColor) {
            if (p < 4)
                selected.push_back(ids[std::min<std::size_t>(kFourColour[p], ids.size() - 1)]);
        } else {
            selected.push_back(ids[std::size_t(p)]);
        }
    }
    std::sort(selected.begin(), selected.end());
    for (int id : selected) {
        const int type = plane.channelType(id);
        if (type == CT_UInt16)
            mapChannel<unsigned short>(plane, id, *this, double(whiteLevel));
        else if (type == CT_Float)
            mapChannel<float>(plane, id, *this, 1.0);
    }
}

std::list<Opcode> ParseOpcodeList(const QByteArray& bytes, bool fourColor)
{
    std::list<Opcode> list;
    BigEndianBytes in(bytes);
    const unsigned int count = in.u32();
    for (unsigned int i = 0; i < count; ++i) {
        const unsigned int id = in.u32();
        const unsigned int version = in.u32();
        in.u32(); // flags: optional and required opcodes are treated alike
        const unsigned int size = in.u32();
        if (version >= 0x01040001u || id != 8) {
            in.skip(size);
            continue;
        }
        boost::shared_ptr<MapPolynomial> m(new MapPolynomial);
        const unsigned int top = in.u32(), left = in.u32(), bottom = in.u32(), right = in.u32();
        m->m_Area = Tavno::Detail::RectT<int>(int(std::min(left, 0x7FFFFFFFu)), int(std::min(top, 0x7FFFFFFFu)),
                                              int(std::min(right, 0x7FFFFFFFu)), int(std::min(bottom, 0x7FFFFFFFu)));
        m->m_Plane = in.u32();
        m->m_Planes = in.u32();
        m->m_RowPitch = in.u32();
        m->m_ColPitch = in.u32();
        const unsigned int degree = in.u32();
        // Each coefficient needs 8 bytes: the count is bounded by the list's size.
        if ((unsigned long long)degree + 1 > (unsigned long long)bytes.size() / 8 + 1)
            ThrowFormatError("Read error!");
        for (unsigned int k = 0; k <= degree; ++k) {
            const double c = in.f64();
            m->m_Coefficients.push_back(c != c ? 0.0 : c);
        }
        m->m_FourColor = fourColor;
        list.push_back(Opcode{m});
    }
    return list;
}

void ApplyOpcodes(PixelPlane& plane, const std::list<Opcode>& list, unsigned short whiteLevel)
{
    const double colours = double(plane.channelSet(CF_Color).count());
    double terms = 0.0;
    for (const Opcode& op : list)
        if (const auto* m = dynamic_cast<const MapPolynomial*>(op.m_Data.get()))
            terms += polynomialTerms(plane, *m, colours);
    if (terms > kTermsPerElement * std::max(1.0, double(plane.width()) * double(plane.height()) * colours))
        ThrowFormatError("Damaged file!");
    for (const Opcode& op : list)
        if (op.m_Data)
            op.m_Data->Apply(plane, whiteLevel);
}

} // namespace Tavno::Document::FileFormat
