// The modal mode: the chroma-key and refine-edge panels take over the right-hand parameter
// area while the tool column, the top bar and most hot keys rest, and everything comes back
// as it was when the panel closes.

#include "app/HotkeyDefinitions.h"
#include "app/PluginUI.h"
#include "filters/ChromaKeyUI.h"
#include "filters/RefineEdgeUI.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"
#include "widgets/RollupBox.h"
#include "widgets/colorButton.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>

namespace DV = Tavno::DataView;

namespace {

int activeEntry(const sToolList& list)
{
    for (int j = 0; j < std::min(list.count, sToolList::kSlots); ++j)
        if (list.entries[j].active)
            return j;
    return -1;
}

} // namespace

void PluginUI::turnModalMode(bool on, bool keepView, QAbstractButton* button)
{
    QAbstractButton* marked = button;
    if (on) {
        modalButton = button;
    } else {
        marked = modalButton;
        modalButton = nullptr;
    }
    if (marked) {
        QPalette palette = marked->palette();
        palette.setColor(QPalette::All, QPalette::ButtonText, on ? QColor(Qt::white) : QColor(205, 205, 205, 255));
        marked->setPalette(palette);
    }
    jobState.setModal(on);
    setAcceptDrops(!on);
    // No tool is bound in the modal mode: a picking under way ends here rather than rebind
    // its tool later.
    if (pickerButton)
        pickerReset();

    const sToolList& list = toolLists[isExpress ? 0 : 1];
    const bool hasDocument = bool(workSpace.GetDocument());
    if (on) {
        savedFocus = focusWidget();
        savedToolIndex = activeEntry(list);
        // The panel's own cursors go on clean viewports.
        updateNoToolSign();
        mainView->SetTool(nullptr);
        savedSplitMode = mainView->SplitMode();
        savedSplitTabbedIndex = mainView->SplitTabbedIndex();
        if (keepView) {
            savedPivot = mainView->ImagePivot();
            savedZoom = mainView->ImageZoom();
        } else {
            savedPivot = Tavno::Detail::PointT<double>(0.0, 0.0);
            savedZoom = 0.0;
        }
        mainView->SetSplitMode(DV::SplitNone, mainView->SplitDirection());
        savedHistoryExpanded = boxHistory->isExpanded();
        savedToolParamsExpanded = boxToolParams->isExpanded();
        boxHistory->setExpanded(false, false);
        boxToolParams->setExpanded(false, false);
        if (hasDocument) {
            if (Tavno::GPU::FastViewport* master = mainView->MasterViewport())
                master->SetVisible(&dataUtils.strokesPyramid, false, true);
            if (Tavno::GPU::FastViewport* navigator = mainNavigator->Viewport())
                navigator->SetVisible(&dataUtils.strokesPyramid, false, true);
        }
        serviceTopPanel->setEnabled(false);
        toolsPanel->hide();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        setEnableHotkeys(false, {QStringLiteral("Help"), QStringLiteral("About"), QStringLiteral("Zoom In"),
                                 QStringLiteral("Zoom Out")});
        return;
    }

    setEnableHotkeys(true, {});
    if (hasDocument)
        ShowStroke1(btnShowStroke->isChecked());
    serviceTopPanel->setEnabled(true);
    toolsPanel->show();
    mainView->SetSplitMode(DV::eSplitMode(savedSplitMode), mainView->SplitDirection());
    mainView->SetSplitTabbedIndex(DV::eSplitIndex(savedSplitTabbedIndex), true);
    if (savedZoom > 0.0) {
        mainView->SetImagePivotZoom(savedPivot, savedZoom);
        savedPivot = Tavno::Detail::PointT<double>(0.0, 0.0);
        savedZoom = 0.0;
    }
    boxHistory->setExpanded(savedHistoryExpanded, false);
    boxToolParams->setExpanded(savedToolParamsExpanded, false);
    // As a tool activation, the tool is bound only over a document.
    if (savedToolIndex >= 0 && savedToolIndex < std::min(list.count, sToolList::kSlots) && hasDocument)
        bindViewTool(list.entries[savedToolIndex].viewTool);
    updateNoToolSign();
    dropRefusalNotice();
    // The page's controls have gone: the keys go back to where they went before it opened.
    QWidget* focus = savedFocus.data();
    savedFocus.clear();
    if (!focus || !focus->isVisible() || !focus->isEnabled())
        focus = mainView->ActiveViewport();
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void PluginUI::my_btnChroma_clicked()
{
    // One modal page at a time (the menu's print command stays reachable).
    if (!admitPageEntry())
        return;
    drawViewMode(0);
    turnModalMode(true, false, btnChroma);
    mainView->SetSplitMode(DV::SplitTabbed, mainView->SplitDirection());
    mainView->SetSplitTabbedIndex(DV::SplitMaster, true);
    if (!chromaKeyPanel) {
        chromaKeyPanel = new ChromaKeyUI(this);
        connect(chromaKeyPanel, &ChromaKeyUI::Dlg_closed, this, &PluginUI::my_ChromaDlg_closed);
        for (colorButton* key : chromaKeyPanel->keyButtons)
            connect(key, &QAbstractButton::clicked, this, qOverload<>(&PluginUI::pickerClicked));
    }
    stackedParams->addWidget(chromaKeyPanel);
    stackedParams->setCurrentWidget(chromaKeyPanel);
    filterTitle->setText(btnChroma->text());
    filterTitle->show();
    chromaKeyPanel->OnConnect(&dataUtils, mainView, mainNavigator);
}

void PluginUI::my_btnRefine_clicked()
{
    if (!admitPageEntry())
        return;
    drawViewMode(0);
    turnModalMode(true, false, btnRefine);
    if (!refineEdgePanel) {
        refineEdgePanel = new RefineEdgeUI(this);
        connect(refineEdgePanel, &RefineEdgeUI::Dlg_closed, this, &PluginUI::my_RefineDlg_closed);
    }
    stackedParams->addWidget(refineEdgePanel);
    stackedParams->setCurrentWidget(refineEdgePanel);
    filterTitle->setText(btnRefine->text());
    filterTitle->show();
    refineEdgePanel->OnConnect(&dataUtils, mainView, mainNavigator);
}

namespace {

template <class Panel>
void closePanel(PluginUI& window, Panel* panel, bool ok)
{
    if (!panel)
        return;
    panel->OnDisconnect(ok);
    window.stackedParams->setCurrentWidget(window.pageParams);
    window.stackedParams->removeWidget(panel);
    window.filterTitle->hide();
    window.turnModalMode(false, false, nullptr);
    const int mode = window.currentViewMode();
    if (mode >= 0)
        window.switchViewMode(mode);
    if (ok)
        window.checkUndoRedo();
}

} // namespace

void PluginUI::my_ChromaDlg_closed(bool ok)
{
    closePanel(*this, chromaKeyPanel, ok);
}

void PluginUI::my_RefineDlg_closed(bool ok)
{
    closePanel(*this, refineEdgePanel, ok);
}

void PluginUI::keyPressEvent(QKeyEvent* e)
{
    // Only an Escape that the focused control and the view's tool let through comes here: an
    // open list, an edit or a drag keeps its own Escape.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && !e->isAutoRepeat()) {
        QWidget* page = stackedParams->currentWidget();
        QAbstractButton* cancel = nullptr;
        if (page && page == printPanel) {
            cancel = printPanel->findChild<QPushButton*>(QStringLiteral("btnCancel"));
        } else if (page && (page == chromaKeyPanel || page == refineEdgePanel)) {
            if (auto* box = page->findChild<QDialogButtonBox*>(QStringLiteral("btnBox")))
                cancel = box->button(QDialogButtonBox::Cancel);
        }
        // As the button would: a disabled Cancel does not cancel.
        if (cancel && cancel->isVisible() && cancel->isEnabled()) {
            cancel->click();
            e->accept();
            return;
        }
    }
    // Qt reads AltGr as a modifier that no command's key holds: the brush keys [ and ], typed
    // with it on German and French keyboards, would reach nothing.
    if (QAction* command = hotkeyBehindAltGr(*e)) {
        command->trigger();
        e->accept();
        return;
    }
    QMainWindow::keyPressEvent(e);
}
