#include "kits/report/onb_remote_db.h"

#include "services/api/api_client.h"

#include <nlohmann/json.hpp>

OnbRpc onbCloudRpc() {
  return [](QString name, std::optional<Json> args) -> QCoro::Task<Json> {
    auto call = ApiClient::instance().rpc(std::move(name), std::move(args));
    co_return co_await std::move(call);
  };
}

namespace {

OnbRpc cloudLongRpc() {
  return [](QString name, std::optional<Json> args) -> QCoro::Task<Json> {
    auto call = ApiClient::instance().rpcLong(std::move(name), std::move(args));
    co_return co_await std::move(call);
  };
}

}  // namespace

OnbRemoteDb::OnbRemoteDb(QString companyGuid, OnbRpc read, OnbRpc longRead)
    : companyGuid_(std::move(companyGuid)), read_(std::move(read)), longRead_(std::move(longRead)) {}

std::shared_ptr<OnbRemoteDb> OnbRemoteDb::overCloud(const QString& companyGuid) {
  return std::make_shared<OnbRemoteDb>(companyGuid, onbCloudRpc(), cloudLongRpc());
}

QCoro::Task<Json> OnbRemoteDb::finalAnswer(QString name, Json args) const {
  auto call = read_(std::move(name), std::optional<Json>(std::move(args)));
  co_return co_await std::move(call);
}

QCoro::Task<Json> OnbRemoteDb::longAnswer(QString name, Json args) const {
  auto call = longRead_(std::move(name), std::optional<Json>(std::move(args)));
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

