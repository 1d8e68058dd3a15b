#pragma once

#include "core/geometry/Point.h"
#include "document/LayerTypes.h"
#include "document/ScriptablePtr.h"

#include <QString>

namespace Tavno::Document {

struct ActiveLayers;
class DocumentData;
class LayerEffect;
class WorkSpace;

// User-level edits that add, copy and remove layers and parts of layers, each one history
// step (busy mode 5; a copy of layers from another document 9). New layers go above or below
// the first active layer (into it when it is an unlocked group) and become the single active
// layer.
namespace UserCommands {

enum eDeleteMode : int {
    dmAuto = 0,    // the mask or the effects when they are the target, else the layers
    dmLayers = 1,
    dmUngroup = 2, // a group goes, its contents stay
    dmMask = 3,
    dmEffects = 4,
};

// Bits of ClipboardFlags.
enum fClipboard : int {
    cfChange = 1, // the active layer's data may be changed (cut, clear)
    cfCopy = 2,
    cfMerged = 4,
};

unsigned CreateRasterLayer(WorkSpace* workspace, const ActiveLayers& active, eInsertMode mode);
// Only kind 5 (invert) is made; other kinds return 0 and add nothing.
unsigned CreateAdjustLayer(WorkSpace* workspace, const ActiveLayers& active, int kind, eInsertMode mode);
// With group set (or two or more active layers) the active layers move into the new group.
unsigned CreateGroupLayer(WorkSpace* workspace, const ActiveLayers& active, eInsertMode mode, bool group);
unsigned CreateArtisticLayer(WorkSpace* workspace, const ActiveLayers& active, eInsertMode mode);
// A new effect of the kind (0 to 10) with its defaults, at position (-1 appends).
void CreateLayerEffect(WorkSpace* workspace, const ActiveLayers& active, int kind, int position);
// The effect object of a kind with its default parameters; null outside 0 to 10.
shared_ptr<LayerEffect> MakeLayerEffect(int kind);
// Copies layers, a mask or effects of source (possibly the work space's own state) into the
// work space; a non-empty name renames a single copied layer.
void Duplicate(WorkSpace* workspace, const shared_ptr<DocumentData>& source, const ActiveLayers& what,
               const Tavno::Detail::PointT<int>& offset, const QString& text, const QString& newName);
// Removes layers, a mask or effects; a group with children asks first unless contents is set.
void Delete(WorkSpace* workspace, const ActiveLayers& active, bool contents, eDeleteMode mode);
bool CanDelete(const WorkSpace* workspace, const ActiveLayers& active, eDeleteMode mode);
int ClipboardFlags(WorkSpace* workspace);

} // namespace UserCommands

} // namespace Tavno::Document
