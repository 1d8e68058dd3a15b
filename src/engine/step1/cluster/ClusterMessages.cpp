/*
 * Prints the library's messages to standard output, the warning and error forms prefixed with a
 * process-wide program name that clusterMessageInit may replace.
 */
#include "engine/step1/cluster/ClusterMessages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Tavno::Cluster {

namespace {
std::string& programName()
{
    // Built at the first call, so the name is ready even for a message printed during static
    // initialisation.
    static std::string name = "cluster";
    return name;
}

// The message and its line end, flushed at once.
void printLine(const char* format, va_list args)
{
    std::vprintf(format, args);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

void clusterMessageInit(const char* name)
{
    programName() = name ? name : "";
}

void clusterMessageTerm() {}

void clusterWarning(const char* format, ...)
{
    std::printf("Warning: %s: ", programName().c_str());
    va_list args;
    va_start(args, format);
    printLine(format, args);
    va_end(args);
}

void clusterInfo(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printLine(format, args);
    va_end(args);
}

void clusterError(int status, const char* format, ...)
{
    std::printf("Error %d: %s: ", status, programName().c_str());
    va_list args;
    va_start(args, format);
    printLine(format, args);
    va_end(args);
    // std::exit runs the atexit handlers but does not unwind the stack, so the callers' local
    // objects are not destroyed.
    std::exit(status);
}

} // namespace Tavno::Cluster
