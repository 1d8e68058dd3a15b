#pragma once

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/geometry/Point.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"
#include "core/geometry/Size.h"
#include "core/icc/ProfileBase.h"
#include "core/pixel/DataPalette.h"
#include "core/pixel/PixelFormat.h"
#include "core/pyramid/PyramidLevel.h"
#include "core/scaling/ScalingJobs.h"

#include <QObject>

#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {

class DataChannel;
class PixelPlane;

// The number of pyramid levels for a level-0 size: with t the larger tile count, 0 when
// t < 1, else 1 plus the halvings (rounding up) that bring t down to 1.
int CalcPyramidLevels(const Detail::SizeT<int>& size);

// An image at scales 1, 1/2, 1/4 ... down to one 64 x 64 tile. The base level holds the
// pixels; the others are computed from it when read. Writes never emit by themselves: a
// writer writes through the base level (or the data-exchange overloads) and then calls
// NotifyChanges, which emits Updated once for everything written since. Every emission takes
// the next process-wide notification number and clears the pending region after the slots
// have run.
//
// No lock: the users of one pyramid serialise all operations on it, reads included.
class DataPyramid : public QObject {
    Q_OBJECT

public:
    DataPyramid();
    DataPyramid(const PixelFormat& format, const Detail::SizeT<int>& size,
                const Tavno::CMM::ProfilePtr& profile = {});
    DataPyramid(const ChannelSet& channels, ChannelType type, const Detail::SizeT<int>& size,
                const Tavno::CMM::ProfilePtr& profile = {});
    // One Alpha channel of the type.
    DataPyramid(ChannelType type, const Detail::SizeT<int>& size);
    // Indexed: one 8-bit Indexed channel, smooth 0.
    DataPyramid(const PalettePtr& palette, const Detail::SizeT<int>& size,
                const Tavno::CMM::ProfilePtr& profile = {});
    DataPyramid(const DataChannel& channel, const PalettePtr& palette, const Tavno::CMM::ProfilePtr& profile);
    DataPyramid(const DataChannel& channel, Channel id);
    // Level 0 shares the plane's channel objects (colour and Alpha-type channels).
    explicit DataPyramid(const PixelPlane& plane);
    // Level 0 shares the level's channel objects, brought up to date first.
    explicit DataPyramid(const PyramidLevel& level);
    // Copies levels without pixels; the pending region is the whole level-0 rectangle.
    DataPyramid(const DataPyramid& other);
    ~DataPyramid() override;

    // Ends the program through qFatal for a format the pyramid cannot hold.
    void Init(const Detail::SizeT<int>& size, const PixelFormat& format, const PalettePtr& palette,
              const Tavno::CMM::ProfilePtr& profile, bool shareLevel0);

    // Levels and state.
    int levelCount() const { return int(levels_.size()); }
    const PyramidLevel& level(int i) const { return levels_[std::size_t(i)]; }
    PyramidLevel& level(int i) { return levels_[std::size_t(i)]; }
    int baseLevel() const { return baseLevel_; }
    const Detail::tRegion<int>& pending() const { return pending_; }
    const PalettePtr& palette() const { return palette_; }
    const Tavno::CMM::ProfilePtr& profile() const { return profile_; }
    int smooth() const { return smooth_; }
    // The size of level 0 (0 x 0 without levels).
    Detail::SizeT<int> size() const;

    int GetLevelForSize(int size) const;
    // The level to draw for a display scale; scale becomes what remains to apply to it.
    int GetLevelForScale(double& scale) const;

    void SetBaseLevel(int level, bool validateFirst);
    void internalValidateLevel(int level);

    // While one lives, the validations of this pyramid's levels do their bookkeeping at once
    // but leave the derived pixels to finish() (or the end of the scope), which computes them
    // all together, in parallel. Channels read meanwhile hold those pixels only after finish.
    // A null pyramid, or one already inside such a scope, makes a scope that does nothing.
    class DeferredValidation {
    public:
        explicit DeferredValidation(const DataPyramid* pyramid);
        // Computes what is still pending; a failure then is dropped (use finish() to see it).
        ~DeferredValidation();
        DeferredValidation(const DeferredValidation&) = delete;
        DeferredValidation& operator=(const DeferredValidation&) = delete;
        void finish();

    private:
        const DataPyramid* pyramid_ = nullptr;
        ScalingJobs jobs_;
    };

    // Channel access on the base level (rectangles in base-level coordinates).
    const DataChannel* channelReadOnly(int c) const;
    const DataChannel* channelReadOnly(const Detail::RectT<int>& r, int c) const;
    DataChannel* channelReadWrite(int c);
    DataChannel* channelReadWrite(const Detail::RectT<int>& r, int c);
    DataChannel* channelWriteOnly(int c);
    DataChannel* channelWriteOnly(const Detail::RectT<int>& r, int c);

    void setProfile(const Tavno::CMM::ProfilePtr& profile);
    void setPalette(const PalettePtr& palette);
    void setSmooth(int smooth) { smooth_ = smooth; }
    void NotifyChanges();
    void NotifyProfileChanged();
    void NotifyPaletteChanged();

    // Exchanges contents (not pending regions or connections); both emit Recreated with one
    // number.
    void swap(DataPyramid& other);
    // New zero channels of the same kind at the new size (through a swap).
    void resize(const Detail::SizeT<int>& size, bool flag);

    // Fast updates: the base level takes the source's channel objects (or a tile-sharing copy
    // of one channel), the changed region is invalidated and one signal is announced.
    DataPyramid& FastUpdate(Channel id, const DataChannel& channel, const Detail::tRegion<int>& changed);
    DataPyramid& FastUpdate(const PixelPlane& plane, const Detail::tRegion<int>& changed);
    DataPyramid& FastUpdate(const PyramidLevel& level, const Detail::tRegion<int>& changed);
    DataPyramid& FastUpdate(const DataPyramid& source, const Detail::tRegion<int>& changed);

    // A compatible source is taken over by a fast update of the actual differences; any other
    // rebuilds the pyramid from it (Recreated on both sides of the swap).
    DataPyramid& operator=(const DataPyramid& source);
    DataPyramid& operator=(const PixelPlane& plane);
    DataPyramid& operator=(const PyramidLevel& level);
    DataPyramid& operator=(const DataChannel& channel);

    void fastDifferent(const DataPyramid& other, Detail::tRegion<int>& out, bool levelZero) const;
    bool fastIsClone(const DataPyramid& other, bool levelZero) const;

    // The next process-wide notification number (never 0).
    static std::uint32_t nextNotification();

signals:
    void Recreated(int notification);
    void Updated(int notification);
    void PaletteChanged(int notification);
    void ProfileChanged(int notification);

private:
    friend class PyramidLevel;

    void announce(void (DataPyramid::*signal)(int));
    void announce(void (DataPyramid::*signal)(int), int notification);
    void repoint();
    Detail::RectT<int> wholeLevel0() const;
    void takeChannels(const PyramidLevel* levelSource, const PixelPlane* planeSource, const DataPyramid* pyramidSource,
                      const Detail::tRegion<int>& changed);
    void finishFastUpdate(const Tavno::CMM::ProfilePtr& sourceProfile, const PalettePtr& sourcePalette);

    Detail::tRegion<int> pending_;
    // The pixel work of the validations under way (a DeferredValidation or one ValidateData).
    mutable ScalingJobs* jobs_ = nullptr;
    std::int32_t baseLevel_ = 0;
    std::vector<PyramidLevel> levels_;
    PalettePtr palette_;
    Tavno::CMM::ProfilePtr profile_;
    std::int32_t smooth_ = 1;
};

// When copying the region at the offset into the pyramid may be done by a fast update,
// performs it and returns true; otherwise changes nothing and returns false.
bool TryFastUpdate(DataPyramid& pyramid, const DataChannel& channel, Channel id, const Detail::tRegion<int>& region,
                   const Detail::PointT<int>& offset);
bool TryFastUpdate(DataPyramid& pyramid, const PixelPlane& source, const ChannelSet& channels,
                   const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
bool TryFastUpdate(DataPyramid& pyramid, const PyramidLevel& source, const ChannelSet& channels,
                   const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);
bool TryFastUpdate(DataPyramid& pyramid, const DataPyramid& source, const ChannelSet& channels,
                   const Detail::tRegion<int>& region, const Detail::PointT<int>& offset);

// True without levels; otherwise that of level 0.
bool isCompatible(const DataPyramid& pyramid, const Tavno::CMM::ProfilePtr& profile);

void markMonotones(DataPyramid& pyramid, const Detail::RectT<int>& rect);
void markMonotones(DataPyramid& pyramid, const Detail::tRegion<int>& region);
void markMonotones(DataPyramid& pyramid, const Detail::RectT<int>& rect, const ChannelSet& channels);
void markMonotones(DataPyramid& pyramid, const Detail::tRegion<int>& region, const ChannelSet& channels);

} // namespace Tavno::DataStorage
