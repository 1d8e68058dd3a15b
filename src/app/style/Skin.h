#pragma once

#include <QColor>

namespace Tavno {
namespace Style {
namespace Skin {

// The program's own colour roles beside Qt's palette. The names are also the names in palette
// files, spelled as the files spell them.
enum ColorId : quint32 {
    None = 0,
    Button1 = 1,
    Button2 = 2,
    Splitter1 = 3,
    ChartPen = 4,
    ChartGrid = 5,
    Layers1 = 6,
    Layers2 = 7,
    Layers3 = 8,
    ColorComponent1 = 9,
    RangeGradientSlider1 = 10,
    RangeGradientSlider2 = 11,
    ColorWidget2Pen = 12,
    ColorPalette1 = 13,
    ColorPalette2 = 14,
    ColorPaletteDelimiter = 15,
    ColorPaletteInnerFrame = 16,
    ColorPaletteGradient0 = 17,
    ColorPaletteGradient1 = 18,
    ColorPaletteGradient2 = 19,
    ColorBasketDark = 20,
    ColorBasketLight = 21,
    ColorBasketSelected = 22,
    ColorBasketNormal = 23,
    ColorButton1 = 24,
    ColorButton2 = 25,
    ColorButton3 = 26,
    ColorButton4 = 27,
    ColorButton5 = 28,
    ComponentDark = 29,
    ComponentLight = 30,
    ViewportTilteScheme = 31,
    ZipViewUiBase = 32,
    ZipViewUiHighlight = 33,
    ZipViewUiText = 34,
    OverlayEdge = 35,
    OverlayTransparent = 36,
    SwatchesLine = 37,
    HintText = 38,
    HintBackground = 39,
    SepartingLines = 40,
    TabLineHighlight = 41,
    TabLineShadow = 42,
    TabShadow = 43,
    TabBorder = 44,
    WindowTitle = 45,
    RulersBackground = 46,
    RulersMarks = 47,
    RulersMouseMark = 48,
    NavigatorTicks = 49,
    RollupHeaderColor0 = 50,
    RollupHeaderColor1 = 51,
    RollupHeaderColor2 = 52,
    IndicatorArrowBase = 53,
    IndicatorArrowShadow = 54,
    IndicatorArrowHidhlight = 55,
    IndicatorArrowDisabled = 56,
};

constexpr quint32 LastColorId = IndicatorArrowDisabled;

// The colour of a program role under the application style in force; `defaultColor` when that
// style is not of the skinned family or lacks the role. Nothing is cached: components that keep
// a colour read it again when the style changes.
QColor getColor(ColorId id, QColor defaultColor);

} // namespace Skin
} // namespace Style
} // namespace Tavno
