#include "tasks/run/TemporaryNameCleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace ortava {
namespace {

// A signal handler may only read lock-free atomics and plain memory, so the
// names live in a fixed table of fixed buffers.
enum SlotState : int { kFree, kFilling, kWatched };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};

constexpr std::size_t kSlots = 64;
std::array<Slot, kSlots> slots;

void RemoveWatchedAndEnd(int signal) {
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == kWatched) ::unlink(slot.path);
  }
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  ::sigaction(signal, &standard, nullptr);
  ::raise(signal);  // delivered once the handler returns: the usual end and status
}

void InstallHandlers() {
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction handler {};
    handler.sa_handler = RemoveWatchedAndEnd;
    sigemptyset(&handler.sa_mask);
    ::sigaction(signal, &handler, nullptr);
  }
}

}  // namespace

WatchedTemporaryName::WatchedTemporaryName(const std::filesystem::path& path) : slot_(-1) {
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  const std::string& text = path.native();
  if (text.size() >= PATH_MAX) return;
  for (std::size_t i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) continue;
    std::memcpy(slots[i].path, text.c_str(), text.size() + 1);
    slots[i].state.store(kWatched, std::memory_order_release);
    slot_ = int(i);
    return;
  }
}

WatchedTemporaryName::~WatchedTemporaryName() {
  if (slot_ >= 0) slots[std::size_t(slot_)].state.store(kFree, std::memory_order_release);
}

}  // namespace ortava
