#pragma once

// The OpenMP threads LibRaw's development runs on for one benchmark, so that its one-thread
// and all-thread times stand beside ours in the same run: n threads, or with 0 the library's
// own default (every core). The count before is restored afterwards.

#include <omp.h>

namespace RawBench {

class LibRawThreads {
public:
    explicit LibRawThreads(int n) : previous_(omp_get_max_threads())
    {
        if (n > 0)
            omp_set_num_threads(n);
    }
    ~LibRawThreads() { omp_set_num_threads(previous_); }
    LibRawThreads(const LibRawThreads&) = delete;
    LibRawThreads& operator=(const LibRawThreads&) = delete;

    // The threads a parallel region gets now.
    static int current() { return omp_get_max_threads(); }

private:
    int previous_;
};

} // namespace RawBench
