#pragma once

#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "document/LayerEffect.h"

namespace Tavno::DataStorage {
class ColorExchange;
}

namespace Tavno::Document {

// The drawing shared by drop and inner shadow and outer and inner glow: the layer's Alpha,
// moved, blurred and shaped in a scratch plane, written as the output's Alpha over one solid
// colour, only where the change reaches.
struct SilhouetteRecipe {
    enum eTarget : int {
        // ((E moved by d) grown by S) within the bounds moved by d and grown by S
        TG_Outside = 0,
        // ((E moved by d) united with E) grown by S; E is clipped to the bounds first
        TG_Inside = 1,
    };
    enum eClear : int {
        CL_None = 0,
        CL_Alpha = 1, // Alpha over the reached area without shadow, the whole plane for a whole-plane change
        CL_All = 2,   // every channel over the reached area without glow
    };

    Detail::PointT<int> offset;
    int size = 0;
    float fraction = 0.0f;
    bool invert = false;
    eTarget target = TG_Outside;
    eClear clear = CL_None;
};

void RenderSilhouette(const SilhouetteRecipe& recipe, const Tavno::DataStorage::ColorExchange& colour,
                      const Tavno::DataStorage::ChannelsDirty& dirty, const Tavno::DataStorage::PixelPlane& source,
                      Tavno::DataStorage::PixelPlane& output, const Detail::RectT<int>& bounds,
                      const volatile bool& stop, LayerEffect::BufferMgr& buffers);

} // namespace Tavno::Document
