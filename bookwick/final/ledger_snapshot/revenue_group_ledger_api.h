#pragma once
// The vouchers that moved the Sales Accounts or Purchase Accounts group in a period, twenty a page in date
// then number order, and the check of one of them before it opens. Every page is checked against the
// request, against the page before it (its continuation) and against the books version the first page was
// cut from, so pages of two states of the books are never shown together. One implementation over the side
// table; the sales and purchase classes only pick it.
#include "core/call_route.h"
#include "core/json.h"
#include "final/ledger_snapshot/revenue_group_scope.h"
#include "final/ledger_snapshot/revenue_side.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

struct UniversalVoucherRequest;
struct VoucherDetail;

class RevenueGroupLedgerApi {
 public:
  static constexpr int kPageSize = 20;
  RevenueGroupLedgerApi(const RevenueSide& side, CallRoutePtr rpc) : side_(side), rpc_(std::move(rpc)) {}
  virtual ~RevenueGroupLedgerApi() = default;

  const RevenueSide& side() const { return side_; }
  const CallRoutePtr& rpc() const { return rpc_; }

  // One page: the first for a null continuation, else the one the continuation names.
  QCoro::Task<Json> load(RevenueGroupScope scope, Json continuation = {}) const;
  static void validate(const RevenueSide& side, const Json& reply, const RevenueGroupScope& scope, bool voucher = false);
  // The paging rule for a checked page after `continuation` (null: the first).
  static void checkPaging(const Json& reply, const Json& continuation);
  // The voucher's detail once the group's voucher check says it belongs to the page's books.
  QCoro::Task<std::optional<VoucherDetail>> voucher(RevenueGroupScope scope, QString voucherGuid, QString dataFingerprint,
                                                    UniversalVoucherRequest request) const;
  // The movement a row shows: the signed amount (sales) or the purchase movement.
  const char* amountKey() const { return side_.purchase ? "purchase_movement" : "signed_amount"; }

 private:
  const RevenueSide& side_;
  CallRoutePtr rpc_;
};

class SalesGroupLedgerApi : public RevenueGroupLedgerApi {
 public:
  explicit SalesGroupLedgerApi(CallRoutePtr rpc = nullptr) : RevenueGroupLedgerApi(kSalesSide, std::move(rpc)) {}
};

class PurchaseGroupLedgerApi : public RevenueGroupLedgerApi {
 public:
  explicit PurchaseGroupLedgerApi(CallRoutePtr rpc = nullptr) : RevenueGroupLedgerApi(kPurchaseSide, std::move(rpc)) {}
};
