#include "final/payables/supplier_due_now_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/payables/payables_api.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace supplier_due_now {

namespace {

[[noreturn]] void fail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

QString rowText(const Json& map, const char* key) { return json::valueText(json::member(map, key)); }
bool amount(const Json& map, const char* key) { return payables_api::isAmount(json::find(map, key)); }

const char* const kViews[] = {"dueNow", "overdue", "notYetDue"};

bool billHolds(const Json& bill, const Request& r, const QString& ledger) {
  return bill.is_object() && json::textIs(bill, "company_guid", r.companyGuid) && rowText(bill, "ledger_guid") == ledger &&
         json::member(bill, "voucher_guid").is_string() && amount(bill, "remaining_amount");
}

void checkSection(const Json& section, const Request& r, bool salary) {
  const Json& rows = json::member(section, "export_rows");
  const Json& count = json::member(section, "match_count");
  if (!section.is_object() || !rows.is_array() || !count.is_number() || count.get<double>() != double(rows.size()))
    fail("Incomplete payment list.");
  for (const Json& row : rows) {
    const Json* company = row.is_object() ? json::present(row, "company_guid") : nullptr;
    const QString ledger = row.is_object() ? rowText(row, "ledger_guid") : QString();
    const bool companyOk = salary ? (!company || json::textIs(*company, r.companyGuid)) : (company && json::textIs(*company, r.companyGuid));
    if (!row.is_object() || !companyOk || ledger.isEmpty() || (r.ledgerGuid && ledger != *r.ledgerGuid) ||
        (!salary && !json::member(row, "supporting_bills").is_array()))
      fail("Supplier identity changed.");
    if (salary) {
      if (!amount(row, "amount")) fail("Supplier amount is missing.");
    } else {
      for (const char* key : {"amount", "pending_overdue_amount", "due_now_amount", "not_due_amount", "unassessed_amount"})
        if (!amount(row, key)) fail("Supplier amount is missing.");
    }
    const Json& bills = json::member(row, "supporting_bills");
    if (bills.is_array())
      for (const Json& bill : bills)
        if (!billHolds(bill, r, ledger)) fail("Supporting bill identity changed.");
    const Json* status = json::present(row, "timing_status");
    if (!status) continue;
    const Json& visible = json::member(row, "visible_bills");
    if (!json::oneOf(*status, {"dueNow", "overdue", "notYetDue"}) || !visible.is_array() || visible.empty() || !amount(row, "timing_amount"))
      fail("Incomplete payment timing view.");
    for (const Json& bill : visible) {
      const Json& explanation = json::member(bill, "timing_explanation");
      if (!billHolds(bill, r, ledger) || !json::textIs(bill, "band", json::text(*status)) || !explanation.is_object() ||
          !json::textIs(explanation, "as_on", r.asOn))
        fail("Bill timing does not match this selection.");
    }
  }
}

}  // namespace

Json request(const Request& r) {
  Json body{{"company_guid", r.companyGuid.toStdString()}, {"as_on", r.asOn.toStdString()}};
  if (r.ledgerGuid) body["ledger_guid"] = r.ledgerGuid->toStdString();
  body["payment_order"] = r.paymentOrder.toStdString();
  return body;
}

void check(const Json& reply, const Request& r) {
  const Json& sel = json::member(reply, "selections");
  const Json* ledger = sel.is_object() ? json::present(sel, "ledger_guid") : nullptr;
  const bool ledgerOk = r.ledgerGuid ? (ledger && json::textIs(*ledger, *r.ledgerGuid)) : !ledger;
  if (!json::textIs(reply, "question_id", kQuestionId) || !sel.is_object() || !json::textIs(sel, "company_guid", r.companyGuid) ||
      !json::textIs(sel, "as_on", r.asOn) || !ledgerOk || !json::textIs(sel, "payment_order", r.paymentOrder) ||
      !json::oneOf(json::member(reply, "state"), {"available", "partial", "zero", "unavailable"}))
    fail("Payment list does not match this selection.");
  if (json::textIs(reply, "state", QStringLiteral("unavailable"))) return;
  const Json& views = json::member(reply, "timing_views");
  if (views.is_object())
    for (const char* key : kViews) {
      const Json& view = json::member(views, key);
      const Json& rows = json::member(view, "export_rows");
      if (!view.is_object() || !rows.is_array()) fail("Payment band is incomplete.");
      for (const Json& row : rows)
        if (!row.is_object() || !json::textIs(row, "timing_status", QString::fromLatin1(key))) fail("Payment band is incomplete.");
    }
  checkSection(reply, r, false);
  checkSection(json::member(reply, "old_balances"), r, false);
  checkSection(json::member(reply, "unassessed_review"), r, false);
  checkSection(json::member(reply, "salary_creditors"), r, true);
  if (views.is_object())
    for (const char* key : kViews) checkSection(json::member(views, key), r, false);
}

}  // namespace supplier_due_now

QCoro::Task<Json> SupplierDueNowApi::load(QString companyGuid, QString asOn, std::optional<QString> ledgerGuid, QString paymentOrder) const {
  const supplier_due_now::Request r{std::move(companyGuid), std::move(asOn), std::move(ledgerGuid), std::move(paymentOrder)};
  Json reply = co_await orCloud(rpc_)->call(supplier_due_now::kCallName, supplier_due_now::request(r));
  supplier_due_now::check(reply, r);
  co_return reply;
}
