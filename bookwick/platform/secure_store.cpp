#include "platform/secure_store.h"

#include "core/errors.h"

#include <atomic>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace {
std::atomic<SecureStore*> g_secure{nullptr};

QString keychainFailure(const QKeychain::Job& job) {
  return QStringLiteral("The secure store is not available on this system: ") + job.errorString();
}
}  // namespace

SecureStore& SecureStore::instance() {
  if (SecureStore* s = g_secure.load()) return *s;
  static KeychainSecureStore store;
  return store;
}

void SecureStore::setInstance(SecureStore* store) { g_secure.store(store); }

KeychainSecureStore::KeychainSecureStore(QString service) : service_(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
  auto* job = new QKeychain::ReadPasswordJob(service_);
  job->setAutoDelete(true);
  job->setKey(key);
  job->start();
  co_await qCoro(job, &QKeychain::Job::finished);
  if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
  if (job->error() != QKeychain::NoError) throw VelmoraError(keychainFailure(*job));
  co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
  auto* job = new QKeychain::WritePasswordJob(service_);
  job->setAutoDelete(true);
  job->setKey(key);
  job->setTextData(value);
  job->start();
  co_await qCoro(job, &QKeychain::Job::finished);
  if (job->error() != QKeychain::NoError) throw VelmoraError(keychainFailure(*job));
}

QCoro::Task<void> KeychainSecureStore::remove(QString key) {
  auto* job = new QKeychain::DeletePasswordJob(service_);
  job->setAutoDelete(true);
  job->setKey(key);
  job->start();
  co_await qCoro(job, &QKeychain::Job::finished);
  if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
    throw VelmoraError(keychainFailure(*job));
}

void MemorySecureStore::check() const {
  if (failing_) throw VelmoraError(QStringLiteral("The secure store is not available on this system."));
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
  check();
  auto it = values_.find(key);
  if (it == values_.end()) co_return std::nullopt;
  // A copy: co_return of a non-const lvalue moves it out of the map.
  co_return QString(*it);
}

QCoro::Task<void> MemorySecureStore::write(QString key, QString value) {
  check();
  values_[key] = value;
  co_return;
}

QCoro::Task<void> MemorySecureStore::remove(QString key) {
  check();
  values_.remove(key);
  co_return;
}
