/*
 * Answers the sales-by-place page: for a company, a period and a path of place names, it sums the
 * sales inside that place and splits them by child place, customer and item. Control starts in
 * finalSalesGeographyReply, which checks the path, gets the period's window of sales, gives each
 * sale a place and hands those inside the path to placeReply. The steps pass pointers, not copies:
 * placed sales point into the window and the filtered lists point into the placed sales, so both
 * must outlive the reply's making. A path is read by its length: no names is the world, four names
 * a town.
 */
#include "standins/cloud/ingest/final_sales_routes.h"
#include "standins/cloud/ingest/final_sales_rows.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/cloud/ingest/sales_place_towns.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>

#include <QDate>
#include <QString>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <cstdint>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Apart from the other routes' helpers: the stand-in's sources are compiled together.

namespace final_sales {

// Each result keeps a pointer into w.sales, so the window must stay alive and unchanged while the
// result is used. The four names are stored from country down to town, the same order as a path,
// which lets the other methods index them by depth.
std::vector<PlacedSale> placedSales(pg_conn* conn, const Ask& a, const Window& w) {
  const sales_places::PartyPlaces parties(conn, a.company);
  std::vector<PlacedSale> out;
  out.reserve(w.sales.size());
  for (const Sale& s : w.sales) {
    // Both ends of the period count. Comparing texts is enough because askOf lets through only
    // eight-digit yyyyMMdd bounds, whose text order is their date order.
    if (s.date < a.from || s.date > a.to) continue;
    const sales_places::Place p = parties.placeOn(s.partyGuid, s.date);
    out.push_back({&s, {p.country, p.state, p.district, p.town}});
  }
  return out;
}

// The texts of a geo path; none when it is not a list of texts.
std::optional<std::vector<std::string>> geoPathOf(const Json& request) {
  // A request without a path asks for the world, so it gives an empty list rather than none.
  if (!json::has(request, "geoPath")) return std::vector<std::string>{};
  const Json& p = request.at("geoPath");
  if (!p.is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const Json& k : p) {
    if (!k.is_string()) return std::nullopt;
    out.push_back(k.get<std::string>());
  }
  return out;
}

// A path is a prefix of a sale's place: an empty one holds every sale, and a country alone holds
// all its states. The path must not be longer than kPlaceDepth, or the index runs past the place's
// names; the caller checks this first.
bool within(const PlacedSale& s, const std::vector<std::string>& path) {
  for (std::size_t i = 0; i < path.size(); ++i)
    if (s.place[i] != path[i]) return false;
  return true;
}

Json pathJson(const std::vector<std::string>& path) {
  Json out = Json::array();
  for (const std::string& k : path) out.push_back(k);
  return out;
}

// A town's point from the table, for the map.
std::optional<Json> mapPointOf(const std::vector<std::string>& path) {
  // Only a full path names a town. The table is asked by country, state and town, so the district
  // in path[2] plays no part.
  if (path.size() != kPlaceDepth) return std::nullopt;
  const sales_places::Town* t = sales_places::townOf(path[0], path[1], path[3]);
  if (!t) return std::nullopt;
  return Json{{"lat", t->lat}, {"lon", t->lon}};
}

// What the map reads of a place beside its label: its country, state and district, and a town's point.
void placeFields(Json& into, const std::vector<std::string>& path) {
  // Only the places above this one are added, as its own name is already the label: a path of
  // country and state gets "country" but no "state".
  if (path.size() >= 2) into["country"] = path[0];
  if (path.size() >= 3) into["state"] = path[1];
  if (path.size() >= 4) into["district"] = path[2];
  if (std::optional<Json> point = mapPointOf(path)) into["map_point"] = std::move(*point);
}

// Ranked rows of one tab's section: contained-text search, cut to the limit, each with its share of the place.
Json placeSection(const char* id, const char* title, std::vector<PlaceSum> all, const Ask& a, Paise whole,
                  const FinalSalesSwitches& sw, const std::function<Json(const PlaceSum&)>& rowOf) {
  std::sort(all.begin(), all.end(), [](const PlaceSum& x, const PlaceSum& y) {
    if (x.amount != y.amount) return x.amount > y.amount;
    if (x.label != y.label) return x.label < y.label;
    return x.key < y.key;
  });
  // Totalled before the search and the limit, so the section's total stays the same while the user
  // types or asks for more rows.
  Paise total = 0;
  for (const PlaceSum& r : all) total += r.amount;
  std::vector<const PlaceSum*> matched;
  for (const PlaceSum& r : all)
    if (matches(r.label, a.query)) matched.push_back(&r);
  Json rows = Json::array();
  for (const PlaceSum* r : matched) {
    if (std::int64_t(rows.size()) >= a.limit) break;
    Json row = rowOf(*r);
    row["amount"] = rupees(r->amount);
    row["bills"] = r->bills;
    // The share is of the whole place, not of the matching rows: 1 of 3 gives 33.33, and a whole
    // of zero gives 0. Item values come from item lines while the whole comes from ledger lines,
    // so item shares need not add up to 100.
    row["share_pct"] = share(r->amount, whole);
    rows.push_back(std::move(row));
  }
  const bool more = std::int64_t(matched.size()) > a.limit;
  // The state follows the rows before the search: a query that matches nothing is still
  // "available", with a matched count of 0.
  Json s{{"id", id},         {"title", title},       {"state", all.empty() ? "no_activity" : "available"},
         {"basis", kBasis},  {"total", rupees(total)}, {"matched_count", std::int64_t(matched.size())},
         {"has_more", more}, {"rows", std::move(rows)}, {"caveats", Json::array()}};
  // The next limit is the full count of matches, not one more page: 5 matches at a limit of 3 send
  // 3 rows and a next limit of 5.
  if (more && !sw.pagingWithoutNext) s["next_limit"] = std::int64_t(matched.size());
  return s;
}

// An ordinary reply, not a refusal, with the path echoed as it was sent.
Json unavailablePlace(const Ask& a, const Json& request, const FinalSalesSwitches& sw, const Json& path, const char* reason) {
  return Json{{"page_id", "sales.geography"},
              {"selection", selectionOf(a, request, sw)},
              {"path", path},
              {"state", "unavailable"},
              {"reason", reason}};
}

// The reply of one place: its node, the places inside it, the crumbs from the world, its tabs.
Json placeReply(const Ask& a, const Json& request, const FinalSalesSwitches& sw, const std::vector<std::string>& path,
                const std::vector<const PlacedSale*>& in) {
  // The depth picks the node's level, and place[depth] is the child's name. With one name in the
  // path the node is a country, its children are grouped by place[1] and their level is
  // kGeoLevels[2], "state".
  const std::size_t depth = path.size();
  Paise amount = 0;
  std::int64_t bills = 0;
  bool unplaced = false;
  std::map<std::string, PlaceSum> children;
  std::unordered_map<std::string, PlaceSum> customers, items;
  std::map<std::string, std::string> districtOfTown;
  for (const PlacedSale* p : in) {
    const Sale& s = *p->sale;
    // A credit note's sales are already negative in the window, so adding them lowers the amount;
    // only the bill count has to tell the two apart.
    amount += s.sales;
    if (!s.creditNote) ++bills;
    unplaced = unplaced || p->place[0] == sales_places::kCountryNotRecorded || p->place[3] == sales_places::kTownNotRecorded;
    // A town has nothing below it, and place[depth] would lie past its last name.
    if (depth < kPlaceDepth) {
      PlaceSum& c = children[p->place[depth]];
      c.key = c.label = p->place[depth];
      c.amount += s.sales;
      if (!s.creditNote) ++c.bills;
    }
    PlaceSum& c = customers[s.partyGuid];
    // windowOf puts the party's name in place of a GUID it cannot find. Equal texts therefore mean
    // there is no real GUID, and the customer row later leaves out "ledger_guid".
    if (c.key.empty()) c.key = s.partyGuid, c.guid = s.partyGuid != s.party ? s.partyGuid : std::string();
    // Overwritten by each sale. The window is read in day order, so a renamed customer shows its
    // latest name.
    c.label = s.party;
    c.amount += s.sales;
    if (!s.creditNote) ++c.bills;
    // A sale holds one entry for each item name, so an item on several lines of one bill still
    // counts as one bill.
    for (const auto& [name, item] : s.byItem) {
      PlaceSum& r = items[name];
      r.label = name;
      r.key = item.guid.empty() ? name : item.guid;
      r.amount += item.value;
      if (!s.creditNote) ++r.bills;
    }
  }
  Json node{{"label", depth == 0 ? std::string("World") : path.back()},
            {"level", kGeoLevels[depth]},
            {"level_label", kGeoLevelLabels[depth]},
            {"amount", rupees(amount)},
            {"bills", bills},
            {"basis", kBasis},
            {"caveats", Json::array()}};
  placeFields(node, path);
  Json crumbs = Json::array();
  // Runs to depth inclusive: the first crumb is the world and the last is the place itself, so a
  // path of two names gives three crumbs.
  for (std::size_t i = 0; i <= depth; ++i) {
    const std::vector<std::string> upTo(path.begin(), path.begin() + std::ptrdiff_t(i));
    crumbs.push_back(Json{{"key", i == 0 ? std::string("world") : upTo.back()},
                          {"label", i == 0 ? std::string("World") : upTo.back()},
                          {"level", kGeoLevels[i]},
                          {"path", pathJson(upTo)}});
  }
  Json places = Json::array();
  // This list holds all child places, without the query and limit that the Places tab applies to
  // the same sums.
  std::vector<PlaceSum> ranked;
  for (const auto& [key, c] : children) ranked.push_back(c);
  std::sort(ranked.begin(), ranked.end(), [](const PlaceSum& x, const PlaceSum& y) {
    return x.amount != y.amount ? x.amount > y.amount : x.label < y.label;
  });
  const auto childPath = [&](const std::string& key) {
    std::vector<std::string> p = path;
    p.push_back(key);
    return p;
  };
  for (const PlaceSum& c : ranked) {
    const std::vector<std::string> p = childPath(c.key);
    Json place{{"key", c.key},          {"label", c.label}, {"level", kGeoLevels[depth + 1]},
               {"level_label", kGeoLevelLabels[depth + 1]}, {"path", pathJson(p)},
               {"can_open", true},       {"amount", rupees(c.amount)}, {"bills", c.bills}};
    placeFields(place, p);
    places.push_back(std::move(place));
  }
  Json tabs = Json::array();
  if (depth < kPlaceDepth) {
    std::vector<PlaceSum> all;
    for (const auto& [key, c] : children) all.push_back(c);
    // The titles have one entry fewer than the levels, as towns have no children; the depth check
    // above keeps this index in range.
    Json section = placeSection("places", kGeoChildTitles[depth], std::move(all), a, amount, sw, [&](const PlaceSum& c) {
      const std::vector<std::string> p = childPath(c.key);
      Json row{{"key", c.key},        {"kind", "place"},          {"label", c.label},
               {"level", kGeoLevels[depth + 1]}, {"level_label", kGeoLevelLabels[depth + 1]},
               {"path", pathJson(p)}, {"can_open", true}};
      if (p.size() == kPlaceDepth) row["district"] = p[2];
      return row;
    });
    if (sw.placeWithoutPath && !section["rows"].empty()) section["rows"][0].erase("path");
    tabs.push_back(Json{{"id", "places"}, {"label", "Places"}, {"sections", Json::array({std::move(section)})}});
  }
  std::vector<PlaceSum> customerRows, itemRows;
  for (auto& [key, c] : customers) customerRows.push_back(std::move(c));
  for (auto& [key, r] : items) itemRows.push_back(std::move(r));
  Json customerSection = placeSection("customers", "Customers", std::move(customerRows), a, amount, sw, [](const PlaceSum& c) {
    Json row{{"key", c.key}, {"kind", "customer"}, {"label", c.label}, {"can_open", true}};
    if (!c.guid.empty()) row["ledger_guid"] = c.guid;
    return row;
  });
  Json itemSection = placeSection("items", "Items", std::move(itemRows), a, amount, sw, [](const PlaceSum& r) {
    return Json{{"key", r.key}, {"kind", "item"}, {"label", r.label}, {"can_open", true}};
  });
  tabs.push_back(Json{{"id", "customers"}, {"label", "Customers"}, {"sections", Json::array({std::move(customerSection)})}});
  tabs.push_back(Json{{"id", "items"}, {"label", "Items"}, {"sections", Json::array({std::move(itemSection)})}});
  Json caveats = Json::array();
  if (unplaced)
    caveats.push_back("Some sales are to customers without a recorded town or country; they are shown under “not recorded”.");
  Json selection = selectionOf(a, request, sw);
  // Set again from the path in hand, because the replies for places one level down are made from
  // the same request, whose own path is the parent's.
  selection["geo_path"] = pathJson(path);
  return Json{{"page_id", "sales.geography"},
              {"selection", std::move(selection)},
              {"path", pathJson(path)},
              {"node", std::move(node)},
              {"places", std::move(places)},
              {"breadcrumbs", std::move(crumbs)},
              {"tabs", std::move(tabs)},
              {"basis", kBasis},
              {"caveats", std::move(caveats)}};
}

Json finalSalesGeographyReply(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw, Reads* reads) {
  const Ask a = askOf(request);
  const std::optional<std::vector<std::string>> path = geoPathOf(request);
  if (!path) throw IngestRefusalError(400, "invalid_request", "geoPath must be a list of texts");
  const Json echoed = json::has(request, "geoPath") ? request.at("geoPath") : Json::array();
  // Checked before the books are read, and it keeps every later index by depth within a place's
  // four names.
  if (path->size() > kPlaceDepth)
    return unavailablePlace(a, request, sw, echoed, "This place is below the towns that sales are counted by.");
  const Ledgers ledgers(conn, a.company);
  // Item lines are needed for the Items tab. The shared pointer is held to the end, since the
  // placed sales point into this window.
  const std::shared_ptr<const Window> held = windowFor(reads, conn, ledgers, a.company, a.from, a.to, Lines::WithItems);
  const std::vector<PlacedSale> placed = placedSales(conn, a, *held);
  const auto inside = [&](const std::vector<std::string>& p) {
    std::vector<const PlacedSale*> out;
    for (const PlacedSale& s : placed)
      if (within(s, p)) out.push_back(&s);
    return out;
  };
  const std::vector<const PlacedSale*> in = inside(*path);
  // Only a named place without sales is unavailable; the world without sales still gets a full
  // reply with zero amounts.
  if (!path->empty() && in.empty())
    return unavailablePlace(a, request, sw, echoed, "No sales were recorded in this place for this period.");
  Json reply = placeReply(a, request, sw, *path, in);
  // The places one level down go with a first read, so that walking into them needs none.
  if (a.query.empty() && a.limit == 3 && path->size() < kPlaceDepth) {
    // A first read is told by an empty query and a limit of 3, which is also what askOf assumes
    // when no limit is sent. Each child's reply is built from the sales already placed, with no
    // further read of the books.
    Json navigation = Json::array();
    for (const Json& place : reply["places"]) {
      std::vector<std::string> p = *path;
      p.push_back(place["key"].get<std::string>());
      Json entry = placeReply(a, request, sw, p, inside(p));
      // The list is still empty only for the first child, so just that entry gets a navigation of
      // its own; placeReply never adds one.
      if (sw.nestedNavigation && navigation.empty()) entry["navigation"] = Json::array();
      navigation.push_back(std::move(entry));
      if (sw.repeatedNavigation) navigation.push_back(navigation.back());
    }
    reply["navigation"] = std::move(navigation);
  }
  if (sw.otherGeoPath) {
    // Only the two echoes change; the node, its amounts and the navigation still describe the
    // place that was asked for.
    reply["selection"]["geo_path"] = Json::array({"Elsewhere"});
    reply["path"] = Json::array({"Elsewhere"});
  }
  return reply;
}

}  // namespace final_sales
