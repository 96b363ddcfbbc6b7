/*
 * Builds the JSON replies about a single cash, bank or expense ledger: balances, pages of entries,
 * monthly charts and groups by side. A request goes through readAsk, which yields the ledger, the
 * period and a fingerprint of the books; an identity check or a fingerprint comparison then
 * decides whether figures are worked out at all. Amounts stay in integer paise, with credits
 * positive and debits negative, until they are written out as text. Follow-up reads send back the
 * fingerprint of the earlier reply, so pages or details from two states of the books are not
 * mixed. Functions that return early still give a reply with a state the caller can show.
 */
#include "standins/cloud/ingest/ledger_snapshot_routes.h"
#include "standins/cloud/ingest/ledger_snapshot_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "core/reply_check.h"

#include <libpq-fe.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string_view>

namespace ledger_snapshot_rows {

// A cash or bank ledger's identity, or an unavailable reply for one that is not.
bool cashBankIdentity(const Ask& a, Json& reply) {
  // An empty root marks a known ledger that is neither cash nor bank, so the two refusals differ
  // only in their reason. Callers must stop on false, because the reply then has no identity.
  if (!a.known || a.root.empty()) {
    reply["state"] = "unavailable";
    reply["reason"] = a.known ? "This ledger is not a cash or bank ledger." : "This ledger is not in the synced books.";
    return false;
  }
  reply["state"] = "available";
  // Only the root Cash-in-Hand gives the kind cash. A ledger with another non-empty root is
  // reported as bank, overdraft accounts included.
  reply["identity"] = {{"company_guid", a.company}, {"ledger_guid", a.guid}, {"kind", a.root == "Cash-in-Hand" ? "cash" : "bank"},
                       {"ledger_name", a.name}, {"root_group", a.root}};
  return true;
}

Json cashBankSnapshot(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  Json reply = base(a, "ledger.cash_bank.snapshot");
  reply["data_fingerprint"] = a.fingerprint;
  if (!cashBankIdentity(a, reply)) return reply;
  const Json type = json::present(request, "bank_account_type") ? json::member(request, "bank_account_type") : Json();
  // The two bank roots have opposite defaults. A ledger under Bank OD A/c is shown as a credit
  // account unless the request says bank, while one under Bank Accounts is shown so only when the
  // request says cc. A cash ledger never is, whatever type was sent.
  const bool asCc = (a.root == "Bank OD A/c" && !json::textIs(type, QStringLiteral("bank"))) ||
                    (a.root == "Bank Accounts" && json::textIs(type, QStringLiteral("cc")));
  if (!type.is_null()) reply["bank_account_type"] = type;
  const Totals totals = totalsOf(conn, a);
  const Paise opening = stored_rows::ledgerOpeningPaise(conn, a.company, a.name, a.from);
  const Paise debit = totals.debit, credit = totals.credit;
  // Debit and credit are positive totals, while the balances are signed with debit below zero.
  // With an opening of -1000 paise, a debit of 500 and a credit of 200, the closing is -1300,
  // which means 1300 paise in hand.
  const Paise closing = opening - debit + credit;
  // Adds a figure with the sign turned, because money held is a debit and so negative in the
  // books. A balance of -1300 paise goes out here as plus 1300.
  const auto withCash = [](Paise p) {
    Json b = balance(p);
    b["signed_cash_amount"] = moneyText(-p);
    return b;
  };
  reply["balances"] = {{"opening", withCash(opening)}, {"closing", withCash(closing)}, {"period_debit", moneyText(debit)},
                       {"period_credit", moneyText(credit)}};
  // The four bars share one scale. The balances can have either sign, so their sizes are compared,
  // and no bar then measures more than the largest. For opening -200, debit 500, credit 300 and
  // closing -400, the scale is 500.
  const Paise largest = std::max<Paise>({Paise(std::llabs(opening)), debit, credit, Paise(std::llabs(closing))});
  // A closing above zero is a credit balance, so more has gone out than the account held. Only
  // then is there a caption, and its wording follows asCc; otherwise it is null.
  reply["presentation"] = {
      {"negative_caption", closing > 0 ? Json(asCc ? "Overdraft used" : "Negative book balance") : Json()},
      {"bar_fractions",
       {{"opening", share(opening, largest)}, {"receipts", share(debit, largest)}, {"payments", share(credit, largest)},
        {"closing", share(closing, largest)}}}};
  reply["field_info"] = kLedgerFieldInfo;
  reply["bank_cc"] = asCc ? ccBlock(conn, a, totals, opening, closing, type) : Json();
  return reply;
}

// The full ledger a page at a time from the continuation's offset, with running balances from the opening.
void fullLedgerPages(pg_conn* conn, const Ask& a, const Json& request, std::int64_t pageSize, Json& reply) {
  std::int64_t offset = 0;
  // Without a continuation the read starts at 0. With one, its fingerprint has to match the
  // present books, because an offset counted in other books could repeat or skip vouchers; a
  // mismatch ends the request with a 409. A missing or negative offset counts as 0.
  if (const Json* c = json::present(request, "continuation")) {
    if (!json::textIs(*c, "data_fingerprint", QString::fromStdString(a.fingerprint)))
      throw IngestRefusalError(409, "books_changed", "The books changed since this ledger was read.");
    offset = std::max<std::int64_t>(0, json::integer(*c, "offset").value_or(0));
  }
  const Totals totals = totalsOf(conn, a);
  const Paise opening = stored_rows::ledgerOpeningPaise(conn, a.company, a.name, a.from);
  const Paise closing = opening - totals.debit + totals.credit;
  // With 250 vouchers and a page size of 100, offset 100 ends at 200 and gives a continuation,
  // while offset 200 ends at 250 and gives null. An offset at or past the count skips the query
  // and returns no rows.
  const std::int64_t n = totals.vouchers, end = std::min(n, offset + pageSize);
  Json rows = Json::array();
  for (const VoucherRow& v : offset < n ? voucherPage(conn, a, offset, pageSize, false) : std::vector<VoucherRow>{}) {
    // The row carries the movement within the period, so the opening is added to get a true
    // balance. This is what lets a later page start without reading the earlier ones.
    const Paise running = opening + v.running;
    rows.push_back(Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"voucher_guid", v.voucher},
                        {"date", v.date}, {"voucher_details", {{"voucher_type", v.type}, {"voucher_number", v.number}}},
                        {"counter_ledger_names", v.others}, {"debit", moneyText(v.debit)}, {"credit", moneyText(v.credit)},
                        {"running_balance", balance(running)}});
  }
  reply["ledger"] = {{"company_guid", a.company}, {"ledger_guid", a.guid}, {"opening", balance(opening)},
                     {"closing", balance(closing)}};
  reply["field_info"] = kLedgerFieldInfo;
  // Set after the shared texts are copied in, so the extra entry lands in this reply and is not
  // overwritten by them.
  reply["field_info"]["running_balance"] =
      "The opening balance with every voucher of the period up to and including this one, in date order.";
  reply["entries"] = {{"company_guid", a.company}, {"ledger_guid", a.guid}, {"rows", std::move(rows)},
                      {"explanations",
                       {{"rows.debit", "The voucher's debit to this ledger."},
                        {"rows.credit", "The voucher's credit to this ledger."}}},
                      {"total_count", n},
                      {"offset", offset},
                      {"continuation", end < n ? Json{{"offset", end}, {"data_fingerprint", a.fingerprint}} : Json()},
                      {"data_fingerprint", a.fingerprint}};
}

Json cashBankLedger(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  Json reply = base(a, "ledger.cash_bank.ledger");
  if (!cashBankIdentity(a, reply)) return reply;
  fullLedgerPages(conn, a, request, 100, reply);
  // Replaces the general wording with wording about money in and out. It has to follow
  // fullLedgerPages, which assigns the whole entries object and would discard an earlier value.
  reply["entries"]["explanations"] = {
      {"rows.debit", "Money into this ledger by the voucher: a receipt, deposit or transfer in."},
      {"rows.credit", "Money out of this ledger by the voucher: a payment, withdrawal or transfer out."}};
  return reply;
}

// Looks up one voucher's debit and credit on this ledger for a reader who already holds a
// snapshot. If the books moved on, the state is changed and rows is empty; an unknown ledger gives
// available with no rows.
Json voucherCheck(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  const std::string voucher = field(request, "voucher_guid");
  Json reply{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"period_from", a.from}, {"period_to", a.to},
             {"exact_voucher_guid", voucher}, {"rows", Json::array()}};
  if (field(request, "parent_data_fingerprint") != a.fingerprint) {
    reply["state"] = "changed";
    return reply;
  }
  reply["state"] = "available";
  if (!a.known) return reply;
  std::vector<std::string> params = periodParams(a);
  params.push_back(voucher);
  // The voucher guid is compared once more against the one asked, so a row for a different voucher
  // does not reach the reply.
  for (const TextRow& r : stored_rows::textRows(conn, kOneVoucherSql, params))
    if (const VoucherRow v{r[1].value_or(""), r[0].value_or(""), {}, {}, {}, paiseOf(r[2]), paiseOf(r[3])}; v.voucher == voucher)
      reply["rows"].push_back(Json{{"voucher_guid", v.voucher}, {"company_guid", a.company}, {"ledger_guid", a.guid},
                                   {"voucher_date", v.date}, {"debit", moneyText(v.debit)}, {"credit", moneyText(v.credit)}});
  return reply;
}

// Receipts are the debits of a cash or bank ledger and payments its credits, so the side is
// translated before the groups are read. Another side is refused with a 400, and an unknown ledger
// gets unavailable with an empty list.
Json movementGroups(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  const std::string side = field(request, "side");
  if (side != "receipts" && side != "payments") throw IngestRefusalError(400, "invalid_request", "side must be receipts or payments");
  Json reply{{"state", a.known ? "available" : "unavailable"}, {"side", side}, {"selections", a.selections},
             {"data_fingerprint", a.fingerprint}, {"party_month_groups", Json::array()}};
  if (a.known)
    reply["party_month_groups"] =
        cloud_standin::ledgerPartyMonths(conn, a.company, a.name, a.from, a.to, side == "receipts" ? "debit" : "credit");
  return reply;
}

Json activityPage(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  const Json& c = json::member(request, "continuation");
  Json reply{{"selections", a.selections}, {"data_fingerprint", a.fingerprint}};
  // A stale continuation is answered here with the state changed, not with the 409 that
  // fullLedgerPages throws, so the reader of this reply has to look at the state.
  if (!json::textIs(c, "data_fingerprint", QString::fromStdString(a.fingerprint)) || !a.known) {
    reply["state"] = "changed";
    return reply;
  }
  const std::int64_t offset = std::max<std::int64_t>(0, json::integer(c, "offset").value_or(0));
  const std::int64_t n = totalsOf(conn, a).vouchers;
  const Json type = json::member(request, "bank_account_type");
  reply["state"] = "available";
  reply["offset"] = offset;
  reply["latest_activity"] = activityPageRows(conn, a, offset);
  reply["voucher_count"] = n;
  // Pages advance by 5, which must equal the number of rows activityPageRows returns or rows would
  // repeat or go missing. With 12 vouchers, offset 5 continues at 10, and offset 10 gives null
  // since 15 is past the end.
  reply["continuation"] = offset + 5 < n ? continuationAt(a, offset + 5, type) : Json();
  return reply;
}

Json accountTypeClue(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  // Suggests a credit account only while the closings examined are above zero, that is, in credit.
  // A single day closing at zero or in debit turns the suggestion off for good, and an unknown
  // ledger starts with it off.
  bool overdrawn = a.known;
  if (a.known) {
    const Paise opening = stored_rows::ledgerOpeningPaise(conn, a.company, a.name, a.from);
    for (const auto& c : dailyClosings(dayNets(conn, a), a, opening)) overdrawn = overdrawn && c.second > 0;
  }
  return Json{{"state", "available"}, {"suggest_cc", overdrawn}, {"basis", "daily_closing_selected_period"},
              {"selections", a.selections}};
}

// Expense.

bool expenseIdentity(const Ask& a, Json& reply) {
  // The nature decides, not the direct parent group, which is passed on only as the group name.
  if (!a.known || a.nature != "Expenses") {
    reply["state"] = "unavailable";
    reply["message"] = a.known ? "This ledger is not an expense ledger." : "This ledger is not in the synced books.";
    return false;
  }
  reply["state"] = "available";
  reply["identity"] = {{"company_guid", a.company}, {"ledger_guid", a.guid}, {"ledger_name", a.name}, {"kind", "expense"},
                       {"group_name", a.parent}};
  return true;
}

// Lists the months from one day to another as six digits, both ends included, from dates written
// as year, month, day. From 20231115 to 20240210 it gives 202311, 202312, 202401 and 202402. The
// first month is added before the end is tested, so the list is never empty.
std::vector<std::string> monthsOf(const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  int y = std::atoi(from.substr(0, 4).c_str()), m = std::atoi(from.substr(4, 2).c_str());
  const std::string last = to.substr(0, 6);
  for (;;) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d%02d", y, m);
    out.emplace_back(buf);
    // Comparing as text works because both sides are six digits with leading zeros. Using >= also
    // ends the loop when the end month lies before the first.
    if (out.back() >= last) break;
    if (++m > 12) m = 1, ++y;
  }
  return out;
}

Json expenseSnapshot(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  Json reply = base(a, "ledger.expense.snapshot");
  if (!expenseIdentity(a, reply)) return reply;
  const Totals totals = totalsOf(conn, a);
  const Paise debit = totals.debit, credit = totals.credit;
  std::map<std::string, Paise> byMonth;
  for (const TextRow& r : stored_rows::textRows(conn, kMonthsSql, periodParams(a)))
    byMonth[r[0].value_or("")] -= paiseOf(r[1]);  // an expense is a debit
  const std::vector<std::string> months = monthsOf(a.from, a.to);
  // Both bounds start at 0, so the zero line is always inside the chart. Reading byMonth by key
  // also creates a zero for a month without entries, which gives that month a bar of its own.
  Paise low = 0, high = 0;
  for (const std::string& m : months) {
    low = std::min(low, byMonth[m]);
    high = std::max(high, byMonth[m]);
  }
  const double span = double(high - low);
  // Measures down from the top of the chart: high is 0 and low is 1. With months of 300 and -100
  // the span is 400, zero sits at 0.75, the first bar has height 0.75 and the second 0.25. A span
  // of 0 means each month is zero, and dividing by it is avoided.
  const auto from = [&](Paise v) { return span == 0 ? 1.0 : double(high - v) / span; };
  Json bars = Json::array();
  for (const std::string& m : months)
    bars.push_back(Json{{"month", m}, {"net_expense", moneyText(byMonth[m])}, {"y_fraction", from(byMonth[m])},
                        {"zero_fraction", from(0)}, {"height_fraction", span == 0 ? 0.0 : double(std::llabs(byMonth[m])) / span}});
  // The flag net_zero_activity separates a ledger whose debits and credits cancel out from one
  // with no lines at all; both show a net expense of zero.
  reply["summary"] = {{"net_expense", moneyText(debit - credit)}, {"expense_debit", moneyText(debit)}, {"expense_credit", moneyText(credit)},
                      {"has_credits", credit > 0}, {"voucher_count", totals.vouchers},
                      {"line_count", totals.lines}, {"net_zero_activity", totals.lines > 0 && debit == credit}};
  reply["chart"] = {{"min", moneyText(low)}, {"max", moneyText(high)}, {"zero_fraction", from(0)}};
  reply["data_fingerprint"] = a.fingerprint;
  reply["months"] = std::move(bars);
  return reply;
}

// Returns text instead of a Json value, so a long list of groups need not be parsed and written
// again. An unknown ledger is answered as changed, like a stale fingerprint.
std::string expenseGroups(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  const std::string side = field(request, "side");
  if (side != "debit" && side != "credit") throw IngestRefusalError(400, "invalid_request", "side must be debit or credit");
  Json reply{{"selections", a.selections}, {"data_fingerprint", a.fingerprint}, {"filter", {{"side", side}}}};
  if (field(request, "parent_data_fingerprint") != a.fingerprint || !a.known) {
    reply["state"] = "changed";
    return reply.dump();
  }
  reply["state"] = "available";
  // Every entry of the side is in the groups: their text goes in as it was written.
  std::string text = reply.dump();
  // Takes off the closing brace so that groups can be added as one more key. The leading comma is
  // right only because the object already has keys, and the groups text must itself be a complete
  // JSON value, as nothing parses it here.
  text.pop_back();
  text += ",\"groups\":";
  text += cloud_standin::ledgerPartyMonthsText(conn, a.company, a.name, a.from, a.to, side);
  text += '}';
  return text;
}

Json expenseEntries(pg_conn* conn, const Json& request) {
  const Ask a = readAsk(conn, request);
  Json reply = base(a, "ledger.expense.entries");
  if (field(request, "parent_data_fingerprint") != a.fingerprint) {
    reply["state"] = "changed";
    reply["message"] = "The books changed since this snapshot was read.";
    return reply;
  }
  if (!expenseIdentity(a, reply)) return reply;
  const std::string side = field(request, "side");
  if (side != "all" && side != "debit" && side != "credit")
    throw IngestRefusalError(400, "invalid_request", "side must be all, debit or credit");
  const Json month = json::present(request, "month") ? json::member(request, "month") : Json();
  const std::string wanted = json::toStd(json::text(month));
  const std::int64_t offset = json::integer(request, "offset").value_or(0);
  // Pages are fixed at 100 entries, so 200 is accepted while 150 or -100 is refused.
  if (offset < 0 || offset % 100 != 0) throw IngestRefusalError(400, "invalid_request", "offset must be a multiple of 100");
  std::vector<std::string> params = periodParams(a);
  params.push_back(side);
  params.push_back(wanted);
  // The page query takes the same parameters plus the offset. The shorter list is kept for the
  // count query, so both select by the same side and month.
  std::vector<std::string> pageParams = params;
  pageParams.push_back(std::to_string(offset));
  // Each entry as a voucher row of its own, so the voucher's number, type and other ledgers come with it.
  std::vector<VoucherRow> entries;
  std::vector<std::pair<Paise, std::string>> lines;  // each entry's amount and id
  // Each page row repeats the full count, so -1 survives only when the page had no rows. The count
  // is then read by a second query, which lets a page past the end still report the right total.
  std::int64_t n = -1;
  for (const TextRow& r : stored_rows::textRows(conn, kEntryPageSql, pageParams)) {
    VoucherRow v;
    v.date = r[1].value_or("");
    v.voucher = r[2].value_or("");
    entries.push_back(std::move(v));
    lines.emplace_back(paiseOf(r[0]), r[3].value_or(""));
    n = paiseOf(r[4]);
  }
  // A page past the end carries no count.
  if (n < 0) n = paiseOf(stored_rows::textRows(conn, kEntryCountSql, params).at(0)[0]);
  const std::int64_t end = std::min(n, offset + 100);
  // The pointers are taken only after the last push_back, since growing the vector would move the
  // rows and leave them dangling. Through them fillDetails completes the rows in place, before the
  // loop below reads them.
  std::vector<VoucherRow*> refs;
  for (VoucherRow& v : entries) refs.push_back(&v);
  fillDetails(conn, a, refs);
  Json rows = Json::array();
  for (size_t i = 0; i < entries.size(); ++i) {
    const VoucherRow& l = entries[i];
    const Paise paise = lines[i].first;
    // The two vectors are filled together, so index i means the same entry in both. A debit is
    // negative in the books but raises the expense: -12500 paise gets a plus prefix, the size
    // 12500 and the effect 12500.
    rows.push_back(Json{{"company_guid", a.company}, {"ledger_guid", a.guid}, {"voucher_guid", l.voucher},
                        {"entry_id", lines[i].second}, {"voucher_number", l.number}, {"voucher_type", l.type},
                        {"booking_date", l.date}, {"counter_ledger_names", l.others},
                        {"amount_prefix", paise < 0 ? "+" : "\xE2\x88\x92"}, {"amount", moneyText(std::llabs(paise))},
                        {"effect_amount", moneyText(-paise)}});
  }
  reply["rows"] = std::move(rows);
  reply["total_count"] = n;
  reply["offset"] = offset;
  reply["has_more"] = end < n;
  // With 230 entries, offset 100 gives next_offset 200, while offset 200 ends at 230 and leaves
  // the key out.
  if (end < n) reply["next_offset"] = end;
  reply["data_fingerprint"] = a.fingerprint;
  reply["filter"] = {{"side", side}};
  if (!month.is_null()) reply["filter"]["month"] = month;
  return reply;
}

}  // namespace ledger_snapshot_rows
