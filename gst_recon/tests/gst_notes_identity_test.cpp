// Credit and debit notes of both sides compared per supplier GSTIN, and a supplier's several identities.
#include "gst_recon/gst_note_reconciliation.h"
#include "gst_recon/gst_supplier_identity.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_notes_identity_test {

using namespace gst_recon;

// Builds small books vouchers and portal documents as JSON, runs the note comparison and the
// identity map over them, and pins the rows, sentences and totals that come back. The builders
// place the whole books tax in cgst, so a case needs one figure per voucher. rowOf finds a note
// row by its GSTIN, while identity rows are read by position, so their order is part of what is
// pinned. Sentences and dumps are compared character by character: a change of wording, key order
// or rounding shows up here.
const char* const G = "27ABCDE1234F1Z5";
const char* const G2 = "29ABCDE1234F1Z3";  // the same PAN in another state
const char* const H = "27PQRST6789K1Z2";

// The tax is Json and not a double so that a case can hand over text such as " 40 " as well as a
// number.
Json bookNote(const char* gstin, Json tax, const char* type = "Credit Note", const char* ledger = "Acme Traders") {
  return Json{{"voucher_type", type}, {"party_gstin", gstin}, {"party_ledger_name", ledger}, {"cgst", tax}, {"sgst", 0}, {"igst", 0}};
}

Json filedNote(const char* gstin, Json tax, const char* type = "CN", const char* name = "Acme Portal") {
  return Json{{"supplierGstin", gstin}, {"supplierName", name}, {"totalTax", tax}, {"docType", type}};
}

// The result points into rows, so that vector has to outlive it and stay unchanged. A GSTIN
// without a row gives nullptr.
const Json* rowOf(const std::vector<Json>& rows, const char* gstin) {
  for (const Json& r : rows)
    if (r["gstin"] == gstin) return &r;
  return nullptr;
}

TEST(GstNotes, ReadingsAndTolerance) {
  // The difference is books minus portal, so a note held by the portal alone comes out negative.
  struct Case {
    std::vector<Json> books, portal;
    const char* reading;
    double difference;
  };
  // The tolerance is one percent of the amount, at least 0.05 and at most 2. For 100 it is 1, so
  // 99.5 agrees; for 1000 one percent would be 10, but the cap of 2 makes 990 differ. The 0.05
  // case sits exactly on the floor and reads as agreed although the portal holds nothing: the
  // tolerance is tested before a side is called empty.
  for (const Case& c : std::vector<Case>{
           {{bookNote(G, 100)}, {filedNote(G, 99.5)}, "agreed", 0.5},
           {{bookNote(G, 1000)}, {filedNote(G, 990)}, "amounts differ", 10},  // tolerance capped at 2
           {{bookNote(G, 3)}, {}, "books only", 3},                           // tolerance 0.05
           {{bookNote(G, 0.05)}, {}, "agreed", 0.05},
           {{}, {filedNote(G, "12.50")}, "portal only", -12.5},
           {{bookNote(G, " 40 ", "Debit Note")}, {filedNote(G, 40, "DN")}, "agreed", 0}}) {
    const auto rows = gstNoteReconcile(c.books, c.portal);
    // Fatal, because the next lines index row 0.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["reading"], c.reading);
    EXPECT_DOUBLE_EQ(rows[0]["difference"].get<double>(), c.difference);
  }
}

TEST(GstNotes, WhatCountsAsANote) {
  // The books type is compared exactly: another case or a blank at either end makes it no note. Of
  // these six vouchers that leaves the one with the blank GSTIN and the one of H.
  const std::vector<Json> books{bookNote(G, 10, "credit note"), bookNote(G, 10, " Credit Note"), bookNote(G, 10, "Credit Note "),
                                bookNote(G, 10, "Purchase"), bookNote("  ", 10), bookNote(H, 10, "Debit Note")};
  EXPECT_EQ(gstBooksNotes(books).size(), 2u);
  // Portal types are read more loosely than books types: "cn" in small letters is a credit note,
  // and BOE still counts as a filed note although it is neither credit nor debit.
  const auto rows = gstNoteReconcile(books, {filedNote("", 10), filedNote(G, 25, "BOE"), filedNote(G, 5, "cn")});
  ASSERT_EQ(rows.size(), 2u);  // the blank GSTIN makes no row on either side
  const Json& g = *rowOf(rows, G);
  EXPECT_EQ(g["reading"], "portal only");
  EXPECT_EQ(g["booksNotes"], 0);
  EXPECT_EQ(g["portalNotes"], 2);
  // 25 of the BOE and 5 of the credit note. The credit and debit figures need not add up to the
  // portal total, as the BOE is in neither.
  EXPECT_EQ(g["portalTax"], 30.0);
  EXPECT_EQ(g["portalCreditNotes"], 1);
  EXPECT_EQ(g["portalCreditNoteTax"], 5.0);
  EXPECT_EQ(g["portalDebitNotes"], 0);
  // No books note counted for G, so the name comes from the portal.
  EXPECT_EQ(g["supplier"], "Acme Portal");
  EXPECT_EQ(rowOf(rows, H)->at("reading"), "books only");
  const Json totals = gstNoteTotals(rows);
  // Comparing the dump pins the order of the keys along with the values. booksTax is 10 and not
  // 20, because totals are taken from the rows and the blank GSTIN has none.
  EXPECT_EQ(totals.dump(), R"({"suppliers":2,"agreed":0,"books only":1,"portal only":1,"amounts differ":0,)"
                           R"("booksTax":10.0,"portalTax":30.0,"difference":-20.0,"toReview":2})");
}

TEST(GstNotes, RowKeysSentencesAndSamePan) {
  // G is in the books only and G2 on the portal only, with the same ten PAN characters, so each
  // should point at the other. H is on both sides and must point nowhere.
  const auto rows = gstNoteReconcile({bookNote(G, 1234567.5), bookNote(H, 1000, "Debit Note", "Kite"), bookNote("27ABC", 3)},
                                     {filedNote(G2, 20, "CN", "Acme South"), filedNote(H, 990, "DN")});
  ASSERT_EQ(rows.size(), 4u);
  std::vector<std::string> keys;
  for (auto it = rows[0].begin(); it != rows[0].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"gstin", "supplier", "booksNotes", "booksTax", "portalNotes", "portalTax",
                                            "portalCreditNotes", "portalCreditNoteTax", "portalDebitNotes",
                                            "portalDebitNoteTax", "difference", "reading", "alsoUnder", "sentence"}));
  const Json& books = *rowOf(rows, G);
  EXPECT_EQ(books["alsoUnder"], Json::array({G2}));
  // Amounts are grouped the Indian way: the last three digits, then pairs, so 1234567.5 prints as
  // 12,34,567.50.
  EXPECT_EQ(books["sentence"],
            "Acme Traders: your books hold notes worth Rs 12,34,567.50 and your supplier has filed none. Ask the supplier "
            "to file, or check the entry. Note: the other side holds notes for what looks like the same supplier under "
            "29ABCDE1234F1Z3 - check whether these are one party before treating this as a gap.");
  const Json& portal = *rowOf(rows, G2);
  EXPECT_EQ(portal["alsoUnder"], Json::array({G}));
  EXPECT_EQ(portal["sentence"],
            "Acme South: your supplier has filed notes worth Rs 20.00 and your books hold none. If those notes reverse "
            "credit, that credit may still be claimed in your books. Note: the other side holds notes for what looks like "
            "the same supplier under 27ABCDE1234F1Z5 - check whether these are one party before treating this as a gap.");
  const Json& differs = *rowOf(rows, H);
  EXPECT_EQ(differs["alsoUnder"], Json::array());
  // With a name on both sides the books ledger, Kite, is used and not the portal's Acme Portal.
  EXPECT_EQ(differs["sentence"], "Kite: notes do not agree - books Rs 1,000.00, portal Rs 990.00, difference Rs 10.00 more in your books.");
  EXPECT_EQ(rowOf(rows, "27ABC")->at("alsoUnder"), Json::array());  // too short to carry a PAN
  // The sentence drops the minus of the difference and tells the side in words; money itself keeps
  // the sign, as the check on -20 below shows.
  EXPECT_EQ(gstNoteSentence("amounts differ", "X", {}, 5, 15, -10), "X: notes do not agree - books Rs 5.00, portal Rs 15.00, difference Rs 10.00 more on the portal.");
  EXPECT_EQ(gstNoteSentence("agreed", "X", {}, 100, 99.5, 0.5), "X: credit and debit notes agree - books Rs 100.00, portal Rs 99.50.");
  EXPECT_EQ(notes::money(-20), "Rs -20.00");
  EXPECT_EQ(gstPanOf(G), "ABCDE1234F");
  // Anything but a full GSTIN gives an empty text here, unlike panOf, which hands a 14-character
  // text back unchanged.
  EXPECT_EQ(gstPanOf("27ABCDE1234F1Z"), "");
}

Json voucherOf(const char* gstin, const char* ledger, Json tax) {
  return Json{{"party_gstin", gstin}, {"party_ledger_name", ledger}, {"cgst", tax}, {"sgst", 0}, {"igst", 0}};
}

Json docOf(const char* gstin, double tax, const char* name = "") {
  return Json{{"supplierGstin", gstin}, {"supplierName", name}, {"totalTax", tax}};
}

TEST(GstIdentity, Kinds) {
  // Empty input gives no rows, yet the totals still hold each kind with a zero, so a reader can
  // look a kind up without testing for it.
  EXPECT_TRUE(gstIdentityMap({}, {}).empty());
  EXPECT_EQ(gstIdentityTotals({}).dump(), R"({"one PAN, several registrations":0,"one GSTIN, several ledgers in Tally":0,)"
                                          R"("one Tally ledger, several GSTINs":0,"GSTIN is not 15 characters":0,"rows":0,"defects":0})");
  // Single identities give nothing; a voucher without tax does not join a GSTIN to a ledger.
  EXPECT_TRUE(gstIdentityMap({voucherOf(G, "Acme", 18), voucherOf(G, "Acme Old", 0), voucherOf(H, "Acme", -5)},
                             {docOf(G, 10)})
                  .empty());

  // One input set for several kinds at once. Kite has one full GSTIN and two short ones; the short
  // ones do not count towards several GSTINs, so it gets only the row for unreadable GSTINs.
  const auto rows = gstIdentityMap(
      {voucherOf(G, "ABC Traders", 18), voucherOf(G, "ABC Traders (Old)", "9"), voucherOf(H, "abc traders", 5),
       voucherOf(H, "ABC TRADERS", 5), voucherOf("27ABCDE1234F1Z", "Kite", 0), voucherOf(G, "Kite", 7),
       voucherOf("99X", "Kite", 1), voucherOf(G2, "Books Only", 4), voucherOf(G2, "Books Only 2", 4)},
      {docOf(G, 100.125, "Acme Portal"), docOf(G2, 50), docOf(G2, 0.004)});
  QStringList kinds;
  for (const Json& r : rows) kinds << QString::fromStdString(r["kind"].get<std::string>() + ":" + r["key"].get<std::string>());
  EXPECT_EQ(kinds, (QStringList{"one PAN, several registrations:ABCDE1234F",
                                "one GSTIN, several ledgers in Tally:" + QString(G),
                                "one GSTIN, several ledgers in Tally:" + QString(H),
                                "one GSTIN, several ledgers in Tally:29ABCDE1234F1Z3",
                                "GSTIN is not 15 characters:Kite"}));
  // The raw sum is 150.129, which rounds to 150.13 to the nearest paisa. The pinned 150.12 shows
  // that the figure is not simply that sum rounded once.
  EXPECT_EQ(rows[0].dump(), R"({"kind":"one PAN, several registrations","key":"ABCDE1234F","members":["27ABCDE1234F1Z5",)"
                            R"("29ABCDE1234F1Z3"],"supplier":"Acme Portal","tax":150.12,"sentence":"PAN ABCDE1234F files )"
                            R"(under 2 registrations: 27ABCDE1234F1Z5, 29ABCDE1234F1Z3. This is one taxpayer in several )"
                            R"(states, not several suppliers - a total for 'this supplier' has to add all of them."})");
  EXPECT_EQ(rows[1]["members"], Json::array({"ABC Traders", "ABC Traders (Old)", "Kite"}));
  EXPECT_EQ(rows[1]["supplier"], "Acme Portal");
  // 18 + 9 + 7 over the three ledgers, the 9 having arrived as text.
  EXPECT_EQ(rows[1]["tax"], 34.0);
  EXPECT_EQ(rows[1]["sentence"], "GSTIN 27ABCDE1234F1Z5 is typed on 3 different Tally ledgers: ABC Traders, ABC Traders "
                                 "(Old), Kite. One taxpayer, several accounts - the reconciliation still matches, but this "
                                 "supplier's balance and ageing are split across them.");
  // The members are sorted, capitals first, and not kept in voucher order, where the small-letter
  // name comes first.
  EXPECT_EQ(rows[2]["members"], Json::array({"ABC TRADERS", "abc traders"}));  // case makes two ledgers
  EXPECT_EQ(rows[2]["supplier"], "ABC TRADERS");  // not on the portal: the first ledger
  EXPECT_EQ(rows[3]["supplier"], "");  // the portal holds the GSTIN, under an empty name
  EXPECT_EQ(rows[4]["members"], Json::array({"27ABCDE1234F1Z", "99X"}));
  // 0 for the 14-character GSTIN, 1 for 99X and 7 for G.
  EXPECT_EQ(rows[4]["tax"], 8.0);  // short GSTINs whatever their tax, and the 15-character one with tax
  EXPECT_EQ(rows[4]["sentence"], "The ledger Kite carries 27ABCDE1234F1Z, 99X, which is not a 15-character GSTIN. It is "
                                 "reported as unreadable rather than grouped with anything: a shortened GSTIN yields a PAN "
                                 "that is not this taxpayer's and could collide with a real one.");

  // Two vouchers of H still make one GSTIN, so the sentence says 2, while the tax adds all three
  // vouchers.
  const auto ledger = gstIdentityMap({voucherOf(G, "Kite", 10), voucherOf(H, "Kite", 5), voucherOf(H, "Kite", 5)}, {});
  ASSERT_EQ(ledger.size(), 1u);
  EXPECT_EQ(ledger[0]["sentence"], "The ledger Kite carries 2 different GSTINs: 27ABCDE1234F1Z5, 27PQRST6789K1Z2. At least "
                                   "one of them is wrong, and a voucher carrying the wrong one cannot match what the "
                                   "supplier filed.");
  EXPECT_EQ(ledger[0]["tax"], 20.0);
  // A GSTIN on the books side only never makes a PAN row.
  EXPECT_TRUE(gstIdentityMap({voucherOf(G, "Acme", 1), voucherOf(G2, "Acme South", 1)}, {docOf(G, 1)}).empty());
}

TEST(GstIdentity, Totals) {
  const auto rows = gstIdentityMap({voucherOf("27AB", "One", 1), voucherOf("27CD", "Two", 1)},
                                   {docOf(G, 1), docOf(G2, 1)});
  ASSERT_EQ(rows.size(), 3u);
  const Json totals = gstIdentityTotals(rows);
  EXPECT_EQ(totals["rows"], 3);
  // The two short GSTINs are defects. One PAN with two registrations is a normal state of affairs
  // and counts as a row only.
  EXPECT_EQ(totals["defects"], 2);
  EXPECT_EQ(totals["one PAN, several registrations"], 1);
  EXPECT_EQ(totals["GSTIN is not 15 characters"], 2);
}

}  // namespace gst_notes_identity_test
