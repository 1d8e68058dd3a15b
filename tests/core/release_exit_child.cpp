// A process that hands working memory to the release thread as the first thing it asks of the
// scheduler and ends at once, while that thread may still be setting the scheduler up or
// freeing: whatever the thread touches must outlive it. Exits 0 when nothing went wrong.
//
//   release_exit_child <objects>

#include "core/tasks/ReleaseLater.h"

#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    const int objects = argc > 1 ? std::atoi(argv[1]) : 1;
    for (int k = 0; k < objects; ++k)
        Tavno::Tasks::releaseLater(std::vector<char>(std::size_t(1) << 20, char(k)));
    return 0;
}
