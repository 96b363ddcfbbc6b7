// "searchFinalHome" and "getFinalHomeSearchExamples" over the rows a sync stored.
#include "standins/cloud/ingest/home_search_routes.h"

#include "standins/cloud/ingest/final_master_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace home_search_routes {

using cloud_standin::IngestRefusalError;
using stored_rows::flagged;
using stored_rows::jsonRows;
using stored_rows::text;

// A request above this page size is refused with a 400, not cut down to it.
constexpr std::int64_t kMaxPageSize = 50;
// Caps only the "next_count" a section reports, not its "total": with 14 rows left after a page,
// the reply says 5.
constexpr std::int64_t kMaxNextCount = 5;
// Each kept search holds its whole result set, so this bounds how many such sets stay in memory at
// once.
constexpr size_t kKeptSearches = 64;
constexpr int kHintNames = 8;

// The order here is the order of the sections in the reply, and the list is also what a request's
// "section" is checked against. A category added here needs hits from searchAll, or its section
// answers with a total of 0.
const std::vector<std::string>& categories() {
  static const std::vector<std::string> c = {"ledger", "item", "group", "stock_group", "godown", "voucher", "narration"};
  return c;
}

// Exactly eight ASCII digits: "20240401" passes, "2024-04-01" and an empty text do not.
bool isYmd(const std::string& s) {
  return s.size() == 8 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The query's words, each once, as written.
QStringList wordsOf(const QString& query) {
  // Words are compared with case when repeats are dropped, so "Ram ram" stays two words. Matching
  // ignores case, so the hits are the same, but a narration row then lists both in "text_matches".
  QStringList out;
  for (const QString& w : query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    if (!out.contains(w)) out << w;
  return out;
}

// Words match as parts of the text, not as whole words: "12" is held by "S/112". No words at all
// counts as no match, so a blank query finds nothing instead of everything.
bool holdsAll(const QString& text, const QStringList& words) {
  for (const QString& w : words)
    if (!text.contains(w, Qt::CaseInsensitive)) return false;
  return !words.isEmpty();
}

// The looser test, used to pick which ledgers and which item of an already matched voucher to
// show.
bool holdsAny(const QString& text, const QStringList& words) {
  for (const QString& w : words)
    if (text.contains(w, Qt::CaseInsensitive)) return true;
  return false;
}

// One search's whole result set, kept under its snapshot id so later pages come from it.
struct ResultSet {
  // Keyed by category. The five master kinds get an entry even when nothing matches; "voucher" and
  // "narration" get one only with their first hit, so a reader must cope with a missing key.
  std::map<std::string, std::vector<Json>> hits;
  std::string textHint;
};

}  // namespace home_search_routes

namespace cloud_standin {

// The state that outlives one request. The mutex guards all the other members, and keep, keptSet
// and nextSnapshot each lock it themselves, so none of them may be called with it already held.
// The search itself runs without the lock.
struct HomeSearchKept {
  std::mutex mutex;
  std::map<std::string, home_search_routes::ResultSet> sets;
  // Snapshot ids, oldest first. It holds the same ids as `sets`, each once, which the dropping in
  // keep relies on.
  std::deque<std::string> order;
  std::uint64_t made = 0;  // searches made, for their snapshot ids
};

}  // namespace cloud_standin

namespace home_search_routes {

using cloud_standin::HomeSearchKept;

void keep(HomeSearchKept& kept, const std::string& snapshot, const ResultSet& set) {
  std::lock_guard lock(kept.mutex);
  // An id goes into the order only when it is new. A second entry for the same id would later
  // erase a set that should still be kept. Storing again under a known id replaces the set but
  // leaves its place in the queue.
  if (!kept.sets.count(snapshot)) kept.order.push_back(snapshot);
  kept.sets[snapshot] = set;
  // Drops by age of first storing, not by last use: the 65th search pushes out the first, even if
  // that one was just paged through.
  while (kept.order.size() > kKeptSearches) {
    kept.sets.erase(kept.order.front());
    kept.order.pop_front();
  }
}

// Hands back a copy, so the caller can go on reading it after the lock is released while another
// request drops the kept one.
std::optional<ResultSet> keptSet(HomeSearchKept& kept, const std::string& snapshot) {
  std::lock_guard lock(kept.mutex);
  const auto it = kept.sets.find(snapshot);
  if (it == kept.sets.end()) return std::nullopt;
  return it->second;
}

// Counts up before use, so the first id is "snap-1". The count starts again with each
// HomeSearchKept.
std::string nextSnapshot(HomeSearchKept& kept) {
  std::lock_guard lock(kept.mutex);
  return "snap-" + std::to_string(++kept.made);
}

struct Voucher {
  Json row;
  std::vector<std::string> ledgers;                             // ledger names in entry order
  std::vector<std::pair<std::string, std::string>> items;      // (name, guid) in entry order
};

// The period's vouchers that count (not cancelled, optional or deleted), by date then as stored.
std::vector<Voucher> vouchersOf(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to) {
  std::vector<Voucher> out;
  // From a voucher's guid to its place in `out`, so the ledger and stock lines read later find
  // their voucher without a search.
  std::map<std::string, size_t> byGuid;
  for (const Json& v : jsonRows(conn,
                             "SELECT row FROM books_vouchers($1, $2, $3) WHERE counts ORDER BY row->>'date', id",
                             {company, from, to})) {
    const std::string guid = text(v, "voucher_guid");
    // A voucher without a guid could not be joined to its lines, and of two rows with the same
    // guid the first in the query's order stands.
    if (guid.empty() || byGuid.count(guid)) continue;
    byGuid[guid] = out.size();
    out.push_back({v, {}, {}});
  }
  if (out.empty()) return out;
  // Only the lines of those vouchers: the others', read and taken apart, would be passed over.
  Json guids = Json::array();
  for (const auto& [guid, at] : byGuid) guids.push_back(guid);
  // The guids travel as one JSON array in a single parameter, which the SQL takes apart again, so
  // the statement stays the same for any number of vouchers.
  const std::string theirs = guids.dump();
  for (const Json& l : jsonRows(conn,
                             "SELECT row || jsonb_build_object('$voucher', scope) FROM books_stored($1,"
                             " 'voucher_ledger_entries') WHERE scope IN (SELECT jsonb_array_elements_text($2::jsonb))"
                             " ORDER BY id",
                             {company, theirs})) {
    const auto it = byGuid.find(text(l, "$voucher"));
    if (it == byGuid.end()) continue;
    auto& names = out[it->second].ledgers;
    const std::string name = text(l, "ledger_name");
    // A ledger used on several lines of one voucher is listed once, at its first place.
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  for (const Json& i : jsonRows(conn,
                             "SELECT row || jsonb_build_object('$voucher', scope) FROM books_stored($1,"
                             " 'voucher_inventory_entries') WHERE scope IN (SELECT"
                             " jsonb_array_elements_text($2::jsonb))"
                             " ORDER BY id",
                             {company, theirs})) {
    const auto it = byGuid.find(text(i, "$voucher"));
    if (it == byGuid.end()) continue;
    // Unlike the ledgers, repeats stay: the examples count lines sold, so an item on two lines of
    // a voucher must count twice.
    out[it->second].items.push_back({text(i, "stock_item_name"), text(i, "stock_item_guid")});
  }
  return out;
}

// Type and number with a space between, as "Sales 12"; the type alone when there is no number, so
// no space trails.
std::string labelOf(const Json& v) {
  const std::string type = text(v, "voucher_type"), number = text(v, "voucher_number");
  return number.empty() ? type : type + " " + number;
}

// Every category's hits for the words, in a stable order.
ResultSet searchAll(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                    const QStringList& words) {
  ResultSet set;
  // Holds every ledger, matched or not. A ledger that holds only one of several words is no ledger
  // hit but can still be shown with a voucher. This is why the masters must be read before the
  // vouchers.
  std::map<std::string, Json> ledgerByName;
  QStringList hintNames;
  for (const std::string kind : {"ledger", "item", "group", "stock_group", "godown"}) {
    std::vector<Json>& hits = set.hits[kind];
    for (Json& m : cloud_standin::finalMasters(conn, company, kind)) {
      if (kind == "ledger") ledgerByName[m["label"].get<std::string>()] = m;
      bool match = holdsAll(qs(m["label"].get<std::string>()), words);
      // One name must hold all the words by itself, the label or a single alias. Words split
      // between a label and its alias do not match.
      for (const Json& a : m["aliases"]) match = match || holdsAll(qs(a.get<std::string>()), words);
      if (!match) continue;
      // The hint takes the first eight matching masters in the order of the kinds above, so
      // ledgers come before items. It shows the label even when only an alias matched.
      if (hintNames.size() < kHintNames) hintNames << qs(m["label"].get<std::string>());
      hits.push_back(std::move(m));
    }
  }
  const std::map<std::string, std::string> families = cloud_standin::voucherFamilies(conn, company);
  for (const Voucher& v : vouchersOf(conn, company, from, to)) {
    const std::string guid = text(v.row, "voucher_guid"), party = text(v.row, "party_ledger_name");
    const std::string number = text(v.row, "voucher_number"), type = text(v.row, "voucher_type");
    bool every = !words.isEmpty();
    for (const QString& w : words) {
      // Each word may be held by a different field. For "ram 12", a voucher numbered 12 for the
      // party "Ram Traders" matches, since the party holds one word and the number the other. The
      // voucher's type and its other ledgers are not looked at here.
      bool held = qs(number).contains(w, Qt::CaseInsensitive) || qs(party).contains(w, Qt::CaseInsensitive);
      for (const auto& item : v.items) held = held || qs(item.first).contains(w, Qt::CaseInsensitive);
      every = every && held;
    }
    if (every) {
      Json row{{"company_guid", company}, {"kind", "voucher"}, {"entity_guid", guid}, {"label", labelOf(v.row)},
               {"subtitle", party},       {"date", text(v.row, "date")}};
      const auto family = families.find(type);
      // A type without a known family is given under its own name, so the field is there for each
      // voucher row.
      row["voucher_family"] = family != families.end() ? family->second : type;
      if (!text(v.row, "narration").empty()) row["narration"] = text(v.row, "narration");
      // The voucher's ledgers that hold a word, the party first, with their flags.
      std::vector<std::string> order;
      if (!party.empty()) order.push_back(party);
      for (const std::string& l : v.ledgers)
        if (l != party) order.push_back(l);
      Json matched = Json::array();
      for (const std::string& name : order) {
        const auto it = ledgerByName.find(name);
        if (it == ledgerByName.end() || !holdsAny(qs(name), words)) continue;
        // A copy, because the fields erased next must stay in the map's entry for later vouchers
        // of the same ledger.
        Json e = it->second;
        e.erase("subtitle");
        e.erase("aliases");
        matched.push_back(std::move(e));
      }
      if (!matched.empty()) row["matched_entities"] = std::move(matched);
      // Only the first matching item in entry order is named, and one without a guid is passed
      // over.
      for (const auto& item : v.items)
        if (!item.second.empty() && holdsAny(qs(item.first), words)) {
          row["matched_item"] = Json{{"company_guid", company}, {"stock_item_guid", item.second}, {"label", item.first}};
          break;
        }
      set.hits["voucher"].push_back(std::move(row));
    }
    const QString narration = qs(text(v.row, "narration"));
    // Tested apart from the voucher match, so one voucher can stand in both sections. Here the
    // narration alone must hold all the words.
    if (!narration.trimmed().isEmpty() && holdsAll(narration, words)) {
      Json matches = Json::array();
      for (const QString& w : words) matches.push_back(w.toStdString());
      set.hits["narration"].push_back(Json{{"company_guid", company},
                                           {"kind", "narration"},
                                           {"entity_guid", guid},
                                           {"label", labelOf(v.row)},
                                           {"subtitle", "Mentioned in narration"},
                                           {"date", text(v.row, "date")},
                                           {"narration", narration.toStdString()},
                                           {"text_matches", std::move(matches)}});
    }
  }
  // Only matching masters fill the hint, so a search that finds vouchers or narrations alone has
  // none.
  if (!hintNames.isEmpty())
    set.textHint = (QStringLiteral("Matching names: ") + hintNames.join(QStringLiteral(", ")) +
                    QStringLiteral(" · Every result holds all of these words: ") + words.join(u' '))
                       .toStdString();
  return set;
}

std::string periodHint(const std::string& from, const std::string& to) {
  // A fixed English locale keeps the month names the same on each machine: "20240401" reads "1 Apr
  // 2024".
  const QLocale en(QLocale::English);
  const auto day = [&](const std::string& d) {
    return en.toString(QDate::fromString(qs(d), QStringLiteral("yyyyMMdd")), QStringLiteral("d MMM yyyy"));
  };
  return (QStringLiteral("Vouchers and narrations dated ") + day(from) + QStringLiteral(" to ") + day(to)).toStdString();
}

}  // namespace home_search_routes

namespace cloud_standin {

namespace hs = home_search_routes;

// Checks the request, takes the result set from the kept searches or makes it, then cuts one page
// per section out of it. Paging works on the stored set, so rows do not shift between pages when a
// sync changes the books meanwhile. A refusal is thrown before any search is made.
Json searchFinalHome(pg_conn* conn, const Json& request, const HomeSearchSwitches& sw, HomeSearchKept* keptBy) {
  const std::string company = json::toStd(json::textOf(request, "companyGuid"));
  if (company.empty()) throw IngestRefusalError(400, "invalid_request", "companyGuid is required");
  const std::string from = json::toStd(json::textOf(request, "fromDate")), to = json::toStd(json::textOf(request, "toDate"));
  if (!hs::isYmd(from) || !hs::isYmd(to)) throw IngestRefusalError(400, "invalid_request", "dates must be yyyyMMdd");
  // Trimmed once here, so the echo in the reply is the trimmed text too.
  const QString query = json::textOf(request, "query").trimmed();
  const std::int64_t offset = json::integer(request, "offset").value_or(0);
  const std::int64_t pageSize = json::integer(request, "pageSize").value_or(3);
  if (offset < 0 || pageSize < 1 || pageSize > hs::kMaxPageSize)
    throw IngestRefusalError(400, "invalid_request", "offset and pageSize are out of range");
  const std::optional<QString> section = json::string(request, "section");
  const std::optional<QString> snapshot = json::string(request, "snapshot");
  if (section && std::find(hs::categories().begin(), hs::categories().end(), json::toStd(*section)) == hs::categories().end())
    throw IngestRefusalError(400, "invalid_request", "section is not a search category");
  // An offset means something only within one category of one result set. The first page, at
  // offset 0, may name a section without a snapshot.
  if (offset > 0 && (!section || !snapshot)) throw IngestRefusalError(400, "invalid_request", "a later page needs its snapshot");
  // Used when the caller passes no store: the search is then kept for this call alone.
  HomeSearchKept callOwn;
  HomeSearchKept& kept = keptBy ? *keptBy : callOwn;

  // A later page reads the result set its snapshot names; a search it no longer keeps is made again.
  std::string snap = snapshot ? json::toStd(*snapshot) : std::string();
  std::optional<hs::ResultSet> set = snapshot ? hs::keptSet(kept, snap) : std::nullopt;
  if (!set) {
    set = hs::searchAll(conn, company, from, to, hs::wordsOf(query));
    // A search made again keeps the id the caller sent, so its next pages find the new set under
    // the id they already hold. Only a request without one gets a fresh id.
    if (snap.empty()) snap = hs::nextSnapshot(kept);
    hs::keep(kept, snap, *set);
  }

  Json sections = Json::array();
  for (const std::string& key : hs::categories()) {
    if (section && json::toStd(*section) != key) continue;
    Json s{{"key", key}};
    // An unavailable section stays in the reply with a null total, which tells it apart from a
    // section that was searched and found empty, where the total is 0.
    if (const auto off = sw.unavailable.find(key); off != sw.unavailable.end()) {
      s["rows"] = Json::array();
      s["total"] = nullptr;
      s["offset"] = offset;
      s["next_count"] = 0;
      s["has_more"] = false;
      s["next_offset"] = nullptr;
      s["unavailable_reason"] = off->second;
      sections.push_back(std::move(s));
      continue;
    }
    const std::vector<Json>& hits = set->hits[key];
    const std::int64_t total = std::int64_t(hits.size());
    // Both ends are held to the total. With 10 hits, offset 3 and page size 3, rows 3 to 5 are
    // sent, "next_count" is 4 and "next_offset" is 6. An offset of 12 gives start and end 10: no
    // rows and no further page.
    const std::int64_t start = std::min(offset, total), end = std::min(total, offset + pageSize);
    Json rows = Json::array();
    for (std::int64_t i = start; i < end; ++i) rows.push_back(hits[size_t(i)]);
    const bool more = end < total;
    s["rows"] = std::move(rows);
    s["total"] = total;
    s["offset"] = offset;
    s["next_count"] = std::clamp<std::int64_t>(total - end, 0, hs::kMaxNextCount);
    s["has_more"] = more;
    s["next_offset"] = more ? Json(end) : Json(nullptr);
    sections.push_back(std::move(s));
  }
  Json reply{{"company_guid", company},
             {"query", sw.brokenEcho ? json::toStd(query) + " (changed)" : json::toStd(query)},
             {"from_date", from},
             {"to_date", to},
             {"view", json::toStd(json::textOf(request, "view"))},
             {"section", section ? Json(json::toStd(*section)) : Json(nullptr)},
             {"offset", offset},
             {"page_size", pageSize},
             {"snapshot", snap},
             {"period_hint", hs::periodHint(from, to)},
             {"sections", std::move(sections)}};
  if (!set->textHint.empty()) reply["text_hint"] = set->textHint;
  if (const std::optional<QString> pick = json::string(request, "pick")) reply["pick"] = json::toStd(*pick);
  return reply;
}

// Suggests searches that will find something in the period: up to two parties and one item, taken
// from the vouchers that count. With no such vouchers the list is empty, which is not an error.
Json finalHomeSearchExamples(pg_conn* conn, const Json& request) {
  using stored_rows::text;
  const std::string company = json::toStd(json::textOf(request, "companyGuid"));
  if (company.empty()) throw IngestRefusalError(400, "invalid_request", "companyGuid is required");
  const std::string from = json::toStd(json::textOf(request, "fromDate")), to = json::toStd(json::textOf(request, "toDate"));
  if (!hs::isYmd(from) || !hs::isYmd(to)) throw IngestRefusalError(400, "invalid_request", "dates must be yyyyMMdd");
  // An example needs a guid, so a party whose name is no ledger's label is not counted below.
  std::map<std::string, std::string> ledgerGuid;
  for (const Json& l : finalMasters(conn, company, "ledger")) ledgerGuid[l["label"].get<std::string>()] = l["entity_guid"].get<std::string>();
  const std::map<std::string, std::string> families = voucherFamilies(conn, company);
  std::map<std::string, std::int64_t> byParty;
  std::map<std::pair<std::string, std::string>, std::int64_t> sold;  // (guid, name) -> lines sold
  for (const hs::Voucher& v : hs::vouchersOf(conn, company, from, to)) {
    const std::string party = text(v.row, "party_ledger_name");
    if (!party.empty() && ledgerGuid.count(party)) ++byParty[party];
    const auto family = families.find(text(v.row, "voucher_type"));
    // Parties are counted on vouchers of each type, items only on those of the "Sales" family. A
    // type with no known family is skipped here, with no fallback to its own name.
    if (family == families.end() || family->second != "Sales") continue;
    for (const auto& [name, guid] : v.items)
      if (!guid.empty() && !name.empty()) ++sold[{guid, name}];
  }
  // Most first, then by name, so the same books always give the same examples.
  std::vector<std::pair<std::string, std::int64_t>> parties(byParty.begin(), byParty.end());
  // The map hands the parties over sorted by name, and the stable sort keeps that order among
  // equal counts. A plain sort could swap them.
  std::stable_sort(parties.begin(), parties.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  Json examples = Json::array();
  for (size_t i = 0; i < parties.size() && i < 2; ++i)
    examples.push_back(Json{{"company_guid", company}, {"kind", "ledger"}, {"guid", ledgerGuid[parties[i].first]}, {"label", parties[i].first}});
  // Takes the first of several equal counts, and the map is ordered by guid first, so a tie goes
  // to the item with the lowest guid.
  const auto top = std::max_element(sold.begin(), sold.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  if (top != sold.end())
    examples.push_back(Json{{"company_guid", company}, {"kind", "item"}, {"guid", top->first.first}, {"label", top->first.second}});
  return Json{{"company_guid", company}, {"from_date", from}, {"to_date", to}, {"examples", std::move(examples)}};
}

}  // namespace cloud_standin
