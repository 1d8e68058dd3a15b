#pragma once

#include "widgets/docking/DockTypes.h"

#include <QLayout>
#include <QList>
#include <QPoint>

#include <memory>

class QToolButton;

namespace Tavno::GUI {

class DockPanel;
class DockPanelGroup;
class DockPanelItem;
class TabBar;

// The layout of a tabbed panel group: one item per panel in tab order, the tab bar kept in
// step with the shown panels, the current tab, the title row with its close, minimise and
// menu buttons, and the current panel's widget below it. Two indexes are never mixed: the
// panel index (all panels) and the visible index (shown tabs, the tab bar's index); the
// current index is a visible index. GUI thread only.
class DockPanelGroupLayout : public QLayout {
    Q_OBJECT

public:
    explicit DockPanelGroupLayout(DockPanelGroup* group);
    ~DockPanelGroupLayout() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void addItem(QLayoutItem* item) override;
    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;

    int visibleCount() const { return m_VisibleItems.size(); }
    int currentIndex() const { return m_CurrentIndex; }
    QWidget* currentWidget() const;
    DockPanel* currentPanel() const;
    QWidget* tabWidget(int index) const;
    using QLayout::indexOf;
    // The panel index of the first panel with that widget, or of the panel; -1 when none.
    int indexOf(const QWidget* widget) const;
    int indexOf(const DockPanel* panel) const;
    // The visible index of the panel's tab, -1 when it is not shown.
    int visibleIndexOf(const DockPanel* panel) const;
    DockPanel* panelAt(int index) const;
    bool isVisibleItem(DockPanelItem* item) const;
    bool isCurrentTab(const DockPanel* panel) const;
    bool isPinned() const;
    fDockArea allowedAreas() const;
    QString tabText(int index) const;
    bool isMinimized() const;

    int insertTab(int index, DockPanel* panel);
    void removeTab(DockPanel* panel);
    DockPanel* removeTab(int index);
    void showTab(DockPanel* panel);
    void hideTab(DockPanel* panel);
    void hideTab(int visibleIndex);
    void SetCurrentTab(DockPanel* panel);
    void setTabText(int visibleIndex, const QString& text);
    void setTabWidget(int index, QWidget* widget);
    void setMinimized(bool minimized);
    void setResizeType(fResizeByMouseType type) { m_ResizeType |= type; }
    void clearResizeType() { m_ResizeType = fResizeByMouseType(); }
    fResizeByMouseType resizeType() const { return m_ResizeType; }
    // Takes a panel that is being destroyed out of the group; its widget stays where it is.
    void forgetPanel(DockPanel* panel);
    // A group being destroyed: its panels lose their group and their widgets.
    void releasePanels();

    // Title-row dragging and double clicks (positions global).
    bool onMousePress(const QPoint& pos);
    bool onMouseMove(const QPoint& pos);
    bool onMouseDoubleClick(const QPoint& pos);
    void onMouseRelease();
    bool dragArmed() const { return bool(m_DragStart); }

    TabBar* tabBar() const { return m_TabBar; }
    QToolButton* closeButton() const { return m_CloseButton; }
    QToolButton* minimizeButton() const { return m_MinimizeButton; }
    QToolButton* menuButton() const { return m_MenuButton; }

signals:
    void currentChanged(int index);

public slots:
    void currentTabChanged(int visibleIndex);

private slots:
    void tabMoved(int from, int to);
    void onCloseTab(int visibleIndex);
    void buttonCloseClick();
    void buttonMinimizeClick(bool checked);
    void buttonMenuClick();

private:
    DockPanelGroup* group() const;
    DockPanelItem* itemOf(const DockPanel* panel) const;
    void updateTabBarState();
    QSize titleRowFromHints(bool capped) const;
    QRect titleStrip() const;
    QRect tabBarGlobalRect() const;
    bool tabBarEvent(TabBar* bar, QEvent* event);
    void detachItem(DockPanelItem* item, bool reparentWidget);

    QList<DockPanelItem*> m_Items;
    QList<DockPanelItem*> m_VisibleItems;
    TabBar* m_TabBar = nullptr;
    QToolButton* m_CloseButton = nullptr;
    QToolButton* m_MinimizeButton = nullptr;
    QToolButton* m_MenuButton = nullptr;
    int m_CurrentIndex = -1;
    std::unique_ptr<QPoint> m_DragStart;
    QPoint m_TabBarPressOrigin;
    fResizeByMouseType m_ResizeType;
};

} // namespace Tavno::GUI
