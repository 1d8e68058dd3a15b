#pragma once

#include "document/ScriptablePtr.h"

namespace Tavno {

namespace DataStorage {
class PixelPlane;
}
namespace Document {
class DocumentData;
}

// The three layers of the masking workflow, as a freshly loaded image gets them.
struct WorkingLayers {
    unsigned originalId = 0;
    unsigned foregroundId = 0;
    unsigned backgroundId = 0;
    // The Background layer's plane, owned by the layer.
    DataStorage::PixelPlane* backgroundPlane = nullptr;
};

// Turns a loaded image state into the masking document, in place and outside any transaction
// (the state has not reached a work space yet): the state's single active raster layer becomes
// "[_TAVNO_Mattecore_Foreground_]" with its alpha moved into a new document-sized mask (or an
// opaque mask), a hidden copy "[_TAVNO_Mattecore_Original_]" (alpha kept) goes first in the
// root group, and a new "[_TAVNO_Mattecore_Background_]" of the document's channels, type,
// size and profile goes directly after the foreground. The state is made exclusive first.
// False, with the state unchanged, when it has no single active raster layer.
bool MakeWorkingLayers(Document::shared_ptr<Document::DocumentData>& state, WorkingLayers& layers);

} // namespace Tavno
