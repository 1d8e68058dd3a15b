#pragma once

#include <QByteArray>

namespace Tavno {

// Loads the crash reporter at run time, when it is there, and keeps it running until
// destruction. The reporter is a shared library with
//   void* BreakpadCreate(const char* bundlePath);        // null: no reporter
//   void BreakpadSetKeyValue(void* reporter, const char* key, const char* value); // UTF-8
//   void BreakpadRelease(void* reporter);
// From a given bundle it is Contents/Frameworks/Breakpad.framework/Breakpad below it, and every
// failure is reported on standard error. For the program itself (no bundle) it is looked up
// where a Linux install keeps libraries: "libBreakpad.so" in the executable's folder, in
// ../lib/mattecore beside it, then on the system's library path; a miss (the usual case, the
// reporter is optional) prints nothing and leaves one note for the log (missNote). The
// program runs on without a reporter. Main thread only; only the first live loader loads
// anything.
class CrashReporter {
public:
    // A null path means the program's own bundle.
    explicit CrashReporter(const char* bundlePath);
    // Releases the reporter and unloads the library.
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    bool isRunning() const { return mBreakpad != nullptr; }
    // Why the program's own lookup loaded no reporter; empty when it did or a bundle was given.
    const QByteArray& missNote() const { return mMissNote; }

private:
    // The reporter from a loaded library; false (with the reason in `why`) when it lacks one.
    bool start(const QByteArray& bundle, QByteArray& why);
    // The program's own lookup in the places of a Linux install.
    void loadInstalled();

    QByteArray mMissNote;
    void* mBreakpad = nullptr;
    void* mLibrary = nullptr;
    static int mInstances;
};

} // namespace Tavno
