/*
 * Holds the registered function pointer in an atomic; findHotkey loads it once, so its null test
 * and its call use the same value.
 */
#include "tools/HotkeyLookup.h"

#include <atomic>

namespace Tavno {

namespace {
std::atomic<HotkeyLookup> registered{nullptr};
}

void setHotkeyLookup(HotkeyLookup lookup)
{
    registered.store(lookup);
}

HotkeyLookup hotkeyLookup()
{
    return registered.load();
}

QAction* findHotkey(const char* name)
{
    const HotkeyLookup lookup = registered.load();
    return lookup && name ? lookup(name) : nullptr;
}

} // namespace Tavno
