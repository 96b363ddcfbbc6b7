#pragma once
// The customer and period a customer report is read for. Its selections are the first keys of every
// per-customer request and the keys a reply must echo.
#include "core/json.h"

#include <QString>
#include <optional>

struct CustomerSnapshotScope {
  QString companyGuid;
  QString ledgerGuid;
  QString fromDate;  // yyyyMMdd
  QString toDate;    // yyyyMMdd
  std::optional<QString> compareFromDate{};
  std::optional<QString> compareToDate{};

  // Throws FormatError "Select a customer and a valid period." for blank or space-padded GUIDs or dates
  // that are not real days in order, "Choose a valid comparison period." for a half or reversed comparison.
  void validate() const;
  // company_guid, ledger_guid, from_date, to_date, then the comparison dates when set, in this order.
  Json selections() const;
  bool sameAs(const CustomerSnapshotScope& other) const;
  // The same company and ledger over other dates, without a comparison.
  CustomerSnapshotScope withDates(const QString& from, const QString& to) const;
  CustomerSnapshotScope withLedger(const QString& ledger) const;
};

// An eight-digit text naming a real calendar day.
bool isCustomerScopeDay(const QString& ymd);
