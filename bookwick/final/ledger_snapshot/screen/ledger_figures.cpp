/*
 * Shared helpers that write ledger figures as text, read the properties a page was opened with and
 * build the properties for the full ledger page. They keep no state.
 */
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

CallRoutePtr routeFrom(const QVariantMap& p) { return passedRouteOf(p); }

QString firstText(const QVariantMap& p, std::initializer_list<const char*> keys) {
  // A page's QML hands on every property it declares, so an unset one arrives as "".
  for (const char* k : keys)
    if (const QString v = p.value(QString::fromLatin1(k)).toString(); !v.isEmpty()) return v;
  return {};
}

QVariantMap fullLedgerProperties(const CustomerSnapshotScope& scope, const QString& companyName,
                                 const QString& ledgerName, const QVariant& ledgerApi) {
  // The scope is spread into separate keys, and fullLedger is true here, where the cash and bank
  // snapshot's properties carry false.
  return {{QStringLiteral("companyGuid"), scope.companyGuid},
          {QStringLiteral("ledgerGuid"), scope.ledgerGuid},
          {QStringLiteral("fromDate"), scope.fromDate},
          {QStringLiteral("toDate"), scope.toDate},
          {QStringLiteral("companyName"), companyName},
          {QStringLiteral("ledgerName"), ledgerName},
          {QStringLiteral("fullLedger"), true},
          {QStringLiteral("ledgerApi"), ledgerApi}};
}

}  // namespace ledger_figures
