#pragma once

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"
#include "core/geometry/Size.h"
#include "document/LayerTypes.h"

#include <cstdint>

namespace Tavno::Document {

// How the view draws the extra pyramid; the look of each value is the view's concern. The
// compositor stores one per kind of extra channel and treats 4 and 5 specially: with
// thumbnail generation off a validation that shows such a channel skips composing.
enum eDrawExtraMode : int {};

namespace Detail {

// Document code writes Detail::RectT and its kin for the geometry types; inside
// Tavno::Document that name now finds this namespace, so it offers them too.
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;
using Tavno::Detail::tRegion;

// What the view shows: the composite, the active layer's mask or alpha (through the extra
// pyramid), or the active selection (through the extra pyramid).
enum eSGDrawMode : int {
    SGDM_Composite = 1,
    SGDM_LayerChannel = 2,
    SGDM_Selection = 3,
};

// How BuildTree treats the node tree; SGBM_ForgetRoot may be added to any of the others.
enum eSGBuldMode : int {
    SGBM_Rebuild = 1,
    SGBM_ReinitCaches = 2,
    SGBM_RepointLayers = 4,
    SGBM_ForgetRoot = 8,
};

// One thumbnail to regenerate: a layer (id 0: the document), a layer mask or a selection.
struct sThumbnailInfo {
    std::int32_t type = TT_Layer;
    std::uint32_t id = 0;

    bool operator==(const sThumbnailInfo& o) const { return type == o.type && id == o.id; }
};

} // namespace Detail

} // namespace Tavno::Document
