/*
 * Asks for the debtors group, one customer's details or one of his vouchers, and passes on a reply
 * only when it echoes the scope that was asked. load() and voucher() both send through call(),
 * which refuses a reply that is no map, and then run their own check; a mismatch leaves as a
 * FormatError.
 */
#include "final/receivables/debtors_group_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

Json debtorMap(const Json& v) { return v.is_object() ? v : Json::object(); }

Json DebtorsGroupApi::request(const CustomerSnapshotScope& scope, bool details) {
  Json body = scope.selections();
  if (!details) body.erase("ledger_guid");
  return body;
}

std::vector<Json> debtorRows(const Json& v) {
  std::vector<Json> out;
  if (!v.is_array()) return out;
  out.reserve(v.size());
  // A non-map becomes an empty map, so positions stay those of the list: a map followed by 5 gives
  // two rows, the second empty.
  for (const Json& e : v) out.push_back(debtorMap(e));
  return out;
}

void DebtorsGroupApi::validate(const Json& reply, const CustomerSnapshotScope& scope, bool details) {
  Json expected = scope.selections();
  // The group request leaves ledger_guid out, yet the reply must name it as "directory", so a
  // single customer's reply isn't taken for the group's.
  if (!details) expected["ledger_guid"] = "directory";
  const Json echo = debtorMap(json::member(reply, "selections"));
  for (const auto& [key, value] : expected.items()) {
    const auto it = echo.find(key);
    if (it == echo.end() || !json::equals(*it, value)) throw FormatError(QStringLiteral("Customer scope differs"));
  }
  // "zero" and "unavailable" pass as well, so the caller has to read the state before using
  // figures.
  if (!json::oneOf(json::member(reply, "state"), {"available", "zero", "unavailable"}))
    throw FormatError(QStringLiteral("Customer balances unavailable"));
}

QCoro::Task<Json> DebtorsGroupApi::call(QString name, Json params) const {
  const CallRoutePtr route = orCloud(rpc_);
  Json reply = co_await route->call(std::move(name), std::move(params));
  if (!reply.is_object()) throw FormatError(QStringLiteral("Customer balances unavailable"));
  co_return reply;
}

QCoro::Task<Json> DebtorsGroupApi::load(CustomerSnapshotScope scope, bool details) const {
  scope.validate();
  Json reply = co_await call(details ? kDetailsCall : kCallName, request(scope, details));
  validate(reply, scope, details);
  co_return reply;
}

void DebtorsGroupApi::validateVoucher(const Json& reply, const CustomerSnapshotScope& scope, const QString& voucherGuid) {
  const Json echo = debtorMap(json::member(reply, "selections"));
  bool same = json::member(reply, "state") == "available" && json::member(reply, "voucher_guid") == json::toStd(voucherGuid);
  const Json asked = scope.selections();
  for (const auto& [key, value] : asked.items()) {
    const auto it = echo.find(key);
    // Once same is false the rest is short-circuited, which also keeps a missing key from being
    // dereferenced.
    same = same && it != echo.end() && json::equals(*it, value);
  }
  if (!same) throw FormatError(QStringLiteral("Voucher scope differs"));
}

QCoro::Task<Json> DebtorsGroupApi::voucher(CustomerSnapshotScope scope, QString voucherGuid, QString fingerprint) const {
  Json request = scope.selections();
  request["voucher_guid"] = json::toStd(voucherGuid);
  request["data_fingerprint"] = json::toStd(fingerprint);
  auto asked = call(kVoucherCall, std::move(request));
  Json reply = co_await std::move(asked);
  validateVoucher(reply, scope, voucherGuid);
  co_return reply;
}
