#pragma once

#include "core/base/SmartPtr.h"
#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"
#include "core/geometry/Size.h"
#include "core/icc/ProfileBase.h"
#include "core/pixel/DataPalette.h"
#include "core/pixel/PixelFormat.h"

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {

class DataPyramid;

// One scale of a DataPyramid: channels 1 to 16 at 1 / 2^index of level 0's size, with the
// bookkeeping that lets the pyramid compute it lazily. The base level holds the authoritative
// pixels; a coarser level is reduced from the next finer one by 2 x 2 blocks, a finer one
// (there are such only when the base is not level 0) enlarged from the next coarser one.
//
// unvalidated: tile-aligned area written or invalidated since last validated; validMask: per
// tile, bit c set when channel c is up to date (empty on the base level). A plain value kept
// inside its pyramid's array; no lock: users of one pyramid serialise all access, reads
// included (a read computes and records derived pixels).
class PyramidLevel {
public:
    static constexpr int kMaxChannel = 16;

    PyramidLevel();
    // Copies every channel object (tiles shared); the owner pointer is copied unchanged.
    PyramidLevel(const PyramidLevel& other);
    PyramidLevel& operator=(const PyramidLevel& other);
    ~PyramidLevel();
    void swap(PyramidLevel& other);

    // With noChannels on level 0 the pyramid fills the slots itself.
    void Init(DataPyramid* owner, int index, const Detail::SizeT<int>& size, const PixelFormat& format,
              bool noChannels);

    // The owner's palette, profile and smooth flag.
    const PalettePtr& palette() const;
    const Tavno::CMM::ProfilePtr& profile() const;
    bool isSmooth() const;

    // For c = 0 the type of the lowest present channel; 0 for c above 16 or an empty slot.
    int channelType(int c) const;
    int colorChannelType() const;
    bool hasChannel(int c) const;
    int channelCount() const;
    ChannelSet channelSet(int channelFilter) const;
    PixelFormat pixelFormat(int channelFilter) const;

    // Marks r changed: every channel of the touched tiles becomes out of date here and on the
    // levels derived from this one; a base-level write adds to the pyramid's pending region.
    void InvalidateData(const Detail::RectT<int>& r, int c);
    // Brings channel c over r up to date (computes derived pixels: const, but not pure).
    void ValidateData(const Detail::RectT<int>& r, int c) const;

    // Channel c for reading r (brought up to date first); null for a channel not held.
    const DataChannel* channelReadOnly(const Detail::RectT<int>& r, int c) const;
    // Up to date, then marked changed, then made private to this level.
    DataChannel* channelReadWrite(const Detail::RectT<int>& r, int c);
    // Marked changed without validating (the caller overwrites r), made private.
    DataChannel* channelWriteOnly(const Detail::RectT<int>& r, int c);

    void fastDifferent(const PyramidLevel& other, Detail::tRegion<int>& out) const;
    bool fastIsClone(const PyramidLevel& other) const;

    DataPyramid* owner() const { return owner_; }
    int index() const { return index_; }
    Detail::SizeT<int> size() const { return size_; }
    int width() const { return size_.width; }
    int height() const { return size_.height; }
    Detail::RectT<int> rect() const { return {0, 0, size_.width, size_.height}; }
    int tilesX() const { return tilesX_; }
    int tilesY() const { return tilesY_; }
    const Detail::tRegion<int>& unvalidated() const { return unvalidated_; }
    const std::vector<std::uint32_t>& validMask() const { return validMask_; }
    // The slot itself, without validation.
    DataChannel* slot(int c) const { return c >= 0 && c <= kMaxChannel ? channels_[c].get() : nullptr; }

private:
    friend class DataPyramid;

    bool isBase() const;
    // ValidateData's walk: bookkeeping now, the tiles to compute noted in the owner's jobs.
    void noteValidation(const Detail::RectT<int>& r, int c) const;
    // Replaces a channel object that another holder shares by a copy of it.
    DataChannel* detach(int c) const;
    Detail::RectT<int> clipped(const Detail::RectT<int>& r) const;

    DataPyramid* owner_ = nullptr;
    Detail::SizeT<int> size_{};
    std::int32_t tilesX_ = 0;
    std::int32_t tilesY_ = 0;
    std::int32_t index_ = -1;
    mutable Tavno::SmartPtr<DataChannel> channels_[kMaxChannel + 1];
    mutable Detail::tRegion<int> unvalidated_;
    mutable std::vector<std::uint32_t> validMask_;
};

inline void swap(PyramidLevel& a, PyramidLevel& b)
{
    a.swap(b);
}

// True for a 0 x 0 level or a null profile; otherwise the header colour space must fit the
// colour space of the level's channels.
bool isCompatible(const PyramidLevel& level, const Tavno::CMM::ProfilePtr& profile);

void markMonotones(PyramidLevel& level, const Detail::RectT<int>& rect);
void markMonotones(PyramidLevel& level, const Detail::tRegion<int>& region);
void markMonotones(PyramidLevel& level, const Detail::RectT<int>& rect, const ChannelSet& channels);
void markMonotones(PyramidLevel& level, const Detail::tRegion<int>& region, const ChannelSet& channels);

} // namespace Tavno::DataStorage
