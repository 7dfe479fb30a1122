/*
 * Turns a folder's content, a run's service calls and a seed into plain values that tests can
 * compare directly.
 */
#include "tasks/run/tests/RunFixtures.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace ortava::test_support {

std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    // Links are tested first, because is_directory follows them and ReadFile would open the
    // target, which for a link to /dev/full never ends.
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
  // A row of steps leaves one "load"; another entry in calls between two steps starts a new one.
  if (calls.empty() || calls.back() != "load") calls.push_back("load");
  ++steps;
}

bool RecordingServices::IsTaskEnabled(int task) {
  calls.push_back("enabled " + std::to_string(task));
  // Tasks count from 1. at() throws std::out_of_range for task 4, and for task 0 too, since -1
  // becomes a huge index.
  return enabled.at(std::size_t(task - 1));
}

// Records inside and outside the area, faulty and skipped lines, with every
// kind of line end.
std::string RandomCoordinateFile(std::size_t lines, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> latitude(47.9, 56.1), longitude(12.9, 25.1);
  std::string bytes;
  char text[128];
  for (std::size_t i = 0; i < lines; ++i) {
    // Degrees are split by truncation: 51.54 is written "51 32 24.00000", as int(3092.4) % 60 is
    // 32 and fmod(185544, 60) is 24.
    const double b = latitude(random), l = longitude(random);
    (void)std::snprintf(text, sizeof text, "P%zu %d %d %.5f %d %d %.5f %.3f", i, int(b), int(b * 60) % 60,
                        std::fmod(b * 3600, 60), int(l), int(l * 60) % 60, std::fmod(l * 3600, 60), 100 + b);
    switch (random() % 16) {
      case 0:
        bytes += "A100 51.0 32 19.85593 19 36 3.24319 180";  // faulty
        break;
      case 1:
        bytes += "0 51 32 19.85593 19 36 3.24319 180";  // skipped
        break;
      case 2:
        bytes += std::string(text) + "\r";  // runs into the next line
        break;
      default:
        bytes += text;
    }
    bytes += random() % 2 == 0 ? "\r\n" : "\n";
  }
  return bytes;
}

}  // namespace ortava::test_support
