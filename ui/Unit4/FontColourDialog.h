// FontDialog1: Qt's font dialog with its effects, and beside them the colour
// of the text, which Qt's dialog lacks: one of the sixteen basic colours or
// the window's text colour, chosen like the other effects and applied with
// them on OK.
#pragma once

#include <QDialog>

#include "ui/Unit4/EditorDialogs.h"

class QComboBox;
class QFontDialog;

namespace ortava::ui {

class FontColourDialog : public QDialog {
  Q_OBJECT

 public:
  FontColourDialog(const FontChoice& initial, QWidget* parent = nullptr);

  FontChoice Choice() const;
  QFontDialog* fontDialog() const { return fonts_; }
  QComboBox* colourBox() const { return colours_; }

 private:
  void FillColours(const QColor& initial);

  QFontDialog* fonts_;
  QComboBox* colours_;
};

}  // namespace ortava::ui
