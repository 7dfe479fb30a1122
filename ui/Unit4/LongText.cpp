/*
 * Turns all but every sixteenth line break of a long text into a line separator.
 */
#include "ui/Unit4/LongText.h"

namespace ortava::ui {

void JoinLinesForTheTextArea(QString& text) {
  if (text.count(u'\n') < kLinesKeptAsParagraphs) return;
  qsizetype line = 0;
  for (QChar& c : text) {
    if (c == u'\n' && ++line % kLinesPerParagraph != 0) c = QChar::LineSeparator;
  }
}

}  // namespace ortava::ui
