/*
 * Writes the sheet's money texts, sentences and fonts, and finds the single width that both money
 * columns use. The width is worked out from the same amount texts and font sizes as the sheet
 * shows, so a change to the format or a font carries into it. Cheap estimates first narrow down
 * the texts, and only the likely widest are laid out.
 */
#include "kits/statement_sheet/statement_sheet.h"

#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

QString statementAmount(double value) {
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
    // With 1234567, commas follow the digits that have 5 and 3 still to come, giving 12,34,567.
    if (after >= 3 && (after - 3) % 2 == 0) out += u',';
  }
  return out + plain.mid(point);
}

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
  // Rounds halves up, so 11.5 at scale 1 is 12 pixels. A scale of zero or less counts as 1, and
  // the floor of 1 keeps the size valid, since Qt needs a pixel size above zero.
  font.setPixelSize(std::max(1, int(std::lround(size * (textScale > 0 ? textScale : 1.0)))));
  font.setWeight(QFont::Weight(weight));
  if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return font;
}

namespace {

// Advances of single characters, looked up once each: money texts use a dozen characters.
class AdvanceTable {
 public:
  // A negative advance marks a character not looked up yet.
  explicit AdvanceTable(const QFont& font) : metrics_(font) { ascii_.fill(-1); }
  double of(const QString& text) {
    double sum = 0;
    for (const QChar c : text) {
      const ushort u = c.unicode();
      if (u < ascii_.size()) {
        if (ascii_[u] < 0) ascii_[u] = metrics_.horizontalAdvance(c);
        sum += ascii_[u];
      } else {
        // Characters outside ASCII, such as the dash, are measured on every call.
        sum += metrics_.horizontalAdvance(c);
      }
    }
    return sum;
  }

 private:
  QFontMetricsF metrics_;
  std::array<double, 128> ascii_;
};

}  // namespace

StatementTextWidth statementTextWidth(double textScale) {
  // The two metrics are made once per measure, not once per text.
  const QFontMetricsF figure(statementFont(11.5, 600, textScale));
  const QFontMetricsF total(statementFont(12, 700, textScale));
  return [figure, total](const QString& text, bool isTotal) {
    return (isTotal ? total : figure).horizontalAdvance(text);
  };
}

StatementMeasure statementMeasure(double textScale) {
  // Held by shared pointer because std::function copies its target: every copy of the measure then
  // fills and reads the same table, and the const lambda can still change it.
  auto figure = std::make_shared<AdvanceTable>(statementFont(11.5, 600, textScale));
  auto total = std::make_shared<AdvanceTable>(statementFont(12, 700, textScale));
  return StatementMeasure(statementTextWidth(textScale), [figure, total](const QString& text, bool isTotal) {
    return (isTotal ? *total : *figure).of(text);
  });
}

double statementColumnWidth(const std::vector<StatementSection>& sections, const StatementMeasure& measure) {
  struct Text {
    QString text;
    bool total;
    double estimate;
  };
  std::vector<Text> texts;
  for (const StatementSection& section : sections) {
    for (const StatementRow& row : section.rows())
      for (const std::optional<double>& f : {row.leftFigure(), row.rightFigure()})
        if (f) texts.push_back({statementAmount(*f), false, 0});
    texts.push_back({statementAmount(section.leftTotal()), true, 0});
    texts.push_back({statementAmount(section.rightTotal()), true, 0});
  }
  // Without an estimate every text keeps 0, which is above this floor, so all are laid out.
  double floor = -1;
  if (measure.estimate) {
    double top = 0;
    for (Text& t : texts) top = std::max(top, t.estimate = measure.estimate(t.text, t.total));
    // With a widest estimate of 100, texts estimated under 92 are skipped. The margin must stay
    // larger than the error of the estimate, or the true widest text could be dropped.
    floor = top * 0.92;
  }
  double widest = 0;
  for (const Text& t : texts)
    if (t.estimate >= floor) widest = std::max(widest, measure.width(t.text, t.total));
  // With no sections this is 0 + 2, raised to the minimum of 72.
  return std::clamp(widest + 2, kStatementColumnMin, kStatementColumnMax);
}
