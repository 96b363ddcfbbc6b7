/*
 * Reads one customer's buying and payment activity and passes the reply on only when it matches
 * the company, customer, day and bill page asked for. load() sends what request() builds and puts
 * the reply through check(), which throws FormatError at the first mismatch, so a caller gets a
 * fully checked reply or none. hasMore() then tells from the bills' paging whether another page
 * follows.
 */
#include "final/customer_questions/customer_buying_payments_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// The text form of a value, as the scope checks compare it.
QString textForm(const Json& v) { return json::valueText(v); }

bool numeric(const QString& s) {
  bool ok = false;
  s.trimmed().toDouble(&ok);
  return ok;
}

}  // namespace

Json CustomerBuyingPaymentsApi::request(const std::optional<QString>& asOn, const QString& companyGuid,
                                        const QString& ledgerGuid, qint64 offset) {
  Json r{{"company_guid", json::toStd(companyGuid)}, {"ledger_guid", json::toStd(ledgerGuid)}, {"offset", offset}};
  // Without a day the key is left out, and check() accepts the day the reply names.
  if (asOn) r["as_on_date"] = json::toStd(*asOn);
  return r;
}

// The arguments are taken by value because check() needs them after the co_await, when the
// caller's own strings may be gone.
QCoro::Task<Json> CustomerBuyingPaymentsApi::load(std::optional<QString> asOn, QString companyGuid, QString ledgerGuid,
                                                  qint64 offset) const {
  const CallRoutePtr call = orCloud(call_);
  auto job = call->call(QStringLiteral("getFinalCustomerBuyingPaymentActivity"),
                        request(asOn, companyGuid, ledgerGuid, offset));
  Json reply = co_await std::move(job);
  check(reply, asOn, companyGuid, ledgerGuid, offset);
  co_return reply;
}

void CustomerBuyingPaymentsApi::check(const Json& reply, const std::optional<QString>& asOn, const QString& company,
                                      const QString& customer, qint64 offset) {
  using json::member;
  using json::textIs;
  static const QRegularExpression eight(QStringLiteral("^\\d{8}$"));
  // Whether asked for or chosen by the server, this one day must be carried by the sale, receipt,
  // closing and bills alike.
  const QString day = textForm(member(reply, "as_on_date"));
  const Json& tags = member(reply, "tags");
  const bool tagged = tags.is_object() && tags.contains("entity") && tags.contains("variable") && tags.contains("answer") &&
                      tags.contains("date_basis");
  const bool stateKnown = textIs(reply, "state", QStringLiteral("available")) || textIs(reply, "state", QStringLiteral("unavailable"));
  if (!textIs(reply, "question_id", QStringLiteral("customer.buying_payment_activity")) ||
      !textIs(reply, "company_guid", company) || !textIs(reply, "ledger_guid", customer) || !eight.match(day).hasMatch() ||
      (asOn && day != *asOn) || !tagged || !stateKnown)
    refuse("Customer activity reply changed its scope.");
  // An unavailable reply passes on its scope alone, so callers must look at `state` before reading
  // the parts below.
  if (textIs(reply, "state", QStringLiteral("unavailable"))) return;
  // This must come before the lookups with [], which on a const JSON object are undefined for a
  // missing key.
  for (const char* key : {"last_sale", "last_receipt", "closing", "bills"})
    if (!member(reply, key).is_object()) refuse("Customer activity reply is incomplete.");
  const Json& sale = reply["last_sale"];
  const Json& receipt = reply["last_receipt"];
  if (!textIs(sale, "company_guid", company) || !textIs(sale, "customer_ledger_guid", customer) ||
      textForm(member(sale, "as_on")) != day || !textIs(receipt, "company_guid", company) ||
      !textIs(receipt, "ledger_guid", customer) || textForm(member(receipt, "as_on")) != day)
    refuse("Activity dates or customer changed.");
  for (const char* key : {"closing", "bills"}) {
    const Json& s = member(reply[key], "selections");
    if (!s.is_object() || !textIs(s, "company_guid", company) || !textIs(s, "ledger_guid", customer) ||
        textForm(member(s, "to_date")) != day)
      refuse("Balance or bill scope changed.");
  }
  const Json& closing = reply["closing"];
  if (textIs(closing, "state", QStringLiteral("available")) && !numeric(textForm(member(closing, "display_amount"))))
    refuse("Closing amount is unavailable.");
  const Json& bills = reply["bills"];
  if (!member(bills, "rows").is_array()) refuse("Bill details are incomplete.");
  const Json& paging = member(bills, "paging");
  // Paging may be absent, but when sent it must repeat the page asked for: a reply at offset 0 to
  // an ask for 50 is refused, so the first bills cannot pass for later ones.
  if (paging.is_object()) {
    const Json& o = member(paging, "offset");
    const Json& l = member(paging, "limit");
    if (!o.is_number_integer() || o.get<qint64>() != offset || !l.is_number_integer() || l.get<qint64>() != kPage)
      refuse("Bill page changed.");
  }
  // One row of another customer or company refuses the whole reply.
  for (const Json& row : bills["rows"])
    if (!row.is_object() || !textIs(row, "company_guid", company) || !textIs(row, "ledger_guid", customer))
      refuse("Bill belongs to another customer.");
}

bool CustomerBuyingPaymentsApi::hasMore(const Json& reply) {
  const Json& paging = json::member(json::member(reply, "bills"), "paging");
  const Json& more = json::member(paging, "has_more");
  // A boolean `has_more` decides, even when it is false beside a `next_offset`; the offset is
  // looked at only without one.
  if (more.is_boolean()) return more.get<bool>();
  return json::present(paging, "next_offset") != nullptr;
}
