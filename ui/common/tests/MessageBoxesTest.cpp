/*
 * Tests the message boxes in two ways. What goes through AskBox ends in a BoxRecorder, which notes
 * the request and answers it, so nothing appears on the screen; what is tested of the layout, the
 * details and the buttons is read from real boxes made by CreateBox, which the recorder does not
 * touch. The application object is an OrtavaApplication, so that errors thrown in event handlers
 * take the program's own way to the box.
 */
#include "ui/common/MessageBoxes.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include "ui/common/OrtavaApplication.h"
#include "ui/common/QtTranslation.h"
#include "ui/common/tests/BoxRecorder.h"

using namespace ortava::ui;

class MessageBoxesTest : public QObject {
  Q_OBJECT

  std::optional<BoxRecorder> boxes;

 private slots:
  // Runs before every test and every data row. The title is shared by the whole process, and one
  // test leaves it as "ORTAVA".
  void init() {
    SetApplicationTitle(QStringLiteral("Ortava"));
    boxes.emplace();
  }
  // Ends the recorder's guard after each test, which empties the answerer's slot again before the
  // next recorder fills it.
  void cleanup() { boxes.reset(); }

  void noticeBearsTheApplicationTitle() {
    ShowNoticeBox(QStringLiteral(" koniec obliczeń "));
    // The caption is taken when the box is asked for, so the first request keeps the old title.
    SetApplicationTitle(QStringLiteral("ORTAVA"));
    ShowNoticeBox(QStringLiteral("x"));
    QCOMPARE(boxes->shown.size(), size_t(2));
    QCOMPARE(boxes->shown[0].caption, QStringLiteral("Ortava"));
    QCOMPARE(boxes->shown[0].text, QStringLiteral(" koniec obliczeń "));
    QCOMPARE(boxes->shown[0].icon, QMessageBox::NoIcon);
    QCOMPARE(boxes->shown[1].caption, QStringLiteral("ORTAVA"));
  }

  void informationHasItsOwnCaptionAndIcon() {
    ShowInformationBox(QStringLiteral("*** Brak zbioru danych "));
    QCOMPARE(boxes->shown.at(0).caption, QStringLiteral("Information"));
    QCOMPARE(boxes->shown.at(0).icon, QMessageBox::Information);
    QCOMPARE(boxes->shown.at(0).text, QStringLiteral("*** Brak zbioru danych "));
  }

  // A nested answerer answers while it lives; then the one it replaced answers again.
  void anAnswererGivesWayToTheOneItReplacedWhenItGoes() {
    {
      // Declared before the guard, whose answerer holds a reference to it and so must go first.
      std::vector<QString> inner;
      const ScopedBoxAnswerer nested([&](const BoxRequest& request) {
        inner.push_back(request.text);
        return QMessageBox::Cancel;
      });
      // Cancel tells the two answerers apart: the recorder, with no answer queued, would say OK.
      QCOMPARE(AskBox({QStringLiteral("Parvel"), QStringLiteral("a"), QMessageBox::NoIcon,
                       QMessageBox::Ok | QMessageBox::Cancel}),
               QMessageBox::Cancel);
      QCOMPARE(inner, std::vector<QString>{QStringLiteral("a")});
    }
    ShowNoticeBox(QStringLiteral("b"));
    // The recorder has not seen "a": a request reaches the innermost answerer only.
    QCOMPARE(boxes->Texts(), QStringList{QStringLiteral("b")});
  }

  void errorGetsAFullStopOnlyAfterCharactersSortingAfterThePoint_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shownText");
    QTest::newRow("letter") << "'abc' is not a valid integer value"
                            << "'abc' is not a valid integer value.";
    QTest::newRow("point") << "Done."
                           << "Done.";
    // "!" is 0x21 and "." is 0x2E, so the mark sorts before the point and nothing is added; the
    // quote in the next row is 0x22.
    QTest::newRow("exclamation") << "Stop!"
                                 << "Stop!";
    QTest::newRow("closing quote") << "Cannot open \"x\""
                                   << "Cannot open \"x\"";
    // "5" is 0x35, after the point, and so gets the full stop.
    QTest::newRow("digit") << "code 5"
                           << "code 5.";
    QTest::newRow("Polish letter") << "błąd"
                                   << "błąd.";
    // An empty message has no last character to look at and must stay empty.
    QTest::newRow("empty") << ""
                           << "";
  }
  void errorGetsAFullStopOnlyAfterCharactersSortingAfterThePoint() {
    QFETCH(QString, message);
    QFETCH(QString, shownText);
    ShowErrorBox(message);
    QCOMPARE(boxes->shown.at(0).text, shownText);
    QCOMPARE(boxes->shown.at(0).icon, QMessageBox::Critical);
    QCOMPARE(boxes->shown.at(0).caption, QStringLiteral("Ortava"));
  }

  // The label's text laid out as the box draws it: the lines it breaks into.
  static QStringList ShownLines(const QMessageBox& box) {
    // Qt's own object name for the text label, the same that CreateBox looks up for the tooltip.
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The width has to be set before the next createLine, which starts where this line ends. It
      // is the label's real width, so the box must have been shown first.
      line.setLineWidth(label->contentsRect().width());
      // The joiners go, but the no-break spaces stay inside the line for the caller to turn back
      // into blanks.
      lines << label->text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).trimmed();
    }
    layout.endLayout();
    return lines;
  }

  void aQuotedPathIsNeverBrokenAcrossLines() {
    const QString path = QStringLiteral("/home/geodeta/pomiary 2024/obiekt nr 7 - Wola Mała/wyniki/BLH_n.1");
    const QString text = QStringLiteral(
                             "Cannot create file \"%1\". Istniejący plik nie jest zapisywalny i żaden "
                             "inny plik w tym folderze również nie może zostać zapisany.")
                             .arg(path);
    std::unique_ptr<QMessageBox> box = CreateBox({QStringLiteral("Ortava"), text, QMessageBox::Critical});
    box->show();
    // Until the window is exposed, the label may not have its final width.
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const QStringList lines = ShownLines(*box);
    QVERIFY2(lines.size() > 1, qPrintable(lines.join('|')));  // the box does wrap the text
    QString joined = lines.join(' ');
    joined.replace(QChar(0x00A0), u' ');
    // Joined with blanks, the lines give the text again only if each break fell on a blank and
    // nothing was elided.
    QCOMPARE(joined, text);
    // One line must hold the path from end to end, blanks included.
    QVERIFY2(std::any_of(lines.begin(), lines.end(),
                         [&](QString line) { return line.replace(QChar(0x00A0), u' ').contains(path); }),
             qPrintable(lines.join('|')));
    box->hide();
  }

  // A folder of 4,000 characters, blanks and all: its paths are elided in the
  // middle and the box lies within the screen; the whole text is in the details.
  void boxNamingALongFolderFitsTheScreen_data() {
    QTest::addColumn<QString>("form");
    // Both places are filled with the folder, so this form has two long paths, each elided by
    // itself.
    QTest::newRow("notice of a task") << "%1/bl->%1/bln";
    QTest::newRow("error of the editor") << "Cannot create file \"%1/bl\". brak miejsca na dysku.";
    QTest::newRow("information of the runner") << "*** Nie można odczytać pliku: %1/bl (brak uprawnień)";
  }
  void boxNamingALongFolderFitsTheScreen() {
    QFETCH(QString, form);
    // 26 characters, and each round adds 24: after 166 rounds the folder has 4,010.
    QString folder = QStringLiteral("/home/geodeta/pomiary 2024");
    while (folder.size() < 4000) folder += QStringLiteral("/obiekt nr 7 - Wola Mała");
    const QString text = form.arg(folder);
    std::unique_ptr<QMessageBox> box = CreateBox({QStringLiteral("Ortava"), text, QMessageBox::Critical});
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const QRect screen = box->screen()->availableGeometry();
    QVERIFY2(
        box->frameGeometry().width() <= screen.width() && box->frameGeometry().height() <= screen.height(),
        qPrintable(QStringLiteral("%1x%2").arg(box->width()).arg(box->height())));
    // The details are filled only when fitting changed the text, so this also shows that something
    // was elided.
    QCOMPARE(box->detailedText(), text);
    const QStringList lines = ShownLines(*box);
    // An elided path takes one line at most, which leaves room for the words around it.
    QVERIFY2(lines.size() <= 3, qPrintable(lines.join(u'|')));
    QString shown = lines.join(QString());
    shown.replace(QChar(0x00A0), u' ');
    // The beginning and the end of each path stay, the rest of the text whole.
    QVERIFY2(shown.contains(QStringLiteral("/home/geodeta/")) && shown.contains(u'…'), qPrintable(shown));
    // The part after the last folder, such as "/bln" in the first form; 2 is the length of "%1".
    const QString afterPath = form.mid(form.lastIndexOf(QStringLiteral("%1")) + 2);
    // Compared without blanks, because ShownLines trims those at which a line was broken.
    QVERIFY2(shown.remove(u' ').endsWith(QString(afterPath).remove(u' ')), qPrintable(shown));
    box->hide();
  }

  void shortTextsStayAsTheyAre() {
    const QString text = QStringLiteral("/home/geodeta/bl->/home/geodeta/bln");
    std::unique_ptr<QMessageBox> box = CreateBox({QStringLiteral("Ortava"), text});
    // Joiners are put into paths that fit as well, so they are taken out before comparing. The
    // text has no blanks, hence no no-break spaces either.
    QCOMPARE(box->text().remove(QChar(0x2060)), text);
    QVERIFY(box->detailedText().isEmpty());
  }

  // First without the translation, since an installed one stays for the run.
  void qtsOwnButtonsSpeakPolishOnceTheTranslationIsInstalled() {
    // Makes a new box at each call, so that its buttons are created under the translators
    // installed at that moment. The "&" marks a shortcut key and is no part of the word.
    auto buttonTexts = [] {
      std::unique_ptr<QMessageBox> box =
          CreateBox({QStringLiteral("Parvel"), QStringLiteral("Czy zapisać zmiany ?"), QMessageBox::NoIcon,
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
      QStringList texts;
      for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        texts << box->button(button)->text().remove(u'&');
      return texts;
    };
    QTemporaryDir noTranslations;
    // In an empty folder there is nothing to load: the call returns false and must leave the
    // buttons English.
    QVERIFY(!InstallQtTranslation(noTranslations.path()));
    QCOMPARE(buttonTexts(), QStringList({"Yes", "No", "Cancel"}));

    // With no translator to answer, Qt gives back the source text.
    QCOMPARE(QCoreApplication::translate("QPrintSettingsOutput", "Off"), QStringLiteral("Off"));
    QVERIFY2(InstallQtTranslation(), "qtbase_pl.qm missing: Debian's qt6-translations-l10n (scripts/setup)");
    QCOMPARE(buttonTexts(), QStringList({"Tak", "Nie", "Anuluj"}));
    // The texts that qtbase_pl leaves English have the program's own Polish.
    QCOMPARE(QCoreApplication::translate("QPrintSettingsOutput", "Double Sided Printing"),
             QStringLiteral("Drukowanie dwustronne"));
    QCOMPARE(QCoreApplication::translate("QFontDatabase", "Extra Bold"), QStringLiteral("Bardzo pogrubiony"));
  }

  // The second timer shows that events still arrive after the first has thrown. The recorder
  // answers the error box at once, so notify does not wait for a person.
  void anEscapedErrorIsShownAndTheProgramGoesOn() {
    QObject target;
    bool later = false;
    QTimer::singleShot(0, &target,
                       [] { throw std::runtime_error("Cannot open file \"/x/bl\". No such file"); });
    QTimer::singleShot(0, &target, [&] { later = true; });
    // Runs the event loop until the second timer has fired, or fails after a time limit.
    QTRY_VERIFY(later);
    QCOMPARE(boxes->shown.size(), size_t(1));
    // The full stop comes from ShowErrorBox, so the error passed through it on its way.
    QCOMPARE(boxes->shown[0].text, QStringLiteral("Cannot open file \"/x/bl\". No such file."));
  }
};

int main(int argc, char** argv) {
  // Has to be this class: a plain QApplication would not catch the error thrown in the last test.
  // It is made first because the tests create widgets.
  OrtavaApplication app(argc, argv);
  MessageBoxesTest test;
  // The result is the number of failed tests, so zero means success to the shell.
  return QTest::qExec(&test, argc, argv);
}

#include "MessageBoxesTest.moc"
