#pragma once

#include "document/LayerTypes.h"

#include <QString>

namespace Tavno::Document {

struct ActiveLayers;
class WorkSpace;

// User-level edits of the state of existing layers, each one history step (busy mode 5).
// The single-layer switches are state toggles: when a flip, an undo or a redo of the history
// reaches the wanted state, that is done instead of adding a step. A missing layer (or mask,
// or effect) leaves everything as it is.
namespace UserCommands {

enum eLayerArrange : int {
    laBringToFront = 0,
    laBringForward = 1,
    laSendBackward = 2,
    laSendToBack = 3,
};

// "Show Layer" / "Hide Layer" (tagged, a toggle) for one layer; "Show Layers" / "Hide Layers"
// for several. A non-empty text replaces the default.
void SetLayersCommonVisible(WorkSpace* workspace, const ActiveLayers& active, bool visible, const QString& text);
// Bit 1 some active layer is hidden, bit 2 some is visible (their own flags).
int CommonVisibleFlags(WorkSpace* workspace, const ActiveLayers& active);
// Mode 0 clears the locks, -1 sets exactly them, any other adds them.
void SetLayerLock(WorkSpace* workspace, const ActiveLayers& active, LayerLocks locks, int mode);
void SetLayerMaskDisabled(WorkSpace* workspace, const ActiveLayers& active, bool disabled);
void SetLayerMaskLinked(WorkSpace* workspace, const ActiveLayers& active, bool linked);
// Needs exactly one layer with exactly one active effect.
void SetLayerEffectDisabled(WorkSpace* workspace, const ActiveLayers& active, bool disabled);
void SetLayersAllEffectsDisabled(WorkSpace* workspace, const ActiveLayers& active, bool disabled);
// A document-sized mask: all shown (or all hidden with hide), or the active selection
// (inverted with hide), which is then deselected.
void CreateLayerMask(WorkSpace* workspace, const ActiveLayers& active, bool fromSelection, bool hide, bool activate);
void ApplyLayerMask(WorkSpace* workspace, const ActiveLayers& active);
void ArrangeLayers(WorkSpace* workspace, const ActiveLayers& active, eLayerArrange arrange);
// Bit (1 << arrange) for each arrangement possible.
int ArrangeLayersFlags(WorkSpace* workspace, const ActiveLayers& active);

} // namespace UserCommands

} // namespace Tavno::Document
