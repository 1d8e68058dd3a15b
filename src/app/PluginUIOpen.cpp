// Opening images and projects: loadImage settles unsaved work and starts the load thread;
// loadFinishEvent turns what it read into the three working layers on the GUI thread.

#include "app/PluginUI.h"
#include "app/StoredAppSettings.h"
#include "app/base/AppVars.h"
#include "app/FileLoadThread.h"
#include "app/FileSaveThread.h"
#include "app/progressObject.h"
#include "app/SettingsStore.h"
#include "app/shell/TActionSet.h"
#include "app/shell/TActionWrapper.h"
#include "core/base/Locking.h"
#include "core/files/FileErrorText.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/tiles/MemoryBudget.h"
#include "document/DocumentData.h"
#include "document/jobs/EvalProgressBar.h"
#include "document/Layer.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "engine/CalcThread.h"
#include "engine/WorkingLayers.h"
#include "formats/registry/FileFormatManager.h"
#include "view/window/ImageWindow.h"
#include "widgets/AskSaveChanges.h"
#include "widgets/BreakableText.h"
#include "widgets/PlainMessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace Doc = Tavno::Document;
namespace FF = Tavno::Document::FileFormat;
namespace DS = Tavno::DataStorage;

namespace {

const char* const kCurrentLoadPath = "currentLoadPath";

QString noSourceLayerText()
{
    return QCoreApplication::translate("FileFormat", "The file holds no single image layer to open.");
}

QString incompleteFileText(const QString& path)
{
    return QCoreApplication::translate("PluginUI", "The file \"%1\" is incomplete or damaged. The part of the image "
                                                   "that could be read is shown; the rest is filled in.")
        .arg(Tavno::GUI::breakableText(QDir::toNativeSeparators(path)));
}

} // namespace

bool PluginUI::loadImage(const QString& requested, bool isProject)
{
    // Nothing opens while a close, a save or another open waits for its answer.
    if (m_OpensHeld)
        return false;
    // A request while a job owns the document is refused: the threads' inputs, the shared
    // progress object and the document belong to that job until its end has been handled.
    if (!admitCommand(DocumentJobState::OpenFile))
        return false;
    if ((loadThread && loadThread->isRunning()) || (saveThread && saveThread->isRunning()) ||
        (calcThread && calcThread->isRunning()))
        return false;
    FileLoadThread* thread = loadThread;
    // 2. The registry.
    Tavno::Document::FileFormat::FileFormatManager* formats = isProject ? projectFormats : imageFormats;
    QString path = requested;
    {
        // The question and the dialog serve events: another open request let through there would
        // ask its own question and load beside this one, which then refuses the user's answer.
        const QScopedValueRollback<bool> opensHeld(m_OpensHeld, true);
        // 1. Unsaved work.
        if (workSpace.GetDocument() && workSpace.IsChangedStatus()) {
            const int answer = Tavno::GUI::askSaveChanges(this, currentFileName);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (answer == QMessageBox::Cancel)
                return false;
            if (answer == QMessageBox::Save && !saveImageAndWait())
                return false;
        }
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            // 4. Where the dialog starts.
            const QString stored = StoredAppSettings::currentLoadPath(*SettingsStore());
            QString start;
            if (isProject) {
                const QString base = QFileInfo(currentFileName.isEmpty() ? stored : currentFileName).completeBaseName();
                start = QStringLiteral("%1/%2.tavno").arg(QFileInfo(stored).absolutePath(), base);
            } else if (stored.isEmpty()) {
                start = path;
            } else if (path.isEmpty()) {
                start = stored;
            } else {
                start = QFileInfo(stored).absolutePath() + QLatin1Char('/') + QFileInfo(path).fileName();
            }
            // 5. The dialog; more than one name opens nothing.
            const QStringList names = formats->GetOpenFileNames(this, start, true);
            path = names.size() == 1 ? names.front() : QString();
            activateWindow();
        }
    }
    // 6. The load.
    // A job may have begun while the dialog or the save question was open.
    if (path.isEmpty() || !admitCommand(DocumentJobState::OpenFile))
        return false;
    addRecentFile(path);
    SettingsStore()->setValue(QLatin1String(kCurrentLoadPath), path);
    m_TabBeforeLoad = int(mainView->SplitTabbedIndex());
    if (mainView->SplitMode() == Tavno::DataView::SplitTabbed)
        mainView->SetSplitTabbedIndex(Tavno::DataView::SplitSlave, true);
    loadJob = DocumentJobOwner(jobState, DocumentJobState::Loading);
    setEnableGui(false, true);
    mainView->SetTool(nullptr);
    fileProgress->reset();
    mainView->SetProgressWidget(fileProgressBar, 1000);

    thread->fileName = path;
    thread->manager = formats;
    thread->dataUtils = &dataUtils;
    thread->progress = fileProgress;
    thread->labReady = false;
    m_LabBeforeLoad = dataUtils.srcLab;
    thread->start(QThread::InheritPriority);
    // The system may refuse the thread (no room left for its stack): it would never finish
    // and the window would stay disabled, so its end is handled here with the reason.
    if (!thread->isRunning() && !thread->isFinished()) {
        thread->labReady = false;
        thread->errorText = QCoreApplication::translate("FileFormat", "Not enough memory");
        loadFinishEvent();
    }
    return true;
}

void PluginUI::loadFinishEvent()
{
    FileLoadThread* thread = loadThread;
    if (!thread)
        return;
    // Whatever order the posted calls are delivered in, the run's end comes before its results.
    Tavno::tsanAcquire(thread);
    mainView->SetProgressWidget(nullptr, 1000);

    QString message;
    bool opened = false;
    if (fileProgress->isCancelled() || !thread->labReady) {
        if (!fileProgress->isCancelled())
            message = thread->errorText;
    } else {
        const QString loadedPath = thread->manager ? thread->manager->LastPath() : thread->fileName;
        Doc::snapshots_t& states = thread->snapshots;
        const int count = int(states.snapshots.size());
        const int index = (states.current < 0 || states.current >= count) ? count - 1 : states.current;
        Doc::shared_ptr<Doc::DocumentData>* state =
            index >= 0 && states.snapshots[std::size_t(index)].document ? &states.snapshots[std::size_t(index)].document
                                                                         : nullptr;
        unsigned originalId = 0, foregroundId = 0, backgroundId = 0;
        DS::PixelPlane* background = nullptr;
        if (state && thread->isProject) {
            // A project already holds its working layers; nothing in it changes.
            originalId = thread->classifier.originalId;
            foregroundId = thread->classifier.foregroundId;
            backgroundId = thread->classifier.backgroundId;
            const auto* raster = dynamic_cast<const Doc::RasterLayer*>((*state)->GetLayer(backgroundId).get());
            background = raster ? raster->Plane().get() : nullptr;
            if (!background)
                state = nullptr;
        } else if (state) {
            Tavno::WorkingLayers layers;
            if (Tavno::MakeWorkingLayers(*state, layers)) {
                originalId = layers.originalId;
                foregroundId = layers.foregroundId;
                backgroundId = layers.backgroundId;
                background = layers.backgroundPlane;
            } else {
                state = nullptr;
            }
        }
        if (!state) {
            // No single source layer: refused like a failed read, the open document stays.
            message = noSourceLayerText();
        } else {
            currentFileName = QFileInfo(loadedPath).fileName();
            m_CurrentFile = QFileInfo(loadedPath).absoluteFilePath();
            dataUtils.idOriginal = originalId;
            dataUtils.idForeground = foregroundId;
            dataUtils.idBackground = backgroundId;
            backgroundPlane = background;
            dataUtils.srcPyramid = (*state)->GetLayer(originalId)->RasterPlane();
            dataUtils.srcPyramid.setProfile((*state)->GetProfile());
            workSpace.SetDocuments(states, currentFileName, true);
            dataUtils.Resize(workSpace.GetDocument()->GetSize());
            dataUtils.RestoreStrokesFromMeta();
            switchViewMode(0);
            if (thread->isProject)
                loadHostEnv(states.fileMetaData);
            makeWindowTitle();
            QTimer::singleShot(0, this, &PluginUI::zoomInit);
            btnShare->setEnabled(true);
            m_Actions->fileSaveAction()->setEnabled(true);
            m_Actions->printAction()->setEnabled(true);
            m_Actions->runAction()->setEnabled(true);
            opened = true;
        }
    }
    // 4. Always: the thread lets go of what it read, the window is usable again.
    thread->snapshots.snapshots.clear();
    thread->snapshots.current = -1;
    thread->progress = nullptr;
    thread->manager = nullptr;
    // A load that opened nothing (cancelled after its copy was made, or refused afterwards)
    // leaves the open document with the working plane of its own picture.
    if (!opened)
        dataUtils.srcLab.swap(m_LabBeforeLoad);
    m_LabBeforeLoad = DS::PixelPlane();
    // A replaced document's memory (and a failed load's) goes back to the system once its
    // planes are gone, but for a small reserve.
    Tavno::DataStorage::MemoryBudget::handBackLater();
    loadJob.end();
    dropRefusalNotice();
    setEnableGui(true, true);
    bindViewTool(getCheckedTool());
    updateNoToolSign();
    if (!opened) {
        // The load showed the original while it ran: the view goes back to the tab it showed,
        // and a file that could not be opened leaves the recent lists (a cancelled one stays).
        if (mainView->SplitMode() == Tavno::DataView::SplitTabbed)
            mainView->SetSplitTabbedIndex(Tavno::DataView::eSplitIndex(m_TabBeforeLoad), true);
        if (!fileProgress->isCancelled())
            removeRecentFile(thread->fileName);
    }
    if (opened)
        emit fileOpened(m_CurrentFile);
    const bool incomplete = opened && thread->incomplete;
    // 5. The reason of a failure.
    if (!message.isEmpty())
        Tavno::GUI::plainMessageBox(this, QMessageBox::Warning,
                                    QStringLiteral("%1 %2 v.%3")
                                        .arg(Tavno::AppVars::companyName(), Tavno::AppVars::applicationName(),
                                             Tavno::AppVars::applicationVersion()),
                                    Tavno::Files::OpenFailureText(Tavno::GUI::breakableText(thread->fileName), message),
                                    QMessageBox::Ok);
    // The partial image stays open; the user learns that it is not the whole picture.
    if (incomplete)
        Tavno::GUI::plainMessageBox(this, QMessageBox::Warning,
                                    QStringLiteral("%1 %2 v.%3")
                                        .arg(Tavno::AppVars::companyName(), Tavno::AppVars::applicationName(),
                                             Tavno::AppVars::applicationVersion()),
                                    incompleteFileText(m_CurrentFile), QMessageBox::Ok);
}

void PluginUI::my_btnFileLoad_clicked()
{
    loadImage(QString(), false);
}

void PluginUI::my_btnTavnoLoad_clicked()
{
    loadImage(QString(), true);
}

std::pair<double, double> PluginUI::getImageDpi(const Doc::shared_ptr<Doc::MetaData>& metaData) const
{
    if (metaData) {
        const Doc::shared_ptr<Doc::MetaDataSection>& section = metaData->GetSection("/STD");
        if (section && section->IsExistValue("ResolutionUnit") && section->IsExistValue("XResolution") &&
            section->IsExistValue("YResolution")) {
            const int unit = section->GetValue("ResolutionUnit").toInt();
            // Whole numbers, rounded, but not through an int, which wraps a resolution past its
            // range (2^32 + 72 into 72). One that is no finite number is none.
            const auto whole = [](const QVariant& v) {
                const double d = v.toDouble();
                return std::isfinite(d) && std::fabs(d) < 1e18 ? double(std::llround(d)) : -1.0;
            };
            const double x = whole(section->GetValue("XResolution"));
            const double y = whole(section->GetValue("YResolution"));
            if (unit == 2 && x >= 72 && y >= 72)
                return {x, y};
            if (unit == 3 && x >= 28 && y >= 28)
                return {x * 2.54, y * 2.54};
        }
    }
    return {double(physicalDpiX()), double(physicalDpiY())};
}
