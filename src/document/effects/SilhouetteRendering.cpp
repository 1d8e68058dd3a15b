#include "document/effects/SilhouetteRendering.h"

#include "colour/ColorExchange.h"
#include "colour/Profile.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/ChannelsDirty.h"
#include "document/effects/EffectGeometry.h"
#include "document/effects/ShadowShaping.h"
#include "resample/TiledBoxBlur.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;
using Region = Detail::tRegion<int>;
using Rect = Detail::RectT<int>;
using Point = Detail::PointT<int>;

void RenderSilhouette(const SilhouetteRecipe& recipe, const DS::ColorExchange& colour, const DS::ChannelsDirty& dirty,
                      const DS::PixelPlane& source, DS::PixelPlane& output, const Rect& bounds,
                      const volatile bool& stop, LayerEffect::BufferMgr& buffers)
{
    if (dirty.channels().isEmpty())
        return;
    const Point d = recipe.offset;
    const int size = recipe.size;
    const Rect plane = source.rect();

    Region e = dirty.TotalDirty();
    Region target;
    Region reach;
    if (recipe.target == SilhouetteRecipe::TG_Inside) {
        e = e & bounds;
        target = EffectGeometry::Grown(e.translated(d) | e, size) & plane;
    } else {
        reach = EffectGeometry::Grown(e.translated(d), size);
        const Rect near(bounds.left + d.x - size, bounds.top + d.y - size, bounds.right + d.x + size,
                        bounds.bottom + d.y + size);
        target = (reach & near) & plane;
    }

    const DS::DataChannel* srcAlpha = source.channelReadOnly(DS::Alpha);
    const int alphaType = source.channelType(DS::Alpha) ? source.channelType(DS::Alpha) : source.dataType();
    const std::uint64_t zero[8] = {};
    if (stop)
        return;
    if (recipe.clear != SilhouetteRecipe::CL_None) {
        // Where the change reached but nothing is drawn now, the old output goes.
        Region cleared = (reach & plane) ^ target;
        if (recipe.clear == SilhouetteRecipe::CL_Alpha) {
            // A change of the whole plane also clears the strip the offset leaves bare.
            if (e.rects().size() == 1 && e.rects().front() == plane)
                cleared = e;
            DS::fill(output, cleared, zero, DS::PixelFormat(DS::ChannelSet(1, DS::Alpha), DS::ChannelType(alphaType)));
        } else {
            const DS::PixelFormat all = source.pixelFormat(7);
            std::vector<std::uint8_t> zeros(static_cast<std::size_t>(std::max(all.pixelSize(), 1)) + 16, 0);
            DS::fill(output, cleared, zeros.data(), all);
        }
    }
    if (stop || target.isEmpty() || !srcAlpha)
        return;

    DS::PixelFormat colourFormat = source.pixelFormat(7);
    colourFormat.removeChannel(DS::Alpha);
    std::vector<std::uint8_t> pixel(static_cast<std::size_t>(std::max(colourFormat.pixelSize(), 1)) + 16, 0);
    colour.ConvertTo(colourFormat, Tavno::CMM::cProfile::fromBase(source.profile()), pixel.data());

    // The silhouette is drawn block by block of the plane, each block from a scratch of its
    // own surroundings, so that a pixel's value never depends on how much around it changed.
    const float sigma = static_cast<float>(size) / 3.0f;
    const int reachOfBlur = EffectGeometry::BlurReach(sigma);
    const float zeroFloat = 0.0f;
    for (const Rect& block : EffectGeometry::Blocks(target, plane)) {
        const Region piece = target & block;
        if (piece.isEmpty())
            continue;
        if (stop)
            return;
        // The block in source coordinates, with the blur's reach around it.
        const Rect from = block.translated(Point(-d.x, -d.y));
        const Rect box = EffectGeometry::ScratchBox(from, reachOfBlur);
        DS::PixelPlane* scratch =
            buffers.Get(QStringLiteral("tmp_pp"), DS::CT_Float, box.size(), DS::ChannelSet(1, DS::Alpha));
        DS::DataChannel* a = scratch->channelReadWrite(DS::Alpha);
        // Pixels outside the plane read as transparent.
        a->fillRect(Rect(0, 0, box.width(), box.height()), &zeroFloat);
        DS::copy(*scratch, *srcAlpha, DS::Alpha, Region(box & plane), Point(-box.left, -box.top));
        DS::Bluring_CLT<float>(a, a, Detail::PointT<float>(sigma, sigma), from.translated(Point(-box.left, -box.top)),
                               nullptr, true);
        if (stop)
            return;
        const Region local = piece.translated(Point(-(box.left + d.x), -(box.top + d.y)));
        if (recipe.invert) {
            SilhouetteShape_PP<float, true> shape(a, recipe.fraction);
            for (const Rect& r : local.rects())
                shape.processRectImpl(r, nullptr);
        } else {
            SilhouetteShape_PP<float, false> shape(a, recipe.fraction);
            for (const Rect& r : local.rects())
                shape.processRectImpl(r, nullptr);
        }
        DS::fill(output, piece, pixel.data(), colourFormat);
        if (output.channelReadWrite(DS::Alpha))
            DS::copy(output, *scratch->channelReadOnly(DS::Alpha), DS::Alpha, local,
                     Point(box.left + d.x, box.top + d.y));
    }
}

} // namespace Tavno::Document
