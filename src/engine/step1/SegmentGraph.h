#pragma once

#include "engine/step1/MattecoreStep1.h"

#include <cstdint>

// One region of step 1. Made with every field zero; regions live in list nodes and never move.
struct MattecoreStep1::SegmentNode {
    SegmentEdge* edges;        // first edge of the adjacency chain (the solver's scan order)
    SegmentNode* next;         // link inside a NodeQueue
    float terminalCapacity;    // remaining capacity of the link to the terminal
    std::uint32_t color;       // mean colour 0xAARRGGBB, alpha 255
    // The flattened area the region lies on, shared by the regions that touch through flattened
    // pixels (the walks cut one such area into several regions by scan order alone); 0: none
    // known, as for regions made outside the segmentation. Read with the colour.
    std::uint32_t plateau;
    std::int32_t terminal;     // 0 none, 1 drop, 2 keep
    std::int32_t tree;         // 0 none, 1 drop, 2 keep; after the solve, the result
    std::uint8_t persistent;   // under strokes: the decision is fixed
    std::uint8_t queued;       // inside a NodeQueue
    std::int32_t parentKind;   // 0 parent through parentEdge, 1 orphan, 2 root at its terminal
    SegmentEdge* parentEdge;   // edge from this region to its parent
    // 64-bit sums: a region of more than 16843009 pixels of value 255 does not fit 32 bits.
    std::uint64_t sumBlue;
    std::uint64_t sumGreen;
    std::uint64_t sumRed;
    std::uint32_t pixelCount;
    // Work field of hole removal. Until hole removal sets it, the solver keeps its checks of
    // parent chains here (SolveSystem.cpp).
    std::int32_t holeMark;
    // Work field of the solver: where the next scan of the chain may begin (null: its start).
    // The edge gathering keeps the region's first row here meanwhile and clears it after.
    SegmentEdge* scanFrom;
    // Work field of the energy: what the colour models say about the region's pixels
    // (RegionEvidence.h).
    std::int64_t evidence;
};

// A region's address spread over all 64 bits (regions lie at least 16 bytes apart); callers
// take the high bits they need.
inline std::uint64_t regionHash(const MattecoreStep1::SegmentNode* n)
{
    return (std::uint64_t(reinterpret_cast<std::uintptr_t>(n)) >> 4) * 0x9E3779B97F4A7C15ull;
}

// One direction of the adjacency of two regions; every pair has exactly two, twins.
struct MattecoreStep1::SegmentEdge {
    SegmentNode* node;   // the far region
    float capacity;      // residual capacity of this direction (a push raises the twin's)
    // The pixels of either region whose neighbour above or on the left lies in the other: the
    // length of their border. 0: not known, as for edges made outside the edge gathering.
    std::uint32_t length;
    SegmentEdge* nextEdge;
    SegmentEdge* twin;
};

// Intrusive queue of regions, linked through SegmentNode::next; a region's queued flag is set
// while it is in the queue. A region must not be pushed while it is queued.
class MattecoreStep1::NodeQueue {
public:
    bool empty() const { return head_ == nullptr; }
    SegmentNode* front() const { return head_; }

    void pushFront(SegmentNode* n)
    {
        n->next = head_;
        head_ = n;
        if (!tail_)
            tail_ = n;
        n->queued = 1;
    }
    void pushBack(SegmentNode* n)
    {
        n->next = nullptr;
        if (tail_)
            tail_->next = n;
        else
            head_ = n;
        tail_ = n;
        n->queued = 1;
    }
    void pushFrontUnlessQueued(SegmentNode* n)
    {
        if (!n->queued)
            pushFront(n);
    }
    void pushBackUnlessQueued(SegmentNode* n)
    {
        if (!n->queued)
            pushBack(n);
    }
    // Pops the front region and clears its queued flag. Precondition: not empty.
    SegmentNode* popFront()
    {
        SegmentNode* n = head_;
        head_ = n->next;
        if (!head_)
            tail_ = nullptr;
        n->next = nullptr;
        n->queued = 0;
        return n;
    }

private:
    SegmentNode* head_ = nullptr;
    SegmentNode* tail_ = nullptr;
};

// The solver's re-attachment of a region whose link to its parent was cut (SolveSystem.cpp).
template <>
void MattecoreStep1::Reparent<MattecoreStep1::SegmentNode>(SegmentNode* region, NodeQueue& queue);
