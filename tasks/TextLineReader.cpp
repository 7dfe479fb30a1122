#include "TextLineReader.h"

#include <cerrno>
#include <cstring>

namespace ortava {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = '\x1A';
// Room kept for the lines to come, but not what an odd huge line needed.
constexpr std::size_t kKeptLineCapacity = 1024 * 1024;

const char* Find(const char* begin, const char* end, char byte) {
  return static_cast<const char*>(std::memchr(begin, byte, static_cast<std::size_t>(end - begin)));
}

}  // namespace

TextLineReader::TextLineReader(std::FILE* file) : TextLineReader(file, kDefaultBufferBytes) {}

TextLineReader::TextLineReader(std::FILE* file, std::size_t bufferBytes)
    : file_(file),
      capacity_(bufferBytes > 0 ? bufferBytes : 1),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

bool TextLineReader::Refill() {
  if (next_ != end_) return true;
  if (fileExhausted_) return false;
  errno = 0;
  const std::size_t got = std::fread(buffer_.get(), 1, capacity_, file_);
  if (got < capacity_) {
    // fread only comes back short at the end of the file or on a failure.
    fileExhausted_ = true;
    if (std::ferror(file_) && !error_)
      error_ = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
  }
  next_ = buffer_.get();
  end_ = next_ + got;
  bytesFetched_ += got;
  return got > 0;
}

void TextLineReader::AppendWithoutCarriageReturns(const char* begin, const char* end) {
  while (const char* cr = Find(begin, end, kCarriageReturn)) {
    line_.append(begin, cr);
    begin = cr + 1;
  }
  line_.append(begin, end);
}

void TextLineReader::DiscardRestOfLine() {
  while (Refill()) {
    if (const char* lf = Find(next_, end_, kLineFeed)) {
      next_ = lf + 1;
      return;
    }
    next_ = end_;
  }
}

const std::string& TextLineReader::ReadTextLine() {
  if (line_.capacity() > kKeptLineCapacity) line_ = std::string();
  line_.clear();
  if (stoppedByCtrlZ_ || !Refill()) return line_;
  if (*next_ == kCtrlZ) {
    stoppedByCtrlZ_ = true;  // nothing after it is read
    return line_;
  }
  bool ended = false;  // by LF or by a Ctrl-Z inside the line, not by the end of the file
  while (!ended && Refill()) {
    const char* lf = Find(next_, end_, kLineFeed);
    const char* stop = lf != nullptr ? lf : end_;
    if (const char* ctrlZ = Find(next_, stop, kCtrlZ)) {
      AppendWithoutCarriageReturns(next_, ctrlZ);
      next_ = ctrlZ + 1;
      DiscardRestOfLine();
      ended = true;
    } else {
      AppendWithoutCarriageReturns(next_, stop);
      next_ = lf != nullptr ? lf + 1 : end_;
      ended = lf != nullptr;
    }
  }
  // A line cut short by a read failure is incomplete: its numbers could be
  // truncated, so it is not handed on as if it were whole.
  if (!ended && error_) line_.clear();
  bytesRead_ = bytesFetched_ - static_cast<std::uint64_t>(end_ - next_);
  return line_;
}

bool TextLineReader::AtEndOfText() {
  if (stoppedByCtrlZ_ || !Refill()) return true;
  return *next_ == kCtrlZ;
}

}  // namespace ortava
