// End to end over the small books with one stock journal more that turns two materials into a finished good,
// synced into the cloud stand-in and read through the item snapshot reader: each item's kind, the month's
// production lists and the consumption come from the books' own journals; the faults a server can show are
// refused with the reader's sentences.
#include "core/errors.h"
#include "final/stock_snapshot/stock_snapshot_api.h"
#include "final/stock_snapshot/stock_snapshot_readers.h"
#include "standins/cloud/ingest/stock_item_snapshot_route.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/stock_snapshots/stock_books_edits.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace stock_production_books_test {

namespace sb = sample_books;
using home_books_cloud::qs;

bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

// The small books and one production journal on their last voucher day: two materials in, a finished good out.
struct ProductionBooks {
  sb::Books books;
  std::string day, finished;
  std::vector<std::string> materials;
};
const ProductionBooks& productionBooks() {
  static const ProductionBooks p = [] {
    ProductionBooks out{sales_bill_cloud::smallBooks(), {}, {}, {}};
    sb::Books& b = out.books;
    const auto sj = std::find_if(b.vouchers.begin(), b.vouchers.end(), [](const sb::Voucher& v) {
      return v.kind == sb::VoucherKind::StockJournal && counts(v) && !v.stockLines.empty() && !v.stockLines[0].batches.empty();
    });
    if (sj == b.vouchers.end() || b.stockItems.size() < 3) return out;
    sb::Voucher v = *sj;
    std::int64_t lastId = 0;
    for (const sb::Voucher& o : b.vouchers) lastId = std::max({lastId, o.masterId, o.alterId});
    v.guid = sj->guid + "-make";
    v.remoteId.clear();
    v.masterId = v.alterId = lastId + 1;
    v.voucherKey = sj->voucherKey + 7;
    v.voucherRetainKey = sj->voucherRetainKey + 7;
    v.voucherNumber = "MFG-1";
    v.date = v.effectiveDate = b.vouchers.back().date;
    v.narration = "Production";
    const sb::StockLine shape = sj->stockLines[0];
    const auto lineOf = [&](const sb::StockItem& item, sb::Milli qty, bool in) { return stock_books_edits::plainLine(shape, item, qty, in); };
    v.stockLines = {lineOf(b.stockItems[1], 3500, false), lineOf(b.stockItems[2], 1250, false), lineOf(b.stockItems[0], 2000, true)};
    out.day = v.date;
    out.finished = b.stockItems[0].name;
    out.materials = {b.stockItems[1].name, b.stockItems[2].name};
    b.vouchers.push_back(std::move(v));
    return out;
  }();
  return p;
}

// The books' production journals as the books hold them: per item, its net in thousandths (in up).
struct BookJournal {
  const sb::Voucher* voucher;
  std::vector<std::pair<std::string, sb::Milli>> legs;
  sb::Milli netOf(const std::string& item) const {
    for (const auto& [n, q] : legs)
      if (n == item) return q;
    return 0;
  }
};
std::vector<BookJournal> bookProduction(const sb::Books& b, const std::string& upTo) {
  std::vector<BookJournal> out;
  for (const sb::Voucher& v : b.vouchers) {
    if (!counts(v) || v.kind != sb::VoucherKind::StockJournal || v.date > upTo) continue;
    BookJournal j{&v, {}};
    for (const sb::StockLine& s : v.stockLines) {
      const sb::Milli q = s.isDeemedPositive ? std::llabs(s.actualQty) : -std::llabs(s.actualQty);
      auto leg = std::find_if(j.legs.begin(), j.legs.end(), [&](const auto& l) { return l.first == s.itemName; });
      if (leg == j.legs.end())
        j.legs.push_back({s.itemName, q});
      else
        leg->second += q;
    }
    bool in = false, out_ = false;
    for (const auto& [n, q] : j.legs) (q > 0 ? in : out_) |= q != 0;
    if (in && out_) out.push_back(std::move(j));
  }
  return out;
}

class StockProductionMatchesBooks : public home_books_cloud::HomeBooksCloud {
 protected:
  StockProductionMatchesBooks() { cloud_standin::wireRoutes(standin, routes, {"stock_margin"}); }

  const sb::StockItem& item(const std::string& name) const {
    const sb::Books& b = productionBooks().books;
    return *std::find_if(b.stockItems.begin(), b.stockItems.end(), [&](const sb::StockItem& i) { return i.name == name; });
  }
  Json ask(const std::string& name, Json extra = Json::object()) const {
    Json r{{"companyGuid", productionBooks().books.company.guid}, {"itemGuid", item(name).guid}, {"asOnDate", productionBooks().day}};
    for (auto& [k, v] : extra.items()) r[k] = v;
    return r;
  }
  Json read(const std::string& name, Json extra = Json::object()) { return run(StockSnapshotApi().read(ask(name, std::move(extra)))); }
  QString refusal(const std::string& name, Json extra = Json::object()) {
    try {
      read(name, std::move(extra));
    } catch (const FormatError& e) {
      return e.userMessage();
    }
    return QStringLiteral("accepted");
  }
};

std::string kindOf(const Json& reply) { return json::member(json::member(json::member(reply, "character"), "character"), "kind").get<std::string>(); }
std::string exactAt(const Json& row, const char* key) { return json::member(json::member(row, "exact_decimal"), key).get<std::string>(); }

TEST_F(StockProductionMatchesBooks, KindsListsAndConsumptionAreTheBooksJournals) {
  const ProductionBooks& p = productionBooks();
  ASSERT_FALSE(p.day.empty()) << "the small books hold no stock journal to shape the production on";
  syncBooks(p.books);
  const std::vector<BookJournal> journals = bookProduction(p.books, p.day);
  ASSERT_FALSE(journals.empty());
  const std::string month = p.day.substr(0, 6);

  std::vector<std::string> names = p.materials;
  names.push_back(p.finished);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    bool made = false, used = false;
    for (const BookJournal& j : journals) {
      made |= j.netOf(name) > 0;
      used |= j.netOf(name) < 0;
    }
    const Json reply = read(name, {{"withProduction", true}});
    EXPECT_EQ(kindOf(reply), made ? "Finished goods" : used ? "Raw material" : "Traded");
    EXPECT_EQ(json::member(json::member(reply, "presentation"), "show_consumption"), Json(used));

    // Both lists of the month, each entry a journal of the books with the other side's legs.
    for (const bool usage : {false, true}) {
      SCOPED_TRACE(usage ? "usage" : "materials");
      std::vector<std::pair<std::string, std::map<std::string, std::string>>> want;
      for (const BookJournal& j : journals) {
        const sb::Milli own = j.netOf(name);
        if ((usage ? own >= 0 : own <= 0) || j.voucher->date.substr(0, 6) != month) continue;
        std::map<std::string, std::string> legs;
        for (const auto& [n, q] : j.legs)
          if (n != name && (usage ? q > 0 : q < 0)) legs[n] = sb::quantityText(std::llabs(q));
        want.push_back({j.voucher->guid, legs});
      }
      const Json list = json::member(reply, usage ? "production_usage" : "production_materials");
      std::vector<std::pair<std::string, std::map<std::string, std::string>>> got;
      for (const Json& row : snapshotRows(json::member(list, "rows"))) {
        std::map<std::string, std::string> legs;
        for (const Json& leg : snapshotRows(json::member(row, "display_legs")))
          legs[leg["nm"].get<std::string>()] = exactAt(leg, "q");
        got.push_back({row["voucher_guid"].get<std::string>(), legs});
      }
      EXPECT_EQ(got, want);
      EXPECT_EQ(json::member(list, "state"), Json(want.empty() ? "no_activity" : "recorded"));
    }
    // The production journal itself: the finished good's materials are the two, each material's output the good.
    const Json own = json::member(reply, name == p.finished ? "production_materials" : "production_usage");
    ASSERT_FALSE(snapshotRows(json::member(own, "rows")).empty());
    // The production answer's side of the item names the other side's items.
    const Json side = json::member(reply["production"], name == p.finished ? "made" : "used");
    std::set<std::string> others;
    for (const Json& row : snapshotRows(json::member(side, "counterparts"))) others.insert(row["name"].get<std::string>());
    EXPECT_EQ(others.count(name == p.finished ? p.materials[0] : p.finished), 1u);

    // The month: what the journals used is consumed, what they made came in, and the month closes as the books.
    sb::Milli consumed = 0;
    for (const BookJournal& j : journals)
      if (j.voucher->date.substr(0, 6) == month && j.netOf(name) < 0) consumed -= j.netOf(name);
    const Json months = snapshotRows(json::member(json::member(reply, "movement"), "months"));
    ASSERT_FALSE(months.empty());
    const Json& last = months.back();
    EXPECT_EQ(last["month"], Json(month));
    EXPECT_EQ(exactAt(last, "consumed_quantity"), sb::quantityText(consumed));
    const size_t index = size_t(&item(name) - p.books.stockItems.data());
    EXPECT_EQ(exactAt(last, "closing_quantity"), sb::quantityText(sb::stockClosings(p.books, p.day)[index].quantity));
  }

  // A month section asked for that month lists the journal too.
  const Json section = read(p.finished, {{"section", "month"}, {"month", month}});
  bool listed = false;
  for (const Json& row : snapshotRows(json::member(section["production_materials"], "rows")))
    listed |= row["voucher_guid"] == Json(p.books.vouchers.back().guid);
  EXPECT_TRUE(listed);
}

TEST_F(StockProductionMatchesBooks, ServerFaultsAreRefused) {
  const ProductionBooks& p = productionBooks();
  ASSERT_FALSE(p.day.empty());
  syncBooks(p.books);
  const std::string name = p.finished;
  using S = cloud_standin::StockItemSnapshotSwitches;
  struct Case {
    const char* what;
    S switches;
    Json extra;
    const char* sentence;
  };
  const Case cases[] = {
      {"another as-on date", {.otherAsOnDate = true}, Json::object(), "Snapshot scope does not match its request."},
      {"offset as text", {.offsetAsText = true}, {{"batchOffset", 0}}, "Snapshot batch selection does not match its request."},
      {"an extra key in a month section", {.extraSectionKey = true}, {{"section", "month"}}, "Incomplete or unexpected snapshot section."},
      {"an extra key in a rates section", {.extraSectionKey = true}, {{"section", "rates"}}, "Incomplete or unexpected snapshot section."},
      {"no fault", {}, {{"batchOffset", 0}, {"section", "month"}}, "accepted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    routes.ingest->stockItemSnapshot = c.switches;
    EXPECT_EQ(refusal(name, c.extra), QString::fromUtf8(c.sentence));
  }
  // A new sync between two reads: each reply is accepted on its own, but the two are not one cut.
  routes.ingest->stockItemSnapshot = {.syncMovesEachRead = true};
  const Json first = read(name), second = read(name);
  EXPECT_NE(json::member(first["context"], "synced_at_utc"), json::member(second["context"], "synced_at_utc"));
  EXPECT_FALSE(sameStockSnapshotCut(first, second));
  routes.ingest->stockItemSnapshot = {};
  EXPECT_TRUE(sameStockSnapshotCut(read(name), read(name)));
}

}  // namespace stock_production_books_test
