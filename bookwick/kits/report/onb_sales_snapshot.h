#pragma once
// The sales deck's records: the snapshot of one company and period as the final sales dashboard answers it,
// the contribution of customers and items against a year earlier, and the rules that read those loose
// replies: the figures the deck cannot be drawn without must be there, and the reply must be about the
// selection asked for.
#include "core/json.h"
#include "kits/report/onb_chart.h"
#include "kits/report/onb_period.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

namespace onb_sales {
Q_NAMESPACE
// Which ranked list of a snapshot a card shows.
enum class OnbRankKind { party, item, ledger };
Q_ENUM_NS(OnbRankKind)
// What the deck shows, by host: the deck list, the home top-sellers report, the phone sales dashboard.
enum class OnbSalesContent { all, rankingsOnly, summaryWithContributions };
Q_ENUM_NS(OnbSalesContent)
// The sales explore sections, in the order the explore screens list them.
enum class OnbSalesExploreSection {
  salesChangeDrivers,
  performance,
  customers,
  items,
  markets,
  returnsAndDiscounts,
  orders
};
Q_ENUM_NS(OnbSalesExploreSection)
// The kind of a contribution row that is opened.
enum class OnbSalesFinderKind { customer, item, place };
Q_ENUM_NS(OnbSalesFinderKind)
}  // namespace onb_sales
using onb_sales::OnbRankKind;
using onb_sales::OnbSalesContent;
using onb_sales::OnbSalesExploreSection;
using onb_sales::OnbSalesFinderKind;

QString exploreSectionTitle(OnbSalesExploreSection s);
QString exploreSectionDescription(OnbSalesExploreSection s);
QString exploreSectionName(OnbSalesExploreSection s);  // "salesChangeDrivers"
QString finderKindName(OnbSalesFinderKind k);            // "customer"

struct OnbRankedRow {
  QString label;
  double amount = 0;
  std::optional<double> sharePct;
  bool operator==(const OnbRankedRow&) const = default;
};

struct OnbSalesSnapshot {
  OnbPeriod period;
  std::optional<double> changePct;
  std::vector<OnbPoint> compareCurrentPoints;
  std::vector<OnbPoint> comparePreviousPoints;
  std::optional<QString> comparisonReason;
  std::optional<double> salesWithoutItemsAmount;
  double netSales = 0;
  double grossSales = 0;
  double gst = 0;
  double invoiceValue = 0;
  std::optional<double> otherInvoiceAdjustments;
  double previousNetSales = 0;
  qint64 bills = 0;
  std::vector<OnbPoint> points;
  std::vector<OnbRankedRow> rankedCustomers;
  std::vector<OnbRankedRow> rankedItems;
  std::vector<OnbRankedRow> rankedLedgers;
  bool itemRankingAvailable = false;
  // How many customers (items) the answer ranks in all, by its own count of the section: more than the
  // rows it sent when it was asked for the top rows only.
  std::optional<qint64> customersMatched;
  std::optional<qint64> itemsMatched;
  double returns = 0;
  qint64 returnBills = 0;
  QString booksEndYmd;
  QString booksStartYmd;
  QString effectiveFromYmd;
  QString effectiveToYmd;
  bool effectiveFromLater = false;

  bool isEmpty() const { return bills == 0; }
  const std::vector<OnbRankedRow>& ranked(OnbRankKind kind) const;
  QSet<QString> noItemLedgerNames() const { return {}; }
  const std::vector<OnbRankedRow>& rankedItemsMerged() const { return rankedItems; }
  // The length of the whole ranked list, the rows kept or the answer's own count, whichever is more.
  qint64 rankedCustomersCount() const { return std::max<qint64>(qint64(rankedCustomers.size()), customersMatched.value_or(0)); }
  qint64 rankedItemsMergedCount() const { return std::max<qint64>(qint64(rankedItems.size()), itemsMatched.value_or(0)); }
  // Only the first `n` rows of each ranked list kept; the counts still say how long the lists were.
  void keepTopRows(int n);
  bool truncatedByBooks() const { return !booksEndYmd.isEmpty() && effectiveToYmd != period.to; }
};

struct OnbSalesContributionRow {
  QString key;
  QString label;
  QString ledgerGuid;
  QStringList path;  // a place's geo path from the world root; empty for customers and items
  double amount = 0;
  double previousAmount = 0;
  qint64 bills = 0;
  qint64 previousBills = 0;
  double sharePct = 0;  // not-a-number when the answer gives none
  double change = 0;
  std::optional<double> changePct;
};

struct OnbSalesContribution {
  QString comparisonReason;
  std::optional<double> salesWithoutItemsAmount;
  std::optional<double> residualAmount;
  bool comparisonAvailable = false;
  double itemLinesTotal = 0;
  std::vector<OnbSalesContributionRow> customers;
  std::vector<OnbSalesContributionRow> items;
  std::vector<OnbSalesContributionRow> places;
};

// The rows a full read asks for: every ranked row.
inline constexpr qint64 kOnbSalesAllRows = 100000;
// The selection both sales reads send, in the order the server expects; `limit` the rows of each section.
Json onbSalesSelection(const QString& companyGuid, const OnbPeriod& period, qint64 limit = kOnbSalesAllRows);
// Throws FormatError "Sales answer does not match its selection" unless the reply echoes the page and selection.
void onbCheckSalesScope(const Json& reply, const char* pageId, const Json& selection);
// The snapshot of a "getFinalSalesDashboard" reply to `selection`; throws FormatError with the rule it broke.
OnbSalesSnapshot onbReadSalesSnapshot(const Json& reply, const Json& selection, const OnbPeriod& period,
                                      bool compare = false);
// The contribution held by an answer's "contribution" map, with the reason for a missing last year.
OnbSalesContribution onbReadSalesContribution(const Json& contribution, QString reason);
