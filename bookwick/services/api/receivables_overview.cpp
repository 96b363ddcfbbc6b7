/*
 * Requests the receivables dashboard answer over a route and converts it into a typed overview of
 * customers who owe and customers in credit. The loader sends the arguments and unwraps `answer`;
 * the conversion then checks shapes, reads each row and compares the row counts with the reported
 * ones. Any gap throws FormatError, so a caller gets a complete overview or none.
 */
#include "services/api/receivables_overview.h"

#include "core/errors.h"
#include "services/api/cloud_route.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void r1Refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// A number as a double; anything else by its text form. Non-finite values are refused.
double requiredDouble(const Json& obj, const char* key) {
  const Json* v = obj.is_object() && obj.contains(key) ? &obj[key] : nullptr;
  double value = 0;
  if (v && v->is_number()) {
    value = v->get<double>();
  } else {
    bool ok = false;
    // A missing field is read as the text "null", which does not parse, so it is refused by the
    // same check as malformed text.
    value = (v ? json::textForm(*v) : QStringLiteral("null")).toDouble(&ok);
    if (!ok) r1Refuse("Required R1 amount is unavailable");
  }
  if (!std::isfinite(value)) r1Refuse("Required R1 amount is unavailable");
  return value;
}

qint64 requiredInt(const Json& obj, const char* key) {
  const Json* v = obj.is_object() && obj.contains(key) ? &obj[key] : nullptr;
  qint64 value = 0;
  if (v && (v->is_number_integer() || v->is_number_unsigned())) {
    value = v->is_number_unsigned() ? qint64(v->get<quint64>()) : v->get<qint64>();
  } else {
    bool ok = false;
    value = (v ? json::textForm(*v) : QStringLiteral("null")).toLongLong(&ok);
    if (!ok) r1Refuse("Required R1 count is unavailable");
  }
  // Also catches an unsigned value above the signed 64-bit maximum, which turns negative in the
  // cast above.
  if (value < 0) r1Refuse("Required R1 count is unavailable");
  return value;
}

ReceivablesParty party(const Json& row, const char* amountField, bool credit) {
  if (!row.is_object()) r1Refuse("R1 receivables answer is unavailable");
  ReceivablesParty p;
  p.ledgerGuid = json::textOf(row, "ledger_guid").trimmed();
  p.name = json::textOf(row, "customer").trimmed();
  if (p.ledgerGuid.isEmpty() || p.name.isEmpty()) r1Refuse("R1 debtor identity is unavailable");
  const double amount = requiredDouble(row, amountField);
  // Rows carry a positive amount on both sides, and zero is refused. The sign is applied
  // afterwards: a credit_amount of 250 is stored as -250.
  if (!(amount > 0)) r1Refuse("R1 debtor side amount is invalid");
  p.amount = credit ? -amount : amount;
  return p;
}

}  // namespace

ReceivablesOverview ReceivablesOverview::fromFinalR1(const Json& answer) {
  const char* unavailable = "R1 receivables answer is unavailable";
  if (!answer.is_object()) r1Refuse(unavailable);
  const auto kindOk = [&](const char* key, bool wantArray) {
    // An absent `scope` is allowed and leaves asOn at its default, while an absent `export_rows`
    // is refused. A key that is present must have the right kind, so a null scope fails.
    if (!answer.contains(key)) return !wantArray;
    return wantArray ? answer[key].is_array() : answer[key].is_object();
  };
  if (!kindOk("scope", false) || !kindOk("export_rows", true)) r1Refuse(unavailable);
  const Json* totals = json::object(answer, "company_totals");
  if (!totals) r1Refuse(unavailable);
  const Json* creditRows = json::array(*totals, "customer_credit_rows");
  // An answer that declares itself unavailable is refused even if it carries rows.
  if (!creditRows || json::string(answer, "state") == QStringLiteral("unavailable")) r1Refuse(unavailable);

  ReceivablesOverview o;
  if (const Json* scope = json::object(answer, "scope");
      scope && scope->contains("as_on") && !(*scope)["as_on"].is_null())
    o.asOn = json::textForm((*scope)["as_on"]);
  for (const Json& row : answer["export_rows"]) o.owing.append(party(row, "amount", false));
  for (const Json& row : *creditRows) o.inCredit.append(party(row, "credit_amount", true));
  o.owingCount = int(o.owing.size());
  o.inCreditCount = int(o.inCredit.size());
  // Guards against a truncated list: customers_owing of 3 with two rows is refused instead of
  // showing two customers as the whole.
  if (requiredInt(*totals, "customers_owing") != o.owingCount ||
      requiredInt(*totals, "customers_in_credit") != o.inCreditCount)
    r1Refuse("R1 debtor population is incomplete");
  // The totals are taken as reported, not summed from the rows.
  o.totalOwed = requiredDouble(*totals, "total_owed");
  o.customerCreditTotal = requiredDouble(*totals, "customer_credit_total");
  o.netReceivable = requiredDouble(*totals, "net_receivable");
  return o;
}

ReceivablesOverviewApi::ReceivablesOverviewApi(CallRoutePtr route) : route_(orCloud(std::move(route))) {}

ReceivablesOverviewApi& ReceivablesOverviewApi::instance() {
  static ReceivablesOverviewApi api;
  return api;
}

QCoro::Task<ReceivablesOverview> ReceivablesOverviewApi::load(QString companyGuid, QString fromDate, QString asOnDate,
                                                              std::optional<QString> order,
                                                              std::optional<double> owedAbove) {
  Q_UNUSED(fromDate);
  Json args = Json::object();
  args["companyGuid"] = json::toStd(companyGuid);
  args["asOnDate"] = json::toStd(asOnDate);
  // Unset options are left out of the arguments instead of being sent as null.
  if (order) args["order"] = json::toStd(*order);
  if (owedAbove) args["owedAbove"] = *owedAbove;
  const Json reply = co_await route_->call(QStringLiteral("getFinalReceivablesDashboard"), std::move(args));
  // `answer` points into `reply`, which must stay alive until the conversion below has finished.
  const Json* answer = json::object(reply, "answer");
  if (!answer) throw FormatError(QStringLiteral("R1 receivables answer is unavailable"));
  co_return ReceivablesOverview::fromFinalR1(*answer);
}
