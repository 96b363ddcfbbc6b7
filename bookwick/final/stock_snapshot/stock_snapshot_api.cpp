#include "final/stock_snapshot/stock_snapshot_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

bool isMap(const Json* v) { return v && v->is_object(); }
// The reply's member equals the request's when the request sent it; a key not sent asks nothing.
bool echoesIfSent(const Json& reply, const char* replyKey, const Json& request, const char* requestKey) {
  const Json* sent = json::find(request, requestKey);
  if (!sent || sent->is_null()) return true;
  const Json* got = json::find(reply, replyKey);
  return got && *got == *sent;
}
bool echoes(const Json& reply, const char* replyKey, const Json& request, const char* requestKey) {
  const Json* sent = json::find(request, requestKey);
  const Json* got = json::find(reply, replyKey);
  return sent && got && *got == *sent;
}

}  // namespace

void StockSnapshotApi::validate(const Json& reply, const Json& request) {
  const Json* context = json::find(reply, "context");
  if (!isMap(context) || !echoes(*context, "company_guid", request, "companyGuid") ||
      !echoes(*context, "item_guid", request, "itemGuid") || !echoesIfSent(*context, "as_on_date", request, "asOnDate"))
    refuse("Snapshot scope does not match its request.");
  const Json* section = json::find(request, "section");
  const Json* got = json::find(reply, "section");
  if (!section || !got || *got != *section) refuse("Snapshot section does not match its request.");
  if (json::textIs(*section, QStringLiteral("locations"))) {
    const Json* locations = json::find(reply, "locations");
    if (reply.size() != 3 || !isMap(locations)) refuse("Incomplete or unexpected snapshot section.");
  }
}

QCoro::Task<Json> StockSnapshotApi::read(Json request) const {
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  const Json sent = request;
  const Json reply = co_await route->call(kCallName, std::move(request));
  if (!reply.is_object()) refuse("Snapshot scope does not match its request.");
  validate(reply, sent);
  co_return reply;
}
