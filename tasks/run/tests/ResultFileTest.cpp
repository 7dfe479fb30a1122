#include "tasks/run/ResultFile.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/TemporaryFolder.h"

namespace ortava {
namespace {

using test_support::ReadFile;
using test_support::TemporaryFolder;
using test_support::WriteFile;

// Long texts compared by their sizes and first difference: a diff of
// megabytes of lines would take the machine's memory.
testing::AssertionResult SameText(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                     << ", the first difference at byte " << at;
}

TEST(ResultFileTest, CommitReportsTheFailedWriteOfWhatWasLeft) {
  ResultFile file;
  ASSERT_FALSE(file.Create("/dev/full"));
  file.buffer() = "x\r\n";
  EXPECT_EQ(file.Commit(), std::errc::no_space_on_device);
  EXPECT_FALSE(file.isOpen());
  EXPECT_FALSE(file.Commit());
}

// Texts appended together land in the file in their order after what the
// buffer held, whether they are copied into the buffer or written from
// where they lie, in one system call or in several (more texts than one
// call takes).
TEST(ResultFileTest, TextsAppendedTogetherFollowTheBufferInTheirOrder) {
  struct Case {
    const char* what;
    std::size_t buffered, texts, bytes;  // in the buffer before; the texts, of `bytes` each
  };
  const Case cases[] = {
      {"fewer bytes than a flush", 10, 3, 100},
      {"more than a flush, buffer empty", 0, 3, ResultFile::kFlushSize},
      {"more than a flush after the buffer", 1000, 20, 9000},
      {"more texts than one system call takes", 5, 3000, 700},
      {"empty texts among them", 7, 2000, 0},
  };
  TemporaryFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResultFile file;
    ASSERT_FALSE(file.Create(folder / "bln"));
    std::string expected(c.buffered, '#');
    file.buffer() = expected;
    std::vector<std::string> owned;
    for (std::size_t i = 0; i < c.texts; ++i) owned.push_back(std::string(c.bytes, char('a' + i % 26)));
    owned.emplace_back("end\r\n");
    std::vector<std::string_view> texts(owned.begin(), owned.end());
    for (const std::string& text : owned) expected += text;
    std::size_t whole = 0;
    ASSERT_FALSE(file.Append(texts, whole));
    EXPECT_EQ(whole, texts.size());
    ASSERT_FALSE(file.Commit());
    EXPECT_TRUE(SameText(ReadFile(folder / "bln"), expected));
  }
}

TEST(ResultFileTest, TextsAppendedTogetherToAFullDiskTellNoneWritten) {
  ResultFile file;
  ASSERT_FALSE(file.Create("/dev/full"));
  const std::string text(ResultFile::kFlushSize, 'x');
  const std::string_view texts[] = {text, text};
  std::size_t whole = 99;
  EXPECT_EQ(file.Append(texts, whole), std::errc::no_space_on_device);
  EXPECT_EQ(whole, 0u);
}

// Results long enough that the old one's pages leave the cache on the way
// and the new one's blocks are taken ahead of the writer: the old bytes stay
// whole when the new one is abandoned, and give way to the new ones only at
// the commit, whether the writer starts the write-back or another thread
// does while it writes; the new file ends where its bytes end.
TEST(ResultFileTest, ALongResultReplacesTheOldOneOnlyAtItsCommit) {
  const auto lines = [](char mark) {
    std::string text;
    while (text.size() <= 3 * ResultFile::kWriteBackBytes + 4096) text += std::string(30, mark) + "\r\n";
    return text;
  };
  const std::string oldText = lines('o'), newText = lines('n');
  TemporaryFolder folder;
  for (const bool byAnotherThread : {false, true}) {
    WriteFile(folder / "bln", oldText);
    for (const bool commit : {false, true}) {
      SCOPED_TRACE(std::string(commit ? "committed" : "abandoned") +
                   (byAnotherThread ? ", write-back by another thread" : ""));
      ResultFile file;
      ASSERT_FALSE(file.Create(folder / "bln"));
      std::atomic<bool> appended = false;
      std::thread writeBack;
      if (byAnotherThread) {
        file.LeaveWriteBackToCaller();
        writeBack = std::thread([&] {
          while (!appended) file.StartWriteBack();
        });
      }
      std::error_code error;
      for (std::size_t at = 0; at < newText.size() && !error; at += 64 * 1024)
        error = file.Append(std::string_view(newText).substr(at, 64 * 1024));
      appended = true;
      if (writeBack.joinable()) writeBack.join();
      ASSERT_FALSE(error);
      EXPECT_TRUE(SameText(ReadFile(folder / "bln"), oldText));
      if (commit) {
        ASSERT_FALSE(file.Commit());
      } else {
        file.Abandon();
      }
      EXPECT_TRUE(SameText(ReadFile(folder / "bln"), commit ? newText : oldText));
      // No block taken ahead of the writer is left past the result's end.
      struct stat status {};
      ASSERT_EQ(::stat((folder / "bln").c_str(), &status), 0);
      EXPECT_LE(std::uint64_t(status.st_blocks) * 512, (commit ? newText : oldText).size() + 64 * 1024);
    }
  }
}

// Whether a descriptor of the process still holds the file that was `old`.
bool HeldOpen(const struct stat& old) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    struct stat status {};
    if (::stat(entry.path().c_str(), &status) == 0 && status.st_dev == old.st_dev &&
        status.st_ino == old.st_ino)
      return true;
  }
  return false;
}

// The old result handed on at the commit is gone from its entry at once,
// and its last descriptor is closed by the time its holder ends.
TEST(ResultFileTest, AnOldResultHandedOnIsLetGoWhenItsHolderEnds) {
  TemporaryFolder folder;
  WriteFile(folder / "bln", "old\r\n");
  struct stat old {};
  ASSERT_EQ(::stat((folder / "bln").c_str(), &old), 0);
  {
    ReplacedFiles replaced;
    ResultFile file;
    ASSERT_FALSE(file.Create(folder / "bln"));
    ASSERT_FALSE(file.Append("new\r\n"));
    ASSERT_FALSE(file.Commit(&replaced));
    EXPECT_EQ(ReadFile(folder / "bln"), "new\r\n");
  }
  EXPECT_FALSE(HeldOpen(old));
}

}  // namespace
}  // namespace ortava
