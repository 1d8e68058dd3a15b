// The main window's modal mode: the chroma-key and refine-edge panels and the print page take
// the window over and give back view mode, split, boxes, tool and view when they close;
// publishing hands a copy of the composite to one service's dialog.
#include "FakeHttpsServer.h"
#include "WindowFixture.h"
#include "Watchdog.h"
#include "app/PluginUI.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"
#include "colour/ProcessingCMM.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "core/tiles/TileDescriptor.h"
#include "document/DocumentData.h"
#include "document/MetaData.h"
#include "document/scenegraph/SceneGraph.h"
#include "publish/PublishDialog.h"
#include "publish/PublishMenu.h"
#include "filters/ChromaKeyUI.h"
#include "filters/RefineEdgeUI.h"
#include "print/PrintFilterCore.h"
#include "view/gpu/FastViewport.h"
#include "view/window/Assistant.h"
#include "view/window/CornerWidget.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"
#include "view/window/WorkSpaceViewLink.h"
#include "widgets/RollupBox.h"
#include "widgets/colorButton.h"

#include "ui_ChromaKeyUI.h"
#include "ui_PrintFilterCore.h"
#include "ui_RefineEdgeUI.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QMessageBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QTabWidget>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

namespace DV = Tavno::DataView;
using T = Tavno::DataUtils;

// The size of the picture open() asks for. The print test takes its expected width in centimetres
// from kWidth, and the gradient test relies on both: x * 2 ends at 238 and y * 3 at 237, so
// neither colour wraps past a byte.
constexpr int kWidth = 120, kHeight = 80;

// How many connections a signal has (QObject::receivers is protected).
struct ReceiverCount : QObject {
    using QObject::receivers;
};
// Counts the slots connected to the sender's CloseClicked(). The using-declaration only lifts the
// access: the member still belongs to QObject, so the pointer to it can be called on an object
// that is no ReceiverCount at all. The signal is looked up by its signature text, so a renamed
// signal would give 0 here, not a compile error.
int closeReceivers(const QObject* sender)
{
    return (sender->*(&ReceiverCount::receivers))(SIGNAL(CloseClicked()));
}

// A new window for each test. Tests that need a document call open() first or load a picture of
// their own; the others check the window while it is empty. Almost every click that opens or
// closes a page is followed by settle(), because part of the view work is queued and not done when
// click() returns.
class ModalWindow : public ShellTest::WindowFixture {
protected:
    // Returns void because gtest's fatal assertions can only be used in such a function; a failed
    // one leaves this helper, not the test that called it.
    void open()
    {
        ASSERT_TRUE(openHalfPicture(m_Dir.path(), kWidth, kHeight));
        settle();
    }
    // Until the compositor is valid and the queued view work (the first zoom) has run.
    void settle()
    {
        // Both conditions are polled together, since the view work can start anew while the
        // compositor is still on its way to being valid.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return w().workSpace.SceneGraph().State() == 4 && w().workSpace.DeferredViewWork() == 0; }));
        // One more turn for calls already posted to the event loop, which neither of the two
        // conditions above counts.
        ASSERT_TRUE(TestSupport::waitForQueued());
    }
    // Asks the viewport itself whether it shows the strokes layer. A window without a master
    // viewport counts as not showing it.
    bool strokesShown()
    {
        DV::ImageWindow* view = w().mainView;
        Tavno::GPU::FastViewport* master = view->MasterViewport();
        return master && master->IsVisible(&w().dataUtils.strokesPyramid);
    }
    // Connected is not the same as visible: the layer may belong to the viewport and still be
    // hidden. The filter panel test needs both to work out what should be on screen before a panel
    // opens.
    bool strokesConnected()
    {
        Tavno::GPU::FastViewport* master = w().mainView->MasterViewport();
        return master && master->IsConnected(&w().dataUtils.strokesPyramid);
    }

    QTemporaryDir m_Dir;
};

// The bytes of the background plane's alpha (the fixture's picture makes it 8-bit).
std::vector<std::uint8_t> BackgroundAlpha(const PluginUI& w)
{
    namespace DS = Tavno::DataStorage;
    // No plane or no alpha channel gives an empty vector, which AllBytes() refuses, so a missing
    // background cannot pass for a transparent or an opaque one.
    if (!w.backgroundPlane || !w.backgroundPlane->channelReadOnly(DS::Alpha))
        return {};
    const DS::DataChannel& alpha = *w.backgroundPlane->channelReadOnly(DS::Alpha);
    // Rows are packed without padding, so the stride handed to getData is width times element
    // size. With one byte per element the vector holds exactly one entry per pixel.
    std::vector<std::uint8_t> v(std::size_t(alpha.width()) * alpha.height() * alpha.elementSize());
    DS::getData(alpha, alpha.rect(), v.data(), unsigned(alpha.width()) * alpha.elementSize());
    return v;
}

// all_of is true for an empty range, hence the separate check for emptiness.
bool AllBytes(const std::vector<std::uint8_t>& v, std::uint8_t value)
{
    return !v.empty() && std::all_of(v.begin(), v.end(), [value](std::uint8_t b) { return b == value; });
}

// What entering the modal mode must lock, seen from outside; no tool of the window's is bound
// (a page may bind its own, given as `pageTool`).
void ExpectLocked(PluginUI& w, const char* when, const Tavno::DataView::AbstractTool* pageTool = nullptr)
{
    SCOPED_TRACE(when);
    EXPECT_TRUE(w.modalMode());
    // isVisibleTo asks whether the widget would show if the window did, so the answer does not
    // depend on the window being on the screen.
    EXPECT_FALSE(w.toolsPanel->isVisibleTo(&w));
    EXPECT_FALSE(w.serviceTopPanel->isEnabled());
    EXPECT_FALSE(w.acceptDrops());
    // With the default argument this demands that no tool is bound at all; the print page passes
    // its placement tool instead.
    EXPECT_EQ(w.mainView->Tool(), pageTool);
    EXPECT_FALSE(w.boxHistory->isExpanded());
    EXPECT_FALSE(w.boxToolParams->isExpanded());
    EXPECT_TRUE(w.filterTitle->isVisibleTo(&w));
}

// The counterpart of ExpectLocked() for what is the same after every close. Tool, split, view mode
// and box states depend on what was set before the page opened, so the tests compare those
// themselves.
void ExpectUnlocked(PluginUI& w, const char* when)
{
    SCOPED_TRACE(when);
    EXPECT_FALSE(w.modalMode());
    EXPECT_TRUE(w.toolsPanel->isVisibleTo(&w));
    EXPECT_TRUE(w.serviceTopPanel->isEnabled());
    EXPECT_TRUE(w.acceptDrops());
    EXPECT_FALSE(w.filterTitle->isVisibleTo(&w));
    EXPECT_EQ(w.stackedParams->currentWidget(), w.pageParams);
}

// QDialogButtonBox returns null for a standard button it does not have, so both panels must keep
// an Ok and a Cancel in their boxes.
QPushButton* BoxButton(QDialogButtonBox* box, bool ok)
{
    return box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
}

// The cases run one after another in the same window. Each sets up its own mode, tool, split, view
// and boxes, opens a panel, checks the lock, closes the panel and compares with what it set. The
// three cancelled cases come before the two accepted ones, so the cancelled ones run on a document
// no panel has edited yet.
TEST_F(ModalWindow, a_filter_panel_gives_back_view_mode_split_boxes_and_tool_and_only_accept_touches_undo)
{
    open();
    struct Case {
        const char* what;
        bool chroma;
        bool autoMode;
        int tool;             // made active before the panel opens
        DV::eSplitMode split; // shown before the panel opens
        bool historyOpen, toolParamsOpen;
        int viewMode;
        bool ok;
    };
    // Tool, split, boxes and view mode differ between the cases so that a fixed default put back
    // on closing would be noticed. The first case, for example, goes from SplitDivided to the
    // chroma panel's SplitTabbed and must come back to SplitDivided; its history box is open
    // before, shut while the panel is up and open after.
    const Case cases[] = {
        {"chroma over the grey mask, cancelled", true, false, T::ToolMagicBrush, DV::SplitDivided, true, false, 2, false},
        {"refine over the grey mask, cancelled", false, true, T::ToolDropPencil, DV::SplitTabbed, false, true, 2, false},
        {"chroma over the three-tone map, cancelled", true, true, T::ToolTransitionPencil, DV::SplitSideBySide, true,
         true, 3, false},
        {"refine over the colour background, accepted", false, false, T::ToolBlurBrush, DV::SplitNone, true, true, 1,
         true},
        {"chroma over the grey mask, accepted", true, false, T::ToolMagicBrush, DV::SplitTabbed, false, false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (c.autoMode ? w().btnAuto : w().btnManual)->click();
        w().ToggleToolForce(T::eToolType(c.tool));
        // Must not be null: the locked window has no tool bound, so a null here would let a tool
        // that was never given back pass as restored.
        DV::AbstractTool* const tool = w().mainView->Tool();
        ASSERT_NE(tool, nullptr);
        w().mainView->SetSplitMode(c.split, w().mainView->SplitDirection());
        w().switchViewMode(c.viewMode);
        w().boxHistory->setExpanded(c.historyOpen, false);
        w().boxToolParams->setExpanded(c.toolParamsOpen, false);
        // Two steps made and undone: the history has something to redo, and an accepted edit
        // must take that away.
        w().AllSelect();
        w().DeSelect();
        w().workSpace.Undo();
        w().workSpace.Undo();
        ASSERT_TRUE(w().workSpace.CanRedo());
        w().checkUndoRedo();
        // Recorded for the cancelled cases, which must leave the Undo button exactly as they found
        // it, whichever way that was.
        const bool undoBefore = w().btnUndo->isEnabled();
        const bool strokesBefore = strokesShown();
        // The strokes show only in automatic mode and only if the viewport has their layer. In
        // manual mode the value is false, and the check after closing then makes sure the panel
        // does not switch them on.
        EXPECT_EQ(strokesBefore, c.autoMode && strokesConnected());
        // Kept only as the identity of the current document state: the address is compared later
        // and never dereferenced. A cancelled panel must leave the same object in place, an
        // accepted one must have put another there.
        const auto* state = w().workSpace.GetDocument().get();
        settle();

        // The two buttons have different types, so one branch is cast to the common base for the
        // conditional expression to compile; the panels below need the same.
        QAbstractButton* opener = c.chroma ? static_cast<QAbstractButton*>(w().btnChroma) : w().btnRefine;
        opener->click();
        // Read after the click and not before it, as the click is what opens the panel.
        QWidget* panel = c.chroma ? static_cast<QWidget*>(w().chromaKeyPanel) : w().refineEdgePanel;
        ASSERT_NE(panel, nullptr);
        ExpectLocked(w(), "panel open");
        EXPECT_EQ(w().stackedParams->currentWidget(), panel);
        // The title bar takes its text from the button that opened the panel, so the two cannot
        // differ after a translation.
        EXPECT_EQ(w().filterTitle->text(), opener->text());
        EXPECT_EQ(w().modalButton, opener);
        // The opening button's text is white for as long as its panel is open and goes back to the
        // grey of 205 on closing.
        EXPECT_EQ(opener->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::white));
        EXPECT_FALSE(strokesShown());
        // The result over a transparent background, the view-mode buttons left alone.
        EXPECT_EQ(w().workSpace.DrawExtraMode_Mask(), Tavno::Document::eDrawExtraMode(1));
        EXPECT_TRUE(AllBytes(BackgroundAlpha(w()), 0));
        EXPECT_EQ(w().currentViewMode(), c.viewMode);
        if (c.chroma) {
            // Each panel forces a split of its own: chroma key shows tabs with the master one in
            // front, refine edge shows a single view. That is why the split has to be saved and
            // given back.
            EXPECT_EQ(w().mainView->SplitMode(), DV::SplitTabbed);
            EXPECT_EQ(w().mainView->SplitTabbedIndex(), DV::SplitMaster);
            EXPECT_TRUE(w().chromaKeyPanel->isConnected());
        } else {
            EXPECT_EQ(w().mainView->SplitMode(), DV::SplitNone);
            EXPECT_TRUE(w().refineEdgePanel->isConnected());
        }
        // Only the accepted chroma case changes a colour. The change sets the panel to work again,
        // so it has to come before the wait for idle() below.
        if (c.ok && c.chroma) {
            // A key colour that takes the blue half away, so the accepted edit changes the mask.
            w().chromaKeyPanel->keyButtons[0]->SetButtonColor(QColor(30, 60, 200));
        }
        // Waits until the panel has no pass under way, so that the comparisons after closing do
        // not depend on how far a pass had got. qWaitFor keeps the event loop running, which lets
        // results of the work arrive.
        if (c.chroma)
            ASSERT_TRUE(QTest::qWaitFor([&] { return w().chromaKeyPanel->idle(); }, TestSupport::kWaitMs));
        else
            ASSERT_TRUE(QTest::qWaitFor([&] { return w().refineEdgePanel->idle(); }, TestSupport::kWaitMs));

        QDialogButtonBox* box = c.chroma ? w().chromaKeyPanel->form()->btnBox : w().refineEdgePanel->form()->btnBox;
        BoxButton(box, c.ok)->click();
        settle();

        ExpectUnlocked(w(), "panel closed");
        // The page leaves the stack but the panel object stays, which is what lets the next
        // opening use it again.
        EXPECT_EQ(w().stackedParams->indexOf(panel), -1);
        EXPECT_EQ(w().modalButton, nullptr);
        EXPECT_EQ(opener->palette().color(QPalette::Active, QPalette::ButtonText), QColor(205, 205, 205));
        EXPECT_EQ(w().mainView->SplitMode(), c.split);
        // SplitMode() alone does not tell which tab is in front; after a tabbed split is restored
        // it must be the master's.
        if (c.split == DV::SplitTabbed)
            EXPECT_EQ(w().mainView->SplitTabbedIndex(), DV::SplitMaster);
        EXPECT_EQ(w().boxHistory->isExpanded(), c.historyOpen);
        EXPECT_EQ(w().boxToolParams->isExpanded(), c.toolParamsOpen);
        EXPECT_EQ(w().mainView->Tool(), tool);
        EXPECT_EQ(w().currentViewMode(), c.viewMode);
        // The draw mode that belongs to each view mode: 2 gives 4, 3 gives 5 and 1 gives 1. With
        // the panel open the draw mode was 1 whatever the view mode, so view modes 2 and 3 show
        // that it is really put back, while for view mode 1 the alpha check below does that.
        const int drawMode = c.viewMode == 2 ? 4 : c.viewMode == 3 ? 5 : 1;
        EXPECT_EQ(w().workSpace.DrawExtraMode_Mask(), Tavno::Document::eDrawExtraMode(drawMode));
        // The colour background is painted opaque again.
        if (c.viewMode == 1)
            EXPECT_TRUE(AllBytes(BackgroundAlpha(w()), 255));
        EXPECT_EQ(strokesShown(), strokesBefore);
        // Holds for Ok and Cancel alike: a transaction left open by the panel would swallow the
        // next edit into the same step.
        EXPECT_FALSE(w().workSpace.InTransaction());
        if (c.ok) {
            // An accepted edit is a new step: the document state is another object, Undo is
            // available, and the two steps undone before the panel opened can no longer be redone.
            EXPECT_NE(w().workSpace.GetDocument().get(), state);
            EXPECT_TRUE(w().btnUndo->isEnabled());
            EXPECT_FALSE(w().btnRedo->isEnabled());
        } else {
            // Cancel leaves no trace in the history, so the same state object is current and the
            // two undone steps can still be redone.
            EXPECT_EQ(w().workSpace.GetDocument().get(), state);
            EXPECT_EQ(w().btnUndo->isEnabled(), undoBefore);
            EXPECT_TRUE(w().btnRedo->isEnabled());
        }
    }
}

TEST_F(ModalWindow, the_panels_are_made_once_and_a_second_opening_is_refused_while_one_is_open)
{
    open();
    // The number of pages with nothing open. An open panel must add exactly one, and closing must
    // bring the number back, also the second time.
    const int pages = w().stackedParams->count();
    w().btnChroma->click();
    ChromaKeyUI* const chroma = w().chromaKeyPanel;
    ASSERT_NE(chroma, nullptr);
    // The top bar is disabled, and the menu's print command does not stack a second page.
    w().actionSet()->printAction()->trigger();
    // Still null, so the refused command did not even create the print controller.
    EXPECT_EQ(w().printFilter, nullptr);
    EXPECT_EQ(w().stackedParams->currentWidget(), chroma);
    BoxButton(chroma->form()->btnBox, false)->click();
    ExpectUnlocked(w(), "first close");

    w().btnChroma->click();
    // The same object as at the first opening, so whatever the panel connects on opening is
    // connected to it again. isConnected() must therefore follow opening and closing, as the next
    // checks show.
    EXPECT_EQ(w().chromaKeyPanel, chroma);
    EXPECT_TRUE(chroma->isConnected());
    EXPECT_EQ(w().stackedParams->count(), pages + 1);
    BoxButton(chroma->form()->btnBox, false)->click();
    EXPECT_FALSE(chroma->isConnected());
    ExpectUnlocked(w(), "second close");
    EXPECT_EQ(w().stackedParams->count(), pages);
}

TEST_F(ModalWindow, a_key_colour_button_picks_from_the_image_and_hands_the_tool_back)
{
    open();
    w().btnChroma->click();
    ChromaKeyUI* chroma = w().chromaKeyPanel;
    ASSERT_NE(chroma, nullptr);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        colorButton* key = chroma->keyButtons[k];
        key->click();
        // While a picking is under way the window remembers which button asked for it, binds the
        // eyedropper and shows that button as selected. All three have to be undone when a colour
        // arrives.
        EXPECT_EQ(w().pickerButton, key);
        EXPECT_EQ(w().mainView->Tool(), &w().eyeDropperTool);
        EXPECT_EQ(w().eyeDropperTool.toolId, T::ToolColorButtonPicker);
        EXPECT_TRUE(key->isSelected());
        // Another colour for each button, (12, 22, 32) for the third, so a value left from the
        // button before would not match.
        const QColor picked(10 + k, 20 + k, 30 + k);
        // Emitted directly, in place of a click on the picture. The checks follow without running
        // the event loop, so the window has to handle the signal within this call.
        emit w().eyeDropperTool.colorSelected(picked);
        EXPECT_EQ(key->GetButtonColor(), picked);
        EXPECT_EQ(w().pickerButton, nullptr);
        EXPECT_FALSE(key->isSelected());
        // No tool was bound under the panel, and none is after the picking.
        EXPECT_EQ(w().mainView->Tool(), nullptr);
    }
    // A picking still under way when the panel closes ends with it.
    chroma->keyButtons[1]->click();
    ASSERT_EQ(w().pickerButton, chroma->keyButtons[1]);
    // The picking is still active during this wait; only the panel's own work has to end before
    // Cancel is clicked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chroma->idle(); }, TestSupport::kWaitMs));
    BoxButton(chroma->form()->btnBox, false)->click();
    EXPECT_EQ(w().pickerButton, nullptr);
    // Closing the panel restores the tool that the window's buttons show as checked. Neither the
    // eyedropper nor the empty tool of the locked window may stay behind.
    EXPECT_EQ(w().mainView->Tool(), w().getCheckedTool());
    EXPECT_NE(w().mainView->Tool(), &w().eyeDropperTool);
}

TEST_F(ModalWindow, without_a_document_print_does_nothing_and_the_panels_open_and_close_without_binding_a_tool)
{
    // Without a document the action may be disabled, and QAction ignores trigger() then. Enabling
    // it by hand makes sure the command's own check for a document is what stops it.
    w().actionSet()->printAction()->setEnabled(true);
    w().actionSet()->printAction()->trigger();
    EXPECT_FALSE(w().modalMode());
    EXPECT_EQ(w().printFilter, nullptr);
    EXPECT_EQ(w().stackedParams->currentWidget(), w().pageParams);

    // This test does not set the box itself, so it takes whatever state the new window has and
    // expects that back after each panel.
    const bool historyOpen = w().boxHistory->isExpanded();
    for (const bool chroma : {true, false}) {
        SCOPED_TRACE(chroma ? "chroma" : "refine");
        (chroma ? w().btnChroma : w().btnRefine)->click();
        ExpectLocked(w(), "open");
        QDialogButtonBox* box =
            chroma ? w().chromaKeyPanel->form()->btnBox : w().refineEdgePanel->form()->btnBox;
        // Nothing to key or refine: only Cancel makes sense.
        EXPECT_FALSE(BoxButton(box, true)->isEnabled());
        BoxButton(box, false)->click();
        ExpectUnlocked(w(), "closed");
        EXPECT_EQ(w().boxHistory->isExpanded(), historyOpen);
        // The usual way of closing hands a tool back, but with no picture to work on none may be
        // bound.
        EXPECT_EQ(w().mainView->Tool(), nullptr);
    }
}

// The print page's title: the print button's tool tip without a trailing hot-key part.
QString WithoutKey(QString text)
{
    // Cuts only a parenthesised part at the very end, with its leading space: "Print (Ctrl+P)"
    // becomes "Print", while "Print" and "Print (all) pages" stay as they are. The text is taken
    // by value, so the caller's string is not changed.
    return text.remove(QRegularExpression(QStringLiteral(" \\([^()]*\\)$")));
}

TEST_F(ModalWindow, the_print_page_opened_twice_uses_one_controller_and_one_close_connection_and_restores_the_view)
{
    // No print server: the first opening warns once, and the panel stays without printer.
    qputenv("CUPS_SERVER", QByteArray("/nonexistent/mattecore-test/cups.sock"));
    open();
    // The ruler colours expected further down are the ones used without the program's own style,
    // so the test must not run under it. Comparing with a QByteArray compares the characters, not
    // the two pointers.
    ASSERT_NE(QApplication::style()->metaObject()->className(), QByteArray("Tavno::Style::TavnoStyle"));
    DV::ImageWindow* view = w().mainView;
    Tavno::DataView::Assistant* assistant = view->GetAssistantRW();
    ASSERT_NE(assistant, nullptr);
    w().btnManual->click();
    w().ToggleToolForce(T::ToolMagicBrush);
    DV::AbstractTool* const tool = view->Tool();
    ASSERT_NE(tool, nullptr);
    // Read before the page opens, as it serves for two checks: the width box, where 120 pixels at
    // 96 dpi would read 120 / 96 * 2.54 = 3.175 centimetres, and the resolution the rulers must
    // return to after closing.
    const std::pair<double, double> dpi = w().getImageDpi(w().workSpace.GetDocument()->GetMetaData());
    // The document's guides, which the work space shows in its window.
    const std::vector<DV::Guideline> guides{{25.0, Qt::Horizontal}, {40.0, Qt::Vertical}};
    // The guides are written to the document's metadata inside a transaction, then
    // GuidesToImageWindow() passes them on to the view. It has to come after the commit. "25;"
    // becomes the horizontal guide at 25 and "40;" the vertical one at 40, in that order.
    w().workSpace.BeginTransaction(QStringLiteral("Guides"), QString(), Tavno::Document::bmToolEdit);
    w().workSpace.MetaData_rwGetSection("/TAVNO")->SetValue("GuidelinesHorz", QVariant(QStringLiteral("25;")));
    w().workSpace.MetaData_rwGetSection("/TAVNO")->SetValue("GuidelinesVert", QVariant(QStringLiteral("40;")));
    w().workSpace.Commit();
    w().workSpace.GuidesToImageWindow();
    settle();
    ASSERT_EQ(assistant->GetGuidelines(), guides);

    // Every modal message box is answered with Ok and recorded.
    QStringList warnings;
    // Needed because a modal message box would hold the test inside btnPrint->click(). The box
    // runs an event loop of its own, in which this timer still fires. Declared after the list it
    // writes to, so the timer is destroyed first.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // Only message boxes are answered; another kind of modal dialog is left alone.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            warnings << box->windowTitle() + QLatin1Char('|') + box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start();

    // The second round finds a controller that already exists. That is where a second connection,
    // or something not restored the first time, would show.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // A view the fit-to-view of the print page must not keep.
        view->SetImagePivotZoom(Tavno::Detail::PointT<double>(30.0, 20.0), 3.0, false);
        settle();
        // Read back from the view after it has settled, not assumed to be (30, 20) and 3.0, so the
        // check after closing compares with what the view really held.
        const auto pivot = view->ImagePivot();
        const double zoom = view->ImageZoom();

        w().btnPrint->click();
        ASSERT_NE(w().printFilter, nullptr);
        // No printer of the system's: the PDF output is the printer, and nothing to warn about.
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        ExpectLocked(w(), "print page open", &w().printFilter->PlacementTool());
        // Unlike the two filter panels, the print page marks no button as its opener.
        EXPECT_EQ(w().modalButton, nullptr);
        EXPECT_EQ(w().stackedParams->currentWidget(), w().printPanel);
        EXPECT_EQ(w().filterTitle->text(), WithoutKey(w().btnPrint->toolTip()));
        EXPECT_TRUE(assistant->RulersEnabled());
        // Outside the program's style no ruler colour is given: white, black marks, grey mouse mark.
        const Tavno::DataView::RulersScheme scheme = assistant->GetSchemeRulers();
        EXPECT_EQ(scheme.background, QColor(255, 255, 255));
        EXPECT_EQ(scheme.foreground, QColor(0, 0, 0));
        EXPECT_EQ(scheme.marker, QColor(136, 136, 136, 255));
        // The rulers measure the page at the screen's resolution; the document's guides are held.
        EXPECT_DOUBLE_EQ(assistant->GetRulersDPI().x, w().printFilter->ScreenDpi().x);
        // The document's guides are at positions in the picture and would mean nothing on a sheet
        // of paper. They must return unchanged when the page closes.
        EXPECT_TRUE(assistant->GetGuidelines().empty());
        // The work space lets go of the view while the page is open, because the view then shows
        // the printed page and not the document. Closing connects the two again.
        EXPECT_EQ(w().workSpace.ImageWindow(), nullptr);
        EXPECT_EQ(view->Navigator(), w().mainNavigator);
        EXPECT_TRUE(w().printFilter->isConnected());
        const Tavno::DataStorage::DataPyramid& composite = w().workSpace.SG_DataPyramid();
        // Guards the level(0) call below, which needs at least one level.
        ASSERT_GT(w().printFilter->ImagePyramid().levelCount(), 0);
        EXPECT_EQ(w().printFilter->ImagePyramid().level(0).size(), composite.level(0).size());
        // One receiver with the page open, and the same count after both rounds at the end of the
        // test. Connecting anew on each opening would give 2 in the second round, and a single
        // Cancel would then run the closing code twice.
        EXPECT_EQ(closeReceivers(w().printFilter), 1);
        // Printing into a PDF file: the placement tool on the page, parameters and Print
        // working, the PDF output's paper at 1200 dpi.
        Ui_PrintFilterCore* form = w().printFilter->Form();
        ASSERT_NE(form, nullptr);
        ASSERT_NE(w().printFilter->Printer(), nullptr);
        EXPECT_TRUE(w().printFilter->PrinterIsPdf());
        EXPECT_EQ(view->Tool(), &w().printFilter->PlacementTool());
        EXPECT_TRUE(form->paramsWidget->isEnabled());
        EXPECT_TRUE(form->btnPrint->isEnabled());
        // With no print server the PDF entry is the only choice, so the list has exactly one line.
        ASSERT_EQ(form->cbPrinters->count(), 1);
        EXPECT_EQ(form->cbPrinters->currentText(), QStringLiteral("Print to File (PDF)"));
        EXPECT_EQ(w().printFilter->Params().resolution, 1200);
        EXPECT_EQ(form->tabPrintMode->currentIndex(), 0);
        // The image's own size at scale 1 in the size boxes (centimetres).
        EXPECT_NEAR(form->spinBoxWidth->value(), kWidth / dpi.first * 2.54, 0.006);
        // The box shows per cent: scale 1 reads as 100.
        EXPECT_NEAR(form->spinBoxScale->value(), 100.0, 1e-9);
        settle();

        // Looked up by object name, so renaming the button in the form breaks the tests that
        // cancel the print page this way.
        QPushButton* cancel = w().printPanel->findChild<QPushButton*>(QStringLiteral("btnCancel"));
        ASSERT_NE(cancel, nullptr);
        ASSERT_TRUE(cancel->isVisibleTo(w().printPanel));
        cancel->click();
        settle();

        ExpectUnlocked(w(), "print page closed");
        EXPECT_EQ(w().stackedParams->indexOf(w().printPanel), -1);
        EXPECT_FALSE(assistant->RulersEnabled());
        EXPECT_FALSE(w().printFilter->isConnected());
        EXPECT_EQ(w().workSpace.ImageWindow(), view);
        EXPECT_EQ(view->Navigator(), w().mainNavigator);
        EXPECT_DOUBLE_EQ(view->ImageZoom(), zoom);
        EXPECT_NEAR(view->ImagePivot().x, pivot.x, 1e-9);
        EXPECT_NEAR(view->ImagePivot().y, pivot.y, 1e-9);
        EXPECT_EQ(view->Tool(), tool);
        EXPECT_EQ(assistant->GetGuidelines(), guides);
        // The rulers keep their resolution to a few millionths.
        EXPECT_NEAR(assistant->GetRulersDPI().x, dpi.first, 1e-3);
        // The boxes are not set in this test, so the window's own saved flag is the reference.
        EXPECT_EQ(w().boxHistory->isExpanded(), w().savedHistoryExpanded);
    }
    EXPECT_EQ(closeReceivers(w().printFilter), 1);
}

TEST_F(ModalWindow, a_closed_print_page_holds_no_share_of_the_picture)
{
    qputenv("CUPS_SERVER", QByteArray("/nonexistent/mattecore-test/cups.sock"));
    // Tiles of their own: a uniform tile would be the one all pictures share.
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    // Each channel varies over the picture, so the first red tile really holds different values.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) & 255));
    const QString file = m_Dir.filePath(QStringLiteral("gradient.png"));
    ASSERT_TRUE(picture.save(file));
    // The spy has to exist before loading starts. wait() needs a signal that arrives while it is
    // waiting, so the test counts on loadImage() returning before the file is open; if the call is
    // refused, && skips the wait.
    QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
    ASSERT_TRUE(w().loadImage(file, false) && opened.wait(TestSupport::kWaitMs));
    settle();
    // Who holds the composite's first red tile: a holder left behind keeps the picture's
    // memory after the document has gone.
    const auto holders = [&] {
        // Fetched anew through the work space at each call, and no reference is kept between
        // calls, so the lambda adds nothing lasting to the count it reports. Whatever the
        // expression itself holds for a moment is the same each time and drops out of the
        // comparison.
        return w().workSpace.SG_DataPyramid().channelReadOnly(Tavno::DataStorage::Red)->pointer_by_number(0)->refCount();
    };
    // Taken once the picture has settled and before the page first opens; both rounds must come
    // back to exactly this number.
    const std::uint32_t before = holders();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        w().btnPrint->click();
        ASSERT_NE(w().printFilter, nullptr);
        settle();
        // Shows that the count does react to the page. Without it, the equality after closing
        // would also pass if the page never shared the tile.
        EXPECT_GT(holders(), before) << "the open page shows the picture";
        QPushButton* cancel = w().printPanel->findChild<QPushButton*>(QStringLiteral("btnCancel"));
        ASSERT_NE(cancel, nullptr);
        cancel->click();
        settle();
        // Checked in each round, so a reference released on the first closing but left behind on
        // the second is found as well.
        EXPECT_EQ(holders(), before);
    }
}

TEST_F(ModalWindow, escape_at_the_image_or_in_a_page_control_cancels_the_open_page_as_its_cancel_button)
{
    qputenv("CUPS_SERVER", QByteArray("/nonexistent/mattecore-test/cups.sock"));
    open();
    w().activateWindow();
    // hasFocus() is true only in the active window, so the window must be active before focus is
    // given to anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w(), TestSupport::kWaitMs));
    struct Case {
        const char* what;
        enum { Chroma, Refine, Print } page;
        bool inPanel; // Escape in the page's first shown spin box, not at the image
    };
    const Case cases[] = {
        {"chroma key, at the image", Case::Chroma, false},
        {"chroma key, in a spin box", Case::Chroma, true},
        {"refine edge, in a spin box", Case::Refine, true},
        {"print page, at the image", Case::Print, false},
        {"print page, in a spin box", Case::Print, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto* state = w().workSpace.GetDocument().get();
        // Focus starts at the picture in each case, so the place Escape is pressed does not depend
        // on where the previous case ended.
        QWidget* const image = w().mainView->ActiveViewport();
        ASSERT_NE(image, nullptr);
        image->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(image->hasFocus());
        (c.page == Case::Chroma ? w().btnChroma : c.page == Case::Refine ? w().btnRefine : w().btnPrint)->click();
        settle();
        // The print filter is looked at only for the print case, since the pointer stays null
        // until that page is first opened.
        ExpectLocked(w(), "page open", c.page == Case::Print ? &w().printFilter->PlacementTool() : nullptr);
        QWidget* page = w().stackedParams->currentWidget();
        ASSERT_NE(page, w().pageParams);
        // Asked for again after opening: the page may have changed the split, and with it the
        // viewport that is active.
        QWidget* target = w().mainView->ActiveViewport();
        if (c.inPanel) {
            target = nullptr;
            // Takes the first spin box a user could reach. isVisible() leaves out those on tabs
            // that are not in front, and a disabled box would not accept focus.
            for (QAbstractSpinBox* box : page->findChildren<QAbstractSpinBox*>())
                if (!target && box->isVisible() && box->isEnabled())
                    target = box;
        }
        ASSERT_NE(target, nullptr);
        target->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(target->hasFocus());
        QTest::keyClick(target, Qt::Key_Escape);
        settle();
        ExpectUnlocked(w(), "after Escape");
        EXPECT_EQ(w().stackedParams->indexOf(page), -1);
        // Escape has to act as Cancel and not as Ok, so the document state is still the same
        // object.
        EXPECT_EQ(w().workSpace.GetDocument().get(), state);
        EXPECT_FALSE(w().workSpace.InTransaction());
    }
}

// A drag on the print page keeps its own Escape: the grid goes back where the drag began and
// the page stays open. The next Escape, with no drag under way, cancels the page.
TEST_F(ModalWindow, escape_during_a_drag_on_the_print_page_ends_the_drag_and_leaves_the_page_open)
{
    qputenv("CUPS_SERVER", QByteArray("/nonexistent/mattecore-test/cups.sock"));
    open();
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w(), TestSupport::kWaitMs));
    w().btnPrint->click();
    settle();
    // The reference stays valid after the page has closed, because the controller is kept for the
    // next opening.
    DV::PrintPlacementTool& tool = w().printFilter->PlacementTool();
    ASSERT_EQ(w().mainView->Tool(), &tool);
    QWidget* page = w().stackedParams->currentWidget();
    ASSERT_EQ(page, w().printPanel);
    Tavno::GPU::FastViewport* viewport = w().mainView->MasterViewport();
    ASSERT_NE(viewport, nullptr);
    const double px = w().printFilter->ScreenDpi().x;
    // The position the drag must return to, in the tool's own units. Multiplied by the screen's
    // resolution it becomes page pixels, so an edge at 2.0 lies at pixel 192 on a 96 dpi screen;
    // Image2Viewport then turns that into a place for the mouse.
    const Tavno::Detail::RectT<double> before = tool.ImageRect();
    const Tavno::Detail::RectT<double> grid = viewport->Image2Viewport(
        Tavno::Detail::RectT<double>(before.left * px, before.top * px, before.right * px, before.bottom * px));
    const QPoint from(int((grid.left + grid.right) / 2), int((grid.top + grid.bottom) / 2));
    // The middle of the grid must count as a place to move it. Near an edge or corner the same
    // mouse path could mean something else, and the checks on left and top would no longer fit.
    ASSERT_EQ(tool.CheckMode({from.x(), from.y()}), DV::PrintPlacementTool::dragMove);
    const QPoint to = from + QPoint(30, 20);

    viewport->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(viewport->hasFocus());
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, from);
    // Three steps towards the target. Multiplying before dividing makes the last one land exactly
    // on it: (30, 20) * 3 / 3. The events name no button of their own but list the left one as
    // held, as Qt does for a move during a drag.
    for (int i = 1; i <= 3; ++i) {
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * i / 3, viewport->mapToGlobal(from + (to - from) * i / 3),
                         Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(viewport, &move);
    }
    // Without a real move, finding the grid at its old place after Escape would prove nothing.
    ASSERT_NE(tool.ImageRect(), before) << "the drag did not move the grid";
    QTest::keyClick(viewport, Qt::Key_Escape);
    settle();
    EXPECT_EQ(w().stackedParams->currentWidget(), page);
    EXPECT_TRUE(w().modalMode());
    EXPECT_NEAR(tool.ImageRect().left, before.left, 1e-9);
    EXPECT_NEAR(tool.ImageRect().top, before.top, 1e-9);
    // The button is still down after Escape. Letting it go at the far end must neither finish the
    // cancelled drag nor close the page.
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, to);
    settle();
    EXPECT_NEAR(tool.ImageRect().left, before.left, 1e-9);
    EXPECT_EQ(w().stackedParams->currentWidget(), page);

    // The same key in the same viewport as before; the only difference is that no drag is under
    // way, and now it closes the page.
    QTest::keyClick(viewport, Qt::Key_Escape);
    settle();
    ExpectUnlocked(w(), "after the second Escape");
    EXPECT_EQ(w().stackedParams->indexOf(page), -1);
}

TEST_F(ModalWindow, a_page_closed_from_one_of_its_controls_gives_the_focus_back_to_where_it_was)
{
    qputenv("CUPS_SERVER", QByteArray("/nonexistent/mattecore-test/cups.sock"));
    open();
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w(), TestSupport::kWaitMs));
    // A parameter of the main page, which the next control of the focus chain would not be.
    QAbstractSpinBox* parameter = nullptr;
    for (QAbstractSpinBox* box : w().pageParams->findChildren<QAbstractSpinBox*>())
        if (!parameter && box->isVisible() && box->isEnabled())
            parameter = box;
    ASSERT_NE(parameter, nullptr);
    struct Case {
        const char* what;
        enum { Chroma, Refine, Print } page;
        bool fromImage; // else from the main page's parameter
        bool escape;    // else the page's own Cancel, clicked with the focus in the page
    };
    const Case cases[] = {
        {"chroma key, Escape", Case::Chroma, true, true},
        {"refine edge, Cancel", Case::Refine, true, false},
        {"print page, Escape", Case::Print, true, true},
        {"print page from a parameter, Cancel", Case::Print, false, false},
        {"refine edge from a parameter, Escape", Case::Refine, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The widget that must have the focus again at the end. The cases start from the picture
        // and from a parameter, so a fixed choice of either would fail in some of them.
        QWidget* const before = c.fromImage ? static_cast<QWidget*>(w().mainView->ActiveViewport()) : parameter;
        ASSERT_NE(before, nullptr);
        before->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(before->hasFocus());
        (c.page == Case::Chroma ? w().btnChroma : c.page == Case::Refine ? w().btnRefine : w().btnPrint)->click();
        settle();
        QWidget* page = w().stackedParams->currentWidget();
        ASSERT_NE(page, w().pageParams);
        QAbstractSpinBox* field = nullptr;
        for (QAbstractSpinBox* box : page->findChildren<QAbstractSpinBox*>())
            if (!field && box->isVisible() && box->isEnabled())
                field = box;
        ASSERT_NE(field, nullptr);
        // Moves the focus into the page before it is closed. Closing then hides the focused
        // control, and Qt alone would pass the focus to some other widget.
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->hasFocus());
        if (c.escape) {
            QTest::keyClick(field, Qt::Key_Escape);
        } else if (c.page == Case::Print) {
            w().printPanel->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        } else {
            // Found by type only, so it is the panel's one button box that is meant.
            page->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        }
        settle();
        ExpectUnlocked(w(), "page closed");
        // Compared as the same object: the viewport that had the focus must survive opening and
        // closing the page, even where the panel changed the split.
        EXPECT_EQ(QApplication::focusWidget(), before);
    }
}

TEST_F(ModalWindow, on_the_print_page_the_rulers_corner_moves_the_zero_by_mouse_and_a_double_click_puts_it_back)
{
    open();
    w().btnPrint->click();
    settle();
    DV::ImageWindow* view = w().mainView;
    DV::Assistant* assistant = view->GetAssistantRW();
    ASSERT_TRUE(assistant->RulersEnabled());
    QWidget* corner = assistant->Corner();
    ASSERT_TRUE(corner && corner->isVisible());
    QWidget* viewport = view->MasterViewport();
    // A known starting point, and the value the double click has to restore.
    ASSERT_EQ(assistant->Origin(), (Tavno::Detail::PointT<int>(0, 0)));

    // Dragged out of the corner into the page, Control held (no snapping).
    const QPoint target = viewport->rect().center() + QPoint(37, 21);
    // Mouse positions are given in the coordinates of the widget that was pressed, which keeps
    // getting the events while the button is down. The target lies outside the corner, so this
    // point is beyond the corner's own area.
    const QPoint inCorner = corner->mapFromGlobal(viewport->mapToGlobal(target));
    QTest::mousePress(corner, Qt::LeftButton, Qt::ControlModifier, QPoint(4, 4));
    // Five steps from (4, 4), the last one exactly at the target. Events are processed after each,
    // so queued reactions to one move are done before the next.
    for (int i = 1; i <= 5; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPoint(4, 4) + (inCorner - QPoint(4, 4)) * i / 5, Qt::NoButton, Qt::LeftButton,
                         Qt::ControlModifier);
        QApplication::sendEvent(corner, &move);
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(corner, Qt::LeftButton, Qt::ControlModifier, inCorner);
    QCoreApplication::processEvents();
    // Where the target lies on the page. The origin is held in whole pixels, so adding 0.5 and
    // cutting off gives the nearest one: 212.6 becomes 213.
    const Tavno::Detail::PointT<double> at = view->Viewport2Image(Tavno::Detail::PointT<double>(target.x(), target.y()));
    EXPECT_EQ(assistant->Origin(), (Tavno::Detail::PointT<int>(int(at.x + 0.5), int(at.y + 0.5))));
    // The corner's tool is gone again: the page's own tool has the view.
    EXPECT_FALSE(view->LocalToolActive());
    EXPECT_EQ(view->Tool(), &w().printFilter->PlacementTool());

    // Pressed without Control and at the same spot in the corner where the drag began; the origin
    // has to be back as soon as the call returns.
    QTest::mouseDClick(corner, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(assistant->Origin(), (Tavno::Detail::PointT<int>(0, 0)));
    w().printPanel->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    settle();
}

TEST_F(ModalWindow, publishing_needs_one_active_layer_that_is_not_zero_and_one_of_the_six_services)
{
    open();
    // The services' endpoints are a fake server on the loopback: a dialog that starts its
    // sign-in reaches nothing else ("Dropbox" and "Tumblr" open their real publishers).
    TestSupport::TestCertificates certificates;
    // Must hold before the server starts, which needs a certificate signed by this authority;
    // trusting the authority lets the publishers' connections to it succeed.
    ASSERT_TRUE(certificates.ok()) << certificates.error().toStdString();
    TestSupport::FakeHttpsServer::trustOnly(certificates.ca());
    TestSupport::FakeHttpsServer server(certificates.certificate("server"), certificates.key("server"));
    // The same small page for every request, enough for a dialog that starts to load its sign-in.
    server.setHandler([](const TestSupport::HttpRequest&) {
        return TestSupport::HttpResponse::text(200, "<html><body>sign in</body></html>", "text/html");
    });
    TestSupport::RequestWatch watch;
    {
        // In a scope of its own, because QSettings writes its values out at the latest when it is
        // destroyed. The dialogs opened below must already find the fake server's address.
        QSettings publish(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TAVNO"), QStringLiteral("Publish"));
        for (const char* key : {"web_host", "api_host", "content_host"})
            publish.setValue(QStringLiteral("Services/Dropbox/") + QLatin1String(key), server.base());
        for (const char* key : {"api_host", "oauth_host"})
            publish.setValue(QStringLiteral("Services/Tumblr/") + QLatin1String(key), server.base());
    }
    auto* services = w().btnShare->findChild<Tavno::GUI::PublishMenu*>();
    ASSERT_NE(services, nullptr);
    Tavno::Document::WorkSpace& ws = w().workSpace;
    const unsigned fg = w().dataUtils.idForeground, bg = w().dataUtils.idBackground;
    // Zero is the id that publishing refuses, so both layers need a real one for the accepted
    // cases to mean anything.
    ASSERT_NE(fg, 0u);
    ASSERT_NE(bg, 0u);
    const Tavno::Detail::SizeT<int> size = ws.GetDocument()->GetSize();

    struct Case {
        const char* what;
        std::vector<unsigned> layers;
        QString service;
        bool opens;
    };
    // The first three fail because of the layers, the next two only because of the service name,
    // which is compared with its case: "dropbox" is not "Dropbox". The last one shows that a
    // service whose menu button is hidden can still be opened by name.
    const Case cases[] = {
        {"two active layers", {fg, bg}, QStringLiteral("Dropbox"), false},
        {"no active layer", {}, QStringLiteral("Dropbox"), false},
        {"the root id", {0u}, QStringLiteral("Dropbox"), false},
        {"an unknown service", {fg}, QStringLiteral("MySpace"), false},
        {"a name in the wrong case", {fg}, QStringLiteral("dropbox"), false},
        {"Dropbox", {fg}, QStringLiteral("Dropbox"), true},
        {"a hidden entry's service", {bg}, QStringLiteral("Tumblr"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tavno::Document::ActiveLayers active;
        active.layers = c.layers;
        ws.SetActiveLayers(active);
        ASSERT_EQ(ws.GetActiveLayers().layers, c.layers);

        Tavno::DataStorage::DataPyramid prepared;
        // Preparing the picture looks at the layers only. For "MySpace" with one active layer it
        // succeeds, and the dialog is refused at the name.
        EXPECT_EQ(w().PublishPrepareDP(prepared), c.layers.size() == 1 && c.layers.front() != 0);

        QPointer<Tavno::Publish::PublishDialog> seen;
        QString service;
        Tavno::Detail::SizeT<int> imageSize;
        const Tavno::DataStorage::DataPyramid* image = nullptr;
        bool sameMetaData = false, overWindow = false;
        QTimer watcher;
        watcher.setInterval(20);
        // An open dialog keeps the emit below from returning, so it is looked at from this timer,
        // which runs in the dialog's own event loop. Everything needed is copied out first, then
        // reject() lets the emit return.
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<Tavno::Publish::PublishDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = dialog;
            service = dialog->service();
            image = dialog->image();
            if (image)
                imageSize = image->size();
            sameMetaData = dialog->sourceMetaData().get() == ws.GetDocument()->GetMetaData().get();
            overWindow = dialog->parentWidget() == &w();
            dialog->reject();
        });
        watcher.start();
        emit services->ServiceClicked(c.service);
        watcher.stop();

        // Tested before the deferred deletion is delivered: a dialog that was opened is closed by
        // now but still exists, so the QPointer is not null yet.
        EXPECT_EQ(!seen.isNull(), c.opens);
        if (c.opens) {
            EXPECT_EQ(service, c.service);
            EXPECT_TRUE(overWindow);
            EXPECT_TRUE(sameMetaData);
            // A copy of the composite, not the work space's own pyramid.
            EXPECT_NE(image, &ws.SG_DataPyramid());
            // The size was read while the dialog was open. The image pointer itself is only
            // compared as an address here, as the dialog may already have let the image go.
            EXPECT_EQ(imageSize.width, size.width);
            EXPECT_EQ(imageSize.height, size.height);
            EXPECT_EQ(prepared.size().width, size.width);
            // Deleted once control is back in the event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // QPointer turns null when the object is destroyed, which shows that each dialog is
            // deleted after use and does not pile up under the window.
            EXPECT_TRUE(seen.isNull());
        } else {
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
        // A refused call must leave the caller's pyramid empty, not half filled.
        if (!(c.layers.size() == 1 && c.layers.front() != 0))
            EXPECT_EQ(prepared.levelCount(), 0);
    }
    // Collected over all the cases; if a request went elsewhere, the first such address is
    // printed.
    EXPECT_TRUE(watch.foreign.isEmpty()) << watch.foreign.value(0).toString().toStdString();
}

TEST_F(ModalWindow, the_share_menu_is_a_panel_of_six_service_buttons_with_facebook_and_tumblr_hidden)
{
    QMenu* menu = w().btnShare->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    auto* action = qobject_cast<QWidgetAction*>(menu->actions().first());
    ASSERT_NE(action, nullptr);
    ASSERT_NE(action->defaultWidget(), nullptr);
    QList<QToolButton*> buttons;
    // Only direct children are taken, in the order they were created, and the names below follow
    // that order. Adding a button in between shifts all that come after it.
    for (QObject* child : action->defaultWidget()->children())
        if (auto* button = qobject_cast<QToolButton*>(child))
            buttons += button;
    const char* const names[] = {"Facebook", "Twitter", "Flickr", "Tumblr", "Google+", "Dropbox"};
    ASSERT_EQ(buttons.size(), 6);
    auto* services = w().btnShare->findChild<Tavno::GUI::PublishMenu*>();
    ASSERT_NE(services, nullptr);
    QSignalSpy chosen(services, &Tavno::GUI::PublishMenu::ServiceClicked);
    // Without a document the share button (and its menu) is off; on for the clicks.
    w().btnShare->setEnabled(true);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(names[i]);
        QToolButton* button = buttons.at(i);
        EXPECT_EQ(button->property("Service").toString(), QString::fromLatin1(names[i]));
        EXPECT_EQ(button->toolTip(), QStringLiteral("Share on ") + QString::fromLatin1(names[i]));
        // Positions 0 and 3 are Facebook and Tumblr in the list of names above.
        const bool hidden = i == 0 || i == 3;
        // isHidden() tells whether the button itself was hidden. isVisible() would be false for
        // all six, since the menu is not open.
        EXPECT_EQ(button->isHidden(), hidden);
        EXPECT_FALSE(button->icon().isNull());
        // No document is open, so the window opens no dialog for the name.
        button->click();
        // Exactly one signal per click, for the hidden buttons as well: click() works on any
        // enabled button, shown or not.
        ASSERT_EQ(chosen.count(), i + 1);
        EXPECT_EQ(chosen.last().at(0).toString(), QString::fromLatin1(names[i]));
    }
}

TEST_F(ModalWindow, a_window_destroyed_with_a_panel_working_ends_the_edit_and_keeps_the_panels_settings)
{
    open();
    w().btnChroma->click();
    ASSERT_NE(w().chromaKeyPanel, nullptr);
    // A pass starts and may still run when the window goes.
    w().chromaKeyPanel->keyButtons[0]->SetButtonColor(QColor(30, 60, 200));
    {
        // Limited to the destruction: if that waits forever for a pass still running, the watchdog
        // names this step. After the reset w() must not be called again in this test.
        TestSupport::Watchdog watchdog("main window destroyed with the chroma-key panel open");
        m_Window.reset();
    }
    // The settings belong to the session, not to the window, so they can still be read once the
    // window is gone.
    QSettings& settings = m_Session->app().settings();
    // No button closed the panel, so the colour can only have been saved while the window was
    // being taken down, or already when it was set.
    EXPECT_EQ(settings.value(QStringLiteral("ChromaKey/ChromaKey0")).value<QColor>(), QColor(30, 60, 200));
}

} // namespace
