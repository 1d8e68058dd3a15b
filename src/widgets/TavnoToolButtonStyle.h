#pragma once

#include <QCommonStyle>

// A widget style for flat tool buttons: a bare icon (no panel, bevel or frame in any state),
// an optional menu arrow and the text. Set on single buttons with QWidget::setStyle; everything
// else is drawn by the application style. Not owned by the buttons. GUI thread only.
class TavnoToolButtonStyle : public QCommonStyle {
    Q_OBJECT

public:
    TavnoToolButtonStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
