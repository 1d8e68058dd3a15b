#include "app/style/TavnoStyle.h"
#include "app/style/ThemeFiles.h"

#include "app/style/SkinValues.h"
#include "app/style/StyleIconEngine.h"
#include "app/style/XmlPalette.h"

#include <QAbstractButton>
#include <QFile>
#include <QVariant>

#include <exception>

// The bundle's registration must be called from the global namespace.
static void registerSkinBundle() { Q_INIT_RESOURCE(TavnoStyle); }

namespace Tavno {
namespace Style {

namespace {

struct DefaultColor {
    Skin::ColorId id;
    QColor color;
};

QColor rgb(int r, int g, int b, int a = 255) { return QColor(r, g, b, a); }

} // namespace

void registerSkinResources()
{
    static bool registered = false;
    if (!registered) {
        registerSkinBundle();
        registered = true;
    }
}

TavnoStyle::TavnoStyle()
{
    setObjectName(QStringLiteral("TavnoStyle"));
    setProperty("ResourcePath", QStringLiteral(":/style/"));
    registerSkinResources();

    // Preloaded so that they sit in the cache; their sizes feed the values shared with painting.
    QPixmap image;
    getPixmap("skin/top-plate-htint.png", image);
    image = QPixmap();
    getPixmap("skin/scrollbars-h-slidingbar-left-clicked.png", image);
    skinScrollCapWidth = image.width();
    image = QPixmap();
    getPixmap("skin/scrollbars-v-slidingbar-up-clicked.png", image);
    skinScrollCapHeight = image.height();
    image = QPixmap();
    getPixmap("skin/palette-progressbar-left.png", image);
    skinProgressLeftWidth = image.width();
    image = QPixmap();
    getPixmap("skin/palette-progressbar-right.png", image);
    skinProgressRightWidth = image.width();
    image = QPixmap();
    getPixmap("skin/palette-progressbar-no-bar.png", image);
    skinProgressHeight = image.height();

    if (!qgetenv("QT_STYLE_NO_PIXMAPCACHE").isNull())
        skinUsePixmapCache = false;

    const QColor lightTabShadow = rgb(85, 85, 85).lighter(180);
    const DefaultColor defaults[] = {
        {Skin::Button1, rgb(131, 131, 141)},
        {Skin::Button2, rgb(161, 161, 171)},
        {Skin::Splitter1, rgb(255, 255, 255, 128)},
        {Skin::ChartPen, Qt::black},
        {Skin::ChartGrid, rgb(187, 187, 187)},
        {Skin::Layers1, Qt::red},
        {Skin::Layers2, Qt::white},
        {Skin::Layers3, Qt::black},
        {Skin::ColorComponent1, rgb(85, 85, 85)},
        {Skin::RangeGradientSlider1, rgb(135, 131, 126)},
        {Skin::RangeGradientSlider2, Qt::white},
        {Skin::ColorWidget2Pen, rgb(200, 0, 0)},
        {Skin::ColorPalette1, rgb(0, 0, 0, 100)},
        {Skin::ColorPalette2, rgb(255, 255, 255, 155)},
        {Skin::ColorPaletteDelimiter, Qt::white},
        {Skin::ColorPaletteInnerFrame, rgb(217, 217, 217)},
        {Skin::ColorPaletteGradient0, rgb(119, 119, 119)},
        {Skin::ColorPaletteGradient1, rgb(185, 185, 185)},
        {Skin::ColorPaletteGradient2, Qt::white},
        {Skin::ColorBasketDark, rgb(153, 153, 153)},
        {Skin::ColorBasketLight, Qt::white},
        {Skin::ColorBasketSelected, Qt::white},
        {Skin::ColorBasketNormal, rgb(0, 0, 0, 0)},
        {Skin::ColorButton1, rgb(192, 220, 192)},
        {Skin::ColorButton2, rgb(217, 217, 217)},
        {Skin::ColorButton3, rgb(119, 119, 119)},
        {Skin::ColorButton4, rgb(185, 185, 185)},
        {Skin::ColorButton5, Qt::white},
        {Skin::ComponentDark, rgb(162, 162, 162)},
        {Skin::ComponentLight, Qt::white},
        {Skin::ViewportTilteScheme, rgb(255, 255, 255, 160)},
        {Skin::ZipViewUiBase, rgb(225, 225, 225)},
        {Skin::ZipViewUiHighlight, rgb(176, 176, 176)},
        {Skin::ZipViewUiText, rgb(112, 112, 112)},
        {Skin::OverlayEdge, rgb(0, 160, 255)},
        {Skin::OverlayTransparent, rgb(0, 160, 255, 100)},
        {Skin::SwatchesLine, rgb(85, 85, 85)},
        {Skin::HintText, rgb(255, 255, 255)},
        {Skin::HintBackground, rgb(136, 136, 136)},
        {Skin::SepartingLines, rgb(112, 112, 112)},
        {Skin::TabLineHighlight, QColor(QRgb(0x555555))},
        {Skin::TabLineShadow, QColor(QRgb(0xe0e0e0))},
        {Skin::TabShadow, lightTabShadow},
        {Skin::TabBorder, QColor(QRgb(0xffffff))},
        {Skin::WindowTitle, rgb(85, 85, 85)},
        {Skin::RulersBackground, rgb(255, 255, 255)},
        {Skin::RulersMarks, rgb(0, 0, 0)},
        {Skin::RulersMouseMark, rgb(136, 136, 136)},
        {Skin::NavigatorTicks, rgb(179, 179, 179)},
        {Skin::RollupHeaderColor0, rgb(224, 224, 224)},
        {Skin::RollupHeaderColor1, rgb(215, 215, 215)},
        {Skin::RollupHeaderColor2, rgb(200, 200, 200)},
        {Skin::IndicatorArrowBase, rgb(85, 85, 85)},
        {Skin::IndicatorArrowShadow, rgb(85, 85, 85)},
        {Skin::IndicatorArrowHidhlight, rgb(255, 255, 255)},
        {Skin::IndicatorArrowDisabled, rgb(200, 200, 200)},
    };
    for (const DefaultColor& entry : defaults)
        m_ExtendedPalette.setColor(entry.id, entry.color);
}

TavnoStyle::~TavnoStyle() = default;

bool TavnoStyle::getPixmap(const char* name, QPixmap& out) const { return TavnoOldStyle::getPixmap(name, out); }

const ExtendedPalette& TavnoStyle::extendedPalette() const { return m_ExtendedPalette; }

void TavnoStyle::setExtendedPalette(const ExtendedPalette& palette)
{
    if (&palette != &m_ExtendedPalette)
        m_ExtendedPalette = palette;
}

QSize TavnoStyle::skinSize(const char* name) const
{
    QPixmap image;
    getPixmap(name, image);
    return image.size();
}

QSize TavnoStyle::skinSize(const QString& name) const { return skinSize(name.toUtf8().constData()); }

bool TavnoStyle::loadStandardPaletteFile(QPalette& palette) const
{
    QFile file(prefix() + QStringLiteral("Standard.palette"));
    if (!openThemeFile(file))
        return false;
    // Read as the bytes stand: text mode drops every CR byte, which runs the lines of a file
    // saved on a Mac together and breaks UTF-16. The XML reader takes line breaks itself.
    try {
        XmlPaletteReader reader(&file);
        palette = reader.readStdPalette(palette);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TavnoStyle::loadExtendedPaletteFile()
{
    QFile file(prefix() + QStringLiteral("Extended.palette"));
    if (!openThemeFile(file))
        return false;
    try {
        XmlPaletteReader reader(&file);
        m_ExtendedPalette = reader.readExtPalette(m_ExtendedPalette);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QPixmap TavnoStyle::standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option,
                                   const QWidget* widget) const
{
    return QWindowsStyle::standardPixmap(standardPixmap, option, widget);
}

QIcon TavnoStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    const char* name = nullptr;
    switch (standardIcon) {
    case SP_FileDialogToParent:
        name = "std/to_parent";
        break;
    case SP_FileDialogNewFolder:
        name = "std/new_folder";
        break;
    case SP_FileDialogDetailedView:
        name = "std/view_detail";
        break;
    case SP_FileDialogContentsView:
        name = "std/view_thumb";
        break;
    case SP_FileDialogListView:
        name = "std/view_list";
        break;
    case SP_ArrowBack:
        name = "std/arrow_back";
        break;
    case SP_ArrowForward:
        name = "std/arrow_forward";
        break;
    default:
        return QWindowsStyle::standardIcon(standardIcon, option, widget);
    }
    const QIcon icon = iconByPrefix(QLatin1String(name));
    if (icon.isNull())
        return QWindowsStyle::standardIcon(standardIcon, option, widget);
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        const_cast<QAbstractButton*>(button)->setProperty(tavnoIconProperty, QLatin1String(name));
    return icon;
}

QColor AverageColor(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2,
                  (a.alpha() + b.alpha()) / 2);
}

} // namespace Style
} // namespace Tavno
