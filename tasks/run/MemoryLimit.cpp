#include "tasks/run/MemoryLimit.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>

namespace ortava {
namespace {

constexpr rlim_t kArenaReservation = rlim_t{64} << 20;
constexpr rlim_t kMostArenas = 64;

}  // namespace

void FitAllocatorToAddressLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  const rlim_t arenas = std::clamp<rlim_t>(limit.rlim_cur / 4 / kArenaReservation, 1, kMostArenas);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): called at the program's start, before any thread
  ::mallopt(M_ARENA_MAX, int(arenas));
}

}  // namespace ortava
