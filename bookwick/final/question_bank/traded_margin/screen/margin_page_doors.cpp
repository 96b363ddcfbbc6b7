/*
 * Forwards page pushes to the shared navigator and voucher requests to the voucher door, and wraps
 * the margin API as the source a voucher's detail is loaded from. A margin voucher goes through
 * openMarginVoucher, which fills the drilldown options and calls openVoucher on the doors it was
 * given, so an override there takes effect.
 */
#include "final/question_bank/traded_margin/screen/margin_page_doors.h"

#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"

QCoro::Task<QVariant> MarginPageDoors::push(QString id, QVariantMap properties) {
  auto job = Navigator::instance().push(std::move(id), std::move(properties));
  co_return co_await std::move(job);
}

QCoro::Task<void> MarginPageDoors::openVoucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                               VoucherDrilldownOptions options) {
  auto job = openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
  co_await std::move(job);
}

namespace {
// Keeps its own TradedMarginApi, so the loader does not depend on the lifetime of the caller's
// variable.
class MarginVoucherDetails final : public VoucherDetailSource {
 public:
  explicit MarginVoucherDetails(TradedMarginApi api) : api_(std::move(api)) {}
  QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest r) const override {
    auto job = api_.voucherDetail(std::move(r));
    co_return co_await std::move(job);
  }

 private:
  TradedMarginApi api_;
};
}  // namespace

VoucherDetailLoader marginVoucherDetails(TradedMarginApi api) {
  return std::make_shared<const MarginVoucherDetails>(std::move(api));
}

// `doors` is taken by value, so the coroutine frame keeps the object alive until the voucher task
// finishes; it must not be null.
QCoro::Task<void> openMarginVoucher(MarginPageDoorsPtr doors, QPointer<QObject> page, UniversalVoucherRequest request,
                                    TradedMarginApi api, CallRoutePtr route, std::function<bool()> canPresent) {
  VoucherDrilldownOptions options;
  options.canPresent = std::move(canPresent);
  options.load = marginVoucherDetails(std::move(api));
  options.snapshotRpc = std::move(route);
  auto job = doors->openVoucher(std::move(page), std::move(request), std::move(options));
  co_await std::move(job);
}

void showVoucherFailure(QObject* page) {
  MessageHelper::show(page, MessageHelper::Kind::Error,
                      QStringLiteral("This voucher could not be opened. Please retry."), std::chrono::seconds(4));
}
