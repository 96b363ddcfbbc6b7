/*
 * Sends each voucher request to the one registered door or, while none is set, pushes the
 * drilldown's screen id on the navigator. The door is looked up at every opening, so one
 * registered late also serves callers that already hold a forwarding door.
 */
#include "kits/voucher_door/voucher_door.h"

#include "kits/base/navigator.h"
#include "services/drilldown_data/voucher_detail_service.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"

namespace {

VoucherDoorPtr& door() {
  static VoucherDoorPtr d;
  return d;
}

// Keeps no door of its own. It must not itself be registered with setVoucherDoor: open would then
// find this same object and call itself without end.
class ThroughRegisteredVoucherDoor final : public VoucherDoor {
 public:
  QCoro::Task<void> open(QPointer<QObject> context, UniversalVoucherRequest request,
                         VoucherDrilldownOptions options) override {
    return openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
  }
};

}  // namespace

void setVoucherDoor(VoucherDoorPtr d) { door() = std::move(d); }

VoucherDoorPtr throughRegisteredVoucherDoor() { return std::make_shared<ThroughRegisteredVoucherDoor>(); }

QCoro::Task<void> openVoucherThroughDoor(QPointer<QObject> context, UniversalVoucherRequest request,
                                         VoucherDrilldownOptions options) {
  // The local reference keeps the door alive until its page closes, even if another is set
  // meanwhile.
  if (const VoucherDoorPtr d = door()) {
    auto job = d->open(std::move(context), std::move(request), std::move(options));
    co_await std::move(job);
    co_return;
  }
  // A registered door receives `canPresent` among the options; without one it has to be asked
  // here. Of the rest, only the request's three values travel to the page.
  if (options.canPresent && !options.canPresent()) co_return;
  auto job = Navigator::instance().push(ScreenIds::universalVoucherDrilldown,
                                        {{QStringLiteral("companyGuid"), request.companyGuid},
                                         {QStringLiteral("companyName"), request.companyName},
                                         {QStringLiteral("voucherGuid"), request.voucherGuid}});
  co_await std::move(job);
}

namespace {
class BooksVoucherDetails final : public VoucherDetailSource {
 public:
  explicit BooksVoucherDetails(CallRoutePtr route) : service_(std::move(route)) {}
  QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest request) const override {
    // Adds no identity check of its own, unlike the customer loader.
    return service_.fromDb(std::move(request));
  }

 private:
  VoucherDetailService service_;
};
}  // namespace

VoucherDetailLoader voucherDetailsFromBooks(CallRoutePtr route) {
  return std::make_shared<const BooksVoucherDetails>(std::move(route));
}
