/*
 * Answers one level of a drill-down over purchases, from country to single voucher. A request is
 * checked first, then the Purchase ledgers are found, their voucher lines are folded into bills,
 * and each bill that passes the filters is given a place. The asked path then picks the bills
 * beneath it, and the same key function that matched the path groups them into the rows of the
 * next level. Nothing is kept between requests, so a deeper level is reached by sending a row's
 * path back.
 */
#include "standins/cloud/ingest/purchase_places_routes.h"

#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/sales_place_towns.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace cloud_standin {

namespace {

using stored_rows::TextRow;
using stored_rows::textRows;
using Paise = std::int64_t;

// Each counting voucher's net on the Purchase ledgers, with its party and the ledgers it posts to.
const char* const kPurchaseLinesSql =
    "SELECT v.key, v.row->>'date', coalesce(v.row->>'party_ledger_guid', ''), coalesce(v.row->>'party_ledger_name', ''),"
    "  l.line_ledger, sum(l.line_paise)::bigint::text,"
    "  coalesce(v.row->>'voucher_number', ''), coalesce(v.row->>'voucher_type', '')"
    " FROM books_vouchers($1, $2, $3) v JOIN books_stored($1, 'voucher_ledger_entries') l ON l.scope = v.key AND"
    " l.line_ledger IN (SELECT jsonb_array_elements_text($4::jsonb))"
    " WHERE v.counts GROUP BY 1, 2, 3, 4, 5, 7, 8 ORDER BY 1, 5";

// One voucher with its Purchase lines summed. The value is in paise, positive for a net debit; the
// place stays empty until the bill has passed the filters.
struct Bill {
  std::string guid, day, partyGuid, partyName, number, type;
  Paise value = 0;
  std::set<std::string> ledgers;
  sales_places::Place place;
};

using stored_rows::moneyText;

// The digit test comes first so only plain ASCII digits reach the calendar check: 20240230 has
// eight digits but is refused as no real day. Fixed width also lets days be compared as text.
bool isYmd(const std::string& s) {
  return s.size() == 8 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }) &&
         QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyyMMdd")).isValid();
}

// A missing field and one that is not a string both read as empty, so callers test for empty
// alone.
std::string text(const Json& r, const char* key) {
  const auto it = r.find(key);
  return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string lower(std::string s) {
  return QString::fromStdString(s).toCaseFolded().toStdString();
}

// The levels below the top, in order, and the key of a bill at each.
constexpr const char* kLevels[] = {"country", "state", "district", "city", "supplier", "month", "voucher"};
std::string keyAt(const Bill& b, size_t depth) {
  // The cases follow kLevels by index. A level added or moved there must change here, in labelAt,
  // and in the places that test for depth 6 or a path of 7.
  switch (depth) {
    case 0: return b.place.country;
    case 1: return b.place.state;
    case 2: return b.place.district;
    case 3: return b.place.town;
    // Bills without a party share one key, so they form a single row that can be opened like a
    // supplier.
    case 4: return b.partyGuid.empty() ? std::string("no-party") : b.partyGuid;
    // The month is the first six digits of the day: 20240415 gives 202404.
    case 5: return b.day.substr(0, 6);
    default: return b.guid;
  }
}
std::string labelAt(const Bill& b, size_t depth) {
  if (depth == 4) return b.partyName.empty() ? std::string("No party") : b.partyName;
  if (depth == 6) return (b.type.empty() ? std::string("Voucher") : b.type) + " " + b.number;
  return keyAt(b, depth);
}

}  // namespace

Json purchasePlaces(pg_conn* conn, const Json& request) {
  const std::string company = text(request, "company_guid"), from = text(request, "from_date"), to = text(request, "to_date");
  if (!isYmd(from) || !isYmd(to) || from > to) throw IngestRefusalError(400, "invalid_period", "from_date and to_date must be days in order");
  // A limit that is absent or not an integer falls back to 3; an integer outside the range is
  // refused.
  const std::int64_t limit = request.contains("limit") && request["limit"].is_number_integer() ? request["limit"].get<std::int64_t>() : 3;
  if (limit < 1 || limit > 500) throw IngestRefusalError(400, "invalid_limit", "limit must be from 1 to 500");
  std::vector<std::string> path;
  if (const auto p = request.find("path"); p != request.end()) {
    if (!p->is_array() || p->size() > 7) throw IngestRefusalError(400, "invalid_path", "path must be a list of at most 7 texts");
    for (const Json& k : *p) {
      if (!k.is_string()) throw IngestRefusalError(400, "invalid_path", "path must be a list of texts");
      path.push_back(k.get<std::string>());
    }
  }
  const std::string search = lower(QString::fromStdString(text(request, "search")).trimmed().toStdString());
  const std::string supplier = text(request, "supplier_guid"), ledgerGuid = text(request, "ledger_guid");

  // The Purchase ledgers, by name (the lines name their ledger), and the one a ledger filter names.
  const books_model::Books books(conn, company);
  Json names = Json::array();
  std::string ledgerName;
  for (const books_model::LedgerRow& r : books_model::ledgerRows(conn, company)) {
    if (!books.under(r.parent, "Purchase Accounts")) continue;
    names.push_back(r.name);
    // A guid that matches no Purchase ledger leaves the name empty, so the filter below finds no
    // bill instead of being ignored.
    if (!ledgerGuid.empty() && r.guid == ledgerGuid) ledgerName = r.name;
  }
  std::vector<Bill> bills;
  if (!names.empty())
    for (const TextRow& r : textRows(conn, kPurchaseLinesSql, {company, from, to, names.dump()})) {
      // The query gives one row per voucher and ledger, ordered by voucher key, so comparing with
      // the last bill is enough to merge them. Without that order a voucher would split into
      // several bills.
      if (bills.empty() || bills.back().guid != r[0].value_or(""))
        bills.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[6].value_or(""),
                         r[7].value_or(""), 0, {}, {}});
      // Debits are stored as negative paise, hence the subtraction: lines of -50000 and -20000
      // make a bill of 70000, and a credit of 10000 lowers it to 60000.
      bills.back().value -= std::strtoll(r[5].value_or("0").c_str(), nullptr, 10);
      bills.back().ledgers.insert(r[4].value_or(""));
    }
  const sales_places::PartyPlaces places(conn, company);
  std::vector<const Bill*> inScope;
  for (Bill& b : bills) {
    // A voucher whose Purchase lines cancel out is dropped here, so it adds neither a row nor to
    // the bill count.
    if (b.value == 0) continue;
    if (!supplier.empty() && b.partyGuid != supplier) continue;
    if (!ledgerGuid.empty() && !b.ledgers.count(ledgerName)) continue;
    b.place = places.placeOn(b.partyGuid, b.day);
    if (b.place.country.empty()) b.place.country = sales_places::kCountryNotRecorded;
    if (b.place.state.empty()) b.place.state = sales_places::kStateNotRecorded;
    if (b.place.district.empty()) b.place.district = sales_places::kDistrictNotRecorded;
    if (b.place.town.empty()) b.place.town = sales_places::kTownNotRecorded;
    // These pointers look into bills, which must not grow or be reordered from here on.
    inScope.push_back(&b);
  }

  // The bills under the asked path; the node and the crumbs above it.
  std::vector<const Bill*> under;
  for (const Bill* b : inScope) {
    bool match = true;
    // The path is matched as a prefix, level by level; an empty path takes every bill in scope.
    for (size_t d = 0; d < path.size() && match; ++d) match = keyAt(*b, d) == path[d];
    if (match) under.push_back(b);
  }
  Json selection = request;
  for (const char* k : {"path", "limit", "search"}) selection.erase(k);
  Json pathJson = Json::array();
  for (const std::string& k : path) pathJson.push_back(k);
  const Json tags{{"entity", {"place"}}, {"variable", {"net_purchase"}}, {"answer", {"list"}}, {"date_basis", {"voucher_date"}}};
  Json reply{{"page_id", "purchase.geography"}, {"selection", selection}, {"path", pathJson}, {"tags", tags},
             {"basis", "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST."},
             {"location_basis", "A purchase's place is the supplier's mailing address in force on the voucher date."}};
  Json crumbs = Json::array();
  crumbs.push_back({{"key", "all"}, {"label", "All purchases"}, {"level", "root"}, {"path", Json::array()}});
  Json node{{"level", "root"}, {"label", "All purchases"}, {"key", "all"}};
  // Every bill left shares the path's keys, so the first one can supply the labels.
  if (!path.empty() && !under.empty()) {
    Json soFar = Json::array();
    for (size_t d = 0; d < path.size(); ++d) {
      soFar.push_back(path[d]);
      const Json crumb{{"key", path[d]}, {"label", labelAt(*under.front(), d)}, {"level", kLevels[d]}, {"path", soFar}};
      crumbs.push_back(crumb);
      if (d + 1 == path.size()) node = {{"level", kLevels[d]}, {"label", crumb["label"]}, {"key", path[d]}};
    }
  }
  reply["node"] = node;
  reply["breadcrumbs"] = crumbs;
  // A full path of 7 ends at a voucher, with no level below it. Returning here keeps the depth
  // used further down at 6 or less, within kLevels.
  if ((!path.empty() && under.empty()) || path.size() >= 7) {
    reply["state"] = "unavailable";
    reply["coverage"] = {{"state", "unavailable"}, {"title", "Purchases by place"},
                         {"reason", "This place has no purchases in the books for the period."}};
    reply["rows"] = Json::array();
    reply["info"] = Json::object();
    reply["has_more"] = false;
    return reply;
  }

  // The rows of the next level, largest first.
  const size_t depth = path.size();
  struct Row {
    std::string key, label, day;
    Paise amount = 0;
    int bills = 0;
  };
  std::map<std::string, Row> byKey;
  Paise full = 0;
  int billCount = 0;
  for (const Bill* b : under) {
    Row& r = byKey[keyAt(*b, depth)];
    r.key = keyAt(*b, depth);
    r.label = labelAt(*b, depth);
    // The last bill's day wins, which matters only at the voucher level, where the day is sent.
    r.day = b->day;
    r.amount += b->value;
    ++r.bills;
    full += b->value;
    ++billCount;
  }
  std::vector<Row> rows;
  for (auto& [k, r] : byKey) rows.push_back(r);
  // Rows equal in amount and label keep the key order of the map, so repeated requests list them
  // alike.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.amount != b.amount ? a.amount > b.amount : a.label < b.label;
  });
  // The search narrows only the listed rows; the full total and count still cover the whole level.
  std::vector<Row> matched;
  for (const Row& r : rows)
    if (search.empty() || lower(r.label).find(search) != std::string::npos) matched.push_back(r);
  Json out = Json::array();
  Paise shown = 0;
  for (size_t i = 0; i < matched.size() && std::int64_t(i) < limit; ++i) {
    const Row& r = matched[i];
    Json p = pathJson;
    p.push_back(r.key);
    Json row{{"key", r.key}, {"label", r.label}, {"level", kLevels[depth]}, {"path", p}, {"amount", moneyText(r.amount)}};
    if (depth == 6) row.update({{"company_guid", company}, {"voucher_guid", r.key}, {"voucher_date", r.day}});
    shown += r.amount;
    out.push_back(std::move(row));
  }
  const bool more = std::int64_t(matched.size()) > limit;
  // An unmatched path has already returned, so no bills here means the top level is empty for this
  // period and filters.
  reply["state"] = under.empty() ? "no_activity" : "available";
  reply["coverage"] = Json::object();
  reply["rows"] = out;
  reply["full_total"] = moneyText(full);
  reply["full_count"] = rows.size();
  reply["matched_count"] = matched.size();
  reply["shown_total"] = moneyText(shown);
  reply["shown_count"] = out.size();
  reply["has_more"] = more;
  // Paging widens the list instead of moving an offset: 3, then 23, then 43, up to the largest
  // limit accepted.
  if (more) reply["next_limit"] = std::min<std::int64_t>(500, limit + 20);
  // Bills that cancel can make the level total zero, so the division is guarded. Negative rows can
  // push the share past 100: with rows of 1500 and -500 and a limit of 1, it reads 150%.
  reply["info"] = {{"shown_total", "Shown: " + moneyText(shown)}, {"bill_count", std::to_string(billCount) + " bills"},
                   {"share_pct", full == 0 ? std::string("—") : std::to_string(int(std::llround(100.0 * double(shown) / double(full)))) + "% of the level"}};
  return reply;
}

// The handler captures nothing; each answer depends only on the connection and body it is handed.
void registerPurchasePlacesRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  addCompanyReadRoute(standin, cloud, {"getFinalPurchasePlaces", "company_guid", true},
                      [](pg_conn* c, const Json& body) { return purchasePlaces(c, body); });
}

}  // namespace cloud_standin
