/*
 * Works out how a company's booked expenses changed between two periods, whom they were booked
 * against, and whether they grew faster than sales, from rows a sync stored. Movement and growth
 * requests are parsed by movementAsk; the totals by ledger and month come from money_rows, while
 * splits by counter-ledger go through againstTally, which the drills share. Stored lines carry
 * credits as positive paise, so expense code flips the sign and sales code does not. Tallies hand
 * out pointers into their own maps and must outlive the rows built from them. The last function
 * enters the questions in the catalogue.
 */
#include "standins/cloud/ingest/money_question_routes.h"
#include "standins/cloud/ingest/money_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/cash_bank_rows.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/income_question_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/revenue_snapshot_routes.h"
#include "standins/cloud/ingest/question_answers.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/question_registry.h"
#include "standins/cloud/ingest/question_answer_books.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <QDate>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

namespace mr = money_rows;

// Every line of the counting vouchers of the range that touch one of the named ledgers (a credit up), with
// the voucher's number, type and guid.
const char* const kTouchingSql =
    "SELECT l.line_ledger, v.key, v.voucher_day, sum(l.line_paise)::bigint::text, coalesce(v.row->>'voucher_number', ''),"
    "  coalesce(v.row->>'voucher_type', ''), coalesce(v.row->>'voucher_guid', v.key)"
    " FROM books_stored($1, 'vouchers') v JOIN books_stored($1, 'voucher_ledger_entries') l ON"
    "  l.line_ledger IS NOT NULL AND l.scope = v.key"
    " WHERE v.voucher_day IS NOT NULL"
    "  AND v.voucher_day >= $2 AND v.voucher_day <= $3"
    "  AND v.key IN (SELECT t.scope FROM books_stored($1, 'voucher_ledger_entries') t"
    "   WHERE t.line_ledger IN (SELECT jsonb_array_elements_text($4::jsonb)))"
    " GROUP BY 1, 2, 3, 5, 6, 7";

// One voucher that touches an expense ledger asked about. It holds the lines of its other ledgers
// too, because the counter-ledger is looked for among them.
struct Touched {
  std::string day, number, type, guid;
  std::map<std::string, mr::Paise> lines;  // ledger -> net, a credit up
};

// One expense line's counter-ledger: tied when the other side of its voucher is one ledger.
struct Against {
  // The ledger's GUID, or its name when no GUID is stored; "not_tied" for the shared row. Drills
  // send this key back as `booked_against`, so the two must stay the same text.
  std::string key, name;
  bool tied = false;
  // Filled only when the voucher is not tied: it says whether no counter-ledger or several were
  // found.
  std::vector<std::string> reasons;
};

// Each row drills to its vouchers, booked against the row.
Json voucherBlock() { return qb_answers::voucherDrill("booked_against_key"); }

// One counter-ledger's share of the expense. `value` counts a debit up, the opposite of
// Touched::lines, so a positive value is money spent.
struct AgainstRow {
  Against who;
  mr::Paise value = 0;
  std::set<std::string> vouchers;
  // The counter-ledger's own group and the primary group above it; both stay empty on the "not
  // tied" row.
  std::string group, root;
};

// The rows a set of expense ledgers was booked against over the range, tied ones by counter-ledger and the
// rest under one "not tied" row; also the vouchers behind each row.
struct AgainstTally {
  // Keyed by Against::key, so the untied vouchers all fall into one row.
  std::map<std::string, AgainstRow> rows;
  // The same keys as `rows`. The pointers lead into `touched`, whose nodes stay put when the tally
  // is moved; a copied tally would still point into the one it was copied from.
  std::map<std::string, std::vector<std::pair<const Touched*, mr::Paise>>> vouchersOf;
  std::map<std::string, Touched> touched;
  // Net debit of the heads over the vouchers tallied, which equals the sum of the rows' values,
  // the untied row included.
  mr::Paise total = 0;
  std::set<std::string> vouchers;
};

// Loads the vouchers that touch a head, nets their lines by ledger, then decides voucher by
// voucher which single row takes the whole debit. A voucher is not split among several
// counter-ledgers.
AgainstTally againstTally(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                          const std::vector<mr::Ledger>& heads) {
  AgainstTally t;
  std::set<std::string> names;
  Json list = Json::array();
  for (const mr::Ledger& l : heads) names.insert(l.name), list.push_back(l.name);
  // No heads means no voucher can match, so the empty tally goes back without a query.
  if (heads.empty()) return t;
  // The columns follow the SELECT of kTouchingSql: ledger, voucher key, day, net paise, number,
  // type, guid. There is one row per ledger of a voucher, so the voucher's own fields are set
  // again with equal values.
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kTouchingSql, {company, from, to, list.dump()})) {
    Touched& v = t.touched[r[1].value_or("")];
    v.day = r[2].value_or("");
    v.number = r[4].value_or("");
    v.type = r[5].value_or("");
    v.guid = r[6].value_or("");
    v.lines[r[0].value_or("")] += std::strtoll(r[3].value_or("0").c_str(), nullptr, 10);
  }
  // Ledger masters by name, because voucher lines name their ledger and carry no GUID here.
  std::map<std::string, std::string> guidOf, parentOf;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, "SELECT row->>'name', row->>'ledger_guid', row->>'parent' FROM books_stored($1, 'ledgers')", {company}))
    guidOf[r[0].value_or("")] = r[1].value_or(""), parentOf[r[0].value_or("")] = r[2].value_or("");
  const books_model::Books books(conn, company);
  for (const auto& [key, v] : t.touched) {
    // Lines hold credits as positive, so subtracting them gives the heads' net debit. It is
    // negative when the heads were credited on balance, as in a reversal.
    mr::Paise debit = 0;
    for (const auto& [ledger, p] : v.lines)
      if (names.count(ledger)) debit -= p;
    // Head lines that cancel out within a voucher leave nothing to attribute, so that voucher
    // enters no row, total or count.
    if (debit == 0) continue;
    // The other side: lines of the opposite sign on ledgers that are not among the heads.
    std::vector<std::string> other;
    // With credits positive, the other side of a debit has p > 0. Rent of 100000 paise with 18000
    // of input tax and a party credited 118000 gives debit = 100000; the tax line is -18000 and is
    // passed over, so the party alone is left and the voucher is tied. Were the party credited
    // 108000 and a tax payable 10000, two ledgers would match and it would not be.
    for (const auto& [ledger, p] : v.lines)
      if (!names.count(ledger) && ((debit > 0 && p > 0) || (debit < 0 && p < 0))) other.push_back(ledger);
    Against a;
    if (other.size() == 1) {
      a.tied = true;
      a.name = other.front();
      // A ledger without a stored GUID still needs a key of its own, or such ledgers would share
      // one row under an empty key.
      a.key = guidOf[a.name].empty() ? a.name : guidOf[a.name];
    } else {
      a.key = "not_tied";
      a.name = "Not tied to one ledger";
      // Both cases share the "not_tied" key; only the wording tells them apart.
      a.reasons.push_back(other.empty() ? "No counter-ledger on the voucher" : "Several counter-ledgers on one voucher");
    }
    AgainstRow& row = t.rows[a.key];
    // An empty key means the row has just been created, so the first voucher to reach it settles
    // who it stands for.
    if (row.who.key.empty()) {
      row.who = a;
      if (a.tied) {
        // Group and root are looked up for tied rows only, as the untied row stands for no single
        // ledger.
        row.group = parentOf[a.name];
        row.root = books.primaryGroup(parentOf[a.name]);
      }
    }
    row.value += debit;
    row.vouchers.insert(key);
    // The loop runs over `t.touched` by reference, so &v is the map's own element and stays valid
    // after the loop.
    t.vouchersOf[a.key].push_back({&v, debit});
    t.total += debit;
    t.vouchers.insert(key);
  }
  return t;
}

// Turns a tally row into reply fields. Rank, group and root are written for tied rows only, so a
// reader must expect them to be absent on the "not tied" row.
Json againstRowJson(const AgainstRow& r, std::int64_t rank) {
  Json reasons = Json::array();
  for (const std::string& w : r.who.reasons) reasons.push_back({{"words", w}});
  Json row{{"booked_against_key", r.who.key}, {"name", r.who.name}, {"value", mr::rupees(r.value)}, {"tied", r.who.tied},
           {"voucher_count", std::int64_t(r.vouchers.size())}, {"reasons", std::move(reasons)}};
  if (r.who.tied) {
    row["rank"] = rank;
    row["group_name"] = r.group;
    row["root_group"] = r.root;
  }
  return row;
}

// Tied rows first, then the larger value; equal values keep their key order. The pointers are good
// only while the tally lives.
std::vector<const AgainstRow*> sortedRows(const AgainstTally& t) {
  std::vector<const AgainstRow*> out;
  for (const auto& [k, r] : t.rows) out.push_back(&r);
  std::stable_sort(out.begin(), out.end(), [](const AgainstRow* a, const AgainstRow* b) {
    if (a->who.tied != b->who.tied) return a->who.tied;
    return a->value > b->value;
  });
  return out;
}

// The vouchers behind one row, as the generic drill lists them.
Json voucherRows(const AgainstTally& t, const std::string& key, mr::Paise& total) {
  Json rows = Json::array();
  // Reset before the lookup, so a key with no row gives an empty list and a total of zero instead
  // of the caller's old value.
  total = 0;
  const auto it = t.vouchersOf.find(key);
  if (it == t.vouchersOf.end()) return rows;
  std::vector<std::pair<const Touched*, mr::Paise>> vs = it->second;
  // Days are compared as text. Vouchers of one day keep the order of their stored keys, which is
  // the order the tally was filled in.
  std::stable_sort(vs.begin(), vs.end(), [](const auto& a, const auto& b) { return a.first->day < b.first->day; });
  for (const auto& [v, p] : vs) {
    rows.push_back({{"voucher_guid", v->guid}, {"voucher_number", v->number}, {"date", v->day}, {"voucher_type", v->type},
                    {"booked_against_key", key}, {"value", mr::rupees(p)}});
    total += p;
  }
  return rows;
}

}  // namespace

namespace {

// --- Expense movement: two periods side by side ---------------------------------------------------

// Fractions of one bar width on a scale shared by every value given.
struct BarScale {
  // Both ends start at zero, so low <= 0 <= high holds whatever is taken and the zero mark falls
  // on the bar. All take() calls must come before the first put(), or bars of one list would be
  // drawn to different scales.
  mr::Paise low = 0, high = 0;
  void take(mr::Paise v) { low = std::min(low, v), high = std::max(high, v); }
  static double rounded(double f) { return std::round(f * 10000.0) / 10000.0; }
  void put(Json& into, const char* prefix, mr::Paise v, bool withZero = false) const {
    // With values -2000 and 6000 the span is 8000: 6000 starts at 0.25 and is 0.75 long, -2000
    // starts at 0 and is 0.25 long, and zero lies at 0.25. When all values are zero the span is
    // zero, and the fractions are set to 0 to avoid dividing by it.
    const double span = double(high - low);
    const std::string p = prefix;
    into[p + "bar_start_fraction"] = span > 0 ? rounded(double(std::min<mr::Paise>(v, 0) - low) / span) : 0.0;
    into[p + "bar_fraction"] = span > 0 ? rounded(double(v < 0 ? -v : v) / span) : 0.0;
    // The zero mark carries no prefix, since it is the same for all bars of a scale; callers that
    // put two bars into one row ask for it once.
    if (withZero) into["zero_fraction"] = span > 0 ? rounded(double(-low) / span) : 0.0;
  }
};

// A month's cover by the synced books: none when they hold it whole; "unavailable" before they begin,
// "partial" for the month they begin in.
Json coverageOf(const std::string& from, const std::string& to, const std::string& begins) {
  // For books that begin in mid-April, March is "unavailable", April "partial" and May null. An
  // unknown beginning also gives null, so no month is marked then.
  if (begins.empty() || from >= begins) return nullptr;
  return Json{{"state", to < begins ? "unavailable" : "partial"}};
}

const char* directionOf(mr::Paise change) { return change > 0 ? "increased" : change < 0 ? "decreased" : "unchanged"; }

// Writes the amount twice, as a number under `key` and as display text under `key` + "_text", so
// the two cannot drift apart.
void putAmount(Json& into, const std::string& key, mr::Paise p) {
  into[key] = mr::rupees(p);
  into[key + "_text"] = mr::moneyText(p);
}

// A comparison request after its checks. `ledgerGuid` is left empty by movementAsk and set by
// expenseMovement; empty means the list of all expense heads.
struct MovementAsk {
  std::string company, from, to, previousFrom, previousTo, filter, against, ledgerGuid;
  // Zero lists all rows.
  std::int64_t topN = 0;
  bool allVouchers = false;
};

MovementAsk movementAsk(const std::string& company, const std::string& from, const std::string& to, const Json& selections) {
  // The fields are filled by position, so the order here must follow the struct; a new member in
  // the middle would shift the texts after it.
  MovementAsk a{company, from, to, mr::textAt(selections, "previous_from_date"), mr::textAt(selections, "previous_to_date"),
                mr::textAt(selections, "movement_filter"), mr::textAt(selections, "booked_against"), {}, 0,
                mr::textAt(selections, "expense_view") == "vouchers"};
  mr::checkPeriod(company, from, to);
  // The comparison period passes the same check as the main one, before anything is queried.
  mr::checkPeriod(company, a.previousFrom, a.previousTo);
  // A missing filter becomes "all" here, so the code after it and the echo see one of three words.
  if (a.filter.empty()) a.filter = "all";
  if (a.filter != "all" && a.filter != "increased" && a.filter != "decreased")
    throw cloud_standin::IngestRefusalError(400, "invalid_request", "movement_filter must be all, increased or decreased");
  a.topN = mr::integerAt(selections, "top_n", 0, 0, 1000);
  return a;
}

// Net sales before GST over a range: credit less debit on the sales ledgers.
mr::Paise netSales(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                   const std::vector<mr::Ledger>& sales) {
  mr::Paise s = 0;
  // Sales are credits, which are already positive in the stored lines, so the sum needs no sign
  // change.
  for (const auto& [ledger, months] : mr::byMonth(conn, company, from, to, sales)) s += mr::sumOf(months);
  return s;
}

// The part of the request the answer repeats under "selections"; the filter is the settled one,
// "all" when none was sent.
Json periodEcho(const MovementAsk& a) {
  return Json{{"company_guid", a.company}, {"from_date", a.from}, {"to_date", a.to}, {"previous_from_date", a.previousFrom},
              {"previous_to_date", a.previousTo}, {"movement_filter", a.filter}};
}

// Compares the expense heads over the two periods. Totals and month sums are built from all heads
// first; only then are the rows filtered, sorted and cut, so the headline figures do not depend on
// what is listed.
Json movementTop(pg_conn* conn, const MovementAsk& a) {
  const std::vector<mr::Ledger> ledgers =
      mr::ledgersUnder(conn, a.company, mr::expenseRoots(), {mr::kDirectExpense, mr::kIndirectExpense});
  const auto prevLines = mr::byMonth(conn, a.company, a.previousFrom, a.previousTo, ledgers);
  const auto curLines = mr::byMonth(conn, a.company, a.from, a.to, ledgers);
  struct Row {
    // Points into `ledgers`, which must stay unchanged while the rows are in use.
    const mr::Ledger* ledger;
    mr::Paise previous = 0, current = 0;
    // Kept apart from the amounts, because entries that net to zero are not the same as no entries
    // at all.
    bool hasPrevious = false, hasCurrent = false;
  };
  std::vector<Row> rows;
  mr::Paise previous = 0, current = 0, increases = 0, decreases = 0;
  std::map<std::string, mr::Paise> prevMonths, curMonths;  // expense debit per month
  for (const mr::Ledger& l : ledgers) {
    Row r{&l};
    if (const auto it = prevLines.find(l.name); it != prevLines.end()) {
      // byMonth counts credits up; the minus turns the sum into expense.
      r.hasPrevious = true, r.previous = -mr::sumOf(it->second);
      for (const auto& [m, p] : it->second) prevMonths[m] -= p;
    }
    if (const auto it = curLines.find(l.name); it != curLines.end()) {
      r.hasCurrent = true, r.current = -mr::sumOf(it->second);
      for (const auto& [m, p] : it->second) curMonths[m] -= p;
    }
    // A head without entries in either period is left out, while one whose entries net to zero
    // stays.
    if (!r.hasPrevious && !r.hasCurrent) continue;
    previous += r.previous, current += r.current;
    const mr::Paise change = r.current - r.previous;
    // Both sums are kept positive, so increases - decreases = current - previous. Heads going 100
    // to 160 and 80 to 50 give increases 60 and decreases 30, and the total moves by 30, from 180
    // to 210.
    if (change > 0) increases += change;
    if (change < 0) decreases -= change;
    rows.push_back(r);
  }
  // A head with no change passes neither "increased" nor "decreased"; it is listed under "all"
  // only.
  std::erase_if(rows, [&](const Row& r) {
    const mr::Paise c = r.current - r.previous;
    return (a.filter == "increased" && c <= 0) || (a.filter == "decreased" && c >= 0);
  });
  // Ordered by the size of the change whichever way it went, so a large fall stands above a small
  // rise. Equal sizes keep the ledger order.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) {
    return std::abs(x.current - x.previous) > std::abs(y.current - y.previous);
  });
  // The cut has to follow the sort, or it would keep the first ledgers and not the largest
  // changes.
  if (a.topN > 0 && rows.size() > std::size_t(a.topN)) rows.resize(std::size_t(a.topN));

  Json answer{{"company_guid", a.company}, {"from_date", a.from}, {"to_date", a.to}, {"previous_from_date", a.previousFrom},
              {"previous_to_date", a.previousTo}, {"movement_filter", a.filter},
              {"basis", "Booked expense · before TDS"}};
  putAmount(answer, "previous_value", previous);
  putAmount(answer, "current_value", current);
  putAmount(answer, "change", current - previous);
  putAmount(answer, "increases", increases);
  putAmount(answer, "decreases", decreases);
  answer["direction"] = directionOf(current - previous);
  // A filter that hides all rows does not make the answer "zero" as long as either period has a
  // total.
  answer["data_state"] = rows.empty() && previous == 0 && current == 0 ? "zero" : "ready";

  // Scaled over the listed rows only, with both periods on one scale so that a row's two bars can
  // be compared by eye.
  BarScale scale;
  for (const Row& r : rows) scale.take(r.previous), scale.take(r.current);
  Json list = Json::array();
  for (const Row& r : rows) {
    Json row{{"expense_ledger_guid", r.ledger->guid}, {"name", r.ledger->name}, {"group_name", r.ledger->group},
             {"direction", directionOf(r.current - r.previous)}, {"previous_has_entries", r.hasPrevious},
             {"current_has_entries", r.hasCurrent}};
    putAmount(row, "previous_value", r.previous);
    putAmount(row, "current_value", r.current);
    putAmount(row, "change", r.current - r.previous);
    scale.put(row, "previous_", r.previous, true);
    scale.put(row, "current_", r.current);
    list.push_back(std::move(row));
  }
  answer["rows"] = std::move(list);

  // The note concerns the comparison period's start; months are marked one by one through
  // coverageOf.
  const std::string begins = cash_bank_rows::booksBegin(conn, a.company);
  if (!begins.empty() && a.previousFrom < begins)
    answer["coverage_note"] = "The synced books begin on " + begins + "; months before it are not covered.";
  // The months have a scale of their own, since monthly totals over all heads would shrink the
  // bars of single heads.
  BarScale monthScale;
  for (const auto& [m, p] : prevMonths) monthScale.take(p);
  for (const auto& [m, p] : curMonths) monthScale.take(p);
  const auto months = [&](const std::string& from, const std::string& to, const std::map<std::string, mr::Paise>& values) {
    Json out = Json::array();
    // Walks the calendar and not the map, so a month without entries still appears, with value 0
    // and `has_entries` false.
    for (const std::string& m : mr::monthsOf(from, to)) {
      const auto it = values.find(m);
      const mr::Paise v = it == values.end() ? 0 : it->second;
      // Coverage is judged on the month's window within the asked range.
      const auto [mFrom, mTo] = mr::monthWindow(m, from, to);
      Json month{{"month", m}, {"label", mr::monthLabel(m)}, {"value", mr::rupees(v)}, {"value_text", mr::moneyText(v)},
                 {"has_entries", it != values.end()}, {"coverage", coverageOf(mFrom, mTo, begins)}};
      monthScale.put(month, "", v, true);
      out.push_back(std::move(month));
    }
    return out;
  };
  answer["previous_months"] = months(a.previousFrom, a.previousTo, prevMonths);
  answer["current_months"] = months(a.from, a.to, curMonths);

  // Net sales of the same two periods go beside the expense; they do not enter the rows or the
  // expense totals.
  const std::vector<mr::Ledger> sales = mr::ledgersUnder(conn, a.company, mr::incomeRoots(), {mr::kSales});
  const mr::Paise prevSales = netSales(conn, a.company, a.previousFrom, a.previousTo, sales);
  const mr::Paise curSales = netSales(conn, a.company, a.from, a.to, sales);
  Json s = Json::object();
  putAmount(s, "previous_value", prevSales);
  putAmount(s, "current_value", curSales);
  putAmount(s, "change", curSales - prevSales);
  answer["sales"] = std::move(s);
  return answer;
}

// One expense ledger's change by the ledger it was booked against, or (with a party or all vouchers) the
// vouchers of each period behind it.
Json movementHead(pg_conn* conn, const MovementAsk& a) {
  // The head is looked for among the expense ledgers only, so the GUID of a bank or sales ledger
  // is refused like an unknown one.
  const std::vector<mr::Ledger> all = mr::ledgersUnder(conn, a.company, mr::expenseRoots(), {mr::kDirectExpense, mr::kIndirectExpense});
  std::vector<mr::Ledger> head;
  for (const mr::Ledger& l : all)
    if (l.guid == a.ledgerGuid) head.push_back(l);
  if (head.empty()) throw cloud_standin::IngestRefusalError(400, "invalid_request", "identity names no expense ledger of this company");
  // One tally per period. Both are held to the end of the function because the lists below keep
  // pointers into them.
  const AgainstTally prev = againstTally(conn, a.company, a.previousFrom, a.previousTo, head);
  const AgainstTally cur = againstTally(conn, a.company, a.from, a.to, head);
  Json answer{{"company_guid", a.company}, {"from_date", a.from}, {"to_date", a.to}, {"previous_from_date", a.previousFrom},
              {"previous_to_date", a.previousTo}, {"movement_filter", a.filter}, {"expense_ledger_guid", a.ledgerGuid},
              {"expense_ledger_name", head.front().name}, {"basis", "Booked expense · before TDS"},
              {"party_note", "Parties are the ledger on the other side of each voucher; a voucher with several is not tied."}};
  // Naming a party implies the voucher list, even when `expense_view` does not ask for it.
  const bool vouchers = a.allVouchers || !a.against.empty();
  // Summed from what is listed, so with `booked_against` the totals are that party's alone and not
  // the whole head's.
  mr::Paise previous = 0, current = 0;
  if (vouchers) {
    answer["expense_view"] = "vouchers";
    if (!a.against.empty()) {
      answer["booked_against"] = a.against;
      // The party's own counter-ledger: a bank ledger does not name who was paid.
      const AgainstRow* who = nullptr;
      // The current period's row is preferred; the previous one serves a party that dropped out. A
      // key in neither leaves the root group and `is_bank` out of the answer.
      if (const auto it = cur.rows.find(a.against); it != cur.rows.end()) who = &it->second;
      else if (const auto it = prev.rows.find(a.against); it != prev.rows.end()) who = &it->second;
      if (who) {
        answer["counter_ledger_root_group"] = who->root;
        answer["is_bank"] = who->root == "Bank Accounts";
      }
    }
    // Lists one period's vouchers, all of them or one party's, and adds their amounts into `sum`.
    const auto side = [&](const AgainstTally& t, const char* name, mr::Paise& sum) {
      std::vector<std::pair<const Touched*, std::pair<mr::Paise, std::string>>> vs;
      for (const auto& [key, entries] : t.vouchersOf)
        if (a.against.empty() || key == a.against)
          for (const auto& [v, p] : entries) vs.push_back({v, {p, key}});
      // Entries were gathered party by party, so they are sorted again by day; within a day the
      // party order stays.
      std::stable_sort(vs.begin(), vs.end(), [](const auto& x, const auto& y) { return x.first->day < y.first->day; });
      Json list = Json::array();
      for (const auto& [v, pk] : vs) {
        Json row{{"voucher_guid", v->guid}, {"voucher_number", v->number}, {"date", v->day},
                 {"voucher_type", v->type}, {"booked_against_key", pk.second}};
        putAmount(row, "value", pk.first);
        list.push_back(std::move(row));
        sum += pk.first;
      }
      answer[std::string(name) + "_vouchers"] = std::move(list);
    };
    // Both calls must run before the totals are written further down, as they fill `previous` and
    // `current`.
    side(prev, "previous", previous);
    side(cur, "current", current);
  } else {
    answer["expense_view"] = "booked_against";
    // Joins the two periods by party key. A null pointer marks a period in which the party has no
    // row.
    std::map<std::string, std::pair<const AgainstRow*, const AgainstRow*>> parties;
    for (const auto& [k, r] : prev.rows) parties[k].first = &r;
    for (const auto& [k, r] : cur.rows) parties[k].second = &r;
    struct Party {
      const AgainstRow* who;
      mr::Paise previous, current;
      bool hasPrevious, hasCurrent;
    };
    std::vector<Party> list;
    for (const auto& [k, pc] : parties) {
      // A key is here because at least one period has it, so `who` is not null.
      const AgainstRow* who = pc.second ? pc.second : pc.first;
      list.push_back({who, pc.first ? pc.first->value : 0, pc.second ? pc.second->value : 0, pc.first != nullptr,
                      pc.second != nullptr});
      previous += list.back().previous, current += list.back().current;
    }
    // The untied row goes last however large its change, since it names no party.
    std::stable_sort(list.begin(), list.end(), [](const Party& x, const Party& y) {
      if (x.who->who.tied != y.who->who.tied) return x.who->who.tied;
      return std::abs(x.current - x.previous) > std::abs(y.current - y.previous);
    });
    BarScale scale;
    for (const Party& p : list) scale.take(p.previous), scale.take(p.current);
    Json rows = Json::array();
    for (const Party& p : list) {
      Json row{{"booked_against_key", p.who->who.key}, {"name", p.who->who.name}, {"not_tied", !p.who->who.tied},
               {"is_bank", p.who->root == "Bank Accounts"},
               {"counter_ledger_root_group", p.who->root}, {"direction", directionOf(p.current - p.previous)},
               {"previous_has_entries", p.hasPrevious}, {"current_has_entries", p.hasCurrent}};
      putAmount(row, "previous_value", p.previous);
      putAmount(row, "current_value", p.current);
      putAmount(row, "change", p.current - p.previous);
      scale.put(row, "previous_", p.previous, true);
      scale.put(row, "current_", p.current);
      rows.push_back(std::move(row));
    }
    answer["rows"] = std::move(rows);
  }
  putAmount(answer, "previous_value", previous);
  putAmount(answer, "current_value", current);
  putAmount(answer, "change", current - previous);
  answer["direction"] = directionOf(current - previous);
  // Judged by the lists and not the amounts: vouchers that cancel out to zero still make the
  // answer "ready".
  const bool none = vouchers ? answer["previous_vouchers"].empty() && answer["current_vouchers"].empty() : answer["rows"].empty();
  answer["data_state"] = none ? "zero" : "ready";
  return answer;
}

}  // namespace

namespace cloud_standin {

namespace mr = money_rows;

// Chooses the level: an empty GUID gives the list of heads, any other GUID that head's parties or
// vouchers. The echo is added here so both levels carry the same one.
Json expenseMovement(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                     const Json& selections, const std::string& ledgerGuid) {
  MovementAsk a = movementAsk(company, from, to, selections);
  a.ledgerGuid = ledgerGuid;
  Json answer = a.ledgerGuid.empty() ? movementTop(conn, a) : movementHead(conn, a);
  answer["selections"] = periodEcho(a);
  return answer;
}

}  // namespace cloud_standin

namespace {

namespace mr = money_rows;

std::string twoDecimals(double v) {
  char buf[64];
  // Adding 0.0 turns a negative zero into a plain one: -0.001 rounds to -0.0 and would otherwise
  // print as "-0.00".
  std::snprintf(buf, sizeof buf, "%.2f", std::round(v * 100.0) / 100.0 + 0.0);
  return buf;
}

// A rate of change in percent. `rate` means something only when `ready` is set.
struct Growth {
  bool ready = false;
  double rate = 0;  // unrounded
};
Growth growthOf(mr::Paise previous, mr::Paise current) {
  // A zero base would divide by zero and a negative one would turn the sign of the rate round, so
  // neither gives a rate. From 200 to 250 is 25 percent.
  if (previous <= 0) return {};
  return {true, double(current - previous) / double(previous) * 100.0};
}

// Draws one rate on the scale both rates share; the caller keeps low <= 0 <= high. Rates of 50 and
// -25 give a span of 75: the first bar starts at 0.3333 and is 0.6667 long, the second starts at 0
// and is 0.3333 long.
Json growthJson(const Growth& g, double low, double high) {
  // This form has no percentage or bar fields, so readers must look at `state` first.
  if (!g.ready) return Json{{"state", "not_comparable"}, {"reason", "The comparison period has no positive amount to grow from."}};
  const double span = high - low;
  const auto f = [&](double v) { return span > 0 ? std::round(v / span * 10000.0) / 10000.0 : 0.0; };
  return Json{{"state", "ready"}, {"percentage", std::round(g.rate * 100.0) / 100.0}, {"percentage_text", twoDecimals(g.rate) + "%"},
              {"bar_start_fraction", f(std::min(g.rate, 0.0) - low)}, {"bar_fraction", f(std::abs(g.rate))}, {"zero_fraction", f(-low)}};
}

// Expense as a percentage of net sales, in text without a percent sign: 30000 on 120000 gives
// "25.00". Zero or negative sales give a reason in place of a figure.
Json ratioJson(mr::Paise expense, mr::Paise sales) {
  if (sales <= 0) return Json{{"state", "unavailable"}, {"reason", "No net sales in this period."}};
  return Json{{"state", "ready"}, {"value_text", twoDecimals(double(expense) / double(sales) * 100.0)}};
}

}  // namespace

namespace cloud_standin {

namespace mr = money_rows;

// Sums expense and sales by month for both periods, derives the two growth rates and their
// verdict, then takes the verdict back if the books begin too late to support it.
Json expenseSalesGrowth(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                        const Json& selections) {
  // Shares the movement question's parsing, so an unknown `movement_filter` is refused here too.
  const MovementAsk a = movementAsk(company, from, to, selections);
  const std::vector<mr::Ledger> ledgers =
      mr::ledgersUnder(conn, company, mr::expenseRoots(), {mr::kDirectExpense, mr::kIndirectExpense});
  const std::vector<mr::Ledger> sales = mr::ledgersUnder(conn, company, mr::incomeRoots(), {mr::kSales});
  // yyyyMM -> expense debit, sales credit
  const auto monthly = [&](const std::string& f, const std::string& t, mr::Paise& expense, mr::Paise& sold) {
    std::map<std::string, std::pair<mr::Paise, mr::Paise>> out;
    // Expense is subtracted and sales are added, as both come with credits positive; after this
    // both count up in their usual sense.
    for (const auto& [l, months] : mr::byMonth(conn, company, f, t, ledgers))
      for (const auto& [m, p] : months) out[m].first -= p, expense -= p;
    for (const auto& [l, months] : mr::byMonth(conn, company, f, t, sales))
      for (const auto& [m, p] : months) out[m].second += p, sold += p;
    return out;
  };
  mr::Paise prevExpense = 0, prevSales = 0, curExpense = 0, curSales = 0;
  // The calls also fill the period totals by reference, so they must come before growthOf reads
  // them.
  const auto prevMonths = monthly(a.previousFrom, a.previousTo, prevExpense, prevSales);
  const auto curMonths = monthly(a.from, a.to, curExpense, curSales);
  const Growth e = growthOf(prevExpense, curExpense), s = growthOf(prevSales, curSales);
  // Starting both ends at zero keeps the zero line on the scale even when both rates have the same
  // sign.
  double low = 0, high = 0;
  for (const Growth& g : {e, s})
    if (g.ready) low = std::min(low, g.rate), high = std::max(high, g.rate);

  Json answer{{"company_guid", company}, {"current_from_date", from}, {"current_to_date", to},
              {"previous_from_date", a.previousFrom}, {"previous_to_date", a.previousTo}, {"data_state", "ready"},
              {"expense_growth", growthJson(e, low, high)}, {"sales_growth", growthJson(s, low, high)},
              {"cost_ratio", {{"previous", ratioJson(prevExpense, prevSales)}, {"current", ratioJson(curExpense, curSales)}}}};
  Json verdict{{"state", e.ready && s.ready ? "ready" : "not_ready"}};
  if (e.ready && s.ready) {
    // The unrounded rates are compared, so 10.001 and 10.004 both show as 10.00% and still give a
    // faster side.
    verdict["verdict"] = e.rate > s.rate   ? "Expenses grew faster than sales."
                         : e.rate < s.rate ? "Sales grew faster than expenses."
                                           : "Expenses and sales grew at the same rate.";
  } else {
    verdict["verdict"] = "Growth cannot be compared for these periods.";
    verdict["reason"] = "A growth rate needs a positive amount in the comparison period.";
  }
  answer["growth_comparison"] = std::move(verdict);
  putAmount(answer, "previous_value", prevExpense);
  putAmount(answer, "current_value", curExpense);
  Json salesMap = Json::object();
  putAmount(salesMap, "previous_value", prevSales);
  putAmount(salesMap, "current_value", curSales);
  answer["sales"] = std::move(salesMap);
  const std::string begins = cash_bank_rows::booksBegin(conn, company);
  // Runs after the verdict is set, because it overwrites it. The rates and amounts stay in the
  // answer; only the conclusion is withdrawn.
  if (!begins.empty() && a.previousFrom < begins) {
    // Incomplete books withhold the conclusion.
    answer["data_state"] = "partial";
    answer["coverage_note"] = "The synced books begin on " + begins + ", inside the comparison period; the conclusion is withheld.";
    answer["growth_comparison"] = Json{{"state", "not_ready"}, {"verdict", "Growth cannot be compared for these periods."},
                                       {"reason", "The books do not cover the whole comparison period."}};
  }
  Json months = Json::array();
  const auto side = [&](const char* name, const std::string& f, const std::string& t,
                        const std::map<std::string, std::pair<mr::Paise, mr::Paise>>& values) {
    // Both periods go into one list, previous first, told apart by `side`. Months without entries
    // appear with zero amounts.
    for (const std::string& m : mr::monthsOf(f, t)) {
      const auto [mFrom, mTo] = mr::monthWindow(m, f, t);
      const auto it = values.find(m);
      const mr::Paise ex = it == values.end() ? 0 : it->second.first, sa = it == values.end() ? 0 : it->second.second;
      Json row{{"label", mr::monthLabel(m)}, {"from_date", mFrom}, {"to_date", mTo}, {"side", name}, {"month", m},
               {"coverage", coverageOf(mFrom, mTo, begins)}};
      putAmount(row, "expense_value", ex);
      putAmount(row, "sales_value", sa);
      months.push_back(std::move(row));
    }
  };
  side("previous", a.previousFrom, a.previousTo, prevMonths);
  side("current", from, to, curMonths);
  answer["month_comparison"] = std::move(months);
  answer["rows"] = Json::array();  // the client reads a list; the months stand in its place
  return answer;
}

// Adds a table of columns and rows copied from the finished answer, so the export cannot differ
// from what is shown. It has to run after the answer is complete; for other questions the answer
// is left as it is.
void addExpenseComparisonExport(Json& answer, const std::string& question, const ExpenseComparisonSwitches& sw) {
  if (!answer.is_object()) return;
  // Copies only the keys that are present, so a missing field is left out of the export row and
  // not written as null.
  const auto pick = [](const Json& from, std::initializer_list<const char*> keys) {
    Json out = Json::object();
    for (const char* k : keys)
      if (from.contains(k)) out[k] = from[k];
    return out;
  };
  Json columns = Json::array(), rows = Json::array();
  if (question == "expenses.movement") {
    // The shape of the answer tells which view it is: voucher lists exist only in the voucher view
    // of one head.
    if (answer.contains("previous_vouchers")) {
      columns = {"period", "voucher_guid", "date", "voucher_type", "voucher_number", "value"};
      for (const char* side : {"current", "previous"})
        for (const Json& v : answer[std::string(side) + "_vouchers"]) {
          Json row = pick(v, {"voucher_guid", "date", "voucher_type", "voucher_number", "value"});
          // The voucher rows do not say which period they belong to, so it is added once both
          // lists are merged.
          row["period"] = side;
          rows.push_back(std::move(row));
        }
    } else {
      // Only the answer for one head carries this key at its top level; its rows are then parties,
      // keyed by `booked_against_key`.
      const bool parties = answer.contains("expense_ledger_guid");
      columns = parties ? Json{"booked_against_key", "name", "previous_value", "current_value", "change", "direction"}
                        : Json{"expense_ledger_guid", "name", "previous_value", "current_value", "change", "direction"};
      for (const Json& r : answer["rows"])
        rows.push_back(parties ? pick(r, {"booked_against_key", "name", "previous_value", "current_value", "change", "direction"})
                               : pick(r, {"expense_ledger_guid", "name", "previous_value", "current_value", "change", "direction"}));
    }
  } else if (question == "expenses.sales_growth") {
    columns = {"side", "month", "label", "expense_value", "sales_value"};
    for (const Json& m : answer["month_comparison"]) rows.push_back(pick(m, {"side", "month", "label", "expense_value", "sales_value"}));
  } else {
    return;
  }
  answer["export"] = Json{{"columns", std::move(columns)}, {"rows", std::move(rows)}};
  // Reached only when an export was added. It changes the company at the top of the answer, not
  // the one under "selections".
  if (sw.exportOfOtherCompany) answer["company_guid"] = "another-company";
}

// Answers a click on an expense figure. It narrows the expense ledgers to one group or one head,
// tallies them by counter-ledger, and replies with either the vouchers of one counter-ledger or
// the counter-ledgers themselves.
Json expenseDrill(pg_conn* conn, const std::string& question, const std::string& company, const std::string& from,
                  const std::string& to, const std::string& identity, const std::string& drillKind, const Json& selections) {
  // Movement builds its own drill answer with the vouchers inside it, hence the empty `rows`;
  // movementAsk checks the periods.
  if (question == "expenses.movement") return Json{{"drill", voucherBlock()}, {"answer", expenseMovement(conn, company, from, to, selections, identity)}, {"rows", Json::array()}};
  mr::checkPeriod(company, from, to);
  const books_model::Books books(conn, company);
  std::vector<mr::Ledger> heads = mr::ledgersUnder(conn, company, mr::expenseRoots(), {mr::kDirectExpense, mr::kIndirectExpense}, &books);
  const std::string group = mr::textAt(selections, "expense_group"), view = mr::textAt(selections, "expense_view");
  const std::string against = mr::textAt(selections, "booked_against");
  // Keeps what the caller selected, but the company and period are overwritten with the ones
  // actually used.
  Json echo = selections;
  echo["company_guid"] = company;
  echo["from_date"] = from;
  echo["to_date"] = to;
  Json answer{{"company_guid", company}, {"data_state", "ready"}, {"selections", echo}};
  if (question == "expenses.money_went" && drillKind == "hero" && !group.empty()) {
    // The heads of the group: those whose own group is the group asked for.
    std::erase_if(heads, [&](const mr::Ledger& l) {
      // A group without a GUID is matched by its name, in the same way ledgers fall back to
      // theirs. A group that matches no head gives a zero answer, not a refusal.
      const std::string guid = books.groupGuid(l.group);
      return (guid.empty() ? l.group : guid) != group;
    });
    answer["group_guid"] = group;
  } else if (drillKind == "row" && (view == "booked_against" || !against.empty())) {
    // Both the list of counter-ledgers and the vouchers behind one of them start from a single
    // head, found by GUID.
    std::erase_if(heads, [&](const mr::Ledger& l) { return l.guid != identity; });
    if (heads.empty()) throw IngestRefusalError(400, "invalid_request", "identity names no expense head of this company");
    answer["expense_ledger_guid"] = identity;
  } else {
    // Any other combination gets a reason in words and no answer, and is not treated as an error.
    return Json{{"drill", voucherBlock()}, {"unavailable_reason", "This answer offers no drill."}};
  }
  const AgainstTally t = againstTally(conn, company, from, to, heads);
  Json reply{{"drill", voucherBlock()}, {"hero", {{"measure", "value"}}}};
  if (!against.empty()) {
    // The vouchers behind one row.
    mr::Paise total = 0;
    // voucherRows also sets `total`, which the lines below read.
    reply["rows"] = voucherRows(t, against, total);
    answer["total"] = mr::rupees(total);
    // The share of the chosen heads' whole net, to two decimals: 2500 of 10000 gives round(2500) /
    // 100 = 25. A net of zero gives 0 instead of a division by zero.
    answer["share_pct"] = t.total ? std::round(10000.0 * double(total) / double(t.total)) / 100.0 : 0.0;
    answer["voucher_count"] = reply["rows"].size();
    answer["hero"] = {{"value", mr::rupees(total)}, {"voucher_count", reply["rows"].size()}};
    reply["answer"] = std::move(answer);
    return reply;
  }
  mr::Paise notTied = 0;
  std::int64_t tiedCount = 0;
  Json rows = Json::array();
  std::map<std::string, Json> sections;
  std::map<std::string, mr::Paise> sectionValue;
  for (const AgainstRow* r : sortedRows(t)) {
    // Counted before the row is written, so ranks start at 1. Untied rows sort last and cannot
    // leave a gap in the ranks.
    if (r->who.tied) ++tiedCount;
    else notTied += r->value;
    Json row = againstRowJson(*r, tiedCount);
    // The root and the ledger's own group are both tested, so a ledger directly in one of these
    // groups is recognised even if its primary group has another name.
    const std::string section = !r->who.tied ? "not_tied"
                                : (r->root == "Sundry Creditors" || r->root == "Sundry Debtors" ||
                                   r->group == "Sundry Creditors" || r->group == "Sundry Debtors")
                                    ? "parties"
                                : (r->root == "Cash-in-Hand" || r->root == "Bank Accounts" || r->root == "Bank OD A/c" ||
                                   r->group == "Cash-in-Hand" || r->group == "Bank Accounts" || r->group == "Bank OD A/c")
                                    ? "cash_bank"
                                    : "other";
    sectionValue[section] += r->value;
    if (!sections.count(section)) sections[section] = Json::array();
    // Copied here before the next line moves the row away; swapping the two would put an emptied
    // row in the section.
    sections[section].push_back(row);
    rows.push_back(std::move(row));
  }
  answer["hero"] = {{"value", mr::rupees(t.total)}, {"voucher_count", std::int64_t(t.vouchers.size())},
                    {"not_tied_value", mr::rupees(notTied)}};
  answer["total"] = mr::rupees(t.total);
  answer["voucher_count"] = std::int64_t(t.vouchers.size());
  // `group_guid` was set only for a group drill. That reply is split into sections, while a single
  // head gets a flat list.
  if (answer.contains("group_guid")) {
    Json list = Json::array();
    // Fixes the order on screen, since the map would give it alphabetically by key. Sections
    // without rows are skipped.
    const std::pair<const char*, const char*> order[] = {
        {"parties", "Parties"}, {"cash_bank", "Cash and bank"}, {"other", "Other ledgers"}, {"not_tied", "Not tied to one ledger"}};
    for (const auto& [key, title] : order)
      if (sections.count(key))
        list.push_back({{"section", key}, {"title", title}, {"value", mr::rupees(sectionValue[key])}, {"rows", sections[key]}});
    answer["sections"] = std::move(list);
  } else {
    answer["rows"] = std::move(rows);
    // Counts the tied counter-ledgers only, so it can be smaller than the number of rows.
    answer["ledger_count"] = tiedCount;
  }
  reply["answer"] = std::move(answer);
  // Empty because this level lists counter-ledgers inside the answer; vouchers are sent once
  // `booked_against` names one.
  reply["rows"] = Json::array();
  return reply;
}

Json incomeQuestion(pg_conn* conn, const Json& request) { return mr::incomeAnswer(conn, request); }

// Enters the expense questions under their ids; the id also serves as the variant, and the last
// argument names the answer field that holds the headline value.
void addMoneyCatalogueQuestions(QuestionCatalogue& catalogue) {
  const auto add = [&](const char* id, const char* wording, const char* valueField) {
    catalogue.questions[id] = {{"compute", "money_expenses"}, {"variant", id},
                               {"question", mr::expenseQuestion(id, wording, valueField)}};
  };
  add("expenses.heads.top", "Which expense heads took the most?", "total_heads_value");
  add("expenses.heads.in_minus", "Which expense heads are in minus?", "total_minus_value");
  add("expenses.income_heads.in_debit", "Which income heads have money going out?", "total_income_heads_in_debit_value");
  add("expenses.monthly", "How much was spent each month?", "total_value");
  add("expenses.head_by_month", "How much went on this head each month?", "total_value");
  add("expenses.movement", "Which expenses changed, and by how much?", "change");
  // Must follow the add() for this id, which assigns the whole entry and would wipe out a drill
  // set earlier.
  catalogue.questions["expenses.movement"]["question"]["drill"] = voucherBlock();
  add("expenses.sales_growth", "Are my expenses growing faster than my sales?", "current_value");
}

}  // namespace cloud_standin
