#include "engine/common/EngineStages.h"

#include <atomic>

namespace Tavno {

namespace {
std::atomic<IEngineStageObserver*> g_observer{nullptr};
} // namespace

void SetEngineStageObserver(IEngineStageObserver* observer)
{
    g_observer.store(observer, std::memory_order_release);
}

void EngineStage(const char* name)
{
    if (IEngineStageObserver* observer = g_observer.load(std::memory_order_acquire))
        observer->stageBegins(name);
}

} // namespace Tavno
