#pragma once

#include <QToolButton>

class QAction;

namespace Tavno::GUI {

// A tool palette's button. A default action with a menu pops it up by the popup mode: after
// the style's delay while the button is held (delayed), at once on press (instant), or from a
// left press anywhere on the button (menu button). The tool button's own menu handling is
// replaced. GUI thread only.
class ToolPaletteButton : public QToolButton {
    Q_OBJECT

public:
    explicit ToolPaletteButton(QWidget* parent = nullptr);

    bool hasMenu() const;
    bool popupDelayRunning() const { return m_PopupTimerId != 0; }

public slots:
    void showMenu();
    void onButtonPressed();
    void onMenuTriggered(QAction* action);
    void onUpdateButtonDown();
    virtual void setDefaultAction(QAction* action);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void popupTimerDone();

    int m_PopupTimerId = 0;
};

} // namespace Tavno::GUI
