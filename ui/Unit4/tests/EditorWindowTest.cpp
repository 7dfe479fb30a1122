// The editor window driven through its controls and handlers, with every box
// and dialog answered by the test.
#include <functional>
#include <optional>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include "ui/Unit4/DocumentPath.h"
#include "ui/Unit4/EditorDialogs.h"
#include "ui/Unit4/FindDialog.h"
#include "ui/Unit4/FontColourDialog.h"
#include "ui/Unit4/Unit4.h"
#include "ui/Unit4/tests/EditorTestSupport.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/tests/BoxRecorder.h"

using namespace ortava::ui;

namespace {

// The ways a user can close the window. The close prompt has to behave the same through each, so
// its test runs every answer against every route.
enum class CloseRoute { Button, Menu, CloseBox };

}  // namespace

// The test-data table stores its cells as QVariant, which needs the enum as a metatype. The macro
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(CloseRoute)

class EditorWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir;
  // Records the message boxes and answers them from its answers list. It is optional so that init
  // can build a new one for each test and data row, and cleanup can end it at a chosen moment.
  std::optional<BoxRecorder> boxes;
  // While this object lives, the editor's file, print and font dialogs go to the functions set up
  // in init. A test that wants Qt's own dialogs puts a second object with an empty set on top for
  // its own scope.
  std::optional<ScopedEditorDialogs> dialogs;
  std::vector<QString> saveDialogs;  // the lastFile each save dialog opened with
  // What the next save dialog returns; no value means Cancel. The dialog function reads it when
  // called, so a test can change it between two clicks.
  std::optional<QString> saveAnswer;
  std::optional<QString> openAnswer;
  std::vector<QString> openDialogs;     // the lastFile each open dialog opened with
  std::vector<QString> dialogFolders;   // the folder each open or save dialog was given
  std::vector<QString> printFiles;      // the print-to-file name each print dialog offered
  std::vector<FontChoice> fontDialogs;  // the font and colour each font dialog opened with
  std::optional<QFont> fontAnswer;
  std::optional<QColor> colourAnswer;  // none: the colour the dialog opened with
  // Becomes null by itself when Qt deletes the window, which is how CloseBy tells a closed window
  // from one that refused to close.
  QPointer<TForm4> editor;

  QString Path(const QString& name) const { return dir->filePath(name); }
  template <class T>
  T* Child(const char* name) const {
    T* child = editor->findChild<T*>(QLatin1String(name));
    // QVERIFY returns from its function without a value, so it cannot be used in a helper that
    // returns one. A missing control ends the whole run here instead of crashing later on a null
    // pointer.
    if (!child) qFatal("no control %s", name);
    return child;
  }
  QPlainTextEdit* Memo() const { return Child<QPlainTextEdit>("Memo1"); }
  QString Text() const { return Memo()->toPlainText(); }
  void Trigger(const char* action) const { Child<QAction>(action)->trigger(); }
  void Click(const char* button) const { Child<QToolButton>(button)->click(); }
  void TypeAtEnd(const QString& text) const {
    // Sends real key events, so the text passes through the same path as a user's typing and sets
    // the modified flag. The caret goes to the end first because the tests expect the text to be
    // appended.
    Memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Memo(), text);
  }
  void Select(int from, int to) const {
    QTextCursor cursor(Memo()->document());
    // Positions count characters from 0, with a line break as one. The anchor stays at from and
    // the caret ends at to; equal values just place the caret, as in Select(7, 7).
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    Memo()->setTextCursor(cursor);
  }
  QPair<int, int> Selection() const {
    return {Memo()->textCursor().selectionStart(), Memo()->textCursor().selectionEnd()};
  }
  // Closes by one of the three ways and reports whether the window went.
  bool CloseBy(CloseRoute route) {
    switch (route) {
      case CloseRoute::Button:
        Click("SpeedButton12");
        break;
      case CloseRoute::Menu:
        Trigger("Wyjcie1");
        break;
      case CloseRoute::CloseBox:
        editor->close();
        break;
    }
    // The window is set to delete itself on closing, but Qt only posts that deletion. Without this
    // flush the pointer would still be set and a successful close would look refused.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return editor.isNull();
  }

 private slots:
  // Runs before every test and every data row. All records and answers are emptied here so that no
  // count or prepared answer leaks from one row into the next.
  void init() {
    // Replacing the pointer also removes the previous folder with its files, so tests can check
    // that a file does not exist without regard to earlier ones.
    dir = std::make_unique<QTemporaryDir>();
    saveDialogs.clear();
    openDialogs.clear();
    dialogFolders.clear();
    printFiles.clear();
    fontDialogs.clear();
    saveAnswer.reset();
    openAnswer.reset();
    fontAnswer.reset();
    colourAnswer.reset();
    boxes.emplace();
    EditorDialogs answered;
    // The functions capture this and not the answers, so they see what the test has set at the
    // time of the click. Each notes what the editor asked for before it replies.
    answered.open = [this](QWidget*, const FileDialogPlace& place) {
      openDialogs.push_back(place.lastFile);
      dialogFolders.push_back(place.folder);
      return openAnswer;
    };
    answered.save = [this](QWidget*, const FileDialogPlace& place) {
      saveDialogs.push_back(place.lastFile);
      dialogFolders.push_back(place.folder);
      return saveAnswer;
    };
    answered.print = [this](QWidget*, QPrinter&, const QString& printFile) {
      printFiles.push_back(printFile);
      // False is the answer of a cancelled print dialog: the test learns the offered file name and
      // nothing is printed.
      return false;
    };
    answered.font = [this](QWidget*, const FontChoice& initial) -> std::optional<FontChoice> {
      fontDialogs.push_back(initial);
      if (!fontAnswer) return std::nullopt;
      // A test that sets just a font gets the colour the dialog was opened with, as if the user
      // had left the colour alone.
      return FontChoice{*fontAnswer, colourAnswer.value_or(initial.colour)};
    };
    dialogs.emplace(answered);
  }
  void cleanup() {
    // The editors have to go first, while the recorders still stand in for boxes and dialogs. In
    // the opposite order, anything shown during closing would be a real window waiting for a user.
    ForgetEditors();
    dialogs.reset();
    boxes.reset();
  }

  void missingFileOpensAsOneBlankLineAndClosesWithoutAQuestion() {
    editor = OpenInEditor(Path("bl").toStdString());
    QVERIFY(editor);
    QCOMPARE(editor->caption(), Path("bl"));
    QCOMPARE(editor->windowTitle(), Path("bl"));
    // A missing file is shown as one blank, not as empty text. That blank belongs to the document:
    // it is saved in front of whatever is typed after it.
    QCOMPARE(Text(), QStringLiteral(" "));
    QVERIFY(!editor->isModified());
    QVERIFY(editor->isVisible());
    QVERIFY(CloseBy(CloseRoute::CloseBox));
    QVERIFY(boxes->shown.empty());
    QVERIFY(!QFile::exists(Path("bl")));
  }

  void captionShowsThePathAsItIs() {
    // Qt reads "[*]" in a window title as the place of its unsaved-changes mark and removes it
    // from an unmodified window. The native title is checked too, because that is where the
    // characters would be lost.
    const QString path = Path("Pomiary [*] BL");
    editor = OpenInEditor(path.toStdString());
    QCOMPARE(editor->caption(), path);
    QCOMPARE(editor->windowHandle()->title(), path);
  }

  void folderOfTheNameCountsAsNoFile() {
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("bl")));
    editor = OpenInEditor(Path("bl").toStdString());
    QVERIFY(editor);
    QCOMPARE(Text(), QStringLiteral(" "));
    QVERIFY(boxes->shown.empty());
  }

  void windowHasItsPlaceFlagsAndEditorSettings() {
    editor = OpenInEditor(Path("bl").toStdString());
    QCOMPARE(editor->frameGeometry().size(), QSize(642, 531));
    // The frame is measured, borders included, and centred on the whole screen rather than on the
    // area that panels leave free.
    QCOMPARE(editor->frameGeometry().center(), editor->screen()->geometry().center());
    QVERIFY(editor->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(editor->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!editor->windowIcon().isNull());
    QCOMPARE(Memo()->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(Memo()->font().pointSize(), 8);
    QCOMPARE(Memo()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(Memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const QPalette palette = Memo()->palette();
    // A window without the focus normally draws its selection in another colour. Equal colours
    // keep a match as visible while the find dialog has the focus as when the text has it.
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight),
             palette.color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::HighlightedText),
             palette.color(QPalette::Active, QPalette::HighlightedText));
    auto* slider = Child<QSlider>("TrackBar1");
    // The slider starts at 5, although the size field beside it also accepts 3 and 4;
    // sizeFieldTakesThreeToTwenty shows how the two meet.
    QCOMPARE(slider->minimum(), 5);
    QCOMPARE(slider->maximum(), 20);
    QCOMPARE(slider->tickInterval(), 3);
    QCOMPARE(slider->value(), 8);
    QCOMPARE(Child<QLineEdit>("Edit1")->text(), QStringLiteral("8"));
  }

  void toolBarHoldsItsItemsInOrderWithGapsAndTooltips() {
    editor = OpenInEditor(Path("bl").toStdString());
    auto* toolBar = Child<QToolBar>("ToolBar1");
    QCOMPARE(toolBar->height(), 29);
    // A number is a gap of that width; a control is its name, "|" and its tooltip.
    const QStringList expected = {
        "8",
        "SpeedButton4|Nowy plik",
        "8",
        "SpeedButton3|Otwórz zbiór",
        "SpeedButton1|Zapisz plik",
        "8",
        "SpeedButton2|Drukuj plik",
        "8",
        "SpeedButton5|Szukaj ciągu znaków",
        "8",
        "SpeedButton8|Wytnij zaznaczony tekst",
        "SpeedButton9|Kopiuj do schowka",
        "SpeedButton10|Wklej ze schowka",
        "8",
        "SpeedButton7|Cofanie o 1 krok",
        "18",
        "SpeedButton6|font = [ Bold ]",
        "TrackBar1|",
        "Edit1|",
        "SpeedButton11|font [do druku]",
        "18",
        "SpeedButton12|",
    };
    QStringList items;
    for (QAction* action : toolBar->actions()) {
      // Asking the tool bar for the widget behind each action gives the items in the order they
      // are laid out, which a search among the children would not promise.
      QWidget* widget = toolBar->widgetForAction(action);
      QVERIFY(widget);
      // A widget without an object name is taken for a gap and listed by its width. A control that
      // lost its name would thus appear as a number and fail the comparison.
      items << (widget->objectName().isEmpty() ? QString::number(widget->width())
                                               : widget->objectName() + u'|' + widget->toolTip());
    }
    QCOMPARE(items, expected);
    auto* close = Child<QToolButton>("SpeedButton12");
    QCOMPARE(close->text(), QStringLiteral("ZAMKNIJ"));
    QVERIFY(close->font().bold());
    QCOMPARE(close->width(), 106);
    QCOMPARE(Child<QToolButton>("SpeedButton4")->size(), QSize(23, 23));
    QCOMPARE(Child<QSlider>("TrackBar1")->width(), 150);
    QCOMPARE(Child<QLineEdit>("Edit1")->width(), 22);
  }

  void toolButtonsAreNamedForAssistiveTechnology() {
    editor = OpenInEditor(Path("bl").toStdString());
    const QList<QToolButton*> buttons =
        Child<QToolBar>("ToolBar1")
            ->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^SpeedButton")));
    QCOMPARE(buttons.size(), qsizetype(12));
    for (QToolButton* button : buttons) {
      // A button with a tooltip is named by it; one without, such as the close button, by its
      // text. The check below keeps a button that has neither from passing as empty equals empty.
      const QString expected = button->toolTip().isEmpty() ? button->text() : button->toolTip();
      QVERIFY2(!expected.isEmpty(), qPrintable(button->objectName()));
      QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), expected);
    }
  }

  // Every control that assistive technology meets in the window has a name:
  // the text area, the size controls, each tool button and menu.
  void everyControlIsNamedForAssistiveTechnology() {
    editor = OpenInEditor(Path("bl").toStdString());
    QStringList unnamed;
    // A std::function is used because the lambda calls itself for the children. The second
    // argument collects the roles on the way down in hexadecimal, so that a failure tells where in
    // the tree the nameless control sits.
    std::function<void(QAccessibleInterface*, const QString&)> walk = [&](QAccessibleInterface* node,
                                                                          const QString& where) {
      for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        // Skipping an invisible node also skips everything under it, so closed menus and hidden
        // parts are not held to the rule.
        if (!child || child->state().invisible) continue;
        const QString here = where + u'/' + QString::number(int(child->role()), 16);
        // Plain containers, separators and scroll bars may go without a name, but the walk still
        // enters them: a nameless control inside a container is reported.
        if (child->role() != QAccessible::Client && child->role() != QAccessible::Separator &&
            child->role() != QAccessible::ScrollBar && child->text(QAccessible::Name).trimmed().isEmpty())
          unnamed << here + u' ' + (child->object() ? child->object()->metaObject()->className() : "");
        walk(child, here);
      }
    };
    walk(QAccessible::queryAccessibleInterface(editor), QString());
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    QCOMPARE(QAccessible::queryAccessibleInterface(Memo())->text(QAccessible::Name),
             QStringLiteral("Tekst pliku bl"));
  }

  void menusHoldTheirItemsWithAccessLetters() {
    editor = OpenInEditor(Path("bl").toStdString());
    auto titles = [this](const char* menu) {
      QStringList texts;
      for (QAction* action : Child<QMenu>(menu)->actions()) {
        texts << action->text();
        // An action with a keyboard shortcut adds an extra entry, so the comparison with the plain
        // list of titles also proves that the menu items have no shortcuts.
        if (!action->shortcut().isEmpty()) texts << "shortcut!";
      }
      return texts;
    };
    QCOMPARE(Child<QMenu>("Plik1")->title(), QStringLiteral("Plik"));
    QCOMPARE(Child<QMenu>("Edycja1")->title(), QStringLiteral("Edycja"));
    QCOMPARE(Child<QMenu>("Znajd1")->title(), QStringLiteral("Znajdź"));
    QCOMPARE(titles("Plik1"),
             QStringList({"&Nowy", "&Otwórz...", "&Zapisz", "Zapisz &jako...", "&Drukuj...", "W&yjście"}));
    QCOMPARE(titles("Edycja1"), QStringList({"Cofnij", "&Wytnij", "&Kopiuj", "Wkl&ej"}));
    QCOMPARE(titles("Znajd1"), QStringList({"Znajdź..."}));
    QCOMPARE(titles("PopupMenu1"), QStringList({"Cofnij", "Wytnij", "Kopiuj", "Wklej"}));
    // The signal is sent directly because that is what the text area emits for a right click under
    // its custom menu policy; no mouse position or window focus is needed.
    emit Memo()->customContextMenuRequested(QPoint(5, 5));  // a right click in the text area
    QVERIFY(Child<QMenu>("PopupMenu1")->isVisible());
    Child<QMenu>("PopupMenu1")->hide();
  }

  void f10OpensTheMenu() {
    editor = OpenInEditor(Path("bl").toStdString());
    // Keys reach the menu bar as in real use when the window is active, so the test waits for that
    // before it presses F10.
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QTest::keyClick(Memo(), Qt::Key_F10);
    QTRY_VERIFY(Child<QMenu>("Plik1")->isVisible());
    QCOMPARE(Text(), QStringLiteral(" "));  // the key typed nothing
    Child<QMenu>("Plik1")->hide();
  }

  void existingFileOpensUnmodified() {
    WriteBytes(Path("bl"), "P1 52 10 0\r\nP2 53 11 0\r\n");
    editor = OpenInEditor(Path("bl").toStdString());
    QCOMPARE(Text(), QStringLiteral("P1 52 10 0\nP2 53 11 0\n"));
    QVERIFY(!editor->isModified());
    QVERIFY(CloseBy(CloseRoute::Button));
    QVERIFY(boxes->shown.empty());
  }

  void saveCreatesTheFileKeepingTheLeadingBlank() {
    editor = OpenInEditor(Path("bl").toStdString());
    // The document is the single blank of a missing file, so typing at the end gives " P1 52 10
    // 0". Saving adds no line end either: the file holds exactly these bytes.
    TypeAtEnd(QStringLiteral("P1 52 10 0"));
    QVERIFY(editor->isModified());
    Click("SpeedButton1");
    QCOMPARE(ReadBytes(Path("bl")), QByteArray(" P1 52 10 0"));
    QVERIFY(!editor->isModified());
    QCOMPARE(editor->caption(), Path("bl"));
    QVERIFY(boxes->shown.empty());
  }

  void fileKeepsEveryByteThroughTheEditor_data() {
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("no line end") << QByteArray();
  }
  void fileKeepsEveryByteThroughTheEditor() {
    QFETCH(QByteArray, lineEnd);
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) {
      if (b == '\r' || b == '\n') continue;
      bytes += char(b);
      // A line ends after bytes 63, 127, 191 and 255. Byte 0x80 follows no lead byte and so makes
      // the file invalid as UTF-8, which has it read as Windows-1250, where every byte has a
      // character to return to.
      if (b % 64 == 63) bytes += lineEnd;
    }
    WriteBytes(Path("bl"), bytes);
    editor = OpenInEditor(Path("bl").toStdString());
    Trigger("Zapisz1");
    QVERIFY(boxes->shown.empty());
    QCOMPARE(ReadBytes(Path("bl")), bytes);
  }

  // A file of more lines than the text area keeps one a paragraph: every
  // line is there, the keys move by lines, find selects, save writes it back.
  void longFileKeepsEveryLineThroughTheEditor() {
    QByteArray bytes;
    const int lines = 60'000;
    // Each line ends with CR LF, the last one too, so the "x" typed at the end of the test lands
    // on a line of its own and follows the original bytes in the file.
    for (int line = 0; line < lines; ++line) bytes += "P" + QByteArray::number(line) + " 51 32 19\r\n";
    WriteBytes(Path("bln"), bytes);
    editor = OpenInEditor(Path("bln").toStdString());
    QVERIFY(!editor->isModified());
    QCOMPARE(Text(), QString::fromLatin1(bytes).replace("\r\n", "\n"));
    // Fewer than 6,000 paragraphs for 60,000 lines means that, on average, more than ten lines
    // share one. The steps below check that these inner line breaks act like ordinary ones.
    QVERIFY(Memo()->document()->blockCount() < lines / 10);  // the lines joined a few to a paragraph

    Select(0, 0);
    // Down must move by one line inside the joined paragraph, and End must stop at that line's
    // end. Each of the first two lines has 11 characters, so the caret belongs at 11 + 1 + 11 =
    // 23; the paragraph's end would be far beyond.
    QTest::keyClick(Memo(), Qt::Key_Down);
    QTest::keyClick(Memo(), Qt::Key_End);
    QCOMPARE(Memo()->textCursor().position(), int(QByteArray("P0 51 32 19\nP1 51 32 19").size()));
    Select(0, 23);
    Click("SpeedButton9");
    // The copied text must hold "\n" between the lines. The separator used inside a paragraph
    // would reach other programs as an unfamiliar character.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("P0 51 32 19\nP1 51 32 19"));

    Click("SpeedButton5");
    editor->findDialog()->searchField()->setText(QStringLiteral("P40000 "));
    editor->findDialog()->findNextButton()->click();
    QCOMPARE(Memo()->textCursor().selectedText(), QStringLiteral("P40000 "));
    QVERIFY(boxes->shown.empty());

    TypeAtEnd(QStringLiteral("x"));
    Click("SpeedButton1");
    QCOMPARE(ReadBytes(Path("bln")), bytes + "x");
  }

  // A character that the file's Windows-1250 cannot hold: the editor asks
  // before the file changes its encoding; No writes nothing and keeps the flag.
  void characterOutsideTheCodePageAsksBeforeUtf8() {
    // A single 0xB3 is not valid UTF-8, so the file counts as Windows-1250, an encoding that has
    // no byte for the arrow inserted below.
    WriteBytes(Path("bl"), "old \xB3");  // "old ł" in Windows-1250
    editor = OpenInEditor(Path("bl").toStdString());
    Memo()->moveCursor(QTextCursor::End);
    Memo()->insertPlainText(QStringLiteral("→"));
    boxes->answers = {QMessageBox::No};
    Click("SpeedButton1");
    QCOMPARE(boxes->shown.size(), size_t(1));
    QVERIFY(boxes->shown[0].text.startsWith(QStringLiteral("Znak \"→\" (U+2192) w wierszu 1")));
    QVERIFY(boxes->shown[0].text.contains(QStringLiteral("Zapisać plik w UTF-8?")));
    QCOMPARE(boxes->shown[0].icon, QMessageBox::Question);
    QCOMPARE(ReadBytes(Path("bl")), QByteArray("old \xB3"));
    QVERIFY(editor->isModified());

    boxes->answers = {QMessageBox::Yes};
    Click("SpeedButton1");
    // The whole text is written anew, not just the added character: ł grows from the one byte B3
    // to C5 82, and the arrow takes E2 86 92. No byte-order mark is put in front.
    QCOMPARE(ReadBytes(Path("bl")), QByteArray("old \xC5\x82\xE2\x86\x92"));
    QCOMPARE(editor->encoding(), ortava::TextEncoding::Utf8);
    QVERIFY(!editor->isModified());
  }

  // The computation's rule: a valid UTF-8 file with bytes beyond ASCII is
  // shown and saved as UTF-8, a letter typed into it too; any other file as
  // Windows-1250. Saved unedited, each keeps every byte.
  void fileIsReadAndWrittenInTheEncodingOfTheComputation_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("withTypedLetter");
    QTest::newRow("UTF-8") << QByteArray("\xC5\x81\xC3\xB3\x64\xC5\xBA 51 32\r\n")
                           << QStringLiteral("Łódź 51 32\n")
                           << QByteArray("\xC5\x81\xC3\xB3\x64\xC5\xBA 51 32\r\n\xC5\xBC");
    // The mark stays in the text as U+FEFF instead of being stripped on loading, and so it is
    // written back with the rest.
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF\xC5\x81 1\r\n") << QStringLiteral("\uFEFFŁ 1\n")
        << QByteArray("\xEF\xBB\xBF\xC5\x81 1\r\n\xC5\xBC");
    QTest::newRow("Windows-1250") << QByteArray("\xA3\xF3\x64\x9F 51 32\r\n")
                                  << QStringLiteral("Łódź 51 32\n")
                                  << QByteArray("\xA3\xF3\x64\x9F 51 32\r\n\xBF");
    // Pure ASCII would be valid in both encodings, yet it counts as Windows-1250: the typed ż is
    // saved as the single byte BF, not as C5 BC.
    QTest::newRow("ASCII") << QByteArray("A1 51 32\r\n") << QStringLiteral("A1 51 32\n")
                           << QByteArray("A1 51 32\r\n\xBF");
    // C5 81 alone would be Ł in UTF-8, but the stray B3 after it makes the file invalid. All of it
    // is then read as Windows-1250, so the pair shows as two characters, Ĺ and U+0081.
    QTest::newRow("UTF-8 but for one byte") << QByteArray("\xC5\x81\xB3\r\n") << QStringLiteral("Ĺ\u0081ł\n")
                                            << QByteArray("\xC5\x81\xB3\r\n\xBF");
  }
  void fileIsReadAndWrittenInTheEncodingOfTheComputation() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QByteArray, withTypedLetter);
    WriteBytes(Path("bl"), bytes);
    editor = OpenInEditor(Path("bl").toStdString());
    QCOMPARE(Text(), shown);
    Trigger("Zapisz1");
    QCOMPARE(ReadBytes(Path("bl")), bytes);
    // A letter beyond Latin-1 typed as the keyboard gives it.
    Memo()->moveCursor(QTextCursor::End);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ż"));
    QApplication::sendEvent(Memo(), &key);
    Click("SpeedButton1");
    QVERIFY(boxes->shown.empty());
    QCOMPARE(ReadBytes(Path("bl")), withTypedLetter);
  }

  void closePromptAnswersByEveryRoute_data() {
    QTest::addColumn<CloseRoute>("route");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("file");  // what the file holds afterwards
    const std::pair<const char*, CloseRoute> routes[] = {
        {"button", CloseRoute::Button}, {"menu", CloseRoute::Menu}, {"close box", CloseRoute::CloseBox}};
    // Three routes with four answers each make twelve rows. A box closed without a button gives
    // NoButton, which has to count as Cancel: the window stays and the file is untouched.
    for (const auto& [name, route] : routes) {
      // The typed "new" stands after the last line end and gets none of its own, so the file ends
      // right after it.
      QTest::addRow("%s, yes", name) << route << QMessageBox::Yes << true << QByteArray("old\r\nnew");
      QTest::addRow("%s, no", name) << route << QMessageBox::No << true << QByteArray("old\r\n");
      QTest::addRow("%s, cancel", name) << route << QMessageBox::Cancel << false << QByteArray("old\r\n");
      QTest::addRow("%s, box closed", name)
          << route << QMessageBox::NoButton << false << QByteArray("old\r\n");
    }
  }
  void closePromptAnswersByEveryRoute() {
    QFETCH(CloseRoute, route);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, closes);
    QFETCH(QByteArray, file);
    WriteBytes(Path("bl"), "old\r\n");
    editor = OpenInEditor(Path("bl").toStdString());
    TypeAtEnd(QStringLiteral("new"));
    boxes->answers = {answer};
    QCOMPARE(CloseBy(route), closes);
    QCOMPARE(boxes->shown.size(), size_t(1));
    QCOMPARE(boxes->shown[0].caption, QStringLiteral("Parvel"));
    QCOMPARE(boxes->shown[0].text, QStringLiteral("Czy zapisać zmiany ?"));
    QCOMPARE(boxes->shown[0].icon, QMessageBox::NoIcon);
    QCOMPARE(boxes->shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(ReadBytes(Path("bl")), file);
    // A refused close must leave the user where they were, with the window shown, the flag set and
    // the typed text in place.
    if (!closes) {
      QVERIFY(editor->isVisible());
      QVERIFY(editor->isModified());
      QCOMPARE(Text(), QStringLiteral("old\nnew"));
    }
  }

  void failedWriteKeepsTheWindowAndTheFlag() {
    const QString path = Path("missing/bl");
    // Opening a path in a missing folder raises no error, since it is just another file that does
    // not exist yet. The failure comes with the first write.
    editor = OpenInEditor(path.toStdString());
    TypeAtEnd(QStringLiteral("x"));
    Click("SpeedButton1");
    const QString message =
        QStringLiteral("Cannot create file \"%1\". nie ma takiego pliku ani folderu.").arg(path);
    // The editor closes the sentence with a full stop that the error text from SaveTextFile does
    // not have.
    QCOMPARE(boxes->Texts(), QStringList({message}));
    QCOMPARE(boxes->shown[0].caption, ApplicationTitle());
    QCOMPARE(boxes->shown[0].icon, QMessageBox::Critical);
    QVERIFY(editor->isModified());
    QCOMPARE(editor->caption(), path);

    // The recorded boxes are emptied so that the list checked below holds just those of the
    // closing attempt.
    boxes->shown.clear();
    boxes->answers = {QMessageBox::Yes};
    // Yes at the prompt starts a save, and its failure has to stop the close; otherwise the typed
    // text would be lost. The question therefore comes first, then the error, and the window
    // stays.
    QVERIFY(!CloseBy(CloseRoute::CloseBox));
    QCOMPARE(boxes->Texts(), QStringList({QStringLiteral("Czy zapisać zmiany ?"), message}));
    QVERIFY(editor->isVisible());
    QVERIFY(editor->isModified());
  }

  void newKeepsTheFolderAndNamesTheDocumentOnce_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("newCaption");
    QTest::newRow("path") << "/data/geo/bl"
                          << "/data/geo/Nowy dokument";
    QTest::newRow("no folder") << "bl"
                               << "Nowy dokument";
  }
  void newKeepsTheFolderAndNamesTheDocumentOnce() {
    QFETCH(QString, caption);
    QFETCH(QString, newCaption);
    editor = OpenInEditor(caption.toStdString());
    TypeAtEnd(QStringLiteral("changes"));
    // New drops the typed changes without a question, as the empty box record at the end confirms.
    // The document is then truly empty, without the blank a missing file gets.
    Click("SpeedButton4");
    QCOMPARE(editor->caption(), newCaption);
    QCOMPARE(Text(), QString());
    QVERIFY(!editor->isModified());
    TypeAtEnd(QStringLiteral("more"));
    // A second New must replace the name and not add to it: from "/data/geo/Nowy dokument" the
    // folder "/data/geo/" is kept and the same caption results.
    Trigger("Nowy1");
    QCOMPARE(editor->caption(), newCaption);
    QVERIFY(boxes->shown.empty());
  }

  void newDocumentAsksForANameOnSaveAndAtTheClosePrompt() {
    editor = OpenInEditor(Path("bl").toStdString());
    Click("SpeedButton4");
    TypeAtEnd(QStringLiteral("abc"));

    // The caption already shows a path, but a new document has no chosen file, so Save must ask.
    // Cancelling writes nothing under the provisional name and keeps the flag.
    Click("SpeedButton1");  // Cancel in the save dialog
    QCOMPARE(saveDialogs.size(), size_t(1));
    QVERIFY(!QFile::exists(Path(kNewDocumentName)));
    QVERIFY(editor->isModified());

    boxes->answers = {QMessageBox::Yes};  // Yes, then Cancel in the save dialog
    QVERIFY(!CloseBy(CloseRoute::Menu));
    QCOMPARE(saveDialogs.size(), size_t(2));
    QVERIFY(editor->isModified());

    // With a name given, the chain runs to its end: prompt, save dialog, write, close. The text
    // goes to the chosen file, not to the one named in the caption.
    saveAnswer = Path("named");
    boxes->answers = {QMessageBox::Yes};
    QVERIFY(CloseBy(CloseRoute::Button));
    QCOMPARE(ReadBytes(Path("named")), QByteArray("abc"));
    QVERIFY(!QFile::exists(Path(kNewDocumentName)));
  }

  void saveAsChangesTheCaptionAndRemembersTheName() {
    editor = OpenInEditor(Path("bl").toStdString());
    saveAnswer = Path("copy");
    Trigger("Zapiszjako1");
    QCOMPARE(ReadBytes(Path("copy")), QByteArray(" "));
    QCOMPARE(editor->caption(), Path("copy"));
    TypeAtEnd(QStringLiteral("x"));
    // Plain Save now writes to the new path without asking: the list checked below has two
    // entries, both from the Save as command.
    Click("SpeedButton1");
    QCOMPARE(ReadBytes(Path("copy")), QByteArray(" x"));
    Trigger("Zapiszjako1");
    // The first dialog opens without a last file, even though a document is loaded; the second
    // opens on the name chosen in the first.
    QCOMPARE(saveDialogs, std::vector<QString>({QString(), Path("copy")}));
    QVERIFY(!QFile::exists(Path("bl")));
  }

  void openReplacesTheDocumentOrLeavesItOnFailure() {
    WriteBytes(Path("other"), "za\xBF\xF3\xB3\xE6\r\n");  // "zażółć" in Windows-1250
    editor = OpenInEditor(Path("bl").toStdString());
    openAnswer = Path("missing");
    Click("SpeedButton3");
    QCOMPARE(boxes->Texts(),
             QStringList({QStringLiteral("Cannot open file \"%1\". nie ma takiego pliku ani folderu.")
                              .arg(Path("missing"))}));
    // A failed open must leave the text and the caption alone, so the new file has to be read
    // completely before the current document is replaced.
    QCOMPARE(Text(), QStringLiteral(" "));
    QCOMPARE(editor->caption(), Path("bl"));

    openAnswer = Path("other");
    Trigger("Otwrz1");
    QCOMPARE(Text(), QStringLiteral("zażółć\n"));
    QCOMPARE(editor->caption(), Path("other"));
    openAnswer.reset();
    Click("SpeedButton3");
    // The dialog remembers what was chosen even when that file could not be opened: the second one
    // starts at "missing". The cancelled third dialog changes nothing.
    QCOMPARE(openDialogs, std::vector<QString>({QString(), Path("missing"), Path("other")}));
    QCOMPARE(editor->caption(), Path("other"));
  }

  void dialogsStartInTheWorkingFolder() {
    WriteBytes(Path("other"), "x");
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("elsewhere")));
    editor = OpenInEditor(Path("bl").toStdString());
    const QString folder = dir->path() + "/";
    Click("SpeedButton3");  // Cancel
    saveAnswer = Path("elsewhere/copy");
    Trigger("Zapiszjako1");
    Click("SpeedButton2");  // Cancel
    // The save dialog is still given the folder of the document first opened. Printing is recorded
    // apart, so its click adds no third entry here.
    QCOMPARE(dialogFolders, std::vector<QString>({folder, folder}));
    QCOMPARE(openDialogs, std::vector<QString>({QString()}));
    // The offered name joins two sources: the working folder, which stays the same, and the name
    // of the current document, which is now "copy". The folder "elsewhere" does not appear in it.
    QCOMPARE(printFiles, std::vector<QString>({folder + "copy.pdf"}));
    // Afterwards each dialog opens on the file last chosen in it.
    Trigger("Zapiszjako1");
    QCOMPARE(saveDialogs, std::vector<QString>({QString(), Path("elsewhere/copy")}));
  }

  // Qt's own dialogs, answered by a timer that looks at them and cancels.
  // Sizes and dates in Polish form, whatever the machine's locale, and each
  // column wide enough for them.
  void fileDialogColumnsAreWholeAndPolish() {
    // The empty set lets Qt's own dialogs through in place of the test's answers. As a local
    // object it ends with this test, before cleanup takes down the outer one.
    const ScopedEditorDialogs realDialogs({});
    WriteBytes(Path("bl"), QByteArray(126, 'x'));
    editor = OpenInEditor(Path("bl").toStdString());
    QStringList shown;
    bool wideEnough = false;
    // The timer has to be set before the click, because the click does not return until the dialog
    // closes. It fires in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
      // The file model reads the folder in the background, so the view can be empty when the
      // dialog appears. The wait lets the rows arrive.
      if (view && QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; })) {
        // "bl" is the one file in the new temporary folder, so it is in row 0.
        const QModelIndex bl = view->model()->index(0, 0, view->rootIndex());
        wideEnough = true;
        // Column 0 is the name; 1 to 3 are size, type and date, so the date lands in shown[2]. The
        // &= keeps a single narrow column from being covered up by a wide one after it.
        for (int column = 1; column <= 3; ++column) {
          const QString text = bl.siblingAtColumn(column).data().toString();
          shown << text;
          wideEnough &= view->header()->sectionSize(column) >= view->fontMetrics().horizontalAdvance(text);
        }
      }
      // The dialog is rejected even when the view was not found, or the click below would wait
      // forever.
      if (dialog) dialog->reject();
    });
    Click("SpeedButton3");
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown[0], QStringLiteral("126 bajty"));
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    QCOMPARE(shown[2], polish.toString(QFileInfo(Path("bl")).lastModified(), QLocale::ShortFormat));
    QVERIFY(wideEnough);
  }

  void realFileAndPrintDialogsOpenInTheWorkingFolder() {
    const ScopedEditorDialogs realDialogs({});
    editor = OpenInEditor(Path("bl").toStdString());
    QStringList seen;
    auto lookAndCancel = [&] {
      // A zero timer runs once, so the helper has to be called anew before each of the three
      // clicks. It notes the folder of a file dialog, or the contents of the print dialog's file
      // name field, and then cancels.
      QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) seen << files->directory().absolutePath();
        if (dialog)
          if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) seen << field->text();
        if (auto* modal = qobject_cast<QDialog*>(dialog)) modal->reject();
      });
    };
    lookAndCancel();
    Click("SpeedButton3");
    lookAndCancel();
    Trigger("Zapiszjako1");
    lookAndCancel();
    Click("SpeedButton2");
    QCOMPARE(seen, QStringList({dir->path(), dir->path(), Path("bl.pdf")}));
  }

  void findSelectsEachMatchInTurn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("caretBefore");    // -1: the caret stays where the previous press left it
    QTest::addColumn<QList<int>>("starts");  // the match of each press, -1 for no match
    // The first press takes 0 to 2 and the second 3 to 5. After that nothing is left, and the
    // search does not wrap round: the third press reports no match.
    QTest::newRow("ab ab") << "ab ab"
                           << "ab" << -1 << QList<int>{0, 3, -1};
    // The second "ab" begins at 2, exactly where the first match ended, and is passed over. The
    // search goes on one character beyond the match, which this row fixes as the expected
    // behaviour.
    QTest::newRow("abab") << "abab"
                          << "ab" << -1 << QList<int>{0, -1};
    QTest::newRow("match at the very end") << "xx ab"
                                           << "ab" << -1 << QList<int>{3, -1};
    QTest::newRow("case counts") << "AB Ab ab"
                                 << "ab" << -1 << QList<int>{6, -1};
    QTest::newRow("over lines") << "a\nab\nab"
                                << "ab" << -1 << QList<int>{2, 5, -1};
    QTest::newRow("no match") << "abc"
                              << "x" << -1 << QList<int>{-1};
  }
  void findSelectsEachMatchInTurn() {
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(QList<int>, starts);
    editor = OpenInEditor(Path("bl").toStdString());
    Memo()->setPlainText(text);
    // The caret is put at 1, behind a match that begins at 0. That the first press still finds it
    // shows that a new search begins at the start of the text and not at the caret.
    Select(1, 1);
    Click("SpeedButton5");
    FindDialog* fd1 = editor->findDialog();
    QVERIFY(fd1 && fd1->isVisible());
    fd1->searchField()->setText(needle);
    QPair<int, int> selection = Selection();
    for (int start : starts) {
      // Emptied before each press, so a failed search has to show exactly one box and a successful
      // one none.
      boxes->shown.clear();
      fd1->findNextButton()->click();
      if (start < 0) {
        QCOMPARE(boxes->shown.size(), size_t(1));
        QCOMPARE(boxes->shown[0].caption, QStringLiteral("Informacja"));
        QCOMPARE(boxes->shown[0].text, QStringLiteral("Nie można odnaleźć łańcucha"));
        QCOMPARE(boxes->shown[0].icon, QMessageBox::NoIcon);
        // A failed search leaves the last match selected, so selection still holds the values of
        // the previous successful press.
        QCOMPARE(Selection(), selection);
      } else {
        QVERIFY(boxes->shown.empty());
        selection = {start, start + int(needle.size())};
        QCOMPARE(Selection(), selection);
      }
      QVERIFY(fd1->isVisible());
    }
  }

  void findStartsAgainAtTheBeginningAfterTheCaretMoved() {
    editor = OpenInEditor(Path("bl").toStdString());
    Memo()->setPlainText(QStringLiteral("ab ab ab"));
    Trigger("Znajd2");
    editor->findDialog()->searchField()->setText(QStringLiteral("ab"));
    editor->findDialog()->findNextButton()->click();
    editor->findDialog()->findNextButton()->click();
    QCOMPARE(Selection(), qMakePair(3, 5));
    // The next match after 3 to 5 would be at 6. Moving the caret by hand ends the running search,
    // and the following press begins at the start of the text with 0 to 2.
    Select(7, 7);
    editor->findDialog()->findNextButton()->click();
    QCOMPARE(Selection(), qMakePair(0, 2));
  }

  void sizeFieldTakesThreeToTwenty_data() {
    QTest::addColumn<int>("size");  // the slider's position before
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("focusToText");
    // The field accepts 3, but the slider stops at its minimum of 5, and the field then shows what
    // was really set.
    QTest::newRow("3 moves to 5") << 8 << "3" << 5 << "5"
                                  << "" << true;
    // The slider already stands at its minimum, so 4 moves nothing: the field keeps what was typed
    // and the focus does not go to the text.
    QTest::newRow("4 at 5 changes nothing") << 5 << "4" << 5 << "4"
                                            << "" << false;
    // A whole number outside 3 to 20 is put back to the current size without a message. Text that
    // is no integer, as in the last two rows, raises an error box and stays in the field.
    QTest::newRow("2 puts the size back") << 8 << "2" << 8 << "8"
                                          << "" << false;
    QTest::newRow("21 puts the size back") << 8 << "21" << 8 << "8"
                                           << "" << false;
    QTest::newRow("12") << 8 << "12" << 12 << "12"
                        << "" << true;
    QTest::newRow("20") << 8 << " +20" << 20 << "20"
                        << "" << true;
    QTest::newRow("abc") << 8 << "abc" << 8 << "abc"
                         << "'abc' is not a valid integer value." << false;
    QTest::newRow("trailing blank") << 8 << "12 " << 8 << "12 "
                                    << "'12 ' is not a valid integer value." << false;
  }
  void sizeFieldTakesThreeToTwenty() {
    QFETCH(int, size);
    QFETCH(QString, typed);
    QFETCH(int, newSize);
    QFETCH(QString, field);
    QFETCH(QString, error);
    QFETCH(bool, focusToText);
    editor = OpenInEditor(Path("bl").toStdString());
    auto* slider = Child<QSlider>("TrackBar1");
    auto* edit = Child<QLineEdit>("Edit1");
    slider->setValue(size);
    QCOMPARE(editor->editorFont().pointSize(), size);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, typed);
    QVERIFY(boxes->shown.empty());  // keys other than Enter do nothing
    QCOMPARE(slider->value(), size);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(slider->value(), newSize);
    QCOMPARE(editor->editorFont().pointSize(), newSize);
    QCOMPARE(Memo()->font().pointSize(), newSize);
    QCOMPARE(edit->text(), field);
    QCOMPARE(boxes->Texts(), error.isEmpty() ? QStringList() : QStringList({error}));
    // The window's focusWidget is compared rather than the application's, so the check does not
    // depend on this window being the active one.
    QCOMPARE(editor->focusWidget(), focusToText ? static_cast<QWidget*>(Memo()) : edit);
  }

  void sliderSetsTheSizeAndTheField() {
    editor = OpenInEditor(Path("bl").toStdString());
    Child<QSlider>("TrackBar1")->setValue(15);
    QCOMPARE(Memo()->font().pointSize(), 15);
    QCOMPARE(Child<QLineEdit>("Edit1")->text(), QStringLiteral("15"));
    // The size is a matter of display and is not stored in the file, so changing it must not cause
    // a question on closing.
    QVERIFY(!editor->isModified());
    // The end of a drag writes the position back even without a move.
    Child<QLineEdit>("Edit1")->setText(QStringLiteral("4"));
    emit Child<QSlider>("TrackBar1")->sliderReleased();
    QCOMPARE(Child<QLineEdit>("Edit1")->text(), QStringLiteral("15"));
  }

  void boldTogglesAndDropsOtherStyles() {
    editor = OpenInEditor(Path("bl").toStdString());
    Click("SpeedButton6");
    QVERIFY(Memo()->font().bold());
    Click("SpeedButton6");
    QVERIFY(!Memo()->font().bold());

    QFont boldItalic(QStringLiteral("Liberation Sans"), 11);
    boldItalic.setBold(true);
    boldItalic.setItalic(true);
    fontAnswer = boldItalic;
    Click("SpeedButton11");
    QVERIFY(Memo()->font().italic());
    // The text is bold and italic here. Bold switches off just when bold is the sole style; from
    // any other mix it sets bold alone, so italic goes and bold stays.
    Click("SpeedButton6");
    QVERIFY(Memo()->font().bold());
    QVERIFY(!Memo()->font().italic());
    QCOMPARE(Memo()->font().family(), QStringLiteral("Liberation Sans"));
    QVERIFY(!editor->isModified());
  }

  // The font dialog answers with a font that names its style ("Italic"); the
  // style the text is really drawn in must follow Bold all the same.
  void boldAfterTheFontDialog_data() {
    // A style name in a QFont can outweigh its bold flag. The flag alone could then change while
    // the letters looked the same, so the rows list the style in which the text is drawn after
    // each press.
    QTest::addColumn<QString>("chosenStyle");
    QTest::addColumn<QStringList>("drawnAfterEachBold");
    QTest::newRow("Italic") << "Italic" << QStringList{"Bold", "Regular", "Bold"};
    QTest::newRow("Regular") << "Regular" << QStringList{"Bold", "Regular", "Bold"};
    QTest::newRow("Bold Italic") << "Bold Italic" << QStringList{"Bold", "Regular", "Bold"};
    QTest::newRow("Bold") << "Bold" << QStringList{"Regular", "Bold", "Regular"};
  }
  void boldAfterTheFontDialog() {
    QFETCH(QString, chosenStyle);
    QFETCH(QStringList, drawnAfterEachBold);
    editor = OpenInEditor(Path("bl").toStdString());
    fontAnswer =
        QFontDatabase::font(QStringLiteral("Liberation Mono"), chosenStyle, 10);  // as the dialog gives it
    // Confirms that the font database really gave the wanted style; otherwise the later
    // comparisons would start from another font.
    QCOMPARE(fontAnswer->styleName(), chosenStyle);
    Click("SpeedButton11");
    // QFontInfo describes the font that Qt found for the request, not the request itself, and so
    // shows what the user sees.
    QCOMPARE(QFontInfo(Memo()->document()->defaultFont()).styleName(), chosenStyle);
    QStringList drawn;
    for (int press = 0; press < 3; ++press) {
      Click("SpeedButton6");
      drawn << QFontInfo(Memo()->document()->defaultFont()).styleName();
    }
    QCOMPARE(drawn, drawnAfterEachBold);
    QCOMPARE(Memo()->font().family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(Memo()->font().pointSize(), 10);
  }

  void fontDialogOpensWithItsOwnLastFont() {
    editor = OpenInEditor(Path("bl").toStdString());
    const QColor windowText = editor->palette().color(QPalette::WindowText);
    QCOMPARE(editor->editorColour(), windowText);
    QCOMPARE(Memo()->palette().color(QPalette::Text), windowText);
    QFont chosen(QStringLiteral("Liberation Serif"), 14);
    chosen.setUnderline(true);
    fontAnswer = chosen;
    colourAnswer = QColor(128, 0, 0);
    Click("SpeedButton11");
    QCOMPARE(Memo()->font(), chosen);
    QCOMPARE(editor->editorColour(), QColor(128, 0, 0));
    QCOMPARE(Memo()->palette().color(QPalette::Text), QColor(128, 0, 0));
    // The chosen font has 14 points, but slider and field stay at 8: the font dialog does not move
    // them.
    QCOMPARE(Child<QSlider>("TrackBar1")->value(), 8);
    QCOMPARE(Child<QLineEdit>("Edit1")->text(), QStringLiteral("8"));
    Click("SpeedButton6");  // the editor font changes, the dialog's own does not
    fontAnswer.reset();
    Click("SpeedButton11");
    QCOMPARE(fontDialogs.size(), size_t(2));
    // The dialog first offers a font of its own, not the Courier New the editor is showing. It
    // reopens on the font last accepted in it, without the Bold set in between.
    QCOMPARE(fontDialogs[0].font.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(fontDialogs[0].font.pointSize(), 8);
    QCOMPARE(fontDialogs[0].colour, windowText);
    QCOMPARE(fontDialogs[1].font, chosen);
    QCOMPARE(fontDialogs[1].colour, QColor(128, 0, 0));
    QVERIFY(Memo()->font().bold());                       // Cancel changed nothing
    QCOMPARE(editor->editorColour(), QColor(128, 0, 0));  // Bold keeps the colour

    // Qt's dialog with the colour beside its effects, answered by a timer.
    const ScopedEditorDialogs realDialogs({});
    QColor offered;
    QFont shown;
    QTimer::singleShot(0, [&] {
      auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (auto* dialog = qobject_cast<FontColourDialog*>(modal)) {
        // The offered colour has to be read before the next line selects another one.
        offered = dialog->colourBox()->currentData().value<QColor>();
        dialog->colourBox()->setCurrentIndex(dialog->colourBox()->findText(QStringLiteral("Niebieski")));
        // Font and colour are taken while the dialog is open, since the editor may delete it once
        // it is accepted.
        shown = dialog->fontDialog()->currentFont();
        dialog->accept();
      } else if (modal) {
        // Any other modal window is dismissed, so that the click below returns and the comparisons
        // can report the failure.
        modal->reject();
      }
    });
    Click("SpeedButton11");
    QCOMPARE(offered, QColor(128, 0, 0));
    QCOMPARE(editor->editorColour(), QColor(0, 0, 255));
    QCOMPARE(Memo()->palette().color(QPalette::Text), QColor(0, 0, 255));
    QCOMPARE(Memo()->font(), shown);
  }

  // Qt's font dialog inside ours is a dialog too: Enter after a click in its
  // list, or in its size field, must be our OK, and Esc our Anuluj, never the
  // inner dialog's own answer, which left ours without its fonts.
  void enterInTheFontDialogIsOkWhereverTheFocusIs_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("Enter in the family list") << "family" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter in the size field") << "size" << int(Qt::Key_Enter) << true;
    QTest::newRow("Enter in the colour box") << "colour" << int(Qt::Key_Return) << true;
    QTest::newRow("Esc in the family list") << "family" << int(Qt::Key_Escape) << false;
  }
  void enterInTheFontDialogIsOkWhereverTheFocusIs() {
    QFETCH(QString, where);
    QFETCH(int, key);
    QFETCH(bool, accepted);
    editor = OpenInEditor(Path("bl").toStdString());
    const ScopedEditorDialogs realDialogs({});
    const QFont before = Memo()->font();
    QString clicked;
    bool fontsShownToTheEnd = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<FontColourDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      auto* families = dialog->fontDialog()->findChildren<QListView*>().value(0);
      const QModelIndex other = families->model()->index(1, 0);
      // visualRect gives coordinates within the viewport, so the click goes there and not to the
      // list itself. Row 1 is clicked to choose a family by mouse, as a user would.
      QTest::mouseClick(families->viewport(), Qt::LeftButton, {}, families->visualRect(other).center());
      clicked = other.data().toString();
      // The size field is found by its place, the third line edit in the font dialog; a change in
      // that dialog's layout would send the key elsewhere.
      QWidget* target = where == u"family" ? static_cast<QWidget*>(families)
                        : where == u"size"
                            ? static_cast<QWidget*>(dialog->fontDialog()->findChildren<QLineEdit*>().value(2))
                            : static_cast<QWidget*>(dialog->colourBox());
      target->setFocus();
      QTest::keyClick(target, Qt::Key(key));
      // By now the key may have closed the outer dialog, which makes isVisible false for
      // everything inside. isVisibleTo tells whether the font part itself was hidden, which is
      // what its own answer to the key would do.
      fontsShownToTheEnd = dialog->fontDialog()->isVisibleTo(dialog);
      if (dialog->isVisible()) dialog->reject();  // the key did not answer: the test fails below
    });
    Click("SpeedButton11");
    QVERIFY(fontsShownToTheEnd);
    QVERIFY(!clicked.isEmpty());
    if (accepted) {
      // After Enter the clicked family must have reached the text; after Esc the font has to equal
      // the one from before, although the click had already changed the dialog's choice.
      QCOMPARE(Memo()->font().family(), clicked);
    } else {
      QCOMPARE(Memo()->font(), before);
    }
  }

  void fontDialogSampleShowsTheColour() {
    FontColourDialog dialog({QFont(QStringLiteral("MS Sans Serif"), 8), QColor(128, 0, 0)});
    QCOMPARE(dialog.sample()->palette().color(QPalette::Text), QColor(128, 0, 0));
    // The sample has to follow the colour box at once, without OK; the dialog is not even shown
    // here.
    dialog.colourBox()->setCurrentIndex(dialog.colourBox()->findText(QStringLiteral("Niebieski")));
    QCOMPARE(dialog.sample()->palette().color(QPalette::Text), QColor(0, 0, 255));
  }

  void undoFromTheToolBarMarksTheDocumentAndFromThePopUpDoesNot() {
    editor = OpenInEditor(Path("bl").toStdString());
    // Nothing has been typed, so there is nothing to undo, and the pop-up command leaves the flag
    // alone.
    Trigger("Cofnij2");
    QVERIFY(!editor->isModified());
    TypeAtEnd(QStringLiteral("x"));
    Click("SpeedButton1");
    // Saving clears the flag but keeps the undo history. The undo makes the text differ from the
    // saved file again, so the flag has to return and closing has to ask.
    Click("SpeedButton7");
    QVERIFY(editor->isModified());
    boxes->answers = {QMessageBox::Cancel};
    QVERIFY(!CloseBy(CloseRoute::Button));
    QCOMPARE(boxes->Texts(), QStringList({QStringLiteral("Czy zapisać zmiany ?")}));
  }

  void undoFromThePopUpTakesBackTyping() {
    editor = OpenInEditor(Path("bl").toStdString());
    TypeAtEnd(QStringLiteral("x"));
    Trigger("Cofnij2");
    QCOMPARE(Text(), QStringLiteral(" "));
    Trigger("Cofnij1");
    QVERIFY(editor->isModified());
  }

  void cutCopyAndPasteByAnyRoute() {
    editor = OpenInEditor(Path("bl").toStdString());
    Memo()->setPlainText(QStringLiteral("abcdef"));
    Select(0, 2);
    Trigger("Wytnij2");
    QCOMPARE(Text(), QStringLiteral("cdef"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ab"));
    Select(0, 2);
    Trigger("Kopiuj1");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("cd"));
    Memo()->moveCursor(QTextCursor::End);
    Click("SpeedButton10");
    QCOMPARE(Text(), QStringLiteral("cdefcd"));
    Select(0, 1);
    // Cutting "c" leaves "defcd" with the caret at the start. The two pastes that follow, by
    // different commands, each put one "c" there, which gives "ccdefcd".
    Click("SpeedButton8");
    Trigger("Wklej2");
    Trigger("Wklej1");
    QCOMPARE(Text(), QStringLiteral("ccdefcd"));
    Select(0, 1);
    Click("SpeedButton9");
    Trigger("Kopiuj2");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("c"));
    Trigger("Wytnij1");
    QCOMPARE(Text(), QStringLiteral("cdefcd"));
  }

  void windowsKeepTheirOwnDocuments() {
    QPointer<TForm4> first = OpenInEditor(Path("bl").toStdString());
    // Opening the same path again gives a second window with a document of its own, not the first
    // window once more.
    QPointer<TForm4> second = OpenInEditor(Path("bl").toStdString());
    QVERIFY(first != second);
    first->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(QStringLiteral("first"));
    second->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(QStringLiteral("second"));
    first->SpeedButton1Click();
    second->SpeedButton1Click();
    // Both windows write to the same file, so it holds the text of the one that saved last.
    QCOMPARE(ReadBytes(Path("bl")), QByteArray("second"));
    // The first window was just saved, so it closes without a prompt, and the other one must stay.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QVERIFY(second && second->isVisible());
  }

  void discardAllClosesModifiedWindowsWithoutAQuestion() {
    QPointer<TForm4> first = OpenInEditor(Path("bl").toStdString());
    QPointer<TForm4> second = OpenInEditor(Path("bln").toStdString());
    // One window is modified and the other is not, so DiscardAll has to close both kinds. The
    // modified one must neither ask nor write its text to the disk.
    first->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->insertPlainText(QStringLiteral("x"));
    QVERIFY(first->isModified());
    TForm4::DiscardAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QVERIFY(second.isNull());
    QVERIFY(boxes->shown.empty());
    QVERIFY(!QFile::exists(Path("bl")));
  }
};

QTEST_MAIN(EditorWindowTest)
#include "EditorWindowTest.moc"
