#pragma once

// Working storage for the blocks of parallel loops (internal).

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace Tavno::DataStorage {

// Lanes of working storage lent to the blocks of one operation's parallel loops: a block
// borrows a lane for its work, uses it alone, and the loan returns it at the block's end. A
// lane is made on first need and reused by later blocks (with whatever they left in it), so an
// operation holds at most as many lanes as blocks run at once, and none survives the pool.
// Borrowing and returning take a short lock; the work itself shares nothing. A thread gets
// back a lane it gave back where one is free: that lane's buffers are still in its core's
// caches, where another core's would first be fetched from the one that wrote them last.
template <typename Lane>
class LanePool {
public:
    class Loan {
    public:
        explicit Loan(LanePool& pool) : pool_(pool), lane_(pool.take()) {}
        ~Loan() { pool_.give(lane_); }
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;

        Lane& operator*() const { return *lane_; }
        Lane* operator->() const { return lane_; }

    private:
        LanePool& pool_;
        Lane* lane_;
    };

    LanePool() = default;
    LanePool(const LanePool&) = delete;
    LanePool& operator=(const LanePool&) = delete;

    // Any thread.
    Loan borrow() { return Loan(*this); }

private:
    Lane* take()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!free_.empty()) {
                const void* me = threadToken();
                size_t at = free_.size() - 1;
                for (size_t i = free_.size(); i-- > 0;)
                    if (free_[i].owner == me) {
                        at = i;
                        break;
                    }
                Lane* lane = free_[at].lane;
                free_[at] = free_.back();
                free_.pop_back();
                return lane;
            }
        }
        auto lane = std::make_unique<Lane>();
        std::lock_guard<std::mutex> lock(mutex_);
        // Room for every lane in the free list now, so that giving back never allocates.
        free_.reserve(lanes_.size() + 1);
        lanes_.push_back(std::move(lane));
        return lanes_.back().get();
    }

    void give(Lane* lane)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back({lane, threadToken()});
    }

    // Tells the threads apart: the address of a thread's own variable.
    static const void* threadToken()
    {
        static thread_local char token;
        return &token;
    }

    struct Free {
        Lane* lane;
        const void* owner; // the thread that gave it back
    };

    std::mutex mutex_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    std::vector<Free> free_;
};

} // namespace Tavno::DataStorage
