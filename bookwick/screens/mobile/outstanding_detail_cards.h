#pragma once
// What the outstanding screen's cards decide, as plain functions: the reading of a row's bill date, the
// headline figure's value and unit, the party orders, the early payers and top vendors, the ageing tie's
// lines and whether it ties, the see-more words, the avatar colours, the chart chips and the export table.
#include "services/analytics/analytics_sources.h"
#include "widgets/charts/report_chart_data.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace outstanding_detail {

// One party of the day-wise, value-wise and ledger-wise lists.
struct PaymentDueParty {
  QString name;
  double amount = 0;
  std::optional<QDate> oldestBillDate;
};

// Eight digits as yyyyMMdd, else an ISO date or date-time; none for a blank text or anything else.
std::optional<QDate> parseTallyDate(const std::optional<QString>& text);

// "NA" and no unit for a missing total; else AmountFormatter's value (with "-" when below zero) and unit.
struct Figure {
  bool missing = false;
  QString value, unit;
};
Figure figureOf(std::optional<double> total);

// Rows with an amount, in their order, as parties.
std::vector<PaymentDueParty> partiesOf(const std::vector<AnalyticsRow>& rows);
// Earliest oldest bill first; undated parties after every dated one; otherwise the order kept.
std::vector<PaymentDueParty> oldestFirst(std::vector<PaymentDueParty> parties);
std::vector<PaymentDueParty> largestFirst(std::vector<PaymentDueParty> parties);

// Own paying habits only, fewest days first, then the larger amount, then the ledger GUID; at most four.
std::vector<AnalyticsRow> fastestPaying(const std::vector<AnalyticsRow>& rows);
// Rows with an amount in their order; at most four.
std::vector<AnalyticsRow> topVendors(const std::vector<AnalyticsRow>& rows);

struct TieLine {
  QString label, value, key;
  bool strong = false;
};
// True when parties do not tie (a missing count counts 0) or the difference read as a number is not 0.
bool notTied(const AnalyticsAgeingTie& tie);
std::vector<TieLine> tieLines(const AnalyticsAgeingTie& tie, bool receivable);

// "See Less" while all are shown, else "See More (<n - 5> more)"; empty when there are five or fewer.
QString seeMore(int count, bool showAll);
QColor avatarColour(int position);
QString chipLabel(ReportChartType type);
// "Usually pays in 13 days" for 12.5.
QString habitLine(double days);

struct ExportTable {
  QString companyName, fileName, title, csvTitle;
  QStringList headers;
  std::vector<QStringList> rows;
};
// The spreadsheet of the screen's rows, its file name made safe by the export page's rule; `companyName` none
// when no company is selected.
ExportTable exportTable(bool receivable, const std::optional<QString>& companyName, const QDate& end,
                        const std::vector<AnalyticsRow>& rows);

// `ink` moved toward black on a light ground (white on a dark one) until text in it reads at 4.5:1 against
// `ground`: the cards keep their colour family and stay legible in both themes.
QColor readableInk(const QColor& ink, const QColor& ground);
// `colour` laid at `alpha` over `ground`, as one opaque colour.
QColor tintOver(const QColor& colour, const QColor& ground, double alpha);

// The period's start after a new end: kept unless it lies after it, then 1 April of its financial year.
QDate startForEnd(const QDate& start, const QDate& end);

}  // namespace outstanding_detail
