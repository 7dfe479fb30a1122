// One print job of the print copy on the printer that the print dialog set
// up. Printing to a PDF file writes the file as every file of the program is
// written: a new file beside it takes its name only when every page is in
// it, so that a cancelled or failed job leaves the old file whole.
#pragma once

#include <functional>

#include <QString>

class QPrinter;

namespace ortava::ui {

class PrintCopy;

enum class PrintOutcome { Printed, Cancelled, Failed };

struct PrintResult {
  PrintOutcome outcome;
  int pages = 0;
  QString error;  // why the job failed, for the error box
};

// Prints the copy as one job, titled as the printer's document name. `goOn`
// is told after each page how many lines are done, and a false answer cancels
// the job: a PDF file is not written, and a printer's job is aborted where
// the printer allows it.
PrintResult PrintOnPrinter(const PrintCopy& copy, QPrinter& printer,
                           const std::function<bool(qsizetype linesDone)>& goOn);

}  // namespace ortava::ui
