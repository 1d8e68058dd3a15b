/*
 * Lets a side strip show its content widget in place or, when rolled up, in a popup opened by
 * hovering. The one contents widget is reparented between two layouts: showPopup moves it into the
 * popup, setExpanded(true) brings it back. Enter and leave events of the strip and, through an
 * event filter, of the popup start and stop two single-shot timers that open and close the popup.
 * Clicks on the strip's own button or on outer buttons end in setExpanded, which updates icon and
 * background before reporting the change.
 */
#include "widgets/RollupBar.h"

#include "app/style/SkinHelpers.h"
#include "app/style/StyleIconEngine.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QEvent>
#include <QToolButton>

namespace Tavno::GUI {

namespace {
// Shared by all bars: while positive, the next enter of a rolled-up bar only counts it down,
// so a bar rolled up under the pointer does not pop out at once.
int g_HoverSkip = 0;
} // namespace

RollupBar::RollupBar(QWidget* parent, Qt::ToolBarArea area, QWidget* contents) : QWidget(parent)
{
    m_Popup = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    m_PopupLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_Popup);
    m_PopupLayout->setContentsMargins(0, 0, 0, 0);
    m_PopupLayout->setSpacing(0);
    m_Popup->installEventFilter(this);

    m_RollupButton = new QToolButton(this);
    m_RollupButton->setObjectName(QStringLiteral("rollupBtn"));
    m_RollupButton->setCheckable(false);
    m_RollupButton->setAutoRaise(true);
    m_RollupButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_RollupButton->setIconSize(QSize(16, 16));
    Style::setTavnoShape(m_RollupButton, "None");
    connect(m_RollupButton, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    // Taken before a pixmap can replace the brush, so rebuildBack can return to it.
    m_DefaultBrush = m_RollupButton->palette().brush(QPalette::Current, QPalette::Window);

    m_ShowTimer.setSingleShot(true);
    m_ShowTimer.setInterval(250);
    m_HideTimer.setSingleShot(true);
    m_HideTimer.setInterval(350);
    connect(&m_ShowTimer, &QTimer::timeout, this, &RollupBar::showPopup);
    connect(&m_HideTimer, &QTimer::timeout, this, &RollupBar::hidePopup);

    m_Layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_Layout->setContentsMargins(0, 0, 0, 0);
    m_Layout->setSpacing(0);
    // The strip's minimum and maximum size follow the layout, so it narrows to the button when the
    // contents are hidden.
    m_Layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_Layout->addWidget(m_RollupButton);

    // With the default NoToolBarArea nothing is rebuilt here: the layout stays left to right and
    // the button has no icon until a later rebuildIcon.
    if (area != m_Area) {
        m_Area = area;
        rebuildFrame();
        rebuildIcon();
    }
    setContentsWidget(contents);
    m_RollupButton->setVisible(m_RollupEnabled && (!m_OuterControl || !m_Expanded));
}

RollupBar::~RollupBar()
{
    // Popup and button are children deleted by the base destructor, after the members are gone, so
    // timers, clicks and the event filter are cut off first.
    m_ShowTimer.stop();
    m_HideTimer.stop();
    disconnect(&m_ShowTimer, nullptr, this, nullptr);
    disconnect(&m_HideTimer, nullptr, this, nullptr);
    disconnect(m_RollupButton, nullptr, this, nullptr);
    if (m_Outer1)
        disconnect(m_Outer1, nullptr, this, nullptr);
    if (m_Outer2)
        disconnect(m_Outer2, nullptr, this, nullptr);
    m_Popup->removeEventFilter(this);
}

void RollupBar::setContentsWidget(QWidget* contents)
{
    // Setting the current widget again must stop here, or it would be scheduled for deletion below
    // and then reinstalled.
    if (contents == m_Contents)
        return;
    if (m_Contents) {
        if (m_Expanded)
            m_Contents->hide();
        // The old contents may sit in either layout, depending on whether the popup has been
        // opened since the last expansion; removing a widget from a layout that lacks it does
        // nothing. The bar owns its contents and deletes them once control returns to the event
        // loop.
        m_Layout->removeWidget(m_Contents);
        m_PopupLayout->removeWidget(m_Contents);
        m_Contents->deleteLater();
    }
    m_Contents = contents;
    if (m_Contents) {
        m_Contents->setParent(this);
        m_Layout->addWidget(m_Contents);
        // Reparenting hides a widget, so its visibility has to be set again. While rolled up it
        // stays hidden until showPopup.
        m_Contents->setVisible(m_Expanded);
    }
}

void RollupBar::setBackgrounds(const QPixmap& expanded, const QPixmap& rolledUp)
{
    m_ExpandedBack = expanded;
    m_RolledUpBack = rolledUp;
    rebuildBack();
}

void RollupBar::setOuterControl(QToolButton* first, QToolButton* second)
{
    for (QToolButton* b : {m_Outer1, m_Outer2})
        if (b)
            disconnect(b, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    // A single button fills both members, so m_Outer1 == m_Outer2 means one button that toggles
    // both ways. With two, the first is the one shown while expanded and the second the one shown
    // while rolled up.
    m_Outer1 = first ? first : second;
    m_Outer2 = second ? second : first;
    m_OuterControl = first || second;
    for (QToolButton* b : {first, second}) {
        if (!b)
            continue;
        // If the same button is passed twice, the unique connection keeps one click from toggling
        // twice and so cancelling itself.
        connect(b, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked, Qt::UniqueConnection);
        Style::setTavnoShape(b, "None");
    }
    if (m_OuterControl) {
        if (m_Outer1 == m_Outer2) {
            m_Outer1->setIcon(m_RollupButton->icon());
        } else {
            rebuildIcon(m_Outer1, true);
            rebuildIcon(m_Outer2, false);
        }
    }
    m_RollupButton->setVisible(m_RollupEnabled && (!m_OuterControl || !m_Expanded));
}

// Runs in full even when the state is unchanged, so listeners get expandChanged on each call.
void RollupBar::setExpanded(bool on)
{
    if (m_Contents) {
        if (on) {
            // The contents stay in the popup after it closes, so expanding may have to fetch them
            // back first.
            if (m_Contents->parentWidget() != this) {
                m_PopupLayout->removeWidget(m_Contents);
                m_Contents->setParent(this);
                m_Layout->addWidget(m_Contents);
            }
            if (m_RollupEnabled && m_OuterControl) {
                m_RollupButton->hide();
                if (m_Outer1 != m_Outer2) {
                    m_Outer1->show();
                    m_Outer2->hide();
                }
            }
            m_Contents->show();
        } else {
            m_Contents->hide();
            if (m_RollupEnabled && m_OuterControl) {
                m_RollupButton->show();
                if (m_Outer1 != m_Outer2) {
                    m_Outer1->hide();
                    m_Outer2->show();
                }
            }
            // After a click on the strip's own button the pointer still rests there. The next
            // enter lowers 1 to 0 without starting the timer; the one after it opens the popup.
            // With outer control the own button is hidden while expanded, so the collapse comes
            // from elsewhere and needs no skip.
            if (!m_OuterControl)
                g_HoverSkip = 1;
        }
        if (m_Popup->isVisible())
            m_Popup->hide();
    }
    // The state must change before the rebuilds, which pick icon and pixmap by it.
    m_Expanded = on;
    rebuildIcon();
    rebuildBack();
    emit expandChanged(on);
}

void RollupBar::setEnableRollup(bool on)
{
    m_RollupEnabled = on;
    if (m_OuterControl) {
        m_RollupButton->setVisible(on && !m_Expanded);
        if (m_Outer1 != m_Outer2) {
            m_Outer1->setVisible(on && m_Expanded);
            m_Outer2->setVisible(on && !m_Expanded);
        } else {
            m_Outer1->setVisible(on);
        }
    } else {
        m_RollupButton->setVisible(on);
    }
    // With its buttons hidden a rolled-up bar could not be opened again by a click, so it is
    // expanded. m_RollupEnabled is already false, which keeps setExpanded from showing the buttons
    // again.
    if (!on && !m_Expanded)
        setExpanded(true);
}

void RollupBar::setArea(Qt::ToolBarArea area)
{
    if (area == m_Area)
        return;
    m_Area = area;
    rebuildFrame();
    rebuildIcon();
}

// The button is the first layout item, so the direction puts it at the outer edge: at the right
// for the right area, at the bottom for the bottom area. Side areas fix the width and stretch in
// height; the others, NoToolBarArea included, do the reverse.
void RollupBar::rebuildFrame()
{
    QBoxLayout::Direction direction = QBoxLayout::LeftToRight;
    switch (m_Area) {
    case Qt::RightToolBarArea:
        direction = QBoxLayout::RightToLeft;
        break;
    case Qt::TopToolBarArea:
        direction = QBoxLayout::TopToBottom;
        break;
    case Qt::BottomToolBarArea:
        direction = QBoxLayout::BottomToTop;
        break;
    default:
        break;
    }
    m_Layout->setDirection(direction);
    const bool sideways = m_Area == Qt::LeftToolBarArea || m_Area == Qt::RightToolBarArea;
    const QSizePolicy policy = sideways ? QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding)
                                        : QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setSizePolicy(policy);
    m_RollupButton->setSizePolicy(policy);
}

// The arrow points to the bar's own edge when expanded and away from it when rolled up: a left bar
// uses expand_to_left, then expand_to_right. Without an area it is left in both states.
void RollupBar::rebuildIcon(QToolButton* button, bool expanded)
{
    if (!button)
        return;
    const char* side = "left";
    switch (m_Area) {
    case Qt::LeftToolBarArea:
        side = expanded ? "left" : "right";
        break;
    case Qt::RightToolBarArea:
        side = expanded ? "right" : "left";
        break;
    case Qt::TopToolBarArea:
        side = expanded ? "top" : "bottom";
        break;
    case Qt::BottomToolBarArea:
        side = expanded ? "bottom" : "top";
        break;
    default:
        break;
    }
    button->setIcon(Style::iconByPrefix(QStringLiteral(":/png/expand_to_") + QLatin1String(side)));
}

void RollupBar::rebuildIcon()
{
    rebuildIcon(m_RollupButton, m_Expanded);
    if (m_OuterControl && m_Outer1 && m_Outer1 == m_Outer2)
        m_Outer1->setIcon(m_RollupButton->icon());
}

void RollupBar::rebuildBack()
{
    QPalette palette = m_RollupButton->palette();
    const QPixmap& back = m_Expanded ? m_ExpandedBack : m_RolledUpBack;
    if (!back.isNull()) {
        palette.setBrush(QPalette::All, QPalette::Window, QBrush(back));
        // A child widget paints its Window brush only with auto-fill on, so the pixmap needs this
        // as well as the palette.
        m_RollupButton->setAutoFillBackground(true);
    } else {
        palette.setBrush(QPalette::All, QPalette::Window, m_DefaultBrush);
        m_RollupButton->setAutoFillBackground(false);
    }
    m_RollupButton->setPalette(palette);
}

void RollupBar::my_rollupBtn_clicked() { setExpanded(!m_Expanded); }

// Asks for the current cursor position, so moving from strip to popup does not count as leaving.
// With a strip 20 wide and the popup to its right, x = 20 is outside the strip (0 to 19) but is x
// = 0 in the popup, and the result is false.
bool RollupBar::pointerOutside() const
{
    const QPoint global = QCursor::pos();
    // Each rectangle in its own coordinates, edges included.
    const QRect bar(QPoint(0, 0), size());
    const QRect popup(QPoint(0, 0), m_Popup->size());
    const QPoint inBar = mapFromGlobal(global), inPopup = m_Popup->mapFromGlobal(global);
    return !bar.contains(inBar) && !popup.contains(inPopup);
}

void RollupBar::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (m_Expanded)
        return;
    // Coming back within the 350 ms delay keeps an open popup open.
    m_HideTimer.stop();
    if (!m_Popup->isVisible() && window()->isActiveWindow()) {
        if (g_HoverSkip < 1)
            m_ShowTimer.start();
        else
            --g_HoverSkip;
    }
}

void RollupBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_Expanded)
        return;
    // A pointer that crosses the strip in under 250 ms opens nothing.
    m_ShowTimer.stop();
    // While another popup, such as a menu opened from the contents, is the active one, the pop-out
    // is kept.
    if (m_Popup->isVisible() && QApplication::activePopupWidget() == m_Popup && pointerOutside())
        m_HideTimer.start();
}

bool RollupBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_Popup)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        m_HideTimer.stop();
        break;
    case QEvent::Leave:
        if (m_Popup->isVisible() && QApplication::activePopupWidget() == m_Popup && pointerOutside())
            m_HideTimer.start();
        break;
    case QEvent::ContextMenu:
    case QEvent::StatusTip:
        // Context menus and status texts work over the pop-out as over the window.
        if (parentWidget())
            QApplication::sendEvent(parentWidget(), event);
        break;
    default:
        break;
    }
    return false;
}

void RollupBar::showPopup()
{
    if (m_Expanded || m_Popup->isVisible())
        return;
    if (m_Contents) {
        if (m_Contents->parentWidget() == this) {
            m_Layout->removeWidget(m_Contents);
            m_Contents->setParent(m_Popup);
            m_PopupLayout->addWidget(m_Contents);
        }
        m_Contents->show();
    }
    const int W = width(), H = height();
    const int w = m_Contents ? m_Contents->width() : 0;
    const int h = m_Contents ? m_Contents->height() : 0;
    QSize size(w, h);
    QPoint pos(0, 0);
    // Beside the strip the popup takes the strip's length and the contents' thickness. For a left
    // strip of 20 x 400 and contents 200 wide it is 200 x 400 at x = 20, for a right strip at x =
    // -200. Under outer control it covers the strip with the outer edges aligned: x = 0 on the
    // left, 20 - 200 = -180 on the right.
    switch (m_Area) {
    case Qt::LeftToolBarArea:
        size = QSize(w, H);
        pos = m_OuterControl ? QPoint(0, 0) : QPoint(W, 0);
        break;
    case Qt::RightToolBarArea:
        size = QSize(w, H);
        pos = m_OuterControl ? QPoint(W - w, 0) : QPoint(-w, 0);
        break;
    case Qt::TopToolBarArea:
        size = QSize(W, h);
        pos = m_OuterControl ? QPoint(0, 0) : QPoint(0, H);
        break;
    case Qt::BottomToolBarArea:
        size = QSize(W, h);
        pos = m_OuterControl ? QPoint(0, H - h) : QPoint(0, -h);
        break;
    default:
        break;
    }
    m_Popup->resize(size);
    // The popup is a window of its own, so its position must be in global coordinates.
    m_Popup->move(mapToGlobal(pos));
    m_Popup->show();
}

void RollupBar::hidePopup() { m_Popup->hide(); }

} // namespace Tavno::GUI
