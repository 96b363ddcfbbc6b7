/*
 * Answers the geography calls of the sales dashboard from a fixed table of places, so tests can
 * run without a server. A call enters through the route that Script builds, is logged, may be
 * delayed or made to fail, and is then answered by reply(), which looks places up with find() and
 * shapes the result by the request and the Knobs. The route and the Script share the log and the
 * knobs through shared pointers, so a test can change a knob between calls and read the log
 * afterwards.
 */
#pragma once
// A scripted world for sales by place: the world, India (and, when asked, a second country), Maharashtra,
// the Pune district and its towns. Each reply is whole and echoes its request; a first read of a place at
// 3 rows without a search sends the places one level down as prepared nodes.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"
#include "kits/home/final_sales_dashboard_api.h"

#include <memory>
#include <qcoro/qcorotimer.h>
#include <set>
#include <vector>

namespace place_script {

// The defaults describe a well-behaved service; each knob bends one thing. They are read while a
// call is being answered, so a change made during a delay affects the call already waiting.
struct Knobs {
  bool twoCountries = false;
  bool navigation = true;
  bool noTabs = false;         // the Pune district's reply has no tabs
  // Khed's own reply becomes unavailable and carries a reason; the Pune district still lists it
  // among its places.
  bool unavailableKhed = false;
  // Replaces from_date in the echoed selection of geography replies, so the answer no longer
  // agrees with its request.
  std::string echoFrom;        // echo this from_date instead
  // Overwrites the reply's top-level path last of all; geo_path inside the selection keeps the
  // requested one.
  bool otherPath = false;      // echo another path
  bool fail = false;
  int delayMs = 0;
};

// A place's children are keys: adding one to the parent's path gives the child's own path in the
// table.
struct Place {
  std::string label, level, levelLabel;
  std::vector<std::string> children;
  double amount;
  int bills;
};

// Starting from an array makes the empty path of the world [] instead of null.
inline Json pathJson(const std::vector<std::string>& p) {
  Json out = Json::array();
  for (const std::string& k : p) out.push_back(k);
  return out;
}

// Lookup goes by the full path because labels repeat: Pune is both a district and a town inside
// it. An unknown path gives null; otherwise the pointer leads to static storage and stays valid.
// Nepal is found by its path even when twoCountries is off; the knob changes just the world's list
// of children.
inline const Place* find(const std::vector<std::string>& path, bool twoCountries) {
  static const std::map<std::vector<std::string>, Place> world = {
      {{}, {"World", "world", "World", {"India"}, 1000, 20}},
      {{"India"}, {"India", "country", "Country", {"Maharashtra", "Karnataka"}, 900, 18}},
      {{"Nepal"}, {"Nepal", "country", "Country", {}, 100, 2}},
      {{"India", "Maharashtra"}, {"Maharashtra", "state", "State", {"Pune"}, 700, 14}},
      {{"India", "Karnataka"}, {"Karnataka", "state", "State", {}, 200, 4}},
      {{"India", "Maharashtra", "Pune"}, {"Pune", "district", "District", {"Pune", "Khed"}, 700, 14}},
      {{"India", "Maharashtra", "Pune", "Pune"}, {"Pune", "city", "Town", {}, 500, 10}},
      {{"India", "Maharashtra", "Pune", "Khed"}, {"Khed", "city", "Town", {}, 200, 4}},
  };
  const auto it = world.find(path);
  if (it == world.end()) return nullptr;
  static Place twoWorld = {"World", "world", "World", {"India", "Nepal"}, 1000, 20};
  if (path.empty() && twoCountries) return &twoWorld;
  return &it->second;
}

// One place's reply for the request (its limit and query), without navigation.
inline Json reply(const Json& req, const std::vector<std::string>& path, const Knobs& k) {
  const Place* p = find(path, k.twoCountries);
  // The selection repeats what was asked, which lets the caller match an answer to its request.
  Json sel{{"company_guid", req["companyGuid"]}, {"from_date", k.echoFrom.empty() ? req["fromDate"] : Json(k.echoFrom)},
           {"to_date", req["toDate"]}, {"geo_path", pathJson(path)}};
  if (!p) return Json{{"page_id", "sales.geography"}, {"selection", sel}, {"path", pathJson(path)}, {"state", "unavailable"}};
  if (k.unavailableKhed && p->label == "Khed")
    return Json{{"page_id", "sales.geography"}, {"selection", sel}, {"path", pathJson(path)}, {"state", "unavailable"},
                {"reason", "Khed has no sales in this period."}};
  // The limit cuts the customers and not the places; a request without one gets 3.
  const int limit = int(req.value("limit", 3));
  const std::string query = req.value("query", "");
  Json places = Json::array();
  Json placeRows = Json::array();
  for (std::size_t i = 0; i < p->children.size(); ++i) {
    std::vector<std::string> child = path;
    child.push_back(p->children[i]);
    // The result is used without a null check, so every child named in the table needs an entry of
    // its own.
    const Place* c = find(child, k.twoCountries);
    Json place{{"key", c->label}, {"label", c->label}, {"level", c->level}, {"level_label", c->levelLabel}, {"path", pathJson(child)},
               {"can_open", true}, {"amount", c->amount}, {"bills", c->bills}};
    // Towns are set one degree of latitude apart by their position in the list: Pune at 18.5, Khed
    // at 19.5.
    if (c->level == "city") place["map_point"] = Json{{"lat", 18.5 + double(i)}, {"lon", 73.8}};
    places.push_back(place);
    Json row = place;
    row["kind"] = "place";
    row["share_pct"] = c->amount / p->amount * 100;
    if (c->level == "city") row["district"] = p->label;
    // The search narrows the rows of the Places tab, while the places list above stays whole. The
    // comparison is case-sensitive.
    if (query.empty() || c->label.find(query) != std::string::npos) placeRows.push_back(row);
  }
  // Twelve customers, the fifth without a ledger GUID; one voucher for the last one.
  Json customers = Json::array();
  int matched = 0;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "Customer " + std::to_string(i + 1);
    if (!query.empty() && name.find(query) == std::string::npos) continue;
    // Counting comes after the search but before the limit, so matched covers rows that are not
    // sent. Searching "Customer 1" matches 1, 10, 11 and 12: at limit 3 that is three rows,
    // matched 4 and next_limit 4.
    ++matched;
    if (int(customers.size()) >= limit) continue;
    Json row{{"key", "C" + std::to_string(i + 1)}, {"kind", "customer"}, {"label", name}, {"amount", 120 - i * 10},
             {"bills", i == 11 ? 1 : 3}, {"can_open", true}};
    if (i != 4) row["ledger_guid"] = "L" + std::to_string(i + 1);
    // Customer 3 has no share, and it falls within the first three rows, so a default read already
    // meets the missing value.
    if (i != 2) row["share_pct"] = 12.5;
    customers.push_back(row);
  }
  Json customerSection{{"id", "customers"}, {"title", "Customers"}, {"total", 660}, {"matched_count", matched},
                       {"has_more", matched > int(customers.size())}, {"rows", customers}};
  if (matched > int(customers.size())) customerSection["next_limit"] = matched;
  Json tabs = Json::array();
  // The knob empties the tabs list but keeps the key. A place without children gets no Places tab,
  // just Customers.
  if (!(k.noTabs && p->level == "district")) {
    if (!p->children.empty())
      tabs.push_back(Json{{"id", "places"}, {"label", "Places"},
                          {"sections", Json::array({Json{{"id", "places"}, {"title", "Places"}, {"total", p->amount},
                                                         {"matched_count", placeRows.size()}, {"has_more", false}, {"rows", placeRows}}})}});
    tabs.push_back(Json{{"id", "customers"}, {"label", "Customers"}, {"sections", Json::array({customerSection})}});
  }
  Json crumbs = Json::array();
  // One crumb for each prefix of the path, the empty one included, so the Pune district gets
  // World, India, Maharashtra and Pune. The root's key is "world" in lower case, unlike its label.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    const std::vector<std::string> up(path.begin(), path.begin() + std::ptrdiff_t(i));
    const Place* c = find(up, k.twoCountries);
    crumbs.push_back(Json{{"key", i == 0 ? std::string("world") : c->label}, {"label", c->label}, {"level", c->level}, {"path", pathJson(up)}});
  }
  Json node{{"label", p->label}, {"level", p->level}, {"level_label", p->levelLabel}, {"amount", p->amount}, {"bills", p->bills},
            {"basis", "Sales before GST"}};
  if (path.size() >= 2) node["country"] = path[0];
  return Json{{"page_id", "sales.geography"}, {"selection", sel}, {"path", pathJson(path)}, {"node", node},
              {"places", places}, {"breadcrumbs", crumbs}, {"tabs", tabs}, {"caveats", Json::array()}};
}

// Copies of a Script share one log and one set of knobs.
struct Script {
  std::shared_ptr<std::vector<std::pair<QString, Json>>> calls = std::make_shared<std::vector<std::pair<QString, Json>>>();
  std::shared_ptr<Knobs> knobs = std::make_shared<Knobs>();
  CallRoutePtr route() const {
    // The handler takes the shared pointers and not the Script itself, so it can go on answering
    // after the Script is gone.
    auto c = calls;
    auto k = knobs;
    return makeCallRoute([c, k](QString name, Json req) -> QCoro::Task<Json> {
      // Logged before the delay and the failure, so failed calls count as well.
      c->push_back({name, req});
      if (k->delayMs) co_await QCoro::sleepFor(std::chrono::milliseconds(k->delayMs));
      if (k->fail) throw FormatError(QStringLiteral("scripted failure"));
      if (name == FinalSalesDashboardApi::kGeographyDrillCall)
        co_return Json{{"page_id", "sales.dashboard.drill"}, {"selection", {{"company_guid", req["companyGuid"]}, {"from_date", req["fromDate"]},
                                                                           {"to_date", req["toDate"]}, {"geo_path", req["geoPath"]}}},
                       {"kind", req["kind"]}, {"key", req["key"]}, {"amount", 10}, {"has_more", false}, {"rows", Json::array()}};
      if (name != FinalSalesDashboardApi::kGeographyCall) throw FormatError(name + QStringLiteral(" is not scripted"));
      std::vector<std::string> path;
      for (const Json& key : req["geoPath"]) path.push_back(key.get<std::string>());
      Json r = reply(req, path, *k);
      // A larger limit or a search gets no navigation, and neither does an unavailable reply,
      // which has no places. A town has an empty list of places and so gets an empty navigation
      // list.
      if (k->navigation && req.value("query", "") == "" && req.value("limit", 3) == 3 && r.contains("places")) {
        Json nav = Json::array();
        for (const Json& place : r["places"]) {
          std::vector<std::string> child = path;
          child.push_back(place["key"]);
          // Each node is built from a copy of the request with the child's path, so its selection
          // echoes the child and not the parent.
          Json sub = req;
          sub["geoPath"] = pathJson(child);
          nav.push_back(reply(sub, child, *k));
        }
        r["navigation"] = nav;
      }
      if (k->otherPath) r["path"] = Json::array({"Elsewhere"});
      co_return r;
    });
  }
  int reads() const {
    int n = 0;
    for (const auto& [name, req] : *calls) n += name == FinalSalesDashboardApi::kGeographyCall;
    return n;
  }
};

}  // namespace place_script
