// The money group's readers (income pages, expense lists and months, bank balances, cash and bank movement,
// receipt sources) over tables of replies, and the group as the registry holds it.
#include "final/ai_ask/compose/adapters/compose_app_registry.h"
#include "final/ai_ask/compose/adapters/compose_money_adapters.h"
#include "core/service_code_error.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/compose_adapters/compose_read_cases.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace compose_money_test {

using namespace compose;
using compose_read_cases::failure;
using compose_read_cases::request;
using V = std::optional<double>;
namespace sb = sample_books;

// The entity is called Rent whatever guid is passed, so two choices differ by guid alone. The
// head-by-month test relies on this: E1 matches the guid echoed in its reply, while E2 is refused
// as a different head.
ComposeEntities ledger(const char* guid) { return compose_read_cases::named("ledger", guid, "Rent"); }

// One row of a reader's table. The change is applied to a well-formed reply, the outcome is
// compared with the text that failure() returns, and the check looks at the read itself. A row
// that expects a failure can leave the check out, since nothing was read to look at.
struct Case {
  const char* name;
  std::function<void(Json&)> change;
  QString outcome;  // "read" or the failure
  std::function<void(const ComposeRead&)> check = {};
};

// Runs a table against one reader. The reply is built anew for each row, so a field erased in one
// case is back in the next and the order of the rows does not matter. EXPECT instead of ASSERT
// lets the later rows run after a mismatch, and SCOPED_TRACE puts the row's name into the message.
void runCases(const QList<Case>& cases, const std::function<Json()>& make,
              const std::function<ComposeRead(const Json&)>& read) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json reply = make();
    c.change(reply);
    // Filled inside the lambda, so it stays empty when the reader throws. The check below is then
    // skipped, and a wrong outcome is reported once by the comparison instead of a second time
    // through an empty optional.
    std::optional<ComposeRead> got;
    EXPECT_EQ(failure([&] { got = read(reply); }), c.outcome);
    if (got && c.check) c.check(*got);
  }
}

// --- Income ---------------------------------------------------------------------------------------

Json incomePage(Json rows = Json::array({Json{{"key", "L1"}, {"label", "Interest"}, {"amount", "600.00"}},
                                         Json{{"key", "L2"}, {"label", " "}, {"amount", "400"}}})) {
  // Counted before the rows are moved into the reply. A braced list is evaluated from left to
  // right, so rows.size() asked for at row_count would come after the move and could give 0, and
  // the page would contradict its own list.
  const std::size_t n = rows.size();
  return Json{{"question_id", "income.heads"},
              {"selections", {{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20250630"}, {"drill", nullptr}}},
              {"basis_line", "Income as booked"},
              {"state", "available"},
              {"hero", {{"amount", "1000.00"}}},
              {"rows", std::move(rows)},
              {"row_count", n},
              {"shown_count", n},
              {"has_more", false}};
}

// Starts from one complete page whose two rows, 600.00 and 400, make the hero amount of 1000.00,
// and then changes a field or two per case. The outcomes fall into two kinds: a reply that
// contradicts the request or itself throws, while a well-formed reply without a usable figure is
// read as zero, partial or unavailable.
TEST(MoneyReaderCases, IncomeReplies) {
  const ComposeRead r = composeReadFromIncomeHeads(request("income.heads"), incomePage());
  EXPECT_EQ(r->state, ComposeState::ready);
  EXPECT_EQ(r->figure, V{1000});
  EXPECT_EQ(r->label, QStringLiteral("Income booked, by head"));
  EXPECT_EQ(r->basisLine, QStringLiteral("Income as booked"));
  ASSERT_EQ(r->rows.size(), 2);
  EXPECT_EQ(r->rows[1], ComposeRow({QStringLiteral("L2"), QStringLiteral("L2"), 400.0}));  // a blank label gives the key

  // Builds a check from the expected state, figure, row count and reason. The defaults assert
  // something: a case that names just the state also demands no figure and no rows. An empty
  // reason means that the reason is not compared. The inner lambda captures by value because it
  // runs after this call's parameters are gone.
  const auto state = [](ComposeState s, V figure = std::nullopt, qsizetype rows = 0, QString reason = {}) {
    return [=](const ComposeRead& got) {
      EXPECT_EQ(got->state, s);
      EXPECT_EQ(got->figure, figure);
      EXPECT_EQ(got->rows.size(), rows);
      if (!reason.isEmpty()) EXPECT_EQ(got->unavailableReason, reason);
    };
  };
  // Makes an empty answer with the given hero amount. An amount of 0.004 counts as nothing and
  // gives the figure 0.0, while 0.01 is already a figure and is refused. The row_count of 2 is
  // left as it was, and the 0.004 case still reads, so the test for missing rows does not apply to
  // an empty answer.
  const auto empty = [](const char* amount) {
    return [amount](Json& p) {
      p["state"] = "empty";
      p["hero"]["amount"] = amount;
      p["rows"] = Json::array();
    };
  };
  runCases(
      {
          {"another question", [](Json& p) { p["question_id"] = "income.groups"; }, QStringLiteral("not this question")},
          {"a dashed date", [](Json& p) { p["selections"]["to_date"] = "2025-06-30"; },
           QStringLiteral("reply is for a different selection")},
          {"a drill as an empty map", [](Json& p) { p["selections"]["drill"] = Json::object(); },
           QStringLiteral("reply carries a narrower selection")},
          {"a ledger echoed", [](Json& p) { p["selections"]["ledger_guid"] = "L1"; },
           QStringLiteral("reply carries a narrower selection")},
          {"empty at 0.004", empty("0.004"), QStringLiteral("read"), state(ComposeState::zero, 0.0)},
          {"empty at 0.01", empty("0.01"), QStringLiteral("an empty answer that carries figures")},
          {"no activity with rows", [](Json& p) { p["state"] = "no_activity"; p["hero"]["amount"] = "0"; },
           QStringLiteral("an empty answer that carries figures")},
          {"needs a comparison, blank message",
           [](Json& p) {
             // The hero amount and both rows stay in the page. The expected read has neither, so
             // the state outranks whatever figures come with it. The message is blank, not absent,
             // and must be treated like a missing one, so the reader's own sentence takes its
             // place.
             p["state"] = "needs_comparison";
             p["state_message"] = " ";
           },
           QStringLiteral("read"),
           state(ComposeState::unavailable, std::nullopt, 0, QStringLiteral("Income is not available for this period"))},
          {"an error with its message",
           [](Json& p) {
             // Same path as the case before, but here the message has text, and the books' own
             // words are passed on instead of the reader's sentence.
             p["state"] = "error";
             p["state_message"] = "Books are being rebuilt";
           },
           QStringLiteral("read"), state(ComposeState::unavailable, std::nullopt, 0, QStringLiteral("Books are being rebuilt"))},
          {"an unknown state", [](Json& p) { p["state"] = "ready"; }, QStringLiteral("unknown answer state")},
          {"a row without key", [](Json& p) { p["rows"][0].erase("key"); }, QStringLiteral("row has no identity")},
          {"a repeated key", [](Json& p) { p["rows"][1]["key"] = "L1"; }, QStringLiteral("two rows share one key")},
          {"a row missing", [](Json& p) { p["row_count"] = 3; }, QStringLiteral("rows are missing from the list")},
          {"a hero amount as a number", [](Json& p) { p["hero"]["amount"] = 1000; }, QStringLiteral("read"),
           state(ComposeState::unavailable, std::nullopt, 0, QStringLiteral("The books state no income figure for this period"))},
          {"amounts as +5 and 1e3",
           [](Json& p) {
             // The rows now make 5 + 1000 = 1005 while the hero still says 1000.00, and the page
             // reads all the same: income rows are not added up against the hero. The sign and the
             // surrounding spaces must not make a text unreadable.
             p["rows"][0]["amount"] = "+5";
             p["rows"][1]["amount"] = " 1e3 ";
           },
           QStringLiteral("read"),
           [](const ComposeRead& got) {
             EXPECT_EQ(got->rows[0]->value, V{5});
             EXPECT_EQ(got->rows[1]->value, V{1000});
           }},
          {"an amount with a separator", [](Json& p) { p["rows"][0]["amount"] = "1,234"; }, QStringLiteral("read"),
           [](const ComposeRead& got) { EXPECT_EQ(got->rows[0]->value, std::nullopt); }},
          {"more beyond the last page",
           [](Json& p) {
             // With has_more false, a row_count above the rows present is refused as missing rows,
             // as the case with 3 shows. With has_more true the same gap gives a partial read
             // instead. It keeps the two rows but drops the hero's 1000.00.
             p["has_more"] = true;
             p["row_count"] = 9000;
           },
           QStringLiteral("read"), state(ComposeState::partial, std::nullopt, 2)},
      },
      [] { return incomePage(); }, [](const Json& p) { return composeReadFromIncomeHeads(request("income.heads"), p); });

  // The trend keys are months.
  Json trend = incomePage(Json::array({Json{{"key", "202404"}, {"label", "x"}, {"amount", "1000.00"}}}));
  // The page is built for income.heads, so the id has to be switched before the trend reader
  // accepts it. The label "x" in the row is there to be ignored: the month's name is made from the
  // key, 202404 giving Apr 2024.
  trend["question_id"] = "income.trend";
  const ComposeRead months = composeReadFromIncomeTrend(request("income.trend"), trend);
  EXPECT_EQ(months->rows[0]->label, QStringLiteral("Apr 2024"));
  // Both keys are six characters long, so a test of the length alone would let them through. The
  // first has a month of 13, the second a dash among the digits. Overwriting the same field on
  // each pass is enough, since nothing else in the page changes.
  for (const char* key : {"202413", "2024-4"}) {
    trend["rows"][0]["key"] = key;
    EXPECT_EQ(failure([&] { composeReadFromIncomeTrend(request("income.trend"), trend); }), QStringLiteral("row has no identity"));
  }
}

// Each text as a row's amount: what the income reader makes of it, none where it is unreadable.
TEST(MoneyReaderCases, IncomeAmountTexts) {
  // Spaces around a number are dropped, including the no-break space and the ideographic one, but
  // a space inside it is not. Too large a number gives none (1e309), while too small a one becomes
  // 0 (1e-400). Words such as inf and nan, hex, digits of other scripts and a currency sign are
  // refused. The row for -0.00 cannot tell the sign of zero, because -0.0 equals 0.0. In the last
  // text the escape takes four hex digits, so 500 is what follows the sign.
  const struct {
    const char* text;
    V value;
  } cases[] = {
      {"600.00", 600},          {"-0.00", 0},         {"+5", 5},
      {" 1e3 ", 1000},          {"1E+3", 1000},       {"2.5e-1", 0.25},
      {"5.", 5},                {".5", 0.5},          {"\t-.5\n", -0.5},
      {"\u00a0700\u3000", 700}, {"1e308", 1e308},     {"1e-400", 0},
      {"1e309", std::nullopt},  {"-1e309", std::nullopt}, {"1,234", std::nullopt},
      {".", std::nullopt},      {"e5", std::nullopt},  {"1e", std::nullopt},
      {"1e+", std::nullopt},    {"--5", std::nullopt}, {"+-5", std::nullopt},
      {"1.2.3", std::nullopt},  {"0x10", std::nullopt}, {"inf", std::nullopt},
      {"nan", std::nullopt},    {"", std::nullopt},    {"  ", std::nullopt},
      {"5 0", std::nullopt},    {"\u0661\u0662", std::nullopt}, {"\u00a0", std::nullopt},
      {"5\u00a0x", std::nullopt}, {"\u20b9500", std::nullopt},
  };
  // The amount goes into the first row of an otherwise sound page. An unreadable text must not
  // fail the page: the row stays and its value is empty. A reader that threw here would stop the
  // test with an exception instead of a mismatch.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Json page = incomePage();
    page["rows"][0]["amount"] = c.text;
    const ComposeRead got = composeReadFromIncomeHeads(request("income.heads"), page);
    EXPECT_EQ(got->rows[0]->value, c.value);
  }
  Json page = incomePage();
  page["rows"][0]["amount"] = 600.0;  // a number is not a text the reader takes
  EXPECT_EQ(composeReadFromIncomeHeads(request("income.heads"), page)->rows[0]->value, std::nullopt);
}

// Covers the joining of pages that were fetched one after the other. The pages must agree on what
// they say about the whole list, follow each other without a gap, and together hold as many rows
// as they claim.
TEST(MoneyReaderCases, IncomePagesMerge) {
  // One page with a single row. The count and the hero describe the whole list and not this page,
  // so they must be the same on pages that belong together. On the last page next is left empty
  // and the field is absent, not null.
  const auto page = [](const char* key, qint64 count, bool more, std::optional<qint64> next, const char* hero = "1000.00") {
    Json p = incomePage(Json::array({Json{{"key", key}, {"label", key}, {"amount", "1"}}}));
    p["row_count"] = count;
    p["has_more"] = more;
    p["hero"]["amount"] = hero;
    if (next) p["next_offset"] = *next;
    return p;
  };
  // Page A holds one row and points to offset 1, which is where page B begins, and 1 + 1 rows meet
  // the count of 2. Each page alone says shown_count 1, so the merged value of 2 has to be worked
  // out anew, not copied from a page.
  const Json merged = composeMergeIncomePages({page("A", 2, true, 1), page("B", 2, false, std::nullopt)});
  EXPECT_EQ(merged["rows"].size(), 2u);
  EXPECT_EQ(merged["shown_count"], 2);
  EXPECT_EQ(merged["has_more"], false);
  // The first page carried this field. Left in the merged page, it would point to a next page
  // although has_more says there is none.
  EXPECT_FALSE(merged.contains("next_offset"));

  // An empty list of pages is an error and not an empty income answer, because no page has stated
  // that there is no income.
  EXPECT_EQ(failure([] { composeMergeIncomePages({}); }), QStringLiteral("no income page"));
  EXPECT_EQ(failure([&] { composeMergeIncomePages({page("A", 2, true, 1), page("B", 2, false, std::nullopt, "1000.0")}); }),
            QStringLiteral("income pages disagree"));  // the same number written otherwise
  EXPECT_EQ(failure([&] { composeMergeIncomePages({page("A", 2, true, 1), page("B", 3, false, std::nullopt)}); }),
            QStringLiteral("income pages disagree"));
  // Page A holds one row, so the next page must start at 1. An offset of 5 would mean that four
  // rows were skipped, even though the count of 2 happens to be met.
  EXPECT_EQ(failure([&] { composeMergeIncomePages({page("A", 2, true, 5), page("B", 2, false, std::nullopt)}); }),
            QStringLiteral("income pages are not contiguous"));
  // The pages agree with each other and follow on, but they claim 3 rows, hold 2 and say that
  // nothing more is to come. Without this refusal a row would be lost silently.
  EXPECT_EQ(failure([&] { composeMergeIncomePages({page("A", 3, true, 1), page("B", 3, false, std::nullopt)}); }),
            QStringLiteral("income pages do not hold every row"));
  // A later page whose rows are a text must be refused before its rows are appended, whatever the
  // first page looked like.
  Json noRows = page("B", 2, false, std::nullopt);
  noRows["rows"] = "none";
  EXPECT_EQ(failure([&] { composeMergeIncomePages({page("A", 2, true, 1), noRows}); }),
            QStringLiteral("income page has no rows"));
}

// --- Expenses -------------------------------------------------------------------------------------

Json expenseList() {
  // A ready list whose second row is awkward on purpose: it has no name, so its guid must serve as
  // the label, and its value is a text. Expense values are JSON numbers, the reverse of the income
  // pages, where amounts are texts and a number is unreadable.
  return Json{{"company_guid", "C1"},
              {"from_date", "20250401"},
              {"to_date", "20250630"},
              {"basis", "Booked expenses"},
              {"data_state", "ready"},
              {"total_heads_value", 1500.0},
              {"rows", Json::array({Json{{"expense_ledger_guid", "E1"}, {"name", "Rent"}, {"value", 1000}},
                                    Json{{"expense_ledger_guid", "E2"}, {"value", "500"}}})}};
}

TEST(MoneyReaderCases, ExpenseHeadLists) {
  const auto read = [](const Json& a) { return composeReadFromExpenseTopHeads(request("expenses.heads.top"), a); };
  const ComposeRead r = read(expenseList());
  EXPECT_EQ(r->state, ComposeState::ready);
  EXPECT_EQ(r->figure, V{1500});
  // A row value written as text is no number here; the rows are not added up against the total.
  EXPECT_EQ(r->rows[1], ComposeRow({QStringLiteral("E2"), QStringLiteral("E2"), std::nullopt}));
  // Two rules here differ from the other readers. A list without either date is accepted, but one
  // date without the other is refused as a different period. The company may be missing only where
  // the list brings no figures to attribute, as the two partial cases show.
  runCases(
      {
          {"no rows in a ready list", [](Json& a) { a["rows"] = Json::array(); }, QStringLiteral("read"),
           [](const ComposeRead& got) {
             // The total of 1500 is still in the reply. A ready list without rows stays ready,
             // neither turned to zero nor refused for not matching its total.
             EXPECT_EQ(got->state, ComposeState::ready);
             EXPECT_TRUE(got->rows.isEmpty());
           }},
          {"ready without total", [](Json& a) { a.erase("total_heads_value"); }, QStringLiteral("read"),
           [](const ComposeRead& got) {
             EXPECT_EQ(got->unavailableReason, QStringLiteral("The books state no total for this period"));
           }},
          {"ready without company", [](Json& a) { a.erase("company_guid"); }, QStringLiteral("reply names no company")},
          {"another company", [](Json& a) { a["company_guid"] = "C2"; }, QStringLiteral("reply is for a different company")},
          {"no dates at all", [](Json& a) { a.erase("from_date"); a.erase("to_date"); }, QStringLiteral("read")},
          {"one date only", [](Json& a) { a.erase("to_date"); }, QStringLiteral("reply is for a different period")},
          {"partial, no rows, no company",
           [](Json& a) {
             // A partial answer without rows has nothing that could belong to another company, so
             // it reads without naming one. The next case keeps its rows, and then the missing
             // company is an error.
             a["data_state"] = "partial";
             a["rows"] = Json::array();
             a.erase("company_guid");
           },
           QStringLiteral("read"), [](const ComposeRead& got) { EXPECT_EQ(got->state, ComposeState::partial); }},
          {"partial with a row, no company",
           [](Json& a) {
             a["data_state"] = "partial";
             a.erase("company_guid");
           },
           QStringLiteral("reply names no company")},
          {"zero with rows", [](Json& a) { a["data_state"] = "zero"; }, QStringLiteral("a zero answer that carries figures")},
          {"zero at 0.004",
           [](Json& a) {
             // Zero needs both conditions: no rows and a total that amounts to nothing. The case
             // before keeps the rows and the total of 1500 and is refused, while 0.004 with an
             // empty list counts as zero.
             a["data_state"] = "zero";
             a["rows"] = Json::array();
             a["total_heads_value"] = 0.004;
           },
           QStringLiteral("read"), [](const ComposeRead& got) { EXPECT_EQ(got->state, ComposeState::zero); }},
          {"a repeated head", [](Json& a) { a["rows"][1]["expense_ledger_guid"] = "E1"; }, QStringLiteral("two rows share one key")},
          {"a blank head", [](Json& a) { a["rows"][1]["expense_ledger_guid"] = " "; }, QStringLiteral("row has no identity")},
          {"an unknown state", [](Json& a) { a["data_state"] = "available"; }, QStringLiteral("unknown answer state")},
      },
      expenseList, read);

  // Each list reads its own key and total field.
  Json groups = expenseList();
  // The total_heads_value of 1500 from the builder is still in this reply. A figure of 90
  // therefore proves that the reader by group takes total_booked_value, and the row is identified
  // by group_guid in place of the ledger guid.
  groups["total_booked_value"] = 90.0;
  groups["rows"] = Json::array({Json{{"group_guid", "G1"}, {"name", "Indirect Expenses"}, {"value", 90}}});
  EXPECT_EQ(composeReadFromExpenseMoneyWent(request("expenses.money_went"), groups)->figure, V{90});
}

// Three months in a ready reply, with the values filling them from April on. A month beyond the
// values says has_entries false and has no value field at all. The months_with_entries stays at 2
// even when three values are passed, and those replies are still read, so a caller need not adjust
// it for the sums.
Json expenseMonths(double total, Json values = Json::array({1000.0, 500.0})) {
  Json months = Json::array();
  const char* keys[] = {"202504", "202505", "202506"};
  for (std::size_t i = 0; i < 3; ++i)
    months.push_back(i < values.size() ? Json{{"month", keys[i]}, {"has_entries", true}, {"value", values[i]}}
                                       : Json{{"month", keys[i]}, {"has_entries", false}});
  return Json{{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20250630"}, {"data_state", "ready"},
              {"total_value", total},  {"months", std::move(months)}, {"months_in_window", 3},
              {"months_with_entries", 2}};
}

// The months must add up to the stated total within one cent, and a difference of exactly one cent
// still passes. That edge is why the sum is taken on decimals: in binary doubles a difference
// written as 0.01 may land on either side of the limit.
TEST(MoneyReaderCases, ExpenseMonthsAddUpExactly) {
  const auto monthly = [](const Json& a) { return composeReadFromExpenseMonthly(request("expenses.monthly"), a); };
  // 1,000 + 500 against totals a cent apart either way, as the decimals they are written as.
  EXPECT_EQ(failure([&] { monthly(expenseMonths(1500.005)); }), QStringLiteral("read"));
  // 1500.01 - 1500 is exactly 0.01 and passes, as does 1499.99 from below. The next step up,
  // 1500.02, differs by 0.02 and is refused.
  EXPECT_EQ(failure([&] { monthly(expenseMonths(1500.01)); }), QStringLiteral("read"));
  EXPECT_EQ(failure([&] { monthly(expenseMonths(1499.99)); }), QStringLiteral("read"));
  EXPECT_EQ(failure([&] { monthly(expenseMonths(1500.02)); }), QStringLiteral("months do not add up to the total"));
  // 100 + 50 + 25.005 against 175.00 and 175.02; doubles alone would make 0.01 and 0.015 disagree.
  EXPECT_EQ(failure([&] { monthly(expenseMonths(175.0, Json::array({100.0, 50.0, 25.005}))); }), QStringLiteral("read"));
  // The months make 175.005, which is 0.005 away from 175.00 and 0.015 away from 175.02, so the
  // first total passes and this one does not.
  EXPECT_EQ(failure([&] { monthly(expenseMonths(175.02, Json::array({100.0, 50.0, 25.005}))); }),
            QStringLiteral("months do not add up to the total"));
  EXPECT_EQ(failure([&] { monthly(expenseMonths(175.0, Json::array({100.0, 50.0, 25.01}))); }), QStringLiteral("read"));
  // 0.1 + 0.2 is 0.30000000000000004 as doubles: a cent from 0.29 and from 0.31 alike, exactly.
  EXPECT_EQ(failure([&] { monthly(expenseMonths(0.29, Json::array({0.1, 0.2}))); }), QStringLiteral("read"));
  EXPECT_EQ(failure([&] { monthly(expenseMonths(0.31, Json::array({0.1, 0.2}))); }), QStringLiteral("read"));
  // 0.30 - 0.289 is 0.011, just past the cent. It shows that the difference is not rounded to
  // whole cents before it is compared, since 0.011 would round to 0.01 and pass.
  EXPECT_EQ(failure([&] { monthly(expenseMonths(0.289, Json::array({0.1, 0.2}))); }),
            QStringLiteral("months do not add up to the total"));
  EXPECT_EQ(failure([&] { monthly(expenseMonths(175.0, Json::array({100.0, 50.0, 25.015}))); }),
            QStringLiteral("months do not add up to the total"));

  // June has no entries. Its row is kept so that the series has no hole, and its value is empty,
  // not 0, because the reply gave none.
  const ComposeRead r = monthly(expenseMonths(1500.0));
  ASSERT_EQ(r->rows.size(), 3);
  EXPECT_EQ(r->rows[2], ComposeRow({QStringLiteral("202506"), QStringLiteral("Jun 2025"), std::nullopt}));
  // Where a month's value is null the sum cannot be known, so a total of 1.0 passes beside the
  // remaining 500. The window case lists three months against a claimed twelve. Dates are required
  // here, unlike in the lists by head, which read when both are absent.
  runCases(
      {
          {"a null value switches the sum off", [](Json& a) { a["months"][0]["value"] = nullptr; a["total_value"] = 1.0; },
           QStringLiteral("read")},
          {"entries as a text", [](Json& a) { a["months"][0]["has_entries"] = "true"; }, QStringLiteral("month unreadable")},
          {"a month of 13", [](Json& a) { a["months"][0]["month"] = "202513"; }, QStringLiteral("month unreadable")},
          {"eleven of twelve", [](Json& a) { a["months_in_window"] = 12; }, QStringLiteral("months do not match the window")},
          {"a month twice", [](Json& a) { a["months"][1]["month"] = "202504"; }, QStringLiteral("two rows share one key")},
          {"no dates", [](Json& a) { a.erase("from_date"); a.erase("to_date"); }, QStringLiteral("reply is for a different period")},
          {"zero with entries",
           [](Json& a) {
             // The total says zero but months_with_entries is still 2, and that contradiction is
             // refused. The next case sets the count to 0 as well and reads, although the months
             // still list 1,000 and 500: in this state the months are not summed against the
             // total.
             a["data_state"] = "zero";
             a["total_value"] = 0;
           },
           QStringLiteral("a zero answer that carries figures")},
          {"zero", [](Json& a) { a["data_state"] = "zero"; a["total_value"] = 0; a["months_with_entries"] = 0; },
           QStringLiteral("read"),
           [](const ComposeRead& got) {
             // A zero answer keeps its three month rows, so the series can still be shown along
             // its whole window. An empty income answer, in contrast, has no rows.
             EXPECT_EQ(got->state, ComposeState::zero);
             EXPECT_EQ(got->rows.size(), 3);
           }},
      },
      [] { return expenseMonths(1500.0); }, monthly);

  // One head by month: the chosen ledger is echoed, and "no_entries" is a reason.
  Json head = expenseMonths(1500.0);
  // The same monthly reply plus the head it is about. The reader compares the echoed guid with the
  // chosen ledger, because the figures themselves would not reveal that another head was answered.
  head["expense_ledger_guid"] = "E1";
  head["name"] = "Rent";
  const ComposeRead spend = composeReadFromExpenseHeadByMonth(request("expenses.head_by_month", ledger("E1")), head);
  EXPECT_EQ(spend->label, QStringLiteral("Spend on Rent"));
  EXPECT_EQ(spend->figure, V{1500});
  EXPECT_EQ(failure([&] { composeReadFromExpenseHeadByMonth(request("expenses.head_by_month", ledger("E2")), head); }),
            QStringLiteral("reply is for a different head"));
  // The reply is sound here and the request is at fault. The text begins with "argument:", which
  // sets a wrong request apart from the failures that blame the reply.
  EXPECT_EQ(failure([&] { composeReadFromExpenseHeadByMonth(request("expenses.head_by_month"), head); }),
            QStringLiteral("argument: no expense head was chosen"));
  // The company is erased as well, so this also shows that the state is answered without asking
  // which company the reply names. The values still in the months are not used.
  head["data_state"] = "no_entries";
  head.erase("company_guid");
  EXPECT_EQ(composeReadFromExpenseHeadByMonth(request("expenses.head_by_month", ledger("E1")), head)->unavailableReason,
            QStringLiteral("No entry on this head in this period"));
}

// --- Cash and bank --------------------------------------------------------------------------------

Json balanceReply(const char* id) {
  // Serves both bank questions, which read different totals from it: money_in_bank for the
  // position, balance_amount for the accounts. Amounts are unsigned, and the direction tells debit
  // from credit. The third account has the section od and belongs in neither the rows nor the sum,
  // so 1000.00 + 500.00 is what the totals are held against.
  return Json{{"question_id", id},
              {"selections", {{"company_guid", "C1"}, {"as_on", "20250630"}}},
              {"as_on", "20250630"},
              {"state", "available"},
              {"accounts", Json::array({Json{{"ledger_guid", "B1"}, {"ledger_name", "HDFC"}, {"display_amount", "1000.00"},
                                             {"direction", "Dr"}, {"section", "bank"}},
                                        Json{{"ledger_guid", "B2"}, {"ledger_name", "SBI"}, {"display_amount", "500.00"},
                                             {"direction", "Dr"}, {"section", "bank"}},
                                        Json{{"ledger_guid", "O1"}, {"ledger_name", "OD"}, {"display_amount", "200.00"},
                                             {"direction", "Cr"}, {"section", "od"}}})},
              {"money_in_bank", "1500.005"},
              {"balance_amount", "1500.00"},
              {"credit_amount", "0.004"}};
}

// Both readers compare the bank accounts with a stated total to within a cent, but they differ in
// what they report first and in how they answer when there are no accounts. The two tables below
// pin those differences.
TEST(MoneyReaderCases, BankBalances) {
  const auto position = [](const Json& a) { return composeReadFromBankBalance(request("bank.balance_position.v1"), a); };
  const ComposeRead r = position(balanceReply("bank.balance_position.v1"));
  EXPECT_EQ(r->state, ComposeState::ready);
  EXPECT_TRUE(r->asOn);
  // The reply has a single date, as_on. The start of the period is taken from the request, and the
  // as_on date must equal the request's last day.
  EXPECT_EQ(r->from, QStringLiteral("20250401"));
  // The figure is the stated total as it was written, not the 1500 that the rows make. The 0.005
  // between them lies within the allowed cent.
  EXPECT_EQ(r->figure, V{1500.005});
  EXPECT_EQ(r->rows.size(), 2);
  // Expects an unavailable read with this reason that is still marked as a figure on a date. The
  // text is captured as a pointer, which is fine for the string literals passed here because they
  // live as long as the program.
  const auto reason = [](const char* text) {
    return [text](const ComposeRead& got) {
      EXPECT_EQ(got->state, ComposeState::unavailable);
      EXPECT_TRUE(got->asOn);
      EXPECT_EQ(got->unavailableReason, QString::fromUtf8(text));
    };
  };
  runCases(
      {
          {"as on the first day", [](Json& a) { a["selections"]["as_on"] = "20250401"; },
           QStringLiteral("reply is for a different date or company")},
          {"its own date otherwise", [](Json& a) { a["as_on"] = "2025-06-30"; },
           QStringLiteral("reply is for a different date or company")},
          {"not available", [](Json& a) { a["state"] = "partial"; }, QStringLiteral("read"), reason("The bank balance is not available")},
          {"only other sections, nothing held",
           [](Json& a) {
             // Erasing index 0 twice removes both bank accounts, since the second one moves up
             // after the first call. The od account remains, so the books do have accounts, and a
             // balance of 0 reads as zero. With no accounts at all the same reader answers that
             // none was found.
             a["accounts"].erase(0);
             a["accounts"].erase(0);
             a["money_in_bank"] = "0";
           },
           QStringLiteral("read"),
           [](const ComposeRead& got) {
             EXPECT_EQ(got->state, ComposeState::zero);
             EXPECT_TRUE(got->rows.isEmpty());
           }},
          {"only other sections, 500 held",
           [](Json& a) {
             // No bank account is left to carry the 500, so the sum is 0 and the total is refused.
             // The od account must not be counted to explain it.
             a["accounts"].erase(0);
             a["accounts"].erase(0);
             a["money_in_bank"] = "500";
           },
           QStringLiteral("accounts do not add up to the balance")},
          {"1500.02 held", [](Json& a) { a["money_in_bank"] = "1500.02"; }, QStringLiteral("accounts do not add up to the balance")},
          {"0.10 and 0.20 against 0.29",
           [](Json& a) {
             a["accounts"][0]["display_amount"] = "0.10";
             a["accounts"][1]["display_amount"] = "0.20";
             a["money_in_bank"] = "0.29";
           },
           QStringLiteral("read")},
          // A signed plain text is exact as its digits, an exponent as its double's shortest text.
          {"+1000.005 and 5e2 against 1500.015",
           [](Json& a) {
             // 1000.005 + 500 is 1500.005, exactly a cent below 1500.015, so it passes. The next
             // case asks for 1500.0151, a difference of 0.0101, and fails. Reading the plus sign
             // or the exponent through a rounded double could blur the two.
             a["accounts"][0]["display_amount"] = "+1000.005";
             a["accounts"][1]["display_amount"] = " 5e2 ";
             a["money_in_bank"] = "1500.015";
           },
           QStringLiteral("read")},
          {"+1000.005 and 5e2 against 1500.0151",
           [](Json& a) {
             a["accounts"][0]["display_amount"] = "+1000.005";
             a["accounts"][1]["display_amount"] = " 5e2 ";
             a["money_in_bank"] = "1500.0151";
           },
           QStringLiteral("accounts do not add up to the balance")},
          {"no accounts, a balance", [](Json& a) { a["accounts"] = Json::array(); }, QStringLiteral("read"),
           reason("No bank account was found in the books")},
          {"no accounts, no balance",
           [](Json& a) {
             // Both the accounts and the total are missing, and the total is the one reported.
             // With the total present, the case before names the missing accounts instead.
             a["accounts"] = Json::array();
             a.erase("money_in_bank");
           },
           QStringLiteral("read"), reason("The books state no bank balance")},
          {"an unreadable bank amount, then no balance",
           [](Json& a) {
             // The missing total is noticed before the account amounts are judged, so this is an
             // unavailable read. With the total in place, the same amount of 1,000 with its
             // separator fails the whole reply in the next case. The last case shows that an
             // account outside the bank section needs a name too, though it gives no row.
             a["accounts"][0]["display_amount"] = "1,000";
             a.erase("money_in_bank");
           },
           QStringLiteral("read"), reason("The books state no bank balance")},
          {"an unreadable bank amount", [](Json& a) { a["accounts"][0]["display_amount"] = "1,000"; },
           QStringLiteral("account balance unreadable")},
          {"a nameless other account", [](Json& a) { a["accounts"][2].erase("ledger_name"); },
           QStringLiteral("account has no identity")},
      },
      [] { return balanceReply("bank.balance_position.v1"); }, position);

  const auto accounts = [](const Json& a) { return composeReadFromBankAccounts(request("bank.accounts_balance.v1"), a); };
  const ComposeRead held = accounts(balanceReply("bank.accounts_balance.v1"));
  // Taken from balance_amount. The reply's other total is 1500.005, so the two readers can be told
  // apart by their figures.
  EXPECT_EQ(held->figure, V{1500});
  EXPECT_EQ(held->basisLine, QStringLiteral("Bank Accounts · debit balances; credit balances kept apart"));
  // The credit amount is required even when there is nothing to report. The 0.004 in the builder
  // is too small to be mentioned in the basis line, whereas leaving the field out fails the reply.
  runCases(
      {
          {"a credit balance", [](Json& a) { a["credit_amount"] = "1234.5"; }, QStringLiteral("read"),
           [](const ComposeRead& got) {
             // The credit balances are named in the basis line but left out of the figure. The
             // amount is written with two decimals and without separators, so 1234.5 becomes
             // 1234.50.
             EXPECT_EQ(got->basisLine, QStringLiteral("Bank Accounts · debit balances; credit balances kept apart · credit "
                                                      "balances of ₹1234.50 not counted here"));
           }},
          {"an unreadable debit amount fails at once",
           [](Json& a) {
             // The same pair of defects as in the position table, with the opposite result: here
             // the accounts are read before the missing total is noticed, so the reply fails
             // instead of reading as unavailable.
             a["accounts"][0]["display_amount"] = "x";
             a.erase("balance_amount");
           },
           QStringLiteral("account balance unreadable")},
          {"no credit stated", [](Json& a) { a.erase("credit_amount"); }, QStringLiteral("no balance stated")},
          {"1500.02 held", [](Json& a) { a["balance_amount"] = "1500.02"; }, QStringLiteral("accounts do not add up to the balance")},
          {"no accounts, nothing held",
           [](Json& a) {
             // With no accounts and nothing held this question answers zero, where the position
             // question would say that no bank account was found.
             a["accounts"] = Json::array();
             a["balance_amount"] = "0.00";
           },
           QStringLiteral("read"), [](const ComposeRead& got) { EXPECT_EQ(got->state, ComposeState::zero); }},
          {"a repeated account", [](Json& a) { a["accounts"][1]["ledger_guid"] = "B1"; }, QStringLiteral("two rows share one key")},
      },
      [] { return balanceReply("bank.accounts_balance.v1"); }, accounts);
}

// A reply of the cash and bank reports. The side appears both in the selection and at the top, and
// the reader must find both right. The second party has no name, 0.009 is left unplaced, and the
// rows make 1,000 against a total of 5,000, which is deliberate: the reader is expected to accept
// it.
Json movementReply(const char* id, const char* side, const char* movement) {
  return Json{{"question_id", id},
              {"selections",
               {{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20250630"}, {"side", side},
                {"money_scope", "all"}, {"counter_scope", "all"}, {"group_view", false}, {"counter_group", nullptr}}},
              {"side", side},
              {"movement", movement},
              {"state", "available"},
              {"rows", Json::array({Json{{"ledger_guid", "P1"}, {"ledger_name", "Asha Traders"}, {"amount", "700.00"}},
                                    Json{{"ledger_guid", "P2"}, {"amount", "300.00"}}})},
              {"unallocated", "0.009"},
              {"total", "5000.00"}};
}

TEST(MoneyReaderCases, CashBankMovement) {
  const auto received = [](const Json& a) { return composeReadFromCashBankMovement(request("cash_bank.received.all.v1"), a); };
  const ComposeRead r = received(movementReply("cash_bank.received.all.v1", "in", "external"));
  EXPECT_EQ(r->figure, V{5000});  // no sum test for movement
  // The unplaced 0.009 makes no row, being under a cent. From 0.01 on it gets a row of its own, as
  // the first case below shows.
  EXPECT_EQ(r->rows.size(), 2);
  EXPECT_EQ(r->rows[1]->label, QStringLiteral("P2"));
  EXPECT_EQ(r->basisLine, QStringLiteral("All cash, bank and overdraft accounts · own-account transfers excluded"));
  runCases(
      {
          {"unplaced money of 0.01", [](Json& a) { a["unallocated"] = "0.01"; }, QStringLiteral("read"),
           [](const ComposeRead& got) {
             // Unplaced money is added after the parties under a fixed key, so that the rows
             // account for it instead of letting it vanish. If the field is missing, the reply is
             // refused, because zero may not be assumed.
             ASSERT_EQ(got->rows.size(), 3);
             EXPECT_EQ(got->rows[2], ComposeRow({QStringLiteral("__unallocated__"), QStringLiteral("Not placed on a party"), 0.01}));
           }},
          {"unplaced money unstated", [](Json& a) { a.erase("unallocated"); }, QStringLiteral("unplaced money is not stated")},
          {"the other side", [](Json& a) { a["side"] = "out"; }, QStringLiteral("reply is for a different selection")},
          {"group view as a text", [](Json& a) { a["selections"]["group_view"] = "false"; },
           QStringLiteral("reply is for a different selection")},
          {"one ledger only", [](Json& a) { a["selections"]["money_ledger_guid"] = "B1"; },
           QStringLiteral("reply carries a narrower selection")},
          {"incomplete vouchers", [](Json& a) { a["state"] = "unavailable"; }, QStringLiteral("read"),
           [](const ComposeRead& got) {
             EXPECT_EQ(got->unavailableReason, QStringLiteral("Some vouchers are incomplete in the synced books"));
           }},
          {"no total", [](Json& a) { a.erase("total"); }, QStringLiteral("read"),
           [](const ComposeRead& got) { EXPECT_EQ(got->unavailableReason, QStringLiteral("The books state no total")); }},
          {"nothing moved",
           [](Json& a) {
             // The 0.009 of unplaced money is still in the reply and does not keep it from being
             // zero.
             a["rows"] = Json::array();
             a["total"] = "0.00";
           },
           QStringLiteral("read"), [](const ComposeRead& got) { EXPECT_EQ(got->state, ComposeState::zero); }},
      },
      [] { return movementReply("cash_bank.received.all.v1", "in", "external"); }, received);

  const auto moved = [](const Json& a) { return composeReadFromCashBankMovement(request("cash_bank.internal_transfers.v1"), a); };
  Json transfers = movementReply("cash_bank.internal_transfers.v1", "in", "internal");
  // Two shapes of transfer. The first names both ends and is keyed by its route. The second has no
  // source ledger, so its key comes from the voucher in its events. Neither of its ends has a
  // name, and both fall back to the word Accounts.
  transfers["rows"] = Json::array({Json{{"from_ledger_guid", "K1"}, {"from_ledger_name", "Cash"}, {"ledger_guid", "B1"},
                                        {"ledger_name", "HDFC"}, {"amount", "100"}},
                                   Json{{"ledger_guid", "B1"}, {"events", Json::array({Json{{"voucher_guid", "V9"}}})},
                                        {"amount", "50"}}});
  const ComposeRead t = moved(transfers);
  EXPECT_EQ(t->basisLine, QStringLiteral("Contra and other own-account transfers · external movement excluded"));
  EXPECT_EQ(t->rows[0], ComposeRow({QStringLiteral("route:K1|B1"), QStringLiteral("Cash → HDFC"), 100.0}));
  EXPECT_EQ(t->rows[1], ComposeRow({QStringLiteral("unpaired:V9"), QStringLiteral("Accounts → Accounts"), 50.0}));
  // Copying the second row over the first gives two rows with the key unpaired:V9. Once the events
  // are erased from one of them, that row has neither a route nor a voucher to be known by and
  // fails for that reason instead.
  transfers["rows"][0] = transfers["rows"][1];
  EXPECT_EQ(failure([&] { moved(transfers); }), QStringLiteral("two rows share one key"));
  transfers["rows"][0].erase("events");
  EXPECT_EQ(failure([&] { moved(transfers); }), QStringLiteral("row has no identity"));
  // The reader asked for another question refuses before it reads the reply.
  EXPECT_EQ(failure([] { composeReadFromCashBankMovement(request("cash_bank.receipt_sources.v1"), Json::object()); }),
            QStringLiteral("not a cash and bank question"));
}

// The total is a parameter, but the parts are fixed: 700 + 300 - 10 = 990. The adjustments are a
// single object and not a list, and the amount carries its own sign.
Json sourcesReply(const char* total) {
  return Json{{"question_id", "cash_bank.receipt_sources.v1"},
              {"selections", {{"company_guid", "C1"}, {"from_date", "20250401"}, {"to_date", "20250630"}}},
              {"state", "available"},
              {"categories", Json::array({Json{{"id", "customers"}, {"label", "Customers"}, {"amount", "700.00"}},
                                          Json{{"id", "other"}, {"amount", "300.00"}}})},
              {"adjustments", {{"id", "tds"}, {"label", "TDS deducted"}, {"amount", "-10.00"}}},
              {"total", total}};
}

// Unlike the movement reports, the sources must add up to the total, deductions included, within a
// cent.
TEST(MoneyReaderCases, ReceiptSources) {
  const auto read = [](const Json& a) { return composeReadFromReceiptSources(request("cash_bank.receipt_sources.v1"), a); };
  const ComposeRead r = read(sourcesReply("990.00"));
  EXPECT_EQ(r->figure, V{990});
  // Two categories and then the deduction, which is appended as a row of its own so that the rows
  // make up the figure.
  ASSERT_EQ(r->rows.size(), 3);
  EXPECT_EQ(r->rows[2], ComposeRow({QStringLiteral("tds"), QStringLiteral("TDS deducted"), -10.0}));
  EXPECT_EQ(r->rows[1]->label, QStringLiteral("other"));
  // The total of 1,000 is what the categories make without the deduction, and it is refused. A
  // source whose amount is a number fails the reply, whereas an income row with such an amount
  // just loses its value: with one part unknown, this sum could not be tested.
  runCases(
      {
          {"a total of 1,000", [](Json& a) { a["total"] = "1000.00"; }, QStringLiteral("sources do not add up to the total")},
          {"a total a cent off", [](Json& a) { a["total"] = "990.01"; }, QStringLiteral("read")},
          {"no deductions", [](Json& a) { a.erase("adjustments"); }, QStringLiteral("deductions are not stated")},
          {"nothing deducted, unnamed",
           [](Json& a) {
             // Replaces the whole object, so the id and the label are gone too. A deduction of
             // 0.00 gives no row and therefore needs no name. The total has to rise to 700 + 300 =
             // 1000 to match.
             a["adjustments"] = Json{{"amount", "0.00"}};
             a["total"] = "1000";
           },
           QStringLiteral("read"), [](const ComposeRead& got) { EXPECT_EQ(got->rows.size(), 2); }},
          {"a deduction without names", [](Json& a) { a["adjustments"] = Json{{"amount", "-10"}}; }, QStringLiteral("read"),
           [](const ComposeRead& got) {
             // A deduction that does amount to something gets a row even without an id or a label,
             // under a fixed key and name. When it does have an id, that id is held against the
             // sources' keys, as the next case shows.
             EXPECT_EQ(got->rows[2], ComposeRow({QStringLiteral("adjustments"), QStringLiteral("Deductions & adjustments"), -10.0}));
           }},
          {"a deduction keyed like a source", [](Json& a) { a["adjustments"]["id"] = "other"; }, QStringLiteral("two rows share one key")},
          {"an unreadable source", [](Json& a) { a["categories"][1]["amount"] = 300; }, QStringLiteral("source amount unreadable")},
          {"a source without id", [](Json& a) { a["categories"][1].erase("id"); }, QStringLiteral("source has no identity")},
          {"another window", [](Json& a) { a["selections"]["from_date"] = "20250402"; },
           QStringLiteral("reply is for a different selection")},
      },
      [] { return sourcesReply("990.00"); }, read);
}

// --- The group ------------------------------------------------------------------------------------

TEST(AdapterTables, MoneyGroupInOrderWithItsFlags) {
  // Records what the adapters send. The route answers every call with the reply for money paid, so
  // of the reads below only that one could be satisfied by it. Passing the same route for both
  // arguments means that a call over either of them is caught here.
  QList<std::pair<QString, Json>> sent;
  const CallRoutePtr route = makeCallRoute([&sent](QString name, Json params) -> QCoro::Task<Json> {
    sent.append({name, params});
    co_return movementReply("cash_bank.paid.all.v1", "out", "external");
  });
  const QList<ComposeAdapter> money = composeMoneyAdapters(route, route);
  struct Row {
    const char* id;
    const char* label;
    bool monthly;
    bool asOn;
  };
  // The order is part of what is tested, because the loop compares by position. The tests also
  // pick adapters by index: 5 is the head by month, 6 the income overview and 13 the money paid. A
  // row added in the middle shifts those numbers.
  const Row table[] = {
      {"expenses.money_went", "Expenses booked, by group", false, false},
      {"expenses.heads.top", "Expenses booked, by head", false, false},
      {"expenses.heads.in_minus", "Expense heads in minus", false, false},
      {"expenses.income_heads.in_debit", "Income heads with money going out", false, false},
      {"expenses.monthly", "Expenses booked", true, false},
      {"expenses.head_by_month", "Spend on one expense head", true, false},
      {"income.overview", "Income booked", false, false},
      {"income.heads", "Income booked, by head", false, false},
      {"income.groups", "Income booked, by group", false, false},
      {"income.trend", "Income booked", true, false},
      {"bank.accounts_balance.v1", "Money held in bank accounts", false, true},
      {"bank.balance_position.v1", "Money in bank", false, true},
      {"cash_bank.received.all.v1", "Money received", false, false},
      {"cash_bank.paid.all.v1", "Money paid", false, false},
      {"cash_bank.internal_transfers.v1", "Moved between own cash and bank accounts", false, false},
      {"cash_bank.receipt_sources.v1", "Money received, by source", false, false},
  };
  // ASSERT and not EXPECT, since the loop runs over the adapters and indexes the table, and a
  // longer list would read past its end.
  ASSERT_EQ(money.size(), qsizetype(std::size(table)));
  for (qsizetype i = 0; i < money.size(); ++i) {
    const ComposeAdapter& a = money[i];
    SCOPED_TRACE(table[i].id);
    EXPECT_EQ(a.id, QString::fromLatin1(table[i].id));
    EXPECT_EQ(a.label, QString::fromUtf8(table[i].label));
    EXPECT_EQ(a.monthlySeries, table[i].monthly);
    EXPECT_EQ(a.asOn, table[i].asOn);
    EXPECT_TRUE(a.acrossPeriods && a.listsRows);
    EXPECT_FALSE(a.generic || a.keepOrder || a.magnitude || a.lists);
    // The head by month is the one question in this group that needs an entity to be named, a
    // ledger. The others must not ask for one.
    EXPECT_EQ(a.nameKinds, a.id == QLatin1String("expenses.head_by_month") ? QSet<QString>{QStringLiteral("ledger")} : QSet<QString>{});
  }

  // A head by month without a chosen ledger fails before anything is sent.
  EXPECT_EQ(failure([&] { testing_support::run(money[5].read(request("expenses.head_by_month"))); }),
            QStringLiteral("argument: no expense head was chosen"));
  EXPECT_TRUE(sent.isEmpty());

  // A movement read asks its own report with the whole selection.
  const ComposeRead paid = testing_support::run(money[13].read(request("cash_bank.paid.all.v1")));
  EXPECT_EQ(paid->label, QStringLiteral("Money paid"));
  // Exactly one call, which also confirms that the refused read above sent nothing. The ASSERT
  // protects the index that follows.
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].first, QStringLiteral("getFinalBusinessQuestion"));
  // The whole object is compared, so an extra parameter fails as much as a missing one. The
  // movement is sent along with the selection here, while in the reply it stands outside the
  // selections. The group view is a real boolean, matching what the reader insists on in the
  // reply.
  EXPECT_EQ(sent[0].second, (Json{{"report_id", "cash_bank.paid.all.v1"}, {"company_guid", "C1"}, {"from_date", "20250401"},
                                  {"to_date", "20250630"}, {"side", "out"}, {"money_scope", "all"}, {"counter_scope", "all"},
                                  {"group_view", false}, {"movement", "external"}}));

  // In the registry the money group's sixteen stand together, after the receivables and before the sales group.
  const QList<QString> ids = composeAppRegistry(nullptr).ids();
  // indexOf gives -1 for an id that is not there, so a registry without the money group already
  // stops at the first ASSERT instead of indexing from -1.
  const qsizetype at = ids.indexOf(QStringLiteral("expenses.money_went"));
  ASSERT_GT(at, ids.indexOf(QStringLiteral("receivables.collection_priority")));
  // Sixteen money questions and the one after them make 17 entries from this position, the
  // furthest index used below being at + 16.
  ASSERT_GE(ids.size(), at + 17);
  EXPECT_EQ(ids[at + 15], QStringLiteral("cash_bank.receipt_sources.v1"));
  EXPECT_EQ(ids[at + 16], QStringLiteral("sales.dashboard.items"));
}

// The overview is fetched page by page. A source that keeps promising more must not keep the read
// going forever: it is cut off after fifty pages, and a next offset that stands still ends it at
// once.
TEST(AdapterTables, IncomeReadStopsAtFiftyPagesWithAPartialRead) {
  int calls = 0;
  bool advance = true;
  // Answers with as many rows as the limit asks for. The lambda captures calls and advance by
  // reference, so the second half of the test changes its behaviour without building new adapters.
  const CallRoutePtr cloud = makeCallRoute([&](QString name, Json params) -> QCoro::Task<Json> {
    EXPECT_EQ(name, QStringLiteral("getFinalIncomeQuestion"));
    const qint64 offset = params["offset"].get<qint64>();
    ++calls;
    Json rows = Json::array();
    // The offset is part of the key, so the pages do not repeat one another. With the same keys on
    // each page the read would fail on two rows sharing one key.
    for (qint64 i = 0; i < params["limit"].get<qint64>(); ++i)
      rows.push_back({{"key", "L" + std::to_string(offset + i)}, {"label", "Head"}, {"amount", "1.00"}});
    Json page = incomePage(std::move(rows));
    page["question_id"] = "income.overview";
    page["question"] = {{"id", "income.overview"}, {"destination", "built_income_question"},
                        {"tags", {{"entity", "ledger"}, {"variable", "income"}, {"answer", "amount"}, {"date_basis", "voucher_date"}}}};
    page["field_info"] = Json::object();
    page["export"] = {{"columns", Json::array({"label", "amount"})}};
    // More rows than fifty pages of 100 can bring, so the list is still incomplete when the
    // fetching stops.
    page["row_count"] = 9000;
    page["has_more"] = true;
    // A step of 100 fits the rows returned as long as the limit is 100, as 5000 rows in 50 calls
    // imply. With another limit the pages would no longer be contiguous. With advance off, the
    // offset points back to the page just read.
    page["next_offset"] = advance ? offset + 100 : offset;
    co_return page;
  });
  const QList<ComposeAdapter> money = composeMoneyAdapters(nullptr, cloud);
  const ComposeRead r = testing_support::run(money[6].read(request("income.overview")));
  EXPECT_EQ(calls, 50);
  // The hero states 1000.00 on every page, yet a list that was cut short gives no figure. The 50
  // times 100 rows already fetched are kept.
  EXPECT_EQ(r->state, ComposeState::partial);
  EXPECT_EQ(r->figure, std::nullopt);
  EXPECT_EQ(r->rows.size(), 5000);

  // The first page now names its own offset, 0, as the next one. One call is enough to see this,
  // and the read fails instead of giving a partial answer.
  advance = false;
  calls = 0;
  EXPECT_EQ(failure([&] { testing_support::run(money[6].read(request("income.overview"))); }),
            QStringLiteral("income paging did not advance"));
  EXPECT_EQ(calls, 1);
}

// --- Against the synced books ---------------------------------------------------------------------

// The medium books (an income head under Direct Incomes, a sub-group under Indirect Expenses) synced into the
// stand-in with the money questions' routes, read through the process's cloud client.
class MoneyCloud : public home_books_cloud::HomeBooksCloud {
 protected:
  // The routes are wired in the constructor, so they are in place before a test body calls sync()
  // and reads.
  MoneyCloud() { cloud_standin::wireRoutes(standin, routes, {"money_questions"}); }

  // Looks the adapter up by id and asks it for the fixture's company over the given days, without
  // entities. A question that needs a chosen ledger therefore cannot go through here.
  ComposeRead read(const QList<ComposeAdapter>& adapters, const char* id, const std::string& from, const std::string& to) {
    for (const ComposeAdapter& a : adapters)
      if (a.id == QLatin1String(id))
        return run(a.read(ComposeRequest({{}, a.id, company, QString::fromStdString(from), QString::fromStdString(to)})));
    // ADD_FAILURE does not leave the function, so a value must be returned. An empty read keeps
    // the test running to its own checks.
    ADD_FAILURE() << "no adapter " << id;
    return ComposeRead(ComposeReadFields{});
  }
};

// Works out the expected totals from the sample books in paise, as whole numbers, and holds the
// answers of the cloud against them. In these books a credit is positive and a debit negative, so
// income compares directly and expenses with the sign turned.
TEST_F(MoneyCloud, EveryFamilyMatchesBooksIncomeAndExpenses) {
  sync();
  const sb::Books& b = home_books_cloud::books();
  const std::string from = b.company.startingFrom;
  // A year less a day, because the last day is included: a start on 1 April ends on 31 March.
  const std::string to = home_books_cloud::ymd(home_books_cloud::day(from).addYears(1).addDays(-1));
  const home_books_cloud::Expected e = home_books_cloud::expected(from, to);
  const std::map<std::string, std::string> roots = home_books_cloud::rootsOf(b);
  // The rows are keyed by guid while the expected figures and the roots are keyed by ledger name,
  // and this map leads from one to the other. The lookups use at(), so a row with an unknown guid
  // throws instead of comparing with 0.
  std::map<std::string, std::string> nameOf;
  for (const sb::Ledger& l : b.ledgers) nameOf[l.guid] = l.name;
  const QList<ComposeAdapter> money = composeMoneyAdapters(nullptr);
  const auto rootOf = [&](const QString& guid) { return roots.at(nameOf.at(guid.toStdString())); };
  const auto paiseOf = [&](const QString& guid) { return e.ledger.at(nameOf.at(guid.toStdString())); };

  // Income by head: credit less debit under Direct and Indirect Incomes, the sales ledger moved there included.
  const ComposeRead income = read(money, "income.heads", from, to);
  ASSERT_EQ(income->state, ComposeState::ready);
  const sb::Paise incomeTotal = e.net("Direct Incomes") + e.net("Indirect Incomes");
  // The comparisons below turn a missing figure into 0. If the books held no income, they would
  // pass on an empty answer, so the expected total must be something else first.
  ASSERT_NE(incomeTotal, 0);
  // The limit is half a paisa, so the two amounts must be the same to the paisa, and just the
  // rounding of doubles is forgiven.
  EXPECT_NEAR(income->figure.value_or(0), double(incomeTotal) / 100.0, 0.005);
  qsizetype incomeHeads = 0;
  for (const auto& [name, p] : e.ledger)
    if (roots.at(name) == "Direct Incomes" || roots.at(name) == "Indirect Incomes") ++incomeHeads;
  EXPECT_EQ(income->rows.size(), incomeHeads);
  for (const ComposeRow& row : income->rows) {
    EXPECT_TRUE(rootOf(row->key) == "Direct Incomes" || rootOf(row->key) == "Indirect Incomes") << row->label.toStdString();
    EXPECT_NEAR(row->value.value_or(0), double(paiseOf(row->key)) / 100.0, 0.005) << row->label.toStdString();
  }
  EXPECT_NEAR(read(money, "income.overview", from, to)->figure.value_or(0), double(incomeTotal) / 100.0, 0.005);
  const ComposeRead trend = read(money, "income.trend", from, to);
  ASSERT_EQ(trend->rows.size(), 12);
  // The keys are year and month, so a day can be appended to make the bounds. Day 31 closes a
  // shorter month as well, since no voucher falls between its last day and that bound.
  for (const ComposeRow& month : trend->rows) {
    const std::string m = month->key.toStdString();
    const sb::Paise want = e.between("Direct Incomes", m + "01", m + "31") + e.between("Indirect Incomes", m + "01", m + "31");
    EXPECT_NEAR(month->value.value_or(0), double(want) / 100.0, 0.005) << m;
  }

  // Expenses by head: every head booked with a debit, and its total.
  const ComposeRead heads = read(money, "expenses.heads.top", from, to);
  ASSERT_EQ(heads->state, ComposeState::ready);
  sb::Paise booked = 0;
  qsizetype bookedHeads = 0;
  // Counts the heads that are net debit, and subtracting their negative amount makes the total
  // positive. A head that is net credit is left out of both the total and the row count.
  for (const auto& [name, p] : e.ledger)
    if ((roots.at(name) == "Direct Expenses" || roots.at(name) == "Indirect Expenses") && p < 0) {
      booked -= p;
      ++bookedHeads;
    }
  ASSERT_GT(booked, 0);
  EXPECT_NEAR(heads->figure.value_or(0), double(booked) / 100.0, 0.005);
  EXPECT_EQ(heads->rows.size(), bookedHeads);
  for (const ComposeRow& row : heads->rows)
    EXPECT_NEAR(row->value.value_or(0), -double(paiseOf(row->key)) / 100.0, 0.005) << row->label.toStdString();

  // Expenses by month add up to the year's debit less credit.
  const ComposeRead monthly = read(money, "expenses.monthly", from, to);
  ASSERT_EQ(monthly->state, ComposeState::ready);
  // Here the heads in credit do count. With one head at 1,000 debit and another at 200 credit, the
  // list by head totals 1,000 and the months total 800, so the two figures need not agree.
  EXPECT_NEAR(monthly->figure.value_or(0), -double(e.net("Direct Expenses") + e.net("Indirect Expenses")) / 100.0, 0.005);
  EXPECT_EQ(monthly->rows.size(), 12);

  // One head by month.
  const QString rent = [&] {
    for (const sb::Ledger& l : b.ledgers)
      if (l.name == "Shop Rent") return QString::fromStdString(l.guid);
    return QString();
  }();
  // The request is put together by hand because the fixture's read() names no entity, and this
  // adapter refuses to run without a chosen ledger.
  const ComposeAdapter head = composeExpenseHeadByMonthAdapter();
  const ComposeRead spend = run(head.read(ComposeRequest(
      {{{QStringLiteral("ledger"), ComposeEntity({QStringLiteral("ledger"), rent, QStringLiteral("Shop Rent")})}}, head.id,
       company, QString::fromStdString(from), QString::fromStdString(to)})));
  EXPECT_EQ(spend->label, QStringLiteral("Spend on Shop Rent"));
  EXPECT_NEAR(spend->figure.value_or(0), -double(e.ledger.at("Shop Rent")) / 100.0, 0.005);

  // Nothing booked: zero reads.
  EXPECT_EQ(read(money, "income.heads", "20400101", "20400131")->state, ComposeState::zero);
  EXPECT_EQ(read(money, "expenses.heads.top", "20400101", "20400131")->state, ComposeState::zero);

  // Another workspace reads none of it.
  session.accountId = QStringLiteral("ws-2");
  try {
    read(money, "income.heads", from, to);
    ADD_FAILURE() << "another workspace read the books";
  } catch (const ServiceCodeError& err) {
    // The refusal must arrive as a service error with this status. An empty or zero answer would
    // hide it, and another type of exception is not caught here and fails the test.
    EXPECT_EQ(err.statusCode(), 403);
  }
}

// Derives the money accounts and the movement from the vouchers alone, by the same sign rule:
// money coming into a bank or cash ledger is a debit and therefore negative.
TEST_F(MoneyCloud, EveryFamilyMatchesBooksCashAndBank) {
  sync();
  const sb::Books& b = home_books_cloud::books();
  const std::string from = b.company.startingFrom;
  const std::string to = home_books_cloud::ymd(home_books_cloud::day(from).addYears(1).addDays(-1));
  // Each cash, bank and OD ledger by its group.
  std::map<std::string, const sb::Group*> groups;
  for (const sb::Group& g : b.groups) groups[g.name] = &g;
  // Holds a ledger's kind by its name, and just for ledgers that are cash, bank or overdraft.
  // Being absent from this map is what marks a ledger as not being money further down.
  std::map<std::string, std::string> moneyRoot;
  for (const sb::Ledger& l : b.ledgers) {
    std::string g = l.parent;
    // Climbs from the ledger's group to its parents until one of the three roots is met. The step
    // limit ends the climb if groups should point at each other in a circle.
    for (int step = 0; step < 64 && !g.empty(); ++step) {
      const auto it = groups.find(g);
      // A group may have been renamed, in which case its reserved name still tells which root it
      // is. A group missing from the list can match by its own name and otherwise ends the climb.
      const std::string reserved = it == groups.end() ? std::string() : it->second->reservedName;
      const auto root = [&](const char* r) { return g == r || reserved == r; };
      if (root("Cash-in-Hand") || root("Bank Accounts") || root("Bank OD A/c")) {
        moneyRoot[l.name] = root("Cash-in-Hand") ? "Cash-in-Hand" : root("Bank Accounts") ? "Bank Accounts" : "Bank OD A/c";
        break;
      }
      g = it == groups.end() ? std::string() : it->second->parent;
    }
  }
  const QList<ComposeAdapter> money = composeMoneyAdapters(nullptr);

  // The bank balances at the year end, from the books' own closings.
  const std::vector<sb::Paise> closings = sb::ledgerClosings(b, to);
  // The two bank questions need different sums. With closings of -150000 and +20000 paise, inBank
  // is 130000, or 1,300.00 net, and held is 150000, or 1,500.00, because a credit balance is kept
  // apart there.
  sb::Paise inBank = 0, held = 0;
  qsizetype bankAccounts = 0;
  for (size_t i = 0; i < b.ledgers.size(); ++i) {
    const auto it = moneyRoot.find(b.ledgers[i].name);
    if (it == moneyRoot.end() || it->second != "Bank Accounts") continue;
    ++bankAccounts;
    inBank -= closings[i];
    if (closings[i] <= 0) held -= closings[i];
  }
  ASSERT_GT(bankAccounts, 0);
  const ComposeRead position = read(money, "bank.balance_position.v1", from, to);
  EXPECT_TRUE(position->asOn);
  EXPECT_NEAR(position->figure.value_or(0), double(inBank) / 100.0, 0.005);
  // Bank accounts with a credit or zero closing are expected in the rows too, as the count was
  // taken before looking at the amount.
  EXPECT_EQ(position->rows.size(), bankAccounts);
  EXPECT_NEAR(read(money, "bank.accounts_balance.v1", from, to)->figure.value_or(0), double(held) / 100.0, 0.005);

  // Money received and paid in the first month, own-account transfers apart, from the vouchers themselves.
  const std::string monthEnd = home_books_cloud::ymd(home_books_cloud::day(from).addMonths(1).addDays(-1));
  sb::Paise received = 0, paid = 0, moved = 0;
  for (const sb::Voucher& v : b.vouchers) {
    // Vouchers that do not count in the books are skipped. The dates are compared as texts, which
    // follows the calendar because the year comes first, then the month and the day.
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > monthEnd) continue;
    sb::Paise net = 0, debits = 0;
    bool touches = false, onlyMoney = true;
    // A receipt of 700.00 has -70000 on the bank and +70000 on the party: net is -70000 and the
    // other line is not money. A transfer from cash to bank has one of each on money ledgers, so
    // its net is 0 and just the debit side tells how much moved.
    for (const sb::LedgerLine& l : v.ledgerLines) {
      const bool isMoney = moneyRoot.count(l.ledgerName) > 0;
      touches = touches || isMoney;
      onlyMoney = onlyMoney && isMoney;
      if (isMoney) net += l.amount;
      if (isMoney && l.amount < 0) debits -= l.amount;
    }
    if (!touches) continue;
    // Has to be decided before the sign of net is looked at, or a transfer would fall to the paid
    // side with 0. A contra voucher counts as a transfer even if one of its lines is not a money
    // ledger.
    if (onlyMoney || v.kind == sb::VoucherKind::Contra) moved += debits;
    else if (net < 0) received -= net;
    else paid += net;
  }
  ASSERT_GT(received, 0);
  // Adds up the rows as the reader gives them, including the one for unplaced money. The sums are
  // held to 0.01 and not 0.005, and unplaced money under a cent gets no row, as shown with 0.009
  // above.
  const auto sumOf = [](const ComposeRead& r) {
    double sum = 0;
    for (const ComposeRow& row : r->rows) sum += row->value.value_or(0);
    return sum;
  };
  const ComposeRead in = read(money, "cash_bank.received.all.v1", from, monthEnd);
  EXPECT_NEAR(in->figure.value_or(0), double(received) / 100.0, 0.005);
  EXPECT_NEAR(sumOf(in), double(received) / 100.0, 0.01);
  const ComposeRead out = read(money, "cash_bank.paid.all.v1", from, monthEnd);
  EXPECT_NEAR(out->figure.value_or(0), double(paid) / 100.0, 0.005);
  EXPECT_NEAR(sumOf(out), double(paid) / 100.0, 0.01);
  const ComposeRead transfers = read(money, "cash_bank.internal_transfers.v1", from, monthEnd);
  EXPECT_NEAR(transfers->figure.value_or(0), double(moved) / 100.0, 0.005);
  EXPECT_NEAR(sumOf(transfers), double(moved) / 100.0, 0.01);
  const ComposeRead sources = read(money, "cash_bank.receipt_sources.v1", from, monthEnd);
  // The sources split the same receipts by where they came from, so their total must be the
  // received figure worked out above.
  EXPECT_NEAR(sources->figure.value_or(0), double(received) / 100.0, 0.005);

  // A grid of three money questions through the app's registry: each total the books' own.
  const ComposeRegistry registry = composeAppRegistry(nullptr);
  // Goes through the registry instead of the group's own list, so it also shows that the adapters
  // are found by id there and read the same totals. The ASSERT inside stops the test before a
  // missing adapter is used.
  for (const auto& [id, want] : {std::pair{"cash_bank.received.all.v1", received}, std::pair{"cash_bank.paid.all.v1", paid},
                                 std::pair{"cash_bank.receipt_sources.v1", received}}) {
    const ComposeAdapter* a = registry.adapter(QString::fromLatin1(id));
    ASSERT_NE(a, nullptr) << id;
    const ComposeRead r = run(a->read(ComposeRequest({{}, a->id, company, QString::fromStdString(from), QString::fromStdString(monthEnd)})));
    EXPECT_NEAR(r->figure.value_or(0), double(want) / 100.0, 0.005) << id;
  }
}

}  // namespace compose_money_test
