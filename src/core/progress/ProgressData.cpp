/*
 * Turns step counts into one overall fraction: done_ = min(1, offset_ + weight_ * step / estimate)
 * * scale_ + base_. offset_ sums the finished stages of the current range, weight_ is the running
 * stage's share, and base_ and scale_ place the range within the whole. An isolation saves these
 * values and makes the running stage a fresh range from 0 to 1; closing it restores them. Methods
 * call each other with the mutex held, which works because it is recursive.
 */
#include "core/progress/ProgressData.h"

#include "core/base/Locking.h"

#include <algorithm>

namespace Tavno::DataStorage {

using Tavno::RecursiveMutexLocker;

void BaseProgressData::setEstimate(int n)
{
    RecursiveMutexLocker lock(&mutex_);
    estimate_ = n;
    // Drops the old count, so a finished stage must be folded into offset_ (setComplexity,
    // startIsolation) before the next estimate is set.
    step_.store(0, std::memory_order_relaxed);
}

int BaseProgressData::estimate() const
{
    RecursiveMutexLocker lock(&mutex_);
    return estimate_;
}

double BaseProgressData::baseProgressCoeff() const
{
    RecursiveMutexLocker lock(&mutex_);
    if (estimate_ <= 0)
        return 0.0;
    return double(step_.load(std::memory_order_relaxed)) / double(estimate_);
}

void ProgressData::incStep()
{
    // The count advances even while frozen; only done_ then stands still.
    BaseProgressData::incStep();
    UpdateDone();
}

void ProgressData::addStep(int n)
{
    BaseProgressData::addStep(n);
    UpdateDone();
}

// Precondition: the mutex is held.
void ProgressData::foldCurrentStage()
{
    const int s = step_.load(std::memory_order_relaxed);
    if (s > 0 && estimate_ > 0) {
        // Steps beyond the estimate add no more than the stage's whole weight.
        offset_ += std::min(1.0, double(s) / double(estimate_)) * weight_;
        step_.store(0, std::memory_order_relaxed);
    }
}

void ProgressData::UpdateDone()
{
    RecursiveMutexLocker lock(&mutex_);
    if (isFrozen())
        return;
    // Only the sum inside the range is clamped, not the overall value.
    done_ = std::min(1.0, offset_ + weight_ * baseProgressCoeff()) * scale_ + base_;
}

void ProgressData::setComplexity(double w)
{
    RecursiveMutexLocker lock(&mutex_);
    if (isFrozen())
        return;
    foldCurrentStage();
    weight_ = w;
    // Keeps the shares of a range within 1: with offset 0.7, a request for 0.5 becomes 0.3.
    if (w + offset_ > 1.0)
        weight_ = 1.0 - offset_;
}

void ProgressData::startIsolation()
{
    RecursiveMutexLocker lock(&mutex_);
    if (isFrozen())
        return;
    foldCurrentStage();
    isolations_.push_back({estimate_, base_, offset_, weight_, scale_});
    // Must precede the reset of weight_. With weight 0.4 and scale 1, half of the inner steps add
    // 0.5 * 0.4 = 0.2 overall.
    scale_ *= weight_;
    // Still needed after the fold, which leaves the count alone when there is no estimate.
    step_.store(0, std::memory_order_relaxed);
    base_ = done_;
    offset_ = 0.0;
    weight_ = 1.0;
}

void ProgressData::endIsolation()
{
    RecursiveMutexLocker lock(&mutex_);
    if (isFrozen() || isolations_.empty())
        return;
    const sIsolationInfo r = isolations_.back();
    step_.store(0, std::memory_order_relaxed);
    estimate_ = r.estimate;
    base_ = r.base;
    // The stage that held the isolation counts as finished.
    offset_ = r.offset + r.weight;
    weight_ = r.weight;
    scale_ = r.scale;
    // Exact comparison on purpose: only a whole range closed by a whole stage restarts.
    if (offset_ == 1.0 && weight_ == 1.0)
        offset_ = 0.0;
    isolations_.pop_back();
}

void ProgressData::reset()
{
    RecursiveMutexLocker lock(&mutex_);
    if (isFrozen())
        return;
    estimate_ = 0;
    step_.store(0, std::memory_order_relaxed);
    cancelled_.store(false, std::memory_order_relaxed);
    done_ = 0.0;
    base_ = 0.0;
    offset_ = 0.0;
    weight_ = 1.0;
    scale_ = 1.0;
    // Open isolations are forgotten, so an endIsolation still to come finds the stack empty and
    // returns.
    isolations_.clear();
}

double ProgressData::done() const
{
    RecursiveMutexLocker lock(&mutex_);
    return done_;
}

int ProgressData::progressBarDone() const
{
    RecursiveMutexLocker lock(&mutex_);
    const double v = double(barMin_) + double(barRange_) * done_;
    // The cast truncates towards zero, so the half takes the sign of v: 34.6 gives 35 and -74.6
    // gives -75.
    return static_cast<int>(v >= 0 ? v + 0.5 : v - 0.5);
}

void ProgressData::setBarRange(int minimum, int maximum)
{
    RecursiveMutexLocker lock(&mutex_);
    barMin_ = minimum;
    barRange_ = maximum - minimum;
}

int ProgressData::barMin() const
{
    RecursiveMutexLocker lock(&mutex_);
    return barMin_;
}

int ProgressData::barRange() const
{
    RecursiveMutexLocker lock(&mutex_);
    return barRange_;
}

int ProgressData::isolationDepth() const
{
    RecursiveMutexLocker lock(&mutex_);
    return static_cast<int>(isolations_.size());
}

double ProgressData::offset() const
{
    RecursiveMutexLocker lock(&mutex_);
    return offset_;
}

double ProgressData::weight() const
{
    RecursiveMutexLocker lock(&mutex_);
    return weight_;
}

double ProgressData::scale() const
{
    RecursiveMutexLocker lock(&mutex_);
    return scale_;
}

double ProgressData::base() const
{
    RecursiveMutexLocker lock(&mutex_);
    return base_;
}

} // namespace Tavno::DataStorage
