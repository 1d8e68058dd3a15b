#pragma once

#include <QString>

namespace Tavno::Document {

struct ActiveLayers;
class WorkSpace;

namespace UserCommands {

// What MergeLayer merges; MergeFlags answers a set of them.
enum fLayerMerge : unsigned {
    lmGroup = 1,   // "Merge Group": the contents of the single active group
    lmLayers = 2,  // "Merge Layers": the chosen layers
    lmVisible = 4, // "Merge Visible": the visible top-level layers
    lmAll = 8,     // "Merge All": the whole document
};

// One history step (busy mode 9) that merges into one raster layer, which becomes active. A
// set without layers still opens and commits, leaving no step.
void MergeLayer(WorkSpace* workspace, const ActiveLayers& active, unsigned flag);
// The merges possible for the active layers; 0 without a work space or document.
unsigned MergeFlags(WorkSpace* workspace, const ActiveLayers& active);
// One history step (text, or "Rasterize Layer"; busy mode 5) that replaces the single active
// layer by a raster layer of its pixels.
void RasterizeLayer(WorkSpace* workspace, const ActiveLayers& active, const QString& text);

} // namespace UserCommands

} // namespace Tavno::Document
