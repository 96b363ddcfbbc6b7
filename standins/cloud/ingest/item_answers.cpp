/*
 * Answers questions about one stock item, and about a customer's latest sales bill, out of the
 * stored rows. A request's fields are checked first, then its GUIDs are turned into names, because
 * stock lines and vouchers are matched by item and party name. One query then yields the item's
 * lines; most answers add them up into one entry per voucher, while the rate ranges work on the
 * lines themselves. Money stays in whole paise and quantity in whole thousandths until a figure is
 * written to the JSON. The functions at the end bind each reply to its route name and hand it the
 * switches that alter replies.
 */
#include "standins/cloud/ingest/item_answers.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cloud_standin {

namespace {

using stored_rows::TextRow;

// The item's stock lines on the counting vouchers of the classes asked, oldest first: voucher, date, number,
// type, class, party, unsigned value in paise, billed (else actual) quantity text, the line's discount and
// its rate as typed. The item's lines come off their index by item name, and each line's voucher by its key
// (a lateral look-up, which the planner cannot turn into a join over every voucher of the books).
const char* const kLinesSql =
    "SELECT v.key, v.row->>'date', coalesce(v.row->>'voucher_number', ''), coalesce(v.row->>'voucher_type', ''),"
    " books_voucher_class(coalesce(t.base_type, v.row->>'voucher_type', '')), coalesce(v.row->>'party_ledger_name', ''),"
    " round(abs(CASE WHEN jsonb_typeof(i.row->'amount') = 'number' THEN (i.row->>'amount')::numeric ELSE 0 END) * 100)"
    "  ::bigint::text,"
    " coalesce(nullif(i.row->>'billed_qty', ''), i.row->>'actual_qty', ''), coalesce(i.row->>'discount', ''),"
    " coalesce(i.row->>'rate', '')"
    " FROM (SELECT i.id, i.scope, i.row FROM books_stored($1, 'voucher_inventory_entries') i"
    "  WHERE i.row->>'stock_item_name' = $2 OFFSET 0) i"
    " CROSS JOIN LATERAL (SELECT v.id, v.key, v.row FROM books_stored($1, 'vouchers') v"
    "  WHERE v.key = i.scope LIMIT 1) v"
    " LEFT JOIN books_voucher_types($1) t ON t.name = v.row->>'voucher_type'"
    " WHERE v.row->>'date' >= $3 AND v.row->>'date' <= $4"
    "  AND books_counts(v.row)"
    "  AND books_voucher_class(coalesce(t.base_type, v.row->>'voucher_type', '')) = ANY($5::text[])"
    " ORDER BY v.row->>'date', v.id, i.id";

// A ledger of the company by its GUID: name and parent.
const char* const kLedgerSql =
    "SELECT row->>'name', coalesce(row->>'parent', '') FROM books_stored($1, 'ledgers')"
    " WHERE row->>'ledger_guid' = $2 LIMIT 1";
// Every ledger's GUID by name.
const char* const kLedgerGuidsSql =
    "SELECT row->>'name', coalesce(row->>'ledger_guid', '') FROM books_stored($1, 'ledgers')";

// A customer's latest counting sales bill on or before the day.
const char* const kLatestBillSql =
    "SELECT v.key, v.row->>'date', coalesce(v.row->>'voucher_number', ''), coalesce(v.row->>'party_ledger_name', '')"
    " FROM books_vouchers($1, '00000000', $3) v"
    " WHERE v.counts AND v.voucher_class = 'sales' AND v.row->>'party_ledger_name' = $2"
    " ORDER BY v.row->>'date' DESC, v.id DESC LIMIT 1";
// A voucher's ledger lines (amount in paise, credit positive) and its stock lines' total.
const char* const kBillLinesSql =
    "SELECT coalesce(l.line_ledger, ''), coalesce(l.line_paise, 0)::bigint::text FROM books_stored($1, 'voucher_ledger_entries') l"
    " WHERE l.scope = $2 ORDER BY l.id";
// Stands in for the sales value when a bill has no sales ledger line. Each line is made unsigned
// and rounded to paise before the sum, so -100.50 and 200 give 30050; an amount that is not a JSON
// number adds 0, and a voucher without stock lines still returns one row, "0".
const char* const kBillStockSql =
    "SELECT coalesce(sum(round(abs(CASE WHEN jsonb_typeof(i.row->'amount') = 'number'"
    "  THEN (i.row->>'amount')::numeric ELSE 0 END) * 100)), 0)::bigint::text FROM books_stored($1, 'voucher_inventory_entries') i"
    " WHERE i.scope = $2";

// One stock line joined with its voucher's fields. Value and quantity carry no sign, so whether a
// line is a sale or a return can be told from cls alone.
struct Line {
  std::string guid, date, number, type, cls, party, discount, rateText, unit;
  std::int64_t paise = 0;  // unsigned
  std::int64_t milli = 0;  // billed quantity in thousandths, unsigned
  bool hasQty = false;
  bool credit() const { return cls == "credit_note"; }
  // Paise over 100 divided by thousandths over 1000 comes to paise * 10 / milli: 25000 paise for
  // 12500 thousandths is 20.0 rupees a unit. Without a quantity the rate is null rather than a
  // division by zero.
  Json rate() const { return hasQty && milli > 0 ? Json(double(paise) * 10.0 / double(milli)) : Json(nullptr); }
  // Makes no check of its own, so it may be called only on lines with hasQty set. Both operands
  // are whole numbers that a double holds exactly in the usual range, so lines of the same true
  // rate get the very same double (5000 for 2500 and 10000 for 5000 both give 20.0). The rate
  // range relies on this when it compares rates with == and uses them as map keys.
  double rateValue() const { return double(paise) * 10.0 / double(milli); }
};

// "12.5 Nos" as 12500 thousandths in "Nos"; a text without a leading number has no quantity.
void readQuantity(Line& l, const std::string& t) {
  // Gathers the number without its grouping commas: "1,250.5 Kg" leaves "1250.5" here, which
  // becomes 1250500 thousandths in "Kg".
  std::string digits;
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  // A leading minus is stepped over and dropped, since quantities are held unsigned.
  if (i < t.size() && t[i] == '-') ++i;
  for (; i < t.size() && ((t[i] >= '0' && t[i] <= '9') || t[i] == '.' || t[i] == ','); ++i)
    if (t[i] != ',') digits += t[i];
  while (i < t.size() && t[i] == ' ') ++i;
  // Set before the early return, so a text without a number still keeps its words as the unit:
  // "Nos" gives the unit "Nos" and no quantity. An empty text gives an empty unit.
  l.unit = t.substr(i);
  if (digits.empty() || digits == ".") return;
  // Rounded rather than cut, because the binary product of a decimal text and 1000 may fall just
  // short of the whole number.
  l.milli = std::llabs(std::llround(std::strtod(digits.c_str(), nullptr) * 1000.0));
  // A quantity written as 0, or one that rounds to 0 thousandths, counts as none. This ties hasQty
  // to milli > 0, which the rate divisions depend on.
  l.hasQty = l.milli > 0;
}

// Runs kLinesSql and turns each row into a Line. Both days are included and are compared as text,
// so they must be yyyyMMdd; classes is a Postgres array literal such as "{sales,credit_note}". The
// result keeps the query's order of date, voucher id and line id, which callers use to tell the
// first and the latest.
std::vector<Line> linesOf(pg_conn* conn, const std::string& company, const std::string& item, const std::string& from,
                          const std::string& to, const char* classes) {
  std::vector<Line> out;
  // The values stand in the order of $1 to $5 in the query; swapping two of them would still run,
  // as all are passed as text.
  for (const TextRow& r : stored_rows::textRows(conn, kLinesSql, {company, item, from, to, classes})) {
    Line l;
    l.guid = r[0].value_or("");
    l.date = r[1].value_or("");
    l.number = r[2].value_or("");
    l.type = r[3].value_or("");
    l.cls = r[4].value_or("");
    l.party = r[5].value_or("");
    // The query has already rounded to a whole bigint, so plain base 10 digits arrive here and no
    // fraction is lost.
    l.paise = std::strtoll(r[6].value_or("0").c_str(), nullptr, 10);
    // Fills unit, milli and hasQty together from the billed quantity, or from the actual one where
    // the billed text is empty or absent.
    readQuantity(l, r[7].value_or(""));
    l.discount = r[8].value_or("");
    // Carried along only to be shown beside the worked rate; no calculation uses it.
    l.rateText = r[9].value_or("");
    out.push_back(std::move(l));
  }
  return out;
}

// The checks run in a needed order: length and digits first, since std::stoi throws on text that
// is not a number, and only then the calendar. "20230229" passes the first test and fails the
// second. "00000000" fails as well, so the open start the replies use inside can't come from a
// request.
bool isDay(const std::string& s) {
  if (s.size() != 8 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) return false;
  return QDate(std::stoi(s.substr(0, 4)), std::stoi(s.substr(4, 2)), std::stoi(s.substr(6, 2))).isValid();
}
// Steps by the calendar, so "20240131" gives "20240201". It is called only under the switches, to
// echo or plant a date one day past the one asked.
std::string nextDay(const std::string& ymd) {
  const QDate d = QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")).addDays(1);
  return d.toString(QStringLiteral("yyyyMMdd")).toStdString();
}
// Writes "20240405" as "5 April 2024" for the reason sentences, in English whatever the machine's
// locale. A text that is no day comes back unchanged.
std::string longDate(const std::string& ymd) {
  const QDate d = QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd"));
  return d.isValid() ? QLocale(QLocale::English).toString(d, QStringLiteral("d MMMM yyyy")).toStdString() : ymd;
}

// A field that is absent and one that is not a string look the same to callers: both read as empty
// text.
std::string textOf(const Json& request, const char* key) {
  const auto it = request.find(key);
  return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Refuses a field that is absent, empty or not a string, all with the same 400 answer naming the
// field.
std::string required(const Json& request, const char* key) {
  const std::string v = textOf(request, key);
  if (v.empty()) throw IngestRefusalError(400, "invalid_request", std::string(key) + " is required.");
  return v;
}
// An absent day reads as empty text, which isDay turns down, so it gets the same refusal as a
// badly written one.
std::string day(const Json& request, const char* key) {
  const std::string v = textOf(request, key);
  if (!isDay(v)) throw IngestRefusalError(400, "invalid_request", std::string(key) + " must be a yyyyMMdd day.");
  return v;
}

// The item's name; an item not of the company is refused.
std::string itemName(IngestStore& store, const std::string& company, const std::string& itemGuid) {
  // The GUID is the row's key among the stock items. The lines are then looked up by the name
  // returned here, so this has to come before linesOf.
  const std::optional<Json> item = store.rowWithKey(company, "stock_items", itemGuid);
  if (!item) throw IngestRefusalError(404, "not_found", "This item is not in this company.");
  return stored_rows::text(*item, "name");
}
// A party ledger's name; a ledger not of the company is refused.
std::string ledgerName(IngestStore& store, const std::string& company, const std::string& ledgerGuid) {
  // Needed before vouchers can be filtered, since they are compared by party_ledger_name and not
  // by the ledger's GUID.
  const auto rows = stored_rows::textRows(store.connection(), kLedgerSql, {company, ledgerGuid});
  if (rows.empty()) throw IngestRefusalError(404, "not_found", "This party is not in this company.");
  return rows.front()[0].value_or("");
}
// Read once for the whole reply, so that naming many parties takes no query each. Where two
// ledgers share a name the one read later stands, and a ledger without a GUID maps to empty text.
std::map<std::string, std::string> ledgerGuids(IngestStore& store, const std::string& company) {
  std::map<std::string, std::string> out;
  for (const TextRow& r : stored_rows::textRows(store.connection(), kLedgerGuidsSql, {company}))
    out[r[0].value_or("")] = r[1].value_or("");
  return out;
}

// The labels are the same for each answer here except for the variable, which names the question.
Json tags(const char* variable) {
  return Json{{"entity", "item"}, {"variable", variable}, {"answer", "bills"}, {"date_basis", "bill_date"}};
}
// Divides only on the way out, so that sums are made on whole paise and gather no rounding error:
// 12345 becomes 123.45.
Json rupees(std::int64_t paise) { return Json(double(paise) / 100.0); }
// Turns thousandths back into units: 12500 becomes 12.5.
Json quantity(std::int64_t milli) { return Json(double(milli) / 1000.0); }

// One bill of the item: its lines on one voucher added up.
struct Bill {
  // The texts, unit included, are those of the voucher's first line in the query's order.
  std::string guid, date, number, type, cls, party, unit;
  // Unsigned for credit notes too; whoever adds bills up has to subtract those by cls.
  std::int64_t paise = 0, milli = 0;
  bool hasQty = false;
  // The average over the voucher's lines, weighted by quantity: 10000 paise for 5000 thousandths
  // and 14000 for 5000 make 240000 / 10000 = 24.0. Null when no line had a quantity.
  Json rate() const { return hasQty && milli > 0 ? Json(double(paise) * 10.0 / double(milli)) : Json(nullptr); }
};
// Folds the lines by voucher GUID and keeps the vouchers in the order they were first met, so the
// oldest-first order of the query carries over to the bills.
std::vector<Bill> billsOf(const std::vector<Line>& lines) {
  std::vector<Bill> out;
  // Holds positions in out rather than pointers, because the vector may move its elements as it
  // grows.
  std::map<std::string, size_t> at;
  for (const Line& l : lines) {
    auto it = at.find(l.guid);
    if (it == at.end()) {
      // The size before the push is the position the new bill is about to take, so this must come
      // before the push_back.
      it = at.emplace(l.guid, out.size()).first;
      // Starts at zero amounts: the additions below run for the first line as well, and would
      // count it twice if it were filled in here.
      out.push_back({l.guid, l.date, l.number, l.type, l.cls, l.party, l.unit, 0, 0, false});
    }
    Bill& b = out[it->second];
    b.paise += l.paise;
    b.milli += l.milli;
    // One line with a quantity is enough for the bill to have one; lines without add their value
    // and 0 thousandths.
    b.hasQty = b.hasQty || l.hasQty;
  }
  return out;
}

}  // namespace

// Finds the customer's latest bill and splits it by ledger. Line amounts are positive for credit:
// with the customer at -118000, a sales ledger at 100000, tax at 17950 and another ledger at 50,
// the invoice is 1180.00, net sales 1000.00, gst 179.50 and other adjustments 0.50.
Json latestSalesBillReply(IngestStore& store, const Json& request, const ItemAnswerSwitches& sw) {
  const std::string company = required(request, "companyGuid");
  const std::string ledgerGuid = required(request, "customerLedgerGuid");
  const std::string asOn = day(request, "asOnDate");
  const std::string customer = ledgerName(store, company, ledgerGuid);
  pg_conn* conn = store.connection();
  // Filled before the search so that an unavailable answer echoes the same company, customer and
  // day as an available one.
  Json reply{{"page_id", "sales.latest_bill"},
             {"question_id", "customer.last_sale"},
             {"company_guid", company},
             {"customer_ledger_guid", ledgerGuid},
             {"as_on", sw.otherAsOnEcho ? nextDay(asOn) : asOn},
             {"tags", tags("latest_bill")}};
  // At most one row comes back. Among several bills of the same day it is the one with the highest
  // row id.
  const auto found = stored_rows::textRows(conn, kLatestBillSql, {company, customer, asOn});
  // Having no bill is an answer with a reason and a null bill, not a refusal.
  if (found.empty()) {
    reply["state"] = "unavailable";
    reply["reason"] = "No posted Sales bill for " + customer + " on or before " + longDate(asOn) + ".";
    reply["bill"] = nullptr;
    return reply;
  }
  const std::string guid = found.front()[0].value_or("");
  const books_model::Books books(conn, company);
  // Each ledger's parent group by name, read once so that sorting the bill's lines needs no query
  // per line.
  std::map<std::string, std::string> parents;
  for (const TextRow& r : stored_rows::textRows(conn, "SELECT row->>'name', coalesce(row->>'parent', '') FROM books_stored($1, 'ledgers')",
                                                {company}))
    parents[r[0].value_or("")] = r[1].value_or("");
  std::int64_t invoice = 0, sales = 0, gst = 0;
  // Records that a sales line was seen, not its value, so sales lines that add up to 0 still keep
  // the stock lines from being used.
  bool salesLine = false;
  for (const TextRow& r : stored_rows::textRows(conn, kBillLinesSql, {company, guid})) {
    const std::string ledger = r[0].value_or("");
    const std::int64_t p = std::strtoll(r[1].value_or("0").c_str(), nullptr, 10);
    // Looked up with count first because operator[] would add an empty entry for an unknown
    // ledger. Such a ledger gets an empty parent.
    const std::string parent = parents.count(ledger) ? parents[ledger] : std::string();
    // Tested before the groups, so the customer's own line is the invoice value wherever that
    // ledger is filed.
    if (ledger == customer) {
      invoice -= p;  // the party's debit is the invoice value
    } else if (books.under(parent, "Sales Accounts")) {
      // Added with its sign, so a debit on a sales ledger lowers net sales.
      sales += p;
      salesLine = true;
    } else if (books.under(parent, "Duties & Taxes")) {
      gst += p;
    }
  }
  // A bill whose stock lines carry the sale without a sales ledger line of their own.
  if (!salesLine) {
    const auto stock = stored_rows::textRows(conn, kBillStockSql, {company, guid});
    // Unsigned stock values, so this path gives a sales figure of 0 or more.
    sales = stock.empty() ? 0 : std::strtoll(stock.front()[0].value_or("0").c_str(), nullptr, 10);
  }
  // Taken as the remainder, not by summing other ledgers, so net sales, gst and adjustments add up
  // to the invoice value on every bill.
  const std::int64_t other = invoice - sales - gst;
  reply["state"] = "available";
  // The billOffByPaisa switch touches invoice_value alone, after the remainder was worked out.
  // With it on, 118000 paise is reported as 1180.01 while the parts still add up to 1180.00.
  reply["bill"] = {{"company_guid", company},
                   {"ledger_guid", ledgerGuid},
                   {"voucher_guid", guid},
                   {"voucher_number", found.front()[2].value_or("")},
                   {"ymd", found.front()[1].value_or("")},
                   {"customer", customer},
                   {"invoice_value", rupees(invoice + (sw.billOffByPaisa ? 1 : 0))},
                   {"net_sales", rupees(sales)},
                   {"gst", rupees(gst)},
                   {"other_invoice_adjustments", rupees(other)}};
  return reply;
}

// Finds the last day the item was sold, to the customer if one is named, and lists that day's
// bills. Credit notes are not asked for, so a return can't pass for a sale.
Json itemLastSaleReply(IngestStore& store, const Json& request, const ItemAnswerSwitches& sw) {
  const std::string company = required(request, "companyGuid");
  const std::string itemGuid = required(request, "itemGuid");
  const std::string asOn = day(request, "asOnDate");
  // Optional, unlike the fields above: empty text means any customer.
  const std::string customerGuid = textOf(request, "customerGuid");
  const std::string item = itemName(store, company, itemGuid);
  const std::string customer = customerGuid.empty() ? std::string() : ledgerName(store, company, customerGuid);
  // "00000000" sorts before every real day as text, so the search has no lower limit.
  const std::vector<Bill> bills = billsOf(linesOf(store.connection(), company, item, "00000000", asOn, "{sales}"));
  Json reply{{"page_id", "sales.item_last_sale"},
             {"question_id", "item.last_sale"},
             {"company_guid", company},
             {"item_guid", itemGuid},
             {"as_on", sw.otherAsOnEcho ? nextDay(asOn) : asOn},
             {"customer_guid", customerGuid.empty() ? Json(nullptr) : Json(customerGuid)},
             {"tags", tags("last_sale")}};
  // Days written yyyyMMdd compare as text in calendar order, and empty text is below them all, so
  // the first matching bill always replaces it. It stays empty when no bill matches.
  std::string latest;
  for (const Bill& b : bills)
    if (customer.empty() || b.party == customer) latest = std::max(latest, b.date);
  Json rows = Json::array();
  // The rates stay null unless another customer's bill of that day has one.
  Json sameDay = {{"bills", 0}, {"lowest_rate", nullptr}, {"highest_rate", nullptr}, {"unit", nullptr}};
  // Empty until a first rate is met, which then sets both ends: rates of 20, 18 and 25 leave 18
  // and 25.
  std::optional<double> lo, hi;
  int others = 0;
  for (const Bill& b : bills) {
    // The query lets through only vouchers with a date, so an empty latest matches none and both
    // lists stay empty.
    if (b.date != latest) continue;
    // Only a request for one customer sets other buyers apart; without one, each bill of the day
    // becomes a row.
    if (!customer.empty() && b.party != customer) {
      // Counted before the rate is looked at, so a bill without a quantity is still among the
      // others.
      ++others;
      const Json r = b.rate();
      if (r.is_number()) {
        lo = std::min(lo.value_or(r.get<double>()), r.get<double>());
        hi = std::max(hi.value_or(r.get<double>()), r.get<double>());
        sameDay["unit"] = b.unit;
      }
      continue;
    }
    rows.push_back({{"company_guid", company}, {"voucher_guid", b.guid}, {"voucher_number", b.number},
                    {"date", b.date}, {"customer", b.party}, {"item_amount", rupees(b.paise)}, {"value", b.rate()},
                    {"unit", b.unit}, {"latest_candidate", true}});
  }
  sameDay["bills"] = others;
  // Both ends are set in the same step, so testing one is enough.
  if (lo) {
    sameDay["lowest_rate"] = *lo;
    sameDay["highest_rate"] = *hi;
  }
  // The rowAfterAsOn switch plants a row dated the day after the one asked, marked as no
  // candidate.
  if (sw.rowAfterAsOn)
    rows.push_back({{"company_guid", company}, {"voucher_guid", "late-bill"}, {"voucher_number", "L/1"},
                    {"date", nextDay(asOn)}, {"customer", "Late"}, {"item_amount", 1.0}, {"value", 1.0},
                    {"unit", ""}, {"latest_candidate", false}});
  // The planted row is taken off again, so the state, the reason and the count describe only the
  // bills that were found.
  const int count = int(rows.size()) - (sw.rowAfterAsOn ? 1 : 0);
  reply["state"] = count > 0 ? "available" : "unavailable";
  if (count == 0)
    reply["reason"] = "No Sales bill of " + item + (customer.empty() ? "" : " to " + customer) + " on or before " +
                      longDate(asOn) + ".";
  reply["last_sale"] = {{"rows", rows},
                        {"selected_bill_count", count},
                        {"latest_sale_date", latest.empty() ? Json(nullptr) : Json(latest)},
                        {"hero", Json::object()},
                        {"same_day_other_bills", sameDay},
                        {"newer_own_branch_bills", 0}};
  return reply;
}

// Lists the item's bills on its two latest purchase days, for one supplier if named, and compares
// their rates where that can be done with one bill each.
Json itemLastPurchaseReply(IngestStore& store, const Json& request, const ItemAnswerSwitches& sw) {
  const std::string company = required(request, "companyGuid");
  const std::string itemGuid = required(request, "itemGuid");
  const std::string asOn = day(request, "asOnDate");
  const std::string supplierGuid = textOf(request, "supplierGuid");
  const std::string item = itemName(store, company, itemGuid);
  const std::string supplier = supplierGuid.empty() ? std::string() : ledgerName(store, company, supplierGuid);
  std::vector<Bill> bills = billsOf(linesOf(store.connection(), company, item, "00000000", asOn, "{purchase}"));
  // Done before the days are gathered, so that the latest and the previous day are both days of
  // this supplier. remove_if keeps the remaining bills in their order.
  if (!supplier.empty())
    bills.erase(std::remove_if(bills.begin(), bills.end(), [&](const Bill& b) { return b.party != supplier; }), bills.end());
  // Holds each day once, newest first: the first element is the latest purchase day and the second
  // the one before it.
  std::set<std::string, std::greater<>> days;
  for (const Bill& b : bills) days.insert(b.date);
  // Keeps the order of bills, so a day's rows run by voucher id.
  const auto rowsOn = [&](const std::string& d) {
    Json rows = Json::array();
    for (const Bill& b : bills)
      if (b.date == d)
        rows.push_back({{"company_guid", company}, {"voucher_guid", b.guid}, {"voucher_number", b.number},
                        {"voucher_type", b.type}, {"date", b.date}, {"supplier", b.party},
                        {"quantity", b.hasQty ? quantity(b.milli) : Json(nullptr)}, {"unit", b.unit},
                        {"amount", rupees(b.paise)}, {"rate", b.rate()}});
    return rows;
  };
  const std::string latest = days.empty() ? std::string() : *days.begin();
  // The size is tested first because stepping past the only day would read the end of the set.
  const std::string previous = days.size() < 2 ? std::string() : *std::next(days.begin());
  Json latestRows = latest.empty() ? Json::array() : rowsOn(latest);
  Json previousRows = previous.empty() ? Json::array() : rowsOn(previous);
  // The switch moves one row's date past the day asked and leaves previous_date as it was.
  if (sw.rowAfterAsOn && !previousRows.empty()) previousRows[0]["date"] = nextDay(asOn);
  // Stays null unless each of the two days has exactly one bill and both have a rate; with several
  // bills on a day there is no single rate to set against the other.
  Json change = nullptr;
  if (latestRows.size() == 1 && previousRows.size() == 1 && latestRows[0]["rate"].is_number() &&
      previousRows[0]["rate"].is_number()) {
    const double now = latestRows[0]["rate"].get<double>(), before = previousRows[0]["rate"].get<double>();
    // Rounded to paise before the direction is chosen, so a difference too small to show does not
    // read as a rise: 20.004 against 20.001 gives 0 and "same", 22.0 against 20.5 gives 1.5 and
    // "up".
    const double diff = std::round((now - before) * 100.0) / 100.0;
    // The amount has no sign, as the direction already carries it.
    change = {{"direction", diff == 0 ? "same" : diff > 0 ? "up" : "down"}, {"amount", std::abs(diff)},
              {"unit", latestRows[0]["unit"]}};
  }
  Json reply{{"page_id", "purchase.item_last_purchase"},
             {"question_id", "item.last_purchase"},
             {"company_guid", company},
             {"item_guid", itemGuid},
             {"as_on", sw.otherAsOnEcho ? nextDay(asOn) : asOn},
             {"supplier_guid", supplierGuid.empty() ? Json(nullptr) : Json(supplierGuid)},
             {"data_state", latestRows.empty() ? "zero" : "available"},
             {"tags", tags("last_purchase")},
             {"latest", latestRows},
             {"latest_date", latest.empty() ? Json(nullptr) : Json(latest)},
             {"previous", previousRows},
             {"previous_date", previous.empty() ? Json(nullptr) : Json(previous)},
             {"change_from_previous", change},
             {"newer_own_branch_bills", 0}};
  if (latestRows.empty()) reply["reason"] = "No Purchase bill of " + item + " on or before " + longDate(asOn) + ".";
  return reply;
}

// Adds up the item's sales and returns between two days, both included. One pass over the bills
// feeds the totals, units, months, parties and the two lists of credit notes, so these all rest on
// the same set of bills.
Json itemSalesSummaryReply(IngestStore& store, const Json& request, const ItemAnswerSwitches& sw) {
  const std::string company = required(request, "companyGuid");
  const std::string itemGuid = required(request, "itemGuid");
  const std::string from = day(request, "fromDate"), to = day(request, "toDate");
  const std::string item = itemName(store, company, itemGuid);
  const std::vector<Bill> bills = billsOf(linesOf(store.connection(), company, item, from, to, "{sales,credit_note}"));
  const std::map<std::string, std::string> guids = ledgerGuids(store, company);
  Json reply{{"page_id", "sales.item_sales_summary"},
             {"question_id", "item.sales_summary"},
             {"company_guid", company},
             {"item_guid", itemGuid},
             {"from_date", from},
             {"to_date", sw.otherAsOnEcho ? nextDay(to) : to},
             {"tags", tags("sales_summary")}};
  // The reply ends here with its state and reason; the summary and the lists are left out, not
  // sent as zeros.
  if (bills.empty()) {
    reply["data_state"] = "zero";
    reply["reason"] = "No sale of " + item + " in these dates.";
    return reply;
  }
  // A credit note's value is written negative, so the values of a list add up to its net. Its
  // quantity stays positive.
  const auto billRow = [&](const Bill& b) {
    const bool cn = b.cls == "credit_note";
    Json units = Json::array();
    units.push_back({{"quantity", b.hasQty ? quantity(b.milli) : Json(nullptr)}, {"unit", b.unit}});
    return Json{{"voucher_guid", b.guid}, {"voucher_number", b.number}, {"voucher_root", cn ? "Credit Note" : "Sales"},
                {"date", b.date}, {"customer", b.party}, {"units", units}, {"value", rupees(cn ? -b.paise : b.paise)}};
  };
  // Newest first everywhere a list of bills is shown.
  std::vector<const Bill*> newest;
  // These point into bills, which is const and no longer grows, so they stay good for the whole
  // function.
  for (const Bill& b : bills) newest.push_back(&b);
  // A stable sort, so bills of the same day keep their voucher order while the days run backwards.
  std::stable_sort(newest.begin(), newest.end(), [](const Bill* a, const Bill* b) { return a->date > b->date; });

  // Both are sums of unsigned values; the net is gross less back.
  std::int64_t gross = 0, back = 0;
  // The last one counts bills of either class on which no line had a quantity.
  int saleBills = 0, returnBills = 0, missing = 0;
  struct Unit {
    std::int64_t gross = 0, back = 0;
  };
  std::map<std::string, Unit> units;
  // The map sorts by name, so this keeps the units in the order met, newest bill first.
  std::vector<std::string> unitOrder;
  struct Month {
    std::int64_t value = 0;
    Json rows = Json::array();
  };
  // Keyed by yyyyMM, so the months come out oldest first although the bills within each run newest
  // first.
  std::map<std::string, Month> months;
  struct Party {
    std::string name;
    // value is net of returns, while milli is the quantity sold alone; what came back is held
    // apart in returnValue and returnMilli.
    std::int64_t value = 0, milli = 0, returnValue = 0, returnMilli = 0;
    int bills = 0, returns = 0;
    std::string unit;
    Json rows = Json::array(), returnRows = Json::array();
  };
  std::map<std::string, Party> parties;
  std::vector<std::string> partyOrder;
  // Credit notes are split in two: those that brought a quantity back, and those that changed only
  // the value.
  Json goodsBack = {{"notes", 0}, {"value", 0.0}, {"bill_rows", Json::array()}};
  Json noQty = {{"notes", 0}, {"value", 0.0}, {"bill_rows", Json::array()}};
  std::int64_t goodsValue = 0, noQtyValue = 0;
  for (const Bill* b : newest) {
    const bool cn = b->cls == "credit_note";
    // Asked before the next line, because operator[] there creates the entry and the unit would no
    // longer look new. The parties below follow the same order.
    if (!units.count(b->unit)) unitOrder.push_back(b->unit);
    Unit& u = units[b->unit];
    if (!parties.count(b->party)) partyOrder.push_back(b->party);
    Party& p = parties[b->party];
    p.name = b->party;
    if (!b->hasQty) ++missing;
    // The first six digits are the year and month: "20240405" falls in "202404".
    Month& m = months[b->date.substr(0, 6)];
    m.rows.push_back(billRow(*b));
    if (cn) {
      ++returnBills;
      back += b->paise;
      u.back += b->milli;
      m.value -= b->paise;
      ++p.returns;
      p.returnValue += b->paise;
      p.returnMilli += b->milli;
      p.returnRows.push_back(billRow(*b));
      // A return lowers the party's net and goes into its full list of bills as well as its list
      // of returns.
      p.value -= b->paise;
      p.rows.push_back(billRow(*b));
      // Picks the list by quantity; the value is summed apart in paise and written into it once,
      // after the loop.
      Json& into = b->hasQty ? goodsBack : noQty;
      into["notes"] = into["notes"].get<int>() + 1;
      into["bill_rows"].push_back(billRow(*b));
      (b->hasQty ? goodsValue : noQtyValue) += b->paise;
    } else {
      ++saleBills;
      gross += b->paise;
      u.gross += b->milli;
      m.value += b->paise;
      ++p.bills;
      p.value += b->paise;
      p.milli += b->milli;
      // The first unit that is not empty among the party's sales, starting from the newest.
      if (p.unit.empty()) p.unit = b->unit;
      p.rows.push_back(billRow(*b));
    }
  }
  goodsBack["value"] = rupees(goodsValue);
  noQty["value"] = rupees(noQtyValue);
  Json unitRows = Json::array();
  for (const std::string& name : unitOrder) {
    const Unit& u = units[name];
    // The net can fall below 0 when more came back in these dates than was sold.
    unitRows.push_back({{"unit", name}, {"net_quantity", quantity(u.gross - u.back)}, {"gross_quantity", quantity(u.gross)},
                        {"return_quantity", quantity(u.back)}});
  }
  Json monthRows = Json::array();
  for (auto& [period, m] : months)
    monthRows.push_back({{"period", period}, {"value", rupees(m.value)}, {"entered_from", nullptr},
                         {"entered_to", nullptr}, {"bill_rows", m.rows}});
  // A party may stand in both lists, and one with returns only is no buyer. The pointers go into
  // the map, which gains no entry after this.
  std::vector<const Party*> buyers, returners;
  for (const std::string& name : partyOrder) {
    const Party& p = parties[name];
    if (p.bills > 0) buyers.push_back(&p);
    if (p.returns > 0) returners.push_back(&p);
  }
  // Highest net value first; equal values keep the order in which the parties were met.
  std::stable_sort(buyers.begin(), buyers.end(), [](const Party* a, const Party* b) { return a->value > b->value; });
  // Taken before the cut, so 14 buyers give a customer_count of 14 with ten of them listed.
  const size_t customerCount = buyers.size();
  if (buyers.size() > 10) buyers.resize(10);
  Json customers = Json::array();
  for (const Party* p : buyers)
    customers.push_back({{"customer", p->name}, {"customer_key", guids.count(p->name) ? guids.at(p->name) : std::string()},
                         {"quantity", quantity(p->milli)}, {"primary_unit", p->unit}, {"bills", p->bills},
                         {"value", rupees(p->value)}, {"bill_rows", p->rows}});
  Json returnParties = Json::array();
  // Not cut to ten and not sorted by value, unlike the buyers. The extra braces make units an
  // array holding one object.
  for (const Party* p : returners)
    returnParties.push_back({{"party", p->name}, {"ledger_guid", guids.count(p->name) ? guids.at(p->name) : std::string()},
                             {"units", {{{"unit", p->unit}, {"return_quantity", quantity(p->returnMilli)}}}},
                             {"return_bills", p->returns}, {"return_value", rupees(p->returnValue)},
                             {"bill_rows", p->returnRows}});
  reply["data_state"] = "available";
  // With gross at 500000 paise and 50000 returned, net_value is 4500.0.
  reply["summary"] = {{"net_value", rupees(gross - back)}, {"gross_value", rupees(gross)}, {"sale_bills", saleBills},
                      {"return_bills", returnBills}, {"missing_quantity_lines", missing}, {"units", unitRows}};
  reply["months"] = monthRows;
  reply["customers"] = customers;
  reply["return_parties"] = returnParties;
  reply["customer_count"] = customerCount;
  reply["own_branch_value"] = 0;
  reply["goods_back"] = goodsBack;
  reply["no_quantity_notes"] = noQty;
  reply["coverage_note"] = nullptr;
  return reply;
}

namespace {

// One bill line of the rate range as a row.
Json rateRangeRow(const Line& l, const char* partyKey) {
  // Takes only lines with a quantity, as rateValue divides by it. partyKey is the name the party
  // is written under, "supplier" or "customer". An empty discount becomes the number 0, otherwise
  // it is the text as typed.
  Json r{{"voucher_guid", l.guid}, {"voucher_number", l.number}, {"date", l.date}, {"rate", l.rateValue()},
         {"amount", rupees(l.paise)}, {"quantity", quantity(l.milli)}, {partyKey, l.party}, {"own_branch", false},
         {"discount", l.discount.empty() ? Json(0) : Json(l.discount)}, {"recorded_rate_text", l.rateText}};
  return r;
}

// A purchase's bills and, supplier by supplier in the order met, the average rate and amount.
void putSupplierRates(Json& block, const std::vector<const Line*>& lines, const std::set<std::string>& vouchers) {
  // Counts distinct vouchers, so a bill with the item on two lines is one bill.
  block["bills"] = vouchers.size();
  // The pair holds the paise and then the thousandths of each supplier.
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> bySupplier;
  std::map<std::string, std::set<std::string>> supplierBills;
  std::vector<std::string> order;
  for (const Line* l : lines) {
    if (!bySupplier.count(l->party)) order.push_back(l->party);
    bySupplier[l->party].first += l->paise;
    bySupplier[l->party].second += l->milli;
    supplierBills[l->party].insert(l->guid);
  }
  Json suppliers = Json::array();
  // The average is weighted by quantity: 10000 paise for 1000 thousandths (100.0) and 36000 for
  // 4000 (90.0) give 460000 / 5000 = 92.0, not the middle value 95. Every line here has a
  // quantity, so the divisor is above 0.
  for (const std::string& s : order)
    suppliers.push_back({{"supplier", s}, {"bills", supplierBills[s].size()},
                         {"average_rate", double(bySupplier[s].first) * 10.0 / double(bySupplier[s].second)},
                         {"amount", rupees(bySupplier[s].first)}});
  block["suppliers"] = suppliers;
}

// The usual rate: the one most of the quantity went at, else the middle half of the rates, with the bills
// outside it; too few bills leave it unworked.
void putRateBand(Json& block, const std::vector<const Line*>& lines, const std::set<std::string>& vouchers,
                 const std::map<double, std::int64_t>& milliAt, std::int64_t milli, const std::vector<double>& rates,
                 const char* partyKey) {
  // Interpolates between neighbours in the ascending rates, which must not be empty. For 10, 12,
  // 14, 20, 30 and 40 the quarter point is at 1.25, so it gives 12 + 0.25 * 2 = 12.5. The last
  // element has no neighbour and is returned as it is.
  const auto quantile = [&](double q) {
    const double at = q * double(rates.size() - 1);
    const size_t i = size_t(std::floor(at));
    const double f = at - double(i);
    return i + 1 < rates.size() ? rates[i] + f * (rates[i + 1] - rates[i]) : rates[i];
  };
  // Counts bills, not lines. The 5 is the same number rateUnitBlock sends as band_minimum_bills,
  // so the two have to change together.
  if (vouchers.size() >= 5) {
    block["band_state"] = "available";
    // Most of the quantity at one rate: that rate is the usual one.
    const auto top = std::max_element(milliAt.begin(), milliAt.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    // Strictly more than half: 6000 of 10000 passes, 5000 does not. Two rates can't both hold more
    // than half, so it does not matter which one max_element picks on a tie.
    if (top->second * 2 > milli) {
      block["band_single_rate"] = true;
      block["usual_rate"] = top->first;
      Json other = Json::array();
      std::set<std::string> otherBills;
      for (const Line* l : lines)
        if (l->rateValue() != top->first) {
          other.push_back(rateRangeRow(*l, partyKey));
          otherBills.insert(l->guid);
        }
      block["other_rate_rows"] = other;
      block["other_rate_bills"] = otherBills.size();
    } else {
      // The middle of the lines' rates, each line counting once whatever its quantity.
      const double median = quantile(0.5);
      block["band_single_rate"] = false;
      block["usual_rate"] = median;
      block["usual_low"] = quantile(0.25);
      block["usual_high"] = quantile(0.75);
      // The same limits the loop below applies: with a median of 20 they are 15 and 25, and a rate
      // of exactly 25 is not unusual.
      block["unusual_below"] = median * 0.75;
      block["unusual_above"] = median * 1.25;
      Json unusual = Json::array();
      // A set, so a voucher with two unusual lines counts as one bill while both lines are listed.
      std::set<std::string> unusualBills;
      for (const Line* l : lines)
        if (std::abs(l->rateValue() - median) > 0.25 * std::abs(median)) {
          unusual.push_back(rateRangeRow(*l, partyKey));
          unusualBills.insert(l->guid);
        }
      block["unusual_rows"] = unusual;
      block["unusual_bills"] = unusualBills.size();
    }
  } else {
    // No usual rate or limits are written in this case, so a reader must look at band_state first.
    block["band_state"] = "too_few_bills";
    block["band_single_rate"] = false;
  }
}

// The latest bill day's rates.
void putLatestRates(Json& block, const std::vector<const Line*>& lines) {
  // The lines arrive sorted by rate, so the latest day has to be searched for. They must not be
  // empty, as the result is read at once.
  const std::string last = std::max_element(lines.begin(), lines.end(), [](const Line* a, const Line* b) {
                             return a->date < b->date;
                           })[0]->date;
  // Equal rates fold into one and the rest come out lowest first.
  std::set<double> dayRates;
  for (const Line* l : lines)
    if (l->date == last) dayRates.insert(l->rateValue());
  Json rateList = Json::array();
  for (const double r : dayRates) rateList.push_back(r);
  // A single rate is given only when the day had just one; for a day at 20 and 22 it is null and
  // both stand in rates.
  block["latest"] = {{"rate", dayRates.size() == 1 ? Json(*dayRates.begin()) : Json(nullptr)}, {"rates", rateList}, {"date", last}};
}

// One unit's bills by rate: every row, the highest and lowest, the average, and the usual band.
Json rateUnitBlock(const std::string& unit, std::vector<const Line*> lines, bool buying, const char* partyKey,
                   const std::string& from, const ItemAnswerSwitches& sw) {
  // Every bill by rate: highest first, newest first within a rate.
  std::stable_sort(lines.begin(), lines.end(), [](const Line* a, const Line* b) {
    // Comparing rates exactly is sound here, since equal rates are equal doubles; only then does
    // the date decide.
    return a->rateValue() != b->rateValue() ? a->rateValue() > b->rateValue() : a->date > b->date;
  });
  Json rows = Json::array();
  for (const Line* l : lines) rows.push_back(rateRangeRow(*l, partyKey));
  // The dateNoDay switch puts a date such as "2024999" on the first row, seven digits that name no
  // day.
  if (sw.dateNoDay && !rows.empty()) rows[0]["date"] = from.substr(0, 4) + "999";
  // Relies on the sort above and on at least one line; the caller makes a group only when it has a
  // line to put in it.
  const double high = lines.front()->rateValue(), low = lines.back()->rateValue();
  Json highRows = Json::array(), lowRows = Json::array();
  // When all lines share one rate, each of them is listed both as highest and as lowest.
  for (const Line* l : lines) {
    if (l->rateValue() == high) highRows.push_back(rateRangeRow(*l, partyKey));
    if (l->rateValue() == low) lowRows.push_back(rateRangeRow(*l, partyKey));
  }
  std::set<std::string> vouchers, partiesSeen;
  std::int64_t paise = 0, milli = 0;
  // The quantity sold or bought at each rate, from which the band finds a rate that holds most of
  // it.
  std::map<double, std::int64_t> milliAt;
  for (const Line* l : lines) {
    vouchers.insert(l->guid);
    partiesSeen.insert(l->party);
    paise += l->paise;
    milli += l->milli;
    milliAt[l->rateValue()] += l->milli;
  }
  // An ascending copy for the quantiles, as the lines themselves run from the highest rate down.
  std::vector<double> rates;
  for (const Line* l : lines) rates.push_back(l->rateValue());
  std::sort(rates.begin(), rates.end());
  const double average = milli > 0 ? double(paise) * 10.0 / double(milli) : 0;
  // The same average goes under "average_rate" for purchases and "weighted_rate" for sales.
  Json block{{"unit", unit}, {"rows", rows}, {"highest", {{"rate", high}, {"rows", highRows}}},
             {"lowest", {{"rate", low}, {"rows", lowRows}}}, {"band_minimum_bills", 5},
             {buying ? "average_rate" : "weighted_rate", average}};
  if (buying) {
    putSupplierRates(block, lines, vouchers);
  } else {
    block["outside_bills"] = vouchers.size();
    block["outside_customers"] = partiesSeen.size();
  }
  putRateBand(block, lines, vouchers, milliAt, milli, rates, partyKey);
  putLatestRates(block, lines);
  return block;
}

}  // namespace

// Works on lines and not on whole bills, since one voucher may carry the item at two rates. The
// buying flag picks the voucher classes, the party's key and the fields that only one side has.
Json itemRateRangeReply(IngestStore& store, const Json& request, bool buying, const ItemAnswerSwitches& sw) {
  const std::string company = required(request, "companyGuid");
  const std::string itemGuid = required(request, "itemGuid");
  const std::string from = day(request, "fromDate"), to = day(request, "toDate");
  const std::string item = itemName(store, company, itemGuid);
  pg_conn* conn = store.connection();
  // Credit notes are fetched for sales only to be counted among the lines left out; they give no
  // rate.
  const std::vector<Line> all = linesOf(conn, company, item, from, to, buying ? "{purchase}" : "{sales,credit_note}");
  const char* partyKey = buying ? "supplier" : "customer";
  Json reply{{"page_id", buying ? "purchase.item_rate_range" : "sales.item_rate_range"},
             {"question_id", buying ? "purchase.item_rate_range" : "item.rate_range"},
             {"company_guid", company},
             {"item_guid", itemGuid},
             {"from_date", from},
             {"to_date", sw.otherAsOnEcho ? nextDay(to) : to},
             {"tags", tags("rate_range")}};
  // Each line falls in one count, in the order tested: a line with neither value nor quantity
  // counts as zero value. What is left has both, as the rate divisions need.
  int creditLines = 0, noQuantity = 0, zeroValue = 0;
  std::vector<const Line*> rated;
  for (const Line& l : all) {
    if (l.credit()) {
      ++creditLines;
    } else if (l.paise == 0) {
      ++zeroValue;
    } else if (!l.hasQty) {
      ++noQuantity;
    } else {
      rated.push_back(&l);
    }
  }
  // Rates per "Nos" and per "Box" can't be compared, so each unit text gets a block of its own, in
  // the order first met.
  std::vector<std::string> unitOrder;
  std::map<std::string, std::vector<const Line*>> byUnit;
  for (const Line* l : rated) {
    if (!byUnit.count(l->unit)) unitOrder.push_back(l->unit);
    byUnit[l->unit].push_back(l);
  }
  Json units = Json::array();
  for (const std::string& unit : unitOrder) units.push_back(rateUnitBlock(unit, byUnit[unit], buying, partyKey, from, sw));
  reply["units"] = units;
  if (!buying)
    reply["left_out"] = {{"own_branch_lines", 0}, {"other_note_lines", 0}, {"no_quantity_lines", noQuantity},
                         {"zero_value_lines", zeroValue}, {"negative_value_lines", 0}, {"credit_note_lines", creditLines}};
  if (units.empty()) {
    reply["data_state"] = "zero";
    reply["reason"] = std::string(buying ? "No purchase of " : "No sale of ") + item + " in these dates.";
    if (buying) {
      // The item's latest purchase up to the end date, for the page to name.
      const std::vector<Line> before = linesOf(conn, company, item, "00000000", to, "{purchase}");
      if (!before.empty()) {
        // The lines come oldest first, so the last is the latest. It has not been through the
        // checks above, so rate() is used, which gives null where there is no quantity.
        const Line& l = before.back();
        reply["last_purchase"] = {{"supplier", l.party}, {"rate", l.rate()}, {"unit", l.unit}, {"date", l.date},
                                  {"voucher_number", l.number}, {"voucher_guid", l.guid}};
      }
    }
  } else {
    reply["data_state"] = "available";
  }
  if (buying) {
    reply["own_branch_bills"] = Json::array();
    Json unrated = Json::array();
    // Lists the purchase lines that got no rate, one by one, with the same preference as the
    // counts: zero value is named before a missing quantity.
    for (const Line& l : all)
      if (!l.hasQty || l.paise == 0)
        unrated.push_back({{"supplier", l.party}, {"voucher_number", l.number}, {"date", l.date},
                           {"voucher_guid", l.guid}, {"rate_state", l.paise == 0 ? "zero_value" : "no_quantity"}});
    reply["unrated_bills"] = unrated;
  }
  return reply;
}

void registerItemAnswerRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                              std::shared_ptr<ItemAnswerSwitches> switches) {
  using Answer = std::function<Json(IngestStore&, const Json&, const ItemAnswerSwitches&)>;
  // Captures by reference because it is used only while this function runs. The handler it builds
  // runs later, so that one takes its own copies of the shared pointers and the answer.
  const auto add = [&](const char* name, Answer answer) {
    // The switches are read at each request, so a change to the shared object shows in the next
    // reply; without one, the defaults apply. The handler uses the store's connection and ignores
    // the one passed in.
    addCompanyReadRoute(standin, cloud, {.name = name, .companyKey = "companyGuid"},
                        [cloud, switches, answer](pg_conn*, const Json& body) {
                          return answer(*cloud->store, body, switches ? *switches : ItemAnswerSwitches{});
                        });
  };
  add("getFinalLatestSalesBill", latestSalesBillReply);
  add("getFinalItemLastSale", itemLastSaleReply);
  add("getFinalItemLastPurchase", itemLastPurchaseReply);
  add("getFinalItemSalesSummary", itemSalesSummaryReply);
  // Wrapped because this reply takes a further argument: false answers for sales, true for
  // purchases.
  add("getFinalItemRateRange", [](IngestStore& s, const Json& b, const ItemAnswerSwitches& sw) {
    return itemRateRangeReply(s, b, false, sw);
  });
  add("getFinalItemPurchaseRange", [](IngestStore& s, const Json& b, const ItemAnswerSwitches& sw) {
    return itemRateRangeReply(s, b, true, sw);
  });
}

// Hands the shared store and the switches held in the routes to the registration above.
void wireItemAnswersRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerItemAnswerRoutes(s, r.ingest, r.itemAnswers);
}

}  // namespace cloud_standin
