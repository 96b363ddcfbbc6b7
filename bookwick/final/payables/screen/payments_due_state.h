#pragma once
// The payments-due page's state: one read per window of payment dates. The tabs only redraw; a window from
// the picker other than the reply's, and "Try again", read again. A section or a supplier opens its payment
// evidence with the reply's window; new inputs from the opener change nothing (the page keeps its window).
#include "final/payables/payments_due_page.h"
#include "final/payables/screen/payables_report_state.h"
#include "kits/final_shared/final_date_control.h"

class PaymentsDueState : public PayablesReportState {
  Q_OBJECT
  QML_ELEMENT
 public:
  explicit PaymentsDueState(QObject* parent = nullptr);
  // companyGuid, companyName, asOn (or asOnYmd), ledgerGuid, fromYmd, toYmd, rpc (or call, api).
  void open(const QVariantMap& properties) override;
  QString listKey() const override;
  QString scrollKey() const override { return QStringLiteral("payments-due-list"); }
  // The window picker; tests give their own.
  void setPeriodOpener(FinalDatePickerOpenerPtr opener) { opener_ = std::move(opener); }
  const payments_due::PageInputs& inputs() const { return in_; }
  const payments_due::PageView& view() const { return view_; }
  const std::optional<QString>& fromYmd() const { return from_; }
  const std::optional<QString>& toYmd() const { return to_; }

 protected:
  QCoro::Task<Json> fetch() override;
  payables_view::Built build() override;
  void act(const QString& name, const QString& arg) override;

 private:
  QCoro::Task<void> chooseWindow();
  QCoro::Task<void> showInfo();
  void openEvidence(const QString& title, const QString& section, const Json& data, bool supplierLevel);
  payments_due::PageInputs in_;
  payments_due::PageView view_;
  std::optional<QString> from_, to_;
  FinalDatePickerOpenerPtr opener_ = FinalDatePickerOpener::defaults();
};
