/*
 * Drives the real main window and the loading, help and editor windows it opens, and checks what
 * the user would see: texts, focus, message boxes and files on disk. A test typically puts its
 * input in a temporary folder, builds TForm1 on that folder, presses controls by signal, slot or
 * simulated key, and then compares the results. A computation takes two steps: BitBtn1 opens a
 * TForm2, whose Button1 loads the model and writes the results. Message boxes are collected by the
 * recorder that init() creates before each test. Windows made with new are left open for cleanup()
 * to delete. The last test ends the application's event loop, so it has to stay last.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tasks/run/ExecutableFolder.h"
#include "testsupport/ModelFiles.h"
#include "ui/Unit1/ClickableLabel.h"
#include "ui/Unit1/FilePanel.h"
#include "ui/Unit1/FolderLabel.h"
#include "ui/Unit1/Unit1.h"
#include "ui/Unit2/Gauge.h"
#include "ui/Unit2/Unit2.h"
#include "ui/Unit3/Unit3.h"
#include "ui/Unit4/Unit4.h"
#include "ui/common/DisplayPath.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/tests/BoxRecorder.h"

using namespace ortava;
using namespace ortava::ui;

namespace {

// A working folder of the test's own.
class Folder {
 public:
  QString Path() const { return dir_.path(); }
  // The path text goes over as UTF-8 bytes, so Dir() and Path() name the same folder.
  std::filesystem::path Dir() const { return dir_.path().toStdString(); }
  QString File(const QString& name) const { return dir_.filePath(name); }
  // An existing file is truncated and replaced. The bytes go out without newline translation, so
  // "\r\n" in a test stays exactly that on disk. A failed check returns from Write alone: the
  // failure is recorded against the running test, but the caller goes on.
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile file(File(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
  }
  // The text "(missing)" stands for a file that cannot be opened, so that a comparison tells an
  // absent result from an empty one, which reads as an empty array.
  QByteArray Read(const QString& name) const {
    QFile file(File(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  }
  // The whole grid, every value 30.00000 m.
  void WriteModel() const {
    // The model stores heights as whole numbers in units of 0.00001 m: 3000000 is 30.00000 m. With
    // one constant everywhere, the expected result does not depend on the position in the grid.
    ortava::test_support::WriteConstantModel(File(QStringLiteral("tellumap_2008Z.bin")).toStdString(),
                                             3000000);
  }

 private:
  // Deletes the folder with its contents when the Folder goes, at the end of the test.
  QTemporaryDir dir_;
};

// Like Folder::Write, but for a path given as a file system path, which can hold bytes that a
// QString could not carry. Errors are not reported here; they show when the test reads the file
// back.
void WriteFile(const std::filesystem::path& path, const QByteArray& bytes) {
  std::ofstream(path, std::ios::binary) << bytes.toStdString();
}

// The counterpart of Folder::Read for file system paths, with the same "(missing)" for a file that
// cannot be opened.
QByteArray ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "(missing)";
  return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(file), {}));
}

// A folder inside `base` whose path is `length` characters long, made of
// names short enough for any file system.
std::filesystem::path FolderOfLength(const std::filesystem::path& base, std::size_t length) {
  // Each round adds 201 characters, a slash and 200 letters, as long as more than 250 are lacking.
  // So 50 to 250 remain after a round, and the last name gets one less than that, for its slash.
  // With a base of 20 and a length of 260, 240 are lacking: no round, then a slash and 239
  // letters. The length must exceed the base's by at least 2, since the unsigned subtraction would
  // otherwise wrap or leave an empty name.
  std::string path = base.native();
  while (length - path.size() > 250) path += "/" + std::string(200, 'd');
  path += "/" + std::string(length - path.size() - 1, 'k');
  std::filesystem::create_directories(path);
  return path;
}

// One input record: the point's name, then degrees, minutes and seconds of two angles. Tests
// compare result files byte for byte, so the spacing and the "\r\n" matter.
const QByteArray kBl = "A100 51 32 19.85593 19 36  3.24319\r\n";
// The same point with a height of 180 at the end, as the tasks that convert heights need it.
const QByteArray kBlh = "A100 51 32 19.85593 19 36  3.24319 180\r\n";

// Collects the visible top-level windows of one class, or of a class derived from it. Hidden ones
// are left out, so a window that was closed but not yet deleted does not count. With QWidget as
// the class it finds every visible window.
template <class Window>
std::vector<Window*> OpenWindows() {
  std::vector<Window*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
      windows.push_back(window);
  return windows;
}

}  // namespace

// Qt Test calls the private slots in the order of their declaration, and a slot whose name ends in
// _data supplies the rows for the slot named without it. Keep the test that ends the event loop at
// the end. `boxes` is optional so that each test, and each data row, gets a fresh recorder between
// init() and cleanup().
class MainWindowTest : public QObject {
  Q_OBJECT

  std::optional<BoxRecorder> boxes;

 private slots:
  void init() {
    // The title belongs to the whole application and pressing BitBtn1 with a frame chosen changes
    // it to "ORTAVA". Without this reset the captions checked in one test would depend on the
    // tests before it.
    SetApplicationTitle(QStringLiteral("Ortava"));  // as the program starts
    boxes.emplace();
  }
  // Runs after each test and data row, also after a failed one, so tests may leave their windows
  // open and return early.
  void cleanup() {
    // Deleting a main window also deletes the loading windows that are its children and may be in
    // this list too. The QPointers of those turn null by themselves, and deleting null does
    // nothing, so no window is deleted twice.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) windows.emplace_back(window);
    for (const QPointer<QWidget>& window : windows) delete window.data();
    // The recorder goes last, so that it is still in place while the windows are being destroyed.
    boxes.reset();
  }

  // Pins the measures and texts of the window as built, before any input: no frame is chosen,
  // which reads as option 0, and all three tasks are ticked.
  void windowLooksAsDesigned() {
    Folder folder;
    TForm1 window(folder.Dir());
    QCOMPARE(window.windowTitle(), QStringLiteral(" TELLUMAP_2008Z -  program -  wersja testowa   2.0"));
    QCOMPARE(window.size(), QSize(757, 567));
    QCOMPARE(window.StatusBar1Text->WholeText(), QStringLiteral(" Folder roboczy = ") + folder.Path());
    QCOMPARE(window.FrameOptionNumber(), 0);
    for (QCheckBox* box : {window.CheckBox1, window.CheckBox2, window.CheckBox3}) QVERIFY(box->isChecked());
    QCOMPARE(window.font().pixelSize(), 13);
    QVERIFY(window.font().bold());
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Panel5"))->text(), QStringLiteral("BLH_n.1"));
    QCOMPARE(window.Label3->text(),
             QStringLiteral("  UKŁAD ODNIESIENIA WYSOKOŚCI NORMALNYCH:  Kronstadt ' 86  "));
    QCOMPARE(window.StaticText8->cursor().shape(), Qt::WhatsThisCursor);
    QCOMPARE(window.Panel1->cursor().shape(), Qt::PointingHandCursor);

    // The pictures are decoded from the program's resources.
    QCOMPARE(window.Image2->pixmap().size(), QSize(257, 237));
    QVERIFY(!window.windowIcon().isNull());
    // The button's picture must look different when disabled, so the two renderings of the icon
    // are compared as images rather than just tested for presence.
    const QIcon calculator = window.BitBtn1->icon();
    QVERIFY(calculator.pixmap(24, QIcon::Normal).toImage() !=
            calculator.pixmap(24, QIcon::Disabled).toImage());

    // Resizing moves only the status bar, which keeps to the bottom edge.
    window.show();
    // The resize has to reach a window that is really on the screen; processEvents then delivers
    // the pending layout work before the positions are read.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(900, 700);
    QCoreApplication::processEvents();
    QCOMPARE(window.BitBtn2->geometry(), QRect(592, 480, 121, 41));
    // Mapped to the window because geometry() is relative to the parent widget, which need not be
    // the window itself.
    QCOMPARE(window.Panel6->mapTo(&window, QPoint(0, 0)), QPoint(608, 416));
    // The bar keeps its height of 37 and takes the full width: at a window height of 700 its top
    // is at 663.
    QCOMPARE(window.StatusBar1->geometry(), QRect(0, 700 - 37, 900, 37));
  }

  // OBLICZAJ has the focus and shows it, before any key is pressed.
  void focusFrameShowsFromTheStart() {
    Folder folder;
    TForm1 window(folder.Dir());
    window.show();
    // A control counts as focused for drawing only while its window is the active one, so exposure
    // alone would not be enough here.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QStyleOption option;
    option.initFrom(window.BitBtn1);
    QVERIFY(option.state & QStyle::State_HasFocus);
    // Qt sets this flag for a window whose focus was last moved by the keyboard, and many styles
    // draw the focus frame only with it. It has to be set here although no key was pressed.
    QVERIFY(option.state & QStyle::State_KeyboardFocusChange);
  }

  void focusFollowsTheDesignedOrder() {
    Folder folder;
    TForm1 window(folder.Dir());
    const std::vector<QWidget*> order = {window.BitBtn1,      window.BitBtn2,     window.RadioButton1,
                                         window.RadioButton2, window.CheckBox1,   window.CheckBox2,
                                         window.CheckBox3,    window.RadioButton3};
    std::vector<QWidget*> chain;
    QWidget* widget = window.BitBtn1;
    // The focus chain is a ring that also holds widgets Tab does not stop at, such as labels and
    // containers, so these are filtered out. The test comes at the end of the loop because the
    // walk starts at BitBtn1 and has to end when it comes back there.
    do {
      if (widget->focusPolicy() & Qt::TabFocus) chain.push_back(widget);
      widget = widget->nextInFocusChain();
    } while (widget != window.BitBtn1);
    QCOMPARE(chain, order);
  }

  // Keys typed, one after the other, into whatever control has the focus: in
  // the main window, or in a loading window opened with frame 1. `pressed`
  // lists the push buttons that the keys pressed.
  void keyboardReachesAndPressesTheControls_data() {
    // `window` and `keys` are the input; `focused`, `pressed` and `frame` are what must hold
    // afterwards. Key names are separated by spaces and must be among those in the map of the test
    // body.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QStringList>("pressed");
    QTest::addColumn<int>("frame");
    QTest::newRow("start") << "main"
                           << ""
                           << "BitBtn1" << QStringList{} << 0;
    QTest::newRow("Tab to BitBtn2") << "main"
                                    << "Tab"
                                    << "BitBtn2" << QStringList{} << 0;
    QTest::newRow("Tab to RadioButton1") << "main"
                                         << "Tab Tab"
                                         << "RadioButton1" << QStringList{} << 0;
    QTest::newRow("Tab to RadioButton2") << "main"
                                         << "Tab Tab Tab"
                                         << "RadioButton2" << QStringList{} << 0;
    QTest::newRow("Tab to CheckBox1") << "main"
                                      << "Tab Tab Tab Tab"
                                      << "CheckBox1" << QStringList{} << 0;
    QTest::newRow("Tab to CheckBox3") << "main"
                                      << "Tab Tab Tab Tab Tab Tab"
                                      << "CheckBox3" << QStringList{} << 0;
    QTest::newRow("Tab to RadioButton3") << "main"
                                         << "Tab Tab Tab Tab Tab Tab Tab"
                                         << "RadioButton3" << QStringList{} << 0;
    // There are eight stops, so the eighth Tab is back at the first.
    QTest::newRow("Tab round to BitBtn1") << "main"
                                          << "Tab Tab Tab Tab Tab Tab Tab Tab"
                                          << "BitBtn1" << QStringList{} << 0;
    QTest::newRow("Backtab to RadioButton3") << "main"
                                             << "Backtab"
                                             << "RadioButton3" << QStringList{} << 0;
    QTest::newRow("Space at start computes") << "main"
                                             << "Space"
                                             << "BitBtn1" << QStringList{"BitBtn1"} << 0;
    QTest::newRow("Return at start computes") << "main"
                                              << "Return"
                                              << "BitBtn1" << QStringList{"BitBtn1"} << 0;
    QTest::newRow("keypad Enter computes") << "main"
                                           << "Enter"
                                           << "BitBtn1" << QStringList{"BitBtn1"} << 0;
    QTest::newRow("Return on BitBtn2 exits") << "main"
                                             << "Tab Return"
                                             << "BitBtn2" << QStringList{"BitBtn2"} << 0;
    QTest::newRow("Space selects RadioButton1") << "main"
                                                << "Tab Tab Space"
                                                << "RadioButton1" << QStringList{} << 1;
    // Selecting RadioButton1 must not take RadioButton2 out of the Tab order, as Qt does by
    // default with the unselected buttons of a group. The second Space then moves the choice from
    // option 1 to option 2.
    QTest::newRow("a selected option keeps the next one a stop") << "main"
                                                                 << "Tab Tab Space Tab Space"
                                                                 << "RadioButton2" << QStringList{} << 2;
    QTest::newRow("Space selects RadioButton3") << "main"
                                                << "Backtab Space"
                                                << "RadioButton3" << QStringList{} << 3;
    // `pressed` stays empty because only push buttons are watched; ticking a box must also leave
    // the frame at 0.
    QTest::newRow("Space on a tick box") << "main"
                                         << "Tab Tab Tab Tab Space"
                                         << "CheckBox1" << QStringList{} << 0;
    // The rows for the loading window end with frame 1 because the test selects RadioButton1 in
    // order to open it.
    QTest::newRow("loading window at start") << "loading"
                                             << ""
                                             << "Button1" << QStringList{} << 1;
    QTest::newRow("Button1 its only stop") << "loading"
                                           << "Tab Tab"
                                           << "Button1" << QStringList{} << 1;
    QTest::newRow("Space on Button1") << "loading"
                                      << "Space"
                                      << "Button1" << QStringList{"Button1"} << 1;
    QTest::newRow("Return on Button1") << "loading"
                                       << "Return"
                                       << "Button1" << QStringList{"Button1"} << 1;
    QTest::newRow("Enter on Button1") << "loading"
                                      << "Enter"
                                      << "Button1" << QStringList{"Button1"} << 1;
  }
  void keyboardReachesAndPressesTheControls() {
    QFETCH(QString, window);
    QFETCH(QString, keys);
    QFETCH(QString, focused);
    QFETCH(QStringList, pressed);
    QFETCH(int, frame);
    Folder folder;
    // Made with new and left to cleanup(): the window must survive its own closing, as after "Tab
    // Return", because it is still questioned at the end.
    auto* main = new TForm1(folder.Dir());
    main->show();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QWidget* typedInto = main;
    if (window == "loading") {
      // Without a frame BitBtn1 would show a notice and open no loading window.
      main->RadioButton1->click();
      main->BitBtn1Click();
      typedInto = main->findChild<TForm2*>();
      typedInto->activateWindow();
      // The window system may activate the window with a delay, so this waits; keys sent earlier
      // could go to the main window.
      QTRY_COMPARE(QApplication::activeWindow(), typedInto);
    }
    // Connected after the set-up, so just the presses caused by the keys are listed. Only buttons
    // that exist at this point are watched.
    QStringList pressedButtons;
    for (QPushButton* button : typedInto->findChildren<QPushButton*>())
      connect(button, &QPushButton::clicked, this, [&, button] { pressedButtons << button->objectName(); });

    // The modifiers are those a real keyboard sends along: Shift with Backtab, and the keypad flag
    // that tells Enter from Return. A misspelt name in a row makes at() throw instead of being
    // skipped.
    const std::map<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> kKeys = {
        {"Tab", {Qt::Key_Tab, Qt::NoModifier}},         {"Backtab", {Qt::Key_Backtab, Qt::ShiftModifier}},
        {"Space", {Qt::Key_Space, Qt::NoModifier}},     {"Return", {Qt::Key_Return, Qt::NoModifier}},
        {"Enter", {Qt::Key_Enter, Qt::KeypadModifier}},
    };
    // An empty `keys` gives no parts, so such a row checks the state right after opening.
    for (const QString& name : keys.split(' ', Qt::SkipEmptyParts)) {
      const auto& [key, modifiers] = kKeys.at(name);
      // The focus is asked for anew before each key, since the key before may have moved it.
      QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // The window's own focusWidget() is used, not the application's, because the window remembers
    // it even when it is no longer active, as after BitBtn2 has closed it.
    QCOMPARE(typedInto->focusWidget()->objectName(), focused);
    QCOMPARE(pressedButtons, pressed);
    QCOMPARE(main->FrameOptionNumber(), frame);
    // Counts the checked options. FrameOptionNumber() gives one number and could hide that two
    // options are checked at once, which would happen if the three fell into separate groups.
    const int checkedOptions =
        main->RadioButton1->isChecked() + main->RadioButton2->isChecked() + main->RadioButton3->isChecked();
    QCOMPARE(checkedOptions, frame ? 1 : 0);  // still one group
  }

  void controlsAreNamedForAssistiveTechnology() {
    Folder folder;
    // One file is present and five are not, so both wordings of a panel's name are covered.
    folder.Write("bl", "A1 51 32 19\r\n");
    TForm1 window(folder.Dir());
    const std::map<QString, QString> names = {
        {"Panel1", "bl — plik istnieje"},
        {"Panel2", "blh_e — brak pliku"},
        {"Panel3", "blh_n — brak pliku"},
        {"Panel4", "bln — brak pliku"},
        {"Panel5", "blh_n.1 — brak pliku"},
        {"Panel6", "blh_e.1 — brak pliku"},
        {"StaticText8", "INFO"},
        {"RadioButton1", "ETRF'1989 (PL) [ EUVN + EUREF-POL + POLREF ]"},
        {"RadioButton2", "ETRF'2005 epoka 2008.13 [ ASG-EUPOS - obecny ]"},
        {"RadioButton3", "ETRF'2000 epoka 2011.00 [ ASG-EUPOS - proponowany ]"},
        {"CheckBox1", "Zadanie 1: obliczenie odstępów N, bl => bln"},
        {"CheckBox2", "Zadanie 2: H elipsoidalne => H normalne [ Kronstadt '86 ], blh_e => blh_n.1"},
        {"CheckBox3", "Zadanie 3: H normalne [ Kronstadt '86 ] => H elipsoidalne, blh_n => blh_e.1"},
        {"BitBtn1", "OBLICZAJ"},
        {"BitBtn2", "Wyjście =>"},
    };
    for (const auto& [control, name] : names) {
      QWidget* widget = window.findChild<QWidget*>(control);
      QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name), name);
    }
    // Ties the table to the window: three options, three tick boxes and two push buttons make 8,
    // and with the 7 clickable texts that is the table's 15 entries. A button added to the window
    // without an entry here fails the test.
    QCOMPARE(window.findChildren<QAbstractButton*>().size() + 7,
             qsizetype(names.size()));  // 7 panels and texts
  }

  // Each panel is a button to assistive technology, whose press opens its
  // file, and whose name tells when a computation has written it.
  void panelsAreButtonsThatTellWhetherTheirFileExists() {
    Folder folder;
    auto* window = new TForm1(folder.Dir());
    // The same interface is kept across the change below, so the name must be worked out when it
    // is asked for.
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(window->Panel4);
    QCOMPARE(panel->role(), QAccessible::Button);
    QVERIFY(!window->Panel4->focusPolicy());  // as before, no focus
    // The argument is the task, not the panel: task 1 belongs to Panel4. No bln exists in the
    // folder, so the name follows the mark and not a new look at the disk.
    window->MarkResultPanel(1);
    QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("bln — plik istnieje"));
    QVERIFY(panel->actionInterface());
    // Presses the panel the way a screen reader does, without mouse or keyboard; this must lead to
    // the same editor as a click.
    panel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    const std::vector<TForm4*> editors = OpenWindows<TForm4>();
    QCOMPARE(editors.size(), size_t(1));
    QCOMPARE(editors[0]->caption(), folder.File("bln"));
  }

  // Ctrl+1 to Ctrl+6 open the panels' files from anywhere in the window, and
  // each panel's tooltip tells its key; the focus order stays as it was.
  void panelShortcutsOpenTheirFiles_data() {
    // The folder stays empty in this test, so the editor's caption has the panel's own spelling,
    // such as "BLH_n.1" with capitals.
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("opened");
    QTest::newRow("Ctrl+1") << 1 << "bl";
    QTest::newRow("Ctrl+3") << 3 << "blh_n";
    QTest::newRow("Ctrl+5") << 5 << "BLH_n.1";
    QTest::newRow("Ctrl+6") << 6 << "BLH_e.1";
  }
  void panelShortcutsOpenTheirFiles() {
    QFETCH(int, panel);
    QFETCH(QString, opened);
    Folder folder;
    auto* window = new TForm1(folder.Dir());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // A shortcut is looked up in the active window, so the window is made active explicitly
    // instead of depending on the window system.
    QApplication::setActiveWindow(window);
    FilePanel* const panels[] = {window->Panel1, window->Panel2, window->Panel3,
                                 window->Panel4, window->Panel5, window->Panel6};
    QVERIFY2(panels[panel - 1]->toolTip().endsWith(QStringLiteral("(Ctrl+%1)").arg(panel)),
             qPrintable(panels[panel - 1]->toolTip()));
    // The focus is put on an unrelated control to show that the shortcut works from elsewhere than
    // the panel.
    window->CheckBox2->setFocus();
    // The digit keys have consecutive codes: Key_0 plus 3 is Key_3.
    QTest::keyClick(window->CheckBox2, Qt::Key(Qt::Key_0 + panel), Qt::ControlModifier);
    const std::vector<TForm4*> editors = OpenWindows<TForm4>();
    QCOMPARE(editors.size(), size_t(1));
    QCOMPARE(editors[0]->caption(), folder.File(opened));
  }

  void computeWithoutAFrameOnlyShowsTheNotice() {
    Folder folder;
    auto* first = new TForm1(folder.Dir());
    first->BitBtn1Click();
    QCOMPARE(boxes->shown.size(), size_t(1));
    QCOMPARE(boxes->shown[0].text, QStringLiteral(" ALE WYBIERZ NAJPIERW UKLAD ODNIESIENIA "));
    QCOMPARE(boxes->shown[0].caption, QStringLiteral("Ortava"));
    // The notice must replace the loading window, not just precede it.
    QVERIFY(first->findChildren<TForm2*>().empty());

    first->RadioButton1->click();
    first->BitBtn1Click();  // a loading window: the title is now "ORTAVA"
    QCOMPARE(first->findChildren<TForm2*>().size(), qsizetype(1));

    // A new window without a frame gives the same notice, now under the changed title: the title
    // is shared by the application, not kept by each window.
    auto* second = new TForm1(folder.Dir());
    second->BitBtn1Click();
    QCOMPARE(boxes->shown.size(), size_t(2));
    QCOMPARE(boxes->shown[1].caption, QStringLiteral("ORTAVA"));
    QVERIFY(second->findChildren<TForm2*>().empty());
  }

  void frameChosenByKeyboard() {
    Folder folder;
    auto* window = new TForm1(folder.Dir());
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));

    window->RadioButton2->setFocus();
    QTest::keyClick(window->RadioButton2, Qt::Key_Space);
    QCOMPARE(window->FrameOptionNumber(), 2);
    // In a group of options an arrow key moves the focus and the choice together, unlike Tab,
    // which moves the focus alone.
    QTest::keyClick(window->RadioButton2, Qt::Key_Down);  // the next option of the group
    QVERIFY(window->RadioButton3->isChecked());
    QCOMPARE(window->FrameOptionNumber(), 3);

    QTest::keyClick(window->BitBtn1, Qt::Key_Space);
    QCOMPARE(window->findChildren<TForm2*>().size(), qsizetype(1));
    // The frame and the folder are kept at the press of BitBtn1, and the loading windows compute
    // with what is kept there.
    QCOMPARE(window->LatestComputationSettings().frame, FrameOption::Etrf2000);
    QCOMPARE(QString::fromStdString(window->LatestComputationSettings().folder.string()), folder.Path());
  }

  // Both loading windows share the settings of their main window. The first was opened with frame
  // 1, but by its OK the second press has put frame 3 in place, and frame 3 must appear in the
  // result.
  void theFirstWindowsOkRunsWithTheLatestPress() {
    Folder folder;
    folder.WriteModel();
    folder.Write("bl", kBl);
    auto* window = new TForm1(folder.Dir());
    window->RadioButton1->click();
    window->BitBtn1Click();
    window->RadioButton3->click();
    window->BitBtn1Click();
    const QList<TForm2*> loading = window->findChildren<TForm2*>();
    QCOMPARE(loading.size(), qsizetype(2));

    loading[0]->Button1->click();

    // The height shows the frame as well as the label does: frame 3 leaves the model's 30.000,
    // while the same point and model with frame 1 give 30.081, as the test with the copied program
    // expects.
    QCOMPARE(folder.Read("bln"),
             QByteArray("            A100 51 32 19.85593 19 36  3.24319  30.000  ETRF-2000 ep.2011 \r\n"));
    QVERIFY(loading[0]->isHidden());
    QCOMPARE(loading[0]->Gauge1->Progress(), 190000);
    // Just the window whose OK was pressed loads and hides; the other keeps waiting with its gauge
    // at zero.
    QVERIFY(loading[1]->isVisible());
    QCOMPARE(loading[1]->Gauge1->Progress(), 0);
    // A computation reports each result as input, arrow and output, and then its end. The other
    // two tasks are ticked too, but without their input files they show nothing.
    QCOMPARE(boxes->Texts(),
             (QStringList{folder.File("bl") + "->" + folder.File("bln"), " koniec obliczeń "}));
    for (const BoxRequest& box : boxes->shown) QCOMPARE(box.caption, QStringLiteral("ORTAVA"));
  }

  void modelNotLoadedLeavesTheWindowWaiting_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("missing") << false << QByteArray();
    // The six bytes are one whole value, C0 C6 2D 00, which is 3000000 with the lowest byte first,
    // and half of the next. The file thus starts like a proper model and is just too short.
    QTest::newRow("short") << true << QByteArray("\xC0\xC6\x2D\x00\xC0\xC6", 6);
  }
  void modelNotLoadedLeavesTheWindowWaiting() {
    QFETCH(bool, present);
    QFETCH(QByteArray, model);
    Folder folder;
    folder.Write("bl", kBl);
    if (present) folder.Write("tellumap_2008Z.bin", model);
    auto* window = new TForm1(folder.Dir());
    window->RadioButton1->click();
    window->BitBtn1Click();
    TForm2* loading = window->findChild<TForm2*>();

    loading->Button1Click();
    QCOMPARE(boxes->shown.size(), size_t(1));
    QCOMPARE(boxes->shown[0].caption, QStringLiteral("Information"));
    // The exact text is checked for the missing file alone; for the short one it is enough that a
    // single box appears.
    if (!present) QCOMPARE(boxes->shown[0].text, QStringLiteral("*** Brak pliku: tellumap_2008Z.bin"));
    QVERIFY(loading->isVisible());
    QCOMPARE(loading->Gauge1->PercentDone(), 0);
    // A model that fails to load must stop everything after it: no result file and no mark on its
    // panel.
    QCOMPARE(folder.Read("bln"), QByteArray("(missing)"));
    QVERIFY(!window->IsPanelMarked(4));

    // Once the model is in place, the same window's OK computes.
    folder.WriteModel();
    // The failed attempt must leave the window reusable, without another press of BitBtn1.
    loading->Button1Click();
    QVERIFY(loading->isHidden());
    QVERIFY(folder.Read("bln").endsWith(" ETRF-89(PL)\r\n"));
    QVERIFY(window->IsPanelMarked(4));
  }

  void untickedSwitchSkipsItsTaskAndPanel() {
    Folder folder;
    folder.WriteModel();
    folder.Write("bl", kBl);
    // Task 2 has its input, so a missing blh_n.1 can come only from the tick that was taken away.
    folder.Write("blh_e", kBlh);
    auto* window = new TForm1(folder.Dir());
    window->RadioButton3->click();
    window->BitBtn1Click();
    // The ticks are thus taken as they stand at OK, not frozen when the loading window opens.
    window->CheckBox2->click();  // after compute, before OK: still counts
    window->findChild<TForm2*>()->Button1Click();

    QVERIFY(window->IsPanelMarked(4));
    QVERIFY(!window->IsPanelMarked(5));
    QVERIFY(!QFile::exists(folder.File("blh_n.1")));
    QCOMPARE(boxes->Texts(),
             (QStringList{folder.File("bl") + "->" + folder.File("bln"), " koniec obliczeń "}));
  }

  void recordsToLookAtGetOneNoticeAfterTheFinalOne() {
    Folder folder;
    folder.WriteModel();
    // The second record has 75 minutes, which gives the count 1 and the line number 2 in the
    // notice. It ends in "\n" alone, so lines must be counted with either ending.
    folder.Write("bl", kBl + "A101 51 75 19.85593 19 36 3.24319\n");
    auto* window = new TForm1(folder.Dir());
    window->RadioButton1->click();
    window->BitBtn1Click();
    window->findChild<TForm2*>()->Button1Click();

    // The notice about the records comes third, after the final one, and does not stop the result
    // from being written.
    QCOMPARE(boxes->Texts(),
             (QStringList{folder.File("bl") + "->" + folder.File("bln"), " koniec obliczeń ",
                          "*** Rekordy do sprawdzenia\n" + folder.File("bl") +
                              ": minuty lub sekundy równe 60 lub większe: 1, pierwszy w wierszu 2"}));
    QCOMPARE(boxes->shown[2].caption, QStringLiteral("ORTAVA"));
    QCOMPARE(boxes->shown[2].icon, QMessageBox::NoIcon);
  }

  void panelsMarkedAtCreationForFilesThatExist_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QList<int>>("marked");
    // `marked` lists panel numbers: 1 to 3 are the inputs bl, blh_e and blh_n, and 4 to 6 the
    // results bln, blh_n.1 and blh_e.1.
    QTest::newRow("none") << QStringList{} << QStringList{} << QList<int>{};
    QTest::newRow("all six") << QStringList{"bl", "blh_e", "blh_n", "bln", "blh_n.1", "blh_e.1"}
                             << QStringList{} << QList<int>{1, 2, 3, 4, 5, 6};
    QTest::newRow("any letter case") << QStringList{"BL", "Blh_N", "BLH_E.1"} << QStringList{}
                                     << QList<int>{1, 3, 6};
    // Folders named "bl" and "BLN" match panels 1 and 4 by name, yet only the regular file blh_e
    // marks its panel.
    QTest::newRow("folders do not count")
        << QStringList{"blh_e"} << QStringList{"bl", "BLN"} << QList<int>{2};
  }
  void panelsMarkedAtCreationForFilesThatExist() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QList<int>, marked);
    Folder folder;
    // The files and folders must be there before the window is made, because it looks for them at
    // its creation.
    for (const QString& name : files) folder.Write(name, "x\r\n");
    for (const QString& name : folders) QVERIFY(QDir(folder.Path()).mkdir(name));
    TForm1 window(folder.Dir());
    for (int panel = 1; panel <= 6; ++panel) QCOMPARE(window.IsPanelMarked(panel), marked.contains(panel));
  }

  void marksAreOnlyEverSet() {
    Folder folder;
    folder.Write("bl", "x\r\n");
    TForm1 window(folder.Dir());
    // The disk now contradicts the marks both ways: bl is marked but gone, and blh_e is there but
    // unmarked. Neither may change the panels.
    QVERIFY(QFile::remove(folder.File("bl")));
    folder.Write("blh_e", "x\r\n");  // made after the start: no mark
    window.MarkResultPanel(2);
    // Marking twice must equal marking once, as when a task is computed again.
    window.MarkResultPanel(2);
    // Panel 1 from the start, and panel 5 from task 2: a result's panel has the number of its task
    // plus 3.
    const std::vector<bool> expected = {true, false, false, false, true, false};
    for (int panel = 1; panel <= 6; ++panel)
      QCOMPARE(window.IsPanelMarked(panel), bool(expected[std::size_t(panel - 1)]));
    // The mark is visible as a background colour taken from the window's palette, not as a fixed
    // colour, so it follows the desktop's theme.
    QCOMPARE(window.Panel5->palette().color(QPalette::Window), window.palette().color(QPalette::ToolTipBase));
    QCOMPARE(window.Panel4->palette().color(QPalette::Window), window.palette().color(QPalette::Button));
  }

  void panelClickOpensItsFileInAnEditor_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("present");  // the file in the folder, "" for none
    QTest::addColumn<QString>("opened");   // the name in the editor's caption
    QTest::addColumn<QString>("text");
    // The panel says "BLH_n.1", the file on disk is "blh_n.1": an existing file is opened under
    // its real name, which matters where file names are case-sensitive.
    QTest::newRow("result written in lower case") << 5 << "blh_n.1"
                                                  << "blh_n.1"
                                                  << "wynik\nB";
    QTest::newRow("input") << 2 << "blh_e"
                           << "blh_e"
                           << "P1 50 0 0 20 0 0 100";
    // Without a file the editor opens all the same, under the panel's spelling and with a single
    // space as its text.
    QTest::newRow("missing file keeps its name") << 6 << ""
                                                 << "BLH_e.1"
                                                 << " ";
  }
  void panelClickOpensItsFileInAnEditor() {
    QFETCH(int, panel);
    QFETCH(QString, present);
    QFETCH(QString, opened);
    QFETCH(QString, text);
    Folder folder;
    // The file gets "\r\n" while the expected text has "\n", since the editor shows line ends as
    // "\n".
    if (!present.isEmpty()) folder.Write(present, text.toLatin1().replace("\n", "\r\n"));
    auto* window = new TForm1(folder.Dir());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    FilePanel* const panels[] = {window->Panel1, window->Panel2, window->Panel3,
                                 window->Panel4, window->Panel5, window->Panel6};

    QTest::mouseClick(panels[panel - 1], Qt::LeftButton);

    const std::vector<TForm4*> editors = OpenWindows<TForm4>();
    QCOMPARE(editors.size(), size_t(1));
    QCOMPARE(editors[0]->caption(), folder.File(opened));
    QCOMPARE(editors[0]->findChild<QPlainTextEdit*>()->toPlainText(), text);
  }

  // Past the 255 characters of the old limit a cut path named another file:
  // the folder's blh_n for its blh_n.1, or a stray "blh_" that saving made.
  void longFoldersOpenExactlyTheirOwnFiles_data() {
    QTest::addColumn<int>("length");
    // At 248 the longest names, "/blh_n.1" with 8 characters, first bring the whole path to 256,
    // past 255. "/bln" does so from 252 and "/bl" from 253, and from 256 the folder alone is
    // longer. So each file has lengths on its critical side. The 4000 stays within the 4096 bytes
    // that Linux allows for a path.
    for (int length : {248, 249, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 4000})
      QTest::addRow("%d characters", length) << length;
  }
  void longFoldersOpenExactlyTheirOwnFiles() {
    QFETCH(int, length);
    Folder base;
    const std::filesystem::path folder = FolderOfLength(base.Dir(), std::size_t(length));
    // Checks the helper itself, as the rows are meaningless if the folder is off by one character.
    QCOMPARE(folder.native().size(), std::size_t(length));
    // In the order of the panels, which the loop below relies on. Every content differs, so
    // opening a neighbour's file is noticed.
    const std::pair<const char*, QByteArray> files[] = {
        {"bl", "dane 1\r\n"},   {"blh_e", "dane 2\r\n"},    {"blh_n", "dane 3\r\n"},
        {"bln", "wynik 1\r\n"}, {"blh_n.1", "wynik 2\r\n"}, {"blh_e.1", "wynik 3\r\n"}};
    for (const auto& [name, bytes] : files) WriteFile(folder / name, bytes);
    auto* window = new TForm1(folder);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // The window keeps its size; the folder is elided in the middle, and is
    // whole in the tooltip and for assistive technology.
    QCOMPARE(window->size(), QSize(757, 567));
    // The long path must not raise the smallest width of the window, or the layout would force it
    // wider than designed.
    QVERIFY(window->minimumSizeHint().width() <= 757);
    const QString prefix = QStringLiteral(" Folder roboczy = ");
    const QString whole = prefix + DisplayPath(folder);
    FolderLabel* status = window->StatusBar1Text;
    QCOMPARE(status->toolTip(), whole);
    QCOMPARE(QAccessible::queryAccessibleInterface(status)->text(QAccessible::Description), whole);
    const QString shown = status->text();
    QVERIFY2(status->fontMetrics().horizontalAdvance(shown) <= status->contentsRect().width(),
             qPrintable(shown));
    QVERIFY(shown.startsWith(prefix + "/"));
    // The text is split at the ellipsis: the left part must begin the whole text and the right
    // part must end it, with more than ten characters of the path on either side. An ellipsis at
    // one end would fail.
    const qsizetype ellipsis = shown.indexOf(QChar(0x2026));
    QVERIFY2(ellipsis > prefix.size() + 10, qPrintable(shown));
    QVERIFY(whole.startsWith(shown.left(ellipsis)));
    QVERIFY(whole.endsWith(shown.mid(ellipsis + 1)));
    QVERIFY(shown.size() - ellipsis > 10);

    for (int panel = 1; panel <= 6; ++panel) {
      const auto& [name, bytes] = files[panel - 1];
      // Emits the signal directly, so this does not depend on where the panel lies or which window
      // is in front.
      window->findChild<ClickableLabel*>("Panel" + QString::number(panel))->clicked();
      const std::vector<TForm4*> editors = OpenWindows<TForm4>();
      QCOMPARE(editors.size(), size_t(1));
      QCOMPARE(editors[0]->documentPath(), folder / name);
      auto* text = editors[0]->findChild<QPlainTextEdit*>();
      QCOMPARE(text->toPlainText(), QString::fromLatin1(bytes).replace("\r\n", "\n"));
      // Saving writes back into that very file, and into no other.
      text->moveCursor(QTextCursor::End);
      text->insertPlainText(QStringLiteral("zapis"));
      editors[0]->SpeedButton1Click();
      // The "\r\n" of the file must come back from the editor's "\n", and nothing may be added at
      // the end: "dane 1\r\n" becomes "dane 1\r\nzapis".
      QCOMPARE(ReadFile(folder / name), bytes + "zapis");
      // Closed before the next round, which again expects exactly one open editor.
      editors[0]->close();
    }
    QVERIFY(boxes->shown.empty());
    // Six files went in and six must be there, so saving left neither a temporary name nor a file
    // under a shortened one.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++entries;
    QCOMPARE(entries, std::size(files));
  }

  void everyInfoClickOpensAnotherHelpWindow() {
    Folder folder;
    auto* window = new TForm1(folder.Dir());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->StaticText8, Qt::LeftButton);
    QTest::mouseClick(window->StaticText8, Qt::LeftButton);
    // A second click opens a second window instead of raising the first.
    QCOMPARE(OpenWindows<TForm3>().size(), size_t(2));
  }

  // This test is started away from its own folder (see the CMake test).
  void workingFolderIsTheProgramsFolder() {
    std::error_code error;
    TForm1 window(ExecutableFolder(error));
    QVERIFY(!error);
    QCOMPARE(DisplayPath(window.WorkingFolder()), QCoreApplication::applicationDirPath());
    // Guards the test itself: were both folders the same, the check above could not tell the
    // program's folder from the current one.
    QVERIFY(window.WorkingFolder() != std::filesystem::current_path());
  }

  // A folder unzipped from a Windows archive: its name is Windows-1250, not
  // UTF-8. A copy of this test program, put there and started from another
  // folder that holds a model, an input and a decoy result, runs
  // runsInTheFolderOfItsProgramFile. It must work in its own folder only.
  void programInAFolderNotNamedInUtf8WorksThere() {
    Folder root;
    // The literal is split before the "d" because a hex escape takes in all hex digits that
    // follow, and "\xf3d" would be read as one number.
    const std::filesystem::path folder = root.Dir() / std::string(
                                                          "Pomiary_\xb3\xf3"
                                                          "d\x9f");
    const std::filesystem::path elsewhere = root.Dir() / "biezacy";
    // QTemporaryDir removes by text and cannot name this folder: it goes by
    // its bytes here, before the temporary folder is removed.
    struct RemovedByBytes {
      const std::filesystem::path& path;
      ~RemovedByBytes() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
      }
    } removal{folder};
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(elsewhere);
    std::filesystem::copy_file(QCoreApplication::applicationFilePath().toStdString(),
                               folder / "main_window_test");
    // Both places get the same model and input. A program that wrongly used the current directory
    // would therefore compute without an error, and just the place of the result would give it
    // away.
    for (const std::filesystem::path& place : {folder, elsewhere}) {
      ortava::test_support::WriteConstantModel(place / "tellumap_2008Z.bin", 3000000);
      WriteFile(place / "bl", kBl);
    }
    const QByteArray decoy = "wynik, który ma zostać\r\n";
    WriteFile(elsewhere / "bln", decoy);
    // Qt names programs and folders by text, which these bytes are not: the
    // copy is started through a link, which the system resolves to the folder.
    std::filesystem::create_directory_symlink(folder, root.Dir() / "link");

    QProcess child;
    child.setProgram(root.File(QStringLiteral("link/main_window_test")));
    // Naming the function makes the copy run that one test and not the whole suite, which would
    // start this test again.
    child.setArguments({QStringLiteral("runsInTheFolderOfItsProgramFile")});
    child.setWorkingDirectory(QString::fromStdString(elsewhere.native()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Tells the copy that it is the one meant; without it the function skips itself.
    environment.insert(QStringLiteral("ORTAVA_TEST_PROGRAM_FOLDER"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start();
    // Two minutes at most, so that a hanging copy fails the test instead of blocking it.
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    // A skipped test also ends with exit code 0, so the PASS line is needed as proof that the
    // checks really ran.
    QVERIFY2(output.contains("PASS   : MainWindowTest::runsInTheFolderOfItsProgramFile"), output.constData());

    QCOMPARE(ReadFile(folder / "bln"),
             QByteArray("            A100 51 32 19.85593 19 36  3.24319  30.081  ETRF-89(PL)\r\n"));
    // The decoy must be unchanged byte for byte, and the three entries counted below are the
    // model, bl and this decoy: nothing was written beside them.
    QCOMPARE(ReadFile(elsewhere / "bln"), decoy);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(elsewhere)) ++entries;
    QCOMPARE(entries, std::size_t(3));
  }

  // The part of the test above that runs in the copy.
  void runsInTheFolderOfItsProgramFile() {
    // In an ordinary run of the suite the program lies in a folder with another name, where the
    // checks below could not hold.
    if (qEnvironmentVariableIsEmpty("ORTAVA_TEST_PROGRAM_FOLDER"))
      QSKIP("run by programInAFolderNotNamedInUtf8WorksThere in a copy of this program");
    std::error_code error;
    const std::filesystem::path folder = ExecutableFolder(error);
    QVERIFY(!error);
    // Compared as bytes, because a conversion to text and back could lose the three letters that
    // are not valid UTF-8.
    QCOMPARE(folder.filename().native(), std::string("Pomiary_\xb3\xf3"
                                                     "d\x9f"));
    auto* window = new TForm1(folder);
    QCOMPARE(window->WorkingFolder(), folder);
    // Shown with its Windows-1250 letters.
    const QString shown = " Folder roboczy = " + DisplayPath(folder);
    QVERIFY(shown.endsWith(QStringLiteral("/Pomiary_łódź")));
    QCOMPARE(window->StatusBar1Text->toolTip(), shown);
    QVERIFY(window->IsPanelMarked(1));
    QVERIFY(!window->IsPanelMarked(4));  // the bln of the current directory does not count

    window->RadioButton1->click();
    window->BitBtn1Click();
    window->findChild<TForm2*>()->Button1Click();
    QCOMPARE(boxes->Texts().size(), 2);
    // The box names input and output by their full paths. Both halves must show the folder's
    // letters readably, although the files are opened by the raw bytes.
    QVERIFY2(
        boxes->Texts().front().endsWith(QStringLiteral("/Pomiary_łódź/bl->") + DisplayPath(folder / "bln")),
        qPrintable(boxes->Texts().front()));
    QCOMPARE(boxes->Texts().back(), QStringLiteral(" koniec obliczeń "));
    QVERIFY(window->IsPanelMarked(4));

    window->Panel4Click();
    const std::vector<TForm4*> editors = OpenWindows<TForm4>();
    QCOMPARE(editors.size(), size_t(1));
    // The editor, too, must keep the path in bytes: a path rebuilt from the displayed text would
    // name a folder that does not exist.
    QCOMPARE(editors[0]->documentPath(), folder / "bln");
    QVERIFY(editors[0]->findChild<QPlainTextEdit*>()->toPlainText().startsWith("            A100"));
  }

  // Last: it ends the event loop of the test's application.
  void closingTheMainWindowEndsTheProgramWithoutAQuestion() {
    Folder folder;
    folder.Write("bl", kBl);
    auto* window = new TForm1(folder.Dir());
    window->show();
    // Opens one window of each kind beside the main one: an editor with unsaved text, a help
    // window and a loading window. All of them have to go when the main window closes.
    window->Panel1Click();
    TForm4* editor = OpenWindows<TForm4>().at(0);
    auto* text = editor->findChild<QPlainTextEdit*>();
    text->setFocus();
    QTest::keyClicks(text, "zmiana");
    QVERIFY(editor->isModified());
    window->StaticText8Click();
    window->RadioButton2->click();
    window->BitBtn1Click();

    // The click is put off until the event loop runs, since a request to quit made before exec()
    // would have no effect.
    QTimer::singleShot(0, window, [window] { window->BitBtn2->click(); });
    QTimer guard;  // fails the test instead of waiting for ever if the program does not end
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(60000);
    // The result 0 means an ordinary end; the guard leaves with 1 after a minute, so a loop that
    // does not end by itself fails here.
    QCOMPARE(QApplication::exec(), 0);

    // No box was shown, so the unsaved text raised no question.
    QVERIFY(boxes->shown.empty());
    QVERIFY(OpenWindows<QWidget>().empty());
    QCOMPARE(folder.Read("bl"), kBl);  // the editor's text was discarded
  }
};

// Supplies a main() that creates a QApplication and runs the slots. The program's own main() takes
// no part, which is why init() sets the title. The .moc file included below holds the meta-object
// code of the class, needed because a Q_OBJECT class is defined in a source file, and has to come
// after it.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
