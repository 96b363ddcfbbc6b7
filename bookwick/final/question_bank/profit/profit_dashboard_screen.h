#pragma once
// "Profit dashboard": one read of "getFinalProfitDashboard" shown three ways on three tabs: Overview (the
// profit and loss in short), Trend (the months with their line) and Changes (what moved profit against the
// earlier period, and the largest running expenses). Tabs and months change what shows, never read; a new
// main or comparison period reads again, and the request counter also makes the traded-margin card reread.
#include "final/question_bank/profit/profit_inputs.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_bar_action.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

// An amount row: its compact figure and, under it, the exact amount; "Unavailable" when it does not read.
struct ProfitDashboardAmount {
  QString key, label, amount, exact;
  bool operator==(const ProfitDashboardAmount&) const = default;
};
struct ProfitDashboardNote {
  QString key, text;
  bool operator==(const ProfitDashboardNote&) const = default;
};
struct ProfitDashboardMonth {
  QString key;  // "dashboard-month-<month key>"
  int index = 0;
  QString label, profit, margin;
  bool loss = false;
  bool operator==(const ProfitDashboardMonth&) const = default;
};
// A driver of the bridge or one of the largest expenses: its label, value and bar.
struct ProfitDashboardBar {
  QString key, label, value;
  bool lowered = false;  // red, on the expense shade
  double fraction = 0;
  bool operator==(const ProfitDashboardBar&) const = default;
};

// Which links have a readable listing; the view reads one by its key (`links[key]`).
struct ProfitDashboardLinks {
  Q_GADGET
  QML_VALUE_TYPE(profitDashboardLinks)
  Q_PROPERTY(bool statement MEMBER statement)
  Q_PROPERTY(bool monthly MEMBER monthly)
  Q_PROPERTY(bool expenses MEMBER expenses)
  Q_PROPERTY(bool growth MEMBER growth)
  Q_PROPERTY(bool comparison MEMBER comparison)
 public:
  bool statement = false, monthly = false, expenses = false, growth = false, comparison = false;
  // A link's flag by its key; a key that is none of them is never readable.
  bool has(const QString& key) const;
  bool operator==(const ProfitDashboardLinks&) const = default;
};

// The selected month: label, profit (a loss marked), line, partial.
struct ProfitDashboardMonthBox {
  Q_GADGET
  QML_VALUE_TYPE(profitDashboardMonthBox)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString profit MEMBER profit)
  Q_PROPERTY(bool loss MEMBER loss)
  Q_PROPERTY(QString line MEMBER line)
  Q_PROPERTY(QString partial MEMBER partial)
 public:
  QString label, profit;
  bool loss = false;
  QString line, partial;
  bool operator==(const ProfitDashboardMonthBox&) const = default;
};

class ProfitDashboardScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection comparison READ comparison NOTIFY frameChanged)
  Q_PROPERTY(bool hasComparison READ hasComparison NOTIFY frameChanged)
  // The assistant's button shows for a named company.
  Q_PROPERTY(bool showAsk READ showAsk NOTIFY frameChanged)
  // Goes up with every read: the traded-margin card's reload token.
  Q_PROPERTY(int requestCounter READ requestCounter NOTIFY frameChanged)
  Q_PROPERTY(int tab READ tab NOTIFY tabChanged)
  // "About profit" in the title bar.
  Q_PROPERTY(KeyedListModelBase* barActions READ barActions CONSTANT)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY overviewChanged)
  Q_PROPERTY(KeyedListModelBase* overviewRows READ overviewRows CONSTANT)
  Q_PROPERTY(QString netMargin READ netMargin NOTIFY overviewChanged)
  Q_PROPERTY(KeyedListModelBase* periodNotes READ periodNotes CONSTANT)
  Q_PROPERTY(ProfitDashboardLinks links READ links NOTIFY overviewChanged)
  Q_PROPERTY(QString infoText READ infoText NOTIFY overviewChanged)
  Q_PROPERTY(QString monthCounts READ monthCounts NOTIFY trendChanged)
  Q_PROPERTY(QString monthlyReason READ monthlyReason NOTIFY trendChanged)
  Q_PROPERTY(bool hasMonths READ hasMonths NOTIFY trendChanged)
  Q_PROPERTY(QVariant chart READ chart NOTIFY trendChanged)
  Q_PROPERTY(QString periodTotal READ periodTotal NOTIFY trendChanged)
  Q_PROPERTY(KeyedListModelBase* months READ months CONSTANT)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY monthChanged)
  Q_PROPERTY(ProfitDashboardMonthBox month READ month NOTIFY monthChanged)
  Q_PROPERTY(bool comparisonAvailable READ comparisonAvailable NOTIFY changesChanged)
  Q_PROPERTY(QString comparisonReason READ comparisonReason NOTIFY changesChanged)
  Q_PROPERTY(QString netChange READ netChange NOTIFY changesChanged)
  Q_PROPERTY(KeyedListModelBase* comparisonNotes READ comparisonNotes CONSTANT)
  Q_PROPERTY(KeyedListModelBase* drivers READ drivers CONSTANT)
  Q_PROPERTY(bool expensesAvailable READ expensesAvailable NOTIFY changesChanged)
  Q_PROPERTY(KeyedListModelBase* expenses READ expenses CONSTANT)

 public:
  explicit ProfitDashboardScreenState(QObject* parent = nullptr);
  void setServices(ProfitServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(profit_inputs::Inputs inputs);
  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  Q_INVOKABLE void chooseComparison(const QVariantMap& period);
  Q_INVOKABLE void setTab(int tab);
  Q_INVOKABLE void selectMonth(int index);
  Q_INVOKABLE void openMonth(int index);
  Q_INVOKABLE void openSelectedMonth() { openMonth(selected_); }
  Q_INVOKABLE void openLink(const QString& key);

  QString companyName() const { return in_.companyName; }
  QString companyGuid() const { return in_.companyGuid; }
  FinalDateSelection period() const { return period_; }
  FinalDateSelection comparison() const { return comparison_.value_or(FinalDateSelection::none()); }
  bool hasComparison() const { return comparison_.has_value(); }
  bool showAsk() const { return !in_.companyGuid.trimmed().isEmpty(); }
  const std::optional<FinalDateSelection>& comparisonSelection() const { return comparison_; }
  int requestCounter() const { return counter_; }
  int tab() const { return tab_; }
  KeyedListModelBase* barActions() const { return barActions_; }
  QString unavailableText() const;
  KeyedListModelBase* overviewRows() const { return overview_; }
  const std::vector<ProfitDashboardAmount>& overviewRowList() const { return overview_->rows(); }
  QString netMargin() const { return netMargin_; }
  KeyedListModelBase* periodNotes() const { return notes_; }
  const std::vector<ProfitDashboardNote>& periodNoteList() const { return notes_->rows(); }
  ProfitDashboardLinks links() const { return links_; }
  QString infoText() const;
  QString monthCounts() const { return monthCounts_; }
  QString monthlyReason() const { return monthlyReason_; }
  bool hasMonths() const { return months_->size() > 0; }
  QVariant chart() const;
  QString periodTotal() const { return periodTotal_; }
  KeyedListModelBase* months() const { return months_; }
  const std::vector<ProfitDashboardMonth>& monthList() const { return months_->rows(); }
  int selectedIndex() const { return selected_; }
  ProfitDashboardMonthBox month() const { return month_; }
  bool comparisonAvailable() const { return comparisonAvailable_; }
  QString comparisonReason() const { return comparisonReason_; }
  QString netChange() const { return netChange_; }
  KeyedListModelBase* comparisonNotes() const { return comparisonNotes_; }
  const std::vector<ProfitDashboardNote>& comparisonNoteList() const { return comparisonNotes_->rows(); }
  KeyedListModelBase* drivers() const { return drivers_; }
  const std::vector<ProfitDashboardBar>& driverList() const { return drivers_->rows(); }
  bool expensesAvailable() const { return expensesAvailable_; }
  KeyedListModelBase* expenses() const { return expenses_; }
  const std::vector<ProfitDashboardBar>& expenseList() const { return expenses_->rows(); }

 Q_SIGNALS:
  void frameChanged();
  void tabChanged();
  void overviewChanged();
  void trendChanged();
  void monthChanged();
  void changesChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("Profit could not be read."); }
  bool canFetch() const override { return opened_; }

 private:
  void build();
  void buildMonth();
  const Json& monthAt(int index) const;

  ProfitServicesPtr services_ = std::make_shared<ProfitServices>();
  profit_inputs::Inputs in_;
  bool opened_ = false;
  FinalDateSelection period_;
  std::optional<FinalDateSelection> comparison_;
  std::optional<Json> reply_;
  std::shared_ptr<const Json> chart_;
  int counter_ = 0, tab_ = 0, selected_ = 0;
  QString netMargin_, monthCounts_, monthlyReason_, periodTotal_, comparisonReason_, netChange_;
  bool comparisonAvailable_ = false, expensesAvailable_ = false;
  ProfitDashboardLinks links_;
  ProfitDashboardMonthBox month_;
  KeyedListModel<ProfitDashboardAmount>* overview_;
  KeyedListModel<ProfitDashboardNote>* notes_;
  KeyedListModel<ProfitDashboardMonth>* months_;
  KeyedListModel<ProfitDashboardNote>* comparisonNotes_;
  KeyedListModel<ProfitDashboardBar>* drivers_;
  KeyedListModel<ProfitDashboardBar>* expenses_;
  KeyedListModel<QbBarAction>* barActions_;
};
