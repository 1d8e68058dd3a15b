#pragma once

namespace Tavno {

// Loads the crash reporter at run time from the application bundle, when it is there, and
// keeps it running until destruction. On Linux the bundle is the executable's folder and the
// reporter the shared library Contents/Frameworks/Breakpad.framework/Breakpad below it, with
//   void* BreakpadCreate(const char* bundlePath);        // null: no reporter
//   void BreakpadSetKeyValue(void* reporter, const char* key, const char* value); // UTF-8
//   void BreakpadRelease(void* reporter);
// Every failure is reported on standard error only; the program runs on without a reporter.
// Main thread only; only the first live loader loads anything.
class CrashReporter {
public:
    // A null path means the program's own bundle.
    explicit CrashReporter(const char* bundlePath);
    // Releases the reporter and unloads the library.
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    bool isRunning() const { return mBreakpad != nullptr; }

private:
    void* mBreakpad = nullptr;
    void* mLibrary = nullptr;
    static int mInstances;
};

} // namespace Tavno
