// A stand-in crash reporter for the loader's tests: it writes what it is asked to do, one line
// per call, to the file that BREAKPAD_STUB_JOURNAL names.
#include <cstdio>
#include <cstdlib>

namespace {

int g_Reporter = 0;

void Journal(const char* what, const char* a, const char* b)
{
    const char* path = std::getenv("BREAKPAD_STUB_JOURNAL");
    if (!path)
        return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s|%s|%s\n", what, a ? a : "", b ? b : "");
        std::fclose(file);
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void* BreakpadCreate(const char* bundle)
{
    Journal("create", bundle, nullptr);
    return &g_Reporter;
}

#ifndef STUB_WITHOUT_SET_KEY
__attribute__((visibility("default"))) void BreakpadSetKeyValue(void* reporter, const char* key, const char* value)
{
    Journal(reporter == &g_Reporter ? "set" : "set-on-unknown", key, value);
}
#endif

__attribute__((visibility("default"))) void BreakpadRelease(void* reporter)
{
    Journal(reporter == &g_Reporter ? "release" : "release-unknown", nullptr, nullptr);
}
}
