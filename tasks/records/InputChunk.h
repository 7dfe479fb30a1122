// An input coordinate file cut into chunks of whole lines, so that the lines
// of a chunk can be taken apart without the rest of the file: every chunk
// starts at the start of a line and ends after a line end, at a Ctrl-Z that
// ends the input, or at the end of the file. The reader's rules (LF or CR LF
// line ends, a lone CR dropped, Ctrl-Z, NUL, lines of any length) give the
// same lines whatever the size of the chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "tasks/records/InputForm.h"

namespace ortava {

// Reads more of `file` into `readAhead` (bytes taken before the chunks, which
// an InputChunkReader then reads first), up to `bytes` in all. A read failure
// is left to the reading that follows, which meets it again.
void ReadAhead(std::FILE* file, std::string& readAhead, std::size_t bytes);

// A spreadsheet's record may go on over line ends inside a quoted field (RFC
// 4180), up to this many lines; one whose quote closes within none of them
// is its first line alone (a faulty record), so that a stray quote spoils no
// more than its own line.
inline constexpr std::size_t kMostRecordLines = 10;

// Where the record that begins at `from` in `bytes` ends (after its last line
// end, or at the end of `bytes`) when quoted line breaks belong to their
// field; npos when `bytes` end before that can be told and more may follow
// (`atEnd` false).
std::size_t QuotedRecordEnd(std::string_view bytes, std::size_t from, SpreadsheetSeparator separator,
                            bool atEnd);

// The bytes of one chunk, in a buffer that is reused from chunk to chunk.
class InputChunk {
 public:
  std::string_view bytes() const { return {data_.get(), size_}; }
  // One more line, an empty one, follows the bytes: the line of an input
  // without any byte, or of a last line cut short by a read failure.
  bool endsWithEmptyLine() const { return endsWithEmptyLine_; }
  // That empty line stands for a line cut short by a read failure, or for
  // the input when it failed before its first byte: no line of the input.
  bool endsWithCutLine() const { return endsWithCutLine_; }
  // Bytes of the file taken before the chunk, and up to its end.
  std::uint64_t startOffset() const { return startOffset_; }
  std::uint64_t endOffset() const { return startOffset_ + size_; }

 private:
  friend class InputChunkReader;
  void Reserve(std::size_t capacity);
  void Release();

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool endsWithEmptyLine_ = false;
  bool endsWithCutLine_ = false;
  std::uint64_t startOffset_ = 0;
};

class InputChunkReader {
 public:
  static constexpr std::size_t kDefaultChunkBytes = 64 * 1024;

  // `file` is not owned and is read from its current position; a chunk holds
  // about `chunkBytes` (at least 1), more when a line is longer.
  explicit InputChunkReader(std::FILE* file, std::size_t chunkBytes = kDefaultChunkBytes);
  // The same, with bytes already taken from the start of `file`, which are read first.
  InputChunkReader(std::FILE* file, std::string readAhead, std::size_t chunkBytes = kDefaultChunkBytes);

  // Fills `chunk` with the next lines; false, leaving it, once all are taken.
  // Every input gives at least one chunk, also an empty one.
  bool Next(InputChunk& chunk);

  // The first read failure met, if any (the input then counts as exhausted).
  std::error_code error() const { return error_; }
  // Bytes of the file taken into chunks so far.
  std::uint64_t bytesRead() const { return offset_; }
  // Chunks end after whole spreadsheet records, whose quoted fields may hold line breaks.
  void JoinQuotedLineBreaks(SpreadsheetSeparator separator) { quotes_ = separator; }

 private:
  // Reads up to `count` bytes to the end of the chunk; false once the file has no more.
  bool ReadInto(InputChunk& chunk, std::size_t count);
  // Cuts the chunk after its last whole line and keeps the rest for the next.
  // False when the chunk holds no line end yet and more bytes must be read.
  bool CutAfterLastLine(InputChunk& chunk);
  // Where a Ctrl-Z stands at the start of a line of the chunk, or npos.
  static std::size_t FindEndOfText(const InputChunk& chunk, std::size_t from);
  // Empties `chunk` and puts into it the start of a line that the last chunk left over.
  void StartWithCarry(InputChunk& chunk);
  // A last line cut short by a read failure, handed on empty.
  static void EmptyLineCutByFailure(InputChunk& chunk);

  std::FILE* file_;
  std::size_t chunkBytes_;
  std::string carry_;               // the start of a line that the last chunk left over
  std::string readAhead_;           // bytes taken from the file before the first chunk, not yet all read
  std::size_t readAheadTaken_ = 0;  // of them, read into chunks
  std::uint64_t offset_ = 0;        // bytes handed out in chunks
  bool fileExhausted_ = false;      // the file gave its last byte (or failed)
  bool finished_ = false;           // the last chunk has been handed out
  bool anyChunk_ = false;
  std::error_code error_;
  std::optional<SpreadsheetSeparator> quotes_;  // JoinQuotedLineBreaks
};

// The lines of one chunk, in order, each without its line end, its text cut
// at a Ctrl-Z and its CRs removed.
class ChunkLines {
 public:
  explicit ChunkLines(const InputChunk& chunk);

  // The next line, a view into the chunk or into `scratch` (when CRs had to
  // be removed), valid until the next call; false after the last line.
  bool Next(std::string_view& line, std::string& scratch);
  // Whether every line has been given.
  bool AtEnd() const { return next_ == end_ && !emptyLineLeft_; }
  // Whether the only line left is the empty one of a line cut short by a read failure.
  bool AtCutLine() const { return next_ == end_ && emptyLineLeft_ && cutLine_; }
  // Bytes of the file up to the end of the line last given.
  std::uint64_t offset() const { return startOffset_ + std::uint64_t(next_ - begin_); }
  // Gives a spreadsheet's records: the lines of one whose quoted field holds
  // line breaks as one line, each of those line ends a blank (a result line
  // stays one line).
  void JoinQuotedLineBreaks(SpreadsheetSeparator separator) { quotes_ = separator; }

 private:
  const char* begin_;
  const char* next_;
  const char* end_;
  // The first Ctrl-Z from where it was last looked for (end_ when there is
  // none): found once for all the lines before it rather than line by line.
  const char* ctrlZ_;
  bool emptyLineLeft_;
  bool cutLine_;
  std::uint64_t startOffset_;
  std::optional<SpreadsheetSeparator> quotes_;
};

}  // namespace ortava
