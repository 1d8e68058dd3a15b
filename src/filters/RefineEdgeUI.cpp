/*
 * Lets the user refine the edge of a layer mask or a selection: control values become a request to
 * a worker thread, and finished results are written into the document here. OnConnect takes copies
 * of the sources and opens a transaction, which OnDisconnect commits or rolls back. In between, a
 * changed value goes through paramChanged, which starts the worker or raises its stop flag. At the
 * end of a run the worker blocks while runFinished copies the result and checks whether the
 * request has moved on. The parameter sets and srcMask are shared with a running worker, so access
 * to them during a pass needs paramsLock.
 */
#include "filters/RefineEdgeUI.h"

#include "app/base/OutOfMemoryNotice.h"
#include "app/base/ShellServices.h"
#include "core/base/ISettings.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/Selection.h"
#include "document/jobs/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "filters/FilterMath.h"
#include "filters/FilterPanelSupport.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"

#include "ui_RefineEdgeUI.h"

#include <QCoreApplication>
#include "core/base/Locking.h"
#include <QSignalBlocker>

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;
using ns_RefineEdge::sParams;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

namespace {

// The channel rebased to the document: document size, pixel (0, 0) at the document's corner.
DS::DataChannel rebased(const DS::DataChannel& channel, const PointT<int>& offset, const SizeT<int>& size)
{
    DS::DataChannel copy = channel;
    if (copy.size() != size)
        copy.resize(size, true);
    // Document pixel (x, y) is channel pixel (x - offset.x, y - offset.y). With offset (10, 0) and
    // a document 100 wide, the source runs from x = -10 to 90, so channel pixel 0 lands at x = 10.
    if (offset.x != 0 || offset.y != 0) {
        // The assignment and resize leave pixels at their old position; they are overwritten
        // before the shifted copy, whose source rectangle can reach outside the channel.
        copy.fillRect(copy.rect(), nullptr);
        copy.copy(channel, RectT<int>(-offset.x, -offset.y, size.width - offset.x, size.height - offset.y),
                  PointT<int>(0, 0));
    }
    return copy;
}

} // namespace

RefineEdgeUI::RefineEdgeUI(QWidget* parent) : QWidget(parent), ui(new Ui_RefineEdgeUIClass)
{
    ui->setupUi(this);
    ui->vFeather->setRange(0.0, 100.0, 30.0);
    ui->vFeather->setPrecision(1);
    ui->vFeather->setUsedDefferedValueChanged(true);
    ui->vContrast->setIntRange(0, 100);
    ui->vContrast->setRepeatTime(80);
    ui->vShift->setIntRange(-100, 100);
    ui->vShift->setRepeatTime(80);
    ui->vDesaturate->setIntRange(0, 100);
    ui->vDesaturate->setRepeatTime(200);

    connect(ui->vFeather, &Tavno::GUI::ParamDbl::defferedValueChanged, this, &RefineEdgeUI::paramChanged);
    // A tenth is finer than the slider's pixels: a step that leaves the slider where it stands
    // comes as the final report alone. An unchanged request starts no pass.
    connect(ui->vFeather, &Tavno::GUI::ParamDbl::finalizedValue, this, &RefineEdgeUI::paramChanged);
    connect(ui->vContrast, qOverload<int>(&TavnoParam::valueChanged), this, &RefineEdgeUI::paramChanged);
    connect(ui->vShift, qOverload<int>(&TavnoParam::valueChanged), this, &RefineEdgeUI::paramChanged);
    connect(ui->vDesaturate, qOverload<int>(&TavnoParam::valueChanged), this, &RefineEdgeUI::paramChanged);
    // clicked comes from the user and not from setChecked, so OnConnect and toScreenFrom can set
    // these buttons without running channelChanged.
    connect(ui->btnUseSelect, &QRadioButton::clicked, this, &RefineEdgeUI::channelChanged);
    connect(ui->btnUseMask, &QRadioButton::clicked, this, &RefineEdgeUI::channelChanged);

    Tavno::Filters::fillViewModes(ui->cbViewMode);
    // activated is likewise not emitted by setCurrentIndex, which is why OnConnect calls
    // OnViewModeChanged itself.
    connect(ui->cbViewMode, qOverload<int>(&QComboBox::activated), this, &RefineEdgeUI::OnViewModeChanged);

    // No parent is given because Qt refuses to move an object that has one to another thread.
    thread = new ns_RefineEdge::calcThread(nullptr);
    thread->moveToThread(thread);
    handOver = Tavno::Filters::WorkerHandOver(thread);
    // The blocking connection holds the worker inside its finished signal until runFinished
    // returns, so its results stay still while they are read. It also means that this thread must
    // not simply wait for the worker while connected: both would wait for each other.
    connect(thread, &QThread::finished, this, &RefineEdgeUI::runFinished, Qt::BlockingQueuedConnection);

    Retranslate();
    if (Tavno::ShellServices* shell = Tavno::ShellServices::instance())
        connect(shell, &Tavno::ShellServices::languageChanged, this, &RefineEdgeUI::Retranslate);
}

RefineEdgeUI::~RefineEdgeUI()
{
    // Disconnected first, or a worker ending during the stop could wait for a slot on this thread
    // while this thread waits for the worker. The stop in turn comes before the delete, since
    // destroying a running QThread aborts the program.
    disconnect(thread, &QThread::finished, this, &RefineEdgeUI::runFinished);
    handOver.stop();
    delete thread;
    delete ui;
}

void RefineEdgeUI::Retranslate()
{
    ui->retranslateUi(this);
    ui->btnDefault->setText(QCoreApplication::translate("OptionsUIClass", "Default"));
    ui->vFeather->setText(QCoreApplication::translate("Refine", "Feather"));
    ui->vContrast->setText(QCoreApplication::translate("Refine", "Contrast"));
    ui->vShift->setText(QCoreApplication::translate("Refine", "Shift"));
    ui->lViewMode->setText(QCoreApplication::translate("Refine", "View Mode:"));
    Tavno::Filters::retranslateViewModes(ui->cbViewMode);
}

// Signals are blocked so that setting several values does not start or cancel a pass for a
// half-updated set. A caller that wants a pass calls paramChanged once afterwards.
void RefineEdgeUI::toScreenFrom(const sParams& p)
{
    {
        const QSignalBlocker block(ui->vFeather);
        ui->vFeather->setValue(p.feather / 10.0);
    }
    {
        const QSignalBlocker block(ui->vContrast);
        ui->vContrast->setIntValue(p.contrast);
    }
    {
        const QSignalBlocker block(ui->vShift);
        ui->vShift->setIntValue(p.shift);
    }
    {
        const QSignalBlocker block(ui->vDesaturate);
        ui->vDesaturate->setIntValue(p.desaturate);
    }
    ui->btnUseMask->setChecked(p.useMask);
    ui->btnUseSelect->setChecked(!p.useMask);
}

void RefineEdgeUI::fromScreenTo(sParams& p) const
{
    // The control holds pixels and the parameter tenths, so 12.5 becomes 125. Rounding comes
    // before the cast because the cast alone would cut 129.6 to 129.
    p.feather = int(Tavno::Filters::roundHalfAway(float(ui->vFeather->value() * 10.0)));
    p.contrast = ui->vContrast->intValue();
    p.shift = ui->vShift->intValue();
    p.desaturate = ui->vDesaturate->intValue();
    p.useMask = ui->btnUseMask->isChecked();
}

// editOpen is set after the transaction begins and cleared once the worker is closed, so a true
// result also means that document writes fall inside the transaction. dataUtils is tested first
// because it is null while disconnected.
bool RefineEdgeUI::hasDocument() const
{
    return dataUtils && editOpen && dataUtils->workSpace->GetDocument();
}

void RefineEdgeUI::OnConnect(Tavno::DataUtils* data, Tavno::DataView::ImageWindow* window,
                             Tavno::DataView::Navigator* nav)
{
    dataUtils = data;
    imageWindow = window;
    navigator = nav;
    handOver.reset();
    progressBar = new Doc::EvalProgressBar(&thread->progress, window ? static_cast<QWidget*>(window) : this);
    progressBar->setButtonRole(Doc::EvalProgressBar::RoleNone);

    Doc::WorkSpace* ws = data->workSpace;
    const Doc::shared_ptr<Doc::DocumentData> doc = ws->GetDocument();
    // Without a Foreground layer with a mask there is nothing to refine: as without a document.
    const Doc::Layer* fg = doc ? doc->GetLayer(data->idForeground).get() : nullptr;
    // When this is false no transaction is opened and editOpen stays unset, so control changes are
    // recorded in the request but start no pass.
    const bool usable = fg && fg->Mask();
    ui->btnBox->button(QDialogButtonBox::Ok)->setEnabled(usable);
    const Doc::Selection* selection = usable ? doc->GetSelection(ws->ActiveSelection(), true).get() : nullptr;
    // A selection with a raster takes precedence over the mask as the starting target; otherwise
    // that choice is disabled and the mask is used.
    hasSelection = selection && selection->Raster();
    ui->btnUseSelect->setEnabled(hasSelection);
    ui->btnUseSelect->setChecked(hasSelection);
    ui->btnUseMask->setChecked(!hasSelection);
    ui->vDesaturate->setEnabled(!hasSelection);

    if (usable) {
        const SizeT<int> size = doc->GetSize();
        layerOffset = fg->Offset();
        maskOffset = fg->MaskOffset();
        // The copies are in document coordinates and keep the unrefined state: they feed the
        // worker and restore a target when the user switches away from it. The offsets are kept to
        // map pixels back on writing.
        maskCopy = rebased(*fg->Mask(), maskOffset, size);
        if (hasSelection) {
            selectionOffset = selection->Offset();
            selectionCopy = rebased(*selection->Raster(), selectionOffset, size);
        }
    }

    // writtenParams describes the colours now in the layer. The defaults, with desaturate 0, stand
    // for the untouched source colours.
    writtenParams = sParams();
    sParams p;
    viewMode = 0;
    if (Tavno::ISettings* s = Tavno::Filters::settingsStore()) {
        using Tavno::Filters::readInt;
        s->beginGroup(QStringLiteral("RefineEdge"));
        // Stored in tenths like the parameter, so the limit 1000 matches the slider's 100.0.
        // Without a settings store the zero defaults remain.
        p.feather = readInt(*s, QStringLiteral("Feather"), 0, 0, 1000);
        p.contrast = readInt(*s, QStringLiteral("Contrast"), 0, 0, 100);
        p.shift = readInt(*s, QStringLiteral("Shift"), 0, -100, 100);
        p.desaturate = readInt(*s, QStringLiteral("Desaturate"), 0, 0, 100);
        viewMode = readInt(*s, QStringLiteral("ViewMode"), 0, 0, 6);
        s->endGroup();
    }
    // The target follows from the present selection and is not read from the settings.
    p.useMask = !hasSelection;
    toScreenFrom(p);
    ui->cbViewMode->setCurrentIndex(viewMode);
    OnViewModeChanged(viewMode);

    if (usable) {
        thread->srcPlane = *ws->RasterLayerPlane(data->idForeground);
        {
            Tavno::MutexLocker lock(&thread->paramsLock);
            thread->srcMask = hasSelection ? selectionCopy : maskCopy;
            // With a selection and zero values on screen, the request equals these defaults and
            // paramChanged starts no pass. For a mask useMask differs, so a pass starts even at
            // zero.
            thread->requestParams = sParams();
            thread->currentParams = sParams();
            thread->resultParams = sParams();
        }
        thread->resultMask = thread->srcMask;
        // The key of the blur cache is reset because a blur kept from an earlier edit would belong
        // to another mask.
        thread->blurCacheUseMask = false;
        thread->blurCacheFeather = 0;
        ws->BeginTransaction(QLatin1String(QT_TRANSLATE_NOOP("UndoRedo", "Refine")), QString(), Doc::bmEdit);
        // Must be set before paramChanged, which does nothing while hasDocument is false.
        editOpen = true;
        paramChanged();
    }
}

// Compares the new request with currentParams, the set the worker last took, and not with the last
// result. Going back to the set in progress therefore raises no new stop.
void RefineEdgeUI::paramChanged()
{
    bool same;
    {
        Tavno::MutexLocker lock(&thread->paramsLock);
        fromScreenTo(thread->requestParams);
        same = thread->requestParams.sameParameters(thread->currentParams);
    }
    if (same || !hasDocument())
        return;
    if (thread->isRunning()) {
        // A running thread is not started a second time: the flag makes it begin again with
        // requestParams. If it has already passed its last check, runFinished finds the result
        // behind and arranges another run.
        thread->progress.cancel();
        return;
    }
    startWorker();
}

bool RefineEdgeUI::idle() const
{
    return handOver.idle();
}

void RefineEdgeUI::startWorker()
{
    handOver.start();
    if (imageWindow && !imageWindow->ProgressWidget())
        imageWindow->SetProgressWidget(progressBar, 1000);
}

void RefineEdgeUI::runFinished()
{
    ns_RefineEdge::calcThread& t = *thread;
    // The worker waits in its end: its results are ours to read.
    Tavno::tsanAcquire(thread);
    // A stop raised for a change that was taken back before the end leaves a result that is
    // still the one asked for.
    if (t.resultReady && (!t.progress.isCancelled() || !resultBehind()) && hasDocument()) {
        Doc::WorkSpace* ws = dataUtils->workSpace;
        const SizeT<int> size = ws->GetDocument()->GetSize();
        const RectT<int> R(0, 0, size.width, size.height);
        const unsigned fg = dataUtils->idForeground;
        const sParams& r = t.resultParams;
        if (r.useMask) {
            DS::ChannelSet changed(1, DS::Mask);
            // Document pixel (0, 0) is mask pixel -maskOffset. With an offset of (10, 0), result
            // pixel 10 goes to mask pixel 0.
            if (DS::DataChannel* mask = ws->rwLayerMask(fg))
                mask->copy(t.resultMask, R, PointT<int>(-maskOffset.x, -maskOffset.y));
            const sParams& w = writtenParams;
            // Colours are copied when they differ from what the layer holds. Going from desaturate
            // 30 to 0 writes once to bring the colours back, 0 after 0 writes nothing, and 30
            // after 30 writes again if feather, contrast or shift changed, since the mask decides
            // which pixels are affected.
            const bool write = r.desaturate <= 0 ? w.desaturate > 0
                                                 : !(w.feather == r.feather && w.contrast == r.contrast &&
                                                     w.shift == r.shift && w.desaturate == r.desaturate &&
                                                     w.useMask == r.useMask);
            if (write && t.resultPlane.width() > 0) {
                writtenParams = r;
                const DS::ChannelSet colours = t.resultPlane.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User);
                // Adds the colours to the mask channel so that the single invalidation below
                // covers both writes.
                changed |= colours;
                if (DS::PixelPlane* plane = ws->rwRasterLayerPlane(fg, -1))
                    DS::copy(*plane, t.resultPlane, colours, R & t.resultPlane.rect(),
                             PointT<int>(-layerOffset.x, -layerOffset.y));
            }
            ws->InvalidateLayer(fg, changed, true);
        } else {
            const unsigned id = ws->ActiveSelection();
            if (DS::DataChannel* raster = ws->rwSelectionRaster(id)) {
                raster->copy(t.resultMask, R, PointT<int>(-selectionOffset.x, -selectionOffset.y));
                ws->InvalidateSelection(id, true);
            }
        }
    }
    if (imageWindow && imageWindow->ProgressWidget())
        imageWindow->SetProgressWidget(nullptr, 1000);
    // A pass that ran out of memory wrote nothing and is not tried again by itself: the next
    // change starts one.
    const bool outOfMemory = t.outOfMemory();
    if (outOfMemory && hasDocument())
        Tavno::SayOutOfMemoryLater(this);
    // A change that came after the worker's last check is still to be computed.
    handOver.endHandled(this, hasDocument(), [this, outOfMemory] { return !outOfMemory && resultBehind(); });
}

void RefineEdgeUI::restartPending()
{
    // The queue is asked first, whatever the parameters say. The second test then drops a restart
    // whose change has meanwhile been taken back.
    if (handOver.takeQueued(hasDocument()) && resultBehind())
        startWorker();
}

// The request is behind when it matches neither the last result nor the set last taken. With
// result 20 and current 50, a request of 20 or 50 needs no new run, but 30 does. The caller must
// not hold paramsLock, as a QMutex locked twice by one thread deadlocks.
bool RefineEdgeUI::resultBehind() const
{
    Tavno::MutexLocker lock(&thread->paramsLock);
    return !thread->requestParams.sameParameters(thread->resultParams) &&
           !thread->requestParams.sameParameters(thread->currentParams);
}

// Switches the target and puts the one being left back to its unrefined copy, so that the edit
// ends with changes to one target.
void RefineEdgeUI::channelChanged()
{
    const bool m = ui->btnUseMask->isChecked();
    ui->vDesaturate->setEnabled(m);
    if (hasDocument()) {
        Doc::WorkSpace* ws = dataUtils->workSpace;
        const SizeT<int> size = ws->GetDocument()->GetSize();
        const RectT<int> R(0, 0, size.width, size.height);
        const unsigned fg = dataUtils->idForeground;
        {
            // The worker may be copying srcMask at the start of a pass.
            Tavno::MutexLocker lock(&thread->paramsLock);
            thread->srcMask = m ? maskCopy : selectionCopy;
        }
        if (m) {
            const unsigned id = ws->ActiveSelection();
            // selectionCopy is empty when the edit began without a usable selection, and then
            // there is nothing to restore.
            if (selectionCopy.width() > 0 && ws->GetDocument()->GetSelection(id, false)) {
                if (DS::DataChannel* raster = ws->rwSelectionRaster(id)) {
                    raster->copy(selectionCopy, R, PointT<int>(-selectionOffset.x, -selectionOffset.y));
                    ws->InvalidateSelection(id, true);
                }
            }
        } else {
            DS::ChannelSet changed(1, DS::Mask);
            if (DS::DataChannel* mask = ws->rwLayerMask(fg))
                mask->copy(maskCopy, R, PointT<int>(-maskOffset.x, -maskOffset.y));
            if (writtenParams.desaturate > 0) {
                // Must be reset along with the colours. Otherwise, on returning to the mask with
                // the same values, runFinished would take the desaturated colours as already
                // written and skip them.
                writtenParams = sParams();
                const DS::ChannelSet colours = thread->srcPlane.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User);
                changed |= colours;
                if (DS::PixelPlane* plane = ws->rwRasterLayerPlane(fg, -1))
                    DS::copy(*plane, thread->srcPlane, colours, R & thread->srcPlane.rect(),
                             PointT<int>(-layerOffset.x, -layerOffset.y));
            }
            ws->InvalidateLayer(fg, changed, true);
        }
        // The view mode is applied anew because it shows either the mask or the selection,
        // depending on the button.
        OnViewModeChanged(viewMode);
    }
    // Comes last so that srcMask is already exchanged when the worker takes the request with the
    // new useMask.
    paramChanged();
}

void RefineEdgeUI::OnViewModeChanged(int mode)
{
    // Kept even when the checks below return early, because OnDisconnect stores it in the
    // settings.
    viewMode = mode;
    if (!dataUtils || !dataUtils->workSpace->GetDocument() || mode < 0 || mode > 6)
        return;
    Doc::WorkSpace* ws = dataUtils->workSpace;
    const Doc::shared_ptr<Doc::DocumentData>& doc = ws->GetDocument();
    if (mode == 0) {
        if (!(ws->WorkingChannels() == doc->GetChannelSet()))
            ws->SetWorkingChannels(doc->GetChannelSet());
        return;
    }
    const Doc::eDrawExtraMode e = Doc::eDrawExtraMode(Tavno::Filters::extraDrawModeOfView(mode));
    const bool onMask = ui->btnUseMask->isChecked();
    if (!onMask)
        ws->SetDrawExtraMode_Mask(Doc::eDrawExtraMode(4));
    // Modes other than 0 show just the channel being refined; mode 0 above gives the document's
    // full channel set back.
    const DS::ChannelSet wanted(1, onMask ? DS::Mask : DS::Selection);
    if (!(ws->WorkingChannels() == wanted))
        ws->SetWorkingChannels(wanted);
    if (onMask)
        ws->SetDrawExtraMode_Mask(e);
    else
        ws->SetDrawExtraMode_Selection(e);
    // While the mask is refined, an existing selection would still be drawn over it, so its
    // pyramid is hidden in the master viewport if connected there.
    if (hasSelection && onMask && imageWindow) {
        Tavno::GPU::FastViewport* master = imageWindow->MasterViewport();
        DS::DataPyramid& selection = ws->SG_SelectionPyramid();
        if (master && master->IsConnected(&selection))
            master->SetVisible(&selection, false, true);
    }
}

void RefineEdgeUI::on_btnDefault_clicked()
{
    sParams p;
    // The target is kept: Default resets the values, not the choice between mask and selection.
    p.useMask = ui->btnUseMask->isChecked();
    toScreenFrom(p);
    paramChanged();
}

void RefineEdgeUI::on_btnBox_accepted()
{
    // The edit stays open here; it is committed or rolled back in OnDisconnect.
    emit Dlg_closed(true);
}

void RefineEdgeUI::on_btnBox_rejected()
{
    emit Dlg_closed(false);
}

void RefineEdgeUI::OnDisconnect(bool accept)
{
    // A second call finds dataUtils null and does nothing.
    if (!dataUtils)
        return;
    sParams p;
    // The values on screen are stored after Cancel as well as after OK.
    fromScreenTo(p);
    if (Tavno::ISettings* s = Tavno::Filters::settingsStore()) {
        s->beginGroup(QStringLiteral("RefineEdge"));
        s->setValue(QStringLiteral("Feather"), p.feather);
        s->setValue(QStringLiteral("Contrast"), p.contrast);
        s->setValue(QStringLiteral("Shift"), p.shift);
        s->setValue(QStringLiteral("Desaturate"), p.desaturate);
        s->setValue(QStringLiteral("ViewMode"), viewMode);
        s->endGroup();
    }
    if (editOpen) {
        Doc::WorkSpace* ws = dataUtils->workSpace;
        // With OK the running pass, and one for a change it missed, end and are written.
        if (!accept) {
            // The stop flag is also the worker's sign to begin again with the newest values:
            // asking for what it has already makes the Cancel's stop its last.
            Tavno::MutexLocker lock(&thread->paramsLock);
            thread->requestParams = thread->resultParams;
        }
        // editOpen and dataUtils must still be set here, because runFinished writes a last result
        // only while hasDocument is true. Commit or Rollback follows the close so that such a
        // write belongs to the transaction.
        handOver.close(accept);
        editOpen = false;
        if (accept)
            ws->Commit();
        else
            ws->Rollback();
        layerOffset = PointT<int>(0, 0);
        maskOffset = PointT<int>(0, 0);
        selectionOffset = PointT<int>(0, 0);
        // The copies and the worker's planes are dropped once the worker is closed, so that they
        // hold no image memory between edits.
        maskCopy = DS::DataChannel();
        selectionCopy = DS::DataChannel();
        thread->srcPlane = DS::PixelPlane();
        thread->labPlane = DS::PixelPlane();
        {
            Tavno::MutexLocker lock(&thread->paramsLock);
            thread->srcMask = DS::DataChannel();
        }
        thread->resultMask = DS::DataChannel();
        thread->resultPlane = DS::PixelPlane();
    }
    // Comes after the settings are stored, since it sets viewMode to 0, and before dataUtils is
    // cleared, since it needs the workspace to restore the channels.
    OnViewModeChanged(0);
    // The window lets go of the bar before its deletion is scheduled.
    if (imageWindow)
        imageWindow->SetProgressWidget(nullptr, 1000);
    if (progressBar)
        progressBar->deleteLater();
    progressBar = nullptr;
    dataUtils = nullptr;
    imageWindow = nullptr;
    navigator = nullptr;
    handOver.closed();
}
