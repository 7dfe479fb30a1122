#include "tasks/run/StandardDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace ortava {
namespace {

std::array<bool, 3> closedAtStart{};

}  // namespace

void OpenMissingStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    closedAtStart[std::size_t(descriptor)] = true;
    // The lower ones are open by now, so the lowest free number is this one.
    int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != descriptor) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
}

bool StandardDescriptorWasClosed(int descriptor) {
  return descriptor >= 0 && descriptor <= 2 && closedAtStart[std::size_t(descriptor)];
}

}  // namespace ortava
