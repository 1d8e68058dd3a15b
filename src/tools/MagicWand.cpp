/*
 * Builds an 8-bit selection map of the pixels whose channels lie within a tolerance of the seed
 * pixel's. The magicWandMap overloads lead to tMagicWandMap, which clears the map, checks the seed
 * and picks the element type; runWand then marks matches with 255, either by a wave spreading from
 * the seed or by a scan of the whole image. After that the edge is softened or the selection is
 * grown by a disk, and both steps rely on 255 meaning a full match. A bounds rectangle travels
 * along and is widened by the steps that extend the selection.
 */
#include "tools/MagicWand.h"

#include "core/channels/Channel.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/PixelPlane.h"
#include "core/pyramid/DataPyramid.h"
#include "core/pyramid/PyramidLevel.h"
#include "tools/SeedWave.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace Tavno::DataStorage {

using Detail::PointT;
using Detail::RectT;
using Detail::SizeT;

namespace {

// The source's size and element type; valid stays false for a pyramid without levels, which has no
// level 0 to ask.
struct SourceShape {
    SizeT<int> size{0, 0};
    int type = 0;
    bool valid = false;
};

SourceShape shapeOf(const DataPyramid& p)
{
    if (p.levelCount() == 0)
        return {};
    // Channel 0's type stands for the whole source; sourceChannels later leaves out channels of a
    // different type.
    return {p.level(0).size(), p.level(0).channelType(0), true};
}

SourceShape shapeOf(const PixelPlane& p)
{
    return {p.size(), p.channelType(0), true};
}

std::vector<int> idsOf(const ChannelSet& set)
{
    std::vector<int> ids;
    for (int id = 0; id < kChannelIdCount; ++id)
        if (set.contains(id))
            ids.push_back(id);
    return ids;
}

// Brings a tolerance given on the 0..255 scale to the element type's own range: 10 stays 10 for
// 8-bit, becomes 10 * 65535 / 255 = 2570 for 16-bit and about 0.039 for float. The 8-bit case
// keeps just the low byte.
template <typename T>
T convertTolerance(int tolerance)
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return T(tolerance & 255);
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return T(tolerance * 65535 / 255);
    else
        return float(tolerance) / 255.0f;
}

// The limit is inclusive. Integers are widened to int first, so the difference can go negative
// instead of wrapping; a float NaN fails the comparison and so never matches.
template <typename T>
bool within(T a, T b, T tolerance)
{
    if constexpr (std::is_same_v<T, float>)
        return std::fabs(a - b) <= tolerance;
    else
        return std::abs(int(a) - int(b)) <= int(tolerance);
}

template <typename T, typename Src>
std::vector<const DataChannel*> sourceChannels(const Src& source, const std::vector<int>& ids)
{
    std::vector<const DataChannel*> channels;
    for (int id : ids) {
        const DataChannel* c = source.channelReadOnly(id);
        // A channel of another type or size than the source's cannot be read as T.
        if (c && c->type() == (std::is_same_v<T, std::uint8_t> ? CT_UInt8 : std::is_same_v<T, std::uint16_t> ? CT_UInt16 : CT_Float))
            channels.push_back(c);
    }
    return channels;
}

// Reads one element through a 1 x 1 rectangle, so the caller needs no tile view; p must lie inside
// the channel.
template <typename T>
T elementAt(const DataChannel* c, PointT<int> p)
{
    T value{};
    getData(*c, {p.x, p.y, p.x + 1, p.y + 1}, &value, sizeof(T));
    return value;
}

// Gives the seed wave its colour tests. prepareSeed fills reference_ and prepareTile fills
// buffers_; isCondition reads both, so it is valid only after they have run and only for pixels of
// the tile prepared last.
template <typename T>
class cMagicWand : public cSeedWave {
public:
    // reference_ and buffers_ are sized from the member channels_, not from the parameter that was
    // moved from. This works because channels_ is declared before them, so keep the declaration
    // order.
    cMagicWand(DataChannel* map, std::vector<const DataChannel*> channels, T tolerance)
        : cSeedWave(map), tolerance_(tolerance), channels_(std::move(channels)), reference_(channels_.size()),
          buffers_(channels_.size(), nullptr)
    {
    }

protected:
    bool isCondition(const PointT<int>& p) const override
    {
        // Tiles are 64 x 64, so the low six bits of each coordinate give the place within the
        // tile: (70, 130) becomes column 6, row 2, offset 2 * 64 + 6 = 134.
        const unsigned o = unsigned((p.y & 63) * 64 + (p.x & 63));
        for (std::size_t i = 0; i < channels_.size(); ++i)
            if (!within(buffers_[i][o], reference_[i], tolerance_))
                return false;
        return true;
    }
    // True only if the tile is uniform in every channel used; one varying channel means its pixels
    // have to be tested singly.
    bool isTileMonotone(int tile) const override
    {
        for (const DataChannel* c : channels_)
            if (!c->isTileMonotone(tile))
                return false;
        return true;
    }
    // Judges a whole tile by one value per channel, which is meaningful only for a tile that
    // isTileMonotone accepts.
    bool isTileCondition(int tile) const override
    {
        for (std::size_t i = 0; i < channels_.size(); ++i) {
            T v{};
            channels_[i]->getTileMonotoneValue(tile, &v);
            if (!within(v, reference_[i], tolerance_))
                return false;
        }
        return true;
    }
    // The first call creates one view per channel and later calls move the same views to the new
    // tile. The data pointers are fetched again each time, because the old ones belong to the
    // previous tile.
    void prepareTile(int tile) override
    {
        for (std::size_t i = 0; i < channels_.size(); ++i) {
            if (views_.size() <= i)
                views_.emplace_back(channels_[i], tile);
            else
                views_[i].switchTo(tile);
            buffers_[i] = static_cast<const T*>(views_[i].data());
        }
    }
    void prepareSeed(const PointT<int>& seed) override
    {
        for (std::size_t i = 0; i < channels_.size(); ++i)
            reference_[i] = elementAt<T>(channels_[i], seed);
    }

private:
    T tolerance_;
    std::vector<const DataChannel*> channels_;
    std::vector<T> reference_;
    std::vector<DataChannel::TileReadOnly> views_;
    std::vector<const T*> buffers_;
};

// Copies a rectangle of the map into a tightly packed buffer whose row stride equals the
// rectangle's width.
std::vector<std::uint8_t> readMap(const DataChannel& map, const RectT<int>& r)
{
    std::vector<std::uint8_t> buf(std::size_t(r.width()) * std::size_t(r.height()));
    getData(map, r, buf.data(), unsigned(r.width()));
    return buf;
}

// Marks matching pixels anywhere in the image, connected to the seed or not. It works in bands of
// 64 rows, so memory depends on the width and not on the height; an image 100 rows high is read as
// rows 0..63 and 64..99.
template <typename T>
RectT<int> globalWand(DataChannel& map, const std::vector<const DataChannel*>& channels, T tolerance, PointT<int> seed)
{
    const int w = map.width(), h = map.height();
    std::vector<T> reference;
    for (const DataChannel* c : channels)
        reference.push_back(elementAt<T>(c, seed));
    // Starts at the seed pixel, so the rectangle is never empty, and grows with each match.
    RectT<int> bounds{seed.x, seed.y, seed.x + 1, seed.y + 1};
    std::vector<std::uint8_t> out(std::size_t(w) * 64);
    std::vector<std::vector<T>> rows(channels.size(), std::vector<T>(std::size_t(w) * 64));
    for (int top = 0; top < h; top += 64) {
        const int bottom = std::min(h, top + 64);
        const RectT<int> band{0, top, w, bottom};
        for (std::size_t i = 0; i < channels.size(); ++i)
            getData(*channels[i], band, rows[i].data(), unsigned(w * int(sizeof(T))));
        bool any = false;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t o = std::size_t(y - top) * std::size_t(w) + std::size_t(x);
                bool pass = true;
                for (std::size_t i = 0; i < channels.size() && pass; ++i)
                    pass = within(rows[i][o], reference[i], tolerance);
                out[o] = pass ? 255 : 0;
                if (pass) {
                    any = true;
                    bounds |= RectT<int>{x, y, x + 1, y + 1};
                }
            }
        // A band without a match is not written, which relies on the map having been zeroed by
        // tMagicWandMap.
        if (any)
            setData(map, band, out.data(), unsigned(w));
    }
    return bounds;
}

// Runs the wand for one element type. The marks must be complete before the edge step, since that
// step looks for pixels equal to 255 and takes its working area from result.
template <typename T, typename Src>
RectT<int> runWand(DataChannel& map, const Src& source, const ChannelSet& set, PointT<int> seed, int tolerance,
                   bool contiguous, bool antialias, int radius)
{
    const T tol = convertTolerance<T>(tolerance);
    const std::vector<const DataChannel*> channels = sourceChannels<T>(source, idsOf(set));
    RectT<int> result{seed.x, seed.y, seed.x + 1, seed.y + 1};
    if (contiguous) {
        cMagicWand<T> wave(&map, channels, tol);
        wave.setMarks(0, 255, 1);
        wave.processSeed(seed);
        result = wave.waveBounds;
    } else {
        result = globalWand<T>(map, channels, tol, seed);
    }
    // A radius takes precedence: antialias then only selects the kernel's soft rim, and the
    // colour-based edge is used just for a radius of 0 or less.
    if (radius > 0)
        applyDiskKernel(map, radius, antialias, result);
    else if (antialias)
        wanding_antialias(map, source, set, seed, result);
    return result;
}

// The map is reset before any check, so a source without levels, a seed outside the image or an
// unsupported type leaves a zeroed map. In those cases the returned rectangle is still the seed's
// single pixel, so it does not prove that something was selected.
template <typename Src>
RectT<int> tMagicWandMap(DataChannel& map, const Src& source, const ChannelSet& channels, PointT<int> seed,
                         int tolerance, bool contiguous, bool antialias, int radius)
{
    RectT<int> result{seed.x, seed.y, seed.x + 1, seed.y + 1};
    const SourceShape shape = shapeOf(source);
    // A map of the right size and type is cleared in place; otherwise a new channel is swapped in,
    // so the caller's object stays the same while its contents are replaced.
    if (map.size() == shape.size && map.type() == CT_UInt8) {
        const std::uint8_t zero = 0;
        map.fillRect(map.rect(), &zero);
    } else {
        DataChannel fresh(shape.size, CT_UInt8);
        map.swap(fresh);
    }
    if (!shape.valid)
        return result;
    const bool inside = seed.x >= 0 && seed.y >= 0 && seed.x < shape.size.width && seed.y < shape.size.height;
    // Stops a build with assertions enabled; with NDEBUG the test below returns instead, before
    // the seed is used to read pixels.
    assert(inside && "the wand's seed lies outside the source");
    if (!inside)
        return result;
    switch (shape.type) {
    case CT_UInt8:
        return runWand<std::uint8_t>(map, source, channels, seed, tolerance, contiguous, antialias, radius);
    case CT_UInt16:
        return runWand<std::uint16_t>(map, source, channels, seed, tolerance, contiguous, antialias, radius);
    case CT_Float:
        return runWand<float>(map, source, channels, seed, tolerance, contiguous, antialias, radius);
    default:
        return result;
    }
}

// Largest channel difference from the reference scaled to 1..251.
template <typename T>
int grade(const std::vector<std::vector<T>>& rows, std::size_t o, const std::vector<T>& reference)
{
    if constexpr (std::is_same_v<T, float>) {
        float d = 0.0f;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const float diff = std::fabs(rows[i][o] - reference[i]);
            // False only for NaN, so a channel without a usable difference does not affect the
            // grade.
            if (diff == diff)
                d = std::max(d, diff);
        }
        return 1 + int(std::min(d, 1.0f) * 250.0f);
    } else {
        const int scale = std::is_same_v<T, std::uint8_t> ? 255 : 65535;
        int d = 0;
        for (std::size_t i = 0; i < rows.size(); ++i)
            d = std::max(d, std::abs(int(rows[i][o]) - int(reference[i])));
        return 1 + d * 250 / scale;
    }
}

// Softens the selection's rim: each zero pixel with a 255 pixel among its eight neighbours gets a
// value from its colour distance to the seed, so closer colours end up more strongly selected.
template <typename T, typename Src>
bool antialiasTyped(DataChannel& map, const Src& source, const ChannelSet& set, PointT<int> seed, RectT<int>& bounds)
{
    // One pixel more on each side takes in the unselected ring around the marks; the result is
    // then clipped to the map.
    RectT<int> r{bounds.left - 1, bounds.top - 1, bounds.right + 1, bounds.bottom + 1};
    if (!r.isEmpty())
        r = RectT<int>{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, map.width()),
                       std::min(r.bottom, map.height())};
    if (r.isEmpty())
        return true;
    const std::vector<const DataChannel*> channels = sourceChannels<T>(source, idsOf(set));
    std::vector<T> reference;
    for (const DataChannel* c : channels)
        reference.push_back(elementAt<T>(c, seed));
    const int w = r.width(), h = r.height();
    std::vector<std::uint8_t> m = readMap(map, r);
    const std::vector<std::uint8_t> original = m;
    std::vector<std::vector<T>> src(channels.size(), std::vector<T>(std::size_t(w) * std::size_t(h)));
    for (std::size_t i = 0; i < channels.size(); ++i)
        getData(*channels[i], r, src[i].data(), unsigned(w * int(sizeof(T))));
    // Starts as an inverted range, so if no rim pixel is found lo stays above hi and the stretch
    // below is skipped.
    int lo = 255, hi = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t o = std::size_t(y) * std::size_t(w) + std::size_t(x);
            if (original[o] != 0)
                continue;
            bool touches = false;
            for (int dy = -1; dy <= 1 && !touches; ++dy)
                for (int dx = -1; dx <= 1 && !touches; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h)
                        touches = original[std::size_t(ny) * std::size_t(w) + std::size_t(nx)] == 255;
                }
            if (!touches)
                continue;
            const int g = grade<T>(src, o, reference);
            m[o] = std::uint8_t(g);
            lo = std::min(lo, g);
            hi = std::max(hi, g);
        }
    if (lo < hi) {
        // Stretches the grades so that the closest colour becomes 255 and the farthest 0. With lo
        // = 11 and hi = 61, a grade of 36 becomes 255 - 25 * 255 / 50 = 128. Values 0 and 255 lie
        // outside the grades' range and stay as they are.
        for (std::uint8_t& v : m)
            if (v >= lo && v <= hi)
                v = std::uint8_t(255 - (v - lo) * 255 / (hi - lo));
        bounds = r;
    }
    setData(map, r, m.data(), unsigned(w));
    return true;
}

} // namespace

// Returns the (2r + 1) x (2r + 1) disk row by row, with coverage from 0 to 250. The top value
// stays below 255 so that applyDiskKernel can tell stamped pixels from those selected before.
std::vector<std::uint8_t> wandDiskKernel(int r, bool antialias)
{
    const int n = 2 * r + 1;
    std::vector<std::uint8_t> k(std::size_t(n) * std::size_t(n), 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int dy = i - r, dx = j - r;
            std::uint8_t& cell = k[std::size_t(i) * std::size_t(n) + std::size_t(j)];
            if (!antialias) {
                // The extra quarter pixel rounds the outline: for r = 2 the limit is 5.0625, so
                // the cell at offset (1, 2) with squared distance 5 belongs to the disk, while (2,
                // 2) with 8 does not.
                const float lim = float(r) + 0.25f;
                cell = float(dx * dx + dy * dy) <= lim * lim ? 250 : 0;
                continue;
            }
            const float d = std::sqrt(float(dx * dx + dy * dy));
            // Half a cell's diagonal is about 0.707, so a cell farther out than this lies wholly
            // outside the circle, and one below r - 0.71 wholly inside. Only the cells between
            // need sampling.
            if (d > float(r) + 0.71f)
                continue;
            if (d <= float(r) - 0.71f) {
                cell = 250;
                continue;
            }
            // Estimates coverage from 9 x 9 sample points at the centres of the cell's
            // sub-squares. Cell (r, r) spans r to r + 1, which puts the circle's centre at r +
            // 0.5.
            float sum = 0.0f;
            const float c = float(r) + 0.5f, r2 = float(r) * float(r);
            float sy = float(i) + 1.0f / 18;
            for (int a = 0; a < 9; ++a, sy += 1.0f / 9) {
                float sx = float(j) + 1.0f / 18;
                for (int b = 0; b < 9; ++b, sx += 1.0f / 9)
                    if ((sx - c) * (sx - c) + (sy - c) * (sy - c) <= r2)
                        sum += 1.0f / 81;
            }
            cell = std::uint8_t(int(sum * 250.0f + 0.5f));
        }
    return k;
}

// Grows the selection by stamping the disk on its outline pixels, in one buffer. bounds is widened
// by r and clipped to the map even when there is nothing to stamp; a radius below 1 changes
// nothing.
void applyDiskKernel(DataChannel& map, int r, bool antialias, RectT<int>& bounds)
{
    if (r < 1)
        return;
    // Taken before bounds is overwritten, because only the old rectangle is searched for outline
    // pixels.
    const RectT<int> inner = bounds & map.rect();
    RectT<int> grown{bounds.left - r, bounds.top - r, bounds.right + r, bounds.bottom + r};
    if (!grown.isEmpty())
        grown = RectT<int>{std::max(grown.left, 0), std::max(grown.top, 0), std::min(grown.right, map.width()),
                           std::min(grown.bottom, map.height())};
    bounds = grown;
    if (grown.isEmpty() || inner.isEmpty())
        return;
    // One more pixel around, for the edge test's neighbours.
    const RectT<int> area = RectT<int>{grown.left - 1, grown.top - 1, grown.right + 1, grown.bottom + 1} & map.rect();
    const int w = area.width();
    std::vector<std::uint8_t> m = readMap(map, area);
    const std::vector<std::uint8_t> kernel = wandDiskKernel(r, antialias);
    const int n = 2 * r + 1;
    auto at = [&](int x, int y) -> std::uint8_t& {
        return m[std::size_t(y - area.top) * std::size_t(w) + std::size_t(x - area.left)];
    };
    // The range test comes first, so at is never called outside the map. Positions beyond the
    // image do not count as unselected, so a selection touching the border has no outline there.
    auto below = [&](int x, int y) { return x >= 0 && y >= 0 && x < map.width() && y < map.height() && at(x, y) < 255; };
    for (int y = inner.top; y < inner.bottom; ++y)
        for (int x = inner.left; x < inner.right; ++x) {
            // Stamped values reach at most 250, so pixels marked during this loop are not taken
            // for selected ones and the growth does not feed on itself.
            if (at(x, y) != 255)
                continue;
            // Pixels whose four direct neighbours are all selected are skipped, which limits the
            // stamping to the outline.
            if (!below(x - 1, y) && !below(x + 1, y) && !below(x, y - 1) && !below(x, y + 1))
                continue;
            for (int i = 0; i < n; ++i) {
                const int qy = y + i - r;
                if (qy < 0 || qy >= map.height())
                    continue;
                for (int j = 0; j < n; ++j) {
                    const int qx = x + j - r;
                    if (qx < 0 || qx >= map.width())
                        continue;
                    std::uint8_t& v = at(qx, qy);
                    // Where disks overlap the strongest coverage wins, and pixels already at 255
                    // keep their value.
                    v = std::max(v, kernel[std::size_t(i) * std::size_t(n) + std::size_t(j)]);
                }
            }
        }
    // Brings coverage up to the map's full scale once all stamping is done: 250 becomes 255 and
    // 125 becomes 127. Doing it earlier would create new 255 pixels that the loop above would
    // treat as selected.
    for (int y = grown.top; y < grown.bottom; ++y)
        for (int x = grown.left; x < grown.right; ++x) {
            std::uint8_t& v = at(x, y);
            if (v > 0 && v <= 250)
                v = std::uint8_t(int(v) * 255 / 250);
        }
    setData(map, area, m.data(), unsigned(w));
}

// Picks the element type from the source; with an unsupported type the map and bounds stay
// untouched and the result is still true.
template <typename Src>
bool wanding_antialias(DataChannel& map, const Src& source, const ChannelSet& channels, PointT<int> seed,
                       RectT<int>& bounds)
{
    switch (shapeOf(source).type) {
    case CT_UInt8:
        return antialiasTyped<std::uint8_t>(map, source, channels, seed, bounds);
    case CT_UInt16:
        return antialiasTyped<std::uint16_t>(map, source, channels, seed, bounds);
    case CT_Float:
        return antialiasTyped<float>(map, source, channels, seed, bounds);
    default:
        return true;
    }
}

// The template's body is in a source file, so code elsewhere can link only with the source types
// instantiated here.
template bool wanding_antialias<DataPyramid>(DataChannel&, const DataPyramid&, const ChannelSet&, PointT<int>,
                                             RectT<int>&);
template bool wanding_antialias<PixelPlane>(DataChannel&, const PixelPlane&, const ChannelSet&, PointT<int>,
                                            RectT<int>&);

RectT<int> magicWandMap(DataChannel& map, const DataPyramid& source, const ChannelSet& channels, PointT<int> seed,
                        int tolerance, bool contiguous, bool antialias, int radius)
{
    return tMagicWandMap(map, source, channels, seed, tolerance, contiguous, antialias, radius);
}

RectT<int> magicWandMap(DataChannel& map, const DataPyramid& source, PointT<int> seed, int tolerance, bool contiguous,
                        bool antialias, int radius)
{
    // Without an explicit set the level's CF_Color channels are used; an empty pyramid gets an
    // empty set, as it has no level 0 to query.
    const ChannelSet set = source.levelCount() ? source.level(0).channelSet(CF_Color) : ChannelSet();
    return tMagicWandMap(map, source, set, seed, tolerance, contiguous, antialias, radius);
}

RectT<int> magicWandMap(DataChannel& map, const PixelPlane& source, const ChannelSet& channels, PointT<int> seed,
                        int tolerance, bool contiguous, bool antialias, int radius)
{
    return tMagicWandMap(map, source, channels, seed, tolerance, contiguous, antialias, radius);
}

RectT<int> magicWandMap(DataChannel& map, const PixelPlane& source, PointT<int> seed, int tolerance, bool contiguous,
                        bool antialias, int radius)
{
    return tMagicWandMap(map, source, source.channelSet(CF_Color), seed, tolerance, contiguous, antialias, radius);
}

} // namespace Tavno::DataStorage
