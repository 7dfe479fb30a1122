// How a run replaces its result files: whole or not at all, never through a
// link into the model or an input, and with the other tasks running beside a
// task that fails.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tasks/run/TaskRunner.h"
#include "tasks/run/tests/RunFixtures.h"

namespace ortava {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::RecordingServices;
using test_support::TemporaryFolder;
using test_support::WriteConstantModel;
using test_support::WriteFile;

constexpr const char* kPoint = "A100 51 32 19.85593 19 36  3.24319\n";
constexpr const char* kPointResult =
    "            A100 51 32 19.85593 19 36  3.24319  34.482  ETRF-2000 ep.2011 \r\n";
constexpr const char* kOldResult = "old result\r\n";

std::set<std::string> EntryNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path().string());
  return names;
}

fs::perms PermissionsOf(const fs::path& path) { return fs::status(path).permissions(); }

// Lowers the file-size limit for as long as it lives; the signal that would
// end the program at the limit is ignored, as the batch program ignores it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    (void)::signal(SIGXFSZ, savedHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t savedHandler_;
};

TEST(ResultReplacementTest, ReplacesWholeOrNotAtAllAndNeverWritesIntoData) {
  struct Case {
    const char* what;
    std::function<void(const TemporaryFolder&)> setup;  // the folder holds the model, bl and blh_n
    std::string message;                                // for task 1, "" for none; "@" is the folder
    std::optional<std::string> result = std::nullopt;   // afterwards, of `resultFile`, when checked
    const char* resultFile = "bln";
    std::optional<fs::perms> permissions = std::nullopt;  // of `resultFile` afterwards
    rlim_t fileSizeLimit = RLIM_INFINITY;
  };
  const std::string largeInput = [] {
    std::string points;
    for (int i = 0; i < 20000; ++i) points += kPoint;
    return points;
  }();
  const Case cases[] = {
      {"symbolic link to the input", [](const TemporaryFolder& f) { fs::create_symlink("bl", f / "bln"); },
       "*** Plik wyników jest zarazem plikiem danych: @/bln", kPoint},
      {"hard link to the input", [](const TemporaryFolder& f) { fs::create_hard_link(f / "bl", f / "bln"); },
       "*** Plik wyników jest zarazem plikiem danych: @/bln", kPoint},
      {"symbolic link to the model",
       [](const TemporaryFolder& f) { fs::create_symlink(f / "tellumap_2008Z.bin", f / "bln"); },
       "*** Plik wyników jest zarazem plikiem modelu: @/bln"},
      {"hard link to the model",
       [](const TemporaryFolder& f) { fs::create_hard_link(f / "tellumap_2008Z.bin", f / "bln"); },
       "*** Plik wyników jest zarazem plikiem modelu: @/bln"},
      {"link to a device that is full",
       [](const TemporaryFolder& f) { fs::create_symlink("/dev/full", f / "bln"); },
       "*** Błąd zapisu pliku: @/bln (brak miejsca na dysku)"},
      {"FIFO without a reader",
       [](const TemporaryFolder& f) { ASSERT_EQ(::mkfifo((f / "bln").c_str(), 0644), 0); },
       "*** Nie można utworzyć pliku: @/bln (nie ma takiego urządzenia ani adresu)"},
      {"write that fails midway",
       [&](const TemporaryFolder& f) {
         WriteFile(f / "bl", largeInput);
         WriteFile(f / "bln", kOldResult);
         fs::permissions(f / "bln", fs::perms(0640));
       },
       "*** Błąd zapisu pliku: @/bln (plik jest za duży)", kOldResult, "bln", fs::perms(0640), 256 * 1024},
      {"symbolic link to an old result elsewhere",
       [](const TemporaryFolder& f) {
         fs::create_directory(f / "kept");
         WriteFile(f / "kept" / "real", kOldResult);
         fs::permissions(f / "kept" / "real", fs::perms(0604));
         fs::create_symlink("kept/real", f / "bln");
       },
       "", kPointResult, "kept/real", fs::perms(0604)},
      {"an old result open to everyone keeps its mode, which the umask would narrow",
       [](const TemporaryFolder& f) {
         WriteFile(f / "bln", kOldResult);
         fs::permissions(f / "bln", fs::perms(0666));
       },
       "", kPointResult, "bln", fs::perms(0666)},
      {"empty input",
       [](const TemporaryFolder& f) { WriteFile(f / "bl", ""), WriteFile(f / "bln", kOldResult); }, "", "",
       "bln"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryFolder folder;
    WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
    WriteFile(folder / "bl", kPoint);
    WriteFile(folder / "blh_n", "A100 51 32 19.85593 19 36  3.24319 1\n");
    c.setup(folder);
    const std::string model = ReadFile(folder / "tellumap_2008Z.bin");
    const std::string input = ReadFile(folder / "bl");
    const bool bln_was_link = fs::is_symlink(folder / "bln");
    std::set<std::string> names = EntryNames(folder.path());
    names.insert((folder / "blh_e.1").string());
    names.insert((folder / "bln").string());  // made by the run where it was missing
    std::string message = c.message;
    if (std::size_t at = message.find('@'); at != std::string::npos)
      message.replace(at, 1, folder.path().string());

    RecordingServices services;
    RunEnd end;
    {
      FileSizeLimit limit(c.fileSizeLimit);
      end = TaskRunner({folder.path(), FrameOption::Etrf2000}, services);
    }

    EXPECT_EQ(end, message.empty() ? RunEnd::Completed : RunEnd::CompletedWithFaults);
    if (!message.empty()) {
      EXPECT_NE(std::ranges::find(services.calls, "information: " + message), services.calls.end());
    }
    // Refused or not created: the panel of task 1 is not marked.
    const bool opened =
        message.find("zarazem") == std::string::npos && message.find("utworzyć") == std::string::npos;
    EXPECT_EQ(std::ranges::find(services.calls, "mark 1") != services.calls.end(), opened);
    EXPECT_EQ(ReadFile(folder / "tellumap_2008Z.bin"), model);
    EXPECT_EQ(ReadFile(folder / "bl"), input);
    EXPECT_EQ(fs::is_symlink(folder / "bln"), bln_was_link);
    if (c.result) {
      EXPECT_EQ(ReadFile(folder / c.resultFile), *c.result);
    }
    if (c.permissions) {
      EXPECT_EQ(PermissionsOf(folder / c.resultFile), *c.permissions);
    }
    EXPECT_EQ(ReadFile(folder / "blh_e.1"),
              "            A100 51 32 19.85593 19 36  3.24319   35.482  ETRF-2000 ep.2011 \r\n");
    EXPECT_EQ(EntryNames(folder.path()), names);  // no temporary file left behind
  }
}

// A result name swapped all the while between a plain file and links to the
// input and to the model: whatever the moment of each swap, the run replaces
// at worst the link entry, never the file behind it.
TEST(ResultReplacementTest, ANameSwappedDuringTheRunsNeverLeadsIntoTheData) {
  TemporaryFolder folder;
  WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  WriteFile(folder / "bl", kPoint);
  const std::string model = ReadFile(folder / "tellumap_2008Z.bin");

  std::atomic<bool> stop{false};
  std::atomic<int> swaps{0};
  std::thread swapper([&] {
    const std::string name = (folder / "bln").string(), spare = (folder / "spare").string();
    const char* targets[] = {"bl", "tellumap_2008Z.bin", nullptr};
    for (int i = 0; !stop; ++i) {
      const char* target = targets[i % 3];
      if (target) {
        ::symlink(target, spare.c_str());
      } else {
        WriteFile(spare, kOldResult);
      }
      (void)::rename(spare.c_str(), name.c_str());  // a failed swap is only one swap fewer
      ++swaps;
    }
  });
  int runs = 0;
  for (; runs < 400 && (runs < 40 || swaps < 300); ++runs) {
    RecordingServices services;
    services.enabled = {true, false, false};
    TaskRunner({folder.path(), FrameOption::Etrf2000, std::nullopt, 1}, services);
  }
  stop = true;
  swapper.join();

  EXPECT_GE(swaps, 300);
  EXPECT_EQ(ReadFile(folder / "bl"), kPoint);
  EXPECT_EQ(ReadFile(folder / "tellumap_2008Z.bin"), model);
}

}  // namespace
}  // namespace ortava
