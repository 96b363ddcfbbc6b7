/*
 * Sends the cash, bank and CC/OD ledger calls and checks their replies, and supplies the
 * ledger_checks helpers that other ledger snapshots use. Requests pass through one send, which
 * refuses an answer that is no map; the reply is then compared with the scope that asked for it.
 * Replies are handed on as JSON, and a failed check throws. CC/OD activity is paged by five: the
 * snapshot brings the first rows and a continuation, which loadBankCcActivity takes for the next
 * page. Fingerprint, offset and selections must stay in step from page to page.
 */
#include "final/ledger_snapshot/cash_bank_ledger_api.h"

#include "core/reply_check.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_models.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <nlohmann/json.hpp>

using ledger_checks::at;

namespace {

bool isText(const Json& v) { return v.is_string(); }
bool isNonEmptyText(const Json& v) { return ledger_checks::nonEmptyText(v); }
bool absent(const Json& map, const char* key) { return json::present(map, key) == nullptr; }

// yyyyMMdd texts compare as their dates.
bool inPeriod(const Json& date, const CustomerSnapshotScope& scope) {
  if (!date.is_string()) return false;
  const QString d = json::text(date);
  return d >= scope.fromDate && d <= scope.toDate;
}

// No choice becomes JSON null, so it can be compared directly with the type named in a reply or a
// continuation.
Json typeValue(const std::optional<QString>& type) { return type ? json::fromQString(*type) : Json(); }

}  // namespace

namespace ledger_checks {

// This throws, so the code after a failed check is not reached and may rely on what was checked.
void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }
const Json& at(const Json& map, const char* key) { return json::member(map, key); }
bool nonEmptyText(const Json& v) { return v.is_string() && !v.get_ref<const std::string&>().empty(); }

bool echoes(const Json& reply, const Json& selections) {
  // Selections that are missing or no map read as an empty map, so the first wanted key fails.
  // Extra keys in the reply are ignored; the wanted ones must be there with equal values.
  const Json echoed = CashBankLedgerApi::ledgerMap(at(reply, "selections"));
  for (const auto& [key, want] : selections.items()) {
    const Json* got = json::find(echoed, key);
    if (!got || !json::equals(*got, want)) return false;
  }
  return true;
}

// The JSON type must be an integer: 2 passes, while 2.0, "2" and -1 do not. Callers test this
// before they read the value as an int64.
bool wholeNumber(const Json& v) { return (v.is_number_integer() || v.is_number_unsigned()) && v.get<std::int64_t>() >= 0; }

bool fraction(const Json& v) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // Both ends count, so a point on the very edge of the drawing, at 0 or 1, is accepted.
  return std::isfinite(d) && d >= 0 && d <= 1;
}

// Takes exactly eight digits and then asks the calendar. "20240230" splits into 2024, 2 and 30 and
// is refused by QDate, while "20240229" passes because 2024 is a leap year.
bool realDay(const std::string& d) {
  if (d.size() != 8) return false;
  int v[3] = {0, 0, 0};
  for (std::size_t i = 0; i < 8; ++i) {
    if (d[i] < '0' || d[i] > '9') return false;
    // Characters 0 to 3 build the year, 4 and 5 the month, 6 and 7 the day.
    int& part = v[i < 4 ? 0 : i < 6 ? 1 : 2];
    part = part * 10 + (d[i] - '0');
  }
  return QDate::isValid(v[0], v[1], v[2]);
}

QCoro::Task<Json> send(CallRoutePtr rpc, QString name, Json params) {
  const CallRoutePtr route = orCloud(std::move(rpc));
  auto call = route->call(std::move(name), std::move(params));
  Json reply = co_await std::move(call);
  // The checks that follow look up fields by name, so anything but a map is stopped here, once for
  // the calls that come through.
  if (!reply.is_object()) throw FormatError(QStringLiteral("The answer could not be read."));
  co_return reply;
}

// Works on its own copy of the selections, so the caller's stay as they were. The two ids go in
// exactly as the entry holds them, unchecked.
Json voucherRequest(Json selections, const Json& entry, const QString& parentDataFingerprint) {
  selections["voucher_guid"] = at(entry, "voucher_guid");
  selections["entry_id"] = at(entry, "entry_id");
  selections["parent_data_fingerprint"] = json::toStd(parentDataFingerprint);
  return selections;
}

}  // namespace ledger_checks

using ledger_checks::echoes;
using ledger_checks::fraction;
using ledger_checks::wholeNumber;

namespace {
// -?[0-9]+(\.[0-9]+)? over the whole text, by hand: a reply checks several figures on every row.
bool isFigure(const std::string& t) {
  // For "-12.50" the scan starts at 1, reads digits up to the point at 3, steps over it and reads
  // digits to the end: accepted. "12." and ".5" fail for want of digits on one side; "+5", "1,200"
  // and "1e3" fail on their extra characters.
  std::size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i > start;
  };
  if (!digits()) return false;
  if (i == t.size()) return true;
  if (t[i] != '.') return false;
  ++i;
  return digits() && i == t.size();
}
// An empty map to refer to, so validateBalance can take a reference in either case and copy
// nothing.
const Json kNoMap = Json::object();
}  // namespace

// The figure stays a text, so no digit is lost to a double. Several callers drop the result and
// use this for its check alone.
QString CashBankLedgerApi::decimal(const Json& value) {
  checkDecimal(value);
  return json::text(value);
}

void CashBankLedgerApi::checkDecimal(const Json& value) {
  if (!value.is_string() || !isFigure(value.get_ref<const std::string&>())) ledger_checks::refuse("Ledger figure unavailable.");
}

void CashBankLedgerApi::validateBalance(const Json& value) {
  // A balance that is no map reads as an empty one and is refused for its missing amount, not with
  // a JSON type error.
  const Json& b = value.is_object() ? value : kNoMap;
  checkDecimal(at(b, "amount"));
  checkDecimal(at(b, "display_amount"));
  const Json& d = at(b, "direction");
  // A null direction is accepted, so code that shows the balance must be ready for neither "Dr"
  // nor "Cr".
  if (!d.is_null() && !json::oneOf(d, {"Dr", "Cr"})) ledger_checks::refuse("Ledger direction unavailable.");
}

// Lets a missing or malformed section fall through to its first required field, whose check then
// refuses it with a fitting sentence. The result is a copy, which costs more than at() on large
// sections.
Json CashBankLedgerApi::ledgerMap(const Json& value) { return value.is_object() ? value : Json::object(); }

QCoro::Task<Json> CashBankLedgerApi::send(QString name, Json params) const {
  co_return co_await ledger_checks::send(rpc_, std::move(name), std::move(params));
}

QCoro::Task<Json> CashBankLedgerApi::load(CustomerSnapshotScope scope, bool fullLedger, Json continuation) const {
  co_return co_await loadCashBank(std::move(scope), std::nullopt, std::move(continuation), fullLedger);
}

QCoro::Task<Json> CashBankLedgerApi::loadWithAccountType(CustomerSnapshotScope scope, std::optional<QString> accountType,
                                                         Json continuation, bool fullLedger) const {
  // The account type matters to the snapshot alone. A full ledger, or a read without a choice,
  // takes the plain load, and the continuation goes along on that path only.
  if (accountType && !fullLedger) co_return co_await loadCashBank(std::move(scope), accountType, Json(), false);
  co_return co_await load(std::move(scope), fullLedger, std::move(continuation));
}

QCoro::Task<Json> CashBankLedgerApi::loadCashBank(CustomerSnapshotScope scope, std::optional<QString> accountType,
                                                  Json continuation, bool fullLedger) const {
  scope.validate();
  Json params = scope.selections();
  if (!fullLedger && accountType) params["bank_account_type"] = json::toStd(*accountType);
  if (!continuation.is_null()) params["continuation"] = continuation;
  auto call = send(fullLedger ? QStringLiteral("getFinalCashBankLedger") : QStringLiteral("getFinalCashBankLedgerSnapshot"),
                   std::move(params));
  Json reply = co_await std::move(call);
  // A ledger under "Bank Accounts" has a CC/OD part exactly when "cc" was asked for. With "cc" and
  // no bank_cc, both sides of the comparison are true and the reply is refused; with "bank" or no
  // choice, a bank_cc makes both false and is refused too. The reply must also name the same type,
  // null for none. Other root groups skip this, as their CC/OD part does not hang on the choice.
  if (!fullLedger && json::textIs(reply, "state", QStringLiteral("available")) &&
      json::textIs(at(reply, "identity"), "root_group", QStringLiteral("Bank Accounts"))) {
    const bool asksCc = accountType && *accountType == QStringLiteral("cc");
    if (absent(reply, "bank_cc") == asksCc || !json::equals(at(reply, "bank_account_type"), typeValue(accountType)))
      ledger_checks::refuse("Account type does not match your choice.");
  }
  // The general checks come second, so a mismatch of account type is reported in its own words
  // first.
  validate(reply, scope, fullLedger);
  co_return reply;
}

void CashBankLedgerApi::validate(const Json& reply, const CustomerSnapshotScope& scope, bool fullLedger) {
  const char* page = fullLedger ? "ledger.cash_bank.ledger" : "ledger.cash_bank.snapshot";
  // The page id separates the two replies, so a snapshot cannot pass for a full ledger or the
  // other way round.
  if (!json::textIs(reply, "page_id", QString::fromLatin1(page)) || !echoes(reply, scope.selections()) ||
      !json::oneOf(at(reply, "state"), {"available", "unavailable"}))
    ledger_checks::refuse("Ledger reply does not match selection.");
  // An unavailable reply needs the right page and selection but no identity or figures; callers
  // must look at the state first.
  if (json::textIs(reply, "state", QStringLiteral("unavailable"))) return;
  const Json identity = ledgerMap(at(reply, "identity"));
  if (!json::textIs(identity, "company_guid", scope.companyGuid) || !json::textIs(identity, "ledger_guid", scope.ledgerGuid) ||
      !json::oneOf(at(identity, "kind"), {"cash", "bank"}) || !isText(at(identity, "ledger_name")))
    ledger_checks::refuse("Ledger identity changed.");
  // From here on the checks concern the snapshot's figures, which a full-ledger reply is not asked
  // for.
  if (fullLedger) return;
  // The CC/OD part is optional, but once present it must be sound, or the whole snapshot is
  // refused.
  if (!absent(reply, "bank_cc")) validateBankCc(reply, scope);
  const Json balances = ledgerMap(at(reply, "balances"));
  for (const char* key : {"opening", "closing"}) {
    validateBalance(at(balances, key));
    decimal(at(at(balances, key), "signed_cash_amount"));
  }
  decimal(at(balances, "period_debit"));
  decimal(at(balances, "period_credit"));
  const Json presentation = ledgerMap(at(reply, "presentation"));
  // A null caption is accepted; any other must be one of the two known wordings, as it changes
  // what a negative balance is said to mean.
  const Json& caption = at(presentation, "negative_caption");
  if (!caption.is_null() && !json::oneOf(caption, {"Negative book balance", "Overdraft used"}))
    ledger_checks::refuse("Ledger balance meaning unavailable.");
  const Json bars = ledgerMap(at(presentation, "bar_fractions"));
  // The four bars are drawn side by side, so one missing or out of 0 to 1 refuses the comparison
  // as a whole.
  for (const char* key : {"opening", "receipts", "payments", "closing"})
    if (!fraction(at(bars, key))) ledger_checks::refuse("Ledger comparison unavailable.");
}

QCoro::Task<void> CashBankLedgerApi::verifyVoucher(CustomerSnapshotScope scope, QString voucherGuid,
                                                   QString parentDataFingerprint) const {
  co_await verifyVoucherThrough(std::move(scope), std::move(voucherGuid), std::move(parentDataFingerprint),
                                QStringLiteral("getFinalCashBankLedgerVoucher"), std::nullopt);
}

QCoro::Task<void> CashBankLedgerApi::verifyVoucherThrough(CustomerSnapshotScope scope, QString voucherGuid,
                                                          QString parentDataFingerprint, QString callName,
                                                          std::optional<QString> accountType) const {
  // Asks for the voucher again within the same ledger, period and parent fingerprint. The result
  // is the absence of an exception: nothing is returned, and a voucher that no longer belongs to
  // the selection throws.
  Json params = scope.selections();
  if (accountType) params["bank_account_type"] = json::toStd(*accountType);
  params["voucher_guid"] = json::toStd(voucherGuid);
  params["parent_data_fingerprint"] = json::toStd(parentDataFingerprint);
  auto call = send(std::move(callName), std::move(params));
  const Json reply = co_await std::move(call);
  const Json* rows = json::array(reply, "rows");
  // The order of these terms matters: the list must be known to hold exactly one row before row 0
  // is touched. The ids are compared on the reply and again on that row, so a correct heading over
  // another voucher's row fails.
  const bool ok = json::textIs(reply, "company_guid", scope.companyGuid) && json::textIs(reply, "ledger_guid", scope.ledgerGuid) &&
                  json::textIs(reply, "period_from", scope.fromDate) && json::textIs(reply, "period_to", scope.toDate) &&
                  json::textIs(reply, "exact_voucher_guid", voucherGuid) &&
                  json::textIs(reply, "state", QStringLiteral("available")) && rows && rows->size() == 1 &&
                  json::textIs((*rows)[0], "voucher_guid", voucherGuid) &&
                  json::textIs((*rows)[0], "company_guid", scope.companyGuid) &&
                  json::textIs((*rows)[0], "ledger_guid", scope.ledgerGuid);
  if (!ok) ledger_checks::refuse("Voucher selection changed.");
}

QCoro::Task<std::optional<VoucherDetail>> CashBankLedgerApi::loadVoucher(UniversalVoucherRequest request) const {
  // This call takes its ids in camel case, unlike the snake-case selections of the ledger calls.
  Json params = Json::object();
  params["companyGuid"] = json::toStd(request.companyGuid);
  params["voucherGuid"] = json::toStd(request.voucherGuid);
  auto call = send(QStringLiteral("getVoucherDetail"), std::move(params));
  const Json reply = co_await std::move(call);
  const Json voucher = ledgerMap(at(reply, "voucher"));
  // The identity is compared before the payload is turned into a VoucherDetail, so another
  // voucher's details are not built.
  if (!json::textIs(voucher, "company_guid", request.companyGuid) || !json::textIs(voucher, "voucher_guid", request.voucherGuid))
    ledger_checks::refuse("Voucher identity changed.");
  co_return VoucherDetailService::fromPayload(reply, request);
}

QCoro::Task<Json> CashBankLedgerApi::cashMovementGroups(CustomerSnapshotScope scope, QString side) const {
  scope.validate();
  // The side is tested before anything is sent, so a wrong word costs no call.
  if (side != QStringLiteral("receipts") && side != QStringLiteral("payments")) ledger_checks::refuse("Choose receipts or payments.");
  Json params = scope.selections();
  params["side"] = json::toStd(side);
  auto call = send(QStringLiteral("getFinalCashBankMovementGroups"), std::move(params));
  Json reply = co_await std::move(call);
  // The side was added to the parameters after the scope's selections, so echoes() does not cover
  // it and it is compared on its own.
  if (!json::textIs(reply, "state", QStringLiteral("available")) || !json::textIs(reply, "side", side) ||
      !echoes(reply, scope.selections()) || !json::array(reply, "party_month_groups") || !isText(at(reply, "data_fingerprint")))
    ledger_checks::refuse("The movement selection changed.");
  co_return reply;
}

// CC/OD.

void CashBankLedgerApi::validateBankCc(const Json& reply, const CustomerSnapshotScope& scope) {
  const Json identity = ledgerMap(at(reply, "identity"));
  // A CC/OD part is accepted in two cases: the ledger stands under "Bank OD A/c", or it stands
  // under "Bank Accounts" and the reply was read as "cc". Anywhere else its presence is itself a
  // reason to refuse.
  const bool od = json::textIs(identity, "root_group", QStringLiteral("Bank OD A/c"));
  const bool chosen = json::textIs(identity, "root_group", QStringLiteral("Bank Accounts")) &&
                      json::textIs(reply, "bank_account_type", QStringLiteral("cc"));
  if (!od && !chosen) ledger_checks::refuse("Overdraft reply is incomplete.");
  const Json cc = ledgerMap(at(reply, "bank_cc"));
  if (!isText(at(cc, "hero_label")) || !isNonEmptyText(at(cc, "data_fingerprint"))) ledger_checks::refuse("Overdraft reply is incomplete.");
  decimal(at(cc, "hero_amount"));
  for (const char* key : {"period_change", "lowest", "highest", "relief"}) {
    // Relief may be left out. The other three may not: a missing one becomes an empty map and
    // fails on its label.
    if (std::string_view(key) == "relief" && absent(cc, key)) continue;
    const Json context = ledgerMap(at(cc, key));
    if (!isText(at(context, "label"))) ledger_checks::refuse("Overdraft context unavailable.");
    // A context may have a label without an amount, but an amount that is given must be a readable
    // figure.
    if (!absent(context, "amount")) decimal(at(context, "amount"));
  }
  for (const char* key : {"receipt_breakdown", "payment_breakdown"}) {
    const Json breakdown = ledgerMap(at(cc, key));
    // The rows must be a list in all three states, so a reader can loop over them without first
    // testing the state; an empty list is accepted.
    if (!json::oneOf(at(breakdown, "state"), {"available", "unavailable", "partial"}) || !at(breakdown, "rows").is_array())
      ledger_checks::refuse("Overdraft breakdown unavailable.");
    for (const Json& row : at(breakdown, "rows")) {
      decimal(at(row, "amount"));
      if (!isText(at(row, "label"))) ledger_checks::refuse("Overdraft component unavailable.");
    }
  }
  const Json chart = ledgerMap(at(cc, "chart"));
  for (const char* key : {"points", "daily_points", "ticks"}) {
    const Json& list = at(chart, key);
    // Unlike the breakdown rows, these lists may not be empty: the chart needs at least one point,
    // one daily point and one tick.
    if (!list.is_array() || list.empty()) ledger_checks::refuse("Daily balances unavailable.");
    const bool tick = std::string_view(key) == "ticks";
    for (const Json& p : list) {
      decimal(at(p, "amount"));
      // A tick marks a height on the amount axis, so its horizontal place and date are not asked
      // for.
      if ((!tick && !fraction(at(p, "x_fraction"))) || !fraction(at(p, "y_fraction")))
        ledger_checks::refuse("Daily balance position unavailable.");
      if (!tick && !inPeriod(at(p, "date"), scope)) ledger_checks::refuse("Daily balance date changed.");
    }
  }
  // A reply with this key is paged, and its first page must be full or complete. For 12 vouchers
  // it must show 5, and 4 would be refused; for 3 vouchers it must show 3.
  if (json::find(cc, "activity_continuation")) {
    const Json& rows = at(cc, "latest_activity");
    const Json& count = at(cc, "voucher_count");
    if (!rows.is_array() || rows.size() > 5 || !wholeNumber(count))
      ledger_checks::refuse("Activity page unavailable.");
    const qint64 total = count.get<std::int64_t>(), shown = qint64(rows.size());
    if (total < shown || shown != std::min<qint64>(total, 5)) ledger_checks::refuse("Activity page unavailable.");
    // The number of rows shown becomes the offset expected for the next page.
    validateBankCcContinuation(at(cc, "activity_continuation"), scope, json::text(at(cc, "data_fingerprint")), shown, total);
  }
  // The rows themselves are checked whether or not the reply is paged.
  validateBankCcActivity(at(cc, "latest_activity"), scope);
}

void CashBankLedgerApi::validateBankCcActivity(const Json& rows, const CustomerSnapshotScope& scope) {
  if (!rows.is_array()) ledger_checks::refuse("Activity unavailable.");
  // The set lives for one call, so a voucher listed twice in the same page is refused, while
  // separate pages are not compared with each other.
  QSet<QString> seen;
  for (const Json& row : rows) {
    const Json& guid = at(row, "voucher_guid");
    // The guid is known to be a non-empty text before it is looked up in the set, which relies on
    // the order of these terms.
    if (!json::textIs(row, "company_guid", scope.companyGuid) || !json::textIs(row, "ledger_guid", scope.ledgerGuid) ||
        !isNonEmptyText(guid) || seen.contains(json::text(guid)) || !isText(at(row, "label")) ||
        !inPeriod(at(row, "date"), scope))
      ledger_checks::refuse("Activity scope changed.");
    seen.insert(json::text(guid));
    // A row gives either one amount or a receipt and a payment figure; in the second form both
    // must be readable.
    if (absent(row, "amount")) {
      decimal(at(row, "receipt_amount"));
      decimal(at(row, "payment_amount"));
    } else {
      decimal(at(row, "amount"));
    }
  }
}

void CashBankLedgerApi::validateBankCcContinuation(const Json& continuation, const CustomerSnapshotScope& scope,
                                                   const QString& dataFingerprint, qint64 shown, qint64 total) {
  // Null is the right answer exactly when nothing is left. For 12 vouchers the continuation
  // carries offset 5 after the first page and 10 after the second, and is null after the third.
  // Null too early, or a continuation after the end, falls through to the refusal.
  if (shown == total && continuation.is_null()) return;
  const bool ok = shown < total && continuation.is_object() && wholeNumber(at(continuation, "offset")) &&
                  at(continuation, "offset").get<std::int64_t>() == shown &&
                  json::textIs(continuation, "data_fingerprint", dataFingerprint) && [&] {
                    const Json selections = scope.selections();  // items() would outlive a temporary
                    for (const auto& [key, want] : selections.items()) {
                      // The selections stand directly in the continuation, not under a
                      // "selections" key, so echoes() cannot be used here.
                      const Json* got = json::find(continuation, key);
                      if (!got || !json::equals(*got, want)) return false;
                    }
                    return true;
                  }();
  if (!ok) ledger_checks::refuse("Activity continuation changed.");
}

QCoro::Task<Json> CashBankLedgerApi::bankAccountTypeClue(CustomerSnapshotScope scope) const {
  scope.validate();
  auto call = send(QStringLiteral("getFinalBankAccountTypeClue"), scope.selections());
  Json reply = co_await std::move(call);
  // The suggestion must be a real boolean, and the basis is fixed: a clue worked out in another
  // way is refused, not offered as if it meant the same.
  if (!json::textIs(reply, "state", QStringLiteral("available")) || !at(reply, "suggest_cc").is_boolean() ||
      !json::textIs(reply, "basis", QStringLiteral("daily_closing_selected_period")) || !echoes(reply, scope.selections()))
    ledger_checks::refuse("Account history changed.");
  co_return reply;
}

QCoro::Task<Json> CashBankLedgerApi::loadBankCcActivity(CustomerSnapshotScope scope, Json continuation,
                                                        std::optional<QString> accountType) const {
  scope.validate();
  Json params = scope.selections();
  params["continuation"] = continuation;
  if (accountType) params["bank_account_type"] = json::toStd(*accountType);
  auto call = send(QStringLiteral("getFinalBankCcActivityPage"), std::move(params));
  Json reply = co_await std::move(call);
  // The continuation must have been issued for the account type in use now, so a page read as "cc"
  // is not added to a list read as "bank". This comes before the state is looked at, and so is
  // reported first.
  if (!json::equals(at(continuation, "bank_account_type"), typeValue(accountType))) ledger_checks::refuse("Account type changed.");
  // Changed data has its own exception type, so a caller can tell it from a reply that failed a
  // check.
  if (json::textIs(reply, "state", QStringLiteral("changed"))) throw BankCcActivityChanged();
  const Json& offset = at(continuation, "offset");
  const Json& rows = at(reply, "latest_activity");
  const Json& count = at(reply, "voucher_count");
  const bool paged = [&] {
    if (!json::textIs(reply, "state", QStringLiteral("available")) || !echoes(reply, scope.selections())) return false;
    // Equal fingerprints show that this page and the one before it come from the same data;
    // without that, rows could be skipped or repeated between pages.
    if (!isText(at(reply, "data_fingerprint")) || !json::equals(at(reply, "data_fingerprint"), at(continuation, "data_fingerprint")))
      return false;
    if (!wholeNumber(offset) || !json::equals(at(reply, "offset"), offset)) return false;
    const qint64 o = offset.get<std::int64_t>();
    // The snapshot itself brought the first page, so a further one starts at 5, 10, 15 and so on;
    // offset 0 is refused.
    if (o <= 0 || o % 5 != 0) return false;
    if (!rows.is_array() || rows.empty() || rows.size() > 5 || !wholeNumber(count)) return false;
    const qint64 total = count.get<std::int64_t>(), n = qint64(rows.size());
    // A page must be full unless it is the last. With 12 vouchers, offset 5 must bring min(7, 5) =
    // 5 rows and offset 10 must bring min(2, 5) = 2.
    return total >= o + n && n == std::min<qint64>(total - o, 5);
  }();
  if (!paged) ledger_checks::refuse("Refresh this snapshot before loading more entries.");
  // The rows are checked after the paging, when they are known to be a list of one to five.
  validateBankCcActivity(rows, scope);
  const Json& next = at(reply, "continuation");
  // The account type is compared here because validateBankCcContinuation looks at offset,
  // fingerprint and the scope's selections but not at the type.
  if (!next.is_null() && !json::equals(at(next, "bank_account_type"), typeValue(accountType))) ledger_checks::refuse("Account type changed.");
  // The count shown so far includes this page: offset 10 with 2 rows gives 12, which for 12
  // vouchers demands a null continuation.
  validateBankCcContinuation(next, scope, json::text(at(reply, "data_fingerprint")),
                             offset.get<std::int64_t>() + qint64(rows.size()), count.get<std::int64_t>());
  co_return reply;
}

QCoro::Task<void> CashBankLedgerApi::verifyBankCcVoucher(CustomerSnapshotScope scope, QString voucherGuid,
                                                         QString parentDataFingerprint,
                                                         std::optional<QString> accountType) const {
  // Makes the same check as verifyVoucher through the CC/OD call, and sends the account type along
  // when one was chosen.
  co_await verifyVoucherThrough(std::move(scope), std::move(voucherGuid), std::move(parentDataFingerprint),
                                QStringLiteral("getFinalBankCcLedgerVoucher"), std::move(accountType));
}
