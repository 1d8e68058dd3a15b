#pragma once

#include <QCommonStyle>
#include <QPixmap>

// A widget style for push buttons shown as the tabs of a tab row: the button that is on stays
// open at the bottom and joins the base line the others draw. Set on single buttons with
// QWidget::setStyle; everything else is drawn by the application style. Not owned by the
// buttons. GUI thread only.
class TavnoStyledPushBTab : public QCommonStyle {
    Q_OBJECT

public:
    TavnoStyledPushBTab();
    // With outline, tabs that are off get a grey outline under the program's own style.
    explicit TavnoStyledPushBTab(bool outline);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    QPixmap m_Background;
    bool m_Outline = false;
};
