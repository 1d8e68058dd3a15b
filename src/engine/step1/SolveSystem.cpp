#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include <algorithm>
#include <vector>

using Node = MattecoreStep1::SegmentNode;
using Edge = MattecoreStep1::SegmentEdge;

namespace {

// The region at the far end of a member's parent edge.
inline Node* parentOf(const Node* n)
{
    return n->parentEdge ? n->parentEdge->node : nullptr;
}

// The checks of parent chains made while one orphan looks for a parent. The tree does not
// change during such a search, so a chain followed once is known for the rest of it: every
// region met on a chain that reached a root avoiding the orphan reaches it too, and every
// region met on a rejected chain is rejected. Each search has its own stamp (even numbers), kept
// with the verdict in its low bit in the region's holeMark, which hole removal only uses after
// the solve (and sets before it reads it); earlier searches' marks never count.
class ChainChecks {
public:
    static std::uint32_t& chainCheck(Node& n) { return reinterpret_cast<std::uint32_t&>(n.holeMark); }

    explicit ChainChecks(MattecoreStep1::RegionList* regions) : regions_(regions) {}

    // Starts the checks of a new search.
    void next()
    {
        stamp_ += 2;
        if (stamp_ == 0) {
            // After 2^31 searches the stamps begin again: old marks are cleared first.
            if (regions_)
                for (Node& n : *regions_)
                    chainCheck(n) = 0;
            stamp_ = 2;
        }
    }

    // Whether the chain of parents from y reaches a root without meeting x first. A chain that
    // ends at an orphan leads through x (x is the orphan being placed) and is rejected.
    bool reachesRootAvoiding(Node* y, const Node* x)
    {
        Node* start = y;
        bool reaches;
        for (;;) {
            if ((chainCheck(*y) & ~1u) == stamp_) {
                reaches = (chainCheck(*y) & 1u) != 0;
                break;
            }
            if (y->parentKind != 0) {
                reaches = y->parentKind == 2;
                break;
            }
            Node* p = parentOf(y);
            if (!p || p == x) {
                reaches = false;
                break;
            }
            y = p;
        }
        const std::uint32_t mark = stamp_ | (reaches ? 1u : 0u);
        for (Node* z = start; z != y; z = parentOf(z))
            chainCheck(*z) = mark;
        return reaches;
    }

private:
    MattecoreStep1::RegionList* regions_;
    std::uint32_t stamp_ = 0;
};

// The chain checks of the running solve (the solver runs on one thread).
ChainChecks* g_checks = nullptr;

// The first qualifying neighbour that can be x's parent, and x's edge to it; null when none.
Edge* findParent(Node* x)
{
    ChainChecks local(nullptr);
    ChainChecks& checks = g_checks ? *g_checks : local;
    checks.next();
    for (Edge* e = x->edges; e; e = e->nextEdge) {
        Node* y = e->node;
        if (!y || !(e->capacity > 0.0f) || y->tree != x->tree)
            continue;
        if (y->parentKind == 2 || (y->parentKind == 0 && checks.reachesRootAvoiding(y, x)))
            return e;
    }
    return nullptr;
}

// The solver scans a region's chain for neighbours to take in or to meet. An edge the scan has
// passed stays of no use to it (its capacity 0, or its far region in the scanning region's tree)
// until a region leaves its tree: capacities only fall, and a region changes trees only through
// tree 0. So a scan goes on where the last one stopped, and a region that leaves its tree makes
// itself and every neighbour scan from the start again: the same edges qualify as in a scan from
// the start, in the same order. A region with thousands of neighbours is no longer rescanned
// from the start after every augmentation through it.
MattecoreStep1::SegmentEdge g_chainDone{};

inline void rescanFromStart(Node* n)
{
    n->scanFrom = nullptr;
}

// Steps 1 and 2 of Reparent: true when x is placed (root again or new parent), false when it
// left its tree (tree 0, orphan) and its children have to follow.
bool placeOrLeave(Node* x)
{
    if (x->terminal != 0) {
        x->parentKind = 2;
        x->parentEdge = nullptr;
        return true;
    }
    x->parentKind = 1;
    x->parentEdge = nullptr;
    if (Edge* e = findParent(x)) {
        x->parentEdge = e;
        x->parentKind = 0;
        return true;
    }
    x->tree = 0;
    rescanFromStart(x);
    return false;
}

inline bool isChildOf(const Node* y, const Node* x)
{
    return y->parentKind == 0 && y->tree != 0 && parentOf(y) == x;
}

// The path from p up to its root: the parent edges on the way, in order, and the root.
Node* pathToRoot(Node* p, std::vector<Edge*>& path)
{
    path.clear();
    while (p->parentKind == 0) {
        path.push_back(p->parentEdge);
        p = p->parentEdge->node;
    }
    return p;
}

// The smallest residual on a path, the root's link included.
float bottleneck(const std::vector<Edge*>& path, const Node* root, float f)
{
    for (const Edge* e : path)
        f = std::min(f, e->capacity);
    return std::min(f, root->terminalCapacity);
}

// Lowers both directions of an edge by f; whether that saturated it (both then 0).
inline bool lowerEdge(Edge* e, float f)
{
    const float c = e->capacity - f;
    if (c > 0.0f) {
        e->capacity = c;
        e->twin->capacity = c;
        return false;
    }
    e->capacity = 0.0f;
    e->twin->capacity = 0.0f;
    return true;
}

// Pushes f along the path from p to its root, lowering both directions of each edge; a
// saturated edge cuts its child off, a saturated (non-stroked) root loses its terminal. The
// path was taken before: re-attaching a region changes only that region and the regions below
// it, never the regions further up the path, nor the other tree.
void pushAlong(Node* p, const std::vector<Edge*>& path, Node* root, float f, MattecoreStep1::NodeQueue& queue)
{
    Node* x = p;
    for (Edge* e : path) {
        Node* next = e->node; // taken before Reparent changes x's parent
        if (lowerEdge(e, f))
            MattecoreStep1::Reparent(x, queue);
        x = next;
    }
    if (!root->persistent) {
        root->terminalCapacity -= f;
        if (root->terminalCapacity <= 0.0f) {
            root->terminalCapacity = 0.0f;
            root->terminal = 0;
            MattecoreStep1::Reparent(root, queue);
        }
    }
}

} // namespace

// Reparent works with an explicit stack in place of recursion (search trees can be as deep as
// the image is large) and visits regions in the recursive order: a child that cannot be
// placed is handled completely before the next edge of its parent.
//
// Every neighbour of a region that left its tree is pushed at the front of the queue (unless
// queued), not only its former children: a neighbour in either tree may now grow into it.
template <>
void MattecoreStep1::Reparent<Node>(Node* region, NodeQueue& queue)
{
    if (placeOrLeave(region))
        return;
    struct Frame {
        Node* node;
        Edge* edge; // the edge being handled
    };
    std::vector<Frame> stack;
    stack.push_back({region, region->edges});
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (!f.edge) {
            stack.pop_back();
            if (!stack.empty()) {
                // The child finished: push it, then the parent goes on with its next edge.
                Frame& parent = stack.back();
                queue.pushFrontUnlessQueued(parent.edge->node);
                parent.edge = parent.edge->nextEdge;
            }
            continue;
        }
        Node* y = f.edge->node;
        if (!y) {
            f.edge = f.edge->nextEdge;
            continue;
        }
        rescanFromStart(y); // f.node left its tree
        if (isChildOf(y, f.node) && !placeOrLeave(y)) {
            stack.push_back({y, y->edges}); // f is not used past this point
            continue;
        }
        queue.pushFrontUnlessQueued(y);
        f.edge = f.edge->nextEdge;
    }
}

bool MattecoreStep1::SolveSystem(RegionList& regions)
{
    ChainChecks checks(&regions);
    struct Bind {
        explicit Bind(ChainChecks* c) { g_checks = c; }
        ~Bind() { g_checks = nullptr; }
    } bind(&checks);
    for (Node& n : regions)
        ChainChecks::chainCheck(n) = 0;
    std::vector<Edge*> path1, path2;
    NodeQueue queue;
    // One pass per region, passed on a few thousand at a time; the search itself is not
    // cancelled, the end reports it.
    constexpr unsigned kPassBatch = 4096;
    unsigned pending = 0;
    for (Node& n : regions) {
        n.queued = 0;
        rescanFromStart(&n);
        if (n.terminal != 0) {
            queue.pushFront(&n);
            n.tree = n.terminal == 1 ? 1 : 2;
            n.parentKind = 2;
            n.parentEdge = nullptr;
        }
        if (++pending == kPassBatch) {
            PassesDone(pending);
            pending = 0;
        }
    }
    PassesDone(pending);

    while (!queue.empty()) {
        Node* a = queue.popFront();
        if (a->tree == 0)
            continue;
        Edge* meeting = nullptr;
        Edge* from = a->scanFrom ? a->scanFrom : a->edges;
        if (from == &g_chainDone)
            from = nullptr;
        for (Edge* e = from; e; e = e->nextEdge) {
            Node* b = e->node;
            if (!(e->capacity > 0.0f) || !b || b->tree == a->tree)
                continue;
            if (b->tree == 0) {
                b->parentKind = 0;
                b->parentEdge = e->twin;
                b->tree = a->tree;
                queue.pushBackUnlessQueued(b);
                continue;
            }
            queue.pushFrontUnlessQueued(a);
            meeting = e;
            break;
        }
        a->scanFrom = meeting ? meeting : &g_chainDone;
        if (!meeting)
            continue;

        // Augment along drop root ... p1 -e- p2 ... keep root.
        Node* b = meeting->node;
        Node* p1 = a->tree == 1 ? a : b;
        Node* p2 = a->tree == 1 ? b : a;
        // Each path is followed once: the bottleneck over it, then the push along it.
        Node* root1 = pathToRoot(p1, path1);
        Node* root2 = pathToRoot(p2, path2);
        float f = meeting->capacity;
        f = bottleneck(path1, root1, f);
        f = bottleneck(path2, root2, f);
        if (lowerEdge(meeting, f)) {
            queue.pushFrontUnlessQueued(p1);
            queue.pushFrontUnlessQueued(p2);
        }
        pushAlong(p1, path1, root1, f, queue);
        pushAlong(p2, path2, root2, f, queue);
    }

    const unsigned long long passes = 6ull * regions.size();
    return !PassesDone(unsigned(passes > 0xffffffffull ? 0xffffffffull : passes));
}
