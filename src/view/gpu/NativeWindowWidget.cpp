/*
 * Keeps a borrowed widget on top of its siblings by moving it between parents. Showing the
 * placeholder creates a host beside it and puts the widget inside; hiding dismantles the host and
 * leaves the widget without a parent; moves and resizes carry the geometry over. The pointers are
 * QPointers, which turn null when a widget is deleted elsewhere.
 */
#include "view/gpu/NativeWindowWidget.h"

#include <QPointer>

namespace Tavno::DataView {

struct NativeWindowWidget::sPrivate {
    QPointer<QWidget> stuff;
    QPointer<QWidget> stuffParent;
    QPointer<QWidget> host;
};

NativeWindowWidget::NativeWindowWidget(QWidget* parent) : QWidget(parent), m_Private(new sPrivate)
{
    setMinimumSize(200, 24);
    hide();
}

NativeWindowWidget::~NativeWindowWidget()
{
    if (m_Private->stuff)
        m_Private->stuff->setParent(m_Private->stuffParent);
    // The host is not a child of the placeholder, so Qt does not delete the two together. The
    // carried widget leaves the host first, or it would be deleted as the host's child.
    delete m_Private->host.data();
}

QWidget* NativeWindowWidget::stuff() const
{
    return m_Private->stuff;
}

QWidget* NativeWindowWidget::host() const
{
    return m_Private->host;
}

void NativeWindowWidget::setStuff(QWidget* w)
{
    if (w == m_Private->stuff)
        return;
    if (m_Private->stuff)
        m_Private->stuff->setParent(m_Private->stuffParent);
    m_Private->stuff = w;
    // Read before setParent below replaces it.
    m_Private->stuffParent = w ? w->parentWidget() : nullptr;
    if (!w)
        return;
    w->setParent(m_Private->host);
    // setParent hides a widget, so it must be shown again. Without a host it stays hidden and
    // parentless until showEvent.
    if (m_Private->host)
        w->show();
    resize(w->size());
}

void NativeWindowWidget::dropStuff()
{
    if (!m_Private->stuff)
        return;
    m_Private->stuff->setParent(m_Private->stuffParent);
    m_Private->stuff = nullptr;
    m_Private->stuffParent = nullptr;
}

void NativeWindowWidget::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_Private->host) {
        // A sibling raised over the view, so that it is drawn above the OpenGL surface.
        m_Private->host = new QWidget(parentWidget());
        if (m_Private->stuff) {
            m_Private->stuff->setParent(m_Private->host);
            m_Private->stuff->show();
        }
    }
    m_Private->host->show();
    m_Private->host->raise();
    fixup_geometry();
}

void NativeWindowWidget::hideEvent(QHideEvent* e)
{
    if (m_Private->host) {
        QWidget* host = m_Private->host;
        m_Private->host = nullptr;
        host->hide();
        // The carried widget stays with the placeholder until it is shown again.
        if (m_Private->stuff)
            m_Private->stuff->setParent(nullptr);
        host->deleteLater();
    }
    QWidget::hideEvent(e);
}

void NativeWindowWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    fixup_geometry();
}

void NativeWindowWidget::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    fixup_geometry();
}

void NativeWindowWidget::fixup_geometry()
{
    if (!m_Private->host)
        return;
    QWidget* parent = parentWidget();
    // A host beside the placeholder is placed in their common parent's coordinates; a host without
    // a parent is a window and needs screen coordinates.
    const QPoint origin = parent && m_Private->host->parentWidget() == parent ? pos() : mapToGlobal(QPoint(0, 0));
    m_Private->host->setGeometry(QRect(origin, size()));
    if (m_Private->stuff)
        m_Private->stuff->setGeometry(0, 0, width(), height());
}

} // namespace Tavno::DataView
