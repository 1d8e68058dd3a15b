#pragma once

// The layout of the image window. It places by hand everything inside the frame: the tab
// buttons of the tabbed split mode, an add-on strip, the scroll bars with the info bar and
// their corner piece, the rulers (through the assistant), and the one or two viewports with
// the divider between them. It carries out split-mode changes (which viewport is shown,
// created, synchronised), the divider drag, the view titles and the progress strip shown over
// the view. GUI thread only.

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "view/window/WindowTypes.h"
#include "widgets/TavnoStyledPushBTab.h"

#include <QLayout>
#include <QString>

class QFrame;
class QHBoxLayout;
class QPaintEvent;
class QPushButton;
class QScrollBar;

namespace Tavno::GPU {
class FastViewport;
}

namespace Tavno::DataView {

class Assistant;
class MultiViewport;
class NativeWindowWidget;
class ScrollBarsJoint;

class ImageWindowLayout : public QLayout {
    Q_OBJECT

public:
    // Becomes the window's layout.
    ImageWindowLayout(QWidget* window, MultiViewport* viewports);
    ~ImageWindowLayout() override;

    void SetAssistant(Assistant* assistant) { m_Assistant = assistant; }

    // ---- QLayout: no items; everything is placed by setGeometry ----
    void addItem(QLayoutItem* item) override;
    int count() const override { return 0; }
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    bool isEmpty() const override { return false; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return -1; }
    int minimumHeightForWidth(int) const override { return -1; }
    void invalidate() override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    // Ignores an invalid rectangle.
    void setGeometry(const QRect& r) override;
    // Apply the current geometry again.
    void RefreshGeometry();
    void SetRulers();

    // Fills the window and draws the line over the tabs.
    void OnPaint(QPaintEvent* e);

    // ---- split modes ----
    bool SplitterCanDrag() const;
    bool IsNeedTitles() const;
    void SetVisibleTabs(bool visible);
    void RetranslateTabs();
    void SetSplitTitles(eSplitIndex index, const QString& title);
    void SetSplitTitled(bool titled);
    void UpdateTitlesAligment();
    // True when the placement changed and the window is visible.
    bool UpdateViewportsAligment();
    void SetSplitTabbedIndex(eSplitIndex index, bool emitSignal);
    void OnTabClicked(eSplitIndex index);
    void SetSplitMode(eSplitMode mode, eSplitDirection dir);
    void SetSplitDirection(eSplitDirection dir);
    void SetSplitSwapped(bool swapped);
    void SetSlaveScreen(eSplitMode mode, eSplitIndex active, eSplitIndex previous);

    // ---- divider ----
    void StartDragSplitter(const Detail::PointT<int>& p);
    void DragSplitter(const Detail::PointT<int>& p);
    void StopDragSplitter(const Detail::PointT<int>& p);
    // Ends a drag whose release went elsewhere: the divider stays where the last move put it.
    void AbandonDragSplitter() { m_DraggingSplitter = false; }
    // The master's share for a drag position in window coordinates.
    double CalcDivide(const Detail::PointT<int>& p) const;
    void SetDivideFactor(double f);
    bool DraggingSplitter() const { return m_DraggingSplitter; }

    // ---- progress and add-on widgets ----
    void SetProgressWidget(QWidget* w);
    void ShowProgressWidget();
    bool RefreshProgressPosition();
    QWidget* ProgressWidget() const { return m_ProgressWidget; }
    NativeWindowWidget* ProgressHost() const { return m_ProgressHost; }
    void SetAddonWidget(QWidget* w);
    QWidget* AddonWidget() const { return m_AddonWidget; }

    // ---- parts ----
    QPushButton* TabButton(int index) const { return m_TabButtons[index & 1]; }
    QScrollBar* VertScroll() const { return m_VertScroll; }
    QScrollBar* HorzScroll() const { return m_HorzScroll; }
    QHBoxLayout* InfoBarLayout() const { return m_InfoBarLayout; }
    ScrollBarsJoint* Joint() const { return m_ScrollBarsJoint; }
    QFrame* SplitterLine() const { return m_SplitterLine; }
    eSplitIndex TabIndex() const { return m_TabIndex; }
    bool Titled() const { return m_Titled; }
    QString Title(int index) const { return m_Titles[index & 1]; }
    int SlaveScreen() const { return m_SlaveScreen; }
    // Left, top, right and bottom, right and bottom exclusive.
    Detail::RectT<int> ViewportArea() const { return m_ViewportArea; }
    Detail::RectT<int> TabLine() const { return m_TabLine; }
    GPU::FastViewport* ProgressAnchor() const { return m_ProgressAnchor; }

private:
    QWidget* Window() const;
    void SetTabFonts(eSplitIndex index);
    QString TranslatedTitle(int index) const;
    void PlaceDivided(int L, int T, int R, int B);
    static void SetGeometryIfChanged(QWidget* w, const QRect& r);

    MultiViewport* m_MultiViewport;
    QPushButton* m_TabButtons[2] = {nullptr, nullptr};
    QScrollBar* m_VertScroll = nullptr;
    QScrollBar* m_HorzScroll = nullptr;
    QHBoxLayout* m_InfoBarLayout = nullptr;
    ScrollBarsJoint* m_ScrollBarsJoint = nullptr;
    QWidget* m_AddonWidget = nullptr;
    Assistant* m_Assistant = nullptr;
    int m_SlaveScreen = 0;
    TavnoStyledPushBTab m_TabStyle;
    QWidget* m_ProgressWidget = nullptr;
    NativeWindowWidget* m_ProgressHost = nullptr;
    bool m_Titled = false;
    QString m_Titles[2];
    eSplitIndex m_TabIndex = SplitMaster;
    bool m_DraggingSplitter = false;
    Detail::PointT<int> m_DragGrab{0, 0};
    Detail::PointT<int> m_LastDragPos{0, 0};
    GPU::FastViewport* m_ProgressAnchor = nullptr;
    Detail::RectT<int> m_ViewportArea{0, 0, 0, 0};
    Detail::RectT<int> m_TabLine{0, 0, 0, 0};
    QFrame* m_SplitterLine = nullptr;
};

} // namespace Tavno::DataView
