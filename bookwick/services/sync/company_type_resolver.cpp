/*
 * Finds a company's type by asking a process-wide cache, then the server, then the device's
 * storage. A type the server gives is copied to the device, so a later lookup can fall back on it
 * when the server doesn't answer. Setting a type goes device, cache, revision counter, server, and
 * a failure on the device doesn't stop the rest. GUIDs are trimmed first, so one company has one
 * cache entry.
 */
#include "services/sync/company_type_resolver.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/value_notifier.h"
#include "models/demo_catalogue.h"
#include "services/api/cloud_route.h"
#include "utils/secure_storage.h"

#include <QHash>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// An entry without a value means the company was looked up and no type was found; a missing entry
// means it has yet to be looked up.
QHash<QString, std::optional<CompanyType>>& cache() {
  static QHash<QString, std::optional<CompanyType>> c;
  return c;
}

CallRoutePtr& rpcHook() {
  static CallRoutePtr r;
  return r;
}

QCoro::Task<Json> call(QString name, Json args) {
  const CallRoutePtr route = orCloud(rpcHook());  // kept for the await: another may be set meanwhile
  auto job = route->call(std::move(name), std::move(args));
  co_return co_await std::move(job);
}


Json typeArgs(const QString& guid) { return Json{{"companyGuid", json::toStd(guid)}}; }
Json setArgs(const QString& guid, const QString& id) {
  return Json{{"companyGuid", json::toStd(guid)}, {"companyType", json::toStd(id)}};
}

}  // namespace

namespace company_types {

QString id(CompanyType t) {
  switch (t) {
    case CompanyType::trading:
      return u"type_1"_s;
    case CompanyType::manufacturing:
      return u"type_2"_s;
    case CompanyType::services:
      return u"type_3"_s;
  }
  return u"type_1"_s;
}

QString label(CompanyType t) {
  switch (t) {
    case CompanyType::trading:
      return u"Trading / Distribution"_s;
    case CompanyType::manufacturing:
      return u"SME Manufacturing"_s;
    case CompanyType::services:
      return u"Services / Professional"_s;
  }
  return QString();
}

QString sampleCompanyGuid(CompanyType t) { return kSampleCompanyGuids().value(int(t)); }

// Ten stored ids fold into three kinds, while id() gives back only the first three: "type_7" reads
// as trading, which is written again as "type_1". The match is exact, so " type_1" with a space
// gives none.
std::optional<CompanyType> fromId(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  static const QHash<QString, CompanyType> ids = {
      {u"type_1"_s, CompanyType::trading},        {u"type_2"_s, CompanyType::manufacturing},
      {u"type_3"_s, CompanyType::services},       {u"type_4"_s, CompanyType::trading},
      {u"type_7"_s, CompanyType::trading},        {u"type_5"_s, CompanyType::manufacturing},
      {u"type_6"_s, CompanyType::manufacturing},  {u"type_8"_s, CompanyType::services},
      {u"type_9"_s, CompanyType::services},       {u"type_10"_s, CompanyType::services}};
  const auto it = ids.constFind(*text);
  if (it == ids.constEnd()) return std::nullopt;
  return *it;
}

}  // namespace company_types

CounterNotifier& CompanyTypeResolver::revision() {
  static CounterNotifier n;
  return n;
}

void CompanyTypeResolver::setRpc(CallRoutePtr rpc) { rpcHook() = std::move(rpc); }

// A blank GUID empties the whole cache. The revision counter isn't raised here, so its listeners
// hear nothing.
void CompanyTypeResolver::invalidate(const QString& companyGuid) {
  const QString guid = companyGuid.trimmed();
  if (guid.isEmpty())
    cache().clear();
  else
    cache().remove(guid);
}

QCoro::Task<std::optional<CompanyType>> CompanyTypeResolver::resolve(QString companyGuid) {
  const QString guid = companyGuid.trimmed();
  if (!guid.isEmpty()) {
    const auto it = cache().constFind(guid);
    // A cached none is returned as well, so a company without a type isn't asked for again until
    // invalidate or setType changes its entry.
    if (it != cache().constEnd()) co_return *it;
  }
  std::optional<CompanyType> type;
  if (!guid.isEmpty()) {
    std::exception_ptr failed;
    try {
      auto ask = call(u"getCompanyType"_s, typeArgs(guid));
      const Json reply = co_await std::move(ask);
      std::optional<QString> idText = json::string(reply, "companyType");
      if (!idText) idText = json::string(reply, "company_type");
      type = company_types::fromId(idText.value_or(QString()));
    } catch (...) {
      // A failed call only leaves the type empty, which sends the lookup on to the device's copy.
      failed = std::current_exception();
    }
    if (failed) vlog::print(u"CompanyTypeResolver: server lookup unavailable ("_s + errorText(failed) + u")"_s);
    if (type) {
      try {
        auto save = SecureStorage::saveCompanyType(company_types::id(*type), guid);
        co_await std::move(save);
      } catch (...) {
      }
    }
  }
  // Also reached when the server answered with no id that fromId knows. A blank GUID skips the
  // server, asks the device without a company and is never cached.
  if (!type) {
    try {
      auto read = SecureStorage::getCompanyType(guid.isEmpty() ? std::nullopt : std::optional<QString>(guid));
      const auto stored = co_await std::move(read);
      type = company_types::fromId(stored);
    } catch (...) {
    }
  }
  if (!guid.isEmpty()) cache().insert(guid, type);
  co_return type;
}

QCoro::Task<bool> CompanyTypeResolver::setType(QString companyGuid, CompanyType type) {
  const QString guid = companyGuid.trimmed();
  if (guid.isEmpty()) co_return false;
  const QString id = company_types::id(type);
  std::exception_ptr failed;
  try {
    auto save = SecureStorage::saveCompanyType(id, guid);
    co_await std::move(save);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) vlog::print(u"CompanyTypeResolver: could not save locally ("_s + errorText(failed) + u")"_s);
  // The cache must hold the new type before the counter is raised, or a listener that calls
  // resolve at once would get the old one.
  cache().insert(guid, type);
  revision().bump();
  // Forgets a failed device save, so the returned bool tells only whether the server took the
  // type.
  failed = nullptr;
  try {
    auto write = call(u"setCompanyType"_s, setArgs(guid, id));
    co_await std::move(write);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) {
    vlog::print(u"CompanyTypeResolver: server write unavailable ("_s + errorText(failed) + u")"_s);
    co_return false;
  }
  co_return true;
}
