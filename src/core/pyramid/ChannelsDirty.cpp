/*
 * Adds, subtracts, clips and replaces dirty areas while keeping the inherited channel set in step
 * with the regions. A removal maps the id to its region, cuts the region, and then lets the
 * dropEmpty helpers take ids out of the set once nothing of that region is left. As the colour ids
 * share one region, changing the area of one of them changes it for all. Removals by a channel set
 * or by another object work on the ids listed on both sides.
 */
#include "core/pyramid/ChannelsDirty.h"

#include <utility>

namespace Tavno::DataStorage {

using Rect = ChannelsDirty::Rect;
using Region = ChannelsDirty::Region;

namespace {

bool emptyArea(const Rect& r)
{
    return r.isEmpty();
}

bool emptyArea(const Region& r)
{
    return r.isEmpty();
}

// Doubles as the bounds check for auxRegions: the four ids from Alpha to Extra give the indices 0
// to 3 after subtracting Alpha.
bool isAux(int id)
{
    return id >= Alpha && id <= Extra;
}

bool hasColour(const ChannelSet& s)
{
    return !s.filter(CF_Color).isEmpty();
}

bool excludeArea(Region& from, const Rect& area)
{
    return from.Exclude(area);
}

bool excludeArea(Region& from, const Region& area)
{
    bool changed = false;
    // Exclude stands left of || so that it runs for each rectangle; the other way round, the first
    // hit would end the subtraction. The loop walks area while from changes, so the two must be
    // different regions, and callers handle the self case before coming here.
    for (const Rect& r : area)
        changed = from.Exclude(r) || changed;
    return changed;
}

} // namespace

Region* ChannelsDirty::regionFor(int id)
{
    if (isColorChannel(id))
        return &colorRegion;
    if (isAux(id))
        return &auxRegions[id - Alpha];
    return nullptr;
}

void ChannelsDirty::dropEmptyColour()
{
    if (!colorRegion.isEmpty())
        return;
    for (int id = Gray; id <= Indexed; ++id)
        remove(id);
}

void ChannelsDirty::dropEmptyAux(int id)
{
    if (auxRegions[id - Alpha].isEmpty())
        remove(id);
}

template <typename A>
bool ChannelsDirty::includeOne(int id, const A& area)
{
    if (emptyArea(area))
        return false;
    Region* r = regionFor(id);
    if (!r)
        return false;
    // The id is listed even if its region already covers the area. Adding a second colour id over
    // an area that is dirty through the first one lists it but returns false, because the shared
    // region did not grow.
    add(id);
    return r->Include(area);
}

template <typename A>
bool ChannelsDirty::includeSet(const ChannelSet& channels, const A& area)
{
    if (emptyArea(area) || channels.isEmpty())
        return false;
    *static_cast<ChannelSet*>(this) |= channels;
    int grew = 0;
    if (hasColour(channels))
        grew += colorRegion.Include(area) ? 1 : 0;
    for (int id : channels.filter(CF_AlphaMask))
        grew += auxRegions[id - Alpha].Include(area) ? 1 : 0;
    return grew > 0;
}

bool ChannelsDirty::Include(int id, const Rect& area)
{
    return includeOne(id, area);
}

bool ChannelsDirty::Include(int id, const Region& area)
{
    return includeOne(id, area);
}

bool ChannelsDirty::Include(const ChannelSet& channels, const Rect& area)
{
    return includeSet(channels, area);
}

bool ChannelsDirty::Include(const ChannelSet& channels, const Region& area)
{
    return includeSet(channels, area);
}

bool ChannelsDirty::Exclude(int id, const Rect& area)
{
    if (area.isEmpty() || !contains(id))
        return false;
    Region* r = regionFor(id);
    if (!r)
        return false;
    // For a colour id this cuts the area for all colour ids, not just the named one.
    const bool changed = excludeArea(*r, area);
    if (isColorChannel(id))
        dropEmptyColour();
    else
        dropEmptyAux(id);
    return changed;
}

bool ChannelsDirty::Exclude(int id, const Region& area)
{
    if (area.isEmpty() || !contains(id))
        return false;
    Region* r = regionFor(id);
    if (!r)
        return false;
    // True holds for the self case: area is known to be non-empty here, so clearing it surely
    // loses area.
    bool changed = true;
    if (r == &area)
        r->clear(); // removing a region from itself leaves nothing
    else
        changed = excludeArea(*r, area);
    if (isColorChannel(id))
        dropEmptyColour();
    else
        dropEmptyAux(id);
    return changed;
}

bool ChannelsDirty::Exclude(const ChannelSet& channels, const Rect& area)
{
    // A separate set, so the removals below do not alter what the loop goes through, even if
    // channels is this object's own set.
    const ChannelSet both = channels & *this;
    if (both.isEmpty() || area.isEmpty())
        return false;
    int changed = 0;
    if (hasColour(both)) {
        changed += colorRegion.Exclude(area) ? 1 : 0;
        dropEmptyColour();
    }
    for (int id : both.filter(CF_AlphaMask)) {
        changed += auxRegions[id - Alpha].Exclude(area) ? 1 : 0;
        dropEmptyAux(id);
    }
    return changed > 0;
}

bool ChannelsDirty::Exclude(const ChannelsDirty& other)
{
    const ChannelSet both = other.channels() & *this;
    if (both.isEmpty())
        return false;
    int changed = 0;
    if (hasColour(both)) {
        if (&other == this) {
            changed += colorRegion.isEmpty() ? 0 : 1;
            colorRegion.clear();
        } else {
            changed += excludeArea(colorRegion, other.colorRegion) ? 1 : 0;
        }
        dropEmptyColour();
    }
    for (int id : both.filter(CF_AlphaMask)) {
        Region& mine = auxRegions[id - Alpha];
        if (&other == this) {
            changed += mine.isEmpty() ? 0 : 1;
            mine.clear();
        } else {
            changed += excludeArea(mine, other.auxRegions[id - Alpha]) ? 1 : 0;
        }
        dropEmptyAux(id);
    }
    return changed > 0;
}

void ChannelsDirty::Set(const ChannelSet& channels, const Rect& area)
{
    if (area.isEmpty()) {
        clear(channels);
        return;
    }
    *static_cast<ChannelSet*>(this) = channels;
    if (hasColour(channels))
        colorRegion = area;
    for (int id : channels.filter(CF_AlphaMask))
        auxRegions[id - Alpha] = area;
}

void ChannelsDirty::Set(int id, const Region& area)
{
    if (area.isEmpty()) {
        clear(id);
        return;
    }
    Region* r = regionFor(id);
    if (!r)
        return;
    // The area may be this object's own region, as operator[] returns it; it then stays as it is
    // and only the id is added.
    if (r != &area)
        *r = area;
    add(id);
}

void ChannelsDirty::ClipTo(const Rect& area)
{
    if (area.isEmpty()) {
        clear();
        return;
    }
    // With an empty colour region there is nothing to clip, and skipping the step keeps colour ids
    // that are listed without area; dropEmptyColour would remove them.
    if (!colorRegion.isEmpty()) {
        colorRegion.ClipTo(area);
        dropEmptyColour();
    }
    for (int id : filter(CF_AlphaMask)) {
        auxRegions[id - Alpha].ClipTo(area);
        dropEmptyAux(id);
    }
}

void ChannelsDirty::ClipTo(int id, const Rect& area)
{
    if (area.isEmpty()) {
        clear(id);
        return;
    }
    Region* r = regionFor(id);
    if (!r)
        return;
    r->ClipTo(area);
    if (isColorChannel(id))
        dropEmptyColour();
    else
        dropEmptyAux(id);
}

void ChannelsDirty::ClipTo(const ChannelsDirty& other)
{
    if (other.isEmpty()) {
        clear();
        return;
    }
    if (&other == this)
        return;
    // An id listed only here keeps its region unclipped, unless other is empty, which has cleared
    // everything above.
    const ChannelSet both = other.channels() & *this;
    if (hasColour(both)) {
        colorRegion.ClipTo(other.colorRegion);
        dropEmptyColour();
    }
    for (int id : both.filter(CF_AlphaMask)) {
        auxRegions[id - Alpha].ClipTo(other.auxRegions[id - Alpha]);
        dropEmptyAux(id);
    }
}

void ChannelsDirty::clear()
{
    ChannelSet::clear();
    colorRegion.clear();
    for (Region& r : auxRegions)
        r.clear();
}

void ChannelsDirty::clear(int id)
{
    // Unlike the overload for a set, one colour id takes all ids from Gray to Indexed out of the
    // set, since the region they share is emptied. An id that has no region stays listed.
    if (isColorChannel(id)) {
        for (int c = Gray; c <= Indexed; ++c)
            remove(c);
        colorRegion.clear();
    } else if (isAux(id)) {
        remove(id);
        auxRegions[id - Alpha].clear();
    }
}

void ChannelsDirty::clear(const ChannelSet& channels)
{
    const ChannelSet both = channels & *this;
    if (both.isEmpty())
        return;
    const ChannelSet colour = both.filter(CF_Color);
    if (!colour.isEmpty()) {
        *static_cast<ChannelSet*>(this) -= colour;
        colorRegion.clear();
    }
    for (int id : both.filter(CF_AlphaMask)) {
        remove(id);
        auxRegions[id - Alpha].clear();
    }
}

Region ChannelsDirty::TotalDirty() const
{
    Region out = colorRegion;
    for (const Region& r : auxRegions)
        out.Include(r);
    return out;
}

Region ChannelsDirty::TotalDirty(const ChannelSet& channels) const
{
    const ChannelSet both = channels & *this;
    Region out;
    if (hasColour(both))
        out.Include(colorRegion);
    for (int id : both.filter(CF_AlphaMask))
        out.Include(auxRegions[id - Alpha]);
    return out;
}

const Region& ChannelsDirty::operator[](int id) const
{
    // Static because the function returns a reference, which has to outlive the call.
    static const Region none;
    if (isColorChannel(id))
        return colorRegion;
    if (isAux(id))
        return auxRegions[id - Alpha];
    return none;
}

void ChannelsDirty::swap(ChannelsDirty& other)
{
    // The casts limit std::swap to the inherited set; the regions follow through their own swap.
    std::swap(*static_cast<ChannelSet*>(this), *static_cast<ChannelSet*>(&other));
    colorRegion.swap(other.colorRegion);
    for (int k = 0; k < 4; ++k)
        auxRegions[k].swap(other.auxRegions[k]);
}

} // namespace Tavno::DataStorage
