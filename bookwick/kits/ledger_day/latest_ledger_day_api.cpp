/*
 * Each cloud call here follows one path: take the route, start the job, await the reply, then hold
 * it to what was asked before anything reaches the caller. The last-day path hands the reply on
 * unchanged once it passes validation, while the supplier and voucher paths turn theirs into rows
 * and a typed detail. A reply that does not fit ends in a thrown FormatError, so a caller gets a
 * checked result or an exception and no partial one.
 */
#include "kits/ledger_day/latest_ledger_day_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace {

const QString kIdentityChanged = QStringLiteral("Voucher identity changed.");
const QString kCall = QStringLiteral("getVoucherDetail");

// Compares exactly, with no trimming or case folding. The kind is tested before get_ref, which
// throws nlohmann's own error on a value that is not text.
bool echoes(const Json& voucher, const char* key, const QString& wanted) {
  const auto it = voucher.find(key);
  return it != voucher.end() && it->is_string() && json::toQString(it->get_ref<const std::string&>()) == wanted;
}

// A text that, trimmed, reads as an integer or a decimal number.
bool numberText(const Json& v) {
  // "-12.50", "5." and ".5" pass; "1,200", "1e3", an empty text and the JSON number 12 do not.
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
  return v.is_string() && number.match(json::toQString(v.get_ref<const std::string&>()).trimmed()).hasMatch();
}

// Absent, empty and non-text values all come back empty, so a caller that must tell them apart
// tests the kind itself, as validate does for "state".
QString textOrEmpty(const Json& reply, const char* key) {
  const Json& v = json::member(reply, key);
  return v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : QString();
}

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

}  // namespace

QString LatestLedgerDayApi::callOf(LatestLedgerDayKind kind) {
  switch (kind) {
    case LatestLedgerDayKind::entry: return QStringLiteral("getFinalLedgerLastEntry");
    case LatestLedgerDayKind::receipt: return QStringLiteral("getFinalCustomerLastReceipt");
    // Leaves the switch for the return below, which gives every path a value. With no default
    // label, a compiler can warn when a new kind is not handled here.
    case LatestLedgerDayKind::payment: break;
  }
  return QStringLiteral("getFinalSupplierLastPayment");
}

QString LatestLedgerDayApi::questionOf(LatestLedgerDayKind kind) {
  switch (kind) {
    case LatestLedgerDayKind::entry: return QStringLiteral("ledger.last_entry");
    case LatestLedgerDayKind::receipt: return QStringLiteral("customer.last_receipt");
    case LatestLedgerDayKind::payment: break;
  }
  return QStringLiteral("supplier.last_payment");
}

const char* LatestLedgerDayApi::amountFieldOf(LatestLedgerDayKind kind) {
  return kind == LatestLedgerDayKind::entry ? "signed_amount" : "party_amount";
}

Json LatestLedgerDayApi::request(const LatestLedgerDayScope& scope) {
  return Json{{"company_guid", json::toStd(scope.companyGuid)},
              {"ledger_guid", json::toStd(scope.ledgerGuid)},
              {"as_on", json::toStd(scope.asOn)}};
}

// The scope is taken by value so that the coroutine's frame owns it: validate reads it after the
// await, when the caller's object may be gone.
QCoro::Task<Json> LatestLedgerDayApi::load(LatestLedgerDayKind kind, LatestLedgerDayScope scope) const {
  const CallRoutePtr call = orCloud(call_);
  auto job = call->call(callOf(kind), request(scope));
  Json reply = co_await std::move(job);
  if (!reply.is_object()) throw FormatError(QStringLiteral("Latest day reply is not a map."));
  validate(reply, kind, scope);
  co_return reply;
}

void LatestLedgerDayApi::validate(const Json& reply, LatestLedgerDayKind kind, const LatestLedgerDayScope& scope) {
  using json::member;
  using json::textIs;
  static const QStringList states = {QStringLiteral("available"), QStringLiteral("no_entry"), QStringLiteral("no_money"),
                                     QStringLiteral("unavailable"), QStringLiteral("not_party")};
  const QString state = textOrEmpty(reply, "state");
  const Json& entries = member(reply, "entries");
  if (!textIs(reply, "page_id", QStringLiteral("ledger.latest_day")) || !textIs(reply, "question_id", questionOf(kind)) ||
      !textIs(reply, "company_guid", scope.companyGuid) || !textIs(reply, "ledger_guid", scope.ledgerGuid) ||
      !textIs(reply, "as_on", scope.asOn) || !member(reply, "state").is_string() || !states.contains(state) ||
      !entries.is_array())
    refuse("Latest day reply does not match.");
  // Only "unavailable" may come without tags; "no_entry", "no_money" and "not_party" need all
  // four, just as an answer does.
  if (state != QLatin1String("unavailable")) {
    const Json& tags = member(reply, "tags");
    if (!tags.is_object() || !tags.contains("entity") || !tags.contains("variable") || !tags.contains("answer") ||
        !tags.contains("date_basis"))
      refuse("Latest day reply has no tags.");
  }
  // The four states without an answer end here: they need an empty entry list and a reason that is
  // not blank, and their date, count and amounts are not looked at.
  if (state != QLatin1String("available")) {
    if (entries.empty() && !textOrEmpty(reply, "reason").trimmed().isEmpty()) return;
    refuse("An unanswered reply is incomplete.");
  }
  // Eight digits give year, month and day a fixed width, so text order is date order: with an
  // as-on day of 20240331, 20240401 is refused and 20240229 passes.
  static const QRegularExpression eight(QStringLiteral("^\\d{8}$"));
  const QString date = textOrEmpty(reply, "date");
  const Json& days = member(reply, "days_before_as_on");
  // The count must equal the list's length, so a reply that says 3 and carries 2 entries is
  // refused.
  const Json& count = member(reply, "entry_count");
  // Text against text, character by character: a date equal to the as-on day stands.
  if (!eight.match(date).hasMatch() || date > scope.asOn || !days.is_number_integer() || days.get<std::int64_t>() < 0 ||
      entries.empty() || !count.is_number_integer() || count.get<std::int64_t>() != std::int64_t(entries.size()))
    refuse("Latest day answer is incomplete.");
  // One entry of another company, ledger or day refuses the whole reply, even when that day is
  // before the as-on day.
  for (const Json& e : entries) {
    if (!e.is_object() || !textIs(e, "company_guid", scope.companyGuid) || !textIs(e, "ledger_guid", scope.ledgerGuid) ||
        !textIs(e, "date", date) || textOrEmpty(e, "voucher_guid").isEmpty())
      refuse("A voucher of that day does not match.");
    if (!numberText(member(e, amountFieldOf(kind)))) refuse("A voucher amount is not a number.");
  }
  // Entries need no day total. Receipts and payments do, but it is only checked to be number text
  // and is not compared with the sum of the entries.
  if (kind == LatestLedgerDayKind::entry) return;
  if (!numberText(member(reply, "day_total"))) refuse("The day total is missing.");
}

QCoro::Task<std::vector<Json>> LatestLedgerDayApi::suppliers(QString companyGuid) const {
  const CallRoutePtr call = orCloud(call_);
  auto job = call->call(QStringLiteral("getFinalSupplierChoices"), Json{{"company_guid", json::toStd(companyGuid)}});
  const Json reply = co_await std::move(job);
  if (!json::textIs(reply, "company_guid", companyGuid) || !json::member(reply, "rows").is_array())
    refuse("Supplier list does not match.");
  std::vector<Json> rows;
  // The array check above also proves that "rows" exists, which operator[] on a const object
  // requires. Rows that are not maps go first, so that the next loop judges only maps; one foreign
  // row there refuses the list, while an empty list is a valid answer.
  for (const Json& r : reply["rows"])
    if (r.is_object()) rows.push_back(r);
  for (const Json& r : rows)
    if (!json::textIs(r, "company_guid", companyGuid) || textOrEmpty(r, "ledger_guid").isEmpty())
      refuse("Supplier belongs to another company.");
  co_return rows;
}

QCoro::Task<VoucherDetail> LatestLedgerDayApi::loadVoucher(UniversalVoucherRequest request) const {
  const CallRoutePtr call = orCloud(call_);  // kept for the await: the API object may go first
  Json params = VoucherDetailService::params(request);
  auto job = call->call(kCall, std::move(params));
  const Json reply = co_await std::move(job);
  // Points into the reply, which lives in this frame until the coroutine ends.
  const Json* voucher = reply.is_object() && reply.contains("voucher") ? &reply["voucher"] : nullptr;
  if (!voucher || !voucher->is_object() || !echoes(*voucher, "company_guid", request.companyGuid) ||
      !echoes(*voucher, "voucher_guid", request.voucherGuid))
    throw FormatError(kIdentityChanged);
  // A payload that gives no detail is reported with the same sentence as a wrong echo, so the
  // caller has one case to handle.
  std::optional<VoucherDetail> detail = VoucherDetailService::fromPayload(reply, request);
  if (!detail) throw FormatError(kIdentityChanged);
  co_return std::move(*detail);
}
