#pragma once
// The payables dashboard's state: one read of the position per date (none when the opener hands its answer
// over), the owed and in-favour tabs redrawn from the same answer, and the drills: a supplier's closing, the
// full list of a tab, payments due, a band's suppliers or entries, the ageing page with this answer, supplier
// billing. New inputs from the host change nothing.
#include "final/payables/payables_dashboard_page.h"
#include "final/payables/screen/payables_report_state.h"

class PayablesDashboardState : public PayablesReportState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool showAsk READ showAsk NOTIFY rowsBuilt)
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY rowsBuilt)
  Q_PROPERTY(QString companyName READ companyName NOTIFY rowsBuilt)
  Q_PROPERTY(QString date READ date NOTIFY rowsBuilt)
  Q_PROPERTY(QString ledgerGuid READ ledgerGuid NOTIFY rowsBuilt)
  Q_PROPERTY(QString fyStart READ fyStart NOTIFY rowsBuilt)
  // The page's call, handed to the embedded due-now card.
  Q_PROPERTY(QVariant route READ route NOTIFY rowsBuilt)
 public:
  explicit PayablesDashboardState(QObject* parent = nullptr);
  // companyGuid, companyName, asOn (or asOnYmd, toYmd), fromYmd, toYmd, ledgerGuid, supplier, rpc (or call),
  // initialAnswer (a map or its JSON text).
  void open(const QVariantMap& properties) override;
  QString scrollKey() const override { return QStringLiteral("payables-dashboard-scroll"); }

  bool showAsk() const { return payables_dashboard::showsAssistant(in_); }
  QString companyGuid() const { return in_.companyGuid; }
  QString companyName() const { return in_.companyName; }
  QString date() const { return in_.date; }
  QString ledgerGuid() const { return in_.ledger.value_or(QString()); }
  QString fyStart() const;
  QVariant route() const { return QVariant::fromValue(call_); }
  bool inFavour() const { return inFavour_; }
  const payables_dashboard::DashboardInputs& inputs() const { return in_; }
  QCoro::Task<void> chooseDate();

 protected:
  payables_view::Built build() override;
  void act(const QString& name, const QString& arg) override;
  payables_api::PayablesRequest request() const override;

 private:
  void openClosing(const QString& ledgerGuid);
  void openBand(const QString& band);
  QVariantMap basics() const;
  payables_dashboard::DashboardInputs in_;
  bool inFavour_ = false;
};
