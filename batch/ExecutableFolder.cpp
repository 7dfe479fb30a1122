/*
 * Reads the kernel's link to the program; failure gives an empty path.
 */
#include "batch/ExecutableFolder.h"

namespace ortava::batch {

std::filesystem::path ExecutableFolder(std::error_code& error) {
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

}  // namespace ortava::batch
