/*
 * Reads what an opener passed to a screen, fills in a day that was left out, and sends the
 * question through the caller's route or the cloud. A reply's field_info can then be turned into
 * About paragraphs. The picker can take its periods over the same route, so one call value serves
 * both the answer and the date choices.
 */
#include "final/question_bank/cash_bank/cash_bank_question_inputs.h"

#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/question_call_route.h"
#include "core/clock.h"
#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <memory>

namespace cash_bank_inputs {

CallRoutePtr routeOf(const QVariant& call) { return routeOfCall(call); }

QString text(const QVariantMap& p, const char* key) { return p.value(QString::fromLatin1(key)).toString(); }

QStringList fieldInfoParagraphs(const Json* reply, std::initializer_list<const char*> keys) {
  QStringList out;
  if (!reply) return out;
  const Json& info = json::member(*reply, "field_info");
  if (!info.is_object()) return out;
  for (const auto& [k, v] : info.items()) {
    if (!v.is_object()) {
      out << json::textForm(v);
      continue;
    }
    QString text;
    for (const char* key : keys)
      if (v.contains(key) && !v[key].is_null()) {
        text = json::textForm(v[key]);
        break;
      }
    out << text;
  }
  return out;
}

QString dayOr(const QString& ymd) {
  return ymd.isEmpty() ? Clock::instance().indiaToday().toString(QStringLiteral("yyyyMMdd")) : ymd;
}

QString yearStartOr(const QString& ymd) {
  if (!ymd.isEmpty()) return ymd;
  const QDate today = Clock::instance().indiaToday();
  // The year runs from 1 April, so January to March belong to the year begun the April before: 15
  // February 2025 gives 20240401, and 2 April 2025 gives 20250401.
  return QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1).toString(QStringLiteral("yyyyMMdd"));
}

QCoro::Task<Json> businessQuestion(CallRoutePtr route, Json params) {
  const CallRoutePtr r = orCloud(std::move(route));
  auto job = r->call(QStringLiteral("getFinalBusinessQuestion"), std::move(params));
  co_return co_await std::move(job);
}

}  // namespace cash_bank_inputs

QCoro::Task<std::optional<QString>> CashBankAsOnPicker::pick(DialogHost* host, QString date, bool periodsThroughCall,
                                                           CallRoutePtr route) {
  // The periods come through the screen's own call when its opener asked for that; else the shared service.
  std::unique_ptr<FinalDateApi> own;
  FinalAsOnOptions options;
  if (periodsThroughCall) {
    // The options hold only a raw pointer to this API, so own has to live in the coroutine frame
    // until the picker has been awaited.
    own = std::make_unique<FinalDateApi>(route);
    options.api = own.get();
  }
  auto job = showFinalAsOnDateSelector(host, std::move(date), std::move(options));
  co_return co_await std::move(job);
}
