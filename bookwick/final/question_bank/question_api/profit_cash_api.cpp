#include "final/question_bank/question_api/profit_cash_api.h"

#include "core/reply_check.h"
#include "final/question_bank/question_api/profit_family.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

using json::member;

Json ProfitCashApi::request(const QString& companyGuid, const QString& fromDate, const QString& toDate, const Drill& d) {
  Json r = profit_family::request(companyGuid, fromDate, toDate);
  const auto add = [&r](const char* key, const QString& value) {
    if (!value.isEmpty()) r[key] = json::toStd(value);
  };
  add("component_id", d.componentId);
  add("ledger_guid", d.ledgerGuid);
  add("source_fingerprint", d.fingerprint);
  add("voucher_guid", d.voucherGuid);
  return r;
}

void ProfitCashApi::validate(const Json& reply, const Json& request) {
  if (!profit_family::echoesScope(reply, request)) profit_family::fail("Answer scope changed");
  if (json::present(request, "ledger_guid")) {
    // Changed books show up here: the entries must be those of the answer's evidence.
    bool same = member(reply, "state") == "available" && member(reply, "months").is_array();
    for (const char* key : {"ledger_guid", "component_id", "source_fingerprint", "voucher_guid"})
      same = same && profit_family::echoesOptional(reply, request, key);
    if (!same) profit_family::fail("Supporting entries changed");
    return;
  }
  if (member(reply, "state") != "available") return;
  if (!member(reply, "sections").is_array() || !member(reply, "bridge").is_array() ||
      !member(reply, "source_fingerprint").is_string())
    profit_family::fail("Incomplete answer");
}

QCoro::Task<Json> ProfitCashApi::load(QString companyGuid, QString fromDate, QString toDate, Drill drill) const {
  const Json req = request(companyGuid, fromDate, toDate, drill);
  const CallRoutePtr route = orCloud(rpc_);
  auto job = route->call(drill.ledgerGuid.isEmpty() ? kCallName : kDrillName, req);
  Json reply = co_await std::move(job);
  validate(reply, req);
  co_return reply;
}
