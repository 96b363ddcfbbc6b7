#pragma once
// The margin pages' doors as a test sees them: pages pushed and vouchers opened, recorded.
#include "final/question_bank/traded_margin/screen/margin_page_doors.h"

#include <QString>
#include <QVariantMap>
#include <utility>
#include <vector>

// Only vouchers the screen still wants shown are recorded as opened: a voucher asked for by a load that a
// newer one replaced must not count.
class RecordingMarginDoors : public MarginPageDoors {
 public:
  RecordingMarginDoors(std::vector<std::pair<QString, QVariantMap>>& pushed, std::vector<QString>& opened) : pushed_(pushed), opened_(opened) {}
  QCoro::Task<QVariant> push(QString id, QVariantMap properties) override {
    pushed_.emplace_back(std::move(id), std::move(properties));
    co_return QVariant();
  }
  QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest request, VoucherDrilldownOptions options) override {
    if (options.canPresent && options.canPresent()) opened_.push_back(request.voucherGuid);
    co_return;
  }

 private:
  std::vector<std::pair<QString, QVariantMap>>& pushed_;
  std::vector<QString>& opened_;
};
