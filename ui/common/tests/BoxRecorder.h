// What the window tests share for message boxes: while a BoxRecorder lives,
// every box is answered without being shown. It notes each request and answers
// with the queued answers in turn, then with OK.
#pragma once

#include <deque>
#include <vector>

#include <QMessageBox>
#include <QStringList>

#include "ui/common/MessageBoxes.h"

namespace ortava::ui {

class BoxRecorder {
 public:
  BoxRecorder() = default;
  BoxRecorder(const BoxRecorder&) = delete;  // the answerer holds this recorder
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  std::vector<BoxRequest> shown;
  std::deque<QMessageBox::StandardButton> answers;

  QStringList Texts() const {
    QStringList texts;
    for (const BoxRequest& box : shown) texts << box.text;
    return texts;
  }

 private:
  QMessageBox::StandardButton Answer(const BoxRequest& request) {
    shown.push_back(request);
    if (answers.empty()) return QMessageBox::Ok;
    const QMessageBox::StandardButton answer = answers.front();
    answers.pop_front();
    return answer;
  }

  ScopedBoxAnswerer answerer_{[this](const BoxRequest& request) { return Answer(request); }};
};

}  // namespace ortava::ui
