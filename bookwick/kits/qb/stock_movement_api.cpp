/*
 * Builds the request for each of the three calls, awaits it on a route and compares the reply with
 * what was asked. The reads pair a static validator with their request, so the same arguments
 * shape the call and judge its answer; the full voucher checks its scope inline and then has
 * VoucherDetailService build the typed result. A failed check throws out of the coroutine, so a
 * caller gets a matching reply or an exception.
 */
#include "kits/qb/stock_movement_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/qb/stock_summary_api.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

void StockMovementApi::validate(const Json& reply, const QString& companyGuid, const QString& fromYmd, const QString& toYmd,
                                const std::optional<QString>& itemGuid, bool requireGross) {
  // Throws, so a call to it ends the validation; the lines after each call rely on the shape just
  // tested.
  const auto incomplete = [] { throw FormatError(u"Incomplete stock movement answer."_s); };
  if (!reply.is_object() || !json::member(reply, "items").is_array()) incomplete();
  const Json& movement = json::member(reply, "movement");
  if (itemGuid && !movement.is_object()) incomplete();
  // The gross figures belong to one item, so without an item the flag adds no check here, although
  // readParams still sends its argument.
  if (requireGross && itemGuid) {
    // Only the throw matters here; the returned copy is dropped.
    validateStockSummaryClosingValue(json::member(movement, "closing_value"));
    const Json& gross = json::member(movement, "gross_period");
    if (!gross.is_object() || !json::member(gross, "exact_decimal").is_object() ||
        !json::member(gross, "quantities_available").is_boolean() || !json::member(gross, "inward_vouchers").is_array() ||
        !json::member(gross, "outward_vouchers").is_array() || !json::member(gross, "zero_vouchers").is_array())
      throw FormatError(u"Incomplete gross stock summary."_s);
  }
  // Reached with a non-object movement only when no item was asked: the item list alone is then a
  // full answer. A movement object that did come must still pass the scope check below.
  if (!movement.is_object()) return;
  const Json& item = json::member(movement, "item_guid");
  // With no item asked, the movement must name none: a null item_guid matches, while one item's
  // movement is refused.
  const bool itemMatches = itemGuid ? json::textIs(item, *itemGuid) : item.is_null();
  if (!json::textIs(movement, "company_guid", companyGuid) || !itemMatches || !json::textIs(movement, "from_date", fromYmd) ||
      !json::textIs(movement, "to_date", toYmd))
    throw FormatError(u"Stock movement scope does not match."_s);
}

void StockMovementApi::validateVoucher(const Json& reply, const QString& companyGuid, const QString& itemGuid,
                                       const QString& voucherGuid) {
  if (!json::textIs(reply, "company_guid", companyGuid) || !json::textIs(reply, "selected_item_guid", itemGuid) ||
      !json::textIs(reply, "voucher_guid", voucherGuid) || !json::member(reply, "lines").is_array())
    throw FormatError(u"Stock voucher scope does not match."_s);
}

Json StockMovementApi::readParams(const QString& companyGuid, const QString& fromYmd, const QString& toYmd,
                                  const std::optional<QString>& itemGuid, bool requireGross) {
  Json args = Json::object();
  args["companyGuid"] = json::toStd(companyGuid);
  // The key is left out rather than sent as false, and the item key below likewise when no item is
  // chosen.
  if (requireGross) args["includeClosingValue"] = true;
  args["fromDate"] = json::toStd(fromYmd);
  args["toDate"] = json::toStd(toYmd);
  if (itemGuid) args["itemGuid"] = json::toStd(*itemGuid);
  return args;
}

// The parameters are taken by value because they are used again after the await: the coroutine
// frame then owns them, where references could outlive the caller's strings.
QCoro::Task<Json> StockMovementApi::read(QString companyGuid, QString fromYmd, QString toYmd, std::optional<QString> itemGuid,
                                         bool requireGross) const {
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  auto job = route->call(u"getFinalStockMovement"_s, readParams(companyGuid, fromYmd, toYmd, itemGuid, requireGross));
  Json reply = co_await std::move(job);
  validate(reply, companyGuid, fromYmd, toYmd, itemGuid, requireGross);
  co_return reply;
}

QCoro::Task<Json> StockMovementApi::voucher(QString companyGuid, QString fromYmd, QString itemGuid, QString toYmd,
                                            QString voucherGuid) const {
  Json args = Json::object();
  args["companyGuid"] = json::toStd(companyGuid);
  args["itemGuid"] = json::toStd(itemGuid);
  args["voucherGuid"] = json::toStd(voucherGuid);
  args["fromDate"] = json::toStd(fromYmd);
  args["toDate"] = json::toStd(toYmd);
  const CallRoutePtr route = orCloud(rpc_);
  auto job = route->call(u"getFinalStockMovementVoucher"_s, std::move(args));
  Json reply = co_await std::move(job);
  validateVoucher(reply, companyGuid, itemGuid, voucherGuid);
  co_return reply;
}

QCoro::Task<VoucherDetail> StockMovementApi::fullVoucher(UniversalVoucherRequest request) const {
  const CallRoutePtr route = orCloud(rpc_);
  auto job = route->call(u"getVoucherDetail"_s, VoucherDetailService::params(request));
  const Json reply = co_await std::move(job);
  const Json& voucher = json::member(reply, "voucher");
  // The scope is compared on the raw payload before it is converted, so a voucher of another
  // company never reaches the converter.
  if (!voucher.is_object() || !json::textIs(voucher, "company_guid", request.companyGuid) ||
      !json::textIs(voucher, "voucher_guid", request.voucherGuid))
    throw FormatError(u"Full voucher scope does not match."_s);
  // An empty result, a payload the service could not turn into a voucher, is reported with the
  // same sentence as a wrong scope.
  std::optional<VoucherDetail> detail = VoucherDetailService::fromPayload(reply, request);
  if (!detail) throw FormatError(u"Full voucher scope does not match."_s);
  // Without the move, the voucher would be copied out of the optional.
  co_return std::move(*detail);
}
