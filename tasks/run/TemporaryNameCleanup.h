// Named temporary files that an interrupted program must not leave behind:
// while a name is watched, SIGINT and SIGTERM remove it before the program
// ends as the signal would have ended it.
#pragma once

#include <filesystem>

namespace ortava {

// Watches one name from construction to destruction. The handlers are set up
// with the first watch, and only for signals still at their default action,
// so a program or shell that ignores them keeps it that way. A name that does
// not fit the fixed table is simply not watched.
class WatchedTemporaryName {
 public:
  explicit WatchedTemporaryName(const std::filesystem::path& path);
  ~WatchedTemporaryName();
  WatchedTemporaryName(const WatchedTemporaryName&) = delete;
  WatchedTemporaryName& operator=(const WatchedTemporaryName&) = delete;

 private:
  int slot_;  // -1 when not watched
};

}  // namespace ortava
