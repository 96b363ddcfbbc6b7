#pragma once
// One ledger of one company over one period as the drilldown reads it: its identity and group words, the
// balance before the period, every voucher line with the running balance after it, the two column totals,
// the closing balance and how fresh the books are. Plain records: the screens and the documents share them.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A statement period: first and last day included, both yyyyMMdd.
struct UniversalDrilldownPeriod {
  QString fromYmd;
  QString toYmd;
  bool operator==(const UniversalDrilldownPeriod&) const = default;
};

enum class UniversalBalanceRowKind { none, opening, closing };

// Signed amounts follow Tally: a credit is positive, a debit negative.
struct UniversalLedgerRow {
  std::optional<QString> voucherGuid;  // "" for a voucher line without one; none on the opening and closing lines
  QString date;
  QString voucherNumber;
  QString voucherType;
  QString narration;
  double debit = 0;
  double credit = 0;
  double balance = 0;  // after this line
  UniversalBalanceRowKind kind = UniversalBalanceRowKind::none;
  QString voucherKind;
  QString particulars;
};

struct UniversalLedgerStatement {
  QString companyGuid;
  QString companyName;
  QString ledgerName;  // as the master reply names it
  QStringList groupPath;
  QString gstin;
  UniversalDrilldownPeriod period;
  double opening = 0;
  double totalDebit = 0;
  double totalCredit = 0;
  double closing = 0;
  QDateTime dataAsOn;  // local time
  QList<UniversalLedgerRow> rows;  // opening line, one per voucher, closing line
  QString mailingState;
  QString billCreditPeriod;
  QStringList groupKinds;
  bool isOwnBranch = false;

  // The voucher lines (rows without the opening and closing line).
  qsizetype voucherCount() const { return rows.size() >= 2 ? rows.size() - 2 : 0; }
};
