// The income reads' requests and reply checks: the request's keys in order, every reply the check must
// refuse or accept as one table, and the voucher load's identity check.
#include "core/call_route.h"
#include "core/errors.h"
#include "kits/qb/income_question_api.h"
#include "tests/support/answering_route.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Scripted = AnsweringRoute;

// Turns a load into one comparable value: the user message when it is refused, empty when it is
// accepted. Only VelmoraError is caught, so any other exception still fails the test. The task is
// moved along because QCoro tasks cannot be copied.
template <typename T>
QString refusal(QCoro::Task<T> task) {
  try {
    testing_support::run(std::move(task));
  } catch (const VelmoraError& e) {
    return e.userMessage();
  }
  return QString();
}

// The plain starting point for the cases: one financial year with no head, compare dates or drill.
// Tests set the optional fields on their own copy.
IncomeQuestionScope scope() {
  IncomeQuestionScope s;
  s.questionId = u"income.where_from"_s;
  s.companyGuid = u"co-1"_s;
  s.fromDate = u"20240401"_s;
  s.toDate = u"20250331"_s;
  return s;
}

// The keys come out in the order the object iterates them, so comparing the result checks order as
// well as presence.
std::vector<std::string> keysOf(const Json& j) {
  std::vector<std::string> out;
  for (const auto& [k, v] : j.items()) out.push_back(k);
  return out;
}

// A well-formed available reply to `s`, one voucher row booked on `booked`.
Json reply(const IncomeQuestionScope& s, const std::string& booked = "20240401") {
  // Echoes the scope it is given, so the reply passes the scope checks for that scope until a case
  // spoils it.
  Json selections{{"company_guid", s.companyGuid.toStdString()},
                  {"from_date", s.fromDate.toStdString()},
                  {"to_date", s.toDate.toStdString()}};
  // The optional selections are echoed only when the scope has them. The drill, by contrast, is
  // always present and is null when none was chosen.
  if (s.compareFromDate) selections["compare_from_date"] = s.compareFromDate->toStdString();
  if (s.compareToDate) selections["compare_to_date"] = s.compareToDate->toStdString();
  if (s.rootGroupGuid) selections["root_group_guid"] = s.rootGroupGuid->toStdString();
  selections["drill"] = s.drill ? *s.drill : Json();
  // One row is a head with a bar and the other a voucher with a booking date, so both kinds of row
  // check have something to work on. Amounts are text, and 1200.50 + 100.00 gives the headline of
  // 1300.50. The export has columns but no rows and is not complete, as suits a single page.
  return Json{{"question_id", s.questionId.toStdString()},
              {"question",
               {{"id", s.questionId.toStdString()},
                {"destination", "built_income_question"},
                {"tags", {{"entity", "ledger"}, {"variable", "income"}, {"answer", "amount"}, {"date_basis", "voucher_date"}}},
                {"wording", "Where did income come from?"}}},
              {"selections", selections},
              {"state", "available"},
              {"rows",
               Json::array({Json{{"key", "h-1"}, {"label", "Indirect Incomes"}, {"amount", "1200.50"}, {"bar_fraction", 1}},
                            Json{{"key", "v-1"},
                                 {"label", "Bank"},
                                 {"amount", "100.00"},
                                 {"voucher_guid", "v-1"},
                                 {"booking_date", booked},
                                 {"income_credit", "100.00"}}})},
              {"field_info", Json::object()},
              {"hero", {{"label", "Income booked"}, {"amount", "1300.50"}, {"income_credit", "1300.50"}}},
              {"row_count", 2},
              {"shown_count", 2},
              {"has_more", false},
              {"secondary_totals", Json::array({Json{{"label", "Recorded TDS"}, {"basis", "b"}, {"state", "available"},
                                                     {"amount", "10.00"}, {"drill", nullptr}}})},
              {"export", {{"columns", {"label", "amount"}}, {"complete", false}}}};
}

}  // namespace

TEST(IncomeReadCases, TheRequestSendsItsKeysInOrderAndLeavesUnsetOnesOut) {
  IncomeQuestionScope s = scope();
  // Only the required keys and the paging are sent by default. An exact list also catches an unset
  // option that slips in as null.
  EXPECT_EQ(keysOf(s.request()), (std::vector<std::string>{"question_id", "company_guid", "from_date", "to_date", "limit", "offset"}));
  EXPECT_EQ(s.request()["limit"], 10);
  EXPECT_EQ(s.request()["offset"], 0);
  s.rootGroupGuid = u"g-1"_s;
  s.compareFromDate = u"20230401"_s;
  s.compareToDate = u"20240331"_s;
  s.drill = std::make_shared<const Json>(Json{{"level", "ledgers"}, {"period", "main"}, {"head", "g-1"}});
  const Json all = s.request(true, 10, 0);
  // The optional fields were set with the head first and the drill last, and `export` comes before
  // them all, straight after the paging.
  EXPECT_EQ(keysOf(all), (std::vector<std::string>{"question_id", "company_guid", "from_date", "to_date", "limit", "offset", "export",
                                                   "root_group_guid", "compare_from_date", "compare_to_date", "drill"}));
  EXPECT_EQ(all["export"], true);
  // A page request leaves the export key out altogether instead of sending false.
  EXPECT_FALSE(s.request(false, 20, 40).contains("export"));
  EXPECT_EQ(s.request(false, 20, 40)["offset"], 40);
}

TEST(IncomeReadCases, EveryReplyIsCheckedAgainstTheRequestItAnswers) {
  // Makes a changed copy of a reply, so one good reply can serve many cases. The path is a JSON
  // pointer such as "/rows/0/amount", and a discarded value means that the element is to be
  // removed.
  const auto with = [](Json r, const char* path, Json value) {
    const Json::json_pointer at(path);
    if (!value.is_discarded()) {
      // Assigning through a pointer also creates a member that is not there yet, which is how
      // next_offset and an unchosen root_group_guid get into a reply.
      r[at] = std::move(value);
    } else if (Json& parent = r[at.parent_pointer()]; parent.is_array()) {
      // Array elements are removed by position: "/export/rows/1" drops the second row and leaves
      // one, against a row_count of 2.
      parent.erase(parent.begin() + std::stoi(at.back()));
    } else {
      parent.erase(at.back());
    }
    return r;
  };
  IncomeQuestionScope drilled = scope();
  drilled.drill = std::make_shared<const Json>(Json{{"level", "ledgers"}, {"period", "main"}, {"head", "g-1"}});
  // Its drill is on the comparison period, so its vouchers must be dated within 20230401 to
  // 20240331 and no longer within the main year.
  IncomeQuestionScope compared = scope();
  compared.compareFromDate = u"20230401"_s;
  compared.compareToDate = u"20240331"_s;
  compared.drill = std::make_shared<const Json>(Json{{"level", "vouchers"}, {"period", "comparison"}, {"ledger", "l-1"}});
  // The same comparison drill but with no compare dates, which leaves nothing to check a booking
  // date against.
  IncomeQuestionScope comparisonWithoutDates = scope();
  comparisonWithoutDates.drill = compared.drill;
  // A reply in a state other than available may come without headline, counts, export and
  // supporting totals. Removing them here shows that the check does not ask for them.
  Json bare = reply(scope());
  bare["state"] = "needs_comparison";
  bare["rows"] = Json::array();
  for (const char* k : {"hero", "row_count", "shown_count", "has_more", "export", "secondary_totals"}) bare.erase(k);
  // The rows are emptied so that no voucher's date can be the cause of the refusal; only the
  // missing dates are left.
  Json noRows = reply(comparisonWithoutDates);
  noRows["rows"] = Json::array();
  // The two page rows are reused as the export, which matches the row_count of 2, and marked
  // complete. The cases then break one of these conditions at a time.
  Json exported = reply(scope());
  exported["export"]["rows"] = exported["rows"];
  exported["export"]["complete"] = true;

  // The sentences that several cases share. Those used once are written out in their row.
  const QString scopeChanged = u"Income answer changed its scope."_s, unchosen = u"Income answer added an unchosen scope."_s,
                drillChanged = u"Income answer changed its drill."_s, amount = u"Income amount is missing."_s,
                chart = u"Income chart scale is missing."_s, period = u"Income voucher changed its period."_s,
                paging = u"Income totals or paging are missing."_s, exportMissing = u"The complete income export is missing."_s;
  // Each row gives the scope asked for, the reply sent back and the outcome. Limits are tried on
  // both sides: a bar may be 0 or 1.0 but not -0.1 or 1.0001, and a booking may fall on 20250331
  // but not on 20250401. Types count as well as values: next offset 20 passes while 20.0 is
  // refused, and an amount must be text holding a finite number, so 1300.5 as a JSON number and
  // "NaN" both fail.
  const struct {
    const char* what;
    // Passed to the load as it stands, so the check compares the reply with this scope, which need
    // not be the one the reply was built from.
    IncomeQuestionScope scope;
    Json reply;
    bool exportAll;
    QString sentence;  // empty: accepted
  } cases[] = {
      {"a whole reply", scope(), reply(scope()), false, {}},
      {"another state, bare", scope(), bare, false, {}},
      {"an empty state, bare", scope(), with(bare, "/state", "empty"), false, {}},
      {"an unknown state", scope(), with(bare, "/state", "later"), false, u"Income answer is incomplete."_s},
      {"another question", scope(), with(reply(scope()), "/question_id", "income.comparison"), false, u"Income answer is incomplete."_s},
      {"another company", scope(), with(reply(scope()), "/selections/company_guid", "co-2"), false, scopeChanged},
      {"a day later", scope(), with(reply(scope()), "/selections/to_date", "20250401"), false, scopeChanged},
      {"a null unchosen head", scope(), with(reply(scope()), "/selections/root_group_guid", nullptr), false, {}},
      {"a guid for an unchosen head", scope(), with(reply(scope()), "/selections/root_group_guid", "g-1"), false, unchosen},
      {"a drill echoed in another order", drilled,
       with(reply(drilled), "/selections/drill", Json::parse(R"({"head":"g-1","level":"ledgers","period":"main"})")), false, {}},
      {"a drill echoed with one key more", drilled, with(reply(drilled), "/selections/drill/extra", "1"), false, drillChanged},
      {"a drill echoed when none was sent", scope(), with(reply(scope()), "/selections/drill", Json{{"period", "main"}}), false,
       drillChanged},
      {"no tags", scope(), with(reply(scope()), "/question/tags", Json{{"entity", "ledger"}}), false,
       u"Income answer has no declared tags."_s},
      {"a bar of 0", scope(), with(reply(scope()), "/rows/0/bar_fraction", 0), false, {}},
      {"a bar of 1.0", scope(), with(reply(scope()), "/rows/0/bar_fraction", 1.0), false, {}},
      {"a bar of 1.0001", scope(), with(reply(scope()), "/rows/0/bar_fraction", 1.0001), false, chart},
      {"a bar of -0.1", scope(), with(reply(scope()), "/rows/0/bar_fraction", -0.1), false, chart},
      {"a bar as text", scope(), with(reply(scope()), "/rows/0/bar_fraction", "0.5"), false, chart},
      {"NaN", scope(), with(reply(scope()), "/hero/amount", "NaN"), false, amount},
      {"Infinity", scope(), with(reply(scope()), "/rows/0/amount", "Infinity"), false, amount},
      {"a JSON number", scope(), with(reply(scope()), "/hero/amount", 1300.5), false, amount},
      {"a money field as a number", scope(), with(reply(scope()), "/rows/1/income_credit", 100), false, amount},
      {"a supporting total as a number", scope(), with(reply(scope()), "/secondary_totals/0/amount", 10), false, amount},
      {"a supporting total in another state", scope(), with(reply(scope()), "/secondary_totals/0/state", "later"), false,
       u"A supporting total is incomplete."_s},
      {"supporting totals not a list", scope(), with(reply(scope()), "/secondary_totals", Json::object()), false,
       u"Supporting totals are incomplete."_s},
      {"booked on the last day", scope(), reply(scope(), "20250331"), false, {}},
      {"booked the day after", scope(), reply(scope(), "20250401"), false, period},
      {"booked the day before", scope(), reply(scope(), "20240331"), false, period},
      {"a comparison drill booked inside the comparison", compared, reply(compared, "20230401"), false, {}},
      {"a comparison drill booked in the main period", compared, reply(compared, "20240401"), false, period},
      {"a comparison drill without its dates", comparisonWithoutDates, noRows, false, u"Income comparison dates are missing."_s},
      {"a row without a key", scope(), with(reply(scope()), "/rows/0/key", Json::value_t::discarded), false,
       u"An income row is incomplete."_s},
      {"a voucher row without a guid text", scope(), with(reply(scope()), "/rows/1/voucher_guid", ""), false, period},
      {"no more and no next offset", scope(), reply(scope()), false, {}},
      {"more with next offset 20", scope(), with(with(reply(scope()), "/has_more", true), "/next_offset", 20), false, {}},
      {"more with next offset 20.0", scope(), with(with(reply(scope()), "/has_more", true), "/next_offset", 20.0), false, paging},
      {"a row count as text", scope(), with(reply(scope()), "/row_count", "2"), false, paging},
      {"an available reply without export columns", scope(), with(reply(scope()), "/export", Json::object()), false,
       u"Income export is incomplete."_s},
      {"a page without export rows", scope(), reply(scope()), false, {}},
      {"a complete export", scope(), exported, true, {}},
      {"an export one row short", scope(), with(exported, "/export/rows/1", Json::value_t::discarded), true, exportMissing},
      {"an export not complete", scope(), with(exported, "/export/complete", false), true, exportMissing},
      {"an export row without a label", scope(), with(exported, "/export/rows/0/label", 3), true,
       u"An income export row is incomplete."_s},
      {"an export row's amount as a number", scope(), with(exported, "/export/rows/0/amount", 3), true, amount},
  };
  for (const auto& c : cases) {
    // A fresh route for every case keeps its list of calls separate, so the count below covers
    // this case alone.
    Scripted s;
    s.answer = [&](const QString&, const Json&) { return c.reply; };
    const IncomeQuestionApi api(s.route());
    // The label is printed on a mismatch, since all the rows fail at this same line.
    EXPECT_EQ(refusal(api.load(c.scope, c.exportAll)), c.sentence) << c.what;
    // A refused reply must not be asked for again: one load makes one call, whatever the outcome.
    ASSERT_EQ(s.calls.size(), 1u);
    EXPECT_EQ(s.calls[0].first, u"getFinalIncomeQuestion"_s);
  }
}

TEST(IncomeReadCases, TheSalesAndIncomeCallNamesItsOwnDestination) {
  Scripted s;
  Json r = reply(scope());
  // The reply is captured by reference, so the change to `r` further down alters what the next
  // load receives without setting up a new route.
  s.answer = [&](const QString&, const Json&) { return r; };
  const SalesIncomeQuestionApi api(s.route());
  // The scope and rows are all in order here. Only the destination is wrong, since it names the
  // income question, and that alone must be enough for a refusal.
  EXPECT_EQ(refusal(api.load(scope())), u"Income answer is incomplete."_s);
  r["question"]["destination"] = "built_sales_income_question";
  EXPECT_EQ(refusal(api.load(scope())), QString());
  // The sales-and-income reader has a call name of its own. Mixing it up with the income one would
  // ask a different question with the same scope.
  EXPECT_EQ(s.calls.back().first, u"getFinalSalesIncomeQuestion"_s);
}

TEST(IncomeReadCases, TheVoucherLoadRefusesAnotherVoucherOrCompany) {
  Scripted s;
  // Also captured by reference: each step below edits this object and loads again with the same
  // request, which itself never changes.
  Json voucher{{"company_guid", "co-1"}, {"voucher_guid", "v-1"}, {"voucher_type", "Receipt"}, {"date", "20240402"}};
  s.answer = [&](const QString&, const Json&) { return Json{{"voucher", voucher}, {"ledger_entries", Json::array()}}; };
  const IncomeQuestionApi api(s.route());
  UniversalVoucherRequest request{u"co-1"_s, u"Acme"_s, u"v-1"_s};
  EXPECT_EQ(refusal(api.loadVoucher(request)), QString());
  ASSERT_EQ(s.calls.size(), 1u);
  EXPECT_EQ(s.calls[0].first, u"getVoucherDetail"_s);
  // Only the two guids are sent. The name "Acme" in the request does not take part in the call.
  EXPECT_EQ(s.calls[0].second, (Json{{"companyGuid", "co-1"}, {"voucherGuid", "v-1"}}));
  voucher["voucher_guid"] = "v-2";
  EXPECT_EQ(refusal(api.loadVoucher(request)), u"Voucher identity changed."_s);
  // The voucher guid is put right first, so that the next refusal can come only from the company.
  voucher["voucher_guid"] = "v-1";
  voucher["company_guid"] = "co-2";
  EXPECT_EQ(refusal(api.loadVoucher(request)), u"Voucher identity changed."_s);
  // A missing company guid is treated like a wrong one: a reply that does not say whose voucher it
  // is must not be shown as the one asked for.
  voucher.erase("company_guid");
  EXPECT_EQ(refusal(api.loadVoucher(request)), u"Voucher identity changed."_s);
}
