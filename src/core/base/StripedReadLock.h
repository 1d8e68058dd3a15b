#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Tavno {

// A reader-writer lock for data that is read by every thread all the time and changed rarely:
// each reader counts itself on one of kStripes counters, each on its own cache line, so that
// readers on different stripes never write a line another reader uses. A writer raises its
// flag and waits until every stripe is empty; readers that meet the flag step back and wait.
// Not recursive; a reader never upgrades.
class StripedReadLock {
public:
    static constexpr unsigned kStripes = 16;

    // The stripe of the calling thread: threads are given stripes in turn on first use.
    static unsigned threadStripe()
    {
        static std::atomic<unsigned> next{0};
        thread_local const unsigned stripe = next.fetch_add(1, std::memory_order_relaxed) % kStripes;
        return stripe;
    }

    void lockForRead(unsigned stripe) const
    {
        std::atomic<std::uint32_t>& readers = stripes_[stripe].readers;
        for (;;) {
            readers.fetch_add(1);
            if (!writer_.load())
                return;
            readers.fetch_sub(1);
            while (writer_.load())
                std::this_thread::yield();
        }
    }
    void unlockForRead(unsigned stripe) const { stripes_[stripe].readers.fetch_sub(1); }

    void lockForWrite() const
    {
        writers_.lock();
        writer_.store(true);
        for (const Stripe& s : stripes_)
            while (s.readers.load() != 0)
                std::this_thread::yield();
    }
    void unlockForWrite() const
    {
        writer_.store(false);
        writers_.unlock();
    }

private:
    struct alignas(64) Stripe {
        std::atomic<std::uint32_t> readers{0};
    };
    mutable Stripe stripes_[kStripes];
    mutable std::atomic<bool> writer_{false};
    mutable std::mutex writers_;
};

class StripedReadLocker {
public:
    explicit StripedReadLocker(const StripedReadLock* l) : l_(l), stripe_(StripedReadLock::threadStripe())
    {
        l_->lockForRead(stripe_);
    }
    ~StripedReadLocker() { l_->unlockForRead(stripe_); }
    StripedReadLocker(const StripedReadLocker&) = delete;
    StripedReadLocker& operator=(const StripedReadLocker&) = delete;

private:
    const StripedReadLock* l_;
    unsigned stripe_;
};

class StripedWriteLocker {
public:
    explicit StripedWriteLocker(const StripedReadLock* l) : l_(l) { l_->lockForWrite(); }
    ~StripedWriteLocker() { l_->unlockForWrite(); }
    StripedWriteLocker(const StripedWriteLocker&) = delete;
    StripedWriteLocker& operator=(const StripedWriteLocker&) = delete;

private:
    const StripedReadLock* l_;
};

} // namespace Tavno
