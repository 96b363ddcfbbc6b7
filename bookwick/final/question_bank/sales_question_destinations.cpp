// The sales dashboard question.
#include "final/question_bank/question_destination_areas.h"
#include "final/home/home_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<void> openBuiltSalesDashboard(BuiltQuestionOpen& o) {
  BuiltQuestionArgs& a = o.args;
  const QString& focus = o.focus;
  QVariantMap p = o.withCall(o.company(), u"FinalSalesDashboardApi"_s);
  // Dates arrive as eight digits and leave as QDate: "20240401" becomes 1 April 2024. Text that
  // does not fit the pattern gives an invalid QDate.
  p.insert(u"fromDate"_s, QDate::fromString(a.fromYmd, u"yyyyMMdd"_s));
  p.insert(u"toDate"_s, QDate::fromString(a.toYmd, u"yyyyMMdd"_s));
  // No focus means the summary tab, so an empty focus takes the question page below.
  const QString tab = focus.isEmpty() ? u"summary"_s : focus;
  if (focus == u"places") {
    p.insert(u"embedded"_s, false);
    co_return co_await o.target(ScreenIds::salesGeography, p);
  }
  // These four tabs open on the question page. Another focus falls through to the full dashboard,
  // which starts on its customers tab.
  if (builtQuestionKeyIn(tab, {u"summary", u"customers", u"items", u"ledgers"})) {
    p.insert(u"tab"_s, tab);
    p.insert(u"wording"_s, a.listing.wording());
    p.insert(u"periodApi"_s, true);
    co_return co_await o.target(ScreenIds::salesDashboardQuestion, p);
  }
  // Comparison needs both ends. With one end alone the flag is false and neither compare date is
  // passed.
  const bool compare = a.compareFromYmd && a.compareToYmd;
  p.insert(u"initialTab"_s, u"customers"_s);
  p.insert(u"compare"_s, compare);
  if (compare) {
    p.insert(u"compareFromDate"_s, QDate::fromString(*a.compareFromYmd, u"yyyyMMdd"_s));
    p.insert(u"compareToDate"_s, QDate::fromString(*a.compareToYmd, u"yyyyMMdd"_s));
  }
  co_return co_await o.target(ScreenIds::salesDashboard, p);
}

}  // namespace

BuiltQuestionDestinationList salesQuestionDestinations() {
  return {
      {u"built_sales_dashboard"_s, builtQuestionStep<openBuiltSalesDashboard>()},
  };
}
