/*
 * Turns the limit files of the process's control groups into one count of cores. Each folder's
 * quota and period are parsed, divided into whole cores and folded into a running minimum, first
 * along a group's folders, then over the memberships. Throughout, 0 means no limit, so a word that
 * does not parse limits nothing.
 */
#include "core/tasks/CpuQuota.h"

#include "core/base/ControlGroups.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Tavno::Tasks {

namespace {

// Far above any machine's cores: a larger quota limits nothing.
constexpr std::int64_t kMostCores = 1 << 20;

// A positive whole number of a limit file, or 0 ("max", "-1", anything else).
std::int64_t positive(const std::string& word)
{
    // strtoll alone would skip leading spaces and accept a sign.
    if (word.empty() || word[0] < '0' || word[0] > '9')
        return 0;
    // strtoll reports overflow through errno but never clears it; a stale value would reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || v <= 0)
        return 0;
    return std::int64_t(v);
}

// Cores' worth of a quota per period, rounded up; 0 for none.
std::int64_t coresOf(std::int64_t quota, std::int64_t period)
{
    // Bounding the quotient also keeps the result within int for the cast in cpuQuotaCores.
    if (quota <= 0 || period <= 0 || quota / period >= kMostCores)
        return 0;
    // 150000 over 100000 gives 249999 / 100000 = 2 cores.
    return std::max<std::int64_t>(1, (quota + period - 1) / period);
}

// A plain minimum would let an unlimited folder's 0 erase another's limit: 0 and 4 give 4.
std::int64_t smallerOf(std::int64_t a, std::int64_t b)
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    return std::min(a, b);
}

std::int64_t unifiedCores(const std::string& hierarchy, const std::string& path)
{
    std::int64_t cores = 0;
    for (const std::string& folder : ControlGroups::foldersUp(hierarchy, path)) {
        // "max 100000" or "400000 100000".
        const std::vector<std::string> max = ControlGroups::words(folder + "/cpu.max", 2);
        if (max.size() == 2)
            cores = smallerOf(cores, coresOf(positive(max[0]), positive(max[1])));
    }
    return cores;
}

std::int64_t versionOneCores(const std::string& hierarchy, const std::string& path)
{
    std::int64_t cores = 0;
    for (const std::string& folder : ControlGroups::foldersUp(hierarchy, path)) {
        const std::vector<std::string> quota = ControlGroups::words(folder + "/cpu.cfs_quota_us", 1);
        const std::vector<std::string> period = ControlGroups::words(folder + "/cpu.cfs_period_us", 1);
        if (!quota.empty() && !period.empty())
            cores = smallerOf(cores, coresOf(positive(quota[0]), positive(period[0])));
    }
    return cores;
}

} // namespace

int cpuQuotaCores(const std::string& cgroupRoot, const std::string& selfCgroup)
{
    std::int64_t cores = 0;
    for (const ControlGroups::Membership& group : ControlGroups::memberships(selfCgroup)) {
        // A version 2 entry lists no controllers; its hierarchy may be mounted at the root or,
        // beside version 1, under "unified".
        if (group.controllers.empty())
            cores = smallerOf(cores, smallerOf(unifiedCores(cgroupRoot, group.path),
                                               unifiedCores(cgroupRoot + "/unified", group.path)));
        else if (ControlGroups::names(group, "cpu"))
            cores = smallerOf(cores, versionOneCores(cgroupRoot + "/cpu", group.path));
    }
    return int(cores);
}

} // namespace Tavno::Tasks
