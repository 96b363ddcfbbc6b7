// The books-to-portal credit statement: its population, its twelve lines per head and in total, when it
// closes, when it is withheld, and the two-decimal rounding it shares with the server.
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_reconciliation_statement.h"
#include "services/gst/gst_bvp_logic.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace gst_statement_test {

using namespace gst_recon;

const QString G = QStringLiteral("27ABCDE1234F1Z5");

GstStmtBook book(const QString& guid, double gst, std::optional<GstHeads> heads, bool primary = true,
                 const QString& type = QStringLiteral("Purchase")) {
  return {guid, type, primary, gst, heads};
}
GstStmtDoc inv(const QString& no, double igst, double cgst = 0, double sgst = 0) {
  return {G, no, QStringLiteral("INV"), QStringLiteral("b2b"), false, false, igst, cgst, sgst};
}
GstStmtRow row(GstBucket bucket, const QString& no, const QString& guid = {}) {
  GstStmtRow r;
  r.bucket = bucket;
  r.gstin = G;
  r.portalInvoiceNo = no;
  r.voucherGuid = guid;
  return r;
}
GstHeads heads(double cgst, double igst, double sgst) { return {cgst, igst, sgst}; }
GstStmtLine line(double cgst, double igst, double sgst, double total) { return {heads(cgst, igst, sgst), total}; }
GstStmtLine bare(double total) { return {std::nullopt, total}; }
QString money(double x) { return gstStatementMoney(x); }

TEST(GstPyRound2, ExactHalvesToEven) {
  struct Case {
    double x, want;
  };
  for (const Case& c : std::initializer_list<Case>{{2.675, 2.67}, {1.005, 1.0}, {0.125, 0.12}, {0.375, 0.38},
                                                   {0.005, 0.01}, {-0.125, -0.12}, {-2.675, -2.67}, {0.135, 0.14},
                                                   {1e15 + 0.125, 1e15 + 0.125}, {5e-324, 0}, {123.456, 123.46}})
    EXPECT_EQ(gstPyRound2(c.x), c.want) << c.x;
  EXPECT_TRUE(std::signbit(gstPyRound2(-0.001)));  // the sign survives a result of zero
  EXPECT_TRUE(std::signbit(gstPyRound2(-0.0)));
  EXPECT_TRUE(std::isnan(gstPyRound2(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(gstPyRound2(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(gstPyRound2(std::numeric_limits<double>::max()), std::numeric_limits<double>::max());
}

TEST(GstStatement, WithheldForEitherReason) {
  // Pairs without a voucher GUID: withheld even though the books hold purchase vouchers.
  const auto noGuid = gstReconciliationStatement({book("g1", 180, std::nullopt)}, true, {inv("INV-1", 180)},
                                                 {row(GstBucket::matched, "INV-1", "  ")}, {});
  EXPECT_TRUE(noGuid.withheld());
  EXPECT_EQ(noGuid.withheldWhy,
            "the matcher produced pairs but not one carries a voucher GUID \u2014 the books endpoint would silently "
            "narrow to the purchase types and the statement would close on a smaller population than the portal "
            "side describes");
  EXPECT_FALSE(noGuid.importsNotRead);
  EXPECT_EQ(noGuid, GstReconciliationStatement::withheld(noGuid.withheldWhy, false));
  EXPECT_EQ(noGuid.difference, bare(0));
  EXPECT_EQ(noGuid.portal, bare(0));
  EXPECT_FALSE(noGuid.headsStated);
  EXPECT_EQ(noGuid.worst(), std::nullopt);
  EXPECT_EQ(noGuid.closes(), std::nullopt);
  EXPECT_EQ(gstStatementReading(noGuid, money), "Not computed \u2014 " + noGuid.withheldWhy + ".");

  // No pair and no purchase voucher: a journal alone is no population.
  const auto empty = gstReconciliationStatement({book("j1", 50, heads(25, 0, 25), false, "Journal")}, false,
                                                {inv("INV-1", 180)}, {row(GstBucket::missingInBooks, "INV-1")}, {});
  EXPECT_EQ(empty.withheldWhy,
            "no voucher matched the purchase types \u2014 the books endpoint would be zero and the statement would "
            "\"close\" by having nothing in it");
  EXPECT_TRUE(empty.importsNotRead);
  EXPECT_EQ(empty.nibHeadlineCount, 0);
}

TEST(GstStatement, PopulationTakesPurchasesAndPairedVouchersButNoDebitNote) {
  const std::vector<GstStmtBook> books{
      book("p1", 100, heads(50, 0, 50)),
      book(" j1 ", 40, heads(20, 0, 20), false, "Journal"),                 // paired: in
      book("j2", 1000, heads(500, 0, 500), false, "Journal"),               // only missing in the portal: out
      book("dn", 7000, heads(3500, 0, 3500), true, "Debit Note"),           // paired debit note: never in
      book("dn2", 9000, heads(4500, 0, 4500), false, "Debit Note ")};       // not exactly "Debit Note", not paired: out
  const auto s = gstReconciliationStatement(
      books, true, {inv("A1", 0, 20, 20), inv("A2", 0, 3500, 3500)},
      {row(GstBucket::matched, "A1", "j1"), row(GstBucket::matched, "A2", "dn"), row(GstBucket::missingInPortal, "", "j2")},
      {});
  EXPECT_EQ(s.books, line(70, 0, 70, 140));
  EXPECT_EQ(s.lessNrg, line(0, 0, 0, 0));  // j2 is not in the population, so its claim is not deducted
}

// Two vouchers with heads, one claimed but never reported; five invoices, one of them filed twice under
// one key; a capital-letter section, a reverse-charge invoice, a credit note and a bill of entry.
struct Fixture {
  std::vector<GstStmtBook> books{book("g1", 180, heads(0, 180, 0)), book("g2", 90, heads(45, 0, 45)),
                                 book("g3", 36, heads(18, 0, 18))};
  std::vector<GstStmtDoc> portal{inv("INV-1", 180),
                                 inv("INV-2", 0, 50, 50),
                                 inv("INV-3", 18),
                                 inv("INV-4", 9),
                                 inv("INV/0001", 999),  // the key of INV-1 again: the first stays
                                 {G, "INV-5", "INV", "B2B", false, false, 70, 0, 0},
                                 {G, "INV-6", "INV", "b2b", true, false, 30, 0, 0},
                                 {G, "CN-1", "CN", "b2b", false, false, 11, 0, 0}};
  std::vector<GstStmtRow> rows;
  std::vector<GstStmtDoc> other{{G, "BE-1", "BOE", "impg", false, false, 500, 0, 0},
                                {G, "DN-1", "DN", "", false, false, 7, 0, 0}};
  Fixture() {
    auto barred = row(GstBucket::matched, "INV-1", "g1");
    barred.taxNotClaimed = 180;
    barred.creditBarred = true;
    auto claimed = row(GstBucket::missingInPortal, "", " g3");
    auto offHeadline = row(GstBucket::missingInBooks, "INV-4");
    offHeadline.negligible = true;
    rows = {barred, row(GstBucket::amountDiffers, "INV-2", "g2"), row(GstBucket::missingInBooks, "INV-3"),
            offHeadline, row(GstBucket::missingInBooks, "inv-5"), row(GstBucket::missingInBooks, "INV 6"), claimed};
  }
  GstReconciliationStatement run() const { return gstReconciliationStatement(books, true, portal, rows, other); }
};

TEST(GstStatement, LinesPerHeadAndInTotal) {
  const auto s = Fixture().run();
  ASSERT_FALSE(s.withheld());
  EXPECT_TRUE(s.headsStated);
  EXPECT_EQ(s.books, line(63, 180, 63, 306));
  EXPECT_EQ(s.portal, line(50, 207, 50, 307));  // not INV/0001, the B2B one or the reverse-charge one
  EXPECT_EQ(s.addNib, line(0, 18, 0, 18));
  EXPECT_EQ(s.addNibOffHeadline, line(0, 9, 0, 9));
  EXPECT_EQ(s.addExcess, line(5, 0, 5, 10));
  EXPECT_EQ(s.lessShort, line(0, 0, 0, 0));
  EXPECT_EQ(s.addNotClaimed, line(0, 0, 0, 0));  // credit barred: nothing, whatever taxNotClaimed says
  EXPECT_EQ(s.lessNrg, line(18, 0, 18, 36));
  EXPECT_EQ(s.total, line(50, 207, 50, 307));
  EXPECT_EQ(s.addImports, line(0, 500, 0, 500));
  EXPECT_EQ(s.portalAll, line(50, 707, 50, 807));
  EXPECT_EQ(s.difference, line(0, -500, 0, -500));
  EXPECT_EQ(s.nibHeadlineCount, 1);
  EXPECT_EQ(s.nibOffHeadlineCount, 1);
  EXPECT_EQ(s.nibUnnamed, 2);
  EXPECT_EQ(s.nibUnnamedReverseCharge, 1);
  EXPECT_EQ(s.differsUnresolved, 0);
  EXPECT_EQ(s.importCount, 1);
  EXPECT_FALSE(s.importsNotRead);
  EXPECT_EQ(s.worst(), 500);
  EXPECT_EQ(s.closes(), false);  // 500 exactly does not close
  EXPECT_EQ(gstStatementReading(s, money),
            "\u20b9 500.00 of this year's credit is NOT explained by the lines above. Where IGST and CGST/SGST move in "
            "opposite directions the usual cause is tax booked under the wrong head. Do not sign this until it "
            "closes.");

  Fixture f;
  f.other[0].igst = 499.99;
  const auto closing = f.run();
  EXPECT_EQ(closing.worst(), 499.99);
  EXPECT_EQ(closing.closes(), true);
  EXPECT_EQ(gstStatementReading(closing, money),
            "This statement closes. The credit in your books, moved by each line above, lands on the credit the portal "
            "reports \u2014 largest unexplained head \u20b9 499.99.");
}

TEST(GstStatement, OneVoucherWithoutHeadsTurnsOffTheBooksSideHeads) {
  Fixture f;
  f.books.push_back(book("g4", 12, std::nullopt));
  const auto s = f.run();
  EXPECT_FALSE(s.headsStated);
  for (const auto* l : {&s.books, &s.addExcess, &s.addNotClaimed, &s.lessNrg, &s.lessShort, &s.total, &s.difference})
    EXPECT_FALSE(l->heads.has_value());
  for (const auto* l : {&s.portal, &s.addNib, &s.addNibOffHeadline, &s.addImports, &s.portalAll})
    EXPECT_TRUE(l->heads.has_value());
  EXPECT_EQ(s.books.total, 318);
  EXPECT_EQ(s.difference.total, -488);
  EXPECT_EQ(s.worst(), 488);  // the total's gap, not a head's
  EXPECT_EQ(s.closes(), true);
}

TEST(GstStatement, DifferencesShortfallsAndCreditNotClaimed) {
  const std::vector<GstStmtBook> books{book("a", 130, heads(0, 130, 0)), book("b", 100, heads(50, 0, 50)),
                                       book("dn", 40, heads(20, 0, 20), true, "Debit Note")};
  auto notClaimed = row(GstBucket::matched, "X3", "dn");  // a voucher outside the population still counts
  notClaimed.taxNotClaimed = 60;
  auto noVoucher = row(GstBucket::matched, "X4", "gone");
  noVoucher.taxNotClaimed = 1;
  auto unclaimed = row(GstBucket::missingInPortal, "", "b");
  unclaimed.gstClaimed = false;
  const auto s = gstReconciliationStatement(
      books, false,
      {inv("X1", 100), inv("X2", 0, 60, 40), inv("X3", 0, 30, 30), inv("X4", 0, 5, 5)},
      {row(GstBucket::amountDiffers, "X1", "a"), row(GstBucket::amountDiffers, "X2", "b"),
       row(GstBucket::amountDiffers, "X9", "a"), row(GstBucket::amountDiffers, "X1", "nobody"), notClaimed, noVoucher,
       unclaimed},
      {});
  EXPECT_EQ(s.addExcess, line(10, 0, 0, 0));    // X2 against b: 100 either way, but CGST over by 10
  EXPECT_EQ(s.lessShort, line(0, 30, 10, 30));   // X1 against a: 30 short; X2's SGST 10 short
  EXPECT_EQ(s.differsUnresolved, 2);             // an unknown document, an unknown voucher
  EXPECT_EQ(s.addNotClaimed, line(15, 0, 15, 30));  // (60 - 40) + (10 - 0)
  EXPECT_EQ(s.lessNrg, line(0, 0, 0, 0));        // the books claimed no tax on b
  EXPECT_TRUE(s.importsNotRead);
  EXPECT_EQ(s.importCount, 0);
  EXPECT_EQ(s.addImports, line(0, 0, 0, 0));
}

TEST(GstStatement, ShownRoundsTheSumOfTheHeads) {
  EXPECT_EQ((GstStmtLine{heads(0.2, 0.1, 0.3), 0}).shown(), 0.6);
  EXPECT_NE(0.1 + 0.2 + 0.3, 0.6);
  EXPECT_EQ(bare(12.5).shown(), 12.5);
}

// Random small years against a plain reading of the lookups: the voucher of a GUID is the last one with it
// (blank names none), the invoice of a key the first business invoice with it, and a key is reverse charge
// when any document with it is.
TEST(GstStatement, LookupsAgreeWithAPlainReadingOnRandomYears) {
  std::mt19937 rng(20240401u);
  auto pick = [&](const std::vector<QString>& from) { return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)]; };
  auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
  auto amount = [&] { return std::uniform_int_distribution<int>(0, 400)(rng) * 0.25; };
  const std::vector<QString> guids{"", " ", "g1", " g1", "g2 ", "g3", "G1", "g4"};
  const std::vector<QString> numbers{"1", "01", "A-1", "a1", "2", " ", "7", "INV/7", "B|1", QStringLiteral("\u0967-7")};
  const std::vector<QString> gstins{G, QStringLiteral("29PQRST6789K1Z2"), "", G.toLower(), u' ' + G, "27A|B", "27A"};
  const GstBucket buckets[] = {GstBucket::matched, GstBucket::amountDiffers, GstBucket::missingInBooks, GstBucket::missingInPortal};
  int compared = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<GstStmtBook> books;
    for (int i = std::uniform_int_distribution<int>(0, 8)(rng); i > 0; --i)
      books.push_back(book(pick(guids), amount(), heads(amount(), amount(), amount()), chance(60),
                           chance(15) ? QStringLiteral("Debit Note") : QStringLiteral("Purchase")));
    std::vector<GstStmtDoc> docs;
    for (int i = std::uniform_int_distribution<int>(0, 8)(rng); i > 0; --i)
      docs.push_back({pick(gstins), pick(numbers), chance(80) ? QStringLiteral("INV") : QStringLiteral("CDN"),
                      chance(80) ? QStringLiteral("b2b") : chance(50) ? QStringLiteral("b2ba") : QStringLiteral("cdnr"),
                      chance(20), chance(10), amount(), amount(), amount()});
    std::vector<GstStmtRow> rows;
    for (int i = std::uniform_int_distribution<int>(0, 10)(rng); i > 0; --i) {
      GstStmtRow r = row(buckets[std::uniform_int_distribution<int>(0, 3)(rng)], pick(numbers), pick(guids));
      r.gstin = pick(gstins);
      r.negligible = chance(20);
      r.prevYear = chance(10);
      r.gstClaimed = chance(80);
      r.taxNotClaimed = chance(50) ? amount() : 0;
      r.creditBarred = chance(20);
      rows.push_back(r);
    }
    const auto s = gstReconciliationStatement(books, true, docs, rows, {});

    auto trim = [](const QString& t) { return t.trimmed(); };
    bool anyPair = false, anyGuid = false;
    std::vector<QString> paired;
    for (const auto& r : rows)
      if (r.bucket == GstBucket::matched || r.bucket == GstBucket::amountDiffers) {
        anyPair = true;
        if (!trim(r.voucherGuid).isEmpty()) anyGuid = true, paired.push_back(trim(r.voucherGuid));
      }
    std::vector<const GstStmtBook*> population;
    for (const auto& b : books)
      if (b.voucherType != QLatin1String("Debit Note") &&
          (b.primary || std::find(paired.begin(), paired.end(), trim(b.voucherGuid)) != paired.end()))
        population.push_back(&b);
    ASSERT_EQ(s.withheld(), (anyPair && !anyGuid) || population.empty()) << "round " << round;
    if (s.withheld()) continue;
    auto lastWith = [&](const std::vector<const GstStmtBook*>& among, const QString& guid) -> const GstStmtBook* {
      const GstStmtBook* found = nullptr;
      for (const auto* b : among)
        if (!trim(guid).isEmpty() && trim(b->voucherGuid) == trim(guid)) found = b;
      return found;
    };
    std::vector<const GstStmtBook*> allBooks;
    for (const auto& b : books) allBooks.push_back(&b);
    auto invoiceOf = [&](const QString& key) -> const GstStmtDoc* {
      for (const auto& d : docs)
        if (d.docType == QLatin1String("INV") && !d.reverseCharge && !d.superseded &&
            (d.section == QLatin1String("b2b") || d.section == QLatin1String("b2ba")) && !trim(d.gstin).isEmpty() &&
            !trim(d.docNo).isEmpty() && normalizeDocKey(d.gstin, d.docNo) == key)
          return &d;
      return nullptr;
    };
    auto reverseCharge = [&](const QString& key) {
      return std::any_of(docs.begin(), docs.end(), [&](const GstStmtDoc& d) { return d.reverseCharge && normalizeDocKey(d.gstin, d.docNo) == key; });
    };
    qint64 unnamed = 0, unnamedRc = 0, headline = 0, offHeadline = 0, unresolved = 0;
    double nrg = 0, excess = 0, shortfall = 0, notClaimed = 0;
    for (const auto& r : rows) {
      const QString key = normalizeDocKey(r.gstin, r.portalInvoiceNo);
      const GstStmtDoc* d = invoiceOf(key);
      const auto tax = [](const GstStmtDoc& x) { return x.igst + x.cgst + x.sgst; };
      if (r.bucket == GstBucket::missingInBooks) {
        if (!d) ++unnamed, unnamedRc += reverseCharge(key);
        else ++(r.negligible || r.prevYear ? offHeadline : headline);
      } else if (r.bucket == GstBucket::missingInPortal) {
        if (const auto* b = r.gstClaimed ? lastWith(population, r.voucherGuid) : nullptr) nrg += b->gst;
      } else if (r.bucket == GstBucket::amountDiffers) {
        const auto* b = lastWith(population, r.voucherGuid);
        if (!d || !b) {
          ++unresolved;
        } else {
          const double diff = tax(*d) - b->gst;
          if (diff > 0) excess += diff;
          if (diff < 0) shortfall += -diff;
        }
      } else if (r.taxNotClaimed > 0 && !r.creditBarred && d) {
        const auto* b = lastWith(allBooks, r.voucherGuid);
        notClaimed += tax(*d) - (b ? b->gst : 0.0);
      }
    }
    EXPECT_EQ(s.nibUnnamed, unnamed) << "round " << round;
    EXPECT_EQ(s.nibUnnamedReverseCharge, unnamedRc) << "round " << round;
    EXPECT_EQ(s.nibHeadlineCount, headline) << "round " << round;
    EXPECT_EQ(s.nibOffHeadlineCount, offHeadline) << "round " << round;
    EXPECT_EQ(s.differsUnresolved, unresolved) << "round " << round;
    EXPECT_EQ(s.lessNrg.total, gstPyRound2(nrg)) << "round " << round;
    EXPECT_EQ(s.addExcess.total, gstPyRound2(excess)) << "round " << round;
    EXPECT_EQ(s.lessShort.total, gstPyRound2(shortfall)) << "round " << round;
    EXPECT_EQ(s.addNotClaimed.total, gstPyRound2(notClaimed)) << "round " << round;
    ++compared;
  }
  EXPECT_GT(compared, 150);  // most rounds reach the lines, not a withheld statement
}

}  // namespace gst_statement_test
