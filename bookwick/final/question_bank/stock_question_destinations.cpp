// The stock questions.
#include "final/question_bank/question_destination_areas.h"
#include "final/question_bank/question_bank_screen_ids.h"

using namespace Qt::StringLiterals;

namespace {

// The mode is added after the call is attached, on the map that withCall returned.
QCoro::Task<void> openStockUsageRanking(BuiltQuestionOpen& o) {
  QVariantMap p = o.withCall(o.period(), u"StockUsageApi"_s);
  p.insert(u"mode"_s, u"fast"_s);
  co_return co_await o.target(ScreenIds::stockUsage, p);
}

QCoro::Task<void> openStockLowStock(BuiltQuestionOpen& o) {
  co_return co_await o.target(ScreenIds::lowStock, o.withCall(o.period(), u"LowStockApi"_s));
}

// Serves four question keys with one base map of company, call and end date; the key then picks
// the page and its extra property. The last return has no test of its own, so a key registered for
// this opener without a branch above it opens the groups page.
QCoro::Task<void> openStockMoneyItems(BuiltQuestionOpen& o) {
  const QString& k = o.key;
  BuiltQuestionArgs& a = o.args;
  QVariantMap p = o.withCall(o.company());
  p.insert(u"toYmd"_s, a.toYmd);
  if (k == u"stock_money_items") co_return co_await o.target(ScreenIds::stockMoneyItems, p);
  if (k == u"stock_closing_value") {
    p.insert(u"periodApi"_s, true);
    co_return co_await o.target(ScreenIds::stockClosingValue, p);
  }
  if (k == u"stock_money_godowns") {
    p.insert(u"grouping"_s, u"godowns"_s);
    co_return co_await o.target(ScreenIds::stockMoneyGodowns, p);
  }
  co_return co_await o.target(ScreenIds::stockMoneyGroups, p);
}

}  // namespace

// Each key must match the texts tested in openStockMoneyItems exactly, as four entries share that
// opener and it tells them apart only by o.key.
BuiltQuestionDestinationList stockQuestionDestinations() {
  return {
      {u"stock_usage_ranking"_s, builtQuestionStep<openStockUsageRanking>()},
      {u"stock_low_stock"_s, builtQuestionStep<openStockLowStock>()},
      {u"stock_money_items"_s, builtQuestionStep<openStockMoneyItems>()},
      {u"stock_closing_value"_s, builtQuestionStep<openStockMoneyItems>()},
      {u"stock_money_godowns"_s, builtQuestionStep<openStockMoneyItems>()},
      {u"stock_money_groups"_s, builtQuestionStep<openStockMoneyItems>()},
  };
}
