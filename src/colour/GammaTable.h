#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class QDataStream;

namespace Tavno::CMM {

class cSampledCurve;
struct sTagIO;

// A tone curve: n 16-bit entries spaced evenly over the input range (entry i is the
// output for input i * 65535 / (n - 1)), with the ICC parametric description it was built
// from and a stamp that tells whether the entries still match that description.
class cGammaTable {
public:
    // Type 0: the table alone; 1..5: ICC parametric function types 0..4 (plus one);
    // -1..-5: their inverses. Parameters g, a, b, c, d, e, f.
    static constexpr int kMaxParams = 10;
    static constexpr unsigned kMaxEntries = 65530;

    cGammaTable() = default;
    // One entry per sample scaled by 65535 / maximum, halves up, limited to 0..65535.
    cGammaTable(const cSampledCurve& curve, float maximum);
    cGammaTable(const cGammaTable&) = default;
    cGammaTable(cGammaTable&&) noexcept = default;
    // Copies stamp, type and table, and the parameters only when the type is not 0.
    cGammaTable& operator=(const cGammaTable& o);
    cGammaTable& operator=(cGammaTable&& o) noexcept;

    // Fills min(count, 65530) entries from a parametric type; any type outside -5..-1 and
    // 1..5 is fatal.
    cGammaTable& Build(unsigned count, int type, const float* params);
    std::uint32_t CalcCrc32() const;
    bool HasProperEndpoints() const;
    bool IsMonotonic() const;
    // Straightens the first 2 % of a table of 50 or more entries.
    void SlopeLimiting();
    // The inverse curve with count entries (0: as many as this one): exact for an
    // unchanged parametric table, by table lookup otherwise.
    cGammaTable& Reverse(cGammaTable& out, unsigned count = 0) const;
    cGammaTable Reverse(unsigned count) const;
    // 256 entries of B^-1(A(x)).
    cGammaTable& Join(const cGammaTable& a, const cGammaTable& b);
    // n smoothed entries of A(B^-1(x)).
    cGammaTable& Join(const cGammaTable& a, const cGammaTable& b, int n);
    cGammaTable& Resample(int count);
    bool Smooth(float lambda);
    // Exponent of the best-fitting power law, or -1.
    float Estimate(float threshold) const;
    // This table as an L* curve, written as the matching X, Y and Z curves (4096 entries).
    void FromLstarToXYZ(cGammaTable out[3]) const;
    static void CreateLabPrelinearization(cGammaTable out[3]);

    std::uint32_t Stamp() const { return m_Stamp; }
    int Type() const { return m_Type; }
    const float* Params() const { return m_Params; }
    int Count() const { return static_cast<int>(m_Table.size()); }
    const std::vector<std::uint16_t>& Table() const { return m_Table; }
    // Changing entries this way leaves the stamp behind: the table then counts as changed.
    std::vector<std::uint16_t>& Table() { return m_Table; }
    // The table's own linear interpolation at v.
    std::uint16_t Eval(std::uint16_t v) const;

    // ICC "curv" and "para" tag types.
    bool Load(sTagIO& io);
    bool Save(sTagIO& io) const;
    // n big-endian 16-bit entries, or n bytes times 257; the stamp is taken when the
    // stream stays good.
    bool LoadTable16_16(QDataStream& s, int n);
    bool LoadTable8_16(QDataStream& s, int n);

private:
    std::uint32_t m_Stamp = 0;
    std::int32_t m_Type = 0;
    float m_Params[kMaxParams] = {};
    std::vector<std::uint16_t> m_Table;
};

namespace Detail {
// The stamp's CRC register run over bytes (most significant bit first, no zero bits
// appended), starting from reg; complement the result to finish.
std::uint32_t Crc32Feed(std::uint32_t reg, const unsigned char* data, std::size_t n);
// Number of parameters of a parametric type (by its absolute value).
int ParametricParamCount(int type);
} // namespace Detail

} // namespace Tavno::CMM
