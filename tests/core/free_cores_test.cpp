// The count of other processes' running threads, read from the system's task records, and the
// threads a job keeps to beside them.
#include "core/tasks/FreeCores.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace FreeCores = Tavno::Tasks::FreeCores;

namespace {

TEST(FreeCores, a_record_runs_by_the_letter_after_the_commands_last_parenthesis)
{
    struct Case {
        const char* record;
        bool running;
    };
    const Case cases[] = {
        {"4711 (bash) R 1 4711 4711 0 -1 4194560 563 0 0 0\n", true},
        {"4711 (bash) S 1 4711 4711 0 -1 4194560 563 0 0 0\n", false},
        {"4711 (cc1plus) D 4700 4700\n", false},
        {"4711 (a (R) b) S 1 2 3\n", false},   // the command holds a state of its own
        {"4711 (x) R (y) S 1 2 3\n", false},   // a command with ") R (" in it
        {"4711 (my prog) R 1\n", true},        // spaces in the command
        {"4711 ()) R 1\n", true},
        {"4711 (busy) R", true},               // the state last of the text
        {"4711 (busy) R\n", true},
        {"4711 (busy) RX 1", false},
        {"4711 (busy)R 1", false},
        {"4711 (busy) ", false},
        {"4711 (busy)", false},
        {"4711 (busy", false},
        {"4711 busy R 1", false},
        {"4711 busy) R 1", false},               // no opening parenthesis
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeCores::recordSaysRunning(c.record, std::strlen(c.record)), c.running) << c.record;
    EXPECT_FALSE(FreeCores::recordSaysRunning(nullptr, 12));
    // Only the bytes given count, wherever the text goes on.
    const char cut[] = "4711 (busy) R 1";
    EXPECT_FALSE(FreeCores::recordSaysRunning(cut, 11));
}

// A folder laid out as the system's process folder: <pid>/task/<tid>/stat.
class ProcFolder {
public:
    ProcFolder() { EXPECT_TRUE(dir_.isValid()); }
    std::string root() const { return dir_.path().toStdString(); }
    void task(const std::string& pid, const std::string& tid, const std::string& record)
    {
        const std::string folder = root() + "/" + pid + "/task/" + tid;
        ASSERT_TRUE(makePath(folder)) << folder;
        std::ofstream(folder + "/stat") << record;
    }
    bool makePath(const std::string& path)
    {
        std::string at;
        for (std::size_t i = 1; i <= path.size(); ++i)
            if (i == path.size() || path[i] == '/') {
                at = path.substr(0, i);
                if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST)
                    return false;
            }
        return true;
    }

private:
    QTemporaryDir dir_;
};

TEST(FreeCores, the_running_threads_of_other_processes_are_counted_and_this_ones_left_out)
{
    ProcFolder proc;
    proc.task("100", "100", "100 (make) S 1\n");
    proc.task("100", "101", "101 (make) R 1\n");
    proc.task("200", "200", "200 (spin) R 1\n");
    proc.task("300", "300", "300 (us) R 1\n"); // this process: left out however busy
    proc.task("300", "301", "301 (us) R 1\n");
    proc.task("400", "400", "400 (odd) R\n");
    proc.task("400", "401", "401 (garbage\n");
    proc.task("500", "500", "");               // a record that went as it was read
    proc.task("self", "900", "900 (link) R 1\n"); // names that are not numbers
    proc.task("12x", "901", "901 (bad) R 1\n");
    proc.task("600", "not-a-task", "902 (bad) R 1\n");
    ASSERT_TRUE(proc.makePath(proc.root() + "/700")); // a process that ended meanwhile
    ASSERT_TRUE(proc.makePath(proc.root() + "/800/task/800")); // its record gone
    EXPECT_EQ(FreeCores::runningElsewhere(proc.root(), 300, 100), 3);
    // Nothing left out: this process's two count too.
    EXPECT_EQ(FreeCores::runningElsewhere(proc.root(), -1, 100), 5);
    // More records than allowed: unknown rather than a long read.
    // Seven records of others (the gone one among them) are within seven, not within six.
    EXPECT_EQ(FreeCores::runningElsewhere(proc.root(), 300, 7), 3);
    EXPECT_EQ(FreeCores::runningElsewhere(proc.root(), 300, 6), -1);
    EXPECT_EQ(FreeCores::runningElsewhere(proc.root() + "/missing", 300, 100), -1);
}

TEST(FreeCores, a_spinning_process_counts_on_the_real_system)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (volatile unsigned long k = 0;; k = k + 1) {
        }
    }
    // A spinning process runs or waits for a core at every instant.
    const int seen = FreeCores::runningElsewhere("/proc", long(::getpid()), 1 << 20);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_GE(seen, 1);
}

TEST(FreeCores, the_pool_keeps_to_the_free_cores_only_while_the_others_fill_at_most_three_quarters)
{
    struct Case {
        int threads, cores, busy, expected;
    };
    const Case cases[] = {
        {16, 16, 0, 16},  {16, 16, -1, 16}, // idle, unknown
        {16, 16, 1, 15},  {16, 16, 4, 12},  {16, 16, 8, 8},
        {16, 16, 9, 8},   {16, 16, 12, 8},  // never fewer than half the cores
        {16, 16, 13, 16}, {16, 16, 16, 16}, {16, 16, 40, 16}, // past three quarters, every thread
        {8, 16, 4, 8},    {4, 16, 8, 4},    // asked for fewer than are free
        {32, 16, 8, 8},   // asked for more than the cores
        {16, 15, 7, 8},   {16, 15, 3, 12},  {16, 1, 0, 16}, {16, 1, 1, 16},
        {2, 2, 1, 1},     {0, 16, 8, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeCores::poolBeside(c.threads, c.cores, c.busy), c.expected)
            << c.threads << " threads, " << c.cores << " cores, " << c.busy << " busy";
}

} // namespace
