#pragma once

#include <string>

namespace Tavno::Tasks {

// The cores' worth of processor time the process's control groups grant it (a container's CPU
// limit, systemd's CPUQuota), rounded up: the smallest over the group and every group above it,
// in the unified hierarchy (cpu.max) and in version 1's (cpu.cfs_quota_us over cpu.cfs_period_us).
// 0 when none limits it. More threads than that take turns on the granted time, and every loop
// then waits for a thread that has none left. Tests pass folders of their own.
int cpuQuotaCores(const std::string& cgroupRoot = "/sys/fs/cgroup",
                  const std::string& selfCgroup = "/proc/self/cgroup");

} // namespace Tavno::Tasks
