/*
 * Answers a customer's receivables questions from the stored books: the bill list or ledger
 * movements, the timing of unpaid bills, the drill into one voucher, the dues around a day and the
 * speed of payment. Requests are read and checked first, then a BillJourneyBuilder supplies the
 * bills and their due-date journeys, and billRow turns a bill into the JSON that several replies
 * share. Amounts stay in whole paise until they are written out as rupees, and days are
 * eight-character year-month-day text, so comparing strings compares dates. BillJourneyCache is
 * shared between requests and guarded by a mutex; its entries are tied to the company and the
 * books' fingerprint, so changed books lead to a rebuild. The bad-reply switches are applied to
 * rows or replies that have already been built.
 */
#include "standins/cloud/ingest/customer_bills_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/customer_vouchers_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/request_fields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <QString>
#include <map>
#include <cstdlib>
#include <set>
#include <vector>

namespace customer_bills_rows {

using cloud_standin::BookBill;
using cloud_standin::IngestRefusalError;

// Sums are done in integer paise and divided only here, so rounding cannot build up across bills:
// 12345 becomes 123.45.
Json rupees(std::int64_t paise) { return Json(double(paise) / 100.0); }

// Plain text of an amount for searching, without sign or thousands separators. The paise are
// padded to two digits: 123456 gives "1234.56", 5 gives "0.05" and -150 gives "1.50".
std::string amountText(std::int64_t paise) {
  const std::int64_t a = std::llabs(paise);
  return std::to_string(a / 100) + "." + (a % 100 < 10 ? "0" : "") + std::to_string(a % 100);
}

// Reads a request field as a std::string; callers treat an empty result as a field that was not
// given.
std::string text(const Json& request, const char* key) { return json::toStd(json::textOf(request, key)); }

using request_fields::calendarDayOf;

using request_fields::lower;
using request_fields::trimmed;

// Turns "20240405" into "05-Apr-2024". Text that is not eight characters long, or whose month is
// outside 1 to 12, comes back unchanged, so an empty date gives an empty label and the month table
// is never read out of bounds.
std::string dateLabel(const std::string& ymd) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (ymd.size() != 8) return ymd;
  const int m = std::atoi(ymd.substr(4, 2).c_str());
  if (m < 1 || m > 12) return ymd;
  return ymd.substr(6, 2) + "-" + kMonths[m - 1] + "-" + ymd.substr(0, 4);
}

// The checked form of a request that the reports work from. Once readAsk has filled it, from is
// not after to, offset is at least 0, limit lies between 1 and 200, and the fingerprint belongs to
// the same company.
struct Ask {
  std::string company, ledgerGuid, ledgerName, from, to, asOn, search, status, fingerprint, invoiceKey;
  // A page holds five rows unless the request asks for another size.
  std::int64_t offset = 0, limit = 5;
  bool billWise = false;
};

// The customer's ledger by GUID: its name and whether it keeps bill-wise details.
Ask readAsk(pg_conn* conn, const Json& request) {
  Ask a;
  a.company = text(request, "company_guid");
  a.ledgerGuid = text(request, "ledger_guid");
  // Both identifiers are checked before the first query, so an incomplete request is refused
  // without touching the books.
  if (a.company.empty() || a.ledgerGuid.empty())
    throw IngestRefusalError(400, "invalid_request", "company_guid and ledger_guid are required");
  a.from = calendarDayOf(request, "from_date");
  a.to = calendarDayOf(request, "to_date");
  // Without as_on the balances are struck at the end of the period. With it, the day may differ
  // from to_date, and later code uses asOn for balances and ages but to for the period.
  a.asOn = request.contains("as_on") ? calendarDayOf(request, "as_on") : a.to;
  if (a.to < a.from) throw IngestRefusalError(400, "invalid_request", "to_date is before from_date");
  // The same ledger key can have several stored rows; the one with the highest id wins.
  const std::vector<stored_rows::TextRow> ledger = stored_rows::textRows(
      conn,
      "SELECT row->>'name', coalesce(row->>'is_billwise_on', '') FROM books_stored($1, 'ledgers')"
      " WHERE key = $2 ORDER BY id DESC LIMIT 1",
      {a.company, a.ledgerGuid});
  if (ledger.empty()) throw IngestRefusalError(404, "ledger_not_found", "This ledger is not in the company's books.");
  a.ledgerName = ledger[0][0].value_or("");
  const std::string flag = ledger[0][1].value_or("");
  // The flag is accepted in three spellings, and a missing one counts as off. The choice matters
  // later: report B4 lists bills when it is on and ledger movements when it is off, and the timing
  // report changes its mode and wording.
  a.billWise = flag == "true" || flag == "1" || flag == "Yes";
  a.search = trimmed(text(request, "search"));
  // A request without a status sees open bills; echo still reports this default as the requested
  // status.
  a.status = request.contains("status") ? text(request, "status") : "open";
  a.invoiceKey = text(request, "invoice_key");
  // A negative offset is treated as the first page rather than refused.
  a.offset = std::max<std::int64_t>(0, json::integer(request, "offset").value_or(0));
  // Out-of-range limits are pulled in, not refused: 0 becomes 1 and 500 becomes 200.
  a.limit = std::clamp<std::int64_t>(json::integer(request, "limit").value_or(5), 1, 200);
  // Taken once per request, so the reply, the voucher requests inside its rows and the cache
  // lookups carry the same version of the books.
  a.fingerprint = cloud_standin::customerBooksFingerprint(conn, a.company);
  return a;
}

// Sends the selections back as the caller wrote them, copying the request's own JSON values
// instead of the cleaned ones in the Ask. A key that was not sent stays absent, so the caller can
// compare the echo with what it asked.
Json echo(const Json& request, const Ask& a) {
  Json s = Json::object();
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date", "as_on", "search"})
    if (request.contains(key)) s[key] = request[key];
  if (request.contains("invoice_key")) s["invoice_key"] = request["invoice_key"];
  s["requested_status"] = request.contains("status") ? request["status"] : Json(a.status);
  s["status"] = a.status;
  return s;
}

// The request that opens one voucher of the report: the voucher's own selection and the report it came from.
Json voucherRequest(const Ask& a, const std::string& guid, const std::string& date) {
  // The range starts on the voucher's own day, so the drill accepts a voucher older than the
  // report's period. Taking the earlier of that day and as_on keeps from_date from passing
  // to_date, which readAsk would refuse. The report's own period travels separately, and the
  // fingerprint lets customerReceivablesDrill notice that the books have changed since.
  return Json{{"company_guid", a.company},  {"ledger_guid", a.ledgerGuid},    {"from_date", std::min(date, a.asOn)},
              {"to_date", a.asOn},          {"report_from_date", a.from},     {"report_to_date", a.to},
              {"payment_status_fingerprint", a.fingerprint}, {"report_id", "B4"}, {"voucher_guid", guid}};
}

// A bill is known by its reference within the customer's ledger, the key the chase list and the buying and
// payments answer hand on to the bill journey.
std::string invoiceKeyOf(const Ask&, const BookBill& b) { return b.name; }

// A bill's chase judgement, from its journey: the band, the basis, the due day and the days late.
Json chaseOf(const Json& journey, const std::string& asOn) {
  // A bill that could not be judged has no journey object, and its chase is then an empty object.
  if (!journey.is_object()) return Json::object();
  const std::string status = journey.value("status", std::string());
  const std::string due = journey.value("due_date", std::string());
  Json c{{"band", status}, {"chase_basis", journey.value("basis", std::string())}, {"chase_due_date", due}};
  // Lateness is given for the overdue band only, counted from the due day to as_on.
  if (status == "overdue") c["late_days"] = cloud_standin::daysBetween(due, asOn);
  return c;
}

// Builds the full row of one bill: its figures, its history as events with a running balance, and
// its due-date journey when there is one. The bill list, the timing report and the payment speed
// all use it, so a changed key here reaches each of them.
Json billRow(const Ask& a, const BookBill& b, const cloud_standin::BillJourneyBuilder& journeys) {
  const std::int64_t remaining = b.remaining();
  std::int64_t settled = 0;
  for (const auto& s : b.settlements) settled += s.paise;
  Json journey = journeys.journey(b.ledgerName, b.name);
  Json events = Json::array();
  // The running balance starts at the bill's full amount, also for an opening bill, which gets no
  // event of its own. A bill of 1000 settled by 400 and then 600 shows balances of 1000, 600 and
  // 0.
  std::int64_t left = b.paise;
  if (!b.opening && !b.voucherGuid.empty())
    events.push_back({{"event_type", "original_receivable"},
                      {"date_ymd", b.date},
                      {"date_label", dateLabel(b.date)},
                      {"amount", rupees(b.paise)},
                      {"balance_effect", rupees(b.paise)},
                      {"balance_after", rupees(left)},
                      {"voucher_number", b.voucherNumber},
                      {"voucher_guid", b.voucherGuid},
                      {"source", {{"label", "Sales bill"}, {"voucher_type", "Sales"}, {"voucher_number", b.voucherNumber}}},
                      {"voucher_request", voucherRequest(a, b.voucherGuid, b.date)}});
  // Events follow the order in which the bill book holds the settlements, and each balance_after
  // depends on the ones before it, so the order cannot be changed here alone.
  for (const auto& s : b.settlements) {
    left -= s.paise;
    Json e{{"event_type", "settlement"},
           {"date_ymd", s.date},
           {"date_label", dateLabel(s.date)},
           {"amount", rupees(s.paise)},
           {"balance_effect", rupees(-s.paise)},
           {"balance_after", rupees(left)},
           {"voucher_number", s.voucherNumber},
           {"voucher_guid", s.voucherGuid},
           {"named_the_invoice", s.namedTheBill},
           {"source", {{"label", s.voucherType + " " + s.voucherNumber}, {"voucher_type", s.voucherType},
                       {"voucher_number", s.voucherNumber}}},
           {"voucher_request", s.voucherGuid.empty() ? Json::object() : voucherRequest(a, s.voucherGuid, s.date)}};
    // A settlement that did not name this bill is tagged as on account, so the reader can tell it
    // from money paid against the reference.
    if (!s.namedTheBill) e["tally_tags"] = Json::array({"on_account"});
    events.push_back(std::move(e));
  }
  const bool open = remaining > 0;
  std::int64_t settledTotal = 0;
  for (const auto& s : b.settlements) settledTotal += s.paise;
  // principal_equation_state compares the bill's amount less its settlements with the remaining
  // figure the bill itself reports. A difference shows as "unreconciled" rather than being
  // corrected. The age is held at 0 for a bill dated after as_on.
  Json row{{"invoice_key", invoiceKeyOf(a, b)},
           {"company_guid", a.company},
           {"ledger_guid", a.ledgerGuid},
           {"principal_equation_state", b.paise - settledTotal == remaining ? "reconciled" : "unreconciled"},
           {"bill_key", b.name},
           {"label", b.name},
           {"reference", b.name},
           {"voucher_number", b.voucherNumber},
           {"customer_name", a.ledgerName},
           {"invoice_date_ymd", b.date},
           {"date_label", dateLabel(b.date)},
           {"source_noun", b.opening ? "Opening balance" : "Sales bill"},
           // The row's own figure is what is left on the bill, the one a bill row shows as its balance.
           {"amount", rupees(remaining)},
           {"original_principal", rupees(b.paise)},
           {"remaining_principal", rupees(remaining)},
           {"settled_or_adjusted_total", rupees(settled)},
           {"show_later_debits", false},
           {"status", open ? "open" : "closed"},
           {"cleared_state", open ? "open" : "cleared"},
           {"bill_age_label", std::to_string(std::max<std::int64_t>(0, cloud_standin::daysBetween(b.date, a.asOn))) + " days old"},
           {"events", std::move(events)},
           {"voucher_request", b.voucherGuid.empty() ? Json::object() : voucherRequest(a, b.voucherGuid, b.date)},
           {"voucher_guid", b.voucherGuid}};
  // An unjudged bill leaves out the due label, the chase and the journey altogether. The journey
  // is moved into the row last because the two lines before it still read from it.
  if (journey.is_object()) {
    row["due_label"] = "Due " + dateLabel(journey.value("due_date", std::string()));
    // A settled bill has nothing to chase, so it gets an empty object even though its journey is
    // still shown.
    row["chase"] = open ? chaseOf(journey, a.asOn) : Json::object();
    row["due_date_journey"] = std::move(journey);
  }
  return row;
}

// Case-insensitive search for a part of the reference, the voucher number, the original amount or
// the remaining amount. "1234.5" finds a bill of 123456 paise, while "1,234" cannot match an
// amount because amountText writes no separators. An empty search matches every bill.
bool matches(const Ask& a, const BookBill& b) {
  if (a.search.empty()) return true;
  const std::string q = lower(a.search);
  for (const std::string& field : {b.name, b.voucherNumber, amountText(b.paise), amountText(b.remaining())})
    if (lower(field).find(q) != std::string::npos) return true;
  return false;
}

// The builder over the whole company's bill book, used where the ledger's name is not known yet.
// The fingerprint is worked out only when there is a cache to key and the caller did not pass one.
std::shared_ptr<const cloud_standin::BillJourneyBuilder> builderFor(pg_conn* conn, const std::string& company,
                                                                    const std::string& asOn, cloud_standin::BillJourneyCache* cache,
                                                                    const std::string& fingerprint = {}) {
  if (cache) return cache->builder(conn, company, asOn, fingerprint.empty() ? cloud_standin::customerBooksFingerprint(conn, company) : fingerprint);
  return std::make_shared<const cloud_standin::BillJourneyBuilder>(conn, company, asOn);
}

// The asked ledger's builder: its bills alone, not the company's whole bill book.
std::shared_ptr<const cloud_standin::BillJourneyBuilder> ledgerBuilderFor(pg_conn* conn, const Ask& a,
                                                                          cloud_standin::BillJourneyCache* cache) {
  // forLedger takes a list of days and is given just one here, so the front entry is the builder
  // for as_on.
  if (cache) return cache->ledgerBuilder(conn, a.company, a.ledgerName, a.asOn, a.fingerprint);
  return std::make_shared<const cloud_standin::BillJourneyBuilder>(
      std::move(cloud_standin::BillJourneyBuilder::forLedger(conn, a.company, a.ledgerName, {a.asOn}).front()));
}

// What the customer owes at the end of as_on. The closing balance of a day is the opening balance
// of the next, hence the added day. Stored debit balances are negative, so the sign is turned to
// make money owed positive.
std::int64_t owesAt(pg_conn* conn, const Ask& a, cloud_standin::BillJourneyCache* cache) {
  if (cache) return cache->owes(conn, a.company, a.ledgerName, a.asOn, a.fingerprint);
  return -stored_rows::ledgerOpeningPaise(conn, a.company, a.ledgerName, cloud_standin::addDays(a.asOn, 1));
}

// Report B4 for a customer with bill-wise details. The totals cover all of the customer's bills,
// the tab counts cover those matching the search and the invoice key, and the rows cover one page
// of the chosen status.
Json billsReply(pg_conn* conn, const Json& request, Ask& a, const cloud_standin::CustomerBillsSwitches& sw,
                cloud_standin::BillJourneyCache* cache) {
  // Bills are handled below as plain pointers into the builder's book. Holding the shared pointer
  // until the reply is finished keeps them valid even if another request replaces the cached
  // builder meanwhile.
  const auto held = ledgerBuilderFor(conn, a, cache);
  const cloud_standin::BillJourneyBuilder& journeys = *held;
  std::vector<const BookBill*> debit;
  std::int64_t grossOpen = 0, unapplied = 0;
  for (const BookBill* b : journeys.book().billsOf(a.ledgerName)) {
    // Credit entries, such as advances, are not listed as bills; what is left of them is added up
    // as unapplied credit.
    if (!b->debit) {
      unapplied += b->remaining();
      continue;
    }
    grossOpen += b->remaining();
    debit.push_back(b);
  }
  // What the ledger says the customer owes at the end of as_on (debit balances are negative the Tally way).
  const std::int64_t owes = owesAt(conn, a, cache);
  std::vector<const BookBill*> searched, shown;
  std::int64_t openCount = 0, paidCount = 0;
  for (const BookBill* b : debit) {
    // An invoice key narrows the list to the bill with that exact reference, before the search is
    // applied.
    if (!a.invoiceKey.empty() && invoiceKeyOf(a, *b) != a.invoiceKey) continue;
    if (!matches(a, *b)) continue;
    // Counting happens before the status filter, so the numbers on the tabs stay the same
    // whichever tab is open.
    searched.push_back(b);
    (b->remaining() > 0 ? openCount : paidCount) += 1;
  }
  // "all" keeps everything and "open" keeps bills with something left; another status keeps the
  // settled ones.
  for (const BookBill* b : searched)
    if (a.status == "all" || (a.status == "open") == (b->remaining() > 0)) shown.push_back(b);
  Json rows = Json::array();
  // Both ends are held to the list's size, so an offset past the end gives an empty page. With 12
  // bills, offset 5 and limit 5 show positions 5 to 9 and next_offset is 10; the page from 10
  // stops at 12 and next_offset is null.
  const std::int64_t start = std::min<std::int64_t>(a.offset, std::int64_t(shown.size()));
  const std::int64_t end = std::min<std::int64_t>(start + a.limit, std::int64_t(shown.size()));
  // The switch repeats the last row of the page before. The test on start matters because an empty
  // list brings start back to 0, and position -1 does not exist.
  if (sw.repeatedRowOnPage2 && a.offset > 0 && start > 0) rows.push_back(billRow(a, *shown[size_t(start - 1)], journeys));
  for (std::int64_t i = start; i < end; ++i) rows.push_back(billRow(a, *shown[size_t(i)], journeys));
  // Only requests with content are changed; an empty voucher_request marks a settlement without a
  // voucher and must stay empty.
  if (sw.otherLedgerInEvent)
    for (Json& r : rows)
      for (Json& e : r["events"])
        if (e["voucher_request"].is_object() && !e["voucher_request"].empty()) e["voucher_request"]["ledger_guid"] = "another-ledger";
  // The unlinked balance is the part of the ledger balance that bill references do not explain:
  // what is owed, less open bills, plus unapplied credit. If the ledger says 1000, open bills come
  // to 1200 and 300 of credit is unapplied, then 100 is unlinked.
  Json reply{{"report_id", "B4"},
             {"mode", "bills"},
             {"selections", echo(request, a)},
             {"customer_name", a.ledgerName},
             {"data_fingerprint", a.fingerprint},
             {"paging", {{"offset", request.contains("offset") ? request["offset"] : Json(0)},
                         {"limit", request.contains("limit") ? request["limit"] : Json(a.limit)},
                         {"next_offset", end < std::int64_t(shown.size()) ? Json(end) : Json(nullptr)},
                         {"load_more_label", "Load 10 more bills"}}},
             {"tabs", Json::array({{{"key", "open"}, {"label", "Open"}, {"count", openCount}},
                                   {{"key", "paid"}, {"label", "Paid"}, {"count", paidCount}},
                                   {{"key", "all"}, {"label", "All"}, {"count", openCount + paidCount}}})},
             {"rows", std::move(rows)},
             {"credit_context", Json::object()},
             {"state", "available"},
             {"reason", shown.empty() ? "No bills in this view." : ""},
             {"summary", {{"label", "Customer balance"},
                          {"amount", rupees(owes)},
                          {"gross_open", rupees(grossOpen)},
                          {"unapplied_credit", rupees(unapplied)},
                          {"unlinked_balance", rupees(owes - grossOpen + unapplied)}}},
             {"metadata", {{"information",
                            {{"summary.amount", {{"info", "What the ledger says the customer owes at the end of the day."}}},
                             {"summary.gross_open", "What remains on every open bill."},
                             {"summary.unapplied_credit", "Advances and credit bills not set against a bill."},
                             {"summary.unlinked_balance", "The part of the balance no bill reference carries."},
                             {"rows.remaining_principal", "The bill's amount less what settled it."}}}}}};
  // These switches alter the finished reply, so the rows still follow the limit that was asked and
  // the fingerprint in their voucher requests stays the real one.
  if (sw.firstPageLimit10 && a.offset == 0) reply["paging"]["limit"] = 10;
  if (sw.newFingerprintOnPage2 && a.offset > 0) reply["data_fingerprint"] = a.fingerprint + "-new";
  return reply;
}

// Report B4 for a customer without bill-wise details: the ledger's movements in the period,
// searched and paged here. The whole list is fetched with export_all because the search has to run
// before the page is cut.
Json ledgerReply(pg_conn* conn, const Json& request, Ask& a) {
  const Json ledger = cloud_standin::customerVouchersLedger(
      conn, Json{{"company_guid", a.company}, {"ledger_guid", a.ledgerGuid}, {"from_date", a.from}, {"to_date", a.to},
                 {"export_all", true}});
  const Json& l = ledger["sections"]["ledger"];
  std::vector<Json> all;
  for (const Json& r : ledger["sections"]["entries"]["rows"]) {
    const std::string number = r["voucher_details"].value("voucher_number", std::string());
    const std::string type = r["voucher_details"].value("voucher_type", std::string());
    const std::string label = type + " " + number;
    // The ledger's figures arrive as decimal rupees, so they are rounded back to paise. Plain
    // truncation would lose one: 0.29 times 100 is slightly below 29 in floating point and would
    // become 28.
    const std::int64_t debit = std::llround(r["debit"].get<double>() * 100), credit = std::llround(r["credit"].get<double>() * 100);
    // Here the search covers the voucher type with its number, and the movement's amount. The
    // amount is compared without its sign, so a receipt of 500 is found by "500.00" just as a sale
    // is.
    if (!a.search.empty()) {
      const std::string q = lower(a.search);
      if (lower(label).find(q) == std::string::npos && amountText(debit - credit).find(q) == std::string::npos) continue;
    }
    const std::string guid = r.value("voucher_guid", std::string()), date = r.value("date", std::string());
    all.push_back({{"label", label},
                   {"voucher_label", label},
                   {"amount", rupees(debit - credit)},
                   {"date_label", dateLabel(date)},
                   {"voucher_guid", guid},
                   {"source", {{"label", label}, {"voucher_type", type}, {"voucher_number", number}}},
                   {"voucher_request", voucherRequest(a, guid, date)}});
  }
  Json rows = Json::array();
  // The same page arithmetic as in billsReply, over the movements left after the search.
  const std::int64_t start = std::min<std::int64_t>(a.offset, std::int64_t(all.size()));
  const std::int64_t end = std::min<std::int64_t>(start + a.limit, std::int64_t(all.size()));
  for (std::int64_t i = start; i < end; ++i) rows.push_back(all[size_t(i)]);
  // Raw ledger balances are negative for a debit, so both are turned round and a positive figure
  // means the customer owes.
  const double opening = -l["opening_raw"].get<double>(), closing = -l["closing_raw"].get<double>();
  return Json{{"report_id", "B4"},
              {"mode", "ledger"},
              {"selections", echo(request, a)},
              {"customer_name", a.ledgerName},
              {"data_fingerprint", a.fingerprint},
              {"paging", {{"offset", request.contains("offset") ? request["offset"] : Json(0)},
                          {"limit", request.contains("limit") ? request["limit"] : Json(a.limit)},
                          {"next_offset", end < std::int64_t(all.size()) ? Json(end) : Json(nullptr)}}},
              {"rows", std::move(rows)},
              {"state", "available"},
              {"reason", all.empty() ? "No ledger movements in this period." : ""},
              {"summary", {{"label", "Closing balance"}, {"amount", closing}}},
              {"movement", {{"explanation", "Bill-wise details are off for this customer, so the ledger's movements are shown."},
                            {"opening_owes", opening},
                            {"closing_owes", closing},
                            {"movement", {{"period_debit", l["debit_total"]}, {"period_credit", l["credit_total"]}}}}}};
}


// Report "customer.payment_timing": each open bill judged by its journey (overdue, not yet due) or, without
// one, unassessed; a group's rows paged and searched; entries mode lists a ledger's unpaid entries instead.
Json timingReply(pg_conn* conn, const Json& request, Ask& a, const cloud_standin::CustomerBillsSwitches& sw,
                 cloud_standin::BillJourneyCache* cache) {
  // A missing group means all of them, while an unknown one is refused instead of quietly giving
  // an empty list.
  const std::string group = request.contains("group") ? text(request, "group") : "all";
  if (group != "all" && group != "overdue" && group != "not_due" && group != "unassessed")
    throw IngestRefusalError(400, "invalid_request", "group must be all, overdue, not_due or unassessed");
  const auto held = ledgerBuilderFor(conn, a, cache);
  const cloud_standin::BillJourneyBuilder& journeys = *held;
  // An open bill with the journey it was judged by, kept together so that the journey is not asked
  // for again when the row's timing fields are filled.
  struct Judged {
    const BookBill* bill;
    Json journey;
    std::string group;
  };
  std::vector<Judged> open;
  std::int64_t grossOpen = 0, unapplied = 0;
  // The latest receipt date seen. It starts empty, which sorts before any real date, and staying
  // empty makes last_payment report "no_money".
  std::string lastReceipt;
  for (const BookBill* b : journeys.book().billsOf(a.ledgerName)) {
    // Receipts are looked for before the settled bills are skipped, since the latest payment may
    // well have closed its bill.
    for (const auto& s : b->settlements)
      if (s.voucherType.find("Receipt") != std::string::npos) lastReceipt = std::max(lastReceipt, s.date);
    if (!b->debit) {
      unapplied += b->remaining();
      if (!b->opening && !b->voucherGuid.empty()) lastReceipt = std::max(lastReceipt, b->date);
      continue;
    }
    // Settled bills take no part in the timing, neither in the totals nor in the groups.
    if (b->remaining() <= 0) continue;
    grossOpen += b->remaining();
    Json journey = journeys.journey(b->ledgerName, b->name);
    // A bill with no journey is unassessed; one with a journey is overdue only if its status says
    // so, and counts as not yet due otherwise.
    const std::string g = !journey.is_object() ? "unassessed" : journey.value("status", std::string()) == "overdue" ? "overdue" : "not_due";
    open.push_back({b, std::move(journey), g});
  }
  const std::int64_t owes = owesAt(conn, a, cache);
  // Without bill-wise details the reply calls the items entries instead of bills, in its mode as
  // well as in the group subtitles.
  const bool entries = !a.billWise;
  struct Tally {
    std::int64_t paise = 0, count = 0;
  };
  std::map<std::string, Tally> tallies;
  std::vector<Json> listed;
  for (const Judged& j : open) {
    // The tallies are taken before the group and search filters, so the group cards keep their
    // full figures while the list below them is narrowed.
    tallies[j.group].paise += j.bill->remaining();
    tallies[j.group].count += 1;
    if ((group != "all" && group != j.group) || !matches(a, *j.bill)) continue;
    Json row = billRow(a, *j.bill, journeys);
    const bool judged = j.journey.is_object();
    // The timing fields are a short version for the list, and the complete bill row travels along
    // as journey_row so that a bill can be opened without another request.
    Json out{{"date_label", dateLabel(j.bill->date)},
             {"label", j.bill->name},
             {"remaining_principal", rupees(j.bill->remaining())},
             {"timing_group", j.group},
             {"timing_basis_label", judged ? j.journey.value("source_label", std::string()) : "Payment timing unavailable"},
             {"timing_date", judged ? j.journey.value("due_date", std::string()) : ""},
             {"timing_date_label", judged ? j.journey.value("due_date_label", std::string()) : ""},
             {"bill_age_label", row["bill_age_label"]},
             {"voucher_request", row["voucher_request"]},
             {"events", row["events"]},
             {"journey_row", row}};
    if (j.bill->opening) out["opening_label"] = "Opening balance";
    listed.push_back(std::move(out));
  }
  const auto countText = [entries](std::int64_t n) {
    return std::to_string(n) + (entries ? (n == 1 ? " entry" : " entries") : (n == 1 ? " bill" : " bills"));
  };
  // All three groups are written in a fixed order. Asking the map for a group with no bills
  // creates a zero tally, so that group shows "0 bills" instead of disappearing.
  Json groups = Json::array();
  for (const auto& [id, label] : std::vector<std::pair<std::string, std::string>>{
           {"overdue", "Overdue"}, {"not_due", "Not yet due"}, {"unassessed", "No payment timing"}}) {
    const Tally t = tallies[id];
    groups.push_back({{"id", id}, {"label", label}, {"subtitle", countText(t.count)}, {"amount", rupees(t.paise)},
                      {"count", t.count}, {"doubtful_count", 0}, {"doubtful_amount", 0}});
  }
  Json rows = Json::array();
  // Paging runs over the filtered rows, so next_offset and has_more describe the chosen group and
  // search, not all open bills.
  const std::int64_t start = std::min<std::int64_t>(a.offset, std::int64_t(listed.size()));
  const std::int64_t end = std::min<std::int64_t>(start + a.limit, std::int64_t(listed.size()));
  if (sw.repeatedRowOnPage2 && a.offset > 0 && start > 0) rows.push_back(listed[size_t(start - 1)]);
  for (std::int64_t i = start; i < end; ++i) rows.push_back(listed[size_t(i)]);
  Json selections = Json::object();
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date", "as_on", "search", "group"})
    if (request.contains(key)) selections[key] = request[key];
  // The total counts each open bill, whatever the group or search, to agree with the gross open
  // amount beside it.
  const std::int64_t total = std::int64_t(open.size());
  Json reply{{"report_id", "customer.payment_timing"},
             {"mode", entries ? "entries" : "bills"},
             {"state", "available"},
             {"selections", std::move(selections)},
             {"customer_name", a.ledgerName},
             {"data_fingerprint", a.fingerprint},
             {"timing_evidence", {{"state", "current"}}},
             {"summary", {{"overdue_label", "Overdue"},
                          {"overdue_count", tallies["overdue"].count},
                          {"overdue_amount", rupees(tallies["overdue"].paise)},
                          {"unassessed_count", tallies["unassessed"].count},
                          {"unassessed_amount", rupees(tallies["unassessed"].paise)},
                          {"total_count", total},
                          {"total_amount", rupees(grossOpen)}}},
             {"groups", std::move(groups)},
             {"rows", std::move(rows)},
             {"paging", {{"offset", request.contains("offset") ? request["offset"] : Json(0)},
                         {"limit", request.contains("limit") ? request["limit"] : Json(a.limit)},
                         {"has_more", end < std::int64_t(listed.size())},
                         {"next_offset", end < std::int64_t(listed.size()) ? Json(end) : Json(nullptr)}}},
             {"book_summary", {{"label", "Customer balance"},
                               {"amount", rupees(owes)},
                               {"unapplied_credit", rupees(unapplied)},
                               {"unlinked_balance", rupees(owes - grossOpen + unapplied)}}},
             {"last_payment", {{"company_guid", a.company}, {"ledger_guid", a.ledgerGuid}, {"as_on", a.asOn},
                               {"state", lastReceipt.empty() ? "no_money" : "available"}, {"date", lastReceipt}}},
             {"ledger_scope", {{"company_guid", a.company}, {"ledger_guid", a.ledgerGuid}, {"from_date", a.from},
                               {"to_date", a.asOn}}}};
  if (sw.firstPageLimit10 && a.offset == 0) reply["paging"]["limit"] = 10;
  if (sw.newFingerprintOnPage2 && a.offset > 0) reply["data_fingerprint"] = a.fingerprint + "-new";
  return reply;
}

}  // namespace customer_bills_rows

namespace cloud_standin {

namespace cbr = customer_bills_rows;

// Keeps one whole-company builder, for the latest company, day and fingerprint asked. The lock is
// held while it is built, so simultaneous requests for the same books wait and share the result
// instead of building it twice. A caller's shared pointer stays valid after the cache moves on to
// another.
std::shared_ptr<const BillJourneyBuilder> BillJourneyCache::builder(pg_conn* conn, const std::string& company,
                                                                    const std::string& asOn, const std::string& fingerprint) {
  const std::string key = company + "|" + asOn + "|" + fingerprint;
  std::lock_guard<std::mutex> lock(mutex_);
  if (key != key_ || !held_) {
    // The key is stored only after the builder exists. If building throws, the held builder and
    // its key both stay as they were and still belong together.
    held_ = std::make_shared<const BillJourneyBuilder>(conn, company, asOn);
    key_ = key;
  }
  return held_;
}

// Puts a ready-made builder in the cache. The key must be composed exactly as in builder(), or the
// next request would not recognise it and would build again.
void BillJourneyCache::hold(const std::string& company, const std::string& asOn, const std::string& fingerprint,
                            std::shared_ptr<const BillJourneyBuilder> made) {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = std::move(made);
  key_ = company + "|" + asOn + "|" + fingerprint;
}

// Keeps a builder for each ledger and day, all from one company and one version of the books. A
// request for another company or a new fingerprint empties the map, which also keeps it from
// growing with outdated entries.
std::shared_ptr<const BillJourneyBuilder> BillJourneyCache::ledgerBuilder(pg_conn* conn, const std::string& company,
                                                                          const std::string& ledgerName,
                                                                          const std::string& asOn,
                                                                          const std::string& fingerprint) {
  const std::string version = company + "|" + fingerprint, key = ledgerName + "|" + asOn;
  {
    // This lock covers only the lookup. The building below runs without it, so a slow ledger does
    // not hold up requests for others; two requests may then build the same one, and the later
    // result is kept.
    std::lock_guard<std::mutex> lock(mutex_);
    if (ledgersVersion_ != version) {
      ledgers_.clear();
      ledgersVersion_ = version;
    }
    if (const auto it = ledgers_.find(key); it != ledgers_.end()) return it->second;
  }
  auto made = std::make_shared<const BillJourneyBuilder>(
      std::move(BillJourneyBuilder::forLedger(conn, company, ledgerName, {asOn}).front()));
  // Every journey made once now, over this request's connection: a held builder then never reads the books'
  // habit later over a connection that is no longer this one's.
  for (const BookBill* b : made->book().billsOf(ledgerName)) (void)made->journey(ledgerName, b->name);
  std::lock_guard<std::mutex> lock(mutex_);
  // The version is checked again because another request may have switched the cache while this
  // builder was being made. The caller still gets its builder, but it is not stored among entries
  // of other books.
  if (ledgersVersion_ == version) ledgers_[key] = made;
  return made;
}

// Remembers ledger balances the way ledgerBuilder remembers builders: look up under the lock, read
// the books without it, then store only if the version still holds. It has a version of its own,
// so balances and builders are emptied independently.
std::int64_t BillJourneyCache::owes(pg_conn* conn, const std::string& company, const std::string& ledgerName,
                                    const std::string& asOn, const std::string& fingerprint) {
  const std::string key = ledgerName + "|" + asOn;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (owesVersion_ != company + "|" + fingerprint) {
      owes_.clear();
      owesVersion_ = company + "|" + fingerprint;
    }
    if (const auto it = owes_.find(key); it != owes_.end()) return it->second;
  }
  const std::int64_t v = -stored_rows::ledgerOpeningPaise(conn, company, ledgerName, addDays(asOn, 1));
  std::lock_guard<std::mutex> lock(mutex_);
  if (owesVersion_ == company + "|" + fingerprint) owes_[key] = v;
  return v;
}

// Chooses between the two reports. The report name is checked before readAsk, so an unknown one is
// refused without a query, and readAsk's own refusals pass straight to the caller.
Json customerReceivablesReport(pg_conn* conn, const Json& request, const CustomerBillsSwitches& switches,
                               BillJourneyCache* cache) {
  const std::string report = cbr::text(request, "report_id");
  if (report != "B4" && report != "customer.payment_timing")
    throw IngestRefusalError(400, "unknown_report", "This stand-in answers reports B4 and customer.payment_timing only.");
  cbr::Ask a = cbr::readAsk(conn, request);
  if (report == "customer.payment_timing") {
    Json reply = cbr::timingReply(conn, request, a, switches, cache);
    if (switches.asOnAfterCut) reply["selections"]["as_on"] = addDays(a.asOn, 1);
    return reply;
  }
  // The customer's bill-wise flag, not the request, decides whether B4 lists bills or ledger
  // movements.
  Json reply = a.billWise ? cbr::billsReply(conn, request, a, switches, cache) : cbr::ledgerReply(conn, request, a);
  // The switch moves only the echoed day; the figures were already worked out for the real as_on.
  if (switches.asOnAfterCut) reply["selections"]["as_on"] = addDays(a.asOn, 1);
  return reply;
}

// Opens one voucher from a report row. The checks run in order: stale books, then a voucher that
// does not belong to the selection, and only then the voucher itself. The first two are answered
// with a state in a normal reply, not with a refusal.
Json customerReceivablesDrill(pg_conn* conn, const Json& request, const CustomerBillsSwitches& switches) {
  if (cbr::text(request, "report_id") != "B4")
    throw IngestRefusalError(400, "unknown_report", "This stand-in drills into report B4 only.");
  cbr::Ask a = cbr::readAsk(conn, request);
  const std::string voucher = cbr::text(request, "voucher_guid");
  Json reply{{"company_guid", a.company}, {"ledger_guid", a.ledgerGuid}, {"voucher_guid", voucher}};
  // Compared first, because a voucher request made from older books may point at something that
  // has changed. A request without a fingerprint is also answered as stale.
  if (cbr::text(request, "payment_status_fingerprint") != a.fingerprint) {
    reply["state"] = "stale";
    return reply;
  }
  // The voucher must have a ledger line for this customer. One that exists but concerns other
  // ledgers gives no row and is treated like an unknown voucher.
  const std::vector<stored_rows::TextRow> found = stored_rows::textRows(
      conn,
      "SELECT coalesce(v.row->>'voucher_type', ''), v.row->>'date' FROM books_stored($1, 'vouchers') v"
      " WHERE v.key = $2 AND EXISTS (SELECT 1 FROM books_stored($1, 'voucher_ledger_entries') l"
      "   WHERE l.scope = v.key AND l.line_ledger = $3)",
      {a.company, voucher, a.ledgerName});
  const std::string date = found.empty() ? std::string() : found[0][1].value_or("");
  // The bill's own voucher, asked for by itself, may predate the report's period.
  const bool originalOnly = request.value("original_only", false) == true;
  // original_only lifts the lower limit alone; a voucher dated after to_date is outside the
  // selection either way.
  if (switches.notInSelectionVoucher || found.empty() || (date < a.from && !originalOnly) || date > a.to) {
    reply["state"] = "not_in_selection";
    return reply;
  }
  const std::string type = found[0][0].value_or("");
  reply["state"] = "available";
  reply["voucher_type"] = type;
  // The voucher is read with a range of just its own day, so one that predates the report's period
  // is still found. Its destination is passed on only when the answer has one.
  const Json base = customerVouchersVoucher(
      conn, Json{{"company_guid", a.company}, {"ledger_guid", a.ledgerGuid}, {"from_date", date}, {"to_date", date},
                 {"voucher_guid", voucher}, {"parent_data_fingerprint", a.fingerprint}});
  if (base.contains("destination")) reply["destination"] = base["destination"];
  return reply;
}

// Sorts a customer's open bills into recently overdue, due now and upcoming around one day. Due
// now is tested apart from the other two, so a bill can appear in two sections and the section
// totals must not be added together.
Json customerDues(pg_conn* conn, const Json& request, BillJourneyCache* cache) {
  const std::string company = cbr::text(request, "company_guid"), ledgerGuid = cbr::text(request, "ledger_guid");
  const std::string asOn = cbr::calendarDayOf(request, "as_on");
  const std::optional<qint64> window = json::integer(request, "window_days");
  // Zero is allowed and leaves the overdue and upcoming ranges empty; a missing value is refused,
  // since there is no default window.
  if (!window || *window < 0 || *window > 366)
    throw IngestRefusalError(400, "invalid_request", "window_days must be a whole number of days");
  // The company-wide builder is used because the request gives only a ledger GUID, and the builder
  // is what turns it into a name.
  const auto held = cbr::builderFor(conn, company, asOn, cache);
  const BillJourneyBuilder& journeys = *held;
  const std::string name = journeys.ledgerNameOf(ledgerGuid);
  if (name.empty()) throw IngestRefusalError(404, "ledger_not_found", "This ledger is not in the company's books.");
  // With as_on 20240410 and a window of 7, the overdue range runs from 20240403 to 20240409 and
  // the upcoming range from 20240411 to 20240417.
  const std::string pastFrom = addDays(asOn, -*window), nextTo = addDays(asOn, *window);
  struct Section {
    Json rows = Json::array();
    std::int64_t paise = 0;
  } past, now, next;
  std::int64_t unassessed = 0;
  for (const BookBill* b : journeys.book().billsOf(name)) {
    if (!b->debit || b->remaining() <= 0) continue;
    const Json journey = journeys.journey(name, b->name);
    if (!journey.is_object()) continue;
    const std::string due = journey.value("due_date", std::string()), basis = journey.value("basis", std::string());
    // Only terms held on the bill or the customer count as a recorded due date; the overdue and
    // upcoming sections rely on it.
    const bool recorded = basis == "billTerms" || basis == "customerTerms";
    Json row{{"due_date", due},
             {"bill_date", b->date},
             {"amount", cbr::rupees(b->remaining())},
             {"voucher_guid", b->voucherGuid},
             {"reference", b->name},
             {"voucher_number", b->voucherNumber},
             {"due_basis", basis},
             {"due_date_journey", journey}};
    // A journey without these bounds is never due now: an empty end day sorts before as_on, so the
    // second comparison fails. The row is copied, not moved, because the same bill may still be
    // placed in another section below.
    if (journey.value("due_now_from", std::string()) <= asOn && asOn <= journey.value("due_now_to", std::string())) {
      now.rows.push_back(row);
      now.paise += b->remaining();
    }
    // A bill without recorded terms can appear in due now, but never in the overdue or upcoming
    // lists. Its balance goes into the unassessed amount, which all three sections repeat.
    if (!recorded) {
      unassessed += b->remaining();
      continue;
    }
    // A due date equal to as_on falls into neither range, so on that day the bill can be listed
    // through the due-now test only.
    if (due >= pastFrom && due < asOn) {
      past.rows.push_back(row);
      past.paise += b->remaining();
    } else if (due > asOn && due <= nextTo) {
      next.rows.push_back(std::move(row));
      next.paise += b->remaining();
    }
  }
  // The state has to be written before the rows: the braces are evaluated from left to right, and
  // once the rows are moved out the section would look empty. For the same reason each section can
  // be turned into JSON only once.
  const auto section = [&](Section& s, const std::string& from, const std::string& to) {
    return Json{{"state", s.rows.empty() ? "zero" : "available"},
                {"rows", std::move(s.rows)},
                {"totals", {{"amount", cbr::rupees(s.paise)}, {"from", from}, {"to", to}, {"unassessed_amount", cbr::rupees(unassessed)}}}};
  };
  Json dueNow = section(now, asOn, asOn);
  // Still correct after the call above, which moved out the rows and left the sum in place.
  dueNow["due_now_amount"] = cbr::rupees(now.paise);
  return Json{{"page_id", "customer.dues"},
              {"selections", {{"company_guid", company}, {"ledger_guid", ledgerGuid}, {"as_on", request["as_on"]}, {"window_days", *window}}},
              {"recently_overdue", section(past, pastFrom, addDays(asOn, -1))},
              {"due_now", std::move(dueNow)},
              {"upcoming", section(next, addDays(asOn, 1), nextTo)},
              {"overlap_notice", "A bill due within a week can show in both Due now and Upcoming."}};
}

namespace {

// An overdue bill of the payment speed's list, with its due-date journey and the voucher behind it.
Json overdueBillRow(const cbr::Ask& a, const BookBill* b, const Json& journey, const Json& scope, const BillJourneyBuilder& journeys) {
  const std::string due = journey.value("due_date", std::string());
  // The complete bill row is nested under "journey", with the report's scope added, so that the
  // bill's history can be opened from the overdue list.
  Json j = cbr::billRow(a, *b, journeys);
  j["voucher_scope"] = scope;
  return Json{{"voucher_guid", b->voucherGuid}, {"voucher_number", b->voucherNumber}, {"reference", b->name},
              {"bill_date", b->date}, {"date", b->date}, {"kind", b->opening ? "Opening bill" : "Sales bill"},
              {"amount", cbr::rupees(b->remaining())}, {"named_the_bill", true}, {"customer_name", a.ledgerName},
              {"due_date_journey", journey}, {"voucher_scope", scope}, {"journey", std::move(j)},
              {"basis_label", journey.value("source_label", std::string())}, {"basis", journey.value("basis", std::string())},
              {"effective_due_date", due}, {"overdue_from_date", addDays(due, 1)}, {"due_now_allowance_days", 0}};
}

}  // namespace


// Compares how long the customer took over the latest fully paid bills with the equally large
// batch before them, and lists what is overdue now. It fills the Ask itself instead of calling
// readAsk, because it has no paging, search or status and takes to_date as the day of judgement.
Json customerPaymentSpeed(pg_conn* conn, const Json& request, BillJourneyCache* cache, const std::string& fingerprint) {
  cbr::Ask a;
  a.company = cbr::text(request, "company_guid");
  a.ledgerGuid = cbr::text(request, "ledger_guid");
  a.from = cbr::calendarDayOf(request, "from_date");
  a.to = cbr::calendarDayOf(request, "to_date");
  a.asOn = a.to;
  std::optional<qint64> asked;
  if (request.contains("sample_size")) {
    // Sizes from 1 to 100 are accepted as valid requests, but fewer than 3, or more than half of
    // the paid bills, leads to an "unavailable" reply further down, not to a refusal.
    asked = json::integer(request, "sample_size");
    if (!asked || *asked < 1 || *asked > 100)
      throw IngestRefusalError(400, "invalid_request", "sample_size must be a whole number from 1 to 100");
  }
  // A caller that already knows the fingerprint can pass it in and save the work of finding it
  // again.
  a.fingerprint = fingerprint.empty() ? customerBooksFingerprint(conn, a.company) : fingerprint;
  // The customer's bills alone: its journeys lean on no other ledger's bills but the books' habit, which the
  // builder reads only when one of them needs it.
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn, "SELECT row->>'name' FROM books_stored($1, 'ledgers') WHERE key = $2", {a.company, a.ledgerGuid}))
    a.ledgerName = r[0].value_or("");
  if (a.ledgerName.empty()) throw IngestRefusalError(404, "ledger_not_found", "This ledger is not in the company's books.");
  const auto held = cbr::ledgerBuilderFor(conn, a, cache);
  const BillJourneyBuilder& journeys = *held;
  const Json scope{{"company_guid", a.company}, {"ledger_guid", a.ledgerGuid}, {"from_date", a.from}, {"to_date", a.asOn}};
  struct Paid {
    const BookBill* bill;
    std::string paidOn;
    double days;
  };
  std::vector<Paid> paid;
  Json overdueBills = Json::array();
  std::int64_t overduePaise = 0, unassessedPaise = 0;
  for (const BookBill* b : journeys.book().billsOf(a.ledgerName)) {
    // Credits are skipped, and so are bills without a positive amount, which also keeps the
    // division by the bill's amount below away from zero.
    if (!b->debit || b->paise <= 0) continue;
    // Open bills feed the overdue part and paid bills feed the comparison; no bill does both.
    if (b->remaining() > 0) {
      const Json journey = journeys.journey(a.ledgerName, b->name);
      if (!journey.is_object()) {
        // One open bill without a journey is enough to turn the overdue state into "partial", with
        // its balance given as the unassessed amount.
        unassessedPaise += b->remaining();
        continue;
      }
      if (journey.value("status", std::string()) != "overdue") continue;
      overduePaise += b->remaining();
      overdueBills.push_back(overdueBillRow(a, b, journey, scope, journeys));
      continue;
    }
    const std::string on = b->paidOn();
    if (on.empty()) continue;
    double weighted = 0;
    // Each part-payment's days are weighted by its amount. For a bill of 1000 with 600 paid after
    // 10 days and 400 after 30, this gives (600 x 10 + 400 x 30) / 1000 = 18 days. Money received
    // before the bill's date counts as 0 days, so an advance cannot make the result negative.
    for (const auto& s : b->settlements) weighted += double(s.paise) * double(std::max<std::int64_t>(0, daysBetween(b->date, s.date)));
    paid.push_back({b, on, weighted / double(b->paise)});
  }
  // Latest payment first, and for the same day the later bill first. The two groups are cut from
  // this order by position, so the sort decides which bills are recent and which are earlier.
  std::stable_sort(paid.begin(), paid.end(), [](const Paid& x, const Paid& y) {
    return x.paidOn != y.paidOn ? x.paidOn > y.paidOn : x.bill->date > y.bill->date;
  });
  // Both groups need the same number of bills, so at most half can go into each. With 7 paid bills
  // the maximum is 3: positions 0 to 2 are recent, 3 to 5 are earlier, and the oldest payment is
  // left out.
  const std::int64_t sampleMax = std::int64_t(paid.size()) / 2;
  const std::int64_t size = asked ? *asked : std::min<std::int64_t>(5, sampleMax);
  // Each group needs at least three bills. Without a requested size, this means six paid bills are
  // the fewest that give a comparison.
  const bool available = size >= 3 && size <= sampleMax;
  // Takes the list by value because it sorts it. An even count averages the two middle values: 10,
  // 12, 20 and 30 give 16.
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  };
  const auto round2 = [](double d) { return std::round(d * 100) / 100; };
  const auto group = [&](std::int64_t first) {
    Json rows = Json::array();
    std::vector<double> days;
    std::string from, to;
    // The test on available guards the indexing: a requested size of 10 with only 7 paid bills
    // would otherwise read past the end of the list.
    for (std::int64_t i = first; available && i < first + size; ++i) {
      const Paid& p = paid[size_t(i)];
      days.push_back(p.days);
      // The first bill sets the start day directly, since an empty string is smaller than any date
      // and would remain the minimum. The maximum needs no such care.
      from = from.empty() ? p.paidOn : std::min(from, p.paidOn);
      to = std::max(to, p.paidOn);
      Json j = cbr::billRow(a, *p.bill, journeys);
      rows.push_back({{"voucher_guid", p.bill->voucherGuid},
                      {"reference", p.bill->name},
                      {"voucher_number", p.bill->voucherNumber},
                      {"bill_date", p.bill->date},
                      {"date", p.bill->date},
                      {"weighted_days", round2(p.days)},
                      {"original_amount", cbr::rupees(p.bill->paise)},
                      {"voucher_scope", scope},
                      {"journey", std::move(j)}});
    }
    // The median and the dates are left out when there is no comparison, so the reply cannot show
    // a median of 0 days for an empty group.
    Json g{{"invoices", std::move(rows)}};
    if (available) {
      g["median_days"] = round2(median(days));
      g["from_date"] = from;
      g["to_date"] = to;
    }
    return g;
  };
  // Neighbouring slices of the sorted list: the recent group starts at 0 and the earlier one right
  // after it, so they never share a bill.
  Json recent = group(0), earlier = group(size);
  const std::int64_t owes = cbr::owesAt(conn, a, cache);
  Json reply{{"page_id", "customer.payment_speed"},
             {"question_id", "customer.payment_speed"},
             {"selections", scope},
             {"request_selections", {{"from_date", request["from_date"]}, {"to_date", request["to_date"]}}},
             {"as_on", a.asOn},
             {"as_on_note", "End of " + cbr::dateLabel(a.asOn)},
             {"state", available ? "available" : "unavailable"},
             {"customer", a.ledgerName},
             {"sample_size", size},
             {"sample_min", 3},
             {"sample_max", sampleMax},
             {"threshold_days", 3},
             {"data_fingerprint", a.fingerprint},
             {"field_info", {{"median_days", "The middle of the bills' payment days in each group."},
                             {"weighted_days", "A bill's days to pay, each part-payment weighted by its amount."}}},
             {"earlier", std::move(earlier)},
             {"recent", std::move(recent)},
             {"closing_balance", cbr::rupees(owes)},
             {"overdue", {{"state", unassessedPaise > 0 ? "partial" : "available"},
                          {"amount", cbr::rupees(overduePaise)},
                          {"unassessed_amount", cbr::rupees(unassessedPaise)},
                          {"field_info", {{"amount", "Open bills past their due date, or past this customer's usual payment time."}}},
                          {"bills", std::move(overdueBills)}}}};
  if (!available) {
    // The number named is twice the size, but at least 6. Five paid bills give a default size of 2
    // and the text says 6; an explicit size of 10 makes it 20.
    reply["reason"] = "Fewer than " + std::to_string(2 * std::max<std::int64_t>(3, size)) +
                      " bills were paid in full by this date, so there is nothing to compare.";
    reply["headline"] = "Comparison unavailable";
    return reply;
  }
  // The medians exist only when the comparison is available, so these reads depend on the early
  // return above.
  const double e = reply["earlier"]["median_days"].get<double>(), r = reply["recent"]["median_days"].get<double>();
  const double top = std::max(e, r);
  const double change = r - e;
  const std::string by = QString::number(std::abs(change), 'f', 0).toStdString();
  // The threshold is tested on the exact difference, and the whole number is only for the text.
  // Medians of 20 and 26 give "Paying 6 days slower", with bars of about 0.77 and 1; a difference
  // of 2.9 gives "No clear change". When both medians are 0 the fractions are set to 0 to avoid
  // dividing by zero.
  reply["velmora"] = {{"headline", std::abs(change) < 3 ? "No clear change"
                                    : change > 0       ? "Paying " + by + " days slower"
                                                       : "Paying " + by + " days faster"},
                      {"earlier_fraction", top > 0 ? e / top : 0.0},
                      {"recent_fraction", top > 0 ? r / top : 0.0},
                      {"axis_labels", Json::array({0, QString::number(top, 'f', 0).toStdString() + " days"})}};
  return reply;
}

// Registers the four read routes. The handlers hold shared pointers to the switches and read them
// on each request, so a switch flipped later takes effect without registering again.
void registerCustomerBillsRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                 std::shared_ptr<CustomerBillsSwitches> switches) {
  // One cache serves the report, the dues and the payment speed, so screens opened one after
  // another for the same customer can reuse the builders and balances. The captured shared
  // pointers keep it alive as long as the handlers.
  auto cache = std::make_shared<BillJourneyCache>();
  addCompanyReadRoute(standin, cloud, {"getFinalReceivablesReport", "company_guid", true},
                      [switches, cache](pg_conn* c, const Json& q) { return customerReceivablesReport(c, q, *switches, cache.get()); });
  addCompanyReadRoute(standin, cloud, {"getFinalReceivablesDrill", "company_guid", true},
                      [switches](pg_conn* c, const Json& q) { return customerReceivablesDrill(c, q, *switches); });
  addCompanyReadRoute(standin, cloud, {"getFinalCustomerDues", "company_guid", true},
                      [cache](pg_conn* c, const Json& q) { return customerDues(c, q, cache.get()); });
  addCompanyReadRoute(standin, cloud, {"getFinalCustomerPaymentSpeed", "company_guid", true},
                      [cache](pg_conn* c, const Json& q) { return customerPaymentSpeed(c, q, cache.get()); });
}

// Passes on the switches object held in the shared route state, so whoever else holds that object
// controls the replies of these routes.
void wireCustomerBillsRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerCustomerBillsRoutes(s, r.ingest, r.customerBills);
}

}  // namespace cloud_standin
