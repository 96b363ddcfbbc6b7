#include "final/question_bank/traded_margin/screen/margin_page_doors.h"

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
