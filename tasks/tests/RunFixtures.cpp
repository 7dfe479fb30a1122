/*
 * Gives tests a folder's contents as a map they can compare, and services that log the calls made
 * to them.
 */
#include "RunFixtures.h"

namespace ortava::testing {

std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    // Asked first, because is_directory follows links and would report a linked folder as a
    // folder.
    if (entry.is_symlink()) {
      entries[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[name] = "<folder>";
    } else {
      entries[name] = ReadFile(entry.path());
    }
  }
  return entries;
}

void RecordingServices::StepProgress() {
  // Steps in a row leave one "load" entry; steps counts them all.
  if (calls.empty() || calls.back() != "load") calls.push_back("load");
  ++steps;
}

bool RecordingServices::IsTaskEnabled(int task) {
  calls.push_back("enabled " + std::to_string(task));
  // Task 1 is entry 0.
  return enabled.at(task - 1);
}

}  // namespace ortava::testing
