#pragma once
// The home screen's payables card: one read of the position on the home window's end date, through the
// cloud; a rebuild for another company or date reads again, the same ones keep the answer. A supplier opens
// his closing balance, "Explore Payables →" the dashboard with this card's answer (no second call).
#include "final/payables/payables_dashboard_page.h"
#include "final/payables/screen/payables_report_state.h"

class PayablesHomeSummaryState : public PayablesReportState {
  Q_OBJECT
  QML_ELEMENT
 public:
  explicit PayablesHomeSummaryState(QObject* parent = nullptr);
  // companyGuid, companyName, asOn (or toYmd), fromYmd, toYmd; call only in tests (the card reads through the
  // cloud).
  void open(const QVariantMap& properties) override;
  // The home screen's new inputs: a read only for another company or date.
  Q_INVOKABLE void setInputs(const QVariantMap& properties);
  const payables_dashboard::HomeInputs& inputs() const { return in_; }

 protected:
  payables_view::Built build() override;
  void act(const QString& name, const QString& arg) override;
  payables_api::PayablesRequest request() const override;

 private:
  void take(const QVariantMap& p);
  payables_dashboard::HomeInputs in_;
};
