// The model-loading window: a progress gauge for the reading of the model and
// an OK button that runs the whole computation.
#pragma once

#include <QPushButton>
#include <QWidget>
#include <filesystem>

#include "core/FrameAdjustment.h"
#include "tasks/run/TaskRunner.h"
#include "ui/Unit2/MainWindowServices.h"

namespace ortava::ui {

class Gauge;

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  inline static constexpr int kGaugeMaximum = 190000;

  TForm2(MainWindowServices& mainWindow, QWidget* parent = nullptr);

  Gauge* Gauge1 = nullptr;
  QPushButton* Button1 = nullptr;

  // Runs the computation with the latest compute press's settings; this
  // window's gauge shows the load and the window hides once it is done.
  void Button1Click();

  // Services of this window to the computation.
  void StepProgress();
  void CloseLoadingWindow();

 private:
  MainWindowServices& mainWindow_;
};

// The one pair of folder and frame of the program, set by every compute press
// and read by whichever loading window's OK is pressed.
const ComputationSettings& CurrentComputationSettings();

// Sets the settings and the title "ORTAVA" and shows a new modeless loading
// window, centred on the screen; returns at once. `owner` (the main window)
// takes the window with it when it goes.
TForm2* OpenLoadingWindow(const std::filesystem::path& folder, FrameOption frame,
                          MainWindowServices& mainWindow, QWidget* owner);

}  // namespace ortava::ui
