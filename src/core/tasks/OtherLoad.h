#pragma once

#include <string>

#include <sys/types.h>
#include <unistd.h>

// How many threads of other programs want a core now. A long parallel job on more threads than
// the cores other programs leave free has its threads taken off their cores in turn, and each
// of its loops then waits for the one that is off: it runs slower than on fewer threads.
namespace Tavno::Tasks {

// The threads of other processes that are running or ready to run at this moment at this
// process's priority or above (a niced background job takes next to nothing from ours), read
// from `procRoot` as the kernel lays it out: the system's count of runnable threads in
// "loadavg" ("0.52 0.48 0.40 9/1187 41234"), less this process's own (state R in
// <self>/task/<tid>/stat); when more than two remain, each other process's threads are looked
// at for their state and priority. -1 when the files cannot be read or make no sense. Tests
// pass folders of their own.
int otherRunnableThreads(const std::string& procRoot = "/proc", pid_t self = ::getpid());

// The cores the process may run on that other programs leave free now, at least 1; 0 when that
// cannot be told: the count above is unknown, or the process may run on only some of the
// machine's cores, whose others' load the system's count includes. Up to two threads of others
// are not counted: threads that run for a moment (the display server, a terminal) are found
// running at any time on an idle machine.
int coresLeftFree();

} // namespace Tavno::Tasks
