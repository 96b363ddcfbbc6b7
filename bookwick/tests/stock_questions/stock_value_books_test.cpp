// End to end: the medium books synced into the cloud stand-in and read through the process's cloud client
// by the stock money read, as the item ranking screen reads them. On a mid-month day and on the books' last
// day the ranking's total and every item's value are the books' own closings at cost (net of the items
// below zero), "All" gives every item, and the screen opened from its id reads the same total.
#include "core/reply_check.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/stock_money_godowns_screen.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/stock_money_calls.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QTest>
#include <gtest/gtest.h>
#include <cmath>
#include <map>

namespace stock_value_books_test {

namespace sb = sample_books;
using home_books_cloud::books;
using home_books_cloud::qs;

class StockValueBooks : public home_books_cloud::HomeBooksCloud {};

TEST_F(StockValueBooks, StockValueMatchesBooks) {
  const sb::Books& b = books();
  sync();
  const std::string last = b.company.endingAt;
  const std::string midMonth = last.substr(0, 6) + "15";
  for (const std::string& day : {midMonth, last}) {
    SCOPED_TRACE(day);
    const std::vector<sb::ItemClosing> closings = sb::stockClosings(b, day);
    std::map<std::string, sb::Paise> byGuid;
    sb::Paise total = 0;
    int below = 0;
    std::int64_t held = 0;  // items with stock on the day, below zero included; the ranking lists these
    for (size_t i = 0; i < closings.size(); ++i) {
      if (closings[i].quantity != 0) ++held;
      byGuid[b.stockItems[i].guid] = closings[i].value;
      total += closings[i].value;
      if (closings[i].quantity < 0) ++below;
    }
    EXPECT_EQ(total, home_books_cloud::stockValue(day));

    stock_money::Ask ask;
    ask.ranking = stock_money::Ranking::Items;
    ask.companyGuid = company;
    ask.asOnYmd = qs(day);
    ask.pageSize = 10;
    const std::optional<stock_money::Reading> paged = run(stock_money::read(nullptr, ask, {}));
    ASSERT_TRUE(paged);
    const Json& reply = paged->answer;
    EXPECT_EQ(paged->pageSize, 10);
    EXPECT_EQ(paged->matching, held);
    EXPECT_EQ(json::textAt(json::member(reply, "exact_decimal"), "total_value"), qs(sb::rupees(total)));
    ASSERT_EQ(reply["rows"].size(), 10u);
    // The ranking is by value, each row the item's own closing at cost.
    double previous = std::numeric_limits<double>::infinity();
    for (const Json& row : reply["rows"]) {
      const std::string guid = row["item_guid"].get<std::string>();
      SCOPED_TRACE(guid);
      ASSERT_TRUE(byGuid.count(guid));
      const QString exact = json::textAt(row["exact_decimal"], "value");
      EXPECT_EQ(exact, qs(sb::rupees(byGuid[guid])));
      EXPECT_LE(exact.toDouble(), previous);
      previous = exact.toDouble();
    }
    EXPECT_GT(below, 0) << "the books hold items below zero, and the total is net of them";

    // A search keeps the items whose names hold it, in any case, echoed as sent.
    const std::string probe = b.stockItems.front().name.substr(0, 3);
    ask.search = qs(probe).toUpper();
    const std::optional<stock_money::Reading> searched = run(stock_money::read(nullptr, ask, {}));
    ASSERT_TRUE(searched);
    std::int64_t expectMatched = 0;
    for (size_t i = 0; i < b.stockItems.size(); ++i)
      if (closings[i].quantity != 0 && qs(b.stockItems[i].name).toLower().contains(qs(probe).toLower())) ++expectMatched;
    EXPECT_EQ(searched->matching, expectMatched);
    ask.search.clear();

    if (day == last) {
      // "All": the export gives every item, each the books' own.
      ask.pageSize.reset();
      const std::optional<stock_money::Reading> all = run(stock_money::read(nullptr, ask, {}));
      ASSERT_TRUE(all);
      ASSERT_EQ(all->answer["rows"].size(), b.stockItems.size());
      for (const Json& row : all->answer["rows"]) {
        const std::string guid = row["item_guid"].get<std::string>();
        // The export prints the stored number as it is ("87753.0"): the same paise.
        EXPECT_EQ(std::llround(json::textAt(row["exact_decimal"], "text").toDouble() * 100), byGuid[guid]) << guid;
      }
    }
  }

  // The screen opened by its id, on the last day, shows the books' total.
  StockMoneyScreenState state;
  state.open({{QStringLiteral("companyGuid"), company}, {QStringLiteral("companyName"), qs(b.company.name)},
              {QStringLiteral("toYmd"), qs(last)}, {QStringLiteral("grouping"), QStringLiteral("items")}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !state.loading(); }, 20000));
  ASSERT_TRUE(state.answered()) << state.failureSentence().toStdString();
  const auto hero = std::find_if(state.lineList().begin(), state.lineList().end(),
                                 [](const StockReportLine& l) { return l.key == QStringLiteral("stock-money-hero"); });
  ASSERT_NE(hero, state.lineList().end());
  EXPECT_TRUE(hero->sub.startsWith(QbMoney::exactText(qs(sb::rupees(home_books_cloud::stockValue(last))))));
}

}  // namespace stock_value_books_test
