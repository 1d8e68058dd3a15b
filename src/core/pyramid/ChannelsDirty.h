#pragma once

#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/geometry/Rect.h"
#include "core/geometry/Region.h"

namespace Tavno::DataStorage {

// The out-of-date parts of an image by channel. The base set lists the dirty channels; the
// colour channels (ids 1 to 12) share one region, Alpha, Mask, Selection and Extra have one
// each, other ids none. A plain value without locking.
//
// Operations that remove area drop the ids whose region they empty (all colour ids for the
// colour region); operations that add area add the ids they name. The boolean results say
// whether some region grew (Include) or lost area (Exclude), as tRegion reports it.
class ChannelsDirty : public ChannelSet {
public:
    using Rect = Detail::RectT<int>;
    using Region = Detail::tRegion<int>;

    ChannelsDirty() = default;

    bool Include(int id, const Rect& area);
    bool Include(int id, const Region& area);
    // Every member joins the dirty set (user channels too, although they get no region).
    bool Include(const ChannelSet& channels, const Rect& area);
    bool Include(const ChannelSet& channels, const Region& area);

    bool Exclude(int id, const Rect& area);
    // Passing this object's own region for the id empties it.
    bool Exclude(int id, const Region& area);
    bool Exclude(const ChannelSet& channels, const Rect& area);
    bool Exclude(const ChannelsDirty& other);

    // The dirty set becomes exactly the given set; the regions of its colour and Alpha-type
    // members become the rectangle (others are left as they are). Empty: clear(channels).
    void Set(const ChannelSet& channels, const Rect& area);
    void Set(int id, const Region& area);

    void ClipTo(const Rect& area);
    void ClipTo(int id, const Rect& area);
    void ClipTo(const ChannelsDirty& other);

    // Everything: the set and all five regions.
    void clear();
    void clear(int id);
    // Only the named colour ids leave the set (the shared colour region is emptied);
    // named Alpha-type ids leave with their regions.
    void clear(const ChannelSet& channels);

    Region TotalDirty() const;
    // The union of the regions of the dirty channels that channels names.
    Region TotalDirty(const ChannelSet& channels) const;

    // The region that applies to an id, whatever the set lists (a shared empty region for ids
    // without one).
    const Region& operator[](int id) const;

    void swap(ChannelsDirty& other);

    const ChannelSet& channels() const { return *this; }

    Region colorRegion;
    Region auxRegions[4]; // Alpha, Mask, Selection, Extra

private:
    Region* regionFor(int id);
    // Drop the colour ids, or one Alpha-type id, when their region is empty.
    void dropEmptyColour();
    void dropEmptyAux(int id);
    template <typename A>
    bool includeOne(int id, const A& area);
    template <typename A>
    bool includeSet(const ChannelSet& channels, const A& area);
};

inline void swap(ChannelsDirty& a, ChannelsDirty& b)
{
    a.swap(b);
}

} // namespace Tavno::DataStorage
