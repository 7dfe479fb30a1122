// A result file being written: lines are gathered in a large buffer and handed
// to the system in big writes, every write and the close checked, so that a
// full disk or a failing device is never mistaken for success.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace ortava {

class ResultFile {
 public:
  static constexpr std::size_t kFlushSize = 64 * 1024;

  ResultFile() = default;
  ~ResultFile();  // closes without a report; call Close to learn of failures
  ResultFile(const ResultFile&) = delete;
  ResultFile& operator=(const ResultFile&) = delete;

  // Creates the file anew (an existing file is emptied).
  std::error_code Create(const std::filesystem::path& path);
  bool isOpen() const { return descriptor_ >= 0; }

  // Lines are appended here; call FlushIfFull after each line.
  std::string& buffer() { return buffer_; }
  std::error_code FlushIfFull() { return buffer_.size() >= kFlushSize ? Flush() : std::error_code{}; }

  // Writes what is left and closes; the first failure of the two is returned.
  std::error_code Close();

 private:
  std::error_code Flush();

  int descriptor_ = -1;
  std::string buffer_;
};

}  // namespace ortava
