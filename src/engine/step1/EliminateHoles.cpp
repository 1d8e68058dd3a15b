#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/common/PassCounter.h"
#include "engine/step1/CompactGraph.h"
#include "engine/step1/RegionBlocks.h"
#include "engine/step1/Side.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace {

using Node = MattecoreStep1::SegmentNode;
using C = CompactGraph;

// The state the solver must leave every region in.
bool solvedCleanly(const Node& n)
{
    if (sideOf(n.tree) == Side::None || n.parentKind == valueOf(ParentKind::Orphan) || n.queued || !n.edges)
        return false;
    if (n.persistent && n.parentKind != valueOf(ParentKind::Root))
        return false;
    if (n.parentKind == valueOf(ParentKind::Linked))
        return n.parentEdge && n.parentEdge->node;
    return !n.parentEdge || !n.parentEdge->node;
}

// Hole removal is written once over a view of the solved graph, as the solve is. The regions
// and their chains are one view; the solve's compact copy, when it kept one, is the other: its
// trees, links and neighbours sit in a few arrays by the regions' places in the list, a fraction
// of the memory the regions and chains take, so the passes below do not wait on misses.
//
// A view runs body(block) for fixed blocks of regions in parallel; block.visitWhile(g) calls g
// for the block's regions in list order until g returns false, and returns how many it took.
class ListView {
public:
    using Ref = Node*;
    using It = MattecoreStep1::RegionList::iterator;

    explicit ListView(const RegionBlocks& blocks) : blocks_(blocks) {}

    struct Block {
        It first, end;
        template <class G>
        std::int64_t visitWhile(G&& g) const
        {
            std::int64_t done = 0;
            for (It it = first; it != end && g(&*it); ++it)
                ++done;
            return done;
        }
    };
    template <class F>
    void eachBlock(F&& body) const
    {
        blocks_.run([&](std::size_t, It it, It end) { body(Block{it, end}); });
    }

    static Ref none() { return nullptr; }
    static bool clean(Ref n) { return solvedCleanly(*n); }
    static Side tree(Ref n) { return sideOf(n->tree); }
    static void setTree(Ref n, Side side) { n->tree = valueOf(side); }
    static bool persistent(Ref n) { return n->persistent != 0; }
    // The union-find links borrow the queue links: no region is queued after the solve.
    static Ref* link(Ref n) { return &n->next; }
    // A stroked region's group: the side it holds (valueOf), 0 for none.
    static std::int32_t* mark(Ref n) { return &n->holeMark; }
    template <class F>
    static void neighbours(Ref n, F&& f)
    {
        for (const MattecoreStep1::SegmentEdge* e = n->edges; e; e = e->nextEdge)
            if (e->node)
                f(e->node);
    }

private:
    const RegionBlocks& blocks_;
};

class CompactView {
public:
    using Ref = std::uint32_t;

    explicit CompactView(CompactGraph& g) : g_(g), links_(new Ref[g.count]), marks_(new std::int32_t[g.count]) {}

    struct Block {
        Ref first, end;
        template <class G>
        std::int64_t visitWhile(G&& g) const
        {
            Ref n = first;
            while (n != end && g(n))
                ++n;
            return std::int64_t(n - first);
        }
    };
    template <class F>
    void eachBlock(F&& body) const
    {
        Tavno::Tasks::parallelFor(0, std::int64_t(g_.count), std::int64_t(RegionBlocks::kRegionsPerBlock),
                                  [&](std::int64_t b, std::int64_t e) { body(Block{Ref(b), Ref(e)}); });
    }

    static Ref none() { return C::kNone; }
    // The same state as solvedCleanly on the regions the copy writes back (no region of the
    // copy is queued): a region's parent edge is the edge of its parent arc, whose far region is
    // missing where the arc has none.
    bool clean(Ref n) const
    {
        const C::Region& r = g_.regions[n];
        if (r.tree == Side::None || r.parentKind == ParentKind::Orphan || g_.first[n] == g_.first[n + 1])
            return false;
        if (r.persistent && r.parentKind != ParentKind::Root)
            return false;
        const bool toRegion = r.parent != C::kNone && g_.arcs[r.parent].far != C::kNone;
        return r.parentKind == ParentKind::Linked ? toRegion : !toRegion;
    }
    Side tree(Ref n) const { return g_.regions[n].tree; }
    void setTree(Ref n, Side side) { g_.regions[n].tree = side; }
    bool persistent(Ref n) const { return g_.regions[n].persistent != 0; }
    Ref* link(Ref n) const { return &links_[n]; }
    std::int32_t* mark(Ref n) const { return &marks_[n]; }
    template <class F>
    void neighbours(Ref n, F&& f) const
    {
        for (std::uint32_t a = g_.first[n], end = g_.first[n + 1]; a < end; ++a)
            if (const Ref y = g_.arcs[a].far; y != C::kNone)
                f(y);
    }

private:
    CompactGraph& g_;
    std::unique_ptr<Ref[]> links_;
    std::unique_ptr<std::int32_t[]> marks_;
};

template <class View, class F>
void each(const View& view, F&& f)
{
    view.eachBlock([&](const auto& block) {
        block.visitWhile([&](typename View::Ref n) {
            f(n);
            return true;
        });
    });
}

// The groups of connected regions of one tree, as a forest of union-find sets: a set's root is
// its least region (by address or by place), so any order of joining gives the same sets.
// Lock-free, so all regions' edges are joined at once on every thread instead of a search from
// the strokes level by level.
template <class View>
typename View::Ref rootOf(const View& view, typename View::Ref n)
{
    using Ref = typename View::Ref;
    for (;;) {
        Ref p = __atomic_load_n(view.link(n), __ATOMIC_RELAXED);
        if (p == n)
            return n;
        const Ref g = __atomic_load_n(view.link(p), __ATOMIC_RELAXED);
        if (g != p) // halve the path: p's parent is n's ancestor too
            __atomic_compare_exchange_n(view.link(n), &p, g, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
        n = g;
    }
}

template <class View>
void join(const View& view, typename View::Ref a, typename View::Ref b)
{
    using Ref = typename View::Ref;
    for (;;) {
        a = rootOf(view, a);
        b = rootOf(view, b);
        if (a == b)
            return;
        if (std::less<Ref>()(b, a))
            std::swap(a, b);
        Ref self = b;
        if (__atomic_compare_exchange_n(view.link(b), &self, a, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
            return;
    }
}

template <class View>
std::int32_t markOf(const View& view, typename View::Ref n)
{
    return __atomic_load_n(view.mark(n), __ATOMIC_RELAXED);
}

// Regions of the side connected through edges to a stroked region of the side get its mark (the
// stroked ones have it); the others change sides.
template <class View>
void keepConnected(View& view, Side side)
{
    using Ref = typename View::Ref;
    const std::int32_t mark = valueOf(side);
    each(view, [&](Ref n) { *view.link(n) = view.tree(n) == side ? n : View::none(); });
    each(view, [&](Ref a) {
        if (view.tree(a) != side)
            return;
        view.neighbours(a, [&](Ref b) {
            if (std::less<Ref>()(a, b) && view.tree(b) == side) // each pair once
                join(view, a, b);
        });
    });
    each(view, [&](Ref n) {
        if (view.tree(n) == side && view.persistent(n))
            if (const Ref r = rootOf(view, n); markOf(view, r) != mark)
                __atomic_store_n(view.mark(r), mark, __ATOMIC_RELAXED);
    });
    // Only roots' marks are read here, and a root's mark is not written.
    each(view, [&](Ref n) {
        if (view.tree(n) != side)
            return;
        const Ref r = rootOf(view, n);
        if (markOf(view, r) != mark)
            view.setTree(n, otherSide(side));
        else if (r != n)
            __atomic_store_n(view.mark(n), mark, __ATOMIC_RELAXED);
    });
    each(view, [&](Ref n) { *view.link(n) = View::none(); });
}

// How far hole removal got: what it has changed when it returns.
enum class Reached { Nothing, Marks, Sides };

// The check, the marks of the stroked regions, then both sides. True when all ran.
template <class View>
bool eliminate(View& view, Reached& reached)
{
    using Ref = typename View::Ref;
    reached = Reached::Nothing;
    {
        // The check, one pass per region, in parallel blocks.
        Tavno::PassCounter passes(MattecoreStep1::ProgressBarData());
        std::atomic<bool> failed{false};
        view.eachBlock([&](const auto& block) {
            passes.add(block.visitWhile([&](Ref n) {
                if (passes.cancelled() || failed.load(std::memory_order_relaxed))
                    return false;
                if (!view.clean(n))
                    failed.store(true, std::memory_order_relaxed);
                return true;
            }));
        });
        passes.finish();
        if (passes.cancelled())
            return false;
        if (failed.load()) {
            MattecoreStep1::SetErrMessage(QStringLiteral("EliminateHoles(): check failed"));
            return false;
        }
    }
    each(view, [&](Ref n) { *view.mark(n) = view.persistent(n) ? valueOf(view.tree(n)) : 0; });
    reached = Reached::Marks;
    for (const Side side : {Side::Drop, Side::Keep}) {
        if (MattecoreStep1::PassesDone(1))
            return false;
        keepConnected(view, side);
        reached = Reached::Sides;
    }
    return true;
}

} // namespace

// Connected groups of drop regions without a red stroke become keep; then connected groups of
// keep regions without a blue stroke become drop. Adjacency alone connects.
bool MattecoreStep1::EliminateHoles(RegionList& regions, const RegionBlocks* known, CompactGraph* solved)
{
    std::optional<RegionBlocks> own;
    const RegionBlocks& blocks = RegionBlocks::of(regions, known, own);
    Reached reached = Reached::Nothing;
    std::optional<CompactView> compact;
    if (solved && solved->describes(regions)) {
        try {
            compact.emplace(*solved);
        } catch (const std::bad_alloc&) {
            // The regions themselves need no memory of their own, while they have their chains.
            if (solved->onlyGraph)
                throw;
        }
    }
    if (!compact) {
        ListView view(blocks);
        return eliminate(view, reached);
    }
    CompactView& view = *compact;
    const bool done = eliminate(view, reached);
    // The regions get what the copy's arrays hold now, as the list's passes would have left them.
    if (reached != Reached::Nothing)
        blocks.run([&](std::size_t k, RegionList::iterator it, RegionList::iterator end) {
            std::uint32_t i = std::uint32_t(k * RegionBlocks::kRegionsPerBlock);
            for (; it != end; ++it, ++i) {
                it->tree = valueOf(view.tree(i));
                it->holeMark = *view.mark(i);
                if (reached == Reached::Sides)
                    it->next = nullptr;
            }
        });
    return done;
}
