// The home boxes' cloud answers over the medium books synced into the stand-in (with a sub-group under Sales
// Accounts and one under Indirect Expenses, and a sales ledger moved under Direct Incomes, so nesting and the income heads count), each
// figure against the books' own sums: over each financial year and one quarter, the chart by month or by
// week. Then the switches, the faults and the checks the readers make of each reply's shape.
#include "core/service_code_error.h"
#include "final_records/final_question_answer.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/home_activity_routes.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/question_answers.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QElapsedTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <regex>

namespace home_figures_books_test {

using namespace home_books_cloud;

// A reply's figure may come as a decimal string or as a number, and both end as whole paise so
// they compare exactly with the books' integers. The rounding matters: 0.29 * 100 is a hair under
// 29 in a double, and a plain cast would give 28. A string that doesn't start with a number, or a
// null, throws and fails the test.
sb::Paise paise(const Json& v) {
  if (v.is_string()) return std::llround(std::stod(v.get<std::string>()) * 100);
  return std::llround(v.get<double>() * 100);
}

// The fixture shared by the tests below. Its helpers each put one home question for the current
// company over a period, with the argument names that call expects: some take companyGuid and
// fromDate, others company_guid and from_date. The company must be set before a helper is called.
class HomeFiguresBooks : public HomeBooksCloud {
 protected:
  HomeFiguresBooks() { cloud_standin::registerHomeActivityRoutes(standin, cloud); }
  // Waits for the reply and hands back its JSON. A refused or failed call leaves run as an
  // exception, so the checks that expect a status go through failedWith or a catch instead.
  Json ask(const char* name, Json args) { return run(client->rpc(QString::fromLatin1(name), std::move(args))); }
  Json sales(const std::string& from, const std::string& to, const std::string& cf = {}, const std::string& ct = {}) {
    Json a{{"companyGuid", company.toStdString()}, {"fromDate", from}, {"toDate", to}};
    // The first compare date decides for both: with it empty, neither key is sent, rather than two
    // blank ones.
    if (!cf.empty()) a["compareFromDate"] = cf, a["compareToDate"] = ct;
    return ask("getFinalSalesSummary", a);
  }
  // The limit of 10 caps the rows that come back but not row_count, so a caller that compares rows
  // with the books has to allow for the cap.
  Json purchase(const std::string& from, const std::string& to) {
    return ask("getFinalPurchaseQuestion", {{"question_id", "purchase.overview"}, {"company_guid", company.toStdString()},
                                            {"from_date", from}, {"to_date", to}, {"search", ""}, {"offset", 0}, {"limit", 10}});
  }
  Json profit(const std::string& from, const std::string& to) {
    return ask("getFinalProfit", {{"company_guid", company.toStdString()}, {"from_date", from}, {"to_date", to}});
  }
  Json income(const std::string& from, const std::string& to) {
    return ask("getFinalSalesIncomeQuestion", {{"question_id", "sales_income.overview"}, {"company_guid", company.toStdString()},
                                               {"from_date", from}, {"to_date", to}, {"limit", 10}, {"offset", 0}});
  }
  Json expenses(const std::string& from, const std::string& to) {
    return ask("getFinalQuestionAnswer", {{"questionId", "expenses.money_went"}, {"companyGuid", company.toStdString()},
                                          {"fromDate", from}, {"toDate", to}, {"selections", Json::object()}});
  }
};

// What the readers check of each reply before they take a figure from it.
void expectSalesSummaryShape(const Json& r, const std::string& from, const std::string& to) {
  // A failed ASSERT in a helper leaves just the helper; the test that called it goes on with its
  // own checks.
  ASSERT_EQ(r["page_id"], "sales.dashboard.summary");
  const Json& s = r["summary"];
  for (const char* f : {"net_sales", "gross_sales", "returns", "gst", "other_invoice_adjustments", "invoice_value", "bills",
                        "previous_net_sales", "change", "change_pct"})
    EXPECT_TRUE(s.contains(f)) << f;
  ASSERT_TRUE(s["chart"].is_array());
  static const std::regex six("^[0-9]{6}$");
  for (const Json& p : s["chart"]) {
    ASSERT_TRUE(p["key"].is_string() && p["label"].is_string() && p["value"].is_number()) << p.dump();
    // Month and week points share one list. A month point names its own period and a week point
    // doesn't, so the period checks that follow are for months alone: key 202404 must go with
    // dates such as 20240401 and 20240430.
    const bool month = p.contains("period_from_date") && !p["period_from_date"].is_null();
    if (!month) continue;
    const std::string key = p["key"], pf = p["period_from_date"], pt = p["period_to_date"];
    EXPECT_TRUE(std::regex_match(key, six)) << key;
    EXPECT_EQ(pf.substr(0, 6), key);
    EXPECT_EQ(pt.substr(0, 6), key);
    // Dates are yyyyMMdd text, so comparing the strings puts them in calendar order. A month's
    // period may not reach outside the window asked for.
    EXPECT_TRUE(pf <= pt && pf >= from && pt <= to) << p.dump();
  }
}

void expectPurchaseShape(const Json& r) {
  EXPECT_EQ(r["question_id"], "purchase.overview");
  EXPECT_EQ(r["question"]["id"], "purchase.overview");
  EXPECT_EQ(r["question"]["destination"], "built_purchase_question");
  EXPECT_TRUE(r["question"]["wording"].is_string());
  // These tags must hold something here, while the income reply below need only carry them.
  for (const char* t : {"entity", "variable", "answer", "date_basis"}) EXPECT_FALSE(r["question"]["tags"][t].empty()) << t;
  EXPECT_TRUE(r["rows"].is_array() && r["field_info"].is_object());
  EXPECT_TRUE(r["basis"].is_string() && r["info"].is_string());
  EXPECT_EQ(r["hero"]["kind"], "money");
  EXPECT_TRUE(r["hero"]["label"].is_string());
  EXPECT_TRUE(r["row_count"].is_number_integer() && r["shown_count"].is_number_integer() && r["has_more"].is_boolean());
  // shown_count is this page's share and row_count the whole list, so the first can equal the
  // second but not pass it.
  EXPECT_LE(r["shown_count"].get<std::int64_t>(), r["row_count"].get<std::int64_t>());
  // The next offset is read just when more rows are promised; what the last page puts there
  // doesn't matter.
  if (r["has_more"] == true) {
    EXPECT_GT(r["next_offset"].get<std::int64_t>(), 0);
  }
  for (const Json& row : r["rows"]) EXPECT_TRUE(row["key"].is_string() && row["label"].is_string() && row["value"].is_number());
  for (const Json& c : r["export"]["columns"]) EXPECT_TRUE(c["key"].is_string() && c["label"].is_string());
}

// Close to the purchase shape but not the same: the hero and row amounts are strings under
// "amount", and the export columns are plain strings rather than objects with a key and a label.
void expectIncomeShape(const Json& r) {
  EXPECT_EQ(r["question"]["destination"], "built_sales_income_question");
  EXPECT_EQ(r["question"]["id"], "sales_income.overview");
  EXPECT_TRUE(r["rows"].is_array() && r["field_info"].is_object() && r["hero"]["amount"].is_string());
  for (const char* t : {"entity", "variable", "answer", "date_basis"}) EXPECT_TRUE(r["question"]["tags"].contains(t)) << t;
  // drill has to be there and be null, whereas the four keys after it must be absent altogether.
  // Since contains is true for a null value, sending one of those as null fails.
  EXPECT_TRUE(r["selections"].contains("drill") && r["selections"]["drill"].is_null());
  for (const char* k : {"root_group_guid", "ledger_guid", "compare_from_date", "compare_to_date"})
    EXPECT_FALSE(r["selections"].contains(k)) << k;
  for (const Json& row : r["rows"]) {
    EXPECT_TRUE(row["key"].is_string() && row["label"].is_string() && row["amount"].is_string()) << row.dump();
    EXPECT_TRUE(row["bar_fraction"].get<double>() >= 0 && row["bar_fraction"].get<double>() <= 1);
  }
  for (const Json& c : r["export"]["columns"]) EXPECT_TRUE(c.is_string());
}

// Puts the same questions over three windows and works out each expected figure from the generated
// books, not from another reply, so an error shared by two answers still shows. A period without
// bookings comes last.
TEST_F(HomeFiguresBooks, EveryHomeFigureIsTheBooksOverEachYearAndAQuarter) {
  QElapsedTimer took;
  took.start();
  sync();
  const sb::Books& b = books();
  // A year ends the day before its next anniversary: a start of 20240401 gives 20250331. The
  // second year ends where the books do.
  const std::string fy1 = b.company.startingFrom, fy1End = ymd(day(fy1).addYears(1).addDays(-1));
  const std::string fy2 = ymd(day(fy1).addYears(1)), fy2End = b.company.endingAt;
  // The quarter is the fourth to sixth months of the first year: with books from 20240401 it runs
  // from 20240701 to 20240930.
  const std::string q = ymd(day(fy1).addMonths(3)), qEnd = ymd(day(fy1).addMonths(6).addDays(-1));
  struct Window {
    std::string from, to, compareFrom, compareTo;
    bool monthly;
  };
  // The first and third windows are compared with dates before the books begin, the second with
  // the full first year, so both a comparison outside the books and one inside them are covered.
  const std::vector<Window> windows{{fy1, fy1End, ymd(day(fy1).addYears(-1)), ymd(day(fy1End).addYears(-1)), true},
                                    {fy2, fy2End, fy1, fy1End, true},
                                    {q, qEnd, ymd(day(q).addYears(-1)), ymd(day(qEnd).addYears(-1)), false}};
  for (const Window& w : windows) {
    SCOPED_TRACE(w.from + "-" + w.to);
    // Nets are signed as the books sign them, credits positive and debits negative. Sales and
    // incomes are therefore compared as they stand, while purchases and expenses, shown as
    // positive figures, are negated first.
    const Expected e = expected(w.from, w.to);
    // Were these nets zero, the equalities further down could hold for a reply that had read
    // nothing.
    ASSERT_NE(e.net(kSalesRoot), 0);
    ASSERT_NE(e.net("Direct Incomes"), 0) << "the moved ledger books something";

    // Net sales, the chart by month or by week, the comparison.
    const Json s = sales(w.from, w.to, w.compareFrom, w.compareTo);
    expectSalesSummaryShape(s, w.from, w.to);
    // The whole object is compared, so an extra key in the selection fails as surely as a wrong
    // date.
    EXPECT_EQ(s["selection"], (Json{{"company_guid", company.toStdString()}, {"from_date", w.from}, {"to_date", w.to},
                                    {"previous_from_date", w.compareFrom}, {"previous_to_date", w.compareTo}}));
    EXPECT_EQ(paise(s["summary"]["net_sales"]), e.net(kSalesRoot));
    EXPECT_EQ(paise(s["summary"]["previous_net_sales"]), expected(w.compareFrom, w.compareTo).net(kSalesRoot));
    EXPECT_EQ(s["summary"]["state"], "available");
    const Json& chart = s["summary"]["chart"];
    sb::Paise charted = 0;
    if (w.monthly) {
      ASSERT_EQ(chart.size(), 12u);
      for (size_t i = 0; i < 12; ++i) {
        const QDate first = day(w.from).addMonths(int(i));
        EXPECT_EQ(chart[i]["key"], first.toString(QStringLiteral("yyyyMM")).toStdString());
        EXPECT_EQ(paise(chart[i]["value"]), e.between(kSalesRoot, ymd(first), ymd(first.addMonths(1).addDays(-1)))) << i;
        charted += paise(chart[i]["value"]);
      }
    } else {
      // Both end days count, and a part week gets a point of its own. July to September is 92
      // days, so (92 + 6) / 7 gives 14 points: 13 full weeks cover 91 days and the last point
      // holds a single day.
      const qint64 days = day(w.from).daysTo(day(w.to)) + 1;
      ASSERT_EQ(qint64(chart.size()), (days + 6) / 7);
      for (size_t i = 0; i < chart.size(); ++i) {
        const QDate first = day(w.from).addDays(7 * qint64(i));
        EXPECT_EQ(chart[i]["key"], ymd(first));
        EXPECT_FALSE(chart[i].contains("period_from_date"));
        // The last week is cut at the window's end. One starting on 20240930 would run to
        // 20241006, and the smaller of the two date strings brings it back to 20240930.
        EXPECT_EQ(paise(chart[i]["value"]), e.between(kSalesRoot, ymd(first), std::min(w.to, ymd(first.addDays(6))))) << i;
        charted += paise(chart[i]["value"]);
      }
    }
    // With each point already checked, the sum shows that the points together cover the window
    // without a gap or an overlap.
    EXPECT_EQ(charted, e.net(kSalesRoot));

    // Net purchase, its month trend.
    const Json p = purchase(w.from, w.to);
    expectPurchaseShape(p);
    EXPECT_EQ(p["state"], "available");
    EXPECT_EQ(p["selection"], (Json{{"company_guid", company.toStdString()}, {"from_date", w.from}, {"to_date", w.to}, {"search", ""}}));
    EXPECT_EQ(paise(p["hero"]["value"]), -e.net("Purchase Accounts"));
    const Json& trend = p["trend"]["rows"];
    // The purchase trend stays monthly even where the sales chart turns to weeks, so the quarter
    // has three points.
    ASSERT_EQ(trend.size(), w.monthly ? 12u : 3u);
    for (size_t i = 0; i < trend.size(); ++i) {
      const QDate first = day(w.from).addMonths(int(i));
      EXPECT_EQ(trend[i]["month"], first.toString(QStringLiteral("yyyyMM")).toStdString());
      EXPECT_EQ(paise(trend[i]["value"]), -e.between("Purchase Accounts", ymd(first), ymd(first.addMonths(1).addDays(-1)))) << i;
    }
    // Each Purchase ledger with lines in the period: its net and its count of lines.
    std::size_t booked = 0;
    // Each match adds one, the comparison counting as 0 or 1. With 14 such ledgers, row_count must
    // be 14 while the rows stop at the 10 that purchase asks for.
    for (const auto& [name, root] : e.rootOf) booked += root == "Purchase Accounts";
    ASSERT_GT(booked, 0u);
    EXPECT_EQ(p["row_count"], booked);
    ASSERT_EQ(p["rows"].size(), std::min<std::size_t>(booked, 10));
    for (const Json& row : p["rows"]) {
      const std::string name = row["label"];
      // at throws for a name the books don't have in this period, so an invented row fails the
      // test instead of being compared with zero.
      EXPECT_EQ(e.rootOf.at(name), "Purchase Accounts") << name;
      EXPECT_EQ(paise(row["value"]), -e.ledger.at(name)) << name;
      EXPECT_EQ(row["voucher_count"], e.lines.at(name)) << name;
    }

    // The profit statement: the cost heads, stock at both ends, the profit.
    const Json pr = profit(w.from, w.to);
    EXPECT_EQ(pr["state"], "available");
    EXPECT_EQ(pr["from_date"], w.from);
    EXPECT_EQ(pr["to_date"], w.to);
    ASSERT_TRUE(pr["figures"].is_object() && pr["lists"].is_object());
    const Json& f = pr["figures"];
    // Figures must be plain decimal text with exactly two places: -1250.00 passes, 1250.5 and
    // 1,250.00 don't.
    for (const auto& [k, v] : f.items()) EXPECT_TRUE(v.is_string() && std::regex_match(v.get<std::string>(), std::regex("^-?[0-9]+\\.[0-9]{2}$"))) << k;
    // Opening stock is the value at the close of the day before the window, so consecutive windows
    // meet without counting a day twice.
    const sb::Paise opening = stockValue(ymd(day(w.from).addDays(-1))), closing = stockValue(w.to);
    ASSERT_NE(closing, 0);
    EXPECT_EQ(paise(f["purchases"]), -e.net("Purchase Accounts"));
    EXPECT_EQ(paise(f["direct_expenses"]), -e.net("Direct Expenses"));
    EXPECT_EQ(paise(f["indirect_expenses"]), -e.net("Indirect Expenses"));
    EXPECT_EQ(paise(f["sales"]), e.net(kSalesRoot));
    EXPECT_EQ(paise(f["direct_income"]), e.net("Direct Incomes"));
    EXPECT_EQ(paise(f["closing_stock"]), closing);
    EXPECT_EQ(paise(f["opening_stock"]), opening);
    // The costs are already negative, so the heads are simply added and the change in stock put on
    // top. Sales of 100, purchases of -60, closing stock of 30 and opening stock of 20 make 100 -
    // 60 + 30 - 20 = 50.
    EXPECT_EQ(paise(f["net_profit"]), e.net(kSalesRoot) + e.net("Direct Incomes") + e.net("Indirect Incomes") + e.net("Purchase Accounts") +
                                          e.net("Direct Expenses") + e.net("Indirect Expenses") + closing - opening);
    // The sub-group's ledger is listed under sales with its group path.
    bool exempt = false;
    for (const Json& row : pr["lists"]["sales"])
      if (row["ledger_name"] == "Sales - Exempt") {
        exempt = true;
        EXPECT_EQ(row["group_path"], "Sales Accounts > Export Sales");
        EXPECT_EQ(paise(row["amount"]), e.ledger.at("Sales - Exempt"));
      }
    // Without this flag, a list that left the ledger out would pass, as the loop would have had
    // nothing to check.
    EXPECT_TRUE(exempt);

    // Sales and direct income.
    const Json in = income(w.from, w.to);
    expectIncomeShape(in);
    EXPECT_EQ(in["state"], "available");
    EXPECT_EQ(in["selections"]["to_date"], w.to);
    // Direct income counts in this hero but not in the net sales above; indirect income counts in
    // neither, though it does enter the net profit.
    EXPECT_EQ(paise(in["hero"]["amount"]), e.net(kSalesRoot) + e.net("Direct Incomes"));

    // Where the money went.
    const Json x = expenses(w.from, w.to);
    ASSERT_TRUE(x["answer"].is_object()) << x.dump();
    // The reply also has to pass through the program's own parser, which can throw on it even
    // where the fields checked here look right.
    EXPECT_NO_THROW(FinalQuestionAnswer::fromReply(x));
    EXPECT_EQ(x["answer"]["data_state"], "ready");
    EXPECT_EQ(x["answer"]["company_guid"], company.toStdString());
    EXPECT_EQ(paise(x["answer"]["total_booked_value"]), -e.net("Direct Expenses") - e.net("Indirect Expenses"));
    EXPECT_FALSE(x["question"]["basis_line"].get<std::string>().empty());
    EXPECT_TRUE(x["answer"]["rows"].is_array() && x["answer"]["groups"].is_array() && x["answer"]["heads"].is_array());
    sb::Paise byGroup = 0;
    bool office = false;
    for (const Json& g : x["answer"]["rows"]) {
      byGroup += paise(g["value"]);
      office = office || g["name"] == "Office Running";
    }
    // The rows must add up to the total, and the flag then asks for the sub-group by name, since
    // the sum would still hold if its amount sat in another row.
    EXPECT_EQ(byGroup, paise(x["answer"]["total_booked_value"]));
    EXPECT_TRUE(office);

    // The cash period carries the period's money in and out.
    const Json cash = ask("getFinalBusinessQuestion", {{"report_id", "cash_bank.period_summary.v1"}, {"company_guid", company.toStdString()},
                                                       {"from_date", w.from}, {"to_date", w.to}, {"money_scope", "all"}});
    EXPECT_TRUE(cash["money_in"].is_string() && cash["money_out"].is_string());
    EXPECT_GT(std::stod(cash["money_in"].get<std::string>()), 0);
  }

  // A period with nothing booked.
  const Json none = sales("20300101", "20300131");
  // The replies word an empty period differently: sales and purchase say no_activity, expenses say
  // zero. The amounts compared here must be the number 0, as a string such as 0.00 would not equal
  // it.
  EXPECT_EQ(none["summary"]["state"], "no_activity");
  EXPECT_EQ(none["summary"]["net_sales"], 0);
  EXPECT_EQ(purchase("20300101", "20300131")["state"], "no_activity");
  const Json noExpenses = expenses("20300101", "20300131");
  EXPECT_EQ(noExpenses["answer"]["data_state"], "zero");
  EXPECT_EQ(noExpenses["answer"]["total_booked_value"], 0);
  EXPECT_NO_THROW(FinalQuestionAnswer::fromReply(noExpenses));
  std::printf("medium books: synced and answered in %.1f s\n", double(took.elapsed()) / 1000.0);
}

// A Purchase ledger whose group, under Purchase Accounts, is reserved as Direct Expenses: the chart roots it
// at Direct Expenses, though its vouchers are read among the purchase vouchers. The overview still counts by
// the chart, leaving that ledger's lines out of the net purchase and its rows.
TEST_F(HomeFiguresBooks, PurchaseOverviewCountsByTheChartWhenALedgerIsRootedElsewhere) {
  // These books are a copy of the test's own, because a group and a ledger's parent are changed
  // before anything is uploaded.
  sb::Books b = sb::generate(5, sb::Size::Small);
  sb::Group freight = subGroup(b, "Freight Inward", "Purchase Accounts", 900003);
  freight.reservedName = "Direct Expenses";
  b.groups.push_back(freight);
  std::string moved;
  for (sb::Ledger& l : b.ledgers)
    if (moved.empty() && l.parent == "Purchase Accounts") {
      // Once a name is held the condition above is false, so a single ledger moves and the others
      // stay in Purchase Accounts to make up the expected figure.
      moved = l.name;
      l.parent = freight.name;
    }
  ASSERT_FALSE(moved.empty());
  company = qs(b.company.guid);
  uploadMasters(b);
  uploadVouchers(b);
  const std::map<std::string, std::string> roots = rootsOf(b);
  ASSERT_EQ(roots.at(moved), "Direct Expenses");
  const std::string from = b.company.startingFrom, to = b.company.endingAt;
  sb::Paise purchases = 0, onMoved = 0;
  std::map<std::string, sb::Paise> byLedger;
  for (const sb::Voucher& v : b.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      // Counted before the root check, which skips this ledger's lines. The amount has to be
      // nonzero, or leaving the ledger out would change nothing and the test would prove nothing.
      if (l.ledgerName == moved) onMoved += l.amount;
      const auto it = roots.find(l.ledgerName);
      if (it == roots.end() || it->second != "Purchase Accounts") continue;
      purchases += l.amount;
      byLedger[l.ledgerName] += l.amount;
    }
  }
  ASSERT_NE(onMoved, 0) << "the moved ledger books something";
  ASSERT_FALSE(byLedger.empty());
  const Json p = purchase(from, to);
  EXPECT_EQ(p["state"], "available");
  EXPECT_EQ(paise(p["hero"]["value"]), -purchases);
  EXPECT_EQ(p["row_count"], byLedger.size());
  // The moved ledger has no entry in byLedger, so a row for it makes at throw.
  for (const Json& row : p["rows"]) EXPECT_EQ(paise(row["value"]), -byLedger.at(row["label"].get<std::string>())) << row.dump();
}

TEST_F(HomeFiguresBooks, SwitchesFaultsAndRefusals) {
  // The small books: the switches and faults do not need many rows.
  const sb::Books& b = smallBooks();
  company = qs(b.company.guid);
  uploadMasters(b);
  uploadVouchers(b);
  QStringList guids;
  QList<StockItemClosingData> closings;
  const std::vector<sb::ItemClosing> items = sb::stockClosings(b, b.company.endingAt);
  // The closings come in the order of the books' stock items, so one index serves both lists.
  // Integer units become decimals on the way: a quantity of 2500 is sent as 2.5 and a value of
  // 125000 paise as 1250.00.
  for (size_t i = 0; i < items.size(); ++i) {
    guids << qs(b.stockItems[i].guid);
    closings.append({guids.back(), double(items[i].rate) / 100.0, double(items[i].quantity) / 1000.0, double(items[i].value) / 100.0,
                     qs(b.company.endingAt)});
  }
  run(service->syncStockItemClosingModels(guids, closings, company, std::nullopt));
  const std::string from = b.company.startingFrom, to = b.company.endingAt, co = company.toStdString();
  const std::string dayBefore = ymd(day(to).addDays(-1));

  // The request still names the real company and just the guid in the reply changes. A switch
  // stays thrown until it is reset, so each block puts its own back before the next begins.
  switches->echoCompany = "co-someone-else";
  EXPECT_EQ(sales(from, to)["selection"]["company_guid"], "co-someone-else");
  EXPECT_EQ(purchase(from, to)["selection"]["company_guid"], "co-someone-else");
  EXPECT_EQ(profit(from, to)["company_guid"], "co-someone-else");
  EXPECT_EQ(income(from, to)["selections"]["company_guid"], "co-someone-else");
  EXPECT_EQ(expenses(from, to)["answer"]["company_guid"], "co-someone-else");
  switches->echoCompany.clear();

  // The replies name an end date one day earlier than the one asked for. The last check of the
  // block shows that the reset took hold.
  switches->echoOtherDates = true;
  EXPECT_EQ(sales(from, to)["selection"]["to_date"], dayBefore);
  EXPECT_EQ(purchase(from, to)["selection"]["to_date"], dayBefore);
  EXPECT_EQ(profit(from, to)["to_date"], dayBefore);
  EXPECT_EQ(income(from, to)["selections"]["to_date"], dayBefore);
  switches->echoOtherDates = false;
  EXPECT_EQ(sales(from, to)["selection"]["to_date"], to);

  switches->emptyBasisLine = true;
  const Json blank = expenses(from, to);
  EXPECT_EQ(blank["question"]["basis_line"], "");
  EXPECT_NO_THROW(FinalQuestionAnswer::fromReply(blank));
  switches->emptyBasisLine = false;
  EXPECT_FALSE(expenses(from, to)["question"]["basis_line"].get<std::string>().empty());

  // A second stand-in in the process keeps its own switches: thrown on one, they bend that one's answers only,
  // whichever was wired last.
  {
    cloud_standin::CloudRoutes otherRoutes;
    otherRoutes.workspaces = routes.workspaces;
    otherRoutes.ingest->store = store.get();
    otherRoutes.ingest->workspaces = routes.workspaces;
    cloud_standin::CloudStandin other;
    ASSERT_TRUE(other.listen());
    other.addToken("tok-1", QStringLiteral("owner@example.com"));
    cloud_standin::wireRoutes(other, otherRoutes, {"sales_dashboard", "question_answers", "home_figures"});
    ApiClient::Options options;
    options.baseUrl = other.baseUrl();
    ApiClient otherClient(std::make_shared<QtHttpTransport>(), tokens, options);
    const auto otherAsk = [&](const char* name, Json args) { return run(otherClient.rpc(QString::fromLatin1(name), std::move(args))); };
    const Json period{{"companyGuid", co}, {"fromDate", from}, {"toDate", to}};
    Json expensesAsk = period;
    expensesAsk["questionId"] = "expenses.money_went";
    switches->emptyBasisLine = true;
    switches->echoCompany = "co-someone-else";
    EXPECT_EQ(expenses(from, to)["question"]["basis_line"], "");
    EXPECT_FALSE(otherAsk("getFinalQuestionAnswer", expensesAsk)["question"]["basis_line"].get<std::string>().empty())
        << "the other stand-in saw this one's switch";
    EXPECT_EQ(ask("getFinalSalesSummary", period)["selection"]["company_guid"], "co-someone-else");
    EXPECT_EQ(otherAsk("getFinalSalesSummary", period)["selection"]["company_guid"], co);
    switches->emptyBasisLine = false;
    switches->echoCompany.clear();
    otherRoutes.homeFigures->emptyBasisLine = true;
    EXPECT_FALSE(expenses(from, to)["question"]["basis_line"].get<std::string>().empty());
    EXPECT_EQ(otherAsk("getFinalQuestionAnswer", expensesAsk)["question"]["basis_line"], "");
  }

  const Json stock = ask("getFinalStockHeadline", {{"companyGuid", co}, {"asOnDate", to}});
  ASSERT_TRUE(stock["exact_decimal"].is_object());
  cloud->stockHeadlineBareDecimal = true;
  const Json bare = ask("getFinalStockHeadline", {{"companyGuid", co}, {"asOnDate", to}});
  // With the switch on, exact_decimal is the bare value itself instead of an object holding it
  // under "value".
  EXPECT_EQ(bare["exact_decimal"], stock["exact_decimal"]["value"]);
  cloud->stockHeadlineBareDecimal = false;
  // The profit's closing stock is the headline's value.
  EXPECT_EQ(profit(from, to)["figures"]["closing_stock"], stock["exact_decimal"]["value"]);

  // Delays and failures from the fault queue.
  standin.queueFault(QStringLiteral("getFinalProfit"), {cloud_standin::Fault::Slow, 120});
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(profit(from, to)["state"], "available");
  EXPECT_GE(t.elapsed(), 120);
  // Expects the call to fail and gives back its HTTP status. It serves both the queued 502s and
  // the refusals with 400.
  const auto failedWith = [&](const char* call, Json args) {
    return api_test::apiFailure(client->rpc(QString::fromLatin1(call), std::move(args))).statusCode();
  };
  for (const char* call : {"getFinalPurchaseQuestion", "getFinalSalesIncomeQuestion", "getFinalSalesSummary"})
    standin.queueFault(QString::fromLatin1(call), {cloud_standin::Fault::Html502});
  EXPECT_EQ(failedWith("getFinalPurchaseQuestion", {{"question_id", "purchase.overview"}, {"company_guid", co}, {"from_date", from}, {"to_date", to}}), 502);
  EXPECT_EQ(failedWith("getFinalSalesIncomeQuestion", {{"question_id", "sales_income.overview"}, {"company_guid", co}, {"from_date", from}, {"to_date", to}}), 502);
  EXPECT_EQ(failedWith("getFinalSalesSummary", {{"companyGuid", co}, {"fromDate", from}, {"toDate", to}}), 502);
  // Once the faults are spent the calls answer again.
  EXPECT_EQ(purchase(from, to)["question_id"], "purchase.overview");

  // Requests these calls cannot take are refused, not answered with made-up figures.
  const auto refusedWith = failedWith;
  // The period runs backwards here. The calls after it send a dashed date where yyyyMMdd is
  // expected, an unknown question and a negative limit.
  EXPECT_EQ(refusedWith("getFinalProfit", {{"company_guid", co}, {"from_date", to}, {"to_date", from}}), 400);
  EXPECT_EQ(refusedWith("getFinalProfit", {{"company_guid", co}, {"from_date", "2024-04-01"}, {"to_date", to}}), 400);
  EXPECT_EQ(refusedWith("getFinalPurchaseQuestion", {{"question_id", "purchase.no_such_question"}, {"company_guid", co}, {"from_date", from}, {"to_date", to}}), 400);
  EXPECT_EQ(refusedWith("getFinalSalesIncomeQuestion", {{"question_id", "sales_income.overview"}, {"company_guid", co}, {"from_date", from},
                                                        {"to_date", to}, {"limit", -1}}), 400);

  // Paging: one ledger a page, the next offset after it, the sum of the pages the hero.
  std::int64_t offset = 0;
  sb::Paise paged = 0, hero = 0;
  // The guard ends the loop should has_more never turn false. With three ledgers the offsets asked
  // are 0, 1 and 2, and the third page stops it.
  for (int guard = 0; guard < 50; ++guard) {
    const Json page = ask("getFinalPurchaseQuestion", {{"question_id", "purchase.overview"}, {"company_guid", co}, {"from_date", from},
                                                       {"to_date", to}, {"search", ""}, {"offset", offset}, {"limit", 1}});
    expectPurchaseShape(page);
    // The hero is the whole period's total on each page, not the page's own share, so the last one
    // read can be compared with the sum of all the rows.
    hero = paise(page["hero"]["value"]);
    for (const Json& r : page["rows"]) paged += paise(r["value"]);
    if (page["has_more"] != true) break;
    EXPECT_EQ(page["next_offset"], offset + 1);
    offset = page["next_offset"];
  }
  // An offset above zero shows that a second page was really asked for; a single page would make
  // the sum check trivial.
  EXPECT_GT(offset, 0);
  EXPECT_EQ(paged, hero);

  // Every home question keeps its company's books to the account holding them and needs the company named.
  const std::vector<std::pair<const char*, Json>> asks = {
      {"getFinalProfit", {{"company_guid", co}, {"from_date", from}, {"to_date", to}}},
      {"getFinalBusinessQuestion", {{"report_id", "cash_bank.period_summary.v1"}, {"company_guid", co}, {"from_date", from}, {"to_date", to}}},
      {"getFinalSalesSummary", {{"companyGuid", co}, {"fromDate", from}, {"toDate", to}}},
      {"getFinalHomeReceivables", {{"companyGuid", co}, {"asOnDate", to}}},
  };
  // These two calls name the company as company_guid. The other two use companyGuid, where this
  // erase would remove nothing.
  for (const auto& [call, args] : {asks[0], asks[1]}) {
    Json unnamed = args;
    unnamed.erase("company_guid");
    EXPECT_EQ(refusedWith(call, unnamed), 400) << call;
  }
  // From here the session belongs to another account and the books are out of its reach, so this
  // has to stay the last step of the test.
  session.accountId = QStringLiteral("ws-2");
  for (const auto& [call, args] : asks) {
    SCOPED_TRACE(call);
    try {
      run(client->rpc(QString::fromLatin1(call), args));
      ADD_FAILURE() << "another workspace read the books";
    } catch (const ServiceCodeError& e) {
      // Both the status and the code are checked, since a 403 alone would not tell this refusal
      // from one made for another reason.
      EXPECT_EQ(e.statusCode(), 403);
      EXPECT_EQ(e.code(), "company_not_in_workspace");
    }
  }
}

}  // namespace home_figures_books_test
