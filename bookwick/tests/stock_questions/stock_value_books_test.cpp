// End to end: the medium books synced into the cloud stand-in and read through the process's cloud client
// by the stock money read, as the item ranking screen reads them. On a mid-month day and on the books' last
// day the ranking's total and every item's value are the books' own closings at cost (net of the items
// below zero), "All" gives every item, and the screen opened from its id reads the same total.
#include "core/errors.h"
#include "core/reply_check.h"
#include "final/question_bank/built_question_destination.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/stock_closing_value_screen.h"
#include "final/question_bank/stock/stock_item_closing_screen.h"
#include "final/question_bank/stock/stock_money_godowns_screen.h"
#include "final/question_bank/stock/stock_question_screen_ids.h"
#include "final/question_bank/stock/stock_question_screens.h"
#include "kits/base/screen_registry.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/stock_item_closing_api.h"
#include "kits/qb/stock_summary_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/stock_money_calls.h"
#include "kits/qb/stock_headline_api.h"
#include "kits/report/onb_fmt.h"
#include "services/api/api_client.h"
#include "standins/cloud/ingest/stock_money_answer.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/question_bank/recorded_question_pages.h"

#include <QTest>
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <set>

namespace stock_value_books_test {

namespace sb = sample_books;
using home_books_cloud::books;
using home_books_cloud::qs;

class StockValueBooks : public home_books_cloud::HomeBooksCloud {
 protected:
  // The stock group rankings come with the stock margin routes.
  StockValueBooks() { cloud_standin::wireRoutes(standin, routes, {"stock_margin"}); }
  // The page a Question Bank destination opens on `day`: its id and inputs (an item pick answered with `item`).
  std::pair<QString, QVariantMap> openFromBank(const char* destination, const std::string& day,
                                               std::optional<FinalHomeSearchRow> item = std::nullopt) {
    FinalQuestionListing::Details d;
    d.destination = QString::fromLatin1(destination);
    QObject caller;
    BuiltQuestionArgs args{&caller, std::make_shared<FinalQuestionApi>(), company, QStringLiteral("Sample"), qs(b().company.startingFrom),
                           qs(day), FinalQuestionListing(QStringLiteral("stock.q"), QStringLiteral("Stock?"), QStringLiteral("stock"), QString(), d)};
    args.preselectedEntity = item;
    const auto pages = std::make_shared<RecordedQuestionPages>();
    run(openBuiltQuestion(std::move(args), pages));
    return pages->pushed.empty() ? std::pair<QString, QVariantMap>() : pages->pushed.back();
  }
  static const sb::Books& b() { return books(); }
  template <typename State>
  static const StockReportLine* lineOf(const State& state, const QString& key) {
    for (const StockReportLine& l : state.lineList())
      if (l.key == key) return &l;
    return nullptr;
  }
};

TEST_F(StockValueBooks, StockValueMatchesBooks) {
  const sb::Books& b = books();
  sync();
  registerStockQuestionScreens();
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

    // Each godown is its batches on the day, one godown's items their batches there, each group its items.
    std::map<std::string, sb::Paise> byGodown, byGroup;
    std::map<std::string, std::map<std::string, std::pair<sb::Milli, sb::Paise>>> godownItems;
    for (size_t i = 0; i < closings.size(); ++i) {
      for (const sb::GodownBatchClosing& g : closings[i].byGodownBatch) {
        byGodown[g.godownName] += g.amount;
        godownItems[g.godownName][b.stockItems[i].guid].first += g.quantity;
        godownItems[g.godownName][b.stockItems[i].guid].second += g.amount;
      }
      if (closings[i].quantity != 0) byGroup[b.stockItems[i].parent] += closings[i].value;
    }
    const auto exported = [&](stock_money::Ranking ranking, const QString& key = {}, const QString& selection = {}) {
      stock_money::Ask a;
      a.ranking = ranking;
      a.companyGuid = company;
      a.asOnYmd = qs(day);
      a.selectionKey = key;
      a.selection = selection;
      const std::optional<stock_money::Reading> r = run(stock_money::read(nullptr, a, {}));
      return r ? r->answer : Json();
    };
    const auto paiseAt = [](const Json& row) { return home_books_cloud::moneyPaise(row["exact_decimal"]["value"]); };
    const Json godowns = exported(stock_money::Ranking::Godowns);
    ASSERT_TRUE(godowns.is_object());
    // The paged ranking of godowns names the same ones.
    {
      stock_money::Ask paged;
      paged.ranking = stock_money::Ranking::Godowns;
      paged.companyGuid = company;
      paged.asOnYmd = qs(day);
      paged.pageSize = 10;
      const std::optional<stock_money::Reading> r = run(stock_money::read(nullptr, paged, {}));
      ASSERT_TRUE(r);
      ASSERT_EQ(r->answer["rows"].size(), godowns["rows"].size());
      for (size_t k = 0; k < godowns["rows"].size(); ++k) EXPECT_EQ(r->answer["rows"][k]["godown_guid"], godowns["rows"][k]["godown_guid"]);
    }
    std::erase_if(byGodown, [&](const auto& e) {
      sb::Milli q = 0;
      for (const auto& [guid, qv] : godownItems[e.first]) q += qv.first;
      return q == 0;
    });
    ASSERT_EQ(godowns["rows"].size(), byGodown.size());
    std::string firstGuid, firstName;
    sb::Paise above = std::numeric_limits<sb::Paise>::max();
    for (const Json& row : godowns["rows"]) {
      SCOPED_TRACE(row["name"].get<std::string>());
      EXPECT_EQ(paiseAt(row), byGodown[row["name"].get<std::string>()]);
      EXPECT_LE(paiseAt(row), above) << "godowns rank by value";
      above = paiseAt(row);
      const auto& held = godownItems[row["name"].get<std::string>()];
      EXPECT_EQ(row["item_count"], std::count_if(held.begin(), held.end(), [](const auto& e) { return e.second.first != 0; }));
      EXPECT_GE(row["rank_bar_fraction"].get<double>(), 0.0);
      if (firstGuid.empty()) firstGuid = row["godown_guid"].get<std::string>(), firstName = row["name"].get<std::string>();
    }
    // Batches round one by one, items once: what the godowns miss of the items' total stands apart as the
    // valuation adjustment, so the ranking's total is the closing stock value.
    sb::Paise batches = 0;
    for (const auto& [name, v] : byGodown) batches += v;
    sb::Paise apart = 0;
    int adjustments = 0;
    for (const Json& row : godowns["reconciliation_rows"]) {
      apart += paiseAt(row);
      if (row["is_valuation_adjustment"] == true) {
        ++adjustments;
        EXPECT_EQ(paiseAt(row), total - batches);
      }
    }
    EXPECT_EQ(adjustments, total == batches ? 0 : 1);
    EXPECT_EQ(batches + apart, total);
    EXPECT_EQ(home_books_cloud::moneyPaise(godowns["exact_decimal"]["total_value"]), total);
    const Json inGodown = exported(stock_money::Ranking::Godowns, QStringLiteral("godownGuid"), qs(firstGuid));
    ASSERT_TRUE(inGodown.is_object());
    {
      // Its paged form: ten of the same rows, the count the whole list's.
      stock_money::Ask paged;
      paged.ranking = stock_money::Ranking::Godowns;
      paged.companyGuid = company;
      paged.asOnYmd = qs(day);
      paged.selectionKey = QStringLiteral("godownGuid");
      paged.selection = qs(firstGuid);
      paged.pageSize = 10;
      const std::optional<stock_money::Reading> r = run(stock_money::read(nullptr, paged, {}));
      ASSERT_TRUE(r);
      EXPECT_EQ(r->matching, qint64(inGodown["rows"].size()));
      ASSERT_EQ(r->answer["rows"].size(), std::min<size_t>(size_t(*r->pageSize), inGodown["rows"].size()));
      EXPECT_EQ(r->answer["rows"][0]["item_guid"], inGodown["rows"][0]["item_guid"]);
    }
    std::erase_if(godownItems[firstName], [](const auto& e) { return e.second.first == 0; });
    ASSERT_EQ(inGodown["rows"].size(), godownItems[firstName].size()) << firstName;
    // The godown's own total and count, for its hero; the ranking's concentration names its largest godown.
    EXPECT_EQ(home_books_cloud::moneyPaise(inGodown["exact_decimal"]["total_value"]), byGodown[firstName]);
    EXPECT_EQ(inGodown["total_rows"], qint64(godownItems[firstName].size()));
    EXPECT_EQ(godowns["concentration"]["name"], firstName);
    EXPECT_EQ(godowns["total_rows"], qint64(byGodown.size()));
    for (const Json& row : inGodown["rows"])
      EXPECT_EQ(paiseAt(row), godownItems[firstName][row["item_guid"].get<std::string>()].second) << row["name"].get<std::string>();
    const Json groups = exported(stock_money::Ranking::Groups);
    ASSERT_TRUE(groups.is_object());
    ASSERT_EQ(groups["rows"].size(), byGroup.size());
    for (const Json& row : groups["rows"]) {
      const std::string name = row["name"].get<std::string>();
      SCOPED_TRACE(name);
      EXPECT_EQ(paiseAt(row), byGroup[name]);
    }
    // The first group's own items, each the books' own closing.
    const Json& group = groups["rows"][0];
    const Json inGroup = group["group_guid"].is_string()
                             ? exported(stock_money::Ranking::Groups, QStringLiteral("groupGuid"), qs(group["group_guid"].get<std::string>()))
                             : exported(stock_money::Ranking::Groups, QStringLiteral("groupKey"), qs(group["group_key"].get<std::string>()));
    ASSERT_TRUE(inGroup.is_object());
    sb::Paise groupSum = 0;
    for (const Json& row : inGroup["rows"]) {
      EXPECT_EQ(paiseAt(row), byGuid[row["item_guid"].get<std::string>()]);
      groupSum += paiseAt(row);
    }
    EXPECT_EQ(groupSum, byGroup[group["name"].get<std::string>()]);

    // The closing stock value, opened from its Question Bank destination, is that total, from the inventory.
    const auto [closingId, closingInputs] = openFromBank("stock_closing_value", day);
    ASSERT_EQ(closingId, ScreenIds::stockClosingValue);
    EXPECT_TRUE(ScreenRegistry::viewFor(closingId).has_value());
    StockClosingValueScreenState closingState;
    closingState.open(closingInputs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closingState.loading(); }, 20000));
    ASSERT_TRUE(closingState.answered()) << closingState.failureSentence().toStdString();
    ASSERT_TRUE(lineOf(closingState, QStringLiteral("closing-stock-exact")));
    EXPECT_EQ(lineOf(closingState, QStringLiteral("closing-stock-exact"))->label, QbMoney::exactText(qs(sb::rupees(total))));
    EXPECT_TRUE(lineOf(closingState, QStringLiteral("closing-stock-godowns")));

    // The busiest item (the most godowns, then the largest value): its closing and its godown split, page by
    // page, are its batches.
    size_t busiest = 0;
    const auto godownsOf = [&](size_t i) {
      std::map<std::string, std::pair<sb::Milli, sb::Paise>> out;
      for (const sb::GodownBatchClosing& g : closings[i].byGodownBatch) {
        out[g.godownName].first += g.quantity;
        out[g.godownName].second += g.amount;
      }
      std::erase_if(out, [](const auto& e) { return e.second.first == 0; });
      return out;
    };
    for (size_t i = 1; i < closings.size(); ++i)
      if (std::pair(godownsOf(i).size(), std::llabs(closings[i].value)) > std::pair(godownsOf(busiest).size(), std::llabs(closings[busiest].value)))
        busiest = i;
    const sb::StockItem& item = b.stockItems[busiest];
    SCOPED_TRACE(item.name);
    const std::map<std::string, std::pair<sb::Milli, sb::Paise>> want = godownsOf(busiest);
    ASSERT_GE(want.size(), 2u);
    cloud->stockItemGodownPage = 2;
    const StockItemClosingApi api;
    std::map<std::string, std::pair<std::string, std::string>> got;
    sb::Paise split = 0;
    Json firstPage;
    QString residual;
    for (qint64 offset = 0;;) {
      const Json reply = run(api.read(qs(day), company, qs(item.guid), offset));
      if (offset == 0) firstPage = reply;
      const Json& closing = reply["locations"]["closing"];
      EXPECT_EQ(json::textAt(closing["exact_decimal"], "quantity"), qs(sb::quantityText(closings[busiest].quantity)));
      EXPECT_EQ(json::textAt(closing["exact_decimal"], "value"), qs(sb::rupees(closings[busiest].value)));
      const Json& g = reply["locations"]["godowns"];
      EXPECT_TRUE(g["reconciliation_rows"].empty());
      for (const Json& row : g["rows"]) {
        got[row["current_godown_label"].get<std::string>()] = {json::toStd(json::textAt(row["exact_decimal"], "quantity")),
                                                              json::toStd(json::textAt(row["exact_decimal"], "value"))};
        split += home_books_cloud::moneyPaise(row["exact_decimal"]["value"]);
      }
      residual = json::textAt(g["exact_decimal"], "rounding_residual");
      if (!g["has_more"].get<bool>()) break;
      offset += g["page_size"].get<qint64>();
    }
    cloud->stockItemGodownPage = 25;
    // What the rows' rounding leaves of the item's value, over every page.
    EXPECT_EQ(residual, qs(sb::rupees(closings[busiest].value - split)));
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [name, qv] : want) {
      SCOPED_TRACE(name);
      EXPECT_EQ(got[name].first, sb::quantityText(qv.first));
      EXPECT_EQ(got[name].second, sb::rupees(qv.second));
    }
    // The godown page turns to the next page through the cloud.
    ItemClosingGodownsScreenState godownPage;
    godownPage.open(firstPage, nullptr);
    run(godownPage.next());
    EXPECT_EQ(json::asInteger(godownPage.reply()["locations"]["godowns"]["offset"]), 2);
    EXPECT_FALSE(godownPage.pageFailed());

    // The item closing screen from its Question Bank destination, once the item is picked.
    FinalHomeSearchRow row;
    row.companyGuid = company;
    row.kind = QStringLiteral("item");
    row.entityGuid = qs(item.guid);
    row.label = qs(item.name);
    const auto [itemId, itemInputs] = openFromBank("built_item_closing", day, row);
    ASSERT_EQ(itemId, ScreenIds::stockItemClosing);
    EXPECT_TRUE(ScreenRegistry::viewFor(itemId).has_value());
    StockItemClosingScreenState itemState;
    itemState.open(itemInputs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !itemState.loading(); }, 20000));
    ASSERT_TRUE(itemState.answered()) << itemState.failureSentence().toStdString();
    ASSERT_TRUE(lineOf(itemState, QStringLiteral("item-closing-quantity")));
    EXPECT_TRUE(lineOf(itemState, QStringLiteral("item-closing-quantity"))->label.startsWith(stockSummaryQuantity(qs(sb::quantityText(closings[busiest].quantity)))));
    EXPECT_EQ(lineOf(itemState, QStringLiteral("item-closing-exact"))->label, QbMoney::exactText(qs(sb::rupees(closings[busiest].value))));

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

  // With the godown closings of every month end synced too, a mid-month day starts from the last one and
  // still gives each godown its batches.
  syncGodownClosings(b);
  {
    const std::vector<sb::ItemClosing> closings = sb::stockClosings(b, midMonth);
    std::map<std::string, sb::Paise> byGodown;
    for (const sb::ItemClosing& c : closings)
      for (const sb::GodownBatchClosing& g : c.byGodownBatch) byGodown[g.godownName] += g.amount;
    stock_money::Ask a;
    a.ranking = stock_money::Ranking::Godowns;
    a.companyGuid = company;
    a.asOnYmd = qs(midMonth);
    const std::optional<stock_money::Reading> r = run(stock_money::read(nullptr, a, {}));
    ASSERT_TRUE(r);
    ASSERT_FALSE(r->answer["rows"].empty());
    for (const Json& row : r->answer["rows"])
      EXPECT_EQ(home_books_cloud::moneyPaise(row["exact_decimal"]["value"]), byGodown[row["name"].get<std::string>()]) << row["name"];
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

// Books whose batches and items round apart: one item holds a lot of one and a half units in two godowns at
// a rate of odd paise, so each lot rounds up on its own while the item's three units round once. The godown
// ranking lists the paisa the godowns miss as the valuation adjustment, and its total is still the closing
// stock value; the screen shows that row apart, never as a godown.
TEST_F(StockValueBooks, GodownRankingReconcilesBatchRounding) {
  sb::Books b = sb::generate(31, sb::Size::Small);
  ASSERT_FALSE(b.stockItems.empty());
  sb::StockItem& item = b.stockItems.front();
  item.costRate = 101;
  for (const char* godown : {"Bhiwandi Warehouse", "Shop Counter"}) {
    sb::OpeningBatch lot;
    lot.godownName = godown;
    lot.batchName = "Lot R1";
    lot.quantity = 1500;
    lot.rate = item.costRate;
    lot.value = (lot.quantity * lot.rate + 500) / 1000;  // to the paisa, half up
    item.openingBatches.push_back(lot);
  }
  syncBooks(b);
  registerStockQuestionScreens();
  const std::string last = b.company.endingAt;
  const std::vector<sb::ItemClosing> closings = sb::stockClosings(b, last);
  sb::Paise items = 0, batches = 0;
  std::map<std::string, sb::Paise> byGodown;
  std::map<std::string, sb::Milli> heldIn;
  for (const sb::ItemClosing& c : closings) {
    items += c.value;
    for (const sb::GodownBatchClosing& g : c.byGodownBatch) {
      byGodown[g.godownName] += g.amount;
      heldIn[g.godownName] += g.quantity;
      batches += g.amount;
    }
  }
  const sb::Paise adjustment = items - batches;
  ASSERT_NE(adjustment, 0) << "the fixture must round batches and items apart";

  // Both forms of the ranking: every godown its batches, the difference one adjustment row, the total the items'.
  for (const std::optional<qint64> pageSize : {std::optional<qint64>(), std::optional<qint64>(10)}) {
    SCOPED_TRACE(pageSize ? "paged" : "export");
    stock_money::Ask ask;
    ask.ranking = stock_money::Ranking::Godowns;
    ask.companyGuid = qs(b.company.guid);
    ask.asOnYmd = qs(last);
    ask.pageSize = pageSize;
    const std::optional<stock_money::Reading> r = run(stock_money::read(nullptr, ask, {}));
    ASSERT_TRUE(r);
    const Json& a = r->answer;
    sb::Paise listed = 0;
    for (const Json& row : a["rows"]) {
      SCOPED_TRACE(row["name"].get<std::string>());
      EXPECT_EQ(home_books_cloud::moneyPaise(row["exact_decimal"]["value"]), byGodown[row["name"].get<std::string>()]);
      listed += home_books_cloud::moneyPaise(row["exact_decimal"]["value"]);
    }
    EXPECT_EQ(a["rows"].size(), size_t(std::count_if(heldIn.begin(), heldIn.end(), [](const auto& e) { return e.second != 0; })));
    std::vector<Json> adjustments;
    for (const Json& row : a["reconciliation_rows"])
      if (row["is_valuation_adjustment"] == true) adjustments.push_back(row);
    ASSERT_EQ(adjustments.size(), 1u);
    EXPECT_EQ(home_books_cloud::moneyPaise(adjustments[0]["exact_decimal"]["value"]), adjustment);
    EXPECT_EQ(adjustments[0]["name"], "Valuation adjustments");
    EXPECT_EQ(home_books_cloud::moneyPaise(a["exact_decimal"]["total_value"]), items);
    EXPECT_EQ(listed + adjustment, items);
  }
  // The closing stock value says the same total.
  const Json headline = run(StockHeadlineApi().read(qs(last), qs(b.company.guid)));
  EXPECT_EQ(json::textAt(headline["exact_decimal"], "value"), qs(sb::rupees(items)));

  // The screen: the adjustment under its own heading with its amount, not opening anything, the hero the total.
  StockMoneyScreenState state;
  state.open({{QStringLiteral("companyGuid"), qs(b.company.guid)}, {QStringLiteral("companyName"), qs(b.company.name)},
              {QStringLiteral("toYmd"), qs(last)}, {QStringLiteral("grouping"), QStringLiteral("godowns")}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !state.loading(); }, 20000));
  ASSERT_TRUE(state.answered()) << state.failureSentence().toStdString();
  ASSERT_TRUE(lineOf(state, QStringLiteral("stock-money-reconciliation")));
  const StockReportLine* row = lineOf(state, QStringLiteral("stock-reconciliation-valuation-adjustment"));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->label, QStringLiteral("Valuation adjustments"));
  EXPECT_EQ(row->figure, OnbFmt::moneyText(qs(sb::rupees(adjustment)), true));
  EXPECT_TRUE(row->action.isEmpty());
  const StockReportLine* hero = lineOf(state, QStringLiteral("stock-money-hero"));
  ASSERT_TRUE(hero);
  EXPECT_TRUE(hero->sub.startsWith(QbMoney::exactText(qs(sb::rupees(items))))) << hero->sub.toStdString();
}

// The stand-in's own words around the figures: the notes on items below zero, the refusal of a day before
// the books on every stock route, the closing stock typed in books without stock items, and the item
// closing's misbehaviour on demand, each refused by the call's checks.
TEST_F(StockValueBooks, StandInNotesRefusalsAndTypedStock) {
  const sb::Books& b = books();
  sync();
  const std::string last = b.company.endingAt;
  const std::vector<sb::ItemClosing> closings = sb::stockClosings(b, last);
  // The items below zero and their value, overall and per godown holding.
  std::int64_t belowItems = 0;
  sb::Paise belowValue = 0;
  std::set<std::string> godownBelowItems;
  sb::Paise godownBelowValue = 0;
  std::string belowGuid;
  for (size_t i = 0; i < closings.size(); ++i) {
    if (closings[i].quantity < 0) {
      ++belowItems;
      belowValue += closings[i].value;
      if (belowGuid.empty()) belowGuid = b.stockItems[i].guid;
    }
    std::map<std::string, std::pair<sb::Milli, sb::Paise>> byGodown;
    for (const sb::GodownBatchClosing& g : closings[i].byGodownBatch) {
      byGodown[g.godownName].first += g.quantity;
      byGodown[g.godownName].second += g.amount;
    }
    for (const auto& [name, qv] : byGodown)
      if (qv.first < 0) {
        godownBelowItems.insert(b.stockItems[i].guid);
        godownBelowValue += qv.second;
      }
  }
  ASSERT_GT(belowItems, 1);
  ASSERT_FALSE(godownBelowItems.empty());
  const auto noteOf = [](std::int64_t n, sb::Paise p) {
    return std::to_string(n) + " items are below zero stock (" + cloud_standin::indianRupees(p) +
           "). Totals are net of them, so shares can pass 100%.";
  };
  EXPECT_EQ(cloud_standin::indianRupees(-1234567891), "\u2212\u20b91,23,45,678.91");
  const auto call = [&](const char* name, Json args) { return run(client->rpc(QString::fromLatin1(name), std::move(args))); };
  const Json base{{"companyGuid", json::toStd(company)}, {"asOnDate", last}, {"search", ""}, {"offset", 0}};
  Json paged = base;
  paged["pageSize"] = 500;

  // The item ranking, paged and exported: the note over the whole list, each row below zero its own note.
  for (const char* name : {"getFinalStockMoneyItems", "getFinalStockMoneyItemsExport"}) {
    SCOPED_TRACE(name);
    const Json reply = call(name, std::string(name) == "getFinalStockMoneyItems" ? paged : base);
    EXPECT_EQ(json::textAt(reply, "negative_note"), qs(noteOf(belowItems, belowValue)));
    const auto row = std::find_if(reply["rows"].begin(), reply["rows"].end(), [&](const Json& r) { return r["item_guid"] == belowGuid; });
    ASSERT_NE(row, reply["rows"].end());
    EXPECT_TRUE(json::textAt(*row, "value_note").startsWith(QStringLiteral("Below zero stock (\u2212")));
  }
  // The stock groups, paged and exported: the same items; a group row holding one says how many it holds.
  for (const char* name : {"getFinalStockMoneyGroups", "exportFinalStockMoneyGroups"}) {
    SCOPED_TRACE(name);
    const Json a = call(name, std::string(name) == "getFinalStockMoneyGroups" ? paged : base)["answer"];
    EXPECT_EQ(json::textAt(a, "negative_note"), qs(noteOf(belowItems, belowValue)));
    std::int64_t held = 0;
    for (const Json& row : a["rows"])
      if (const QString note = json::textAt(row, "value_note"); note.startsWith(QStringLiteral("Holds ")))
        held += note.mid(6).section(u' ', 0, 0).toLongLong();
    EXPECT_EQ(held, belowItems);
  }
  // The godowns, paged and exported: the items below zero in some godown.
  for (const char* name : {"getFinalStockMoneyGodowns", "exportFinalStockMoneyGodowns"}) {
    SCOPED_TRACE(name);
    const Json a = call(name, std::string(name) == "getFinalStockMoneyGodowns" ? paged : base)["answer"];
    ASSERT_FALSE(godownBelowItems.empty());
    EXPECT_EQ(json::textAt(a, "negative_note"), qs(noteOf(std::int64_t(godownBelowItems.size()), godownBelowValue)));
  }

  // A day before the books: every stock route refuses it with the same sentence, shown as it stands.
  const std::string before = home_books_cloud::ymd(home_books_cloud::day(b.company.startingFrom).addDays(-1));
  std::optional<QString> sentence;
  for (const char* name : {"getFinalStockHeadline", "getFinalStockMoneyItems", "getFinalStockMoneyItemsExport", "getFinalStockMoneyGodowns",
                           "exportFinalStockMoneyGodowns", "getFinalStockMoneyGroups", "exportFinalStockMoneyGroups", "getFinalStockItemClosing"}) {
    SCOPED_TRACE(name);
    Json args = std::string(name).starts_with("get") && std::string(name) != "getFinalStockMoneyItemsExport" ? paged : base;
    args["asOnDate"] = before;
    if (std::string(name) == "getFinalStockItemClosing") args = Json{{"companyGuid", json::toStd(company)}, {"itemGuid", belowGuid}, {"asOnDate", before}};
    try {
      call(name, args);
      ADD_FAILURE() << "answered a day before the books";
    } catch (const ApiException& e) {
      EXPECT_EQ(e.code(), QStringLiteral("STOCK_DATE_OUTSIDE_BOOKS"));
      if (!sentence) sentence = e.message();
      EXPECT_EQ(e.message(), *sentence);
      EXPECT_EQ(stock_money::failureMessage(e), *sentence);
    }
  }
  ASSERT_TRUE(sentence);
  EXPECT_TRUE(sentence->startsWith(QStringLiteral("The synced books begin on "))) << sentence->toStdString();

  // The item closing call misbehaving on demand: each refused with its sentence.
  const StockItemClosingApi api;
  EXPECT_NO_THROW(run(api.read(qs(last), company, qs(belowGuid))));
  struct Case {
    bool* flag;
    QString sentence;
  };
  for (const Case& c : {Case{&cloud->stockItemClosing.offsetTen, StockItemClosingApi::kValuesIncomplete},
                        Case{&cloud->stockItemClosing.groupedQuantity, StockItemClosingApi::kDecimalIncomplete},
                        Case{&cloud->stockItemClosing.otherItemRow, StockItemClosingApi::kRowChangedScope}}) {
    SCOPED_TRACE(c.sentence.toStdString());
    *c.flag = true;
    try {
      run(api.read(qs(last), company, qs(belowGuid)));
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), c.sentence);
    }
    *c.flag = false;
  }

  // Books that keep no stock items but carry a Stock-in-Hand balance: the headline is typed, that balance.
  sb::Books typed = sb::generate(29, sb::Size::Small);
  typed.stockItems.clear();
  sb::Ledger stock = typed.ledgers.back();
  stock.guid = typed.company.guid + "-00990001";
  stock.name = "Closing Stock";
  stock.parent = "Stock-in-Hand";
  stock.masterId = stock.alterId = 990001;
  stock.openingBalance = -12345050;  // a debit
  stock.isBillwiseOn = stock.isCostCentresOn = stock.isInterestOn = false;
  stock.partyGstin.clear();
  typed.ledgers.push_back(stock);
  ASSERT_NE(typed.company.guid, b.company.guid);
  uploadMasters(typed);
  const Json headline = run(StockHeadlineApi().read(qs(typed.company.endingAt), qs(typed.company.guid)));
  EXPECT_EQ(headline["basis"], "typed");
  EXPECT_EQ(headline["value_available"], true);
  EXPECT_EQ(json::textAt(headline["exact_decimal"], "value"), QStringLiteral("123450.50"));
  // The inventory books stay inventory.
  EXPECT_EQ(run(StockHeadlineApi().read(qs(last), company))["basis"], "inventory");
}

}  // namespace stock_value_books_test
