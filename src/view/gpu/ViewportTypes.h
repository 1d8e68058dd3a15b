#pragma once

// The vocabulary of the fast viewport and what it paints: draw effects with their draw-order
// classes, insert modes, the pattern and title schemes and the packed line stipple.

#include "core/geometry/Point.h"
#include "core/geometry/Size.h"

#include <QColor>
#include <QFont>
#include <QMetaType>

#include <cstdint>

namespace Tavno::DataView {

// How a connected source is drawn, and where it stands in the draw order.
enum DrawEffect : int {
    deMainPlane = 0,
    deProtected = 1,
    deOverlay = 2,
    deDirect = 3,
    deDirect3Map = 4,
    deMask = 5,
    deMaskInverse = 6,
    deOverlayTop = 7,
    deSelection = 8,
    deContrast = 9,
};

// The effect itself, except that the effects 3 to 6 share class 3.
constexpr int DrawOrderClass(int effect)
{
    return effect >= deDirect && effect <= deMaskInverse ? int(deDirect) : effect;
}

// Two colours and the cell (or stripe) size, in viewport pixels, of a background pattern.
struct SpecialScheme {
    QColor first;
    QColor second;
    int size = 0;

    bool operator==(const SpecialScheme& o) const { return first == o.first && second == o.second && size == o.size; }
    bool operator!=(const SpecialScheme& o) const { return !(*this == o); }
};

// Placement and look of a viewport's title.
struct TitleScheme {
    // Qt alignment flags: 1 left, 2 right, otherwise centred; 32 top, 64 bottom, otherwise
    // centred.
    int alignment = 0;
    int marginH = 0;
    int marginV = 0;
    // Red, green and blue colour the text; the alpha is the opacity of the whole title.
    QColor colour;
    QFont font;

    bool operator==(const TitleScheme& o) const
    {
        return alignment == o.alignment && marginH == o.marginH && marginV == o.marginV && colour == o.colour &&
               font == o.font;
    }
    bool operator!=(const TitleScheme& o) const { return !(*this == o); }
};

// A packed OpenGL line stipple: bits 0 to 15 the pattern, bits 16 to 23 the repeat factor (0
// counts as 1). Pattern 0xFFFF is a solid line drawn without stipple; pattern 0 draws nothing.
class LineStyle {
public:
    constexpr LineStyle(std::uint32_t value = 0x1FFFFu) : m_Value(value) {} // NOLINT: a packed value
    constexpr std::uint32_t value() const { return m_Value; }
    constexpr operator std::uint32_t() const { return m_Value; }
    constexpr std::uint16_t pattern() const { return std::uint16_t(m_Value & 0xFFFFu); }
    constexpr int factor() const
    {
        const int f = int((m_Value >> 16) & 0xFFu);
        return f == 0 ? 1 : f;
    }

private:
    std::uint32_t m_Value;
};

} // namespace Tavno::DataView

namespace Tavno::GPU {

// The place of a new source or decoration relative to a reference.
enum eInsertMode : int {
    eInsertBefore = 0,
    eInsertAfter = 1,
};

} // namespace Tavno::GPU

// The names the viewport's signals and slots are connected by.
using DPoint = Tavno::Detail::PointT<double>;
using ISize = Tavno::Detail::SizeT<int>;
Q_DECLARE_METATYPE(DPoint)
Q_DECLARE_METATYPE(ISize)
