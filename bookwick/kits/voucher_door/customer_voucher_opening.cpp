/*
 * Asks the server to confirm a listed voucher, then opens the page its reply names. One resolved
 * route serves the confirmation and is handed on to the loaders of whichever page opens. The
 * drilldown's loader makes an identity check of its own, because it fetches the voucher in a
 * separate, later call.
 */
#include "kits/voucher_door/customer_voucher_opening.h"

#include "core/errors.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_state.h"
#include "kits/qb/sales_bill_snapshot_api.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <QDate>
#include <nlohmann/json.hpp>

namespace {

// A ScreenState has to be on show, since it can outlive its turn on the screen; for another object
// it is enough that it still exists.
bool contextShown(const QPointer<QObject>& context) {
  if (!context) return false;
  if (auto* state = qobject_cast<ScreenState*>(context.data())) return state->isShown();
  return true;
}

// A value that is not text counts as the empty text.
QString textIn(const Json& map, const char* key) { return json::string(map, key).value_or(QString()); }

}  // namespace

QCoro::Task<void> CustomerVoucherPages::salesBill(SalesBillSnapshotScope scope, QString companyName,
                                                  SalesBillLoader loader) {
  auto job = Navigator::instance().push(ScreenIds::salesBillSnapshot, salesBillSnapshotProperties(scope, companyName, loader));
  co_await std::move(job);
}

QCoro::Task<void> CustomerVoucherPages::drilldown(QPointer<QObject> context, UniversalVoucherRequest request,
                                                  VoucherDrilldownOptions options) {
  auto job = openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
  co_await std::move(job);
}

CustomerVoucherPagesPtr CustomerVoucherPages::defaults() { return std::make_shared<CustomerVoucherPages>(); }

namespace {
// A customer's voucher over the caller's route (none: the shared cloud client), refused when the reply is of another voucher.
class CustomerVoucherDetails final : public VoucherDetailSource {
 public:
  explicit CustomerVoucherDetails(CallRoutePtr rpc) : rpc_(std::move(rpc)) {}
  QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest request) const override {
    const CallRoutePtr route = orCloud(rpc_);
    auto job = route->call(QStringLiteral("getVoucherDetail"), VoucherDetailService::params(request));
    const Json reply = co_await std::move(job);
    // A reply without a voucher object is read as an empty one, so its empty guids fail the
    // comparison with the requested ones and end in the mismatch error, not in a bad access.
    const Json* voucher = reply.is_object() ? json::object(reply, "voucher") : nullptr;
    const Json empty = Json::object();
    const Json& v = voucher ? *voucher : empty;
    // Checked before the payload is converted: a request for voucher "A1" answered with "B2"
    // raises the error and no detail is built.
    if (textIn(v, "company_guid") != request.companyGuid || textIn(v, "voucher_guid") != request.voucherGuid)
      throw FormatError(kVoucherIdentityMismatch);
    co_return VoucherDetailService::fromPayload(reply, request);
  }

 private:
  CallRoutePtr rpc_;
};
}  // namespace

VoucherDetailLoader customerVoucherDetailLoader(CallRoutePtr rpc) {
  return std::make_shared<const CustomerVoucherDetails>(rpc);
}

QCoro::Task<void> openCustomerVoucher(QPointer<QObject> context, CustomerSnapshotScope scope, QString companyName,
                                      QString voucherGuid, Json request, CallRoutePtr rpc,
                                      std::function<bool()> canPresent, CustomerVoucherPagesPtr pages) {
  // Resolved once, so that the confirmation and the later page reads go the same way.
  const CallRoutePtr route = orCloud(rpc);
  auto call = route->call(QStringLiteral("getFinalCustomerVouchersVoucher"), std::move(request));
  const Json reply = co_await std::move(call);
  // The caller may have moved on during the call. This comes before the reply is checked, so that
  // such a caller gets no verification error either; a failure of the call itself has already been
  // thrown by the await.
  if (!contextShown(context) || (canPresent && !canPresent())) co_return;

  const Json map = reply.is_object() ? reply : Json::object();
  const CustomerSnapshotSection section(map);
  // The reply must be available and repeat the company, ledger and voucher asked for. One
  // difference, such as the right voucher under another ledger, refuses the opening.
  if (!section.available() || textIn(map, "company_guid") != scope.companyGuid ||
      textIn(map, "ledger_guid") != scope.ledgerGuid || textIn(map, "voucher_guid") != voucherGuid)
    throw FormatError(kVoucherNotVerified);

  // The server's reply picks the page. A missing or unknown destination is no error and goes on to
  // the drilldown.
  if (textIn(map, "destination") == u"sales.bill_snapshot") {
    // The scope's dates are text and the bill's are QDate: "20240401" becomes 1 April 2024, and
    // text that does not parse gives an invalid date.
    const SalesBillSnapshotScope bill{scope.companyGuid, voucherGuid,
                                      QDate::fromString(scope.fromDate, QStringLiteral("yyyyMMdd")),
                                      QDate::fromString(scope.toDate, QStringLiteral("yyyyMMdd"))};
    auto job = pages->salesBill(bill, companyName, salesBillLoaderOver(SalesBillSnapshotApi(route)));
    co_await std::move(job);
    co_return;
  }
  VoucherDrilldownOptions options;
  options.load = customerVoucherDetailLoader(route);
  // Passed on so that it can be asked again just before showing, as the drilldown has loading of
  // its own to wait for.
  options.canPresent = canPresent;
  // The voucher pages read through the caller's route too: the drilldown builds their loaders over it.
  options.snapshotRpc = route;
  auto job = pages->drilldown(context, UniversalVoucherRequest{scope.companyGuid, companyName, voucherGuid},
                             std::move(options));
  co_await std::move(job);
}
