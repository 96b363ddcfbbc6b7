// The payment priority page: built as rows from replies (shown counts, bands, counts, groups, the card), and
// drawn over a scripted call: what sends a request and what does not, "Try again", the pages a row, a salary
// creditor and the card's full list open, and screenshots.
#include "final/payables/screen/payables_page_state.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "final/payables/screen/payables_screens.h"
#include "final/payables/screen/supplier_closing_state.h"
#include "final/payables/screen/supplier_due_now_state.h"
#include "final/payables/supplier_due_now_api.h"
#include "final/payables/supplier_due_now_page.h"
#include "kits/base/modal_await.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/payables/payables_screen_fixture.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payables_due_now_test {

namespace sd = supplier_due_now;
namespace pv = payables_view;
using payables_pages::Answer;
using testing_support::run;
using namespace Qt::Literals::StringLiterals;

// Without a band the bill has no timing fields at all; with one it also gets an explanation dated
// 20240331, which answer() later moves to the day asked for. The voucher GUID and reference derive
// from the ledger, so a test can work out a bill's row key.
Json bill(const std::string& ledger, const char* band = nullptr) {
  Json b{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"voucher_guid", "v-" + ledger}, {"reference", "R-" + ledger},
         {"bill_date", "20240110"}, {"remaining_amount", 500}};
  if (band) {
    b["band"] = band;
    b["timing_explanation"] = {{"as_on", "20240331"}, {"basis", "bill terms"}};
  }
  return b;
}
// The four timing parts add up to the amount: 400 + 300 + 200 + 100 = 1000.
Json row(const std::string& ledger, const std::string& name) {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"supplier", name}, {"amount", 1000},
              {"pending_overdue_amount", 400}, {"due_now_amount", 300}, {"not_due_amount", 200}, {"unassessed_amount", 100},
              {"supporting_bills", Json::array({bill(ledger)})}};
}
// A row as a timing view holds it: the plain row plus a status, an amount and the bills of that
// band. The name differs from the main list's, so a search for "mehta" finds s1 in the main list
// but not here.
Json banded(const std::string& ledger, const char* status) {
  Json r = row(ledger, "BANDED " + ledger);
  r["timing_status"] = status;
  r["timing_amount"] = 300;
  r["visible_bills"] = Json::array({bill(ledger, status)});
  return r;
}
Json section(Json rows) {
  // The count is taken before the rows are moved: braces evaluate left to right, so reading the
  // size inside them would come after the move and lose the count.
  const size_t n = rows.size();
  return Json{{"export_rows", std::move(rows)}, {"match_count", n}};
}
// `n` creditors in the main list, the overdue view holding one.
Json reply(int n = 3) {
  Json rows = Json::array();
  // Index 1 alone gets a different name, which gives the searches exactly one match in the main
  // list.
  for (int i = 0; i < n; ++i) rows.push_back(row("s" + std::to_string(i), i == 1 ? "MEHTA STEELS" : "SUPPLIER " + std::to_string(i)));
  Json r = section(rows);
  r["question_id"] = "payables.payment_priority";
  r["selections"] = {{"company_guid", "co-1"}, {"as_on", "20240331"}, {"payment_order", "regular"}};
  r["state"] = "available";
  r["basis_line"] = "Bills by their due dates.";
  r["order_basis"] = "Regular suppliers come first.";
  // One entry is an object with an "info" text and the other a bare string, so the sheet's text
  // has to read both forms.
  r["field_info"] = {{"due_now_amount", {{"info", "Due within seven days."}}}, {"allocation_pending_amount", "Not yet set against bills."}};
  r["old_balances"] = section(Json::array({row("o1", "OLD TIMBER")}));
  r["old_balances_line"] = "Open for more than a year.";
  r["unassessed_review"] = section(Json::array());
  // The salary row is sparse: no company or bills, and its amount is a string. Its name is in
  // capitals, so the tests can tell the drawn "Ravi Kumar" from the value passed on to another
  // page.
  r["salary_creditors"] = section(Json::array({{{"ledger_guid", "staff-1"}, {"supplier", "RAVI KUMAR"}, {"amount", "25000"}}}));
  r["salary_creditors_line"] = "Salary payable is kept apart.";
  r["timing_views"] = {{"dueNow", section(Json::array())},
                       {"overdue", section(Json::array({banded("s1", "overdue")}))},
                       {"notYetDue", section(Json::array())}};
  r["payment_order_options"] = Json::array({{{"key", "regular"}, {"label", "Regular suppliers first"}},
                                            {{"key", "highestOwed"}, {"label", "Highest outstanding"}}});
  return r;
}

// The reply to a request: its echo, and each banded bill explained on its day.
Json answer(const Json& q, int n) {
  Json r = reply(n);
  // reply() is fixed to 20240331 and the regular order. Without this echo and the dates set below,
  // a request for 20240229 would be answered with the selections and explanations of another day.
  r["selections"] = q;
  for (auto& [key, view] : r["timing_views"].items())
    for (Json& row : view["export_rows"])
      for (Json& b : row["visible_bills"]) b["timing_explanation"]["as_on"] = q["as_on"];
  return r;
}

const sd::PageInputs kFull{u"co-1"_s, u"Sahyadri Traders"_s, u"20240331"_s, std::nullopt, false};

// Builds the rows straight from a reply that has arrived, with no window, request or page state.
// Compact is set on a copy, so kFull stays the full page for the next test.
pv::Built built(const Json& r, const sd::PageView& v = {}, bool compact = false) {
  sd::PageInputs in = kFull;
  in.compact = compact;
  return sd::page(in, Answer::Ready, r, v, pv::Layout{});
}
size_t mainRows(const pv::Built& b) {
  size_t n = 0;
  // A supplier may have further rows under the same prefix, such as "due-supplier-s1-timing", so
  // the kind is checked to count him once. Group rows begin with "due-now-" and do not match.
  for (const pv::Row& r : b.rows)
    if (r.key.startsWith(u"due-supplier-"_s) && r.kind == u"text") ++n;
  return n;
}

TEST(SupplierDueNowPage, ShownRowsCountsBandsAndGroups) {
  // 23 rows: 5, then 15, then 23, the button naming 23 until all show.
  sd::PageView v;
  const Json many = reply(23);
  // Each case is the number asked for, the rows drawn and whether the button remains. Asking for
  // 25 of 23 draws 23 and removes the button.
  for (const auto& [visible, shown, more] : {std::tuple{5, 5u, true}, {15, 15u, true}, {25, 23u, false}}) {
    v.visible = visible;
    const pv::Built b = built(many, v);
    EXPECT_EQ(mainRows(b), shown) << visible;
    EXPECT_EQ(b.find(u"due-now-more"_s) != nullptr, more) << visible;
    if (more) EXPECT_EQ(b.find(u"due-now-more"_s)->text, u"Show more · 23 matching suppliers"_s);
  }
  // The count line: 1 "creditor", others "creditors"; it counts the section, not the search.
  EXPECT_EQ(built(reply(1)).find(u"due-now-count"_s)->text, u"1 creditor"_s);
  EXPECT_EQ(built(reply(0)).find(u"due-now-count"_s)->text, u"0 creditors"_s);
  v = {};
  v.search = u"steels"_s;
  pv::Built b = built(reply(), v);
  EXPECT_EQ(b.find(u"due-now-count"_s)->text, u"3 creditors"_s);
  EXPECT_EQ(mainRows(b), 1u) << "lower-case search inside a capitalised name";
  EXPECT_TRUE(b.find(u"due-supplier-s1"_s));
  v.search = u"zzz"_s;
  // An empty list has three wordings here: a search that matched nothing, a section with no
  // creditors, and, further down, a band with no bills.
  EXPECT_EQ(built(reply(), v).find(u"due-now-none"_s)->text, u"No suppliers match this search."_s);
  EXPECT_EQ(built(reply(0)).find(u"due-now-none"_s)->text,
            u"No current supplier needs payment on this list. Other balances may still be outstanding."_s);
  // "Overdue": its view's rows and count, no "Old balances", the other groups stay.
  v = {};
  // The status picks a view of the same reply by its key, so rows and count come from that view's
  // section and not from the main one.
  v.status = u"overdue"_s;
  b = built(reply(), v);
  EXPECT_EQ(b.find(u"due-now-count"_s)->text, u"1 creditor"_s);
  EXPECT_EQ(mainRows(b), 1u);
  EXPECT_TRUE(b.find(u"due-supplier-s1-timing"_s));
  EXPECT_FALSE(b.find(u"due-now-old_balances"_s));
  EXPECT_TRUE(b.find(u"due-now-salary_creditors"_s));
  EXPECT_EQ(b.find(u"due-now-status-note"_s)->text, u"Includes bills past our usual paying time. Each bill shows which basis applies."_s);
  EXPECT_FALSE(b.find(u"due-now-bar-note"_s));
  v.status = u"dueNow"_s;
  EXPECT_EQ(built(reply(), v).find(u"due-now-none"_s)->text, u"No assessed bills in this payment band."_s);
  // A group of 0 is not shown; a closed group shows its title and count only, an open one its note and rows.
  v = {};
  b = built(reply(), v);
  EXPECT_FALSE(b.find(u"due-now-unassessed_review"_s));
  EXPECT_EQ(b.find(u"due-now-old_balances"_s)->text, u"▸ Old balances · 1"_s);
  EXPECT_FALSE(b.find(u"due-now-old_balances-note"_s));
  v.openGroups = {u"old_balances"_s, u"salary_creditors"_s};
  b = built(reply(), v);
  EXPECT_EQ(b.find(u"due-now-old_balances-note"_s)->text, u"Open for more than a year."_s);
  // A group's row key is the group, the index in it and then the row's own key, so a supplier in
  // two places would not share a key.
  EXPECT_TRUE(b.find(u"due-now-old_balances-0-due-supplier-o1"_s));
  EXPECT_EQ(b.find(u"due-now-salary_creditors-0-salary"_s)->text, u"Ravi Kumar"_s);
  // Rows are addressed as "group/index", with "main" for the main list. The default reply has
  // indexes 0 to 2 there, so "main/3" must give nothing instead of reading past the end.
  EXPECT_EQ(*sd::rowAt(reply(), v, u"salary_creditors/0"_s), reply()["salary_creditors"]["export_rows"][0]);
  EXPECT_FALSE(sd::rowAt(reply(), v, u"main/3"_s));
  // No timing views: no band choices; no order options: no "Show first".
  Json r = reply();
  EXPECT_TRUE(built(r).find(u"due-now-status"_s));
  EXPECT_EQ(built(r).find(u"due-now-order"_s)->text, u"Show first: Regular suppliers first"_s);
  // The view choices and the order line depend on the reply offering them: a missing key and an
  // empty array both remove the control.
  r.erase("timing_views");
  r["payment_order_options"] = Json::array();
  EXPECT_FALSE(built(r).find(u"due-now-status"_s));
  EXPECT_FALSE(built(r).find(u"due-now-order"_s));
}

TEST(SupplierDueNowPage, StatesTheCardAndTheSheet) {
  sd::PageInputs in = kFull;
  static const Json kNone;
  EXPECT_TRUE(sd::page(in, Answer::Pending, kNone, {}, {}).find(u"due-now-progress"_s));
  EXPECT_FALSE(sd::page(in, Answer::Pending, kNone, {}, {}).find(u"due-now-count"_s)) << "no list while it reads";
  EXPECT_EQ(sd::page(in, Answer::Failed, kNone, {}, {}).find(u"due-now-failed"_s)->text, u"The payment list could not be read."_s);
  // An unavailable reply has arrived and is not a failure: its reason, or a fixed sentence when it
  // gives none, takes the place of the list.
  Json r{{"state", "unavailable"}};
  EXPECT_EQ(built(r).find(u"due-now-reason"_s)->text, u"Payment timing is unavailable."_s);
  r["reason"] = "Bills are not synced yet.";
  EXPECT_EQ(built(r).find(u"due-now-reason"_s)->text, u"Bills are not synced yet."_s);
  EXPECT_FALSE(built(r).find(u"due-now-count"_s));
  Json partial = reply();
  // A partial reply's reason goes into a row of its own, as the "lines" of its first item and not
  // as the row's text.
  partial["state"] = "partial";
  partial["reason"] = "Two bills have no date.";
  const pv::Built partialPage = built(partial);
  const pv::Row* fold = partialPage.find(u"due-now-partial"_s);
  ASSERT_TRUE(fold);
  EXPECT_EQ(fold->items.value(0).toMap().value(u"lines"_s).toStringList(), QStringList{u"Two bills have no date."_s});
  // The card: at most 5, no search or order, the order words, "View full list ›", the info button.
  sd::PageView v;
  // Asking for 15 shows that the card ignores the page's count: it draws 5 of the 23. Having no
  // order control, it puts the order's words in the count line.
  v.visible = 15;
  const pv::Built card = built(reply(23), v, true);
  EXPECT_EQ(mainRows(card), 5u);
  EXPECT_FALSE(card.find(u"due-now-search"_s));
  EXPECT_FALSE(card.find(u"due-now-order"_s));
  EXPECT_FALSE(card.find(u"due-now-more"_s));
  EXPECT_FALSE(card.find(u"due-now-date"_s));
  EXPECT_EQ(card.find(u"due-now-count"_s)->text, u"23 creditors · Regular suppliers first"_s);
  EXPECT_EQ(card.find(u"due-now-heading"_s)->kind, u"titleInfo"_s);
  EXPECT_EQ(card.find(u"due-now-full-list"_s)->text, u"View full list ›"_s);
  in.compact = true;
  EXPECT_EQ(sd::page(in, Answer::Failed, kNone, {}, {}).find(u"due-now-heading"_s)->kind, u"text"_s) << "no info after a failure";
  // "oldestOwed" is not among the options of reply(), so these words come from the page's own code
  // and not from an answer.
  EXPECT_EQ(sd::orderWords(u"oldestOwed"_s), u"Oldest outstanding"_s);
  EXPECT_EQ(sd::orderWords(u"highestOwed"_s), u"Highest outstanding"_s);
  // The sheet: the reply's lines for the list, the fixed band text otherwise; field_info's two after.
  EXPECT_EQ(sd::infoText(reply(), u"all"_s),
            u"Bills by their due dates.\n\nRegular suppliers come first.\n\nDue within seven days.\n\nNot yet set against bills."_s);
  EXPECT_TRUE(sd::infoText(reply(), u"overdue"_s).startsWith(u"The selected band includes current and old supplier balances."_s));
}

// Stands in for the cloud behind a real call route. It keeps the requests in order, so a test
// proves that an action is local by finding the number of calls unchanged. The route's lambda
// holds this object's address, so a Script must stay where it was made; the fixture keeps it
// behind a pointer.
struct Script {
  std::vector<Json> calls;
  QStringList others;  // the calls of the pages opened over the same route
  std::function<Json(const Json&)> reply;
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    if (name != sd::kCallName) {
      // Another page's call is noted and then refused, so such a page ends in its failed state
      // while the test can still check which call it made.
      others << name;
      throw std::runtime_error("not scripted");
    }
    // Recorded before the answer is worked out, so a request that fails counts too.
    calls.push_back(q);
    Json r = reply(q);
    // A null reply is the script's way to make a request fail.
    if (r.is_null()) throw std::runtime_error("the cloud is away");
    co_return r;
  });
};

class DueNowScreen : public PayablesScreenFixture {
 protected:
  // The screens are registered with the scripted services before a test opens a page. The members
  // declared further down, the script among them, are already built when this body runs.
  DueNowScreen() {
    // The as-on picker gives what the test set.
    struct Scripted : PayablesServices {
      explicit Scripted(DueNowScreen* t) : t(t) {}
      QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString, QString, CallRoutePtr) override {
        // Read when the picker is asked, not when it is set up, so a test sets the date just
        // before its tap; left unset, the picker returns no date.
        co_return t->picked;
      }
      DueNowScreen* t;
    };
    const auto s = std::make_shared<Scripted>(this);
    registerPayablesScreens(s);
    // The default has 23 creditors, enough for "Show more" to have work to do; a test that needs
    // another reply replaces this before the request goes out.
    script->reply = [](const Json& q) { return answer(q, 23); };
  }
  SupplierDueNowState* state() { return stateOf<SupplierDueNowState>(); }
  void settle() {
    // No page on screen counts as settled, so a page that failed to open shows up in the test's
    // own assertion and not as a wait that cannot end.
    h->settleUntil([this] { return !state() || !state()->loading(); });
    h->settleLayout();
  }
  // As the Question Bank pushes it.
  void open(bool compact = false) {
    // The host passes the date as "toYmd", and the request sends it as "as_on". The empty ledger
    // and the view must not reach the request: the first test compares the whole object, which has
    // just company, date and order.
    Navigator::instance().open(pv::page_ids::supplierDueNow,
                               {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Traders"_s}, {u"toYmd"_s, u"20240331"_s},
                                {u"ledgerGuid"_s, QString()}, {u"view"_s, u"all"_s}, {u"compact"_s, compact},
                                {u"rpc"_s, QVariant::fromValue(script->route)}});
    settle();
  }
  std::unique_ptr<Script> script = std::make_unique<Script>();
  std::optional<QString> picked;
};

TEST_F(DueNowScreen, WhatSendsARequestAndWhatDoesNot) {
  host();
  open();
  SupplierDueNowState* s = state();
  ASSERT_TRUE(s) << "the page on its id";
  ASSERT_EQ(script->calls.size(), 1u);
  EXPECT_EQ(script->calls[0], (Json{{"company_guid", "co-1"}, {"as_on", "20240331"}, {"payment_order", "regular"}}));
  EXPECT_EQ(s->title(), u"Which creditors need payment now?"_s);
  EXPECT_TRUE(shown(u"due-supplier-s0"_s));
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
  // Bands, the search, "Show more" and folds send nothing.
  s->tap(u"due-now-more"_s);
  EXPECT_EQ(s->view().visible, 15);
  s->tap(u"due-status-overdue"_s);
  EXPECT_EQ(s->view().visible, 5);
  EXPECT_EQ(s->built().find(u"due-now-count"_s)->text, u"1 creditor"_s);
  s->tap(u"due-status-all"_s);
  // The salary group is opened while "mehta" is the search, so it is open but has no matching row.
  // Changing the search to "RAVI" shows its row without another tap, which proves that the fold
  // outlives the search.
  s->edit(u"due-now-search"_s, u"mehta"_s);
  s->tap(u"due-now-salary_creditors"_s);
  h->settleLayout();
  EXPECT_EQ(mainRows(s->built()), 1u);
  EXPECT_FALSE(s->built().find(u"due-now-salary_creditors-0-salary"_s)) << "a group's rows pass the same search";
  s->edit(u"due-now-search"_s, u"RAVI"_s);
  EXPECT_EQ(mainRows(s->built()), 0u);
  EXPECT_TRUE(s->built().find(u"due-now-salary_creditors-0-salary"_s));
  EXPECT_EQ(script->calls.size(), 1u);
  // The same date sends nothing; another sends and shows 5 again, keeping the search.
  s->edit(u"due-now-search"_s, QString());
  s->tap(u"due-now-more"_s);
  // The date the page already holds: the picker returns an answer, yet nothing is sent. The next
  // pick differs and does send.
  picked = u"20240331"_s;
  s->tap(u"due-now-date"_s);
  settle();
  EXPECT_EQ(script->calls.size(), 1u);
  picked = u"20240229"_s;
  s->tap(u"due-now-date"_s);
  settle();
  ASSERT_EQ(script->calls.size(), 2u);
  EXPECT_EQ(script->calls[1]["as_on"], "20240229");
  EXPECT_EQ(s->view().visible, 5);
  EXPECT_EQ(s->built().find(u"due-now-date"_s)->text, u"As on 29-Feb-2024"_s);
  EXPECT_TRUE(s->built().find(u"due-now-count"_s)) << "the new day's answer shown";
  // "Show first": the sheet's pick sends with the order, the held one included.
  ASSERT_TRUE(s->built().tapOf(u"due-now-order"_s));
  EXPECT_EQ(s->built().tapOf(u"due-now-order"_s)->action, u"order"_s);
  // The sheet offers every option, the held one marked; its pick is scripted here.
  ScriptedDialogs sheets;
  // This answers each sheet opened from here on with "highestOwed". The second order tap therefore
  // picks the order already held, and unlike the same date, that sends a request again.
  sheets.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(u"highestOwed"_s); };
  s->setDialogs(&sheets);
  s->tap(u"due-now-order"_s);
  settle();
  ASSERT_EQ(script->calls.size(), 3u);
  EXPECT_EQ(script->calls[2]["payment_order"], "highestOwed");
  EXPECT_EQ(s->built().find(u"due-now-order"_s)->text, u"Show first: Highest outstanding"_s);
  ASSERT_EQ(sheets.opened.size(), 1);
  // The properties are those of the moment the sheet opened, so the first one marks "regular"
  // although the order has changed since.
  EXPECT_EQ(sheets.opened[0].properties.value(u"current"_s).toString(), u"regular"_s);
  const QVariantList options = sheets.opened[0].properties.value(u"options"_s).toList();
  ASSERT_EQ(options.size(), 2);
  EXPECT_EQ(options[1].toMap().value(u"label"_s).toString(), u"Highest outstanding"_s);
  // The held order chosen again reads it afresh.
  s->tap(u"due-now-order"_s);
  settle();
  ASSERT_EQ(script->calls.size(), 4u);
  // Drops the repeated request, so the counts below go on from 3 and the next one lands at index
  // 3.
  script->calls.pop_back();
  // New inputs from the host: the same ones read nothing; another date reads, order and status kept.
  s->tap(u"due-status-overdue"_s);
  s->setInputs({{u"companyGuid"_s, u"co-1"_s}, {u"asOn"_s, u"20240229"_s}, {u"rpc"_s, QVariant::fromValue(script->route)}});
  h->settleLayout();
  EXPECT_EQ(script->calls.size(), 3u);
  // A host's new date replaces the page's, while the order picked in the sheet goes into the new
  // request. The key is "asOn" here, not the "toYmd" used when the page is opened.
  s->setInputs({{u"companyGuid"_s, u"co-1"_s}, {u"asOn"_s, u"20240131"_s}, {u"rpc"_s, QVariant::fromValue(script->route)}});
  settle();
  ASSERT_EQ(script->calls.size(), 4u);
  EXPECT_EQ(script->calls[3], (Json{{"company_guid", "co-1"}, {"as_on", "20240131"}, {"payment_order", "highestOwed"}}));
  EXPECT_EQ(s->view().status, u"overdue"_s);
  // "How this list is made": the band's text.
  s->tap(u"due-now-about"_s);
  h->settleLayout();
  // Two order sheets came before it, so this one is at index 2. Its text is the band's because
  // "overdue" is still chosen.
  ASSERT_EQ(sheets.opened.size(), 3);
  EXPECT_EQ(sheets.opened[2].properties.value(u"title"_s).toString(), u"How this list is made"_s);
  EXPECT_TRUE(sheets.opened[2].properties.value(u"body"_s).toString().startsWith(u"The selected band includes"_s));
}

TEST_F(DueNowScreen, RowsOpenTheirPagesAndAFailureTriesAgain) {
  host();
  // Set before the page opens, so its first request fails; the working reply is put in place
  // before the failed row is tapped. The two calls counted below are the failure and the retry.
  script->reply = [](const Json&) { return Json(); };
  open();
  SupplierDueNowState* s = state();
  ASSERT_TRUE(s);
  ASSERT_TRUE(shown(u"due-now-failed"_s));
  script->reply = [](const Json& q) { return answer(q, 3); };
  s->tap(u"due-now-failed"_s);
  settle();
  ASSERT_EQ(script->calls.size(), 2u);
  ASSERT_TRUE(shown(u"due-supplier-s1"_s));
  // A supplier opens his payment timing with his row.
  s->tap(u"due-supplier-s1-due"_s);
  h->settleLayout();
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::supplierDueDetail);
  auto* detail = stateOf<PayablesPageState>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->built().title, u"Payment timing"_s);
  // The row key is made of the bill's voucher GUID "v-s1" and its reference "R-s1", which shows
  // that the tapped supplier's bills reached the detail page.
  EXPECT_TRUE(shown(u"due-journey-v-s1-R-s1"_s));
  // The list page has to be current again before its group is tapped; its state was kept
  // underneath, so the same pointer is used on.
  Navigator::instance().back();
  h->settleLayout();
  // A salary creditor opens his closing balance on the page's date, through the same call route.
  s->tap(u"due-now-salary_creditors"_s);
  s->tap(u"due-now-salary_creditors-0-salary"_s);
  h->settleLayout();
  ASSERT_EQ(Navigator::instance().currentId(), pv::page_ids::supplierClosing);
  auto* closing = stateOf<SupplierClosingState>();
  ASSERT_TRUE(closing);
  EXPECT_EQ(closing->inputs().ledgerGuid, u"staff-1"_s);
  // The name is passed on as the reply wrote it, in capitals, not in the form drawn in the list.
  EXPECT_EQ(closing->inputs().supplier, u"RAVI KUMAR"_s);
  EXPECT_EQ(closing->inputs().date, u"20240331"_s);
  EXPECT_EQ(closing->call(), s->call());
  // The closing page's call is refused by the script, so this waits for the failure to end its
  // reading before the recorded name is checked.
  h->settleUntil([&] { return !closing->loading(); });
  EXPECT_EQ(script->others, QStringList{u"getFinalSupplierClosingComposition"_s});
}

TEST_F(DueNowScreen, TheCardOpensTheFullListWithItsStatus) {
  host();
  open(true);
  SupplierDueNowState* card = state();
  ASSERT_TRUE(card);
  EXPECT_TRUE(card->inputs().compact);
  EXPECT_EQ(mainRows(card->built()), 5u);
  EXPECT_FALSE(shown(u"due-now-search"_s));
  // The band is chosen on the card so that the full list has something other than its default to
  // take over.
  card->tap(u"due-status-overdue"_s);
  card->tap(u"due-now-full-list"_s);
  settle();
  // The same lookup now gives the page just opened; the inequality below makes sure the checks
  // that follow are not run on the card again.
  SupplierDueNowState* full = state();
  ASSERT_TRUE(full);
  ASSERT_NE(full, card);
  EXPECT_FALSE(full->inputs().compact);
  EXPECT_EQ(full->view().status, u"overdue"_s);
  EXPECT_EQ(full->view().order, u"regular"_s);
  EXPECT_EQ(full->call(), card->call());
  // The full list takes the card's date, order, status and route, but not its answer: it sends a
  // request of its own.
  ASSERT_EQ(script->calls.size(), 2u);
  EXPECT_EQ(script->calls[1]["as_on"], "20240331");
}

TEST_F(DueNowScreen, Screenshots) {
  inEveryLook([&](const PayablesLook& look) {
    open();
    ASSERT_TRUE(state());
    // Opening a group puts its note and rows into the picture, which a closed one would leave out.
    state()->tap(u"due-now-old_balances"_s);
    h->settle(80);
    // Tone, width and scale are part of the name so that one look's picture does not overwrite
    // another's.
    const QString name = u"payables_due_now_%1_%2_x%3"_s.arg(look.tone()).arg(look.size.width()).arg(look.scale);
    expectDrawnClean(name);
    if (look.size.width() == 390) {
      // The "Show first" sheet over the page.
      state()->tap(u"due-now-order"_s);
      // The sheet does not have to be up when the tap returns, so the test waits for an open
      // modal, then for layout and movement to finish before it saves the picture.
      ASSERT_TRUE(h->settleUntil([&] { return openModalCount() > 0; }));
      h->settleLayout();
      h->settleStill();
      EXPECT_FALSE(h->savePng(name + u"_order"_s).isEmpty());
      // The sheet goes with the page when the next size is set up.
    }
  });
}

}  // namespace payables_due_now_test
