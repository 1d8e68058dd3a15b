#pragma once

#include <QThread>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace ShellTest {

// While it lives, the system refuses to start `thread`: the thread asks for a stack larger than
// what the address space limit leaves, a limit that binds the superuser too. Stacks of threads
// that ended are reused by the C library only for requests of their size, so no cached one
// serves this request.
class RefusedThreadStart {
public:
    explicit RefusedThreadStart(QThread& thread) : m_Thread(thread), m_StackSize(thread.stackSize())
    {
        ::getrlimit(RLIMIT_AS, &m_Limit);
        m_Thread.setStackSize(kStack);
        rlimit lower = m_Limit;
        lower.rlim_cur = addressSpaceInUse() + kStack / 4;
        if (m_Limit.rlim_cur == RLIM_INFINITY || lower.rlim_cur < m_Limit.rlim_cur)
            m_Lowered = ::setrlimit(RLIMIT_AS, &lower) == 0;
    }
    ~RefusedThreadStart()
    {
        if (m_Lowered)
            ::setrlimit(RLIMIT_AS, &m_Limit);
        m_Thread.setStackSize(m_StackSize);
    }
    RefusedThreadStart(const RefusedThreadStart&) = delete;
    RefusedThreadStart& operator=(const RefusedThreadStart&) = delete;

    bool active() const { return m_Lowered; }

private:
    static constexpr uint kStack = 1u << 30;

    // The process's mapped bytes now (VmSize).
    static rlim_t addressSpaceInUse()
    {
        rlim_t bytes = 0;
        if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
            char line[256];
            unsigned long long kb = 0;
            while (std::fgets(line, sizeof line, status))
                if (std::sscanf(line, "VmSize: %llu kB", &kb) == 1)
                    bytes = rlim_t(kb) * 1024;
            std::fclose(status);
        }
        return bytes;
    }

    QThread& m_Thread;
    const uint m_StackSize;
    rlimit m_Limit{};
    bool m_Lowered = false;
};

} // namespace ShellTest
