// Opening a large file in the editor window: a result file of 50 MB (about
// 630,000 lines), from the call until the window shows its text, with the
// memory that the open window holds. Run headless:
//   QT_QPA_PLATFORM=offscreen build/release/bench/editor_benchmark
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "ui/Unit4/Unit4.h"

namespace {

constexpr std::size_t kFileBytes = 50'000'000;

// Result lines as the runner writes them, each point its own name.
std::filesystem::path WriteLargeResultFile(const QTemporaryDir& dir) {
  std::filesystem::path path = dir.filePath(QStringLiteral("bln")).toStdString();
  std::ofstream file(path, std::ios::binary);
  char line[96];
  std::size_t written = 0;
  for (int point = 0; written < kFileBytes; ++point) {
    const int length =
        std::snprintf(line, sizeof line, "%16s 51 32 19.85593 19 36  3.24319  34.538  ETRF-89(PL)\r\n",
                      ("P" + std::to_string(point)).c_str());
    file.write(line, length);
    written += std::size_t(length);
  }
  return path;
}

// The largest resident set of the process so far, in MB.
double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void BM_OpenLargeFileInEditor(benchmark::State& state) {
  QTemporaryDir dir;
  const std::filesystem::path path = WriteLargeResultFile(dir);
  const double before = PeakResidentMegabytes();
  for (auto _ : state) {
    ortava::ui::TForm4* editor = ortava::ui::OpenInEditor(path);
    QCoreApplication::processEvents();  // shown and painted
    state.PauseTiming();
    ortava::ui::TForm4::DiscardAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    benchmark::DoNotOptimize(editor);
    state.ResumeTiming();
  }
  state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
  // What the opening added to the peak: the text, its lines and their layout.
  state.counters["peak_added_MB"] = PeakResidentMegabytes() - before;
}
BENCHMARK(BM_OpenLargeFileInEditor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
