/*
 * Fetches a company's learnt bill names and sorts them into ledger and stock maps. fetch() makes
 * the call and passes the reply to read(), which throws on a badly shaped reply; fetch() turns
 * that, like a failed call, into a log line and empty aliases.
 */
#include "services/api/scan_alias_api.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

// The failure's kind with its text, for the diagnostic line.
QString kindAndText(const std::exception_ptr& failure) {
  // Rethrowing lets the handlers sort the failure by type. They are tried in order, so
  // std::exception must stay below the named kinds.
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& e) {
    return e.text();
  } catch (const ApiTransportException& e) {
    return e.text();
  } catch (const TimeoutError& e) {
    return QStringLiteral("TimeoutError: ") + e.userMessage();
  } catch (const FormatError& e) {
    return QStringLiteral("FormatError: ") + e.userMessage();
  } catch (const TransportError& e) {
    return QStringLiteral("TransportError: ") + e.userMessage();
  } catch (const std::exception& e) {
    return QStringLiteral("Error: ") + errorText(e);
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

QString textOr(const Json& row, const char* key) {
  const Json* v = json::present(row, key);
  return v ? json::valueText(*v) : QString();
}

}  // namespace

ScanAliasApi::ScanAliasApi(CallRoutePtr route) : route_(orCloud(std::move(route))) {}

ScanAliasApi& ScanAliasApi::instance() {
  static ScanAliasApi api;
  return api;
}

ScanAliases ScanAliasApi::read(const Json& reply) {
  ScanAliases out;
  const Json* list = json::present(reply, "aliases");
  if (!list) return out;
  if (!list->is_array()) throw FormatError(QStringLiteral("The scanned-bill aliases are not a list."));
  for (const Json& e : *list) {
    // A useless entry is skipped alone, whereas a wrong "aliases" or "hits" kind gives up the
    // whole reply.
    if (!e.is_object()) continue;
    const QString printed = textOr(e, "printed");
    const QString target = textOr(e, "target_guid");
    if (printed.isEmpty() || target.isEmpty()) continue;
    ScanAlias alias{target, textOr(e, "target_name"), 0};
    if (const Json* hits = json::present(e, "hits")) {
      if (!hits->is_number()) throw FormatError(QStringLiteral("A scanned-bill alias's \"hits\" is not a number."));
      // A fractional count is cut toward zero: 3.7 becomes 3.
      alias.hits = hits->is_number_integer() ? hits->get<qint64>() : qint64(std::trunc(hits->get<double>()));
    }
    // An entry of another kind is dropped. When a printed name comes twice within a kind, the
    // later entry wins.
    const QString kind = textOr(e, "kind");
    if (kind == QLatin1String("ledger"))
      out.ledgers.insert_or_assign(printed, alias);
    else if (kind == QLatin1String("stock"))
      out.stockItems.insert_or_assign(printed, alias);
  }
  return out;
}

QCoro::Task<ScanAliases> ScanAliasApi::fetch(QString companyGuid) const {
  // The coroutine frame holds its own route, so the call does not depend on this object staying
  // alive.
  const CallRoutePtr route = route_;
  Json params = Json::object();
  params["companyGuid"] = json::fromQString(companyGuid);
  QString failure;
  try {
    const Json reply = co_await route->call(QStringLiteral("getScanAliases"), std::move(params));
    co_return read(reply);
  } catch (...) {
    failure = kindAndText(std::current_exception());
  }
  vlog::print(QStringLiteral("getScanAliases failed (resolving without them): ") + failure);
  co_return ScanAliases();
}
