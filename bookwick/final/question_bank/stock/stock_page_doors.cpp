#include "final/question_bank/stock/stock_page_doors.h"

#include "kits/base/navigator.h"
#include "kits/final_shared/final_as_on_over_call.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/voucher_door/voucher_door.h"

#include <QPointer>

QCoro::Task<QVariant> StockPageDoors::push(QString id, QVariantMap properties) {
  auto job = Navigator::instance().push(std::move(id), std::move(properties));
  co_return co_await std::move(job);
}

QCoro::Task<void> StockPageDoors::openItemVoucher(QObject* context, UniversalVoucherRequest request, CallRoutePtr call) {
  VoucherDrilldownOptions options;
  options.snapshotRpc = std::move(call);
  auto job = openVoucherThroughDoor(QPointer<QObject>(context), std::move(request), std::move(options));
  co_await std::move(job);
}

namespace {
// A movement's voucher in full through the movement read.
class StockMovementVoucherDetails final : public VoucherDetailSource {
 public:
  explicit StockMovementVoucherDetails(StockMovementApi api) : api_(std::move(api)) {}
  QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest r) const override {
    auto job = api_.fullVoucher(std::move(r));
    co_return co_await std::move(job);
  }

 private:
  StockMovementApi api_;
};
}  // namespace

QCoro::Task<void> StockPageDoors::openMovementVoucher(QObject* context, UniversalVoucherRequest request, CallRoutePtr rpc,
                                                      StockMovementApi api) {
  VoucherDrilldownOptions options;
  options.load = std::make_shared<const StockMovementVoucherDetails>(api);
  // The voucher pages, the stock journal's among them, read over the same call.
  options.snapshotRpc = std::move(rpc);
  auto job = openVoucherThroughDoor(QPointer<QObject>(context), std::move(request), std::move(options));
  co_await std::move(job);
}

QCoro::Task<std::optional<QString>> StockPageDoors::pickAsOn(DialogHost* host, QString date, QString title,
                                                             bool periodsThroughCall, CallRoutePtr route) {
  FinalAsOnOptions options;
  options.title = std::move(title);
  return showFinalAsOnOverCall(host, std::move(date), std::move(options), periodsThroughCall, std::move(route));
}
