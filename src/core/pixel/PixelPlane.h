#pragma once

#include "core/base/SpinLock.h"

#include "core/base/RefCounted.h"
#include "core/base/SharedPtr.h"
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

#include <atomic>
#include <cstdint>

namespace Tavno::DataStorage {

class PyramidLevel;
class DataPyramid;

// One image in memory: up to 25 shared channels of one size, addressed by channel id, with an
// optional palette (for an Indexed channel) and an optional colour profile (compared by
// identity). Copying shares the channels; channelReadWrite / channelWriteOnly give this
// plane its own channel object first when another owner shares it.
//
// Locking: a non-re-entrant spin lock guards the slots and counters for one operation at a
// time. Channel pointers handed out carry no reference: a plane whose channels one thread
// replaces must not be read through such pointers by another. Operations on two planes take
// both locks in address order. The questions about single channels (present, type, pointer,
// and write access to a channel the plane already owns alone) and the colour channels' type
// read a copy of the slots' pointers and of the data type that every change republishes,
// without the lock: the workers of a parallel loop
// ask them for every tile, and one lock would have them all trade its cache line.
class PixelPlane : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
public:
    using ptr_t = Tavno::SharedPtr<PixelPlane, Tavno::CloneViaCopyConstructor<PixelPlane>>;
    using ChannelPtr = Tavno::SmartPtr<DataChannel>;

    PixelPlane();
    // One zero channel of the type per member of s, in increasing id order.
    PixelPlane(const ChannelSet& s, int type, const Detail::SizeT<int>& size,
               const Tavno::CMM::ProfilePtr& profile = {});
    // One zero channel per entry of f that is not skipped, in entry order, each of its type.
    PixelPlane(const PixelFormat& f, const Detail::SizeT<int>& size, const Tavno::CMM::ProfilePtr& profile = {});
    // An indexed plane: one 8-bit Indexed channel.
    PixelPlane(const PalettePtr& palette, const Detail::SizeT<int>& size,
               const Tavno::CMM::ProfilePtr& profile = {});
    // An indexed plane whose Indexed channel shares the tiles of c.
    PixelPlane(const DataChannel& c, const PalettePtr& palette, const Tavno::CMM::ProfilePtr& profile);
    // A plane of one channel id sharing the tiles of c.
    PixelPlane(const DataChannel& c, Channel id);
    PixelPlane(const PixelPlane& other);
    // The level's channels (brought up to date over the whole level) shared, with its
    // pyramid's palette and profile.
    explicit PixelPlane(const PyramidLevel& level);
    // The same from the pyramid's level 0; without levels a 0 x 0 plane with the palette and
    // profile.
    explicit PixelPlane(const DataPyramid& pyramid);
    PixelPlane& operator=(const PixelPlane& other);
    PixelPlane& operator=(const PyramidLevel& level);
    PixelPlane& operator=(const DataPyramid& pyramid);
    ~PixelPlane() override;

    // Queries (each under the lock).
    bool hasChannel(int id) const;
    // For id 0 (None) the plane's data type; otherwise the channel's type, 0 when absent.
    int channelType(int id) const;
    int colorChannelType() const;
    const DataChannel* channelReadOnly(int id) const;
    const DataChannel* channelReadOnly(const Detail::RectT<int>& rect, int id) const;
    ChannelSet channelSet(int channelFilter) const;
    PixelFormat pixelFormat(int channelFilter) const;
    // The invariants: channel count and each channel's tile grid. Takes no lock.
    bool check() const;

    int width() const { return width_; }
    int height() const { return height_; }
    Detail::SizeT<int> size() const { return {width_, height_}; }
    Detail::RectT<int> rect() const { return {0, 0, width_, height_}; }
    int tilesX() const { return tilesX_; }
    int tilesY() const { return tilesY_; }
    int channelCount() const { return channelCount_; }
    int dataType() const { return dataType_; }
    const PalettePtr& palette() const { return palette_; }
    const Tavno::CMM::ProfilePtr& profile() const { return profile_; }

    // Changes. The channel for writing is null when absent.
    DataChannel* channelReadWrite(int id);
    DataChannel* channelReadWrite(const Detail::RectT<int>& rect, int id);
    // A shared channel is replaced by a new zero channel: the caller overwrites all of it.
    DataChannel* channelWriteOnly(int id);
    DataChannel* channelWriteOnly(const Detail::RectT<int>& rect, int id);
    void addChannel(int id, int type);
    void addChannel(int id, const DataChannel& c);
    void dropChannel(int id);
    // Exchanges the slot with p; the counters are not touched (p holds a channel of the
    // plane's size when the slot is present, or is null when it is absent).
    void swapChannel(int id, ChannelPtr& p);
    bool setDataType(int type, bool convert);
    void setPalette(const PalettePtr& palette);
    void setProfile(const Tavno::CMM::ProfilePtr& profile);
    void resize(const Detail::SizeT<int>& size, bool keep);
    void swap(PixelPlane& other);
    bool fastIsClone(const PixelPlane& other) const;
    void fastDifferent(const PixelPlane& other, Detail::tRegion<int>& out) const;

private:
    // Holds one plane's lock, or two planes' locks in address order (once when they are the
    // same plane).
    class Locker : public Tavno::SpinPairGuard {
    public:
        explicit Locker(const PixelPlane* a, const PixelPlane* b = nullptr)
            : SpinPairGuard(&a->lock_, b ? &b->lock_ : nullptr) {}
    };

    void setGeometry(const Detail::SizeT<int>& size);
    // Republishes the slots' pointers. Precondition: the lock is held, or no other thread
    // can see the plane yet.
    void show();
    DataChannel* shown(int id) const { return shown_[id].load(std::memory_order_acquire); }
    // Whether c, read from the shown slot without the lock, is held by this plane alone.
    bool ownedAlone(int id, const DataChannel* c) const;
    // Puts own in the slot of a shared channel and shows it. Precondition: the lock is held.
    void replaceShared(int id, ChannelPtr own);
    void addChannelLocked(int id, int type);
    void fromLevel(const PyramidLevel& level, const PalettePtr& palette, const Tavno::CMM::ProfilePtr& profile);
    bool validId(int id) const { return id >= 0 && id < kChannelIdCount; }

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t tilesX_ = 0;
    std::int32_t tilesY_ = 0;
    std::int32_t channelCount_ = 0;
    std::int32_t dataType_ = 0;
    PalettePtr palette_;
    Tavno::CMM::ProfilePtr profile_;
    ChannelPtr channels_[kChannelIdCount];
    std::atomic<DataChannel*> shown_[kChannelIdCount] = {};
    std::atomic<std::int32_t> shownType_{0};
    Tavno::SpinLock lock_;
};

// True for a 0 x 0 plane or a null profile; otherwise the profile's header colour space must
// fit the colour space of the plane's channels ('RGB ' for RGB and Indexed).
bool isCompatible(const PixelPlane& plane, const Tavno::CMM::ProfilePtr& profile);

// Uniform areas need no marking in this storage: these do nothing.
void markMonotones(PixelPlane& plane, const Detail::RectT<int>& rect);
void markMonotones(PixelPlane& plane, const Detail::tRegion<int>& region);
void markMonotones(PixelPlane& plane, const Detail::RectT<int>& rect, const ChannelSet& channels);
void markMonotones(PixelPlane& plane, const Detail::tRegion<int>& region, const ChannelSet& channels);

// The ICC header's colour-space signature that fits a colour space; 0 for none.
std::uint32_t iccSignatureOf(ColorSpace space);

} // namespace Tavno::DataStorage
