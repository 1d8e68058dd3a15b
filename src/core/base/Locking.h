#pragma once

#include <QMutex>
#include <QReadWriteLock>
#include <QRecursiveMutex>

#if defined(__SANITIZE_THREAD__)
#define TAVNO_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TAVNO_TSAN 1
#endif
#endif

#ifdef TAVNO_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace Tavno {

// Debian's Qt is not built for ThreadSanitizer: the hand-over of a QMutex between threads
// happens inside the uninstrumented library and is invisible to it. Our lockers announce
// the acquire and release on the mutex address so that races in our own code stay
// detectable while Qt's own locking is trusted. No-ops in normal builds.
inline void tsanAcquire(const void* address)
{
#ifdef TAVNO_TSAN
    __tsan_acquire(const_cast<void*>(address));
#else
    (void)address;
#endif
}

inline void tsanRelease(const void* address)
{
#ifdef TAVNO_TSAN
    __tsan_release(const_cast<void*>(address));
#else
    (void)address;
#endif
}

// Scoped lock of a QMutex or QRecursiveMutex. Use it instead of QMutexLocker.
template <typename M>
class tMutexLocker {
public:
    explicit tMutexLocker(M* m) : m_(m)
    {
        m_->lock();
        tsanAcquire(m_);
    }
    ~tMutexLocker() { unlock(); }
    tMutexLocker(const tMutexLocker&) = delete;
    tMutexLocker& operator=(const tMutexLocker&) = delete;

    void unlock()
    {
        if (m_) {
            tsanRelease(m_);
            m_->unlock();
            m_ = nullptr;
        }
    }

private:
    M* m_;
};

using MutexLocker = tMutexLocker<QMutex>;
using RecursiveMutexLocker = tMutexLocker<QRecursiveMutex>;

// Scoped read or write lock of a QReadWriteLock. Use these instead of QReadLocker and
// QWriteLocker. (Readers are announced like writers, which only over-synchronises readers.)
template <void (QReadWriteLock::*Lock)()>
class tReadWriteLocker {
public:
    explicit tReadWriteLocker(QReadWriteLock* l) : l_(l)
    {
        (l_->*Lock)();
        tsanAcquire(l_);
    }
    ~tReadWriteLocker() { unlock(); }
    tReadWriteLocker(const tReadWriteLocker&) = delete;
    tReadWriteLocker& operator=(const tReadWriteLocker&) = delete;
    void unlock()
    {
        if (l_) {
            tsanRelease(l_);
            l_->unlock();
            l_ = nullptr;
        }
    }

private:
    QReadWriteLock* l_;
};

using ReadLocker = tReadWriteLocker<&QReadWriteLock::lockForRead>;
using WriteLocker = tReadWriteLocker<&QReadWriteLock::lockForWrite>;

} // namespace Tavno
