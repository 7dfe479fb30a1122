// A fresh folder for one test, and whole-file reading and writing in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ortava::test_support {

// A new folder under the system's temporary folder, removed with its contents.
// Its path is canonical, so it matches the real paths that messages name.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& file);

}  // namespace ortava::test_support
