#include "final/question_bank/stock/stock_closing_state.h"

#include "core/async.h"
#include "final/question_bank/stock/stock_closing_value_screen.h"

using namespace Qt::StringLiterals;

StockClosingState::StockClosingState(QString logPrefix, QString generalFailure, QObject* parent)
    : ScreenState(parent),
      failure_(generalFailure),
      lines_(stock_report::makeModel(this)),
      logPrefix_(std::move(logPrefix)),
      generalFailure_(std::move(generalFailure)) {
  setLogPrefix(logPrefix_);
}

QString StockClosingState::asOnDateOf(const QVariantMap& p) {
  QString date = p.value(u"asOnYmd"_s).toString();
  if (date.isEmpty()) date = p.value(u"asOnDate"_s).toString();
  if (date.isEmpty()) date = p.value(u"toYmd"_s).toString();
  if (date.isEmpty()) {
    QString from;
    stock_texts::defaultPeriod(from, date);
  }
  return date;
}

void StockClosingState::load() {
  reply_.reset();
  aboutOpen_ = false;
  redraw();
  launchAndLog(reload(), logPrefix_);
}

bool StockClosingState::acceptReply(const Json& reply) {
  reply_ = reply;
  return true;
}

QString StockClosingState::failureText(const std::exception& error) {
  failure_ = stock_closing::failureMessage(error, generalFailure_);
  reply_.reset();
  return failure_;
}

void StockClosingState::changeDateTo(const QString& ymd) {
  if (ymd.isEmpty() || ymd == date_) return;
  date_ = ymd;
  load();
}

void StockClosingState::close() {
  cancel();
  setShown(false);
}
