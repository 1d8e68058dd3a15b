#pragma once

// How many threads a parallel stage starting now can keep on cores of their own. Threads of
// other processes that never sleep hold their cores: the system wakes ours on the cores they
// leave, so threads beyond those share them in turns, and a stage of fixed blocks then ends
// with a block that waited for its core while the others' workers spun. OpenMP's dynamic
// threads answer the same way: run on the cores the machine has free. The blocks, and so the
// results, do not depend on the answer.
#include <vector>

namespace Tavno::Tasks {

class CoreShare {
public:
    // The rule: the cores other processes leave free, never more than the count asked for nor
    // fewer than half of the cores (at least 2), where those are a quarter of the cores or
    // more; else, and without such a load, the count asked for. Any count from half of the
    // cores up thus runs on the same threads beside busy loops on half of them.
    // configured >= 2.
    static int threadsFor(int configured, int cores, double othersBusy);

    // The busy time in clock ticks (user, nice, system, irq, softirq, steal) of the cores the
    // process may run on (cpus[k] for core k; every core where cpus is null or too short) from
    // the text of /proc/stat: other processes on cores this one never runs on take none of its
    // share. -1 when no core's line is there or one of them is damaged.
    static long long busyTicks(const char* statText, const std::vector<bool>* cpus);

    // threadsFor with the cores other processes kept busy over the last tenth of a second or
    // more: the system's busy time less this process's own. Sampled at most every 25 ms, from
    // whichever stage starts then; before a window is there, and where the system gives no
    // figures, configured.
    static int threadsNow(int configured);

    // For tests: the busy cores of other processes taken as given; a negative value measures
    // again.
    static void assumeOthersBusy(double cores);
};

} // namespace Tavno::Tasks
