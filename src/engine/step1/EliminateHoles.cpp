#include "engine/step1/MattecoreStep1.h"
#include "engine/step1/SegmentGraph.h"

#include "core/tasks/TaskScheduler.h"
#include "engine/common/PassCounter.h"
#include "engine/step1/RegionBlocks.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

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

// Frontiers smaller than this are spread on the calling thread.
constexpr std::size_t kParallelFrontier = 2048;
constexpr std::int64_t kFrontierPerBlock = 512;

// Marks with v every region of tree v connected through edges to the frontier's regions (whose
// marks are set): a breadth-first spread, level by level. Which regions end marked does not
// depend on the order of the search, so the levels run in parallel, each region claimed once
// by an atomic exchange of its mark.
void spread(std::vector<MattecoreStep1::SegmentNode*>& frontier, std::int32_t v)
{
    using Node = MattecoreStep1::SegmentNode;
    std::vector<Node*> next;
    auto claim = [v](Node* b) {
        std::int32_t unmarked = 0;
        return b && b->tree == v &&
               __atomic_compare_exchange_n(&b->holeMark, &unmarked, v, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
    };
    while (!frontier.empty()) {
        next.clear();
        if (frontier.size() < kParallelFrontier) {
            for (Node* a : frontier)
                for (MattecoreStep1::SegmentEdge* e = a->edges; e; e = e->nextEdge)
                    if (claim(e->node))
                        next.push_back(e->node);
        } else {
            const std::int64_t blocks = (std::int64_t(frontier.size()) + kFrontierPerBlock - 1) / kFrontierPerBlock;
            std::vector<std::vector<Node*>> found(static_cast<std::size_t>(blocks));
            Tavno::Tasks::parallelFor(0, std::int64_t(frontier.size()), kFrontierPerBlock,
                                      [&](std::int64_t b, std::int64_t e) {
                                          std::vector<Node*>& out = found[std::size_t(b / kFrontierPerBlock)];
                                          for (std::int64_t k = b; k < e; ++k)
                                              for (MattecoreStep1::SegmentEdge* edge = frontier[std::size_t(k)]->edges;
                                                   edge; edge = edge->nextEdge)
                                                  if (claim(edge->node))
                                                      out.push_back(edge->node);
                                      });
            for (const std::vector<Node*>& part : found)
                next.insert(next.end(), part.begin(), part.end());
        }
        frontier.swap(next);
    }
}

} // namespace

// Connected groups of drop regions without a red stroke become keep; then connected groups of
// keep regions without a blue stroke become drop. Adjacency alone connects.
bool MattecoreStep1::EliminateHoles(RegionList& regions)
{
    const RegionBlocks blocks(regions);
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

    std::vector<SegmentNode*> frontier;
    for (int v = 1; v <= 2; ++v) {
        if (PassesDone(1))
            return false;
        frontier.clear();
        for (SegmentNode& n : regions)
            if (n.persistent && n.tree == v)
                frontier.push_back(&n);
        spread(frontier, v);
        blocks.run([v](std::size_t, RegionList::iterator it, RegionList::iterator end) {
            for (; it != end; ++it)
                if (it->tree == v && it->holeMark == 0)
                    it->tree = 3 - v;
        });
    }
    return true;
}
