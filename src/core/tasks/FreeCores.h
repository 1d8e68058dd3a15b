#pragma once

#include <cstddef>
#include <string>

// How many cores other processes leave free, and how many threads a job of many short loops
// should then keep to.
namespace Tavno::Tasks::FreeCores {

// Whether a task's record (the text of /proc/<pid>/task/<tid>/stat) says it runs or waits for a
// core: the state after the command's closing parenthesis, the last one of the text, as the
// command may hold parentheses and spaces of its own.
bool recordSaysRunning(const char* text, std::size_t length);

// The threads of other processes that run or wait for a core now, from the records under
// procRoot (procRoot/<pid>/task/<tid>/stat), those of selfPid left out; -1 when they cannot
// be counted: no such folder, or more than mostTasks records, which would take longer to read
// than a job gains.
int runningElsewhere(const std::string& procRoot, long selfPid, int mostTasks);

// The threads for a job asked to run on `threads` beside `busy` threads of other processes on
// `cores` cores: the cores they leave free, but no fewer than half of the cores, while they
// fill at most three quarters: more threads than cores only take turns with those processes,
// and each loop of the job then ends with whichever of its threads is off its core. Beyond
// that, `threads`: a thread takes turns anyway, and more of them get more turns. Never more
// than `threads`; `threads` when busy is unknown (negative).
int poolBeside(int threads, int cores, int busy);

} // namespace Tavno::Tasks::FreeCores
