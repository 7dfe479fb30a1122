// The hidden names under which a new result file is written where the file
// system has no unnamed files (FUSE, CIFS, NFSv3), or that an unnamed one
// takes just before its rename, and what keeps them from being left behind:
// while a name is watched, every signal whose default action ends the
// program removes it before the program ends as the signal would have ended
// it; and each run removes the names that a run which no longer exists left
// (a SIGKILL, a power cut), known by the lock that a living run holds on
// its file.
#pragma once

#include <string>
#include <string_view>

namespace ortava {

// A new hidden name beside `entry`: "." + entry + "." + 16 hexadecimal digits.
std::string TemporaryNameFor(std::string_view entry);

// Takes the lock that tells a living run's temporary file from a stray; on
// the file just created, before anything is written.
void MarkTemporaryAlive(int descriptor);

// Removes the temporary files of `entry` in `folder` that no living run
// holds and that are old enough not to have just been created.
void RemoveStrayTemporaries(int folder, std::string_view entry);

// Watches one name from construction to destruction. The handlers are set up
// with the first watch, and only for signals still at their default action,
// so a program or shell that ignores them keeps it that way. `folder` must
// stay open while the name is watched. A name that does not fit the fixed
// table is simply not watched.
class WatchedTemporaryName {
 public:
  WatchedTemporaryName(int folder, std::string_view name);
  ~WatchedTemporaryName();
  WatchedTemporaryName(const WatchedTemporaryName&) = delete;
  WatchedTemporaryName& operator=(const WatchedTemporaryName&) = delete;

 private:
  int slot_;  // -1 when not watched
};

}  // namespace ortava
