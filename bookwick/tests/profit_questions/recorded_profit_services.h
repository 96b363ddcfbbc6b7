#pragma once
// The profit pages' outside calls as a test sees them: the pages opened, the notices and the vouchers asked
// for are kept; nothing is shown.
#include "final/question_bank/profit/profit_inputs.h"
#include "kits/voucher_door/voucher_door.h"

#include <QStringList>
#include <QVariantMap>
#include <utility>
#include <vector>

class RecordedProfitServices : public ProfitServices {
 public:
  explicit RecordedProfitServices(std::vector<std::pair<QString, QVariantMap>>& opened) : opened_(opened) {}
  void open(const QString& id, const QVariantMap& properties) override { opened_.emplace_back(id, properties); }
  void snack(const QString& text) override { snacks << text; }
  QCoro::Task<void> voucher(QPointer<QObject>, UniversalVoucherRequest request, VoucherDrilldownOptions) override {
    vouchers.push_back(std::move(request));
    co_return;
  }

  QStringList snacks;
  std::vector<UniversalVoucherRequest> vouchers;

 private:
  std::vector<std::pair<QString, QVariantMap>>& opened_;
};
