/*
 * Accepts a GSTIN by shape alone, fifteen characters with two digits first; no check digit is
 * computed.
 */
#include "services/api/vl_company_identity.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

QString vlValidGstin(const Json& value) {
  static const QRegularExpression shape(QStringLiteral("^[0-9]{2}[0-9A-Z]{13}$"));
  if (value.is_null()) return QString();
  const QString text = json::textForm(value).trimmed().toUpper();
  return shape.match(text).hasMatch() ? text : QString();
}
