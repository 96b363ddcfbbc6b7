#pragma once
// One stock item's closing stock on a day: its quantity in the item's unit, its value at cost with the notes
// on where it comes from, and a door to the godown page, which lists the split one page of godowns at a time
// (each further page replaces the one shown). Both read through `StockItemClosingApi` over the opener's call
// and word their labels from the reply's `presentation`.
#include "final/question_bank/stock/stock_question_texts.h"
#include "final/question_bank/stock/stock_page_doors.h"
#include "core/call_route.h"
#include "core/json.h"
#include "final/question_bank/stock/stock_closing_value_screen.h"
#include "final/question_bank/stock/stock_report_lines.h"
#include "kits/base/screen_state.h"
#include "kits/qb/stock_item_closing_api.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace stock_item_closing {
inline const QString kGeneralFailure = QStringLiteral("Item stock could not be loaded. Please retry.");

// What the godown page opens with: the screen's reply and its call.
struct GodownPageStart {
  Json reply;
  CallRoutePtr route;
};
}  // namespace stock_item_closing
Q_DECLARE_METATYPE(std::shared_ptr<const stock_item_closing::GodownPageStart>)

class StockItemClosingScreenState : public StockClosingState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY linesChanged)

 public:
  explicit StockItemClosingScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, itemGuid, itemLabel (or itemName), asOnYmd (or toYmd), call / api / rpc, periodApi.
  Q_INVOKABLE void open(const QVariantMap& properties);
  QCoro::Task<void> actFlow(QString action) override;

  QString title() const;

 protected:
  QCoro::Task<Json> fetch() override;
  // Opened by id alone (no item) it asks nothing and says how to open one.
  bool canFetch() const override { return opened_ && !itemGuid_.isEmpty(); }

 private:
  void redraw() override;
  QString words(const char* key, const QString& fallback = {}) const;

  QString itemGuid_, itemName_;
};

class ItemClosingGodownsScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY linesChanged)
  Q_PROPERTY(bool pageLoading READ pageLoading NOTIFY linesChanged)
  Q_PROPERTY(bool pageFailed READ pageFailed NOTIFY linesChanged)
  Q_PROPERTY(StockPageColours colours READ colours CONSTANT)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)

 public:
  explicit ItemClosingGodownsScreenState(QObject* parent = nullptr);

  // start: the screen's reply and call (std::shared_ptr<const GodownPageStart>).
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(Json reply, CallRoutePtr route);
  Q_INVOKABLE void act(const QString& action);
  Q_INVOKABLE void close();
  // The next page, or the same one again after a failed read.
  QCoro::Task<void> next();

  QString title() const;
  bool pageLoading() const { return pageLoading_; }
  bool pageFailed() const { return pageFailed_; }
  StockPageColours colours() const;
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<StockReportLine>& lineList() const { return lines_->rows(); }
  const Json& reply() const { return reply_; }

 Q_SIGNALS:
  void linesChanged();

 private:
  void redraw();
  QString words(const char* key, const QString& fallback = {}) const;
  StockReportLine rowCard(const Json& row, const QString& key) const;

  Json reply_ = Json::object();
  CallRoutePtr route_;
  bool pageLoading_ = false;
  bool pageFailed_ = false;
  bool smallOpen_ = false;
  KeyedListModel<StockReportLine>* lines_;
};
