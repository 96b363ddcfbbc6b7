#pragma once
// The full list of one dashboard tab: the rows the dashboard handed over, searched as typed (trimmed, in lower
// case); a row opens that supplier's closing balance. It makes no call.
#include "final/payables/payables_dashboard_page.h"
#include "final/payables/screen/payables_report_state.h"

class PayablesPartiesState : public PayablesReportState {
  Q_OBJECT
  QML_ELEMENT
 public:
  explicit PayablesPartiesState(QObject* parent = nullptr);
  // companyGuid, companyName, asOn, inFavour, reply (the dashboard's answer, a map or its JSON text), rpc.
  void open(const QVariantMap& properties) override;
  void edit(const QString& key, const QString& text) override;
  QString scrollKey() const override { return QStringLiteral("payables-parties-list"); }
  QString search() const { return search_; }

 protected:
  payables_view::Built build() override;
  void act(const QString& name, const QString& arg) override;
  bool canFetch() const override { return false; }

 private:
  payables_dashboard::PartiesInputs in_;
  QString search_;
};
