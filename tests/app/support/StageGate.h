#pragma once

#include "Gate.h"
#include "engine/common/EngineStages.h"

#include <atomic>
#include <string>

// Holds the engine's worker at the first stage of the given name until the test lets it go
// (or the gate goes): a run that is known to be under way, whatever the machine's speed.
class StageGate : public Tavno::IEngineStageObserver {
public:
    explicit StageGate(const char* stage) : stage_(stage) { Tavno::SetEngineStageObserver(this); }
    ~StageGate() override
    {
        gate_.open();
        Tavno::SetEngineStageObserver(nullptr);
    }
    void stageBegins(const char* name) override
    {
        if (stage_ == name && !reached_.exchange(true))
            gate_.wait();
    }
    bool reached() const { return reached_.load(); }
    void open() { gate_.open(); }

private:
    const std::string stage_;
    std::atomic<bool> reached_{false};
    TestSupport::Gate gate_;
};
