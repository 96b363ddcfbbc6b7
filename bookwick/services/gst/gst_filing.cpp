/*
 * Wraps the shared Gstin checks and adds a country test, keeping no state.
 */
#include "services/gst/gst_filing.h"

#include "services/ocr/gstin.h"

namespace gst_filing {

QString gstinCheckDigit(const QString& first14) {
  const std::optional<QChar> check = Gstin::checksumChar(first14);
  return check ? QString(*check) : QString();
}

bool looksLikeGstin(const QString& text) { return Gstin::isValid(text); }

// Case and outer spaces are ignored, so " IN " counts as India; other non-blank text means
// overseas.
bool isOverseasParty(const std::optional<QString>& country) {
  const QString c = country.value_or(QString()).trimmed().toLower();
  if (c.isEmpty()) return false;
  return c != QLatin1String("india") && c != QLatin1String("in") && c != QLatin1String("bharat");
}

}  // namespace gst_filing
