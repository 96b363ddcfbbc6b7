// The items step, the item dialog and the amount-only card, with the dialog answered by script.
#include "screens/home/add_voucher_wizard/wizard_item_dialog.h"
#include "services/tally_writer/sales_invoice_xml.h"
#include "tests/account_screens/screen_items.h"
#include "tests/add_voucher_wizard/wizard_invoice_support.h"
#include "tests/support/qml_harness.h"
#include "kits/base/message_helper.h"

#include <QQuickItem>
#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wizard_items_test {

using namespace wizard_test;

// Answers the item dialog by running `script` on it; the answer is the script's.
void answerItemDialog(ScriptedDialogs& host, std::function<bool(WizardItemDialog&)> script) {
  // The script is copied into the host's handler, but what it captured by reference is not.
  // Install a fresh script before opening another dialog once those locals are gone.
  host.answerDialog = [script](const ModalRequest& r) -> std::optional<QVariant> {
    auto* dialog = qobject_cast<WizardItemDialog*>(r.properties.value("model").value<QObject*>());
    // A request whose model is some other type stays unanswered by the script; the failed cast
    // gives null.
    if (!dialog) return std::nullopt;
    // The script runs inside the handler while the dialog is open, so a script ending in `return
    // d.confirm()` hands back the dialog's own verdict, and one ending in `return false` acts as
    // Cancel.
    return QVariant(script(*dialog));
  };
}

// Gives the position in stockItems(), which is the number choose() takes. The match is exact and
// case-sensitive, the first of two equal names wins, and an unknown name gives -1.
int stockIndex(const AddVoucherWizardScreenState& s, const QString& name) {
  for (int i = 0; i < s.stockItems().size(); ++i)
    if (s.stockItems()[i].name == name) return i;
  return -1;
}

// Adds a line through the dialog: the item, the second godown, and the typed quantity and rate.
void addLine(AddVoucherWizardScreenState& state, ScriptedDialogs& host, const QString& item, const QString& qty,
             const QString& rate) {
  // Choosing comes before typing: choose() fills blank boxes, and the typed quantity and rate then
  // replace what it filled in. The references stay valid because the dialog is opened further down
  // in this same call.
  answerItemDialog(host, [&](WizardItemDialog& d) {
    d.choose(stockIndex(state, item));
    d.chooseGodown(1);
    d.setQty(qty);
    d.setRate(rate);
    return d.confirm();
  });
  // With no line index the dialog adds a line; openItemLineDialog(0) would edit the first one.
  testing_support::run(state.openItemLineDialog());
}

// Reads one role from the rows in table order as text, so a test can compare a whole column at
// once and catch a wrong order as well as a wrong value.
QStringList rowCells(const AddVoucherWizardScreenState& s, const char* role) {
  QStringList out;
  for (int i = 0; i < s.itemRows()->count(); ++i) out << s.itemRows()->get(i).value(role).toString();
  return out;
}

// Walks the dialog's checks by confirming too early again and again and collecting the messages,
// which are compared in one go after the dialog has closed.
TEST(ItemStepCases, DialogGodownAndChecks) {
  auto state = invoiceState();
  ScriptedDialogs host;
  state->setDialogs(&host);
  QStringList refusals;
  answerItemDialog(host, [&](WizardItemDialog& d) {
    EXPECT_EQ(d.title(), "Add item");
    EXPECT_EQ(d.godownText(), "Select godown") << "two godowns: none chosen";
    // The message is cleared before a confirm, so a refusal that posted nothing would be recorded
    // as an empty text instead of repeating the previous one.
    MessageHelper::instance().clear();
    EXPECT_FALSE(d.confirm());
    refusals << MessageHelper::instance().message();
    d.choose(stockIndex(*state, "Steel Tumbler"));
    // Each pass confirms first and then repairs or spoils one box. With the item chosen the godown
    // is missing; with the godown chosen the rate is missing; with quantity 0 the quantity is
    // refused although the rate is still blank, so quantity is checked before rate.
    for (int step = 0; step < 3; ++step) {
      MessageHelper::instance().clear();
      EXPECT_FALSE(d.confirm());
      refusals << MessageHelper::instance().message();
      if (step == 0) d.chooseGodown(0);
      if (step == 1) d.setQty("0");
      if (step == 2) d.setQty("2");
    }
    return false;  // Cancel: nothing is added
  });
  testing_support::run(state->openItemLineDialog());
  EXPECT_EQ(refusals, (QStringList{"Item is required.", "Godown is required.", "Rate is required.",
                                   "Quantity is required."}))
      << "the item's quantity starts at 1; its rate stays blank without an MRP";
  EXPECT_TRUE(state->draft().items.isEmpty());

  // One godown in the company: chosen from the start.
  Json one = invoiceBooks();
  // Replacing the whole list leaves a single godown, so the dialog has nothing to ask and shows
  // its name without a call to chooseGodown().
  one["godowns"] = Json::parse(R"([{"godown_guid": "g1", "name": "Main Location"}])");
  auto single = invoiceState(one);
  single->setDialogs(&host);
  QString godown;
  // The same host now serves the second wizard, so the earlier script, which expects two godowns,
  // has to be replaced before this dialog opens.
  answerItemDialog(host, [&](WizardItemDialog& d) {
    godown = d.godownText();
    return false;
  });
  testing_support::run(single->openItemLineDialog());
  EXPECT_EQ(godown, "Main Location");
}

// Covers both halves of the filling rule: a blank box takes the item's value, while a box with
// typed text keeps it.
TEST(ItemStepCases, ChoosingAnItemFillsBlankBoxes) {
  auto state = invoiceState();
  ScriptedDialogs host;
  state->setDialogs(&host);
  QStringList seen;
  answerItemDialog(host, [&](WizardItemDialog& d) {
    d.choose(stockIndex(*state, "Basmati Rice"));
    // Taken right after the first choice: quantity 1 and rate 125.00 were filled in, and the line
    // amount is 1 × 125.00 = 125.00.
    seen << d.rate() << d.qty() << d.qtyLabel() << d.chosenDetail() << d.lineAmountLabel() << d.lineAmountText();
    d.changeItem();
    // The rate is typed before the second choice, so the box is not blank when the item arrives.
    // If choosing overwrote it, the last value seen would be 125.00 instead of 90.
    d.setRate("90");
    d.choose(stockIndex(*state, "Basmati Rice"));
    seen << d.rate();
    return false;
  });
  testing_support::run(state->openItemLineDialog());
  EXPECT_EQ(seen, (QStringList{"125.00", "1", "Quantity (kg)", "kg  ·  HSN 10063020  ·  GST 5%",
                               "Line amount  1 × 125.00", "125.00", "90"}));
}

// The results are gathered inside the script and checked after the dialog has closed, so a wrong
// list does not stop the dialog half way.
TEST(ItemStepCases, SearchByNameOrHsn) {
  auto state = invoiceState();
  ScriptedDialogs host;
  state->setDialogs(&host);
  QList<QStringList> lists;
  QString empty;
  answerItemDialog(host, [&](WizardItemDialog& d) {
    // The empty search lists all three items, " RICE " shows that outer spaces and case are
    // ignored, and "7323" finds the tumbler although its name holds no digits.
    for (const char* q : {"", "1006", " RICE ", "7323"}) {
      d.setSearch(q);
      QStringList names;
      for (const auto& r : d.listedRows()) names << r.name;
      lists << names;
    }
    // The two places show different texts: the empty message quotes the search in lower case,
    // while the wizard keeps it as it was set.
    d.setSearch("Teak");
    empty = d.emptyText();
    return false;
  });
  testing_support::run(state->openItemLineDialog());
  // Fatal, because the lines below index the list and would read past its end if a search were
  // missing.
  ASSERT_EQ(lists.size(), 4);
  EXPECT_EQ(lists[0], (QStringList{"Basmati Rice", "Steel Tumbler", "Brown Rice"}));
  EXPECT_EQ(lists[1], (QStringList{"Basmati Rice", "Brown Rice"})) << "1006 is in both HSN codes only";
  EXPECT_EQ(lists[2], (QStringList{"Basmati Rice", "Brown Rice"}));
  EXPECT_EQ(lists[3], (QStringList{"Steel Tumbler"}));
  EXPECT_EQ(empty, "Nothing matches \"teak\".");
  EXPECT_EQ(state->itemSearchText(), "Teak") << "the search text is the wizard's";
}

// Opens an existing line and saves it untouched, which must keep its values, then opens a line
// whose item can no longer be found.
TEST(ItemStepCases, EditingKeepsTheLineAndItsBoxes) {
  auto state = invoiceState();
  ScriptedDialogs host;
  state->setDialogs(&host);
  addLine(*state, host, "Basmati Rice", "2.5", "40");
  ASSERT_EQ(state->draft().items.size(), 1);
  // After adding, the row still shows the text as typed. Saving through the edit dialog later
  // turns it into \"2.500\", so the same quantity has two texts in this test.
  EXPECT_EQ(rowCells(*state, "qtyText"), QStringList{"2.5"});

  QStringList opened;
  answerItemDialog(host, [&](WizardItemDialog& d) {
    opened << d.title() << d.qty() << d.rate() << d.chosenName() << d.godownText() << d.mainButtonText();
    return d.confirm();
  });
  testing_support::run(state->openItemLineDialog(0));
  // The boxes are filled from the line's numbers, with three decimals for a quantity and two for a
  // rate: 2.5 reads "2.500" and 40 reads "40.00". The godown is the second one, as addLine() chose
  // it.
  EXPECT_EQ(opened, (QStringList{"Edit item", "2.500", "40.00", "Basmati Rice", "Bhiwandi", "Save item"}));
  const auto& line = state->draft().items[0];
  EXPECT_EQ(line.quantity, 2.5);
  EXPECT_EQ(line.rate, 40);
  EXPECT_EQ(line.godownGuid, "g2");
  EXPECT_EQ(rowCells(*state, "qtyText"), QStringList{"2.500"});
  EXPECT_EQ(rowCells(*state, "rateText"), QStringList{"40.00"});
  EXPECT_EQ(state->draft().items.size(), 1) << "an edit adds no line";

  // An item that left the masters: the dialog opens on the search.
  state->editDraft([](auto& d) { d.items[0].stockItemGuid = QStringLiteral("gone"); });
  // Starts as true so that the check after the dialog also fails if the script never ran.
  bool chosen = true;
  answerItemDialog(host, [&](WizardItemDialog& d) {
    chosen = d.chosen();
    return true;  // a yes without an item changes nothing
  });
  testing_support::run(state->openItemLineDialog(0));
  EXPECT_FALSE(chosen);
  EXPECT_EQ(state->draft().items[0].stockItemGuid, "gone");
}

// Sends the same typed texts through the quantity and the rate box, which share one filter. The
// setter returns the text that was kept, and the draft holds its number, 0 when nothing was kept.
TEST(ItemStepCases, InlineBoxesKeepTheLeadingNumber) {
  auto state = invoiceState();
  ScriptedDialogs host;
  state->setDialogs(&host);
  addLine(*state, host, "Steel Tumbler", "1", "10");
  struct Case {
    const char* typed;
    const char* kept;
    double value;
  };
  // Extra decimals are cut, not rounded: 12.34567 gives 12.345, where rounding would give 12.346.
  // A comma or letter ends the number, a leading minus leaves nothing, and "3." keeps its point so
  // that typing can go on.
  const Case cases[] = {{"12.34567", "12.345", 12.345}, {"abc", "", 0},  {"1,000", "1", 1},
                        {"-5", "", 0},                  {"3.", "3.", 3}, {"0.5x7", "0.5", 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(state->setItemQty(0, c.typed), c.kept);
    // The stored text is checked apart from the returned one, since the row shows what the wizard
    // holds.
    EXPECT_EQ(state->itemQtyText(0), c.kept);
    EXPECT_EQ(state->draft().items[0].quantity, c.value);
    EXPECT_EQ(state->setItemRate(0, c.typed), c.kept);
    EXPECT_EQ(state->draft().items[0].rate, c.value);
  }
}

// Follows one set of three lines through totals, tax column, the amount-only switch and removal,
// so each part relies on the lines left by the part before.
TEST(ItemStepCases, TableRowsFooterAndRemoval) {
  auto state = invoiceState();
  ScriptedDialogs host;
  state->setDialogs(&host);
  EXPECT_EQ(state->itemsFooterText(), "0 items");
  addLine(*state, host, "Basmati Rice", "1", "100");
  EXPECT_EQ(state->itemsFooterText(), "1 item  ·  1.000");
  addLine(*state, host, "Steel Tumbler", "2", "50");
  addLine(*state, host, "Brown Rice", "0.5", "80");
  // The footer adds quantities whatever the items are: 1 + 2 + 0.5 = 3.500. The subtotal below is
  // 1 × 100 + 2 × 50 + 0.5 × 80 = 240.00.
  EXPECT_EQ(state->itemsFooterText(), "3 items  ·  3.500");
  EXPECT_EQ(state->itemsSubtotalText(), "240.00");
  EXPECT_EQ(rowCells(*state, "gstText"), (QStringList{"5%", "18%", "5%"}));
  EXPECT_EQ(rowCells(*state, "amountText"), (QStringList{"100.00", "100.00", "40.00"}));

  // Across states the IGST rate, with two decimals when it has a fraction.
  state->editDraft([](auto& d) {
    d.placeOfSupply = QStringLiteral("Goa");
    // Only the third line gets a new IGST rate, so the first two show that whole rates still read
    // without decimals.
    d.items[2].igstRate = 12.5;
  });
  EXPECT_EQ(rowCells(*state, "gstText"), (QStringList{"5%", "18%", "12.50%"}));

  // Amount only and back keeps the lines.
  state->setAmountOnly(true);
  state->setAmountOnly(false);
  EXPECT_EQ(rowCells(*state, "name"), (QStringList{"Basmati Rice", "Steel Tumbler", "Brown Rice"}));

  state->removeItemLine(1);
  EXPECT_EQ(rowCells(*state, "name"), (QStringList{"Basmati Rice", "Brown Rice"}));
  // Numbers come from the position and close up after a removal: Brown Rice moves from 03 to 02,
  // and its typed "0.5" moves with it.
  EXPECT_EQ(rowCells(*state, "number"), (QStringList{"01", "02"}));
  EXPECT_EQ(rowCells(*state, "qtyText"), (QStringList{"1", "0.5"})) << "the boxes follow their lines";

  // Ten lines: the tenth is numbered 010.
  state->editDraft([](auto& d) { d.items = QList<voucher_draft::ItemLine>(10); });
  // mid(8) keeps the last two of the ten numbers. The lines are default ones without an item, so
  // the name column shows its placeholder.
  EXPECT_EQ(rowCells(*state, "number").mid(8), (QStringList{"09", "010"}));
  EXPECT_EQ(rowCells(*state, "name").first(), "Select item");
}

// The line starts in the second godown, so a pick of the first one is a visible change.
TEST(ItemStepCases, GodownOfARow) {
  auto state = invoiceState();
  ScriptedDialogs host;
  state->setDialogs(&host);
  addLine(*state, host, "Basmati Rice", "1", "100");
  SheetAnswers sheet;
  // This replaces the handler that addLine() installed, so it must come after that call; otherwise
  // the sheet request would reach the item dialog's script.
  answerSheets(host, sheet);
  sheet.pick = QStringLiteral("Main Location");
  testing_support::run(state->pickGodownForLine(0));
  EXPECT_EQ(sheet.title, "Godown");
  EXPECT_EQ(sheet.rows, (QStringList{"Main Location", "Bhiwandi"}));
  EXPECT_EQ(rowCells(*state, "godownText"), QStringList{"Main Location"});
  // Without a pick the sheet closes with no choice, and the line must keep g1 from the previous
  // pick.
  sheet.pick.reset();
  testing_support::run(state->pickGodownForLine(0));
  EXPECT_EQ(state->draft().items[0].godownGuid, "g1");
}

// There are no stock lines here, so amount and rate come from the card alone.
TEST(ItemStepCases, AmountOnlyCard) {
  auto state = invoiceState();
  ScriptedDialogs host;
  state->setDialogs(&host);
  state->setAmountOnly(true);
  EXPECT_EQ(state->setDirectAmountText("1500.5"), "1500.5");
  EXPECT_EQ(state->draft().directAmount, 1500.5);
  EXPECT_EQ(state->setDirectAmountText("1,500"), "1") << "a pasted thousands separator ends the number";
  EXPECT_EQ(state->draft().directAmount, 1);

  // No rate picked: the tax ledgers' names give 9 + 9.
  EXPECT_EQ(state->directRateText(), "18%");
  SheetAnswers sheet;
  answerSheets(host, sheet);
  // The picks run in turn on one wizard. The final "0" does not show 0%: it drops the 12 picked
  // before it and brings back the 18% from the ledger names.
  const std::pair<const char*, const char*> picks[] = {{"5", "5%"}, {"0.25", "0.25%"}, {"12", "12%"}, {"0", "18%"}};
  for (const auto& [pick, shown] : picks) {
    sheet.pick = QString::fromLatin1(pick);
    testing_support::run(state->pickDirectGstRate());
    EXPECT_EQ(state->directRateText(), shown) << pick;
  }
  EXPECT_EQ(sheet.title, "GST rate");
  EXPECT_EQ(sheet.rows, (QStringList{"0", "0.25", "3", "5", "12", "18", "28"}));

  // The SAC code stays on the card: nowhere in the invoice sent to Tally.
  state->setSacText("998314");
  // The party and the voucher number are filled in before the payload is built, and the amount is
  // set again because the comma case above left it at 1.
  state->applyPartyLedger(ledgerNamed(*state, "Walk-in Buyer"));
  state->setVoucherNoText("S-1");
  state->setDirectAmountText("1000");
  const auto built = state->buildInventoryPayload();
  // Fatal, because the payload is dereferenced next; on a refusal the output shows its reason.
  ASSERT_TRUE(built.payload) << built.refusal.toStdString();
  const QString xml = tally_writer::buildSalesEnvelope(*built.payload);
  // Finding the amount shows that the envelope really carries this invoice, which gives the
  // missing SAC code below its meaning.
  EXPECT_TRUE(xml.contains("1000")) << xml.toStdString();
  EXPECT_FALSE(xml.contains("998314"));
  EXPECT_EQ(state->sacText(), "998314");
}

// Loads the real step view over a prepared draft and checks that rows, flags and the amount-only
// switch follow the wizard in both directions.
TEST(ItemStepCases, ViewDrawsTheTableAndTheDialog) {
  auto state = invoiceState();
  ScriptedDialogs host;
  state->setDialogs(&host);
  addLine(*state, host, "Basmati Rice", "2.5", "40");
  addLine(*state, host, "Steel Tumbler", "1", "10");
  // Emptying both boxes of the second line makes it match the flags set next, whose keys carry the
  // line's index from zero: "item:1:qty" is the second row.
  state->setItemQty(1, "");
  state->setItemRate(1, "");
  state->editDraft([](auto& d) {
    d.step = 2;
    d.flaggedFields = {"item:1:qty", "item:1:rate"};
  });
  // Declared after the wizard state, so it is destroyed first; the loaded step is handed only a
  // plain pointer to that state.
  QmlHarness h;
  h.stepAnimations();
  QObject* step = h.load(QUrl("qrc:/Velmora/AddVoucherWizard/ItemsStep.qml"),
                         {{"wizard", QVariant::fromValue(static_cast<QObject*>(state.get()))}}, QSize(1100, 600));
  ASSERT_NE(step, nullptr) << h.warnings().join('\n').toStdString();
  step->setProperty("width", 1040);
  h.settle();
  auto rows = itemsNamed(step, "wizardItemRow");
  ASSERT_EQ(rows.size(), 2);
  // Sorted by height on the page, so that rows[1] is the draft's second line whatever order the
  // items were found in.
  std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
  EXPECT_FALSE(rows[0]->property("flagged").toBool());
  EXPECT_TRUE(rows[1]->property("flagged").toBool());
  EXPECT_EQ(h.find("wizardItemsFooter")->property("text").toString(), "2 items  ·  2.500");
  EXPECT_FALSE(h.savePng("add_voucher_wizard_items_flagged").isEmpty());

  // Typing in a row's quantity box goes through the filter to the line.
  QObject* qty = nullptr;
  for (QQuickItem* box : itemsNamed(rows[1], "wizardItemQty")) qty = box;
  ASSERT_NE(qty, nullptr);
  qty->setProperty("text", "3.14159");
  // Setting the text from code does not emit textEdited, which Qt sends for a user's edits, so the
  // signal is raised by hand. The filter then cuts 3.14159 to 3.141.
  QMetaObject::invokeMethod(qty, "textEdited");
  h.settle();
  EXPECT_EQ(state->draft().items[1].quantity, 3.141);

  state->setAmountOnly(true);
  state->setDirectAmountText("1500");
  h.settle();
  EXPECT_TRUE(qobject_cast<QQuickItem*>(h.find("wizardAmountOnlyCard"))->isVisible());
  EXPECT_FALSE(qobject_cast<QQuickItem*>(h.find("wizardItemsTable"))->isVisible());
  // The rice line gives 5%. The tumbler line has a quantity but an empty rate, and its 18% does
  // not show here.
  EXPECT_EQ(h.find("wizardDirectRate")->property("value").toString(), "5%") << "the one rate of the stock lines";
  EXPECT_FALSE(h.savePng("add_voucher_wizard_amount_only").isEmpty());
  // A failing QML binding is reported as a warning and the load still succeeds, so this check at
  // the end is what catches it.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST(ItemStepCases, DialogViewSearchesAndChooses) {
  auto state = invoiceState();
  QmlHarness h;
  h.stepAnimations();
  // Without a line index the dialog is in its adding form. It is driven directly here, with no
  // dialog host in between.
  auto* dialog = new WizardItemDialog(state.get(), std::nullopt);
  // The dialog is a popup: it opens over a page-sized item.
  QTemporaryDir dir;
  QFile page(dir.filePath("Page.qml"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("import QtQuick\nimport Velmora.AddVoucherWizard\n"
             "Item { id: page; property var model; ItemLineDialog { objectName: \"dialog\"; model: page.model } }\n");
  // Closing writes the buffered text to disk; the page has to be complete before the engine reads
  // it.
  page.close();
  QObject* root = h.load(QUrl::fromLocalFile(page.fileName()),
                         {{"model", QVariant::fromValue(static_cast<QObject*>(dialog))}}, QSize(1280, 800));
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  // A popup stays closed after loading, so it is opened before its contents are looked up.
  QMetaObject::invokeMethod(h.find("dialog"), "open");
  h.settle();
  // The search is set on the model, so the count of 2 below shows that the view's list follows it.
  dialog->setSearch("rice");
  h.settle();
  QObject* popup = h.find("dialog");
  auto* list = popup->findChild<QObject*>("wizardItemSearchList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->property("count").toInt(), 2);
  EXPECT_FALSE(h.savePng("add_voucher_wizard_item_dialog_search").isEmpty());
  // Index 0 is Basmati Rice in the full stock list and also the first match for "rice". Its rate
  // fills in as 125.00 with quantity 1, hence the line amount below.
  dialog->choose(0);
  dialog->chooseGodown(0);
  h.settle();
  EXPECT_EQ(popup->findChild<QObject*>("wizardItemChosenName")->property("text").toString(), "Basmati Rice");
  EXPECT_EQ(popup->findChild<QObject*>("wizardItemLineAmount")->property("text").toString(), "125.00");
  EXPECT_FALSE(h.savePng("add_voucher_wizard_item_dialog_chosen").isEmpty());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace wizard_items_test
