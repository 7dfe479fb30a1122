// The text editor window TForm4: a small plain-text editor in which the user
// views, creates, edits, prints and saves the program's data files. Every
// window is independent and knows its document only by its caption, the full
// path of the document's file. No file stays open between commands.
#pragma once

#include <filesystem>
#include <memory>

#include <QColor>
#include <QFont>
#include <QMainWindow>
#include <QString>

#include "tasks/records/TextEncoding.h"
#include "ui/Unit4/EditorDialogs.h"
#include "ui/Unit4/PrintCopy.h"

class QCloseEvent;
class QMoveEvent;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QSlider;
class QToolBar;
class QToolButton;

namespace ortava::ui {

class FindDialog;

class TForm4 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm4(QWidget* parent = nullptr);
  ~TForm4() override;

  // The document's full path, the only record of which file the text belongs to.
  const std::filesystem::path& documentPath() const { return document_; }
  void setDocumentPath(const std::filesystem::path& path);
  // The caption: the document's path as shown in the window title.
  QString caption() const;
  bool isModified() const;
  // How the document's file is read and written: the encoding judged at its
  // loading, Windows-1250 for a new document.
  TextEncoding encoding() const { return encoding_; }
  QFont editorFont() const { return editorFont_; }
  QColor editorColour() const { return editorColour_; }
  // r1 as the latest print left it, and the pages that print began.
  const PrintCopy& printCopy() const { return r1_; }
  int printedPages() const { return printedPages_; }
  FindDialog* findDialog() const { return fd1_; }

  // Replaces the whole text by the file's content, read in its encoding; on
  // failure shows the error box and leaves the text as it was.
  bool LoadFile(const std::filesystem::path& path);

  // Closes every editor window without the save prompt; unsaved changes are
  // lost. The main window calls this when the program ends.
  static void DiscardAll();

  // The commands. Each control, menu item and pop-up item that gives a
  // command is bound to the one function of that command.
  void SpeedButton4Click();   // New: tool button 1, Plik > Nowy
  void SpeedButton3Click();   // Open: tool button 2, Plik > Otwórz...
  void SpeedButton1Click();   // Save: tool button 3, Plik > Zapisz
  void Zapiszjako1Click();    // Save as: Plik > Zapisz jako...
  void SpeedButton2Click();   // Print: tool button 4, Plik > Drukuj...
  void SpeedButton5Click();   // Find: tool button 5, Znajdź > Znajdź...; opens fd1
  void asqwe();               // the search, at each find-next press of fd1
  void SpeedButton8Click();   // Cut: tool button 6, Edycja > Wytnij (Wytnij1), pop-up Wytnij (Wytnij2)
  void SpeedButton9Click();   // Copy: tool button 7, Edycja > Kopiuj (Kopiuj1), pop-up Kopiuj (Kopiuj2)
  void SpeedButton10Click();  // Paste: tool button 8, Edycja > Wklej (Wklej1), pop-up Wklej (Wklej2)
  void SpeedButton7Click();   // Undo and mark: tool button 9, Edycja > Cofnij (Cofnij1)
  void Cofnij2Click();        // Undo without marking: pop-up Cofnij
  void SpeedButton6Click();   // Bold: tool button 10
  void TrackBar1Change();     // Size by slider: every move of TrackBar1 and the end of a drag
  void tek(int key);          // Size by number: every key pressed in Edit1; acts on Enter
  void SpeedButton11Click();  // Font: tool button 13
  void SpeedButton12Click();  // Close: "ZAMKNIJ" and Plik > Wyjście (Wyjcie1); closes through Onclose
  // The close prompt: true when the window may close (saved, discarded or
  // unchanged), false when it stays open.
  bool spr();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend TForm4* OpenInEditor(const std::filesystem::path& path);

  void Onclose(QCloseEvent* event);  // the window's own close: close box, system menu or key
  void BuildToolBar();
  void CreateToolBar();
  void AddGap(int width);
  QToolButton* AddCommandButton(const char* name, int width, void (TForm4::*command)());
  void AddPictureButton(const char* name, const char* picture, const QString& tooltip,
                        void (TForm4::*command)());
  void AddFileButtons();
  void AddEditButtons();
  void AddFontControls();
  void AddCloseButton();
  void BuildMenus();
  void AddMenuItem(QMenu* menu, const char* name, const QString& text, void (TForm4::*command)());
  void BuildMainMenu();
  void BuildPopupMenu();
  void ApplyEditorFont();
  // Save as a command: a new document asks for a name as Save as does.
  bool SaveDocument();
  bool SaveAs();
  bool WriteTo(const std::filesystem::path& path);

  std::filesystem::path document_;
  TextEncoding encoding_ = TextEncoding::Windows1250;
  QFont editorFont_;
  QColor editorColour_;          // the colour of the editor font
  FontChoice fontDialogChoice_;  // FontDialog1 opens with the font and colour last chosen in it
  QString workingFolder_;  // where od1, sd1 and printing to a file start: the folder OpenInEditor was given
  QString od1File_;        // the file last chosen in od1
  QString sd1File_;        // the file last chosen in sd1
  bool discarding_ = false;
  bool sizedInItsFrame_ = false;  // the outer size set once the window manager's frame is known

  QToolBar* ToolBar1 = nullptr;
  QSlider* TrackBar1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  FindDialog* fd1_ = nullptr;          // made at the first Find
  std::unique_ptr<QPrinter> printer_;  // pd1's printer, made at the first Print
  PrintCopy r1_;                       // the hidden print copy
  int printedPages_ = 0;
};

// Opens a new editor window on the path (never reusing one), whole however
// long: the caption is the path unchanged; the text is the file's content when a regular file is
// there, otherwise one line holding a single blank (no file is made). The
// path's folder, the working folder for the main window's panels, is where
// the window's open, save and print-to-file dialogs start. The window deletes
// itself when closed. nullptr when the file exists but cannot
// be read; the error box was shown.
TForm4* OpenInEditor(const std::filesystem::path& path);

}  // namespace ortava::ui
