/*
 * Carries the ledger movement request to the cloud and turns the raw reply into figures. Reading
 * and checking are separate steps: read returns the JSON untouched, and the screen state passes it
 * to check with the request it was asked for.
 */
#include "tests/example_area/ledger_movement_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/api_client.h"

#include <nlohmann/json.hpp>

QCoro::Task<Json> LedgerMovementApi::read(LedgerMovementRequest request) const {
  Json args{{"companyGuid", json::toStd(request.companyGuid)},
            {"ledgerName", json::toStd(request.ledgerName)},
            {"fromDate", json::toStd(request.fromYmd)},
            {"toDate", json::toStd(request.toYmd)}};
  if (call_) {
    const CallRoutePtr route = call_;  // kept for the await: the API object may go first
    co_return co_await route->call(kCallName, std::move(args));
  }
  co_return co_await ApiClient::instance().rpc(kCallName, std::move(args));
}

LedgerMovement LedgerMovementApi::check(const Json& reply, const LedgerMovementRequest& request) {
  // This throws, so the code after each failed test below is never reached with a bad value.
  const auto incomplete = [] { throw FormatError(QStringLiteral("The ledger's movement is incomplete.")); };
  if (!reply.is_object()) incomplete();
  if (!json::textIs(json::member(reply, "company_guid"), request.companyGuid) ||
      !json::textIs(json::member(reply, "ledger_name"), request.ledgerName) ||
      !json::textIs(json::member(reply, "from_date"), request.fromYmd) ||
      !json::textIs(json::member(reply, "to_date"), request.toYmd))
    incomplete();
  // Only a JSON integer of zero or more passes: 3 is taken, while "3", 3.0 and -1 are refused.
  const auto count = [&](const char* key) -> std::int64_t {
    const Json& v = json::member(reply, key);
    if (!v.is_number_integer()) incomplete();
    const std::int64_t n = v.get<std::int64_t>();
    if (n < 0) incomplete();
    return n;
  };
  LedgerMovement m;
  m.debitPaise = count("debit_paise");
  m.creditPaise = count("credit_paise");
  const Json& net = json::member(reply, "net_paise");
  if (!net.is_number_integer()) incomplete();
  m.netPaise = net.get<std::int64_t>();
  // The net is the one figure that may be negative. It must match exactly: credit 12500 and debit
  // 500 allow only 12000.
  if (m.netPaise != m.creditPaise - m.debitPaise) incomplete();
  const std::int64_t vouchers = count("voucher_count");
  // The cap keeps the count within int, so the narrowing below can't change it.
  if (vouchers > 1'000'000'000) incomplete();
  m.vouchers = int(vouchers);
  return m;
}
