#pragma once

#include <algorithm>
#include <vector>

#include <csignal>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Child processes that spin for as long as the object lives: each is runnable the whole time,
// also while it waits for a core, so the cores the system leaves a job of ours are at most the
// online ones less these, whatever else the machine runs.
namespace TestSupport {

class SpinningProcesses {
public:
    explicit SpinningProcesses(int count)
    {
        const pid_t parent = ::getpid();
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // A test that dies leaves none behind.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent)
                    ::_exit(0);
                for (volatile unsigned n = 0;; n = n + 1) {
                }
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
    }
    ~SpinningProcesses()
    {
        for (const pid_t pid : pids_)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : pids_)
            ::waitpid(pid, nullptr, 0);
    }
    SpinningProcesses(const SpinningProcesses&) = delete;
    SpinningProcesses& operator=(const SpinningProcesses&) = delete;

    int started() const { return int(pids_.size()); }

    // The most threads a job started now may be given: the online cores less the spinners.
    long mostThreadsLeft() const { return std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN) - long(pids_.size())); }

    // Whether the system's count of runnable threads tells this process's free cores: not when
    // it may run on only some of the cores.
    static bool othersAreCounted()
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        return ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 &&
               CPU_COUNT(&allowed) == ::sysconf(_SC_NPROCESSORS_ONLN);
    }

private:
    std::vector<pid_t> pids_;
};

} // namespace TestSupport
