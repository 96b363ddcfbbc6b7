#pragma once
// A closing-stock answer as on one day: one read of the day's reply, worded into report lines; "Retry" and
// another day read again. Each answer says what it reads and how its lines go.
#include "core/call_route.h"
#include "core/json.h"
#include "final/question_bank/stock/stock_page_doors.h"
#include "final/question_bank/stock/stock_question_texts.h"
#include "final/question_bank/stock/stock_report_lines.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class StockClosingState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A closing stock state is made by its screen")
  Q_PROPERTY(bool answered READ answered NOTIFY linesChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY linesChanged)
  Q_PROPERTY(QString failureText READ failureSentence NOTIFY linesChanged)
  Q_PROPERTY(StockPageColours colours READ colours CONSTANT)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)

 public:
  // `generalFailure`: the sentence of a failed read the server does not word itself.
  StockClosingState(QString logPrefix, QString generalFailure, QObject* parent);

  // A line's action: run by actFlow, which a test awaits.
  Q_INVOKABLE void act(const QString& action);
  virtual QCoro::Task<void> actFlow(QString action) = 0;
  Q_INVOKABLE void close();
  Q_INVOKABLE void retry() override { load(); }
  void setDoors(StockPageDoorsPtr doors) { doors_ = std::move(doors); }
  // A date the user chose: reads again only when it differs.
  void changeDateTo(const QString& ymd);

  bool answered() const { return reply_.has_value(); }
  bool failed() const { return status() == Status::Failed; }
  QString failureSentence() const { return failure_; }
  StockPageColours colours() const { return stock_texts::pageColours(); }
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<StockReportLine>& lineList() const { return lines_->rows(); }
  QString asOnYmd() const { return date_; }

 Q_SIGNALS:
  void linesChanged();

 protected:
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { redraw(); }
  virtual void redraw() = 0;

  // A fresh read: the reply and the open About go.
  void load();

  QString companyGuid_, companyName_, inputDate_, date_;
  CallRoutePtr route_;
  bool periodApi_ = false;
  bool opened_ = false;
  bool aboutOpen_ = false;
  std::optional<Json> reply_;
  QString failure_;
  StockPageDoorsPtr doors_ = std::make_shared<StockPageDoors>();
  KeyedListModel<StockReportLine>* lines_;

 private:
  QString logPrefix_, generalFailure_;
};
