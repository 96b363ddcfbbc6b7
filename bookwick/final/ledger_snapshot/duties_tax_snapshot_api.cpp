#include "final/ledger_snapshot/duties_tax_snapshot_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/cash_bank_ledger_api.h"
#include "final_records/customer_snapshot_scope.h"

#include <nlohmann/json.hpp>

#include <QThreadPool>

#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <vector>
#include <string_view>

using ledger_checks::at;
using ledger_checks::refuse;
using namespace std::string_view_literals;

namespace {
// The list itself once it is known to hold maps only: the checks walk it without copying it.
const Json& dutiesTaxMapsIn(const Json& value) {
  if (!value.is_array()) refuse("Ledger details unavailable.");
  // Over the array itself: the library's iterator asks each step what kind of value it walks.
  for (const Json& e : value.get_ref<const Json::array_t&>())
    if (!e.is_object()) refuse("Ledger details unavailable.");
  return value;
}

// The members named, null where absent (the first of a repeated name), in one walk over the map: a year's
// groups hold tens of thousands of party and month maps, and a lookup for each member walked each again.
template <std::size_t N>
std::array<const Json*, N> picked(const Json& map, const std::array<std::string_view, N>& names) {
  static const Json kNull;
  std::array<const Json*, N> out;
  out.fill(nullptr);
  if (map.is_object())
    for (const auto& [k, v] : map.get_ref<const Json::object_t&>())
      for (std::size_t i = 0; i < N; ++i)
        if (!out[i] && k == names[i]) {
          out[i] = &v;
          break;
        }
  for (const Json*& v : out)
    if (!v) v = &kNull;
  return out;
}
template <std::size_t N>
std::array<const Json*, N> picked(const Json& map, const char* const (&names)[N]) {
  std::array<std::string_view, N> n;
  for (std::size_t i = 0; i < N; ++i) n[i] = names[i];
  return picked(map, n);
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
  const Json& entries = at(reply, "ledger_entries");
  // Entries [first, end) of the list (known to be one of maps).
  const auto checkEntries = [&](std::size_t first, std::size_t end) {
    const Json::array_t& list = entries.get_ref<const Json::array_t&>();
    for (std::size_t i = first; i < end; ++i) {
      const Json& e = list[i];
      // One walk over the entry's members picks out the seven it is checked by.
      const Json *companyGuid = &kNull, *ledgerGuid = &kNull, *entryId = &kNull, *voucherGuid = &kNull, *date = &kNull,
                 *signedAmount = &kNull, *amount = &kNull;
      for (const auto& [k, v] : e.get_ref<const Json::object_t&>()) {
        if (k == "company_guid"sv) companyGuid = &v;
        else if (k == "ledger_guid"sv) ledgerGuid = &v;
        else if (k == "entry_id"sv) entryId = &v;
        else if (k == "voucher_guid"sv) voucherGuid = &v;
        else if (k == "voucher_date"sv) date = &v;
        else if (k == "signed_amount"sv) signedAmount = &v;
        else if (k == "amount"sv) amount = &v;
      }
      if (!textEquals(*companyGuid, company) || !textEquals(*ledgerGuid, ledger) || !entryId->is_string() || !voucherGuid->is_string() ||
          !date->is_string() || date->get_ref<const std::string&>() < from || date->get_ref<const std::string&>() > to)
        refuse("The entry selection changed.");
      CashBankLedgerApi::checkDecimal(*signedAmount);
      CashBankLedgerApi::checkDecimal(*amount);
    }
  };
  // Parties [first, end) of a group's list; the first part of a group checks first that the list holds maps.
  const auto checkParties = [&](const Json& list, std::size_t first, std::size_t end) {
    if (first == 0) dutiesTaxMapsIn(list);
    const Json::array_t& parties = list.get_ref<const Json::array_t&>();
    for (std::size_t i = first; i < end; ++i) {
      const auto p = picked(parties[i], {"key", "label", "credit", "debit", "months"});
      if (!p[0]->is_string() || !p[1]->is_string()) refuse("Party details unavailable.");
      CashBankLedgerApi::checkDecimal(*p[2]);
      CashBankLedgerApi::checkDecimal(*p[3]);
      for (const Json& month : dutiesTaxMapsIn(*p[4])) {
        const auto m = picked(month, {"credit", "debit", "rows"});
        CashBankLedgerApi::checkDecimal(*m[0]);
        CashBankLedgerApi::checkDecimal(*m[1]);
        dutiesTaxMapsIn(*m[2]);
      }
    }
  };
  static constexpr const char* kGroups[] = {"all", "credits", "debits"};
  dutiesTaxMapsIn(entries);
  const std::size_t n = entries.size();
  if (n < 4096) {
    checkEntries(0, n);
    for (const char* kind : kGroups) {
      const Json& list = at(at(reply, "groups"), kind);
      checkParties(list, 0, dutiesTaxMapsIn(list).size());
    }
    return;
  }
  // A busy ledger's year (some 70,000 rows, most of its parties' months in two of the groups) is checked in
  // parts at once: the entries and each group's parties cut in eight, taken in turn by this thread and seven
  // kept for it, so a helper the machine is slow to run holds up one part at most. The fault told is the one a
  // walk in order (the entries, then each group) meets first.
  constexpr std::size_t kCuts = 8;
  struct Shared {
    std::vector<std::function<void()>> parts;
    std::vector<std::exception_ptr> faults;
    std::atomic<std::size_t> next{0}, finished{0};
    void work() {
      for (std::size_t i = next.fetch_add(1); i < parts.size(); i = next.fetch_add(1)) {
        try {
          parts[i]();
        } catch (...) {
          faults[i] = std::current_exception();
        }
        if (finished.fetch_add(1) + 1 == parts.size()) finished.notify_all();
      }
    }
  };
  // Shared with the helpers: one that starts after the last part was taken finds nothing left and touches
  // nothing of this call's.
  const auto shared = std::make_shared<Shared>();
  for (std::size_t p = 0; p < kCuts; ++p)
    shared->parts.push_back([&, p] { checkEntries(n * p / kCuts, n * (p + 1) / kCuts); });
  for (const char* kind : kGroups) {
    const Json& list = at(at(reply, "groups"), kind);
    const std::size_t size = list.is_array() ? list.size() : 0, count = size < 64 ? 1 : kCuts;
    for (std::size_t p = 0; p < count; ++p)
      shared->parts.push_back([&list, &checkParties, p, size, count] { checkParties(list, size * p / count, size * (p + 1) / count); });
  }
  shared->faults.resize(shared->parts.size());
  static QThreadPool helpers;  // its own threads: a check never waits behind the program's other work
  constexpr int kHelpers = 7;
  helpers.setMaxThreadCount(kHelpers);
  for (int h = 0; h < kHelpers; ++h) helpers.start([shared] { shared->work(); });
  shared->work();
  for (std::size_t done = shared->finished.load(); done < shared->parts.size(); done = shared->finished.load())
    shared->finished.wait(done);
  for (const std::exception_ptr& fault : shared->faults)
    if (fault) std::rethrow_exception(fault);
}

QCoro::Task<Json> DutiesTaxSnapshotApi::load(DutiesTaxSnapshotScope scope) const {
  scope.validate();
  auto call = ledger_checks::send(rpc_, kCallName, scope.selections());
  Json reply = co_await std::move(call);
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
  auto call = ledger_checks::send(rpc_, kVoucherCall,
                                  ledger_checks::voucherRequest(scope.selections(), entry, parentDataFingerprint));
  Json reply = co_await std::move(call);
  validatePresentation(reply, scope, entry);
  co_return at(reply, "voucher_presentation");
}
