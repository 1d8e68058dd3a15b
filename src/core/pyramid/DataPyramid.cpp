/*
 * Builds the levels of an image, moves the base role between them, passes channel access to the
 * base level and emits numbered change signals. The constructors that take a format or pixels go
 * through Init, which checks the format and sizes the levels; those given existing channels then
 * place them in level 0. Each level points back to its pyramid, so a copy or swap of the level
 * list must be followed by repoint. Changed areas gather in pending_ until announce emits a signal
 * and empties it. Resizing builds a fresh pyramid and swaps contents with it, so this object and
 * its connections stay.
 */
#include "core/pyramid/DataPyramid.h"

#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/PyramidGeometry.h"

#include <QtGlobal>

#include <atomic>

namespace Tavno::DataStorage {

using Detail::RectT;
using Detail::SizeT;
using Detail::tRegion;

namespace {

std::atomic<std::uint32_t> g_notification{0};

// One non-positive side is enough to replace both: 0 x 100 becomes 64 x 64, so the constructors
// have a level 0 to fill.
SizeT<int> effectiveSize(const SizeT<int>& size)
{
    return size.width > 0 && size.height > 0 ? size : SizeT<int>{64, 64};
}

PixelFormat singleChannelFormat(int id, int type)
{
    PixelFormat f;
    f.addChannel(Channel(id), ChannelType(type));
    return f;
}

} // namespace

int CalcPyramidLevels(const SizeT<int>& size)
{
    // Tiles are counted rounding up. For 300 x 100 that gives 5 and 2, so t is 5; it goes 5, 3, 2,
    // 1 in three halvings, which makes 4 levels.
    int t = std::max((size.width + 63) / 64, (size.height + 63) / 64);
    if (t < 1)
        return 0;
    int n = 1;
    while (t > 1) {
        t = (t + 1) / 2;
        ++n;
    }
    return n;
}

std::uint32_t DataPyramid::nextNotification()
{
    // Relaxed order is enough because only the uniqueness of the number matters and no other data
    // is published through it. A failed exchange reloads old, so the next round starts from the
    // current value. The loop replaces a plain increment because after 4294967295 the sum wraps to
    // 0, which has to become 1 in the same atomic step.
    std::uint32_t old = g_notification.load(std::memory_order_relaxed);
    for (;;) {
        std::uint32_t next = old + 1;
        if (next == 0)
            next = 1; // 0 is never a notification number
        if (g_notification.compare_exchange_weak(old, next, std::memory_order_relaxed))
            return next;
    }
}

// ---- construction ---------------------------------------------------------------------------

DataPyramid::DataPyramid() : QObject(nullptr) {}

DataPyramid::DataPyramid(const PixelFormat& format, const SizeT<int>& size, const Tavno::CMM::ProfilePtr& profile)
    : QObject(nullptr)
{
    Init(effectiveSize(size), format, {}, profile, false);
}

DataPyramid::DataPyramid(const ChannelSet& channels, ChannelType type, const SizeT<int>& size,
                         const Tavno::CMM::ProfilePtr& profile)
    : QObject(nullptr)
{
    Init(effectiveSize(size), PixelFormat(channels, type), {}, profile, false);
}

DataPyramid::DataPyramid(ChannelType type, const SizeT<int>& size) : QObject(nullptr)
{
    Init(effectiveSize(size), singleChannelFormat(Alpha, type), {}, {}, false);
}

DataPyramid::DataPyramid(const PalettePtr& palette, const SizeT<int>& size, const Tavno::CMM::ProfilePtr& profile)
    : QObject(nullptr)
{
    smooth_ = 0;
    Init(effectiveSize(size), singleChannelFormat(Indexed, CT_UInt8), palette, profile, false);
}

DataPyramid::DataPyramid(const DataChannel& channel, const PalettePtr& palette, const Tavno::CMM::ProfilePtr& profile)
    : QObject(nullptr)
{
    smooth_ = 0;
    Init(effectiveSize(channel.size()), singleChannelFormat(Indexed, CT_UInt8), palette, profile, true);
    levels_[0].channels_[Indexed] = new DataChannel(channel);
}

DataPyramid::DataPyramid(const DataChannel& channel, Channel id) : QObject(nullptr)
{
    Init(effectiveSize(channel.size()), singleChannelFormat(id, channel.type()), {}, {}, true);
    // Init skips NoChannel without failing, so the id still needs a range check before it serves
    // as an index.
    if (id > 0 && id <= PyramidLevel::kMaxChannel)
        levels_[0].channels_[id] = new DataChannel(channel);
}

DataPyramid::DataPyramid(const PixelPlane& plane) : QObject(nullptr)
{
    const PixelFormat format = plane.pixelFormat(CF_Color | CF_AlphaMask);
    Init(effectiveSize(plane.size()), format, plane.palette(), plane.profile(), true);
    for (int i = 0; i < format.count(); ++i) {
        const int c = format.channel(i);
        if (c > 0 && c <= PyramidLevel::kMaxChannel)
            levels_[0].channels_[c] = const_cast<DataChannel*>(plane.channelReadOnly(c));
    }
}

DataPyramid::DataPyramid(const PyramidLevel& level) : QObject(nullptr)
{
    const PixelFormat format = level.pixelFormat(CF_Color | CF_AlphaMask);
    // Read before Init: the level may belong to a pyramid whose palette and profile we take.
    const PalettePtr palette = level.palette();
    const Tavno::CMM::ProfilePtr profile = level.profile();
    Init(effectiveSize(level.size()), format, palette, profile, true);
    for (int i = 0; i < format.count(); ++i) {
        const int c = format.channel(i);
        if (c > 0 && c <= PyramidLevel::kMaxChannel)
            levels_[0].channels_[c] = const_cast<DataChannel*>(level.channelReadOnly(level.rect(), c));
    }
}

DataPyramid::DataPyramid(const DataPyramid& other)
    : QObject(nullptr), baseLevel_(other.baseLevel_), levels_(other.levels_), palette_(other.palette_),
      profile_(other.profile_), smooth_(other.smooth_)
{
    // The copied levels still name the other pyramid as their owner. The QObject base starts
    // afresh, so no connections or parent come along, and jobs_ stays null even if a
    // DeferredValidation is open on the source.
    repoint();
    if (!levels_.empty())
        pending_ = wholeLevel0();
}

DataPyramid::~DataPyramid()
{
    profile_.reset();
    palette_.reset();
    levels_.clear();
}

void DataPyramid::repoint()
{
    for (PyramidLevel& l : levels_)
        l.owner_ = this;
}

void DataPyramid::Init(const SizeT<int>& size, const PixelFormat& format, const PalettePtr& palette,
                       const Tavno::CMM::ProfilePtr& profile, bool shareLevel0)
{
    // All channels must have the same type, and accepted type codes are negative. A palette and
    // the Indexed channel require each other: Indexed plus Alpha with a palette ends the program,
    // as does Indexed without one.
    int firstType = 0;
    bool first = true;
    for (int i = 0; i < format.count(); ++i) {
        const int id = format.channel(i);
        const int type = format.type(i);
        if (id == NoChannel)
            continue;
        if (id < 1 || id > PyramidLevel::kMaxChannel)
            qFatal("Unsupported ChannelId: %d\n", id);
        if (!palette && id == Indexed)
            qFatal("For indexed mode, palette must be defined\n");
        if (palette && id != Indexed)
            qFatal("Unsupported ChannelId: %d with palette\n", id);
        if (type >= 0)
            qFatal("Unsupported ChannelType: %d\n", type);
        if (first) {
            if (palette && type != CT_UInt8)
                qFatal("Palette supported only 8bit channel type\n");
            firstType = type;
            first = false;
        } else if (type != firstType) {
            qFatal("Expected ChannelType: %d\n", firstType);
        }
    }
    palette_ = palette;
    profile_ = profile;
    baseLevel_ = 0; // a new set of levels starts with level 0 as the base

    SizeT<int> s = size;
    int count = CalcPyramidLevels(s);
    if (count < 1) {
        s = {64, 64};
        count = 1;
    }
    // Cleared before the resize so that each level starts newly constructed; resize alone would
    // keep the existing ones with their old state.
    levels_.clear();
    levels_.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        levels_[std::size_t(i)].Init(this, i, s, format, i == 0 && shareLevel0);
        s = halvedLevelSize(s);
    }
}

// ---- levels ---------------------------------------------------------------------------------

SizeT<int> DataPyramid::size() const
{
    return levels_.empty() ? SizeT<int>{} : levels_[0].size();
}

RectT<int> DataPyramid::wholeLevel0() const
{
    return levels_.empty() ? RectT<int>{} : levels_[0].rect();
}

int DataPyramid::GetLevelForSize(int size) const
{
    std::vector<SizeT<int>> sizes;
    for (const PyramidLevel& l : levels_)
        sizes.push_back(l.size());
    return levelForSize(sizes, size);
}

int DataPyramid::GetLevelForScale(double& scale) const
{
    return levelForScale(levelCount(), scale);
}

void DataPyramid::SetBaseLevel(int level, bool validateFirst)
{
    if (level == baseLevel_ || level < 0 || level >= levelCount())
        return;
    std::uint32_t collected = 0;
    // The target must be computed while the old level is still the base, as its pixels come from
    // there. The mask collects one bit per channel id: ids 1 and 3 give 2 | 8 = 10.
    if (validateFirst) {
        const PyramidLevel& target = levels_[std::size_t(level)];
        for (int c : levels_[0].channelSet(CF_Color | CF_AlphaMask)) {
            target.ValidateData(target.rect(), c);
            collected |= 1u << c;
        }
    }
    PyramidLevel& old = levels_[std::size_t(baseLevel_)];
    // The new base level's mask is emptied below, so a level that leaves the role needs one entry
    // per tile again, whatever it held before.
    old.validMask_.assign(std::size_t(old.tilesX_) * std::size_t(old.tilesY_), 0u);
    baseLevel_ = level;
    levels_[std::size_t(level)].validMask_.clear();
    if (validateFirst) {
        // The old base still holds the pixels the target was computed from, so its tiles count as
        // valid for those channels.
        std::fill(old.validMask_.begin(), old.validMask_.end(), collected);
    } else {
        for (int i = 0; i < levelCount(); ++i) {
            PyramidLevel& l = levels_[std::size_t(i)];
            // Nothing was carried over to the new base, so what the other levels hold no longer
            // matches it and all their tiles lose their valid bits.
            l.unvalidated_.Include(l.rect());
            if (i != baseLevel_)
                std::fill(l.validMask_.begin(), l.validMask_.end(), 0u);
        }
    }
    // No signal is sent from here; the next NotifyChanges reports the whole image.
    pending_ = wholeLevel0();
}

void DataPyramid::internalValidateLevel(int level)
{
    if (level < 0 || level >= levelCount())
        return;
    const PyramidLevel& l = levels_[std::size_t(level)];
    // Every channel's tiles in one parallel pass.
    DeferredValidation scope(this);
    for (int c : levels_[0].channelSet(CF_Color | CF_AlphaMask))
        l.ValidateData(l.rect(), c);
    // Called explicitly so that a failure reaches the caller; the destructor would swallow it.
    // Inside an outer scope this one is inert, and the pixels wait for the outer finish.
    scope.finish();
}

DataPyramid::DeferredValidation::DeferredValidation(const DataPyramid* pyramid)
{
    if (pyramid && !pyramid->jobs_) {
        pyramid_ = pyramid;
        pyramid->jobs_ = &jobs_;
    }
}

DataPyramid::DeferredValidation::~DeferredValidation()
{
    try {
        finish();
    } catch (...) {
        // Nothing to report to from a destructor; the tiles keep what they held.
    }
}

void DataPyramid::DeferredValidation::finish()
{
    if (!pyramid_)
        return;
    // Detached first: the pixel work itself validates nothing.
    pyramid_->jobs_ = nullptr;
    // Reset before run(), so if that throws, the finish() in the destructor returns at once and
    // does not start the jobs again.
    pyramid_ = nullptr;
    jobs_.run();
}

// ---- channel access -------------------------------------------------------------------------

const DataChannel* DataPyramid::channelReadOnly(int c) const
{
    return levels_.empty() ? nullptr : channelReadOnly(levels_[std::size_t(baseLevel_)].rect(), c);
}

const DataChannel* DataPyramid::channelReadOnly(const RectT<int>& r, int c) const
{
    // Coordinates follow the current base: once SetBaseLevel has chosen level 1, the rectangle
    // counts pixels of the half-size level.
    return levels_.empty() ? nullptr : levels_[std::size_t(baseLevel_)].channelReadOnly(r, c);
}

DataChannel* DataPyramid::channelReadWrite(int c)
{
    return levels_.empty() ? nullptr : channelReadWrite(levels_[std::size_t(baseLevel_)].rect(), c);
}

DataChannel* DataPyramid::channelReadWrite(const RectT<int>& r, int c)
{
    return levels_.empty() ? nullptr : levels_[std::size_t(baseLevel_)].channelReadWrite(r, c);
}

DataChannel* DataPyramid::channelWriteOnly(int c)
{
    return levels_.empty() ? nullptr : channelWriteOnly(levels_[std::size_t(baseLevel_)].rect(), c);
}

DataChannel* DataPyramid::channelWriteOnly(const RectT<int>& r, int c)
{
    return levels_.empty() ? nullptr : levels_[std::size_t(baseLevel_)].channelWriteOnly(r, c);
}

// ---- profile, palette, notification ---------------------------------------------------------

void DataPyramid::announce(void (DataPyramid::*signal)(int))
{
    announce(signal, int(nextNotification()));
}

// A slot that reads pending() needs a direct connection; a queued one runs after the clearing and
// no longer finds the announced area.
void DataPyramid::announce(void (DataPyramid::*signal)(int), int notification)
{
    (this->*signal)(notification);
    // Cleared only after the slots ran: they read the announced area from it.
    pending_.clear();
}

void DataPyramid::setProfile(const Tavno::CMM::ProfilePtr& profile)
{
    // Compares pointers, not contents: a different object with an equal profile is still
    // announced, while a profile changed in place needs NotifyProfileChanged.
    if (profile.get() == profile_.get())
        return;
    profile_ = profile;
    announce(&DataPyramid::ProfileChanged);
}

void DataPyramid::setPalette(const PalettePtr& palette)
{
    if (equalPalettes(palette_.get(), palette.get()))
        return;
    smooth_ = 0;
    palette_ = palette;
    announce(&DataPyramid::PaletteChanged);
}

void DataPyramid::NotifyChanges()
{
    if (!pending_.isEmpty())
        announce(&DataPyramid::Updated);
}

void DataPyramid::NotifyProfileChanged()
{
    announce(&DataPyramid::ProfileChanged);
}

void DataPyramid::NotifyPaletteChanged()
{
    announce(&DataPyramid::PaletteChanged);
}

// ---- swap and resize ------------------------------------------------------------------------

void DataPyramid::swap(DataPyramid& other)
{
    if (&other == this)
        return;
    std::swap(baseLevel_, other.baseLevel_);
    levels_.swap(other.levels_);
    palette_.swap(other.palette_);
    profile_.swap(other.profile_);
    std::swap(smooth_, other.smooth_);
    // Both pyramids have their new contents and correct owners before the first signal, so a slot
    // on either side can read the levels of both.
    repoint();
    other.repoint();
    const int n = int(nextNotification());
    pending_ = wholeLevel0();
    announce(&DataPyramid::Recreated, n);
    other.pending_ = other.wholeLevel0();
    other.announce(&DataPyramid::Recreated, n);
}

void DataPyramid::resize(const SizeT<int>& size, bool)
{
    // Without levels there is no format to keep, so the result is one 8-bit Alpha channel; the
    // profile is set by hand because that constructor takes none.
    if (levels_.empty()) {
        DataPyramid fresh(CT_UInt8, size);
        fresh.profile_ = profile_;
        swap(fresh);
        return;
    }
    if (levels_[0].size() == size)
        return;
    if (!palette_) {
        // A single type describes all channels, since Init admits no mixed formats. The swap also
        // brings in the base level of the fresh pyramid, which is 0, and leaves the old levels to
        // be freed with it.
        DataPyramid fresh(levels_[0].channelSet(CF_Color | CF_AlphaMask), ChannelType(levels_[0].channelType(NoChannel)),
                          size, profile_);
        swap(fresh);
    } else {
        DataPyramid fresh(palette_, size, profile_);
        swap(fresh);
    }
}

void markMonotones(DataPyramid&, const RectT<int>&) {}
void markMonotones(DataPyramid&, const tRegion<int>&) {}
void markMonotones(DataPyramid&, const RectT<int>&, const ChannelSet&) {}
void markMonotones(DataPyramid&, const tRegion<int>&, const ChannelSet&) {}

bool isCompatible(const DataPyramid& pyramid, const Tavno::CMM::ProfilePtr& profile)
{
    return pyramid.levelCount() == 0 || isCompatible(pyramid.level(0), profile);
}

} // namespace Tavno::DataStorage
