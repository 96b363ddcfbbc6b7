#pragma once
// The company's Sales Accounts or Purchase Accounts root group over one period: what a group snapshot, a
// group ledger page and a group voucher check are asked for. A value; pages tell scopes apart by identity
// (each holds its scope in a shared pointer), so a period change makes a new one.
#include "core/json.h"

#include <QString>

struct RevenueGroupScope {
  QString companyGuid;
  QString groupGuid;
  QString fromDate;  // yyyyMMdd
  QString toDate;    // yyyyMMdd

  // company_guid, group_guid, from_date, to_date: a fresh map each time.
  Json selections() const;
  // Checked as a one-ledger scope whose ledger is the group: FormatError "Select a customer and a valid period.".
  void validate() const;
};

// The two sides' scopes: one shape, told apart by type so a sales page never takes a purchase scope.
template <int Side>
struct SideGroupScope : RevenueGroupScope {
  SideGroupScope withDates(const QString& from, const QString& to) const {
    return SideGroupScope{{companyGuid, groupGuid, from, to}};
  }
};
using SalesGroupScope = SideGroupScope<0>;
using PurchaseGroupScope = SideGroupScope<1>;
