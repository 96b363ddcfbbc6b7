// The ledger picker over the search sheet and the invoice's ledger card, with a scripted dialog host.
#include "screens/home/add_voucher_wizard/wizard_search_sheet.h"
#include "tests/add_voucher_wizard/wizard_test_support.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scripted_dialogs.h"

#include <QQuickItem>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace wizard_ledger_card_test {

using namespace wizard_test;

// Builds masters for a sales voucher with one ledger for each slot of the card. The company's
// state is what a place of supply is compared with to tell intra-state from inter-state.
Json cardBooks(bool withTaxes) {
  Json m = Json::parse(R"({
    "company": {"company_name": "Velmora Traders", "state": "Maharashtra"},
    "voucher_types": [{"voucher_type_guid": "vs", "name": "Sales", "reserved_name": "Sales"}],
    "ledgers": [{"ledger_guid": "l1", "name": "Local Sales", "parent": "Sales Accounts"},
                {"ledger_guid": "l2", "name": "Output CGST", "parent": "Duties & Taxes"},
                {"ledger_guid": "l3", "name": "Output SGST", "parent": "Duties & Taxes"},
                {"ledger_guid": "l4", "name": "Output IGST", "parent": "Duties & Taxes"},
                {"ledger_guid": "l5", "name": "Rounding", "parent": "Indirect Expenses"}]
  })");
  // The whole list is replaced, so the round-off ledger goes along with the three tax ledgers and
  // only the sales ledger is left.
  if (!withTaxes) m["ledgers"] = Json::parse(R"([{"ledger_guid": "l1", "name": "Local Sales", "parent": "Sales Accounts"}])");
  return m;
}

// Answers each sheet by typing `query` and tapping the row labelled `pick` (none: closes it); remembers the rows.
struct SheetScript {
  // The query and the pick are set by the test; the other fields are written when a sheet opens
  // and keep their last values until the next one.
  QString query;
  std::optional<QString> pick;
  QStringList rows;
  QString emptyText;
  QString title;
};

void answerSheets(ScriptedDialogs& host, SheetScript& script) {
  // The script is held by reference, so a test can assign a new one between two sheets without
  // installing the handler again, and it must live as long as sheets are opened.
  host.answerDialog = [&script](const ModalRequest& r) -> std::optional<QVariant> {
    auto* sheet = qobject_cast<WizardSearchSheet*>(r.properties.value("model").value<QObject*>());
    if (!sheet) return std::nullopt;
    script.title = sheet->title();
    // The query is set before the rows are read, because the listed rows depend on it.
    sheet->setQuery(script.query);
    script.rows.clear();
    // Stays -1, the answer for closing without a choice, both when no pick is given and when the
    // picked label is not among the listed rows.
    int index = -1;
    for (const SheetRow& row : sheet->listedRows()) {
      script.rows << row.label + " / " + row.subtitle;
      // The answer is the row's own index, not its place in the filtered list, since a query can
      // hide rows before it.
      if (script.pick && row.label == *script.pick) index = row.index;
    }
    script.emptyText = sheet->emptyText();
    return QVariant(index);
  };
}

// Turns the card into one text per slot, with " (off)" for a greyed one, so a single comparison
// covers order, value and state.
QStringList cardValues(const AddVoucherWizardScreenState& s) {
  QStringList out;
  for (int i = 0; i < s.ledgerCardRows()->count(); ++i) {
    const QVariantMap m = s.ledgerCardRows()->get(i);
    out << m.value("label").toString() + ": " + m.value("value").toString() + (m.value("disabled").toBool() ? " (off)" : "");
  }
  return out;
}

// The slots are addressed by their place on the card: 0 sales, 1 IGST, 2 CGST, 3 SGST, 4
// round-off.
TEST(WizardFrameCases, LedgerCardPicksAndPlaceOfSupply) {
  auto script = std::make_shared<Script>();
  script->masters = cardBooks(true);
  auto state = loaded(script);
  ASSERT_TRUE(state->ready());
  ScriptedDialogs host;
  state->setDialogs(&host);
  SheetScript sheet;
  answerSheets(host, sheet);

  // Defaults from the load; the CGST hint also matches nothing else.
  EXPECT_EQ(cardValues(*state), (QStringList{"Sales ledger: Local Sales", "IGST ledger: Not applicable — intra-state (off)",
                                             "CGST ledger: Output CGST", "SGST ledger: Output SGST",
                                             "Round-off ledger: Select ledger"}));

  // A parent group's name lists its ledgers though no name holds it.
  sheet = {"  DUTIES ", std::nullopt, {}, {}, {}};
  // The query has spaces around it and is in capitals, yet it matches the group "Duties & Taxes",
  // so it is trimmed and compared without case.
  testing_support::run(state->pickCardLedgerTask(2));
  EXPECT_EQ(sheet.title, "CGST ledger");
  EXPECT_EQ(sheet.rows, (QStringList{"Output CGST / Duties & Taxes", "Output SGST / Duties & Taxes",
                                     "Output IGST / Duties & Taxes"}));
  EXPECT_EQ(state->draft().cgstLedger->name, "Output CGST") << "closed without a choice: unchanged";

  sheet = {"", QStringLiteral("Rounding"), {}, {}, {}};
  testing_support::run(state->pickCardLedgerTask(4));
  EXPECT_EQ(sheet.rows.size(), 5) << "every ledger for the round-off";
  EXPECT_EQ(state->draft().roundOffLedger->name, "Rounding");

  // Another state's place: CGST and SGST go grey and keep their ledgers; IGST opens.
  state->editDraft([](auto& d) { d.placeOfSupply = QStringLiteral("Goa"); });
  // Goa differs from the company's Maharashtra, so the sale is inter-state. The Rounding ledger
  // picked above must survive the change.
  EXPECT_EQ(cardValues(*state), (QStringList{"Sales ledger: Local Sales", "IGST ledger: Output IGST",
                                             "CGST ledger: Not applicable — inter-state (off)",
                                             "SGST ledger: Not applicable — inter-state (off)",
                                             "Round-off ledger: Rounding"}));
  // Emptied first, so that whatever is recorded afterwards comes from the greyed slot alone.
  host.opened.clear();
  testing_support::run(state->pickCardLedgerTask(2));
  EXPECT_TRUE(host.opened.isEmpty()) << "a greyed slot opens nothing";
  EXPECT_EQ(state->draft().cgstLedger->name, "Output CGST");

  // Rounding off reads "—".
  state->editDraft([](auto& d) { d.items = {voucher_draft::ItemLine{}}; d.items[0].quantity = 1; d.items[0].rate = 99.6; });
  // One unit at 99.6 with nothing else set rounds up to 100, which leaves a difference of 0.40.
  EXPECT_EQ(state->roundOffText(), "0.40");
  state->setRoundOff(false);
  EXPECT_EQ(state->roundOffText(), "—");
}

// A tax slot does not fall back to other ledgers: Local Sales exists, yet even an empty query
// lists no rows for CGST or SGST.
TEST(WizardFrameCases, LedgerSheetWithNothingToOffer) {
  auto script = std::make_shared<Script>();
  script->masters = cardBooks(false);
  auto state = loaded(script);
  ScriptedDialogs host;
  state->setDialogs(&host);
  SheetScript sheet;
  answerSheets(host, sheet);
  for (int row : {2, 3}) {
    testing_support::run(state->pickCardLedgerTask(row));
    EXPECT_TRUE(sheet.rows.isEmpty());
    EXPECT_EQ(sheet.emptyText, "Nothing matches \"\".");
  }
  // Both sheets were answered with -1, so the slot stays empty.
  EXPECT_FALSE(state->draft().cgstLedger);
}

TEST(WizardFrameCases, LedgerCardView) {
  auto script = std::make_shared<Script>();
  script->masters = cardBooks(true);
  auto state = loaded(script);
  // The sales ledger is removed after loading because the load itself fills it in as a default.
  state->editDraft([](auto& d) {
    d.salesLedger.reset();
    d.step = 3;  // the taxes step, where the missing ledger is still its problem
    d.flaggedFields = {"salesLedger"};
  });
  QmlHarness h;
  h.stepAnimations();
  QObject* card = h.load(QUrl("qrc:/Velmora/AddVoucherWizard/LedgerCard.qml"),
                         {{"wizard", QVariant::fromValue(static_cast<QObject*>(state.get()))}}, QSize(640, 480));
  ASSERT_NE(card, nullptr) << h.warnings().join('\n').toStdString();
  h.settle();
  const auto fields = itemsNamed(card, "wizardLedgerField");
  ASSERT_EQ(fields.size(), 5);
  // Keyed by label, so the checks do not depend on the order in which the fields were found.
  QMap<QString, QQuickItem*> byLabel;
  for (QQuickItem* f : fields) byLabel.insert(f->property("label").toString(), f);
  EXPECT_TRUE(byLabel.value("Sales ledger")->property("flagged").toBool());
  // An empty slot is muted because it shows a placeholder, and flagged because the draft names it.
  // The CGST field below has its default ledger and no flag.
  EXPECT_TRUE(byLabel.value("Sales ledger")->property("muted").toBool());
  EXPECT_EQ(byLabel.value("Sales ledger")->property("value").toString(), "Select ledger");
  // No place of supply was set, so the card treats the sale as intra-state and greys IGST.
  EXPECT_TRUE(byLabel.value("IGST ledger")->property("disabled").toBool());
  EXPECT_FALSE(byLabel.value("CGST ledger")->property("flagged").toBool());
  // The draft has no lines, so the dash also appears while rounding is still on.
  EXPECT_EQ(h.find("wizardRoundOffDelta")->property("text").toString(), "—");
  EXPECT_FALSE(h.savePng("add_voucher_wizard_ledger_card").isEmpty());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace wizard_ledger_card_test
