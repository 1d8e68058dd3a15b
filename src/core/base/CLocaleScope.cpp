#include "core/base/CLocaleScope.h"

namespace Tavno {

namespace {

// Made once and kept for the process. Should it fail (no memory), uselocale with a null
// locale changes nothing and the scope is the thread's own.
locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

} // namespace

CLocaleScope::CLocaleScope() : previous_(uselocale(cLocale())) {}

CLocaleScope::~CLocaleScope()
{
    uselocale(previous_);
}

} // namespace Tavno
