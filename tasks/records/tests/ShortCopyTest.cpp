#include "tasks/records/ShortCopy.h"

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

namespace ortava {
namespace {

// Every length on both sides of the steps between the fixed-size copies: the
// bytes copied are the source's, and not one byte beside the target changes.
TEST(ShortCopyTest, CopiesExactlyTheBytesAsked) {
  const std::string source = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (std::size_t count = 0; count <= 24; ++count) {
    std::string target(40, '#');
    CopyShort(target.data() + 4, source.data() + 3, count);
    const std::string expected = std::string(4, '#') + source.substr(3, count) + std::string(36 - count, '#');
    EXPECT_EQ(target, expected) << count;
  }
}

}  // namespace
}  // namespace ortava
