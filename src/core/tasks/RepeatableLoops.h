#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace Tavno::Tasks {

// Loops over blocks [0, count) whose every run of a block computes the same result from inputs
// that nothing changes while a run may still be going, into memory of its own: a thread with no
// block left to take runs again a block that has no result yet, and the first run of each block
// to finish gives its result. A thread the machine takes off its core inside a block then holds
// up nobody: the loop ends once the threads that are running have every result. Meant for many
// short loops one after another (each would otherwise wait for its slowest thread).
// Runs left behind go on after their loop has returned, on inputs the body owns (captured by
// value) or that outlive this object: wait() and the destructor wait for them. The calling
// thread takes part in every loop and can finish it alone, so a loop never waits for a thread.
// Use an object from one thread. With one thread, the blocks run in order on the caller.
class RepeatableLoops {
public:
    // A loop: its blocks' results, once run has returned.
    class Loop {
    public:
        virtual ~Loop();
        Loop(const Loop&) = delete;
        Loop& operator=(const Loop&) = delete;
        std::int64_t count() const { return count_; }

    protected:
        explicit Loop(std::int64_t count);
        const void* result(std::int64_t k) const { return published_[std::size_t(k)].load(std::memory_order_acquire); }

    private:
        friend class RepeatableLoops;
        // A new result of block k (never null); may throw.
        virtual void* attempt(std::int64_t k) const = 0;
        virtual void discard(void* result) const noexcept = 0;
        // Takes blocks nobody has taken, then runs blocks without a result from block `from`
        // on, until every block has one (caller) or until a pass finds none (helper). A helper
        // stops at what a run throws: the caller runs that block again and meets it there.
        // Helpers stop too once the caller has left the loop by an exception.
        void work(bool caller, std::int64_t from);
        // Runs block k and keeps the result if it is the first; false when a helper's run threw.
        bool tryBlock(std::int64_t k, bool caller);

        std::int64_t count_;
        std::atomic<std::int64_t> next_{0};
        std::atomic<std::int64_t> finished_{0};
        std::atomic<bool> abandoned_{false};
        std::unique_ptr<std::atomic<void*>[]> published_;
    };

    template <class R>
    class Results : public Loop {
    public:
        ~Results() override
        {
            for (std::int64_t k = 0; k < count(); ++k)
                delete static_cast<const R*>(result(k));
        }
        const R& operator[](std::int64_t k) const { return *static_cast<const R*>(result(k)); }

    protected:
        using Loop::Loop;

    private:
        void discard(void* r) const noexcept override { delete static_cast<R*>(r); }
    };

    RepeatableLoops();
    ~RepeatableLoops();
    RepeatableLoops(const RepeatableLoops&) = delete;
    RepeatableLoops& operator=(const RepeatableLoops&) = delete;

    // Runs body(k) -> std::unique_ptr<R> for every block, from several threads at once, and
    // returns when each block has a result. The first exception the caller's own run of a
    // block throws is rethrown (the results are then incomplete).
    template <class R, class Body>
    std::shared_ptr<const Results<R>> run(std::int64_t count, Body body)
    {
        auto loop = std::make_shared<Typed<R, Body>>(count, std::move(body));
        start(loop);
        return loop;
    }

    // Waits for the runs left behind by the loops so far.
    void wait();

private:
    template <class R, class Body>
    class Typed final : public Results<R> {
    public:
        Typed(std::int64_t count, Body body) : Results<R>(count), body_(std::move(body)) {}

    private:
        void* attempt(std::int64_t k) const override { return body_(k).release(); }
        const Body body_;
    };

    void start(const std::shared_ptr<Loop>& loop);

    void* group_ = nullptr;
    bool waited_ = true;
};

} // namespace Tavno::Tasks
