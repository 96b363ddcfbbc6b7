/*
 * Pins down the text helpers of the voucher draft with small tables of input and expected output:
 * cleaning and normalising names, formatting and reading numbers, walking ledger groups and
 * ranking voucher types. The helpers are called directly with plain values, and the group tests
 * share one small in-memory table.
 */
#include "services/voucher_draft/draft_text.h"

#include <gtest/gtest.h>

using namespace voucher_draft;

TEST(DraftText, CleanStringDropsControlsAndEmptyMarkers) {
  struct Case { std::optional<QString> in; std::optional<QString> out; };
  // A text that is empty after cleaning comes back as no value, not as an empty string. Control
  // characters are removed, but a tab inside the text stays.
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {QString("  Pune\x01 "), QString("Pune")},
      {QString(" [] "), std::nullopt},
      {QString("{}"), std::nullopt},
      {QString("Not Applicable"), std::nullopt},
      {QString("\x7f\x0b"), std::nullopt},
      {QString("a\tb"), QString("a\tb")},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanString(c.in), c.out) << c.in.value_or("<none>").toStdString();
}

TEST(DraftText, NormaliseMasterAndRates) {
  // The ampersand becomes a word and the slash a space, and runs of spaces shrink to one, so
  // "Branch / Divisions" and "Branch/Divisions" compare equal.
  EXPECT_EQ(normaliseMaster(QString("Duties & Taxes")), "duties and taxes");
  EXPECT_EQ(normaliseMaster(QString("Branch / Divisions")), "branch divisions");
  EXPECT_EQ(normaliseMaster(QString("Branch/Divisions")), "branch divisions");
  EXPECT_EQ(normaliseMaster(QString("  Bank OCC A/c ")), "bank occ a c");
  EXPECT_EQ(normaliseMaster(std::nullopt), "");
  EXPECT_DOUBLE_EQ(extractGstRateFromLedgerName("Output CGST 9%"), 9);
  EXPECT_DOUBLE_EQ(extractGstRateFromLedgerName("IGST 18 %"), 18);
  EXPECT_DOUBLE_EQ(extractGstRateFromLedgerName("CGST 2.5% out"), 2.5);
  // A name without a percentage yields 0, which reads the same as a rate of zero.
  EXPECT_DOUBLE_EQ(extractGstRateFromLedgerName("CGST"), 0);
}

TEST(DraftText, MoneyRateQuantityAndNumbers) {
  EXPECT_EQ(money(1234567.5), "12,34,567.50");
  EXPECT_EQ(money(-250), "(250.00)");
  EXPECT_EQ(money(0), "—");
  // Rounding has to come before the digits are grouped: 999.999 becomes 1000.00 first and then
  // gains its comma.
  EXPECT_EQ(money(999.999), "1,000.00");
  EXPECT_EQ(money(100), "100.00");
  EXPECT_EQ(rateText(18), "18%");
  EXPECT_EQ(rateText(0.25), "0.25%");
  EXPECT_EQ(rateText(0), "0%");
  EXPECT_EQ(qtyText(2), "2");
  // Whole quantities show no decimals; others show three.
  EXPECT_EQ(qtyText(1.5), "1.500");
  struct Case { const char* typed; const char* kept; };
  // The filter keeps the leading part that still forms a number and stops at the first character
  // that does not fit: "12a3" ends at the letter, and "-5" leaves nothing because the sign comes
  // first. Decimals are cut after three places.
  for (const Case& c : {Case{"1.2345", "1.234"}, Case{"12a3", "12"}, Case{"1.2.3", "1.2"}, Case{"-5", ""},
                        Case{"007", "007"}})
    EXPECT_EQ(numericFilter(c.typed), c.kept) << c.typed;
  EXPECT_DOUBLE_EQ(readNumber(" 12.5 "), 12.5);
  // Grouped text reads as 0, not as 1 or 1000, so the output of money must not be fed back into
  // readNumber.
  EXPECT_DOUBLE_EQ(readNumber("1,000"), 0);
  EXPECT_DOUBLE_EQ(readNumber("abc"), 0);
  EXPECT_DOUBLE_EQ(readNumber(""), 0);
  EXPECT_EQ(ymd(QDate(2025, 3, 7)), "20250307");
  EXPECT_EQ(gstinText(" 27abcde1234f1z5 "), QString("27ABCDE1234F1Z5"));
  EXPECT_EQ(gstinText("  "), std::nullopt);
}

TEST(DraftText, GroupWalksEndOnLoopsAndGaps) {
  QHash<QString, GroupRow> g;
  // Each row is a name, an optional root group and an optional parent key. The root walk climbs to
  // the nearest row with a root group: "west" has none, so "sd" answers. The path walk goes on to
  // the top.
  g.insert("sd", {"Sundry Debtors", QString("Sundry Debtors"), QString("ca")});
  g.insert("ca", {"Current Assets", QString("Current Assets"), std::nullopt});
  g.insert("west", {"West Zone", std::nullopt, QString("sd")});
  g.insert("loopA", {"Loop A", std::nullopt, QString("loopB")});
  g.insert("loopB", {"Loop B", std::nullopt, QString("loopA")});
  g.insert("orphan", {"Orphan", std::nullopt, QString("missing")});
  EXPECT_EQ(resolveLedgerGroupPath("west", g), "West Zone > Sundry Debtors > Current Assets");
  EXPECT_EQ(resolveLedgerRootGroup("west", g), "Sundry Debtors");
  // Each group of a loop appears once in the path, and the walk then ends. No row in the loop
  // names a root, so the root is empty.
  EXPECT_EQ(resolveLedgerGroupPath("loopA", g), "Loop A > Loop B");
  EXPECT_EQ(resolveLedgerRootGroup("loopA", g), "");
  EXPECT_EQ(resolveLedgerRootGroup("orphan", g), "");
  EXPECT_EQ(resolveLedgerGroupPath("", g), "");
}

TEST(DraftText, VoucherTypePreferenceAndRank) {
  EXPECT_EQ(voucherTypePreference("Sales", "GST Tax Invoice"), 0);
  EXPECT_EQ(voucherTypePreference("Sales", "GST Retail Tax Invoice"), 1);
  EXPECT_EQ(voucherTypePreference("Sales", "Tax Invoice"), 2);
  // The category's own name matches without regard to case or outer spaces, but ranks behind the
  // invoice names.
  EXPECT_EQ(voucherTypePreference("Sales", " sales "), 5);
  EXPECT_EQ(voucherTypePreference("Purchase", "GST Purchase"), 0);
  EXPECT_EQ(voucherTypePreference("Purchase", "Tax Invoice In"), 1);
  EXPECT_EQ(voucherTypePreference("Payment", "Bank Payment"), 10);
  EXPECT_EQ(categoryRank("Sales"), 0);
  EXPECT_EQ(categoryRank("Debit Note"), 7);
  EXPECT_EQ(categoryRank("Stock Journal"), 8);
}
