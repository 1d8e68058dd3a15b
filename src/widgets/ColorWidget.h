#pragma once

#include "colour/ColourMetaTypes.h"

#include <QColor>
#include <QWidget>

namespace Tavno::GUI {

// A swatch that holds a colour value of the colour layer, shows it through the screen profile,
// opens the colour dialog through a replaceable hook, takes colours dropped from the program's
// colour widgets and reports hover, selection and change. It is empty while the shown alpha is
// 0; emptying keeps the value. GUI thread only.
class ColorWidget : public QWidget {
    Q_OBJECT

public:
    using ColorExchange = Tavno::DataStorage::ColorExchange;

    // The border: colour, width in pixels, corner radius (0 square, negative draws nothing),
    // bevel lines and the inner delimiter line.
    struct sBorderDef {
        QColor color = QColor(131, 130, 129, 255);
        int width = 1;
        int radius = 0;
        bool bevel = false;
        bool innerLine = true;
    };

    // Takes the current value, the parent and the title; returns the chosen value, or the
    // fully transparent value when the user cancels.
    using ColorDialogFunc = ColorExchange (*)(const ColorExchange& value, QWidget* parent, const QString& title);
    // Class-wide; QColorDialogFunc unless replaced.
    static ColorDialogFunc myColorDialogFunc;

    explicit ColorWidget(QWidget* parent = nullptr);

    // Set directly by the owning panel: a right click empties the widget and the context menu
    // is swallowed; 0 a click opens the dialog, 1 a press selects and a double click opens it;
    // reported by changed() when above 0.
    bool emptyAllowed = true;
    int clickMode = 1;
    int id = 0;

    const ColorExchange& color() const { return m_Value; }
    // What is painted: the value in the screen profile, alpha 0 when empty.
    QColor shownColor() const { return m_Shown; }
    bool isEmpty() const { return m_Shown.alpha() == 0; }

    void setEmptyColor();
    // Only while empty: the start colour of the next dialog; nothing is shown or reported.
    void setDefColor(const ColorExchange& value);
    void getStyleOption(sBorderDef& border) const { border = m_Border; }
    // A border colour with alpha 0 sets the width to 0.
    void setStyleOption(const sBorderDef& border);

    // The standard colour dialog starting from the value.
    static ColorExchange QColorDialogFunc(const ColorExchange& value, QWidget* parent, const QString& title);

public slots:
    // Nothing when the value is the same (alpha ignored) and the widget is not empty.
    void setColor(Tavno::DataStorage::ColorExchange value);

signals:
    void colorSelected(Tavno::DataStorage::ColorExchange value);
    void colorChanged(Tavno::DataStorage::ColorExchange value);
    void colorHoverEnter(Tavno::DataStorage::ColorExchange value);
    void colorHoverLeave();
    void changed(int id);

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void callColorDlg();

private:
    void showValue();
    void openDialogLater();

    QColor m_Shown = QColor(0, 0, 0, 0);
    ColorExchange m_Value;
    sBorderDef m_Border;
};

} // namespace Tavno::GUI
