// Expenses booked against paid: the reply check as a table of single mutations, the rows the three pages
// word from one reply, the export read back, and the pages over a scripted call (offscreen too).
#include "core/call_route.h"
#include "core/errors.h"
#include "final/expenses/expense_settlement.h"
#include "final/expenses/screen/expense_screen_ids.h"
#include "final/expenses/screen/expense_screens.h"
#include "final/expenses/screen/expense_settlement_screen_state.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/shown_item.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <qcoro/qcorosignal.h>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using testing_support::run;

namespace expense_settlement_test {

// Fills the six amounts that the reply, each head and each booking must carry. One `paid` value
// goes into both settled_paid and proved_paid, so a test that needs them apart overwrites one
// afterwards. The defaults add up: 600.00 paid and 400.00 unpaid make 1000.00 booked.
Json amounts(Json item, const char* booked = "1000.00", const char* paid = "600.00", const char* unpaid = "400.00",
             const char* deductions = "0.00", const char* unmatched = "0.00") {
  item["booked"] = booked;
  item["settled_paid"] = paid;
  item["proved_paid"] = paid;
  item["proved_unpaid"] = unpaid;
  item["deductions"] = deductions;
  item["unallocated_booked"] = unmatched;
  return item;
}

// Derives the voucher guid and number from the id, so "b1" gives "v-b1" and "J/b1", and
// expectations elsewhere rely on that pattern. The narration is padded with spaces on purpose, to
// show that the row's wording trims it.
Json booking(const char* id, const char* reason = "matched", Json links = Json::array()) {
  return amounts(Json{{"expense_entry_id", id}, {"voucher_guid", std::string("v-") + id}, {"voucher_type", "Journal"},
                      {"voucher_number", std::string("J/") + id}, {"narration", "  Rent for April  "},
                      {"booking_date", "20240401"}, {"booking_party_name", "Sharma Estates"}, {"state", "available"},
                      {"payment_state", "available"}, {"reason", reason}, {"settlement_voucher_guids", std::move(links)}});
}

// One head: a recorded party and an unidentified one holding a direct and a loose booking.
Json head() {
  // The two differ in reason and in state. The partial state on n1 is what later gives its row the
  // unmatched line and the reason sentence.
  Json direct = booking("d1", "direct_cash_bank");
  Json loose = booking("n1", "supplier_evidence_unavailable");
  loose["state"] = "partial";
  // The first link is the booking's own voucher. It is there to be dropped, leaving pay-1 and
  // pay-2 as buttons.
  Json recorded = amounts(Json{{"party_guid", "p1"}, {"name", "Sharma Estates"}, {"party_state", "recorded"},
                               {"state", "available"}, {"payment_state", "available"},
                               {"rows", Json::array({booking("b1", "matched", {"v-b1", "pay-1", "pay-2"})})}});
  // The loose booking is listed before the direct one, the reverse of the order the head page
  // shows, so a row builder that merely kept this order would fail.
  Json unknown = amounts(Json{{"name", "Not recorded"}, {"party_state", "unidentified"}, {"state", "available"},
                              {"payment_state", "available"}, {"rows", Json::array({loose, direct})}});
  // The head is available but its payment_state is partial, which is enough to count as partly
  // matched. Its own row list repeats b1 without links; the linked copy sits under the recorded
  // party.
  return amounts(Json{{"ledger_guid", "rent"}, {"name", "Shop Rent"}, {"state", "available"}, {"payment_state", "partial"},
                      {"rows", Json::array({booking("b1"), loose, direct})}, {"parties", Json::array({recorded, unknown})}});
}

Json reply() {
  // The question id, company, dates and tags here must equal those in scope(), or every test that
  // expects an accepted reply fails. The export rows mix a text starting with "=", a text starting
  // with "-", a decimal text and a real number, one for each way a cell can be written.
  return amounts(Json{{"question_id", "expenses.booked_vs_paid"},
                      {"selections", {{"company_guid", "co"}, {"from_date", "20240401"}, {"to_date", "20250331"}}},
                      {"tags", {{"basis", "booked"}, {"grain", "booking"}}},
                      {"state", "available"},
                      {"payment_state", "available"},
                      {"booking_count", 3},
                      {"heads", Json::array({head()})},
                      {"field_info", {{"booked", "Expense booked in the period."}, {"paid", "Paid by the period end."}}},
                      {"export", {{"columns", {"Head", "Party", "Booked"}},
                                  {"rows", Json::array({Json{"Shop Rent", "=HYPERLINK(\"x\")", "1000.00"},
                                                        Json{"Power", "-Ohm \"Ltd\"", -5}})}}}});
}

// What the page would have asked for, in the form the check compares with the reply. The tags are
// held through a shared pointer that may be null, meaning that no tags were asked for.
ExpenseSettlementScope scope() {
  return {u"expenses.booked_vs_paid"_s, u"co"_s, u"20240401"_s, u"20250331"_s,
          std::make_shared<const Json>(Json{{"basis", "booked"}, {"grain", "booking"}})};
}

// Turns the check's outcome into a string that a table can compare: empty when the reply is
// accepted, otherwise the user's sentence from the FormatError. An exception of another type is
// not caught and fails the test.
QString refusal(const Json& r, const ExpenseSettlementScope& s = scope()) {
  try {
    expenseSettlementCheck(r, s);
    return {};
  } catch (const FormatError& e) {
    return e.userMessage();
  }
}

TEST(ExpenseSettlementChecks, EachMutationOfTheReplyAndItsSentence) {
  // The unchanged reply has to pass first. Otherwise a refusal in the table could come from the
  // fixture and not from the mutation.
  ASSERT_EQ(refusal(reply()), QString());
  const QString scopeChanged = u"Expense answer changed scope"_s;
  // An empty sentence marks a change that must be accepted. JSON numbers are accepted as amounts,
  // even -5.5, while texts such as "1,000", "1e5" or " 12" are refused. Once the state is
  // unavailable, neither the amounts nor the heads are required, and a party's amounts are not
  // checked at all. In the booking cases, rows 1 and 2 are n1 and d1.
  const struct {
    const char* name;
    std::function<void(Json&)> change;
    QString sentence;
  } cases[] = {
      {"another report", [](Json& r) { r["question_id"] = "expenses.other"; }, scopeChanged},
      {"selections no map", [](Json& r) { r["selections"] = "co"; }, scopeChanged},
      {"another company", [](Json& r) { r["selections"]["company_guid"] = "other"; }, scopeChanged},
      {"another from date", [](Json& r) { r["selections"]["from_date"] = "20240402"; }, scopeChanged},
      {"another to date", [](Json& r) { r["selections"]["to_date"] = "20250330"; }, scopeChanged},
      {"one more tag key", [](Json& r) { r["tags"]["extra"] = true; }, scopeChanged},
      {"tags missing", [](Json& r) { r.erase("tags"); }, scopeChanged},
      {"a state outside the three", [](Json& r) { r["state"] = "ready"; }, u"Missing state"_s},
      {"reply grouping comma", [](Json& r) { r["booked"] = "1,000"; }, u"Missing amount"_s},
      {"reply empty", [](Json& r) { r["proved_paid"] = ""; }, u"Missing amount"_s},
      {"reply NaN", [](Json& r) { r["deductions"] = "NaN"; }, u"Missing amount"_s},
      {"reply exponent", [](Json& r) { r["settled_paid"] = "1e5"; }, u"Missing amount"_s},
      {"reply padded", [](Json& r) { r["settled_paid"] = " 12"; }, u"Missing amount"_s},
      {"reply missing key", [](Json& r) { r.erase("unallocated_booked"); }, u"Missing amount"_s},
      {"head grouping comma", [](Json& r) { r["heads"][0]["booked"] = "1,000"; }, u"Missing amount"_s},
      {"head missing key", [](Json& r) { r["heads"][0].erase("proved_unpaid"); }, u"Missing amount"_s},
      {"booking NaN", [](Json& r) { r["heads"][0]["rows"][1]["booked"] = "NaN"; }, u"Missing amount"_s},
      {"booking missing key", [](Json& r) { r["heads"][0]["rows"][2].erase("deductions"); }, u"Missing amount"_s},
      {"heads no list", [](Json& r) { r["heads"] = Json::object(); }, u"Expense answer has no heads"_s},
      {"a head no map", [](Json& r) { r["heads"].push_back(5); }, u"Expense answer has no heads"_s},
      {"a head's rows no list", [](Json& r) { r["heads"][0]["rows"] = nullptr; }, u"Expense answer has no rows"_s},
      {"amounts as numbers", [](Json& r) { r["booked"] = 1000, r["heads"][0]["rows"][0]["deductions"] = -5.5; }, QString()},
      {"unavailable: amounts not read", [](Json& r) { r["state"] = "unavailable", r["booked"] = "NaN", r.erase("heads"); }, QString()},
      {"a party's amounts not read", [](Json& r) { r["heads"][0]["parties"][0]["booked"] = "x"; }, QString()},
  };
  for (const auto& c : cases) {
    // A new reply for each case keeps the mutations single; changes made to a shared one would add
    // up and hide which of them was refused.
    Json r = reply();
    c.change(r);
    EXPECT_EQ(refusal(r), c.sentence) << c.name;
  }
  // No tags on either side is equal; tags compare key by key.
  Json untagged = reply();
  untagged.erase("tags");
  // The same reply without tags is refused in the table, where the scope does ask for tags. Here
  // the null pointer makes both sides empty.
  EXPECT_EQ(refusal(untagged, {u"expenses.booked_vs_paid"_s, u"co"_s, u"20240401"_s, u"20250331"_s, nullptr}), QString());
  Json reordered = reply();
  reordered["tags"] = Json{{"grain", "booking"}, {"basis", "booked"}};
  EXPECT_EQ(refusal(reordered), QString());
}

TEST(ExpenseSettlementChecks, TheRulesTheRowsAreWordedBy) {
  // Eight digits are reordered to day, month, year: 20240401 becomes 01-04-2024. A text that
  // already has dashes passes through unchanged instead of being rejected.
  EXPECT_EQ(expenseBookingDate(u"20240401"_s), u"01-04-2024"_s);
  EXPECT_EQ(expenseBookingDate(u"2024-04-01"_s), u"2024-04-01"_s);
  // The amount may be a text or a number, and the sign does not matter: "-5" counts, while "-0"
  // does not. A text that is no number, such as "abc", counts as zero and raises no error.
  for (const auto& [value, nonZero] : std::vector<std::pair<Json, bool>>{
           {"0.00", false}, {"-0", false}, {0, false}, {"-5", true}, {"0.01", true}, {12, true}, {"abc", false}})
    EXPECT_EQ(expenseAmountNonZero(Json{{"deductions", value}}, "deductions"), nonZero) << value.dump();
  // Either state being partial is enough, and the second line shows that a missing payment_state
  // does no harm.
  EXPECT_TRUE(expensePartlyMatched(Json{{"state", "available"}, {"payment_state", "partial"}}));
  EXPECT_TRUE(expensePartlyMatched(Json{{"state", "partial"}}));
  EXPECT_FALSE(expensePartlyMatched(Json{{"state", "available"}, {"payment_state", "available"}}));
  // A known reason code has its own sentence; a code the table does not know falls back to the
  // general one, so a new code from the books still gives readable text.
  EXPECT_EQ(expenseSettlementReason(u"tax_or_multiple_lines_no_expense_share_inferred"_s),
            u"Tax, multiple heads or other voucher lines prevent an exact payment split."_s);
  EXPECT_EQ(expenseSettlementReason(u"something_new"_s), u"The books do not establish an exact booking-to-payment link."_s);
  // Grouping is Indian: the last three digits, then pairs, so 1234567 reads 12,34,567, and .891 is
  // rounded to .89. An unreadable amount is worded as a dash.
  EXPECT_EQ(expenseSettlementMoney(Json{{"booked", "1234567.891"}}, "booked"), u"₹12,34,567.89"_s);
  EXPECT_EQ(expenseSettlementMoney(Json{{"booked", "1e5"}}, "booked"), u"—"_s);

  // The head's groups: recorded parties, then the unidentified bookings, direct ones apart, each in order.
  const Json h = head();
  // The head is kept in a local variable, so whatever the groups point at stays alive through the
  // checks below.
  const ExpenseHeadGroups g = expenseHeadGroups(h);
  ASSERT_EQ(g.parties.size(), 1u);
  ASSERT_EQ(g.direct.size(), 1u);
  ASSERT_EQ(g.loose.size(), 1u);
  // n1 comes before d1 in the fixture, so these two lines prove that the bookings are told apart
  // by their content and not by position.
  EXPECT_EQ((*g.direct[0])["expense_entry_id"], "d1");
  EXPECT_EQ((*g.loose[0])["expense_entry_id"], "n1");
}

TEST(ExpenseSettlementChecks, TheExportReadBack) {
  const Json r = reply();
  // The company name contains quotes so that the doubling of quotes is tested in the heading line
  // as well as in the cells.
  const QString csv = expenseSettlementCsv(r["export"], u"Acme \"Traders\""_s, u"20240401"_s, u"20250331"_s);
  // Lines are joined by a bare newline with none at the end, which is why the split gives exactly
  // five: company, period, column names and two rows.
  EXPECT_FALSE(csv.contains(u'\r'));
  EXPECT_FALSE(csv.endsWith(u'\n'));
  const QStringList lines = csv.split(u'\n');
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], u"\"Company\",\"Acme \"\"Traders\"\"\""_s);
  EXPECT_EQ(lines[1], u"\"From\",\"20240401\",\"To\",\"20250331\""_s);
  EXPECT_EQ(lines[2], u"\"Head\",\"Party\",\"Booked\""_s);
  // A formula cannot run; a number, and a decimal text, stay as they are.
  EXPECT_EQ(lines[3], u"\"Shop Rent\",\"'=HYPERLINK(\"\"x\"\")\",\"1000.00\""_s);
  // The leading minus alone does not decide. The text -Ohm gets an apostrophe in front, while the
  // number -5 gets none, though it is quoted like every other cell.
  EXPECT_EQ(lines[4], u"\"Power\",\"'-Ohm \"\"Ltd\"\"\",\"-5\""_s);
}

TEST(ExpenseSettlementChecks, ThePagesRowsFromOneReply) {
  using Kind = ExpenseSettlementScreenState::RowKind;
  const Json r = reply();
  const auto heads = expenseSettlementHeadRows(r);
  ASSERT_EQ(heads.size(), 1u);
  // The key is a fixed prefix plus the ledger guid. The same string is passed to tapRow and used
  // as the item name in the views, so changing its form breaks those tests too.
  EXPECT_EQ(heads[0].key, u"expense-settlement-rent"_s);
  EXPECT_EQ(heads[0].cardTitle, u"Head-wise bookings"_s);
  // A single head is both the first and the last row of its card, so it carries the card's title
  // and its end.
  EXPECT_TRUE(heads[0].cardEnd);
  // Each line is a map inside a QVariant. A line without a label reads as an empty string here,
  // which is how the reason lines are recognised below.
  const auto label = [](const QVariant& l) { return l.toMap().value(u"label"_s).toString(); };
  const auto text = [](const QVariant& l) { return l.toMap().value(u"text"_s).toString(); };
  ASSERT_EQ(heads[0].lines.size(), 4);
  EXPECT_EQ(label(heads[0].lines[0]), u"Booked"_s);
  EXPECT_EQ(heads[0].lines[0].toMap().value(u"amount"_s).toString(), u"₹1,000.00"_s);
  EXPECT_EQ(label(heads[0].lines[2]), u"Unpaid identified"_s);  // the head is partly matched
  EXPECT_EQ(text(heads[0].lines[3]), u"Payment matching pending"_s);

  // The head page: the party card, then direct before "Party not recorded".
  const auto parties = expenseSettlementPartyRows(r["heads"][0]);
  // One party row and two booking rows. Each starts a card of its own, so all three have a title.
  ASSERT_EQ(parties.size(), 3u);
  EXPECT_EQ(parties[0].kind, int(Kind::PartyRow));
  EXPECT_EQ(parties[0].cardTitle, u"Party-wise bookings"_s);
  EXPECT_EQ(parties[0].key, u"expense-party-p1"_s);
  EXPECT_EQ(parties[1].cardTitle, u"Directly paid · no party booked"_s);
  EXPECT_EQ(parties[1].key, u"booking-d1"_s);
  EXPECT_EQ(parties[2].cardTitle, u"Party not recorded"_s);
  EXPECT_EQ(parties[2].key, u"booking-n1"_s);
  // The loose booking is partly matched: its unmatched line and its reason.
  EXPECT_EQ(label(parties[2].lines.last()), QString());
  EXPECT_EQ(text(parties[2].lines.last()), u"Complete supplier bill evidence is unavailable."_s);
  // Counted from the end because the lines before it vary with the booking; the unmatched line
  // stands directly before the reason.
  EXPECT_EQ(label(parties[2].lines[parties[2].lines.size() - 2]), u"Still to be matched"_s);
  // Only unidentified parties: no party card.
  Json onlyLoose = r["heads"][0];
  // Removes the recorded party, leaving the unidentified one, so the direct booking becomes the
  // first row.
  onlyLoose["parties"].erase(0);
  const auto loose = expenseSettlementPartyRows(onlyLoose);
  ASSERT_EQ(loose.size(), 2u);
  EXPECT_EQ(loose[0].cardTitle, u"Directly paid · no party booked"_s);
  EXPECT_EQ(loose[1].cardTitle, u"Party not recorded"_s);

  // A party's booking: title, narration, the date line, the party, buttons for the other vouchers only.
  const auto bookings = expenseSettlementBookingRows(r["heads"][0]["parties"][0]);
  ASSERT_EQ(bookings.size(), 1u);
  const ExpenseSettlementRow& b = bookings[0];
  EXPECT_EQ(b.title, u"Journal J/b1"_s);
  // The padding spaces from the fixture are gone and the prefix is added.
  EXPECT_EQ(b.narration, u"Narration: Rent for April"_s);
  EXPECT_EQ(label(b.lines[0]), u"01-04-2024"_s);
  EXPECT_EQ(text(b.lines[1]), u"Sharma Estates"_s);
  EXPECT_EQ(b.lines.size(), 4);  // no TDS split at "0.00", not partly matched
  // Three guids went in. "v-b1" equals the booking's own voucher guid and is left out, and the
  // remaining two keep their order.
  ASSERT_EQ(b.links.size(), 2);
  EXPECT_EQ(b.links[0].toMap().value(u"guid"_s).toString(), u"pay-1"_s);
  // Three edge cases in one booking: its sole link is itself, so no button remains; the voucher
  // type is missing, so the title falls back to "Voucher"; and the negative deduction still brings
  // the tax split.
  Json own = booking("o1", "matched", {"v-o1"});
  own.erase("voucher_type");
  own["deductions"] = "-5";
  // Copied and not bound by reference, because the vector returned here is gone at the end of the
  // statement.
  const ExpenseSettlementRow o = expenseSettlementBookingRows(Json{{"rows", {own}}})[0];
  EXPECT_TRUE(o.links.isEmpty());
  EXPECT_EQ(o.title, u"Voucher J/o1"_s);
  // The split follows the four usual lines, so its two parts are at indexes 4 and 5.
  EXPECT_EQ(label(o.lines[4]), u"Bank / cash payment"_s);
  EXPECT_EQ(label(o.lines[5]), u"TDS / tax deducted"_s);

  // The summary: the TDS split only for deductions other than zero.
  EXPECT_FALSE(expenseSettlementSummary(r, true).split);
  Json tds = r;
  tds["deductions"] = "-5";
  EXPECT_TRUE(expenseSettlementSummary(tds, true).split);
  EXPECT_TRUE(expenseSettlementSummary(r, true).hasHeroValue);
  // The hero value is a number and not a worded amount: the text "1000.00" is read as 1000.0.
  EXPECT_EQ(expenseSettlementSummary(r, true).heroValue, 1000.0);
  EXPECT_FALSE(expenseSettlementSummary(r, false).hasHeroValue) << "a head or party page shows no hero";
}

// --- The pages over a scripted call -------------------------------------------------------------------

struct Opened {
  // One request to open a page. The properties are complete inputs, so a test can pass them
  // straight to a second state's open().
  QString id;
  QVariantMap properties;
};

// Runs a page state against a scripted reply without any view. A test changes `next` or `failing`
// before it triggers a read, then inspects `calls` for what was asked and `opened` for where the
// page led.
class ExpenseSettlementPages : public ::testing::Test {
 protected:
  // The route captures the fixture and reads `next` and `failing` at each call, so changing them
  // between reads works on a page that is already open. It must not be called after the fixture is
  // gone.
  CallRoutePtr route() {
    return makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      // Recorded before the failure is thrown, so failed reads are counted as well.
      calls.push_back({name, params});
      if (failing) throw FormatError(u"bad"_s);
      Json r = next;
      // Echoes the requested dates into the reply. The check compares them with the scope, so
      // without this a read for May would be refused as a changed scope, since the fixture's reply
      // carries the financial year.
      if (r.is_object() && r.contains("selections")) {
        r["selections"]["from_date"] = params["from_date"];
        r["selections"]["to_date"] = params["to_date"];
      }
      co_return r;
    });
  }
  // The opener is set before open() and the second service is left empty. The returned page has
  // finished its first read, unless that took longer than settle() waits.
  std::unique_ptr<ExpenseSettlementScreenState> page() {
    auto s = std::make_unique<ExpenseSettlementScreenState>();
    s->setServices({[this](QString id, QVariantMap p) { opened.push_back({id, p}); }, {}});
    s->open(inputs());
    settle(s.get());
    return s;
  }
  QVariantMap inputs() {
    return {{u"listingId"_s, u"expenses.booked_vs_paid"_s}, {u"wording"_s, u"Which expenses are paid?"_s},
            {u"tags"_s, QVariant::fromValue(std::make_shared<const Json>(Json{{"basis", "booked"}, {"grain", "booking"}}))},
            {u"companyGuid"_s, u"co"_s}, {u"companyName"_s, u"Acme Traders"_s}, {u"fromYmd"_s, u"20240401"_s},
            {u"toYmd"_s, u"20250331"_s}, {u"call"_s, QVariant::fromValue(route())}};
  }
  // Pumps events until the page leaves Loading, for at most five seconds. It reports nothing on a
  // timeout, so callers check the phase themselves.
  static void settle(ExpenseSettlementScreenState* s) {
    QElapsedTimer t;
    t.start();
    while (s->phase() == ExpenseSettlementScreenState::Phase::Loading && t.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QStringList keys(const ExpenseSettlementScreenState& s) {
    QStringList out;
    for (const auto& r : s.rowList()) out << r.key;
    return out;
  }
  Json next = reply();
  bool failing = false;
  std::vector<std::pair<QString, Json>> calls;
  std::vector<Opened> opened;
};

TEST_F(ExpenseSettlementPages, TheCompanyPageReadsChecksAndOpensAHead) {
  using Phase = ExpenseSettlementScreenState::Phase;
  auto s = page();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, u"getFinalBusinessQuestion"_s);
  // The whole request is compared: the tags and the question's wording are page inputs and are not
  // sent along.
  EXPECT_EQ(calls[0].second, (Json{{"report_id", "expenses.booked_vs_paid"}, {"company_guid", "co"},
                                   {"from_date", "20240401"}, {"to_date", "20250331"}}));
  ASSERT_EQ(s->phase(), Phase::Ready);
  EXPECT_EQ(s->title(), u"Expenses"_s);
  EXPECT_EQ(keys(*s), QStringList{u"expense-settlement-rent"_s});
  // The information and the export.
  EXPECT_EQ(s->actions()->rowCount(), 2);
  EXPECT_EQ(s->csv().split(u'\n').size(), 5);
  // A money line's label stands above its amount once 14-point text passes 20 points.
  s->setTextScale(1.4);
  // 14 × 1.4 is 19.6 points, still below the limit; 14 × 1.5 is 21 points, above it.
  EXPECT_FALSE(s->stackedLines());
  s->setTextScale(1.5);
  EXPECT_TRUE(s->stackedLines());
  s->setTextScale(1);

  // The same period again reads nothing; another one reads.
  FinalDateSelection fy;
  // The label and key are new to the page but the dates are not, so this shows that the dates
  // decide whether to read.
  fy.fromYmd = u"20240401"_s, fy.toYmd = u"20250331"_s, fy.label = u"FY 2024-25"_s, fy.key = u"fy"_s;
  run(s->applyPeriod(fy));
  EXPECT_EQ(calls.size(), 1u);
  FinalDateSelection may;
  may.fromYmd = u"20240501"_s, may.toYmd = u"20240531"_s;
  run(s->applyPeriod(may));
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].second["from_date"], "20240501");
  // Ready after a new period means that the reply was checked against the new dates, not those the
  // page was opened with.
  EXPECT_EQ(s->phase(), Phase::Ready);

  // A head opens its page with the map in hand; the head page's party opens the party page.
  s->tapRow(u"expense-settlement-rent"_s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].id, ScreenIds::expenseSettlementHead);
  // A second state opened from the recorded properties alone, as the navigator would do it. It is
  // not settled, because its rows are expected as soon as open() returns.
  ExpenseSettlementScreenState headPage;
  headPage.setServices({[this](QString id, QVariantMap p) { opened.push_back({id, p}); }, {}});
  headPage.open(opened[0].properties);
  EXPECT_EQ(headPage.title(), u"Expense head"_s);
  EXPECT_EQ(headPage.subjectName(), u"Shop Rent"_s);
  // The page now shows May, so this proves that the chosen period is handed down and not the one
  // from the first inputs.
  EXPECT_EQ(headPage.periodText(), s->periodText());
  EXPECT_EQ(keys(headPage), (QStringList{u"expense-party-p1"_s, u"booking-d1"_s, u"booking-n1"_s}));
  EXPECT_EQ(headPage.actions()->rowCount(), 0);
  headPage.tapRow(u"expense-party-p1"_s);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].id, ScreenIds::expenseSettlementParty);
  // No services are set, since this page opens nothing further in the test.
  ExpenseSettlementScreenState partyPage;
  partyPage.open(opened[1].properties);
  EXPECT_EQ(partyPage.title(), u"Party bookings"_s);
  EXPECT_EQ(partyPage.headName(), u"Shop Rent"_s);
  EXPECT_EQ(keys(partyPage), QStringList{u"booking-b1"_s});
  EXPECT_EQ(calls.size(), 2u);  // the detail pages read nothing

  // What a view reads of each row, its booking lines and links worded as it reads them, is the rows worded whole.
  const auto shows = [](const ExpenseSettlementScreenState& p, const std::vector<ExpenseSettlementRow>& whole) {
    // Reads through the model's roles, the way a delegate does, and compares with the rows built
    // in one go. If wording on demand differed from wording whole, a view would show something
    // else than the row tests above verify.
    KeyedListModelBase* m = p.rows();
    ASSERT_EQ(m->rowCount(), int(whole.size()));
    // The role numbers are looked up by name, so the test does not depend on their values.
    const QHash<int, QByteArray> names = m->roleNames();
    for (int i = 0; i < m->rowCount(); ++i) {
      EXPECT_EQ(m->data(m->index(i), names.key("lines")).toList(), whole[size_t(i)].lines) << i;
      EXPECT_EQ(m->data(m->index(i), names.key("links")).toList(), whole[size_t(i)].links) << i;
    }
  };
  // The route changes just the dates of its own copy, so the head in `next` equals the one that
  // the page passed on.
  const Json rent = next["heads"][0];
  shows(headPage, expenseSettlementPartyRows(rent));
  shows(partyPage, expenseSettlementBookingRows(rent["parties"][0]));
  // Makes sure that the comparison above had links to compare; two empty lists would be equal as
  // well.
  EXPECT_EQ(expenseSettlementBookingRows(rent["parties"][0])[0].links.size(), 2);
}

TEST_F(ExpenseSettlementPages, FailureTryAgainUnavailableAndNoBookings) {
  using Phase = ExpenseSettlementScreenState::Phase;
  // Set before the page is made, because page() already performs the first read.
  failing = true;
  auto s = page();
  EXPECT_EQ(s->phase(), Phase::Failed);
  EXPECT_EQ(s->messageText(), u"Expense payment status could not be read."_s);
  EXPECT_EQ(s->actions()->rowCount(), 0);
  failing = false;
  s->retry();
  settle(s.get());
  EXPECT_EQ(s->phase(), Phase::Ready);

  // A reply of another scope ends in the same failure.
  next["tags"]["extra"] = 1;
  s->retry();
  settle(s.get());
  EXPECT_EQ(s->phase(), Phase::Failed);

  // Starts from a fresh reply, which also removes the extra tag; otherwise the scope check would
  // refuse it before the state mattered.
  next = reply();
  next["state"] = "unavailable";
  // The page shows the reply's own reason as its message.
  next["reason"] = "Bills are not synced.";
  next.erase("export");
  s->retry();
  settle(s.get());
  EXPECT_EQ(s->phase(), Phase::Unavailable);
  EXPECT_EQ(s->messageText(), u"Bills are not synced."_s);
  EXPECT_EQ(s->actions()->rowCount(), 1);  // the information, not the export
  EXPECT_TRUE(s->rowList().empty());

  next = reply();
  // The heads are left in place, so the empty list follows from the count of zero and not from
  // missing heads.
  next["booking_count"] = 0;
  s->retry();
  settle(s.get());
  EXPECT_EQ(s->phase(), Phase::Ready);
  EXPECT_EQ(s->emptyText(), u"No expense bookings in this period."_s);
  EXPECT_TRUE(s->rowList().empty());

  // New inputs read again only when the company or a date changed.
  const int before = s->readCount();
  QVariantMap same = inputs();
  same.insert(u"companyName"_s, u"Renamed"_s);
  s->open(same);
  EXPECT_EQ(s->readCount(), before);
  QVariantMap later = inputs();
  later.insert(u"toYmd"_s, u"20250228"_s);
  s->open(later);
  settle(s.get());
  EXPECT_EQ(s->readCount(), before + 1);
  EXPECT_EQ(s->period().toYmd, u"20250228"_s);
  // The inputs hold two dates and no period key, and the page names such a period custom.
  EXPECT_EQ(s->period().key, u"custom"_s);
}

// A slow first reply never overwrites a newer read; a reply after the page left changes nothing.
TEST_F(ExpenseSettlementPages, ASlowReplyNeverOverwritesANewerRead) {
  using Phase = ExpenseSettlementScreenState::Phase;
  // One stopped timer per call. A reply arrives when the test starts its timer, so the test alone
  // decides the order in which reads finish.
  std::vector<std::shared_ptr<QTimer>> gates;
  QVariantMap in = inputs();
  in.insert(u"call"_s, QVariant::fromValue(makeCallRoute([&](QString, Json params) -> QCoro::Task<Json> {
              auto gate = std::make_shared<QTimer>();
              gate->setSingleShot(true);
              gates.push_back(gate);
              // The coroutine is suspended here with its own share of the timer, and the vector
              // holds the other.
              co_await qCoro(gate.get(), &QTimer::timeout);
              Json r = reply();
              // Each reply matches its own request, so the late one is valid for what it asked and
              // is not turned away merely for a malformed scope.
              r["selections"]["from_date"] = params["from_date"];
              r["selections"]["to_date"] = params["to_date"];
              co_return r;
            })));
  ExpenseSettlementScreenState s;
  s.open(in);
  ASSERT_EQ(gates.size(), 1u);
  FinalDateSelection may;
  may.fromYmd = u"20240501"_s, may.toYmd = u"20240531"_s;
  // The task is kept and not passed to run(), which would wait for a timer that has not been
  // started.
  auto newer = s.applyPeriod(may);
  ASSERT_EQ(gates.size(), 2u);
  gates[1]->start(0);
  QElapsedTimer t;
  t.start();
  while (s.phase() == Phase::Loading && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(s.phase(), Phase::Ready);
  EXPECT_EQ((*s.answer())["selections"]["from_date"], "20240501");
  // The first reply, for April, lands late: the page keeps May's answer.
  gates[0]->start(0);
  // Nothing is expected to change, so there is no condition to wait for; a fixed number of rounds
  // gives the late reply time to arrive.
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(s.phase(), Phase::Ready);
  EXPECT_EQ((*s.answer())["selections"]["from_date"], "20240501");

  s.retry();
  ASSERT_EQ(gates.size(), 3u);
  // The page is hidden while its third read is pending. The reply that follows is dropped, so the
  // phase stays at the Loading that retry() set.
  s.setShown(false);
  gates[2]->start(0);
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(s.phase(), Phase::Loading);
}

// --- Offscreen ------------------------------------------------------------------------------------------

class ExpenseSettlementViews : public ExpenseSettlementPages {
 protected:
  // The opener both records the request and really navigates, so the tests inherit `opened` and
  // still get the next page on screen.
  void SetUp() override {
    h.stepAnimations();
    registerExpenseScreens({[this](QString id, QVariantMap p) {
                              opened.push_back({id, p});
                              Navigator::instance().open(id, p);
                            },
                            {}});
  }
  // Gives the state behind the page on top, or null when there is no page or its state is of
  // another type. The layout is settled twice: first so that the page exists, then, after the
  // read, so that its rows do.
  ExpenseSettlementScreenState* current() {
    h.settleLayout();
    auto* p = Navigator::instance().currentPage();
    auto* s = p ? qobject_cast<ExpenseSettlementScreenState*>(p->property("screenState").value<QObject*>()) : nullptr;
    if (s) settle(s);
    h.settleLayout();
    return s;
  }
  // Finds shown items by object name, so a hidden item counts as absent.
  QQuickItem* item(const QString& name) {
    return firstShownNamed(h.window()->contentItem(), name);
  }
  // Belongs to the derived fixture, so it is destroyed before the scripted reply and the records
  // in the base.
  QmlHarness h;
};

TEST_F(ExpenseSettlementViews, ThePagesDrawAndLeadDown) {
  ASSERT_TRUE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_EXPENSES_TEST_DIR "/ExpensesHost.qml")), {}, QSize(390, 844)));
  Navigator::instance().open(ScreenIds::expenseSettlement, inputs());
  ExpenseSettlementScreenState* s = current();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->phase(), ExpenseSettlementScreenState::Phase::Ready);
  EXPECT_TRUE(item(u"expense-settlement-rent"_s));
  EXPECT_TRUE(item(u"expense-settlement-export"_s));
  EXPECT_TRUE(item(u"expense-settlement-info"_s));
  EXPECT_TRUE(item(u"final-date-applied"_s));
  // The deductions are "0.00", so the tax split must not be drawn.
  EXPECT_FALSE(item(u"expense-settlement-split"_s));
  s->tapRow(u"expense-settlement-rent"_s);
  ExpenseSettlementScreenState* headPage = current();
  // A different state object proves that a new page was opened and that current() did not return
  // the first one again.
  ASSERT_TRUE(headPage && headPage != s);
  EXPECT_TRUE(item(u"booking-d1"_s));
  headPage->tapRow(u"expense-party-p1"_s);
  ExpenseSettlementScreenState* partyPage = current();
  ASSERT_TRUE(partyPage && partyPage != headPage);
  // The link numbers count the remaining buttons: 0 is pay-1 and 1 is pay-2, since the booking's
  // own voucher takes no number.
  EXPECT_TRUE(item(u"booking-b1-link-0"_s));
  EXPECT_TRUE(item(u"booking-b1-link-1"_s));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Each level, and the failed and unavailable page, at both sizes, both text scales, light and dark.
TEST_F(ExpenseSettlementViews, ScreenshotsOfTheLevels) {
  // Still pictures need animations off. The switch is global and is turned back on at the end.
  OnbMotion::setAnimationsOff(true);
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        // Settles the page, measures the text contrast and then saves, so a picture is written
        // even when the contrast check fails.
        const auto shot = [&](const QString& what) {
          h.settleLayout();
          h.settleStill();
          const auto contrast = text_contrast::measure(h.window());
          EXPECT_TRUE(contrast.faults.empty()) << contrast.describe().join('\n').toStdString();
          // For example, the head page in dark at the narrow size and larger text gives
          // expenses_settlement_head_dark_390_x1.3; at scale 1.0 the suffix is empty.
          h.savePng(QStringLiteral("expenses_settlement_%1_%2_%3%4")
                        .arg(what, dark ? u"dark"_s : u"light"_s)
                        .arg(size.width())
                        .arg(scale > 1 ? u"_x1.3"_s : QString()));
        };
        for (const char* state : {"failed", "unavailable", "partial"}) {
          next = reply();
          failing = std::string(state) == "failed";
          if (std::string(state) == "unavailable") next["state"] = "unavailable", next["reason"] = "Bills are not synced yet.";
          if (std::string(state) == "partial")
            next["payment_state"] = "partial", next["unallocated_booked"] = "250.00", next["deductions"] = "50.00";
          // The host is loaded again for each state, with the window size of this round, so no
          // page from the previous state remains.
          ASSERT_TRUE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_EXPENSES_TEST_DIR "/ExpensesHost.qml")), {}, size));
          Navigator::instance().open(ScreenIds::expenseSettlement, inputs());
          ExpenseSettlementScreenState* s = current();
          ASSERT_TRUE(s);
          shot(QString::fromLatin1(state));
          // The failed and unavailable pages have no heads to open, so the information and the
          // lower levels are taken from the partial one.
          if (std::string(state) != "partial") continue;
          // "What is counted?" over the page.
          s->triggerAction(u"expense-settlement-info"_s);
          // Searches the whole item tree level by level for the visible title and gives null until
          // it appears, which lets the wait below use it as its condition.
          const auto infoTitle = [&] {
            QQuickItem* title = nullptr;
            QList<QQuickItem*> todo{h.window()->contentItem()};
            while (!todo.isEmpty() && !title) {
              QQuickItem* i = todo.takeFirst();
              if (i->objectName() == u"qbInformationTitle" && i->isVisible()) title = i;
              todo.append(i->childItems());
            }
            return title;
          };
          h.settleUntil([&] { return infoTitle() != nullptr; });
          {
            QQuickItem* title = infoTitle();
            ASSERT_TRUE(title);
            EXPECT_EQ(title->property("text").toString(), u"What is counted?"_s);
          }
          shot(u"info"_s);
          // The tap goes to the state directly and not through the window, so it works while the
          // information is still open.
          s->tapRow(u"expense-settlement-rent"_s);
          ExpenseSettlementScreenState* headPage = current();
          ASSERT_TRUE(headPage);
          shot(u"head"_s);
          headPage->tapRow(u"expense-party-p1"_s);
          ASSERT_TRUE(current());
          shot(u"party"_s);
        }
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
  failing = false;
  // Brightness, text scale and animations are shared by the whole process, so they are put back
  // for the tests that run after this one.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
  OnbMotion::setAnimationsOff(false);
}

}  // namespace expense_settlement_test
