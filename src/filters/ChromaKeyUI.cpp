/*
 * Ties the keying controls to a worker thread and writes the worker's finished mask and colours
 * into the open document. A control change lands in paramChanged, which stores the request under
 * paramsLock and either starts the worker or leaves the running one to pick the change up. The end
 * of a run arrives in runFinished, which writes the result and then lets handOver see whether
 * another run is due. OnConnect opens a workspace transaction when the Foreground layer has a
 * mask, and OnDisconnect ends the worker before it commits or rolls back.
 */
#include "filters/ChromaKeyUI.h"

#include "app/base/OutOfMemoryNotice.h"
#include "app/base/ShellServices.h"
#include "core/base/ISettings.h"
#include "core/base/StoredSetting.h"
#include "core/channels/ChannelSet.h"
#include "core/pixel/DataExchange.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/jobs/EvalProgressBar.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "filters/FilterPanelSupport.h"
#include "processing/BinaryArithmetic.h"
#include "processing/DataProcessing.h"
#include "view/gpu/FastViewport.h"
#include "view/window/ImageWindow.h"

#include "ui_ChromaKeyUI.h"

#include <QCoreApplication>
#include "core/base/Locking.h"
#include <QSignalBlocker>

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using ns_ChromaKey::sParams;

ChromaKeyUI::ChromaKeyUI(QWidget* parent) : QWidget(parent), ui(new Ui_ChromaKeyUIClass)
{
    ui->setupUi(this);
    // The form's three buttons are also kept in keyButtons, in key order, so index i here matches
    // keyColors[i] and the setting "ChromaKey" plus i.
    colorButton* buttons[3] = {ui->vChromaKey_1, ui->vChromaKey_2, ui->vChromaKey_3};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setEmptyAllowed(true);
        buttons[i]->setColor(0);
        buttons[i]->setDialogMode(colorButton::DialogMode(1));
        keyButtons[i] = buttons[i];
    }
    // The least gap of 3 between the two values is repeated in OnConnect for stored settings;
    // change both together.
    ui->vDropValue->setRange(0, 100, 0.0, 0.0);
    ui->vDropValue->setMinDelta(3);
    ui->vDecontame->setIntRange(0, 100);
    ui->vDesaturate->setIntRange(0, 100);
    ui->vBlurRadius->setIntRange(0, 100);
    // The control has an integer range of 0 to 100 beside a shown range of 0.0 to 10.0. Parameters
    // and settings carry the integer.
    ui->vBlurRadius->setDoubleRange(0.0, 10.0, 1);
    ui->vSmartBlur->setIntRange(0, 5);
    ui->vDecontame->setRepeatTime(200);
    ui->vDesaturate->setRepeatTime(200);
    ui->vBlurRadius->setRepeatTime(200);
    ui->vSmartBlur->setRepeatTime(200);

    for (colorButton* b : keyButtons)
        connect(b, &colorButton::valueChanged, this, &ChromaKeyUI::paramChanged);
    connect(ui->vDropValue, &TavnoDualParam::valueChanged, this, &ChromaKeyUI::paramChanged);
    connect(ui->vDecontame, qOverload<int>(&TavnoParam::valueChanged), this, &ChromaKeyUI::paramChanged);
    connect(ui->vDesaturate, qOverload<int>(&TavnoParam::valueChanged), this, &ChromaKeyUI::paramChanged);
    connect(ui->vBlurRadius, qOverload<int>(&TavnoParamDouble::valueChanged), this, &ChromaKeyUI::paramChanged);
    connect(ui->vSmartBlur, qOverload<int>(&TavnoParam::valueChanged), this, &ChromaKeyUI::paramChanged);
    // QCheckBox::clicked comes from the user's action and not from setChecked, unlike the value
    // signals of the other controls.
    connect(ui->vUseLumen, &QCheckBox::clicked, this, &ChromaKeyUI::paramChanged);

    Tavno::Filters::fillViewModes(ui->cbViewMode);
    connect(ui->cbViewMode, qOverload<int>(&QComboBox::activated), this, &ChromaKeyUI::OnViewModeChanged);

    // An object with a parent cannot be moved to another thread, so the worker gets none and the
    // destructor has to delete it.
    thread = new ns_ChromaKey::calcThread(nullptr);
    thread->moveToThread(thread);
    handOver = Tavno::Filters::WorkerHandOver(thread);
    // The worker waits in its end until the result is written.
    connect(thread, &QThread::finished, this, &ChromaKeyUI::runFinished, Qt::BlockingQueuedConnection);

    Retranslate();
    if (Tavno::ShellServices* shell = Tavno::ShellServices::instance())
        connect(shell, &Tavno::ShellServices::languageChanged, this, &ChromaKeyUI::Retranslate);
}

ChromaKeyUI::~ChromaKeyUI()
{
    // The blocking end would wait for this thread, which waits without processing events.
    disconnect(thread, &QThread::finished, this, &ChromaKeyUI::runFinished);
    // The run must have ended before the thread object goes: destroying a QThread that is still
    // running brings the program down.
    handOver.stop();
    delete thread;
    delete ui;
}

void ChromaKeyUI::Retranslate()
{
    // Runs first, so that the texts set below win over whatever the form sets for the same
    // widgets.
    ui->retranslateUi(this);
    const QString none;
    ui->vDropValue->setText(QCoreApplication::translate("ChromaKeyUIClass", "Remove Less"),
                            QCoreApplication::translate("ChromaKeyUIClass", "Leave Over"), &none);
    // Looked up in the context OptionsUIClass, so the word needs no entry under this form's own
    // context.
    ui->btnDefault->setText(QCoreApplication::translate("OptionsUIClass", "Default"));
    // The refine-edge panel's words for the same control.
    ui->lViewMode->setText(QCoreApplication::translate("Refine", "View Mode:"));
    Tavno::Filters::retranslateViewModes(ui->cbViewMode);
}

// Signals are blocked while a control is set. Otherwise paramChanged would run after the first
// control and read a mix of new and old values back into the request. A caller that wants a pass
// calls paramChanged once afterwards.
void ChromaKeyUI::toScreenFrom(const sParams& p)
{
    colorButton* buttons[3] = {ui->vChromaKey_1, ui->vChromaKey_2, ui->vChromaKey_3};
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker block(buttons[i]);
        buttons[i]->SetButtonColor(p.keyColors[i]);
    }
    {
        const QSignalBlocker block(ui->vDropValue);
        ui->vDropValue->setValues(p.threshold, p.transition);
    }
    {
        const QSignalBlocker block(ui->vDecontame);
        ui->vDecontame->setIntValue(p.decontame);
    }
    {
        const QSignalBlocker block(ui->vDesaturate);
        ui->vDesaturate->setIntValue(p.desaturate);
    }
    {
        const QSignalBlocker block(ui->vBlurRadius);
        ui->vBlurRadius->setIntValue(p.blurRadius);
    }
    {
        const QSignalBlocker block(ui->vSmartBlur);
        ui->vSmartBlur->setIntValue(p.smartBlur);
    }
    {
        const QSignalBlocker block(ui->vUseLumen);
        ui->vUseLumen->setChecked(p.useLumen);
    }
}

// Reads the controls one after another without locking. When p is shared with the worker the
// caller must hold paramsLock, as paramChanged does; OnDisconnect passes a local set and needs no
// lock.
void ChromaKeyUI::fromScreenTo(sParams& p) const
{
    p.keyColors[0] = ui->vChromaKey_1->GetButtonColor();
    p.keyColors[1] = ui->vChromaKey_2->GetButtonColor();
    p.keyColors[2] = ui->vChromaKey_3->GetButtonColor();
    ui->vDropValue->getValues(p.threshold, p.transition);
    p.decontame = ui->vDecontame->intValue();
    p.desaturate = ui->vDesaturate->intValue();
    p.blurRadius = ui->vBlurRadius->intValue();
    p.smartBlur = ui->vSmartBlur->intValue();
    p.useLumen = ui->vUseLumen->isChecked();
}

// True from a successful OnConnect until OnDisconnect clears editOpen, so a late result is not
// written outside the transaction. dataUtils is tested first because it is null while the panel is
// disconnected.
bool ChromaKeyUI::hasDocument() const
{
    return dataUtils && editOpen && dataUtils->workSpace->GetDocument();
}

void ChromaKeyUI::OnConnect(Tavno::DataUtils* data, Tavno::DataView::ImageWindow* window,
                            Tavno::DataView::Navigator* nav)
{
    dataUtils = data;
    imageWindow = window;
    navigator = nav;
    // Clears the hand-over state of the previous connection before a pass can be asked for in this
    // one.
    handOver.reset();
    progressBar = new Doc::EvalProgressBar(&thread->progress, window ? static_cast<QWidget*>(window) : this);
    progressBar->setButtonRole(Doc::EvalProgressBar::RoleNone);

    Doc::WorkSpace* ws = data->workSpace;
    const Doc::shared_ptr<Doc::DocumentData>& doc = ws->GetDocument();
    // Without a Foreground layer with a mask there is nothing to key: as without a document.
    const Doc::Layer* fg = doc ? doc->GetLayer(data->idForeground).get() : nullptr;
    const bool usable = fg && fg->Mask();
    ui->btnBox->button(QDialogButtonBox::Ok)->setEnabled(usable);
    if (usable) {
        // Results are computed in document coordinates. runFinished uses these two offsets,
        // negated, to place them in the layer's plane and mask.
        layerOffset = fg->Offset();
        maskOffset = fg->MaskOffset();
        thread->resultMask = DS::DataChannel(doc->GetSize(), fg->Mask()->type());
        thread->dataUtils = data;
        thread->state = 1;
        {
            // The three sets start out equal, so nothing counts as out of date until the loaded
            // settings or a control ask for something else. Settings equal to the defaults
            // therefore start no pass.
            Tavno::MutexLocker lock(&thread->paramsLock);
            thread->requestParams = sParams();
            thread->currentParams = sParams();
            thread->resultParams = sParams();
        }
        // editOpen is set together with the transaction. OnDisconnect commits or rolls back only
        // when it is set, so a panel opened without a usable mask leaves the workspace's history
        // alone.
        ws->BeginTransaction(QLatin1String(QT_TRANSLATE_NOOP("UndoRedo", "ChromaKey")), QString(), Doc::bmEdit);
        editOpen = true;
    }

    // The layer's colours are untouched at this point. runFinished compares against this set to
    // decide whether they have to be written.
    writtenParams = sParams();
    sParams p;
    viewMode = 0;
    // Without a store the panel keeps the defaults of sParams and view mode 0.
    if (Tavno::ISettings* s = Tavno::Filters::settingsStore()) {
        using Tavno::Filters::readInt;
        s->beginGroup(QStringLiteral("ChromaKey"));
        for (int i = 0; i < 3; ++i) {
            // A stored colour may be of the extended kind, whose components can be infinite or
            // far out of range: only colours that a button can pick are keys.
            const auto colour = Tavno::StoredSetting::Rule::typed(QColor(0, 0, 0, 0), [](const QVariant& v) {
                // The type is tested before the value is taken, because QVariant would also
                // convert other types, such as a string, to a colour.
                if (v.userType() != QMetaType::QColor)
                    return false;
                const QColor c = v.value<QColor>();
                // NaN fails both comparisons, so it is refused along with values outside 0 to 1.
                const auto unit = [](qreal x) { return x >= 0.0 && x <= 1.0; };
                return c.isValid() && unit(c.redF()) && unit(c.greenF()) && unit(c.blueF()) && unit(c.alphaF());
            });
            p.keyColors[i] =
                Tavno::StoredSetting::value(*s, QStringLiteral("ChromaKey%1").arg(i), colour).value<QColor>();
        }
        p.threshold = readInt(*s, QStringLiteral("Threshold"), 2, 0, 100);
        p.transition = readInt(*s, QStringLiteral("Transition"), 20, 0, 100);
        // The two values stay at least 3 apart, as the control keeps them.
        if (p.transition - p.threshold < 3) {
            // The cap at 97 keeps the second value within 100. Stored values 50 and 51 become 50
            // and 53; 99 and 100 become 97 and 100.
            p.threshold = std::min(p.threshold, 97);
            p.transition = p.threshold + 3;
        }
        p.decontame = readInt(*s, QStringLiteral("Decontame"), 0, 0, 100);
        p.desaturate = readInt(*s, QStringLiteral("Desaturate"), 0, 0, 100);
        p.blurRadius = readInt(*s, QStringLiteral("BlurRadius"), 0, 0, 100);
        p.smartBlur = readInt(*s, QStringLiteral("SmartBlur"), 0, 0, 5);
        p.useLumen = Tavno::StoredSetting::boolean(*s, QStringLiteral("UseLumen"), false);
        viewMode = readInt(*s, QStringLiteral("ViewMode"), 0, 0, 6);
        s->endGroup();
    }
    // Blur and smart blur are never both on.
    if (p.blurRadius > 0 && p.smartBlur > 0)
        p.smartBlur = 0;
    toScreenFrom(p);
    ui->cbViewMode->setCurrentIndex(viewMode);
    // setCurrentIndex does not emit activated, the signal this slot is connected to, so the slot
    // is called by hand.
    OnViewModeChanged(viewMode);
    // toScreenFrom was silent, so this single call asks for the first pass with all loaded values
    // in place.
    if (usable)
        paramChanged();
}

// Stores the controls' values as the request and sees to it that a pass computes them. Blur and
// smart blur exclude each other: with smart blur at 3, moving the blur radius to 10 sets smart
// blur to 0. The other control is blocked while it is cleared, so the slot does not enter itself
// again.
void ChromaKeyUI::paramChanged()
{
    // On the direct calls from OnConnect and on_btnDefault_clicked this is neither blur control,
    // so no value is cleared then.
    QObject* from = sender();
    if (from == ui->vBlurRadius && ui->vBlurRadius->intValue() > 0) {
        const QSignalBlocker block(ui->vSmartBlur);
        ui->vSmartBlur->setIntValue(0);
    } else if (from == ui->vSmartBlur && ui->vSmartBlur->intValue() > 0) {
        const QSignalBlocker block(ui->vBlurRadius);
        ui->vBlurRadius->setIntValue(0);
    }
    bool changed;
    {
        // Writing and comparing form one step under the lock, so no other holder of it sees a
        // half-written request.
        Tavno::MutexLocker lock(&thread->paramsLock);
        fromScreenTo(thread->requestParams);
        // Compared with the set the last pass took, not with the last result. Moving a control
        // back to what the running pass is computing therefore does not cancel that pass.
        changed = thread->requestParams != thread->currentParams;
    }
    // The request is stored even without a document; only the start of a pass depends on one.
    if (!changed || !hasDocument())
        return;
    if (thread->isRunning()) {
        // The worker restarts itself with the newest values; before its first pass it reads
        // them anyway.
        if (thread->state == 2)
            thread->progress.cancel();
        return;
    }
    startWorker();
}

bool ChromaKeyUI::idle() const
{
    return handOver.idle();
}

// The progress bar is put in only when the window shows none, so a run that follows another does
// not replace a widget already there.
void ChromaKeyUI::startWorker()
{
    handOver.start();
    if (imageWindow && !imageWindow->ProgressWidget())
        imageWindow->SetProgressWidget(progressBar, 1000);
}

// Runs on the GUI thread while the worker is held in its blocking signal. It writes the result,
// then removes the progress bar, then reports the end to handOver; the last two happen also when
// there is no result to write.
void ChromaKeyUI::runFinished()
{
    ns_ChromaKey::calcThread& t = *thread;
    // The worker waits in its end: its results are ours to read.
    Tavno::tsanAcquire(thread);
    // A stop raised for a change that was taken back before the end leaves a result that is
    // still the one asked for.
    if (t.resultReady && (!t.progress.isCancelled() || !resultBehind()) && hasDocument()) {
        Doc::WorkSpace* ws = dataUtils->workSpace;
        const unsigned fg = dataUtils->idForeground;
        // Starts with the mask alone; the colour channels join below only if they are written, so
        // the layer is not invalidated for colours that stayed the same.
        DS::ChannelSet changed(1, DS::Mask);
        if (DS::DataChannel* mask = ws->rwLayerMask(fg)) {
            const DS::DataChannel* alpha = dataUtils->srcPyramid.channelReadOnly(DS::Alpha);
            // With alpha in the source the layer's mask becomes the product of that alpha and the
            // computed mask: half and half give a quarter. Without it the computed mask is copied
            // as it is.
            if (t.sourceHasAlpha && alpha) {
                // The operation is looked up for the three element types at hand. Where there is
                // none, the mask keeps its former contents.
                const auto op = DS::GetDataProcessing_mul(mask->type(), alpha->type(), t.resultMask.type());
                if (op) {
                    DS::DataProcessingResult r;
                    r.channel = mask;
                    r.region = Tavno::Detail::tRegion<int>(mask->rect());
                    DS::DataProcessingArgument a1{alpha, PointT<int>(0, 0)};
                    DS::DataProcessingArgument a2{&t.resultMask, PointT<int>(0, 0)};
                    DS::DataProcessing(*op, r, a1, a2, nullptr);
                }
            } else {
                // The result has the document's size while the mask has its own origin: a mask at
                // offset (10, 5) takes the copy shifted by (-10, -5).
                mask->copy(t.resultMask, t.resultMask.rect(), PointT<int>(-maskOffset.x, -maskOffset.y));
            }
        }
        const bool had = writtenParams.usesCorrection();
        const bool now = t.resultParams.usesCorrection();
        // Colours are written when a correction is new or differs from the one already in the
        // layer, and once more when a correction has been switched off, so that the old one does
        // not stay. If neither set uses a correction, only the mask is written.
        if ((now && !(had && writtenParams == t.resultParams)) || (!now && had)) {
            writtenParams = t.resultParams;
            const DS::ChannelSet colours = t.resultPlane.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User);
            changed |= colours;
            if (DS::PixelPlane* plane = ws->rwRasterLayerPlane(fg, -1))
                DS::copy(*plane, t.resultPlane, colours, t.resultPlane.rect(), PointT<int>(-layerOffset.x, -layerOffset.y));
        }
        // Comes after both writes, so the layer is redrawn once with a mask and colours that
        // belong together.
        ws->InvalidateLayer(fg, changed, true);
    }
    if (imageWindow) {
        if (imageWindow->ProgressWidget())
            imageWindow->SetProgressWidget(nullptr, 1000);
        imageWindow->SetSplitTabbedIndex(Tavno::DataView::SplitMaster, false);
    }
    // A pass that ran out of memory wrote nothing and is not tried again by itself: the next
    // change starts one.
    const bool outOfMemory = t.outOfMemory();
    if (outOfMemory && hasDocument())
        Tavno::SayOutOfMemoryLater(this);
    // A change that came after the worker's last check is still to be computed.
    handOver.endHandled(this, hasDocument(), [this, outOfMemory] { return !outOfMemory && resultBehind(); });
}

// A queued run may have lost its purpose by the time it is taken: the document can be gone, or the
// controls can be back at the values of the last result. Both are checked again before the start.
void ChromaKeyUI::restartPending()
{
    if (handOver.takeQueued(hasDocument()) && resultBehind())
        startWorker();
}

// Takes paramsLock itself, so it is called with the lock free.
bool ChromaKeyUI::resultBehind() const
{
    Tavno::MutexLocker lock(&thread->paramsLock);
    return thread->requestParams != thread->resultParams && thread->requestParams != thread->currentParams;
}

// Mode 0 brings back all channels of the document. The other modes narrow the workspace to the
// mask and take its drawing style from the table in FilterPanelSupport.cpp. The mode is stored
// before the checks, so it is kept even when there is no document to show it on.
void ChromaKeyUI::OnViewModeChanged(int m)
{
    viewMode = m;
    if (!dataUtils || !dataUtils->workSpace->GetDocument() || m < 0 || m > 6)
        return;
    Doc::WorkSpace* ws = dataUtils->workSpace;
    const Doc::shared_ptr<Doc::DocumentData>& doc = ws->GetDocument();
    if (m == 0) {
        if (!(ws->WorkingChannels() == doc->GetChannelSet()))
            ws->SetWorkingChannels(doc->GetChannelSet());
        return;
    }
    const DS::ChannelSet maskOnly(1, DS::Mask);
    if (!(ws->WorkingChannels() == maskOnly))
        ws->SetWorkingChannels(maskOnly);
    ws->SetDrawExtraMode_Mask(Doc::eDrawExtraMode(Tavno::Filters::extraDrawModeOfView(m)));
    if (imageWindow) {
        imageWindow->SetSplitTabbedIndex(Tavno::DataView::SplitMaster, false);
        if (doc->GetSelection(ws->ActiveSelection(), true)) {
            Tavno::GPU::FastViewport* master = imageWindow->MasterViewport();
            // The selection's pyramid is hidden only where the master viewport is connected to it,
            // and only if the document has an active selection.
            DS::DataPyramid& selection = ws->SG_SelectionPyramid();
            if (master && master->IsConnected(&selection))
                master->SetVisible(&selection, false, true);
        }
    }
}

// Resets everything but the three key colours, which are read back from the buttons first. The
// view mode is not a parameter and stays too.
void ChromaKeyUI::on_btnDefault_clicked()
{
    sParams p;
    p.keyColors[0] = ui->vChromaKey_1->GetButtonColor();
    p.keyColors[1] = ui->vChromaKey_2->GetButtonColor();
    p.keyColors[2] = ui->vChromaKey_3->GetButtonColor();
    toScreenFrom(p);
    paramChanged();
}

void ChromaKeyUI::on_btnBox_accepted()
{
    emit Dlg_closed(true);
}

void ChromaKeyUI::on_btnBox_rejected()
{
    emit Dlg_closed(false);
}

// The order matters: settings are saved while the view mode is still the user's, the worker ends
// before the transaction is closed, and the pointers are cleared last. A second call returns at
// once because dataUtils is null by then.
void ChromaKeyUI::OnDisconnect(bool ok)
{
    if (!dataUtils)
        return;
    // Taken from the controls, so the settings are saved after Cancel as well, and also when the
    // panel had no layer to work on.
    sParams p;
    fromScreenTo(p);
    if (Tavno::ISettings* s = Tavno::Filters::settingsStore()) {
        s->beginGroup(QStringLiteral("ChromaKey"));
        for (int i = 0; i < 3; ++i)
            s->setValue(QStringLiteral("ChromaKey%1").arg(i), p.keyColors[i]);
        s->setValue(QStringLiteral("Threshold"), p.threshold);
        s->setValue(QStringLiteral("Transition"), p.transition);
        s->setValue(QStringLiteral("Decontame"), p.decontame);
        s->setValue(QStringLiteral("Desaturate"), p.desaturate);
        s->setValue(QStringLiteral("BlurRadius"), p.blurRadius);
        s->setValue(QStringLiteral("SmartBlur"), p.smartBlur);
        s->setValue(QStringLiteral("UseLumen"), p.useLumen);
        s->setValue(QStringLiteral("ViewMode"), viewMode);
        s->endGroup();
    }
    if (editOpen) {
        Doc::WorkSpace* ws = dataUtils->workSpace;
        // With OK the running pass, and one for a change it missed, end and are written.
        if (!ok) {
            // The stop flag is also the worker's sign to begin again with the newest values:
            // asking for what it has already makes the Cancel's stop its last.
            Tavno::MutexLocker lock(&thread->paramsLock);
            thread->requestParams = thread->resultParams;
        }
        // Must come before editOpen is cleared: with OK the last result is still written by
        // runFinished, which requires hasDocument to hold.
        handOver.close(ok);
        editOpen = false;
        if (ok)
            ws->Commit();
        else
            ws->Rollback();
        layerOffset = PointT<int>(0, 0);
        maskOffset = PointT<int>(0, 0);
        // The worker has ended, so its data can be released here without the lock. The planes
        // would otherwise hold their memory until the next connection.
        thread->dataUtils = nullptr;
        thread->labPlane = DS::PixelPlane();
        thread->resultMask = DS::DataChannel();
        thread->keyIndex = DS::DataChannel();
        thread->resultPlane = DS::PixelPlane();
        thread->sourcePlane = DS::PixelPlane();
        thread->state = 0;
    }
    // Needs dataUtils, so it runs before the pointers are cleared. It also sets viewMode to 0,
    // which is why the mode was saved further up.
    OnViewModeChanged(0);
    if (imageWindow)
        imageWindow->SetProgressWidget(nullptr, 1000);
    // Deletion is left to the event loop, so events already on their way to the bar do not meet a
    // destroyed object.
    if (progressBar)
        progressBar->deleteLater();
    progressBar = nullptr;
    dataUtils = nullptr;
    imageWindow = nullptr;
    navigator = nullptr;
    handOver.closed();
}
