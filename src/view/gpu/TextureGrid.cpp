/*
 * Shows one pyramid level through a grid of equally sized textures and fills them in timed slices
 * when there is much to do. InitCache picks the shared cache entry and has to succeed first,
 * because UpdateTextures does nothing without one. UpdateTextures then places the nodes through
 * InitGrid, lets the entry prepare the pixels and uploads them node by node. m_DirtyCount holds
 * the nodes still to be filled, m_Queue orders them by pointers into m_Nodes, and m_Budget limits
 * a slice. The mark methods only reset states and counts; pixels follow at the next
 * UpdateTextures.
 */
#include "view/gpu/TextureGrid.h"

#include "core/pyramid/DataPyramid.h"
#include "view/gpu/Texture2D.h"
#include "view/gpu/TextureCacheEntry.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Tavno::GPU {

using namespace Tavno::DataStorage;
using Detail::PointT;
using Detail::RectT;

namespace {

// The steady clock does not jump when the system time is set, so differences between two readings
// are usable as durations.
std::int64_t SteadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One clock serves all grids, so SetClock affects the time measurement of each of them.
cTextureGrid::Clock g_Clock = &SteadyMicroseconds;

// A thirtieth of a second in clock ticks (microseconds).
constexpr std::int64_t kFrameTicks = 33333;

// Rounds symmetrically about zero: 2.5 gives 3 and -2.5 gives -3, where a plain floor(v + 0.5)
// would give -2.
int RoundHalfAway(double v)
{
    return int(v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Keeps the nodes per slice between 5 and 500, so that slow fills still make progress. The clamp
// is done in 64 bits, before the value is narrowed to int.
int ClampBudget(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, 5, 500));
}

// Rectangles that do not meet give a result with right below left or bottom below top, so callers
// test isEmpty or run loops that then do nothing.
RectT<int> Intersection(const RectT<int>& a, const RectT<int>& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

} // namespace

// The special members are defined here, where cTexture2D is a complete type, because each node
// owns its texture through a unique_ptr.
cTextureGrid::sNodeInfo::sNodeInfo() = default;
cTextureGrid::sNodeInfo::sNodeInfo(sNodeInfo&&) noexcept = default;
cTextureGrid::sNodeInfo& cTextureGrid::sNodeInfo::operator=(sNodeInfo&&) noexcept = default;
cTextureGrid::sNodeInfo::~sNodeInfo() = default;

cTextureGrid::cTextureGrid() = default;

cTextureGrid::~cTextureGrid()
{
    // The entry goes first so that the shared list can drop it too. The queue holds plain pointers
    // into m_Nodes and is emptied before the nodes are destroyed.
    ResetCacheEntry();
    m_Queue.clear();
    m_Nodes.clear();
}

// A null clock restores the steady clock. The previous clock is returned so that a caller can put
// it back.
cTextureGrid::Clock cTextureGrid::SetClock(Clock clock)
{
    const Clock previous = g_Clock;
    g_Clock = clock ? clock : &SteadyMicroseconds;
    return previous;
}

cTextureGrid::sNodeInfo* cTextureGrid::Node(int column, int row)
{
    // Nodes are stored row by row, relative to the range's corner. The pointer is null outside the
    // range and stays valid only until InitGrid replaces m_Nodes.
    if (!m_NodeRange.contains(column, row) || m_Nodes.empty())
        return nullptr;
    return &m_Nodes[std::size_t((row - m_NodeRange.top) * m_NodeRange.width() + (column - m_NodeRange.left))];
}

const cTextureGrid::sNodeInfo* cTextureGrid::Node(int column, int row) const
{
    return const_cast<cTextureGrid*>(this)->Node(column, row);
}

RectT<int> cTextureGrid::NodeRect(int column, int row) const
{
    // The node's square in level pixels, cut to the image. For an image two and a half nodes wide,
    // column 2 is half a node wide and column 3 is empty.
    const RectT<int> square(column * kNodeSize, row * kNodeSize, (column + 1) * kNodeSize, (row + 1) * kNodeSize);
    return Intersection(square, m_ImageRect);
}

// ---- cache entry ----------------------------------------------------------------------------

bool cTextureGrid::InitCache(DataPyramid* pyramid, const ChannelSet& requested, const Tavno::CMM::cProfile::ptr_t& display)
{
    // The entry is chosen again only after a full mark; until then the channels and profile passed
    // in are ignored.
    if (!m_FullDirty)
        return IsValidCache();
    m_FullDirty = false;
    ChannelSet wanted = requested.filter(CF_Color);
    const ChannelSet levelColour =
        pyramid && pyramid->levelCount() > 0 ? pyramid->level(0).channelSet(CF_Color) : ChannelSet();
    // A selection that differs from the level in incompleteColorSpace() is replaced by all of the
    // level's colour channels.
    if (wanted.incompleteColorSpace() != levelColour.incompleteColorSpace())
        wanted = levelColour;

    // Entries match equal channel sets only: two single channels of one pyramid are two
    // entries, so grids showing them do not re-initialise one entry in turn.
    std::vector<Tavno::SmartPtr<sCacheEntry>>& entries = TextureCacheEntries();
    sCacheEntry* match = nullptr;
    for (const Tavno::SmartPtr<sCacheEntry>& e : entries)
        if (e->source == pyramid && e->channels == wanted) {
            match = e.get();
            break;
        }
    // match points to the entry and not to a list slot, so it survives the erase in
    // ResetCacheEntry, which can only remove the grid's former entry.
    if (match) {
        if (match != m_Entry.get()) {
            ResetCacheEntry();
            m_Entry = match;
        }
        // Stamp 0 accepts the entry as it is. With another stamp, an entry that already carries it
        // needs no work, so several grids reacting to one change initialise their shared entry
        // once.
        if (!((m_ChangeStamp == 0 || m_ChangeStamp == match->changeStamp) && match->channels == wanted))
            match->InitData(m_ChangeStamp, wanted, display);
    } else {
        ResetCacheEntry();
        m_Entry = new sCacheEntry(pyramid, wanted, display);
        entries.push_back(m_Entry);
    }
    return IsValidCache();
}

void cTextureGrid::ResetCacheEntry()
{
    // With only the list and this grid the count is 2, and the entry leaves the list. A second
    // grid makes it 3, and the list keeps it. The grid's own reference keeps the entry alive
    // through the erase and is given up last.
    if (!m_Entry)
        return;
    // Held by the list and this grid alone: nobody else shows it.
    if (m_Entry->refCount() < 3) {
        std::vector<Tavno::SmartPtr<sCacheEntry>>& entries = TextureCacheEntries();
        entries.erase(std::remove(entries.begin(), entries.end(), m_Entry), entries.end());
    }
    m_Entry = nullptr;
}

bool cTextureGrid::IsValidCache() const
{
    return m_Entry && m_Entry->source && m_Entry->source->levelCount() > 0 && m_Entry->textureFormat != eTexFmt_None;
}

bool cTextureGrid::DirectCopy() const
{
    return IsValidCache() && m_Entry->sourceWord == 0 && m_Entry->outputWord == 0;
}

eTexFormat cTextureGrid::TextureFmt() const
{
    return m_Entry ? eTexFormat(m_Entry->textureFormat) : eTexFmt_None;
}

// ---- update ---------------------------------------------------------------------------------

int cTextureGrid::UpdateTextures(const RectT<int>& nodeRange, int level, const PointT<double>& pivot,
                                 const Tavno::tAffineTransform<double>& transform, eTexFilter minFilter,
                                 eTexFilter magFilter, bool monotoneCheck)
{
    // The result is the number of nodes still waiting, so a caller can tell whether another call
    // is needed. It is also 0 when there is no entry, no level or nothing to fill.
    if (!m_Entry || !m_Entry->source || m_Entry->source->levelCount() == 0)
        return 0;
    if (level < 0 || level >= m_Entry->source->levelCount())
        return 0;
    const PyramidLevel& lv = m_Entry->source->level(level);
    InitGrid(nodeRange, RectT<int>(0, 0, lv.width(), lv.height()), level, pivot, transform, minFilter, magFilter);
    if (m_DirtyCount <= 0)
        return 0;

    const std::int64_t start = g_Clock();
    // A slice needs both a queue and a measured budget. A negative budget means that no fill has
    // been slow enough to set one.
    if (!m_Queue.empty() && m_Budget >= 0) {
        const int k = std::min(m_Budget, int(m_Queue.size()));
        std::vector<RectT<int>> rects;
        rects.reserve(std::size_t(k));
        for (int i = 0; i < k; ++i)
            rects.push_back(m_Queue[std::size_t(i)].rect);
        // The whole slice is prepared in one call, which lets the conversion run in parallel, and
        // before the fills, which read the prepared pixels.
        m_Entry->PrepareData(m_Level, rects);
        for (int i = 0; i < k; ++i)
            FillNodeTexture(*m_Queue[std::size_t(i)].node, m_Queue[std::size_t(i)].rect, minFilter, magFilter, monotoneCheck);
        const std::int64_t elapsed = g_Clock() - start;
        // Only a full slice tells the rate. 20 nodes in 11111 microseconds give 20 * 33333 / 11111
        // = 60, and the budget rises to 60 at once. A budget of 40 with a rate of 30 falls
        // halfway, to 35. A rate below half the budget is ignored, so a single stall does not
        // shrink it.
        if (k == m_Budget && elapsed > 0) {
            const int rate = ClampBudget(std::int64_t(k) * kFrameTicks / elapsed);
            if (m_Budget < rate)
                m_Budget = rate;
            else if (rate < m_Budget && m_Budget <= 2 * rate)
                m_Budget = (m_Budget + rate) / 2;
        }
        m_Queue.erase(m_Queue.begin(), m_Queue.begin() + k);
        m_DirtyCount -= k;
        // MarkPartialDirty raises the count without queueing nodes, so the queue can run short
        // while many wait. With a budget of 20, 15 queued and 40 dirty, 40 > 30 rebuilds it. A
        // smaller remainder is filled at once when the queue is empty.
        if (int(m_Queue.size()) <= m_Budget && m_DirtyCount > m_Budget + m_Budget / 2.0)
            CreateQueue(0, 0);
        return m_DirtyCount;
    }

    // Everything at once: the first fill, or too little for slices.
    std::vector<std::pair<sNodeInfo*, RectT<int>>> waiting;
    for (int r = m_NodeRange.top; r < m_NodeRange.bottom; ++r)
        for (int c = m_NodeRange.left; c < m_NodeRange.right; ++c) {
            sNodeInfo* node = Node(c, r);
            const RectT<int> rect = NodeRect(c, r);
            if (node && (node->state & kNodeFilled) == 0 && !rect.isEmpty())
                waiting.emplace_back(node, rect);
        }
    std::vector<RectT<int>> rects;
    rects.reserve(waiting.size());
    for (const auto& w : waiting)
        rects.push_back(w.second);
    m_Entry->PrepareData(m_Level, rects);
    for (const auto& w : waiting)
        FillNodeTexture(*w.first, w.second, minFilter, magFilter, monotoneCheck);
    const std::int64_t elapsed = g_Clock() - start;
    // The first budget is set only by a fill that took longer than a frame: 60 nodes in 66666
    // microseconds give 30. Faster fills leave it negative, and everything continues to be filled
    // in one call.
    if (m_Budget < 0 && elapsed >= kFrameTicks + 1)
        m_Budget = ClampBudget(std::int64_t(m_DirtyCount) * kFrameTicks / elapsed);
    // Nodes outside the image were counted but have nothing to fill, so the count is set to zero
    // and not reduced by the nodes filled.
    m_Queue.clear();
    m_DirtyCount = 0;
    return 0;
}

void cTextureGrid::InitGrid(const RectT<int>& nodeRange, const RectT<int>& imageRect, int level,
                            const PointT<double>& pivot, const Tavno::tAffineTransform<double>& transform,
                            eTexFilter minFilter, eTexFilter magFilter)
{
    // Movement is judged by the rounded screen position of the image's origin: going from 10.2 to
    // 10.4 stays at 10 and, with the same pivot, leaves the corners alone.
    const int tx = RoundHalfAway(transform.mapX(0.0, 0.0));
    const int ty = RoundHalfAway(transform.mapY(0.0, 0.0));
    const bool samePivot = pivot.x == m_Pivot.x && pivot.y == m_Pivot.y;

    // Same nodes, level and filters: textures and fill states stay, and at most the screen
    // positions are computed again.
    if (nodeRange == m_NodeRange && level == m_Level && minFilter == m_MinFilter && magFilter == m_MagFilter &&
        !m_Nodes.empty()) {
        if (imageRect == m_ImageRect && samePivot && tx == m_Translation[0] && ty == m_Translation[1])
            return;
        m_ImageRect = imageRect;
        m_Pivot = pivot;
        m_Translation[0] = tx;
        m_Translation[1] = ty;
        UpdateScreenCoord(transform);
        return;
    }
    m_ImageRect = imageRect;
    m_Translation[0] = tx;
    m_Translation[1] = ty;

    if (m_Nodes.empty()) {
        m_NodeRange = nodeRange;
        m_Level = level;
        m_Pivot = pivot;
        m_MinFilter = minFilter;
        m_MagFilter = magFilter;
        // Each side is clamped before multiplying, since two negative sides, such as -2 and -3,
        // would otherwise give 6 nodes.
        const int count = std::max(0, nodeRange.width()) * std::max(0, nodeRange.height());
        m_Nodes.resize(std::size_t(count));
        for (sNodeInfo& n : m_Nodes)
            n.texture.reset(new cTexture2D);
        UpdateScreenCoord(transform);
        m_DirtyCount = count;
        CreateQueue(0, 0);
        return;
    }

    // A filter change needs no new pixels, so node states are kept. Textures without a filter are
    // passed over; FillNodeTexture sets both filters on those it initialises.
    if (minFilter != m_MinFilter || magFilter != m_MagFilter) {
        m_MinFilter = minFilter;
        m_MagFilter = magFilter;
        for (sNodeInfo& n : m_Nodes)
            if (n.texture && n.texture->FilterMin() != eTexFilter_None) {
                n.texture->SetFilterMin(minFilter);
                n.texture->SetFilterMag(magFilter);
            }
        if (nodeRange == m_NodeRange && level == m_Level) {
            m_Pivot = pivot;
            UpdateScreenCoord(transform);
            return;
        }
    }

    m_Pivot = pivot;
    const bool sameLevel = level == m_Level;
    m_Level = level;
    const RectT<int> oldRange = m_NodeRange;
    std::vector<sNodeInfo> old;
    old.swap(m_Nodes);
    const int oldCount = int(old.size());
    const int newCount = std::max(0, nodeRange.width()) * std::max(0, nodeRange.height());
    m_Nodes.resize(std::size_t(newCount));
    // Both helpers index without a range check and may only be called inside the overlap. Node()
    // cannot serve here, as m_NodeRange still holds the old range while m_Nodes already has the
    // new size.
    auto oldAt = [&](int c, int r) -> sNodeInfo& {
        return old[std::size_t((r - oldRange.top) * oldRange.width() + (c - oldRange.left))];
    };
    auto newAt = [&](int c, int r) -> sNodeInfo& {
        return m_Nodes[std::size_t((r - nodeRange.top) * nodeRange.width() + (c - nodeRange.left))];
    };
    const RectT<int> overlap = Intersection(oldRange, nodeRange);

    if (sameLevel && !overlap.isEmpty()) {
        // A pan: the nodes still in view keep their place in the image, state and texture.
        m_DirtyCount = newCount;
        // Limits how many textures with a GPU object are carried over. Panning a 4 by 3 grid by
        // one column keeps 9 in place and leaves room for the 3 that went out of view.
        const int poolSize = std::min({oldCount, newCount, 256});
        int placesUsed = 0;
        for (int r = overlap.top; r < overlap.bottom; ++r)
            for (int c = overlap.left; c < overlap.right; ++c) {
                sNodeInfo& from = oldAt(c, r);
                sNodeInfo& to = newAt(c, r);
                to.state = from.state;
                to.texture = std::move(from.texture);
                if (to.texture && to.texture->HasObject())
                    ++placesUsed;
                if (to.state & kNodeFilled)
                    --m_DirtyCount;
            }
        std::vector<std::unique_ptr<cTexture2D>> spares;
        // Nodes that stayed in view have given their texture away and are null here. Textures
        // beyond the limit are destroyed with old.
        for (sNodeInfo& n : old)
            if (n.texture && n.texture->HasObject() && placesUsed + int(spares.size()) < poolSize)
                spares.push_back(std::move(n.texture));
        old.clear();
        // Nodes that came into view take a spare first, since FillNodeTexture can often write into
        // an existing object without initialising it. Kept nodes that have no object yet take one
        // as well.
        if (m_DirtyCount > 0)
            for (sNodeInfo& n : m_Nodes) {
                if (!n.texture) {
                    if (spares.empty()) {
                        n.texture.reset(new cTexture2D);
                    } else {
                        n.texture = std::move(spares.back());
                        spares.pop_back();
                    }
                } else if (!n.texture->HasObject() && !spares.empty()) {
                    n.texture = std::move(spares.back());
                    spares.pop_back();
                }
            }
        spares.clear();
        for (sNodeInfo& n : m_Nodes)
            if (!n.texture)
                n.texture.reset(new cTexture2D);
        // The range has to be set before the next two calls, which find their nodes through
        // Node().
        m_NodeRange = nodeRange;
        UpdateScreenCoord(transform);
        // The offset is negative when the view moved right or down. A left edge going from 0 to 2
        // gives -2, and the queue then starts at the right edge, where the new nodes are.
        CreateQueue(oldRange.left - nodeRange.left, oldRange.top - nodeRange.top);
        return;
    }

    // A new level or a jump: textures move across in storage order, every node unfilled.
    const int moved = std::min(oldCount, newCount);
    // Only the texture objects are reused; their pixels belong to other places, which is why each
    // state is reset below.
    for (int i = 0; i < moved; ++i)
        m_Nodes[std::size_t(i)].texture = std::move(old[std::size_t(i)].texture);
    old.clear();
    for (sNodeInfo& n : m_Nodes) {
        n.state = 0;
        if (!n.texture)
            n.texture.reset(new cTexture2D);
    }
    m_NodeRange = nodeRange;
    UpdateScreenCoord(transform);
    m_DirtyCount = newCount;
    CreateQueue(0, 0);
}

void cTextureGrid::UpdateScreenCoord(const Tavno::tAffineTransform<double>& transform)
{
    for (int r = m_NodeRange.top; r < m_NodeRange.bottom; ++r)
        for (int c = m_NodeRange.left; c < m_NodeRange.right; ++c) {
            sNodeInfo* node = Node(c, r);
            if (!node)
                continue;
            // The node may land elsewhere on screen, so it counts as not drawn. Its filled state
            // is untouched.
            node->state &= ~kNodeDrawn;
            const RectT<int> rect = NodeRect(c, r);
            if (rect.isEmpty()) {
                node->size[0] = node->size[1] = 0;
                node->screenBounds = RectT<int>();
                continue;
            }
            node->size[0] = rect.width();
            node->size[1] = rect.height();
            // The corners run left top, right top, right bottom, left bottom. Neighbouring nodes
            // transform and round the same image points, so their shared edges meet without gaps.
            const double xs[4] = {double(rect.left), double(rect.right), double(rect.right), double(rect.left)};
            const double ys[4] = {double(rect.top), double(rect.top), double(rect.bottom), double(rect.bottom)};
            double exact[8];
            for (int k = 0; k < 4; ++k) {
                exact[2 * k] = transform.mapX(xs[k], ys[k]);
                exact[2 * k + 1] = transform.mapY(xs[k], ys[k]);
                node->corners[2 * k] = float(RoundHalfAway(exact[2 * k]));
                node->corners[2 * k + 1] = float(RoundHalfAway(exact[2 * k + 1]));
            }
            // A node narrower than half a screen pixel would round to nothing and never be drawn
            // (a tiny image at a low zoom): its far side takes the next pixel.
            for (int axis = 0; axis < 2; ++axis) {
                float lo = node->corners[axis], hi = lo;
                // The middle comes from the unrounded corners, since the rounded ones are equal
                // here. A node from 10.1 to 10.3 has both sides at 10 and its middle at 10.2; the
                // corners at 10.3 move to 11.
                double mid = 0.0;
                for (int k = 0; k < 4; ++k) {
                    lo = std::min(lo, node->corners[2 * k + axis]);
                    hi = std::max(hi, node->corners[2 * k + axis]);
                    mid += exact[2 * k + axis] / 4.0;
                }
                if (lo != hi)
                    continue;
                for (int k = 0; k < 4; ++k)
                    if (exact[2 * k + axis] > mid)
                        node->corners[2 * k + axis] = lo + 1.0f;
            }
            // The bounds enclose all four corners, so they also hold for a rotated or mirrored
            // image.
            float minX = 0, minY = 0, maxX = 0, maxY = 0;
            for (int k = 0; k < 4; ++k) {
                const float x = node->corners[2 * k], y = node->corners[2 * k + 1];
                minX = k == 0 ? x : std::min(minX, x);
                minY = k == 0 ? y : std::min(minY, y);
                maxX = k == 0 ? x : std::max(maxX, x);
                maxY = k == 0 ? y : std::max(maxY, y);
            }
            node->screenBounds = RectT<int>(int(std::floor(minX)), int(std::floor(minY)), int(std::ceil(maxX)),
                                            int(std::ceil(maxY)));
        }
}

void cTextureGrid::CreateQueue(int dx, int dy)
{
    m_Queue.clear();
    // Without a budget, or when one slice covers all that is dirty, the queue stays empty and
    // UpdateTextures fills everything in one call.
    if (m_Budget < 0 || m_DirtyCount <= m_Budget)
        return;
    // The fill starts at the edge where a pan brought in new nodes, or in the middle when there
    // was no movement along that axis.
    const int focusColumn = dx < 0 ? m_NodeRange.right - 1 : dx == 0 ? (m_NodeRange.left + m_NodeRange.right) / 2 : m_NodeRange.left;
    const int focusRow = dy < 0 ? m_NodeRange.bottom - 1 : dy == 0 ? (m_NodeRange.top + m_NodeRange.bottom) / 2 : m_NodeRange.top;
    for (int r = m_NodeRange.top; r < m_NodeRange.bottom; ++r)
        for (int c = m_NodeRange.left; c < m_NodeRange.right; ++c) {
            sNodeInfo* node = Node(c, r);
            const RectT<int> rect = NodeRect(c, r);
            if (!node || (node->state & kNodeFilled) || rect.isEmpty())
                continue;
            sTexGenPriority entry;
            // The squared distance to the focus, lowest first: with the focus at column 4, row 3,
            // the node at column 6, row 2 gets 4 + 1 = 5. Equal distances are taken from top to
            // bottom, then left to right.
            entry.priority = (c - focusColumn) * (c - focusColumn) + (r - focusRow) * (r - focusRow);
            entry.rect = rect;
            entry.node = node;
            m_Queue.push_back(entry);
        }
    std::stable_sort(m_Queue.begin(), m_Queue.end(), [](const sTexGenPriority& a, const sTexGenPriority& b) {
        if (a.priority != b.priority)
            return a.priority < b.priority;
        if (a.rect.top != b.rect.top)
            return a.rect.top < b.rect.top;
        return a.rect.left < b.rect.left;
    });
}

void cTextureGrid::FillNodeTexture(sNodeInfo& node, const RectT<int>& rect, eTexFilter minFilter, eTexFilter magFilter,
                                   bool monotoneCheck)
{
    // Initialising a texture needs a real format, so the one-byte format stands in when the entry
    // has none.
    eTexFormat format = m_Entry->textureFormat;
    if (format == eTexFmt_None)
        format = eTexFmt_L8;
    if (!node.texture)
        node.texture.reset(new cTexture2D);
    cTexture2D& texture = *node.texture;
    sTexLockInfo lock;
    // Lives until the unlock: the lock keeps a pointer to it.
    RectT<int> whole;
    // An object of the right format whose MonotoneState() is 0 is written again in place; anything
    // else is initialised first. If the lock fails, the node is left without the filled mark.
    if (!texture.HasObject() || texture.Format() != format || texture.MonotoneState() != 0) {
        texture.Init(kNodeSize, kNodeSize, format, eTexAddr_Clamp, false, minFilter, magFilter);
        texture.SetFilterMin(minFilter);
        texture.SetFilterMag(magFilter);
        if (!texture.Lock(lock, monotoneCheck))
            return;
    } else {
        whole = RectT<int>(0, 0, texture.Width(), texture.Height());
        if (!texture.Lock(lock, whole, monotoneCheck))
            return;
    }
    if (!m_Entry->GetData(m_Level, rect, lock.data, lock.pitch)) {
        // Shared zeros in 32 bits, as a lock without a convertible format gets them: in the
        // one-byte stand-in format zeros would be opaque black.
        lock.monotoneCheck = cTexture2D::kNoConversion;
        lock.uploadFormat = eTexFmt_A8R8G8B8;
    }
    if (lock.monotoneCheck != 0 && lock.monotoneCheck != cTexture2D::kNoConversion) {
        // An edge node of uniform content stays uniform: the rest of the buffer repeats its
        // first pixel.
        const int bpp = TexPixelSize(texture.Format());
        // For a 100 by 60 node, rows 0 to 59 are padded from pixel 100 on and later rows from
        // pixel 0. Without this, leftover buffer content beyond the image could make a uniform
        // node look mixed.
        const int w = rect.width(), h = rect.height();
        for (int y = 0; y < lock.rows; ++y) {
            unsigned char* row = lock.data + std::ptrdiff_t(y) * lock.pitch;
            for (int x = y < h ? w : 0; x < lock.pitch / bpp; ++x)
                std::copy(lock.data, lock.data + bpp, row + std::ptrdiff_t(x) * bpp);
        }
    }
    texture.Unlock(lock);
    // The plain assignment also clears kNodeDrawn, so AddDirtyBackground includes the node again.
    node.state = kNodeFilled;
}

// ---- dirty marks ----------------------------------------------------------------------------

void cTextureGrid::MarkFullDirty(int changeStamp)
{
    // The next InitCache chooses the entry anew. As the queue is emptied, an UpdateTextures that
    // finds the grid unchanged fills all nodes in one call, whatever the budget.
    m_FullDirty = true;
    m_ChangeStamp = changeStamp;
    m_Queue.clear();
    m_DirtyCount = NodeCount();
    for (sNodeInfo& n : m_Nodes)
        n.state = 0;
}

void cTextureGrid::MarkPartialDirty(int changeStamp)
{
    if (!m_Entry || !m_Entry->source || m_Entry->source->levelCount() == 0 ||
        m_Entry->textureFormat == eTexFmt_None) {
        // Without a usable entry there is nothing to update in part, so the change is treated as a
        // full one.
        m_FullDirty = true;
        m_ChangeStamp = changeStamp;
        return;
    }
    if (!m_FullDirty)
        m_Entry->SourcePartialDirty(changeStamp);
    m_ChangeStamp = changeStamp;
    if (m_Level < 0 || m_Nodes.empty())
        return;
    // Pending rectangles are in pixels of level 0 and are rounded outwards. On level 2 the scale
    // is 4, so 5 to 13 becomes 1 to 4. The step from pixels to nodes rounds the same way, so a
    // node that is only touched is included.
    const int scale = 1 << m_Level;
    for (const RectT<int>& d : m_Entry->source->pending()) {
        if (d.isEmpty())
            continue;
        const RectT<int> onLevel(d.left / scale, d.top / scale, (d.right + scale - 1) / scale,
                                 (d.bottom + scale - 1) / scale);
        const RectT<int> nodes = Intersection(
            RectT<int>(onLevel.left / kNodeSize, onLevel.top / kNodeSize, (onLevel.right + kNodeSize - 1) / kNodeSize,
                       (onLevel.bottom + kNodeSize - 1) / kNodeSize),
            m_NodeRange);
        for (int r = nodes.top; r < nodes.bottom; ++r)
            for (int c = nodes.left; c < nodes.right; ++c) {
                sNodeInfo* node = Node(c, r);
                // Nodes that are not filled are already in the count. Skipping them also keeps a
                // node under two overlapping rectangles from being counted twice.
                if (node && (node->state & kNodeFilled)) {
                    node->state = 0;
                    ++m_DirtyCount;
                }
            }
    }
}

void cTextureGrid::AddDirtyBackground(Detail::tRegion<int>& region, const RectT<int>& clip) const
{
    // Covers the nodes not drawn since they were last placed or filled, whether or not their
    // pixels are ready.
    for (const sNodeInfo& n : m_Nodes)
        if (!(n.state & kNodeDrawn) && !n.screenBounds.isEmpty())
            region.Include(Intersection(n.screenBounds, clip));
}

void cTextureGrid::CleanupGPU()
{
    // The grid keeps its nodes, positions and budget and gives up only the textures' GPU side.
    // Every node is marked unfilled, so the next UpdateTextures fills them again.
    m_DirtyCount = NodeCount();
    m_Queue.clear();
    for (sNodeInfo& n : m_Nodes) {
        n.state = 0;
        if (n.texture)
            n.texture->Release();
    }
}

bool cTextureGrid::IsResourcesGPU() const
{
    for (const sNodeInfo& n : m_Nodes)
        if (n.texture && n.texture->HasObject())
            return true;
    return false;
}

} // namespace Tavno::GPU
