/*
 * Fetches one item's stock snapshot and passes the reply on only if it echoes what was asked. The
 * read method sends the request, then validate compares scope, section, paging, period and month
 * through small checkers that throw FormatError at the first mismatch. Optional values are
 * compared only when the request holds them. The free function at the end compares two replies
 * with each other instead of with a request.
 */
#include "final/stock_snapshot/stock_snapshot_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

bool isMap(const Json* v) { return v && v->is_object(); }
bool same(const Json& a, const Json& b) { return json::equals(a, b); }
// An absent key and a value that is not an object both come back as nullptr, so callers need one
// test for the two.
const Json* mapAt(const Json& map, const char* key) {
  const Json* v = json::find(map, key);
  return isMap(v) ? v : nullptr;
}

void checkLocations(const Json& reply, const Json& request) {
  const Json* locations = mapAt(reply, "locations");
  const Json* batches = locations ? mapAt(*locations, "batches") : nullptr;
  // Each pair is a request key and the key under which locations.batches echoes it. A request that
  // names one of them needs a batches object in the reply; a request that names none passes
  // without it.
  for (const auto& [asked, echo] : {std::pair{"godownGuid", "godown_guid"}, {"batchOffset", "requested_offset"},
                                    {"batchPageSize", "page_size"}, {"batchSearch", "search"}}) {
    const Json* sent = json::find(request, asked);
    if (sent && (!batches || !same(json::member(*batches, echo), *sent)))
      refuse("Snapshot batch selection does not match its request.");
  }
  if (const Json* size = json::find(request, "godownPageSize")) {
    const Json* godowns = locations ? mapAt(*locations, "godowns") : nullptr;
    if (!godowns || !same(json::member(*godowns, "page_size"), *size))
      refuse("Snapshot godown page does not match its request.");
  }
}

void checkShape(const Json& reply, const std::string& section) {
  std::set<std::string> keys;
  if (section == "locations")
    keys = {"context", "section", "locations"};
  else if (section == "rates")
    keys = {"context", "section", "rates"};
  else if (section == "month")
    keys = {"context", "section", "material_selection", "production_materials", "production_usage"};
  else
    refuse("Unknown snapshot section.");
  // Object keys are unique, so an equal count here and a known name for each key below together
  // mean exactly the expected set. Apart from section, a part must be an object, so a null part is
  // refused too.
  if (reply.size() != keys.size()) refuse("Incomplete or unexpected snapshot section.");
  for (const auto& [key, value] : reply.items()) {
    if (!keys.count(key)) refuse("Incomplete or unexpected snapshot section.");
    if (key != "section" && !value.is_object()) refuse("Incomplete or unexpected snapshot section.");
  }
}

void checkPeriod(const Json& reply, const Json& request) {
  const Json* rates = mapAt(reply, "rates");
  const Json* period = rates ? mapAt(*rates, "period") : nullptr;
  if (const Json* from = json::present(request, "periodFromDate")) {
    if (!period || !same(json::member(*period, "from_date"), *from) ||
        !same(json::member(*period, "to_date"), json::member(request, "periodToDate")))
      refuse("Snapshot period does not match its request.");
  }
  for (const auto& [asked, echo] : {std::pair{"periodKind", "kind"}, {"periodAnchor", "anchor"}}) {
    const Json* sent = json::present(request, asked);
    if (sent && (!period || !same(json::member(*period, echo), *sent)))
      refuse("Snapshot period does not match its request.");
  }
}

}  // namespace

void StockSnapshotApi::validate(const Json& reply, const Json& request) {
  const Json* context = mapAt(reply, "context");
  if (!context || !same(json::member(*context, "company_guid"), json::member(request, "companyGuid")) ||
      !same(json::member(*context, "item_guid"), json::member(request, "itemGuid")))
    refuse("Snapshot scope does not match its request.");
  if (const Json* asOn = json::present(request, "asOnDate"); asOn && !same(json::member(*context, "as_on_date"), *asOn))
    refuse("Snapshot scope does not match its request.");

  const Json* sectionValue = json::present(request, "section");
  const std::string section = sectionValue && sectionValue->is_string() ? sectionValue->get<std::string>() : std::string();
  const bool whole = !sectionValue;
  if (whole || section == "locations") checkLocations(reply, request);
  // checkShape refuses a production key in a section reply, so withProduction can only be answered
  // by a whole snapshot.
  if (const Json* production = json::find(request, "withProduction"); production && *production == Json(true) &&
                                                                        !mapAt(reply, "production"))
    refuse("Snapshot production answer is missing.");
  const Json& echoed = json::member(reply, "section");
  // When no section was asked, the echo is compared with null.
  if (!same(echoed, sectionValue ? *sectionValue : Json())) refuse("Snapshot section does not match its request.");
  if (!whole) {
    // A section that is not text stops here; an unknown text goes on to checkShape, which refuses
    // it with the same sentence.
    if (!sectionValue->is_string()) refuse("Unknown snapshot section.");
    checkShape(reply, section);
  }
  if (whole || section == "rates") checkPeriod(reply, request);
  // These two sections have no material_selection, so the month is checked only for a whole
  // snapshot and for the month section.
  if (section == "locations" || section == "rates") return;
  if (const Json* month = json::present(request, "month")) {
    const Json* selection = mapAt(reply, "material_selection");
    if (!selection || !same(json::member(*selection, "month"), *month))
      refuse("Snapshot period does not match its request.");
  }
}

QCoro::Task<Json> StockSnapshotApi::read(Json request) const {
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  // The request is moved into the call below, so this copy is what the reply is compared with.
  const Json sent = request;
  Json reply = co_await route->call(kCallName, std::move(request));
  if (!reply.is_object()) refuse("Snapshot scope does not match its request.");
  // After the await only locals and this static method are used, so nothing reaches back into the
  // API object.
  validate(reply, sent);
  co_return reply;
}

bool sameStockSnapshotCut(const Json& previous, const Json& reply) {
  const Json* a = mapAt(previous, "context");
  const Json* b = mapAt(reply, "context");
  if (!a || !b) return false;
  const Json& synced = json::member(*a, "synced_at_utc");
  // Without a recorded sync time nothing shows that two replies share a cut, so the answer is no
  // even when both lack it.
  if (!synced.is_string() || synced.get_ref<const std::string&>().empty()) return false;
  for (const char* key : {"company_guid", "item_guid", "as_on_date", "synced_at_utc"}) {
    const Json& v = json::member(*a, key);
    if (v.is_null() || !same(v, json::member(*b, key))) return false;
  }
  return true;
}
