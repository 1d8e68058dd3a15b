/*
 * Keeps the one installed screen profile provider and forwards lookups to it. The swap and both
 * lookups take the same lock, so another thread cannot replace a provider while it is answering.
 */
#include "colour/ScreenProfileProvider.h"

#include "colour/ColourLock.h"
#include "core/base/Locking.h"

namespace Tavno::DataStorage {

namespace {

std::unique_ptr<cScreenProfileProvider>& CurrentProvider()
{
    // Built on first use, so a provider can be installed even during static initialisation.
    static std::unique_ptr<cScreenProfileProvider> provider;
    return provider;
}

} // namespace

QScreen* cScreenProfileProvider::ScreenOf(const QWidget*) const
{
    return nullptr;
}

std::unique_ptr<cScreenProfileProvider> SetScreenProfileProvider(std::unique_ptr<cScreenProfileProvider> provider)
{
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    // The old provider is moved out, not destroyed here; whoever receives it decides when it goes.
    std::unique_ptr<cScreenProfileProvider> previous = std::move(CurrentProvider());
    CurrentProvider() = std::move(provider);
    return previous;
}

sScreenProfileSource LocateScreenProfile()
{
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    const std::unique_ptr<cScreenProfileProvider>& provider = CurrentProvider();
    return provider ? provider->Locate() : sScreenProfileSource{};
}

QScreen* LocateWidgetScreen(const QWidget* widget)
{
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    const std::unique_ptr<cScreenProfileProvider>& provider = CurrentProvider();
    return provider && widget ? provider->ScreenOf(widget) : nullptr;
}

} // namespace Tavno::DataStorage
