// Moving and resampling the pixels of raster layers, masks and selections.
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "core/progress/ProgressData.h"
#include "document/ArtisticLayer.h"
#include "document/Placement.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
#include "resample/AffineChannelTransform.h"
#include "resample/AffinePlaneTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Tavno::Document {

namespace DS = Tavno::DataStorage;
using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;
using Matrix = tAffineTransform<double>;

namespace {

// Edge of a tile in pixels. Offsets computed by placeTransformed are multiples of it, and
// clearOutside works in steps of it.
constexpr int kTile = 64;

// Compares the two low bits as a whole with XS_Fast, whereas the resampling functions below test
// XS_Fast as a mask. A true result lets a move change the offset alone.
bool fast(XFormStrategies s)
{
    return (unsigned(s) & 3u) == XS_Fast;
}

// Where a transformed content goes: the bounding box T of the mapped bounds, the channel
// size, its document offset and the position of T inside it.
struct sXFormPlacement {
    // In document coordinates, unlike place.position, which is the same corner seen from the
    // channel's origin.
    RectT<int> target;
    sPlacement place;
    // Stays false when a coordinate or size does not fit an int; the callers then leave their
    // layer, mask or selection as it was.
    bool ok = false;
};

// Integer division truncates towards zero, so a negative value that is not a multiple needs one
// step more: 70 gives 64, -64 stays -64, and -10 gives -64 rather than 0.
std::int64_t floorToGrid(std::int64_t v)
{
    std::int64_t q = v / kTile;
    if (v % kTile != 0 && v < 0)
        --q;
    return q * kTile;
}

// Half the int range is allowed, so that the difference of two accepted coordinates still fits an
// int: 1073741823 - (-1073741824) is 2147483647. The isfinite test turns away NaN and infinity
// before any cast.
bool fitsInt(double v)
{
    return std::isfinite(v) && v >= std::numeric_limits<int>::min() / 2 && v <= std::numeric_limits<int>::max() / 2;
}

sXFormPlacement placeTransformed(const RectT<int>& b, const Matrix& r, bool clip, const SizeT<int>& d)
{
    sXFormPlacement out;
    // All four corners are mapped, since under a rotation or shear any of them can become the
    // outermost one.
    const double xs[4] = {double(b.left), double(b.right), double(b.left), double(b.right)};
    const double ys[4] = {double(b.top), double(b.top), double(b.bottom), double(b.bottom)};
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        const double x = r.mapX(xs[i], ys[i]), y = r.mapY(xs[i], ys[i]);
        if (!fitsInt(x) || !fitsInt(y))
            return out;
        // The first corner seeds the box; starting from the zeros above would always pull the
        // document origin into it.
        x0 = i == 0 ? x : std::min(x0, x), x1 = i == 0 ? x : std::max(x1, x);
        y0 = i == 0 ? y : std::min(y0, y), y1 = i == 0 ? y : std::max(y1, y);
    }
    // Rounded outwards, so that partly covered edge pixels stay inside the box.
    const RectT<int> t(int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1)));
    // 64-bit, because the sums below can exceed an int before they are checked. px and py start as
    // document coordinates and become channel coordinates as the origin is moved.
    std::int64_t nx, ny, sw, sh, px = t.left, py = t.top;
    if (clip) {
        // Clipped, the channel is exactly the document. The position may then be negative, or the
        // box may reach past the far edge.
        nx = 0, ny = 0, sw = d.width, sh = d.height;
    } else if (t.isEmpty()) {
        nx = std::min(t.left, 0), ny = std::min(t.top, 0), sw = d.width, sh = d.height;
    } else {
        // Unclipped, the channel covers the document and the box together. For a 100x80 document
        // and the box (-10,20,50,120), the origin is (-10,0), the size 110x120 and the position
        // (0,20).
        nx = std::min(t.left, 0), ny = std::min(t.top, 0);
        sw = std::max<std::int64_t>(d.width, t.right) - nx, sh = std::max<std::int64_t>(d.height, t.bottom) - ny;
        px -= nx, py -= ny;
    }
    // Moves the origin down to the tile grid and enlarges size and position by the same amount, so
    // offset plus position still equals the corner of the box. The example above ends with offset
    // (-64,0), size 164x120 and position (54,20).
    const std::int64_t ax = floorToGrid(nx), ay = floorToGrid(ny);
    sw += nx - ax, px += nx - ax, sh += ny - ay, py += ny - ay;
    if (sw > std::numeric_limits<int>::max() || sh > std::numeric_limits<int>::max())
        return out;
    out.target = t;
    out.place.size = {int(sw), int(sh)};
    out.place.offset = {int(ax), int(ay)};
    out.place.position = {int(px), int(py)};
    out.ok = true;
    return out;
}

// The source's pixels to document pixels, then through the given transform.
Matrix fullMapping(const sDocXForm& sourceXForm, const sDocXForm& xform)
{
    // The factors apply from left to right. The translation makes the top left corner of
    // xform.contents the origin, which is where xform.forward starts from.
    return sourceXForm.forward * Matrix::translation(-xform.contents.left, -xform.contents.top) * xform.forward;
}

// Destination-channel pixels (at document offset n) to source pixels.
Matrix destinationToSource(const Matrix& r, const PointT<int>& n)
{
    // Resampling looks up a source point for each destination pixel, hence the inverse. With n =
    // (-64,0), channel pixel (54,20) is document point (-10,20) before the inverse is applied.
    return Matrix::translation(n.x, n.y) * r.inverted();
}

// Clears, in whole tiles, everything of the channel outside rect (tiles that rect covers only
// in part are cleared whole: the resampling rewrites rect).
void clearOutside(DS::DataChannel& c, const RectT<int>& rect)
{
    // Eight zero bytes, enough for one value of any of the channel types resampled here.
    const std::uint64_t zero = 0;
    for (int ty = 0; ty < c.height(); ty += kTile)
        for (int tx = 0; tx < c.width(); tx += kTile) {
            // Tiles at the right and bottom edges are cut to the channel, so the fill stays inside
            // it and a cut tile can still count as fully covered.
            const RectT<int> tile(tx, ty, std::min(tx + kTile, c.width()), std::min(ty + kTile, c.height()));
            // Has to run before the resampling, as it also wipes the covered part of a border
            // tile. In a channel 200 wide and 64 high with rect (0,0,130,64), the tiles at 0 and
            // 64 are kept, while those at 128 and 192 are cleared. An empty rect clears
            // everything.
            if ((tile & rect) != tile)
                c.fillRect(tile, &zero);
        }
}

bool resamplePlane(const DS::PixelPlane& src, DS::PixelPlane& dst, const RectT<int>& rect, const Matrix& xf,
                   XFormStrategies strategy, DS::ProgressData* progress)
{
    const bool isFast = unsigned(strategy) & XS_Fast;
    // XS_Bilinear counts only together with XS_Fast; without XS_Fast the bicubic filter is used
    // whatever else is set.
    const bool bilinear = isFast && (unsigned(strategy) & XS_Bilinear);
    // Only the type of the argument matters: it selects the template instance for the plane's
    // channel depth. The source's depth decides, so dst must have the same one.
    auto run = [&](auto tag) {
        using T = decltype(tag);
        if (!isFast)
            return DS::bicubicTransform<T, DS::PixelPlane, DS::PixelPlane>(src, dst, rect, xf, progress, nullptr);
        if (bilinear)
            return DS::bilinearTransform<T, DS::PixelPlane, DS::PixelPlane>(src, dst, rect, xf, progress, nullptr);
        return DS::nearestTransform<T, DS::PixelPlane, DS::PixelPlane>(src, dst, rect, xf, progress, nullptr);
    };
    switch (src.colorChannelType()) {
    case DS::CT_UInt8:
        return run((unsigned char)0);
    case DS::CT_UInt16:
        return run((unsigned short)0);
    case DS::CT_Float:
        return run(0.0f);
    // Another channel type writes nothing and still returns true.
    default:
        return true;
    }
}

bool resampleChannel(const DS::DataChannel& src, DS::DataChannel& dst, const RectT<int>& rect, const Matrix& xf,
                     XFormStrategies strategy, DS::ProgressData* progress)
{
    const bool isFast = unsigned(strategy) & XS_Fast;
    const bool bilinear = isFast && (unsigned(strategy) & XS_Bilinear);
    // Here the zero is passed on to the transform as well, besides selecting the type.
    auto run = [&](auto zero) {
        using T = decltype(zero);
        if (!isFast)
            return DS::bicubicTransform<T>(src, dst, rect, xf, progress, zero, true);
        if (bilinear)
            return DS::bilinearTransform<T>(src, dst, rect, xf, progress, zero);
        return DS::nearestTransform<T>(src, dst, rect, xf, progress, zero);
    };
    switch (src.type()) {
    case DS::CT_UInt8:
        return run((unsigned char)0);
    case DS::CT_UInt16:
        return run((unsigned short)0);
    case DS::CT_Float:
        return run(0.0f);
    default:
        return true;
    }
}

// A re-placed 8-bit channel (mask or selection raster) for a move; false when nothing changes
// or the placement does not fit.
bool moveChannel(const DS::DataChannel::shared_ptr_t& channel, const RectT<int>& b, const PointT<int>& offset,
                 const PointT<int>& delta, const SizeT<int>& documentSize, bool clip,
                 DS::DataChannel::shared_ptr_t& moved, sPlacement& p, RectT<int>& bounds)
{
    const SizeT<int> s = channel->size();
    // The document offset the channel's origin would have after a plain move; PlaceInDocument
    // turns it into a size, an offset and a position for the content.
    const PointT<int> o = offset + delta;
    if (!PlaceInDocument(b, s, o, clip, documentSize, p))
        return false;
    // Where the content sits now, with (0,0) standing in for empty bounds. If size, offset and
    // position all come out the same, no new channel is needed.
    const PointT<int> t = b.isEmpty() ? PointT<int>(0, 0) : b.topLeft();
    if (p.size == s && p.offset == offset && p.position == t)
        return false;
    // The pixels go into a new channel and the old one is only read, so other holders of it see no
    // change.
    moved = DS::DataChannel::shared_ptr_t(new DS::DataChannel(p.size, DS::CT_UInt8));
    if (!b.isEmpty())
        moved->copy(*channel, b, p.position);
    bounds = RectT<int>(p.position, b.size());
    // Content that ran over the document's edge must not count in the bounds: at x 90 with width
    // 20 in a document 100 wide, 90..110 becomes 90..100.
    if (clip && !bounds.isEmpty())
        bounds = bounds & RectT<int>(0, 0, documentSize.width, documentSize.height);
    return true;
}

} // namespace

// A fast move changes only the offset: the pixels stay shared and the opacity bounds, which are
// relative to the plane, remain valid. Otherwise the content is copied into a newly placed plane,
// which may end up with another size and offset.
void RasterLayer::Translate(const PointT<int>& delta, const SizeT<int>& documentSize, XFormStrategies strategy)
{
    if (fast(strategy)) {
        offset_ = offset_ + delta;
        return;
    }
    const RectT<int> b = OpacityBounds();
    // A layer without a plane counts as size 0x0.
    const SizeT<int> s = plane_ ? plane_->size() : SizeT<int>(0, 0);
    const bool clip = unsigned(strategy) & XS_ClipToDocument;
    sPlacement p;
    if (!PlaceInDocument(b, s, offset_ + delta, clip, documentSize, p))
        return;
    const PointT<int> t = b.isEmpty() ? PointT<int>(0, 0) : b.topLeft();
    // The placement equals the present one, so the plane is kept and no copy is made.
    if (p.size == s && p.offset == offset_ && p.position == t)
        return;
    const DS::PixelPlane& old = RasterPlane();
    // Color, alpha and user channels all move together; the new plane takes its format and profile
    // from the old one.
    const int all = DS::CF_Color | DS::CF_AlphaMask | DS::CF_User;
    PlanePtr placed(new DS::PixelPlane(old.pixelFormat(all), p.size, old.profile()));
    if (!b.isEmpty())
        DS::copy(*placed, old, old.channelSet(all), b, p.position);
    SetPlane(placed);
    SetOffset(p.offset);
    RectT<int> bounds(p.position, b.size());
    if (clip && !bounds.isEmpty())
        bounds = bounds & RectT<int>(0, 0, documentSize.width, documentSize.height);
    // The box has only been moved, so its new place is known and stored as computed.
    SetOpacityBounds(bounds, true);
}

// Resamples the source's pixels into this layer; source may be this layer itself. The mapped
// bounds decide the placement, the destination plane is picked or made, and plane and offset are
// set only once the resampling has finished.
void RasterLayer::Transform(const Layer* source, const sDocXForm& xform, const SizeT<int>& documentSize,
                            XFormStrategies strategy, DS::ProgressData* progress)
{
    if (!source || xform.IsEmpty())
        return;
    const RectT<int> b = source->OpacityBounds();
    const DS::PixelPlane& src = source->RasterPlane();
    const Matrix r = fullMapping(source->GetXForm(true), xform);
    const sXFormPlacement x = placeTransformed(b, r, unsigned(strategy) & XS_ClipToDocument, documentSize);
    if (!x.ok)
        return;
    const sPlacement& p = x.place;
    // Without an area there is nothing to resample, so only the offset is taken over.
    if (p.size.width <= 0 || p.size.height <= 0) {
        SetOffset(p.offset);
        return;
    }
    // The box inside the destination channel, the only part the resampling is asked to write.
    const RectT<int> destRect(p.position, x.target.size());
    PlanePtr dest;
    const int all = DS::CF_Color | DS::CF_AlphaMask | DS::CF_User;
    // Only a plane of the source's channels and depth: the resampler writes the source's type.
    if (plane_ && plane_->size() == p.size && plane_->refCount() == 1 && plane_.get() != &src &&
        plane_->pixelFormat(all) == src.pixelFormat(all)) {
        // The plane is overwritten in place, which is allowed because nobody else holds it and it
        // is not the source. Only alpha is cleared around the box, which makes leftover colors
        // there transparent.
        dest = plane_;
        if (dest->hasChannel(DS::Alpha))
            clearOutside(*dest->channelReadWrite(DS::Alpha), destRect);
    } else {
        dest = PlanePtr(new DS::PixelPlane(src.pixelFormat(all), p.size, src.profile()));
    }
    // The result is not used; a cancel is read from progress below.
    resamplePlane(src, *dest, destRect, destinationToSource(r, p.offset), strategy, progress);
    // After a cancel the old offset stays, and a newly made plane is dropped with dest.
    if (progress && progress->isCancelled())
        return;
    SetPlane(dest);
    SetOffset(p.offset);
}

// Works on the holder's data instead of a bare plane, so the source must be an artistic layer too.
// The fast way resamples only the finished plane; the other resamples the holder's internal data
// and renders the plane from it.
void ArtisticLayer::Transform(const Layer* source, const sDocXForm& xform, const SizeT<int>& documentSize,
                              XFormStrategies strategy, DS::ProgressData* progress)
{
    // qobject_cast gives null for a null source as well as for another kind of layer, so one test
    // covers both.
    const auto* art = qobject_cast<const ArtisticLayer*>(source);
    if (!art || !art->DataHolder() || !holder_ || xform.IsEmpty())
        return;
    // Held here: the source may be this layer, whose holder is replaced below.
    const HolderPtr from = art->DataHolder();
    const RectT<int> b = art->OpacityBounds();
    const DS::PixelPlane& src = from->plane;
    const Matrix r = fullMapping(art->GetXForm(true), xform);
    const sXFormPlacement x = placeTransformed(b, r, unsigned(strategy) & XS_ClipToDocument, documentSize);
    if (!x.ok)
        return;
    const sPlacement& p = x.place;
    // If source is this layer, from still holds the old data, so exclusiveData has to make a copy.
    // Writing to holder then leaves src intact while it is being read.
    sDataHolder* holder = rwDataHolder().exclusiveData();
    const int all = DS::CF_Color | DS::CF_AlphaMask | DS::CF_User;
    if (p.size.width <= 0 || p.size.height <= 0) {
        DS::PixelPlane none;
        // Empties the plane: the old pixels go away with none at the end of the block.
        holder->plane.swap(none);
        SetOffset(p.offset);
        return;
    }
    DS::PixelPlane made(src.pixelFormat(all), p.size, src.profile());
    const RectT<int> destRect(p.position, x.target.size());
    const Matrix toSource = destinationToSource(r, p.offset);
    if (unsigned(strategy) & XS_Fast) {
        resamplePlane(src, made, destRect, toSource, strategy, progress);
        holder->plane.swap(made);
    } else {
        // The order matters: the internal data is brought to the new size first, then the plane of
        // that size is swapped in, and only then can UpdateRasterPlane fill it. In this branch
        // made has not been resampled into, so its whole area is requested.
        holder->UpdateInternal(*from, p.size, destRect, toSource, 2, progress);
        holder->plane.swap(made);
        holder->UpdateRasterPlane(RectT<int>(0, 0, p.size.width, p.size.height), nullptr);
    }
    SetOffset(p.offset);
}

void Layer::TranslateMask(const PointT<int>& delta, const SizeT<int>& documentSize, XFormStrategies strategy)
{
    if (!mask_)
        return;
    // The mask has an offset of its own, so it moves independently of the layer's pixels.
    if (fast(strategy)) {
        maskOffset_ = maskOffset_ + delta;
        return;
    }
    DS::DataChannel::shared_ptr_t moved;
    sPlacement p;
    RectT<int> bounds;
    // False also means that the mask already lies where it should, so nothing is replaced.
    if (!moveChannel(mask_, MaskOpacityBounds(), maskOffset_, delta, documentSize,
                     unsigned(strategy) & XS_ClipToDocument, moved, p, bounds))
        return;
    SetMask(moved);
    SetMaskOffset(p.offset);
    SetMaskOpacityBounds(bounds, true);
}

void Layer::TransformMask(const Layer* source, const sDocXForm& xform, const SizeT<int>& documentSize,
                          XFormStrategies strategy, DS::ProgressData* progress)
{
    if (!source || !source->Mask() || xform.IsEmpty())
        return;
    const DS::DataChannel& src = *source->Mask();
    // Uses the mask's own mapping, as its offset can differ from that of the layer's pixels.
    const Matrix r = fullMapping(source->GetMaskXForm(true), xform);
    const sXFormPlacement x =
        placeTransformed(source->MaskOpacityBounds(), r, unsigned(strategy) & XS_ClipToDocument, documentSize);
    if (!x.ok)
        return;
    const sPlacement& p = x.place;
    if (p.size.width <= 0 || p.size.height <= 0) {
        SetMaskOffset(p.offset);
        return;
    }
    const RectT<int> destRect(p.position, x.target.size());
    ChannelPtr dest;
    // Evaluated before dest takes its reference, which would raise the count to 2. It is false
    // when source is this layer, so the mask being read is never the one written.
    const bool reuse = mask_ && mask_->size() == p.size && mask_->refCount() == 1 && mask_.get() != &src;
    if (reuse) {
        dest = mask_;
        // A mask has no separate alpha to hide leftovers, so its values themselves are cleared
        // around the box.
        clearOutside(*dest, destRect);
    } else {
        dest = ChannelPtr(new DS::DataChannel(p.size, DS::CT_UInt8));
    }
    resampleChannel(src, *dest, destRect, destinationToSource(r, p.offset), strategy, progress);
    if (progress && progress->isCancelled())
        return;
    // A reused mask is still the same object, so it is enough to mark its bounds as outdated; a
    // new one has to be installed.
    if (!reuse)
        SetMask(dest);
    else
        SetDirtyMaskOpacityBounds();
    SetMaskOffset(p.offset);
}

// Follows the same course as TranslateMask, on the selection's raster; without a raster there is
// nothing to move.
void Selection::Translate(const PointT<int>& delta, const SizeT<int>& documentSize, XFormStrategies strategy)
{
    if (!raster_)
        return;
    if (fast(strategy)) {
        SetOffset(offset_ + delta);
        return;
    }
    DS::DataChannel::shared_ptr_t moved;
    sPlacement p;
    RectT<int> bounds;
    if (!moveChannel(raster_, OpacityBounds(), offset_, delta, documentSize, unsigned(strategy) & XS_ClipToDocument,
                     moved, p, bounds))
        return;
    // The raster, its offset and its bounds belong together: moveChannel gives the bounds relative
    // to the new raster, not to the old one.
    SetRaster(moved);
    SetOffset(p.offset);
    SetOpacityBounds(bounds, true);
}

// Takes the pixels from source and writes the result here, at the source's mapping followed by
// xform. A source without a raster leaves this selection unchanged rather than emptying it.
void Selection::Transform(const Selection* source, const sDocXForm& xform, const SizeT<int>& documentSize,
                          XFormStrategies strategy, DS::ProgressData* progress)
{
    if (!source || !source->Raster() || xform.IsEmpty())
        return;
    const DS::DataChannel& src = *source->Raster();
    const Matrix r = fullMapping(source->GetXForm(true), xform);
    const sXFormPlacement x =
        placeTransformed(source->OpacityBounds(), r, unsigned(strategy) & XS_ClipToDocument, documentSize);
    if (!x.ok)
        return;
    const sPlacement& p = x.place;
    if (p.size.width <= 0 || p.size.height <= 0) {
        SetOffset(p.offset);
        return;
    }
    const RectT<int> destRect(p.position, x.target.size());
    ChannelPtr dest;
    // Reuse needs the same size, a single owner and a raster other than the source's; otherwise
    // writing would change pixels that someone else reads.
    if (raster_ && raster_->size() == p.size && raster_->refCount() == 1 && raster_.get() != &src) {
        dest = raster_;
        clearOutside(*dest, destRect);
    } else {
        dest = ChannelPtr(new DS::DataChannel(p.size, DS::CT_UInt8));
    }
    resampleChannel(src, *dest, destRect, destinationToSource(r, p.offset), strategy, progress);
    // Returns before the offset changes, so the old offset still goes with the raster this
    // selection holds.
    if (progress && progress->isCancelled())
        return;
    // Called for a reused raster too, whereas TransformMask only marks the bounds in that case.
    SetRaster(dest);
    SetOffset(p.offset);
}

} // namespace Tavno::Document
