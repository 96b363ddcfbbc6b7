#pragma once
// The supplier closing page's state: one read of what makes up a supplier's closing balance on the page's
// date; "Try again" and another date read again, the same date does not. An entry opens the balance entry
// page with the reply's matching words; "About this balance" shows the reply's explanations.
#include "final/payables/screen/payables_report_state.h"
#include "final/payables/supplier_closing_page.h"

class SupplierClosingState : public PayablesReportState {
  Q_OBJECT
  QML_ELEMENT
 public:
  explicit SupplierClosingState(QObject* parent = nullptr);
  // companyGuid, companyName, ledgerGuid, supplier, asOn (or toYmd), rpc (or call).
  void open(const QVariantMap& properties) override;
  QString listKey() const override { return QStringLiteral("supplier-closing-") + in_.date; }
  QString scrollKey() const override { return QStringLiteral("supplier-closing-scroll"); }
  const supplier_closing::PageInputs& inputs() const { return in_; }

 protected:
  QCoro::Task<Json> fetch() override;
  payables_view::Built build() override;
  void act(const QString& name, const QString& arg) override;

 private:
  QCoro::Task<void> chooseDate();
  QCoro::Task<void> showInfo();
  supplier_closing::PageInputs in_;
};
