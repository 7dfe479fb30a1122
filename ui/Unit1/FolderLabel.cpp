/*
 * Shows a prefix and as much of a folder as fits. A new folder, a resize or a font change leads to
 * ShowWhatFits, which starts from folder_ and not from the text shown, so a widened label gets its
 * whole folder back.
 */
#include "ui/Unit1/FolderLabel.h"

#include <utility>

#include <QEvent>
#include <QFontMetrics>

namespace ortava::ui {

FolderLabel::FolderLabel(QString prefix, QWidget* parent) : QLabel(parent), prefix_(std::move(prefix)) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void FolderLabel::SetFolder(const QString& folder) {
  folder_ = folder;
  setToolTip(WholeText());
  setAccessibleDescription(WholeText());
  ShowWhatFits();
}

// QLabel's own minimum width would follow the text and stop the window from shrinking.
QSize FolderLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize FolderLabel::sizeHint() const {
  // Measured on the whole text, so that eliding does not shrink the hint.
  return {fontMetrics().horizontalAdvance(WholeText()), QLabel::sizeHint().height()};
}

void FolderLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  ShowWhatFits();
}

void FolderLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) ShowWhatFits();
}

// The fixed text stays whole; the folder keeps its beginning and its end.
void FolderLabel::ShowWhatFits() {
  const QFontMetrics metrics = fontMetrics();
  // Negative when not even the prefix fits, hence the qMax below.
  const int room = contentsRect().width() - 2 * margin() - metrics.horizontalAdvance(prefix_);
  const QString shown = metrics.horizontalAdvance(folder_) <= room
                            ? folder_
                            : metrics.elidedText(folder_, Qt::ElideMiddle, qMax(room, 0));
  // Setting the same text again could cause needless layout work during a resize.
  if (text() != prefix_ + shown) setText(prefix_ + shown);
}

}  // namespace ortava::ui
