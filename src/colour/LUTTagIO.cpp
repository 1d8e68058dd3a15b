// The ICC LUT tag types of cLUT: "mft1", "mft2", "mAB " and "mBA ".
#include "colour/LUT.h"

#include "colour/ColourSpaces.h"
#include "colour/IccStructs.h"
#include "colour/Profile.h"
#include "colour/Rounding.h"
#include "colour/TagTypes.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QIODevice>

#include <cmath>

namespace Tavno::CMM {

namespace {

// Sizes the fixed curve and channel arrays below. CountsSupported refuses larger counts, so the
// loops over a tag's inputs and outputs stay inside those arrays.
constexpr int kMax = cLUT::kMaxChannels;

// Number of grid entries, or -1 beyond any size a tag can hold.
std::int64_t GridEntries(int gridPoints, int inputs, int outputs)
{
    // Zero grid points means a table without a grid. It needs no entries, which differs from the
    // -1 of a grid that is too large.
    if (gridPoints <= 0)
        return 0;
    std::int64_t n = outputs;
    for (int i = 0; i < inputs; ++i) {
        // The limit is tested after every factor, not once at the end. The product is at most 2^40
        // before a step, and a one-byte grid count multiplies it by at most 255, so 64 bits cannot
        // overflow. For 33 points, 4 inputs and 3 outputs the result is 33^4 * 3 = 3557763.
        n *= gridPoints;
        if (n > (INT64_C(1) << 40))
            return -1;
    }
    return n;
}

// Channel and grid counts the pipeline can hold and evaluate.
bool CountsSupported(int inputs, int outputs, int gridPoints)
{
    if (inputs < 1 || inputs > kMax || outputs < 1 || outputs > kMax)
        return false;
    if (gridPoints == 0)
        return true;
    // A grid needs two points per axis to have an interval to interpolate in. Two inputs are
    // accepted only without a grid, through the return above.
    return gridPoints >= 2 && (inputs == 1 || (inputs >= 3 && inputs <= cIpol3D::kMaxInputs));
}

// Room for bytes more bytes from the current position, inside the tag and the data.
bool TagHolds(const sTagIO& io, std::int64_t bytes)
{
    const QIODevice* dev = io.stream->device();
    if (!dev || bytes < 0)
        return false;
    // Both limits matter: a tag's stated size can reach past the end of the data, and data can go
    // on after the tag. The sum is made in 64 bits so that offset plus size cannot wrap.
    const std::int64_t tagEnd = static_cast<std::int64_t>(io.offset) + io.size;
    return dev->pos() + bytes <= tagEnd && bytes <= Detail::BytesAvailable(*io.stream);
}

// Entries within 3 of the ramp count as identity.
bool IsIdentityTable(const cGammaTable& c)
{
    const int n = c.Count();
    for (int k = 0; k < n; ++k) {
        // The ramp value is k * 65535 / (n - 1), rounded to nearest by doubling both sides and
        // adding half the divisor. With n = 3 and k = 1 it is (131070 + 2) / 4 = 32768. A single
        // sample is compared with 0, and an empty table passes as identity because the loop never
        // runs.
        const std::int64_t ramp = n > 1 ? (static_cast<std::int64_t>(k) * 65535 * 2 + (n - 1)) / (2 * (n - 1)) : 0;
        if (std::llabs(static_cast<std::int64_t>(c.Table()[k]) - ramp) > 3)
            return false;
    }
    return true;
}

// The counts, grid points and matrix that open an "mft1" or "mft2" tag.
void ReadMftHeader(QDataStream& s, std::uint8_t& in, std::uint8_t& out, std::uint8_t& g, mat33fixed_t& m)
{
    // The fourth byte is padding. It is read only to bring the stream to the matrix, and
    // WriteMftHeader writes it as 0.
    std::uint8_t pad = 0;
    s >> in >> out >> g >> pad;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            s >> m[i][k].v;
}

// Mirrors ReadMftHeader field by field. The counts are cut to one byte each, so they must be at
// most 255.
void WriteMftHeader(QDataStream& s, int in, int out, int g, const mat33fixed_t& m)
{
    s << static_cast<std::uint8_t>(in) << static_cast<std::uint8_t>(out) << static_cast<std::uint8_t>(g)
      << std::uint8_t(0);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            s << m[i][k].v;
}

// n curves of entries 8- or 16-bit samples each, read afresh into curves; identity says
// whether every one is (within 3 of) the ramp.
bool ReadMftCurves(QDataStream& s, cGammaTable* curves, int n, int entries, bool eightBit, bool& identity)
{
    identity = true;
    for (int k = 0; k < n; ++k) {
        // The loaders pass the same array for the input and then the output curves, so each slot
        // is emptied before it is filled again.
        curves[k] = cGammaTable();
        if (!(eightBit ? curves[k].LoadTable8_16(s, entries) : curves[k].LoadTable16_16(s, entries)))
            return false;
        // One flag covers the whole set. If a single curve departs from the ramp, the caller
        // installs all of them, identity ones included.
        identity = identity && IsIdentityTable(curves[k]);
    }
    return true;
}

// Reads the samples in one block and joins each pair high byte first, whatever the byte order of
// the host. The caller must have checked n with TagHolds, which also bounds the buffer allocated
// here, and dst must have room for n values. A short read fails before dst is touched.
bool ReadGrid16(QDataStream& s, std::uint16_t* dst, std::int64_t n)
{
    QByteArray raw(static_cast<int>(n * 2), Qt::Uninitialized);
    if (s.readRawData(raw.data(), raw.size()) != raw.size())
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.constData());
    for (std::int64_t i = 0; i < n; ++i)
        dst[i] = static_cast<std::uint16_t>((p[2 * i] << 8) | p[2 * i + 1]);
    return true;
}

// Like ReadGrid16 but with one byte per sample. Multiplying by 257 repeats the byte in both
// halves, so 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF, and the full range stays the full range.
bool ReadGrid8(QDataStream& s, std::uint16_t* dst, std::int64_t n)
{
    QByteArray raw(static_cast<int>(n), Qt::Uninitialized);
    if (s.readRawData(raw.data(), raw.size()) != raw.size())
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.constData());
    for (std::int64_t i = 0; i < n; ++i)
        dst[i] = static_cast<std::uint16_t>(p[i] * 257);
    return true;
}

void WriteGrid(QDataStream& s, const std::vector<std::uint16_t>& grid, bool bytes)
{
    QByteArray raw;
    raw.reserve(static_cast<int>(grid.size() * (bytes ? 1 : 2)));
    for (std::uint16_t v : grid) {
        if (bytes) {
            // Undoes the widening of ReadGrid8 exactly: 0x8080 / 257 is 0x80.
            raw.append(static_cast<char>(v / 257));
        } else {
            raw.append(static_cast<char>(v >> 8));
            raw.append(static_cast<char>(v & 0xFF));
        }
    }
    s.writeRawData(raw.constData(), raw.size());
}

// Chooses the repair in RepairLab8 when the profile's colour space is not Lab: true clears the low
// bytes of the grid, false scales the matrix. A signature not listed here counts as true.
bool EndsInPCS(icTagSignature sig)
{
    switch (sig) {
    case icSigBToA0Tag:
    case icSigBToA1Tag:
    case icSigBToA2Tag:
    case icSigGamutTag:
    case icSigPreview0Tag:
    case icSigPreview1Tag:
    case icSigPreview2Tag:
        return false;
    default:
        return true;
    }
}

bool IsAToB(icTagSignature sig)
{
    return sig == icSigAToB0Tag || sig == icSigAToB1Tag || sig == icSigAToB2Tag;
}

// The gamut tag is not included, so ReadVersion4 tests for it separately.
bool IsBToA(icTagSignature sig)
{
    return sig == icSigBToA0Tag || sig == icSigBToA1Tag || sig == icSigBToA2Tag;
}

bool IsPreview(icTagSignature sig)
{
    return sig == icSigPreview0Tag || sig == icSigPreview1Tag || sig == icSigPreview2Tag;
}

} // namespace

// Reads the type header and hands over to the reader of that type, with the stream just behind the
// header. The type is kept in m_TagType, which later decides the format that Save writes. An
// unknown signature is reported through BadSignature and fails.
bool cLUT::Load(sTagIO& io)
{
    QDataStream& s = *io.stream;
    icTagBase base;
    if (!Detail::ReadTypeHeader(s, base))
        return false;
    m_TagType = static_cast<icTagTypeSignature>(base.sig);
    switch (base.sig) {
    case icSigLut8Type:
        return Load_8(io);
    case icSigLut16Type:
        return Load_16(io);
    case icSigLutAtoBType:
        return Load_AtoB_V4(io);
    case icSigLutBtoAType:
        return Load_BtoA_V4(io);
    default:
        Detail::BadSignature(s, base.sig);
        return false;
    }
}

bool cLUT::Save(sTagIO& io) const
{
    QDataStream& s = *io.stream;
    // The type is checked before anything is written, so an unknown one leaves the stream
    // untouched. That is also why the default case of the second switch can only be "mBA ".
    switch (m_TagType) {
    case icSigLut8Type:
    case icSigLut16Type:
    case icSigLutAtoBType:
    case icSigLutBtoAType:
        break;
    default:
        qCritical("Bad tag signature %x found\n", static_cast<unsigned>(m_TagType));
        return false;
    }
    s << static_cast<std::uint32_t>(m_TagType) << std::uint32_t(0);
    switch (m_TagType) {
    case icSigLut8Type:
        return Save_8(io);
    case icSigLut16Type:
        return Save_16(io);
    case icSigLutAtoBType:
        return Save_AtoB_V4(io);
    default:
        return Save_BtoA_V4(io);
    }
}

// --- version 2 types ---

bool cLUT::Load_16(sTagIO& io)
{
    QDataStream& s = *io.stream;
    std::uint8_t in = 0, out = 0, g = 0;
    mat33fixed_t m;
    ReadMftHeader(s, in, out, g, m);
    std::uint16_t inEntries = 0, outEntries = 0;
    // Unlike "mft1", this type states the length of its curves. Zero entries mean no curves at
    // all, while a single entry is refused below.
    s >> inEntries >> outEntries;
    if (s.status() != QDataStream::Ok)
        return false;
    // Tables the pipeline cannot hold are refused before anything is built.
    if (!CountsSupported(in, out, g) || inEntries == 1 || outEntries == 1)
        return false;
    // The whole payload is checked at once, two bytes per sample: input curves, grid, output
    // curves. With 3 inputs, 3 outputs, 256 entries per curve and 17 grid points that is 2 * (768
    // + 14739 + 768) = 32550 bytes.
    const std::int64_t grid = GridEntries(g, in, out);
    if (grid < 0 || !TagHolds(io, 2 * (static_cast<std::int64_t>(in) * inEntries + grid + static_cast<std::int64_t>(out) * outEntries)))
        return false;

    // Comes before the reads because the grid samples go straight into the storage of m_Grid.
    Set3DGrid(g, in, out, false);
    cGammaTable curves[kMax];
    bool identity = true;
    if (inEntries != 0) {
        if (!ReadMftCurves(s, curves, in, inEntries, false, identity))
            return false;
        // A set of ramps changes nothing beyond the tolerance, so it is not installed and
        // evaluation has one stage less. Save_16 then writes a two-entry ramp in its place.
        if (!identity)
            SetLinearTable(1, curves);
    }
    if (grid > 0 && !ReadGrid16(s, m_Grid.data(), grid))
        return false;
    if (outEntries != 0) {
        if (!ReadMftCurves(s, curves, out, outEntries, false, identity))
            return false;
        if (!identity)
            SetLinearTable(2, curves);
    }
    // The matrix stands in every header but is kept only for three inputs, and only if it differs
    // from identity.
    if (in == 3 && !m.IsEqual(mat33fixed_t::Identity(), 0.0001f))
        SetMatrix(m);
    return s.status() == QDataStream::Ok;
}

bool cLUT::Load_8(sTagIO& io)
{
    QDataStream& s = *io.stream;
    std::uint8_t in = 0, out = 0, g = 0;
    mat33fixed_t m;
    ReadMftHeader(s, in, out, g, m);
    if (s.status() != QDataStream::Ok)
        return false;
    if (g > 100)
        g = 100;
    if (!CountsSupported(in, out, g))
        return false;
    const std::int64_t grid = GridEntries(g, in, out);
    // The curves of this type always have 256 one-byte entries, so only the grid varies in size.
    if (grid < 0 || !TagHolds(io, static_cast<std::int64_t>(in) * 256 + grid + static_cast<std::int64_t>(out) * 256))
        return false;

    Set3DGrid(g, in, out, false);
    cGammaTable curves[kMax];
    bool identity = true;
    if (!ReadMftCurves(s, curves, in, 256, true, identity))
        return false;
    if (!identity)
        SetLinearTable(1, curves);
    if (grid > 0 && !ReadGrid8(s, m_Grid.data(), grid))
        return false;
    if (!ReadMftCurves(s, curves, out, 256, true, identity))
        return false;
    if (!identity)
        SetLinearTable(2, curves);
    if (in == 3 && !m.IsEqual(mat33fixed_t::Identity(), 0.0001f))
        SetMatrix(m);
    if (s.status() != QDataStream::Ok)
        return false;

    // Runs after the curves, grid and matrix are in place, because it changes the grid and Matrix1
    // and then evaluates the finished table.
    RepairLab8(io);

    // Keep the tag as it is in the file: writing the repaired values back would change it.
    QIODevice* dev = s.device();
    // The stream now stands at the end of the output curves. The kept bytes run from behind the
    // 8-byte type header to here, which is just what Save_8 must write after Save has put out a
    // new header. The device is set back to the end afterwards, and a short read keeps nothing.
    const qint64 end = dev->pos();
    const qint64 begin = static_cast<qint64>(io.offset) + 8;
    if (end > begin && dev->seek(begin)) {
        QByteArray bytes = dev->read(end - begin);
        dev->seek(end);
        if (bytes.size() == end - begin)
            m_Mft1Bytes = bytes;
    }
    return s.status() == QDataStream::Ok;
}

// Widened bytes put L 100 at 0xFFFF, while the engine's version 2 Lab has it at 0xFF00. This
// bridges the two: a matrix scale where Lab enters the table, cleared low bytes in the grid where
// Lab leaves it, and both if the profile's colour space is Lab as well. Profiles with another PCS,
// or no profile, are left alone.
void cLUT::RepairLab8(sTagIO& io)
{
    const cProfile* p = io.profile;
    if (!p || p->PCS() != icSigLabData)
        return;

    auto scaleMatrix = [this]() {
        // Matrix 1 works on three inputs, as the readers keep it: on a table of any other
        // count it would mix words that the table was never given.
        if (m_nInputs != 3)
            return;
        // A table without a matrix starts from identity, so the scale alone becomes its matrix.
        mat33fixed_t m = (m_Flags & eLUT_Matrix1) ? m_Matrix1 : mat33fixed_t::Identity();
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                m[i][k].v = Detail::ClampToInt32(Detail::RoundHalfAway(static_cast<double>(m[i][k].v) * 257.0 / 256.0));
        m_Matrix1 = m;
        m_Flags |= eLUT_Matrix1;
    };
    auto clearLowBytes = [this]() {
        // Takes the widened values to the engine's encoding: 0xFFFF becomes 0xFF00 and the neutral
        // 0x8080 becomes 0x8000.
        for (std::uint16_t& v : m_Grid)
            v &= 0xFF00;
    };

    if (p->ColorSpace() == icSigLabData) {
        scaleMatrix();
        clearLowBytes();
    } else if (EndsInPCS(io.signature)) {
        clearLowBytes();
    } else {
        scaleMatrix();
    }
    // The lambdas change m_Matrix1, m_Flags and m_Grid directly, so the evaluators must be set up
    // again before Eval is used.
    CalcEvaluators();

    if (!(m_Flags & eLUT_Matrix1))
        return;
    const std::uint16_t* white = nullptr;
    const int n = EndPointsBySpace(p->ColorSpace(), &white, nullptr);
    if (n == 0)
        return;
    // L 100 with a and b at zero in version 2 encoding. The table is run on it with the matrix
    // shift off and on, and the setting whose result lies nearer to the white of the colour space
    // is kept.
    const std::uint16_t labWhite[kMax] = {0xFF00, 0x8000, 0x8000};
    // Leaves m_LabMatrixShift at the value it tried, so the caller has to set the final one.
    auto distance = [&](bool shift) {
        m_LabMatrixShift = shift;
        CalcEvaluators();
        std::uint16_t r[kMax] = {};
        Eval(labWhite, r);
        double d = 0.0;
        for (int k = 0; k < n; ++k)
            d += (static_cast<double>(r[k]) - white[k]) * (static_cast<double>(r[k]) - white[k]);
        return std::sqrt(d);
    };
    const double off = distance(false);
    const double on = distance(true);
    // A tie keeps the shift off. The evaluators are set up once more because the last trial ran
    // with it on.
    m_LabMatrixShift = on < off;
    CalcEvaluators();
}

bool cLUT::Save_16(sTagIO& io) const
{
    QDataStream& s = *io.stream;
    WriteMftHeader(s, m_nInputs, m_nOutputs, GridPoints(),
                   (m_Flags & eLUT_Matrix1) ? m_Matrix1 : mat33fixed_t::Identity());
    const bool tl1 = m_Flags & eLUT_TL1, tl2 = m_Flags & eLUT_TL2;
    // A missing curve set is written as two entries, 0 and 65535, which interpolate to a straight
    // line. One entry would not do, as Load_16 refuses it.
    const int inEntries = tl1 ? m_TL1.ipol.SampleCount() : 2;
    const int outEntries = tl2 ? m_TL2.ipol.SampleCount() : 2;
    // The counts are stored in 16 bits, so a longer table cannot be described.
    if (inEntries > 65535 || outEntries > 65535)
        return false;
    s << static_cast<std::uint16_t>(inEntries) << static_cast<std::uint16_t>(outEntries);
    for (int k = 0; k < m_nInputs; ++k) {
        if (tl1)
            for (std::uint16_t e : m_TL1.curves[k].Table())
                s << e;
        else
            s << std::uint16_t(0) << std::uint16_t(65535);
    }
    WriteGrid(s, m_Grid, false);
    for (int k = 0; k < m_nOutputs; ++k) {
        if (tl2)
            for (std::uint16_t e : m_TL2.curves[k].Table())
                s << e;
        else
            s << std::uint16_t(0) << std::uint16_t(65535);
    }
    return s.status() == QDataStream::Ok;
}

bool cLUT::Save_8(sTagIO& io) const
{
    QDataStream& s = *io.stream;
    // A table read from an "mft1" tag goes back byte for byte, since its values in memory may have
    // been changed by RepairLab8. The rest of the method serves tables that have no such bytes.
    if (!m_Mft1Bytes.isEmpty()) {
        s.writeRawData(m_Mft1Bytes.constData(), m_Mft1Bytes.size());
        return s.status() == QDataStream::Ok;
    }
    WriteMftHeader(s, m_nInputs, m_nOutputs, GridPoints(),
                   (m_Flags & eLUT_Matrix1) ? m_Matrix1 : mat33fixed_t::Identity());
    const bool tl1 = m_Flags & eLUT_TL1, tl2 = m_Flags & eLUT_TL2;
    // The format has no field for the curve length, so any count other than 256 cannot be stored.
    if (tl1 && m_TL1.ipol.SampleCount() != 256) {
        qCritical("LUT8 needs 256 entries on prelinearization\n");
        return false;
    }
    if (tl2 && m_TL2.ipol.SampleCount() != 256) {
        qCritical("LUT8 needs 256 entries on postlinearization\n");
        return false;
    }
    // Stored samples are divided by 257 to give bytes. Without curves the index itself is written,
    // which is the 8-bit ramp.
    for (int k = 0; k < m_nInputs; ++k)
        for (int i = 0; i < 256; ++i)
            s << static_cast<std::uint8_t>(tl1 ? m_TL1.curves[k].Table()[i] / 257 : i);
    WriteGrid(s, m_Grid, true);
    for (int k = 0; k < m_nOutputs; ++k)
        for (int i = 0; i < 256; ++i)
            s << static_cast<std::uint8_t>(tl2 ? m_TL2.curves[k].Table()[i] / 257 : i);
    return s.status() == QDataStream::Ok;
}

// --- version 4 types ---

bool cLUT::Load_AtoB_V4(sTagIO& io)
{
    return ReadVersion4(io, true);
}

bool cLUT::Load_BtoA_V4(sTagIO& io)
{
    return ReadVersion4(io, false);
}

bool cLUT::Save_AtoB_V4(sTagIO& io) const
{
    return WriteVersion4(io, true);
}

bool cLUT::Save_BtoA_V4(sTagIO& io) const
{
    return WriteVersion4(io, false);
}

// Reads one curve per channel, each with its own type header, from the current position. The
// curves follow one another on 4-byte boundaries, so after each one the position is rounded up: 13
// becomes 16, and 16 stays.
bool cLUT::ReadCurveSet(sTagIO& io, int which, int channels)
{
    QDataStream& s = *io.stream;
    QIODevice* dev = s.device();
    cGammaTable curves[kMax];
    int most = 0;
    for (int k = 0; k < channels; ++k) {
        if (!curves[k].Load(io))
            return false;
        const qint64 pos = dev->pos();
        if (pos & 3)
            dev->seek((pos + 3) & ~qint64(3));
        most = std::max(most, curves[k].Count());
    }
    // One interpolator serves the whole set, so all curves need the same number of samples. Curves
    // with 2, 256 and 256 entries all end up with 256, so no curve loses samples.
    for (int k = 0; k < channels; ++k)
        if (curves[k].Count() != most)
            curves[k].Resample(most);
    SetLinearTable(which, curves);
    return true;
}

bool cLUT::ReadMatrixElement(sTagIO& io, eLUT_Flags which)
{
    QDataStream& s = *io.stream;
    mat33fixed_t m;
    vec3fixed_t o;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            s >> m[i][k].v;
    s >> o;
    // One check after the twelve numbers is enough, because QDataStream keeps its first error
    // status. Nothing is installed from a short element.
    if (s.status() != QDataStream::Ok)
        return false;
    SetMatrix(which, m, o);
    return true;
}

// Reads the grid element: 16 bytes of grid-point counts, one byte of precision, 3 bytes of
// padding, then the samples. The channel counts come from lut, so ReadVersion4 must set them
// before it calls this. Precision is the number of bytes per sample.
bool ReadCLUT_V4(sTagIO& io, cLUT& lut, unsigned int offset)
{
    QDataStream& s = *io.stream;
    QIODevice* dev = s.device();
    if (!dev->seek(static_cast<qint64>(io.offset) + offset))
        return false;
    std::uint8_t header[20];
    if (s.readRawData(reinterpret_cast<char*>(header), 20) != 20) {
        Detail::FailRead(s, "Invalid CLUT structure\n");
        return false;
    }
    const int precision = header[16];
    if (precision != 1 && precision != 2) {
        Detail::FailRead(s, QString::asprintf("Unknow CLUT precission of '%d'\n", precision).toLatin1().constData());
        return false;
    }
    const int inputs = lut.InputChannels(), outputs = lut.OutputChannels();
    const int g = header[0];
    // One grid-point count serves every dimension: grids with unequal ones are refused.
    for (int k = 1; k < inputs && k < 16; ++k)
        if (header[k] != g)
            return false;
    // A present grid element must have points. CountsSupported alone would let 0 through, as it
    // means no grid there.
    if (g == 0 || !CountsSupported(inputs, outputs, g))
        return false;
    const std::int64_t n = GridEntries(g, inputs, outputs);
    if (n < 0 || !TagHolds(io, n * precision))
        return false;
    lut.Set3DGrid(g, inputs, outputs, false);
    lut.SetPrecision(static_cast<std::uint32_t>(precision));
    std::vector<std::uint16_t>& grid = lut.MutableGrid();
    return precision == 2 ? ReadGrid16(s, grid.data(), n) : ReadGrid8(s, grid.data(), n);
}

// Reads both version 4 types. They hold the same five elements and differ in direction, so aToB
// selects the curve set, matrix and channel count for each. Offsets count from the start of the
// tag, and 0 means that the element is absent.
bool cLUT::ReadVersion4(sTagIO& io, bool aToB)
{
    QDataStream& s = *io.stream;
    QIODevice* dev = s.device();
    std::uint8_t in = 0, out = 0;
    std::uint16_t pad = 0;
    std::uint32_t offB = 0, offMatrix = 0, offM = 0, offGrid = 0, offA = 0;
    s >> in >> out >> pad >> offB >> offMatrix >> offM >> offGrid >> offA;
    if (s.status() != QDataStream::Ok)
        return false;
    if (!CountsSupported(in, out, 0))
        return false;
    // Sets the channel counts with no grid yet. ReadCLUT_V4 takes them from here, and a tag
    // without a grid element stays in this state.
    Set3DGrid(0, in, out, false);

    auto seek = [&](std::uint32_t off) { return dev->seek(static_cast<qint64>(io.offset) + off); };
    // "mAB ": A -> grid -> M -> matrix -> B; "mBA ": B -> matrix -> M -> grid -> A.
    if (offB) {
        // The B, matrix and M elements lie on the same side of the grid, so they share a channel
        // count: the outputs for "mAB ", the inputs for "mBA ". The A curves have the count of the
        // other side.
        if (!seek(offB) || !ReadCurveSet(io, aToB ? 2 : 1, aToB ? out : in))
            return false;
    }
    if (offMatrix) {
        // The matrix works on exactly three channels: with fewer it would take words that no
        // stage before it wrote.
        if ((aToB ? out : in) != 3)
            return false;
        if (!seek(offMatrix) || !ReadMatrixElement(io, aToB ? eLUT_Matrix3 : eLUT_Matrix2))
            return false;
    }
    if (offM) {
        if (!seek(offM) || !ReadCurveSet(io, aToB ? 4 : 3, aToB ? out : in))
            return false;
    }
    if (offGrid) {
        if (!ReadCLUT_V4(io, *this, offGrid))
            return false;
    }
    if (offA) {
        if (!seek(offA) || !ReadCurveSet(io, aToB ? 1 : 2, aToB ? in : out))
            return false;
    }

    // Version 4 Lab has L 100 at 0xFFFF: the sides of the table that carry Lab are
    // re-encoded to the engine's version 2 Lab.
    const cProfile* p = io.profile;
    if (p && p->PCS() == icSigLabData && p->FormatVersion() >= 0x04000000u) {
        LUTFlags lab;
        // The tag's direction tells which side carries Lab: the output for AToB, the input for
        // BToA and gamut, both for previews. Other signatures get no flag.
        if (IsAToB(io.signature))
            lab = eLUT_LabOutV2;
        else if (IsBToA(io.signature) || io.signature == icSigGamutTag)
            lab = eLUT_LabInV4;
        else if (IsPreview(io.signature))
            lab = LUTFlags(eLUT_LabInV4) | eLUT_LabOutV2;
        if (lab)
            SetFlags(m_Flags | lab);
    }
    return s.status() == QDataStream::Ok;
}

// Counterpart of ReadCurveSet. Each curve is followed by its alignment, which the reader skips.
bool cLUT::WriteCurveSet(sTagIO& io, int which, int channels) const
{
    const sCurveSet* set = CurveSet(which);
    for (int k = 0; k < channels; ++k) {
        if (!set->curves[k].Save(io) || !WriteAlignment(*io.stream))
            return false;
    }
    return true;
}

void cLUT::WriteMatrixElement(sTagIO& io, eLUT_Flags which) const
{
    QDataStream& s = *io.stream;
    const mat33fixed_t& m = Matrix(which);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            s << m[i][k].v;
    s << Offset(which);
}

bool cLUT::WriteVersion4(sTagIO& io, bool aToB) const
{
    QDataStream& s = *io.stream;
    QIODevice* dev = s.device();
    s << static_cast<std::uint8_t>(m_nInputs) << static_cast<std::uint8_t>(m_nOutputs) << std::uint16_t(0);
    // The offsets are not known until the elements are written. Five zeros hold their place and
    // are overwritten at the end, and those of absent elements stay 0, which ReadVersion4 takes as
    // absent.
    const qint64 offsetBlock = dev->pos();
    for (int i = 0; i < 5; ++i)
        s << std::uint32_t(0);
    std::uint32_t offsets[5] = {0, 0, 0, 0, 0}; // B, matrix, M, grid, A
    // Offsets are relative to the tag. The type header takes 8 bytes, the counts 4 and the offsets
    // 20, so the first element starts at 32.
    auto here = [&]() { return static_cast<std::uint32_t>(dev->pos() - io.offset); };

    const eLUT_Flags bBit = aToB ? eLUT_TL2 : eLUT_TL1;
    const eLUT_Flags mBit = aToB ? eLUT_TL4 : eLUT_TL3;
    const eLUT_Flags aBit = aToB ? eLUT_TL1 : eLUT_TL2;
    const eLUT_Flags matrixBit = aToB ? eLUT_Matrix3 : eLUT_Matrix2;
    const int bChannels = aToB ? m_nOutputs : m_nInputs;
    const int aChannels = aToB ? m_nInputs : m_nOutputs;

    if (m_Flags & bBit) {
        offsets[0] = here();
        if (!WriteCurveSet(io, aToB ? 2 : 1, bChannels))
            return false;
    }
    if (m_Flags & matrixBit) {
        offsets[1] = here();
        WriteMatrixElement(io, matrixBit);
    }
    if (m_Flags & mBit) {
        offsets[2] = here();
        if (!WriteCurveSet(io, aToB ? 4 : 3, bChannels))
            return false;
    }
    if (m_Flags & eLUT_CLUT) {
        offsets[3] = here();
        const std::uint8_t g = static_cast<std::uint8_t>(GridPoints());
        // The grid has one count for every dimension. All 16 bytes get it, and ReadCLUT_V4
        // compares only those of the inputs in use.
        for (int i = 0; i < 16; ++i)
            s << g;
        const bool bytes = m_Precision == 1;
        s << static_cast<std::uint8_t>(bytes ? 1 : 2) << std::uint8_t(0) << std::uint8_t(0) << std::uint8_t(0);
        WriteGrid(s, m_Grid, bytes);
    }
    if (m_Flags & aBit) {
        offsets[4] = here();
        if (!WriteCurveSet(io, aToB ? 1 : 2, aChannels))
            return false;
    }
    const qint64 end = dev->pos();
    if (!dev->seek(offsetBlock))
        return false;
    for (std::uint32_t o : offsets)
        s << o;
    // Goes back behind the last element, so that whatever is written next does not overwrite the
    // tag.
    if (!dev->seek(end))
        return false;
    return s.status() == QDataStream::Ok;
}

} // namespace Tavno::CMM
