/*
 * Reads the two date texts of a saved period and works out from them its labels, its financial
 * year and its place in the period sheet. The texts are parsed anew whenever a date is needed, so
 * nothing cached can fall out of step with them. Selection and sheet refer to periods by their
 * index in the given list, whose order also decides which full year is called current.
 */
#include "screens/analysis/report_period.h"

#include <QDateTime>

namespace {
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString dashed(const QDate& d) {
  return QStringLiteral("%1-%2-%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(analysis_period::monthName(d.month())).arg(d.year());
}
}  // namespace

std::optional<QDate> AnalysisPeriod::parse(const QString& text) {
  if (text.contains(u'-')) {
    QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid()) d = QDateTime::fromString(text, Qt::ISODate).date();
    if (!d.isValid()) d = QDateTime::fromString(text, Qt::ISODateWithMs).date();
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
  }
  if (text.size() != 8) return std::nullopt;
  bool okY = false, okM = false, okD = false;
  const int y = text.left(4).toInt(&okY), m = text.mid(4, 2).toInt(&okM), d = text.mid(6, 2).toInt(&okD);
  if (!okY || !okM || !okD) return std::nullopt;
  // Calendar arithmetic: month 13 is January of the next year, day 32 the first of the next month.
  const QDate first = QDate(y, 1, 1).addMonths(m - 1);
  // With "20241332", 1 January 2024 plus 12 months is 1 January 2025, and adding 31 days below
  // gives 1 February 2025.
  if (!first.isValid()) return std::nullopt;
  return first.addDays(d - 1);
}

bool AnalysisPeriod::isFullFy() const {
  const auto s = start(), e = end();
  return s && e && s->month() == 4 && s->day() == 1 && e->month() == 3 && e->day() == 31 && e->year() == s->year() + 1;
}

QString AnalysisPeriod::label() const {
  const auto s = start(), e = end();
  if (!s || !e) return startDate + QStringLiteral(" – ") + endDate;
  // The full year is tested first, then a whole calendar month; daysInMonth() lets February end on
  // the 28th or 29th.
  if (isFullFy()) return analysis_period::fyOf(s->year());
  if (s->day() == 1 && e->year() == s->year() && e->month() == s->month() && e->day() == e->daysInMonth())
    return analysis_period::monthName(s->month()) + u' ' + QString::number(s->year());
  return dashed(*s) + QStringLiteral(" – ") + dashed(*e);
}

QString AnalysisPeriod::fyLabel() const {
  const auto s = start();
  if (!s) return {};
  // January to March belong to the year begun the April before: 10 February 2025 gives 2024, so
  // "FY 2024-25".
  return analysis_period::fyOf(s->month() <= 3 ? s->year() - 1 : s->year());
}

namespace analysis_period {

QString monthName(int month) { return QLatin1String(kMonths[std::clamp(month, 1, 12) - 1]); }

QString fyOf(int startYear) {
  // The remainder is padded to two digits, so 1999 gives "FY 1999-00".
  return QStringLiteral("FY %1-%2").arg(startYear).arg((startYear + 1) % 100, 2, 10, QLatin1Char('0'));
}

QString dayText(const std::optional<QDate>& day) {
  if (!day) return {};
  return QStringLiteral("%1 %2 %3").arg(day->day(), 2, 10, QLatin1Char('0')).arg(monthName(day->month())).arg(day->year());
}

std::optional<int> initialSelection(const std::vector<AnalysisPeriod>& periods) {
  for (size_t i = 0; i < periods.size(); ++i)
    if (periods[i].isFullFy()) return int(i);
  if (periods.empty()) return std::nullopt;
  return 0;
}

std::vector<SheetEntry> sheetEntries(const std::vector<AnalysisPeriod>& periods) {
  std::vector<SheetEntry> out;
  std::vector<int> full;
  std::vector<std::pair<QString, std::vector<int>>> groups;
  for (size_t i = 0; i < periods.size(); ++i) {
    if (periods[i].isFullFy()) {
      full.push_back(int(i));
      continue;
    }
    const QString fy = periods[i].fyLabel();
    // A search in a plain list keeps the groups in order of first occurrence; a map would sort
    // them. Periods whose start does not read share the group "".
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == fy; });
    if (it == groups.end()) it = groups.insert(groups.end(), {fy, {}});
    it->second.push_back(int(i));
  }
  if (!full.empty()) {
    out.push_back({true, QStringLiteral("FULL YEAR"), -1});
    // "Current" and "Last" go by position among the full years, not by today's date.
    for (size_t k = 0; k < full.size(); ++k) {
      const QString label = periods[size_t(full[k])].label();
      out.push_back({false,
                     k == 0   ? QStringLiteral("Current FY (%1)").arg(label)
                     : k == 1 ? QStringLiteral("Last FY (%1)").arg(label)
                              : label,
                     full[k]});
    }
  }
  for (const auto& [fy, members] : groups) {
    out.push_back({true, fy, -1});
    for (int i : members) out.push_back({false, periods[size_t(i)].label(), i});
  }
  return out;
}

}  // namespace analysis_period
