#include "kits/voucher_door/voucher_door.h"

#include "kits/base/navigator.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"

namespace {

VoucherDoor& door() {
  static VoucherDoor d;
  return d;
}

}  // namespace

void setVoucherDoor(VoucherDoor d) { door() = std::move(d); }

QCoro::Task<void> openVoucherThroughDoor(QPointer<QObject> context, UniversalVoucherRequest request,
                                         VoucherDrilldownOptions options) {
  if (const VoucherDoor d = door()) {
    auto job = d(std::move(context), std::move(request), std::move(options));
    co_await std::move(job);
    co_return;
  }
  if (options.canPresent && !options.canPresent()) co_return;
  auto job = Navigator::instance().push(ScreenIds::universalVoucherDrilldown,
                                        {{QStringLiteral("companyGuid"), request.companyGuid},
                                         {QStringLiteral("companyName"), request.companyName},
                                         {QStringLiteral("voucherGuid"), request.voucherGuid}});
  co_await std::move(job);
}
