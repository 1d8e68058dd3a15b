#include "app/FileLoadThread.h"

#include "core/base/Locking.h"

#include "app/EnumerateLayers.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "core/progress/ProgressStage.h"
#include "document/DocumentData.h"
#include "document/FindParentVisitor.h"
#include "document/Layer.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/commands/LayerMergeCommands.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "formats/registry/FileFormatManager.h"

#include <QCoreApplication>
#include <QLatin1String>

#include <exception>
#include <new>

namespace Doc = Tavno::Document;
namespace DS = Tavno::DataStorage;

namespace {

// The current state's index: the given one, or the last for a negative (or stale) index.
int currentIndex(const Doc::snapshots_t& states)
{
    const int n = int(states.snapshots.size());
    if (states.current < 0 || states.current >= n)
        return n - 1;
    return states.current;
}

bool cancelled(const DS::ProgressData* progress)
{
    return progress && progress->isCancelled();
}

// Only the native format's own names mark a project; the comparison is exact on purpose.
bool isNativeFile(const Doc::DocumentData& document)
{
    const Doc::shared_ptr<Doc::MetaData>& meta = document.GetMetaData();
    if (!meta)
        return false;
    const Doc::shared_ptr<Doc::MetaDataSection>& hints = meta->GetSection("/TMP/FileHints");
    if (!hints || !hints->IsExistValue("FileFormat"))
        return false;
    const QString format = hints->GetValue("FileFormat").toString();
    return format == QLatin1String("Tavno") || format == QLatin1String("TVN");
}

// A reader marks a file whose data ended before its image did.
bool isIncompleteFile(const Doc::DocumentData& document)
{
    const Doc::shared_ptr<Doc::MetaData>& meta = document.GetMetaData();
    const Doc::shared_ptr<Doc::MetaDataSection>& hints = meta ? meta->GetSection("/TMP/FileHints")
                                                              : Doc::shared_ptr<Doc::MetaDataSection>();
    return hints && hints->IsExistValue("Incomplete") && hints->GetValue("Incomplete").toBool();
}

QString noSourceLayerText()
{
    return QCoreApplication::translate("FileFormat", "The file holds no single image layer to open.");
}

// The working copy, the strokes and the mask all lie on the document's grid: a single raster
// layer at an offset, or of another size than the document, is put on the canvas first, what
// lies off it left out and what it does not cover left empty.
void placeOnCanvas(Doc::shared_ptr<Doc::DocumentData>& document, unsigned id)
{
    const auto* raster = dynamic_cast<const Doc::RasterLayer*>(document->GetLayer(id).get());
    if (!raster || !raster->Plane())
        return;
    const DS::PixelPlane& plane = *raster->Plane();
    const Tavno::Detail::SizeT<int> size = document->GetSize();
    const Tavno::Detail::PointT<int> offset = raster->Offset();
    if (offset == Tavno::Detail::PointT<int>(0, 0) && plane.size() == size)
        return;
    DS::PixelPlane::ptr_t placed(new DS::PixelPlane(plane.channelSet(DS::CF_Color | DS::CF_AlphaMask | DS::CF_User),
                                                    plane.dataType(), size, plane.profile()));
    const Tavno::Detail::RectT<int> canvas(-offset.x, -offset.y, size.width - offset.x, size.height - offset.y);
    const Tavno::Detail::RectT<int> kept = plane.rect() & canvas;
    if (!kept.isEmpty())
        DS::copy(*placed, plane, kept, Tavno::Detail::PointT<int>(kept.left + offset.x, kept.top + offset.y));
    document.ExclusiveData();
    Doc::shared_ptr<Doc::Layer>& slot = document->rwRootGroup()->rwGetChild(id);
    slot.ExclusiveData();
    auto* layer = static_cast<Doc::RasterLayer*>(slot.get());
    layer->SetPlane(placed);
    layer->SetOffset(Tavno::Detail::PointT<int>(0, 0));
}

// The loaded layer becomes the Foreground, whose pixels make the cut-out: a hidden layer, or
// one in a hidden group, is shown, or the result would be empty.
void showSource(Doc::shared_ptr<Doc::DocumentData>& document, unsigned id)
{
    // Each turn goes one group out; a tree of n nodes ends within n turns.
    while (id != 0) {
        const Doc::shared_ptr<Doc::Layer>& layer = document->GetLayer(id);
        if (!layer)
            return;
        if (!layer->IsCommonVisible()) {
            document.ExclusiveData();
            Doc::shared_ptr<Doc::Layer>& slot = document->rwRootGroup()->rwGetChild(id);
            slot.ExclusiveData();
            slot->SetCommonVisible(true);
        }
        Doc::Helpers::FindParentVisitor parent(id);
        document->GetRootGroup()->Accept(&parent);
        if (!parent.found())
            return;
        id = parent.parentId;
    }
}

} // namespace

FileLoadThread::FileLoadThread(QObject* parent) : QThread(parent)
{
    // Qt's end of a thread is invisible to the thread sanitizer: the run announces its end, and
    // this receiver, connected before any other, takes it on the owner's thread before the
    // owner's own queued receivers of finished() read the results.
    connect(
        this, &QThread::finished, this, [this] { Tavno::tsanAcquire(this); }, Qt::QueuedConnection);
}

FileLoadThread::~FileLoadThread()
{
    Tavno::tsanAcquire(this);
}

void FileLoadThread::run()
{
    isProject = false;
    labReady = false;
    incomplete = false;
    errorText.clear();
    // A reader or a merge that lets an exception out must not take the program down with this
    // thread; the failure is reported like a failed read.
    try {
        load();
    } catch (const std::bad_alloc&) {
        labReady = false;
        errorText = QCoreApplication::translate("FileFormat", "Not enough memory");
    } catch (const std::exception& e) {
        labReady = false;
        errorText = QString::fromLocal8Bit(e.what());
    } catch (...) {
        labReady = false;
        errorText = QCoreApplication::translate("FileFormat", "Unknown exception");
    }
    if (cancelled(progress))
        errorText.clear();
    Tavno::tsanRelease(this);
}

void FileLoadThread::load()
{
    const DS::ProgressStage stage(progress);
    stage.share(1.0 - 0.8); // kept as computed: 0.19999999999999996
    if (!manager || !dataUtils)
        return;

    if (!manager->LoadData(fileName, snapshots, progress)) {
        // A read stopped by the cancel button reports nothing.
        if (!cancelled(progress))
            errorText = manager->LastError();
        return;
    }
    if (cancelled(progress))
        return;

    int i = currentIndex(snapshots);
    classifier.clear();
    if (i < 0 || !snapshots.snapshots[std::size_t(i)].document) {
        errorText = noSourceLayerText();
        return;
    }

    unsigned sourceId = 0;
    {
        const Doc::SnapshotInfo& state = snapshots.snapshots[std::size_t(i)];
        const Doc::DocumentData& document = *state.document;
        incomplete = isIncompleteFile(document);
        if (isNativeFile(document) && document.GetRootGroup()) {
            document.GetRootGroup()->Accept(&classifier);
            isProject = classifier.complete();
        }
        if (isProject)
            sourceId = classifier.originalId;
    }

    if (!isProject) {
        EnumerateLayers counter;
        {
            const Doc::DocumentData& document = *snapshots.snapshots[std::size_t(i)].document;
            if (document.GetRootGroup())
                document.GetRootGroup()->Accept(&counter);
        }
        if (counter.layerCount != 1 || counter.otherCount != 0) {
            // The work space is made, used and destroyed on this thread, its owner; it needs no
            // event loop for these commands, and its thumbnails would only cost time.
            Doc::snapshots_t reduced;
            {
                Doc::WorkSpace workspace;
                workspace.SetGenerateThumbnail(false);
                workspace.SetDocuments(snapshots, QString(), true);
                if (counter.layerCount == 1)
                    Doc::UserCommands::RasterizeLayer(&workspace, workspace.GetActiveLayers(), QString());
                else
                    Doc::UserCommands::MergeLayer(&workspace, workspace.GetActiveLayers(), Doc::UserCommands::lmAll);
                reduced.snapshots.emplace_back(workspace.GetDocument(), snapshots.snapshots[std::size_t(i)].name);
                // The state is ours alone once the work space is gone; cloning it now keeps the
                // work space's history untouched by the write below.
                reduced.snapshots.back().document.ExclusiveData();
                reduced.snapshots.back().SetActiveLayers(workspace.GetActiveLayers());
                reduced.current = -1;
            }
            // Exchanges the states and the index only: the file's own metadata stays.
            snapshots.swap(reduced);
            i = currentIndex(snapshots);
            if (cancelled(progress))
                return;
        }
        if (i >= 0 && snapshots.snapshots[std::size_t(i)].document)
            sourceId = snapshots.snapshots[std::size_t(i)].ActiveLayers().SingleLayer();
    }

    if (!isProject && i >= 0 && snapshots.snapshots[std::size_t(i)].document) {
        placeOnCanvas(snapshots.snapshots[std::size_t(i)].document, sourceId);
        showSource(snapshots.snapshots[std::size_t(i)].document, sourceId);
    }

    stage.share(0.8);
    const Doc::shared_ptr<Doc::DocumentData>& document = snapshots.snapshots[std::size_t(i)].document;
    const Doc::shared_ptr<Doc::Layer>& layer = (sourceId != 0 && document) ? document->GetLayer(sourceId)
                                                                             : Doc::shared_ptr<Doc::Layer>();
    // A reader that left no single active layer, or a source that is not a raster layer: there
    // is nothing to build the working copy from.
    if (!layer || layer->RasterPlane().channelCount() == 0 || layer->RasterPlane().width() <= 0 ||
        layer->RasterPlane().height() <= 0) {
        errorText = noSourceLayerText();
        return;
    }
    DS::PixelPlane source(layer->RasterPlane());
    source.setProfile(document->GetProfile());
    labReady = dataUtils->makeSrcLab(source, progress);
}
