#include "final/question_bank/profit/profit_periods_state.h"

#include "core/reply_check.h"

using json::member;

void ProfitPeriodsState::open(const QVariantMap& p) {
  setShown(true);
  open(profit_inputs::read(p));
}

void ProfitPeriodsState::chooseMain(const QVariantMap& p) {
  // The earlier period stays, so the next read sends it.
  main_ = finalSelectionFromMap(p);
  emit frameChanged();
  retry();
}

void ProfitPeriodsState::chooseComparison(const QVariantMap& p) {
  comparison_ = finalSelectionFromMap(p);
  emit frameChanged();
  retry();
}

bool ProfitPeriodsState::startPeriods(const QString& previousFrom, const QString& previousTo) {
  main_ = FinalDateSelection{};
  main_.fromYmd = in_.fromYmd;
  main_.toYmd = in_.toYmd;
  comparison_.reset();
  booksEnd_.clear();
  if (previousFrom.isEmpty() || previousTo.isEmpty()) return false;
  comparison_ = FinalDateSelection{};
  comparison_->fromYmd = previousFrom;
  comparison_->toYmd = previousTo;
  return true;
}

bool ProfitPeriodsState::replyAvailable() const {
  return status() == Status::Loaded && reply_ && member(*reply_, "state") == "available";
}

QString ProfitPeriodsState::reasonOr(const QString& fallback) const {
  if (reply_ && member(*reply_, "reason").is_string()) return json::textAt(*reply_, "reason");
  return fallback;
}

void ProfitPeriodsState::takeBooksEnd(const Json& read, QString from) {
  if (!read.contains("books_end")) return;
  booksEnd_ = json::textAt(read, "books_end");
  main_ = FinalDateSelection{};
  main_.fromYmd = std::move(from);
  main_.toYmd = booksEnd_;
}

void ProfitPeriodsState::takeComparison(const Json& reply) {
  comparison_ = FinalDateSelection{};
  comparison_->fromYmd = json::textAt(reply, "previous_from_date");
  comparison_->toYmd = json::textAt(reply, "previous_to_date");
}
