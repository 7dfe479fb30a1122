// The status bar's one section: a fixed text and a folder. A folder too long
// for the section is shown elided in the middle ("/home/…/dane_pomiarowe"),
// so that it never widens the window; the whole text is the tooltip and the
// accessible description.
#pragma once

#include <QLabel>
#include <QString>

namespace ortava::ui {

class FolderLabel : public QLabel {
  Q_OBJECT

 public:
  FolderLabel(QString prefix, QWidget* parent = nullptr);

  void SetFolder(const QString& folder);
  QString WholeText() const { return prefix_ + folder_; }

  // Any width will do: the text is elided to fit.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ShowWhatFits();

  QString prefix_;
  QString folder_;
};

}  // namespace ortava::ui
