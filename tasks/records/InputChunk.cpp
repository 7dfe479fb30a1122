#include "tasks/records/InputChunk.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "core/SystemError.h"

namespace ortava {

void ReadAhead(std::FILE* file, std::string& readAhead, std::size_t bytes) {
  std::size_t got = readAhead.size();
  readAhead.resize(std::max(bytes, got));
  while (got < readAhead.size()) {
    const std::size_t piece = std::fread(readAhead.data() + got, 1, readAhead.size() - got, file);
    if (piece == 0) break;
    got += piece;
  }
  readAhead.resize(got);
}
namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = '\x1A';

const char* Find(const char* begin, const char* end, char byte) {
  return static_cast<const char*>(std::memchr(begin, byte, static_cast<std::size_t>(end - begin)));
}

const char* FindOrEnd(const char* begin, const char* end, char byte) {
  const char* const found = Find(begin, end, byte);
  return found != nullptr ? found : end;
}

// The first LF or CR from `begin`, or `end`: sixteen bytes at a time, for
// lines of a few dozen bytes, where the set-up of a memchr call costs more
// than its search.
const char* FindLineFeedOrCarriageReturn(const char* begin, const char* end) {
  const __m128i lineFeeds = _mm_set1_epi8(kLineFeed);
  const __m128i carriageReturns = _mm_set1_epi8(kCarriageReturn);
  const char* p = begin;
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i found =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeeds), _mm_cmpeq_epi8(bytes, carriageReturns));
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found)); mask != 0) {
      return p + std::countr_zero(mask);
    }
  }
  for (; p != end; ++p) {
    if (*p == kLineFeed || *p == kCarriageReturn) return p;
  }
  return end;
}

const char* FindLast(const char* begin, const char* end, char byte) {
  return static_cast<const char*>(::memrchr(begin, byte, static_cast<std::size_t>(end - begin)));
}

}  // namespace

void InputChunk::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  auto larger = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(larger.get(), data_.get(), size_);
  data_ = std::move(larger);
  capacity_ = capacity;
}

void InputChunk::Release() {
  data_.reset();
  capacity_ = 0;
  size_ = 0;
}

InputChunkReader::InputChunkReader(std::FILE* file, std::size_t chunkBytes)
    : file_(file), chunkBytes_(chunkBytes > 0 ? chunkBytes : 1) {}

InputChunkReader::InputChunkReader(std::FILE* file, std::string readAhead, std::size_t chunkBytes)
    : InputChunkReader(file, chunkBytes) {
  readAhead_ = std::move(readAhead);
}

bool InputChunkReader::ReadInto(InputChunk& chunk, std::size_t count) {
  if (fileExhausted_) return false;
  chunk.Reserve(chunk.size_ + count);
  bool tookReadAhead = false;
  if (!readAhead_.empty()) {
    // Taken from the front without moving the rest: that would copy up to
    // the whole read-ahead once for every chunk.
    const std::size_t taken = std::min(count, readAhead_.size() - readAheadTaken_);
    std::memcpy(chunk.data_.get() + chunk.size_, readAhead_.data() + readAheadTaken_, taken);
    chunk.size_ += taken;
    readAheadTaken_ += taken;
    tookReadAhead = taken > 0;
    if (readAheadTaken_ < readAhead_.size()) return true;
    readAhead_ = std::string();
    readAheadTaken_ = 0;
    // The rest from the file: chunks end where they would without a read-ahead.
    count -= taken;
    if (count == 0) return true;
  }
  errno = 0;
  const std::size_t got = std::fread(chunk.data_.get() + chunk.size_, 1, count, file_);
  chunk.size_ += got;
  if (got < count) {
    // fread only comes back short at the end of the file or on a failure.
    fileExhausted_ = true;
    if (std::ferror(file_) && !error_) error_ = SystemError();
  }
  return got > 0 || tookReadAhead;
}

std::size_t InputChunkReader::FindEndOfText(const InputChunk& chunk, std::size_t from) {
  const char* const begin = chunk.data_.get();
  const char* const end = begin + chunk.size_;
  for (const char* p = begin + from; (p = Find(p, end, kCtrlZ)) != nullptr; ++p) {
    // A chunk starts at the start of a line; a Ctrl-Z inside a line only ends that line.
    if (p == begin || p[-1] == kLineFeed) return std::size_t(p - begin);
  }
  return std::string::npos;
}

namespace {

// A physical line of `bytes` from `from` to `end` (its LF), without a CR before that.
std::string_view LineAt(std::string_view bytes, std::size_t from, std::size_t end) {
  std::string_view line = bytes.substr(from, end - from);
  if (!line.empty() && line.back() == kCarriageReturn) line.remove_suffix(1);
  return line;
}

}  // namespace

std::size_t QuotedRecordEnd(std::string_view bytes, std::size_t from, SpreadsheetSeparator separator,
                            bool atEnd) {
  std::size_t lf = bytes.find(kLineFeed, from);
  if (lf == std::string_view::npos) return atEnd ? bytes.size() : std::string_view::npos;
  const std::size_t firstEnd = lf + 1;
  std::string joined(LineAt(bytes, from, lf));
  if (!EndsInsideQuotes(joined, separator)) return firstEnd;
  for (std::size_t lines = 1, at = firstEnd; lines < kMostRecordLines; ++lines) {
    lf = bytes.find(kLineFeed, at);
    if (lf == std::string_view::npos) {
      if (!atEnd) return std::string_view::npos;
      joined += ' ';
      joined += LineAt(bytes, at, bytes.size());
      return at < bytes.size() && !EndsInsideQuotes(joined, separator) ? bytes.size() : firstEnd;
    }
    joined += ' ';
    joined += LineAt(bytes, at, lf);
    at = lf + 1;
    if (!EndsInsideQuotes(joined, separator)) return at;
  }
  return firstEnd;
}

bool InputChunkReader::CutAfterLastLine(InputChunk& chunk) {
  const char* const begin = chunk.data_.get();
  const char* lf = FindLast(begin, begin + chunk.size_, kLineFeed);
  if (lf == nullptr) return false;
  if (quotes_) {
    // After the last record that the chunk holds whole, and that can be told so.
    const std::string_view bytes(begin, chunk.size_);
    std::size_t cut = 0;
    for (std::size_t end; (end = QuotedRecordEnd(bytes, cut, *quotes_, false)) != std::string_view::npos &&
                          end <= chunk.size_ && end > cut;) {
      cut = end;
      if (cut == chunk.size_) break;
    }
    if (cut == 0) return false;
    lf = begin + cut - 1;
  }
  const std::size_t size = std::size_t(lf + 1 - begin);
  carry_.assign(lf + 1, chunk.size_ - size);
  chunk.size_ = size;
  return true;
}

void InputChunkReader::StartWithCarry(InputChunk& chunk) {
  chunk.size_ = 0;
  chunk.endsWithEmptyLine_ = false;
  chunk.endsWithCutLine_ = false;
  chunk.startOffset_ = offset_;
  const std::size_t room = std::max(chunkBytes_, carry_.size() + 1);
  if (chunk.capacity_ > 4 * room) chunk.Release();  // what an odd long line needed
  chunk.Reserve(room);
  std::memcpy(chunk.data_.get(), carry_.data(), carry_.size());
  chunk.size_ = carry_.size();
  carry_.clear();
}

// The line is incomplete and its numbers could be truncated (unless a Ctrl-Z
// already ended its text).
void InputChunkReader::EmptyLineCutByFailure(InputChunk& chunk) {
  const char* const begin = chunk.data_.get();
  const char* const end = begin + chunk.size_;
  const char* lf = FindLast(begin, end, kLineFeed);
  const char* lineStart = lf != nullptr ? lf + 1 : begin;
  if (lineStart != end && Find(lineStart, end, kCtrlZ) == nullptr) {
    chunk.size_ = std::size_t(lineStart - begin);
    chunk.endsWithEmptyLine_ = true;
    chunk.endsWithCutLine_ = true;
  }
}

bool InputChunkReader::Next(InputChunk& chunk) {
  if (finished_) return false;
  StartWithCarry(chunk);

  // The carried start of a line holds no line end and was searched for
  // Ctrl-Z with the chunk before; only new bytes need looking at.
  std::size_t searched = chunk.size_;
  std::size_t target = std::max(chunkBytes_, chunk.size_ + 1);
  for (;;) {
    ReadInto(chunk, target - chunk.size_);
    if (std::size_t endOfText = FindEndOfText(chunk, searched); endOfText != std::string::npos) {
      chunk.size_ = endOfText;  // nothing after it is read
      finished_ = true;
      break;
    }
    if (fileExhausted_) {
      finished_ = true;
      if (error_) EmptyLineCutByFailure(chunk);
      break;
    }
    if (CutAfterLastLine(chunk)) break;
    // One line longer than the chunk so far: read on until its end.
    searched = chunk.size_;
    target = 2 * chunk.size_;
  }

  offset_ += chunk.size_;
  if (chunk.size_ == 0 && !chunk.endsWithEmptyLine_) {
    if (anyChunk_) return false;
    chunk.endsWithEmptyLine_ = true;  // an input without any line still reads one, empty
    chunk.endsWithCutLine_ = bool(error_);
  }
  anyChunk_ = true;
  return true;
}

ChunkLines::ChunkLines(const InputChunk& chunk)
    : begin_(chunk.bytes().data()),
      next_(begin_),
      end_(begin_ + chunk.bytes().size()),
      ctrlZ_(FindOrEnd(begin_, end_, kCtrlZ)),
      emptyLineLeft_(chunk.endsWithEmptyLine()),
      cutLine_(chunk.endsWithCutLine()),
      startOffset_(chunk.startOffset()) {}

bool ChunkLines::Next(std::string_view& line, std::string& scratch) {
  if (next_ == end_) {
    if (!emptyLineLeft_) return false;
    emptyLineLeft_ = false;
    line = {};
    return true;
  }
  const char* const begin = next_;
  if (quotes_) {
    const std::string_view bytes(begin, std::size_t(end_ - begin));
    const std::size_t end = QuotedRecordEnd(bytes, 0, *quotes_, true);
    const std::size_t firstLf = bytes.find(kLineFeed);
    if (firstLf != std::string_view::npos && end > firstLf + 1) {
      // Several lines: their line ends inside quotes become blanks, every other CR is dropped.
      scratch.clear();
      std::string_view record = bytes.substr(0, end);
      if (record.back() == kLineFeed) record.remove_suffix(1);
      for (std::size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (c == kLineFeed) {
          scratch += ' ';
        } else if (c != kCarriageReturn) {
          scratch += c;
        }
      }
      next_ = begin + end;
      line = scratch;
      return true;
    }
  }
  // Most lines hold no CR but the one of a CR LF line end: one pass finds
  // where they end and shows that no CR inside them needs removing.
  const char* stop = FindLineFeedOrCarriageReturn(begin, end_);
  bool anyCr = false;
  if (stop == end_) {
    next_ = end_;
  } else if (*stop == kLineFeed) {
    next_ = stop + 1;
  } else if (end_ - stop >= 2 && stop[1] == kLineFeed) {
    next_ = stop + 2;
  } else {
    anyCr = true;  // a CR inside the line, or one that ends the chunk
    const char* const lf = Find(stop, end_, kLineFeed);
    stop = lf != nullptr ? lf : end_;
    next_ = lf != nullptr ? lf + 1 : end_;
  }
  if (ctrlZ_ < begin) ctrlZ_ = FindOrEnd(begin, end_, kCtrlZ);
  if (ctrlZ_ < stop) stop = ctrlZ_;  // the rest of the line is dropped
  if (anyCr && stop != begin && stop[-1] == kCarriageReturn) --stop;
  const char* cr = anyCr ? Find(begin, stop, kCarriageReturn) : nullptr;
  if (cr == nullptr) {
    line = {begin, std::size_t(stop - begin)};
    return true;
  }
  scratch.assign(begin, cr);
  for (const char* p = cr + 1; p < stop; p = cr + 1) {
    cr = Find(p, stop, kCarriageReturn);
    if (cr == nullptr) cr = stop;
    scratch.append(p, cr);
  }
  line = scratch;
  return true;
}

}  // namespace ortava
