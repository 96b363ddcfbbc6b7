// The ITC review of long-unpaid bills: every sentence of the call's checks from mutated replies, the page built
// as rows from each state, and the page drawn over a scripted call: the same date reads nothing, another does,
// "Try again", a bill opens its review page, new inputs from the opener, and screenshots.
#include "core/errors.h"
#include "final/payables/itc_unpaid_review_api.h"
#include "final/payables/itc_unpaid_review_page.h"
#include "final/payables/screen/itc_unpaid_review_state.h"
#include "final/payables/screen/payables_page_state.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "final/payables/screen/payables_screens.h"
#include "tests/payables_pages/payables_page_fixture.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payables_itc_test {

namespace iu = itc_unpaid_review;
namespace pv = payables_view;
using payables_pages::Answer;
using testing_support::run;
using namespace Qt::Literals::StringLiterals;

// Builds one valid bill-review reply as JSON and uses it three ways: mutated, to pin the sentence
// iu::check refuses it with; handed to iu::page, to compare rows by key; and returned by a
// scripted call, to drive the live screen. bill() feeds reply(), and answer() rewrites the reply's
// scope to echo the request, since the check compares the two. The screen test counts the calls
// Script has recorded to tell a read from no read, so its steps build on one another and cannot be
// reordered. What the script answers has to be set before the open() or tap that reads.
Json bill(const std::string& ref = "PB-7") {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", "s1"}, {"supplier", "MEHTA STEELS"},
              {"review_reasons", Json::array({"Unpaid more than 180 days after its book date."})}, {"reference", ref},
              {"voucher_guid", "v-" + ref}, {"source", "tally_bill_reference"}, {"book_date", "20230901"}, {"age_days", 212},
              {"unpaid_amount", "45000.50"}};
}
// The bill belongs to s1 and the review row to s2, so a reply narrowed to one supplier has a
// stranger in it until a list is emptied. The figures agree: 1 September 2023 to 31 March 2024 is
// 212 days, February having 29. The books end a day before the as-on date, so the two dates can be
// told apart on the page.
Json reply() {
  return Json{{"question_id", "payables.itc_unpaid_review"},
              {"scope", {{"company_guid", "co-1"}, {"as_on", "20240331"}, {"ledger_guid", nullptr}}},
              {"state", "available"}, {"itc_status", "not_verified"}, {"itc_reversal_amount", nullptr},
              {"rows", Json::array({bill()})},
              {"review_rows", Json::array({{{"company_guid", "co-1"}, {"ledger_guid", "s2"}, {"supplier", "KAPOOR TIMBER"},
                                            {"review_reasons", Json::array({"Payments not matched to bills."})},
                                            {"unapplied_amount", 1200}}})},
              {"field_info", {{"rows", "Bills open in Tally's references."}, {"review_rows", "Money on account."}}},
              {"book_coverage", {{"company_guid", "co-1"}, {"books_end_ymd", "20240330"}}}};
}

// An accepted reply comes back as an empty string, so the same comparison serves for passes and
// refusals.
QString failure(const Json& r, const iu::Request& asked) {
  return refusalSentence([&] { iu::check(r, asked); });
}

TEST(ItcReplyChecks, EverySentenceFromAMutatedReply) {
  // No ledger asks for every supplier. The reply may then echo null or leave the key out, but an
  // echo of "s1" is refused.
  const iu::Request all{u"co-1"_s, u"20240331"_s, std::nullopt};
  // The sentences are spelled out here, so a changed wording fails the test even when the right
  // check refused.
  const char* kMatch = "The bill review does not match this selection.";
  const char* kSupplier = "A supplier does not match this selection.";
  const char* kBill = "The supporting bill is incomplete.";
  const char* kAmount = "A bill amount is missing.";
  const char* kCoverage = "Book coverage does not match this company.";
  const char* kState = "The bill review state is inconsistent.";
  // An empty sentence means the reply is accepted. Limits come in pairs: 180 days is refused and
  // 181 passes; a book date of 20240401 is refused and 20240331 passes. That last case keeps its
  // 212 days, so the age is not recomputed from the dates. 200.0 is over the limit but JSON holds
  // it as a float, not an integer. "zero without rows" still carries its review row: the state
  // speaks for "rows" alone.
  const std::vector<ReplyMutation> cases{
      {"as it comes", [](Json&) {}, ""},
      {"another question", [](Json& r) { r["question_id"] = "payables.payments_due"; }, kMatch},
      {"another as-on", [](Json& r) { r["scope"]["as_on"] = "20240330"; }, kMatch},
      {"a ledger echoed for all", [](Json& r) { r["scope"]["ledger_guid"] = "s1"; }, kMatch},
      {"no ledger echo at all", [](Json& r) { r["scope"].erase("ledger_guid"); }, ""},
      {"an unknown state", [](Json& r) { r["state"] = "error"; }, kMatch},
      {"verified", [](Json& r) { r["itc_status"] = "verified"; }, kMatch},
      {"a reversal of 0", [](Json& r) { r["itc_reversal_amount"] = 0; }, kMatch},
      {"no reversal key", [](Json& r) { r.erase("itc_reversal_amount"); }, kMatch},
      {"review rows no list", [](Json& r) { r["review_rows"] = Json::object(); }, kMatch},
      {"no field info", [](Json& r) { r.erase("field_info"); }, kMatch},
      {"a bill of another company", [](Json& r) { r["rows"][0]["company_guid"] = "co-2"; }, kSupplier},
      {"a blank supplier", [](Json& r) { r["rows"][0]["supplier"] = "  "; }, kSupplier},
      {"a blank reason", [](Json& r) { r["review_rows"][0]["review_reasons"] = Json::array({" "}); }, kSupplier},
      {"a reason as a number", [](Json& r) { r["rows"][0]["review_reasons"] = Json::array({7}); }, kSupplier},
      {"age_days 180", [](Json& r) { r["rows"][0]["age_days"] = 180; }, kBill},
      {"age_days 181", [](Json& r) { r["rows"][0]["age_days"] = 181; }, ""},
      {"age_days 200.0", [](Json& r) { r["rows"][0]["age_days"] = 200.0; }, kBill},
      {"a book date after the as-on", [](Json& r) { r["rows"][0]["book_date"] = "20240401"; }, kBill},
      {"a book date on the as-on", [](Json& r) { r["rows"][0]["book_date"] = "20240331"; }, ""},
      {"a book date of seven digits", [](Json& r) { r["rows"][0]["book_date"] = "2023091"; }, kBill},
      {"an empty reference", [](Json& r) { r["rows"][0]["reference"] = ""; }, ""},
      {"a blank source", [](Json& r) { r["rows"][0]["source"] = ""; }, kBill},
      {"a bill's unpaid amount not a number", [](Json& r) { r["rows"][0]["unpaid_amount"] = "lots"; }, kBill},
      {"grouping commas on a bill", [](Json& r) { r["rows"][0]["unpaid_amount"] = "45,000.50"; }, kBill},
      {"a review row without unpaid", [](Json&) {}, ""},
      {"a review row's unpaid not a number", [](Json& r) { r["review_rows"][0]["unpaid_amount"] = "lots"; }, kAmount},
      {"a bill's balance NaN", [](Json& r) { r["rows"][0]["ledger_balance"] = "NaN"; }, kAmount},
      {"a null unapplied passes", [](Json& r) { r["review_rows"][0]["unapplied_amount"] = nullptr; }, ""},
      {"coverage of another company", [](Json& r) { r["book_coverage"]["company_guid"] = "co-2"; }, kCoverage},
      {"coverage not a map", [](Json& r) { r["book_coverage"] = "all"; }, kCoverage},
      {"a null coverage", [](Json& r) { r["book_coverage"] = nullptr; }, ""},
      {"zero with a row", [](Json& r) { r["state"] = "zero"; }, kState},
      {"zero without rows", [](Json& r) { r["state"] = "zero"; r["rows"] = Json::array(); }, ""},
  };
  // A function that makes the reply is passed rather than a reply, because the mutations edit
  // their argument in place and one case's damage must not reach the next.
  expectEachRefusal(cases, [] { return reply(); }, [&](const Json& r) { return failure(r, all); });
  // One supplier asked: his echo, and every row his.
  const iu::Request his{u"co-1"_s, u"20240331"_s, u"s1"_s};
  // Starts from a whole reply again. Once the echo names s1, the s2 review row is what is left to
  // refuse; with that list emptied, s1's own bill passes.
  Json r = reply();
  r["scope"]["ledger_guid"] = "s1";
  EXPECT_EQ(failure(r, his), QString::fromUtf8(kSupplier)) << "s2's review row in his answer";
  r["review_rows"] = Json::array();
  EXPECT_EQ(failure(r, his), QString());
  // Compares the text, so the order of the keys counts as well as their values. Without a supplier
  // the ledger key is left out, not sent as null.
  EXPECT_EQ(iu::request(his).dump(), R"({"company_guid":"co-1","as_on":"20240331","ledger_guid":"s1"})");
  EXPECT_EQ(iu::request(all).dump(), R"({"company_guid":"co-1","as_on":"20240331"})");
}

// The same company and date as reply()'s scope, with no supplier chosen.
const iu::PageInputs kIn{u"co-1"_s, u"Sahyadri Traders"_s, u"20240331"_s, std::nullopt};

// Goes straight to the page builder without iu::check, so a test can hand it a reply in any state.
// The default width is on the wide side of the narrow-screen case below.
pv::Built built(const Json& r, double width = 390) {
  pv::Layout layout;
  layout.width = width;
  return iu::page(kIn, Answer::Ready, r, layout);
}

// The first half reads one page built from an untouched reply. From the "zero" part on, r is
// changed step by step and carries its emptied lists into the missing-coverage and "unavailable"
// cases, so a new case put between them inherits those edits.
TEST(ItcReviewPage, NotesCardsAndStates) {
  pv::Built b = built(reply());
  EXPECT_EQ(b.title, u"Unpaid bills · ITC review"_s);
  EXPECT_EQ(b.find(u"itc-review-date"_s)->text, u"As on 31-Mar-2024 · Change"_s);
  EXPECT_EQ(b.find(u"itc-review-coverage"_s)->text, u"Latest recorded entry: 30-Mar-2024 · Based on synced entries"_s);
  EXPECT_EQ(b.find(u"itc-review-reversal"_s)->text, u"Not verified"_s);
  // The row's space depends on the layout width: 34 at 390 and 27 at 340.
  EXPECT_EQ(b.find(u"itc-review-reversal"_s)->space, 34);
  EXPECT_EQ(built(reply(), 340).find(u"itc-review-reversal"_s)->space, 27) << "a narrow screen";
  // The reply has "MEHTA STEELS" in capitals; the page recases supplier names for display.
  EXPECT_EQ(b.find(u"itc-bill-0"_s)->text, u"Mehta Steels"_s);
  EXPECT_EQ(b.find(u"itc-bill-0-reference"_s)->text, u"Bill PB-7"_s);
  EXPECT_EQ(b.find(u"itc-bill-0-book-date"_s)->text, u"Book date 01-Sep-2023"_s);
  EXPECT_EQ(b.find(u"itc-bill-0-age"_s)->text, u"212 days from book date"_s);
  EXPECT_EQ(b.find(u"itc-bill-0-reason-0"_s)->text, u"Unpaid more than 180 days after its book date."_s);
  EXPECT_EQ(b.find(u"itc-bill-0-view"_s)->text, u"View bill ›"_s);
  // The argument is the bill's index in "rows", as text. The card, its age line and its link must
  // agree on it, or a tap would open a different bill depending on where it lands.
  for (const char* key : {"itc-bill-0", "itc-bill-0-age", "itc-bill-0-view"}) {
    ASSERT_TRUE(b.tapOf(QString::fromLatin1(key))) << key << ": the whole card opens the bill";
    EXPECT_EQ(b.tapOf(QString::fromLatin1(key))->arg, u"0"_s);
  }
  EXPECT_EQ(b.find(u"itc-review-separate"_s)->text, u"Separate checks"_s);
  EXPECT_EQ(b.find(u"itc-check-0-supplier"_s)->text, u"Kapoor Timber"_s);
  // The review row has an unapplied amount of 1200 and no unpaid key. A missing amount drops its
  // line; it is not shown as zero.
  EXPECT_TRUE(b.find(u"itc-check-0-unapplied"_s));
  EXPECT_FALSE(b.find(u"itc-check-0-unpaid"_s)) << "absent: no line";
  // The notes sit in the "lines" of the row's first item. Two fixed notes plus the two field_info
  // entries make four, so index 2 is the text for "rows".
  const QStringList still = b.find(u"itc-review-still"_s)->items.value(0).toMap().value(u"lines"_s).toStringList();
  ASSERT_EQ(still.size(), 4);
  EXPECT_EQ(still[2], u"Bills open in Tally's references."_s) << "field_info in its order after the two fixed notes";
  // An empty reference.
  Json r = reply();
  r["rows"][0]["reference"] = "";
  EXPECT_EQ(built(r).find(u"itc-bill-0-reference"_s)->text, u"Unreferenced entry"_s);
  // "zero": the reversal card, the heading, its note and the no-bills note; no coverage note without books_end_ymd.
  r = reply();
  r["state"] = "zero";
  r["rows"] = Json::array();
  // Emptied as well, so that the "Separate checks" heading has nothing under it and must go.
  r["review_rows"] = Json::array();
  r["book_coverage"]["books_end_ymd"] = nullptr;
  b = built(r);
  EXPECT_EQ(b.find(u"itc-review-reversal"_s)->text, u"Not verified"_s);
  EXPECT_EQ(b.find(u"itc-review-heading"_s)->text, u"Bills to review"_s);
  EXPECT_EQ(b.find(u"itc-review-basis"_s)->text, u"Unpaid as per Tally references · amounts below are not ITC amounts"_s);
  EXPECT_EQ(b.find(u"itc-review-none"_s)->text,
            u"No dated unpaid bills over 180 days were identified in the assessed entries. This does not confirm nil ITC reversal."_s);
  EXPECT_FALSE(b.find(u"itc-review-coverage"_s));
  EXPECT_FALSE(b.find(u"itc-review-separate"_s));
  // The second way to have no coverage date: the whole map is gone, where above it was there with
  // a null date. Both must leave the note out.
  r.erase("book_coverage");
  EXPECT_FALSE(built(r).find(u"itc-review-coverage"_s));
  // "unavailable": its note, no heading; a reason shows as a note.
  r["state"] = "unavailable";
  r["reason"] = "Bills are not synced yet.";
  b = built(r);
  EXPECT_EQ(b.find(u"itc-review-unavailable"_s)->text, u"The books do not provide a complete unpaid-bill answer for this selection."_s);
  EXPECT_FALSE(b.find(u"itc-review-heading"_s));
  EXPECT_EQ(b.find(u"itc-review-reason"_s)->text, u"Bills are not synced yet."_s);
  // Reading, and a failed read: the question, company and date stay.
  static const Json kNone;
  // With no reply yet the page gets a null Json, so in this state it has to build its rows from
  // the inputs alone.
  b = iu::page(kIn, Answer::Pending, kNone, {});
  EXPECT_TRUE(b.find(u"itc-review-progress"_s));
  EXPECT_FALSE(b.find(u"itc-review-reversal"_s)) << "no earlier answer while a read is in flight";
  b = iu::page(kIn, Answer::Failed, kNone, {});
  EXPECT_EQ(b.find(u"itc-review-failed"_s)->text, u"The unpaid bill list could not be read."_s);
  EXPECT_EQ(b.find(u"itc-review-failed"_s)->caption, u"Try again"_s);
  EXPECT_TRUE(b.find(u"itc-review-question"_s) && b.find(u"itc-review-date"_s));
}

// The scripted call behind the screen. Its route captures this, so a Script must keep its address
// while a page holds the route; the fixture does that by owning it through a unique_ptr. A reply
// function has to be set before the first call, as an empty std::function throws when called.
struct Script {
  std::vector<Json> calls;
  std::function<Json(const Json&)> reply;
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    // Thrown before anything is recorded, so a call under another name does not add to the count.
    if (name != iu::kCallName) throw std::runtime_error("not scripted");
    // Recorded before the reply is made, so a read that fails counts too.
    calls.push_back(q);
    Json r = reply(q);
    // A null reply is how a test asks for a failed read.
    if (r.is_null()) throw std::runtime_error("the cloud is away");
    co_return r;
  });
};

// A request without a ledger key is echoed as null, which the check accepts for all suppliers. The
// rows stay those of s1 and s2 whatever was asked, so a test that asks for one supplier has to
// drop the other's row itself.
Json answer(const Json& q) {
  Json r = reply();
  r["scope"] = {{"company_guid", q["company_guid"]}, {"as_on", q["as_on"]}, {"ledger_guid", q.value("ledger_guid", Json())}};
  return r;
}

class ItcScreen : public PayablesPageFixture<ItcUnpaidReviewState, Script> {
 protected:
  ItcScreen() {
    // The as-on picker gives what the test set.
    struct Scripted : PayablesServices {
      explicit Scripted(ItcScreen* t) : t(t) {}
      // Reads "picked" when the date button is tapped, not when the service is registered, so a
      // test can change the answer between taps.
      QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost*, QString, QString, CallRoutePtr) override {
        co_return t->picked;
      }
      ItcScreen* t;
    };
    const auto s = std::make_shared<Scripted>(this);
    // Has to come before open(), which finds the page by its screen id.
    registerPayablesScreens(s);
    // The default answer is a good one; a test that wants the first read to fail replaces it
    // before open().
    script->reply = answer;
  }
  // As the Question Bank pushes it: the question's end date, no start.
  void open() {
    // The opener's toYmd becomes the as-on date of the request. The empty ledger guid means all
    // suppliers and sends no ledger key.
    Navigator::instance().open(iu::kScreenId, {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Traders"_s},
                                               {u"toYmd"_s, u"20240331"_s}, {u"ledgerGuid"_s, QString()},
                                               {u"rpc"_s, QVariant::fromValue(script->route)}});
    settle();
  }
  std::optional<QString> picked;
};

// The count of calls runs 1 for the failed read, 2 for the retry, still 2 for the same date, 3 for
// another date, still 3 for the bill page and unchanged inputs, and 4 for another supplier.
TEST_F(ItcScreen, DatesRetryTheBillPageAndNewInputs) {
  host();
  script->reply = [](const Json&) { return Json(); };
  open();
  ItcUnpaidReviewState* s = state();
  ASSERT_TRUE(s) << "the page on its id";
  ASSERT_EQ(script->calls.size(), 1u);
  EXPECT_EQ(script->calls[0], (Json{{"company_guid", "co-1"}, {"as_on", "20240331"}}));
  ASSERT_TRUE(shown(u"itc-review-failed"_s));
  EXPECT_TRUE(shown(u"itc-review-date"_s)) << "the date button stays after a failure";
  // Swapped before the tap, because the retry reads at once with whatever reply is set then.
  script->reply = answer;
  s->tap(u"itc-review-failed"_s);
  settle();
  ASSERT_EQ(script->calls.size(), 2u);
  EXPECT_TRUE(shown(u"itc-bill-0"_s));
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
  // The same date reads nothing; another reads with it.
  picked = u"20240331"_s;
  s->tap(u"itc-review-date"_s);
  settle();
  EXPECT_EQ(script->calls.size(), 2u);
  // The bill's book date of 20230901 is still before this as-on, so the reply passes the check and
  // the bill stays to be opened below.
  picked = u"20240229"_s;
  s->tap(u"itc-review-date"_s);
  settle();
  ASSERT_EQ(script->calls.size(), 3u);
  EXPECT_EQ(script->calls[2]["as_on"], "20240229");
  EXPECT_EQ(s->built().find(u"itc-review-date"_s)->text, u"As on 29-Feb-2024 · Change"_s);
  // A bill opens its review page on the page's date, over the same call.
  s->tap(u"itc-bill-0-view"_s);
  // The bill page is drawn from the answer already held, so there is no read to wait for, just
  // layout.
  h->settleLayout();
  ASSERT_EQ(Navigator::instance().currentId(), ScreenIds::itcBillDetail);
  auto* detail = stateOf<PayablesPageState>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->built().title, u"Bill review"_s);
  EXPECT_EQ(detail->built().find(u"itc-as-on"_s)->text, u"As on 29-Feb-2024"_s);
  EXPECT_EQ(detail->built().find(u"itc-reference"_s)->text, u"Bill PB-7"_s);
  EXPECT_EQ(detail->call(), s->call());
  // s is used again from here on, so the review page must have stayed alive beneath the bill page.
  Navigator::instance().back();
  h->settleLayout();
  // New inputs: the same ones read nothing (the picked date stays); another ledger goes back to the opener's date.
  const QVariantMap same{{u"companyGuid"_s, u"co-1"_s}, {u"asOn"_s, u"20240331"_s}, {u"rpc"_s, QVariant::fromValue(script->route)}};
  s->setInputs(same);
  h->settleLayout();
  EXPECT_EQ(script->calls.size(), 3u);
  // New inputs are compared with what the opener gave last, not with the date on the page.
  // Otherwise 20240331 against the picked 20240229 would look like a change and undo the user's
  // choice.
  EXPECT_EQ(s->inputs().date, u"20240229"_s);
  QVariantMap his = same;
  his.insert(u"ledgerGuid"_s, u"s1"_s);
  // Drops the s2 review row, which the check would refuse in an answer for s1 alone.
  script->reply = [](const Json& q) {
    Json r = answer(q);
    r["review_rows"] = Json::array();
    return r;
  };
  s->setInputs(his);
  settle();
  ASSERT_EQ(script->calls.size(), 4u);
  EXPECT_EQ(script->calls[3], (Json{{"company_guid", "co-1"}, {"as_on", "20240331"}, {"ledger_guid", "s1"}}));
  EXPECT_TRUE(s->built().find(u"itc-bill-0"_s));
}

// A failed ASSERT returns from the lambda and not from the test, so it ends that look's round
// without stopping the others by itself.
TEST_F(ItcScreen, Screenshots) {
  inEveryLook(u"payables_itc"_s, [&](const QString& name) {
    open();
    ASSERT_TRUE(state());
    expectDrawnClean(name);
    // Taps the card's own key, where the test above used its "View bill" link; both open the same
    // page.
    state()->tap(u"itc-bill-0"_s);
    h->settle(80);
    EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::itcBillDetail);
    expectSavedClean(name + u"_bill"_s);
  });
}

}  // namespace payables_itc_test
