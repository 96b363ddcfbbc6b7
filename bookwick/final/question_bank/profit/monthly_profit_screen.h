#pragma once
// "Monthly profit trend": the period's profit, how many months made a profit or a loss, the line of the
// months with a picker, and one month in detail with the door to its statement. One read of
// "getFinalMonthlyProfit"; the last month is selected on every accepted reply.
#include "final/question_bank/profit/profit_inputs.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/qb_bar_action.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace monthly_profit {
// The helpers the trend card, the table and the month detail share.
bool negative(const Json& value);
QString compact(const Json& value);
QString percent(const Json& value);
// The month box's change line.
QString changeLine(const Json& month);
}  // namespace monthly_profit

// One month: in the picker and in the month-by-month table.
struct MonthlyProfitRow {
  QString key;  // "monthly-select-<index>"
  int index = 0;
  QString label, pickLabel, profit, margin;
  QString openKey;  // "month-open-<month key>"
  bool loss = false;
  bool operator==(const MonthlyProfitRow&) const = default;
};

// The trend card: the period's profit (a loss marked), the month counts, the margin, the zero-result months, the
// reason, the heading and the first-to-last journey; all empty without months.
struct MonthlyProfitTrend {
  Q_GADGET
  QML_VALUE_TYPE(monthlyProfitTrend)
  Q_PROPERTY(QString summary MEMBER summary)
  Q_PROPERTY(QString summaryExact MEMBER summaryExact)
  Q_PROPERTY(bool summaryLoss MEMBER summaryLoss)
  Q_PROPERTY(QString counts MEMBER counts)
  Q_PROPERTY(QString margin MEMBER margin)
  Q_PROPERTY(QString zeroLine MEMBER zeroLine)
  Q_PROPERTY(QString reason MEMBER reason)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString journey MEMBER journey)
 public:
  QString summary;
  QString summaryExact;
  bool summaryLoss = false;
  QString counts;
  QString margin;
  QString zeroLine;
  QString reason;
  QString heading;
  QString journey;
  bool operator==(const MonthlyProfitTrend&) const = default;
};

// The selected month's box: its label, profit (a loss marked), change, partial note, sales, margin and breakdown link.
struct MonthlyProfitMonth {
  Q_GADGET
  QML_VALUE_TYPE(monthlyProfitMonth)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString profit MEMBER profit)
  Q_PROPERTY(bool loss MEMBER loss)
  Q_PROPERTY(QString change MEMBER change)
  Q_PROPERTY(QString partial MEMBER partial)
  Q_PROPERTY(QString sales MEMBER sales)
  Q_PROPERTY(QString margin MEMBER margin)
  Q_PROPERTY(QString breakdown MEMBER breakdown)
 public:
  QString label;
  QString profit;
  bool loss = false;
  QString change;
  QString partial;
  QString sales;
  QString margin;
  QString breakdown;
  bool operator==(const MonthlyProfitMonth&) const = default;
};

class MonthlyProfitScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY frameChanged)
  Q_PROPERTY(bool answered READ answered NOTIFY frameChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY frameChanged)
  Q_PROPERTY(bool hasMonths READ hasMonths NOTIFY frameChanged)
  Q_PROPERTY(MonthlyProfitTrend trend READ trend NOTIFY answerChanged)
  Q_PROPERTY(QVariant chart READ chart NOTIFY answerChanged)
  Q_PROPERTY(QString total READ total NOTIFY answerChanged)
  Q_PROPERTY(QString totalMargin READ totalMargin NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* months READ months CONSTANT)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY monthChanged)
  Q_PROPERTY(MonthlyProfitMonth month READ month NOTIFY monthChanged)
  // "About this answer", there while an answer is held, and its paragraphs.
  Q_PROPERTY(KeyedListModelBase* barActions READ barActions CONSTANT)
  Q_PROPERTY(QStringList infoParagraphs READ infoParagraphs NOTIFY answerChanged)

 public:
  explicit MonthlyProfitScreenState(QObject* parent = nullptr);
  void setServices(ProfitServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(profit_inputs::Inputs inputs);
  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  Q_INVOKABLE void selectMonth(int index);
  Q_INVOKABLE void openMonth(int index);
  Q_INVOKABLE void openSelectedMonth() { openMonth(selected_); }

  QString companyName() const { return in_.companyName; }
  FinalDateSelection period() const;
  bool answered() const { return reply_.has_value(); }
  QString unavailableText() const;
  bool hasMonths() const;
  MonthlyProfitTrend trend() const { return trend_; }
  QVariant chart() const;
  QString total() const { return total_; }
  QString totalMargin() const { return totalMargin_; }
  KeyedListModelBase* months() const { return months_; }
  const std::vector<MonthlyProfitRow>& monthRows() const { return months_->rows(); }
  int selectedIndex() const { return selected_; }
  MonthlyProfitMonth month() const { return month_; }
  KeyedListModelBase* barActions() const { return barActions_; }
  // The info sheet's paragraphs: the reply's `info` values in its order.
  QStringList infoParagraphs() const;
  const FinalDateSelection& selection() const { return period_; }

 public:
  const std::optional<Json>& reply() const { return reply_; }

 Q_SIGNALS:
  void frameChanged();
  void answerChanged();
  void monthChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  // The reply is moved in, not copied: a two-year answer holds 24 captured statements.
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("Monthly profit could not be read."); }
  bool canFetch() const override { return opened_; }
  void statusSettled() override;

 private:
  void buildTrend();
  void buildMonth();
  const Json& monthAt(int index) const;

  ProfitServicesPtr services_ = std::make_shared<ProfitServices>();
  profit_inputs::Inputs in_;
  bool opened_ = false;
  FinalDateSelection period_;
  std::optional<Json> reply_;
  std::shared_ptr<const Json> chart_;
  int selected_ = 0;
  MonthlyProfitTrend trend_;
  MonthlyProfitMonth month_;
  QString total_, totalMargin_;
  KeyedListModel<MonthlyProfitRow>* months_;
  KeyedListModel<QbBarAction>* barActions_;
};
