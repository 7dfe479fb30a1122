#include "ui/Unit3/Unit3.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ui/Unit3/HelpText.h"
#include "ui/common/WindowPlacement.h"

namespace ortava::ui {

namespace {

constexpr QSize kClientSize(577, 348);
constexpr QPoint kFramePosition(192, 107);  // every help window opens here
const QColor kAqua(0, 255, 255);

}  // namespace

TForm3::TForm3(QWidget* parent)
    // A dialog frame: title, system menu and close box, no minimise or maximise.
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      Memo1(new QPlainTextEdit(this)) {
  setWindowTitle(QStringLiteral("Pomoc"));
  setAttribute(Qt::WA_DeleteOnClose);
  // An open help window must not keep the program running once the main
  // window has closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(kClientSize);
  PlaceOnScreen(this, kFramePosition);

  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setAccessibleName(QStringLiteral("Tekst pomocy"));
  QPalette palette = Memo1->palette();
  palette.setColor(QPalette::Base, kAqua);
  Memo1->setPalette(palette);
  QFont font(QStringLiteral("Courier New"), 8);
  font.setStyleHint(QFont::TypeWriter);  // a monospaced stand-in where Courier New is missing
  Memo1->setFont(font);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setPlainText(HelpTextLines().join(QLatin1Char('\n')));  // caret and view at the first line

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
}

TForm3* OpenHelpWindow() {
  auto* window = new TForm3;
  window->show();
  return window;
}

}  // namespace ortava::ui
