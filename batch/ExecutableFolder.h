// The folder that holds the running program file, as the windows find it.
#pragma once

#include <filesystem>
#include <system_error>

namespace ortava::batch {

// From /proc/self/exe, never the current directory.
std::filesystem::path ExecutableFolder(std::error_code& error);

}  // namespace ortava::batch
