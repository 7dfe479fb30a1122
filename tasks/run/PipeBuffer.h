// The buffer of a pipe that the program reads or writes, widened.
#pragma once

namespace ortava {

// Widens the pipe at `descriptor` to 1 MiB (the most a user may ask for by
// default): the program and the one at the other end then wait on each other
// sixteen times less often than with the 64 KiB of a new pipe. Anything but a
// pipe, or a pipe the system will not widen, is left as it is.
void WidenIfPipe(int descriptor);

}  // namespace ortava
