#pragma once
// What the sales-bill page hands to the pages it opens: the customer snapshot's scope and the voucher the
// universal drill-down opens.
#include "core/json.h"
#include "services/drilldown_data/voucher_detail_models.h"

#include <QString>
#include <optional>

struct CustomerSnapshotScope {
  QString companyGuid;
  QString ledgerGuid;
  QString fromDate;  // yyyyMMdd
  QString toDate;    // yyyyMMdd
  std::optional<QString> compareFromDate{};
  std::optional<QString> compareToDate{};

  // ArgumentError "Select a customer and a valid period." for blank or space-padded GUIDs or dates that are
  // not real days in order; "Choose a valid comparison period." for a bad comparison.
  void validate() const;
  // company_guid, ledger_guid, from_date, to_date, and the comparison dates when set.
  Json selections() const;
};

// Throws FormatError for blank or space-padded GUIDs, or dates that are not real yyyyMMdd days in order.
void checkCustomerSnapshotScope(const CustomerSnapshotScope& scope);
