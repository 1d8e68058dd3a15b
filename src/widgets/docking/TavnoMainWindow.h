#pragma once

#include "widgets/docking/BaseDock.h"
#include "widgets/docking/DockSideOptions.h"

#include <QMargins>
#include <QStringList>

#include <vector>

class QMenuBar;
class QStatusBar;

namespace Tavno::GUI {

class DockPanel;
class DockPanelGroup;
class MainDockLayout;
class StyleOptionToolPalette;
class ToolPalette;

// The top-level window of the docking framework: a menu bar, a status bar, a central widget
// and on each side a stack of line docks of panel groups or tool palettes, all placed by its
// MainDockLayout. Takes in dropped floating docks as new lines, and keeps named workspaces in
// the application's settings store. GUI thread only.
class TavnoMainWindow : public BaseDock {
    Q_OBJECT

public:
    // A zone for a new line on `area`, at `line` among that side's lines (-1 beside the
    // central area).
    class Options : public DockOptions {
    public:
        Options(QRect zone, fDockArea area, int line) : DockOptions(zone), area(area), line(line) {}
        ~Options() override;

        fDockArea area;
        int line;
    };

    explicit TavnoMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TavnoMainWindow() override;

    fDockType GetDockType() const override;
    PDockOptions GetDockOptions(const QPoint& cursor, fDockArea areas, const FloatingDock* dragged) override;
    void addItem(QObject* source, PDockOptions zone) override;
    void saveState(ISettings& store) override;
    void restoreState(ISettings& store, std::vector<DockPanel*>& panels, std::vector<ToolPalette*>& palettes);

    void addToolPalette(fDockArea area, ToolPalette* palette);
    void addDockPanelGroup(fDockArea area, DockPanelGroup* group);
    void addWidget(fDockArea area, QWidget* widget);
    void insertToolPalette(fDockArea area, ToolPalette* palette, int line, int position);
    void insertDockPanelGroup(fDockArea area, DockPanelGroup* group, int line, int position);
    void insertWidget(fDockArea area, QWidget* widget, int line, int position);
    void addToolPaletteInNewLine(fDockArea area, ToolPalette* palette);
    void addDockPanelGroupInNewLine(fDockArea area, DockPanelGroup* group);
    void addWidgetInNewLine(fDockArea area, QWidget* widget);
    void removeToolPalette(ToolPalette* palette);
    void removeDockPanelGroup(DockPanelGroup* group);
    void removeWidget(QWidget* widget);

    void addDockPanel(fDockArea area, DockPanel* panel);
    void addDockPanelInNewLine(fDockArea area, DockPanel* panel);
    void insertDockPanel(int position, fDockArea area, DockPanel* panel);
    void removeDockPanel(DockPanel* panel);

    DockSideOptions& leftSideOptions();
    DockSideOptions& rightSideOptions();
    DockSideOptions& topSideOptions();
    DockSideOptions& bottomSideOptions();
    void setCentralWidgetMargins(const QMargins& margins);
    const QMargins& centralWidgetMargins() const;
    void setCentralWidget(QWidget* widget);
    QWidget* centralWidget() const;
    void setStatusBar(QStatusBar* bar);
    QStatusBar* statusBar() const;
    void setMenuBar(QMenuBar* bar);
    void getStyleOptionInfo(StyleOptionToolPalette* option, const ToolPalette* palette) const;
    MainDockLayout* mainLayout() const;

    // Named workspaces under "WorkSpace/Docking", the window's geometry under "geometry". A
    // name that is empty or holds "/" or "\" addresses no single workspace: nothing happens.
    // Without a registered shell there is no store and nothing happens either.
    void saveWorkSpace(QString name);
    void loadWorkSpace(QString name, DockPanel** panels, int panelCount, ToolPalette** palettes, int paletteCount);
    QStringList listWorkSpaces();
    void deleteWorkSpace(QString name);
    void saveSettings();
    void loadSettings();

protected:
    bool event(QEvent* event) override;
    void HoverEnterEvent(QHoverEvent* event) override;
    void HoverLeaveEvent(QHoverEvent* event) override;
    void HoverMoveEvent(QHoverEvent* event) override;

private:
    DockPanelGroup* groupFor(DockPanel* panel);
};

} // namespace Tavno::GUI
