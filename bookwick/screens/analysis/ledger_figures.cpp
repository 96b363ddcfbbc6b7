/*
 * Reads a ledger reply into checked vouchers with running balances, then derives the month rows,
 * the footer and the display texts from them. withBalances has to come first: monthSummary,
 * closing and footer read the stored balance and do not work it out again. The order of the
 * vouchers therefore matters throughout, since "last" means last in the list and not latest by
 * date. Positive balances are credit and negative ones debit.
 */
#include "screens/analysis/ledger_figures.h"

#include "core/errors.h"
#include "utils/amount_formatter.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace ledger_figures {

namespace {

// Being [[noreturn]] lets textAt end on this call without returning a value.
[[noreturn]] void bad(const char* key) {
  throw FormatError(QStringLiteral("The ledger's vouchers could not be read: \"%1\" has the wrong kind.").arg(QLatin1String(key)));
}

// A key that is not present gives no text, while a present value of the wrong kind throws.
// `numbersToo` lets a voucher number sent as a JSON number through as text.
std::optional<QString> textAt(const Json& row, const char* key, bool numbersToo = false) {
  if (json::field(row, key) != json::Field::Present) return std::nullopt;
  const Json& v = row[key];
  if (v.is_string() || (numbersToo && v.is_number())) return json::textForm(v);
  bad(key);
}

double ledgerFiguresNumberAt(const Json& row, const char* key) {
  if (json::field(row, key) != json::Field::Present) return 0;
  if (!row[key].is_number()) bad(key);
  return row[key].get<double>();
}

QString digits(double value) { return AmountFormatter::formatIndian(std::fabs(value)); }

}  // namespace

// With an opening of 1000, a credit of 500 and then a debit of 200 give balances of 1500 and 1300.
// One bad field throws out of the whole call, so no partly read list is returned.
std::vector<LedgerVoucher> withBalances(double opening, const QList<Json>& reply) {
  std::vector<LedgerVoucher> out;
  out.reserve(size_t(reply.size()));
  double b = opening;
  for (const Json& row : reply) {
    LedgerVoucher v;
    v.date = textAt(row, "date");
    v.voucherType = textAt(row, "voucher_type");
    v.voucherNumber = textAt(row, "voucher_number", true);
    v.voucherGuid = textAt(row, "voucher_guid");
    v.particulars = textAt(row, "particulars");
    v.narration = textAt(row, "narration");
    // The presence check keeps the default of 1 for a missing count; the number reader alone would
    // give 0. Fractions are cut, so 2.9 becomes 2.
    if (json::field(row, "particulars_count") == json::Field::Present) v.particularsCount = int(std::trunc(ledgerFiguresNumberAt(row, "particulars_count")));
    v.debit = ledgerFiguresNumberAt(row, "debit");
    v.credit = ledgerFiguresNumberAt(row, "credit");
    b = b + v.credit - v.debit;
    v.balance = b;
    out.push_back(std::move(v));
  }
  return out;
}

std::optional<QString> monthKey(const LedgerVoucher& v) {
  const QString date = v.date.value_or(QString());
  if (date.size() < 6) return std::nullopt;
  return date.left(6);
}

QString monthName(const QString& key) {
  if (key.size() < 6) return key;
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  bool ok = false;
  const int m = key.mid(4, 2).toInt(&ok);
  const QString name = ok && m >= 1 && m <= 12 ? QLatin1String(kMonths[m - 1]) : QStringLiteral("??");
  return name + u' ' + key.left(4);
}

std::vector<MonthRow> monthSummary(const std::vector<LedgerVoucher>& vouchers) {
  std::vector<MonthRow> out;
  for (const LedgerVoucher& v : vouchers) {
    const auto key = monthKey(v);
    // A voucher without a usable date belongs to no month, so the month rows can add up to less
    // than the footer of the whole range.
    if (!key) continue;
    auto it = std::find_if(out.begin(), out.end(), [&](const MonthRow& r) { return r.key == *key; });
    if (it == out.end()) it = out.insert(out.end(), MonthRow{*key});
    it->debit += v.debit;
    it->credit += v.credit;
    it->count += 1;
    // Overwritten by each voucher of the month, so the last one in list order stands.
    it->closing = v.balance;
  }
  return out;
}

// The results are positions in `vouchers`, so they hold only while that list is unchanged. With a
// month open, a voucher without a date is left out.
std::vector<int> visible(const std::vector<LedgerVoucher>& vouchers, const std::optional<QString>& month) {
  std::vector<int> out;
  for (size_t i = 0; i < vouchers.size(); ++i)
    if (!month || vouchers[i].date.value_or(QString()).startsWith(*month)) out.push_back(int(i));
  return out;
}

double closing(const std::vector<LedgerVoucher>& vouchers, double opening) {
  return vouchers.empty() ? opening : vouchers.back().balance;
}

Footer footer(const std::vector<LedgerVoucher>& vouchers, const std::optional<QString>& month, double opening) {
  return footer(vouchers, visible(vouchers, month), month.has_value(), opening);
}

// Sums cover the shown vouchers, but the balance is the running one after the last of them, so it
// includes everything before the month. When nothing is shown it falls back to the closing of the
// whole range. Each position in `shown` must be valid for `vouchers`.
Footer footer(const std::vector<LedgerVoucher>& vouchers, const std::vector<int>& shown, bool monthOpen, double opening) {
  Footer f;
  for (int i : shown) {
    f.debit += vouchers[size_t(i)].debit;
    f.credit += vouchers[size_t(i)].credit;
  }
  f.balance = !shown.empty() ? vouchers[size_t(shown.back())].balance : closing(vouchers, opening);
  f.count = monthOpen ? int(shown.size()) : int(vouchers.size());
  return f;
}

QString particularsText(const LedgerVoucher& v) {
  const QString p = v.particulars.value_or(QString()).trimmed();
  if (!p.isEmpty()) return p;
  const QString n = v.narration.value_or(QString()).trimmed();
  return n.isEmpty() ? QStringLiteral("-") : n;
}

// Three particulars give "+2", as one is already shown. There is no badge when the narration or
// "-" stands in.
QString particularsBadge(const LedgerVoucher& v) {
  if (v.particulars.value_or(QString()).trimmed().isEmpty() || v.particularsCount < 2) return {};
  return QStringLiteral("+%1").arg(v.particularsCount - 1);
}

QString formatAmount(double value) { return (value < 0 ? QStringLiteral("-₹") : QStringLiteral("₹")) + digits(value); }

QString formatBalance(double value) {
  // Amounts this close to zero get no side, so a tiny rounding remainder is not labelled Cr or Dr.
  if (value == 0 || std::fabs(value) < 0.005) return QStringLiteral("₹") + digits(value);
  return QStringLiteral("₹") + digits(value) + (value >= 0 ? QStringLiteral(" Cr") : QStringLiteral(" Dr"));
}

}  // namespace ledger_figures
