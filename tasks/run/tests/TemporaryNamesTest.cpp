// The hidden temporary files of file systems without unnamed files, forced
// here on any file system: removed by every signal that ends a program that
// asked for it, and, when a run left them behind, by the next run, unless a
// living run holds them.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tasks/run/ResultFile.h"
#include "tasks/run/TemporaryNameCleanup.h"
#include "tasks/run/tests/RunFixtures.h"

namespace ortava {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::TemporaryFolder;
using test_support::WriteFile;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class NamedTemporaries : public testing::Test {
 protected:
  NamedTemporaries() { ResultFile::UseNamedTemporariesOnly(true); }
  ~NamedTemporaries() override { ResultFile::UseNamedTemporariesOnly(false); }
};

TEST_F(NamedTemporaries, EverySignalThatEndsTheProgramRemovesThem) {
  for (int signal :
       {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF}) {
    SCOPED_TRACE(strsignal(signal));  // NOLINT(concurrency-mt-unsafe): the test's one thread
    TemporaryFolder folder;
    WriteFile(folder / "bln", "old\r\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      RemoveWatchedNamesOnSignals();
      ResultFile file;
      if (file.Create(folder / "bln") || file.Append("new, cut short\r\n")) ::_exit(2);
      if (Names(folder.path()).size() != 2) ::_exit(3);  // the hidden name is there
      (void)::raise(signal);
      ::_exit(4);
    }
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    ASSERT_TRUE(WIFSIGNALED(raw)) << "exit " << WEXITSTATUS(raw);
    EXPECT_EQ(WTERMSIG(raw), signal);  // ended as the signal ends it
    EXPECT_EQ(Names(folder.path()), std::set<std::string>{"bln"});
    EXPECT_EQ(ReadFile(folder / "bln"), "old\r\n");
  }
}

// A library's run, whose host did not ask: the signal ends it as it would
// have anyway, and the next run removes what it left.
TEST_F(NamedTemporaries, WithoutTheHandlersTheNextRunRemovesWhatASignalLeft) {
  TemporaryFolder folder;
  WriteFile(folder / "bln", "old\r\n");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ResultFile file;
    if (file.Create(folder / "bln") || file.Append("new, cut short\r\n")) ::_exit(2);
    struct sigaction disposition {};
    if (::sigaction(SIGTERM, nullptr, &disposition) != 0 || disposition.sa_handler != SIG_DFL) ::_exit(3);
    (void)::raise(SIGTERM);
    ::_exit(4);
  }
  int raw = 0;
  ASSERT_EQ(::waitpid(child, &raw, 0), child);
  ASSERT_TRUE(WIFSIGNALED(raw)) << "exit " << WEXITSTATUS(raw);
  std::set<std::string> names = Names(folder.path());
  ASSERT_EQ(names.size(), 2U);
  names.erase("bln");
  const timeval hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ::utimes((folder / *names.begin()).c_str(), hourAgo);  // as a stray is found later

  ResultFile next;
  ASSERT_FALSE(next.Create(folder / "bln"));
  ASSERT_FALSE(next.Append("new\r\n"));
  ASSERT_FALSE(next.Commit());
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{"bln"});
  EXPECT_EQ(ReadFile(folder / "bln"), "new\r\n");
}

TEST_F(NamedTemporaries, ARunRemovesTheStraysOfRunsThatAreGone) {
  TemporaryFolder folder;
  WriteFile(folder / "bln", "old\r\n");
  auto stray = [&](const std::string& name, bool old) {
    WriteFile(folder / name, "stray");
    if (old) {
      const timeval hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
      ::utimes((folder / name).c_str(), hourAgo);
    }
  };
  stray(".bln.0123456789abcdef", true);      // left by a run that is gone
  stray(".bln.fedcba9876543210", true);      // held by a living run, below
  stray(".bln.00000000000000aa", false);     // just made, perhaps not locked yet
  stray(".bln.short", true);                 // not a name of the program's
  stray(".blh_n.1.0123456789abcdef", true);  // another result's, left for its own run
  const int living = ::open((folder / ".bln.fedcba9876543210").c_str(), O_RDONLY);
  ASSERT_GE(living, 0);
  ASSERT_EQ(::flock(living, LOCK_EX), 0);

  ResultFile file;
  ASSERT_FALSE(file.Create(folder / "bln"));
  ASSERT_FALSE(file.Append("new\r\n"));
  ASSERT_FALSE(file.Commit());
  ::close(living);

  EXPECT_EQ(Names(folder.path()),
            (std::set<std::string>{"bln", ".bln.fedcba9876543210", ".bln.00000000000000aa", ".bln.short",
                                   ".blh_n.1.0123456789abcdef"}));
  EXPECT_EQ(ReadFile(folder / "bln"), "new\r\n");
}

}  // namespace
}  // namespace ortava
