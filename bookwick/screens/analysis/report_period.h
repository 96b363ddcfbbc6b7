#pragma once
// A period for which the cloud saved a statement, as the statements screen holds it: the two texts exactly
// as sent (they go back unchanged when lines are read), read as dates for the labels, and the period
// sheet's headings and pills worked out from a list of them.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

struct AnalysisPeriod {
  QString startDate;
  QString endDate;

  bool operator==(const AnalysisPeriod&) const = default;

  // A text with "-" as an ISO date or date-time; else eight digits as year, month and day, out-of-range
  // months and days rolling over; else none.
  static std::optional<QDate> parse(const QString& text);
  std::optional<QDate> start() const { return parse(startDate); }
  std::optional<QDate> end() const { return parse(endDate); }
  // 1 April to 31 March of the next year.
  bool isFullFy() const;
  // "FY 2024-25", "Apr 2024", "01-Apr-2024 – 15-May-2024", or the raw texts joined by " – ".
  QString label() const;
  // The financial year the start falls in ("FY 2024-25"); "" when the start does not read.
  QString fyLabel() const;
};

namespace analysis_period {
// "Jan" ... "Dec"; below 1 "Jan", above 12 "Dec".
QString monthName(int month);
// "FY " + the year + "-" + the next year's last two digits.
QString fyOf(int startYear);
// "31 Mar 2025"; "" for none.
QString dayText(const std::optional<QDate>& day);

// The first full year, else the first period; none for no periods.
std::optional<int> initialSelection(const std::vector<AnalysisPeriod>& periods);

// One entry of the period sheet, top to bottom: a heading or a pill of the period at `period`.
struct SheetEntry {
  bool heading = false;
  QString text;
  int period = -1;
  bool operator==(const SheetEntry&) const = default;
};
// "FULL YEAR" over the full years ("Current FY (…)", "Last FY (…)", then their labels), then each FY label
// of the other periods, in the order each first occurs, over their pills.
std::vector<SheetEntry> sheetEntries(const std::vector<AnalysisPeriod>& periods);
}  // namespace analysis_period
