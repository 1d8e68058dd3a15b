#pragma once

#include "app/style/ExtendedPalette.h"
#include "app/style/TavnoOldStyle.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>

class QProgressBar;
class QStyleOptionTab;

namespace Tavno {
namespace Style {

// The program's style: QWindowsStyle laid out from the skin images below its resource prefix
// (":/style/"), with its standard palette and the program colours of its extended palette.
// The dark style and the themes derive from it and change only the prefix and the palettes.
// GUI thread only.
class TavnoStyle : public TavnoOldStyle {
    Q_OBJECT

public:
    TavnoStyle();
    ~TavnoStyle() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void polish(QApplication* application) override;
    void unpolish(QApplication* application) override;
    void polish(QPalette& palette) override;
    QPalette standardPalette() const override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& pos,
                                     const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap standardPixmap, const QStyleOption* option,
                           const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    int layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                      Qt::Orientation orientation, const QStyleOption* option = nullptr,
                      const QWidget* widget = nullptr) const override;

    bool getPixmap(const char* name, QPixmap& out) const override;

    virtual const ExtendedPalette& extendedPalette() const;
    void setExtendedPalette(const ExtendedPalette& palette);

    // The busy bars' animation step: elapsed milliseconds of the busy clock / 40.
    int busyStep() const { return m_BusyStep; }
    // Whether the busy bars' timer runs.
    bool busyTimerRunning() const { return m_BusyTimer != 0; }

protected:
    void timerEvent(QTimerEvent* event) override;

    // Read prefix() + "Standard.palette" on top of `palette`; false when the file is missing or
    // no palette (then `palette` is unchanged).
    bool loadStandardPaletteFile(QPalette& palette) const;
    // Read prefix() + "Extended.palette" on top of the program colours; false as above.
    bool loadExtendedPaletteFile();

    // The text and icon rectangles of a tab.
    void tabLayout(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect, QRect* iconRect) const;
    // The size of a skin image through getPixmap; 0 x 0 when it is missing.
    QSize skinSize(const char* name) const;
    QSize skinSize(const QString& name) const;

private:
    ExtendedPalette m_ExtendedPalette;
    QList<QPointer<QProgressBar>> m_BusyBars;
    int m_BusyTimer = 0;
    QElapsedTimer m_BusyClock;
    int m_BusyStep = 0;
};

// The average of two colours, channel by channel with integer division.
QColor AverageColor(const QColor& a, const QColor& b);

} // namespace Style
} // namespace Tavno
