// Explanations written onto unpaired rows, on rows as the desktop join makes them: books dates in the books'
// own form (2024-05-07), portal dates yyyymmdd.
#include "gst_recon/gst_books_side.h"
#include "gst_recon/gst_explain.h"
#include "gst_recon/gst_join.h"
#include "gst_recon/gst_portal_side.h"
#include "gst_test_fixtures.h"

#include <QDate>
#include <gtest/gtest.h>

namespace gst_explain_test {

using namespace gst_recon;

// G is the default GSTIN of both Voucher and Document, so a row built without naming one belongs
// to the same supplier as its counterpart. H is used where a different supplier has to stay apart.
const QString G = QStringLiteral("27ABCDE1234F1Z5");
const QString H = QStringLiteral("29PQRST6789K1Z2");

// The defaults fit the Document defaults in GSTIN, day, value, tax and a word of the name, so a
// case names just the field it varies. Designated initialisers must follow declaration order, so
// moving a field breaks calls that name it together with a neighbour.
struct Voucher {
  QString gstin = G;
  QString party = QStringLiteral("Acme Traders");
  QString date = QStringLiteral("2024-05-07");
  double value = 11800;
  // Three states matter here: a positive amount, 0 for a tax stated as nil, and -1 for a tax not
  // stated. The tests expect 0 and -1 to be treated differently, so they can't be swapped.
  double gst = 1800;
  QString number = QStringLiteral("1");
  QString invoiceNo{};
  QString type = QStringLiteral("Purchase");
  bool journal = false;
};

// Builds a books row that found no document. The portal amounts stay at what Init gives them, and
// gstClaimed is derived as gst != 0, which makes it true for -1 as well.
GstBvpRow voucher(const Voucher& v) {
  GstBvpRow::Init in;
  in.bucket = GstBucket::missingInPortal;
  in.gstin = v.gstin;
  in.supplier = v.party;
  in.date = v.date;
  in.booksValue = v.value;
  in.booksGst = v.gst;
  in.gstClaimed = v.gst != 0;
  in.voucherNumber = v.number;
  in.invoiceNo = v.invoiceNo;
  in.voucherType = v.type;
  in.journalEntry = v.journal;
  return GstBvpRow(in);
}

// The amounts have to agree with each other: 10000 taxable plus 1800 tax makes 11800. A case that
// changes one of them alone also changes whether separate value and tax vouchers can add up to the
// bill.
struct Document {
  QString gstin = G;
  QString name = QStringLiteral("Acme Traders Pvt Ltd");
  QString date = QStringLiteral("20240507");
  double value = 11800;
  double tax = 1800;
  double taxable = 10000;
  bool reverseCharge = false;
};

// Builds a portal row that found no voucher. The name goes into both supplier fields, and the
// number is P-1 for every document, so tests tell documents apart by their place in the vector.
GstBvpRow document(const Document& d) {
  GstBvpRow::Init in;
  in.bucket = GstBucket::missingInBooks;
  in.gstin = d.gstin;
  in.supplier = d.name;
  in.portalSupplier = d.name;
  in.date = d.date;
  in.portalValue = d.value;
  in.portalTax = d.tax;
  in.portalTaxable = d.taxable;
  in.reverseCharge = d.reverseCharge;
  in.portalInvoiceNo = QStringLiteral("P-1");
  return GstBvpRow(in);
}

// The defaults describe a pair whose values agree while the books state a tax of 0 against 1800 on
// the portal, which is the case where the whole 1800 counts as not claimed.
struct Pair {
  double booksValue = 11800, booksGst = 0, portalValue = 11800, portalTax = 1800;
  bool interState = false;
  bool reverseCharge = false;
};

GstBvpRow matched(const Pair& p) {
  GstBvpRow::Init in;
  in.bucket = GstBucket::matched;
  in.gstin = G;
  in.date = QStringLiteral("2024-05-07");
  in.booksValue = p.booksValue;
  in.booksGst = p.booksGst;
  in.portalValue = p.portalValue;
  in.portalTax = p.portalTax;
  in.portalInterState = p.interState;
  in.reverseCharge = p.reverseCharge;
  return GstBvpRow(in);
}

// Counts from 7 May 2024, the default day of vouchers and documents, and takes negative counts
// too. The result has the books' dashes: 45 gives 2024-06-21, 46 gives 2024-06-22.
QString daysAfter(int days) { return QDate(2024, 5, 7).addDays(days).toString(QStringLiteral("yyyy-MM-dd")); }

TEST(GstExplainedRows, SameBillWithinFortyFiveDaysOfABooksDateWrittenWithDashes) {
  // The window includes its last day and runs both ways: 45 days before or after still pairs, 46
  // does not.
  for (const auto& [days, marked] : std::vector<std::pair<int, bool>>{{45, true}, {46, false}, {-45, true}, {-46, false}}) {
    // The values are 80 paise apart but both round to 11800, and it is the whole rupee that is
    // compared.
    std::vector<GstBvpRow> rows{document({.value = 11799.60}), voucher({.date = daysAfter(days), .value = 11800.40})};
    EXPECT_EQ(markExplainedRows(rows), "");
    EXPECT_EQ(rows[0].sameBillUnpaired, marked) << days;
    EXPECT_EQ(rows[1].sameBillUnpaired, marked) << days;
  }
  // The GSTIN is compared trimmed and upper-cased; another GSTIN of the same value is no pair.
  for (const auto& [gstin, marked] : std::vector<std::pair<QString, bool>>{{" 27abcde1234f1z5 ", true}, {H, false}}) {
    // The voucher stands before the document here, so the mark is read from the second row, and
    // the pairing has to work with the rows in that order too.
    std::vector<GstBvpRow> rows{voucher({}), document({.gstin = gstin})};
    markExplainedRows(rows);
    EXPECT_EQ(rows[1].sameBillUnpaired, marked) << qPrintable(gstin);
  }
  // A voucher that states a tax of 0 never forms such a pair; nor does one of another whole rupee.
  std::vector<GstBvpRow> rows{document({}), voucher({.gst = 0}), voucher({.value = 11800.5})};
  markExplainedRows(rows);
  EXPECT_FALSE(rows[0].sameBillUnpaired);
  EXPECT_FALSE(rows[1].sameBillUnpaired || rows[2].sameBillUnpaired);
}

TEST(GstExplainedRows, SameBillFirstDocumentTakesTheEarliestVoucher) {
  // Candidates go by date, then invoice number, then voucher number, not by input order.
  std::vector<GstBvpRow> rows{document({.date = "20240510"}), voucher({.date = "2024-05-20", .number = "late"}),
                              voucher({.date = "2024-05-08", .number = "B", .invoiceNo = "X"}),
                              voucher({.date = "2024-05-08", .number = "A", .invoiceNo = "X"})};
  markExplainedRows(rows);
  EXPECT_TRUE(rows[0].sameBillUnpaired);
  EXPECT_FALSE(rows[1].sameBillUnpaired);
  EXPECT_FALSE(rows[2].sameBillUnpaired);
  EXPECT_TRUE(rows[3].sameBillUnpaired);
  // Inserting at the front moves the vouchers up by one: late is now row 2, B row 3 and A row 4.
  rows.insert(rows.begin(), document({.date = "20240511"}));
  // The rows still carry the marks of the first run. Without clearing them, the check on voucher A
  // would pass even if the second run marked nothing.
  for (auto& r : rows) r.setSameBillUnpaired(false);
  markExplainedRows(rows);
  // Two documents now take the two earliest vouchers, one each, and the voucher of 20 May is left
  // over.
  EXPECT_TRUE(rows[3].sameBillUnpaired && rows[4].sameBillUnpaired);
  EXPECT_FALSE(rows[2].sameBillUnpaired);

  // A second document of the value finds its voucher taken; the voucher of the next whole rupee is not its.
  std::vector<GstBvpRow> next{document({}), document({}), voucher({}), voucher({.value = 11801, .number = "2"})};
  markExplainedRows(next);
  EXPECT_TRUE(next[0].sameBillUnpaired && next[2].sameBillUnpaired);
  EXPECT_FALSE(next[1].sameBillUnpaired);
  EXPECT_FALSE(next[3].sameBillUnpaired);

  // Two documents and one voucher: the first document in input order takes it.
  std::vector<GstBvpRow> one{document({.date = "20240601"}), document({.date = "20240507"}), voucher({})};
  markExplainedRows(one);
  EXPECT_TRUE(one[0].sameBillUnpaired);
  EXPECT_FALSE(one[1].sameBillUnpaired);
}

TEST(GstExplainedRows, FoundUnderABankLedgerNotUnderAnUnrelatedParty) {
  // The voucher has no GSTIN and its party shares no word with Acme Traders Pvt Ltd. It qualifies
  // because the party is a bank ledger, which may stand for any supplier.
  std::vector<GstBvpRow> rows{document({}), voucher({.gstin = "", .party = "Main Bank Current A/c", .number = "77"})};
  markExplainedRows(rows);
  EXPECT_EQ(rows[0].foundInBooks, "Purchase 2024-05-07 · voucher 77 · Main Bank Current A/c");

  std::vector<GstBvpRow> other{document({}), voucher({.gstin = "", .party = "Zenith Logistics", .number = "77"})};
  markExplainedRows(other);
  EXPECT_EQ(other[0].foundInBooks, "");

  // A name word in common is enough; the GST must be stated and within tolerance, the date within 45 days.
  struct Case {
    Voucher v;
    bool found;
  };
  // Apart from the first, each case moves one input off the defaults. A GST of 1815 is 15 away
  // from 1800 and too far, while a value of 11802 is exactly 2 away and still fits; one paisa more
  // does not. The list type is spelled out because a bare braced list of designated initialisers
  // gives the compiler no type to deduce.
  for (const Case& c : std::initializer_list<Case>{
           {{.gstin = "", .party = "ACME", .number = "5"}, true},
           {{.gstin = "", .party = "Acme Ltd", .gst = -1}, false},
           {{.gstin = "", .party = "Acme Ltd", .gst = 1815}, false},
           {{.gstin = "", .party = "Acme Ltd", .date = daysAfter(46)}, false},
           {{.gstin = "", .party = "Acme Ltd", .value = 11802}, true},
           {{.gstin = "", .party = "Acme Ltd", .value = 11802.01}, false}}) {
    std::vector<GstBvpRow> rs{document({}), voucher(c.v)};
    markExplainedRows(rs);
    EXPECT_EQ(!rs[0].foundInBooks.isEmpty(), c.found) << c.v.party.toStdString() << " " << c.v.value;
  }
}

TEST(GstExplainedRows, FoundTakesTheFirstQualifyingVoucherInInputOrderAndUsesItOnce) {
  // The first voucher is one rupee off and the second is exact, yet the first document gets the
  // first one: a voucher within tolerance is not passed over for a closer one. Cash shares no word
  // with the supplier either and is accepted as a bank ledger is.
  std::vector<GstBvpRow> rows{document({}), document({}),
                              voucher({.gstin = "", .party = "Cash", .value = 11801, .number = "first"}),
                              voucher({.gstin = "", .party = "Cash", .value = 11800, .number = "second"})};
  markExplainedRows(rows);
  EXPECT_EQ(rows[0].foundInBooks, "Purchase 2024-05-07 · voucher first · Cash");
  EXPECT_EQ(rows[1].foundInBooks, "Purchase 2024-05-07 · voucher second · Cash");

  // Across a bank ledger and parties sharing different words, input order decides; a voucher sharing two
  // words is still taken once.
  std::vector<GstBvpRow> mixed{document({.name = "Acme Steel Traders"}), document({.name = "Acme Steel Traders"}),
                               document({.name = "Acme Steel Traders"}),
                               voucher({.gstin = "", .party = "Zenith Cargo", .number = "z"}),
                               voucher({.gstin = "", .party = "Steel House", .number = "s"}),
                               voucher({.gstin = "", .party = "Acme Steel", .number = "as"}),
                               voucher({.gstin = "", .party = "HDFC Bank A/c 50200012345678", .number = "b"})};
  markExplainedRows(mixed);
  EXPECT_EQ(mixed[0].foundInBooks, "Purchase 2024-05-07 · voucher s · Steel House");
  EXPECT_EQ(mixed[1].foundInBooks, "Purchase 2024-05-07 · voucher as · Acme Steel");
  EXPECT_EQ(mixed[2].foundInBooks, "Purchase 2024-05-07 · voucher b · HDFC Bank A/c 50200012345678");
}

TEST(GstExplainedRows, JournalWithoutGstSettles) {
  // Both conditions are needed: the row must be a journal and must state a tax of 0. An unstated
  // tax (-1) on a journal does not settle, nor does a purchase with a tax of 0.
  std::vector<GstBvpRow> rows{voucher({.gst = -1, .journal = true}), voucher({.gst = 0, .journal = true}),
                              voucher({.gst = 0})};
  markExplainedRows(rows);
  EXPECT_FALSE(rows[0].settlementNotBill);
  EXPECT_TRUE(rows[1].settlementNotBill);
  EXPECT_FALSE(rows[2].settlementNotBill);
}

TEST(GstExplainedRows, ReverseChargeOneTwoAndMonthSum) {
  // Under reverse charge the supplier's document carries no tax, so its value equals its taxable
  // value, and the vouchers are compared with that 10000.
  const Document rc{.value = 10000, .tax = 0, .taxable = 10000, .reverseCharge = true};
  auto free = [](double value, const QString& date, const QString& number) {
    return voucher({.date = date, .value = value, .gst = 0, .number = number});
  };

  // The voucher is 1.5 over the taxable value and 13 days later, and still counts as the booking.
  std::vector<GstBvpRow> one{document(rc), free(10001.5, "2024-05-20", "9")};
  markExplainedRows(one);
  EXPECT_EQ(one[0].foundInBooks, "reverse charge · booked without GST · Purchase 2024-05-20 · voucher 9");
  EXPECT_FALSE(one[0].reverseChargeOpen);

  // Both vouchers fit, one exactly and one 1.5 below. With two candidates none is chosen, not even
  // the exact one, and the document stays open with no text.
  std::vector<GstBvpRow> two{document(rc), free(10000, "2024-05-20", "9"), free(9998.5, "2024-05-21", "10")};
  markExplainedRows(two);
  EXPECT_TRUE(two[0].reverseChargeOpen);
  EXPECT_EQ(two[0].foundInBooks, "");

  // Three vouchers in the document's month add up to its taxable value; one in June does not count.
  std::vector<GstBvpRow> month{document(rc), free(4000, "2024-05-02", "1"), free(3000, "2024-05-31", "2"),
                               free(3000, "2024-05-15", "3"), free(500, "2024-06-01", "4")};
  markExplainedRows(month);
  EXPECT_EQ(month[0].foundInBooks, "reverse charge · booked without GST as 3 vouchers in May 2024 totalling ₹10000.00");

  // One voucher of 4000 neither matches the 10000 nor adds up to it, so the document is reported
  // as open.
  std::vector<GstBvpRow> single{document(rc), free(4000, "2024-05-02", "1")};
  markExplainedRows(single);
  EXPECT_TRUE(single[0].reverseChargeOpen);

  // Nothing to search with: open at once, even with a fitting voucher beside it.
  Document noGstin = rc;
  noGstin.gstin = "  ";
  Document noDate = rc;
  noDate.date = "2024-13-01";
  Document noTaxable = rc;
  noTaxable.taxable = 0;
  for (const Document& d : {noGstin, noDate, noTaxable}) {
    std::vector<GstBvpRow> rows{document(d), free(10000, "2024-05-07", "1")};
    markExplainedRows(rows);
    EXPECT_TRUE(rows[0].reverseChargeOpen);
    EXPECT_EQ(rows[0].foundInBooks, "");
  }
}

TEST(GstExplainedRows, SeparateValueAndTaxVouchers) {
  const Document bill{.name = "Acme", .value = 11800, .tax = 1800, .taxable = 10000};
  // A part voucher has no GSTIN and no stated tax, and its party shares no word with Acme. That
  // keeps it from being found as a single voucher, so a result here comes from adding up the
  // parts.
  auto part = [](double value, const QString& number, const QString& party = QStringLiteral("Kite Freight"),
                 int days = 0) { return voucher({.gstin = "", .party = party, .date = daysAfter(days), .value = value, .gst = -1, .number = number}); };

  // The taxable value is booked as 10000 and the tax of 1800 as two equal halves of 900. The text
  // names the value voucher first, then the halves.
  std::vector<GstBvpRow> halves{document(bill), part(10000, "1"), part(900, "2"), part(900, "3")};
  markExplainedRows(halves);
  EXPECT_EQ(halves[0].foundInBooks, "booked as 3 separate vouchers to 'Kite Freight' · voucher 1 + voucher 2 + voucher 3");

  // The tax voucher comes first in the input, but the text still puts the value voucher v before
  // it.
  std::vector<GstBvpRow> full{document(bill), part(1800, "t"), part(10000, "v")};
  markExplainedRows(full);
  EXPECT_EQ(full[0].foundInBooks, "booked as 2 separate vouchers to 'Kite Freight' · voucher v + voucher t");

  // The two halves win; the full-tax voucher is left alone.
  std::vector<GstBvpRow> both{document(bill), part(10000, "1"), part(900, "2"), part(900, "3"), part(1800, "4")};
  markExplainedRows(both);
  EXPECT_EQ(both[0].foundInBooks, "booked as 3 separate vouchers to 'Kite Freight' · voucher 1 + voucher 2 + voucher 3");

  // Cases that must give no answer. With three vouchers of 900 it is unclear which two are the
  // halves; with two parties each set fits in full, so neither is preferred; and 10000 + 1800
  // makes 11800, not 11900.
  const std::vector<std::pair<const char*, std::vector<GstBvpRow>>> nothing{
      {"three halves", {document(bill), part(10000, "1"), part(900, "2"), part(900, "3"), part(900, "4")}},
      {"two parties", {document(bill), part(10000, "1"), part(1800, "2"), part(10000, "3", "Lark Cargo"),
                       part(1800, "4", "Lark Cargo")}},
      {"31 days out", {document(bill), part(10000, "1"), part(1800, "2", "Kite Freight", 31)}},
      {"value does not add up", {document({.name = "Acme", .value = 11900, .tax = 1800, .taxable = 10000}),
                                 part(10000, "1"), part(1800, "2")}},
  };
  // The structured binding copies the rows, which is needed because the table is const and
  // markExplainedRows writes to the rows it is given.
  for (auto [name, rows] : nothing) {
    markExplainedRows(rows);
    EXPECT_EQ(rows[0].foundInBooks, "") << name;
  }
  // 30 days is still a candidate.
  std::vector<GstBvpRow> edge{document(bill), part(10000, "1"), part(1800, "2", "Kite Freight", 30)};
  markExplainedRows(edge);
  EXPECT_NE(edge[0].foundInBooks, "");
}

TEST(GstExplainedRows, TaxNotClaimed) {
  struct Case {
    Pair p;
    double want;
  };
  // Values may differ by 1 but not by 1.01, and a portal tax of 10 is too small to report while
  // 10.01 is reported. Books GST of at least half the portal tax leaves nothing to report: 900 of
  // 1800 gives 0, but 899.99 gives 1800 - 899.99 = 900.01. An unstated GST and reverse charge give
  // 0 as well.
  for (const Case& c : std::initializer_list<Case>{
           {{}, 1800},
           {{.booksValue = 11801}, 1800},
           {{.booksValue = 11801.01}, 0},
           {{.booksValue = 110, .portalValue = 110, .portalTax = 10}, 0},
           {{.booksValue = 110, .portalValue = 110, .portalTax = 10.01}, 10.01},
           {{.booksGst = 900}, 0},
           {{.booksGst = 899.99}, 900.01},
           {{.booksGst = -1}, 0},
           {{.reverseCharge = true}, 0}}) {
    std::vector<GstBvpRow> rows{matched(c.p)};
    EXPECT_EQ(markExplainedRows(rows), "");
    // The amount is a difference of doubles, such as 1800 - 899.99, which need not be exact in
    // binary, so it is compared within a small margin.
    EXPECT_NEAR(rows[0].taxNotClaimed, c.want, 1e-9) << c.p.booksValue << " " << c.p.booksGst << " " << c.p.portalTax;
  }
}

TEST(GstExplainedRows, UnreadableTaxHeadsStopTaxNotClaimedButNotTheMarks) {
  // One inter-state bill with tax beside one intra-state bill without any is enough to make the
  // books' tax figures count as unreadable. The last three rows are there to show which marks are
  // still made.
  std::vector<GstBvpRow> rows{matched({.booksGst = 1800, .interState = true}), matched({.booksGst = 0}),
                              document({.value = 11799.60}), voucher({.value = 11800.40}),
                              voucher({.gst = 0, .journal = true})};
  const QString why = markExplainedRows(rows);
  EXPECT_TRUE(why.startsWith("The books side reported input tax on 1 inter-state bills and on NOT ONE of 1 intra-state bills"))
      << why.toStdString();
  // The same pair alone would give 1800, as in the test above; the reason returned as text goes
  // together with leaving the amount at 0.
  EXPECT_EQ(rows[1].taxNotClaimed, 0);
  EXPECT_TRUE(rows[2].sameBillUnpaired);
  EXPECT_TRUE(rows[4].settlementNotBill);
  // The form used by the join gives the same reason on rows that are already marked. It returns an
  // optional, which equals the text only when it holds a value.
  EXPECT_EQ(gstExplainRowsForJoin(rows), why);
}

TEST(GstExplainedRows, MonthLabel) {
  // Input without a year and a month from 1 to 12 comes back unchanged, the empty text included.
  // 20240004 gives Apr 2024, so the month is not simply the two characters after the year.
  const std::vector<std::pair<QString, QString>> cases{
      {"202404", "Apr 2024"}, {"202503", "Mar 2025"}, {"202413", "202413"}, {"202400", "202400"},
      {"20244", "20244"},     {"", ""},               {"20240004", "Apr 2024"}, {"2024-04", "2024-04"},
      {"2024ab", "2024ab"},   {"202412", "Dec 2024"}};
  for (const auto& [in, want] : cases) EXPECT_EQ(gstMonthLabel(in), want) << in.toStdString();
}

// The join hands every row to the callback and fills each row's count of books vouchers under its GSTIN.
TEST(GstExplainedRows, ThroughTheJoin) {
  using namespace gst_fixtures;
  const auto books = gstBooksSide({
      book({.gstin = G, .reference = "A-1", .value = 11800, .gst = 1800, .date = "2024-05-07", .party = "Acme"}),
      book({.gstin = " " + G.toLower(), .reference = "A-9", .value = 500, .gst = 90, .date = "2024-05-09", .party = "Acme"}),
      book({.gstin = H, .reference = "K-4", .value = 23600.40, .gst = 3600, .date = "2024-06-01", .party = "Kite"}),
  });
  // A1 has its voucher in the books and A2 has none. K-5 differs from K-4 in number and is 19 days
  // later, so the join leaves both unpaired, but 23600.40 and 23599.60 round to the same rupee. Z1
  // belongs to a supplier the books do not know.
  const auto portal = gstPortalSide(
      QStringLiteral("2024-25"), {},
      {filed({.gstin = G, .number = "A1", .date = "07-05-2024", .value = 11800, .tax = 1800, .name = "Acme"}),
       filed({.gstin = G, .number = "A2", .date = "08-05-2024", .value = 2360, .tax = 360, .name = "Acme"}),
       filed({.gstin = H, .number = "K-5", .date = "20-06-2024", .value = 23599.60, .tax = 3600, .name = "Kite"}),
       filed({.gstin = "27ZZZZZ9999Z1Z5", .number = "Z1", .date = "08-05-2024", .value = 100, .tax = 18})});
  const auto join = gstJoinBooksAndPortal(portal.fyStart, portal.count, gstExplainRowsForJoin, books.noGstin,
                                          portal.docs, books.withSupplierGstin);
  // An empty optional means the callback had no reason to stop; the marks themselves are in the
  // rows.
  EXPECT_FALSE(join.explained.has_value());
  // Returns a reference into join.rows, so there is no null to return for an absent row and the
  // lookup throws instead.
  auto row = [&](const QString& portalNo) -> const GstBvpRow& {
    for (const auto& r : join.rows)
      if (r.portalInvoiceNo == portalNo) return r;
    throw std::runtime_error("no row");
  };
  // Rows of unclaimed documents carry the portal number in invoiceNo too, so the bucket is checked
  // to be sure that a voucher's row is returned.
  auto voucherRow = [&](const QString& invoiceNo) -> const GstBvpRow& {
    for (const auto& r : join.rows)
      if (r.invoiceNo == invoiceNo && r.bucket() == GstBucket::missingInPortal) return r;
    throw std::runtime_error("no row");
  };
  EXPECT_EQ(row("A2").supplierVouchersInBooks, 2);  // both Acme vouchers, one written in small letters
  EXPECT_EQ(row("A1").supplierVouchersInBooks, 2);
  EXPECT_EQ(row("Z1").supplierVouchersInBooks, 0);
  EXPECT_EQ(row("K-5").supplierVouchersInBooks, 1);
  // The books voucher dated 2024-06-01 and the document of 20 June are one bill left on both lists.
  EXPECT_TRUE(row("K-5").sameBillUnpaired);
  EXPECT_TRUE(voucherRow("K-4").sameBillUnpaired);
  // A voucher's own row is counted along with the others of its supplier, so A-9 sees 2, itself
  // and A-1.
  EXPECT_EQ(voucherRow("A-9").supplierVouchersInBooks, 2);
}

}  // namespace gst_explain_test
