#include "final/ledger_snapshot/income_snapshot_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/cash_bank_ledger_api.h"
#include "final_records/customer_snapshot_scope.h"
#include "services/api/cloud_route.h"

#include <QRegularExpression>
#include <cmath>
#include <set>
#include <nlohmann/json.hpp>

using ledger_checks::at;
using ledger_checks::refuse;

void IncomeSnapshotScope::validate() const {
  const bool one = ledgerGuid.has_value() != rootGroupGuid.has_value();
  const QString& guid = ledgerGuid ? *ledgerGuid : rootGroupGuid.value_or(QString());
  // The period must name real days: a day that only looks like one (20240230) would reach the server.
  if (companyGuid.isEmpty() || !one || guid.isEmpty() || !isCustomerScopeDay(fromDate) || !isCustomerScopeDay(toDate) ||
      fromDate > toDate)
    refuse("Choose one income ledger or group and its period.");
}

Json IncomeSnapshotScope::selections() const {
  Json s = Json::object();
  s["company_guid"] = json::toStd(companyGuid);
  s["from_date"] = json::toStd(fromDate);
  s["to_date"] = json::toStd(toDate);
  if (ledgerGuid) s["ledger_guid"] = json::toStd(*ledgerGuid);
  if (rootGroupGuid) s["root_group_guid"] = json::toStd(*rootGroupGuid);
  return s;
}

IncomeSnapshotScope IncomeSnapshotScope::withDates(const QString& from, const QString& to) const {
  return {companyGuid, from, to, ledgerGuid, rootGroupGuid};
}

bool IncomeSnapshotApi::isNumber(const Json& value) {
  if (value.is_number()) return std::isfinite(value.get<double>());
  static const QRegularExpression form(
      QRegularExpression::anchoredPattern(QStringLiteral("[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?")));
  const QString t = json::textForm(value);
  if (!form.match(t).hasMatch()) return false;
  bool ok = false;
  const double d = t.toDouble(&ok);
  return ok && std::isfinite(d);
}

double IncomeSnapshotApi::number(const Json& value) {
  if (!isNumber(value)) refuse("Income amount unavailable.");
  return value.is_number() ? value.get<double>() : json::textForm(value).toDouble();
}

void IncomeSnapshotApi::validate(const Json& reply, const IncomeSnapshotScope& scope) {
  const Json asked = scope.selections();
  for (const auto& [key, want] : asked.items()) {
    const Json* got = json::find(reply, key);
    if (!got || !json::equals(*got, want)) refuse("Income selection changed.");
  }
  if (!json::textIs(reply, "snapshot_kind", scope.isGroup() ? QStringLiteral("group") : QStringLiteral("ledger")) ||
      !json::oneOf(at(reply, "status"), {"ready", "unavailable"}))
    refuse("Income selection changed.");
  if (json::textIs(reply, "status", QStringLiteral("unavailable"))) return;
  const auto integer = [](const Json& v) { return v.is_number_integer() || v.is_number_unsigned(); };
  if (!at(reply, "root_group_name").is_string() || (!scope.isGroup() && !at(reply, "ledger_name").is_string()) ||
      !at(reply, "months").is_array() || !at(reply, "members").is_array() || !integer(at(reply, "entry_count")) ||
      !integer(at(reply, "member_count")) || !at(reply, "field_info").is_object())
    refuse("Income answer incomplete.");
  for (const char* key : {"net_income", "income_credit", "income_debit", "bar_max_abs", "chart_positive_max",
                          "chart_negative_max", "chart_zero_fraction"})
    number(at(reply, key));
  static const QRegularExpression monthForm(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}(0[1-9]|1[0-2])")));
  const QString first = scope.fromDate.left(6), last = scope.toDate.left(6);
  std::set<QString> months;
  for (const Json& raw : at(reply, "months")) {
    const Json m = CashBankLedgerApi::ledgerMap(raw);
    const QString month = json::textForm(at(m, "month")).remove(u'-');
    if (!monthForm.match(month).hasMatch() || !months.insert(month).second || month < first || month > last)
      refuse("Income month changed.");
    number(at(m, "net_income"));
    const double ratio = number(at(m, "plot_ratio"));
    if (!at(m, "label").is_string() || !json::oneOf(at(m, "tone"), {"red", "green"}) || ratio < 0 || ratio > 1)
      refuse("Income chart incomplete.");
  }
  const double zero = number(at(reply, "chart_zero_fraction"));
  if (zero < 0 || zero > 1 || at(reply, "member_count").get<std::int64_t>() != std::int64_t(at(reply, "members").size()))
    refuse("Income geometry or members incomplete.");
  std::set<std::string> seen;
  for (const Json& raw : at(reply, "members")) {
    const Json m = CashBankLedgerApi::ledgerMap(raw);
    const Json& guid = at(m, "ledger_guid");
    if (!ledger_checks::nonEmptyText(guid) || !seen.insert(guid.get<std::string>()).second || !at(m, "ledger_name").is_string())
      refuse("Income membership incomplete.");
    number(at(m, "net_income"));
  }
}

QCoro::Task<Json> IncomeSnapshotApi::load(IncomeSnapshotScope scope) const {
  scope.validate();
  const CallRoutePtr route = orCloud(rpc_);
  auto call = route->call(QStringLiteral("getFinalIncomeSnapshot"), scope.selections());
  Json reply = co_await std::move(call);
  if (!reply.is_object()) throw FormatError(QStringLiteral("Income answer incomplete."));
  validate(reply, scope);
  co_return reply;
}
