/*
 * Fetches one voucher and hands it on only when the reply names the company and voucher that were
 * asked for. The identity test runs before the payload is parsed, and both steps fail with the
 * same error, so a caller sees one outcome for a mismatch and for a reply that cannot be read.
 */
#include "final/stories/latest_ledger_day_api.h"

#include "core/errors.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <nlohmann/json.hpp>

namespace {

const QString kIdentityChanged = QStringLiteral("Voucher identity changed.");
const QString kCall = QStringLiteral("getVoucherDetail");

bool echoes(const Json& voucher, const char* key, const QString& wanted) {
  // A GUID sent as a number or null counts as no echo, and the comparison is case-sensitive.
  const auto it = voucher.find(key);
  return it != voucher.end() && it->is_string() && json::toQString(it->get_ref<const std::string&>()) == wanted;
}

}  // namespace

QCoro::Task<VoucherDetail> LatestLedgerDayApi::loadVoucher(UniversalVoucherRequest request) const {
  const CallRoutePtr call = orCloud(call_);  // kept for the await: the API object may go first
  Json params = VoucherDetailService::params(request);
  auto job = call->call(kCall, std::move(params));
  const Json reply = co_await std::move(job);
  const Json* voucher = reply.is_object() && reply.contains("voucher") ? &reply["voucher"] : nullptr;
  if (!voucher || !voucher->is_object() || !echoes(*voucher, "company_guid", request.companyGuid) ||
      !echoes(*voucher, "voucher_guid", request.voucherGuid))
    throw FormatError(kIdentityChanged);
  std::optional<VoucherDetail> detail = VoucherDetailService::fromPayload(reply, request);
  if (!detail) throw FormatError(kIdentityChanged);
  co_return std::move(*detail);
}
