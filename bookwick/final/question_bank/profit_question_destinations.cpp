// The profit questions.
#include "final/question_bank/question_destination_areas.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include <nlohmann/json.hpp>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The property map is built from the inside out: the period first, then the name of the API the
// page is to call. Like the monthly question, this one adds no listing. o is held by reference, so
// the caller must keep it alive until the task ends.
QCoro::Task<void> openBuiltProfitCash(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::profitCash, o.withCall(o.period(), u"ProfitCashApi"_s));
}

QCoro::Task<void> openBuiltProfitGrowthTogether(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::profitGrowthTogether, o.withListing(o.withCall(o.period(), u"ProfitComparisonApi"_s)));
}

QCoro::Task<void> openBuiltProfitMarginComparison(BuiltQuestionOpen& o) {
  // The listing's defaults say whether one level or all of them are asked.
  QVariantMap p = o.withListing(o.withCall(o.period(), u"ProfitComparisonApi"_s));
  // Copies the defaults into shared, constant JSON, so the page can go on reading them whatever
  // happens to the listing. Without defaults the property is left out altogether.
  if (const Json* d = o.args.listing.defaults()) p.insert(u"defaults"_s, QVariant::fromValue(std::make_shared<const Json>(*d)));
  co_return co_await o.target(ScreenIds::profitMargin, p);
}

// The statement and the level question share one page: the destination picks the view, the listing's
// defaults the level and measure.
QCoro::Task<void> openBuiltProfitQuestion(BuiltQuestionOpen& o) {
  QVariantMap p = o.withListing(o.withCall(o.period(), u"ProfitQuestionApi"_s));
  // Two destination keys run this function, and the key passed on here is what lets the page
  // choose its view.
  p.insert(u"destination"_s, o.key);
  if (const Json* d = o.args.listing.defaults()) p.insert(u"defaults"_s, QVariant::fromValue(std::make_shared<const Json>(*d)));
  co_return co_await o.target(ScreenIds::profitQuestion, p);
}

QCoro::Task<void> openBuiltProfitComparison(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::profitComparison, o.withListing(o.withCall(o.period(), u"ProfitComparisonApi"_s)));
}

// Shares ProfitGrowthApi with the growth question below; callName tells the two apart, so each
// must set its own.
QCoro::Task<void> openBuiltProfitChangeReasons(BuiltQuestionOpen& o) {
  QVariantMap p = o.withListing(o.withCall(o.period(), u"ProfitGrowthApi"_s));
  p.insert(u"callName"_s, u"getFinalProfitChangeReasons"_s);
  co_return co_await o.target(ScreenIds::profitChangeReasons, p);
}

QCoro::Task<void> openBuiltProfitExpenses(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::profitExpenses, o.withListing(o.withCall(o.period(), u"ProfitExpensesApi"_s)));
}

QCoro::Task<void> openBuiltProfitMonthly(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::monthlyProfit, o.withCall(o.period(), u"MonthlyProfitApi"_s));
}

// Same API name as the change reasons, with a different callName and page.
QCoro::Task<void> openBuiltProfitGrowth(BuiltQuestionOpen& o) {
  QVariantMap p = o.withListing(o.withCall(o.period(), u"ProfitGrowthApi"_s));
  p.insert(u"callName"_s, u"getFinalProfitGrowth"_s);
  co_return co_await o.target(ScreenIds::profitGrowth, p);
}

}  // namespace

// Pairs each destination key with the step that opens it. built_profit_question and
// built_profit_level deliberately name the same step. The function is a template argument, so a
// new question needs its function defined above and a row here.
BuiltQuestionDestinationList profitQuestionDestinations() {
  return {
      {u"built_profit_cash"_s, builtQuestionStep<openBuiltProfitCash>()},
      {u"built_profit_growth_together"_s, builtQuestionStep<openBuiltProfitGrowthTogether>()},
      {u"built_profit_margin_comparison"_s, builtQuestionStep<openBuiltProfitMarginComparison>()},
      {u"built_profit_question"_s, builtQuestionStep<openBuiltProfitQuestion>()},
      {u"built_profit_level"_s, builtQuestionStep<openBuiltProfitQuestion>()},
      {u"built_profit_comparison"_s, builtQuestionStep<openBuiltProfitComparison>()},
      {u"built_profit_change_reasons"_s, builtQuestionStep<openBuiltProfitChangeReasons>()},
      {u"built_profit_expenses"_s, builtQuestionStep<openBuiltProfitExpenses>()},
      {u"built_profit_monthly"_s, builtQuestionStep<openBuiltProfitMonthly>()},
      {u"built_profit_growth"_s, builtQuestionStep<openBuiltProfitGrowth>()},
  };
}
