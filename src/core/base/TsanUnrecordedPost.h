#pragma once

#include "core/base/Locking.h"

#ifdef TAVNO_TSAN
// In the runtime, not declared by every compiler's header.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace Tavno {

// A queued call of a functor hands the slot object that carries it to the receiver's thread
// through Qt's event queue, under Qt's own lock, and the receiver's thread frees it. Posted from
// another thread, the object's making is left unrecorded for the scope, so that its end is not
// taken for a race; the functor's own work on the receiver's thread is still checked. No-op in
// normal builds.
class TsanUnrecordedPost {
public:
    TsanUnrecordedPost()
    {
#ifdef TAVNO_TSAN
        __tsan_ignore_thread_begin();
#endif
    }
    ~TsanUnrecordedPost()
    {
#ifdef TAVNO_TSAN
        __tsan_ignore_thread_end();
#endif
    }
    TsanUnrecordedPost(const TsanUnrecordedPost&) = delete;
    TsanUnrecordedPost& operator=(const TsanUnrecordedPost&) = delete;
};

} // namespace Tavno
