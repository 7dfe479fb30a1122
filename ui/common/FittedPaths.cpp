/*
 * Finds the paths of a message with one shared pattern, then either elides those wider than the
 * room or makes them unbreakable. FitPathsToWidth has to run before KeepPathsWhole: a word joiner
 * between a quote and "/" would hide the path, since the pattern accepts no joiner before the
 * slash.
 */
#include "ui/common/FittedPaths.h"

#include <vector>

#include <QFontMetrics>
#include <QRegularExpression>
#include <QStringList>

namespace ortava::ui {
namespace {

struct Span {
  qsizetype start, length;
};

// The lookbehind is a double negation, so that a "/" at the very start passes too, while the one
// in "km/h" does not.
const QRegularExpression& PathPattern() {
  static const QRegularExpression kPath(QStringLiteral(R"((?<![^\s"'>(:=])/.*?(?=->|"|\s\(|$))"),
                                        QRegularExpression::MultilineOption);
  return kPath;
}

std::vector<Span> PathsOf(const QString& line) {
  std::vector<Span> paths;
  for (const QRegularExpressionMatch& match : PathPattern().globalMatch(line))
    if (match.capturedLength() > 1) paths.push_back({match.capturedStart(), match.capturedLength()});
  return paths;
}

QString Unbreakable(const QString& part) {
  constexpr QChar kNoBreakSpace(0x00A0);
  constexpr QChar kWordJoiner(0x2060);
  QString shown;
  // No joiner goes before a low surrogate, as it would tear the pair apart. "a b" becomes five
  // characters.
  for (qsizetype i = 0; i < part.size(); ++i) {
    if (i > 0 && !part[i].isLowSurrogate()) shown += kWordJoiner;
    shown += part[i] == u' ' ? kNoBreakSpace : part[i];
  }
  return shown;
}

QString FitLine(const QString& line, const QFontMetrics& metrics, int room) {
  QString fitted;
  qsizetype done = 0;
  for (const Span& path : PathsOf(line)) {
    const QString whole = line.mid(path.start, path.length);
    // Offsets count in the original line: "/a/bl->/a/bln" gives the spans (0, 5) and (7, 6), and
    // "->" is copied from between them.
    fitted += line.mid(done, path.start - done) + metrics.elidedText(whole, Qt::ElideMiddle, room);
    done = path.start + path.length;
  }
  return fitted + line.mid(done);
}

}  // namespace

QString FitPathsToWidth(const QString& text, const QFontMetrics& metrics, int room) {
  // A very small or negative room is raised, so that an elided path has space for an ellipsis
  // between slashes.
  room = qMax(room, metrics.horizontalAdvance(QStringLiteral("/…/")));
  QStringList lines = text.split(u'\n');
  for (QString& line : lines) line = FitLine(line, metrics, room);
  return lines.join(u'\n');
}

}  // namespace ortava::ui

namespace ortava::ui {

QString KeepPathsWhole(const QString& text) {
  static const QRegularExpression kQuotedOrPath(QStringLiteral(R"("[^"]*"|%1)").arg(PathPattern().pattern()),
                                                QRegularExpression::MultilineOption);
  QString shown;
  qsizetype done = 0;
  // At a quote the first alternative takes all up to the closing one, a path included; without a
  // closing quote the path alone still matches.
  for (const QRegularExpressionMatch& match : kQuotedOrPath.globalMatch(text)) {
    shown += text.mid(done, match.capturedStart() - done) + Unbreakable(match.captured());
    done = match.capturedEnd();
  }
  return shown + text.mid(done);
}

}  // namespace ortava::ui
