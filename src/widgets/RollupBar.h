#pragma once

#include <QBrush>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QBoxLayout;
class QToolButton;

namespace Tavno::GUI {

// A strip along one side of a window holding one content widget. Expanded, the content sits
// in the strip; rolled up only an arrow button stays, and resting the pointer on the strip
// pops the content out in a frameless popup beside it (over it when buttons elsewhere in the
// window expand and collapse the bar). GUI thread only.
class RollupBar : public QWidget {
    Q_OBJECT

public:
    explicit RollupBar(QWidget* parent = nullptr, Qt::ToolBarArea area = Qt::NoToolBarArea, QWidget* contents = nullptr);
    ~RollupBar() override;

    void setContentsWidget(QWidget* contents);
    QWidget* contentsWidget() const { return m_Contents; }
    void setBackgrounds(const QPixmap& expanded, const QPixmap& rolledUp);
    // Buttons elsewhere that expand (first) and collapse (second) the bar; one may be null.
    void setOuterControl(QToolButton* first, QToolButton* second);
    void setExpanded(bool on);
    bool isExpanded() const { return m_Expanded; }
    void setEnableRollup(bool on);
    bool isRollupEnabled() const { return m_RollupEnabled; }
    void setArea(Qt::ToolBarArea area);
    Qt::ToolBarArea area() const { return m_Area; }
    QToolButton* rollupButton() const { return m_RollupButton; }
    QWidget* popupFrame() const { return m_Popup; }

public slots:
    void showPopup();
    void hidePopup();

signals:
    void expandChanged(bool expanded);

protected slots:
    void my_rollupBtn_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void rebuildFrame();
    void rebuildIcon();
    void rebuildIcon(QToolButton* button, bool expanded);
    void rebuildBack();
    bool pointerOutside() const;

    Qt::ToolBarArea m_Area = Qt::ToolBarArea(0);
    QWidget* m_Contents = nullptr;
    QWidget* m_Popup = nullptr;
    QBoxLayout* m_PopupLayout = nullptr;
    QBoxLayout* m_Layout = nullptr;
    QToolButton* m_RollupButton = nullptr;
    bool m_Expanded = true;
    bool m_RollupEnabled = true;
    QPixmap m_ExpandedBack;
    QPixmap m_RolledUpBack;
    QBrush m_DefaultBrush;
    bool m_OuterControl = false;
    QToolButton* m_Outer1 = nullptr;
    QToolButton* m_Outer2 = nullptr;
    QTimer m_ShowTimer;
    QTimer m_HideTimer;
};

} // namespace Tavno::GUI
