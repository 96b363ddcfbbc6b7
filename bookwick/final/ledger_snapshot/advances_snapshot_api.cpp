/*
 * Sends the snapshot, full-ledger and voucher calls for one ledger or one group, and holds a reply
 * back until it has passed its checks. The scope that builds the request is also what the reply is
 * measured against, so an answer for another company, period or ledger is refused. Checks run from
 * the outside in: echo and state, identity, balances, then rows and chart. A voucher is opened
 * from an entry of an earlier reply, and its presentation must agree with that entry. The object's
 * run-time class decides both the call names and the identity kind expected.
 */
#include "final/ledger_snapshot/advances_snapshot_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/cash_bank_ledger_api.h"
#include "final_records/customer_snapshot_scope.h"

#include <nlohmann/json.hpp>
#include <typeinfo>

using ledger_checks::at;
using ledger_checks::refuse;

namespace {
// The list itself once it is known to hold maps only: the checks walk it without copying it.
const Json& mapsIn(const Json& value) {
  if (!value.is_array()) refuse("The ledger details could not be read.");
  for (const Json& e : value)
    if (!e.is_object()) refuse("The ledger details could not be read.");
  // This is a reference into the caller's reply, which must outlive the loop that walks it.
  return value;
}
}  // namespace


namespace {

// Texts of the form yyyyMMdd sort as their dates, so comparing strings is enough, and both ends
// count. For 20240401 to 20240430, "20240430" is inside and "20240501" is outside.
bool advancesSnapshotInPeriod(const Json& date, const AdvancesSnapshotScope& scope) {
  if (!date.is_string()) return false;
  const QString d = json::text(date);
  return d >= scope.fromDate && d <= scope.toDate;
}

bool textList(const Json& v) {
  if (!v.is_array()) return false;
  for (const Json& e : v)
    if (!e.is_string()) return false;
  return true;
}

}  // namespace

void AdvancesSnapshotScope::validate() const {
  CustomerSnapshotScope{companyGuid, ledgerGuid.value_or(QStringLiteral("group")), fromDate, toDate}.validate();
}

// These fields serve twice: as the request's parameters and as what the reply must echo. A field
// added here is therefore demanded back in the reply's selections too. In group mode the ledger
// key is left out, not sent as null.
Json AdvancesSnapshotScope::selections() const {
  Json s{{"company_guid", json::toStd(companyGuid)}, {"scope", ledgerGuid ? "ledger" : "group"}};
  if (ledgerGuid) s["ledger_guid"] = json::toStd(*ledgerGuid);
  s["from_date"] = json::toStd(fromDate);
  s["to_date"] = json::toStd(toDate);
  return s;
}

bool AdvancesSnapshotScope::sameAs(const AdvancesSnapshotScope& o) const {
  // Two group scopes agree on the ledger because both hold none; a group scope and a ledger scope
  // differ even for the same company and period.
  return companyGuid == o.companyGuid && ledgerGuid == o.ledgerGuid && fromDate == o.fromDate && toDate == o.toDate;
}

// The virtual destructor makes the class polymorphic, so typeid sees the object's real class. It
// matches that exact class, not its bases, and whatever is not matched falls to the last word: a
// new family needs its own branch here.
QString AdvancesSnapshotApi::familyWord() const {
  if (typeid(*this) == typeid(AdvancesSnapshotApi)) return QStringLiteral("Advances");
  if (typeid(*this) == typeid(InvestmentSnapshotApi)) return QStringLiteral("Investment");
  return QStringLiteral("Deposits");
}

QString AdvancesSnapshotApi::kind() const { return familyWord().toLower(); }

QString AdvancesSnapshotApi::callName(const char* read) const {
  // A DepositsSnapshotApi asked for "Ledger" gives "getFinalDepositsLedger".
  return QStringLiteral("getFinal") + familyWord() + QString::fromLatin1(read);
}

// Makes the same check as mapsIn but returns a copy, which no longer depends on the reply's
// lifetime.
Json AdvancesSnapshotApi::rows(const Json& value) {
  if (!value.is_array()) refuse("The ledger details could not be read.");
  for (const Json& e : value)
    if (!e.is_object()) refuse("The ledger details could not be read.");
  return value;
}

void AdvancesSnapshotApi::checkEntry(const Json& e, const AdvancesSnapshotScope& scope) {
  // The figures are checked before the identity, so an unreadable amount is reported as such even
  // when the row also belongs elsewhere.
  CashBankLedgerApi::checkDecimal(at(e, "amount"));
  CashBankLedgerApi::checkDecimal(at(e, "signed_amount"));
  const Json& ledger = at(e, "ledger_guid");
  const Json& entryId = at(e, "entry_id");
  // In group mode there is no chosen ledger to compare with, so the row's own ledger_guid has to
  // be a text and no more at this point.
  if (!json::textIs(e, "company_guid", scope.companyGuid) || (scope.ledgerGuid && !json::textIs(ledger, *scope.ledgerGuid)) ||
      !ledger.is_string() || !at(e, "ledger_name").is_string() || !ledger_checks::nonEmptyText(entryId) ||
      !ledger_checks::nonEmptyText(at(e, "voucher_guid")) || !at(e, "voucher_type").is_string() ||
      !at(e, "voucher_number").is_string() || !textList(at(e, "counter_ledger_names")) ||
      !json::oneOf(at(e, "side"), {"debit", "credit", "zero"}) || !advancesSnapshotInPeriod(at(e, "voucher_date"), scope))
    refuse("The entry does not match this selection.");
  const QString day = json::text(at(e, "voucher_date"));
  // Puts the row's own ledger and day through the scope's check as a one-day period. In group mode
  // this is the one further check made on the row's ledger id.
  CustomerSnapshotScope{scope.companyGuid, json::text(ledger), day, day}.validate();
}

void AdvancesSnapshotApi::validate(const Json& reply, const AdvancesSnapshotScope& scope, bool fullLedger) const {
  if (!ledger_checks::echoes(reply, scope.selections()) || !json::oneOf(at(reply, "state"), {"available", "unavailable"}))
    refuse("The reply does not match this selection.");
  // An unavailable reply has to echo the selection like any other, but nothing after its state is
  // looked at. Callers must read the state before they reach for balances or rows.
  if (json::textIs(reply, "state", QStringLiteral("unavailable"))) return;
  const bool group = scope.groupMode();
  const Json& identity = at(reply, "identity");
  if (!json::textIs(identity, "company_guid", scope.companyGuid) || !json::textIs(identity, "kind", kind()) ||
      !json::textIs(identity, "scope", group ? QStringLiteral("group") : QStringLiteral("ledger")) ||
      (!group && !json::textIs(identity, "ledger_guid", *scope.ledgerGuid)))
    refuse("The selected ledger changed.");
  // The display balance is the book balance with a label added: amount and direction must be the
  // same in both, so the two cannot tell different stories on one screen.
  for (const char* key : {"opening", "closing"}) {
    const Json& book = at(at(reply, "balances"), key);
    const Json& shown = at(at(reply, "display_balances"), key);
    CashBankLedgerApi::validateBalance(book);
    CashBankLedgerApi::validateBalance(shown);
    if (!json::equals(at(shown, "amount"), at(book, "amount")) || !json::equals(at(shown, "direction"), at(book, "direction")) ||
        !at(shown, "balance_label").is_string())
      refuse("The balance side could not be read.");
  }
  if (!ledger_checks::nonEmptyText(at(reply, "data_fingerprint"))) refuse("Refresh the ledger to read its entries.");
  const Json& position = at(reply, "balance_position");
  // A null position is accepted. Otherwise the wording depends on the mode: "Net receivable" is
  // valid for a group and refused for a single ledger.
  if (!position.is_null() && !(group ? json::oneOf(position, {"Net receivable", "Net payable"}) : json::oneOf(position, {"Receivable", "Payable"})))
    refuse("The balance position could not be read.");
  // A full-ledger reply has its entries checked and is done; movement, members and chart are
  // demanded of the snapshot alone.
  if (fullLedger) {
    for (const Json& e : mapsIn(at(reply, "ledger_entries"))) checkEntry(e, scope);
    return;
  }
  const Json& movement = at(reply, "movement");
  for (const char* side : {"additions", "reductions"}) {
    const Json& s = at(movement, side);
    CashBankLedgerApi::checkDecimal(at(s, "amount"));
    for (const Json& e : mapsIn(at(s, "rows"))) checkEntry(e, scope);
  }
  if (group) {
    if (!ledger_checks::wholeNumber(at(reply, "member_count"))) refuse("Group members unavailable.");
    for (const Json& m : mapsIn(at(reply, "members"))) {
      if (!at(m, "ledger_guid").is_string() || !at(m, "ledger_name").is_string()) refuse("Group member identity unavailable.");
      CashBankLedgerApi::validateBalance(at(m, "closing"));
    }
  }
  const Json& chart = at(reply, "chart");
  for (const char* list : {"points", "daily_points", "ticks"}) {
    // Ticks are marks on the amount axis: they need an amount and a height, but no horizontal
    // place, date or side label, which both kinds of point must have.
    const bool ticks = std::string_view(list) == "ticks";
    for (const Json& p : mapsIn(at(chart, list))) {
      const Json& amount = at(p, "amount");
      if (!amount.is_string()) refuse("Ledger figure unavailable.");
      CashBankLedgerApi::checkDecimal(amount);
      if ((!ticks && !ledger_checks::fraction(at(p, "x_fraction"))) || !ledger_checks::fraction(at(p, "y_fraction")))
        refuse("Daily balances unavailable.");
      if (ticks) continue;
      if (!advancesSnapshotInPeriod(at(p, "date"), scope) || !at(p, "balance_side_label").is_string()) refuse("Daily balance selection changed.");
    }
  }
}

// The scope is taken by value because it is needed again after the wait, when the caller's own
// object may be gone.
QCoro::Task<Json> AdvancesSnapshotApi::load(AdvancesSnapshotScope scope, bool fullLedger) const {
  scope.validate();
  auto call = ledger_checks::send(rpc_, callName(fullLedger ? "Ledger" : "Snapshot"), scope.selections());
  Json reply = co_await std::move(call);
  validate(reply, scope, fullLedger);
  co_return reply;
}

// Ties the presentation to the tapped entry: the voucher id must agree at two levels, and entry
// id, ledger, amount and date must equal the entry's own. A voucher altered in one of these since
// the entry was read is thus refused instead of being shown under an old row.
void AdvancesSnapshotApi::validatePresentation(const Json& reply, const AdvancesSnapshotScope& scope, const Json& entry) {
  const Json& p = at(reply, "voucher_presentation");
  const Json& selected = at(p, "selected");
  const Json& voucher = at(entry, "voucher_guid");
  if (!json::textIs(reply, "state", QStringLiteral("available")) || !json::textIs(reply, "company_guid", scope.companyGuid) ||
      !ledger_checks::echoes(reply, scope.selections()) || !json::equals(at(reply, "exact_voucher_guid"), voucher) ||
      !json::equals(at(p, "voucher_guid"), voucher) || !json::equals(at(selected, "entry_id"), at(entry, "entry_id")) ||
      !json::equals(at(selected, "ledger_guid"), at(entry, "ledger_guid")) || !at(selected, "ledger_name").is_string() ||
      !json::equals(at(selected, "amount"), at(entry, "amount")) || !json::equals(at(p, "voucher_date"), at(entry, "voucher_date")))
    refuse("Refresh the snapshot before opening this voucher.");
  for (const Json& line : mapsIn(at(p, "entries"))) {
    CashBankLedgerApi::checkDecimal(at(line, "amount"));
    const Json& direction = at(line, "direction");
    // A line's direction may be null, but any other value than "Dr" or "Cr" is refused. An empty
    // list of lines passes.
    if (!at(line, "entry_id").is_string() || !at(line, "ledger_name").is_string() ||
        !(direction.is_null() || json::oneOf(direction, {"Dr", "Cr"})) || !at(line, "selected").is_boolean())
      refuse("Voucher lines unavailable.");
  }
}

QCoro::Task<Json> AdvancesSnapshotApi::voucherPresentation(AdvancesSnapshotScope scope, Json entry, QString parentDataFingerprint) const {
  scope.validate();
  auto call = ledger_checks::send(rpc_, callName("Voucher"),
                                  ledger_checks::voucherRequest(scope.selections(), entry, parentDataFingerprint));
  Json reply = co_await std::move(call);
  // The entry checked here is the same copy that built the request, so request and check cannot
  // drift apart during the wait.
  validatePresentation(reply, scope, entry);
  co_return at(reply, "voucher_presentation");
}
