/*
 * Loads an optional crash reporter library with dlopen and holds it for the life of the object.
 * The constructor takes one of two routes, a given bundle or the search of loadInstalled; both put
 * the library handle in mLibrary and leave it to start to resolve the functions and create the
 * reporter. The destructor undoes this in reverse order. A static count shared by all objects
 * keeps a second live one from loading anything.
 */
#include "app/shell/CrashReporter.h"

#include "app/base/Locations.h"

#include <QByteArray>
#include <QFile>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace Tavno {

namespace {

using CreateFunction = void* (*)(const char*);
using SetKeyFunction = void (*)(void*, const char*, const char*);
using ReleaseFunction = void (*)(void*);

const char* const kFramework = "Contents/Frameworks/Breakpad.framework/Breakpad";
const char* const kLinuxLibrary = "libBreakpad.so";
constexpr std::size_t kPathBuffer = 1024;

// The folder of the running executable: the program's own bundle.
QByteArray MainBundlePath()
{
    // readlink writes no terminating zero, so the returned length sets the size. "/usr/bin/app"
    // gives "/usr/bin", and an executable directly under the root gives "/".
    char path[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return QByteArray();
    QByteArray folder(path, int(length));
    const int slash = folder.lastIndexOf('/');
    return slash > 0 ? folder.left(slash) : QByteArray("/");
}

} // namespace

int CrashReporter::mInstances = 0;

CrashReporter::CrashReporter(const char* bundlePath)
{
    // The count goes up even for an object that is turned away here, because the destructor takes
    // one off in every case.
    if (++mInstances >= 2) {
        std::fprintf(stderr, "*** WARNING: attempt to create second Breakpad ***\n");
        return;
    }
    if (!bundlePath) {
        loadInstalled();
        return;
    }
    std::fprintf(stderr, "Loading breakpad from bundle: %s\n", bundlePath);
    const QByteArray bundle = bundlePath;

    char framework[kPathBuffer] = {};
    QByteArray joined = bundle;
    if (!joined.endsWith('/'))
        joined += '/';
    joined += kFramework;
    // A path that does not fit is a failed conversion: no reporter.
    if (!bundle.isEmpty() && std::size_t(joined.size()) < kPathBuffer) {
        std::memcpy(framework, joined.constData(), std::size_t(joined.size()));
        mLibrary = ::dlopen(framework, RTLD_NOW);
        if (!mLibrary) {
            const char* error = ::dlerror();
            std::fprintf(stderr, "dlopen(%s, RTLD_NOW). Error: %s\n", framework, error ? error : "");
        } else {
            QByteArray why;
            if (!start(bundle, why))
                std::fprintf(stderr, "%s\n", why.constData());
        }
    }
    std::fprintf(stderr, "Loading breakpad: %s\n", mBreakpad ? "OK" : "FAILED");
    std::fflush(stderr);
}

void CrashReporter::loadInstalled()
{
    const QByteArray folder = MainBundlePath();
    // The first two candidates contain a slash, so dlopen takes them as paths; the bare name goes
    // through the dynamic linker's own search.
    const QByteArray candidates[] = {folder + '/' + kLinuxLibrary, folder + "/../lib/mattecore/" + kLinuxLibrary,
                                     QByteArray(kLinuxLibrary)};
    QByteArray why;
    for (const QByteArray& candidate : candidates) {
        mLibrary = ::dlopen(candidate.constData(), RTLD_NOW);
        if (!mLibrary)
            continue;
        if (start(folder, why))
            return;
        // A library that loads but yields no reporter ends the search. It stays in mLibrary for
        // the destructor to close, and trying another candidate would overwrite that handle.
        break;
    }
    mMissNote = "No crash reporter: ";
    // Each failure in start fills the reason, so an empty one means that no candidate could be
    // loaded.
    mMissNote += why.isEmpty() ? QByteArray(kLinuxLibrary) + " is neither in " + folder + ", nor in " + folder +
                                     "/../lib/mattecore, nor on the system's library path"
                               : why;
}

// Needs mLibrary to be loaded. The create and key functions are both required, while the release
// function is looked up only in the destructor and may be absent.
bool CrashReporter::start(const QByteArray& bundle, QByteArray& why)
{
    auto create = reinterpret_cast<CreateFunction>(::dlsym(mLibrary, "BreakpadCreate"));
    auto setKey = reinterpret_cast<SetKeyFunction>(::dlsym(mLibrary, "BreakpadSetKeyValue"));
    if (!create || !setKey) {
        char text[128];
        std::snprintf(text, sizeof(text), "create_function: %p set_key_function: %p", reinterpret_cast<void*>(create),
                      reinterpret_cast<void*>(setKey));
        why = text;
        return false;
    }
    mBreakpad = create(bundle.constData());
    // Crash reports name the folder of the logs (no key without a home folder).
    if (mBreakpad && !Locations::userDataHome().isEmpty()) {
        const QByteArray logs = Locations::logFolder().toUtf8();
        setKey(mBreakpad, "TavnoLogsPath", logs.constData());
    }
    if (!mBreakpad)
        why = "BreakpadCreate gave no reporter";
    return mBreakpad != nullptr;
}

CrashReporter::~CrashReporter()
{
    --mInstances;
    if (!mLibrary)
        return;
    auto release = reinterpret_cast<ReleaseFunction>(::dlsym(mLibrary, "BreakpadRelease"));
    // The release function is code inside the library, so it has to run before dlclose unmaps it.
    if (release && mBreakpad) {
        release(mBreakpad);
        mBreakpad = nullptr;
    }
    ::dlclose(mLibrary);
    mLibrary = nullptr;
}

} // namespace Tavno
