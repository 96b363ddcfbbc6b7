#include "kits/qb/sales_bill_openers.h"

#include "core/errors.h"

#include <QDate>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace {

bool isRealYmd(const QString& s) {
  static const QRegularExpression eight(QStringLiteral("^[0-9]{8}$"));
  return eight.match(s).hasMatch() && QDate::fromString(s, QStringLiteral("yyyyMMdd")).isValid();
}

}  // namespace

void checkCustomerSnapshotScope(const CustomerSnapshotScope& scope) {
  const auto guidOk = [](const QString& g) { return !g.isEmpty() && g.trimmed() == g; };
  if (!guidOk(scope.companyGuid) || !guidOk(scope.ledgerGuid) || !isRealYmd(scope.fromDate) ||
      !isRealYmd(scope.toDate) || scope.fromDate > scope.toDate)
    throw FormatError(QStringLiteral("Customer snapshot scope is not valid."));
}

void CustomerSnapshotScope::validate() const {
  const auto guidOk = [](const QString& g) { return !g.isEmpty() && g.trimmed() == g; };
  if (!guidOk(companyGuid) || !guidOk(ledgerGuid) || !isRealYmd(fromDate) || !isRealYmd(toDate) || fromDate > toDate)
    throw ArgumentError(QStringLiteral("Select a customer and a valid period."));
  if (!compareFromDate && !compareToDate) return;
  if (!compareFromDate || !compareToDate || !isRealYmd(*compareFromDate) || !isRealYmd(*compareToDate) ||
      *compareFromDate > *compareToDate)
    throw ArgumentError(QStringLiteral("Choose a valid comparison period."));
}

Json CustomerSnapshotScope::selections() const {
  Json out{{"company_guid", json::toStd(companyGuid)},
           {"ledger_guid", json::toStd(ledgerGuid)},
           {"from_date", json::toStd(fromDate)},
           {"to_date", json::toStd(toDate)}};
  if (compareFromDate) out["compare_from_date"] = json::toStd(*compareFromDate);
  if (compareToDate) out["compare_to_date"] = json::toStd(*compareToDate);
  return out;
}
