#pragma once
// The ITC review page's state: one read per as-on date. "Try again" and another date from the picker read
// again, the same date does not; new inputs from the opener (another company, date, ledger or call) go back to
// the new date and read again. A bill opens its bill review page.
#include "final/payables/itc_unpaid_review_page.h"
#include "final/payables/screen/payables_report_state.h"

class ItcUnpaidReviewState : public PayablesReportState {
  Q_OBJECT
  QML_ELEMENT
 public:
  explicit ItcUnpaidReviewState(QObject* parent = nullptr);
  // companyGuid, companyName, asOn (or asOnYmd, toYmd), ledgerGuid, rpc (or call, api).
  void open(const QVariantMap& properties) override;
  Q_INVOKABLE void setInputs(const QVariantMap& properties);
  QString listKey() const override { return QStringLiteral("itc-review-") + in_.date; }
  QString scrollKey() const override { return QStringLiteral("itc-review-list"); }
  const itc_unpaid_review::PageInputs& inputs() const { return in_; }

 protected:
  QCoro::Task<Json> fetch() override;
  payables_view::Built build() override;
  void act(const QString& name, const QString& arg) override;

 private:
  void take(const QVariantMap& p);
  QCoro::Task<void> chooseDate();
  itc_unpaid_review::PageInputs in_;
  QString asOn_;  // the opener's date, which new inputs are compared with
};
