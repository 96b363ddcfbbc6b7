#pragma once
// The supplier question pages' state, one class for the five pages (`page`: "olderBills", "quiet", "rate",
// "parties", "terms"): its changeable inputs, one read per change of them (the newest only is shown), the page
// built as rows through supplier_lane_pages, and the taps: the as-on date, the day chips and the other-days
// dialog, the periods, the drills (old bills, entry lists, habit bills) and the parties' ledger statements.
#include "final/payables/screen/payables_report_state.h"
#include "kits/final_shared/final_compare_control.h"
#include "kits/final_shared/final_date_api.h"

#include <functional>
#include <memory>

class SupplierLaneState : public PayablesReportState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString page READ page WRITE setPage NOTIFY pageChanged)
 public:
  explicit SupplierLaneState(QObject* parent = nullptr);
  QString page() const { return page_; }
  void setPage(const QString& page);
  // companyGuid, companyName, call (or rpc); olderBills: asOn, days; parties: asOn; quiet: fromYmd, toYmd,
  // compareFromYmd, compareToYmd; rate: fromYmd, toYmd, supplierGuid, supplierName; terms: fromYmd, toYmd.
  void open(const QVariantMap& properties) override;
  QString listKey() const override { return page_ + u'-' + asOn_ + u'-' + main_.fromYmd + u'-' + main_.toYmd; }
  QString scrollKey() const override { return QStringLiteral("supplier-lane-rows"); }

  // What the page works on now.
  QString asOn() const { return asOn_; }
  int days() const { return days_; }
  const FinalDateSelection& main() const { return main_; }
  const std::optional<FinalDateSelection>& comparison() const { return comparison_; }
  FinalCompareRelation relation() const { return relation_; }
  // Set the day count as a chip or the dialog does: the same count does nothing.
  void setDays(int days);

  // From the quiet page's comparison control: its period service and picker, a choice from the picker
  // ({main, relation, compare}), a new main period alone, and "Remove comparison".
  Q_INVOKABLE void attachCompareControl(QObject* control);
  Q_INVOKABLE void applyCompareChoice(const QVariantMap& choice);
  Q_INVOKABLE void applyMainPeriod(const QVariantMap& period);
  Q_INVOKABLE void removeComparison();
  // From the rate and terms pages' period control: its period service, and a period handed back.
  Q_INVOKABLE void attachPeriodControl(QObject* control);
  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  // What the compare control's picker opens: the page's services' compare picker.
  QCoro::Task<std::optional<FinalCompareChoice>> chooseCompare(DialogHost* host, FinalDateApi* api,
                                                               std::optional<FinalDateSelection> compare,
                                                               FinalDateSelection main, FinalCompareRelation relation) {
    return services_->chooseCompare(host, api, std::move(compare), std::move(main), relation);
  }

 Q_SIGNALS:
  void pageChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  payables_view::Built build() override;
  void act(const QString& name, const QString& arg) override;

 private:
  QCoro::Task<void> chooseAsOn();
  QCoro::Task<void> chooseDays();
  QCoro::Task<void> openLedgerOf(Json ledger);
  void openDrill(const QString& arg);
  void pushPage(const QString& id, const Json& map, const QString& asOn);
  void applyComparison(FinalDateSelection main, FinalCompareRelation relation, std::optional<FinalDateSelection> comparison);

  QString page_ = QStringLiteral("olderBills");
  QString asOn_, supplierGuid_, supplierName_;
  int days_ = 90;
  FinalDateSelection main_;
  std::optional<FinalDateSelection> comparison_;
  FinalCompareRelation relation_ = FinalCompareRelation::before;
  std::unique_ptr<FinalDateApi> dates_;  // the period service over the page's call, for its controls
  bool unreadable_ = false;  // the main period's dates cannot be read: nothing is sent
};
