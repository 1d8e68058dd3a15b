#pragma once

#include <QRect>
#include <QWidget>

namespace Tavno::GUI {

// The highlight of a drop zone: a child of its dock, transparent for the mouse, painting a
// filled and outlined rectangle in the skin's overlay colours.
class Overlay : public QWidget {
public:
    explicit Overlay(QWidget* parent);

    void setRectangle(const QRect& rect) { m_Rect = rect; }
    QRect rectangle() const { return m_Rect; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect m_Rect;
};

} // namespace Tavno::GUI
