#include "final/receivables/debtors_group_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

Json DebtorsGroupApi::request(const CustomerSnapshotScope& scope) {
  Json body = scope.selections();
  body.erase("ledger_guid");
  return body;
}

void DebtorsGroupApi::validate(const Json& reply, const CustomerSnapshotScope& scope) {
  Json expected = scope.selections();
  expected["ledger_guid"] = "directory";
  const Json* selections = json::find(reply, "selections");
  if (!selections || !json::equals(*selections, expected)) throw FormatError(QStringLiteral("Customer scope differs"));
  if (!json::oneOf(json::member(reply, "state"), {"available", "zero", "unavailable"}))
    throw FormatError(QStringLiteral("Customer balances unavailable"));
}

QCoro::Task<Json> DebtorsGroupApi::load(CustomerSnapshotScope scope) const {
  scope.validate();
  const CallRoutePtr route = orCloud(rpc_);
  Json body = request(scope);
  const Json reply = co_await route->call(kCallName, std::move(body));
  validate(reply, scope);
  co_return reply;
}
