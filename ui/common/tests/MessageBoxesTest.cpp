#include "MessageBoxes.h"
#include "OrtavaApplication.h"

#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <vector>

using namespace ortava::ui;

class MessageBoxesTest : public QObject {
  Q_OBJECT

  std::vector<BoxRequest> shown;

 private slots:
  void init() {
    shown.clear();
    SetApplicationTitle(QStringLiteral("Ortava"));
    SetBoxAnswerer([this](const BoxRequest& r) {
      shown.push_back(r);
      return QMessageBox::Ok;
    });
  }
  void cleanup() { SetBoxAnswerer({}); }

  void noticeBearsTheApplicationTitle() {
    ShowNotice(QStringLiteral(" koniec obliczeń "));
    SetApplicationTitle(QStringLiteral("ORTAVA"));
    ShowNotice(QStringLiteral("x"));
    QCOMPARE(shown.size(), size_t(2));
    QCOMPARE(shown[0].caption, QStringLiteral("Ortava"));
    QCOMPARE(shown[0].text, QStringLiteral(" koniec obliczeń "));
    QCOMPARE(shown[0].icon, QMessageBox::NoIcon);
    QCOMPARE(shown[1].caption, QStringLiteral("ORTAVA"));
  }

  void informationHasItsOwnCaptionAndIcon() {
    ShowInformation(QStringLiteral("*** Brak zbioru danych "));
    QCOMPARE(shown.at(0).caption, QStringLiteral("Information"));
    QCOMPARE(shown.at(0).icon, QMessageBox::Information);
    QCOMPARE(shown.at(0).text, QStringLiteral("*** Brak zbioru danych "));
  }

  void errorGetsAFullStopOnlyAfterCharactersSortingAfterThePoint_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shownText");
    QTest::newRow("letter") << "'abc' is not a valid integer value" << "'abc' is not a valid integer value.";
    QTest::newRow("point") << "Done." << "Done.";
    QTest::newRow("exclamation") << "Stop!" << "Stop!";
    QTest::newRow("closing quote") << "Cannot open \"x\"" << "Cannot open \"x\"";
    QTest::newRow("digit") << "code 5" << "code 5.";
    QTest::newRow("Polish letter") << "błąd" << "błąd.";
    QTest::newRow("empty") << "" << "";
  }
  void errorGetsAFullStopOnlyAfterCharactersSortingAfterThePoint() {
    QFETCH(QString, message);
    QFETCH(QString, shownText);
    ShowError(message);
    QCOMPARE(shown.at(0).text, shownText);
    QCOMPARE(shown.at(0).icon, QMessageBox::Critical);
    QCOMPARE(shown.at(0).caption, QStringLiteral("Ortava"));
  }

  void anEscapedErrorIsShownAndTheProgramGoesOn() {
    QObject target;
    bool later = false;
    QTimer::singleShot(0, &target, [] { throw std::runtime_error("Cannot open file \"/x/bl\". No such file"); });
    QTimer::singleShot(0, &target, [&] { later = true; });
    QTRY_VERIFY(later);
    QCOMPARE(shown.size(), size_t(1));
    QCOMPARE(shown[0].text, QStringLiteral("Cannot open file \"/x/bl\". No such file."));
  }
};

int main(int argc, char** argv) {
  OrtavaApplication app(argc, argv);
  MessageBoxesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MessageBoxesTest.moc"
