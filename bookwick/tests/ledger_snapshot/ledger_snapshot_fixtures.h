#pragma once
// A scripted call route that records what was sent, and the scope and replies the ledger tests mutate.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"
#include "final_records/customer_snapshot_scope.h"
#include "tests/support/test_support.h"

#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace ledger_fixtures {

struct Sent {
  QString name;
  Json params;
};

// Answers every call with `answer(name, params)` and keeps what was sent.
struct Script {
  std::function<Json(const QString&, const Json&)> answer;
  std::shared_ptr<std::vector<Sent>> sent = std::make_shared<std::vector<Sent>>();
  // The route answers with `answer` as it is at each call; the script must outlive the route's calls.
  CallRoutePtr route() const {
    auto log = sent;
    const Script* self = this;
    return makeCallRoute([log, self](QString name, Json params) -> QCoro::Task<Json> {
      log->push_back({name, params});
      co_return self->answer(name, params);
    });
  }
};

inline CustomerSnapshotScope scope() { return {"co-1", "led-1", "20240401", "20250331"}; }

inline Json parse(const char* text) { return Json::parse(text); }

// The sentence a failing run gives, or "" when it passes.
template <typename T>
QString failureOf(QCoro::Task<T> task) {
  try {
    testing_support::run(std::move(task));
    return {};
  } catch (const VelmoraError& e) {
    return e.userMessage();
  }
}

template <typename F>
QString failureOfCall(F&& f) {
  try {
    f();
    return {};
  } catch (const VelmoraError& e) {
    return e.userMessage();
  }
}

// Sets the member at a "/"-separated path (a JSON pointer), or removes it for a value of "<absent>".
inline Json with(Json reply, const std::string& pointer, const Json& value) {
  const Json::json_pointer p(pointer);
  if (value.is_string() && value.get<std::string>() == "<absent>") {
    reply.at(p.parent_pointer()).erase(p.back());
  } else {
    reply[p] = value;
  }
  return reply;
}

// The sentence `check` throws, or none when it passes.
template <typename F>
QString refusal(F&& check) {
  try {
    check();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

// A reply check: a change to the reply as sent, and the sentence the check then refuses it with ("": none).
struct ReplyCase {
  const char* what;
  std::function<void(Json&)> change;
  const char* sentence;
};

// `n` turns of the event loop, for what is queued to run.
inline void turns(int n = 50) {
  QEventLoop loop;
  for (int i = 0; i < n; ++i) {
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

}  // namespace ledger_fixtures
