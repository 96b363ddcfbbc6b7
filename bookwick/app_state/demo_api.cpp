/*
 * Asks the cloud route to seed the sample data and reads back which sample companies are ready.
 * Exceptions end here: a failed seed request gives false, and a failed or malformed status reply
 * gives an empty status, so a caller cannot tell a failure from a reply that lists nothing.
 */
#include "app_state/demo_api.h"

#include "core/json.h"
#include "services/api/cloud_route.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// A whole number: a JSON integer, or a real without a fraction. Anything else is a bad reply.
std::optional<std::int64_t> wholeNumber(const Json& data, const char* key) {
  if (json::field(data, key) != json::Field::Present) return std::nullopt;
  const Json& v = data.at(key);
  if (auto i = json::asInteger(v)) return *i;
  // 3.0 is read as 3, while 3.5 falls through to the error. The bound keeps the cast within 64
  // bits and below 2^53, where a double still holds each whole number exactly.
  if (auto d = json::asNumber(v); d && std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 9.0e15)
    return std::int64_t(*d);
  throw FormatError(QStringLiteral("The sample status could not be read."));
}

}  // namespace

QCoro::Task<bool> DemoApi::requestSeed() {
  try {
    Json args = Json::object();
    args["force"] = false;
    auto call = cloudRoute()->call(QStringLiteral("demoSeed"), args);
    co_await std::move(call);
    co_return true;
  } catch (const std::exception&) {
    co_return false;
  }
}

QCoro::Task<DemoStatus> DemoApi::status() {
  try {
    auto call = cloudRoute()->call(QStringLiteral("demoStatus"), Json());
    const Json data = co_await std::move(call);
    DemoStatus out;
    if (const Json* companies = json::array(data, "companies")) {
      for (const Json& item : *companies) {
        if (!item.is_object() || json::field(item, "companyGuid") != json::Field::Present) continue;
        const auto ready = item.find("ready");
        // A ready flag that is absent or not a boolean counts as not ready.
        out.ready.insert(json::textForm(item.at("companyGuid")),
                         ready != item.end() && ready->is_boolean() && ready->get<bool>());
      }
    } else if (json::field(data, "companies") == json::Field::Present) {
      throw FormatError(QStringLiteral("The sample status could not be read."));
    }
    out.readyCount = wholeNumber(data, "readyCount").value_or(0);
    // Without a total in the reply, the number of companies gathered above stands in.
    out.totalCount = wholeNumber(data, "totalCount").value_or(out.ready.size());
    co_return out;
  } catch (const std::exception&) {
    co_return DemoStatus{};
  }
}
