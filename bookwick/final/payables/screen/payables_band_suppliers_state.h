#pragma once
// The band suppliers page's state: the suppliers whose open bills fall in one band, with chips to move to
// another band in place, a search past eight suppliers and the list grown by 20; a supplier opens his entries
// in the band with his bills handed over.
#include "final/payables/screen/payables_report_state.h"

class PayablesBandSuppliersState : public PayablesReportState {
  Q_OBJECT
  QML_ELEMENT
 public:
  explicit PayablesBandSuppliersState(QObject* parent = nullptr);
  // companyGuid, companyName, asOn, band, words, method, clock, bands (a list of {band, creditDaysLine, words}
  // or its JSON text), rpc (or call).
  void open(const QVariantMap& properties) override;
  // New inputs from the host: another company, date, band, method or clock takes the new band and its words,
  // empties the search, shows 20 again and reads again; anything else changes nothing.
  Q_INVOKABLE void setInputs(const QVariantMap& properties);
  void edit(const QString& key, const QString& text) override;
  QString listKey() const override { return QStringLiteral("payables-band-") + in_.band; }
  const payables_pages::BandInputs& inputs() const { return in_; }
  const payables_pages::BandView& view() const { return view_; }

 protected:
  payables_view::Built build() override;
  void act(const QString& name, const QString& arg) override;
  payables_api::PayablesRequest request() const override;

 private:
  void take(const QVariantMap& p);
  QStringList compared() const;
  QStringList given_;  // the compared inputs the page was last given
  payables_pages::BandInputs in_;
  payables_pages::BandView view_;
};
