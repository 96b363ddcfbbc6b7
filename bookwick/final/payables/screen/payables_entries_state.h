#pragma once
// The ageing entries page's state: the bills (or, for the no-date band, the entries) of one band for one
// supplier or the whole band; rows handed over by the opener are shown without a call, "Try again" always
// reads. A bill opens its voucher and its due-date journey; a supplier's page opens his whole ageing.
#include "final/payables/screen/payables_report_state.h"

class PayablesEntriesState : public PayablesReportState {
  Q_OBJECT
  QML_ELEMENT
 public:
  explicit PayablesEntriesState(QObject* parent = nullptr);
  // companyGuid, companyName, asOn, band, ledgerGuid, supplier, words, method, clock, rpc (or call),
  // showSupplierAgeing, note, givenRows (a list or its JSON text), givenAmount, givenBillCount, settled.
  void open(const QVariantMap& properties) override;
  // New inputs from the host: another company, date, supplier, band, method or clock shows a newly handed
  // list without a read, else reads again; a new list alone changes nothing.
  Q_INVOKABLE void setInputs(const QVariantMap& properties);
  QString listKey() const override { return QStringLiteral("payables-entries-") + in_.band; }
  const payables_pages::EntriesInputs& inputs() const { return in_; }

 protected:
  payables_view::Built build() override;
  void act(const QString& name, const QString& arg) override;
  payables_api::PayablesRequest request() const override;

 private:
  void take(const QVariantMap& p);
  QStringList compared() const;
  QStringList given_;
  payables_pages::EntriesInputs in_;
};
