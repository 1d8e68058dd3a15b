#pragma once

#include "core/matrix/ZeroedAllocator.h"
#include "engine/step1/MattecoreStep1.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The compact copy: regions by their place in the list, each region's edges (arcs) one after
// the other in chain order.
class CompactGraph {
public:
    using NodeRef = std::uint32_t;
    using ArcRef = std::uint32_t;
    static constexpr std::uint32_t kNone = 0xffffffffu;
    static constexpr std::uint32_t kScanDone = 0xfffffffeu; // scanFrom: the whole chain
    // The largest arc or region count the indices can hold beside the two marks.
    static constexpr std::uint64_t kMaxCount = 0xfffffff0u;

    // An arc holds its twin's residual beside its own: a scan of a keep region's chain, or a
    // walk up the drop tree, reads the flow's direction across a pair from the arc it is at
    // instead of from the twin, far away. A push writes both copies, in the two arcs' lines it
    // changes anyway.
    struct Arc {
        std::uint32_t far; // kNone: no far region
        std::uint32_t twin;
        float capacity;
        float back; // the twin's capacity
    };
    // The walks up a tree, the pushes along it and the checks of parent chains read only these,
    // one line a region. While a region has a parent, the residuals of the pair (both
    // directions) live here, not in the arcs: a path is followed and pushed along without
    // touching an arc. They go back into the arcs when the region's parent changes, and into all
    // of them after the search (flushLinks).
    struct alignas(32) Up {
        std::uint32_t arc;    // parent edge, kNone for a root or an orphan
        std::uint32_t parent; // its far region
        float up;             // residual of the parent edge while there is one
        float down;           // residual of its twin
        std::uint32_t check;
        std::int8_t parentKind;
        std::uint8_t parentSet; // the search set the parent
    };
    // The queue's and the terminal link's fields, 16 bytes a region.
    struct alignas(16) Region {
        std::uint32_t next; // queue link
        std::uint32_t scanFrom; // kNone: from the start
        float terminalCapacity;
        std::int8_t terminal;
        std::uint8_t queued;
        std::uint8_t persistent;
        std::uint8_t flags; // kWasQueued, kInterior
    };
    static constexpr std::uint8_t kWasQueued = 1;
    // Every neighbour in the region's own tree, as at the start: no region here or next to it has
    // left its tree since (leaving makes both scan from the start again). A scan of the chain
    // would pass every edge, so it is not made.
    static constexpr std::uint8_t kInterior = 2;

    static bool isNull(NodeRef n) { return n == kNone; }
    static NodeRef noNode() { return kNone; }
    static ArcRef noArc() { return kNone; }

    ArcRef begin(NodeRef n) const { return first[n]; }
    ArcRef end(NodeRef n) const { return first[n + 1]; }
    static ArcRef next(ArcRef a) { return a + 1; }
    NodeRef far(ArcRef a) const { return arcs[a].far; }
    ArcRef twin(ArcRef a) const { return arcs[a].twin; }
    float capacity(ArcRef a) const { return arcs[a].capacity; }
    float twinCapacity(ArcRef a) const { return arcs[a].back; }
    // Both copies: the arc's own and its twin's.
    void setCapacity(ArcRef a, float c)
    {
        Arc& arc = arcs[a];
        arc.capacity = c;
        arcs[arc.twin].back = c;
    }
    // Pushes f along a: the twin's residual rises by f first, then a's falls by f, to 0 when
    // it is used up; whether it was.
    bool lower(ArcRef a, float f)
    {
        Arc& arc = arcs[a];
        Arc& back = arcs[arc.twin];
        const float raised = back.capacity + f;
        back.capacity = raised;
        arc.back = raised;
        float c = arc.capacity - f;
        const bool saturated = !(c > 0.0f);
        if (saturated)
            c = 0.0f;
        arc.capacity = c;
        back.back = c;
        return saturated;
    }
private:
    void putBack(ArcRef a, const Up& u)
    {
        Arc& arc = arcs[a];
        Arc& twin = arcs[arc.twin];
        arc.capacity = u.up;
        arc.back = u.down;
        twin.capacity = u.down;
        twin.back = u.up;
    }

public:
    // A prefetch the compiler keeps (it drops some of its own where the line is read later).
    static void touch(const void* p) { asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p))); }

    std::int8_t& tree(NodeRef n) { return trees[n]; }
    std::int32_t parentKind(NodeRef n) const { return ups[n].parentKind; }
    ArcRef parentArc(NodeRef n) const { return ups[n].arc; }
    NodeRef parent(NodeRef n) const { return ups[n].parent; }
    // parentKind 0 goes with a parent edge, 1 and 2 without one (regions the search never
    // placed have kind 1 here).
    bool linked(NodeRef n) const { return ups[n].arc != kNone; }
    void setParent(NodeRef n, std::int32_t kind, ArcRef a)
    {
        Up& u = ups[n];
        if (u.arc != kNone)
            putBack(u.arc, u);
        u.arc = a;
        u.parentKind = std::int8_t(kind);
        u.parentSet = 1;
        if (a == kNone) {
            u.parent = kNone;
            return;
        }
        const Arc& arc = arcs[a];
        u.parent = arc.far;
        u.up = arc.capacity;
        u.down = arc.back;
    }
    // The residual of tree t's flow between a linked region and its parent: down from the
    // parent in tree 1, up in tree 2.
    float linkResidual(NodeRef n, int t) const { return t == 1 ? ups[n].down : ups[n].up; }
    // Pushes f that way, as lower does on the arc.
    bool lowerLink(NodeRef n, int t, float f)
    {
        Up& u = ups[n];
        float& raised = t == 1 ? u.up : u.down;
        float& lowered = t == 1 ? u.down : u.up;
        raised = raised + f;
        float c = lowered - f;
        const bool saturated = !(c > 0.0f);
        if (saturated)
            c = 0.0f;
        lowered = c;
        return saturated;
    }
    // The residual that carries tree t's flow between x and y (of tree t), for e from x to y:
    // the twin's in tree 1, e's in tree 2. The pair may be y's link (x had its own put back).
    float pairResidual(ArcRef e, NodeRef y, int t) const
    {
        const Arc& arc = arcs[e];
        if (ups[y].arc == arc.twin)
            return t == 1 ? ups[y].up : ups[y].down;
        return t == 1 ? arc.back : arc.capacity;
    }
    // The residuals of every linked region's pair back into the arcs, for the regions [from,
    // to); a pair is the link of one region at most.
    void flushLinks(NodeRef from, NodeRef to)
    {
        for (NodeRef n = from; n < to; ++n)
            if (ups[n].arc != kNone)
                putBack(ups[n].arc, ups[n]);
    }
    std::int8_t& terminal(NodeRef n) { return regions[n].terminal; }
    float& terminalCapacity(NodeRef n) { return regions[n].terminalCapacity; }
    bool persistent(NodeRef n) const { return regions[n].persistent != 0; }

    std::uint32_t& chainCheck(NodeRef n) { return ups[n].check; }
    void clearChecks()
    {
        for (std::uint32_t n = 0; n < count; ++n)
            ups[n].check = 0;
    }

    ArcRef scanStart(NodeRef n) const
    {
        const std::uint32_t s = regions[n].scanFrom;
        return s == kNone ? first[n] : s == kScanDone ? first[n + 1] : s;
    }
    void rescanFromStart(NodeRef n)
    {
        Region& r = regions[n];
        r.scanFrom = kNone;
        r.flags &= std::uint8_t(~kInterior);
    }
    bool interior(NodeRef n) const { return (regions[n].flags & kInterior) != 0; }
    void scannedTo(NodeRef n, ArcRef meeting) { regions[n].scanFrom = meeting == kNone ? kScanDone : meeting; }

    bool empty() const { return head_ == kNone; }
    // The queue's front is asked for while the region before it scans: in a large graph the
    // regions are popped in no order the caches can follow.
    void prefetchFront() const
    {
        const std::uint32_t n = head_;
        if (n == kNone)
            return;
        touch(&regions[n]);
        touch(&trees[n]);
        touch(&first[n]);
    }
    NodeRef popFront()
    {
        const std::uint32_t n = head_;
        Region& r = regions[n];
        head_ = r.next;
        if (head_ == kNone)
            tail_ = kNone;
        r.next = kNone;
        r.queued = 0;
        return n;
    }
    void pushFront(NodeRef n)
    {
        Region& r = regions[n];
        r.next = head_;
        head_ = n;
        if (tail_ == kNone)
            tail_ = n;
        r.queued = 1;
        r.flags |= kWasQueued;
    }
    void pushBack(NodeRef n)
    {
        Region& r = regions[n];
        r.next = kNone;
        if (tail_ != kNone)
            regions[tail_].next = n;
        else
            head_ = n;
        tail_ = n;
        r.queued = 1;
        r.flags |= kWasQueued;
    }
    void pushFrontUnlessQueued(NodeRef n)
    {
        if (!regions[n].queued)
            pushFront(n);
    }
    void pushBackUnlessQueued(NodeRef n)
    {
        if (!regions[n].queued)
            pushBack(n);
    }

    // The copy made the start's queue (head and tail below) and set every region as the
    // solve's step 1 does.
    void start() const;

    std::uint32_t head_ = kNone;
    std::uint32_t tail_ = kNone;

    template <class T>
    using Array = std::unique_ptr<T[]>;
    template <class T>
    static Array<T> makeArray(std::size_t n)
    {
        return Array<T>(new T[n]);
    }

    // Filled by the copy (arrays left uninitialised: the parallel copy touches them first).
    std::uint32_t count = 0;
    Array<std::uint32_t> first; // count + 1
    Array<Region> regions;
    Array<Up> ups;
    Array<std::int8_t> trees;
    Array<MattecoreStep1::SegmentNode*> nodes;
    std::uint64_t arcCount = 0;
    Array<Arc> arcs;
    Array<MattecoreStep1::SegmentEdge*> edges; // the edge of every arc

    // Whether this is a copy of that list as it stands.
    bool describes(const MattecoreStep1::RegionList& regions) const
    {
        return nodes && count == regions.size() && (count == 0 || nodes[0] == &regions.front());
    }

    CompactGraph() = default;
    CompactGraph(const CompactGraph&) = delete;
    CompactGraph& operator=(const CompactGraph&) = delete;
    // Hundreds of megabytes at 24 MP: their pages go back on all threads before the frees,
    // which would otherwise clear them on this one.
    ~CompactGraph()
    {
        auto release = [](const auto& array, std::uint64_t n) {
            if (array)
                Tavno::releaseBlockPages(array.get(), std::size_t(n) * sizeof(array[0]));
        };
        release(first, std::uint64_t(count) + 1);
        release(regions, count);
        release(ups, count);
        release(trees, count);
        release(nodes, count);
        release(arcs, arcCount);
        release(edges, arcCount);
    }
};
