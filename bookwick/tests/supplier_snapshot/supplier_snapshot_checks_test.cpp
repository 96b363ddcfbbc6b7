// The supplier snapshot's reader against one table of replies, each a valid fixture with one change: the
// sentence it is refused with, or none when it is accepted; the scope's own check; the two requests.
#include "core/call_route.h"
#include "core/errors.h"
#include "final/supplier_snapshot/supplier_snapshot_api.h"
#include "tests/support/test_support.h"
#include "tests/supplier_snapshot/supplier_snapshot_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

using namespace Qt::StringLiterals;
using testing_support::run;

namespace supplier_snapshot_checks_test {

using namespace supplier_snapshot_fixture;

// Turns a check into comparable text: the user message of a thrown FormatError, or the empty
// string when f returns normally. An exception of another type is not caught here, so it fails the
// test instead of passing for a refusal.
std::string outcome(const std::function<void()>& f) {
  try {
    f();
    return "";
  } catch (const FormatError& e) {
    return e.userMessage().toStdString();
  }
}

// Each row pairs one edit of the valid reply with the exact sentence expected, so a row proves one
// rule. The edit has to leave the other rules satisfied; otherwise the sentence would depend on
// which check runs first. Accepted rows matter as much as refused ones, since they mark where a
// rule stops.
TEST(SupplierSnapshotChecks, EveryRefusalAndAcceptance) {
  using Change = std::function<void(Json&)>;
  // Gives a reference into the reply itself, so assigning through it or erasing from it edits the
  // reply under test. The lambda captures nothing and so converts to a plain function pointer,
  // which the cases can copy into their own captures. A mistyped section name would silently
  // insert a null entry, because the non-const operator[] creates missing keys.
  Json& (*sec)(Json&, const char*) = [](Json& r, const char* n) -> Json& { return r["sections"][n]; };
  struct Case {
    const char* name;
    Change change;
    const char* refused;  // "" when accepted
  } cases[] = {
      {"the fixture", [](Json&) {}, ""},
      {"selections without to_date", [](Json& r) { r["selections"].erase("to_date"); }, "Supplier reply does not match its selection."},
      {"selections of another day", [](Json& r) { r["selections"]["to_date"] = "20250330"; }, "Supplier reply does not match its selection."},
      {"extra selection keys", [](Json& r) { r["selections"]["activity_limit"] = 3; }, ""},
      {"another page", [](Json& r) { r["page_id"] = "customer.snapshot"; }, "Supplier reply does not match its selection."},
      {"no tags", [](Json& r) { r.erase("tags"); }, "Supplier reply does not match its selection."},
      {"no identity", [](Json& r) { r["sections"].erase("identity"); }, "Supplier identity is missing."},
      {"identity unavailable with a reason, the rest missing",
       [](Json& r) {
         // Replaces the whole sections object, so purchases, payments, closing and recent activity
         // vanish together. Once identity is unavailable with a reason the reply is accepted
         // without them, whereas dropping payments alone, further down, is refused.
         r["sections"] = {{"identity", {{"state", "unavailable"}, {"reason", "The ledger is not a supplier."}}}};
       },
       ""},
      {"identity unavailable without a reason", [sec](Json& r) { sec(r, "identity") = {{"state", "unavailable"}, {"reason", ""}}; },
       "Supplier identity has no explanation."},
      {"a section of another ledger", [sec](Json& r) { sec(r, "closing")["ledger_guid"] = "led-1"; }, "Supplier answer belongs to another ledger."},
      {"a section echoing another period", [sec](Json& r) { sec(r, "payments")["selections"] = {{"company_guid", "co-1"}}; },
       "Supplier answer has a different period."},
      {"an empty period_from", [sec](Json& r) { sec(r, "purchases")["period_from"] = ""; }, ""},
      {"an empty period_to", [sec](Json& r) { sec(r, "purchases")["period_to"] = ""; }, "Supplier entries have a different period."},
      {"a missing section", [](Json& r) { r["sections"].erase("payments"); }, "A supplier answer is missing."},
      {"ready purchases without the figure", [sec](Json& r) { sec(r, "purchases").erase("purchase_value_before_tax"); },
       "A supplier figure is missing."},
      {"unavailable purchases without the figure",
       [sec](Json& r) {
         // Removes the same figure as the case above but also changes the state, showing that the
         // figure is demanded of ready purchases and not of unavailable ones.
         sec(r, "purchases")["state"] = "unavailable";
         sec(r, "purchases").erase("purchase_value_before_tax");
       },
       ""},
      {"a grouping comma", [sec](Json& r) { sec(r, "closing")["display_amount"] = "1,180.00"; }, "A recorded figure could not be read."},
      {"NaN", [sec](Json& r) { sec(r, "payments")["amount"] = "NaN"; }, "A recorded figure could not be read."},
      {"a recent entry before the period", [sec](Json& r) {
         // The entry's date and the one in its voucher_details move together, because a mismatch
         // between them is a refusal of its own. The period starts on 20240401, yet 20230301
         // passes: recent activity may reach back before the first day.
         Json& e = sec(r, "recent_activity")["rows"][0];
         e["date"] = e["voucher_details"]["date"] = "20230301";
       }, ""},
      {"a purchase before the period", [sec](Json& r) {
         // Purchases do have a lower bound: 20240331 is one day before the period's 20240401 and
         // is refused, unlike the older recent entry above.
         Json& e = sec(r, "purchases")["vouchers"][0];
         e["date"] = e["voucher_details"]["date"] = "20240331";
       }, "Supplier entry has a different selection."},
      {"a recent entry after the last day", [sec](Json& r) {
         // Recent activity is still bounded above, and 20250401 is one day past the last day,
         // 20250331.
         Json& e = sec(r, "recent_activity")["rows"][0];
         e["date"] = e["voucher_details"]["date"] = "20250401";
       }, "Supplier entry has a different selection."},
      {"30 February", [sec](Json& r) {
         // 20250230 falls between 20240401 and 20250331 when compared as text or as a number, so a
         // range comparison alone would let it through. The refusal needs a real calendar check.
         Json& e = sec(r, "recent_activity")["rows"][0];
         e["date"] = e["voucher_details"]["date"] = "20250230";
       }, "Supplier entry has a different selection."},
      {"an entry of another company", [sec](Json& r) { sec(r, "payments")["vouchers"][0]["company_guid"] = "co-2"; },
       "Supplier entry has a different selection."},
      {"a blank voucher guid", [sec](Json& r) { sec(r, "payments")["vouchers"][0]["voucher_guid"] = "  "; },
       "Supplier entry has a different selection."},
      {"ymd in place of date", [sec](Json& r) {
         // The value is copied before date is erased, so the entry still carries 20240610 under
         // the other key and agrees with the date left in voucher_details.
         Json& e = sec(r, "payments")["vouchers"][0];
         e["ymd"] = e["date"];
         e.erase("date");
       }, ""},
      {"empty voucher_details", [sec](Json& r) { sec(r, "purchases")["vouchers"][0]["voucher_details"] = Json::object(); }, ""},
      {"voucher_details of another date", [sec](Json& r) { sec(r, "purchases")["vouchers"][0]["voucher_details"]["date"] = "20240511"; },
       "Original voucher identity does not match."},
      {"another ledger's line", [sec](Json& r) { sec(r, "purchases")["vouchers"][0]["ledger_entries"][0]["ledger_guid"] = "led-1"; },
       "Original ledger entry does not match."},
      {"ledger lines not maps", [sec](Json& r) { sec(r, "purchases")["vouchers"][0]["ledger_entries"] = Json::array({1}); },
       "The report rows could not be read."},
      {"a ready purchase without its value", [sec](Json& r) { sec(r, "purchases")["vouchers"][0].erase("purchase_value"); },
       "An original entry amount is missing."},
      {"a payment without its amount", [sec](Json& r) { sec(r, "payments")["vouchers"][0].erase("paid_amount"); }, ""},
      {"an available payment without its amount",
       [sec](Json& r) {
         // A payment in the fixture has no state of its own, and the case above shows it may then
         // lack paid_amount. Marking the entry available is what makes the amount compulsory.
         Json& e = sec(r, "payments")["vouchers"][0];
         e.erase("paid_amount");
         e["state"] = "available";
       },
       "An original entry amount is missing."},
      {"a recent entry without a debit", [sec](Json& r) { sec(r, "recent_activity")["rows"][0].erase("debit"); },
       "An original entry amount is missing."},
      {"a ledger summary of another ledger", [](Json& r) { r["ledger_summary"]["ledger_guid"] = "led-1"; },
       "Supplier answer belongs to another ledger."},
      {"a chart without points, with a reason",
       [](Json& r) { r["balance_chart"] = {{"state", "unavailable"}, {"reason", "No entries yet."}}; }, ""},
      {"a chart without points or reason", [](Json& r) { r["balance_chart"] = {{"state", "unavailable"}}; },
       "Balance history has no answer or explanation."},
      {"a chart without ticks", [](Json& r) { r["balance_chart"].erase("ticks"); }, "Balance history is incomplete."},
      {"y_fraction 1.2", [](Json& r) { r["balance_chart"]["points"][0]["y_fraction"] = 1.2; }, "Balance history cannot be drawn."},
      {"a tick without y_fraction", [](Json& r) { r["balance_chart"]["ticks"][0].erase("y_fraction"); }, "Balance history cannot be drawn."},
      {"a point outside the period", [](Json& r) { r["balance_chart"]["points"][0]["date"] = "20250401"; },
       "Balance history has a different period."},
      {"a point's unreadable amount", [](Json& r) { r["balance_chart"]["points"][0]["amount"] = "1,180"; },
       "A recorded figure could not be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh reply for each case keeps one edit from leaking into the next.
    Json r = snapshot();
    c.change(r);
    // EXPECT lets the loop go on after a mismatch, so one run reports each failing case under its
    // traced name.
    EXPECT_EQ(outcome([&] { (void)SupplierSnapshotData::fromJson(r, kScope); }), c.refused);
  }
  // An accepted reply is read through the section readers.
  const SupplierSnapshotData d = SupplierSnapshotData::fromJson(snapshot(), kScope);
  EXPECT_EQ(d.section(u"identity"_s).text(u"supplier"_s), u"STEEL TRADERS"_s);
  // The fixture holds this figure as the text 680.00; the reader returns a number, and 680 is
  // exact in a double, so plain equality is enough.
  EXPECT_EQ(d.section(u"closing"_s).number(u"display_amount"_s), 680.0);
  EXPECT_TRUE(d.ledgerSummary().flag(u"reconciled"_s));
  EXPECT_TRUE(d.chart().contains("ticks"));
  // Asking for a section the reply lacks yields an empty map and no exception, so a caller can't
  // take a returned section as proof that it was present.
  EXPECT_TRUE(d.section(u"missing"_s).map().empty());
}

TEST(SupplierSnapshotChecks, ScopeRequestsAndLedger) {
  // The refused scopes each break one thing: an empty company, a leading space in the ledger, 30
  // February, a seven-character date, and a first day after the last. The final scope starts and
  // ends on 20250331 and is accepted, so a period of one day is valid and the bounds may be equal.
  struct Scope {
    SupplierSnapshotScope scope;
    bool ok;
  } scopes[] = {{kScope, true},
                {{u""_s, u"led-9"_s, u"20240401"_s, u"20250331"_s}, false},
                {{u"co-1"_s, u" led-9"_s, u"20240401"_s, u"20250331"_s}, false},
                {{u"co-1"_s, u"led-9"_s, u"20240230"_s, u"20250331"_s}, false},
                {{u"co-1"_s, u"led-9"_s, u"2024041"_s, u"20250331"_s}, false},
                {{u"co-1"_s, u"led-9"_s, u"20250401"_s, u"20250331"_s}, false},
                {{u"co-1"_s, u"led-9"_s, u"20250331"_s, u"20250331"_s}, true}};
  // These rows have no name, so a failure prints the ledger and the first day to identify the
  // scope.
  for (const Scope& s : scopes)
    EXPECT_EQ(outcome([&] { s.scope.validate(); }), s.ok ? "" : "Choose a supplier and a valid period.")
        << s.scope.ledgerGuid.toStdString() << " " << s.scope.fromDate.toStdString();
  EXPECT_TRUE(kScope.sameAs(SupplierSnapshotScope{u"co-1"_s, u"led-9"_s, u"20240401"_s, u"20250331"_s}));
  // Only the last day differs, 20250330 against 20250331, and that alone makes the scopes
  // different.
  EXPECT_FALSE(kScope.sameAs(SupplierSnapshotScope{u"co-1"_s, u"led-9"_s, u"20240401"_s, u"20250330"_s}));

  // The calls: the snapshot with activity_limit 3, the ledger with the four keys alone; a bad scope sends nothing.
  std::vector<std::pair<QString, Json>> sent;
  // Stands in for the real route: it records each call's name and parameters, then answers with
  // the matching fixture. The name and parameters are taken by value, so the coroutine owns them.
  // The list is captured by reference and is declared before the route so that it outlives it.
  const CallRoutePtr route = makeCallRoute([&](QString name, Json p) -> QCoro::Task<Json> {
    sent.emplace_back(name, p);
    co_return name == SupplierSnapshotApi::kSnapshotCall ? snapshot() : ledgerReply();
  });
  const SupplierSnapshotApi api(route);
  (void)run(api.load(kScope));
  const CustomerSnapshotSection entries = run(api.ledger(kScope));
  // ASSERT stops the test here on a wrong count, since the lines below index both recorded calls.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].second["activity_limit"], 3);
  // Four selection keys plus activity_limit make five, so an extra parameter would fail here.
  EXPECT_EQ(sent[0].second.size(), 5u);
  EXPECT_EQ(sent[1].second, kScope.selections());
  EXPECT_EQ(entries.number(u"credit_total"_s), 1180.0);
  // The ledger is empty, so the load throws; the count staying at two then shows the refusal came
  // before the route was called.
  EXPECT_THROW(run(api.load(SupplierSnapshotScope{u"co-1"_s, u""_s, u"20240401"_s, u"20250331"_s})), FormatError);
  EXPECT_EQ(sent.size(), 2u);

  // The ledger's refusals: another page, an entry before the period (no history here), a row without debit.
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    const char* refused;
  } cases[] = {
      {"the fixture", [](Json&) {}, ""},
      {"a row without debit", [](Json& r) { r["entries"]["rows"][0].erase("debit"); }, ""},
      {"another page", [](Json& r) { r["page_id"] = "supplier.snapshot"; }, "Ledger reply does not match this supplier."},
      {"no entries", [](Json& r) { r.erase("entries"); }, "Ledger reply does not match this supplier."},
      {"an entry before the period", [](Json& r) {
         // Both dates move together again, so the refusal comes from the period and not from a
         // voucher mismatch; 20240331 is one day too early.
         Json& e = r["entries"]["rows"][0];
         e["date"] = e["voucher_details"]["date"] = "20240331";
       }, "Supplier entry has a different selection."},
      {"an unreadable credit", [](Json& r) { r["entries"]["rows"][0]["credit"] = "NaN"; }, "A recorded figure could not be read."},
      {"entries of another period", [](Json& r) { r["entries"]["period_to"] = "20250330"; }, "Supplier entries have a different period."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json r = ledgerReply();
    c.change(r);
    EXPECT_EQ(outcome([&] { (void)SupplierSnapshotApi::validateLedger(r, kScope); }), c.refused);
  }
}

}  // namespace supplier_snapshot_checks_test
