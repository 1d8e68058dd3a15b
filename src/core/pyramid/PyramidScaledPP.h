#pragma once

#include "core/channels/ChannelSet.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"
#include "core/geometry/Size.h"
#include "core/icc/ProfileBase.h"
#include "core/pixel/DataPalette.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/ChannelsDirty.h"

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {

class PyramidScaledPP;
class ScalingJobs;

// One level of a scaled plane pyramid: its plane and the parts of it that no longer match the
// level below. Both are cache state that validation rewrites although it is const.
class PyramidLevelScaledPP {
public:
    PyramidLevelScaledPP();
    PyramidLevelScaledPP(const PyramidLevelScaledPP& other);
    PyramidLevelScaledPP& operator=(const PyramidLevelScaledPP& other);
    void swap(PyramidLevelScaledPP& other);

    // A new plane, dirty everywhere.
    void Init(PyramidScaledPP* owner, int index, const Detail::SizeT<int>& size, const PixelFormat& format,
              const Tavno::CMM::ProfilePtr& profile);
    // The given plane shared: clean as level 0, dirty everywhere otherwise.
    void Init(PyramidScaledPP* owner, int index, const PixelPlane& plane);

    // Recomputes channel c of the tiles that the area touches from the level below (taking
    // that up to date first where needed) when its dirty region meets the area; with clean
    // the area then leaves the dirty region. Level 0 computes nothing.
    const PixelPlane& ValidateData(const Detail::RectT<int>& rect, Channel c, bool clean) const;
    const PixelPlane& ValidateData(const Detail::tRegion<int>& region, Channel c, bool clean) const;
    // Colour channels first, the shared colour region cleaned after the last of them; then
    // Alpha, Mask, Selection and Extra.
    const PixelPlane& ValidateData(const Detail::RectT<int>& rect, const ChannelSet& channels) const;
    const PixelPlane& ValidateData(const Detail::tRegion<int>& region, const ChannelSet& channels) const;
    // Each channel of the record over its own region (a level may pass its own record).
    const PixelPlane& ValidateData(const ChannelsDirty& dirty) const;

    PyramidScaledPP* owner = nullptr;
    std::int32_t index = -1;
    mutable PixelPlane plane;
    mutable ChannelsDirty dirty;

private:
    class Batch;
    void setAllDirty();
    // Bookkeeping now; the tiles to compute are noted in the owner's jobs.
    void recompute(const Detail::RectT<int>& rect, int c, bool clean) const;
};

// An image as planes at scales 1, 1/2, 1/4 ...: the base level is the source, every coarser
// level a cache computed on demand from the one below by halving, tile by tile. No locking:
// validation writes the levels, so one thread at a time.
class PyramidScaledPP {
public:
    PyramidScaledPP();
    PyramidScaledPP(const PixelFormat& format, const Detail::SizeT<int>& size, const Tavno::CMM::ProfilePtr& profile,
                    int minLevelSize);
    PyramidScaledPP(const PixelPlane& plane, int minLevelSize);
    PyramidScaledPP(const ChannelSet& channels, ChannelType type, const Detail::SizeT<int>& size,
                    const Tavno::CMM::ProfilePtr& profile, int minLevelSize);
    PyramidScaledPP(const PyramidScaledPP& other);
    PyramidScaledPP& operator=(const PyramidScaledPP& other);
    PyramidScaledPP& operator=(const PixelPlane& plane);
    ~PyramidScaledPP();

    void Init(Detail::SizeT<int> size, const PixelFormat& format, const Tavno::CMM::ProfilePtr& profile,
              int minLevelSize);
    void Init(const PixelPlane& plane, int minLevelSize);
    void swap(PyramidScaledPP& other);
    void SetEmpty();

    // Areas in level-0 coordinates; baseFresh: the caller has just written the base itself, so
    // level 0 is clean and only the coarser levels become dirty.
    void InvalidateData(const ChannelSet& channels, bool baseFresh);
    void InvalidateData(const Detail::RectT<int>& rect, const ChannelSet& channels, bool baseFresh);
    void InvalidateData(const Detail::tRegion<int>& region, const ChannelSet& channels, bool baseFresh);
    void InvalidateData(const ChannelsDirty& dirty, bool baseFresh);

    // Give every level's plane the profile or palette; no dirty record changes.
    void setProfile(const Tavno::CMM::ProfilePtr& profile);
    void setPalette(const PalettePtr& palette);

    int GetLevelForSize(int size) const;
    int GetLevelForScale(double& scale) const;

    std::int32_t minLevelSize = -1;
    std::vector<PyramidLevelScaledPP> levels;

private:
    friend class PyramidLevelScaledPP;
    // The pixel work of the validation under way, computed when its outermost call ends.
    mutable ScalingJobs* jobs_ = nullptr;
};

} // namespace Tavno::DataStorage
