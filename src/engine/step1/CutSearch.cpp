#include "engine/step1/CutSearch.h"

#include "core/matrix/ReservedArray.h"
#include "core/tasks/TaskScheduler.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using Arc = CutGraph::Arc;

constexpr std::uint32_t kNone = 0xffffffffu;
// Parent marks beside the arcs: a node in no tree, a root (linked to its terminal), a node cut
// off from its parent while it looks for a new one.
constexpr std::uint32_t kFree = 0xffffffffu;
constexpr std::uint32_t kRoot = 0xfffffffeu;
constexpr std::uint32_t kOrphan = 0xfffffffdu;
constexpr std::uint32_t kFar = 0xffffffffu; // a distance no chain has

struct Node {
    std::int64_t link;   // residual terminal link: toward the drop terminal positive
    std::uint32_t parent; // the arc to its parent, or a mark
    // The parent's node (the arc's head) beside the arc: the walks along a chain of parents go
    // from node to node, not through each arc's row.
    std::uint32_t up;
    std::uint32_t next;  // in the queue of nodes to scan: the next one (itself for the last), else kNone
    // The time at which dist, its distance to its terminal along its tree, was last known right.
    std::uint32_t stamp;
    std::uint32_t dist;
    Side tree;
};

// A node in no tree and no queue, with its link.
Node freeNode(std::int64_t link)
{
    return {link, kFree, kNone, kNone, 0, 0, Side::None};
}

// The search over the nodes [lo, hi); arcs to nodes outside are left out. The nodes and arcs of
// the range belong to it alone while it runs.
class RangeSearch {
public:
    RangeSearch(Node* nodes, const std::uint32_t* first, Arc* arcs, std::uint32_t lo, std::uint32_t hi,
                std::uint32_t time)
        : nodes_(nodes), first_(first), arcs_(arcs), lo_(lo), hi_(hi), time_(time)
    {
    }

    // The trees of a leaf: every linked node a root, to be scanned.
    void start()
    {
        for (std::uint32_t i = lo_; i < hi_; ++i) {
            Node& n = nodes_[i];
            if (n.link == 0)
                continue;
            n.tree = n.link > 0 ? Side::Drop : Side::Keep;
            n.parent = kRoot;
            n.stamp = time_;
            n.dist = 1;
            enqueue(i);
        }
    }

    // After two ranges' searches, before their union's: the nodes in a tree with arcs between
    // the two, which the union lets in, are scanned again.
    void startMerge(const std::uint32_t* crossing, int level)
    {
        for (std::uint32_t i = lo_; i < hi_; ++i)
            if (((crossing[i] >> level) & 1u) && nodes_[i].parent != kFree)
                enqueue(i);
    }

    // Until no path is left, or until its steps pass budget, or pass farFrom while its paths
    // average more than farNodes nodes in their halves (then stopped(): what it sent is a flow,
    // its trees are not to be used again); the time reached.
    std::uint32_t run(std::uint64_t budget = UINT64_MAX, std::uint64_t farFrom = UINT64_MAX, std::uint64_t farNodes = 0)
    {
        std::uint32_t current = kNone;
        for (;;) {
            std::uint32_t i = current;
            if (i != kNone) {
                nodes_[i].next = kNone;
                if (nodes_[i].parent == kFree)
                    i = kNone;
            }
            if (i == kNone && (i = dequeue()) == kNone)
                break;
            current = kNone;
            const std::uint32_t meeting = nodes_[i].tree == Side::Drop ? grow<Side::Drop>(i) : grow<Side::Keep>(i);
            ++time_;
            if (meeting == kNone) {
                release();
                continue;
            }
            // The node may have more paths: it is scanned again next, and kept out of the
            // queue meanwhile.
            nodes_[i].next = i;
            current = i;
            augment(i, meeting);
            while (orphanAt_ < orphans_.size())
                adopt(orphans_[orphanAt_++]);
            orphans_.clear();
            orphanAt_ = 0;
            if (work_ > budget || (work_ > farFrom && halfNodes_ > farNodes * paths_)) {
                stopped_ = true;
                break;
            }
        }
        // What the held half still carries is below its room: it cuts off nothing.
        release();
        return time_;
    }

    bool stopped() const { return stopped_; }

private:
    bool inside(std::uint32_t j) const { return j - lo_ < hi_ - lo_; }
    std::uint32_t begin(std::uint32_t i) const { return first_[i]; }
    std::uint32_t end(std::uint32_t i) const { return first_[i + 1]; }

    void enqueue(std::uint32_t i)
    {
        Node& n = nodes_[i];
        if (n.next != kNone)
            return;
        n.next = i;
        if (tail_ == kNone)
            head_ = i;
        else
            nodes_[tail_].next = i;
        tail_ = i;
    }
    std::uint32_t dequeue()
    {
        while (head_ != kNone) {
            const std::uint32_t i = head_;
            Node& n = nodes_[i];
            head_ = n.next == i ? kNone : n.next;
            if (head_ == kNone)
                tail_ = kNone;
            n.next = kNone;
            if (n.parent != kFree)
                return i;
        }
        return kNone;
    }

    // The residual that carries side s's flow across arc a of a node of s toward its far node
    // (out of a drop node, into a keep node); and across a toward the node (for a parent).
    template <Side S>
    std::int64_t outward(std::uint32_t a) const
    {
        return S == Side::Drop ? arcs_[a].capacity : arcs_[arcs_[a].sister].capacity;
    }
    template <Side S>
    std::int64_t inward(std::uint32_t a) const
    {
        return S == Side::Drop ? arcs_[arcs_[a].sister].capacity : arcs_[a].capacity;
    }

    // Scans node i of tree S: free neighbours join, a neighbour of the other tree makes a path,
    // returned as its arc from the drop node to the keep node; kNone when there is none.
    template <Side S>
    std::uint32_t grow(std::uint32_t i)
    {
        const Node& n = nodes_[i];
        work_ += end(i) - begin(i);
        for (std::uint32_t a = begin(i), e = end(i); a < e; ++a) {
            if (!(outward<S>(a) > 0))
                continue;
            const std::uint32_t j = arcs_[a].head;
            if (!inside(j))
                continue;
            Node& m = nodes_[j];
            if (m.parent == kFree) {
                m.tree = S;
                m.parent = arcs_[a].sister;
                m.up = i;
                m.stamp = n.stamp;
                m.dist = n.dist + 1;
                enqueue(j);
            } else if (m.tree != S) {
                return S == Side::Drop ? a : arcs_[a].sister;
            } else if (m.stamp <= n.stamp && m.dist > n.dist) {
                // A shorter way to its terminal: the tree stays shallow.
                m.parent = arcs_[a].sister;
                m.up = i;
                m.stamp = n.stamp;
                m.dist = n.dist + 1;
            }
        }
        return kNone;
    }

    void orphan(std::uint32_t x)
    {
        nodes_[x].parent = kOrphan;
        orphans_.push_back(x);
    }

    // A half of a path: the nodes from one end of the middle arc up to its tree's root.
    struct Half {
        std::vector<std::uint32_t> path;
        std::uint32_t root = kNone;
    };

    // The half from node x of tree S to its root, and what it can carry (its terminal link
    // included).
    template <Side S>
    std::int64_t follow(std::uint32_t x, Half& half) const
    {
        half.path.clear();
        std::int64_t room = INT64_MAX;
        work_ += 1;
        for (;;) {
            const Node& n = nodes_[x];
            if (n.parent == kRoot)
                break;
            half.path.push_back(x);
            ++work_;
            ++halfNodes_;
            room = std::min(room, S == Side::Drop ? arcs_[arcs_[n.parent].sister].capacity : arcs_[n.parent].capacity);
            x = n.up;
        }
        half.root = x;
        return std::min(room, S == Side::Drop ? nodes_[x].link : -nodes_[x].link);
    }

    // Sends f along a half of tree S toward the middle: what it saturates is cut off, nearest
    // the middle first.
    template <Side S>
    void push(const Half& half, std::int64_t f)
    {
        for (const std::uint32_t x : half.path) {
            Arc& up = arcs_[nodes_[x].parent];
            Arc& down = arcs_[up.sister];
            if (S == Side::Drop) {
                up.capacity += f;
                if ((down.capacity -= f) == 0)
                    orphan(x);
            } else {
                down.capacity += f;
                if ((up.capacity -= f) == 0)
                    orphan(x);
            }
        }
        Node& root = nodes_[half.root];
        if ((S == Side::Drop ? root.link -= f : root.link += f) == 0)
            orphan(half.root);
    }

    // Pushes the path through middle (from a drop node to a keep node; one end is node i, the
    // one scanned) as far as it goes: what it saturates is cut off. The paths found from one
    // scanned node share its half: that half is followed once and what they send along it goes
    // in one push, when it saturates or the node has no more paths. Until then no other work
    // reads that half's residuals (the cut-off nodes are of the other tree; the node's own scan
    // meets only its arc to its parent there, which it never hangs below itself), so the flow is
    // the same as with a push per path.
    void augment(std::uint32_t i, std::uint32_t middle)
    {
        const Side side = nodes_[i].tree;
        ++paths_;
        if (held_ != i) {
            release();
            held_ = i;
            heldSide_ = side;
            heldRoom_ = side == Side::Drop ? follow<Side::Drop>(i, heldHalf_) : follow<Side::Keep>(i, heldHalf_);
            heldFlow_ = 0;
        }
        const std::uint32_t other = side == Side::Drop ? arcs_[middle].head : arcs_[arcs_[middle].sister].head;
        const std::int64_t otherRoom =
            side == Side::Drop ? follow<Side::Keep>(other, otherHalf_) : follow<Side::Drop>(other, otherHalf_);
        const std::int64_t f = std::min({arcs_[middle].capacity, heldRoom_, otherRoom});
        arcs_[arcs_[middle].sister].capacity += f;
        arcs_[middle].capacity -= f;
        // The drop half's cut-off nodes first, as each push would have them.
        if (side == Side::Keep)
            push<Side::Drop>(otherHalf_, f);
        heldFlow_ += f;
        if ((heldRoom_ -= f) == 0)
            release();
        if (side == Side::Drop)
            push<Side::Keep>(otherHalf_, f);
    }

    // The held half's flow, pushed.
    void release()
    {
        if (held_ == kNone)
            return;
        if (heldSide_ == Side::Drop)
            push<Side::Drop>(heldHalf_, heldFlow_);
        else
            push<Side::Keep>(heldHalf_, heldFlow_);
        held_ = kNone;
    }

    // An orphan takes the neighbour of its tree nearest to the tree's terminal whose chain of
    // parents still reaches it; without one it leaves the tree, its children become orphans and
    // the neighbours that could take it in again are scanned.
    void adopt(std::uint32_t i)
    {
        if (nodes_[i].tree == Side::Drop)
            adoptIn<Side::Drop>(i);
        else
            adoptIn<Side::Keep>(i);
    }

    template <Side S>
    void adoptIn(std::uint32_t i)
    {
        Node& n = nodes_[i];
        work_ += end(i) - begin(i);
        std::uint32_t best = kNone, bestDist = kFar;
        for (std::uint32_t a = begin(i), e = end(i); a < e; ++a) {
            const std::uint32_t j = arcs_[a].head;
            if (!inside(j) || !(inward<S>(a) > 0))
                continue;
            const Node& m = nodes_[j];
            if (m.parent == kFree || m.tree != S)
                continue;
            // The chain from j: its length to the terminal, or kFar when it ends at an orphan.
            // The nodes met get the time and their distance, so later chains stop at them.
            std::uint32_t d = 0;
            for (std::uint32_t x = j;;) {
                Node& k = nodes_[x];
                if (k.stamp == time_) {
                    d += k.dist;
                    break;
                }
                ++d;
                if (k.parent == kRoot) {
                    k.stamp = time_;
                    k.dist = 1;
                    break;
                }
                if (k.parent == kOrphan) {
                    d = kFar;
                    break;
                }
                x = k.up;
            }
            if (d == kFar)
                continue;
            if (d < bestDist) {
                best = a;
                bestDist = d;
            }
            for (std::uint32_t x = j; nodes_[x].stamp != time_; x = nodes_[x].up) {
                nodes_[x].stamp = time_;
                nodes_[x].dist = d--;
            }
        }
        if (best != kNone) {
            n.parent = best;
            n.up = arcs_[best].head;
            n.stamp = time_;
            n.dist = bestDist + 1;
            return;
        }
        for (std::uint32_t a = begin(i), e = end(i); a < e; ++a) {
            const std::uint32_t j = arcs_[a].head;
            if (!inside(j))
                continue;
            Node& m = nodes_[j];
            if (m.parent == kFree || m.tree != S)
                continue;
            if (inward<S>(a) > 0)
                enqueue(j);
            if (m.parent != kRoot && m.parent != kOrphan && m.up == i)
                orphan(j);
        }
        n.parent = kFree;
        n.tree = Side::None;
    }

    Node* nodes_;
    const std::uint32_t* first_;
    Arc* arcs_;
    std::uint32_t lo_, hi_;
    std::uint32_t time_;
    std::uint32_t head_ = kNone, tail_ = kNone;
    std::vector<std::uint32_t> orphans_;
    std::size_t orphanAt_ = 0;
    // The scanned node whose half is held, that half, what it can still carry and what it has
    // not been sent yet.
    std::uint32_t held_ = kNone;
    Side heldSide_ = Side::None;
    Half heldHalf_, otherHalf_;
    std::int64_t heldRoom_ = 0, heldFlow_ = 0;
    mutable std::uint64_t work_ = 0; // steps so far
    // The paths so far, and the nodes of the halves followed for them.
    std::uint64_t paths_ = 0;
    mutable std::uint64_t halfNodes_ = 0;
    bool stopped_ = false;
};

// A maximum flow over the nodes [lo, hi) by pushes and relabels, from the flow there; arcs to
// nodes outside are left out. A node's link is its excess when positive and what it can still
// take when negative: flow may end on any node, as a push moves link from one node to the other,
// so every state between pushes is a flow, and the flow is maximum once no node of positive link
// reaches one of negative link. Where augmenting paths would each cross the piece (a merge whose
// flow goes far), a push moves the excess of many paths at once. The trees grown again after it
// find whatever path it left, so the flow they end with is a maximum one in any case.
class RangeDischarge {
public:
    RangeDischarge(Node* nodes, const std::uint32_t* first, Arc* arcs, std::uint32_t lo, std::uint32_t hi)
        : nodes_(nodes), first_(first), arcs_(arcs), lo_(lo), hi_(hi), label_(hi - lo), current_(hi - lo),
          queued_(hi - lo)
    {
    }

    void run()
    {
        // A relabel from the sinks costs about the piece's nodes and arcs. Discharges of half
        // that between two keep the labels near the distances: most of a hard piece's excess
        // cannot reach a sink, and what a relabel finds cut off is not lifted step by step.
        const std::uint64_t relabelWork = (6ull * (hi_ - lo_) + (first_[hi_] - first_[lo_])) / 2;
        relabel();
        while (headAt_ < queue_.size()) {
            const std::uint32_t x = queue_[headAt_++];
            queued_[x - lo_] = 0;
            discharge(x);
            if (work_ > relabelWork) {
                work_ = 0;
                relabel();
            }
        }
    }

private:
    static constexpr std::uint32_t kUnreached = 0xffffffffu;

    bool inside(std::uint32_t j) const { return j - lo_ < hi_ - lo_; }
    std::uint32_t& label(std::uint32_t j) { return label_[j - lo_]; }

    void enqueue(std::uint32_t x)
    {
        if (!queued_[x - lo_]) {
            queued_[x - lo_] = 1;
            queue_.push_back(x);
        }
    }

    // Every node's distance to the nearest of negative link through residuals, breadth first
    // from those; the nodes of positive link that reach one, in node order, to be discharged.
    void relabel()
    {
        std::fill(label_.begin(), label_.end(), kUnreached);
        std::fill(queued_.begin(), queued_.end(), std::uint8_t(0));
        queue_.clear();
        headAt_ = 0;
        std::vector<std::uint32_t>& wave = wave_;
        wave.clear();
        for (std::uint32_t y = lo_; y < hi_; ++y)
            if (nodes_[y].link < 0) {
                label(y) = 0;
                wave.push_back(y);
            }
        for (std::size_t k = 0; k < wave.size(); ++k) {
            const std::uint32_t y = wave[k];
            const std::uint32_t d = label(y) + 1;
            for (std::uint32_t a = first_[y], e = first_[y + 1]; a < e; ++a) {
                const std::uint32_t x = arcs_[a].head;
                if (inside(x) && label(x) == kUnreached && arcs_[arcs_[a].sister].capacity > 0) {
                    label(x) = d;
                    wave.push_back(x);
                }
            }
        }
        for (std::uint32_t x = lo_; x < hi_; ++x) {
            current_[x - lo_] = first_[x];
            if (nodes_[x].link > 0 && label(x) != kUnreached)
                enqueue(x);
        }
    }

    // Pushes x's excess to neighbours one step nearer, relabelling x when it has none left,
    // until the excess is gone or x reaches nothing.
    void discharge(std::uint32_t x)
    {
        Node& n = nodes_[x];
        std::uint32_t& at = current_[x - lo_];
        const std::uint32_t end = first_[x + 1];
        while (n.link > 0) {
            const std::uint32_t d = label(x);
            if (d == kUnreached)
                return;
            for (; at < end; ++at) {
                Arc& arc = arcs_[at];
                if (!(arc.capacity > 0))
                    continue;
                const std::uint32_t y = arc.head;
                if (d == 0 || !inside(y) || label(y) != d - 1)
                    continue;
                const std::int64_t f = std::min(n.link, arc.capacity);
                arc.capacity -= f;
                arcs_[arc.sister].capacity += f;
                n.link -= f;
                Node& m = nodes_[y];
                const std::int64_t before = m.link;
                m.link += f;
                if (before <= 0 && m.link > 0)
                    enqueue(y);
                if (n.link == 0)
                    break;
            }
            work_ += at - first_[x];
            if (n.link == 0)
                return;
            // No neighbour one step nearer: x goes one further than its nearest.
            std::uint32_t least = kUnreached;
            for (std::uint32_t a = first_[x]; a < end; ++a) {
                const std::uint32_t y = arcs_[a].head;
                if (arcs_[a].capacity > 0 && inside(y) && label(y) < least)
                    least = label(y);
            }
            work_ += end - first_[x];
            label(x) = least == kUnreached || least + 1 >= hi_ - lo_ ? kUnreached : least + 1;
            at = first_[x];
        }
    }

    Node* nodes_;
    const std::uint32_t* first_;
    Arc* arcs_;
    std::uint32_t lo_, hi_;
    std::vector<std::uint32_t> label_, current_;
    std::vector<std::uint8_t> queued_;
    std::vector<std::uint32_t> queue_, wave_;
    std::size_t headAt_ = 0;
    std::uint64_t work_ = 0;
};

int bitLength(std::uint32_t v)
{
    int n = 0;
    for (; v; v >>= 1)
        ++n;
    return n;
}

// One search of the schedule: a leaf, or the union of two searches before it.
struct Task {
    std::uint32_t lo, hi;
    std::uint32_t unitFirst; // of its unit, whose leaves its crossing bits count from
    int level; // 0 a leaf; else the arcs whose leaves first meet here (crossing bit)
    std::uint32_t parent;
    std::uint32_t child[2];
    std::uint32_t time; // reached
    std::atomic<int> pending; // halves not yet searched
    bool gaveUp; // its trees, or those of a search below it, gave up on their paths
};

void define(Task& t, std::uint32_t unitFirst, std::uint32_t lo, std::uint32_t hi, int level,
            std::uint32_t left = kNone, std::uint32_t right = kNone)
{
    t.lo = lo;
    t.hi = hi;
    t.unitFirst = unitFirst;
    t.level = level;
    t.parent = kNone;
    t.child[0] = left;
    t.child[1] = right;
    t.time = 0;
    t.gaveUp = false;
    t.pending.store(level > 0 ? 2 : 0, std::memory_order_relaxed);
}

} // namespace

std::unique_ptr<Side[]> CutSearch::solve(CutGraph& g, const std::vector<CutUnit>& units, std::uint64_t dischargeWork)
{
    const std::uint32_t n = g.nodes;
    // Every node in one unit, the units in node order: the leaves fill in the nodes they hold,
    // and nothing else does.
    std::uint32_t covered = 0;
    for (const CutUnit& unit : units)
        covered = unit.first == covered && unit.end >= unit.first ? unit.end : kNone;
    if (covered != n)
        throw std::logic_error("CutSearch: units that do not cover the graph's nodes in order");
    // From the reserve at a few megabytes already: the reduction's graphs have just gone back
    // there with their pages, where the heap faulted in fresh ones (2,000 at 12 MP). The nodes and
    // their crossing bits are filled by the leaves, each its own as it begins (every node lies in
    // one leaf, and no search reads a node outside its range): a pass over all of them first
    // would keep every thread waiting for its slowest block.
    const Tavno::ReservedArray<Node> nodes = Tavno::makeReservedArray<Node>(n, std::size_t(1) << 20);
    std::unique_ptr<std::uint32_t[]> crossing(new std::uint32_t[n]);

    // The schedule: every unit's leaves (the large units' first), then the unions, each once
    // both of its halves are done.
    std::vector<std::size_t> order(units.size());
    for (std::size_t u = 0; u < units.size(); ++u)
        order[u] = u;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return units[a].end - units[a].first > units[b].end - units[b].first;
    });
    const auto leavesOf = [](const CutUnit& unit) {
        return unit.component ? (unit.end - unit.first + kLeafNodes - 1) / kLeafNodes : 1u;
    };
    std::vector<std::uint32_t> leafBase(units.size());
    std::uint32_t leaves = 0;
    for (const std::size_t u : order) {
        leafBase[u] = leaves;
        leaves += leavesOf(units[u]);
    }
    std::uint32_t count = leaves; // and a binary tree over each unit's leaves
    for (const CutUnit& unit : units)
        count += leavesOf(unit) - 1;
    std::unique_ptr<Task[]> tasks(new Task[count]);
    std::uint32_t next = leaves;
    for (std::size_t u = 0; u < units.size(); ++u) {
        const CutUnit& unit = units[u];
        const std::uint32_t base = leafBase[u];
        if (!unit.component) {
            define(tasks[base], unit.first, unit.first, unit.end, 0);
            continue;
        }
        const std::uint32_t b = leavesOf(unit);
        const auto leafLo = [&](std::uint32_t leaf) { return unit.first + leaf * kLeafNodes; };
        const auto leafHi = [&](std::uint32_t leaf) { return std::min(unit.end, unit.first + (leaf + 1) * kLeafNodes); };
        for (std::uint32_t leaf = 0; leaf < b; ++leaf)
            define(tasks[base + leaf], unit.first, leafLo(leaf), leafHi(leaf), 0);
        // Level l joins the leaves that first differ in bit l - 1 of their number: group k of it
        // holds the leaves [k 2^l, (k + 1) 2^l) and is a union when its second half is not empty.
        std::vector<std::vector<std::uint32_t>> at(1, std::vector<std::uint32_t>(b));
        for (std::uint32_t leaf = 0; leaf < b; ++leaf)
            at[0][leaf] = base + leaf;
        // The search that stands for the aligned leaves [s, s + c).
        const auto top = [&](std::uint32_t s, std::uint32_t c) {
            const int l = bitLength(c - 1);
            return at[std::size_t(l)][s >> l];
        };
        for (int l = 1; (1u << (l - 1)) < b; ++l) {
            at.emplace_back((b + (1u << l) - 1) >> l, kNone);
            for (std::uint32_t k = 0; (k << l) + (1u << (l - 1)) < b; ++k) {
                const std::uint32_t s = k << l, half = 1u << (l - 1);
                const std::uint32_t left = top(s, half);
                const std::uint32_t right = top(s + half, std::min(half, b - (s + half)));
                const std::uint32_t t = next++;
                define(tasks[t], unit.first, leafLo(s), leafHi(std::min(b, s + 2 * half) - 1), l, left, right);
                tasks[left].parent = t;
                tasks[right].parent = t;
                at[std::size_t(l)][k] = t;
            }
        }
    }

    Arc* const arcs = g.arc.get();
    Tavno::Tasks::runTasks(count, leaves, [&](std::int64_t k, Tavno::Tasks::TaskStarter& starter) {
        Task& t = tasks[k];
        if (t.level == 0) {
            // Each node, and its levels at which an arc of it first crosses between the halves
            // of a union (none in a unit of small components, which no union joins).
            const std::uint32_t own = (t.lo - t.unitFirst) / kLeafNodes;
            for (std::uint32_t i = t.lo; i < t.hi; ++i) {
                nodes[i] = freeNode(g.terminal[i]);
                std::uint32_t bits = 0;
                for (std::uint32_t a = g.first[i]; a < g.first[i + 1]; ++a) {
                    const std::uint32_t other = (g.arc[a].head - t.unitFirst) / kLeafNodes;
                    if (other != own)
                        bits |= 1u << bitLength(own ^ other);
                }
                crossing[i] = bits;
            }
        }
        std::uint32_t time = 1;
        if (t.level > 0)
            time = std::max(tasks[t.child[0]].time, tasks[t.child[1]].time) + 1;
        RangeSearch search(nodes.get(), g.first.get(), arcs, t.lo, t.hi, time);
        if (t.level == 0)
            search.start();
        else
            search.startMerge(crossing.get(), t.level);
        const std::uint32_t size = t.hi - t.lo;
        // Over a piece where trees already gave up, they will likely give up again, and what they
        // do before that is work the pushes do anew: they give up sooner (the halves are done, as
        // the last of them started this).
        if (t.level > 0)
            t.gaveUp = tasks[t.child[0]].gaveUp || tasks[t.child[1]].gaveUp;
        const std::uint64_t work = t.gaveUp && dischargeWork < UINT64_MAX ? dischargeWork / 2 : dischargeWork;
        const bool bounded = t.level > 0 && size >= kDischargeNodes && work < UINT64_MAX;
        const std::uint64_t piece = std::uint64_t(size) + (g.first[t.hi] - g.first[t.lo]);
        // Paths longer on average than the piece is across (the side of a square of its nodes)
        // cross it and wind through both halves' trees: the trees give up on them once they have
        // done the piece's worth, as what is left costs them more than the pushes.
        t.time = bounded ? search.run(work < UINT64_MAX / piece ? work * piece : UINT64_MAX, piece,
                                      std::uint64_t(std::sqrt(double(size))))
                         : search.run();
        if (search.stopped()) {
            t.gaveUp = true;
            RangeDischarge(nodes.get(), g.first.get(), arcs, t.lo, t.hi).run();
            for (std::uint32_t i = t.lo; i < t.hi; ++i)
                nodes[i] = freeNode(nodes[i].link);
            RangeSearch again(nodes.get(), g.first.get(), arcs, t.lo, t.hi, t.time + 1);
            again.start();
            t.time = again.run();
        }
        if (t.parent != kNone && tasks[t.parent].pending.fetch_sub(1, std::memory_order_acq_rel) == 1)
            starter.start(t.parent);
    });

    std::unique_ptr<Side[]> sides(new Side[n]);
    Tavno::Tasks::parallelFor(0, n, 4096, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; ++i) {
            sides[i] = nodes[i].parent == kFree ? Side::None : nodes[i].tree;
            g.terminal[i] = nodes[i].link;
        }
    });
    return sides;
}
