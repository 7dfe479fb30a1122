/*
 * Runs one print job along one of two paths, chosen by the printer's output format. For PDF, a
 * QPdfWriter takes over the printer's settings and writes through a small QIODevice into a
 * ResultFile, which is committed only after the last byte has gone in without error. Any other
 * format is painted straight on the QPrinter. Both paths let PrintCopy paint the pages and note a
 * false answer from the progress callback, which decides the outcome.
 */
#include "ui/Unit4/PrintJob.h"

#include <system_error>

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "tasks/run/ResultFile.h"
#include "ui/Unit4/PrintCopy.h"
#include "ui/Unit4/TextFile.h"
#include "ui/common/DisplayPath.h"

namespace ortava::ui {
namespace {

// The PDF writer's output, handed on to the result file as it comes.
class ResultFileDevice : public QIODevice {
 public:
  explicit ResultFileDevice(ResultFile& file) : file_(file) {}
  bool isSequential() const override { return true; }
  const std::error_code& error() const { return error_; }

 protected:
  qint64 readData(char* /*data*/, qint64 /*size*/) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    // The first error sticks: later writes add nothing and fail too, so a file with a gap in it
    // can't reach Commit.
    if (!error_) error_ = file_.Append(std::string_view(data, std::size_t(size)));
    return error_ ? -1 : size;
  }

 private:
  ResultFile& file_;
  std::error_code error_;
};

PrintResult PrintToPdfFile(const PrintCopy& copy, const QPrinter& printer,
                           const std::function<bool(qsizetype)>& goOn) {
  const std::filesystem::path path = PathFromText(printer.outputFileName());
  ResultFile file;
  if (const std::error_code failure = file.Create(path))
    return {PrintOutcome::Failed, 0, CannotCreateMessage(path, failure)};
  ResultFileDevice output(file);
  output.open(QIODevice::WriteOnly);
  QPdfWriter writer(&output);
  // Everything is set before the painter begins, because Paint measures its lines and pages by the
  // writer's size and resolution.
  writer.setPdfVersion(printer.pdfVersion());
  writer.setResolution(printer.resolution());
  writer.setPageLayout(printer.pageLayout());
  writer.setTitle(printer.docName());
  writer.setCreator(printer.creator());

  bool cancelled = false;
  QPainter painter(&writer);
  const int pages = copy.Paint(writer, painter, [&](qsizetype linesDone) {
    // Paint ignores the answer to its last call, after the final page, but it is noted here, so a
    // cancel at that point still discards the file.
    cancelled = !goOn(linesDone);
    return !cancelled;
  });
  // Ending the painter makes the writer put out the rest of the PDF, so this must come before the
  // error check and Commit.
  painter.end();
  if (cancelled) return {PrintOutcome::Cancelled, pages, {}};  // the file abandoned
  std::error_code failure = output.error();
  if (!failure) failure = file.Commit();
  if (failure) return {PrintOutcome::Failed, pages, CannotCreateMessage(path, failure)};
  return {PrintOutcome::Printed, pages, {}};
}

PrintResult PrintOnDevice(const PrintCopy& copy, QPrinter& printer,
                          const std::function<bool(qsizetype)>& goOn) {
  QPainter painter;
  if (!painter.begin(&printer))
    return {PrintOutcome::Failed, 0,
            QStringLiteral("Nie można rozpocząć wydruku na \"%1\"").arg(printer.printerName())};
  bool cancelled = false;
  const int pages = copy.Paint(printer, painter, [&](qsizetype linesDone) {
    cancelled = !goOn(linesDone);
    return !cancelled;
  });
  // The abort has to come before end(), which would otherwise finish the job as a normal one.
  if (cancelled) printer.abort();
  painter.end();
  return {cancelled ? PrintOutcome::Cancelled : PrintOutcome::Printed, pages, {}};
}

}  // namespace

PrintResult PrintOnPrinter(const PrintCopy& copy, QPrinter& printer,
                           const std::function<bool(qsizetype linesDone)>& goOn) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return PrintToPdfFile(copy, printer, goOn);
  return PrintOnDevice(copy, printer, goOn);
}

}  // namespace ortava::ui
