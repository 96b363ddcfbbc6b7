// End to end: the medium books synced into the cloud stand-in, their stock read through the process's cloud
// client. For the last year every item's opening, closing and value are the books' closings, the items below
// zero read with the minus sign and a negative value, and the inward and outward quantities are the books'
// stock lines; the busiest item's April movement by kind, its month closings, its vouchers and one voucher's
// batch lines are the books' own.
#include "core/reply_check.h"
#include "final/question_bank/final_question_route.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "core/errors.h"
#include "final/question_bank/stock/fastest_moving_items_screen.h"
#include "final/question_bank/stock/items_without_sales_screen.h"
#include "final/question_bank/stock/most_returned_items_screen.h"
#include "final/question_bank/stock/stock_movement_screen.h"
#include "final/question_bank/stock/stock_question_screens.h"
#include "final/question_bank/stock/stock_summary_screen.h"
#include "kits/base/screen_registry.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/stock_movement_api.h"
#include "kits/report/onb_fmt.h"
#include "kits/qb/stock_summary_api.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/stock_questions/stock_question_fixtures.h"

#include <QTest>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <set>

namespace item_stock_books_test {

namespace sb = sample_books;
using home_books_cloud::books;
using home_books_cloud::qs;

// Dates are eight-digit year, month, day text, so comparing them as strings gives calendar order.
// Every period test here keeps both end days, so a voucher dated 20250331 still falls in the year.
const std::string kFrom = "20240401";
const std::string kTo = "20250331";

// One filter decides which vouchers enter the expected figures. A cancelled, deleted or optional
// voucher adds nothing to quantities, voucher lists or returns.
bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }
// Reads the figure as text, so the comparison is exact and no rounding can hide a difference. A
// value that is not a string is dumped instead: a null comes back as the word null and fails the
// comparison with a quantity, where a plain string read would throw.
std::string exactAt(const Json& row, const char* key) {
  const Json& v = json::member(json::member(row, "exact_decimal"), key);
  return v.is_string() ? v.get<std::string>() : v.dump();
}
// The sign of the stored quantity is dropped because direction is taken from isDeemedPositive.
// Callers choose the inward or outward side first and then add this positive amount.
std::int64_t magnitude(const sb::StockLine& s) { return std::llabs(s.actualQty); }

class ItemStockBooks : public home_books_cloud::HomeBooksCloud {};

TEST_F(ItemStockBooks, ItemStockMatchesBooks) {
  const sb::Books& b = books();
  ASSERT_GE(b.company.endingAt, kTo);
  sync();

  // The year's summary: opening, inward, outward, closing and value of every item.
  const Json summary = run(StockSummaryApi().read(company, qs(kFrom), qs(kTo)));
  // The opening is the closing of the day before the period starts. Both results run parallel to
  // b.stockItems, so position i in either one belongs to item i; the checks below rely on that
  // order.
  const std::vector<sb::ItemClosing> opening = sb::stockClosings(b, "20240331");
  const std::vector<sb::ItemClosing> closing = sb::stockClosings(b, kTo);
  // Keyed by item name because stock lines name their item and carry no GUID here. The first of
  // the pair is inward, the second outward. An item without lines gets a pair of zeros on lookup,
  // which is its expected movement.
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> flows;
  for (const sb::Voucher& v : b.vouchers) {
    if (!counts(v) || v.date < kFrom || v.date > kTo) continue;
    for (const sb::StockLine& s : v.stockLines) (s.isDeemedPositive ? flows[s.itemName].first : flows[s.itemName].second) += magnitude(s);
  }
  // Holds pointers into summary, which therefore has to stay alive and unchanged while the map is
  // used.
  std::map<std::string, const Json*> byGuid;
  for (const Json& item : summary["items"]) byGuid[item["item_guid"].get<std::string>()] = &item;
  // Equal sizes, together with the lookup of every book GUID in the loop, show that the reply
  // names the same set of items as the books.
  ASSERT_EQ(byGuid.size(), b.stockItems.size());
  int below = 0;
  for (size_t i = 0; i < b.stockItems.size(); ++i) {
    const sb::StockItem& it = b.stockItems[i];
    SCOPED_TRACE(it.name);
    // Has to stop the test here: indexing the map with an absent GUID would insert a null pointer,
    // and the next line dereferences it.
    ASSERT_TRUE(byGuid.count(it.guid));
    const Json& row = *byGuid[it.guid];
    EXPECT_EQ(row["name"], it.name);
    EXPECT_EQ(row["quantities_available"], true);
    EXPECT_EQ(exactAt(row, "opening_quantity"), sb::quantityText(opening[i].quantity));
    EXPECT_EQ(exactAt(row, "closing_quantity"), sb::quantityText(closing[i].quantity));
    EXPECT_EQ(exactAt(row, "inward_quantity"), sb::quantityText(flows[it.name].first));
    EXPECT_EQ(exactAt(row, "outward_quantity"), sb::quantityText(flows[it.name].second));
    EXPECT_EQ(row["closing_value"]["exact_decimal"], sb::rupees(closing[i].value));
    if (closing[i].quantity < 0) {
      ++below;
      // The displayed quantity uses the typographic minus U+2212, while the exact decimal text of
      // the value keeps the ASCII hyphen, so the two checks look for different characters.
      EXPECT_TRUE(stockSummaryQuantity(row["exact_decimal"]["closing_quantity"]).startsWith(QChar(0x2212)));
      EXPECT_TRUE(row["closing_value"]["exact_decimal"].get<std::string>().starts_with("-"));
    }
  }
  // Without at least one such item the sign checks in the loop would pass without having run.
  EXPECT_GT(below, 0) << "the books hold items below zero";
  EXPECT_EQ(summary["information"]["below_zero"]["item_count"], below);

  // The busiest item in April: its movement by kind, month closings and vouchers.
  const std::string aprFrom = "20240401", aprTo = "20240430";
  // Busiest means the most stock lines, not the largest quantity: an item with five lines of 1
  // beats an item with one line of 100. On a tie the first name in map order wins, so the choice
  // is the same on each run.
  std::map<std::string, int> lineCount;
  for (const sb::Voucher& v : b.vouchers)
    if (counts(v) && v.date >= aprFrom && v.date <= aprTo)
      for (const sb::StockLine& s : v.stockLines) ++lineCount[s.itemName];
  const auto busiest = std::max_element(lineCount.begin(), lineCount.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  const auto itemIt = std::find_if(b.stockItems.begin(), b.stockItems.end(), [&](const sb::StockItem& s) { return s.name == busiest->first; });
  ASSERT_NE(itemIt, b.stockItems.end());
  const sb::StockItem& item = *itemIt;
  // The item's position serves as its index into every stockClosings result used further on.
  const size_t index = size_t(itemIt - b.stockItems.begin());

  std::int64_t purchases = 0, sales = 0, transferIn = 0, transferOut = 0, other = 0, inward = 0, outward = 0;
  std::set<std::string> vouchers;
  const sb::Voucher* sample = nullptr;
  for (const sb::Voucher& v : b.vouchers) {
    if (!counts(v) || v.date < aprFrom || v.date > aprTo) continue;
    // Totals are gathered per voucher first, since a voucher may hold several lines of the item
    // and the kind of the voucher decides where their sum goes.
    std::int64_t in = 0, out = 0;
    bool has = false;
    for (const sb::StockLine& s : v.stockLines)
      if (s.itemName == item.name) {
        has = true;
        (s.isDeemedPositive ? in : out) += magnitude(s);
      }
    if (!has) continue;
    vouchers.insert(v.guid);
    inward += in;
    outward += out;
    // Returns are netted into their own side. Purchases of 10 in and a Debit Note of 2 out give
    // net purchases of 8; sales of 6 out and a Credit Note of 1 in give net sales of 5. Whatever
    // is left counts as inward less outward.
    switch (v.kind) {
      case sb::VoucherKind::Purchase:
      case sb::VoucherKind::DebitNote: purchases += in - out; break;
      case sb::VoucherKind::Sales:
      case sb::VoucherKind::CreditNote: sales += out - in; break;
      case sb::VoucherKind::StockJournal:
        transferIn += in;
        transferOut += out;
        // The expected produced quantity of zero below rests on this: a journal whose two sides
        // differed for the item would not be a plain transfer.
        EXPECT_EQ(in, out) << "the books' stock journals are transfers";
        break;
      default: other += in - out;
    }
    // Keeps the first counting sale of April that holds the item. Vouchers without the item have
    // already been skipped, so its lines below cannot be empty for this item.
    if (!sample && v.kind == sb::VoucherKind::Sales) sample = &v;
  }
  const Json reply = run(StockMovementApi().read(company, qs(aprFrom), qs(aprTo), qs(item.guid), true));
  const Json& movement = reply["movement"];
  EXPECT_EQ(reply["items"].size(), b.stockItems.size());
  const Json& period = movement["period"];
  // April and the year both begin on 1 April, so the year's opening figure serves as April's
  // opening too.
  EXPECT_EQ(exactAt(period, "opening_quantity"), sb::quantityText(opening[index].quantity));
  EXPECT_EQ(exactAt(period, "closing_quantity"), sb::quantityText(sb::stockClosings(b, aprTo)[index].quantity));
  EXPECT_EQ(exactAt(period, "inward_quantity"), sb::quantityText(inward));
  EXPECT_EQ(exactAt(period, "outward_quantity"), sb::quantityText(outward));
  EXPECT_EQ(exactAt(period, "net_purchases_quantity"), sb::quantityText(purchases));
  EXPECT_EQ(exactAt(period, "net_sales_quantity"), sb::quantityText(sales));
  EXPECT_EQ(exactAt(period, "transfer_in_quantity"), sb::quantityText(transferIn));
  EXPECT_EQ(exactAt(period, "transfer_out_quantity"), sb::quantityText(transferOut));
  EXPECT_EQ(exactAt(period, "other_adjustment_quantity"), sb::quantityText(other));
  EXPECT_EQ(exactAt(period, "produced_quantity"), "0");
  std::set<std::string> listed;
  for (const Json& v : period["vouchers"]) listed.insert(v["voucher_guid"].get<std::string>());
  // Compared as sets, so the order in which the reply lists its vouchers does not matter.
  EXPECT_EQ(listed, vouchers);
  // The period lies within one calendar month, so there is a single month entry and its closing
  // equals the closing of the period.
  ASSERT_EQ(movement["months"].size(), 1u);
  EXPECT_EQ(exactAt(movement["months"][0], "closing_quantity"), sb::quantityText(sb::stockClosings(b, aprTo)[index].quantity));
  EXPECT_EQ(movement["closing_value"]["exact_decimal"], sb::rupees(sb::stockClosings(b, aprTo)[index].value));
  EXPECT_EQ(movement["gross_period"]["quantities_available"], true);

  // One sale's batch lines of the item: each batch, out of its godown, as the books hold it.
  ASSERT_NE(sample, nullptr);
  const Json lines = run(StockMovementApi().voucher(company, qs(aprFrom), qs(item.guid), qs(aprTo), qs(sample->guid)))["lines"];
  // A multiset keeps repeats: two batch lines with the same godown, batch and quantity must both
  // appear in the reply. The expected direction is fixed as out because the sample is a sale.
  std::multiset<std::string> want, got;
  for (const sb::StockLine& s : sample->stockLines)
    if (s.itemName == item.name)
      for (const sb::BatchLine& bl : s.batches) want.insert("out|" + bl.godownName + "|" + bl.batchName + "|" + sb::quantityText(std::llabs(bl.actualQty)));
  for (const Json& l : lines)
    got.insert(l["direction"].get<std::string>() + "|" + l["godown"].get<std::string>() + "|" + l["batch"].get<std::string>() + "|" + exactAt(l, "quantity"));
  EXPECT_EQ(got, want);

  // From the Question Bank: the destinations open their screens, whose states read the same books.
  registerStockQuestionScreens();
  // Builds the page for a destination with the year's dates and the busiest item filled in. Only
  // the destination varies between calls; a section that needs April overwrites the dates in the
  // returned properties.
  const auto open = [&](const char* destination) {
    FinalQuestionListing::Details d;
    d.destination = QString::fromLatin1(destination);
    FinalQuestionOpen o{nullptr, nullptr, company, QStringLiteral("Sample"), qs(kFrom), qs(kTo),
                        FinalQuestionListing(QStringLiteral("stock.q"), QStringLiteral("Stock?"), QStringLiteral("stock"), QString(), d)};
    o.pre.itemGuid = qs(item.guid);
    return finalQuestionPage(o);
  };
  const FinalQuestionPage summaryPage = open("stock_all_item_summary");
  ASSERT_EQ(summaryPage.id, ScreenIds::stockSummary);
  EXPECT_TRUE(ScreenRegistry::viewFor(summaryPage.id).has_value());
  StockSummaryScreenState summaryState;
  summaryState.open(summaryPage.properties);
  // The state loads asynchronously, so the event loop has to run until it reports Loaded. The
  // assertion ends the test on a timeout, before rows that have not arrived are read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return summaryState.status() == ScreenState::Status::Loaded; }, 20000));
  // The comparison with the full item count needs the row choice that leaves nothing out, so it is
  // set before the list is read.
  summaryState.chooseRows(0);
  ASSERT_EQ(summaryState.rowList().size(), b.stockItems.size());
  for (const StockSummaryRow& row : summaryState.rowList()) {
    // Rows are matched by GUID since the screen may order them differently from the books. The
    // iterator's offset then gives the index into closing.
    const auto it = std::find_if(b.stockItems.begin(), b.stockItems.end(), [&](const sb::StockItem& s) { return qs(s.guid) == row.guid; });
    ASSERT_NE(it, b.stockItems.end());
    EXPECT_EQ(row.quantity, stockSummaryQuantity(qs(sb::quantityText(closing[size_t(it - b.stockItems.begin())].quantity)))) << row.name.toStdString();
  }
  // The stand-in's faults on demand, each refused by the call's check or shown as such.
  {
    // Turns the outcome into text: the user message when the reply is refused, or the word
    // accepted when it passes. A fault that slips through then fails the comparison and shows what
    // happened.
    const auto refusal = [&]() -> QString {
      try {
        (void)run(StockSummaryApi().read(company, qs(kFrom), qs(kTo)));
      } catch (const FormatError& e) {
        return e.userMessage();
      }
      return QStringLiteral("accepted");
    };
    cloud_standin::ItemStockSwitches& sw = cloud->itemStock;
    sw.itemCountAsReal = true;
    EXPECT_EQ(refusal(), "Stock summary scope is incomplete.");
    sw = {};
    sw.duplicateItemGuid = true;
    EXPECT_EQ(refusal(), "Incomplete stock item.");
    sw = {};
    // One day short of the requested end, so the reply claims a period that was not asked for.
    sw.echoOtherToDate = "20250330";
    EXPECT_EQ(refusal(), "Stock summary scope is incomplete.");
    // The same switch is still on here, which shows that the movement read also checks the period
    // it is given back.
    EXPECT_THROW((void)run(StockMovementApi().read(company, qs(aprFrom), qs(aprTo), qs(item.guid))), FormatError);
    sw = {};
    // Unlike the faults above, this one is accepted. It has to show on the rows that carry a
    // value, which are marked as changed stock.
    sw.otherQuantityValued = true;
    const Json valuedElsewhere = run(StockSummaryApi().read(company, qs(kFrom), qs(kTo)));
    int changed = 0;
    for (const Json& i : valuedElsewhere["items"])
      if (i["closing_value"]["available"] == true) changed += stock_summary::row(i, false).stockChanged ? 1 : 0;
    EXPECT_GT(changed, 0) << "a value for another quantity reads as stock changed";
    sw = {};
  }

  // Items without sales in April: the current items no counting sales line of April names.
  {
    std::set<std::string> sold;
    bool unnamed = false;
    for (const sb::Voucher& v : b.vouchers)
      if (counts(v) && v.kind == sb::VoucherKind::Sales && v.date >= aprFrom && v.date <= aprTo)
        for (const sb::StockLine& s : v.stockLines) {
          // A line without an item name cannot be tied to any item, so it may hide a sale. It is
          // only remembered here and makes the expected answer partial below.
          if (s.itemName.empty()) unnamed = true;
          else sold.insert(s.itemName);
        }
    std::set<QString> want;
    for (const sb::StockItem& s : b.stockItems)
      if (!sold.count(s.name)) want.insert(qs(s.guid));
    FinalQuestionListing::Details d;
    // Built separately from the open helper because this page is reached by the question's own
    // key, with no destination set, and its period is April rather than the year.
    FinalQuestionOpen o{nullptr, nullptr, company, QStringLiteral("Sample"), qs(aprFrom), qs(aprTo),
                        FinalQuestionListing(QStringLiteral("sales.items.active_without_sales"), QStringLiteral("Unsold?"), QStringLiteral("Items"), QString(), d)};
    const FinalQuestionPage page = finalQuestionPage(o);
    ASSERT_EQ(page.id, ScreenIds::itemsWithoutSales);
    EXPECT_TRUE(ScreenRegistry::viewFor(page.id).has_value());
    ItemsWithoutSalesScreenState list;
    list.open(page.properties);
    // Waits for the content to leave Loading, whatever it becomes, so the next assertion can
    // report a wrong outcome at once instead of running out the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.content() != ItemsWithoutSalesScreenState::Content::Loading; }, 20000));
    ASSERT_EQ(list.content(), ItemsWithoutSalesScreenState::Content::Answer);
    std::set<QString> got;
    for (const auto& row : list.selection()->answer()->rows()) got.insert(json::textAt(*row, "item_key"));
    EXPECT_EQ(got, want);
    // The order of the cases matters: an unnamed sales line makes the answer partial even if no
    // unsold item was found. Only with every line named does an empty list read as zero.
    EXPECT_EQ(list.selection()->answer()->state(), unnamed ? "partial" : want.empty() ? "zero" : "ready");
  }

  // April's items sold by quantity (sales less Credit Notes, recorded quantities) and its returns with
  // their parties, worked out from the books and read through the screens the Question Bank opens.
  {
    std::map<std::string, double> net, returnedQty;
    std::map<std::string, std::set<std::string>> returnParties, returnNotes;
    for (const sb::Voucher& v : b.vouchers) {
      if (!counts(v) || v.date < aprFrom || v.date > aprTo) continue;
      const bool note = v.kind == sb::VoucherKind::CreditNote;
      // Only sales and Credit Notes touch these figures; purchases and journals are left out
      // although they move stock.
      if (v.kind != sb::VoucherKind::Sales && !note) continue;
      for (const sb::StockLine& s : v.stockLines) {
        // Takes the billed quantity and falls back to the actual one when the billed is zero,
        // unlike the stock figures above, which use the actual quantity throughout. Quantities are
        // stored in thousandths, so 2500 becomes 2.5.
        const double q = double(std::llabs(s.billedQty ? s.billedQty : s.actualQty)) / 1000.0;
        // A Credit Note lowers the item's net: 5 sold and 2 returned leave 3. An item with returns
        // and no sales in April ends below zero.
        net[s.itemName] += note ? -q : q;
        if (!note) continue;
        returnedQty[s.itemName] += q;
        returnParties[s.itemName].insert(v.partyLedgerName);
        returnNotes[s.itemName].insert(v.guid);
      }
    }
    const FinalQuestionPage fastPage = open("stock_fastest_moving");
    ASSERT_EQ(fastPage.id, ScreenIds::fastestMovingItems);
    EXPECT_TRUE(ScreenRegistry::viewFor(fastPage.id).has_value());
    // The page was opened for the year, while the expected figures cover April, so both dates are
    // replaced before the state opens.
    QVariantMap fastProps = fastPage.properties;
    fastProps[QStringLiteral("fromYmd")] = qs(aprFrom);
    fastProps[QStringLiteral("toYmd")] = qs(aprTo);
    FastestMovingItemsScreenState fast;
    fast.open(fastProps);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fast.status() == ScreenState::Status::Loaded; }, 20000));
    ASSERT_EQ(fast.content(), FastestMovingItemsScreenState::Content::Ranking);
    std::map<std::string, double> soldGot;
    FinalQuestionApi questions;
    const FinalQuestionAnswer ranking = run(questions.answer({company, qs(aprFrom), QStringLiteral("sales.items.top_by_quantity"), qs(aprTo), nullptr, false}));
    for (const auto& g : ranking.unitGroups()) {
      // Restarts for each unit group, because ranking holds only among quantities of the same
      // unit. Infinity lets the first row of a group pass.
      double last = std::numeric_limits<double>::infinity();
      for (const Json& r : (*g)["rows"]) {
        // Added rather than assigned, so an item listed in more than one group is compared by its
        // sum.
        soldGot[r["name"].get<std::string>()] += r["quantity"].get<double>();
        EXPECT_LE(r["quantity"].get<double>(), last) << "highest first";
        last = r["quantity"].get<double>();
      }
    }
    std::map<std::string, double> soldWant;
    // An item whose sales and returns cancel, such as 2 sold and 2 returned, may be listed or left
    // out. It is expected only if the reply has it, and then with a quantity of zero.
    for (const auto& [name, q] : net)
      if (q != 0 || soldGot.count(name)) soldWant[name] = q;
    ASSERT_EQ(soldGot.size(), soldWant.size());
    // A small tolerance is needed because both sides are sums of floating point numbers, whose
    // last digits depend on the order of adding.
    for (const auto& [name, q] : soldWant) EXPECT_NEAR(soldGot[name], q, 1e-6) << name;
    EXPECT_FALSE(fast.lineList().empty());

    const FinalQuestionPage returnsPage = open("stock_most_returned");
    ASSERT_EQ(returnsPage.id, ScreenIds::mostReturnedItems);
    EXPECT_TRUE(ScreenRegistry::viewFor(returnsPage.id).has_value());
    QVariantMap returnsProps = returnsPage.properties;
    returnsProps[QStringLiteral("fromYmd")] = qs(aprFrom);
    returnsProps[QStringLiteral("toYmd")] = qs(aprTo);
    MostReturnedItemsScreenState returnsState;
    std::vector<std::pair<QString, QVariantMap>> pushed;
    // Stands in for navigation: what a screen tries to open is recorded in pushed. The test then
    // opens the next page itself with the recorded properties, so the hand-over between pages is
    // covered too.
    const auto doors = std::make_shared<stock_question_fixtures::RecordingStockDoors>(pushed);
    returnsState.setDoors(doors);
    returnsState.open(returnsProps);
    ASSERT_TRUE(QTest::qWaitFor([&] { return returnsState.status() == ScreenState::Status::Loaded; }, 20000));
    ASSERT_EQ(returnsState.content(), MostReturnedItemsScreenState::Content::Answer) << "the books hold April Credit Notes";
    // Asks for returns by quantity, since the expected totals are quantities and not amounts.
    const FinalQuestionAnswer returns =
        run(questions.answer({company, qs(aprFrom), QStringLiteral("sales.items.returns"), qs(aprTo),
                              std::make_shared<const Json>(Json{{"measure", "quantity"}}), false}));
    std::map<std::string, double> returnedGot;
    for (const auto& r : returns.rows()) returnedGot[(*r)["item"].get<std::string>()] += (*r)["quantity"].get<double>();
    ASSERT_EQ(returnedGot.size(), returnedQty.size());
    for (const auto& [name, q] : returnedQty) EXPECT_NEAR(returnedGot[name], q, 1e-6) << name;

    // The item returned most, its parties and Credit Notes.
    returnsState.act(QStringLiteral("item:0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.empty(); }, 5000));
    ReturnedItemScreenState itemPage;
    itemPage.open(pushed[0].second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return itemPage.status() == ScreenState::Status::Loaded; }, 20000));
    // The item is taken from the row handed to the next page, not worked out again from the books,
    // so a tie for the most returned item cannot upset the checks.
    const std::string topName = json::parse(pushed[0].second.value(QStringLiteral("row")).toString().toUtf8())["item"].get<std::string>();
    std::set<std::string> partiesGot;
    // Party lines are recognised by their key prefix together with the Summary role; other lines
    // under the same prefix are passed over.
    for (const StockReportLine& l : itemPage.lineList())
      if (l.key.startsWith(QStringLiteral("returns-party-")) && l.role == StockLineRole::Summary)
        partiesGot.insert(l.label.toStdString());
    std::set<std::string> partiesWant;
    // The page shows names in display case, so the books' names go through the same conversion
    // before they are compared.
    for (const std::string& p : returnParties[topName]) partiesWant.insert(OnbLedgerName::displayCase(qs(p)).toStdString());
    // The page lists at most three parties: five in the books give 3, two give 2. Which three are
    // shown is left open, but each must be a party from the books.
    EXPECT_EQ(partiesGot.size(), std::min<size_t>(3, partiesWant.size()));
    for (const std::string& p : partiesGot) EXPECT_TRUE(partiesWant.count(p)) << p;
    // The same recorder is reused, so the second navigation is appended as pushed[1].
    itemPage.setDoors(doors);
    itemPage.act(QStringLiteral("all"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushed.size() == 2; }, 5000));
    ReturnedItemScreenState notesPage;
    notesPage.open(pushed[1].second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notesPage.status() == ScreenState::Status::Loaded; }, 20000));
    // Counts distinct Credit Notes, so a note with two lines of the item counts once.
    const size_t noteCount = returnNotes[topName].size();
    // Starts false so that a missing heading fails the check as well as a heading with the wrong
    // count.
    bool headed = false;
    for (const StockReportLine& l : notesPage.lineList())
      if (l.key == QStringLiteral("returns-vouchers-heading"))
        headed = l.label == most_returned::creditNotes(double(noteCount));
    EXPECT_TRUE(headed) << noteCount;
  }

  // Both destinations lead to the same screen and must open on the report of the item passed along
  // with the question.
  for (const char* destination : {"stock_item_movement", "stock_item_summary"}) {
    const FinalQuestionPage page = open(destination);
    ASSERT_EQ(page.id, ScreenIds::stockMovement);
    EXPECT_TRUE(ScreenRegistry::viewFor(page.id).has_value());
    StockMovementScreenState movementState;
    movementState.open(page.properties);
    ASSERT_TRUE(QTest::qWaitFor([&] { return movementState.status() == ScreenState::Status::Loaded; }, 20000)) << destination;
    EXPECT_EQ(movementState.view(), StockMovementScreenState::View::Report) << destination;
    EXPECT_EQ(movementState.itemName(), qs(item.name));
  }
}

// Item lines the summary reads apart from the books' own: one of an item whose name and GUID together pass
// what the lines' index holds (read from its row), a quantity that does not read and one sent as a number. Each counts as
// the books' lines do, and the unreadable one marks its item.
TEST_F(ItemStockBooks, SummaryCountsEveryKindOfLine) {
  const sb::Books& b = books();
  sync();
  // The test changes two different items of the books, one by an unreadable quantity and one by a
  // numeric one, so that neither effect can be mistaken for the other.
  ASSERT_GE(b.stockItems.size(), 2u);
  // The name is 1510 characters and the GUID more than 1000, so together they exceed 2500.
  const std::string wideName = "Wide item " + std::string(1500, 'w'), wideGuid = b.company.guid + "-" + std::string(1000, 'g');
  run(api->ingest(QStringLiteral("stock_items"), Json::array({Json{{"stock_item_guid", wideGuid}, {"name", wideName}, {"base_units", "Nos"}, {"opening_balance", 0}}}),
                  company));
  // Its closings at both ends of the year, as a sync stores them; the year's lines move it between them.
  Json closings = Json::array();
  // The closings agree with the lines sent later: 0 at the start, 2.5 in and 1 out leave 1.5,
  // worth 15 at a rate of 10.
  for (const auto& [day, quantity] : {std::pair("20240331", 0.0), std::pair("20250331", 1.5)})
    closings.push_back({{"company_guid", b.company.guid}, {"stock_item_guid", wideGuid}, {"closing_balance", quantity},
                        {"closing_value", quantity * 10}, {"closing_rate", 10}, {"closing_date", day}});
  run(api->stockItemClosingBalance(company, closings, std::nullopt));
  const sb::StockItem &unread = b.stockItems[0], &number = b.stockItems[1];
  // Read after the wide item is stored but before the new lines, so any difference from the later
  // read comes from those lines alone.
  const Json before = run(StockSummaryApi().read(company, qs(kFrom), qs(kTo)));
  // One Purchase voucher carries lines in both directions; each line's is_deemed_positive, not the
  // voucher type, is what should decide its side. Its date lies inside the year, so the lines
  // belong to the summary.
  Json vouchers = Json::array({Json{{"voucher_guid", "extra-lines-1"}, {"date", "20240610"}, {"voucher_type", "Purchase"}}});
  Json lines = Json::array();
  lines.push_back({{"voucher_guid", "extra-lines-1"}, {"stock_item_name", wideName}, {"actual_qty", "2.5 Nos"}, {"is_deemed_positive", true}});
  lines.push_back({{"voucher_guid", "extra-lines-1"}, {"stock_item_name", wideName}, {"actual_qty", "1 Nos"}, {"is_deemed_positive", false}});
  lines.push_back({{"voucher_guid", "extra-lines-1"}, {"stock_item_name", unread.name}, {"actual_qty", "about ten"}, {"is_deemed_positive", true}});
  // Sent as a bare JSON number without a unit, where the other lines send text.
  lines.push_back({{"voucher_guid", "extra-lines-1"}, {"stock_item_name", number.name}, {"actual_qty", 3.25}, {"is_deemed_positive", false}});
  run(api->ingest(QStringLiteral("vouchers"), vouchers, company));
  run(api->ingest(QStringLiteral("voucher_inventory_entries"), lines, company));
  const Json after = run(StockSummaryApi().read(company, qs(kFrom), qs(kTo)));
  // Returns a reference into the summary passed in, so that summary must outlive the result;
  // before and after are named values for this reason. The static empty object gives a failed
  // lookup something valid to refer to, while the failure is still recorded.
  const auto rowOf = [](const Json& summary, const std::string& guid) -> const Json& {
    for (const Json& row : summary["items"])
      if (row["item_guid"] == guid) return row;
    static const Json none = Json::object();
    ADD_FAILURE() << guid;
    return none;
  };
  // Converts to whole thousandths, so that before and after can be compared as integers: 3.25
  // becomes 3250, the exact amount by which the outward figure has to grow.
  const auto milli = [](const Json& row, const char* key) { return std::llround(std::stod(exactAt(row, key)) * 1000); };
  const Json& wide = rowOf(after, wideGuid);
  EXPECT_EQ(wide["quantities_available"], true);
  EXPECT_EQ(exactAt(wide, "inward_quantity"), "2.5");
  EXPECT_EQ(exactAt(wide, "outward_quantity"), "1");
  EXPECT_EQ(milli(rowOf(after, number.guid), "outward_quantity"), milli(rowOf(before, number.guid), "outward_quantity") + 3250);
  // The numeric line is outward, so the inward figure has to stay as it was.
  EXPECT_EQ(milli(rowOf(after, number.guid), "inward_quantity"), milli(rowOf(before, number.guid), "inward_quantity"));
  // Establishes that the item was readable before, so the change to false can be laid to the one
  // unreadable line.
  EXPECT_EQ(rowOf(before, unread.guid)["quantities_available"], true);
  EXPECT_EQ(rowOf(after, unread.guid)["quantities_available"], false);
  // The figure is withheld altogether: a null cannot be mistaken for a total that silently leaves
  // out the unreadable line.
  EXPECT_TRUE(rowOf(after, unread.guid)["exact_decimal"]["inward_quantity"].is_null());
}

}  // namespace item_stock_books_test
