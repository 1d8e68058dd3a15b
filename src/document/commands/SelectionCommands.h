#pragma once

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "document/ScriptablePtr.h"

#include <QString>

namespace Tavno::DataStorage {
class ChannelSet;
class DataChannel;
class PixelPlane;
} // namespace Tavno::DataStorage

namespace Tavno::Document {

struct ActiveLayers;
class Selection;
class WorkSpace;

// User-level edits of a work space's selections, each one history step with a fixed text.
// Each checks its preconditions first and returns before opening a transaction when there is
// nothing to do; a transaction that changes nothing leaves no step.
namespace UserCommands {

// "Select All": the active (or remembered, or first unlocked, or a new) selection becomes a
// document-sized raster, all selected, and active.
void SelectAll(WorkSpace* workspace);
// "Inverse select": the active selection's raster inverted. Nothing without an active,
// unlocked selection with a raster.
void SelectInverse(WorkSpace* workspace);
// "Deselect": no active selection (the work space remembers the one that was).
void Deselect(WorkSpace* workspace);
// "Lock Selection" / "Unlock Selection", a state toggle: when a flip, an undo or a redo of the
// history reaches the wanted state, that is done instead of a new step.
void SetSelectionLocked(WorkSpace* workspace, unsigned selectionId, bool locked);

// How a channel joins the selection.
enum eSelectionMerge : int {
    smInclude = 0,   // union
    smExclude = 1,   // subtraction
    smIntersect = 2, // intersection
};

// "Reselect": the remembered selection active again (none remembered: no active selection).
void Reselect(WorkSpace* workspace);
// "Delete Selection". Nothing for a missing selection.
void DeleteSelection(WorkSpace* workspace, unsigned selectionId);
// The text (default "Copy Selection"): the selection's raster, moved by offset, given to the
// selection the work space's target rule picks, which becomes active.
void Duplicate(WorkSpace* workspace, const shared_ptr<Selection>& selection, const Tavno::Detail::PointT<int>& offset,
               const QString& text);
// The text (default "Clear"): ClearSelectedArea as one step. Nothing without a single active
// layer and an active selection with an opaque area.
void ClearAtSelection(WorkSpace* workspace, const QString& text);
// Inside the caller's transaction: the active layer's Alpha (or its mask, while Mask is
// edited) times the inverse of the active selection.
void ClearSelectedArea(WorkSpace* workspace);
// The text (default "Clear Channels"): the channels filled with full (fill) or zero: the
// active selection for Selection, the single active layer's mask for Mask, its plane's
// channels for the rest. Missing targets are passed over.
void ClearChannels(WorkSpace* workspace, const Tavno::DataStorage::ChannelSet& channels, bool fill,
                   const QString& text);
// The single layer's transparency (mask) merged into the active selection, or a new one.
void ApplyAlphaToSelection(WorkSpace* workspace, const ActiveLayers& active, eSelectionMerge mode);
void ApplyMaskToSelection(WorkSpace* workspace, const ActiveLayers& active, eSelectionMerge mode);
// Merges source (placed at sourceOffset in raster coordinates) into raster over area.
void MergeIntoSelection(Tavno::DataStorage::DataChannel& raster, const Tavno::DataStorage::DataChannel& source,
                        const Tavno::Detail::RectT<int>& area, const Tavno::Detail::PointT<int>& sourceOffset,
                        eSelectionMerge mode);
// The point pasted data is centred on (kind 0 new layer, 1 one colour channel, 2 special
// channels): the active selection's bounds, else the shown part of the view, else the document.
Tavno::Detail::PointT<int> PasteCenter(WorkSpace* workspace, int kind);

} // namespace UserCommands

// Cuts a plane held in document coordinates to a selection: its Alpha is multiplied by the
// selection (or made of it when the plane has none) and the plane is cropped to the
// selection's opaque bounds. Nothing happens for a null or empty selection.
void ApplySelection(Tavno::DataStorage::PixelPlane& plane, const shared_ptr<Selection>& selection);

} // namespace Tavno::Document
