#include "ui/Unit2/Unit2.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/Unit2/Gauge.h"
#include "ui/Unit2/LoadingWindowServices.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/PressOnEnter.h"

namespace ortava::ui {

TForm2::TForm2(const ComputationSettings& settings, MainWindowServices& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      settings_(settings),
      mainWindow_(mainWindow) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Czytanie geoidy"));
  setFixedSize(215, 46);
  QFont windowFont(QStringLiteral("MS Sans Serif"));
  windowFont.setStyleHint(QFont::SansSerif);
  windowFont.setPixelSize(10);
  setFont(windowFont);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  setPalette(colours);
  setAutoFillBackground(true);

  Gauge1 = new Gauge(this);
  Gauge1->setObjectName(QStringLiteral("Gauge1"));
  Gauge1->setGeometry(0, 0, 215, 20);
  Gauge1->SetMaxValue(kGaugeMaximum);
  Gauge1->setAccessibleName(windowTitle());

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(78, 26, 61, 20);
  connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
  PressOnEnter(Button1);
  Button1->setFocus();
}

void TForm2::Button1Click() {
  LoadingWindowServices services(*this, mainWindow_);
  const RunEnd end = TaskRunner(settings_, services);
  // Without a model the window waits for another OK, with its gauge at 0 %
  // even when a read failed part of the way through the file.
  if (end == RunEnd::ModelMissing || end == RunEnd::ModelRefused) Gauge1->Clear();
}

void TForm2::StepProgress() { Gauge1->Step(); }

// Hidden, not destroyed: the window is never shown again.
void TForm2::CloseLoadingWindow() { hide(); }

TForm2* OpenLoadingWindow(const std::filesystem::path& folder, FrameOption frame,
                          ComputationSettings& settings, MainWindowServices& mainWindow, QWidget* owner) {
  settings = ComputationSettings();
  settings.folder = folder;
  settings.frame = frame;
  SetApplicationTitle(QStringLiteral("ORTAVA"));
  auto* window = new TForm2(settings, mainWindow, owner);
  const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
  window->move(screenCentre - window->rect().center());
  window->show();
  // Once shown, the frame is known where the window system tells it: centre the whole window.
  window->move(window->pos() + screenCentre - window->frameGeometry().center());
  return window;
}

}  // namespace ortava::ui
