// The folder that holds the running program file: the working folder of both
// programs.
#pragma once

#include <filesystem>
#include <system_error>

namespace ortava {

// From /proc/self/exe, as the bytes of the name, never the current directory:
// a folder whose name is not valid UTF-8 is still found exactly.
std::filesystem::path ExecutableFolder(std::error_code& error);

}  // namespace ortava
