/*
 * Answers three questions on a company's customers from its stored vouchers: a ranked sales
 * directory, the drivers of a sales change, and the customers who now pay more slowly. Each answer
 * first settles a period and a comparison that do not overlap, then takes both windows' net sales
 * per party from one shared reading of the rows. That reading, and the whole payment answer, wait
 * on a small shelf under a mark of the stored rows, so an entry serves only while the mark stays
 * the same. Amounts stay whole paise until the reply is built, and the switches then bend chosen
 * parts of it.
 */
#include "standins/cloud/ingest/customer_questions.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "standins/cloud/ingest/revenue_flow.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/request_fields.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cstdlib>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace customer_questions {

using cloud_standin::CustomerQuestionSwitches;
using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
using Paise = std::int64_t;

// Callers here treat an empty result as a field that was not asked for.
std::string field(const Json& request, const char* key) { return json::toStd(json::textOf(request, key)); }

using request_fields::isCalendarDay;
using request_fields::calendarDayOf;

// Expects a yyyyMMdd day; text in another shape gives an invalid QDate, which label would print as
// nothing.
QDate qday(const std::string& ymd) { return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")); }

// Both ends are shown even when they are the same day: 20240401 and 20240430 give "01-Apr-2024 to
// 30-Apr-2024". The locale is fixed so that the month names do not follow the machine's language.
// salesPaymentWarning cuts this text at " to " to get a single day, so the separator must stay as
// it is.
std::string label(const std::string& from, const std::string& to) {
  const QLocale c(QLocale::English, QLocale::India);
  return (c.toString(qday(from), QStringLiteral("dd-MMM-yyyy")) + QStringLiteral(" to ") +
          c.toString(qday(to), QStringLiteral("dd-MMM-yyyy")))
      .toStdString();
}

// Paise become rupees only here, after the summing and comparing is done on integers: 12345
// becomes 123.45. With numberAsText the same amount goes out as a JSON string instead of a number.
Json rupees(Paise p, const CustomerQuestionSwitches& sw) {
  if (sw.numberAsText) {
    std::string out;
    cloud_standin::appendRupees(out, p);
    return out;
  }
  return double(p) / 100.0;
}

// Days are held as yyyyMMdd text, so comparing the strings compares the days. Both ends of each
// window are included.
struct Period {
  std::string from, to, compareFrom, compareTo;
  bool compareAsked = false;
};

// The period and its comparison: the one asked, or the stretch of the same length just before.
Period periodOf(const Json& request) {
  Period p{calendarDayOf(request, "from_date"), calendarDayOf(request, "to_date"), {}, {}, false};
  // Rejected before daysBetween is used below, which relies on the period running forwards.
  if (p.from > p.to) throw IngestRefusalError(400, "invalid_request", "from_date must not be after to_date");
  const std::string cf = field(request, "compare_from_date"), ct = field(request, "compare_to_date");
  // One comparison date is enough to choose this branch, and both are then read through
  // calendarDayOf; half a comparison is not completed from the period.
  if (!cf.empty() || !ct.empty()) {
    p.compareFrom = calendarDayOf(request, "compare_from_date");
    p.compareTo = calendarDayOf(request, "compare_to_date");
    if (p.compareFrom > p.compareTo) throw IngestRefusalError(400, "invalid_request", "the comparison runs backwards");
    // The comparison may lie before or after the period but may not share a day with it.
    // salesOfRows puts a voucher in one window only, so with a shared day the comparison would
    // lose the vouchers of that day.
    if (!(p.compareTo < p.from || p.compareFrom > p.to))
      throw IngestRefusalError(400, "invalid_request", "the comparison must not overlap the period");
    p.compareAsked = true;
  } else {
    p.compareTo = cloud_standin::addDays(p.from, -1);
    // The distance between the two ends is one less than the number of days, and it is applied to
    // a last day that is itself included. For 20240401 to 20240430 the distance is 29, compareTo
    // is 20240331 and compareFrom is 20240302: thirty days each.
    p.compareFrom = cloud_standin::addDays(p.compareTo, -cloud_standin::daysBetween(p.from, p.to));
  }
  return p;
}

// Alters the echoed selections after the answer has been worked out, so the figures still belong
// to the period asked. A key that this answer does not echo changes nothing.
void bendEcho(Json& selections, const CustomerQuestionSwitches& sw) {
  if (!sw.otherEchoKey.empty() && selections.contains(sw.otherEchoKey)) {
    const Json& v = selections[sw.otherEchoKey];
    // A calendar day moves one day back, 20240401 to 20240331, so it stays a valid date but a
    // different one; other text gets "-other" at its end.
    selections[sw.otherEchoKey] = v.is_string() && isCalendarDay(v.get<std::string>())
                                      ? Json(cloud_standin::addDays(v.get<std::string>(), -1))
                                      : Json(json::toStd(json::textOf(selections, sw.otherEchoKey.c_str())) + "-other");
  }
  // Comes after the change above, so a key named by both switches ends up missing.
  if (!sw.missingEchoKey.empty()) selections.erase(sw.missingEchoKey);
}

// Every party's net sales in the period and in its comparison, with the credit notes' part of the period's.
struct Party {
  // The GUID stays empty for a party named on vouchers that has no ledger of that name; the
  // directory then marks its row as not openable.
  std::string guid, name;
  // Paise. The credit notes' part is already inside `now`, so adding creditNotes to it would count
  // them twice.
  Paise now = 0, before = 0, creditNotes = 0;
  // anyCreditNote tells no credit note at all from credit notes that add up to zero; valueOf gives
  // a value only in the second case.
  bool anyCreditNote = false, debtor = false, branch = false;
};

// Keyed by the party name as the vouchers carry it. The two totals grow with the same amounts as
// the parties' figures, so they equal the sums over byName.
struct Sales {
  std::map<std::string, Party> byName;
  Paise now = 0, before = 0;
};

}  // namespace customer_questions

namespace cloud_standin {
// One shelf is shared by the three questions, so a reading of two windows made for one of them can
// serve another that asks for the same company and days.
struct CustomerQuestionShelf {
  // An entry carries either sales or a reply and leaves the other pointer null. The prefix of the
  // key, "sales" or "warning", keeps the two kinds apart, so find is not asked for the kind an
  // entry lacks.
  struct Held {
    std::string key, mark;
    std::shared_ptr<const customer_questions::Sales> sales;
    std::shared_ptr<const Json> reply;
  };
  // Guards `recent` only. It is not held while the database is read, so two requests that miss
  // together both do the reading.
  std::mutex mutex;
  std::list<Held> recent;  // most recent first
  // For the reads of one answer that do not wait on each other.
  stored_rows::SideConnections side;
  // Sales and whole replies share these eight places. An entry dropped here lives on while a
  // caller still holds its pointer.
  static constexpr size_t kKept = 8;

  template <typename T>
  std::shared_ptr<const T> find(const std::string& key, const std::string& mark) {
    // Needed even for a lookup, because a hit reorders the list.
    std::lock_guard lock(mutex);
    for (auto it = recent.begin(); it != recent.end(); ++it)
      if (it->key == key && it->mark == mark) {
        // Splicing relinks the node without copying it. The loop must end here, since `it` now
        // stands at the front of the list.
        recent.splice(recent.begin(), recent, it);
        // The two returns have different types, so the choice has to be made at compile time; a
        // plain `if` would not compile.
        if constexpr (std::is_same_v<T, Json>) return recent.front().reply;
        else return recent.front().sales;
      }
    return nullptr;
  }
  // Adds without looking for an older entry of the same key. The newest is at the front, so find
  // meets it first and the older ones drop off the end.
  void keep(Held held) {
    std::lock_guard lock(mutex);
    recent.push_front(std::move(held));
    if (recent.size() > kKept) recent.pop_back();
  }
};
}  // namespace cloud_standin

namespace customer_questions {

Sales salesOfRows(pg_conn* conn, const std::string& company, const Period& p);

// The sales of the two windows, from the shelf while the rows are unchanged.
std::shared_ptr<const Sales> salesOf(pg_conn* conn, const std::string& company, const Period& p,
                                     cloud_standin::CustomerQuestionShelf* shelf) {
  // The mark is taken before the rows are read. If rows change in between, the result is filed
  // under the earlier mark and a later request with the new mark misses it; taken afterwards, old
  // figures could be filed as current. Without a shelf or a mark, each call reads the rows.
  const std::optional<std::string> mark = shelf ? stored_rows::rowsMark(conn) : std::nullopt;
  // All four days are in the key, so a default comparison and the same days asked for by hand
  // share one entry.
  const std::string key = "sales\x1f" + company + '|' + p.from + '|' + p.to + '|' + p.compareFrom + '|' + p.compareTo;
  if (mark)
    if (auto held = shelf->find<Sales>(key, *mark)) return held;
  auto sales = std::make_shared<const Sales>(salesOfRows(conn, company, p));
  if (mark) shelf->keep({key, *mark, sales, nullptr});
  return sales;
}

// The company's ledgers by name (the last stored of a name), with their GUID and group.
struct LedgerOf {
  std::string guid, parent;
};
std::map<std::string, LedgerOf> ledgersOf(pg_conn* conn, const std::string& company) {
  std::map<std::string, LedgerOf> out;
  stored_rows::eachRow(conn,
                       "SELECT coalesce(row->>'name', ''), coalesce(row->>'ledger_guid', ''), coalesce(row->>'parent', '')"
                       " FROM books_stored($1, 'ledgers') ORDER BY id",
                       {company}, [&](const stored_rows::RowView& r) {
                         // Rows come in id order and each assignment overwrites the last, which is
                         // how the last stored ledger of a name wins.
                         out[std::string(r.text(0))] = {std::string(r.text(1)), std::string(r.text(2))};
                       });
  return out;
}

// The lines on the sales ledgers with their voucher, and the counting vouchers of both windows with their day,
// type and party, each read off a covering index and joined here: no voucher's or line's jsonb is opened
// (taking every one apart, and sorting them by their texts, was most of a first directory page), and no plan
// of the planner's, which guesses a few dozen vouchers where there are tens of thousands, walks the lines
// a voucher at a time.
const char* const kSalesLinesSql =
    "SELECT scope, line_paise::text FROM books_stored($1, 'voucher_ledger_entries') WHERE line_ledger IS NOT NULL AND"
    " line_ledger = ANY($2::text[]) AND scope IS NOT NULL";
// A voucher without a party is left out here, so it is missing from the company totals as well as
// from the parties' figures.
const char* const kPartyVouchersSql =
    "SELECT key, voucher_day, coalesce(voucher_type, ''), voucher_party FROM books_counting_vouchers($1, $2, $3) WHERE voucher_party <> '' AND key IS NOT NULL";

// Works in two passes: first the sales-ledger lines are summed per voucher, then the vouchers of
// the windows are walked and each sum is added to its party. The first pass is not limited by day;
// the second one is what applies the dates.
Sales salesOfRows(pg_conn* conn, const std::string& company, const Period& p) {
  const books_model::Books books(conn, company);
  const std::map<std::string, LedgerOf> ledgers = ledgersOf(conn, company);
  std::vector<std::string> salesLedgers;
  for (const auto& [name, l] : ledgers)
    if (books.under(l.parent, "Sales Accounts")) salesLedgers.push_back(name);
  // Each voucher's sum over its sales-ledger lines (an amount that is no number adds nothing).
  std::unordered_map<std::string, Paise> net;
  stored_rows::eachRow(conn, kSalesLinesSql, {company, revenue_flow::textArray(salesLedgers)},
                       [&](const stored_rows::RowView& r) {
                         // The entry is made before the amount is looked at, so a voucher whose
                         // sales lines carry no amount still counts, with zero, and its party
                         // still appears.
                         Paise& n = net[std::string(r.text(0))];
                         if (!r.isNull(1)) n += std::strtoll(std::string(r.text(1)).c_str(), nullptr, 10);
                       });
  // Each voucher type is classified once and remembered, as the same few names recur over a great
  // many vouchers.
  std::map<std::string, books_model::VoucherClass> classes;
  const auto classOf = [&](std::string_view type) {
    auto it = classes.find(std::string(type));
    if (it == classes.end()) it = classes.emplace(std::string(type), books.voucherClass(std::string(type))).first;
    return it->second;
  };
  // One read over both windows; the days between them (a comparison long before) are read and left out.
  const std::string lo = std::min(p.from, p.compareFrom), hi = std::max(p.to, p.compareTo);
  Sales out;
  stored_rows::eachRow(conn, kPartyVouchersSql, {company, lo, hi}, [&](const stored_rows::RowView& r) {
    const auto line = net.find(std::string(r.text(0)));
    // A voucher with no line on a sales ledger is no sale here, whatever its type, and does not
    // bring its party into the result.
    if (line == net.end()) return;
    const std::string_view d = r.text(1);
    const bool main = d >= p.from && d <= p.to, before = d >= p.compareFrom && d <= p.compareTo;
    if (!main && !before) return;
    const books_model::VoucherClass kind = classOf(r.text(2));
    // Other kinds of voucher can touch a sales ledger too, a journal for instance; they are left
    // out of net sales.
    if (kind != books_model::VoucherClass::Sales && kind != books_model::VoucherClass::CreditNote) return;
    const std::string party(r.text(3));
    const Paise amount = line->second;
    Party& x = out.byName[party];
    // Runs at a party's first counted voucher only, so the ledger and group lookups are made once
    // for each party.
    if (x.name.empty()) {
      x.name = party;
      const auto it = ledgers.find(party);
      x.guid = it == ledgers.end() ? std::string() : it->second.guid;
      x.debtor = it != ledgers.end() && books.under(it->second.parent, "Sundry Debtors");
      x.branch = it != ledgers.end() && books.under(it->second.parent, "Branch / Divisions");
    }
    if (main) {
      // Sales and credit notes are both added as they come, so the netting rests on a credit
      // note's lines having the opposite sign to a sale's.
      x.now += amount;
      out.now += amount;
      if (kind == books_model::VoucherClass::CreditNote) {
        x.creditNotes += amount;
        x.anyCreditNote = true;
      }
    } else {
      // No second day test is needed: the voucher is in one of the windows and not in the main
      // one.
      x.before += amount;
      out.before += amount;
    }
  });
  return out;
}

// ---- the customer sales directory ------------------------------------------------------------------------

struct Measure {
  const char* key;
  const char* label;
  const char* rankLabel;
};
const Measure kMeasures[] = {{"net_sales", "Net sales", "Net sales"},
                             {"change", "Sales change", "Sales change"},
                             {"credit_note_effect", "Credit-note effect", "Credit-note effect"}};

// Gives null for an unknown name, which the directory refuses. The pointer is into the static
// table, so it stays valid.
const Measure* measureNamed(const std::string& key) {
  // The assistant asks for the change it shows by customer under its own name.
  const std::string k = key == "customer_change" ? "change" : key;
  for (const Measure& m : kMeasures)
    if (k == m.key) return &m;
  return nullptr;
}

// Any name other than the two tested gives the change, which is how "customer_change" works
// without being translated. An empty result means there is nothing to rank, which differs from
// zero.
std::optional<Paise> valueOf(const Party& c, const std::string& measure) {
  if (measure == "net_sales") return c.now;
  if (measure == "credit_note_effect") return c.anyCreditNote ? std::optional<Paise>(c.creditNotes) : std::nullopt;
  return c.now - c.before;
}

QString folded(const std::string& s) { return QString::fromStdString(s).toCaseFolded(); }

}  // namespace customer_questions

namespace cloud_standin {

using namespace customer_questions;

// Orders all the company's parties first, then narrows them by scope, by search and last by page.
// Ranks are given before the narrowing, so a search that finds one customer may show it at
// position 37.
Json customerSalesDirectory(pg_conn* conn, const Json& request, const CustomerQuestionSwitches& sw, CustomerQuestionShelf* shelf,
                            const SalesDashboardSwitches& least) {
  const std::string company = field(request, "company_guid"), report = field(request, "report_id");
  if (report.empty()) throw IngestRefusalError(400, "invalid_request", "report_id is required");
  const Period p = periodOf(request);
  const std::string direction = field(request, "direction").empty() ? "highest" : field(request, "direction");
  if (direction != "highest" && direction != "lowest")
    throw IngestRefusalError(400, "invalid_request", "direction must be highest or lowest");
  const std::string asked = field(request, "measure");
  const Measure* m = measureNamed(asked.empty() ? "net_sales" : asked);
  if (!m) throw IngestRefusalError(400, "invalid_request", "No customer measure is named " + asked + ".");
  // Keeps the name as asked, so a request for "customer_change" gets that name back in the reply,
  // while the labels come from the "change" entry.
  const std::string measure = asked.empty() ? std::string(m->key) : asked;
  // The whole report id has to match: "I3" is scoped, "I8" and "I12" are not. Reports that are not
  // scoped ignore party_scope and list every party.
  const bool scoped = std::regex_match(report, std::regex("I[1-7]"));
  std::string scope = field(request, "party_scope");
  if (scoped && scope.empty()) scope = "outside";
  if (scoped && scope != "outside" && scope != "own_branches" && scope != "all")
    throw IngestRefusalError(400, "invalid_request", "party_scope must be outside, own_branches or all");
  const QString search = QString::fromStdString(field(request, "search")).trimmed().toCaseFolded();
  const std::int64_t offset = std::max<std::int64_t>(0, json::integer(request, "offset").value_or(0));
  // A missing limit means five rows, and the result is held to 1 to 500; a negative offset starts
  // at the first row.
  const std::int64_t limit = std::clamp<std::int64_t>(json::integer(request, "limit").value_or(5), 1, 500);

  const std::shared_ptr<const Sales> held = salesOf(conn, company, p, shelf);
  const Sales& sales = *held;
  // Company-wide order under the measure: positions do not move with a search or a scope.
  std::vector<const Party*> all;
  for (const auto& [name, c] : sales.byName) all.push_back(&c);
  const auto value = [&](const Party* c) { return valueOf(*c, measure); };
  // Parties without a value come last in both directions. Equal values fall back to the name, so
  // the order is the same from request to request and pages cut from it neither repeat nor skip a
  // party while the rows are unchanged.
  std::stable_sort(all.begin(), all.end(), [&](const Party* a, const Party* b) {
    const auto va = value(a), vb = value(b);
    if (va.has_value() != vb.has_value()) return va.has_value();
    if (va && *va != *vb) return direction == "highest" ? *va > *vb : *va < *vb;
    return a->name < b->name;
  });
  std::map<const Party*, std::int64_t> rank;
  // The size is read before the new entry is inserted, an order C++17 guarantees for assignment,
  // so the first party gets 1. Ties do not share a position: 500, 300 and 300 rank 1, 2 and 3.
  for (const Party* c : all)
    if (value(c)) rank[c] = std::int64_t(rank.size()) + 1;
  const auto inScope = [&](const Party* c) {
    if (!scoped || scope == "all") return true;
    return scope == "own_branches" ? c->branch : !c->branch;
  };
  std::vector<const Party*> matched;
  std::int64_t population = 0, branches = 0;
  for (const Party* c : all) {
    // Counted before the scope test, because the scope options show the size of every scope
    // whichever is chosen.
    branches += c->branch ? 1 : 0;
    if (!inScope(c)) continue;
    // The population is the scope's size before the search; match_count is its size after it.
    ++population;
    if (search.isEmpty() || folded(c->name).contains(search)) matched.push_back(c);
  }

  Json selections{{"company_guid", company}, {"ledger_guid", "directory"}, {"from_date", p.from}, {"to_date", p.to},
                  {"compare_from_date", p.compareFrom}, {"compare_to_date", p.compareTo}};
  Json rows = Json::array();
  for (std::int64_t i = offset; i < std::int64_t(matched.size()) && i < offset + limit; ++i) {
    const Party& c = *matched[size_t(i)];
    Json rowSel{{"company_guid", company}, {"ledger_guid", c.guid}, {"from_date", p.from}, {"to_date", p.to},
                {"compare_from_date", p.compareFrom}, {"compare_to_date", p.compareTo}};
    Json row{{"customer", c.name}, {"ledger_guid", c.guid}, {"selections", std::move(rowSel)}};
    if (scoped) row["party_scope"] = c.branch ? "own_branches" : "outside";
    const std::optional<Paise> v = value(&c);
    Json metric{{"key", measure}, {"label", m->label}, {"unit", "INR"},
                {"info", std::string(m->label) + " of each customer, " + direction + " first; positions count every customer of the company."}};
    if (v) {
      metric["value"] = rupees(*v, sw);
      row["rank_value"] = rupees(*v, sw);
      // A value means the party was ranked above, so the lookup finds an entry and does not insert
      // a zero.
      row["company_rank"] = rank[&c];
    } else {
      row["rank_reason"] = "No credit notes in this period";
    }
    row["metric"] = std::move(metric);
    row["current_sales"] = rupees(c.now, sw);
    row["prior_sales"] = rupees(c.before, sw);
    row["openable"] = !c.guid.empty();
    row["opening_reason"] = c.guid.empty() ? "This party has no ledger in the synced books." : "";
    rows.push_back(std::move(row));
  }
  Json options = Json::array();
  for (const Measure& x : kMeasures) options.push_back({{"key", x.key}, {"label", x.label}});
  // With pageOfAnotherCount, pages after the first claim one match more than there are.
  const std::int64_t matches = std::int64_t(matched.size()) + (least.pageOfAnotherCount && offset > 0 ? 1 : 0);
  Json out{{"question_id", report}, {"state", "available"}, {"selections", std::move(selections)},
           {"search", field(request, "search")}, {"measure", measure}, {"direction", direction},
           {"rows", std::move(rows)}, {"measure_options", std::move(options)},
           {"period_label", label(p.from, p.to)}, {"basis_label", "Sales excluding GST · net of credit notes"},
           {"comparison_label", label(p.compareFrom, p.compareTo)},
           {"rank_label", std::string(m->rankLabel) + (direction == "highest" ? " · highest first" : " · lowest first")},
           {"match_count", matches}, {"population_count", population},
           {"history_label", "Sales of " + label(p.from, p.to) + " against " + label(p.compareFrom, p.compareTo) + "."},
           {"rank_info", "Positions are counted over every customer of the company, whatever the search."},
           {"party_scope_info", scoped ? "Own branches are parties under Branch / Divisions; every other party is an outside customer." : ""},
           {"population_label", std::to_string(population) + " customers with sales or credit notes in either period."},
           {"coverage_note", "From the synced books: cancelled and optional vouchers are left out."}};
  if (scoped) {
    out["party_scope"] = scope;
    out["party_scope_options"] = Json::array({{{"key", "outside"}, {"label", "Outside customers"}, {"count", std::int64_t(all.size()) - branches}},
                                              {{"key", "own_branches"}, {"label", "Own branches"}, {"count", branches}},
                                              {{"key", "all"}, {"label", "All parties"}, {"count", std::int64_t(all.size())}}});
  }
  // With twelve matches and a limit of five, offsets 0 and 5 point to 5 and 10, and offset 10
  // gives null. With pageNamesOwnOffset the reply names the offset it was asked for, so following
  // it leads back to the same page.
  if (offset + limit < std::int64_t(matched.size())) out["next_offset"] = least.pageNamesOwnOffset ? offset : offset + limit;
  else out["next_offset"] = nullptr;
  // Only the reply's own selections are bent; those inside the rows stay as asked.
  bendEcho(out["selections"], sw);
  return out;
}

// ---- the sales change ------------------------------------------------------------------------------------

Json salesMovementDrivers(pg_conn* conn, const Json& request, const CustomerQuestionSwitches& sw, CustomerQuestionShelf* shelf) {
  const std::string company = field(request, "company_guid");
  const Period p = periodOf(request);
  const std::shared_ptr<const Sales> held = salesOf(conn, company, p, shelf);
  const Sales& sales = *held;
  Json selections{{"company_guid", company}, {"from_date", p.from}, {"to_date", p.to},
                  {"compare_from_date", p.compareFrom}, {"compare_to_date", p.compareTo}};
  bendEcho(selections, sw);
  Json out{{"question_id", "sales.movement_drivers"}, {"selections", std::move(selections)},
           {"basis_label", "Sales before GST · net of Credit Notes"}};
  if (sales.byName.empty()) {
    out["state"] = "unavailable";
    out["reason"] = "No sales or credit notes in either period.";
    return out;
  }
  out["state"] = "available";
  // With numberAsText the headline is plain words that cannot be parsed as a number, unlike the
  // other amounts, which become numeric text.
  out["hero"] = {{"value", sw.numberAsText ? Json("a lot") : rupees(sales.now - sales.before, sw)},
                 {"current_sales", rupees(sales.now, sw)}, {"previous_sales", rupees(sales.before, sw)}};
  // Each customer once: new (nothing before), lost (nothing now), or continuing; the three add up to the change.
  struct Driver {
    const char* key;
    const char* label;
    const char* info;
    Paise value = 0;
    std::vector<std::pair<std::string, Paise>> behind;
  };
  Driver drivers[] = {{"new_customers", "New customers", "Customers with sales in this period and none in the comparison.", 0, {}},
                      {"lost_customers", "Customers who stopped buying", "Customers with sales in the comparison and none in this period.", 0, {}},
                      {"continuing_customers", "Customers buying in both periods", "The change of customers with sales in both periods.", 0, {}}};
  for (const auto& [name, c] : sales.byName) {
    // The test is on net amounts, not on whether vouchers exist. Each customer falls in exactly
    // one group: A from 0 to 500, B from 300 to 0 and C from 200 to 250 give 500, -300 and 50,
    // which add up to 750 less 500.
    Driver& d = c.before == 0 ? drivers[0] : c.now == 0 ? drivers[1] : drivers[2];
    const Paise effect = c.now - c.before;
    d.value += effect;
    // An unchanged customer adds nothing to the group's value and is left off its list.
    if (effect != 0) d.behind.push_back({name, effect});
  }
  Json rows = Json::array(), effects = Json::object();
  for (Driver& d : drivers) {
    // Largest effect first, whichever its sign. The lists were filled in name order and the sort
    // is stable, so equal effects stay in that order.
    std::stable_sort(d.behind.begin(), d.behind.end(), [](const auto& a, const auto& b) {
      return std::llabs(a.second) > std::llabs(b.second);
    });
    rows.push_back({{"key", d.key}, {"label", d.label}, {"value", rupees(d.value, sw)}, {"info", d.info}});
    Json list = Json::array();
    for (const auto& [name, effect] : d.behind) list.push_back({{"name", name}, {"effect", rupees(effect, sw)}});
    effects[d.key] = std::move(list);
  }
  out["rows"] = std::move(rows);
  out["effects"] = std::move(effects);
  return out;
}

// ---- the sales-payment warning ---------------------------------------------------------------------------

namespace {

// The median: 3, 10 and 5 give 5, while 4, 6, 7 and 10 give 6.5. The list must not be empty, as
// the even case would then index before its start; the caller passes at least three.
double middle(std::vector<std::int64_t> days) {
  std::sort(days.begin(), days.end());
  const size_t n = days.size();
  return n % 2 ? double(days[n / 2]) : (double(days[n / 2 - 1]) + double(days[n / 2])) / 2.0;
}

// Whole days go out as a JSON integer, 12 rather than 12.0, and halves as 6.5.
Json daysJson(double d) {
  if (d == double(std::int64_t(d))) return std::int64_t(d);
  return d;
}

}  // namespace

// Compares, for each debtor, the middle number of days from bill to payment in the two windows and
// lists those whose figure rose. Sales are shown beside the pace but do not decide who is listed.
Json salesPaymentWarning(pg_conn* conn, const Json& request, const CustomerQuestionSwitches& sw, CustomerQuestionShelf* shelf) {
  const std::string company = field(request, "company_guid");
  const Period p = periodOf(request);
  // Payments after this day are ignored; without one the period's last day is used.
  const std::string asOn = field(request, "as_on").empty() ? p.to : calendarDayOf(request, "as_on");
  // The whole answer is kept under the rows' mark: the bill book is the slow part.
  const std::optional<std::string> mark = shelf ? stored_rows::rowsMark(conn) : std::nullopt;
  // The switches are in the key because they change the finished reply. The full request is there
  // too, so each page is an entry of its own.
  const std::string key = "warning\x1f" + request.dump() + '\x1f' + sw.otherEchoKey + '|' + sw.missingEchoKey + (sw.numberAsText ? "|t" : "");
  if (mark)
    if (auto held = shelf->find<Json>(key, *mark)) return *held;
  // The period's sales are read beside the bill book when a connection is free.
  pg_conn* side = shelf ? shelf->side.take(conn) : nullptr;
  std::future<std::shared_ptr<const Sales>> salesBeside;
  if (side)
    salesBeside = std::async(std::launch::async, [side, shelf, &company, &p] {
      struct Give {
        stored_rows::SideConnections* pool;
        pg_conn* conn;
        // Gives the connection back when the read throws as well; otherwise the pool would lose
        // it.
        ~Give() { pool->give(conn); }
      } give{&shelf->side, side};
      return salesOf(side, company, p, shelf);
    });
  // Only the customers' bills are assessed: the book of the debtors' ledgers alone, not of every party, in
  // parts of their own (a ledger's bills are its own; the paces below are a ledger's). The debtors are found
  // while the vouchers are read.
  std::optional<books_model::Books> books;
  std::map<std::string, LedgerOf> parents;
  const cloud_standin::BillReadsBeside beside(shelf ? &shelf->side : nullptr);
  // The callback also fills `books` and `parents`, which the loops below use, so nothing may read
  // them before this call returns.
  const std::vector<cloud_standin::BillBook> parts = cloud_standin::BillBook::readLedgersApart(conn, company, asOn, [&] {
    books.emplace(conn, company);
    parents = ledgersOf(conn, company);
    std::vector<std::string> debtors;
    for (const auto& [name, l] : parents)
      if (books->under(l.parent, "Sundry Debtors")) debtors.push_back(name);
    return debtors;
  });
  // get() passes on an exception from the side thread. Without a side connection the sales are
  // read here, after the bills.
  const std::shared_ptr<const Sales> heldSales = salesBeside.valid() ? salesBeside.get() : salesOf(conn, company, p, shelf);
  const Sales& sales = *heldSales;
  struct Pace {
    std::vector<std::int64_t> now, before;
  };
  std::map<std::string, Pace> paces;
  for (const cloud_standin::BillBook& book : parts) {
    for (const cloud_standin::BookBill& b : book.bills()) {
      // Only the customer's own debit bills are timed. An opening bill is left out.
      if (!b.debit || b.opening) continue;
      const std::string paid = b.paidOn();
      // A bill still unpaid on the as-on day has no pace yet and is skipped, so it does not count
      // towards the three either.
      if (paid.empty() || paid > asOn) continue;
      const std::int64_t days = cloud_standin::daysBetween(b.date, paid);
      // The bill's date chooses the window, not the payment's: a bill of 20240405 paid on 20240425
      // adds 20 days to the window holding 5 April. Bills outside both windows are dropped.
      if (b.date >= p.from && b.date <= p.to) paces[b.ledgerName].now.push_back(days);
      else if (b.date >= p.compareFrom && b.date <= p.compareTo) paces[b.ledgerName].before.push_back(days);
    }
  }
  struct Confirmed {
    std::string name;
    Paise now = 0, before = 0;
    double nowDays = 0, beforeDays = 0;
  };
  std::vector<Confirmed> confirmed;
  Json unassessed = Json::array();
  for (const auto& [name, pace] : paces) {
    const auto parent = parents.find(name);
    if (parent == parents.end() || !books->under(parent->second.parent, "Sundry Debtors")) continue;
    // Both windows need three paid bills. When both fall short, the reason names this period only.
    // A debtor with no paid bill in either window has no entry in `paces` and appears in neither
    // list.
    if (pace.now.size() < 3 || pace.before.size() < 3) {
      unassessed.push_back({{"customer", name},
                            {"reason", "Fewer than three paid bills in " +
                                           std::string(pace.now.size() < 3 ? "this period" : "the earlier period") + "."}});
      continue;
    }
    const double a = middle(pace.now), b = middle(pace.before);
    // An equal pace is not slower, so only a real rise goes on.
    if (a <= b) continue;
    const auto s = sales.byName.find(name);
    confirmed.push_back({name, s == sales.byName.end() ? 0 : s->second.now, s == sales.byName.end() ? 0 : s->second.before, a, b});
  }
  // The largest slowdown comes first; customers with the same one stay in name order.
  std::stable_sort(confirmed.begin(), confirmed.end(), [](const Confirmed& x, const Confirmed& y) {
    return x.nowDays - x.beforeDays > y.nowDays - y.beforeDays;
  });
  Json rows = Json::array();
  for (const Confirmed& c : confirmed) {
    // The GUID comes from the sales reading, so a customer without sales in either window gets an
    // empty one.
    const auto s = sales.byName.find(c.name);
    rows.push_back({{"customer", c.name}, {"ledger_guid", s == sales.byName.end() ? std::string() : s->second.guid},
                    {"current_sales", rupees(c.now, sw)}, {"prior_sales", rupees(c.before, sw)},
                    {"payment_pace", {{"current_days", daysJson(c.nowDays)}, {"prior_days", daysJson(c.beforeDays)},
                                      {"change_days", daysJson(c.nowDays - c.beforeDays)}}}});
  }
  const std::int64_t offset = std::max<std::int64_t>(0, json::integer(request, "offset").value_or(0));
  const std::int64_t limit = std::clamp<std::int64_t>(json::integer(request, "limit").value_or(25), 1, 500);
  // Only `rows` is paged; export_rows and row_count cover every customer found.
  Json page = Json::array();
  for (std::int64_t i = offset; i < std::int64_t(rows.size()) && i < offset + limit; ++i) page.push_back(rows[size_t(i)]);
  Json selections{{"company_guid", company}, {"from_date", p.from}, {"to_date", p.to},
                  {"compare_from_date", p.compareFrom}, {"compare_to_date", p.compareTo}, {"as_on", asOn}};
  bendEcho(selections, sw);
  const size_t n = confirmed.size();
  Json out{{"question_id", field(request, "report_id")}, {"state", "available"}, {"selections", std::move(selections)},
           {"headline", n == 0 ? std::string("No customer is paying more slowly.")
                               : std::to_string(n) + (n == 1 ? " customer is" : " customers are") + " paying more slowly."},
           {"basis_line", "Middle days from bill to payment, bills dated in each period and paid by " + label(asOn, asOn).substr(0, label(asOn, asOn).find(" to ")) + "."},
           {"information", "A customer is assessed when at least three of its bills of each period were paid."},
           {"sales_basis", {{"comparison_period", label(p.compareFrom, p.compareTo)}}},
           {"export_rows", rows}, {"rows", std::move(page)}, {"row_count", n}};
  out["unassessed_review"] = {{"export_rows", unassessed}, {"rows", unassessed}};
  // Filed under the mark taken at the start, before any row was read, for the same reason as in
  // salesOf.
  if (mark) shelf->keep({key, *mark, nullptr, std::make_shared<const Json>(out)});
  return out;
}

void registerCustomerQuestionRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                    std::shared_ptr<CustomerQuestionSwitches> switches) {
  // The lambdas read the switches at each request, so a change made after registration shows in
  // the next reply that is built.
  if (!switches) switches = std::make_shared<CustomerQuestionSwitches>();
  // The three lambdas share ownership of the shelf, which therefore lives as long as any of them
  // is registered.
  auto shelf = std::make_shared<CustomerQuestionShelf>();
  addCompanyReadRoute(standin, cloud, {"getFinalCustomerSalesDirectory", "company_guid", true},
                      [cloud, switches, shelf](pg_conn* c, const Json& q) {
                        return customerSalesDirectory(c, q, *switches, shelf.get(), cloud->salesDashboard);
                      });
  addBusinessQuestion(*cloud, "sales.movement_drivers",
                      [switches, shelf](pg_conn* c, const Json& q) { return salesMovementDrivers(c, q, *switches, shelf.get()); });
  cloud->businessExports["customer.sales_payment_warning"] = [switches, shelf](pg_conn* c, const Json& q) {
    return salesPaymentWarning(c, q, *switches, shelf.get());
  };
}

void wireCustomerQuestionsRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerCustomerQuestionRoutes(s, r.ingest, r.customerQuestions);
}

}  // namespace cloud_standin
