// End to end: the medium books synced into the cloud stand-in, read through the process's cloud client. As on
// 31 March 2025 the stock headline is the books' stock at cost; the Bhiwandi Warehouse's value is its batches'
// closings, "Load more" on its page reaches every item in value order and its March movement is the books';
// the item with most stock lines moves month by month as its stock lines do, closes each month as the books
// close it, and a month's entries sheet lists exactly that month's vouchers.
#include "final/godown_snapshot/godown_snapshot_api.h"
#include "final/godown_snapshot/screen/godown_snapshot_screen_state.h"
#include "final/stock_snapshot/stock_movement_card.h"
#include "final/stock_snapshot/stock_snapshot_api.h"
#include "final/stock_snapshot/stock_snapshot_readers.h"
#include "kits/qb/stock_headline_api.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/stock_snapshots/stock_books_edits.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace stock_snapshots_books_test {

namespace sb = sample_books;
using home_books_cloud::books;
using home_books_cloud::qs;

const std::string kAsOn = "20250331";

class StockSnapshotsMatchBooks : public home_books_cloud::HomeBooksCloud {
 protected:
  StockSnapshotsMatchBooks() { cloud_standin::wireRoutes(standin, routes, {"stock_margin"}); }

  // The books as a sync leaves them, with the godowns and their closings at two month ends.
  void syncWithGodowns(const std::vector<std::string>& monthEnds) {
    sync();
    const sb::Books& b = books();
    run(service->syncGodownModels(TallyXmlParser::parseGodowns(qs(tally_render::godowns(b)), company), company));
    // One save: each replaces the godown closings stored before.
    Json rows = Json::array();
    for (const std::string& monthEnd : monthEnds) stock_books_edits::addGodownClosings(rows, b, monthEnd);
    run(service->saveGodownStockClosing(std::move(rows), company, std::nullopt));
  }
  template <typename Done>
  void waitUntil(Done done) {
    QEventLoop loop;
    for (int i = 0; i < 1500 && !done(); ++i) {
      QTimer::singleShot(5, &loop, &QEventLoop::quit);
      loop.exec();
    }
  }
};

bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }
sb::Paise valueOf(std::int64_t milli, sb::Paise rate) { return (milli * rate + 500) / 1000; }
std::string money(sb::Paise p) { return sb::rupees(p); }
std::string exactAt(const Json& row, const char* key) { return json::member(json::member(row, "exact_decimal"), key).get<std::string>(); }

TEST_F(StockSnapshotsMatchBooks, HeadlineGodownAndItemMovementAreTheBooks) {
  const sb::Books& b = books();
  ASSERT_GE(b.company.endingAt, kAsOn);
  syncWithGodowns({"20250228", kAsOn});
  const std::vector<sb::ItemClosing> closings = sb::stockClosings(b, kAsOn);

  // The headline: every item's closing at cost.
  sb::Paise total = 0;
  for (const sb::ItemClosing& c : closings) total += c.value;
  const Json headline = run(StockHeadlineApi().read(qs(kAsOn), company));
  EXPECT_EQ(json::member(json::member(headline, "exact_decimal"), "value"), Json(money(total)));

  // The Bhiwandi Warehouse: its value, its items page by page in value order, its March movement.
  const auto godown = std::find_if(b.godowns.begin(), b.godowns.end(), [](const sb::Godown& g) { return g.name == "Bhiwandi Warehouse"; });
  ASSERT_NE(godown, b.godowns.end());
  std::map<std::string, sb::Paise> byItem;
  std::map<std::string, sb::Paise> febByItem;
  for (size_t i = 0; i < closings.size(); ++i)
    for (const sb::GodownBatchClosing& g : closings[i].byGodownBatch)
      if (g.godownName == godown->name) byItem[b.stockItems[i].name] += g.amount;
  const std::vector<sb::ItemClosing> feb = sb::stockClosings(b, "20250228");
  for (size_t i = 0; i < feb.size(); ++i)
    for (const sb::GodownBatchClosing& g : feb[i].byGodownBatch)
      if (g.godownName == godown->name) febByItem[b.stockItems[i].name] += g.amount;
  sb::Paise godownValue = 0, febValue = 0;
  std::vector<std::pair<sb::Paise, std::string>> order;
  for (const auto& [name, v] : byItem) {
    godownValue += v;
    order.push_back({v, name});
  }
  for (const auto& [name, v] : febByItem) febValue += v;
  std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first != y.first ? x.first > y.first : x.second < y.second; });
  ASSERT_GT(order.size(), 5u) << "the page needs more than one \"Load more\"";

  GodownSnapshotScreenState page;
  page.setShown(true);
  page.setInputs(company, qs(godown->guid), qs(kAsOn), {}, GodownSnapshotApi());
  waitUntil([&] { return !page.busy(); });
  ASSERT_TRUE(page.data()) << "the godown page did not load";
  EXPECT_EQ(json::member(json::member(*page.data(), "summary"), "stock_value"), Json(money(godownValue)));
  for (int guard = 0; guard < 100 && page.content().hasMore; ++guard) {
    page.loadMore();
    waitUntil([&] { return !page.busy(); });
  }
  ASSERT_FALSE(page.failed());
  std::vector<std::string> shown;
  for (const Json& row : json::member(json::member(*page.data(), "items"), "rows")) shown.push_back(row["item_name"].get<std::string>());
  std::vector<std::string> wanted;
  for (const auto& [v, name] : order) wanted.push_back(name);
  EXPECT_EQ(shown, wanted);

  // March: opening at the February closing, what came in and went out at each item's cost rate, the closing.
  std::map<std::string, const sb::StockItem*> items;
  for (const sb::StockItem& i : b.stockItems) items[i.name] = &i;
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> flows;
  for (const sb::Voucher& v : b.vouchers) {
    if (!counts(v) || v.date < "20250301" || v.date > kAsOn) continue;
    for (const sb::StockLine& s : v.stockLines)
      for (const sb::BatchLine& bl : s.batches)
        if (bl.godownName == godown->name) (s.isDeemedPositive ? flows[s.itemName].first : flows[s.itemName].second) += std::llabs(bl.actualQty);
  }
  sb::Paise received = 0, issued = 0;
  for (const auto& [name, f] : flows) {
    received += valueOf(f.first, items.at(name)->costRate);
    issued += valueOf(f.second, items.at(name)->costRate);
  }
  const Json movement = json::member(json::member(*page.data(), "movement"), "rows")[0];
  EXPECT_EQ(exactAt(movement, "opening_value"), money(febValue));
  EXPECT_EQ(exactAt(movement, "inward_value"), money(received));
  EXPECT_EQ(exactAt(movement, "outward_value"), money(issued));
  EXPECT_EQ(exactAt(movement, "closing_value"), money(godownValue));
  page.close();

  // The item with most stock lines: month by month, inward, sold and the closing.
  std::map<std::string, int> lines;
  for (const sb::Voucher& v : b.vouchers)
    if (counts(v))
      for (const sb::StockLine& s : v.stockLines) ++lines[s.itemName];
  const auto busiest = std::max_element(lines.begin(), lines.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  const sb::StockItem& item = *items.at(busiest->first);
  const size_t itemIndex = size_t(&item - b.stockItems.data());
  const Json reply = run(StockSnapshotApi().read(Json{{"companyGuid", b.company.guid}, {"itemGuid", item.guid}, {"asOnDate", kAsOn}}));
  const Json months = snapshotRows(json::member(json::member(reply, "movement"), "months"));
  ASSERT_GE(months.size(), 12u);
  struct Month {
    std::int64_t inward = 0, sold = 0;
    std::set<std::string> vouchers;
  };
  std::map<std::string, Month> want;
  for (const sb::Voucher& v : b.vouchers) {
    if (!counts(v) || v.date > kAsOn) continue;
    std::int64_t net = 0;
    bool has = false;
    for (const sb::StockLine& s : v.stockLines)
      if (s.itemName == item.name) {
        has = true;
        net += s.isDeemedPositive ? std::llabs(s.actualQty) : -std::llabs(s.actualQty);
      }
    if (!has) continue;
    Month& m = want[v.date.substr(0, 6)];
    if (v.kind == sb::VoucherKind::Purchase || v.kind == sb::VoucherKind::CreditNote)
      m.inward += net;
    else if (v.kind == sb::VoucherKind::Sales)
      m.sold -= net;
    else if (v.kind != sb::VoucherKind::DebitNote && net > 0)
      m.inward += net;
    if (v.kind == sb::VoucherKind::Sales || v.kind == sb::VoucherKind::Purchase || v.kind == sb::VoucherKind::CreditNote ||
        v.kind == sb::VoucherKind::DebitNote || net != 0)
      m.vouchers.insert(v.guid);
  }
  std::string busiestMonth;
  std::size_t most = 0;
  for (const Json& row : months) {
    const std::string m = row["month"].get<std::string>();
    SCOPED_TRACE(m);
    const Month& w = want[m];
    EXPECT_EQ(exactAt(row, "inward_quantity"), sb::quantityText(w.inward));
    EXPECT_EQ(exactAt(row, "sold_quantity"), sb::quantityText(w.sold));
    const QDate first = QDate::fromString(qs(m + "01"), QStringLiteral("yyyyMMdd"));
    const std::string end = std::min(home_books_cloud::ymd(QDate(first.year(), first.month(), first.daysInMonth())), kAsOn);
    EXPECT_EQ(exactAt(row, "closing_quantity"), sb::quantityText(sb::stockClosings(b, end)[itemIndex].quantity));
    if (w.vouchers.size() > most) {
      most = w.vouchers.size();
      busiestMonth = m;
    }
  }
  // The entries sheet of the busiest month lists exactly its vouchers.
  ASSERT_FALSE(busiestMonth.empty());
  std::set<std::string> listed;
  for (const QVariant& e : stock_movement::entriesSheet(reply, qs(busiestMonth))["entries"].toList())
    listed.insert(e.toMap()["voucherGuid"].toString().toStdString());
  EXPECT_EQ(listed, want[busiestMonth].vouchers);
}

}  // namespace stock_snapshots_books_test
