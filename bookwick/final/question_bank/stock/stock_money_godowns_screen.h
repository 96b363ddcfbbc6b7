#pragma once
// Where the stock value sits on one day: godowns, stock groups or items ranked by value at cost, and inside
// one godown or group its items. One state serves the godown and group screens (a drill opens the same
// screen for the chosen row) and the item screen; all read through `stock_money::read`. A search waits
// 300 ms after the last keystroke; a chip reads at once; a new date keeps the search and the page size.
#include "final/question_bank/stock/stock_question_texts.h"
#include "final/question_bank/stock/stock_page_doors.h"
#include "core/call_route.h"
#include "core/json.h"
#include "final/question_bank/stock/stock_report_lines.h"
#include "final/question_bank/stock/stock_summary_screen.h"
#include "kits/base/screen_state.h"
#include "kits/qb/stock_money_calls.h"

#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <optional>

class StockMoneyScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
  Q_PROPERTY(QString searchHint READ searchHint NOTIFY inputsChanged)
  Q_PROPERTY(bool answered READ answered NOTIFY linesChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY linesChanged)
  Q_PROPERTY(QString failureText READ failureSentence NOTIFY linesChanged)
  Q_PROPERTY(StockPageColours colours READ colours CONSTANT)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)
  Q_PROPERTY(KeyedListModelBase* chips READ chips CONSTANT)

 public:
  // The search timer's start, replaceable so a test drives the 300 ms itself.
  using StartTimer = std::function<void(QTimer&)>;
  explicit StockMoneyScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, asOnYmd (or toYmd), grouping ("godowns", "groups" or "items"), godownGuid /
  // godownName, groupGuid / groupKey / groupName, and the call ("call", "api" or "rpc").
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setDoors(StockPageDoorsPtr doors) { doors_ = std::move(doors); }
  void setStartTimer(StartTimer start) { startTimer_ = std::move(start); }

  Q_INVOKABLE void chooseRows(int count);  // 0: every row
  Q_INVOKABLE void act(const QString& action);
  Q_INVOKABLE void close();
  Q_INVOKABLE void retry() override;
  // A date the user chose: reads again only when it differs.
  void changeDateTo(const QString& ymd);
  QCoro::Task<void> openFlow(QString action);
  // Runs the timer's read now (tests), as its 300 ms would.
  void fireSearchTimer();
  bool searchTimerActive() const { return timer_.isActive(); }

  QString title() const;
  QString search() const { return search_; }
  void setSearch(const QString& text);
  QString searchHint() const;
  bool answered() const { return answer_.has_value(); }
  bool failed() const { return status() == Status::Failed; }
  QString failureSentence() const;
  StockPageColours colours() const;
  KeyedListModelBase* lines() const { return lines_; }
  KeyedListModelBase* chips() const { return chips_; }
  const std::vector<StockReportLine>& lineList() const { return lines_->rows(); }
  const std::vector<StockSummaryChip>& chipList() const { return chips_->rows(); }
  std::optional<qint64> pageSize() const { return limit_; }
  QString asOnYmd() const { return date_; }
  // The texts of the sheets: "About this answer" and the items needing cost checking.
  QStringList aboutParagraphs() const;
  QStringList costPendingParagraphs() const;

 Q_SIGNALS:
  void inputsChanged();
  void searchChanged();
  void linesChanged();

 private:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { redraw(); }
  void startRead();
  struct MoneyLines;
  void redraw();
  // The answer's hero, its ranked rows, and what stands outside them.
  void moneyHero(MoneyLines& add, const Json& a, bool godowns, bool itemScreen, const QString& entity);
  void moneyRows(MoneyLines& add, const Json& a, bool godowns, bool groups, bool itemScreen);
  void moneyReconciliation(MoneyLines& add, const Json& a, bool groups);
  stock_money::Ask ask() const;
  QString words(const char* key, const QString& fallback) const;
  QString rowIdentity(const Json& row) const;
  bool canOpen(const Json& row) const;
  void openSheet(const QString& title, const QStringList& paragraphs);
  bool items() const { return !selected_.isEmpty(); }

  stock_money::Ranking ranking_ = stock_money::Ranking::Godowns;
  QString companyGuid_, companyName_, inputDate_, date_;
  QString selected_, selectedName_, selectionKey_;
  CallRoutePtr route_;
  bool opened_ = false;
  QString search_;
  std::optional<qint64> limit_ = 10;
  qint64 matching_ = 0;
  std::optional<Json> answer_;
  Json presentation_ = Json::object();
  std::optional<stock_money::Reading> arrived_;  // the read's result, for the check
  QTimer timer_;
  StockPageDoorsPtr doors_ = std::make_shared<StockPageDoors>();
  StartTimer startTimer_;
  KeyedListModel<StockReportLine>* lines_;
  KeyedListModel<StockSummaryChip>* chips_;
};
