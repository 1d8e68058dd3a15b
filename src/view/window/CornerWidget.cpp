#include "view/window/CornerWidget.h"

#include "view/window/Assistant.h"
#include "view/window/ImageWindow.h"
#include "view/window/Ruler.h"

#include <QMouseEvent>
#include <QPainter>

namespace Tavno::DataView {

CornerWidget::CornerWidget(Assistant* assistant, QWidget* parent)
    : QWidget(parent), m_Assistant(assistant), m_OriginTool(assistant)
{
    setObjectName(QStringLiteral("RulersCorner"));
    // An origin drag whose release went elsewhere hears of it only by a move without the
    // button, which Qt drops before a widget that does not track.
    setMouseTracking(true);
    hide();
}

CornerWidget::~CornerWidget() = default;

void CornerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_Assistant ? m_Assistant->GetSchemeRulers().background : QColor(Qt::white));
}

void CornerWidget::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_ImageWindow)
        return;
    if (m_ImageWindow->LocalToolActive() && m_Assistant && m_ImageWindow->LocalTool() == m_Assistant->GuideTool())
        // A guide pull whose release never came is cancelled first; else this press would go
        // on as that pull instead of moving the origin.
        m_ImageWindow->SetGuideTool(nullptr);
    m_ImageWindow->SetGuideTool(&m_OriginTool);
    PostToMasterViewport(m_ImageWindow, e);
}

void CornerWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton)) {
        // The drag's release went where the corner never heard of it: the crosshair cursor
        // goes, and the origin tool ends the drag at this move as it does one in the viewport.
        if (cursor().shape() == Qt::CrossCursor)
            setCursor(Qt::ArrowCursor);
        if (m_ImageWindow && m_ImageWindow->LocalToolActive() && m_ImageWindow->LocalTool() == &m_OriginTool)
            PostToMasterViewport(m_ImageWindow, e);
        return;
    }
    if (!m_ImageWindow)
        return;
    setCursor(Qt::CrossCursor);
    PostToMasterViewport(m_ImageWindow, e);
}

void CornerWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_ImageWindow)
        return;
    PostToMasterViewport(m_ImageWindow, e);
    setCursor(Qt::ArrowCursor);
}

void CornerWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    // Another button's double click during an origin drag leaves the origin to that drag.
    if (m_Assistant && !m_OriginTool.Pressed())
        m_Assistant->SetOrigin(Detail::PointT<int>(0, 0));
}

void CornerWidget::keyPressEvent(QKeyEvent* e)
{
    if (m_ImageWindow)
        PostToMasterViewport(m_ImageWindow, e);
}

void CornerWidget::keyReleaseEvent(QKeyEvent* e)
{
    if (m_ImageWindow)
        PostToMasterViewport(m_ImageWindow, e);
}

} // namespace Tavno::DataView
