/*
 * Turns the flags and amounts already set on a comparison row into one ready-made remark, or none.
 * gstSuggestedRemark first asks gstListedBucket which list the row sits on, then tests that list's
 * reasons in a fixed order and returns at the first that holds. Fixed wording goes through s(),
 * which reads it as UTF-8 because some sentences carry the rupee sign. Nothing is stored between
 * calls, and the row is only read.
 */
#include "services/gst/gst_bvp_remarks.h"

#include "gst_recon/gst_bvp_row.h"
#include "services/gst/gst_bvp_logic.h"

#include <algorithm>
#include <cmath>

using namespace gst_recon;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

GstRemark explained(const char* title, const QString& text) { return {s(title), GstRemarkKind::explained, text}; }

}  // namespace

QString gstRemarkKindText(GstRemarkKind kind) {
  switch (kind) {
    case GstRemarkKind::explained: return s("GstRemarkKind.explained");
    case GstRemarkKind::toFix: return s("GstRemarkKind.toFix");
    case GstRemarkKind::withSupplier: return s("GstRemarkKind.withSupplier");
  }
  return {};
}

QString GstRemark::textForm() const { return s("GstRemark(") + title + s(", ") + gstRemarkKindText(kind) + u')'; }

// An empty result means no reason was recognised, or the row is matched. When several flags are
// set the earlier test wins, so moving a test changes which remark the user sees.
std::optional<GstRemark> gstSuggestedRemark(const GstBvpRow& r) {
  switch (gstListedBucket(r)) {
    case GstBucket::missingInPortal:
      // The one case offered as toFix; the other suggestions are explained.
      if (r.duplicate)
        return GstRemark{s("Entered twice in Tally"), GstRemarkKind::toFix,
                         s("The same supplier and bill number are in the books twice.")};
      if (r.settlementNotBill)
        return explained("A payment, not a bill",
                         s("A journal or payment with no input GST - the settlement of a bill already recorded."));
      if (!r.gstClaimed)
        return explained("No GST claimed in the books", s("The voucher takes no input GST, so there is nothing to match."));
      if (r.reverseCharge)
        return explained("Reverse charge or import, not in 2A", s("Tally marks this voucher as reverse charge."));
      if (r.sameBillUnpaired)
        return explained("On the portal, could not be paired",
                         s("The same bill is also on \"In 2A, not in books\"; the supplier billed the same amount twice "
                           "that day."));
      return std::nullopt;
    case GstBucket::amountDiffers: {
      // Note evidence is tested before size, so a row with a note gets this remark even when its
      // difference is under a rupee.
      if (r.noteEvidence)
        return explained("A credit or debit note explains it", s("A note of the same amount is on the portal."));
      const double value = std::fabs(r.booksValue - r.portalValue), tax = std::fabs(r.booksGst - r.portalTax);
      // Both gaps must be within one rupee, and the larger is quoted: value off by 0.40 and tax by
      // 0.75 gives "₹0.75 at most". Value off by 0.40 with tax off by 1.20 gives no remark.
      if (value <= 1 && tax <= 1)
        return explained("Small difference, rounding", s("The two sides differ by ₹") +
                                                           QString::number(std::max(value, tax), 'f', 2) + s(" at most."));
      return std::nullopt;
    }
    case GstBucket::missingInBooks:
      if (!r.foundInBooks.isEmpty())
        return explained("Booked another way (JV or payment)",
                         s("Found in the books as ") + r.foundInBooks + s(", value and tax to the rupee."));
      // A note without a replacement is handled here, so the next test is reached with note
      // evidence only when a replacement exists.
      if (r.noteEvidence && !r.noteEvidence->replacement)
        return explained("Cancelled by the supplier's credit note", s("A credit note of the same amount is on the portal."));
      if (r.noteEvidence)
        return explained("Reversed and re-issued by the supplier",
                         s("The supplier cancelled it with a credit note and issued it again."));
      if (!r.supersededBy().isEmpty())
        return explained("Replaced by the supplier's amendment", s("Replaced by ") + r.supersededBy() + s(" on the portal."));
      if (r.prevYear)
        return explained("Bill of another month or year",
                         s("The portal dates it in the previous year; the supplier filed it late."));
      // Other kinds of portal warning fall through to the tests below.
      if (const auto w = r.portalWarning(); w && w->kind == GstPortalWarningKind::creditBarred)
        return explained("Credit not available per the portal", s("The portal marks the credit on this bill as not available."));
      if (r.negligible) return explained("Negligible or cancelled document", s("The portal document is worth ₹10 or less."));
      if (r.sameBillUnpaired)
        return explained("In the books, could not be paired",
                         s("The same bill is also on \"In books, not in 2A\"; the supplier billed the same amount twice "
                           "that day."));
      return std::nullopt;
    case GstBucket::matched: return std::nullopt;
  }
  return std::nullopt;
}
