#pragma once

#include "core/geometry/Rect.h"

#include <vector>

namespace Tavno::Detail {

// An area as a list of disjoint, non-empty rectangles with a cached bounding box.
// The list is not canonical: the same area can be held as different lists, and the exact
// list each operation builds (its order of visiting and appending) is relied on by callers
// that walk it. Not synchronised; BoundsBox() writes the cache of a const region.
//
// tRegion<int> has the whole interface; tRegion<double> only Include(rect), Exclude(rect)
// and localSubstract.
template <typename T>
class tRegion {
public:
    using rect_t = RectT<T>;
    using point_t = PointT<T>;
    using const_iterator = typename std::vector<rect_t>::const_iterator;

    tRegion() = default;
    tRegion(const rect_t& r) { *this = r; } // NOLINT: a rectangle is a region

    // Union. True when the list was rebuilt (also when r was already covered by several
    // entries together); false when r is empty or lies inside a single entry.
    bool Include(const rect_t& r);
    bool Include(const tRegion& other);
    // Difference; true when something was removed.
    bool Exclude(const rect_t& x);
    void ClipTo(const rect_t& c);
    void ClipTo(const tRegion& other);
    bool intersects(const rect_t& r) const;

    rect_t BoundsBox() const;

    tRegion& translate(T dx, T dy);
    tRegion translated(const point_t& p) const;
    // Adds dl, dt, dr, db to the area's edges. Shrinking a region of several rectangles
    // only pulls its outer bounding box inward.
    tRegion& adjust(T dl, T dt, T dr, T db);
    tRegion adjusted(T dx, T dy) const;
    // Moves every edge outward to a multiple of step (a power of two); with clip the result
    // is clipped to the old bounding box.
    void AlignTo(T step, bool clip);

    // The pieces of outer that inner (lying inside outer) does not cover.
    int localSubstract(const rect_t& inner, const rect_t& outer, rect_t out[4]) const;

    tRegion& operator=(const rect_t& r);
    tRegion operator&(const rect_t& r) const;
    tRegion operator|(const tRegion& o) const;
    // '^' is a difference, not a symmetric difference.
    tRegion operator^(const rect_t& r) const;
    tRegion operator^(const tRegion& o) const;
    tRegion& operator^=(const tRegion& o);

    void clear();
    bool isEmpty() const { return rects_.empty(); }
    int count() const { return static_cast<int>(rects_.size()); }
    const rect_t& operator[](int i) const { return rects_[static_cast<size_t>(i)]; }
    const std::vector<rect_t>& rects() const { return rects_; }
    const_iterator begin() const { return rects_.begin(); }
    const_iterator end() const { return rects_.end(); }
    bool isBoundsDirty() const { return boundsDirty_; }

    void swap(tRegion& o) noexcept
    {
        rects_.swap(o.rects_);
        std::swap(bounds_, o.bounds_);
        std::swap(boundsDirty_, o.boundsDirty_);
    }

private:
    void splitEntry(size_t index, const rect_t& inner);

    std::vector<rect_t> rects_;
    mutable rect_t bounds_{};
    mutable bool boundsDirty_ = false;
};

using Region = tRegion<int>;

template <typename T>
void swap(tRegion<T>& a, tRegion<T>& b) noexcept
{
    a.swap(b);
}

extern template class tRegion<int>;

} // namespace Tavno::Detail

