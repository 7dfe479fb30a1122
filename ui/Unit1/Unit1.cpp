#include "ui/Unit1/Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QRadioButton>
#include <QStatusBar>

#include "tasks/run/DataFileLookup.h"
#include "ui/Unit1/FilePanel.h"
#include "ui/Unit1/FolderLabel.h"
#include "ui/Unit1/StandardFiles.h"
#include "ui/Unit2/Unit2.h"
#include "ui/Unit3/Unit3.h"
#include "ui/Unit4/Unit4.h"
#include "ui/common/DisplayPath.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/WindowPlacement.h"

namespace ortava::ui {

TForm1::TForm1(std::filesystem::path workingFolder, QWidget* parent)
    : QMainWindow(parent), workingFolder_(std::move(workingFolder)) {
  setObjectName(QStringLiteral("Form1"));
  CreateControls();
  resize(757, 567);  // the client area; the frame adds what the window manager draws
  PlaceOnScreen(this, {260, 174});
  FormCreate();
}

void TForm1::FormCreate() {
  StatusBar1Text->SetFolder(DisplayPath(workingFolder_));
  for (int panel = 1; panel <= kFilePanelCount; ++panel)
    if (FindFileIgnoringCase(workingFolder_, FileOfPanel(panel).testedName)) MarkPanel(panel);
}

FilePanel* TForm1::Panel(int panel) const {
  FilePanel* const panels[] = {Panel1, Panel2, Panel3, Panel4, Panel5, Panel6};
  return panels[panel - 1];
}

// Marks are only ever set: the panel takes the tooltip background for good.
void TForm1::MarkPanel(int panel) {
  FilePanel* label = Panel(panel);
  QPalette colours = label->palette();
  colours.setColor(QPalette::Window, palette().color(QPalette::ToolTipBase));
  label->setPalette(colours);
  label->SetMarked(true);
}

bool TForm1::IsPanelMarked(int panel) const {
  return Panel(panel)->palette().color(QPalette::Window) == palette().color(QPalette::ToolTipBase);
}

bool TForm1::IsTaskEnabled(int task) {
  QCheckBox* const switches[] = {CheckBox1, CheckBox2, CheckBox3};
  return switches[task - 1]->isChecked();
}

void TForm1::MarkResultPanel(int task) { MarkPanel(task + kFirstResultPanel - 1); }

void TForm1::RadioButton1Click() { frameOptionNumber_ = 1; }
void TForm1::RadioButton2Click() { frameOptionNumber_ = 2; }
void TForm1::RadioButton3Click() { frameOptionNumber_ = 3; }

// The options themselves are asked, not the FrameOption.
void TForm1::BitBtn1Click() {
  if (!RadioButton1->isChecked() && !RadioButton2->isChecked() && !RadioButton3->isChecked()) {
    ShowNoticeBox(QStringLiteral(" ALE WYBIERZ NAJPIERW UKLAD ODNIESIENIA "));
    return;
  }
  // A selected option has set its number, which therefore names a frame.
  OpenLoadingWindow(workingFolder_, FrameOptionFromNumber(frameOptionNumber_).value(), computationSettings_,
                    *this, this);
}

// The name is matched without regard to letter case: a click on BLH_n.1 opens
// the blh_n.1 that a computation wrote, so that the editor shows and saves the
// very file the computation reads and writes. A missing file keeps the name.
// The path is handed over whole, however long: a path cut short would name
// another file (the folder's blh_n for its blh_n.1).
void TForm1::OpenStandardFile(int panel) {
  const std::string_view name = FileOfPanel(panel).openedName;
  const std::optional<std::filesystem::path> existing = FindFileIgnoringCase(workingFolder_, name);
  OpenInEditor(workingFolder_ / (existing ? existing->filename() : std::filesystem::path(name)));
}

void TForm1::Panel1Click() { OpenStandardFile(1); }
void TForm1::Panel2Click() { OpenStandardFile(2); }
void TForm1::Panel3Click() { OpenStandardFile(3); }
void TForm1::Panel4Click() { OpenStandardFile(4); }
void TForm1::Panel5Click() { OpenStandardFile(5); }
void TForm1::Panel6Click() { OpenStandardFile(6); }

void TForm1::StaticText8Click() { OpenHelpWindow(); }

void TForm1::BitBtn2Click() { close(); }

// The style draws the focus frame only once a key has moved the focus, and
// activation forgets that: the frame shows from the start that Enter computes.
void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget* focused = focusWidget()) focused->update();
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  event->accept();
  TForm4::DiscardAll();
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != this) window->hide();
  QCoreApplication::quit();
}

}  // namespace ortava::ui
