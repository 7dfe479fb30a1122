// The hidden names under which a new result file is written where the file
// system has no unnamed files (FUSE, CIFS, NFSv3), or that an unnamed one
// takes just before its rename, and what keeps them from being left behind:
// in a program that asks for it, every signal whose default action ends the
// program removes the watched names before the program ends as the signal
// would have ended it; and each run removes the names that a run which no
// longer exists left (a kill, a power cut), known by the lock that a living
// run holds on its file.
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

// Sets up the handlers that remove the watched names, once, for the signals
// still at their default action, so that a program or shell that ignores
// them keeps it that way. Only a program calls it, at its start: a library
// leaves the signals to the program that hosts it, and then the next run
// removes what a signal left.
void RemoveWatchedNamesOnSignals();

// Watches one name from construction to destruction. `folder` must stay
// open while the name is watched. A name that does not fit the fixed table
// is simply not watched.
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
