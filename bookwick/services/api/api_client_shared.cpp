// Identical heavy reads in flight share one HTTP exchange; a 2xx reply is handed on for 10 s unless a
// write started or ended meanwhile.
#include "core/async.h"
#include "core/clock.h"
#include "services/api/api_client.h"
#include "services/api/cloud_session.h"
#include "services/api/receivables_memory_answers.h"

#include <nlohmann/json.hpp>

using namespace std::chrono_literals;

// Builds the text that decides which reads may share a reply: two calls join when the refresh
// counter, timeout, account, user, path and canonical arguments all agree. Missing and null
// arguments count as an empty object, so a read without arguments and one with {} meet under one
// key.
QCoro::Task<QString> ApiClient::sharedReadKey(QString path, const std::optional<Json>& args,
                                              std::optional<QString> email, std::chrono::milliseconds timeout) {
  CloudSession& session = CloudSession::instance();
  const auto account = co_await session.selectedAccountId();
  const Json canonical = ReceivablesMemoryAnswers::canonical(args && !args->is_null() ? *args : Json::object());
  QStringList parts = {QStringLiteral("refresh=%1").arg(session.preloadRefreshCounter()),
                       QStringLiteral("timeout=%1").arg(timeout.count()),
                       QStringLiteral("account=") + account.value_or(QString()),
                       QStringLiteral("user=") + email.value_or(QString()),
                       path,
                       QString::fromUtf8(json::dump(canonical))};
  co_return parts.join(QLatin1Char('|'));
}

QCoro::Task<HttpReply> ApiClient::sendShared(CorePtr core, QString key, QString path, QByteArray body,
                                             QString token, std::optional<QString> email,
                                             std::chrono::milliseconds timeout) {
  auto& shared = core->shared;
  const auto now = Clock::instance().monotonic();
  // The sweep covers other keys too, so old replies do not pile up. Finished at 100 s, an entry
  // stays at 109 s and goes at 110 s. One in flight has no finish time and goes just when the
  // write counter moved; its waiters still hold it.
  for (auto it = shared.begin(); it != shared.end();) {
    const SharedRead& e = *it->second;
    const bool stale = e.writeCounterAtStart != writeCounter() || (e.completedAt && now - *e.completedAt >= 10s);
    it = stale ? shared.erase(it) : std::next(it);
  }
  if (const auto found = shared.find(key); found != shared.end()) {
    const auto entry = found->second;
    // A reply at hand comes back after a turn of the event loop, so a run of them cannot hold the UI thread.
    if (entry->completedAt) co_await nextTurn();
    co_return co_await entry->future.get();
  }

  auto entry = std::make_shared<SharedRead>();
  entry->writeCounterAtStart = writeCounter();
  // Filed before the exchange starts, because a task can run to its end at once and drop() must
  // then find the entry.
  shared[key] = entry;
  // The lambda captures nothing, so the exchange rests on its own parameters and not on this
  // caller's frame.
  auto exchange = [](CorePtr self, std::shared_ptr<SharedRead> e, QString k,
                     QCoro::Task<HttpReply> sending) -> QCoro::Task<HttpReply> {
    auto drop = [&] {
      // A later read may have replaced this entry under the same key, and that one must stay.
      const auto it = self->shared.find(k);
      if (it != self->shared.end() && it->second == e) self->shared.erase(it);
    };
    std::exception_ptr failure;
    std::optional<HttpReply> reply;
    try {
      reply = co_await std::move(sending);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      drop();
      std::rethrow_exception(failure);
    }
    // A 404, say, still reaches those already waiting, but a later call asks again.
    if (reply->status >= 200 && reply->status <= 299)
      e->completedAt = Clock::instance().monotonic();
    else
      drop();
    co_return std::move(*reply);
  };
  entry->future = SharedOutcome<HttpReply>::start(exchange(
      core, entry, key, send(core, path, std::move(body), std::move(token), std::move(email), timeout, Resend::Read)));
  co_return co_await entry->future.get();
}
