/*
 * Formats the statement's amounts and sentences, and works out one width that fits its money
 * columns. statementColumnWidth() sends the figures and totals through statementAmount() before
 * measuring, so a change to the amount format carries over to the width by itself.
 */
#include "widgets/statement_sheet/statement_sheet.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

// The sign is dropped: -1500 reads 1,500.00.
QString statementAmount(double value) {
  // Infinity and NaN print without the decimal point that the split below relies on.
  if (!std::isfinite(value)) return QStringLiteral("—");
  // Rounded first, so 9,99,999.999 groups as the 10,00,000.00 it is written as.
  const QString plain = QString::number(std::fabs(value), 'f', 2);
  const qsizetype point = plain.indexOf(u'.');
  const QString whole = plain.left(point);
  QString out;
  out.reserve(plain.size() + whole.size() / 2);
  const qsizetype n = whole.size();
  for (qsizetype i = 0; i < n; ++i) {
    out += whole[i];
    // Digits still to come after this one: the last three are one group, the rest go in pairs.
    const qsizetype after = n - 1 - i;
    // For 1234567 the commas follow i = 1 (after = 5) and i = 3 (after = 3), giving 12,34,567.
    if (after >= 3 && (after - 3) % 2 == 0) out += u',';
  }
  return out + plain.mid(point);
}

// Issues replace the tie sentence; "A" and "B" give "A. B.", so each should come without its own
// full stop.
QString statementTieSentence(const QString& tieSentence, const QStringList& issues) {
  if (issues.isEmpty()) return tieSentence;
  return issues.join(QStringLiteral(". ")) + u'.';
}

QString statementFootnote(const std::optional<QString>& extra) {
  QString text = QStringLiteral("A line reading “—” has no balance on that side.");
  if (extra) text += u' ' + *extra;
  return text;
}

QFont statementFont(double size, int weight, double textScale, double letterSpacing) {
  QFont font(QStringLiteral("Inter"));
  // A scale that is not above zero counts as 1.0, and the floor of 1 is there because
  // setPixelSize() needs a positive size. Halves round up: 11.5 at scale 1.0 becomes 12 pixels.
  font.setPixelSize(std::max(1, int(std::lround(size * (textScale > 0 ? textScale : 1.0)))));
  font.setWeight(QFont::Weight(weight));
  if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return font;
}

StatementTextWidth statementTextWidth(double textScale) {
  // The two metrics are made once per measure, not once per text.
  const QFontMetricsF figure(statementFont(11.5, 600, textScale));
  const QFontMetricsF total(statementFont(12, 700, textScale));
  // The metrics are captured by value, so the returned function stays usable after this call ends.
  return [figure, total](const QString& text, bool isTotal) {
    return (isTotal ? total : figure).horizontalAdvance(text);
  };
}

double statementColumnWidth(const std::vector<StatementSection>& sections, const StatementTextWidth& width) {
  double widest = 0;
  for (const StatementSection& section : sections) {
    for (const StatementRow& row : section.rows()) {
      for (const std::optional<double>& f : {row.leftFigure(), row.rightFigure()})
        if (f) widest = std::max(widest, width(statementAmount(*f), false));
    }
    widest = std::max(widest, width(statementAmount(section.leftTotal()), true));
    widest = std::max(widest, width(statementAmount(section.rightTotal()), true));
  }
  // std::clamp needs the minimum to be no greater than the maximum.
  return std::clamp(widest + 2, kStatementColumnMin, kStatementColumnMax);
}
