// The payables dashboard, its full list of a tab and the home card: built as rows from replies (states, tabs,
// the method sentences, the assistant's room, the search, the counts and the three largest), and drawn over a
// scripted call: what sends a request and what does not, the pages each drill opens, the card handing its
// answer to the dashboard, and screenshots.
#include "final/payables/payables_dashboard_page.h"
#include "final/payables/screen/payables_ageing_screen_state.h"
#include "final/payables/screen/payables_band_suppliers_state.h"
#include "final/payables/screen/payables_dashboard_state.h"
#include "final/payables/screen/payables_entries_state.h"
#include "final/payables/screen/payables_home_summary_state.h"
#include "final/payables/screen/payables_parties_state.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "final/payables/screen/payables_screens.h"
#include "final/payables/screen/itc_unpaid_review_state.h"
#include "final/payables/screen/supplier_closing_state.h"
#include "final/payables/screen/supplier_due_now_state.h"
#include "final/payables/supplier_due_now_api.h"
#include "kits/qb/qb_widgets.h"
#include "tests/payables/payables_ageing_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/payables/payables_screen_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/item_depth_first.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payables_dashboard_test {

namespace pdb = payables_dashboard;
namespace pv = payables_view;
namespace fx = payables_ageing_fixture;
using payables_pages::Answer;
using testing_support::run;
using namespace Qt::Literals::StringLiterals;

Json owedRow(int i, const Json& amount) {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", fx::guid(i)}, {"supplier", "SUPPLIER " + std::to_string(1000 + i)}, {"amount", amount}};
}
// The position with `n` creditors owed (the largest last) and one in our favour.
Json body(int n = 3) {
  Json b = fx::ageingBody(n);
  Json rows = Json::array();
  for (int i = 0; i < n; ++i) rows.push_back(owedRow(i, 1000.0 * (i + 1)));
  rows[0]["supplier"] = "MEHTA STEELS";
  b["owed_rows"] = rows;
  b["debit_rows"] = Json::array({{{"company_guid", "co-1"}, {"ledger_guid", "d1"}, {"supplier", "ADVANCE TRADERS"}, {"overpaid_amount", 1500}}});
  b["position"]["totals"]["suppliers_owed"] = n;
  b["position"]["totals"]["suppliers_overpaid"] = 1;
  b["field_info"] = {{"total_owed", {{"info", "What the firm owes its suppliers."}}}};
  return b;
}

// The answer to a request: a band's suppliers for the entries view; for one supplier his rows alone.
Json replyFor(const Json& q) {
  if (q.value("view", "") == "entries") return fx::bandBody(q, 3);
  Json b = body(3);
  if (q.contains("ledger_guid")) {
    const auto only = [&](Json& rows) {
      Json kept = Json::array();
      for (const Json& r : rows)
        if (r["ledger_guid"] == q["ledger_guid"]) kept.push_back(r);
      rows = kept;
    };
    only(b["owed_rows"]);
    only(b["ageing"]["export_rows"]);
    b["debit_rows"] = Json::array();
  }
  return fx::answer(q, b);
}

const pdb::DashboardInputs kAll{u"co-1"_s, u"Sahyadri Traders"_s, u"20240331"_s, u"20230401"_s, u"20240331"_s, std::nullopt, std::nullopt};

pv::Built dashboard(const Json& reply, bool inFavour = false, const pdb::DashboardInputs& in = kAll, Answer a = Answer::Ready) {
  return pdb::dashboardPage(in, a, reply, inFavour, pv::Layout{});
}
QString textOf(const pv::Built& b, const char* key) {
  const pv::Row* r = b.find(QString::fromLatin1(key));
  return r ? r->text : u"<none>"_s;
}
QStringList linesOf(const pv::Built& b, const char* key) {
  QStringList out;
  if (const pv::Row* r = b.find(QString::fromLatin1(key)))
    for (const QVariant& group : r->items)
      for (const QVariant& l : group.toMap().value(u"lines"_s).toList()) out << l.toString();
  return out;
}

TEST(PayablesDashboardPage, StatesTabsAndTheWayTheBalancesAreExplained) {
  const Json reply = fx::answer(Json{{"company_guid", "co-1"}, {"as_on", "20240331"}}, body());
  // Waiting, failed, a state with and without its reason.
  // Waiting is a thin progress bar.
  const pv::Built pending = dashboard(Json(), false, kAll, Answer::Pending);
  const pv::Row* waiting = pending.find(u"payables-dashboard-progress"_s);
  ASSERT_TRUE(waiting);
  EXPECT_EQ(waiting->kind, u"progress"_s);
  const pv::Built failed = dashboard(Json(), false, kAll, Answer::Failed);
  EXPECT_EQ(textOf(failed, "payables-dashboard-failure"), u"This answer could not be read."_s);
  EXPECT_EQ(failed.tapOf(u"payables-dashboard-failure"_s)->action, u"retry"_s);
  for (const auto& [state, reason, shown] : {std::tuple{"zero", "", "Nothing is owed on this date."},
                                             {"unavailable", "Books are not synced yet.", "Books are not synced yet."},
                                             {"error", "", "Nothing is owed on this date."}}) {
    Json r = reply;
    r["state"] = state;
    r["reason"] = reason;
    const pv::Built b = dashboard(r);
    EXPECT_EQ(textOf(b, "payables-dashboard-empty"), QString::fromUtf8(shown)) << state;
    EXPECT_FALSE(b.find(u"payables-tabs"_s)) << state;
  }
  // The owed tab: the panel, payments due, the due-now card keyed by the date, the chart, billing, the fold.
  const pv::Built owed = dashboard(reply);
  EXPECT_EQ(owed.title, u"Payables"_s);
  EXPECT_EQ(textOf(owed, "payables-dashboard-date"), u"As on 31-Mar-2024"_s);
  // The calendar mark, the date and "Change" at its end in the accent.
  EXPECT_EQ(owed.find(u"payables-dashboard-date"_s)->kind, u"dateRow"_s);
  EXPECT_EQ(owed.find(u"payables-dashboard-date"_s)->note, u"Change"_s);
  EXPECT_EQ(owed.tapOf(u"payables-dashboard-date"_s)->action, u"date"_s);
  EXPECT_FALSE(owed.find(u"payables-dashboard-supplier"_s));
  for (const char* key : {"payables-tabs", "payables-payments-due", "creditors-due-now-20240331", "payables-age-heading",
                          "payables-supplier-billing", "payables-explained"})
    EXPECT_TRUE(owed.find(QString::fromLatin1(key))) << key;
  EXPECT_EQ(owed.find(u"payables-payments-due"_s)->caption, u"Choose any period · recorded and estimated dates"_s);
  EXPECT_EQ(owed.tapOf(u"payables-band-91+"_s)->action, u"band"_s);
  // The in-favour tab hides the due parts and the chart; billing and the explanation stay.
  const pv::Built favour = dashboard(reply, true);
  EXPECT_EQ(textOf(favour, "payables-panel-title"), u"Balances in our favour"_s);
  for (const char* key : {"payables-payments-due", "creditors-due-now-20240331", "payables-age-heading"})
    EXPECT_FALSE(favour.find(QString::fromLatin1(key))) << key;
  EXPECT_TRUE(favour.find(u"payables-supplier-billing"_s));
  EXPECT_TRUE(favour.find(u"payables-explained"_s));
  // The method sentences; the note and set-aside line only when they say something.
  EXPECT_EQ(linesOf(owed, "payables-explained"),
            QStringList{u"Recorded bill matches are retained. Unmatched payments are applied oldest first."_s});
  Json tally = reply;
  tally["ageing"]["totals"]["method_used"] = "tallyReferences";
  tally["ageing"]["totals"]["method_note"] = "Bills matched by their Tally references.";
  tally["ageing"]["totals"]["set_aside_line"] = "  ";
  EXPECT_EQ(linesOf(dashboard(tally), "payables-explained"),
            (QStringList{u"Using Tally bill references. Payments on account remain separate."_s, u"Bills matched by their Tally references."_s}));
  // One supplier: his name under the company, no assistant; a blank company has none either.
  pdb::DashboardInputs one = kAll;
  one.ledger = u"s1"_s;
  one.supplier = u"MEHTA STEELS"_s;
  EXPECT_EQ(textOf(dashboard(reply, false, one), "payables-dashboard-supplier"), u"Mehta Steels"_s);
  EXPECT_TRUE(pdb::showsAssistant(kAll));
  EXPECT_FALSE(pdb::showsAssistant(one));
  pdb::DashboardInputs blank = kAll;
  blank.companyGuid = u"  "_s;
  EXPECT_FALSE(pdb::showsAssistant(blank));
}

TEST(PayablesPartiesPage, TheListOfATabAndItsSearch) {
  const Json reply = body(3);
  const pdb::PartiesInputs owed = pdb::partiesOf(reply, false, u"Sahyadri Traders"_s, u"20240331"_s);
  pv::Built b = pdb::partiesPage(owed, {}, pv::Layout{});
  EXPECT_EQ(b.title, u"Whom we owe"_s);
  EXPECT_EQ(textOf(b, "payables-parties-as-on"), u"As on 31-Mar-2024 · 3 creditors"_s);
  EXPECT_EQ(b.find(u"payables-parties-total"_s)->amount, QbMoney::exact(1500.0 + 3 * 250001.0 + 6000));
  EXPECT_EQ(b.allOf(u"money"_s).size(), 3u);
  EXPECT_FALSE(b.find(u"payables-parties-favour-note"_s));
  // Case and surrounding spaces do not matter.
  const QString typed = pdb::searchKey(u"  MEH "_s);
  EXPECT_EQ(typed, u"meh"_s);
  b = pdb::partiesPage(owed, typed, pv::Layout{});
  ASSERT_EQ(b.allOf(u"money"_s).size(), 1u);
  EXPECT_EQ(b.allOf(u"money"_s)[0]->text, u"Mehta Steels"_s);
  EXPECT_EQ(b.tapOf(b.allOf(u"money"_s)[0]->key)->arg, u"0"_s) << "the row's place in the list handed over";
  // Nothing matches: the card stays, empty.
  b = pdb::partiesPage(owed, u"zzz"_s, pv::Layout{});
  EXPECT_TRUE(b.allOf(u"money"_s).empty());
  EXPECT_TRUE(b.find(u"payables-parties-none"_s));
  // In favour: its title, its amounts and the note; no rows at all: the empty sentence.
  const pv::Built favour = pdb::partiesPage(pdb::partiesOf(reply, true, u"S"_s, u"20240331"_s), {}, pv::Layout{});
  EXPECT_EQ(favour.title, u"Balances in our favour"_s);
  ASSERT_EQ(favour.allOf(u"money"_s).size(), 1u);
  EXPECT_EQ(favour.allOf(u"money"_s)[0]->amount, QbMoney::exactText(Json(1500)));
  EXPECT_TRUE(favour.find(u"payables-parties-favour-note"_s));
  Json none = reply;
  none.erase("owed_rows");
  EXPECT_EQ(textOf(pdb::partiesPage(pdb::partiesOf(none, false, u"S"_s, u"20240331"_s), {}, pv::Layout{}), "payables-parties-empty"),
            u"No creditors in this balance group."_s);
}

TEST(PayablesHomeSummaryCard, CountsRowsNotesAndEmptyStates) {
  const pdb::HomeInputs in{u"co-1"_s, u"Sahyadri Traders"_s, u"20240331"_s, u"20240301"_s, u"20240331"_s};
  const auto card = [&](const Json& r) { return pdb::homeSummary(in, Answer::Ready, r, pv::Layout{}); };
  // "zero" with and without its reason.
  Json zero = body(3);
  zero["state"] = "zero";
  EXPECT_EQ(textOf(card(zero), "home-payables-empty"), u"No payable balance is available for this date."_s);
  zero["reason"] = "No creditors in these books.";
  EXPECT_EQ(textOf(card(zero), "home-payables-empty"), u"No creditors in these books."_s);
  EXPECT_EQ(textOf(pdb::homeSummary(in, Answer::Failed, Json(), pv::Layout{}), "home-payables-failure"), u"This answer could not be read."_s);
  // The heading behind the handshake; waiting, a thin progress bar.
  const pv::Built ready = card(body(3));
  const pv::Row* heading = ready.find(u"home-payables-heading"_s);
  ASSERT_TRUE(heading);
  EXPECT_EQ(QStringList({heading->kind, heading->figure, heading->text}), QStringList({u"iconTitle"_s, u"handshake"_s, u"Payables"_s}));
  EXPECT_EQ(pdb::homeSummary(in, Answer::Pending, Json(), pv::Layout{}).find(u"home-payables-progress"_s)->kind, u"progress"_s);
  // "partial" without a reason: its own note above the explore button.
  Json partial = body(3);
  partial["state"] = "partial";
  const pv::Built p = card(partial);
  EXPECT_EQ(textOf(p, "home-payables-note"), u"Some supporting payable details are unavailable."_s);
  EXPECT_EQ(p.rows.back().key, u"home-payables-explore"_s);
  EXPECT_EQ(p.rows[p.rows.size() - 2].key, u"home-payables-note"_s);
  EXPECT_FALSE(card(body(3)).find(u"home-payables-note"_s));
  // The count: the number 1 is one supplier; 0, 2 and the text "1" are suppliers; none is unavailable.
  for (const auto& [count, line] : {std::pair{Json(1), "1 supplier with amounts owed"}, {Json(0), "0 suppliers with amounts owed"},
                                    {Json(2), "2 suppliers with amounts owed"}, {Json("1"), "1 suppliers with amounts owed"},
                                    {Json(), "Supplier count unavailable"}})
    EXPECT_EQ(pdb::supplierCountLine(count), QString::fromUtf8(line)) << count.dump();
  // No rows: nothing owed when the total reads as zero, else the details are unavailable.
  for (const auto& [total, line] : {std::pair{Json(0), "No amounts owed to suppliers on this date."},
                                    {Json("0.00"), "No amounts owed to suppliers on this date."},
                                    {Json(1250.5), "Supplier details are unavailable."}}) {
    Json r = body(3);
    r["owed_rows"] = Json::array();
    r["position"]["totals"]["total_owed"] = total;
    EXPECT_EQ(textOf(card(r), "home-payables-no-rows"), QString::fromUtf8(line)) << total.dump();
    EXPECT_FALSE(card(r).find(u"home-payables-most"_s));
  }
  // Five rows: the three largest, largest first, each opening its closing.
  const pv::Built five = card(body(5));
  std::vector<QString> shown;
  for (const pv::Row& r : five.rows)
    if (r.kind == u"graph") shown.push_back(r.key);
  EXPECT_EQ(shown, (std::vector<QString>{u"payables-ranked-s4"_s, u"payables-ranked-s3"_s, u"payables-ranked-s2"_s}));
  EXPECT_EQ(five.tapOf(u"payables-ranked-s4"_s)->action, u"open"_s);
  EXPECT_EQ(five.tapOf(u"home-payables-explore"_s)->action, u"explore"_s);
  EXPECT_EQ(textOf(five, "home-payables-explore"), u"Explore Payables →"_s);
}

// A priority reply that passes its checks, for the embedded due-now card.
Json priority(const Json& q) {
  Json row{{"company_guid", "co-1"}, {"ledger_guid", "s1"}, {"supplier", "MEHTA STEELS"}, {"amount", 1000},
           {"pending_overdue_amount", 400}, {"due_now_amount", 300}, {"not_due_amount", 200}, {"unassessed_amount", 100},
           {"supporting_bills", Json::array({{{"company_guid", "co-1"}, {"ledger_guid", "s1"}, {"voucher_guid", "v-1"}, {"remaining_amount", 1000}}})}};
  const auto section = [](Json rows) {
    const size_t n = rows.size();
    return Json{{"export_rows", std::move(rows)}, {"match_count", n}};
  };
  Json r = section(Json::array({row}));
  r["question_id"] = "payables.payment_priority";
  r["selections"] = q;
  r["state"] = "available";
  for (const char* g : {"old_balances", "unassessed_review", "salary_creditors"}) r[g] = section(Json::array());
  r["timing_views"] = {{"dueNow", section(Json::array())}, {"overdue", section(Json::array())}, {"notYetDue", section(Json::array())}};
  r["payment_order_options"] = Json::array({{{"key", "regular"}, {"label", "Regular suppliers first"}}});
  return r;
}

struct Script {
  std::vector<Json> calls;    // the position's requests
  QStringList others;         // every other call's name
  std::function<Json(const Json&)> reply = replyFor;
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    if (name == supplier_due_now::kCallName) {
      others << name;
      co_return priority(q);
    }
    if (name != u"getFinalPayablesDashboard"_s) {
      others << name;
      throw std::runtime_error("not scripted");
    }
    calls.push_back(q);
    Json r = reply(q);
    if (r.is_null()) throw std::runtime_error("the cloud is away");
    co_return r;
  });
};

class DashboardScreen : public PayablesScreenFixture {
 protected:
  DashboardScreen() {
    for (const QString& id : {pdb::page_ids::paymentsDue, pdb::page_ids::supplierBilling})
      ScreenRegistry::registerPlaceholder(id, id);
    // The as-on picker gives what the test set.
    struct Scripted : PayablesServices {
      explicit Scripted(DashboardScreen* t) : t(t) {}
      QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString, QString, CallRoutePtr) override {
        co_return t->picked;
      }
      DashboardScreen* t;
    };
    const auto s = std::make_shared<Scripted>(this);
    registerPayablesScreens(s);
    ScreenRegistry::registerScreen(u"payablesHomeCardTest"_s, QUrl::fromLocalFile(QStringLiteral(VELMORA_PAYABLES_AGEING_TEST_DIR "/HomeCardPage.qml")),
                                   u"Home card"_s, [s](QObject* state) {
                                     if (auto* st = qobject_cast<PayablesReportState*>(state)) st->setServices(s);
                                   });
  }
  void settle() {
    h->settleUntil([this] {
      auto* s = stateOf<ScreenState>();
      return !s || !s->loading();
    });
    h->settle(40);
  }
  // As the Question Bank pushes it.
  PayablesDashboardState* openDashboard(QVariantMap more = {}) {
    QVariantMap p{{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Traders"_s}, {u"fromYmd"_s, u"20230401"_s},
                  {u"toYmd"_s, u"20240331"_s}, {u"asOnYmd"_s, u"20240331"_s}, {u"rpc"_s, QVariant::fromValue(script->route)}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) p.insert(it.key(), it.value());
    Navigator::instance().open(pdb::page_ids::dashboard, p);
    settle();
    return stateOf<PayablesDashboardState>();
  }
  QQuickItem* shown(const QString& name) { return firstNamedDepthFirst(h->window()->contentItem(), name); }
  std::unique_ptr<Script> script = std::make_unique<Script>();
  std::optional<QString> picked;
};

TEST_F(DashboardScreen, WhatSendsARequestAndWhereEachDrillLeads) {
  host();
  PayablesDashboardState* s = openDashboard();
  ASSERT_TRUE(s) << "the dashboard on its id";
  ASSERT_EQ(script->calls.size(), 1u);
  EXPECT_EQ(script->calls[0], (Json{{"company_guid", "co-1"}, {"as_on", "20240331"}, {"view", "summary"}}));
  EXPECT_TRUE(shown(u"payables-tabs"_s));
  EXPECT_TRUE(shown(u"creditors-due-now-20240331"_s)) << "the due-now card in its place";
  EXPECT_EQ(script->others, QStringList{supplier_due_now::kCallName}) << "the card reads over the page's call";
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
  // The assistant's room under the last card.
  auto* scroller = qobject_cast<QQuickItem*>(shown(u"payables-dashboard-scroll"_s));
  ASSERT_TRUE(scroller);
  QQuickItem* ask = shown(u"payablesDashboardAsk"_s);
  ASSERT_TRUE(ask);
  EXPECT_TRUE(ask->isVisible());
  const double room = scroller->property("contentHeight").toDouble() - scroller->childItems()[0]->childItems()[0]->implicitHeight();
  EXPECT_DOUBLE_EQ(room, 12 + 24 + 88);
  // Tabs redraw only; the same date sends nothing, another sends and the card is a fresh one for that day.
  s->tap(u"payables-tab-debit"_s);
  h->settleLayout();
  EXPECT_TRUE(s->inFavour());
  EXPECT_FALSE(shown(u"payables-payments-due"_s));
  EXPECT_FALSE(shown(u"creditors-due-now-20240331"_s));
  s->tap(u"payables-tab-credit"_s);
  picked = u"20240331"_s;
  s->tap(u"payables-dashboard-date"_s);
  settle();
  EXPECT_EQ(script->calls.size(), 1u);
  picked = u"20240229"_s;
  s->tap(u"payables-dashboard-date"_s);
  settle();
  ASSERT_EQ(script->calls.size(), 2u);
  EXPECT_EQ(script->calls[1]["as_on"], "20240229");
  EXPECT_TRUE(shown(u"creditors-due-now-20240229"_s));
  EXPECT_EQ(script->others.size(), 3) << "the card comes back with the owed tab, and the new day's reads for its day";
  // "Try again" after a failure.
  script->reply = [](const Json&) { return Json(); };
  picked = u"20240131"_s;
  s->tap(u"payables-dashboard-date"_s);
  settle();
  ASSERT_TRUE(s->built().find(u"payables-dashboard-failure"_s));
  script->reply = replyFor;
  s->tap(u"payables-dashboard-failure"_s);
  settle();
  ASSERT_EQ(script->calls.size(), 4u);
  ASSERT_TRUE(s->built().find(u"payables-tabs"_s));

  // A band opens its suppliers with its words and no band choices; the ageing page takes this answer, no call.
  s->tap(u"payables-band-91+"_s);
  settle();
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::payablesBandSuppliers);
  auto* band = stateOf<PayablesBandSuppliersState>();
  ASSERT_TRUE(band);
  EXPECT_EQ(script->calls.back()["band"], "91+");
  EXPECT_EQ(script->calls.back()["as_on"], "20240131");
  Navigator::instance().back();
  settle();
  const size_t before = script->calls.size();
  s->tap(u"payables-age-explore"_s);
  settle();
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::payablesAgeing);
  EXPECT_EQ(script->calls.size(), before) << "the ageing page shows the dashboard's answer";
  EXPECT_TRUE(stateOf<PayablesAgeingScreenState>()->reply().has_value());
  Navigator::instance().back();
  settle();
  // Payments due and billing on their ids with the page's inputs.
  s->tap(u"payables-payments-due"_s);
  h->settleLayout();
  EXPECT_EQ(Navigator::instance().currentId(), pdb::page_ids::paymentsDue);
  Navigator::instance().back();
  s->tap(u"payables-supplier-billing"_s);
  h->settleLayout();
  EXPECT_EQ(Navigator::instance().currentId(), pdb::page_ids::supplierBilling);
  Navigator::instance().back();
  settle();
  // A supplier opens his closing through the same call; the list of the tab, searched, opens one too.
  s->tap(u"payables-ranked-s2"_s);
  settle();
  ASSERT_EQ(Navigator::instance().currentId(), pv::page_ids::supplierClosing);
  auto* closing = stateOf<SupplierClosingState>();
  ASSERT_TRUE(closing);
  EXPECT_EQ(closing->inputs().ledgerGuid, u"s2"_s);
  EXPECT_EQ(closing->inputs().supplier, u"SUPPLIER 1002"_s);
  EXPECT_EQ(closing->inputs().date, u"20240131"_s);
  EXPECT_EQ(closing->call(), s->call());
  Navigator::instance().back();
  settle();
  s->tap(u"payables-view-all"_s);
  settle();
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::payablesParties);
  auto* parties = stateOf<PayablesPartiesState>();
  ASSERT_TRUE(parties);
  EXPECT_EQ(parties->title(), u"Whom we owe"_s);
  parties->edit(u"payables-parties-search"_s, u" mehta "_s);
  h->settleLayout();
  ASSERT_EQ(parties->built().allOf(u"money"_s).size(), 1u);
  EXPECT_TRUE(shown(u"payables-party-s0"_s));
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
  parties->tap(u"payables-party-s0"_s);
  settle();
  ASSERT_EQ(Navigator::instance().currentId(), pv::page_ids::supplierClosing);
  EXPECT_EQ(stateOf<SupplierClosingState>()->inputs().supplier, u"MEHTA STEELS"_s);
  EXPECT_EQ(script->calls.size(), before) << "the list and the closing page read the position no more";
}

TEST_F(DashboardScreen, OneSupplierHasNoAssistantAndItsBandsOpenHisEntries) {
  host();
  PayablesDashboardState* s = openDashboard({{u"ledgerGuid"_s, u"s1"_s}, {u"supplier"_s, u"SUPPLIER 1001"_s}});
  ASSERT_TRUE(s);
  EXPECT_EQ(script->calls[0]["ledger_guid"], "s1");
  EXPECT_FALSE(shown(u"payablesDashboardAsk"_s)->isVisible());
  auto* scroller = shown(u"payables-dashboard-scroll"_s);
  EXPECT_DOUBLE_EQ(scroller->property("contentHeight").toDouble() - scroller->childItems()[0]->childItems()[0]->implicitHeight(), 12 + 24);
  EXPECT_EQ(s->built().find(u"payables-dashboard-supplier"_s)->text, u"Supplier 1001"_s);
  s->tap(u"payables-band-0-30"_s);
  settle();
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::payablesEntries);
  EXPECT_EQ(script->calls.back()["view"], "entries");
  EXPECT_EQ(script->calls.back()["ledger_guid"], "s1");
}

TEST_F(DashboardScreen, TheHomeCardHandsItsAnswerToTheDashboard) {
  host();
  Navigator::instance().open(u"payablesHomeCardTest"_s, {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Traders"_s},
                                                         {u"fromYmd"_s, u"20240301"_s}, {u"toYmd"_s, u"20240331"_s},
                                                         {u"call"_s, QVariant::fromValue(script->route)}});
  settle();
  QObject* page = Navigator::instance().currentPage();
  ASSERT_TRUE(page);
  auto* card = stateOf<PayablesHomeSummaryState>();
  ASSERT_TRUE(card);
  ASSERT_EQ(script->calls.size(), 1u);
  EXPECT_EQ(script->calls[0], (Json{{"company_guid", "co-1"}, {"as_on", "20240331"}, {"view", "summary"}}));
  EXPECT_TRUE(shown(u"home-payables-summary"_s));
  EXPECT_TRUE(shown(u"home-payables-explore"_s));
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
  // A rebuild with the same company and date keeps the answer; another date reads again.
  page->setProperty("companyName", u"Sahyadri Traders Pvt"_s);
  page->setProperty("fromYmd", u"20240201"_s);
  h->settleLayout();
  EXPECT_EQ(script->calls.size(), 1u);
  page->setProperty("toYmd", u"20240229"_s);
  settle();
  ASSERT_EQ(script->calls.size(), 2u);
  EXPECT_EQ(script->calls[1]["as_on"], "20240229");
  // "Explore Payables →": the dashboard with this answer, the request log still one call for it.
  card->tap(u"home-payables-explore"_s);
  settle();
  ASSERT_EQ(Navigator::instance().currentId(), pdb::page_ids::dashboard);
  auto* dash = stateOf<PayablesDashboardState>();
  ASSERT_TRUE(dash);
  EXPECT_EQ(script->calls.size(), 2u);
  EXPECT_EQ(dash->date(), u"20240229"_s);
  EXPECT_TRUE(dash->built().find(u"payables-tabs"_s));
  EXPECT_EQ(dash->inputs().fromYmd, u"20240201"_s);
}

TEST_F(DashboardScreen, Screenshots) {
  inEveryLook([&](const PayablesLook& look) {
    const QString name = u"%1_x%2_%3"_s.arg(look.size.width()).arg(look.scale).arg(look.tone());
    const auto shoot = [&](const QString& what) {
      h->settle(80);
      expectDrawnClean(what);
    };
    Navigator::instance().open(u"payablesHomeCardTest"_s, {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Traders"_s},
                                                           {u"toYmd"_s, u"20240331"_s}, {u"call"_s, QVariant::fromValue(script->route)}});
    settle();
    shoot(u"payables_home_card_"_s + name);
    PayablesDashboardState* s = openDashboard();
    ASSERT_TRUE(s);
    shoot(u"payables_dashboard_"_s + name);
    // Further down: the due-now card, the chart and billing.
    if (auto* scroller = shown(u"payables-dashboard-scroll"_s)) {
      scroller->setProperty("contentY", 700);
      shoot(u"payables_dashboard_lower_"_s + name);
      scroller->setProperty("contentY", 0);
    }
    s->tap(u"payables-tab-debit"_s);
    shoot(u"payables_dashboard_favour_"_s + name);
    s->tap(u"payables-view-all"_s);
    settle();
    shoot(u"payables_parties_favour_"_s + name);
  });
}

}  // namespace payables_dashboard_test

namespace payables_changed_inputs_test {

using namespace Qt::Literals::StringLiterals;
namespace fx = payables_ageing_fixture;

void waitFor(const ScreenState& s) {
  for (int i = 0; i < 2000 && s.loading(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::processEvents();
}

// Each page shown again with new inputs compares those its row names: the same ones change nothing, another
// resets what the row says and reads again, and what the row does not name survives.
TEST(ChangedInputsCases, EachPageComparesTheInputsItsRowNames) {
  fx::Route route;
  route.reply = [](const Json& q) {
    return q.value("view", "") == "entries" ? fx::bandBody(q, 30) : fx::answer(q, fx::ageingBody(3));
  };
  const QVariant rpc = QVariant::fromValue(route.route);
  const QVariantMap base{{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri"_s}, {u"asOn"_s, u"20240331"_s}, {u"rpc"_s, rpc}};
  const auto with = [&](QVariantMap more) {
    QVariantMap p = base;
    for (auto it = more.cbegin(); it != more.cend(); ++it) p.insert(it.key(), it.value());
    return p;
  };

  // The ageing page: a new company name alone keeps its answer; another clock reads again, folds the
  // reconciliation and keeps the column-wise view.
  PayablesAgeingScreenState ageing;
  ageing.open(base);
  waitFor(ageing);
  ASSERT_EQ(route.calls.size(), 1u);
  ageing.tap(u"payables-ageing-view-columns"_s);
  ageing.tap(u"payables-ageing-reconcile"_s);
  ASSERT_TRUE(ageing.flags().columns && ageing.flags().reconcileOpen);
  ageing.setInputs(with({{u"companyName"_s, u"Sahyadri Traders Pvt"_s}}));
  waitFor(ageing);
  EXPECT_EQ(route.calls.size(), 1u) << "a new company name alone changes nothing";
  EXPECT_TRUE(ageing.reply().has_value());
  ageing.setInputs(with({{u"clock"_s, u"due_date"_s}}));
  waitFor(ageing);
  ASSERT_EQ(route.calls.size(), 2u);
  EXPECT_EQ(route.calls[1].value("clock", ""), "due_date");
  EXPECT_FALSE(ageing.flags().reconcileOpen) << "the reconciliation folds";
  EXPECT_TRUE(ageing.flags().columns) << "the chosen view stays";
  ageing.setInputs(with({{u"clock"_s, u"due_date"_s}}));
  waitFor(ageing);
  EXPECT_EQ(route.calls.size(), 2u) << "the same inputs again";

  // The band suppliers: another band clears the search and shows 20 again.
  route.calls.clear();
  PayablesBandSuppliersState band;
  band.open(with({{u"band"_s, u"0-30"_s}}));
  waitFor(band);
  band.edit(u"payables-band-search"_s, u"Supplier"_s);
  band.tap(u"payables-band-more"_s);
  ASSERT_EQ(route.calls.size(), 1u);
  band.setInputs(with({{u"band"_s, u"0-30"_s}, {u"companyName"_s, u"Other name"_s}}));
  EXPECT_EQ(band.view().search, u"supplier"_s) << "nothing compared changed";
  band.setInputs(with({{u"band"_s, u"91+"_s}, {u"words"_s, u"More than 90 days"_s}}));
  waitFor(band);
  ASSERT_EQ(route.calls.size(), 2u);
  EXPECT_EQ(route.calls[1].value("band", ""), "91+");
  EXPECT_TRUE(band.view().search.isEmpty());
  EXPECT_EQ(band.view().shown, 20);
  EXPECT_EQ(band.inputs().words, u"More than 90 days"_s);

  // The entries: another band with the very same list reads again; with a new list shows it unread; a new list
  // alone changes nothing.
  route.calls.clear();
  const QString listA = u"[{\"voucher_guid\":\"a\",\"amount\":10}]"_s, listB = u"[{\"voucher_guid\":\"b\",\"amount\":20}]"_s;
  PayablesEntriesState entries;
  entries.open(with({{u"band"_s, u"0-30"_s}, {u"ledgerGuid"_s, u"s1"_s}, {u"givenRows"_s, listA}}));
  waitFor(entries);
  EXPECT_TRUE(route.calls.empty()) << "the list handed over, no read";
  entries.setInputs(with({{u"band"_s, u"0-30"_s}, {u"ledgerGuid"_s, u"s1"_s}, {u"givenRows"_s, listB}}));
  waitFor(entries);
  EXPECT_TRUE(route.calls.empty()) << "a new list alone changes nothing";
  EXPECT_EQ(entries.inputs().givenRows->at(0)["voucher_guid"], "a");
  entries.setInputs(with({{u"band"_s, u"31-60"_s}, {u"ledgerGuid"_s, u"s1"_s}, {u"givenRows"_s, listA}}));
  waitFor(entries);
  ASSERT_EQ(route.calls.size(), 1u) << "another band, the same list: read again";
  EXPECT_EQ(route.calls[0].value("band", ""), "31-60");
  entries.setInputs(with({{u"band"_s, u"61-90"_s}, {u"ledgerGuid"_s, u"s1"_s}, {u"givenRows"_s, listB}}));
  waitFor(entries);
  EXPECT_EQ(route.calls.size(), 1u) << "another band with a new list: shown unread";
  ASSERT_TRUE(entries.reply().has_value());
  EXPECT_EQ(entries.answer(), payables_pages::Answer::Ready);

  // The dashboard keeps its state and answer whatever it is given; the home card reads only for another
  // company or date.
  route.calls.clear();
  PayablesHomeSummaryState card;
  card.open(with({{u"call"_s, rpc}}));
  waitFor(card);
  ASSERT_EQ(route.calls.size(), 1u);
  card.setInputs(with({{u"companyName"_s, u"Renamed"_s}, {u"fromYmd"_s, u"20240101"_s}}));
  waitFor(card);
  EXPECT_EQ(route.calls.size(), 1u);
  card.setInputs(with({{u"companyGuid"_s, u"co-2"_s}}));
  waitFor(card);
  EXPECT_EQ(route.calls.size(), 2u);

  // The ITC review: a new company name alone reads nothing; another date, ledger or call goes back to the
  // new date and reads again.
  route.calls.clear();
  ItcUnpaidReviewState itc;
  itc.open(with({{u"ledgerGuid"_s, u"s1"_s}}));
  waitFor(itc);
  ASSERT_EQ(route.calls.size(), 1u);
  itc.setInputs(with({{u"ledgerGuid"_s, u"s1"_s}, {u"companyName"_s, u"Renamed"_s}}));
  waitFor(itc);
  EXPECT_EQ(route.calls.size(), 1u) << "a new company name alone";
  itc.setInputs(with({{u"ledgerGuid"_s, u"s1"_s}, {u"asOn"_s, u"20240630"_s}}));
  waitFor(itc);
  ASSERT_EQ(route.calls.size(), 2u);
  EXPECT_EQ(route.calls[1].value("as_on", ""), "20240630");
  EXPECT_EQ(itc.inputs().date, u"20240630"_s);
  itc.setInputs(with({{u"ledgerGuid"_s, u"s2"_s}, {u"asOn"_s, u"20240630"_s}}));
  waitFor(itc);
  ASSERT_EQ(route.calls.size(), 3u) << "another ledger";
  EXPECT_EQ(route.calls[2].value("ledger_guid", ""), "s2");
  fx::Route other;
  other.reply = route.reply;
  itc.setInputs(with({{u"ledgerGuid"_s, u"s2"_s}, {u"asOn"_s, u"20240630"_s}, {u"rpc"_s, QVariant::fromValue(other.route)}}));
  waitFor(itc);
  EXPECT_EQ(route.calls.size(), 3u);
  EXPECT_EQ(other.calls.size(), 1u) << "another call function reads through it";

  // The payment priority: another date reads again with the order, search and status kept, five shown; the
  // same opener date again reads nothing.
  route.calls.clear();
  SupplierDueNowState due;
  due.open(base);
  waitFor(due);
  ASSERT_EQ(route.calls.size(), 1u);
  due.edit(u"due-now-search"_s, u"Sup"_s);
  due.setInputs(with({{u"companyName"_s, u"Renamed"_s}}));
  waitFor(due);
  EXPECT_EQ(route.calls.size(), 1u);
  due.setInputs(with({{u"asOn"_s, u"20240630"_s}}));
  waitFor(due);
  ASSERT_EQ(route.calls.size(), 2u);
  EXPECT_EQ(route.calls[1].value("as_on", ""), "20240630");
  EXPECT_EQ(route.calls[1].value("payment_order", ""), "regular");
  EXPECT_EQ(due.view().search, u"Sup"_s);
  EXPECT_EQ(due.view().visible, 5);
}

}  // namespace payables_changed_inputs_test
