/*
 * Each read runs the same path: BillJourneyRead::load() checks the request, sends it over the
 * given route or the shared cloud client, and hands back the reply only after the matching
 * validate() has accepted it against the request as sent. The two API classes add no state; they
 * only supply a call name and a pair of static checks to the base. A failed check throws
 * FormatError with a fixed sentence, so checks run from the general to the particular and the
 * first failure decides the sentence. Both validate() functions rely on checkRequest() having
 * passed first.
 */
#include "final/stories/bill_journey_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace bill_journey {

namespace {

const QString kLookupCall = QStringLiteral("getFinalBillDueDateJourneys");
const QString kHistoryCall = QStringLiteral("getFinalBillPaymentHabitEvidence");

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// Members by key are null when absent (or when `map` is no map): absent and null compare alike.
using json::member;
using json::textIs;

bool oneOf(const QString& text, std::initializer_list<const char*> choices) {
  for (const char* c : choices)
    if (text == QLatin1String(c)) return true;
  return false;
}

// "scope" a map holding every request key with an equal value.
bool echoes(const Json& reply, const Json& request) {
  const Json* scope = json::object(reply, "scope");
  if (!scope) return false;
  // Only the request's keys are compared, so extra members in "scope" do no harm. A null request
  // value also matches a key that "scope" lacks.
  for (auto it = request.begin(); it != request.end(); ++it)
    if (!json::equals(member(*scope, it.key()), it.value())) return false;
  return true;
}

// A reason that is not a text, or is only spaces, counts as blank.
bool blankReason(const Json& reply) {
  const Json& r = member(reply, "reason");
  return !r.is_string() || json::toQString(r.get_ref<const std::string&>()).trimmed().isEmpty();
}

// A date text not after the report date: eight-digit texts sort in calendar order.
bool notAfter(const Json& date, const QString& asOn) {
  // The shape check must come first: get_ref throws on a value that is not a string.
  return isYmdText(date) && json::toQString(date.get_ref<const std::string&>()) <= asOn;
}

QCoro::Task<Json> send(const CallRoutePtr& rpc, const QString& name, Json args) {
  const CallRoutePtr route = orCloud(rpc);  // kept for the await: the API object may go first
  co_return co_await route->call(name, std::move(args));
}

}  // namespace

bool amountReads(const Json& value) {
  // Matches the whole trimmed text: "12", "12.", ".5" and "-1.5e3" read, while "1,200", "." and an
  // empty text do not.
  static const QRegularExpression kNumber(QStringLiteral(R"(\A[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\z)"));
  return kNumber.match(json::textForm(value).trimmed()).hasMatch();
}

// Checks the shape only, so "20241399" passes although it is no calendar day.
bool isYmdText(const Json& value) {
  if (!value.is_string()) return false;
  const std::string& s = value.get_ref<const std::string&>();
  return s.size() == 8 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace bill_journey

using namespace bill_journey;

void BillDueDateJourneyApi::checkRequest(const Json& request) {
  if (!request.is_object()) refuse(kLookupIncomplete);
  for (const char* key : {"company_guid", "ledger_guid", "as_on", "party_role", "voucher_guid"})
    if (json::textOf(request, key).isEmpty()) refuse(kLookupIncomplete);
  if (!oneOf(json::textOf(request, "party_role"), {"customer", "supplier"})) refuse(kLookupIncomplete);
}

void BillDueDateJourneyApi::validate(const Json& reply, const Json& request) {
  if (!reply.is_object() || !textIs(reply, "question_id", QLatin1String("bill.due_date_journeys")) || !echoes(reply, request))
    refuse(kLookupOtherBill);
  const bool available = textIs(reply, "state", QLatin1String("available"));
  if (!available && !textIs(reply, "state", QLatin1String("unavailable"))) refuse(kLookupOtherBill);
  // "unavailable" is a full answer as long as it carries a reason, which the screen shows as its
  // note. The journeys are then not looked at.
  if (!available) {
    if (blankReason(reply)) refuse(kLookupNoReason);
    return;
  }
  const Json* journeys = json::array(reply, "journeys");
  if (!journeys || journeys->empty()) refuse(kLookupJourneys);
  const Json& asOn = member(request, "as_on");
  // The "lookup_request" key has to be there but may be null: the screen reads null or {} as a
  // journey that needs no further lookup.
  for (const Json& element : *journeys) {
    const Json* journey = json::object(element, "due_date_journey");
    if (!journey || !json::equals(member(*journey, "as_on"), asOn) || !journey->contains("lookup_request"))
      refuse(kLookupJourneys);
  }
}

// The request check throws before anything is sent. After the await only locals are used, so the
// reply can still be checked when this object is gone.
QCoro::Task<Json> BillJourneyRead::load(Json request) const {
  checkRequest_(request);
  const Json sent = request;  // the caller's map stays as it was, whatever the route does with its copy
  const ReplyCheck validate = validate_;  // the reader may be gone once the reply comes
  Json reply = co_await send(rpc_, call_, std::move(request));
  validate(reply, sent);
  co_return reply;
}

BillDueDateJourneyApi::BillDueDateJourneyApi(CallRoutePtr rpc)
    : BillJourneyRead(kLookupCall, &BillDueDateJourneyApi::checkRequest, &BillDueDateJourneyApi::validate,
                      std::move(rpc)) {}

BillHabitHistoryApi::BillHabitHistoryApi(CallRoutePtr rpc)
    : BillJourneyRead(kHistoryCall, &BillHabitHistoryApi::checkRequest, &BillHabitHistoryApi::validate,
                      std::move(rpc)) {}

void BillHabitHistoryApi::checkRequest(const Json& request) {
  if (!request.is_object()) refuse(kHistoryIncomplete);
  for (const char* key : {"company_guid", "ledger_guid", "as_on", "party_role", "basis", "history_sample_fingerprint"})
    if (json::textOf(request, key).isEmpty()) refuse(kHistoryIncomplete);
  // "habit_days" must be a JSON integer: 30 passes, 30.0 and "30" are refused.
  if (!oneOf(json::textOf(request, "party_role"), {"customer", "supplier"}) ||
      !oneOf(json::textOf(request, "basis"), {"ownHabit", "bookHabit"}) || !member(request, "habit_days").is_number_integer())
    refuse(kHistoryIncomplete);
  // validate() compares bill and payment dates with this text character by character, which is
  // right only for eight digits.
  const QString asOn = json::textOf(request, "as_on");
  if (asOn.size() != 8 || !std::all_of(asOn.begin(), asOn.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    refuse(kHistoryIncomplete);
}

void BillHabitHistoryApi::validate(const Json& reply, const Json& request) {
  if (!reply.is_object() || !textIs(reply, "question_id", QLatin1String("bill.payment_habit_evidence")) || !echoes(reply, request))
    refuse(kHistoryOtherBill);
  const bool available = textIs(reply, "state", QLatin1String("available"));
  // Unlike the journey lookup, this read also knows "stale", which is treated as "unavailable": it
  // needs a reason and no history.
  if (!available && !textIs(reply, "state", QLatin1String("unavailable")) && !textIs(reply, "state", QLatin1String("stale"))) refuse(kHistoryOtherBill);
  if (!available) {
    if (blankReason(reply)) refuse(kHistoryNoReason);
    return;
  }
  const Json* history = json::object(reply, "history");
  const Json* invoices = history ? json::array(*history, "invoices") : nullptr;
  // The count must agree with the list: a sample_count of 10 with 9 invoices is refused, while 0
  // with an empty list passes. The habit must be the one asked about.
  if (!history || !invoices || !member(*history, "habit_days").is_number_integer() ||
      !json::equals(member(*history, "habit_days"), member(request, "habit_days")) ||
      json::integer(*history, "sample_count") != std::optional<qint64>(qint64(invoices->size())))
    refuse(kHistorySample);

  const Json& company = member(request, "company_guid");
  const Json& ledger = member(request, "ledger_guid");
  // For "ownHabit" each bill must be in the requested ledger. For "bookHabit" bills of other
  // ledgers are accepted, though each still has to name its ledger.
  const bool own = json::textOf(request, "basis") == QLatin1String("ownHabit");
  const QString asOn = json::textOf(request, "as_on");
  for (const Json& invoice : *invoices) {
    if (!invoice.is_object() || !json::equals(member(invoice, "company_guid"), company) ||
        json::textOf(invoice, "ledger_guid").isEmpty() || (own && !json::equals(member(invoice, "ledger_guid"), ledger)) ||
        !notAfter(member(invoice, "bill_date"), asOn) || !amountReads(member(invoice, "original_amount")) ||
        !member(invoice, "payments").is_array())
      refuse(kHistoryInvoice);
    // The array check above guarantees the key, which operator[] on a const value needs. A bill
    // with no payments passes.
    for (const Json& payment : invoice["payments"])
      if (!payment.is_object() || !json::equals(member(payment, "company_guid"), company) ||
          !notAfter(member(payment, "date"), asOn) || !amountReads(member(payment, "amount")))
        refuse(kHistoryPayment);
  }
}
