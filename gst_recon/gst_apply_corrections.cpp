/*
 * Explains, stage by stage, why invoices on the GST portal and vouchers in the books were left
 * without a partner, and writes the outcome and a sentence of reason onto the rows in place. The
 * open portal bills are kept as a shrinking list of positions, and each matching stage is given
 * what the earlier ones left, so the order of the stages decides which explanation a bill gets.
 * Books vouchers go into a candidate pool after the first three stages, and a stage that uses a
 * pool entry claims it. The later stages mostly rescan the rows by bucket, and rows made here are
 * returned apart from the input rows. The helpers at the top build the JSON maps and turn
 * positions into elements.
 */
#include "gst_recon/gst_apply_corrections.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_correction_rows.h"
#include "gst_recon/gst_corrections.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_money.h"
#include "gst_recon/gst_wording.h"

#include <QDebug>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace gst_recon {

namespace {

// Goes to paise and back to rupees, so an amount put into a voucher map carries no fraction finer
// than a paisa.
double gstPaisa(double x) { return double(paise(x)) / 100.0; }
QString money(double x) { return gstIndianMoney(x); }
QString voucherOf(const GstBvpRow& r) { return r.voucherType + u' ' + r.voucherNumber; }

// Puts a voucher without a supplier GSTIN into map form for the candidate pool. The ledger name
// and GSTIN are trimmed, so stray spaces in the books do not reach the comparison. The number
// given to gstObject is the count of members appended below it, here and in the other maps of this
// code, and should change with them.
Json noGstinVoucherMap(const GstBookRow& v) {
  Json m = gstObject(8);
  gstAppend(m, "voucherType", json::fromQString(v.voucherType));
  gstAppend(m, "date", json::fromQString(gstYmd(v.date)));
  gstAppend(m, "voucherNumber", json::fromQString(v.voucherNumber));
  gstAppend(m, "reference", json::fromQString(v.reference));
  gstAppend(m, "partyLedgerName", json::fromQString(v.partyLedgerName.trimmed()));
  gstAppend(m, "partyGstin", json::fromQString(v.partyGstin.trimmed()));
  gstAppend(m, "value", gstPaisa(v.value));
  gstAppend(m, "gst", gstPaisa(v.gst));
  return m;
}

// A GUID with no entry gives an empty array rather than an error, because QHash::value answers a
// missing key with an empty list.
Json refList(const QHash<QString, QStringList>& billRefs, const QString& guid) {
  Json list = Json::array();
  for (const QString& r : billRefs.value(guid)) list.push_back(json::fromQString(r));
  return list;
}

// Copies the elements at the positions, in the order of the positions: {10, 20, 30} at {2, 0}
// gives {30, 10}. Used on a list that itself holds positions, it turns indices local to a stage
// into positions that hold across stages. The positions are not range-checked.
template <class T>
std::vector<T> pick(const std::vector<T>& from, const std::vector<int>& positions) {
  std::vector<T> out;
  out.reserve(positions.size());
  for (int p : positions) out.push_back(from[size_t(p)]);
  return out;
}

// The rows at the positions, read in place.
GstRowRefs refsAt(const std::vector<Json>& from, const std::vector<int>& positions) {
  // These are pointers into `from`, so the vector must outlive them and must not grow while they
  // are in use. claimedDicts meets this: it is filled during preparation and not changed
  // afterwards.
  GstRowRefs out;
  out.reserve(positions.size());
  for (int p : positions) out.push_back(&from[size_t(p)]);
  return out;
}

}  // namespace

GstCorrectionsResult gstApplyCorrections(const GstAmendedDownFrom& amendedDownFrom, const std::vector<GstBookRow>& booksUniverse,
                                         const QString& fyStart, const QMap<int, int>& missingByPortal,
                                         const std::vector<GstBookRow>& noGstin, const std::vector<std::pair<int, int>>& noGstinPairs,
                                         std::vector<GstBvpRow>& rows, const std::vector<GstMatchPair>& pairs,
                                         const std::vector<GstDocPtr>& docs, const QHash<QString, QStringList>& billRefs,
                                         const std::vector<Json>& notes, const std::vector<GstBooksEntry>& withSupplierGstin,
                                         GstMatcherTierStats* stats) {
  GstTierStopwatch watch(stats);
  GstCorrectionsResult out;

  // Preparation.
  QSet<QString> primaryTypes;
  // A voucher type counts as primary as soon as one voucher of that type in the whole books
  // universe is primary. Stages 2 and 14 are given this set.
  for (const GstBookRow& r : booksUniverse)
    if (r.primary()) primaryTypes.insert(r.voucherType);
  std::vector<int> portalOnly, portalDocPos;  // row index and document position of each portal-only row
  // QMap iterates in key order, so the bills start out in document order. Both vectors are filled
  // together, and one position therefore names the same bill in each.
  for (auto it = missingByPortal.constBegin(); it != missingByPortal.constEnd(); ++it) {
    portalDocPos.push_back(it.key());
    portalOnly.push_back(it.value());
  }
  // Moves the items that satisfy `first` to the front and keeps the existing order within both
  // groups, so the result is repeatable. With rows 4, 7 and 9 where 4 is a journal entry, the
  // books lists become 7, 9, 4 and the journal is offered last.
  auto refOrder = [](std::vector<int> items, const std::function<bool(int)>& first) {
    std::stable_partition(items.begin(), items.end(), first);
    return items;
  };
  std::vector<int> claimedBooks, unclaimedBooks;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].bucket() == GstBucket::missingInPortal) (rows[i].gstClaimed ? claimedBooks : unclaimedBooks).push_back(int(i));
  claimedBooks = refOrder(claimedBooks, [&](int i) { return !rows[size_t(i)].journalEntry; });
  unclaimedBooks = refOrder(unclaimedBooks, [&](int i) { return !rows[size_t(i)].journalEntry; });
  // Collects the vouchers that already have a portal document, so that only the spare ones enter
  // the candidate pool. A voucher paired more than once counts once.
  QSet<int> pairedNoGstin;
  for (const auto& [book, doc] : noGstinPairs) pairedNoGstin.insert(book);
  std::vector<int> spare;
  for (size_t i = 0; i < noGstin.size(); ++i)
    if (!pairedNoGstin.contains(int(i))) spare.push_back(int(i));
  spare = refOrder(spare, [&](int i) { return noGstin[size_t(i)].primary(); });

  // Each open bill's facts, read once for every explainer (no explainer takes a bill's row).
  std::vector<GstBillFacts> portalFacts(portalOnly.size());
  // A year has a few hundred dates: bills of one date share its text rather than each holding a copy.
  QSet<QString> dates;
  GstGstinKeyIds gstinKeyIds;
  for (size_t p = 0; p < portalDocPos.size(); ++p) {
    // The three distances form a chain: the document is fetched first, then its texts, then the
    // characters of those texts, since each address can be read only once the previous step has
    // arrived. These are hints and do not affect the result. The bounds checks are still needed,
    // because the positions ahead are really read from portalDocPos.
    if (p + 4 * kGstTextsAhead < portalDocPos.size()) docs[size_t(portalDocPos[p + 4 * kGstTextsAhead])]->prefetch();
    if (p + 2 * kGstTextsAhead < portalDocPos.size()) docs[size_t(portalDocPos[p + 2 * kGstTextsAhead])]->prefetchTexts();
    if (p + kGstTextsAhead < portalDocPos.size()) {
      // Their characters are read whole, and may run into the next line.
      const GstDoc& next = *docs[size_t(portalDocPos[p + kGstTextsAhead])];
      for (const QString* t : {next.keptDocNo(), next.keptSupplierGstin()})
        if (t && !t->isEmpty()) __builtin_prefetch(t->constData() + t->size() - 1);
    }
    const GstDoc& d = *docs[size_t(portalDocPos[p])];
    GstBillFacts& f = portalFacts[p];
    // The facts are dropped before the documents are.
    f = gstPortalBillFactsOfKept(d, fyStart, amendedDownFrom ? amendedDownFrom(d) : 0.0);
    // One numbering object serves the whole loop, so the ids of all open bills come from the same
    // numbering.
    gstinKeyIds.number(f);
    if (f.portalDate.isEmpty()) continue;
    if (const auto seen = dates.constFind(f.portalDate); seen != dates.constEnd())
      f.portalDate = *seen;
    else
      dates.insert(f.portalDate);
  }
  // Where each bill's facts lie: in portalFacts, until the open bills are laid out again in their own order.
  std::vector<GstBillFacts*> factsOf(portalFacts.size());
  for (size_t p = 0; p < portalFacts.size(); ++p) factsOf[p] = &portalFacts[p];
  // Takes positions as held in `open`, not indices into `open`, and returns pointers to the facts.
  // Ask for them anew in each stage rather than keeping them, because layOutOpen moves the facts.
  auto billsAt = [&](const std::vector<int>& positions) {
    GstBills out;
    out.reserve(positions.size());
    for (int p : positions) out.push_back(factsOf[size_t(p)]);
    return out;
  };
  // The open bills' facts moved side by side in the open bills' order, read by every stage from here on: an
  // order by value otherwise had each of them read a large year's facts at random.
  std::vector<GstBillFacts> openFacts;
  // The reserve is essential: factsOf takes the address of each element as it is added, and a
  // reallocation would leave those pointers dangling. Each position may occur only once in
  // `bills`, since a second visit would move the facts out of the first copy. Bills not in the
  // list keep pointing into portalFacts. The positions themselves do not change, so `open` stays
  // valid.
  auto layOutOpen = [&](const std::vector<int>& bills) {
    std::vector<GstBillFacts> laid;
    laid.reserve(bills.size());
    for (int p : bills) {
      laid.push_back(std::move(*factsOf[size_t(p)]));
      factsOf[size_t(p)] = &laid.back();
    }
    openFacts = std::move(laid);  // the move keeps each element where it lies
  };
  // Runs parallel to claimedBooks and is taken before any stage touches a row, so the stages
  // compare the rows as they came in.
  std::vector<Json> claimedDicts;
  for (int i : claimedBooks) claimedDicts.push_back(gstBooksCorrectionRow(rows[size_t(i)]));
  watch.lap("preparation");

  // Expects a position held in `open`, not an index into it. A stage that was handed billsAt(open)
  // reports indices into that list: with open = {0, 3, 5}, its portalIndex 2 means position 5,
  // whose row is rows[portalOnly[5]]. claimedRow works the same way with booksLeft or openClaimed
  // over claimedBooks.
  auto portalRow = [&](int openPos) -> GstBvpRow& { return rows[size_t(portalOnly[size_t(openPos)])]; };
  auto claimedRow = [&](int claimedPos) -> GstBvpRow& { return rows[size_t(claimedBooks[size_t(claimedPos)])]; };

  // Stage 1: same bill.
  std::vector<int> open, booksLeft;
  {
    // This stage is given every bill and every claimed voucher in full, so the indices it returns
    // are already positions. That is why its leftovers are assigned to `open` and booksLeft
    // directly, where later stages have to go through pick.
    std::vector<int> all(portalFacts.size());
    for (size_t p = 0; p < all.size(); ++p) all[p] = int(p);
    const auto r = gstSameBillOver(billsAt(all), claimedDicts);
    for (const auto& pr : r.pairs) {
      GstBvpRow& P = portalRow(pr.portalIndex);
      GstBvpRow& B = claimedRow(pr.booksIndex);
      P.setSameBillUnpaired(true);
      B.setSameBillUnpaired(true);
      // Passing std::nullopt names no bucket for the row and leaves the sentence as its
      // explanation. Every such call needs a non-empty sentence, which the closing check verifies.
      P.resolveAs(std::nullopt, QStringLiteral("Same bill on both lists. Your books hold it as ") + voucherOf(B) + QStringLiteral(" of ") + B.date +
                                    QStringLiteral(" for ₹") + money(B.booksValue) +
                                    QStringLiteral(" — the two sides never met because the document numbers were written differently."));
      B.resolveAs(std::nullopt, QStringLiteral("Same bill on both lists. The portal filed it as ") + P.portalInvoiceNo + QStringLiteral(" for ₹") +
                                    money(P.portalValue) + QStringLiteral("."));
    }
    open = r.unpairedPortal;
    booksLeft = r.unpairedBooks;
  }
  watch.lap("sameBill");

  // Stage 2: consolidated invoice.
  {
    const auto merges = gstAutoMergedInvoicesOver(refsAt(claimedDicts, booksLeft), billsAt(open), primaryTypes);
    QSet<int> mergedP, mergedB;
    for (const auto& m : merges) {
      GstBvpRow& P = portalRow(open[size_t(m.portalIndex)]);
      QStringList numbers;
      // Vouchers without a number are left out of the list but still counted. Three vouchers, one
      // of them unnumbered, read as 3 vouchers with two numbers in the brackets.
      for (int b : m.bookIndices)
        if (!claimedRow(booksLeft[size_t(b)]).voucherNumber.isEmpty()) numbers << claimedRow(booksLeft[size_t(b)]).voucherNumber;
      const QString joined = numbers.join(QStringLiteral(", "));
      P.setMergedFromVouchers(joined);
      // The portal row is resolved as matched, while the vouchers behind it get no bucket of their
      // own, so the purchase is represented by one row.
      P.resolveAs(GstBucket::matched, QStringLiteral("One consolidated invoice standing for ") + QString::number(m.bookIndices.size()) +
                                          QStringLiteral(" of your purchase vouchers (") + joined +
                                          QStringLiteral(") — the gross, the GST and the taxable value all agree exactly."));
      for (int b : m.bookIndices) {
        GstBvpRow& V = claimedRow(booksLeft[size_t(b)]);
        V.setMergedIntoPortalInvoice(P.portalInvoiceNo);
        V.resolveAs(std::nullopt, QStringLiteral("Part of the supplier's consolidated invoice ") + P.portalInvoiceNo +
                                      QStringLiteral(", which they did file."));
        mergedB.insert(b);
      }
      mergedP.insert(m.portalIndex);
    }
    // The lists are rebuilt only after all merges are written, because the merges hold indices
    // into `open` and booksLeft as they were when the stage ran.
    std::vector<int> o2, b2;
    for (size_t k = 0; k < open.size(); ++k)
      if (!mergedP.contains(int(k))) o2.push_back(open[k]);
    for (size_t k = 0; k < booksLeft.size(); ++k)
      if (!mergedB.contains(int(k))) b2.push_back(booksLeft[k]);
    open = std::move(o2);
    booksLeft = std::move(b2);
  }
  watch.lap("mergedInvoices");

  // Stage 3: impossible portal value.
  std::vector<int> openClaimed;
  {
    // Unlike stage 1, the indices here are local to the two lists passed in, so they go through
    // `open` and booksLeft before they reach a row. reconstructedGross is the stage's own figure
    // for the bill and is quoted instead of the portal's value.
    const auto r = gstPortalValueImpossibleOver(billsAt(open), refsAt(claimedDicts, booksLeft));
    for (const auto& pr : r.pairs) {
      GstBvpRow& P = portalRow(open[size_t(pr.portalIndex)]);
      GstBvpRow& B = claimedRow(booksLeft[size_t(pr.booksIndex)]);
      P.setSameBillUnpaired(true);
      B.setSameBillUnpaired(true);
      P.resolveAs(std::nullopt, QStringLiteral("NOT A MISSING BILL. The portal states this document's value as ₹") + money(P.portalValue) +
                                    QStringLiteral(", below its own taxable value of ₹") + money(P.portalTaxable) +
                                    QStringLiteral(" — no invoice can be worth less than the amount it is taxed on. The bill is ₹") +
                                    money(pr.reconstructedGross) + QStringLiteral(", and your ") + voucherOf(B) + QStringLiteral(" holds it."));
      B.resolveAs(std::nullopt, QStringLiteral("The supplier did file this, as ") + P.portalInvoiceNo +
                                    QStringLiteral(" — the portal's own value field contradicts its own arithmetic, which is why the two sides never met."));
    }
    open = pick(open, r.unpairedPortal);
    // From here on openClaimed is fixed. Its order is also the order of the first entries of the
    // candidate pool, which stage 20 uses to get from an entry back to its row.
    openClaimed = pick(booksLeft, r.unpairedBooks);
  }
  watch.lap("impossibleValue");

  // Stage 4: the candidate pool. The maps it is built from are dropped once it holds its own copies.
  {
    std::vector<Json> nokeyMaps;
    nokeyMaps.reserve(spare.size());
    for (int i : spare) nokeyMaps.push_back(noGstinVoucherMap(noGstin[size_t(i)]));
    std::vector<Json> unclaimedDicts;
    unclaimedDicts.reserve(unclaimedBooks.size());
    for (int i : unclaimedBooks) unclaimedDicts.push_back(gstBooksCorrectionRow(rows[size_t(i)]));
    // The order of the arguments is not the order of the entries. The pool holds the claimed
    // vouchers first, then the unclaimed ones, then the spare ones without a GSTIN, and nokeyFrom
    // and stage 20 depend on that layout.
    out.pool = GstCandidatePool::build(nokeyMaps, pick(claimedDicts, openClaimed), unclaimedDicts);
  }
  // The pool lists the spare no-GSTIN vouchers last, in `spare`'s order.
  const size_t nokeyFrom = openClaimed.size() + unclaimedBooks.size();
  // Gives the source voucher of a pool entry, or null if the entry is not one of the spare
  // vouchers. With 3 claimed and 2 unclaimed vouchers nokeyFrom is 5, so entry 6 is spare[1] and
  // entry 4 gives null. The test for a negative entry comes first because the cast to size_t would
  // turn it into a huge number.
  auto spareVoucherOf = [&](int entry) -> const GstBookRow* {
    if (entry < 0 || size_t(entry) < nokeyFrom || size_t(entry) - nokeyFrom >= spare.size()) return nullptr;
    return &noGstin[size_t(spare[size_t(entry) - nokeyFrom])];
  };
  // Stages 5 to 12 each pass the pool's claimed mask to their matcher and then claim the entries
  // they used. The claim is what tells a later stage that a voucher is already spoken for.
  GstCandidatePool& pool = out.pool;
  const std::vector<GstCandidate>& cands = pool.views();
  watch.lap("pool");

  // Names a pool entry for the reader as type and number, date and supplier, leaving out a date or
  // supplier that is empty. The trim keeps a voucher without a number from ending in a space.
  auto cite = [&](int i) {
    const Json& c = pool.candidates()[size_t(i)];
    QStringList parts{(s(c, "voucherType") + u' ' + s(c, "voucherNumber")).trimmed()};
    if (!s(c, "bookDate").isEmpty()) parts << s(c, "bookDate");
    if (!s(c, "supplier").trimmed().isEmpty()) parts << s(c, "supplier").trimmed();
    return parts.join(QStringLiteral(" · "));
  };
  auto citeAll = [&](const std::vector<int>& e) {
    QStringList parts;
    for (int i : e) parts << cite(i);
    return parts.join(QStringLiteral(" + "));
  };
  // `p` is an index into the current `open`, so this must be called before narrow or
  // removeExplained changes the list. Afterwards the same index would name another bill.
  auto foundIt = [&](int p, const QString& sentence, const std::vector<int>& e) {
    GstBvpRow& row = portalRow(open[size_t(p)]);
    row.foundInBooks = citeAll(e);
    row.resolveAs(std::nullopt, sentence);
  };
  // `rest` holds indices into `open` as it stood when the stage ran, so narrow may be applied once
  // for each stage result.
  auto narrow = [&](const std::vector<int>& rest) { open = pick(open, rest); };
  // Does the work of narrow for stages that report what they explained but not what is left.
  // `done` holds indices into `open`, not positions.
  auto removeExplained = [&](const QSet<int>& done) {
    std::vector<int> kept;
    for (size_t k = 0; k < open.size(); ++k)
      if (!done.contains(int(k))) kept.push_back(open[k]);
    open = std::move(kept);
  };

  // Stage 5: found in books. The vouchers its rest fit are read again by stage 6.
  std::vector<std::vector<int>> restFits;
  {
    auto r = gstFoundInBooksOver(pool.claimedMask(), cands, billsAt(open));
    for (const auto& f : r.found) {
      pool.claim({f.bookIndex});
      foundIt(f.portalIndex, QStringLiteral("Recorded after all — ") + cite(f.bookIndex) +
                                 QStringLiteral(" carries this bill's value AND its GST to the rupee, inside 45 days."),
              {f.bookIndex});
    }
    narrow(r.rest);
    // restFits belongs to the bills in r.rest, in that order, so `open` must stay exactly as
    // narrowed here until stage 6 has read it. The layout step in between moves the facts without
    // changing the list.
    restFits = std::move(r.restFits);
  }
  layOutOpen(open);
  watch.lap("foundInBooks");

  // Stage 6: repeated bill.
  {
    const auto r = gstRepeatedBillOver(pool.claimedMask(), cands, billsAt(open), restFits);
    restFits = {};
    for (const auto& f : r.found) {
      // The voucher is claimed although it is only the nearest candidate. Otherwise a later stage
      // could use it again to explain another bill.
      pool.claim({f.bookIndex});
      foundIt(f.portalIndex,
              QStringLiteral("This supplier bills the same amount repeatedly, so every bill has several candidate vouchers and every voucher "
                             "several bills. The set is accounted for; WHICH voucher is which bill is not knowable from the books. Nearest: ") +
                  cite(f.bookIndex) + QStringLiteral("."),
              {f.bookIndex});
    }
    narrow(r.rest);
  }
  watch.lap("repeatedBill");

  // Stage 7: reverse charge.
  {
    // This result has three parts: bills explained by vouchers, bills recognised as reverse charge
    // but without a voucher, and the rest. All indices refer to the same `open`, so both loops run
    // before it is narrowed.
    const auto r = gstReverseChargeOver(pool.claimedMask(), cands, billsAt(open));
    for (const auto& f : r.explained) {
      pool.claim(f.bookIndices);
      foundIt(f.portalIndex, QStringLiteral("Reverse charge — booked without input GST, which is correct: ") + citeAll(f.bookIndices) + QStringLiteral("."),
              f.bookIndices);
    }
    // Nothing is claimed for these bills. The near misses are only quoted as a lead for the reader
    // and stay available to later stages.
    for (const auto& o : r.open) {
      GstBvpRow& row = portalRow(open[size_t(o.portalIndex)]);
      row.setReverseChargeOpen(true);
      QString sentence = QStringLiteral(
                             "Reverse charge. The tax on this is YOUR liability, not the supplier's, so the voucher rightly carries no input GST "
                             "and no rule that compares tax can pair it. ") +
                         gstRcmOpenText(o.reason);
      if (!o.nearMiss.empty()) sentence += QStringLiteral(" Nearest ledger(s): ") + citeAll(o.nearMiss) + QStringLiteral(".");
      row.resolveAs(std::nullopt, sentence);
    }
    narrow(r.rest);
  }
  watch.lap("reverseCharge");

  // Stage 8: split vouchers.
  {
    const auto r = gstSplitVouchersOver(pool.claimedMask(), cands, billsAt(open));
    for (const auto& f : r.found) {
      // The base voucher goes first so that the citation starts with the charge and the tax legs
      // follow. The whole set is claimed together.
      std::vector<int> e{f.baseIndex};
      e.insert(e.end(), f.legIndices.begin(), f.legIndices.end());
      pool.claim(e);
      foundIt(f.portalIndex, QStringLiteral("Booked as separate vouchers — the charge and each tax leg: ") + citeAll(e) + QStringLiteral("."), e);
    }
    narrow(r.rest);
  }
  watch.lap("splitVouchers");

  // Stage 9: split payments (no rest of its own).
  {
    const auto r = gstSplitPaymentsOver(pool.claimedMask(), cands, billsAt(open));
    // The findings are written first and the explained bills dropped together at the end, so the
    // indices in the remaining findings stay valid during the loop.
    QSet<int> done;
    for (const auto& f : r) {
      pool.claim(f.bookIndices);
      foundIt(f.portalIndex,
              QStringLiteral("Paid in ") + QString::number(f.bookIndices.size()) +
                  QStringLiteral(" entries on one ledger, adding up to this bill exactly: ") + citeAll(f.bookIndices) + QStringLiteral("."),
              f.bookIndices);
      done.insert(f.portalIndex);
    }
    removeExplained(done);
  }
  watch.lap("splitPayments");

  // Stage 10: one voucher for many bills. Its same-day groups, less those it explains, are stage 11's.
  GstSameDayBills sameDay;
  {
    const GstBills bills = billsAt(open);
    // The groups are computed from the same bills the matcher is given, so their indices agree
    // with its findings.
    sameDay = gstSameDayBillsOver(bills);
    const auto r = gstOneVoucherManyBillsOver(pool.claimedMask(), cands, bills, sameDay);
    for (const auto& f : r.found) {
      // The voucher is claimed once and then cited on each bill it settles.
      pool.claim({f.bookIndex});
      for (int p : f.portalIndices)
        foundIt(p, QStringLiteral("One voucher settles all ") + QString::number(f.portalIndices.size()) +
                       QStringLiteral(" of this supplier's bills of that day: ") + cite(f.bookIndex) + QStringLiteral("."),
                {f.bookIndex});
    }
    // The old length must be saved before narrowing, because the groups still use the old indices
    // and have to be carried over to the new ones. With 5 bills and a rest of {0, 2, 4}, the bill
    // that was at index 2 is now at index 1.
    const size_t before = open.size();
    narrow(r.rest);
    sameDay = gstSameDayBillsLeft(sameDay, before, r.rest, billsAt(open));
  }
  watch.lap("oneVoucherManyBills");

  // Stage 11: tax in the books.
  {
    const auto r = gstTaxIsInTheBooksOver(pool.claimedMask(), cands, billsAt(open), sameDay);
    // The groups are dropped here because the narrowing below would leave their indices pointing
    // at the wrong bills.
    sameDay = {};
    for (const auto& f : r.found) {
      pool.claim(f.bookIndices);
      for (int p : f.portalIndices)
        foundIt(p, QStringLiteral("The GST on this bill is in your books; the gross never became a voucher of its own: ") + citeAll(f.bookIndices) +
                       QStringLiteral("."),
                f.bookIndices);
    }
    narrow(r.rest);
  }
  watch.lap("taxInTheBooks");

  // Stage 12: unique tax identity (no rest of its own).
  {
    const auto r = gstTaxIdentityUniqueOver(pool.claimedMask(), cands, billsAt(open));
    QSet<int> done;
    for (const auto& f : r) {
      pool.claim({f.bookIndex});
      // One voucher may account for several bills. Their indices are gathered in a set, and the
      // list is cut down after the last finding.
      for (int p : f.portalIndices) {
        foundIt(p, QStringLiteral("This bill's exact GST appears once in the whole year, on ") + cite(f.bookIndex) +
                       QStringLiteral(", and on nothing else."),
                {f.bookIndex});
        done.insert(p);
      }
    }
    removeExplained(done);
  }
  watch.lap("taxIdentityUnique");

  // Stage 13: same bill with a wrong amount.
  {
    // Compares with the claimed books rows themselves rather than with pool entries, so booksIndex
    // goes through openClaimed and nothing is claimed in the pool.
    const auto r = gstSameBillWrongAmountOver(refsAt(claimedDicts, openClaimed), billsAt(open));
    for (const auto& f : r.pairs) {
      GstBvpRow& P = portalRow(open[size_t(f.portalIndex)]);
      GstBvpRow& B = claimedRow(openClaimed[size_t(f.booksIndex)]);
      // portalDocPos runs parallel to portalOnly, so the position that finds the portal row also
      // finds its document.
      const GstDoc& D = *docs[size_t(portalDocPos[size_t(open[size_t(f.portalIndex)])])];
      const QString T = f.amountsSwapped
                            ? QStringLiteral("This bill and another of the same supplier appear to hold each other's amounts in Tally.")
                            : QStringLiteral("The same bill on both lists, with different amounts — ") + gstWrongAmountText(f.reason);
      // Joins the two halves into one row: the books fields come from the voucher's row and the
      // portal fields from the document. It goes into createdRows because adding to `rows` could
      // reallocate it and invalidate P and B. Later stages that scan `rows` therefore do not see
      // it.
      GstBvpRow created(GstBvpRow::Init{
          .bucket = GstBucket::amountDiffers,
          .gstin = B.gstin,
          .supplier = B.supplier,
          .invoiceNo = B.invoiceNo,
          .date = B.date,
          .booksValue = B.booksValue,
          .portalTaxable = D.taxableValue(),
          .portalTax = D.totalTax(),
          .portalValue = gstPortalDocValue(D),
          .amended = D.isAmendment(),
          .booksGst = B.booksGst,
          .invoicedAfterCancellation = D.invoicedAfterCancellation(),
          .itcAvailable = D.itcAvailable(),
          .itcNotAvailableReason = D.itcNotAvailableReason(),
          .journalEntry = B.journalEntry,
          .matchKind = MatchKind::nearValue,
          .narration = B.narration,
          .portalDate = D.docDate(),
          .portalGstin = D.supplierGstin(),
          .portalInterState = D.igst() > 0,
          .portalInvoiceNo = D.docNo(),
          .portalSupplier = D.supplierName(),
          .reverseCharge = D.reverseCharge(),
          .supplierCancelledOn = D.supplierCancelledOn(),
          .supplierFiled3B = D.supplierFiledGstr3B(),
          .voucherGuid = B.voucherGuid,
          .voucherNumber = B.voucherNumber,
          .voucherType = B.voucherType,
      });
      created.resolveAs(GstBucket::amountDiffers, T);
      out.createdRows.push_back(std::move(created));
      // Both original rows are resolved without a bucket and point the reader to the new row, so
      // the bill shows up once, with both amounts side by side.
      P.resolveAs(std::nullopt, QStringLiteral("You DID record this — the amount in Tally is wrong, not the entry. It is on the Amount differs list. ") + T);
      B.resolveAs(std::nullopt, QStringLiteral("The supplier DID file this — the amount disagrees. It is on the Amount differs list. ") + T);
    }
    narrow(r.unpairedPortal);
  }
  watch.lap("wrongAmount");

  // Stage 14: settlements and purchases without GST.
  {
    // The rows are put into map form again because stage 4 dropped its own maps. They follow the
    // order of unclaimedBooks, so the indices returned lead straight back to the rows.
    std::vector<Json> fresh;
    for (int i : unclaimedBooks) fresh.push_back(gstBooksCorrectionRow(rows[size_t(i)]));
    const auto [purchases, settlements] = gstSettlementsNotBills(fresh, primaryTypes);
    // Only settlements get the flag. The purchases below receive an explanation alone, since they
    // are real bills on which no credit was claimed.
    for (int k : settlements) {
      GstBvpRow& row = rows[size_t(unclaimedBooks[size_t(k)])];
      row.setSettlementNotBill(true);
      row.resolveAs(std::nullopt, QStringLiteral("Not a bill. This is a ") + row.voucherType +
                                      QStringLiteral(" carrying no input GST — money moving against a purchase recorded elsewhere, so there is no "
                                                     "supplier who failed to report it."));
    }
    for (int k : purchases)
      rows[size_t(unclaimedBooks[size_t(k)])].resolveAs(
          std::nullopt, QStringLiteral("No input GST was claimed on this purchase, so there is no credit at risk — exempt, nil-rated, composition or "
                                       "unregistered. Its supplier had no reason to report it in GSTR-1. Worth checking only if the tax was simply "
                                       "not keyed."));
  }
  watch.lap("settlements");

  // Stage 15: credit claimed without a GSTIN.
  for (int e : gstCreditClaimedNoGstinOver(pool.claimedMask(), cands, billsAt(open))) {
    // The finding is a pool entry, so its texts and amounts are read from the pool's map, while
    // the GUID has to come from the source voucher.
    const Json& M = pool.candidates()[size_t(e)];
    // The voucher's GUID, so a review decision can be filed on the row.
    const GstBookRow* voucher = spareVoucherOf(e);
    // Cross-checks the entry against the voucher found by position. If the numbers differ the GUID
    // is left empty, because a decision filed under another voucher's GUID would be worse than
    // none.
    if (voucher && voucher->voucherNumber != s(M, "voucherNumber")) voucher = nullptr;
    // Only books fields are filled in, since no portal document belongs to this row.
    // noGstinInBooks sets it apart from a bill whose supplier was known and looked up.
    GstBvpRow created(GstBvpRow::Init{
        .bucket = GstBucket::missingInPortal,
        .supplier = s(M, "supplier"),
        .invoiceNo = s(M, "booksInvoiceNo").trimmed(),
        .date = s(M, "bookDate"),
        .booksValue = n(M, "booksValue"),
        .booksGst = n(M, "booksGst"),
        .noGstinInBooks = true,
        .voucherGuid = voucher ? voucher->voucherGuid : QString(),
        .voucherNumber = s(M, "voucherNumber"),
        .voucherType = s(M, "voucherType"),
    });
    created.resolveAs(GstBucket::missingInPortal,
                      QStringLiteral("This voucher claims GST but its supplier ledger has NO GSTIN in Tally, so the bill could not be looked up by "
                                     "supplier. No unmatched portal document carries this bill number either. Add the GSTIN to the ledger, then "
                                     "re-check the portal before chasing the supplier."));
    out.createdRows.push_back(std::move(created));
  }
  watch.lap("creditNoGstin");

  // Stage 16: the gross differs but the tax agrees.
  for (GstBvpRow& row : rows)
    if (row.bucket() == GstBucket::amountDiffers && row.published() == GstBucket::amountDiffers && row.booksGst >= 0 &&
        std::fabs(row.booksGst - row.portalTax) <= 1)
      row.resolveAs(std::nullopt, QStringLiteral("The GROSS differs but the TAX agrees to the rupee, so your credit is intact. Freight, TCS, "
                                                 "round-off and non-GST charges all do this."));
  watch.lap("taxAgrees");

  // Stage 17: superseded by an amendment.
  {
    // Must keep exactly one element per matched pair, in the same order, because amendmentIndex
    // below indexes it.
    std::vector<Json> pairMaps;
    pairMaps.reserve(pairs.size());
    // Only an amendment can supersede a bill. The pairs are in the matcher's order, far from the documents'
    // on a large year, so the amendments are marked in the documents' own order first, and no other pair's
    // document is reached.
    std::vector<char> amendment(docs.size());
    for (size_t d = 0; d < docs.size(); ++d) amendment[d] = docs[d]->isAmendment();
    for (size_t k = 0; k < pairs.size(); ++k) {
      const GstMatchPair& pr = pairs[k];
      // Any other pair is read for that flag alone, which a null (no members, nothing allocated) answers as
      // an empty object would.
      if (!amendment[size_t(pr.portalIndex)]) {
        // The null element holds the place of a pair that is not an amendment. Skipping it would
        // shift every later index.
        pairMaps.emplace_back();
        continue;
      }
      const GstDoc& D = *docs[size_t(pr.portalIndex)];
      const GstBookRow& V = withSupplierGstin[size_t(pr.booksIndex)].v;
      Json m = gstObject(14);
      gstAppend(m, "gstin", json::fromQString(D.supplierGstin()));
      gstAppend(m, "portalSupplier", json::fromQString(D.supplierName()));
      gstAppend(m, "supplier", json::fromQString(V.partyLedgerName));
      gstAppend(m, "portalInvoiceNo", json::fromQString(D.docNo()));
      // Only the document's own date goes through gstIsoDate. The original document's date is
      // passed on as the document holds it.
      gstAppend(m, "portalDate", json::fromQString(gstIsoDate(D.docDate())));
      gstAppend(m, "returnPeriodRaw", json::fromQString(D.returnPeriod()));
      gstAppend(m, "originalDocNo", json::fromQString(D.originalDocNo()));
      gstAppend(m, "originalDocDate", json::fromQString(D.originalDocDate()));
      gstAppend(m, "portalTaxable", D.taxableValue());
      gstAppend(m, "portalTax", D.totalTax());
      gstAppend(m, "portalValue", gstPortalDocValue(D));
      gstAppend(m, "isAmendment", D.isAmendment());
      gstAppend(m, "voucherNumber", json::fromQString(V.voucherNumber));
      gstAppend(m, "voucherType", json::fromQString(V.voucherType));
      pairMaps.push_back(std::move(m));
    }
    for (const auto& f : gstSupersededByAmendmentOver(billsAt(open), pairMaps)) {
      GstBvpRow& row = portalRow(open[size_t(f.actionIndex)]);
      const Json& m = pairMaps[size_t(f.amendmentIndex)];
      // Both values are stored before the sentence is built, because the sentence reads them back
      // from the row.
      row.setSupersededBy(s(m, "portalInvoiceNo"));
      row.setSupersededByVoucher(s(m, "voucherNumber"));
      row.resolveAs(std::nullopt, QStringLiteral("The portal itself replaced this document with ") + row.supersededBy() +
                                      QStringLiteral(", and that one is already matched to your ") + row.supersededByVoucher() +
                                      QStringLiteral(". It is a portal correction, not a purchase anybody failed to record."));
    }
  }
  // factsOf still holds pointers into the two vectors released here, so billsAt must not be called
  // from this point on.
  openFacts = {};  // no later stage reads the bills' facts
  portalFacts = {};
  watch.lap("amendments");

  // Stage 18: Tally's own bill references.
  {
    // Sorts the rows that are not withdrawn into one index list per bucket. The findings below
    // refer to these lists, so the lists are complete before any row is resolved.
    std::vector<int> I, A, M, N;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].withdrawn()) continue;
      switch (rows[i].bucket()) {
        case GstBucket::missingInBooks: I.push_back(int(i)); break;
        case GstBucket::amountDiffers: A.push_back(int(i)); break;
        case GstBucket::matched: M.push_back(int(i)); break;
        case GstBucket::missingInPortal: N.push_back(int(i)); break;
      }
    }
    // Carries both sides of a row in one shape, so the same builder serves all four lists. The
    // references are looked up by the voucher's GUID, and a row whose GUID has none gets an empty
    // array.
    auto billRefDict = [&](int i) {
      const GstBvpRow& r = rows[size_t(i)];
      Json m = gstObject(11);
      gstAppend(m, "gstin", json::fromQString(r.gstin));
      gstAppend(m, "voucherGuid", json::fromQString(r.voucherGuid));
      gstAppend(m, "voucherType", json::fromQString(r.voucherType));
      gstAppend(m, "voucherNumber", json::fromQString(r.voucherNumber));
      gstAppend(m, "bookDate", json::fromQString(r.date));
      gstAppend(m, "booksValue", r.booksValue);
      gstAppend(m, "booksGst", r.booksGst);
      gstAppend(m, "billRefs", refList(billRefs, r.voucherGuid));
      gstAppend(m, "portalInvoiceNo", json::fromQString(r.portalInvoiceNo));
      gstAppend(m, "portalValue", r.portalValue);
      gstAppend(m, "portalTax", r.portalTax);
      return m;
    };
    // A voucher naming fewer than two bills settles nothing here, so its dict is left empty (read as no references).
    auto dicts = [&](const std::vector<int>& list, bool needsReferences) {
      // An empty object is added rather than the row left out, so that index k here stays index k
      // in `list`. A voucher naming one bill gives an empty object, one naming two gives the full
      // map. The bills missing from the books are built without this test, since they are what
      // gets settled and not the vouchers that name them.
      std::vector<Json> d;
      d.reserve(list.size());
      for (int i : list)
        d.push_back(needsReferences && billRefs.value(rows[size_t(i)].voucherGuid).size() < 2 ? Json::object() : billRefDict(i));
      return d;
    };
    // Only a voucher naming two bills or more can settle anything, so without one there is nothing to read.
    const auto namesTwo = [&](const std::vector<int>& list) {
      return std::any_of(list.begin(), list.end(), [&](int i) { return billRefs.value(rows[size_t(i)].voucherGuid).size() >= 2; });
    };
    const bool anyReferences = !billRefs.isEmpty() && (namesTwo(A) || namesTwo(M) || namesTwo(N));
    const auto findings = anyReferences ? gstTallyBillReferences(dicts(I, false), dicts(A, true), dicts(M, true), dicts(N, true))
                                        : std::vector<GstBillRefFinding>{};
    for (const auto& f : findings) {
      // rowIndex counts within the list the finding came from, so the source has to be resolved
      // before the row can be reached. A source other than "differs" or "matched" is read as the
      // list of vouchers missing in the portal.
      const std::vector<int>& from = f.source == QLatin1String("differs") ? A : f.source == QLatin1String("matched") ? M : N;
      GstBvpRow& R = rows[size_t(from[size_t(f.rowIndex)])];
      // A voucher from the differs or matched list already has one portal bill of its own, which
      // is added to the count. Two settled bills on a matched voucher read as 3 bills, and on a
      // voucher missing in the portal as 2.
      const qsizetype count = qsizetype(f.actionIndices.size()) + (f.source == QLatin1String("nip") ? 0 : 1);
      const QString S = QStringLiteral("NOT A MISSING BILL. Tally’s own bill references on ") + voucherOf(R) + QStringLiteral(" name ") + f.docs +
                        QStringLiteral(" as the bills it settles, and those bills come to exactly what the voucher carries. One voucher, ") +
                        QString::number(count) + QStringLiteral(" bills.");
      for (int x : f.actionIndices) rows[size_t(I[size_t(x)])].resolveAs(std::nullopt, S);
      // A matched voucher keeps its place, as it was never in doubt. Only the missing bills it
      // settles are resolved.
      if (f.source != QLatin1String("matched")) R.resolveAs(std::nullopt, S);
    }
  }
  watch.lap("billReferences");

  // Stage 19: the supplier filed a note.
  if (!notes.empty()) {
    // Rows of other buckets are skipped, so an index into `maps` is not a row index. `nip` records
    // the row behind each map and must be filled together with it.
    std::vector<int> nip;
    std::vector<Json> maps;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].bucket() != GstBucket::missingInPortal) continue;
      const GstBvpRow& r = rows[i];
      Json m = gstObject(7);
      gstAppend(m, "gstin", json::fromQString(r.gstin));
      gstAppend(m, "booksInvoiceNo", json::fromQString(r.invoiceNo));
      gstAppend(m, "booksGst", r.booksGst);
      gstAppend(m, "voucherType", json::fromQString(r.voucherType));
      gstAppend(m, "voucherNumber", json::fromQString(r.voucherNumber));
      gstAppend(m, "billRefs", refList(billRefs, r.voucherGuid));
      gstAppend(m, "narration", json::fromQString(r.narration));
      nip.push_back(int(i));
      maps.push_back(std::move(m));
    }
    for (const auto& f : gstSupplierFiledItAsANote(maps, notes)) {
      const Json& note = notes[size_t(f.noteIndex)];
      // The document type is compared without regard to case, and anything other than CN is worded
      // as a debit note.
      const QString kind = s(note, "docType").toUpper() == QLatin1String("CN") ? QStringLiteral("credit note") : QStringLiteral("debit note");
      rows[size_t(nip[size_t(f.nipIndex)])].resolveAs(
          std::nullopt, QStringLiteral("NOT AN UNFILED BILL. Your supplier DID report this document — as a ") + kind + QStringLiteral(", ") +
                            s(note, "docNo") +
                            QStringLiteral(". This reconciliation compares INVOICES on both sides, so a note is listed and never paired, which is "
                                           "why the voucher appeared here. Check the direction of the entry, not whether the supplier filed."));
    }
  }
  watch.lap("notes");

  // Stage 20: the vouchers that were used cannot also be unfiled bills.
  for (int c : pool.claimedOrder()) {
    // Only the entries at the front of the pool are claimed books rows. Unclaimed vouchers and
    // those without a GSTIN lie behind them and have no place in openClaimed, so they are passed
    // over.
    if (size_t(c) >= openClaimed.size()) continue;
    GstBvpRow& B = claimedRow(openClaimed[size_t(c)]);
    // A row that an earlier stage has already withdrawn keeps the more specific reason it was
    // given there.
    if (B.withdrawn() || B.bucket() != GstBucket::missingInPortal) continue;
    B.resolveAs(std::nullopt, QStringLiteral("NOT AN UNFILED BILL. This voucher is the one this reconciliation used to account for a document your "
                                             "supplier DID file — see the resolved row that names ") +
                                  cite(c) + QStringLiteral(". One voucher, one bill: it cannot also be a bill the supplier never reported."));
  }

  // Stage 21: closing check.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].withdrawn() && rows[i].correctionWhy().isEmpty()) out.withdrawnWithoutReason.push_back(int(i));
  // A withdrawn row without a reason does not stop the run. Its index is returned and one line is
  // logged, while closingLine stays as constructed when every withdrawal is explained.
  if (!out.withdrawnWithoutReason.empty()) {
    out.closingLine = QStringLiteral("[gst-recon] ") + QString::number(out.withdrawnWithoutReason.size()) +
                      QStringLiteral(" row(s) were withdrawn with no reason — a correction rule resolved something it cannot explain.");
    qInfo().noquote() << out.closingLine;
  }
  watch.lap("closing");
  return out;
}

}  // namespace gst_recon
