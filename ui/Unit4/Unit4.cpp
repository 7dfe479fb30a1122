/*
 * Runs a plain-text editor window, from opening a path through editing, printing and saving to
 * closing. OpenInEditor makes the window, names its document, loads the text or a single blank and
 * shows it. The constructor builds the tool bar and menus, whose controls call command methods
 * that work on the text area Memo1. document_ and encoding_ tell a save where and how to write;
 * they change once a load or a write has succeeded, or when a new document is started. Closing
 * passes through Onclose, which asks spr about unsaved text unless DiscardAll has set discarding_.
 */
#include "ui/Unit4/Unit4.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

#include "ui/Unit4/DecimalInteger.h"
#include "ui/Unit4/DocumentPath.h"
#include "ui/Unit4/EditorDialogs.h"
#include "ui/Unit4/FindDialog.h"
#include "ui/Unit4/LongText.h"
#include "ui/Unit4/PrintCopy.h"
#include "ui/Unit4/PrintJob.h"
#include "ui/Unit4/TextFile.h"
#include "ui/common/DisplayPath.h"
#include "ui/common/MessageBoxes.h"

// Resources of a static library are linked only when something refers to them.
static void InitEditorPictures() { Q_INIT_RESOURCE(EditorPictures); }

namespace ortava::ui {
namespace {

constexpr QSize kOuterSize(642, 531);
constexpr int kToolBarHeight = 29;
constexpr int kButtonSize = 23;
constexpr int kGap = 8;
constexpr int kWideGap = 18;

QIcon Picture(const char* name) { return QIcon(QStringLiteral(":/editor/%1.png").arg(QLatin1String(name))); }

// Qt reads "[*]" in a window title as the modified mark; doubled it shows as itself.
QString LiteralTitle(QString path) { return path.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")); }

// The window's outer size at the centre of its screen.
void PlaceAtScreenCentre(QWidget* window) {
  // What the frame adds around the client area. With a frame of 8 by 31 pixels the window is
  // resized to 634 by 500, so that the outside measures 642 by 531. Before a frame is known the
  // difference is zero and the window alone takes the full size.
  const QSize frame = window->frameGeometry().size() - window->size();
  window->resize(kOuterSize - frame);
  // Built from kOuterSize and not read back from the window, since a resize may not have taken
  // effect yet.
  QRect outer(window->frameGeometry().topLeft(), kOuterSize);
  if (const QScreen* screen = window->screen()) outer.moveCenter(screen->geometry().center());
  window->move(outer.topLeft());
}

}  // namespace

// fontDialogChoice_ reads editorColour_, which works because the header declares editorColour_
// first: members are initialised in the order of their declaration, not of this list. The font
// dialog starts from its own font, not from the editor's.
TForm4::TForm4(QWidget* parent)
    : QMainWindow(parent),
      editorFont_(QStringLiteral("Courier New"), 8),
      editorColour_(palette().color(QPalette::WindowText)),
      fontDialogChoice_{QFont(QStringLiteral("MS Sans Serif"), 8), editorColour_},
      Memo1(new QPlainTextEdit(this)) {
  // Has to run before the first call of Picture, which the window icon below already makes.
  InitEditorPictures();
  setObjectName(QStringLiteral("Form4"));
  // An accepted close deletes the window, so a pointer from OpenInEditor is good only until then.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowIcon(Picture("editor"));
  resize(kOuterSize);

  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The selection stays highlighted while another control has the focus.
  QPalette palette = Memo1->palette();
  // Copies the two highlight colours of the active state to the inactive one and leaves the other
  // roles as they are.
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  Memo1->setPalette(palette);
  editorFont_.setStyleHint(QFont::TypeWriter);
  // Reads the palette back from Memo1 and changes the text colour alone, so the highlight colours
  // set above survive.
  ApplyEditorFont();
  setCentralWidget(Memo1);

  BuildToolBar();
  BuildMenus();
}

// Defined here, where QPrinter is a complete type: the header only declares it, and destroying
// printer_ needs its definition.
TForm4::~TForm4() = default;

// The tool bar, built the way it reads from left to right.
void TForm4::BuildToolBar() {
  // Comes first because the other steps add their items to ToolBar1, which is null until then.
  CreateToolBar();
  AddFileButtons();
  AddEditButtons();
  AddFontControls();
  AddCloseButton();
}

void TForm4::CreateToolBar() {
  ToolBar1 = addToolBar(QString());
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setAccessibleName(QStringLiteral("Pasek narzędzi"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setIconSize(QSize(18, 18));
  // Without this a right click on the bar would bring up the main window's own menu, from which
  // the bar can be hidden.
  ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
  // The gaps alone space the items; the margins make the bar 29 pixels high.
  const int margin = (kToolBarHeight - kButtonSize) / 2;
  // With a margin of (29 - 23) / 2 = 3 pixels above and below, a 23-pixel button gives 3 + 23 + 3
  // = 29.
  ToolBar1->layout()->setSpacing(0);
  ToolBar1->layout()->setContentsMargins(0, margin, 0, margin);
}

// An empty widget of fixed width stands in for spacing, as the layout's own spacing is zero.
void TForm4::AddGap(int width) {
  auto* spacer = new QWidget(ToolBar1);
  spacer->setFixedWidth(width);
  ToolBar1->addWidget(spacer);
}

// A flat button one button high that gives a command and never takes the focus.
QToolButton* TForm4::AddCommandButton(const char* name, int width, void (TForm4::*command)()) {
  auto* button = new QToolButton(ToolBar1);
  button->setObjectName(QLatin1String(name));
  button->setAutoRaise(true);
  // The focus stays in the text area during a click, so the user can go on typing after the
  // command.
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(width, kButtonSize);
  connect(button, &QToolButton::clicked, this, command);
  ToolBar1->addWidget(button);
  return button;
}

// A square command button with a picture; its tooltip names it, since a
// picture alone says nothing to assistive technology.
void TForm4::AddPictureButton(const char* name, const char* picture, const QString& tooltip,
                              void (TForm4::*command)()) {
  // The tooltip's text serves as the accessible name too, so the two cannot drift apart.
  QToolButton* button = AddCommandButton(name, kButtonSize, command);
  button->setIcon(Picture(picture));
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
}

void TForm4::AddFileButtons() {
  AddGap(kGap);
  // The object names do not follow the order on the bar: SpeedButton4 stands first. They are what
  // findChild looks up, so renaming one breaks such a lookup without a compile error.
  AddPictureButton("SpeedButton4", "new", QStringLiteral("Nowy plik"), &TForm4::SpeedButton4Click);
  AddGap(kGap);
  AddPictureButton("SpeedButton3", "open", QStringLiteral("Otwórz zbiór"), &TForm4::SpeedButton3Click);
  AddPictureButton("SpeedButton1", "save", QStringLiteral("Zapisz plik"), &TForm4::SpeedButton1Click);
  AddGap(kGap);
  AddPictureButton("SpeedButton2", "print", QStringLiteral("Drukuj plik"), &TForm4::SpeedButton2Click);
  AddGap(kGap);
  AddPictureButton("SpeedButton5", "find", QStringLiteral("Szukaj ciągu znaków"), &TForm4::SpeedButton5Click);
}

void TForm4::AddEditButtons() {
  AddGap(kGap);
  AddPictureButton("SpeedButton8", "cut", QStringLiteral("Wytnij zaznaczony tekst"),
                   &TForm4::SpeedButton8Click);
  AddPictureButton("SpeedButton9", "copy", QStringLiteral("Kopiuj do schowka"), &TForm4::SpeedButton9Click);
  AddPictureButton("SpeedButton10", "paste", QStringLiteral("Wklej ze schowka"), &TForm4::SpeedButton10Click);
  AddGap(kGap);
  AddPictureButton("SpeedButton7", "undo", QStringLiteral("Cofanie o 1 krok"), &TForm4::SpeedButton7Click);
}

// Bold, the size by slider and by number, and the font dialog.
void TForm4::AddFontControls() {
  AddGap(kWideGap);
  AddPictureButton("SpeedButton6", "bold", QStringLiteral("font = [ Bold ]"), &TForm4::SpeedButton6Click);

  TrackBar1 = new QSlider(Qt::Horizontal, ToolBar1);
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  TrackBar1->setAccessibleName(QStringLiteral("Rozmiar czcionki"));
  TrackBar1->setFixedWidth(150);
  TrackBar1->setRange(5, 20);
  TrackBar1->setTickInterval(3);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  // Set before the signals are connected. The move from 5, the low end of the range, to 8 would
  // otherwise run TrackBar1Change while Edit1 is still null.
  TrackBar1->setValue(editorFont_.pointSize());
  connect(TrackBar1, &QSlider::valueChanged, this, &TForm4::TrackBar1Change);
  // The value may not change at the end of a drag, so valueChanged alone would leave the focus on
  // the slider; TrackBar1Change hands it back to the text.
  connect(TrackBar1, &QSlider::sliderReleased, this, &TForm4::TrackBar1Change);
  ToolBar1->addWidget(TrackBar1);

  Edit1 = new QLineEdit(QString::number(TrackBar1->value()), ToolBar1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setAccessibleName(QStringLiteral("Rozmiar czcionki w punktach"));
  Edit1->setFixedWidth(22);
  // Key presses in the box reach eventFilter first, which passes them to tek.
  Edit1->installEventFilter(this);
  ToolBar1->addWidget(Edit1);

  AddPictureButton("SpeedButton11", "font", QStringLiteral("font [do druku]"), &TForm4::SpeedButton11Click);
}

// The one button with a caption, in bold.
void TForm4::AddCloseButton() {
  AddGap(kWideGap);
  QToolButton* close = AddCommandButton("SpeedButton12", 106, &TForm4::SpeedButton12Click);
  close->setText(QStringLiteral("ZAMKNIJ"));
  QFont bold = close->font();
  bold.setBold(true);
  close->setFont(bold);
}

// The menu bar and the text area's pop-up menu.
void TForm4::BuildMenus() {
  BuildMainMenu();
  BuildPopupMenu();
}

// Binds a menu entry to the same kind of member function that a tool button takes, so that one
// command can serve both.
void TForm4::AddMenuItem(QMenu* menu, const char* name, const QString& text, void (TForm4::*command)()) {
  QAction* action = menu->addAction(text);
  action->setObjectName(QLatin1String(name));
  connect(action, &QAction::triggered, this, command);
}

void TForm4::BuildMainMenu() {
  // Makes a menu in the bar and gives it an object name; the bar owns the menu.
  auto menu = [this](const char* name, const QString& title) {
    QMenu* m = menuBar()->addMenu(title);
    m->setObjectName(QLatin1String(name));
    return m;
  };
  menuBar()->setObjectName(QStringLiteral("MainMenu1"));
  menuBar()->setAccessibleName(QStringLiteral("Menu"));

  QMenu* file = menu("Plik1", QStringLiteral("Plik"));
  AddMenuItem(file, "Nowy1", QStringLiteral("&Nowy"), &TForm4::SpeedButton4Click);
  AddMenuItem(file, "Otwrz1", QStringLiteral("&Otwórz..."), &TForm4::SpeedButton3Click);
  AddMenuItem(file, "Zapisz1", QStringLiteral("&Zapisz"), &TForm4::SpeedButton1Click);
  AddMenuItem(file, "Zapiszjako1", QStringLiteral("Zapisz &jako..."), &TForm4::Zapiszjako1Click);
  AddMenuItem(file, "Drukuj1", QStringLiteral("&Drukuj..."), &TForm4::SpeedButton2Click);
  AddMenuItem(file, "Wyjcie1", QStringLiteral("W&yjście"), &TForm4::SpeedButton12Click);

  QMenu* edit = menu("Edycja1", QStringLiteral("Edycja"));
  AddMenuItem(edit, "Cofnij1", QStringLiteral("Cofnij"), &TForm4::SpeedButton7Click);
  AddMenuItem(edit, "Wytnij1", QStringLiteral("&Wytnij"), &TForm4::SpeedButton8Click);
  AddMenuItem(edit, "Kopiuj1", QStringLiteral("&Kopiuj"), &TForm4::SpeedButton9Click);
  AddMenuItem(edit, "Wklej1", QStringLiteral("Wkl&ej"), &TForm4::SpeedButton10Click);

  QMenu* find = menu("Znajd1", QStringLiteral("Znajdź"));
  AddMenuItem(find, "Znajd2", QStringLiteral("Znajdź..."), &TForm4::SpeedButton5Click);

  // F10 opens the menu, as the desktop's key for menus does elsewhere.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  // Captures the menu's pointer by value, as the local variable is gone when the key is pressed;
  // the menu itself belongs to the window's menu bar.
  connect(menuKey, &QShortcut::activated, this,
          [this, file] { menuBar()->setActiveAction(file->menuAction()); });
}

void TForm4::BuildPopupMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  // Bound to the plain undo, unlike Cofnij in the main menu, which also marks the text as
  // modified.
  AddMenuItem(PopupMenu1, "Cofnij2", QStringLiteral("Cofnij"), &TForm4::Cofnij2Click);
  AddMenuItem(PopupMenu1, "Wytnij2", QStringLiteral("Wytnij"), &TForm4::SpeedButton8Click);
  AddMenuItem(PopupMenu1, "Kopiuj2", QStringLiteral("Kopiuj"), &TForm4::SpeedButton9Click);
  AddMenuItem(PopupMenu1, "Wklej2", QStringLiteral("Wklej"), &TForm4::SpeedButton10Click);
  // Replaces the text area's built-in context menu by the signal connected below.
  Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scrolling area Qt gives the position in the viewport's coordinates, so the viewport and
  // not Memo1 maps it to the screen.
  connect(Memo1, &QPlainTextEdit::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(at)); });
}

void TForm4::setDocumentPath(const std::filesystem::path& path) {
  // Assigned first, because caption, used for the title and the accessible texts below, is derived
  // from document_.
  document_ = path;
  setWindowTitle(LiteralTitle(caption()));
  Memo1->setAccessibleName(QStringLiteral("Tekst pliku %1").arg(FileNamePart(caption())));
  Memo1->setAccessibleDescription(caption());
}

QString TForm4::caption() const { return DisplayPath(document_); }

bool TForm4::isModified() const { return Memo1->document()->isModified(); }

// The text, encoding_ and the text area change only after a successful read. The path is left to
// the caller, who sets it with setDocumentPath.
bool TForm4::LoadFile(const std::filesystem::path& path) {
  QString error;
  std::optional<QString> text;
  TextEncoding encoding = TextEncoding::Windows1250;
  {
    // A large file takes a moment, which every window of the program shows.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor at the end of the inner block, on an exception too, and so before the
    // error box opens: the user does not answer it under a wait cursor.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    text = LoadTextFile(path, &error, &encoding);
    if (text) {
      // Kept for the next save, which writes the text back in the encoding it was read in.
      encoding_ = encoding;
      JoinLinesForTheTextArea(*text);
      Memo1->setPlainText(*text);
    }
  }
  if (!text) ShowErrorBox(error);
  return text.has_value();
}

void TForm4::DiscardAll() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* editor = qobject_cast<TForm4*>(window)) {
      // Set before close, which runs closeEvent at once; Onclose reads the flag there and skips
      // the question.
      editor->discarding_ = true;
      // Qt defers the deletion that WA_DeleteOnClose asks for, and topLevelWidgets returned a list
      // of its own, so the loop can go on over it.
      editor->close();
    }
  }
}

// Brings Memo1 in line with editorFont_ and editorColour_. Code that changes either member has to
// call this for the change to be seen.
void TForm4::ApplyEditorFont() {
  Memo1->setFont(editorFont_);
  QPalette colours = Memo1->palette();
  colours.setColor(QPalette::Text, editorColour_);
  Memo1->setPalette(colours);
}

void TForm4::SpeedButton4Click() {
  Memo1->clear();
  // An emptied window no longer holds the old file's text, so that file's encoding must not carry
  // over to the new document.
  encoding_ = TextEncoding::Windows1250;
  Memo1->document()->setModified(false);
  // A document that is new already keeps its path; otherwise a path for a new one is derived from
  // the present path.
  if (IsNewDocument(document_)) return;
  setDocumentPath(NewDocumentPath(document_));
}

void TForm4::SpeedButton3Click() {
  const std::optional<QString> path = RunOpenDialog(this, {workingFolder_, od1File_});
  if (!path) return;
  // Remembered even when the load below fails, so the next open dialog is given this choice. The
  // document's path changes only after a successful load.
  od1File_ = *path;
  if (LoadFile(PathFromText(*path))) setDocumentPath(PathFromText(*path));
}

void TForm4::SpeedButton1Click() { SaveDocument(); }

void TForm4::Zapiszjako1Click() { SaveAs(); }

// False means that the text was not saved, be it a cancelled dialog, a refused change of encoding
// or a failed write. spr relies on this to keep the window open.
bool TForm4::SaveDocument() {
  if (IsNewDocument(document_)) return SaveAs();
  return WriteTo(document_);
}

bool TForm4::SaveAs() {
  const std::optional<QString> path = RunSaveDialog(this, {workingFolder_, sd1File_});
  if (!path) return false;
  sd1File_ = *path;
  if (!WriteTo(PathFromText(*path))) return false;
  // The window takes the new path only once the file is written; after a failure it still belongs
  // to the old one. workingFolder_ does not follow.
  setDocumentPath(PathFromText(*path));
  return true;
}

bool TForm4::WriteTo(const std::filesystem::path& path) {
  const QString text = TextOfDocument(*Memo1->document());
  // A local copy, so that a refused or failed save leaves the document's encoding as it was.
  TextEncoding encoding = encoding_;
  // A UTF-8 document skips the check. For a Windows-1250 text holding "→" the user is asked; Yes
  // turns this save to UTF-8, and No ends it before a file is touched.
  if (encoding == TextEncoding::Windows1250) {
    if (const std::optional<QString> outside = CharacterOutsideWindows1250(text)) {
      // The file changes its encoding only when the user says so.
      const QString question =
          QStringLiteral(
              "%1 nie należy do strony kodowej Windows-1250, w której jest zapisany plik "
              "\"%2\".\nZapisać plik w UTF-8?")
              .arg(*outside, DisplayPath(path));
      if (AskBox({ApplicationTitle(), question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No}) !=
          QMessageBox::Yes)
        return false;
      encoding = TextEncoding::Utf8;
    }
  }
  QString error;
  if (!SaveTextFile(path, text, &error, encoding)) {
    ShowErrorBox(error);
    return false;
  }
  // Reached only after a successful write. Later saves then use the new encoding without asking
  // again, and closing does not ask until the text is modified.
  encoding_ = encoding;
  Memo1->document()->setModified(false);
  return true;
}

// Prints in three steps: the dialog sets up the printer, r1_ takes a copy of the text with its
// font and colour, and PrintOnPrinter prints that copy and reports its progress. printer_ is kept,
// so its settings last for the window's next print.
void TForm4::SpeedButton2Click() {
  // Filled after the dialog, which may change the printer and its resolution.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // Until a file is chosen there, printing to a file offers one in the working folder.
  const QString printFile = printer_->outputFileName().isEmpty() && !workingFolder_.isEmpty()
                                ? workingFolder_ + FileNamePart(caption()) + QStringLiteral(".pdf")
                                : QString();
  // Cancelling leaves r1_ and printedPages_ as the previous print set them. A document blh_n.1 is
  // offered as blh_n.1.pdf when no output file has been chosen.
  if (!RunPrintDialog(this, *printer_, printFile)) return;
  r1_.Fill(TextOfDocument(*Memo1->document()), editorFont_, editorColour_);
  // The job carries the file's name without its folder.
  printer_->setDocName(FileNamePart(caption()));

  // A long text takes a while: the dialog shows how far it got, and cancels.
  QProgressDialog progress(QStringLiteral("Drukowanie: %1").arg(FileNamePart(caption())),
                           QStringLiteral("Anuluj"), 0, int(r1_.lineCount()), this);
  progress.setObjectName(QStringLiteral("PrintProgress"));
  progress.setWindowTitle(ApplicationTitle());
  progress.setWindowModality(Qt::ApplicationModal);
  // A job expected to end within half a second goes by without the dialog.
  progress.setMinimumDuration(500);
  // With automatic closing and resetting, the dialog would end itself on reaching its maximum, the
  // line count; here it lasts until the close below.
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  // Gets the number of lines done; returning false asks for the print to stop.
  const PrintResult printed = PrintOnPrinter(r1_, *printer_, [&progress](qsizetype linesDone) {
    progress.setValue(int(linesDone));  // a modal dialog takes its events here
    return !progress.wasCanceled();
  });
  // Stored for a cancelled or failed print as well, so it can be less than the whole text needs.
  printedPages_ = printed.pages;
  progress.close();
  // A cancelled print ends without a box, since the user asked for it.
  if (printed.outcome == PrintOutcome::Failed) ShowErrorBox(printed.error);
}

void TForm4::SpeedButton5Click() {
  if (!fd1_) {
    // Made once and then reused. The connection belongs in this branch: made at each call, it
    // would run the search several times for one press.
    fd1_ = new FindDialog(this);
    connect(fd1_, &FindDialog::findNextRequested, this, &TForm4::asqwe);
  }
  fd1_->show();
  fd1_->raise();
  fd1_->activateWindow();
}

void TForm4::asqwe() {
  // The dialog does not exist before the first Find, so a call before that finds nothing to search
  // for and returns.
  const QString needle = fd1_ ? fd1_->searchText() : QString();
  if (needle.isEmpty()) return;
  Memo1->setFocus();
  const QTextCursor selection = Memo1->textCursor();
  // A repeated search starts one character past the end of the previous match,
  // not at it, as the editor always has: an occurrence that touches the match
  // ("abab") is not found.
  const qsizetype start = selection.selectedText() == needle
                              ? selection.selectionStart() + selection.selectedText().size() + 1
                              : 0;
  // An index in this text equals a position in the document, as one "\n" stands for each line
  // break. In "ab ab" the first match at 0 gives a start of 0 + 2 + 1 = 3, where the second one is
  // found.
  const qsizetype found = TextOfDocument(*Memo1->document()).indexOf(needle, start, Qt::CaseSensitive);
  if (found < 0) {
    // The selection is left as it was. There is no wrapping round to the top of the text.
    AskBox({QStringLiteral("Informacja"), QStringLiteral("Nie można odnaleźć łańcucha"), QMessageBox::NoIcon,
            QMessageBox::Ok});
    return;
  }
  QTextCursor match(Memo1->document());
  // The first call sets both ends at the match; the second moves only the cursor, which selects
  // the characters between.
  match.setPosition(int(found));
  match.setPosition(int(found + needle.size()), QTextCursor::KeepAnchor);
  Memo1->setFocus();
  Memo1->setTextCursor(match);
}

void TForm4::SpeedButton8Click() { Memo1->cut(); }

void TForm4::SpeedButton9Click() { Memo1->copy(); }

void TForm4::SpeedButton10Click() { Memo1->paste(); }

void TForm4::SpeedButton7Click() {
  Memo1->undo();
  // Undoing back to the saved state would clear the modified mark. Setting it again makes closing
  // ask after this undo, unlike after Cofnij2Click.
  Memo1->document()->setModified(true);
}

void TForm4::Cofnij2Click() { Memo1->undo(); }

void TForm4::SpeedButton6Click() {
  // Only a font that is bold and nothing else turns to regular. Bold italic becomes plain bold at
  // the first press and regular at the second, so a press also drops italic, underline and
  // strike-out.
  const bool boldOnly =
      editorFont_.bold() && !editorFont_.italic() && !editorFont_.underline() && !editorFont_.strikeOut();
  editorFont_.setBold(!boldOnly);
  editorFont_.setItalic(false);
  editorFont_.setUnderline(false);
  editorFont_.setStrikeOut(false);
  // A font from the dialog names its style ("Italic"), and a named style
  // outweighs the weight and slant set above.
  editorFont_.setStyleName(QString());
  ApplyEditorFont();
}

void TForm4::TrackBar1Change() {
  editorFont_.setPointSize(TrackBar1->value());
  ApplyEditorFont();
  // Does not come back here: Edit1 is watched for key presses, not for changes of its text.
  Edit1->setText(QString::number(TrackBar1->value()));
  Memo1->setFocus();
}

// Other keys are ignored here and edit the box as usual, so a half-typed number has no effect
// until Enter.
void TForm4::tek(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  const std::optional<int> size = ParseDecimalInteger(Edit1->text());
  if (!size) {
    ShowErrorBox(QStringLiteral("'%1' is not a valid integer value").arg(Edit1->text()));
    return;
  }
  // Two limits work together: 3 and 4 are let through and the slider raises them to 5, while 2 or
  // 21 is refused and the box shows the slider's size again.
  if (*size < 3 || *size > 20) {
    Edit1->setText(QString::number(TrackBar1->value()));
    return;
  }
  // The slider keeps within 5..20; a move runs TrackBar1Change.
  TrackBar1->setValue(*size);
}

void TForm4::SpeedButton11Click() {
  const std::optional<FontChoice> chosen = RunFontDialog(this, fontDialogChoice_);
  if (!chosen) return;
  // Kept apart from editorFont_: a later change by the bold button or the slider does not alter
  // what the dialog opens with.
  fontDialogChoice_ = *chosen;
  editorFont_ = chosen->font;
  editorColour_ = chosen->colour;
  ApplyEditorFont();
}

void TForm4::SpeedButton12Click() { close(); }

bool TForm4::spr() {
  if (!isModified()) return true;
  switch (AskBox({QStringLiteral("Parvel"), QStringLiteral("Czy zapisać zmiany ?"), QMessageBox::NoIcon,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel})) {
    case QMessageBox::Yes:
      // A save that is cancelled or fails returns false, so the text is not lost by closing.
      return SaveDocument();
    case QMessageBox::No:
      Memo1->document()->setModified(false);
      return true;
    // Cancel, or an answer other than Yes and No, keeps the window open.
    default:
      return false;
  }
}

void TForm4::Onclose(QCloseEvent* event) {
  // The order matters: with discarding_ set, spr is not run and no box can hold up the end of the
  // program.
  if (discarding_ || spr()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm4::closeEvent(QCloseEvent* event) { Onclose(event); }

// A window manager tells the frame only after the window is shown, by moving
// the window into it: the outer size and the centre are then set again.
void TForm4::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // Equal sizes mean that there is no frame yet, so a later move is awaited.
  if (sizedInItsFrame_ || frameGeometry().size() == size()) return;
  // Set before the call below, which moves the window and so can bring on this event again.
  sizedInItsFrame_ = true;
  PlaceAtScreenCentre(this);
}

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
  // tek only looks at the key. The base class then decides whether the event goes on, so typing in
  // the box still works.
  if (watched == Edit1 && event->type() == QEvent::KeyPress) tek(static_cast<QKeyEvent*>(event)->key());
  return QMainWindow::eventFilter(watched, event);
}

// The path is set before the load because workingFolder_ is taken from the caption. The folder is
// set only here, so opening or saving elsewhere later does not change it.
TForm4* OpenInEditor(const std::filesystem::path& path) {
  auto* editor = new TForm4;
  editor->setDocumentPath(path);
  editor->workingFolder_ = FolderPart(editor->caption());
  std::error_code unknown;
  // The overload with an error code does not throw: a path that cannot be examined counts as no
  // regular file, as a missing one or a folder does, and the window starts with a blank.
  if (std::filesystem::is_regular_file(path, unknown)) {
    if (!editor->LoadFile(path)) {
      // Deleted directly, as a window that was never shown gets no close that would delete it.
      delete editor;
      return nullptr;
    }
  } else {
    editor->Memo1->setPlainText(QStringLiteral(" "));
  }
  editor->show();
  // Placed after showing, when the frame's size may be known; if it comes later, moveEvent places
  // the window again.
  PlaceAtScreenCentre(editor);
  // Comes last, so that filling in the text does not count as a change and closing an untouched
  // window asks nothing.
  editor->Memo1->document()->setModified(false);
  return editor;
}

}  // namespace ortava::ui
