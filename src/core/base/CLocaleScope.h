#pragma once

#include <locale.h>

namespace Tavno {

// For its scope, the C library on this thread writes and reads numbers as the "C" locale does
// (printf's %g, strtod), whatever locale the process was given: Qt sets the system's at start,
// and a German one writes "0,5". Text a file keeps must be the same bytes under every locale.
// Other threads keep theirs. Not to be moved to another thread.
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

} // namespace Tavno
