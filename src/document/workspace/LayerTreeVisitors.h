#pragma once

// The walks over a layer tree that the work space's edits and accessors share. Each is run by
// the root group's Accept; a group's children are listed front to back.

#include "core/geometry/Rect.h"
#include "document/ActiveLayers.h"
#include "document/LayerVisitor.h"
#include "document/scenegraph/SceneGraphTypes.h"

#include <vector>

namespace Tavno::Document {

class DocumentData;
class LayerGroup;

// The index of a direct child among the group's children (0 at the front); -1 when none has
// that id.
int indexOfChild(const LayerGroup& group, unsigned layerId);

namespace Detail {
class cSceneGraph;
} // namespace Detail

// The largest id of any layer or group (0 for a tree of only the root).
class FnMaxLayerId : public LayerVisitor {
public:
    FnMaxLayerId() : LayerVisitor(true, true) {}
    void UnhandledVisit(const Layer* layer) override;

    unsigned maxId = 0;
};

// Brings every layer and selection of a newly set state into line with it and, given a
// compositor, asks for the thumbnails the root, the layers and the selections lack.
class InitValidations : public LayerVisitor {
public:
    InitValidations(const DocumentData* document, Detail::cSceneGraph* sceneGraph)
        : LayerVisitor(true, true), document(document), sceneGraph(sceneGraph)
    {
    }
    void UnhandledVisit(const Layer* layer) override;

    const DocumentData* document;
    Detail::cSceneGraph* sceneGraph;
};

// One rectangle per visible layer that is not left out: its raster (useRasterSize) or its
// opaque bounds, clipped to its mask's (clipToMask), in document coordinates. Hidden groups
// are skipped with their contents.
class LayersBounds : public LayerVisitor {
public:
    LayersBounds(bool useRasterSize, bool clipToMask, const ActiveLayers& leftOut)
        : LayerVisitor(true, true), useRasterSize(useRasterSize), clipToMask(clipToMask), leftOut(leftOut)
    {
    }
    void VisitLayerGroup(const LayerGroup* group) override;
    void ExitLayerGroup(const LayerGroup* group) override;
    void UnhandledVisit(const Layer* layer) override;

    std::vector<Tavno::Detail::RectT<double>> bounds;
    bool useRasterSize;
    bool clipToMask;
    ActiveLayers leftOut;

private:
    void count(const Layer* layer);
};

namespace Helpers {

// The ids of the hidden layers and hidden groups, front to back, without entering hidden
// groups.
class CollectHiddenLayers : public LayerVisitor {
public:
    CollectHiddenLayers() : LayerVisitor(true, true) {}
    void VisitLayerGroup(const LayerGroup* group) override;
    void ExitLayerGroup(const LayerGroup* group) override;
    void UnhandledVisit(const Layer* layer) override;

    std::vector<unsigned> ids;
};

// Whether the tree holds at least one visible and one hidden item; a hidden group counts once
// and its contents are not looked at. Stops as soon as both are found.
class ExistHiddenAndVisible : public LayerVisitor {
public:
    ExistHiddenAndVisible() : LayerVisitor(true, true) {}
    void VisitLayerGroup(const LayerGroup* group) override;
    void ExitLayerGroup(const LayerGroup* group) override;
    void UnhandledVisit(const Layer* layer) override;

    bool both() const { return visible >= 1 && hidden >= 1; }

    int visible = 0;
    int hidden = 0;
};

// Whether a visited layer or group has the all-data lock among its own locks; stops at the
// first one.
class ExistLockedChildren : public LayerVisitor {
public:
    ExistLockedChildren() : LayerVisitor(true, true) {}
    void UnhandledVisit(const Layer* layer) override;
};

} // namespace Helpers

} // namespace Tavno::Document
