// The stock deck: its period, the quantity and cover texts, the reads with their pages, sorts and failures,
// the notes and the cards' words, and the deck drawn.
#include "screens/onb_decks/onb_swipe_stock.h"

#include "core/clock.h"
#include "core/latch.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_sales_repository.h"
#include "tests/support/deck_looks.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace onb_swipe_stock_test {

using namespace Qt::StringLiterals;

TEST(StockDeckTexts, QuantitiesCoverAndFigures) {
  // Quantities are rounded to three decimals, with trailing zeros dropped and Indian digit
  // grouping. A value that rounding would turn into zero, such as -0.0004, keeps its full text,
  // and 999.9996 carries over to 1,000. Text that is not a plain decimal, such as 1e3, passes
  // through untouched.
  const std::vector<std::pair<std::optional<QString>, QString>> quantities = {
      {std::nullopt, u"\u2014"_s},   {u"-0.0004"_s, u"-0.0004"_s}, {u"2.0"_s, u"2"_s},
      {u"0.1235"_s, u"0.124"_s},     {u"1234567.5"_s, u"12,34,567.5"_s}, {u"0.00075"_s, u"0.001"_s},
      {u""_s, u""_s},                {u"abc"_s, u"abc"_s},          {u"1e3"_s, u"1e3"_s},
      {u"-12.0000"_s, u"-12"_s},     {u"0.0000"_s, u"0"_s},         {u"999.9996"_s, u"1,000"_s},
      {u"-0.0006"_s, u"-0.001"_s},   {u"100000"_s, u"1,00,000"_s},
  };
  for (const auto& [in, out] : quantities) EXPECT_EQ(onbStockQty(in), out) << in.value_or(u"(none)"_s).toStdString();

  // Days are cut down, not rounded, so 1.9 promises one day and not two. A band of over a year
  // wins over the number beside it, and a label is used when there are no days.
  EXPECT_EQ(onbStockCoverText(Json{{"days", 1.9}}), u"Enough for 1 day"_s);
  EXPECT_EQ(onbStockCoverText(Json{{"days", 0.4}}), u"Enough for less than a day"_s);
  EXPECT_EQ(onbStockCoverText(Json{{"days", 30}, {"band", "over a year"}}), u"Enough for more than a year"_s);
  EXPECT_EQ(onbStockCoverText(Json{{"days", 1200}}), u"Enough for 1,200 days"_s);
  EXPECT_EQ(onbStockCoverText(Json{{"label", "a season"}}), u"Enough for a season"_s);

  EXPECT_EQ(onbStockCompact(Json(-2500), Json()), u"-\u20b92.50 K"_s) << "a minus sign, never \" Dr\"";
  // The first argument is the number and the second its exact text, which is used when the number
  // is null: 1250.50 becomes 1.25 K. With both null a dash is shown rather than a zero.
  EXPECT_EQ(onbStockCompact(Json(), Json("1250.50")), u"\u20b91.25 K"_s) << "the exact text read as a number";
  EXPECT_EQ(onbStockCompact(Json(), Json()), u"\u2014"_s);
  EXPECT_EQ(onbStockExact(Json()), u"\u2014"_s);

  EXPECT_EQ(onbStockValueSource(1, 0),
            u"This item value is worked out by Velmora from the entries, not read from Tally's closing."_s);
  EXPECT_EQ(onbStockValueSource(4, 0),
            u"All 4 item values are worked out by Velmora from the entries, not read from Tally's closing."_s);
  // The first count is of values worked out from the entries, the second of values reported by the
  // books. With none reported the sentence says all, or speaks of the one item; otherwise it names
  // both counts.
  EXPECT_EQ(onbStockValueSource(3, 1),
            u"3 item values are worked out by Velmora from the entries; the other 1 is Tally's own closing value."_s);
  EXPECT_EQ(onbStockNegativeLine(1), u"1 item is valued below zero; its value is taken off the total."_s);
  EXPECT_EQ(onbStockNegativeLine(2), u"2 items are valued below zero; their value is taken off the total."_s);
}

TEST(StockDeckTexts, ThePeriod) {
  // 1 March falls near the end of an April-to-March year, so the default start is 1 April of the
  // year before. A start taken from the calendar year of today would give 2025 and fail here.
  const QDate today(2025, 3, 1);
  struct Case {
    std::optional<QString> end, from;
    const char* wantFrom;
    const char* wantTo;
  };
  // An end date is used if it is a real date no later than today; otherwise today takes its place.
  // A books' start is used only when it falls after 1 April and not after the end, so it can
  // shorten the period but never stretch or invert it.
  const std::vector<Case> cases = {
      {u"20250120"_s, u"20240815"_s, "20240815", "20250120"},  // books from inside the year, end before today
      {u"20250601"_s, std::nullopt, "20240401", "20250301"},   // books end after today: today
      {u"2025012"_s, std::nullopt, "20240401", "20250301"},    // seven digits
      {u"20250230"_s, std::nullopt, "20240401", "20250301"},   // 30 February
      {std::nullopt, u"20240301"_s, "20240401", "20250301"},   // books from before 1 April
      {std::nullopt, u"20240401"_s, "20240401", "20250301"},   // on it
      {u"20250120"_s, u"20250201"_s, "20240401", "20250120"},  // after the end
  };
  for (const Case& c : cases) {
    const FinalDateSelection s = onbStockSelection(today, c.end, c.from);
    EXPECT_EQ(s.fromYmd, QString::fromLatin1(c.wantFrom)) << c.end.value_or(u"-"_s).toStdString() << " " << c.from.value_or(u"-"_s).toStdString();
    EXPECT_EQ(s.toYmd, QString::fromLatin1(c.wantTo));
    EXPECT_EQ(s.label, u"Custom range"_s);
  }
}

// A cloud answering the stock calls from a script, each reply held until the test lets it go when asked.
struct StockCloud {
  struct Call {
    QString name;
    Json args;
    std::shared_ptr<Latch> go;
  };
  std::vector<std::shared_ptr<Call>> calls;
  bool hold = false;
  bool failItems = false, failGodowns = false;
  // When set, item answers carry this end date instead of the requested one, which makes an answer
  // that arrives in order but belongs to another period.
  QString otherToDate;
  int items = 23, godowns = 3, negatives = 0;
  Json units = Json::array({"Nos"});
  QString selectedUnit;

  // The sort asked for is written into each item's name, so a test can tell from the rows alone
  // which request they came from. Item 0 runs low with 0.4 days of cover, and item 1 has no
  // movement, just a reason.
  Json itemAnswer(const Json& a) {
    const int offset = int(a.value("offset", 0));
    Json rows = Json::array();
    for (int i = offset; i < std::min(items, offset + 10); ++i)
      rows.push_back({{"item_guid", "I" + std::to_string(i)},
                      {"name", "Item " + std::to_string(i) + " " + a["sort"].get<std::string>()},
                      {"value", 1000 - i},
                      {"unit", "Nos"},
                      {"exact_decimal", {{"value", std::to_string(1000 - i) + ".00"}, {"raw_quantity", "2.0"}}},
                      {"movement", {{"available", i != 1}, {"inward_quantity", "5"}, {"outward_quantity", "3"}, {"reason", "No stock lines."}}},
                      {"cover", {{"available", true}, {"low", i == 0}, {"days", i == 0 ? 0.4 : 40.0}}}});
    // Pages hold ten items whatever page size is asked for. With 23 items, offsets 0 and 10 report
    // more to come and 20 does not, and the last page's next offset is null.
    const bool more = offset + 10 < items;
    // The totals agree with each other, 9500 less 500 being 9000, but not with the rows. The count
    // of negative items comes from the script, so the notes about them can be switched on without
    // changing a row.
    Json reg{{"total_item_count", items}, {"total_value", 9000}, {"negative_value_item_count", negatives},
             {"calculated_value_item_count", items}, {"reported_value_item_count", 0}, {"identity_coverage_available", true},
             {"positive_value_total", 9500}, {"negative_value_total", -500}, {"available_units", units},
             {"exact_decimal", {{"total_value", "9000.00"}, {"positive_value_total", "9500.00"}, {"negative_value_total", "-500.00"}}}};
    // The unit is named only when a test sets one, so the deck's own choice of a first unit can be
    // seen when the answer leaves it open.
    if (!selectedUnit.isEmpty()) reg["selected_unit"] = selectedUnit.toStdString();
    return Json{{"company_guid", a["companyGuid"]}, {"from_date", a["fromDate"]},
                {"to_date", otherToDate.isEmpty() ? a["toDate"] : Json(otherToDate.toStdString())},
                {"sort", a["sort"]}, {"rows", rows},
                {"page", {{"has_more", more}, {"next_offset", more ? Json(offset + 10) : Json()}, {"matched_item_count", items}}},
                {"register", reg},
                {"information", {{"value", "How the value is worked out."}, {"withheld", "What is left out."}, {"quantity", 5}}}};
  }
  // This answer is wrapped in an outer object and its pages hold twenty rows. The bar fraction of
  // 1.5 is out of range on purpose, so that the deck has to bring it down to 1.
  Json godownAnswer(const Json& a) {
    const int offset = int(a.value("offset", 0));
    Json rows = Json::array();
    for (int i = offset; i < std::min(godowns, offset + 20); ++i)
      rows.push_back({{"godown_guid", "G" + std::to_string(i)}, {"name", "Godown " + std::to_string(i)}, {"value", 3000},
                      {"item_count", 1 + i}, {"share_percent", 33.3}, {"rank_bar_fraction", 1.5},
                      {"exact_decimal", {{"value", "3000.00"}}}});
    const bool more = offset + 20 < godowns;
    return Json{{"answer", {{"company_guid", a["companyGuid"]}, {"to_date", a["asOnDate"]}, {"rows", rows},
                            {"matching_rows", godowns}, {"has_more", more}, {"next_offset", more ? Json(offset + 20) : Json()},
                            {"reconciliation_rows", Json::array({{{"name", "Loose"}, {"exact_decimal", {{"value", "-12.50"}}}}})},
                            {"location_links_complete", false}}}};
  }
  std::shared_ptr<OnbRemoteDb> db() {
    auto route = makeCallRoute([this](QString name, Json a) -> QCoro::Task<Json> {
      auto c = std::make_shared<Call>(Call{name, a, std::make_shared<Latch>()});
      calls.push_back(c);
      // The two reads that settle the period, the books' end and the item presence, are not held.
      // The deck can still work out its dates while the item and godown lists wait.
      if (hold && name.startsWith(u"getFinalStock"_s) && name != u"getFinalStockItemPresence"_s) co_await waitFor(c->go);
      if (name == u"getPostingBooksEnd"_s) co_return Json{{"booksEndDate", "20250120"}};
      if (name == u"getFinalStockItemPresence"_s) co_return Json{{"company_guid", "C1"}, {"books_from", "20240815"}};
      if (name == u"getFinalStockItemPosition"_s) {
        if (failItems) throw TransportError(TransportError::Kind::Other, u"no line"_s);
        co_return itemAnswer(a);
      }
      // Whatever name was not matched above is answered as a godown request, so a new kind of call
      // needs its own branch before this point.
      if (failGodowns) throw TransportError(TransportError::Kind::Other, u"no line"_s);
      co_return godownAnswer(a);
    });
    return std::make_shared<OnbRemoteDb>(u"C1"_s, route, route);
  }
  // The matches keep the order of the requests, so index 2 is the third request of that name and
  // back() the latest. They share the recorded calls, so firing a latch through this list releases
  // the real reply.
  std::vector<std::shared_ptr<Call>> named(const char* name) const {
    std::vector<std::shared_ptr<Call>> out;
    for (const auto& c : calls)
      if (c->name == QLatin1String(name)) out.push_back(c);
    return out;
  }
};

void settle() {
  for (int i = 0; i < 30; ++i) QCoreApplication::processEvents();
}

// The clock stands at 1 March 2025, after the books' end of 20 January that the cloud reports. The
// period the deck opens on therefore comes from the books and not from today.
class StockDeck : public ::testing::Test {
 protected:
  StockDeck() {
    clock.setNow(QDateTime(QDate(2025, 3, 1), QTime(6, 0), Qt::UTC));
    Clock::setInstance(&clock);
    // Each case's first reads are its own, not an earlier case's held ones.
    OnbPreload::reset();
  }
  ~StockDeck() override {
    OnbPreload::reset();
    Clock::setInstance(nullptr);
  }
  // Unlike a deck that is only set up, this one has already made its first reads when it is
  // returned. Script settings meant for those reads, such as negatives or units, must be set
  // before the call.
  std::unique_ptr<OnbStockSwipeState> deck() {
    auto d = std::make_unique<OnbStockSwipeState>();
    d->setDatabase(cloud.db());
    d->setCompanyGuid(u"C1"_s);
    d->setShown(true);
    d->start();
    settle();
    return d;
  }
  FakeClock clock;
  StockCloud cloud;
};

TEST_F(StockDeck, OpensOnTheBooksPeriodAndPagesBothLists) {
  auto d = deck();
  ASSERT_EQ(d->body(), OnbStockSwipeState::Body::Shown);
  ASSERT_TRUE(d->selection());
  EXPECT_EQ(d->selection()->fromYmd, u"20240815"_s);
  EXPECT_EQ(d->selection()->toYmd, u"20250120"_s);
  const auto items = cloud.named("getFinalStockItemPosition");
  ASSERT_EQ(items.size(), 1u);
  // The whole argument object is compared, so an extra key, such as a unit nobody chose, would
  // fail the test as surely as a wrong date.
  EXPECT_EQ(items[0]->args, (Json{{"companyGuid", "C1"}, {"fromDate", "20240815"}, {"toDate", "20250120"},
                                  {"sort", "high_value"}, {"offset", 0}, {"pageSize", 10}}));
  EXPECT_EQ(cloud.named("getFinalStockMoneyGodowns")[0]->args,
            (Json{{"companyGuid", "C1"}, {"asOnDate", "20250120"}, {"order", "value"}, {"offset", 0}, {"pageSize", 20}}));
  EXPECT_EQ(d->itemRows().size(), 10u);
  EXPECT_EQ(d->itemsCaption(), u"Highest value first \u00b7 10 of 23 items"_s);
  EXPECT_TRUE(d->itemsMore());
  d->loadMore();
  // Each page has to arrive before the next is asked for, because a second request is ignored
  // while one is running. Two rounds take the list from 10 to 20 to 23.
  settle();
  d->loadMore();
  settle();
  EXPECT_EQ(d->itemRows().size(), 23u);
  EXPECT_FALSE(d->itemsMore());
  EXPECT_EQ(cloud.named("getFinalStockItemPosition")[2]->args["offset"], 20);

  // The cards' words.
  EXPECT_EQ(d->heroTitle(), u"STOCK"_s);
  EXPECT_EQ(d->basisLine(), u"Stock value as on 20-Jan-2025"_s);
  const OnbStockItemRow& low = d->itemRows()[0];
  EXPECT_EQ(low.key, u"onb-stock-item-I0"_s);
  EXPECT_EQ(low.qtyLine, u"2 Nos in stock"_s);
  EXPECT_EQ(low.inChip, u"In 5"_s);
  EXPECT_EQ(low.inSpoken, u"In 5 Nos"_s);
  EXPECT_EQ(low.coverChip, u"Enough for less than a day"_s);
  EXPECT_TRUE(low.coverLow);
  EXPECT_FALSE(d->itemRows()[1].movementShown);
  EXPECT_EQ(d->itemRows()[1].reasons, u"No stock lines."_s);

  // Godowns: the choice, the list, the unassigned stock and the incomplete links.
  EXPECT_TRUE(d->hasGodownChoice());
  d->setView(int(OnbStockSwipeState::View::Godowns));
  EXPECT_EQ(d->view(), OnbStockSwipeState::View::Godowns);
  ASSERT_EQ(d->godownRows().size(), 3u);
  EXPECT_EQ(d->godownRows()[1].detail, u"2 items \u00b7 33.3% of stock value"_s);
  EXPECT_DOUBLE_EQ(d->godownRows()[0].bar, 1.0) << "held within 0 to 1";
  EXPECT_EQ(d->godownsCaption(), u"Highest value first \u00b7 3 godowns"_s);
  EXPECT_TRUE(d->linksIncomplete());
  const auto info = d->information();
  ASSERT_EQ(info.size(), 2u) << "a text that is not text is left out";
  EXPECT_EQ(info[0].first, u"Stock value"_s);
  EXPECT_EQ(info[1].first, u"When a figure is left out"_s);

  // A godown answer of one godown takes the choice away and shows the item list.
  cloud.godowns = 1;
  d->setOrder(u"name"_s);
  settle();
  EXPECT_FALSE(d->hasGodownChoice());
  EXPECT_EQ(d->view(), OnbStockSwipeState::View::Items);
  EXPECT_EQ(cloud.named("getFinalStockItemPosition").size(), 3u) << "a godown order reads only godowns";
}

TEST_F(StockDeck, ASortChangeDuringLoadMoreDropsTheOldPage) {
  auto d = deck();
  // Holding starts after the deck has opened, so the first page is in place and just the later
  // requests wait.
  cloud.hold = true;
  d->loadMore();
  settle();
  EXPECT_TRUE(d->loadingMore());
  d->loadMore();  // one at a time
  settle();
  ASSERT_EQ(cloud.named("getFinalStockItemPosition").size(), 2u);
  d->setSort(u"name_az"_s);
  settle();
  const auto calls = cloud.named("getFinalStockItemPosition");
  ASSERT_EQ(calls.size(), 3u);
  // The old page is released first, while the new order is still waiting. Its rows must be
  // dropped, yet its end must still clear the loading state, or the more tile would stay blocked.
  calls[1]->go->fire();  // the old order's second page
  settle();
  EXPECT_FALSE(d->loadingMore()) << "the more tile can be used again";
  calls[2]->go->fire();
  settle();
  ASSERT_EQ(d->itemRows().size(), 10u);
  for (const OnbStockItemRow& r : d->itemRows()) EXPECT_TRUE(r.name.endsWith(u"name_az"_s)) << r.name.toStdString();
}

TEST_F(StockDeck, FailuresKeepWhatTheyMustAndRetryReloadsBoth) {
  auto d = deck();
  cloud.failItems = true;
  d->loadMore();
  settle();
  EXPECT_EQ(d->itemRows().size(), 10u) << "a failed load-more keeps the rows";
  EXPECT_TRUE(d->failedShown());
  EXPECT_EQ(d->body(), OnbStockSwipeState::Body::Shown);
  cloud.failItems = false;
  // The count is taken so that exactly two new calls can be checked: one for items and one for
  // godowns. The period is already known, so a retry does not ask for the books' dates again.
  const std::size_t before = cloud.calls.size();
  d->retry();
  settle();
  EXPECT_FALSE(d->failedShown());
  ASSERT_EQ(cloud.calls.size(), before + 2) << "Retry reloads both lists";
  EXPECT_EQ(cloud.calls[before]->args["offset"], 0);

  // A failed godown order change: the failure above the item list, no choice of list.
  cloud.failGodowns = true;
  d->setView(int(OnbStockSwipeState::View::Godowns));
  d->setOrder(u"name"_s);
  settle();
  EXPECT_TRUE(d->failedShown());
  EXPECT_FALSE(d->hasGodownChoice());
  EXPECT_EQ(d->view(), OnbStockSwipeState::View::Items);
  EXPECT_EQ(d->body(), OnbStockSwipeState::Body::Shown);

  // An item answer for another date: the failed tile alone.
  cloud.failGodowns = false;
  // One day off the requested 20 January is enough. The answer arrives without an error but is
  // treated as a failure, and since the items carry the deck, godowns that load well do not keep
  // the body on show.
  cloud.otherToDate = u"20250119"_s;
  d->retry();
  settle();
  EXPECT_EQ(d->body(), OnbStockSwipeState::Body::Failed);
}

TEST_F(StockDeck, UnitsNotesAndTheLowValueLink) {
  cloud.negatives = 2;
  // The blank entry stands for items recorded without a unit. It still gets a chip, labelled in
  // words, because an empty label could not be seen.
  cloud.units = Json::array({"Kg", "Nos", " "});
  auto d = deck();
  EXPECT_EQ(d->heroTitle(), u"STOCK \u00b7 NET"_s);
  std::vector<QString> keys;
  for (const OnbStockNote& n : d->noteRows()) keys.push_back(n.key);
  EXPECT_EQ(keys, (std::vector<QString>{u"onb-stock-split-held"_s, u"onb-stock-split-negative"_s, u"onb-stock-negative-line"_s,
                                        u"onb-stock-negative-first"_s, u"onb-stock-value-source"_s}));
  EXPECT_FALSE(d->unitRowShown()) << "no unit row outside the quantity sort";

  d->setSort(u"high_qty"_s);
  settle();
  EXPECT_TRUE(d->unitRowShown());
  ASSERT_EQ(d->unitChipRows().size(), 3u);
  EXPECT_TRUE(d->unitChipRows()[0].selected) << "the first unit when none is named";
  EXPECT_EQ(d->unitChipRows()[2].label, u"No unit"_s);
  EXPECT_FALSE(cloud.named("getFinalStockItemPosition").back()->args.contains("unit")) << "no unit until one is named";
  cloud.selectedUnit = u"Nos"_s;
  d->setUnit(u"Nos"_s);
  settle();
  EXPECT_EQ(cloud.named("getFinalStockItemPosition").back()->args["unit"], "Nos");
  EXPECT_TRUE(d->unitChipRows()[1].selected);
  EXPECT_TRUE(d->itemsCaption().startsWith(u"Highest value first \u00b7 Nos only \u00b7 "_s)) << d->itemsCaption().toStdString();

  // The link is a short way to the lowest-value sort, where items valued below zero come first. It
  // goes through the same path as a sort picked by hand, so it also clears the unit.
  d->negativeFirst();
  settle();
  EXPECT_EQ(cloud.named("getFinalStockItemPosition").back()->args["sort"], "low_value");
  EXPECT_FALSE(cloud.named("getFinalStockItemPosition").back()->args.contains("unit")) << "a new sort clears the unit";
  EXPECT_EQ(d->noteRows().size(), 4u) << "the link goes once the list is lowest value first";
  // One chip serves both value sorts and stays selected for either. Its arrow tells them apart: 2
  // for lowest first and 1 for highest first.
  EXPECT_TRUE(d->sortChipRows()[0].selected);
  EXPECT_EQ(d->sortChipRows()[0].arrow, 2) << "the Value chip points up";
  d->setSort(u"high_value"_s);
  settle();
  EXPECT_EQ(d->sortChipRows()[0].arrow, 1);
}

TEST(StockDeckWithoutCalls, ShowsOnlyTheMessage) {
  OnbStockSwipeState d;
  d.setShown(true);
  d.start();
  EXPECT_EQ(d.body(), OnbStockSwipeState::Body::Message);
}

// Repeaters' rows are items of the scene, not children of the page: walked by their items.
using deck_looks::itemNamed;

class StockDeckView : public StockDeck {
 protected:
  ~StockDeckView() override {
    // A derived destructor runs before its base, so the look is put back before StockDeck clears
    // the preload store and the clock.
    deck_looks::reset();
  }
};

TEST_F(StockDeckView, DrawnWithNotesGodownsAndTheInformationSheet) {
  cloud.negatives = 2;
  auto db = cloud.db();
  // Declared outside the loop, so the database and repository outlive each harness and the deck
  // loaded in it, which holds a plain pointer to the repository.
  OnbSalesRepository repository(db);
  for (const deck_looks::Look& look : deck_looks::mixed()) {
    deck_looks::use(look);
    QmlHarness h;
    h.stepAnimations();
    QObject* root = h.load(QUrl(u"qrc:/Velmora/OnbDecks/OnbStockSwipe.qml"_s),
                           {{u"companyGuid"_s, u"C1"_s}, {u"repository"_s, QVariant::fromValue(static_cast<QObject*>(&repository))}},
                           look.size);
    ASSERT_NE(root, nullptr);
    h.settle(200);
    // The deck's state is taken from the page itself, so the test can switch the view directly and
    // then check what the page draws, rather than finding and clicking the switch in each look.
    auto* st = qvariant_cast<OnbStockSwipeState*>(root->property("deckState"));
    ASSERT_NE(st, nullptr);
    ASSERT_EQ(st->body(), OnbStockSwipeState::Body::Shown);
    // Width, theme and text size go into the picture names, so one look's pictures do not
    // overwrite those of another that differs in any of them.
    const QString tag = QString::number(look.size.width()) + (look.dark ? u"_dark"_s : u"_light"_s) +
                        (look.scale > 1 ? u"_x1.3"_s : QString());
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
    EXPECT_NE(itemNamed(root, u"onb-stock-negative-first"_s), nullptr);
    EXPECT_NE(itemNamed(root, u"onb-stock-item-I0"_s), nullptr);
    h.savePng(u"onb_stock_items_"_s + tag);
    st->setView(int(OnbStockSwipeState::View::Godowns));
    h.settle(100);
    EXPECT_NE(itemNamed(root, u"onb-stock-godown-G0"_s), nullptr);
    h.savePng(u"onb_stock_godowns_"_s + tag);
    auto* info = qobject_cast<QQuickItem*>(h.find(u"onb-stock-info"_s));
    ASSERT_NE(info, nullptr);
    // The click needs a position in the window, while the item knows its own coordinates, so its
    // centre is mapped to the scene first. This keeps working when the layout moves with the size
    // or the text scale.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, info->mapToScene(QPointF(info->width() / 2, info->height() / 2)).toPoint());
    h.settle(300);
    EXPECT_NE(h.find(u"onb-stock-information"_s), nullptr);
    h.savePng(u"onb_stock_information_"_s + tag);
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
  }
}

}  // namespace onb_swipe_stock_test
