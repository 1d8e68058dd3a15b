/*
 * Holds an image as one reference-counted, tiled data channel per channel id, together with its
 * size, palette and colour profile. Copies of a plane, and planes made from pyramid levels, share
 * channels; a channel is separated when a holder asks for write access while others still hold it.
 * The owning slots are changed under the plane's lock and then published as raw pointers in a
 * parallel atomic array, from which single-channel queries read without locking. The lock is not
 * re-entrant, so a method holding it must not call another that takes it on the same plane. Larger
 * changes are built in a temporary plane and swapped in.
 */
#include "core/pixel/PixelPlane.h"

#include "core/datachannel/ChannelSlots.h"
#include "core/pyramid/DataPyramid.h"
#include "core/pyramid/PyramidLevel.h"
#include "core/tiles/TileDataAllocator.h"

#include <optional>
#include <thread>
#include <utility>

namespace Tavno::DataStorage {

using Detail::RectT;
using Detail::SizeT;
using Detail::tRegion;

namespace {

// Has to be a power of two, because roundUpToTile() masks with kTile - 1.
constexpr int kTile = 64;

int roundUpToTile(int v)
{
    // 0 stays 0, 1 and 64 give 64, and 65 gives 128.
    return (v + kTile - 1) & ~(kTile - 1);
}

} // namespace

// ---- construction ---------------------------------------------------------------------------

PixelPlane::PixelPlane() = default;

void PixelPlane::show()
{
    // Copies the slots into the array that is read without the lock. The release order makes a
    // channel's contents visible before its pointer. The shown pointers own nothing, so a change
    // to the slots that is not followed by this leaves readers with an old, possibly freed
    // channel.
    for (int id = 0; id < kChannelIdCount; ++id)
        shown_[id].store(channels_[id].get(), std::memory_order_release);
    shownType_.store(dataType_, std::memory_order_release);
}

void PixelPlane::setGeometry(const SizeT<int>& size)
{
    width_ = size.width;
    height_ = size.height;
    // A partly filled tile counts as a whole one: a width of 130 takes 3 tiles. Channels already
    // present are not resized here.
    tilesX_ = (width_ + kTile - 1) / kTile;
    tilesY_ = (height_ + kTile - 1) / kTile;
}

PixelPlane::PixelPlane(const ChannelSet& s, int type, const SizeT<int>& size, const Tavno::CMM::ProfilePtr& profile)
    : profile_(profile)
{
    setGeometry(size);
    // Set ahead of the loop so that a plane made from an empty set still reports this type through
    // channelType(NoChannel).
    dataType_ = type;
    for (int id : s)
        addChannel(id, type);
}

PixelPlane::PixelPlane(const PixelFormat& f, const SizeT<int>& size, const Tavno::CMM::ProfilePtr& profile)
    : profile_(profile)
{
    setGeometry(size);
    // Skipped entries get no channel. A channel listed twice is made once and ends up with the
    // type of its last entry.
    for (int i = 0; i < f.count(); ++i)
        if (f.channel(i) != NoChannel)
            addChannel(f.channel(i), f.type(i));
}

PixelPlane::PixelPlane(const PalettePtr& palette, const SizeT<int>& size, const Tavno::CMM::ProfilePtr& profile)
    : palette_(palette), profile_(profile)
{
    setGeometry(size);
    dataType_ = CT_UInt8;
    addChannel(Indexed, CT_UInt8);
}

PixelPlane::PixelPlane(const DataChannel& c, const PalettePtr& palette, const Tavno::CMM::ProfilePtr& profile)
    : palette_(palette), profile_(profile)
{
    setGeometry(c.size());
    dataType_ = c.type();
    channels_[Indexed] = new DataChannel(c);
    channelCount_ = 1;
    show();
}

PixelPlane::PixelPlane(const DataChannel& c, Channel id)
{
    setGeometry(c.size());
    dataType_ = c.type();
    // With an id out of range the plane still has the channel's size and type, but no channel.
    if (validId(id)) {
        channels_[id] = new DataChannel(c);
        channelCount_ = 1;
    }
    show();
}

PixelPlane::PixelPlane(const PixelPlane& other)
    : Tavno::RefCounted<Tavno::MultiThreadedLocks>(other)
{
    // Locks the source so that its slots, count and type are read as one state. The new plane is
    // not yet known to another thread and needs no lock of its own.
    Locker guard(&other);
    width_ = other.width_;
    height_ = other.height_;
    tilesX_ = other.tilesX_;
    tilesY_ = other.tilesY_;
    channelCount_ = other.channelCount_;
    dataType_ = other.dataType_;
    palette_ = other.palette_;
    profile_ = other.profile_;
    // Copies pointers, not pixels: each channel gains a reference, and the first write through
    // either plane separates it.
    for (int id = 0; id < kChannelIdCount; ++id)
        channels_[id] = other.channels_[id];
    show();
}

PixelPlane& PixelPlane::operator=(const PixelPlane& other)
{
    if (this != &other) {
        // The old contents move into temp and are freed when it goes, after swap() has released
        // the locks.
        PixelPlane temp(other);
        swap(temp);
    }
    return *this;
}

PixelPlane::~PixelPlane()
{
    // The memory all channels give back goes back together: more of it lies side by side. An
    // empty plane (also one destroyed at exit) leaves tile memory alone.
    std::optional<TileDataAllocator::DeferredReleases> together;
    if (channelCount_ > 1)
        together.emplace();
    // The channels are let go by hand because members are destroyed after the body, when the
    // grouping object above would already have ended.
    for (int id = kChannelIdCount - 1; id >= 0; --id)
        channels_[id].reset();
    profile_.reset();
    palette_.reset();
}

// ---- planes from levels and pyramids ------------------------------------------------------------

void PixelPlane::fromLevel(const PyramidLevel& level, const PalettePtr& palette,
                           const Tavno::CMM::ProfilePtr& profile)
{
    setGeometry(level.size());
    dataType_ = level.channelType(NoChannel);
    palette_ = palette;
    profile_ = profile;
    // Asking for the whole area has the level bring all its pixels up to date before the channel
    // is taken over.
    const RectT<int> whole{0, 0, level.width(), level.height()};
    channelCount_ = 0;
    for (int id = 0; id <= PyramidLevel::kMaxChannel; ++id) {
        if (!level.hasChannel(id))
            continue;
        // The slot shares the level's channel. The const is cast away just to store the pointer;
        // write access still goes through the reference count and makes a copy while there is
        // another holder.
        channels_[id] = const_cast<DataChannel*>(level.channelReadOnly(whole, id));
        ++channelCount_;
    }
    show();
}

PixelPlane::PixelPlane(const PyramidLevel& level)
{
    fromLevel(level, level.palette(), level.profile());
}

PixelPlane::PixelPlane(const DataPyramid& pyramid)
{
    // A pyramid without levels has no channels or size to take, just its palette and profile.
    // Otherwise level 0 supplies the pixels, while palette and profile come from the pyramid.
    if (pyramid.levelCount() == 0) {
        palette_ = pyramid.palette();
        profile_ = pyramid.profile();
        return;
    }
    fromLevel(pyramid.level(0), pyramid.palette(), pyramid.profile());
}

PixelPlane& PixelPlane::operator=(const PyramidLevel& level)
{
    PixelPlane temp(level);
    swap(temp);
    return *this;
}

PixelPlane& PixelPlane::operator=(const DataPyramid& pyramid)
{
    PixelPlane temp(pyramid);
    swap(temp);
    return *this;
}

// ---- queries --------------------------------------------------------------------------------

bool PixelPlane::hasChannel(int id) const
{
    return validId(id) && shown(id) != nullptr;
}

int PixelPlane::channelType(int id) const
{
    if (!validId(id))
        return 0;
    // Id 0 asks for the type shared by the whole plane, where 0 means that the channels differ.
    if (id != NoChannel) {
        const DataChannel* c = shown(id);
        return c ? c->type() : 0;
    }
    Locker guard(this);
    return dataType_;
}

int PixelPlane::colorChannelType() const
{
    // A non-zero shared type holds for the colour channels too. With 8-bit colours and a 16-bit
    // Alpha it is 0, and the loop below still finds 8-bit.
    const int type = shownType_.load(std::memory_order_acquire);
    if (type != 0)
        return type;
    // The type shared by the present colour channels, 0 when none or when they differ.
    int shared = 0;
    for (int id = Gray; id <= Indexed; ++id) {
        const DataChannel* c = shown(id);
        if (!c)
            continue;
        if (shared == 0)
            shared = c->type();
        else if (shared != c->type())
            return 0;
    }
    return shared;
}

const DataChannel* PixelPlane::channelReadOnly(int id) const
{
    // The pointer carries no reference: it lasts as long as the plane, or another holder, keeps
    // the channel.
    return validId(id) ? shown(id) : nullptr;
}

const DataChannel* PixelPlane::channelReadOnly(const RectT<int>&, int id) const
{
    // The rectangle is ignored; the signature matches the one used on pyramid levels.
    return channelReadOnly(id);
}

ChannelSet PixelPlane::channelSet(int channelFilter) const
{
    Locker guard(this);
    return presentChannels(channels_, kChannelIdCount - 1).filter(channelFilter);
}

PixelFormat PixelPlane::pixelFormat(int channelFilter) const
{
    // Must come before the lock below, since channelSet() takes the same lock. A channel may be
    // dropped between the two, which is why each slot is tested again.
    const ChannelSet s = channelSet(channelFilter);
    PixelFormat f;
    Locker guard(this);
    for (int id : s)
        if (channels_[id])
            f.addChannel(Channel(id), ChannelType(channels_[id]->type()));
    return f;
}

bool PixelPlane::check() const
{
    int present = 0;
    for (int id = 0; id < kChannelIdCount; ++id) {
        if (!channels_[id])
            continue;
        ++present;
        // Compares tile counts, not pixels: widths of 100 and 128 both give 2 tiles and pass.
        if (channels_[id]->tilesAcross() != tilesX_ || channels_[id]->tilesDown() != tilesY_)
            return false;
    }
    return present == channelCount_;
}

// ---- channel access -------------------------------------------------------------------------

bool PixelPlane::ownedAlone(int id, const DataChannel* c) const
{
    // One reference alone does not make the channel this plane's: a writer that has just given
    // the plane a channel of its own leaves the old one to its other holder with one. That
    // writer shows the new channel before it lets the old one go, so a count of one read here
    // comes with the new channel in the slot, and the slot is looked at again.
    return c->refCount() < 2 && shown(id) == c;
}

void PixelPlane::replaceShared(int id, ChannelPtr own)
{
    // The caller holds the plane's lock and hands in a channel of the same size and type.
    shown_[id].store(own.get(), std::memory_order_release);
    channels_[id].swap(own);
    // own lets the shared channel go only now, after the new one is shown.
}

DataChannel* PixelPlane::channelReadWrite(int id)
{
    if (!validId(id))
        return nullptr;
    // The common case needs no lock: the channel is absent or already belongs to this plane alone.
    DataChannel* c = shown(id);
    if (!c || ownedAlone(id, c))
        return c;
    Locker guard(this);
    ChannelPtr& slot = channels_[id];
    // Tested again under the lock, because another thread may have separated the channel, or the
    // other holder let it go, since the first look. When two planes share a channel, the first
    // writer gets the copy and the second then finds a count of one and writes in place.
    if (slot && slot->refCount() >= 2)
        replaceShared(id, ChannelPtr(new DataChannel(*slot)));
    return slot.get();
}

DataChannel* PixelPlane::channelReadWrite(const RectT<int>&, int id)
{
    return channelReadWrite(id);
}

DataChannel* PixelPlane::channelWriteOnly(int id)
{
    if (!validId(id))
        return nullptr;
    DataChannel* c = shown(id);
    if (!c || ownedAlone(id, c))
        return c;
    Locker guard(this);
    ChannelPtr& slot = channels_[id];
    // The replacement has the right size and type but does not take over the old pixels. An
    // unshared channel is returned as it is, with its old contents. Callers therefore have to
    // write every pixel they rely on later.
    if (slot && slot->refCount() >= 2)
        replaceShared(id, ChannelPtr(new DataChannel(slot->size(), slot->type())));
    return slot.get();
}

DataChannel* PixelPlane::channelWriteOnly(const RectT<int>&, int id)
{
    return channelWriteOnly(id);
}

// ---- changes --------------------------------------------------------------------------------

void PixelPlane::addChannelLocked(int id, int type)
{
    // Expects the lock to be held and leaves show() to the caller.
    ChannelPtr& slot = channels_[id];
    if (slot && slot->type() == type)
        return;
    if (slot) {
        // A present channel of another type is converted and keeps its pixels; the channel count
        // does not change.
        slot = new DataChannel(*slot, type);
    } else {
        ++channelCount_;
        slot = new DataChannel(size(), type);
    }
    // A lone channel sets the plane's type, and a further one of a different type turns it to 0.
    if (channelCount_ == 1)
        dataType_ = type;
    else if (dataType_ != type)
        dataType_ = 0;
}

void PixelPlane::addChannel(int id, int type)
{
    if (!validId(id))
        return;
    Locker guard(this);
    addChannelLocked(id, type);
    show();
}

void PixelPlane::addChannel(int id, const DataChannel& c)
{
    if (!validId(id))
        return;
    ChannelPtr fresh(new DataChannel(c)); // built outside the lock: it takes c's own lock
    Locker guard(this);
    if (!channels_[id])
        ++channelCount_;
    channels_[id] = fresh;
    // The first channel also gives the plane its size: one of 300 by 200 makes it 5 by 4 tiles.
    // Later channels leave the geometry alone, so they have to match it.
    if (channelCount_ == 1) {
        dataType_ = c.type();
        setGeometry(c.size());
    } else if (dataType_ != c.type()) {
        dataType_ = 0;
    }
    show();
}

void PixelPlane::dropChannel(int id)
{
    if (!validId(id))
        return;
    // Declared before the guard and so destroyed after it: the channel is freed once the lock is
    // released and show() has withdrawn its pointer.
    ChannelPtr released;
    Locker guard(this);
    if (channels_[id]) {
        released.swap(channels_[id]);
        --channelCount_;
    }
    if (channelCount_ == 0) {
        // Dropping a channel can make the rest uniform: without its 16-bit Alpha, a plane of 8-bit
        // colours goes from 0 back to 8-bit. A type that was already shared stays valid.
        dataType_ = 0;
    } else if (dataType_ == 0) {
        // Reads the slots directly: the lock is already held and is not re-entrant.
        dataType_ = sharedChannelType(channels_, 1, kChannelIdCount - 1);
    }
    show();
}

void PixelPlane::swapChannel(int id, ChannelPtr& p)
{
    if (!validId(id))
        return;
    Locker guard(this);
    // The caller gets the former channel back in p. Count, type and geometry are not updated, so p
    // has to match the slot in size and type, and be null only where the slot is empty.
    channels_[id].swap(p);
    show();
}

bool PixelPlane::setDataType(int type, bool convert)
{
    Locker guard(this);
    bool result = true;
    bool all = true;
    for (int id = 0; id < kChannelIdCount; ++id) {
        ChannelPtr& slot = channels_[id];
        if (!slot)
            continue;
        const int own = slot->type();
        if (own == type)
            continue;
        // Only element types with negative codes can be exchanged for one another. Other channels
        // keep their type, and the call then returns false if a conversion was asked for.
        if (own < 0 && type < 0) {
            if (convert)
                slot = new DataChannel(*slot, type);
            else
                slot = new DataChannel(size(), type);
        } else {
            result = false;
            all = false;
        }
    }
    if (all)
        dataType_ = type;
    show();
    return convert ? result : true;
}

void PixelPlane::setPalette(const PalettePtr& palette)
{
    Locker guard(this);
    if (palette_.get() == palette.get())
        return;
    // An equal palette does not replace the present object, so its pointer stays the same for
    // whoever compares it.
    if (palette_ && palette && palette_->sameContent(*palette))
        return;
    palette_ = palette;
}

void PixelPlane::setProfile(const Tavno::CMM::ProfilePtr& profile)
{
    Locker guard(this);
    // Profiles are compared by identity, as in fastIsClone() and fastDifferent().
    if (profile_.get() != profile.get())
        profile_ = profile;
}

void PixelPlane::resize(const SizeT<int>& size, bool keep)
{
    PixelPlane temp;
    temp.setGeometry(size);
    temp.palette_ = palette_;
    temp.profile_ = profile_;
    {
        Locker guard(this);
        temp.channelCount_ = channelCount_;
        temp.dataType_ = dataType_;
        for (int id = 0; id < kChannelIdCount; ++id) {
            if (!channels_[id])
                continue;
            if (keep) {
                temp.channels_[id] = channels_[id];
                // channelReadWrite() looks the channel up among the shown pointers; without this
                // call it would return null for the slot just filled.
                temp.show();
                // Both planes hold it now, so write access gives temp its own copy.
                temp.channelReadWrite(id)->resize(size, true);
            } else {
                temp.channels_[id] = new DataChannel(size, channels_[id]->type());
            }
        }
        temp.show();
    }
    // Outside the block above because swap() takes this plane's lock again. The old channels leave
    // with temp.
    swap(temp);
}

void PixelPlane::swap(PixelPlane& other)
{
    // Swapping with itself changes nothing and would name the same lock twice below.
    if (this == &other)
        return;
    Locker guard(this, &other);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(tilesX_, other.tilesX_);
    std::swap(tilesY_, other.tilesY_);
    std::swap(channelCount_, other.channelCount_);
    std::swap(dataType_, other.dataType_);
    palette_.swap(other.palette_);
    profile_.swap(other.profile_);
    for (int id = 0; id < kChannelIdCount; ++id)
        channels_[id].swap(other.channels_[id]);
    // Both planes are published before the locks go, since each still shows the other's channels
    // until then.
    show();
    other.show();
}

bool PixelPlane::fastIsClone(const PixelPlane& other) const
{
    if (profile_.get() != other.profile_.get())
        return false;
    Locker guard(this, &other);
    for (int id = 0; id < kChannelIdCount; ++id) {
        const DataChannel* a = channels_[id].get();
        const DataChannel* b = other.channels_[id].get();
        // A channel missing on both sides counts as equal; missing on one side makes the planes
        // differ.
        if (!a && !b)
            continue;
        if (!a || !b)
            return false;
        if (!a->fastIsClone(*b))
            return false;
    }
    return true;
}

void PixelPlane::fastDifferent(const PixelPlane& other, tRegion<int>& out) const
{
    // Covers whole tiles: a plane of 100 by 70 gives 128 by 128.
    const RectT<int> whole{0, 0, roundUpToTile(width_), roundUpToTile(height_)};
    if (profile_.get() != other.profile_.get()) {
        out = whole;
        return;
    }
    // Each channel adds its differences to out, so it has to start empty.
    out.clear();
    Locker guard(this, &other);
    for (int id = 0; id < kChannelIdCount; ++id) {
        const DataChannel* a = channels_[id].get();
        const DataChannel* b = other.channels_[id].get();
        if (!a && !b)
            continue;
        if (!a || !b) {
            // A channel on one side only marks everything, replacing what earlier channels had
            // added.
            out = whole;
            return;
        }
        a->fastAddDifferences(*b, out);
    }
}

// ---- free functions -------------------------------------------------------------------------

std::uint32_t iccSignatureOf(ColorSpace space)
{
    // Indexed planes share the signature of RGB, so they go with an RGB profile. 0 means that the
    // space has no signature here.
    switch (space) {
    case CS_Gray:
        return 0x47524159u; // 'GRAY'
    case CS_RGB:
    case CS_Indexed:
        return 0x52474220u; // 'RGB '
    case CS_CMYK:
        return 0x434D594Bu; // 'CMYK'
    case CS_Lab:
        return 0x4C616220u; // 'Lab '
    default:
        return 0;
    }
}

bool isCompatible(const PixelPlane& plane, const Tavno::CMM::ProfilePtr& profile)
{
    // An empty plane goes with any profile, and a missing profile with any plane.
    if ((plane.width() == 0 && plane.height() == 0) || !profile)
        return true;
    const std::uint32_t wanted = iccSignatureOf(plane.channelSet(CF_Color | CF_AlphaMask | CF_User).colorSpace());
    // The test against 0 keeps a colour space without a signature from matching a profile that
    // reports 0.
    return wanted != 0 && profile->dataColorSpaceSignature() == wanted;
}

void markMonotones(PixelPlane&, const RectT<int>&) {}
void markMonotones(PixelPlane&, const tRegion<int>&) {}
void markMonotones(PixelPlane&, const RectT<int>&, const ChannelSet&) {}
void markMonotones(PixelPlane&, const tRegion<int>&, const ChannelSet&) {}

} // namespace Tavno::DataStorage
