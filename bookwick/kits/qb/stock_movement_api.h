#pragma once
// One stock item's movement over a period with the company's item list ("getFinalStockMovement"), one
// voucher's stock lines as seen from that item ("getFinalStockMovementVoucher") and the whole voucher for
// the voucher view ("getVoucherDetail"). Each reply is refused unless it answers what was asked; the object
// holds only its call, so overlapping calls are independent and one instance serves a whole drill.
#include "core/call_route.h"
#include "core/json.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class StockMovementApi {
 public:
  // Without a route the shared cloud client carries the calls.
  explicit StockMovementApi(CallRoutePtr rpc = nullptr) : rpc_(std::move(rpc)) {}

  // Throws FormatError "Incomplete stock movement answer.", "Incomplete gross stock summary.", "Stock
  // movement scope does not match." or a closing value's sentence.
  static void validate(const Json& reply, const QString& companyGuid, const QString& fromYmd, const QString& toYmd,
                       const std::optional<QString>& itemGuid, bool requireGross);
  // Throws FormatError "Stock voucher scope does not match.".
  static void validateVoucher(const Json& reply, const QString& companyGuid, const QString& itemGuid,
                              const QString& voucherGuid);

  static Json readParams(const QString& companyGuid, const QString& fromYmd, const QString& toYmd,
                         const std::optional<QString>& itemGuid, bool requireGross);

  QCoro::Task<Json> read(QString companyGuid, QString fromYmd, QString toYmd, std::optional<QString> itemGuid = std::nullopt,
                         bool requireGross = false) const;
  QCoro::Task<Json> voucher(QString companyGuid, QString fromYmd, QString itemGuid, QString toYmd, QString voucherGuid) const;
  // Throws FormatError "Full voucher scope does not match." for a reply of another company or voucher.
  QCoro::Task<VoucherDetail> fullVoucher(UniversalVoucherRequest request) const;

  const CallRoutePtr& rpc() const { return rpc_; }

 private:
  CallRoutePtr rpc_;
};
