#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QThread;

namespace Tavno::DataStorage {

// How much memory the machine lets this process keep, and how the tile store shares it with the
// large buffers of a run. The budget is the smaller of the memory limit of the process's control
// group (and of every group above it), the address-space limit and the physical memory, less a
// margin for everything else the program holds (libraries, thread stacks, the view, the heap).
// What other programs take of those limits is counted when a run starts and while it runs.
// The tile store keeps its resident chunks within the budget less what reservations hold, and
// swaps the rest; it never grows beyond its own fixed cap.
//
// Thread safety: every member may be called from any thread.
class MemoryBudget {
public:
    static constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;

    // Limits of the machine in bytes; 0 where there is none.
    struct Limits {
        std::uint64_t controlGroup = 0;
        std::uint64_t addressSpace = 0;
        std::uint64_t physical = 0;
    };

    // Reads the limits: the control group's from `selfCgroup` (the /proc/self/cgroup form) and the
    // files under `cgroupRoot` (memory.max of the unified hierarchy, memory.limit_in_bytes of the
    // version 1 memory hierarchy), the soft RLIMIT_AS and the physical memory. Tests pass folders
    // of their own.
    static Limits readLimits(const std::string& cgroupRoot = "/sys/fs/cgroup",
                             const std::string& selfCgroup = "/proc/self/cgroup");
    // The same limits less what other programs hold of them now: in each limited group, its
    // usage but the file cache and `own` (this process's resident memory); of the physical
    // memory, what `meminfo` (the /proc/meminfo form) gives as available, and `own`. Others in a
    // group whose limit is set above (a user's slice, a pod) or on the machine leave the process
    // only the rest before the kernel kills.
    static Limits readRoom(const std::string& cgroupRoot = "/sys/fs/cgroup",
                           const std::string& selfCgroup = "/proc/self/cgroup",
                           const std::string& meminfo = "/proc/meminfo", std::uint64_t own = residentBytes());
    // The budget of those limits: what tile memory and reserved buffers together may hold.
    static std::uint64_t budgetFor(const Limits& limits);

    // The process's budget, read from the machine at first use (at start-up: the tile store
    // takes its limit from it). This first use also fixes the C library's heap thresholds, so
    // that freed memory goes back, and under an address-space limit bounds its heap arenas,
    // each of which would take 64 MiB of addresses.
    static std::uint64_t total();
    // The budget as other programs leave it now: the smaller of total() and the budget of
    // readRoom(). A few files are read: once per look of a run, not per tile.
    static std::uint64_t budgetNow();
    // Where budgetNow() reads the room (the readRoom() files): tests whose figures must not
    // depend on what the machine has free give files of their own.
    static void setRoomFiles(const std::string& cgroupRoot, const std::string& selfCgroup,
                             const std::string& meminfo);
    // Replaces it (tests, and programs that know better); applies the tile limit.
    static void setTotal(std::uint64_t bytes);
    // Bytes that live reservations hold.
    static std::uint64_t reserved();
    // What tile memory may hold resident now: total() less reserved(), in bytes.
    static std::uint64_t tileBytes();
    // The tile store's chunk limit for tileBytes(), within the store's own bounds.
    static unsigned tileChunkLimit();
    // Sets the tile store's chunk limit to tileChunkLimit(), evicting what no longer fits.
    static void applyTileLimit();

    // Free bytes on the file system of `folder` for an unprivileged writer; the largest value
    // when that cannot be found out (nothing is refused on a guess).
    static std::uint64_t freeDiskBytes(const std::string& folder);
    // The process's resident memory now, in bytes (0 when it cannot be read).
    static std::uint64_t residentBytes();
    // The resident memory that is not tile memory (live chunks and the kept reserve).
    static std::uint64_t nonTileBytes();

    // Memory that a closed document and a finished run leave unused goes back to the system:
    // the releases under way are awaited, freed tile memory beyond `keep` bytes is given back
    // and the C library's heaps return their free pages.
    static constexpr std::uint64_t kKeptReserve = 64 * kMiB;
    static void handBack(std::uint64_t keep = kKeptReserve);
    // What layers above keep between calls for speed (scratch channels of the blurs) is let go
    // of by the functions they register here once (a second registration of the same function
    // changes nothing); handBack calls them first. Any thread.
    using Releaser = void (*)();
    static void addReleaser(Releaser releaser);
    // The same on the release thread, after what was handed to it before (a replaced
    // document's planes): the caller does not wait.
    static void handBackLater(std::uint64_t keep = kKeptReserve);
    // The disk space of the swap file's free blocks goes back (a run's tiles, once they are
    // let go of), on the release thread after what was handed to it before. handBack does it
    // too.
    static void releaseSwapLater();

    // Memory taken out of the budget for buffers that are not tiles, while the object lives: the
    // tile store's limit is lowered at once (evicting to the swap file what no longer fits) and
    // raised again when it ends.
    class Reservation {
    public:
        explicit Reservation(std::uint64_t bytes);
        ~Reservation();
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;
        std::uint64_t bytes() const { return bytes_; }

    private:
        std::uint64_t bytes_;
    };

    // Watches the process's memory while a run goes on, on a thread of its own every few
    // milliseconds. As the run's own memory (what it holds beside tiles, over what the process
    // held when the watch began) grows beyond the reservations, the tile store gives way: its
    // limit is lowered and chunks go to the swap file; so it does as other programs take memory
    // (budgetNow()). When the run's memory leaves less than `tileMinimum` for tiles of that
    // budget, the run has outgrown it: `onOutgrown` is called once, on the watching thread, and
    // outgrown() answers true from then on. The tile limit is set from the budget again when
    // the watch ends.
    class RunWatch {
    public:
        RunWatch(std::uint64_t tileMinimum, std::function<void()> onOutgrown);
        ~RunWatch();
        RunWatch(const RunWatch&) = delete;
        RunWatch& operator=(const RunWatch&) = delete;
        bool outgrown() const { return outgrown_.load(); }

    private:
        void look();

        const std::uint64_t tileMinimum_;
        const std::uint64_t base_;
        const std::function<void()> onOutgrown_;
        std::atomic<bool> outgrown_{false};
        std::atomic<bool> stop_{false};
        unsigned limit_ = 0;
        std::unique_ptr<QThread> thread_;
    };
};

} // namespace Tavno::DataStorage
