#pragma once
// How one item sold over a period, net of Credit Notes: the totals, month by month, who bought most and who
// returned goods, each figure opening the bills behind it (the bills page, also here). With no sale in the
// period it tells when the item last sold and offers two ready periods.
#include "final/sales_bill/item_answer_services.h"
#include "kits/final_shared/final_date_api.h"
#include "final/sales_bill/item_last_sale_api.h"
#include "final/sales_bill/item_sales_summary_api.h"
#include "kits/base/keyed_list_model.h"

#include <vector>

struct SummarySplitRow {
  QString key, label, amount, quantity;
  bool tappable = false;
  bool operator==(const SummarySplitRow&) const = default;
};

struct SummaryMonthRow {
  QString key, label, amount;
  double labelWidth = 78;
  double value = 0;  // the month's absolute value, for the bar
  bool operator==(const SummaryMonthRow&) const = default;
};

struct SummaryPartyRow {
  QString key, name, detail, amount;
  bool operator==(const SummaryPartyRow&) const = default;
};

struct SummaryBillRow {
  QString key, name, caption, amount;
  bool operator==(const SummaryBillRow&) const = default;
};

namespace item_sales_summary {
// "Apr 2024", with " (part)" for a month counted only in part.
QString monthLabel(const Json& month);
QString coverageLine(const Json& note);
// The object elements of an array, in order.
std::vector<Json> rows(const Json& v);
// A month's bar: the width times its share of the largest month, at least 2 for a month that is not 0.
double barLength(double width, double value, double largest);
// A bill row of the bills page.
SummaryBillRow billRow(const Json& row, int place);
// "<subtitle> · 3 bills".
QString billsSubtitle(const QString& subtitle, qsizetype count);
}  // namespace item_sales_summary

class ItemSalesSummaryScreenState : public ItemAnswerState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString itemName READ itemName NOTIFY inputsChanged)
  Q_PROPERTY(FinalDateSelection periodSelection READ periodSelection NOTIFY inputsChanged)
  Q_PROPERTY(Answer answer READ answer NOTIFY answerChanged)
  Q_PROPERTY(QString noSalesLine READ noSalesLine NOTIFY answerChanged)
  Q_PROPERTY(bool lastSaleReading READ lastSaleReading NOTIFY lastSaleChanged)
  Q_PROPERTY(QString lastSaleLine READ lastSaleLine NOTIFY lastSaleChanged)
  Q_PROPERTY(bool showLastFy READ showLastFy NOTIFY inputsChanged)
  Q_PROPERTY(bool showLastTwelve READ showLastTwelve NOTIFY inputsChanged)
  Q_PROPERTY(QString coverageLine READ coverageLine NOTIFY answerChanged)
  Q_PROPERTY(QString netValue READ netValue NOTIFY answerChanged)
  Q_PROPERTY(QString netQuantity READ netQuantity NOTIFY answerChanged)
  Q_PROPERTY(QString billsLine READ billsLine NOTIFY answerChanged)
  Q_PROPERTY(QString ownBranchLine READ ownBranchLine NOTIFY answerChanged)
  Q_PROPERTY(QString missingLine READ missingLine NOTIFY answerChanged)
  Q_PROPERTY(double largestMonth READ largestMonth NOTIFY answerChanged)
  Q_PROPERTY(QString buyersTitle READ buyersTitle NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* splitRows READ splitRows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* months READ months CONSTANT)
  Q_PROPERTY(KeyedListModelBase* buyers READ buyers CONSTANT)
  Q_PROPERTY(KeyedListModelBase* returners READ returners CONSTANT)

 public:
  enum class Answer { Reading, Failed, Zero, Available };
  Q_ENUM(Answer)

  explicit ItemSalesSummaryScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, itemGuid, itemLabel, fromYmd, toYmd, call / api. Reads at once.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyName, QString itemName, ItemSalesSummaryScope scope, CallRoutePtr route);

  // The period control's pick (and a ready period's).
  Q_INVOKABLE void applyPeriod(const QVariantMap& period);
  void choosePeriod(const FinalDateSelection& period);
  Q_INVOKABLE void openQuick(const QString& key);
  QCoro::Task<void> openQuickFlow(QString key);
  Q_INVOKABLE void openMonth(const QString& key);
  Q_INVOKABLE void openBuyer(const QString& key);
  Q_INVOKABLE void openReturner(const QString& key);
  Q_INVOKABLE void openSplit(const QString& key);
  Q_INVOKABLE double barLength(double width, double value) const { return item_sales_summary::barLength(width, value, largestMonth_); }
  // The bills page's properties for a list of bills.
  QVariantMap billsProperties(const QString& title, const QString& subtitle, const std::vector<Json>& rows,
                              const Json* buyer) const;

  const ItemSalesSummaryScope& scope() const { return scope_; }
  const FinalDateSelection& period() const { return period_; }
  QString itemName() const { return itemName_; }
  FinalDateSelection periodSelection() const;
  Answer answer() const;
  QString noSalesLine() const;
  bool lastSaleReading() const { return lastSaleReading_; }
  QString lastSaleLine() const { return lastSaleLine_; }
  bool showLastFy() const { return period_.key != u"lastfy"; }
  bool showLastTwelve() const { return period_.key != u"c12"; }
  QString coverageLine() const { return coverage_; }
  QString netValue() const { return net_; }
  QString netQuantity() const { return netQuantity_; }
  QString billsLine() const { return billsLine_; }
  QString ownBranchLine() const { return ownBranch_; }
  QString missingLine() const { return missing_; }
  double largestMonth() const { return largestMonth_; }
  QString buyersTitle() const { return buyersTitle_; }
  KeyedListModelBase* splitRows() const { return split_; }
  KeyedListModelBase* months() const { return months_; }
  KeyedListModelBase* buyers() const { return buyers_; }
  KeyedListModelBase* returners() const { return returners_; }
  const std::vector<SummarySplitRow>& splitList() const { return split_->rows(); }
  const std::vector<SummaryMonthRow>& monthList() const { return months_->rows(); }
  const std::vector<SummaryPartyRow>& buyerList() const { return buyers_->rows(); }
  const std::vector<SummaryPartyRow>& returnerList() const { return returners_->rows(); }
  const Json& reply() const { return reply_; }

 Q_SIGNALS:
  void lastSaleChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return opened_; }

 private:
  QCoro::Task<void> readLastSale(quint64 round);
  void openBills(const QString& title, const QString& subtitle, const std::vector<Json>& rows, const Json* buyer);

  QString itemName_;
  ItemSalesSummaryScope scope_;
  FinalDateSelection period_;
  bool available_ = false;
  Json reply_;
  quint64 lastSaleRound_ = 0;
  bool lastSaleReading_ = false;
  QString lastSaleLine_, coverage_, net_, netQuantity_, billsLine_, ownBranch_, missing_, buyersTitle_;
  double largestMonth_ = 0;
  KeyedListModel<SummarySplitRow>* split_;
  KeyedListModel<SummaryMonthRow>* months_;
  KeyedListModel<SummaryPartyRow>* buyers_;
  KeyedListModel<SummaryPartyRow>* returners_;
};

// The bills behind one figure of the summary: it shows the rows it was given and opens each bill (a Credit
// Note through the drill-down, a sale on the sales-bill page for its day); a buyer's list also opens that
// buyer's latest sale of the item.
class ItemSalesBillsScreenState : public ItemAnswerState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
  Q_PROPERTY(QString subtitleLine READ subtitleLine NOTIFY inputsChanged)
  Q_PROPERTY(bool hasLatestSale READ hasLatestSale NOTIFY inputsChanged)
  Q_PROPERTY(KeyedListModelBase* bills READ bills CONSTANT)

 public:
  explicit ItemSalesBillsScreenState(QObject* parent = nullptr);
  // title, subtitle, companyName, companyGuid, itemGuid, itemName, toYmd, rowsJson, buyerJson, call / api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void openBill(const QString& key);
  Q_INVOKABLE void latestSale();

  QString title() const { return title_; }
  QString subtitleLine() const { return subtitle_; }
  bool hasLatestSale() const { return buyer_.is_object(); }
  KeyedListModelBase* bills() const { return bills_; }
  const std::vector<SummaryBillRow>& billList() const { return bills_->rows(); }

 private:
  QString title_, subtitle_, companyGuid_, itemGuid_, itemName_, toYmd_;
  std::vector<Json> rows_;
  Json buyer_;
  KeyedListModel<SummaryBillRow>* bills_;
};
