#include "final/ledger_snapshot/screen/ledger_figures.h"

#include "core/reply_check.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace ledger_figures {

QString compact(const Json& value) {
  bool ok = false;
  const double d = value.is_string() ? json::text(value).toDouble(&ok) : 0;
  if (value.is_number()) return QbMoney::compact(value.get<double>());
  if (ok && std::isfinite(d)) return QbMoney::compact(d);
  return QbMoney::exactText(value);
}

QString exact(const Json& value) { return QbMoney::exactText(value); }

namespace {
CallRoutePtr routeOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return nullptr;
  if (v.canConvert<CallRoutePtr>())
    if (CallRoutePtr r = v.value<CallRoutePtr>()) return r;
  if (v.canConvert<std::shared_ptr<const FinalQuestionApi>>())
    if (const auto a = v.value<std::shared_ptr<const FinalQuestionApi>>()) return a->customerRoute();
  if (v.canConvert<std::shared_ptr<FinalQuestionApi>>())
    if (const auto a = v.value<std::shared_ptr<FinalQuestionApi>>()) return a->customerRoute();
  return nullptr;
}
}  // namespace

CallRoutePtr routeFrom(const QVariantMap& p) {
  for (const char* key : {"rpc", "call", "api"})
    if (CallRoutePtr r = routeOf(p.value(QString::fromLatin1(key)))) return r;
  return nullptr;
}

QString firstText(const QVariantMap& p, std::initializer_list<const char*> keys) {
  // A page's QML hands on every property it declares, so an unset one arrives as "".
  for (const char* k : keys)
    if (const QString v = p.value(QString::fromLatin1(k)).toString(); !v.isEmpty()) return v;
  return {};
}

}  // namespace ledger_figures
