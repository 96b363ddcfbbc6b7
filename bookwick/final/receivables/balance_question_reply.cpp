#include "final/receivables/balance_question_reply.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "period/date_utils.h"
#include "services/api/receivables_overview.h"

#include <QDate>

namespace balance_question_reply {

namespace {

bool sameText(const Json& v, const QString& want) { return v.is_string() && json::toQString(v.get<std::string>()) == want; }

}  // namespace

Json request(const QString& companyGuid, const QString& asOn) {
  return Json{{"companyGuid", json::toStd(companyGuid)}, {"asOnDate", json::toStd(asOn)}};
}

Json map(const Json& v) { return v.is_object() ? v : Json::object(); }

std::vector<Json> maps(const Json& v) {
  std::vector<Json> out;
  if (!v.is_array()) return out;
  out.reserve(v.size());
  for (const Json& e : v) out.push_back(map(e));
  return out;
}

Json validate(const Json& reply, const QString& companyGuid, const QString& asOn) {
  Json answer = map(json::member(reply, "answer"));
  const Json& scope = json::member(answer, "scope");
  if (!sameText(json::member(scope, "company_guid"), companyGuid) || !sameText(json::member(scope, "as_on"), asOn) ||
      !sameText(json::member(scope, "report_id"), QStringLiteral("R1")))
    throw FormatError(QStringLiteral("Receivable scope differs"));
  (void)ReceivablesOverview::fromFinalR1(answer);
  std::vector<Json> all = maps(json::member(answer, "export_rows"));
  for (Json& r : maps(json::member(json::member(answer, "company_totals"), "customer_credit_rows")))
    all.push_back(std::move(r));
  for (const Json& r : all)
    if (!sameText(json::member(r, "company_guid"), companyGuid))
      throw FormatError(QStringLiteral("Customer company differs"));
  return answer;
}

QString title(bool credit) {
  return credit ? QStringLiteral("Customer credit balances") : QStringLiteral("Who owes us?");
}

const Json& totals(const Json& answer) {
  static const Json empty = Json::object();
  const Json& t = json::member(answer, "company_totals");
  return t.is_object() ? t : empty;
}

std::vector<Json> rows(const Json& answer, bool credit) {
  return credit ? maps(json::member(totals(answer), "customer_credit_rows"))
                : maps(json::member(answer, "export_rows"));
}

std::vector<Json> matching(const std::vector<Json>& rows, const QString& query) {
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return rows;
  std::vector<Json> out;
  for (const Json& r : rows)
    if (QbFields::text(json::member(r, "customer")).toLower().contains(q)) out.push_back(r);
  return out;
}

QString heroHeading(bool credit) {
  return credit ? QStringLiteral("Credits in customer accounts") : QStringLiteral("Customers owe you");
}

QString heroValue(const Json& answer, bool credit) {
  return QbMoney::compact(
      QbFields::number(json::member(totals(answer), credit ? "customer_credit_total" : "total_owed")));
}

QString countLine(const Json& answer, bool credit) {
  const Json& n = json::member(totals(answer), credit ? "customers_in_credit" : "customers_owing");
  const bool one = QbFields::number(n) == 1.0;
  return QbFields::text(n) + (one ? QStringLiteral(" customer") : QStringLiteral(" customers")) +
         QStringLiteral(" · Ledger closing balances");
}

QString emptyLine(const QString& query, bool credit) {
  if (!query.trimmed().isEmpty()) return QStringLiteral("No matching customer.");
  return credit ? QStringLiteral("No customer credit balances at this date.") : QStringLiteral("No customers owe you at this date.");
}

std::vector<Working> workings(const Json& answer) {
  const Json& t = totals(answer);
  const bool below = QbFields::number(json::member(t, "net_receivable")).value_or(0) < 0;
  return {{QStringLiteral("Customers owe"), QbMoney::exactText(json::member(t, "total_owed"))},
          {QStringLiteral("Less customer credits"), QbMoney::exactText(json::member(t, "customer_credit_total"))},
          {below ? QStringLiteral("Net credit balance") : QStringLiteral("Net receivable"),
           QbMoney::exactText(json::member(t, "net_receivable"))}};
}

QString csv(const Json& answer, bool credit, const QString& company, const QString& asOn) {
  const QString day = OnbFmt::fullDate(QDate::fromString(asOn, QStringLiteral("yyyyMMdd")));
  std::vector<Json> records;
  for (const Json& r : rows(answer, credit)) {
    Json balance = json::member(r, credit ? "credit_amount" : "amount");
    records.push_back(Json{{"company", json::toStd(company)},
                           {"as_on", json::toStd(day)},
                           {"basis", "Ledger closing balance including GST"},
                           {"customer", json::member(r, "customer")},
                           {"balance", std::move(balance)},
                           {"side", credit ? "Cr" : "Dr"}});
  }
  return QbFields::csv({QStringLiteral("company"), QStringLiteral("as_on"), QStringLiteral("basis"), QStringLiteral("customer"),
                        QStringLiteral("balance"), QStringLiteral("side")},
                       records);
}

QString information(const Json& answer) {
  const Json& outputs = json::member(json::member(answer, "metadata"), "outputs");
  QStringList texts;
  for (const char* key : {"totals.total_owed", "totals.customer_credit_total", "totals.net_receivable", "totals.customers_owing",
                          "totals.customers_in_credit", "totals.customer_credit_rows[].credit_amount", "rows[].amount"}) {
    const Json& meaning = json::member(json::member(outputs, key), "meaning");
    if (meaning.is_string()) texts << json::toQString(meaning.get<std::string>());
  }
  return texts.isEmpty() ? QStringLiteral("Explanation unavailable.") : texts.join(QStringLiteral("\n\n"));
}

QString fromDateFor(const QString& fromDate, const QString& asOn) {
  if (fromDate <= asOn) return fromDate;
  return DateUtils::getFyStartDate(QDate::fromString(asOn, QStringLiteral("yyyyMMdd"))).toString(QStringLiteral("yyyyMMdd"));
}

}  // namespace balance_question_reply
