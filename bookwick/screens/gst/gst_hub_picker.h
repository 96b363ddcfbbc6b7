#pragma once
// The GST hub's picker rules: which returns, financial years and months are offered, what goes out with a
// download request and the line under the Download button. Pure: the time of day is given.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One month the picker offers.
struct GstFyMonth {
  QString period;     // the portal's mmyyyy
  QString shortName;  // Apr
  QString label;      // April 2024
  QDate start;        // the first day of the month

  // The day GST began.
  static QDate gstBegan() { return QDate(2017, 7, 1); }
  bool beforeGst() const { return start < gstBegan(); }
  // The month is over at `now` (local time): the first day of the next month has come.
  bool endedBy(const QDateTime& now) const { return now.date() >= start.addMonths(1); }
  bool operator==(const GstFyMonth&) const = default;
};

// One return the picker offers, in the order it always offers them.
struct GstHubForm {
  QString code;  // GSTR1
  QString name;  // GSTR-1
  QString line;  // What you sold
};
const std::vector<GstHubForm>& gstHubForms();
QString gstHubFormName(const QString& code);

// The starting year of a financial year text ("FY2024-25" and "2024-25" give 2024); none when unreadable.
std::optional<int> gstFyStartYear(const QString& financialYear);
// The twelve months of a financial year, April first; empty for a year text that cannot be read.
std::vector<GstFyMonth> gstFyMonths(const QString& financialYear);
// The years to offer: the engine's and the register's, each once, blanks dropped, newest first; the
// current financial year on `today` when none is left.
QStringList gstYearChips(const QStringList& registerYears, const QStringList& engineYears, const QDate& today);
// The picked periods in time order; none when nothing is picked.
std::optional<QStringList> gstPeriodsToSend(const QStringList& pickedMonths);
// The line under the Download button ("all 4 returns · all years").
QString gstDownloadSummary(const QStringList& forms, const QStringList& pickedYears, const QStringList& pickedMonths);
// A tap on a return's tile: added at the end, or removed unless it is the last one picked.
QStringList gstToggleForm(const QStringList& forms, const QString& code);
