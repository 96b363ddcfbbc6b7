/*
 * Connects the onboarding screens to the cloud through replaceable call functions. OnbRemoteDb
 * sends ordinary and long calls through two separate functions given at construction, and
 * overCloud supplies the ApiClient ones. The runway loader and the collections hold are each a
 * single value shared by the whole program.
 */
#include "onboarding/onb_remote_db.h"

#include "services/api/api_client.h"

#include <nlohmann/json.hpp>

namespace {

OnbRpc cloudRpc() {
  // The lambda captures nothing and takes its arguments by value, so the suspended coroutine owns
  // all it needs even after the function object is gone.
  return [](QString name, std::optional<Json> args) -> QCoro::Task<Json> {
    auto call = ApiClient::instance().rpc(std::move(name), std::move(args));
    co_return co_await std::move(call);
  };
}

OnbRpc cloudLongRpc() {
  return [](QString name, std::optional<Json> args) -> QCoro::Task<Json> {
    auto call = ApiClient::instance().rpcLong(std::move(name), std::move(args));
    co_return co_await std::move(call);
  };
}

OnbRpc& runwayLoader() {
  static OnbRpc loader = cloudRpc();
  return loader;
}

}  // namespace

OnbRemoteDb::OnbRemoteDb(QString companyGuid, OnbRpc read, OnbRpc longRead)
    : companyGuid_(std::move(companyGuid)), read_(std::move(read)), longRead_(std::move(longRead)) {}

std::shared_ptr<OnbRemoteDb> OnbRemoteDb::overCloud(const QString& companyGuid) {
  return std::make_shared<OnbRemoteDb>(companyGuid, cloudRpc(), cloudLongRpc());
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

// True only for a reply about this very company with a numeric count above zero; a count of 0, a
// count sent as text or another company's guid gives false. Types are tested before get, which
// throws on a mismatch.
bool onbOffersStock(const Json& reply, const QString& companyGuid) {
  if (!reply.is_object()) return false;
  const auto guid = reply.find("company_guid");
  if (guid == reply.end() || !guid->is_string() || QString::fromStdString(guid->get<std::string>()) != companyGuid)
    return false;
  const auto count = reply.find("stock_item_count");
  return count != reply.end() && count->is_number() && count->get<double>() > 0;
}

OnbRpc OnbRunwayHost::loader() { return runwayLoader(); }
// An empty function restores the cloud loader, so loader() does not hand out one that cannot be
// called.
void OnbRunwayHost::setLoader(OnbRpc rpc) { runwayLoader() = rpc ? std::move(rpc) : cloudRpc(); }

std::optional<Json>& OnbCollectionsHold::held() {
  static std::optional<Json> hold;
  return hold;
}

void wireOnbRunway(OnbRpc rpc) { OnbRunwayHost::setLoader(std::move(rpc)); }

void wireOnbCollections(OnbRpc) { OnbCollectionsHold::clear(); }

void OnbCollectionsHold::clear() { held().reset(); }
