/*
 * Changes layer states: visibility, locks, masks, effects and stacking order. The on/off commands
 * for one layer share toggle, which first asks the work space to reach the wanted state by moving
 * through the history and records a new step only if that fails. Each gives it a tag, a pointer to
 * the wanted value and a check function that reads this value back. The other commands record an
 * ordinary step, and the functions answering flags only read the document.
 */
#include "document/commands/LayerStateCommands.h"

#include "core/datachannel/DataChannel.h"
#include "document/ActiveLayers.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/LayerEffect.h"
#include "document/LayerGroup.h"
#include "document/Selection.h"
#include "document/workspace/WorkSpace.h"
#include "processing/BaseDataProcessing.h"
#include "processing/DataProcessing.h"
#include "processing/Invert.h"

#include <cstdint>

namespace Tavno::Document::UserCommands {

namespace DS = Tavno::DataStorage;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;

namespace {

constexpr unsigned kToggleFlags = wscActiveLayers | wscLayerAppearance; // 192

// Id 0 means no layer, and a null document is accepted, so the check functions can call this with
// whatever they are handed.
const Layer* layerIn(const DocumentData* document, unsigned id)
{
    return document && id != 0 ? document->GetLayer(id).get() : nullptr;
}

const Layer* layerOf(WorkSpace* workspace, unsigned id)
{
    return workspace ? layerIn(workspace->GetDocument().get(), id) : nullptr;
}

unsigned firstLayer(const ActiveLayers& active)
{
    return active.layers.empty() ? 0u : active.layers.front();
}

// The id is written in hexadecimal: layer 26 with "Lock" gives "1aLock". The tag thus differs by
// layer and by kind of state.
QString tagOf(unsigned id, const char* suffix)
{
    return QString::number(id, 16) + QLatin1String(suffix);
}

// The state toggle: a history move when one reaches the wanted state, else one tagged step.
template <typename Change>
void toggle(WorkSpace* workspace, const QString& text, const QString& tag, unsigned id, const void* wanted,
            WorkSpace::StateCheck check, Change change)
{
    // The wanted value is passed as an untyped pointer, so its type must be exactly the one the
    // check casts to. It points at a variable of the caller, which lives until this call returns.
    if (workspace->SmartRestoreDocumentState(tag, id, wanted, check, kToggleFlags))
        return;
    // The tag is carried in the step's text behind a {UT} marker, as in "Hide
    // Layer{UT}1aLayerVisible". It must be the same tag that the search above is given.
    workspace->BeginTransaction(text + QStringLiteral("{UT}") + tag, QString(), bmEdit);
    change();
    workspace->Commit();
}

// Like the other checks, answers 1 when the document has the wanted state, 0 when it has the
// opposite or another one, and -1 when it cannot be compared, here because the layer is missing.
int visibleCheck(const DocumentData* document, unsigned id, const void* wanted)
{
    const Layer* layer = layerIn(document, id);
    if (!layer)
        return -1;
    return layer->IsCommonVisible() == *static_cast<const bool*>(wanted) ? 1 : 0;
}

int lockCheck(const DocumentData* document, unsigned id, const void* wanted)
{
    const Layer* layer = layerIn(document, id);
    if (!layer)
        return -1;
    return layer->Locks() == *static_cast<const LayerLocks*>(wanted) ? 1 : 0;
}

// Only the Mask channel may differ. With a wanted set of Gray and Alpha, a layer blending Gray,
// Alpha and Mask answers 0, but one without Alpha answers -1, since moving to that state would
// change more than the mask.
int maskDisabledCheck(const DocumentData* document, unsigned id, const void* wanted)
{
    const Layer* layer = layerIn(document, id);
    if (!layer)
        return -1;
    const DS::ChannelSet& want = *static_cast<const DS::ChannelSet*>(wanted);
    DS::ChannelSet a = layer->BlendChannels();
    DS::ChannelSet b = want;
    a.remove(DS::Mask);
    b.remove(DS::Mask);
    if (a != b)
        return -1;
    return layer->BlendChannels().contains(DS::Mask) == want.contains(DS::Mask) ? 1 : 0;
}

int maskLinkedCheck(const DocumentData* document, unsigned id, const void* wanted)
{
    const Layer* layer = layerIn(document, id);
    if (!layer)
        return -1;
    return layer->IsMaskLinked() == *static_cast<const bool*>(wanted) ? 1 : 0;
}

// The check receives only a layer id, so the effect's index travels along with the wanted state.
struct EffectWanted {
    bool disabled;
    int index;
};

int effectDisabledCheck(const DocumentData* document, unsigned id, const void* wanted)
{
    const Layer* layer = layerIn(document, id);
    const EffectWanted& w = *static_cast<const EffectWanted*>(wanted);
    // The index was valid in the current document, but the document being checked may have fewer
    // effects, so it is tested again.
    if (!layer || w.index < 0 || w.index >= layer->EffectsCount(LayerEffect::PR_All))
        return -1;
    const shared_ptr<LayerEffect>& effect = layer->Effects()[std::size_t(w.index)];
    if (!effect)
        return -1;
    return effect->IsDisabled() == w.disabled ? 1 : 0;
}

int allEffectsCheck(const DocumentData* document, unsigned id, const void* wanted)
{
    const Layer* layer = layerIn(document, id);
    if (!layer)
        return -1;
    return layer->IsAllEffectsDisabled() == *static_cast<const bool*>(wanted) ? 1 : 0;
}

// Gives the position among the direct children only, -1 when the id is not one of them; layers
// inside nested groups are not found.
int indexIn(const LayerGroup::ChildList& children, unsigned id)
{
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i] && children[i]->Id() == id)
            return int(i);
    return -1;
}

} // namespace

void SetLayersCommonVisible(WorkSpace* workspace, const ActiveLayers& active, bool visible, const QString& text)
{
    const unsigned first = firstLayer(active);
    if (!layerOf(workspace, first))
        return;
    // Only a single layer goes through the history-aware toggle. Several layers are always changed
    // in a new, untagged step. In both cases the first layer must exist.
    if (active.layers.size() == 1) {
        const QString shown = !text.isEmpty() ? text : visible ? QStringLiteral("Show Layer") : QStringLiteral("Hide Layer");
        toggle(workspace, shown, tagOf(first, "LayerVisible"), first, &visible, &visibleCheck,
               [&] { workspace->SetLayerCommonVisible(first, visible); });
        return;
    }
    const QString shown = !text.isEmpty() ? text : visible ? QStringLiteral("Show Layers") : QStringLiteral("Hide Layers");
    workspace->BeginTransaction(shown, QString(), bmEdit);
    workspace->SetLayerCommonVisible(active, visible);
    workspace->Commit();
}

// Bit 1 stands for a hidden layer and bit 2 for a shown one, so 3 means a mixture and 0 that no
// layer was found.
int CommonVisibleFlags(WorkSpace* workspace, const ActiveLayers& active)
{
    if (!workspace || !workspace->GetDocument() || active.layers.empty())
        return 0;
    int bits = 0;
    for (unsigned id : active.layers) {
        const Layer* layer = layerOf(workspace, id);
        if (!layer)
            continue; // a missing layer is neither hidden nor shown
        bits |= layer->IsCommonVisible() ? 2 : 1;
    }
    return bits;
}

void SetLayerLock(WorkSpace* workspace, const ActiveLayers& active, LayerLocks locks, int mode)
{
    const unsigned id = active.SingleLayer();
    const Layer* layer = layerOf(workspace, id);
    if (!layer)
        return;
    const LayerLocks current = layer->Locks();
    // Mode 0 removes the given locks, -1 replaces the whole set, and any other value adds them.
    // With current bits 5 and locks 4 the results are 1, 4 and 5.
    const LayerLocks wanted = mode == 0 ? (current & ~locks) : mode == -1 ? locks : (current | locks);
    toggle(workspace, QStringLiteral("Lock State Changed"), tagOf(id, "Lock"), id, &wanted, &lockCheck,
           [&] { workspace->SetLayerLocks(id, wanted); });
}

void SetLayerMaskDisabled(WorkSpace* workspace, const ActiveLayers& active, bool disabled)
{
    const unsigned id = active.SingleLayer();
    const Layer* layer = layerOf(workspace, id);
    // Without a mask there is nothing to switch: Mask must not enter the blend set alone.
    if (!layer || !layer->Mask())
        return;
    // Starts from the current blend set so that only Mask changes; maskDisabledCheck relies on the
    // remaining channels being equal.
    DS::ChannelSet wanted = layer->BlendChannels();
    if (disabled)
        wanted.remove(DS::Mask);
    else
        wanted.add(DS::Mask);
    toggle(workspace, disabled ? QStringLiteral("Disable Layer Mask") : QStringLiteral("Enable Layer Mask"),
           tagOf(id, "DisableMask"), id, &wanted, &maskDisabledCheck,
           [&] { workspace->SetLayerBlendChannels(id, wanted); });
}

void SetLayerMaskLinked(WorkSpace* workspace, const ActiveLayers& active, bool linked)
{
    const unsigned id = active.SingleLayer();
    if (!layerOf(workspace, id))
        return;
    toggle(workspace, linked ? QStringLiteral("Layer Link Mask") : QStringLiteral("Layer Unlink Mask"),
           tagOf(id, "LinkMask"), id, &linked, &maskLinkedCheck, [&] { workspace->SetLayerMaskLinked(id, linked); });
}

void SetLayerEffectDisabled(WorkSpace* workspace, const ActiveLayers& active, bool disabled)
{
    const unsigned id = active.SingleLayer();
    // Exactly one effect of one layer must be chosen, and the effects rather than the layer must
    // be the active part.
    if (id == 0 || !active.effectsActive || active.effects.size() != 1)
        return;
    const Layer* layer = layerOf(workspace, id);
    const int index = active.effects.front();
    if (!layer || index < 0 || index >= layer->EffectsCount(LayerEffect::PR_All))
        return;
    const EffectWanted wanted{disabled, index};
    toggle(workspace, disabled ? QStringLiteral("Disable Effect") : QStringLiteral("Enable Effect"),
           tagOf(id, "LayerEffectDisable"), id, &wanted, &effectDisabledCheck,
           [&] { workspace->SetLayerEffectDisabled(id, index, disabled); });
}

void SetLayersAllEffectsDisabled(WorkSpace* workspace, const ActiveLayers& active, bool disabled)
{
    const unsigned id = active.SingleLayer();
    if (!layerOf(workspace, id))
        return;
    toggle(workspace, disabled ? QStringLiteral("Disable All Effects") : QStringLiteral("Enable All Effects"),
           tagOf(id, "LayerEffectsDisable"), id, &disabled, &allEffectsCheck,
           [&] { workspace->SetLayerAllEffectsDisabled(id, disabled); });
}

// The mask is built completely before the transaction opens, always as an 8-bit channel of the
// document's size placed at its origin. Without a usable selection it is uniform: 255, or 0 when
// hide is set.
void CreateLayerMask(WorkSpace* workspace, const ActiveLayers& active, bool fromSelection, bool hide, bool activate)
{
    const unsigned id = active.SingleLayer();
    if (!layerOf(workspace, id))
        return;
    const DocumentData& document = *workspace->GetDocument();
    const shared_ptr<Selection>& selection = document.GetSelection(workspace->ActiveSelection(), false);
    if (fromSelection) {
        const RectT<int> bounds = selection && selection->Raster() ? selection->OpacityBounds() : RectT<int>();
        // A selection that is missing or has empty bounds is treated as if none had been asked
        // for, which also keeps selection->Raster() below from being used on null.
        fromSelection = bounds.right > bounds.left && bounds.bottom > bounds.top;
    }
    DS::DataChannel::shared_ptr_t mask(new DS::DataChannel(document.GetSize(), DS::CT_UInt8));
    const std::uint8_t zero = 0;
    const std::uint8_t full = 255;
    // Needed even when a selection is copied in, since its raster may cover only part of the
    // document; the rest has to be 0.
    mask->fillRect(mask->rect(), &zero);
    if (!fromSelection) {
        if (!hide)
            mask->fillRect(mask->rect(), &full);
    } else {
        const DS::DataChannel& raster = *selection->Raster();
        mask->copy(raster, raster.rect(), selection->Offset());
        if (hide) {
            // Hiding turns the selection round, in place: a selected 255 becomes 0 and the 0
            // outside becomes 255. This is why the area outside the raster must be filled first.
            const Tavno::SmartPtr<DS::BaseDataProcessing> invert = DS::GetDataProcessing_invert(mask->type(), mask->type());
            if (invert) {
                DS::DataProcessingResult result;
                result.channel = mask.get();
                result.region = Tavno::Detail::tRegion<int>(mask->rect());
                DS::DataProcessing(*invert, result, DS::DataProcessingArgument{mask.get(), PointT<int>(0, 0)});
            }
        }
    }
    workspace->BeginTransaction(QStringLiteral("New Layer Mask"), QString(), bmEdit);
    // The selection has been turned into the mask, so it is deactivated in the same step and one
    // undo brings back both.
    if (fromSelection)
        workspace->SetActiveSelection(0);
    workspace->SetLayerMask(id, mask, PointT<int>(0, 0), activate);
    workspace->SetLayerMaskLinked(id, true);
    workspace->Commit();
}

void ApplyLayerMask(WorkSpace* workspace, const ActiveLayers& active)
{
    // Checked before the transaction so that a layer without a mask leaves no step in the history.
    const Layer* layer = layerOf(workspace, active.SingleLayer());
    if (!layer || !layer->Mask())
        return;
    workspace->BeginTransaction(QStringLiteral("Apply Layer Mask"), QString(), bmEdit);
    workspace->ApplyLayerMask(active);
    workspace->Commit();
}

// Finds a sibling to serve as reference and moves the chosen layers above or below it, within the
// parent of the first one. Children are ordered from front to back, so index 0 is the topmost.
// With children 7, 5, 3 and layer 5 chosen, bringing forward inserts above 7 and sending backward
// inserts below 3.
void ArrangeLayers(WorkSpace* workspace, const ActiveLayers& active, eLayerArrange arrange)
{
    const unsigned first = firstLayer(active);
    if (!layerOf(workspace, first) || int(arrange) < 0 || int(arrange) > 3)
        return;
    const DocumentData& document = *workspace->GetDocument();
    const shared_ptr<LayerGroup>& parent = document.GetParentGroup(first);
    if (!parent)
        return;
    const LayerGroup::ChildList& children = parent->Children();
    if (children.empty())
        return;
    unsigned ref = 0;
    eInsertMode mode = IM_Above;
    QString text;
    switch (arrange) {
    case laBringToFront:
        text = QStringLiteral("Bring To Front");
        ref = children.front()->Id();
        break;
    case laBringForward: {
        text = QStringLiteral("Bring Forward");
        // Moving up is measured from the first chosen layer and moving down from the last, so the
        // chosen layers are expected in the order of the children.
        const int k = indexIn(children, first);
        if (k >= 1)
            ref = children[std::size_t(k - 1)]->Id();
        break;
    }
    case laSendBackward: {
        text = QStringLiteral("Send Backward");
        const int k = indexIn(children, active.layers.back());
        if (k >= 0 && k + 1 < int(children.size()))
            ref = children[std::size_t(k + 1)]->Id();
        mode = IM_Below;
        break;
    }
    case laSendToBack:
        text = QStringLiteral("Send To Back");
        ref = children.back()->Id();
        mode = IM_Below;
        break;
    }
    // No neighbour in the wanted direction, as for the topmost layer brought forward, means
    // nothing to do and no history step.
    if (ref == 0)
        return;
    workspace->BeginTransaction(text, QString(), bmEdit);
    workspace->MoveLayer(active, parent->Id(), ref, mode);
    workspace->Commit();
}

// Answers which moves make sense: 3 stands for the two upward ones and 12 for the two downward
// ones. With children 7, 5, 3, choosing 5 gives 15, choosing 7 gives 12, and choosing 5 and 3
// gives 3.
int ArrangeLayersFlags(WorkSpace* workspace, const ActiveLayers& active)
{
    const unsigned first = firstLayer(active);
    if (!layerOf(workspace, first))
        return 0;
    const shared_ptr<LayerGroup>& parent = workspace->GetDocument()->GetParentGroup(first);
    if (!parent)
        return 0;
    const LayerGroup::ChildList& children = parent->Children();
    // When every child is chosen there is no sibling left to move past. Layers from different
    // parents are ruled out next.
    if (active.layers.size() == children.size())
        return 0;
    for (std::size_t i = 1; i < active.layers.size(); ++i)
        if (indexIn(children, active.layers[i]) < 0)
            return 0;
    if (active.layers.size() >= 2) {
        const int p = indexIn(children, first);
        // Checks that the chosen layers are adjacent and in order. Choosing 7 and 3 out of 7, 5, 3
        // expects index 1 for the second but finds 2, so the answer is 9, one bit from each pair.
        for (std::size_t i = 1; i < active.layers.size(); ++i)
            if (indexIn(children, active.layers[i]) != p + int(i))
                return 9;
    }
    const int up = children.front()->Id() != first ? 3 : 0;
    return children.back()->Id() == active.layers.back() ? up : up + 12;
}

} // namespace Tavno::Document::UserCommands
