// Line-by-line reading of an input coordinate file: LF or CR LF line ends, a
// lone CR dropped, Ctrl-Z ending the text. Large buffered reads; only the
// current line is held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

namespace ortava {

class TextLineReader {
 public:
  static constexpr std::size_t kDefaultBufferBytes = 64 * 1024;

  explicit TextLineReader(std::FILE* file);  // not owned; read from its current position
  // With a buffer of another size (at least 1 byte); the lines do not depend on it.
  TextLineReader(std::FILE* file, std::size_t bufferBytes);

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
  // Makes at least one unread byte available; false when the file has none left.
  bool Refill();
  // Appends the bytes of [begin, end) to the line, leaving out every CR.
  void AppendWithoutCarriageReturns(const char* begin, const char* end);
  // Consumes the rest of the physical line up to and including its LF.
  void DiscardRestOfLine();

  std::FILE* file_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  const char* next_ = nullptr;   // first unread byte of the buffer
  const char* end_ = nullptr;    // one past the last byte of the buffer
  bool fileExhausted_ = false;   // the file gave its last byte (or failed)
  bool stoppedByCtrlZ_ = false;  // a Ctrl-Z at the start of a line ended the input
  std::uint64_t bytesFetched_ = 0;
  std::string line_;

  std::error_code error_;
  std::uint64_t bytesRead_ = 0;
};

}  // namespace ortava
