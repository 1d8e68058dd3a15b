/*
 * Keeps colour roles as packed ARGB values in a map and translates between role numbers and their
 * names through one table. Storing replaces the shared value instead of writing into it, which
 * keeps copies of a palette independent. The two name functions use only the table and need no
 * palette object.
 */
#include "app/style/ExtendedPalette.h"

#include <iterator>

namespace Tavno {
namespace Style {

namespace {

// Indexed by ColorId, so the order must follow the enum: entry 29 has to be "ComponentDark". The
// assertion below checks the count only; two swapped names would compile and exchange their
// colours when looked up by name.
const char* const kNames[] = {
    "None",
    "Button1",
    "Button2",
    "Splitter1",
    "ChartPen",
    "ChartGrid",
    "Layers1",
    "Layers2",
    "Layers3",
    "ColorComponent1",
    "RangeGradientSlider1",
    "RangeGradientSlider2",
    "ColorWidget2Pen",
    "ColorPalette1",
    "ColorPalette2",
    "ColorPaletteDelimiter",
    "ColorPaletteInnerFrame",
    "ColorPaletteGradient0",
    "ColorPaletteGradient1",
    "ColorPaletteGradient2",
    "ColorBasketDark",
    "ColorBasketLight",
    "ColorBasketSelected",
    "ColorBasketNormal",
    "ColorButton1",
    "ColorButton2",
    "ColorButton3",
    "ColorButton4",
    "ColorButton5",
    "ComponentDark",
    "ComponentLight",
    "ViewportTilteScheme",
    "ZipViewUiBase",
    "ZipViewUiHighlight",
    "ZipViewUiText",
    "OverlayEdge",
    "OverlayTransparent",
    "SwatchesLine",
    "HintText",
    "HintBackground",
    "SepartingLines",
    "TabLineHighlight",
    "TabLineShadow",
    "TabShadow",
    "TabBorder",
    "WindowTitle",
    "RulersBackground",
    "RulersMarks",
    "RulersMouseMark",
    "NavigatorTicks",
    "RollupHeaderColor0",
    "RollupHeaderColor1",
    "RollupHeaderColor2",
    "IndicatorArrowBase",
    "IndicatorArrowShadow",
    "IndicatorArrowHidhlight",
    "IndicatorArrowDisabled",
};
static_assert(std::size(kNames) == Skin::LastColorId + 1, "one name per colour role");

} // namespace

QColor ExtendedPalette::getColor(Skin::ColorId id, QColor defaultColor) const
{
    const auto it = m_Colors.constFind(id);
    if (it == m_Colors.constEnd())
        return defaultColor;
    QColor color;
    // setRgba() keeps the stored alpha; constructing a QColor from the QRgb would make it opaque.
    color.setRgba(**it);
    return color;
}

void ExtendedPalette::setColor(Skin::ColorId id, QColor color) { setColor(id, static_cast<unsigned int>(color.rgba())); }

void ExtendedPalette::setColor(Skin::ColorId id, unsigned int argb) { m_Colors.insert(id, std::make_shared<const QRgb>(argb)); }

QString ExtendedPalette::NameByColorId(Skin::ColorId id)
{
    // ColorId is unsigned, so the upper bound is the only check needed before indexing.
    if (id > Skin::LastColorId)
        return QString();
    return QString::fromLatin1(kNames[id]);
}

Skin::ColorId ExtendedPalette::ColorIdByName(const QString& name)
{
    // The search starts after entry 0, since "None" and an unknown name both end in the same
    // result.
    for (quint32 id = 1; id <= Skin::LastColorId; ++id)
        if (name == QLatin1String(kNames[id]))
            return Skin::ColorId(id);
    return Skin::None;
}

} // namespace Style
} // namespace Tavno
