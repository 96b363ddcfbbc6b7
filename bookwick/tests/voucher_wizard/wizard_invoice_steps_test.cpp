// The invoice steps of the phone wizard over scripted masters: the party step and its pickers, the items
// step with the item line sheet answered by the test, the taxes step with its charge lines, and the review
// step with its summary and pre-send checks.
#include "core/clock.h"
#include "screens/mobile/wizard_item_sheet.h"
#include "screens/mobile/wizard_items_step.h"
#include "screens/mobile/wizard_party_step.h"
#include "screens/mobile/wizard_review_step.h"
#include "screens/mobile/wizard_taxes_step.h"
#include "tests/support/test_support.h"
#include "tests/voucher_wizard/wizard_fixture.h"

namespace wizard_invoice_steps_test {

using namespace wizard_fixture;
namespace vd = voucher_draft;
using Wizard = MobileAddVoucherWizardScreenState;

// The base fixture keeps the masters, and the constructor fills them before a test body runs. A
// test that needs other masters must replace them before it calls started(), as the godown test
// does.
class InvoiceSteps : public WizardFixture {
 protected:
  InvoiceSteps() { masters = invoiceMasters(); }
  // The item line sheet answered by `drive`: it works on the sheet's state and gives the sheet's answer
  // (true saved, false Cancel, none dismissed). Other sheets go to the pick answer.
  void driveItemSheet(std::function<std::optional<bool>(WizardItemSheetState&)> drive) {
    // The handler in force is copied before it is replaced, because the new one calls it for
    // sheets it does not answer. Each call to driveItemSheet adds a layer: the newest drive
    // answers the item sheet, and other requests fall through the older layers to the first
    // handler.
    auto pickSheets = dialogs.answerDialog;
    dialogs.answerDialog = [this, drive, pickSheets](const ModalRequest& request) -> std::optional<QVariant> {
      if (!request.view.toString().endsWith(QLatin1String("WizardItemSheet.qml"))) return pickSheets(request);
      // A bare QObject takes the place of the QML sheet. prepare() is expected to leave the state
      // in its "sheetState" property; without a prepare, or without that property, the pointer
      // reads as null and the sheet counts as dismissed. The QObject lives only for this call, so
      // a drive must not keep the state.
      QObject sheet;
      if (request.prepare) request.prepare(&sheet);
      auto* state = sheet.property("sheetState").value<WizardItemSheetState*>();
      if (!state) return std::nullopt;
      const std::optional<bool> answer = drive(*state);
      // No answer and an answer of false stay apart here: a swipe gives back no QVariant at all,
      // while Cancel gives a QVariant holding false.
      if (!answer) return std::nullopt;
      return QVariant(*answer);
    };
  }
  // Adds a line through the sheet: the item whose name is given, quantity and rate typed.
  void addLine(Wizard& w, const QString& item, const QString& qty, const QString& rate) {
    // The arguments are captured by value because the handler stays installed after addLine
    // returns. The search text may be part of a name or an HSN, so "8471" finds the laptop. The
    // first visible row is taken, and its own index goes to choose(), since its place in the
    // filtered list can differ from its place in the whole one.
    driveItemSheet([item, qty, rate](WizardItemSheetState& s) -> std::optional<bool> {
      s.stockList()->setSearch(item);
      const auto rows = s.stockList()->visibleRows();
      // With no match the sheet is dismissed and no line is added, so a wrong search text shows up
      // later as a wrong line count or total in the test.
      if (rows.empty()) return std::nullopt;
      s.choose(rows.front().index);
      // Choosing an item can prefill the quantity and the rate, so the typed values are set
      // afterwards and are the ones confirmed.
      s.setQtyText(qty);
      s.setRateText(rate);
      return s.confirm();
    });
    // No index means a new line; an index opens the line at that position for editing.
    testing_support::run(w.itemsStep()->openItemLineSheet(std::nullopt));
  }
  // Puts the wizard on a step directly, without the checks goNext() makes on the way. The step is
  // written into the draft, so refresh() has to follow. In these tests 0 is Basics, 1 the party, 2
  // the items, 3 the taxes and 4 Review.
  static void toStep(Wizard& w, int step) {
    w.editDraft().step = step;
    w.refresh();
  }
};

// Walks one draft through a missing party, three parties in turn and the bill-wise rules. The
// order matters: the mark left by the failed Continue must be there for the first pick to clear
// it, and the typed reference must be there before the second pick.
TEST_F(InvoiceSteps, PartyPickerCardAndBillWiseReference) {
  auto w = started();
  WizardPartyStepState& p = *w->partyStep();
  EXPECT_EQ(p.pickerLabel(), QStringLiteral("Party ledger  ·  Sundry Debtors"));
  applyType(*w, QStringLiteral("Purchase"));
  // The group in the label follows the voucher type, so the type is switched to Purchase and back.
  // The rest of the test needs a Sales voucher.
  EXPECT_EQ(p.pickerLabel(), QStringLiteral("Party ledger  ·  Sundry Creditors"));
  applyType(*w, QStringLiteral("Sales"));

  // No party: the not-bill-wise line, and Continue marks the party.
  toStep(*w, 1);
  EXPECT_FALSE(p.hasParty());
  EXPECT_EQ(p.partyText(), QStringLiteral("Select ledger"));
  EXPECT_EQ(p.billWiseLine(), QStringLiteral("This ledger is not bill-wise — no reference is sent"));
  w->goNext();
  EXPECT_EQ(w->step(), 1);
  EXPECT_TRUE(p.partyBad());
  EXPECT_EQ(messages().last(), QStringLiteral("Party ledger is required."));

  // The party sheet lists only parties, with " · bill-wise" and the GSTIN in the second line.
  pickMain(QStringLiteral("Mehta Stores"));
  // The answer is set up before the flow runs, because the flow opens the sheet and reads the
  // answer within this call.
  testing_support::run(p.pickPartyFlow());
  EXPECT_EQ(sheetTitles.last(), QStringLiteral("Party ledger"));
  // Cash and bank ledgers count as parties next to debtors. The next two checks use positions in
  // this list: 2 is Mehta Stores and 4 is Patel Agencies.
  EXPECT_EQ(sheetMains.last(), (QStringList{"Cash", "HDFC Bank", "Mehta Stores", "Kiran Supplies", "Patel Agencies"}));
  EXPECT_EQ(sheetSeconds.last().at(2), QStringLiteral("Sundry Debtors · bill-wise"));
  EXPECT_EQ(sheetSeconds.last().at(4), QStringLiteral("Sundry Debtors · 24AAACP1234F1Z5"));
  EXPECT_TRUE(p.hasParty());
  EXPECT_TRUE(p.billWise());
  EXPECT_FALSE(p.partyBad()) << "the mark goes once the party is chosen";
  EXPECT_EQ(p.gstinText(), QStringLiteral("—"));
  EXPECT_EQ(p.stateText(), QStringLiteral("—"));
  EXPECT_EQ(p.groupText(), QStringLiteral("Sundry Debtors"));
  EXPECT_EQ(p.billWiseLine(), QStringLiteral("This ledger is bill-wise in Tally — a reference is mandatory"));
  // Mehta Stores gives its ledger name as the buyer name. Patel Agencies, further down, gives the
  // longer "Patel Agencies Pvt Ltd", so the ledger name and the buyer name must not be treated as
  // one value.
  EXPECT_EQ(p.buyerName(), QStringLiteral("Mehta Stores"));
  EXPECT_EQ(p.placeText(), QStringLiteral("Maharashtra")) << "a party without a state keeps the company's";

  // New Ref with a blank name marks "Reference name"; On Account passes blank.
  p.setBillName(QString());
  w->goNext();
  EXPECT_EQ(w->step(), 1);
  EXPECT_TRUE(p.billNameBad());
  // The name is still blank here. Only the bill type changes between the two Continues, which
  // shows that the type alone decides whether a name is required.
  p.setBillType(QStringLiteral("On Account"));
  EXPECT_EQ(p.billType(), QStringLiteral("On Account"));
  w->goNext();
  EXPECT_EQ(w->step(), 2);

  // A typed reference stays when another bill-wise party is chosen.
  toStep(*w, 1);
  p.setBillName(QStringLiteral("R-9"));
  pickMain(QStringLiteral("Kiran Supplies"));
  testing_support::run(p.pickPartyFlow());
  EXPECT_EQ(p.partyText(), QStringLiteral("Kiran Supplies"));
  EXPECT_EQ(p.billName(), QStringLiteral("R-9"));

  // A party with its own state and GSTIN: the card shows them and the supply follows.
  pickMain(QStringLiteral("Patel Agencies"));
  testing_support::run(p.pickPartyFlow());
  EXPECT_EQ(p.gstinText(), QStringLiteral("24AAACP1234F1Z5"));
  EXPECT_EQ(p.stateText(), QStringLiteral("Gujarat"));
  EXPECT_EQ(p.buyerName(), QStringLiteral("Patel Agencies Pvt Ltd"));
  EXPECT_EQ(p.buyerAddress(), QStringLiteral("7 Ring Road Surat"));
  // The company is in Maharashtra and the party brings Gujarat as the place of supply, so the
  // supply stops being intra-state without a visit to the place picker.
  EXPECT_FALSE(w->figures().intraState);
  EXPECT_FALSE(p.billWise());
}

// The parts share one draft, and the ship-to checks depend on the order of ticking, picking and
// editing, because the consignee fields are copied at certain moments and do not follow the buyer
// fields continuously.
TEST_F(InvoiceSteps, PlaceRegistrationAndShipTo) {
  auto w = started();
  WizardPartyStepState& p = *w->partyStep();
  pickMain(QStringLiteral("Goa"));
  testing_support::run(p.pickPlaceFlow());
  EXPECT_EQ(sheetTitles.last(), QStringLiteral("Place of supply"));
  EXPECT_EQ(sheetMains.last().size(), 36);
  EXPECT_EQ(p.placeText(), QStringLiteral("Goa"));
  // This answer stands for a swipe. It stays in force for later sheets until another pick answer
  // is set, which the next pickMain does.
  pick = [](const WizardPickList&) { return std::nullopt; };
  testing_support::run(p.pickPlaceFlow());
  EXPECT_EQ(p.placeText(), QStringLiteral("Goa")) << "a dismissed sheet changes nothing";
  pickMain(QStringLiteral("Composition"));
  testing_support::run(p.pickRegistrationFlow());
  EXPECT_EQ(sheetMains.last(), (QStringList{"Regular", "Composition", "Consumer", "Unregistered", "Unknown"}));
  EXPECT_EQ(p.registrationType(), QStringLiteral("Composition"));

  // Ticking with no party copies nothing.
  p.setShipSame(false);
  p.setBuyerName(QStringLiteral("Walk-in"));
  p.setShipSame(true);
  EXPECT_EQ(p.consigneeName(), QString());
  // Unticking right after a pick shows the copied fields; a later buyer edit leaves them; ticking copies again.
  pickMain(QStringLiteral("Patel Agencies"));
  testing_support::run(p.pickPartyFlow());
  p.setShipSame(false);
  EXPECT_FALSE(p.shipSame());
  EXPECT_EQ(p.consigneeName(), QStringLiteral("Patel Agencies Pvt Ltd"));
  EXPECT_EQ(p.consigneeAddress(), QStringLiteral("7 Ring Road Surat"));
  EXPECT_EQ(p.consigneeGstin(), QStringLiteral("24AAACP1234F1Z5"));
  p.setBuyerName(QStringLiteral("Patel Agencies (Surat)"));
  EXPECT_EQ(p.consigneeName(), QStringLiteral("Patel Agencies Pvt Ltd"));
  // Ticking copies the buyer as it is now, so the consignee gets the edited "Patel Agencies
  // (Surat)" and not the name the party pick brought.
  p.setShipSame(true);
  EXPECT_EQ(p.consigneeName(), QStringLiteral("Patel Agencies (Surat)"));
}

// Three lines are added that differ in what their masters lack: the pen is complete, the laptop
// has no unit and no IGST rate, and the packing box has no HSN. The later checks address them by
// position, so the order of the addLine calls matters.
TEST_F(InvoiceSteps, ItemCardsShowTheLinesAsTheSheetSavedThem) {
  auto w = started();
  WizardItemsStepState& items = *w->itemsStep();
  EXPECT_EQ(items.countText(), QStringLiteral("0 items"));
  EXPECT_EQ(items.subtotalText(), QStringLiteral("—"));
  toStep(*w, 2);
  w->goNext();
  EXPECT_EQ(messages().last(), QStringLiteral("Add at least one item — or switch to Amount only."));
  // With no line there is nothing to mark, so the refusal shows as a message alone.
  EXPECT_TRUE(w->flaggedFields().isEmpty());

  addLine(*w, QStringLiteral("gel pen"), QStringLiteral("2.5"), QStringLiteral("100"));
  addLine(*w, QStringLiteral("8471"), QStringLiteral("3"), QStringLiteral("99.5"));
  addLine(*w, QStringLiteral("packing"), QStringLiteral("1"), QStringLiteral("10"));
  ASSERT_EQ(items.lineRows().size(), 3u);
  EXPECT_EQ(items.countText(), QStringLiteral("3 items"));
  const auto& pen = items.lineRows()[0];
  EXPECT_EQ(pen.title, QStringLiteral("Gel Pen Blue"));
  // A fractional quantity is shown with three decimals and a whole one with none, so 2.5 reads
  // "2.500" and 3 reads "3". The rate has two decimals in both cases. The value is 2.5 × 100 =
  // 250.00.
  EXPECT_EQ(pen.qtyRate, QStringLiteral("2.500 × 100.00"));
  EXPECT_EQ(pen.value, QStringLiteral("250.00"));
  EXPECT_EQ(pen.meta, QStringLiteral("HSN 9608  ·  Nos  ·  GST 18%"));
  EXPECT_EQ(pen.godownText, QStringLiteral("Main Location")) << "the one godown is chosen for a new line";
  EXPECT_FALSE(pen.godownRed);
  EXPECT_EQ(items.lineRows()[1].qtyRate, QStringLiteral("3 × 99.50"));
  EXPECT_EQ(items.lineRows()[1].meta, QStringLiteral("HSN 8471  ·  —  ·  GST 18%"));
  EXPECT_EQ(items.lineRows()[2].meta, QStringLiteral("no HSN  ·  Nos  ·  GST 5%"));
  EXPECT_EQ(items.note(), QStringLiteral("Rate, HSN and GST% prefill from the stock master. Tap a line to edit it."));

  // The laptop has no unit in Tally: Continue says so and marks its item.
  w->goNext();
  EXPECT_EQ(w->step(), 2);
  EXPECT_EQ(messages().last(), QStringLiteral("Line 2 — its item has no unit in Tally."));
  EXPECT_EQ(w->flaggedFields(), QStringList{"item:1:stock"});
  EXPECT_TRUE(items.lineRows()[1].bad);

  // To another state: the laptop without an IGST rate reads 0%.
  w->editDraft().placeOfSupply = QStringLiteral("Gujarat");
  w->refresh();
  EXPECT_EQ(items.lineRows()[1].meta, QStringLiteral("HSN 8471  ·  —  ·  GST 0%"));

  // Removing the middle line renumbers the cards; "Amount only" and back keeps the lines.
  items.removeItem(1);
  // The index given to removeItem counts from 0. The packing box was card 3 and becomes card 2.
  ASSERT_EQ(items.lineRows().size(), 2u);
  EXPECT_EQ(items.lineRows()[1].number, QStringLiteral("2"));
  EXPECT_EQ(items.lineRows()[1].title, QStringLiteral("Packing Box"));
  items.setAmountOnly(true);
  EXPECT_EQ(items.countText(), QStringLiteral("Amount only"));
  EXPECT_EQ(items.note(),
            QStringLiteral("Amount-only invoices post through the accounting voucher view — no stock item is sent for them."));
  items.setAmountOnly(false);
  EXPECT_EQ(w->draft().items.size(), 2);
  EXPECT_EQ(items.lineRows()[0].title, QStringLiteral("Gel Pen Blue"));
}

// Works on a sheet state built straight from the draft, with no dialog. Only confirmProblem() is
// asked and confirm() is not called, so the draft's lines are not part of what is checked here.
TEST_F(InvoiceSteps, ItemSheetSearchPrefillsAndConfirmChecks) {
  auto w = started();
  WizardItemSheetState sheet(w->draft(), std::nullopt);
  EXPECT_EQ(sheet.title(), QStringLiteral("Add item"));
  EXPECT_EQ(sheet.heightRatio(), 0.78);
  // Name or HSN, lower-cased; the second line's words do not match.
  const auto names = [&](const QString& q) {
    sheet.stockList()->setSearch(q);
    QStringList out;
    for (const auto& r : sheet.stockList()->visibleRows()) out << r.main;
    return out;
  };
  EXPECT_EQ(names(QString()), (QStringList{"Gel Pen Blue", "Laptop 14", "Packing Box"}));
  EXPECT_EQ(names(QStringLiteral("  BOX ")), QStringList{"Packing Box"});
  // "96" is found inside the HSN 9608. "gst" and "nos" stand in the second line of the rows and
  // still find nothing, because that line is not searched.
  EXPECT_EQ(names(QStringLiteral("96")), QStringList{"Gel Pen Blue"});
  EXPECT_EQ(names(QStringLiteral("gst")), QStringList());
  EXPECT_EQ(names(QStringLiteral("nos")), QStringList());
  names(QString());
  EXPECT_EQ(sheet.stockList()->visibleRows()[0].second, QStringLiteral("Nos  ·  HSN 9608  ·  GST 18%"));

  // An MRP of 120 fills the rate and the quantity.
  EXPECT_EQ(sheet.confirmProblem(), std::optional<QString>(QStringLiteral("Item is required.")));
  sheet.choose(0);
  EXPECT_EQ(sheet.rateText(), QStringLiteral("120.00"));
  EXPECT_EQ(sheet.qtyText(), QStringLiteral("1"));
  EXPECT_EQ(sheet.lineAmount(), QStringLiteral("120.00"));
  EXPECT_EQ(sheet.qtyLabel(), QStringLiteral("Quantity (Nos)"));
  EXPECT_EQ(sheet.itemMeta(), QStringLiteral("Nos  ·  HSN 9608  ·  GST 18%"));
  // The sheet is lower once an item is chosen: 0.78 while searching, 0.62 with the line's fields.
  EXPECT_EQ(sheet.heightRatio(), 0.62);
  EXPECT_EQ(sheet.godownText(), QStringLiteral("Main Location"));
  // 0.0004 is cut to 0.000 and is no quantity.
  sheet.setQtyText(QStringLiteral("0.0004"));
  EXPECT_EQ(sheet.qtyText(), QStringLiteral("0.000"));
  EXPECT_EQ(sheet.confirmProblem(), std::optional<QString>(QStringLiteral("Quantity is required.")));
  sheet.setQtyText(QStringLiteral("2"));
  sheet.setRateText(QString());
  EXPECT_EQ(sheet.confirmProblem(), std::optional<QString>(QStringLiteral("Rate is required.")));
  // "Change" goes back to searching and keeps what was typed; a typed rate survives the next choice.
  sheet.setRateText(QStringLiteral("95"));
  sheet.change();
  EXPECT_FALSE(sheet.chosen());
  // Index 2 is the Packing Box. The rate of 95 and the quantity of 2 typed for the pen stay, while
  // the meta line changes to the new item's 5% and missing HSN.
  sheet.choose(2);
  EXPECT_EQ(sheet.rateText(), QStringLiteral("95"));
  EXPECT_EQ(sheet.qtyText(), QStringLiteral("2"));
  EXPECT_EQ(sheet.itemMeta(), QStringLiteral("Nos  ·  HSN —  ·  GST 5%"));
  EXPECT_FALSE(sheet.confirmProblem().has_value());
}

TEST_F(InvoiceSteps, GodownIsRequiredWithNoneOrSeveral) {
  // A single godown is chosen by itself, so the counts tried here are the two cases where that
  // cannot happen.
  for (int count : {0, 2}) {
    SCOPED_TRACE(count);
    // The masters are built afresh in each pass, and the godowns are replaced before started(), so
    // that the new draft works from this pass's list.
    masters = invoiceMasters();
    masters.godowns = Json::array();
    for (int i = 0; i < count; ++i)
      masters.godowns.push_back({{"godown_guid", "gd-" + std::to_string(i)}, {"name", "Store " + std::to_string(i)}});
    auto w = started();
    WizardItemSheetState sheet(w->draft(), std::nullopt);
    // The pen prefills quantity 1 and rate 120.00, which leaves the godown as the only problem
    // that can be reported.
    sheet.choose(0);
    EXPECT_EQ(sheet.godownText(), QStringLiteral("Select godown"));
    EXPECT_TRUE(sheet.godownMuted());
    EXPECT_EQ(sheet.confirmProblem(), std::optional<QString>(QStringLiteral("Godown is required.")));
    if (count > 0) {
      sheet.chooseGodown(1);
      EXPECT_EQ(sheet.godownText(), QStringLiteral("Store 1"));
      EXPECT_FALSE(sheet.confirmProblem().has_value());
    }
  }
}

TEST_F(InvoiceSteps, PromptLineRatesAndDismissedSheets) {
  auto w = started();
  vd::ItemLine prompt;
  // The line claims to come from a prompt with its GST not known. Its rates are then missing, not
  // zero: the step's note asks for them and the sheet shows the fields empty.
  prompt.fromPrompt = true;
  prompt.gstKnown = false;
  prompt.stockItemGuid = QStringLiteral("si-pen");
  prompt.name = QStringLiteral("Gel Pen Blue");
  prompt.unit = QStringLiteral("Nos");
  prompt.quantity = 4;
  prompt.rate = 10;
  w->editDraft().items = {prompt};
  w->refresh();
  WizardItemsStepState& items = *w->itemsStep();
  EXPECT_EQ(items.note(), QStringLiteral("GST is missing. Open Edit item and enter each GST rate before continuing."));

  QStringList seen;
  driveItemSheet([&](WizardItemSheetState& s) -> std::optional<bool> {
    // The texts are read before anything is typed, so they show what the sheet opened with.
    // Capturing by reference works because the flow runs to its end inside this test.
    seen = {s.cgstText(), s.sgstText(), s.igstText(), s.title(), s.itemMeta()};
    s.setCgstText(QStringLiteral("9"));
    s.setIgstText(QStringLiteral("0"));
    // SGST is still empty, so this confirm has to fail and leave the message checked below. The
    // sheet keeps the 9 and the 0 already typed, and adding SGST alone makes the second confirm
    // pass. Were the first to succeed, the message check would fail.
    if (s.confirm()) return true;
    s.setSgstText(QStringLiteral("9"));
    return s.confirm();
  });
  testing_support::run(items.openItemLineSheet(0));
  EXPECT_EQ(seen, (QStringList{"", "", "", "Edit item", "Nos  ·  HSN 9608  ·  GST rates below"}));
  EXPECT_TRUE(messages().contains(QStringLiteral("Enter each GST rate. Use 0 for a head that does not apply.")));
  const vd::ItemLine& saved = w->draft().items.at(0);
  EXPECT_TRUE(saved.gstKnown);
  EXPECT_EQ(saved.cgstRate, 9);
  EXPECT_EQ(saved.sgstRate, 9);
  EXPECT_EQ(saved.igstRate, 0);
  // The quantity was not touched in the sheet and comes back as 4, so saving an edited line keeps
  // the values that were not changed.
  EXPECT_EQ(saved.quantity, 4);
  EXPECT_EQ(items.note(), QStringLiteral("Rate, HSN and GST% prefill from the stock master. Tap a line to edit it."));

  // Reopened, the rates show in their shortest form; a new choice of item empties them.
  driveItemSheet([&](WizardItemSheetState& s) -> std::optional<bool> {
    seen = {s.cgstText(), s.igstText()};
    s.change();
    // Index 0 is the pen again, the item the line already had. Even so the rates are emptied, so
    // they must be entered again after any choice on such a line.
    s.choose(0);
    seen << s.cgstText();
    return std::nullopt;  // a swipe: nothing is written even with an item chosen
  });
  testing_support::run(items.openItemLineSheet(0));
  // A known rate of zero reads "0.0" and a missing one reads as empty text, which keeps the two
  // apart on the sheet.
  EXPECT_EQ(seen, (QStringList{"9.0", "0.0", ""}));
  EXPECT_EQ(w->draft().items.at(0).cgstRate, 9);

  // Cancel or a swipe on a new line adds nothing.
  for (const std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
    driveItemSheet([answer](WizardItemSheetState& s) -> std::optional<bool> {
      s.choose(1);
      return answer;
    });
    testing_support::run(items.openItemLineSheet(std::nullopt));
    EXPECT_EQ(w->draft().items.size(), 1);
  }
}

TEST_F(InvoiceSteps, AmountOnlyFields) {
  auto w = started();
  WizardItemsStepState& items = *w->itemsStep();
  items.setAmountOnly(true);
  // The list offers 0 as a rate, so a rate of 0 cannot mean that none was chosen. The flag is what
  // brings up "Choose GST rate".
  w->editDraft().directRateChosen = false;
  w->refresh();
  EXPECT_EQ(items.directRateText(), QStringLiteral("Choose GST rate"));
  pickMain(QStringLiteral("0.25"));
  testing_support::run(items.pickDirectRateFlow());
  EXPECT_EQ(sheetMains.last(), (QStringList{"0", "0.25", "3", "5", "12", "18", "28"}));
  EXPECT_EQ(items.directRateText(), QStringLiteral("0.25%"));
  // Characters that do not belong to a number are dropped from the text: "1000.5x" is kept as
  // "1000.5" and stored as 1000.5. Emptied text is stored as 0.
  items.setDirectAmountText(QStringLiteral("1000.5x"));
  EXPECT_EQ(items.directAmountText(), QStringLiteral("1000.5"));
  EXPECT_EQ(w->draft().directAmount, 1000.5);
  items.setDirectAmountText(QString());
  EXPECT_EQ(w->draft().directAmount, 0);
}

// Follows one draft from no lines, through an intra-state supply with two rates, to an inter-state
// one. The lines added on the way stay in the draft, so the later ledger checks build on them.
TEST_F(InvoiceSteps, TaxesSupplyBreakupAndLedgers) {
  auto w = started();
  WizardTaxesStepState& t = *w->taxesStep();
  EXPECT_TRUE(t.noBuckets());
  EXPECT_EQ(t.taxableText(), QStringLiteral("—"));
  EXPECT_EQ(t.gstText(), QStringLiteral("—"));
  EXPECT_EQ(t.totalText(), QStringLiteral("—"));
  EXPECT_EQ(t.supplyTitle(), QStringLiteral("Intra-state supply — CGST + SGST"));
  EXPECT_EQ(t.supplyRoute(), QStringLiteral("Maharashtra → Maharashtra"));
  w->editDraft().placeOfSupply.reset();
  w->refresh();
  EXPECT_EQ(t.supplyRoute(), QStringLiteral("Maharashtra → —"));
  // A missing place of supply still counts as intra-state; only the route shows the gap.
  EXPECT_EQ(t.supplyTitle(), QStringLiteral("Intra-state supply — CGST + SGST"));

  addLine(*w, QStringLiteral("gel pen"), QStringLiteral("10"), QStringLiteral("100"));
  addLine(*w, QStringLiteral("packing"), QStringLiteral("1"), QStringLiteral("50"));
  ASSERT_EQ(t.bucketRows().size(), 2u);
  EXPECT_EQ(t.bucketRows()[0].rate, QStringLiteral("5%")) << "lowest rate first";
  EXPECT_EQ(t.bucketRows()[0].tax, QStringLiteral("2.50"));
  EXPECT_EQ(t.bucketRows()[1].rate, QStringLiteral("18%"));
  EXPECT_EQ(t.bucketRows()[1].taxable, QStringLiteral("1,000.00"));
  // Whole rates are shown without decimals, as in 5% and 18% above, and others with two.
  EXPECT_EQ(WizardTaxesStepState::bucketRate(2.5), QStringLiteral("2.50%"));
  EXPECT_EQ(WizardTaxesStepState::bucketRate(0.25), QStringLiteral("0.25%"));
  // The lines come to 1,000 + 50 = 1,050. The tax is 18% of 1,000 = 180 and 5% of 50 = 2.50, which
  // gives 1,232.50. The round-off of 0.50 brings the total to 1,233.00.
  EXPECT_EQ(t.totalText(), QStringLiteral("1,233.00"));
  EXPECT_EQ(t.roundOffText(), QStringLiteral("0.50"));
  QStringList keys;
  for (const auto& r : t.ledgerRows()) keys << r.key;
  EXPECT_EQ(keys, (QStringList{"salesLedger", "cgst", "sgst", "roundoff"}));

  // Another state: IGST replaces the two pickers, the chosen CGST and SGST stay stored.
  w->editDraft().placeOfSupply = QStringLiteral("Gujarat");
  w->refresh();
  keys.clear();
  for (const auto& r : t.ledgerRows()) keys << r.key;
  EXPECT_EQ(keys, (QStringList{"salesLedger", "igst", "roundoff"}));
  EXPECT_EQ(t.gstLabel(), QStringLiteral("IGST"));
  EXPECT_TRUE(w->draft().cgstLedger.has_value());
  pickMain(QStringLiteral("Output IGST 18%"));
  testing_support::run(t.pickLedgerFlow(QStringLiteral("igst")));
  EXPECT_EQ(sheetTitles.last(), QStringLiteral("IGST ledger"));
  // The picker offers the CGST and SGST ledgers too, so its title says which ledger is being
  // chosen and the list does not restrict the choice to IGST.
  EXPECT_EQ(sheetMains.last(), (QStringList{"Output CGST 9%", "Output SGST 9%", "Output IGST 18%"}));
  // With IGST in place of the two pickers the rows are sales, IGST and round-off, so position 1 is
  // the IGST row.
  EXPECT_EQ(t.ledgerRows()[1].value, QStringLiteral("Output IGST 18%"));
  EXPECT_FALSE(t.ledgerRows()[1].muted);

  t.setApplyRoundOff(false);
  EXPECT_EQ(t.roundOffText(), QStringLiteral("—"));
}

TEST_F(InvoiceSteps, ChargeLinesSidesAmountsAndKeys) {
  auto w = started();
  WizardTaxesStepState& t = *w->taxesStep();
  pickMain(QStringLiteral("Freight Collected"));
  t.addChargeLine();
  // addChargeLine() opens its picker without giving the test anything to run, so the test waits
  // for the ledger to reach the draft. value(0) gives a default line while the list is still
  // empty, where an index would be out of range.
  ASSERT_TRUE(waitFor([&] { return w->draft().charges.value(0).ledger.has_value(); }));
  EXPECT_EQ(sheetTitles.last(), QStringLiteral("Charge ledger"));
  EXPECT_EQ(sheetMains.last(), (QStringList{"Output CGST 9%", "Output SGST 9%", "Freight Collected", "Output IGST 18%"}));
  ASSERT_EQ(t.chargeRows().size(), 1u);
  EXPECT_EQ(t.chargeRows()[0].ledgerText, QStringLiteral("Freight Collected"));
  EXPECT_EQ(t.chargeRows()[0].sideText, QStringLiteral("Adds (Cr)"));
  EXPECT_EQ(t.chargeRows()[0].gstText, QStringLiteral("IN GST BASE"));
  t.setChargeAmount(0, QStringLiteral("12.3456"));
  // The amount is cut to three decimals and not rounded: 12.3456 gives 12.345, where rounding
  // would give 12.346.
  EXPECT_EQ(t.chargeRows()[0].amountText, QStringLiteral("12.345"));
  EXPECT_EQ(w->draft().charges[0].amount, 12.345);
  t.setChargeAmount(0, QString());
  EXPECT_EQ(w->draft().charges[0].amount, 0);
  t.flipChargeSide(0);
  EXPECT_EQ(t.chargeRows()[0].sideText, QStringLiteral("Reduces (Dr)"));
  t.flipChargeSide(0);
  EXPECT_EQ(t.chargeRows()[0].sideText, QStringLiteral("Adds (Cr)"));
  t.flipChargeGst(0);
  EXPECT_EQ(t.chargeRows()[0].gstText, QStringLiteral("OUTSIDE GST"));

  // A dismissed picker leaves a line without a ledger; in a purchase it starts on the debit side.
  applyType(*w, QStringLiteral("Purchase"));
  pick = [](const WizardPickList&) { return std::nullopt; };
  t.addChargeLine();
  t.addChargeLine();
  // With the picker dismissed no ledger will arrive to wait for, so the pending events are run
  // instead. Both lines stay, which makes three with the freight line from the sale.
  QCoreApplication::processEvents();
  ASSERT_EQ(t.chargeRows().size(), 3u);
  EXPECT_TRUE(w->draft().charges[1].isDebit);
  EXPECT_EQ(t.chargeRows()[1].sideText, QStringLiteral("Adds (Cr)"));
  EXPECT_EQ(t.chargeRows()[1].ledgerText, QStringLiteral("Select ledger"));

  // After the second of three goes, the former third is marked under position 1.
  t.setChargeAmount(0, QStringLiteral("5"));
  t.removeCharge(1);
  toStep(*w, 3);
  w->goNext();
  EXPECT_TRUE(w->flaggedFields().contains(QStringLiteral("charge:1:ledger")));
  EXPECT_TRUE(w->flaggedFields().contains(QStringLiteral("charge:1:amount")));
  EXPECT_FALSE(w->flaggedFields().contains(QStringLiteral("charge:2:ledger")));
  EXPECT_FALSE(t.chargeRows()[0].bad);
  EXPECT_TRUE(t.chargeRows()[1].bad);
}

// Needs no wizard: preChecks() works from the draft, its figures, the voucher date and the current
// time, all passed in. Each case lists the full result in order, so an additional, missing or
// moved check fails it too.
TEST(PhoneReviewChecks, PreSendChecksOfTheVoucher) {
  const QDateTime now(QDate(2026, 4, 1), QTime(10, 0), Qt::UTC);
  const auto party = [](std::optional<QString> gstin, std::optional<QString> country, bool billWise = false) {
    vd::LedgerRow l;
    l.ledgerGuid = "p";
    l.name = "Party";
    l.gstin = gstin;
    l.mailingCountry = country;
    l.isBillWise = billWise;
    return l;
  };
  const auto stockLine = [](const char* name, const char* hsn, double cgst) {
    vd::ItemLine l;
    l.stockItemGuid = QString(name);
    l.name = QString(name);
    // A null hsn leaves the field unset, which is how a case makes an item without an HSN. The one
    // rate given goes to both CGST and SGST.
    if (hsn) l.hsn = QString(hsn);
    l.cgstRate = l.sgstRate = cgst;
    return l;
  };
  struct Case {
    const char* what;
    std::function<void(vd::VoucherDraft&)> setUp;
    QDateTime date;
    std::vector<std::pair<QString, bool>> checks;
  };
  // The month name is produced through the same locale and format as the expected text needs, so
  // the cases do not depend on an English locale.
  const QString dateOk = QStringLiteral("Voucher date ") + QLocale().toString(QDate(2026, 4, 2), QStringLiteral("dd-MMM-yyyy"));
  const QDateTime tomorrow = QDateTime(QDate(2026, 4, 2), QTime(0, 0));
  const Case cases[] = {
      {"15 characters", [&](vd::VoucherDraft& d) { d.partyLedger = party(QString("27AAAAA0000A1Z5"), std::nullopt); }, tomorrow,
       {{"Party GSTIN valid — 15 characters", true}, {dateOk, true}}},
      {"14 characters", [&](vd::VoucherDraft& d) { d.partyLedger = party(QString("27AAAAA0000A1Z"), QString("India")); }, tomorrow,
       {{"Party GSTIN missing or not 15 characters", false}, {dateOk, true}}},
      {"Nepal needs none", [&](vd::VoucherDraft& d) { d.partyLedger = party(std::nullopt, QString("Nepal")); }, tomorrow,
       {{"Party is outside India — no GSTIN needed", true}, {dateOk, true}}},
      {"Bharat is India", [&](vd::VoucherDraft& d) { d.partyLedger = party(std::nullopt, QString("bharat")); }, tomorrow,
       {{"Party GSTIN missing or not 15 characters", false}, {dateOk, true}}},
      {"IN is India", [&](vd::VoucherDraft& d) { d.partyLedger = party(QString("27AAAAA0000A1Z5"), QString("IN")); }, tomorrow,
       {{"Party GSTIN valid — 15 characters", true}, {dateOk, true}}},
      {"bill-wise on account, blank",
       [&](vd::VoucherDraft& d) {
         d.partyLedger = party(QString("27AAAAA0000A1Z5"), std::nullopt, true);
         // The wording is the same as for a missing name on a New Ref, but here the check passes,
         // because On Account needs no name. The text alone does not tell the outcome.
         d.billType = "On Account";
       },
       tomorrow, {{"Party GSTIN valid — 15 characters", true}, {"Bill-wise reference name missing", true}, {dateOk, true}}},
      {"bill-wise new ref, blank",
       [&](vd::VoucherDraft& d) { d.partyLedger = party(QString("27AAAAA0000A1Z5"), std::nullopt, true); }, tomorrow,
       {{"Party GSTIN valid — 15 characters", true}, {"Bill-wise reference name missing", false}, {dateOk, true}}},
      {"bill-wise new ref INV-7",
       [&](vd::VoucherDraft& d) {
         d.partyLedger = party(QString("27AAAAA0000A1Z5"), std::nullopt, true);
         // The blanks around the name are trimmed in the text. The bill type is not set in this
         // case, so "New Ref" in the expected text is the draft's default.
         d.billName = " INV-7 ";
       },
       tomorrow,
       {{"Party GSTIN valid — 15 characters", true}, {"Bill-wise reference set — New Ref INV-7", true}, {dateOk, true}}},
      {"one warning naming both items",
       [&](vd::VoucherDraft& d) {
         // Pen has an HSN but no rate, Box has a rate but no HSN, and Ink has both. The fourth
         // line has no item at all and is not named. The two incomplete items share one warning,
         // in the order of the lines.
         d.items = {stockLine("Pen", "9608", 0), stockLine("Box", nullptr, 9), stockLine("Ink", "3215", 9), vd::ItemLine{}};
       },
       tomorrow,
       {{"Party GSTIN missing or not 15 characters", false},
        {"No HSN or GST rate in the item master: Pen, Box — Tally will treat this invoice as GST-incomplete", false},
        {dateOk, true}}},
      {"two days ahead", [](vd::VoucherDraft&) {}, QDateTime(QDate(2026, 4, 3), QTime(0, 0)),
       {{"Party GSTIN missing or not 15 characters", false},
        {QStringLiteral("Voucher date ") + QLocale().toString(QDate(2026, 4, 3), QStringLiteral("dd-MMM-yyyy")), false}}},
      {"500 against 500.004",
       [](vd::VoucherDraft& d) {
         // A Payment gets the totals check in place of the GSTIN one. A gap of 0.004 still counts
         // as equal and the gap of 0.01 in the next case does not, so the limit lies between them.
         d.voucherPrimary = "Payment";
         d.entries = {vd::EntryModel{true, std::nullopt, "New Ref", "", "500"},
                      vd::EntryModel{false, std::nullopt, "New Ref", "", "500.004"}};
       },
       tomorrow, {{"Debit and Credit totals match", true}, {dateOk, true}}},
      {"500 against 500.01",
       [](vd::VoucherDraft& d) {
         d.voucherPrimary = "Payment";
         d.entries = {vd::EntryModel{true, std::nullopt, "New Ref", "", "500"},
                      vd::EntryModel{false, std::nullopt, "New Ref", "", "500.01"}};
       },
       tomorrow, {{"Debit and Credit totals do not match", false}, {dateOk, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vd::VoucherDraft d;
    // Set before the case's own set-up, so that a case can replace it. The figures are computed
    // after the set-up, since they have to describe the finished draft.
    d.companyState = QString("Maharashtra");
    c.setUp(d);
    std::vector<std::pair<QString, bool>> got;
    for (const auto& r : WizardReviewStepState::preChecks(d, vd::computeFigures(d), c.date, now)) got.emplace_back(r.text, r.passed);
    EXPECT_EQ(got, c.checks);
  }
}

TEST_F(InvoiceSteps, ReviewSummaryEditJumpAndNarration) {
  // The time is fixed before the wizard starts. The clock is declared before its scope object, so
  // it is destroyed after it and is still there when the scope ends.
  FakeClock clock(QDateTime(QDate(2026, 4, 1), QTime(6, 30), Qt::UTC));
  ScopedClock scoped(clock);
  auto w = started();
  WizardReviewStepState& r = *w->reviewStep();
  EXPECT_EQ(r.totalCaption(), QStringLiteral("INVOICE TOTAL"));
  const auto text = [&](const char* key) {
    for (const auto& s : r.summaryRows())
      if (s.key == QLatin1String(key)) return s.text;
    return QStringLiteral("<none>");
  };
  EXPECT_EQ(text("items"), QStringLiteral("No items"));
  EXPECT_EQ(text("party"), QStringLiteral("—\nno GSTIN  ·  Maharashtra"));
  w->setReference(QStringLiteral(" PO-4 "));
  // Only the start and the end are compared, which leaves the text between them open. The
  // reference typed as " PO-4 " appears without its blanks.
  EXPECT_TRUE(text("basics").startsWith(QStringLiteral("Sales\n"))) << text("basics").toStdString();
  EXPECT_TRUE(text("basics").endsWith(QStringLiteral("  ·  Ref PO-4"))) << text("basics").toStdString();
  addLine(*w, QStringLiteral("gel pen"), QStringLiteral("2"), QStringLiteral("100"));
  EXPECT_EQ(text("items"), QStringLiteral("Gel Pen Blue  2 × 100.00 = 200.00"));
  w->editDraft().charges = {vd::ChargeLine{}, vd::ChargeLine{}};
  w->refresh();
  // The pen line is 2 × 100 = 200, and 18% of that is 36. The two charge lines are blank, so they
  // are counted in the text but add nothing to the taxable value or to the total of 236.00.
  EXPECT_EQ(text("taxes"), QStringLiteral("CGST + SGST on 200.00 = 36.00\n2 charge line(s)"));
  EXPECT_EQ(r.totalLabels(), (QStringList{"Taxable value", "CGST + SGST", "Round off"}));
  EXPECT_EQ(r.totalText(), QStringLiteral("236.00"));

  // "Edit" moves back without a check and clears the marks.
  toStep(*w, 4);
  // The mark is written by hand, so that there is something for the jump to clear without first
  // failing a check.
  w->editDraft().flaggedFields = {QStringLiteral("party")};
  w->jumpTo(1);
  EXPECT_EQ(w->step(), 1);
  EXPECT_TRUE(w->flaggedFields().isEmpty());

  // The narration typed on Review is there after a visit to Basics.
  toStep(*w, 4);
  r.setNarration(QStringLiteral("Being goods sold"));
  w->jumpTo(0);
  toStep(*w, 4);
  EXPECT_EQ(r.narration(), QStringLiteral("Being goods sold"));

  // Generic: the debit total and the ledger lines.
  applyType(*w, QStringLiteral("Payment"));
  w->setEntryAmount(0, QStringLiteral("500"));
  EXPECT_EQ(r.totalCaption(), QStringLiteral("VOUCHER TOTAL"));
  // Only the first entry has an amount. The total is 500.00 although the credit side is still
  // empty, and the entry without ledger or amount is listed with dashes and not left out.
  EXPECT_EQ(r.totalText(), QStringLiteral("500.00"));
  EXPECT_EQ(text("lines"), QStringLiteral("Dr  —  500.00\nCr  —  —"));
}

}  // namespace wizard_invoice_steps_test
