/*
 * Turns a bill's supplier-status texts and its cancellation flag into one warning, made of a kind,
 * a short label and a full sentence, or into nothing. The two small predicates read the portal's
 * free text, and gstPortalWarning tests them and the flag in turn, returning at the first match.
 * Nothing is stored between calls, so the result depends on the arguments alone.
 */
#include "gst_recon/gst_portal_flags.h"

namespace gst_recon {

QString textForm(GstPortalWarningKind kind) {
  switch (kind) {
    case GstPortalWarningKind::creditBarred:
      return QStringLiteral("GstPortalWarningKind.creditBarred");
    case GstPortalWarningKind::invoicedAfterCancellation:
      return QStringLiteral("GstPortalWarningKind.invoicedAfterCancellation");
    case GstPortalWarningKind::supplierNotFiled3B:
      return QStringLiteral("GstPortalWarningKind.supplierNotFiled3B");
  }
  // Reached only by a value outside the enumerators, such as one made by a cast; it gives a null
  // text.
  return QString();
}

bool gstCreditBarred(const QString& itcAvailable) {
  // " no " becomes "NO" and bars the credit; an empty text, "Y" or any longer wording does not.
  const QString t = itcAvailable.trimmed().toUpper();
  return t == QLatin1String("N") || t == QLatin1String("NO");
}

bool gstSupplierNotFiled3B(const QString& status) {
  // "Not Filed " matches, but an empty or differently worded status does not, so an unknown status
  // raises no warning.
  return status.trimmed().toLower() == QLatin1String("not filed");
}

std::optional<GstPortalWarning> gstPortalWarning(bool invoicedAfterCancellation, const QString& itcAvailable,
                                                 const QString& itcNotAvailableReason,
                                                 const QString& supplierCancelledOn, const QString& supplierFiled3B) {
  if (gstCreditBarred(itcAvailable)) {
    const QString reason = itcNotAvailableReason.trimmed();
    // A reason of "late" reads "unavailable: late"; a blank one leaves plain "unavailable", with
    // no stray colon.
    const QString r = reason.isEmpty() ? QStringLiteral("unavailable") : QStringLiteral("unavailable: ") + reason;
    return GstPortalWarning{GstPortalWarningKind::creditBarred, QStringLiteral("credit barred by the portal"),
                            QStringLiteral("CREDIT CANNOT BE TAKEN ON THIS BILL. The portal marks it ") + r +
                                QStringLiteral(". Record the purchase if it is genuinely missing from your books, "
                                               "but do NOT claim the tax on it.")};
  }
  // The flag alone decides here: the cancellation date is not parsed or compared, and when blank
  // only its " on ..." part drops out of the sentence.
  if (invoicedAfterCancellation) {
    const QString on = supplierCancelledOn.trimmed();
    return GstPortalWarning{
        GstPortalWarningKind::invoicedAfterCancellation, QStringLiteral("supplier was deregistered"),
        QStringLiteral("This supplier's GST registration was cancelled") +
            (on.isEmpty() ? QString() : QStringLiteral(" on ") + on) +
            QStringLiteral(" and this bill is dated AFTER that. A cancelled registration cannot charge GST, so the "
                           "credit on this bill is not available to you (CGST Act s.16(2)(a) \u2014 the document "
                           "must be a tax invoice issued by a registered supplier). Confirm the registration "
                           "status on the portal before claiming.")};
  }
  if (gstSupplierNotFiled3B(supplierFiled3B)) {
    return GstPortalWarning{
        GstPortalWarningKind::supplierNotFiled3B, QStringLiteral("supplier has not filed 3B"),
        QStringLiteral("The supplier reported this bill in GSTR-1 but has NOT filed GSTR-3B for the period, so the "
                       "tax on it may not have reached the government. s.16(2)(c) makes payment of the tax a "
                       "condition of your credit, and rule 37A requires reversal where the supplier is still "
                       "unfiled by 30 September following the year. This states the portal's filing status today "
                       "\u2014 check it again before you rely on the credit.")};
  }
  return std::nullopt;
}

}  // namespace gst_recon
