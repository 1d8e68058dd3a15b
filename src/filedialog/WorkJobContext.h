#pragma once

#include "document/jobs/WorkJobContext.h"
#include "document/jobs/WorkThread.h"

class QObject;

namespace Tavno::Document::FileFormat {

// The file dialog's workers run the document model's job loop; this adds what the dialog's
// two users expect of it: low priority, and a size travelling with each piece of job data.
using WorkThread = Tavno::Document::WorkThread;

// The receiving side of a blocking hand-over, for the thread sanitizer (Qt's own is invisible
// to it): what the worker did before the signal is seen by the slot, and what the slot read or
// did is seen by the worker once the signal returns. The first statement of a receiving slot.
class HandOverScope {
public:
    explicit HandOverScope(const void* userData);
    ~HandOverScope();
    HandOverScope(const HandOverScope&) = delete;
    HandOverScope& operator=(const HandOverScope&) = delete;

private:
    const void* userData_;
};

class WorkJobContext : public Tavno::Document::WorkJobContext {
public:
    // The base with QThread::LowPriority: the dialog's workers never compete with the GUI.
    void InitJobContext(const QObject* receiver, const char* slot, bool enabled);
    // Hands (data, size) to DoFillJobData under the job mutex and wakes the worker; the same
    // rules as the base (ignored inside a fill, direct inside a JobLock).
    void FillJobData(const void* data, int size);

protected:
    // Called with the job mutex held; `data` is valid only during the call.
    virtual void DoFillJobData(const void* data, int size) = 0;

private:
    void DoFillJobData(const void* packed) final;
};

} // namespace Tavno::Document::FileFormat
