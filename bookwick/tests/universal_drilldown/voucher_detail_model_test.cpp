// The voucher detail's plain records: every kind's label and printed name, the one slate accent, the
// defaults views rely on, and the three fixed actions.
#include "services/drilldown_data/voucher_detail_models.h"

#include <gtest/gtest.h>

namespace voucher_detail_model_test {

TEST(VoucherDetailModel, EveryKindHasItsLabelAndName) {
  // The rows must stay in the enum's order, because the loop compares each kind's numeric value
  // with its index. A kind inserted in the middle needs its row at the same place.
  const struct {
    VoucherKind kind;
    const char* label;
    const char* name;
  } cases[] = {
      {VoucherKind::salesInvoice, "Sales Invoice", "VoucherKind.salesInvoice"},
      {VoucherKind::purchaseInvoice, "Purchase Invoice", "VoucherKind.purchaseInvoice"},
      {VoucherKind::debitNote, "Debit Note", "VoucherKind.debitNote"},
      {VoucherKind::creditNote, "Credit Note", "VoucherKind.creditNote"},
      {VoucherKind::stockJournal, "Stock Journal", "VoucherKind.stockJournal"},
      {VoucherKind::receipt, "Receipt", "VoucherKind.receipt"},
      {VoucherKind::payment, "Payment", "VoucherKind.payment"},
      {VoucherKind::contra, "Contra", "VoucherKind.contra"},
      {VoucherKind::salesOrder, "Sales Order", "VoucherKind.salesOrder"},
      {VoucherKind::purchaseOrder, "Purchase Order", "VoucherKind.purchaseOrder"},
      {VoucherKind::deliveryNote, "Delivery Note", "VoucherKind.deliveryNote"},
      {VoucherKind::receiptNote, "Receipt Note", "VoucherKind.receiptNote"},
      {VoucherKind::journal, "Journal", "VoucherKind.journal"},
  };
  // Stops the test before the loop, which indexes the table up to kVoucherKindCount; a kind added
  // without a row here would otherwise read past the end.
  ASSERT_EQ(std::size(cases), size_t(kVoucherKindCount));
  for (int i = 0; i < kVoucherKindCount; ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_EQ(static_cast<int>(cases[i].kind), i);  // index order is part of the contract
    VoucherDetail detail;
    detail.kind = cases[i].kind;
    EXPECT_EQ(detail.typeLabel(), QString::fromUtf8(cases[i].label));
    EXPECT_EQ(voucherKindName(cases[i].kind), QString::fromUtf8(cases[i].name));
  }
  // A value outside the enum gets the general word rather than an empty label.
  EXPECT_EQ(voucherKindLabel(static_cast<VoucherKind>(99)), QStringLiteral("Voucher"));
}

TEST(VoucherDetailModel, OneSlateAccentAndFixedActions) {
  VoucherDetail sales, journal;
  sales.kind = VoucherKind::salesInvoice;
  journal.kind = VoucherKind::journal;
  // The three colours are opaque ARGB values given by position, so the order of the fields
  // matters.
  const VoucherAccent slate{0xFF3F4C5Cu, 0xFFF3F5F7u, 0xFFE0E5EAu};
  EXPECT_EQ(sales.accent(), slate);
  EXPECT_EQ(journal.accent(), slate);
  // Even a number that is no kind gets the same accent, so the colour does not depend on the kind.
  EXPECT_EQ(accentFor(static_cast<VoucherKind>(42)), slate);

  // Nothing above sets the actions: a fresh record already holds them, in this order. The size is
  // asserted first because the lines below index up to 2.
  ASSERT_EQ(sales.actions.size(), 3);
  EXPECT_EQ(sales.actions[0], (VoucherAction{QStringLiteral("Share"), QStringLiteral("share"), VoucherActionKind::share}));
  EXPECT_EQ(sales.actions[1], (VoucherAction{QStringLiteral("Save PDF"), QStringLiteral("download"), VoucherActionKind::save}));
  EXPECT_EQ(sales.actions[2], (VoucherAction{QStringLiteral("Print"), QStringLiteral("print"), VoucherActionKind::print}));
}

TEST(VoucherDetailModel, DefaultsOfTheSmallRecords) {
  // Only the first two fields are given, so the rest show the record's own defaults.
  const VoucherInfoRow row{QStringLiteral("From"), QStringLiteral("Cash")};
  EXPECT_FALSE(row.mono);
  EXPECT_FALSE(row.monoKey);
  EXPECT_EQ(row.tone, VoucherTone::neutral);
  EXPECT_EQ(voucherToneName(row.tone), QStringLiteral("VoucherTone.neutral"));
  const VoucherInfoBlock block{QStringLiteral("Cost Centres")};
  EXPECT_TRUE(block.rows.isEmpty());
  // Absent, rather than present and empty.
  EXPECT_FALSE(block.narration.has_value());
  EXPECT_FALSE(VoucherSummaryCell{}.highlight);
  const VoucherTaxLine tax{QStringLiteral("CGST")};
  // One check covers all three: it fails if a rate is present or if either flag starts out true.
  EXPECT_FALSE(tax.rate || tax.subtotal || tax.total);
  EXPECT_EQ(VoucherReasonCallout{}.eyebrow, QStringLiteral("Not in the books"));
}

}  // namespace voucher_detail_model_test
