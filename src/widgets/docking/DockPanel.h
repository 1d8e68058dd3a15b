#pragma once

#include "core/base/ISettings.h"
#include "widgets/docking/DockTypes.h"

#include <QByteArray>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <optional>

class QAction;
class QMenu;

namespace Tavno::GUI {

class DockPanelGroup;

// A dockable widget: one tab of a tabbed panel group, with an id (what saved workspaces find
// it by), a title, an icon, a menu, a visibility flag with its toggle action, a pinned flag,
// the header-button switches and the sides it may dock on. A plain object; its widget lives in
// its group's widget. Every panel belongs to a group from construction on. GUI thread only.
class DockPanel : public QObject {
    Q_OBJECT

public:
    DockPanel(const char* id, QWidget* parent = nullptr);
    // Leaves its group; the widget stays a child of the group widget.
    ~DockPanel() override;

    QString IdString() const;
    QWidget* widget() const { return m_Widget; }
    // The previous widget, now without parent (the caller owns it); null when `widget`
    // already is the panel's widget.
    QWidget* setWidget(QWidget* widget);
    DockPanelGroup* Group() const { return m_Group; }

    void setWindowTitle(const QString& title);
    QString windowTitle() const;
    void setIcon(const QIcon& icon) { m_Icon = icon; }
    QIcon icon() const { return m_Icon; }
    void setMenu(QMenu* menu);
    QMenu* menu() const;
    QAction* toggleViewAction() const { return m_ToggleViewAction; }

    // The panel has a widget and is meant to be shown.
    bool isVisible() const;
    // The flag alone, widget or not.
    bool visibleFlag() const { return m_Visible; }
    bool isPinned() const { return m_Pinned && m_Visible; }
    bool isActive() const;
    void SetCurrentTab();

    bool isCloseButtonVisible() const { return m_CloseButtonVisible; }
    void setCloseButtonVisible(bool on) { m_CloseButtonVisible = on; }
    bool isMenuButtonVisible() const { return m_MenuButtonVisible; }
    void setMenuButtonVisible(bool on) { m_MenuButtonVisible = on; }
    bool isMinimizingEnabled() const { return m_MinimizingEnabled; }
    void setMinimizingEnable(bool on) { m_MinimizingEnabled = on; }
    fDockArea allowedAreas() const { return m_AllowedAreas; }
    void setAllowedAreas(fDockArea areas) { m_AllowedAreas = areas; }

    QRect geometry() const;
    void setGeometry(const QRect& rect);
    QSize sizeHint() const;
    void setSizeHint(QSize size);
    bool hasStoredSizeHint() const { return m_SizeHint.has_value(); }
    QSize storedSizeHint() const { return m_SizeHint.value_or(QSize()); }
    QSize minimumSize() const;
    QSize maximumSize() const;

    virtual void saveState(ISettings& store);

public slots:
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setVisible(bool visible);
    void setPinned(bool pinned) { m_Pinned = pinned; }

private:
    friend class DockPanelGroupLayout;
    friend class DockPanelGroup;
    void setGroup(DockPanelGroup* group) { m_Group = group; }
    void forgetWidget() { m_Widget = nullptr; }
    void setWidgetPointer(QWidget* widget) { m_Widget = widget; }
    void setVisibleFlag(bool on) { m_Visible = on; }

    QByteArray m_Id;
    QPointer<QWidget> m_Widget;
    QPointer<QObject> m_Menu; // a QMenu; guarded, not owned
    QIcon m_Icon;
    DockPanelGroup* m_Group = nullptr;
    QAction* m_ToggleViewAction = nullptr;
    bool m_Visible = true;
    fDockArea m_AllowedAreas = AllDockAreas;
    bool m_Pinned = false;
    std::optional<QSize> m_SizeHint;
    bool m_CloseButtonVisible = false;
    bool m_MenuButtonVisible = true;
    bool m_MinimizingEnabled = true;
};

} // namespace Tavno::GUI
