/*
 * Keeps the shared course of a closing-stock answer. load() drops the held reply, redraws without
 * it and launches the read; acceptReply() then stores the new reply, or failureText() stores the
 * sentence to show, and statusSettled() redraws.
 */
#include "final/question_bank/stock/stock_closing_state.h"

#include "core/async.h"
#include "final/question_bank/stock/stock_closing_value_screen.h"

using namespace Qt::StringLiterals;

// Members are built in declaration order, so failure_ copies generalFailure before generalFailure_
// moves it away.
StockClosingState::StockClosingState(QString logPrefix, QString generalFailure, QObject* parent)
    : ScreenState(parent),
      failure_(generalFailure),
      lines_(stock_report::makeModel(this)),
      logPrefix_(std::move(logPrefix)),
      generalFailure_(std::move(generalFailure)) {
  setLogPrefix(logPrefix_);
}

void StockClosingState::act(const QString& action) { launchAndLog(actFlow(action), logPrefix_); }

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
