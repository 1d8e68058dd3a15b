// Thumbnails of layers, masks, selections and the document, made in the background: the
// compositor's requests become jobs of the thumbnail maker, whose results come back here on
// the GUI thread and are stored with every history state that shares the stale thumbnail.
#include "document/workspace/WorkSpace.h"

#include "core/pyramid/DataPyramid.h"
#include "core/pyramid/PyramidLevel.h"
#include "core/pyramid/PyramidScaledPP.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/LayerGroup.h"
#include "document/Selection.h"
#include "document/scenegraph/BaseNodeSG.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/thumbnails/ThumbnailThread.h"

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;
using Detail::ThumbnailThread;

namespace {

// From the coarsest level towards level 0, the first one with nothing left to recompute;
// level 0 when every coarser one is stale.
int readyLevel(const DS::DataPyramid& pyramid)
{
    // A coarse level has fewer pixels to scale down. With four levels of which 3 and 2 are stale
    // and 1 is not, the result is 1. An empty pyramid also gives 0, so callers check for levels
    // first.
    for (int i = pyramid.levelCount() - 1; i > 0; --i)
        if (pyramid.level(i).unvalidated().isEmpty())
            return i;
    return 0;
}

int readyLevel(const DS::PyramidScaledPP& pyramid)
{
    // The size is cast to int before the subtraction, so an empty list gives -1 and skips the loop
    // instead of wrapping around to a huge index.
    for (int i = int(pyramid.levels.size()) - 1; i > 0; --i)
        if (pyramid.levels[std::size_t(i)].dirty.isEmpty())
            return i;
    return 0;
}

} // namespace

bool WorkSpace::IsGenerateThumbnail() const
{
    return sceneGraph_->generateThumbnails;
}

void WorkSpace::SetGenerateThumbnail(bool on)
{
    sceneGraph_->generateThumbnails = on;
}

// What is cleared is the queue of pending requests. Jobs already handed to the thumbnail thread go
// on.
void WorkSpace::ResetThumbnailsStatistic()
{
    sceneGraph_->ThumbnailRequests().clear();
}

// Turns each queued request into a job holding the document, the object and a plane of pixels from
// its pyramid. Requests whose source is not available are dropped; they are not put back into the
// queue.
void WorkSpace::GenerateThumbnails()
{
    deferredViewWork_ &= ~16u;
    std::vector<Detail::sThumbnailInfo>& requests = sceneGraph_->ThumbnailRequests();
    if (requests.empty())
        return;
    bool any = false;
    // Copied: an announcement below may reach code that adds requests.
    const std::vector<Detail::sThumbnailInfo> list = requests;
    // Emptied before the loop, so that requests added while it runs stay queued for the next call.
    requests.clear();
    for (const Detail::sThumbnailInfo& r : list) {
        ThumbnailThread::sJob job;
        job.document = document_.get();
        const int type = int(r.type);
        const unsigned id = r.id;
        // Layer id 0 stands for the whole document: the pixels come from the composite and the
        // root group is the object that receives the thumbnail.
        if (type == TT_Layer && id == 0) {
            if (sceneGraph_->State() == 1 || !document_ || !document_->GetRootGroup())
                continue;
            DS::DataPyramid& composite = sceneGraph_->CompositePyramid();
            if (composite.levelCount() == 0)
                continue;
            job.type = TT_Layer;
            job.object = document_->GetRootGroup().get();
            job.plane = DS::PixelPlane(composite.level(readyLevel(composite)));
        } else if (type == TT_Selection) {
            const Selection* selection = document_ ? document_->GetSelection(id, false).get() : nullptr;
            DS::DataPyramid& pyramid = sceneGraph_->SelectionPyramid();
            // Nothing can be rendered, but the request is still answered with the signal, without
            // a job.
            if (!selection || pyramid.levelCount() == 0) {
                emit ThumbnailReady(TT_Selection, int(id));
                continue;
            }
            job.type = TT_Selection;
            job.object = selection;
            job.plane = DS::PixelPlane(pyramid.level(readyLevel(pyramid)));
        } else if (type == TT_Layer || type == TT_Mask) {
            Detail::cBaseNodeSG* node = sceneGraph_->LayerNode(id);
            if (!node || !node->layer)
                continue;
            const DS::PyramidScaledPP& pyramid = type == TT_Mask ? node->maskCache : node->dataCache;
            if (pyramid.levels.empty())
                continue;
            const DS::PyramidLevelScaledPP& level = pyramid.levels[std::size_t(readyLevel(pyramid))];
            // readyLevel can fall back to a level 0 that is itself stale, so the pixels are
            // obtained through ValidateData for the full rectangle and not read from the level
            // directly. Only colour and alpha mask channels are asked for.
            const DS::PixelPlane& plane = level.ValidateData(
                level.plane.rect(), level.plane.channelSet(DS::CF_Color | DS::CF_AlphaMask));
            job.type = eThumbnailType(type);
            job.object = node->layer.data();
            job.plane = plane;
        } else {
            continue;
        }
        thumbnailThread_->FillJobData(&job);
        any = true;
    }
    // The jobs are enabled once, after the whole batch has been filled in.
    if (any)
        thumbnailThread_->SetEnableJobContext(true);
}

// Receives a finished job and stores its image. The objects may have gone while the job was
// running, hence the checks for a live job and for the cast results before an id or tag is read.
void WorkSpace::SignalFromThumbnailThread(int, const void* data)
{
    const auto* job = static_cast<const ThumbnailThread::sJob*>(data);
    if (!job || !job->IsLive())
        return;
    const int type = int(job->type);
    if (type > 2)
        return;
    const DocumentData* jobDocument = job->document.data();
    unsigned id = 0;
    QString itemTag, newTag;
    if (type == TT_Selection) {
        const auto* selection = qobject_cast<const Selection*>(job->object.data());
        if (!selection)
            return;
        id = selection->Id();
        // itemTag identifies the thumbnail being replaced and newTag the content of the job's
        // document. The first finds the states sharing the old thumbnail, the second is stored
        // with the new image.
        itemTag = selection->GetThumbnailTag();
        newTag = genThumbnailTag(jobDocument, selection);
    } else {
        const auto* layer = qobject_cast<const Layer*>(job->object.data());
        if (!layer)
            return;
        id = layer->Id();
        itemTag = layer->GetThumbnailTag(type == TT_Mask);
        newTag = genThumbnailTag(jobDocument, layer);
    }
    if (!itemTag.isEmpty()) {
        bool met = false;
        // When the history can flip, the alternate state has a tree of its own and is searched as
        // well. found starts as false for each tree, because each walk has to meet the job's
        // document by itself.
        for (int which = 0; which < (history_.CanFlipState() ? 2 : 1); ++which) {
            bool found = false;
            const UndoRedo* root = (which == 0 ? history_.CurrentState() : history_.AlternateState()).root.get();
            if (root && UpdateHistoryThumbnails(jobDocument, found, *root, type, id, job->image, itemTag, newTag))
                met = true;
        }
        // The walks did not come across the current document from the job's document onwards, so
        // the signal is not sent.
        if (!met)
            return;
    } else {
        // Without an old tag there is nothing to match in other states, so only the job's document
        // is updated.
        jobDocument->UpdateThumbnail(eThumbnailType(type), id, job->image, newTag);
    }
    emit ThumbnailReady(type, int(id));
}

// Walks the history in order and starts updating at the entry that holds the job's document. With
// entries A, B and C and a job made from B, A is skipped while B and C are examined. found is a
// reference, so the recursion into nested groups shares it. The result tells whether document_ was
// met, not whether an image was stored.
bool WorkSpace::UpdateHistoryThumbnails(const DocumentData* state, bool& found, const UndoRedo& group, int type,
                                        unsigned id, const QImage& image, const QString& itemTag,
                                        const QString& newTag)
{
    bool answer = false;
    for (const UndoRedo::DataHolder& entry : group.Entries()) {
        const DocumentData* doc = entry.document.get();
        if (!found) {
            if (doc != state)
                continue;
            found = true;
        }
        if (doc) {
            if (type == TT_Selection) {
                const Selection* item = doc->GetSelection(id, false).get();
                // An item qualifies if it still has the old thumbnail and that thumbnail no longer
                // fits its content. Items that got another thumbnail in the meantime, or whose old
                // one is still right, are left alone.
                if (item && item->GetThumbnailTag() == itemTag && genThumbnailTag(doc, item) != itemTag)
                    item->UpdateThumbnail(image, newTag);
            } else {
                const Layer* item = id == 0 ? static_cast<const Layer*>(doc->GetRootGroup().get()) : doc->GetLayer(id).get();
                if (item && item->GetThumbnailTag(type == TT_Mask) == itemTag && genThumbnailTag(doc, item) != itemTag)
                    item->UpdateThumbnail(image, type == TT_Mask, newTag);
            }
        }
        if (doc == document_.get())
            answer = true;
        if (const UndoRedo* nested = entry.group.get())
            if (UpdateHistoryThumbnails(state, found, *nested, type, id, image, itemTag, newTag))
                answer = true;
    }
    return answer;
}

bool WorkSpace::GetThumbnail(int type, unsigned id, QImage& out, int size) const
{
    if (!document_) {
        // Clears the output, so a caller reusing an image is not left with the previous thumbnail.
        out = QImage();
        return false;
    }
    return document_->GetThumbnail(eThumbnailType(type), id, out, size);
}

QString WorkSpace::GetThumbnailTag(int type, unsigned id) const
{
    return document_ ? document_->GetThumbnailTag(eThumbnailType(type), id) : QString();
}

// Opens no transaction and asks for none.
void WorkSpace::UpdateThumbnail(int type, unsigned id, const QImage& image, const QString& tag)
{
    if (document_)
        document_->UpdateThumbnail(eThumbnailType(type), id, image, tag);
}

} // namespace Tavno::Document
