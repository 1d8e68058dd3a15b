#pragma once

#include "widgets/docking/BaseDock.h"

#include <vector>

namespace Tavno::GUI {

class DockPanel;
class DockPanelGroupLayout;

// A box of panels: a title row with the tabs of its panels and its close, minimise and menu
// buttons, and the current panel's widget below it. With one panel shown it paints that
// panel's title in place of the tab bar. The item of a line dock; a drop target for a floating
// dock that carries a single group, whose panels then join this group's tabs. Deletes itself
// (later) when its last panel leaves. GUI thread only.
class DockPanelGroup : public BaseDock {
    Q_OBJECT

public:
    explicit DockPanelGroup(QWidget* parent = nullptr);
    ~DockPanelGroup() override;

    fDockType GetDockType() const override;
    void addItem(QObject* source, PDockOptions zone) override;
    void saveState(ISettings& store) override;
    void restoreState(ISettings& store, std::vector<DockPanel*>& panels);

    void addDockPanel(DockPanel* panel);
    void insertDockPanel(int index, DockPanel* panel);
    void removeDockPanel(DockPanel* panel);
    DockPanel* removeDockPanel(int index);
    void addDockPanelGroup(DockPanelGroup* other);

    int currentIndex() const;
    QWidget* currentWidget() const;
    bool isCurrentTab(const DockPanel* panel) const;
    QWidget* tabWidget(int index) const;
    bool isPinned() const;
    fDockArea allowedAreas() const;
    int count() const;
    int indexOf(DockPanel* panel) const;
    QString tabText(int index) const;
    void setTabText(int index, const QString& text);
    void setTabWidget(int index, QWidget* widget);
    void setMinimized(bool minimized);
    bool isMinimized() const;
    void SetCurrentTab(int index);
    void SetCurrentTab(DockPanel* panel);
    void showDockPanel(DockPanel* panel);
    void hideDockPanel(DockPanel* panel);
    DockPanelGroupLayout* groupLayout() const;

    // Moves the whole group into a new floating dock under the pointer.
    void detach(const QPoint& pos, const QPoint& pressPos);
    // Moves the panel at `index` into a new group in a new floating dock under the pointer.
    void startDrag(const QPoint& pos, const QPoint& pressPos, int index);

signals:
    void currentChanged(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void deleteIfEmpty();
};

} // namespace Tavno::GUI
