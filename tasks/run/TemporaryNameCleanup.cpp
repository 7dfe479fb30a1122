#include "tasks/run/TemporaryNameCleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>

#include "tasks/run/Descriptor.h"

namespace ortava {
namespace {

constexpr std::size_t kSuffixDigits = 16;
// A stray written to less than this ago may be a living run's file that is
// not locked yet.
constexpr std::time_t kStrayAgeSeconds = 10;

// A signal handler may only read lock-free atomics and plain memory, so the
// names live in a fixed table of fixed buffers.
enum SlotState : int { kFree, kFilling, kWatched };

struct Slot {
  std::atomic<int> state{kFree};
  int folder = -1;
  char name[NAME_MAX + 1];
};

constexpr std::size_t kSlots = 64;
std::array<Slot, kSlots> slots;

// Every signal whose default action ends the program (SIGKILL and SIGSTOP
// cannot be caught; the faults of the program itself are left to their core dump).
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGALRM, SIGUSR1, SIGUSR2,
                                  SIGXCPU, SIGXFSZ, SIGPIPE, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR};

void RemoveWatchedAndEnd(int signal) {
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == kWatched) ::unlinkat(slot.folder, slot.name, 0);
  }
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  ::sigaction(signal, &standard, nullptr);
  (void)::raise(signal);  // delivered once the handler returns: the usual end and status
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool IsTemporaryNameOf(std::string_view name, std::string_view entry) {
  if (name.size() != entry.size() + 2 + kSuffixDigits || name[0] != '.') return false;
  if (name.substr(1, entry.size()) != entry || name[entry.size() + 1] != '.') return false;
  for (char c : name.substr(entry.size() + 2))
    if (!IsHexDigit(c)) return false;
  return true;
}

// Removes `name` when it is a regular file that nobody holds locked and that
// is old enough; the entry is checked to still be the very file locked.
void RemoveIfStray(int folder, const char* name) {
  Descriptor file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.isOpen()) return;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  if (std::time(nullptr) - status.st_mtime < kStrayAgeSeconds) return;
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;  // a living run's
  struct stat entry {};
  if (::fstatat(folder, name, &entry, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (entry.st_dev == status.st_dev && entry.st_ino == status.st_ino) ::unlinkat(folder, name, 0);
}

}  // namespace

std::string TemporaryNameFor(std::string_view entry) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[kSuffixDigits + 1];
  (void)std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
  return "." + std::string(entry) + "." + suffix;
}

void RemoveWatchedNamesOnSignals() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    for (int signal : kEndingSignals) {
      struct sigaction current {};
      if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
      struct sigaction handler {};
      handler.sa_handler = RemoveWatchedAndEnd;
      sigemptyset(&handler.sa_mask);
      ::sigaction(signal, &handler, nullptr);
    }
  });
}

void MarkTemporaryAlive(int descriptor) { (void)::flock(descriptor, LOCK_EX | LOCK_NB); }

void RemoveStrayTemporaries(int folder, std::string_view entry) {
  int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return;
  DIR* listing = ::fdopendir(readable);
  if (listing == nullptr) {
    ::close(readable);
    return;
  }
  while (const dirent* found = ::readdir(listing)) {
    if (IsTemporaryNameOf(found->d_name, entry)) RemoveIfStray(folder, found->d_name);
  }
  ::closedir(listing);
}

WatchedTemporaryName::WatchedTemporaryName(int folder, std::string_view name) : slot_(-1) {
  if (name.size() > NAME_MAX) return;
  for (std::size_t i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) continue;
    slots[i].folder = folder;
    std::memcpy(slots[i].name, name.data(), name.size());
    slots[i].name[name.size()] = '\0';
    slots[i].state.store(kWatched, std::memory_order_release);
    slot_ = int(i);
    return;
  }
}

WatchedTemporaryName::~WatchedTemporaryName() {
  if (slot_ >= 0) slots[std::size_t(slot_)].state.store(kFree, std::memory_order_release);
}

}  // namespace ortava
