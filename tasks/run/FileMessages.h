// The messages of file-system faults, each naming the path and the system's
// reason: one wording for the runner and every other file the batch program writes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace ortava {

std::string CannotRead(const std::filesystem::path& path, const std::error_code& error);
std::string CannotCreate(const std::filesystem::path& path, const std::error_code& error);
// `reason` is already the program's own text (a writer's, the GIS module's).
std::string CannotCreate(const std::filesystem::path& path, std::string_view reason);
std::string WriteFailed(const std::filesystem::path& path, const std::error_code& error);

}  // namespace ortava
