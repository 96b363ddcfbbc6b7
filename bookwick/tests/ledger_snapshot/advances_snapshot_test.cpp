// The advances, investment and deposits replies: the call names by the Api's class, the request by mode,
// and each check as a table of broken replies with its sentence.
#include "core/errors.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/advances_snapshot_api.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace advances_snapshot_test {

using testing_support::run;

// In ledger mode the last member holds a ledger guid; groupScope leaves it as nullopt, which makes
// groupMode() true. Both scopes run from 1 to 30 April 2024, so entry()'s default date, 10 April,
// lies inside, and the chart point of 1 April sits on the first day.
AdvancesSnapshotScope ledgerScope() { return {"co-1", "20240401", "20240430", QStringLiteral("l1")}; }
AdvancesSnapshotScope groupScope() { return {"co-1", "20240401", "20240430", std::nullopt}; }

// A null dir becomes JSON null, while a null label leaves the key out altogether. The ternary
// tests dir first because a Json string cannot be built from a null char pointer. The amount
// carries the sign and the display amount does not: "-500.00" is shown as "500.00" with side Dr.
Json bal(const char* amount, const char* display, const char* dir, const char* label = nullptr) {
  Json b{{"amount", amount}, {"display_amount", display}, {"direction", dir ? Json(dir) : Json()}};
  if (label) b["balance_label"] = label;
  return b;
}
// The voucher guid is derived from the id, so "e1" gives "v-e1"; the call test and the
// presentation reply both rely on that. The default ledger and company are those of ledgerScope(),
// which lets an entry pass the identity checks until a case changes it.
Json entry(const char* id, const char* ledger = "l1", const char* date = "20240410") {
  return Json{{"entry_id", id}, {"company_guid", "co-1"}, {"ledger_guid", ledger}, {"ledger_name", "Staff advance"},
              {"voucher_guid", std::string("v-") + id}, {"voucher_type", "Payment"}, {"voucher_number", "12"},
              {"voucher_date", date}, {"counter_ledger_names", Json::array({"Cash"})}, {"side", "debit"},
              {"amount", "1500.00"}, {"signed_amount", "1500.00"}};
}
// Builds a reply that validate accepts for the given scope, so that a table case can break one
// thing and be sure of the cause. The selections are copied from the scope, so any change to the
// scope must come before this call. The figures agree with one another: an opening of -500.00 and
// a debit addition of 1500.00 give the closing of -2000.00, and the shown balances repeat the
// amounts and sides of the book balances letter for letter.
Json snapshot(const AdvancesSnapshotScope& s, const char* kind = "advances") {
  Json r{{"selections", s.selections()},
         {"state", "available"},
         {"identity", {{"company_guid", "co-1"}, {"kind", kind}, {"scope", s.groupMode() ? "group" : "ledger"}}},
         {"balances", {{"opening", bal("-500.00", "500.00", "Dr")}, {"closing", bal("-2000.00", "2000.00", "Dr")}}},
         {"display_balances",
          {{"opening", bal("-500.00", "500.00", "Dr", "Debit balance")}, {"closing", bal("-2000.00", "2000.00", "Dr", "Debit balance")}}},
         {"data_fingerprint", "v9-a9"},
         {"balance_position", s.groupMode() ? "Net receivable" : "Receivable"},
         {"movement", {{"additions", {{"amount", "1500.00"}, {"rows", Json::array({entry("e1")})}, {"groups", Json::array()}}},
                       {"reductions", {{"amount", "0.00"}, {"rows", Json::array()}, {"groups", Json::array()}}}}},
         {"chart", {{"points", Json::array({Json{{"amount", "-500.00"}, {"x_fraction", 0}, {"y_fraction", 1}, {"date", "20240401"},
                                                 {"balance_side_label", "Debit balance"}}})},
                    {"daily_points", Json::array()},
                    {"ticks", Json::array({Json{{"amount", "0.00"}, {"y_fraction", 0.5}}})}}}};
  // A group is identified by its name and brings its members, a ledger by its guid and name. The
  // count is 1 because one member follows; a case that empties the list sets the count to 0 with
  // it.
  if (s.groupMode()) {
    r["identity"]["group_name"] = "Loans & Advances (Asset)";
    r["member_count"] = 1;
    r["members"] = Json::array({Json{{"ledger_guid", "l1"}, {"ledger_name", "Staff advance"}, {"closing", bal("-2000.00", "2000.00", "Dr")}}});
  } else {
    r["identity"]["ledger_guid"] = "l1";
    r["identity"]["ledger_name"] = "Staff advance";
  }
  return r;
}

using ledger_fixtures::refusal;

// Runs three reads through each of the three classes against one recording route, then checks the
// recorded names and payloads. Every reply says "unavailable": load accepts that, whereas
// voucherPresentation refuses it, but after its call has been recorded.
TEST(AdvancesReplyCases, CallNamesByClassAndRead) {
  QStringList names;
  QList<Json> sent;
  auto route = makeCallRoute([&](QString name, Json p) -> QCoro::Task<Json> {
    names << name;
    sent << p;
    // The request is echoed as the selections because load refuses a reply whose selections differ
    // from what was asked, and the loads below are not wrapped in refusal().
    Json r{{"selections", p}, {"state", "unavailable"}};
    if (name.endsWith(QStringLiteral("Voucher"))) r = Json{{"state", "unavailable"}};
    co_return r;
  });
  const AdvancesSnapshotApi advances(route);
  const InvestmentSnapshotApi investment(route);
  const DepositsSnapshotApi deposits(route);
  // The casts give the braced list a single element type, without which the loop could not deduce
  // one. Calls go through the base pointer, so the names have to follow the object and not the
  // pointer's type.
  for (const AdvancesSnapshotApi* api : {&advances, static_cast<const AdvancesSnapshotApi*>(&investment),
                                         static_cast<const AdvancesSnapshotApi*>(&deposits)}) {
    run(api->load(ledgerScope()));
    // The second argument asks for the full ledger, which changes the call name from Snapshot to
    // Ledger.
    run(api->load(groupScope(), true));
    EXPECT_EQ(refusal([&] { run(api->voucherPresentation(ledgerScope(), entry("e1"), QStringLiteral("fp"))); }),
              QStringLiteral("Refresh the snapshot before opening this voucher."));
  }
  // Nine names in the order of the calls, three to a class, so sent[0], sent[1] and sent[2] are
  // the advances snapshot, full ledger and voucher requests.
  EXPECT_EQ(names, (QStringList{"getFinalAdvancesSnapshot", "getFinalAdvancesLedger", "getFinalAdvancesVoucher",
                                "getFinalInvestmentSnapshot", "getFinalInvestmentLedger", "getFinalInvestmentVoucher",
                                "getFinalDepositsSnapshot", "getFinalDepositsLedger", "getFinalDepositsVoucher"}));
  // Comparing the dumped text pins the order of the keys as well as their values. The order is not
  // alphabetical, so it holds because Json keeps keys as they were inserted.
  EXPECT_EQ(sent[0].dump(), R"({"company_guid":"co-1","scope":"ledger","ledger_guid":"l1","from_date":"20240401","to_date":"20240430"})");
  EXPECT_FALSE(sent[1].contains("ledger_guid"));  // a group read
  EXPECT_EQ(sent[1]["scope"], "group");
  // The voucher request takes its voucher guid and entry id from the entry passed in, and its
  // parent fingerprint from the last argument.
  EXPECT_EQ(sent[2]["voucher_guid"], "v-e1");
  EXPECT_EQ(sent[2]["entry_id"], "e1");
  EXPECT_EQ(sent[2]["parent_data_fingerprint"], "fp");
  EXPECT_EQ(deposits.kind(), QStringLiteral("deposits"));
  // A scope that cannot be asked sends nothing.
  const qsizetype before = names.size();
  // 31 April is no calendar day, and as text "20240431" also comes after the end date "20240430".
  // The unchanged count of names shows that the refusal comes before the route is reached.
  EXPECT_EQ(refusal([&] { run(advances.load({"co-1", "20240431", "20240430", std::nullopt})); }),
            QStringLiteral("Select a customer and a valid period."));
  EXPECT_EQ(names.size(), before);
}

TEST(AdvancesReplyCases, SnapshotRepliesRefusedByTheirFirstFault) {
  // An empty sentence means the reply must be accepted. The change edits the reply in place, and
  // fullLedger is handed to validate as its last argument.
  struct Case {
    const char* what;
    bool group;
    std::function<void(Json&)> change;
    const char* sentence;
    bool fullLedger = false;
    bool intoMay = false;  // the period runs on into May, so the 31st of April lies inside it as text
  };
  const std::vector<Case> cases = {
      {"ledger as sent", false, [](Json&) {}, ""},
      {"group as sent", true, [](Json&) {}, ""},
      {"group echoing an extra ledger_guid", true, [](Json& r) { r["selections"]["ledger_guid"] = "l1"; }, ""},
      {"unavailable with an empty identity", false, [](Json& r) { r = Json{{"selections", r["selections"]}, {"state", "unavailable"}}; }, ""},
      {"unavailable without to_date", false, [](Json& r) {
         // The right side is built from the old reply before the assignment replaces it, so the
         // selections survive while the rest is dropped.
         r = Json{{"selections", r["selections"]}, {"state", "unavailable"}};
         r["selections"].erase("to_date");
       }, "The reply does not match this selection."},
      {"partial", false, [](Json& r) { r["state"] = "partial"; }, "The reply does not match this selection."},
      {"investment answering advances", false, [](Json& r) { r["identity"]["kind"] = "investment"; }, "The selected ledger changed."},
      {"group answered as a ledger", true, [](Json& r) { r["identity"]["scope"] = "ledger"; }, "The selected ledger changed."},
      {"another ledger", false, [](Json& r) { r["identity"]["ledger_guid"] = "l2"; }, "The selected ledger changed."},
      {"1500.0 against 1500.00", false, [](Json& r) {
         // Both closings are the same number, -1500, but "-1500.00" and "-1500.0" differ as text,
         // and that is enough for a refusal: amounts are matched as strings, not as values.
         r["balances"]["closing"]["amount"] = "-1500.00";
         r["display_balances"]["closing"]["amount"] = "-1500.0";
       }, "The balance side could not be read."},
      {"a shown side of its own", false, [](Json& r) { r["display_balances"]["opening"]["direction"] = "Cr"; }, "The balance side could not be read."},
      {"no balance label", false, [](Json& r) { r["display_balances"]["closing"].erase("balance_label"); }, "The balance side could not be read."},
      {"a book closing in dr", false, [](Json& r) { r["balances"]["closing"]["direction"] = "dr"; }, "Ledger direction unavailable."},
      {"empty fingerprint", false, [](Json& r) { r["data_fingerprint"] = ""; }, "Refresh the ledger to read its entries."},
      {"empty fingerprint, full ledger", false, [](Json& r) { r["data_fingerprint"] = ""; }, "Refresh the ledger to read its entries.", true},
      {"Receivable on a group", true, [](Json& r) { r["balance_position"] = "Receivable"; }, "The balance position could not be read."},
      {"Net payable on a ledger", false, [](Json& r) { r["balance_position"] = "Net payable"; }, "The balance position could not be read."},
      {"no position", true, [](Json& r) { r.erase("balance_position"); }, ""},
      {"a null position", false, [](Json& r) { r["balance_position"] = nullptr; }, ""},
      {"full ledger without movement or chart", false, [](Json& r) {
         // With fullLedger set, the entries come in ledger_entries, and movement and chart may be
         // missing. The next case drops the chart from an ordinary snapshot and is refused.
         r.erase("movement");
         r.erase("chart");
         r["ledger_entries"] = Json::array({entry("e1")});
       }, "", true},
      {"no chart", false, [](Json& r) { r.erase("chart"); }, "The ledger details could not be read."},
      {"a side's amount as a number", false, [](Json& r) { r["movement"]["additions"]["amount"] = 1500; }, "Ledger figure unavailable."},
      {"an empty counter list", false, [](Json& r) { r["movement"]["additions"]["rows"][0]["counter_ledger_names"] = Json::array(); }, ""},
      {"a null counter", false, [](Json& r) { r["movement"]["additions"]["rows"][0]["counter_ledger_names"] = Json::array({nullptr}); },
       "The entry does not match this selection."},
      {"side Debit", false, [](Json& r) { r["movement"]["additions"]["rows"][0]["side"] = "Debit"; }, "The entry does not match this selection."},
      {"an entry of another ledger", false, [](Json& r) { r["movement"]["additions"]["rows"][0]["ledger_guid"] = "l2"; },
       "The entry does not match this selection."},
      {"a group entry of a member", true, [](Json& r) { r["movement"]["additions"]["rows"][0]["ledger_guid"] = "l2"; }, ""},
      {"31 April", false, [](Json& r) { r["movement"]["additions"]["rows"][0]["voucher_date"] = "20240431"; },
       "Select a customer and a valid period.", false, true},
      {"member_count 3.0", true, [](Json& r) { r["member_count"] = 3.0; }, "Group members unavailable."},
      {"member_count \"3\"", true, [](Json& r) { r["member_count"] = "3"; }, "Group members unavailable."},
      {"member_count 0 with no members", true, [](Json& r) {
         // Count and list change together: an empty group is valid as long as the two agree.
         r["member_count"] = 0;
         r["members"] = Json::array();
       }, ""},
      {"a member without a name", true, [](Json& r) { r["members"][0].erase("ledger_name"); }, "Group member identity unavailable."},
      {"chart amount as a number", false, [](Json& r) { r["chart"]["points"][0]["amount"] = -500; }, "Ledger figure unavailable."},
      {"a fraction a little above 1", false, [](Json& r) { r["chart"]["points"][0]["y_fraction"] = 1.0001; }, "Daily balances unavailable."},
      {"a negative fraction", false, [](Json& r) { r["chart"]["ticks"][0]["y_fraction"] = -0.1; }, "Daily balances unavailable."},
      {"a fraction as text", false, [](Json& r) { r["chart"]["points"][0]["x_fraction"] = "0"; }, "Daily balances unavailable."},
      {"a point the day before", false, [](Json& r) { r["chart"]["points"][0]["date"] = "20240331"; }, "Daily balance selection changed."},
      {"ticks as a map", false, [](Json& r) { r["chart"]["ticks"] = Json::object(); }, "The ledger details could not be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdvancesSnapshotScope scope = c.group ? groupScope() : ledgerScope();
    // The end date moves before snapshot() copies it into the selections, otherwise the reply
    // would fail as a mismatch. With the end at "20240531", the text "20240431" lies within the
    // period, so it takes a calendar check to refuse it.
    if (c.intoMay) scope.toDate = "20240531";
    // A fresh reply for each case, since the changes edit it in place and would otherwise pile up.
    Json r = snapshot(scope);
    c.change(r);
    EXPECT_EQ(refusal([&] { AdvancesSnapshotApi().validate(r, scope, c.fullLedger); }), QString::fromUtf8(c.sentence));
  }
  // The family is the class: the same investment reply passes the investment Api only.
  const Json invest = snapshot(ledgerScope(), "investment");
  EXPECT_EQ(refusal([&] { InvestmentSnapshotApi().validate(invest, ledgerScope(), false); }), QString());
  EXPECT_EQ(refusal([&] { DepositsSnapshotApi().validate(invest, ledgerScope(), false); }), QStringLiteral("The selected ledger changed."));
}

TEST(AdvancesReplyCases, PresentationLines) {
  const Json e = entry("e1");
  // Rebuilds the reply on each call, so one case's damage does not reach the next. Its voucher
  // guid, date, entry id and amount repeat those of e, which validatePresentation compares with
  // it. The second line has a null direction, which is allowed, unlike the lower-case "dr" in the
  // table.
  const auto presentation = [&] {
    return Json{{"state", "available"}, {"company_guid", "co-1"}, {"selections", ledgerScope().selections()},
                {"exact_voucher_guid", "v-e1"},
                {"voucher_presentation",
                 {{"voucher_guid", "v-e1"}, {"voucher_date", "20240410"},
                  {"selected", {{"entry_id", "e1"}, {"ledger_guid", "l1"}, {"ledger_name", "Staff advance"}, {"amount", "1500.00"}}},
                  {"entries", Json::array({Json{{"amount", "1500.00"}, {"entry_id", "e1"}, {"ledger_name", "Staff advance"},
                                                {"direction", "Dr"}, {"selected", true}},
                                           Json{{"amount", "1500.00"}, {"entry_id", "e2"}, {"ledger_name", "Cash"},
                                                {"direction", nullptr}, {"selected", false}}})}}}};
  };
  using Case = ledger_fixtures::ReplyCase;
  // The sentence shows which check failed: a reply that is unavailable or belongs to another
  // voucher, day or amount asks for a refresh, a malformed line makes the lines unavailable, and a
  // grouped amount such as "1,500.00" is an unreadable figure. An empty list of lines passes.
  const std::vector<Case> cases = {
      {"as sent", [](Json&) {}, ""},
      {"no lines", [](Json& r) { r["voucher_presentation"]["entries"] = Json::array(); }, ""},
      {"unavailable", [](Json& r) { r["state"] = "unavailable"; }, "Refresh the snapshot before opening this voucher."},
      {"another voucher", [](Json& r) { r["exact_voucher_guid"] = "v-e2"; }, "Refresh the snapshot before opening this voucher."},
      {"1500 for 1500.00", [](Json& r) { r["voucher_presentation"]["selected"]["amount"] = "1500"; },
       "Refresh the snapshot before opening this voucher."},
      {"another day", [](Json& r) { r["voucher_presentation"]["voucher_date"] = "20240411"; }, "Refresh the snapshot before opening this voucher."},
      {"a line without selected", [](Json& r) { r["voucher_presentation"]["entries"][1].erase("selected"); }, "Voucher lines unavailable."},
      {"a line of side dr", [](Json& r) { r["voucher_presentation"]["entries"][0]["direction"] = "dr"; }, "Voucher lines unavailable."},
      {"a line's amount grouped", [](Json& r) { r["voucher_presentation"]["entries"][0]["amount"] = "1,500.00"; }, "Ledger figure unavailable."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json r = presentation();
    c.change(r);
    EXPECT_EQ(refusal([&] { AdvancesSnapshotApi::validatePresentation(r, ledgerScope(), e); }), QString::fromUtf8(c.sentence));
  }
  // This route answers any call with the valid reply, to follow the whole path through
  // voucherPresentation. What comes back is the inner voucher_presentation object, which is why
  // voucher_guid and entries are read at its top level.
  auto route = makeCallRoute([&](QString, Json) -> QCoro::Task<Json> { co_return presentation(); });
  const Json got = run(AdvancesSnapshotApi(route).voucherPresentation(ledgerScope(), e, QStringLiteral("v9-a9")));
  EXPECT_EQ(got["voucher_guid"], "v-e1");
  EXPECT_EQ(got["entries"].size(), 2u);
}

TEST(AdvancesReplyCases, ScopesCompareAndSelect) {
  EXPECT_TRUE(groupScope().sameAs(groupScope()));
  EXPECT_FALSE(groupScope().sameAs(ledgerScope()));
  // Differs from ledgerScope() in the end date alone, so the period counts in the comparison as
  // well as the ledger.
  AdvancesSnapshotScope later = ledgerScope();
  later.toDate = "20240531";
  EXPECT_FALSE(later.sameAs(ledgerScope()));
  // A single text element among the objects refuses the whole list; it is not skipped. Json() on
  // the next line is null, which is refused too and not read as an empty list.
  EXPECT_EQ(refusal([] { AdvancesSnapshotApi::rows(Json::array({Json::object(), "x"})); }), QStringLiteral("The ledger details could not be read."));
  EXPECT_EQ(refusal([] { AdvancesSnapshotApi::rows(Json()); }), QStringLiteral("The ledger details could not be read."));
}

}  // namespace advances_snapshot_test
