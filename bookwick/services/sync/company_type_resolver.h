#pragma once
// The kind of business a user says a company is: its ids and labels, and where a company's type is found
// (a memory cache, the server, the device) and saved (device and server).
#include "core/call_route.h"
#include "core/json.h"
#include "models/company_archetype.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CounterNotifier;

namespace company_types {
QString id(CompanyType t);            // "type_1"
QString label(CompanyType t);         // "Trading / Distribution"
QString sampleCompanyGuid(CompanyType t);  // the demo catalogue's company of the same kind
// Exact id, else one of the older ids mapped; none for anything else.
std::optional<CompanyType> fromId(const std::optional<QString>& id);
}  // namespace company_types

class CompanyTypeResolver {
 public:
  CompanyTypeResolver() = delete;

  static QCoro::Task<std::optional<CompanyType>> resolve(QString companyGuid);
  static QCoro::Task<bool> setType(QString companyGuid, CompanyType type);
  static void invalidate(const QString& companyGuid);
  // Raised by one on every setType.
  static CounterNotifier& revision();
  // Where the calls go (none: the cloud route).
  static void setRpc(CallRoutePtr rpc);
};
