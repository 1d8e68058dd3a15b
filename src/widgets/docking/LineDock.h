#pragma once

#include "widgets/docking/BaseDock.h"
#include "widgets/docking/DockSideOptions.h"

#include <vector>

namespace Tavno::GUI {

class LineDockLayout;
class ToolPalette;

// One line of docked panel groups or tool palettes: a column on the left or right of a dock
// main window, a row on its top or bottom, or the content of a floating dock. Its layout holds
// the items; the line offers drop zones between them, takes in dropped floating docks and
// removes itself when its last item goes. GUI thread only.
class LineDock : public BaseDock {
    Q_OBJECT

public:
    // The drop position in a line: before the item at `index`, or after the last for -1.
    class Options : public DockOptions {
    public:
        Options(QRect zone, fDockArea area, int index) : DockOptions(zone), area(area), index(index) {}
        ~Options() override;

        fDockArea area;
        int index;
    };

    LineDock(fDockArea area, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    fDockType GetDockType() const override;
    PDockOptions GetDockOptions(const QPoint& cursor, fDockArea areas, const FloatingDock* dragged) override;
    void addItem(QObject* source, PDockOptions zone) override;
    void saveState(ISettings& store) override;

    virtual void addWidget(QWidget* widget);
    virtual int insertWidget(int index, QWidget* widget, bool show, bool scrollTo);
    virtual QWidget* removeWidget(int index);
    virtual void removeWidget(QWidget* widget);

    void restoreState(ISettings& store, std::vector<DockPanel*>& panels, std::vector<ToolPalette*>& palettes);

    // Shows the line, unless it is not yet placed in a window and so still a window of its own
    // (whoever places it shows it); a floating dock is meant to be a window and is shown.
    void showIfPlaced();

    int count() const;
    // Whether any item is shown (an item whose widget is not hidden).
    bool hasShownItems() const;
    int indexOf(QWidget* widget) const;
    QWidget* widgetAt(int index) const;
    Qt::Orientation orientation() const;
    fDockArea allowedAreas() const;
    QSize minSizeOriented(Qt::Orientation orientation) const;
    void setSizeHint(QSize size);
    void setDockSideOptions(DockSideOptions& options);
    LineDockLayout* lineLayout() const;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void HoverEnterEvent(QHoverEvent* event) override;
    void HoverLeaveEvent(QHoverEvent* event) override;
    void HoverMoveEvent(QHoverEvent* event) override;

    // The line's records (shared by the floating dock under its own array name).
    void saveLine(ISettings& store, const QString& arrayName, bool withGeometry);
    void restoreItems(ISettings& store, const std::vector<int>& elements, std::vector<DockPanel*>& panels,
                      std::vector<ToolPalette*>& palettes, bool floating);

private:
    void removeIfEmpty();
};

} // namespace Tavno::GUI
