#include "final/question_bank/question_api/profit_family.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace profit_family {

Json request(const QString& companyGuid, const QString& fromDate, const QString& toDate,
             const std::optional<QString>& previousFrom, const std::optional<QString>& previousTo) {
  Json r{{"company_guid", json::toStd(companyGuid)}, {"from_date", json::toStd(fromDate)}, {"to_date", json::toStd(toDate)}};
  // A key the caller has no value for is left out, never sent empty.
  if (previousFrom && !previousFrom->isEmpty()) r["previous_from_date"] = json::toStd(*previousFrom);
  if (previousTo && !previousTo->isEmpty()) r["previous_to_date"] = json::toStd(*previousTo);
  return r;
}

bool echoes(const Json& reply, const Json& request, const char* key) {
  const Json& v = json::member(reply, key);
  return v.is_string() && v == json::member(request, key);
}

bool echoesScope(const Json& reply, const Json& request) {
  return echoes(reply, request, "company_guid") && echoes(reply, request, "from_date") && echoes(reply, request, "to_date");
}

bool echoesOptional(const Json& reply, const Json& request, const char* key) {
  if (!json::present(request, key)) return !json::present(reply, key);
  return echoes(reply, request, key);
}

bool echoesEarlier(const Json& reply, const Json& request) {
  for (const char* key : {"previous_from_date", "previous_to_date"}) {
    if (!json::member(reply, key).is_string()) return false;
    if (json::present(request, key) && !echoes(reply, request, key)) return false;
  }
  return true;
}

bool decimalText(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  const size_t start = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i == start) return false;
  if (i == s.size()) return true;
  if (s[i] != '.') return false;
  const size_t frac = ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i == s.size() && i > frac;
}

void fail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

QCoro::Task<Json> read(CallRoutePtr route, QString callName, Json request,
                       void (*check)(const Json& reply, const Json& request)) {
  const CallRoutePtr through = orCloud(std::move(route));
  auto job = through->call(callName, request);
  Json reply = co_await std::move(job);
  check(reply, request);
  co_return reply;
}

}  // namespace profit_family
