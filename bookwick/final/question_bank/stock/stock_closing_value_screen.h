#pragma once
// What the closing stock is worth on a day: the stock headline's figure, how the books record it (from the
// inventory, typed in, or not available), and for an inventory figure a door to the godown ranking on the
// screen's current day. The texts are the reply's `presentation`; the lines are worded here.
#include "final/question_bank/stock/stock_question_texts.h"
#include "final/question_bank/stock/stock_page_doors.h"
#include "core/call_route.h"
#include "core/json.h"
#include "final/question_bank/stock/stock_report_lines.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

namespace stock_closing {

inline const QString kGeneralFailure = QStringLiteral("Stock value could not be loaded. Please retry.");
inline const QString kNoPresentation = QStringLiteral("Closing stock presentation is missing");

// The server's own sentence for a day outside the books or not covered, else `general`.
QString failureMessage(const std::exception& error, const QString& general);

}  // namespace stock_closing

class StockClosingValueScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY linesChanged)
  Q_PROPERTY(bool answered READ answered NOTIFY linesChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY linesChanged)
  Q_PROPERTY(QString failureText READ failureSentence NOTIFY linesChanged)
  Q_PROPERTY(StockPageColours colours READ colours CONSTANT)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)

 public:
  explicit StockClosingValueScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, asOnYmd (or toYmd), call / api / rpc, periodApi.
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void act(const QString& action);
  Q_INVOKABLE void close();
  Q_INVOKABLE void retry() override;
  void setDoors(StockPageDoorsPtr doors) { doors_ = std::move(doors); }
  // A date the user chose: reads again only when it differs.
  void changeDateTo(const QString& ymd);
  QCoro::Task<void> actFlow(QString action);

  QString title() const;
  bool answered() const { return reply_.has_value(); }
  bool failed() const { return status() == Status::Failed; }
  QString failureSentence() const { return failure_; }
  StockPageColours colours() const;
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<StockReportLine>& lineList() const { return lines_->rows(); }
  QString asOnYmd() const { return date_; }

 Q_SIGNALS:
  void linesChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return opened_; }
  QString failureText(const std::exception& error) override;
  void statusSettled() override { redraw(); }

 private:
  void load();
  void redraw();
  QString words(const char* key, const QString& fallback = {}) const;

  QString companyGuid_, companyName_, inputDate_, date_;
  CallRoutePtr route_;
  bool periodApi_ = false;
  bool opened_ = false;
  bool aboutOpen_ = false;
  std::optional<Json> reply_;
  QString failure_ = stock_closing::kGeneralFailure;
  StockPageDoorsPtr doors_ = std::make_shared<StockPageDoors>();
  KeyedListModel<StockReportLine>* lines_;
};
