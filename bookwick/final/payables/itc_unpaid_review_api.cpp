/*
 * Asks which purchase bills are unpaid past 180 days and lets a reply through only after checking
 * it whole. The body that is sent and the check on the answer are both read from one Request
 * value, so a reply for another company, date or supplier is refused. A failed check ends in a
 * FormatError with a sentence fit to show; a reply that passes goes back unchanged.
 */
#include "final/payables/itc_unpaid_review_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/payables/payables_api.h"
#include "final/payables/payables_readers.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace itc_unpaid_review {

namespace {

[[noreturn]] void fail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

bool blankText(const Json& v) { return !v.is_string() || json::text(v).trimmed().isEmpty(); }

// Only the ASCII digits 0 to 9 count here. QChar::isDigit would also accept digits of other
// scripts, which would upset the text comparison of dates in billComplete.
bool eightDigits(const Json& v) {
  if (!v.is_string()) return false;
  const QString t = json::text(v);
  if (t.size() != 8) return false;
  for (const QChar c : t)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// The row's identity: this company, a named supplier (the one asked, when one was), reasons all texts.
bool rowHolds(const Json& row, const Request& r) {
  if (!row.is_object() || !json::textIs(row, "company_guid", r.companyGuid)) return false;
  const Json& ledger = json::member(row, "ledger_guid");
  if (blankText(ledger) || blankText(json::member(row, "supplier"))) return false;
  if (r.ledgerGuid && json::text(ledger) != *r.ledgerGuid) return false;
  const Json& reasons = json::member(row, "review_reasons");
  if (!reasons.is_array()) return false;
  for (const Json& reason : reasons)
    if (blankText(reason)) return false;
  return true;
}

bool billComplete(const Json& row, const Request& r) {
  if (!json::member(row, "reference").is_string() || !json::member(row, "voucher_guid").is_string() ||
      blankText(json::member(row, "source")))
    return false;
  const Json& bookDate = json::member(row, "book_date");
  // Two eight-digit texts sort as text just as they do as numbers, so "20240401" is later than
  // "20240331" without parsing either. That is why eightDigits comes first: a text of another
  // length would compare wrongly.
  if (!eightDigits(bookDate) || json::text(bookDate) > r.asOn) return false;
  // Whole days only: 200.0 is not a count of days.
  const Json& age = json::member(row, "age_days");
  // 180 days is still within the limit and fails; 181 is the first age that passes.
  if (!age.is_number_integer() || age.get<std::int64_t>() <= 180) return false;
  return payables_api::isAmount(json::find(row, "unpaid_amount"));
}

// An amount may be left out, but one that is given has to read as an amount. For the bills in
// "rows", billComplete has already demanded unpaid_amount, so leaving it out is open to
// "review_rows" alone.
bool amountsRead(const Json& row) {
  for (const char* key : {"unpaid_amount", "unapplied_amount", "ledger_balance"})
    if (const Json* v = json::present(row, key); v && !payables_api::isAmount(v)) return false;
  return true;
}

}  // namespace

Json request(const Request& r) {
  Json body{{"company_guid", r.companyGuid.toStdString()}, {"as_on", r.asOn.toStdString()}};
  if (r.ledgerGuid) body["ledger_guid"] = r.ledgerGuid->toStdString();
  return body;
}

void check(const Json& reply, const Request& r) {
  const Json& scope = json::member(reply, "scope");
  const bool ledgerOk = payables_readers::echoesLedger(scope, r.ledgerGuid);
  const Json* reversal = json::find(reply, "itc_reversal_amount");
  // The key itc_reversal_amount has to be there and be null: a reply that drops it fails just like
  // one that gives a figure.
  if (!json::textIs(reply, "question_id", kQuestionId) || !scope.is_object() || !json::textIs(scope, "company_guid", r.companyGuid) ||
      !json::textIs(scope, "as_on", r.asOn) || !ledgerOk ||
      !json::oneOf(json::member(reply, "state"), {"available", "partial", "zero", "unavailable"}) ||
      !json::textIs(reply, "itc_status", QStringLiteral("not_verified")) || !reversal || !reversal->is_null() ||
      !json::member(reply, "rows").is_array() || !json::member(reply, "review_rows").is_array() ||
      !json::member(reply, "field_info").is_object())
    fail("The bill review does not match this selection.");
  for (const char* list : {"rows", "review_rows"}) {
    // Only "rows" claims to list overdue bills, so only its rows need a book date, an age and an
    // unpaid amount. The rows of "review_rows" are held to identity and readable amounts.
    const bool bills = std::string_view(list) == "rows";
    for (const Json& row : json::member(reply, list)) {
      if (!rowHolds(row, r)) fail("A supplier does not match this selection.");
      if (bills && !billComplete(row, r)) fail("The supporting bill is incomplete.");
      if (!amountsRead(row)) fail("A bill amount is missing.");
    }
  }
  if (const Json* coverage = json::present(reply, "book_coverage");
      coverage && (!coverage->is_object() || !json::textIs(*coverage, "company_guid", r.companyGuid)))
    fail("Book coverage does not match this company.");
  // Only "rows" has to be empty in these two states; "review_rows" may still carry cases to look
  // at.
  if (json::oneOf(json::member(reply, "state"), {"zero", "unavailable"}) && !json::member(reply, "rows").empty())
    fail("The bill review state is inconsistent.");
}

}  // namespace itc_unpaid_review

QCoro::Task<Json> ItcUnpaidReviewApi::load(QString companyGuid, QString asOn, std::optional<QString> ledgerGuid) const {
  // The request lives in the coroutine's frame across the await, so the reply is checked against
  // the very values that were sent.
  const itc_unpaid_review::Request r{std::move(companyGuid), std::move(asOn), std::move(ledgerGuid)};
  Json reply = co_await orCloud(rpc_)->call(itc_unpaid_review::kCallName, itc_unpaid_review::request(r));
  itc_unpaid_review::check(reply, r);
  co_return reply;
}
