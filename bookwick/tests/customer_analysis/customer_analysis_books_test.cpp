// End to end over the medium sample books uploaded as a sync sends them: for a busy customer and a financial
// year, the analysis's figures are the net sales this test works out from the books themselves (sales less
// credit notes on ledgers under Sales Accounts, before GST), a month's bills are exactly that month's, one opens
// through the analysis voucher check on the sales-bill page, a period change re-reads only its report, and
// another workspace's company is refused.
#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/customer_analysis_screen.h"
#include "final/customer_analysis/customer_promoted_swipes.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/stock_margin_routes.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "tests/customer_analysis/recorded_analysis_services.h"
#include "tests/customer_ledger/customer_books_checks.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <set>

namespace customer_analysis_books_test {

using namespace customer_books_cloud;
using customer_books_checks::counts;
using customer_books_checks::firstFinancialYear;
using customer_books_checks::paise;
using customer_books_checks::salesLedgerNames;
using customer_books_checks::waitWhile;

// The books' own figures: each sales or credit note of a party with its net credit to the ledgers whose
// primary group is Sales Accounts.
struct BookBill {
  std::string guid, party, date;
  bool creditNote = false;
  std::int64_t net = 0;
};

std::vector<BookBill> bookBills(const sb::Books& books) {
  const std::set<std::string> salesLedgers = salesLedgerNames(books);
  std::vector<BookBill> out;
  for (const sb::Voucher& v : books.vouchers) {
    if (!counts(v) || (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote)) continue;
    BookBill b{v.guid, v.partyLedgerName, v.date, v.kind == sb::VoucherKind::CreditNote, 0};
    bool any = false;
    for (const sb::LedgerLine& line : v.ledgerLines)
      if (salesLedgers.count(line.ledgerName)) {
        b.net += line.amount;
        any = true;
      }
    if (any) out.push_back(b);
  }
  return out;
}

std::int64_t netOf(const std::vector<BookBill>& bills, const std::string& party, const std::string& from,
                   const std::string& to) {
  std::int64_t n = 0;
  for (const BookBill& b : bills)
    if ((party.empty() || b.party == party) && b.date >= from && b.date <= to) n += b.net;
  return n;
}

class CustomerAnalysisBooks : public CustomerBooksCloud {
 public:
  CustomerAnalysisBooks() { cloud_standin::wireRoutes(standin, routes, {"customer_analysis"}); }
  Json ask(const char* name, const Json& request) { return run(cloudRoute()->call(QString::fromLatin1(name), request)); }
};

Json reportIn(const Json& reply, const char* id) {
  for (const Json& r : reply["reports"])
    if (r["id"] == id) return r;
  return Json();
}

using recorded_analysis::RecordedAnalysisServices;

TEST_F(CustomerAnalysisBooks, CustomerReportsMatchBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const std::vector<BookBill> bills = bookBills(books);
  std::map<std::string, int> busy;
  for (const BookBill& b : bills) ++busy[b.party];
  const auto top = std::max_element(busy.begin(), busy.end(), [](auto& a, auto& b) { return a.second < b.second; });
  ASSERT_NE(top, busy.end());
  const sb::Ledger* customer = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (l.name == top->first) customer = &l;
  ASSERT_TRUE(customer);
  // The books' first whole financial year, with the next one (the books run into it) to move to.
  std::string first = books.vouchers.front().date, last = first;
  for (const sb::Voucher& v : books.vouchers) {
    first = std::min(first, v.date);
    last = std::max(last, v.date);
  }
  const int year = std::stoi(first.substr(0, 4)) - (first.substr(4, 2) < "04" ? 1 : 0);
  ASSERT_GT(last, std::to_string(year + 1) + "0401") << "the books reach the next year";
  const std::string from = std::to_string(year) + "0401", to = std::to_string(year + 1) + "0331";
  SCOPED_TRACE(customer->name + " " + from);
  const Json scope{{"company_guid", company.toStdString()}, {"ledger_guid", customer->guid}, {"from_date", from},
                   {"to_date", to}};

  // The whole analysis: S1's two sides, S9's months, S5's share and S6's credit notes are the books'.
  const Json reply = ask("getFinalCustomerAnalysis", scope);
  const Json& sel = reply["selections"];
  const std::string cf = sel["compare_from_date"], ct = sel["compare_to_date"];
  EXPECT_EQ(ct, std::to_string(year) + "0331") << "the equal stretch just before";
  const Json s1 = reportIn(reply, "S1");
  ASSERT_EQ(s1["sides"].size(), 2u);
  EXPECT_EQ(paise(s1["sides"][0]["net_sales"]), netOf(bills, customer->name, from, to));
  EXPECT_EQ(paise(s1["sides"][1]["net_sales"]), netOf(bills, customer->name, cf, ct));
  EXPECT_NE(netOf(bills, customer->name, from, to), 0) << "the year has sales to compare";
  // The sales card names each bar by its own period and gives it that period's sales.
  {
    const QVariantList bars = hub_cards::salesFace(s1, 1.0).bars;
    ASSERT_EQ(bars.size(), 2);
    const QString now = customer_analysis::text(s1["sides"][0], "label"), before = customer_analysis::text(s1["sides"][1], "label");
    ASSERT_NE(now, before);
    const QVariantMap earlier = bars[0].toMap(), latest = bars[1].toMap();
    EXPECT_EQ(earlier.value(u"label"_qs).toString(), before);
    EXPECT_EQ(latest.value(u"label"_qs).toString(), now);
    EXPECT_EQ(latest.value(u"drill"_qs).toString(), u"side:current"_qs);
    EXPECT_EQ(earlier.value(u"drill"_qs).toString(), u"side:comparison"_qs);
    const std::int64_t a = netOf(bills, customer->name, from, to), b = netOf(bills, customer->name, cf, ct);
    EXPECT_NEAR(latest.value(u"ratio"_qs).toDouble(), double(std::max<std::int64_t>(a, 0)) / double(std::max({a, b, std::int64_t(1)})), 1e-9);
  }

  const Json s9 = reportIn(reply, "S9");
  ASSERT_EQ(s9["chart"]["points"].size(), 12u);
  std::string activeMonth;
  for (const Json& p : s9["chart"]["points"]) {
    const std::string m = p["key"];
    EXPECT_EQ(paise(p["value"]), netOf(bills, customer->name, m + "01", m + "31")) << m;
    if (p["has_activity"] == true && activeMonth.empty()) activeMonth = m;
  }
  const Json s5 = reportIn(reply, "S5");
  const double share = s5["share_view"]["current"]["share_pct"].get<double>();
  EXPECT_NEAR(share, 100.0 * double(netOf(bills, customer->name, from, to)) / double(netOf(bills, "", from, to)), 1e-9);
  if (netOf(bills, "", cf, ct) > 0) {
    EXPECT_NEAR(s5["share_view"]["comparison"]["share_pct"].get<double>(),
                100.0 * double(netOf(bills, customer->name, cf, ct)) / double(netOf(bills, "", cf, ct)), 1e-9);
  } else {
    EXPECT_TRUE(s5["share_view"]["comparison"]["share_pct"].is_null()) << "no company sales before the books";
  }
  // The share drill's two money charts hold the same figures: the customer's and the company's net sales,
  // the earlier period first, the latest marked "current".
  {
    const Json& velmora = s5["share_view"]["velmora"];
    const Json& customerBars = velmora["customer_chart"]["points"];
    const Json& companyBars = velmora["company_chart"]["points"];
    ASSERT_EQ(customerBars.size(), 2u);
    ASSERT_EQ(companyBars.size(), 2u);
    EXPECT_EQ(customerBars[1]["key"], "current");
    EXPECT_EQ(paise(customerBars[1]["value"]), netOf(bills, customer->name, from, to));
    EXPECT_EQ(paise(customerBars[0]["value"]), netOf(bills, customer->name, cf, ct));
    EXPECT_EQ(paise(companyBars[1]["value"]), netOf(bills, "", from, to));
    EXPECT_EQ(paise(companyBars[0]["value"]), netOf(bills, "", cf, ct));
    // A sentence only when both shares are figures.
    EXPECT_EQ(velmora["cause"].get<std::string>().empty(), netOf(bills, "", cf, ct) <= 0 || netOf(bills, "", from, to) <= 0);
  }
  // The bills behind S5's amounts, each with its report and drill key echoed: this customer's in either period
  // (and both for the movement), every party's with the company's total; a company bill of another party
  // opens through the voucher check.
  {
    Json drill = scope;
    drill["report_id"] = "S5";
    struct Side {
      const char* key;
      std::string party, from, to;
    } sides[] = {{"current", customer->name, from, to}, {"prior", customer->name, cf, ct},
                 {"company_current", "", from, to}, {"company_prior", "", cf, ct}};
    for (const Side& side : sides) {
      SCOPED_TRACE(side.key);
      drill["drill_key"] = side.key;
      const Json got = ask("getFinalCustomerAnalysisDrill", drill);
      EXPECT_EQ(got["report_id"], "S5");
      EXPECT_EQ(got["drill_key"], side.key);
      EXPECT_EQ(paise(got["total"]), netOf(bills, side.party, side.from, side.to));
      std::size_t count = 0;
      for (const BookBill& b : bills)
        if ((side.party.empty() || b.party == side.party) && b.date >= side.from && b.date <= side.to) ++count;
      EXPECT_EQ(got["metrics"][1]["value"], count);
      EXPECT_EQ(got["rows"].size(), std::min<std::size_t>(count, 200));
      if (!side.party.empty() || got["rows"].empty()) continue;
      Json open = drill;
      for (const Json& r : got["rows"])
        if (r["customer"] != customer->name) {
          open["voucher_guid"] = r["voucher_guid"];
          break;
        }
      ASSERT_TRUE(open.contains("voucher_guid"));
      EXPECT_EQ(ask("getFinalCustomerAnalysisVoucher", open)["voucher_guid"], open["voucher_guid"]);
    }
    drill["drill_key"] = "comparison";
    EXPECT_EQ(paise(ask("getFinalCustomerAnalysisDrill", drill)["total"]),
              netOf(bills, customer->name, from, to) + netOf(bills, customer->name, cf, ct));
  }
  const Json s6 = reportIn(reply, "S6");
  std::int64_t notes = 0, gross = 0;
  for (const BookBill& b : bills)
    if (b.party == customer->name && b.date >= from && b.date <= to) {
      if (b.creditNote) notes -= b.net;  // a credit note's net is a debit: negative
      else gross += b.net;
    }
  EXPECT_EQ(paise(s6["credit_note_comparison"]["current"]["credit_notes"]), notes);
  EXPECT_EQ(paise(s6["credit_note_comparison"]["current"]["gross_sales"]), gross);

  // S3's buying days are the customer's days of positive net sales over the history (here the year), its gaps
  // the days between them; the buying dates and one day's bills are the books'.
  const Json s3 = reportIn(reply, "S3");
  ASSERT_EQ(sel["history_from_date"], from);
  std::map<std::string, std::int64_t> dayNet;
  std::map<std::string, std::multiset<std::string>> daySales;
  for (const BookBill& b : bills)
    if (b.party == customer->name && b.date >= from && b.date <= to) {
      dayNet[b.date] += b.net;
      if (!b.creditNote) daySales[b.date].insert(b.guid);
    }
  std::vector<std::string> buying;
  for (const auto& [d, n] : dayNet)
    if (n > 0) buying.push_back(d);
  ASSERT_GE(buying.size(), 3u);
  const Json& bars = s3["chart"]["gap_bars"];
  ASSERT_EQ(bars.size(), buying.size() - 1);
  std::int64_t gapTotal = 0;
  for (size_t i = 0; i < bars.size(); ++i) {
    const auto day = [](const std::string& d) {
      return QDate::fromString(QString::fromStdString(d), u"yyyyMMdd"_qs);
    };
    const std::int64_t gap = day(buying[i]).daysTo(day(buying[i + 1]));
    EXPECT_EQ(bars[i]["days"], gap) << buying[i + 1];
    EXPECT_EQ(bars[i]["end_date"], buying[i + 1]);
    gapTotal += gap;
  }
  EXPECT_EQ(s3["chart"]["completed_gap_total_days"], gapTotal);
  for (const Json& m : s3["metrics"])
    if (m["key"] == "average_gap_days") {
      EXPECT_NEAR(m["value"].get<double>(), double(gapTotal) / double(bars.size()), 1e-9);
    }
  Json history = scope;
  history["report_id"] = "S3";
  history["drill_key"] = "buying_history";
  const Json dates = ask("getFinalCustomerAnalysisDrill", history);
  ASSERT_EQ(dates["buying_dates"].size(), buying.size());
  std::string manyDay, oneDay;
  for (size_t i = 0; i < buying.size(); ++i) {
    const Json& d = dates["buying_dates"][i];
    EXPECT_EQ(d["date"], buying[i]);
    EXPECT_EQ(paise(d["net_sales"]), dayNet[buying[i]]);
    EXPECT_EQ(d["voucher_count"], daySales[buying[i]].size());
    EXPECT_EQ(d.contains("single_voucher"), daySales[buying[i]].size() == 1) << buying[i];
    if (d.contains("single_voucher")) {
      EXPECT_EQ(daySales[buying[i]].count(d["single_voucher"]["voucher_guid"]), 1u);
    }
    (daySales[buying[i]].size() == 1 ? oneDay : manyDay) = buying[i];
  }
  for (const std::string& d : {oneDay, manyDay}) {
    if (d.empty()) continue;
    history["drill_key"] = "buying_day:" + d;
    const Json day = ask("getFinalCustomerAnalysisDrill", history);
    std::multiset<std::string> listed;
    for (const Json& r : day["rows"]) listed.insert(r["voucher_guid"].get<std::string>());
    EXPECT_EQ(listed, daySales[d]) << d;
    EXPECT_EQ(day["row_count"], daySales[d].size());
  }

  // The host on the S1 report page, a month's bills and one of them opened.
  std::vector<SalesBillSnapshotScope> opened;
  const auto services = std::make_shared<RecordedAnalysisServices>();
  services->voucherPages = std::make_shared<recorded_analysis::RecordedBillPages>(opened);
  CustomerAnalysisScreenState host;
  host.setServices(services);
  host.open(company, u"S1"_qs, scope, cloudRoute());
  waitWhile([&] { return host.status() == ScreenState::Status::Loading || host.status() == ScreenState::Status::Idle; });
  ASSERT_EQ(host.status(), ScreenState::Status::Loaded) << host.errorText().toStdString();
  CustomerAnalysisPageState& page = *host.page();
  ASSERT_EQ(page.body(), CustomerAnalysisPageState::Body::Report);
  EXPECT_EQ(paise((*page.shownReport())["sides"][0]["net_sales"]), netOf(bills, customer->name, from, to));

  ASSERT_FALSE(activeMonth.empty());
  Json drill = page.baseSelections(*page.shownReport());
  drill["report_id"] = "S9";
  drill["drill_key"] = "month:" + activeMonth;
  const Json rows = run(host.loadDrill(drill));
  std::multiset<std::string> listed, expected;
  std::string saleGuid, saleDate;
  for (const Json& r : rows["rows"]) listed.insert(r["voucher_guid"].get<std::string>());
  for (const BookBill& b : bills)
    if (b.party == customer->name && b.date.substr(0, 6) == activeMonth) {
      expected.insert(b.guid);
      if (!b.creditNote && saleGuid.empty()) {
        saleGuid = b.guid;
        saleDate = b.date;
      }
    }
  EXPECT_EQ(listed, expected);
  // The month's days hold exactly its bills and add up to its net sales; the supporting rows take the echo and
  // show the month.
  std::multiset<std::string> byDay;
  std::int64_t monthNet = 0;
  for (const Json& d : rows["month_activity"]["points"]) {
    monthNet += paise(d["value"]);
    for (const Json& v : d["voucher_rows"]) byDay.insert(v["voucher_guid"].get<std::string>());
  }
  EXPECT_EQ(byDay, expected);
  EXPECT_EQ(monthNet, netOf(bills, customer->name, activeMonth + "01", activeMonth + "31"));
  {
    std::unique_ptr<SupportingRowsState> month(page.openSupporting(*page.shownReport(), QString::fromStdString("month:" + activeMonth)));
    waitWhile([&] { return month->body() == SupportingRowsState::Body::Reading; });
    EXPECT_EQ(month->body(), SupportingRowsState::Body::Shown);
    EXPECT_EQ(month->presentation(), SupportingRowsState::Presentation::MonthRhythm);
    EXPECT_EQ(month->month()->daysModel()->count(), int(rows["month_activity"]["points"].size()));
  }
  ASSERT_FALSE(saleGuid.empty());
  Json row = drill;
  row["voucher_guid"] = saleGuid;
  run(host.voucher(row));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].voucherGuid.toStdString(), saleGuid);
  EXPECT_EQ(opened[0].fromDate.toString(u"yyyyMMdd"_qs).toStdString(), saleDate);

  // A period change re-reads only that report, for the next year against this one.
  const Json preset{{"grain", "year"}, {"current_key", "fy-" + std::to_string(year + 1)},
                    {"comparison_key", "fy-" + std::to_string(year)}};
  run(page.changeSalesPeriod(*page.shownReport(), preset));
  EXPECT_FALSE(page.errorOf(u"S1"_qs)) << "the stand-in's echo passes the page's check";
  ASSERT_TRUE(page.storedReply(u"S1"_qs));
  const Json reread = *page.storedReply(u"S1"_qs);
  EXPECT_EQ(paise(reread["sides"][0]["net_sales"]), netOf(bills, customer->name, std::to_string(year + 1) + "0401",
                                                          std::to_string(year + 2) + "0331"));
  EXPECT_EQ(paise(reread["sides"][1]["net_sales"]), netOf(bills, customer->name, from, to));
  const std::string percent = reread["performance"]["percent_label"];
  EXPECT_TRUE(percent.ends_with("% against the earlier period")) << percent << ": whole, not cut";
  EXPECT_FALSE(page.storedReply(u"S9"_qs));
  EXPECT_EQ(paise((*page.shownReport())["sides"][0]["net_sales"]), paise(reread["sides"][0]["net_sales"]));

  // A company of another workspace is refused.
  session.accountId = QStringLiteral("ws-2");
  for (const char* call : {"getFinalCustomerAnalysis", "getFinalCustomerAnalysisReportPage",
                           "getFinalCustomerAnalysisDrill", "getFinalCustomerAnalysisVoucher"}) {
    try {
      ask(call, drill);
      ADD_FAILURE() << call << ": another workspace read the analysis";
    } catch (const ServiceCodeError& e) {
      EXPECT_EQ(e.statusCode(), 403) << call;
      EXPECT_EQ(e.code(), "company_not_in_workspace") << call;
    }
  }
}

// The item side over the same books: I6's bridge runs from the earlier total through its steps to the later
// one to the paisa, both totals are the books' net sales, I1's item figures are the books' item lines, an item
// read again through the page answers for that item, and S6's credit notes with their item lines are the books'.
// The traded-margin finding stands for a customer whose counting sales or credit notes of the period carry
// goods, exactly when the traded-margin answer counts a sold item; not for one who sold nothing with goods then.
TEST_F(CustomerAnalysisBooks, TradedMarginFindingFollowsTheMarginAnswer) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const int year = firstFinancialYear(books);
  // One month, so that some of the year's customers bought goods in it and some did not.
  const std::string from = std::to_string(year) + "1001", to = std::to_string(year) + "1031";
  std::set<std::string> withGoods, inYear;
  for (const sb::Voucher& v : books.vouchers) {
    if (!counts(v) || (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote)) continue;
    if (v.date.substr(0, 4) == std::to_string(year) || v.date.substr(0, 4) == std::to_string(year + 1)) inYear.insert(v.partyLedgerName);
    if (v.date >= from && v.date <= to && !v.stockLines.empty()) withGoods.insert(v.partyLedgerName);
  }
  std::vector<const sb::Ledger*> sold, unsold;
  for (const sb::Ledger& l : books.ledgers) {
    if (withGoods.count(l.name) && sold.size() < 3) sold.push_back(&l);
    else if (!withGoods.count(l.name) && inYear.count(l.name) && unsold.size() < 2) unsold.push_back(&l);
  }
  ASSERT_FALSE(sold.empty());
  ASSERT_FALSE(unsold.empty()) << "a customer of the year without goods sold in the month";
  for (const auto* group : {&sold, &unsold})
    for (const sb::Ledger* l : *group) {
      SCOPED_TRACE(l->name);
      const Json reply = ask("getFinalCustomerAnalysis", Json{{"company_guid", company.toStdString()}, {"ledger_guid", l->guid},
                                                              {"from_date", from}, {"to_date", to}});
      bool listed = false, inDeck = false;
      for (const Json& r : reply["reports"]) listed = listed || r["id"] == "stock.customer_traded_margin";
      for (const Json& id : reply["deck"]) inDeck = inDeck || id == "stock.customer_traded_margin";
      const Json margin = cloud_standin::customerTradedMargin(
          store->connection(), Json{{"questionId", "stock.customer_traded_margin"}, {"companyGuid", company.toStdString()},
                                    {"customerGuid", l->guid}, {"fromDate", from}, {"toDate", to}});
      EXPECT_EQ(listed, group == &sold);
      EXPECT_EQ(inDeck, listed);
      EXPECT_EQ(listed, margin["summary"].value("sold_item_count", 0) > 0);
    }
}

// The concentration page on outstanding balances: the customer's and every debtor's debit closing at each
// period's end, each debtor's closing read alone as the oracle.
TEST_F(CustomerAnalysisBooks, ConcentrationByOutstandingIsTheDebtorsClosings) {
  const sb::Books& books = mediumBooks();
  upload(books);
  std::map<std::string, std::string> parentOf;
  for (const sb::Group& g : books.groups) parentOf[g.name] = g.parent;
  const auto debtor = [&](const sb::Ledger& l) {
    std::string g = l.parent;
    for (int i = 0; i < 64 && !g.empty(); ++i, g = parentOf.count(g) ? parentOf[g] : std::string())
      if (g == "Sundry Debtors") return true;
    return false;
  };
  const auto bills = bookBills(books);
  std::map<std::string, int> billCount;
  for (const BookBill& b : bills) ++billCount[b.party];
  const sb::Ledger* customer = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (debtor(l) && (!customer || billCount[l.name] > billCount[customer->name])) customer = &l;
  ASSERT_TRUE(customer);
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  const int year = std::stoi(last.substr(0, 4)) - (last.substr(4, 2) < "04" ? 1 : 0);
  const std::string from = std::to_string(year) + "0401", to = std::to_string(year + 1) + "0331";
  const Json page = ask("getFinalCustomerAnalysisReportPage",
                        Json{{"company_guid", company.toStdString()}, {"ledger_guid", customer->guid}, {"from_date", from},
                             {"to_date", to}, {"report_id", "S5"}, {"concentration_basis", "outstanding"}});
  const Json s5 = reportIn(page, "S5");
  ASSERT_TRUE(s5.is_object()) << page.dump().substr(0, 400);
  EXPECT_EQ(s5["concentration_basis"], "outstanding");
  const std::string compareTo = page["selections"]["compare_to_date"];
  pg_conn* conn = store->connection();
  const auto owing = [&](const std::string& name, const std::string& end) {
    return std::max<std::int64_t>(0, -stored_rows::ledgerOpeningPaise(conn, books.company.guid, name, cloud_standin::addDays(end, 1)));
  };
  std::int64_t whole = 0, wholeBefore = 0;
  int owingDebtors = 0;
  for (const sb::Ledger& l : books.ledgers)
    if (debtor(l)) {
      whole += owing(l.name, to);
      wholeBefore += owing(l.name, compareTo);
      owingDebtors += owing(l.name, to) > 0;
    }
  ASSERT_GT(owingDebtors, 1) << "the books have debtors owing at the year's end";
  EXPECT_EQ(paise(s5["metrics"][1]["value"]), owing(customer->name, to));
  EXPECT_EQ(paise(s5["metrics"][2]["value"]), whole);
  EXPECT_EQ(paise(s5["outstanding_view"]["prior"]["company_totals"]["positive_receivable_denominator"]), wholeBefore);
  EXPECT_EQ(s5["customers"].size(), std::size_t(owingDebtors));
}

TEST_F(CustomerAnalysisBooks, ItemReportsMatchBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const std::vector<BookBill> bills = bookBills(books);
  std::map<std::string, int> busy;
  for (const BookBill& b : bills) ++busy[b.party];
  const std::string party = std::max_element(busy.begin(), busy.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  const sb::Ledger* customer = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (l.name == party) customer = &l;
  ASSERT_TRUE(customer);
  std::string first = bills.front().date;
  for (const BookBill& b : bills) first = std::min(first, b.date);
  const int year = std::stoi(first.substr(0, 4)) - (first.substr(4, 2) < "04" ? 1 : 0) + 1;
  const std::string from = std::to_string(year) + "0401", to = std::to_string(year + 1) + "0331";
  const std::string cf = std::to_string(year - 1) + "0401", ct = std::to_string(year) + "0331";
  const Json scope{{"company_guid", company.toStdString()}, {"ledger_guid", customer->guid}, {"from_date", from},
                   {"to_date", to}, {"compare_from_date", cf}, {"compare_to_date", ct}};
  // The books' item values of the customer in each period: sales up, credit notes down.
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> items;  // current, comparison
  std::set<std::string> notes;
  std::map<std::string, size_t> noteLines;
  for (const sb::Voucher& v : books.vouchers) {
    if (!counts(v) || v.partyLedgerName != party) continue;
    if (v.kind != sb::VoucherKind::Sales && v.kind != sb::VoucherKind::CreditNote) continue;
    const bool now = v.date >= from && v.date <= to, before = v.date >= cf && v.date <= ct;
    if (!now && !before) continue;
    if (v.kind == sb::VoucherKind::CreditNote && now) {
      notes.insert(v.guid);
      noteLines[v.guid] = v.stockLines.size();
    }
    for (const sb::StockLine& l : v.stockLines) {
      const std::int64_t value = (v.kind == sb::VoucherKind::CreditNote ? -1 : 1) * std::llabs(l.amount);
      (now ? items[l.itemName].first : items[l.itemName].second) += value;
    }
  }
  ASSERT_FALSE(items.empty()) << "the customer buys goods";

  const Json reply = ask("getFinalCustomerAnalysis", scope);
  const Json i6 = reportIn(reply, "I6");
  const std::int64_t now = netOf(bills, party, from, to), before = netOf(bills, party, cf, ct);
  EXPECT_EQ(paise(i6["current_sales"]), now);
  EXPECT_EQ(paise(i6["previous_sales"]), before);
  std::int64_t walked = paise(i6["previous_sales"]);
  ASSERT_EQ(i6["bridge_steps"].size(), 6u);
  for (const Json& step : i6["bridge_steps"]) walked += paise(step["value"]);
  EXPECT_EQ(walked, paise(i6["current_sales"])) << "first total plus the steps is the last";
  EXPECT_EQ(paise(i6["sales_change"]), now - before);
  // The goods behind the bridge, with the bills' own amounts, sum to the change as well.
  Json drill = scope;
  drill["report_id"] = "I6";
  drill["drill_key"] = "movement_bills";
  const Json goods = ask("getFinalCustomerAnalysisDrill", drill);
  std::int64_t effects = 0;
  for (const Json& g : goods["item_rows"]) effects += paise(g["effect"]);
  std::int64_t billLevel = 0;
  for (const Json& step : i6["bridge_steps"])
    if (step["key"] == "bill_level_change") billLevel = paise(step["value"]);
  EXPECT_EQ(effects + billLevel, now - before);
  std::set<std::string> listed, expected;
  for (const Json& r : goods["rows"]) listed.insert(r["voucher_guid"].get<std::string>());
  for (const BookBill& b : bills)
    if (b.party == party && ((b.date >= from && b.date <= to) || (b.date >= cf && b.date <= ct))) expected.insert(b.guid);
  EXPECT_EQ(listed, expected);

  // I1: each item's two values are the books' item lines.
  const Json i1 = reportIn(reply, "I1");
  ASSERT_EQ(i1["rows"].size(), items.size());
  for (const Json& r : i1["rows"]) {
    const auto& [cur, prev] = items[r["key"].get<std::string>()];
    EXPECT_EQ(paise(r["display"]["details"][0]["value"]), cur) << r["key"];
    EXPECT_EQ(paise(r["display"]["details"][1]["value"]), prev) << r["key"];
    EXPECT_EQ(paise(r["display"]["value"]), cur - prev) << r["key"];
  }
  // Another item read again as the page reads it.
  CustomerAnalysisScreenState host;
  const auto services = std::make_shared<RecordedAnalysisServices>();
  host.setServices(services);
  host.open(company, u"I1"_qs, scope, cloudRoute());
  waitWhile([&] { return host.status() == ScreenState::Status::Loading || host.status() == ScreenState::Status::Idle; });
  ASSERT_EQ(host.status(), ScreenState::Status::Loaded) << host.errorText().toStdString();
  CustomerAnalysisPageState& page = *host.page();
  const std::string other = i1["rows"].back()["key"];
  run(page.selectItem(*page.shownReport(), QString::fromStdString(other)));
  ASSERT_TRUE(page.storedReply(u"I1"_qs)) << "the stand-in's echo passes the item check";
  const Json reread = *page.storedReply(u"I1"_qs);
  EXPECT_EQ(reread["selected_item_key"], other);
  EXPECT_EQ(paise(reread["metrics"][0]["value"]), items[other].first);

  // I6 read again for other dates, as its date control asks: the echo passes and the totals are the books'.
  CustomerAnalysisScreenState movement;
  movement.setServices(services);
  movement.open(company, u"I6"_qs, scope, cloudRoute());
  waitWhile([&] { return movement.status() == ScreenState::Status::Loading || movement.status() == ScreenState::Status::Idle; });
  ASSERT_EQ(movement.status(), ScreenState::Status::Loaded) << movement.errorText().toStdString();
  const std::string nf = std::to_string(year) + "1001", nt = std::to_string(year + 1) + "0331";
  const std::string pf = std::to_string(year) + "0401", pt = std::to_string(year) + "0930";
  const Json custom{{"grain", "custom"}, {"comparison_mode", "custom"}, {"from_date", nf}, {"to_date", nt},
                    {"compare_from_date", pf}, {"compare_to_date", pt}};
  run(movement.page()->changeSalesPeriod(*movement.page()->shownReport(), custom));
  EXPECT_FALSE(movement.page()->errorOf(u"I6"_qs)) << "the stand-in's echo passes the period check";
  ASSERT_TRUE(movement.page()->storedReply(u"I6"_qs));
  const Json halves = *movement.page()->storedReply(u"I6"_qs);
  EXPECT_EQ(paise(halves["current_sales"]), netOf(bills, party, nf, nt));
  EXPECT_EQ(paise(halves["previous_sales"]), netOf(bills, party, pf, pt));

  // S6's credit notes of this period, each with its item lines.
  Json cn = scope;
  cn["report_id"] = "S6";
  cn["drill_key"] = "credit_notes:current";
  const Json vouchers = ask("getFinalCustomerAnalysisDrill", cn);
  EXPECT_EQ(vouchers["report_id"], "S6");
  EXPECT_EQ(vouchers["drill_key"], "credit_notes:current");
  std::set<std::string> got;
  for (const Json& r : vouchers["rows"]) {
    got.insert(r["voucher_guid"].get<std::string>());
    EXPECT_EQ(r["item_lines"].size(), noteLines[r["voucher_guid"].get<std::string>()]);
  }
  EXPECT_EQ(got, notes);
  std::int64_t returns = 0;
  for (const BookBill& b : bills)
    if (b.party == party && b.creditNote && b.date >= from && b.date <= to) returns -= b.net;
  EXPECT_EQ(paise(vouchers["totals"]["returns"]), returns);
  EXPECT_EQ(paise(reportIn(reply, "S6")["credit_note_comparison"]["current"]["credit_notes"]), returns);
  // The switch for the other period's key.
  routes.customerAnalysis->otherDrillKey = true;
  EXPECT_EQ(ask("getFinalCustomerAnalysisDrill", cn)["drill_key"], "credit_notes:comparison");
  routes.customerAnalysis->otherDrillKey = false;
}

// Each bad reply the stand-in gives on demand meets its check: a state "error" is the page's read failure, a
// reply for another ledger is refused by the host, and a re-read echoing a date as a number or a period request
// with a key more is the report's own error, nothing stored.
TEST_F(CustomerAnalysisBooks, BadRepliesMeetTheirChecks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  const std::vector<BookBill> bills = bookBills(books);
  std::string first = bills.front().date;
  for (const BookBill& b : bills) first = std::min(first, b.date);
  const int year = std::stoi(first.substr(0, 4)) - (first.substr(4, 2) < "04" ? 1 : 0);
  const sb::Ledger* customer = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (!customer && l.name == bills.front().party) customer = &l;
  ASSERT_TRUE(customer);
  const Json scope{{"company_guid", company.toStdString()}, {"ledger_guid", customer->guid},
                   {"from_date", std::to_string(year) + "0401"}, {"to_date", std::to_string(year + 1) + "0331"}};
  cloud_standin::CustomerAnalysisSwitches& sw = *routes.customerAnalysis;
  const auto opened = [&](CustomerAnalysisScreenState& host) {
    host.open(company, u"S1"_qs, scope, cloudRoute());
    waitWhile([&] { return host.status() == ScreenState::Status::Loading || host.status() == ScreenState::Status::Idle; });
  };
  {
    sw = {};
    sw.errorState = true;
    CustomerAnalysisScreenState host;
    opened(host);
    ASSERT_EQ(host.status(), ScreenState::Status::Loaded);
    EXPECT_EQ(host.page()->body(), CustomerAnalysisPageState::Body::Failed);
  }
  {
    sw = {};
    sw.otherLedger = true;
    CustomerAnalysisScreenState host;
    opened(host);
    EXPECT_EQ(host.status(), ScreenState::Status::Failed);
    EXPECT_EQ(host.errorText(), kAnalysisRetry);
  }
  {
    // Two reports with one id: the later is the one shown.
    sw = {};
    sw.duplicateIds = true;
    CustomerAnalysisScreenState host;
    opened(host);
    ASSERT_EQ(host.status(), ScreenState::Status::Loaded) << host.errorText().toStdString();
    ASSERT_EQ(host.page()->body(), CustomerAnalysisPageState::Body::Report);
    EXPECT_TRUE(host.page()->reportTitle().endsWith(u" (later)"_qs)) << host.page()->reportTitle().toStdString();
  }
  {
    // Items that are not maps are passed over; the report beside them still shows.
    sw = {};
    sw.nonMapItems = true;
    CustomerAnalysisScreenState host;
    opened(host);
    ASSERT_EQ(host.status(), ScreenState::Status::Loaded) << host.errorText().toStdString();
    ASSERT_EQ(host.page()->body(), CustomerAnalysisPageState::Body::Report);
    ASSERT_TRUE(host.page()->shownReport());
    EXPECT_EQ(customer_analysis::text(*host.page()->shownReport(), "id"), u"S1"_qs);
  }
  {
    // A deck id without its report: the deck still names S5; the host opened for it refuses the reply (its
    // read failure, with "Try again"), and the whole analysis lists every other report but not S5.
    sw = {};
    sw.deckWithoutReport = true;
    const Json reply = ask("getFinalCustomerAnalysis", scope);
    bool listed = false;
    for (const Json& id : reply["deck"]) listed = listed || id == "S5";
    EXPECT_TRUE(listed);
    for (const Json& r : reply["reports"]) EXPECT_NE(r["id"], "S5");
    CustomerAnalysisScreenState host;
    host.open(company, u"S5"_qs, scope, cloudRoute());
    waitWhile([&] { return host.status() == ScreenState::Status::Loading || host.status() == ScreenState::Status::Idle; });
    EXPECT_EQ(host.status(), ScreenState::Status::Failed);
    EXPECT_EQ(host.errorText(), kAnalysisRetry);
    EXPECT_EQ(host.page()->reportView(), CustomerAnalysisPageState::ReportView::None);
    CustomerAnalysisScreenState all;
    all.open(company, std::nullopt, scope, cloudRoute());
    waitWhile([&] { return all.status() == ScreenState::Status::Loading || all.status() == ScreenState::Status::Idle; });
    ASSERT_EQ(all.status(), ScreenState::Status::Loaded) << all.errorText().toStdString();
    ASSERT_EQ(all.page()->body(), CustomerAnalysisPageState::Body::Hub);
    // The deck still names S5: that page alone says it could not be read.
    for (const QVariant& row : all.page()->hub()->deckRows())
      EXPECT_EQ(row.toMap().value(u"readable"_qs).toBool(), row.toMap().value(u"id"_qs) != u"S5"_qs);
    all.page()->showAllReports(true);
    ASSERT_EQ(all.page()->body(), CustomerAnalysisPageState::Body::AllReports);
    QStringList keys;
    for (const QVariant& row : all.page()->allReports()) keys << row.toMap().value(u"key"_qs).toString();
    EXPECT_FALSE(keys.contains(u"all-report-S5"_qs));
    EXPECT_TRUE(keys.contains(u"all-report-S1"_qs));
  }
  for (const int which : {0, 1}) {
    sw = {};
    CustomerAnalysisScreenState host;
    opened(host);
    ASSERT_EQ(host.status(), ScreenState::Status::Loaded) << host.errorText().toStdString();
    CustomerAnalysisPageState& page = *host.page();
    ASSERT_EQ(page.body(), CustomerAnalysisPageState::Body::Report);
    (which == 0 ? sw.dateAsNumber : sw.extraPeriodKey) = true;
    const Json preset{{"grain", "year"}, {"current_key", "fy-" + std::to_string(year + 1)},
                      {"comparison_key", "fy-" + std::to_string(year)}};
    run(page.changeSalesPeriod(*page.shownReport(), preset));
    EXPECT_TRUE(page.errorOf(u"S1"_qs)) << which;
    EXPECT_FALSE(page.storedReply(u"S1"_qs)) << which;
  }
  sw = {};
}

}  // namespace customer_analysis_books_test
