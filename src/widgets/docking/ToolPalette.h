#pragma once

#include "core/base/ISettings.h"
#include "widgets/docking/DockTypes.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

class QAction;

namespace Tavno::GUI {

class StyleOptionToolPalette;
class ToolPaletteLayout;

// The dock framework's tool bar: actions as tool buttons, embedded widgets, separator lines and
// stretchable spacers in one row or column, in a line dock of a main window or in a floating
// dock; a movable palette is torn out by its handle. Carries an id for saved workspaces, a
// toggle action that shows and hides it, the sides it may dock on, and the icon size and tool
// button style of all its buttons. GUI thread only.
class ToolPalette : public QWidget {
    Q_OBJECT

public:
    explicit ToolPalette(const char* name, QWidget* parent = nullptr);
    ~ToolPalette() override;

    void addAction(QAction* action);
    QAction* addAction(const QString& text);
    QAction* addAction(const QIcon& icon, const QString& text);
    QAction* addAction(const QString& text, const QObject* receiver, const char* member);
    QAction* addAction(const QIcon& icon, const QString& text, const QObject* receiver, const char* member);
    QAction* addSeparator();
    QAction* addWidget(QWidget* widget);
    void insertAction(QAction* before, QAction* action);
    void insertAction(int index, QAction* action);
    QAction* insertWidget(QAction* before, QWidget* widget);
    QAction* insertWidget(int index, QWidget* widget);
    QAction* insertSeparator(QAction* before);
    QAction* insertSeparator(int index);
    // A spacer's action belongs to the spacer, not to the palette's own actions.
    QAction* addSpacer();
    QAction* insertSpacer(QAction* before);
    QAction* insertSpacer(int index);
    // Takes out every item, deletes the actions the palette made, unregisters the others.
    void clear();

    QWidget* widgetForAction(QAction* action) const;
    QAction* actionAt(const QPoint& pos) const;
    QAction* actionAt(int x, int y) const { return actionAt(QPoint(x, y)); }
    QString IdString() const;
    QAction* toggleViewAction() const { return m_ToggleViewAction; }
    // The title is the toggle action's text; the widget's own window title stays unset.
    QString windowTitle() const;
    void setWindowTitle(const QString& title);
    const QList<QAction*>& ownActions() const { return m_OwnActions; }

    Qt::Orientation orientation() const;
    void setOrientation(Qt::Orientation orientation);
    QSize iconSize() const;
    bool isMovable() const;
    void setMovable(bool movable);
    Qt::ToolButtonStyle toolButtonStyle() const { return m_ToolButtonStyle; }
    fDockArea allowedAreas() const { return m_AllowedAreas; }
    void setAllowedAreas(fDockArea areas);
    bool isAreaAllowed(fDockArea areas) const { return bool(areas & m_AllowedAreas); }

    // Tears the palette out of its line dock into a new floating dock under the pointer.
    void detach(const QPoint& globalPos, const QPoint& pressPoint);
    void initStyleOption(StyleOptionToolPalette* option) const;
    ToolPaletteLayout* paletteLayout() const;

    virtual void saveState(ISettings& store);
    void restoreState(ISettings& store);

signals:
    void actionTriggered(QAction* action);
    void orientationChanged(Qt::Orientation orientation);
    void allowedAreasChanged(Tavno::GUI::fDockArea areas);
    void iconSizeChanged(const QSize& size);
    void movableChanged(bool movable);
    void toolButtonStyleChanged(Qt::ToolButtonStyle style);

public slots:
    void setVisible(bool visible) override;
    void setIconSize(const QSize& size);
    void setToolButtonStyle(Qt::ToolButtonStyle style);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    friend class ToolPaletteLayout;
    QAction* own(QAction* action);
    int itemIndexOf(QAction* action) const;
    QAction* actionOfItem(int index) const;

    QByteArray m_IdString;
    fDockArea m_AllowedAreas = AllDockAreas;
    QAction* m_ToggleViewAction = nullptr;
    Qt::ToolButtonStyle m_ToolButtonStyle = Qt::ToolButtonIconOnly;
    QList<QAction*> m_OwnActions;
};

} // namespace Tavno::GUI
