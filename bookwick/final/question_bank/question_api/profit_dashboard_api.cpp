#include "final/question_bank/question_api/profit_dashboard_api.h"

#include "core/reply_check.h"
#include "final/question_bank/question_api/profit_family.h"

#include <nlohmann/json.hpp>

using json::member;

namespace {

// Dates travel as yyyyMMdd texts and are compared as texts.
QString text(const Json& v) { return json::toQString(v.get_ref<const std::string&>()); }

}  // namespace

void ProfitDashboardApi::validate(const Json& reply, const Json& request) {
  if (!profit_family::echoesScope(reply, request) || !profit_family::echoesEarlier(reply, request))
    profit_family::fail("Profit dashboard scope differs");
  if (member(reply, "state") != "available") return;
  for (const char* section : {"period", "monthly", "comparison", "expenses", "questions", "info"})
    if (!member(reply, section).is_object()) profit_family::fail("Profit dashboard is incomplete");
  for (const char* section : {"period", "monthly", "comparison", "expenses"}) {
    const Json& s = member(reply, section);
    if (!profit_family::echoesScope(s, request)) profit_family::fail("Profit dashboard section scope differs");
    if (std::string_view(section) == "comparison" || std::string_view(section) == "expenses")
      for (const char* key : {"previous_from_date", "previous_to_date"})
        if (member(s, key) != member(reply, key)) profit_family::fail("Profit dashboard comparison scope differs");
  }
  const Json& months = member(member(reply, "monthly"), "months");
  if (!months.is_array()) throw ProfitDashboardTypeError(QStringLiteral("Profit dashboard months are not a list"));
  const QString from = text(member(request, "from_date")), to = text(member(request, "to_date"));
  for (const Json& m : months) {
    const bool ok = [&] {
      if (!m.is_object() || !member(m, "from_date").is_string() || !member(m, "to_date").is_string()) return false;
      if (text(member(m, "from_date")) < from || text(member(m, "to_date")) > to) return false;
      const Json& answer = member(m, "answer");
      return answer.is_object() && profit_family::echoes(answer, request, "company_guid") &&
             member(answer, "from_date") == member(m, "from_date") && member(answer, "to_date") == member(m, "to_date");
    }();
    if (!ok) profit_family::fail("Profit dashboard month scope differs");
  }
}

QCoro::Task<Json> ProfitDashboardApi::load(QString companyGuid, QString fromDate, std::optional<QString> previousFromDate,
                                           std::optional<QString> previousToDate, QString toDate) const {
  auto job = profit_family::read(
      rpc_, kCallName, profit_family::request(companyGuid, fromDate, toDate, previousFromDate, previousToDate),
      &validate);
  co_return co_await std::move(job);
}
