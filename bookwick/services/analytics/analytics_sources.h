#pragma once
// The phone detail screens' figures as small immutable records. Every money value travels twice: as a number
// for charts, sorting and signs, and as the value the reply sent (held untouched) for exact texts and exports.
// Only the sources of the mobile screens make them; the screens only read them.
#include "core/json.h"
#include "models/metric_meta.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// A reply value as it was sent: none, or the value itself (a decimal text, a number, ...).
using AnalyticsSent = std::shared_ptr<const Json>;

namespace analytics_read {
// A copy of the value, none for a missing one.
AnalyticsSent sent(const Json* value);
// The sent value's text form: "" for none or null, a text as itself, a number as it printed.
QString sentText(const AnalyticsSent& value);
// A number stays; a text that parses as an integer or decimal becomes one; anything else is none.
std::optional<double> num(const Json* value);
}  // namespace analytics_read

struct AnalyticsRow {
  QString name;
  std::optional<double> amount;
  std::optional<double> previousAmount;  // last year's figure, sales items only
  AnalyticsSent exactAmount;
  std::optional<QString> id;  // ledger GUID, item GUID or row key
  std::optional<QString> oldestBillDate;
  std::optional<double> habitDays;
  std::optional<QString> habitSource;
  std::optional<double> count;      // open bills, purchase lines or bills
  std::optional<double> changePct;  // sales items only
};

struct AnalyticsBand {
  QString label;
  std::optional<double> amount;
};

struct AnalyticsPoint {
  QString label;
  std::optional<double> value;
  std::optional<QString> key;  // chart key or month
};

struct AnalyticsProfitHead {
  QString head;
  QString label;
  std::optional<double> amount;
  std::optional<double> percentOfTradeIncome;
};

struct AnalyticsCashMonth {
  QString month;
  std::optional<double> moneyIn, moneyOut;
  bool available = true;
};

struct AnalyticsCashPeriod {
  AnalyticsSent moneyIn, moneyOut;  // period totals as sent
  std::vector<AnalyticsCashMonth> months;
  std::optional<QString> moneyInInfo, moneyOutInfo;
  bool unavailable = false;
};

// How the ageing bands tie to the headline figure; all as sent but partiesNotTied.
struct AnalyticsAgeingTie {
  AnalyticsSent grossOpenBills, unapplied, net, difference;
  std::optional<double> partiesNotTied;
  AnalyticsSent supplierOverpaidTotal, totalOwed;  // payables bridge only

  // From an ageing totals map (anything else reads as empty) with the names of its unapplied and net keys.
  static AnalyticsAgeingTie of(const Json& totals, const char* unappliedKey, const char* netKey);
  AnalyticsAgeingTie withBridge(AnalyticsSent supplierOverpaid, AnalyticsSent owed) const;
};

struct AnalyticsHeadline {
  std::optional<AnalyticsAgeingTie> tie;
  std::optional<double> value;
  AnalyticsSent exactValue;
  bool isZero = false;
  std::optional<QString> info;
  std::optional<QString> basis;
  std::optional<double> changePct;
  std::vector<AnalyticsPoint> points;
  std::vector<AnalyticsRow> rows;
  std::vector<AnalyticsBand> bands;
};

// Describes a figure for its info button; the screens build it, no source does.
struct AnalyticsServerMeta : MetricMeta {};

struct AnalyticsAgeingAnswer {
  std::vector<AnalyticsBand> bands;
  AnalyticsAgeingTie tie;
};

struct AnalyticsSalesItems {
  std::vector<AnalyticsRow> rows;
  QString title;
};

struct AnalyticsSalesCompared {
  std::optional<QString> comparisonLabel, comparisonReason;
  AnalyticsHeadline headline;
  std::vector<AnalyticsRow> items;
  QString itemsTitle;
  std::optional<double> lastYear;
};
