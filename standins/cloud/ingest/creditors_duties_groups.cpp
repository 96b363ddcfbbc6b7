/*
 * Answers three questions about the ledgers under a root group: where the creditors stand, what
 * one creditor did month by month, and where duties and taxes stand. Each answer starts from the
 * same grouped read of ledger figures, then sorts or folds those figures in memory and writes them
 * out as JSON. Amounts stay whole paise until they are formatted, with a credit positive and a
 * debit negative throughout. Nothing is kept between calls, so each reply is built from the
 * request's company and dates and the rows read for it.
 */
#include "standins/cloud/ingest/receivables_question_routes.h"
#include "standins/cloud/ingest/receivables_rows.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/collection_priority_route.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_snapshot_routes.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "core/reply_check.h"

#include <QString>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <list>
#include <future>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <unordered_map>

namespace receivables_rows {

// Every ledger under a root group (its subgroups walked over the groups alone, a loop ending the walk) with
// its closing on the day, its opening on the first day and its credits and debits between, in one read of
// their lines: the group snapshots need no whole-books model.
const char* const kGroupClosingsSql =
    "WITH RECURSIVE g AS (SELECT name, parent, reserved_name FROM books_groups($1)),"
    " tree(name) AS (SELECT name FROM g WHERE name = $3 OR reserved_name = $3"
    "  UNION SELECT g.name FROM g JOIN tree t ON g.parent = t.name),"
    " ledgers AS (SELECT DISTINCT ON (l.row->>'name') l.row->>'name' AS name, coalesce(l.row->>'ledger_guid', l.key) AS guid,"
    "   coalesce(l.row->>'tax_type', '') AS tax, coalesce(l.row->>'gst_duty_head', '') AS head,"
    "   (CASE WHEN jsonb_typeof(l.row->'opening_balance') = 'number' THEN round((l.row->>'opening_balance')::numeric * 100)"
    "    ELSE 0 END)::bigint AS opening"
    "  FROM books_stored($1, 'ledgers') l"
    "   WHERE (l.row->>'parent' = $3 OR l.row->>'parent' IN (SELECT name FROM tree)) ORDER BY l.row->>'name', l.id),"
    " lines AS MATERIALIZED (SELECT e.line_ledger AS name, coalesce(e.line_paise, 0) AS paise, v.voucher_day AS day"
    "  FROM books_stored($1, 'voucher_ledger_entries') e JOIN books_stored($1, 'vouchers') v ON v.voucher_day IS NOT NULL"
    "   AND v.voucher_day <= $2 AND v.key = e.scope"
    "  WHERE e.line_ledger IN (SELECT name FROM ledgers)),"
    // Summed by ledger first, then joined: one pass over the lines.
    " moved AS (SELECT name, sum(paise) AS total, sum(paise) FILTER (WHERE day < $4) AS before,"
    "  sum(paise) FILTER (WHERE day >= $4 AND paise > 0) AS credits, -sum(paise) FILTER (WHERE day >= $4 AND paise < 0) AS debits"
    "  FROM lines GROUP BY name)"
    " SELECT l.name, l.guid, l.tax, l.head, (l.opening + coalesce(m.total, 0))::bigint::text,"
    "  (l.opening + coalesce(m.before, 0))::bigint::text, coalesce(m.credits, 0)::bigint::text, coalesce(m.debits, 0)::bigint::text"
    " FROM ledgers l LEFT JOIN moved m ON m.name = l.name ORDER BY l.name";

// Runs the one SQL read and turns its rows into figures, ordered by ledger name. A stored opening
// of 100000 paise, a debit of 20000 before `from`, then a credit of 50000 and a debit of 30000 in
// the period give opening 80000, credits 50000, debits 30000 and closing 100000. So closing is
// opening plus credits less debits, and debits come back as a positive size. A ledger with no
// lines still appears, closing at its stored opening.
std::vector<GroupLedger> groupLedgers(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                                      const char* root) {
  std::vector<GroupLedger> out;
  // The SQL casts its sums to bigint text, so base 10 reads them whole; a NULL column counts as
  // zero.
  const auto paise = [](const std::optional<std::string>& v) { return std::strtoll(v.value_or("0").c_str(), nullptr, 10); };
  // The values follow the query's $1 to $4 (company, last day, root, first day), not this
  // function's parameter order, and the r[0] to r[7] below follow its select list. A change to
  // either side must be made on both.
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kGroupClosingsSql, {company, to, root, from})) {
    GroupLedger g;
    g.ledger.name = r[0].value_or("");
    g.ledger.guid = r[1].value_or("");
    g.ledger.taxType = r[2].value_or("");
    g.ledger.dutyHead = r[3].value_or("");
    g.closing = paise(r[4]);
    g.opening = paise(r[5]);
    g.credits = paise(r[6]);
    g.debits = paise(r[7]);
    out.push_back(std::move(g));
  }
  return out;
}

// Splits the creditors by the sign of their closing, with one pass over them for each section, so
// a section without ledgers is still listed with a count of zero.
Json creditorsGroup(pg_conn* conn, const Json& request) {
  const std::string c = company(request), from = calendarDayOf(request, "from_date"), to = calendarDayOf(request, "to_date");
  const std::vector<GroupLedger> creditors = groupLedgers(conn, c, from, to, "Sundry Creditors");
  Json sections = Json::array();
  Paise credit = 0, debit = 0;
  for (const char* key : {"credit", "debit", "nil"}) {
    Json rows = Json::array();
    for (const GroupLedger& g : creditors) {
      const Paise p = g.closing;
      // Both tests must agree with the section for a ledger to stay, which puts it in exactly one.
      // A closing of -500 fails the first test under "credit", passes both under "debit" and fails
      // the second under "nil"; a closing of 0 passes both only under "nil".
      if ((p > 0) != (std::string_view(key) == "credit") || (p < 0) != (std::string_view(key) == "debit")) continue;
      (p > 0 ? credit : debit) += p > 0 ? p : -p;
      rows.push_back({{"ledger_guid", g.ledger.guid}, {"company_guid", c}, {"ledger_name", g.ledger.name}, {"closing", balance(p)}});
    }
    // Counted here because `rows` is moved into the section below.
    const std::size_t n = rows.size();
    const std::string_view k(key);
    const char* label = k == "credit" ? "Credit balances" : k == "debit" ? "Debit balances" : "Nil balances";
    sections.push_back({{"key", key}, {"label", label}, {"ledger_count", n}, {"rows", std::move(rows)}});
  }
  // Both totals are held as positive sizes, so the net is a subtraction: 90000 of credit and 20000
  // of debit leave 70000, headed "To pay".
  const Paise net = credit - debit;
  return Json{{"page_id", "group.creditors.snapshot"},
              {"state", "available"},
              {"selections", {{"company_guid", c}, {"from_date", from}, {"to_date", to}}},
              {"identity", {{"company_guid", c}, {"root_group", "Sundry Creditors"}}},
              {"closing", balance(net)},
              {"credit_balances", moneyText(credit)},
              {"debit_balances", moneyText(debit)},
              {"headline_label", net > 0 ? "To pay" : net < 0 ? "Debit balance" : "No balance"},
              {"ledger_count", creditors.size()},
              {"sections", std::move(sections)}};
}

// One creditor's months of the period, every month listed (a quiet one without rows), each with the
// vouchers that touch the creditor: the net of its lines, credit up.
const char* const kCreditorLinesSql =
    "SELECT v.key, v.voucher_day, coalesce(v.row->>'voucher_type', ''), coalesce(v.row->>'voucher_number', ''),"
    " sum(coalesce(e.line_paise, 0))::bigint::text FROM books_stored($1, 'voucher_ledger_entries') e"
    " JOIN books_stored($1, 'vouchers') v ON v.voucher_day IS NOT NULL AND v.key = e.scope"
    "  AND v.voucher_day >= $3 AND v.voucher_day <= $4"
    " WHERE e.line_ledger = $2"
    " GROUP BY v.key, v.voucher_day, 3, 4 ORDER BY v.voucher_day, v.key";
// The other ledgers on the given vouchers. $2 is the text of a PostgreSQL array of voucher keys,
// $3 the creditor's own name, which is left out; ordering by id within a voucher keeps its lines
// in stored order.
const char* const kCreditorOthersSql =
    "SELECT scope, line_ledger FROM books_stored($1, 'voucher_ledger_entries')"
    " WHERE scope = ANY($2::text[]) AND line_ledger IS NOT NULL AND line_ledger <> $3 ORDER BY scope, id";

// One creditor's months of the period, every month listed (a quiet one without rows), each with the
// vouchers that touch the creditor: the net of its lines, credit up.
Json creditorMonths(pg_conn* conn, const Json& request) {
  const std::string c = company(request), from = calendarDayOf(request, "from_date"), to = calendarDayOf(request, "to_date"),
                    guid = textOf(request, "ledger_guid");
  // Set before the lookup so that the unavailable reply carries the selections too.
  Json reply{{"selections", {{"company_guid", c}, {"from_date", from}, {"to_date", to}, {"ledger_guid", guid}}}};
  const std::vector<GroupLedger> creditors = groupLedgers(conn, c, from, to, "Sundry Creditors");
  // Points into `creditors`, which must stay unchanged while this is in use; its closing is read
  // again at the end.
  const GroupLedger* creditor = nullptr;
  for (const GroupLedger& g : creditors)
    if (g.ledger.guid == guid) creditor = &g;
  if (!creditor) {
    reply["state"] = "unavailable";
    reply["reason"] = "This ledger is not under Sundry Creditors.";
    return reply;
  }
  // Voucher lines are matched by ledger name, not by GUID, so the queries below need the name
  // found here.
  const std::string name = creditor->ledger.name;
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::map<std::string, Json> months;
  std::map<std::string, std::pair<Paise, Paise>> sums;  // credit, debit
  // Days are year, month and day digits, so their first six characters name a month and compare as
  // text in calendar order. From 20231115 to 20240203 this makes 202311, 202312, 202401 and
  // 202402. A first month after the last makes none.
  for (std::string m = from.substr(0, 6); m <= to.substr(0, 6);) {
    months[m] = Json::array();
    sums[m] = {0, 0};
    int y = std::stoi(m.substr(0, 4)), mo = std::stoi(m.substr(4, 2)) + 1;
    if (mo > 12) mo = 1, ++y;
    char next[24];
    // The zero padding keeps each key six characters wide, which the text comparison and the later
    // substr calls rely on; December's step gives 202401, not 20241.
    std::snprintf(next, sizeof next, "%04d%02d", y, mo);
    m = next;
  }
  struct Row {
    std::string key, day, type, number;
    Paise net = 0;
    Json others = Json::array();
  };
  std::vector<Row> rows;
  // Holds positions rather than pointers, since `rows` may move its elements as it grows.
  std::map<std::string, std::size_t> byKey;
  // Builds the array literal for the second query, such as {"k1","k2"}. Each key is quoted, so a
  // comma or brace inside one does not split it.
  std::string keys = "{";
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kCreditorLinesSql, {c, name, from, to})) {
    rows.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""),
                    std::strtoll(r[4].value_or("0").c_str(), nullptr, 10), Json::array()});
    byKey[rows.back().key] = rows.size() - 1;
    // More than the opening brace means a key is already there, so a comma is due.
    if (keys.size() > 1) keys += ',';
    keys += '"';
    for (const char ch : rows.back().key) {
      // Inside a quoted array element a quote or backslash needs a backslash before it: a"b is
      // written "a\"b".
      if (ch == '"' || ch == '\\') keys += '\\';
      keys += ch;
    }
    keys += '"';
  }
  keys += '}';
  // Without vouchers there are no counter ledgers to find, so the second read is skipped.
  if (!rows.empty())
    for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kCreditorOthersSql, {c, keys, name})) {
      // The query returns only scopes from the key list, so `at` finds each one; it would throw on
      // a key that was not collected above.
      Row& row = rows[byKey.at(r[0].value_or(""))];
      const Json other = r[1].value_or("");
      // A ledger on several lines of one voucher is named once, at its first place.
      if (std::find(row.others.begin(), row.others.end(), other) == row.others.end()) row.others.push_back(other);
    }
  for (Row& v : rows) {
    // The query keeps to the period, so this month was already listed by the loop above. The
    // voucher's net goes whole to one side: a net of -25000 adds 25000 to the month's debit, and a
    // net of zero leaves both sums as they were.
    const std::string m = v.day.substr(0, 6);
    (v.net >= 0 ? sums[m].first : sums[m].second) += v.net >= 0 ? v.net : -v.net;
    months[m].push_back(Json{{"company_guid", c}, {"ledger_guid", guid}, {"ledger_name", name}, {"voucher_guid", v.key},
                             {"voucher_date", v.day}, {"voucher_type", v.type}, {"voucher_number", v.number},
                             {"signed_amount", moneyText(v.net)}, {"amount_prefix", v.net >= 0 ? "+ " : ""},
                             {"counter_ledger_names", std::move(v.others)}, {"party_label", name},
                             {"entry_id", v.key}, {"key", v.key}});
  }
  // The map walks its keys in order, so the oldest month comes first; 202404 is labelled "Apr
  // 2024".
  Json list = Json::array();
  for (auto& [m, monthRows] : months)
    list.push_back(Json{{"key", m}, {"label", std::string(kMonths[std::stoi(m.substr(4, 2)) - 1]) + " " + m.substr(0, 4)},
                        {"credit", moneyText(sums[m].first)}, {"debit", moneyText(sums[m].second)}, {"rows", std::move(monthRows)}});
  reply["state"] = "available";
  reply["root_group"] = "Sundry Creditors";
  // The closing on the last day, which includes the opening and earlier lines, so it need not
  // equal the sum of the months listed.
  reply["closing"] = balance(creditor->closing);
  reply["months"] = std::move(list);
  return reply;
}

// A recorded tax type outranks the name, which is searched only when the type is blank. "TDS on
// Rent" without a type is TDS, while the same name with type GST is GST. A duty head makes a
// ledger GST only after the TDS and TCS tests have failed, and whatever is left falls to Others.
std::string taxCategory(const Ledger& l) {
  const QString type = QString::fromStdString(l.taxType).trimmed().toUpper();
  const QString name = QString::fromStdString(l.name).toUpper();
  if (type == QLatin1String("TDS") || (type.isEmpty() && name.contains(QLatin1String("TDS")))) return "TDS";
  if (type == QLatin1String("TCS") || (type.isEmpty() && name.contains(QLatin1String("TCS")))) return "TCS";
  if (type == QLatin1String("GST") || !l.dutyHead.empty()) return "GST";
  return "Others";
}

// Groups the duty ledgers by tax category and keeps debit and credit balances apart instead of
// netting them. Closings of -30000 and 80000 give a gross debit of 30000, a gross credit of 80000
// and a closing of 50000.
Json dutiesTaxGroup(pg_conn* conn, const Json& request) {
  const std::string c = company(request), from = calendarDayOf(request, "from_date"), to = calendarDayOf(request, "to_date");
  const std::vector<GroupLedger> duties = groupLedgers(conn, c, from, to, "Duties & Taxes");
  // The period's movement is summed over the whole group, without regard to category.
  Paise credits = 0, debits = 0;
  for (const GroupLedger& g : duties) {
    credits += g.credits;
    debits += g.debits;
  }
  Json categories = Json::array();
  Paise grossDebit = 0, grossCredit = 0, open = 0, close = 0;
  // These names must match what taxCategory returns, spelling included. A category missing here
  // would drop its ledgers from the opening, closing and gross totals, while the movement and the
  // overall ledger count would still include them.
  for (const char* name : {"GST", "TDS", "TCS", "Others"}) {
    Json ledgers = Json::array();
    Paise dr = 0, cr = 0;
    for (const GroupLedger& g : duties) {
      // taxCategory returns a std::string, so this compares the text and not two pointers.
      if (taxCategory(g.ledger) != name) continue;
      const Paise p = g.closing;
      (p < 0 ? dr : cr) += p < 0 ? -p : p;
      open += g.opening;
      close += p;
      ledgers.push_back({{"ledger_guid", g.ledger.guid}, {"company_guid", c}, {"ledger_name", g.ledger.name}, {"category", name},
                         {"opening", balance(g.opening)}, {"closing", balance(p)}, {"is_nil_closing", p == 0}});
    }
    grossDebit += dr;
    grossCredit += cr;
    // Taken before `ledgers` is moved into the category.
    const std::size_t n = ledgers.size();
    categories.push_back({{"name", name}, {"gross_debit_balances", moneyText(dr)}, {"gross_credit_balances", moneyText(cr)},
                          {"ledger_count", n}, {"ledgers", std::move(ledgers)}});
  }
  return Json{{"page_id", "group.duties_tax.snapshot"},
              {"state", "available"},
              {"selections", {{"company_guid", c}, {"from_date", from}, {"to_date", to}}},
              {"identity", {{"company_guid", c}, {"kind", "duties_tax_group"}, {"root_group", "Duties & Taxes"}}},
              {"data_fingerprint", cloud_standin::booksVersion(conn, c)},
              {"balances", {{"opening", balance(open)}, {"closing", balance(close)}}},
              {"gross_debit_balances", moneyText(grossDebit)},
              {"gross_credit_balances", moneyText(grossCredit)},
              {"movement", {{"credits", moneyText(credits)}, {"debits", moneyText(debits)}}},
              {"ledger_count", duties.size()},
              {"categories", std::move(categories)}};
}

}  // namespace receivables_rows
