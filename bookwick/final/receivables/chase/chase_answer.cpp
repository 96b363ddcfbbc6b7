#include "final/receivables/chase/chase_answer.h"

#include "core/errors.h"
#include "final/receivables/chase/chase_texts.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace chase {

namespace {

bool finite(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

void checkRows(const Json& list, const QString& company) {
  static const char* const kAmounts[] = {"amount", "chase_overdue_amount", "due_now_amount", "not_due_amount",
                                         "doubtful_amount", "unassessed_amount", "dust_amount",
                                         "allocation_pending_amount", "unlinked_amount"};
  static const char* const kBands[] = {"overdue", "dueNow", "notYetDue", "unassessed"};
  if (!list.is_array()) return;
  for (const Json& element : list) {
    const Json row = asMap(element);
    const QString ledger = text(at(row, "ledger_guid"));
    if (json::string(row, "company_guid") != company || ledger.isEmpty()) refuse("Chase row is incomplete");
    for (const char* key : kAmounts)
      if (!finite(at(row, key))) refuse("Chase row is incomplete");
    if (!at(row, "supporting_bills").is_array()) refuse("Chase row is incomplete");
    for (const Json& b : row["supporting_bills"]) {
      const Json bill = asMap(b);
      if (json::string(bill, "company_guid") != company || text(at(bill, "ledger_guid")) != ledger || !at(bill, "ledger_guid").is_string())
        refuse("Chase bill is incomplete");
      if (!finite(at(bill, "remaining_amount")) || !finite(at(bill, "original_amount"))) refuse("Chase bill is incomplete");
      const std::optional<QString> band = json::string(bill, "band");
      bool known = false;
      for (const char* k : kBands) known = known || band == QString::fromLatin1(k);
      if (!known || !at(bill, "leftover_kind").is_string()) refuse("Chase bill is incomplete");
    }
  }
}

}  // namespace

Json request(const QString& companyGuid, const QString& asOn) {
  return Json{{"report_id", kReportId}, {"company_guid", json::toStd(companyGuid)}, {"as_on", json::toStd(asOn)},
              {"order", "mostMoney"}, {"offset", 0}, {"limit", 1}, {"search", ""}};
}

void validate(const Json& reply, const QString& company, const QString& asOn, bool preview) {
  if (!reply.is_object()) refuse("Chase answer does not match this request");
  const Json selections = asMap(at(reply, "selections")), review = asMap(at(reply, "unassessed_review"));
  const Json& rows = at(reply, "export_rows");
  const Json& reviewRows = at(review, "export_rows");
  const auto countIs = [](const Json& count, const Json& list) {
    return finite(count) && list.is_array() && count.get<double>() == double(list.size());
  };
  if (json::string(reply, "question_id") != QString::fromLatin1(kReportId) || json::string(selections, "company_guid") != company ||
      json::string(selections, "as_on") != asOn || json::string(selections, "order") != QStringLiteral("mostMoney") || !rows.is_array() ||
      !reviewRows.is_array() || !countIs(at(reply, "match_count"), rows) || !countIs(at(review, "match_count"), reviewRows))
    refuse("Chase answer does not match this request");
  const Json notDue = asMap(at(reply, "not_due"));
  if (!preview) {
    const Json summary = asMap(at(reply, "chase_summary"));
    if (!at(notDue, "export_rows").is_array()) refuse("Chase answer summary is incomplete");
    for (const char* key : {"late", "due_now", "not_due", "call_today", "paid_out_customers"})
      if (!at(summary, key).is_array()) refuse("Chase answer summary is incomplete");
    for (const char* key : {"late_sales_total", "due_now_sales_total", "not_due_sales_total", "paid_out_total", "stuck_total"})
      if (!finite(at(summary, key))) refuse("Chase answer summary is incomplete");
  }
  checkRows(rows, company);
  checkRows(reviewRows, company);
  checkRows(at(notDue, "export_rows"), company);
}

RowIndex rowsByLedger(const Json& reply, const QString& company) {
  RowIndex index;
  const auto add = [&](const Json& list, bool needCompany) {
    if (!list.is_array()) return;
    for (const Json& row : list) {
      if (!row.is_object()) continue;
      if (needCompany && json::string(row, "company_guid") != company) continue;
      index.insert(text(at(row, "ledger_guid")), &row);
    }
  };
  add(at(reply, "export_rows"), false);
  add(at(at(reply, "not_due"), "export_rows"), false);
  add(at(at(reply, "unassessed_review"), "export_rows"), false);
  add(at(at(reply, "paid_out"), "export_rows"), true);
  add(at(at(reply, "stuck"), "export_rows"), true);
  add(at(at(reply, "small_leftovers"), "export_rows"), true);
  return index;
}

std::vector<const Json*> rowsOf(const Json& guids, const RowIndex& index) {
  std::vector<const Json*> out;
  if (!guids.is_array()) return out;
  for (const Json& g : guids)
    if (const Json* row = index.value(text(g), nullptr)) out.push_back(row);
  return out;
}

std::vector<const Json*> sectionRows(const Json& reply, const RowIndex& index, const QString& section) {
  return rowsOf(at(at(reply, "chase_summary"), json::toStd(section).c_str()), index);
}

}  // namespace chase
