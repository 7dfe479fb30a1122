#include "tasks/records/TextLineReader.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tasks/records/tests/ReaderFixtures.h"

namespace ortava {
namespace {

using test_support::kLineCases;
using test_support::LineCase;

// A temporary file holding `bytes`, positioned at its start.
std::FILE* FileWith(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return nullptr;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

// The lines in the order every task takes them: read a line, then ask for the end.
std::vector<std::string> ReadAll(TextLineReader& reader) {
  std::vector<std::string> lines;
  do {
    lines.push_back(reader.ReadTextLine());
  } while (!reader.AtEndOfText());
  return lines;
}

std::vector<std::string> ReadAll(const std::string& bytes, std::size_t bufferBytes) {
  std::FILE* file = FileWith(bytes);
  if (file == nullptr) return {"<no temporary file>"};
  TextLineReader reader(file, bufferBytes);
  std::vector<std::string> lines = ReadAll(reader);
  EXPECT_FALSE(reader.error());
  EXPECT_EQ(std::fclose(file), 0);
  return lines;
}

// Tiny buffers put every line end, CR LF pair and Ctrl-Z on a buffer boundary
// somewhere; the lines must not depend on where the reads fall.
TEST(TextLineReaderTest, LinesOfEachFixtureWithEveryBufferSize) {
  for (const LineCase& c : kLineCases) {
    for (const std::size_t bufferBytes : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                                          TextLineReader::kDefaultBufferBytes}) {
      EXPECT_EQ(ReadAll(c.bytes, bufferBytes), c.lines) << c.what << ", buffer " << bufferBytes;
    }
  }
}

TEST(TextLineReaderTest, LineLongerThanTheBuffer) {
  std::string longLine(3 * TextLineReader::kDefaultBufferBytes + 17, 'x');
  for (std::size_t i = 0; i < longLine.size(); i += 1000) longLine[i] = '\r';  // dropped
  std::string expected;
  for (const char c : longLine) {
    if (c != '\r') expected += c;
  }
  const std::vector<std::string> lines =
      ReadAll("A\r\n" + longLine + "\r\nB", TextLineReader::kDefaultBufferBytes);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "A");
  EXPECT_EQ(lines[1], expected);
  EXPECT_EQ(lines[2], "B");
}

TEST(TextLineReaderTest, BytesReadCountsTheLinesTaken) {
  const std::string bytes =
      "A 1\r\nBB 2\n\x1A"
      "rest\n";
  std::FILE* file = FileWith(bytes);
  ASSERT_NE(file, nullptr);
  TextLineReader reader(file, 4);
  EXPECT_EQ(reader.bytesRead(), 0u);
  reader.ReadTextLine();
  EXPECT_EQ(reader.bytesRead(), 5u);
  reader.ReadTextLine();
  EXPECT_EQ(reader.bytesRead(), 10u);
  EXPECT_TRUE(reader.AtEndOfText());
  EXPECT_EQ(reader.ReadTextLine(), "");
  EXPECT_EQ(reader.bytesRead(), 10u);  // nothing after the Ctrl-Z is taken
  EXPECT_EQ(std::fclose(file), 0);
}

TEST(TextLineReaderTest, AllBytesCountedWithoutCtrlZ) {
  const std::string bytes = "A\r\nB\rC\n\nD";
  std::FILE* file = FileWith(bytes);
  ASSERT_NE(file, nullptr);
  TextLineReader reader(file, 3);
  ReadAll(reader);
  EXPECT_EQ(reader.bytesRead(), bytes.size());
  EXPECT_EQ(std::fclose(file), 0);
}

TEST(TextLineReaderTest, ReadsFromTheCurrentPosition) {
  std::FILE* file = FileWith("skip\nA\nB\n");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fseek(file, 5, SEEK_SET), 0);
  TextLineReader reader(file);
  EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(std::fclose(file), 0);
}

TEST(TextLineReaderTest, ReadFailureIsRecordedAndEndsTheInput) {
  std::FILE* folder = std::fopen("/tmp", "r");  // opens, but reading it fails
  ASSERT_NE(folder, nullptr);
  TextLineReader reader(folder);
  EXPECT_EQ(reader.ReadTextLine(), "");
  EXPECT_TRUE(reader.AtEndOfText());
  EXPECT_EQ(reader.error(), std::error_code(EISDIR, std::generic_category()));
  EXPECT_EQ(std::fclose(folder), 0);
}

TEST(TextLineReaderTest, LineCutByReadFailureIsNotHandedOn) {
  // "A 1 2.5" is whole; the failure comes in the middle of "B 1 2.7", whose
  // seconds would otherwise be read as 2.
  test_support::FailingSource source{"A 1 2.5\nB 1 2."};
  std::FILE* file = fopencookie(&source, "r", {test_support::ReadThenFail, nullptr, nullptr, nullptr});
  ASSERT_NE(file, nullptr);
  TextLineReader reader(file);
  EXPECT_EQ(reader.ReadTextLine(), "A 1 2.5");
  EXPECT_FALSE(reader.AtEndOfText());
  EXPECT_EQ(reader.ReadTextLine(), "");
  EXPECT_TRUE(reader.AtEndOfText());
  EXPECT_EQ(reader.error(), std::error_code(EIO, std::generic_category()));
  EXPECT_EQ(std::fclose(file), 0);
}

}  // namespace
}  // namespace ortava
