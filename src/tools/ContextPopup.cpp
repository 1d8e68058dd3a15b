/*
 * Measures a popup, keeps it clear of the right and bottom edges of the screen under the pointer,
 * then shows and activates it.
 */
#include "tools/ContextPopup.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Tavno {

void ExecContextUIPopup(QWidget* popup)
{
    if (!popup)
        return;
    const QSize hint = popup->sizeHint();
    const QSize minimum = popup->minimumSize();
    const int width = std::max(hint.width(), minimum.width());
    const int height = std::max(hint.height(), minimum.height());
    const QPoint start = QCursor::pos() - QPoint(2, 2);
    int x = start.x();
    int y = start.y();
    QScreen* screen = QGuiApplication::screenAt(start);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is the last column inside, so with right() 1919 and width 300, x is at
        // most 1618.
        x = std::min(x, area.right() - 1 - width);
        y = std::min(y, area.bottom() - 1 - height);
    }
    popup->move(x, y);
    popup->setVisible(true);
    popup->activateWindow();
}

} // namespace Tavno
