/*
 * Splits the matched pairs the portal taxes into inter-state and intra-state, and returns a
 * sentence only when books tax appears on the first kind and on none of the second.
 */
#include "gst_recon/gst_books_tax_readable.h"

#include "gst_recon/gst_money.h"

namespace gst_recon {

QString gstBooksTaxHeadsUnreadable(const std::vector<GstMatchedPairTax>& rows) {
  qint64 inter = 0, intra = 0, intraWithGst = 0;
  double intraTax = 0;
  for (const auto& r : rows) {
    // Written as a negated test so that NaN is skipped along with zero and negative tax.
    if (!(r.portalTax > 0)) continue;
    if (r.portalInterState) {
      if (r.booksGst > 0) ++inter;
    } else {
      ++intra;
      if (r.booksGst > 0) ++intraWithGst;
      intraTax += r.portalTax;
    }
  }
  // Without books tax on some inter-state bill, nothing shows that one head was read and the other
  // missed. With 12 inter-state and 30 intra-state bills, one intra-state bill carrying books GST
  // is enough to return "".
  if (!(inter > 0 && intra > 0 && intraWithGst == 0)) return QString();
  const QString money = gstRsMoney(intraTax);
  return QStringLiteral("The books side reported input tax on ") + QString::number(inter) +
         QStringLiteral(" inter-state bills and on NOT ONE of ") + QString::number(intra) +
         QStringLiteral(" intra-state bills, though the portal states ") + money +
         QStringLiteral(
             " of tax on them. One tax head read in full and the other not at all, through the same query on the "
             "same books, is a ledger-name classification failure, not a company that claimed nothing. Until it is "
             "resolved, \"credit not claimed\" is not computed for this year \u2014 it would report the whole of "
             "that ") +
         money +
         QStringLiteral(" as credit you failed to take. Everything else on this screen still stands: the matching "
                        "does not use this column.");
}

}  // namespace gst_recon
