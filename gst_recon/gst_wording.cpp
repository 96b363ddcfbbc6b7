/*
 * Turns reason codes and match kinds into fixed English wording for correction sentences and
 * review screens. The functions keep no state and take everything from their argument, so they can
 * be called in any order. The two reason functions each map one enum to a closing sentence, with
 * the last reason handled by the default branch. For a paired row, the label comes from its bucket
 * first, then from the missing-GSTIN flag, and only then from the plain table of match kinds.
 */
#include "gst_recon/gst_wording.h"

#include "gst_recon/gst_bvp_row.h"

namespace gst_recon {

QString gstWrongAmountText(GstWrongAmountReason reason) {
  switch (reason) {
    case GstWrongAmountReason::sameDocumentNumber:
      return QStringLiteral("the same document number, the same supplier and the same day.");
    case GstWrongAmountReason::truncatedReference:
      return QStringLiteral("Tally holds a truncated form of the supplier's own reference.");
    // Serves staleGstin, and would also serve any reason added later, which would then claim a
    // changed GSTIN unless given its own case.
    default:
      return QStringLiteral(
          "the same document number and date, under a GSTIN that has since changed \u2014 the one in Tally is the "
          "old one.");
  }
}

QString gstRcmOpenText(GstRcmOpenReason reason) {
  switch (reason) {
    case GstRcmOpenReason::noTargetOrGstin:
      return QStringLiteral(
          "The portal gave no taxable value or no supplier GSTIN on it, so there is nothing to search for.");
    case GstRcmOpenReason::ambiguousAmount:
      return QStringLiteral(
          "Two or more vouchers of that amount to that supplier sit inside the window, so which one is this bill is "
          "not knowable \u2014 and two identical freight vouchers in a month is normal.");
    case GstRcmOpenReason::gstinNearMiss:
      return QStringLiteral(
          "No voucher carries this supplier's GSTIN, but one is a single character away from it \u2014 the "
          "ledger's GSTIN looks mistyped. That is evidence a GSTIN is wrong, not evidence of which bill this is.");
    case GstRcmOpenReason::noGstinInBooks:
      return QStringLiteral(
          "No voucher in the books carries this supplier's GSTIN at all, so a search scoped by supplier cannot "
          "reach it. Check the ledger in Tally.");
    case GstRcmOpenReason::monthSumClose:
      return QStringLiteral(
          "That supplier's vouchers for the month add up to NEARLY this bill. Close is not equal, so nothing is "
          "claimed either way.");
    // This is the notFound wording. A new reason without a case would also tell the reader that no
    // voucher was found.
    default:
      return QStringLiteral(
          "No voucher for this supplier near this date in this financial year. It may well be booked in the other "
          "one \u2014 the portal files by return period and the books by invoice date.");
  }
}

QString gstMatchKindLabel(MatchKind kind) {
  switch (kind) {
    case MatchKind::exact: return QStringLiteral("exact invoice number");
    case MatchKind::number: return QStringLiteral("matched by number");
    case MatchKind::shortNumber: return QStringLiteral("matched by a short bill number, unique to this supplier");
    case MatchKind::rebound: return QStringLiteral("duplicate filing resolved");
    case MatchKind::valueSameDay: return QStringLiteral("matched by value + date");
    case MatchKind::valueWindow: return QStringLiteral("matched by value in a window");
    case MatchKind::taxDate: return QStringLiteral("matched by tax + date");
    case MatchKind::nearValue: return QStringLiteral("paired by date - amounts differ");
    case MatchKind::pan: return QStringLiteral("other state GSTIN");
    // Both wrong-GSTIN kinds share one label, so the text alone doesn't show whether the document
    // number or the value and date made the pair.
    case MatchKind::wrongGstinByDoc:
    case MatchKind::wrongGstinByValueDate: return QStringLiteral("wrong GSTIN in Tally");
  }
  // Reached only by a kind that has no case above; the caller then gets a null string, for which
  // isEmpty() is true.
  return QString();
}

QString gstTierLabel(const GstBvpRow& row) {
  // Must come first: matchKind holds some value even on an unpaired row, and would otherwise be
  // shown as if a tier had paired it.
  if (row.bucket() == GstBucket::missingInPortal || row.bucket() == GstBucket::missingInBooks) return QString();
  // The flag overrides the tier's own label. For example, MatchKind::number gives "matched by bill
  // number - no GSTIN in Tally", while valueWindow, like every kind other than number, gives the
  // "matched by value" form.
  if (row.noGstinInBooks)
    return row.matchKind == MatchKind::number ? QStringLiteral("matched by bill number - no GSTIN in Tally")
                                              : QStringLiteral("matched by value - no GSTIN in Tally");
  return gstMatchKindLabel(row.matchKind);
}

}  // namespace gst_recon
