/*
 * Answers the two steps below a sales figure: the vouchers behind a chosen row, and one voucher in
 * full. The drill takes the sales window for the asked dates, picks the rows for a kind and key,
 * narrows them by place and then by the query, and sends them up to a limit. The voucher reply
 * does not use that window: it reads the stored voucher and its child rows, and sorts the ledger
 * lines into the party's, the withholding and the rest. Amounts are added up as Paise and turned
 * into rupees only for the reply.
 */
#include "standins/cloud/ingest/final_sales_routes.h"
#include "standins/cloud/ingest/final_sales_rows.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/cloud/ingest/sales_place_towns.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>

#include <QDate>
#include <QString>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <cstdint>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Apart from the other routes' helpers: the stand-in's sources are compiled together.

namespace final_sales {

// The search's bill filters: every word of the query must be found in the bill's party, number or type, or
// be the bill's day (yyyyMMdd, as the search sends a date).
bool billMatches(const Sale& s, const std::string& query) {
  // The spaces keep the fields apart, so a word cannot match across the end of one and the start
  // of the next. Both sides are lowered, which makes the search ignore case.
  const std::string haystack = lower(s.party + " " + s.number + " " + s.type);
  std::size_t at = 0;
  bool any = false;
  while (at < query.size()) {
    // With no further space, find gives npos, which is cut to the query's length. For "acme 12"
    // the first word ends at 4 and the next starts at 5; the second ends at 7, and 8 then stops
    // the loop.
    const std::size_t end = std::min(query.find(' ', at), query.size());
    const std::string word = lower(query.substr(at, end - at));
    at = end + 1;
    // Leading, doubled or trailing spaces give empty words, which must not count as a search word.
    if (word.empty()) continue;
    any = true;
    // The day must match in full: "20240405" finds that day's bills, while "202404" does not match
    // by date.
    if (word != s.date && haystack.find(word) == std::string::npos) return false;
  }
  // An empty query keeps every bill; one made only of spaces keeps none.
  return any || query.empty();
}

Json finalSalesDrillReply(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw, Reads* reads) {
  const Ask a = askOf(request);
  const std::string kind = json::toStd(json::textOf(request, "kind")), key = json::toStd(json::textOf(request, "key"));
  // A missing limit means 10. Zero or less becomes 1, and anything above kMaxLimit is cut to it,
  // so at least one row can be sent.
  const std::int64_t limit = std::clamp<std::int64_t>(json::integer(request, "limit").value_or(10), 1, kMaxLimit);
  const Ledgers ledgers(conn, a.company);
  // Only an item's drill asks for the window with items. This shared pointer must stay until the
  // reply is built, because the window and the sales reached through it are used to the end.
  const std::shared_ptr<const Window> held =
      windowFor(reads, conn, ledgers, a.company, a.from, a.to, kind == "item" ? Lines::WithItems : Lines::All);
  const Window& w = *held;
  std::vector<DrillRow> all = drillRows(w, kind, key);
  // A place's drill keeps the vouchers whose customer was placed there on the voucher's day.
  if (json::has(request, "geoPath")) {
    // A geoPath that is present but unreadable is refused instead of ignored, since ignoring it
    // would show the whole row's vouchers as if they were the place's.
    const std::optional<std::vector<std::string>> path = geoPathOf(request);
    if (!path) throw IngestRefusalError(400, "invalid_request", "geoPath must be a list of texts");
    // Sales are matched by address, not by key, so the placed sales and the drill rows must come
    // from the same window.
    std::unordered_set<const Sale*> there;
    for (const PlacedSale& s : placedSales(conn, a, w))
      if (within(s, *path)) there.insert(s.sale);
    std::erase_if(all, [&](const DrillRow& r) { return !there.count(r.sale); });
  }
  // Totalled after the place filter but before the query, so searching changes neither the amount
  // nor the shares. With rows of 600, 300 and 100 rupees and a query that finds only the second,
  // the amount stays 1000, matched_count is 1 and the share is worked from 300 of 1000.
  Paise figure = 0;
  for (const DrillRow& r : all) figure += r.amount;
  // These point into the drill rows, so that list must not grow, shrink or be reordered from here
  // on.
  std::vector<const DrillRow*> matched;
  for (const DrillRow& r : all)
    if (billMatches(*r.sale, a.query)) matched.push_back(&r);
  Json rows = Json::array();
  for (const DrillRow* r : matched) {
    // Only the rows sent stop at the limit; matched_count and has_more still go by every match.
    if (std::int64_t(rows.size()) >= limit) break;
    const Sale& s = *r->sale;
    rows.push_back(Json{{"voucher_guid", s.key},       {"can_open", true},       {"customer", s.party},
                        {"label", s.party},            {"customer_kind", "customer"}, {"ledger_guid", s.partyGuid},
                        {"voucher_type", s.type},      {"voucher_number", s.number}, {"date", s.date},
                        {"amount", rupees(r->amount)}, {"share_pct", share(r->amount, figure)}});
  }
  const bool more = std::int64_t(matched.size()) > limit;
  Json reply{{"page_id", "sales.dashboard.drill"},
             {"selection", selectionOf(a, request, sw)},
             {"kind", kind},
             {"key", key},
             {"query", a.query},
             {"title", kind == "all" ? "Sales vouchers" : "Sales vouchers of this row"},
             {"amount", rupees(figure)},
             {"basis", kBasis},
             {"period_label", reportDate(a.from) + " to " + reportDate(a.to)},
             {"matched_count", std::int64_t(matched.size())},
             {"has_more", more},
             {"rows", std::move(rows)}};
  // There is no offset: the next request asks again from the first row with a larger limit. With
  // 35 matches and a limit of 10 the next is 20, and after that 35, not 40. The switch leaves
  // next_limit out while has_more stays true.
  if (more && !sw.pagingWithoutNext) reply["next_limit"] = std::min<std::int64_t>(std::int64_t(matched.size()), limit * 2);
  return reply;
}

// Finds the voucher by company and GUID alone. The dates in the request are only echoed in the
// selection and do not narrow the search.
Json finalSalesVoucherReply(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw) {
  const std::string company = json::toStd(json::textOf(request, "companyGuid"));
  const std::string guid = json::toStd(json::textOf(request, "voucherGuid"));
  if (company.empty() || guid.empty()) throw IngestRefusalError(400, "invalid_request", "companyGuid and voucherGuid are required");
  const std::vector<Json> found =
      jsonRows(conn, "SELECT row FROM books_stored($1, 'vouchers') WHERE key = $2", {company, guid});
  Json selection{{"company_guid", company},
                 {"from_date", json::toStd(json::textOf(request, "fromDate"))},
                 {"to_date", json::toStd(json::textOf(request, "toDate"))}};
  // Changes one echoed value for the switch. Checking that the key exists keeps it from adding a
  // field the selection does not have.
  if (!sw.wrongEchoKey.empty() && selection.contains(sw.wrongEchoKey)) selection[sw.wrongEchoKey] = "elsewhere";
  // An unknown voucher is a normal reply with the state "unavailable", not a refusal, so the
  // caller still gets its selection and GUID back.
  if (found.empty())
    return Json{{"page_id", "sales.dashboard.voucher"}, {"selection", std::move(selection)}, {"voucher_guid", guid},
                {"state", "unavailable"}, {"reason", "This voucher is not in the synced books."}};
  const Json& v = found.front();
  // Child rows are tied to the voucher through their scope, and the order by id keeps the lines in
  // a fixed order.
  const auto under = [&](const char* table) {
    return jsonRows(conn, "SELECT row FROM books_stored($1, $2) WHERE scope = $3 ORDER BY id",
                    {company, table, guid});
  };
  const std::vector<Json> ledgerRows = under("voucher_ledger_entries"), itemRows = under("voucher_inventory_entries");
  const std::vector<Json> batchRows = under("voucher_batch_allocations"), billRows = under("voucher_bill_allocations");
  const Ledgers ledgers(conn, company);
  const std::string party = text(v, "party_ledger_name");
  Json ledgerLines = Json::array(), lines = Json::array(), withholding = Json::array();
  Paise finalTotal = 0, withheld = 0;
  // Every line goes into the full ledger list with its stored sign; the party's line is then kept
  // out of the two summary lists.
  for (const Json& l : ledgerRows) {
    const std::string name = text(l, "ledger_name");
    const Paise amount = paise(l, "amount");
    ledgerLines.push_back(Json{{"ledger", name}, {"amount", rupees(amount)}});
    if (name == party) {
      // The sign is turned for the bill total: a party line stored as -1180 gives 1180.
      finalTotal = -amount;
      continue;
    }
    // Lowered first, so "TDS Receivable" and "tds receivable" are both taken as withholding.
    const std::string n = lower(name);
    if (n.find("tds") != std::string::npos || n.find("tcs") != std::string::npos) {
      withheld += amount;
      withholding.push_back(Json{{"ledger", name}, {"amount", rupees(amount)}});
    } else {
      lines.push_back(Json{{"ledger", name}, {"amount", rupees(amount)}});
    }
  }
  Json itemLines = Json::array();
  // Item values are sent without their sign, unlike the ledger lines.
  for (const Json& i : itemRows) {
    Json line{{"stock_item_name", text(i, "stock_item_name")},
              {"item_amount", rupees(std::llabs(paise(i, "amount")))},
              {"actual_qty", text(i, "actual_qty")}};
    // Billed quantity and rate are sent only when the stored row has them, so a missing one
    // differs from an empty one. The actual quantity is always sent.
    if (i.contains("billed_qty")) line["billed_qty"] = text(i, "billed_qty");
    if (i.contains("rate")) line["rate"] = text(i, "rate");
    itemLines.push_back(std::move(line));
  }
  Json batches = Json::array();
  for (const Json& b : batchRows)
    batches.push_back(Json{{"stock_item_name", text(b, "stock_item_name")}, {"godown_name", text(b, "godown_name")},
                           {"batch_name", text(b, "batch_name")}, {"actual_qty", text(b, "actual_qty")},
                           {"amount", rupees(std::llabs(paise(b, "amount")))}});
  // Bill references keep the sign they were stored with, while the batch amounts above lose
  // theirs.
  Json bills = Json::array();
  for (const Json& b : billRows)
    bills.push_back(Json{{"bill_name", text(b, "bill_name")}, {"bill_type", text(b, "bill_type")}, {"amount", rupees(paise(b, "amount"))}});
  // The GUID is looked up by the party's name as the voucher gives it.
  const std::string partyGuid = ledgers.guid(party);
  // Labels and formats are keyed by field name and apply wherever that field appears in the reply,
  // so a renamed field has to be renamed there too. The flag show_before_tds_tcs is true only if
  // at least one withholding line was found.
  Json reply{{"page_id", "sales.dashboard.voucher"},
             {"selection", std::move(selection)},
             {"voucher_guid", guid},
             {"title", text(v, "voucher_type") + " " + text(v, "voucher_number")},
             {"customer", party},
             {"customer_kind", "customer"},
             {"ledger_guid", partyGuid},
             {"date", text(v, "date")},
             {"basis", "Tally’s recorded entry"},
             {"field_labels",
              {{"final_total", "Bill total"}, {"total_before_tds_tcs", "Before TDS/TCS"}, {"tds_tcs_adjustment", "TDS/TCS"},
               {"actual_qty", "Actual quantity"}, {"billed_qty", "Billed quantity"}, {"rate", "Rate"},
               {"voucher_type", "Voucher type"}, {"voucher_number", "Voucher number"}, {"date", "Date"},
               {"narration", "Narration"}, {"reference", "Reference"}, {"party", "Party"}, {"gstin", "GSTIN"},
               {"state", "State"}, {"place_of_supply", "Place of supply"}, {"mailing_name", "Name"},
               {"pincode", "Pincode"}, {"godown_name", "Godown"}, {"batch_name", "Batch"}, {"bill_name", "Bill"},
               {"bill_type", "Type"}, {"amount", "Amount"}, {"item_amount", "Value"}, {"stock_item_name", "Item"},
               {"ledger", "Ledger"}}},
             {"field_formats",
              {{"final_total", "money"}, {"total_before_tds_tcs", "money"}, {"tds_tcs_adjustment", "money"},
               {"amount", "money"}, {"item_amount", "money"}, {"date", "date"}}},
             {"summary",
              {{"final_total", rupees(finalTotal)},
               {"show_before_tds_tcs", !withholding.empty()},
               {"total_before_tds_tcs", rupees(finalTotal + withheld)},
               {"tds_tcs_adjustment", rupees(-withheld)},
               {"lines", std::move(lines)},
               {"withholding_lines", std::move(withholding)}}},
             {"ledger_lines", std::move(ledgerLines)},
             {"item_lines", std::move(itemLines)},
             {"recorded_voucher",
              {{"voucher_type", text(v, "voucher_type")}, {"voucher_number", text(v, "voucher_number")},
               {"date", text(v, "date")}, {"narration", text(v, "narration")}, {"reference", text(v, "reference")}}},
             {"billing",
              {{"party", party}, {"gstin", text(v, "party_gstin")}, {"state", text(v, "state_name")},
               {"place_of_supply", text(v, "place_of_supply")}}},
             {"batch_allocations", std::move(batches)},
             {"bill_references", std::move(bills)}};
  // The mailing name alone decides: without it the whole consignee part is left out, even if a
  // GSTIN, state or pincode is stored.
  if (!text(v, "consignee_mailing_name").empty())
    reply["consignee"] = Json{{"mailing_name", text(v, "consignee_mailing_name")}, {"gstin", text(v, "consignee_gstin")},
                              {"state", text(v, "consignee_state_name")}, {"pincode", text(v, "consignee_pincode")}};
  return reply;
}

}  // namespace final_sales
