#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QString>

class QAction;
class QButtonGroup;
class QHBoxLayout;
class QLayout;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

namespace Tavno::DataView {
class ImageWindow;
}

namespace Tavno::GUI {

class ToolPalette;

// The controls of the image window's view layout: a split-mode button with a menu of five
// modes, a swap button and a background-colour button with a menu of four colours, built into
// a widget's layout, a tool palette or a tool bar. Drives the window and follows its own mode
// changes; keeps the choices in the application's settings ("splitModeNum", "splitSwapped",
// "splitColored", "splitCustomColor", inside the given group). GUI thread only.
class SplitPanel : public QObject {
    Q_OBJECT

public:
    enum eButton : int {
        ButtonTabbed = 1,
        ButtonVertical1 = 2,
        ButtonVertical2 = 4,
        ButtonHorizontal1 = 8,
        ButtonHorizontal2 = 16,
        ButtonSwap = 32,
        ButtonBackground = 64,
        ButtonsAll = 255,
    };
    enum { ModeButtons = 5, ColorButtons = 4 };

    explicit SplitPanel(QObject* parent = nullptr);
    ~SplitPanel() override;

    // The settings are not read here: the owner calls loadSettings() afterwards.
    void MakePanel(QWidget* widget, Tavno::DataView::ImageWindow* window, const QString& group);
    void MakePanel(QToolBar* toolBar, Tavno::DataView::ImageWindow* window, const QString& group);
    // A spacer, then the split-mode, swap and background actions in the palette.
    void MakePanel(ToolPalette* palette, Tavno::DataView::ImageWindow* window, const QString& group);
    // Saves the settings and takes the palette form out again: the palette's entries, the menus
    // and their buttons go, and the window returns to a single view.
    void RemovePanel(ToolPalette* palette);

    void SetVisibleButtons(eButton mask);
    void SetCustomColor(QColor color);
    QColor CustomColor() const { return m_CustomColor; }
    QColor GrayColor() const { return m_GrayColor; }
    void loadSettings();
    void saveSettings();

    // The controls, for owners and tests: split-mode buttons in menu order (tabbed, vertical 1,
    // vertical 2, horizontal 1, horizontal 2), background buttons (white, gray, black, custom).
    QToolButton* modeButton(int k) const;
    QToolButton* colorButton(int k) const;
    QToolButton* splitButton() const { return m_SplitButton; }
    QToolButton* swapButton() const { return m_SwapButton; }
    QToolButton* backgroundButton() const { return m_BackgroundButton; }
    QAction* splitAction() const { return m_SplitAction; }
    QAction* swapAction() const { return m_SwapAction; }
    QAction* backgroundAction() const { return m_BackgroundAction; }
    QMenu* splitMenu() const { return m_SplitMenu; }
    QMenu* backgroundMenu() const { return m_BackgroundMenu; }

public slots:
    void customColorMenuExec(QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void setSplitMode();
    void splitModeChanged(int mode);
    void splitDirectionChanged(int direction);
    void menuExec();
    void Retranslate();

private:
    void MakeMenuItems(QWidget* parent, QButtonGroup*& modes, QButtonGroup*& colors);
    template <typename Bar>
    void addBarActions(Bar* bar);
    QToolButton* addSplitModeButton(QLayout* layout, QButtonGroup* group, const char* iconName);
    void setModesIconFrom(QToolButton* button);
    void setColorIconFrom(QToolButton* button);
    void setCustomButtonColor();
    void followWindow(int mode, int direction);
    void connectLanguage();
    QToolButton* checkedModeButton() const;
    QToolButton* checkedColorButton() const;
    int indexOf(QToolButton* const* buttons, int count, const QObject* object) const;

    Tavno::DataView::ImageWindow* m_Window = nullptr;
    eButton m_Visible = ButtonsAll;
    QString m_Group;
    QWidget* m_Marker = nullptr;
    QAction* m_PaletteMarker = nullptr; // the palette form's spacer
    QAction* m_SplitAction = nullptr;
    QAction* m_SwapAction = nullptr;
    QAction* m_BackgroundAction = nullptr;
    QToolButton* m_SplitButton = nullptr;
    QToolButton* m_SwapButton = nullptr;
    QToolButton* m_BackgroundButton = nullptr;
    QMenu* m_SplitMenu = nullptr;
    QMenu* m_BackgroundMenu = nullptr;
    QToolButton* m_ModeButtons[ModeButtons] = {};
    QToolButton* m_ColorButtons[ColorButtons] = {};
    QColor m_GrayColor;
    QColor m_CustomColor;
};

} // namespace Tavno::GUI
