/*
 * Checks, compares and derives the customer and period a report is asked for. validate is the
 * gate: selections and the with functions do no checking, so a scope built from user input goes
 * through validate before its selections are sent.
 */
#include "final_records/customer_snapshot_scope.h"

#include "core/errors.h"

#include <QDate>
#include <nlohmann/json.hpp>

// "20240229" splits into 2024, 2 and 29 and passes; "20230229" fails because that year has no such
// day. The test for plain 0 to 9 must come first, as the arithmetic below subtracts '0' from each
// character.
bool isCustomerScopeDay(const QString& ymd) {
  if (ymd.size() != 8) return false;
  for (const QChar c : ymd)
    if (c < u'0' || c > u'9') return false;
  // By the digits: parsing with a format string costs microseconds, and replies check a day on every row.
  const auto num = [&](int at, int len) {
    int v = 0;
    for (int i = at; i < at + len; ++i) v = v * 10 + (ymd[i].unicode() - u'0');
    return v;
  };
  // A year before 1000 would be written back without its leading zero.
  return num(0, 4) >= 1000 && QDate::isValid(num(0, 4), num(4, 2), num(6, 2));
}

void CustomerSnapshotScope::validate() const {
  const auto guidOk = [](const QString& g) { return !g.trimmed().isEmpty() && g.trimmed() == g; };
  // Comparing the dates as text gives calendar order only because both are already known to be
  // eight digits. Equal dates pass, so a one-day period is valid.
  if (!guidOk(companyGuid) || !guidOk(ledgerGuid) || !isCustomerScopeDay(fromDate) || !isCustomerScopeDay(toDate) ||
      fromDate > toDate)
    throw FormatError(QStringLiteral("Select a customer and a valid period."));
  if (!compareFromDate && !compareToDate) return;
  if (!compareFromDate || !compareToDate || !isCustomerScopeDay(*compareFromDate) ||
      !isCustomerScopeDay(*compareToDate) || *compareFromDate > *compareToDate)
    throw FormatError(QStringLiteral("Choose a valid comparison period."));
}

Json CustomerSnapshotScope::selections() const {
  Json s = Json::object();
  s["company_guid"] = json::toStd(companyGuid);
  s["ledger_guid"] = json::toStd(ledgerGuid);
  s["from_date"] = json::toStd(fromDate);
  s["to_date"] = json::toStd(toDate);
  // An unset comparison date leaves its key out instead of writing a null.
  if (compareFromDate) s["compare_from_date"] = json::toStd(*compareFromDate);
  if (compareToDate) s["compare_to_date"] = json::toStd(*compareToDate);
  return s;
}

// Two unset comparison dates count as equal; an unset one differs from any set one.
bool CustomerSnapshotScope::sameAs(const CustomerSnapshotScope& o) const {
  return companyGuid == o.companyGuid && ledgerGuid == o.ledgerGuid && fromDate == o.fromDate && toDate == o.toDate &&
         compareFromDate == o.compareFromDate && compareToDate == o.compareToDate;
}

CustomerSnapshotScope CustomerSnapshotScope::withDates(const QString& from, const QString& to) const {
  return {companyGuid, ledgerGuid, from, to, std::nullopt, std::nullopt};
}

// Changing the customer drops the comparison too, while the main period stays.
CustomerSnapshotScope CustomerSnapshotScope::withLedger(const QString& ledger) const {
  return {companyGuid, ledger, fromDate, toDate, std::nullopt, std::nullopt};
}
