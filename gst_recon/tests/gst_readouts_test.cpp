// The small read-outs of a reconciliation: the month table, the documents left out of the comparison, the
// count consistency check and the register summary.
#include "gst_recon/gst_explain.h"
#include "gst_recon/gst_recon_consistency.h"
#include "gst_recon/gst_register_summary.h"
#include "gst_recon/gst_summary_model.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace gst_readouts_test {

using namespace gst_recon;

// The year argument 2024 stands for April 2024 to March 2025, so index 0 is April, index 9 is
// January and index 11 is March.
TEST(GstMonthSummaries, TwelveMonthsFromAprilWithStates) {
  // Set against the portal's 110,000, the May and June amounts fall on either side of a 50,000
  // difference: 160,000 is exactly 50,000 apart and 159,999.99 is one paisa less. The two entries
  // of 99 lie one month beyond each end of the year, where a window shifted by a month would pick
  // them up.
  const QHash<QString, double> booksTax{{"202405", 160000}, {"202406", 159999.99}, {"202407", 1}, {"202503", 7},
                                        {"202504", 99}, {"202403", 99}};
  const QHash<QString, double> portalTax{{"202405", 110000}, {"202406", 110000}, {"202407", 900000}};
  const QHash<QString, qint64> booksDocs{{"202405", 3}, {"202603", 5}};
  const QHash<QString, qint64> portalDocs{{"202502", 4}};
  // Both books maps come before the year and both portal maps after it. The unsynced list may name
  // months outside the year: 202604 adds no row.
  const auto months = gstMonthSummaries(booksDocs, booksTax, 2024, portalDocs, portalTax, {"202407", "202604"});
  // An assertion that stops the test, because the lines below index up to 11 and would read past
  // the end of a shorter list.
  ASSERT_EQ(months.size(), 12u);
  QStringList keys;
  for (const auto& m : months) keys << m.yyyymm;
  // The extra parentheses are needed: without them the preprocessor would split the macro's
  // arguments at the commas inside the braces.
  EXPECT_EQ(keys, (QStringList{"202404", "202405", "202406", "202407", "202408", "202409", "202410", "202411",
                               "202412", "202501", "202502", "202503"}));
  EXPECT_EQ(months[0], (GstMonthSummary{"202404", 0, 0, 0, 0, false}));  // every map lacks April
  EXPECT_EQ(months[1], (GstMonthSummary{"202405", 160000, 110000, 3, 0, false}));
  EXPECT_EQ(months[10].portalDocs, 4);
  EXPECT_EQ(months[11].booksTax, 7);  // March of the next calendar year; 202403 and 202504 are never read
  EXPECT_EQ(gstMonthState(months[0]), GstMonthState::agree);
  EXPECT_EQ(gstMonthState(months[1]), GstMonthState::gap);    // 50,000 apart
  EXPECT_EQ(gstMonthState(months[2]), GstMonthState::agree);  // 49,999.99 apart
  // July is 1 against 900,000, far past the gap limit, yet it reads unsynced, so the unsynced mark
  // is decided before the amounts are compared.
  EXPECT_EQ(gstMonthState(months[3]), GstMonthState::unsynced);
  GstMonthSummary below{"202408", 0, 50000, 0, 0, false};
  EXPECT_EQ(gstMonthState(below), GstMonthState::gap);  // the portal ahead counts as much as the books
  // The difference becomes NaN, and no ordered comparison with NaN holds. The month agrees only
  // while a gap is tested as "at least 50,000"; turning the test round to "below 50,000 agrees"
  // would make this a gap.
  below.booksTax = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(gstMonthState(below), GstMonthState::agree);
  EXPECT_EQ(months[9].label(), "Jan 2025");
}

TEST(GstMonthSummaries, LabelsAndMonthNames) {
  struct Case {
    QString key, label, monthLabel;
  };
  // A key that does not read as a year and a month from 01 to 12 comes back unchanged instead of
  // failing. The two functions part on one key here, 20240004: the summary's label keeps it as it
  // is, while gstMonthLabel gives April.
  for (const Case& c : std::initializer_list<Case>{{"202404", "Apr 2024", "Apr 2024"},
                                                   {"202412", "Dec 2024", "Dec 2024"},
                                                   {"202413", "202413", "202413"},
                                                   {"202400", "202400", "202400"},
                                                   {"2024-04", "2024-04", "2024-04"},
                                                   {"20244", "20244", "20244"},
                                                   {"20240004", "20240004", "Apr 2024"},
                                                   {"2024ab", "2024ab", "2024ab"},
                                                   {"", "", ""}}) {
    EXPECT_EQ((GstMonthSummary{c.key}).label(), c.label) << c.key.toStdString();
    EXPECT_EQ(gstMonthLabel(c.key), c.monthLabel) << c.key.toStdString();
  }
}

TEST(GstUncomparedRows, KnownTypesFirstThenOthersUnclassified) {
  // CN carries tax of 90 but a count of 0, so these eight types give seven rows.
  const auto rows = gstUncomparedRows({{"XYZ", {2, 50}}, {"DN", {1, 18}}, {"CN", {0, 90}}, {"", {1, 5}},
                                       {"BOE", {3, 1000}}, {"  ", {1, 1}}, {"AB", {1, 2}}, {"ABC", {1, 3}}});
  QStringList labels;
  for (const auto& r : rows) labels << r.label;
  // The unknown types follow in text order: empty, then blanks, then AB, ABC and XYZ. The empty
  // and the blank type share a label but stay two rows, and their counts are not merged.
  EXPECT_EQ(labels, (QStringList{"Debit note", "Import - bill of entry", "Document with no type - not classified",
                                 "Document with no type - not classified", "AB - not classified",
                                 "ABC - not classified", "XYZ - not classified"}));
  EXPECT_EQ(rows[0].effect, "ADDS to your credit");
  EXPECT_TRUE(rows[0].known);
  EXPECT_EQ(rows[0].count, 1);
  EXPECT_EQ(rows[1].effect, "ADDS to your credit (IGST paid at customs)");
  EXPECT_EQ(rows[1].tax, 1000);
  EXPECT_FALSE(rows[2].known);
  EXPECT_EQ(rows[2].count, 1);
  EXPECT_EQ(rows[6].effect,
            "UNKNOWN - this tool does not know what this document does to your credit. Do not act on it without asking.");
  EXPECT_EQ(rows[6].count, 2);
  const auto notes = gstUncomparedRows({{"CN", {4, 720}}});
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].label, "Credit note");
  EXPECT_EQ(notes[0].effect, "REDUCES your credit");
  // A row needs a count above zero, whether its type is known or not; the tax beside it does not
  // bring it back.
  EXPECT_TRUE(gstUncomparedRows({{"CN", {0, 720}}, {"X", {-1, 1}}}).empty());
}

TEST(GstReconConsistency, ThreeIdentitiesAndTheLine) {
  // books 10 = skipped 2 + usable 7 + journal duplicates 1; buckets 3/2/2; 5 documents of the year.
  auto check = [](qint64 books, const QSet<int>& paired, qint64 noGstinPairs = 0, qint64 missingInPortal = 3) {
    // With the defaults the sums are 10 = 2 + 7 + 1 for the books, 7 = 3 + 2 + 2 for the usable
    // rows over the buckets, and 5 = 2 + 3 for the year's documents, paired plus missing in the
    // books.
    return gstReconConsistencyFailure(books, 2, 2, 3, missingInPortal, 5, 1, noGstinPairs, paired, 2, 7);
  };
  EXPECT_EQ(check(10, {0, 1}), std::nullopt);
  EXPECT_EQ(check(10, {0, 1, 5}), std::nullopt);  // position 5 is past the year's documents
  // Only the books sum breaks here, 11 against 2 + 7 + 1, but the message still lists every count.
  EXPECT_EQ(check(11, {0, 1}),
            "CONSISTENCY FAILURE: books=11 usable=7 skipped=2 journalDupes=1 buckets=3/2/2/3 inFy=5 pairedFy=2 "
            "noGstinPairs=0");
  // A pair made without a GSTIN adds a books-side row and a pair: still consistent.
  EXPECT_EQ(check(10, {0, 1}, 1, 4), std::nullopt);
  // The buckets now hold 4 + 2 + 2 = 8 rows against 7 usable ones, and no pair without a GSTIN
  // accounts for the extra row.
  EXPECT_EQ(check(10, {0, 1}, 0, 4),
            "CONSISTENCY FAILURE: books=10 usable=7 skipped=2 journalDupes=1 buckets=4/2/2/3 inFy=5 pairedFy=2 "
            "noGstinPairs=0");
  // One paired and three missing make 4, short of the year's 5; in the next check three and three
  // make 6.
  EXPECT_TRUE(check(10, {0}).has_value());     // a document of the year neither paired nor missing
  EXPECT_TRUE(check(10, {0, 1, 2}).has_value());  // one both paired and missing
}

GstDocPtr doc(const char* text) { return GstDoc::make(Json::parse(text)); }

TEST(GstRegisterSummary, EmptyListGivesZeroBlocks) {
  const Json s = gstSummariseRegister({});
  std::vector<std::string> keys;
  for (auto it = s.begin(); it != s.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"total", "byDocType", "bySource", "net", "suppliers", "itcBlocked",
                                            "supplier3BNotFiled", "amendments", "reverseCharge", "taxHeadMismatch",
                                            "valueDoesNotTie", "afterCancellation", "superseded", "supersededTotal"}));
  const Json zero = Json::parse(R"({"count":0,"taxableValue":0.0,"igst":0.0,"cgst":0.0,"sgst":0.0,"cess":0.0,
                                     "totalTax":0.0,"invoiceValue":0.0})");
  // The dumped texts are compared because the JSON library treats 0 and 0.0 as equal, which would
  // hide a count turned real or an amount turned integer.
  EXPECT_EQ(s["total"].dump(), zero.dump());  // count the integer 0, amounts the real 0.0, in this order
  EXPECT_EQ(s["supersededTotal"].dump(), zero.dump());
  EXPECT_EQ(s["net"].dump(), R"({"taxableValue":0.0,"totalTax":0.0})");
  // The type is checked as well, since a JSON null also reports itself empty.
  EXPECT_TRUE(s["byDocType"].empty() && s["byDocType"].is_object());
  EXPECT_EQ(s["superseded"], 0);
  EXPECT_EQ(s["valueDoesNotTie"], 0);
}

TEST(GstRegisterSummary, SupersededCountedButNotSummedExceptInNet) {
  const Json s = gstSummariseRegister({
      doc(R"({"docType":"INV","source":"2B","supplierGstin":"27ABCDE1234F1Z5","taxableValue":1000,"igst":180,
              "totalTax":180,"invoiceValue":1180,"signedTaxableValue":1000,"signedTotalTax":180,"valueTiesOut":true,
              "itcAvailable":"No","supplierFiledGstr3B":"Not filed"})"),
      doc(R"({"docType":"INV","source":"2B","supplierGstin":"27abcde1234f1z5","taxableValue":900,"igst":162,
              "totalTax":162,"invoiceValue":1062,"signedTaxableValue":900,"signedTotalTax":162,"isSuperseded":true,
              "isAmendment":true,"itcAvailable":"N","supplierFiledGstr3B":"not filed","valueTiesOut":"true"})"),
      doc(R"({"source":"2A","taxableValue":-100,"totalTax":-18,"cess":2.5,"signedTaxableValue":-100,
              "signedTotalTax":-18,"itcAvailable":"no","valueTiesOut":true,"reverseCharge":true,
              "taxHeadMismatch":true,"invoicedAfterCancellation":true})"),
  });
  // The count takes in all three documents, while the amounts beside it come from two: 1000 - 100
  // = 900 taxable and 180 - 18 = 162 tax.
  EXPECT_EQ(s["total"]["count"], 3);
  EXPECT_EQ(s["total"]["taxableValue"].get<double>(), 900);  // the superseded 900 is left out
  EXPECT_EQ(s["total"]["totalTax"].get<double>(), 162);
  EXPECT_EQ(s["total"]["cess"].get<double>(), 2.5);
  EXPECT_EQ(s["superseded"], 1);
  EXPECT_EQ(s["supersededTotal"]["count"], 1);
  EXPECT_EQ(s["supersededTotal"]["invoiceValue"].get<double>(), 1062);
  // The groups follow the same rule as the total: two INV documents are counted, but only the
  // first one's 1000 is summed.
  EXPECT_EQ(s["byDocType"]["INV"]["count"], 2);
  EXPECT_EQ(s["byDocType"]["INV"]["taxableValue"].get<double>(), 1000);
  EXPECT_EQ(s["byDocType"][""]["count"], 1);  // no docType sums under the empty text
  // 2A would come first if the keys were sorted.
  EXPECT_EQ(s["bySource"].begin().key(), "2B");  // in order of first occurrence
  EXPECT_EQ(s["bySource"]["2B"]["count"], 2);
  // The net adds the signed fields of all three: 1000 + 900 - 100 = 1800 taxable, and 180 + 162 -
  // 18 = 324 tax.
  EXPECT_EQ(s["net"]["taxableValue"].get<double>(), 1800);  // superseded signed values included
  EXPECT_EQ(s["net"]["totalTax"].get<double>(), 324);
  EXPECT_EQ(s["suppliers"], 2);  // two case forms of one GSTIN; a document without one adds nothing
  EXPECT_EQ(s["itcBlocked"], 1);          // "No" only, not "N" or "no"
  EXPECT_EQ(s["supplier3BNotFiled"], 1);  // "Not filed" only
  // The one amendment is the superseded document, so being superseded does not take a document out
  // of this count.
  EXPECT_EQ(s["amendments"], 1);
  EXPECT_EQ(s["reverseCharge"], 1);
  EXPECT_EQ(s["taxHeadMismatch"], 1);
  EXPECT_EQ(s["valueDoesNotTie"], 1);  // the text "true" is no flag
  EXPECT_EQ(s["afterCancellation"], 1);
}

TEST(GstRegisterSummary, RoundsHalfUpOnceAtTheEnd) {
  struct Case {
    double x, want;
  };
  // Halves go towards positive infinity, not away from zero: 0.125 and -0.125 are exact in binary
  // and give 0.13 and -0.12. The double nearest 1.005 lies just below it, so it is no half and
  // rounds down.
  for (const Case& c : std::initializer_list<Case>{{0.125, 0.13}, {-0.125, -0.12}, {1.005, 1.0},
                                                   {-2.5, -2.5}, {-0.126, -0.13}, {0, 0}})
    EXPECT_EQ(gstRound2(c.x), c.want) << c.x;
  // Three documents of 0.004 total 0.012: rounded once, 0.01; rounded per document it would be 0.
  const Json s = gstSummariseRegister({doc(R"({"igst":0.004,"signedTotalTax":0.004})"),
                                       doc(R"({"igst":0.004,"signedTotalTax":0.004})"),
                                       doc(R"({"igst":0.004,"signedTotalTax":0.004})")});
  EXPECT_EQ(s["total"]["igst"].get<double>(), 0.01);
  // The net is summed from the signed fields, apart from the total block, so its single rounding
  // is checked separately.
  EXPECT_EQ(s["net"]["totalTax"].get<double>(), 0.01);
}

}  // namespace gst_readouts_test
