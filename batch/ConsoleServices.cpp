#include "batch/ConsoleServices.h"

#include <algorithm>
#include <string>

#include "tasks/run/TaskDefinitions.h"

namespace ortava::batch {
namespace {

// Smaller inputs are done before a bar could be read.
constexpr std::uint64_t kLongTaskBytes = 8 * 1024 * 1024;
constexpr int kBarWidth = 40;

}  // namespace

void ConsoleServices::PrintLine(const std::string& text) {
  ClearProgress();
  if (!toStandardError_) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    // Flushed at once: keeps the order of lines when the output is watched live.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return;
    toStandardError_ = true;
  }
  // Standard output carries result lines, or it is gone (a reader that went
  // away, a full disk): the messages of the run still reach the user.
  std::fputs(text.c_str(), stderr);
  std::fputc('\n', stderr);
}

void ConsoleServices::TaskProgress(int task, std::uint64_t read, std::uint64_t total) {
  if (!showProgress_ || total < kLongTaskBytes) return;
  int percent = int(std::min<std::uint64_t>(read, total) * 100 / total);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  int filled = percent * kBarWidth / 100;
  std::fprintf(stderr, "\r%-7s [%s%s] %3d%%", std::string(kTasks.at(std::size_t(task - 1)).inputName).c_str(),
               std::string(std::size_t(filled), '#').c_str(),
               std::string(std::size_t(kBarWidth - filled), '.').c_str(), percent);
  (void)std::fflush(stderr);  // a progress line that cannot be shown has nowhere else to go
}

void ConsoleServices::ClearProgress() {
  if (shownPercent_ < 0) return;
  std::fputs("\r\033[K", stderr);
  (void)std::fflush(stderr);
  shownPercent_ = -1;
}

}  // namespace ortava::batch
