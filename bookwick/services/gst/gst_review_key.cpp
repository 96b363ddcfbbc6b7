/*
 * Normalises the parts of a row's identity, so that case and stray spaces do not file one row
 * under several keys, and answers with a sentence when they are too weak to make a key. The "v:"
 * and "p:" prefixes keep voucher keys and portal keys apart.
 */
#include "services/gst/gst_review_key.h"

#include <QStringList>

GstReviewKeyOutcome gstReviewKeyForRow(const QString& voucherGuid, const QString& portalGstin, const QString& portalDocNo) {
  const QString guid = voucherGuid.trimmed().toLower();
  if (!guid.isEmpty()) return {GstReviewKey{QStringLiteral("v:") + guid}, {}};
  QString gstin;
  // The GSTIN loses all its spaces, while the number keeps single inner ones: "27ab c" and " inv
  // 105 " give "p:27ABC|INV 105".
  for (QChar c : portalGstin.trimmed())
    if (!c.isSpace()) gstin += c;
  gstin = gstin.toUpper();
  const QString doc = portalDocNo.simplified().toUpper();
  if (gstin.isEmpty() && doc.isEmpty())
    return {std::nullopt, QStringLiteral("This row carries no Tally voucher and no portal document, so there is nothing stable to file a decision against.")};
  if (gstin.isEmpty())
    return {std::nullopt, QStringLiteral("The supplier GSTIN is blank on this row. A document number on its own is not an identity — two suppliers can both "
                                         "have an invoice 105.")};
  if (doc.isEmpty())
    return {std::nullopt, QStringLiteral("The portal document number is blank on this row. A supplier GSTIN on its own would put every one of that "
                                         "supplier's bills under one decision.")};
  return {GstReviewKey{QStringLiteral("p:") + gstin + u'|' + doc}, {}};
}
