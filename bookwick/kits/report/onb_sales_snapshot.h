#pragma once
// The sales deck's snapshot of one company and period as the final sales dashboard answers it, and the
// rules that read that loose reply: the figures the deck cannot be drawn without must be there, and the
// reply must be about the selection asked for.
#include "core/json.h"
#include "kits/report/onb_period.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

struct OnbRankedRow {
  QString label;
  double amount = 0;
  std::optional<double> sharePct;
  bool operator==(const OnbRankedRow&) const = default;
};

struct OnbSalesSnapshot {
  OnbPeriod period;
  std::optional<double> changePct;
  std::optional<QString> comparisonReason;
  std::optional<double> salesWithoutItemsAmount;
  double netSales = 0;
  double grossSales = 0;
  double gst = 0;
  double invoiceValue = 0;
  std::optional<double> otherInvoiceAdjustments;
  double previousNetSales = 0;
  qint64 bills = 0;
  std::vector<OnbRankedRow> rankedCustomers;
  std::vector<OnbRankedRow> rankedItems;
  std::vector<OnbRankedRow> rankedLedgers;
  bool itemRankingAvailable = false;
  double returns = 0;
  qint64 returnBills = 0;
  QString booksEndYmd;
  QString booksStartYmd;
  QString effectiveFromYmd;
  QString effectiveToYmd;
  bool effectiveFromLater = false;

  bool isEmpty() const { return bills == 0; }
  QSet<QString> noItemLedgerNames() const { return {}; }
  const std::vector<OnbRankedRow>& rankedItemsMerged() const { return rankedItems; }
  bool truncatedByBooks() const { return !booksEndYmd.isEmpty() && effectiveToYmd != period.to; }
};

// The selection both sales reads send, in the order the server expects.
Json onbSalesSelection(const QString& companyGuid, const OnbPeriod& period);
// The snapshot of a "getFinalSalesDashboard" reply to `selection`; throws FormatError with the rule it broke.
OnbSalesSnapshot onbReadSalesSnapshot(const Json& reply, const Json& selection, const OnbPeriod& period);
