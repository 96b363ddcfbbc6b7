// The prompt card's fill: a typed line read against the fixture masters, and what it fills or leaves.
#include "core/clock.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screens.h"
#include "kits/base/screen_registry.h"
#include "tests/add_voucher_wizard/wizard_invoice_support.h"
#include "tests/add_voucher_wizard/wizard_page.h"
#include "tests/support/qml_harness.h"
#include "kits/base/message_helper.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace wizard_prompt_fill_test {

using namespace wizard_test;

// The message helper is one shared instance, so it is cleared first: the text returned can then
// only come from this run. The line is set on the state before the run because runPromptFill takes
// no argument. A message's kind has to be read before the next call here, which clears it again.
QString fill(AddVoucherWizardScreenState& state, const QString& line) {
  MessageHelper::instance().clear();
  state.setPromptText(line);
  state.runPromptFill();
  return MessageHelper::instance().message();
}

// Two different refusals are covered. Blank text gives a warning, while text with no letter or
// digit in it gives an error. The voucher type's name is kept beforehand to show that neither
// refusal touches the draft.
TEST(PromptFillCases, EmptyOrUnreadLinesChangeNothing) {
  auto state = invoiceState();
  const auto before = state->draft().voucherType->name;
  EXPECT_EQ(fill(*state, "   "), "Write a voucher sentence first.");
  EXPECT_EQ(MessageHelper::instance().kind(), "warning");
  EXPECT_EQ(fill(*state, " ?!.,-- "), "Could not read voucher details from this sentence.");
  EXPECT_EQ(MessageHelper::instance().kind(), "error");
  EXPECT_EQ(state->draft().voucherType->name, before);
  EXPECT_TRUE(state->draft().items.isEmpty());
  EXPECT_FALSE(state->draft().partyLedger);
  EXPECT_EQ(state->promptText(), " ?!.,-- ") << "the line stays in the field";
}

TEST(PromptFillCases, DateAndReferenceAlone) {
  auto state = invoiceState();
  // The clock's UTC time is turned to local time before the date is cut off, because near midnight
  // the two can fall on different days and "yesterday" would then be a day out.
  const QDate today = Clock::instance().nowUtc().toLocalTime().date();
  // Starting ten days back makes each outcome distinct: an ignored word would leave today - 10,
  // and counting from the draft's own date would give today - 11. Only a reading counted from
  // today gives today - 1.
  state->setDate(QDateTime(today.addDays(-10), QTime(10, 0)));
  EXPECT_EQ(fill(*state, "bill no 231 yesterday"), "Prompt applied — check each step.");
  EXPECT_EQ(state->referenceText(), "231");
  EXPECT_EQ(state->date().date(), today.addDays(-1));
  EXPECT_EQ(state->step(), 0);
}

TEST(PromptFillCases, StockLineFromTheReading) {
  auto state = invoiceState();
  // The amount is worked out from the line, 2.5 x 40 = 100.00, and the names come back in the
  // masters' spelling although they were typed in lower case.
  EXPECT_EQ(fill(*state, "sold 2.5 pcs basmati rice to ravi traders rate 40"),
            "Filled GST Tax Invoice · Ravi Traders · Basmati Rice · 100.00 — check each step.");
  ASSERT_EQ(state->draft().items.size(), 1);
  // This reference points into the draft's item list, so it is read only before the second fill
  // replaces that list.
  const auto& line = state->draft().items[0];
  EXPECT_EQ(line.quantity, 2.5);
  EXPECT_EQ(line.rate, 40);
  EXPECT_EQ(line.hsn, "10063020");
  // A fractional quantity is shown with three decimals, 2.5 as "2.500", while the rate gets two.
  EXPECT_EQ(state->itemQtyText(0), "2.500");
  EXPECT_EQ(state->itemRateText(0), "40.00");
  EXPECT_FALSE(line.godownGuid) << "two godowns, none named";
  EXPECT_EQ(state->partyText(), "Ravi Traders");
  // Naming the party fills the billing name too, and that is a different text from the ledger's
  // own name.
  EXPECT_EQ(state->buyerNameText(), "Ravi Traders Pvt Ltd");
  EXPECT_EQ(state->draft().salesLedger->name, "Local Sales");

  // A second fill replaces the lines: a whole quantity without decimals, the MRP as rate when none is read.
  EXPECT_EQ(fill(*state, "sold 3 pcs basmati rice"), "Filled GST Tax Invoice · Basmati Rice — check each step.");
  ASSERT_EQ(state->draft().items.size(), 1);
  EXPECT_EQ(state->itemQtyText(0), "3");
  // The message for this fill names no amount, although 3 x 125 makes 375: a rate taken from the
  // master is not reported as something read.
  EXPECT_EQ(state->draft().items[0].rate, 125);
  EXPECT_EQ(state->itemRateText(0), "125.00");

  // No MRP and no rate: the rate box stays empty.
  fill(*state, "sold 2 pcs steel tumbler");
  // Zero is how the draft holds a missing rate, and the box shows it as empty text, not as "0.00".
  EXPECT_EQ(state->draft().items[0].rate, 0);
  EXPECT_EQ(state->itemRateText(0), "");
}

TEST(PromptFillCases, AmountWithoutAKnownItem) {
  auto state = invoiceState();
  EXPECT_EQ(fill(*state, "sold to walk-in buyer for 46250"),
            "Filled GST Tax Invoice · Walk-in Buyer · 46,250.00 — check each step.")
      << "the amount labelled once";
  // With no stock item recognised there is nothing to multiply, so the figure becomes the
  // invoice's direct amount and the draft turns to its amount-only shape.
  EXPECT_TRUE(state->amountOnly());
  EXPECT_EQ(state->draft().directAmount, 46250);
  // The field's text has no thousands separator, unlike the 46,250.00 in the message.
  EXPECT_EQ(state->directAmountText(), "46250.00");
}

TEST(PromptFillCases, OnlyGodownGoesOnTheLine) {
  Json one = invoiceBooks();
  // The fixture's godown list is replaced by a single entry. With one godown there is no choice to
  // make, so it is put on the line though the sentence doesn't name it.
  one["godowns"] = Json::parse(R"([{"godown_guid": "g1", "name": "Main Location"}])");
  auto state = invoiceState(one);
  fill(*state, "sold 2 pcs brown rice rate 90");
  ASSERT_EQ(state->draft().items.size(), 1);
  EXPECT_EQ(state->draft().items[0].godownGuid, "g1");
}

TEST(PromptFillCases, LedgerLinesByVoucherKind) {
  auto state = invoiceState();
  // A receipt: the cash side first, the party second; a bill-wise party gets the default reference name.
  const QString said = fill(*state, "received rs 5000 cash from ravi traders");
  EXPECT_EQ(state->draft().voucherType->name, "Cash Receipt") << said.toStdString();
  const auto& e = state->draft().entries;
  EXPECT_EQ(e[0].ledgerGuid, "c1");
  EXPECT_EQ(e[1].ledgerGuid, "p1");
  // The one amount read goes on both lines, so debit and credit agree at 5000.00.
  EXPECT_EQ(e[0].amountText, "5000.00");
  EXPECT_EQ(e[1].amountText, "5000.00");
  // The default reference is the first eight characters of the voucher's remote id in capitals, so
  // an id starting "3fa9c2d1-" would give "3FA9C2D1".
  EXPECT_EQ(e[1].billName, state->remoteId().left(8).toUpper());
  // The message puts the party before the cash ledger, the reverse of the order of the entries.
  EXPECT_EQ(said, "Filled Cash Receipt · Ravi Traders · Cash · 5,000.00 — check each step.");

  // A payment: the party first; a reference name already there is kept.
  auto pay = invoiceState();
  // The name goes on entry 0 because that is where a payment puts its party. It is written while
  // the draft is still an invoice, so it must also survive the change of voucher type.
  pay->editDraft([](auto& d) { d.entries[0].billName = QStringLiteral("OLD-1"); });
  fill(*pay, "paid kiran supplies 700");
  EXPECT_EQ(pay->draft().voucherType->name, "Cash Payment");
  EXPECT_EQ(pay->draft().entries[0].ledgerGuid, "p4");
  EXPECT_EQ(pay->draft().entries[0].billName, "OLD-1");
  EXPECT_EQ(pay->draft().entries[1].ledgerGuid, "c1");
}

TEST(PromptFillCases, ViewRunsTheFillOnEnter) {
  auto state = invoiceState();
  // Declared after the state, the harness is destroyed before it, so the loaded card doesn't
  // outlive the object it points to.
  QmlHarness h;
  h.stepAnimations();
  QObject* step = h.load(QUrl("qrc:/Velmora/AddVoucherWizard/PromptCard.qml"),
                         {{"wizard", QVariant::fromValue(static_cast<QObject*>(state.get()))}}, QSize(1100, 300));
  ASSERT_NE(step, nullptr) << h.warnings().join('\n').toStdString();
  step->setProperty("width", 1000);
  h.settle();
  state->setPromptText("sold 2 pcs brown rice to ravi traders rate 90");
  // The field's accepted signal is raised directly, with no key event, so this covers only the
  // card's link to the fill. The test below sends the real key.
  QMetaObject::invokeMethod(h.find("wizardPromptInput"), "accepted");
  h.settle();
  ASSERT_EQ(state->draft().items.size(), 1);
  EXPECT_EQ(state->draft().items[0].name, "Brown Rice");
  EXPECT_FALSE(h.savePng("add_voucher_wizard_prompt_card").isEmpty());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Enter in the prompt field fills the steps and is not also the page's "next step".
TEST(PromptFillCases, EnterInThePromptStaysOnTheBasics) {
  // The books are registered before the page is loaded, since the page builds its own state and
  // the test only picks that state up afterwards.
  registerWizardOver(invoiceBooks());
  QmlHarness h;
  QObject* root = loadWizardPage(h, QSize(1280, 800));
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  auto* state = qobject_cast<AddVoucherWizardScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_NE(state, nullptr);
  h.settleUntil([&] { return state->ready(); });
  h.settle();
  auto* input = qobject_cast<QQuickItem*>(h.find("wizardPromptInput"));
  ASSERT_NE(input, nullptr);
  // A key sent to the window goes to the item with active focus, so without this the prompt field
  // would not receive Return.
  input->forceActiveFocus();
  state->setPromptText("sold 2 pcs brown rice rate 90");
  h.settle();
  QTest::keyClick(h.window(), Qt::Key_Return);
  h.settle();
  ASSERT_EQ(state->draft().items.size(), 1) << "the fill ran";
  EXPECT_EQ(state->step(), 0) << "the page did not move on";
  EXPECT_FALSE(h.savePng("add_voucher_wizard_prompt_filled").isEmpty());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace wizard_prompt_fill_test
