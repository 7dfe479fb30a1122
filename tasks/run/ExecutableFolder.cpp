/*
 * Takes the parent of the /proc/self/exe link's target; empty on error.
 */
#include "tasks/run/ExecutableFolder.h"

namespace ortava {

std::filesystem::path ExecutableFolder(std::error_code& error) {
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

}  // namespace ortava
