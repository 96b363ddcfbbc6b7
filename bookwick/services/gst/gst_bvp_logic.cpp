/*
 * Turns the rows of a finished books-to-portal comparison into chips, sorted lists, sentences and
 * flat export rows, leaving the rows unchanged. A row's bucket is read in two ways: published(),
 * empty for a withdrawn row, drives the counts in the sentences, while gstListedBucket falls back
 * to the engine's bucket so a withdrawn row still has a place in a list. gstRowExplained feeds the
 * list order, the counts and the actionable flag, so a change there moves all three. The
 * single-bucket list and the export share one key and one sort, listKeyed and sortList.
 */
#include "services/gst/gst_bvp_logic.h"

#include "gst_recon/gst_explain.h"
#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_money.h"
#include "gst_recon/gst_reconciliation_statement.h"
#include "gst_recon/gst_wording.h"
#include "utils/audit_number_formatter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>

using gst_recon::GstBucket;
using gst_recon::GstBvpRow;
using gst_recon::MatchKind;

namespace {

QString num(qint64 n) { return QString::number(n); }

// A double's place in the total order of doubles, larger first: NaN (every NaN alike) above everything,
// 0.0 above -0.0. Lists compare these as whole numbers.
std::uint64_t descendingRank(double x) {
  // NaN is taken out first because its bits may carry either sign and would otherwise land at both
  // ends of the order. No other double reaches rank 0: even +infinity comes out above it.
  if (std::isnan(x)) return 0;
  const auto bits = std::bit_cast<std::uint64_t>(x);
  // A positive number gets its top bit set and a negative one has its bits flipped, so unsigned
  // order follows numeric order; the flip on return puts the larger first. 1.0 (0x3FF0...) becomes
  // 0xBFF0... and then 0x400F..., while -1.0 (0xBFF0...) becomes 0x400F... and then 0xBFF0..., so
  // 1.0 has the lower rank.
  const std::uint64_t ascending = bits >> 63 ? ~bits : bits | (std::uint64_t(1) << 63);
  return ~ascending;
}

// An empty optional equals no bucket, so withdrawn rows drop out of this count.
qint64 countIn(const std::vector<GstBvpRow>& rows, GstBucket bucket) {
  return std::count_if(rows.begin(), rows.end(), [&](const GstBvpRow& r) { return r.published() == bucket; });
}

}  // namespace

// The parentheses alone carry the sign, so the digits come from the absolute value. -0.0 is not
// below zero and prints without them.
QString gstStatementMoney(double amount) {
  const QString text = AuditNumberFormatter::indianNumber(std::fabs(amount));
  return amount < 0 ? u'(' + text + u')' : text;
}

GstBucket gstListedBucket(const GstBvpRow& row) { return row.published().value_or(row.bucket()); }

// Goes by the listed bucket, so a withdrawn row still states what the engine found;
// gstSettledBecause gives the reason it was withdrawn.
QString gstRowWhy(const GstBvpRow& row) {
  switch (gstListedBucket(row)) {
    case GstBucket::missingInPortal:
      return QStringLiteral("Your books hold this bill, and no supplier has reported it against your GSTIN for this year.");
    case GstBucket::amountDiffers:
      return QStringLiteral("Both sides hold this bill and the amounts do not agree.");
    case GstBucket::missingInBooks:
      return QStringLiteral(
          "A supplier reported this bill against your GSTIN, and no purchase voucher was found for it.");
    case GstBucket::matched:
      return QStringLiteral("Both sides hold this bill and the values agree.");
  }
  // The switch has no default on purpose of type checking: a compiler that warns on enum switches
  // will point at a new bucket that has no sentence here.
  return {};
}

QString gstSettledBecause(const GstBvpRow& row) { return row.withdrawn() ? row.correctionWhy().trimmed() : QString(); }

// True when facts on the row already account for it. The first test takes flags and non-empty
// references whatever the bucket; the later two look at the engine's bucket(), so they hold for a
// withdrawn row as well.
bool gstRowExplained(const GstBvpRow& row) {
  if (row.sameBillUnpaired || !row.foundInBooks.isEmpty() || row.settlementNotBill || row.reverseChargeOpen ||
      row.negligible || row.prevYear || row.dupFiling || !row.supersededBy().isEmpty() ||
      !row.mergedFromVouchers().isEmpty() || !row.mergedIntoPortalInvoice().isEmpty())
    return true;
  // gstRowChips (rank 16) and gstExportRow (noGstInBooks) repeat this condition; keep the three
  // alike, or a row's chip and its place in the list will disagree.
  if (row.bucket() == GstBucket::missingInPortal && !row.gstClaimed) return true;
  // The totals differ but the tax agrees within one rupee: 1800.00 against 1800.60 is explained,
  // 1800 against 1802 is not. The sign test comes first because a booksGst of -1 beside a portal
  // tax of 0 is also just 1 apart and would pass as agreement.
  return row.bucket() == GstBucket::amountDiffers && row.booksGst >= 0 &&
         std::fabs(row.booksGst - row.portalTax) <= 1;
}

// Withdrawal is tested first, so a row both withdrawn and explained is 2. The bits in
// ListKeyed::runs rank the two the same way.
int gstListRun(const GstBvpRow& row) {
  if (row.withdrawn()) return 2;
  return gstRowExplained(row) ? 1 : 0;
}

// The conditions are independent and a row can carry several chips, but a row has one matchKind,
// so at most one of the chips that show gstTierLabel appears. An exact match gets no tier chip.
std::vector<GstChip> gstRowChips(const GstBvpRow& row) {
  std::vector<GstChip> chips;
  auto add = [&](int rank, const QString& label) { chips.push_back({label, rank}); };
  const MatchKind kind = row.matchKind;
  if (const auto warning = row.portalWarning()) add(0, warning->label);
  if (row.supplierFiled3B == QLatin1String("Not filed")) add(1, QStringLiteral("3B not filed"));
  if (row.amended) add(2, QStringLiteral("amended by supplier"));
  if (kind == MatchKind::wrongGstinByDoc || kind == MatchKind::wrongGstinByValueDate) add(3, gstTierLabel(row));
  if (row.duplicate) add(4, QStringLiteral("in books twice"));
  if (row.taxNotClaimed > 0)
    add(5, QStringLiteral("credit not claimed · ₹ ") + gst_recon::gstIndianMoney(row.taxNotClaimed));
  if (row.noteEvidence)
    add(6, row.noteEvidence->replacement ? QStringLiteral("reversed & re-issued") : QStringLiteral("credit note, same amount"));
  if (row.dupFiling) add(7, QStringLiteral("possible duplicate filing"));
  if (!row.supersededBy().isEmpty()) add(8, QStringLiteral("replaced by ") + row.supersededBy());
  if (kind == MatchKind::nearValue) add(9, gstTierLabel(row));
  if (kind == MatchKind::pan) add(10, gstTierLabel(row));
  // Asked just of portal-only rows that state both an invoice number and a GSTIN. A count of 12
  // gives "you book this supplier · 12", and 0 gives "supplier never booked".
  if (row.bucket() == GstBucket::missingInBooks && !row.portalInvoiceNo.isEmpty() && !row.gstin.isEmpty())
    add(11, row.supplierVouchersInBooks != 0 ? QStringLiteral("you book this supplier · ") + num(row.supplierVouchersInBooks)
                                             : QStringLiteral("supplier never booked"));
  if (row.reverseChargeOpen) add(12, QStringLiteral("reverse charge — check by hand"));
  if (row.sameBillUnpaired) add(13, QStringLiteral("same bill, both lists"));
  if (!row.foundInBooks.isEmpty()) add(14, QStringLiteral("found in books"));
  if (row.settlementNotBill) add(15, QStringLiteral("payment, not a bill"));
  if (row.bucket() == GstBucket::missingInPortal && !row.gstClaimed) add(16, QStringLiteral("no GST in books"));
  if (row.journalEntry) add(17, QStringLiteral("journal entry"));
  if (row.prevYear) add(18, QStringLiteral("previous year, filed late"));
  if (row.negligible) add(19, QStringLiteral("negligible / cancelled"));
  if (kind == MatchKind::rebound) add(20, gstTierLabel(row));
  if (kind == MatchKind::number) add(21, gstTierLabel(row));
  if (kind == MatchKind::valueSameDay || kind == MatchKind::valueWindow) add(22, gstTierLabel(row));
  // Added in rank order already; the sort keeps that a property of the ranks, not of the lines above.
  std::stable_sort(chips.begin(), chips.end(), [](const GstChip& a, const GstChip& b) { return a.rank < b.rank; });
  return chips;
}

namespace {

// The sort keys sit beside the row's place, packed into two whole numbers: on a large year the rows
// themselves are mostly out of cache, and the comparisons would otherwise read two of them each.
struct ListKeyed {
  std::uint64_t rank;  // the bucket's amount, larger first (descendingRank)
  // Index into the caller's rows, held in 32 bits to keep the key small, so the row count must fit
  // in 32 bits.
  std::uint32_t row;
  // Withdrawn rows last, then explained ones, then (missing in portal) rows whose books claimed no GST.
  std::uint8_t runs;
};
// Each bit outweighs the sum of those below it, so comparing runs as a plain number gives the
// order: explained without GST is 2 + 1 = 3 and still stands before withdrawn, 4.
constexpr std::uint8_t kWithdrawn = 4, kExplained = 2, kNoGstClaimed = 1;
// Asks for what a list reads of a row, the stretch from its flags to its end (the amount it is ordered by,
// what explains it, its buckets), and changes nothing. A pass over a large year's rows, which are read from
// memory rather than the cache, asks kListAhead rows ahead.
void prefetchListFacts(const GstBvpRow& r) {
  // The stretch runs from the negligible member to the end of the struct, so it depends on the
  // member order of GstBvpRow. A list field moved ahead of negligible loses its prefetch, but
  // results stay the same.
  const char* end = reinterpret_cast<const char*>(&r + 1);
  for (const char* at = reinterpret_cast<const char*>(&r.negligible); at < end; at += 64) __builtin_prefetch(at);
}
constexpr size_t kListAhead = 16;

// Expects the row's listed bucket, which decides the amount that ranks it: books value, portal tax
// or unclaimed tax.
ListKeyed listKeyed(const GstBvpRow& r, std::uint32_t at, GstBucket bucket) {
  std::uint64_t rank = 0;
  std::uint8_t runs = (r.withdrawn() ? kWithdrawn : 0) | (gstRowExplained(r) ? kExplained : 0);
  switch (bucket) {
    case GstBucket::missingInPortal:
      rank = descendingRank(r.booksValue);
      if (!r.gstClaimed) runs |= kNoGstClaimed;
      break;
    case GstBucket::missingInBooks: rank = descendingRank(r.portalTax); break;
    case GstBucket::matched: rank = descendingRank(r.taxNotClaimed); break;
    // The rank stays 0, so these rows are ordered by their runs alone and tie within a run.
    case GstBucket::amountDiffers: break;
  }
  return {rank, at, runs};
}

// One bucket's rows (in row order) into list order. Rows that tie on every key keep the order this sort
// has always given them.
void sortList(std::vector<ListKeyed>& list) {
  // Both keys are whole numbers, which gives std::sort the strict ordering it requires even when
  // an amount was NaN; comparing the doubles directly would not. std::sort does not promise row
  // order for ties, so swapping in another algorithm can reorder equal rows.
  std::sort(list.begin(), list.end(), [](const ListKeyed& a, const ListKeyed& b) {
    if (a.runs != b.runs) return a.runs < b.runs;
    return a.rank < b.rank;
  });
}

// The pointers lead into the caller's vector and last as long as it is neither destroyed nor
// reallocated.
std::vector<const GstBvpRow*> rowsOf(const std::vector<ListKeyed>& list, const std::vector<GstBvpRow>& rows) {
  std::vector<const GstBvpRow*> out;
  out.reserve(list.size());
  for (const auto& k : list) out.push_back(&rows[k.row]);
  return out;
}

}  // namespace

std::vector<const GstBvpRow*> gstSortedForList(const std::vector<GstBvpRow>& rows, GstBucket bucket) {
  std::vector<ListKeyed> list;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The bound keeps the index inside the vector; the last kListAhead rows are prefetched by
    // earlier turns and ask for nothing further.
    if (i + kListAhead < rows.size()) prefetchListFacts(rows[i + kListAhead]);
    if (gstListedBucket(rows[i]) == bucket) list.push_back(listKeyed(rows[i], std::uint32_t(i), bucket));
  }
  sortList(list);
  return rowsOf(list, rows);
}

namespace {

// Counts the withdrawn rows that listSentence leaves out, by the engine's bucket, since that is
// where they are listed. The text starts with a space because gstListHeader appends it straight to
// the sentence; with no such row it is empty.
QString settledNote(const std::vector<GstBvpRow>& rows, GstBucket bucket) {
  const qint64 s =
      std::count_if(rows.begin(), rows.end(), [&](const GstBvpRow& r) { return r.withdrawn() && r.bucket() == bucket; });
  if (s == 0) return {};
  return u' ' + num(s) + QStringLiteral(" more ") + (s == 1 ? QStringLiteral("row was") : QStringLiteral("rows were")) +
         QStringLiteral(" resolved by the correction rules and ") + (s == 1 ? QStringLiteral("is") : QStringLiteral("are")) +
         QStringLiteral(" listed at the bottom with the reason — not findings, and not counted as any.");
}

QString listSentence(const std::vector<GstBvpRow>& rows, GstBucket bucket, const QString& fy) {
  switch (bucket) {
    case GstBucket::matched: {
      qint64 m = 0, e = 0;
      for (const auto& r : rows) {
        if (r.published() != GstBucket::matched) continue;
        ++m;
        // An exact match whose books lack the GSTIN is not counted as exact, so it falls under
        // "paired by inference". With 120 matched and 100 exact, the sentence says 100 and 20.
        if (r.matchKind == MatchKind::exact && !r.noGstinInBooks) ++e;
      }
      // Must come before the e == m test: with no matched row both are 0, and the list would claim
      // that books and portal agree.
      if (m == 0)
        return QStringLiteral("Nothing could be paired. Not one document in your books lines up with a portal document for FY ") +
               fy + u'.';
      if (e == m) return QStringLiteral("Your books and the portal agree. Nothing to do.");
      return QStringLiteral("Your books and the portal agree. ") + num(e) +
             QStringLiteral(" matched on the exact invoice number; ") + num(m - e) +
             QStringLiteral(" were paired by inference — matching number, value, date or PAN — and each carries a tag "
                            "saying how. Worth one glance, nothing more.");
    }
    case GstBucket::missingInPortal: {
      // p is the published rows, g those with GST claimed and x the explained ones.
      qint64 p = 0, g = 0, x = 0;
      for (const auto& r : rows) {
        if (r.published() != GstBucket::missingInPortal) continue;
        ++p;
        if (r.gstClaimed) ++g;
        if (gstRowExplained(r)) ++x;
      }
      const QString opening =
          QStringLiteral("You recorded these purchases, but no supplier has reported them to the portal. ");
      if (x == 0) return opening + QStringLiteral("Credit claimed on them is exposed until they file.");
      // n is the rows without GST, which are normally among the explained ones, so x - n is those
      // explained for another reason. With p = 50, g = 40 and x = 15: 35 need a look, 10 posted no
      // GST, 5 more were located or settled otherwise, and all 15 are listed last.
      const qint64 n = p - g;
      QString out = opening + num(p - x) +
                    QStringLiteral(" carry GST in your books and need a look — credit on them is exposed until the "
                                   "supplier files. ") +
                    num(n) + QStringLiteral(" posted no GST (reverse charge, composition, unregistered)");
      if (x - n >= 1) out += QStringLiteral(" and ") + num(x - n) + QStringLiteral(" more were located in the books or settled otherwise");
      return out + QStringLiteral("; all ") + num(x) + QStringLiteral(" are listed last, below the line, for information only.");
    }
    case GstBucket::missingInBooks: {
      qint64 w = 0, x = 0;
      for (const auto& r : rows) {
        if (r.published() != GstBucket::missingInBooks) continue;
        ++w;
        if (gstRowExplained(r)) ++x;
      }
      // Without this case a list with nothing explained would read "the other 0 are not findings".
      // With w = 30 and x = 12 the longer text says 18 need a look and the other 12 do not.
      if (x == 0)
        return QStringLiteral("Suppliers reported these, but there is no matching purchase voucher in Tally. Either the "
                              "entry is missing, or the invoice is not yours.");
      return QStringLiteral("Suppliers reported these, but there is no matching entry in Tally. ") + num(w - x) +
             QStringLiteral(" need a look; the other ") + num(x) +
             QStringLiteral(" are not findings — negligible amendment stubs, previous-year bills reported late, likely "
                            "duplicate filings, reverse charge, or otherwise explained on the row — and are listed last, "
                            "below the line.");
    }
    case GstBucket::amountDiffers:
      return QStringLiteral("Both sides have the invoice but the totals disagree. Sometimes an entry error — but couriers "
                            "and airlines also bill charges outside GST (duties, fees) that never reach the portal, so "
                            "review before correcting anything.");
  }
  return {};
}

}  // namespace

QString gstListHeader(const std::vector<GstBvpRow>& rows, GstBucket bucket, const QString& fy) {
  return listSentence(rows, bucket, fy) + settledNote(rows, bucket);
}

// Does not check that the list is empty; the caller asks for this wording when it is. Matched is
// the one alarming case, because an empty matched list means nothing was paired, while the other
// three being empty is good news.
GstEmptyBucket gstEmptyBucket(const std::vector<GstBvpRow>& rows, GstBucket bucket, const QString& fy) {
  switch (bucket) {
    case GstBucket::matched: {
      // Tells no data at all from data that failed to pair: 12 + 30 + 0 rows in the other buckets
      // gives "while 42 are sitting on the other tabs". Withdrawn rows are not in this sum.
      const qint64 elsewhere = countIn(rows, GstBucket::missingInBooks) + countIn(rows, GstBucket::missingInPortal) +
                               countIn(rows, GstBucket::amountDiffers);
      const QString body =
          elsewhere == 0
              ? QStringLiteral("There is nothing on either side to compare. Check that the company has purchases in "
                               "this year and that its GST returns have been downloaded.")
              : QStringLiteral("Not one document in your books could be paired with a portal document, while ") +
                    num(elsewhere) +
                    QStringLiteral(" are sitting on the other tabs. That is not agreement — it usually means the two "
                                   "sides are different periods, different companies, or the books have not synced.");
      return {true, body, QStringLiteral("Nothing could be matched")};
    }
    case GstBucket::missingInPortal:
      return {false, QStringLiteral("Every purchase in your books has a matching document on the portal for FY ") + fy + u'.',
              QStringLiteral("Every purchase was reported")};
    case GstBucket::amountDiffers:
      return {false, QStringLiteral("Where both sides hold the same invoice, the totals agree."),
              QStringLiteral("No amounts disagree")};
    case GstBucket::missingInBooks:
      return {false, QStringLiteral("Every portal document for FY ") + fy + QStringLiteral(" has a purchase voucher behind it."),
              QStringLiteral("Nothing unaccounted on the portal")};
  }
  return {};
}

// Parts that have nothing to say are left out. A refused run loses the closing claim, since its
// rows were never sorted into the four buckets.
QString gstScopeLine(qint64 vouchers, qint64 portalInvoices, qint64 vouchersWithoutGstin,
                     const QMap<QString, gst_recon::GstUncomparedCount>& leftOut, bool refused) {
  QString out = num(vouchers) + QStringLiteral(" vouchers");
  if (vouchersWithoutGstin >= 1) out += QStringLiteral(" (") + num(vouchersWithoutGstin) + QStringLiteral(" without GSTIN not compared)");
  out += QStringLiteral(" ↔ ") + num(portalInvoices) + QStringLiteral(" portal invoices");
  if (const QString note = gst_recon::gstUncomparedNote(leftOut); !note.isEmpty()) out += QStringLiteral(" · ") + note;
  if (!refused) out += QStringLiteral(" · every compared document in exactly one of the four");
  return out;
}

QString gstStatementStatus(const gst_recon::GstReconciliationStatement* statement) {
  if (!statement) return {};
  if (statement->withheld()) return QStringLiteral("statement withheld");
  // Missing values lean to the cautious side: a statement that does not say whether it closes is
  // reported as not closing, with 0 as the amount if there is no worst figure.
  const double worst = statement->worst().value_or(0);
  if (statement->closes().value_or(false)) return QStringLiteral("statement closes to ₹ ") + gst_recon::gstFixed(worst, 2);
  return QStringLiteral("statement does NOT close — ₹ ") + gstStatementMoney(worst) + QStringLiteral(" unexplained");
}

QString gstUnsyncedCaveat(qint64 missingInBooks, qint64 inUnsyncedMonths, const QStringList& months) {
  // Also guards months.first() and months.last(), which need a non-empty list.
  if (inUnsyncedMonths <= 0 || months.isEmpty()) return {};
  QString out = QStringLiteral("Your Tally data here has not synced for ") + gst_recon::gstMonthLabel(months.first());
  // Two or more months are shown as first to last, so a synced month lying between them is not
  // told apart. The list must already be in order.
  if (months.size() >= 2) out += QStringLiteral(" – ") + gst_recon::gstMonthLabel(months.last());
  return out + QStringLiteral(" — ") + num(inUnsyncedMonths) + QStringLiteral(" of ") + num(missingInBooks) +
         QStringLiteral(" invoices here fall in those months and are most likely in Tally but not synced yet, not "
                        "missing. Sync Tally and run this again before treating them as findings.");
}

bool gstRowActionable(const GstBvpRow& row) {
  if (row.withdrawn() || gstRowExplained(row)) return false;
  // A match with all its credit claimed asks for nothing, but one with 540 unclaimed still does.
  // Open rows in the other three buckets are actionable.
  return !(row.published() == GstBucket::matched && row.taxNotClaimed == 0);
}

// Four listed buckets become five in the export: missing in portal splits on whether the books
// claimed GST.
GstMatchBucket gstExportBucket(const GstBvpRow& row) {
  switch (gstListedBucket(row)) {
    case GstBucket::matched: return GstMatchBucket::matched;
    case GstBucket::amountDiffers: return GstMatchBucket::amountDiffers;
    case GstBucket::missingInBooks: return GstMatchBucket::notInBooks;
    case GstBucket::missingInPortal: return row.gstClaimed ? GstMatchBucket::notReportedGst : GstMatchBucket::notReportedNoGst;
  }
  return GstMatchBucket::matched;
}

GstMatchExportRow gstExportRow(const GstBvpRow& row, const QString& provisionalMonth) {
  // Taken from the engine's bucket, not the listed one. It leaves the books-side invoice number
  // and date at their defaults for a bill that has no voucher.
  const bool portalOnly = row.bucket() == GstBucket::missingInBooks;
  GstMatchExportRow e;
  e.bucket = gstExportBucket(row);
  e.actionable = gstRowActionable(row);
  e.notSyncedFor = provisionalMonth;
  e.settledBecause = gstSettledBecause(row);
  e.supplier = row.supplier;
  e.portalSupplier = row.portalSupplier;
  e.supplierGstin = row.gstin;
  if (!portalOnly) e.booksInvoiceNo = row.invoiceNo;  // copied once, with no passing copy
  e.portalInvoiceNo = row.portalInvoiceNo;
  e.voucherType = row.voucherType;
  e.voucherNumber = row.voucherNumber;
  if (!portalOnly) e.bookDate = row.date;
  e.portalDate = row.portalDate;
  e.booksValue = row.booksValue;
  e.portalTaxableValue = row.portalTaxable;
  e.portalTax = row.portalTax;
  e.portalValue = row.portalValue;
  // Copied as it stands, so a negative booksGst reaches the export unchanged.
  e.booksGst = row.booksGst;
  e.tier = gstTierLabel(row);
  e.supplierFiled3B = row.supplierFiled3B;
  e.journalEntry = row.journalEntry;
  e.noGstinInBooks = row.noGstinInBooks;
  e.noGstInBooks = row.bucket() == GstBucket::missingInPortal && !row.gstClaimed;
  e.inBooksTwice = row.duplicate;
  e.amended = row.amended;
  e.negligible = row.negligible;
  e.prevYear = row.prevYear;
  e.dupFiling = row.dupFiling;
  e.sameBillUnpaired = row.sameBillUnpaired;
  e.foundInBooks = row.foundInBooks;
  e.settlementNotBill = row.settlementNotBill;
  e.reverseChargeOpen = row.reverseChargeOpen;
  e.creditNotClaimed = row.taxNotClaimed;
  return e;
}

// exportRow must hold a callable, as an empty std::function throws on the first row. It is called
// once for each row, in final export order, which lets the caller supply the provisional month.
std::vector<GstMatchExportRow> gstExportRows(const std::vector<GstBvpRow>& rows,
                                             const std::function<GstMatchExportRow(const GstBvpRow&)>& exportRow) {
  // The four lists from one pass over the rows, the same as four passes would give.
  std::array<std::vector<ListKeyed>, 4> lists;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i + kListAhead < rows.size()) prefetchListFacts(rows[i + kListAhead]);
    const GstBucket b = gstListedBucket(rows[i]);
    // The bucket's enum value is the array index, so the four values must stay within 0 to 3; a
    // fifth bucket needs a larger array and its own take call below.
    lists[size_t(b)].push_back(listKeyed(rows[i], std::uint32_t(i), b));
  }
  for (auto& list : lists) sortList(list);
  std::vector<const GstBvpRow*> order;
  order.reserve(rows.size());
  const auto take = [&](GstBucket b, auto&& keep) {
    for (const ListKeyed& k : lists[size_t(b)])
      if (keep(k)) order.push_back(&rows[k.row]);
  };
  const auto all = [](const ListKeyed&) { return true; };
  take(GstBucket::matched, all);
  take(GstBucket::amountDiffers, all);
  // Two passes with opposite filters, so no row is lost or repeated. This differs from the order
  // of gstSortedForList: a withdrawn row with GST (runs 4) is exported before an explained one
  // without GST (runs 3), which keeps the two export buckets in separate blocks.
  take(GstBucket::missingInPortal, [](const ListKeyed& k) { return !(k.runs & kNoGstClaimed); });
  take(GstBucket::missingInPortal, [](const ListKeyed& k) { return bool(k.runs & kNoGstClaimed); });
  take(GstBucket::missingInBooks, all);

  // The rows are read in list order, far apart on a large year: each is fetched a few rows ahead.
  auto fetchRow = [](const GstBvpRow* r) {
    for (size_t at = 0; at < sizeof(GstBvpRow); at += 64) __builtin_prefetch(reinterpret_cast<const char*>(r) + at);
  };
  // The texts a row shares with others (names, dates, types) are met again soon; those it holds alone (its
  // numbers) lie far apart, so they are asked for a few rows ahead, once the row has arrived.
  auto fetchTexts = [](const GstBvpRow* r) {
    for (const QString* t : {&r->invoiceNo, &r->portalInvoiceNo, &r->voucherNumber}) gst_recon::gstPrefetchTextCopy(*t);
  };
  // kRowAhead should stay above kTextsAhead: fetchTexts reads the row's strings, and on a row not
  // yet fetched that read would itself wait for memory.
  constexpr size_t kRowAhead = 16, kTextsAhead = gst_recon::kGstTextsAhead;
  std::vector<GstMatchExportRow> out;
  out.reserve(order.size());
  for (size_t k = 0; k < order.size(); ++k) {
    if (k + kRowAhead < order.size()) fetchRow(order[k + kRowAhead]);
    if (k + kTextsAhead < order.size()) fetchTexts(order[k + kTextsAhead]);
    out.push_back(exportRow(*order[k]));
  }
  return out;
}
