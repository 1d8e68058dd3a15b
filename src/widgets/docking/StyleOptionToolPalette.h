#pragma once

#include <QStyleOption>

namespace Tavno::GUI {

// What the style needs to draw a tool palette: its side of the main window (0 when on none),
// whether the handle is shown, and the layout's spacing.
class StyleOptionToolPalette : public QStyleOption {
public:
    StyleOptionToolPalette() : QStyleOption(1, QStyleOption::SO_Default) {}

    int dockArea = 0;
    bool movable = false;
    int spacing = 0;
};

} // namespace Tavno::GUI
