// Thousands of random region operations checked against a plain bitmap of the same area.
#include "core/geometry/Region.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using Tavno::Detail::Rect;
using Tavno::Detail::Region;

namespace {

constexpr int kOrigin = -96; // bitmap covers [kOrigin, kOrigin + kSide) in both axes
constexpr int kSide = 288;

class Bitmap {
public:
    Bitmap() : bits_(size_t(kSide) * kSide, 0) {}
    bool get(int x, int y) const { return bits_[index(x, y)] != 0; }
    void set(const Rect& r, bool on)
    {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                bits_[index(x, y)] = on ? 1 : 0;
    }
    void clipTo(const Rect& r)
    {
        for (int y = kOrigin; y < kOrigin + kSide; ++y)
            for (int x = kOrigin; x < kOrigin + kSide; ++x)
                if (!r.contains(x, y))
                    bits_[index(x, y)] = 0;
    }
    Bitmap operator&(const Bitmap& o) const
    {
        Bitmap b;
        for (size_t k = 0; k < bits_.size(); ++k)
            b.bits_[k] = bits_[k] & o.bits_[k];
        return b;
    }
    Rect bounds() const
    {
        Rect b{};
        for (int y = kOrigin; y < kOrigin + kSide; ++y)
            for (int x = kOrigin; x < kOrigin + kSide; ++x)
                if (get(x, y))
                    b = b | Rect{x, y, x + 1, y + 1};
        return b;
    }
    bool operator==(const Bitmap& o) const { return bits_ == o.bits_; }

private:
    static size_t index(int x, int y) { return size_t(y - kOrigin) * kSide + size_t(x - kOrigin); }
    std::vector<unsigned char> bits_;
};

Bitmap paint(const Region& r)
{
    Bitmap b;
    for (const Rect& e : r)
        b.set(e, true);
    return b;
}

// Entries non-empty and pairwise disjoint, area and bounds equal to the oracle.
void expectMatches(const Region& r, const Bitmap& oracle, const char* op, int iteration)
{
    long area = 0;
    for (size_t i = 0; i < r.rects().size(); ++i) {
        const Rect& e = r.rects()[i];
        ASSERT_FALSE(e.isEmpty()) << op << " #" << iteration;
        area += long(e.width()) * e.height();
        for (size_t j = i + 1; j < r.rects().size(); ++j)
            ASSERT_TRUE((e & r.rects()[j]).isEmpty()) << op << " #" << iteration << " overlaps " << e;
    }
    const Bitmap painted = paint(r);
    ASSERT_TRUE(painted == oracle) << op << " #" << iteration;
    long oracleArea = 0;
    for (int y = kOrigin; y < kOrigin + kSide; ++y)
        for (int x = kOrigin; x < kOrigin + kSide; ++x)
            oracleArea += oracle.get(x, y) ? 1 : 0;
    ASSERT_EQ(area, oracleArea) << op << " #" << iteration;
    ASSERT_EQ(r.BoundsBox(), oracle.bounds()) << op << " #" << iteration;
}

Rect randomRect(std::mt19937& rng, bool allowEmpty)
{
    std::uniform_int_distribution<int> c(0, 63);
    int l = c(rng), t = c(rng), r = c(rng), b = c(rng);
    if (!allowEmpty || rng() % 8 != 0) {
        if (l > r)
            std::swap(l, r);
        if (t > b)
            std::swap(t, b);
        if (l == r)
            ++r;
        if (t == b)
            ++b;
    }
    return {l, t, r, b};
}

bool insideBitmap(const Region& r)
{
    const Rect b = r.BoundsBox();
    return b.left >= kOrigin + 8 && b.top >= kOrigin + 8 && b.right <= kOrigin + kSide - 72 &&
           b.bottom <= kOrigin + kSide - 72;
}

} // namespace

TEST(RegionRandom, operations_agree_with_a_bitmap_oracle)
{
    std::mt19937 rng(20261217);
    Region region;
    Bitmap oracle;
    for (int it = 0; it < 6000; ++it) {
        if (it % 40 == 0 || !insideBitmap(region)) {
            region = Region();
            oracle = Bitmap();
        }
        const int op = int(rng() % 11);
        switch (op) {
        case 0:
        case 1:
        case 2: {
            const Rect r = randomRect(rng, true);
            region.Include(r);
            if (!r.isEmpty())
                oracle.set(r, true);
            expectMatches(region, oracle, "Include", it);
            break;
        }
        case 3:
        case 4: {
            const Rect r = randomRect(rng, true);
            region.Exclude(r);
            if (!r.isEmpty())
                oracle.set(r, false);
            expectMatches(region, oracle, "Exclude", it);
            break;
        }
        case 5: {
            const Rect r = randomRect(rng, true);
            region.ClipTo(r);
            if (r.isEmpty())
                oracle = Bitmap();
            else
                oracle.clipTo(r);
            expectMatches(region, oracle, "ClipTo(rect)", it);
            break;
        }
        case 6: {
            Region other;
            Bitmap otherBits;
            const int n = int(rng() % 4);
            for (int k = 0; k < n; ++k) {
                const Rect r = randomRect(rng, false);
                other.Include(r);
                otherBits.set(r, true);
            }
            if (rng() % 2) {
                region.ClipTo(other);
                oracle = oracle & otherBits;
                expectMatches(region, oracle, "ClipTo(region)", it);
            } else {
                region ^= other;
                for (const Rect& e : other)
                    oracle.set(e, false);
                expectMatches(region, oracle, "^=", it);
            }
            break;
        }
        case 7: {
            Region other;
            const int n = int(rng() % 4);
            for (int k = 0; k < n; ++k)
                other.Include(randomRect(rng, false));
            region.Include(other);
            for (const Rect& e : other)
                oracle.set(e, true);
            expectMatches(region, oracle, "Include(region)", it);
            break;
        }
        case 8: {
            const int g = int(rng() % 4);
            if (rng() % 2) {
                // Growing: every entry grows on its own.
                const Region before = region;
                region.adjust(-g, -g, g, g);
                oracle = Bitmap();
                for (const Rect& e : before)
                    oracle.set({e.left - g, e.top - g, e.right + g, e.bottom + g}, true);
                expectMatches(region, oracle, "adjust(grow)", it);
            } else if (region.count() > 1) {
                // Shrinking several entries pulls only the bounding box in.
                const Rect b = region.BoundsBox();
                region.adjust(g, g, -g, -g);
                oracle.clipTo({b.left + g, b.top + g, b.right - g, b.bottom - g});
                expectMatches(region, oracle, "adjust(shrink)", it);
            }
            break;
        }
        case 9: {
            const int step = 1 << (rng() % 5 + 1);
            const bool clip = rng() % 2 != 0;
            const Region before = region;
            const Rect b = region.BoundsBox();
            region.AlignTo(step, clip);
            oracle = Bitmap();
            for (const Rect& e : before) {
                Rect a{e.left & -step, e.top & -step, (e.right + step - 1) & -step, (e.bottom + step - 1) & -step};
                if (clip)
                    a = a & b;
                oracle.set(a, true);
            }
            expectMatches(region, oracle, "AlignTo", it);
            if (clip && !before.isEmpty()) {
                // Clipped alignment covers the old area.
                for (const Rect& e : before)
                    for (int y = e.top; y < e.bottom; ++y)
                        for (int x = e.left; x < e.right; ++x)
                            ASSERT_TRUE(oracle.get(x, y));
            }
            break;
        }
        case 10: {
            const int dx = int(rng() % 9) - 4, dy = int(rng() % 9) - 4;
            const Region before = region;
            region.translate(dx, dy);
            oracle = Bitmap();
            for (const Rect& e : before)
                oracle.set(e.translated(dx, dy), true);
            expectMatches(region, oracle, "translate", it);
            break;
        }
        }
        if (HasFatalFailure())
            return;
        // intersects agrees with the bitmap for a random probe.
        const Rect probe = randomRect(rng, false);
        bool hit = false;
        for (int y = probe.top; y < probe.bottom && !hit; ++y)
            for (int x = probe.left; x < probe.right && !hit; ++x)
                hit = oracle.get(x, y);
        ASSERT_EQ(region.intersects(probe), hit) << "intersects #" << it;
    }
}
