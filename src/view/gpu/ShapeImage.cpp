/*
 * Shows a rectangle of an image, or the outline of its mask, as a shape of a decoration.
 * SetContent stores the pixels or traces the outline, according to the pen's effect, and sets the
 * bounds. CalcScreenCoord then finds the part in view and updates either the outline or the grid
 * textures for it; PaintGPU draws only after such a pass has cleared m_NotReady. New image content
 * marks the grid dirty under a new transaction number.
 */
#include "view/gpu/ShapeImage.h"

#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "view/gpu/FastViewport.h"
#include "view/gpu/ViewMath.h"

#include <atomic>
#include <cmath>

namespace Tavno::GPU {

using namespace Tavno::DataStorage;
using Detail::PointT;
using Detail::RectT;
using ViewMath::RoundHalfAway;

namespace {

std::atomic<int> g_NextTransaction{0};

Detail::SizeT<int> SizeOf(const DataPyramid& p)
{
    return p.size();
}

Detail::SizeT<int> SizeOf(const PixelPlane& p)
{
    return p.size();
}

// The rectangle of the source copied into a plane of its size, colour and alpha channels.
PixelPlane CopyPart(const PixelPlane& source, const RectT<int>& r)
{
    const ChannelSet channels = source.channelSet(CF_Color | CF_AlphaMask);
    PixelPlane plane = source.palette() ? PixelPlane(source.palette(), {r.width(), r.height()}, source.profile())
                                        : PixelPlane(source.pixelFormat(CF_Color | CF_AlphaMask),
                                                     {r.width(), r.height()}, source.profile());
    copy(plane, source, channels, r, PointT<int>(0, 0));
    return plane;
}

PixelPlane CopyPart(const DataPyramid& source, const RectT<int>& r)
{
    const PyramidLevel& level = source.level(0);
    const ChannelSet channels = level.channelSet(CF_Color | CF_AlphaMask);
    PixelPlane plane = source.palette() ? PixelPlane(source.palette(), {r.width(), r.height()}, source.profile())
                                        : PixelPlane(level.pixelFormat(CF_Color | CF_AlphaMask),
                                                     {r.width(), r.height()}, source.profile());
    copy(plane, source, channels, r, PointT<int>(0, 0));
    return plane;
}

} // namespace

int cShapeImage::NextTransactionId()
{
    // fetch_add returns the old value, hence the + 1. Zero is never handed out: when the counter
    // steps from -1 to 0, the loop draws again.
    int n = g_NextTransaction.fetch_add(1) + 1;
    while (n == 0)
        n = g_NextTransaction.fetch_add(1) + 1;
    return n;
}

cShapeImage::cShapeImage(const Decoration* owner, int id, bool visible, const Decoration::sPen& pen,
                         const DataPyramid& source, const RectT<int>& rect, const PointT<double>& origin)
    : cDecoShape(owner, id, visible, pen)
{
    SetContent(source, rect, origin, false);
}

cShapeImage::cShapeImage(const Decoration* owner, int id, bool visible, const Decoration::sPen& pen,
                         const PixelPlane& source, const RectT<int>& rect, const PointT<double>& origin)
    : cDecoShape(owner, id, visible, pen)
{
    SetContent(source, rect, origin, false);
}

cShapeImage::~cShapeImage() = default;

void cShapeImage::Update(const DataPyramid& source, const RectT<int>& rect, const PointT<double>& origin)
{
    SetContent(source, rect, origin, true);
}

void cShapeImage::Update(const PixelPlane& source, const RectT<int>& rect, const PointT<double>& origin)
{
    SetContent(source, rect, origin, true);
}

template <class Source>
void cShapeImage::SetContent(const Source& source, const RectT<int>& rect, const PointT<double>& origin, bool update)
{
    const Detail::SizeT<int> size = SizeOf(source);
    // An empty source gives empty bounds, and the origin is not applied. Only an update has older
    // content to drop.
    if (size.width <= 0 || size.height <= 0) {
        m_Bounds = RectT<double>();
        if (update) {
            m_Pyramid = source;
            m_Grid.MarkFullDirty(NextTransactionId());
            m_Outline.MarkFullDirty(0);
        }
        return;
    }
    const RectT<int> whole(0, 0, size.width, size.height);
    const RectT<int> clipped = ViewMath::Intersect(rect, whole);
    if (m_Pen.effect != DataView::deSelection) {
        // A rectangle equal to the source takes it as it is; one that reaches outside is cut and
        // copied, even if it covers the whole source.
        if (rect == whole)
            m_Pyramid = source;
        else if (!clipped.isEmpty())
            m_Pyramid = CopyPart(source, clipped);
        else
            m_Pyramid = PixelPlane();
        const Detail::SizeT<int> own = m_Pyramid.size();
        m_Bounds = RectT<double>(0.0, 0.0, double(own.width), double(own.height));
        m_Grid.MarkFullDirty(NextTransactionId());
    } else {
        // The outline of the mask is drawn instead of textures: traced from the source itself,
        // or from a copy of the part shown.
        if (update) {
            m_Pyramid = PixelPlane();
            m_Outline.MarkFullDirty(0);
        }
        RectT<int> shown;
        if (rect == whole) {
            shown = whole;
            m_Outline.Init(&source);
        } else if (!clipped.isEmpty()) {
            shown = clipped;
            const PixelPlane part = CopyPart(source, clipped);
            // The copy dies at the end of this block, so tracing must be complete when Init
            // returns.
            m_Outline.Init(&part);
        } else {
            m_Outline.Init(static_cast<const DataChannel*>(nullptr));
        }
        m_Bounds = shown.isEmpty() ? RectT<double>() : RectT<double>(0.0, 0.0, shown.width(), shown.height());
    }
    // The origin, counted from the part's top-left corner, becomes the shape's point (0, 0): a 30
    // x 30 part with origin (15, 15) gets bounds from -15 to 15.
    m_Bounds = m_Bounds.translated(-origin.x, -origin.y);
}

RectT<double> cShapeImage::LocalBounds() const
{
    return m_Visible ? m_Bounds : RectT<double>();
}

void cShapeImage::HitTest(const PointT<double>& p, Decoration::eHitTestType, std::vector<int>& hits) const
{
    // Only shapes with a negative id can be hit. The right and bottom edges are outside: bounds
    // from 0 to 30 take 0 but not 30.
    if (!m_Visible || m_Id >= 0)
        return;
    if (p.x >= m_Bounds.left && p.x < m_Bounds.right && p.y >= m_Bounds.top && p.y < m_Bounds.bottom)
        hits.push_back(m_Id);
}

bool cShapeImage::CalcScreenCoord(FastViewport* viewport, Detail::tRegion<int>& region, const RectT<int>& viewRect)
{
    if (!m_Visible)
        return false;
    // Stays true on each return that comes before it is cleared below, which keeps PaintGPU from
    // drawing with outdated coordinates.
    m_NotReady = true;
    // Image pixel (0, 0) sits at the bounds' top-left corner.
    const Tavno::tAffineTransform<double> m =
        Tavno::tAffineTransform<double>::translation(m_Bounds.left, m_Bounds.top) * m_Owner->Transform();
    const Tavno::tAffineTransform<double> inverse = m.inverted();
    // The view is mapped back to image pixels. If the transform rotates, the box encloses the
    // turned view and so is larger than what is visible.
    const RectT<double> box = ViewMath::MapBounds(
        inverse, RectT<double>(viewRect.left, viewRect.top, viewRect.right, viewRect.bottom));
    if (m_Pen.effect == DataView::deSelection) {
        const double w = m_Bounds.width(), h = m_Bounds.height();
        if (w < 1.0 || h < 1.0)
            return false;
        const RectT<double> inOutline(std::max(box.left, 0.0), std::max(box.top, 0.0), std::min(box.right, w),
                                      std::min(box.bottom, h));
        if (inOutline.isEmpty())
            return false;
        // Rounded outwards so that partly visible pixels count: 2.3 to 7.1 becomes 2 to 8.
        const RectT<int> integral(int(std::floor(inOutline.left)), int(std::floor(inOutline.top)),
                                  int(std::ceil(inOutline.right)), int(std::ceil(inOutline.bottom)));
        m_Outline.Transform(integral, viewRect, m);
        m_Outline.AddDirtyBackground(region, viewRect);
        m_NotReady = false;
        return false;
    }
    const Detail::SizeT<int> size = m_Pyramid.size();
    if (size.width < 1 || size.height < 1)
        return false;
    const RectT<double> inImage(std::max(box.left, 0.0), std::max(box.top, 0.0), std::min(box.right, double(size.width)),
                                std::min(box.bottom, double(size.height)));
    if (inImage.isEmpty())
        return false;
    const ChannelSet channels = m_Pyramid.level(0).channelSet(CF_Color | CF_AlphaMask);
    if (!m_Grid.InitCache(&m_Pyramid, channels, viewport->MonitorProfile()))
        return false;
    // Lengths of the transformed unit vectors, so rotation does not change the scale: a quarter
    // turn at scale 2 has m[0] = 0 and m[1] = 2 or -2, and sx = 2.
    const double sx = std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1]);
    const double sy = std::sqrt(m.m[3] * m.m[3] + m.m[4] * m.m[4]);
    // The level of the screen's pixels.
    double s = std::max(std::fabs(sx), std::fabs(sy)) * std::max(1.0, viewport->devicePixelRatioF());
    const int level = m_Pyramid.GetLevelForScale(s);
    RectT<double> onLevel = inImage;
    // Each level halves the size, so level 2 has factor 4, and image pixels 100 to 200 become 25
    // to 50.
    const double factor = level >= 1 ? double(1 << level) : 1.0;
    if (level != 0)
        onLevel = {onLevel.left / factor, onLevel.top / factor, onLevel.right / factor, onLevel.bottom / factor};
    const PyramidLevel& lv = m_Pyramid.level(level);
    const RectT<int> rounded = ViewMath::Intersect(
        RectT<int>(RoundHalfAway(onLevel.left), RoundHalfAway(onLevel.top), RoundHalfAway(onLevel.right),
                   RoundHalfAway(onLevel.bottom)),
        RectT<int>(0, 0, lv.width(), lv.height()));
    if (rounded.isEmpty())
        return false;
    Tavno::tAffineTransform<double> toScreen = m;
    PointT<double> pair(sx, sy);
    if (level >= 1) {
        // The level's pixels are first enlarged to image pixels, then mapped by m. The scale pair
        // follows: 0.25 on level 2 becomes 1 per level pixel.
        Tavno::tAffineTransform<double> scale;
        scale.m[0] = factor;
        scale.m[4] = factor;
        toScreen = scale * m;
        pair = {sx * factor, sy * factor};
    }
    const int n = cTextureGrid::kNodeSize;
    // Left and top round down, right and bottom up, so partly covered nodes are included. With
    // 100-pixel nodes, 150 to 320 would give nodes 1 up to, but not including, 4.
    const RectT<int> nodes(rounded.left / n, rounded.top / n, (rounded.right + n - 1) / n, (rounded.bottom + n - 1) / n);
    const DataPalette* palette = m_Pyramid.palette().get();
    // For a palette image both the pyramid and the palette must allow smoothing.
    const bool smoothMin = s < 1.0 && m_Pyramid.smooth() != 0 && (!palette || palette->smooth != 0);
    const bool smoothMag = m_Owner->IsMagnificationFiltering() || (m_Pyramid.smooth() & 2) != 0;
    const int pending =
        m_Grid.UpdateTextures(nodes, level, pair, toScreen, smoothMin ? eTexFilter_Linear : eTexFilter_Nearest,
                              smoothMag ? eTexFilter_Linear : eTexFilter_Nearest, false);
    // Pending textures do not block painting; the result only tells the caller that some are left.
    m_NotReady = false;
    return pending > 0;
}

void cShapeImage::PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region)
{
    using namespace Tavno::DataView;
    if (!m_Visible || m_NotReady)
        return;
    const int effect = m_Pen.effect;
    if (effect == deSelection) {
        m_Outline.Paint(viewport, region);
        return;
    }
    // The comparison relies on the order of the effect values: whatever lies outside this range
    // draws nothing.
    if (effect < deProtected || effect > deContrast)
        return;
    if (!m_Grid.IsValidCache() || m_Grid.NodeRange().isEmpty())
        return;
    viewport->DrawGrid(effect, m_Pen.opacity, m_Grid, region);
}

bool cShapeImage::MarkFullDirty()
{
    // False means that nothing was marked: the outline does not use the grid, and a direct-copy
    // grid is left alone.
    if (m_Pen.effect == DataView::deSelection || m_Grid.DirectCopy())
        return false;
    m_Grid.MarkFullDirty(NextTransactionId());
    return true;
}

bool cShapeImage::IsResourcesGPU() const
{
    return m_Grid.IsResourcesGPU();
}

void cShapeImage::CleanupGPU(FastViewport*)
{
    m_Grid.CleanupGPU();
}

} // namespace Tavno::GPU
