// Line-by-line reading of an input coordinate file: LF or CR LF line ends, a
// lone CR dropped, Ctrl-Z ending the text. The lines of the chunks of
// InputChunk.h one at a time, for readers that take a line, then ask for the
// end; only the current chunk and line are held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

#include "tasks/records/InputChunk.h"

namespace ortava {

class TextLineReader {
 public:
  static constexpr std::size_t kDefaultBufferBytes = InputChunkReader::kDefaultChunkBytes;

  explicit TextLineReader(std::FILE* file);  // not owned; read from its current position
  // With a buffer of another size (at least 1 byte); the lines do not depend on it.
  TextLineReader(std::FILE* file, std::size_t bufferBytes);

  // The next line without its line end (empty at the end of the file).
  // Returns a reference to the reader's own buffer, valid until the next call.
  const std::string& ReadTextLine();
  // After a line has been read: is the input exhausted (no byte left, or Ctrl-Z next)?
  bool AtEndOfText();

  // The first read failure met, if any (the input then counts as exhausted).
  std::error_code error() const { return chunks_.error(); }
  // Bytes taken from the file up to the end of the last line read (for progress displays).
  std::uint64_t bytesRead() const { return bytesRead_; }

 private:
  // Makes a line of the current chunk available; false once none is left.
  bool HaveLine();

  InputChunkReader chunks_;
  InputChunk chunk_;
  std::optional<ChunkLines> lines_;  // of chunk_
  std::string line_;
  std::string scratch_;
  std::uint64_t bytesRead_ = 0;
};

}  // namespace ortava
