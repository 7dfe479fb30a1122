// Input files with the reader's edge cases and the lines each must give, and
// a stream that fails, shared by the tests of every way of reading them.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

namespace ortava::test_support {

struct LineCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

inline const LineCase kLineCases[] = {
    {"empty file gives one empty line", "", {""}},
    {"LF line ends", "A 1\nB 2\n", {"A 1", "B 2"}},
    {"CR LF line ends, same lines", "A 1\r\nB 2\r\n", {"A 1", "B 2"}},
    {"last line without line end", "A 1\nB 2", {"A 1", "B 2"}},
    {"ending in an empty line", "A 1\n\n", {"A 1", ""}},
    {"ending in an empty CR LF line", "A 1\r\n\r\n", {"A 1", ""}},
    {"a single line end", "\n", {""}},
    {"CR-only file is one line without the CRs", "A 3.24319\rA101 5\r", {"A 3.24319A101 5"}},
    {"lone CR inside a line dropped", "A\rB\r\r\nC\n", {"AB", "C"}},
    {"NUL kept", std::string("A\0B\n", 4), {std::string("A\0B", 3)}},
    {"Windows-1250 bytes kept", "\xB3\xEA\xA5\n", {"\xB3\xEA\xA5"}},
    {"Ctrl-Z at the start of line 3 ends the input",
     "A\nB\n\x1A"
     "C\nD\n",
     {"A", "B"}},
    {"Ctrl-Z as first byte gives one empty line",
     "\x1A"
     "A\nB\n",
     {""}},
    {"Ctrl-Z inside a line ends its text and drops the rest", "A\x1AXY\rZ\r\nB\n", {"A", "B"}},
    {"Ctrl-Z in the dropped rest means nothing", "A\x1AX\x1AY\nB\n", {"A", "B"}},
    {"Ctrl-Z inside the last line", "A\nB\x1AX", {"A", "B"}},
    {"Ctrl-Z inside a line, then one at the start",
     "A\x1AX\n\x1A"
     "B\n",
     {"A"}},
    {"Ctrl-Z after a CR is inside the line", "A\n\r\x1AX\nB", {"A", "", "B"}},
};

// A stream that gives its bytes and then fails, as a disk or network share might.
struct FailingSource {
  std::string bytes;
  std::size_t position = 0;
};

// The read function of a fopencookie stream over a FailingSource.
inline ssize_t ReadThenFail(void* cookie, char* out, std::size_t size) {
  auto& source = *static_cast<FailingSource*>(cookie);
  if (source.position == source.bytes.size()) {
    errno = EIO;
    return -1;
  }
  const std::size_t count = std::min(size, source.bytes.size() - source.position);
  std::copy_n(source.bytes.data() + source.position, count, out);
  source.position += count;
  return static_cast<ssize_t>(count);
}

}  // namespace ortava::test_support
