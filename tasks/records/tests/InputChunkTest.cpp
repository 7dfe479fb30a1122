#include "tasks/records/InputChunk.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tasks/records/tests/ReaderFixtures.h"

namespace ortava {
namespace {

using test_support::kLineCases;
using test_support::LineCase;

constexpr std::size_t kChunkSizes[] = {1, 2, 3, 5, 8, 64, 4096, 64 * 1024, 1024 * 1024};

std::FILE* MemoryFile(std::string& bytes) {
  static char empty = 0;
  return fmemopen(bytes.empty() ? &empty : bytes.data(), bytes.size(), "r");
}

struct ChunkedRead {
  std::vector<std::string> lines;
  std::uint64_t bytesRead = 0;
  std::error_code error;
};

// Every line of every chunk; checks on the way that each chunk but the last
// ends after a line end and that the chunks follow one another.
ChunkedRead ReadChunked(std::FILE* file, std::size_t chunkBytes,
                        std::optional<SpreadsheetSeparator> quotes = std::nullopt) {
  ChunkedRead read;
  InputChunkReader reader(file, chunkBytes);
  if (quotes) reader.JoinQuotedLineBreaks(*quotes);
  InputChunk chunk;
  std::string scratch;
  std::uint64_t offset = 0;
  bool lastSeen = false;
  while (reader.Next(chunk)) {
    EXPECT_FALSE(lastSeen) << "a chunk after one that did not end with a line end";
    EXPECT_EQ(chunk.startOffset(), offset);
    offset = chunk.endOffset();
    lastSeen = chunk.bytes().empty() || chunk.bytes().back() != '\n';
    ChunkLines lines(chunk);
    if (quotes) lines.JoinQuotedLineBreaks(*quotes);
    std::string_view line;
    while (lines.Next(line, scratch)) read.lines.emplace_back(line);
    EXPECT_EQ(lines.offset(), chunk.endOffset());
  }
  read.bytesRead = reader.bytesRead();
  read.error = reader.error();
  return read;
}

ChunkedRead ReadChunked(std::string bytes, std::size_t chunkBytes,
                        std::optional<SpreadsheetSeparator> quotes = std::nullopt) {
  std::FILE* file = MemoryFile(bytes);
  if (file == nullptr) return {{"<no memory file>"}, 0, {}};
  ChunkedRead read = ReadChunked(file, chunkBytes, quotes);
  EXPECT_EQ(std::fclose(file), 0);
  return read;
}

// The reader's rules applied byte by byte, as a reference: lines end at LF,
// every CR is dropped, a Ctrl-Z ends the text of its line (at the start of a
// line: the input), and at least one line is read.
ChunkedRead ReadByTheRules(const std::string& bytes) {
  ChunkedRead read;
  std::size_t i = 0;
  do {
    std::string line;
    bool cut = false;  // by a Ctrl-Z inside the line
    for (; i < bytes.size() && bytes[i] != '\n'; ++i) {
      if (bytes[i] == '\x1A' && line.empty() && !cut && (i == 0 || bytes[i - 1] == '\n')) break;
      if (bytes[i] == '\x1A') cut = true;
      if (!cut && bytes[i] != '\r') line += bytes[i];
    }
    if (i < bytes.size() && bytes[i] == '\n') ++i;
    read.lines.push_back(line);
    read.bytesRead = i;
  } while (i < bytes.size() && bytes[i] != '\x1A');
  return read;
}

// Small chunks put every line end, CR LF pair and Ctrl-Z at a chunk's edge
// somewhere; the lines must not depend on where the chunks are cut.
TEST(InputChunkTest, LinesOfEachFixtureWithEveryChunkSize) {
  for (const LineCase& c : kLineCases) {
    const std::uint64_t taken = ReadByTheRules(c.bytes).bytesRead;
    for (const std::size_t chunkBytes : kChunkSizes) {
      const ChunkedRead read = ReadChunked(c.bytes, chunkBytes);
      EXPECT_EQ(read.lines, c.lines) << c.what << ", chunks of " << chunkBytes;
      EXPECT_EQ(read.bytesRead, taken) << c.what << ", chunks of " << chunkBytes;
      EXPECT_FALSE(read.error);
    }
  }
}

// A spreadsheet's quoted field may hold line breaks (RFC 4180): its record
// is one line, the breaks blanks, wherever the chunks are cut; a quote that
// closes within none of the next lines leaves its line a record alone.
TEST(InputChunkTest, QuotedLineBreaksBelongToTheirFieldWithEveryChunkSize) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a name over two lines", "\"Punkt\n1\";51;20\nB;52\n", {"\"Punkt 1\";51;20", "B;52"}},
      {"CR LF and a doubled quote", "A;\"x\"\"\r\ny\";1\r\nC;2\r\n", {"A;\"x\"\" y\";1", "C;2"}},
      {"over three lines, the last without a line end", "\"a\nb\nc\";1", {"\"a b c\";1"}},
      {"a quote inside a field opens nothing", "A12\";5\nB;6\n", {"A12\";5", "B;6"}},
      {"a quote never closed", "\"A;51\nB;52\nC;53\n", {"\"A;51", "B;52", "C;53"}},
      {"a quote closed in the eleventh line",
       "\"A;1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\"\n",
       {"\"A;1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11\""}},
      {"closed in the tenth line",
       "\"A;1\n2\n3\n4\n5\n6\n7\n8\n9\n10\";1\nB\n",
       {"\"A;1 2 3 4 5 6 7 8 9 10\";1", "B"}},
  };
  for (const auto& c : cases) {
    for (const std::size_t chunkBytes : kChunkSizes) {
      EXPECT_EQ(ReadChunked(c.bytes, chunkBytes, SpreadsheetSeparator::Semicolon).lines, c.lines)
          << c.what << ", chunks of " << chunkBytes;
    }
  }
}

// Random files of the bytes that mean something to the reader, mixed with
// field text.
TEST(InputChunkTest, RandomFilesGiveTheLinesOfTheRules) {
  const char alphabet[] = {'A', '1', ' ', '\n', '\n', '\r', '\x1A', '\0'};
  std::mt19937 random(2008);
  for (int round = 0; round < 400; ++round) {
    std::string bytes(random() % 300, 'A');
    for (char& c : bytes) c = alphabet[random() % sizeof alphabet];
    // Ctrl-Z is rarer in the later rounds, so that long files get read whole.
    if (round % 2 == 1) std::replace(bytes.begin(), bytes.end(), '\x1A', 'B');
    const ChunkedRead expected = ReadByTheRules(bytes);
    for (const std::size_t chunkBytes :
         {std::size_t{1}, std::size_t{4}, std::size_t{17}, std::size_t{4096}}) {
      const ChunkedRead read = ReadChunked(bytes, chunkBytes);
      ASSERT_EQ(read.lines, expected.lines) << "round " << round << ", chunks of " << chunkBytes;
      ASSERT_EQ(read.bytesRead, expected.bytesRead) << "round " << round << ", chunks of " << chunkBytes;
    }
  }
}

// A line's end is looked for sixteen bytes at a time: every length around
// that width, with each line end and a CR or Ctrl-Z at each place, must give
// the lines of the rules.
TEST(InputChunkTest, LinesOfEveryLengthAroundTheSearchWidth) {
  const char* const lineEnds[] = {"\n", "\r\n", "\r\r\n", ""};
  for (const char* const lineEnd : lineEnds) {
    for (const char inside : {'\r', '\x1A'}) {
      std::string bytes;
      for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t at = 0; at <= length; at += 7) {
          std::string line(length, 'x');
          if (at < length) line[at] = inside;
          bytes += line + lineEnd;
        }
      }
      const ChunkedRead expected = ReadByTheRules(bytes);
      for (const std::size_t chunkBytes : {std::size_t{5}, std::size_t{33}, std::size_t{64 * 1024}}) {
        const ChunkedRead read = ReadChunked(bytes, chunkBytes);
        EXPECT_EQ(read.lines, expected.lines) << "end " << int(lineEnd[0]) << ", chunks of " << chunkBytes;
        EXPECT_EQ(read.bytesRead, expected.bytesRead);
      }
    }
  }
}

TEST(InputChunkTest, LineLongerThanManyChunksIsOneLine) {
  std::string longLine(300000, 'x');
  for (std::size_t i = 0; i < longLine.size(); i += 1000) longLine[i] = '\r';  // dropped
  std::string expected = longLine;
  std::erase(expected, '\r');
  for (const std::size_t chunkBytes : {std::size_t{1}, std::size_t{64 * 1024}}) {
    const ChunkedRead read = ReadChunked("A\r\n" + longLine + "\r\nB", chunkBytes);
    ASSERT_EQ(read.lines.size(), 3u);
    EXPECT_EQ(read.lines[0], "A");
    EXPECT_EQ(read.lines[1], expected);
    EXPECT_EQ(read.lines[2], "B");
  }
}

TEST(InputChunkTest, LineCutByReadFailureComesEmpty) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // The seconds of "B 1 2.7" would otherwise be read as 2.
      {"cut in a line", "A 1 2.5\nB 1 2.", {"A 1 2.5", ""}},
      {"cut after a line end", "A 1 2.5\n", {"A 1 2.5"}},
      {"cut after a Ctrl-Z inside the line",
       "A 1 2.5\nB 1\x1A"
       "2.",
       {"A 1 2.5", "B 1"}},
      {"nothing before the failure", "", {""}},
  };
  for (const Case& c : cases) {
    for (const std::size_t chunkBytes : {std::size_t{1}, std::size_t{3}, std::size_t{64 * 1024}}) {
      test_support::FailingSource source{c.bytes};
      std::FILE* file = fopencookie(&source, "r", {test_support::ReadThenFail, nullptr, nullptr, nullptr});
      ASSERT_NE(file, nullptr);
      ASSERT_EQ(std::setvbuf(file, nullptr, _IONBF, 0), 0);
      const ChunkedRead read = ReadChunked(file, chunkBytes);
      EXPECT_EQ(read.lines, c.lines) << c.what << ", chunks of " << chunkBytes;
      EXPECT_EQ(read.error, std::error_code(EIO, std::generic_category())) << c.what;
      EXPECT_EQ(std::fclose(file), 0);
    }
  }
}

}  // namespace
}  // namespace ortava
