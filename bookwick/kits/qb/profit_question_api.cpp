#include "kits/qb/profit_question_api.h"

#include "core/errors.h"
#include "services/api/api_client.h"

#include <nlohmann/json.hpp>

namespace {

const Json& member(const Json& map, const char* key) {
  static const Json null;
  if (!map.is_object()) return null;
  const auto it = map.find(key);
  return it == map.end() ? null : *it;
}
bool sameText(const Json& a, const Json& b) { return a.is_string() && a == b; }

}  // namespace

Json ProfitQuestionApi::request(const QString& companyGuid, const QString& fromDate, const QString& toDate) {
  return Json{{"company_guid", json::toStd(companyGuid)},
              {"from_date", json::toStd(fromDate)},
              {"to_date", json::toStd(toDate)}};
}

void ProfitQuestionApi::validate(const Json& reply, const Json& request) {
  if (!reply.is_object()) throw FormatError(QStringLiteral("Profit answer is incomplete."));
  if (member(reply, "state") != "available") return;
  if (!sameText(member(reply, "from_date"), request.at("from_date")) ||
      !sameText(member(reply, "to_date"), request.at("to_date")))
    throw FormatError(QStringLiteral("Profit answer is for other dates."));
  // Another company's statement would read as this one's profit.
  if (!sameText(member(reply, "company_guid"), request.at("company_guid")))
    throw FormatError(QStringLiteral("Profit answer is for another company."));
  if (!member(reply, "figures").is_object() || !member(reply, "lists").is_object())
    throw FormatError(QStringLiteral("Profit answer is incomplete."));
}

QCoro::Task<Json> ProfitQuestionApi::load(QString companyGuid, QString fromDate, QString toDate) const {
  const Json req = request(companyGuid, fromDate, toDate);
  Json reply;
  if (rpc_) {
    const CallRoutePtr route = rpc_;
    auto job = route->call(kCallName, req);
    reply = co_await std::move(job);
  } else {
    auto job = ApiClient::instance().rpc(kCallName, req);
    reply = co_await std::move(job);
  }
  validate(reply, req);
  co_return reply;
}
