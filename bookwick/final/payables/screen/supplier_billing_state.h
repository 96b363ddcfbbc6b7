#pragma once
// The supplier billing page's state: one read per period, all suppliers or one. The period control hands back
// a period: other dates read again, the same dates do not; "Try again" reads the same again. A supplier row, or
// one found with "Find supplier", opens his own page over this one with the held period.
#include "final/payables/screen/payables_report_state.h"
#include "final/payables/supplier_billing_page.h"

#include <memory>

class FinalDateApi;

class SupplierBillingState : public PayablesReportState {
  Q_OBJECT
  QML_ELEMENT
 public:
  explicit SupplierBillingState(QObject* parent = nullptr);
  ~SupplierBillingState() override;
  // companyGuid, companyName, fromYmd, toYmd, ledgerGuid, supplierName (or supplier), rpc (or call, api).
  void open(const QVariantMap& properties) override;
  // The period control's new period (fromYmd, toYmd, ...).
  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  // The period control reads its periods over the page's call.
  Q_INVOKABLE void attachPeriodControl(QObject* control);
  QString listKey() const override { return QStringLiteral("supplier-billing-") + in_.fromYmd + u'-' + in_.toYmd; }
  QString scrollKey() const override { return QStringLiteral("supplier-billing-list"); }
  const supplier_billing::PageInputs& inputs() const { return in_; }

 protected:
  QCoro::Task<Json> fetch() override;
  payables_view::Built build() override;
  void act(const QString& name, const QString& arg) override;

 private:
  QCoro::Task<void> findSupplier();
  QCoro::Task<void> showInfo();
  void openSupplier(const QString& ledgerGuid, const QString& name);
  supplier_billing::PageInputs in_;
  std::unique_ptr<FinalDateApi> dates_;
};
