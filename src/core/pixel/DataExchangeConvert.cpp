// Data exchange through a colour conversion, and the tile lists behind it.
#include "core/pixel/DataExchange.h"
#include "core/pixel/LockedTiles.h"

#include "core/pixel/ContainerOps.h"

namespace Tavno::DataStorage {

using Tavno::CMM::cProcessing;
using Detail::PointT;
using Detail::RectT;
using Detail::tRegion;

// ---- tile lists -----------------------------------------------------------------------------

int getRLockedTiles(DataChannel::TileReadOnly* accessors, const PixelPlane& src, const PixelFormat& format,
                    const RectT<int>& rect, int tileNo)
{
    // The explicit <PixelPlane> is what reaches the function template. With a plain call, overload
    // resolution would prefer this non-template function, which fits the same arguments equally
    // well, and it would call itself without end. The count comes back from the template
    // unchanged.
    return getRLockedTiles<PixelPlane>(accessors, src, format, rect, tileNo);
}

int getRLockedTiles(DataChannel::TileReadOnly* accessors, const PyramidLevel& src, const PixelFormat& format,
                    const RectT<int>& rect, int tileNo)
{
    return getRLockedTiles<PyramidLevel>(accessors, src, format, rect, tileNo);
}

// The whole pyramid is handed on, with no level picked here. That differs from the plane copies
// further down, which take level(0) themselves before calling their template.
int getRLockedTiles(DataChannel::TileReadOnly* accessors, const DataPyramid& src, const PixelFormat& format,
                    const RectT<int>& rect, int tileNo)
{
    return getRLockedTiles<DataPyramid>(accessors, src, format, rect, tileNo);
}

void getWLockedTiles(DataChannel::TileReadWrite* accessors, PixelPlane& dst, const PixelFormat& format,
                     const RectT<int>& rect, int tileNo, DataChannel::TileReadWrite::MonotoneStrategy strategy)
{
    // The strategy goes on as a plain int, so the template's last parameter is a number and not
    // the enum. As with the read lists, the explicit template argument keeps this from calling
    // itself.
    getWLockedTiles<PixelPlane>(accessors, dst, format, rect, tileNo, int(strategy));
}

// ---- pixel planes ---------------------------------------------------------------------------

void getData(const PixelPlane& src, const RectT<int>& rect, void* buffer, unsigned int stride, const cProcessing* proc)
{
    // The buffer is a bare pointer, so its size cannot be checked here: the caller must provide
    // room for every row of rect at this stride. The stride is unsigned, so a bottom-up buffer
    // cannot be described by a negative one.
    tGetData(src, rect, buffer, stride, proc);
}

// proc stands where the other setData overload for planes takes a PixelFormat. The type of that
// last argument alone decides between writing through a conversion and writing in a given format.
void setData(PixelPlane& dst, const RectT<int>& rect, const void* buffer, unsigned int stride, const cProcessing* proc)
{
    tSetData(dst, rect, buffer, stride, proc);
}

// value has no type of its own. It must point to a colour laid out as proc expects for its input,
// because nothing else in the call describes it.
void fill(PixelPlane& dst, const RectT<int>& rect, const void* value, const cProcessing* proc)
{
    tFill(dst, rect, value, proc);
}

void fill(PixelPlane& dst, const tRegion<int>& region, const void* value, const cProcessing* proc)
{
    tFill(dst, region, value, proc);
}

void copy(PixelPlane& dst, const PixelPlane& src, const cProcessing* proc, const RectT<int>& rect, const PointT<int>& at)
{
    tCopy(dst, src, proc, rect, at);
}

// The type of the fourth argument, region or rectangle, separates this overload from the one
// above. The closing point has the same type in both, so the compiler does not notice when a
// position meant for one form is given to the other.
void copy(PixelPlane& dst, const PixelPlane& src, const cProcessing* proc, const tRegion<int>& region,
          const PointT<int>& offset)
{
    tCopy(dst, src, proc, region, offset);
}

void copy(PixelPlane& dst, const PyramidLevel& src, const cProcessing* proc, const RectT<int>& rect, const PointT<int>& at)
{
    tCopy(dst, src, proc, rect, at);
}

void copy(PixelPlane& dst, const PyramidLevel& src, const cProcessing* proc, const tRegion<int>& region,
          const PointT<int>& offset)
{
    tCopy(dst, src, proc, region, offset);
}

void copy(PixelPlane& dst, const DataPyramid& src, const cProcessing* proc, const RectT<int>& rect, const PointT<int>& at)
{
    // An empty pyramid has no level 0 to ask for, so the test has to come before level(0). With no
    // levels the call returns quietly and dst keeps its pixels; with three levels, level 0 alone
    // is read.
    if (src.levelCount() > 0)
        tCopy(dst, src.level(0), proc, rect, at);
}

void copy(PixelPlane& dst, const DataPyramid& src, const cProcessing* proc, const tRegion<int>& region,
          const PointT<int>& offset)
{
    // The same guard as in the rectangle form, so both forms treat an empty pyramid alike: no
    // copy, no error and no result that tells the caller.
    if (src.levelCount() > 0)
        tCopy(dst, src.level(0), proc, region, offset);
}

// ---- pyramid levels -------------------------------------------------------------------------

void getData(const PyramidLevel& src, const RectT<int>& rect, void* buffer, unsigned int stride, const cProcessing* proc)
{
    tGetData(src, rect, buffer, stride, proc);
}

void setData(PyramidLevel& dst, const RectT<int>& rect, const void* buffer, unsigned int stride, const cProcessing* proc)
{
    tSetData(dst, rect, buffer, stride, proc);
}

void fill(PyramidLevel& dst, const RectT<int>& rect, const void* value, const cProcessing* proc)
{
    tFill(dst, rect, value, proc);
}

void fill(PyramidLevel& dst, const tRegion<int>& region, const void* value, const cProcessing* proc)
{
    tFill(dst, region, value, proc);
}

// From a plane into one level. The level is passed by reference as the destination itself, so the
// caller has already chosen which level is written, and no other level is named in the call.
void copy(PyramidLevel& dst, const PixelPlane& src, const cProcessing* proc, const RectT<int>& rect, const PointT<int>& at)
{
    tCopy(dst, src, proc, rect, at);
}

void copy(PyramidLevel& dst, const PixelPlane& src, const cProcessing* proc, const tRegion<int>& region,
          const PointT<int>& offset)
{
    tCopy(dst, src, proc, region, offset);
}

void copy(PyramidLevel& dst, const PyramidLevel& src, const cProcessing* proc, const RectT<int>& rect, const PointT<int>& at)
{
    tCopy(dst, src, proc, rect, at);
}

void copy(PyramidLevel& dst, const PyramidLevel& src, const cProcessing* proc, const tRegion<int>& region,
          const PointT<int>& offset)
{
    tCopy(dst, src, proc, region, offset);
}

// ---- data pyramids (base level; the writer calls NotifyChanges) -------------------------------

void getData(const DataPyramid& src, const RectT<int>& rect, void* buffer, unsigned int stride, const cProcessing* proc)
{
    tGetData(src, rect, buffer, stride, proc);
}

// The pyramid goes to the template as a whole and the level is not chosen here. Several writes can
// follow one another before the writer reports them, since this function sends no notice itself.
void setData(DataPyramid& dst, const RectT<int>& rect, const void* buffer, unsigned int stride, const cProcessing* proc)
{
    tSetData(dst, rect, buffer, stride, proc);
}

void fill(DataPyramid& dst, const RectT<int>& rect, const void* value, const cProcessing* proc)
{
    tFill(dst, rect, value, proc);
}

void fill(DataPyramid& dst, const tRegion<int>& region, const void* value, const cProcessing* proc)
{
    tFill(dst, region, value, proc);
}

void copy(DataPyramid& dst, const PixelPlane& src, const cProcessing* proc, const RectT<int>& rect, const PointT<int>& at)
{
    tCopy(dst, src, proc, rect, at);
}

void copy(DataPyramid& dst, const PixelPlane& src, const cProcessing* proc, const tRegion<int>& region,
          const PointT<int>& offset)
{
    tCopy(dst, src, proc, region, offset);
}

void copy(DataPyramid& dst, const PyramidLevel& src, const cProcessing* proc, const RectT<int>& rect, const PointT<int>& at)
{
    tCopy(dst, src, proc, rect, at);
}

void copy(DataPyramid& dst, const PyramidLevel& src, const cProcessing* proc, const tRegion<int>& region,
          const PointT<int>& offset)
{
    tCopy(dst, src, proc, region, offset);
}

// Both pyramids are passed on whole, without the levelCount() test that the copies from a pyramid
// into a plane make before they pick level 0.
void copy(DataPyramid& dst, const DataPyramid& src, const cProcessing* proc, const RectT<int>& rect, const PointT<int>& at)
{
    tCopy(dst, src, proc, rect, at);
}

void copy(DataPyramid& dst, const DataPyramid& src, const cProcessing* proc, const tRegion<int>& region,
          const PointT<int>& offset)
{
    tCopy(dst, src, proc, region, offset);
}

} // namespace Tavno::DataStorage
