/*
 * Answers a named read from the cache or the cloud, and lets identical reads in progress share one
 * flight. rpc() notes the session revision, builds the key and waits on a flight; storeRead() is
 * that flight: it tries the cache, then the cloud, checks the answer and stores it. A changed
 * revision ends the read with WorkspaceChangedError, while a changed cache generation makes rpc()
 * read again. The flight table is touched without a lock, so calls belong on one thread.
 */
#include "services/api/cached_api_client.h"

#include "services/api/api_client.h"
#include "services/api/cloud_session.h"

#include <nlohmann/json.hpp>

namespace {

QCoro::Task<Json> readThroughClient(QString name, Json args, bool longCall) {
  ApiClient& client = ApiClient::instance();
  if (longCall) co_return co_await client.rpcLong(std::move(name), std::move(args));
  co_return co_await client.rpc(std::move(name), std::move(args));
}

// The company a read belongs to, from either spelling of its key: a read filed under no company would
// outlive that company's invalidation.
std::optional<QString> companyOfArgs(const Json& args) {
  // The first spelling that holds a value wins: {companyGuid: null, company_guid: 7} gives the
  // text of 7. The arguments must be an object, which rpc() sees to before it calls.
  for (const char* key : {"companyGuid", "company_guid"}) {
    const auto it = args.find(key);
    if (it == args.end() || it->is_null()) continue;
    if (it->is_string()) return json::toQString(it->get_ref<const std::string&>());
    return json::textForm(*it);
  }
  return std::nullopt;
}

}  // namespace

CachedApiClient::CachedApiClient(ApiCache* cache, ReadFn read)
    : cache_(cache), read_(read ? std::move(read) : ReadFn(readThroughClient)) {}

CachedApiClient& CachedApiClient::instance() {
  static CachedApiClient client;
  return client;
}

ApiCache& CachedApiClient::cache() const { return cache_ ? *cache_ : ApiCache::instance(); }

QCoro::Task<int> CachedApiClient::invalidateForCompany(QString companyGuid) {
  co_return co_await cache().invalidateForCompany(std::move(companyGuid));
}

QCoro::Task<int> CachedApiClient::invalidateAll() { co_return co_await cache().invalidateAll(); }

QCoro::Task<Json> CachedApiClient::rpc(QString name, Json args, Validator validator) {
  CloudSession& session = CloudSession::instance();
  // Taken before the first wait, so a switch made while the account id is fetched is caught by the
  // check below.
  const qint64 revision = session.sessionRevision();
  const std::optional<QString> account = co_await session.selectedAccountId();
  if (!args.is_object()) args = Json::object();
  Json params = args;
  // The account goes into the key alone; the cloud call gets args without it.
  params["__account_id"] = json::toStd(account.value_or(QString()));
  const QString key = ApiCache::keyFor(name, params);
  const std::optional<QString> company = companyOfArgs(args);

  const auto moved = [&] { return session.sessionRevision() != revision; };
  if (moved()) throw WorkspaceChangedError();
  for (;;) {
    if (moved()) throw WorkspaceChangedError();
    const QString generation = cache().generationFor(name, company);
    const QString flightKey = key + QLatin1Char('|') + generation + QLatin1Char('|') + QString::number(revision);
    SharedOutcome<Json> flight;
    if (const auto it = flights_.find(flightKey); it != flights_.end()) {
      flight = it->second;
    } else {
      flight =
          SharedOutcome<Json>::start(storeRead(name, args, key, company, account, revision, generation, validator));
      if (!flight.done()) flights_[flightKey] = flight;
    }
    std::exception_ptr failure;
    std::optional<Json> answer;
    try {
      answer = co_await flight.get();
    } catch (...) {
      failure = std::current_exception();
    }
    // Whichever waiter wakes first clears the flight; the comparison spares a newer one filed
    // under the same key.
    if (const auto it = flights_.find(flightKey); it != flights_.end() && it->second == flight) flights_.erase(it);
    if (failure) std::rethrow_exception(failure);
    if (moved()) throw WorkspaceChangedError();
    if (cache().generationFor(name, company) == generation) {
      // A joined flight was checked by its starter's validator, so this caller's own runs here
      // too.
      validator(*answer);
      co_return std::move(*answer);
    }
    // A drop happened while reading: read again under the new generation.
  }
}

QCoro::Task<Json> CachedApiClient::storeRead(QString name, Json args, QString key, std::optional<QString> company,
                                             std::optional<QString> account, qint64 revision, QString generation,
                                             Validator validator) {
  CloudSession& session = CloudSession::instance();
  const auto moved = [&] { return session.sessionRevision() != revision; };
  const ApiAnswer cached = co_await cache().get(key);
  if (moved()) throw WorkspaceChangedError();
  if (cached) {
    bool valid = true;
    try {
      validator(*cached);
    } catch (const std::exception&) {
      valid = false;
    }
    if (valid) co_return Json(*cached);
    // A stored answer the validator refuses is removed and read afresh rather than failing the
    // call.
    co_await cache().remove(key);
  }
  Json fresh = co_await read_(name, args, true);
  if (moved()) throw WorkspaceChangedError();
  const std::optional<QString> accountNow = co_await session.selectedAccountId();
  // The account lookup is a wait of its own, so the revision is compared once more after it; no
  // account and an empty one count as equal.
  if (accountNow.value_or(QString()) != account.value_or(QString()) || moved()) throw WorkspaceChangedError();
  validator(fresh);
  co_await cache().put(company, key, name, fresh, kTimeToLive, generation);
  co_return fresh;
}
