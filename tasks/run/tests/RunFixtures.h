// Small worlds for whole-run tests: the shared temporary folders and model
// files, a snapshot of a folder, and a recording stand-in for the user interface.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tasks/run/RunnerServices.h"
#include "testsupport/ModelFiles.h"
#include "testsupport/TemporaryFolder.h"

namespace ortava::test_support {

// Every entry of the folder (name → content, "<folder>" or "-> target"), to tell that nothing changed.
std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder);

// `lines` random lines of a task's input, with heights: points inside and
// outside the area, faulty and skipped lines, LF, CR LF and lone CR line ends.
std::string RandomCoordinateFile(std::size_t lines, unsigned seed);

// Notes every service call in order: "information: <text>", "notice: <text>",
// "load" (for the first StepProgress of a row of them), "close", "enabled <k>",
// "mark <k>". Progress of tasks is noted apart.
class RecordingServices : public RunnerServices {
 public:
  std::vector<std::string> calls;
  std::size_t steps = 0;
  bool showsLoadProgress = true;
  std::array<bool, 3> enabled{true, true, true};
  struct Progress {
    int task;
    std::uint64_t read, total;
    bool operator==(const Progress&) const = default;
  };
  std::vector<Progress> progress;

  void ShowInformation(const std::string& text) override { calls.push_back("information: " + text); }
  void ShowNotice(const std::string& text) override { calls.push_back("notice: " + text); }
  void StepProgress() override;
  bool ShowsLoadProgress() override { return showsLoadProgress; }
  void CloseLoadingWindow() override { calls.push_back("close"); }
  bool IsTaskEnabled(int task) override;
  void MarkResultPanel(int task) override { calls.push_back("mark " + std::to_string(task)); }
  void TaskProgress(int task, std::uint64_t read, std::uint64_t total) override {
    progress.push_back({task, read, total});
  }
};

}  // namespace ortava::test_support
