/*
 * Builds one reply holding five purchase answers and a question list, by calling purchaseOverview
 * once per answer with the page's request adapted each time. The loop comes before the question
 * list because the list's entries need the tags found in those answers. A read-sharing guard spans
 * the loop, so the answers do not repeat one another's reads. The wiring function at the end
 * registers this read together with the places routes.
 */
#include "standins/cloud/ingest/purchase_dashboard_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/purchase_places_routes.h"

#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/purchase_question_routes.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/question_registry.h"

#include <nlohmann/json.hpp>
#include <set>

namespace cloud_standin {

namespace {

// The registry's purchase questions, once each, walking its shelves without recursion.
Json purchaseDirectory(const Json& tags) {
  Json out = Json::array();
  std::set<std::string> seen;
  const Json registry = sampleQuestionRegistry();
  // The pointers on this stack point into the local registry, which must outlive the walk. The
  // last shelf pushed is taken first, so sibling sections come out in reverse order.
  std::vector<const Json*> todo{&registry["directory"]};
  while (!todo.empty()) {
    const Json* shelf = todo.back();
    todo.pop_back();
    if (!shelf->is_object()) continue;
    if (const auto q = shelf->find("questions"); q != shelf->end() && q->is_array())
      for (const Json& e : *q) {
        const std::string destination = e.value("destination", "");
        // The destination is tested first, so an entry of another kind never uses up an id in
        // seen.
        if (destination != "built_purchase_question" || !seen.insert(e.value("id", "")).second) continue;
        Json entry{{"id", e["id"]}, {"wording", e["wording"]}, {"destination", destination},
                   {"basis_line", e.value("basis_line", "")}, {"tags", tags}};
        out.push_back(std::move(entry));
      }
    if (const auto s = shelf->find("sections"); s != shelf->end() && s->is_array())
      for (const Json& child : *s) todo.push_back(&child);
  }
  // Added by hand: its destination differs from the one the walk accepts, so the walk cannot list
  // it.
  out.push_back({{"id", "purchase.items.rate_trend"},
                 {"wording", "How did an item's purchase rate move?"},
                 {"destination", "built_purchase_rate_trend"},
                 {"basis_line", "An item's stock-line value over its quantity on purchase bills, by month."},
                 {"tags", tags}});
  return out;
}

}  // namespace

Json purchaseDashboard(pg_conn* conn, const Json& request, const HomeFiguresSwitches& switches) {
  // A missing or non-integer limit, such as "5" in quotes, falls back to 3, while an integer out
  // of range, such as 0, is refused.
  const std::int64_t limit = request.contains("limit") && request["limit"].is_number_integer() ? request["limit"].get<std::int64_t>() : 3;
  if (limit < 1 || limit > 500) throw IngestRefusalError(400, "invalid_limit", "limit must be from 1 to 500");
  Json selection = request;
  selection.erase("limit");
  Json reply{{"page_id", "purchase.dashboard"}, {"selection", selection}};
  static const std::pair<const char*, const char*> kParts[] = {{"overview", "purchase.overview"},
                                                               {"suppliers", "purchase.suppliers"},
                                                               {"items", "purchase.items.value"},
                                                               {"ledgers", "purchase.ledgers"},
                                                               {"trend", "purchase.trend"}};
  Json tags;
  // The five answers read the same year's vouchers and lines: each read once for the whole reply.
  const stored_rows::SameReadsOnce sameReads;
  for (const auto& [key, id] : kParts) {
    // Each question starts from a fresh copy, so nothing set for one reaches the next. A drill
    // left in would turn the overview into a list of bills.
    Json ask = selection;
    ask.erase("top_n");
    ask.erase("drill");
    ask["question_id"] = id;
    ask["offset"] = 0;
    ask["limit"] = limit;
    Json answer = purchaseOverview(conn, ask, switches);
    // The directory's entries carry the tags the answers' own questions carry.
    if (tags.is_null() && answer.contains("tags") && answer["tags"].is_object()) tags = answer["tags"];
    // The first answer with tags settles them; this must run before the answer is moved into the
    // reply.
    if (tags.is_null() && answer.contains("question") && answer["question"].is_object() && answer["question"].contains("tags"))
      tags = answer["question"]["tags"];
    reply[key] = std::move(answer);
  }
  reply["questions"] = purchaseDirectory(tags);
  return reply;
}

void registerPurchaseDashboardRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                     std::shared_ptr<HomeFiguresSwitches> switches) {
  // The handler holds the shared pointer and reads the switches at each request, so a later change
  // to them takes effect without registering again.
  addCompanyReadRoute(standin, cloud, {"getFinalPurchaseDashboard", "company_guid", true},
                      [switches](pg_conn* c, const Json& body) { return purchaseDashboard(c, body, *switches); });
}

void wirePurchaseDashboardRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerPurchaseDashboardRoutes(s, r.ingest, r.homeFigures);
  registerPurchasePlacesRoutes(s, r.ingest);
}

}  // namespace cloud_standin
