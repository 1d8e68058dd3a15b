/*
 * Gives the window's code direct access to the widgets, layouts and spacers of the tree through
 * public pointers. The pointers start null and become usable when setupUi has run. retranslateUi
 * works on the same members, so it has to come after setupUi.
 */
#pragma once

// The fixed widget tree of the main window. setupUi builds it into a window once; the window
// styles, fills and wires it afterwards. retranslateUi sets the texts and the hint keys.

class QCheckBox;
// Forward declarations are enough for pointers and keep the Qt headers out of this one. A source
// file that calls a member's methods has to include that widget's header itself.
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListView;
class QMainWindow;
class QScrollArea;
class QSpacerItem;
class QStackedWidget;
class QTextBrowser;
class QTextEdit;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
// TavnoParam and colorButton live in the global namespace, unlike the types below. Declaring one
// in the wrong namespace would name a different, incomplete type.
class TavnoParam;
class colorButton;

namespace Tavno {
namespace GUI {
class HistoryComponent;
class RollupBar;
class RollupBox;
} // namespace GUI
namespace DataView {
class ImageWindow;
class Navigator;
} // namespace DataView
} // namespace Tavno

// The class has no destructor and holds raw pointers, so destroying it deletes no widget. Widgets
// belong to their Qt parents, and once the window has deleted its children these pointers dangle.
// A copy of the object would point at the same widgets.
class Ui_PluginUIClass {
public:
    // Region 1: the outer column.
    QWidget* centralWidget = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    Tavno::GUI::RollupBar* topRollup = nullptr;
    QFrame* serviceTopPanel = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;

    // Region 2: the top bar.
    QHBoxLayout* hboxLayout = nullptr;
    QToolButton* btnLink = nullptr;
    // Number suffixes say nothing about position: horizontalLayout_3 is declared before
    // horizontalLayout_2.
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QToolButton* btnFileLoad = nullptr;
    QToolButton* btnFileSave = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnShare = nullptr;
    QToolButton* btnTavnoLoad = nullptr;
    QToolButton* btnTavnoSave = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QToolButton* btnShowStroke = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QToolButton* btnUndo = nullptr;
    QToolButton* btnRedo = nullptr;
    QVBoxLayout* rrLayout = nullptr;
    QToolButton* btnRefine = nullptr;
    QToolButton* btnChroma = nullptr;
    QVBoxLayout* verticalLayout_10 = nullptr;
    QToolButton* btnTopbarMaxi = nullptr;
    QWidget* spacerWidget = nullptr;
    QToolButton* btnTopbarMini = nullptr;
    QHBoxLayout* eeLayout = nullptr;
    QToolButton* btnAuto = nullptr;
    QToolButton* btnManual = nullptr;
    QFrame* frame_4 = nullptr;
    QVBoxLayout* verticalLayout_12 = nullptr;
    QToolButton* btnRun = nullptr;
    QToolButton* btnOK = nullptr;
    QToolButton* btnInfo = nullptr;
    QToolButton* btnHelp = nullptr;
    QToolButton* btnOption = nullptr;
    QToolButton* btnLearning = nullptr;

    // Region 3: the tool column.
    QFrame* toolsPanel = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    QToolButton* btnBluePen = nullptr;
    QToolButton* btnRedPen = nullptr;
    QToolButton* btnGreenPen = nullptr;
    QToolButton* btnErasePen = nullptr;
    QFrame* line_16 = nullptr;
    QToolButton* btnQuickBrush = nullptr;
    QToolButton* btnSelectMenu = nullptr;
    QToolButton* btnMagicBrush = nullptr;
    QFrame* line = nullptr;
    QToolButton* btnBlurBrush = nullptr;
    QToolButton* btnEraseBrush = nullptr;
    QToolButton* btnRestoreBrush = nullptr;
    QFrame* line_14 = nullptr;
    QToolButton* btnHandTool = nullptr;
    QToolButton* btnZoomTool = nullptr;
    // A QSpacerItem is not a QObject: it has no object name, findChild cannot find it, and it
    // belongs to the layout it is added to. This pointer is the direct way to reach it later.
    QSpacerItem* toolsSpacer = nullptr;

    // Region 4: the image column.
    QFrame* line_6 = nullptr;
    QVBoxLayout* mainViewLayout = nullptr;
    Tavno::DataView::ImageWindow* mainView = nullptr;
    colorButton* btnPopupColor = nullptr;
    QFrame* bottomIconList = nullptr;
    QVBoxLayout* verticalLayout_11 = nullptr;
    QFrame* line_3 = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QToolButton* btnScrollLeft = nullptr;
    QFrame* line_7 = nullptr;
    // A QListView holds no items of its own and stays empty until a model is set, unlike the
    // QTreeWidget members below, which store their items themselves.
    QListView* iconList = nullptr;
    QFrame* line_4 = nullptr;
    QToolButton* btnScrollRight = nullptr;
    QFrame* line_12 = nullptr;
    QTextEdit* PLtextInfo2 = nullptr;

    // Region 5: the right panel.
    QFrame* line_5 = nullptr;
    // A stacked widget shows one page at a time, so calling show() on a widget of another page
    // does not bring it into view. stackedParams keeps its own current page, independent of this
    // one.
    QStackedWidget* stackedRight = nullptr;
    QWidget* pageOption = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    Tavno::GUI::RollupBox* boxNavigator = nullptr;
    Tavno::DataView::Navigator* mainNavigator = nullptr;
    QFrame* line_13 = nullptr;
    QLabel* filterTitle = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QVBoxLayout* verticalLayout_9 = nullptr;
    QStackedWidget* stackedParams = nullptr;
    QWidget* pageParams = nullptr;
    QWidget* pageCrop = nullptr;
    QFrame* frameHints = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QFrame* line_17 = nullptr;
    QTextEdit* PLtextInfo = nullptr;

    // Region 6: the parameter page.
    QVBoxLayout* verticalLayout_7 = nullptr;
    Tavno::GUI::RollupBox* boxRunOptions = nullptr;
    QFrame* OptionsStep1 = nullptr;
    QVBoxLayout* vboxLayout2 = nullptr;
    TavnoParam* ap_EnergyLambda = nullptr;
    // A plain QCheckBox among TavnoParam members, so code that loops over TavnoParam objects does
    // not reach it.
    QCheckBox* v_EliminateHoles = nullptr;
    TavnoParam* ap_AlphaBlur = nullptr;
    TavnoParam* ap_AlphaContrast = nullptr;
    TavnoParam* apGamma = nullptr;
    QFrame* line_18 = nullptr;
    QFrame* OptionsStep3 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QVBoxLayout* vboxLayout3 = nullptr;
    // The nine members from frameKeep to btnKeepDel have a counterpart each, in the same order,
    // from frameDrop to btnDropDel. Check the other group when you change one.
    QFrame* frameKeep = nullptr;
    QVBoxLayout* vboxLayout4 = nullptr;
    QTreeWidget* treeKeep = nullptr;
    QFrame* line_8 = nullptr;
    QFrame* frameKeepBtns = nullptr;
    QHBoxLayout* hboxLayout2 = nullptr;
    QToolButton* btnEyeKeep = nullptr;
    QSpacerItem* keepSpacer = nullptr;
    QToolButton* btnKeepDel = nullptr;
    QVBoxLayout* vboxLayout5 = nullptr;
    QFrame* frameDrop = nullptr;
    QVBoxLayout* vboxLayout6 = nullptr;
    QTreeWidget* treeDrop = nullptr;
    QFrame* line_9 = nullptr;
    QFrame* frameDropBtns = nullptr;
    QHBoxLayout* hboxLayout3 = nullptr;
    QToolButton* btnEyeDrop = nullptr;
    QSpacerItem* dropSpacer = nullptr;
    QToolButton* btnDropDel = nullptr;
    QVBoxLayout* verticalLayout_5 = nullptr;
    QToolButton* btnLoadColors = nullptr;
    QToolButton* btnSaveColors = nullptr;
    QFrame* frame_3 = nullptr;
    QLabel* labelKeep = nullptr;
    QLabel* labelDrop = nullptr;
    QSpacerItem* listsSpacer = nullptr;
    Tavno::GUI::RollupBox* boxToolParams = nullptr;
    QFrame* line_15 = nullptr;
    Tavno::GUI::RollupBox* boxHistory = nullptr;
    QFrame* historyAndLabel = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    Tavno::GUI::HistoryComponent* historyComponent = nullptr;

    // Region 7: the learning page.
    QWidget* pageLearning = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QFrame* learningTitle = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QLabel* learningLabel = nullptr;
    QToolButton* btnLearnClose = nullptr;
    QVBoxLayout* verticalLayout_6 = nullptr;
    QTextBrowser* learningText = nullptr;

    // QMainWindow::saveState identifies a toolbar by its object name, so renaming it makes an
    // earlier saved state miss it.
    QToolBar* topBar = nullptr;

    // Has to run before any member is dereferenced, since all of them are null until then.
    void setupUi(QMainWindow* window);
    // Needs the finished tree.
    void retranslateUi(QMainWindow* window);
};
