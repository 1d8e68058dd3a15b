#pragma once

#include "document/ScriptablePtr.h"

namespace Tavno::DataStorage {
class PixelPlane;
} // namespace Tavno::DataStorage

namespace Tavno::Document {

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

} // namespace UserCommands

// Cuts a plane held in document coordinates to a selection: its Alpha is multiplied by the
// selection (or made of it when the plane has none) and the plane is cropped to the
// selection's opaque bounds. Nothing happens for a null or empty selection.
void ApplySelection(Tavno::DataStorage::PixelPlane& plane, const shared_ptr<Selection>& selection);

} // namespace Tavno::Document
