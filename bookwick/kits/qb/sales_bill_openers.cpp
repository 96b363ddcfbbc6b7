/*
 * Rejects a customer snapshot scope by throwing FormatError when an id is empty or padded, or a
 * date is not real.
 */
#include "kits/qb/sales_bill_openers.h"

#include "core/errors.h"

#include <QDate>
#include <QRegularExpression>

namespace {

bool isRealYmd(const QString& s) {
  static const QRegularExpression eight(QStringLiteral("^[0-9]{8}$"));
  return eight.match(s).hasMatch() && QDate::fromString(s, QStringLiteral("yyyyMMdd")).isValid();
}

}  // namespace

void checkCustomerSnapshotScope(const CustomerSnapshotScope& scope) {
  const auto guidOk = [](const QString& g) { return !g.isEmpty() && g.trimmed() == g; };
  // Eight-digit dates sort as text in calendar order, so 20240401 > 20240331 needs no parsing.
  if (!guidOk(scope.companyGuid) || !guidOk(scope.ledgerGuid) || !isRealYmd(scope.fromDate) ||
      !isRealYmd(scope.toDate) || scope.fromDate > scope.toDate)
    throw FormatError(QStringLiteral("Customer snapshot scope is not valid."));
}
