#include "kits/report/onb_remote_db.h"

#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace {

}  // namespace

OnbRemoteDb::OnbRemoteDb(QString companyGuid, CallRoutePtr read, CallRoutePtr longRead)
    : companyGuid_(std::move(companyGuid)),
      read_(orCloud(std::move(read))),
      longRead_(longRead ? std::move(longRead) : longCloudRoute()) {}

std::shared_ptr<OnbRemoteDb> OnbRemoteDb::overCloud(const QString& companyGuid) {
  return std::make_shared<OnbRemoteDb>(companyGuid, cloudRoute(), longCloudRoute());
}

QCoro::Task<Json> OnbRemoteDb::finalAnswer(QString name, Json args) const {
  const CallRoutePtr route = read_;  // kept for the await: the database may go first
  auto call = route->call(std::move(name), std::move(args));
  co_return co_await std::move(call);
}

QCoro::Task<Json> OnbRemoteDb::longAnswer(QString name, Json args) const {
  const CallRoutePtr route = longRead_;
  auto call = route->call(std::move(name), std::move(args));
  co_return co_await std::move(call);
}

OnbSalesRepository::OnbSalesRepository(std::shared_ptr<OnbRemoteDb> db, QObject* parent)
    : QObject(parent), db_(std::move(db)) {}

QString OnbSalesRepository::preloadPrefix(const QString& companyGuid) { return QStringLiteral("sales:") + companyGuid; }

bool onbOffersStock(const Json& reply, const QString& companyGuid) {
  if (!reply.is_object()) return false;
  const auto guid = reply.find("company_guid");
  if (guid == reply.end() || !guid->is_string() || QString::fromStdString(guid->get<std::string>()) != companyGuid)
    return false;
  const auto count = reply.find("stock_item_count");
  return count != reply.end() && count->is_number() && count->get<double>() > 0;
}
