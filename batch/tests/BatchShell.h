// The batch program run as a user runs it, from a shell, for the tests.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tasks/run/tests/RunFixtures.h"
#include "testsupport/TemporaryFolder.h"

namespace ortava::test_support {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a shell command line in which "BATCH" stands for the program.
inline Outcome Shell(std::string command, const std::filesystem::path& directory = "/") {
  for (std::size_t at; (at = command.find("BATCH")) != std::string::npos;) {
    command.replace(at, 5, "'" BATCH_PROGRAM "'");
  }
  TemporaryFolder capture;
  std::string line = "cd '" + directory.string() + "' && { " + command + " ; } >'" +
                     (capture / "out").string() + "' 2>'" + (capture / "err").string() + "'";
  int raw = std::system(line.c_str());
  Outcome outcome;
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = ReadFile(capture / "out");
  outcome.err = ReadFile(capture / "err");
  return outcome;
}

inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

inline std::vector<std::string> Lines(const std::string& text, std::string_view end = "\n") {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = text.find(end, at);
    if (next == std::string::npos) next = text.size();
    lines.push_back(text.substr(at, next - at));
    at = next + end.size();
  }
  return lines;
}

}  // namespace ortava::test_support
