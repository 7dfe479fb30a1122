#include "tasks/run/MemoryLimit.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>

namespace ortava {
namespace {

constexpr rlim_t kArenaReservation = rlim_t{64} << 20;
constexpr rlim_t kMostArenas = 4;
constexpr int kMappedBlockBytes = 64 * 1024;

}  // namespace

void FitAllocatorToTheRun() {
  rlim_t arenas = kMostArenas;
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    arenas = std::clamp<rlim_t>(limit.rlim_cur / 4 / kArenaReservation, 1, kMostArenas);
  // NOLINTBEGIN(concurrency-mt-unsafe): called at the program's start, before any thread
  ::mallopt(M_ARENA_MAX, int(arenas));
  // A fixed threshold also stops glibc from raising it after the first such free.
  ::mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
  // NOLINTEND(concurrency-mt-unsafe)
}

}  // namespace ortava
