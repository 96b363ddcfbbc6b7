/*
 * Reads one ledger's lines for a period and groups them in memory into JSON replies. The story
 * read files each line twice, by month and by first other ledger, then passes the opening and the
 * net of each day on to the chart. The party read takes one side only and writes its reply as
 * text, which a thin wrapper parses for callers that want a tree. Amounts stay in whole paise,
 * debits negative and credits positive, until they are written out as rupees. The grouping leans
 * on the SQL returning lines by date, then voucher, then line.
 */
#include "standins/cloud/ingest/ledger_story.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>
#include <set>
#include <vector>

namespace ledger_story_rows {

using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;

// A ledger's lines and their vouchers are read from the columns kept beside each row (a counting voucher's
// day, a line's ledger and paise) over their covering indexes: reading them out of the jsonb of every line
// of the company takes seconds on the large books.
#define VELMORA_STORY_LINES(from, to)                                                                              \
  "WITH m AS (SELECT l.id AS lid, l.scope, v.id AS vid, v.voucher_day COLLATE \"C\" AS date, v.row->>'voucher_number' AS number," \
  "   v.row->>'voucher_type' AS type, coalesce(l.line_paise, 0) AS paise"                                           \
  " FROM books_stored($1, 'voucher_ledger_entries') l"                                                             \
  " JOIN books_counting_vouchers($1, " from ", " to ") v ON v.key = l.scope WHERE l.line_ledger = $2)"

// Every counting line of the ledger in the period, with the first other ledger of its voucher.
const char* const kLinesSql = VELMORA_STORY_LINES("$4", "$3")
    ", other AS (SELECT o.scope, (array_agg(o.line_ledger ORDER BY o.id)"
    "   FILTER (WHERE o.line_ledger IS DISTINCT FROM $2))[1] AS name"
    "   FROM books_stored($1, 'voucher_ledger_entries') o WHERE o.scope IN (SELECT scope FROM m WHERE date >= $4)"
    " GROUP BY o.scope)"
    " SELECT m.paise::text, m.date, m.scope, m.number, m.type, other.name, m.lid::text"
    " FROM m LEFT JOIN other ON other.scope = m.scope ORDER BY m.date, m.vid, m.lid";

// The ledger's lines of one side in the period ($5 'debit': negative amounts, else positive), each with every
// other ledger of its voucher in line order.
const char* const kSideLinesSql =
    "WITH s AS (SELECT l.id AS lid, l.scope, v.id AS vid, v.voucher_day COLLATE \"C\" AS date, coalesce(l.line_paise, 0) AS paise"
    " FROM books_stored($1, 'voucher_ledger_entries') l JOIN books_counting_vouchers($1) v ON v.key = l.scope"
    " WHERE l.line_ledger = $2"
    "   AND v.voucher_day >= $3 AND v.voucher_day <= $4"
    "   AND CASE WHEN $5 = 'debit' THEN coalesce(l.line_paise, 0) < 0 ELSE coalesce(l.line_paise, 0) > 0 END)"
    // The days come off the index alone; only the side's own vouchers are read for their number and type, and
    // each one's lines off the index in line order, one voucher at a time: gathering every line first and
    // sorting them by voucher costs more than the lookups.
    " SELECT s.paise::text, s.date, s.scope, d.row->>'voucher_number', d.row->>'voucher_type', other.names::text,"
    "   s.lid::text, other.names->>0"
    " FROM s CROSS JOIN LATERAL books_row_by_id(s.vid) d"
    " LEFT JOIN LATERAL (SELECT to_json(array_agg(o.line_ledger ORDER BY o.id)"
    "   FILTER (WHERE o.line_ledger IS DISTINCT FROM $2)) AS names"
    "   FROM books_stored($1, 'voucher_ledger_entries') o WHERE o.scope = s.scope) other ON true"
    " ORDER BY s.date, s.vid, s.lid";

#undef VELMORA_STORY_LINES

// One line of the ledger as kLinesSql returns it. The paise keep the books' sign, `voucher` is the
// line's scope (the voucher's key), and `other` is empty when the voucher names no other ledger.
struct Line {
  std::int64_t paise = 0;
  std::string date, voucher, number, type, other, id;
};

Json storyRupees(std::int64_t paise) { return Json(double(paise) / 100.0); }

// The key joins voucher and line id because one voucher can post to the ledger more than once. A
// line of type "Payment" and number "12" is labelled "Payment 12"; with no type it becomes
// "Voucher 12", and with no number the type stands alone.
Json lineRow(const Line& l) {
  return Json{{"key", l.voucher + ":" + l.id}, {"source_entry_id", l.id},
              {"label", (l.type.empty() ? std::string("Voucher") : l.type) + (l.number.empty() ? "" : " " + l.number)},
              {"voucher_guid", l.voucher}, {"voucher_date", l.date}, {"amount", storyRupees(l.paise)}};
}

// Returns the day unchanged or refuses the request with a 400 that names the field. The fixed
// eight-digit form matters later: days are compared as plain text, and months are cut from the
// first six characters.
std::string ymdOf(const std::string& value, const char* name) {
  // The length and digit tests come first, so addDays is reached only with eight digits. Shifting
  // by zero days must then give back the same text.
  if (value.size() != 8 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      cloud_standin::addDays(value, 0) != value)
    throw IngestRefusalError(400, "invalid_request", std::string(name) + " must be a yyyyMMdd day");
  return value;
}

// "202404" becomes "Apr 2024"; a month outside 1 to 12 keeps its digits, so "202413" becomes "13
// 2024". The text needs at least four characters, since substr throws when it starts past the end.
std::string monthLabel(const std::string& yyyymm) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int m = std::atoi(yyyymm.substr(4, 2).c_str());
  return (m >= 1 && m <= 12 ? std::string(names[m - 1]) : yyyymm.substr(4, 2)) + " " + yyyymm.substr(0, 4);
}

}  // namespace ledger_story_rows

namespace cloud_standin {

// Closing is the opening plus the signed sum of the period's lines, so both views, the closing and
// the chart come from the same single read.
Json ledgerStory(pg_conn* conn, const std::string& company, const std::string& ledgerName, const std::string& fromYmd,
                 const std::string& toYmd) {
  using namespace ledger_story_rows;
  const std::string from = ymdOf(fromYmd, "fromDate"), to = ymdOf(toYmd, "toDate");
  if (to < from) throw IngestRefusalError(400, "invalid_request", "toDate is before fromDate");
  // As the statement opens it: a revenue ledger at zero in a financial year after the books' first.
  const std::int64_t opening = stored_rows::ledgerOpeningPaise(conn, company, ledgerName, from);

  std::vector<Line> lines;
  // This statement takes the period's end as $3 and its start as $4, the reverse of kSideLinesSql,
  // so the parameter order here must not be tidied to match the other read.
  for (const TextRow& r : stored_rows::textRows(conn, kLinesSql, {company, ledgerName, to, from})) {
    Line l{std::strtoll(r[0].value_or("0").c_str(), nullptr, 10), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""),
           r[4].value_or(""), r[5].value_or(""), r[6].value_or("")};
    // Text order is day order for yyyyMMdd. A line before the period must stay out, or it would
    // move the closing on top of the opening; a line without a date reads as empty and is dropped
    // here too.
    if (l.date >= from) lines.push_back(std::move(l));
  }

  // Voucher-wise: months, then lines; ledger-wise: counter-ledgers, then lines.
  std::map<std::string, std::vector<const Line*>> months, ledgers;
  // The map sorts by name, so this list keeps the ledgers in the order they first appear in the
  // lines.
  std::vector<std::string> ledgerOrder;
  // Movement is signed and turnover adds magnitudes. Lines of -50000 and 20000 paise give a
  // movement of -30000, which goes into the closing, and a turnover of 70000, which is what the
  // reply calls total_movement.
  std::int64_t movement = 0, turnover = 0;
  // The groups hold pointers into `lines`, so the vector must not grow or be reordered from here
  // on.
  for (const Line& l : lines) {
    months[l.date.substr(0, 6)].push_back(&l);
    const std::string other = l.other.empty() ? std::string("(no other ledger)") : l.other;
    // This test has to run before the indexing below, which creates the entry and would make every
    // ledger look already seen.
    if (!ledgers.count(other)) ledgerOrder.push_back(other);
    ledgers[other].push_back(&l);
    movement += l.paise;
    turnover += std::llabs(l.paise);
  }
  // Takes the row with its identifying fields and adds the signed sum, the lines and the voucher
  // count. Vouchers are counted through a set, so two lines of one voucher are two children but
  // count as one voucher.
  const auto group = [](const std::vector<const Line*>& ls, Json row) {
    Json children = Json::array();
    std::int64_t sum = 0;
    std::set<std::string> vouchers;
    for (const Line* l : ls) {
      children.push_back(lineRow(*l));
      sum += l->paise;
      vouchers.insert(l->voucher);
    }
    row["amount"] = storyRupees(sum);
    row["voucher_count"] = vouchers.size();
    row["children"] = std::move(children);
    return row;
  };
  Json monthRows = Json::array(), ledgerRows = Json::array();
  // The map's keys are yyyyMM, so walking it gives the months in calendar order.
  for (const auto& [month, ls] : months) monthRows.push_back(group(ls, Json{{"kind", "month"}, {"month", month}, {"key", month}}));
  for (const std::string& name : ledgerOrder) ledgerRows.push_back(group(ledgers[name], Json{{"label", name}, {"key", name}}));
  const char* state = lines.empty() ? "no_activity" : "available";

  // Comparing with the last entry alone is enough because the lines arrive in date order; unsorted
  // lines would give the same day several entries.
  std::vector<std::pair<std::string, std::int64_t>> dayNets;
  for (const Line& l : lines) {
    if (dayNets.empty() || dayNets.back().first != l.date) dayNets.emplace_back(l.date, 0);
    dayNets.back().second += l.paise;
  }
  return Json{{"opening", storyRupees(opening)},
              {"closing", storyRupees(opening + movement)},
              {"story_views",
               {{"ledger", {{"state", state}, {"rows", std::move(ledgerRows)}}},
                {"voucher", {{"state", state}, {"rows", std::move(monthRows)}}},
                {"basis", "Ledger-wise groups the lines by the other ledger of each voucher; voucher-wise by month."},
                {"total_movement", storyRupees(turnover)},
                {"navigation_info", "Open a group to see its lines; open a line to see its voucher."}}},
              {"chart", ledgerStoryChart(from, to, opening, dayNets)}};
}

// Expects the day nets in ascending date order, one per day and inside the period. They are
// changes, not balances: the running balance is built here from the opening.
Json ledgerStoryChart(const std::string& from, const std::string& to, std::int64_t opening,
                      const std::vector<std::pair<std::string, std::int64_t>>& dayNets) {
  using namespace ledger_story_rows;
  // The chart: each day's closing, placed as fractions; ticks in five steps from the highest to the lowest.
  const std::int64_t days = std::max<std::int64_t>(1, daysBetween(from, to));
  // The line starts at the opening on the first day. If that day has postings, its closing
  // replaces this point instead of adding a second one for the same date.
  std::vector<std::pair<std::string, std::int64_t>> closings{{from, opening}};
  std::int64_t balance = opening;
  for (const auto& [date, net] : dayNets) {
    balance += net;
    if (closings.back().first == date)
      closings.back().second = balance;
    else
      closings.emplace_back(date, balance);
  }
  // Carries the last balance to the period's end, so a ledger with no postings still gets a flat
  // line across the period.
  if (closings.back().first != to) closings.emplace_back(to, balance);
  std::int64_t high = closings.front().second, low = high;
  for (const auto& c : closings) {
    high = std::max(high, c.second);
    low = std::min(low, c.second);
  }
  // A flat line has no height to divide by; its points are placed at one half instead.
  const double span = high == low ? 1.0 : double(high - low);
  // Vertical fractions run downward from the highest balance. With a high of 100000 and a low of
  // 20000 paise, a closing of 80000 sits at 20000 / 80000 = 0.25.
  Json points = Json::array();
  for (const auto& [date, paise] : closings)
    points.push_back(Json{{"date", date},
                          {"x_fraction", double(daysBetween(from, date)) / double(days)},
                          {"y_fraction", high == low ? 0.5 : double(high - paise) / span},
                          {"amount", storyRupees(paise)},
                          {"balance_side_label", std::string(paise < 0 ? "Dr" : paise > 0 ? "Cr" : "")}});
  Json ticks = Json::array();
  // Each step is rounded to whole paise before it is taken from the high. With a high of 101 and a
  // low of 0, the middle tick is 101 - 51 = 50 paise, shown as 0.5 rupees.
  for (int k = 0; k <= 4; ++k)
    ticks.push_back(Json{{"y_fraction", k / 4.0}, {"amount", storyRupees(high - std::int64_t(std::llround((high - low) * (k / 4.0))))}});
  Json intervals = Json::array();
  for (size_t i = 0; i < closings.size(); ++i)
    if (closings[i].second == high) {
      // A closing holds until the day before the next point, and the last one until the period's
      // end. A high on 20240401 followed by a point on 20240410 gives an interval ending on
      // 20240409.
      const std::string until = i + 1 < closings.size() ? addDays(closings[i + 1].first, -1) : to;
      intervals.push_back(Json{{"from_date", closings[i].first}, {"to_date", until}});
    }

  return Json{{"points", points}, {"daily_points", points}, {"ticks", std::move(ticks)},
              {"maximum", {{"amount", storyRupees(high)}, {"intervals", std::move(intervals)}}}};
}

// Works in two passes: the first totals and files row numbers by party and month, the second
// writes the text, because a party's total must be known before the parties can be ordered.
std::string ledgerPartyMonthsText(pg_conn* conn, const std::string& company, const std::string& ledgerName,
                                  const std::string& fromYmd, const std::string& toYmd, const std::string& side) {
  using namespace ledger_story_rows;
  const std::string from = ymdOf(fromYmd, "fromDate"), to = ymdOf(toYmd, "toDate");
  if (to < from) throw IngestRefusalError(400, "invalid_request", "toDate is before fromDate");
  // The SQL treats anything other than 'debit' as credit, so an unknown side has to be refused
  // before the read.
  if (side != "debit" && side != "credit") throw IngestRefusalError(400, "invalid_request", "side must be debit or credit");
  const bool debit = side == "debit";

  // A busy ledger's side holds tens of thousands of entries: each is written straight into the reply's text
  // (its other ledgers as the database wrote them), not built as a JSON tree to be dumped and freed.
  struct Month {
    std::vector<size_t> entries;  // rows of the read
    std::int64_t paise = 0;
    // These views, like the party's, point into the strings of `read`, which must stay alive and
    // unchanged until the reply is written.
    std::set<std::string_view> vouchers;
  };
  struct Party {
    std::map<std::string, Month> months;
    std::int64_t paise = 0;
    std::set<std::string_view> vouchers;
  };
  const std::vector<TextRow> read = stored_rows::textRows(conn, kSideLinesSql, {company, ledgerName, from, to, side});
  std::vector<std::int64_t> amounts(read.size());
  std::map<std::string, Party> parties;
  for (size_t i = 0; i < read.size(); ++i) {
    const TextRow& r = read[i];
    // The read returns lines of one sign only, with zero amounts left out by either side, so
    // dropping the sign loses nothing and lets parties be compared by size.
    amounts[i] = std::llabs(std::strtoll(r[0] ? r[0]->c_str() : "0", nullptr, 10));
    const std::string_view voucher = r[2] ? std::string_view(*r[2]) : std::string_view();
    // An entry is filed under the first other ledger of its voucher only, so its amount counts in
    // one party even when the voucher names several; the full list still goes out with the row.
    Party& p = parties[r[7] ? *r[7] : std::string("(no other ledger)")];
    Month& m = p.months[r[1] ? r[1]->substr(0, 6) : std::string()];
    p.paise += amounts[i];
    m.paise += amounts[i];
    p.vouchers.insert(voucher);
    m.vouchers.insert(voucher);
    m.entries.push_back(i);
  }

  std::string out;
  // A capacity hint to spare regrowth; the string still grows if the reply is longer.
  out.reserve(read.size() * 420 + 64);
  const auto text = [&out](const std::optional<std::string>& v) { appendJsonText(out, v ? std::string_view(*v) : std::string_view()); };
  // Also writes the brace that closes the month or party object, so it must be the last thing
  // written for that object.
  const auto sides = [&](std::int64_t paise) {
    out += ",\"debit\":";
    appendRupees(out, debit ? paise : 0);
    out += ",\"credit\":";
    appendRupees(out, debit ? 0 : paise);
    out += debit ? ",\"has_debit\":true,\"has_credit\":false}" : ",\"has_debit\":false,\"has_credit\":true}";
  };
  std::vector<std::pair<const std::string, Party>*> order;
  for (auto& p : parties) order.push_back(&p);
  // Largest total first. The sort is stable and starts from the map's order, so parties with equal
  // totals stay in name order.
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->second.paise > b->second.paise; });
  out += '[';
  for (auto* p : order) {
    // The text ends in '[' only before the first party, since each finished party ends in a brace.
    if (out.back() != '[') out += ',';
    out += "{\"key\":";
    appendJsonText(out, p->first);
    out += ",\"label\":";
    appendJsonText(out, p->first);
    out += ",\"voucher_count\":" + std::to_string(p->second.vouchers.size()) + ",\"months\":[";
    bool firstMonth = true;
    for (const auto& [month, m] : p->second.months) {
      if (!firstMonth) out += ',';
      firstMonth = false;
      out += "{\"key\":";
      appendJsonText(out, month);
      out += ",\"label\":";
      appendJsonText(out, monthLabel(month));
      out += ",\"voucher_count\":" + std::to_string(m.vouchers.size()) + ",\"rows\":[";
      bool firstRow = true;
      for (const size_t i : m.entries) {
        const TextRow& r = read[i];
        if (!firstRow) out += ',';
        firstRow = false;
        out += "{\"key\":";
        appendJsonText(out, (r[2] ? *r[2] : std::string()) + ":" + (r[6] ? *r[6] : std::string()));
        out += ",\"entry_id\":";
        text(r[6]);
        out += ",\"voucher_guid\":";
        text(r[2]);
        out += ",\"voucher_date\":";
        text(r[1]);
        out += ",\"voucher_type\":";
        text(r[4]);
        out += ",\"voucher_number\":";
        text(r[3]);
        out += ",\"counter_ledger_names\":";
        // The column is already JSON text and is pasted in without escaping. It is null when the
        // voucher has no other ledger, and an empty list is written then.
        out += r[5] && !r[5]->empty() && r[5]->front() == '[' ? *r[5] : std::string("[]");
        // Positive for both sides; the prefix that follows tells debit from credit.
        out += ",\"signed_amount\":";
        appendRupees(out, amounts[i]);
        out += debit ? ",\"amount_prefix\":\"Dr \"}" : ",\"amount_prefix\":\"Cr \"}";
      }
      out += ']';
      sides(m.paise);
    }
    out += ']';
    sides(p->second.paise);
  }
  out += ']';
  return out;
}

Json ledgerPartyMonths(pg_conn* conn, const std::string& company, const std::string& ledgerName, const std::string& fromYmd,
                       const std::string& toYmd, const std::string& side) {
  // Parsing the written text keeps the two forms of the reply identical, at the cost of building
  // the whole tree.
  return Json::parse(ledgerPartyMonthsText(conn, company, ledgerName, fromYmd, toYmd, side));
}

// Appends the text as a quoted JSON string. Bytes from 0x80 up are copied as they stand, so the
// input has to be UTF-8 already for the result to be valid JSON.
void appendJsonText(std::string& out, std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  // Start of the run not yet copied. Ordinary characters are appended a run at a time, when one
  // needing an escape is met or the text ends.
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned matters here: where char is signed, the bytes of a multi-byte character would be
    // negative and be taken for control characters.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += "\\u00"; out += hex[c >> 4]; out += hex[c & 15];
    }
  }
  out.append(text.data() + plain, text.size() - plain);
  out += '"';
}

void appendRupees(std::string& out, std::int64_t paise) {
  // The exact decimal reads back as the same double that paise / 100 gives.
  const std::uint64_t magnitude = paise < 0 ? 0 - static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
  if (paise < 0) out += '-';
  out += std::to_string(magnitude / 100);
  out += '.';
  out += char('0' + magnitude % 100 / 10);
  out += char('0' + magnitude % 10);
}

}  // namespace cloud_standin
