// The controls of the main window, each at its fixed place in the client area.
#include <optional>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>

#include "ui/Unit1/ClickableLabel.h"
#include "ui/Unit1/FilePanel.h"
#include "ui/Unit1/FolderLabel.h"
#include "ui/Unit1/FrameOptionButton.h"
#include "ui/Unit1/StandardFiles.h"
#include "ui/Unit1/Unit1.h"
#include "ui/Unit3/HelpText.h"
#include "ui/common/PressOnEnter.h"

// Resources of a static library are registered by name, outside any namespace.
static void RegisterMainWindowPictures() { Q_INIT_RESOURCE(MainWindowPictures); }

namespace ortava::ui {
namespace {

const QColor kNavy(0, 0, 128);
const QColor kAqua(0, 255, 255);

// The size is in pixels, not points, so that a text keeps its proportion to the fixed pixel boxes
// whatever the font resolution of the desktop.
QFont PixelFont(const QString& family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QFont DefaultFont() { return PixelFont(QStringLiteral("Arial"), 13, true); }
QFont RegularFont() { return PixelFont(QStringLiteral("Arial"), 13, false); }

// Changes only the named roles in a copy of the widget's palette, then sets the copy. Without a
// background the widget is not told to fill itself, so what lies behind a label shows through.
void Colour(QWidget* widget, std::optional<QColor> background, QColor text = Qt::black) {
  QPalette colours = widget->palette();
  colours.setColor(QPalette::WindowText, text);
  if (background) {
    colours.setColor(QPalette::Window, *background);
    // A child widget does not paint its Window colour by itself; without this the background would
    // be set but not seen.
    widget->setAutoFillBackground(true);
  }
  widget->setPalette(colours);
}

// Returns the control with its own type, so that creating, naming and placing it fit in one
// assignment to a member. The position is relative to the parent, and no layout moves it later.
template <class Control>
Control* Place(Control* control, const char* name, int x, int y, int width, int height) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(x, y, width, height);
  return control;
}

// A label or static text: its text from the top left corner.
template <class Label = QLabel>
Label* Text(QWidget* parent, const char* name, QRect box, const QString& text, const QFont& font,
            std::optional<QColor> background = std::nullopt, QColor textColour = Qt::black) {
  // The parent given to the constructor owns the label and deletes it; the pointer returned is
  // only for access.
  auto* label = Place(new Label(text, parent), name, box.x(), box.y(), box.width(), box.height());
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setFont(font);
  Colour(label, background, textColour);
  return label;
}

// File panel 1 to 6, raised, with its file's caption centred; a click or
// Ctrl and the panel's number opens its file.
FilePanel* MakeFilePanel(QWidget* parent, int number, QRect box, QColor faceColour, QColor captionColour) {
  // Number 4 gives "Panel4". Place copies the characters into a QString, so this array need only
  // last until that call returns.
  const QByteArray name = "Panel" + QByteArray::number(number);
  // The caption is the text from kTaskPanels, while the tooltip and the accessible name use the
  // tested name from the task table. The shortcut is turned into the text that the platform shows
  // for it.
  auto* panel = Place(new FilePanel(QString::fromLatin1(FileOfPanel(number).caption),
                                    QString::fromLatin1(FileOfPanel(number).testedName),
                                    PanelShortcut(number).toString(QKeySequence::NativeText), parent),
                      name.constData(), box.x(), box.y(), box.width(), box.height());
  panel->setFont(DefaultFont());
  // Also turns on the background filling that MarkPanel relies on: it later replaces only the
  // Window colour of the palette.
  Colour(panel, faceColour, captionColour);
  panel->setAlignment(Qt::AlignCenter);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(1);
  panel->setCursor(Qt::PointingHandCursor);
  return panel;
}

// The disabled picture is given explicitly; with the normal one alone Qt would derive a greyed
// picture from it.
QIcon CalculatorIcon() {
  QIcon icon;
  icon.addPixmap(QPixmap(QStringLiteral(":/ortava/calculator.png")), QIcon::Normal);
  icon.addPixmap(QPixmap(QStringLiteral(":/ortava/calculator_disabled.png")), QIcon::Disabled);
  return icon;
}

}  // namespace

// The window is built the way its parts are laid out, each builder one part.
void TForm1::CreateControls() {
  // Comes first, as it registers the pictures that later builders load and sets the font and the
  // palette that the controls inherit.
  SetUpWindow();
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  // The window takes ownership of the client widget, whose top left corner is the origin of the
  // coordinates in the builders below.
  setCentralWidget(client);
  CreateTitleArea(client);
  CreateFrameOptions(client);
  CreateFileArea(client);
  CreateButtons(client);
  CreateStatusBar();
  // From here on the steps use the control pointers, which have no value until the builders above
  // have set them.
  SetFocusOrder();
  NameForAssistiveTechnology();
  ConnectHandlers();
}

void TForm1::SetUpWindow() {
  // Must run before the first ":/ortava/" path is used: the linker can leave out a static
  // library's resource registration, and the pictures would then load as empty ones.
  RegisterMainWindowPictures();
  setWindowTitle(QStringLiteral(" TELLUMAP_2008Z -  program -  wersja testowa   2.0"));
  setWindowIcon(QIcon(QStringLiteral(":/ortava/globe.png")));
  setFont(DefaultFont());
  // The client widget and the labels without a background do not fill themselves, so this colour
  // is what shows behind them.
  Colour(this, palette().color(QPalette::Button));
}

// The logo, the model's title lines and INFO.
void TForm1::CreateTitleArea(QWidget* client) {
  Image2 = Place(new QLabel(client), "Image2", 8, 8, 113, 113);
  Image2->setPixmap(QPixmap(QStringLiteral(":/ortava/logo.jpg")));
  // Stretches the picture to the 113 by 113 box; otherwise one of another size would be cut or
  // leave a margin.
  Image2->setScaledContents(true);

  StaticText5 =
      Text(client, "StaticText5", {144, 8, 406, 31}, QStringLiteral("QUASI - GEOIDA  TELLUMAP 2008Z "),
           PixelFont(QStringLiteral("Arial Black"), 19, true), kAqua);
  StaticText4 =
      Text(client, "StaticText4", {144, 48, 241, 20}, QStringLiteral("oparta na modelu globalnym EGM-2008  "),
           RegularFont(), std::nullopt, kNavy);
  Label2 = Text(client, "Label2", {144, 72, 458, 16}, QString::fromLatin1(kGlobalModelAddress), RegularFont(),
                std::nullopt, kNavy);
  Label1 = Text(client, "Label1", {144, 96, 451, 16},
                QStringLiteral("i polskich osnowach satelitarno - niwelacyjnych EUVN + stacje ASG-EUPOS "),
                RegularFont(), std::nullopt, kNavy);
  // The text starts at the left edge, so its leading blanks are what moves INFO towards the middle
  // of the coloured box. NameForAssistiveTechnology removes them again.
  StaticText8 =
      Text<ClickableLabel>(client, "StaticText8", {8, 128, 114, 26}, QStringLiteral("       INFO      "),
                           PixelFont(QStringLiteral("Arial"), 19, true), kAqua);
  StaticText8->setCursor(Qt::WhatsThisCursor);
}

// The height systems: the fixed one of the normal heights, and the group of
// options for the frame of the ellipsoidal heights.
void TForm1::CreateFrameOptions(QWidget* client) {
  // The same palette role that MarkPanel uses for the panel of an existing file.
  const QColor infoBackground = palette().color(QPalette::ToolTipBase);
  Label3 = Text(client, "Label3", {136, 136, 424, 16},
                QStringLiteral("  UKŁAD ODNIESIENIA WYSOKOŚCI NORMALNYCH:  Kronstadt ' 86  "), DefaultFont(),
                infoBackground);
  Label4 = Text(client, "Label4", {136, 160, 440, 16},
                QStringLiteral("  OKREŚL UKŁAD ODNIESIENIA DLA WYSOKOŚCI ELIPSOIDALNYCH:  "), DefaultFont(),
                infoBackground);

  // The three options must share one parent: that makes them a single exclusive group, and
  // FrameOptionButton looks for the others among its parent's direct children. None is selected
  // here, so BitBtn1Click shows its notice until the user has chosen.
  RadioButton1 =
      Place(new FrameOptionButton(QStringLiteral("ETRF'1989 (PL)  [ EUVN + EUREF-POL + POLREF ]"), client),
            "RadioButton1", 168, 192, 377, 17);
  RadioButton2 = Place(
      new FrameOptionButton(QStringLiteral("ETRF'2005  epoka 2008.13  [ ASG-EUPOS - obecny ]  "), client),
      "RadioButton2", 168, 216, 369, 17);
  RadioButton3 = Place(new FrameOptionButton(
                           QStringLiteral("ETRF'2000  epoka 2011.00  [ ASG-EUPOS - proponowany ]  "), client),
                       "RadioButton3", 168, 240, 385, 17);
}

// Inside the raised frame one row a task: the input panel on the left, the
// task's switch and the text that names it, the result panel on the right.
void TForm1::CreateFileArea(QWidget* client) {
  // Drawn first, so that everything inside it lies above it.
  Bevel1 = Place(new QFrame(client), "Bevel1", 24, 280, 713, 185);
  // The frame spans y = 280 to 465 and x = 24 to 737, which holds the headings, panels, switches
  // and texts created next.
  Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  CreateFilePanels(client);
  CreateTaskSwitches(client);
}

// The rows lie 48 pixels apart, at y = 320, 368 and 416. Panel k and panel k + 3 belong to one
// task and share a row: panels 2 and 5 both stand at 368.
void TForm1::CreateFilePanels(QWidget* client) {
  // The role that SetUpWindow also gives the window, so an unmarked panel differs from its
  // surroundings by its raised edge alone.
  const QColor buttonFace = palette().color(QPalette::Button);
  StaticText1 = Text(client, "StaticText1", {40, 288, 91, 20}, QStringLiteral("  DANE:          "),
                     DefaultFont(), QColor(Qt::white));
  Panel1 = MakeFilePanel(client, 1, {40, 320, 89, 33}, buttonFace, Qt::black);
  Panel2 = MakeFilePanel(client, 2, {40, 368, 89, 33}, buttonFace, Qt::black);
  Panel3 = MakeFilePanel(client, 3, {40, 416, 89, 33}, buttonFace, Qt::black);

  StaticText2 = Text(client, "StaticText2", {608, 288, 91, 20}, QStringLiteral("    WYNIKI:     "),
                     DefaultFont(), QColor(Qt::white));
  // FileOfPanel maps the numbers 4 to 6 to the results of tasks 1 to 3; the navy caption sets them
  // apart from the black inputs.
  Panel4 = MakeFilePanel(client, 4, {608, 320, 89, 33}, buttonFace, kNavy);
  Panel5 = MakeFilePanel(client, 5, {608, 368, 89, 33}, buttonFace, kNavy);
  Panel6 = MakeFilePanel(client, 6, {608, 416, 89, 33}, buttonFace, kNavy);
}

// Each switch is centred on its row's panels: the first panel covers y = 320 to 353, and a box 17
// high placed at 328 ends at 345, which leaves 8 pixels above and below.
void TForm1::CreateTaskSwitches(QWidget* client) {
  const QColor buttonFace = palette().color(QPalette::Button);
  CheckBox1 = Place(new QCheckBox(client), "CheckBox1", 136, 328, 25, 17);
  CheckBox2 = Place(new QCheckBox(client), "CheckBox2", 136, 376, 25, 17);
  CheckBox3 = Place(new QCheckBox(client), "CheckBox3", 136, 424, 33, 17);
  // Every task starts switched on. IsTaskEnabled reads the boxes themselves, so there is no second
  // copy of this state to keep in step.
  for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3}) box->setChecked(true);

  StaticText3 = Text(client, "StaticText3", {248, 328, 210, 20},
                     QStringLiteral("  =>  Obliczenie odstępów  N  =>"), DefaultFont(), buttonFace);
  StaticText6 = Text(client, "StaticText6", {200, 376, 322, 20},
                     QStringLiteral("      H elipsoidalne =>  H normalne [ Kronstadt '86 ]"), DefaultFont(),
                     buttonFace);
  StaticText7 =
      Text(client, "StaticText7", {208, 424, 310, 20},
           QStringLiteral("  H normalne [ Kronstadt '86 ]  =>  H elipsoidalne"), DefaultFont(), buttonFace);
}

// Compute and exit; Enter presses the one with the focus, as Space does.
void TForm1::CreateButtons(QWidget* client) {
  BitBtn1 = Place(new QPushButton(CalculatorIcon(), QStringLiteral("OBLICZAJ"), client), "BitBtn1", 272, 480,
                  193, 41);
  // An upper limit: Qt scales a larger picture down to it but does not enlarge a smaller one.
  BitBtn1->setIconSize(QSize(24, 24));
  BitBtn2 = Place(new QPushButton(QStringLiteral("   Wyjście =>"), client), "BitBtn2", 592, 480, 121, 41);
  for (QPushButton* button : {BitBtn1, BitBtn2}) PressOnEnter(button);
}

void TForm1::CreateStatusBar() {
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  // Of the window's height of 567 this leaves 530 for the client area, where the buttons end at
  // 480 + 41 = 521. A taller bar could cover them.
  StatusBar1->setFixedHeight(37);
  QFont systemFont = QApplication::font();  // the system's look, not the window's font
  // A widget's font takes from its parent each property that its mask leaves unset. Without the
  // full mask the window's bold Arial would come through here.
  systemFont.setResolveMask(QFont::AllPropertiesResolved);
  StatusBar1->setFont(systemFont);
  StatusBar1Text = new FolderLabel(QStringLiteral(" Folder roboczy = "), StatusBar1);
  StatusBar1Text->setObjectName(QStringLiteral("StatusBar1Text"));
  // The stretch gives the label the bar's free width, in which it fits the folder by eliding it.
  StatusBar1->addWidget(StatusBar1Text, 1);
  setStatusBar(StatusBar1);
}

void TForm1::SetFocusOrder() {
  // The third option comes after the tick boxes, apart from the other two. It can be a stop of its
  // own because FrameOptionButton keeps every option in the Tab order.
  QWidget* focusOrder[] = {BitBtn1,   BitBtn2,   RadioButton1, RadioButton2,
                           CheckBox1, CheckBox2, CheckBox3,    RadioButton3};
  // Each call puts the second control right behind the first, so the pairs must be linked from
  // front to back. Eight controls make seven pairs, and i + 1 keeps the last index inside the
  // array.
  for (std::size_t i = 0; i + 1 < std::size(focusOrder); ++i) setTabOrder(focusOrder[i], focusOrder[i + 1]);
  // The window is not shown yet; Qt remembers the choice and gives the button the focus when the
  // window becomes active.
  BitBtn1->setFocus();  // the focus at start
}

// A control's caption without its padding, a panel's file, and for the tick
// boxes, which have no caption, their task.
void TForm1::NameForAssistiveTechnology() {
  QAbstractButton* const captioned[] = {RadioButton1, RadioButton2, RadioButton3, BitBtn1, BitBtn2};
  // Trims the ends and turns each run of blanks into one: "   Wyjście =>" becomes "Wyjście =>".
  for (QAbstractButton* control : captioned) control->setAccessibleName(control->text().simplified());
  StaticText8->setAccessibleName(StaticText8->text().simplified());
  // In the order of the tasks, as the switches below are. Both arrays are indexed by the task's
  // number less one, so the numbers in kTasks must stay within 1 to 3; a fourth task needs an
  // entry in each.
  const QString taskNames[] = {QStringLiteral("obliczenie odstępów N"),
                               QStringLiteral("H elipsoidalne => H normalne [ Kronstadt '86 ]"),
                               QStringLiteral("H normalne [ Kronstadt '86 ] => H elipsoidalne")};
  QCheckBox* const switches[] = {CheckBox1, CheckBox2, CheckBox3};
  // The first name begins "Zadanie 1: obliczenie odstępów N", followed by the task's input and
  // result names from the task table.
  for (const TaskDefinition& task : kTasks)
    switches[task.number - 1]->setAccessibleName(QStringLiteral("Zadanie %1: %2, %3 => %4")
                                                     .arg(task.number)
                                                     .arg(taskNames[task.number - 1])
                                                     .arg(QString::fromLatin1(task.inputName))
                                                     .arg(QString::fromLatin1(task.resultName)));
}

// An option runs its handler whenever it becomes selected, by a click or by the keys.
void TForm1::ConnectHandlers() {
  const std::pair<QRadioButton*, void (TForm1::*)()> options[] = {{RadioButton1, &TForm1::RadioButton1Click},
                                                                  {RadioButton2, &TForm1::RadioButton2Click},
                                                                  {RadioButton3, &TForm1::RadioButton3Click}};
  // The toggled signal also reports a selection made by setChecked, on which clicked stays silent.
  // The handler is copied into the lambda, as the array is gone once this method returns.
  for (const auto& [option, handler] : options)
    connect(option, &QRadioButton::toggled, this, [this, handler = handler](bool on) {
      // Selecting one option clears another, which then reports false. Going from option 1 to
      // option 3 thus runs only RadioButton3Click; without the test the cleared option could set
      // its own number again.
      if (on) (this->*handler)();
    });
  // Entry panel - 1 must open that panel, and the table needs kFilePanelCount entries.
  void (TForm1::*const panelClicks[])() = {&TForm1::Panel1Click, &TForm1::Panel2Click, &TForm1::Panel3Click,
                                           &TForm1::Panel4Click, &TForm1::Panel5Click, &TForm1::Panel6Click};
  for (int panel = 1; panel <= kFilePanelCount; ++panel) {
    // An assistive press emits this same signal, so it needs no connection of its own.
    connect(Panel(panel), &ClickableLabel::clicked, this, panelClicks[panel - 1]);
    // The panels take no focus: their keys open them from anywhere in the window.
    auto* key = new QShortcut(PanelShortcut(panel), this);
    // The same handler as for the click: Ctrl+2 and a click on panel 2 open the same file.
    connect(key, &QShortcut::activated, this, panelClicks[panel - 1]);
  }
  connect(StaticText8, &ClickableLabel::clicked, this, &TForm1::StaticText8Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
}

}  // namespace ortava::ui
