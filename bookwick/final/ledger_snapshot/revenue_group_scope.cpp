/*
 * Turns a group scope into call parameters, and has it checked as a customer scope by putting the
 * group's guid in the ledger's place.
 */
#include "final/ledger_snapshot/revenue_group_scope.h"

#include "final_records/customer_snapshot_scope.h"

#include <nlohmann/json.hpp>

Json RevenueGroupScope::selections() const {
  Json s = Json::object();
  s["company_guid"] = json::toStd(companyGuid);
  s["group_guid"] = json::toStd(groupGuid);
  s["from_date"] = json::toStd(fromDate);
  s["to_date"] = json::toStd(toDate);
  return s;
}

void RevenueGroupScope::validate() const { CustomerSnapshotScope{companyGuid, groupGuid, fromDate, toDate}.validate(); }
