// A file panel of the main window: a raised panel with its file's caption,
// which a click opens. To assistive technology it is a button named with its
// file and whether it is marked as existing ("bln — plik istnieje"), which
// its press action opens like a click; its shortcut is in its tooltip.
#pragma once

#include <QString>

#include "ui/Unit1/ClickableLabel.h"

namespace ortava::ui {

class FilePanel : public ClickableLabel {
  Q_OBJECT

 public:
  // `file` names the panel's file; `shortcut` is the key that opens it.
  FilePanel(const QString& caption, QString file, const QString& shortcut, QWidget* parent = nullptr);

  // The mark: the file exists (or a computation wrote it).
  void SetMarked(bool marked);

 private:
  QString file_;
};

}  // namespace ortava::ui
