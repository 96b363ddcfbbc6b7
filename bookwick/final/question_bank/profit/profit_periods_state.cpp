/*
 * Keeps the main and the earlier period in step with what was asked and what was answered. New
 * inputs or a date choice change the periods first, then signal the page and call retry(). A
 * finished read comes back through takeAnswer, which stores the reply and replaces the periods
 * with those it was worked out for.
 */
#include "final/question_bank/profit/profit_periods_state.h"

#include "core/reply_check.h"
#include "kits/final_shared/final_date_control.h"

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

bool ProfitPeriodsState::asksShown(const profit_inputs::Inputs& in, bool byRoute) const {
  return opened_ && in.companyGuid == in_.companyGuid && in.fromYmd == in_.fromYmd && in.toYmd == in_.toYmd &&
         (!byRoute || in.route == in_.route);
}

// The names are copied before the `same` test, so a reopened question takes its new wording
// without losing its periods or its reply.
void ProfitPeriodsState::takeInputs(profit_inputs::Inputs in, bool same) {
  in_.companyName = in.companyName;
  in_.wording = in.wording;
  if (same) return;
  opened_ = true;
  in_ = std::move(in);
  startPeriods();
  emit frameChanged();
  retry();
}

// One day without the other counts as no earlier period: a from day with an empty to day leaves
// comparison_ unset and returns false.
bool ProfitPeriodsState::startPeriods(const QString& previousFrom, const QString& previousTo) {
  main_ = FinalDateSelection{.fromYmd = in_.fromYmd, .toYmd = in_.toYmd};
  comparison_.reset();
  booksEnd_.clear();
  if (previousFrom.isEmpty() || previousTo.isEmpty()) return false;
  comparison_ = FinalDateSelection{};
  comparison_->fromYmd = previousFrom;
  comparison_->toYmd = previousTo;
  return true;
}

// Nothing in this class drops reply_ when a new read starts, so the status is tested as well.
bool ProfitPeriodsState::replyAvailable() const {
  return status() == Status::Loaded && reply_ && member(*reply_, "state") == "available";
}

QString ProfitPeriodsState::reasonOr(const QString& fallback) const {
  if (reply_ && member(*reply_, "reason").is_string()) return json::textAt(*reply_, "reason");
  return fallback;
}

// Without "books_end" the main period stays as asked. A period to 31 March cut at 15 December ends
// on 15 December in both main_ and booksEnd_, which makes showBooksEnd() true.
void ProfitPeriodsState::takeBooksEnd(const Json& read, QString from) {
  if (!read.contains("books_end")) return;
  booksEnd_ = json::textAt(read, "books_end");
  main_ = FinalDateSelection{.fromYmd = std::move(from), .toYmd = booksEnd_};
}

void ProfitPeriodsState::takeComparison(const Json& reply) {
  comparison_ = FinalDateSelection{};
  comparison_->fromYmd = json::textAt(reply, "previous_from_date");
  comparison_->toYmd = json::textAt(reply, "previous_to_date");
}

void ProfitPeriodsState::takeAnswer(const Json& read, QString from) {
  const Json& reply = member(read, "reply");
  takeBooksEnd(read, std::move(from));
  reply_ = reply;
  takeComparison(reply);
}

QStringList ProfitPeriodsState::periodNotes(const Json& r) {
  QStringList notes;
  for (const Json& n : member(r, "notes"))
    if (n.is_string()) notes << json::text(n);
  for (const Json& n : member(r, "current_notes"))
    if (member(n, "text").is_string()) notes << QStringLiteral("Main period: ") + json::textAt(n, "text");
  for (const Json& n : member(r, "previous_notes"))
    if (member(n, "text").is_string()) notes << QStringLiteral("Earlier period: ") + json::textAt(n, "text");
  return notes;
}
