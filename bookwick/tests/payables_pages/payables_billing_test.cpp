// Supplier billing: every sentence of the call's checks from mutated replies, the page built as rows for all
// suppliers and for one, and the page drawn over a scripted call: the same period reads nothing, another does, a
// supplier row and "Find supplier" open his page with the held period, an entry its voucher, and screenshots.
#include "core/errors.h"
#include "final/payables/screen/payables_page_state.h"
#include "final/payables/screen/payables_screens.h"
#include "final/payables/screen/supplier_billing_state.h"
#include "final/payables/supplier_billing_api.h"
#include "final/payables/supplier_billing_page.h"
#include "tests/payables_pages/payables_page_fixture.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payables_billing_test {

namespace sb = supplier_billing;
namespace pv = payables_view;
using payables_pages::Answer;
using testing_support::run;
using namespace Qt::Literals::StringLiterals;

// Makes one entry with both ids open to choice, so a case can blank one or use another supplier.
// The number is built from the guid: "v1" gives "PB-v1".
Json voucher(const std::string& ledger, const std::string& guid) {
  return Json{{"company_guid", "co-1"}, {"ledger_guid", ledger}, {"voucher_guid", guid}, {"label", "Purchase bill"},
              {"voucher_type", "Purchase"}, {"voucher_number", "PB-" + guid}, {"voucher_date", "20240115"}, {"amount", 11800},
              {"category_label", "Purchase Accounts"}, {"supplier_name", "MEHTA STEELS"}};
}
// Without a ledger the reply lists two suppliers and no entries; with one it lists no suppliers,
// but a supplier name and two entries. The ledger echo is null in the first case and the given id
// in the second, as check() compares it with the request.
Json reply(const std::optional<std::string>& ledger = std::nullopt) {
  // The figures agree with one another: 250000 billed less 5000 returned is 245000, which is also
  // 145000 plus 100000 over the two suppliers, and their 7 and 5 bills make 12. The returns are
  // given as text to cover that form of amount.
  Json r{{"question_id", "supplier.billing"},
         {"selections", {{"company_guid", "co-1"}, {"from_ymd", "20230401"}, {"to_ymd", "20240331"},
                         {"ledger_guid", ledger ? Json(*ledger) : Json(nullptr)}}},
         {"state", "available"}, {"reason", ""}, {"coverage", {{"note", "Bills booked to suppliers."}}},
         {"summary", {{"billed_amount", 250000}, {"returns_amount", "5000.00"}, {"net_billed_amount", 245000}, {"bill_count", 12},
                      {"return_count", 1}, {"unclassified_count", 0}}},
         {"supplier_rows", Json::array({{{"company_guid", "co-1"}, {"ledger_guid", "s1"}, {"supplier_name", "MEHTA STEELS"},
                                         {"net_billed_amount", 145000}, {"bill_count", 7}, {"return_count", 1}},
                                        {{"company_guid", "co-1"}, {"ledger_guid", "s2"}, {"supplier_name", "KAPOOR TIMBER"},
                                         {"net_billed_amount", 100000}, {"bill_count", 5}, {"return_count", 0}}})},
         {"category_rows", Json::array({{{"label", "Purchase Accounts"}, {"amount", 212000}, {"voucher_count", 12}}})},
         {"vouchers", Json::array()},
         {"field_info", {{"billed", "Bills with their tax."}}}};
  if (ledger) {
    r["supplier_rows"] = Json::array();
    r["supplier_name"] = "MEHTA STEELS";
    Json one = voucher(*ledger, "v1");
    // Only the first entry gets a due-date journey. The page test uses the second to show that no
    // journey link appears without one.
    one["due_date_journey"] = {{"bill_date", "20240115"}, {"due_date", "20240214"}};
    r["vouchers"] = Json::array({one, voucher(*ledger, "v2")});
  }
  return r;
}

// Gives the sentence that check() refuses with, or an empty string when the reply passes.
QString failure(const Json& r, const sb::Request& asked) {
  return refusalSentence([&] { sb::check(r, asked); });
}

TEST(BillingReplyChecks, EverySentenceFromAMutatedReply) {
  // Asks for all suppliers. The reply must then echo the ledger as null; an empty text is refused
  // as a mismatch.
  const sb::Request all{u"co-1"_s, u"20230401"_s, u"20240331"_s, std::nullopt};
  const char* kMatch = "Supplier billing reply does not match.";
  const char* kIncomplete = "Incomplete supplier billing.";
  const char* kMissing = "Missing billed amount.";
  const char* kSupplier = "Supplier identity changed.";
  const char* kBill = "Supplier bill identity changed.";
  // Each mutation breaks one thing, so its sentence can be tied to one rule; an empty sentence
  // means the reply must pass. Amounts may be JSON numbers or plain numeric text, but "2,45,000"
  // is refused for its commas. The state "zero" is not accepted for this question. An unavailable
  // reply may leave out the summary and the lists.
  const std::vector<ReplyMutation> cases{
      {"as it comes", [](Json&) {}, ""},
      {"another question", [](Json& r) { r["question_id"] = "supplier.closing_composition"; }, kMatch},
      {"another to date", [](Json& r) { r["selections"]["to_ymd"] = "20240330"; }, kMatch},
      {"a ledger echoed for all", [](Json& r) { r["selections"]["ledger_guid"] = "s1"; }, kMatch},
      {"an empty-text ledger echo", [](Json& r) { r["selections"]["ledger_guid"] = ""; }, kMatch},
      {"the state zero", [](Json& r) { r["state"] = "zero"; }, kMatch},
      {"no summary", [](Json& r) { r.erase("summary"); }, kIncomplete},
      {"no vouchers", [](Json& r) { r.erase("vouchers"); }, kIncomplete},
      {"returns absent", [](Json& r) { r["summary"].erase("returns_amount"); }, kMissing},
      {"returns NaN", [](Json& r) { r["summary"]["returns_amount"] = "NaN"; }, kMissing},
      {"returns a JSON number", [](Json& r) { r["summary"]["returns_amount"] = 5000; }, ""},
      {"grouping commas", [](Json& r) { r["summary"]["net_billed_amount"] = "2,45,000"; }, kMissing},
      {"a supplier of another company", [](Json& r) { r["supplier_rows"][1]["company_guid"] = "co-2"; }, kSupplier},
      {"a supplier with an empty ledger", [](Json& r) { r["supplier_rows"][0]["ledger_guid"] = ""; }, kSupplier},
      {"an entry of another company", [](Json& r) { r["vouchers"] = Json::array({voucher("s1", "v1")}); r["vouchers"][0]["company_guid"] = "co-2"; }, kBill},
      {"an entry with an empty voucher", [](Json& r) { r["vouchers"] = Json::array({voucher("s1", "")}); }, kBill},
      {"unavailable without lists", [](Json& r) { r = Json{{"question_id", "supplier.billing"}, {"selections", r["selections"]},
                                                              {"state", "unavailable"}, {"reason", "No purchases synced."}}; }, ""},
      {"unavailable with another company's entry", [](Json& r) {
         // An unavailable reply may lack its sections, but entries it does carry are still
         // checked. The summary and supplier rows are removed so that the foreign entry is the
         // only thing left to refuse.
         r["state"] = "unavailable";
         r.erase("summary");
         r.erase("supplier_rows");
         r["vouchers"] = Json::array({voucher("s1", "v1")});
         r["vouchers"][0]["company_guid"] = "co-2";
       }, kBill},
  };
  // The second argument builds a new reply on request, so the cases do not share a mutated one.
  expectEachRefusal(cases, [] { return reply(); }, [&](const Json& r) { return failure(r, all); });
  // One supplier: another supplier's row or entry is refused.
  const sb::Request his{u"co-1"_s, u"20230401"_s, u"20240331"_s, u"s1"_s};
  EXPECT_EQ(failure(reply("s1"), his), QString());
  Json r = reply("s1");
  // The company still matches, so the refusal rests only on the entry's ledger differing from the
  // s1 that was asked for.
  r["vouchers"][1]["ledger_guid"] = "s2";
  EXPECT_EQ(failure(r, his), QString::fromUtf8(kBill));
  r = reply("s1");
  // Brings in the rows of the all-suppliers reply, which include s2. They would pass in a request
  // without a ledger.
  r["supplier_rows"] = reply()["supplier_rows"];
  EXPECT_EQ(failure(r, his), QString::fromUtf8(kSupplier));
  // Comparing the text fixes the order of the keys too. The ledger is sent only when one is set,
  // and the scripted call below relies on that to tell the two kinds of request apart.
  EXPECT_EQ(sb::request(his).dump(), R"({"company_guid":"co-1","from_ymd":"20230401","to_ymd":"20240331","ledger_guid":"s1"})");
}

// Inputs for all suppliers, with neither a ledger nor a supplier name. Tests for one supplier copy
// this and fill those in.
const sb::PageInputs kAll{u"co-1"_s, u"Sahyadri Traders"_s, u"20230401"_s, u"20240331"_s, std::nullopt, std::nullopt};

pv::Built built(const Json& r, const sb::PageInputs& in = kAll) { return sb::page(in, Answer::Ready, r, pv::Layout{}); }

TEST(SupplierBillingPage, AllSuppliersOneSupplierAndStates) {
  pv::Built b = built(reply());
  EXPECT_EQ(b.title, u"Supplier billing"_s);
  EXPECT_EQ(b.find(u"supplier-billing-title"_s)->text, u"How much did suppliers bill us?"_s);
  // The period element carries the from date in its raw YYYYMMDD form, unlike the entry dates
  // further down, which are formatted.
  EXPECT_EQ(b.find(u"supplier-billing-period"_s)->text, u"20230401"_s);
  EXPECT_EQ(b.find(u"supplier-billing-coverage"_s)->text, u"Bills booked to suppliers."_s) << "coverage.note when no coverage_note";
  EXPECT_EQ(b.find(u"supplier-billing-counts"_s)->text, u"12 bookings · 1 returns"_s);
  // The reply gives this amount as the text "5000.00"; the page parses it and formats it with the
  // currency sign and grouping.
  EXPECT_EQ(b.find(u"supplier-billing-returns"_s)->amount, u"₹5,000.00"_s);
  EXPECT_EQ(b.find(u"supplier-billing-category-0"_s)->detail, u"12 bookings"_s);
  EXPECT_FALSE(b.find(u"supplier-billing-checking"_s)) << "0 unclassified: no \"Needs checking\"";
  EXPECT_EQ(b.find(u"supplier-billing-by-supplier"_s)->caption, u"Find supplier"_s);
  EXPECT_EQ(b.tapOf(u"supplier-billing-by-supplier"_s)->action, u"find"_s);
  EXPECT_EQ(b.find(u"supplier-billing-supplier-s1"_s)->text, u"Mehta Steels"_s);
  EXPECT_EQ(b.find(u"supplier-billing-supplier-s1"_s)->detail, u"7 bookings · 1 returns"_s);
  // The element's id is built from the ledger, but the tap's argument is the row's index in
  // supplier_rows as text: s2 is the second row, hence "1". The argument is therefore tied to the
  // order of the reply that the page was built from.
  EXPECT_EQ(b.tapOf(u"supplier-billing-supplier-s2"_s)->arg, u"1"_s);
  EXPECT_FALSE(b.find(u"supplier-billing-entries"_s)) << "no \"Original entries\" for all suppliers";
  // "Needs checking" from a count given as text; no suppliers: the empty card.
  Json r = reply();
  // The count is text here, and it still has to count as 2 for the section to appear.
  r["summary"]["unclassified_count"] = "2";
  r["summary"]["unclassified_credit_amount"] = 1500;
  r["supplier_rows"] = Json::array();
  // The reply now holds both coverage_note and coverage.note, and the first must win.
  r["coverage_note"] = "Purchase bills only.";
  b = built(r);
  EXPECT_TRUE(b.find(u"supplier-billing-checking"_s));
  EXPECT_EQ(b.find(u"supplier-billing-unclassified-credit"_s)->amount, u"₹1,500.00"_s);
  EXPECT_EQ(b.find(u"supplier-billing-no-suppliers"_s)->text, u"No supplier bills or bookings in this period."_s);
  EXPECT_EQ(b.find(u"supplier-billing-coverage"_s)->text, u"Purchase bills only."_s);
  // One supplier: his name from the reply, else the one given, else "Supplier"; no "By supplier".
  sb::PageInputs one = kAll;
  // Only the ledger is set, not a name, so the title checked next can come only from the reply.
  one.ledgerGuid = u"s1"_s;
  b = built(reply("s1"), one);
  EXPECT_EQ(b.find(u"supplier-billing-title"_s)->text, u"Mehta Steels"_s);
  EXPECT_FALSE(b.find(u"supplier-billing-by-supplier"_s));
  EXPECT_EQ(b.find(u"supplier-billing-entries"_s)->text, u"Original entries"_s);
  EXPECT_EQ(b.find(u"supplier-billing-entry-0-title"_s)->text, u"Purchase bill · PB-v1"_s);
  EXPECT_EQ(b.find(u"supplier-billing-entry-0"_s)->text, u"15-Jan-2024"_s);
  EXPECT_EQ(b.find(u"supplier-billing-entry-0"_s)->detail, u"Purchase Accounts"_s);
  // An ASSERT is used because the next line reads through the result, which is empty when the
  // element has no tap.
  ASSERT_TRUE(b.tapOf(u"supplier-billing-entry-0"_s));
  EXPECT_EQ(b.tapOf(u"supplier-billing-entry-0"_s)->voucherGuid, u"v1"_s);
  ASSERT_TRUE(b.tapOf(u"supplier-billing-entry-0-journey"_s)) << "a journey map gives the link";
  EXPECT_EQ(b.tapOf(u"supplier-billing-entry-0-journey"_s)->inputs["asOn"], "20240331") << "the period's end as the as-on";
  EXPECT_FALSE(b.find(u"supplier-billing-entry-1-journey"_s));
  r = reply("s1");
  // Taking the name out of the reply shows the last fallback, "Supplier", as the inputs hold no
  // name either. The same reply is then built again with a name in the inputs, which takes over.
  // The names arrive in capitals and are shown in title case.
  r.erase("supplier_name");
  EXPECT_EQ(built(r, one).find(u"supplier-billing-title"_s)->text, u"Supplier"_s);
  one.supplierName = u"RAVI TRADERS"_s;
  EXPECT_EQ(built(r, one).find(u"supplier-billing-title"_s)->text, u"Ravi Traders"_s);
  // A null Json stands for the absence of a reply in the pending and failed states.
  static const Json kNone;
  EXPECT_EQ(sb::page(one, Answer::Pending, kNone, {}).find(u"supplier-billing-title"_s)->text, u"Ravi Traders"_s) << "before a reply";
  r["vouchers"] = Json::array();
  EXPECT_EQ(built(r, one).find(u"supplier-billing-no-entries"_s)->text, u"No supplier entries in this period."_s);
  // States: reading (a bar, no body), failed, unavailable with its reason, partial with its note.
  b = sb::page(kAll, Answer::Pending, kNone, {});
  EXPECT_TRUE(b.find(u"supplier-billing-progress"_s));
  EXPECT_FALSE(b.find(u"supplier-billing-net"_s));
  EXPECT_EQ(sb::page(kAll, Answer::Failed, kNone, {}).find(u"supplier-billing-failed"_s)->text, u"This answer could not be read."_s);
  r = reply();
  // The summary is still in the reply, yet the net figure must not be drawn. The page goes by the
  // state and not by which sections happen to be present.
  r["state"] = "unavailable";
  r["reason"] = "No purchases synced.";
  b = built(r);
  EXPECT_EQ(b.find(u"supplier-billing-reason"_s)->text, u"No purchases synced."_s);
  EXPECT_FALSE(b.find(u"supplier-billing-net"_s));
  // The same reply with a partial state shows its reason under another element id, so a note on a
  // partial answer is told apart from an unavailable one.
  r["state"] = "partial";
  r["reason"] = "Two suppliers are left out.";
  EXPECT_EQ(built(r).find(u"supplier-billing-partial"_s)->text, u"Two suppliers are left out."_s);
}

// Plays the server: it records each request and answers with a reply that fits it. The route's
// lambda holds this, so a Script must stay at its address for as long as the route can be called;
// a copy's route would still write to the original.
struct Script {
  std::vector<Json> calls;
  CallRoutePtr route = makeCallRoute([this](QString name, Json q) -> QCoro::Task<Json> {
    // A call by another name throws, so a page that sends the wrong request gets no usable answer.
    if (name != sb::kCallName) throw std::runtime_error("not scripted");
    calls.push_back(q);
    // A request without ledger_guid means all suppliers, and one with it gets the reply for that
    // supplier.
    Json r = reply(q.contains("ledger_guid") ? std::optional<std::string>(q["ledger_guid"].get<std::string>()) : std::nullopt);
    // The dates are echoed from the request because check() refuses a reply for another period.
    // With the fixed dates of reply(), the page would fail as soon as a test changed the period.
    r["selections"]["from_ymd"] = q["from_ymd"];
    r["selections"]["to_ymd"] = q["to_ymd"];
    co_return r;
  });
};

// Joins the billing page's state to the script and replaces the app services with a recorder, so
// the tests can see which picker and which vouchers the page asked for.
class BillingScreen : public PayablesPageFixture<SupplierBillingState, Script> {
 protected:
  BillingScreen() {
    // The chooser gives what the test set; vouchers are recorded.
    struct Scripted : PayablesServices {
      explicit Scripted(BillingScreen* t) : t(t) {}
      // Answers at once with the test's choice. Until a test sets pickedSupplier it is an invalid
      // QVariant, which stands for a picker closed without a choice.
      QCoro::Task<QVariant> pushAwait(QString id, QVariantMap p) override {
        t->pickerAsked.push_back({id, p});
        co_return t->pickedSupplier;
      }
      QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions) override {
        t->vouchers.push_back(r.voucherGuid);
        co_return;
      }
      // A plain pointer back to the fixture, which does not keep it alive. The services may be
      // called only while the test that registered them is running.
      BillingScreen* t;
    };
    // Registration happens in the constructor, so the screens are known before a test body calls
    // open().
    registerPayablesScreens(std::make_shared<Scripted>(this));
  }
  // As the Question Bank pushes it: the question's period, no supplier preselected.
  void open() {
    // The ledger is passed as an empty string, not left out. The first recorded call below has no
    // ledger_guid, so the page must treat empty as no supplier. rpc hands the page the script's
    // route, which is how its calls are recorded.
    Navigator::instance().open(sb::kScreenId, {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri Traders"_s},
                                               {u"fromYmd"_s, u"20230401"_s}, {u"toYmd"_s, u"20240331"_s}, {u"ledgerGuid"_s, QString()},
                                               {u"supplier"_s, QString()}, {u"rpc"_s, QVariant::fromValue(script->route)}});
    settle();
  }
  std::vector<std::pair<QString, QVariantMap>> pickerAsked;
  QVariant pickedSupplier;
  QStringList vouchers;
};

TEST_F(BillingScreen, PeriodsSuppliersAndEntries) {
  host();
  open();
  SupplierBillingState* all = state();
  ASSERT_TRUE(all) << "the page on its id";
  ASSERT_EQ(script->calls.size(), 1u);
  // Compares the whole request, so an extra key such as an empty ledger_guid would fail here.
  EXPECT_EQ(script->calls[0], (Json{{"company_guid", "co-1"}, {"from_ymd", "20230401"}, {"to_ymd", "20240331"}}));
  EXPECT_TRUE(shown(u"supplier-billing-supplier-s1"_s));
  EXPECT_TRUE(shown(u"final-date-applied"_s)) << "the period control in the header";
  EXPECT_TRUE(h->warnings().isEmpty()) << h->warnings().join('\n').toStdString();
  // The same period sends nothing; another reads it.
  all->choosePeriod({{u"fromYmd"_s, u"20230401"_s}, {u"toYmd"_s, u"20240331"_s}});
  h->settleLayout();
  // The count is still 1, which shows that choosing the period already held is recognised and does
  // not read again.
  EXPECT_EQ(script->calls.size(), 1u);
  all->choosePeriod({{u"fromYmd"_s, u"20240101"_s}, {u"toYmd"_s, u"20240331"_s}, {u"label"_s, u"This quarter"_s}});
  settle();
  ASSERT_EQ(script->calls.size(), 2u);
  EXPECT_EQ(script->calls[1]["from_ymd"], "20240101");
  // A supplier row opens his page with the held period over the same call.
  all->tap(u"supplier-billing-supplier-s1"_s);
  settle();
  // state() now gives the page on top. all stays usable because his page was pushed over the first
  // one and did not replace it.
  SupplierBillingState* his = state();
  ASSERT_TRUE(his);
  ASSERT_NE(his, all);
  ASSERT_EQ(script->calls.size(), 3u);
  // The from date is the 20240101 chosen a moment ago, not the 20230401 the page was opened with,
  // so the supplier page takes over the period currently held.
  EXPECT_EQ(script->calls[2], (Json{{"company_guid", "co-1"}, {"from_ymd", "20240101"}, {"to_ymd", "20240331"}, {"ledger_guid", "s1"}}));
  EXPECT_EQ(his->inputs().supplierName, u"MEHTA STEELS"_s);
  EXPECT_EQ(his->call(), all->call());
  EXPECT_FALSE(shown(u"supplier-billing-by-supplier"_s));
  // An entry opens its voucher; his period changes leave the page under him alone.
  his->tap(u"supplier-billing-entry-1"_s);
  h->settleLayout();
  EXPECT_EQ(vouchers, QStringList{u"v2"_s});
  his->choosePeriod({{u"fromYmd"_s, u"20240301"_s}, {u"toYmd"_s, u"20240331"_s}});
  settle();
  EXPECT_EQ(all->inputs().fromYmd, u"20240101"_s);
  Navigator::instance().back();
  h->settleLayout();
  // "Find supplier": a closed picker opens nothing; a pick opens his page.
  const size_t before = script->calls.size();
  all->tap(u"supplier-billing-by-supplier"_s);
  h->settleLayout();
  ASSERT_EQ(pickerAsked.size(), 1u);
  EXPECT_EQ(pickerAsked[0].first, u"supplierPicker"_s);
  // Nothing was picked, so the same page must still be on top, with no further call sent.
  EXPECT_EQ(state(), all);
  EXPECT_EQ(script->calls.size(), before);
  // The picker's answer uses the keys ledger_guid and supplier, and the page reads his ledger from
  // the first.
  pickedSupplier = QVariantMap{{u"ledger_guid"_s, u"s2"_s}, {u"supplier"_s, u"KAPOOR TIMBER"_s}};
  all->tap(u"supplier-billing-by-supplier"_s);
  settle();
  // A new page must be on top before its inputs are read; otherwise the checks below would look at
  // the page for all suppliers.
  ASSERT_NE(state(), all);
  EXPECT_EQ(state()->inputs().ledgerGuid, u"s2"_s);
  EXPECT_EQ(script->calls.back()["ledger_guid"], "s2");
}

TEST_F(BillingScreen, Screenshots) {
  // The lambda opens the page anew for each look, so a supplier page left over from one look is
  // not the starting point of the next.
  inEveryLook(u"payables_billing"_s, [&](const QString& name) {
    open();
    // Inside a lambda a failed ASSERT returns from the lambda only, which is enough to avoid
    // reading a missing state below.
    ASSERT_TRUE(state());
    expectDrawnClean(name);
    // The second picture is of the supplier page, reached by the same tap as in the test above, so
    // it has entries to draw where the first has suppliers.
    state()->tap(u"supplier-billing-supplier-s1"_s);
    settle();
    expectSavedClean(name + u"_supplier"_s);
  });
}

}  // namespace payables_billing_test
