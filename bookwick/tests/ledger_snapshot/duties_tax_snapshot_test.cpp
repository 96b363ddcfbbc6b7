// One Duties & Taxes ledger: its reply and voucher checks as tables, the page over a scripted route (the
// movement rows, the chart by kind, the period picker racing a retry) and the drill's levels (titles, lines by
// side, one voucher at a time), with the page and each level offscreen and screenshots.
#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/duties_tax_snapshot_api.h"
#include "final/ledger_snapshot/screen/duties_tax_snapshot_screen_state.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screens.h"
#include "kits/balance_chart/advances_texts.h"
#include "kits/base/app_brightness.h"
#include "kits/qb/qb_widgets.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/screen_registry.h"
#include "tests/ledger_snapshot/ledger_snapshot_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/ledger_snapshot/ledger_page_looks.h"
#include "tests/ledger_snapshot/scripted_ledger_services.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace duties_tax_snapshot_test {

using namespace ledger_page_looks;

using testing_support::run;

// The range every reply and request here is built on. Dates are eight-digit year, month, day text
// and both ends belong to the range: an entry on 20250331 passes the checks and one on 20250401
// does not.
DutiesTaxSnapshotScope year() { return {"co-1", "gst-out", "20240401", "20250331"}; }

// The amount keeps its sign while display_amount loses a leading minus, so "-5.00" would be shown
// as "5.00". A null dir becomes JSON null, but a null label leaves balance_label out altogether.
Json bal(const char* amount, const char* dir, const char* label = nullptr) {
  Json b{{"amount", amount}, {"display_amount", std::string(amount).substr(amount[0] == '-' ? 1 : 0)}, {"direction", dir ? Json(dir) : Json()}};
  if (label) b["balance_label"] = label;
  return b;
}
// The voucher guid follows from the id, so "e1" gives "v-e1". That is the guid the reply's entry,
// the presentation checks and the recorded voucher openings all expect, so the pattern has to stay
// in step with them.
Json voucherRow(const char* id, const char* amount = "900.00") {
  return Json{{"voucher_guid", std::string("v-") + id}, {"entry_id", id}, {"voucher_type", "Sales"}, {"voucher_number", "S 12"},
              {"voucher_date", "20240415"}, {"amount_prefix", "Cr "}, {"signed_amount", amount}, {"amount", amount}, {"key", id}};
}
// The figures are the same whatever the flags say: a party with credit false still carries
// "900.00" as its credit. A blank line in the drill therefore has to come from has_credit or the
// chosen side, not from a missing amount.
Json party(const char* key, bool credit, bool debit) {
  return Json{{"key", key}, {"label", std::string("Party ") + key}, {"credit", "900.00"}, {"debit", "100.00"}, {"has_credit", credit},
              {"has_debit", debit},
              {"months", Json::array({Json{{"key", std::string(key) + ":202404"}, {"label", "Apr 2024"}, {"credit", "900.00"},
                                           {"debit", "100.00"}, {"has_credit", credit}, {"has_debit", debit},
                                           {"rows", Json::array({voucherRow("e1"), voucherRow("e2", "-100.00")})}}})}};
}
// A reply that passes validation as it stands, which lets each test break one thing and know what
// caused the refusal. Its selections echo the scope; a caller asking for another range must
// replace them. The reductions leave out entry_count on purpose, for the movement row that shows
// no count.
Json reply(const DutiesTaxSnapshotScope& s = year()) {
  return Json{{"selections", s.selections()},
              {"state", "available"},
              {"identity", {{"company_guid", "co-1"}, {"ledger_guid", "gst-out"}}},
              {"balances", {{"opening", bal("200.00", "Cr")}, {"closing", bal("1000.00", "Cr")}}},
              {"display_balances", {{"opening", bal("200.00", "Cr", "Payable")}, {"closing", bal("1000.00", "Cr", "Payable")}}},
              {"data_fingerprint", "v9-a9"},
              {"ledger_entries", Json::array({Json{{"company_guid", "co-1"}, {"ledger_guid", "gst-out"}, {"entry_id", "e1"},
                                                   {"voucher_guid", "v-e1"}, {"voucher_date", "20240401"},
                                                   {"signed_amount", "900.00"}, {"amount", "900.00"}}})},
              {"groups", {{"all", Json::array({party("p1", true, true), party("p2", false, true)})},
                          {"credits", Json::array({party("p1", true, false)})},
                          {"debits", Json::array({party("p1", false, true)})}}},
              {"movement", {{"additions", {{"amount", "900.00"}, {"entry_count", 1}}}, {"reductions", {{"amount", "100.00"}}}}},
              {"tax_kind", "gst"},
              {"show_chart", true},
              {"chart", {{"points", Json::array()}, {"daily_points", Json::array()}, {"ticks", Json::array()}}}};
}

using ledger_fixtures::refusal;

using Case = ledger_fixtures::ReplyCase;

// A year large enough to be checked in parts at once still names the fault a walk in order meets first.
TEST(DutiesTaxCases, ALargeYearNamesTheFaultAWalkInOrderMeetsFirst) {
  // Growing the one entry to 6000 copies also shows that repeated entry ids are accepted: the
  // first check below expects no refusal.
  Json big = reply();
  Json& entries = big["ledger_entries"];
  const Json one = entries[0];
  while (entries.size() < 6000) entries.push_back(one);
  EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validate(big, year()); }), QString());
  // The only fault sits in the very last entry, a number where text is needed, so a check that
  // stopped early or skipped the final part would let it through.
  Json late = big;
  late["ledger_entries"][5999]["amount"] = 7;
  EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validate(late, year()); }), "Ledger figure unavailable.");
  Json groupsOnly = big;
  groupsOnly["groups"]["debits"][0].erase("label");
  EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validate(groupsOnly, year()); }), "Party details unavailable.");
  // Credits are walked before debits, so the missing label is told and not the numeric month
  // credit, whose sentence would be "Ledger figure unavailable." The check is repeated because
  // parts running at once may finish in a different order from one run to the next.
  Json twoGroups = big;
  twoGroups["groups"]["credits"][0].erase("label");
  twoGroups["groups"]["debits"][0]["months"][0]["credit"] = 5;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validate(twoGroups, year()); }), "Party details unavailable.");
  // The last entry is dated a day past the range and a debits party has no label. Entries come
  // before groups, so even entry 5999 is told ahead of the first party of a group.
  Json both = groupsOnly;
  both["ledger_entries"][5999]["voucher_date"] = "20250401";
  for (int i = 0; i < 20; ++i) EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validate(both, year()); }), "The entry selection changed.");
  // The entries are checked in parts too: of two faults in different parts, the earlier one is told.
  Json twoParts = big;
  // Entry 1600 holds a numeric amount and entry 5999 a date out of range. Their sentences differ,
  // so the answer shows which one was picked.
  twoParts["ledger_entries"][1600]["amount"] = 7;
  twoParts["ledger_entries"][5999]["voucher_date"] = "20250401";
  for (int i = 0; i < 20; ++i) EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validate(twoParts, year()); }), "Ledger figure unavailable.");
  // Each group's parties are checked in parts as well: the earlier of two faults in one group, and a fault in
  // an earlier group before one in a later, whichever part meets its own first.
  Json manyParties = big;
  // Each group is filled to 400 parties with keys numbered from its current size: "all" starts
  // with two and gains q2 to q399, the other two start with one and gain q1 to q399. The same keys
  // then appear in several groups, which the check below accepts.
  for (const char* kind : {"all", "credits", "debits"}) {
    Json& list = manyParties["groups"][kind];
    while (list.size() < 400) list.push_back(party(("q" + std::to_string(list.size())).c_str(), true, true));
  }
  EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validate(manyParties, year()); }), QString());
  // Three faults with three places in the walk: party 120 of "all" has a credit that is no figure,
  // party 390 of "all" has no label, and a credits party has no key. Only the first gives the
  // figure sentence; the other two would both speak of party details.
  Json twoInAGroup = manyParties;
  twoInAGroup["groups"]["all"][120]["credit"] = "nine";
  twoInAGroup["groups"]["all"][390].erase("label");
  twoInAGroup["groups"]["credits"][2].erase("key");
  for (int i = 0; i < 20; ++i) EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validate(twoInAGroup, year()); }), "Ledger figure unavailable.");
  // The faults are written in the order credits, debits, all, yet the one in "all" must be told,
  // since the walk goes all, credits, debits. Its months hold a number instead of a map, which
  // gives the details sentence.
  Json laterGroup = manyParties;
  laterGroup["groups"]["credits"][399]["months"][0]["debit"] = 1;
  laterGroup["groups"]["debits"][0].erase("label");
  laterGroup["groups"]["all"][300]["months"] = Json::array({7});
  for (int i = 0; i < 20; ++i) EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validate(laterGroup, year()); }), "Ledger details unavailable.");
  // This copy already has the bad amount at entry 1600. Getting the details sentence for entry
  // 5998 shows that the shape of the whole list is settled before the contents of any entry.
  Json notAMap = twoParts;
  notAMap["ledger_entries"][5998] = 1;  // a list holding more than maps is refused before any entry is read
  EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validate(notAMap, year()); }), "Ledger details unavailable.");
}

TEST(DutiesTaxCases, LedgerRepliesRefusedByTheirFirstFault) {
  // Each case makes one change to a good reply and names the sentence expected; an empty sentence
  // means the reply is accepted. An unavailable reply needs no more than its selections and state,
  // while an available one must carry identity, balances, fingerprint, entries and groups in the
  // right form.
  const std::vector<Case> cases = {
      {"as sent", [](Json&) {}, ""},
      {"unavailable with the echo alone", [](Json& r) { r = Json{{"selections", year().selections()}, {"state", "unavailable"}}; }, ""},
      {"no to_date", [](Json& r) { r["selections"].erase("to_date"); }, "The ledger selection changed."},
      {"a state of its own", [](Json& r) { r["state"] = "zero"; }, "The ledger selection changed."},
      {"another ledger", [](Json& r) { r["identity"]["ledger_guid"] = "gst-in"; }, "The ledger selection changed."},
      {"a shown balance without amount", [](Json& r) { r["display_balances"]["closing"].erase("amount"); }, "Ledger figure unavailable."},
      {"an empty fingerprint", [](Json& r) { r["data_fingerprint"] = ""; }, "Refresh the ledger."},
      {"entries as a map", [](Json& r) { r["ledger_entries"] = Json::object(); }, "Ledger details unavailable."},
      {"an entry on toDate", [](Json& r) { r["ledger_entries"][0]["voucher_date"] = "20250331"; }, ""},
      {"an entry a day after", [](Json& r) { r["ledger_entries"][0]["voucher_date"] = "20250401"; }, "The entry selection changed."},
      {"a numeric entry id", [](Json& r) { r["ledger_entries"][0]["entry_id"] = 7; }, "The entry selection changed."},
      {"a signed amount as a number", [](Json& r) { r["ledger_entries"][0]["signed_amount"] = 900; }, "Ledger figure unavailable."},
      {"a credit with grouping", [](Json& r) { r["groups"]["all"][0]["credit"] = "1,900.00"; }, "Ledger figure unavailable."},
      {"a party without label", [](Json& r) { r["groups"]["debits"][0].erase("label"); }, "Party details unavailable."},
      {"a party key as a number", [](Json& r) { r["groups"]["all"][0]["key"] = 3; }, "Party details unavailable."},
      {"a month without debit", [](Json& r) { r["groups"]["all"][0]["months"][0].erase("debit"); }, "Ledger figure unavailable."},
      {"a month's credit as a number", [](Json& r) { r["groups"]["debits"][0]["months"][0]["credit"] = 5; }, "Ledger figure unavailable."},
      {"months as text", [](Json& r) { r["groups"]["credits"][0]["months"] = "Apr"; }, "Ledger details unavailable."},
      {"a month whose rows hold a text", [](Json& r) { r["groups"]["all"][1]["months"][0]["rows"] = Json::array({"v"}); }, "Ledger details unavailable."},
      {"no groups", [](Json& r) { r.erase("groups"); }, "Ledger details unavailable."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh reply for each case, so that no change carries over into the next.
    Json r = reply();
    c.change(r);
    EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validate(r, year()); }), QString::fromUtf8(c.sentence));
  }
  EXPECT_TRUE(year().sameAs(year()));
  // One day's difference in the end date is enough to make another scope.
  EXPECT_FALSE(year().sameAs({"co-1", "gst-out", "20240401", "20250330"}));
  // The other three values are good, so the refusal comes from the leading space in the ledger
  // guid: it is not trimmed away but refused.
  EXPECT_EQ(refusal([] { DutiesTaxSnapshotScope{"co-1", " gst", "20240401", "20250331"}.validate(); }),
            QStringLiteral("Select a customer and a valid period."));
}

// A voucher opens only if the presentation's selected amount equals the one the row was built
// from. With source_amount "1000.00" and amount "900.00", a presentation of "1000.00" passes and
// "900.00" is refused; once source_amount is null, "900.00" passes.
TEST(DutiesTaxCases, SourceAmountIsComparedBeforeAmount) {
  Json row = voucherRow("e1");
  row["source_amount"] = "1000.00";
  const auto presentation = [](const char* amount) {
    return Json{{"state", "available"}, {"company_guid", "co-1"}, {"selections", year().selections()}, {"exact_voucher_guid", "v-e1"},
                {"voucher_presentation", {{"voucher_guid", "v-e1"}, {"selected", {{"entry_id", "e1"}, {"ledger_guid", "gst-out"}, {"amount", amount}}}}}};
  };
  EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validatePresentation(presentation("1000.00"), year(), row); }), QString());
  EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validatePresentation(presentation("900.00"), year(), row); }),
            QStringLiteral("Refresh the ledger before opening this voucher."));
  row["source_amount"] = nullptr;  // null: the amount counts
  EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validatePresentation(presentation("900.00"), year(), row); }), QString());
  // Amounts are compared as text, not as numbers: "900" does not match "900.00" although the value
  // is the same.
  EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validatePresentation(presentation("900"), year(), row); }),
            QStringLiteral("Refresh the ledger before opening this voucher."));
  Json other = presentation("900.00");
  other["voucher_presentation"]["selected"]["ledger_guid"] = "gst-in";
  EXPECT_EQ(refusal([&] { DutiesTaxSnapshotApi::validatePresentation(other, year(), row); }),
            QStringLiteral("Refresh the ledger before opening this voucher."));
  QList<Json> sent;
  auto route = makeCallRoute([&](QString name, Json p) -> QCoro::Task<Json> {
    EXPECT_EQ(name, QStringLiteral("getFinalDutiesTaxVoucher"));
    sent << p;
    co_return presentation("900.00");
  });
  // At this point the row's source_amount is null, so the route's "900.00" is accepted. What comes
  // back is the inner voucher_presentation and not the whole reply, which is why voucher_guid can
  // be read at its top level.
  const Json got = run(DutiesTaxSnapshotApi(route).voucherPresentation(year(), row, QStringLiteral("v9-a9")));
  EXPECT_EQ(got["voucher_guid"], "v-e1");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0]["entry_id"], "e1");
  // The fingerprint of the ledger the row came from travels with the request under its own name,
  // tying the voucher to that ledger reply.
  EXPECT_EQ(sent[0]["parent_data_fingerprint"], "v9-a9");
}

// The number passed to title and row is the drill level: 0 for parties, 1 for months, 2 for
// vouchers. The side changes the heading at level 0, while the months and vouchers levels have
// headings of their own.
TEST(DutiesTaxCases, DrillTitlesLinesAndStacking) {
  EXPECT_EQ(duties_tax_drill::title(0, QStringLiteral("credits")), QStringLiteral("Credit entries"));
  EXPECT_EQ(duties_tax_drill::title(0, QStringLiteral("debits")), QStringLiteral("Debit entries"));
  EXPECT_EQ(duties_tax_drill::title(0, QStringLiteral("all")), QStringLiteral("Parties & ledgers"));
  EXPECT_EQ(duties_tax_drill::title(1, QStringLiteral("all")), QStringLiteral("Month by month"));
  EXPECT_EQ(duties_tax_drill::title(2, QStringLiteral("debits")), QStringLiteral("Vouchers"));
  // The party has both flags set, so the credit line is blank only because the debits side was
  // chosen.
  const DutiesDrillRow both = duties_tax_drill::row(party("p1", true, true), 0, QStringLiteral("debits"), 0);
  EXPECT_TRUE(both.creditLine.isEmpty());
  EXPECT_EQ(both.debitLine, QStringLiteral("\u2212\u00A0\u20B9100.00"));
  // Here the side is "all" and the credit figure is "900.00"; has_credit being false is what keeps
  // the line blank.
  const DutiesDrillRow noCredit = duties_tax_drill::row(party("p2", false, true), 0, QStringLiteral("all"), 1);
  EXPECT_TRUE(noCredit.creditLine.isEmpty());
  EXPECT_FALSE(noCredit.debitLine.isEmpty());
  EXPECT_EQ(duties_tax_drill::row(party("p1", true, true), 0, QStringLiteral("all"), 0).creditLine, QStringLiteral("+\u00A0\u20B9900.00"));
  const DutiesDrillRow v = duties_tax_drill::row(voucherRow("e1"), 2, QStringLiteral("all"), 0);
  EXPECT_EQ(v.voucherLine, QStringLiteral("Sales \u00B7 S 12"));
  // The prefix arrives as "Cr " with a plain space and must leave as "Cr" with a no-break space,
  // so that the amount can't be split over two lines.
  EXPECT_FALSE(v.amountText.contains(QLatin1Char(' ')));
  EXPECT_TRUE(v.amountText.startsWith(QStringLiteral("Cr\u00A0")));
  Json keyed = voucherRow("e9");
  // Without a key the row is named after its entry id. Object names in the view depend on this, so
  // a row must still get a usable name.
  keyed.erase("key");
  EXPECT_EQ(duties_tax_drill::rowKey(keyed), QStringLiteral("duties-row-e9"));
  // Label and figures share a line only if both limits hold: a type scale up to 1.3 and a width of
  // at least 260. At 1.4 even 600 is not enough, and at 1.0 a width of 259 is too little.
  EXPECT_TRUE(duties_tax_drill::sideBySide(1.3, 260));
  EXPECT_FALSE(duties_tax_drill::sideBySide(1.4, 600));
  EXPECT_FALSE(duties_tax_drill::sideBySide(1.0, 259));
}

// Runs page and drill states against a scripted route and services that record instead of
// navigating. A test reads what was asked, which screens were opened with which inputs and which
// vouchers were requested, then builds the next drill level itself from the recorded inputs.
class DutiesLedgerState : public ::testing::Test {
 protected:
  QList<QPair<QString, QVariantMap>> opened;
  QStringList vouchers;
  QList<Json> asked;
  // Echoes the request as the selections, because a reply whose selections differ from the scope
  // is refused. This keeps the default answer valid after the period changes.
  std::function<Json(Json)> answer = [](Json p) {
    Json r = reply();
    r["selections"] = p;
    return r;
  };
  // The route looks up the answer at each call, so a test can replace it after the page has been
  // built and the next read will use the new one.
  CallRoutePtr route = makeCallRoute([this](QString, Json p) -> QCoro::Task<Json> {
    asked << p;
    co_return answer(p);
  });
  // With holdVoucher set, opening a voucher stays pending until this signal is emitted; the
  // timeout of -1 means it never gives up by itself. Without the flag the opening completes at
  // once.
  std::shared_ptr<async_detail::Signal> voucherHold = std::make_shared<async_detail::Signal>();
  bool holdVoucher = false;
  std::shared_ptr<ledger_fixtures::ScriptedLedgerServices> services() {
    auto s = std::make_shared<ledger_fixtures::ScriptedLedgerServices>();
    s->onOpenVoucher = [this](QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions) -> QCoro::Task<void> {
      vouchers << r.voucherGuid;
      if (holdVoucher) co_await waitForSignal(voucherHold.get(), &async_detail::Signal::fired, std::chrono::milliseconds(-1));
    };
    s->onOpen = [this](QString id, QVariantMap p) { opened << qMakePair(id, p); };
    s->onTopmost = [](const QObject*) { return true; };
    return s;
  }
  QVariantMap props() {
    return {{QStringLiteral("companyGuid"), QStringLiteral("co-1")}, {QStringLiteral("ledgerGuid"), QStringLiteral("gst-out")},
            {QStringLiteral("fromYmd"), QStringLiteral("20240401")}, {QStringLiteral("toYmd"), QStringLiteral("20250331")},
            {QStringLiteral("companyName"), QStringLiteral("Sahyadri Traders")}, {QStringLiteral("ledgerName"), QStringLiteral("Output CGST")},
            {QStringLiteral("rpc"), QVariant::fromValue(route)}};
  }
  // Services are set before open, which starts the first read. The scripted route answers without
  // waiting, so tests can look at the loaded page as soon as this returns.
  std::unique_ptr<DutiesTaxSnapshotScreenState> page() {
    auto s = std::make_unique<DutiesTaxSnapshotScreenState>();
    s->setServices(services());
    s->open(props());
    return s;
  }
  // An index past the end, or an opening without inputs, gives a null pointer and not a crash.
  // Callers therefore assert the result before using it.
  std::shared_ptr<const DutiesTaxDrillInputs> drillOpened(qsizetype at) {
    return opened.value(at).second.value(QStringLiteral("inputs")).value<std::shared_ptr<const DutiesTaxDrillInputs>>();
  }
};

TEST_F(DutiesLedgerState, MovementRowsChartByKindAndTheDrillDown) {
  auto s = page();
  ASSERT_TRUE(s->available());
  EXPECT_EQ(s->balanceLabel(), QStringLiteral("Payable"));
  ASSERT_EQ(s->movementList().size(), 4u);
  EXPECT_EQ(s->movementList()[1].secondLine, QStringLiteral("1 entries"));
  EXPECT_TRUE(s->movementList()[2].secondLine.isEmpty());  // no entry_count
  EXPECT_EQ(s->movementList()[2].prefix, QStringLiteral("\u2212 "));
  // Each row shows its own figure, never the dash of a figure the row could not read.
  const QString credits = advances_texts::pairAmount(s->movementList()[1].prefix, s->movementList()[1].amount);
  EXPECT_EQ(credits, QStringLiteral("+ ") + QbMoney::exactText(QStringLiteral("900.00")));
  EXPECT_EQ(advances_texts::pairAmount({}, s->movementList()[3].amount).contains(QStringLiteral("\u2014")), false);
  EXPECT_TRUE(s->showChart());
  // The chart needs both tax_kind "gst" and show_chart as a real boolean. The first pair fails on
  // the kind alone, the second because "true" is sent as text.
  for (const auto& [kind, show] : std::vector<std::pair<Json, Json>>{{Json("tds"), Json(true)}, {Json("gst"), Json("true")}}) {
    answer = [kind, show](Json p) {
      Json r = reply();
      r["selections"] = p;
      r["tax_kind"] = kind;
      r["show_chart"] = show;
      return r;
    };
    EXPECT_FALSE(page()->showChart()) << kind << show;
  }

  // This page was loaded before the loop replaced the answer, so it still holds the first reply
  // and its debits group.
  s->openDrill(QStringLiteral("debits"));
  const auto level0 = drillOpened(0);
  ASSERT_TRUE(level0);
  EXPECT_EQ(opened[0].first, ScreenIds::dutiesTaxSnapshotDrill);
  EXPECT_EQ(level0->fingerprint, QStringLiteral("v9-a9"));
  DutiesTaxSnapshotDrillState d0;
  d0.setServices(services());
  d0.openWith(level0);
  EXPECT_EQ(d0.title(), QStringLiteral("Debit entries"));
  // The services only note the opening, so the tap leaves the next level's inputs at index 1 of
  // the list, which is not cleared in this test. The level after that lands at index 2.
  d0.tap(0);
  const auto level1 = drillOpened(1);
  ASSERT_TRUE(level1);
  // The inputs carry the tapped party's label, while the state's own title() gives the heading of
  // the level. One level further the party stays as the title and the month becomes the subtitle.
  EXPECT_EQ(level1->title, QStringLiteral("Party p1"));
  DutiesTaxSnapshotDrillState d1;
  d1.setServices(services());
  d1.openWith(level1);
  EXPECT_EQ(d1.title(), QStringLiteral("Month by month"));
  d1.tap(0);
  const auto level2 = drillOpened(2);
  ASSERT_TRUE(level2);
  EXPECT_EQ(level2->title, QStringLiteral("Party p1"));
  EXPECT_EQ(level2->subtitle, QStringLiteral("Apr 2024"));
  DutiesTaxSnapshotDrillState d2;
  d2.setServices(services());
  d2.openWith(level2);
  EXPECT_EQ(d2.title(), QStringLiteral("Vouchers"));
  // Both vouchers are listed although the drill began from debits and their amounts have opposite
  // signs: rows within a month are not filtered by side.
  ASSERT_EQ(d2.rowList().size(), 2u);
  holdVoucher = true;
  d2.tap(0);
  EXPECT_TRUE(d2.opening());
  d2.tap(1);  // a second tap while the first opens does nothing
  EXPECT_EQ(vouchers, QStringList{QStringLiteral("v-e1")});
  // Lets the held opening finish; the events are then processed so that the waiting task has ended
  // before opening() is read again.
  Q_EMIT voucherHold->fired();
  QCoreApplication::processEvents();
  EXPECT_FALSE(d2.opening());
}

TEST_F(DutiesLedgerState, PeriodPicksAndRaces) {
  auto s = page();
  // Keeps the picker open until the test emits. A signal is not remembered, so each pick has to be
  // launched, and be waiting, before the emit that ends it.
  auto hold = std::make_shared<async_detail::Signal>();
  std::optional<FinalDateSelection> pick;
  s->setPeriodPicker(ledger_fixtures::periodPicker([&](DialogHost*, FinalDateSelection current) -> QCoro::Task<std::optional<FinalDateSelection>> {
    EXPECT_EQ(current.key, QStringLiteral("custom"));
    co_await waitForSignal(hold.get(), &async_detail::Signal::fired, std::chrono::milliseconds(-1));
    co_return std::optional<FinalDateSelection>(pick);  // a copy: the task library moves from a plain lvalue
  }));
  // Counted after the page's first read, so the checks below measure only what the picks and the
  // retry add.
  const qsizetype reads = asked.size();
  // The same range again reads nothing.
  pick = FinalDateSelection{};
  pick->fromYmd = QStringLiteral("20240401");
  pick->toYmd = QStringLiteral("20250331");
  launchAndLog(s->pickPeriod(), QString());
  Q_EMIT hold->fired();
  QCoreApplication::processEvents();
  EXPECT_EQ(asked.size(), reads);
  // A retry while the picker is open wins over the pick.
  pick->toYmd = QStringLiteral("20240930");
  launchAndLog(s->pickPeriod(), QString());
  // The retry starts a newer read while the pick is still pending. One read is added in all and
  // the end date stays 20250331, so the pick of 20240930 was dropped when it finally came back.
  s->retry();
  Q_EMIT hold->fired();
  QCoreApplication::processEvents();
  EXPECT_EQ(asked.size(), reads + 1);
  EXPECT_EQ(s->scope().toDate, QStringLiteral("20250331"));
  // The same pick with nothing in its way is applied, which shows that it was the retry that
  // stopped it before. Both the scope and the request sent must carry the new end date.
  launchAndLog(s->pickPeriod(), QString());
  Q_EMIT hold->fired();
  QCoreApplication::processEvents();
  EXPECT_EQ(s->scope().toDate, QStringLiteral("20240930"));
  EXPECT_EQ(json::textAt(asked.last(), "to_date"), QStringLiteral("20240930"));
  // A failure shows the retry; an unavailable reply its reason or the page's sentence.
  answer = [](Json) { return Json{{"state", "available"}}; };
  s->retry();
  EXPECT_EQ(s->status(), ScreenState::Status::Failed);
  answer = [](Json p) { return Json{{"selections", p}, {"state", "unavailable"}}; };
  s->retry();
  EXPECT_EQ(s->unavailableText(), QStringLiteral("Ledger unavailable."));
}

class DutiesLedgerView : public DrawnPages<DutiesLedgerState> {};

TEST_F(DutiesLedgerView, PageAndDrillLevelsWithScreenshots) {
  // The ids have to be declared before any page is opened or looked up through the registry.
  declareHomeScreenIds();
  declareLedgerSnapshotScreenIds();
  for (const auto& [dark, size, scale] : pageLooksAndLargestType()) {
    applyLook(dark, scale);
    // Added to each picture's name, so that one look's screenshots don't overwrite another's.
    const QString tail = lookTail(dark, size, scale);
    {
      QmlHarness h;
      h.stepAnimations();
      auto* state = openRegisteredPage<DutiesTaxSnapshotScreenState>(h, ScreenIds::dutiesTaxSnapshot, props(), size);
      ASSERT_TRUE(state);
      h.settleUntil([&] { return state->available(); });
      h.settleLayout();
      EXPECT_TRUE(visibleItemNamed(h.window()->contentItem(), QStringLiteral("duties-credits")));
      EXPECT_TRUE(visibleItemNamed(h.window()->contentItem(), QStringLiteral("dutiesChart")));
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
      EXPECT_FALSE(h.savePng(QStringLiteral("duties_tax_ledger") + tail).isEmpty());
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      // Cleared so that the drill opened next is at index 0. It has to be opened inside this
      // block, while the harness and the page's state still exist; the shared inputs outlive both.
      opened.clear();
      state->openDrill(QStringLiteral("all"));
    }
    auto in = drillOpened(0);
    ASSERT_TRUE(in);
    // One harness for each level, fed with the inputs that tapping the first row of the level
    // before produced.
    for (int depth = 0; depth < 3; ++depth) {
      QmlHarness h;
      h.stepAnimations();
      QObject* root = h.load(*ScreenRegistry::viewFor(ScreenIds::dutiesTaxSnapshotDrill), {{QStringLiteral("inputs"), QVariant::fromValue(in)}},
                             size, ScreenRegistry::setupFor(ScreenIds::dutiesTaxSnapshotDrill));
      ASSERT_TRUE(root);
      auto* state = qobject_cast<DutiesTaxSnapshotDrillState*>(root->property("screenState").value<QObject*>());
      ASSERT_TRUE(state);
      h.settleLayout();
      // The figures' position within the row tells the layout: y is 0 when they stand beside the
      // label and greater once they are stacked, the same limit of 1.3 that sideBySide is tested
      // for.
      QQuickItem* figures = visibleItemNamed(h.window()->contentItem(), QStringLiteral("duties-row-figures"));
      ASSERT_TRUE(figures);
      // Stacked under the label at 1.4: the figures start below the row's first line.
      if (scale > 1.3) EXPECT_GT(figures->y(), 0);
      else EXPECT_EQ(figures->y(), 0);
      const auto contrast = text_contrast::measure(h.window());
      EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
      EXPECT_FALSE(h.savePng(QStringLiteral("duties_tax_drill%1").arg(depth) + tail).isEmpty());
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      opened.clear();
      state->tap(0);
      // At the last level the tap opens a voucher instead of another drill level, so there are no
      // further inputs to fetch.
      if (depth < 2) {
        in = drillOpened(0);
        ASSERT_TRUE(in);
      }
    }
  }
}

}  // namespace duties_tax_snapshot_test
