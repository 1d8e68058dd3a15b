// Prints the scheduler's thread count as a program started in its place sees it.
#include "core/tasks/TaskScheduler.h"

#include <cstdio>

int main()
{
    std::printf("%d\n", Tavno::Tasks::threadCount());
    return 0;
}
