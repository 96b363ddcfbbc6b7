// End to end: the medium books with a production entry (two materials into a finished good, one material
// taken below zero) and a rename added, synced into the cloud stand-in and read through the item snapshot's
// reader and reads. As on 31 March 2025 an item's closing, its godown rows and one godown's batches are the
// books'; the item below zero shows its negative figures and the note; the last purchase rate is its latest
// purchase line's; the product's made side lists both materials and the rename stays in its own block; a bill
// row opens its voucher; a date before the books shows the server's sentence.
#include "final/stock_snapshot/stock_snapshot_api.h"
#include "final/stock_snapshot/stock_snapshot_cards.h"
#include "final/stock_snapshot/stock_snapshot_readers.h"
#include "final/stock_snapshot/stock_snapshot_reads.h"
#include "core/reply_check.h"
#include "core/service_code_error.h"
#include "services/api/api_client.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include "tests/support/qt_print.h"
#include "tests/stock_snapshots/stock_books_edits.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace item_snapshot_books_test {

namespace sb = sample_books;
using home_books_cloud::qs;

const std::string kAsOn = "20250331";

bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

struct Fixture {
  sb::Books books;
  std::string finished, below, renamedFrom, renamedTo;
  std::vector<std::string> materials;
  std::string makeGuid, renameGuid;
};

// A stock journal shaped on one of the books' own, dated `day`, with the given lines (item, quantity, in).
sb::Voucher journalLike(sb::Books& b, const sb::Voucher& shape, const std::string& suffix, const std::string& number,
                        const std::string& day, const std::vector<std::tuple<const sb::StockItem*, sb::Milli, bool>>& lines) {
  sb::Voucher v = shape;
  std::int64_t lastId = 0;
  for (const sb::Voucher& o : b.vouchers) lastId = std::max({lastId, o.masterId, o.alterId});
  v.guid = shape.guid + suffix;
  v.remoteId.clear();
  v.masterId = v.alterId = lastId + 1;
  v.voucherKey = shape.voucherKey + 11 + std::int64_t(suffix.size());
  v.voucherRetainKey = shape.voucherRetainKey + 11 + std::int64_t(suffix.size());
  v.voucherNumber = number;
  v.date = v.effectiveDate = day;
  v.stockLines.clear();
  const sb::StockLine base = shape.stockLines[0];
  for (const auto& [item, qty, in] : lines) v.stockLines.push_back(stock_books_edits::plainLine(base, *item, qty, in));
  return v;
}

const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture out{home_books_cloud::books(), {}, {}, {}, {}, {}, {}, {}};
    sb::Books& b = out.books;
    const auto sj = std::find_if(b.vouchers.begin(), b.vouchers.end(), [](const sb::Voucher& v) {
      return v.kind == sb::VoucherKind::StockJournal && counts(v) && !v.stockLines.empty() && !v.stockLines[0].batches.empty();
    });
    if (sj == b.vouchers.end() || b.stockItems.size() < 5) return out;
    const sb::Voucher shape = *sj;
    // The second material goes below zero: more is used than the books hold.
    const std::vector<sb::ItemClosing> before = sb::stockClosings(b, kAsOn);
    const sb::Milli deep = std::max<sb::Milli>(before[2].quantity, 0) + 4000;
    b.vouchers.push_back(journalLike(b, shape, "-make", "MFG-1", "20250315",
                                     {{&b.stockItems[1], 3500, false}, {&b.stockItems[2], deep, false}, {&b.stockItems[0], 2000, true}}));
    b.vouchers.push_back(journalLike(b, shape, "-rename", "RN-1", "20250320", {{&b.stockItems[3], 1000, false}, {&b.stockItems[4], 1000, true}}));
    out.makeGuid = b.vouchers[b.vouchers.size() - 2].guid;
    out.renameGuid = b.vouchers.back().guid;
    out.finished = b.stockItems[0].name;
    out.materials = {b.stockItems[1].name, b.stockItems[2].name};
    out.below = b.stockItems[2].name;
    out.renamedFrom = b.stockItems[3].name;
    out.renamedTo = b.stockItems[4].name;
    return out;
  }();
  return f;
}

class ItemSnapshotMatchesBooks : public home_books_cloud::HomeBooksCloud {
 protected:
  ItemSnapshotMatchesBooks() { cloud_standin::wireRoutes(standin, routes, {"stock_margin"}); }

  void syncAll() {
    const sb::Books& b = fixture().books;
    syncBooks(b);
    run(service->syncGodownModels(TallyXmlParser::parseGodowns(qs(tally_render::godowns(b)), company), company));
    Json rows = Json::array();
    stock_books_edits::addGodownClosings(rows, b, kAsOn);
    run(service->saveGodownStockClosing(std::move(rows), company, std::nullopt));
  }
  size_t indexOf(const std::string& name) const {
    const auto& items = fixture().books.stockItems;
    return size_t(std::find_if(items.begin(), items.end(), [&](const sb::StockItem& i) { return i.name == name; }) - items.begin());
  }
  Json ask(const std::string& name, Json extra = Json::object()) const {
    Json r{{"companyGuid", fixture().books.company.guid}, {"itemGuid", fixture().books.stockItems[indexOf(name)].guid},
           {"asOnDate", kAsOn}};
    for (auto& [k, v] : extra.items()) r[k] = v;
    return r;
  }
  Json read(const std::string& name, Json extra = Json::object()) { return run(StockSnapshotApi().read(ask(name, std::move(extra)))); }
  template <typename Done>
  void waitUntil(Done done) {
    QEventLoop loop;
    for (int i = 0; i < 1500 && !done(); ++i) {
      QTimer::singleShot(5, &loop, &QEventLoop::quit);
      loop.exec();
    }
  }
};

std::string textAt(const Json& m, const char* key) {
  const Json& v = json::member(m, key);
  return v.is_string() ? v.get<std::string>() : v.dump();
}

// The books' godown rows of one item: godown → (quantity, amount).
std::map<std::string, std::pair<sb::Milli, sb::Paise>> godownsOf(const sb::ItemClosing& c) {
  std::map<std::string, std::pair<sb::Milli, sb::Paise>> out;
  for (const sb::GodownBatchClosing& g : c.byGodownBatch) {
    out[g.godownName].first += g.quantity;
    out[g.godownName].second += g.amount;
  }
  return out;
}

TEST_F(ItemSnapshotMatchesBooks, ClosingGodownsBatchesRatesAndProductionAreTheBooks) {
  const Fixture& f = fixture();
  ASSERT_FALSE(f.finished.empty()) << "the medium books hold no stock journal to shape the entries on";
  ASSERT_GE(f.books.company.endingAt, kAsOn);
  syncAll();
  const std::vector<sb::ItemClosing> closings = sb::stockClosings(f.books, kAsOn);

  // An item with stock in more than one godown, else the first with any.
  size_t pick = 0;
  for (size_t i = 0; i < closings.size(); ++i)
    if (godownsOf(closings[i]).size() > godownsOf(closings[pick]).size()) pick = i;
  const std::string name = f.books.stockItems[pick].name;
  SCOPED_TRACE(name);
  const Json reply = read(name, {{"godownPageSize", 50}});
  const Json closing = json::member(reply["locations"], "closing");
  EXPECT_EQ(*snapshotNumber(closing, "quantity"), LedgerMovementDecimal(qs(sb::quantityText(closings[pick].quantity))));
  EXPECT_EQ(textAt(closing, "value"), sb::rupees(closings[pick].value));

  // The godown rows: each godown of the item's batches, its quantity and value at cost.
  std::map<std::string, std::pair<std::string, std::string>> want, got;
  for (const auto& [g, qv] : godownsOf(closings[pick])) want[g] = {sb::quantityText(qv.first), sb::rupees(qv.second)};
  const Json godowns = json::member(reply["locations"], "godowns");
  for (const Json& row : snapshotRows(json::member(godowns, "rows"))) got[textAt(row, "name")] = {textAt(row, "quantity"), textAt(row, "rounded_value")};
  EXPECT_EQ(got, want);
  EXPECT_EQ(json::member(godowns, "total_rows"), Json(want.size()));

  // One godown's batches, through the locations section.
  const Json first = snapshotRows(json::member(godowns, "rows")).at(0);
  const std::string godown = textAt(first, "name");
  const Json section = read(name, {{"section", "locations"}, {"godownGuid", first["godown_guid"]}, {"batchSearch", ""}, {"batchOffset", 0}});
  std::vector<std::pair<std::string, std::string>> wantBatches, gotBatches;
  for (const sb::GodownBatchClosing& g : closings[pick].byGodownBatch)
    if (g.godownName == godown) wantBatches.push_back({g.batchName, sb::quantityText(g.quantity)});
  std::sort(wantBatches.begin(), wantBatches.end());
  if (wantBatches.size() > 20) wantBatches.resize(20);
  const Json batches = json::member(section["locations"], "batches");
  for (const Json& row : snapshotRows(json::member(batches, "rows"))) gotBatches.push_back({textAt(row, "batch"), textAt(row, "quantity")});
  EXPECT_EQ(gotBatches, wantBatches);
  EXPECT_EQ(batches["godown_guid"], first["godown_guid"]);

  // The item below zero: negative figures, the note and a warning; its godown rows keep the sign.
  const size_t low = indexOf(f.below);
  ASSERT_LT(closings[low].quantity, 0);
  const Json belowReply = read(f.below);
  const Json belowClosing = json::member(belowReply["locations"], "closing");
  EXPECT_EQ(*snapshotNumber(belowClosing, "quantity"), LedgerMovementDecimal(qs(sb::quantityText(closings[low].quantity))));
  EXPECT_EQ(textAt(belowClosing, "value"), sb::rupees(closings[low].value));
  EXPECT_EQ(textAt(belowClosing, "value_note"), "Stock is below zero: more has gone out than came in, so its value is negative.");
  EXPECT_FALSE(snapshotRows(json::member(belowReply["presentation"], "warnings")).empty());
  const StockCardTexts belowCard = stock_cards::stockCard(belowReply);
  EXPECT_TRUE(belowCard.quantity.startsWith(QChar(0x2212)) || belowCard.quantity.startsWith(u'-')) << belowCard.quantity.toStdString();
  bool negativeRow = false;
  for (const Json& row : snapshotRows(json::member(json::member(belowReply["locations"], "godowns"), "rows")))
    negativeRow |= textAt(row, "quantity").rfind('-', 0) == 0;
  EXPECT_TRUE(negativeRow);

  // The last purchase rate of an item bought in the books: its latest purchase line's.
  const sb::Voucher* lastBuy = nullptr;
  const sb::StockLine* lastLine = nullptr;
  for (const sb::Voucher& v : f.books.vouchers)
    if (counts(v) && v.kind == sb::VoucherKind::Purchase && v.date <= kAsOn)
      for (const sb::StockLine& s : v.stockLines)
        if (s.itemName == name && (!lastBuy || v.date >= lastBuy->date)) {
          lastBuy = &v;
          lastLine = &s;
        }
  ASSERT_NE(lastBuy, nullptr);
  std::set<sb::Paise> lastDayRates;
  for (const sb::Voucher& v : f.books.vouchers)
    if (counts(v) && v.kind == sb::VoucherKind::Purchase && v.date == lastBuy->date)
      for (const sb::StockLine& s : v.stockLines)
        if (s.itemName == name) lastDayRates.insert(s.rate);
  const Json hero = json::member(json::member(reply["rates"], "last_purchase"), "hero");
  EXPECT_EQ(textAt(hero, "date"), lastBuy->date);
  if (lastDayRates.size() == 1)
    EXPECT_EQ(textAt(hero, "value"), sb::rupees(lastLine->rate));
  else
    EXPECT_EQ(textAt(hero, "missing_reason"), "multiple_latest_bills");

  // The rates section alone answers as the whole snapshot does (it reads a shorter window when it can).
  EXPECT_EQ(read(name, {{"section", "rates"}})["rates"], reply["rates"]);
  const Json custom = read(name, {{"section", "rates"}, {"periodFromDate", "20240401"}, {"periodToDate", kAsOn}});
  EXPECT_EQ(custom["rates"]["last_purchase"], reply["rates"]["last_purchase"]);

  // A bill row opens its voucher: the latest purchase's.
  const Json bills = snapshotRows(json::member(json::member(reply["rates"], "last_purchase"), "latest_bills"));
  ASSERT_FALSE(bills.empty());
  QString opened;
  StockSnapshotReads reads({}, [&](QString, QString, QString guid) { opened = guid; });
  reads.setPage({qs(f.books.company.guid), qs(f.books.stockItems[pick].guid), qs(kAsOn), {}, StockSnapshotApi()});
  waitUntil([&] { return !reads.busy(); });
  ASSERT_TRUE(reads.data().has_value());
  const QVariantList sheetRows = stock_cards::billSheet(*reads.data(), u"last_purchase"_qs, true).value(u"rows"_qs).toList();
  ASSERT_FALSE(sheetRows.isEmpty());
  reads.voucher(sheetRows.back().toMap().value(u"voucherGuid"_qs).toString());
  std::set<std::string> dayGuids;
  for (const sb::Voucher& v : f.books.vouchers)
    if (counts(v) && v.kind == sb::VoucherKind::Purchase && v.date == lastBuy->date) dayGuids.insert(v.guid);
  EXPECT_EQ(dayGuids.count(opened.toStdString()), 1u) << opened.toStdString();

  // The product's made side lists both materials; the rename stays in its block, never in production.
  const Json product = read(f.finished, {{"withProduction", true}});
  EXPECT_EQ(textAt(json::member(product["character"], "character"), "kind"), "Finished goods");
  std::set<std::string> materials;
  for (const Json& row : snapshotRows(json::member(product["production"]["made"], "counterparts"))) materials.insert(textAt(row, "name"));
  EXPECT_EQ(materials, std::set<std::string>(f.materials.begin(), f.materials.end()));
  const Json renamed = read(f.renamedFrom, {{"withProduction", true}});
  const Json out = renamed["production"]["renamed_out"];
  EXPECT_EQ(out["entry_count"], Json(1));
  EXPECT_EQ(textAt(snapshotRows(out["counterparts"]).at(0), "name"), f.renamedTo);
  for (const Json& e : snapshotRows(json::member(renamed["production"]["used"], "entries")))
    EXPECT_NE(textAt(e, "voucher_guid"), f.renameGuid);
  const QVariantMap card = stock_cards::productionCard(renamed, true, {});
  EXPECT_TRUE(card.value(u"rename"_qs).toMap().value(u"title"_qs).toString() == u"Renamed into another item"_qs);
}

TEST_F(ItemSnapshotMatchesBooks, ADateBeforeTheBooksShowsTheServersSentence) {
  const Fixture& f = fixture();
  ASSERT_FALSE(f.finished.empty());
  syncAll();
  const std::string before = QDate::fromString(qs(f.books.company.startingFrom), u"yyyyMMdd"_qs).addDays(-1).toString(u"yyyyMMdd"_qs).toStdString();
  try {
    read(f.finished, {{"asOnDate", before}});
    ADD_FAILURE() << "a date before the books was answered";
  } catch (const ServiceCodeError& e) {
    EXPECT_EQ(e.code(), u"STOCK_DATE_OUTSIDE_BOOKS"_qs);
    EXPECT_TRUE(e.userMessage().contains(QDate::fromString(qs(f.books.company.startingFrom), u"yyyyMMdd"_qs).toString(u"dd MMM yyyy"_qs)))
        << e.userMessage().toStdString();
  }
  // The page shows that sentence in place of its fixed text.
  StockSnapshotReads reads;
  reads.setPage({qs(f.books.company.guid), qs(f.books.stockItems[0].guid), qs(before), {}, StockSnapshotApi()});
  waitUntil([&] { return !reads.busy(); });
  EXPECT_TRUE(reads.failed());
  EXPECT_TRUE(reads.failureText().startsWith(u"The synced books begin on "_qs)) << reads.failureText().toStdString();
}

}  // namespace item_snapshot_books_test
