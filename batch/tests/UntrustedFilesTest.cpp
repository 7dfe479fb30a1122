// The batch program among files and streams set against it, by an attacker or
// by bad luck: results that are inputs through a stream or a descriptor, two
// results that lead to one file, files the user may not write, devices,
// closed streams, names that are no file. Each case tells what must stay
// byte for byte as it was, the exit status and the message.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tasks/run/tests/RunFixtures.h"

namespace ortava {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::TemporaryFolder;
using test_support::WriteConstantModel;
using test_support::WriteFile;

constexpr const char* kPoint = "A100 51 32 19.85593 19 36  3.24319\n";
constexpr const char* kOld = "old\r\n";
constexpr uid_t kNobody = 65534;

// Regular files by their bytes, everything else by its kind, so that nothing
// is read that could block.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    struct stat status {};
    ::lstat(entry.path().c_str(), &status);
    if (S_ISLNK(status.st_mode)) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (S_ISREG(status.st_mode)) {
      const std::string bytes = ReadFile(entry.path());
      entries[name] = (bytes.size() < 256 ? bytes : std::to_string(std::hash<std::string>{}(bytes))) +
                      " mode " + std::to_string(status.st_mode & 07777) + " owner " +
                      std::to_string(status.st_uid);
    } else {
      entries[name] = "<kind " + std::to_string(status.st_mode & S_IFMT) + ">";
    }
  }
  return entries;
}

struct Outcome {
  int status = -1;
  std::string messages;  // standard output and standard error
};

// Runs `command` in `folder` with "BATCH" standing for the program (or a
// copy of it) and "@" for the folder, under a time limit: no case may hang.
Outcome Shell(std::string command, const fs::path& folder, const fs::path& program = BATCH_PROGRAM) {
  for (std::size_t at; (at = command.find("BATCH")) != std::string::npos;)
    command.replace(at, 5, "timeout 20 '" + program.string() + "'");
  for (std::size_t at; (at = command.find('@')) != std::string::npos;)
    command.replace(at, 1, folder.string());
  TemporaryFolder capture;
  const std::string line = "cd '" + folder.string() + "' && { " + command + " ; } >'" +
                           (capture / "out").string() + "' 2>'" + (capture / "err").string() + "'";
  const int raw = std::system(line.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(capture / "out") + ReadFile(capture / "err")};
}

// A pipe of 80,000 lines of task 1 with `change` made 1.5 s into the run:
// the first half is more than the reader looks ahead to tell the encoding,
// so the first task has begun by then.
std::string MidRun(const std::string& change) {
  const std::string lines = "yes 'A100 51 32 19.85593 19 36  3.24319' | head -n 40000";
  return "{ " + lines + "; sleep 1.5; " + change + "; " + lines + "; } | ";
}

// A case of the table: the command run in a folder that holds the model,
// bl, blh_e and the old results bln and blh_n.1, after `setup`.
struct Case {
  const char* what;
  std::function<void(const TemporaryFolder&)> setup;
  std::string command;
  int status;
  std::string message;              // a line of the messages; "@" is the folder
  std::set<std::string> changed{};  // entries that may change; every other one stays as it was
  std::string absent = "\n";        // a text that must not be among the messages
};

void CheckCases(std::span<const Case> cases, const fs::path& program = BATCH_PROGRAM) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryFolder folder;
    WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
    WriteFile(folder / "bl", kPoint);
    WriteFile(folder / "blh_e", "A100 51 32 19.85593 19 36  3.24319 180\n");
    WriteFile(folder / "bln", kOld);
    WriteFile(folder / "blh_n.1", kOld);
    c.setup(folder);
    std::map<std::string, std::string> before = Snapshot(folder.path());
    std::string message = c.message;
    if (std::size_t at = message.find('@'); at != std::string::npos)
      message.replace(at, 1, folder.path().string());

    Outcome outcome = Shell(c.command, folder.path(), program);

    EXPECT_EQ(outcome.status, c.status) << outcome.messages;
    EXPECT_NE(outcome.messages.find(message), std::string::npos) << outcome.messages;
    EXPECT_EQ(outcome.messages.find(c.absent),
              c.absent == "\n" ? outcome.messages.find('\n') : std::string::npos)
        << outcome.messages;
    std::map<std::string, std::string> after = Snapshot(folder.path());
    for (const std::string& name : c.changed) {
      before.erase(name);
      after.erase(name);
    }
    EXPECT_EQ(after, before);
  }
}

TEST(UntrustedFilesTest, NothingIsDestroyedAndNoFailurePassesForSuccess) {
  auto none = [](const TemporaryFolder&) {};
  auto chmod = [](const fs::path& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0); };
  const std::string task = "BATCH -f 3 --task 1 ";
  auto link = [](const char* target, const char* name) {
    return [=](const TemporaryFolder& f) { fs::create_symlink(target, f / name); };
  };
  const Case cases[] = {
      // A result that is an input, through a stream or a descriptor: refused before anything is read.
      {"stream output appended to its input", none, task + "--input bl --output - . >>bl", 1,
       "*** Plik wyników jest zarazem plikiem danych: -"},
      {"standard input and output one file", none, task + "--input - --output - . <bl >>bl", 1,
       "*** Plik wyników jest zarazem plikiem danych: -"},
      {"result named that standard input reads", none, task + "--input - --output bl . <bl", 1,
       "*** Plik wyników jest zarazem plikiem danych: bl"},
      {"result /dev/stdin", none, task + "--input - --output /dev/stdin . <bl", 1,
       "*** Plik wyników jest zarazem plikiem danych: /dev/stdin"},
      {"result /proc/self/fd/0", none, task + "--input - --output /proc/self/fd/0 . <bl", 1,
       "*** Plik wyników jest zarazem plikiem danych: /proc/self/fd/0"},
      {"result through a descriptor open on the input", none, task + "--input bl --output /dev/fd/3 . 3>>bl",
       1, "*** Plik wyników jest zarazem plikiem danych: /dev/fd/3"},
      {"CSV file that standard input reads",
       none,
       task + "--input - --output wynik --csv /dev/stdin . <bl",
       1,
       "*** Plik jest zarazem plikiem danych: /dev/stdin",
       {"wynik"}},
      // Further outputs and their companions, checked before the first task.
      {"CSV file that is the model",
       none,
       "BATCH -f 3 --tasks 1 --csv tellumap_2008Z.bin @",
       1,
       "*** Plik jest zarazem plikiem modelu: tellumap_2008Z.bin",
       {"bln"}},
      {"GeoJSON file that is an input",
       none,
       "BATCH -f 3 --tasks 1 --geojson blh_e @",
       1,
       "*** Plik jest zarazem plikiem danych: blh_e",
       {"bln"}},
      {"CSV file that is its own column types",
       none,
       "BATCH -f 3 --tasks 1 --csv o.csvt @",
       1,
       "*** Plik jest zarazem plikiem wyników: o.csvt",
       {"bln"}},
      {"CSV file whose projection is the CSV file",
       none,
       "BATCH -f 3 --tasks 1 --csv bl.prj @",
       1,
       "*** Plik jest zarazem plikiem wyników: bl.prj",
       {"bln"}},
      {"CSV companion that is a link to the model",
       [](const TemporaryFolder& f) { fs::create_symlink("tellumap_2008Z.bin", f / "out.prj"); },
       "BATCH -f 3 --tasks 1 --csv out.csv @",
       1,
       "*** Plik jest zarazem plikiem modelu: out.prj",
       {"bln"}},
      {"CSV companion that is a folder",
       [](const TemporaryFolder& f) {
         WriteFile(f / "out.csv", kOld);
         fs::create_directory(f / "out.csvt");
       },
       "BATCH -f 3 --tasks 1 --csv out.csv @",
       1,
       "*** Nie można utworzyć pliku: out.csvt (to jest folder)",
       {"bln"}},
      {"CSV file that is a result",
       none,
       "BATCH -f 3 --tasks 1 --csv bln @",
       1,
       "*** Plik jest zarazem plikiem wyników: bln",
       {"bln"}},
      // The names changed during the whole run: what they led to at the start decides.
      {"CSV file a link to the model at the start and a file by the end",
       link("tellumap_2008Z.bin", "out.csv"),
       MidRun("rm out.csv; touch out.csv") + task + "--input - --output o --csv out.csv .",
       1,
       "*** Plik jest zarazem plikiem modelu: out.csv",
       {"o", "out.csv"}},
      {"GeoJSON file a link to the model at the start and a file by the end",
       link("tellumap_2008Z.bin", "out.json"),
       MidRun("rm out.json; touch out.json") + task + "--input - --output o --geojson out.json .",
       1,
       "*** Plik jest zarazem plikiem modelu: out.json",
       {"o", "out.json"}},
      {"CSV companion a file at the start and a link to an input by the end",
       [](const TemporaryFolder& f) { WriteFile(f / "out.prj", kOld); },
       MidRun("ln -sf blh_e out.prj") + task + "--input - --output o --csv out.csv .",
       0,
       "zadanie 1 (- -> o): 80000 wierszy: 80000 obliczonych",
       {"o", "out.csv", "out.csvt", "out.prj"}},
      // Two results that lead to one file: the second is refused.
      {"result that is a link to the next task's result",
       [](const TemporaryFolder& f) {
         fs::remove(f / "bln");
         fs::create_symlink("blh_n.1", f / "bln");
       },
       "BATCH -f 3 --tasks 1,2 @",
       1,
       "*** Plik wyników jest zarazem plikiem wyników: @/blh_n.1",
       {"blh_n.1"}},
      // Root's own rights (those of another user: below).
      {"result of mode 0444 for root",
       [&](const TemporaryFolder& f) { chmod(f / "bln", 0444); },
       "BATCH -f 3 --tasks 1 @",
       0,
       "zadanie 1 (bl -> bln): 1 wiersz: 1 obliczony",
       {"bln"}},
      {"another user's link in a sticky folder that everyone may write",
       [&](const TemporaryFolder& f) {
         chmod(f.path(), 01777);
         WriteFile(f / "cudzy", kOld);
         fs::remove(f / "bln");
         fs::create_symlink("cudzy", f / "bln");
         ASSERT_EQ(::lchown((f / "bln").c_str(), kNobody, kNobody), 0);
       },
       "BATCH -f 3 --tasks 1 @", 1, "*** Nie można utworzyć pliku: @/bln (brak uprawnień)"},
      // Devices.
      {"result that leads to a block device",
       [](const TemporaryFolder& f) {
         ASSERT_EQ(::mknod((f / "dysk").c_str(), S_IFBLK | 0600, makedev(7, 200)), 0);
         fs::remove(f / "bln");
         fs::create_symlink("dysk", f / "bln");
       },
       "BATCH -f 3 --tasks 1 @", 1, "*** Nie można utworzyć pliku: @/bln (to jest urządzenie blokowe)"},
      {"result into /proc",
       [](const TemporaryFolder& f) {
         fs::remove(f / "bln");
         fs::create_symlink("/proc/version", f / "bln");
       },
       "BATCH -f 3 --tasks 1 @", 1,
       "*** Nie można utworzyć pliku: @/bln (w tym folderze nie można tworzyć plików)"},
      // Streams that a task needs but that are closed.
      {"closed standard output", none, task + "--input bl --output - . >&-", 1,
       "*** Nie można utworzyć pliku: - (strumień jest zamknięty)"},
      {"closed standard input", none, task + "--input - --output bln . <&-", 1,
       "*** Nie można odczytać pliku: - (strumień jest zamknięty)"},
      // Names that are no file where a file is expected.
      {"model that is a folder", [](const TemporaryFolder& f) { fs::create_directory(f / "katalog"); },
       "BATCH -f 3 --tasks 1 --model katalog @", 3,
       "*** Nie można odczytać pliku: @/katalog (to nie jest zwykły plik)"},
      {"model that is a FIFO",
       [](const TemporaryFolder& f) { ASSERT_EQ(::mkfifo((f / "fifo").c_str(), 0644), 0); },
       "BATCH -f 3 --tasks 1 --model fifo @", 3,
       "*** Nie można odczytać pliku: @/fifo (to nie jest zwykły plik)"},
      {"input that is a folder",
       [](const TemporaryFolder& f) {
         fs::remove(f / "bl");
         fs::remove(f / "blh_e");
         fs::create_directory(f / "bl");
       },
       "BATCH -f 3 @", 4, "*** Nie można odczytać pliku: @/bl (to nie jest zwykły plik)"},
      {"stream input that is a folder",
       [](const TemporaryFolder& f) { fs::create_directory(f / "katalog"); },
       task + "--input katalog --output bln .",
       1,
       "*** Nie można odczytać pliku: katalog (to jest folder)",
       {},
       "wiersz"},
      // A task cut short says so.
      {"write failure midway",
       [](const TemporaryFolder& f) {
         fs::remove(f / "bln");
         fs::create_symlink("/dev/full", f / "bln");
       },
       "BATCH -f 3 --tasks 1 @", 1, "zadanie 1 (bl -> bln) przerwane: 1 wiersz"},
  };
  CheckCases(cases);
}

// The program copied into `folder`, which user 65534 can enter: the checkout
// itself may be closed to others (a root user's home, a folder of mktemp -d).
// Why that user cannot run the copy, when it cannot.
std::optional<std::string> CopyForNobody(const TemporaryFolder& folder, fs::path& copy) {
  if (::geteuid() != 0) return "only root can run a program as user 65534";
  copy = folder / "tellumap_2008Z-batch";
  std::error_code error;
  fs::copy_file(BATCH_PROGRAM, copy, error);
  if (error) return "the program cannot be copied to " + copy.string() + ": " + error.message();
  if (::chmod(folder.path().c_str(), 0755) != 0)
    return "the folder " + folder.path().string() + " stays closed";
  const std::string check =
      "setpriv --reuid=65534 --regid=65534 --clear-groups test -x '" + copy.string() + "'";
  if (std::system(check.c_str()) != 0)
    return "user 65534 cannot run " + copy.string() + ": a folder on the way is closed to others";
  return std::nullopt;
}

// Files that another user may not write, run as that user from a copy of
// the program that the user can reach.
TEST(UntrustedFilesTest, AnotherUsersRightsAreKept) {
  TemporaryFolder programFolder;
  fs::path program;
  if (std::optional<std::string> why = CopyForNobody(programFolder, program)) GTEST_SKIP() << *why;
  auto chmod = [](const fs::path& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0); };
  const Case cases[] = {
      {"result of mode 0444 of the user",
       [&](const TemporaryFolder& f) {
         chmod(f.path(), 0777);
         ASSERT_EQ(::chown((f / "bln").c_str(), kNobody, kNobody), 0);
         chmod(f / "bln", 0444);
       },
       "setpriv --reuid=65534 --regid=65534 --clear-groups BATCH -f 3 --tasks 1 @", 1,
       "*** Nie można utworzyć pliku: @/bln (brak uprawnień)"},
      {"another user's result in a folder that others may write",
       [&](const TemporaryFolder& f) { chmod(f.path(), 0777); },
       "setpriv --reuid=65534 --regid=65534 --clear-groups BATCH -f 3 --tasks 1 @", 1,
       "*** Nie można utworzyć pliku: @/bln (brak uprawnień)"},
  };
  CheckCases(cases, program);
}

// The CSV and GeoJSON files and the CSV's companions swapped all the while
// between plain files and links to the model and the inputs, while runs
// repeat: whatever the moment of each swap, no run replaces a file of the run.
TEST(UntrustedFilesTest, FurtherOutputsSwappedDuringTheRunsNeverLeadIntoTheData) {
  TemporaryFolder folder;
  WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  WriteFile(folder / "bl", kPoint);
  WriteFile(folder / "blh_e", "A100 51 32 19.85593 19 36  3.24319 180\n");
  const std::map<std::string, std::string> data = Snapshot(folder.path());

  std::atomic<bool> stop{false};
  std::atomic<int> swaps{0};
  std::thread swapper([&] {
    const char* names[] = {"out.csv", "out.csvt", "out.prj", "out.json"};
    const char* targets[] = {"bl", "blh_e", "tellumap_2008Z.bin", nullptr};
    const std::string spare = (folder / "spare").string();
    for (int i = 0; !stop; ++i) {
      const char* target = targets[(i / 4) % 4];
      if (target) {
        ::symlink(target, spare.c_str());
      } else {
        WriteFile(spare, kOld);
      }
      (void)::rename(spare.c_str(), (folder / names[i % 4]).c_str());  // a failed swap is one fewer
      ++swaps;
    }
  });
  int runs = 0;
  for (; runs < 400 && (runs < 40 || swaps < 300); ++runs)
    Shell("BATCH -f 3 --tasks 1,2 --csv out.csv --geojson out.json @", folder.path());
  stop = true;
  swapper.join();

  EXPECT_GE(swaps, 300);
  std::map<std::string, std::string> after = Snapshot(folder.path());
  for (const auto& [name, bytes] : data) EXPECT_EQ(after[name], bytes) << name;
}

std::string Sha256Of(const fs::path& file) {
  TemporaryFolder capture;
  std::system(("sha256sum '" + file.string() + "' >'" + (capture / "sum").string() + "'").c_str());
  return ReadFile(capture / "sum").substr(0, 64);
}

// The report tells the bytes that passed, also of FIFOs, pipes and devices,
// and never waits on them: it opens nothing a second time.
TEST(UntrustedFilesTest, ReportOfFifosPipesAndDevicesNeverWaits) {
  TemporaryFolder folder;
  WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
  WriteFile(folder / "bl", kPoint);
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);

  Outcome stream = Shell(
      "bash -c \"set -o pipefail; cat bl >fifo & BATCH -f 3 --task 1 --input fifo --output - --report r.json "
      ". | "
      "cat >wynik\"",
      folder.path());
  ASSERT_EQ(stream.status, 0) << stream.messages;
  nlohmann::json report = nlohmann::json::parse(ReadFile(folder / "r.json"));
  EXPECT_EQ(report["tasks"][0]["input"], nlohmann::json({{"path", "fifo"},
                                                         {"size", std::string(kPoint).size()},
                                                         {"sha256", Sha256Of(folder / "bl")}}));
  EXPECT_EQ(report["tasks"][0]["result"], nlohmann::json({{"path", "-"},
                                                          {"size", ReadFile(folder / "wynik").size()},
                                                          {"sha256", Sha256Of(folder / "wynik")}}));
  EXPECT_EQ(report["model"]["sha256"], Sha256Of(folder / "tellumap_2008Z.bin"));

  fs::create_symlink("/dev/zero", folder / "bln");
  Outcome device = Shell("BATCH -f 3 --tasks 1 --report r.json @", folder.path());
  ASSERT_EQ(device.status, 0) << device.messages;
  report = nlohmann::json::parse(ReadFile(folder / "r.json"));
  EXPECT_EQ(report["tasks"][0]["result"]["size"], 76);  // the one result line written into it
}

// The model a run computes from is the model it reports: rewritten in place
// (as cp does) or cut short while the run goes on, it gives every line the
// N of the model loaded, and the report its SHA-256.
TEST(UntrustedFilesTest, AModelChangedDuringTheRunIsNotTheRunsModel) {
  for (const char* change : {"cp other.bin tellumap_2008Z.bin", "truncate -s 1000 tellumap_2008Z.bin"}) {
    SCOPED_TRACE(change);
    TemporaryFolder folder;
    WriteConstantModel(folder / "tellumap_2008Z.bin", 3448200);
    WriteConstantModel(folder / "other.bin", 0);
    const std::string sha256 = Sha256Of(folder / "tellumap_2008Z.bin");

    Outcome run =
        Shell(MidRun(change) + "BATCH -f 3 --task 1 --input - --output o --report r.json .", folder.path());

    ASSERT_EQ(run.status, 0) << run.messages;
    std::set<std::string> lines;
    std::istringstream results(ReadFile(folder / "o"));
    std::size_t count = 0;
    for (std::string line; std::getline(results, line); ++count) lines.insert(line);
    EXPECT_EQ(count, 80000u);
    EXPECT_EQ(lines, std::set<std::string>{
                         "            A100 51 32 19.85593 19 36  3.24319  34.482  ETRF-2000 ep.2011 \r"});
    EXPECT_EQ(nlohmann::json::parse(ReadFile(folder / "r.json"))["model"]["sha256"], sha256);
  }
}

}  // namespace
}  // namespace ortava
