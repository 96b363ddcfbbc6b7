#include "final/godown_snapshot/godown_snapshot_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

bool isMap(const Json* v) { return v && v->is_object(); }
// A missing member counts as null.
const Json& valueOf(const Json& map, const char* key) {
  static const Json none;
  const Json* v = json::find(map, key);
  return v ? *v : none;
}
bool same(const Json& a, const Json& b) { return json::equals(a, b); }
// The request's value when it holds one that is not null.
const Json* sentValue(const Json& request, const char* key) {
  const Json* v = json::find(request, key);
  return v && !v->is_null() ? v : nullptr;
}

}  // namespace

void GodownSnapshotApi::validate(const Json& reply, const Json& request) {
  const Json* context = json::find(reply, "context");
  if (!isMap(context) || !same(valueOf(*context, "company_guid"), valueOf(request, "companyGuid")) ||
      !same(valueOf(*context, "godown_guid"), valueOf(request, "godownGuid")))
    refuse("Godown snapshot scope does not match its request.");
  if (const Json* asOn = sentValue(request, "asOnDate"); asOn && !same(valueOf(*context, "as_on_date"), *asOn))
    refuse("Godown snapshot scope does not match its request.");

  const Json* items = json::find(reply, "items");
  const Json* rows = isMap(items) ? json::find(*items, "rows") : nullptr;
  if (!rows || !rows->is_array()) refuse("Godown snapshot items are missing.");
  for (const auto& [key, echo] : {std::pair{"itemOffset", "offset"}, {"itemLimit", "limit"}, {"itemSearch", "search"}}) {
    const Json* sent = json::find(request, key);  // a key sent as null still asks for a null echo
    if (sent && !same(valueOf(*items, echo), *sent))
      refuse("Godown snapshot item selection does not match its request.");
  }

  const Json* movement = json::find(reply, "movement");
  const Json* moves = isMap(movement) ? json::find(*movement, "rows") : nullptr;
  if (!moves || !moves->is_array()) refuse("Godown snapshot movement is missing.");
  const Json& mode = valueOf(request, "movementMode");
  if (!same(valueOf(*movement, "mode"), mode)) refuse("Godown snapshot movement selection does not match its request.");
  if (json::textIs(mode, QStringLiteral("item")) &&
      !same(valueOf(*movement, "item_guid"), valueOf(request, "movementItemGuid")))
    refuse("Godown snapshot movement selection does not match its request.");

  const Json* period = json::find(*movement, "period");
  if (!isMap(period)) refuse("Godown snapshot period does not match its request.");
  if (!sentValue(request, "periodFromDate")) {
    const Json* kind = json::find(request, "periodKind");
    const Json wanted = kind ? *kind : Json("month");
    if (!same(valueOf(*period, "kind"), wanted)) refuse("Godown snapshot period does not match its request.");
  } else if (!same(valueOf(*period, "from_date"), valueOf(request, "periodFromDate")) ||
             !same(valueOf(*period, "to_date"), valueOf(request, "periodToDate"))) {
    refuse("Godown snapshot period does not match its request.");
  }
  if (const Json* anchor = sentValue(request, "periodAnchor"); anchor && !same(valueOf(*period, "anchor"), *anchor))
    refuse("Godown snapshot period does not match its request.");
}

QCoro::Task<Json> GodownSnapshotApi::read(Json request) const {
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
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
  const Json& synced = valueOf(*ca, "synced_at_utc");
  if (!synced.is_string() || synced.get_ref<const std::string&>().empty()) return false;
  for (const char* key : {"company_guid", "godown_guid", "as_on_date", "synced_at_utc"}) {
    const Json& v = valueOf(*ca, key);
    if (v.is_null() || !same(v, valueOf(*cb, key))) return false;
  }
  return true;
}
