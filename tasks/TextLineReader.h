// Line-by-line reading of an input coordinate file: LF or CR LF line ends, a
// lone CR dropped, Ctrl-Z ending the text. Large buffered reads; only the
// current line is held.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

namespace ortava {

class TextLineReader {
 public:
  explicit TextLineReader(std::FILE* file);  // not owned; read from its current position

  // The next line without its line end (empty at the end of the file).
  // Returns a reference to the reader's own buffer, valid until the next call.
  const std::string& ReadTextLine();
  // After a line has been read: is the input exhausted (no byte left, or Ctrl-Z next)?
  bool AtEndOfText();

  // The first read failure met, if any (the input then counts as exhausted).
  std::error_code error() const { return error_; }
  // Bytes taken from the file so far (for progress displays).
  std::uint64_t bytesRead() const { return bytesRead_; }

 private:
  // ... buffer, position, Ctrl-Z state
  std::error_code error_;
  std::uint64_t bytesRead_ = 0;
};

}  // namespace ortava
