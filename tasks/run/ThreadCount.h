// How many threads compute a task's lines.
#pragma once

#include <cstddef>

namespace ortava {

// The most that a run takes when none is chosen.
inline constexpr std::size_t kMostDefaultThreads = 16;
// The most that can be chosen: enough for any machine the program runs on,
// few enough that the chunks in flight stay within a few tens of MiB.
inline constexpr std::size_t kMostThreads = 64;

// The cores available, at most kMostDefaultThreads.
std::size_t DefaultThreadCount();

}  // namespace ortava
