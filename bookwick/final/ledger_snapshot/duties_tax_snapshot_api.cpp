#include "final/ledger_snapshot/duties_tax_snapshot_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/cash_bank_ledger_api.h"
#include "final_records/customer_snapshot_scope.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

using ledger_checks::at;
using ledger_checks::refuse;

namespace {
// The list itself once it is known to hold maps only: the checks walk it without copying it.
const Json& mapsIn(const Json& value) {
  if (!value.is_array()) refuse("Ledger details unavailable.");
  for (const Json& e : value)
    if (!e.is_object()) refuse("Ledger details unavailable.");
  return value;
}
}  // namespace


void DutiesTaxSnapshotScope::validate() const { CustomerSnapshotScope{companyGuid, ledgerGuid, fromDate, toDate}.validate(); }

Json DutiesTaxSnapshotScope::selections() const {
  return Json{{"company_guid", json::toStd(companyGuid)}, {"ledger_guid", json::toStd(ledgerGuid)},
              {"from_date", json::toStd(fromDate)}, {"to_date", json::toStd(toDate)}};
}

bool DutiesTaxSnapshotScope::sameAs(const DutiesTaxSnapshotScope& o) const { return selections() == o.selections(); }

Json DutiesTaxSnapshotApi::rows(const Json& value) {
  if (!value.is_array()) refuse("Ledger details unavailable.");
  for (const Json& e : value)
    if (!e.is_object()) refuse("Ledger details unavailable.");
  return value;
}

void DutiesTaxSnapshotApi::validate(const Json& reply, const DutiesTaxSnapshotScope& scope) {
  if (!ledger_checks::echoes(reply, scope.selections()) || !json::oneOf(at(reply, "state"), {"available", "unavailable"}))
    refuse("The ledger selection changed.");
  if (json::textIs(reply, "state", QStringLiteral("unavailable"))) return;
  const Json& identity = at(reply, "identity");
  if (!json::textIs(identity, "company_guid", scope.companyGuid) || !json::textIs(identity, "ledger_guid", scope.ledgerGuid))
    refuse("The ledger selection changed.");
  for (const char* key : {"opening", "closing"}) {
    CashBankLedgerApi::validateBalance(at(at(reply, "balances"), key));
    CashBankLedgerApi::validateBalance(at(at(reply, "display_balances"), key));
  }
  if (!ledger_checks::nonEmptyText(at(reply, "data_fingerprint"))) refuse("Refresh the ledger.");
  // Every entry and drill row is looked at: compared as the reply's own texts, so the check stays a few
  // comparisons a row.
  const std::string company = json::toStd(scope.companyGuid), ledger = json::toStd(scope.ledgerGuid);
  const std::string from = json::toStd(scope.fromDate), to = json::toStd(scope.toDate);
  const auto textEquals = [](const Json& v, const std::string& want) { return v.is_string() && v.get_ref<const std::string&>() == want; };
  static const Json kNull;
  for (const Json& e : mapsIn(at(reply, "ledger_entries"))) {
    // One walk over the entry's members picks out the seven it is checked by.
    const Json *companyGuid = &kNull, *ledgerGuid = &kNull, *entryId = &kNull, *voucherGuid = &kNull, *date = &kNull,
               *signedAmount = &kNull, *amount = &kNull;
    for (auto it = e.begin(); it != e.end(); ++it) {
      const std::string& k = it.key();
      if (k == "company_guid") companyGuid = &it.value();
      else if (k == "ledger_guid") ledgerGuid = &it.value();
      else if (k == "entry_id") entryId = &it.value();
      else if (k == "voucher_guid") voucherGuid = &it.value();
      else if (k == "voucher_date") date = &it.value();
      else if (k == "signed_amount") signedAmount = &it.value();
      else if (k == "amount") amount = &it.value();
    }
    if (!textEquals(*companyGuid, company) || !textEquals(*ledgerGuid, ledger) || !entryId->is_string() || !voucherGuid->is_string() ||
        !date->is_string() || date->get_ref<const std::string&>() < from || date->get_ref<const std::string&>() > to)
      refuse("The entry selection changed.");
    CashBankLedgerApi::checkDecimal(*signedAmount);
    CashBankLedgerApi::checkDecimal(*amount);
  }
  const Json& groups = at(reply, "groups");
  for (const char* kind : {"all", "credits", "debits"})
    for (const Json& party : mapsIn(at(groups, kind))) {
      if (!at(party, "key").is_string() || !at(party, "label").is_string()) refuse("Party details unavailable.");
      CashBankLedgerApi::checkDecimal(at(party, "credit"));
      CashBankLedgerApi::checkDecimal(at(party, "debit"));
      for (const Json& month : mapsIn(at(party, "months"))) {
        CashBankLedgerApi::checkDecimal(at(month, "credit"));
        CashBankLedgerApi::checkDecimal(at(month, "debit"));
        mapsIn(at(month, "rows"));
      }
    }
}

QCoro::Task<Json> DutiesTaxSnapshotApi::load(DutiesTaxSnapshotScope scope) const {
  scope.validate();
  const CallRoutePtr route = orCloud(rpc_);
  auto call = route->call(kCallName, scope.selections());
  Json reply = co_await std::move(call);
  if (!reply.is_object()) throw FormatError(QStringLiteral("The answer could not be read."));
  validate(reply, scope);
  co_return reply;
}

void DutiesTaxSnapshotApi::validatePresentation(const Json& reply, const DutiesTaxSnapshotScope& scope, const Json& entry) {
  const Json& p = at(reply, "voucher_presentation");
  const Json& selected = at(p, "selected");
  const Json& voucher = at(entry, "voucher_guid");
  // The amount the voucher check compares: the source amount when the row has one.
  const Json& source = at(entry, "source_amount");
  const Json& amount = source.is_null() ? at(entry, "amount") : source;
  if (!json::textIs(reply, "state", QStringLiteral("available")) || !json::textIs(reply, "company_guid", scope.companyGuid) ||
      !ledger_checks::echoes(reply, scope.selections()) || !json::equals(at(reply, "exact_voucher_guid"), voucher) ||
      !json::equals(at(p, "voucher_guid"), voucher) || !json::equals(at(selected, "entry_id"), at(entry, "entry_id")) ||
      !json::textIs(selected, "ledger_guid", scope.ledgerGuid) || !json::equals(at(selected, "amount"), amount))
    refuse("Refresh the ledger before opening this voucher.");
}

QCoro::Task<Json> DutiesTaxSnapshotApi::voucherPresentation(DutiesTaxSnapshotScope scope, Json entry, QString parentDataFingerprint) const {
  scope.validate();
  Json body = scope.selections();
  body["voucher_guid"] = at(entry, "voucher_guid");
  body["entry_id"] = at(entry, "entry_id");
  body["parent_data_fingerprint"] = json::toStd(parentDataFingerprint);
  const CallRoutePtr route = orCloud(rpc_);
  auto call = route->call(kVoucherCall, std::move(body));
  Json reply = co_await std::move(call);
  if (!reply.is_object()) throw FormatError(QStringLiteral("The answer could not be read."));
  validatePresentation(reply, scope, entry);
  co_return at(reply, "voucher_presentation");
}
