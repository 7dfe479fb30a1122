// The cost of moving a task's bytes and nothing else: reads an input file (or
// standard input) line by line, with one memchr a line, and writes a line of
// a fixed length for each (by default 69 bytes, a result line of task 1 in
// frame 1), in large blocks, to an output file (or standard output). What a
// run of the batch program costs beyond this is the computation's own.
//
// Usage: limit INPUT|- OUTPUT|- [BYTES_PER_LINE]
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 1 << 20;

bool WriteAll(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s INPUT|- OUTPUT|- [BYTES_PER_LINE]\n", argv[0]);
    return 2;
  }
  const std::string inputName = argv[1], outputName = argv[2];
  const std::size_t lineBytes = argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 69;
  const int input = inputName == "-" ? 0 : ::open(inputName.c_str(), O_RDONLY);
  const int output = outputName == "-" ? 1 : ::open(outputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (input < 0 || output < 0 || lineBytes < 2) {
    std::perror("limit");
    return 1;
  }

  std::string line(lineBytes, ' ');
  line[lineBytes - 2] = '\r';
  line[lineBytes - 1] = '\n';
  std::vector<char> in(kBlock);
  std::string out;
  out.reserve(kBlock + lineBytes);
  std::size_t carried = 0;  // bytes of a line begun in the last block
  for (;;) {
    const ssize_t got = ::read(input, in.data() + carried, in.size() - carried);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      std::perror("limit: read");
      return 1;
    }
    const char* p = in.data();
    const char* const end = in.data() + carried + static_cast<std::size_t>(got);
    if (got == 0 && p == end) break;
    for (;;) {
      const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (lineEnd == nullptr) {
        if (got > 0) break;
        lineEnd = end - 1;  // a last line without a line end
      }
      out += line;
      if (out.size() >= kBlock) {
        if (!WriteAll(output, out.data(), out.size())) {
          std::perror("limit: write");
          return 1;
        }
        out.clear();
      }
      p = lineEnd + 1;
      if (p >= end) break;
    }
    carried = static_cast<std::size_t>(end - p);
    std::memmove(in.data(), p, carried);
    if (carried == in.size()) in.resize(2 * in.size());  // a line longer than the block
    if (got == 0) break;
  }
  if (!WriteAll(output, out.data(), out.size()) || (output != 1 && ::close(output) != 0)) {
    std::perror("limit: write");
    return 1;
  }
  return 0;
}
