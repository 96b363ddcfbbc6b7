// The engine's records read outside input with fixed defaults; these pin the reading rules, the one
// format error, the row's settle-once state and the small rule functions built on them.
#include "core/errors.h"
#include "gst_recon/gst_book_row.h"
#include "gst_recon/gst_books_rules.h"
#include "gst_recon/gst_bvp_row.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_correction_rows.h"
#include "gst_recon/gst_money.h"
#include "gst_recon/gst_portal_collapse.h"
#include "gst_recon/gst_portal_doc.h"
#include "gst_recon/gst_portal_flags.h"
#include "gst_recon/gst_wording.h"

#include <gtest/gtest.h>
#include <array>
#include <numeric>
#include <random>
#include <tuple>

namespace gst_records_test {

using namespace gst_recon;

GstDocPtr doc(const char* json) { return GstDoc::make(Json::parse(json)); }

TEST(GstDoc, ReadersKeepIntegersApartFromRealsAndTextApartFromFlags) {
  const auto d = doc(R"({"docNo":12,"docDate":12.0,"supplierName":null,"isAmendment":"true","reverseCharge":true,
    "igst":"12.5","cgst":12,"sgst":true,"totalTax":1e21,"taxRates":[18,"5",null,12.5,{"x":1}],
    "docType":"inv","section":["a",1],"returnPeriod":0.1})");
  EXPECT_EQ(d->docNo(), "12");
  EXPECT_EQ(d->docDate(), "12.0");
  EXPECT_EQ(d->supplierName(), "");
  EXPECT_EQ(d->supplierGstin(), "");
  EXPECT_FALSE(d->isAmendment());  // the text "true" is not the flag
  EXPECT_TRUE(d->reverseCharge());
  EXPECT_DOUBLE_EQ(d->igst(), 0);  // a number written as text reads 0
  EXPECT_DOUBLE_EQ(d->cgst(), 12);
  EXPECT_DOUBLE_EQ(d->sgst(), 0);
  EXPECT_EQ(d->taxRates(), (QList<double>{18, 12.5}));
  EXPECT_EQ(d->docTypeLabel(), "inv");  // case matters
  EXPECT_EQ(d->returnPeriod(), "0.1");
  EXPECT_EQ(doc(R"({"docType":"BOE"})")->docTypeLabel(), "Import (BoE)");
  EXPECT_EQ(doc(R"({"docType":"CN"})")->docTypeLabel(), "Credit note");
  EXPECT_EQ(doc("{}")->docTypeLabel(), "");
  EXPECT_TRUE(doc(R"({"taxRates":null})")->taxRates().isEmpty());
  EXPECT_DOUBLE_EQ(doc(R"({"cgst":90,"sgst":90})")->totalTax(), 0);  // the heads are never added up
}

TEST(GstDoc, RepeatedTextsAreSharedAndEachDocumentKeepsItsOwn) {
  // More distinct names than the shared table has room for, each met twice: every document still reads its
  // own texts, and a text repeated by the next document is one copy.
  std::vector<GstDocPtr> docs;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 6000; ++i) {
      Json m = Json::object();
      m["supplierName"] = "Supplier " + std::to_string(i);
      m["supplierGstin"] = "27AB" + std::to_string(100000 + i);
      m["docDate"] = i % 2 ? Json("01-04-2024") : Json(20240401);
      docs.push_back(GstDoc::make(std::move(m)));
    }
  for (size_t k = 0; k < docs.size(); ++k) {
    const int i = int(k % 6000);
    ASSERT_EQ(docs[k]->supplierName(), QStringLiteral("Supplier %1").arg(i)) << k;
    ASSERT_EQ(docs[k]->supplierGstin(), QStringLiteral("27AB%1").arg(100000 + i)) << k;
    ASSERT_EQ(docs[k]->docDate(), i % 2 ? QStringLiteral("01-04-2024") : QStringLiteral("20240401")) << k;
  }
  EXPECT_TRUE(docs[1]->docDate().isSharedWith(docs[3]->docDate()));
  EXPECT_EQ(docs[2]->returnPeriod(), "");
}

TEST(GstDoc, MalformedTaxRatesFailOnlyTheirOwnRead) {
  for (const char* bad : {R"({"docNo":"A-9","supplierName":"Ravi Traders","taxRates":18})",
                          R"({"docNo":"A-9","supplierName":"Ravi Traders","taxRates":"18"})",
                          R"({"docNo":"A-9","supplierName":"Ravi Traders","taxRates":{"a":1}})"}) {
    const auto d = doc(bad);  // the document itself reads
    EXPECT_EQ(d->docNo(), "A-9");
    try {
      (void)d->taxRates();
      ADD_FAILURE() << "tax rates read from " << bad;
    } catch (const FormatError& e) {
      // The error names the document, so one bad row can be found in a register of thousands.
      EXPECT_TRUE(e.userMessage().contains("A-9") && e.userMessage().contains("Ravi Traders")) << e.userMessage().toStdString();
    }
  }
  for (const char* bad : {"[1]", "\"x\""}) EXPECT_THROW(doc(bad), FormatError) << bad;
  // One such document leaves the rest of the register readable.
  const auto docs = gstRegisterDocs(Json::parse(R"({"rows":[{"docNo":"1","igst":9},{"docNo":"2","taxRates":5}]})"));
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_DOUBLE_EQ(docs[0]->igst(), 9);
  EXPECT_EQ(docs[0]->taxRates(), QList<double>{});
  EXPECT_THROW((void)docs[1]->taxRates(), FormatError);
  EXPECT_THROW(gstRegisterDocs(Json::parse(R"({"rows":[{"docNo":"1"},1]})")), FormatError);
  EXPECT_EQ(gstRegisterDocs(Json::parse(R"({"rows":null})")).size(), 0u);
  EXPECT_EQ(gstRegisterDocs(Json::parse(R"({"rows":[{"docNo":"1"},{"docNo":"2"}]})")).size(), 2u);
}

// Documents made together read as each made alone, and outlive the list they came in.
TEST(GstDoc, MadeTogetherReadAsMadeAlone) {
  std::mt19937 rng(7);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  std::vector<Json> maps;
  for (int i = 0; i < 300; ++i) {
    Json m = Json::object();
    m["docNo"] = "B/" + std::to_string(pick(50));
    if (pick(3)) m["docDate"] = pick(2) ? "01-04-2024" : "20240402";
    if (pick(2)) m["docType"] = std::array{"INV", "CN", "DN"}[size_t(pick(3))];
    m["supplierGstin"] = "27AB" + std::to_string(pick(40));
    if (pick(4)) m["supplierName"] = "Supplier " + std::to_string(pick(40));
    if (pick(3) == 0) m["section"] = "b2ba";
    m["totalTax"] = pick(100000) / 100.0;
    if (pick(2)) m["cgst"] = pick(5000) / 100.0;
    m["isAmendment"] = pick(5) == 0;
    maps.push_back(std::move(m));
  }
  std::vector<size_t> asked;
  auto together = GstDoc::makeAll(maps.size(), [&](size_t i) {
    asked.push_back(i);
    return maps[i];
  });
  ASSERT_EQ(together.size(), maps.size());
  std::vector<size_t> inOrder(maps.size());
  std::iota(inOrder.begin(), inOrder.end(), size_t(0));
  EXPECT_EQ(asked, inOrder);  // each map once, just before its document
  for (size_t i = 0; i < maps.size(); ++i) {
    const auto alone = GstDoc::make(maps[i]);
    const GstDoc& t = *together[i];
    ASSERT_EQ(t.map(), alone->map()) << i;
    EXPECT_EQ(std::tuple(t.docNo(), t.docDate(), t.docType(), t.supplierGstin(), t.supplierName(), t.section()),
              std::tuple(alone->docNo(), alone->docDate(), alone->docType(), alone->supplierGstin(),
                         alone->supplierName(), alone->section()))
        << i;
    EXPECT_EQ(std::tuple(t.totalTax(), t.cgst(), t.isAmendment()),
              std::tuple(alone->totalTax(), alone->cgst(), alone->isAmendment()))
        << i;
  }
  // One document kept holds the block: it still reads once the list is gone.
  const GstDocPtr kept = together[123];
  together = {};
  EXPECT_EQ(kept->map(), maps[123]);
  EXPECT_EQ(kept->docNo(), QString::fromStdString(maps[123]["docNo"].get<std::string>()));
  EXPECT_TRUE(GstDoc::makeAll(0, [](size_t) { return Json::object(); }).empty());
  // A register row that is not a record is named by its place.
  try {
    (void)gstRegisterDocs(Json::parse(R"({"rows":[{"docNo":"1"},{"docNo":"2"},1]})"));
    ADD_FAILURE() << "a register with a bare number read";
  } catch (const FormatError& e) {
    EXPECT_TRUE(e.userMessage().contains("document 3")) << e.userMessage().toStdString();
  }
}

TEST(GstDoc, ValueFallsBackToTaxablePlusTax) {
  EXPECT_DOUBLE_EQ(gstPortalDocValue(*doc(R"({"invoiceValue":0,"taxableValue":1000,"totalTax":180})")), 1180);
  EXPECT_DOUBLE_EQ(gstPortalDocValue(*doc(R"({"invoiceValue":-500,"taxableValue":1000,"totalTax":180})")), 1180);
  EXPECT_DOUBLE_EQ(gstPortalDocValue(*doc(R"({"invoiceValue":1180.01,"taxableValue":1000,"totalTax":180})")), 1180.01);
  EXPECT_DOUBLE_EQ(gstPortalDocValue(*doc(R"({"taxableValue":-1000})")), -1000);
  const auto p = GstPortalDoc::from(*doc(R"({"supplierGstin":"G","docNo":"N","taxableValue":10,"totalTax":2,"isAmendment":true})"));
  EXPECT_EQ(p.supplierGstin, "G");
  EXPECT_DOUBLE_EQ(p.value, 12);
  EXPECT_TRUE(p.isAmendment);
}

TEST(GstDoc, GettersReadThroughACarriedCopysReaders) {
  const auto kept = doc(R"({"docNo":"A1","taxableValue":100,"itcAvailable":"","taxRates":[5]})");
  const CarriedGstDoc carried(kept, {{"itcAvailable", false, QStringLiteral("N")}, {"invoicedAfterCancellation", true, {}}});
  EXPECT_EQ(carried.docNo(), "A1");
  EXPECT_EQ(carried.itcAvailable(), "N");
  EXPECT_TRUE(carried.invoicedAfterCancellation());
  EXPECT_EQ(carried.s("invoicedAfterCancellation"), "true");
  EXPECT_DOUBLE_EQ(carried.taxableValue(), 100);
  EXPECT_EQ(carried.taxRates(), QList<double>{5});
  EXPECT_DOUBLE_EQ(gstPortalDocValue(carried), 100);
}

TEST(GstBookRow, ReadsAmountsHeadsAndTexts) {
  auto read = [](const char* j) { return gstBookRowFromMap(Json::parse(j)); };
  auto [flag, row] = read(R"({"gst":180,"gst_cgst":90,"gst_sgst":90,"gst_igst":0,"voucher_type":"Exps Pur","base_type":"",
      "all_credit":-1180.50,"date":"2024-05-07T10:00:00","voucher_number":7,"party_ledger_name":"  Acme  "})");
  EXPECT_FALSE(flag);
  ASSERT_TRUE(row.heads);
  EXPECT_DOUBLE_EQ(row.heads->cgst, 90);
  EXPECT_DOUBLE_EQ(row.heads->igst, 0);
  EXPECT_DOUBLE_EQ(row.value, 1180.5);
  EXPECT_EQ(row.baseType, "Exps Pur");
  EXPECT_EQ(row.date, "2024-05-07T10:00:00");
  EXPECT_EQ(row.voucherNumber, "7");
  EXPECT_EQ(row.partyLedgerName, "  Acme  ");  // texts are not trimmed
  EXPECT_TRUE(row.primary());
  EXPECT_TRUE(gstIsBooksUniverseRow(row));

  EXPECT_TRUE(read(R"({"gst":180,"gst_cgst":90,"gst_sgst":89.98,"gst_igst":0})").first);
  EXPECT_FALSE(read(R"({"gst":180,"gst_cgst":90,"gst_sgst":89.995,"gst_igst":0})").second.heads == std::nullopt);
  const auto partial = read(R"({"gst":180,"gst_cgst":1,"gst_sgst":1})");
  EXPECT_FALSE(partial.first);
  EXPECT_FALSE(partial.second.heads);
  // Heads present with null values read 0 and still count as sent.
  EXPECT_TRUE(read(R"({"gst":180,"gst_cgst":null,"gst_sgst":null,"gst_igst":null})").first);
  EXPECT_TRUE(read(R"({"gst":180,"gst_cgst":"NaN","gst_sgst":0,"gst_igst":0})").first);

  EXPECT_DOUBLE_EQ(read(R"({"all_credit":"1180.50"})").second.value, 1180.5);
  EXPECT_DOUBLE_EQ(read(R"({"all_credit":" 1.1805e3 "})").second.value, 1180.5);
  // Thousands separators read 0, as the server's engine reads them; the next amount then wins.
  EXPECT_DOUBLE_EQ(read(R"({"all_credit":"1,180.50","total_amount":99})").second.value, 99);
  EXPECT_DOUBLE_EQ(read(R"({"all_credit":"word","amount":""})").second.value, 0);
  // Words read 0 like any other word, and so do digits past a double's range; the next amount then wins.
  for (const char* word : {"Infinity", "-Infinity", "+Infinity", "NaN", "1e400", " -1E999 "}) {
    const Json map{{"all_credit", word}, {"party_credit", 0}, {"total_amount", 250}, {"gst", word}};
    const auto row = gstBookRowFromMap(map).second;
    EXPECT_DOUBLE_EQ(row.value, 250) << word;
    EXPECT_DOUBLE_EQ(row.gst, 0) << word;
    EXPECT_FALSE(gstParseDecimal(QString::fromLatin1(word))) << word;
  }

  EXPECT_DOUBLE_EQ(read(R"({"all_credit":0,"party_credit":-500,"total_amount":700})").second.value, 500);
  EXPECT_THROW(gstBookRowFromMap(Json::array()), FormatError);

  GstBookRow custom;
  custom.voucherType = custom.baseType = "Bills In";
  custom.rootReserved = "Purchase";
  EXPECT_TRUE(gstIsBooksUniverseRow(custom));
  EXPECT_TRUE(custom.primary());
  GstBookRow sales;
  sales.voucherType = sales.baseType = sales.rootReserved = "Sales";
  EXPECT_FALSE(gstIsBooksUniverseRow(sales));
  EXPECT_FALSE(sales.primary());
}

TEST(GstBvpRow, SettlesOnceAndKeepsTheJoinsBucket) {
  GstBvpRow row({.bucket = GstBucket::missingInBooks, .booksValue = 10000, .portalValue = 10500});
  EXPECT_EQ(row.published(), GstBucket::missingInBooks);
  EXPECT_FALSE(row.withdrawn());
  EXPECT_EQ(row.correctionWhy(), "");
  EXPECT_DOUBLE_EQ(row.difference(), -500);
  EXPECT_TRUE(row.gstClaimed);
  EXPECT_DOUBLE_EQ(row.booksGst, -1);
  EXPECT_EQ(row.matchKind, MatchKind::exact);
  EXPECT_FALSE(row.portalWarning());

  row.resolveAs(GstBucket::matched, "");  // an empty sentence leaves the row open
  EXPECT_EQ(row.published(), GstBucket::matched);
  row.resolveAs(std::nullopt, "Filed twice.");
  EXPECT_TRUE(row.withdrawn());
  row.resolveAs(GstBucket::matched, "Another reason.");
  EXPECT_TRUE(row.withdrawn());
  EXPECT_EQ(row.correctionWhy(), "Filed twice.");
  EXPECT_EQ(row.bucket(), GstBucket::missingInBooks);

  EXPECT_EQ(textForm(GstBucket::matched), "GstBucket.matched");
  EXPECT_EQ(wireName(MatchKind::wrongGstinByValueDate), "wrongGstinByValueDate");
  EXPECT_EQ(matchKindFromWire("pan"), MatchKind::pan);
  EXPECT_EQ(matchKindFromWire("Pan"), std::nullopt);
  EXPECT_EQ(kAllMatchKinds.size(), 11u);
}

TEST(GstBvpRow, RareTextsSurviveCopiesAndMovesAndStayApart) {
  GstBvpRow row({.bucket = GstBucket::missingInBooks, .itcNotAvailableReason = "POS rule", .supplierCancelledOn = "2024-06-01"});
  row.setSupersededBy("A1-R");
  row.setSupersededByVoucher("V9");
  row.setMergedFromVouchers("V1 + V2");
  row.setMergedIntoPortalInvoice("INV-7");
  auto expectAll = [](const GstBvpRow& r, const char* superseded) {
    EXPECT_EQ(r.supersededBy(), superseded);
    EXPECT_EQ(r.supersededByVoucher(), "V9");
    EXPECT_EQ(r.mergedFromVouchers(), "V1 + V2");
    EXPECT_EQ(r.mergedIntoPortalInvoice(), "INV-7");
    EXPECT_EQ(r.itcNotAvailableReason(), "POS rule");
    EXPECT_EQ(r.supplierCancelledOn(), "2024-06-01");
  };
  GstBvpRow copy = row;
  copy.setSupersededBy("B2-R");
  copy.resolveAs(std::nullopt, "Replaced on the portal.");
  expectAll(row, "A1-R");  // the copy holds its own texts
  expectAll(copy, "B2-R");
  EXPECT_FALSE(row.withdrawn());
  EXPECT_EQ(row.correctionWhy(), "");

  GstBvpRow plain({.bucket = GstBucket::matched});
  plain = copy;
  expectAll(plain, "B2-R");
  EXPECT_EQ(plain.correctionWhy(), "Replaced on the portal.");
  std::vector<GstBvpRow> moved;
  moved.push_back(std::move(plain));
  expectAll(moved[0], "B2-R");

  // Empty texts read the same as none, and a row without any still settles.
  GstBvpRow none({.bucket = GstBucket::missingInPortal, .itcNotAvailableReason = "", .supplierCancelledOn = ""});
  none.setMergedFromVouchers("");
  EXPECT_EQ(none.mergedFromVouchers(), "");
  EXPECT_EQ(none.itcNotAvailableReason(), "");
  none.resolveAs(GstBucket::matched, "Found in the books.");
  EXPECT_EQ(none.correctionWhy(), "Found in the books.");
  EXPECT_EQ(none.supersededBy(), "");
}

TEST(GstPortalFlags, OneWarningByPrecedence) {
  EXPECT_TRUE(gstCreditBarred(" no "));
  EXPECT_TRUE(gstCreditBarred("N"));
  EXPECT_FALSE(gstCreditBarred("NA"));
  EXPECT_FALSE(gstCreditBarred("No."));
  auto w = gstPortalWarning(true, " No ", " Blocked u/s 17(5) ", "2024-01-01", "Not Filed ");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->kind, GstPortalWarningKind::creditBarred);
  EXPECT_EQ(w->sentence,
            "CREDIT CANNOT BE TAKEN ON THIS BILL. The portal marks it unavailable: Blocked u/s 17(5). Record the "
            "purchase if it is genuinely missing from your books, but do NOT claim the tax on it.");
  w = gstPortalWarning(true, "Y", "", "", "");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->label, "supplier was deregistered");
  EXPECT_TRUE(w->sentence.startsWith("This supplier's GST registration was cancelled and this bill is dated AFTER that."));
  w = gstPortalWarning(false, "Y", "", "", "NOT FILED ");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->kind, GstPortalWarningKind::supplierNotFiled3B);
  EXPECT_FALSE(gstPortalWarning(false, "Y", "", "", "not yet filed"));
}

TEST(GstBooksRules, NotesMonthsValuesAndYears) {
  EXPECT_EQ(gstUncomparedNote({{"Credit note", {3, 12500.0}}}), "3 credit notes \u00b7 \u20b9 12.5 K tax not compared");
  EXPECT_EQ(gstUncomparedNote({{"Credit note", {3, 12500.0}}, {"Debit note", {1, 450}}, {"Import (BoE)", {0, 9}}}),
            "3 credit notes \u20b9 12.5 K \u00b7 1 debit note \u20b9 450 \u2014 not compared");
  EXPECT_EQ(gstUncomparedNote({{"Import (BoE)", {2, 0}}}), "2 import (boe)s \u00b7 \u20b9 0 tax not compared");
  EXPECT_EQ(gstUncomparedNote({{" ", {1, 5}}}), "1 other document \u00b7 \u20b9 5 tax not compared");
  EXPECT_EQ(gstUncomparedNote({{"Credit note", {0, 5}}}), "");

  EXPECT_EQ(monthsBooksLookUnsynced({{"202404", 4}, {"202405", 5}}, {{"202404", 10}, {"202405", 10}, {"202406", 9}}),
            QStringList{"202404"});

  EXPECT_DOUBLE_EQ(gstBooksInvoiceValue(0, 1180, -1180, 0), 1180);
  EXPECT_DOUBLE_EQ(gstBooksInvoiceValue(std::nan(""), 5, 0, 0), 5);
  EXPECT_DOUBLE_EQ(gstBooksInvoiceValue(0, 0, 0, 0), 0);

  const QStringList years{"2022-23", "2023-24", "2024-25"};
  EXPECT_EQ(defaultMatchYear(years, Json::parse(R"({"starting_from":"2023-04-01","ending_at":"2024-03-31"})")), "2023-24");
  EXPECT_EQ(defaultMatchYear(years, Json::parse(R"({"ending_at":"2023-03-31"})")), "2022-23");
  EXPECT_EQ(defaultMatchYear(years, Json::parse(R"({"starting_from":"20250401","ending_at":"20260331"})")), "2024-25");
  EXPECT_EQ(defaultMatchYear(years, Json()), "2024-25");
  EXPECT_EQ(defaultMatchYear(years, Json::parse(R"({"starting_from":"2023-06-01T00:00:00Z"})")), "2024-25");
  EXPECT_FALSE(gstBooksDate(Json("not a date")));
  EXPECT_FALSE(gstBooksDate(Json("2024-02-30")));
  EXPECT_TRUE(gstBooksDate(Json("2024-02-29 10:30:00+05:30")));

  EXPECT_FALSE(gstBooksPortalMismatch("", {"27AAA"}));
  EXPECT_FALSE(gstBooksPortalMismatch("27AAA", {" ", ""}));
  EXPECT_FALSE(gstBooksPortalMismatch(" 27aaa ", {"27AAA"}));
  EXPECT_TRUE(gstBooksPortalMismatch("27AAA", {"29BBB"}));
}

TEST(GstMoney, IndianAndCompactTexts) {
  EXPECT_EQ(gstIndianMoney(1234567.5), "12,34,567.50");
  EXPECT_EQ(gstIndianMoney(123456), "1,23,456.00");
  EXPECT_EQ(gstIndianMoney(999), "999.00");
  EXPECT_EQ(gstIndianMoney(-2500), "-2,500.00");
  EXPECT_EQ(gstIndianMoney(0.125), "0.13");  // exactly half: away from zero
  EXPECT_EQ(gstIndianMoney(1.005), "1.00");  // 1.00499.. in binary
  EXPECT_EQ(gstRsMoney(1234567.891), "Rs 12,34,567.89");
  EXPECT_EQ(gstRsMoney(1234), "Rs 1,234.00");
  EXPECT_EQ(gstRsMoney(999.999), "Rs 1,000.00");
  EXPECT_EQ(gstRsMoney(-52000), "Rs -52,000.00");
  EXPECT_EQ(gstCompact(12345678), "1.23 Cr");
  EXPECT_EQ(gstCompact(250000), "2.50 L");
  EXPECT_EQ(gstCompact(1500), "1.5 K");
  EXPECT_EQ(gstCompact(999.5), "1000");
  EXPECT_EQ(gstCompact(-2500), "-2.5 K");
  EXPECT_DOUBLE_EQ(gstRoundToPaise(0.125), 0.13);
}

TEST(GstWording, ReasonsAndTierLabels) {
  EXPECT_EQ(gstWrongAmountText(GstWrongAmountReason::truncatedReference),
            "Tally holds a truncated form of the supplier's own reference.");
  EXPECT_TRUE(gstRcmOpenText(GstRcmOpenReason::notFound).startsWith("No voucher for this supplier near this date"));
  GstBvpRow paired({.bucket = GstBucket::amountDiffers, .matchKind = MatchKind::pan});
  EXPECT_EQ(gstTierLabel(paired), "other state GSTIN");
  GstBvpRow noGstin({.bucket = GstBucket::matched, .matchKind = MatchKind::valueSameDay, .noGstinInBooks = true});
  EXPECT_EQ(gstTierLabel(noGstin), "matched by value - no GSTIN in Tally");
  GstBvpRow open({.bucket = GstBucket::missingInPortal, .matchKind = MatchKind::number});
  EXPECT_EQ(gstTierLabel(open), "");
}

TEST(GstCorrectionRows, KeysInOrderWithPaiseAndDates) {
  const auto d = doc(R"({"supplierGstin":" 27abc ","supplierName":" Acme ","docNo":"INV-1","docDate":"31-03-2024",
      "returnPeriod":"042024","taxableValue":0.125,"totalTax":0,"isAmendment":true})");
  const Json row = gstPortalCorrectionRow(*d, "20240401", 0);
  std::vector<std::string> keys;
  for (auto it = row.begin(); it != row.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"gstin", "supplier", "portalInvoiceNo", "portalDate", "returnPeriodRaw",
                                            "portalTaxable", "portalTax", "portalValue", "isAmendment",
                                            "reverseCharge", "amendedFrom", "negligible", "prevYearFiledLate"}));
  EXPECT_EQ(row["gstin"], "27ABC");
  EXPECT_EQ(row["portalDate"], "2024-03-31");
  EXPECT_DOUBLE_EQ(row["portalTaxable"].get<double>(), 0.13);
  EXPECT_EQ(row["negligible"], true);
  EXPECT_EQ(row["prevYearFiledLate"], false);  // negligible documents are never late

  const auto late = gstPortalCorrectionRow(*doc(R"({"invoiceValue":10.01,"docDate":"2024-03-31"})"), "20240401", 50);
  EXPECT_EQ(late["prevYearFiledLate"], true);
  EXPECT_DOUBLE_EQ(late["amendedFrom"].get<double>(), 50);
  const auto undated = gstPortalCorrectionRow(*doc(R"({"invoiceValue":500,"docDate":"soon"})"), "20240401", 0);
  EXPECT_EQ(undated["portalDate"], "");
  EXPECT_EQ(undated["prevYearFiledLate"], true);  // the empty text sorts first

  GstBvpRow r({.bucket = GstBucket::missingInBooks, .gstin = " 27x ", .date = "20240507", .booksValue = 1.005});
  const Json b = gstBooksCorrectionRow(r);
  EXPECT_EQ(b["gstin"], "27X");
  EXPECT_EQ(b["bookDate"], "2024-05-07");
  EXPECT_DOUBLE_EQ(b["booksGst"].get<double>(), -1);
  EXPECT_EQ(b.size(), 8u);
}

// A row's text member reads as its JSON text form whatever it holds: ASCII (read straight across), UTF-8
// with a leading byte-order mark or characters past ASCII, numbers, flags, null, a missing key, a non-object.
TEST(GstCorrectionRows, TextMembersReadAsTheirTextForm) {
  const std::string bom = "\xEF\xBB\xBFINV/1";
  const Json row = {{"ascii", "INV/2024-25/0001"}, {"empty", ""},        {"rupee", "\xE2\x82\xB9 12"},
                    {"emoji", "\xF0\x9F\x98\x80x"}, {"bom", bom},         {"integer", 12},
                    {"real", 12.5},               {"flag", true},       {"none", nullptr},
                    {"list", Json::array({1, "a"})}, {"control", "a\tb\x01"}};
  for (const char* key : {"ascii", "empty", "rupee", "emoji", "bom", "integer", "real", "flag", "none", "list", "control", "missing"}) {
    EXPECT_EQ(s(row, key), json::textOf(row, key)) << key;
    EXPECT_EQ(s(row, key).isNull(), json::textOf(row, key).isNull()) << key;
  }
  EXPECT_EQ(s(row, "rupee"), QString::fromUtf8("\xE2\x82\xB9 12"));
  EXPECT_EQ(s(row, "bom"), QChar(0xFEFF) + QStringLiteral("INV/1"));
  EXPECT_EQ(s(Json::array({"x"}), "x"), QString());
}

// The facts made beside a portal row are what reading that row gives, member by member, whatever the
// document holds: texts to trim or upper-case, characters past ASCII, empty and missing fields, odd dates.
TEST(GstCorrectionRows, BillFactsMadeWithoutTheRowReadAsTheRowDoes) {
  const char* docs[] = {
      R"({"supplierGstin":" 27abcde1234f1z5 ","supplierName":" Acme ","docNo":"INV-1","docDate":"31-03-2024",
          "returnPeriod":"032024","taxableValue":100.005,"totalTax":18,"isAmendment":true,"reverseCharge":true})",
      R"({"supplierGstin":"","supplierName":"श्री Traders","docNo":"﻿INV/₹","docDate":"soon",
          "invoiceValue":9.99})",
      R"({"docNo":12,"docDate":"2024-04-01","invoiceValue":"250","returnPeriod":null})",
      R"({})",
  };
  for (const char* text : docs) {
    const auto d = doc(text);
    const GstBillFacts made = gstPortalBillFacts(*d, "20240401", 40.004);
    const Json row = gstPortalCorrectionRow(*d, "20240401", 40.004);
    const GstBillFacts read = gstReadBillFacts(row);
    // Made over the document's kept texts, the facts read the same.
    const GstBillFacts kept = gstPortalBillFactsOfKept(*d, "20240401", 40.004);
    EXPECT_EQ(kept.portalInvoiceNo, made.portalInvoiceNo) << text;
    EXPECT_EQ(kept.portalInvoiceNo.isNull(), made.portalInvoiceNo.isNull()) << text;
    EXPECT_EQ(std::tuple(kept.gstinKey, kept.portalDate, kept.day, kept.portalValue, kept.prevYearFiledLate),
              std::tuple(made.gstinKey, made.portalDate, made.day, made.portalValue, made.prevYearFiledLate))
        << text;
    for (const auto& [a, b] : {std::pair{made.gstin, read.gstin}, {made.gstinKey, read.gstinKey}, {made.gstinUpper, read.gstinUpper}, {made.supplier, read.supplier},
                               {made.portalInvoiceNo, read.portalInvoiceNo}, {made.portalDate, read.portalDate},
                               {made.returnPeriodRaw, read.returnPeriodRaw}}) {
      EXPECT_EQ(a, b) << text;
      EXPECT_EQ(a.isNull(), b.isNull()) << text;
    }
    EXPECT_EQ(made.gstinKey, s(row, "gstin").trimmed().toUpper()) << text;
    EXPECT_EQ(made.gstinUpper, s(row, "gstin").toUpper()) << text;
    EXPECT_EQ(made.day, day(s(row, "portalDate"))) << text;
    for (const auto& [a, b] : {std::pair{made.portalTaxable, read.portalTaxable}, {made.portalTax, read.portalTax},
                               {made.portalValue, read.portalValue}, {made.amendedFrom, read.amendedFrom}})
      EXPECT_EQ(a, b) << text;
    EXPECT_EQ(made.isAmendment, isTrue(row, "isAmendment")) << text;
    EXPECT_EQ(made.reverseCharge, isTrue(row, "reverseCharge")) << text;
    EXPECT_EQ(made.negligible, isTrue(row, "negligible")) << text;
    EXPECT_EQ(made.prevYearFiledLate, isTrue(row, "prevYearFiledLate")) << text;
  }
  const GstBillFacts first = gstPortalBillFacts(*doc(docs[0]), "20240401", 0);
  EXPECT_EQ(first.gstin, "27ABCDE1234F1Z5");
  EXPECT_EQ(first.portalDate, "2024-03-31");
  EXPECT_EQ(first.day, day("20240331"));
  EXPECT_TRUE(first.reverseCharge);
}

}  // namespace gst_records_test
