// The editor's find dialog fd1: modeless, with only the search-text field, a
// find-next button and a cancel button. The search itself is the editor's:
// the search runs forward, with case counting.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ortava::ui {

class FindDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FindDialog(QWidget* parent);

  QString searchText() const;
  QLineEdit* searchField() const { return field_; }
  QPushButton* findNextButton() const { return findNext_; }

 signals:
  void findNextRequested();

 private:
  QLineEdit* field_;
  QPushButton* findNext_;
};

}  // namespace ortava::ui
