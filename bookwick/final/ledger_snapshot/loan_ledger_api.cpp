#include "final/ledger_snapshot/loan_ledger_api.h"

#include "core/errors.h"
#include "core/reply_check.h"

#include <QDate>
#include <string>
#include <nlohmann/json.hpp>

using ledger_checks::at;

namespace {

// The period's ends once as UTF-8: a two-year chart has more than seven hundred daily points.
struct Period {
  std::string from, to;
  explicit Period(const CustomerSnapshotScope& s) : from(json::toStd(s.fromDate)), to(json::toStd(s.toDate)) {}

  const std::string& date(const Json& value) const {
    if (!value.is_string()) ledger_checks::refuse("Loan date changed.");
    const std::string& d = value.get_ref<const std::string&>();
    if (d < from || d > to) ledger_checks::refuse("Loan date changed.");
    if (!ledger_checks::realDay(d)) throw FormatError(QStringLiteral("Select a customer and a valid period."));
    return d;
  }
};

const std::string& checkPoint(const Json& point, const Period& period) {
  CashBankLedgerApi::checkDecimal(at(point, "amount"));
  LoanLedgerApi::_fraction(at(point, "x_fraction"));
  LoanLedgerApi::_fraction(at(point, "y_fraction"));
  return period.date(at(point, "date"));
}

}  // namespace

const Json& LoanLedgerApi::rows(const Json& value) {
  if (!value.is_array()) ledger_checks::refuse("Loan details unavailable.");
  for (const Json& row : value)
    if (!row.is_object()) ledger_checks::refuse("Loan details unavailable.");
  return value;
}

void LoanLedgerApi::_fraction(const Json& value) {
  if (!ledger_checks::fraction(value)) ledger_checks::refuse("Loan chart unavailable.");
}

QCoro::Task<Json> LoanLedgerApi::load(CustomerSnapshotScope scope, bool fullLedger, Json continuation) const {
  scope.validate();
  Json params = scope.selections();
  if (!continuation.is_null()) params["continuation"] = std::move(continuation);
  auto call = send(fullLedger ? QStringLiteral("getFinalLoanLedger") : QStringLiteral("getFinalLoanLedgerSnapshot"),
                   std::move(params));
  Json reply = co_await std::move(call);
  validateLoan(reply, scope, fullLedger);
  co_return reply;
}

void LoanLedgerApi::validateLoan(const Json& reply, const CustomerSnapshotScope& scope, bool fullLedger) {
  if (!json::textIs(reply, "page_id", fullLedger ? QStringLiteral("ledger.loan.ledger") : QStringLiteral("ledger.loan.snapshot")) ||
      !ledger_checks::echoes(reply, scope.selections()) || !json::oneOf(at(reply, "state"), {"available", "unavailable"}))
    ledger_checks::refuse("Loan reply does not match selection.");
  if (json::textIs(reply, "state", QStringLiteral("unavailable"))) return;
  const Json& identity = at(reply, "identity");
  if (!json::textIs(identity, "company_guid", scope.companyGuid) || !json::textIs(identity, "ledger_guid", scope.ledgerGuid) ||
      !at(identity, "ledger_name").is_string() || !json::textIs(identity, "kind", QStringLiteral("loan")))
    ledger_checks::refuse("Loan identity changed.");
  if (fullLedger) return;

  const Json& balances = at(reply, "balances");
  validateBalance(at(balances, "opening"));
  validateBalance(at(balances, "closing"));

  const Json& movement = at(reply, "movement");
  for (const char* side : {"additions", "deductions"})
    for (const Json& row : rows(at(movement, side))) {
      if (!at(row, "label").is_string() || !at(row, "key").is_string()) ledger_checks::refuse("Loan movement unavailable.");
      if (!at(row, "amount").is_null()) checkDecimal(at(row, "amount"));
      for (const Json& ledger : rows(at(row, "ledgers"))) {
        if (!at(ledger, "ledger_name").is_string()) ledger_checks::refuse("Loan supporting ledger unavailable.");
        checkDecimal(at(ledger, "amount"));
      }
    }

  const Period period(scope);
  const Json& chart = at(reply, "chart");
  for (const Json& point : rows(at(chart, "points"))) checkPoint(point, period);
  const Json& daily = at(chart, "daily_points");
  if (!daily.is_null()) {
    const std::string* last = nullptr;
    for (const Json& point : rows(daily)) {
      const std::string& d = checkPoint(point, period);
      if (last && !(*last < d)) ledger_checks::refuse("Loan chart dates changed.");
      last = &d;
    }
    if (daily.empty() || daily.front()["date"].get_ref<const std::string&>() != period.from || *last != period.to)
      ledger_checks::refuse("Loan chart dates changed.");
  }
  for (const Json& tick : rows(at(chart, "ticks"))) {
    checkDecimal(at(tick, "amount"));
    _fraction(at(tick, "y_fraction"));
  }
  const Json& maximum = at(chart, "maximum");
  checkDecimal(at(maximum, "amount"));
  for (const Json& interval : rows(at(maximum, "intervals"))) {
    const std::string& from = period.date(at(interval, "from_date"));
    const std::string& to = period.date(at(interval, "to_date"));
    if (from > to) ledger_checks::refuse("Loan highest balance dates changed.");
  }

  const Json& presentation = at(reply, "presentation");
  if (!json::oneOf(at(presentation, "closing_label"),
                   {"Payable in books", "Receivable in books", "Debit balance in books", "Closing balance"}))
    ledger_checks::refuse("Loan balance meaning unavailable.");
  const Json& side = at(presentation, "balance_side_label");
  if (!side.is_null() && !json::oneOf(side, {"Debit balance", "Credit balance", "Nil balance"}))
    ledger_checks::refuse("Loan balance side unavailable.");

  for (const Json& row : rows(at(reply, "latest_activity"))) {
    checkDecimal(at(row, "amount"));
    period.date(at(row, "voucher_date"));
    if (!ledger_checks::nonEmptyText(at(row, "voucher_guid")) || !at(row, "label").is_string())
      ledger_checks::refuse("Loan activity unavailable.");
  }
  if (!ledger_checks::nonEmptyText(at(reply, "data_fingerprint"))) ledger_checks::refuse("Loan provenance unavailable.");
}

QCoro::Task<void> LoanLedgerApi::verifyVoucher(CustomerSnapshotScope scope, QString voucherGuid,
                                               QString parentDataFingerprint) const {
  Json params = scope.selections();
  params["voucher_guid"] = json::toStd(voucherGuid);
  params["parent_data_fingerprint"] = json::toStd(parentDataFingerprint);
  auto call = send(QStringLiteral("getFinalLoanLedgerVoucher"), std::move(params));
  const Json reply = co_await std::move(call);
  const Json& found = rows(at(reply, "rows"));
  const bool ok = json::textIs(reply, "company_guid", scope.companyGuid) && json::textIs(reply, "ledger_guid", scope.ledgerGuid) &&
                  json::textIs(reply, "period_from", scope.fromDate) && json::textIs(reply, "period_to", scope.toDate) &&
                  json::textIs(reply, "exact_voucher_guid", voucherGuid) &&
                  json::textIs(reply, "state", QStringLiteral("available")) && found.size() == 1 &&
                  json::textIs(found[0], "voucher_guid", voucherGuid) && json::textIs(found[0], "company_guid", scope.companyGuid) &&
                  json::textIs(found[0], "ledger_guid", scope.ledgerGuid);
  if (!ok) ledger_checks::refuse("Loan voucher selection changed.");
}
