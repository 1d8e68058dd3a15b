// The main window on the X display: its form, its construction from an empty and a filled
// settings store, the look it gives the widgets the style does not reach, its English texts,
// the view modes and zoom over a masking document, the busy switch and the tool lists.
#include "WindowFixture.h"
#include "app/FileLoadThread.h"
#include "app/FileSaveThread.h"
#include "app/PluginUI.h"
#include "app/progressObject.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"
#include "colour/ProcessingCMM.h"
#include "document/jobs/EvalProgressBar.h"
#include "document/history/UndoRedoTree.h"
#include "document/scenegraph/SceneGraph.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/Step1Options.h"
#include "engine/step2/MattecoreStep2.h"
#include "engine/step2/Step2Options.h"
#include "view/gpu/Context.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"
#include "view/window/WorkSpaceViewLink.h"
#include "widgets/RollupBar.h"
#include "widgets/TavnoParam.h"

#include "ui_PluginUI.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QOpenGLWidget>
#include <QSettings>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QStatusTipEvent>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using ShellTest::AppSession;
using ShellTest::ShellSandbox;

// The GUI tests draw on the X display with shared OpenGL contexts.
void PrepareDisplay()
{
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Both settings take effect when the application object is created, so this has to run before
    // an AppSession is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Fixture for tests that choose their own start: SetUp() builds nothing, and a test calls start(),
// which makes the session with its stored settings and then the window.
class MainWindow : public ShellTest::WindowFixture {
protected:
    void SetUp() override {}
    void start(const std::function<void(QSettings&)>& stored = nullptr)
    {
        startSession([&](const ShellSandbox& sandbox) {
            if (stored) {
                // The local QSettings writes its values to the file when it goes out of scope at
                // the end of this block. Without a filler function the file is not touched here.
                QSettings store(sandbox.settingsFile(), QSettings::IniFormat);
                stored(store);
            }
        });
        // Taken after the session has made the application and before the window is built, so a
        // later comparison tells whether the window's constructor replaced the style.
        m_StyleBefore = QApplication::style();
        m_Window = std::make_unique<PluginUI>(nullptr);
    }

    QStyle* m_StyleBefore = nullptr;
};

// ---- the form -------------------------------------------------------------------------------

// Every named object of the form, as the form's description lists them.
const char* const kFormNames[] = {
    "centralWidget", "vboxLayout", "topRollup", "serviceTopPanel", "hboxLayout1", "hboxLayout", "btnLink",
    "horizontalLayout_3", "btnFileLoad", "btnFileSave", "btnPrint", "btnShare", "btnTavnoLoad", "btnTavnoSave",
    "horizontalLayout_2", "btnShowStroke", "horizontalLayout_4", "btnUndo", "btnRedo", "rrLayout", "btnRefine",
    "btnChroma", "verticalLayout_10", "btnTopbarMaxi", "spacerWidget", "btnTopbarMini", "eeLayout", "btnAuto",
    "btnManual", "frame_4", "verticalLayout_12", "btnRun", "btnOK", "btnInfo", "btnHelp", "btnOption",
    "btnLearning", "toolsPanel", "vboxLayout1", "btnBluePen", "btnRedPen", "btnGreenPen", "btnErasePen", "line_16",
    "btnQuickBrush", "btnSelectMenu", "btnMagicBrush", "line", "btnBlurBrush", "btnEraseBrush", "btnRestoreBrush",
    "line_14", "btnHandTool", "btnZoomTool", "line_6", "mainViewLayout", "mainView", "btnPopupColor",
    "bottomIconList", "verticalLayout_11", "line_3", "horizontalLayout_5", "btnScrollLeft", "line_7", "iconList",
    "line_4", "btnScrollRight", "line_12", "PLtextInfo2", "line_5", "stackedRight", "pageOption", "verticalLayout_2",
    "boxNavigator", "mainNavigator", "line_13", "filterTitle", "scrollArea", "scrollAreaWidgetContents",
    "verticalLayout_9", "stackedParams", "pageParams", "pageCrop", "frameHints", "verticalLayout", "line_17",
    "PLtextInfo", "verticalLayout_7", "boxRunOptions", "OptionsStep1", "vboxLayout2", "ap_EnergyLambda",
    "v_EliminateHoles", "ap_AlphaBlur", "ap_AlphaContrast", "apGamma", "line_18", "OptionsStep3", "gridLayout",
    "vboxLayout3", "frameKeep", "vboxLayout4", "treeKeep", "line_8", "frameKeepBtns", "hboxLayout2", "btnEyeKeep",
    "btnKeepDel", "vboxLayout5", "frameDrop", "vboxLayout6", "treeDrop", "line_9", "frameDropBtns", "hboxLayout3",
    "btnEyeDrop", "btnDropDel", "verticalLayout_5", "btnLoadColors", "btnSaveColors", "frame_3", "labelKeep",
    "labelDrop", "boxToolParams", "line_15", "boxHistory", "historyAndLabel", "verticalLayout_3", "historyComponent",
    "pageLearning", "verticalLayout_4", "learningTitle", "horizontalLayout_6", "learningLabel", "btnLearnClose",
    "verticalLayout_6", "learningText", "topBar",
};

// Needs the generated form alone, so it sets up a bare QMainWindow instead of using the fixture
// and PluginUI.
TEST(MainWindowForm, setupUi_on_a_bare_window_makes_all_138_named_objects)
{
    PrepareDisplay();
    AppSession session;
    QMainWindow window;
    Ui_PluginUIClass form;
    form.setupUi(&window);
    // Three checks work together: the array has 138 entries, each name is found in the window's
    // object tree, and the set ends with 138 members, so no name is listed twice.
    ASSERT_EQ(std::size(kFormNames), 138u);
    QSet<QString> seen;
    for (const char* name : kFormNames) {
        const QString objectName = QString::fromLatin1(name);
        EXPECT_NE(window.findChild<QObject*>(objectName), nullptr) << name;
        seen.insert(objectName);
    }
    EXPECT_EQ(seen.size(), 138);
    EXPECT_EQ(window.objectName(), QStringLiteral("PluginUIClass"));
    EXPECT_EQ(window.size(), QSize(850, 500));
    EXPECT_EQ(window.minimumSize(), QSize(850, 500));
    // Pages as the form leaves them; only the auto-mode button is checked.
    EXPECT_EQ(form.stackedRight->currentWidget(), form.pageOption);
    EXPECT_EQ(form.stackedParams->currentWidget(), form.pageParams);
    EXPECT_EQ(form.stackedParams->count(), 2);
    // Walks the tool buttons and looks at the checkable ones. The comparison expects true for
    // btnAuto and false for the others, so a second checked button fails under its own name.
    for (QToolButton* button : window.findChildren<QToolButton*>())
        if (button->isCheckable())
            EXPECT_EQ(button->isChecked(), button == form.btnAuto) << button->objectName().toStdString();
    EXPECT_TRUE(form.treeKeep->isHeaderHidden());
    EXPECT_TRUE(form.treeDrop->isHeaderHidden());
    EXPECT_TRUE(form.topBar->actions().isEmpty());
    // A window that has a name keeps it.
    QMainWindow named;
    named.setObjectName(QStringLiteral("Mine"));
    Ui_PluginUIClass other;
    other.setupUi(&named);
    EXPECT_EQ(named.objectName(), QStringLiteral("Mine"));
}

// ---- construction ---------------------------------------------------------------------------

TEST_F(MainWindow, an_empty_store_gives_the_documented_start)
{
    start();
    EXPECT_EQ(w().backgroundColor, QColor(255, 102, 0));
    EXPECT_TRUE(w().topRollup->isExpanded());
    EXPECT_FALSE(w().topRollup->isRollupEnabled());
    // The engine's default options in the controls.
    EXPECT_EQ(w().ap_EnergyLambda->intValue(), 50);
    EXPECT_FALSE(w().v_EliminateHoles->isChecked());
    EXPECT_EQ(w().ap_AlphaBlur->intValue(), 2);
    EXPECT_EQ(w().ap_AlphaContrast->intValue(), 0);
    EXPECT_EQ(w().apGamma->intValue(), 0);
    for (QWidget* off : {static_cast<QWidget*>(w().btnShare), static_cast<QWidget*>(w().btnUndo),
                         static_cast<QWidget*>(w().btnRedo)})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    EXPECT_FALSE(w().actionSet()->fileSaveAction()->isEnabled());
    EXPECT_FALSE(w().actionSet()->printAction()->isEnabled());
    EXPECT_FALSE(w().actionSet()->runAction()->isEnabled());
    // The window has not been shown, so isVisible() would be false for each of these widgets;
    // isHidden() tells which ones were hidden explicitly.
    EXPECT_TRUE(w().btnChroma->isHidden());
    EXPECT_TRUE(w().btnOK->isHidden());
    EXPECT_TRUE(w().filterTitle->isHidden());
    // Equal minimum and maximum widths fix this stack at 305 pixels.
    EXPECT_EQ(w().stackedRight->minimumWidth(), 305);
    EXPECT_EQ(w().stackedRight->maximumWidth(), 305);
    EXPECT_EQ(w().stackedRight->currentWidget(), w().pageOption);
    EXPECT_EQ(QApplication::style(), m_StyleBefore);
    // The automatic mode unless the manual one was stored (the start text and the hints begin
    // there); view mode 0.
    EXPECT_TRUE(w().isExpress);
    EXPECT_EQ(w().currentViewMode(), 0);
    EXPECT_FALSE(w().workSpace.GetDocument());
}

TEST_F(MainWindow, a_stored_mode_is_the_mode_of_the_next_start_with_its_lists_first_tool)
{
    for (const bool express : {false, true}) {
        SCOPED_TRACE(express ? "automatic" : "manual");
        // The window goes first, since widgets must be destroyed while their application still
        // exists. Then the session goes, because only one application object may exist at a time.
        m_Window.reset();
        m_Session.reset();
        start([&](QSettings& store) { store.setValue(QStringLiteral("isExpress"), express); });
        EXPECT_EQ(w().isExpress, express);
        // isVisibleTo() answers whether the button would show if the window were shown, so the
        // test needs no window on screen. The pen belongs to the automatic list and the quick
        // brush to the manual one.
        EXPECT_EQ(w().btnBluePen->isVisibleTo(&w()), express);
        EXPECT_EQ(w().btnQuickBrush->isVisibleTo(&w()), !express);
        const Tavno::DataView::AbstractTool* first =
            express ? static_cast<Tavno::DataView::AbstractTool*>(&w().strokeTool) : &w().smartTool;
        EXPECT_EQ(w().getCheckedTool(), first);
    }
}

// A stored pair and the state it must produce. A lock forces the bar open and takes away rolling;
// without it the stored expansion stands and rolling is allowed. So wantExpanded is "lock or
// expanded", and wantRollable is "not lock".
struct TopBarCase {
    bool lock, expanded;
    bool wantExpanded, wantRollable;
};

TEST_F(MainWindow, stored_top_bar_lock_and_expansion_decide_the_roll_up)
{
    // Each case builds its own application and window over its own store.
    const TopBarCase cases[] = {
        {false, false, false, true},
        {true, false, true, false},
        {false, true, true, true},
        {true, true, true, false},
    };
    for (const TopBarCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "LockPanel " << c.lock << " isExpanded " << c.expanded);
        m_Window.reset();
        m_Session.reset();
        start([&](QSettings& store) {
            store.setValue(QStringLiteral("Topbar/LockPanel"), c.lock);
            store.setValue(QStringLiteral("Topbar/isExpanded"), c.expanded);
        });
        EXPECT_EQ(w().topRollup->isExpanded(), c.wantExpanded);
        EXPECT_EQ(w().topRollup->isRollupEnabled(), c.wantRollable);
    }
}

TEST_F(MainWindow, a_stored_style_equal_to_the_current_one_makes_no_new_style)
{
    // The probe creates an application before start() does, so the display has to be set up here
    // first.
    PrepareDisplay();
    // The name the application's style will have: made in a throw-away session first.
    QString current;
    {
        // The inner scope ends the probe session before start() makes its own. The style name is
        // copied into a string, so it outlives the style it was read from.
        AppSession probe;
        current = QApplication::style()->objectName();
    }
    // With an empty name the store would name no style at all, and the test would pass without
    // checking anything.
    ASSERT_FALSE(current.isEmpty());
    start([&](QSettings& store) { store.setValue(QStringLiteral("Style"), current); });
    EXPECT_EQ(QApplication::style(), m_StyleBefore);
}

TEST_F(MainWindow, stored_tool_parameters_replace_all_but_the_size_limit_and_never_choose_the_active_tool)
{
    start([](QSettings& store) {
        // Manual list, entry 2 (the magic brush).
        store.setValue(QStringLiteral("Mode2/Tool2/maxSize"), 7);
        // The stored size 300 lies above the stored limit 7 and below the built-in limit 500, so
        // finding 300 afterwards shows that the stored limit did not cut it.
        store.setValue(QStringLiteral("Mode2/Tool2/penSize"), 300);
        store.setValue(QStringLiteral("Mode2/Tool2/threshold"), 33);
        store.setValue(QStringLiteral("Mode2/Tool2/unknownKey"), 5);
        store.setValue(QStringLiteral("Mode2/Tool2/active"), true);
        store.setValue(QStringLiteral("Mode1/Tool3/active"), true);
    });
    // Stored names count from one and the arrays from zero: Mode2/Tool2 is
    // toolLists[1].entries[1], and Mode1/Tool3 is toolLists[0].entries[2], the green pen.
    const sToolPanelEntry& magic = w().toolLists[1].entries[1];
    // Stops the test if the slot holds another tool, since the at() calls below would throw on a
    // key that tool lacks.
    ASSERT_EQ(magic.type, 6);
    EXPECT_EQ(magic.params.at(QStringLiteral("maxSize")).toInt(), 500);
    EXPECT_EQ(magic.params.at(QStringLiteral("penSize")).toInt(), 300);
    EXPECT_EQ(magic.params.at(QStringLiteral("threshold")).toInt(), 33);
    EXPECT_EQ(magic.params.count(QStringLiteral("unknownKey")), 0u);
    // The defaults stay as built.
    EXPECT_EQ(magic.defaultParams.at(QStringLiteral("penSize")).toInt(), 100);
    // The first entry of each list is the active one, whatever was stored.
    for (int list = 0; list < 2; ++list)
        for (int j = 0; j < w().toolLists[list].count; ++j)
            EXPECT_EQ(w().toolLists[list].entries[j].active, j == 0) << list << "/" << j;
    // Each list keeps a checked button of its own, so the first tools of both are checked at once.
    // The green pen stays unchecked although its stored active flag was true.
    EXPECT_TRUE(w().btnBluePen->isChecked());
    EXPECT_TRUE(w().btnQuickBrush->isChecked());
    EXPECT_FALSE(w().btnGreenPen->isChecked());
}

// ---- tools ------------------------------------------------------------------------------------

struct ToolCase {
    // list is 0 for the automatic and 1 for the manual tools, and index is the place within that
    // list. An empty defaults vector marks an entry whose tool pointer must be null.
    int list, index, type;
    const char* button;
    std::vector<std::pair<const char*, QVariant>> defaults;
};

TEST_F(MainWindow, tool_lists_hold_the_documented_roles_buttons_and_defaults)
{
    start();
    const ToolCase cases[] = {
        {0, 0, 3, "btnBluePen", {{"maxSize", 100}, {"penSize", 10}}},
        {0, 1, 1, "btnRedPen", {{"maxSize", 100}, {"penSize", 10}}},
        {0, 2, 2, "btnGreenPen", {{"maxSize", 100}, {"penSize", 10}}},
        {0, 3, 4, "btnErasePen", {{"maxSize", 1000}, {"penSize", 100}}},
        {0, 4, 17, "btnHandTool", {}},
        {0, 5, 18, "btnZoomTool", {}},
        {1, 0, 5, "btnQuickBrush", {{"maxSize", 200}, {"penSize", 50}, {"mode", 0}, {"lambda", 25}}},
        {1,
         1,
         6,
         "btnMagicBrush",
         {{"maxSize", 500},
          {"penSize", 100},
          {"brushHard", 50},
          {"mode", 3},
          {"threshold", 10},
          {"transition", 90},
          {"alphaPower", 0},
          {"decont", false},
          {"recovery", 50},
          {"recoveryColor", 0}}},
        {1, 2, 7, "btnRestoreBrush", {{"maxSize", 1000}, {"penSize", 100}, {"brushHard", 50}, {"penOpacity", 100}}},
        {1,
         3,
         8,
         "btnEraseBrush",
         {{"maxSize", 1000},
          {"penSize", 100},
          {"brushHard", 50},
          {"penOpacity", 100},
          {"sampling", false},
          {"tolerance", 20},
          {"erasedecont", false}}},
        {1, 4, 9, "btnBlurBrush", {{"maxSize", 200}, {"penSize", 50}, {"brushHard", 50}, {"blurRadius", 1.5}}},
        {1, 5, 17, "btnHandTool", {}},
        {1, 6, 18, "btnZoomTool", {}},
        {1,
         7,
         13,
         "btnSelectMenu",
         {{"CreateMode", 0},
          {"Feather", 0},
          {"FromCenter", false},
          {"BoundsStyle", 0},
          {"FixedRatioX", 1},
          {"FixedRatioY", 1},
          {"FixedSizeX", 64},
          {"FixedSizeY", 64}}},
        {1,
         8,
         14,
         "btnSelectMenu",
         {{"CreateMode", 0},
          {"Feather", 0},
          {"Antialias", true},
          {"FromCenter", false},
          {"BoundsStyle", 0},
          {"FixedRatioX", 1},
          {"FixedRatioY", 1},
          {"FixedSizeX", 64},
          {"FixedSizeY", 64}}},
        {1, 9, 15, "btnSelectMenu", {{"CreateMode", 0}, {"Feather", 0}, {"Antialias", true}}},
        {1, 10, 16, "btnSelectMenu", {{"CreateMode", 0}, {"Feather", 0}, {"Antialias", true}}},
    };
    // The table covers 6 + 11 = 17 slots, so these counts and the rows have to change together
    // when a tool is added.
    EXPECT_EQ(w().toolLists[0].count, 6);
    EXPECT_EQ(w().toolLists[1].count, 11);
    for (const ToolCase& c : cases) {
        const sToolPanelEntry& e = w().toolLists[c.list].entries[c.index];
        SCOPED_TRACE(testing::Message() << "list " << c.list << " entry " << c.index);
        EXPECT_EQ(e.type, c.type);
        ASSERT_TRUE(e.button);
        EXPECT_EQ(e.button->objectName(), QLatin1String(c.button));
        // Null exactly when no defaults are listed: the hand and zoom entries work through
        // viewTool and have no parameters.
        EXPECT_EQ(e.tool == nullptr, c.defaults.empty());
        // Equal sizes, together with each expected key being found, mean that the entry has no
        // further parameters.
        EXPECT_EQ(e.params.size(), c.defaults.size());
        for (const auto& [key, value] : c.defaults) {
            const auto found = e.params.find(QLatin1String(key));
            ASSERT_NE(found, e.params.end()) << key;
            // The type is checked apart from the value because QVariant can compare equal across
            // numeric types, as with false and 0, so an integer in place of a bool would slip
            // through.
            EXPECT_EQ(found->second.userType(), value.userType()) << key;
            EXPECT_EQ(found->second, value) << key;
        }
        // With nothing stored, the working values equal the defaults. They are two separate maps,
        // so changing a parameter leaves its default intact.
        EXPECT_EQ(e.params, e.defaultParams);
    }
    // The hand and zoom entries of the two lists are separate slots with the same tool.
    EXPECT_EQ(w().toolLists[0].entries[4].viewTool, w().toolLists[1].entries[5].viewTool);
    EXPECT_NE(&w().toolLists[0].entries[4], &w().toolLists[1].entries[5]);
    // At start entry 0 of each list is active: the keep pencil in the automatic list (the mode
    // of a first start), the quick selection in the manual list.
    EXPECT_EQ(w().getCheckedTool(), static_cast<Tavno::DataView::AbstractTool*>(&w().strokeTool));
    EXPECT_TRUE(w().toolLists[0].entries[0].active);
    EXPECT_TRUE(w().toolLists[1].entries[0].active);
    // The click changes the current list, and the checked tool follows to that list's active
    // entry.
    w().btnManual->click();
    EXPECT_EQ(w().getCheckedTool(), static_cast<Tavno::DataView::AbstractTool*>(&w().smartTool));
    // The tools name their history steps after the registered roles.
    w().strokeTool.toolId = 3;
    EXPECT_EQ(QString(w().strokeTool.NameText()), QStringLiteral("Keep Area Pencil"));
    EXPECT_EQ(QString(w().strokeTool.NameContext()), QStringLiteral("PluginUIClass"));
}

// Reads a sender's receiver count; the pointer to member is named through a subclass, which
// is allowed to reach the protected QObject::receivers.
struct ReceiverCount : QObject {
    using QObject::receivers;
};
// The using-declaration makes the name accessible, yet the member pointer still has the type of a
// QObject member, so it can be applied to a plain QObject without a cast. The signal must be in
// the form the SIGNAL() macro produces.
int receiverCount(const QObject* sender, const char* signal)
{
    return (sender->*(&ReceiverCount::receivers))(signal);
}

TEST_F(MainWindow, shape_selections_share_one_menu_button_wired_once)
{
    start();
    struct SelectionCase {
        // index is the place in the manual list and type the number the entry must carry. The rows
        // stand in menu order, so row k is also menu action k and shape type k.
        int index, type;
        Tavno::ShapeSelectionTool* tool;
        const char* name;
        const char* hint;
    };
    const SelectionCase cases[] = {
        {7, 13, &w().rectangleSelectionTool, "Rectangle Selection", "HINT_RectangleSelectionTool"},
        {8, 14, &w().ellipseSelectionTool, "Ellipse Selection", "HINT_EllipseSelectionTool"},
        {9, 15, &w().freelinesSelectionTool, "Freelines Selection", "HINT_FreelinesSelectionTool"},
        {10, 16, &w().polylinesSelectionTool, "Polylines Selection", "HINT_PolylinesSelectionTool"},
    };
    QMenu* menu = w().btnSelectMenu->menu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 4);
    for (int k = 0; k < 4; ++k) {
        const SelectionCase& c = cases[k];
        SCOPED_TRACE(c.name);
        const sToolPanelEntry& e = w().toolLists[1].entries[c.index];
        EXPECT_EQ(e.tool, static_cast<Tavno::MyAbstractTool*>(c.tool));
        EXPECT_EQ(e.viewTool, static_cast<Tavno::DataView::AbstractTool*>(c.tool));
        EXPECT_EQ(c.tool->ShapeType(), Tavno::ShapeSelectionTool::eShapeType(k));
        EXPECT_EQ(c.tool->dataProvider, &w().dataUtils);
        EXPECT_TRUE(c.tool->Enabled());
        // The menu lists the entries' actions in entry order.
        ASSERT_TRUE(e.action);
        EXPECT_EQ(menu->actions().at(k), e.action);
        EXPECT_EQ(e.action->data(), QVariant(c.type));
        EXPECT_TRUE(e.action->isCheckable());
        EXPECT_EQ(e.action->isChecked(), k == 0);
        // An exclusive group keeps one of its checkable actions checked at a time; at the start it
        // is the first, the rectangle.
        EXPECT_TRUE(e.action->actionGroup() && e.action->actionGroup()->isExclusive());
        EXPECT_FALSE(e.action->icon().isNull());
        // The texts are the tool's registered source texts as the session's catalogue renders
        // them in the tool's own context.
        EXPECT_EQ(QString(c.tool->NameText()), QLatin1String(c.name));
        EXPECT_EQ(e.action->text(), QCoreApplication::translate(c.tool->NameContext().latin1(), c.name));
        c.tool->toolId = c.type;
        EXPECT_EQ(QString(c.tool->NameContext()), QStringLiteral("UndoRedo"));
        EXPECT_EQ(QString(c.tool->DescText()), QLatin1String(c.hint));
    }
    // The other entries have no action.
    for (int list = 0; list < 2; ++list)
        for (int j = 0; j < 7 && j < w().toolLists[list].count; ++j)
            EXPECT_FALSE(w().toolLists[list].entries[j].action) << list << "/" << j;
    // Manual entry 7 is the rectangle selection, the first of the four. The loop above stops
    // before it, since entries 7 to 10 are the ones that own an action.
    EXPECT_EQ(menu->defaultAction(), w().toolLists[1].entries[7].action);
    // The button shows the default entry's text.
    EXPECT_EQ(w().btnSelectMenu->toolTip(), w().toolLists[1].entries[7].action->text());
    // With DelayedPopup a short click acts on the button itself and holding it down opens the
    // menu. The custom policy turns a right click into the customContextMenuRequested signal
    // counted below.
    EXPECT_EQ(w().btnSelectMenu->popupMode(), QToolButton::DelayedPopup);
    EXPECT_EQ(w().btnSelectMenu->contextMenuPolicy(), Qt::CustomContextMenu);
    // Four entries share the button, yet each of its signals reaches the window once.
    EXPECT_EQ(receiverCount(w().btnSelectMenu, SIGNAL(customContextMenuRequested(QPoint))), 1);
    EXPECT_EQ(receiverCount(w().btnSelectMenu, SIGNAL(clicked(bool))), 1);
    EXPECT_EQ(receiverCount(menu, SIGNAL(triggered(QAction*))), 1);
}

// ---- look and texts ----------------------------------------------------------------------------

TEST_F(MainWindow, look_outside_the_programs_style_uses_the_skin_defaults_and_is_stable)
{
    start();
    // The expected colours hold for a foreign style, so the test stops if the program's own style
    // is active. Comparing with a QByteArray compares the characters; two plain pointers would be
    // compared by address.
    ASSERT_NE(QApplication::style()->metaObject()->className(), QByteArray("Tavno::Style::TavnoStyle"));
    EXPECT_EQ(w().filterTitle->styleSheet(),
              QStringLiteral("QWidget#filterTitle { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,stop: 0.00 "
                             "rgb(224,224,224), stop: 0.50 rgb(215,215,215), stop: 1.00 rgb(200,200,200))}"));
    EXPECT_EQ(w().learningTitle->styleSheet(),
              QStringLiteral("QFrame#learningTitle{ background: qlineargradient( x1 : 0, y1 : 0, x2 : 0, y2 : 1, "
                             "stop : 0 #e0e0e0, stop: 1 #c8c8c8 ); }"));
    // These three palette reads each take another colour group, active, inactive and disabled, so
    // a colour set for the active state alone would not pass them all.
    EXPECT_EQ(w().PLtextInfo->palette().color(QPalette::Active, QPalette::Base), QColor(136, 136, 136));
    EXPECT_EQ(w().PLtextInfo2->palette().color(QPalette::Inactive, QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(w().learningText->palette().color(QPalette::Disabled, QPalette::Base), QColor(136, 136, 136));
    EXPECT_FALSE(w().learningText->openLinks());

    // The separator lines drawn on screen: the six recoloured ones in grey 112, line_3 not.
    w().show();
    // The window has to be on screen and laid out before its lines can be grabbed at their final
    // size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w(), TestSupport::kWaitMs));
    for (QFrame* line : {w().line_5, w().line_6}) {
        const QImage shot = line->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(QColor(shot.pixel(0, shot.height() / 2)), QColor(112, 112, 112)) << line->objectName().toStdString();
    }
    EXPECT_NE(w().line_3->palette().color(QPalette::WindowText), QColor(112, 112, 112));

    // A second call leaves exactly what the first left.
    const QString filter = w().filterTitle->styleSheet(), learning = w().learningTitle->styleSheet();
    const QPalette hints = w().PLtextInfo->palette(), column = w().toolsPanel->palette(),
                   line = w().line_17->palette();
    // Called by name through the meta-object. invokeMethod() returns false when no such method
    // exists, so a renamed slot stops the test instead of letting the comparisons pass on
    // untouched values.
    ASSERT_TRUE(QMetaObject::invokeMethod(&w(), "OnStyleChanged"));
    EXPECT_EQ(w().filterTitle->styleSheet(), filter);
    EXPECT_EQ(w().learningTitle->styleSheet(), learning);
    EXPECT_TRUE(w().PLtextInfo->palette() == hints);
    EXPECT_TRUE(w().toolsPanel->palette() == column);
    EXPECT_TRUE(w().line_17->palette() == line);
    // The tool column's frame line is the palette's own light colour.
    EXPECT_EQ(column.color(QPalette::WindowText), column.color(QPalette::Light));
}

// One widget, the reader that gets a text from it, and the text expected. Passing the reader as a
// function lets a single table cover tool tips, status tips, button texts and label texts;
// btnChroma has a row for each of two readers.
struct TextCase {
    const char* object;
    std::function<QString(QObject*)> read;
    const char* expected;
};

// These readers cast without a check, so a table row must pair a reader with an object of its
// class: ButtonText needs a QAbstractButton and LabelText a QLabel.
QString ToolTipOf(QObject* o) { return static_cast<QWidget*>(o)->toolTip(); }
QString StatusTipOf(QObject* o) { return static_cast<QWidget*>(o)->statusTip(); }
QString ButtonText(QObject* o) { return static_cast<QAbstractButton*>(o)->text(); }
QString LabelText(QObject* o) { return static_cast<QLabel*>(o)->text(); }

TEST_F(MainWindow, english_texts_follow_the_translation_and_no_key_shows_itself)
{
    start();
    const TextCase cases[] = {
        // A tool tip ends with the command's first hot key, when it has one.
        {"btnErasePen", ToolTipOf, "Eraser (E)"},
        {"btnEraseBrush", ToolTipOf, "Background Eraser (E)"},
        {"btnRestoreBrush", ToolTipOf, "History Brush (R)"},
        {"btnShowStroke", ToolTipOf, "Show/Hide Strokes"},
        {"btnBluePen", ToolTipOf, "Keep Area Pencil (I)"},
        {"btnChroma", ButtonText, "Chroma Key"},
        {"btnChroma", StatusTipOf, "<FONT COLOR=\"#18115A\"><b>Chroma Key</b></FONT><br><br>Removes a background of one "
                                   "colour, for example a green or blue screen: pick the key colours and set how much of "
                                   "them is removed."},
        {"btnRefine", ButtonText, "Refine Edges"},
        {"labelKeep", LabelText, "Keep Colors"},
        {"learningLabel", LabelText, "How-To Articles & Videos"},
        {"filterTitle", LabelText, "Filter Title"},
    };
    for (const TextCase& c : cases) {
        QObject* o = w().findChild<QObject*>(QLatin1String(c.object));
        ASSERT_TRUE(o) << c.object;
        EXPECT_EQ(c.read(o), QString::fromUtf8(c.expected)) << c.object;
    }
    EXPECT_EQ(w().treeKeep->headerItem()->text(0), QStringLiteral("1"));
    // The view-mode buttons explain their modes instead of showing their keys.
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(w().viewModeButtons[k]->statusTip().startsWith(QStringLiteral("<FONT COLOR=\"#18115A\"><b>")))
            << k << ": " << w().viewModeButtons[k]->statusTip().toStdString();
    // A hint is rich text whose title stands in the hint colour.
    EXPECT_TRUE(w().btnBluePen->statusTip().startsWith(QStringLiteral("<FONT COLOR=\"#18115A\"><b>Keep Area Pencil</b>")))
        << w().btnBluePen->statusTip().toStdString();
    // Shown in both hint places in white.
    QStatusTipEvent tip(w().btnBluePen->statusTip());
    // sendEvent() delivers at once, so the hint fields can be read on the next line.
    QApplication::sendEvent(&w(), &tip);
    EXPECT_TRUE(w().PLtextInfo->toHtml().contains(QStringLiteral("Keep Area Pencil")));
    EXPECT_EQ(w().PLtextInfo->toPlainText(), w().PLtextInfo2->toPlainText());
    // An empty tip leaves them.
    QStatusTipEvent empty{QString()};
    // The braces in the declaration above matter: with round brackets it would declare a function
    // instead of an event.
    QApplication::sendEvent(&w(), &empty);
    EXPECT_TRUE(w().PLtextInfo2->toPlainText().contains(QStringLiteral("Keep Area Pencil")));
    // Translating twice changes nothing.
    const QString before = w().btnLearning->toolTip();
    w().retranslateUi(&w());
    EXPECT_EQ(w().btnLearning->toolTip(), before);
    EXPECT_EQ(before, QStringLiteral("How To..."));
}

// ---- busy state -------------------------------------------------------------------------------

TEST_F(MainWindow, disabling_keeps_the_views_usable_and_busy_notices_toggle_once)
{
    start();
    w().setEnableGui(false, true);
    EXPECT_FALSE(w().serviceTopPanel->isEnabled());
    EXPECT_FALSE(w().toolsPanel->isEnabled());
    EXPECT_FALSE(w().stackedParams->isEnabled());
    // The panels are disabled one by one and not the window as a whole, because disabling a parent
    // also disables its children, and the view and navigator have to stay usable.
    EXPECT_TRUE(w().mainView->isEnabled());
    EXPECT_TRUE(w().mainNavigator->isEnabled());
    // A widget without a cursor of its own takes its parent's, so while the window shows the wait
    // cursor these two need an explicit arrow.
    EXPECT_EQ(w().mainView->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(w().mainNavigator->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(w().cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(w().actionSet()->menuState(), TActionSet::Busy);
    w().setEnableGui(true, true);
    EXPECT_TRUE(w().serviceTopPanel->isEnabled());
    EXPECT_EQ(w().cursor().shape(), Qt::ArrowCursor);
    // The cleared attribute means that the view has given up its own cursor and follows the window
    // again.
    EXPECT_FALSE(w().mainView->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(w().actionSet()->menuState(), TActionSet::Normal);

    // A blocking edit (busy flag 8): the first notice disables the window.
    QAction* runAction = w().actionSet()->runAction();
    // Made checkable so that the unchecking at the end of the edit can be observed.
    runAction->setCheckable(true);
    runAction->setChecked(true);
    w().workSpace.BeginTransaction(QStringLiteral("long"), QString(), Tavno::Document::bmLongOperation);
    // The signal is emitted by hand, so the window's reaction can be checked on the next line
    // without waiting for an event.
    emit w().workSpace.WorkSpaceBusyChanged();
    EXPECT_FALSE(w().serviceTopPanel->isEnabled());
    EXPECT_EQ(w().actionSet()->menuState(), TActionSet::Busy);
    // A second notice with the same blocking state does not switch again.
    w().setEnableGui(true, true);
    emit w().workSpace.WorkSpaceBusyChanged();
    EXPECT_TRUE(w().serviceTopPanel->isEnabled());
    EXPECT_TRUE(runAction->isChecked());
    // The edit ends: enabled, and the run action unchecked.
    w().setEnableGui(false, true);
    w().workSpace.Rollback();
    emit w().workSpace.WorkSpaceBusyChanged();
    EXPECT_TRUE(w().serviceTopPanel->isEnabled());
    EXPECT_EQ(w().actionSet()->menuState(), TActionSet::Normal);
    EXPECT_FALSE(runAction->isChecked());
}

// ---- engine parameters --------------------------------------------------------------------------

TEST_F(MainWindow, engine_controls_and_options_go_both_ways)
{
    start();
    w().ap_EnergyLambda->setIntValue(80);
    w().v_EliminateHoles->setChecked(true);
    w().ap_AlphaBlur->setIntValue(9);
    w().ap_AlphaContrast->setIntValue(12);
    w().apGamma->setIntValue(-50);
    // Copies the controls into the engine's options and changes scale on the way. The strength 80
    // becomes 0.8, and gamma runs against its control: -50 gives 1.5, while 0 stands for 1.0.
    w().optionFromScreen();
    EXPECT_FLOAT_EQ(MattecoreStep1::Options.energyLambda, 0.8f);
    // The box and the option are opposites: a checked box means that eliminateHoles is off.
    EXPECT_FALSE(MattecoreStep1::Options.eliminateHoles);
    EXPECT_EQ(MattecoreStep1::Options.alphaBlur, 9);
    EXPECT_EQ(MattecoreStep1::Options.alphaContrast, 12);
    EXPECT_FLOAT_EQ(MattecoreStep2::Options.gamma, 1.5f);
    // The second step's blur and contrast are 2 and 0 although the controls were set to 9 and 12;
    // those values went to the first step.
    EXPECT_EQ(MattecoreStep2::Options.resultBlur, 2);
    EXPECT_EQ(MattecoreStep2::Options.resultContrast, 0);
    // Back to the defaults: 50, on (unchecked), 2, 0, gamma 1.0 (0).
    w().optionIntoScreen(true);
    EXPECT_EQ(w().ap_EnergyLambda->intValue(), 50);
    EXPECT_FALSE(w().v_EliminateHoles->isChecked());
    EXPECT_EQ(w().ap_AlphaBlur->intValue(), 2);
    EXPECT_EQ(w().ap_AlphaContrast->intValue(), 0);
    EXPECT_EQ(w().apGamma->intValue(), 0);
}

} // namespace

TEST_F(MainWindow, file_threads_and_progress_are_made_once_idle_and_owned_by_the_window)
{
    start();
    ASSERT_TRUE(w().loadThread && w().saveThread && w().fileProgress && w().fileProgressBar);
    // The thread classes have no meta-object of their own: count by dynamic type.
    int loads = 0, saves = 0;
    // A search by type cannot tell these two classes from a plain QThread, so it collects the
    // window's direct QThread children and dynamic_cast sorts them; each match adds 1.
    for (QThread* thread : w().findChildren<QThread*>(QString(), Qt::FindDirectChildrenOnly)) {
        loads += dynamic_cast<FileLoadThread*>(thread) != nullptr;
        saves += dynamic_cast<FileSaveThread*>(thread) != nullptr;
    }
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(w().findChildren<progressObject*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    // As children these objects are deleted by Qt together with the window. The bar is a child of
    // the main view instead and goes with that.
    EXPECT_EQ(w().loadThread->parent(), &w());
    EXPECT_EQ(w().saveThread->parent(), &w());
    EXPECT_EQ(w().fileProgress->parent(), &w());
    EXPECT_EQ(w().fileProgressBar->parent(), w().mainView);
    // Made, not started, with nothing to read or write yet.
    EXPECT_FALSE(w().loadThread->isRunning());
    EXPECT_FALSE(w().saveThread->isRunning());
    EXPECT_TRUE(w().loadThread->fileName.isEmpty());
    EXPECT_TRUE(w().loadThread->snapshots.snapshots.empty());
    EXPECT_TRUE(w().loadThread->errorText.isEmpty());
    EXPECT_FALSE(w().saveThread->options);
    // Each thread's end reaches the window once more than a bare thread's reaches anyone.
    FileLoadThread bareLoad;
    FileSaveThread bareSave;
    // The bare threads give the baseline, whatever it is, so the difference of one isolates the
    // window's own connection; a second connect would make it two.
    EXPECT_EQ(receiverCount(w().loadThread, SIGNAL(finished())), receiverCount(&bareLoad, SIGNAL(finished())) + 1);
    EXPECT_EQ(receiverCount(w().saveThread, SIGNAL(finished())), receiverCount(&bareSave, SIGNAL(finished())) + 1);
    // The bar's cancel sets the shared flag at once, without an event loop turn.
    ASSERT_FALSE(w().fileProgress->isCancelled());
    // The flag is read right after the emit, which works with a direct connection; a queued one
    // would need the event loop first.
    emit w().fileProgressBar->Canceled();
    EXPECT_TRUE(w().fileProgress->isCancelled());
    w().fileProgress->setCancelled(false);
}

// Opaque pixels of an icon drawn at the button's icon size in the given state.
int inkOf(const QIcon& icon, const QSize& size, QIcon::Mode mode = QIcon::Normal)
{
    // The fixed 32-bit format gives each pixel an alpha value to read. An icon without a picture
    // gives a null image of size 0 by 0, so the loops do not run and the ink is 0.
    const QImage image = icon.pixmap(size, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y)) > 128;
    return ink;
}

TEST_F(MainWindow, every_command_tool_and_view_mode_button_shows_a_drawn_picture)
{
    start();
    std::vector<QToolButton*> buttons;
    for (const char* name :
         {"btnLink", "btnFileLoad", "btnFileSave", "btnPrint", "btnShare", "btnTavnoLoad", "btnTavnoSave",
          "btnShowStroke", "btnUndo", "btnRedo", "btnRun", "btnOK", "btnInfo", "btnHelp", "btnOption", "btnLearning",
          "btnLearnClose", "btnLoadColors", "btnSaveColors", "btnQuickBrush", "btnSelectMenu", "btnMagicBrush",
          "btnRestoreBrush", "btnEraseBrush", "btnBlurBrush", "btnBluePen", "btnRedPen", "btnGreenPen", "btnErasePen",
          "btnHandTool", "btnZoomTool", "btnKeepDel", "btnDropDel", "btnEyeKeep", "btnEyeDrop"}) {
        auto* button = w().findChild<QToolButton*>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        buttons.push_back(button);
    }
    for (QToolButton* button : w().viewModeButtons)
        buttons.push_back(button);
    buttons.push_back(w().viewModeButton);
    for (QToolButton* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString() + " " + button->toolTip().toStdString());
        const QSize size = button->iconSize();
        const int area = size.width() * size.height();
        // A picture covers part of its square (a dashed frame only a little), never all of it.
        const int ink = inkOf(button->icon(), size);
        // More than a fiftieth of the square must be drawn. For a 24 by 24 icon the area is 576,
        // and 576 / 50 is 11 in whole numbers, so 12 opaque pixels pass. A blank icon has 0 and
        // fails.
        EXPECT_GT(ink, area / 50);
        // A filled square has as much ink as area and fails, so a plain block of colour does not
        // count as a picture.
        EXPECT_LT(ink, area);
        // The disabled picture is tested too, so a greyed button cannot be blank. Pixels with an
        // alpha of 128 or below do not count as ink.
        EXPECT_GT(inkOf(button->icon(), size, QIcon::Disabled), area / 50);
    }
    // The pencils are told apart by colour: their dominant hues differ.
    auto hueOf = [](QToolButton* button) {
        const QImage image = button->icon().pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
        double r = 0, g = 0, b = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                // Weighting by opacity keeps transparent pixels out of the sums, since their
                // colour values say nothing about what is seen.
                const double weight = qAlpha(px) / 255.0;
                r += qRed(px) * weight;
                g += qGreen(px) * weight;
                b += qBlue(px) * weight;
            }
        // 0 is red, 1 green and 2 blue. Red must lead both others strictly and ties fall through,
        // so an image with no ink would give 2, the answer for blue; the loop above already fails
        // such an image.
        return r > g && r > b ? 0 : (g > b ? 1 : 2);
    };
    EXPECT_EQ(hueOf(w().btnRedPen), 0);
    EXPECT_EQ(hueOf(w().btnGreenPen), 1);
    EXPECT_EQ(hueOf(w().btnBluePen), 2);
}
