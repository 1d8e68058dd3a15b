// The task scheduler's threads end after the last test of a program, while Qt is whole, as the
// program's own end has them do: a thread of the library that ends during the exit cleans up
// Qt's record of it while Qt's statics are destroyed, and crashed the exit now and then. Window
// tests keep their applications, and with them such records, until the process ends.
#include <gtest/gtest.h>

// Weak: a test program that uses no scheduler does not link it for this.
namespace Tavno::Tasks {
bool endThreads() __attribute__((weak));
}

namespace {

class EndThreadsAfterTests : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (&Tavno::Tasks::endThreads != nullptr)
            (void)Tavno::Tasks::endThreads();
    }
};

const bool g_threadsEnded = [] {
    ::testing::AddGlobalTestEnvironment(new EndThreadsAfterTests);
    return true;
}();

} // namespace
