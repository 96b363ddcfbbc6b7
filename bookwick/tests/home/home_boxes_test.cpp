// The home boxes' rules as tables: the window and the stock box's as-on day on a fake clock, each box's
// figure from its answer (errors where the answer is broken, unavailable where it holds no figure), and
// the screen each box opens.
#include "core/clock.h"
#include "kits/home/home_boxes.h"
#include "final/home/home_screen_ids.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace home_boxes_test {

using namespace Qt::StringLiterals;
using namespace home_boxes;

// The two outcomes without a number. Failed means the read itself broke, unavailable means an
// answer came but holds no figure the box can show, and the tests below keep them apart by
// comparing whole HomeBoxFigure values.
const HomeBoxFigure kFailed = HomeBoxFigure::failedFigure();
const HomeBoxFigure kUnavailable = HomeBoxFigure::unavailableFigure();

// Clock's instance is shared by the whole program, so the fixture points it at its own FakeClock
// and takes it back afterwards. The constructor's body runs once the members exist, so the pointer
// is never set to an unbuilt clock.
class HomeBoxes : public ::testing::Test {
 protected:
  // 18:45 UTC is the next day in India; "today" is the device's local day.
  HomeBoxes() { Clock::setInstance(&clock); }
  // This body runs before the clock member is destroyed, so the shared pointer is never left at a
  // dead FakeClock.
  ~HomeBoxes() override { Clock::setInstance(nullptr); }
  FakeClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0), Qt::UTC)};
  // Taken from the same instant as the clock and turned to local time, so the expectations follow
  // the zone of the machine that runs them.
  const QDate today = QDateTime(QDate(2025, 6, 15), QTime(10, 0), Qt::UTC).toLocalTime().date();
  const HomeBoxCompany company{u"co-1"_s, u"Sahyadri Traders"_s, QDateTime(QDate(2025, 6, 14), QTime(9, 0), Qt::UTC)};
};

// A window's two days are put in order, and the stock day is the earlier of the window's end and
// today.
TEST_F(HomeBoxes, WindowAndStockAsOn) {
  const QDate a(2025, 4, 1), b(2025, 6, 30);
  EXPECT_EQ(homeBoxWindow(a, b), std::make_pair(a, b));
  // Given the later day first, the pair comes back swapped; one day for both ends is also a valid
  // window.
  EXPECT_EQ(homeBoxWindow(b, a), std::make_pair(a, b));
  EXPECT_EQ(homeBoxWindow(a, a), std::make_pair(a, a));
  EXPECT_EQ(homeStockAsOn(QDate(2026, 3, 31)), today) << "a window into the future: today";
  EXPECT_EQ(homeStockAsOn(QDate(2025, 5, 31)), QDate(2025, 5, 31)) << "a window that ended: its end";
  EXPECT_EQ(homeStockAsOn(today), today);
}

// The stock box needs value_available to be the boolean true before it looks at exact_decimal;
// after that a wrong shape throws instead of giving an empty box.
TEST_F(HomeBoxes, StockFigure) {
  const Json value{{"value_available", true}, {"exact_decimal", {{"value", "125000.50"}}}};
  // 125000.5 and the other fractions with a half or a quarter are exact in a double, so plain
  // equality is enough.
  EXPECT_EQ(homeStockFigure(&value, false), HomeBoxFigure::of(125000.5));
  const Json number{{"value_available", true}, {"exact_decimal", {{"value", 42}}}};
  EXPECT_EQ(homeStockFigure(&number, false), HomeBoxFigure::of(42));
  // The failed flag wins even over an answer that could be read.
  EXPECT_EQ(homeStockFigure(&value, true), kFailed);
  // No answer counts as failed here, while the purchase box calls it unavailable and the sales box
  // throws.
  EXPECT_EQ(homeStockFigure(nullptr, false), kFailed);
  // The text "true" and the number 1 are not accepted as true, although the value beside them is
  // readable.
  for (const Json& flag : {Json("true"), Json(1), Json(false), Json(nullptr)}) {
    const Json a{{"value_available", flag}, {"exact_decimal", {{"value", "1"}}}};
    EXPECT_EQ(homeStockFigure(&a, false), kUnavailable) << flag.dump();
  }
  const Json noMap{{"value_available", true}, {"exact_decimal", "125000.50"}};
  // The two errors differ in kind: a text where a map belongs is a type error, while a text in the
  // right place that is no number is a format error.
  EXPECT_THROW(homeStockFigure(&noMap, false), HomeBoxTypeError);
  const Json letters{{"value_available", true}, {"exact_decimal", {{"value", "lots"}}}};
  EXPECT_THROW(homeStockFigure(&letters, false), FormatError);
}

TEST_F(HomeBoxes, PurchaseFigure) {
  // The hero's "basis" and "info" move up beside it, where the answer carries them.
  const auto answer = [](Json state, Json hero) {
    // The hero is copied, not moved, because the loop below still reads it.
    Json a{{"state", std::move(state)}, {"hero", hero}};
    if (hero.is_object())
      for (const char* key : {"basis", "info"})
        if (hero.contains(key)) {
          // Reads from the argument and erases from the copy in the answer, so taking out one key
          // does not disturb the look for the next.
          a[key] = hero[key];
          a["hero"].erase(key);
        }
    return a;
  };
  const Json full{{"value", 0}, {"basis", "Purchase bills"}, {"info", "Net of returns"}};
  // A zero is a real figure and spaces around a number are ignored. A value of letters or one too
  // large for a double, such as 1e999, gives unavailable, where the stock box throws for letters.
  const struct {
    const char* what;
    Json answer;
    HomeBoxFigure figure;
  } cases[] = {
      {"no activity with 0", answer("no_activity", full), HomeBoxFigure::of(0)},
      {"available, a numeric text", answer("available", {{"value", " 880.25 "}, {"basis", "b"}, {"info", "i"}}), HomeBoxFigure::of(880.25)},
      {"with a gap", answer("available_with_gap", {{"value", 5}, {"basis", "b"}, {"info", "i"}}), HomeBoxFigure::of(5)},
      {"available without info", answer("available", {{"value", 5}, {"basis", "b"}}), kUnavailable},
      {"info not a text", answer("available", {{"value", 5}, {"basis", "b"}, {"info", 3}}), kUnavailable},
      {"no basis", answer("available", {{"value", 5}, {"info", "i"}}), kUnavailable},
      {"value of letters", answer("available", {{"value", "five"}, {"basis", "b"}, {"info", "i"}}), kUnavailable},
      {"value infinite", answer("available", {{"value", "1e999"}, {"basis", "b"}, {"info", "i"}}), kUnavailable},
      {"hero not a map", answer("available", "5"), kUnavailable},
      {"another state", answer("unavailable", full), kUnavailable},
      {"state not a text", answer(1, full), kUnavailable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(homePurchaseFigure(&c.answer, false), c.figure) << c.what;
    // The usable check and the figure must agree on each row: usable exactly when the figure is
    // not unavailable.
    EXPECT_EQ(homePurchaseUsable(&c.answer), !c.figure.unavailable) << c.what;
    // The failed flag also wins over answers that are themselves unusable.
    EXPECT_EQ(homePurchaseFigure(&c.answer, true), kFailed) << c.what;
  }
  EXPECT_FALSE(homePurchaseUsable(nullptr));
  EXPECT_EQ(homePurchaseFigure(nullptr, false), kUnavailable);
  // Texts inside the hero do not stand for the answer's own.
  const Json inside{{"state", "available"}, {"hero", {{"value", 5}, {"basis", "b"}, {"info", "i"}}}};
  EXPECT_FALSE(homePurchaseUsable(&inside));
}

// Sales net figures may be negative. A null or absent net_sales leaves the box unavailable, but an
// absent or misshapen summary throws.
TEST_F(HomeBoxes, SalesFigure) {
  const auto summary = [](Json net) { return Json{{"summary", {{"net_sales", std::move(net)}}}}; };
  const Json text = summary("98765.40"), number = summary(-250.75), null = summary(nullptr);
  EXPECT_EQ(homeSalesFigure(&text, false), HomeBoxFigure::of(98765.4));
  EXPECT_EQ(homeSalesFigure(&number, false), HomeBoxFigure::of(-250.75));
  EXPECT_EQ(homeSalesFigure(&null, false), kUnavailable);
  const Json absent{{"summary", Json::object()}}, huge = summary("1e999");
  EXPECT_EQ(homeSalesFigure(&absent, false), kUnavailable);
  EXPECT_EQ(homeSalesFigure(&huge, false), kUnavailable) << "not finite";
  // The flag is looked at before the answer, so a null answer is fine here; without the flag the
  // same null throws at the end of the test.
  EXPECT_EQ(homeSalesFigure(nullptr, true), kFailed);
  const Json letters = summary("plenty"), flag = summary(true), noSummary{{"net_sales", 5}}, listSummary{{"summary", Json::array()}};
  EXPECT_THROW(homeSalesFigure(&letters, false), FormatError);
  EXPECT_THROW(homeSalesFigure(&flag, false), HomeBoxTypeError);
  EXPECT_THROW(homeSalesFigure(&noSummary, false), HomeBoxTypeError) << "no summary is an error, not an empty box";
  EXPECT_THROW(homeSalesFigure(&listSummary, false), HomeBoxTypeError);
  EXPECT_THROW(homeSalesFigure(nullptr, false), HomeBoxTypeError);
}

// This box gets a number instead of an answer: zero is a figure, and no number counts as failed
// even without the flag.
TEST_F(HomeBoxes, ReceivablesFigure) {
  EXPECT_EQ(homeReceivablesFigure(1234.5, false), HomeBoxFigure::of(1234.5));
  EXPECT_EQ(homeReceivablesFigure(0.0, false), HomeBoxFigure::of(0));
  EXPECT_EQ(homeReceivablesFigure(std::nullopt, false), kFailed);
  EXPECT_EQ(homeReceivablesFigure(1234.5, true), kFailed);
}

// The argument names and forms differ by screen: sales takes dates, the others take yyyyMMdd
// texts. A key that is not there reads as an invalid date or an empty text, so these comparisons
// also prove that the key is present.
TEST_F(HomeBoxes, EachBoxOpensItsDashboard) {
  const QDate from(2025, 4, 1), to(2026, 3, 31);
  const HomeBoxDestination sales = homeBoxDetailScreen(HomeBox::Sales, company, std::nullopt, from, to);
  EXPECT_EQ(sales.screenId, ScreenIds::salesDashboard);
  EXPECT_EQ(sales.arguments.value(u"fromDate"_s).toDate(), from);
  EXPECT_EQ(sales.arguments.value(u"toDate"_s).toDate(), to);
  EXPECT_EQ(sales.arguments.value(u"lastSyncedAt"_s).toDateTime(), company.lastSyncedAt);
  EXPECT_EQ(sales.arguments.value(u"initialFocus"_s), u"customers"_s);
  EXPECT_EQ(sales.arguments.value(u"companyName"_s), company.name);

  const HomeBoxDestination purchase = homeBoxDetailScreen(HomeBox::Purchase, company, std::nullopt, from, to);
  EXPECT_EQ(purchase.screenId, ScreenIds::purchaseDashboard);
  EXPECT_EQ(purchase.arguments.value(u"fromYmd"_s), u"20250401"_s);
  EXPECT_EQ(purchase.arguments.value(u"toYmd"_s), u"20260331"_s);
  EXPECT_EQ(purchase.arguments.value(u"initialTab"_s), u"suppliers"_s);

  // The stock box: today while the window runs into the future, else the given as-on day.
  const HomeBoxDestination stock = homeBoxDetailScreen(HomeBox::Stock, company, std::nullopt, from, to);
  EXPECT_EQ(stock.screenId, ScreenIds::stockDashboard);
  EXPECT_EQ(stock.arguments.value(u"toYmd"_s), today.toString(u"yyyyMMdd"_s));
  // A given as-on day wins over both the window and today.
  EXPECT_EQ(homeBoxDetailScreen(HomeBox::Stock, company, QDate(2025, 5, 2), from, to).arguments.value(u"toYmd"_s),
            u"20250502"_s);
  EXPECT_EQ(stock.arguments.value(u"initialSort"_s), u"high_value"_s);

  // The receivables box: the window's last day when no as-on day is given.
  const HomeBoxDestination receivables = homeBoxDetailScreen(HomeBox::Receivables, company, std::nullopt, from, to);
  EXPECT_EQ(receivables.screenId, ScreenIds::receivablesDashboard);
  // Unlike the stock day, this one is not held back to today: 31 March 2026 goes through although
  // the clock stands in June 2025.
  EXPECT_EQ(receivables.arguments.value(u"asOnYmd"_s), u"20260331"_s);
  EXPECT_EQ(receivables.arguments.value(u"fromYmd"_s), u"20250401"_s);
  EXPECT_EQ(homeBoxDetailScreen(HomeBox::Receivables, company, QDate(2025, 9, 30), from, to).arguments.value(u"asOnYmd"_s),
            u"20250930"_s);
}

}  // namespace home_boxes_test
