// The payment reminders through a recording share sheet: which bills are reminded and in what order, the
// three messages, names, dates and amounts, and the walk over customers (share and next, skip, the language
// kept, a share that cannot be made keeping the customer).
#include "final/receivables/chase/chase_reminder_sheet.h"
#include "platform/share_sheet.h"
#include "tests/chase_list/chase_fixture.h"
#include "tests/support/recording_share_sheet.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace chase_reminder_test {

namespace cf = chase_fixture;
using testing_support::run;

// Builds a late customer with the given number of bills. His late amount stays 25000 whatever the
// bills add up to, so a message showing ₹25,000 has its total from the row and not from a sum of
// bills.
Json customer(int bills, const std::string& guid = "L0") {
  Json r = cf::row(guid, "ASHA   traders (p) ltd.", 25000);
  // The bills the fixture put in the row are replaced, so customer(0) is a customer with an empty
  // bill list.
  r["supporting_bills"] = Json::array();
  for (int i = 0; i < bills; ++i) {
    Json b = cf::bill(guid, "overdue", 1000 + i);
    b["voucher_number"] = "S/" + std::to_string(i);
    // The day is padded to two digits to keep the date at eight characters: i = 8 gives 20250109
    // and i = 9 gives 20250110. This holds for at most 31 bills.
    b["voucher_date"] = "202501" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
    r["supporting_bills"].push_back(b);
  }
  return r;
}

class ChaseReminderCases : public ::testing::Test {};

// Eight entries go in and four come out: the undated bill, the one of 31 Dec 2024, then the two
// January bills.
TEST_F(ChaseReminderCases, BillsChosenAndOrdered) {
  Json r = customer(2);
  Json tail = cf::bill("L0", "overdue", 3);
  tail["leftover_kind"] = "tail";
  Json paid = cf::bill("L0", "overdue", 500);
  paid["source_kind"] = "Payment";
  Json dueNow = cf::bill("L0", "dueNow", 800);
  Json undated = cf::bill("L0", "overdue", 10);
  // Both date keys have to go, because a bill without a voucher date is ordered by its bill date,
  // as billDated shows.
  undated.erase("voucher_date");
  undated.erase("bill_date");
  // With the voucher number empty, the name would come from the reference, but "ENTRY:5" is not
  // shown to the customer: billName gives the same "Opening balance" as for an empty bill.
  undated["voucher_number"] = "";
  undated["reference"] = "ENTRY:5";
  Json billDated = cf::bill("L0", "overdue", 20);
  billDated.erase("voucher_date");
  billDated["bill_date"] = "20241231";
  // A voucher number of blanks counts as none, and the reference that replaces it is trimmed, so "
  // REF-9 " is named "REF-9".
  billDated["voucher_number"] = " ";
  billDated["reference"] = " REF-9 ";
  for (const Json& b : {tail, paid, dueNow, undated, billDated}) r["supporting_bills"].push_back(b);
  r["supporting_bills"].push_back(5);
  const std::vector<Json> bills = chaseReminderBills(r);
  ASSERT_EQ(bills.size(), 4u) << "tails, payments, other bands and non-maps left out";
  EXPECT_FALSE(bills[0].contains("voucher_date")) << "a bill without a date first";
  // billDated has no voucher_date either, so the check above would pass with the two bills
  // swapped; this one fixes their order.
  EXPECT_EQ(bills[1]["bill_date"], "20241231");
  EXPECT_EQ(chase_reminder::billName(bills[0]), u"Opening balance"_qs);
  EXPECT_EQ(chase_reminder::billName(bills[1]), u"REF-9"_qs);
  EXPECT_EQ(chase_reminder::billName(Json::object()), u"Opening balance"_qs);
  EXPECT_TRUE(chaseReminderBills(Json{{"supporting_bills", "x"}}).empty());
}

TEST_F(ChaseReminderCases, MessagesInThreeLanguages) {
  Json one = customer(1);
  // The day prints without its leading zero: 20250405 becomes "5 Apr 2025".
  one["supporting_bills"][0]["voucher_date"] = "20250405";
  const QString company = u"sahyadri   traders"_qs;
  EXPECT_EQ(chaseReminderText(one, company, u"en"_qs),
            u"Namaste,\nThis is from Sahyadri Traders. As per our books, 1 bill for *₹25,000* is pending:\n"
            u"• S/0 · 5 Apr 2025 · ₹1,000\nPlease let us know when we can expect the payment.\nThank you"_qs);
  EXPECT_EQ(chaseReminderText(one, company, u"hi"_qs),
            u"Namaste ji 🙏\nSahyadri Traders se. Hamare hisaab se 1 bill ka *₹25,000* baaki hai:\n"
            u"• S/0 · 5 Apr 2025 · ₹1,000\nKripya bata dein kab tak bhej payenge.\nDhanyavaad"_qs);
  EXPECT_EQ(chaseReminderText(one, company, u"gu"_qs),
            u"નમસ્તે 🙏\nSahyadri Traders તરફથી. અમારા હિસાબ મુજબ 1 બિલના *₹25,000* બાકી છે:\n"
            u"• S/0 · 5 Apr 2025 · ₹1,000\nક્યારે મોકલશો તે જણાવશો.\nઆભાર"_qs);
  Json two = customer(2);
  two["late_sales_amount"] = 25000.5;
  // An unknown language code falls back to the English message. Paise are printed when there are
  // some, so 25000.5 gives 25,000.50 while 25000 above has no decimals.
  EXPECT_TRUE(chaseReminderText(two, company, u"xx"_qs).contains(u"2 bills for *₹25,000.50* are pending:\n"_qs));
  const QString twelve = chaseReminderText(customer(12), company, u"en"_qs);
  EXPECT_TRUE(twelve.contains(u"12 bills"_qs));
  // Ten bills, S/0 to S/9, have a line each, and the other two share the "+2 more" line: eleven
  // bullets for twelve bills.
  EXPECT_EQ(twelve.count(u"• "_qs), 11);
  EXPECT_TRUE(twelve.contains(u"\n• +2 more\n"_qs));
  EXPECT_FALSE(twelve.contains(u"S/10"_qs));
  // The minus stands before the rupee sign, and digits are grouped in the Indian way: the last
  // three, then twos.
  EXPECT_EQ(chase_reminder::rupees(Json(-1234567)), u"-₹12,34,567"_qs);
  EXPECT_EQ(chase_reminder::rupees(Json()), u"—"_qs);
  EXPECT_EQ(chase_reminder::d(Json("2025045")), u"2025045"_qs);
  EXPECT_EQ(chase_reminder::d(Json("20250231")), u"20250231"_qs) << "eight characters that are no date print unchanged";
  // Runs of spaces become one, capitals inside a word are lowered, and a letter after a space,
  // bracket, slash, ampersand or hyphen is raised.
  EXPECT_EQ(chase_reminder::title(u"BLUE  RIVER traders (p) ltd./a&b-c"_qs), u"Blue River Traders (P) Ltd./A&B-C"_qs);
}

// Refuses every share, as a system without a share sheet does.
class NoShareSheet final : public ShareSheet {
 public:
  // The text returned here is what the state reports as its problem, checked at the end of the
  // walk.
  QCoro::Task<std::optional<QString>> share(QString, QString) override { co_return DesktopShareSheet::kNotAvailable; }
  QCoro::Task<std::optional<QString>> shareFile(QByteArray, QString, QString) override { co_return DesktopShareSheet::kNotAvailable; }
};

TEST_F(ChaseReminderCases, TheWalk) {
  RecordingShareSheet sheet;
  ScriptedDialogs dialogs;
  // One customer: no position, no Skip, "Share", and sharing closes.
  run(showChaseReminders(&dialogs, {customer(1)}, u"Sahyadri"_qs, &sheet));
  ASSERT_EQ(dialogs.opened.size(), 1);
  // The state is reached through the properties the sheet was opened with. qobject_cast gives null
  // for an object of another type, and the assert then stops the test before it is used.
  auto* single = qobject_cast<ChaseReminderState*>(dialogs.opened[0].properties.value(u"reminders"_qs).value<QObject*>());
  ASSERT_TRUE(single);
  EXPECT_EQ(single->positionLine(), QString());
  EXPECT_FALSE(single->skipShown());
  EXPECT_EQ(single->shareText(), u"Share"_qs);
  EXPECT_EQ(single->customerTitle(), u"Asha Traders (P) Ltd."_qs);

  // The three customers have one, two and three bills, so the bill count in a shared text tells
  // whose message it was.
  ChaseReminderState walk({customer(1, "A"), customer(2, "B"), customer(3, "C")}, u"Sahyadri"_qs);
  walk.setShareSheet(&sheet);
  bool finished = false;
  QObject::connect(&walk, &ChaseReminderState::finished, [&finished] { finished = true; });
  EXPECT_EQ(walk.positionLine(), u"1 of 3"_qs);
  EXPECT_EQ(walk.shareText(), u"Share and next"_qs);
  walk.setLanguage(u"gu"_qs);
  run(walk.shareNow());
  EXPECT_EQ(walk.positionLine(), u"2 of 3"_qs);
  EXPECT_TRUE(walk.message().startsWith(u"નમસ્તે"_qs)) << "Gujarati kept for the next customer";
  // Skipping moves from B to C without a share, which is why two texts are recorded for three
  // customers and the second one speaks of three bills.
  walk.skip();
  EXPECT_EQ(walk.shareText(), u"Share"_qs);
  EXPECT_FALSE(walk.skipShown());
  run(walk.shareNow());
  EXPECT_TRUE(finished);
  ASSERT_EQ(sheet.shared.size(), 2u);
  EXPECT_TRUE(sheet.shared[0].text.contains(u"1 બિલના"_qs));
  EXPECT_TRUE(sheet.shared[1].text.contains(u"3 બિલના"_qs));
  EXPECT_TRUE(sheet.shared[0].subject.isEmpty());

  // A sheet that cannot share keeps the customer and says why.
  NoShareSheet none;
  ChaseReminderState kept({customer(1, "A"), customer(1, "B")}, u"Sahyadri"_qs);
  kept.setShareSheet(&none);
  run(kept.shareNow());
  // position() counts from 0 while positionLine() counts from 1, so 0 means still on customer A.
  EXPECT_EQ(kept.position(), 0);
  EXPECT_EQ(kept.problem(), DesktopShareSheet::kNotAvailable);

  // Nobody with a reminder bill: no sheet.
  ScriptedDialogs nobody;
  Json noBills = customer(0);
  run(showChaseReminders(&nobody, {noBills}, u"Sahyadri"_qs, &sheet));
  EXPECT_TRUE(nobody.opened.isEmpty());
}

}  // namespace chase_reminder_test
