#include "core/CodePage1250.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace ortava {
namespace {

TEST(CodePage1250Test, NamesBecomeUtf8) {
  struct Case {
    std::string bytes, utf8;
  };
  const Case cases[] = {
      {"A100", "A100"},
      {"", ""},
      {"\xA3\xF3\x64\x9F", "Łódź"},  // two-byte characters
      {"\xB3\xEA\xB9\xBF\x8C", "łęążŚ"},
      {"\x80\x84\x99", "\xE2\x82\xAC\xE2\x80\x9E\xE2\x84\xA2"},  // €„™: three bytes each
      {"\x81", "\xC2\x81"},                                      // undefined: its C1 control
      {std::string("a\0b", 3), std::string("a\0b", 3)},          // NUL is a character like any other
  };
  for (const Case& c : cases) EXPECT_EQ(Windows1250ToUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(CodePage1250Test, DistinctBytesAreDistinctCharacters) {
  std::set<char16_t> characters;
  for (int byte = 0; byte < 256; ++byte)
    characters.insert(Windows1250Character(static_cast<unsigned char>(byte)));
  EXPECT_EQ(characters.size(), 256u);
}

}  // namespace
}  // namespace ortava
