/*
 * Checks how a voucher draft becomes the payload that is queued, for invoices and for plain ledger
 * vouchers. An invoice test fills a draft, lets computeFigures work out the totals and hands both
 * to buildInvoicePayload, so the draft must be complete before the figures are taken. The result
 * holds either a payload or a refusal text. Payloads are compared as short strings or as JSON, and
 * the invoice table also checks that debits equal credits once the goods value is added. Plain
 * vouchers skip the figures and go through buildGenericPayload.
 */
#include "services/voucher_draft/draft_payload.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>

using namespace voucher_draft;
using voucher_queue::VoucherQueuePayload;

namespace {

// The guid doubles as the name, so the expected strings can be read as ledger names. The one
// parent fills the root group and the group path too, which makes the ledger sit directly under a
// top-level group.
LedgerRow ledger(const char* guid, const char* parent, bool billWise = false) {
  LedgerRow l;
  l.ledgerGuid = guid;
  l.name = guid;
  l.parent = parent;
  l.rootGroup = parent;
  l.groupPath = parent;
  l.isBillWise = billWise;
  return l;
}

// Takes the whole GST rate and stores both forms of it: 18 gives 9 + 9 for a sale within the state
// and 18 for one between states. The draft's states then decide which form counts, so the same
// line serves both kinds of case.
ItemLine line(const char* guid, double qty, double rate, double gst, const char* unit = "Nos") {
  ItemLine l;
  l.stockItemGuid = guid;
  l.name = guid;
  l.godownGuid = "main";
  // A null unit leaves the field as ItemLine sets it up; QString is not given the null pointer
  // here.
  if (unit) l.unit = unit;
  l.quantity = qty;
  l.rate = rate;
  l.cgstRate = l.sgstRate = gst / 2;
  l.igstRate = gst;
  l.gstKnown = true;
  return l;
}

const char* kRemoteId = "3f2a9c1e-77b0-4d1a-9e55-0123456789ab";

// An intra-state invoice of a Maharashtra company with its tax and round-off ledgers chosen.
VoucherDraft invoice(const char* primary) {
  VoucherDraft d;
  VoucherTypeRow t;
  t.name = primary;
  t.voucherTypeGuid = QStringLiteral("vt-") + primary;
  t.primaryType = primary;
  d.voucherType = t;
  // Equal states select the CGST and SGST pair. The IGST ledger is filled in as well, so a case
  // can switch to the other tax by changing the place of supply alone.
  d.companyState = "Maharashtra";
  d.placeOfSupply = "Maharashtra";
  d.partyLedger = ledger("party", "Sundry Debtors");
  d.salesLedger = ledger("sales", "Sales Accounts");
  d.cgstLedger = ledger("cgst", "Duties & Taxes");
  d.sgstLedger = ledger("sgst", "Duties & Taxes");
  d.igstLedger = ledger("igst", "Duties & Taxes");
  d.roundOffLedger = ledger("roundoff", "Indirect Expenses");
  d.godowns = {GodownRow{"main", "Main Location"}};
  return d;
}

QueueTexts texts() {
  QueueTexts t;
  t.date = QDate(2025, 4, 5);
  // A fixed id keeps the bill names predictable: its first eight characters, in capitals, appear
  // as 3F2A9C1E in the expected entries.
  t.remoteId = kRemoteId;
  return t;
}

// "guid Dr 1233" per entry, and "[bill name type amount]" after a line with an allocation.
QString entriesText(const VoucherQueuePayload& p) {
  QStringList out;
  for (const auto& e : p.entries) {
    // Twelve significant digits hide the last bits of binary noise, so a sum such as 91.25 prints
    // the same however it was added up.
    QString s = QStringLiteral("%1 %2 %3").arg(e.ledgerGuid, e.isDebit ? "Dr" : "Cr", QString::number(e.amount, 'g', 12));
    for (const auto& b : e.billAllocations)
      s += QStringLiteral(" [%1|%2|%3]").arg(b.name, b.billType, QString::number(b.amount, 'g', 12));
    out << s;
  }
  return out.join(QStringLiteral(", "));
}

QString itemsText(const VoucherQueuePayload& p) {
  QStringList out;
  for (const auto& i : p.items)
    out << QStringLiteral("%1@%2 %3x%4").arg(i.stockItemGuid, i.godownGuid).arg(i.qty).arg(i.rate);
  return out.join(QStringLiteral(", "));
}

// Item lines carry the goods value outside the entries, so the entries alone do not balance. The
// value is added on the credit side for a sale and on the debit side for a purchase. First case:
// 91.25 + 91.25 + 0.5 + 1050 = 1233, the party's debit.
void balanced(const VoucherQueuePayload& p, double stockValue, bool sales) {
  double dr = 0, cr = 0;
  for (const auto& e : p.entries) (e.isDebit ? dr : cr) += e.amount;
  (sales ? cr : dr) += stockValue;
  EXPECT_NEAR(dr, cr, 1e-9) << entriesText(p).toStdString();
}

}  // namespace

TEST(PhoneQueuedPayloads, InvoiceEntriesAndItems) {
  struct Case {
    const char* what;
    const char* primary;
    std::function<void(VoucherDraft&)> setUp;
    QString entries;
    QString items;
    double stockValue;
  };
  // The two lines have different rates so that the tax has to be summed per line: 9% of 1000 is 90
  // and 2.5% of 50 is 1.25, giving 91.25 for each half.
  const auto twoLines = [](VoucherDraft& d) { d.items = {line("widget", 10, 100, 18), line("bolt", 1, 50, 5)}; };
  // The first case worked through: goods 1050 and tax 182.50 make 1232.50, which rounds to 1233,
  // and the 0.50 goes to the round-off ledger. A stockValue of 0 marks a case without items, where
  // the sales ledger has an entry of its own.
  const Case cases[] = {
      {"sales: the items carry the goods, no sales line", "Sales", twoLines,
       "party Dr 1233, cgst Cr 91.25, sgst Cr 91.25, roundoff Cr 0.5", "widget@main 10x100, bolt@main 1x50", 1050},
      {"purchase mirrors it", "Purchase",
       [&](VoucherDraft& d) {
         twoLines(d);
         d.partyLedger = ledger("party", "Sundry Creditors");
         d.salesLedger = ledger("sales", "Purchase Accounts");
       },
       "party Cr 1233, cgst Dr 91.25, sgst Dr 91.25, roundoff Dr 0.5", "widget@main 10x100, bolt@main 1x50", 1050},
      {"amount only at 18%", "Sales",
       [](VoucherDraft& d) {
         d.amountOnly = true;
         d.directAmount = 1000;
         d.directGstRate = 18;
       },
       "party Dr 1180, sales Cr 1000, cgst Cr 90, sgst Cr 90", "", 0},
      {"another state: one IGST line", "Sales",
       [&](VoucherDraft& d) {
         // Setting the place of supply after the items is fine, because the figures are computed
         // once setUp has finished. The two halves of 91.25 become one IGST entry of 182.5.
         twoLines(d);
         d.placeOfSupply = "Gujarat";
       },
       "party Dr 1233, igst Cr 182.5, roundoff Cr 0.5", "widget@main 10x100, bolt@main 1x50", 1050},
      {"a charge on its own side, round-off off", "Sales",
       [](VoucherDraft& d) {
         // The freight is taxed along with the goods though the charge is given no rate here: 9%
         // of 200 is 18 and 9% of 50 is 4.5, so each half is 22.5 and the party owes 250 + 45 =
         // 295.
         d.items = {line("widget", 2, 100, 18)};
         d.applyRoundOff = false;
         ChargeLine freight;
         freight.ledger = ledger("freight", "Indirect Incomes");
         freight.amount = 50;
         d.charges = {freight};
       },
       "party Dr 295, freight Cr 50, cgst Cr 22.5, sgst Cr 22.5", "widget@main 2x100", 200},
      // 5 at 5%: each half is 0.125, which rounds to 0.13; the round-off takes the paisa they add.
      {"halves that round apart still balance", "Sales", [](VoucherDraft& d) { d.items = {line("pin", 1, 5, 5)}; },
       "party Dr 5, cgst Cr 0.13, sgst Cr 0.13, roundoff Dr 0.26", "pin@main 1x5", 5},
      {"the same with round-off off: the party takes it", "Sales",
       [](VoucherDraft& d) {
         // With no round-off entry the party must equal the sum of the rounded lines, 5 + 0.13 +
         // 0.13 = 5.26, and not the unrounded 5.25.
         d.items = {line("pin", 1, 5, 5)};
         d.applyRoundOff = false;
       },
       "party Dr 5.26, cgst Cr 0.13, sgst Cr 0.13", "pin@main 1x5", 5},
      {"a bill-wise party, no reference, no number: the remote id names the bill", "Sales",
       [](VoucherDraft& d) {
         d.items = {line("widget", 1, 100, 0)};
         d.partyLedger->isBillWise = true;
       },
       "party Dr 100 [3F2A9C1E|New Ref|100]", "widget@main 1x100", 100},
      {"a typed reference wins", "Sales",
       [](VoucherDraft& d) {
         d.items = {line("widget", 1, 100, 0)};
         d.partyLedger->isBillWise = true;
         // Both a bill name and a voucher number are given, to show which one wins; the spaces
         // around the name must not reach the payload.
         d.billName = "  INV-7 ";
         d.voucherNumber = "S/12";
       },
       "party Dr 100 [INV-7|New Ref|100]", "widget@main 1x100", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new draft for each case keeps one case's ledgers and switches out of the next.
    VoucherDraft d = invoice(c.primary);
    c.setUp(d);
    const QueuePayloadOutcome out = buildInvoicePayload(d, computeFigures(d), texts());
    // The payload is dereferenced below, so a refusal has to stop here. ASSERT leaves the whole
    // test, which means the cases after a refused one do not run.
    ASSERT_TRUE(out.payload) << out.refusal.toStdString();
    EXPECT_EQ(entriesText(*out.payload), c.entries);
    EXPECT_EQ(itemsText(*out.payload), c.items);
    balanced(*out.payload, c.stockValue, isSalesType(d));
  }
}

TEST(PhoneQueuedPayloads, InvoiceBlocks) {
  VoucherDraft d = invoice("Sales");
  d.items = {line("widget", 1, 100, 0)};
  d.partyLedger->gstin = "27AAAPL1234C1Z5";
  d.partyLedger->mailingState = "Maharashtra";
  d.partyLedger->mailingCountry = "India";
  d.partyLedger->isBillWise = true;
  d.voucherNumber = " S/12 ";
  QueueTexts t = texts();
  t.narration = "  ";
  t.reference = " PO-9 ";
  d.buyerName = "Rao Traders";
  // The address is JSON text holding a list. The blank part is dropped and the others are joined
  // with one space.
  d.buyerAddress = R"(["12 MG Road", " ", "Pune"])";
  // This marker counts as no address, so the key is left out instead of being sent with the marker
  // in it.
  d.consigneeAddress = "Not Applicable";
  const auto out = buildInvoicePayload(d, computeFigures(d), t);
  ASSERT_TRUE(out.payload);
  const Json j = out.payload->toJson();
  EXPECT_EQ(j["voucher_type_guid"], "vt-Sales");
  EXPECT_EQ(j["date"], "20250405");
  EXPECT_EQ(j["voucher_number"], "S/12");
  EXPECT_FALSE(j.contains("narration"));
  EXPECT_EQ(j["reference"], "PO-9");
  EXPECT_EQ(j["sales_ledger_guid"], "sales");
  EXPECT_EQ(j["party"]["buyer_address"], "12 MG Road Pune");
  EXPECT_FALSE(j["party"].contains("consignee_address"));
  EXPECT_EQ(j["party"]["buyer_gstin"], "27AAAPL1234C1Z5");
  // The draft sets a GSTIN but no registration type; the type is filled in for it.
  EXPECT_EQ(j["party"]["gst_registration_type"], "Regular");
  // With no bill name typed, the trimmed voucher number names the bill. The reference PO-9 is set
  // as well and does not take its place.
  EXPECT_EQ(j["party_bill"]["bill_name"], "S/12");
  EXPECT_EQ(j["tax_ledgers"]["round_off_ledger_guid"], "roundoff");
  // No step fills the dispatch or e-way boxes: the block goes out empty and no e-way block at all.
  EXPECT_EQ(j["dispatch"], Json::object());
  EXPECT_FALSE(j.contains("eway"));

  // Not bill-wise: neither an allocation nor a party bill.
  d.partyLedger->isBillWise = false;
  // An unset place of supply must drop its key from the JSON.
  d.placeOfSupply.reset();
  const Json plain = buildInvoicePayload(d, computeFigures(d), t).payload->toJson();
  EXPECT_FALSE(plain.contains("party_bill"));
  EXPECT_TRUE(plain["entries"][0]["bill_allocations"].empty());
  EXPECT_FALSE(plain.contains("place_of_supply"));

  // A distance alone makes the e-way block, with the document's defaults and the company GSTIN.
  d.eway.distance = " 120 ";
  t.companyGstin = " 27aaacv1234f1z9 ";
  const Json eway = buildInvoicePayload(d, computeFigures(d), t).payload->toJson()["eway"];
  EXPECT_EQ(eway, Json::parse(R"({"document_type":"Tax Invoice","sub_type":"Supply","company_gstin":"27AAACV1234F1Z9",
                                  "distance":"120"})"))
      << eway.dump();
}

TEST(PhoneQueuedPayloads, RefusedWhenTheLinesCannotMeetTheTotal) {
  // The Review's total is 101 with nothing to round off, but the lines make 100: refused.
  VoucherDraft d = invoice("Sales");
  d.items = {line("widget", 1, 100, 0)};
  DraftFigures f = computeFigures(d);
  // The figures are altered after they are computed, because a matching draft would not produce
  // such a gap. A round-off ledger is chosen here, yet the missing rupee must not be booked to it.
  f.roundedTotal = 101;
  f.roundOffDelta = 0;
  const auto off = buildInvoicePayload(d, f, texts());
  EXPECT_FALSE(off.payload);
  EXPECT_EQ(off.refusal, "The lines of this voucher do not add up to its total. Check its items and charges.");
  // A paisa left over with no round-off ledger to take it is refused too.
  d.items = {line("pin", 1, 5, 5)};
  d.roundOffLedger.reset();
  d.applyRoundOff = true;
  // The figures must be taken again after the items change. The rounded lines come to 5.26 against
  // a gross total of 5.25.
  f = computeFigures(d);
  f.roundOffDelta = 0;
  f.roundedTotal = f.grossTotal;
  EXPECT_FALSE(buildInvoicePayload(d, f, texts()).payload);
}

TEST(PhoneQueuedPayloads, GenericVoucher) {
  VoucherDraft d;
  VoucherTypeRow t;
  t.name = "Receipt";
  t.voucherTypeGuid = "vt-receipt";
  t.primaryType = "Receipt";
  d.voucherType = t;
  d.ledgers = {ledger("cash", "Cash-in-Hand"), ledger("debtor", "Sundry Debtors", true),
               ledger("other", "Sundry Debtors", true)};
  // Amounts are typed text in this model, so the builder has to parse them; the spaces in " 1000 "
  // below test that.
  EntryModel dr = EntryModel::onSide(true);
  dr.ledgerGuid = "cash";
  dr.amountText = "1500";
  EntryModel cr = EntryModel::onSide(false);
  cr.ledgerGuid = "debtor";
  cr.amountText = " 1000 ";
  cr.billType = "On Account";
  EntryModel cr2 = EntryModel::onSide(false);
  cr2.ledgerGuid = "other";
  cr2.amountText = "500";
  d.entries = {dr, cr, cr2};
  QueueTexts texts_ = texts();
  texts_.narration = "April rent";
  const auto out = buildGenericPayload(d, texts_);
  ASSERT_TRUE(out.payload);
  const VoucherQueuePayload& p = *out.payload;
  // The cash ledger comes first in the entries and is still not taken as the party.
  EXPECT_EQ(p.partyLedgerGuid, "debtor");
  // An "On Account" allocation carries its type as its name. The entry with no bill type chosen
  // becomes a New Ref named from the remote id, and cash, which is not bill-wise, gets no
  // allocation.
  EXPECT_EQ(entriesText(p),
            "cash Dr 1500, debtor Cr 1000 [On Account|On Account|1000], other Cr 500 [3F2A9C1E|New Ref|500]");
  EXPECT_EQ(p.narration, "April rent");
  EXPECT_TRUE(p.applyRoundOff);
  EXPECT_FALSE(p.party || p.dispatch || p.taxLedgers || p.eway || p.salesLedgerGuid);
  EXPECT_TRUE(p.items.empty() && p.charges.empty());
}

TEST(PhoneQueuedPayloads, PaiseRoundHalvesAwayFromZero) {
  // 1.005 is stored slightly below its written value, so multiplying by 100 and rounding would
  // give 1.00. The exact comparison demands 1.01.
  EXPECT_EQ(roundPaise(1.005), 1.01);
  EXPECT_EQ(roundPaise(-0.125), -0.13);
}
