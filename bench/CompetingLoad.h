#pragma once

// A competing load for the benchmarks of parallel operations: with MATTECORE_BENCH_LOAD set,
// the benchmark program starts busy-loop processes before its first benchmark and ends them
// when it exits, so that 1 thread and the default thread count can be compared on a loaded
// machine. MATTECORE_BENCH_LOAD=half takes half of the cores, a number that many processes.
// Each process spins on one core; it dies with the benchmark (also when that is killed).

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace BenchLoad {

class CompetingLoad {
public:
    explicit CompetingLoad(int processes)
    {
        const pid_t parent = ::getpid();
        for (int i = 0; i < processes; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent)
                    ::_exit(0);
                for (;;)
                    asm volatile("" ::: "memory");
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
        if (!pids_.empty())
            std::fprintf(stderr, "competing load: %zu busy-loop processes\n", pids_.size());
    }
    ~CompetingLoad()
    {
        for (pid_t pid : pids_)
            ::kill(pid, SIGKILL);
        for (pid_t pid : pids_)
            ::waitpid(pid, nullptr, 0);
    }
    CompetingLoad(const CompetingLoad&) = delete;
    CompetingLoad& operator=(const CompetingLoad&) = delete;

    // The processes MATTECORE_BENCH_LOAD asks for: 0 when unset.
    static int requested()
    {
        const char* text = std::getenv("MATTECORE_BENCH_LOAD");
        if (!text || !*text)
            return 0;
        const int cores = int(std::thread::hardware_concurrency());
        if (std::strcmp(text, "half") == 0)
            return cores > 1 ? cores / 2 : 1;
        const int n = std::atoi(text);
        return n > 0 && n <= 1024 ? n : 0;
    }

private:
    std::vector<pid_t> pids_;
};

// One load per benchmark program, started before main.
inline const CompetingLoad g_load(CompetingLoad::requested());

} // namespace BenchLoad
