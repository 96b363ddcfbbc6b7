#pragma once
// One ledger's vouchers over a range as the ledger detail screen holds them: each checked voucher with its
// running balance from the opening, the month summary, the footer's figures, and the money texts.
#include "core/json.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

struct LedgerVoucher {
  std::optional<QString> date;  // yyyyMMdd
  std::optional<QString> voucherType;
  std::optional<QString> voucherNumber;  // a number's text form
  std::optional<QString> voucherGuid;
  std::optional<QString> particulars;
  std::optional<QString> narration;
  int particularsCount = 1;
  double debit = 0;
  double credit = 0;
  double balance = 0;  // the running balance after this voucher
};

namespace ledger_figures {

// The reply's vouchers in reply order, each checked (texts where texts are expected, numbers where numbers
// are), with the running balance from `opening` (credit adds, debit subtracts). Throws FormatError.
std::vector<LedgerVoucher> withBalances(double opening, const QList<Json>& reply);

// The first six characters of the date; none for a date shorter than six.
std::optional<QString> monthKey(const LedgerVoucher& v);
// "Apr 2024"; a key shorter than six unchanged; a month out of range "??".
QString monthName(const QString& key);

struct MonthRow {
  QString key;
  int count = 0;
  double debit = 0;
  double credit = 0;
  double closing = 0;
  bool operator==(const MonthRow&) const = default;
};
// One row per month, in the order each month first appears; the closing is the balance after its last voucher.
std::vector<MonthRow> monthSummary(const std::vector<LedgerVoucher>& vouchers);

// The positions of the vouchers shown: all with no month open, else those whose date starts with it.
std::vector<int> visible(const std::vector<LedgerVoucher>& vouchers, const std::optional<QString>& month);

struct Footer {
  int count = 0;
  double debit = 0;
  double credit = 0;
  double balance = 0;
  bool operator==(const Footer&) const = default;
};
Footer footer(const std::vector<LedgerVoucher>& vouchers, const std::optional<QString>& month, double opening);
// After the last voucher, else the opening.
double closing(const std::vector<LedgerVoucher>& vouchers, double opening);

// Trimmed particulars, else the trimmed narration, else "-"; and "+k" beside shown particulars of more.
QString particularsText(const LedgerVoucher& v);
QString particularsBadge(const LedgerVoucher& v);

// "₹1,234.00", "-₹2,500.50".
QString formatAmount(double value);
// "₹12,34,567.89 Cr", "₹2,500.50 Dr", "₹0.00" below half a paisa.
QString formatBalance(double value);

}  // namespace ledger_figures
