/*
 * Answers five payables questions from a company's synced books: what makes up a supplier's
 * closing, whom to pay first, what falls due in a window, what suppliers billed, and which GST
 * purchases are long unpaid. Each handler checks the request, finds the creditors, works through
 * their bills or vouchers in signed paise, and turns amounts to rupees as it writes the reply.
 * `timing` decides due dates for both the priority list and the payments-due sections. The
 * switches passed to the handlers alter chosen fields of a reply, so with them off it follows the
 * books.
 */
#include "standins/cloud/ingest/payables_pages_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "core/reply_check.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/reply_text.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/cloud/ingest/request_fields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace cloud_standin {

namespace {

std::string textOf(const Json& request, const char* key) { return json::toStd(json::textOf(request, key)); }

using request_fields::presentText;

using request_fields::requiredCalendarDayOf;

double rupees(std::int64_t paise) { return double(paise) / 100.0; }

// A creditor of the company by his GUID, with his closing on the day (credit, what we owe, positive).
std::optional<PartyClosing> creditor(pg_conn* conn, const std::string& company, const std::string& asOn, const std::string& guid) {
  // Runs before the closings are gathered, so a group tree that loops is refused instead of being
  // walked.
  books_model::refuseGroupLoop(conn, company);
  // Works out the closings of all the creditors to find one. A ledger that is not under Sundry
  // Creditors is not in the list, so its GUID gives nothing and the caller answers "unavailable".
  for (PartyClosing& p : partyClosings(conn, company, asOn, "Sundry Creditors"))
    if (p.guid == guid) return std::move(p);
  return std::nullopt;
}

// One payment or note set against a bill, as the reply shows it. A settlement with no voucher type
// is called "Voucher", so the noun is not blank.
Json settlementRow(const std::string& company, const std::string& ledgerGuid, const BillSettlement& s) {
  return Json{{"company_guid", company}, {"ledger_guid", ledgerGuid}, {"voucher_guid", s.voucherGuid},
              {"voucher_number", s.voucherNumber}, {"source_noun", s.voucherType.empty() ? std::string("Voucher") : s.voucherType},
              {"date_ymd", s.date}, {"amount", rupees(s.paise)}};
}

}  // namespace

Json supplierClosingComposition(pg_conn* conn, const Json& request, const PayablesPagesSwitches& sw) {
  const std::string c = presentText(request, "company_guid"), guid = presentText(request, "ledger_guid"), asOn = requiredCalendarDayOf(request, "as_on");
  Json reply{{"question_id", "supplier.closing_composition"}, {"company_guid", sw.otherCompany ? c + "-other" : c},
             {"ledger_guid", guid}, {"as_on", asOn}, {"sections", Json::array()}, {"tags", Json::object()},
             {"field_info", {{"remaining", "What is left of each bill after the payments and debit notes set against it."},
                             {"bridge", "Money on his account that no bill takes up, set beside the bills to reach his closing balance."}}}};
  // The reply is begun before this lookup, so an unknown supplier still gets an answer with the
  // question, the day and an empty list of sections.
  const std::optional<PartyClosing> party = creditor(conn, c, asOn, guid);
  if (!party) {
    reply["state"] = "unavailable";
    reply["reason"] = "This supplier is not among the company's creditors.";
    return reply;
  }
  // His bills with what settled each: money on account set against his oldest bills first.
  const BillJourneyBuilder journeys = std::move(BillJourneyBuilder::forLedger(conn, c, party->name, {asOn}).front());
  Json entries = Json::array();
  std::int64_t remaining = 0;
  for (const BookBill* b : journeys.book().billsOf(party->name)) {
    // Bills on the debit side and bills fully settled get no entry; what they do to the closing is
    // left to the bridge below.
    if (b->debit || b->remaining() <= 0) continue;
    std::int64_t settled = 0;
    Json reductions = Json::array();
    for (const BillSettlement& s : b->settlements) {
      settled += s.paise;
      reductions.push_back(settlementRow(c, guid, s));
    }
    remaining += b->remaining();
    // `invoice_key` joins supplier, bill name and date, so a bill number used again on another day
    // still gives a key of its own.
    Json entry{{"company_guid", c}, {"ledger_guid", guid}, {"supplier_name", party->name},
               {"invoice_key", party->name + "|" + b->name + "|" + b->date}, {"source_noun", b->opening ? "Opening bill" : "Purchase bill"},
               {"supplier_invoice_number", b->name}, {"voucher_number", b->voucherNumber}, {"voucher_guid", b->voucherGuid},
               {"invoice_date_ymd", b->date}, {"original_principal", rupees(b->paise)}, {"later_debit_additions", 0},
               {"settled_or_adjusted_total", rupees(settled)}, {"remaining_principal", rupees(b->remaining())},
               {"additions", Json::array()}, {"reductions", std::move(reductions)}};
    // A bill without a journey leaves the key out of its entry and does not carry a null.
    const Json journey = journeys.journey(party->name, b->name);
    if (journey.is_object()) entry["due_date_journey"] = journey;
    entries.push_back(std::move(entry));
  }
  if (sw.repeatedInvoiceKey && entries.size() > 1) entries[1]["invoice_key"] = entries[0]["invoice_key"];
  // Taken before the entries are moved into the section, since the list is empty after that.
  const std::int64_t count = std::int64_t(entries.size()) + (sw.countOffByOne ? 1 : 0);
  reply["sections"].push_back({{"title", "Open bills"}, {"count", count}, {"entries", std::move(entries)}});
  // What the bills leave of his closing: money paid or received on account that no bill takes.
  Json bridge = Json::array();
  // Whatever the listed bills do not explain, so that bills and bridge add up to the closing. With
  // a closing of 80,000 and 100,000 left on bills the gap is -20,000, paid on account; with
  // 100,000 and 70,000 it is 30,000, credited on account. A gap of zero leaves the bridge empty.
  const std::int64_t gap = party->paise - remaining;
  if (gap != 0)
    bridge.push_back({{"label", gap < 0 ? "Paid on account, not set against a bill" : "Credited on account, not against a bill"},
                      {"amount", rupees(gap)}});
  reply["state"] = "available";
  reply["supplier"] = party->name;
  reply["closing_amount"] = rupees(party->paise);
  reply["balance_label"] = party->paise >= 0 ? "We owe him" : "In our favour";
  reply["bridge"] = std::move(bridge);
  reply["totals"] = {{"gross_remaining_principal", rupees(remaining)}};
  reply["matching_info"] = "Payments that name a bill are set against it; money on account is set against his oldest bills first.";
  reply["matching_caption"] = "Oldest bills are settled first";
  // Written when no bill is open, even if the closing is not zero: the whole of it is then in the
  // bridge.
  if (remaining == 0) reply["empty_reason"] = "No bill of his is open on this date.";
  return reply;
}

namespace {

// `bill` points into the bill book it was read from, so that book must outlive this value.
// `status` and `due` are either both set or both empty.
struct TimedBill {
  const BookBill* bill;
  std::string status;  // "overdue", "dueNow", "notYetDue" or "" (timing unknown)
  std::string due;
};

// A bill's timing on the day: due from its own credit period; due now in the seven days to the due date.
TimedBill timing(const BookBill& b, const std::string& asOn) {
  // A negative number of days means the bill has no term. Zero is a term: such a bill falls due on
  // its own date.
  const int days = creditDays(b.creditPeriod);
  if (b.date.empty() || days < 0) return {&b, "", ""};
  const std::string due = addDays(b.date, days);
  // With the day at 20240610, a bill due on the 9th has -1 days left and is overdue, one due from
  // the 10th to the 16th has 0 to 6 and is due now, and one due on the 17th is not yet due.
  const std::int64_t left = daysBetween(asOn, due);
  return {&b, left < 0 ? "overdue" : left <= 6 ? "dueNow" : "notYetDue", due};
}

// Looks for the words anywhere in the text in any letter case, so "Staff Advances" matches. The
// characters pass as unsigned because `tolower` is undefined for negative values.
bool salaryName(const std::string& text) {
  std::string t = text;
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return t.find("salary") != std::string::npos || t.find("staff") != std::string::npos;
}

}  // namespace

namespace {

using reply_text::appendMember;
using reply_text::closedList;
using reply_text::listed;
using reply_text::opened;

// One list of the priority reply from its rows' joined texts: {"export_rows": [...], "match_count": n}.
std::string sectionText(const std::string& list, std::size_t count) {
  // `list` is the rows' texts joined without their brackets, which `closedList` adds. Joined text
  // cannot be asked how many rows it holds, so the caller counts alongside.
  return "{\"export_rows\":" + closedList(list) + ",\"match_count\":" + std::to_string(count) + '}';
}

}  // namespace

// Each creditor's row and each of his bills stand in several lists (the list, the side groups, each timing view):
// each is written once and its text spliced into every list that shows it.
std::string supplierPaymentPriorityText(pg_conn* conn, const Json& request, const PayablesPagesSwitches& sw) {
  const std::string c = presentText(request, "company_guid"), asOn = requiredCalendarDayOf(request, "as_on");
  const std::string ledgerAsked = textOf(request, "ledger_guid");
  // No order asked means "regular"; any other word is refused below and does not fall back to it.
  const std::string order = textOf(request, "payment_order").empty() ? "regular" : textOf(request, "payment_order");
  if (order != "regular" && order != "highestOwed" && order != "oldestOwed")
    throw IngestRefusalError(400, "invalid_request", "payment_order must be regular, highestOwed or oldestOwed");
  // Echoes what was asked. `otherOrder` changes this echo alone; the sort further down still goes
  // by `order`.
  Json selections{{"company_guid", c}, {"as_on", asOn}, {"ledger_guid", ledgerAsked.empty() ? Json(nullptr) : Json(ledgerAsked)},
                  {"payment_order", sw.otherOrder ? std::string("highestOwed") : order}};
  books_model::refuseGroupLoop(conn, c);
  std::vector<PartyClosing> parties = partyClosings(conn, c, asOn, "Sundry Creditors");
  // Each creditor's group, to tell the salary creditors apart.
  std::map<std::string, std::string> groupOf;
  // Keeps the group directly above each ledger, by ledger name, since the closings do not bring
  // it.
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn, "SELECT row->>'name', coalesce(row->>'parent','') FROM books_stored($1, 'ledgers')", {c}))
    groupOf[r[0].value_or("")] = r[1].value_or("");
  // The names must pass the same test as the creditors in the main loop below: one let through
  // there but not here would find no bills in the book and show his whole closing as unassessed.
  std::vector<std::string> names;
  for (const PartyClosing& p : parties)
    if (p.paise > 0 && (ledgerAsked.empty() || p.guid == ledgerAsked)) names.push_back(p.name);
  // Held by a shared pointer because the journey builder uses the same book. The last argument
  // sets money on account against bills, where `itcUnpaidReview` passes false and leaves it aside.
  const auto book = std::make_shared<const BillBook>(BillBook::readLedgers(conn, c, asOn, names, true));
  // Each open bill's due-date journey, which the supplier's "See due-date journey" shows.
  const BillJourneyBuilder journeys(conn, c, asOn, book);
  // Exactly 365 days, not a calendar year: from 20240610 it gives 20230611, as 29 February lies
  // between. A bill dated on that very day is neither within the year nor old.
  const std::string yearAgo = addDays(asOn, -365);

  // A creditor's finished row as text, with the few values still needed after it is written: the
  // sort keys, the two flags that choose his side lists, and his bills split by timing.
  struct Built {
    std::string row;  // his row's text
    std::int64_t paise = 0, billsInYear = 0;
    std::string oldest;
    bool old = false, unassessed = false;
    std::map<std::string, std::pair<std::int64_t, std::string>> views;  // status: amount, visible bills' list
  };
  std::vector<Built> rows;
  std::string salary;
  std::size_t salaries = 0;
  for (const PartyClosing& p : parties) {
    // Creditors to whom nothing is owed on the day are left out altogether, even when asked for by
    // GUID.
    if (p.paise <= 0 || (!ledgerAsked.empty() && p.guid != ledgerAsked)) continue;
    // Salary creditors go to a list of their own and never reach `rows`, so the main count, the
    // old balances and the timing views do not include them.
    if (salaryName(p.name) || salaryName(groupOf[p.name])) {
      listed(salary, Json{{"ledger_guid", p.guid}, {"supplier", p.name}, {"amount", rupees(p.paise)}}.dump());
      ++salaries;
      continue;
    }
    Built b;
    b.paise = p.paise;
    std::map<std::string, std::int64_t> by;
    std::string bills;
    for (const BookBill* bill : book->billsOf(p.name)) {
      if (bill->debit) continue;
      // Counted before the test for an open amount, so bills already paid count too: this measures
      // how regularly he supplies, not what is owed.
      if (!bill->date.empty() && bill->date > yearAgo) ++b.billsInYear;
      if (bill->remaining() <= 0) continue;
      const TimedBill t = timing(*bill, asOn);
      if (b.oldest.empty() || bill->date < b.oldest) b.oldest = bill->date;
      if (!bill->date.empty() && bill->date < yearAgo) b.old = true;
      Json j{{"company_guid", c}, {"ledger_guid", p.guid}, {"voucher_guid", bill->voucherGuid}, {"remaining_amount", rupees(bill->remaining())},
             {"entry_label", bill->opening ? "Opening bill" : "Purchase bill"}, {"reference", bill->name},
             {"supplier_invoice_number", bill->name}, {"bill_date", bill->date}, {"display_date", bill->date},
             {"display_date_basis", "bill_date"}, {"voucher_number", bill->voucherNumber},
             {"pending_basis", t.status.empty() ? "unknown" : "bill_terms"}, {"pending_due_date", t.due.empty() ? Json(nullptr) : Json(t.due)}};
      if (Json journey = journeys.journey(p.name, bill->name); journey.is_object()) j["due_date_journey"] = std::move(journey);
      // The bill is dumped once here; the supporting list takes the text as it is, and the timing
      // view adds members to a copy.
      const std::string billText = j.dump();
      listed(bills, billText);
      // A bill with no due date stands among his supporting bills but in no timing view, and marks
      // his row for review.
      if (t.status.empty()) {
        b.unassessed = true;
        continue;
      }
      by[t.status] += bill->remaining();
      // The bill as its timing view shows it: its members, then its band and why.
      std::string visible = opened(billText);
      appendMember(visible, "band", Json(t.status).dump());
      appendMember(visible, "timing_explanation",
             Json{{"as_on", asOn}, {"due_date", t.due}, {"basis", "bill_terms"}, {"credit_days", creditDays(bill->creditPeriod)}}.dump());
      visible += '}';
      // Adds the same amounts as `by`, but keeps them beside the list of bills, as the view needs
      // its total and its bills together.
      auto& [amount, list] = b.views[t.status];
      amount += bill->remaining();
      listed(list, visible);
    }
    // What no dated bill with terms accounts for (undated bills, money on account) has no timing.
    const std::int64_t timed = by["overdue"] + by["dueNow"] + by["notYetDue"];
    // A shortfall of timed bills marks the row for review. Where the timed bills come to more than
    // the closing the flag stays as the bills left it.
    if (p.paise - timed != 0) b.unassessed = b.unassessed || p.paise - timed > 0;
    b.row = opened(Json{{"company_guid", c}, {"ledger_guid", p.guid}, {"supplier", p.name}, {"amount", rupees(p.paise)},
                        {"pending_overdue_amount", rupees(by["overdue"])}, {"due_now_amount", rupees(by["dueNow"])},
                        {"not_due_amount", rupees(by["notYetDue"])}, {"unassessed_amount", rupees(p.paise - timed)}}
                       .dump());
    // The lists are already JSON text, so they are spliced in as they stand; putting them through
    // a Json string would quote them.
    appendMember(b.row, "supporting_bills", closedList(bills));
    appendMember(b.row, "old_balance", b.old ? "true" : "false");
    appendMember(b.row, "reason", Json(b.unassessed ? "Some of his balance has no payment terms to time it by." : "").dump());
    b.row += '}';
    rows.push_back(std::move(b));
  }
  // "regular" puts the most bills in the year first and the larger balance next: 12 bills and
  // 5,000 owed come before 3 bills and 90,000. Creditors equal on these keys keep the order of the
  // closings.
  std::stable_sort(rows.begin(), rows.end(), [&](const Built& a, const Built& b) {
    if (order == "highestOwed") return a.paise > b.paise;
    // A creditor with no dated open bill gets a day beyond any real one and so comes last.
    if (order == "oldestOwed") return (a.oldest.empty() ? std::string("99999999") : a.oldest) < (b.oldest.empty() ? std::string("99999999") : b.oldest);
    return a.billsInYear != b.billsInYear ? a.billsInYear > b.billsInYear : a.paise > b.paise;
  });
  std::string main, old, review;
  std::size_t olds = 0, reviews = 0;
  std::map<std::string, std::pair<std::string, std::size_t>> views{{"dueNow", {}}, {"overdue", {}}, {"notYetDue", {}}};
  // Runs after the sort, so the main list and each side list show creditors in the same order.
  for (const Built& b : rows) {
    // The comma keeps the adding and the counting under the one `if`; the two must change together
    // for the count to match the list.
    if (b.old) listed(old, b.row), ++olds;
    if (b.unassessed) listed(review, b.row), ++reviews;
    // A creditor with both overdue and later bills stands in two views, each time with that view's
    // amount and bills beside his full row.
    for (const auto& [status, view] : b.views) {
      std::string r = opened(b.row);
      appendMember(r, "timing_status", Json(status).dump());
      appendMember(r, "timing_amount", Json(rupees(view.first)).dump());
      appendMember(r, "visible_bills", closedList(view.second));
      r += '}';
      auto& [list, count] = views[status];
      listed(list, r);
      ++count;
    }
    listed(main, b.row);
  }
  const std::size_t count = rows.size();
  // The reply grows out of the main list's own object, which is why its rows and count sit at the
  // top level while the other lists are nested under their names.
  std::string reply = opened(sectionText(main, sw.countOffByOne ? count + 1 : count));
  appendMember(reply, "question_id", "\"payables.payment_priority\"");
  appendMember(reply, "selections", selections.dump());
  // "zero" needs both lists empty: a company that owes salaries alone still has something to show.
  appendMember(reply, "state", Json(count == 0 && salaries == 0 ? "zero" : "available").dump());
  appendMember(reply, "reason", Json(reviews == 0 ? "" : "Some balances have no payment terms, so their timing is not known.").dump());
  appendMember(reply, "old_balances", sectionText(old, olds));
  appendMember(reply, "old_balances_line", "\"Bills open for more than a year.\"");
  appendMember(reply, "unassessed_review", sectionText(review, reviews));
  appendMember(reply, "salary_creditors", sectionText(salary, salaries));
  appendMember(reply, "salary_creditors_line", "\"Salaries and staff dues, kept apart from suppliers.\"");
  appendMember(reply, "timing_views",
         "{\"dueNow\":" + sectionText(views["dueNow"].first, views["dueNow"].second) + ",\"overdue\":" +
             sectionText(views["overdue"].first, views["overdue"].second) + ",\"notYetDue\":" +
             sectionText(views["notYetDue"].first, views["notYetDue"].second) + '}');
  Json rest = Json::object();
  rest["payment_order_options"] = Json::array({{{"key", "regular"}, {"label", "Regular suppliers first"}},
                                               {{"key", "highestOwed"}, {"label", "Highest owed first"}},
                                               {{"key", "oldestOwed"}, {"label", "Oldest owed first"}}});
  rest["basis_line"] = "Due from each bill's credit period; due now in the seven days to the due date.";
  rest["order_basis"] = order;
  rest["information"] = "Suppliers with bills through the year come first unless another order is chosen.";
  rest["field_info"] = {{"due_now_amount", "Bills whose due date falls within the next seven days."},
                        {"allocation_pending_amount", "Balance that no dated bill with terms accounts for."}};
  // The comma joins the two objects and the first character dropped is the second one's opening
  // brace. This holds because `rest` has members; an empty object would leave a stray comma.
  reply += ',';
  reply += std::string_view(rest.dump()).substr(1);  // its members, and the reply's closing brace
  return reply;
}

namespace {

// Every ledger with its primary group and its parent, to tell the creditors (no closing is needed here).
const char* const kPrimaryGroupsSql =
    "SELECT name, coalesce(primary_group, ''), coalesce(ledger_guid, ''), parent FROM books_ledgers($1) ORDER BY name, id";

// The creditors (ledgers under Sundry Creditors, however deep) by name with their GUIDs, the one asked alone when
// one is; every ledger's primary group into `primaryOf` when given.
std::map<std::string, std::string> creditorGuids(pg_conn* conn, const books_model::Books& model, const std::string& company,
                                                 const std::string& ledgerAsked, std::map<std::string, std::string>* primaryOf = nullptr) {
  std::map<std::string, std::string> guidOf;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kPrimaryGroupsSql, {company})) {
    const std::string name = r[0].value_or(""), guid = r[2].value_or("");
    // Filled for each ledger before the creditor test, because `supplierBilling` needs the groups
    // of the ledgers on the other side of a bill as well.
    if (primaryOf) (*primaryOf)[name] = r[1].value_or("");
    // A ledger with no GUID is passed over, as the replies identify suppliers by it. Should two
    // creditors share a name, the one read first is kept.
    if (!guid.empty() && model.under(r[3].value_or(""), "Sundry Creditors") && (ledgerAsked.empty() || guid == ledgerAsked))
      guidOf.emplace(name, guid);
  }
  return guidOf;
}

}  // namespace

Json paymentsDue(pg_conn* conn, const Json& request, const PayablesPagesSwitches& sw) {
  const std::string c = presentText(request, "company_guid"), asOn = requiredCalendarDayOf(request, "as_on");
  const std::string ledgerAsked = textOf(request, "ledger_guid");
  std::string from = textOf(request, "from_ymd"), to = textOf(request, "to_ymd");
  // No window asked: the 30 days from the as-on date.
  if (from.empty()) from = asOn;
  if (to.empty()) to = addDays(from, 30);
  if (to < from) throw IngestRefusalError(400, "invalid_request", "to_ymd is before from_ymd");
  // Built before any creditor is looked for, as `creditorGuids` uses it to tell whether a ledger's
  // group lies under Sundry Creditors.
  const books_model::Books model(conn, c);  // refuses a looping group tree
  // The creditors alone, by name: their open bills make the answer, not their closings.
  std::vector<PartyClosing> parties;
  // The closing is set to 0 as a filler and is not read below. A supplier whose closing is zero or
  // in our favour can therefore still show open bills here.
  for (const auto& [name, guid] : creditorGuids(conn, model, c, ledgerAsked)) parties.push_back({name, guid, 0});
  std::vector<std::string> names;
  for (const PartyClosing& p : parties) names.push_back(p.name);
  const BillBook book = BillBook::readLedgers(conn, c, asOn, names, true);
  // `recorded` and `estimated` split `amount` between them, so the two add up to it. Bills with no
  // date at all are counted on the estimated side.
  struct Section {
    std::int64_t amount = 0, recorded = 0, estimated = 0, count = 0;
    Json parties = Json::array();
  };
  std::map<std::string, Section> sections;
  for (const char* k : {"selected", "overdue", "past_estimated", "earlier", "unknown"}) sections[k];
  for (const PartyClosing& p : parties) {
    if (!ledgerAsked.empty() && p.guid != ledgerAsked) continue;
    std::map<std::string, std::pair<std::int64_t, Json>> mine;  // section: amount, entries
    for (const BookBill* bill : book.billsOf(p.name)) {
      if (bill->debit || bill->remaining() <= 0) continue;
      // The due date from the bill's own terms; else estimated from the books' habit of paying in 30 days.
      const TimedBill t = timing(*bill, asOn);
      // Estimated means there is a bill date but no term: a bill of 20240501 is then expected on
      // 20240531. Without a bill date there is nothing to count from and the payment date stays
      // empty.
      const bool estimated = t.due.empty() && !bill->date.empty();
      const std::string date = !t.due.empty() ? t.due : estimated ? addDays(bill->date, 30) : std::string();
      // The tests run in order, so a date before the as-on day is overdue even if the window
      // reaches back over it. With the day at 20240610 and a window of 20240701 to 20240731, a
      // payment date of 5 June is overdue, 20 June is earlier, 15 July is selected and 1 August
      // gets no section.
      const std::string key = date.empty() ? "unknown"
                              : date < asOn ? (estimated ? "past_estimated" : "overdue")
                              : date < from ? "earlier"
                              : date <= to  ? "selected"
                                            : "";
      // Must come before the map is touched: `sections[""]` would create a sixth section.
      if (key.empty()) continue;  // after the window
      Section& s = sections[key];
      s.amount += bill->remaining();
      (estimated || date.empty() ? s.estimated : s.recorded) += bill->remaining();
      ++s.count;
      // A section first met for this supplier starts with a null list, which the next line turns
      // into an array, so the checks and appends that follow work on one type.
      auto& [amount, entries] = mine[key];
      if (entries.is_null()) entries = Json::array();
      amount += bill->remaining();
      // The voucher alone would not tell two bills of one voucher apart, so the bill's name is
      // part of the id.
      std::string id = bill->voucherGuid + "|" + bill->name;
      if (sw.repeatedInvoiceKey && !entries.empty()) id = entries[0]["entry_id"].get<std::string>();
      entries.push_back({{"company_guid", c}, {"ledger_guid", p.guid}, {"entry_id", id}, {"amount", rupees(bill->remaining())},
                         {"voucher_guid", bill->voucherGuid}, {"payment_date", date}, {"estimated", estimated}, {"transfer", false},
                         {"label", bill->opening ? "Opening bill " + bill->name : "Bill " + bill->name},
                         {"basis", date.empty() ? "No bill date to time it by" : estimated ? "Estimated from the usual 30 days" : "Recorded credit terms"},
                         {"supplier", p.name}, {"reference", bill->name}, {"reference_label", bill->name},
                         {"voucher_number", bill->voucherNumber}, {"voucher_date", bill->date},
                         {"due_date_journey", {{"bill_date", bill->date}, {"due_date", date}, {"basis", estimated ? "habit" : "bill_terms"}}}});
    }
    for (auto& [key, got] : mine) {
      // The count is read first because the entries are moved out in the statement below.
      const std::size_t n = got.second.size();
      sections[key].parties.push_back({{"company_guid", sw.otherCompany ? std::string("another-company") : c}, {"ledger_guid", p.guid},
                                       {"supplier", p.name}, {"amount", rupees(got.first)},
                                       {"count", sw.countOffByOne ? n + 1 : n}, {"entries", std::move(got.second)}});
    }
  }
  Json out = Json::object();
  // All five sections go into the reply, with zero amounts and an empty list where no bill fell in
  // them.
  for (const char* k : {"selected", "overdue", "past_estimated", "earlier", "unknown"}) {
    Section& s = sections[k];
    out[k] = {{"amount", rupees(s.amount)}, {"recorded", rupees(s.recorded)}, {"estimated", rupees(s.estimated)}, {"count", s.count},
              {"reason", std::string(k) == "unknown" ? "These bills have no date to time a payment by." : ""},
              {"parties", std::move(s.parties)}};
  }
  Json reply{{"question_id", "payables.payments_due"},
             {"selections", {{"company_guid", c}, {"as_on", asOn}, {"ledger_guid", ledgerAsked.empty() ? Json(nullptr) : Json(ledgerAsked)},
                             {"from_ymd", from}, {"to_ymd", to}}},
             {"state", "available"}, {"reason", ""}, {"set_aside", Json::array()}, {"sections", std::move(out)}};
  // The ready-made periods start at the as-on day whatever window was asked.
  reply["quick_periods"] = Json::array({{{"from_ymd", asOn}, {"to_ymd", addDays(asOn, 7)}, {"label", "Next 7 days"}},
                                        {{"from_ymd", asOn}, {"to_ymd", addDays(asOn, 30)}, {"label", "Next 30 days"}}});
  reply["field_info"] = {{"selected", "Bills whose payment date falls in the chosen dates."},
                         {"estimated", "Dates estimated from the usual 30 days where a bill has no credit terms."}};
  return reply;
}

namespace {

// Every line of each counting voucher of the period that has a line on one of the named ledgers ($4, a JSON
// list), by ledger, in date order.
const char* const kBillingLinesSql =
    "WITH named AS (SELECT jsonb_array_elements_text($4::jsonb) AS name),"
    " touched AS (SELECT DISTINCT l.scope FROM books_stored($1, 'voucher_ledger_entries') l JOIN named n ON n.name ="
    " l.line_ledger"
    "  )"
    " SELECT v.key, v.row->>'date', coalesce(v.row->>'voucher_number', ''), coalesce(v.row->>'voucher_type', ''),"
    "  v.voucher_class, l.line_ledger, sum(coalesce(l.line_paise, 0))::bigint::text"
    " FROM books_vouchers($1, $2, $3) v JOIN touched t ON t.scope = v.key"
    " JOIN books_stored($1, 'voucher_ledger_entries') l ON l.scope = v.key"
    " WHERE v.counts GROUP BY v.id, 1, 2, 3, 4, 5, 6 ORDER BY 2, v.id, 6";


// Of the vouchers named ($2, a JSON list), the purchases that carry a GST duty line, with their book date: only
// the vouchers of bills old enough are looked at, off the rows' keys.
const char* const kGstPurchasesSql =
    "WITH gst AS (SELECT row->>'name' AS name FROM books_stored($1, 'ledgers') WHERE coalesce(row->>'tax_type', '') ="
    " 'GST'),"
    " asked AS (SELECT jsonb_array_elements_text($2::jsonb) AS key)"
    " SELECT v.key, v.row->>'date' FROM books_stored($1, 'vouchers') v JOIN asked a ON a.key = v.key"
    " LEFT JOIN books_voucher_types($1) t ON t.name = v.row->>'voucher_type'"
    " WHERE books_voucher_class(coalesce(t.base_type, v.row->>'voucher_type', '')) = 'purchase'"
    "  AND EXISTS (SELECT 1 FROM books_stored($1, 'voucher_ledger_entries') l JOIN gst g ON g.name = l.line_ledger"
    " WHERE l.scope = v.key)";

// One voucher with its lines gathered. The query sums by ledger, so a ledger appears once in
// `lines` even if the voucher names it several times.
struct BillingVoucher {
  std::string key, date, number, type, cls;
  std::vector<std::pair<std::string, std::int64_t>> lines;  // ledger, signed paise (credit positive)
};

}  // namespace

// Adds up purchases and debit notes by supplier and by what was bought. With no supplier asked the
// detail is a row for each supplier; with one asked it is his vouchers. The summary and the
// categories are worked out the same way in both cases.
Json supplierBilling(pg_conn* conn, const Json& request, const PayablesPagesSwitches& sw) {
  const std::string c = presentText(request, "company_guid"), from = requiredCalendarDayOf(request, "from_ymd"), to = requiredCalendarDayOf(request, "to_ymd");
  if (to < from) throw IngestRefusalError(400, "invalid_request", "to_ymd is before from_ymd");
  const std::string ledgerAsked = textOf(request, "ledger_guid");
  const books_model::Books model(conn, c);  // refuses a looping group tree
  Json reply{{"question_id", "supplier.billing"},
             {"selections", {{"company_guid", c}, {"from_ymd", from}, {"to_ymd", to},
                             {"ledger_guid", ledgerAsked.empty() ? Json(nullptr) : Json(ledgerAsked)}}},
             {"field_info", {{"billed", "Purchase bills and bookings credited to the supplier, tax included as recorded."},
                             {"returns", "Debit notes: what went back to the supplier."},
                             {"unclassified", "Journals to the supplier whose purpose is not clear stay outside the totals."}}}};
  std::map<std::string, std::string> primaryOf;
  std::map<std::string, std::string> guidOf = creditorGuids(conn, model, c, ledgerAsked, &primaryOf);  // creditor name: GUID
  // Refused as unavailable when the supplier asked for is not a creditor. A company with no
  // creditors at all goes on and gets an available answer with zero totals.
  if (!ledgerAsked.empty() && guidOf.empty()) {
    reply["state"] = "unavailable";
    reply["reason"] = "This supplier is not among the company's creditors.";
    reply["vouchers"] = Json::array();
    return reply;
  }
  // Sent to the query as one JSON list in a single bound value, so ledger names do not become part
  // of the SQL text.
  Json names = Json::array();
  for (const auto& [name, guid] : guidOf) names.push_back(name);
  std::vector<BillingVoucher> vouchers;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kBillingLinesSql, {c, from, to, names.dump()})) {
    const std::string key = r[0].value_or("");
    // Comparing with the last voucher alone is enough because the query orders by date and voucher
    // id, which puts the lines of one voucher next to each other.
    if (vouchers.empty() || vouchers.back().key != key)
      vouchers.push_back({key, r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""), {}});
    vouchers.back().lines.emplace_back(r[5].value_or(""), std::stoll(r[6].value_or("0")));
  }

  struct Supplier {
    std::int64_t billed = 0, returns = 0;
    std::int64_t bills = 0, returnCount = 0;
  };
  std::map<std::string, Supplier> bySupplier;
  // The vouchers are kept as a set, so one that credits two suppliers counts once under its group.
  struct Category {
    std::int64_t paise = 0;
    std::set<std::string> vouchers;
  };
  std::map<std::string, Category> categories;
  std::int64_t billed = 0, returns = 0, bills = 0, returnCount = 0, unclassified = 0, unclassifiedCredit = 0, unclassifiedDebit = 0;
  Json entries = Json::array();
  std::optional<BillJourneyBuilder> journeys;
  // Journeys appear in voucher detail, so they are built when one supplier is asked. His is then
  // the entry in `guidOf`, and an empty map has already been answered above.
  if (!ledgerAsked.empty()) journeys.emplace(std::move(BillJourneyBuilder::forLedger(conn, c, guidOf.begin()->first, {to}).front()));
  for (const BillingVoucher& v : vouchers) {
    // The largest counter-ledger group of a bill names what it bought.
    std::map<std::string, std::int64_t> counter;
    // Debit lines are negative, so subtracting them gives positive sums. A bill of 118,000 with
    // 100,000 of purchases and 18,000 of tax gives those two groups, and the purchases name it. A
    // ledger with no primary group goes under "Other ledgers".
    for (const auto& [ledger, paise] : v.lines)
      if (!guidOf.count(ledger) && paise < 0) counter[primaryOf.count(ledger) && !primaryOf[ledger].empty() ? primaryOf[ledger] : std::string("Other ledgers")] -= paise;
    std::string topCategory;
    // Of two equal groups the first by name stays, since a later one must be larger to replace it.
    for (const auto& [group, paise] : counter)
      if (topCategory.empty() || paise > counter[topCategory]) topCategory = group;
    for (const auto& [ledger, paise] : v.lines) {
      const auto g = guidOf.find(ledger);
      if (g == guidOf.end()) continue;
      // This makes an entry for a supplier with nothing but journals or payments too; the rows
      // below leave him out by his counts.
      Supplier& s = bySupplier[ledger];
      std::string label, category, reason;
      if (v.cls == "purchase") {
        billed += paise, s.billed += paise, ++bills, ++s.bills;
        // The debit side is shared out over all its groups, tax included, while the voucher's own
        // label carries the largest group alone.
        for (const auto& [group, amount] : counter) {
          categories[group].paise += amount;
          categories[group].vouchers.insert(v.key);
        }
        label = "Purchase bill";
        category = topCategory;
      } else if (v.cls == "debit_note") {
        // A debit note stands as a negative amount on the supplier, so subtracting it makes
        // returns a positive total: -5,900 adds 5,900.
        returns -= paise, s.returns -= paise, ++returnCount, ++s.returnCount;
        label = "Debit note";
        category = "Return to supplier";
      } else if (v.cls == "other") {
        // The two directions are kept apart, since adding them with their signs would let a credit
        // and a debit journal cancel out and hide both.
        ++unclassified;
        (paise > 0 ? unclassifiedCredit : unclassifiedDebit) += paise > 0 ? paise : -paise;
        label = "Journal";
        reason = "Not a purchase or a debit note: kept outside billed totals.";
      } else {
        continue;  // payments, receipts and sales are not billing
      }
      // Comes after the totals, so vouchers count in the summary even when their detail is not
      // listed.
      if (ledgerAsked.empty()) continue;
      Json e{{"company_guid", sw.otherCompany ? c + "-other" : c}, {"ledger_guid", g->second}, {"voucher_guid", v.key},
             {"label", label}, {"voucher_type", v.type}, {"voucher_number", v.number}, {"voucher_date", v.date},
             {"amount", rupees(paise)}, {"posted_amount", rupees(paise)}, {"category_label", category}, {"reason", reason},
             {"supplier_name", ledger}};
      if (v.cls == "purchase" && journeys)
        for (const BookBill* b : journeys->book().billsOf(ledger))
          if (b->voucherGuid == v.key)
            if (Json j = journeys->journey(ledger, b->name); j.is_object()) {
              // Stops at the first bill of the voucher that has a journey; a bill without one lets
              // the search go on.
              e["due_date_journey"] = std::move(j);
              break;
            }
      entries.push_back(std::move(e));
    }
  }
  Json rows = Json::array();
  // Copied to a vector because a map cannot be put in another order. The largest net billing comes
  // first, and equal ones stay in name order.
  std::vector<std::pair<std::string, Supplier>> ordered(bySupplier.begin(), bySupplier.end());
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.second.billed - a.second.returns > b.second.billed - b.second.returns; });
  for (const auto& [name, s] : ordered)
    if (s.bills + s.returnCount > 0)
      rows.push_back({{"company_guid", sw.otherCompany ? c + "-other" : c}, {"ledger_guid", guidOf[name]}, {"supplier_name", name},
                      {"billed_amount", rupees(s.billed)}, {"returns_amount", rupees(s.returns)},
                      {"net_billed_amount", rupees(s.billed - s.returns)}, {"bill_count", s.bills}, {"return_count", s.returnCount}});
  Json cats = Json::array();
  for (const auto& [group, cat] : categories)
    cats.push_back({{"label", group}, {"amount", rupees(cat.paise)}, {"voucher_count", cat.vouchers.size()}});
  reply["state"] = "available";
  reply["reason"] = "";
  if (!ledgerAsked.empty()) reply["supplier_name"] = guidOf.begin()->first;
  reply["coverage_note"] = "Purchase bills and debit notes booked to suppliers from " + from + " to " + to + ".";
  reply["summary"] = {{"billed_amount", rupees(billed)}, {"returns_amount", rupees(returns)}, {"net_billed_amount", rupees(billed - returns)},
                      {"bill_count", bills}, {"return_count", returnCount}, {"unclassified_count", unclassified},
                      {"unclassified_credit_amount", rupees(unclassifiedCredit)}, {"unclassified_debit_amount", rupees(unclassifiedDebit)}};
  // The supplier rows are given for the whole company and left empty for a single supplier, whose
  // figures are already in the summary.
  reply["supplier_rows"] = ledgerAsked.empty() ? std::move(rows) : Json::array();
  reply["category_rows"] = std::move(cats);
  reply["vouchers"] = std::move(entries);
  return reply;
}

// Finds old bills in two steps: the bill date picks the vouchers worth reading, then the voucher's
// own date in the books decides. A second list names suppliers whose open bills come to more than
// their closing.
Json itcUnpaidReview(pg_conn* conn, const Json& request, const PayablesPagesSwitches& sw) {
  const std::string c = presentText(request, "company_guid"), asOn = requiredCalendarDayOf(request, "as_on");
  const std::string ledgerAsked = textOf(request, "ledger_guid");
  books_model::refuseGroupLoop(conn, c);
  std::vector<PartyClosing> parties = partyClosings(conn, c, asOn, "Sundry Creditors");
  std::vector<std::string> names;
  for (const PartyClosing& p : parties)
    if (ledgerAsked.empty() || p.guid == ledgerAsked) names.push_back(p.name);
  // Unpaid as Tally's bill references say: money that names no bill stays on account.
  const BillBook book = BillBook::readLedgers(conn, c, asOn, names, false);
  // The vouchers of the bills open more than 180 days, and of those the GST purchases with their book date.
  Json old = Json::array();
  std::string latest;
  for (const BookBill& b : book.bills()) {
    // Opening bills and bills without a voucher are passed over, as there is no purchase to look
    // up for them. An age of exactly 180 days is not enough. A voucher with two such bills is
    // listed twice, which the map below reduces to one date.
    if (!b.debit && !b.opening && b.remaining() > 0 && !b.voucherGuid.empty() && daysBetween(b.date, asOn) > 180) old.push_back(b.voucherGuid);
  }
  // The latest counting entry of the books up to the day.
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn, "SELECT max(voucher_day) FROM books_stored($1, 'vouchers') WHERE voucher_day <= $2", {c, asOn}))
    latest = r[0].value_or("");
  std::map<std::string, std::string> bookDate;
  // The query returns GST purchases alone, so whether a voucher is in this map is itself the test
  // used below.
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kGstPurchasesSql, {c, old.dump()})) bookDate[r[0].value_or("")] = r[1].value_or("");
  Json rows = Json::array(), review = Json::array();
  for (const PartyClosing& p : parties) {
    if (!ledgerAsked.empty() && p.guid != ledgerAsked) continue;
    std::int64_t open = 0, unreferenced = 0;
    for (const BookBill* b : book.billsOf(p.name)) {
      if (b->debit || b->remaining() <= 0) continue;
      // Adds up each open bill, old or not and with GST or without, because the sum is compared
      // with the whole closing below.
      open += b->remaining();
      const auto d = bookDate.find(b->voucherGuid);
      if (d == bookDate.end()) continue;
      // The age is measured again from the book date. On 20240710 a bill dated 20240101 is 191
      // days old and passes the first step, but if it was booked on 20240115 it is 177 days old
      // and gets no row.
      const std::int64_t age = daysBetween(d->second, asOn);
      if (age <= 180) continue;
      Json row{{"company_guid", sw.otherCompany ? c + "-other" : c}, {"ledger_guid", p.guid}, {"supplier", p.name},
               {"review_reasons", Json::array({"Unpaid more than 180 days after its book date."})},
               {"reference", b->name}, {"voucher_guid", b->voucherGuid}, {"source", "tally_bill_reference"},
               {"book_date", d->second}, {"age_days", age}, {"unpaid_amount", rupees(b->remaining())},
               {"supplier_invoice_number", b->name}, {"ledger_balance", rupees(p.paise)}};
      rows.push_back(std::move(row));
    }
    // Money paid on account that no bill takes: whether it settles an old bill is for a person to check.
    unreferenced = open - p.paise;
    if (unreferenced > 0)
      review.push_back({{"company_guid", c}, {"ledger_guid", p.guid}, {"supplier", p.name},
                        {"review_reasons", Json::array({"Payments or adjustments not matched to bills."})},
                        {"unapplied_amount", rupees(unreferenced)}, {"ledger_balance", rupees(p.paise)}});
  }
  // Rows are made for ages above 180 alone, so this switch gives the first row an age the loop
  // above does not produce.
  if (sw.ageAtLimit && !rows.empty()) rows[0]["age_days"] = 180;
  // `state` goes by the old bills alone, so review rows by themselves leave it at "zero". It has
  // to stand ahead of `rows` in the list, which moves the array out.
  Json reply{{"question_id", "payables.itc_unpaid_review"},
             {"scope", {{"company_guid", c}, {"as_on", asOn}, {"ledger_guid", ledgerAsked.empty() ? Json(nullptr) : Json(ledgerAsked)}}},
             {"state", rows.empty() ? "zero" : "available"}, {"itc_status", "not_verified"}, {"itc_reversal_amount", nullptr},
             {"rows", std::move(rows)}, {"review_rows", std::move(review)},
             {"field_info", {{"rows", "GST purchase bills still open in Tally's bill references more than 180 days after their book date."},
                             {"review_rows", "Suppliers with payments on account that no bill reference takes."}}},
             {"reason", nullptr}};
  reply["book_coverage"] = {{"company_guid", c}, {"books_end_ymd", latest.empty() ? Json(nullptr) : Json(latest)}};
  return reply;
}

void registerPayablesPagesRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  using Call = Json (*)(pg_conn*, const Json&, const PayablesPagesSwitches&);
  // The handler holds its own share of `cloud` and reads the switches at each call, so a switch
  // changed later takes effect without registering again. `standin` is held by reference, which is
  // enough because `route` is not used after this function returns.
  const auto route = [&standin, cloud](const char* name, Call call) {
    addCompanyReadRoute(standin, cloud, {.name = name, .companyKey = "company_guid", .fixtureWhenUnsynced = true},
                        [cloud, call](pg_conn* conn, const Json& body) { return call(conn, body, cloud->payablesPages); });
  };
  route("getFinalSupplierClosingComposition", &supplierClosingComposition);
  // Registered apart from the others because this handler returns finished text, not a Json value,
  // and so does not fit `Call`.
  addCompanyReadTextRoute(standin, cloud, {.name = "getFinalSupplierPaymentPriority", .companyKey = "company_guid", .fixtureWhenUnsynced = true},
                          [cloud](pg_conn* conn, const Json& body) {
                            return supplierPaymentPriorityText(conn, body, cloud->payablesPages);
                          });
  route("getFinalPaymentsDue", &paymentsDue);
  route("getFinalSupplierBilling", &supplierBilling);
  route("getFinalItcUnpaidReview", &itcUnpaidReview);
}

void wirePayablesPagesRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerPayablesPagesRoutes(s, r.ingest);
}

}  // namespace cloud_standin
