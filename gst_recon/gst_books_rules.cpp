/*
 * A set of independent rules on counts, amounts, dates and GSTINs, each working from its arguments
 * alone. Input that cannot be used is mostly answered with an empty, zero or false result, so
 * callers must treat those as "nothing to say". The date reader also serves the choice of year,
 * which compares its results with the bounds of an April to March year.
 */
#include "gst_recon/gst_books_rules.h"

#include "gst_recon/gst_money.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace gst_recon {

QString gstUncomparedNote(const QMap<QString, GstUncomparedCount>& counts) {
  // QMap orders its keys by UTF-16 code units: capitals before small letters.
  QStringList phrases, withTax;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    // Kinds with no documents are left out, so a map holding only zero counts gives an empty note.
    if (it->docs <= 0) continue;
    QString noun = it.key().trimmed().isEmpty() ? QStringLiteral("other document") : it.key();
    noun = noun.toLower();
    if (it->docs != 1) noun += u's';
    const QString phrase = QString::number(it->docs) + u' ' + noun;
    phrases << phrase;
    withTax << phrase + QStringLiteral(" \u20b9 ") + gstCompact(it->tax);
  }
  if (phrases.isEmpty()) return QString();
  if (phrases.size() == 1) {
    // One phrase means exactly one entry has docs above 0, so the search finds it. Its condition
    // must stay in step with the skip in the loop above, or the iterator could be the end.
    const auto it = std::find_if(counts.cbegin(), counts.cend(), [](const auto& c) { return c.docs > 0; });
    return phrases.first() + QStringLiteral(" \u00b7 \u20b9 ") + gstCompact(it->tax) + QStringLiteral(" tax not compared");
  }
  return withTax.join(QStringLiteral(" \u00b7 ")) + QStringLiteral(" \u2014 not compared");
}

QStringList monthsBooksLookUnsynced(const QMap<QString, int>& booksByMonth, const QMap<QString, int>& portalByMonth) {
  QStringList out;
  for (auto it = portalByMonth.cbegin(); it != portalByMonth.cend(); ++it) {
    // Months with fewer than 10 portal documents are not judged. At 10, books of 4 list the month
    // and books of 5 do not; a month missing from the books counts as 0.
    if (it.value() < 10) continue;
    if (2 * booksByMonth.value(it.key(), 0) < it.value()) out << it.key();
  }
  out.sort();
  return out;
}

// Returns the size, without sign, of the first non-zero figure in the loop's order, which is not
// the parameter order. NaN is passed over.
double gstBooksInvoiceValue(double allCredit, double amount, double partyCredit, double totalAmount) {
  for (double v : {allCredit, partyCredit, totalAmount, amount}) {
    if (std::isnan(v)) continue;
    if (std::fabs(v) > 0) return std::fabs(v);
  }
  return 0;
}

std::optional<QDateTime> gstBooksDate(const Json& value) {
  const QString t = value.is_null() ? QString() : json::textForm(value).trimmed();
  if (t.isEmpty()) return std::nullopt;
  static const QRegularExpression re(QStringLiteral(
      R"(^(\d{4})-?(\d{2})-?(\d{2})(?:[T ](\d{2})(?::?(\d{2})(?::?(\d{2})(?:[.,](\d{1,9}))?)?)?)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?$)"));
  const auto m = re.match(t);
  if (!m.hasMatch()) return std::nullopt;
  // Separators must be used alike: 2024-0501 is no date.
  const bool dashed = t.size() > 4 && t[4] == u'-';
  if (dashed != (t.size() > 7 && t[7] == u'-')) return std::nullopt;
  // The pattern lets a zone follow a bare date, so "2024-05-01Z" has to be turned away here.
  if (!m.captured(8).isEmpty() && m.captured(4).isEmpty()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!date.isValid()) return std::nullopt;
  QTime time(0, 0);
  if (!m.captured(4).isEmpty()) {
    int ms = 0;
    // Padding makes ".5" into 500 ms; longer fractions are cut to three digits, not rounded.
    if (!m.captured(7).isEmpty()) ms = QString(m.captured(7) + QStringLiteral("00")).left(3).toInt();
    time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!time.isValid()) return std::nullopt;
  }
  const QString zone = m.captured(8);
  if (zone.isEmpty()) return QDateTime(date, time);
  if (zone == QLatin1String("Z")) return QDateTime(date, time, QTimeZone::utc());
  QString digits = zone.mid(1);
  digits.remove(u':');
  // "+05:30" becomes "0530", then 5 * 3600 + 30 * 60 = 19800 seconds; "+05" has no minutes and
  // gives 18000.
  const int hours = digits.left(2).toInt(), minutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
  const int offset = (hours * 3600 + minutes * 60) * (zone[0] == u'-' ? -1 : 1);
  return QDateTime(date, time, QTimeZone(offset));
}

QString defaultMatchYear(const QStringList& years, const Json& booksPeriod) {
  std::optional<QDateTime> start, end;
  if (booksPeriod.is_object()) {
    const auto from = booksPeriod.find("starting_from");
    const auto to = booksPeriod.find("ending_at");
    if (from != booksPeriod.end()) start = gstBooksDate(*from);
    if (to != booksPeriod.end()) end = gstBooksDate(*to);
  }
  if (years.isEmpty()) return QString();
  if (!start && !end) return years.last();
  // Walks from the newest year back and takes the first that overlaps the books period, a missing
  // bound being open. For books from 2023-04-01 to 2024-03-31, "2024-25" starts after the end, so
  // "2023-24" is chosen.
  for (qsizetype i = years.size() - 1; i >= 0; --i) {
    bool ok = false;
    const int y = years[i].section(u'-', 0, 0).toInt(&ok);
    if (!ok) continue;
    const QDateTime first(QDate(y, 4, 1), QTime(0, 0));
    const QDateTime last(QDate(y + 1, 3, 31), QTime(0, 0));
    const bool endFits = !end || !(*end < first);
    const bool startFits = !start || !(last < *start);
    if (endFits && startFits) return years[i];
  }
  return years.last();
}

// Reports a mismatch only when both sides are known; one recipient equal to the company, ignoring
// case and outer spaces, is enough to clear it.
bool gstBooksPortalMismatch(const QString& companyGstin, const QStringList& recipientGstins) {
  const QString mine = companyGstin.trimmed().toUpper();
  if (mine.isEmpty()) return false;
  QStringList theirs;
  for (const auto& g : recipientGstins) {
    const QString t = g.trimmed().toUpper();
    if (!t.isEmpty()) theirs << t;
  }
  if (theirs.isEmpty()) return false;
  return !theirs.contains(mine);
}

}  // namespace gst_recon
