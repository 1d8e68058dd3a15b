#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/common/PassCounter.h"
#include "engine/step1/RegionBlocks.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <utility>

namespace {

// The state the solver must leave every region in.
bool solvedCleanly(const MattecoreStep1::SegmentNode& n)
{
    if (n.tree == 0 || n.parentKind == 1 || n.queued || !n.edges)
        return false;
    if (n.persistent && n.parentKind != 2)
        return false;
    if (n.parentKind == 0)
        return n.parentEdge && n.parentEdge->node;
    return !n.parentEdge || !n.parentEdge->node;
}

using Node = MattecoreStep1::SegmentNode;

// The groups of connected regions of one tree, as a forest of union-find sets linked through
// the regions' queue links (no region is queued after the solve): a set's root is the region
// of the lowest address, so any order of joining gives the same sets. Lock-free, so all
// regions' edges are joined at once on every thread instead of a search from the strokes
// level by level.
inline Node* linkOf(Node* n)
{
    return __atomic_load_n(&n->next, __ATOMIC_RELAXED);
}

inline bool before(const Node* a, const Node* b)
{
    return std::uintptr_t(a) < std::uintptr_t(b);
}

Node* rootOf(Node* n)
{
    for (;;) {
        Node* p = linkOf(n);
        if (p == n)
            return n;
        Node* g = linkOf(p);
        if (g != p) // halve the path: p's parent is n's ancestor too
            __atomic_compare_exchange_n(&n->next, &p, g, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
        n = g;
    }
}

void join(Node* a, Node* b)
{
    for (;;) {
        a = rootOf(a);
        b = rootOf(b);
        if (a == b)
            return;
        if (before(b, a))
            std::swap(a, b);
        Node* self = b;
        if (__atomic_compare_exchange_n(&b->next, &self, a, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
            return;
    }
}

inline std::int32_t markOf(const Node* n)
{
    return __atomic_load_n(&n->holeMark, __ATOMIC_RELAXED);
}

// Regions of tree v connected through edges to a stroked region of tree v get the mark v (the
// stroked ones have it); the others change sides.
void keepConnected(const RegionBlocks& blocks, std::int32_t v)
{
    blocks.run([v](std::size_t, MattecoreStep1::RegionList::iterator it, MattecoreStep1::RegionList::iterator end) {
        for (; it != end; ++it)
            it->next = it->tree == v ? &*it : nullptr;
    });
    blocks.run([v](std::size_t, MattecoreStep1::RegionList::iterator it, MattecoreStep1::RegionList::iterator end) {
        for (; it != end; ++it) {
            if (it->tree != v)
                continue;
            Node* a = &*it;
            for (MattecoreStep1::SegmentEdge* e = a->edges; e; e = e->nextEdge)
                if (Node* b = e->node; b && before(a, b) && b->tree == v) // each pair once
                    join(a, b);
        }
    });
    blocks.run([v](std::size_t, MattecoreStep1::RegionList::iterator it, MattecoreStep1::RegionList::iterator end) {
        for (; it != end; ++it)
            if (it->tree == v && it->persistent)
                if (Node* r = rootOf(&*it); markOf(r) != v)
                    __atomic_store_n(&r->holeMark, v, __ATOMIC_RELAXED);
    });
    // Only roots' marks are read here, and a root's mark is not written.
    blocks.run([v](std::size_t, MattecoreStep1::RegionList::iterator it, MattecoreStep1::RegionList::iterator end) {
        for (; it != end; ++it) {
            if (it->tree != v)
                continue;
            Node* r = rootOf(&*it);
            if (markOf(r) != v)
                it->tree = 3 - v;
            else if (r != &*it)
                __atomic_store_n(&it->holeMark, v, __ATOMIC_RELAXED);
        }
    });
    blocks.run([](std::size_t, MattecoreStep1::RegionList::iterator it, MattecoreStep1::RegionList::iterator end) {
        for (; it != end; ++it)
            it->next = nullptr;
    });
}

} // namespace

// Connected groups of drop regions without a red stroke become keep; then connected groups of
// keep regions without a blue stroke become drop. Adjacency alone connects.
bool MattecoreStep1::EliminateHoles(RegionList& regions, const RegionBlocks* known)
{
    std::optional<RegionBlocks> own;
    const RegionBlocks& blocks = RegionBlocks::of(regions, known, own);
    {
        // The check, one pass per region, in parallel blocks.
        Tavno::PassCounter passes(ProgressBarData());
        std::atomic<bool> failed{false};
        blocks.run([&](std::size_t, RegionList::iterator it, RegionList::iterator end) {
            std::int64_t done = 0;
            for (; it != end && !passes.cancelled() && !failed.load(std::memory_order_relaxed); ++it, ++done)
                if (!solvedCleanly(*it))
                    failed.store(true, std::memory_order_relaxed);
            passes.add(done);
        });
        passes.finish();
        if (passes.cancelled())
            return false;
        if (failed.load()) {
            SetErrMessage(QStringLiteral("EliminateHoles(): check failed"));
            return false;
        }
    }
    blocks.run([](std::size_t, RegionList::iterator it, RegionList::iterator end) {
        for (; it != end; ++it)
            it->holeMark = it->persistent ? it->tree : 0;
    });

    for (int v = 1; v <= 2; ++v) {
        if (PassesDone(1))
            return false;
        keepConnected(blocks, v);
    }
    return true;
}
