/*
 * Holds one process-wide function pointer and forwards conversion look-ups to it, answering null
 * while none is set.
 */
#include "core/pixel/ProcessingHook.h"

#include <atomic>

namespace Tavno::DataStorage {

namespace {

std::atomic<GetProcessingCMMFn> g_hook{nullptr};

} // namespace

void setProcessingCMMHook(GetProcessingCMMFn hook)
{
    // Pairs with the acquire load in GetProcessingCMM: a thread that sees the pointer also sees
    // everything written before it was stored.
    g_hook.store(hook, std::memory_order_release);
}

Tavno::SmartPtr<Tavno::CMM::cProcessing> GetProcessingCMM(const PixelFormat& sourceFormat,
                                                          const Tavno::CMM::ProfilePtr& sourceProfile,
                                                          const PixelFormat& destinationFormat,
                                                          const Tavno::CMM::ProfilePtr& destinationProfile,
                                                          int intent, int proofingIntent, std::uint32_t flags)
{
    // Loaded once, so the null test and the call use the same pointer.
    const GetProcessingCMMFn hook = g_hook.load(std::memory_order_acquire);
    if (!hook)
        return {};
    return hook(sourceFormat, sourceProfile, destinationFormat, destinationProfile, intent, proofingIntent, flags);
}

} // namespace Tavno::DataStorage
