#pragma once
// A scripted call route that records what was sent, and the scope and replies the ledger tests mutate.
#include "core/call_route.h"
#include "core/errors.h"
#include "core/json.h"
#include "final_records/customer_snapshot_scope.h"
#include "tests/support/test_support.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdint>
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

// A page of Shop Rent's expense entries for `request`, `total` in all and a hundred a page, each row made by
// `row` from its place in the whole list.
inline Json expenseEntriesPage(const Json& request, std::int64_t total, const std::function<Json(std::int64_t)>& row) {
  const std::int64_t offset = request["offset"].get<std::int64_t>();
  Json r = Json::parse(R"({"page_id": "ledger.expense.entries", "state": "available", "data_fingerprint": "v1",
      "identity": {"company_guid": "co-1", "ledger_guid": "led-1", "ledger_name": "Shop Rent", "kind": "expense"}})");
  r["selections"] = request;
  r["total_count"] = total;
  r["offset"] = offset;
  r["filter"] = {{"side", request["side"]}};
  if (request.contains("month")) r["filter"]["month"] = request["month"];
  r["rows"] = Json::array();
  const std::int64_t n = std::max<std::int64_t>(0, std::min<std::int64_t>(total - offset, 100));
  for (std::int64_t i = 0; i < n; ++i) r["rows"].push_back(row(offset + i));
  r["has_more"] = offset + n < total;
  if (offset + n < total) r["next_offset"] = offset + n;
  return r;
}

}  // namespace ledger_fixtures
