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

class PyramidPP;

// One level of a plane pyramid: a plane the owner fills, and what of it is out of date.
// packSteps are the grids (powers of two, at least 64) used to compact the dirty regions:
// 0 to 3 for Alpha, Mask, Selection, Extra, 4 for the colour region.
class PyramidLevelPP {
public:
    PyramidLevelPP();
    PyramidLevelPP(const PyramidLevelPP& other);
    PyramidLevelPP& operator=(const PyramidLevelPP& other);
    void swap(PyramidLevelPP& other);

    // A new plane, dirty everywhere.
    void Init(PyramidPP* owner, int index, const Detail::SizeT<int>& size, const PixelFormat& format,
              const Tavno::CMM::ProfilePtr& profile);
    // The given plane, shared, dirty everywhere.
    void Init(PyramidPP* owner, int index, const PixelPlane& plane);

    // Coarsens the grid of a region of more than 99 rectangles; relaxes it one step otherwise.
    void PackDirty();
    // Every channel of the plane that passes filter 3 dirty over the whole level; steps 64.
    void setAllDirty();

    PyramidPP* owner = nullptr;
    std::int32_t index = -1;
    PixelPlane plane;
    ChannelsDirty dirty;
    std::int32_t packSteps[5] = {64, 64, 64, 64, 64};
};

// An image as planes at scales 1, 1/2, 1/4 ..., each with its own dirty record. It computes no
// pixels: the owner writes each level and uses the records, which invalidation keeps
// consistent across the levels on the 64-pixel grid. No locking: one thread at a time.
class PyramidPP {
public:
    PyramidPP();
    PyramidPP(const PixelFormat& format, const Detail::SizeT<int>& size, const Tavno::CMM::ProfilePtr& profile,
              int minLevelSize);
    PyramidPP(const PixelPlane& plane, int minLevelSize);
    PyramidPP(const ChannelSet& channels, ChannelType type, const Detail::SizeT<int>& size,
              const Tavno::CMM::ProfilePtr& profile, int minLevelSize);
    PyramidPP(const PyramidPP& other);
    PyramidPP& operator=(const PyramidPP& other);
    PyramidPP& operator=(const PixelPlane& plane);
    ~PyramidPP();

    void Init(Detail::SizeT<int> size, const PixelFormat& format, const Tavno::CMM::ProfilePtr& profile,
              int minLevelSize);
    void Init(const PixelPlane& plane, int minLevelSize);
    void swap(PyramidPP& other);
    void SetEmpty();

    // Areas in level-0 coordinates, aligned to the 64-pixel grid and marked on every level.
    void InvalidateData(const Detail::RectT<int>& rect, const ChannelSet& channels);
    void InvalidateData(const Detail::tRegion<int>& region, const ChannelSet& channels);
    void InvalidateData(const ChannelsDirty& dirty);
    // The listed channels dirty everywhere on every level (each level's set becomes them).
    void InvalidateData(const ChannelSet& channels);
    // Adds the other pyramid's records, level by level (up to the smaller level count).
    void InvalidateData(const PyramidPP& other);
    void ClearDirty();

    // Give every level's plane the profile or palette and make everything dirty.
    void setProfile(const Tavno::CMM::ProfilePtr& profile);
    void setPalette(const PalettePtr& palette);
    const Tavno::CMM::ProfilePtr& profile() const;
    PixelFormat pixelFormat(int channelFilter) const;

    int GetLevelForSize(int size) const;
    int GetLevelForScale(double& scale) const;

    std::int32_t minLevelSize = -1;
    std::vector<PyramidLevelPP> levels;
};

} // namespace Tavno::DataStorage
