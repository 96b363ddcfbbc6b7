// How both reviews read, word and order the comparison's rows, the statement's money text and the rows of
// the export.
#include "gst_recon/gst_reconciliation_statement.h"
#include "gst_recon/gst_wording.h"
#include "services/gst/gst_bvp_logic.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <random>

namespace gst_bvp_logic_test {

using namespace gst_recon;

// A matched exact pair that carries no chip; each case changes what it is about.
GstBvpRow row(const std::function<void(GstBvpRow::Init&)>& init = {},
              const std::function<void(GstBvpRow&)>& after = {}) {
  // The figures agree with one another: 10000 taxable plus 1800 tax is 11800 on both sides. The
  // invoice numbers differ in form, A-1 in the books and A1 on the portal, so a test can see which
  // of the two was used.
  GstBvpRow::Init in;
  in.bucket = GstBucket::matched;
  in.gstin = QStringLiteral("27ABCDE1234F1Z5");
  in.supplier = QStringLiteral("Acme");
  in.invoiceNo = QStringLiteral("A-1");
  in.date = QStringLiteral("2024-05-07");
  in.booksValue = 11800;
  in.portalValue = 11800;
  in.portalTax = 1800;
  in.portalTaxable = 10000;
  in.booksGst = 1800;
  in.portalInvoiceNo = QStringLiteral("A1");
  // `init` changes the input before the row is built, as the engine would deliver it. `after`
  // works on the finished row, which is where corrections such as resolveAs apply. Either may be
  // left empty.
  if (init) init(in);
  GstBvpRow r(in);
  if (after) after(r);
  return r;
}

GstBvpRow inBucket(GstBucket bucket, const std::function<void(GstBvpRow&)>& after = {}) {
  // Sets the engine's bucket. A resolveAs inside `after` changes the published bucket and leaves
  // this one as it was.
  return row([bucket](GstBvpRow::Init& in) { in.bucket = bucket; }, after);
}

QStringList labels(const std::vector<GstChip>& chips) {
  QStringList out;
  // The rank is put in front, as in "4:in books twice", so one comparison covers rank, label and
  // order.
  for (const auto& c : chips) out << QString::number(c.rank) + u':' + c.label;
  return out;
}

TEST(GstBvpLogic, StatementMoney) {
  // Commas begin at five digits: 1234.5 stays "1234.50" while 12345.6 becomes "12,345.60".
  // Rounding comes before grouping, so 99999.999 gains a digit and a second comma. A negative
  // amount goes in brackets, but negative zero must not.
  const std::vector<std::pair<double, QString>> cases{
      {12345.6, "12,345.60"}, {1234.5, "1234.50"},  {-12345.6, "(12,345.60)"}, {0, "0.00"},
      {-0.0, "0.00"},         {1234567.5, "12,34,567.50"}, {0.125, "0.13"}, {99999.999, "1,00,000.00"}};
  for (const auto& [x, want] : cases) EXPECT_EQ(gstStatementMoney(x), want) << x;
}

TEST(GstBvpLogic, StatementStatus) {
  // No statement gives an empty text, which differs from a statement that was withheld.
  EXPECT_EQ(gstStatementStatus(nullptr), "");
  const auto withheld = GstReconciliationStatement::withheld("no heads", false);
  EXPECT_EQ(gstStatementStatus(&withheld), "statement withheld");
  struct Case {
    GstStmtLine difference;
    QString want;
  };
  // With heads present the largest one by size decides: of 10, -600.25 and 3 it is 600.25, even
  // though the total is 0. Without heads the total is used. The limit is tested on the unrounded
  // figure, so 499.995 still closes although it is written as 500.00.
  for (const Case& c : std::vector<Case>{
           {{std::nullopt, 0}, "statement closes to ₹ 0.00"},
           {{std::nullopt, -499.995}, "statement closes to ₹ 500.00"},  // worst is below 500 before it is written
           {{std::nullopt, 1234567.5}, "statement does NOT close — ₹ 12,34,567.50 unexplained"},
           {{GstHeads{10, -600.25, 3}, 0}, "statement does NOT close — ₹ 600.25 unexplained"},
           {{GstHeads{10, 499.99, -3}, 0}, "statement closes to ₹ 499.99"}}) {
    GstReconciliationStatement s;
    s.difference = c.difference;
    EXPECT_EQ(gstStatementStatus(&s), c.want);
  }
}

TEST(GstBvpLogic, EveryChipRankAndLabel) {
  using Init = GstBvpRow::Init;
  // `init` and `after` are handed straight to row(), and `want` lists the complete set of chips,
  // so an extra chip fails the case too.
  struct Case {
    std::function<void(Init&)> init;
    std::function<void(GstBvpRow&)> after;
    QStringList want;
  };
  // Used beside the rank 0 chip. The two tests differ: rank 0 accepts " not filed" with its space
  // and small letter, while this chip needs the exact text "Not filed".
  const QString missing = QStringLiteral("1:3B not filed");
  // Cases that expect an empty list matter as much as the others. A missing-in-books row without a
  // portal number or without a GSTIN gets no chip about the supplier, and "no GST in books" needs
  // a books-only row. Unclaimed tax is written to two places, so 1234567.891 ends in .89.
  const std::vector<Case> cases{
      {[](Init& in) { in.itcAvailable = " no "; }, {}, {"0:credit barred by the portal"}},
      {[](Init& in) { in.supplierFiled3B = "Not filed"; }, {}, {"0:supplier has not filed 3B", missing}},
      {[](Init& in) { in.supplierFiled3B = " not filed"; }, {}, {"0:supplier has not filed 3B"}},
      {[](Init& in) { in.amended = true; }, {}, {"2:amended by supplier"}},
      {[](Init& in) { in.matchKind = MatchKind::wrongGstinByDoc; }, {}, {"3:wrong GSTIN in Tally"}},
      {[](Init& in) { in.matchKind = MatchKind::wrongGstinByValueDate; }, {}, {"3:wrong GSTIN in Tally"}},
      {[](Init& in) { in.duplicate = true; }, {}, {"4:in books twice"}},
      {{}, [](GstBvpRow& r) { r.taxNotClaimed = 1234567.891; }, {"5:credit not claimed · ₹ 12,34,567.89"}},
      {{}, [](GstBvpRow& r) { r.noteEvidence = GstNoteEvidence{}; }, {"6:credit note, same amount"}},
      {{},
       [](GstBvpRow& r) {
         // The evidence has to exist before its `replacement` can be set through the arrow.
         r.noteEvidence = GstNoteEvidence{};
         // An empty object is enough: the presence of a replacement changes the label, not its
         // content.
         r.noteEvidence->replacement = Json::object();
       },
       {"6:reversed & re-issued"}},
      {[](Init& in) { in.dupFiling = true; }, {}, {"7:possible duplicate filing"}},
      {{}, [](GstBvpRow& r) { r.setSupersededBy("A1-R"); }, {"8:replaced by A1-R"}},
      {[](Init& in) { in.matchKind = MatchKind::nearValue; }, {}, {"9:paired by date - amounts differ"}},
      {[](Init& in) { in.matchKind = MatchKind::pan; }, {}, {"10:other state GSTIN"}},
      {[](Init& in) { in.bucket = GstBucket::missingInBooks; }, [](GstBvpRow& r) { r.supplierVouchersInBooks = 4; },
       {"11:you book this supplier · 4"}},
      {[](Init& in) { in.bucket = GstBucket::missingInBooks; }, {}, {"11:supplier never booked"}},
      {[](Init& in) { in.bucket = GstBucket::missingInBooks; in.portalInvoiceNo = ""; }, {}, {}},
      {[](Init& in) { in.bucket = GstBucket::missingInBooks; in.gstin = ""; }, {}, {}},
      {{}, [](GstBvpRow& r) { r.setReverseChargeOpen(true); }, {"12:reverse charge — check by hand"}},
      {{}, [](GstBvpRow& r) { r.setSameBillUnpaired(true); }, {"13:same bill, both lists"}},
      {{}, [](GstBvpRow& r) { r.foundInBooks = "Purchase 20240507 · voucher 1 · Cash"; }, {"14:found in books"}},
      {{}, [](GstBvpRow& r) { r.setSettlementNotBill(true); }, {"15:payment, not a bill"}},
      {[](Init& in) { in.bucket = GstBucket::missingInPortal; in.gstClaimed = false; }, {}, {"16:no GST in books"}},
      {[](Init& in) { in.gstClaimed = false; }, {}, {}},  // not a books-only row
      {[](Init& in) { in.journalEntry = true; }, {}, {"17:journal entry"}},
      {[](Init& in) { in.prevYear = true; }, {}, {"18:previous year, filed late"}},
      {[](Init& in) { in.negligible = true; }, {}, {"19:negligible / cancelled"}},
      {[](Init& in) { in.matchKind = MatchKind::rebound; }, {}, {"20:duplicate filing resolved"}},
      {[](Init& in) { in.matchKind = MatchKind::number; }, {}, {"21:matched by number"}},
      {[](Init& in) { in.matchKind = MatchKind::valueSameDay; }, {}, {"22:matched by value + date"}},
      {[](Init& in) { in.matchKind = MatchKind::valueWindow; in.noGstinInBooks = true; }, {},
       {"22:matched by value - no GSTIN in Tally"}},
      {[](Init& in) { in.matchKind = MatchKind::shortNumber; }, {}, {}},
      {[](Init& in) { in.matchKind = MatchKind::taxDate; }, {}, {}},
      {[](Init& in) { in.matchKind = MatchKind::valueSameDay; in.bucket = GstBucket::missingInPortal; }, {},
       {"22:"}},  // an unpaired row's tier label is empty
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(labels(gstRowChips(row(cases[i].init, cases[i].after))), cases[i].want) << "case " << i;

  // Many chips at once come out by rank, whatever order they were found in.
  const auto many = gstRowChips(row(
      [](Init& in) {
        // The setters are called out of rank order on purpose. "Not filed" yields two chips, ranks
        // 0 and 1, so the seven settings here and below give eight chips.
        in.matchKind = MatchKind::rebound;
        in.negligible = true;
        in.duplicate = true;
        in.supplierFiled3B = "Not filed";
        in.journalEntry = true;
      },
      [](GstBvpRow& r) {
        r.taxNotClaimed = 5;
        r.setSameBillUnpaired(true);
      }));
  std::vector<int> ranks;
  for (const auto& c : many) ranks.push_back(c.rank);
  EXPECT_EQ(ranks, (std::vector<int>{0, 1, 4, 5, 13, 17, 19, 20}));
  // A wrong GSTIN does not hide the duplicate warning; the row shows both.
  const auto wrong = gstRowChips(row([](Init& in) {
    in.matchKind = MatchKind::wrongGstinByDoc;
    in.duplicate = true;
  }));
  EXPECT_EQ(labels(wrong), (QStringList{"3:wrong GSTIN in Tally", "4:in books twice"}));
}

TEST(GstBvpLogic, WhyExplainedAndRun) {
  // An unmoved row takes its sentence from the engine's bucket.
  EXPECT_EQ(gstRowWhy(inBucket(GstBucket::missingInBooks)),
            "A supplier reported this bill against your GSTIN, and no purchase voucher was found for it.");
  // The listed bucket decides the sentence: published first.
  const auto moved = inBucket(GstBucket::missingInPortal, [](GstBvpRow& r) { r.resolveAs(GstBucket::matched, "x"); });
  EXPECT_EQ(gstRowWhy(moved), "Both sides hold this bill and the values agree.");

  struct Case {
    double booksGst, portalTax;
    bool explained;
  };
  // A gap of up to 1 counts as explained, the limit included: 1000 against 999 passes, against
  // 1001.50 it fails. Books tax of -1 is not an amount, so it explains nothing, although -1
  // against -1 is no gap and -1 against 0 is a gap of exactly 1.
  for (const Case& c : std::initializer_list<Case>{{1000, 1000.80, true}, {1000, 1001.50, false}, {1000, 999, true},
                                                   {-1, -1, false}, {-1, 0, false}, {0, 1, true}}) {
    const auto r = row([&](GstBvpRow::Init& in) {
      in.bucket = GstBucket::amountDiffers;
      in.booksGst = c.booksGst;
      in.portalTax = c.portalTax;
    });
    EXPECT_EQ(gstRowExplained(r), c.explained) << c.booksGst << " vs " << c.portalTax;
    // The run is the first sort key of a list: 0 needs a look, 1 is explained, 2 is settled.
    EXPECT_EQ(gstListRun(r), c.explained ? 1 : 0);
  }
  // The tax test and the no-GST test read the engine's bucket, not the published one.
  const auto noGst = row(
      [](GstBvpRow::Init& in) {
        in.bucket = GstBucket::missingInPortal;
        in.gstClaimed = false;
      },
      [](GstBvpRow& r) { r.resolveAs(GstBucket::matched, "paired by a rule"); });
  // Published as matched, the row still counts as a books-only bill without GST, and keeps the
  // chip that says so.
  EXPECT_TRUE(gstRowExplained(noGst));
  EXPECT_EQ(labels(gstRowChips(noGst)), QStringList{"16:no GST in books"});
  const auto moveToDiffers = row([](GstBvpRow::Init& in) { in.booksGst = 1000; in.portalTax = 1000.5; },
                                 [](GstBvpRow& r) { r.resolveAs(GstBucket::amountDiffers, "moved"); });
  // The gap is 0.5 and would pass the tax test, but the engine had this row as matched, so the
  // test does not apply.
  EXPECT_FALSE(gstRowExplained(moveToDiffers));

  // Withdrawn: settled, with its reason trimmed.
  const auto settled = inBucket(GstBucket::missingInBooks, [](GstBvpRow& r) { r.resolveAs(std::nullopt, "  amended away \n"); });
  // Withdrawn means published in no bucket, which is what resolveAs with nullopt does.
  EXPECT_EQ(gstListRun(settled), 2);
  EXPECT_EQ(gstSettledBecause(settled), "amended away");
  // This row was given the reason "x" as well, but it was moved and not withdrawn, so it is not
  // settled.
  EXPECT_EQ(gstSettledBecause(moved), "");
  // The two links differ: being merged into a portal invoice explains a row, being superseded by a
  // voucher does not.
  EXPECT_TRUE(gstRowExplained(row({}, [](GstBvpRow& r) { r.setMergedIntoPortalInvoice("X"); })));
  EXPECT_FALSE(gstRowExplained(row({}, [](GstBvpRow& r) { r.setSupersededByVoucher("X"); })));
}

TEST(GstBvpLogic, ListOrder) {
  std::vector<GstBvpRow> rows;
  // Adds one books-only row. The inner lambdas capture by reference, which works because row()
  // runs both before it returns.
  auto books = [&](const char* id, double value, bool gst, bool explained = false, bool withdrawn = false) {
    rows.push_back(row(
        [&](GstBvpRow::Init& in) {
          in.bucket = GstBucket::missingInPortal;
          in.invoiceNo = id;
          in.booksValue = value;
          in.gstClaimed = gst;
        },
        [&](GstBvpRow& r) {
          if (explained) r.setSameBillUnpaired(true);
          if (withdrawn) r.resolveAs(std::nullopt, "settled");
        }));
  };
  // The largest amount but one sits on the settled row and must still come last: the run outranks
  // the value.
  books("settled", 1e9, true, false, true);
  // Having no GST puts it in the explained run without a further setting.
  books("noGst", 5e6, false);  // explained by itself
  books("small", 100, true);
  books("found", 1e7, true, true);
  books("big", 900, true);
  books("nan", NAN, true);
  books("negZero", -0.0, true);
  books("zero", 0.0, true);
  rows.push_back(inBucket(GstBucket::matched));  // another bucket: left out
  QStringList order;
  for (const GstBvpRow* r : gstSortedForList(rows, GstBucket::missingInPortal)) order << r->invoiceNo;
  // Run 0 holds nan, 900, 100, 0.0 and -0.0; run 1 holds 1e7 and then 5e6; run 2 is the settled
  // row. NaN comes first and negative zero after zero, so the comparison must not be a plain
  // "greater than", which gives no valid sort order once NaN is present.
  EXPECT_EQ(order, (QStringList{"nan", "big", "small", "zero", "negZero", "found", "noGst", "settled"}));
  EXPECT_EQ(rows[0].invoiceNo, "settled");  // the input is untouched

  std::vector<GstBvpRow> portal;
  // This bucket is sorted by portal tax. The books values are equal in these rows and cannot
  // decide the order.
  for (double tax : {10.0, 500.0, 90.0})
    portal.push_back(row([&](GstBvpRow::Init& in) {
      in.bucket = GstBucket::missingInBooks;
      in.portalTax = tax;
    }));
  portal.push_back(row([&](GstBvpRow::Init& in) {
    in.bucket = GstBucket::missingInBooks;
    in.portalTax = 1e6;
    // A previous-year row counts as explained, so its 1e6 of tax lands below the 10.
    in.prevYear = true;
  }));
  std::vector<double> taxes;
  for (const GstBvpRow* r : gstSortedForList(portal, GstBucket::missingInBooks)) taxes.push_back(r->portalTax);
  EXPECT_EQ(taxes, (std::vector<double>{500, 90, 10, 1e6}));

  // Every kind of double, fed in a scrambled order, comes out in the total order, larger first: negative
  // amounts (credit notes) and numbers too small for a normal double included.
  const std::vector<double> total{NAN,  INFINITY, 1e300, 5, 0.5, 1e-310, 0.0, -0.0, -1e-310, -0.5, -2, -1e300, -INFINITY};
  std::vector<GstBvpRow> kinds;
  // The thirteen positions of `total`, each used once and in no useful order, so a sort that
  // leaves its input alone would fail.
  for (size_t i : {7, 2, 11, 0, 9, 4, 12, 1, 6, 10, 3, 8, 5})
    kinds.push_back(row([&](GstBvpRow::Init& in) {
      in.bucket = GstBucket::missingInBooks;
      in.portalTax = total[i];
      // The position is kept as the invoice number, because the amounts cannot be compared
      // afterwards: NaN does not equal itself and 0.0 equals -0.0.
      in.invoiceNo = QString::number(i);
    }));
  QStringList sorted;
  for (const GstBvpRow* r : gstSortedForList(kinds, GstBucket::missingInBooks)) sorted << r->invoiceNo;
  EXPECT_EQ(sorted, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));

  // A row moved by a correction is listed under its published bucket.
  std::vector<GstBvpRow> moved{inBucket(GstBucket::missingInPortal, [](GstBvpRow& r) { r.resolveAs(GstBucket::matched, "m"); })};
  // The row appears under the bucket it was moved to and is gone from the one the engine chose, so
  // it is not listed twice.
  EXPECT_EQ(gstSortedForList(moved, GstBucket::matched).size(), 1u);
  EXPECT_TRUE(gstSortedForList(moved, GstBucket::missingInPortal).empty());
}

TEST(GstBvpLogic, ListHeaders) {
  const QString fy = QStringLiteral("2024-25");
  std::vector<GstBvpRow> exact{row(), row()};
  // With exact pairs alone the header stays short and gives no counts.
  EXPECT_EQ(gstListHeader(exact, GstBucket::matched, fy), "Your books and the portal agree. Nothing to do.");
  // The match kind is unchanged here, but a missing GSTIN in the books is enough to count the pair
  // as inferred. With the PAN pair below that makes 2 exact and 2 inferred.
  exact.push_back(row([](GstBvpRow::Init& in) { in.noGstinInBooks = true; }));
  exact.push_back(row([](GstBvpRow::Init& in) { in.matchKind = MatchKind::pan; }));
  EXPECT_EQ(gstListHeader(exact, GstBucket::matched, fy),
            "Your books and the portal agree. 2 matched on the exact invoice number; 2 were paired by inference — "
            "matching number, value, date or PAN — and each carries a tag saying how. Worth one glance, nothing more.");
  // An empty matched list has a sentence of its own, not the "agree" text with a zero.
  EXPECT_EQ(gstListHeader({}, GstBucket::matched, fy),
            "Nothing could be paired. Not one document in your books lines up with a portal document for FY 2024-25.");

  // Ten rows: 7 with GST of which 2 are explained, 3 without GST.
  std::vector<GstBvpRow> unreported;
  for (int i = 0; i < 10; ++i)
    unreported.push_back(row(
        [&](GstBvpRow::Init& in) {
          in.bucket = GstBucket::missingInPortal;
          // Rows 0 to 6 carry GST and rows 7 to 9 do not; rows 0 and 1 are explained below.
          in.gstClaimed = i < 7;
        },
        [&](GstBvpRow& r) {
          if (i == 0) r.foundInBooks = "x";
          if (i == 1) r.setSettlementNotBill(true);
        }));
  // The two fives are different sums: 7 with GST less 2 explained need a look, while 3 without GST
  // plus 2 explained are listed last.
  EXPECT_EQ(gstListHeader(unreported, GstBucket::missingInPortal, fy),
            "You recorded these purchases, but no supplier has reported them to the portal. 5 carry GST in your books "
            "and need a look — credit on them is exposed until the supplier files. 3 posted no GST (reverse charge, "
            "composition, unregistered) and 2 more were located in the books or settled otherwise; all 5 are listed "
            "last, below the line, for information only.");
  // Rows 7 to 9. With no explained GST rows the "more were located" part drops out, but the count
  // of 0 is still written.
  std::vector<GstBvpRow> onlyNoGst(unreported.begin() + 7, unreported.end());
  EXPECT_EQ(gstListHeader(onlyNoGst, GstBucket::missingInPortal, fy),
            "You recorded these purchases, but no supplier has reported them to the portal. 0 carry GST in your books "
            "and need a look — credit on them is exposed until the supplier files. 3 posted no GST (reverse charge, "
            "composition, unregistered); all 3 are listed last, below the line, for information only.");
  // Rows 2 and 3 carry GST and are unexplained. Nothing goes below the line, so the long form with
  // its counts is not used.
  std::vector<GstBvpRow> plain(unreported.begin() + 2, unreported.begin() + 4);
  EXPECT_EQ(gstListHeader(plain, GstBucket::missingInPortal, fy),
            "You recorded these purchases, but no supplier has reported them to the portal. Credit claimed on them is "
            "exposed until they file.");

  std::vector<GstBvpRow> portal{inBucket(GstBucket::missingInBooks),
                                inBucket(GstBucket::missingInBooks, [](GstBvpRow& r) { r.setReverseChargeOpen(true); })};
  // Two rows, of which the reverse-charge one is explained: 1 needs a look and 1 does not.
  EXPECT_EQ(gstListHeader(portal, GstBucket::missingInBooks, fy),
            "Suppliers reported these, but there is no matching entry in Tally. 1 need a look; the other 1 are not "
            "findings — negligible amendment stubs, previous-year bills reported late, likely duplicate filings, reverse "
            "charge, or otherwise explained on the row — and are listed last, below the line.");

  // One withdrawn row adds its note to its engine bucket's sentence, even with nothing else listed there.
  std::vector<GstBvpRow> settled{inBucket(GstBucket::amountDiffers, [](GstBvpRow& r) { r.resolveAs(std::nullopt, "rule"); })};
  EXPECT_EQ(gstListHeader(settled, GstBucket::amountDiffers, fy),
            "Both sides have the invoice but the totals disagree. Sometimes an entry error — but couriers and airlines "
            "also bill charges outside GST (duties, fees) that never reach the portal, so review before correcting "
            "anything. 1 more row was resolved by the correction rules and is listed at the bottom with the reason — not "
            "findings, and not counted as any.");
  // A second copy of the withdrawn row switches the note to its plural wording.
  settled.push_back(settled[0]);
  EXPECT_TRUE(gstListHeader(settled, GstBucket::amountDiffers, fy)
                  .endsWith(" 2 more rows were resolved by the correction rules and are listed at the bottom with the "
                            "reason — not findings, and not counted as any."));
  // The note belongs to the bucket the engine chose, so the matched list says nothing of these
  // rows.
  EXPECT_FALSE(gstListHeader(settled, GstBucket::matched, fy).contains("resolved"));
}

TEST(GstBvpLogic, EmptyBucketsScopeAndCaveat) {
  const QString fy = QStringLiteral("2024-25");
  const auto none = gstEmptyBucket({}, GstBucket::matched, fy);
  // An empty matched list is a warning sign, whereas an empty missing-in-books list below is good
  // news and not alarming.
  EXPECT_TRUE(none.alarming);
  EXPECT_EQ(none.title, "Nothing could be matched");
  EXPECT_EQ(none.body, "There is nothing on either side to compare. Check that the company has purchases in this year "
                       "and that its GST returns have been downloaded.");
  // Four rows, but the withdrawn one is not counted, so the sentence says 3.
  std::vector<GstBvpRow> elsewhere{inBucket(GstBucket::missingInBooks), inBucket(GstBucket::missingInPortal),
                                   inBucket(GstBucket::amountDiffers),
                                   inBucket(GstBucket::missingInBooks, [](GstBvpRow& r) { r.resolveAs(std::nullopt, "w"); })};
  EXPECT_EQ(gstEmptyBucket(elsewhere, GstBucket::matched, fy).body,
            "Not one document in your books could be paired with a portal document, while 3 are sitting on the other "
            "tabs. That is not agreement — it usually means the two sides are different periods, different companies, "
            "or the books have not synced.");
  const auto books = gstEmptyBucket({}, GstBucket::missingInBooks, fy);
  EXPECT_FALSE(books.alarming);
  EXPECT_EQ(books.title, "Nothing unaccounted on the portal");
  EXPECT_EQ(books.body, "Every portal document for FY 2024-25 has a purchase voucher behind it.");
  EXPECT_EQ(gstEmptyBucket({}, GstBucket::missingInPortal, fy).body,
            "Every purchase in your books has a matching document on the portal for FY 2024-25.");
  EXPECT_EQ(gstEmptyBucket({}, GstBucket::amountDiffers, fy).title, "No amounts disagree");

  // Two documents with 15000 of tax: the line below writes the name in small letters with a plural
  // s, and the tax as 15.0 K.
  QMap<QString, GstUncomparedCount> leftOut{{"Credit note", {2, 15000}}};
  EXPECT_EQ(gstScopeLine(120, 118, 3, leftOut, false),
            "120 vouchers (3 without GSTIN not compared) ↔ 118 portal invoices · 2 credit notes · ₹ 15.0 K tax not "
            "compared · every compared document in exactly one of the four");
  // Parts with nothing to report vanish: no bracket for 0 without GSTIN and no list of uncompared
  // types. The true flag removes the closing claim about the four buckets.
  EXPECT_EQ(gstScopeLine(120, 118, 0, {}, true), "120 vouchers ↔ 118 portal invoices");

  // The month key is year then month, so 202501 becomes Jan 2025.
  EXPECT_EQ(gstUnsyncedCaveat(10, 4, {"202501"}),
            "Your Tally data here has not synced for Jan 2025 — 4 of 10 invoices here fall in those months and are most "
            "likely in Tally but not synced yet, not missing. Sync Tally and run this again before treating them as "
            "findings.");
  // Several months are written as first and last, here for three that follow one another.
  EXPECT_TRUE(gstUnsyncedCaveat(10, 4, {"202501", "202502", "202503"})
                  .startsWith("Your Tally data here has not synced for Jan 2025 – Mar 2025 — 4 of 10 invoices"));
  // The caveat needs both halves: invoices in the unsynced months, and at least one such month.
  EXPECT_EQ(gstUnsyncedCaveat(10, 0, {"202501"}), "");
  EXPECT_EQ(gstUnsyncedCaveat(10, 4, {}), "");
}

TEST(GstBvpLogic, ExportRows) {
  // Actionable: a matched row only with unclaimed tax; never when explained or withdrawn.
  EXPECT_FALSE(gstRowActionable(row()));
  EXPECT_TRUE(gstRowActionable(row({}, [](GstBvpRow& r) { r.taxNotClaimed = 5; })));
  // The same unclaimed tax as above, but the explanation wins over it.
  EXPECT_FALSE(gstRowActionable(row({}, [](GstBvpRow& r) {
    r.taxNotClaimed = 5;
    r.setSameBillUnpaired(true);
  })));
  // Withdrawal wins in the same way, so a settled row does not ask for work.
  EXPECT_FALSE(gstRowActionable(row({}, [](GstBvpRow& r) {
    r.taxNotClaimed = 5;
    r.resolveAs(std::nullopt, "w");
  })));
  EXPECT_TRUE(gstRowActionable(inBucket(GstBucket::missingInBooks)));

  struct BucketCase {
    GstBucket bucket;
    bool gst;
    GstMatchBucket want;
  };
  // The export splits the books-only bucket in two by whether GST was claimed; the other three
  // buckets map one to one.
  for (const auto& c : std::initializer_list<BucketCase>{
           {GstBucket::matched, true, GstMatchBucket::matched},
           {GstBucket::amountDiffers, true, GstMatchBucket::amountDiffers},
           {GstBucket::missingInBooks, true, GstMatchBucket::notInBooks},
           {GstBucket::missingInPortal, true, GstMatchBucket::notReportedGst},
           {GstBucket::missingInPortal, false, GstMatchBucket::notReportedNoGst}})
    EXPECT_EQ(gstExportBucket(row([&](GstBvpRow::Init& in) {
                in.bucket = c.bucket;
                in.gstClaimed = c.gst;
              })),
              c.want)
        << textForm(c.want).toStdString();
  // A withdrawn row exports under its engine bucket.
  EXPECT_EQ(gstExportBucket(inBucket(GstBucket::missingInBooks, [](GstBvpRow& r) { r.resolveAs(std::nullopt, "w"); })),
            GstMatchBucket::notInBooks);

  // Export order: matched, differs, unreported with GST, then without, then missing in books.
  std::vector<GstBvpRow> rows;
  // Invoice numbers serve as names in the expected order. The value matters where two rows share a
  // bucket.
  auto add = [&](GstBucket bucket, const char* id, bool gst = true, double value = 100) {
    rows.push_back(row([&](GstBvpRow::Init& in) {
      in.bucket = bucket;
      in.invoiceNo = id;
      in.gstClaimed = gst;
      in.booksValue = value;
    }));
  };
  add(GstBucket::missingInBooks, "nib");
  // A value of 1e9 puts it ahead of both GST rows if the split by GST is forgotten.
  add(GstBucket::missingInPortal, "noGstBig", false, 1e9);
  add(GstBucket::missingInPortal, "gstSmall", true, 10);
  add(GstBucket::amountDiffers, "differs");
  add(GstBucket::matched, "matched");
  add(GstBucket::missingInPortal, "gstBig", true, 1e6);
  // Withdrawing gstBig moves it behind gstSmall, although 1e6 is more than 10. It still precedes
  // noGstBig, so the GST split is applied before the run.
  rows.back().resolveAs(std::nullopt, "w");
  QStringList order;
  // The caller supplies the function that turns a row into an export row, so this test fills one
  // field and checks nothing but the order.
  for (const auto& e : gstExportRows(rows, [](const GstBvpRow& r) {
         GstMatchExportRow e;
         e.booksInvoiceNo = r.invoiceNo;
         return e;
       }))
    order << e.booksInvoiceNo;
  EXPECT_EQ(order, (QStringList{"matched", "differs", "gstSmall", "gstBig", "noGstBig", "nib"}));

  // The fields of one row, a missing-in-books row losing the books number and date.
  const auto nib = row(
      [](GstBvpRow::Init& in) {
        in.bucket = GstBucket::missingInBooks;
        in.portalSupplier = "Acme Portal";
        in.portalDate = "07-05-2024";
        in.supplierFiled3B = "Not filed";
        // Books tax of -1 has to reach the export as it is; turned into 0 it would read as a real
        // amount.
        in.booksGst = -1;
        in.booksValue = 0;
        in.amended = true;
        in.prevYear = true;
      },
      [](GstBvpRow& r) { r.foundInBooks = "where"; });
  const GstMatchExportRow e = gstExportRow(nib, "May 2024");
  EXPECT_EQ(e.bucket, GstMatchBucket::notInBooks);
  // Both the previous-year mark and the place found in the books explain the row, and an explained
  // row asks for no action.
  EXPECT_FALSE(e.actionable);
  EXPECT_EQ(e.notSyncedFor, "May 2024");
  // The row was built with the number A-1 and a date, and both are blanked here because no books
  // entry stands behind them.
  EXPECT_EQ(e.booksInvoiceNo, "");
  EXPECT_EQ(e.bookDate, "");
  EXPECT_EQ(e.portalInvoiceNo, "A1");
  EXPECT_EQ(e.portalSupplier, "Acme Portal");
  EXPECT_EQ(e.supplierGstin, "27ABCDE1234F1Z5");
  EXPECT_EQ(e.portalDate, "07-05-2024");
  EXPECT_EQ(e.booksGst, -1);
  EXPECT_EQ(e.portalTaxableValue, 10000);
  // Books less portal: 0 - 11800.
  EXPECT_EQ(e.difference(), -11800);
  // No pair, so there is no tier to name, whatever match kind the row holds.
  EXPECT_EQ(e.tier, "");
  EXPECT_EQ(e.supplierFiled3B, "Not filed");
  EXPECT_TRUE(e.amended && e.prevYear);
  EXPECT_FALSE(e.noGstInBooks || e.inBooksTwice || e.negligible);
  EXPECT_EQ(e.foundInBooks, "where");

  // A withdrawn pair. Unlike the row above it keeps its books number and date, because a voucher
  // does exist.
  const auto pair = row(
      [](GstBvpRow::Init& in) {
        in.matchKind = MatchKind::number;
        in.duplicate = true;
        in.voucherType = "Purchase";
        in.voucherNumber = "9";
      },
      [](GstBvpRow& r) {
        r.taxNotClaimed = 12.5;
        r.resolveAs(std::nullopt, " merged ");
      });
  const GstMatchExportRow p = gstExportRow(pair, "");
  EXPECT_EQ(p.booksInvoiceNo, "A-1");
  EXPECT_EQ(p.bookDate, "2024-05-07");
  EXPECT_EQ(p.tier, "matched by number");
  EXPECT_TRUE(p.inBooksTwice);
  // Withdrawal leaves the amount in place; the reason, trimmed, stands beside it.
  EXPECT_EQ(p.creditNotClaimed, 12.5);
  EXPECT_EQ(p.settledBecause, "merged");
  EXPECT_EQ(p.voucherType + p.voucherNumber, "Purchase9");
  const auto unreported = gstExportRow(row([](GstBvpRow::Init& in) {
                                         in.bucket = GstBucket::missingInPortal;
                                         in.gstClaimed = false;
                                         in.journalEntry = true;
                                       }),
                                       "");
  EXPECT_TRUE(unreported.noGstInBooks && unreported.journalEntry);
}

// The export's order against the plain reading of it: each list sorted on its own, matched, differs, the
// unreported with GST then without, then the missing in books, over random small years with moved,
// withdrawn and explained rows and amounts that tie, are NaN or are negative zero.
TEST(GstBvpLogic, ExportOrderMatchesTheListsOneByOne) {
  // The seed is fixed, so a failing year can be reproduced. The generator's sequence is set by the
  // C++ standard, and the plain remainder below keeps it the same across libraries, which the
  // standard distributions would not.
  std::mt19937 rng(20240402);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  // The value 10 stands twice, which makes ties more frequent.
  const double amounts[] = {0.0, -0.0, 10, 10, 250.5, 1e6, NAN};
  for (int year = 0; year < 300; ++year) {
    std::vector<GstBvpRow> rows;
    // From 0 to 39 rows, so empty years are covered as well.
    const int n = pick(40);
    for (int i = 0; i < n; ++i)
      rows.push_back(row(
          [&](GstBvpRow::Init& in) {
            in.bucket = kAllGstBuckets[size_t(pick(4))];
            // The row's index, so two rows with tied amounts can still be told apart and their
            // relative order is compared too.
            in.invoiceNo = QString::number(i);
            // About two rows in three carry GST, which leaves both halves of the unreported split
            // well filled.
            in.gstClaimed = pick(3) != 0;
            in.booksValue = amounts[pick(7)];
            in.portalTax = amounts[pick(7)];
            in.negligible = pick(6) == 0;
          },
          [&](GstBvpRow& r) {
            r.taxNotClaimed = amounts[pick(7)];
            if (pick(5) == 0) r.setSameBillUnpaired(true);
            // One row in six is withdrawn and one in six is moved, perhaps to the bucket it
            // already has. An added or removed draw here shifts the random values of the rows that
            // follow.
            if (const int settle = pick(6); settle == 0)
              r.resolveAs(std::nullopt, "withdrawn");
            else if (settle == 1)
              r.resolveAs(kAllGstBuckets[size_t(pick(4))], "moved");
          }));
    QStringList want;
    for (GstBucket b : {GstBucket::matched, GstBucket::amountDiffers})
      for (const GstBvpRow* r : gstSortedForList(rows, b)) want << r->invoiceNo;
    // Sorted once and filtered twice, so each half keeps the order of the whole list. Sorting the
    // halves apart could hide a difference in how ties fall.
    const auto unreported = gstSortedForList(rows, GstBucket::missingInPortal);
    for (const GstBvpRow* r : unreported)
      if (r->gstClaimed) want << r->invoiceNo;
    for (const GstBvpRow* r : unreported)
      if (!r->gstClaimed) want << r->invoiceNo;
    for (const GstBvpRow* r : gstSortedForList(rows, GstBucket::missingInBooks)) want << r->invoiceNo;
    QStringList got;
    for (const auto& e : gstExportRows(rows, [](const GstBvpRow& r) {
           GstMatchExportRow e;
           e.booksInvoiceNo = r.invoiceNo;
           return e;
         }))
      got << e.booksInvoiceNo;
    // ASSERT stops at the first year that differs, instead of printing hundreds of long lists.
    ASSERT_EQ(got, want) << "year " << year;
  }
}

TEST(GstBvpLogic, ExportFieldTable) {
  GstMatchExportRow r;
  QStringList names;
  // The visitor takes the value as auto& because the fields differ in type; here the names alone
  // are collected, in table order.
  gstForEachExportField(r, [&](const char* name, auto&) { names << QLatin1String(name); });
  EXPECT_EQ(names.size(), kGstMatchExportFieldCount);
  EXPECT_EQ(names.first(), "bucket");
  // Positions count from 0. Pinning a few in the middle catches a field inserted or moved between
  // them, which the total and the two ends would miss if another were dropped.
  EXPECT_EQ(names.indexOf("booksGst"), 14);
  EXPECT_EQ(names.indexOf("tier"), 15);
  EXPECT_EQ(names.indexOf("foundInBooks"), 26);
  EXPECT_EQ(names.indexOf("creditNotClaimed"), 29);
  EXPECT_EQ(names.last(), "settledBecause");
  // Returns how many entries it removed, so 0 means the names are unique. It changes the list, and
  // therefore comes after the position checks.
  EXPECT_EQ(names.removeDuplicates(), 0);
}

}  // namespace gst_bvp_logic_test
