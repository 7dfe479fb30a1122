#include "tasks/run/ResultFile.h"

#include <system_error>

#include <gtest/gtest.h>

namespace ortava {
namespace {

TEST(ResultFileTest, CommitReportsTheFailedWriteOfWhatWasLeft) {
  ResultFile file;
  ASSERT_FALSE(file.Create("/dev/full"));
  file.buffer() = "x\r\n";
  EXPECT_EQ(file.Commit(), std::errc::no_space_on_device);
  EXPECT_FALSE(file.isOpen());
  EXPECT_FALSE(file.Commit());
}

}  // namespace
}  // namespace ortava
