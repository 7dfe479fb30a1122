// The one output path among names set against it: parts that lead into the
// model, an input or each other, folders where a part is expected, a failure
// part-way through the commit, entries changed between the opening and the
// commit. Each case tells the message and what must stay byte for byte.
#include "tasks/run/OutputFiles.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tasks/run/FileIdentity.h"
#include "tasks/run/ProtectedFiles.h"
#include "tasks/run/tests/RunFixtures.h"

namespace ortava {
namespace {

namespace fs = std::filesystem;
using test_support::FolderSnapshot;
using test_support::ReadFile;
using test_support::TemporaryFolder;
using test_support::WriteFile;

constexpr const char* kModel = "model bytes";
constexpr const char* kInput = "input bytes";

// A folder with a model, an input and the old parts "out.csv", "out.csvt"
// and "out.prj", and the run's files as a runner would hold them.
struct World {
  TemporaryFolder folder;
  ProtectedFiles files;
  World() {
    WriteFile(folder / "model", kModel);
    WriteFile(folder / "input", kInput);
    for (const char* part : {"out.csv", "out.csvt", "out.prj"})
      WriteFile(folder / part, std::string("old ") + part);
    // IdentityOf is dereferenced, so the model and the input must be on disk before this point.
    // The old parts get no role here.
    files.Add(FileRole::Model, *IdentityOf(folder / "model"));
    files.Add(FileRole::Input, *IdentityOf(folder / "input"));
  }
  // The order of the names is the index that Append and part() take later.
  std::vector<fs::path> Parts(std::initializer_list<const char*> names) const {
    std::vector<fs::path> paths;
    for (const char* name : names) paths.push_back(folder / name);
    return paths;
  }
};

std::string Relative(std::string text, const fs::path& folder) {
  // Each turn erases one folder prefix, so the text shrinks until none is left: in folder /tmp/x,
  // /tmp/x/out.prj becomes out.prj.
  for (std::size_t at; (at = text.find(folder.string() + "/")) != std::string::npos;)
    text.erase(at, folder.string().size() + 1);
  return text;
}

TEST(OutputFilesTest, APartThatWouldReplaceAFileOfTheRunRefusesTheWholeSet) {
  struct Case {
    const char* what;
    std::function<void(const World&)> setup;
    std::vector<const char*> parts;
    std::string message;  // names relative to the folder
  };
  const Case cases[] = {
      {"link to the model",
       [](const World& w) {
         // The old part has to go first, because create_symlink fails on an existing name. The
         // relative target resolves from the link's own folder, so the entry leads to the model.
         fs::remove(w.folder / "out.csvt");
         fs::create_symlink("model", w.folder / "out.csvt");
       },
       {"out.csv", "out.csvt"},
       "*** Plik jest zarazem plikiem modelu: out.csvt"},
      {"hard link to the input",
       [](const World& w) {
         // A hard link has no target to follow; only the identity of the file shows that this name
         // is the input.
         fs::remove(w.folder / "out.prj");
         fs::create_hard_link(w.folder / "input", w.folder / "out.prj");
       },
       {"out.csv", "out.csvt", "out.prj"},
       "*** Plik jest zarazem plikiem danych: out.prj"},
      {"a companion that is the main file",
       [](const World&) {},
       {"out.csvt", "out.csvt"},
       "*** Plik jest zarazem plikiem wyników: out.csvt"},
      {"a companion that is a link to another",
       [](const World& w) {
         // Two of the names now end at out.csvt, so one part would overwrite the other.
         fs::remove(w.folder / "out.prj");
         fs::create_symlink("out.csvt", w.folder / "out.prj");
       },
       {"out.csv", "out.csvt", "out.prj"},
       "*** Plik jest zarazem plikiem wyników: out.prj"},
      {"a link to a part not there yet",
       [](const World& w) { fs::create_symlink("new.csvt", w.folder / "new.prj"); },
       {"new.csv", "new.csvt", "new.prj"},
       "*** Plik jest zarazem plikiem wyników: new.prj"},
      {"a folder where a companion goes",
       [](const World& w) {
         fs::remove(w.folder / "out.csvt");
         fs::create_directory(w.folder / "out.csvt");
       },
       {"out.csv", "out.csvt", "out.prj"},
       "*** Nie można utworzyć pliku: out.csvt (to jest folder)"},
      {"a part in a missing folder",
       [](const World&) {},
       {"out.csv", "nic/out.csvt"},
       "*** Nie można utworzyć pliku: nic/out.csvt (nie ma takiego pliku ani folderu)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    c.setup(world);
    // Taken after the setup, so the comparison below sees only what Open does, including new files
    // left from parts that came before the refused one.
    const auto before = FolderSnapshot(world.folder.path());
    std::vector<fs::path> paths;
    for (const char* part : c.parts) paths.push_back(world.folder / part);

    OutputFiles set;
    std::optional<std::string> refusal = set.Open(paths, world.files);

    ASSERT_TRUE(refusal);
    EXPECT_EQ(Relative(*refusal, world.folder.path()), c.message);
    EXPECT_FALSE(set.isOpen());
    EXPECT_EQ(FolderSnapshot(world.folder.path()), before);
    // Nothing of the refused set joined the run's files.
    EXPECT_FALSE(world.files.RoleAt(world.folder / "out.csv"));
  }
}

TEST(OutputFilesTest, AcceptedPartsJoinTheRunAndReplaceTheirFilesTogether) {
  World world;
  OutputFiles set;
  // Open and Commit return a message on failure and nothing on success, hence ASSERT_FALSE.
  ASSERT_FALSE(set.Open(world.Parts({"out.csv", "out.csvt", "new.prj"}), world.files));
  EXPECT_EQ(world.files.RoleAt(world.folder / "out.csvt"), FileRole::Result);
  EXPECT_EQ(world.files.RoleAt(world.folder / "new.prj"), FileRole::Result);
  set.Append(0, "a");
  set.Append(1, "b");
  set.Append(2, "c");
  // Until the commit the new bytes stay out of sight: the old part reads as before and the new one
  // has no entry.
  EXPECT_EQ(ReadFile(world.folder / "out.csv"), "old out.csv");
  EXPECT_FALSE(fs::exists(world.folder / "new.prj"));

  ASSERT_FALSE(set.Commit());
  EXPECT_EQ(ReadFile(world.folder / "out.csv"), "a");
  EXPECT_EQ(ReadFile(world.folder / "out.csvt"), "b");
  EXPECT_EQ(ReadFile(world.folder / "new.prj"), "c");
  EXPECT_EQ(ReadFile(world.folder / "out.prj"), "old out.prj");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(world.folder.path()))
    names.insert(entry.path().filename().string());
  // The full list also catches working files that the commit did not clear away.
  EXPECT_EQ(names, (std::set<std::string>{"input", "model", "new.prj", "out.csv", "out.csvt", "out.prj"}));
}

// Whatever fails on the way, and whatever was put in the entries' places
// after the names were resolved, the old parts stay whole together and the
// run's files are never written.
TEST(OutputFilesTest, AFailureAtTheCommitLeavesEveryOldPartAndNothingLeadsIntoTheRun) {
  struct Case {
    const char* what;
    std::function<void(const World&)> before;                 // before the set is opened
    std::function<void(const World&)> after;                  // after it is opened, before the commit
    std::string message;                                      // of the commit, "" for none
    std::map<std::string, std::optional<std::string>> parts;  // afterwards; nothing: no such entry
  };
  auto none = [](const World&) {};
  const Case cases[] = {
      {"the last part cannot be written",
       [](const World& w) {
         // /dev/full is the Linux device whose writes fail with ENOSPC, so the third part fails
         // while the first two could be written. The expected parts omit out.prj, as reading the
         // device gives zero bytes without end.
         fs::remove(w.folder / "out.prj");
         fs::create_symlink("/dev/full", w.folder / "out.prj");
       },
       none,
       "*** Błąd zapisu pliku: out.prj (brak miejsca na dysku)",
       {{"out.csv", "old out.csv"}, {"out.csvt", "old out.csvt"}}},
      {"a folder put in the last part's place",
       none,
       [](const World& w) {
         // The folder appears after Open has accepted the name, so the fault is left for Commit to
         // report. Any part replaced before it must read as old again.
         fs::remove(w.folder / "out.prj");
         fs::create_directory(w.folder / "out.prj");
       },
       "*** Błąd zapisu pliku: out.prj (to jest folder)",
       {{"out.csv", "old out.csv"}, {"out.csvt", "old out.csvt"}}},
      {"a part that was new and a folder put in the next one's place",
       [](const World& w) { fs::remove(w.folder / "out.csv"); },
       [](const World& w) {
         // out.csv did not exist before, so undoing it means removing the entry, not restoring old
         // bytes. out.prj comes after the failing part and must stay as it was.
         fs::remove(w.folder / "out.csvt");
         fs::create_directory(w.folder / "out.csvt");
       },
       "*** Błąd zapisu pliku: out.csvt (to jest folder)",
       {{"out.csv", std::nullopt}, {"out.prj", "old out.prj"}}},
      {"entries turned into links to the model and the input",
       none,
       [](const World& w) {
         // This commit succeeds and must replace the entries themselves. Writing through them
         // would put "new 0" into the model and "new 2" into the input, since a hard link shares
         // its bytes with the file.
         fs::remove(w.folder / "out.csv");
         fs::create_symlink("model", w.folder / "out.csv");
         fs::remove(w.folder / "out.prj");
         fs::create_hard_link(w.folder / "input", w.folder / "out.prj");
       },
       "",
       {{"out.csv", "new 0"}, {"out.csvt", "new 1"}, {"out.prj", "new 2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    c.before(world);
    OutputFiles set;
    ASSERT_FALSE(set.Open(world.Parts({"out.csv", "out.csvt", "out.prj"}), world.files));
    for (std::size_t i = 0; i < 3; ++i) set.Append(i, "new " + std::to_string(i));
    // The change comes after the names are resolved and the bytes appended, so Commit has to cope
    // with it.
    c.after(world);

    std::optional<std::string> failure = set.Commit();

    // An empty string stands for success, so a commit that passes where it should fail is caught
    // here too.
    EXPECT_EQ(Relative(failure.value_or(""), world.folder.path()), c.message);
    for (const auto& [name, bytes] : c.parts) {
      if (bytes) {
        EXPECT_EQ(ReadFile(world.folder / name), *bytes) << name;
      } else {
        // symlink_status looks at the entry itself; plain exists would follow a link and report a
        // dangling one as absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status(world.folder / name))) << name;
      }
    }
    EXPECT_EQ(ReadFile(world.folder / "model"), kModel);
    EXPECT_EQ(ReadFile(world.folder / "input"), kInput);
    // No case makes a name with a leading dot, so such an entry can only be a working file of the
    // set.
    for (const auto& entry : fs::directory_iterator(world.folder.path()))
      EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
  }
}

// A writer that opens its file by name writes the new file itself, wherever
// the entry leads by then.
TEST(OutputFilesTest, AWriterThatNeedsANameWritesTheNewFileItself) {
  World world;
  OutputFiles set;
  ASSERT_FALSE(set.Open(world.Parts({"out.csv"}), world.files));
  // The output's name now leads to the model, so a writer opening that name with "w+b", which
  // truncates, would empty the model at once. It opens writerPath instead, which must reach the
  // new file.
  fs::remove(world.folder / "out.csv");
  fs::create_symlink("model", world.folder / "out.csv");
  {
    std::FILE* writer = std::fopen(set.part(0).writerPath().c_str(), "w+b");
    ASSERT_NE(writer, nullptr);
    std::fputs("written by name", writer);
    // fclose flushes the buffer, so the bytes are in the file before Commit runs.
    ASSERT_EQ(std::fclose(writer), 0);
  }
  EXPECT_EQ(ReadFile(world.folder / "model"), kModel);
  ASSERT_FALSE(set.Commit());
  // is_symlink does not follow the entry: the commit must have put a file in the link's place, not
  // written to its target.
  EXPECT_FALSE(fs::is_symlink(world.folder / "out.csv"));
  EXPECT_EQ(ReadFile(world.folder / "out.csv"), "written by name");
  EXPECT_EQ(ReadFile(world.folder / "model"), kModel);
}

}  // namespace
}  // namespace ortava
