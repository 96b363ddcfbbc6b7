#include "final/ledger_snapshot/revenue_group_ledger_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/cash_bank_ledger_api.h"
#include "services/drilldown_data/voucher_detail_models.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <cmath>
#include <unordered_set>
#include <nlohmann/json.hpp>

using ledger_checks::at;
using ledger_checks::refuse;

namespace {

Json revenueGroupMap(const Json& v) { return CashBankLedgerApi::ledgerMap(v); }

// A finite number or a decimal text.
void rowFigure(const Json& v) {
  if (v.is_number() && std::isfinite(v.get<double>())) return;
  CashBankLedgerApi::checkDecimal(v);
}

bool integer(const Json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

}  // namespace

void RevenueGroupLedgerApi::validate(const RevenueSide& side, const Json& reply, const RevenueGroupScope& scope, bool voucher) {
  const QString page = QString::fromLatin1(side.lower) + QStringLiteral(".group.ledger") +
                       (voucher ? QStringLiteral(".voucher") : QString());
  if (!json::textIs(reply, "page_id", page) || !ledger_checks::echoes(reply, scope.selections()))
    refuse("Ledger selection changed.");
  const Json identity = revenueGroupMap(at(reply, "identity"));
  const Json entries = revenueGroupMap(at(reply, "entries"));
  if (!json::textIs(identity, "company_guid", scope.companyGuid) || !json::textIs(identity, "group_guid", scope.groupGuid) ||
      !json::textIs(identity, "kind", side.groupKind()) || !json::textIs(entries, "company_guid", scope.companyGuid) ||
      !json::textIs(entries, "period_from", scope.fromDate) || !json::textIs(entries, "period_to", scope.toDate) ||
      !json::textIs(entries, "ledger_guid", QString()) || !at(entries, "rows").is_array() ||
      !json::oneOf(at(entries, "state"), {"available", "no_activity", "not_in_selection"}) ||
      !at(entries, "data_fingerprint").is_string())
    refuse("Ledger response changed.");
  for (const char* key : {"debit_total", "credit_total", "signed_total"}) CashBankLedgerApi::checkDecimal(at(entries, key));
  const Json selection = revenueGroupMap(at(entries, "selection"));
  const Json& groups = at(selection, "customer_group_guids");
  if (!groups.is_array() || groups.size() != 1 || !json::textIs(groups[0], scope.groupGuid) ||
      at(selection, "all_ledgers") != false || at(selection, "customers_only") != false)
    refuse("Ledger group scope changed.");
  const std::string company = json::toStd(scope.companyGuid), from = json::toStd(scope.fromDate), to = json::toStd(scope.toDate);
  const auto isText = [](const Json& v, const std::string& s) { return v.is_string() && v.get_ref<const std::string&>() == s; };
  const Json& rows = at(entries, "rows");
  std::unordered_set<std::string> seen;
  seen.reserve(rows.size());
  for (const Json& row : rows) {
    const Json& guid = at(row, "voucher_guid");
    const Json& date = at(row, "date");
    if (!isText(at(row, "company_guid"), company) || !ledger_checks::nonEmptyText(guid) ||
        !seen.insert(guid.get<std::string>()).second || !date.is_string() || date.get_ref<const std::string&>() < from ||
        date.get_ref<const std::string&>() > to)
      refuse("Ledger voucher selection changed.");
    rowFigure(at(row, "signed_amount"));
    if (side.purchase) rowFigure(at(row, "purchase_movement"));
    rowFigure(at(row, "debit"));
    rowFigure(at(row, "credit"));
  }
}

void RevenueGroupLedgerApi::checkPaging(const Json& reply, const Json& continuation) {
  const Json entries = revenueGroupMap(at(reply, "entries"));
  const Json& total = at(entries, "total_vouchers");
  const Json offsetValue = continuation.is_null() ? Json(0) : at(continuation, "offset");
  const bool ok = [&] {
    if (!integer(total) || !integer(offsetValue)) return false;
    const std::int64_t t = total.get<std::int64_t>(), offset = offsetValue.get<std::int64_t>();
    const std::int64_t n = std::int64_t(at(entries, "rows").size());
    if (offset < 0 || t < offset || n != std::min<std::int64_t>(t - offset, kPageSize)) return false;
    const Json& next = at(entries, "continuation");
    if (offset + n == t) return next.is_null();
    return next.is_object() && integer(at(next, "offset")) && at(next, "offset").get<std::int64_t>() == offset + n &&
           json::equals(at(next, "data_fingerprint"), at(entries, "data_fingerprint"));
  }();
  if (!ok) refuse("Ledger page is incomplete.");
}

QCoro::Task<Json> RevenueGroupLedgerApi::load(RevenueGroupScope scope, Json continuation) const {
  scope.validate();
  Json params = scope.selections();
  if (!continuation.is_null()) params["continuation"] = continuation;
  const RevenueSide& side = side_;
  auto call = ledger_checks::send(rpc_, QString::fromLatin1(side.groupLedgerCall), std::move(params));
  Json reply = co_await std::move(call);
  validate(side, reply, scope);
  if (!continuation.is_null() &&
      !json::equals(at(revenueGroupMap(at(reply, "entries")), "data_fingerprint"), at(continuation, "data_fingerprint")))
    refuse("The ledger changed. Refresh it.");
  checkPaging(reply, continuation);
  co_return reply;
}

QCoro::Task<std::optional<VoucherDetail>> RevenueGroupLedgerApi::voucher(RevenueGroupScope scope, QString voucherGuid,
                                                                        QString dataFingerprint,
                                                                        UniversalVoucherRequest request) const {
  Json params = scope.selections();
  params["voucher_guid"] = json::toStd(voucherGuid);
  params["parent_data_fingerprint"] = json::toStd(dataFingerprint);
  const RevenueSide& side = side_;
  auto check = ledger_checks::send(rpc_, QString::fromLatin1(side.groupLedgerVoucherCall), std::move(params));
  const Json reply = co_await std::move(check);
  validate(side, reply, scope, true);
  const Json entries = revenueGroupMap(at(reply, "entries"));
  const Json& rows = at(entries, "rows");
  if (!json::textIs(entries, "data_fingerprint", dataFingerprint) || rows.size() != 1 ||
      !json::textIs(rows[0], "voucher_guid", voucherGuid) || request.companyGuid != scope.companyGuid ||
      request.voucherGuid != voucherGuid)
    refuse("Refresh this ledger before opening the voucher.");
  Json detail = Json::object();
  detail["companyGuid"] = json::toStd(scope.companyGuid);
  detail["voucherGuid"] = json::toStd(voucherGuid);
  auto read = ledger_checks::send(rpc_, QStringLiteral("getVoucherDetail"), std::move(detail));
  const Json payload = co_await std::move(read);
  const Json v = revenueGroupMap(at(payload, "voucher"));
  if (!json::textIs(v, "company_guid", scope.companyGuid) || !json::textIs(v, "voucher_guid", voucherGuid))
    refuse("Voucher identity changed.");
  co_return VoucherDetailService::fromPayload(payload, request);
}
