#pragma once

#include <QBrush>
#include <QColor>
#include <QSlider>

#include <vector>

namespace Tavno::GUI {

// The slider of the compact parameter controls: one position per pixel of its working width
// (the range follows the size), a press jumps to the pointer, the end of an edit is reported
// with finalizedValue, and the groove can show a gradient of colours converted to the profile
// of the screen that shows it. Vertical when taller than wide. GUI thread only.
class GeneralSlider : public QSlider {
    Q_OBJECT

public:
    explicit GeneralSlider(QWidget* parent = nullptr);

    int WorkingWidth() const { return width() - 2 * m_Indent; }
    int WorkingHeight() const { return height() - 2 * m_Indent; }
    int Indent() const { return m_Indent; }
    // At most a quarter of the current width.
    void SetIndent(int indent);
    bool Captured() const { return m_Captured; }

    void setColors(const QColor* colors, int count);
    void set2Colors(const QColor& c0, const QColor& c1);
    void set3Colors(const QColor& c0, const QColor& c1, const QColor& c2);
    void setColor(const QColor& c);
    void ClearColors();
    // The stored colours, already converted to the screen profile.
    const std::vector<QColor>& Colors() const { return m_Colors; }
    const QBrush& BackgroundBrush() const { return m_Background; }
    // Converts the stored colours from sRGB to the screen profile, in place.
    void ConvertColors();
    virtual void SetBackgroundBrush();

signals:
    void finalizedValue(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void setIndentUnchecked(int indent) { m_Indent = indent; }

private slots:
    void OnValueChanged(int value);

private:
    void setValueFromPointer(const QPoint& pos);
    void colorsChanged();

    bool m_Captured = false;
    bool m_Hover = false;
    std::vector<QColor> m_Colors;
    int m_Indent = 0;
    QBrush m_Background{Qt::transparent, Qt::SolidPattern};
};

// A thin gradient bar with an outline and a small thumb image.
class ColorSliderNew : public GeneralSlider {
    Q_OBJECT

public:
    explicit ColorSliderNew(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_Thumb;
};

} // namespace Tavno::GUI
