/*
 * Compares expense growth with sales growth between a main period and a comparison period, using
 * one server answer for both. A period change starts a read that clears the old answer, asks for
 * the new one, checks it against the dates asked for and then turns it into words and month rows.
 * A request counter ties each reply to the dates it was asked with, so late ones are dropped; the
 * export watches the same counter. Amounts on the page open other screens on the dates they stand
 * for. Nothing is requested until a comparison period is set.
 */
#include "final/expenses/screen/expense_sales_growth_screen_state.h"

#include "core/async.h"
#include "core/errors.h"
#include "final/expenses/expense_comparison.h"
#include "final/home/sales/sales_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
namespace ec = expense_comparison;

namespace {

// A missing key, a null value and a map that is not an object all give nullptr, so callers test
// once. The pointer leads into the map and lasts only as long as it does.
const Json* salesGrowthAt(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  return it == map.end() || it->is_null() ? nullptr : &*it;
}
QString salesGrowthText(const Json& map, const char* key) {
  const Json* v = salesGrowthAt(map, key);
  return v && v->is_string() ? json::toQString(v->get<std::string>()) : QString();
}
// Only a JSON number counts; a figure sent as a string gives no value.
std::optional<double> salesGrowthNum(const Json& map, const char* key) {
  const Json* v = salesGrowthAt(map, key);
  return v && v->is_number() ? std::optional<double>(v->get<double>()) : std::nullopt;
}
// Falls back to one shared empty object, so reads can be chained through absent parts of the
// answer without checks. The result refers to the map or to that static, never to a temporary.
const Json& mapAt(const Json& map, const char* key) {
  static const Json empty = Json::object();
  const Json* v = salesGrowthAt(map, key);
  return v && v->is_object() ? *v : empty;
}
// Prefers the server's own text: for "current_value" it tries "current_value_text" first, then the
// number. A null counts as absent in both places.
QString salesGrowthExactOf(const Json& map, const std::string& key) {
  if (const Json* t = salesGrowthAt(map, (key + "_text").c_str())) return QbMoney::exactText(*t);
  if (const Json* v = salesGrowthAt(map, key.c_str())) return QbMoney::exactText(*v);
  return u"Unavailable"_s;
}
// A custom range of two dates, as a page opens on its inputs.
FinalDateSelection salesGrowthCustomRange(const QString& from, const QString& to) {
  FinalDateSelection s;
  s.fromYmd = from;
  s.toYmd = to;
  return s;
}
// The variant may hold the pointer to a const or a non-const api, which are different types to
// QVariant, so both are tried before the shared one is used.
std::shared_ptr<const FinalQuestionApi> salesGrowthApiOf(const QVariant& api) {
  if (api.canConvert<std::shared_ptr<const FinalQuestionApi>>()) return api.value<std::shared_ptr<const FinalQuestionApi>>();
  if (api.canConvert<std::shared_ptr<FinalQuestionApi>>()) return api.value<std::shared_ptr<FinalQuestionApi>>();
  return FinalQuestionApi::shared();
}
// Bars are drawn only when the state is ready and all three fractions came; the zeros filled in
// for missing fractions are therefore not drawn. The reason is carried only when the line is not
// ready.
ExpenseGrowthLine growthLine(const Json& g, const QString& label) {
  const bool ready = salesGrowthText(g, "state") == u"ready";
  const QString pct = salesGrowthAt(g, "percentage_text") ? salesGrowthText(g, "percentage_text") : u"Not comparable"_s;
  const auto s = salesGrowthNum(g, "bar_start_fraction"), l = salesGrowthNum(g, "bar_fraction"), z = salesGrowthNum(g, "zero_fraction");
  return {label, pct, ready, ready && s && l && z, ready ? QString() : salesGrowthText(g, "reason"),
          s.value_or(0), l.value_or(0), z.value_or(0), label + u" "_s + salesGrowthText(g, "percentage_text")};
}
QString ratioText(const Json& r) {
  return salesGrowthText(r, "state") == u"ready" ? QbMoney::exactText(salesGrowthAt(r, "value_text") ? *salesGrowthAt(r, "value_text") : Json(nullptr))
                                      : salesGrowthText(r, "reason");
}
// Both figures share one unit, chosen from the pair, so they can be compared by eye. A missing
// figure enters the summary as 0, while its exact text reads "Unavailable".
ExpenseGrowthAmounts amountCard(const Json& m) {
  const double p = salesGrowthNum(m, "previous_value").value_or(0), c = salesGrowthNum(m, "current_value").value_or(0);
  const OnbUnit unit = OnbFmt::unitFor({p, c});
  return {QbMoney::summary(p, unit), salesGrowthExactOf(m, "previous_value"), QbMoney::summary(c, unit),
          salesGrowthExactOf(m, "current_value")};
}

}  // namespace

ExpenseSalesGrowthScreenState::ExpenseSalesGrowthScreenState(QObject* parent)
    : ScreenState(parent),
      months_(new KeyedListModel<ExpenseGrowthMonth>(
          {{"key", &ExpenseGrowthMonth::key},
           {"label", &ExpenseGrowthMonth::label},
           {"window", &ExpenseGrowthMonth::window},
           {"expense", &ExpenseGrowthMonth::expense},
           {"expenseExact", &ExpenseGrowthMonth::expenseExact},
           {"sales", &ExpenseGrowthMonth::sales},
           {"salesExact", &ExpenseGrowthMonth::salesExact},
           {"partial", &ExpenseGrowthMonth::partial},
           {"unavailable", &ExpenseGrowthMonth::unavailable}},
          [](const ExpenseGrowthMonth& m) { return m.key; }, this)) {
  setLogPrefix(u"[EXPENSES] "_s);
}

// The page must be marked shown before load() starts, because load() discards its reply on a page
// that is not shown. With no comparison set yet, that load ends in NoComparison without a request.
void ExpenseSalesGrowthScreenState::open(const QVariantMap& p) {
  setShown(true);
  api_ = salesGrowthApiOf(p.value(u"api"_s));
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  companyName_ = p.value(u"companyName"_s).toString();
  main_ = salesGrowthCustomRange(p.value(u"fromYmd"_s).toString(), p.value(u"toYmd"_s).toString());
  rebuild();
  launchAndLog(load(), u"[EXPENSES] "_s);
}

FinalDateSelection ExpenseSalesGrowthScreenState::period() const { return main_; }
FinalDateSelection ExpenseSalesGrowthScreenState::comparison() const { return previous_.value_or(FinalDateSelection::none()); }

// Needs previous_ to be set, as it is dereferenced without a check. The members are read before
// the wait and only locals after it, so a period change meanwhile does not alter the request and
// the page may be gone when the answer arrives.
QCoro::Task<Json> ExpenseSalesGrowthScreenState::call(bool exportCsv) const {
  const auto api = api_ ? api_ : FinalQuestionApi::shared();
  const auto sel = std::make_shared<const Json>(Json{{"previous_from_date", json::toStd(previous_->fromYmd)},
                                                     {"previous_to_date", json::toStd(previous_->toYmd)}});
  FinalQuestionAnswerRequest r{companyGuid_, main_.fromYmd, u"expenses.sales_growth"_s, main_.toYmd, sel, exportCsv};
  const FinalQuestionAnswer a = co_await api->answer(std::move(r));
  // Both keys are present from the start, as null, because the callers index a const reply, where
  // nlohmann's operator[] must not be given a missing key.
  Json out{{"answer", nullptr}, {"reason", nullptr}};
  if (a.answer()) out["answer"] = *a.answer();
  if (a.unavailableReason()) out["reason"] = json::toStd(*a.unavailableReason());
  co_return out;
}

QCoro::Task<void> ExpenseSalesGrowthScreenState::load() {
  if (!previous_) {
    phase_ = Phase::NoComparison;
    rebuild();
    co_return;
  }
  QPointer<ExpenseSalesGrowthScreenState> self(this);
  // Numbers this read. If the period changes twice quickly, the reads are 1 and 2; when reply 1
  // arrives the counter is 2, so it is dropped whatever the order of arrival.
  const quint64 n = ++counter_;
  phase_ = Phase::Loading;
  // The old figures go before the rebuild, so they are not shown beside the new dates while
  // loading.
  answer_.reset();
  note_.clear();
  rebuild();
  // The dates are copied before the wait, so the answer is checked against what was asked, not
  // against what the page holds later.
  const ec::GrowthAsk ask{companyGuid_, main_.fromYmd, main_.toYmd, previous_->fromYmd, previous_->toYmd};
  std::optional<Json> got;
  QString note;
  try {
    const Json reply = co_await call(false);
    const Json& answer = reply["answer"];
    const std::optional<QString> reason =
        reply["reason"].is_string() ? std::optional<QString>(json::toQString(reply["reason"].get<std::string>())) : std::nullopt;
    // An unavailable answer is a normal outcome with its own wording, kept apart from the failure
    // text in the catch.
    if (!answer.is_object() || salesGrowthText(answer, "data_state") == u"unavailable") {
      note = ec::unavailableText(answer.is_object() ? &answer : nullptr, reason, u"The comparison is unavailable for these dates."_s);
    } else {
      // The check runs before the answer is kept: if it throws, got stays empty and the page shows
      // the failure note.
      ec::checkGrowth(answer, ask);
      got = answer;
    }
  } catch (const std::exception&) {
    note = u"Expenses and sales could not be read. Keep these dates and try again."_s;
  }
  // self is tested first because the page may have been destroyed during the wait. Failures pass
  // through here too, so a late error cannot replace a newer result.
  if (!self || !self->isShown() || self->counter_ != n) co_return;
  self->answer_ = std::move(got);
  self->note_ = note;
  self->phase_ = self->answer_ ? Phase::Ready : Phase::Note;
  self->rebuild();
}

void ExpenseSalesGrowthScreenState::retry() { launchAndLog(load(), u"[EXPENSES] "_s); }

// The selection is stored and announced even when both dates are unchanged; only the read is
// skipped. A first comparison has nothing before it, so it always reads.
void ExpenseSalesGrowthScreenState::applyPeriod(const QVariantMap& period, bool comparison) {
  const FinalDateSelection next = finalSelectionFromMap(period);
  const std::optional<FinalDateSelection> before = comparison ? previous_ : std::optional<FinalDateSelection>(main_);
  const bool same = before && before->fromYmd == next.fromYmd && before->toYmd == next.toYmd;
  if (comparison) previous_ = next;
  else main_ = next;
  Q_EMIT frameChanged();
  if (!same) launchAndLog(load(), u"[EXPENSES] "_s);
}

// Starts from empty words and no months, so any phase but Ready clears the page's figures.
void ExpenseSalesGrowthScreenState::rebuild() {
  words_ = {};
  std::vector<ExpenseGrowthMonth> months;
  if (phase_ == Phase::Ready && answer_) {
    const Json& a = *answer_;
    const Json& verdict = mapAt(a, "growth_comparison");
    const bool ready = salesGrowthText(verdict, "state") == u"ready";
    words_.verdict = salesGrowthText(verdict, "verdict");
    words_.scopeLine = ready ? u"Change from the comparison period · One scale"_s : salesGrowthText(verdict, "reason");
    // A partial answer explains itself with its coverage note, or with the verdict's reason when
    // there is none.
    if (salesGrowthText(a, "data_state") == u"partial")
      words_.partialNote = salesGrowthAt(a, "coverage_note") ? salesGrowthText(a, "coverage_note") : salesGrowthText(verdict, "reason");
    words_.expenseGrowth = growthLine(mapAt(a, "expense_growth"), u"Expenses"_s);
    words_.salesGrowth = growthLine(mapAt(a, "sales_growth"), u"Sales"_s);
    const Json& ratio = mapAt(a, "cost_ratio");
    words_.ratioPrevious = ratioText(mapAt(ratio, "previous"));
    words_.ratioCurrent = ratioText(mapAt(ratio, "current"));
    // The expense figures sit at the top of the answer and the sales figures under "sales", with
    // the same field names, so one helper serves both.
    words_.expenseCard = amountCard(a);
    words_.salesCard = amountCard(mapAt(a, "sales"));
    if (const Json* list = salesGrowthAt(a, "month_comparison"))
      for (const Json& m : *list) {
        ExpenseGrowthMonth month;
        // The side is part of the key because the same month can occur in both periods: side
        // "previous" and month "2024-04" would give "growth-month-previous-2024-04". openAmount()
        // finds the row by this key.
        month.key = u"growth-month-"_s + salesGrowthText(m, "side") + u"-"_s + salesGrowthText(m, "month");
        month.label = salesGrowthText(m, "label");
        month.from = salesGrowthText(m, "from_date");
        month.to = salesGrowthText(m, "to_date");
        month.window = OnbFmt::window(month.from, month.to);
        const QString state = salesGrowthText(mapAt(m, "coverage"), "state");
        month.partial = state == u"partial";
        month.unavailable = state == u"unavailable";
        const double e = salesGrowthNum(m, "expense_value").value_or(0), s = salesGrowthNum(m, "sales_value").value_or(0);
        // The unit is shared by the month's two figures but chosen afresh for each month, so two
        // months may show different units.
        const OnbUnit unit = OnbFmt::unitFor({s, e});
        month.expense = QbMoney::summary(e, unit);
        month.expenseExact = salesGrowthExactOf(m, "expense_value");
        month.sales = QbMoney::summary(s, unit);
        month.salesExact = salesGrowthExactOf(m, "sales_value");
        months.push_back(std::move(month));
      }
  }
  months_->setRows(std::move(months));
  Q_EMIT frameChanged();
}

// which is "previous", "current" or a month row's key; the first two take the page's own periods,
// a key takes that month's dates.
void ExpenseSalesGrowthScreenState::openAmount(bool sales, const QString& which) {
  if (!services_.open || !previous_) return;
  QString from, to;
  if (which == u"previous") from = previous_->fromYmd, to = previous_->toYmd;
  else if (which == u"current") from = main_.fromYmd, to = main_.toYmd;
  else {
    const auto it = std::find_if(monthList().begin(), monthList().end(), [&](const ExpenseGrowthMonth& m) { return m.key == which; });
    // A key no longer in the list, or a month without coverage, opens nothing.
    if (it == monthList().end() || it->unavailable) return;
    from = it->from, to = it->to;
  }
  if (sales)
    // The sales dashboard's drill of the headline, on these dates and no comparison.
    services_.open(ScreenIds::salesDrill,
                   {{u"selection"_s, json::toQString(Json{{"companyGuid", json::toStd(companyGuid_)},
                                                          {"fromDate", json::toStd(from)},
                                                          {"toDate", json::toStd(to)},
                                                          {"compareFromDate", ""},
                                                          {"compareToDate", ""}}
                                                         .dump())},
                    {u"kind"_s, u"all"_s},
                    {u"drillKey"_s, u"net_sales"_s},
                    {u"companyName"_s, companyName_}});
  else
    services_.open(ScreenIds::expenseMoneyWent, {{u"companyGuid"_s, companyGuid_},
                                                  {u"companyName"_s, companyName_},
                                                  {u"fromYmd"_s, from},
                                                  {u"toYmd"_s, to},
                                                  {u"api"_s, QVariant::fromValue(api_)}});
}

void ExpenseSalesGrowthScreenState::openMovement() {
  if (!services_.open || !previous_) return;
  services_.open(ScreenIds::expenseMovement, {{u"companyGuid"_s, companyGuid_},
                                              {u"companyName"_s, companyName_},
                                              {u"fromYmd"_s, main_.fromYmd},
                                              {u"toYmd"_s, main_.toYmd},
                                              {u"previous"_s, finalSelectionToMap(*previous_)},
                                              {u"api"_s, QVariant::fromValue(api_)},
                                              {u"movementFilter"_s, u"all"_s}});
}

void ExpenseSalesGrowthScreenState::exportCsv() {
  if (!canExport()) return;
  launchAndLog(exportTask(), u"[EXPENSES] "_s);
}

QCoro::Task<void> ExpenseSalesGrowthScreenState::exportTask() {
  // Checked again here because the body dereferences previous_ and may be started without going
  // through exportCsv().
  if (!canExport() || !previous_) co_return;
  QPointer<ExpenseSalesGrowthScreenState> self(this);
  exporting_ = true;
  Q_EMIT frameChanged();
  // Read without incrementing: an export does not cancel a running load, but a load started during
  // the export makes its reply stale.
  const quint64 n = counter_;
  const ec::GrowthAsk ask{companyGuid_, main_.fromYmd, main_.toYmd, previous_->fromYmd, previous_->toYmd};
  const QString name = companyName_;
  bool failed = false;
  try {
    const Json reply = co_await call(true);
    if (!self || !self->isShown() || self->counter_ != n) {
      // The comma keeps the signal under the same condition as the reset. A stale export ends
      // silently, yet the flag must still come down or the page would stay in its exporting state.
      if (self && self->isShown()) self->exporting_ = false, Q_EMIT self->frameChanged();
      co_return;
    }
    const QString csv = ec::growthCsv(reply["answer"], ask, name);
    // The flag stays up until the export sheet's task finishes, not just until the file is ready.
    co_await self->compare_->showExport(self->dialogs(), csv, u"Expenses versus sales"_s);
  } catch (const std::exception&) {
    failed = true;
  }
  // The page may have closed while the sheet was open, so this is tested again before the snack or
  // any member is touched.
  if (!self || !self->isShown()) co_return;
  if (failed) self->compare_->snack(self, u"This comparison could not be exported."_s);
  self->exporting_ = false;
  Q_EMIT self->frameChanged();
}
