/*
 * Wraps the work space's merge and rasterize operations in one transaction each, and works out
 * which merges a menu could offer. MergeFlags may answer several bits at once, while MergeLayer
 * expects a single one of them.
 */
#include "document/commands/LayerMergeCommands.h"

#include "document/ActiveLayers.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/workspace/LayerTreeVisitors.h"
#include "document/workspace/WorkSpace.h"

namespace Tavno::Document::UserCommands {

namespace {

// A combination of bits matches no case and gets the text for merging layers.
QString mergeText(unsigned flag)
{
    switch (flag) {
    case lmGroup:
        return QStringLiteral("Merge Group");
    case lmVisible:
        return QStringLiteral("Merge Visible");
    case lmAll:
        return QStringLiteral("Merge All");
    default:
        return QStringLiteral("Merge Layers");
    }
}

} // namespace

void MergeLayer(WorkSpace* workspace, const ActiveLayers& active, unsigned flag)
{
    if (!workspace)
        return;
    workspace->BeginTransaction(mergeText(flag), QString(), bmLongOperation);
    // The mask 3 covers lmGroup and lmLayers, the merges that depend on the chosen layers;
    // lmVisible and lmAll give false there.
    workspace->MergeLayer(active, (flag & 3u) != 0, flag == lmVisible);
    workspace->Commit();
}

unsigned MergeFlags(WorkSpace* workspace, const ActiveLayers& active)
{
    if (!workspace || !workspace->GetDocument())
        return 0;
    const DocumentData& document = *workspace->GetDocument();
    // Normalizing works on a copy, since the number of layers originally chosen is still needed
    // below.
    ActiveLayers list = active;
    document.NormalizeActiveLayers(list, 0);
    if (list.layers.empty())
        return 0;
    int visible = 0;
    int groups = 0;
    for (unsigned id : list.layers) {
        const shared_ptr<Layer>& layer = document.GetLayer(id);
        if (!layer || !layer->IsVisible())
            continue;
        ++visible;
        if (layer->LayerType() == LT_Group)
            ++groups;
    }
    unsigned whole = 0;
    const LayerGroup& root = *document.GetRootGroup();
    // Whole-document merges are offered only with one chosen layer. Merging the visible ones is
    // added only if something is hidden, as it would otherwise equal merging all.
    if (root.HasManyLayers() && active.layers.size() == 1) {
        Helpers::ExistHiddenAndVisible scan;
        root.Accept(&scan);
        if (scan.visible >= 1)
            whole = scan.hidden >= 1 ? lmAll | lmVisible : lmAll;
    }
    if (visible == 0)
        return whole;
    // A single visible group in a document with hidden and visible layers gives 8 + 4 + 1 = 13.
    if (groups == 1 && visible == 1 && active.layers.size() == 1)
        return whole | lmGroup;
    // One visible layer chosen together with a hidden one is enough here: the list then has two
    // entries.
    if (visible >= 2 || list.layers.size() >= 2)
        return whole | lmLayers;
    return whole;
}

void RasterizeLayer(WorkSpace* workspace, const ActiveLayers& active, const QString& text)
{
    if (!workspace)
        return;
    workspace->BeginTransaction(text.isEmpty() ? QStringLiteral("Rasterize Layer") : text, QString(), bmEdit);
    workspace->RasterizeLayer(active);
    workspace->Commit();
}

} // namespace Tavno::Document::UserCommands
