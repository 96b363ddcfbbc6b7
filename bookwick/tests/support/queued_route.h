#pragma once
// A call route over a queue of answers: it notes each call's path and body and answers with the next reply
// or raises the next failure; with nothing queued it answers an empty map.
#include "core/call_route.h"
#include "core/json.h"
#include "services/api/api_client.h"

#include <QLatin1String>
#include <QString>
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

namespace queued_route {

struct QueuedRoute {
  struct Sent {
    QString path;
    Json body;
  };
  std::vector<Sent> sent;
  std::deque<std::function<Json()>> replies;

  void reply(Json j) { replies.push_back([j] { return j; }); }
  // The server refuses the next call with `message`.
  void refuse(QString message) {
    replies.push_back([message]() -> Json { throw ApiException(409, QStringLiteral("refused"), message); });
  }
  // Lives no longer than this queue.
  CallRoutePtr route() {
    return makeCallRoute([this](QString path, Json body) -> QCoro::Task<Json> {
      sent.push_back({path, body});
      if (replies.empty()) co_return Json::object();
      auto next = replies.front();
      replies.pop_front();
      co_return next();
    });
  }
  int posts(const char* path) const {
    int n = 0;
    for (const Sent& s : sent) n += s.path == QLatin1String(path);
    return n;
  }
};

}  // namespace queued_route
