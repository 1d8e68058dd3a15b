/*
 * Places the image window's widgets and carries out its changes between a single view, tabs and
 * two views at once. Mode, direction, swap and divide factor live in the MultiViewport;
 * m_SlaveScreen caches direction and swap as a number from 0 to 3, which UpdateViewportsAligment
 * has to refresh before two views are placed. setGeometry cuts strips off the given rectangle and
 * keeps the rest in m_ViewportArea, from which the divider drag and the progress strip work later.
 * Changes of the views run under a SignalLock, and their signals are emitted after it is released.
 */
#include "view/window/ImageWindowLayout.h"

#include "app/base/AppVars.h"
#include "app/style/SkinHelpers.h"
#include "view/gpu/FastViewport.h"
#include "view/gpu/NativeWindowWidget.h"
#include "view/gpu/ViewMath.h"
#include "view/window/Assistant.h"
#include "view/window/MultiViewport.h"
#include "view/window/ScrollBarsJoint.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace Tavno::DataView {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using GPU::FastViewport;
using GPU::ViewMath::RoundHalfAway;

namespace {

// The context under which the titles are looked up for translation. It has to match the one the
// translations are filed under.
constexpr const char* kContext = "ImageWindow";

// The rectangle of inclusive corners, as the placement rules state them.
QRect Inclusive(int x0, int y0, int x1, int y1)
{
    // Both corners belong to the rectangle, so (0, 0, 9, 9) is 10 by 10. Callers that keep an
    // exclusive right or bottom edge pass it less one.
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// Locks the viewports' signal propagation for a scope.
class SignalLock {
public:
    // Ties the unlock to the end of the scope, so that an early return cannot leave the
    // propagation locked. The viewports must outlive the lock.
    explicit SignalLock(MultiViewport* mv) : m_Mv(mv) { m_Mv->LockSignalPropagation(); }
    ~SignalLock() { m_Mv->UnlockSignalPropagation(); }
    // A copy would unlock a second time for a single lock.
    SignalLock(const SignalLock&) = delete;
    SignalLock& operator=(const SignalLock&) = delete;

private:
    MultiViewport* m_Mv;
};

} // namespace

// Creates the widgets as children of the window, which owns them; the layout keeps pointers and
// places them by hand. The tabs and the divider line start hidden until SetSplitMode needs them.
ImageWindowLayout::ImageWindowLayout(QWidget* window, MultiViewport* viewports)
    : QLayout(window), m_MultiViewport(viewports)
{
    setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(window);
        b->hide();
        b->setAutoFillBackground(true);
        b->setPalette(QApplication::palette());
        QSizePolicy policy = b->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Preferred);
        policy.setVerticalPolicy(QSizePolicy::Fixed);
        b->setSizePolicy(policy);
        // A click on a tab must not take the keyboard focus away from the viewport.
        b->setFocusPolicy(Qt::NoFocus);
        b->setCheckable(true);
        // Checking one tab unchecks the other, so the code elsewhere just checks the one it wants.
        b->setAutoExclusive(true);
        b->setFlat(true);
        // setStyle does not take ownership. The style is a member shared by both buttons, which is
        // why the destructor has to detach it.
        b->setStyle(&m_TabStyle);
        m_TabButtons[i] = b;
    }
    m_TabButtons[0]->setChecked(true);
    // Bold type marks the current tab. SetTabFonts moves it along with the index.
    QFont bold = m_TabButtons[0]->font();
    bold.setBold(true);
    m_TabButtons[0]->setFont(bold);
    m_TabButtons[1]->setChecked(false);
    // The tabs' 20 pixels hold their text's line between the frame's rows at the design's font
    // only; a larger font makes them taller: the checked tab's two rows above the line and the
    // bottom row below it.
    int line = 0;
    for (QPushButton* b : m_TabButtons) {
        QFont font = b->font();
        // Both weights are measured because the bold face moves between the tabs and the height
        // must not change with it.
        for (bool heavy : {false, true}) {
            font.setBold(heavy);
            line = std::max(line, QFontMetrics(font).height());
        }
    }
    // A text line of up to 17 pixels keeps the height of 20; one of 22 gives 25.
    for (QPushButton* b : m_TabButtons)
        b->setFixedHeight(std::max(20, line + 3));

    // Translated when shown.
    m_Titles[0] = QStringLiteral("After");
    m_Titles[1] = QStringLiteral("Before");

    m_VertScroll = new QScrollBar(Qt::Vertical, window);
    m_VertScroll->setObjectName(QStringLiteral("VertScroll"));
    QSizePolicy vp = m_VertScroll->sizePolicy();
    // Ignored along the bar's length, so that the length the bar would like does not count; the
    // space at hand decides it.
    vp.setVerticalPolicy(QSizePolicy::Ignored);
    m_VertScroll->setSizePolicy(vp);
    m_HorzScroll = new QScrollBar(Qt::Horizontal, window);
    m_HorzScroll->setObjectName(QStringLiteral("HorzScroll"));
    QSizePolicy hp = m_HorzScroll->sizePolicy();
    hp.setHorizontalPolicy(QSizePolicy::Ignored);
    m_HorzScroll->setSizePolicy(hp);
    Tavno::Style::setTavnoShape(m_VertScroll, "ScrollOver");
    Tavno::Style::setTavnoShape(m_HorzScroll, "ScrollOver");

    m_InfoBarLayout = new QHBoxLayout;
    m_InfoBarLayout->setObjectName(QStringLiteral("InfoBarLayout"));
    m_InfoBarLayout->setSpacing(0);
    m_InfoBarLayout->setContentsMargins(0, 0, 0, 0);
    // Makes the row a child of this layout, since addItem discards what it is given. The row is
    // then placed by setGeometry like the widgets.
    addChildLayout(m_InfoBarLayout);
    m_InfoBarLayout->addWidget(m_HorzScroll, 0);
    // Without the application's own style the joint stays null, and setGeometry leaves the corner
    // between the bars empty.
    if (Tavno::AppVars::usingTavnoStyle)
        m_ScrollBarsJoint = new ScrollBarsJoint(window);

    m_SplitterLine = new QFrame(window);
    m_SplitterLine->setObjectName(QStringLiteral("SplitterLine"));
    m_SplitterLine->hide();
    m_SplitterLine->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A button that has been given another style in the meantime keeps it.
ImageWindowLayout::~ImageWindowLayout()
{
    // The tab style dies with the layout, before the window's children: the buttons go back
    // to the application style first.
    for (QPushButton* b : m_TabButtons)
        if (b && b->style() == &m_TabStyle)
            b->setStyle(nullptr);
}

QWidget* ImageWindowLayout::Window() const
{
    return parentWidget();
}

// QLayout requires this override. The widgets are held in members and placed by setGeometry, so an
// item handed in is neither kept nor placed.
void ImageWindowLayout::addItem(QLayoutItem*) {}

void ImageWindowLayout::invalidate()
{
    QLayout::invalidate();
}

// ---- size -----------------------------------------------------------------------------------

QSize ImageWindowLayout::sizeHint() const
{
    // Adds up the strips that setGeometry will cut off. A new strip there needs its share here and
    // in minimumSize too.
    const bool tabbed = m_MultiViewport->SplitMode() == SplitTabbed;
    int w = m_VertScroll->sizeHint().width() + 131;
    int h = m_InfoBarLayout->sizeHint().height() + 131;
    if (tabbed) {
        // The tabs share the width in halves, so it is twice one button's hint. The extra pixel of
        // height is the line drawn above the tabs.
        w += 2 * m_TabButtons[0]->sizeHint().width();
        h += m_TabButtons[0]->sizeHint().height() + 1;
    }
    if (m_AddonWidget)
        h += m_AddonWidget->height();
    if (m_Assistant && m_Assistant->RulersEnabled()) {
        w += m_Assistant->RulerSize();
        h += m_Assistant->RulerSize();
    }
    return {w, h};
}

// Differs from sizeHint in one term: the info bar counts with its minimum height instead of its
// preferred one.
QSize ImageWindowLayout::minimumSize() const
{
    const bool tabbed = m_MultiViewport->SplitMode() == SplitTabbed;
    int w = m_VertScroll->sizeHint().width() + 131;
    int h = m_InfoBarLayout->minimumSize().height() + 131;
    if (tabbed) {
        w += 2 * m_TabButtons[0]->sizeHint().width();
        h += m_TabButtons[0]->sizeHint().height() + 1;
    }
    if (m_AddonWidget)
        h += m_AddonWidget->height();
    if (m_Assistant && m_Assistant->RulersEnabled()) {
        w += m_Assistant->RulerSize();
        h += m_Assistant->RulerSize();
    }
    return {w, h};
}

// ---- placement ------------------------------------------------------------------------------

void ImageWindowLayout::SetGeometryIfChanged(QWidget* w, const QRect& r)
{
    // A null widget is passed over, so callers may hand in the slave viewport before it has been
    // created.
    if (w && w->geometry() != r)
        w->setGeometry(r);
}

// Runs the placement again within the same rectangle after something inside has changed. Before
// the first placement there is no valid rectangle, and the layout is activated instead.
void ImageWindowLayout::RefreshGeometry()
{
    if (geometry().isValid())
        setGeometry(geometry());
    else
        QLayout::activate();
}

// The room for the rulers is settled during placement, so switching them takes no more than a new
// pass.
void ImageWindowLayout::SetRulers()
{
    RefreshGeometry();
}

// The strips are cut in a fixed order: tabs from the top, add-on widget from the bottom, frame,
// vertical scroll bar, info bar, rulers. A strip cut earlier spans the full width or height left
// at that point, so changing the order changes which widget reaches into the corners.
void ImageWindowLayout::setGeometry(const QRect& r)
{
    if (!r.isValid())
        return;
    QLayout::setGeometry(r);
    // Cleared first, so that no line from an earlier tabbed placement remains in the other modes.
    m_TabLine = {0, 0, 0, 0};
    // R and B are exclusive edges. QRect::right() names the last pixel, so a width of 800 from 0
    // gives 799 and R becomes 800.
    int L = r.left(), T = r.top(), R = r.right() + 1, B = r.bottom() + 1;
    const eSplitMode mode = m_MultiViewport->SplitMode();
    const bool ownStyle = Tavno::AppVars::usingTavnoStyle;

    if (mode == SplitTabbed) {
        const bool swapped = m_MultiViewport->SplitSwapped();
        QPushButton* left = swapped ? m_TabButtons[0] : m_TabButtons[1];
        QPushButton* right = swapped ? m_TabButtons[1] : m_TabButtons[0];
        const int h = left->sizeHint().height();
        // With an odd width the right tab takes the spare pixel: for 801 the left one covers 0 to
        // 399 and the right one 400 to 800.
        const int mid = L + (R - L) / 2;
        left->setGeometry(Inclusive(L, T + 1, mid - 1, T + h));
        right->setGeometry(Inclusive(mid, T + 1, R - 1, T + h));
        m_TabLine = {L, T, R - 1, T};
        // One row for the line and h rows for the buttons, which start at T + 1.
        T += h + 1;
    }
    // Cut off before the frame, so the add-on widget reaches the window's edges and lies outside
    // the frame.
    if (m_AddonWidget) {
        const int h = m_AddonWidget->sizeHint().height();
        m_AddonWidget->setGeometry(Inclusive(L, B - h, R - 1, B - 1));
        B -= h;
    }
    if (ownStyle) {
        // A one-pixel frame.
        ++L;
        ++T;
        --R;
        --B;
    }
    const int hI = m_InfoBarLayout->sizeHint().height();
    const int w = m_VertScroll->sizeHint().width();
    // The bar stops above the info bar's row. That leaves a corner of w by hI pixels, which the
    // joint fills when there is one.
    m_VertScroll->setGeometry(Inclusive(R - w, T, R - 1, B - hI - 1));
    if (m_ScrollBarsJoint)
        m_ScrollBarsJoint->setGeometry(Inclusive(R - w, B - hI, R - 1, B - 1));
    R -= w;
    m_InfoBarLayout->setGeometry(Inclusive(L, B - hI, R - 1, B - 1));
    B -= hI;
    if (m_Assistant) {
        // The rectangle goes in as the free area and is read back afterwards as what the rulers
        // have left of it.
        RectT<int> area(L, T, R, B);
        m_Assistant->SetRulersGeometry(area);
        L = area.left;
        T = area.top;
        R = area.right;
        B = area.bottom;
    }
    if (ownStyle) {
        --R;
        --B;
    }
    // Kept in window coordinates with exclusive right and bottom edges. CalcDivide has to use the
    // same area as PlaceDivided, or the divider would drift from the pointer.
    m_ViewportArea = {L, T, R, B};

    if (mode == SplitDivided || mode == SplitSideBySide) {
        PlaceDivided(L, T, R, B);
        return;
    }
    FastViewport* active = m_MultiViewport->ActiveViewport();
    // In tabbed mode the hidden viewport gets the same rectangle, because OnTabClicked shows it
    // without placing it again.
    const QRect whole = Inclusive(L, T, R - 1, B - 1);
    if (mode == SplitTabbed)
        for (eSplitIndex i : {SplitMaster, SplitSlave})
            if (i != m_MultiViewport->ActiveIndex())
                SetGeometryIfChanged(m_MultiViewport->Viewport(i), whole);
    SetGeometryIfChanged(active, whole);
    m_ProgressAnchor = active;
}

// Splits the area into first view, a line three pixels thick and second view, where first means
// left or top. The codes 1 and 3 put the master first, 0 and 2 the slave.
void ImageWindowLayout::PlaceDivided(int L, int T, int R, int B)
{
    const eSplitMode mode = m_MultiViewport->SplitMode();
    const bool masterFirst = m_SlaveScreen == 1 || m_SlaveScreen == 3;
    const eSplitIndex firstIndex = masterFirst ? SplitMaster : SplitSlave;
    const eSplitIndex secondIndex = masterFirst ? SplitSlave : SplitMaster;
    FastViewport* first = m_MultiViewport->Viewport(firstIndex);
    FastViewport* second = m_MultiViewport->Viewport(secondIndex);
    // Side by side disregards the stored divide factor and splits in the middle; the factor is
    // left as it was for the divided mode.
    const double share = mode == SplitDivided ? m_MultiViewport->DivideFactor() : 0.5;
    // The factor is the master's share. A master share of 0.7 with the slave first gives the first
    // view 0.3.
    const double frac = masterFirst ? share : 1.0 - share;
    m_ProgressAnchor = first;

    QRect firstRect, secondRect, lineRect;
    SizeT<int> area;
    const bool horizontal = m_SlaveScreen == 0 || m_SlaveScreen == 1;
    int firstExtent = 0, firstCurrent = 0;
    if (horizontal) {
        const int w1 = RoundHalfAway((R - 3 - L) * frac);
        firstRect = Inclusive(L, T, L + w1 - 1, B - 1);
        lineRect = Inclusive(L + w1, T, L + w1 + 2, B - 1);
        secondRect = Inclusive(L + w1 + 3, T, R - 1, B - 1);
        area = {R - L - 3, B - T};
        firstExtent = w1;
        firstCurrent = first ? first->width() : 0;
    } else {
        const int h1 = RoundHalfAway((B - 3 - T) * frac);
        firstRect = Inclusive(L, T, R - 1, T + h1 - 1);
        lineRect = Inclusive(L, T + h1, R - 1, T + h1 + 2);
        secondRect = Inclusive(L, T + h1 + 3, R - 1, B - 1);
        area = {R - L, B - T - 3};
        firstExtent = h1;
        firstCurrent = first ? first->height() : 0;
    }

    // In divided mode the pivot is prepared for the coming size before the widget is resized, so
    // that the resize already finds it.
    auto place = [&](FastViewport* v, eSplitIndex index, const QRect& rect) {
        if (!v)
            return;
        if (mode == SplitDivided) {
            const SizeT<int> size(rect.width(), rect.height());
            m_MultiViewport->RefreshFutureUnitPivot(index, size, m_MultiViewport->vmrect(index, size, area));
        }
        SetGeometryIfChanged(v, rect);
    };
    // A growing first viewport goes second, so that the two never overlap while moving.
    if (firstExtent > firstCurrent) {
        place(second, secondIndex, secondRect);
        place(first, firstIndex, firstRect);
    } else {
        place(first, firstIndex, firstRect);
        place(second, secondIndex, secondRect);
    }
    m_SplitterLine->setGeometry(lineRect);
}

// Fills the background and, in tabbed mode, draws the line above the tabs. The line takes the
// Window colour of the application's palette, since the window's own palette may use a different
// brush for that role.
void ImageWindowLayout::OnPaint(QPaintEvent* e)
{
    QWidget* window = Window();
    if (!window)
        return;
    QPainter painter(window);
    painter.setClipRegion(e->region());
    painter.fillRect(window->rect(), window->palette().color(QPalette::Window));
    if (m_MultiViewport->SplitMode() == SplitTabbed) {
        painter.setPen(QApplication::palette().color(QPalette::Window));
        painter.drawLine(m_TabLine.left, m_TabLine.top, m_TabLine.right, m_TabLine.bottom);
    }
}

// ---- titles and tabs ------------------------------------------------------------------------

bool ImageWindowLayout::SplitterCanDrag() const
{
    // Side by side shows the line too, but there the split is fixed, so the event filter must not
    // treat it as draggable.
    return m_MultiViewport->SplitMode() == SplitDivided;
}

// The flag alone is not enough: viewport titles belong to the modes with two views on show. In
// tabbed mode the buttons carry the names.
bool ImageWindowLayout::IsNeedTitles() const
{
    const eSplitMode mode = m_MultiViewport->SplitMode();
    return m_Titled && (mode == SplitDivided || mode == SplitSideBySide);
}

void ImageWindowLayout::SetVisibleTabs(bool visible)
{
    // isHidden tells the button's own state and not that of its parents, so the comparison also
    // holds while the window itself is hidden.
    for (QPushButton* b : m_TabButtons)
        if (b->isHidden() == visible)
            b->setVisible(visible);
}

// The mask keeps the index within the two titles. The titles are stored untranslated and looked up
// at each use, so a change of language needs no new titles.
QString ImageWindowLayout::TranslatedTitle(int index) const
{
    const QString& title = m_Titles[index & 1];
    if (title.isEmpty())
        return QString();
    return QCoreApplication::translate(kContext, title.toUtf8().constData());
}

// Run after a change of language. The viewport titles are renewed just when they are on show;
// otherwise SetSplitTitled supplies them later.
void ImageWindowLayout::RetranslateTabs()
{
    for (int i = 0; i < 2; ++i) {
        if (m_Titles[i].isEmpty())
            continue;
        const QString text = TranslatedTitle(i);
        m_TabButtons[i]->setText(text);
        if (IsNeedTitles())
            if (FastViewport* v = m_MultiViewport->Viewport(eSplitIndex(i)))
                v->SetTitle(text);
    }
}

// The title is the untranslated source text, and comparing it avoids needless updates. An index
// other than master or slave is refused because it is used to index the arrays.
void ImageWindowLayout::SetSplitTitles(eSplitIndex index, const QString& title)
{
    if (index != SplitMaster && index != SplitSlave)
        return;
    if (m_Titles[index] == title)
        return;
    m_Titles[index] = title;
    const QString text = TranslatedTitle(index);
    m_TabButtons[index]->setText(text);
    if (IsNeedTitles())
        if (FastViewport* v = m_MultiViewport->Viewport(index))
            v->SetTitle(text);
}

// Hands the titles to the viewports or clears them. IsNeedTitles reads the current mode, so the
// mode must have been set before. The alignment is brought up to date even when the flag does not
// change, since the direction may have.
void ImageWindowLayout::SetSplitTitled(bool titled)
{
    if (titled != m_Titled) {
        m_Titled = titled;
        for (eSplitIndex i : {SplitMaster, SplitSlave}) {
            FastViewport* v = m_MultiViewport->Viewport(i);
            if (!v || m_Titles[i].isEmpty())
                continue;
            v->SetTitle(IsNeedTitles() ? TranslatedTitle(i) : QString());
        }
    }
    UpdateTitlesAligment();
}

// With the views next to each other both titles stand at the bottom, in the outer corners. With
// the views one above the other they stand at the left, the upper one at the top and the lower one
// at the bottom, so the titles keep clear of the divider.
void ImageWindowLayout::UpdateTitlesAligment()
{
    if (!IsNeedTitles())
        return;
    const bool horizontal = m_MultiViewport->SplitDirection() == SplitHorizontal;
    // The viewport right of (below) the other: the master unless swapped.
    const eSplitIndex second = m_MultiViewport->SplitSwapped() ? SplitSlave : SplitMaster;
    for (eSplitIndex i : {SplitMaster, SplitSlave}) {
        FastViewport* v = m_MultiViewport->Viewport(i);
        if (!v)
            continue;
        int alignment;
        if (horizontal)
            alignment = Qt::AlignBottom | (i == second ? Qt::AlignRight : Qt::AlignLeft);
        else
            alignment = i == second ? (Qt::AlignBottom | Qt::AlignLeft) : (Qt::AlignTop | Qt::AlignLeft);
        TitleScheme scheme;
        // The scheme is read, altered and written back, so that its other settings survive the new
        // alignment.
        v->GetTitleScheme(scheme);
        if (scheme.alignment == alignment) {
            v->AlignTitleDecoration();
        } else {
            scheme.alignment = alignment;
            v->SetTitleScheme(scheme);
        }
    }
}

// Sets the line's look and works out the placement code. The result tells whether the caller has
// to place the views again: it is false when the code is unchanged and also while the window is
// not visible, though m_SlaveScreen is already new by then and the next placement uses it.
bool ImageWindowLayout::UpdateViewportsAligment()
{
    const bool horizontal = m_MultiViewport->SplitDirection() == SplitHorizontal;
    if (m_MultiViewport->SplitMode() == SplitDivided)
        m_SplitterLine->setCursor(horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
    else
        m_SplitterLine->setCursor(Qt::ArrowCursor);
    m_SplitterLine->setFrameStyle((horizontal ? QFrame::VLine : QFrame::HLine) | QFrame::Plain);
    // Swapping adds 1 and a vertical direction adds 2: 0 and 1 are next to each other, 2 and 3 one
    // above the other. Thus swapped and vertical gives 3.
    const int code = (m_MultiViewport->SplitSwapped() ? 1 : 0) + (horizontal ? 0 : 2);
    if (code == m_SlaveScreen)
        return false;
    m_SlaveScreen = code;
    return Window() && Window()->isVisible();
}

void ImageWindowLayout::SetTabFonts(eSplitIndex index)
{
    for (int i = 0; i < 2; ++i) {
        QFont f = m_TabButtons[i]->font();
        f.setBold(i == index);
        m_TabButtons[i]->setFont(f);
    }
}

// In tabbed mode this merely checks the button. m_TabIndex stays put because OnTabClicked still
// needs the old value to synchronise from. In the other modes the index is remembered for the next
// change to tabs.
void ImageWindowLayout::SetSplitTabbedIndex(eSplitIndex index, bool)
{
    if (index != SplitMaster && index != SplitSlave)
        return;
    if (m_MultiViewport->SplitMode() == SplitTabbed) {
        m_TabButtons[index]->setChecked(true);
        return;
    }
    SetTabFonts(index);
    m_TabIndex = index;
    m_TabButtons[index]->setChecked(true);
}

void ImageWindowLayout::OnTabClicked(eSplitIndex index)
{
    if (index != SplitMaster && index != SplitSlave)
        return;
    {
        SignalLock lock(m_MultiViewport);
        SetTabFonts(index);
        // Taken before it is overwritten: the new view is brought in line with the one that was on
        // show until now.
        const eSplitIndex old = m_TabIndex;
        m_TabIndex = index;
        m_MultiViewport->SetActiveIndex(index);
        m_MultiViewport->DefferedSyncViewports(old, index);
        FastViewport* shown = m_MultiViewport->Viewport(index);
        FastViewport* other = m_MultiViewport->Viewport(index == SplitMaster ? SplitSlave : SplitMaster);
        // The new view is shown before the old one is hidden, so that the area is not left bare in
        // between.
        if (shown)
            shown->show();
        if (other)
            other->hide();
        m_MultiViewport->RefreshDefferedImageTransform();
    }
    // Emitted outside the block, because the lock would still hold back the propagation inside it.
    m_MultiViewport->emitSetBaseImage();
}

// Changes the mode in a fixed order: the MultiViewport first, since the helpers read the mode from
// it, then the viewports, titles and tabs, and the signals after the lock is gone.
void ImageWindowLayout::SetSplitMode(eSplitMode mode, eSplitDirection dir)
{
    {
        SignalLock lock(m_MultiViewport);
        // Read before the mode is replaced. The old mode decides whether a unit pivot has to be
        // reset and which view the others are synchronised from.
        const eSplitMode old = m_MultiViewport->SplitMode();
        m_MultiViewport->SetSplitMode(mode);
        m_MultiViewport->SetSplitDirection(dir);
        if (old == SplitDivided && mode != SplitDivided)
            m_MultiViewport->ResetUnitPivot();
        // Coming from tabs, the tab last shown is the source; from another mode it is the master.
        const eSplitIndex previous = old == SplitTabbed ? m_TabIndex : SplitMaster;
        if (mode == SplitTabbed) {
            SetSlaveScreen(mode, m_TabIndex, previous);
            SetVisibleTabs(true);
        } else if (mode == SplitDivided || mode == SplitSideBySide) {
            SetSlaveScreen(mode, m_MultiViewport->ActiveIndex(), previous);
            QPalette palette = m_SplitterLine->palette();
            palette.setBrush(QPalette::All, QPalette::WindowText, mode == SplitDivided ? Qt::lightGray : Qt::darkGray);
            m_SplitterLine->setPalette(palette);
            m_SplitterLine->show();
            // Comes after SetSlaveScreen, which may only now have created the slave viewport; a
            // title set earlier would have passed it over.
            SetSplitTitled(true);
            SetVisibleTabs(false);
        } else {
            SetSlaveScreen(SplitNone, SplitMaster, previous);
            SetVisibleTabs(false);
        }
        if (mode == SplitNone || mode == SplitTabbed) {
            SetSplitTitled(false);
            m_SplitterLine->hide();
        }
        m_MultiViewport->RefreshDefferedImageTransform();
        if (m_Assistant)
            m_Assistant->SetSplitMode(mode);
    }
    m_MultiViewport->emitSetBaseImage();
    m_MultiViewport->emitViewportMoved();
}

// Makes the viewports fit the mode: which exist, which are shown, and from which one the others
// take their position. A single view is dealt with first and returns before a slave would be
// created.
void ImageWindowLayout::SetSlaveScreen(eSplitMode mode, eSplitIndex active, eSplitIndex previous)
{
    QWidget* window = Window();
    FastViewport* master = m_MultiViewport->Viewport(SplitMaster);
    if (mode == SplitNone) {
        m_MultiViewport->SetActiveIndex(active);
        if (active != previous)
            m_MultiViewport->DefferedSyncViewports(previous, active);
        FastViewport* shown = m_MultiViewport->Viewport(active);
        FastViewport* other = m_MultiViewport->Viewport(active == SplitMaster ? SplitSlave : SplitMaster);
        if (shown) {
            shown->SetDestroyContextOnHide(true);
            shown->show();
        }
        if (other) {
            // Set before hide, since hiding is the moment at which the flag takes effect.
            other->SetDestroyContextOnHide(true);
            other->hide();
        }
        return;
    }
    if (!m_MultiViewport->Viewport(SplitSlave)) {
        // Created at the first mode that needs two views and kept from then on. The window owns it
        // as its parent.
        auto* slave = new FastViewport(window);
        slave->setObjectName(QStringLiteral("ImageWindowSlaveViewport"));
        slave->setVisible(active == SplitSlave);
        if (master) {
            slave->setMouseTracking(master->hasMouseTracking());
            slave->SetBgrColor(master->BgrColor());
        }
        m_MultiViewport->SetViewport(SplitSlave, slave);
        // A new child lies on top of its siblings and would cover the progress strip, so the strip
        // is raised again.
        if (m_ProgressHost && m_ProgressHost->isVisible()) {
            m_ProgressHost->raise();
            if (QWidget* host = m_ProgressHost->host())
                host->raise();
        }
    }
    m_MultiViewport->SetActiveIndex(active);
    if (mode == SplitTabbed) {
        if (active != previous)
            m_MultiViewport->DefferedSyncViewports(previous, active);
        FastViewport* shown = m_MultiViewport->Viewport(active);
        FastViewport* other = m_MultiViewport->Viewport(active == SplitMaster ? SplitSlave : SplitMaster);
        if (shown) {
            // Tabs keep their contexts while hidden, so that flipping between them does not have
            // to build a context anew.
            shown->SetDestroyContextOnHide(false);
            shown->show();
        }
        if (other) {
            // The flag is on for this one hide, which drops the context, and off again afterwards,
            // so that later tab changes keep the context.
            other->SetDestroyContextOnHide(true);
            other->RefreshContextCliping(true);
            other->hide();
            other->SetDestroyContextOnHide(false);
        }
        return;
    }
    // The result is not needed, as the geometry is refreshed at the end in any case. The code
    // itself must be current by then, because PlaceDivided reads it.
    UpdateViewportsAligment();
    if (mode == SplitSideBySide) {
        m_MultiViewport->DefferedSyncViewports(previous, SplitNoIndex);
    } else {
        // The sign carries the direction to the viewports, 1 for horizontal and -1 for vertical,
        // the same as in SetSplitDirection.
        const int special = m_MultiViewport->SplitDirection() == SplitHorizontal ? 1 : -1;
        for (eSplitIndex i : {SplitMaster, SplitSlave})
            if (FastViewport* v = m_MultiViewport->Viewport(i))
                v->SetSpecialPivot(special);
        m_MultiViewport->SetUnitPivot(previous);
    }
    for (eSplitIndex i : {SplitMaster, SplitSlave}) {
        FastViewport* v = m_MultiViewport->Viewport(i);
        if (!v)
            continue;
        // Hiding with the flag on is what lets go of a context, and a hidden viewport has to be
        // shown first to be hidden again. The current tab is left out, as it was the one on view.
        if (!v->DestroyContextOnHide() && i != m_TabIndex) {
            // The context kept from the tabbed mode is released.
            v->show();
            v->SetDestroyContextOnHide(true);
            v->hide();
        }
        v->RefreshContextCliping(true);
        v->SetDestroyContextOnHide(true);
        v->show();
    }
    RefreshGeometry();
}

void ImageWindowLayout::SetSplitDirection(eSplitDirection dir)
{
    if (dir == m_MultiViewport->SplitDirection())
        return;
    m_MultiViewport->SetSplitDirection(dir);
    const eSplitMode mode = m_MultiViewport->SplitMode();
    // Relies on the order of the modes in the enumeration: those below SplitDivided have no two
    // views whose arrangement the direction could change.
    if (mode < SplitDivided)
        return;
    if (mode == SplitDivided)
        for (eSplitIndex i : {SplitMaster, SplitSlave})
            if (FastViewport* v = m_MultiViewport->Viewport(i))
                v->SetSpecialPivot(dir == SplitHorizontal ? 1 : -1);
    {
        SignalLock lock(m_MultiViewport);
        // The code and the titles are settled first, then the views are placed once if the code
        // has changed and the window is visible.
        const bool changed = UpdateViewportsAligment();
        UpdateTitlesAligment();
        if (changed)
            RefreshGeometry();
    }
    if (m_Assistant)
        m_Assistant->Update(true, mode == SplitDivided, mode == SplitDivided);
    m_MultiViewport->emitViewportMoved();
    m_MultiViewport->EmitDefferedUpdate(false);
}

void ImageWindowLayout::SetSplitSwapped(bool swapped)
{
    if (swapped == m_MultiViewport->SplitSwapped())
        return;
    m_MultiViewport->SetSplitSwapped(swapped);
    const eSplitMode mode = m_MultiViewport->SplitMode();
    if (mode == SplitNone)
        return;
    if (mode == SplitTabbed) {
        // Here the swap just exchanges the places of the two buttons, and a new placement does
        // that.
        if (Window() && Window()->isVisible()) {
            SignalLock lock(m_MultiViewport);
            RefreshGeometry();
        }
        return;
    }
    {
        // With the slave first and a master share of 0.3 the line stands at 0.7. After the swap
        // the master comes first, and its share has to become 0.7 for the line to stay there. The
        // factor goes straight to the MultiViewport, so that no placement runs while m_SlaveScreen
        // still holds the old code.
        SignalLock lock(m_MultiViewport);
        // The divider keeps its place while the views change sides.
        if (mode == SplitDivided)
            m_MultiViewport->SetDivideFactor(1.0 - m_MultiViewport->DivideFactor());
        const bool changed = UpdateViewportsAligment();
        UpdateTitlesAligment();
        if (changed)
            RefreshGeometry();
        if (mode == SplitDivided)
            m_MultiViewport->RefreshDefferedImageTransform();
    }
    if (m_Assistant)
        m_Assistant->Update(true, mode == SplitDivided, mode == SplitDivided);
    m_MultiViewport->emitViewportMoved();
    m_MultiViewport->EmitDefferedUpdate(false);
}

// ---- divider --------------------------------------------------------------------------------

void ImageWindowLayout::StartDragSplitter(const PointT<int>& p)
{
    m_DraggingSplitter = true;
    // The grab point is relative to the line, not the window. Subtracting it later keeps the line
    // from jumping under the pointer at the first move.
    m_DragGrab = p;
}

void ImageWindowLayout::DragSplitter(const PointT<int>& p)
{
    m_LastDragPos = p;
    SetDivideFactor(CalcDivide(p));
}

// The release position counts as a last move, so the line ends where the button was let go.
void ImageWindowLayout::StopDragSplitter(const PointT<int>& p)
{
    m_DraggingSplitter = false;
    SetDivideFactor(CalcDivide(p));
}

// The inverse of PlaceDivided. With an area from 0 to 803, a grab at 1 and the pointer at 241, v
// is 240 / 800 = 0.3; with the slave first the result is 0.7, from which PlaceDivided gets 240
// again.
double ImageWindowLayout::CalcDivide(const PointT<int>& p) const
{
    const RectT<int>& a = m_ViewportArea;
    double v;
    if (m_SlaveScreen == 0 || m_SlaveScreen == 1)
        v = double(p.x - a.left - m_DragGrab.x) / double(a.width() - 3);
    else
        v = double(p.y - a.top - m_DragGrab.y) / double(a.height() - 3);
    // Written as a negation so that a NaN, as from zero divided by zero in an area just three
    // pixels wide, also ends up at 0.1.
    if (!(v >= 0.1))
        v = 0.1;
    if (v > 0.9)
        v = 0.9;
    // Always the master's share.
    return m_SlaveScreen == 1 || m_SlaveScreen == 3 ? v : 1.0 - v;
}

// Clamps again because the factor also comes from outside a drag, such as the double click.
// Neither view gets less than a tenth.
void ImageWindowLayout::SetDivideFactor(double f)
{
    if (!(f >= 0.1))
        f = 0.1;
    if (f > 0.9)
        f = 0.9;
    // Differences this small would not move the line, so they cost no new placement.
    if (std::fabs(f - m_MultiViewport->DivideFactor()) <= 1e-6)
        return;
    m_MultiViewport->SetDivideFactor(f);
    // Outside the divided mode, or while the window is hidden, the factor is just stored and a
    // later placement picks it up. Otherwise the views are placed first and synchronised at their
    // new sizes.
    if (m_MultiViewport->SplitMode() == SplitDivided && Window() && Window()->isVisible()) {
        RefreshGeometry();
        m_MultiViewport->OnSyncSyncViewportsManual();
    }
}

// ---- progress and add-on widgets ------------------------------------------------------------

void ImageWindowLayout::SetProgressWidget(QWidget* w)
{
    // The host is created once at the first call and reused for later widgets.
    if (!m_ProgressHost) {
        m_ProgressHost = new NativeWindowWidget(Window());
        m_ProgressHost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    m_ProgressHost->hide();
    // The host lets go of its old content before it is given anything new, and also on the paths
    // that return early.
    m_ProgressHost->dropStuff();
    if (!w) {
        if (m_ProgressWidget)
            m_ProgressWidget->hide();
        m_ProgressWidget = nullptr;
        return;
    }
    w->hide();
    w->setAutoFillBackground(true);
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_ProgressWidget)
        m_ProgressWidget->hide();
    // A widget whose layout belongs to a different parent is refused. It stays hidden, and no
    // progress widget is set afterwards.
    if (w->layout() && w->layout()->parentWidget() != w) {
        qCritical("ProgressWidget has parent layout\n");
        m_ProgressWidget = nullptr;
        return;
    }
    m_ProgressWidget = w;
    m_ProgressHost->setStuff(w);
}

void ImageWindowLayout::ShowProgressWidget()
{
    if (!m_ProgressWidget || !m_ProgressHost)
        return;
    if (m_ProgressHost->isVisible() && m_ProgressWidget->isVisible())
        return;
    // Placed before it is shown, since the viewport area may have changed while the strip was
    // hidden.
    RefreshProgressPosition();
    m_ProgressHost->show();
    m_ProgressWidget->show();
}

// Lays the strip along the top of the viewport area. The result is true just when it has moved;
// false also covers the case that nothing can be placed yet.
bool ImageWindowLayout::RefreshProgressPosition()
{
    if (!m_ProgressHost || !m_ProgressAnchor || !m_ProgressHost->parentWidget())
        return false;
    QWidget* parent = m_ProgressHost->parentWidget();
    QPoint topLeft(m_ViewportArea.left, m_ViewportArea.top);
    if (parent != Window())
        topLeft += m_ProgressAnchor->mapTo(parent, QPoint(0, 0));
    // A hint of 18 is raised to 24, while one of 30 is kept.
    const int height = std::max(m_ProgressHost->sizeHint().height(), 24);
    const QRect r(topLeft, QSize(m_ViewportArea.width(), height));
    if (m_ProgressHost->geometry() == r)
        return false;
    m_ProgressHost->setGeometry(r);
    return true;
}

void ImageWindowLayout::SetAddonWidget(QWidget* w)
{
    // The former widget is hidden but neither deleted nor given another parent, so its owner can
    // use it again.
    if (m_AddonWidget)
        m_AddonWidget->hide();
    m_AddonWidget = w;
    if (w) {
        if (w->parentWidget() != Window())
            w->setParent(Window());
        // Needed even for a widget that was visible before, because setParent hides it.
        w->show();
    }
    // The add-on widget's height is part of the size hints and the placement, so both have to be
    // worked out anew.
    invalidate();
}

} // namespace Tavno::DataView
