// How many threads compute a task's lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ortava {

// The most that a run takes when none is chosen.
inline constexpr std::size_t kMostDefaultThreads = 16;
// The most that can be chosen: enough for any machine the program runs on,
// few enough that the chunks in flight stay within a few tens of MiB.
inline constexpr std::size_t kMostThreads = 64;

// The CPUs that the process may use: those of its affinity mask (taskset),
// fewer where its control group's CPU quota allows less; at least 1 and at
// most kMostDefaultThreads.
std::size_t DefaultThreadCount();

// The CPUs that a control group's quota amounts to, rounded up: from the
// text of cgroup v2's cpu.max ("150000 100000", or "max 100000" for none),
// or nothing where there is no quota.
std::optional<std::size_t> CpusOfQuota(std::string_view cpuMax);

}  // namespace ortava
