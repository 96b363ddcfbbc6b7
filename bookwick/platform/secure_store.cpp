#include "platform/secure_store.h"

#include "core/errors.h"
#include "core/shared_outcome.h"
#include "platform/session_bus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QThread>
#include <atomic>
#include <utility>
#include <vector>
#include <qcoro/qcorofuture.h>
#include <qt6keychain/keychain.h>

namespace {
std::atomic<SecureStore*> g_secure{nullptr};

QString keychainFailure(const QKeychain::Job& job) {
  return QStringLiteral("The secure store is not available on this system: ") + job.errorString();
}

const QString kNoBusFailure =
    QStringLiteral("The secure store is not available on this system: no session bus runs and none can be started.");
}  // namespace

SecureStore& SecureStore::instance() {
  if (SecureStore* s = g_secure.load()) return *s;
  static KeychainSecureStore store;
  return store;
}

void SecureStore::setInstance(SecureStore* store) { g_secure.store(store); }

using Op = KeychainSecureStore::Op;
using Answer = KeychainSecureStore::Answer;

namespace {
// qtkeychain, called on the keychain thread.
KeychainSecureStore::Keyring qtKeychain(QString service) {
  return [service](const KeychainSecureStore::Request& request, std::function<void(Answer)> done) {
    // Where no session bus can be reached, a read's failure is known without asking: asked, the keyring
    // library looks for a bus by starting a helper process (a fork of this one) that cannot start one.
    // Writes and removals still ask, and fail as the keyring says.
    if (request.op == Op::Read && session_bus::knownAbsent()) {
      done(Answer{std::nullopt, kNoBusFailure});
      return;
    }
    QKeychain::Job* job = nullptr;
    switch (request.op) {
      case Op::Read:
        job = new QKeychain::ReadPasswordJob(service);
        break;
      case Op::Write: {
        auto* write = new QKeychain::WritePasswordJob(service);
        write->setTextData(request.value);
        job = write;
        break;
      }
      case Op::Remove:
        job = new QKeychain::DeletePasswordJob(service);
        break;
    }
    job->setAutoDelete(true);
    job->setKey(request.key);
    const Op op = request.op;
    QObject::connect(job, &QKeychain::Job::finished, job, [op, done = std::move(done)](QKeychain::Job* finished) {
      Answer answer;
      const QKeychain::Error error = finished->error();
      if (error == QKeychain::NoError) {
        if (op == Op::Read) answer.value = static_cast<QKeychain::ReadPasswordJob*>(finished)->textData();
      } else if (error != QKeychain::EntryNotFound || op == Op::Write) {
        answer.failure = keychainFailure(*finished);
      }
      done(std::move(answer));
    });
    job->start();
  };
}
}  // namespace

// Kept in coroutine frames, so not in the anonymous namespace.
namespace secure_store_detail {
// One call's answer, given on the keychain thread and read on the caller's once `done` has finished.
struct Pending {
  QFuture<void> done;
  std::shared_ptr<std::optional<Answer>> answer;
};

QCoro::Task<Answer> answerOf(Pending pending) {
  co_await pending.done;
  if (!*pending.answer)
    throw VelmoraError(QStringLiteral("The secure store is not available on this system: it gave no answer."));
  co_return std::move(**pending.answer);
}
}  // namespace secure_store_detail
using secure_store_detail::answerOf;
using secure_store_detail::Pending;

namespace {
// qtkeychain keeps one job queue for the process, made on the thread of its first job and used from there
// only: every store's calls run on this one thread. It ends when the application object goes.
// Reached from the UI thread only.
QObject* keychainContext() {
  static QThread* thread = nullptr;
  static QObject* context = nullptr;
  if (!context) {
    thread = new QThread;
    thread->setObjectName(QStringLiteral("keychain"));
    thread->start();
    context = new QObject;
    context->moveToThread(thread);
    qAddPostRoutine([] {
      context->deleteLater();  // deleted on its thread as the thread ends
      thread->quit();
      // A keyring call that never ends keeps its thread: left running rather than torn down under it.
      if (thread->wait(QDeadlineTimer(3000))) delete thread;
      thread = nullptr;
      context = nullptr;
    });
  }
  return context;
}
}  // namespace

namespace {
// qtkeychain reaches the keyring over the session bus on these systems.
KeychainSecureStore::BusCheck keyringBus() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
  return []() -> std::optional<bool> { return session_bus::knownAbsent() ? false : session_bus::reachable(); };
#else
  return {};
#endif
}
}  // namespace

namespace secure_store_detail {
// Reads of prefetched keys, one after another on the keychain thread. Held by the step in progress only, so
// a keyring that drops a call's `done` unanswered ends the reads still waiting too, and they fail.
struct ReadChain {
  KeychainSecureStore::Keyring keyring;
  KeychainSecureStore::BusCheck busReachable;
  QObject* context = nullptr;
  QStringList keys;
  std::vector<std::shared_ptr<QPromise<void>>> promises;
  std::vector<std::shared_ptr<std::optional<Answer>>> answers;
  std::optional<Answer> unreachable;  // the failure of a read made while the bus could not be reached

  void give(qsizetype i, Answer a) {
    answers[i]->emplace(std::move(a));
    promises[i]->finish();
  }

  static void readFrom(const std::shared_ptr<ReadChain>& chain, qsizetype i) {
    for (; i < chain->keys.size() && chain->unreachable; ++i) chain->give(i, *chain->unreachable);
    if (i == chain->keys.size()) return;
    auto answered = [chain, i, given = std::make_shared<bool>(false)](Answer a) {
      if (*given) return;
      *given = true;
      if (a.failure && i + 1 < chain->keys.size() && chain->busReachable && chain->busReachable() == false)
        chain->unreachable = a;
      chain->give(i, std::move(a));
      // The next read starts from the keychain thread's loop, not inside the keyring's own callback.
      QMetaObject::invokeMethod(chain->context, [chain, i] { readFrom(chain, i + 1); }, Qt::QueuedConnection);
    };
    try {
      chain->keyring({Op::Read, chain->keys.at(i), {}}, answered);
    } catch (const std::exception& e) {
      answered(Answer{std::nullopt, QString::fromUtf8(e.what())});
    }
  }
};
}  // namespace secure_store_detail
using secure_store_detail::ReadChain;

struct KeychainSecureStore::Worker {
  Worker(Keyring k, BusCheck b) : keyring(std::move(k)), busReachable(std::move(b)) {}

  Pending submit(Request request) {
    auto promise = std::make_shared<QPromise<void>>();
    Pending pending{promise->future(), std::make_shared<std::optional<Answer>>()};
    promise->start();
    QMetaObject::invokeMethod(
        keychainContext(),
        [keyring = keyring, request = std::move(request), promise, answer = pending.answer] {
          auto give = [promise, answer](Answer a) {
            if (*answer) return;
            answer->emplace(std::move(a));
            promise->finish();
          };
          try {
            keyring(request, give);
          } catch (const std::exception& e) {
            give(Answer{std::nullopt, QString::fromUtf8(e.what())});
          }
        },
        Qt::QueuedConnection);
    return pending;
  }

  std::vector<Pending> submitReads(const QStringList& keys) {
    auto chain = std::make_shared<ReadChain>();
    chain->keyring = keyring;
    chain->busReachable = busReachable;
    chain->context = keychainContext();
    chain->keys = keys;
    std::vector<Pending> out;
    for (qsizetype i = 0; i < keys.size(); ++i) {
      chain->promises.push_back(std::make_shared<QPromise<void>>());
      chain->promises.back()->start();
      chain->answers.push_back(std::make_shared<std::optional<Answer>>());
      out.push_back({chain->promises.back()->future(), chain->answers.back()});
    }
    QObject* const context = chain->context;
    QMetaObject::invokeMethod(
        context, [chain = std::move(chain)]() mutable { ReadChain::readFrom(std::exchange(chain, {}), 0); },
        Qt::QueuedConnection);
    return out;
  }

  Keyring keyring;
  BusCheck busReachable;
  QHash<QString, SharedOutcome<Answer>> prefetched;
};

KeychainSecureStore::KeychainSecureStore(QString service)
    : worker_(std::make_unique<Worker>(qtKeychain(std::move(service)), keyringBus())) {}

KeychainSecureStore::KeychainSecureStore(Keyring keyring, BusCheck busReachable)
    : worker_(std::make_unique<Worker>(std::move(keyring), std::move(busReachable))) {}

KeychainSecureStore::~KeychainSecureStore() = default;

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
  const SharedOutcome<Answer> early = worker_->prefetched.value(key);
  auto job = early.valid() ? early.get() : answerOf(worker_->submit({Op::Read, key, {}}));
  const Answer answer = co_await std::move(job);
  if (answer.failure) throw VelmoraError(*answer.failure);
  co_return answer.value;
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
  worker_->prefetched.remove(key);
  auto job = answerOf(worker_->submit({Op::Write, key, value}));
  const Answer answer = co_await std::move(job);
  if (answer.failure) throw VelmoraError(*answer.failure);
}

QCoro::Task<void> KeychainSecureStore::remove(QString key) {
  worker_->prefetched.remove(key);
  auto job = answerOf(worker_->submit({Op::Remove, key, {}}));
  const Answer answer = co_await std::move(job);
  if (answer.failure) throw VelmoraError(*answer.failure);
}

void KeychainSecureStore::prefetch(const QStringList& keys) {
  QStringList fresh;
  for (const QString& key : keys)
    if (!worker_->prefetched.contains(key) && !fresh.contains(key)) fresh << key;
  if (fresh.isEmpty()) return;
  std::vector<Pending> pending = worker_->submitReads(fresh);
  for (qsizetype i = 0; i < fresh.size(); ++i)
    worker_->prefetched.insert(fresh.at(i), SharedOutcome<Answer>::start(answerOf(std::move(pending[i]))));
}

void KeychainSecureStore::dropPrefetched() { worker_->prefetched.clear(); }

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
