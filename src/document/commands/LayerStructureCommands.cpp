/*
 * Adds, copies and deletes the layers, groups, masks and effects of a workspace's document, and
 * reports which deletions and clipboard actions are possible. The layer creators build and name a
 * layer, run prepare on it, pick its place with placeNew and hand both to addLayer. Edits go
 * through WorkSpace between one BeginTransaction and one Commit, so several changes made by one
 * command stay together. Checks, and the question about a group's contents, come before the
 * transaction opens, so a refused or cancelled call has nothing to roll back. CanDelete and
 * ClipboardFlags only read the document.
 */
#include "document/commands/LayerStructureCommands.h"

#include "document/ActiveLayers.h"
#include "document/AdjustLayer.h"
#include "document/Adjustment.h"
#include "document/ArtisticLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
#include "document/commands/LayerMergeCommands.h"
#include "document/commands/FitDocumentSizeToThumbnailSize.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/InnerGlow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/OuterGlow.h"
#include "document/effects/ProjectedShadow.h"
#include "document/effects/Satin.h"
#include "document/history/UndoRedo.h"
#include "document/workspace/ClassTexts.h"
#include "document/workspace/LayerTreeVisitors.h"
#include "document/workspace/WorkSpace.h"

#include <QCoreApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>

#include <cstdint>

namespace Tavno::Document::UserCommands {

namespace DS = Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

namespace {

constexpr int kThumbnailSide = 256;

// Ids of the group to insert into and of the layer to sit next to. Parent 0 is the root group and
// sibling 0 means no neighbour, so a default Placement stands for the root.
struct Placement {
    unsigned parent = 0;
    unsigned sibling = 0;
};

// Where a new layer goes: into an unlocked selected group (unless intoGroup is false), next to
// the first active layer in its unlocked parent, else on top of the root.
Placement placeNew(const DocumentData& document, const ActiveLayers& active, bool intoGroup)
{
    const unsigned ref = active.layers.empty() ? 0u : active.layers.front();
    const shared_ptr<Layer>& layer = document.GetLayer(ref);
    if (ref == 0 || !layer)
        return {};
    // The two sets matter separately: going inside the group needs both free of LL_All, going next
    // to the layer needs only the inherited set free. For example, a group 7 with its own full
    // lock, lying in an unlocked root, gives {0, 7}: the new layer lands beside the locked group,
    // not in it.
    LayerLocks inherited;
    LayerLocks own;
    const LayerGroup* parent = document.DetailLayerLocks(ref, inherited, own);
    if (intoGroup && layer->LayerType() == LT_Group && !(inherited & LL_All) && !(own & LL_All))
        return {ref, 0};
    if (parent && !(inherited & LL_All))
        return {parent->Id(), ref};
    return {};
}

// True when LL_All is set on the layer itself or inherited from above. Partial locks such as
// LL_Alpha or LL_Mask don't count here.
bool fullyLocked(const DocumentData& document, unsigned id)
{
    LayerLocks inherited;
    LayerLocks own;
    document.DetailLayerLocks(id, inherited, own);
    return (inherited & LL_All) || (own & LL_All);
}

// Setup shared by every new layer; the thumbnail is a transparent image of the fitted size.
void prepare(const WorkSpace& workspace, Layer& layer, bool thumbnail)
{
    const DocumentData& document = *workspace.GetDocument();
    layer.SetBlendChannels(document.GetChannelSet());
    shared_ptr<LayerCombiner> combiner(new LayerCombiner);
    // The type is read from the layer, so the same setup serves groups and plain layers; only
    // groups get the pass-through mode.
    if (layer.LayerType() == LT_Group)
        combiner->SetMode(LayerCombiner::PassThrough);
    layer.SetCombiner(combiner);
    // A new layer has no content yet, so its opacity bounds start as an empty rectangle.
    layer.SetOpacityBounds(RectT<int>(), true);
    if (thumbnail) {
        const Tavno::Detail::SizeT<int> size = FitDocumentSizeToThumbnailSize(document.GetSize(), kThumbnailSide);
        // Each side is held to at least 1, because a very long, thin document could shrink to a
        // side of 0 and QImage would then be null. The fill is needed since a new QImage holds
        // uninitialised pixels.
        QImage image(std::max(size.width, 1), std::max(size.height, 1), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        layer.UpdateThumbnail(image, false, QString());
    }
}

// Inserts the layer and, when moveIn is given, moves those layers into it within the same
// transaction. Returns the new id, or 0 if the layer wasn't added.
unsigned addLayer(WorkSpace* workspace, shared_ptr<Layer> layer, const Placement& at, eInsertMode mode,
                  const QString& text, const ActiveLayers* moveIn = nullptr)
{
    workspace->BeginTransaction(text, QString(), bmEdit);
    const unsigned id = workspace->internalAddLayer(layer, true, at.parent, at.sibling, mode);
    // The new id is the destination of the move, so it must exist first; with id 0 the move is
    // skipped, while Commit still runs to close the transaction.
    if (id != 0 && moveIn)
        workspace->MoveLayer(*moveIn, id, 0, IM_Above);
    workspace->Commit();
    return id;
}

// Guard for the commands here: the workspace pointer is tested before it is asked for its
// document, so null is accepted.
bool usable(const WorkSpace* workspace)
{
    return workspace && workspace->GetDocument();
}

// True when the history's active group is something other than the root of the current state.
// Duplicate and CanDelete refuse to work in that case.
bool inIsolationGroup(const WorkSpace* workspace)
{
    const UndoRedoTree::sState& state = workspace->History().CurrentState();
    const UndoRedo* group = workspace->History().ActiveGroup(state);
    return group && group != state.root.get();
}

// Builds a history text with the name attached as a marked argument. The %1 in first is not filled
// in here: first 'A "%1"', name B and context C give 'A "%1"{TT1}B{TC1}C{/TT1}'.
QString markedText(const QString& first, const QString& name, const char* context)
{
    return first + QStringLiteral("{TT1}") + name + QStringLiteral("{TC1}") + QLatin1String(context) +
           QStringLiteral("{/TT1}");
}

// The group question; 1 group and contents, 0 the group only, -1 cancelled.
int askGroupRemoval(const QString& name)
{
    QMessageBox box(QMessageBox::Question, QString(),
                    QCoreApplication::translate("Document", " Delete the group '%1' and its contents or delete only the group ?")
                        .arg(name),
                    QMessageBox::NoButton, nullptr);
    QPushButton* all = box.addButton(QCoreApplication::translate("Document", "Group and Contents"), QMessageBox::YesRole);
    QPushButton* only = box.addButton(QCoreApplication::translate("Document", "Group Only"), QMessageBox::NoRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(all);
    box.exec();
    // The clicked button is compared by pointer, because the return value of exec is not
    // meaningful for custom buttons. Cancel, or closing the box, matches neither button and falls
    // through to -1.
    if (box.clickedButton() == all)
        return 1;
    if (box.clickedButton() == only)
        return 0;
    return -1;
}

} // namespace

unsigned CreateRasterLayer(WorkSpace* workspace, const ActiveLayers& active, eInsertMode mode)
{
    if (!usable(workspace))
        return 0;
    shared_ptr<RasterLayer> layer(new RasterLayer);
    layer->SetName(workspace->NextLayerName(LT_Raster));
    prepare(*workspace, *layer, true);
    return addLayer(workspace, layer, placeNew(*workspace->GetDocument(), active, true), mode,
                    QStringLiteral("New Layer"));
}

// Only kind 5 is accepted and yields an invert adjustment; other kinds return 0 before a layer is
// made. A non-empty active selection becomes the layer's mask.
unsigned CreateAdjustLayer(WorkSpace* workspace, const ActiveLayers& active, int kind, eInsertMode mode)
{
    if (!usable(workspace) || kind != 5)
        return 0;
    const DocumentData& document = *workspace->GetDocument();
    shared_ptr<AdjustLayer> layer(new AdjustLayer);
    shared_ptr<Adjustment> adjustment(new Adjustment_Invert);
    layer->SetAdjustment(adjustment);
    // The two-argument form of arg fills both places in one pass, so a % sequence inside the
    // adjustment's name is not itself replaced.
    layer->SetName(QStringLiteral(" %1 %2").arg(adjustment->Name(), workspace->NextLayerName(LT_Adjust)));
    prepare(*workspace, *layer, true);
    const shared_ptr<Selection>& selection = document.GetSelection(workspace->ActiveSelection(), false);
    if (selection && selection->Raster() && !selection->OpacityBounds().isEmpty()) {
        // The mask covers the whole document, while the selection raster may cover just a part.
        // Zeroing first gives the area outside the selection a defined value. With a 100 x 80
        // document and a 20 x 10 raster at offset (30, 40), columns 30 to 49 of rows 40 to 49 take
        // the selection's values and the rest stays 0.
        DS::DataChannel::shared_ptr_t mask(new DS::DataChannel(document.GetSize(), DS::CT_UInt8));
        const std::uint8_t zero = 0;
        mask->fillRect(mask->rect(), &zero);
        mask->copy(*selection->Raster(), selection->Raster()->rect(), selection->Offset());
        layer->SetMask(mask);
        layer->SetMaskLinked(true);
        // This has to come after prepare, which sets the blend channels from the document and
        // would overwrite an added Mask channel.
        DS::ChannelSet blend = layer->BlendChannels();
        blend.add(DS::Mask);
        layer->SetBlendChannels(blend);
    }
    const QString first = QStringLiteral("New Layer \"%1\"");
    const QString name = Tavno::Document::Detail::ClassInfoText(adjustment.get(), "AdjustmentName");
    return addLayer(workspace, layer, placeNew(document, active, true), mode, markedText(first, name, "Adjustments"));
}

unsigned CreateGroupLayer(WorkSpace* workspace, const ActiveLayers& active, eInsertMode mode, bool group)
{
    if (!usable(workspace))
        return 0;
    shared_ptr<LayerGroup> layer(new LayerGroup);
    layer->SetName(workspace->NextLayerName(LT_Group));
    // Groups are set up without the transparent starting thumbnail the other new layers get.
    prepare(*workspace, *layer, false);
    // With group set, the active layers are moved in whatever their number. Without it, two or
    // more are moved in, while a single active layer merely decides where the empty group goes.
    const bool moveIn = group || active.layers.size() >= 2;
    // A copy, because active may refer to the workspace's own active layers, and adding the group
    // could change that list before the move uses it. The placement passes false for intoGroup: if
    // group 4 is active, the new group must land beside 4, since 4 can't be moved into its own
    // child.
    const ActiveLayers moved = active;
    return addLayer(workspace, layer, placeNew(*workspace->GetDocument(), active, false), mode,
                    group ? QStringLiteral("Group Layers") : QStringLiteral("New Group"), moveIn ? &moved : nullptr);
}

unsigned CreateArtisticLayer(WorkSpace* workspace, const ActiveLayers& active, eInsertMode mode)
{
    if (!usable(workspace))
        return 0;
    shared_ptr<ArtisticLayer> layer(new ArtisticLayer);
    // The data holder is attached before the layer enters the document, so the layer is never
    // added without one.
    layer->SetDataHolder(ArtisticLayer::HolderPtr(new ArtisticLayer::sDataHolder));
    layer->SetName(workspace->NextLayerName(LT_Artistic));
    prepare(*workspace, *layer, true);
    return addLayer(workspace, layer, placeNew(*workspace->GetDocument(), active, true), mode,
                    QStringLiteral("New Artistic"));
}

// Returns a new effect for the kind, or null for a kind not listed. CreateLayerEffect relies on
// that null to stop before it opens a transaction.
shared_ptr<LayerEffect> MakeLayerEffect(int kind)
{
    switch (kind) {
    case LayerEffect::ET_Emboss: return shared_ptr<LayerEffect>(new Emboss);
    case LayerEffect::ET_ColorOverlay: return shared_ptr<LayerEffect>(new ColorOverlay);
    case LayerEffect::ET_DropShadow: return shared_ptr<LayerEffect>(new DropShadow);
    case LayerEffect::ET_InnerShadow: return shared_ptr<LayerEffect>(new InnerShadow);
    case LayerEffect::ET_Satin: return shared_ptr<LayerEffect>(new Satin);
    case LayerEffect::ET_OuterGlow: return shared_ptr<LayerEffect>(new OuterGlow);
    case LayerEffect::ET_InnerGlow: return shared_ptr<LayerEffect>(new InnerGlow);
    case LayerEffect::ET_ColorStroke: return shared_ptr<LayerEffect>(new ColorStroke);
    case LayerEffect::ET_Bevel: return shared_ptr<LayerEffect>(new Bevel);
    case LayerEffect::ET_Scarf: return shared_ptr<LayerEffect>(new Scarf);
    case LayerEffect::ET_PerspectiveShadow: return shared_ptr<LayerEffect>(new PerspectiveShadow);
    default: return shared_ptr<LayerEffect>();
    }
}

void CreateLayerEffect(WorkSpace* workspace, const ActiveLayers& active, int kind, int position)
{
    const unsigned id = active.SingleLayer();
    if (!usable(workspace) || id == 0 || !workspace->GetDocument()->GetLayer(id))
        return;
    const shared_ptr<LayerEffect> effect = MakeLayerEffect(kind);
    if (!effect)
        return;
    const QString name = Tavno::Document::Detail::ClassInfoText(effect.get(), "EffectName");
    workspace->BeginTransaction(markedText(QStringLiteral("Add Layer Effect \"%1\""), name, "LayerEffects"), QString(),
                                bmEdit);
    workspace->AddLayerEffect(id, effect, position);
    workspace->Commit();
}

// Copies effects, a mask or whole layers, tested in that order. Effects and masks go from the one
// layer in what to the workspace's single active layer; whole layers are left to
// WorkSpace::Duplicate. It does nothing during a transaction or in an isolation group.
void Duplicate(WorkSpace* workspace, const shared_ptr<DocumentData>& sourceState, const ActiveLayers& what,
               const PointT<int>& offset, const QString& text, const QString& newName)
{
    if (!usable(workspace) || !sourceState || what.layers.empty() || workspace->InTransaction() ||
        inIsolationGroup(workspace))
        return;
    // Held: the source may be the state the transaction replaces.
    const shared_ptr<DocumentData> source = sourceState;
    // Compared before any transaction begins, as the workspace's document may be a different
    // object afterwards. The result picks between the "Duplicate" and "Copy" texts and, for whole
    // layers, the busy mode.
    const bool same = source.get() == workspace->GetDocument().get();
    const unsigned target = workspace->GetActiveLayers().SingleLayer();
    if (what.effectsActive) {
        if (target == 0 || !workspace->GetDocument()->GetLayer(target) || what.layers.size() != 1)
            return;
        // Within one document, a layer's effects are not copied onto the layer itself. Ids are
        // compared only when the documents match, since equal ids in different documents don't
        // mean the same layer.
        if (same && what.layers.front() == target)
            return;
        const shared_ptr<Layer>& from = source->GetLayer(what.layers.front());
        if (!from)
            return;
        QString shown = text;
        if (shown.isEmpty()) {
            if (what.effects.size() == 1)
                shown = same ? QStringLiteral("Duplicate Layer Effect") : QStringLiteral("Copy Layer Effect");
            else
                shown = same ? QStringLiteral("Duplicate Layer Effects") : QStringLiteral("Copy Layer Effects");
        }
        workspace->BeginTransaction(shown, QString(), bmEdit);
        // Copies in the listed order, appended; indices outside the source's list are passed over.
        for (int index : what.effects) {
            if (index < 0 || index >= int(from->Effects().size()) || !from->Effects()[std::size_t(index)])
                continue;
            // Each effect is cloned, so later edits to the target's effect don't reach the source.
            // The shared_ptr takes over the raw pointer Clone returns.
            shared_ptr<LayerEffect> copy(static_cast<LayerEffect*>(from->Effects()[std::size_t(index)]->Clone()));
            workspace->AddLayerEffect(target, copy, -1);
        }
        workspace->Commit();
        return;
    }
    if (what.maskTarget != 0) {
        if (what.layers.size() != 1 || what.layers.front() == 0 || target == 0)
            return;
        if (same && what.layers.front() == target)
            return;
        const shared_ptr<Layer>& from = source->GetLayer(what.layers.front());
        if (!from || !from->Mask() || !workspace->GetDocument()->GetLayer(target))
            return;
        workspace->BeginTransaction(text.isEmpty() ? QStringLiteral("Copy Layer Mask") : text, QString(), bmEdit);
        workspace->SetLayerMask(target, from->Mask(), from->MaskOffset(), false);
        workspace->Commit();
        return;
    }
    QString shown = text;
    if (shown.isEmpty()) {
        if (what.layers.size() == 1)
            shown = same ? QStringLiteral("Duplicate Layer") : QStringLiteral("Copy Layer");
        else
            shown = same ? QStringLiteral("Duplicate Layers") : QStringLiteral("Copy Layers");
    }
    workspace->BeginTransaction(shown, QString(), same ? bmEdit : bmLongOperation);
    workspace->Duplicate(source, what, offset);
    // Read again after duplicating, because the name goes to the layer active now. With several
    // active layers SingleLayer gives 0 and newName is ignored. Renaming before Commit keeps it in
    // the same step as the copy.
    const unsigned copy = workspace->GetActiveLayers().SingleLayer();
    if (!newName.isEmpty() && copy != 0)
        workspace->SetLayerName(copy, newName);
    workspace->Commit();
}

// With one layer, dmAuto follows what is active: the mask first, then the effects, then the layer
// itself; the explicit modes override that. Locks, open transactions and isolation groups are
// tested by CanDelete, not here.
void Delete(WorkSpace* workspace, const ActiveLayers& active, bool contents, eDeleteMode mode)
{
    if (!usable(workspace) || active.layers.empty())
        return;
    const unsigned id = active.layers.front();
    const shared_ptr<Layer> layer = workspace->GetDocument()->GetLayer(id);
    if (!layer)
        return;
    if (active.layers.size() == 1) {
        if (mode == dmMask || (mode == dmAuto && active.maskTarget != 0)) {
            if (!layer->Mask())
                return;
            workspace->BeginTransaction(QStringLiteral("Remove Layer Mask"), QString(), bmEdit);
            // A null channel is how the mask is removed.
            workspace->SetLayerMask(id, DS::DataChannel::shared_ptr_t(), PointT<int>(0, 0), false);
            workspace->Commit();
            return;
        }
        if (mode == dmEffects || (mode == dmAuto && active.effectsActive)) {
            if (layer->Effects().empty())
                return;
            workspace->BeginTransaction(active.effects.size() == 1 ? QStringLiteral("Remove Layer Effect")
                                                                   : QStringLiteral("Remove Layer Effects"),
                                        QString(), bmEdit);
            workspace->RemoveLayerEffects(active);
            workspace->Commit();
            return;
        }
        const bool groupWithChildren =
            layer->LayerType() == LT_Group && !static_cast<const LayerGroup*>(layer.get())->Children().empty();
        // An empty group is removed like a plain layer, without the question, as there are no
        // contents to keep or lose.
        if (!groupWithChildren) {
            if (mode == dmUngroup)
                return;
            workspace->BeginTransaction(QStringLiteral("Remove Layer"), QString(), bmEdit);
            workspace->RemoveLayer(id, false);
            workspace->Commit();
            return;
        }
        if (mode == dmUngroup) {
            workspace->BeginTransaction(QStringLiteral("Ungroup Layers"), QString(), bmEdit);
            // The false keeps the children: only the group itself is removed. The "Group Only"
            // answer below ends in the same call, under a different history text.
            workspace->RemoveLayer(id, false);
            workspace->Commit();
            return;
        }
        bool withContents = true;
        // The question is asked only when the caller hasn't already settled it with contents.
        // Cancelling returns before BeginTransaction, so the history is untouched.
        if (!contents) {
            const int answer = askGroupRemoval(layer->Name());
            if (answer < 0)
                return;
            withContents = answer == 1;
        }
        workspace->BeginTransaction(QStringLiteral("Remove Layer"), QString(), bmEdit);
        workspace->RemoveLayer(id, withContents);
        workspace->Commit();
        return;
    }
    // Several layers can only be removed whole; the mask, effects and ungroup modes need a single
    // layer. The group question is not asked on this path.
    if (mode == dmUngroup || mode == dmMask || mode == dmEffects)
        return;
    workspace->BeginTransaction(QStringLiteral("Remove Layers"), QString(), bmEdit);
    workspace->RemoveLayer(active);
    workspace->Commit();
}

// Mask, effects and ungroup need a single layer that is not fully locked. Removing layers is
// refused if one of them, or something inside a selected group, is locked, or if the root would be
// left empty.
bool CanDelete(const WorkSpace* workspace, const ActiveLayers& active, eDeleteMode mode)
{
    if (!usable(workspace) || active.layers.empty() || workspace->InTransaction() || inIsolationGroup(workspace))
        return false;
    const DocumentData& document = *workspace->GetDocument();
    const unsigned single = active.SingleLayer();
    const shared_ptr<Layer>& layer = document.GetLayer(single);
    if (mode == dmAuto && (active.maskTarget != 0 || active.effectsActive))
        return single != 0 && layer && !fullyLocked(document, single);
    if (mode == dmMask)
        return single != 0 && layer && layer->Mask() && !fullyLocked(document, single);
    if (mode == dmEffects)
        return single != 0 && layer && layer->EffectsCount(LayerEffect::PR_All) > 0 && !fullyLocked(document, single);
    if (mode == dmUngroup)
        return single != 0 && layer && layer->LayerType() == LT_Group && !fullyLocked(document, single);
    int topLevel = 0;
    for (unsigned id : active.layers) {
        const shared_ptr<Layer>& l = document.GetLayer(id);
        if (!l)
            continue;
        if (fullyLocked(document, id))
            return false;
        if (l->LayerType() == LT_Group) {
            // The layer's own and inherited locks were checked above; this visitor looks
            // downwards, so a locked layer deep in a group also blocks removing that group.
            Helpers::ExistLockedChildren scan;
            l->Accept(&scan);
            if (scan.stop)
                return false;
        }
        const shared_ptr<LayerGroup>& parent = document.GetParentGroup(id);
        if (parent && parent->Id() == 0)
            ++topLevel;
    }
    // Counts selected layers directly under the root, whose id is 0. If the root has 3 children,
    // selecting all 3 gives 3 == 3 and is refused, while 2 of them plus a nested layer gives 2 and
    // is allowed.
    return topLevel != int(document.GetRootGroup()->Children().size());
}

int ClipboardFlags(WorkSpace* workspace)
{
    if (!usable(workspace))
        return 0;
    const DocumentData& document = *workspace->GetDocument();
    // Just the alpha-mask kind of working channels matters below; an empty result means that none
    // of them is being worked on.
    const DS::ChannelSet special = workspace->WorkingChannels().filter(DS::CF_AlphaMask);
    // Tested before the selection checks, so copying is offered here even when the selection is
    // empty.
    if (special.contains(DS::Selection))
        return cfCopy;
    const shared_ptr<Selection>& selection = document.GetSelection(workspace->ActiveSelection(), false);
    const ActiveLayers& active = workspace->GetActiveLayers();
    if (!selection || !selection->Raster() || selection->OpacityBounds().isEmpty() || active.layers.empty())
        return 0;
    bool anyVisible = false;
    for (unsigned id : active.layers) {
        const shared_ptr<Layer>& l = document.GetLayer(id);
        anyVisible = anyVisible || (l && l->IsCommonVisible());
    }
    if (!anyVisible)
        return 0;
    // Merged copying depends on MergeFlags alone, so it stays available when several layers are
    // active and no single layer is found.
    const int merged = MergeFlags(workspace, active) != 0 ? cfMerged : 0;
    const unsigned single = active.SingleLayer();
    const shared_ptr<Layer>& layer = document.GetLayer(single);
    if (!layer)
        return merged;
    const int copy = merged + cfCopy;
    const int full = merged + cfCopy + cfChange;
    // Changing content, unless the mask is being worked on, needs a raster layer and either no
    // special channel or Alpha among them. Other layers can still be copied.
    if (!special.contains(DS::Mask)) {
        const bool raster = layer->LayerType() == LT_Raster;
        if (!(raster && (special.isEmpty() || special.contains(DS::Alpha))))
            return copy;
    }
    const LayerLocks locks = document.TotalLayerLocks(single);
    if (locks & LL_All)
        return copy;
    // With alpha locked, change is allowed only when special channels are chosen and Alpha isn't
    // one of them. After the test above, that means the mask: {Mask} gives full, while an empty
    // set or {Mask, Alpha} gives copy.
    if (locks & LL_Alpha)
        return !special.isEmpty() && !special.contains(DS::Alpha) ? full : copy;
    // A mask lock blocks change only while the mask is among the working channels; a raster
    // layer's pixels can still be changed.
    if (locks & LL_Mask)
        return !special.contains(DS::Mask) ? full : copy;
    return full;
}

} // namespace Tavno::Document::UserCommands
