// The ledger-lines step offscreen: its cards, their links and fields, over a payment's masters.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screens.h"
#include "screens/home/add_voucher_wizard/wizard_search_sheet.h"
#include "kits/base/screen_registry.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "tests/account_screens/screen_items.h"
#include "tests/add_voucher_wizard/wizard_test_support.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scripted_dialogs.h"

#include <QQuickItem>
#include <gtest/gtest.h>
#include <QTest>
#include <algorithm>

namespace wizard_ledger_lines_test {

using namespace wizard_test;

// The groups and the bill-wise flag drive the tests: cash and bank ledgers belong to the paying
// side, the two creditors ask for a bill, and Rent is neither.
Json paymentBooks() {
  return Json::parse(R"({
    "company": {"company_name": "Velmora Traders"},
    "voucher_types": [{"voucher_type_guid": "vp", "name": "Payment", "reserved_name": "Payment"}],
    "ledgers": [{"ledger_guid": "cash", "name": "Cash", "parent": "Cash-in-Hand"},
                {"ledger_guid": "bank", "name": "HDFC Bank", "parent": "Bank Accounts"},
                {"ledger_guid": "acme", "name": "Acme Supplies", "parent": "Sundry Creditors", "is_billwise_on": 1},
                {"ledger_guid": "bolt", "name": "Bolt Traders", "parent": "Sundry Creditors", "is_billwise_on": 1},
                {"ledger_guid": "rent", "name": "Rent", "parent": "Indirect Expenses"}]
  })");
}

// Opens the whole wizard screen through the registry and walks it to the ledger lines. The sheet
// handler captures this object's address, so a page must stay where it was built.
struct LinesPage {
  QmlHarness h;
  // Belongs to the loaded screen and stays null if loading fails, which is why tests assert on it
  // first.
  AddVoucherWizardScreenState* state = nullptr;
  ScriptedDialogs sheets;
  QString pick;       // the label the next sheet's row answers with ("" closes it)
  QStringList offered;

  LinesPage() {
    h.stepAnimations();
    auto script = std::make_shared<Script>();
    script->masters = paymentBooks();
    // Registration has to come before the two registry lookups below, which find the view and its
    // setup by the screen's id.
    registerAddVoucherWizardScreens(scripted(script));
    QObject* root = h.load(*ScreenRegistry::viewFor(ScreenIds::addVoucherWizard), {}, QSize(1280, 800),
                           ScreenRegistry::setupFor(ScreenIds::addVoucherWizard));
    if (!root) return;
    state = qobject_cast<AddVoucherWizardScreenState*>(root->property("screenState").value<QObject*>());
    // The masters must have arrived before the wizard can move on, so this waits for ready()
    // instead of settling once.
    h.settleUntil([this] { return state && state->ready(); });
    state->setDialogs(&sheets);
    sheets.answerDialog = [this](const ModalRequest& r) -> std::optional<QVariant> {
      auto* sheet = qobject_cast<WizardSearchSheet*>(r.properties.value("model").value<QObject*>());
      offered.clear();
      // An empty `pick` equals no label, so -1 is returned and the sheet closes; the labels are
      // still collected for the test.
      int index = -1;
      for (const SheetRow& row : sheet->listedRows()) {
        offered << row.label;
        if (row.label == pick) index = row.index;
      }
      return QVariant(index);
    };
    // Moves from the first step to the lines step and lets the cards appear before a test looks
    // for them.
    state->goNext();
    h.settle();
  }
  // Hidden items are found by name too, so they are filtered out here; an empty result means that
  // the user sees none.
  QList<QQuickItem*> visible(const char* name) const {
    QList<QQuickItem*> out;
    for (QQuickItem* i : itemsNamed(h.window()->contentItem(), name))
      if (i->isVisible()) out << i;
    return out;
  }
  QStringList tags() const {
    // The map sorts by height, so its values come out from the top card down. Two tags at the same
    // height would share a key and count as one.
    QMap<qreal, QString> byY;
    for (QQuickItem* t : visible("wizardEntryTag")) byY.insert(t->mapToScene(QPointF()).y(), t->property("text").toString());
    return byY.values();
  }
  // The label is stored before the sheet opens because the handler reads it at that moment, and it
  // stays set for the next sheet.
  void pickLedger(int line, const QString& label) {
    pick = label;
    testing_support::run(state->pickEntryLedgerTask(line));
    h.settle();
  }
};

// Goes through adding, removing and turning lines, checking the tags after each step against what
// the cards show.
TEST(WizardFrameCases, LedgerLinesCardsAndLinks) {
  LinesPage page;
  ASSERT_TRUE(page.state && page.state->ready()) << page.h.warnings().join('\n').toStdString();
  ASSERT_EQ(page.state->step(), 1);
  EXPECT_EQ(page.tags(), (QStringList{"DEBIT", "CREDIT"}));
  EXPECT_TRUE(page.visible("wizardEntryRemove").isEmpty());

  // Raises the link's own signal, so the wiring in the view is tested along with the wizard.
  QMetaObject::invokeMethod(page.visible("wizardAddCredit").first(), "tapped");
  page.h.settle();
  EXPECT_EQ(page.tags(), (QStringList{"DEBIT", "CREDIT", "CREDIT"}));
  // Remove links depend on the number of lines: with three each card has one, with two none has,
  // so a voucher cannot drop below two lines from the view.
  EXPECT_EQ(page.visible("wizardEntryRemove").size(), 3);
  // Removing the debit is allowed and leaves two credits; the sides are not evened out until
  // flipEntry() turns one.
  page.state->removeEntry(0);
  page.h.settle();
  EXPECT_EQ(page.tags(), (QStringList{"CREDIT", "CREDIT"}));
  EXPECT_TRUE(page.visible("wizardEntryRemove").isEmpty());
  page.state->flipEntry(0);
  page.h.settle();
  EXPECT_EQ(page.tags(), (QStringList{"DEBIT", "CREDIT"}));

  // A refused Continue outlines each empty field of the lines.
  page.state->goNext();
  page.h.settle();
  EXPECT_EQ(page.state->step(), 1);
  int flagged = 0;
  // A flag counts as 0 or 1. Two lines with an empty ledger and an empty amount each make 4.
  for (QQuickItem* f : page.visible("wizardEntryLedger")) flagged += f->property("flagged").toBool();
  for (QQuickItem* f : page.visible("wizardEntryAmount")) flagged += f->property("flagged").toBool();
  EXPECT_EQ(flagged, 4);
  EXPECT_FALSE(page.h.savePng("add_voucher_wizard_ledger_lines_flagged").isEmpty());
  EXPECT_TRUE(page.h.warnings().isEmpty()) << page.h.warnings().join('\n').toStdString();
}

// The picks build on one another, since a bill name left by one pick decides what the next one
// does.
TEST(WizardFrameCases, LedgerLinesPicksBillsAndAmounts) {
  LinesPage page;
  ASSERT_TRUE(page.state && page.state->ready());
  auto* state = page.state;

  // A payment's debit sheet has no cash or bank; its credit sheet only those.
  page.pickLedger(0, "");
  // Closing with an empty label still records what was offered, so the list can be checked without
  // changing the line.
  EXPECT_EQ(page.offered, (QStringList{"Acme Supplies", "Bolt Traders", "Rent"}));
  page.pickLedger(1, "HDFC Bank");
  EXPECT_EQ(page.offered, (QStringList{"Cash", "HDFC Bank"}));
  EXPECT_TRUE(page.visible("wizardEntryBillName").isEmpty());

  // A bill-wise ledger with no number typed takes the remote id's first eight characters; another keeps it.
  page.pickLedger(0, "Acme Supplies");
  EXPECT_EQ(state->draft().entries[0].billName, state->remoteId().left(8).toUpper());
  ASSERT_EQ(page.visible("wizardEntryBillName").size(), 1);
  // The number is typed after the line got its bill name. An existing name is not replaced, so the
  // next pick keeps the one from the remote id.
  state->setVoucherNoText("PV-9");
  page.pickLedger(0, "Bolt Traders");
  EXPECT_EQ(state->draft().entries[0].billName, state->remoteId().left(8).toUpper());
  page.pickLedger(0, "Rent");
  EXPECT_TRUE(page.visible("wizardEntryBillName").isEmpty());
  // Rent hides the bill field but does not wipe the name; on returning to a bill-wise ledger the
  // old one shows again, not "PV-9".
  page.pickLedger(0, "Acme Supplies");
  EXPECT_EQ(page.visible("wizardEntryBillName").first()->property("text").toString(),
            state->remoteId().left(8).toUpper());
  // With the name cleared the next bill-wise pick fills it anew, and now that a number is typed it
  // takes that number.
  state->editDraft([](auto& d) { d.entries[0].billName.clear(); });
  page.pickLedger(0, "Bolt Traders");
  EXPECT_EQ(state->draft().entries[0].billName, "PV-9");

  page.pick = "Agst Ref";
  testing_support::run(state->pickEntryBillTypeTask(0));
  EXPECT_EQ(page.offered, (QStringList{"New Ref", "Agst Ref", "On Account", "Advance"}));
  EXPECT_EQ(state->draft().entries[0].billType, "Agst Ref");

  // Typing through the amount box keeps the leading number with three decimals.
  QQuickItem* amount = nullptr;  // the first line's box
  // Finds the topmost box by its height in the scene, as the order of the found items is not
  // relied on.
  for (QQuickItem* box : page.visible("wizardEntryAmountInput"))
    if (!amount || box->mapToScene(QPointF()).y() < amount->mapToScene(QPointF()).y()) amount = box;
  amount->forceActiveFocus();
  // Real key presses go to the focused box one at a time, so the filter runs on each. The 6 would
  // be a fourth decimal and the x is no digit, so both are dropped.
  for (char c : std::string("12.3456x")) QTest::keyClick(page.h.window(), c);
  page.h.settle();
  EXPECT_EQ(state->draft().entries[0].amountText, "12.345");
  EXPECT_EQ(amount->property("text").toString(), "12.345");
  EXPECT_TRUE(amount->hasActiveFocus()) << "the box keeps its focus while the totals follow";
  // The line keeps three decimals while the footer shows two, so 12.345 reads 12.35.
  EXPECT_EQ(state->footerFigures()->get(0).value("value").toString(), "12.35");
  EXPECT_TRUE(page.h.warnings().isEmpty()) << page.h.warnings().join('\n').toStdString();
}

}  // namespace wizard_ledger_lines_test
namespace wizard_ledger_lines_test {

// A keystroke the amount box strips ("12a" keeps "12") leaves the box showing its line: what the line holds
// later (another value, another line's) reaches it, and nothing typed stays behind in it.
TEST(WizardFrameCases, AnAmountBoxFollowsItsLineAfterAStrippedKeystroke) {
  LinesPage page;
  ASSERT_TRUE(page.state && page.state->ready());
  // Looks the boxes up again on each call, so no pointer is kept across a change that could
  // rebuild the cards.
  const auto boxes = [&] {
    QList<QQuickItem*> out = page.visible("wizardEntryAmountInput");
    std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) { return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y(); });
    return out;
  };
  ASSERT_EQ(boxes().size(), 2);
  boxes()[0]->forceActiveFocus();
  for (char c : std::string("12abc")) QTest::keyClick(page.h.window(), c);
  page.h.settle();
  EXPECT_EQ(boxes()[0]->property("text").toString(), "12");
  EXPECT_EQ(page.state->draft().entries[0].amountText, "12");
  // Changes the line from the wizard's side. The new value shows only if the box still follows its
  // line after the dropped letters.
  page.state->setEntryAmount(0, "777");
  page.h.settle();
  EXPECT_EQ(boxes()[0]->property("text").toString(), "777");
  page.state->setEntryAmount(0, "");
  page.h.settle();
  EXPECT_EQ(boxes()[0]->property("text").toString(), "") << "the stripped typing does not come back";
  // The second line was not touched, so text here would mean that one line's typing had reached
  // another's box.
  EXPECT_EQ(boxes()[1]->property("text").toString(), "");
}

}  // namespace wizard_ledger_lines_test
