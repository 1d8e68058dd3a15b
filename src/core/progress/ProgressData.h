#pragma once

#include <QRecursiveMutex>

#include <atomic>
#include <cstdint>
#include <vector>

namespace Tavno::DataStorage {

// Step counter and cancel flag of a long operation. The worker counts steps and polls
// isCancelled(); any thread may cancel. A null pointer to a tracker means "no progress,
// no cancellation" to every user.
class BaseProgressData {
public:
    BaseProgressData() = default;
    BaseProgressData(const BaseProgressData&) = delete;
    BaseProgressData& operator=(const BaseProgressData&) = delete;
    virtual ~BaseProgressData() = default;

    virtual void incStep() { step_.fetch_add(1, std::memory_order_relaxed); }
    virtual void addStep(int n) { step_.fetch_add(n, std::memory_order_relaxed); }

    // Starts a stage of n steps; the done fraction is not recomputed until the next step.
    void setEstimate(int n);
    int estimate() const;
    int step() const { return step_.load(std::memory_order_relaxed); }
    // step / estimate of the current stage, 0 without an estimate.
    double baseProgressCoeff() const;

    bool isCancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    void setCancelled(bool on = true) { cancelled_.store(on, std::memory_order_relaxed); }
    void cancel() { setCancelled(true); }

protected:
    std::int32_t estimate_ = 0;
    std::atomic<std::int32_t> step_{0};
    mutable QRecursiveMutex mutex_;
    std::atomic<bool> cancelled_{false};
};

// Progress over weighted, nested stages mapped to one overall fraction done.
// A worker: setComplexity(share) per stage; startIsolation()/endIsolation() around a stage
// that has sub-stages; setEstimate(n) and n incStep() inside a stage.
class ProgressData : public BaseProgressData {
public:
    struct sIsolationInfo {
        std::int32_t estimate;
        double base;
        double offset;
        double weight;
        double scale;
    };

    ProgressData() = default;

    void incStep() override;
    void addStep(int n) override;

    void UpdateDone();
    void setComplexity(double w);
    void startIsolation();
    // Without an open isolation this changes nothing.
    void endIsolation();
    // Back to the initial values; the bar range and the frozen flag stay.
    void reset();

    double done() const;
    int progressBarDone() const;

    // A frozen tracker ignores reset, UpdateDone, setComplexity and isolations.
    void setFrozen(bool on) { frozen_.store(on, std::memory_order_relaxed); }
    bool isFrozen() const { return frozen_.load(std::memory_order_relaxed); }

    void setBarRange(int minimum, int maximum);
    int barMin() const;
    int barRange() const;

    int isolationDepth() const;
    double offset() const;
    double weight() const;
    double scale() const;
    double base() const;

private:
    void foldCurrentStage();

    double done_ = 0.0;
    double base_ = 0.0;
    double offset_ = 0.0;
    double weight_ = 1.0;
    double scale_ = 1.0;
    std::vector<sIsolationInfo> isolations_;
    std::int32_t barMin_ = 0;
    std::int32_t barRange_ = 100;
    std::atomic<bool> frozen_{false};
};

} // namespace Tavno::DataStorage
