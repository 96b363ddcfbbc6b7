#pragma once
// Analysis services that note the screens a test's taps open, and the sales bills they open, in place of
// opening them.
#include "final/customer_analysis/customer_analysis_screen.h"
#include "kits/voucher_door/customer_voucher_opening.h"

#include <QString>
#include <QVariantMap>
#include <utility>
#include <vector>

namespace recorded_analysis {

// Records the screens opened (where given somewhere to) in place of opening them.
struct RecordedAnalysisServices : CustomerAnalysisServices {
  explicit RecordedAnalysisServices(std::vector<std::pair<QString, QVariantMap>>* opened = nullptr) : opened(opened) {}
  void openScreen(QString id, QVariantMap p) override {
    if (opened) opened->emplace_back(id, p);
  }
  std::vector<std::pair<QString, QVariantMap>>* opened;
};

// Notes the sales bills opened; the drilldown opens nothing.
struct RecordedBillPages final : CustomerVoucherPages {
  explicit RecordedBillPages(std::vector<SalesBillSnapshotScope>& bills) : bills(bills) {}
  QCoro::Task<void> salesBill(SalesBillSnapshotScope scope, QString, SalesBillLoader) override {
    bills.push_back(scope);
    co_return;
  }
  QCoro::Task<void> drilldown(QPointer<QObject>, UniversalVoucherRequest, VoucherDrilldownOptions) override { co_return; }
  std::vector<SalesBillSnapshotScope>& bills;
};

}  // namespace recorded_analysis
