#include "batch/outputs/GrowingBuffer.h"

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

namespace ortava::batch {
namespace {

// Pieces of every size, past several growths of the memory, read back
// whole in their order; emptied, the buffer starts again.
TEST(GrowingBufferTest, BytesStayInTheirOrderAsTheBufferGrows) {
  GrowingBuffer buffer;
  std::string expected;
  for (std::size_t piece = 0; expected.size() < (std::size_t(5) << 20); ++piece) {
    const std::string bytes(piece % 7919, char('a' + piece % 26));
    buffer.Append(bytes);
    expected += bytes;
  }
  EXPECT_EQ(buffer.bytes(), expected);
  buffer.Clear();
  EXPECT_TRUE(buffer.bytes().empty());
  buffer.Append("again");
  EXPECT_EQ(buffer.bytes(), "again");
}

}  // namespace
}  // namespace ortava::batch
