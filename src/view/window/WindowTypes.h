#pragma once

// The vocabulary of the image window and its tools: split modes, viewport indices and
// directions, the synchronisation signals of split viewports, the cursor modes of tools, the
// pen data handed with mouse events and the wall-clock time of events.

#include "core/geometry/Rect.h"
#include "view/gpu/ViewportTypes.h"

#include <QFlags>
#include <QMetaType>

namespace Tavno {

// Pen-tablet data copied from the tablet event that preceded a mouse event.
struct TabletInfo {
    int z = 0;
    float pressure = 0.0f;           // 0 to 1
    float tangentialPressure = 0.0f; // -1 to 1
    int xTilt = 0;
    int yTilt = 0;
    float rotation = 0.0f;           // degrees, -180 to 180
    int device = 0;
    // 0 none reported, 1 pen, 2 cursor (puck), 3 eraser.
    int pointerType = 0;
};

} // namespace Tavno

namespace Tavno::DataView {

enum eSplitMode : int {
    SplitNone = 0,
    SplitTabbed = 1,
    SplitDivided = 2,
    SplitSideBySide = 3,
};

enum eSplitIndex : int {
    SplitMaster = 0,
    SplitSlave = 1,
    SplitNoIndex = 2,
};

enum eSplitDirection : int {
    SplitHorizontal = 0,
    SplitVertical = 1,
};

enum eSyncVpSignal : int {
    SyncBaseImage = 1,
    SyncZoom = 2,
    SyncMove = 4,
    SyncSize = 8,
};
using eSyncVpSignals = QFlags<eSyncVpSignal>;

enum eCursorUpdateMode : int {
    CursorRefresh = 0,
    CursorShow = 1,
    CursorHide = 2,
};

// Snap targets and axes.
enum eSnapMode : int {
    SnapImage = 1,      // the image rectangle's edges
    SnapGrid = 2,       // the grid lines, while the grid is shown
    SnapSelection = 4,  // the bounds of the selection outline
    SnapGuides = 8,     // the guides, while they are shown
    SnapUnused = 16,    // no effect
    SnapLayers = 32,    // the layer rectangles handed to the assistant
    SnapPoints = 64,    // the points handed to the assistant
    SnapCentres = 128,  // also the centre lines of target rectangles
    SnapNoX = 256,      // no snapping in x
    SnapNoY = 512,      // no snapping in y
};
using SnapModeFlags = QFlags<eSnapMode>;

// Bit i stands for the viewport of split index i (1 the master, 2 the slave).
using SplitIndexFlags = QFlags<eSplitIndex>;

inline bool SupportsIndex(SplitIndexFlags flags, int index)
{
    return index >= 0 && index < 2 && (int(flags) & (1 << index)) != 0;
}

// Wall-clock milliseconds: seconds since the epoch x 1000 plus microseconds / 1000; 0 when
// the clock cannot be read.
unsigned long CurrentTimeMs();

// Milliseconds of a clock that only runs forward, time spent suspended included, for the
// window's own intervals (pen data and its mouse event, the tabbed views' double press): the
// wall clock is set back and forward under them.
unsigned long long SteadyTimeMs();
// Moves that clock forward by `ms` (tests: an interval passes without waiting for it).
void AdvanceSteadyTimeForTests(unsigned long long ms);

} // namespace Tavno::DataView

Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::DataView::eSyncVpSignals)
Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::DataView::SnapModeFlags)

using IRect = Tavno::Detail::RectT<int>;
Q_DECLARE_METATYPE(IRect)
