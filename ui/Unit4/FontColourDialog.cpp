#include "ui/Unit4/FontColourDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace ortava::ui {
namespace {

// The name is UTF-8 text, since FillColours decodes it as such; "Żółty" would come out garbled as
// Latin-1.
struct NamedColour {
  const char* name;
  QColor colour;
};

// The sixteen colours of the basic palette.
const NamedColour kBasicColours[] = {
    {"Czarny", QColor(0, 0, 0)},         {"Bordowy", QColor(128, 0, 0)},
    {"Zielony", QColor(0, 128, 0)},      {"Oliwkowy", QColor(128, 128, 0)},
    {"Granatowy", QColor(0, 0, 128)},    {"Purpurowy", QColor(128, 0, 128)},
    {"Morski", QColor(0, 128, 128)},     {"Szary", QColor(128, 128, 128)},
    {"Srebrny", QColor(192, 192, 192)},  {"Czerwony", QColor(255, 0, 0)},
    {"Jasnozielony", QColor(0, 255, 0)}, {"Żółty", QColor(255, 255, 0)},
    {"Niebieski", QColor(0, 0, 255)},    {"Fuksja", QColor(255, 0, 255)},
    {"Turkusowy", QColor(0, 255, 255)},  {"Biały", QColor(255, 255, 255)},
};

// Qt's font dialog inside this one. Being a dialog itself, it would close
// itself on Enter in its lists or Esc anywhere and leave this dialog empty;
// its every answer is this dialog's instead, and so is Enter in its fields.
class EmbeddedFontDialog : public QFontDialog {
 public:
  EmbeddedFontDialog(const QFont& initial, QDialog* outer) : QFontDialog(initial, outer), outer_(outer) {}

  void done(int result) override { outer_->done(result); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      outer_->accept();
      return;
    }
    QFontDialog::keyPressEvent(event);
  }

 private:
  QDialog* outer_;
};

QIcon Swatch(const QColor& colour) {
  QPixmap swatch(16, 12);
  swatch.fill(colour);
  return QIcon(swatch);
}

}  // namespace

FontColourDialog::FontColourDialog(const FontChoice& initial, QWidget* parent)
    : QDialog(parent), fonts_(new EmbeddedFontDialog(initial.font, this)), colours_(new QComboBox(this)) {
  setObjectName(QStringLiteral("FontDialog1"));
  // Qt's dialog as a part of this one: its own buttons give way to ours.
  fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  fonts_->setWindowFlags(Qt::Widget);
  fonts_->setSizeGripEnabled(false);  // this dialog's corner is the one to drag
  setWindowTitle(fonts_->windowTitle());

  colours_->setObjectName(QStringLiteral("Kolor"));
  FillColours(initial.colour);
  auto* label = new QLabel(QStringLiteral("&Kolor:"), this);
  label->setBuddy(colours_);
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(label);
  colourRow->addWidget(colours_);
  colourRow->addStretch();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The sample shows the text in the chosen colour.
  connect(colours_, &QComboBox::currentIndexChanged, this, &FontColourDialog::ShowColourInSample);
  ShowColourInSample();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fonts_);
  layout->addLayout(colourRow);
  layout->addWidget(buttons);
}

// The window's text colour first, then the basic colours; a colour that is
// neither is offered under its own code.
void FontColourDialog::FillColours(const QColor& initial) {
  const QColor windowText = palette().color(QPalette::WindowText);
  colours_->addItem(Swatch(windowText), QStringLiteral("Kolor tekstu okna"), windowText);
  for (const NamedColour& basic : kBasicColours)
    colours_->addItem(Swatch(basic.colour), QString::fromUtf8(basic.name), basic.colour);
  // findData gives the first equal entry: with a black window text, black selects entry 0, not
  // "Czarny" at entry 1.
  int index = colours_->findData(initial);
  if (index < 0) {
    // Added after the 1 + 16 fixed entries, such a colour gets index 17, so Choice() returns it
    // unchanged if the user leaves it.
    colours_->addItem(Swatch(initial), initial.name(), initial);
    index = colours_->count() - 1;
  }
  colours_->setCurrentIndex(index);
}

QLineEdit* FontColourDialog::sample() const {
  return fonts_->findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"));
}

void FontColourDialog::ShowColourInSample() {
  QLineEdit* edit = sample();
  if (!edit) return;
  QPalette colours = edit->palette();
  colours.setColor(QPalette::Text, colours_->currentData().value<QColor>());
  edit->setPalette(colours);
}

FontChoice FontColourDialog::Choice() const {
  // FillColours has selected an entry by now, so the current data holds a QColor.
  return {fonts_->currentFont(), colours_->currentData().value<QColor>()};
}

}  // namespace ortava::ui
