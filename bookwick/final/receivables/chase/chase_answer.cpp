/*
 * Builds the request for the collection priority list, checks the reply and finds its rows by
 * ledger. The check throws at the first mismatch and otherwise returns nothing, so it has to run
 * before the lookups are relied on. The index built afterwards stores addresses of rows inside the
 * reply, and lists of GUIDs are then resolved through it without copying a row.
 */
#include "final/receivables/chase/chase_answer.h"

#include "core/errors.h"
#include "final/receivables/chase/chase_texts.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace chase {

namespace {

// A number sent as text fails here, as does a null.
bool finite(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// Gives back a reference in both cases, to the value itself or to one shared empty object, so
// callers can go on to nested members without testing each level. The argument must outlive the
// result.
const Json& mapOrEmpty(const Json& v) {
  static const Json empty = Json::object();
  return v.is_object() ? v : empty;
}

// A member's text equal to `want`, read without copying (the check runs over every bill of the answer).
bool textEquals(const Json& map, const char* key, const std::string& want) {
  const Json& v = at(map, key);
  return v.is_string() && v.get_ref<const std::string&>() == want;
}

// A list that is not an array passes without an error, so validate has to test for an array itself
// wherever a list is required.
void checkRows(const Json& list, const QString& company) {
  static const char* const kAmounts[] = {"amount", "chase_overdue_amount", "due_now_amount", "not_due_amount",
                                         "doubtful_amount", "unassessed_amount", "dust_amount",
                                         "allocation_pending_amount", "unlinked_amount"};
  static const std::string kBands[] = {"overdue", "dueNow", "notYetDue", "unassessed"};
  if (!list.is_array()) return;
  // Converted once, outside the loops, so that each bill is compared without making a new string.
  const std::string companyText = json::toStd(company);
  for (const Json& element : list) {
    const Json& row = mapOrEmpty(element);
    const Json& ledgerValue = at(row, "ledger_guid");
    // A GUID that is not a JSON string is turned into text, but the bills below must still carry
    // that text as a string to match.
    const std::string ledger = ledgerValue.is_string() ? ledgerValue.get<std::string>() : json::toStd(text(ledgerValue));
    if (!textEquals(row, "company_guid", companyText) || ledger.empty()) refuse("Chase row is incomplete");
    for (const char* key : kAmounts)
      if (!finite(at(row, key))) refuse("Chase row is incomplete");
    const Json& bills = at(row, "supporting_bills");
    if (!bills.is_array()) refuse("Chase row is incomplete");
    for (const Json& b : bills) {
      if (!b.is_object()) refuse("Chase bill is incomplete");
      bool companyOk = false, ledgerOk = false, remaining = false, original = false, band = false, leftover = false;
      // One pass over the bill's members, which an ordered map keeps as a list, ending once all six are read.
      int seen = 0;
      for (auto it = b.begin(); it != b.end() && seen < 6; ++it) {
        // Counted ahead and taken back in the last else, so seen holds the number of matched
        // members. A bill lacking one of the six runs to its end with that flag still false, and
        // is refused.
        ++seen;
        const std::string& k = it.key();
        const Json& v = it.value();
        if (k == "company_guid") companyOk = v.is_string() && v.get_ref<const std::string&>() == companyText;
        else if (k == "ledger_guid") ledgerOk = v.is_string() && v.get_ref<const std::string&>() == ledger;
        else if (k == "remaining_amount") remaining = finite(v);
        else if (k == "original_amount") original = finite(v);
        else if (k == "band") band = v.is_string() && std::find(std::begin(kBands), std::end(kBands), v.get_ref<const std::string&>()) != std::end(kBands);
        else if (k == "leftover_kind") leftover = v.is_string();
        else --seen;
      }
      if (!companyOk || !ledgerOk || !remaining || !original || !band || !leftover) refuse("Chase bill is incomplete");
    }
  }
}

}  // namespace

// validate expects this same report id and order back in the reply, so a change here needs the
// same change there.
Json request(const QString& companyGuid, const QString& asOn) {
  return Json{{"report_id", kReportId}, {"company_guid", json::toStd(companyGuid)}, {"as_on", json::toStd(asOn)},
              {"order", "mostMoney"}, {"offset", 0}, {"limit", 1}, {"search", ""}};
}

void validate(const Json& reply, const QString& company, const QString& asOn, bool preview) {
  if (!reply.is_object()) refuse("Chase answer does not match this request");
  // Read in place: the review and not-due parts hold rows with all their bills.
  const Json &selections = mapOrEmpty(at(reply, "selections")), &review = mapOrEmpty(at(reply, "unassessed_review"));
  const Json& rows = at(reply, "export_rows");
  const Json& reviewRows = at(review, "export_rows");
  // Catches a list that was cut short: a match_count of 12 beside 11 rows is refused.
  const auto countIs = [](const Json& count, const Json& list) {
    return finite(count) && list.is_array() && count.get<double>() == double(list.size());
  };
  if (json::string(reply, "question_id") != QString::fromLatin1(kReportId) || json::string(selections, "company_guid") != company ||
      json::string(selections, "as_on") != asOn || json::string(selections, "order") != QStringLiteral("mostMoney") || !rows.is_array() ||
      !reviewRows.is_array() || !countIs(at(reply, "match_count"), rows) || !countIs(at(review, "match_count"), reviewRows))
    refuse("Chase answer does not match this request");
  // A preview may come without this part: the empty object then gives checkRows no array, and it
  // passes. A full answer must have the list.
  const Json& notDue = mapOrEmpty(at(reply, "not_due"));
  if (!preview) {
    const Json& summary = mapOrEmpty(at(reply, "chase_summary"));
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
  // needCompany marks the lists that validate does not check; their rows are dropped here when
  // they belong to another company.
  const auto add = [&](const Json& list, bool needCompany) {
    if (!list.is_array()) return;
    for (const Json& row : list) {
      if (!row.is_object()) continue;
      if (needCompany && json::string(row, "company_guid") != company) continue;
      // QHash::insert replaces an earlier value, so the order of the add calls below decides which
      // row is kept: a ledger in both export_rows and stuck ends up with its stuck row.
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
  // A GUID named twice gives its row twice; nothing is removed as a duplicate.
  std::vector<const Json*> out;
  if (!guids.is_array()) return out;
  for (const Json& g : guids)
    if (const Json* row = index.value(text(g), nullptr)) out.push_back(row);
  return out;
}

std::vector<const Json*> sectionRows(const Json& reply, const RowIndex& index, const QString& section) {
  // The temporary string behind c_str lives until the whole expression ends, which covers the
  // lookup.
  return rowsOf(at(at(reply, "chase_summary"), json::toStd(section).c_str()), index);
}

}  // namespace chase
