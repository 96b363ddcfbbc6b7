#pragma once
// The payment priority page's state, full page or the dashboard's card: one read per as-on date and payment
// order; the band choices, the search and "Show more" only redraw. A new date from the picker (not the same
// one), an order from "Show first" and "Try again" read again; so do new inputs from the host, keeping the
// order, search and status. A supplier opens his payment timing, a salary creditor his closing balance; the
// card's "View full list ›" opens the full page on the same date and status.
#include "final/payables/screen/payables_report_state.h"
#include "final/payables/supplier_due_now_page.h"

class SupplierDueNowState : public PayablesReportState {
  Q_OBJECT
  QML_ELEMENT
 public:
  explicit SupplierDueNowState(QObject* parent = nullptr);
  // companyGuid, companyName, asOn (or asOnYmd, toYmd), ledgerGuid, rpc (or call), compact, initialStatus
  // (or view).
  void open(const QVariantMap& properties) override;
  // New inputs from the host while open.
  Q_INVOKABLE void setInputs(const QVariantMap& properties);
  void edit(const QString& key, const QString& text) override;
  QString listKey() const override { return QStringLiteral("due-now-") + in_.asOn + u'-' + view_.order; }
  QString scrollKey() const override { return QStringLiteral("due-now-list"); }
  const supplier_due_now::PageInputs& inputs() const { return in_; }
  const supplier_due_now::PageView& view() const { return view_; }

 protected:
  QCoro::Task<Json> fetch() override;
  payables_view::Built build() override;
  void act(const QString& name, const QString& arg) override;

 private:
  void take(const QVariantMap& p);
  QCoro::Task<void> chooseDate();
  QCoro::Task<void> chooseOrder();
  QCoro::Task<void> showInfo();
  supplier_due_now::PageInputs in_;
  supplier_due_now::PageView view_;
};
