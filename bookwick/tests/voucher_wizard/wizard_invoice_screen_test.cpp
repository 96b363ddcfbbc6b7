// The invoice steps drawn offscreen: the party sheet and card, the item line sheet searched and saved, the
// item cards and the amount-only fields, the taxes with a charge typed, and the review; pictures of each at
// phone and desktop size, both text sizes and both themes, every text measured for contrast and room.
#include "screens/mobile/wizard_items_step.h"
#include "screens/mobile/wizard_party_step.h"
#include "tests/voucher_wizard/wizard_screen_fixture.h"

namespace wizard_invoice_screen_test {

using namespace wizard_screen_fixture;

class PhoneInvoiceStepsOnScreen : public WizardScreen {
 protected:
  PhoneInvoiceStepsOnScreen() { masters = invoiceMasters(); }
  void look(const QString& what) {
    shoot(what);
    expectContrast(what);
    expectInside(what);
  }
  void pickRow(const QString& sheetSearch, const QString& row) {
    ASSERT_TRUE(waitFor([&] { return item(sheetSearch) != nullptr; }));
    settled();
    tap(row);
    settled();
  }
};

// A tap on a card edits its line; its actions button opens the menu only, and "Remove line" takes it out.
TEST_F(PhoneInvoiceStepsOnScreen, ItemCardTapEditsAndItsMenuRemoves) {
  openWizard();
  voucher_draft::ItemLine pen;
  pen.stockItemGuid = QStringLiteral("si-pen");
  pen.name = QStringLiteral("Gel Pen Blue");
  pen.unit = QStringLiteral("Nos");
  pen.godownGuid = QStringLiteral("gd-main");
  pen.gstKnown = true;
  pen.quantity = 3;
  pen.rate = 99.5;
  wizard()->editDraft().items = {pen, pen};
  wizard()->editDraft().step = 2;
  wizard()->refresh();
  settled();
  tap("item-meta-0");
  ASSERT_TRUE(waitFor([&] { return item("itemSheetTitle") != nullptr; }));
  EXPECT_EQ(textOf("itemSheetTitle"), QStringLiteral("Edit item"));
  EXPECT_EQ(textOf("itemSheetQty-input"), QStringLiteral("3"));
  EXPECT_EQ(textOf("itemSheetRate-input"), QStringLiteral("99.50"));
  tap("itemSheetCancel");
  ASSERT_TRUE(waitFor([&] { return item("itemSheetTitle") == nullptr; }));
  settled();

  tap("item-actions-1");
  ASSERT_TRUE(waitFor([&] { return item("item-remove-1") != nullptr; }));
  EXPECT_EQ(item("itemSheetTitle"), nullptr) << "the actions button opens no sheet";
  tap("item-remove-1");
  ASSERT_TRUE(waitFor([&] { return wizard()->draft().items.size() == 1; }));
  settled();
  EXPECT_EQ(item("item-card-1"), nullptr);
  EXPECT_EQ(item("itemSheetTitle"), nullptr);
  EXPECT_EQ(textOf("itemsCount"), QStringLiteral("1 item"));
}

// One look a test (theme, text size, window), so the shards share the eight of them.
class InvoiceStepsLook : public PhoneInvoiceStepsOnScreen, public ::testing::WithParamInterface<int> {};

TEST_P(InvoiceStepsLook, EveryStepDrawn) {
  const bool dark = GetParam() & 4;
  const double scale = GetParam() & 2 ? 1.3 : 1.0;
  const QSize size = GetParam() & 1 ? QSize(1280, 800) : QSize(390, 844);
  const QString tag = useLook(dark, scale, size);
  SCOPED_TRACE(tag.toStdString());
  settled();
  openWizard();
  tap("wizardMain");
  ASSERT_EQ(textOf("wizardStepCounter"), QStringLiteral("STEP 2 OF 5"));

  // Party: nothing chosen, then the bill-wise customer through its sheet.
  EXPECT_EQ(item("partyCard"), nullptr);
  EXPECT_EQ(textOf("billWiseLine-text"), QStringLiteral("<missing billWiseLine-text>"));
  EXPECT_EQ(textOf("billWiseLine"), QStringLiteral("This ledger is not bill-wise — no reference is sent"));
  tap("party-box");
  pickRow("wizardPickSearch", "pick-row-2");
  ASSERT_NE(item("partyBillWiseBadge"), nullptr);
  EXPECT_EQ(textOf("partyGstin"), QStringLiteral("—"));
  EXPECT_EQ(textOf("party-value"), QStringLiteral("Mehta Stores"));
  tap("billType-2");
  EXPECT_EQ(wizard()->draft().billType, QStringLiteral("On Account"));
  tap("shipSame");
  ASSERT_NE(item("consigneeName"), nullptr);
  toTop();
  look(QStringLiteral("party_") + tag);
  reveal(item("billWiseCard"));
  look(QStringLiteral("party_lower_") + tag);
  tap("wizardMain");
  ASSERT_EQ(textOf("wizardStepCounter"), QStringLiteral("STEP 3 OF 5"));

  // Items: the sheet searched, an item chosen and saved.
  EXPECT_EQ(textOf("itemsCount"), QStringLiteral("0 items"));
  tap("addItem");
  ASSERT_TRUE(waitFor([&] { return item("itemSheetSearch") != nullptr; }));
  settled();
  typeText(harness.window(), QStringLiteral("pen"));
  settled();
  EXPECT_NE(item("stock-row-0"), nullptr);
  ASSERT_NE(item("itemSheetRows"), nullptr);
  EXPECT_EQ(item("itemSheetRows")->property("count").toInt(), 1) << "only the pen holds \"pen\"";
  look(QStringLiteral("item_sheet_search_") + tag);
  tap("stock-row-0");
  ASSERT_NE(item("itemSheetAmount"), nullptr);
  EXPECT_EQ(textOf("itemSheetAmount"), QStringLiteral("120.00"));
  look(QStringLiteral("item_sheet_chosen_") + tag);
  tap("itemSheetConfirm");
  ASSERT_TRUE(waitFor([&] { return item("itemSheetAmount") == nullptr; }));
  settled();
  ASSERT_NE(item("item-card-0"), nullptr);
  EXPECT_EQ(textOf("item-value-0"), QStringLiteral("120.00"));
  EXPECT_EQ(textOf("item-meta-0"), QStringLiteral("HSN 9608  ·  Nos  ·  GST 18%"));
  voucher_draft::ItemLine box;
  box.stockItemGuid = QStringLiteral("si-box");
  box.name = QStringLiteral("Packing Box");
  box.unit = QStringLiteral("Nos");
  box.godownGuid = QStringLiteral("gd-main");
  box.gstKnown = true;
  box.cgstRate = box.sgstRate = 2.5;
  box.quantity = 2.5;
  box.rate = 100;
  wizard()->editDraft().items.append(box);
  wizard()->refresh();
  settled();
  EXPECT_EQ(textOf("item-qtyRate-1"), QStringLiteral("2.500 × 100.00"));
  toTop();
  look(QStringLiteral("items_") + tag);
  tap("segment-1");
  ASSERT_NE(item("directAmount"), nullptr);
  EXPECT_EQ(item("item-card-0"), nullptr);
  toTop();
  look(QStringLiteral("items_amount_only_") + tag);
  tap("segment-0");
  ASSERT_NE(item("item-card-1"), nullptr) << "the lines stay through Amount only";
  tap("wizardMain");
  ASSERT_EQ(textOf("wizardStepCounter"), QStringLiteral("STEP 4 OF 5"));

  // Taxes: a freight charge picked and typed.
  EXPECT_EQ(textOf("bucket-rate-0"), QStringLiteral("5%"));
  tap("addCharge");
  pickRow("wizardPickSearch", "pick-row-2");
  ASSERT_NE(item("charge-card-0"), nullptr);
  tap("charge-amount-0");
  typeText(harness.window(), QStringLiteral("10.5555"));
  settled();
  EXPECT_EQ(item("charge-amount-0")->property("text").toString(), QStringLiteral("10.555"));
  // The stripped decimal left the box following its charge: a value the charge takes later reaches it.
  wizard()->taxesStep()->setChargeAmount(0, QStringLiteral("10.5"));
  settled();
  EXPECT_EQ(item("charge-amount-0")->property("text").toString(), QStringLiteral("10.5"));
  toTop();
  look(QStringLiteral("taxes_") + tag);
  reveal(item("charge-card-0"));
  look(QStringLiteral("taxes_lower_") + tag);
  tap("wizardMain");
  ASSERT_EQ(textOf("wizardStepCounter"), QStringLiteral("STEP 5 OF 5"));

  // Review.
  EXPECT_EQ(textOf("check-text-gstin"), QStringLiteral("Party GSTIN missing or not 15 characters"));
  EXPECT_EQ(textOf("check-text-hsn"),
            QStringLiteral("No HSN or GST rate in the item master: Packing Box — Tally will treat this invoice as GST-incomplete"));
  toTop();
  look(QStringLiteral("review_") + tag);
  reveal(item("reviewChecks"));
  look(QStringLiteral("review_lower_") + tag);
  toTop();
  tap("summary-edit-party");
  EXPECT_EQ(textOf("wizardStepCounter"), QStringLiteral("STEP 2 OF 5"));
  Navigator::instance().replaceAll(ScreenIds::dashboard);
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::dashboard; }));
  settled();
}
INSTANTIATE_TEST_SUITE_P(ThemeScaleSize, InvoiceStepsLook, ::testing::Range(0, 8));

}  // namespace wizard_invoice_screen_test
