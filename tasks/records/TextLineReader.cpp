/*
 * Hands out a file's text line by line, walking the lines of one chunk and fetching the next when
 * they run out.
 */
#include "tasks/records/TextLineReader.h"

#include <string_view>

namespace ortava {
namespace {

// Room kept for the lines to come, but not what an odd huge line needed.
constexpr std::size_t kKeptLineCapacity = 1024 * 1024;

}  // namespace

TextLineReader::TextLineReader(std::FILE* file) : TextLineReader(file, kDefaultBufferBytes) {}

TextLineReader::TextLineReader(std::FILE* file, std::size_t bufferBytes) : chunks_(file, bufferBytes) {}

bool TextLineReader::HaveLine() {
  while (!lines_ || lines_->AtEnd()) {
    // The lines belong to `chunk_`, so they are dropped before it is refilled.
    lines_.reset();
    if (!chunks_.Next(chunk_)) return false;
    lines_.emplace(chunk_);
  }
  return true;
}

const std::string& TextLineReader::ReadTextLine() {
  if (line_.capacity() > kKeptLineCapacity) line_ = std::string();
  if (scratch_.capacity() > kKeptLineCapacity) scratch_ = std::string();
  line_.clear();
  std::string_view line;
  if (HaveLine() && lines_->Next(line, scratch_)) {
    // Copied, since AtEndOfText may load the next chunk while the caller still holds this line.
    line_.assign(line);
    bytesRead_ = lines_->offset();
  }
  return line_;
}

bool TextLineReader::AtEndOfText() { return !HaveLine(); }

}  // namespace ortava
