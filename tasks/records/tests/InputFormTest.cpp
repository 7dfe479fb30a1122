/*
 * Checks three steps of input reading: finding a spreadsheet's separator in its first lines,
 * splitting a line into fields, and turning a line into a record in a given coordinate form. An
 * InputForm carries the coordinate form, its number, the spreadsheet flag and the separator to the
 * last two steps. The tables print their text when a case fails, so a new case needs just a new
 * row.
 */
#include "tasks/records/InputForm.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ortava {
namespace {

// Fields are numbered from 1 up to and including count(). The string copies outlive the local
// FormFields.
std::vector<std::string> FieldsOf(std::string_view line, bool spreadsheet,
                                  SpreadsheetSeparator separator = SpreadsheetSeparator::Semicolon) {
  InputForm form;
  form.spreadsheet = spreadsheet;
  form.separator = separator;
  FormFields fields;
  fields.Split(line, form);
  std::vector<std::string> texts;
  for (std::size_t k = 1; k <= fields.count(); ++k) texts.emplace_back(fields.Field(k));
  return texts;
}

TEST(InputFormTest, SpreadsheetFieldsAsRfc4180QuotesThem) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  };
  // An empty field holds its place, so in A;;5;;; the 5 stays third, while ;;;; is nothing but
  // trailing empties and gives no field. An unclosed quote is dropped, and the rest of the line,
  // separators included, is one field.
  const Case cases[] = {
      {"\"A100\";51;32;19,85593", {"A100", "51", "32", "19,85593"}},
      {" \"A 100\" ; 51 ;32", {"A 100", "51", "32"}},   // blanks around a field and its quotes
      {"\"Punkt \"\"A\"\"\";5", {"Punkt \"A\"", "5"}},  // doubled quotes
      {"\"a;b\";5", {"a;b", "5"}},                      // a separator inside quotes
      {"A;;5;;;", {"A", "", "5"}},                      // empty fields kept, trailing ones dropped
      {";;;;", {}},
      {"\"unclosed;5", {"unclosed;5"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldsOf(c.line, true), c.fields) << c.line;
  EXPECT_EQ(FieldsOf("A100\t51\t\"3;2\"", true, SpreadsheetSeparator::Tab),
            (std::vector<std::string>{"A100", "51", "3;2"}));
  EXPECT_EQ(FieldsOf("A100,\"51,5\",32.5", true, SpreadsheetSeparator::Comma),
            (std::vector<std::string>{"A100", "51,5", "32.5"}));
  // A run of blanks parts two fields once, and blanks at the edges make no empty field, unlike
  // repeated semicolons.
  EXPECT_EQ(FieldsOf("  A100   51,5  \"32 5\" ", true, SpreadsheetSeparator::Blank),
            (std::vector<std::string>{"A100", "51,5", "32 5"}));
  // Without the spreadsheet flag the default semicolon does not limit the split: blank, comma,
  // semicolon and tab all part fields, and a comma followed by a blank parts them once.
  EXPECT_EQ(FieldsOf("  A100, 51;32\t19.8 ", false), (std::vector<std::string>{"A100", "51", "32", "19.8"}));
}

// The separator of a file's first lines, as a spreadsheet program takes it.
TEST(InputFormTest, SpreadsheetSeparatorFromTheFirstLines) {
  struct Case {
    const char* what;
    const char* lines;
    SpreadsheetSeparator separator;
  };
  // A comma can be a separator, a decimal sign or part of a comment, so a comma alone does not
  // decide: 208,78 after blank-separated fields leaves the separator Blank. Empty text gives Blank
  // too.
  const Case cases[] = {
      {"semicolons with decimal commas", "Nr;B;L\nA1;52,38;20,80\n", SpreadsheetSeparator::Semicolon},
      {"tabs", "A1\t52,38\t20,80\nA2\t52,1\t20,8\n", SpreadsheetSeparator::Tab},
      {"more lines with tabs than with semicolons", "A;1\t52\t20\nB\t52\t20\n", SpreadsheetSeparator::Tab},
      {"commas where decimals have points", "A1,52.38,20.80,208.78\n", SpreadsheetSeparator::Comma},
      {"commas between whole numbers", "A1,52,20\n", SpreadsheetSeparator::Comma},
      {"blanks with a decimal comma in the height", "A1 51.5 19.6 208,78\n", SpreadsheetSeparator::Blank},
      {"a comma in a comment", "A1 52.38 20.80 208.1 znak, stary\n", SpreadsheetSeparator::Blank},
      {"blanks with decimal commas", "A1 52,38 20,80\n", SpreadsheetSeparator::Blank},
      {"blanks alone", "A1 52.38 20.80\n", SpreadsheetSeparator::Blank},
      {"nothing", "", SpreadsheetSeparator::Blank},
  };
  for (const Case& c : cases) EXPECT_EQ(FindSpreadsheetSeparator(c.lines), c.separator) << c.what;
}

TEST(InputFormTest, CoordinateFormsAndTheirRecords) {
  EXPECT_EQ(ParseCoordinateForm("pl2000:6"), (InputForm{CoordinateForm::Pl2000, 6, false}));
  EXPECT_EQ(ParseCoordinateForm("pl1992"), (InputForm{CoordinateForm::Pl1992, 0, false}));
  // 4 and 9 lie just outside the PL-2000 zones 5 to 8, and degrees is refused here although
  // CoordinateForm::Degrees exists.
  for (const char* refused : {"", "DMS", "pl2000:4", "pl2000:9", "pl2000:", "pl2000:66", "degrees"})
    EXPECT_FALSE(ParseCoordinateForm(refused)) << refused;

  FormFields fields;
  CoordinateRecord record;
  FormNumbers numbers;
  const InputForm degrees{CoordinateForm::Degrees, 0, false}, sheet{CoordinateForm::Degrees, 0, true};
  // Calls passing true give a fourth field and check it as the height. The values have exact
  // binary forms, so comparing for equality is sound.
  EXPECT_EQ(ParseFormLine("A 51.5 19.25 180", degrees, true, fields, record, numbers), LineOutcome::Record);
  EXPECT_EQ(numbers.first, 51.5L);
  EXPECT_EQ(numbers.second, 19.25L);
  EXPECT_EQ(record.Height, 180.0L);
  EXPECT_EQ(ParseFormLine("A;51,5;19,25;180,5", sheet, true, fields, record, numbers), LineOutcome::Record);
  EXPECT_EQ(record.Height, 180.5L);
  // 51,5 splits into 51 and 5, so the first number is 51; the leftover 19.25 does not make the
  // line faulty.
  EXPECT_EQ(ParseFormLine("A 51,5 19.25", degrees, false, fields, record, numbers), LineOutcome::Record)
      << "outside a spreadsheet the comma separates, as in the standard form";
  EXPECT_EQ(numbers.first, 51.0L);
  EXPECT_EQ(ParseFormLine("A 51.5", degrees, false, fields, record, numbers), LineOutcome::Faulty);
  // The name 0 skips a line even though its numbers are good, while an empty name, as in the next
  // case, makes it faulty.
  EXPECT_EQ(ParseFormLine("0 51.5 19.25", degrees, false, fields, record, numbers), LineOutcome::Skipped);
  EXPECT_EQ(ParseFormLine(";51,5;19,25", sheet, false, fields, record, numbers), LineOutcome::Faulty);
  EXPECT_TRUE(HoldsNoDigit("Punkt;B;L;H"));
  EXPECT_FALSE(HoldsNoDigit("Punkt;B1;L;H"));
}

}  // namespace
}  // namespace ortava
