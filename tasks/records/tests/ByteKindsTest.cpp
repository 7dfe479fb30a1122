// The kinds of a line's bytes: every length, a marked byte at every place,
// and never a byte from beyond the text.
#include "tasks/records/ByteKinds.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace ortava {
namespace {

struct MarkCase {
  char mark;
  ByteKinds kinds;
};

const MarkCase kMarks[] = {
    {',', {false, true}},     {'\x80', {true, false}}, {'\xFF', {true, false}},
    {'\xAC', {true, false}},  // ',' with its high bit set
    {'\x7F', {false, false}}, {'+', {false, false}},   {'-', {false, false}},
    {'.', {false, false}},    {'\0', {false, false}},
};

// The text lies amid bytes of both kinds, which a read beyond it would find.
std::string Surrounded(std::string_view text) {
  return std::string(24, ',') + "\xC5" + std::string(text) + "\xC5,";
}

TEST(ByteKindsTest, FindsEachKindAtEveryPlaceOfEveryLength) {
  for (std::size_t size = 0; size <= 50; ++size) {
    const std::string plain(size, '7');
    const std::string buffer = Surrounded(plain);
    EXPECT_EQ(FindByteKinds(std::string_view(buffer).substr(25, size)), ByteKinds{}) << size;
    EXPECT_TRUE(HoldsNeitherKind(std::string_view(buffer).substr(25, size))) << size;
    EXPECT_TRUE(HoldsNeitherKind(std::string_view(buffer).substr(25, size), false)) << size;
    for (std::size_t at = 0; at < size; ++at) {
      for (const MarkCase& c : kMarks) {
        std::string marked = plain;
        marked[at] = c.mark;
        const std::string around = Surrounded(marked);
        const std::string_view text = std::string_view(around).substr(25, size);
        EXPECT_EQ(FindByteKinds(text), c.kinds)
            << "size " << size << ", byte " << int(static_cast<unsigned char>(c.mark)) << " at " << at;
        EXPECT_EQ(HoldsNeitherKind(text), c.kinds == ByteKinds{})
            << "size " << size << ", byte " << int(static_cast<unsigned char>(c.mark)) << " at " << at;
        EXPECT_EQ(HoldsNeitherKind(text, false), !c.kinds.beyondAscii)
            << "commas not counted, size " << size << ", byte " << int(static_cast<unsigned char>(c.mark))
            << " at " << at;
      }
    }
  }
}

TEST(ByteKindsTest, BothKindsInOneText) {
  EXPECT_EQ(FindByteKinds("\xC5\x81\xC3\xB3"
                          "d\xC5\xBA 51 32 19,85593 19 36 3.24319"),
            (ByteKinds{true, true}));
}

}  // namespace
}  // namespace ortava
