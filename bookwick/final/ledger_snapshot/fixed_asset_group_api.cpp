/*
 * Fetches the snapshot of the whole group and passes it on only when every part agrees with the
 * scope and with the other parts. The order inside validate matters: the member ledgers are read
 * first and leave a map from guid to fingerprint, and the entries under the movement lines and
 * transfers are then looked up in it. The first mismatch throws FormatError, so load returns
 * either the full reply or nothing.
 */
#include "final/ledger_snapshot/fixed_asset_group_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/cash_bank_ledger_api.h"
#include "final/ledger_snapshot/fixed_asset_ledger_api.h"

#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void faRefuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }
// A missing key, or a value that is not a map, gives a shared null, so lookups can be chained and
// the type test that follows does the refusing. Otherwise the reference points into the map, which
// must stay alive as long as it is used.
const Json& faAt(const Json& map, const char* key) {
  static const Json none;
  if (!map.is_object()) return none;
  const auto it = map.find(key);
  return it == map.end() ? none : *it;
}
bool faIsText(const Json& v) { return v.is_string(); }
bool faNonEmpty(const Json& v) { return v.is_string() && !v.get_ref<const std::string&>().empty(); }
// Anything that is not text becomes an empty string, so callers that must tell the two apart test
// the type as well.
QString faTextOf(const Json& v) { return v.is_string() ? json::text(v) : QString(); }

struct FaLineMeaning {
  const char* key;
  const char* direction;
};
// The direction binds both the line and its entries: a "depreciation" line must say "Cr" and may
// hold only "credit" entries. A key outside this table is refused.
constexpr FaLineMeaning kFaLines[] = {{"additions", "Dr"}, {"depreciation_reversal", "Dr"}, {"depreciation", "Cr"}, {"reductions", "Cr"}};

}  // namespace

QCoro::Task<Json> FixedAssetGroupApi::load(FixedAssetGroupScope scope) const {
  scope.validate();
  auto call = ledger_checks::send(rpc_, kCallName, scope.selections());
  Json reply = co_await std::move(call);
  validate(reply, scope);
  co_return reply;
}

void FixedAssetGroupApi::validate(const Json& reply, const FixedAssetGroupScope& scope) {
  const Json echoed = CashBankLedgerApi::ledgerMap(faAt(reply, "selections"));
  bool echoes = json::textIs(reply, "page_id", QStringLiteral("group.fixed_asset.snapshot")) &&
                json::oneOf(faAt(reply, "state"), {"available", "unavailable"});
  // Kept in a local because items() refers to the map it walks. Only the keys that were asked are
  // compared; further keys in the echo are ignored.
  const Json asked = scope.selections();
  for (const auto& [key, want] : asked.items()) {
    const Json* got = json::find(echoed, key);
    echoes = echoes && got && json::equals(*got, want);
  }
  if (!echoes) faRefuse("Fixed Assets reply changed its company or period.");
  // An unavailable reply is accepted on its page, state and echo alone, and none of its other
  // content is read.
  if (json::textIs(reply, "state", QStringLiteral("unavailable"))) return;

  const Json identity = CashBankLedgerApi::ledgerMap(faAt(reply, "identity"));
  if (!json::textIs(identity, "company_guid", scope.companyGuid) || !json::textIs(identity, "kind", QStringLiteral("fixed_asset_group")) ||
      !json::textIs(identity, "root_group", QStringLiteral("Fixed Assets")) || !faNonEmpty(faAt(reply, "data_fingerprint")))
    faRefuse("Fixed Assets identity unavailable.");
  const Json balances = CashBankLedgerApi::ledgerMap(faAt(reply, "balances"));
  CashBankLedgerApi::validateBalance(faAt(balances, "opening"));
  CashBankLedgerApi::validateBalance(faAt(balances, "closing"));
  CashBankLedgerApi::checkDecimal(faAt(reply, "gross_debit_balances"));
  CashBankLedgerApi::checkDecimal(faAt(reply, "gross_credit_balances"));
  if (!faAt(reply, "show_balance_sides").is_boolean() || !faAt(reply, "show_internal_transfers").is_boolean())
    faRefuse("Fixed Assets balance sides unavailable.");

  const Json& ledgers = FixedAssetLedgerApi::rows(faAt(reply, "ledgers"));
  // The count must equal the length of the list, so a reply that says 12 and brings 11 ledgers is
  // refused. The integer test comes first because get would throw on a text.
  const Json& count = faAt(reply, "ledger_count");
  if (!count.is_number_integer() || count.get<std::int64_t>() != std::int64_t(ledgers.size()))
    faRefuse("Fixed Assets ledger population incomplete.");
  QHash<QString, QString> fingerprints;
  fingerprints.reserve(qsizetype(ledgers.size()));
  for (const Json& ledger : ledgers) {
    const Json& guid = faAt(ledger, "ledger_guid");
    const Json snapshot = CashBankLedgerApi::ledgerMap(faAt(ledger, "snapshot"));
    const Json& fingerprint = faAt(snapshot, "data_fingerprint");
    // A repeated guid is refused, since the map can hold only one fingerprint for each ledger.
    if (!faNonEmpty(guid) || fingerprints.contains(json::text(guid)) || !faIsText(faAt(ledger, "ledger_name")) ||
        !faNonEmpty(fingerprint))
      faRefuse("Fixed Assets ledger identity unavailable.");
    fingerprints.insert(json::text(guid), json::text(fingerprint));
    CashBankLedgerApi::validateBalance(faAt(ledger, "opening"));
    CashBankLedgerApi::validateBalance(faAt(ledger, "closing"));
  }

  // `keys` stops a movement line from appearing twice; `seen` is handed to each call of entries
  // below, the transfers included.
  QSet<QString> seen, keys;
  for (const Json& line : FixedAssetLedgerApi::rows(faAt(reply, "summary_rows"))) {
    const QString key = faTextOf(faAt(line, "key"));
    const FaLineMeaning* meaning = nullptr;
    for (const FaLineMeaning& m : kFaLines)
      if (faAt(line, "key").is_string() && key == QLatin1String(m.key)) meaning = &m;
    // An unknown key leaves meaning null, so that test has to stand before the direction is read
    // through it.
    if (!meaning || keys.contains(key) || !faIsText(faAt(line, "label")) ||
        !json::textIs(line, "direction", QString::fromLatin1(meaning->direction)))
      faRefuse("Fixed Assets movement meaning changed.");
    keys.insert(key);
    CashBankLedgerApi::checkDecimal(faAt(line, "amount"));
    entries(faAt(line, "rows"), scope, fingerprints, seen, QString::fromLatin1(meaning->direction));
  }
  // These two lines must be present, even if their amounts are zero; the two depreciation lines
  // may be absent.
  if (!keys.contains(QStringLiteral("additions")) || !keys.contains(QStringLiteral("reductions")))
    faRefuse("Fixed Assets movement incomplete.");
  const Json transfers = CashBankLedgerApi::ledgerMap(faAt(reply, "internal_transfers"));
  CashBankLedgerApi::checkDecimal(faAt(transfers, "amount"));
  // Transfers go without a direction, so debit and credit entries are both accepted. An entry
  // already listed under additions is still refused here, because `seen` carries over.
  entries(faAt(transfers, "rows"), scope, fingerprints, seen, std::nullopt);
}

void FixedAssetGroupApi::entries(const Json& rows, const FixedAssetGroupScope& scope, const QHash<QString, QString>& fingerprints,
                                 QSet<QString>& seen, std::optional<QString> direction) {
  for (const Json& e : FixedAssetLedgerApi::rows(rows)) {
    const QString ledger = faTextOf(faAt(e, "ledger_guid"));
    const auto fingerprint = fingerprints.constFind(ledger);
    const QString key = ledger + QLatin1Char(':') + faTextOf(faAt(e, "voucher_guid")) + QLatin1Char(':') + faTextOf(faAt(e, "entry_id"));
    // The test against constEnd must come before the fingerprint is dereferenced. An entry
    // therefore has to name a listed ledger and carry the fingerprint of that ledger's snapshot,
    // not that of the group.
    bool ok = json::textIs(e, "company_guid", scope.companyGuid) && faAt(e, "ledger_guid").is_string() &&
              fingerprint != fingerprints.constEnd() && json::textIs(e, "parent_data_fingerprint", *fingerprint);
    ok = ok && !seen.contains(key);
    if (ok) seen.insert(key);
    // Once ok is false it stays false and the remaining tests are skipped, which leaves a single
    // refusal at the end.
    ok = ok && faIsText(faAt(e, "ledger_name")) && faNonEmpty(faAt(e, "entry_id")) && faNonEmpty(faAt(e, "voucher_guid")) &&
         faIsText(faAt(e, "voucher_number")) && faIsText(faAt(e, "voucher_type"));
    const Json& counters = faAt(e, "counter_ledger_names");
    ok = ok && counters.is_array();
    if (ok)
      for (const Json& c : counters) ok = ok && c.is_string();
    const QString date = faTextOf(faAt(e, "voucher_date"));
    ok = ok && faAt(e, "voucher_date").is_string() && date >= scope.fromDate && date <= scope.toDate;
    ok = ok && json::oneOf(faAt(e, "side"), {"debit", "credit"});
    if (ok && direction)
      ok = json::textIs(e, "side", *direction == QLatin1String("Dr") ? QStringLiteral("debit") : QStringLiteral("credit"));
    if (!ok) faRefuse("Fixed Assets posting evidence changed.");
    // The comparison above goes by text order and would pass "20240230" between 20240201 and
    // 20240331. The date is therefore put through the scope's own check as a period of one day.
    FixedAssetGroupScope{scope.companyGuid, date, date}.validate();
    CashBankLedgerApi::checkDecimal(faAt(e, "amount"));
  }
}
