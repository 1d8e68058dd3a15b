#include "widgets/docking/Overlay.h"

#include "app/style/Skin.h"

#include <QPainter>
#include <QPen>

namespace Tavno::GUI {

namespace {
// A display context of its own means a native window everywhere but on Windows, and a native
// child makes all its siblings and their parents native too: there it is left out.
#ifdef Q_OS_WIN
constexpr Qt::WindowFlags kOverlayFlags = Qt::FramelessWindowHint | Qt::MSWindowsOwnDC;
#else
constexpr Qt::WindowFlags kOverlayFlags = Qt::FramelessWindowHint;
#endif
} // namespace

Overlay::Overlay(QWidget* parent) : QWidget(parent, kOverlayFlags)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(QRect());
    hide();
}

void Overlay::paintEvent(QPaintEvent*)
{
    if (!m_Rect.isValid())
        return;
    namespace Skin = Style::Skin;
    QPainter painter(this);
    painter.fillRect(m_Rect, Skin::getColor(Skin::OverlayTransparent, QColor(0, 160, 255, 100)));
    const QPen saved = painter.pen();
    painter.setPen(QPen(Skin::getColor(Skin::OverlayEdge, QColor(0, 160, 255, 255)), 2));
    const QRect outline = m_Rect.adjusted(1, 1, -2, -2);
    painter.drawRects(&outline, 1);
    painter.setPen(saved);
}

} // namespace Tavno::GUI
