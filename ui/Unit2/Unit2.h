// The model-loading window: a progress gauge for the reading of the model and
// an OK button that runs the whole computation.
#pragma once

#include <filesystem>

#include <QPushButton>
#include <QWidget>

#include "core/FrameAdjustment.h"
#include "tasks/run/TaskRunner.h"
#include "ui/Unit2/MainWindowServices.h"

namespace ortava::ui {

class Gauge;

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  // Not the 962,001 values a load reads: the gauge fills within the first
  // fifth of the load and shows 100 % for the rest, as it always has.
  inline static constexpr int kGaugeMaximum = 190000;

  // `settings` is the program's one pair of folder and frame, shared by every
  // loading window and overwritten by each compute press; it outlives the window.
  TForm2(const ComputationSettings& settings, MainWindowServices& mainWindow, QWidget* parent = nullptr);

  Gauge* Gauge1 = nullptr;
  QPushButton* Button1 = nullptr;

  // Runs the computation with the latest compute press's settings; this
  // window's gauge shows the load and the window hides once it is done.
  void Button1Click();

  // Services of this window to the computation.
  void StepProgress();
  void CloseLoadingWindow();

 private:
  const ComputationSettings& settings_;
  MainWindowServices& mainWindow_;
};

// Sets `settings` to the folder and frame and the title to "ORTAVA", and shows
// a new modeless loading window that runs with `settings`, centred on the
// screen; returns at once. `owner` (the main window) takes the window with it
// when it goes.
TForm2* OpenLoadingWindow(const std::filesystem::path& folder, FrameOption frame,
                          ComputationSettings& settings, MainWindowServices& mainWindow, QWidget* owner);

}  // namespace ortava::ui
