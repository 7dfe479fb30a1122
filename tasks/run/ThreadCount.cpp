#include "tasks/run/ThreadCount.h"

#include <algorithm>
#include <thread>

namespace ortava {

std::size_t DefaultThreadCount() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostDefaultThreads);
}

}  // namespace ortava
