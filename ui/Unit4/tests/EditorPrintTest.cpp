// Printing: the print copy r1 with the editor font and the first-line indent,
// printed to a PDF file as a job named after the document's file.
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ui/Unit4/EditorDialogs.h"
#include "ui/Unit4/PrintCopy.h"
#include "ui/Unit4/Unit4.h"
#include "ui/Unit4/tests/EditorTestSupport.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/tests/BoxRecorder.h"

using namespace ortava::ui;

namespace {

// The PDF's /Title: a literal string, UTF-16 after a byte-order mark.
QString PdfTitle(const QByteArray& pdf) {
  // Finds the title by searching the raw bytes, without parsing the file's structure; this needs
  // the title to be stored uncompressed.
  qsizetype at = pdf.indexOf("/Title");
  if (at < 0) return QStringLiteral("<no title>");
  at = pdf.indexOf('(', at) + 1;
  QByteArray raw;
  for (; at < pdf.size() && pdf[at] != ')'; ++at) {
    // A backslash escapes the byte after it. Without this step an escaped ")" within the title
    // would end the loop too early.
    if (pdf[at] == '\\') ++at;
    raw += pdf[at];
  }
  if (!raw.startsWith("\xFE\xFF")) return QString::fromLatin1(raw);
  QString title;
  // Starts behind the two bytes of the mark and joins pairs, high byte first: 0x01 and 0x05 give
  // 0x0105, "ą". The casts to uchar keep bytes from 0x80 up from being extended as negative
  // numbers.
  for (qsizetype i = 2; i + 1 < raw.size(); i += 2)
    title += QChar(ushort(uchar(raw[i]) << 8 | uchar(raw[i + 1])));
  return title;
}

// A word as found on the printed page, so that tests can check both what was printed and where.
struct PdfWord {
  int page;
  QString text;
  QRectF box;  // in points from the page's top-left corner
};

// The words of the PDF with their boxes, as poppler's pdftotext finds them.
std::vector<PdfWord> PdfWords(const QString& pdfPath) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
  // Ends the whole test program: without the tool's output there is nothing to compare.
  if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0) qFatal("pdftotext failed");
  const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
  // Matches either the start of a page or one word with its four coordinates, so a single pass
  // meets pages and words in the order of the output.
  const QRegularExpression item(
      QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                     "yMax=\"([0-9.]+)\">([^<]*)</word>"));
  std::vector<PdfWord> words;
  // Raised at each page start before that page's words, so the first page is 1.
  int page = 0;
  for (auto it = item.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0) == QLatin1String("<page ")) {
      ++page;
      continue;
    }
    words.push_back({page, m.captured(5),
                     QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
  }
  // In reading order: page, line, then left to right.
  std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
    // Tops are rounded to whole points, so words of one line that differ by a fraction still
    // compare as equal and are ordered by their left edges: 43.2 and 43.4 both become 43.
    return std::tuple(a.page, qRound(a.box.top()), a.box.left()) <
           std::tuple(b.page, qRound(b.box.top()), b.box.left());
  });
  return words;
}

// The PDF's text, line by line, as poppler's pdftotext reads it.
QStringList PdfLines(const QString& pdfPath) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
  // Waits without a time limit, as the text may run to tens of thousands of lines.
  if (!pdftotext.waitForFinished(-1) || pdftotext.exitCode() != 0) qFatal("pdftotext failed");
  return QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\n');
}

// The first page at 150 dpi, as poppler's pdftoppm draws it.
QImage RenderedFirstPage(const QString& pdfPath) {
  QProcess pdftoppm;
  // With no output name given, pdftoppm writes the picture to its standard output, where it is
  // read below.
  pdftoppm.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"), QStringLiteral("1"),
                  QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdfPath});
  if (!pdftoppm.waitForFinished(-1) || pdftoppm.exitCode() != 0) qFatal("pdftoppm failed");
  return QImage::fromData(pdftoppm.readAllStandardOutput(), "PNG");
}

int PdfPageCount(const QByteArray& pdf) {
  // The class [^s] keeps the page tree's "/Type /Pages" out of the count and lets "/Type /Page"
  // in.
  return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// The number makes each line different, so a lost, repeated or misplaced one shows up in a
// comparison.
QString NumberedLine(int i) {
  return QStringLiteral("P%1 51 32 19.85593 19 36 3.24319 34.538 ETRF-89(PL)").arg(i);
}

QString NumberedLines(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << NumberedLine(i);
  return lines.join(u'\n');
}

}  // namespace

// Each private slot but init and cleanup is a test, and Qt Test runs these two around each one.
// The print dialog is replaced by a function that sends the job to out.pdf in a temporary folder,
// and message boxes are recorded in boxes, so no test waits for a user.
class EditorPrintTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir;
  // Optional, so that each test can start with a fresh recorder and cleanup can end it at a chosen
  // moment.
  std::optional<BoxRecorder> boxes;
  std::optional<ScopedEditorDialogs> dialogs;
  // What the replaced print dialog returns: false plays a user who cancels.
  bool printAnswer = true;
  int printDialogs = 0;
  QRectF printableArea;  // in points on the page, as the print dialog left the printer

  QString Path(const QString& name) const { return dir->filePath(name); }

 private slots:
  // The fields are reset here because one test object runs all the tests, and a test may change
  // them.
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    printAnswer = true;
    printDialogs = 0;
    boxes.emplace();
    EditorDialogs toPdf;
    toPdf.print = [this](QWidget*, QPrinter& printer, const QString&) {
      ++printDialogs;
      // Set up even when the answer is false, so a cancelled dialog leaves a printer that could
      // print; cancelPrintsNothing then shows that the answer alone stops the job.
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(Path("out.pdf"));
      // Read after the output format is set, since the printable area depends on it. The tests
      // measure the positions of words from this rectangle.
      printableArea = printer.pageRect(QPrinter::Point);
      return printAnswer;
    };
    dialogs.emplace(toPdf);
  }
  void cleanup() {
    // Comes first, while the replaced dialogs and the box recorder are still in place; these then
    // go in the reverse order of their making.
    ForgetEditors();
    dialogs.reset();
    boxes.reset();
  }

  void printsEveryLineIndentedInTheEditorFontAsAJobNamedAfterTheFile() {
    // No such file exists in the fresh folder, so the editor opens with its single blank, which
    // the text below replaces.
    TForm4* editor = OpenInEditor(Path("blh_n.1").toStdString());
    auto* memo = editor->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    memo->setPlainText(QStringLiteral("P1  52 10 00.0\nP2  53 11 00.0\n\nP4"));
    memo->document()->setModified(false);
    QTextCursor selection(memo->document());
    // Selects characters 3 to 6 so that the end of the test can show that printing moved neither
    // end of the selection.
    selection.setPosition(3);
    selection.setPosition(6, QTextCursor::KeepAnchor);
    memo->setTextCursor(selection);
    editor->SpeedButton6Click();  // bold

    editor->SpeedButton2Click();
    QVERIFY(boxes->shown.empty());

    const QByteArray pdf = ReadBytes(Path("out.pdf"));
    QVERIFY(pdf.startsWith("%PDF"));
    QCOMPARE(PdfTitle(pdf), QStringLiteral("blh_n.1"));

    const PrintCopy& r1 = editor->printCopy();
    // The empty third line counts as well, though it puts no word on the page.
    QCOMPARE(r1.lineCount(), 4);
    QCOMPARE(r1.font().family(), QStringLiteral("Courier New"));
    QCOMPARE(r1.font().pointSize(), 8);
    QVERIFY(r1.font().bold());
    QCOMPARE(editor->printedPages(), 1);

    // On the page: the text's words only (no page number), each line 35 points in, from the top.
    const std::vector<PdfWord> words = PdfWords(Path("out.pdf"));
    QStringList texts;
    for (const PdfWord& word : words) texts << word.text;
    QCOMPARE(texts, QStringList({"P1", "52", "10", "00.0", "P2", "53", "11", "00.0", "P4"}));
    // The lines hold 4, 4, 0 and 1 words, so words 0, 4 and 8 each begin a line.
    for (const PdfWord* first : {&words[0], &words[4], &words[8]}) {
      QCOMPARE(first->page, 1);
      QVERIFY2(qAbs(first->box.left() - printableArea.left() - 35.0) < 0.5,
               qPrintable(QString::number(first->box.left())));
    }
    // The first line may start up to 8 points below the top of the printable area.
    QVERIFY(words[0].box.top() >= printableArea.top() && words[0].box.top() < printableArea.top() + 8);

    // Printing leaves the text area alone.
    QCOMPARE(memo->textCursor().selectionStart(), 3);
    QCOMPARE(memo->textCursor().selectionEnd(), 6);
    QVERIFY(!editor->isModified());
  }

  void printCopyTakesTheEditorColour() {
    TForm4* editor = OpenInEditor(Path("bl").toStdString());
    EditorDialogs maroon;
    // Returns the editor's present font with a new colour, so only the colour changes.
    maroon.font = [editor](QWidget*, const FontChoice&) {
      return std::optional<FontChoice>({editor->editorFont(), QColor(128, 0, 0)});
    };
    {
      // The font dialog is replaced within this block only; the print below needs the dialogs that
      // init put in place.
      const ScopedEditorDialogs fontDialog(maroon);
      editor->SpeedButton11Click();
    }
    editor->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(QStringLiteral("P1\nP2"));
    editor->SpeedButton2Click();
    QCOMPARE(editor->printCopy().colour(), QColor(128, 0, 0));
    QVERIFY(boxes->shown.empty());
    // The letters on the page are maroon, and nothing is black.
    const QImage page = RenderedFirstPage(Path("out.pdf"));
    int maroonPixels = 0, blackPixels = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor pixel = page.pixelColor(x, y);
        // Pure maroon is 128, 0, 0 and passes. The paler pixels at the edges of the letters fail
        // on green and blue and are not counted on either side.
        if (pixel.red() > 100 && pixel.green() < 40 && pixel.blue() < 40) ++maroonPixels;
        if (pixel.red() < 40 && pixel.green() < 40 && pixel.blue() < 40) ++blackPixels;
      }
    QVERIFY(maroonPixels > 10);
    // A count of zero shows that no letter was drawn in the default black.
    QCOMPARE(blackPixels, 0);
  }

  void longTextGoesOnToNewPages() {
    TForm4* editor = OpenInEditor(Path("bl").toStdString());
    QStringList lines;
    for (int i = 0; i < 400; ++i) lines << QStringLiteral("P%1 52 10 00.0").arg(i);
    editor->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(lines.join(u'\n'));
    editor->SpeedButton2Click();
    const int pages = editor->printedPages();
    QVERIFY(pages > 1);
    QCOMPARE(PdfPageCount(ReadBytes(Path("out.pdf"))), pages);
    // Every line once, in order, and each page starts at the top of its printable area.
    const std::vector<PdfWord> words = PdfWords(Path("out.pdf"));
    // Each of the 400 lines has four words, P0, 52, 10 and 00.0 for the first, which makes 1600.
    QCOMPARE(words.size(), size_t(400 * 4));
    for (std::size_t i = 0; i < words.size(); i += 4) {
      QCOMPARE(words[i].text, QStringLiteral("P%1").arg(i / 4));
      // Compares the page with that of the previous line's first word, four places back. The test
      // for 0 comes first, so i - 4 cannot go below zero.
      if (i == 0 || words[i].page != words[i - 4].page) {
        QVERIFY(words[i].box.top() >= printableArea.top() && words[i].box.top() < printableArea.top() + 8);
      }
    }
    // The last line lies on the last page counted, so no empty page follows it.
    QCOMPARE(words.back().page, pages);
  }

  // A long file prints in time linear in its pages, every line on them.
  void printsFiftySixThousandLinesEveryOne() {
    TForm4* editor = OpenInEditor(Path("bln").toStdString());
    editor->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(NumberedLines(56'000));
    editor->SpeedButton2Click();
    QVERIFY(boxes->shown.empty());
    QStringList printed;
    for (const QString& line : PdfLines(Path("out.pdf")))
      if (!line.trimmed().isEmpty()) printed << line.trimmed();
    QCOMPARE(printed.size(), 56'000);
    for (int i = 0; i < 56'000; ++i) QCOMPARE(printed[i], NumberedLine(i));
    QCOMPARE(PdfPageCount(ReadBytes(Path("out.pdf"))), editor->printedPages());
  }

  // Anuluj in the progress dialog stops the job at the page it reached: no
  // file, not even a part of one, and no box.
  void cancelMidPrintWritesNothing() {
    // An older file of the same name shows whether a cancelled job touches what was there.
    WriteBytes(Path("out.pdf"), "old");
    TForm4* editor = OpenInEditor(Path("bln").toStdString());
    editor->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(NumberedLines(200'000));
    QTimer canceller;
    int shownAt = -1;
    // SpeedButton2Click does not return until the print ends. The timer still fires, because the
    // progress dialog handles events whenever its value is set.
    connect(&canceller, &QTimer::timeout, editor, [&] {
      auto* progress = editor->findChild<QProgressDialog*>(QStringLiteral("PrintProgress"));
      // shownAt stays -1 until the dialog is seen, so the job is cancelled once and at a known
      // line.
      if (progress && progress->isVisible() && shownAt < 0) {
        shownAt = progress->value();
        progress->cancel();
      }
    });
    canceller.start(10);
    editor->SpeedButton2Click();
    // More than zero means that some lines were done before the cancel, so the job was stopped
    // midway and not at its start.
    QVERIFY2(shownAt > 0, "the progress dialog never showed");
    QVERIFY(editor->printedPages() > 0);
    // 200,000 / 40 = 5000 pages is the bound: stopping early has to leave the count below it.
    QVERIFY(editor->printedPages() < 200'000 / 40);
    QCOMPARE(ReadBytes(Path("out.pdf")), QByteArray("old"));
    // The only file left is out.pdf itself. Hidden files are counted too, so a temporary file left
    // behind would be noticed.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(boxes->shown.empty());
  }

  void cancelPrintsNothing() {
    printAnswer = false;
    TForm4* editor = OpenInEditor(Path("bl").toStdString());
    editor->SpeedButton2Click();
    // Gives the same command through the menu, so the two dialogs counted below stand for the two
    // ways of calling it.
    editor->findChild<QAction*>(QStringLiteral("Drukuj1"))->trigger();
    QCOMPARE(printDialogs, 2);
    QVERIFY(!QFile::exists(Path("out.pdf")));
    QVERIFY(boxes->shown.empty());
  }

  void printerThatCannotStartShowsTheErrorBox() {
    TForm4* editor = OpenInEditor(Path("bl").toStdString());
    EditorDialogs toMissingFolder;
    toMissingFolder.print = [this](QWidget*, QPrinter& printer, const QString&) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      // The folder "missing" is not there, so the output file cannot be created. The dialog still
      // returns true, and the failure comes from the print itself.
      printer.setOutputFileName(Path("missing/out.pdf"));
      return true;
    };
    const ScopedEditorDialogs failingPrinter(toMissingFolder);
    editor->SpeedButton2Click();
    QCOMPARE(boxes->shown.size(), size_t(1));
    QCOMPARE(boxes->shown[0].icon, QMessageBox::Critical);
    // The user has to learn which file could not be written, so the path must appear in the
    // message.
    QVERIFY(boxes->shown[0].text.contains(Path("missing/out.pdf")));
  }
};

QTEST_MAIN(EditorPrintTest)
#include "EditorPrintTest.moc"
