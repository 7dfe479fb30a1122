/*
 * Asks for 1 MiB only when the pipe's present capacity is smaller, so a wider pipe is never
 * shrunk.
 */
#include "tasks/run/PipeBuffer.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace ortava {

void WidenIfPipe(int descriptor) {
  constexpr int kPipeBytes = 1024 * 1024;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
  if (::fcntl(descriptor, F_GETPIPE_SZ) < kPipeBytes) (void)::fcntl(descriptor, F_SETPIPE_SZ, kPipeBytes);
}

}  // namespace ortava
