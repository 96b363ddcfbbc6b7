// The sales and purchase readers and the income reader over scripted routes: the scopes, every refusal of
// both sides as one table, the income reply's refusals, the group ledger's paging and voucher check, and
// where the bars put their axis, bars and labels.
#include "final/ledger_snapshot/income_snapshot_api.h"
#include "final/ledger_snapshot/revenue_group_ledger_api.h"
#include "final/ledger_snapshot/revenue_ledger_api.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/screen/revenue_bars_geometry.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "services/drilldown_data/voucher_detail_models.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"
#include "tests/ledger_snapshot/revenue_fixtures.h"

#include <functional>

namespace revenue_snapshot_test {

using namespace ledger_fixtures;
using namespace revenue_fixtures;
using testing_support::run;
using namespace Qt::StringLiterals;
using Edit = std::function<void(Json&)>;

// Takes the reply by value, so an edit changes a private copy and the caller's fixture stays as it
// was. A null edit hands the copy back unchanged, which is how the "sound" rows pass nullptr.
Json edited(Json j, const Edit& edit) {
  if (edit) edit(j);
  return j;
}

// --- scopes ---------------------------------------------------------------------------------------------

TEST(RevenueScope, RevenueScopeCases) {
  // The inner braces fill the part shared with RevenueGroupScope. That lets the table below copy
  // this value into its RevenueGroupScope field, while withDates further down is still called on
  // the sales type.
  const SalesGroupScope good{{"co-1", "grp-1", "20240401", "20250331"}};
  struct Case {
    const char* name;
    RevenueGroupScope scope;
    bool ok;
  };
  // Each refused row breaks one thing in the sound scope, so a failure points at one rule. The
  // edges are pinned too: equal dates are a valid one-day period, while a GUID that is blank or
  // has a leading space is refused.
  const Case cases[] = {
      {"sound", good, true},
      {"one day", {"co-1", "grp-1", "20240401", "20240401"}, true},
      {"thirtieth of February", {"co-1", "grp-1", "20240230", "20250331"}, false},
      {"from after to", {"co-1", "grp-1", "20250401", "20250331"}, false},
      {"blank group", {"co-1", " ", "20240401", "20250331"}, false},
      {"padded company", {" co-1", "grp-1", "20240401", "20250331"}, false},
      {"seven digits", {"co-1", "grp-1", "2024041", "20250331"}, false},
  };
  // Every refused row gives the same sentence, so the sentence cannot tell which rule fired; the
  // row name streamed after the check does. A sound scope is expected to give an empty string.
  for (const Case& c : cases)
    EXPECT_EQ(failureOfCall([&] { c.scope.validate(); }), c.ok ? QString() : u"Select a customer and a valid period."_s)
        << c.name;
  // A fresh map each time; withDates keeps the GUIDs and the kind.
  Json s = good.selections();
  // Writes into the returned map, then asks the scope for its selections again. If selections()
  // handed out shared state, "continuation" would turn up in the next request built from the same
  // scope. The dump also pins the order of the keys, not just their values.
  s["continuation"] = 1;
  EXPECT_EQ(good.selections().dump(), R"({"company_guid":"co-1","group_guid":"grp-1","from_date":"20240401","to_date":"20250331"})");
  const SalesGroupScope moved = good.withDates("20240501", "20240531");
  EXPECT_EQ(moved.groupGuid, good.groupGuid);
  EXPECT_EQ(moved.fromDate, "20240501");

  // The last two fields are the ledger GUID and the group GUID, in that order, and exactly one of
  // them must be set.
  const IncomeSnapshotScope ledger{"co-1", "20240401", "20250331", u"led-1"_s, std::nullopt};
  const QString refusal = u"Choose one income ledger or group and its period."_s;
  struct IncomeCase {
    const char* name;
    IncomeSnapshotScope scope;
    bool ok;
  };
  // The GUID rule here is looser than the one for the revenue group scope: two spaces pass, where
  // a blank group was refused above. An optional that is set but holds an empty string is still
  // refused, so being set is not enough. The "group" row must stay second, because a check below
  // reads it as incomes[1].
  const IncomeCase incomes[] = {
      {"ledger", ledger, true},
      {"group", {"co-1", "20240401", "20250331", std::nullopt, u"grp-1"_s}, true},
      {"equal dates", {"co-1", "20240401", "20240401", u"led-1"_s, std::nullopt}, true},
      {"spaces are a GUID", {"co-1", "20240401", "20250331", u"  "_s, std::nullopt}, true},
      {"both", {"co-1", "20240401", "20250331", u"led-1"_s, u"grp-1"_s}, false},
      {"neither", {"co-1", "20240401", "20250331", std::nullopt, std::nullopt}, false},
      {"empty ledger", {"co-1", "20240401", "20250331", u""_s, std::nullopt}, false},
      {"no company", {"", "20240401", "20250331", u"led-1"_s, std::nullopt}, false},
      {"a day after", {"co-1", "20250401", "20250331", u"led-1"_s, std::nullopt}, false},
      {"seven digits", {"co-1", "2024041", "20250331", u"led-1"_s, std::nullopt}, false},
      // Mended: a day that only looks like one would reach the server.
      {"thirtieth of February", {"co-1", "20240230", "20250331", u"led-1"_s, std::nullopt}, false},
  };
  for (const IncomeCase& c : incomes)
    EXPECT_EQ(failureOfCall([&] { c.scope.validate(); }), c.ok ? QString() : refusal) << c.name;
  // Only the GUID that is set is sent: the ledger scope has no root_group_guid key at all, rather
  // than a null one.
  EXPECT_EQ(ledger.selections().dump(), R"({"company_guid":"co-1","from_date":"20240401","to_date":"20250331","ledger_guid":"led-1"})");
  // Uses the second table row, the group scope. Moving the dates must keep the group GUID and must
  // not bring in a ledger GUID, or the moved scope would break the rule of exactly one.
  EXPECT_EQ(incomes[1].scope.withDates("20240501", "20240531").selections().dump(),
            R"({"company_guid":"co-1","from_date":"20240501","to_date":"20240531","root_group_guid":"grp-1"})");
}

// --- sales and purchase replies -------------------------------------------------------------------------

TEST(RevenueReplies, SalesPurchaseReplyCases) {
  // Picks the fixture, the API method and the expected call name for a row. The three choices in
  // the loop below must stay in step with it.
  enum Read { Ledger, Group, Members };
  struct Case {
    const char* name;
    Read read;
    int sides;  // 1 sales, 2 purchase, 3 both
    Edit edit;
    const char* sentence;  // after the side's word; "" passes
  };
  // Pairs of rows mark where a rule stops. "1e5" is a figure but "12,345" is not; bills accepts
  // 3.0 while ledger_count refuses 2.0; a blank basis passes for a sales group but not for a
  // purchase group. In the directory rows, repeating the group row is a membership failure, while
  // turning a ledger row into a second group is a group failure.
  const Case cases[] = {
      {"sound", Ledger, 3, nullptr, ""},
      {"unavailable alone", Ledger, 3, [](Json& r) { r = Json{{"page_id", r["page_id"]}, {"selections", r["selections"]}, {"state", "unavailable"}}; }, ""},
      {"selection missing a key", Ledger, 3, [](Json& r) { r["selections"].erase("to_date"); }, "reply does not match the selection."},
      {"no selections", Ledger, 3, [](Json& r) { r.erase("selections"); }, "reply does not match the selection."},
      {"other page", Ledger, 3, [](Json& r) { r["page_id"] = "ledger.other.snapshot"; }, "reply does not match the selection."},
      {"other ledger", Ledger, 3, [](Json& r) { r["identity"]["ledger_guid"] = "led-2"; }, "ledger identity changed."},
      {"other root", Ledger, 3, [](Json& r) { r["identity"]["root_group"] = "Direct Incomes"; }, "ledger identity changed."},
      {"blank name", Ledger, 3, [](Json& r) { r["identity"]["ledger_name"] = " "; }, "ledger identity changed."},
      {"NaN figure", Ledger, 3, [](Json& r) { r["summary"]["period_credit"] = "NaN"; }, "figure unavailable."},
      {"Infinity figure", Ledger, 3, [](Json& r) { r["summary"]["period_debit"] = "Infinity"; }, "figure unavailable."},
      {"grouped figure", Ledger, 3, [](Json& r) { r["summary"]["period_debit"] = "12,345"; }, "figure unavailable."},
      {"exponent figure", Ledger, 3, [](Json& r) { r["summary"]["period_debit"] = "1e5"; }, ""},
      {"empty chart", Ledger, 3, [](Json& r) { r["chart"] = Json::array(); }, ""},
      {"no chart", Ledger, 3, [](Json& r) { r.erase("chart"); }, "chart unavailable."},
      {"repeated key", Ledger, 3, [](Json& r) { r["chart"][1]["key"] = "2024-04"; }, "chart unavailable."},
      {"letters value", Ledger, 3, [](Json& r) { r["chart"][0]["value"] = "abc"; }, "figure unavailable."},
      {"blank basis, ledger", Ledger, 2, [](Json& r) { r["summary"]["basis"] = " "; }, "basis unavailable."},
      {"no basis, sales ledger", Ledger, 1, [](Json& r) { r["summary"].erase("basis"); }, ""},

      {"group sound", Group, 3, nullptr, ""},
      {"group unavailable alone", Group, 3, [](Json& r) { r = Json{{"page_id", r["page_id"]}, {"selections", r["selections"]}, {"state", "unavailable"}}; }, ""},
      {"group echo short", Group, 3, [](Json& r) { r["selections"].erase("group_guid"); }, "group reply does not match selection."},
      {"group other kind", Group, 3, [](Json& r) { r["identity"]["kind"] = "ledger"; }, "group identity changed."},
      {"bills 3.0", Group, 1, [](Json& r) { r["summary"]["bills"] = 3.0; }, ""},
      {"bills 2.5", Group, 1, [](Json& r) { r["summary"]["bills"] = 2.5; }, "basis unavailable."},
      {"bills -1", Group, 1, [](Json& r) { r["summary"]["bills"] = -1; }, "basis unavailable."},
      {"blank basis passes, sales group", Group, 1, [](Json& r) { r["summary"]["basis"] = ""; }, ""},
      {"blank basis, purchase group", Group, 2, [](Json& r) { r["summary"]["basis"] = ""; }, "basis unavailable."},
      {"blank label", Group, 1, [](Json& r) { r["summary"]["labels"]["gst"] = " "; }, "labels unavailable."},
      {"top-level chart not looked at", Group, 1, [](Json& r) { r["chart"] = "x"; }, ""},
      {"summary chart broken", Group, 1, [](Json& r) { r["summary"]["chart"] = Json::object(); }, "chart unavailable."},
      {"ledger_count \"3\"", Group, 2, [](Json& r) { r["summary"]["ledger_count"] = "3"; }, "ledger count unavailable."},
      {"ledger_count 2.0", Group, 2, [](Json& r) { r["summary"]["ledger_count"] = 2.0; }, "ledger count unavailable."},
      {"a member short", Group, 2, [](Json& r) { r["ledgers"].erase(1); }, "ledger membership incomplete."},
      {"no members list", Group, 2, [](Json& r) { r.erase("ledgers"); }, "ledgers unavailable."},
      {"member repeated", Group, 2, [](Json& r) { r["ledgers"][1]["ledger_guid"] = "l-1"; }, "ledger membership unavailable."},
      {"member value", Group, 2, [](Json& r) { r["ledgers"][1]["value"] = "x"; }, "figure unavailable."},
      {"component -1", Group, 2, [](Json& r) { r["summary"]["components"][1]["display_amount"] = -1; }, "component display unavailable."},
      {"no members at all", Group, 2, [](Json& r) { r["summary"]["ledger_count"] = 0; r["ledgers"] = Json::array(); }, ""},

      {"directory", Members, 1, nullptr, ""},
      {"directory without its group row", Members, 1, [](Json& r) { r["rows"].erase(0); }, "group unavailable."},
      {"group row twice", Members, 1, [](Json& r) { r["rows"].push_back(r["rows"][0]); }, "ledger membership changed."},
      {"two group rows", Members, 1, [](Json& r) { r["rows"][1]["entity_kind"] = "group"; }, "group changed."},
      {"sub-group row", Members, 1, [](Json& r) { r["rows"][2]["entity_kind"] = "group"; }, "group changed."},
      {"ledger twice", Members, 1, [](Json& r) { r["rows"].push_back(r["rows"][1]); }, "ledger membership changed."},
      {"other company", Members, 1, [](Json& r) { r["rows"][1]["company_guid"] = "co-2"; }, "ledger membership changed."},
      {"other root", Members, 1, [](Json& r) { r["rows"][1]["root_group"] = "Direct Incomes"; }, "ledger membership changed."},
      {"no rows", Members, 1, [](Json& r) { r.erase("rows"); }, "ledgers unavailable."},
  };
  // Runs each row against both sides, so a rule they share is written once and a rule of one side
  // is marked by its sides value.
  for (const Case& c : cases)
    for (const RevenueSide* side : {&kSalesSide, &kPurchaseSide}) {
      // The sides value is a bit mask. A row with 2 gives 2 & 1 = 0 for sales and is skipped, then
      // 2 & 2 = 2 for purchase and runs; a row with 3 runs for both.
      if (!(c.sides & (side->purchase ? 2 : 1))) continue;
      SCOPED_TRACE(std::string(c.name) + " / " + side->word);
      // The fixture is built anew for each row and side, so no edit carries over into the next
      // case. directory() takes no side, which is why the Members rows are marked for sales only.
      const Json reply =
          edited(c.read == Ledger ? ledgerReply(*side) : c.read == Group ? groupReply(*side) : directory(), c.edit);
      // The lambda holds reply by reference. This works because reply is declared before the
      // script and both live until the end of this pass of the loop.
      Script script{[&](const QString&, const Json&) { return reply; }};
      const RevenueLedgerApi api(*side, script.route());
      // The table holds only the part of the sentence after the side's word, and side->sentence()
      // builds the full text. An empty entry must stay an empty QString and not go through
      // sentence(), since an empty result stands for success.
      const QString want = *c.sentence ? side->sentence(c.sentence) : QString();
      QString got;
      if (c.read == Ledger) got = failureOf(api.load(kLedger));
      if (c.read == Group) got = failureOf(api.loadGroup(kGroup));
      // Members are read through SalesLedgerApi and not through api, with kGroup wrapped in the
      // sales scope that loadMembers is given throughout this test.
      if (c.read == Members) got = failureOf(SalesLedgerApi(script.route()).loadMembers(SalesGroupScope{kGroup}));
      EXPECT_EQ(got, want);
      // A refused reply still costs exactly one call, so a reader that retried or asked for more
      // would fail here. ASSERT also leaves the test before front() could be used on an empty
      // list.
      ASSERT_EQ(script.sent->size(), 1u);
      const Sent& sent = script.sent->front();
      // The expected call name comes from the side's own table, so a reader built for one side but
      // using the other side's call is caught.
      const char* call = c.read == Ledger ? side->ledgerCall : c.read == Group ? side->groupCall : side->directoryCall;
      EXPECT_EQ(sent.name, QString::fromLatin1(call));
      // The directory request carries the company alone, without the group or the dates. The
      // reader therefore has to check the group and the membership from the rows that come back.
      if (c.read == Members) {
        EXPECT_EQ(sent.params.dump(), R"({"company_guid":"co-1"})");
      }
    }
  // The directory gives its ledger rows in order, the group row left out; only the group row gives none.
  Script script{[](const QString&, const Json&) { return directory(); }};
  // The directory's row 0 is the group and must not be returned, so the two ledgers come back from
  // index 0. The result names its key "guid", whereas the edits above use "ledger_guid" for the
  // members of a group reply.
  const Json rows = run(SalesLedgerApi(script.route()).loadMembers(SalesGroupScope{kGroup}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["guid"], "l-1");
  // Erasing index 1 twice removes both ledgers, because the second one moves into the first one's
  // place. The group row stays, so this is a valid empty group and not the "group unavailable."
  // case.
  script.answer = [](const QString&, const Json&) { Json d = directory(); d["rows"].erase(1); d["rows"].erase(1); return d; };
  EXPECT_TRUE(run(SalesLedgerApi(script.route()).loadMembers(SalesGroupScope{kGroup})).empty());
  // A bad scope makes no call.
  Script none{[](const QString&, const Json&) { return Json::object(); }};
  // The company and group are sound and only the start date, 30 February, is not. The empty sent
  // list shows that the scope is validated before the route is used.
  EXPECT_EQ(failureOf(SalesLedgerApi(none.route()).loadGroup(RevenueGroupScope{"co-1", "grp-1", "20240230", "20250331"})),
            u"Select a customer and a valid period."_s);
  EXPECT_TRUE(none.sent->empty());
  // A reply that is not a map.
  Script list{[](const QString&, const Json&) { return Json::array(); }};
  // Checks only that a JSON array is refused, not with which words, so the sentence for this case
  // can change without breaking the test.
  EXPECT_FALSE(failureOf(PurchaseLedgerApi(list.route()).load(kLedger)).isEmpty());
}

// --- income replies --------------------------------------------------------------------------------------

const IncomeSnapshotScope kIncomeGroup{"co-1", "20240401", "20250331", std::nullopt, u"grp-1"_s};
// The ledger twin of kIncomeGroup, with the same company and dates. A reply built for one and
// loaded with the other differs in its kind and GUID but not in its period.
const IncomeSnapshotScope kIncomeLedger{"co-1", "20240401", "20250331", u"led-1"_s, std::nullopt};

// Starts from the scope's own selections, so the echo matches by construction and a case has to
// break it on purpose. Some figures are text and some are numbers, so the sound reply already
// shows that both forms are accepted.
Json incomeReply(const IncomeSnapshotScope& scope) {
  Json r = scope.selections();
  r["snapshot_kind"] = scope.isGroup() ? "group" : "ledger";
  r["status"] = "ready";
  if (!scope.isGroup()) r["ledger_name"] = "Interest Received";
  r["root_group_name"] = "Indirect Incomes";
  // The figures agree with one another: 1000.00 credit less 100 debit is 900.00, the months add up
  // as 1000.00 - 100.00, and the members as 600.00 + 300. Keep them in step when changing one.
  r["net_income"] = "900.00";
  r["income_credit"] = "1000.00";
  r["income_debit"] = 100;
  r["bar_max_abs"] = 1000;
  r["chart_positive_max"] = 1000;
  r["chart_negative_max"] = 100;
  r["chart_zero_fraction"] = 0.9;
  // The two months are spelled differently, "202404" and "2024-05", and both lie inside the
  // scope's period. The reader must accept either form within one reply.
  r["months"] = parse(R"([{"month":"202404","label":"Apr 2024","net_income":"1000.00","plot_ratio":0.9,"tone":"green"},
                          {"month":"2024-05","label":"May 2024","net_income":"-100.00","plot_ratio":0.1,"tone":"red"}])");
  r["members"] = parse(R"([{"ledger_guid":"l-1","ledger_name":"Interest Received","net_income":"600.00"},
                           {"ledger_guid":"l-2","ledger_name":"Discount Received","net_income":300}])");
  // Must equal the number of members above; the "members short" case sets it to 3 while leaving
  // two rows.
  r["member_count"] = 2;
  r["entry_count"] = 7;
  r["field_info"] = Json::object();
  return r;
}

TEST(IncomeReplies, IncomeReplyCases) {
  struct Case {
    const char* name;
    bool group;
    Edit edit;
    const char* sentence;
  };
  // "status error" also drops the months yet expects the selection sentence, so the status is
  // judged before the chart. "2024-04" in the second month clashes with "202404" in the first, so
  // months are compared after the dash is taken out. A plot ratio of 1 and a zero fraction of 1
  // are allowed; 1.2 and -0.1 are not. Figures may be text, but entry_count must be a whole number
  // and 7.0 is refused.
  const Case cases[] = {
      {"group", true, nullptr, ""},
      {"ledger", false, nullptr, ""},
      {"unavailable alone", true, [](Json& r) { r = edited(kIncomeGroup.selections(), [](Json& s) { s["snapshot_kind"] = "group"; s["status"] = "unavailable"; }); }, ""},
      {"status error", true, [](Json& r) { r["status"] = "error"; r.erase("months"); }, "Income selection changed."},
      {"echo changed", true, [](Json& r) { r["to_date"] = "20250330"; }, "Income selection changed."},
      {"group reply held as a ledger", false, [](Json& r) { r = incomeReply(kIncomeGroup); }, "Income selection changed."},
      {"ledger without its name", false, [](Json& r) { r.erase("ledger_name"); }, "Income answer incomplete."},
      {"group without a ledger name", true, [](Json& r) { r.erase("ledger_name"); }, ""},
      {"entry count 7.0", true, [](Json& r) { r["entry_count"] = 7.0; }, "Income answer incomplete."},
      {"figure as text", true, [](Json& r) { r["bar_max_abs"] = "1000"; }, ""},
      {"figure NaN", true, [](Json& r) { r["net_income"] = "NaN"; }, "Income amount unavailable."},
      {"figure Infinity", true, [](Json& r) { r["income_debit"] = "Infinity"; }, "Income amount unavailable."},
      {"figure empty", true, [](Json& r) { r["income_credit"] = ""; }, "Income amount unavailable."},
      {"figure missing", true, [](Json& r) { r.erase("chart_positive_max"); }, "Income amount unavailable."},
      {"dashed month passes", true, [](Json& r) { r["months"][0]["month"] = "2024-04"; }, ""},
      {"dashed month repeating another", true, [](Json& r) { r["months"][1]["month"] = "2024-04"; }, "Income month changed."},
      {"month 13", true, [](Json& r) { r["months"][1]["month"] = "202413"; }, "Income month changed."},
      {"before the period", true, [](Json& r) { r["months"][0]["month"] = "202403"; }, "Income month changed."},
      {"after the period", true, [](Json& r) { r["months"][1]["month"] = "202504"; }, "Income month changed."},
      {"plot ratio 1.2", true, [](Json& r) { r["months"][0]["plot_ratio"] = 1.2; }, "Income chart incomplete."},
      {"plot ratio 1", true, [](Json& r) { r["months"][0]["plot_ratio"] = 1; }, ""},
      {"tone blue", true, [](Json& r) { r["months"][0]["tone"] = "blue"; }, "Income chart incomplete."},
      {"month figure", true, [](Json& r) { r["months"][0]["net_income"] = "x"; }, "Income amount unavailable."},
      {"no months, zero at 1", true, [](Json& r) { r["months"] = Json::array(); r["chart_zero_fraction"] = 1; }, ""},
      {"zero fraction -0.1", true, [](Json& r) { r["chart_zero_fraction"] = -0.1; }, "Income geometry or members incomplete."},
      {"members short", true, [](Json& r) { r["member_count"] = 3; }, "Income geometry or members incomplete."},
      {"members repeated", true, [](Json& r) { r["members"][1]["ledger_guid"] = "l-1"; }, "Income membership incomplete."},
      {"member empty GUID", true, [](Json& r) { r["members"][1]["ledger_guid"] = ""; }, "Income membership incomplete."},
      {"member figure", true, [](Json& r) { r["members"][0]["net_income"] = "Infinity"; }, "Income amount unavailable."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The group flag picks the scope that is asked for. The edit may still swap in a reply of the
    // other kind, as "group reply held as a ledger" does.
    const IncomeSnapshotScope& scope = c.group ? kIncomeGroup : kIncomeLedger;
    const Json reply = edited(incomeReply(scope), c.edit);
    Script script{[&](const QString&, const Json&) { return reply; }};
    EXPECT_EQ(failureOf(IncomeSnapshotApi(script.route()).load(scope)), QString::fromUtf8(c.sentence));
    ASSERT_EQ(script.sent->size(), 1u);
    EXPECT_EQ(script.sent->front().name, "getFinalIncomeSnapshot");
    // Compares the whole parameter map, so an extra key in the request fails just as a missing one
    // does.
    EXPECT_EQ(script.sent->front().params, scope.selections());
  }
  Script none{[](const QString&, const Json&) { return Json::object(); }};
  // With neither GUID set, the scope is refused before the route is touched, and the sent list
  // stays empty.
  EXPECT_EQ(failureOf(IncomeSnapshotApi(none.route()).load({"co-1", "20240401", "20250331", std::nullopt, std::nullopt})),
            u"Choose one income ledger or group and its period."_s);
  EXPECT_TRUE(none.sent->empty());
}

// --- group ledger pages ----------------------------------------------------------------------------------

TEST(GroupLedger, GroupLedgerPagingCases) {
  // The place after the first page of 20, taken from books marked "fp-1". The row that uses it
  // gets back a page marked "fp-2", so the offsets agree and only the fingerprint gives the change
  // away.
  const Json first{{"offset", 20}, {"data_fingerprint", "fp-1"}};
  struct Case {
    const char* name;
    int sides;
    // A null Json asks for the first page; later pages pass the offset and fingerprint to go on
    // from.
    Json continuation;  // what the page is asked after
    Json reply;
    Edit edit;
    const char* sentence;
  };
  for (const RevenueSide* side : {&kSalesSide, &kPurchaseSide}) {
    // The table is built inside the side loop because the pages depend on the side. With 45
    // vouchers the pages start at 0, 20 and 40 and hold 20, 20 and 5 rows. A first page of 19 is
    // refused even when its continuation also says 19, so a page must be full unless it is the
    // last. The last page must carry no continuation, and totals must be whole numbers, not 45.0
    // or "45".
    const Case cases[] = {
        {"20 rows of 45", 3, Json(), ledgerPage(*side, 0, 20, 45), nullptr, ""},
        {"19 rows", 3, Json(), ledgerPage(*side, 0, 19, 45), [](Json& r) { r["entries"]["continuation"]["offset"] = 19; }, "Ledger page is incomplete."},
        {"offset 19", 3, Json(), ledgerPage(*side, 0, 20, 45), [](Json& r) { r["entries"]["continuation"]["offset"] = 19; }, "Ledger page is incomplete."},
        {"another fingerprint on the continuation", 3, Json(), ledgerPage(*side, 0, 20, 45),
         [](Json& r) { r["entries"]["continuation"]["data_fingerprint"] = "fp-2"; }, "Ledger page is incomplete."},
        {"last page of 5", 3, Json{{"offset", 40}, {"data_fingerprint", "fp-1"}}, ledgerPage(*side, 40, 5, 45), nullptr, ""},
        {"last page with a continuation", 3, Json{{"offset", 40}, {"data_fingerprint", "fp-1"}}, ledgerPage(*side, 40, 5, 45),
         [](Json& r) { r["entries"]["continuation"] = {{"offset", 45}, {"data_fingerprint", "fp-1"}}; }, "Ledger page is incomplete."},
        {"45.0", 3, Json(), ledgerPage(*side, 0, 20, 45), [](Json& r) { r["entries"]["total_vouchers"] = 45.0; }, "Ledger page is incomplete."},
        {"\"45\"", 3, Json(), ledgerPage(*side, 0, 20, 45), [](Json& r) { r["entries"]["total_vouchers"] = "45"; }, "Ledger page is incomplete."},
        {"empty period", 3, Json(), ledgerPage(*side, 0, 0, 0), nullptr, ""},
        {"later page of other books", 3, first, ledgerPage(*side, 20, 20, 45, "fp-2"), nullptr, "The ledger changed. Refresh it."},
        {"a day before the period", 3, Json(), ledgerPage(*side, 0, 20, 45), [](Json& r) { r["entries"]["rows"][3]["date"] = "20240331"; }, "Ledger voucher selection changed."},
        {"another company's row", 3, Json(), ledgerPage(*side, 0, 20, 45), [](Json& r) { r["entries"]["rows"][3]["company_guid"] = "co-2"; }, "Ledger voucher selection changed."},
        {"repeated voucher", 3, Json(), ledgerPage(*side, 0, 20, 45), [](Json& r) { r["entries"]["rows"][3]["voucher_guid"] = "v-1"; }, "Ledger voucher selection changed."},
        {"comma debit", 3, Json(), ledgerPage(*side, 0, 20, 45), [](Json& r) { r["entries"]["rows"][3]["debit"] = "1,200.00"; }, "Ledger figure unavailable."},
        {"number debit", 3, Json(), ledgerPage(*side, 0, 20, 45), [](Json& r) { r["entries"]["rows"][3]["debit"] = 1200.5; }, ""},
        {"purchase movement", 2, Json(), ledgerPage(*side, 0, 20, 45), [](Json& r) { r["entries"]["rows"][3]["purchase_movement"] = "x"; }, "Ledger figure unavailable."},
        {"sales ignores purchase movement", 1, Json(), ledgerPage(*side, 0, 20, 45), [](Json& r) { r["entries"]["rows"][3]["purchase_movement"] = "x"; }, ""},
        {"number total", 3, Json(), ledgerPage(*side, 0, 20, 45), [](Json& r) { r["entries"]["debit_total"] = 0; }, "Ledger figure unavailable."},
        {"all_ledgers absent", 3, Json(), ledgerPage(*side, 0, 20, 45), [](Json& r) { r["entries"]["selection"].erase("all_ledgers"); }, "Ledger group scope changed."},
        {"a ledger's page", 3, Json(), ledgerPage(*side, 0, 20, 45), [](Json& r) { r["entries"]["ledger_guid"] = "l-1"; }, "Ledger response changed."},
        {"echo short", 3, Json(), ledgerPage(*side, 0, 20, 45), [](Json& r) { r["selections"].erase("from_date"); }, "Ledger selection changed."},
    };
    for (const Case& c : cases) {
      if (!(c.sides & (side->purchase ? 2 : 1))) continue;
      SCOPED_TRACE(std::string(c.name) + " / " + side->word);
      const Json reply = edited(c.reply, c.edit);
      Script script{[&](const QString&, const Json&) { return reply; }};
      // These sentences are complete in the table and have no side word in front, unlike those of
      // the ledger and group replies.
      EXPECT_EQ(failureOf(RevenueGroupLedgerApi(*side, script.route()).load(kGroup, c.continuation)), QString::fromUtf8(c.sentence));
      ASSERT_EQ(script.sent->size(), 1u);
      EXPECT_EQ(script.sent->front().name, QString::fromLatin1(side->groupLedgerCall));
      // The continuation goes back as it came; the request sends no page size.
      EXPECT_EQ(json::member(script.sent->front().params, "continuation"), c.continuation);
      // The page size is fixed on both ends, so the request must not name one; the row counts in
      // the table rest on that.
      EXPECT_FALSE(script.sent->front().params.contains("limit"));
    }
  }
}

// Opening a voucher takes two calls: a check that it still belongs to the group ledger the user is
// looking at, then the detail itself. The detail may be asked for only if the check passes, so the
// number of calls matters here as much as the sentence.
TEST(GroupLedger, VoucherCheckGuardsTheDetail) {
  const UniversalVoucherRequest request{"co-1", "Acme", "v-3"};
  for (const RevenueSide* side : {&kSalesSide, &kPurchaseSide}) {
    SCOPED_TRACE(side->word);
    // The check reply has the shape of a ledger page with one row out of one, but its own page_id.
    // Both are changed here so that the sound case matches voucher v-3.
    Json check = ledgerPage(*side, 0, 1, 1);
    check["page_id"] = std::string(side->lower) + ".group.ledger.voucher";
    check["entries"]["rows"][0]["voucher_guid"] = "v-3";
    const Json voucher{{"voucher", {{"company_guid", "co-1"}, {"voucher_guid", "v-3"}}}};
    // A working copy that the script holds by reference. Changing it changes the next answer
    // without building a new script or API, while check stays sound for resetting it.
    Json answerCheck = check;
    Script script{[&](const QString& name, const Json&) { return name == "getVoucherDetail" ? voucher : answerCheck; }};
    const RevenueGroupLedgerApi api(*side, script.route());
    // Checked, then read.
    EXPECT_EQ(failureOf(api.voucher(kGroup, "v-3", "fp-1", request)), QString());
    // ASSERT guards the at(0) and at(1) reads below, and fixes the order as check first, detail
    // second.
    ASSERT_EQ(script.sent->size(), 2u);
    EXPECT_EQ(script.sent->at(0).name, QString::fromLatin1(side->groupLedgerVoucherCall));
    // The fingerprint of the page on screen goes along with the check, which ties the answer to
    // the books that page was read from.
    EXPECT_EQ(script.sent->at(0).params["parent_data_fingerprint"], "fp-1");
    EXPECT_EQ(script.sent->at(0).params["voucher_guid"], "v-3");
    // The detail call spells its keys in camel case, unlike the snapshot calls, and sends only the
    // two GUIDs; the "Acme" in the request does not go to the server.
    EXPECT_EQ(script.sent->at(1).params.dump(), R"({"companyGuid":"co-1","voucherGuid":"v-3"})");
    // Books changed since the page: refused before the detail is asked for.
    script.sent->clear();
    // The reply now says "fp-2" while the caller still holds "fp-1", and the row itself is still
    // the right voucher. Only the fingerprint can cause this refusal.
    answerCheck["entries"]["data_fingerprint"] = "fp-2";
    EXPECT_EQ(failureOf(api.voucher(kGroup, "v-3", "fp-1", request)), u"Refresh this ledger before opening the voucher."_s);
    // One call means the check went out and the detail did not, which the sentence alone would not
    // prove.
    EXPECT_EQ(script.sent->size(), 1u);
    // Resets the fingerprint first, so that the wrong voucher GUID in the row is the only fault
    // left. It gives the same sentence as changed books, since the user's remedy is the same.
    answerCheck = check;
    answerCheck["entries"]["rows"][0]["voucher_guid"] = "v-4";
    script.sent->clear();
    EXPECT_EQ(failureOf(api.voucher(kGroup, "v-3", "fp-1", request)), u"Refresh this ledger before opening the voucher."_s);
    EXPECT_EQ(script.sent->size(), 1u);
    // Another voucher's detail.
    answerCheck = check;
    // Replaces the answer after api was given its route, so the route has to look up the current
    // answer at each call. The check is sound again, and only the detail names another voucher,
    // v-9.
    script.answer = [&](const QString& name, const Json&) {
      return name == "getVoucherDetail" ? Json{{"voucher", {{"company_guid", "co-1"}, {"voucher_guid", "v-9"}}}} : answerCheck;
    };
    // The different sentence shows that this refusal comes from the second step, after the check
    // has passed.
    EXPECT_EQ(failureOf(api.voucher(kGroup, "v-3", "fp-1", request)), u"Voucher identity changed."_s);
  }
}

// --- bars -------------------------------------------------------------------------------------------------

Json points(const std::vector<double>& values) {
  // Keys run from "2024-04" upward, with a zero added below ten: index 5 gives "2024-09" and index
  // 6 gives "2024-10". Keep to nine values at most, because index 9 would give "2024-13", which is
  // no month.
  Json out = Json::array();
  for (std::size_t i = 0; i < values.size(); ++i)
    out.push_back({{"key", "2024-" + std::string(i + 4 < 10 ? "0" : "") + std::to_string(i + 4)}, {"label", "m" + std::to_string(i)},
                   {"value", values[i]}});
  return out;
}

TEST(Bars, BarGeometryCases) {
  struct AxisCase {
    std::vector<double> values;
    double top, middle, bottom, step;
  };
  // In these rows the step is a power of ten no larger than the largest absolute value, and the
  // ends are rounded outward to it. For 120 the step is 100 and the top 200; for 4500 they are
  // 1000 and 5000; exactly 1000 stays at 1000. Zero is kept on the axis, so {-20, -5} has its top
  // at 0. All zeros give a top of 1, so the axis still has a height.
  const AxisCase axes[] = {
      {{120, 80}, 200, 100, 0, 100},
      {{-50, 30}, 30, -10, -50, 10},
      {{0, 0, 0}, 1, 0.5, 0, 1},
      {{0.25}, 0.3, 0.15, 0, 0.1},
      {{4500}, 5000, 2500, 0, 1000},
      {{1000}, 1000, 500, 0, 1000},
      {{-20, -5}, 0, -10, -20, 10},
  };
  for (const AxisCase& c : axes) {
    const RevenueBarAxis a = revenueBarAxis(c.values);
    // The first value labels a failing row, so every row needs at least one value.
    SCOPED_TRACE(c.values.front());
    EXPECT_NEAR(a.top, c.top, 1e-9);
    // The middle level is derived from the two ends rather than read from the axis: for {-50, 30}
    // it is (30 - 50) / 2 = -10, which need not be zero.
    EXPECT_NEAR((a.top + a.bottom) / 2, c.middle, 1e-9);
    EXPECT_NEAR(a.bottom, c.bottom, 1e-9);
    EXPECT_NEAR(a.step, c.step, 1e-12);
  }
  // The axis labels are the compact texts of the three levels.
  const RevenueBarsGeometry big = layoutRevenueBars(kSalesSide, points({4500}), 348, 1.0);
  EXPECT_EQ(big.axisLabels[0], QbMoney::compact(5000.0));
  EXPECT_EQ(big.axisLabels[1], QbMoney::compact(2500.0));
  EXPECT_EQ(big.axisLabels[2], QbMoney::compact(0.0));
  // One point fills the plot; its bar rises from the zero level.
  ASSERT_EQ(big.bars.size(), 1u);
  // Of the width 348 the axis takes 48, which leaves 300 for the single slot. The bar is 5
  // narrower than its slot.
  EXPECT_DOUBLE_EQ(big.bars[0].width, 300);
  EXPECT_DOUBLE_EQ(big.bars[0].barWidth, 295);
  // Top plus height must land on 171, the full sales plot height, because with no negative values
  // the zero level is the foot of the plot.
  EXPECT_DOUBLE_EQ(big.bars[0].barTop + big.bars[0].barHeight, 171);
  EXPECT_EQ(big.bars[0].key, "sales-bar-0");
  // The spoken name carries the full money text, not the compact form used for the axis labels.
  EXPECT_EQ(big.bars[0].accessibleName, "m0: " + OnbFmt::moneyText(Json(4500.0), true));
  // All negative: bars hang from the plot's top.
  const RevenueBarsGeometry low = layoutRevenueBars(kPurchaseSide, points({-20, -5}), 248, 1.0);
  // The axis here runs from 0 down to -20, so zero is at the top. The bar for -20 fills all 190 of
  // the purchase plot, and the one for -5 takes a quarter, 47.5.
  EXPECT_DOUBLE_EQ(low.bars[0].barTop, 0);
  EXPECT_DOUBLE_EQ(low.bars[0].barHeight, 190);
  EXPECT_DOUBLE_EQ(low.bars[1].barHeight, 190 / 4.0);
  // All zero: no height, every slot still there to tap.
  const RevenueBarsGeometry zero = layoutRevenueBars(kSalesSide, points({0, 0, 0}), 348, 1.0);
  EXPECT_EQ(zero.bars.size(), 3u);
  for (const ChartBarSlot& s : zero.bars) EXPECT_DOUBLE_EQ(s.barHeight, 0);
  // Three slots share a plot of 300, so each is 100 wide and the third begins at 200, even though
  // its bar has no height.
  EXPECT_DOUBLE_EQ(zero.bars[2].x, 200);

  // Time labels by count, side and text size: (indexes, last aligned right).
  struct LabelCase {
    const RevenueSide* side;
    int n;
    double scale;
    std::vector<int> picked;
    double axis, height;
  };
  // Up to three labels are picked: first, middle and last. For six bars the middle is index 2, so
  // the half is rounded down. Large text at 1.5 widens the axis to 120 and raises the plot to 280
  // on both sides, but only the purchase side drops the middle label. At 1.3 the normal sizes
  // still hold, so the switch lies above that.
  const LabelCase labels[] = {
      {&kSalesSide, 1, 1.0, {0}, 48, 171},          {&kSalesSide, 2, 1.0, {0, 1}, 48, 171},
      {&kSalesSide, 3, 1.0, {0, 1, 2}, 48, 171},    {&kSalesSide, 6, 1.0, {0, 2, 5}, 48, 171},
      {&kSalesSide, 3, 1.5, {0, 1, 2}, 120, 280},   {&kPurchaseSide, 3, 1.0, {0, 1, 2}, 48, 190},
      {&kPurchaseSide, 3, 1.5, {0, 2}, 120, 280},   {&kPurchaseSide, 3, 1.3, {0, 1, 2}, 48, 190},
  };
  for (const LabelCase& c : labels) {
    SCOPED_TRACE(std::string(c.side->word) + " " + std::to_string(c.n) + " at " + std::to_string(c.scale));
    const RevenueBarsGeometry g = layoutRevenueBars(*c.side, points(std::vector<double>(std::size_t(c.n), 10.0)), 400, c.scale);
    std::vector<int> got;
    for (const ChartTimeLabel& l : g.timeLabels) got.push_back(l.index);
    EXPECT_EQ(got, c.picked);
    // The last label is set to the right so that it ends at the plot's edge. A single label is
    // both first and last and stays on the left.
    EXPECT_EQ(g.timeLabels.back().alignRight, c.n > 1);
    EXPECT_EQ(g.axisWidth, c.axis);
    EXPECT_EQ(g.plotHeight, c.height);
  }
  // A month key gives the month's label.
  EXPECT_EQ(layoutRevenueBars(kSalesSide, points({1}), 400, 1.0).timeLabels[0].text, "Apr 24");
  // Purchase colours follow the selection; sales bars are all the income colour.
  const RevenueBarsGeometry picked = layoutRevenueBars(kPurchaseSide, points({1, 2}), 400, 1.0, 1);
  // The last argument picks bar 1, so bar 0 has the lighter purchase colour and bar 1 the darker.
  // Colours are ARGB with full opacity.
  EXPECT_EQ(picked.bars[0].color, 0xFFD87972u);
  EXPECT_EQ(picked.bars[1].color, 0xFFB5544Eu);
  EXPECT_EQ(picked.bars[1].key, "purchase-bar-1");
  EXPECT_EQ(layoutRevenueBars(kSalesSide, points({1, 2}), 400, 1.0, 1).bars[1].color, 0xFF16A34Au);
}

TEST(Bars, IncomeBarGeometryCases) {
  // Builds only the parts of an income reply that the bars read. A negative above zero turns the
  // second month red with -250.00; with 0 every month is green, so one helper gives both layouts.
  const auto reply = [](int months, double negative) {
    // The zero fraction is the share of the height above zero: 1000 / (1000 + 250) = 0.8. With
    // nothing negative it is 1.0, which puts the zero line at the foot.
    Json r{{"chart_positive_max", 1000}, {"chart_negative_max", negative}, {"chart_zero_fraction", negative > 0 ? 0.8 : 1.0}};
    r["months"] = Json::array();
    for (int i = 0; i < months; ++i)
      r["months"].push_back({{"month", "2024" + std::string(i + 4 < 10 ? "0" : "") + std::to_string(i + 4)},
                             {"label", "M" + std::to_string(i)}, {"net_income", i == 1 && negative > 0 ? "-250.00" : "500.00"},
                             {"plot_ratio", i == 1 && negative > 0 ? 0.2 : 0.4}, {"tone", i == 1 && negative > 0 ? "red" : "green"}});
    return r;
  };
  struct LabelCase {
    int months;
    double scale;
    std::vector<int> picked;
  };
  // The middle label of four is index 2, so the half is rounded up here, unlike on the revenue
  // bars. Large text drops the middle label, as it does on the purchase side.
  for (const LabelCase& c : {LabelCase{1, 1.0, {0}}, LabelCase{2, 1.0, {0, 1}}, LabelCase{3, 1.0, {0, 1, 2}},
                             LabelCase{4, 1.0, {0, 2, 3}}, LabelCase{3, 1.5, {0, 2}}}) {
    const IncomeBarsGeometry g = layoutIncomeBars(reply(c.months, 0), 356, c.scale, std::nullopt);
    std::vector<int> got;
    for (const ChartTimeLabel& l : g.timeLabels) got.push_back(l.index);
    EXPECT_EQ(got, c.picked) << c.months << " at " << c.scale;
    // A scale of exactly 1.3 still counts as normal text; the larger height and axis begin only
    // above it.
    EXPECT_EQ(g.height, c.scale > 1.3 ? 280 : 190);
    EXPECT_EQ(g.axisWidth, c.scale > 1.3 ? 120 : 56);
  }
  // No part below zero: the middle at half, labelled half the top; the foot the compact zero.
  const IncomeBarsGeometry flat = layoutIncomeBars(reply(3, 0), 356, 1.0, std::nullopt);
  EXPECT_DOUBLE_EQ(flat.middle, 0.5);
  // The grid lines are placed on 189, one less than the plot height of 190, while the bars below
  // use the full 190.
  EXPECT_DOUBLE_EQ(flat.gridY[1], 0.5 * 189);
  EXPECT_DOUBLE_EQ(flat.labelY[2], 174);
  EXPECT_EQ(flat.axisLabels[0], OnbFmt::compact(1000.0));
  EXPECT_EQ(flat.axisLabels[1], OnbFmt::compact(500.0));
  EXPECT_EQ(flat.axisLabels[2], OnbFmt::compact(0.0));
  // Green bars rise from the zero line (here the foot).
  EXPECT_DOUBLE_EQ(flat.bars[0].barTop, (1.0 - 0.4) * 190);
  // The height comes from the reply's plot_ratio and not from the amount: 0.4 * 190 = 76, and with
  // a top at 114 the bar ends at 190, the foot.
  EXPECT_DOUBLE_EQ(flat.bars[0].barHeight, 0.4 * 190);
  // A width of 356 less the 56 axis leaves 300, so each of the three slots is 100 wide.
  EXPECT_DOUBLE_EQ(flat.bars[2].x, 200);
  // A part below zero: the middle line at the zero fraction labelled zero, the foot with a leading "-", the red
  // bar hanging from the zero line, a picked month darker.
  const IncomeBarsGeometry split = layoutIncomeBars(reply(3, 250), 356, 1.3, 1);
  // With a negative part the middle line moves to the zero fraction instead of staying at half, so
  // its label must change from half the top to zero along with it.
  EXPECT_DOUBLE_EQ(split.middle, 0.8);
  EXPECT_EQ(split.axisLabels[1], OnbFmt::compact(0.0));
  EXPECT_EQ(split.axisLabels[2], "-" + OnbFmt::compact(250.0));
  // The red bar starts at 152 and is 38 high, ending exactly at the foot of 190. Unlike a green
  // bar, its top is the zero line itself.
  EXPECT_DOUBLE_EQ(split.bars[1].barTop, 0.8 * 190);
  EXPECT_DOUBLE_EQ(split.bars[1].barHeight, 0.2 * 190);
  EXPECT_EQ(split.bars[1].color, 0xFFB5544Eu);
  // Bar 0 is not the picked month, so it has the lighter green; the last check picks it and
  // expects the darker one.
  EXPECT_EQ(split.bars[0].color, 0xFF56A477u);
  EXPECT_EQ(split.bars[1].key, "income-bar-1");
  // The minus sign comes from the amount in the reply, so the spoken name tells a loss from a gain
  // without relying on the colour.
  EXPECT_EQ(split.bars[1].accessibleName, "M1: " + OnbFmt::moneyText(Json("-250.00"), true));
  EXPECT_EQ(layoutIncomeBars(reply(3, 0), 356, 1.0, 0).bars[0].color, 0xFF26754Bu);
}

}  // namespace revenue_snapshot_test
