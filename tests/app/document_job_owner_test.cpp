// The document's job owner: the job ends when its owner goes, whichever way the scope is left,
// exactly once, and a moved owner hands the job on without ending it.
#include "app/DocumentJobOwner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

// Begins a job under an owner and leaves the scope early, by return or by an exception.
bool beginAndLeave(DocumentJobState& state, DocumentJobState::Job job, bool bythrow)
{
    DocumentJobOwner owner(state, job);
    if (state.owner() != job)
        return false;
    if (bythrow)
        throw std::runtime_error("left early");
    return true;
}

TEST(DocumentJobOwner, ends_the_job_whichever_way_the_scope_is_left)
{
    for (DocumentJobState::Job job : {DocumentJobState::Loading, DocumentJobState::Running, DocumentJobState::Saving}) {
        SCOPED_TRACE(int(job));
        DocumentJobState state;
        EXPECT_TRUE(beginAndLeave(state, job, false));
        EXPECT_TRUE(state.idle());
        EXPECT_THROW(beginAndLeave(state, job, true), std::runtime_error);
        EXPECT_TRUE(state.idle());
        EXPECT_TRUE(state.admits(DocumentJobState::OpenFile));
    }
}

TEST(DocumentJobOwner, a_moved_owner_carries_the_job_to_where_it_ends)
{
    DocumentJobState state;
    DocumentJobOwner kept;
    EXPECT_FALSE(kept.holds());
    {
        DocumentJobOwner started(state, DocumentJobState::Saving);
        kept = std::move(started);
        EXPECT_FALSE(started.holds());
    }
    // The emptied owner went without ending the job it handed on.
    EXPECT_EQ(state.owner(), DocumentJobState::Saving);
    EXPECT_FALSE(state.admits(DocumentJobState::SaveFile));
    DocumentJobOwner moved(std::move(kept));
    EXPECT_EQ(state.owner(), DocumentJobState::Saving);
    moved.end();
    EXPECT_TRUE(state.idle());
    EXPECT_FALSE(moved.holds());
}

TEST(DocumentJobOwner, ends_once_and_only_its_own_job)
{
    DocumentJobState state;
    DocumentJobOwner first(state, DocumentJobState::Loading);
    first.end();
    // A job of the same kind begun after the first ended is not ended by the first's later
    // end or its replacement.
    DocumentJobOwner second(state, DocumentJobState::Loading);
    first.end();
    first = DocumentJobOwner();
    EXPECT_EQ(state.owner(), DocumentJobState::Loading);
    // Assigning to an owner ends what it held first.
    second = DocumentJobOwner();
    EXPECT_TRUE(state.idle());
}

} // namespace
