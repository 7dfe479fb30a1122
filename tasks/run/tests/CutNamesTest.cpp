// The cut names of a task: a name met again with the same whole name is no
// slip, with another one it is, however many names the table holds.
#include "tasks/run/CutNames.h"

#include <string>

#include <gtest/gtest.h>

namespace ortava {
namespace {

CutNames::Cut CutOf(const std::string& name) {
  CutNames::Cut cut{};
  name.copy(cut.data(), cut.size());
  return cut;
}

// Distinct names, most of them alike but for a byte or two, the last one's too:
// lower-case digits of the number written over upper-case letters.
std::string NameNumber(std::size_t number) {
  std::string name = "KOPIEC_KOSCIUSZ" + std::string(1, char('A' + number % 26));
  for (std::size_t at = 0; number > 0; number /= 26, ++at) name[at % 15] = char('a' + number % 26);
  return name;
}

TEST(CutNamesTest, TellsAnotherWholeNameOfACutMetBefore) {
  struct Case {
    const char* what;
    std::uint64_t first, again;
    bool other;
  };
  const Case cases[] = {
      {"the same whole name", 77, 77, false},
      {"another whole name", 77, 78, true},
      {"a whole name whose hash is 0, then the same", 0, 0, false},
      {"a whole name whose hash is 0, then another", 0, 5, true},
  };
  for (const Case& c : cases) {
    CutNames names;
    EXPECT_FALSE(names.MetWithOtherWholeName(CutOf("Kopiec_Kosciuszk"), c.first)) << c.what;
    EXPECT_EQ(names.MetWithOtherWholeName(CutOf("Kopiec_Kosciuszk"), c.again), c.other) << c.what;
    EXPECT_FALSE(names.MetWithOtherWholeName(CutOf("Kopiec_Kosciuszl"), c.again)) << c.what;
    EXPECT_EQ(names.size(), 2u) << c.what;
  }
}

// Enough names for the table to grow many times: every one is kept with its
// first whole name's hash, and each is told apart from its neighbours.
TEST(CutNamesTest, KeepsEveryNameAsTheTableGrows) {
  constexpr std::size_t kNames = 100000;
  CutNames names;
  for (std::size_t k = 0; k < kNames; ++k) {
    ASSERT_FALSE(names.MetWithOtherWholeName(CutOf(NameNumber(k)), 1000 + k)) << NameNumber(k);
  }
  EXPECT_EQ(names.size(), kNames);
  for (std::size_t k = 0; k < kNames; ++k) {
    ASSERT_FALSE(names.MetWithOtherWholeName(CutOf(NameNumber(k)), 1000 + k)) << NameNumber(k);
    ASSERT_TRUE(names.MetWithOtherWholeName(CutOf(NameNumber(k)), 1001 + k)) << NameNumber(k);
  }
  EXPECT_EQ(names.size(), kNames);
  names.Clear();
  EXPECT_EQ(names.size(), 0u);
  EXPECT_FALSE(names.MetWithOtherWholeName(CutOf(NameNumber(5)), 6));
}

}  // namespace
}  // namespace ortava
