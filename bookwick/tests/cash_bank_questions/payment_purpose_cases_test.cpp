// What the money was paid for: the reply checks as one table of refusals, the reads and their tokens over a
// scripted call, the pages as parts (titles, notes, amounts, the card and check pages, the day page), and
// the page offscreen, photographed.
#include "final/question_bank/cash_bank/payment_purpose_screen.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/qb/qb_widgets.h"
#include "kits/voucher_door/voucher_door.h"
#include "tests/support/shown_item.h"
#include "tests/cash_bank_questions/cash_bank_question_fixtures.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace payment_purpose_cases_test {

using namespace cash_bank_question_fixtures;
using namespace Qt::StringLiterals;
namespace pp = payment_purpose;

// The month, number and type are the same for every voucher built here, so tests tell vouchers
// apart by GUID alone. The date falls inside the default period, 1 April to 30 June 2024.
Json voucherOf(const std::string& guid, const char* amount = "600.00") {
  return Json{{"voucher_guid", guid}, {"voucher_type", "Payment"}, {"voucher_number", "12"}, {"amount", amount}, {"date", "20240510"}};
}
// The amount is Json so that a caller can pass text or a number. May carries the whole amount and
// one voucher named "v-" plus the ledger GUID; June carries 0.20, an empty voucher list and no
// entry in month_voucher_counts. The page tests rely on that difference: May gets a voucher note,
// June gets none, and July has no month at all.
Json partyOf(const std::string& guid, const char* name, Json amount, const char* kind = "recorded_party_bookings") {
  return Json{{"company_guid", kCompany},
              {"ledger_guid", guid},
              {"ledger_name", name},
              {"amount", amount},
              {"group", "Sundry Creditors"},
              {"purpose", {{"label", "Paid to suppliers"}, {"detail_kind", kind}}},
              {"months", Json::array({Json{{"month", "202405"}, {"amount", amount}, {"vouchers", Json::array({voucherOf("v-" + guid)})}},
                                      Json{{"month", "202406"}, {"amount", "0.20"}, {"vouchers", Json::array()}}})},
              {"month_voucher_counts", {{"202405", 1}}}};
}
// It names no money_ledger_guid, so a reply to it that echoes a ledger is refused as out of scope.
Json request(const char* id = "cash_bank.payment_purpose.v1") {
  return Json{{"report_id", id}, {"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", "20240630"}, {"money_scope", "all"}};
}
// An answer that passes validate as it stands, so each test changes only what it is about. The
// total is the two parties together: 1200.50 + 0.20 = 1200.70.
Json answerOf(const char* id = "cash_bank.payment_purpose.v1") {
  // Both parties go in twice, as separate copies, once in rows and once under their purpose.
  // Editing one copy leaves the other as it was, so a test that changes a party for the tapped
  // page has to edit purpose_rows too.
  const Json a = partyOf("g-a", "SHREE GANESH TRADERS", "1200.50"), b = partyOf("g-b", "Tiny Ledger", "0.20", "other");
  return Json{{"question_id", id},
              {"selections", {{"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", "20240630"}, {"money_scope", "all"}}},
              {"rows", Json::array({a, b})},
              {"purpose_rows", Json::array({Json{{"category", "supplier"}, {"label", "Suppliers"}, {"amount", "1200.50"}, {"ledger_count", 1}, {"rows", Json::array({a})}},
                                            Json{{"category", "other"}, {"label", "Other payments"}, {"amount", "0.20"}, {"ledger_count", 3}, {"rows", Json::array({b})}}})},
              {"tags", Json::object()},
              {"single_month", false},
              {"state", "available"},
              {"total", "1200.70"},
              {"unallocated", "-15.00"}};
}
// The amount is echoed in cash_row and must equal the party's own as the same kind of Json value,
// which is why it comes in as Json. Everything else is fixed for ledger g-a over the default
// period, with one booked head, h1, holding one voucher in May.
Json detailOf(const Json& amount, const char* id = "cash_bank.payment_purpose.v1") {
  Json heads = Json::array();
  return Json{{"question_id", id},
              {"tags", Json::object()},
              {"cash_selections", {{"company_guid", kCompany}, {"from_date", "20240401"}, {"to_date", "20240630"}, {"money_scope", "all"}}},
              {"cash_row", {{"ledger_guid", "g-a"}, {"company_guid", kCompany}, {"amount", amount}}},
              {"measure", "recorded_party_booking_evidence"},
              {"booked_heads",
               {{"state", "available"},
                {"recorded_party_credit_total", "5000.00"},
                {"purpose_heads", Json::array({Json{{"ledger_guid", "h1"}, {"ledger_name", "PURCHASE ACCOUNT"}, {"evidence_amount", "5000.00"},
                                                    {"months", Json::array({Json{{"month", "202405"}, {"evidence_amount", "5000.00"},
                                                                                 {"vouchers", Json::array({Json{{"voucher_guid", "pv"}, {"voucher_number", "12"}, {"evidence_amount", "5000.00"}}})}}})}}})},
                {"other_bookings", Json::array()},
                {"tax_support", Json::array()},
                {"unclassified_vouchers", Json::array()}}}};
}

// Turns a check into a comparable sentence: the refusal's text, or an empty string when the check
// accepts. Only FormatError is caught, so any other exception leaves here and fails the test
// instead of passing as a refusal.
QString refusal(const std::function<void()>& f) {
  try {
    f();
  } catch (const FormatError& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

// Each row edits one thing in an accepted reply and names the sentence it must be refused with; an
// empty sentence means the edit must still be accepted.
TEST(PaymentPurposeReplyChecks, RefusalsAsOneTable) {
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;
    QString sentence;
  };
  // The first sentence is for a reply that does not fit the request or is malformed at its top
  // level, the second for a fault inside one of its rows.
  const QString scope = pp::kAnswerScope, identity = pp::kLedgerIdentity;
  // The accepted edits mark the limits of the check. A null ledger echo counts as none, a missing
  // total passes once the state is unavailable, and the parties under purpose_rows are not looked
  // at, so a foreign company and the amount "x" pass there. The same faults under rows are
  // refused.
  const std::vector<Case> cases = {
      {"as sent", [](Json&) {}, {}},
      {"another question", [](Json& r) { r["question_id"] = "cash_bank.cash_spent.v1"; }, scope},
      {"a ledger echoed unasked", [](Json& r) { r["selections"]["money_ledger_guid"] = "g-bank"; }, scope},
      {"a null ledger echo", [](Json& r) { r["selections"]["money_ledger_guid"] = nullptr; }, {}},
      {"another scope", [](Json& r) { r["selections"]["money_scope"] = "cash"; }, scope},
      {"no total, available", [](Json& r) { r.erase("total"); }, scope},
      {"no total, unavailable", [](Json& r) { r.erase("total"), r["state"] = "unavailable"; }, {}},
      {"a text total", [](Json& r) { r["total"] = "12,00"; }, scope},
      {"single_month as text", [](Json& r) { r["single_month"] = "true"; }, scope},
      {"tags missing", [](Json& r) { r.erase("tags"); }, scope},
      {"a row of another company", [](Json& r) { r["rows"][0]["company_guid"] = "other"; }, identity},
      {"an empty GUID", [](Json& r) { r["rows"][1]["ledger_guid"] = ""; }, identity},
      {"a text amount", [](Json& r) { r["rows"][0]["amount"] = "twelve"; }, identity},
      {"months not a list", [](Json& r) { r["rows"][0]["months"] = Json::object(); }, identity},
      {"purpose rows unchecked", [](Json& r) { r["purpose_rows"][0]["rows"][0]["company_guid"] = "other", r["purpose_rows"][0]["rows"][0]["amount"] = "x"; }, {}},
  };
  for (const Case& c : cases) {
    // A new answer for each case, because the edit changes it in place and would otherwise carry
    // over into the next row.
    Json r = answerOf();
    c.edit(r);
    EXPECT_EQ(refusal([&] { pp::validate(r, request()); }), c.sentence) << c.what;
  }
  // The detail: 1200.5 against "1200.50" differs; the head's amount and scope likewise.
  Json asked = request();
  // The detail is asked for one ledger, so the request gains the GUID that the reply's cash_row
  // has to repeat.
  asked["ledger_guid"] = "g-a";
  const Json party = partyOf("g-a", "A", "1200.50");
  EXPECT_EQ(refusal([&] { pp::validateDetail(detailOf("1200.50"), asked, party); }), QString());
  EXPECT_EQ(refusal([&] { pp::validateDetail(detailOf(1200.5), asked, party); }), pp::kDetailScope);
  Json otherLedger = detailOf("1200.50");
  // The amount still agrees here, so the ledger GUID alone causes the refusal.
  otherLedger["cash_row"]["ledger_guid"] = "g-b";
  EXPECT_EQ(refusal([&] { pp::validateDetail(otherLedger, asked, party); }), pp::kDetailScope);
  const Json head{{"ledger_guid", "fuel"}, {"amount", "300.00"}};
  // Only the selections are borrowed from detailOf, so the "1" passed to it never reaches the head
  // reply.
  Json headReply{{"question_id", "cash_bank.payment_purpose.v1"}, {"selected_activity", head}, {"cash_selections", detailOf("1")["cash_selections"]}};
  EXPECT_EQ(refusal([&] { pp::validateHead(headReply, asked, head); }), QString());
  // "300" and "300.00" are the same sum but different text, and the head must repeat the amount
  // exactly as it was asked.
  headReply["selected_activity"]["amount"] = "300";
  EXPECT_EQ(refusal([&] { pp::validateHead(headReply, asked, head); }), pp::kCardScope);
}

TEST(PaymentPurposePagesCases, WordsAndAmounts) {
  // Only the supplier category has its own noun, with a plural from the count; expenses are
  // counted in ledgers. The count comes from ledger_count, as no rows are given here.
  EXPECT_EQ(pp::groupNote(Json{{"category", "supplier"}, {"ledger_count", 1}}), u"1 supplier"_s);
  EXPECT_EQ(pp::groupNote(Json{{"category", "supplier"}, {"ledger_count", 3}}), u"3 suppliers"_s);
  EXPECT_EQ(pp::groupNote(Json{{"category", "expenses"}, {"ledger_count", 1}}), u"1 ledger"_s);
  // 0.20 reads as the compact zero: the exact amount; 0 keeps the compact text; -15 signed.
  const Json small = "0.20", zero = 0, negative = "-15.00";
  EXPECT_EQ(pp::rowAmount(&small, true).text, u"₹0.20"_s);
  EXPECT_TRUE(pp::rowAmount(&small, true).exact);
  // A true zero has nothing to lose by being shortened, so it keeps the compact text and exact
  // stays false. A sum that only looks like zero when shortened must show its real figure instead.
  EXPECT_EQ(pp::rowAmount(&zero, true).text, QbMoney::compact(0.0));
  EXPECT_FALSE(pp::rowAmount(&zero, true).exact);
  EXPECT_EQ(pp::rowAmount(&negative, false).text, u"-₹15.00"_s);
  // A missing amount is never shown as zero. The second argument picks the form: words when it is
  // false, a dash when it is true.
  EXPECT_EQ(pp::rowAmount(nullptr, false).text, u"Not available"_s);
  EXPECT_EQ(pp::rowAmount(nullptr, true).text, u"—"_s);
  // The type comes from original_voucher when the reply has one; without it the plain word
  // "Voucher" stands before the number.
  EXPECT_EQ(pp::voucherName(Json{{"voucher_number", "12"}}), u"Voucher 12"_s);
  EXPECT_EQ(pp::voucherName(Json{{"voucher_number", "7"}, {"original_voucher", {{"voucher_type", "Journal"}}}}), u"Journal 7"_s);
  // At normal text size the boundary is 290: 289 stacks and 290 does not. At scale 1.3 even a
  // width of 600 stacks, so a change to the width limit alone does not cover enlarged text.
  EXPECT_TRUE(pp::rowStacked(289, 1.0));
  EXPECT_FALSE(pp::rowStacked(290, 1.0));
  EXPECT_TRUE(pp::rowStacked(600, 1.3));
  // Scope and ledger are joined by a colon, and a null ledger leaves the scope alone.
  // chooseAccount takes this same form, as the account change in the cash-spent test shows.
  EXPECT_EQ(pp::optionValue(Json{{"money_scope", "account"}, {"money_ledger_guid", "g-cash"}}), u"account:g-cash"_s);
  EXPECT_EQ(pp::optionValue(Json{{"money_scope", "bank"}, {"money_ledger_guid", nullptr}}), u"bank"_s);
  // The month is found from a full date: 20240601 leads to month 202406 and its 0.20. July is not
  // among the party's months, so nothing comes back rather than a month of zero.
  EXPECT_EQ(pp::monthFor(partyOf("g", "x", "1"), u"20240601"_s).value()["amount"], "0.20");
  EXPECT_FALSE(pp::monthFor(partyOf("g", "x", "1"), u"20240701"_s));
}

// The parts of the page now shown, by key.
QVariantMap partAt(const PaymentPurposeScreenState& s, const QString& key) {
  // Returns the first part with the key, or an empty map when none is shown, which is how the
  // tests assert absence. A value read from an empty map converts to an empty string, 0 or false.
  for (const QVariant& v : s.parts())
    if (v.toMap().value(u"key"_s) == key) return v.toMap();
  return {};
}
bool hasText(const PaymentPurposeScreenState& s, const QString& text) {
  // The whole text has to match, not a piece of it. Tests that look for a fragment go through the
  // parts themselves.
  for (const QVariant& v : s.parts())
    if (v.toMap().value(u"text"_s) == text) return true;
  return false;
}

// Runs the page state against a scripted call. The script reads the members below at the moment of
// each call, so a test first changes answer, detail or a flag and then triggers the read that
// should see it.
struct PaymentPurposePages : ::testing::Test {
  void SetUp() override {
    rpc.answer = [this](const QString& name, const Json& p) -> Json {
      // The period control's quick periods: none here, it keeps its keys.
      if (name == u"getFinalDatePeriods"_s) {
        // Counted before the refusal, so a test can see that the periods were asked for through
        // this call even though the read fails.
        ++periodReads;
        throw std::runtime_error("no periods");
      }
      if (name == u"getFinalPaymentPurposeDetail"_s) {
        // Two reads share this call name. A request with evidence_ledger_guid asks for one
        // spending head of a card; one without it asks for the party's detail.
        if (p.contains("evidence_ledger_guid")) {
          if (headFails) throw std::runtime_error("offline");
          // The head's amount is always 100.00. A head reply must repeat the amount it was asked
          // for, so the spending rows in the tests are 100.00 each as well.
          return Json{{"question_id", p["report_id"]}, {"selected_activity", {{"ledger_guid", p["evidence_ledger_guid"]}, {"ledger_name", "FUEL"}, {"amount", "100.00"},
                                                            {"months", Json::array({Json{{"month", "202406"}, {"amount", "100.00"},
                                                                                         {"vouchers", Json::array({Json{{"voucher_guid", "cj"}, {"voucher_type", "Journal"}, {"voucher_number", "3"}, {"selected_purpose_amount", "100.00"}}})}}})}}},
                      {"cash_selections", {{"company_guid", kCompany}, {"from_date", p["from_date"]}, {"to_date", p["to_date"]}, {"money_scope", p["money_scope"]}}},
                      {"merchant_bookings", {{"purpose_heads", Json::array()}}}};
        }
        if (detailFails) throw std::runtime_error("offline");
        // Works on a copy and echoes the request's period, scope and ledger, so the prepared
        // detail fits whatever the page asks. The amount is left as the test set it; that is how a
        // test sends a detail whose amount disagrees with the party.
        Json d = detail;
        d["question_id"] = p["report_id"];
        d["cash_selections"]["money_scope"] = p["money_scope"];
        d["cash_selections"]["from_date"] = p["from_date"];
        d["cash_selections"]["to_date"] = p["to_date"];
        // Echoed only when asked, since the main answer's check refuses a ledger that the request
        // did not name.
        if (p.contains("money_ledger_guid")) d["cash_selections"]["money_ledger_guid"] = p["money_ledger_guid"];
        d["cash_row"]["ledger_guid"] = p["ledger_guid"];
        return d;
      }
      // Despite its name the flag stays on until the test clears it. It affects only the main
      // answer, because the period and detail reads have left the function above.
      if (failNext) throw std::runtime_error("offline");
      // The copy keeps the test's answer unchanged while the selections follow the request.
      // Without these echoes a changed period or account would be refused by the scope check.
      Json r = answer;
      r["question_id"] = p["report_id"];
      r["selections"]["from_date"] = p["from_date"];
      r["selections"]["to_date"] = p["to_date"];
      r["selections"]["money_scope"] = p["money_scope"];
      if (p.contains("money_ledger_guid")) r["selections"]["money_ledger_guid"] = p["money_ledger_guid"];
      return r;
    };
    // Set before any test opens the page, so every voucher tap is recorded here.
    s.setServices(services());
    s.setShown(true);
  }
  // The vouchers opened and the calls they were given, kept on the page.
  class Recorded : public PaymentPurposeServices {
   public:
    explicit Recorded(PaymentPurposePages& page) : page_(page) {}
    // Pushes to both lists together, so the entries at one index belong to the same opened
    // voucher.
    QCoro::Task<void> openVoucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
      page_.vouchers.push_back(r.voucherGuid);
      page_.rpcs.push_back(o.snapshotRpc);
      co_return;
    }

   private:
    // A plain reference to the fixture, so this object must not be used after the fixture is gone.
    // The page state that holds it is the fixture's last member and is destroyed first.
    PaymentPurposePages& page_;
  };
  PaymentPurposeServicesPtr services() { return std::make_shared<Recorded>(*this); }
  // Opens the page and waits for the read to end either way, so a refused answer ends the wait at
  // once instead of running out the three seconds. The ASSERT leaves only this function, so a test
  // that depends on success checks the status itself.
  void open(const char* id = "cash_bank.payment_purpose.v1", const char* from = "20240401", const char* to = "20240630") {
    s.open(PaymentPurposeScreenState::Inputs{QString::fromLatin1(id), u"What did we pay for?"_s, QString::fromLatin1(kCompany), u"SAHYADRI TRADING"_s,
                                             QString::fromLatin1(from), QString::fromLatin1(to), u"all"_s, std::nullopt, route});
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded || s.status() == ScreenState::Status::Failed; }, 3000));
  }
  // True once no detail is loading, whether it arrived or failed; callers then look at detail or
  // detailFailed to learn which.
  bool detailSettled() {
    return QTest::qWaitFor([&] { return !s.drill().detailLoading; }, 3000);
  }
  Json answer = answerOf();
  // The amount agrees with party g-a only, the party whose details the tests open.
  Json detail = detailOf("1200.50");
  bool failNext = false, detailFails = false, headFails = false;
  int periodReads = 0;
  ScriptedRoute rpc;
  // Taken from rpc, so it has to be declared after it: members are initialised in the order they
  // are declared.
  CallRoutePtr route = rpc.route();
  std::vector<QString> vouchers;
  std::vector<CallRoutePtr> rpcs;
  // Declared last so that it is destroyed first, while the script, the route and the recording
  // lists it may still reach are alive.
  PaymentPurposeScreenState s;
};

// Walks from the groups down to one voucher, then through the bookings to their vouchers, and back
// out one step at a time.
TEST_F(PaymentPurposePages, MainPageLedgerAndBookings) {
  open();
  EXPECT_EQ(s.title(), u"Payments"_s);
  EXPECT_TRUE(s.leavesDirectly());
  EXPECT_EQ(partAt(s, u"payment-group-supplier"_s).value(u"name"_s).toString(), u"Paid to suppliers"_s);
  EXPECT_EQ(partAt(s, u"payment-group-supplier"_s).value(u"note"_s).toString(), u"1 supplier"_s);
  // The answer lists a single ledger under this purpose but gives a ledger_count of 3, so the note
  // follows the count and not the rows.
  EXPECT_EQ(partAt(s, u"payment-group-other"_s).value(u"note"_s).toString(), u"3 ledgers"_s);
  EXPECT_TRUE(hasText(s, u"-₹15.00 is included in total paid but cannot be assigned safely to a party."_s));
  // Outside the cash-spent form: no account control, chart or check even when the reply carries them.
  EXPECT_TRUE(partAt(s, u"cash-spent-reconciliation"_s).isEmpty());
  EXPECT_TRUE(partAt(s, u"cash-spent-chart"_s).isEmpty());
  // A purpose opens to its parties; the party of 0.20 shows it exact.
  s.tap(u"payment-group-other"_s);
  EXPECT_EQ(partAt(s, u"payment-party-g-b"_s).value(u"amount"_s).toString(), u"₹0.20"_s);
  s.tap(u"payment-group-supplier"_s);
  s.tap(u"payment-party-g-a"_s);
  EXPECT_EQ(s.title(), u"Payment details"_s);
  // With a party open, going back has somewhere to go inside the page, so the screen may no longer
  // leave directly.
  EXPECT_FALSE(s.leavesDirectly());
  EXPECT_EQ(partAt(s, u"payment-month-202405"_s).value(u"note"_s).toString(), u"1 vouchers"_s);
  // June has no entry in month_voucher_counts, and an unknown count gives no note rather than a
  // zero.
  EXPECT_EQ(partAt(s, u"payment-month-202406"_s).value(u"note"_s).toString(), QString());
  EXPECT_EQ(partAt(s, u"payment-evidence"_s).value(u"text"_s).toString(), u"Recorded purchase / expense bookings"_s);
  s.tap(u"payment-month-202405"_s);
  EXPECT_EQ(s.title(), u"Payment vouchers"_s);
  s.tap(u"payment-voucher-v-g-a"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return vouchers.size() == 1; }, 2000));
  // The voucher must be read through the same call the page was given, not through another source.
  EXPECT_EQ(rpcs[0], route);
  // Closes the month's vouchers only; the link to the bookings is a part of the ledger page
  // beneath.
  s.back();
  // The bookings: the booked head of one month in a longer period opens on its months, then its vouchers.
  s.tap(u"payment-evidence"_s);
  ASSERT_TRUE(detailSettled());
  EXPECT_EQ(s.title(), u"Payment purpose"_s);
  EXPECT_TRUE(hasText(s, u"Purchase, expense & fixed assets"_s));
  s.tap(u"payment-booked-head-0-h1"_s);
  ASSERT_EQ(s.drill().detailPages.size(), 1u);
  s.tap(u"payment-evidence-row-202405"_s);
  ASSERT_EQ(s.drill().detailPages.size(), 2u);
  // This voucher carries a number but no original_voucher, so it is named with the plain word.
  EXPECT_EQ(partAt(s, u"payment-evidence-row-pv"_s).value(u"name"_s).toString(), u"Voucher 12"_s);
  // Back: the pages, the detail, the ledger, then the screen leaves.
  for (int i = 0; i < 4; ++i) s.back();
  EXPECT_TRUE(s.drill().ledgerGuid.isEmpty());
  EXPECT_FALSE(s.takeBack());
}

// Covers when the page reads again, what it keeps across a read, and which late replies it must
// drop.
TEST_F(PaymentPurposePages, ReadsTokensAndFailures) {
  open();
  // The same period reads nothing; another keeps the open ledger, which the new answer may lack.
  s.openParty(answer["rows"][0]);
  // Counting the scripted calls is how the test proves that a change caused no read.
  const size_t calls = rpc.calls.size();
  FinalDateSelection same;
  same.fromYmd = u"20240401"_s, same.toYmd = u"20240630"_s;
  s.change(same);
  EXPECT_EQ(rpc.calls.size(), calls);
  // Emptied before the change, because the script copies the answer when the call is made.
  answer["rows"] = Json::array();
  FinalDateSelection other = same;
  other.toYmd = u"20240930"_s;
  s.change(other);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded; }, 3000));
  // The ledger stays open though the new answer has no row for it, so the page has to say so
  // instead of showing the old figures.
  EXPECT_TRUE(hasText(s, u"No payment for this ledger in the selected period."_s));
  answer = answerOf();
  // A failed answer read: the retry line and no answer parts.
  failNext = true;
  s.retry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Failed; }, 3000));
  EXPECT_FALSE(partAt(s, u"payment-retry"_s).isEmpty());
  // Cleared before the tap, as the retry would otherwise meet the same failure.
  failNext = false;
  s.tap(u"payment-retry"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded; }, 3000));
  // A detail refused (1200.5 against "1200.50") shows its retry; another party opened drops a late detail.
  detail = detailOf(1200.5);
  s.openParty(s.answer()->at("rows")[0]);
  // This party's detail is asked for by a call of its own; a card party, in the cash-spent test,
  // has its detail read on opening.
  s.readDetail();
  ASSERT_TRUE(detailSettled());
  EXPECT_TRUE(s.drill().detailFailed);
  EXPECT_EQ(partAt(s, u"payment-detail-retry"_s).value(u"text"_s).toString(), u"Supporting details could not load. Retry"_s);
  // This detail is valid for g-a. If it shows up after g-b is opened, it can only be the late
  // reply, so an empty detail proves that the reply was dropped and not refused.
  detail = detailOf("1200.50");
  s.readDetail();
  s.openParty(s.answer()->at("rows")[1]);
  // Nothing happens that could be waited for, so the event loop runs for a short while to let the
  // late reply land.
  QTest::qWait(50);
  EXPECT_FALSE(s.drill().detail);
  EXPECT_FALSE(s.drill().detailFailed);
  // A new name alone reads nothing and keeps the open ledger.
  const size_t before = rpc.calls.size();
  // The end date is again 20240630 although the page was moved to 20240930 in between. Reading
  // nothing here means that these inputs are compared with the ones handed over before, not with
  // the period now shown.
  s.open(PaymentPurposeScreenState::Inputs{u"cash_bank.payment_purpose.v1"_s, u"What did we pay for?"_s, QString::fromLatin1(kCompany), u"RENAMED"_s,
                                           u"20240401"_s, u"20240630"_s, u"all"_s, std::nullopt, route});
  EXPECT_EQ(rpc.calls.size(), before);
  EXPECT_EQ(s.drill().ledgerGuid, u"g-b"_s);
}

// The cash-spent form of the page adds the account choice, the chart, the opening-to-closing
// check, the day page and the card pages.
TEST_F(PaymentPurposePages, CashSpentCardCheckAndDay) {
  answer = answerOf("cash_bank.cash_spent.v1");
  answer["single_month"] = false;
  answer["money_options"] = Json::array({Json{{"money_scope", "all"}, {"money_ledger_guid", nullptr}, {"label", "ALL CASH AND BANK"}},
                                         Json{{"money_scope", "account"}, {"money_ledger_guid", "g-cash"}, {"label", "Cash"}}});
  // 10.00 + 5.00 - 3.00 gives a calculated closing of 12.00, while the recorded closing is 11.99.
  // The difference is 11.99 - 12.00 = -0.01, the smallest that must still be reported.
  answer["reconciliation"] = {{"state", "available"}, {"opening", "10.00"}, {"money_in", "5.00"}, {"money_out", "3.00"},
                              {"calculated_closing", "12.00"}, {"closing", "11.99"}, {"difference", "-0.01"}, {"matches", false}};
  const Json dayParty{{"ledger_guid", "g-a"}, {"ledger_name", "SHREE GANESH TRADERS"}, {"amount", "600.00"}, {"events", Json::array({voucherOf("e1")})}};
  answer["daily_series"] = {{"state", "available"}, {"peak_date", "20240510"},
                            {"days", Json::array({Json{{"date", "20240510"}, {"amount", "600.00"}, {"cumulative", "600.00"}, {"rows", Json::array({dayParty})}, {"events", Json::array({voucherOf("e1")})}}})}};
  // Both copies of the party change together: the taps below open the one under purpose_rows, and
  // rows must not tell a different kind.
  answer["rows"][0]["purpose"]["detail_kind"] = "allocated_card_repayment";
  answer["purpose_rows"][0]["rows"][0]["purpose"]["detail_kind"] = "allocated_card_repayment";
  Json spending = Json::array();
  // Six heads of 100.00 make the 600.00 of charges. Six is one more than the five listed at first,
  // so the link to the full list appears.
  for (int i = 0; i < 6; ++i) spending.push_back({{"ledger_guid", "s" + std::to_string(i)}, {"ledger_name", "HEAD"}, {"amount", "100.00"}});
  detail["measure"] = "allocated_card_repayment";
  detail["card_activity"] = {{"state", "available"}, {"spending_rows", spending}, {"credit_rows", Json::array()}, {"charges", "600.00"},
                             {"credits", "0.00"}, {"net_spending", "600.00"}, {"spending_count", 6}};
  open("cash_bank.cash_spent.v1");
  EXPECT_EQ(partAt(s, u"cash-spent-account-all-null"_s).value(u"current"_s).toInt(), 0);
  EXPECT_FALSE(partAt(s, u"cash-spent-chart"_s).isEmpty());
  // The check: -0.01 needs checking.
  s.tap(u"cash-spent-reconciliation"_s);
  EXPECT_EQ(s.title(), u"Opening to closing"_s);
  EXPECT_TRUE(hasText(s, u"Difference needs checking"_s));
  EXPECT_EQ(partAt(s, u"reconciliation-difference"_s).value(u"amount"_s).toString(), u"-₹0.01"_s);
  s.back();
  // A day: its parties, then one party's vouchers.
  s.openDay(QVariantMap{{u"date"_s, u"20240510"_s}});
  EXPECT_EQ(s.title(), u"Payments on this day"_s);
  EXPECT_FALSE(partAt(s, u"cash-spent-day-party-g-a"_s).isEmpty());
  // With parties on the day, its vouchers stay hidden until a party is tapped.
  EXPECT_TRUE(partAt(s, u"cash-spent-day-voucher-e1"_s).isEmpty());
  s.tap(u"cash-spent-day-party-g-a"_s);
  EXPECT_FALSE(partAt(s, u"cash-spent-day-voucher-e1"_s).isEmpty());
  // The first step back closes the party's vouchers, the second closes the day.
  s.back();
  s.back();
  EXPECT_EQ(s.title(), u"Payments"_s);
  // A card party reads its detail at once: five heads and the link naming six.
  s.tap(u"payment-group-supplier"_s);
  s.tap(u"payment-party-g-a"_s);
  // No tap on the bookings link comes before this: opening a card party starts the read by itself.
  ASSERT_TRUE(detailSettled());
  ASSERT_TRUE(s.drill().detail) << s.drill().detailFailed << " " << rpc.calls.back().first.toStdString();
  // Heads are numbered from 0, so s4 is the fifth and last one listed, and s5 appears only after
  // the full list is opened.
  EXPECT_FALSE(partAt(s, u"card-activity-charge-s4"_s).isEmpty());
  EXPECT_TRUE(partAt(s, u"card-activity-charge-s5"_s).isEmpty());
  EXPECT_EQ(partAt(s, u"card-open-all-spending"_s).value(u"text"_s).toString(), u"Open all 6 spending ledgers"_s);
  s.tap(u"card-open-all-spending"_s);
  EXPECT_FALSE(partAt(s, u"card-activity-charge-s5"_s).isEmpty());
  // A head that fails says so; going back drops a late head reply.
  headFails = true;
  s.tap(u"card-activity-charge-s0"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return hasText(s, u"Supporting expense bookings could not load. Return and tap this ledger to retry."_s); }, 3000));
  // Leaves the failed head first, so that the next tap starts from the list again.
  s.back();
  headFails = false;
  // The reply to this read would be accepted, but the page is left before it is handled. It must
  // not bring the head's page back, so the count is checked after a short wait.
  s.tap(u"card-activity-charge-s1"_s);
  s.back();
  QTest::qWait(50);
  EXPECT_EQ(s.activityPages(), 0);
  // An account change returns to the main page of the new answer, every purpose closed.
  s.chooseAccount(u"account:g-cash"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded; }, 3000));
  EXPECT_TRUE(s.drill().ledgerGuid.isEmpty());
  EXPECT_TRUE(s.expanded().isEmpty());
  EXPECT_EQ(rpc.calls.back().second["money_ledger_guid"], "g-cash");
  EXPECT_FALSE(partAt(s, u"cash-spent-account-account-g-cash"_s).isEmpty());
}

// Groups by parent group: Sundry Creditors, two of its sub-groups and two expense groups, each its own row
// with its own name, opening to its own parties only.
TEST_F(PaymentPurposePages, GroupsByParentGroup) {
  // One purpose group with its single ledger: the category makes the group's key, the label is the
  // server's name for it.
  struct G {
    const char *category, *label, *guid, *ledger;
  };
  // The supplier category goes by a fixed word, while the other four carry "group:" and the parent
  // group's name. The key therefore contains spaces and a colon, and must reach the page
  // unchanged.
  const std::vector<G> groups{{"supplier", "Sundry Creditors", "g-s", "MEHTA STEEL"},
                              {"group:Creditors - Local", "Creditors - Local", "g-l", "RAO PAPERS"},
                              {"group:Creditors - Outstation", "Creditors - Outstation", "g-o", "KAVERI CHEMICALS"},
                              {"group:Direct Expenses", "Direct Expenses", "g-d", "Freight Inward"},
                              {"group:Indirect Expenses", "Indirect Expenses", "g-i", "Rent"}};
  answer["rows"] = Json::array();
  answer["purpose_rows"] = Json::array();
  for (const G& g : groups) {
    // Each group gets one party, so any second key in the list below would have come from another
    // group.
    Json party = partyOf(g.guid, g.ledger, "100.00");
    party["group"] = g.label;
    answer["rows"].push_back(party);
    answer["purpose_rows"].push_back({{"category", g.category}, {"label", g.label}, {"amount", "100.00"}, {"ledger_count", 1}, {"rows", Json::array({party})}});
  }
  open();
  // Collects the keys of the parties now shown, in page order. Comparing the whole list also
  // catches a party that should not be there.
  const auto parties = [&] {
    QStringList out;
    for (const QVariant& v : s.parts())
      if (v.toMap().value(u"key"_s).toString().startsWith(u"payment-party-"_s)) out << v.toMap().value(u"key"_s).toString();
    return out;
  };
  // The label sent is "Sundry Creditors", yet this group shows the page's own wording, because the
  // answer has no groups_label.
  EXPECT_EQ(partAt(s, u"payment-group-supplier"_s).value(u"name"_s).toString(), u"Paid to suppliers"_s);
  EXPECT_EQ(partAt(s, u"payment-group-supplier"_s).value(u"note"_s).toString(), u"1 supplier"_s);
  for (const G& g : groups) {
    const QString key = u"payment-group-"_s + QString::fromUtf8(g.category);
    SCOPED_TRACE(key.toStdString());
    // The std::string makes this compare the text; two plain const char pointers would be compared
    // by address.
    if (g.category != std::string("supplier")) {
      EXPECT_EQ(partAt(s, key).value(u"name"_s).toString().toStdString(), g.label);
      EXPECT_EQ(partAt(s, key).value(u"note"_s).toString().toStdString(), "1 ledger");
    }
    s.tap(key);
    EXPECT_EQ(parties(), QStringList{u"payment-party-"_s + QString::fromUtf8(g.guid)});
    // A second tap closes the group, so the next round starts with no party on the page.
    s.tap(key);
    EXPECT_TRUE(parties().isEmpty());
  }
}

// The edges of the pages, each on an answer or detail of its own.
TEST_F(PaymentPurposePages, PageEdges) {
  // Unavailable without a reason and without groups: the fixed sentence and no "no payments" line.
  answer["state"] = "unavailable";
  // A missing total is accepted only because the state is unavailable; with the state left as
  // available this answer would be refused before the page showed it.
  answer.erase("total");
  answer["purpose_rows"] = Json::array();
  // A zero has nothing to explain, so the sentence about unassigned money must be absent. The loop
  // below searches for a fragment because the full sentence begins with an amount.
  answer["unallocated"] = "0.00";
  open();
  EXPECT_TRUE(hasText(s, u"Payment figures are not available for this selection."_s));
  EXPECT_FALSE(hasText(s, u"No payments in this period."_s));
  for (const QVariant& v : s.parts()) EXPECT_FALSE(v.toMap().value(u"text"_s).toString().contains(u"cannot be assigned safely"_s));

  // The server's groups label names a supplier group by its own label.
  answer = answerOf();
  // With this label present the supplier group takes the label sent with it, "Suppliers", instead
  // of the fixed "Paid to suppliers".
  answer["groups_label"] = "Where the money went";
  s.retry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.status() == ScreenState::Status::Loaded; }, 3000));
  EXPECT_EQ(partAt(s, u"payment-group-supplier"_s).value(u"name"_s).toString(), u"Suppliers"_s);

  // The card repayment view: "true" as text is no fallback, a head without a drill does nothing, and
  // unclassified vouchers show only under partial coverage.
  detail["measure"] = "allocated_card_repayment";
  // used_history_fallback is the text "true" here, and only a real boolean may bring out the line
  // about earlier charges. The unclassified voucher is sent although coverage is complete, so its
  // absence from the page is decided by the coverage.
  detail["evidence"] = {{"repayment_total", "400.00"}, {"used_history_fallback", "true"}, {"basis_from", "20240101"}, {"basis_to", "20240331"},
                        {"state", "available"},
                        {"rows", Json::array({Json{{"ledger_guid", "h1"}, {"ledger_name", "FUEL"}, {"allocated_repayment", "400.00"}}})},
                        {"unallocated_total", "0.00"}, {"coverage", "complete"},
                        {"unclassified_vouchers", Json::array({Json{{"voucher_guid", "u1"}, {"voucher_type", "Journal"}, {"voucher_number", "4"},
                                                                    {"period_debit", "5.00"}, {"period_credit", "0.00"}}})}};
  // No drill for h1 means there is no page behind that head: it must not be tappable, and a tap
  // must add no page.
  detail["purpose_drills"] = Json::object();
  s.openParty(answer["rows"][0]);
  s.readDetail();
  ASSERT_TRUE(detailSettled());
  ASSERT_TRUE(s.drill().detail);
  EXPECT_TRUE(hasText(s, u"Allocation follows recorded card charges. It is not proof that these bills were settled."_s));
  for (const QVariant& v : s.parts()) EXPECT_FALSE(v.toMap().value(u"text"_s).toString().startsWith(u"Allocation uses earlier"_s));
  EXPECT_FALSE(partAt(s, u"payment-card-head-h1"_s).value(u"tappable"_s).toBool());
  s.tap(u"payment-card-head-h1"_s);
  EXPECT_TRUE(s.drill().detailPages.empty());
  EXPECT_TRUE(partAt(s, u"card-unclassified-debit-u1"_s).isEmpty());
  // The same voucher and the same basis dates are sent again; only the coverage and the type of
  // the flag differ, so the two new lines come from those.
  detail["evidence"]["coverage"] = "partial_original_movements_retained";
  detail["evidence"]["used_history_fallback"] = true;
  // Reads the detail again for the party still open, and the script hands over the edited copy.
  s.readDetail();
  ASSERT_TRUE(detailSettled());
  EXPECT_FALSE(partAt(s, u"card-unclassified-debit-u1"_s).isEmpty());
  EXPECT_TRUE(hasText(s, u"Allocation uses earlier recorded charges: 01-Jan-2024 – 31-Mar-2024."_s));
  detail["evidence"]["state"] = "unavailable";
  s.readDetail();
  ASSERT_TRUE(detailSettled());
  EXPECT_TRUE(hasText(s, u"Card spending detail is not available."_s));
  EXPECT_TRUE(partAt(s, u"card-actual-charges"_s).isEmpty());

  // Recorded bookings that could not be classified still list the heads they have.
  detail = detailOf("1200.50");
  detail["booked_heads"]["state"] = "unavailable";
  s.readDetail();
  ASSERT_TRUE(detailSettled());
  EXPECT_TRUE(hasText(s, u"Recorded bookings could not be classified for this period."_s));
  EXPECT_TRUE(hasText(s, u"Purchase, expense & fixed assets"_s));
  s.back();
  s.back();

  // One month: a party opens on that month, a booked head of one month straight on its vouchers; a party
  // without that month opens on no month.
  answer["single_month"] = true;
  open("cash_bank.payment_purpose.v1", "20240501", "20240531");
  s.openParty(answer["rows"][0]);
  // The period starts on 20240501 and the party has a month 202405, so the page goes straight to
  // that month's vouchers.
  ASSERT_TRUE(s.drill().month);
  EXPECT_EQ(s.title(), u"Payment vouchers"_s);
  s.readDetail();
  ASSERT_TRUE(detailSettled());
  s.tap(u"payment-booked-head-0-h1"_s);
  // One page, where the longer period needed two: the step through the months is left out when
  // there is only one.
  ASSERT_EQ(s.drill().detailPages.size(), 1u);
  EXPECT_FALSE(partAt(s, u"payment-evidence-row-pv"_s).isEmpty());
  s.back();
  s.back();
  open("cash_bank.payment_purpose.v1", "20240701", "20240731");
  s.openParty(answer["rows"][0]);
  // July is not among the party's months, so none is chosen and the ledger page opens without one.
  EXPECT_FALSE(s.drill().month);
  s.back();

  // The cash-spent pages: a check without a state, an empty day, and card spending not available with the
  // repayments by month still shown.
  answer = answerOf("cash_bank.cash_spent.v1");
  // An opening balance alone, without a state, counts as unavailable. The sentence is shown and
  // even the opening that was sent stays off the page.
  answer["reconciliation"] = {{"opening", "1.00"}};
  // The day has neither rows nor events; their absence must read as a day without payments.
  answer["daily_series"] = {{"state", "available"}, {"days", Json::array({Json{{"date", "20240402"}, {"amount", "0.00"}}})}};
  answer["rows"][0]["purpose"]["detail_kind"] = "allocated_card_repayment";
  detail = detailOf("1200.50", "cash_bank.cash_spent.v1");
  detail["measure"] = "allocated_card_repayment";
  detail["card_activity"] = {{"state", "unavailable"}};
  // The other question ID makes this a new read, even though the same page state is used again.
  open("cash_bank.cash_spent.v1");
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  s.tap(u"cash-spent-reconciliation"_s);
  EXPECT_TRUE(hasText(s, u"Opening and closing balances could not be checked for this selection."_s));
  EXPECT_TRUE(partAt(s, u"reconciliation-opening"_s).isEmpty());
  s.back();
  s.openDay(QVariantMap{{u"date"_s, u"20240402"_s}});
  EXPECT_TRUE(hasText(s, u"02-Apr-2024"_s));
  EXPECT_TRUE(hasText(s, u"No external payments on this day."_s));
  s.back();
  s.openParty(answer["rows"][0]);
  // The read was started by opening the card party, so there is no readDetail call here.
  ASSERT_TRUE(detailSettled());
  ASSERT_TRUE(s.drill().detail);
  EXPECT_TRUE(hasText(s, u"Recorded card spending is not available for this selection."_s));
  EXPECT_TRUE(hasText(s, u"Card repayments by month"_s));
  // The months belong to the party's row in the answer and not to the detail, so they can still be
  // listed when the card's activity is unavailable.
  EXPECT_FALSE(partAt(s, u"payment-month-202405"_s).isEmpty());
  // Back from the card's activity: straight to the main page.
  s.back();
  EXPECT_TRUE(s.drill().ledgerGuid.isEmpty());
  // Leaving the party also drops its detail, so the next party cannot start with this one's
  // figures.
  EXPECT_FALSE(s.drill().detail);
}

// Loads the real page in every look, taps through its pages and saves a picture of each, with no
// QML warning allowed in any look.
TEST_F(PaymentPurposePages, PageDrawn) {
  const QUrl view(u"qrc:/Velmora/Final/CashBankQuestions/PaymentPurposeScreen.qml"_s);
  answer = answerOf("cash_bank.cash_spent.v1");
  answer["money_options"] = Json::array({Json{{"money_scope", "all"}, {"money_ledger_guid", nullptr}, {"label", "All cash and bank"}}});
  // The check agrees here: 10.00 + 5.00 - 3.00 = 12.00. The external and transfer parts add up to
  // the money in and the money out, 5.00 and 3.00.
  answer["reconciliation"] = {{"state", "available"}, {"opening", "10.00"}, {"money_in", "5.00"}, {"money_out", "3.00"},
                              {"calculated_closing", "12.00"}, {"closing", "12.00"}, {"difference", "0.00"}, {"matches", true},
                              {"external_in", "5.00"}, {"transfers_in", "0.00"}, {"external_out", "3.00"}, {"transfers_out", "0.00"}};
  Json days = Json::array();
  for (int d = 1; d <= 30; ++d) {
    const std::string ymd = "202406" + std::string(d < 10 ? "0" : "") + std::to_string(d);
    // Every third day pays 400.00 and the others nothing. The running total uses whole division:
    // day 5 gives 5 / 3 = 1 and so 400.00, and day 30 gives 10 and so 4000.00, which is the axis
    // maximum below.
    days.push_back({{"date", ymd}, {"amount", d % 3 ? "0.00" : "400.00"}, {"cumulative", std::to_string(400 * (d / 3)) + ".00"}, {"rows", Json::array()}, {"events", Json::array()}});
  }
  // The peak day: one party of two vouchers.
  const Json dayVouchers = Json::array({voucherOf("d1", "250.00"), voucherOf("d2", "150.00")});
  // Index 2 is 3 June, the peak_date named below and the day opened later. The date, the amount
  // and these vouchers have to be kept in step.
  days[2]["rows"] = Json::array({Json{{"ledger_guid", "g-a"}, {"ledger_name", "SHREE GANESH TRADERS"}, {"amount", "400.00"}, {"events", dayVouchers}}});
  days[2]["events"] = dayVouchers;
  // The card's own activity (read at once for a card party here) and, outside it, the allocation of its repayment.
  Json spending = Json::array(), credits = Json::array();
  for (int i = 0; i < 6; ++i) spending.push_back({{"ledger_guid", "s" + std::to_string(i)}, {"ledger_name", i % 2 ? "FUEL AND TRAVEL" : "Office Supplies"}, {"amount", "100.00"}});
  credits.push_back({{"ledger_guid", "c0"}, {"ledger_name", "CASHBACK"}, {"amount", "-20.00"}});
  // Charges of 600.00 less 20.00 of credits leave 580.00. The state is partial and one voucher is
  // unclassified, so the picture includes that section too.
  const Json cardActivity{{"state", "partial"}, {"spending_rows", spending}, {"credit_rows", credits}, {"charges", "600.00"}, {"credits", "-20.00"},
                          {"net_spending", "580.00"}, {"spending_count", 6},
                          {"unclassified_vouchers", Json::array({Json{{"voucher_guid", "u1"}, {"voucher_type", "Journal"}, {"voucher_number", "4"},
                                                                      {"period_debit", "35.00"}, {"period_credit", "0.00"}}})}};
  const Json chargeVouchers = Json::array({Json{{"voucher_guid", "cv1"}, {"voucher_type", "Journal"}, {"voucher_number", "9"}, {"date", "20240612"},
                                                {"amount", "300.00"}, {"selected_purpose_amount", "300.00"}, {"selected_allocated_repayment", "240.00"}}});
  // 240.00 + 150.00 allocated and 10.00 unallocated make up the repayment of 400.00. The card's
  // own spending is a separate sum: 500.00 - 20.00 = 480.00.
  const Json cardEvidence{{"repayment_total", "400.00"}, {"used_history_fallback", true}, {"basis_from", "20240301"}, {"basis_to", "20240531"},
                          {"state", "available"},
                          {"rows", Json::array({Json{{"ledger_guid", "h-fuel"}, {"ledger_name", "FUEL AND TRAVEL"}, {"allocated_repayment", "240.00"}},
                                                Json{{"ledger_guid", "h-misc"}, {"ledger_name", "Sundry expenses"}, {"allocated_repayment", "150.00"}}})},
                          {"unallocated_total", "10.00"}, {"actual_spending_gross", "500.00"}, {"actual_card_credits", "-20.00"},
                          {"actual_spending_net", "480.00"}, {"actual_charge_vouchers", chargeVouchers}, {"actual_card_credit_vouchers", Json::array()},
                          {"coverage", "complete"}};
  // Only h-fuel has a drill, so it is the head tapped below; h-misc is drawn as a row that opens
  // nothing.
  const Json cardDrills{{"h-fuel", {{"purpose", {{"ledger_name", "FUEL AND TRAVEL"}, {"allocated_repayment", "240.00"}}},
                                    {"actual_spending_gross", "300.00"}, {"actual_card_credits", "0.00"}, {"actual_spending_net", "300.00"},
                                    {"repayment_vouchers", chargeVouchers}, {"actual_charge_vouchers", chargeVouchers},
                                    {"actual_card_credit_vouchers", Json::array()}}}};
  answer["daily_series"] = {{"state", "available"}, {"peak_date", "20240603"}, {"days", days}, {"axis_min", "0.00"}, {"axis_max", "4000.00"}, {"max_daily", "400.00"}};
  // Each look loads a new page, but answer and detail belong to the fixture and live on, so the
  // loop has to leave them as it found them.
  for (const auto& [dark, scale, size] : everyLook()) {
    applyLook(dark, scale);
    QmlHarness h;
    h.stepAnimations();
    // The last argument hands the page's state the recording services, so a voucher opened from
    // here would be noted instead of leaving the page.
    ASSERT_TRUE(h.load(view,
                       {{u"listingId"_s, u"cash_bank.cash_spent.v1"_s}, {u"wording"_s, u"Where did our cash go?"_s}, {u"companyGuid"_s, kCompany},
                        {u"companyName"_s, u"SAHYADRI TRADING & CO."_s}, {u"fromYmd"_s, u"20240601"_s}, {u"toYmd"_s, u"20240630"_s},
                        {u"call"_s, QVariant::fromValue(route)}},
                       size, [&](QObject* state) { static_cast<PaymentPurposeScreenState*>(state)->setServices(services()); }))
        << h.warnings().join('\n').toStdString();
    auto* state = static_cast<PaymentPurposeScreenState*>(h.root()->property("screenState").value<QObject*>());
    const auto find = [&](const QString& name) { return firstShownNamed(h.window()->contentItem(), name); };
    ASSERT_TRUE(h.settleUntil([&] { return find(u"payment-total"_s) != nullptr; }));
    // The period control asks its quick periods through the screen's call, not the cloud's.
    EXPECT_TRUE(h.settleUntil([&] { return periodReads > 0; }));
    // Names the pictures by look, so that one look does not overwrite another's.
    const QString tag = lookTag(dark, scale, size);
    // The party is listed only while its group is open. The group stays open through the steps
    // below, so it is tapped once in each look; a second tap would close it.
    state->tap(u"payment-group-supplier"_s);
    h.settleLayout();
    h.savePng(u"payment_purpose_"_s + tag);
    state->tap(u"payment-party-g-a"_s);
    ASSERT_TRUE(h.settleUntil([&] { return state->title() == u"Payment details"_s; }));
    h.settleLayout();
    h.savePng(u"payment_purpose_ledger_"_s + tag);
    // The detail is still the plain one here, so this picture shows recorded bookings and not the
    // card pages.
    state->tap(u"payment-evidence"_s);
    ASSERT_TRUE(h.settleUntil([&] { return state->drill().detail.has_value(); }));
    h.settleLayout();
    h.savePng(u"payment_purpose_bookings_"_s + tag);
    // One step leaves the bookings and one leaves the ledger; the check is opened from the main
    // page.
    state->back();
    state->back();
    state->tap(u"cash-spent-reconciliation"_s);
    h.settleLayout();
    h.savePng(u"payment_purpose_check_"_s + tag);
    state->back();
    state->info();
    h.settleLayout();
    h.savePng(u"payment_purpose_info_"_s + tag);
    // The information panel is closed before the day is opened, so it does not cover the next
    // pictures.
    state->closeInfo();
    h.settleLayout();
    // The peak day: its party, then that party's vouchers.
    state->openDay(QVariantMap{{u"date"_s, u"20240603"_s}});
    h.settleLayout();
    h.savePng(u"payment_purpose_day_"_s + tag);
    state->tap(u"cash-spent-day-party-g-a"_s);
    h.settleLayout();
    h.savePng(u"payment_purpose_day_party_"_s + tag);
    // First the party's vouchers, then the day.
    state->back();
    state->back();
    // The card's activity, one spending head, then the allocation of its repayment with a head and its entries.
    detail["measure"] = "allocated_card_repayment";
    detail["card_activity"] = cardActivity;
    state->tap(u"payment-party-g-a"_s);
    state->tap(u"payment-evidence"_s);
    ASSERT_TRUE(h.settleUntil([&] { return state->drill().detail.has_value(); }));
    state->tap(u"card-other-reductions"_s);
    h.settleLayout();
    h.savePng(u"payment_purpose_card_activity_"_s + tag);
    // The script answers any head with 100.00, the amount of s1, so this reply passes the check
    // and the head's page is drawn.
    state->tap(u"card-activity-charge-s1"_s);
    ASSERT_TRUE(h.settleUntil([&] { return state->activityPages() == 1 && !hasText(*state, u"Supporting expense bookings could not load. Return and tap this ledger to retry."_s); }));
    h.settleLayout();
    h.savePng(u"payment_purpose_card_head_"_s + tag);
    // Closes the head; the second step leaves the card's activity straight for the main page.
    state->back();
    state->back();
    // Replaces the card's activity with the allocation of its repayment, so that the same party
    // and the same taps now lead to the other card view.
    detail.erase("card_activity");
    detail["evidence"] = cardEvidence;
    detail["purpose_drills"] = cardDrills;
    state->tap(u"payment-party-g-a"_s);
    state->tap(u"payment-evidence"_s);
    ASSERT_TRUE(h.settleUntil([&] { return state->drill().detail.has_value(); }));
    h.settleLayout();
    h.savePng(u"payment_purpose_card_repayment_"_s + tag);
    state->tap(u"payment-card-head-h-fuel"_s);
    h.settleLayout();
    h.savePng(u"payment_purpose_card_allocation_"_s + tag);
    state->tap(u"card-head-allocated"_s);
    h.settleLayout();
    h.savePng(u"payment_purpose_card_entries_"_s + tag);
    // The head's page and the page of its entries, one on top of the other.
    EXPECT_EQ(state->drill().detailPages.size(), 2u);
    // Four steps: the entries, the head, the repayment detail and the ledger. The title below
    // confirms that the main page is reached.
    for (int i = 0; i < 4; ++i) state->back();
    EXPECT_EQ(state->title(), u"Payments"_s);
    // Puts the recorded bookings back, because the next look starts with them again.
    detail = detailOf("1200.50");
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  // Brightness and text scale are shared by the whole process, so they are reset for the tests
  // that run after this one.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace payment_purpose_cases_test
