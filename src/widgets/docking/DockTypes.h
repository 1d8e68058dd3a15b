#pragma once

#include <QFlags>
#include <QMetaType>

namespace Tavno::GUI {

// The sides of a dock main window. A line on the left or right is a column, on the top or
// bottom a row.
enum eDockArea : int {
    NoDockArea = 0,
    LeftDockArea = 1,
    RightDockArea = 2,
    TopDockArea = 4,
    BottomDockArea = 8,
    AllDockAreas = 15,
};
Q_DECLARE_FLAGS(fDockArea, eDockArea)

// What a dock accepts, or what a dragged floating dock carries. A dock is asked for a drop
// zone only when its kinds and the dragged kinds share a bit.
enum eDockType : int {
    NoDockType = 0,
    PanelDockType = 1,       // panels taken as tabs (a panel group)
    PanelGroupDockType = 2,  // panel groups (a line of groups)
    ToolPaletteDockType = 4, // tool palettes (a line of palettes)
};
Q_DECLARE_FLAGS(fDockType, eDockType)

// Which extent of a line the user has just set by dragging, handed down to the layouts.
enum eResizeByMouseType : int {
    WidthResizedByMouse = 1,
    HeightResizedByMouse = 2,
    ResizedByLineLayout = 4, // set by a line's layout around each placement of a group
};
Q_DECLARE_FLAGS(fResizeByMouseType, eResizeByMouseType)

// True when `area` is exactly one side.
inline bool isSingleDockArea(fDockArea area)
{
    const int a = int(area);
    return a == LeftDockArea || a == RightDockArea || a == TopDockArea || a == BottomDockArea;
}

} // namespace Tavno::GUI

Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::GUI::fDockArea)
Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::GUI::fDockType)
Q_DECLARE_OPERATORS_FOR_FLAGS(Tavno::GUI::fResizeByMouseType)
Q_DECLARE_METATYPE(Tavno::GUI::fDockArea)
Q_DECLARE_METATYPE(Tavno::GUI::fDockType)
