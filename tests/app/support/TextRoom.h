#pragma once

// Whether a text field shows its whole text: the room a line edit draws its text in, and the
// ink of the text set in it as a line edit sets it.

#include <QFontMetrics>
#include <QLineEdit>
#include <QRect>
#include <QRectF>
#include <QString>

namespace ShellTest {

// Where a text field draws its text: its contents less its text margins (a line edit keeps two
// more pixels free on either side).
inline QRect textRoom(const QLineEdit* line)
{
    const QMargins m = line->textMargins();
    return line->contentsRect().adjusted(m.left() + 2, m.top(), -m.right() - 2, -m.bottom());
}

// Whether the ink of a text field's text lies between the top and the bottom of the room it is
// drawn in, the line set in the middle of it as a line edit sets it: a line taller than the room
// loses only its empty space above and below the glyphs before it loses glyphs.
inline bool showsWholeHeight(const QLineEdit* line)
{
    const QFontMetrics fm = line->fontMetrics();
    const QRect room = textRoom(line);
    const QRect ink = fm.tightBoundingRect(line->text());
    const int baseline = room.y() + (room.height() - fm.height() + 1) / 2 + fm.ascent();
    return baseline + ink.top() >= room.top() && baseline + ink.bottom() <= room.bottom();
}

// Whether a text field shows the whole of its text, across and from top to bottom.
inline bool showsWholeText(const QLineEdit* line)
{
    return line->fontMetrics().horizontalAdvance(line->text()) <= textRoom(line).width() && showsWholeHeight(line);
}

// Where the ink of a one-line text falls when it is set in the middle of a room, as a style sets
// a button's text: the line's height and the text's advance centred in it.
inline QRectF centredInk(const QFontMetrics& fm, const QString& text, const QRect& room)
{
    const qreal x = room.x() + (room.width() - fm.horizontalAdvance(text)) / 2.0;
    const qreal baseline = room.y() + (room.height() - fm.height()) / 2.0 + fm.ascent();
    return QRectF(fm.tightBoundingRect(text)).translated(x, baseline);
}

} // namespace ShellTest
