/*
 * Checks the search for a data file by name without regard to case: which entry wins when several
 * match, and that only regular files, reached directly or through a link, are found.
 */
#include "tasks/run/DataFileLookup.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/TemporaryFolder.h"

namespace ortava {
namespace {

using test_support::TemporaryFolder;
using test_support::WriteFile;

TEST(FindFileIgnoringCaseTest, PrefersExactCaseAndCountsOnlyRegularFiles) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    const char* found;  // nullptr: none
  };
  // Capitals sort before small letters byte-wise, so "BL" comes before "Bl" and "bL". A folder
  // with the exact name neither wins nor hides the file "Bl".
  const Case cases[] = {
      {{"BL"}, {}, "BL"},
      {{"bl", "BL"}, {}, "bl"},
      {{"Bl", "BL", "bL"}, {}, "BL"},  // the first byte-wise among equals
      {{"Bl"}, {"bl"}, "Bl"},
      {{}, {"bl"}, nullptr},
      {{"bln", "b", "blx"}, {}, nullptr},
  };
  for (const Case& c : cases) {
    TemporaryFolder folder;
    for (const auto& name : c.files) WriteFile(folder / name, "");
    for (const auto& name : c.folders) std::filesystem::create_directory(folder / name);
    auto found = FindFileIgnoringCase(folder.path(), "bl");
    SCOPED_TRACE(c.found ? c.found : "none");
    if (c.found) {
      EXPECT_EQ(found, folder / c.found);
    } else {
      EXPECT_FALSE(found.has_value());
    }
  }
}

TEST(FindFileIgnoringCaseTest, FollowsLinksToTheirTargets) {
  TemporaryFolder folder;
  WriteFile(folder / "data", "");
  std::filesystem::create_symlink(folder / "data", folder / "Bl");
  std::filesystem::create_symlink("/dev/null", folder / "blh_e");
  // The path returned is the link's own, not its target's. /dev/null is a device, so a link to it
  // does not count as a file.
  EXPECT_EQ(FindFileIgnoringCase(folder.path(), "bl"), folder / "Bl");
  EXPECT_FALSE(FindFileIgnoringCase(folder.path(), "blh_e").has_value());
}

}  // namespace
}  // namespace ortava
