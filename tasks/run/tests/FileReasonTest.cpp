// The reasons of file faults in the program's own Polish, whatever the locale.
#include "tasks/run/FileReason.h"

#include <cerrno>
#include <clocale>

#include <gtest/gtest.h>

#include "tasks/run/FileMessages.h"

namespace ortava {
namespace {

// Each number is tried in both standard categories, as std::filesystem reports operating system
// errors in system_category while codes built from errno constants may carry generic_category. On
// POSIX a number means the same in both, so the text must not depend on the category.
TEST(FileReasonTest, CommonSystemErrorsHaveTheProgramsOwnPolishText) {
  const struct {
    int error;
    const char* text;
  } cases[] = {
      {ENOENT, "nie ma takiego pliku ani folderu"},
      {EACCES, "brak uprawnień"},
      {ENOSPC, "brak miejsca na dysku"},
      {EISDIR, "to jest folder"},
      {EROFS, "system plików tylko do odczytu"},
      {EDQUOT, "przekroczony przydział miejsca na dysku"},
      {EMFILE, "za dużo otwartych plików"},
      {ENAMETOOLONG, "za długa nazwa pliku"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReasonText({c.error, std::generic_category()}), c.text) << c.error;
    EXPECT_EQ(ReasonText({c.error, std::system_category()}), c.text) << c.error;
  }
}

TEST(FileReasonTest, TheRareRestKeepsTheSystemsText) {
  // EDOM is not among the errors listed above. Its expected text is asked of the code itself,
  // since the wording can differ from one system to another.
  const std::error_code rare(EDOM, std::generic_category());
  EXPECT_EQ(ReasonText(rare), rare.message());
  EXPECT_EQ(ReasonText(MakeErrorCode(FileReason::BlockDevice)), "to jest urządzenie blokowe");
}

TEST(FileReasonTest, FileMessagesGiveThePolishReason) {
  EXPECT_EQ(CannotCreate("/d/bln", {ENOSPC, std::generic_category()}),
            "*** Nie można utworzyć pliku: /d/bln (brak miejsca na dysku)");
}

}  // namespace
}  // namespace ortava
