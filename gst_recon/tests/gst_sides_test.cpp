// The books side keys vouchers and drops journals and payments that repeat or settle a primary bill; the
// portal side keeps one preferred copy per supplier and number.
#include "gst_recon/gst_books_side.h"
#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_recon_error.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_portal_side.h"
#include "gst_test_fixtures.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace gst_sides_test {

using namespace gst_recon;
using namespace gst_fixtures;

const QString G = QStringLiteral("27ABCDE1234F1Z5");

TEST(GstBooksSide, KeysDropsAndCountsEveryRowOnce) {
  const std::vector<GstBookRow> rows = {
      book({.gstin = G, .reference = "INV-77 00001234", .number = "P1", .value = 10000, .gst = 1800, .date = "2024-05-01"}),
      book({.type = "Journal", .gstin = G, .reference = "inv/77", .number = "J1", .value = 5, .date = "2024-06-01"}),
      book({.type = "Journal", .gstin = G, .reference = "other", .number = "J2", .value = 10000.4, .gst = 1, .date = "2024-05-01T09:00"}),
      book({.type = "Payment", .gstin = G, .number = "", .value = 10001, .date = "2024-05-06"}),
      book({.type = "Payment", .gstin = G, .number = "PY2", .value = 10001, .date = "2024-05-09"}),
      book({.type = "Payment", .gstin = G, .value = 10001, .date = "2024-05-09"}),
      book({.type = "Payment", .gstin = G, .number = "PY3", .value = 10000, .gst = 5, .date = "2024-05-02"}),
      book({.gstin = "", .reference = "B-9", .value = 500, .gst = 90, .date = "2024-05-03"}),
      book({.gstin = "", .reference = "B-10", .value = 500, .party = "  "}),
      book({.gstin = "", .value = 500, .party = "Acme"}),
      book({.gstin = G, .reference = "Z-1", .value = 0, .gst = 10}),
      book({.gstin = G, .value = 700, .gst = 10}),
  };
  const auto side = gstBooksSide(rows);
  EXPECT_EQ(side.journalDupes, 3);  // J1 by number, J2 by value and date, the payment 5 days on
  ASSERT_EQ(side.withSupplierGstin.size(), 3u);
  EXPECT_EQ(side.withSupplierGstin[0].docNo, "INV-77");
  EXPECT_TRUE(side.withSupplierGstin[0].fromRef);
  EXPECT_EQ(side.withSupplierGstin[1].docNo, "PY2");  // 8 days after the bill: not a settlement
  EXPECT_FALSE(side.withSupplierGstin[1].fromRef);
  EXPECT_EQ(side.withSupplierGstin[2].docNo, "PY3");  // a payment with GST is never a settlement
  EXPECT_EQ(side.noKey, 6);
  ASSERT_EQ(side.noGstin.size(), 3u);
  EXPECT_EQ(side.noGstin[0].reference, "B-9");
  EXPECT_EQ(side.noGstin[1].partyLedgerName, "Acme");
  EXPECT_EQ(side.noGstin[2].value, 700);  // a GSTIN but no number: no key, kept for the no-GSTIN pairing
  EXPECT_EQ(qint64(rows.size()), side.journalDupes + side.noKey + qint64(side.withSupplierGstin.size()));

  const auto none = gstBooksSide({});
  EXPECT_EQ(none.journalDupes + none.noKey, 0);
  EXPECT_TRUE(none.withSupplierGstin.empty() && none.noGstin.empty());
}

TEST(GstBooksSide, AGstinHoldingABarKeysByTheWholeText) {
  // "X|5" with the number 20240501 and "X" with ₹5 on 2024-05-01 make the same key text: a journal of the
  // second repeats the first's bill, as the keys read when compared as texts.
  const auto side = gstBooksSide({
      book({.gstin = "X|5", .reference = "20240501", .value = 100, .gst = 18, .date = "2024-06-01"}),
      book({.type = "Journal", .gstin = "X", .reference = "J-9", .value = 5, .date = "2024-05-01"}),
      book({.type = "Journal", .gstin = "x|5", .reference = "2024/05/01", .value = 1, .date = "2024-07-01"}),
  });
  EXPECT_EQ(side.journalDupes, 2);
  ASSERT_EQ(side.withSupplierGstin.size(), 1u);
  EXPECT_EQ(side.withSupplierGstin[0].gstin, "X|5");
}

TEST(GstBooksSide, ValueKeyUsesTheRawBooksDateAndHalfRupeesAwayFromZero) {
  // 11,799.50 rounds to 11,800 for the key; the journal's date carries a time part and still keys alike.
  const auto side = gstBooksSide({
      book({.gstin = G, .reference = "A", .value = 11799.5, .gst = 1, .date = "2024-05-07"}),
      book({.type = "Journal", .gstin = G, .reference = "B", .value = 11800.49, .gst = 1, .date = "2024-05-07T10:30:00"}),
      book({.type = "Journal", .gstin = G, .reference = "C", .value = 11800.5, .gst = 1, .date = "2024-05-07"}),
  });
  EXPECT_EQ(side.journalDupes, 1);
  ASSERT_EQ(side.withSupplierGstin.size(), 2u);
  EXPECT_EQ(side.withSupplierGstin[1].docNo, "C");
}

TEST(GstBooksSide, AGstinReadsAlikeInEitherCaseAndOnlyUnderItself) {
  // The bill's GSTIN as typed, the journal's and the payment's as another ledger spells it: each pair is one
  // party, whether its letters are ASCII or not.
  const struct {
    const char* bill;
    const char* other;
  } spellings[] = {
      {"27ABCDE1234F1Z5", "27abcde1234f1z5"},
      {"27abcde1234f1z5", "27ABCDE1234F1Z5"},
      {"27ABCDE1234F1Z\u00e9", "27ABCDE1234F1Z\u00c9"},
      {"27abcde1234F1z\u00c9", " 27ABCDE1234f1Z\u00e9 "},
  };
  for (const auto& s : spellings) {
    const QString bill = QString::fromUtf8(s.bill), other = QString::fromUtf8(s.other);
    const auto side = gstBooksSide({
        book({.gstin = bill, .reference = "INV-5", .value = 1000, .gst = 180, .date = "2024-05-01"}),
        book({.type = "Journal", .gstin = other, .reference = "inv/5", .value = 1, .date = "2024-06-01"}),
        book({.type = "Payment", .gstin = other, .value = 1000, .date = "2024-05-03"}),
        book({.type = "Journal", .gstin = "27ZZZZZ9999Z1Z5", .reference = "INV-5", .value = 1000, .date = "2024-05-01"}),
    });
    EXPECT_EQ(side.journalDupes, 2) << s.bill << " / " << s.other;
    ASSERT_EQ(side.withSupplierGstin.size(), 2u) << s.bill;
    EXPECT_EQ(side.withSupplierGstin[1].gstin, "27ZZZZZ9999Z1Z5");  // another party's same number and value
  }

  // Many parties, each with a bill numbered 1 and a journal numbered 1 under the next party's GSTIN, which has no
  // such bill but its own numbered 2: none repeats a bill.
  std::vector<GstBookRow> rows;
  const auto gstinOf = [](int p) { return QStringLiteral("27AAAAA%1A1Z5").arg(p, 4, 10, QLatin1Char('0')); };
  for (int p = 0; p < 3000; p += 2) {
    rows.push_back(book({.gstin = gstinOf(p), .reference = "1", .value = 100.0 + p, .gst = 18, .date = "2024-05-01"}));
    rows.push_back(book({.gstin = gstinOf(p + 1), .reference = "2", .value = 100.0 + p, .gst = 18, .date = "2024-05-01"}));
    rows.push_back(book({.type = "Journal", .gstin = gstinOf(p + 1), .reference = "1", .value = 1, .gst = 1, .date = "2024-06-01"}));
  }
  rows.push_back(book({.type = "Journal", .gstin = gstinOf(2998), .reference = "1", .value = 1, .gst = 1, .date = "2024-06-01"}));
  const auto many = gstBooksSide(rows);
  EXPECT_EQ(many.journalDupes, 1);  // the last journal, under the bill's own GSTIN
  EXPECT_EQ(many.withSupplierGstin.size(), rows.size() - 1);
}


TEST(GstBooksSide, AmountsPastWholePaiseRangeAreRefusedNotKeyedAlike) {
  // Both amounts used to land on one key, so the journal was dropped as a repeat of the purchase.
  const std::vector<GstBookRow> rows = {
      book({.gstin = G, .reference = "A", .value = 1e20, .gst = 1, .date = "2024-05-07"}),
      book({.type = "Journal", .gstin = G, .reference = "B", .value = 3e19, .gst = 1, .date = "2024-05-07"}),
  };
  EXPECT_THROW(gstBooksSide(rows), GstAmountRangeError);
  try {
    gstBooksSide(rows);
  } catch (const GstAmountRangeError& e) {
    EXPECT_TRUE(e.userMessage().startsWith(QStringLiteral("An amount of \u20b9100000000000000000000.00 is too large")))
        << e.userMessage().toStdString();
  }
  // Without any journal to look the bills' keys up, a bill's amount is refused all the same.
  EXPECT_THROW(gstBooksSide({rows[0]}), GstAmountRangeError);
  // Every whole-number reading of money refuses such an amount; a non-finite one still reads 0.
  for (double x : {1e17, -1e17, 9.3e16, 1e300}) {
    EXPECT_THROW(paise(x), GstAmountRangeError) << x;
    EXPECT_THROW(pyPaise(x), GstAmountRangeError) << x;
    EXPECT_THROW(crRound(x * 100), GstAmountRangeError) << x;
  }
  EXPECT_EQ(paise(9.2e16), qint64(9.2e18));  // just inside the range
  EXPECT_EQ(pyPaise(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(crRound(std::nan("")), 0);
}

// A register large enough that some of its keys share a hash: each key is still held once, in the order it
// was first filed, the last of equal copies kept and its highest value read.
TEST(GstPortalSide, ALargeRegisterHoldsEachKeyOnceInTheOrderFirstFiled) {
  constexpr int kKeys = 150000, kEvery = 997;
  const QString other = QStringLiteral("29ABCDE1234F1Z3");
  std::vector<GstDocPtr> docs;
  for (int i = 0; i < kKeys; ++i)
    docs.push_back(filed({.gstin = i % 2 ? other : G, .number = QStringLiteral("INV-%1").arg(i), .date = "2024-05-01",
                          .value = 1000, .extra = {{"tag", "first"}}}));
  for (int i = 0; i < kKeys; i += kEvery)  // filed again, lower, then once more alike
    for (const char* tag : {"again", "last"})
      docs.push_back(filed({.gstin = i % 2 ? other : G, .number = QStringLiteral("inv %1").arg(i), .date = "2024-05-01",
                            .value = 500, .extra = {{"tag", tag}}}));
  const auto side = gstPortalSide("2024-25", {}, docs);
  ASSERT_EQ(side.docs.size(), size_t(kKeys));
  EXPECT_EQ(side.count, kKeys);
  int wrong = 0;
  for (int i = 0; i < kKeys; ++i) {
    const GstDoc& d = *side.docs[size_t(i)];
    const bool refiled = i % kEvery == 0;
    wrong += d.supplierGstin() != (i % 2 ? other : G) || gstAlphanumericKey(d.docNo()) != QStringLiteral("INV%1").arg(i) ||
             d.s("tag") != (refiled ? "last" : "first") || side.amendedDownFrom(d) != (refiled ? 1000 : 0);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(side.highestValue.size(), (kKeys + kEvery - 1) / kEvery);
}

TEST(GstPortalSide, PrefersCopiesAndCarriesSupplierStatus) {
  const auto a2 = filed({.gstin = G, .number = "INV-007", .date = "2024-05-01", .value = 11800, .tax = 1800,
                         .extra = {{"source", "2A"}, {"returnPeriod", "052024"}, {"supplierFiledGstr3B", "Not filed"},
                                   {"invoicedAfterCancellation", false}}});
  const auto b2 = filed({.gstin = " 27abcde1234f1z5 ", .number = "inv7", .date = "2024-05-01", .value = 10620,
                         .tax = 1620, .extra = {{"source", "2B"}, {"returnPeriod", "042024"}}});
  for (const auto& order : {std::vector<GstDocPtr>{a2, b2}, std::vector<GstDocPtr>{b2, a2}}) {
    const auto side = gstPortalSide("2024-25", {}, order);
    ASSERT_EQ(side.docs.size(), 1u);
    EXPECT_EQ(side.docs[0]->source(), "2B");
    EXPECT_EQ(side.docs[0]->supplierFiledGstr3B(), "Not filed");  // carried from the 2A copy
    EXPECT_EQ(side.docs[0]->map()["invoicedAfterCancellation"], false);  // the raw value, not its text
    EXPECT_DOUBLE_EQ(side.amendedDownFrom(*side.docs[0]), 11800);
    EXPECT_EQ(side.count, 1);
    EXPECT_EQ(side.fyStart, "20240401");
  }
  EXPECT_FALSE(b2->map().contains("supplierFiledGstr3B"));  // inputs are never changed

  auto copy = [&](const char* period, double value, bool superseded, const char* source, const char* tag) {
    return filed({.gstin = G, .number = "X1", .date = "2024-05-01", .value = value,
                  .extra = {{"source", source}, {"returnPeriod", period}, {"isSuperseded", superseded}, {"tag", tag}}});
  };
  auto kept = [&](std::vector<GstDocPtr> docs) { return gstPortalSide("2024-25", {}, docs).docs.at(0)->s("tag"); };
  EXPECT_EQ(kept({copy("052024", 1, false, "2B", "may"), copy("042024", 1, false, "2B", "april")}), "may");
  EXPECT_EQ(kept({copy("042024", 1, false, "2B", "first"), copy("042024", 1, false, "2B", "last")}), "last");
  EXPECT_EQ(kept({copy("052024", 1, true, "2B", "superseded"), copy("042024", 1, false, "2A", "2a")}), "2a");
  EXPECT_EQ(kept({copy("0524", 1, false, "2A", "bad period"), copy("x42024", 1, false, "2A", "also bad")}), "also bad");

  const auto close = gstPortalSide("2024-25", {}, {copy("042024", 10000, false, "2A", "a"), copy("052024", 10050, false, "2A", "b")});
  EXPECT_DOUBLE_EQ(close.amendedDownFrom(*close.docs[0]), 0);  // ₹50 is inside the 1% margin
  EXPECT_DOUBLE_EQ(close.amendedDownFrom(*filed({.gstin = "OTHER", .number = "1", .value = 5})), 0);
  // No key filed twice: nothing was amended down, whatever value a document of a held key shows.
  const auto single = gstPortalSide("2024-25", {}, {copy("042024", 10000, false, "2A", "only")});
  EXPECT_TRUE(single.highestValue.isEmpty());
  EXPECT_DOUBLE_EQ(single.amendedDownFrom(*single.docs[0]), 0);
  EXPECT_DOUBLE_EQ(single.amendedDownFrom(*copy("052024", 5, false, "2A", "lower")), 0);
}

TEST(GstPortalSide, FollowingYearDocumentsInsideTheYearAreAppended) {
  const std::vector<GstDocPtr> year = {
      filed({.gstin = G, .number = "A1", .date = "2024-06-01", .value = 100, .extra = {{"returnPeriod", "062024"}}}),
      filed({.gstin = G, .number = "", .date = "2024-06-01", .value = 100}),
      filed({.gstin = "", .number = "A9", .date = "2024-06-01", .value = 100}),
  };
  const std::vector<GstDocPtr> next = {
      filed({.gstin = G, .number = "M28", .date = "28/03/2025", .value = 200}),
      filed({.gstin = G, .number = "A2", .date = "2025-04-02", .value = 300}),
      filed({.gstin = G, .number = "a-1", .date = "2025-03-01", .value = 400}),
      filed({.gstin = G, .number = "R1", .date = "2025-03-02", .value = 500,
             .extra = {{"originalDocNo", " A1 "}, {"returnPeriod", "042025"}}}),
      filed({.gstin = G, .number = "R2", .date = "2025-03-02", .value = 600,
             .extra = {{"originalDocNo", "A1"}, {"returnPeriod", "052024"}}}),
      filed({.gstin = G, .number = "U1", .date = "someday", .value = 700}),
  };
  const auto side = gstPortalSide("2024-25", next, year);
  ASSERT_EQ(side.docs.size(), 3u);
  EXPECT_EQ(side.count, 1);
  EXPECT_EQ(side.docs[1]->docNo(), "M28");
  EXPECT_EQ(side.docs[2]->docNo(), "R2");  // an amendment from an earlier period than the original stays
  EXPECT_FALSE(side.highestValue.contains(normalizeDocKey(G, "M28")));

  const auto nameless = gstPortalSide("FY", next, year);
  EXPECT_EQ(nameless.fyStart, "00401");
  EXPECT_EQ(nameless.docs.size(), 1u);
}

}  // namespace gst_sides_test
