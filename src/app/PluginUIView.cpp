// View modes, background colour, zoom, the look that the style does not reach, the busy
// switch and the engine parameter controls of the main window.
#include "app/PluginUI.h"

#include "app/HotkeyDefinitions.h"
#include "app/SettingsStore.h"
#include "app/StoredAppSettings.h"
#include "app/base/ImageScale.h"
#include "app/base/WindowGeometry.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"
#include "app/style/Skin.h"
#include "colour/ColorExchange.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/jobs/EvalProgressBar.h"
#include "document/scenegraph/SceneGraph.h"
#include "engine/fill/FillOperations.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/Step1Options.h"
#include "engine/step2/MattecoreStep2.h"
#include "engine/step2/Step2Options.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"
#include "widgets/CommonText.h"
#include "widgets/RollupBox.h"
#include "widgets/TavnoParam.h"
#include "widgets/colorButton.h"
#include "widgets/splitview/SplitPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;

namespace {

struct ViewModeTexts {
    const char* toolTip;
    const char* hint;
};
const ViewModeTexts kViewModeTexts[4] = {
    {QT_TRANSLATE_NOOP("PluginUIClass", "Show Transparent Background"),
     QT_TRANSLATE_NOOP("PluginUIClass", "VIEWMODE_ALPHA_HINT")},
    {QT_TRANSLATE_NOOP("PluginUIClass", "Show Color Background"),
     QT_TRANSLATE_NOOP("PluginUIClass", "VIEWMODE_COLOR_HINT")},
    {QT_TRANSLATE_NOOP("PluginUIClass", "Show halftone mask map"),
     QT_TRANSLATE_NOOP("PluginUIClass", "VIEWMODE_MASK_HINT")},
    {QT_TRANSLATE_NOOP("PluginUIClass", "Show tricolor mask map"),
     QT_TRANSLATE_NOOP("PluginUIClass", "VIEWMODE_TRIMAP_HINT")},
};

QString trWindow(const char* text) { return QCoreApplication::translate("PluginUIClass", text); }

void setWindowAndButton(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::All, QPalette::Window, colour);
    palette.setColor(QPalette::All, QPalette::Button, colour);
    widget->setPalette(palette);
}

// Holds the compositor's job off while the GUI thread writes a layer's pixels in place.
class CompositorPause {
public:
    explicit CompositorPause(Doc::WorkSpace& workSpace)
        : m_Graph(workSpace.SceneGraph()), m_WasEnabled(m_Graph.IsEnabledJobContext())
    {
        if (m_WasEnabled)
            m_Graph.SetEnableJobContext(false);
    }
    ~CompositorPause()
    {
        if (m_WasEnabled)
            m_Graph.SetEnableJobContext(true);
    }
    CompositorPause(const CompositorPause&) = delete;
    CompositorPause& operator=(const CompositorPause&) = delete;

private:
    Doc::Detail::cSceneGraph& m_Graph;
    bool m_WasEnabled;
};

} // namespace

// ---- view modes -------------------------------------------------------------------------------

int PluginUI::currentViewMode() const
{
    for (int mode = 0; mode < 4; ++mode)
        if (viewModeButtons[mode] && viewModeButtons[mode]->isChecked())
            return mode;
    return -1;
}

void PluginUI::switchViewMode(int mode)
{
    if (mode < 0 || mode > 3)
        return;
    if (workSpace.GetDocument()) {
        drawViewMode(mode);
        if (mainView->SplitMode() == Tavno::DataView::SplitTabbed)
            mainView->SetSplitTabbedIndex(Tavno::DataView::SplitMaster, true);
    }
    m_ViewMode = mode;
    QToolButton* button = viewModeButtons[mode];
    button->setChecked(true);
    viewModeButton->setIcon(button->icon());
    viewModeButton->setPalette(button->palette());
}

void PluginUI::drawViewMode(int mode)
{
    if (!workSpace.GetDocument())
        return;
    if (mode <= 1) {
        if (backgroundPlane) {
            // Written in place, outside any transaction: a view change is no history step.
            CompositorPause pause(workSpace);
            const Tavno::Detail::RectT<int> all(0, 0, backgroundPlane->width(), backgroundPlane->height());
            if (mode == 0)
                Tavno::fillAlphaByValue(*backgroundPlane, all, 0.0f);
            else
                Tavno::fillByColor(*backgroundPlane, all, DS::ColorExchange(backgroundColor));
        }
        workSpace.SetDrawExtraMode_Mask(Doc::eDrawExtraMode(1));
        workSpace.SetWorkingChannels(workSpace.GetDocument()->GetChannelSet());
        workSpace.InvalidateLayer(dataUtils.idBackground, true);
    } else {
        workSpace.SetDrawExtraMode_Mask(Doc::eDrawExtraMode(mode == 2 ? 4 : 5));
        workSpace.SetWorkingChannels(DS::ChannelSet(1, DS::Mask));
    }
}

void PluginUI::ViewBtnClicked(int mode)
{
    if (admitCommand(DocumentJobState::EditDocument))
        switchViewMode(mode);
    else
        viewModeButtons[m_ViewMode]->setChecked(true);
    // The buttons sit in a widget inside the menu, which a click on them does not close.
    viewModeMenu->hide();
}

void PluginUI::viewMenuExec()
{
    if (sender() != viewModeButton)
        return;
    const QPoint corner = viewModeButton->mapToGlobal(QPoint(viewModeButton->width() - 1, 0));
    viewModeMenu->exec(corner + QPoint(2, 0));
}

void PluginUI::showBackColor()
{
    QWidget* w = viewModeButtons[1];
    const QPoint g = w->mapToGlobal(QPoint(0, 0));
    btnPopupColor->move(g.x() - (btnPopupColor->width() - w->width()) / 2, g.y() - btnPopupColor->height() - 4);
    btnPopupColor->show();
    btnPopupColor->raise();
}

void PluginUI::SetBackgrColor()
{
    // The background layer is written in place: not while a job owns the document.
    if (!admitCommand(DocumentJobState::EditDocument)) {
        const QSignalBlocker quiet(btnPopupColor);
        btnPopupColor->SetButtonColor(backgroundColor);
        return;
    }
    backgroundColor = btnPopupColor->GetButtonColor();
    setWindowAndButton(viewModeButtons[1], backgroundColor);
    switchViewMode(1);
}

// ---- zoom -------------------------------------------------------------------------------------

void PluginUI::zoomScaleToOne() { mainView->Reset(); }

void PluginUI::zoomFitToView()
{
    // A small image is shown at 100 %, never enlarged.
    if (mainView->BaseImageSize().width > 0 && mainView->ImageLargerViewport())
        mainView->Fit2Viewport(false);
    else
        mainView->Reset();
}

void PluginUI::zoomIn() { zoomStep(true); }

void PluginUI::zoomOut() { zoomStep(false); }

void PluginUI::zoomStep(bool in)
{
    const double z = mainView->ImageZoom();
    const double zoomed = Tavno::ImageScale(z).Step(in).value();
    if (zoomed != z)
        mainView->SetImageZoom(zoomed, true);
}

void PluginUI::zoomInit()
{
    // Once per window, not per process: a second window needs its own views.
    if (!m_SplitsMade) {
        m_SplitsMade = true;
        namespace DV = Tavno::DataView;
        mainView->SetSplitMode(DV::SplitTabbed, mainView->SplitDirection());
        mainView->SetSplitTabbedIndex(DV::SplitMaster, true);
        mainView->SetSplitTitles(DV::SplitSlave, QStringLiteral(QT_TRANSLATE_NOOP("ImageWindow", "Original")));
        mainView->SetSplitTitles(DV::SplitMaster, QStringLiteral(QT_TRANSLATE_NOOP("ImageWindow", "Masking")));
        const Tavno::Detail::PointT<double> origin(0, 0);
        if (Tavno::GPU::FastViewport* slave = mainView->SlaveViewport())
            slave->Connect(&dataUtils.srcPyramid, origin, DV::deMainPlane, 1.0f, Tavno::GPU::eInsertAfter);
        if (Tavno::GPU::FastViewport* master = mainView->MasterViewport())
            master->Connect(&dataUtils.strokesPyramid, origin, DV::deOverlay, 0.6f, Tavno::GPU::eInsertAfter);
        if (Tavno::GPU::FastViewport* navigator = mainNavigator->Viewport())
            navigator->Connect(&dataUtils.strokesPyramid, origin, DV::deOverlay, 0.6f, Tavno::GPU::eInsertAfter);
        splitPanel->loadSettings();
    }
    SettingsStore store;
    if (StoredAppSettings::initZoom(*store))
        mainView->Reset();
    else
        zoomFitToView();
}

// ---- look -------------------------------------------------------------------------------------

void PluginUI::OnStyleChanged()
{
    namespace Skin = Tavno::Style::Skin;
    const QPalette base = QApplication::style()->standardPalette();

    const QColor top = Skin::getColor(Skin::RollupHeaderColor0, QColor(224, 224, 224));
    const QColor middle = Skin::getColor(Skin::RollupHeaderColor1, QColor(215, 215, 215));
    const QColor bottom = Skin::getColor(Skin::RollupHeaderColor2, QColor(200, 200, 200));
    learningTitle->setStyleSheet(QStringLiteral("QFrame#learningTitle{ background: qlineargradient( x1 : 0, y1 : 0, "
                                                "x2 : 0, y2 : 1, stop : 0 %1, stop: 1 %2 ); }")
                                     .arg(top.name(), bottom.name()));

    QPalette browser = base;
    browser.setColor(QPalette::All, QPalette::Base, QColor(136, 136, 136));
    browser.setColor(QPalette::All, QPalette::Text, Qt::white);
    learningText->setPalette(browser);
    learningText->setOpenLinks(false);

    QPalette hints = base;
    hints.setColor(QPalette::All, QPalette::Base, Skin::getColor(Skin::ColorId(39), QColor(136, 136, 136)));
    hints.setColor(QPalette::All, QPalette::Text, Skin::getColor(Skin::HintText, QColor(255, 255, 255)));
    PLtextInfo->setPalette(hints);
    PLtextInfo2->setPalette(hints);

    QPalette lines = base;
    lines.setColor(QPalette::All, QPalette::WindowText, QColor(112, 112, 112));
    for (QFrame* line : {line_5, line_6, line_12, line_17, line_4, line_7})
        line->setPalette(lines);

    QPalette column = base;
    column.setColor(QPalette::All, QPalette::WindowText, column.color(QPalette::Light));
    toolsPanel->setPalette(column);

    if (fileProgressBar)
        fileProgressBar->setPalette(base);
    if (calcProgressBar)
        calcProgressBar->setPalette(base);

    if (QLayout* layout = topBar->layout())
        layout->setContentsMargins(0, 0, 0, 0);
    fitTopBarHeight();

    auto stop = [](const char* at, const QColor& c) {
        return QStringLiteral("stop: %1 rgb(%2,%3,%4)").arg(QLatin1String(at)).arg(c.red()).arg(c.green()).arg(c.blue());
    };
    filterTitle->setStyleSheet(QStringLiteral("QWidget#filterTitle ") +
                               QStringLiteral("{ background: qlineargradient(x1:0, y1:0, x2:0, y2:1,") +
                               stop("0.00", top) + QStringLiteral(", ") + stop("0.50", middle) +
                               QStringLiteral(", ") + stop("1.00", bottom) + QStringLiteral(")}"));
}

void PluginUI::fitMinimumWidthToTopBar()
{
    // Only a bar laid out in the window tells what lies around it (the tool bar's margins); a
    // rolled-up bar sits in its popup.
    if (!isVisible() || !serviceTopPanel->isVisible() || serviceTopPanel->window() != this)
        return;
    // The bar's own layout is brought up to date first: its nested layouts keep the sizes of
    // the texts before until it is.
    serviceTopPanel->layout()->activate();
    // Too narrow, the mode buttons' flow puts its second button below the bar's edge, cut off.
    // What each level around the bar adds: before the window's first layout the rolled-out bar
    // may still be wider than the tool bar holding it, which takes nothing from it.
    int around = 0;
    for (const QWidget* inner = serviceTopPanel; inner != this; inner = inner->parentWidget())
        around += std::max(0, inner->parentWidget()->width() - inner->width());
    const int needed = serviceTopPanel->layout()->sizeHint().width() + around;
    const QSize fitted = Tavno::fitSize(QSize(std::max(formMinimumSize.width(), needed), minimumHeight()), this);
    if (fitted.width() != minimumWidth())
        setMinimumWidth(fitted.width());
}

void PluginUI::fitTopBarHeight()
{
    // The style fixes the bar at its plate's height, which holds the mode and filter buttons at
    // the design's font only; with a larger font the bar grows with them, its plate stretched
    // to it. A bar the style leaves free has its layout's height.
    QWidget* bar = serviceTopPanel;
    int needed = 0;
    for (const QToolButton* button : {btnAuto, btnManual, btnRefine, btnChroma})
        needed = std::max(needed, button->sizeHint().height());
    if (bar->minimumHeight() != bar->maximumHeight() || bar->maximumHeight() >= needed)
        return;
    bar->setFixedHeight(needed);
    QPalette palette = bar->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QPixmap plate = palette.brush(group, QPalette::Window).texture();
        if (!plate.isNull() && plate.height() != needed)
            palette.setBrush(group, QPalette::Window,
                             QBrush(plate.scaled(plate.width(), needed, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    bar->setPalette(palette);
}

void PluginUI::setLang(const QString& code)
{
    if (code.isEmpty())
        return;
    retranslateUi(this);
    makeWindowTitle();
    // The colour lists' context menu.
    for (QAction* action : treeKeep->actions()) {
        if (action->objectName() == QLatin1String("actionDeleteColor"))
            action->setText(QCoreApplication::translate("PluginUI", "Delete"));
        else if (action->objectName() == QLatin1String("actionClearColors"))
            action->setText(QCoreApplication::translate("PluginUI", "Clear All"));
    }

    // The top bar's standard buttons, in the order their texts are handed out.
    namespace G = Tavno::GUI;
    const std::pair<QToolButton*, G::CommonButton> commonTexts[] = {
        {btnLink, G::WebPage},     {btnFileLoad, G::Open}, {btnFileSave, G::SaveResult},
        {btnPrint, G::Print},      {btnShare, G::Share},   {btnUndo, G::Undo},
        {btnRedo, G::Redo},        {btnRun, G::Run},       {btnOK, G::ApplyResult},
        {btnInfo, G::About},       {btnHelp, G::Help},     {btnOption, G::Preferences},
    };
    for (const auto& [button, text] : commonTexts)
        G::setCommonText(button, text);

    // What the hint places show until the pointer rests on something with a hint.
    QString start = QCoreApplication::translate("PluginUI", "startTEXT");
    start.replace(QStringLiteral("<FONT COLOR=\"#18115A\">"), QStringLiteral("<FONT COLOR=\"white\">"));
    PLtextInfo->setHtml(start);
    PLtextInfo2->setHtml(start);

    boxNavigator->setText(QCoreApplication::translate("Tavno::DataView::Navigator", "Navigator"));
    boxNavigator->setStatusTip(QCoreApplication::translate("Tavno::DataView::Navigator", "NAVIGATOR_HINT"));
    boxRunOptions->setText(QCoreApplication::translate("PluginUIClass", "Parameters"));
    boxHistory->setText(QCoreApplication::translate("PluginUIClass", "History"));
    boxHistory->setStatusTip(QCoreApplication::translate("HistoryComponent", "HINT_HistoryComponent_Tree"));

    for (int mode = 0; mode < 4; ++mode) {
        viewModeButtons[mode]->setToolTip(trWindow(kViewModeTexts[mode].toolTip));
        viewModeButtons[mode]->setStatusTip(trWindow(kViewModeTexts[mode].hint));
    }
    viewModeButton->setToolTip(QCoreApplication::translate("PluginUIClass", "Change view mode..."));
    viewModeButton->setStatusTip(QCoreApplication::translate("PluginUIClass", "VIEWMODE_MENU_HINT"));

    btnHandTool->setToolTip(QCoreApplication::translate("UndoRedo", "Hand Tool"));
    btnHandTool->setStatusTip(QCoreApplication::translate("DocumentTools", "HINT_HandTool"));
    btnZoomTool->setToolTip(QCoreApplication::translate("UndoRedo", "Zoom Tool"));
    btnZoomTool->setStatusTip(QCoreApplication::translate("DocumentTools", "HINT_ZoomTool"));

    // The selection actions carry their tool's texts; the menu button shows the default one's.
    for (const sToolList& list : toolLists) {
        for (int j = 0; j < std::min(list.count, sToolList::kSlots); ++j) {
            const sToolPanelEntry& e = list.entries[j];
            if (!e.action || !e.tool)
                continue;
            // One tool object plays several roles: its texts are looked up under this entry's.
            const int id = e.tool->toolId;
            e.tool->toolId = e.type;
            e.action->setText(QCoreApplication::translate(e.tool->NameContext().latin1(), e.tool->NameText().latin1()));
            e.action->setStatusTip(QCoreApplication::translate("DocumentTools", e.tool->DescText().latin1()));
            e.tool->toolId = id;
        }
    }
    if (selectMenu && selectMenu->defaultAction()) {
        btnSelectMenu->setToolTip(selectMenu->defaultAction()->text());
        btnSelectMenu->setStatusTip(selectMenu->defaultAction()->statusTip());
    }

    // The tool panel's title follows the active tool, without its key.
    const sToolList& current = toolLists[isExpress ? 0 : 1];
    for (int j = 0; j < std::min(current.count, sToolList::kSlots); ++j) {
        const sToolPanelEntry& e = current.entries[j];
        if (!e.active)
            continue;
        if (e.button)
            boxToolParams->setText(makeHotkeyText(e.button->toolTip(), {}));
        break;
    }

    if (calcProgressBar)
        calcProgressBar->retranslateUi();
    if (fileProgressBar)
        fileProgressBar->retranslateUi();

    learningText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    learningText->setSource(QUrl(QStringLiteral("qrc:/translate/Translations/howto_%1.html").arg(code)));

    // The retranslated tips get their first keys back.
    initTooltipHotkeys();

    // An open page's title, as its opener gave it, from the retranslated button.
    if (modalButton)
        filterTitle->setText(modalButton->text());
    else if (printPanel && stackedParams->currentWidget() == printPanel)
        filterTitle->setText(makeHotkeyText(btnPrint->toolTip(), {}));

    fitMinimumWidthToTopBar();
}

// ---- busy state -------------------------------------------------------------------------------

void PluginUI::setEnableGui(bool enable, bool)
{
    // A blocking edit that closes inside a job (the run's own commit) leaves the window to
    // the job's end.
    if (enable && !jobState.idle())
        return;
    if (enable)
        unsetCursor();
    else
        setCursor(Qt::WaitCursor);
    // A modal page keeps the top bar off until it closes, also after a save given from it:
    // the bar's mode buttons would bind a tool over the page's open edit.
    serviceTopPanel->setEnabled(enable && !modalMode());
    toolsPanel->setEnabled(enable);
    stackedParams->setEnabled(enable);
    if (enable) {
        mainView->unsetCursor();
        mainNavigator->unsetCursor();
    } else {
        mainView->setCursor(Qt::ArrowCursor);
        mainNavigator->setCursor(Qt::ArrowCursor);
    }
    m_Actions->setMenuState(enable ? TActionSet::Normal : TActionSet::Busy);
}

void PluginUI::OnWorkSpaceBusyChanged()
{
    static bool workSpaceBlocked = false;
    const unsigned mode = workSpace.BusyMode();
    const bool blocked = (mode & 8) != 0;
    if (blocked != workSpaceBlocked) {
        workSpaceBlocked = blocked;
        setEnableGui(!blocked, true);
    }
    if ((mode & (4 | 8)) == 0 && m_Actions->runAction()->isChecked()) {
        m_Actions->runAction()->setChecked(false);
        activateWindow();
    }
    // A stroke's end is no job's end: the refusal it caused would stay its full time.
    dropRefusalNotice();
}

// ---- engine parameters ------------------------------------------------------------------------

void PluginUI::optionFromScreen() const
{
    MattecoreStep1::Options.energyLambda = float(ap_EnergyLambda->doubleValue());
    MattecoreStep1::Options.eliminateHoles = !v_EliminateHoles->isChecked();
    MattecoreStep1::Options.alphaBlur = ap_AlphaBlur->intValue();
    MattecoreStep1::Options.alphaContrast = ap_AlphaContrast->intValue();
    MattecoreStep2::Options.gamma = float(apGamma->doubleValue());
    MattecoreStep2::Options.resultBlur = 2;
    MattecoreStep2::Options.resultContrast = 0;
}

void PluginUI::optionIntoScreen(bool setDefaults)
{
    if (setDefaults) {
        MattecoreStep1::Options.SetDefaults();
        MattecoreStep2::Options.SetDefaults();
    }
    ap_EnergyLambda->setDoubleValue(MattecoreStep1::Options.energyLambda);
    v_EliminateHoles->setChecked(!MattecoreStep1::Options.eliminateHoles);
    ap_AlphaBlur->setIntValue(MattecoreStep1::Options.alphaBlur);
    ap_AlphaContrast->setIntValue(MattecoreStep1::Options.alphaContrast);
    apGamma->setDoubleValue(MattecoreStep2::Options.gamma);
}
