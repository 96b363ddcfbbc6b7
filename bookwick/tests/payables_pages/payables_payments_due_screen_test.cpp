// The payments-due page: built as rows from replies (the window card, the summary, the sections, the tabs and
// each state), and drawn over a scripted call: what sends a request and what does not, the window picker, the
// section and supplier pages with their keys, "Try again", and screenshots with the evidence pages.
#include "final/payables/payments_due_api.h"
#include "final/payables/payments_due_page.h"
#include "final/payables/screen/payables_page_state.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "final/payables/screen/payables_screens.h"
#include "final/payables/screen/payments_due_state.h"
#include "kits/final_shared/final_date_selector.h"
#include "tests/support/answering_period_picker.h"
#include "tests/payables_pages/payables_page_fixture.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payables_payments_due_screen_test {

namespace pd = payments_due;
namespace pv = payables_view;
using payables_pages::Answer;
using testing_support::run;
using namespace Qt::Literals::StringLiterals;

// Builds payments-due replies from entries up to suppliers, sections and the whole answer, then
// checks them as rows from pd::page and on the live screen over a scripted call. Amounts and
// counts are summed on the way up, so the totals a test expects follow from the entries listed in
// reply(). The screen test changes Script's fail flag and the fixture's picked window between
// taps, and reads the recorded calls to see which taps sent a request. Its steps share one page,
// so the open tab, the window and the call count carry over from step to step.
Json entry(const std::string& ledger, const std::string& id, const std::string& date, bool estimated) {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"entry_id", id}, {"amount", 5000}, {"voucher_guid", "v-" + id},
              {"payment_date", date}, {"estimated", estimated}, {"transfer", false}, {"label", "Bill " + id},
              {"basis", estimated ? "Estimated from the usual 30 days" : "Recorded credit terms"}, {"supplier", "MEHTA STEELS"},
              {"reference", id}, {"voucher_number", "PB-" + id}, {"voucher_date", "20240301"},
              {"due_date_journey", {{"bill_date", "20240301"}, {"due_date", date}}}};
}
// Every entry is worth 5000, so two entries make a supplier of 10,000. The count is taken first
// because the entries are moved into the result.
Json party(const std::string& ledger, const std::string& name, Json entries) {
  const size_t n = entries.size();
  return Json{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"supplier", name}, {"amount", 5000.0 * double(n)},
              {"count", n}, {"entries", std::move(entries)}};
}
// Adds up its suppliers: 10,000 and 5,000 with 2 and 1 entries give 15,000 and 3. An empty list
// gives zeros. The whole sum goes under "recorded" whatever the entries' estimated flags say, so
// the split shown on the page does not follow those flags.
Json section(Json parties, const std::string& reason = "") {
  double amount = 0;
  std::int64_t count = 0;
  for (const Json& p : parties) amount += p["amount"].get<double>(), count += p["count"].get<std::int64_t>();
  return Json{{"amount", amount}, {"recorded", amount}, {"estimated", 0}, {"count", count}, {"reason", reason}, {"parties", std::move(parties)}};
}
// The two dates change the window in "selections" and nothing else. A reply for 31 March to 7
// April still lists the entries of 10 and 20 April, which the supplier page further down relies
// on.
Json reply(const std::string& from = "20240331", const std::string& to = "20240430") {
  // s1 is in both "selected" and "unknown", and s2 in both "selected" and "overdue", with
  // different entry ids. A page that looked a supplier up without its section would show the wrong
  // bills.
  Json sections{
      {"selected", section(Json::array({party("s1", "MEHTA STEELS", Json::array({entry("s1", "a1", "20240410", false),
                                                                                 entry("s1", "a2", "20240420", true)})),
                                        party("s2", "KAPOOR TIMBER", Json::array({entry("s2", "b1", "20240415", false)}))}))},
      {"overdue", section(Json::array({party("s2", "KAPOOR TIMBER", Json::array({entry("s2", "b2", "20240301", false)}))}))},
      {"past_estimated", section(Json::array())},
      {"earlier", section(Json::array({party("s3", "RAVI TRADERS", Json::array({entry("s3", "c1", "20240331", true)}))}))},
      {"unknown", section(Json::array({party("s1", "MEHTA STEELS", Json::array({entry("s1", "a9", "", false)}))}),
                          "These bills have no date to time a payment by.")}};
  // This is the plain answer: an empty reason and nobody set aside. The "partial" case below fills
  // in both.
  return Json{{"question_id", "payables.payments_due"},
              {"selections", {{"company_guid", "co-1"}, {"as_on", "20240331"}, {"ledger_guid", nullptr}, {"from_ymd", from}, {"to_ymd", to}}},
              {"state", "available"}, {"reason", ""}, {"set_aside", Json::array()}, {"sections", sections},
              {"quick_periods", Json::array({{{"from_ymd", "20240331"}, {"to_ymd", "20240407"}, {"label", "Next 7 days"}}})},
              {"field_info", {{"selected", "Bills whose payment date falls in the chosen dates."}}}};
}

// There is no payment window among these inputs; the page takes the one it shows from the reply's
// selections.
const pd::PageInputs kIn{u"co-1"_s, u"Sahyadri Traders"_s, u"20240331"_s, std::nullopt};

// The defaults give the first tab and a card wide enough to keep "Change" beside the dates, so a
// test passes just what it wants to differ.
pv::Built built(const Json& r, const pd::PageView& v = {}, double width = 358, double scale = 1) {
  pv::Layout layout;
  layout.width = width;
  layout.textScale = scale;
  return pd::page(kIn, Answer::Ready, r, v, layout);
}

// b is replaced several times. A row pointer from find() belongs to the page it was asked of, so
// window, overdue and tabs must be read before the next assignment to b.
TEST(PaymentsDuePage, WindowSummarySectionsTabsAndStates) {
  pv::Built b = built(reply());
  EXPECT_EQ(b.title, u"Payments due"_s);
  EXPECT_EQ(b.find(u"payments-due-company"_s)->caption, u"About payments due"_s);
  const pv::Row* window = b.find(u"payments-due-dates"_s);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->text, u"31-Mar-2024 – 30-Apr-2024"_s);
  EXPECT_EQ(window->caption, u"Unpaid as on 31-Mar-2024"_s);
  EXPECT_EQ(window->note, u"Change"_s);
  EXPECT_FALSE(window->stacked);
  // "Change" goes under the dates on a card under 328 or with 14-point text past 18.
  EXPECT_TRUE(built(reply(), {}, 327).find(u"payments-due-dates"_s)->stacked);
  // 14 × 1.3 is 18.2, past 18, so the card stacks although it is wide enough.
  EXPECT_TRUE(built(reply(), {}, 358, 1.3).find(u"payments-due-dates"_s)->stacked);
  // 14 × 18 / 14 is exactly 18, which is not past the limit, so the card stays on one line.
  EXPECT_FALSE(built(reply(), {}, 358, 18.0 / 14).find(u"payments-due-dates"_s)->stacked);
  // A window with empty dates is still drawn, with words in place of both ends.
  EXPECT_EQ(built(reply("", "")).find(u"payments-due-dates"_s)->text, u"Not recorded – Not recorded"_s);
  // The summary: the headline, its count and split; the two summary rows before the as-on date.
  EXPECT_EQ(b.find(u"payments-due-selected"_s)->amount, u"₹15,000.00"_s);
  EXPECT_EQ(b.find(u"payments-due-selected-count"_s)->text, u"3 bills"_s);
  EXPECT_EQ(b.find(u"payments-due-recorded"_s)->text, u"Recorded dates"_s);
  const pv::Row* overdue = b.find(u"payments-due-overdue"_s);
  EXPECT_EQ(overdue->text, u"Already overdue"_s);
  EXPECT_EQ(overdue->caption, u"Before 31-Mar-2024"_s);
  EXPECT_TRUE(overdue->tint);
  EXPECT_FALSE(b.find(u"payments-due-past_estimated"_s)->tint);
  // This section has no suppliers, yet its row is there and can be tapped. The argument is the
  // section's key in the reply, underscore included, which is how the tap says which section to
  // open.
  EXPECT_EQ(b.tapOf(u"payments-due-past_estimated"_s)->arg, u"past_estimated"_s);
  EXPECT_EQ(b.find(u"payments-due-unknown-reason"_s)->text, u"These bills have no date to time a payment by."_s);
  // The tabs: the selected period's suppliers, then the earlier dates'.
  const pv::Row* tabs = b.find(u"payments-due-tabs"_s);
  // The count is asserted first because the items are then read by index.
  ASSERT_EQ(tabs->items.size(), 2);
  EXPECT_TRUE(tabs->items[0].toMap().value(u"selected"_s).toBool());
  EXPECT_EQ(b.find(u"payments-due-party-selected-0"_s)->text, u"MEHTA STEELS"_s);
  EXPECT_EQ(b.find(u"payments-due-party-selected-0"_s)->detail, u"2 bills"_s);
  EXPECT_EQ(b.find(u"payments-due-party-selected-1"_s)->detail, u"1 bill"_s);
  // The tab is part of the view and not of the reply: the same reply gives other supplier rows
  // once it changes.
  pd::PageView earlier;
  earlier.tab = u"earlier"_s;
  b = built(reply(), earlier);
  EXPECT_FALSE(b.find(u"payments-due-party-selected-0"_s));
  EXPECT_EQ(b.find(u"payments-due-party-earlier-0"_s)->text, u"RAVI TRADERS"_s);
  EXPECT_TRUE(b.find(u"payments-due-tabs"_s)->items[1].toMap().value(u"selected"_s).toBool());
  Json r = reply();
  // The earlier tab is open and its section empty, so the sentence takes the place of the supplier
  // rows though "selected" still has two.
  r["sections"]["earlier"] = section(Json::array());
  EXPECT_EQ(built(r, earlier).find(u"payments-due-none"_s)->text,
            u"No payments in this period. Amounts without a payment date remain separate."_s);
  // "partial": its reason, then each supplier set aside; without a reason, the suppliers alone.
  r = reply();
  r["state"] = "partial";
  r["reason"] = "Some suppliers could not be timed.";
  // The supplier and the refusal line are joined with a colon into one row.
  r["set_aside"] = Json::array({{{"supplier", "SHAH AGENCIES"}, {"refusal_line", "no bills synced"}}});
  b = built(r);
  EXPECT_EQ(b.find(u"payments-due-reason"_s)->text, u"Some suppliers could not be timed."_s);
  EXPECT_EQ(b.find(u"payments-due-set-aside-0"_s)->text, u"SHAH AGENCIES: no bills synced"_s);
  r.erase("reason");
  EXPECT_FALSE(built(r).find(u"payments-due-reason"_s));
  // "unavailable" without sections: the header, the window and the reason, nothing more.
  r = Json{{"question_id", "payables.payments_due"}, {"selections", reply()["selections"]}, {"state", "unavailable"},
           {"reason", "Bills are not synced yet."}};
  // This reply has no "sections" key at all, so the page must not reach for one in this state.
  b = built(r);
  // Counts the rows so that a stray summary or tab row would fail, which looking up single keys
  // would not show.
  ASSERT_EQ(b.rows.size(), 3u);
  EXPECT_EQ(b.rows[0].key, u"payments-due-company"_s);
  EXPECT_EQ(b.rows[1].key, u"payments-due-dates"_s);
  EXPECT_EQ(b.rows[2].text, u"Bills are not synced yet."_s);
  // Reading: only the progress; failed: only the failure with "Try again".
  static const Json kNone;
  // The company and date rows are gone too while reading. The window is known from a reply, and
  // here there is none yet.
  b = pd::page(kIn, Answer::Pending, kNone, {}, {});
  ASSERT_EQ(b.rows.size(), 1u);
  EXPECT_EQ(b.rows[0].kind, u"spinner"_s);
  b = pd::page(kIn, Answer::Failed, kNone, {}, {});
  ASSERT_EQ(b.rows.size(), 1u);
  EXPECT_EQ(b.rows[0].text, u"This answer could not be read."_s);
  EXPECT_EQ(b.rows[0].caption, u"Try again"_s);
}

// The scripted call behind the screen. The route's lambda holds this, so the Script must not move
// while a page can still call; the fixture keeps it on the heap. Failure is a flag here, so a test
// turns it on or off between reads without replacing the reply.
struct Script {
  std::vector<Json> calls;
  bool fail = false;
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    if (name != pd::kCallName) throw std::runtime_error("not scripted");
    // Comes before the failure, so a failed read is in the list as well: the retry below is the
    // second call, not the first.
    calls.push_back(q);
    if (fail) throw std::runtime_error("the cloud is away");
    // No window asked: the server's own.
    co_return reply(q.value("from_ymd", std::string("20240331")), q.value("to_ymd", std::string("20240430")));
  });
};

class PaymentsDueScreen : public PayablesPageFixture<PaymentsDueState, Script> {
 protected:
  PaymentsDueScreen() {
    registerPayablesScreens();
  }
  // As the Question Bank pushes it without the question's period.
  void open() {
    // Neither end of a window is passed, so the first request carries none and the page shows what
    // the reply chose.
    Navigator::instance().open(pd::kScreenId, {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Traders"_s},
                                               {u"asOnYmd"_s, u"20240331"_s}, {u"ledgerGuid"_s, QString()},
                                               {u"rpc"_s, QVariant::fromValue(script->route)}});
    // The picker can be set once the page's state exists, which is after open() on the navigator.
    // If the page did not open this is skipped, and the test's own assertion on state() reports
    // it.
    if (PaymentsDueState* s = state()) {
      s->setPeriodOpener(std::make_shared<AnsweringPeriodPicker>(picked, &pickerInputs));
    }
    settle();
  }
  // Empty stands for a picker dismissed without a choice. The picker is made once in open(), yet
  // the test changes this between taps and expects the new answer.
  std::optional<FinalDateSelection> picked;
  // Gains one record for each opening of the picker, so a test can see what the page offered as
  // well as what it did with the answer.
  std::vector<FinalDatePickerInputs> pickerInputs;
};

// Three requests in all: the failed first read, the retry, and the new window. The count is
// checked again after the steps that must send nothing, so an extra read shows up near its cause.
TEST_F(PaymentsDueScreen, WhatSendsARequestAndThePagesItOpens) {
  host();
  // Set before open(), which already waits for the first read to end.
  script->fail = true;
  open();
  PaymentsDueState* s = state();
  ASSERT_TRUE(s) << "the page on its id";
  ASSERT_TRUE(shown(u"payments-due-failed"_s));
  script->fail = false;
  s->tap(u"payments-due-failed"_s);
  settle();
  ASSERT_EQ(script->calls.size(), 2u);
  EXPECT_EQ(script->calls[1], (Json{{"company_guid", "co-1"}, {"as_on", "20240331"}})) << "no window: neither key";
  EXPECT_EQ(s->built().find(u"payments-due-dates"_s)->text, u"31-Mar-2024 – 30-Apr-2024"_s) << "the reply's window";
  EXPECT_TRUE(shown(u"payments-due-dates"_s));
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
  // Tabs send nothing.
  s->tap(u"payments-due-tab-earlier"_s);
  h->settleLayout();
  EXPECT_EQ(s->view().tab, u"earlier"_s);
  EXPECT_TRUE(shown(u"payments-due-party-earlier-0"_s));
  EXPECT_EQ(script->calls.size(), 2u);
  // The picker: the reply's window under "Payment dates", the reply's quick periods; the same window sends
  // nothing, a dismissed picker nothing, another window its keys and the first tab again.
  FinalDateSelection same;
  // These are the dates of the reply's window. The page never asked for them, so to send nothing
  // it has to compare the choice with the window it shows and not with its last request.
  same.fromYmd = u"20240331"_s;
  same.toYmd = u"20240430"_s;
  picked = same;
  s->tap(u"payments-due-dates"_s);
  settle();
  ASSERT_EQ(pickerInputs.size(), 1u);
  EXPECT_EQ(pickerInputs[0].initial.label, u"Payment dates"_s);
  EXPECT_EQ(pickerInputs[0].initial.fromYmd, u"20240331"_s);
  // False although the window runs to 30 April, a month past the as-on date.
  EXPECT_FALSE(pickerInputs[0].initial.includesFuture);
  ASSERT_EQ(pickerInputs[0].additionalQuickPeriods.size(), 1u);
  EXPECT_EQ(pickerInputs[0].additionalQuickPeriods[0].label, u"Next 7 days"_s);
  EXPECT_NE(pickerInputs[0].api, nullptr) << "periods read over the page's call";
  EXPECT_EQ(script->calls.size(), 2u);
  // An empty choice must leave the window as it was, not clear it.
  picked.reset();
  s->tap(u"payments-due-dates"_s);
  settle();
  EXPECT_EQ(script->calls.size(), 2u);
  FinalDateSelection week = same;
  // From 31 March to 7 April: the start stays and the end alone moves, which is enough to count as
  // another window.
  week.toYmd = u"20240407"_s;
  picked = week;
  s->tap(u"payments-due-dates"_s);
  settle();
  ASSERT_EQ(script->calls.size(), 3u);
  EXPECT_EQ(script->calls[2], (Json{{"company_guid", "co-1"}, {"as_on", "20240331"}, {"from_ymd", "20240331"}, {"to_ymd", "20240407"}}));
  // The earlier tab had been open since the tab step above, so this shows that a new window resets
  // it.
  EXPECT_EQ(s->view().tab, u"selected"_s);
  // A section row opens its evidence page with its label and key, over the same call.
  s->tap(u"payments-due-overdue"_s);
  h->settleLayout();
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::payablesDueEvidence);
  PayablesPageState* page = stateOf<PayablesPageState>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->built().title, u"Already overdue"_s);
  EXPECT_EQ(page->built().find(u"due-period"_s)->text, u"Before 31-Mar-2024"_s);
  EXPECT_EQ(page->built().find(u"due-party-0"_s)->text, u"KAPOOR TIMBER"_s);
  // The evidence page gets the very same call object, so anything it reads goes the same way as
  // this page's reads.
  EXPECT_EQ(page->call(), s->call());
  Navigator::instance().back();
  h->settleLayout();
  // A supplier row opens "Supplier bills" with the open tab's key and the reply's window.
  s->tap(u"payments-due-party-selected-0"_s);
  h->settleLayout();
  page = stateOf<PayablesPageState>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->built().title, u"Supplier bills"_s);
  EXPECT_EQ(page->built().find(u"due-heading"_s)->text, u"MEHTA STEELS"_s);
  // The window just picked, though the entries below fall after 7 April: the page lists the
  // section's entries as the reply gives them and does not filter them by date.
  EXPECT_EQ(page->built().find(u"due-period"_s)->text, u"31-Mar-2024 – 07-Apr-2024"_s);
  // The entry's estimated flag picks the prefix: a2 is estimated and gets "Est.", a1 is recorded
  // and gets "Due".
  EXPECT_EQ(page->built().find(u"due-entry-1"_s)->text, u"Est. 20-Apr-2024"_s);
  EXPECT_EQ(page->built().find(u"due-entry-0"_s)->text, u"Due 10-Apr-2024"_s);
  Navigator::instance().back();
  h->settleLayout();
  // "Cannot estimate" opens its own page, counted in entries.
  s->tap(u"payments-due-unknown"_s);
  h->settleLayout();
  page = stateOf<PayablesPageState>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->built().title, u"Cannot estimate"_s);
  // The section holds the single entry a9, whose payment date is empty. The noun is singular for
  // one.
  EXPECT_EQ(page->built().find(u"due-count"_s)->text, u"1 entry"_s);
  EXPECT_EQ(script->calls.size(), 3u) << "drills read nothing";
  Navigator::instance().back();
  h->settleLayout();
  // New inputs from the opener leave the page as it is: it keeps its window and reads nothing.
  QObject* shownPage = Navigator::instance().currentPage();
  ASSERT_TRUE(shownPage);
  // Set on the QML page itself, as an opener's binding would do, and not on the state object.
  shownPage->setProperty("asOnYmd", u"20240229"_s);
  shownPage->setProperty("toYmd", u"20240630"_s);
  h->settleLayout();
  EXPECT_EQ(script->calls.size(), 3u);
  // The window's end is still the picked 7 April, not the 30 June just pushed in.
  EXPECT_EQ(s->toYmd(), std::optional<QString>(u"20240407"_s));
}

// The picker is left unanswered here, as no step taps the dates. The page opens on its first tab,
// so the first supplier of "selected" is there to tap for the second picture.
TEST_F(PaymentsDueScreen, Screenshots) {
  inEveryLook(u"payables_payments_due"_s, [&](const QString& name) {
    open();
    ASSERT_TRUE(state());
    expectDrawnClean(name);
    state()->tap(u"payments-due-party-selected-0"_s);
    h->settle(80);
    expectSavedClean(name + u"_supplier"_s);
  });
}

}  // namespace payables_payments_due_screen_test
