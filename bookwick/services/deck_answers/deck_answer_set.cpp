#include "services/deck_answers/deck_answer_set.h"

#include "core/async.h"
#include "core/clock.h"
#include "kits/report/onb_preload.h"
#include "services/api/api_client.h"

#include <nlohmann/json.hpp>
#include "services/deck_answers/deck_answer_key.h"

#include <QTimer>
#include <qcoro/qcorotimer.h>

std::shared_ptr<DeckAnswerSet> DeckAnswerSet::empty(const QString& companyGuid) {
  auto set = std::make_shared<DeckAnswerSet>();
  set->companyGuid_ = companyGuid;
  return set;
}

QCoro::Task<std::shared_ptr<DeckAnswerSet>> DeckAnswerSet::fetch(QString companyGuid, CallRoutePtr rpc) {
  const QString day = todayIstYmd(Clock::instance().nowUtc());
  const qint64 refresh = OnbPreload::refreshCounter();
  Json reply;
  try {
    Json args = Json::object();
    args["companyGuid"] = companyGuid.toStdString();
    auto call = withTimeout(rpc->call(QStringLiteral("getDeckAnswers"), std::move(args)),
                            std::chrono::milliseconds(kFetchLimit), QStringLiteral("The deck answers took too long."));
    reply = co_await std::move(call);
  } catch (...) {
    co_return empty(companyGuid);
  }
  const Json* answers = reply.is_object() ? json::object(reply, "answers") : nullptr;
  if (!answers) co_return empty(companyGuid);
  auto set = empty(companyGuid);
  for (const auto& [key, value] : answers->items())
    if (value.is_object()) set->answers_.insert(QString::fromStdString(key), value);
  set->day_ = day;
  set->refreshCount_ = refresh;
  set->liveRefresh_ = [] { return OnbPreload::refreshCounter(); };
  co_return set;
}

std::optional<Json> DeckAnswerSet::lookup(const QString& method, const Json& body) {
  if (!answers_.isEmpty()) {
    // The company as the call names it: the ageing, payables and export calls write it company_guid.
    const QString company = !body.is_object() ? QString()
                            : body.contains("companyGuid") ? json::string(body, "companyGuid").value_or(QString())
                                                           : json::string(body, "company_guid").value_or(QString());
    if (company == companyGuid_ && todayIstYmd(Clock::instance().nowUtc()) == day_ && liveRefresh_() == refreshCount_) {
      const auto it = answers_.constFind(deckAnswerKey(method, body));
      if (it != answers_.constEnd()) {
        ++hits_;
        return Json(*it);
      }
    }
  }
  ++misses_;
  return std::nullopt;
}

CallRoutePtr answeringFrom(SharedOutcome<std::shared_ptr<DeckAnswerSet>> set, CallRoutePtr fallback,
                     std::chrono::milliseconds laterWait) {
  struct State {
    SharedOutcome<std::shared_ptr<DeckAnswerSet>> future;
    std::shared_ptr<DeckAnswerSet> arrived;
    int calls = 0;
  };
  auto state = std::make_shared<State>();
  state->future = std::move(set);
  return makeCallRoute([state, fallback, laterWait](QString method, Json args) -> QCoro::Task<Json> {
    const std::chrono::milliseconds allowed = state->calls++ == 0 ? std::chrono::milliseconds(0) : laterWait;
    auto take = [&]() -> QCoro::Task<void> {
      if (state->arrived || !state->future.valid() || !state->future.done()) co_return;
      auto got = state->future.get();
      state->arrived = co_await std::move(got);
    };
    if (!state->arrived) {
      // Let completions already due run once.
      QTimer tick;
      tick.setSingleShot(true);
      tick.start(0);
      co_await qCoro(tick).waitForTimeout();
      auto t = take();
      co_await std::move(t);
    }
    if (!state->arrived && allowed.count() > 0 && state->future.valid()) {
      const std::shared_ptr<Latch> latch = state->future.latch();
      if (!latch->set) co_await latch->wake.wait(allowed);
      auto t = take();
      co_await std::move(t);
    }
    const Json body = args.is_null() ? Json::object() : args;
    if (state->arrived) {
      if (auto answer = state->arrived->lookup(method, body)) co_return std::move(*answer);
    }
    const CallRoutePtr route = fallback;  // kept for the await: the route may be let go meanwhile
    auto call = route->call(std::move(method), std::move(args));
    co_return co_await std::move(call);
  });
}
