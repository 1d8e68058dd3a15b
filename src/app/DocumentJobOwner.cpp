#include "app/DocumentJobOwner.h"

#include <utility>

DocumentJobOwner::DocumentJobOwner(DocumentJobState& state, DocumentJobState::Job job) : state_(&state), job_(job)
{
    state_->begin(job_);
}

DocumentJobOwner::~DocumentJobOwner()
{
    end();
}

DocumentJobOwner::DocumentJobOwner(DocumentJobOwner&& other) noexcept
    : state_(std::exchange(other.state_, nullptr)), job_(std::exchange(other.job_, DocumentJobState::NoJob))
{
}

DocumentJobOwner& DocumentJobOwner::operator=(DocumentJobOwner&& other) noexcept
{
    if (this != &other) {
        end();
        state_ = std::exchange(other.state_, nullptr);
        job_ = std::exchange(other.job_, DocumentJobState::NoJob);
    }
    return *this;
}

void DocumentJobOwner::end()
{
    if (state_)
        state_->end(job_);
    state_ = nullptr;
    job_ = DocumentJobState::NoJob;
}
