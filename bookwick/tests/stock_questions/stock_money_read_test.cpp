// The stock money read over a scripted call: how the page size settles against the matching rows, the
// checks a reply must pass (each failing alone), the failure sentences, and the exact amounts and shares
// the ranking pages show.
#include "core/errors.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/stock_money_calls.h"
#include "services/api/api_client.h"
#include "tests/stock_questions/stock_question_fixtures.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace stock_money_read_test {
namespace {

using namespace stock_money;
using stock_question_fixtures::ScriptedRoute;

// Both values go into every request that ask() builds, and the tests depend on their exact text.
// RequestsAndCounts repeats them literally in its expected JSON, the failure cases swap in "co-2"
// and "20250316" as mismatches, and the cost-pending test filters on kCompany, so a change here
// must be carried into those places.
const QString kCompany = QStringLiteral("co-1");
const QString kDay = QStringLiteral("20250315");

// An empty size stands for All, which turns the request into an export without a pageSize. An
// empty key and selection ask for the ranking itself rather than the inside of one godown or
// group. The search is fixed at "Bo" in mixed case, so a reply echoing "bo" can show that the
// comparison is case-sensitive.
Ask ask(Ranking ranking, std::optional<qint64> size, QString key = {}, QString selection = {}) {
  Ask a;
  a.ranking = ranking;
  a.companyGuid = kCompany;
  a.asOnYmd = kDay;
  a.selectionKey = std::move(key);
  a.selection = std::move(selection);
  a.search = QStringLiteral("Bo");
  a.pageSize = size;
  return a;
}

// A reply that answers the request exactly, with `matching` rows matching and one row per asked row.
Json replyFor(const QString& name, const Json& params, qint64 matching) {
  // The form is read from the parameters and not from the call's name, so a read that used an
  // export name but still sent a pageSize would get a paged reply.
  const bool exportForm = !params.contains("pageSize");
  // With 22 matching, a pageSize of 20 gives 20 rows and has_more true, while the export gives all
  // 22 and has_more false. Row count, has_more and the matching count therefore agree in every
  // unchanged reply.
  const qint64 shown = exportForm ? matching : std::min<qint64>(matching, params["pageSize"].get<qint64>());
  Json rows = Json::array();
  for (qint64 i = 0; i < shown; ++i) rows.push_back(Json{{"rank", i + 1}, {"name", "Row " + std::to_string(i)}});
  Json body{{"company_guid", params["companyGuid"]}, {"as_on_date", params["asOnDate"]}, {"search", params["search"]},
            {"offset", 0}, {"rows", rows}, {"has_more", shown < matching}};
  // This matches both the paged items name and its export name. Items replies are flat, with their
  // own names for the count and the export flag; the godown and group replies nest the same facts
  // under "answer" beside "presentation".
  if (name.contains(u"Items")) {
    body["matched_item_count"] = matching;
    body["export_mode"] = exportForm;
    return body;
  }
  const bool godowns = name.contains(u"Godowns");
  // Any selection in the request moves the view from the plural to the singular, such as "godowns"
  // to "godown". A group can be selected by GUID or by key, so both are looked for.
  const bool inside = params.contains(godowns ? "godownGuid" : "groupGuid") || params.contains("groupKey");
  body["view"] = godowns ? (inside ? "godown" : "godowns") : (inside ? "group" : "groups");
  // A selection that was not sent is echoed as null, not left out. The failure cases rely on this:
  // one erases the godown echo to show that an absent key is refused, another puts a group key
  // where the ranking should have null.
  body["godown_guid"] = params.contains("godownGuid") ? params["godownGuid"] : Json();
  body["group_guid"] = params.contains("groupGuid") ? params["groupGuid"] : Json();
  body["group_key"] = params.contains("groupKey") ? params["groupKey"] : Json();
  body["reconciliation_rows"] = Json::array();
  body["matching_rows"] = matching;
  body["full_export"] = exportForm;
  return Json{{"answer", body}, {"presentation", Json::object()}};
}

// Each case fixes the starting size and the matching count, then lists every call expected in
// order and the size the reading ends with.
TEST(StockMoneyReadCases, PageSizeSettlesAgainstTheMatchingRows) {
  struct Case {
    const char* what;
    Ranking ranking;
    std::optional<qint64> size;
    qint64 matching;
    std::vector<std::pair<const char*, std::optional<qint64>>> calls;  // name and pageSize sent
    std::optional<qint64> kept;
  };
  // A size at or above the matching count is kept after one call, as with 10 against 8 or 15
  // against 14. Below the count the outcome varies: items keep 10 against 40 but move from 20 to
  // 25 against 30, and groups at 20 move to 25 against 40 but to the export against 22. An empty
  // kept size means the reading ended as All.
  const std::vector<Case> cases{
      {"godowns 8 at 10 kept", Ranking::Godowns, 10, 8, {{"getFinalStockMoneyGodowns", 10}}, 10},
      {"groups 40 at 20 read again for 25", Ranking::Groups, 20, 40,
       {{"getFinalStockMoneyGroups", 20}, {"getFinalStockMoneyGroups", 25}}, 25},
      {"groups 22 read as the export", Ranking::Groups, 20, 22,
       {{"getFinalStockMoneyGroups", 20}, {"exportFinalStockMoneyGroups", std::nullopt}}, std::nullopt},
      {"groups 12 at 20 kept", Ranking::Groups, 20, 12, {{"getFinalStockMoneyGroups", 20}}, 20},
      {"items 5 at 10 kept", Ranking::Items, 10, 5, {{"getFinalStockMoneyItems", 10}}, 10},
      {"items 5 then 40 matching read again at 10", Ranking::Items, 5, 40,
       {{"getFinalStockMoneyItems", 5}, {"getFinalStockMoneyItems", 10}}, 10},
      {"items 25 against 20 kept", Ranking::Items, 25, 20, {{"getFinalStockMoneyItems", 25}}, 25},
      {"items 15 against 14 kept", Ranking::Items, 15, 14, {{"getFinalStockMoneyItems", 15}}, 15},
      {"items 40 at 10 kept", Ranking::Items, 10, 40, {{"getFinalStockMoneyItems", 10}}, 10},
      {"items 30 at 20 read again at 25", Ranking::Items, 20, 30,
       {{"getFinalStockMoneyItems", 20}, {"getFinalStockMoneyItems", 25}}, 25},
      {"items 25 with All", Ranking::Items, std::nullopt, 25, {{"getFinalStockMoneyItemsExport", std::nullopt}}, std::nullopt},
      {"godowns 14 with All", Ranking::Godowns, std::nullopt, 14, {{"exportFinalStockMoneyGodowns", std::nullopt}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new script for each case starts with no recorded calls, so the count and the indexes below
    // belong to this case alone.
    ScriptedRoute script;
    script.answer = [&](const QString& name, const Json& params) { return replyFor(name, params, c.matching); };
    const std::optional<Reading> r = testing_support::run(read(script.route(), ask(c.ranking, c.size), {}));
    ASSERT_TRUE(r);
    // This must be an ASSERT because the loop indexes script.calls by the expected length; a
    // missing call would otherwise read past the end.
    ASSERT_EQ(script.calls.size(), c.calls.size());
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      EXPECT_EQ(script.calls[i].first, QString::fromLatin1(c.calls[i].first));
      const Json& p = script.calls[i].second;
      // An export has to leave pageSize out entirely; sending it as null would still count as
      // contained and fail here.
      EXPECT_EQ(p.contains("pageSize"), c.calls[i].second.has_value());
      if (c.calls[i].second) { EXPECT_EQ(p["pageSize"], *c.calls[i].second); }
      EXPECT_EQ(p["offset"], 0);
      EXPECT_EQ(p["search"], "Bo");
    }
    EXPECT_EQ(r->pageSize, c.kept);
    EXPECT_EQ(r->matching, c.matching);
  }
}

// 40 matching groups at 20 cause a second call in the table above. The predicate returning false
// must stop that call and also discard the first reply, which is why the result is empty instead
// of an error.
TEST(StockMoneyReadCases, AReplyNoLongerWantedIsDropped) {
  ScriptedRoute script;
  script.answer = [&](const QString& name, const Json& params) { return replyFor(name, params, 40); };
  const std::optional<Reading> r =
      testing_support::run(read(script.route(), ask(Ranking::Groups, 20), [] { return false; }));
  EXPECT_FALSE(r);
  EXPECT_EQ(script.calls.size(), 1u);  // no re-read for a screen that moved on
}

// The changes cover wrong values, nulls, absent keys and wrong types, each applied alone to an
// otherwise correct reply.
TEST(StockMoneyReadCases, EachCheckFailsWithTheGeneralSentence) {
  struct Case {
    const char* what;
    Ask ask;
    std::function<void(Json&)> change;
  };
  // The five requests reach different checks: one inside a godown, the group ranking with no
  // selection, an export of a group chosen by key, and items both as All and paged.
  const Ask inGodown = ask(Ranking::Godowns, 10, QStringLiteral("godownGuid"), QStringLiteral("gd-1"));
  const Ask groups = ask(Ranking::Groups, 20);
  const Ask byKey = ask(Ranking::Groups, std::nullopt, QStringLiteral("groupKey"), QStringLiteral("key:Loose"));
  const Ask itemsAll = ask(Ranking::Items, std::nullopt);
  const Ask items = ask(Ranking::Items, 10);
  const std::vector<Case> cases{
      {"answer not a map", inGodown, [](Json& r) { r["answer"] = Json::array(); }},
      {"presentation absent", inGodown, [](Json& r) { r.erase("presentation"); }},
      {"company", inGodown, [](Json& r) { r["answer"]["company_guid"] = "co-2"; }},
      {"date", inGodown, [](Json& r) { r["answer"]["as_on_date"] = "20250316"; }},
      {"godown echo", inGodown, [](Json& r) { r["answer"]["godown_guid"] = "gd-2"; }},
      {"godown echo absent", inGodown, [](Json& r) { r["answer"].erase("godown_guid"); }},
      {"group key on the ranking", groups, [](Json& r) { r["answer"]["group_key"] = "key:Loose"; }},
      {"group key echo", byKey, [](Json& r) { r["answer"]["group_key"] = "key:Other"; }},
      {"view", inGodown, [](Json& r) { r["answer"]["view"] = "godowns"; }},
      {"search", inGodown, [](Json& r) { r["answer"]["search"] = "bo"; }},
      {"offset", inGodown, [](Json& r) { r["answer"]["offset"] = 10; }},
      {"rows", inGodown, [](Json& r) { r["answer"]["rows"] = Json::object(); }},
      {"reconciliation rows", inGodown, [](Json& r) { r["answer"].erase("reconciliation_rows"); }},
      {"export without full_export", byKey, [](Json& r) { r["answer"]["full_export"] = false; }},
      {"export with has_more", byKey, [](Json& r) { r["answer"]["has_more"] = true; }},
      {"items company", items, [](Json& r) { r["company_guid"] = "co-2"; }},
      {"items date", items, [](Json& r) { r["as_on_date"] = nullptr; }},
      {"items search", items, [](Json& r) { r.erase("search"); }},
      {"items rows", items, [](Json& r) { r["rows"] = nullptr; }},
      {"items paged offset", items, [](Json& r) { r["offset"] = 1; }},
      {"items export_mode", itemsAll, [](Json& r) { r["export_mode"] = false; }},
      {"items export has_more", itemsAll, [](Json& r) { r["has_more"] = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedRoute script;
    script.answer = [&](const QString& name, const Json& params) {
      // Three matching rows fit within every page size used here, so the changed reply is not the
      // result of a size having to settle first.
      Json r = replyFor(name, params, 3);
      c.change(r);
      return r;
    };
    // The reply unchanged is accepted: the change alone fails it.
    ScriptedRoute clean;
    clean.answer = [&](const QString& name, const Json& params) { return replyFor(name, params, 3); };
    EXPECT_TRUE(testing_support::run(read(clean.route(), c.ask, {})));
    try {
      testing_support::run(read(script.route(), c.ask, {}));
      // Reached only when the read returns normally. An exception other than FormatError is not
      // caught here, so it fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const FormatError& e) {
      // The exception carries the specific sentence, yet failureMessage replaces it with the
      // general one, so the two must stay distinct in purpose.
      EXPECT_EQ(e.userMessage(), kChangedSelection);
      EXPECT_EQ(failureMessage(e), kGeneralFailure);
    }
  }
}

// The two stock date codes let the server's own sentence through. Other failures, here a database
// error with the text "boom" and a timeout, give the general sentence so that their raw text is
// not shown.
TEST(StockMoneyReadCases, FailureSentences) {
  const ApiException outside(400, QStringLiteral("STOCK_DATE_OUTSIDE_BOOKS"), QStringLiteral("The books begin on 1 Apr 2023."));
  EXPECT_EQ(failureMessage(outside), QStringLiteral("The books begin on 1 Apr 2023."));
  const ApiException coverage(400, QStringLiteral("STOCK_DATE_COVERAGE_UNAVAILABLE"), QStringLiteral("Not synced for that day."));
  EXPECT_EQ(failureMessage(coverage), QStringLiteral("Not synced for that day."));
  EXPECT_EQ(failureMessage(ApiException(500, QStringLiteral("database_error"), QStringLiteral("boom"))), kGeneralFailure);
  EXPECT_EQ(failureMessage(TimeoutError(QStringLiteral("late"))), kGeneralFailure);
}

TEST(StockMoneyReadCases, RequestsAndCounts) {
  // A group without a GUID sends its key; the ranking sends no selection; the export no page size.
  const Json byKey = request(ask(Ranking::Groups, std::nullopt, QStringLiteral("groupKey"), QStringLiteral("key:Loose")));
  // Whole objects are compared, so an extra key such as pageSize or groupGuid fails this as surely
  // as a missing one. Key order does not matter.
  EXPECT_EQ(byKey, (Json{{"companyGuid", "co-1"}, {"asOnDate", "20250315"}, {"groupKey", "key:Loose"}, {"search", "Bo"}, {"offset", 0}}));
  const Json ranking = request(ask(Ranking::Groups, 20));
  EXPECT_FALSE(ranking.contains("groupGuid") || ranking.contains("groupKey"));
  EXPECT_EQ(ranking["pageSize"], 20);
  // No count: the rows held stand for it.
  Json reply = replyFor(QStringLiteral("getFinalStockMoneyGodowns"), request(ask(Ranking::Godowns, 10)), 7);
  // Seven rows fit in a page of ten, so counting the rows held still gives 7 once the count is
  // gone. The items reply below is counted from its top-level rows instead.
  reply["answer"].erase("matching_rows");
  EXPECT_EQ(matchingRows(reply, Ranking::Godowns), 7);
  EXPECT_EQ(matchingRows(Json{{"rows", Json::array({1, 2})}}, Ranking::Items), 2);
}

TEST(StockMoneyScreenTexts, ExactAmountsMoneyAndShares) {
  // "value" has a plain number and an exact text but is flagged unavailable; "known_value" has
  // only exact text and no flag. The pair separates the effect of the flag from that of the amount
  // being present.
  const Json row{{"value", 5}, {"value_available", false}, {"exact_decimal", {{"value", "5.00"}, {"known_value", "1234567.891"}}}};
  EXPECT_FALSE(exactAmount(row, "value"));
  // Passing false makes the lookup ignore the availability flag, so the exact text that was
  // withheld above comes back.
  EXPECT_EQ(exactAmount(row, "value", false), QStringLiteral("5.00"));
  EXPECT_EQ(moneyText(row, "value"), QStringLiteral("Unavailable"));
  // A missing availability flag does not count as unavailable, and the text keeps all three
  // decimals. Rounding happens only in exactText, which also groups the digits in the Indian
  // style.
  EXPECT_EQ(*exactAmount(row, "known_value"), QStringLiteral("1234567.891"));
  EXPECT_EQ(moneyText(row, "known_value"), QbMoney::compact(1234567.891));
  EXPECT_EQ(QbMoney::exactText(*exactAmount(row, "known_value")), QStringLiteral("₹12,34,567.89"));
  // Text that is present but not a number shows a dash, whereas an amount that is absent
  // altogether reads "Unavailable".
  EXPECT_EQ(moneyText(Json{{"exact_decimal", {{"value", "n/a"}}}}, "value"), QStringLiteral("—"));
  EXPECT_EQ(moneyText(Json::object(), "value"), QStringLiteral("Unavailable"));
  // A share above zero that would round to 0.00% shows as "<0.01%", while a true zero stays
  // "0.00%". The number of decimals is chosen before rounding: 9.999 is still below ten and gives
  // "10.00%", but 12.34 gets one decimal. Shares over 100 are not capped.
  const std::vector<std::pair<double, const char*>> shares{{0.004, "<0.01%"}, {0, "0.00%"}, {9.999, "10.00%"},
                                                           {12.34, "12.3%"}, {-3.5, "-3.50%"}, {104.2, "104.2%"}};
  for (const auto& [share, text] : shares) EXPECT_EQ(percentText(share), QString::fromUtf8(text)) << share;
}

TEST(StockMoneyScreenTexts, CostPendingSheetGroupsItemsAndSkipsOtherCompanies) {
  // Five rows go in. One belongs to another company and one has an empty item GUID, and both are
  // dropped; the two "i-1" rows are not adjacent, so grouping cannot depend on neighbouring rows.
  const Json answer{{"cost_pending_rows",
                     Json::array({{{"company_guid", "co-1"}, {"item_guid", "i-1"}, {"name", "Bolt"}, {"current_godown_label", "Main"},
                                   {"quantity", 4}, {"exact_decimal", {{"quantity", "4.000"}}}, {"unit", "NOS"}, {"value_note", "No cost rate"}},
                                  {{"company_guid", "co-2"}, {"item_guid", "i-9"}, {"name", "Other"}},
                                  {{"company_guid", "co-1"}, {"item_guid", ""}, {"name", "Nobody"}},
                                  {{"company_guid", "co-1"}, {"item_guid", "i-2"}, {"name", "Nut"}, {"legacy_godown", "Old shed"},
                                   {"quantity_available", false}, {"quantity", 2}, {"exact_decimal", {{"quantity", "9"}}}},
                                  {{"company_guid", "co-1"}, {"item_guid", "i-1"}, {"name", "Bolt"}, {"current_godown_label", "Main"},
                                   {"quantity_available", false}}})}};
  const std::vector<CostPendingItem> items = costPendingItems(answer, kCompany);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].name, QStringLiteral("Bolt"));
  // Both rows name "Main", yet they stay as two places: rows are gathered by item and are not
  // merged by location.
  ASSERT_EQ(items[0].places.size(), 2u);  // one name, both places, in answer order
  EXPECT_EQ(items[0].places[0].quantity, QStringLiteral("4.000 NOS"));
  EXPECT_EQ(items[0].places[0].reason, QStringLiteral("No cost rate"));
  // With the quantity flagged unavailable and no number given, the text is empty, not a zero.
  EXPECT_EQ(items[0].places[1].quantity, QString());
  EXPECT_EQ(items[0].places[1].reason, QStringLiteral("The recorded answer does not establish a reason."));
  EXPECT_EQ(items[1].places[0].location, QStringLiteral("Old shed"));
  // The unavailable flag rules out the exact "9", and the plain number 2 is shown in its place.
  // The row has no unit, so nothing follows the figure.
  EXPECT_EQ(items[1].places[0].quantity, QStringLiteral("2"));
  EXPECT_TRUE(costPendingItems(Json::object(), kCompany).empty());
  const Json nowhere{{"cost_pending_rows", Json::array({{{"company_guid", "co-1"}, {"item_guid", "i-3"}, {"name", "Pin"}}})}};
  // With neither a current godown label nor a legacy godown, the place is still listed, under a
  // fixed sentence.
  EXPECT_EQ(costPendingItems(nowhere, kCompany)[0].places[0].location, QStringLiteral("Location not identified"));
}

}  // namespace
}  // namespace stock_money_read_test
