#pragma once

// A second mouse button during a left drag, as users press one by accident or on purpose (the
// context-menu button, the middle button, a mouse's side buttons): pressed and released while
// the left is held (inside), or pressed before the left's release and released after it
// (across); its press may come as a double click. Each event carries the buttons still held,
// as Qt reports them.

#include <QEvent>
#include <QPoint>

#include <string>
#include <vector>

namespace TestSupport {

struct Chord {
    Qt::MouseButton second;
    bool across;
    bool doubleClick;
};

inline std::vector<Chord> chords()
{
    std::vector<Chord> all;
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton})
        for (bool across : {false, true})
            for (bool twice : {false, true})
                all.push_back({b, across, twice});
    return all;
}

inline std::string describe(const Chord& c)
{
    return "button " + std::to_string(int(c.second)) + (c.across ? ", across" : ", inside") +
           (c.doubleClick ? ", double click" : "");
}

// With the left held at `at` (the drag pressed and moved there), plays the chord through
// deliver(type, position, button, buttons): inside, the second button goes down at `at`, the
// pointer moves to `to`, the second button comes up there, and the left drags on to `end` and
// comes up there; across, the left comes up at `at` and the pointer moves to `to` before the
// second button's release.
template <typename Send>
void playChordThrough(Send deliver, const Chord& c, QPoint at, QPoint to, QPoint end)
{
    const Qt::MouseButtons both = Qt::LeftButton | c.second;
    deliver(c.doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at, c.second, both);
    if (c.across) {
        deliver(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::MouseButtons(c.second));
        deliver(QEvent::MouseMove, to, Qt::NoButton, Qt::MouseButtons(c.second));
        deliver(QEvent::MouseButtonRelease, to, c.second, Qt::MouseButtons(Qt::NoButton));
    } else {
        deliver(QEvent::MouseMove, to, Qt::NoButton, both);
        deliver(QEvent::MouseButtonRelease, to, c.second, Qt::MouseButtons(Qt::LeftButton));
        deliver(QEvent::MouseMove, end, Qt::NoButton, Qt::MouseButtons(Qt::LeftButton));
        deliver(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton));
    }
}

} // namespace TestSupport
