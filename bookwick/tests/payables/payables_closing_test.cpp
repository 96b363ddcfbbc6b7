// The supplier closing composition: the call's checks against mutated replies, the page built as rows from
// each state of a reply, and the page drawn and driven: an entry opens the balance entry page with the reply's
// matching words, "About this balance", "Try again", and a new closing date read while the same one is not.
#include "final/payables/screen/payables_page_state.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "final/payables/screen/payables_screens.h"
#include "final/payables/screen/supplier_closing_state.h"
#include "final/payables/supplier_closing_api.h"
#include "final/payables/supplier_closing_page.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "tests/payables/payables_screen_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/reply_refusals.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payables_closing_test {

namespace sc = supplier_closing;
namespace pv = payables_view;
using testing_support::run;
using namespace Qt::Literals::StringLiterals;

// The reply built below repeats this company, supplier and day, and the check compares them, so a
// value changed here must change in reply(), in entry() and in the screen's open() as well.
const sc::Request kAsked{u"co-1"_s, u"s7"_s, u"20240331"_s};

// A bill with every field the check asks for, where 1000 + 0 - 400 leaves 600. The key also makes
// the invoice, voucher and GUID texts distinct, so a row can be traced back to its entry. Fields
// in extra replace the defaults of the same name, and the rest stay.
Json entry(const std::string& key, const Json& extra = Json::object()) {
  Json e{{"company_guid", "co-1"}, {"ledger_guid", "s7"}, {"invoice_key", key}, {"source_noun", "Purchase bill"},
         {"supplier_invoice_number", "SG/" + key}, {"voucher_number", "PB-" + key}, {"voucher_guid", "v-" + key},
         {"invoice_date_ymd", "20240115"}, {"original_principal", 1000}, {"later_debit_additions", 0},
         {"settled_or_adjusted_total", 400}, {"remaining_principal", 600}, {"supplier_name", "MEHTA STEELS"}};
  e.update(extra);
  return e;
}

// A reply the check accepts, with figures that agree: 600 + 600 - 100 = 1100, which is both the
// closing amount and the gross total, and each count equals its number of entries. The second
// bridge item is a plain string, which the check lets through and the page leaves out. The
// mutations reach sections and entries by position, so their order matters.
Json reply() {
  return Json{{"question_id", "supplier.closing_composition"}, {"company_guid", "co-1"}, {"ledger_guid", "s7"}, {"as_on", "20240331"},
              {"state", "available"}, {"supplier", "MEHTA STEELS"}, {"balance_label", "We owe him"},
              {"closing_amount", 1100}, {"matching_info", "Payments that name a bill are set against it."},
              {"matching_caption", "Oldest bills are settled first"}, {"tags", Json::object()},
              {"field_info", {{"a", "What is left of each bill."}, {"b", "Money on account."}}},
              {"sections", Json::array({{{"title", "Open bills"}, {"count", 2}, {"entries", Json::array({entry("1"), entry("2")})}},
                                        {{"title", "Money received from him"}, {"count", 1},
                                         {"entries", Json::array({entry("3", {{"source_noun", "Money received from him"},
                                                                              {"supplier_invoice_number", ""},
                                                                              {"remaining_principal", -100}})})}}})},
              {"bridge", Json::array({{{"label", "Paid on account"}, {"amount", 0}}, "not a map"})},
              {"totals", {{"gross_remaining_principal", 1100}}}};
}

// Turns the outcome of the check into a text the table can compare: the refusal's sentence, or an
// empty text when the reply is accepted.
QString failure(const Json& r) {
  return refusalSentence([&] { sc::check(r, kAsked); });
}

// The cases also fix which parts are read in which state. With "unavailable" or "error" a reason
// is enough, and a closing amount of "x" is not looked at; "zero" is refused even with a reason.
// Amounts may be numbers or texts with blanks around them, but "NaN", an empty text and a text
// with commas are refused. An invoice key must be unique over all sections, not just within its
// own.
TEST(ClosingReplyChecks, EverySentenceFromAMutatedReply) {
  const char* kMatch = "Supplier closing reply does not match.";
  const char* kExplain = "Missing balance explanation.";
  const char* kClosing = "Incomplete closing balance.";
  const char* kSection = "Incomplete balance section.";
  const char* kIdentity = "Balance entry identity changed.";
  const char* kAmount = "Missing entry amount.";
  // Each mutation spoils one thing and leaves the rest as reply() built it, so the sentence can
  // come only from that change. The "unavailable" case replaces the whole reply instead, to show
  // how little such a reply needs to carry.
  const std::vector<ReplyMutation> cases{
      {"as it comes", [](Json&) {}, ""},
      {"another question", [](Json& r) { r["question_id"] = "supplier.closing"; }, kMatch},
      {"another company", [](Json& r) { r["company_guid"] = "co-2"; }, kMatch},
      {"another supplier", [](Json& r) { r["ledger_guid"] = "s8"; }, kMatch},
      {"another day", [](Json& r) { r["as_on"] = "20240330"; }, kMatch},
      {"sections a map", [](Json& r) { r["sections"] = Json::object(); }, kMatch},
      {"field_info a list", [](Json& r) { r["field_info"] = Json::array(); }, kMatch},
      {"tags missing", [](Json& r) { r.erase("tags"); }, kMatch},
      {"unavailable with a reason", [](Json& r) { r = Json{{"question_id", "supplier.closing_composition"}, {"company_guid", "co-1"},
                                                           {"ledger_guid", "s7"}, {"as_on", "20240331"}, {"sections", Json::array()},
                                                           {"field_info", Json::object()}, {"tags", Json::object()},
                                                           {"state", "unavailable"}, {"reason", "Not synced yet."}}; }, ""},
      {"error with a reason", [](Json& r) { r["state"] = "error"; r["reason"] = "Failed."; r["closing_amount"] = "x"; }, ""},
      {"unavailable without a reason", [](Json& r) { r["state"] = "unavailable"; r["reason"] = ""; }, kExplain},
      {"zero", [](Json& r) { r["state"] = "zero"; r["reason"] = "Nothing."; }, kExplain},
      {"closing as text", [](Json& r) { r["closing_amount"] = " 1100.50 "; }, ""},
      {"closing not a number", [](Json& r) { r["closing_amount"] = "eleven"; }, kClosing},
      {"closing NaN", [](Json& r) { r["closing_amount"] = "NaN"; }, kClosing},
      {"closing missing", [](Json& r) { r.erase("closing_amount"); }, kClosing},
      {"bridge a map", [](Json& r) { r["bridge"] = Json::object(); }, kClosing},
      {"matching_info a number", [](Json& r) { r["matching_info"] = 3; }, kClosing},
      {"a section no map", [](Json& r) { r["sections"].push_back("x"); }, kSection},
      {"entries missing", [](Json& r) { r["sections"][0].erase("entries"); }, kSection},
      {"count 3 with two entries", [](Json& r) { r["sections"][0]["count"] = 3; }, kSection},
      {"an empty section", [](Json& r) { r["sections"].push_back({{"title", "None"}, {"count", 0}, {"entries", Json::array()}}); }, ""},
      {"an entry no map", [](Json& r) { r["sections"][1]["entries"][0] = 5; }, kIdentity},
      {"an entry of another company", [](Json& r) { r["sections"][0]["entries"][1]["company_guid"] = "co-2"; }, kIdentity},
      {"an entry of another supplier", [](Json& r) { r["sections"][0]["entries"][0]["ledger_guid"] = "s8"; }, kIdentity},
      {"an entry without a key", [](Json& r) { r["sections"][0]["entries"][0].erase("invoice_key"); }, kIdentity},
      {"a key in two sections", [](Json& r) { r["sections"][1]["entries"][0]["invoice_key"] = "1"; }, kIdentity},
      {"an amount as text", [](Json& r) { r["sections"][0]["entries"][0]["remaining_principal"] = " 600.25 "; }, ""},
      {"an amount missing", [](Json& r) { r["sections"][0]["entries"][0].erase("later_debit_additions"); }, kAmount},
      {"an amount blank", [](Json& r) { r["sections"][0]["entries"][1]["original_principal"] = ""; }, kAmount},
      {"an amount NaN", [](Json& r) { r["sections"][1]["entries"][0]["settled_or_adjusted_total"] = "NaN"; }, kAmount},
      {"an amount with commas", [](Json& r) { r["sections"][0]["entries"][0]["remaining_principal"] = "1,600.00"; }, kAmount},
  };
  // The second argument builds a new reply at each call, so one case's mutation does not reach a
  // reply built for another.
  expectEachRefusal(cases, [] { return reply(); }, [&](const Json& r) { return failure(r); });
  // The request: all three keys, as text.
  EXPECT_EQ(sc::request(kAsked), (Json{{"company_guid", "co-1"}, {"ledger_guid", "s7"}, {"as_on", "20240331"}}));
}

struct Page {
  // The supplier's name here differs from the one in reply(), which lets the test tell whether a
  // row took its name from the page's inputs or from the reply.
  sc::PageInputs in{u"co-1"_s, u"Sahyadri Traders"_s, u"s7"_s, u"Mehta Steels (given)"_s, u"20240331"_s};
  pv::Layout layout;
  // Builds the page directly from a reply, without the check and without a call, so the tests can
  // pass states and shapes one at a time. The same layout is used for each build of one Page.
  pv::Built build(const Json& r, payables_pages::Answer a = payables_pages::Answer::Ready) { return sc::page(in, a, r, layout); }
};

TEST(SupplierClosingPage, StatesSectionsBridgeAndEntries) {
  Page p;
  // Waiting and failed keep the question, the supplier and the date.
  pv::Built b = p.build({}, payables_pages::Answer::Pending);
  // There is no reply yet, only a null value, so the name and the date line can come only from the
  // inputs.
  EXPECT_TRUE(b.find(u"supplier-closing-progress"_s));
  EXPECT_EQ(b.find(u"supplier-closing-supplier"_s)->text, OnbLedgerName::displayCase(u"Mehta Steels (given)"_s));
  EXPECT_EQ(b.find(u"supplier-closing-date"_s)->text, u"Sahyadri Traders · As on 31-Mar-2024"_s);
  EXPECT_EQ(b.title, u"Closing balance"_s);
  b = p.build({}, payables_pages::Answer::Failed);
  EXPECT_EQ(b.find(u"supplier-closing-failed"_s)->text, u"The supplier balance could not be read."_s);
  // The failed row is itself the retry button: its id carries the action, and the screen test
  // below taps that same id.
  EXPECT_EQ(b.tapOf(u"supplier-closing-failed"_s)->action, u"retry"_s);
  EXPECT_EQ(b.find(u"supplier-closing-failed"_s)->caption, u"Try again"_s);
  // Unavailable: its reason, nothing else.
  Json un = reply();
  // The rest of the reply stays complete, closing amount of 1100 included, so the missing figure
  // below shows that the state decides and not whether an amount is there.
  un["state"] = "unavailable";
  un["reason"] = "The books stop before this date.";
  b = p.build(un);
  EXPECT_EQ(b.find(u"supplier-closing-reason"_s)->text, u"The books stop before this date."_s);
  EXPECT_FALSE(b.find(u"supplier-closing-figure"_s));
  EXPECT_TRUE(b.find(u"supplier-closing-question"_s));

  Json r = reply();
  // Added as the third section, so its rows carry the index 2. It has a title and a count of 0,
  // which the check accepts.
  r["sections"].push_back({{"title", "Nothing here"}, {"count", 0}, {"entries", Json::array()}});
  b = p.build(r);
  EXPECT_EQ(b.find(u"supplier-closing-supplier"_s)->text, OnbLedgerName::displayCase(u"MEHTA STEELS"_s)) << "the reply's name";
  EXPECT_EQ(b.find(u"supplier-closing-label"_s)->text, u"We owe him"_s);
  EXPECT_EQ(b.tapOf(u"supplier-closing-label"_s)->action, u"info"_s);
  // The expected amounts go through the same formatter as the page, so these lines prove which
  // number is shown, not how it is written.
  EXPECT_EQ(b.find(u"supplier-closing-figure"_s)->amount, QbMoney::exactText(Json(1100)));
  EXPECT_EQ(b.find(u"supplier-closing-section-0"_s)->text, u"Open bills · 2"_s);
  EXPECT_EQ(b.find(u"supplier-closing-section-0-caption"_s)->text, u"Oldest bills are settled first"_s);
  // A bill: "Bill " and its number, its date on the money row; a receipt: "Receipt ", "Balance remaining", the note.
  EXPECT_EQ(b.find(u"supplier-closing-entry-1-title"_s)->text, u"Bill SG/1"_s);
  EXPECT_EQ(b.find(u"supplier-closing-entry-1"_s)->text, u"15-Jan-2024"_s);
  EXPECT_EQ(b.find(u"supplier-closing-entry-1"_s)->amount, QbMoney::exactText(Json(600)));
  // The argument of a tap is section index, slash, entry index, both from 0: entry "2" is the
  // second of the first section, hence 0/1, and entry "3" is the first of the second, hence 1/0.
  // The row ids use the invoice key instead.
  EXPECT_EQ(b.tapOf(u"supplier-closing-entry-2-title"_s)->arg, u"0/1"_s);
  // This entry has an empty supplier invoice number, so the title shows its voucher number, PB-3,
  // where the bill above shows SG/1.
  EXPECT_EQ(b.find(u"supplier-closing-entry-3-title"_s)->text, u"Receipt PB-3"_s);
  EXPECT_EQ(b.find(u"supplier-closing-entry-3"_s)->text, u"Balance remaining"_s);
  EXPECT_TRUE(b.find(u"supplier-closing-entry-3-receipt"_s));
  EXPECT_EQ(b.tapOf(u"supplier-closing-entry-3"_s)->arg, u"1/0"_s);
  EXPECT_FALSE(b.find(u"supplier-closing-entry-1-receipt"_s));
  // The empty section keeps its heading and an empty card.
  EXPECT_EQ(b.find(u"supplier-closing-section-2"_s)->text, u"Nothing here · 0"_s);
  const pv::Row* empty = b.find(u"supplier-closing-section-2-empty"_s);
  ASSERT_TRUE(empty);
  // A card's only row is both its first and its last, so it must carry both flags.
  EXPECT_TRUE(empty->inCard && empty->cardFirst && empty->cardLast);
  // The bridge: the total of the entries, then each item that is a map.
  EXPECT_EQ(b.find(u"supplier-closing-bridge"_s)->text, u"Other balance adjustments"_s);
  // This figure is read from the reply's totals and not added up from the entries; with the totals
  // erased further down, a dash takes its place although the entries are still there.
  EXPECT_EQ(b.find(u"supplier-closing-bridge-total"_s)->amount, QbMoney::exactText(Json(1100)));
  EXPECT_EQ(b.find(u"supplier-closing-bridge-0"_s)->text, u"Paid on account"_s);
  EXPECT_FALSE(b.find(u"supplier-closing-bridge-1"_s)) << "an item that is no map is left out";
  EXPECT_EQ(b.find(u"supplier-closing-total"_s)->text, u"We owe him"_s);
  // No totals: "—"; an empty bridge: no adjustments, the closing card stays.
  r.erase("totals");
  // From here on the changes to r add up: the later builds have no totals, then no bridge items
  // either, and still keep the extra empty section.
  b = p.build(r);
  EXPECT_EQ(b.find(u"supplier-closing-bridge-total"_s)->amount, u"—"_s);
  r["bridge"] = Json::array();
  b = p.build(r);
  EXPECT_FALSE(b.find(u"supplier-closing-bridge"_s));
  EXPECT_TRUE(b.find(u"supplier-closing-total"_s));
  // The notes when present; no bill date recorded.
  r["composition_note"] = "Two bills were merged.";
  r["sections"][0]["entries"][0]["invoice_date_ymd"] = "";
  b = p.build(r);
  EXPECT_EQ(b.find(u"supplier-closing-composition_note"_s)->text, u"Two bills were merged."_s);
  EXPECT_FALSE(b.find(u"supplier-closing-empty_reason"_s));
  EXPECT_EQ(b.find(u"supplier-closing-entry-1"_s)->text, u"No bill date recorded"_s);
  // Compares addresses, not contents: the result points into the reply itself, so it is valid only
  // as long as that reply lives and its lists are not changed.
  EXPECT_EQ(sc::entryAt(r, u"1/0"_s), &r["sections"][1]["entries"][0]);
  // An index past the end of the section, and below it a text that is no pair of indexes, both
  // give null, so a caller has to test the result before using it.
  EXPECT_FALSE(sc::entryAt(r, u"1/1"_s));
  EXPECT_FALSE(sc::entryAt(r, u"x"_s));
}

// A scripted call: the reply for each request (null: the call fails), every request kept.
struct Script {
  std::vector<Json> calls;
  std::function<Json(const Json&)> reply;
  // The lambda keeps a pointer to this Script and reads the reply function at each call, so a test
  // may replace the reply after the page is open. For the same reason the Script must stay at one
  // address, which the fixture ensures by holding it in a unique_ptr.
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    EXPECT_EQ(name, sc::kCallName);
    // Kept before the reply is made, so a call that fails counts too.
    calls.push_back(q);
    Json r = reply(q);
    // Thrown inside the coroutine, so the error reaches whoever awaits the call, as a failed cloud
    // call would.
    if (r.is_null()) throw std::runtime_error("the cloud is away");
    co_return r;
  });
};

class ClosingScreen : public PayablesScreenFixture {
 protected:
  ClosingScreen() {
    // The as-on picker gives what the test set.
    struct Scripted : PayablesServices {
      explicit Scripted(ClosingScreen* t) : t(t) {}
      // Stands in for the picker dialog: it answers at once, with no window, and keeps what it was
      // asked so that a test can look at the title. An empty picked returns no date.
      QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString date, QString title, CallRoutePtr) override {
        t->asked = {date, title};
        co_return t->picked;
      }
      // A plain pointer to the fixture, which must therefore outlive each use of these services.
      ClosingScreen* t;
    };
    // Done in the constructor, before a test opens the page by its id, so that the page gets the
    // scripted picker. The script is already there, because default member values are set before
    // the constructor's body runs.
    registerPayablesScreens(std::make_shared<Scripted>(this));
    script->reply = [](const Json& q) {
      Json r = reply();
      // Gives back the day that was asked. With the fixed 20240331 of reply(), the check would
      // refuse the answer once a test picks another date.
      r["as_on"] = q["as_on"];
      return r;
    };
  }
  SupplierClosingState* state() {
    QObject* page = Navigator::instance().currentPage();
    // Null when no page is open or when the page's state is of another type, so the tests assert
    // it before use.
    return page ? qobject_cast<SupplierClosingState*>(page->property("screenState").value<QObject*>()) : nullptr;
  }
  void settle() {
    // No supplier closing state counts as settled, so the wait does not hang on a page that did
    // not open; the test's own assertion reports that. The layout is settled after the read, since
    // the rows come from the reply.
    h->settleUntil([this] { return !state() || !state()->loading(); });
    h->settleLayout();
  }
  void open() {
    // The page gets its call route through the parameters, under "rpc", so the calls land in the
    // script. toYmd is the day that the request later carries as as_on.
    Navigator::instance().open(pv::page_ids::supplierClosing,
                               {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Traders"_s}, {u"ledgerGuid"_s, u"s7"_s},
                                {u"supplier"_s, u"Mehta Steels"_s}, {u"toYmd"_s, u"20240331"_s},
                                {u"rpc"_s, QVariant::fromValue(script->route)}});
    settle();
  }

  std::unique_ptr<Script> script = std::make_unique<Script>();
  std::optional<QString> picked;
  std::pair<QString, QString> asked;
};

TEST_F(ClosingScreen, OpensByIdReadsAnEntryTheSheetAndTheDate) {
  host();
  open();
  SupplierClosingState* s = state();
  ASSERT_TRUE(s) << "the page on its id";
  // Exactly one read for the opening; the counts below build on it.
  ASSERT_EQ(script->calls.size(), 1u);
  EXPECT_EQ(script->calls[0], (Json{{"company_guid", "co-1"}, {"ledger_guid", "s7"}, {"as_on", "20240331"}})) << "the question's date";
  EXPECT_TRUE(shown(u"supplier-closing-entry-1"_s));
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
  // "About this balance": the reply's explanations, closed by Escape.
  s->tap(u"supplier-closing-label"_s);
  // The sheet is waited for, not expected at once, and its closing below likewise.
  ASSERT_TRUE(h->settleUntil([&] { return shown(u"payablesInfoTitle"_s) != nullptr; }));
  EXPECT_EQ(shown(u"payablesInfoTitle"_s)->property("text").toString(), u"About this balance"_s);
  QTest::keyClick(h->window(), Qt::Key_Escape);
  ASSERT_TRUE(h->settleUntil([&] { return shown(u"payablesInfoTitle"_s) == nullptr; }));
  // An entry opens the balance entry page with the matching words; no call.
  s->tap(u"supplier-closing-entry-2-title"_s);
  h->settleLayout();
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::supplierClosingEntry);
  EXPECT_TRUE(shown(u"entry-note"_s));
  EXPECT_EQ(shown(u"entry-note"_s)->property("objectName").toString(), u"entry-note"_s);
  // The entry page is read through the general page state, because state() gives null for a page
  // that is not the supplier closing.
  auto* entry = qobject_cast<PayablesPageState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->built().find(u"entry-note"_s)->text, u"Payments that name a bill are set against it."_s);
  EXPECT_EQ(entry->built().find(u"entry-title"_s)->text, u"Bill SG/2"_s);
  // The state taken at the start is used again after this, so the closing page has to stay alive
  // beneath the entry page while that is open.
  Navigator::instance().back();
  h->settleLayout();
  // Still the one call from the opening: the sheet, the entry page and the way back all work from
  // the reply already read.
  EXPECT_EQ(script->calls.size(), 1u);
  // The same date again reads nothing; another reads it, with the page's title for the picker.
  picked = u"20240331"_s;
  s->tap(u"supplier-closing-date"_s);
  settle();
  EXPECT_EQ(asked.second, u"Choose closing date"_s);
  // The picker was asked, as its title shows, but the date it gave equals the page's own, so there
  // is no second call.
  EXPECT_EQ(script->calls.size(), 1u);
  picked = u"20231231"_s;
  s->tap(u"supplier-closing-date"_s);
  settle();
  ASSERT_EQ(script->calls.size(), 2u);
  EXPECT_EQ(script->calls[1]["as_on"], "20231231");
  EXPECT_EQ(s->built().find(u"supplier-closing-date"_s)->text, u"Sahyadri Traders · As on 31-Dec-2023"_s);
}

TEST_F(ClosingScreen, AFailedReadTriesAgain) {
  host();
  // The call itself succeeds here; the reply says 3 for a section with two entries, so the check
  // refuses it. The page must treat that as it treats a failed read.
  script->reply = [](const Json&) {
    Json r = reply();
    r["sections"][0]["count"] = 3;
    return r;
  };
  open();
  SupplierClosingState* s = state();
  ASSERT_TRUE(s);
  ASSERT_TRUE(shown(u"supplier-closing-failed"_s));
  EXPECT_EQ(s->built().find(u"supplier-closing-failed"_s)->text, u"The supplier balance could not be read."_s);
  // The route looks up the reply at each call, so the open page gets this one on its next try. The
  // fixed day fits, because the page was opened for 20240331.
  script->reply = [](const Json&) { return reply(); };
  s->tap(u"supplier-closing-failed"_s);
  settle();
  // The refused read and the repeated one.
  EXPECT_EQ(script->calls.size(), 2u);
  EXPECT_TRUE(shown(u"supplier-closing-entry-1"_s));
}

TEST_F(ClosingScreen, Screenshots) {
  inEveryLook([&](const PayablesLook& look) {
    open();
    h->settle(80);
    // Tone, width and scale are all part of the name, so looks that differ in one of them do not
    // share a name.
    const QString name = u"payables_supplier_closing_%1_%2_x%3"_s.arg(look.tone()).arg(look.size.width()).arg(look.scale);
    expectDrawnClean(name);
  });
}

}  // namespace payables_closing_test
