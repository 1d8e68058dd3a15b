#pragma once

#include <QPixmap>
#include <QString>
#include <QtWidgets/private/qwindowsstyle_p.h>

namespace Tavno {
namespace Style {

// The first-generation skinned style: QWindowsStyle with a few slider metrics from its own
// images under ":/OldStyle/", and the skin image lookup every later style uses. It has no
// meta-object of its own (it answers as QWindowsStyle).
class TavnoOldStyle : public QWindowsStyle {
public:
    TavnoOldStyle();
    ~TavnoOldStyle() override;

    // Horizontal sliders from the old images and a wedge-shaped value indicator (the first
    // custom complex control); everything else is QWindowsStyle's.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& pos,
                                     const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;

    // A skin image by its name below the resource prefix (UTF-8), kept in QPixmapCache under
    // the bare name. True when `out` now holds it; a missing image leaves `out` as it was.
    virtual bool getPixmap(const char* name, QPixmap& out) const;
    // The "ResourcePath" property: where the style's images and palettes are found.
    virtual QString prefix() const;
};

} // namespace Style
} // namespace Tavno
