/*
 * Checks how SplitFields cuts a line into fields, which LineFields then hands out by number,
 * counted from 1. A table compares whole lists of fields gathered by a helper; two further tests
 * ask for numbers outside the count and run past kMaxFields.
 */
#include "tasks/records/FieldSplitter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ortava {
namespace {

using namespace std::string_literals;

std::vector<std::string> FieldsOf(const std::string& line, std::size_t limit = kMaxFields) {
  LineFields fields;
  SplitFields(line, fields, limit);
  std::vector<std::string> texts;
  // Field(0) is an empty text and not the first field, so the loop starts at 1 and includes
  // count().
  for (std::size_t i = 1; i <= fields.count(); ++i) texts.emplace_back(fields.Field(i));
  return texts;
}

TEST(FieldSplitterTest, Separators) {
  const struct {
    std::string line;
    std::vector<std::string> fields;
  } cases[] = {
      {"", {}},
      {" \t,;\0 "s, {}},
      {"A100", {"A100"}},
      {"A100 51", {"A100", "51"}},
      {"A100 51 32 19.85593 19 36  3.24319", {"A100", "51", "32", "19.85593", "19", "36", "3.24319"}},
      {"  A,,B;;\tC\0D  "s, {"A", "B", "C", "D"}},
      {"19,85593", {"19", "85593"}},
      {"\xB3\xEA\x1A\r x", {"\xB3\xEA\x1A\r", "x"}},  // only the five separators split
  };
  for (const auto& c : cases) EXPECT_EQ(FieldsOf(c.line), c.fields) << c.line;
}

TEST(FieldSplitterTest, FieldsPastTheCountAreEmpty) {
  LineFields fields;
  SplitFields("A 1", fields);
  EXPECT_EQ(fields.count(), 2u);
  EXPECT_EQ(fields.Field(0), "");
  EXPECT_EQ(fields.Field(2), "1");
  EXPECT_EQ(fields.Field(3), "");
  EXPECT_EQ(fields.Field(kMaxFields + 1), "");
}

TEST(FieldSplitterTest, FieldsPastTheLimitAreIgnored) {
  std::string line;
  for (int i = 1; i <= 600; ++i) line += std::to_string(i) + " ";
  LineFields fields;
  SplitFields(line, fields);
  EXPECT_EQ(fields.count(), kMaxFields);
  // Each number is also its own place in the line, so reading 500 here shows that the first fields
  // are kept and the later ones dropped.
  EXPECT_EQ(fields.Field(kMaxFields), "500");
  EXPECT_EQ(fields.Field(kMaxFields + 1), "");

  EXPECT_EQ(FieldsOf(line, 3), (std::vector<std::string>{"1", "2", "3"}));
  // A limit above kMaxFields does not raise the ceiling.
  EXPECT_EQ(FieldsOf(line, 10000).size(), kMaxFields);
}

}  // namespace
}  // namespace ortava
