#include "app/base/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace Tavno {

void openClosedStandardStreams()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is this one, the ones below being open already. Without
        // close-on-exec: a program started from here gets the same quiet streams.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != stream) {
            ::dup2(opened, stream);
            ::close(opened);
        }
    }
}

} // namespace Tavno
