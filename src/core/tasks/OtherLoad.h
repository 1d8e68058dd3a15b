#pragma once

#include <string>

// How many threads of other programs want a core now. A long parallel job on more threads than
// the cores other programs leave free has its threads taken off their cores in turn, and each
// of its loops then waits for the one that is off: it runs slower than on fewer threads.
namespace Tavno::Tasks {

// The threads of other processes that are running or ready to run at this moment: the
// system's count of runnable threads (the fourth field of `loadAverage`, "4/1234") less this
// process's own that are (state R in `ownTasks`/<tid>/stat). -1 when either cannot be read or
// makes no sense. Tests pass files of their own.
int otherRunnableThreads(const std::string& loadAverage = "/proc/loadavg",
                         const std::string& ownTasks = "/proc/self/task");

// The cores the process may run on that other programs leave free now, at least 1; 0 when that
// cannot be told: the count above is unknown, or the process may run on only some of the
// machine's cores, whose others' load the system's count includes. Up to two threads of others
// are not counted: threads that run for a moment (the display server, a terminal) are found
// running at any time on an idle machine.
int coresLeftFree();

} // namespace Tavno::Tasks
