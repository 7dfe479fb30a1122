// The main window: the reference frame, the task switches, the six standard
// files of the working folder, compute, help and exit.
#pragma once

#include <filesystem>

#include <QMainWindow>
#include <QString>

#include "tasks/run/TaskRunner.h"
#include "ui/Unit2/MainWindowServices.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace ortava::ui {

class ClickableLabel;
class FilePanel;
class FolderLabel;

class TForm1 : public QMainWindow, public MainWindowServices {
  Q_OBJECT

 public:
  // The working folder is the folder that holds the program file, whatever the
  // current directory (ExecutableFolder); tests give another one. It is kept
  // as the bytes of its name, and only shown as text.
  explicit TForm1(std::filesystem::path workingFolder, QWidget* parent = nullptr);

  const std::filesystem::path& WorkingFolder() const { return workingFolder_; }
  int FrameOptionNumber() const { return frameOptionNumber_; }  // 0 until an option is first selected
  bool IsPanelMarked(int panel) const;                          // panel 1 to 6
  // The program's one folder and frame of the latest compute press, which every
  // loading window of this window runs with.
  const ComputationSettings& LatestComputationSettings() const { return computationSettings_; }

  // Services to the computation.
  bool IsTaskEnabled(int task) override;
  void MarkResultPanel(int task) override;

  // Handlers, each named after the control whose event it answers.
  void RadioButton1Click();  // option 1 selected, by a click or the keys: FrameOption 1
  void RadioButton2Click();  // option 2 selected: FrameOption 2
  void RadioButton3Click();  // option 3 selected: FrameOption 3
  void BitBtn1Click();       // OBLICZAJ: a loading window, or the notice when no option is selected
  // A click on file panel 1 to 6: the panel's file in a new editor window.
  void Panel1Click();
  void Panel2Click();
  void Panel3Click();
  void Panel4Click();
  void Panel5Click();
  void Panel6Click();
  void StaticText8Click();  // INFO: a new help window
  void BitBtn2Click();      // Wyjście: closes the main window, which ends the program

  QLabel* Image2;
  QLabel* StaticText5;
  QLabel* StaticText4;
  QLabel* Label2;
  QLabel* Label1;
  ClickableLabel* StaticText8;
  QLabel* Label3;
  QLabel* Label4;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QRadioButton* RadioButton3;
  QFrame* Bevel1;
  QLabel* StaticText1;
  QLabel* StaticText2;
  FilePanel* Panel1;
  FilePanel* Panel2;
  FilePanel* Panel3;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox3;
  QLabel* StaticText3;
  QLabel* StaticText6;
  QLabel* StaticText7;
  FilePanel* Panel4;
  FilePanel* Panel5;
  FilePanel* Panel6;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QStatusBar* StatusBar1;
  FolderLabel* StatusBar1Text;  // the status bar's one section

 protected:
  // Closing the main window ends the program with every other window, and
  // without any question.
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The controls at their fixed places, in the parts of the window.
  void CreateControls();
  void SetUpWindow();
  void CreateTitleArea(QWidget* client);
  void CreateFrameOptions(QWidget* client);
  void CreateFileArea(QWidget* client);
  void CreateFilePanels(QWidget* client);
  void CreateTaskSwitches(QWidget* client);
  void CreateButtons(QWidget* client);
  void CreateStatusBar();
  void SetFocusOrder();
  void NameForAssistiveTechnology();
  void ConnectHandlers();
  void FormCreate();
  FilePanel* Panel(int panel) const;
  void MarkPanel(int panel);
  void OpenStandardFile(int panel);

  std::filesystem::path workingFolder_;
  int frameOptionNumber_ = 0;
  ComputationSettings computationSettings_;
};

}  // namespace ortava::ui
