#pragma once

#include <QWidgetItem>

class QAction;
class QWidgetAction;

namespace Tavno::GUI {

class ToolPalette;

// The layout items of a tool palette, one per entry, each referring to its action. An item is
// empty without an action, with a hidden action or without a widget. Each disposes of its
// widget its own way: a button later, a separator at once, an embedded widget goes back to its
// widget action, a spacer's action (which owns the spacer) later.
class ToolPaletteItem : public QWidgetItem {
public:
    ToolPaletteItem(QWidget* widget, QAction* action) : QWidgetItem(widget), m_Action(action) {}

    bool isEmpty() const override;
    QAction* action() const { return m_Action; }
    // The item's widget (QWidgetItem's is not const).
    QWidget* itemWidget() const { return wid; }

private:
    QAction* m_Action;
};

// A tool button for a plain action.
class ToolPaletteButtonItem : public ToolPaletteItem {
public:
    ToolPaletteButtonItem(ToolPalette* palette, QAction* action);
    ~ToolPaletteButtonItem() override;
};

// The widget a widget action gives the palette.
class ToolPaletteWidgetItem : public ToolPaletteItem {
public:
    ToolPaletteWidgetItem(ToolPalette* palette, QWidgetAction* action);
    ~ToolPaletteWidgetItem() override;
};

// A stretchable spacer, with an action of its own.
class ToolPaletteSpacerItem : public ToolPaletteItem {
public:
    explicit ToolPaletteSpacerItem(ToolPalette* palette);
    ~ToolPaletteSpacerItem() override;

private:
    ToolPaletteSpacerItem(ToolPalette* palette, QWidgetAction* action);
};

// A separator line across the palette, the style's separator extent along it.
class ToolPaletteSeparatorItem : public ToolPaletteItem {
public:
    ToolPaletteSeparatorItem(ToolPalette* palette, QAction* action);
    ~ToolPaletteSeparatorItem() override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;

private:
    bool horizontal() const;
    int extent() const;
};

} // namespace Tavno::GUI
