#pragma once

// Pen data waiting for the mouse event that the platform delivers after a tablet event: one
// entry per kind of tablet event (move, press, release) with its time and state, and the
// buttons pressed with the pen. GUI thread only.

#include "view/window/WindowTypes.h"

#include <Qt>

#include <cstdint>

class QMouseEvent;
class QTabletEvent;

namespace Tavno::DataView {

class Tablet2MouseCache {
public:
    enum eKind : int { KindMove = 0, KindPress = 1, KindRelease = 2 };
    enum eState : int { StateEmpty = 0, StateStored = 1, StateTaken = 2 };

    struct sEntry {
        std::uint64_t time = 0;
        int state = StateEmpty;
        TabletInfo info;
    };

    // Stores the event's data in the entry of its kind, stamped now (SteadyTimeMs: a time of
    // the wall clock would match or miss by where the clock was set).
    void Store(const QTabletEvent* event, std::uint64_t now);
    // The pen data that belongs to the mouse event, or null; valid until the next store.
    const TabletInfo* Find(const QMouseEvent* event, std::uint64_t now);

    // The pen left the tablet's reach: the buttons it held are no longer down, whatever
    // comes later. Returns them.
    Qt::MouseButtons PenLeft();

    const sEntry& Entry(int kind) const { return m_Entries[kind]; }
    Qt::MouseButtons PressedButtons() const { return m_PressedButtons; }

private:
    sEntry m_Entries[3];
    Qt::MouseButtons m_PressedButtons;
};

} // namespace Tavno::DataView
