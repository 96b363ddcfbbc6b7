/*
 * Fetches a godown snapshot and lets a reply through only when it echoes the request. read() keeps
 * a copy of the request, awaits the route and passes both to validate(), which throws on the first
 * mismatch, so a caller gets either the asked snapshot or an exception. sameGodownSnapshotCut() is
 * the separate test for combining two replies.
 */
#include "final/godown_snapshot/godown_snapshot_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

bool isMap(const Json* v) { return v && v->is_object(); }
bool same(const Json& a, const Json& b) { return json::equals(a, b); }

}  // namespace

void GodownSnapshotApi::validate(const Json& reply, const Json& request) {
  const Json* context = json::find(reply, "context");
  if (!isMap(context) || !same(json::member(*context, "company_guid"), json::member(request, "companyGuid")) ||
      !same(json::member(*context, "godown_guid"), json::member(request, "godownGuid")))
    refuse("Godown snapshot scope does not match its request.");
  // Without an as-on date in the request the reply's own day is accepted, which is how a first
  // read learns it.
  if (const Json* asOn = json::present(request, "asOnDate"); asOn && !same(json::member(*context, "as_on_date"), *asOn))
    refuse("Godown snapshot scope does not match its request.");

  const Json* items = json::find(reply, "items");
  const Json* rows = isMap(items) ? json::find(*items, "rows") : nullptr;
  if (!rows || !rows->is_array()) refuse("Godown snapshot items are missing.");
  // Each selection key is compared only if it was sent. A request for itemOffset 5 answered with
  // offset 0 is refused; appended to the shown rows, that page would list the first items twice.
  for (const auto& [key, echo] : {std::pair{"itemOffset", "offset"}, {"itemLimit", "limit"}, {"itemSearch", "search"}}) {
    const Json* sent = json::find(request, key);  // a key sent as null still asks for a null echo
    if (sent && !same(json::member(*items, echo), *sent))
      refuse("Godown snapshot item selection does not match its request.");
  }

  const Json* movement = json::find(reply, "movement");
  const Json* moves = isMap(movement) ? json::find(*movement, "rows") : nullptr;
  if (!moves || !moves->is_array()) refuse("Godown snapshot movement is missing.");
  const Json& mode = json::member(request, "movementMode");
  if (!same(json::member(*movement, "mode"), mode))
    refuse("Godown snapshot movement selection does not match its request.");
  // In any other mode the reply's item_guid is not looked at.
  if (json::textIs(mode, QStringLiteral("item")) &&
      !same(json::member(*movement, "item_guid"), json::member(request, "movementItemGuid")))
    refuse("Godown snapshot movement selection does not match its request.");

  const Json* period = json::find(*movement, "period");
  if (!isMap(period)) refuse("Godown snapshot period does not match its request.");
  // Explicit dates outrank a kind: with periodFromDate both ends must match, without it the kind
  // must, and a request naming neither expects "month".
  if (!json::present(request, "periodFromDate")) {
    const Json* kind = json::find(request, "periodKind");
    const Json wanted = kind ? *kind : Json("month");
    if (!same(json::member(*period, "kind"), wanted)) refuse("Godown snapshot period does not match its request.");
  } else if (!same(json::member(*period, "from_date"), json::member(request, "periodFromDate")) ||
             !same(json::member(*period, "to_date"), json::member(request, "periodToDate"))) {
    refuse("Godown snapshot period does not match its request.");
  }
  if (const Json* anchor = json::present(request, "periodAnchor");
      anchor && !same(json::member(*period, "anchor"), *anchor))
    refuse("Godown snapshot period does not match its request.");
}

QCoro::Task<Json> GodownSnapshotApi::read(Json request) const {
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  // The call takes request by move, so validate() needs this copy.
  const Json sent = request;
  Json reply = co_await route->call(kCallName, std::move(request));
  if (!reply.is_object()) refuse("Godown snapshot scope does not match its request.");
  validate(reply, sent);
  co_return reply;
}

bool sameGodownSnapshotCut(const Json& a, const Json& b) {
  const Json* ca = json::find(a, "context");
  const Json* cb = json::find(b, "context");
  if (!isMap(ca) || !isMap(cb)) return false;
  // A sync time is required, so two replies that both lack one are not taken as the same cut.
  const Json& synced = json::member(*ca, "synced_at_utc");
  if (!synced.is_string() || synced.get_ref<const std::string&>().empty()) return false;
  for (const char* key : {"company_guid", "godown_guid", "as_on_date", "synced_at_utc"}) {
    // Checking a's value for null is enough, because an equal b then has one too.
    const Json& v = json::member(*ca, key);
    if (v.is_null() || !same(v, json::member(*cb, key))) return false;
  }
  return true;
}
