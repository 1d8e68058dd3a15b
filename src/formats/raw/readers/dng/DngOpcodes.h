#pragma once

#include "core/geometry/Rect.h"

#include <boost/shared_ptr.hpp>

#include <QByteArray>

#include <list>
#include <vector>

namespace Tavno::DataStorage {
class PixelPlane;
} // namespace Tavno::DataStorage

namespace Tavno::Document::FileFormat {

// The shared data of one entry of a DNG opcode list; the base changes nothing.
class OpcodeData {
public:
    virtual ~OpcodeData();
    virtual void Apply(Tavno::DataStorage::PixelPlane& plane, unsigned short whiteLevel);
};

// A polynomial over the samples of some colour planes inside an area, on a grid of pitches
// counted from the image origin. 16-bit samples are taken relative to the white level and
// clamped to 0 .. 65535; float samples are capped at 1.0 (negative results stay).
class MapPolynomial : public OpcodeData {
public:
    void Apply(Tavno::DataStorage::PixelPlane& plane, unsigned short whiteLevel) override;

    Tavno::Detail::RectT<int> m_Area;
    unsigned int m_Plane = 0;
    unsigned int m_Planes = 0;
    unsigned int m_RowPitch = 1;
    unsigned int m_ColPitch = 1;
    std::vector<double> m_Coefficients;
    bool m_FourColor = false;
};

// One list entry; copies share the data.
struct Opcode {
    boost::shared_ptr<OpcodeData> m_Data;
};

// The kept opcodes of a list's bytes (big-endian): MapPolynomial (id 8) of versions up to
// 1.4.0.0; all others skipped. Throws "Read error!" when the bytes run out.
std::list<Opcode> ParseOpcodeList(const QByteArray& bytes, bool fourColor);
// Each entry's Apply in order; "Damaged file!" before any when the polynomials together would
// spend more than 256 terms on each colour element of the plane.
void ApplyOpcodes(Tavno::DataStorage::PixelPlane& plane, const std::list<Opcode>& list, unsigned short whiteLevel);

} // namespace Tavno::Document::FileFormat
