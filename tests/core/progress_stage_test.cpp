#include "core/progress/ProgressStage.h"

#include "core/progress/ProgressData.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Tavno::DataStorage::ProgressData;
using Tavno::DataStorage::ProgressStage;

TEST(ProgressStage, nested_stages_map_their_steps_onto_their_share)
{
    // Outer stage: the first half holds an inner stage of 4 steps, the second half 2 steps.
    ProgressData p;
    {
        const ProgressStage outer(&p);
        outer.share(0.5);
        {
            const ProgressStage inner(&p, 4);
            EXPECT_EQ(p.isolationDepth(), 2);
            EXPECT_EQ(p.estimate(), 4);
            p.incStep();
            p.incStep();
            EXPECT_DOUBLE_EQ(p.done(), 0.5 * 2.0 / 4.0);
        }
        // The closed inner stage counts as its whole share.
        EXPECT_DOUBLE_EQ(p.offset(), 0.5);
        outer.share(0.5);
        p.setEstimate(2);
        p.incStep();
        EXPECT_DOUBLE_EQ(p.done(), 0.5 + 0.5 * 1.0 / 2.0);
    }
    EXPECT_EQ(p.isolationDepth(), 0);
    // A whole range closed by a whole stage starts again at 0.
    EXPECT_DOUBLE_EQ(p.offset(), 0.0);
}

TEST(ProgressStage, an_exception_closes_the_stage_and_restores_the_callers_estimate)
{
    ProgressData p;
    p.setEstimate(7);
    p.setComplexity(0.25);
    try {
        const ProgressStage stage(&p, 10);
        p.incStep();
        throw std::runtime_error("damaged");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(p.isolationDepth(), 0);
    EXPECT_EQ(p.estimate(), 7);
    EXPECT_DOUBLE_EQ(p.offset(), 0.25);
    EXPECT_DOUBLE_EQ(p.weight(), 0.25);
}

TEST(ProgressStage, close_ends_the_stage_once)
{
    ProgressData p;
    p.startIsolation(); // the caller's own stage, which the guard must not close
    {
        ProgressStage stage(&p);
        ASSERT_EQ(p.isolationDepth(), 2);
        stage.close();
        EXPECT_EQ(p.isolationDepth(), 1);
        stage.close();
        stage.share(0.5); // after close: no effect on the caller's stage
        EXPECT_EQ(p.isolationDepth(), 1);
        EXPECT_DOUBLE_EQ(p.weight(), 1.0);
        EXPECT_EQ(stage.progress(), nullptr);
    }
    EXPECT_EQ(p.isolationDepth(), 1);
}

TEST(ProgressStage, a_null_progress_object_and_a_frozen_one_are_left_alone)
{
    {
        ProgressStage none(nullptr, 5);
        none.share(0.3);
        EXPECT_EQ(none.progress(), nullptr);
        none.close();
    }
    ProgressData frozen;
    frozen.setFrozen(true);
    {
        const ProgressStage stage(&frozen, 3);
        EXPECT_EQ(stage.progress(), &frozen);
        stage.share(0.5);
        EXPECT_EQ(frozen.isolationDepth(), 0);
        // A frozen tracker still takes its estimate: only stage changes are ignored.
        EXPECT_EQ(frozen.estimate(), 3);
    }
    EXPECT_EQ(frozen.isolationDepth(), 0);
    EXPECT_DOUBLE_EQ(frozen.weight(), 1.0);
}
