/*
 * Loads and checks a ledger that is either a fixed asset or a capital account; the capital_ flag
 * picks the call name and the expected kind, and swaps the direction expected of each summary row.
 * A reply to load is either a snapshot, with balances, movement blocks and perhaps a summary, or a
 * full ledger with its list of entries, and check takes a separate path for each. A voucher is
 * fetched on its own and must match the scope, voucher and entry asked for. Entries of all these
 * lists go through checkEntry, so they follow the same rules on ledger and period.
 */
#include "final/ledger_snapshot/fixed_asset_ledger_api.h"

#include "core/errors.h"
#include "core/reply_check.h"

#include <string>
#include <unordered_set>
#include <nlohmann/json.hpp>

using ledger_checks::at;

namespace {

bool fixedAssetIsText(const Json& v, const std::string& s) { return v.is_string() && v.get_ref<const std::string&>() == s; }

// The comparison works as an exclusive or: "additions" is "Dr" for an asset and "Cr" for capital,
// while "reductions" is "Cr" for an asset and "Dr" for capital.
const char* directionOf(const std::string& key, bool capital) {
  const bool debitForAsset = key == "additions" || key == "depreciation_reversal";
  return debitForAsset != capital ? "Dr" : "Cr";
}

// The scope's texts once, compared as the reply's own UTF-8: a generated asset has thousands of postings.
struct Bounds {
  std::string company, ledger, from, to;
  explicit Bounds(const CustomerSnapshotScope& s)
      : company(json::toStd(s.companyGuid)), ledger(json::toStd(s.ledgerGuid)), from(json::toStd(s.fromDate)),
        to(json::toStd(s.toDate)) {}
};

// Both ends of the period are included. The date is tested as text before get_ref, which would
// otherwise throw. Side "zero" is accepted here, but not in a summary row, where check asks for
// the side of that row.
void checkEntry(const Json& entry, const Bounds& b) {
  CashBankLedgerApi::checkDecimal(at(entry, "amount"));
  const Json& date = at(entry, "voucher_date");
  const bool belongs = fixedAssetIsText(at(entry, "company_guid"), b.company) && fixedAssetIsText(at(entry, "ledger_guid"), b.ledger) &&
                       ledger_checks::nonEmptyText(at(entry, "entry_id")) &&
                       ledger_checks::nonEmptyText(at(entry, "voucher_guid")) && at(entry, "voucher_type").is_string() &&
                       at(entry, "voucher_number").is_string() && date.is_string() &&
                       date.get_ref<const std::string&>() >= b.from && date.get_ref<const std::string&>() <= b.to &&
                       json::oneOf(at(entry, "side"), {"debit", "credit", "zero"});
  if (!belongs) ledger_checks::refuse("Ledger entry selection changed.");
  // Being within the bounds is only a matter of text order: "20240631" lies between 20240601 and
  // 20240731 without being a day.
  if (!ledger_checks::realDay(date.get_ref<const std::string&>())) throw FormatError(QStringLiteral("Select a customer and a valid period."));
}

// A movement block or a summary row: its figure, its sections in one of the allowed orders, their entries.
void checkBlock(const Json& block, const Bounds& b) {
  CashBankLedgerApi::checkDecimal(at(block, "amount"));
  const Json& sections = FixedAssetLedgerApi::rows(at(block, "sections"));
  // Joining the keys checks their names, order and number in one comparison. A key that is not
  // text adds a byte that no allowed list contains, and an empty list gives an empty string, so
  // both are refused.
  std::string keys;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Json& key = at(sections[i], "key");
    if (i) keys += ',';
    keys += key.is_string() ? key.get_ref<const std::string&>() : std::string("\x01");
  }
  if (keys != "transfers,other" && keys != "transfers,depreciation,other" && keys != "depreciation")
    ledger_checks::refuse("Ledger movements unavailable.");
  for (const Json& s : sections) {
    CashBankLedgerApi::checkDecimal(at(s, "amount"));
    if (!at(s, "label").is_string()) ledger_checks::refuse("Ledger section unavailable.");
    // Names of counter ledgers are demanded only for entries inside sections; the entries of a
    // full ledger pass through checkEntry without them.
    for (const Json& e : FixedAssetLedgerApi::rows(at(s, "rows"))) {
      checkEntry(e, b);
      const Json& names = at(e, "counter_ledger_names");
      bool texts = names.is_array();
      if (texts)
        for (const Json& n : names) texts = texts && n.is_string();
      if (!texts) ledger_checks::refuse("Ledger entry selection changed.");
    }
  }
}

}  // namespace

QString FixedAssetLedgerApi::kind() const { return capital_ ? QStringLiteral("capital") : QStringLiteral("fixed_asset"); }

// The result is the argument itself, not a copy, so it lasts only as long as the reply. An empty
// list passes, a missing one does not.
const Json& FixedAssetLedgerApi::rows(const Json& value) {
  if (!value.is_array()) ledger_checks::refuse("Ledger details unavailable.");
  for (const Json& row : value)
    if (!row.is_object()) ledger_checks::refuse("Ledger details unavailable.");
  return value;
}

// Builds the bounds anew for a single entry. Loops in check build them once and call checkEntry
// directly.
void FixedAssetLedgerApi::_entry(const Json& entry, const CustomerSnapshotScope& scope) { checkEntry(entry, Bounds(scope)); }

QCoro::Task<Json> FixedAssetLedgerApi::load(CustomerSnapshotScope scope, bool fullLedger, Json) const {
  scope.validate();
  const QString word = capital_ ? QStringLiteral("Capital") : QStringLiteral("FixedAsset");
  // An asset's snapshot is asked as "getFinalFixedAssetLedgerSnapshot", a full capital ledger as
  // "getFinalCapitalLedger".
  auto call = send(QStringLiteral("getFinal") + word + (fullLedger ? QStringLiteral("Ledger") : QStringLiteral("LedgerSnapshot")),
                   scope.selections());
  Json reply = co_await std::move(call);
  check(reply, scope, fullLedger);
  co_return reply;
}

QCoro::Task<Json> FixedAssetLedgerApi::voucherPresentation(CustomerSnapshotScope scope, QString voucherGuid, QString entryId,
                                                          QString parentDataFingerprint) const {
  scope.validate();
  Json params = scope.selections();
  params["voucher_guid"] = json::toStd(voucherGuid);
  params["entry_id"] = json::toStd(entryId);
  params["parent_data_fingerprint"] = json::toStd(parentDataFingerprint);
  const QString word = capital_ ? QStringLiteral("Capital") : QStringLiteral("FixedAsset");
  auto call = send(QStringLiteral("getFinal") + word + QStringLiteral("LedgerVoucher"), std::move(params));
  const Json reply = co_await std::move(call);
  // The checked presentation is a part of reply, which ends with this coroutine, so the task's
  // result takes a copy of it.
  co_return checkPresentation(reply, scope, voucherGuid, entryId);
}

// Only state "available" is accepted, unlike in check. The voucher guid must agree in the reply
// and in the presentation, and the selected posting must be the asked entry of the asked ledger.
// The reference returned points into the reply.
const Json& FixedAssetLedgerApi::checkPresentation(const Json& reply, const CustomerSnapshotScope& scope, const QString& voucherGuid,
                                                   const QString& entryId) {
  const Json& p = at(reply, "voucher_presentation");
  const Json& selected = at(p, "selected");
  // A posting may have no direction at all: null passes, while an empty text does not.
  const auto sideOrNone = [](const Json& v) { return v.is_null() || json::oneOf(v, {"Dr", "Cr"}); };
  if (!json::textIs(reply, "state", QStringLiteral("available")) || !json::textIs(reply, "company_guid", scope.companyGuid) ||
      !json::textIs(reply, "ledger_guid", scope.ledgerGuid) || !json::textIs(reply, "exact_voucher_guid", voucherGuid) ||
      !json::textIs(reply, "period_from", scope.fromDate) || !json::textIs(reply, "period_to", scope.toDate) ||
      !p.is_object() || !json::textIs(p, "voucher_guid", voucherGuid) || !selected.is_object() ||
      !json::textIs(selected, "entry_id", entryId) || !json::textIs(selected, "ledger_guid", scope.ledgerGuid) ||
      !at(selected, "ledger_name").is_string() || !sideOrNone(at(selected, "direction")))
    ledger_checks::refuse("Voucher posting changed.");
  checkDecimal(at(selected, "amount"));
  const Json& date = at(p, "voucher_date");
  const std::string from = json::toStd(scope.fromDate), to = json::toStd(scope.toDate);
  if (!date.is_string() || date.get_ref<const std::string&>() < from || date.get_ref<const std::string&>() > to ||
      !at(p, "voucher_type").is_string() || !at(p, "voucher_number").is_string())
    ledger_checks::refuse("Voucher date changed.");
  const QString day = json::text(date);
  // A scope of one day, from and to both set to the voucher date, puts the date through the same
  // check as a period.
  CustomerSnapshotScope{scope.companyGuid, scope.ledgerGuid, day, day}.validate();
  for (const Json& line : rows(at(p, "entries"))) {
    checkDecimal(at(line, "amount"));
    if (!at(line, "entry_id").is_string() || !at(line, "ledger_name").is_string() || !sideOrNone(at(line, "direction")) ||
        !at(line, "selected").is_boolean())
      ledger_checks::refuse("Voucher lines unavailable.");
  }
  return p;
}

// The page id must fit both the kind and the form: a full capital ledger answers as
// "ledger.capital.ledger", an asset's snapshot as "ledger.fixed_asset.snapshot".
void FixedAssetLedgerApi::check(const Json& reply, const CustomerSnapshotScope& scope, bool fullLedger) const {
  const QString page = QStringLiteral("ledger.") + kind() + (fullLedger ? QStringLiteral(".ledger") : QStringLiteral(".snapshot"));
  if (!json::textIs(reply, "page_id", page) || !ledger_checks::echoes(reply, scope.selections()) ||
      !json::oneOf(at(reply, "state"), {"available", "unavailable"}))
    ledger_checks::refuse("Ledger reply does not match selection.");
  if (json::textIs(reply, "state", QStringLiteral("unavailable"))) return;

  const Json& identity = at(reply, "identity");
  if (!json::textIs(identity, "company_guid", scope.companyGuid) || !json::textIs(identity, "ledger_guid", scope.ledgerGuid) ||
      !at(identity, "ledger_name").is_string() || !json::textIs(identity, "kind", kind()))
    ledger_checks::refuse("Ledger identity changed.");

  const Bounds bounds(scope);
  const Json& balances = at(reply, "balances");
  validateBalance(at(balances, "opening"));
  validateBalance(at(balances, "closing"));
  // A full ledger ends here, with its own fingerprint key and its entries. Display balances,
  // summary and movement are read only for a snapshot.
  if (fullLedger) {
    if (!ledger_checks::nonEmptyText(at(reply, "ledger_entries_data_fingerprint"))) ledger_checks::refuse("Ledger evidence unavailable.");
    for (const Json& e : rows(at(reply, "ledger_entries"))) checkEntry(e, bounds);
    return;
  }

  // These balances are optional. When present, each must repeat the amount and direction of the
  // book balance, so only display_amount may differ from it.
  if (json::find(reply, "display_balances")) {
    if (!json::oneOf(at(reply, "display_basis"), {"Dr", "Cr"})) ledger_checks::refuse("Ledger sign basis unavailable.");
    const Json& shown = at(reply, "display_balances");
    for (const char* key : {"opening", "closing"}) {
      const Json& display = at(shown, key);
      const Json& book = at(balances, key);
      checkDecimal(at(display, "display_amount"));
      if (!json::equals(at(display, "amount"), at(book, "amount")) ||
          !json::equals(at(display, "direction"), at(book, "direction")))
        ledger_checks::refuse("Ledger balance side changed.");
    }
  }

  // A reply without a summary is accepted, but one that has the key must bring a list with at
  // least one row.
  const Json* summary = json::find(reply, "summary_rows");
  if (summary) {
    if (!summary->is_array() || summary->empty()) ledger_checks::refuse("Ledger summary unavailable.");
    rows(*summary);
    std::unordered_set<std::string> keys, postings;
    for (const Json& row : *summary) {
      const Json& key = at(row, "key");
      const bool known = json::oneOf(key, {"additions", "depreciation_reversal", "depreciation", "reductions"});
      // `known` has to stand first: it stops the condition before get is called on a key that is
      // not text. A failed insert means the key came twice.
      if (!known || !keys.insert(key.get<std::string>()).second || !at(row, "label").is_string() ||
          !(at(row, "prefix").is_null() || json::oneOf(at(row, "prefix"), {"", "+ ", "\xE2\x88\x92 "})) ||
          !fixedAssetIsText(at(row, "direction"), directionOf(key.get<std::string>(), capital_)))
        ledger_checks::refuse("Ledger summary changed.");
      // The side follows from the row's direction, so "additions" of a capital ledger, being "Cr",
      // may hold only credit postings.
      const char* side = fixedAssetIsText(at(row, "direction"), "Dr") ? "debit" : "credit";
      for (const Json& s : rows(at(row, "sections")))
        for (const Json& p : rows(at(s, "rows"))) {
          // One set serves all rows, so a posting listed under "additions" cannot return under
          // "depreciation". The movement blocks are not held against it and may list the same
          // postings again.
          const std::string id = json::toStd(json::textAt(p, "voucher_guid")) + ':' + json::toStd(json::textAt(p, "entry_id"));
          if (!postings.insert(id).second || !fixedAssetIsText(at(p, "side"), side)) ledger_checks::refuse("Ledger summary posting repeated or changed.");
        }
    }
    // The two depreciation rows may be absent, these two may not.
    if (!keys.count("additions") || !keys.count("reductions")) ledger_checks::refuse("Ledger summary incomplete.");
  }

  const Json& movement = at(reply, "movement");
  checkBlock(at(movement, "additions"), bounds);
  checkBlock(at(movement, "reductions"), bounds);
  // The loop above looked only at keys, sides and repeats. This pass adds the amounts, the order
  // of the sections, and the ledger and period of each posting.
  if (summary)
    for (const Json& row : *summary) checkBlock(row, bounds);

  if (!ledger_checks::nonEmptyText(at(reply, "data_fingerprint"))) ledger_checks::refuse("Ledger evidence unavailable.");
}
