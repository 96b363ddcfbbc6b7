#include "final/question_bank/question_api/profit_drill_api.h"

#include "core/reply_check.h"
#include "final/question_bank/question_api/profit_family.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <nlohmann/json.hpp>

using json::member;

QString ProfitDrillApi::callName(const Scope& s) { return s.partyKey.isEmpty() ? kLedgerDrill : kPartyVouchers; }

Json ProfitDrillApi::request(const Scope& s) {
  Json r = Json::object();
  const auto add = [&r](const char* key, const QString& value, bool always = false) {
    if (always || !value.isEmpty()) r[key] = json::toStd(value);
  };
  add("company_guid", s.companyGuid, true);
  add("ledger_guid", s.ledgerGuid, true);
  add("from_date", s.fromDate, true);
  add("to_date", s.toDate, true);
  add("previous_from_date", s.previousFrom);
  add("previous_to_date", s.previousTo);
  add("party_key", s.partyKey);
  add("source_fingerprint", s.sourceFingerprint);
  add("voucher_guid", s.voucherGuid);
  r["__profit_drill_contract"] = kContract;
  return r;
}

void ProfitDrillApi::validate(const Json& reply, const Json& request) {
  using namespace profit_family;
  bool ok = member(reply, "state") == "available";
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date"}) ok = ok && echoes(reply, request, key);
  for (const char* key : {"previous_from_date", "previous_to_date", "party_key", "voucher_guid"})
    ok = ok && echoesOptional(reply, request, key);
  ok = ok && member(reply, "source_fingerprint").is_string();
  if (json::present(request, "source_fingerprint")) ok = ok && echoes(reply, request, "source_fingerprint");
  ok = ok && member(reply, "parties").is_array() && member(reply, "periods").is_array();
  if (!ok) fail("Profit evidence does not match the selected scope.");
}

void ProfitDrillApi::validateVoucher(const Json& reply, const UniversalVoucherRequest& request) {
  const Json& v = member(reply, "voucher");
  if (!v.is_object() || !json::textIs(v, "company_guid", request.companyGuid) ||
      !json::textIs(v, "voucher_guid", request.voucherGuid))
    profit_family::fail("The original voucher does not match this company and entry.");
}

QCoro::Task<Json> ProfitDrillApi::load(Scope scope) const {
  const Json req = request(scope);
  const CallRoutePtr route = orCloud(rpc_);
  auto job = route->call(callName(scope), req);
  Json reply = co_await std::move(job);
  validate(reply, req);
  co_return reply;
}

QCoro::Task<std::optional<VoucherDetail>> ProfitDrillApi::loadVoucher(UniversalVoucherRequest request) const {
  const CallRoutePtr route = orCloud(rpc_);
  auto job = route->call(kVoucherDetail, VoucherDetailService::params(request));
  const Json reply = co_await std::move(job);
  validateVoucher(reply, request);
  co_return VoucherDetailService::fromPayload(reply, request);
}
