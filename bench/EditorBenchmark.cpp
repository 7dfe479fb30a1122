// Opening a large file in the editor window: a result file of 50 MB (about
// 630,000 lines), from the call until the window shows its text, with the
// memory that the open window holds. Printing to a PDF file: 56,000 lines
// and the 50 MB file, from the filled print copy to the PDF in place. Run
// headless:
//   QT_QPA_PLATFORM=offscreen build/release/bench/editor_benchmark
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>
#include <QCoreApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "ui/Unit4/PrintCopy.h"
#include "ui/Unit4/PrintJob.h"
#include "ui/Unit4/TextFile.h"
#include "ui/Unit4/Unit4.h"

namespace {

constexpr std::size_t kFileBytes = 50'000'000;

// Result lines as the runner writes them, each point its own name, up to
// `bytes` or `lines`, whichever comes first.
std::filesystem::path WriteLargeResultFile(const QTemporaryDir& dir, std::size_t bytes = kFileBytes,
                                           int lines = -1) {
  std::filesystem::path path = dir.filePath(QStringLiteral("bln")).toStdString();
  std::ofstream file(path, std::ios::binary);
  char line[96];
  std::size_t written = 0;
  for (int point = 0; written < bytes && point != lines; ++point) {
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

// state.range(0) lines, 0 for the whole 50 MB file.
void BM_PrintToPdf(benchmark::State& state) {
  QTemporaryDir dir;
  const int lines = int(state.range(0));
  const std::filesystem::path path = WriteLargeResultFile(dir, kFileBytes, lines == 0 ? -1 : lines);
  QString error;
  const QString text = ortava::ui::LoadTextFile(path, &error).value();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("bln.pdf")));
  printer.setDocName(QStringLiteral("bln"));
  const double before = PeakResidentMegabytes();
  ortava::ui::PrintCopy copy;
  int pages = 0;
  for (auto _ : state) {
    copy.Fill(text, QFont(QStringLiteral("Courier New"), 8), Qt::black);  // the editor's first font
    pages = ortava::ui::PrintOnPrinter(copy, printer, [](qsizetype) { return true; }).pages;
  }
  state.counters["lines"] = double(copy.lineCount());
  state.counters["pages"] = pages;
  state.counters["pdf_MB"] = double(std::filesystem::file_size(printer.outputFileName().toStdString())) / 1e6;
  // What printing added to the peak: the laid-out lines and the PDF writer.
  state.counters["peak_added_MB"] = PeakResidentMegabytes() - before;
}
BENCHMARK(BM_PrintToPdf)->Arg(56'000)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
