/*
 * Builds the main window, connects it and takes it apart again. The constructor runs numbered
 * steps, some of them in helpers called in between: the form first, then file threads, tools,
 * engine and views, with the stored settings read along the way. The two tool lists are the
 * central shared state: buildToolSet fills them, restoreToolParameters puts stored values over the
 * defaults, connectToolButtons wires them up, and getCheckedTool looks up the active entry for the
 * current mode. Worker threads report back through queued signals, so their results reach the
 * window only through its event loop. The destructor stops the threads and unties views and work
 * space while everything still exists, because members and child widgets go only after its body.
 */
#include "app/PluginUI.h"

#include "app/FileLoadThread.h"
#include "app/FileSaveThread.h"
#include "app/StoredAppSettings.h"
#include "app/base/WindowGeometry.h"
#include "core/base/StoredSetting.h"
#include "print/PrintFilterCore.h"
#include "app/SettingsStore.h"
#include "app/progressObject.h"
#include "app/base/AppVars.h"
#include "app/base/Locations.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"
#include "app/shell/TavnoApplication.h"
#include "app/style/SkinHelpers.h"
#include "app/style/SkinValues.h"
#include "app/style/StyleIconEngine.h"
#include "app/style/StyleManager.h"
#include "core/pixel/PixelPlane.h"
#include "core/swap/SwapFile.h"
#include "core/progress/ProgressData.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "document/jobs/EvalProgressBar.h"
#include "document/ui/HistoryComponent.h"
#include "document/workspace/DefaultProfile.h"
#include "engine/CalcThread.h"
#include "engine/WorkingLayers.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/Step1Options.h"
#include "engine/step2/MattecoreStep2.h"
#include "engine/step2/Step2Options.h"
#include "filters/ChromaKeyUI.h"
#include "filters/RefineEdgeUI.h"
#include "formats/registry/FileFormatManager.h"
#include "publish/PublishMenu.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"
#include "widgets/FlowLayout.h"
#include "widgets/RollupBar.h"
#include "widgets/RollupBox.h"
#include "widgets/TavnoParam.h"
#include "widgets/WindowHelpers.h"
#include "widgets/colorButton.h"
#include "widgets/splitview/SplitPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidgetAction>

namespace {

// A parameter map from a list of key/value pairs.
using Params = std::map<QString, QVariant>;

} // namespace

// The two untyped arguments are ignored. The order of the steps matters: the form's widgets exist
// only after setupUi, m_Actions is needed by buildTopBar, backgroundColor is read before the view
// modes and the colour button use it, and the tool lists are filled before they are restored and
// connected.
PluginUI::PluginUI(QWidget* parent, void*, void*) : QMainWindow(parent)
{
    // Tiles lost from the swap file are told in the status line of every window.
    Tavno::DataStorage::SwapFile::setLossHandler(&PluginUI::noteTileDataLost);

    // 2. The application menu and its actions.
    m_Actions = new TActionSet(this);
    // Adding the actions to the window itself makes their shortcuts work anywhere in it, without a
    // menu that shows them.
    addAction(m_Actions->fileLoadAction());
    addAction(m_Actions->runAction());

    // 3. The stored style, unless it is the one in force.
    {
        // This comes before setupUi, so the form's widgets are created under the style they will
        // keep instead of being restyled straight afterwards.
        SettingsStore store;
        // The empty fallback stands for "nothing stored" and leaves the style in force. With
        // "DarkStyle" stored while "TavnoStyle" is in force, the names differ and a new style is
        // made; equal names skip that work.
        const QString style = StoredAppSettings::style(*store, QString());
        if (!style.isEmpty() && style != QApplication::style()->objectName())
            Tavno::Style::StyleManager::applyStyle(Tavno::Style::StyleManager::createStyle(style));
    }

    // 4. The form.
    setupUi(this);
    // A screen smaller than the form (a small one, or one that Qt scales up) gets a window that
    // fits on it; otherwise its lower part and its status line lie beyond the screen's edge.
    setMinimumSize(Tavno::fitSize(minimumSize(), this));
    // Read back after the fit, so on a small screen it holds the reduced minimum and not the one
    // the form asked for.
    formMinimumSize = minimumSize();
    resize(Tavno::fitSize(size(), this));
    setAcceptDrops(true);
    Tavno::GUI::fixWindowFlags(this);
    makeWindowTitle();

    // Declared outside the block because step 7 needs them after the store has gone out of scope.
    bool lockPanel = true;
    bool topExpanded = true;
    {
        SettingsStore store;
        // 5. Geometry, only when stored; damaged data leave the form's.
        Tavno::restoreStoredGeometry(this, *store, QStringLiteral("geometry"));
        // 6. Background colour.
        const auto colour = Tavno::StoredSetting::Rule::typed(QColor(255, 102, 0), [](const QVariant& v) {
            // The variant must hold a QColor itself. Asking only whether it converts would also
            // let text through, and a QColor that is not valid fails as well.
            return v.userType() == QMetaType::QColor && v.value<QColor>().isValid();
        });
        // Has to be known before buildViewModes tints the colour-mode button and before step 24
        // hands it to btnPopupColor.
        backgroundColor = Tavno::StoredSetting::value(*store, QStringLiteral("BackgroundColor"), colour).value<QColor>();
        lockPanel = StoredAppSettings::lockPanel(*store);
        topExpanded = Tavno::StoredSetting::boolean(*store, QStringLiteral("Topbar/isExpanded"), true);
    }

    // 7. Top bar.
    Tavno::Style::setTavnoShape(serviceTopPanel, Tavno::Style::tavnoShapeTopBar);
    // The shape was set after the panel may already have been polished, and a style does not look
    // again by itself. Taking the polish off and putting it back makes it take the shape into
    // account.
    style()->unpolish(serviceTopPanel);
    style()->polish(serviceTopPanel);
    topBar->addWidget(topRollup);
    topRollup->setArea(Qt::TopToolBarArea);
    {
        const QPixmap back = Tavno::Style::StyleManager::pixmap(QStringLiteral("topbar/rollupbar_background.png"));
        topRollup->setBackgrounds(back, back);
    }
    topRollup->setOuterControl(btnTopbarMini, btnTopbarMaxi);
    topRollup->setContentsWidget(serviceTopPanel);
    topRollup->setEnableRollup(!lockPanel);
    // A locked bar is expanded whatever was stored, since its rollup is switched off and the user
    // could not open it. Locked with a stored isExpanded of false gives true; unlocked, the stored
    // value decides.
    topRollup->setExpanded(lockPanel || topExpanded);

    // 8. Panels.
    boxNavigator->setText(QCoreApplication::translate("Tavno::DataView::Navigator", "Navigator"));
    boxRunOptions->setText(QCoreApplication::translate("PluginUIClass", "Parameters"));
    boxHistory->setText(QCoreApplication::translate("PluginUIClass", "History"));
    boxToolParams->setText(QStringLiteral("Tool params"));
    mainNavigator->setVisibleCaption(false);
    for (QAbstractScrollArea* area : std::initializer_list<QAbstractScrollArea*>{
             treeKeep, treeDrop, scrollArea, PLtextInfo, PLtextInfo2})
        Tavno::Style::setTavnoShape(area->verticalScrollBar(), Tavno::Style::tavnoShapeScrollMidi);
    PLtextInfo->setFrameShape(QFrame::NoFrame);
    PLtextInfo2->setFrameShape(QFrame::NoFrame);

    // 9. History panel: no new documents and no leaving of groups from this window.
    namespace G = Tavno::GUI;
    historyComponent->GetUiButton(G::HistoryComponent::bnNewDocument)->setVisible(false);
    historyComponent->GetUiButton(G::HistoryComponent::bnEndGroup)->setVisible(false);
    // Undone in the destructor with a null work space, before workSpace itself is destroyed.
    historyComponent->ConnectToWS(&workSpace);
    workSpace.SetGenerateThumbnail(true);
    historyComponent->show();
    historyAndLabel->setFixedHeight(250);

    buildTopBar();

    // 16. Hot keys.
    buildHotkeys();

    // 17. File threads, registries and the file progress.
    namespace FF = Tavno::Document::FileFormat;
    imageFormats = new FF::FileFormatManager(true, false, true, true, false, this);
    projectFormats = new FF::FileFormatManager(true, false, false, false, false, this);
    imageFormats->SetSilentMode(true);
    projectFormats->SetSilentMode(true);
    imageFormats->SetLoadingCapabilities(FF::LoadCapabilityFlags(FF::eLoadCapability(4)));
    loadThread = new FileLoadThread(this);
    saveThread = new FileSaveThread(this);
    // QThread emits finished from the ending thread. Queued delivery runs the handler on the
    // window's thread when its event loop gets there, and lets the destructor drop an end that has
    // not been delivered yet.
    connect(loadThread, &QThread::finished, this, &PluginUI::loadFinishEvent, Qt::QueuedConnection);
    connect(saveThread, &QThread::finished, this, &PluginUI::saveFinishEvent, Qt::QueuedConnection);
    // One progress object serves both loading and saving: the bar shows it, its cancel button sets
    // the flag in it, and the destructor cancels either thread through it.
    fileProgress = new progressObject(this);
    fileProgressBar = new Tavno::Document::EvalProgressBar(fileProgress, mainView);
    fileProgressBar->setCursor(Qt::ArrowCursor);
    // Direct: the flag the worker polls is set the moment the button is pressed.
    connect(fileProgressBar, &Tavno::Document::EvalProgressBar::Canceled, fileProgress, &progressObject::setCanceled,
            Qt::DirectConnection);

    // 18. Undo, redo and the right panel.
    connect(btnUndo, &QToolButton::clicked, this, &PluginUI::undo);
    connect(btnRedo, &QToolButton::clicked, this, &PluginUI::redo);
    btnUndo->setEnabled(false);
    btnRedo->setEnabled(false);
    stackedRight->setCurrentIndex(0);
    stackedParams->setCurrentIndex(0);
    stackedRight->setFixedWidth(305);
    filterTitle->hide();

    // 19. View modes.
    buildViewModes();
    bottomIconList->hide();
    switchHints();

    // 20.–23. Tools and their parameters.
    buildToolSet();
    // Must stand between its neighbours: buildToolSet supplies the entries and their defaults, and
    // connectToolButtons hands the active entries' parameters to the tools, which by then must be
    // the stored ones.
    restoreToolParameters();
    connectToolButtons();

    // 24. Stroke visibility and the background colour button.
    btnShowStroke->setChecked(true);
    connect(btnShowStroke, &QToolButton::clicked, this, &PluginUI::ShowStroke1);
    btnPopupColor->setDialogMode(colorButton::DialogOnClick);
    btnPopupColor->SetButtonColor(backgroundColor);
    connect(btnPopupColor, &colorButton::valueChanged, this, &PluginUI::SetBackgrColor);
    btnPopupColor->setParent(this);
    btnPopupColor->setFocusPolicy(Qt::NoFocus);
    btnPopupColor->hide();
    {
        // Starts from the application's palette, so grey replaces the window colour alone. Without
        // the automatic fill below, Qt would not be told to paint that colour behind the button.
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::All, QPalette::Window, QColor(160, 160, 160));
        btnPopupColor->setPalette(palette);
        btnPopupColor->setAutoFillBackground(true);
    }
    // Comes after setParent, which resets the window type when it changes the parent. Set earlier,
    // the flag would be lost and the button would lie inside the window instead of floating above
    // it.
    btnPopupColor->setWindowFlags(btnPopupColor->windowFlags() | Qt::ToolTip);

    // 25. Engine thread.
    calcThread = new CalcThread(&dataUtils);
    // The run's end and its messages are both queued to the window. Qt keeps the order of events
    // posted from one thread to one receiver, so an error emitted during the run is handled before
    // the run's end.
    connect(calcThread, &QThread::finished, this, &PluginUI::runFinishEvent, Qt::QueuedConnection);
    connect(calcThread, &CalcThread::errorMsg, this, &PluginUI::errorMsg, Qt::QueuedConnection);
    calcProgressBar = new Tavno::Document::EvalProgressBar(&calcThread->progress, mainView);
    connect(calcProgressBar, &Tavno::Document::EvalProgressBar::Canceled, this, &PluginUI::exitCancel);
    connect(m_Actions->stopAction(), &QAction::triggered, this, &PluginUI::OnStopActionTriggered);

    // 26. Engine parameters.
    ap_EnergyLambda->setRange(0, 100, 0.0, 1.0);
    ap_AlphaBlur->setIntRange(1, 15);
    ap_AlphaContrast->setIntRange(0, 30);
    apGamma->setRange(-50, 50, 1.5, 0.5);
    // Each Preprocess has its Cleanup in the destructor, where it follows the deletion of the
    // engine thread.
    MattecoreStep1::Preprocess(&dataUtils);
    MattecoreStep2::Preprocess(&dataUtils);
    {
        SettingsStore store;
        MattecoreStep1::Options.Restore(*store);
        MattecoreStep2::Options.Restore(*store);
    }
    // Called only once the controls have their ranges and both steps have restored their options,
    // so it works with the final limits and values.
    optionIntoScreen(false);

    // 27. Colour lists.
    setupTree(treeDrop);
    setupTree(treeKeep);
    for (QTreeWidget* tree : {treeKeep, treeDrop}) {
        // Connected before loadColorTree fills the lists below, so my_ListChanged can already be
        // called while the constructor is running and must not rely on anything set up in later
        // steps.
        connect(tree, &QTreeWidget::itemChanged, this, &PluginUI::my_ListChanged);
        connect(tree, &QTreeWidget::itemDoubleClicked, this, &PluginUI::my_ListColor);
    }
    // Named, so that a change of language finds them (setLang).
    auto* deleteAction = new QAction(QCoreApplication::translate("PluginUI", "Delete"), this);
    deleteAction->setObjectName(QStringLiteral("actionDeleteColor"));
    connect(deleteAction, &QAction::triggered, this, &PluginUI::Step3DelColor);
    auto* clearAction = new QAction(QCoreApplication::translate("PluginUI", "Clear All"), this);
    clearAction->setObjectName(QStringLiteral("actionClearColors"));
    connect(clearAction, &QAction::triggered, this, &PluginUI::Step3ClearColors);
    // Both trees share the same two actions, and their triggered signal does not say which tree
    // the menu was opened on.
    for (QTreeWidget* tree : {treeKeep, treeDrop}) {
        tree->addAction(deleteAction);
        tree->addAction(clearAction);
        tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    // The lists the previous run stored: drop, then keep.
    loadColorTree(qobject_cast<TavnoApplication*>(QCoreApplication::instance()), false);
    loadColorTree(qobject_cast<TavnoApplication*>(QCoreApplication::instance()), true);
    connect(btnKeepDel, &QToolButton::clicked, this, &PluginUI::my_btnKeepDel_clicked);
    connect(btnDropDel, &QToolButton::clicked, this, &PluginUI::my_btnDropDel_clicked);

    // 28. Work space, tools and pickers.
    connect(&workSpace, &Tavno::Document::WorkSpace::WorkSpaceBusyChanged, this, &PluginUI::OnWorkSpaceBusyChanged);
    connect(&workSpace, &Tavno::Document::WorkSpace::WorkSpaceChanges, this, &PluginUI::OnWorkSpaceChanges);
    connect(&strokeTool, &Tavno::ThreadTool::drawed, this, &PluginUI::my_StrokeTool_drawed);
    connect(&brushTool, &Tavno::ThreadTool::drawed, this, &PluginUI::my_StrokeTool_drawed);
    connect(&smartTool, &Tavno::ThreadTool::drawed, this, &PluginUI::my_StrokeTool_drawed);
    // The slot has two forms. The eyedropper buttons of the colour lists use the one without
    // arguments; the brush tool, further down, passes its own button to the other.
    connect(btnEyeKeep, &QToolButton::clicked, this, qOverload<>(&PluginUI::pickerClicked));
    connect(btnEyeDrop, &QToolButton::clicked, this, qOverload<>(&PluginUI::pickerClicked));
    connect(&eyeDropperTool, &Tavno::EyeDropperTool::colorSelected, this, &PluginUI::pointPicked);
    connect(&brushTool, &Tavno::BrushTool::pickerClicked, this, qOverload<QAbstractButton*>(&PluginUI::pickerClicked));
    connect(&brushTool, &Tavno::BrushTool::magicBrushWithoutColours, this, &PluginUI::OnMagicBrushWithoutColours);
    connect(mainView, &Tavno::DataView::ImageWindow::PressWithoutTool, this, &PluginUI::OnPressWithoutTool);
    connect(&strokeTool, &Tavno::ThreadTool::DefaultsClicked, this, &PluginUI::my_toolSetDefaults);
    connect(&brushTool, &Tavno::ThreadTool::DefaultsClicked, this, &PluginUI::my_toolSetDefaults);
    connect(&smartTool, &Tavno::ThreadTool::DefaultsClicked, this, &PluginUI::my_toolSetDefaults);

    // 29. Views.
    workSpace.SetImageWindow(mainView);
    // The work space holds on to both views from here until the destructor sets them to null
    // again.
    workSpace.SetNavigator(mainNavigator);
    splitPanel = new Tavno::GUI::SplitPanel(this);
    splitPanel->MakePanel(toolsPanel, mainView, QString());
    stackedRight->setCurrentWidget(pageOption);

    // 30. Mode.
    {
        SettingsStore store;
        // A first start is in the automatic mode, with the keep pencil: where the start text
        // and the hints tell a new user to begin (manual work comes second).
        SetExpressMode(Tavno::StoredSetting::boolean(*store, QStringLiteral("isExpress"), true));
    }

    // 31. Learning page, language, look; the application-wide event filter comes last.
    connect(learningText, &QTextBrowser::anchorClicked, this, &PluginUI::my_learningTextUrl);
    if (auto* application = qobject_cast<TavnoApplication*>(QCoreApplication::instance())) {
        // Needs the whole window: among other things it finds the delete and clear actions of step
        // 27 by their object names. Later changes of language come through the same slot.
        setLang(application->language());
        connect(application, &TavnoApplication::languageChanged, this, &PluginUI::setLang);
    } else {
        // Under an application object of another class there is no language to ask for and no
        // signal to follow, so the texts are set once, with an empty language name.
        setLang(QString());
    }
    OnStyleChanged();
    // The filter sees the events of every object in the program. Installed earlier, it would run
    // while members it may use were still unset; for the same reason the destructor removes it
    // before anything else.
    qApp->installEventFilter(this);
}

// Covers steps 10 to 15: the publishing menu, icons, commands, mode buttons, tool column and
// separators. It is called once, after setupUi has made the buttons and TActionSet the actions it
// ties together.
void PluginUI::buildTopBar()
{
    namespace S = Tavno::Style;
    // 10. Publishing.
    auto* services = new Tavno::GUI::PublishMenu(btnShare);
    services->MakeMenu(btnShare);
    // Read back from the button, so it has to follow MakeMenu, which was given the button.
    publishMenu = btnShare->menu();
    connect(services, &Tavno::GUI::PublishMenu::ServiceClicked, this, &PluginUI::OnPublishClicked);

    // 11. Top-bar icons.
    const std::pair<QToolButton*, const char*> icons[] = {
        {btnLink, ":/png/Resources/click_me"},   {btnFileLoad, "topbar/open"},
        {btnFileSave, "topbar/save"},            {btnPrint, "topbar/print"},
        {btnShare, "topbar/share"},              {btnTavnoLoad, "topbar/load_preset"},
        {btnTavnoSave, "topbar/save_preset"},    {btnShowStroke, "topbar/strokes"},
        {btnUndo, "topbar/undo"},                {btnRedo, "topbar/redo"},
        {btnRun, "topbar/run"},                  {btnOK, "topbar/ok"},
        {btnInfo, "topbar/info"},                {btnHelp, "topbar/help"},
        {btnOption, "topbar/settings"},          {btnLearning, "topbar/learning"},
        {btnLearnClose, ":/png/Resources/closew"},
    };
    // Names that start with ":/" are full Qt resource paths; the others are short names that
    // setStyleIcon is left to resolve.
    for (const auto& [button, icon] : icons)
        S::setStyleIcon(button, icon, S::tavnoShapeNone);

    // 12. Top-bar commands.
    connect(btnLink, &QToolButton::clicked, this, &PluginUI::launchLink);
    // This is the wrapper's own connect, which takes the slot as text. Such a slot must be
    // declared as a slot under exactly this name, because the compiler does not notice when a
    // rename breaks the match.
    m_Actions->fileLoadAction()->connect(btnFileLoad, this, SLOT(my_btnFileLoad_clicked()));
    m_Actions->fileSaveAction()->connect(btnFileSave, this, SLOT(my_btnFileSave_clicked()));
    m_Actions->printAction()->connect(btnPrint, this, SLOT(my_btnPrint_clicked()));
    connect(btnTavnoLoad, &QToolButton::clicked, this, &PluginUI::my_btnTavnoLoad_clicked);
    connect(btnTavnoSave, &QToolButton::clicked, this, &PluginUI::my_btnTavnoSave_clicked);
    m_Actions->runAction()->connect(btnRun, this, SLOT(run()));
    m_Actions->showAboutAction()->becomeDefaultFor(btnInfo);
    m_Actions->showHelpAction()->becomeDefaultFor(btnHelp);
    m_Actions->showOptionsAction()->connect(btnOption, this, SLOT(showOption()));
    // toggled passes the new state on, and it also fires when code checks or unchecks the button.
    // The close button has no state to give and uses the overload without arguments.
    connect(btnLearning, &QToolButton::toggled, this, qOverload<bool>(&PluginUI::showLearning));
    connect(btnLearnClose, &QToolButton::clicked, this, qOverload<>(&PluginUI::showLearning));
    S::setStyleIcon(btnLoadColors, "components/load", S::tavnoShapeNone);
    S::setStyleIcon(btnSaveColors, "components/save", S::tavnoShapeNone);
    connect(btnLoadColors, &QToolButton::clicked, this, &PluginUI::my_btnLoadColors_clicked);
    connect(btnSaveColors, &QToolButton::clicked, this, &PluginUI::my_btnSaveColors_clicked);
    btnOK->hide();
    // The window opens without an image, so sharing, saving, printing and running start disabled
    // while opening a file stays possible. Save, print and run are switched through their actions;
    // sharing has none here, so its button is switched directly.
    btnShare->setEnabled(false);
    m_Actions->fileSaveAction()->setEnabled(false);
    m_Actions->printAction()->setEnabled(false);
    m_Actions->runAction()->setEnabled(false);

    // 13. Mode and filter buttons.
    QFont big = btnAuto->font();
    big.setPointSize(15);
    for (QToolButton* button : {btnAuto, btnManual, btnRefine, btnChroma}) {
        button->setFont(big);
        S::setTavnoShape(button, S::tavnoShapeNone);
    }
    modeGroup = new QButtonGroup(this);
    modeGroup->setExclusive(true);
    // Only the two modes exclude each other. btnRefine and btnChroma share their font and shape
    // but stay out of the group, so pressing one does not release the mode button.
    modeGroup->addButton(btnAuto);
    modeGroup->addButton(btnManual);
    auto* flow = new FlowLayout(0, 1, 1);
    flow->blockAlignment = Qt::AlignRight | Qt::AlignVCenter;
    flow->addWidget(btnAuto);
    flow->addWidget(btnManual);
    // The flow layout was created without a parent; eeLayout becomes its owner here and places it
    // first.
    eeLayout->insertLayout(0, flow);
    btnChroma->hide();
    {
        QPalette palette = btnRefine->palette();
        palette.setColor(QPalette::All, QPalette::ButtonText, QColor(205, 205, 205));
        btnRefine->setPalette(palette);
        btnChroma->setPalette(palette);
    }
    // clicked answers the user's press but not setChecked, so code that checks a mode button to
    // match the current mode does not start the mode change again.
    connect(btnAuto, &QToolButton::clicked, this, &PluginUI::my_btnAuto_clicked);
    connect(btnManual, &QToolButton::clicked, this, &PluginUI::my_btnManual_clicked);
    connect(btnRefine, &QToolButton::clicked, this, &PluginUI::my_btnRefine_clicked);
    connect(btnChroma, &QToolButton::clicked, this, &PluginUI::my_btnChroma_clicked);

    // 14. Tool column.
    toolsPanel->setFrameShape(QFrame::Box);
    toolsPanel->setFrameShadow(QFrame::Plain);
    toolsPanel->setLineWidth(1);
    const std::pair<QToolButton*, const char*> tools[] = {
        {btnQuickBrush, "tools/smart_brush"},        {btnSelectMenu, "tools/rectangle_selection"},
        {btnMagicBrush, "tools/magic_brush"},        {btnRestoreBrush, "tools/history_brush"},
        {btnEraseBrush, "tools/erase"},              {btnBlurBrush, "tools/blur"},
        {btnBluePen, ":/png/Resources/blue_pen"},    {btnRedPen, ":/png/Resources/red_pen"},
        {btnGreenPen, ":/png/Resources/pencil_green"}, {btnErasePen, "tools/erase"},
        {btnHandTool, "tools/hand"},                 {btnZoomTool, "tools/zoom"},
    };
    for (const auto& [button, icon] : tools)
        S::setStyleIcon(button, icon, S::tavnoShapeTool);
    S::setStyleIcon(btnKeepDel, "components/delete", S::tavnoShapeNone);
    S::setStyleIcon(btnDropDel, "components/delete", S::tavnoShapeNone);
    S::setStyleIcon(btnEyeKeep, ":/png/Resources/eyedropper", S::tavnoShapeNone);
    S::setStyleIcon(btnEyeDrop, ":/png/Resources/eyedropper", S::tavnoShapeNone);

    // 15. Separators.
    for (QFrame* line : {line_5, line_6}) {
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Plain);
        line->setFixedWidth(1);
    }
    for (QFrame* line : {line_12, line_17}) {
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setFixedHeight(1);
    }
    // The size hint is read once, at this moment; the panel keeps that height and does not stretch
    // with the column.
    OptionsStep1->setFixedHeight(OptionsStep1->sizeHint().height());
}

// Builds the four view-mode buttons as one row inside a pop-up menu, and the tool-column button
// that opens it. A mode's number is its position: the same id picks the icon, the place in
// viewModeButtons and the argument of ViewBtnClicked, so reordering the icons changes what each
// number shows.
void PluginUI::buildViewModes()
{
    namespace S = Tavno::Style;
    viewModeMenu = new QMenu(toolsPanel);
    S::setTavnoShape(viewModeMenu, S::tavnoShapeTool);
    auto* group = new QButtonGroup(viewModeMenu);
    group->setExclusive(true);
    // The group reports the id given in addButton: a press on the third button calls
    // ViewBtnClicked(2), the one with "modes/mask_gray".
    connect(group, &QButtonGroup::idClicked, this, &PluginUI::ViewBtnClicked);
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    const char* const icons[4] = {"modes/mask_alpha", "modes/mask_color", "modes/mask_gray", "modes/mask_3map"};
    for (int id = 0; id < 4; ++id) {
        auto* button = new QToolButton(holder);
        button->setAutoRaise(true);
        button->setCheckable(true);
        row->addWidget(button);
        group->addButton(button, id);
        S::setStyleIcon(button, icons[id], S::tavnoShapeNone);
        viewModeButtons[id] = button;
    }
    QToolButton* colourMode = viewModeButtons[1];
    // An auto-raised button normally paints no background of its own. The fill, together with the
    // palette below, makes this one show the current background colour.
    colourMode->setAutoFillBackground(true);
    {
        QPalette palette = colourMode->palette();
        palette.setColor(QPalette::All, QPalette::Window, backgroundColor);
        palette.setColor(QPalette::All, QPalette::Button, backgroundColor);
        colourMode->setPalette(palette);
    }
    // Checking from code does not emit idClicked, so ViewBtnClicked is not run during
    // construction.
    viewModeButtons[0]->setChecked(true);
    // A menu holds actions only, so the row of buttons is wrapped in one. The action takes
    // ownership of holder, which was created without a parent.
    auto* action = new QWidgetAction(toolsPanel);
    action->setDefaultWidget(holder);
    viewModeMenu->addAction(action);

    viewModeButton = new QToolButton(toolsPanel);
    // The icon has to match the mode checked above, number 0.
    S::setStyleIcon(viewModeButton, icons[0], S::tavnoShapeNone);
    viewModeButton->setAutoRaise(true);
    viewModeButton->setAutoFillBackground(true);
    connect(viewModeButton, &QToolButton::clicked, this, &PluginUI::viewMenuExec);
    toolsPanel->layout()->addWidget(viewModeButton);
}

// Fills the two tool lists: list 0 belongs to the automatic mode and list 1 to the manual one,
// which is how getCheckedTool chooses. An entry's position is also part of its settings key
// ("Tool1", "Tool2" and so on), so inserting or reordering entries makes stored parameters land on
// other tools; new ones are best added at the end.
void PluginUI::buildToolSet()
{
    using T = Tavno::DataUtils;
    // 1.–2. Data provider; the colour-list frame goes to the brush tool's magic-brush panel.
    strokeTool.setDataProv(&dataUtils);
    brushTool.setDataProv(&dataUtils);
    eyeDropperTool.setDataProv(&dataUtils);
    smartTool.setDataProv(&dataUtils);
    OptionsStep3->hide();
    brushTool.setColorListFrame(OptionsStep3);

    // Appends one entry to a list. The loops that restore, connect and look up entries stop at
    // sToolList::kSlots, so a list must not get more entries than that. The context is the one the
    // tool's name is translated under; the shape selections pass another than the rest.
    auto add = [this](int list, Tavno::MyAbstractTool* tool, Tavno::DataView::AbstractTool* viewTool,
                      QAbstractButton* button, int type, const char* name, const char* icon, const Params& defaults,
                      const char* context = "PluginUIClass") {
        sToolList& l = toolLists[list];
        sToolPanelEntry& e = l.entries[l.count++];
        e.viewTool = viewTool;
        e.tool = tool;
        e.button = button;
        e.type = type;
        // The hand and the zoom have a view tool but no parameter tool. Their entries keep only
        // the button, the type and the view tool, and later steps recognise them by the null tool.
        if (tool) {
            for (const auto& [key, value] : defaults)
                e.params.insert_or_assign(key, value);
            // Copied before restoreToolParameters changes params, so the built-in values remain
            // available after stored ones have replaced them.
            e.defaultParams = e.params;
            // Name and icon are filed under the type because one tool object can stand behind
            // several entries: strokeTool serves three pencils and the eraser.
            tool->setName(type, context, name);
            tool->setIconName(type, icon);
        }
    };
    const Params pencil{{"maxSize", 100}, {"penSize", 10}};
    add(0, &strokeTool, &strokeTool, btnBluePen, T::ToolKeepPencil, "Keep Area Pencil", ":/png/Resources/blue_pen",
        pencil);
    add(0, &strokeTool, &strokeTool, btnRedPen, T::ToolDropPencil, "Drop Area Pencil", ":/png/Resources/red_pen",
        pencil);
    add(0, &strokeTool, &strokeTool, btnGreenPen, T::ToolTransitionPencil, "Transition Area Pencil",
        ":/png/Resources/pencil_green", pencil);
    add(0, &strokeTool, &strokeTool, btnErasePen, T::ToolStrokeEraser, "Stroke Eraser", "tools/erase",
        {{"maxSize", 1000}, {"penSize", 100}});
    add(0, nullptr, &moveTool, btnHandTool, T::ToolHand, nullptr, nullptr, {});
    add(0, nullptr, &zoomTool, btnZoomTool, T::ToolZoom, nullptr, nullptr, {});

    add(1, &smartTool, &smartTool, btnQuickBrush, T::ToolQuickSelection, "Quick Selection", "tools/smart_brush",
        {{"maxSize", 200}, {"penSize", 50}, {"mode", 0}, {"lambda", 25}});
    add(1, &brushTool, &brushTool, btnMagicBrush, T::ToolMagicBrush, "Magic Brush", "tools/magic_brush",
        {{"maxSize", 500},
         {"penSize", 100},
         {"brushHard", 50},
         {"mode", 3},
         {"threshold", 10},
         {"transition", 90},
         {"alphaPower", 0},
         {"decont", false},
         {"recovery", 50},
         {"recoveryColor", 0}});
    add(1, &brushTool, &brushTool, btnRestoreBrush, T::ToolRestoreBrush, "Restore Brush", "tools/history_brush",
        {{"maxSize", 1000}, {"penSize", 100}, {"brushHard", 50}, {"penOpacity", 100}});
    add(1, &brushTool, &brushTool, btnEraseBrush, T::ToolEraseOpacityBrush, "Erase opacity Brush", "tools/erase",
        {{"maxSize", 1000},
         {"penSize", 100},
         {"brushHard", 50},
         {"penOpacity", 100},
         {"sampling", false},
         {"tolerance", 20},
         {"erasedecont", false}});
    // The type of each literal counts, because restoreToolParameters builds its reading rule from
    // the default. 1.5 makes blurRadius a floating-point number, while 50 keeps penSize a whole
    // one.
    add(1, &brushTool, &brushTool, btnBlurBrush, T::ToolBlurBrush, "Blur Brush", "tools/blur",
        {{"maxSize", 200}, {"penSize", 50}, {"brushHard", 50}, {"blurRadius", 1.5}});
    add(1, nullptr, &moveTool, btnHandTool, T::ToolHand, nullptr, nullptr, {});
    add(1, nullptr, &zoomTool, btnZoomTool, T::ToolZoom, nullptr, nullptr, {});

    // The shape selections share one menu button; each has its own entry and menu action.
    selectMenu = new QMenu(this);
    auto* selectGroup = new QActionGroup(this);
    selectGroup->setExclusive(true);
    struct Selection {
        Tavno::ShapeSelectionTool* tool;
        int type;
        const char* name;
        const char* icon;
        const char* hint;
    };
    const Selection selections[] = {
        {&rectangleSelectionTool, T::ToolRectangleSelection, "Rectangle Selection", "tools/rectangle_selection",
         "HINT_RectangleSelectionTool"},
        {&ellipseSelectionTool, T::ToolEllipseSelection, "Ellipse Selection", "tools/ellipse_selection",
         "HINT_EllipseSelectionTool"},
        {&freelinesSelectionTool, T::ToolFreelinesSelection, "Freelines Selection", "tools/freelines_selection",
         "HINT_FreelinesSelectionTool"},
        {&polylinesSelectionTool, T::ToolPolylinesSelection, "Polylines Selection", "tools/polylines_selection",
         "HINT_PolylinesSelectionTool"},
    };
    const Params boxed{{"CreateMode", 0}, {"Feather", 0},     {"FromCenter", false}, {"BoundsStyle", 0},
                       {"FixedRatioX", 1}, {"FixedRatioY", 1}, {"FixedSizeX", 64},    {"FixedSizeY", 64}};
    // The ellipse takes all the rectangle's parameters and adds Antialias, which the rectangle,
    // with its straight edges, does not have here.
    Params ellipse = boxed;
    ellipse.insert_or_assign(QStringLiteral("Antialias"), true);
    const Params lines{{"CreateMode", 0}, {"Feather", 0}, {"Antialias", true}};
    // Matched to selections by position, so both arrays must keep the same order.
    const Params* selectionDefaults[] = {&boxed, &ellipse, &lines, &lines};
    for (int k = 0; k < 4; ++k) {
        const Selection& s = selections[k];
        s.tool->dataProvider = &dataUtils;
        s.tool->enabled = true;
        s.tool->toolId = s.type;
        auto* action = new QAction(this);
        // These four adds follow each other without another button between them;
        // connectToolButtons relies on that to connect the shared button once.
        add(1, s.tool, s.tool, btnSelectMenu, s.type, s.name, s.icon, *selectionDefaults[k], "UndoRedo");
        s.tool->setDescText(s.type, s.hint);
        // add has just raised the count, so the new entry is at count - 1. Seven entries come
        // before the selections, so the rectangle raises the count to 8, sits at index 7 and is
        // stored under "Mode2/Tool8".
        toolLists[1].entries[toolLists[1].count - 1].action = action;
        // The menu reports only the chosen action, so the action carries its tool type to tell the
        // four apart without relying on their texts.
        action->setData(s.type);
        action->setCheckable(true);
        action->setChecked(k == 0);
        action->setIcon(Tavno::Style::iconByPrefix(QString::fromLatin1(s.icon)));
        selectGroup->addAction(action);
        selectMenu->addAction(action);
        if (k == 0)
            selectMenu->setDefaultAction(action);
    }
    btnSelectMenu->setMenu(selectMenu);
    // Relies on the loop having made the first selection the default action; without one, this
    // would read through a null pointer.
    btnSelectMenu->setIcon(selectMenu->defaultAction()->icon());
    btnSelectMenu->setToolTip(selectMenu->defaultAction()->text());
    Tavno::Style::setTavnoShape(selectMenu, Tavno::Style::tavnoShapeTool);
    // A plain click picks the tool and holding the button down opens the menu. An instant pop-up
    // would leave no click for choosing the current shape.
    btnSelectMenu->setPopupMode(QToolButton::DelayedPopup);

    // 21. A right click opens the selection button's menu.
    btnSelectMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btnSelectMenu, &QToolButton::customContextMenuRequested, btnSelectMenu, &QToolButton::showMenu);
}

// Replaces each tool's default parameters with the stored ones and marks the first entry of each
// list active. Keys are made from positions: the pen size of the keep pencil, the first entry of
// list 0, is read from "Mode1/Tool1/penSize". Only params changes; the values reach the tools in
// connectToolButtons.
void PluginUI::restoreToolParameters()
{
    SettingsStore store;
    for (int i = 0; i < 2; ++i) {
        sToolList& list = toolLists[i];
        store->beginGroup(QStringLiteral("Mode%1").arg(i + 1));
        for (int j = 0; j < std::min(list.count, sToolList::kSlots); ++j) {
            sToolPanelEntry& e = list.entries[j];
            // The skip stands before beginGroup, so each opened group is closed again. A skipped
            // entry still counts: the numbers of those after it do not move up.
            if (!e.tool || e.params.empty())
                continue;
            store->beginGroup(QStringLiteral("Tool%1").arg(j + 1));
            for (auto& [key, value] : e.params) {
                // The size limit is the tool's own, never a stored one.
                if (key == QLatin1String("maxSize"))
                    continue;
                // Stored text comes back as strings: each parameter keeps its own type, and a
                // stored value that is none of it gives way to the tool's.
                value = Tavno::StoredSetting::value(*store, key, Tavno::StoredSetting::Rule::like(value));
            }
            store->endGroup();
        }
        store->endGroup();
        if (list.count > 0) {
            // Gives getCheckedTool an entry to find in either mode from the start: the keep pencil
            // in the automatic mode and quick selection in the manual one.
            list.entries[0].active = true;
            // The buttons are not connected yet, and setChecked emits no clicked signal, so
            // ToggleTool does not run here.
            if (list.entries[0].button)
                list.entries[0].button->setChecked(true);
        }
    }
}

// Routes the tool buttons to ToggleTool and loads the tools of the active entries. It has to run
// after buildToolSet, which gives btnSelectMenu the menu that is tested for below.
void PluginUI::connectToolButtons()
{
    for (sToolList& list : toolLists) {
        QAbstractButton* menuButton = nullptr;
        for (int j = 0; j < std::min(list.count, sToolList::kSlots); ++j) {
            sToolPanelEntry& e = list.entries[j];
            auto* toolButton = qobject_cast<QToolButton*>(e.button);
            if (toolButton && toolButton->menu()) {
                // The four shape selections are neighbouring entries with one button. menuButton
                // remembers the last button connected, so the second to fourth are passed over;
                // connected again, the same press would run the slot several times. An entry with
                // another button in between would reset this memory.
                if (toolButton != menuButton) {
                    // A choice in the menu passes its action to ToggleTool; a click on the button
                    // itself calls the form without arguments.
                    connect(toolButton->menu(), &QMenu::triggered, this, qOverload<QAction*>(&PluginUI::ToggleTool));
                    connect(toolButton, &QToolButton::clicked, this, qOverload<>(&PluginUI::ToggleTool));
                    menuButton = toolButton;
                }
            } else if (e.button) {
                connect(e.button, &QAbstractButton::clicked, this, qOverload<>(&PluginUI::ToggleTool));
                menuButton = nullptr;
            }
            // Only the active entry is loaded, because entries share tool objects. Loading all of
            // list 0 would leave strokeTool with the eraser's size of 100 instead of the keep
            // pencil's 10.
            if (e.active && e.tool && !e.params.empty()) {
                e.tool->toolId = e.type;
                // Follows toolId, so the parameters meet a tool that already stands on the right
                // kind.
                e.tool->setToolParameters(e.params);
            }
        }
    }
}

// The order is the rule here. Threads stop first, since they use members and progress objects;
// then panels, tools and viewports let go of the work space; only then are settings stored and the
// engine cleaned up. Members such as workSpace are destroyed after this body and the child widgets
// after them, so a link left standing would be met half destroyed.
PluginUI::~PluginUI()
{
    // 1. No event reaches a window that is going.
    if (qApp)
        qApp->removeEventFilter(this);
    // 2. The run is cancelled, not awaited uncancelled: its edits and messages need this
    // thread's event loop, which a plain wait would block.
    if (calcThread) {
        if (calcThread->isRunning())
            calcThread->cancelAndWait();
        // The run's progress bar polls the thread's progress data on a timer, and events are
        // still served while the members go: it must not outlive the thread.
        if (calcProgressBar) {
            // The image window has to let go of the bar first, or it would be left holding a
            // deleted widget.
            if (mainView->ProgressWidget() == calcProgressBar)
                mainView->SetProgressWidget(nullptr, 0);
            delete calcProgressBar;
            calcProgressBar = nullptr;
        }
        // No parent is given to the thread when it is created, so it is deleted by hand. The
        // pointer is cleared because events are still served later and must not find the old
        // address.
        delete calcThread;
        calcThread = nullptr;
    }
    // 3. File threads: cancelled and awaited.
    for (QThread* thread : std::initializer_list<QThread*>{loadThread, saveThread}) {
        if (thread && thread->isRunning()) {
            // Raises the flag the worker polls. The wait has no time limit, so it lasts until the
            // worker notices the flag or finishes its work.
            fileProgress->cancel();
            thread->wait();
        }
    }
    // Their ends are dropped below: the bar they placed over the image window is taken off here,
    // or the image window's children would hand it back to the image window as it goes.
    if (mainView->ProgressWidget() == fileProgressBar)
        mainView->SetProgressWidget(nullptr, 0);
    // 4. The print page, when it is shown.
    if (printPanel && printFilter && stackedParams->currentWidget() == printPanel)
        printFilter->OnDisconnect();
    // 5. Filter panels with an open edit go without applying it.
    if (refineEdgePanel && refineEdgePanel->isConnected())
        refineEdgePanel->OnDisconnect(false);
    if (chromaKeyPanel && chromaKeyPanel->isConnected())
        chromaKeyPanel->OnDisconnect(false);
    // 6. The history panel lets go of the work space.
    historyComponent->ConnectToWS(nullptr);
    // 7. Tools and views let go of the work space.
    workSpace.SetTool(nullptr);
    // The counterpart of step 29: the work space drops its pointers to the views while both sides
    // still exist.
    workSpace.SetNavigator(nullptr);
    workSpace.SetImageWindow(nullptr);
    mainView->SetTool(nullptr);
    // Every viewport, the split views included: one left connected would meet its sources'
    // destruction while the window's children go.
    for (Tavno::GPU::FastViewport* viewport : mainView->findChildren<Tavno::GPU::FastViewport*>())
        viewport->DisconnectAll();
    // The navigator's viewport is asked for separately from those found under the image window,
    // and there may be none.
    if (Tavno::GPU::FastViewport* navigator = mainNavigator->Viewport())
        navigator->DisconnectAll();
    // 8. The window's settings for the next start.
    storeWindowState();
    // 9. The engine releases its working state.
    MattecoreStep1::Cleanup();
    // Both cleanups come after the engine thread was stopped and deleted, so no run can still be
    // using what they release.
    MattecoreStep2::Cleanup();
    // 10. What was posted to the window (the zoom after an open) is dropped: the work space's
    // end serves events while the members go, and would run it on a half-gone window.
    QCoreApplication::removePostedEvents(this);
}

// closeQuest decides: a refusal leaves both the window and the program as they were.
void PluginUI::closeEvent(QCloseEvent* e)
{
    if (closeQuest()) {
        e->accept();
        // Asks the event loop to end; the window is not deleted here. runMattecore destroys it
        // after exec() has returned, and the destructor then does its work.
        QCoreApplication::quit();
    } else {
        e->ignore();
    }
}

void PluginUI::showEvent(QShowEvent* e)
{
    // Static, so the first-show work is done once per process and not once per window: hiding and
    // showing again, or building a second window, skips it.
    static bool shown = false;
    if (!shown) {
        shown = true;
        // A zero timer runs from the event loop after this show has been dealt with. Being bound
        // to the window, it is dropped if the window goes first.
        QTimer::singleShot(0, this, &PluginUI::zoomInit);
        // Makes the first column as wide as the list is high inside: 40 pixels of inner height
        // give a column of 40. It is done at the first show because the layout has not settled the
        // sizes during construction.
        treeDrop->setColumnWidth(0, treeDrop->contentsRect().height());
        treeKeep->setColumnWidth(0, treeKeep->contentsRect().height());
        SettingsStore store;
        boxNavigator->setExpanded(Tavno::StoredSetting::boolean(*store, QStringLiteral("boxNavgExpanded"), true), false);
        boxHistory->setExpanded(Tavno::StoredSetting::boolean(*store, QStringLiteral("boxHistExpanded"), true), false);
        boxToolParams->setExpanded(Tavno::StoredSetting::boolean(*store, QStringLiteral("boxToolExpanded"), true), false);
        boxRunOptions->setExpanded(Tavno::StoredSetting::boolean(*store, QStringLiteral("boxRunpExpanded"), true), false);
        // What the start found wrong with the settings or the log, said now, and again once the
        // start's last reads (the zoom, the split view) are done, so that the sentence names
        // every setting that was reset.
        sayStartupNotices();
        QTimer::singleShot(0, this, &PluginUI::sayStartupNotices);
    }
    QMainWindow::showEvent(e);
    // Outside the one-time block, and after the base class has handled the event, so the minimum
    // width is fitted on every show.
    fitMinimumWidthToTopBar();
}

// May be called repeatedly: it shows the start's notices joined into one text, and does nothing
// while that same text is already displayed. showEvent calls it at once and again from the event
// loop, since reads in between can add notices.
void PluginUI::sayStartupNotices()
{
    auto* application = qobject_cast<TavnoApplication*>(QCoreApplication::instance());
    if (!application)
        return;
    const QString text = application->startupNotices().join(QLatin1Char(' '));
    // With one notice at the first call and two at the second, the texts differ, so the longer one
    // replaces the shorter. No notices at all give an empty text and nothing is shown.
    if (text.isEmpty() || (m_LastingNotice && m_LastingNotice->text() == text))
        return;
    // The outdated text is cleared first, so the old and the new sentence do not stand side by
    // side.
    if (m_LastingNotice)
        m_LastingNotice->clear();
    showNotice(text, true);
}

// Returns the view tool of the first active entry in the current mode's list. The hand and the
// zoom are found too, since their entries have a view tool although they lack a parameter tool.
Tavno::DataView::AbstractTool* PluginUI::getCheckedTool() const
{
    const sToolList& list = toolLists[isExpress ? 0 : 1];
    for (int j = 0; j < std::min(list.count, sToolList::kSlots); ++j)
        if (list.entries[j].active)
            return list.entries[j].viewTool;
    // Reached only when no entry of the list is active, so callers have to expect null.
    return nullptr;
}
