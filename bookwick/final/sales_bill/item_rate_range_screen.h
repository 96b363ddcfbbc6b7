#pragma once
// The rates one item was sold (or bought) at between two days: per unit a rate card with the band strip and
// the scatter, the bills off the usual rate, the bills at the highest and lowest rate, the suppliers, every
// bill by rate, the debit notes, and what was kept out. The state words every card; the view lays them out.
#include "final/sales_bill/item_answer_services.h"
#include "kits/final_shared/final_date_api.h"
#include "final/sales_bill/item_rate_range_api.h"
#include "final/sales_bill/rate_range_charts.h"
#include "kits/base/keyed_list_model.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>

// One unit's stack of cards.
struct RateUnitBlock {
  QString key, heading;
  bool hasRange = false;
  QString kicker, headline, sentence, latestLine;
  bool showStrip = false;
  QString usualLine, lowText, averageText, highText;
  bool hasChart = false;
  QObject* chart = nullptr;  // a RateScatterSource, owned by the state
  bool hasUnusual = false;
  QString unusualTitle, unusualCount, unusualFirst;
  QVariantList unusualRows;
  QString highTitle, highRate, lowTitle, lowRate;
  QVariantList highRows, lowRows;
  QVariantList suppliers;
  QString suppliersCount;
  QVariantList everyRows;
  QObject* every = nullptr;  // the every-bill card's shown rows, a keyed model owned by the state
  bool operator==(const RateUnitBlock&) const = default;
};

// A bill line the every-bill card shows, by its place.
struct RateShownRow {
  QString key;
  QVariantMap row;
  bool operator==(const RateShownRow&) const = default;
};

struct RateNoteRow {
  QString key, party, line, amount;
  bool operator==(const RateNoteRow&) const = default;
};

struct KeptOutRow {
  QString key, voucherGuid, date, line, reason;
  bool operator==(const KeptOutRow&) const = default;
};

namespace item_rate_range {
QString rate(std::optional<double> rate, const QString& unit);
QString bills(qint64 n);
bool discounted(const Json& row);
// The rate card's latest line; empty for none.
QString latestLine(const Json& block, const QString& unit);
struct RangeWords {
  QString kicker, headline, sentence;
};
RangeWords rangeWords(const Json& block, bool buying);
// The muted lines of what selling kept out of the rates.
QStringList leftOutLines(const Json& leftOut);
// A bill line as the view shows it.
QVariantMap billRow(const Json& row, const QString& unit, bool showRate, int place);
// "Show 10 more" while rows remain hidden; empty when none does.
QString moreLabel(int total, int shown);
// "Show all 6" for more than 5 rows not yet expanded; empty otherwise.
QString allLabel(int total, bool expanded);
}  // namespace item_rate_range

class ItemRateRangeScreenState : public ItemAnswerState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
  Q_PROPERTY(QString itemName READ itemName NOTIFY inputsChanged)
  Q_PROPERTY(bool buying READ buying NOTIFY inputsChanged)
  Q_PROPERTY(int family READ family NOTIFY inputsChanged)
  Q_PROPERTY(FinalDateSelection periodSelection READ periodSelection NOTIFY inputsChanged)
  Q_PROPERTY(Answer answer READ answer NOTIFY answerChanged)
  Q_PROPERTY(QString reasonLine READ reasonLine NOTIFY answerChanged)
  Q_PROPERTY(QString noneKicker READ noneKicker NOTIFY inputsChanged)
  Q_PROPERTY(QString noneLine READ noneLine NOTIFY answerChanged)
  Q_PROPERTY(bool lastReading READ lastReading NOTIFY lastChanged)
  Q_PROPERTY(QString lastLine READ lastLine NOTIFY lastChanged)
  Q_PROPERTY(bool lastTappable READ lastTappable NOTIFY lastChanged)
  Q_PROPERTY(bool showLastFy READ showLastFy NOTIFY inputsChanged)
  Q_PROPERTY(bool showLastTwelve READ showLastTwelve NOTIFY inputsChanged)
  Q_PROPERTY(KeyedListModelBase* notes READ notes CONSTANT)
  Q_PROPERTY(QStringList leftOut READ leftOut NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* keptOut READ keptOut CONSTANT)
  Q_PROPERTY(QString keptOutAll READ keptOutAll NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* units READ units CONSTANT)

 public:
  enum class Answer { Reading, Failed, Zero, Available };
  Q_ENUM(Answer)

  explicit ItemRateRangeScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, itemGuid, itemLabel, fromYmd, toYmd, lastTwelveMonths, purchases, call / api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyName, QString itemName, ItemRateRangeScope scope, bool buying, bool startOnTwelveMonths,
            CallRoutePtr route);
  // Awaited by tests: the start (the last 12 full months looked up first when asked), then the first read.
  QCoro::Task<void> start(bool twelveMonths);

  Q_INVOKABLE void applyPeriod(const QVariantMap& period);
  void choosePeriod(const FinalDateSelection& period);
  Q_INVOKABLE void openQuick(const QString& key);
  QCoro::Task<void> openQuickFlow(QString key);
  Q_INVOKABLE void openBill(const QString& voucherGuid, const QString& date);
  Q_INVOKABLE void openLast();
  // "Show 10 more" on a unit's every-bill card: ten more rows join its shown ones (the rows shown stay).
  Q_INVOKABLE void showMore(const QString& unitKey);
  // The scatter's pick panel: the picked bill of that chart.
  Q_INVOKABLE void openPicked(QObject* chart);
  Q_INVOKABLE QString moreLabel(int total, int shown) const { return item_rate_range::moreLabel(total, shown); }
  Q_INVOKABLE QString allLabel(int total, bool expanded) const { return item_rate_range::allLabel(total, expanded); }
  // The strip's geometry on a strip `width` wide: band, bandX, bandWidth, marker, markerX.
  Q_INVOKABLE QVariantMap strip(const QString& unitKey, double width) const;

  const ItemRateRangeScope& scope() const { return scope_; }
  const FinalDateSelection& period() const { return period_; }
  QString title() const { return buying_ ? QStringLiteral("Buying range") : QStringLiteral("Selling range"); }
  QString itemName() const { return itemName_; }
  bool buying() const { return buying_; }
  int family() const;
  FinalDateSelection periodSelection() const;
  Answer answer() const;
  QString reasonLine() const { return reasonLine_; }
  QString noneKicker() const { return buying_ ? QStringLiteral("NO PURCHASES IN THESE DATES") : QStringLiteral("NO SALES IN THESE DATES"); }
  QString noneLine() const;
  bool lastReading() const { return lastReading_; }
  QString lastLine() const { return lastLine_; }
  bool lastTappable() const { return lastRow_.is_object(); }
  bool showLastFy() const { return period_.key != u"lastfy"; }
  bool showLastTwelve() const { return period_.key != u"c12"; }
  KeyedListModelBase* notes() const { return notes_; }
  const std::vector<RateNoteRow>& noteList() const { return notes_->rows(); }
  QStringList leftOut() const { return leftOut_; }
  KeyedListModelBase* keptOut() const { return keptOut_; }
  const std::vector<KeptOutRow>& keptOutList() const { return keptOut_->rows(); }
  QString keptOutAll() const { return keptOutAll_; }
  KeyedListModelBase* units() const { return units_; }
  const std::vector<RateUnitBlock>& unitList() const { return units_->rows(); }
  RateScatterSource* chartOf(const QString& unitKey) const;

 Q_SIGNALS:
  void lastChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return opened_; }

 private:
  QCoro::Task<void> readLast(quint64 round, Json reply);

  QString itemName_;
  ItemRateRangeScope scope_;
  FinalDateSelection period_;
  bool buying_ = false;
  bool available_ = false;
  bool zero_ = false;
  Json reply_;
  QString reasonLine_, keptOutAll_, lastLine_;
  KeyedListModel<RateUnitBlock>* units_;
  KeyedListModel<RateNoteRow>* notes_;
  KeyedListModel<KeptOutRow>* keptOut_;
  QStringList leftOut_;
  bool lastReading_ = false;
  quint64 lastRound_ = 0;
  Json lastRow_;
  std::vector<QPointer<RateScatterSource>> charts_;
  std::vector<QPointer<QObject>> everyModels_;
};
