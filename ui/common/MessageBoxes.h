// Every message box of the program, and the application title that most of
// them bear. All boxes go through AskBox, so tests can answer them.
#pragma once

#include <functional>
#include <memory>

#include <QMessageBox>
#include <QString>

#include "ui/common/ScopedReplacement.h"

namespace ortava::ui {

// "Ortava" at the start, "ORTAVA" from the first loading window on.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

struct BoxRequest {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// Tests answer the boxes so that no box ever waits for a person: while a
// ScopedBoxAnswerer lives, AskBox hands every request to its answerer instead
// of showing a box. When it goes, the answerer it replaced, or with none the
// real application-modal boxes, take over again, so no test leaves its
// answerer to the next.
using BoxAnswerer = std::function<QMessageBox::StandardButton(const BoxRequest&)>;
class ScopedBoxAnswerer : public ScopedReplacement<BoxAnswerer> {
 public:
  explicit ScopedBoxAnswerer(BoxAnswerer answerer);
};

// Shows the box centred on the screen and returns the button that closed it
// (QMessageBox::NoButton when it was closed without a choice).
QMessageBox::StandardButton AskBox(const BoxRequest& request);

// The box that AskBox shows, not yet shown. A path or a part of the text in
// double quotes is never broken across lines, and a path too long for the
// screen is elided in the middle; the whole text is then in the box's
// details and the tooltip of its text.
std::unique_ptr<QMessageBox> CreateBox(const BoxRequest& request);

void ShowNoticeBox(const QString& text);       // application title, no icon, OK
void ShowInformationBox(const QString& text);  // "Information", information icon, OK
// An error that escaped a user action: application title, error icon, OK; a
// full stop is added when the last character sorts after ".".
void ShowErrorBox(const QString& message);

}  // namespace ortava::ui
