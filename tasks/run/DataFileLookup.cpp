/*
 * Finds a regular file in one folder by name, trying the exact spelling first and scanning the
 * folder for one that differs only in ASCII case when that fails.
 */
#include "tasks/run/DataFileLookup.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace ortava {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool IsRegularFile(const std::filesystem::path& path) {
  std::error_code ignored;  // an entry that cannot be examined does not count as a file
  return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& folder,
                                                          std::string_view name) {
  std::filesystem::path exact = folder / name;
  if (IsRegularFile(exact)) return exact;

  std::optional<std::string> best;
  std::error_code error;
  // A folder that cannot be opened ends the loop at once, giving no file.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string candidate = it->path().filename().string();
    // The smallest matching name in byte order wins, whatever order the folder lists them in:
    // "DATA.txt" before "data.txt".
    if (!EqualIgnoringCase(candidate, name) || (best && *best <= candidate)) continue;
    if (IsRegularFile(it->path())) best = std::move(candidate);
  }
  if (!best) return std::nullopt;
  return folder / *best;
}

}  // namespace ortava
