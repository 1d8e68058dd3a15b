#pragma once

#include "Gate.h"
#include "engine/common/EngineStages.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

// Holds the engine's worker at the first stage of the given name until the test lets it go
// (or the gate goes): a run that is known to be under way, whatever the machine's speed.
class StageGate : public Tavno::IEngineStageObserver {
public:
    explicit StageGate(const char* stage) : stage_(stage) { Tavno::SetEngineStageObserver(this); }
    ~StageGate() override
    {
        gate_.open();
        // The worker wakes after the door opens: the gate stays until it has left.
        if (reached_.load()) {
            std::unique_lock<std::mutex> lock(leftMutex_);
            leftChanged_.wait(lock, [this] { return left_; });
        }
        Tavno::SetEngineStageObserver(nullptr);
    }
    void stageBegins(const char* name) override
    {
        if (stage_ == name && !reached_.exchange(true)) {
            gate_.wait();
            // Told under the lock: the gate may go as soon as it is released.
            std::lock_guard<std::mutex> lock(leftMutex_);
            left_ = true;
            leftChanged_.notify_all();
        }
    }
    bool reached() const { return reached_.load(); }
    void open() { gate_.open(); }

private:
    const std::string stage_;
    std::atomic<bool> reached_{false};
    TestSupport::Gate gate_;
    std::mutex leftMutex_;
    std::condition_variable leftChanged_;
    bool left_ = false;
};
