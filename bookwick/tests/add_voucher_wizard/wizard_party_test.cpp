// The party step: what a picked party brings along, the bill-wise reference name, the ship-to block and the view.
#include "tests/account_screens/screen_items.h"
#include "tests/add_voucher_wizard/wizard_invoice_support.h"
#include "tests/support/qml_harness.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace wizard_party_test {

using namespace wizard_test;

// The party's state becomes the place of supply when its country is missing, blank or a name for
// India, compared trimmed and without case. Any other country clears the place, and "Indiana"
// shows that merely starting with "India" is not enough.
TEST(PartyStepCases, PlaceOfSupplyFollowsTheCountry) {
  struct Case {
    std::optional<QString> country, state;
    const char* place;
  };
  const Case cases[] = {{std::nullopt, "Karnataka", "Karnataka"}, {"  ", "Karnataka", "Karnataka"},
                        {"india", "Karnataka", "Karnataka"},      {" IN ", "Karnataka", "Karnataka"},
                        {"Bharat", "Karnataka", "Karnataka"},     {"Nepal", "Bagmati", "Not set"},
                        {"INDIA", std::nullopt, "Maharashtra"},   {"Indiana", "Karnataka", "Not set"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country.value_or("(none)").toStdString());
    // A new state per case matters for the INDIA row with no state: it expects the company's
    // Maharashtra to be left alone, which a place carried over from the Nepal case would spoil.
    auto state = invoiceState();
    ASSERT_EQ(state->placeText(), "Maharashtra") << "the company's state to begin with";
    // A copy of the ledger is altered and handed over, so the loaded masters keep their own
    // country and state.
    auto row = ledgerNamed(*state, "Walk-in Buyer");
    row.mailingCountry = c.country;
    row.mailingState = c.state;
    state->applyPartyLedger(row);
    EXPECT_EQ(state->placeText(), c.place);
    // The text is muted exactly when there is no place to show.
    EXPECT_EQ(state->placeMuted(), QString(c.place) == "Not set");
  }
}

// What the party card says before a party is picked, after a party with full details, and after
// one with almost none.
TEST(PartyStepCases, BuyerTextsRegistrationAndFacts) {
  auto state = invoiceState();
  // With no party the card falls back to placeholder texts and a dash, not to empty strings.
  EXPECT_EQ(state->partyCardTitle(), "No party selected");
  EXPECT_EQ(state->partyGstinText(), "—");
  EXPECT_EQ(state->partyCaption(), "Party ledger  ·  Sundry Debtors");

  state->applyPartyLedger(ledgerNamed(*state, "Ravi Traders"));
  // The buyer's name is the party's mailing name, which differs here from its ledger name "Ravi
  // Traders".
  EXPECT_EQ(state->buyerNameText(), "Ravi Traders Pvt Ltd");
  EXPECT_EQ(state->buyerAddressText(), "12 MG Road");
  EXPECT_EQ(state->gstRegType(), "Composition");
  EXPECT_EQ(state->partyRegBadge(), "COMPOSITION");
  // Compared as one list, so a failure prints all three texts together.
  EXPECT_EQ((QStringList{state->partyGstinText(), state->partyStateText(), state->partyGroupText()}),
            (QStringList{"29ABCDE1234F1Z5", "Karnataka", "Sundry Debtors"}));
  EXPECT_TRUE(state->partyBillWise());
  EXPECT_EQ(state->billWiseNote(), "This ledger is bill-wise in Tally — a reference is mandatory");

  // The user's buyer texts are overwritten by the next party; no mailing name gives the ledger's name and no
  // registration type "Regular".
  state->setBuyerNameText("Typed by hand");
  state->applyPartyLedger(ledgerNamed(*state, "Walk-in Buyer"));
  EXPECT_EQ(state->buyerNameText(), "Walk-in Buyer");
  EXPECT_EQ(state->buyerAddressText(), "");
  EXPECT_EQ(state->gstRegType(), "Regular");
  EXPECT_EQ(state->partyRegBadge(), "REGULAR");
  // The card shows the party's own state, so a party without one gets a dash whatever the place of
  // supply is.
  EXPECT_EQ(state->partyStateText(), "—");
  EXPECT_EQ(state->billWiseNote(), "This ledger is not bill-wise — no reference is sent");
}

// The steps share one state on purpose: each starts from the reference name the step before it
// left behind.
TEST(PartyStepCases, BillReferenceName) {
  auto state = invoiceState();
  // No voucher number: the remote id's first eight characters in capitals.
  state->applyPartyLedger(ledgerNamed(*state, "Ravi Traders"));
  EXPECT_EQ(state->billRefNameText(), state->remoteId().left(8).toUpper());
  EXPECT_EQ(state->billRefNameText().size(), 8);

  // The voucher number typed first, trimmed.
  state->setVoucherNoText("  INV-42 ");
  // Both this party and the one before are bill-wise, so the name is worked out anew and the eight
  // characters of the id give way to the number.
  state->applyPartyLedger(ledgerNamed(*state, "Acme Exports"));
  EXPECT_EQ(state->billRefNameText(), "INV-42");

  // A party that is not bill-wise leaves the name; the type stays as picked.
  state->setBillRefType("Advance");
  state->applyPartyLedger(ledgerNamed(*state, "Walk-in Buyer"));
  EXPECT_EQ(state->billRefNameText(), "INV-42");
  EXPECT_EQ(state->billRefType(), "Advance");

  // After the user typed a name, a new bill-wise party keeps it.
  state->setBillRefNameText("MY-REF");
  // The number is changed as well, so a name worked out again would read INV-43. Seeing MY-REF
  // proves the typed name was kept and not merely derived to the same text.
  state->setVoucherNoText("INV-43");
  state->applyPartyLedger(ledgerNamed(*state, "Ravi Traders"));
  EXPECT_EQ(state->billRefNameText(), "MY-REF");
  EXPECT_TRUE(state->billRefNameEdited());
}

// Walks the "same as buyer" box through ticked and unticked on a single state, as each step
// depends on the consignee texts already there.
TEST(PartyStepCases, ShipToBox) {
  auto state = invoiceState();
  ASSERT_TRUE(state->consigneeSameAsBuyer());
  // Ticking with no party only sets the flag.
  state->setConsigneeSameAsBuyer(false);
  // The name typed here must not reach the consignee when the box is ticked, because no party has
  // been picked yet.
  state->setBuyerNameText("Someone");
  state->setConsigneeSameAsBuyer(true);
  EXPECT_EQ(state->consigneeNameText(), "");

  // Ticked: a new party refreshes the consignee texts.
  state->applyPartyLedger(ledgerNamed(*state, "Ravi Traders"));
  EXPECT_EQ((QStringList{state->consigneeNameText(), state->consigneeAddressText(), state->consigneeGstinText()}),
            (QStringList{"Ravi Traders Pvt Ltd", "12 MG Road", "29ABCDE1234F1Z5"}));

  // Unticked: the texts stay and a new party leaves them.
  state->setConsigneeSameAsBuyer(false);
  // Walk-in Buyer has neither an address nor a GSTIN, so a copy made by mistake would blank the
  // values checked next.
  state->applyPartyLedger(ledgerNamed(*state, "Walk-in Buyer"));
  EXPECT_EQ(state->consigneeNameText(), "Ravi Traders Pvt Ltd");
  EXPECT_EQ(state->consigneeGstinText(), "29ABCDE1234F1Z5");

  // Ticking again copies the buyer texts as they stand, the user's edits included; no GSTIN gives empty.
  state->setBuyerAddressText("Shop 4, Station Road");
  // The copy is made at the moment of ticking, which is why the address is edited first. The GSTIN
  // left from Ravi Traders is replaced by an empty text, so one party's number is not kept under
  // another's name.
  state->setConsigneeSameAsBuyer(true);
  EXPECT_EQ((QStringList{state->consigneeNameText(), state->consigneeAddressText(), state->consigneeGstinText()}),
            (QStringList{"Walk-in Buyer", "Shop 4, Station Road", ""}));
}

// Drives the three pickers with scripted answers and checks both what each sheet offered and what
// the pick did to the draft.
TEST(PartyStepCases, PickersThroughTheSheet) {
  auto state = invoiceState();
  ScriptedDialogs host;
  state->setDialogs(&host);
  // This object works both ways: `pick` decides the answer to the next sheet, and `title` and
  // `rows` tell afterwards what was offered.
  SheetAnswers sheet;
  answerSheets(host, sheet);

  sheet.query = "";
  testing_support::run(state->pickPartyLedger());
  EXPECT_EQ(sheet.title, "Party ledger");
  // Each row gives name and group, then the bill-wise mark and the GSTIN where the ledger has
  // them. Creditors and cash are offered next to the debtors.
  EXPECT_EQ(sheet.rows, (QStringList{"Ravi Traders / Sundry Debtors · bill-wise · 29ABCDE1234F1Z5",
                                     "Walk-in Buyer / Sundry Debtors", "Acme Exports / Sundry Debtors · bill-wise",
                                     "Kiran Supplies / Sundry Creditors · bill-wise", "Cash / Cash-in-Hand"}));
  EXPECT_FALSE(state->draft().partyLedger) << "closed: nothing chosen";

  sheet.pick = QStringLiteral("Kiran Supplies");
  testing_support::run(state->pickPartyLedger());
  EXPECT_EQ(state->partyText(), "Kiran Supplies");
  // Picking through the sheet has the same effects as applying a party directly: the place of
  // supply moves to the party's state.
  EXPECT_EQ(state->placeText(), "Gujarat");

  // The whole object is set afresh, so the title and rows checked next belong to this sheet and
  // not to the party sheet.
  sheet = {"", QStringLiteral("Delhi"), {}, {}, 0};
  testing_support::run(state->pickPlaceOfSupply());
  EXPECT_EQ(sheet.title, "Place of supply");
  EXPECT_EQ(sheet.rows.size(), 36);
  EXPECT_EQ(state->placeText(), "Delhi");
  // Delhi differs from the company's Maharashtra, so the supply now crosses states.
  EXPECT_FALSE(state->isIntraState());

  sheet = {"", QStringLiteral("Unregistered"), {}, {}, 0};
  testing_support::run(state->pickGstRegType());
  EXPECT_EQ(sheet.rows, AddVoucherWizardScreenState::gstRegistrationTypes());
  EXPECT_EQ(state->gstRegType(), "Unregistered");
  // With no pick the sheet counts as closed, and the earlier choice has to survive that.
  sheet.pick.reset();
  testing_support::run(state->pickGstRegType());
  EXPECT_EQ(state->gstRegType(), "Unregistered");
}

// Loads the party step alone, bound to a real state, to check both directions: the state's values
// reach the fields, and a change in the view reaches the state.
TEST(PartyStepCases, ViewShowsTheStateAndForwardsEdits) {
  auto state = invoiceState();
  state->applyPartyLedger(ledgerNamed(*state, "Ravi Traders"));
  QmlHarness h;
  h.stepAnimations();
  QObject* step = h.load(QUrl("qrc:/Velmora/AddVoucherWizard/PartyStep.qml"),
                         {{"wizard", QVariant::fromValue(static_cast<QObject*>(state.get()))}}, QSize(1100, 900));
  ASSERT_NE(step, nullptr) << h.warnings().join('\n').toStdString();
  // The step is given its width here and then settled, so the layout is done before the fields are
  // read.
  step->setProperty("width", 1000);
  h.settle();
  EXPECT_EQ(h.find("wizardPartyField")->property("value").toString(), "Ravi Traders");
  EXPECT_EQ(h.find("wizardPlaceField")->property("value").toString(), "Karnataka");
  EXPECT_EQ(h.find("wizardPartyRegBadge")->property("text").toString(), "COMPOSITION");
  EXPECT_TRUE(qobject_cast<QQuickItem*>(h.find("wizardPartyBillWise"))->isVisible());
  EXPECT_EQ(h.find("wizardPartyGstin")->property("value").toString(), "29ABCDE1234F1Z5");
  // The box starts ticked, so the consignee fields follow the buyer and are closed to typing.
  EXPECT_FALSE(h.find("wizardConsigneeName")->property("enabled").toBool());

  // Unticking the box through the view opens the consignee fields.
  QMetaObject::invokeMethod(h.find("wizardConsigneeSame"), "toggled", Q_ARG(bool, false));
  h.settle();
  // The test only emitted the box's signal, so this change in the state can have come through the
  // view's own handler alone.
  EXPECT_FALSE(state->consigneeSameAsBuyer());
  EXPECT_TRUE(h.find("wizardConsigneeName")->property("enabled").toBool());
  EXPECT_FALSE(h.savePng("add_voucher_wizard_party_step").isEmpty());
  // Checked at the end to catch warnings from the toggle as well as from the load.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace wizard_party_test
