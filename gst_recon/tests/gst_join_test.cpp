// The join writes one row per keyed voucher, per pair without a GSTIN and per unclaimed document of the
// year; its invariants and the consistency check hold on a mixed-year fixture.
#include "gst_recon/gst_books_side.h"
#include "gst_recon/gst_join.h"
#include "gst_recon/gst_portal_side.h"
#include "gst_recon/gst_recon_consistency.h"
#include "gst_recon/gst_wording.h"
#include "gst_test_fixtures.h"

#include <QDate>
#include <gtest/gtest.h>
#include <random>

namespace gst_join_test {

using namespace gst_recon;
using namespace gst_fixtures;

// Two suppliers let a test repeat a value and a day under another GSTIN and show that the GSTIN
// keeps the bills apart.
const QString G = QStringLiteral("27ABCDE1234F1Z5");
const QString H = QStringLiteral("27PQRST6789K1Z2");

// Keeps both sides next to the join's result, because the result refers to documents and vouchers
// by index and those indexes mean nothing without the sides they were made from.
struct Run {
  GstBooksSide books;
  GstPortalSide portal;
  GstJoinResult join;
  int callbackCalls = 0;
  size_t rowsSeenByCallback = 0;
};

// Runs the whole chain for the year 2024-25. The year's documents and those filed in the following
// year are passed separately, since a late filing may still belong to this year by its date.
Run runAll(const std::vector<GstBookRow>& rows, const std::vector<GstDocPtr>& year, const std::vector<GstDocPtr>& next = {}) {
  Run r;
  r.books = gstBooksSide(rows);
  r.portal = gstPortalSide(QStringLiteral("2024-25"), next, year);
  // Both sides must be built before this call, which reads the keyed vouchers, the vouchers
  // without a GSTIN and the documents from them.
  r.join = gstJoinBooksAndPortal(
      r.portal.fyStart, r.portal.count,
      [&](std::vector<GstBvpRow>& all) -> std::optional<QString> {
        // The callback changes no row. It counts its calls and the rows it is handed, and returns
        // a fixed word so that a test can see its answer arrive unchanged in join.explained.
        ++r.callbackCalls;
        r.rowsSeenByCallback = all.size();
        return QStringLiteral("explained");
      },
      r.books.noGstin, r.portal.docs, r.books.withSupplierGstin);
  return r;
}

// The counts the review hands the consistency check after a join.
struct Counts {
  qint64 books = 0, missingInPortal = 0, amountDiffers = 0, missingInBooks = 0, matched = 0, inFy = 0,
         journalDupes = 0, noGstinPairs = 0, skipped = 0, usable = 0;
};

// The number of books rows comes from the caller and not from the sides, so a voucher lost while
// the sides are built shows up as a difference instead of being left out of both totals.
Counts countsOf(const Run& r, qint64 universeRows) {
  Counts c;
  c.books = universeRows;
  for (const auto& row : r.join.rows) {
    // The switch has no default, so a compiler that warns about unhandled enum values can point
    // here when a bucket is added; a bucket not counted would upset the sums.
    switch (row.bucket()) {
      case GstBucket::missingInPortal: ++c.missingInPortal; break;
      case GstBucket::amountDiffers: ++c.amountDiffers; break;
      case GstBucket::missingInBooks: ++c.missingInBooks; break;
      case GstBucket::matched: ++c.matched; break;
    }
  }
  // This is the number of documents of the year itself, which can be smaller than docs.size(),
  // because documents admitted from the following year are in docs but not in the count.
  c.inFy = r.portal.count;
  c.journalDupes = r.books.journalDupes;
  c.noGstinPairs = qint64(r.join.noGstinPairs.size());
  c.skipped = r.books.noKey;
  c.usable = qint64(r.books.withSupplierGstin.size());
  return c;
}

std::optional<QString> consistencyFailure(const Counts& c, const QSet<int>& paired) {
  // The arguments do not follow the order of the fields in Counts: amountDiffers and matched come
  // before the two missing counts. Nearly all are plain integers, so a swap would compile and show
  // up just as a wrong check.
  return gstReconConsistencyFailure(c.books, c.amountDiffers, c.matched, c.missingInBooks, c.missingInPortal, c.inFy,
                                    c.journalDupes, c.noGstinPairs, paired, c.skipped, c.usable);
}

// Finds a voucher by its reference and an unclaimed document by its portal number, since both are
// kept in invoiceNo. The first hit wins, and keyed vouchers come before unclaimed documents. The
// pointer is into r.join.rows, so r must outlive it; null means there is no such row.
const GstBvpRow* rowOf(const Run& r, const QString& invoiceNo) {
  for (const auto& row : r.join.rows)
    if (row.invoiceNo == invoiceNo) return &row;
  return nullptr;
}

TEST(GstJoin, TaxDisagreementTable) {
  struct Case {
    bool rc;
    double books, cess, portal;
    bool want;
  };
  // Cess is added to the books tax before comparing, so 1800 + 100 agrees with 1900. A difference
  // counts as disagreement while the books tax lies between half and double the portal's: 3600
  // against 1800 still does, 3600.02 does not. Reverse charge, an unstated books tax (-1) and a
  // portal tax of 0 give no disagreement.
  for (const Case& c : std::initializer_list<Case>{{false, 1800, 0, 1600, true},
                                                   {false, 1801.5, 0, 1800, false},
                                                   {false, 500, 0, 1800, false},  // under half: another basis
                                                   {false, 1800, 100, 1900, false},
                                                   {true, 1000, 0, 1800, false},
                                                   {false, -1, 0, 1800, false},
                                                   {false, 1800, 0, 0, false},
                                                   {false, 3600, 0, 1800, true},
                                                   {false, 3600.02, 0, 1800, false}})
    EXPECT_EQ(gstTaxDisagrees(c.rc, c.books, c.cess, c.portal), c.want) << c.books << " vs " << c.portal;
}

TEST(GstJoin, BucketsByValueAndTax) {
  // The first two pairs test the value limit: 11801 against 11800 is exactly one rupee and
  // matches, 11801.01 does not. The third has equal values, so its tax of 1600 against 1800 has to
  // decide. The journal belongs to H, which has no document.
  const auto r = runAll(
      {book({.gstin = G, .reference = "A-1", .value = 11800, .gst = 1800, .date = "2024-05-07T10:00:00", .party = " Acme "}),
       book({.gstin = G, .reference = "A-2", .value = 11800, .gst = 1800, .date = "2024-05-08"}),
       book({.gstin = G, .reference = "A-3", .value = 11800, .gst = 1800, .date = "2024-05-09"}),
       book({.type = "Journal", .gstin = H, .reference = "J-9", .value = 700, .gst = 0, .date = "2024-05-09"})},
      {filed({.gstin = G, .number = "A1", .date = "2024-05-07", .value = 11801, .tax = 1800, .name = "Acme Portal",
              .extra = {{"igst", 1800}, {"supplierFiledGstr3B", "Not filed"}}}),
       filed({.gstin = G, .number = "A2", .date = "2024-05-08", .value = 11801.01, .tax = 1800, .name = "Acme Two"}),
       filed({.gstin = G, .number = "A3", .date = "2024-05-09", .value = 11800, .tax = 1600})});
  // Three pairs and the journal make four rows. A fifth would mean that a document was left
  // unclaimed in spite of its voucher.
  ASSERT_EQ(r.join.rows.size(), 4u);
  const auto* a1 = rowOf(r, "A-1");
  EXPECT_EQ(a1->bucket(), GstBucket::matched);
  EXPECT_EQ(a1->date, "2024-05-07");  // the books' own form, cut at the time
  EXPECT_EQ(a1->supplier, "Acme");
  // Follows from the igst amount given in the document's extra fields, as the two GSTINs play no
  // part in this fixture.
  EXPECT_TRUE(a1->portalInterState);
  EXPECT_EQ(a1->supplierFiled3B, "Not filed");
  EXPECT_EQ(a1->portalWarning()->kind, GstPortalWarningKind::supplierNotFiled3B);
  EXPECT_EQ(rowOf(r, "A-2")->bucket(), GstBucket::amountDiffers);
  EXPECT_EQ(rowOf(r, "A-2")->supplier, "Acme Two");  // no party name: the portal's name
  EXPECT_EQ(rowOf(r, "A-3")->bucket(), GstBucket::amountDiffers);  // the tax disagrees
  const auto* j = rowOf(r, "J-9");
  EXPECT_EQ(j->bucket(), GstBucket::missingInPortal);
  EXPECT_FALSE(j->gstClaimed);
  EXPECT_TRUE(j->journalEntry);
  // The tax of 0 stated in the books is kept as 0 and is not turned into -1, the value of a row
  // with no books tax.
  EXPECT_DOUBLE_EQ(j->booksGst, 0);
  EXPECT_EQ(r.callbackCalls, 1);
  EXPECT_EQ(r.rowsSeenByCallback, 4u);
  EXPECT_EQ(r.join.explained, "explained");
}

// A document read through its readers (a carried copy) keeps no number of its own to look at: the join reads
// its number as made, and pairs it as it pairs a plain one.
struct ReadThrough final : GstDoc {
  using GstDoc::GstDoc;
};

TEST(GstJoin, DocumentsReadThroughTheirReadersPairByNumber) {
  // Builds the same document again from its field map, but as the derived type, so the content is
  // equal and what differs is whether a number is kept ready to look at.
  auto through = [](const Filed& f) { return std::make_shared<const ReadThrough>(filed(f)->map()); };
  const auto plain = filed({.gstin = G, .number = "RT-5", .date = "2024-06-10", .value = 1180, .tax = 180});
  // These three checks secure the premise of the test. If the derived type kept its number as
  // well, the join would be run on two documents of one kind and prove nothing about reading.
  ASSERT_NE(plain->keptDocNo(), nullptr);
  EXPECT_EQ(*plain->keptDocNo(), "RT-5");
  EXPECT_EQ(through({.number = "RT-6"})->keptDocNo(), nullptr);
  // The second voucher writes its number as rt/6 and is nine days away from RT-6, so the pair
  // depends on the number being normalised after it is read.
  const auto r = runAll({book({.gstin = G, .reference = "RT-5", .value = 1180, .gst = 180, .date = "2024-06-10"}),
                         book({.gstin = G, .reference = "rt/6", .value = 2360, .gst = 360, .date = "2024-06-20"})},
                        {plain, through({.gstin = G, .number = "RT-6", .date = "2024-06-11", .value = 2360, .tax = 360})});
  for (const char* number : {"RT-5", "rt/6"}) {
    const auto* row = rowOf(r, number);
    ASSERT_NE(row, nullptr) << number;
    EXPECT_EQ(row->bucket(), GstBucket::matched) << number;
    EXPECT_EQ(row->matchKind, MatchKind::exact) << number;
  }
  EXPECT_EQ(rowOf(r, "rt/6")->portalInvoiceNo, "RT-6");
  // Both documents were taken, so neither may also be listed as missing in the books.
  EXPECT_TRUE(r.join.missingByPortal.isEmpty());
}

TEST(GstJoin, DuplicatesNoGstinPairsAndUnclaimedDocuments) {
  // INV-0007, inv/7 and INV7 come down to one key: case, separators and leading zeros do not
  // count. The D documents are measured against the paired INV7 of 10 June, whose 5000.4 rounds to
  // 5000. The other documents probe the limits for tiny amounts, for earlier dates and for dates
  // that cannot be read.
  const auto r = runAll(
      {book({.gstin = G, .reference = "INV-0007", .value = 5000.4, .gst = 900, .date = "2024-06-10"}),
       book({.gstin = G, .reference = "inv/7", .value = 5000.4, .gst = 900, .date = "2024-06-11"}),
       book({.gstin = "", .reference = "SUP-88001", .value = 10000, .gst = 1800, .date = "2024-07-01", .party = ""}),
       book({.gstin = "", .reference = "nothing", .value = 999, .gst = 1, .date = "2024-07-02", .party = "Nobody"}),
       book({.gstin = H, .reference = "T-5", .value = 5000, .gst = 0, .date = "2024-09-01"})},
      {filed({.gstin = G, .number = "INV7", .date = "2024-06-10", .value = 5000.4, .tax = 900}),
       filed({.gstin = H, .number = "sup/88001", .date = "2024-07-01", .value = 10400, .tax = 1872, .name = "Kite"}),
       filed({.gstin = G, .number = "D-1", .date = "2024-06-16", .value = 5000, .tax = 900}),  // 6 days on
       filed({.gstin = G, .number = "D-2", .date = "2024-06-18", .value = 5000, .tax = 900}),  // 8 days on
       filed({.gstin = G, .number = "D-3", .date = "2024-06-12", .value = 5001, .tax = 900}),  // another rupee
       filed({.gstin = H, .number = "N-1", .date = "2024-08-01", .value = 10}),
       filed({.gstin = H, .number = "N-2", .date = "2024-08-01", .value = 10.01}),
       filed({.gstin = H, .number = "P-1", .date = "2024-03-31", .value = 300}),
       filed({.gstin = H, .number = "U-1", .date = "someday", .value = 300})},
      {filed({.gstin = H, .number = "NY-1", .date = "2025-03-20", .value = 123})});

  // Nine documents are of the year. The tenth in docs is NY-1, filed in the following year but
  // dated 20 March 2025, which lies inside this one.
  EXPECT_EQ(r.portal.count, 9);
  ASSERT_EQ(r.portal.docs.size(), 10u);
  // Both vouchers of one key took the one document: two duplicate rows, no missing-in-books row for it.
  std::vector<const GstBvpRow*> dupes;
  for (const auto& row : r.join.rows)
    if (row.duplicate) dupes.push_back(&row);
  ASSERT_EQ(dupes.size(), 2u);
  for (const auto* d : dupes) {
    EXPECT_EQ(d->bucket(), GstBucket::matched);
    EXPECT_EQ(d->portalInvoiceNo, "INV7");
  }
  // Index 0 is INV7. It was used by two vouchers, and one use is enough to keep it off the missing
  // list.
  EXPECT_FALSE(r.join.missingByPortal.contains(0));

  // The pair without a GSTIN is matched although ₹400 apart: the server files it so.
  const auto* ng = rowOf(r, "sup/88001");
  ASSERT_NE(ng, nullptr);
  EXPECT_EQ(ng->bucket(), GstBucket::matched);
  EXPECT_TRUE(ng->noGstinInBooks);
  EXPECT_EQ(ng->matchKind, MatchKind::valueSameDay);
  EXPECT_EQ(ng->supplier, "Kite");
  EXPECT_EQ(ng->gstin, H);
  EXPECT_EQ(gstTierLabel(*ng), "matched by value - no GSTIN in Tally");
  EXPECT_EQ(rowOf(r, "nothing"), nullptr);  // no key and no pair: no row

  // An unclaimed document has no voucher behind it, so its books GST has to be -1 and not 0, which
  // would read as a tax stated as nil.
  auto unclaimed = [&](const char* no) {
    const auto* row = rowOf(r, QString::fromLatin1(no));
    EXPECT_NE(row, nullptr) << no;
    EXPECT_EQ(row->bucket(), GstBucket::missingInBooks);
    EXPECT_DOUBLE_EQ(row->booksGst, -1);
    return row;
  };
  // D-1 has the same whole rupee as INV7 and is six days later, inside the week; D-2 is eight days
  // later, and D-3 is 5001 against 5000.
  EXPECT_TRUE(unclaimed("D-1")->dupFiling);
  EXPECT_FALSE(unclaimed("D-2")->dupFiling);
  EXPECT_FALSE(unclaimed("D-3")->dupFiling);
  // The limit includes 10 itself, so 10.01 is the first amount that is no longer negligible.
  EXPECT_TRUE(unclaimed("N-1")->negligible);
  EXPECT_FALSE(unclaimed("N-2")->negligible);
  // 31 March 2024 is the day before the year begins. A date that cannot be read, as in U-1, is not
  // taken for an earlier year.
  EXPECT_TRUE(unclaimed("P-1")->prevYear);
  // A date that can be read is rewritten as yyyymmdd for unclaimed documents, while U-1 keeps its
  // text as it was written.
  EXPECT_EQ(unclaimed("P-1")->date, "20240331");
  EXPECT_FALSE(unclaimed("U-1")->prevYear);
  EXPECT_EQ(unclaimed("U-1")->date, "someday");
  EXPECT_EQ(rowOf(r, "NY-1"), nullptr);  // admitted from the next year, unclaimed, no row
  // T-5 has the rupees of the D documents but another GSTIN, so it must stay unpaired.
  EXPECT_EQ(rowOf(r, "T-5")->bucket(), GstBucket::missingInPortal);

  // Row order: keyed entries, then pairs without a GSTIN, then unclaimed documents in portal order.
  std::vector<GstBucket> order;
  for (const auto& row : r.join.rows) order.push_back(row.bucket());
  EXPECT_EQ(order.front(), GstBucket::matched);
  // The three keyed vouchers take rows 0 to 2, the two duplicates and T-5, so the pair without a
  // GSTIN is row 3 and the first unclaimed document row 4.
  EXPECT_TRUE(r.join.rows[3].noGstinInBooks);
  EXPECT_EQ(r.join.rows[4].invoiceNo, "D-1");
}

TEST(GstJoin, SecondFilingsCompareGstinsUpperCasedAsWritten) {
  // A second filing shares its paired twin's GSTIN in upper case as written: case does not part them, a
  // space at either end does, and two GSTINs carrying the same space still meet. A row keeps the tier its
  // entry was paired by.
  const QString spacedH = u' ' + H;
  // Z-9 stands first but pairs by value and day with K-44, while A-1 and B-1 pair by number. Pairs
  // found by different tiers must still give their kind to the right row, whatever the order of
  // the vouchers.
  const auto r = runAll({book({.gstin = G, .reference = "Z-9", .value = 9000, .gst = 900, .date = "2024-07-01"}),
                         book({.gstin = G, .reference = "A-1", .value = 5000, .gst = 900, .date = "2024-06-10"}),
                         book({.gstin = H, .reference = "B-1", .value = 7000, .gst = 900, .date = "2024-06-10"})},
                        {filed({.gstin = G, .number = "A-1", .date = "2024-06-10", .value = 5000, .tax = 900}),
                         filed({.gstin = spacedH.toLower(), .number = "B-1", .date = "2024-06-10", .value = 7000, .tax = 900}),
                         filed({.gstin = G.toLower(), .number = "A-2", .date = "2024-06-12", .value = 5000, .tax = 900}),
                         filed({.gstin = G + u' ', .number = "A-3", .date = "2024-06-12", .value = 5000, .tax = 900}),
                         filed({.gstin = spacedH, .number = "B-2", .date = "2024-06-12", .value = 7000, .tax = 900}),
                         filed({.gstin = H, .number = "B-3", .date = "2024-06-12", .value = 7000, .tax = 900}),
                         filed({.gstin = G, .number = "K-44", .date = "2024-07-01", .value = 9000, .tax = 900})});
  EXPECT_EQ(rowOf(r, "A-1")->matchKind, MatchKind::exact);
  EXPECT_EQ(rowOf(r, "Z-9")->portalInvoiceNo, "K-44");
  EXPECT_EQ(rowOf(r, "Z-9")->matchKind, MatchKind::valueSameDay);
  // The unclaimed documents are two days after their paired twin and equal in value, so the GSTIN
  // alone decides. B-2 meets the paired B-1 because both begin with a space; B-3 is written
  // without it and does not, although its voucher's GSTIN is the same.
  for (const auto& [number, twin] : std::vector<std::pair<QString, bool>>{{"A-2", true}, {"A-3", false}, {"B-2", true}, {"B-3", false}}) {
    const auto* row = rowOf(r, number);
    ASSERT_NE(row, nullptr) << number.toStdString();
    EXPECT_EQ(row->bucket(), GstBucket::missingInBooks) << number.toStdString();
    EXPECT_EQ(row->dupFiling, twin) << number.toStdString();
  }
}

TEST(GstJoin, SecondFilingsReadEveryPairedDayOfTheBill) {
  // Two paired documents of one GSTIN and value, 1 and 20 June: an unclaimed one of the same rupees is a second
  // filing within a week of either, not between them; another GSTIN or rupee of the same day is not.
  const auto r = runAll({book({.gstin = G, .reference = "A-1", .value = 5000, .gst = 900, .date = "2024-06-01"}),
                         book({.gstin = G, .reference = "A-2", .value = 5000, .gst = 900, .date = "2024-06-20"})},
                        {filed({.gstin = G, .number = "A-1", .date = "2024-06-01", .value = 5000, .tax = 900}),
                         filed({.gstin = G, .number = "A-2", .date = "2024-06-20", .value = 5000, .tax = 900}),
                         filed({.gstin = G, .number = "U-1", .date = "2024-06-10", .value = 5000, .tax = 900}),
                         filed({.gstin = G, .number = "U-2", .date = "2024-06-27", .value = 5000, .tax = 900}),
                         filed({.gstin = G, .number = "U-3", .date = "2024-05-25", .value = 5000, .tax = 900}),
                         filed({.gstin = G, .number = "U-4", .date = "2024-05-24", .value = 5000, .tax = 900}),
                         filed({.gstin = G, .number = "U-5", .date = "2024-06-28", .value = 5000, .tax = 900}),
                         filed({.gstin = H, .number = "U-6", .date = "2024-06-20", .value = 5000, .tax = 900}),
                         filed({.gstin = G, .number = "U-7", .date = "2024-06-20", .value = 5002, .tax = 900})});
  // The week includes its seventh day on both sides. 27 June is 7 days after the 20th and 25 May
  // is 7 days before the 1st, while 28 June and 24 May are 8 days off. U-1 is 9 days from one
  // paired day and 10 from the other, so lying between them does not help.
  for (const auto& [number, twin] : std::vector<std::pair<QString, bool>>{
           {"U-1", false}, {"U-2", true}, {"U-3", true}, {"U-4", false}, {"U-5", false}, {"U-6", false}, {"U-7", false}}) {
    const auto* row = rowOf(r, number);
    ASSERT_NE(row, nullptr) << number.toStdString();
    EXPECT_EQ(row->bucket(), GstBucket::missingInBooks) << number.toStdString();
    EXPECT_EQ(row->dupFiling, twin) << number.toStdString();
  }
}

TEST(GstJoin, SecondFilingsOfABillFiledManyTimesAgreeWithEveryPairedDay) {
  // One GSTIN and value filed on many days, some paired and some not: each unclaimed one is a second filing
  // exactly when some paired day lies within a week of it, however long the bill's run of paired days.
  std::mt19937 rng(161);
  for (int round = 0; round < 4; ++round) {
    // The sizes go from a handful of paired days to nearly as many as the year has, so a lookup
    // that is right for short runs but not for long ones would be caught.
    const int pairedCount = std::vector<int>{3, 40, 130, 300}[size_t(round)];
    // Adding 0 to 364 days to 1 April 2024 ends on 31 March 2025, so the documents stay inside the
    // year and unclaimed ones get a row.
    const QDate start(2024, 4, 1);
    std::vector<GstBookRow> rows;
    std::vector<GstDocPtr> year;
    std::vector<int> pairedDays;
    for (int k = 0; k < pairedCount; ++k) {
      const int day = std::uniform_int_distribution<int>(0, 364)(rng);
      // Voucher and document share number and date, so each voucher takes its own document and the
      // U documents stay unclaimed although they have the same value.
      const QString date = start.addDays(day).toString(Qt::ISODate), number = QStringLiteral("P-%1").arg(k);
      rows.push_back(book({.gstin = G, .reference = number, .value = 5000, .gst = 900, .date = date}));
      year.push_back(filed({.gstin = G, .number = number, .date = date, .value = 5000, .tax = 900}));
      pairedDays.push_back(day);
    }
    std::vector<std::pair<QString, bool>> expected;
    for (int k = 0; k < 60; ++k) {
      const int day = std::uniform_int_distribution<int>(0, 364)(rng);
      const QString number = QStringLiteral("U-%1").arg(k);
      year.push_back(filed({.gstin = G, .number = number, .date = start.addDays(day).toString(Qt::ISODate), .value = 5000, .tax = 900}));
      // The expected answer comes from a plain scan over every paired day, slow but independent of
      // how the join searches.
      const bool twin = std::any_of(pairedDays.begin(), pairedDays.end(), [&](int d) { return std::abs(d - day) <= 7; });
      expected.emplace_back(number, twin);
    }
    const auto r = runAll(rows, year);
    for (const auto& [number, twin] : expected) {
      const auto* row = rowOf(r, number);
      ASSERT_NE(row, nullptr) << number.toStdString();
      EXPECT_EQ(row->dupFiling, twin) << number.toStdString() << " with " << pairedCount << " paired";
    }
  }
}

TEST(GstJoin, MixedYearInvariantsAndConsistencyCheck) {
  // The nine vouchers split into five keyed ones, two duplicates and two without a key. The
  // journal repeats the number INV-2, the payment has no number but is within a rupee and two days
  // of INV-1, and the last group is the two with an empty GSTIN.
  std::vector<GstBookRow> universe = {
      book({.gstin = G, .reference = "INV-1", .value = 1180, .gst = 180, .date = "2024-04-02"}),
      book({.gstin = G, .reference = "INV-2", .value = 2360, .gst = 360, .date = "2024-04-05"}),
      book({.type = "Journal", .gstin = G, .reference = "INV-2", .value = 2360, .date = "2024-04-30"}),
      book({.type = "Payment", .gstin = G, .value = 1181, .date = "2024-04-04"}),
      book({.gstin = H, .reference = "K/9", .value = 590, .gst = 90, .date = "2025-03-30"}),
      book({.gstin = H, .reference = "K/10", .value = 590, .gst = 90, .date = "2025-03-31"}),
      book({.gstin = "", .reference = "RAIL-5550001", .value = 777, .gst = 0, .date = "2024-12-01", .party = "Rail"}),
      book({.gstin = "", .value = 100, .party = ""}),
      book({.gstin = G, .reference = "INV-3", .value = 4000, .gst = 610, .date = "2024-10-10"}),
  };
  // Six filings make five documents, because INV1 from 2A and INV-1 from 2B are the same bill. The
  // rail document has another form of the number used by a voucher without a GSTIN.
  const std::vector<GstDocPtr> year = {
      filed({.gstin = G, .number = "INV1", .date = "2024-04-02", .value = 1180, .tax = 180, .extra = {{"source", "2A"}}}),
      filed({.gstin = G, .number = "INV-1", .date = "2024-04-02", .value = 1180, .tax = 180, .extra = {{"source", "2B"}}}),
      filed({.gstin = G, .number = "INV-2", .date = "2024-04-05", .value = 2360, .tax = 360}),
      filed({.gstin = H, .number = "K/9", .date = "30-03-2025", .value = 590, .tax = 90}),
      filed({.gstin = "09ZZZZZ0000Z1Z0", .number = "rail 5550001", .date = "2024-12-01", .value = 777, .tax = 37, .name = "Rail Corp"}),
      filed({.gstin = G, .number = "INV-4", .date = "2024-11-11", .value = 9999, .tax = 1525}),
  };
  // K/10 is dated on the last day of the year and is admitted; K/11 is dated one day later and is
  // not. That gives six documents in docs against a count of five.
  const std::vector<GstDocPtr> next = {
      filed({.gstin = H, .number = "K/10", .date = "2025-03-31", .value = 590, .tax = 90}),
      filed({.gstin = H, .number = "K/11", .date = "2025-04-01", .value = 590, .tax = 90}),
  };
  const auto r = runAll(universe, year, next);
  EXPECT_EQ(r.portal.count, 5);
  ASSERT_EQ(r.portal.docs.size(), 6u);
  EXPECT_EQ(r.books.journalDupes, 2);
  EXPECT_EQ(r.books.noKey, 2);
  EXPECT_EQ(r.join.noGstinPairs.size(), 1u);
  // Index 5 is the first one past the year's five documents, so the set of paired indexes can
  // reach beyond the count, and the check has to allow for that.
  EXPECT_TRUE(r.join.pairedPortal.contains(5));  // K/10 of the following year paired, gives no row either way
  EXPECT_EQ(rowOf(r, "K/10")->bucket(), GstBucket::matched);
  EXPECT_EQ(rowOf(r, "INV-3")->bucket(), GstBucket::missingInPortal);
  EXPECT_EQ(rowOf(r, "INV-4")->bucket(), GstBucket::missingInBooks);

  const auto counts = countsOf(r, qint64(universe.size()));
  EXPECT_EQ(consistencyFailure(counts, r.join.pairedPortal), std::nullopt);
  // Every keyed entry has exactly one row; a document never has both a pair and a missing-in-books row.
  EXPECT_EQ(counts.missingInPortal + counts.amountDiffers + counts.matched, counts.usable + counts.noGstinPairs);
  for (auto it = r.join.missingByPortal.cbegin(); it != r.join.missingByPortal.cend(); ++it)
    EXPECT_FALSE(r.join.pairedPortal.contains(it.key()));

  // One voucher more than the parts account for, 10 against 5 + 2 + 2, must be reported. This
  // shows that the earlier pass was not a check that accepts everything.
  auto broken = counts;
  broken.books += 1;
  const auto failure = consistencyFailure(broken, r.join.pairedPortal);
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->startsWith(QStringLiteral("CONSISTENCY FAILURE: books=%1").arg(universe.size() + 1)));
  // The counts are restored first, so the second failure comes from the missing document alone and
  // not from the extra voucher.
  broken = counts;
  broken.missingInBooks -= 1;
  EXPECT_TRUE(consistencyFailure(broken, r.join.pairedPortal));
}

TEST(GstJoin, RandomCrowdedYearsKeepTheInvariants) {
  // Few suppliers, short numbers, close dates and values: every tier competes for the same rows.
  std::mt19937 rng(2024);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // The third GSTIN has the same ten characters after the state code as G, so it is the same
  // holder registered in another state. The last is G with spaces and small letters, and the blank
  // one sends vouchers to the search without a GSTIN.
  const QStringList gstins{G, H, "29ABCDE1234F1Z3", "", " 27abcde1234f1z5 "};
  const QStringList types{"Purchase", "Purchase", "Journal", "Payment", "Exps Pur"};
  // This year's dates run from 29 March to 1 May 2024 and the following year's from 26 February to
  // 10 April 2025, so both cross a year boundary. About one in ten cannot be read, and the rest
  // mix two forms.
  auto date = [&](bool nextYear) {
    const QDate d = QDate(nextYear ? 2025 : 2024, nextYear ? 3 : 4, 1).addDays(pick(-3, nextYear ? 40 : 30));
    return pick(0, 9) == 0 ? QStringLiteral("bad") : d.toString(pick(0, 1) ? "yyyy-MM-dd" : "dd/MM/yyyy");
  };
  // The plain numbers and the INV numbers both run from 1 to 30, so 7 and INV/2024-25/0007 can
  // meet by their ending. The default case gives no number, which leaves a row to the tiers that
  // work without one.
  auto number = [&] {
    switch (pick(0, 3)) {
      case 0: return QString::number(pick(1, 30));
      case 1: return QStringLiteral("INV/2024-25/%1").arg(pick(1, 30), 4, 10, QLatin1Char('0'));
      case 2: return QStringLiteral("A-%1").arg(pick(100, 130));
      default: return QString();
    }
  };
  QSet<int> kindsSeen;
  qint64 noGstinPairs = 0;
  for (int round = 0; round < 150; ++round) {
    std::vector<GstBookRow> universe;
    // The count is drawn once, when the loop starts, and then counted down; drawing it in the
    // condition would choose a new limit on each pass.
    for (int i = pick(0, 40); i > 0; --i)
      universe.push_back(book({.type = types[pick(0, 4)], .gstin = gstins[pick(0, 4)], .reference = number(),
                               .number = pick(0, 1) ? number() : QString(), .value = pick(0, 6) * 500.0 + pick(0, 3) * 0.5,
                               .gst = pick(0, 3) * 90.0, .date = date(false), .party = pick(0, 1) ? "Acme Steel" : ""}));
    std::vector<GstDocPtr> year, next;
    for (int i = pick(0, 40); i > 0; --i)
      year.push_back(filed({.gstin = gstins[pick(0, 4)], .number = number(), .date = date(false),
                            .value = pick(0, 6) * 500.0 + pick(0, 3) * 0.5, .tax = pick(0, 3) * 90.0,
                            .name = pick(0, 1) ? "Acme Steel Co" : "Kite",
                            .extra = {{"source", pick(0, 1) ? "2A" : "2B"}, {"returnPeriod", pick(0, 1) ? "052024" : "062024"}}}));
    for (int i = pick(0, 5); i > 0; --i)
      next.push_back(filed({.gstin = gstins[pick(0, 4)], .number = number(), .date = date(true), .value = pick(1, 6) * 500.0, .tax = 90}));
    const auto r = runAll(universe, year, next);
    // An assertion that stops the test keeps one broken round from flooding the output; with the
    // fixed seed, the round number is enough to find its data again.
    ASSERT_EQ(consistencyFailure(countsOf(r, qint64(universe.size())), r.join.pairedPortal), std::nullopt)
        << "round " << round;
    QHash<int, int> portalUses;
    QSet<int> booksSeen;
    for (const auto& p : r.join.pairs) {
      // A voucher may stand in one pair at most; in a second one it would get two rows and upset
      // the counts.
      EXPECT_FALSE(booksSeen.contains(p.booksIndex)) << "round " << round;
      booksSeen.insert(p.booksIndex);
      ++portalUses[p.portalIndex];
    }
    // A second pass is needed because the number of uses of a document is known just when the
    // first has seen every pair.
    for (const auto& p : r.join.pairs) {
      kindsSeen.insert(int(p.kind));
      // Several vouchers may share a document when they have the same key, as INV-0007 and inv/7
      // do above. In the other tiers a document is used up by its first voucher.
      if (portalUses.value(p.portalIndex) > 1) {
        EXPECT_EQ(p.kind, MatchKind::exact) << "round " << round;
      }
    }
    noGstinPairs += qint64(r.join.noGstinPairs.size());
    // The search without a GSTIN may take just the documents that no keyed voucher has claimed, or
    // one document would explain two different bookings.
    for (const auto& [b, p] : r.join.noGstinPairs) EXPECT_FALSE(portalUses.contains(p)) << "round " << round;
    // The callback has to see the finished list, so no row may be added or removed after it has
    // run.
    EXPECT_EQ(r.rowsSeenByCallback, r.join.rows.size());
  }
  // The two totals guard the test itself: if the random data stopped reaching the later tiers or
  // the pairs without a GSTIN, the invariants above would hold without testing them.
  EXPECT_GE(kindsSeen.size(), 6);  // the crowd reaches deep into the tiers
  EXPECT_GT(noGstinPairs, 0);
}

}  // namespace gst_join_test
