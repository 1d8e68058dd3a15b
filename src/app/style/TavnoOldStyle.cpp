#include "app/style/TavnoOldStyle.h"

#include "app/style/SkinValues.h"

#include <QImageReader>
#include <QPixmapCache>
#include <QStyleOption>
#include <QVariant>

namespace Tavno {
namespace Style {

namespace {

// Read straight from the prefix on every query, without any cache.
QSize oldImageSize(const TavnoOldStyle& style, const char* name)
{
    return QImageReader(style.prefix() + QLatin1String(name)).size().expandedTo(QSize(0, 0));
}

} // namespace

TavnoOldStyle::TavnoOldStyle()
{
    setObjectName(QStringLiteral("TavnoOldStyle"));
    setProperty("ResourcePath", QStringLiteral(":/OldStyle/"));
    // The old style's images live in the skin's bundle too.
    registerSkinResources();
}

TavnoOldStyle::~TavnoOldStyle() = default;

bool TavnoOldStyle::getPixmap(const char* name, QPixmap& out) const
{
    const QString key = QString::fromUtf8(name);
    if (QPixmapCache::find(key, &out))
        return true;
    QPixmap loaded;
    // Both lookups use the property: no class of the family overrides prefix().
    if (!loaded.load(prefix() + key) && !loaded.load(TavnoOldStyle::prefix() + key))
        return false;
    out = loaded;
    QPixmapCache::insert(key, out);
    return true;
}

QString TavnoOldStyle::prefix() const { return property("ResourcePath").toString(); }

int TavnoOldStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_SliderThickness:
        return oldImageSize(*this, "skin/slider_brush.png").height();
    case PM_SliderControlThickness:
        return oldImageSize(*this, "skin/slider_grey_brush.png").height();
    case PM_SliderLength:
        return oldImageSize(*this, "skin/slider_brush.png").width();
    case PM_SliderTickmarkOffset:
        if (qstyleoption_cast<const QStyleOptionSlider*>(option))
            return QWindowsStyle::pixelMetric(metric, option, widget);
        return 0;
    case PM_SliderSpaceAvailable:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const int along = slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height();
            return along - oldImageSize(*this, "skin/slider_brush.png").width();
        }
        return 0;
    default:
        return QWindowsStyle::pixelMetric(metric, option, widget);
    }
}

QSize TavnoOldStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                      const QWidget* widget) const
{
    if (type == CT_Slider) {
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            QSize size = contentsSize;
            const int offset = pixelMetric(PM_SliderTickmarkOffset, option, widget);
            int thickness = pixelMetric(PM_SliderThickness, option, widget);
            if (slider->tickPosition & QSlider::TicksAbove)
                thickness += offset;
            if (slider->tickPosition & QSlider::TicksBelow)
                thickness += offset;
            if (slider->orientation == Qt::Horizontal)
                size.setHeight(thickness);
            else
                size.setWidth(thickness);
            return size;
        }
    }
    return QWindowsStyle::sizeFromContents(type, option, contentsSize, widget);
}

int TavnoOldStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    if (hint == SH_Slider_AbsoluteSetButtons)
        return 1;
    return QWindowsStyle::styleHint(hint, option, widget, returnData);
}

QStyle::SubControl TavnoOldStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                        const QPoint& pos, const QWidget* widget) const
{
    return QCommonStyle::hitTestComplexControl(control, option, pos, widget);
}

QRect TavnoOldStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                    const QWidget* widget) const
{
    return QCommonStyle::subControlRect(control, option, subControl, widget);
}

} // namespace Style
} // namespace Tavno
