// FontDialog1: Qt's font dialog with its effects, and beside them the colour
// of the text, which Qt's dialog lacks: one of the sixteen basic colours or
// the window's text colour, chosen like the other effects, shown in the
// sample and applied with them on OK. Enter means OK and Esc Anuluj wherever
// the focus is inside the dialog.
#pragma once

#include <QDialog>

#include "ui/Unit4/EditorDialogs.h"

class QComboBox;
class QFontDialog;
class QLineEdit;

namespace ortava::ui {

class FontColourDialog : public QDialog {
  Q_OBJECT

 public:
  FontColourDialog(const FontChoice& initial, QWidget* parent = nullptr);

  FontChoice Choice() const;
  QFontDialog* fontDialog() const { return fonts_; }
  QComboBox* colourBox() const { return colours_; }
  QLineEdit* sample() const;

 private:
  void FillColours(const QColor& initial);
  void ShowColourInSample();

  QFontDialog* fonts_;
  QComboBox* colours_;
};

}  // namespace ortava::ui
