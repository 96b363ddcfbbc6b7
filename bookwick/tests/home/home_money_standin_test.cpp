// The stand-in's sales dashboard and outstanding answers over the medium books synced into it, read by the
// home cards' readers and compared with the books themselves; and the speed of those reads and checks.
#include "core/clock.h"
#include "core/errors.h"
#include "kits/report/onb_outstanding.h"
#include "kits/report/onb_sales_repository.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "tests/question_bank/medium_books_groups.h"
#include "tests/sales_bill/sales_bill_cloud.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace home_money_standin_test {

using namespace sales_bill_cloud;
using namespace Qt::StringLiterals;
using qb_books::mediumBooks;
using qb_books::under;
using testing_support::run;

class HomeCardsMatchBooks : public SalesBillCloud {
 public:
  HomeCardsMatchBooks() {
    cloud_standin::wireRoutes(standin, routes, {"sales_dashboard", "home_money"});
    uploadSameBooks(mediumBooks(), false);
  }

  // Gives the readers a database whose two routes are the same rpc call through the fixture's
  // client. The route holds only a raw pointer to that client, so neither it nor the returned
  // database may be used after the fixture is gone.
  std::shared_ptr<OnbRemoteDb> db() const {
    ApiClient* c = client.get();
    const CallRoutePtr rpc = makeCallRoute([c](QString name, Json args) -> QCoro::Task<Json> {
      auto job = c->rpc(std::move(name), std::move(args));
      co_return co_await std::move(job);
    });
    return std::make_shared<OnbRemoteDb>(company, rpc, rpc);
  }

  // The period runs from the books' first day to their last, parsed from their yyyyMMdd text, so
  // no voucher inside the books' year falls outside it.
  static OnbPeriod wholeBooks() {
    const sb::Books& books = mediumBooks();
    OnbPeriod p = OnbPeriod::custom(QDate::fromString(qs(books.company.startingFrom), u"yyyyMMdd"_s),
                                    QDate::fromString(qs(books.company.endingAt), u"yyyyMMdd"_s));
    return p;
  }

  // The item of highest net sales in the period by the books: sales lines up, credit notes' down.
  static std::string topItem(const OnbPeriod& p) {
    // Sums are kept per item in paise, and the map's name order later settles ties.
    std::map<std::string, sb::Paise> sales;
    for (const sb::Voucher& v : mediumBooks().vouchers) {
      // Dates are compared as text, which gives calendar order only because both sides are written
      // year first at fixed width. Both ends of the period count as inside it.
      if (v.isCancelled || v.isOptional || v.isDeleted || v.date < p.from.toStdString() || v.date > p.to.toStdString()) continue;
      if (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote) continue;
      // The sign comes from the voucher kind and not from the stored amount, whose own sign is
      // dropped. Sales of 50000 paise and a credit note of 8000 for one item leave 42000.
      for (const sb::StockLine& s : v.stockLines) sales[s.itemName] += v.kind == sb::VoucherKind::Sales ? std::llabs(s.amount) : -std::llabs(s.amount);
    }
    std::string best;
    // Only a strictly larger sum replaces the best so far, so of two items with equal sales the
    // one earlier in name order wins. With no item lines at all the result is an empty name.
    for (const auto& [name, paise] : sales)
      if (best.empty() || paise > sales[best]) best = name;
    return best;
  }

  // A negative closing is a debit, that is, money a customer owes. Customers in credit are left
  // out rather than netted: closings of -12500 and 3000 paise give 125.00, not 95.00.
  static double debtorsOwe(const std::string& day) {
    const sb::Books& books = mediumBooks();
    // The closings run parallel to books.ledgers, so the same index must be used for both.
    const std::vector<sb::Paise> closings = sb::ledgerClosings(books, day);
    sb::Paise sum = 0;
    for (size_t i = 0; i < books.ledgers.size(); ++i)
      if (under(books, books.ledgers[i].parent, "Sundry Debtors") && closings[i] < 0) sum += -closings[i];
    return double(sum) / 100.0;
  }
};

TEST_F(HomeCardsMatchBooks, TopSellersFirstRowIsTheBooksBestItem) {
  const OnbPeriod p = wholeBooks();
  const OnbSalesRepository repo(db());
  const OnbSalesSnapshot s = run(repo.load(company, false, p));
  ASSERT_TRUE(s.itemRankingAvailable);
  ASSERT_FALSE(s.rankedItems.empty());
  EXPECT_EQ(s.rankedItems.front().label.toStdString(), topItem(p));
  EXPECT_GT(s.bills, 0);
  ASSERT_FALSE(s.rankedCustomers.empty());
  // Rows must run from largest to smallest, with equal neighbours allowed.
  for (size_t i = 1; i < s.rankedCustomers.size(); ++i) EXPECT_GE(s.rankedCustomers[i - 1].amount, s.rankedCustomers[i].amount);

  // Switches: sales without item lines; an echo of another company is refused whole.
  routes.ingest->salesDashboard = {"", true};
  EXPECT_FALSE(run(repo.load(company, false, p)).itemRankingAvailable);
  // The assignment replaces both switches at once, so item lines are back on and this read meets
  // only the wrong company.
  routes.ingest->salesDashboard = {"OTHER", false};
  EXPECT_THROW(run(repo.load(company, false, p)), FormatError);
}

TEST_F(HomeCardsMatchBooks, TheCollectTileIsTheCustomersDebitClosings) {
  const sb::Books& books = mediumBooks();
  const OnbOutstandingRepository rec(db(), OnbOsSide::receivable);
  // Counts the days with a non-zero total. Without it, books in which nobody owed anything would
  // pass by comparing zero with zero.
  int nonZero = 0;
  // The second day lies early in the year, so the answer has to follow the day asked for; a reply
  // that used the closing figures throughout would fail wherever the two days differ.
  for (const std::string& day : {books.company.endingAt, cloud_standin::addDays(books.company.startingFrom, 60)}) {
    const QDateTime ref(QDate::fromString(qs(day), u"yyyyMMdd"_s), QTime(23, 59));
    const OnbOutstandingSnapshot s = run(rec.load(ref, company, qs(books.company.startingFrom), false));
    // Totals are rupees held as doubles, so half a paisa of slack absorbs rounding while a
    // difference of one whole paisa still fails.
    EXPECT_NEAR(s.total, debtorsOwe(day), 0.005) << day;
    nonZero += s.total != 0;
    EXPECT_FALSE(s.bucketsFor(OnbOsView::afterPayments, OnbAgeClock::pastDue).empty());
    for (size_t i = 1; i < s.parties.size(); ++i) EXPECT_GE(s.parties[i - 1].amount, s.parties[i].amount);
  }
  EXPECT_GE(nonZero, 1);
  const OnbOutstandingRepository pay(db(), OnbOsSide::payable);
  const QDateTime end(QDate::fromString(qs(books.company.endingAt), u"yyyyMMdd"_s), QTime(12, 0));
  const OnbOutstandingSnapshot p = run(pay.load(end, company, std::nullopt, false));
  EXPECT_EQ(p.clocks.size(), 2u);
  // The books stay as they were; only the switch changes, and the same request through the same
  // reader must now read as empty.
  routes.ingest->homeMoney = {true};
  EXPECT_TRUE(run(pay.load(end, company, std::nullopt, false)).isEmpty());
}

// Two stand-ins in one process over the same books: a switch thrown on one bends that one's replies only.
TEST_F(HomeCardsMatchBooks, TwoStandinsKeepTheirOwnSwitches) {
  cloud_standin::CloudRoutes otherRoutes;
  otherRoutes.workspaces = routes.workspaces;
  otherRoutes.ingest->store = store.get();
  cloud_standin::CloudStandin other;
  ASSERT_TRUE(other.listen());
  other.addToken("tok-1", QStringLiteral("owner@example.com"));
  cloud_standin::wireRoutes(other, otherRoutes, {"workspaces", "ingest", "home_money"});
  ApiClient::Options options;
  // The address is asked for only after listen() has succeeded above.
  options.baseUrl = other.baseUrl();
  ApiClient otherClient(std::make_shared<QtHttpTransport>(), tokens, options);
  const Json ask{{"company_guid", company.toStdString()}, {"as_on", mediumBooks().company.endingAt}};
  // Asks for the payables through the given client and returns the company the reply says it is
  // about, which is the one field the switch bends.
  const auto scopeOf = [&](ApiClient& c) {
    return json::toStd(json::textOf(run(c.rpc(u"getFinalPayablesDashboard"_s, ask))["scope"], "company_guid"));
  };
  // A baseline before any switch is thrown; if it failed, the later comparisons would prove
  // nothing, so the test stops here.
  ASSERT_EQ(scopeOf(*client), company.toStdString());
  routes.ingest->homeMoney.payablesOtherCompany = true;
  EXPECT_EQ(scopeOf(*client), "elsewhere");
  EXPECT_EQ(scopeOf(otherClient), company.toStdString()) << "the other stand-in saw this one's switch";
  // Clears the first switch before throwing the other, so the isolation is checked in both
  // directions.
  routes.ingest->homeMoney = {};
  otherRoutes.ingest->homeMoney.payablesOtherCompany = true;
  EXPECT_EQ(scopeOf(*client), company.toStdString());
  EXPECT_EQ(scopeOf(otherClient), "elsewhere");
}

TEST_F(HomeCardsMatchBooks, ACompanyWithoutSyncedRowsKeepsTheFixture) {
  // An unknown company gets the fixed rows on this call, not an error or an empty list, so a
  // mistyped company elsewhere would show up as strange figures rather than as a failed call.
  const Json reply = run(client->rpc(u"getFinalReceivablesDashboard"_s, Json{{"companyGuid", "NOT-SYNCED"}, {"asOnDate", "20250331"}}));
  EXPECT_EQ(reply["answer"]["export_rows"][0]["customer"], "Gupta Stores") << reply.dump();
}

// Random books: each answer asked for its first rows ("row_limit", and the sales dashboard's "limit") keeps
// the whole side's totals, counts and bands, and its rows are the first of the whole answer's; the whole
// answer's totals are the straight sums of its rows and the books' own closings, credits (negative
// balances) included. The readers' top reads then say what their whole reads say.
class TopRowsOfRandomBooks : public SalesBillCloud {
 public:
  // No books are uploaded here, because the test generates and sends its own for each seed.
  TopRowsOfRandomBooks() { cloud_standin::wireRoutes(standin, routes, {"sales_dashboard", "home_money"}); }
  Json ask(const char* name, Json args) { return run(client->rpc(QString::fromLatin1(name), std::move(args))); }
  // Takes amounts sent either as numbers or as decimal text. Rounding is needed because 1.15 * 100
  // comes out just under 115 in a double, and cutting it off would lose a paisa. A null amount
  // throws and so fails the test.
  static sb::Paise paiseOf(const Json& v) {
    return std::llround((v.is_number() ? v.get<double>() : std::stod(v.get<std::string>())) * 100);
  }
  // Adds in whole paise, so long lists pick up no floating-point drift and the result can be
  // compared exactly. Empty rows give 0.
  static sb::Paise sumOf(const Json& rows, const char* key) {
    sb::Paise s = 0;
    for (const Json& r : rows) s += paiseOf(r[key]);
    return s;
  }
  // The closings of a group's ledgers on the day: debits (what customers owe) or credits.
  static std::pair<sb::Paise, sb::Paise> closings(const sb::Books& books, const std::string& day, const char* group) {
    const std::vector<sb::Paise> c = sb::ledgerClosings(books, day);
    sb::Paise debit = 0, credit = 0;
    // Each ledger adds to one side only, and nothing is netted: closings of -500, 0 and 200 give
    // {500, 200}. A zero closing goes to the credit side and adds nothing.
    for (size_t i = 0; i < books.ledgers.size(); ++i)
      if (under(books, books.ledgers[i].parent, group)) (c[i] < 0 ? debit : credit) += std::llabs(c[i]);
    return {debit, credit};
  }
  // A list shorter than n must come back complete: with n = 2, a whole list of one row expects one
  // row. The size check stops the helper before the loop could index past the end of either list.
  // A failed ASSERT leaves only this helper, and the calling test goes on.
  static void expectPrefix(const Json& top, const Json& whole, size_t n, const char* what) {
    ASSERT_TRUE(top.is_array() && whole.is_array()) << what;
    ASSERT_EQ(top.size(), std::min(n, whole.size())) << what;
    for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i], whole[i]) << what << " row " << i;
  }
  // Compares a top read limited to one party with the whole read. Totals, credits and the party
  // count must describe the full side, though the list itself holds one row at most.
  static void expectSameSnapshot(const OnbOutstandingSnapshot& top, const OnbOutstandingSnapshot& whole) {
    EXPECT_EQ(top.total, whole.total);
    EXPECT_EQ(top.creditTotal, whole.creditTotal);
    EXPECT_EQ(top.partyCount(), whole.partyCount());
    EXPECT_EQ(top.isEmpty(), whole.isEmpty());
    // Both lists must be empty or filled together, or front() below would be called on an empty
    // one.
    ASSERT_EQ(top.parties.empty(), whole.parties.empty());
    if (!whole.parties.empty()) {
      EXPECT_EQ(top.parties.size(), 1u);
      EXPECT_EQ(top.parties.front().name, whole.parties.front().name);
      EXPECT_EQ(top.parties.front().amount, whole.parties.front().amount);
    }
    // Equal sizes catch a view that only the top read has, which the loop over the whole read's
    // views would not visit.
    ASSERT_EQ(top.buckets.size(), whole.buckets.size());
    for (const auto& [key, bands] : whole.buckets) {
      const std::vector<OnbAgeBucket> mine = top.bucketsFor(key.first, key.second);
      ASSERT_EQ(mine.size(), bands.size());
      for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(mine[i].label, bands[i].label);
        EXPECT_EQ(mine[i].amount, bands[i].amount);
        EXPECT_EQ(mine[i].count, bands[i].count);
      }
    }
  }
};

TEST_F(TopRowsOfRandomBooks, TheFirstRowsOfAnAnswerKeepTheWholeFigures) {
  std::set<std::string> companies;
  int withCredits = 0;  // books where some party's balance sits on the other side
  // The seeds are fixed, so a failure can be repeated; the trace below names the seed that caused
  // it.
  for (const std::uint64_t seed : {101u, 202u, 303u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const sb::Books books = sb::generate(seed, sb::Size::Small);
    // Every request below picks its books by company guid, so two seeds sharing one would mix
    // their figures.
    ASSERT_TRUE(companies.insert(books.company.guid).second);
    sendBooks(books, false);
    const std::string co = books.company.guid, day = books.company.endingAt, from = books.company.startingFrom;
    const size_t n = 2;

    // What customers owe, and the credits they hold.
    const Json r1 = ask("getFinalReceivablesDashboard", {{"companyGuid", co}, {"asOnDate", day}})["answer"];
    // The answer is copied out of the temporary reply; a reference to it would dangle once the
    // statement ended.
    const Json r1Top = ask("getFinalReceivablesDashboard", {{"companyGuid", co}, {"asOnDate", day}, {"row_limit", n}})["answer"];
    const Json& totals = r1["company_totals"];
    // For customers the debit side is what they owe and the credit side is what we hold of theirs.
    const auto [owe, held] = closings(books, day, "Sundry Debtors");
    // There must be more rows than the limit, or the limited answer would equal the whole one
    // without anything having been cut.
    ASSERT_GT(r1["export_rows"].size(), n);
    EXPECT_EQ(sumOf(r1["export_rows"], "amount"), owe);
    EXPECT_EQ(paiseOf(totals["total_owed"]), owe);
    EXPECT_EQ(sumOf(totals["customer_credit_rows"], "credit_amount"), held);
    EXPECT_EQ(paiseOf(totals["customer_credit_total"]), held);
    EXPECT_EQ(totals["customers_owing"], r1["export_rows"].size());
    withCredits += held > 0;
    for (const char* k : {"total_owed", "customers_owing", "customer_credit_total", "customers_in_credit", "net_receivable"})
      EXPECT_EQ(r1Top["company_totals"][k], totals[k]) << k;
    expectPrefix(r1Top["export_rows"], r1["export_rows"], n, "R1 rows");
    // The one row_limit cuts the credit rows as well as the owing rows, while the totals above
    // still cover both in full.
    expectPrefix(r1Top["company_totals"]["customer_credit_rows"], totals["customer_credit_rows"], n, "R1 credit rows");

    // Their bills by age: each band the sum of the debtors' bands.
    const Json ageingAsk{{"company_guid", co}, {"from_date", from}, {"to_date", day}, {"method", "fifo_adjusted"}, {"clock", "due_date"}};
    // Copied and then extended, so the two requests differ in nothing but the limit.
    Json ageingTopAsk = ageingAsk;
    ageingTopAsk["row_limit"] = n;
    const Json r2 = ask("getFinalReceivablesAgeing", ageingAsk)["answer"], r2Top = ask("getFinalReceivablesAgeing", ageingTopAsk)["answer"];
    // The band names are taken from the reply itself and looked up in every row, so the check does
    // not depend on how the bands are named.
    for (const Json& band : r2["totals"]["bands"]) {
      sb::Paise sum = 0;
      for (const Json& row : r2["export_rows"]) sum += paiseOf(row["band_amounts"][band.get<std::string>()]);
      EXPECT_EQ(paiseOf(r2["totals"]["band_amounts"][band.get<std::string>()]), sum) << band;
    }
    for (const char* k : {"bands", "band_amounts", "band_counts", "gross_open_bills", "unapplied_credits", "net_receivable", "open_bill_count"})
      EXPECT_EQ(r2Top["totals"][k], r2["totals"][k]) << k;
    expectPrefix(r2Top["export_rows"], r2["export_rows"], n, "R2 rows");

    // What is owed to suppliers, and what they hold of ours.
    const auto [paid, owed] = closings(books, day, "Sundry Creditors");
    // The clock changes how bills are aged, not what is owed, so both passes are held to the same
    // closings worked out above.
    for (const char* clock : {"bill_date", "due_date"}) {
      SCOPED_TRACE(clock);
      const Json payAsk{{"company_guid", co}, {"as_on", day}, {"view", "summary"}, {"method", "fifo_adjusted"}, {"clock", clock}};
      Json payTopAsk = payAsk;
      payTopAsk["row_limit"] = n;
      const Json pay = ask("getFinalPayablesDashboard", payAsk), payTop = ask("getFinalPayablesDashboard", payTopAsk);
      const Json& position = pay["position"]["totals"];
      EXPECT_EQ(sumOf(pay["owed_rows"], "amount"), owed);
      EXPECT_EQ(paiseOf(position["total_owed"]), owed);
      EXPECT_EQ(sumOf(position["supplier_overpaid_rows"], "overpaid_amount"), paid);
      EXPECT_EQ(paiseOf(position["supplier_overpaid_total"]), paid);
      // One seed can add here twice, once per clock, so the counter only tells whether any credit
      // was seen, not in how many books.
      withCredits += paid > 0;
      for (const char* k : {"total_owed", "supplier_overpaid_total", "net_payable", "suppliers_owed", "suppliers_overpaid"})
        EXPECT_EQ(payTop["position"]["totals"][k], position[k]) << k;
      for (const char* k : {"bands", "band_amounts", "band_counts", "gross_open_bills", "unapplied_payments", "amount", "difference"})
        EXPECT_EQ(payTop["ageing"]["totals"][k], pay["ageing"]["totals"][k]) << k;
      expectPrefix(payTop["owed_rows"], pay["owed_rows"], n, "owed rows");
      expectPrefix(payTop["ageing"]["export_rows"], pay["ageing"]["export_rows"], n, "payables ageing rows");
    }

    // The readers: a side's top read says what its whole read says.
    const CallRoutePtr rpc = makeCallRoute([c = client.get()](QString name, Json args) -> QCoro::Task<Json> {
      auto job = c->rpc(std::move(name), std::move(args));
      co_return co_await std::move(job);
    });
    // Built inside the loop because the database is tied to one company, and each seed has its
    // own.
    const auto db = std::make_shared<OnbRemoteDb>(qs(co), rpc, rpc);
    const QDateTime ref(QDate::fromString(qs(day), u"yyyyMMdd"_s), QTime(0, 0));
    for (const OnbOsSide side : {OnbOsSide::receivable, OnbOsSide::payable}) {
      SCOPED_TRACE(toString(side).toStdString());
      const OnbOutstandingRepository repo(db, side);
      const OnbOutstandingSnapshot whole = run(repo.load(ref, qs(co), qs(from), false));
      // The limit of 1 is what expectSameSnapshot expects of the party list; changing it here
      // means changing that check too.
      const OnbOutstandingSnapshot top = run(repo.loadTopParties(ref, qs(co), qs(from), 1));
      expectSameSnapshot(top, whole);
    }

    // Sales over the books' year: the first rows of each ranked list and the lists' lengths.
    const OnbPeriod period = OnbPeriod::custom(QDate::fromString(qs(from), u"yyyyMMdd"_s), QDate::fromString(qs(day), u"yyyyMMdd"_s));
    // Both selections come from the same builder and differ only in the limit of 3, which the
    // prefix checks below repeat.
    const Json selection = onbSalesSelection(qs(co), period), topSelection = onbSalesSelection(qs(co), period, 3);
    const Json sales = ask("getFinalSalesDashboard", selection)["contribution"];
    const Json salesTop = ask("getFinalSalesDashboard", topSelection)["contribution"];
    int sections = 0;
    for (size_t t = 0; t < sales["tabs"].size(); ++t)
      for (size_t i = 0; i < sales["tabs"][t]["sections"].size(); ++i) {
        const Json& whole = sales["tabs"][t]["sections"][i];
        // Sections are paired by position, so a limit may shorten the rows but must not drop or
        // reorder tabs and sections.
        const Json& top = salesTop["tabs"][t]["sections"][i];
        SCOPED_TRACE(whole["id"].get<std::string>());
        ++sections;
        EXPECT_EQ(sumOf(whole["rows"], "amount"), paiseOf(whole["total"]));
        EXPECT_EQ(whole["matched_count"], whole["rows"].size());
        EXPECT_EQ(top["total"], whole["total"]);
        // The count describes the full list, not the rows sent: a list of 10 comes back with 3
        // rows and a matched count of 10.
        EXPECT_EQ(top["matched_count"], whole["matched_count"]);
        expectPrefix(top["rows"], whole["rows"], 3, "sales rows");
      }
    // Makes sure the loops above had something to check; a reply without tabs would otherwise
    // pass.
    EXPECT_GE(sections, 2);
    const OnbSalesRepository salesRepo(db);
    const OnbSalesSnapshot whole = run(salesRepo.load(qs(co), false, period));
    const OnbSalesSnapshot top = run(salesRepo.loadTopRows(qs(co), period, 3));
    EXPECT_EQ(top.netSales, whole.netSales);
    // The top read holds at most 3 customers but must still report how many there are, so its
    // count is compared with the length of the whole list.
    EXPECT_EQ(top.rankedCustomersCount(), qint64(whole.rankedCustomers.size()));
    EXPECT_EQ(top.rankedItemsMergedCount(), qint64(whole.rankedItems.size()));
    ASSERT_EQ(top.rankedCustomers.size(), std::min<size_t>(3, whole.rankedCustomers.size()));
    for (size_t i = 0; i < top.rankedCustomers.size(); ++i) EXPECT_EQ(top.rankedCustomers[i], whole.rankedCustomers[i]) << i;
    for (size_t i = 0; i < top.rankedItems.size(); ++i) EXPECT_EQ(top.rankedItems[i], whole.rankedItems[i]) << i;
  }
  // Guards the credit checks: if no seed had a balance on the other side, they would only have
  // compared zeros.
  EXPECT_GE(withCredits, 1);
}

}  // namespace home_money_standin_test
