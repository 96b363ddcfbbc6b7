// The expense movement over the medium books synced into the cloud stand-in: each ledger's two years, its
// parties and its vouchers, and net sales, against the books' own sums worked out from the generator.
#include "standins/cloud/ingest/cloud_routes.h"
#include "core/errors.h"
#include "final/expenses/expense_comparison.h"
#include "kits/qb/final_question_api.h"
#include "standins/cloud/ingest/money_question_routes.h"
#include "tests/home_figures/home_books_cloud.h"

#include <cmath>
#include <set>
#include <gtest/gtest.h>

namespace expense_movement_books_test {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;

// Takes rupees as a JSON number or as text and gives whole paise. Rounding matters because 1.15 *
// 100 comes out just below 115 as a double, and a plain cast would drop a paisa. The text must be
// a bare number: std::stod throws on words and stops at a grouping comma, so "1,234.50" would read
// as 1.
sb::Paise paise(const Json& v) {
  return std::llround((v.is_string() ? std::stod(v.get<std::string>()) : v.get<double>()) * 100);
}
// The exact text and the number must name the same paise.
sb::Paise exact(const Json& m, const std::string& key) {
  EXPECT_TRUE(m.contains(key + "_text")) << key;
  // The object is const, so operator[] cannot add a missing key and the plain key has to be
  // present. Only the "_text" twin is tested for before it is read.
  const sb::Paise p = paise(m[key]);
  if (m.contains(key + "_text")) {
    EXPECT_EQ(paise(m[key + "_text"]), p) << key;
  }
  return p;
}

// Holds the two financial years and builds the requests, so the test body can put answers straight
// beside the sums it works out from the books.
class ExpenseMovementBooks : public HomeBooksCloud {
 protected:
  const std::string prevFrom = "20230401", prevTo = "20240331", from = "20240401", to = "20250331";
  Json selections(Json extra = Json::object()) const {
    Json s{{"previous_from_date", prevFrom}, {"previous_to_date", prevTo}, {"movement_filter", "all"}};
    // A key in extra replaces the default of the same name: passing movement_filter "increased"
    // overrides "all" while both comparison dates stay.
    for (auto& [k, v] : extra.items()) s[k] = v;
    return s;
  }
  Json top(Json extra = Json::object()) {
    FinalQuestionAnswerRequest r;
    r.companyGuid = company;
    r.fromYmd = qs(from);
    r.toYmd = qs(to);
    r.questionId = u"expenses.movement"_s;
    r.selections = std::make_shared<const Json>(selections(std::move(extra)));
    const FinalQuestionAnswer a = run(FinalQuestionApi::shared()->answer(std::move(r)));
    // EXPECT is used because a gtest ASSERT needs a function returning void. A missing answer is
    // recorded here and an empty object goes back to the caller.
    EXPECT_TRUE(a.answer());
    return a.answer() ? *a.answer() : Json::object();
  }
  // The drill under one ledger, whose guid travels as the identity. With no extra it lists the
  // parties; booked_against narrows it to one party's vouchers, and expense_view "vouchers" lists
  // the vouchers of the whole ledger.
  Json down(const std::string& ledgerGuid, Json extra = Json::object()) {
    FinalQuestionDrillRequest r;
    r.companyGuid = company;
    r.fromYmd = qs(from);
    r.toYmd = qs(to);
    r.questionId = u"expenses.movement"_s;
    r.identity = qs(ledgerGuid);
    r.selections = std::make_shared<const Json>(selections(std::move(extra)));
    r.drillKind = u"row"_s;
    const FinalQuestionDrillResult d = run(FinalQuestionApi::shared()->drill(std::move(r)));
    EXPECT_TRUE(d.answer());
    return d.answer() ? *d.answer() : Json::object();
  }
};

TEST_F(ExpenseMovementBooks, ExpenseMovementMatchesBooks) {
  sync();
  const Expected was = expected(prevFrom, prevTo), is = expected(from, to);
  static const std::map<std::string, std::string> roots = rootsOf(books());
  // A ledger counts as an expense by its root group, so one nested deeper under either root is
  // still included. A ledger the roots do not know is left out.
  const auto isExpense = [&](const std::string& ledger) {
    const auto it = roots.find(ledger);
    return it != roots.end() && (it->second == "Direct Expenses" || it->second == "Indirect Expenses");
  };
  std::map<std::string, std::pair<sb::Paise, sb::Paise>> want;  // ledger -> (earlier year, later year) net debit
  // The books' sums carry credit as positive, so the sign is turned to get net debit: -50000 paise
  // becomes an expense of 50000. A ledger seen in one year alone keeps zero for the other, because
  // operator[] starts the pair at zero.
  for (const auto& [l, p] : was.ledger)
    if (isExpense(l)) want[l].first = -p;
  for (const auto& [l, p] : is.ledger)
    if (isExpense(l)) want[l].second = -p;
  // With few or no expense ledgers the comparisons below would pass while proving little, so at
  // least four are required.
  ASSERT_GT(want.size(), 3u);
  sb::Paise wantPrev = 0, wantCur = 0;
  for (const auto& [l, v] : want) wantPrev += v.first, wantCur += v.second;
  // Equal years would have no direction, and the "increased" or "decreased" check below needs one.
  ASSERT_NE(wantPrev, wantCur);

  const Json a = top();
  ASSERT_TRUE(a["rows"].is_array());
  EXPECT_EQ(exact(a, "previous_value"), wantPrev);
  EXPECT_EQ(exact(a, "current_value"), wantCur);
  EXPECT_EQ(exact(a, "change"), wantCur - wantPrev);
  // Both figures are sizes, with decreases counted positive: rises of 300 and falls of 100 make a
  // net change of 200.
  EXPECT_EQ(exact(a, "increases") - exact(a, "decreases"), wantCur - wantPrev);
  EXPECT_EQ(a["direction"], wantCur > wantPrev ? "increased" : "decreased");
  std::map<std::string, std::pair<sb::Paise, sb::Paise>> listed;
  std::map<std::string, std::string> guidOf;
  // Starts at the largest value so that the first row passes the order check whatever its size.
  sb::Paise lastChange = INT64_MAX;
  for (const Json& r : a["rows"]) {
    const std::string name = r["name"];
    listed[name] = {exact(r, "previous_value"), exact(r, "current_value")};
    guidOf[name] = r["expense_ledger_guid"];
    EXPECT_EQ(exact(r, "change"), listed[name].second - listed[name].first) << name;
    // Order goes by size without sign, so a fall of 500 must be listed before a rise of 300.
    const sb::Paise size = std::llabs(paise(r["change"]));
    EXPECT_LE(size, lastChange) << "largest change first";
    lastChange = size;
    for (const char* f : {"previous_bar_start_fraction", "previous_bar_fraction", "current_bar_start_fraction",
                          "current_bar_fraction", "zero_fraction"}) {
      EXPECT_GE(r[f].get<double>(), 0.0) << name << f;
      EXPECT_LE(r[f].get<double>(), 1.0) << name << f;
    }
  }
  // Comparing whole maps catches a ledger missing from the answer and one too many, as well as a
  // wrong value.
  EXPECT_EQ(listed, want);

  // The months of each year add up to the year.
  for (const auto& [side, total] : {std::pair{"previous_months", wantPrev}, std::pair{"current_months", wantCur}}) {
    // Twelve entries are required whether or not a month had vouchers, and the rounded months must
    // add up to the year with no tolerance.
    ASSERT_EQ(a[side].size(), 12u) << side;
    sb::Paise sum = 0;
    for (const Json& m : a[side]) sum += paise(m["value"]);
    EXPECT_EQ(sum, total) << side;
  }
  // Net sales before GST: the sales ledgers' credit in each year.
  ASSERT_TRUE(a["sales"].is_object());
  EXPECT_EQ(exact(a["sales"], "previous_value"), was.net("Sales Accounts"));
  EXPECT_EQ(exact(a["sales"], "current_value"), is.net("Sales Accounts"));

  // The filter keeps only the increases, and those all rose.
  const Json up = top(Json{{"movement_filter", "increased"}});
  std::size_t rose = 0;
  // The comparison is strict, so a ledger with the same value in both years is not counted as
  // risen. Each true adds one.
  for (const auto& [l, v] : want) rose += v.second > v.first;
  EXPECT_EQ(up["rows"].size(), rose);
  for (const Json& r : up["rows"]) EXPECT_GT(paise(r["change"]), 0) << r["name"];

  // The ledger with the largest change: its parties add to its change, each side to its year; a party's
  // vouchers add to that party's two values, and all vouchers to the ledger's.
  const Json& first = a["rows"][0];
  const std::string head = first["name"];
  const Json parties = down(guidOf[head]);
  ASSERT_TRUE(parties["rows"].is_array());
  ASSERT_FALSE(parties["rows"].empty());
  sb::Paise pp = 0, pc = 0, pch = 0;
  for (const Json& r : parties["rows"]) {
    pp += exact(r, "previous_value"), pc += exact(r, "current_value"), pch += exact(r, "change");
    EXPECT_TRUE(r["is_bank"].is_boolean());
    // Entries without a single party sit under the reserved key "not_tied", and the flag has to
    // agree with that key on every row.
    EXPECT_EQ(r["not_tied"], r["booked_against_key"] == "not_tied");
  }
  EXPECT_EQ(pp, want[head].first);
  EXPECT_EQ(pc, want[head].second);
  EXPECT_EQ(pch, want[head].second - want[head].first);
  EXPECT_EQ(exact(parties, "change"), want[head].second - want[head].first);

  const Json& party = parties["rows"][0];
  // The party's own key is sent back as the selection, so the vouchers returned must carry that
  // same key.
  const Json theirs = down(guidOf[head], Json{{"booked_against", party["booked_against_key"]}});
  sb::Paise vp = 0, vc = 0;
  for (const bool earlier : {true, false})
    for (const Json& v : theirs[earlier ? "previous_vouchers" : "current_vouchers"]) {
      EXPECT_EQ(v["booked_against_key"], party["booked_against_key"]);
      (earlier ? vp : vc) += exact(v, "value");
      const std::string day = v["date"];
      // Dates are year, month, day text of equal length, so comparing them as text gives date
      // order: "20240331" sorts before "20240401".
      EXPECT_TRUE(earlier ? day >= prevFrom && day <= prevTo : day >= from && day <= to) << day;
    }
  EXPECT_EQ(vp, paise(party["previous_value"]));
  EXPECT_EQ(vc, paise(party["current_value"]));
  EXPECT_EQ(exact(theirs, "previous_value"), vp);
  EXPECT_EQ(exact(theirs, "current_value"), vc);
  EXPECT_EQ(theirs["counter_ledger_root_group"], party["counter_ledger_root_group"]);
  EXPECT_EQ(theirs["is_bank"], party["counter_ledger_root_group"] == "Bank Accounts");

  const Json every = down(guidOf[head], Json{{"expense_view", "vouchers"}});
  std::set<std::string> seen;
  sb::Paise ap = 0, ac = 0;
  size_t voucherCount = 0;
  for (const bool earlier : {true, false})
    for (const Json& v : every[earlier ? "previous_vouchers" : "current_vouchers"]) {
      (earlier ? ap : ac) += paise(v["value"]);
      // The prefix keeps the two periods apart, so a guid listed under both years is no duplicate,
      // while one repeated within a year makes the set smaller than the count.
      seen.insert((earlier ? "p" : "c") + v["voucher_guid"].get<std::string>());
      ++voucherCount;
    }
  EXPECT_EQ(seen.size(), voucherCount) << "a voucher once per period";
  EXPECT_EQ(ap, want[head].first);
  EXPECT_EQ(ac, want[head].second);

  // Beside sales: both growths and expense per 100 of sales are the books' to two decimals.
  FinalQuestionAnswerRequest g;
  g.companyGuid = company;
  g.fromYmd = qs(from);
  g.toYmd = qs(to);
  g.questionId = u"expenses.sales_growth"_s;
  g.selections = std::make_shared<const Json>(Json{{"previous_from_date", prevFrom}, {"previous_to_date", prevTo}});
  const FinalQuestionAnswer grown = run(FinalQuestionApi::shared()->answer(std::move(g)));
  ASSERT_TRUE(grown.answer());
  const Json& gr = *grown.answer();
  // QString::number ignores the locale, so the text has a plain point and no grouping: 12.3456
  // becomes "12.35".
  const auto twoDp = [](double v) { return QString::number(v, 'f', 2).toStdString(); };
  const sb::Paise salesWas = was.net("Sales Accounts"), salesIs = is.net("Sales Accounts");
  // Last year's expense and sales are the divisors of both growths and of the earlier ratio, so
  // zero or a negative value would make the expected texts meaningless.
  ASSERT_GT(wantPrev, 0);
  ASSERT_GT(salesWas, 0);
  EXPECT_EQ(gr["company_guid"], company.toStdString());
  EXPECT_EQ(gr["previous_from_date"], prevFrom);
  EXPECT_EQ(gr["current_to_date"], to);
  EXPECT_EQ(gr["expense_growth"]["state"], "ready");
  EXPECT_EQ(gr["expense_growth"]["percentage_text"], twoDp(double(wantCur - wantPrev) / double(wantPrev) * 100.0) + "%");
  EXPECT_EQ(gr["sales_growth"]["percentage_text"], twoDp(double(salesIs - salesWas) / double(salesWas) * 100.0) + "%");
  EXPECT_EQ(gr["cost_ratio"]["previous"]["value_text"], twoDp(double(wantPrev) / double(salesWas) * 100.0));
  EXPECT_EQ(gr["cost_ratio"]["current"]["value_text"], twoDp(double(wantCur) / double(salesIs) * 100.0));
  EXPECT_EQ(exact(gr, "previous_value"), wantPrev);
  EXPECT_EQ(exact(gr["sales"], "current_value"), salesIs);
  // Decided on the unrounded growths. Expenses going from 100 to 120 (20%) against sales going
  // from 200 to 230 (15%) gives the "Expenses grew faster" sentence.
  const bool faster = double(wantCur - wantPrev) / double(wantPrev) > double(salesIs - salesWas) / double(salesWas);
  EXPECT_EQ(gr["growth_comparison"]["verdict"], faster ? "Expenses grew faster than sales." : "Sales grew faster than expenses.");
  sb::Paise monthExpense = 0, monthSales = 0;
  // Twelve months for each of the two years sit in one list, told apart by "side"; the sums below
  // take the current side.
  ASSERT_EQ(gr["month_comparison"].size(), 24u);
  for (const Json& m : gr["month_comparison"])
    if (m["side"] == "current") monthExpense += paise(m["expense_value"]), monthSales += paise(m["sales_value"]);
  EXPECT_EQ(monthExpense, wantCur);
  EXPECT_EQ(monthSales, salesIs);

  // An ask it cannot answer is refused rather than answered wrong: no comparison, a reversed one, an unknown
  // filter, a ledger not of this company (one sync serves the whole case: the CTest entry stays short).
  for (const Json& sel : {Json{{"previous_from_date", prevFrom}}, Json{{"previous_from_date", prevTo}, {"previous_to_date", prevFrom}},
                          Json{{"previous_from_date", prevFrom}, {"previous_to_date", prevTo}, {"movement_filter", "x"}}}) {
    FinalQuestionAnswerRequest r;
    r.companyGuid = company;
    r.fromYmd = qs(from);
    r.toYmd = qs(to);
    r.questionId = u"expenses.movement"_s;
    // The selection goes in as it is. Passing it through selections() would fill in the missing
    // date and hide the very case being tried.
    r.selections = std::make_shared<const Json>(sel);
    EXPECT_ANY_THROW(run(FinalQuestionApi::shared()->answer(std::move(r)))) << sel.dump();
  }
  FinalQuestionDrillRequest d;
  d.companyGuid = company;
  d.fromYmd = qs(from);
  d.toYmd = qs(to);
  d.questionId = u"expenses.movement"_s;
  d.identity = u"no-such-ledger"_s;
  // Everything except the identity is valid here, so the unknown ledger is what the refusal must
  // come from.
  d.selections = std::make_shared<const Json>(selections());
  d.drillKind = u"row"_s;
  EXPECT_ANY_THROW(run(FinalQuestionApi::shared()->drill(std::move(d))));

  // What the pages read passes their checks, and each export is the answer's rows with the company first;
  // one naming another company is refused.
  EXPECT_NO_THROW(expense_comparison::checkMovement(a, company));
  EXPECT_NO_THROW(expense_comparison::checkMovement(parties, company));
  EXPECT_NO_THROW(expense_comparison::checkMovement(every, company));
  // The growth check is given the company and both periods that were asked for, where the movement
  // check takes the company alone.
  const expense_comparison::GrowthAsk ask{company, qs(from), qs(to), qs(prevFrom), qs(prevTo)};
  EXPECT_NO_THROW(expense_comparison::checkGrowth(gr, ask));
  FinalQuestionAnswerRequest ex;
  ex.companyGuid = company;
  ex.fromYmd = qs(from);
  ex.toYmd = qs(to);
  ex.questionId = u"expenses.movement"_s;
  ex.selections = std::make_shared<const Json>(selections());
  ex.exportCsv = true;
  // The request is copied, not moved, because the same one is sent again below for the foreign
  // company.
  const FinalQuestionAnswer exported = run(FinalQuestionApi::shared()->answer(ex));
  ASSERT_TRUE(exported.answer());
  const QString csv = expense_comparison::movementCsv(*exported.answer(), company, u"Acme"_s, std::nullopt, std::nullopt);
  // Lines are joined by the break with none after the last: five ledgers make six lines with the
  // header, hence five breaks.
  EXPECT_EQ(csv.count(u"\r\n"_s), qsizetype(a["rows"].size())) << "a header and one line a ledger";
  EXPECT_TRUE(csv.startsWith(u"\"company\",\"selected expense ledger\",\"selected booked against\",\"name\""_s)) << csv.left(120).toStdString();
  // Makes the ingest routes name another company in the comparison. It is put back straight after
  // the call, or the later question would get the same foreign answer.
  routes.ingest->expenseComparison = {true};
  const FinalQuestionAnswer foreign = run(FinalQuestionApi::shared()->answer(ex));
  routes.ingest->expenseComparison = {};
  ASSERT_TRUE(foreign.answer());
  EXPECT_THROW(expense_comparison::movementCsv(*foreign.answer(), company, u"Acme"_s, std::nullopt, std::nullopt), FormatError);

  // A comparison before the books begin: its months are not covered and the conclusion is withheld.
  FinalQuestionAnswerRequest early;
  early.companyGuid = company;
  early.fromYmd = qs(from);
  early.toYmd = qs(to);
  early.questionId = u"expenses.sales_growth"_s;
  // The year before the earlier one used above, which these books do not reach.
  early.selections = std::make_shared<const Json>(Json{{"previous_from_date", "20220401"}, {"previous_to_date", "20230331"}});
  const FinalQuestionAnswer before = run(FinalQuestionApi::shared()->answer(std::move(early)));
  ASSERT_TRUE(before.answer());
  const Json& b = *before.answer();
  EXPECT_EQ(b["data_state"], "partial");
  EXPECT_NE(b["growth_comparison"]["state"], "ready");
  // The equality checks both ways: each earlier month must be marked unavailable and no current
  // month may be.
  for (const Json& m : b["month_comparison"])
    EXPECT_EQ(m["coverage"].is_object() && m["coverage"]["state"] == "unavailable", m["side"] == "previous") << m.dump();
}

}  // namespace expense_movement_books_test
