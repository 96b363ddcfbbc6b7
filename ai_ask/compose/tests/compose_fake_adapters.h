#pragma once
// In-memory adapters for the compose tests: reads scripted by question id, dates and names, each with an
// optional delay, a failure or a queue of outcomes; every request is recorded.
#include "ai_ask/compose/compose_adapter.h"
#include "ai_ask/compose/compose_answer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotimer.h>

namespace compose_test {

using namespace compose;

inline ComposeRow row(const QString& key, const QString& label, std::optional<double> value) {
  return ComposeRow({key, label, value});
}

// A ready read echoing the request's dates.
inline ComposeRead readOf(const ComposeRequest& r, const QString& label, std::optional<double> figure,
                          QList<ComposeRow> rows = {}, ComposeState state = ComposeState::ready) {
  ComposeReadFields f;
  f.id = r->id;
  f.label = label;
  f.from = r->from;
  f.to = r->to;
  f.state = state;
  f.figure = figure;
  f.rows = std::move(rows);
  return ComposeRead(std::move(f));
}

// One scripted outcome: a read made from the request, or a failure; after a delay.
struct Outcome {
  std::function<ComposeRead(const ComposeRequest&)> read;
  std::exception_ptr failure;
  int delayMs = 0;
};

template <typename E>
Outcome fails(E error, int delayMs = 0) {
  return Outcome{nullptr, std::make_exception_ptr(std::move(error)), delayMs};
}

inline Outcome gives(std::function<ComposeRead(const ComposeRequest&)> read, int delayMs = 0) {
  return Outcome{std::move(read), nullptr, delayMs};
}

// The reads of a fake cloud: outcomes by "<id>|<from>|<to>|<names>" (names as "kind=guid" joined with ","),
// falling back to "<id>" alone; a queued list is used in order, its last entry repeating.
class FakeBooks {
 public:
  struct Log {
    QList<ComposeRequest> requests;
    int inFlight = 0;
    int maxInFlight = 0;
  };

  static QString namesKey(const ComposeEntities& names) {
    QStringList parts;
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) parts.append(it.key() + QLatin1Char('=') + (*it)->guid);
    return parts.join(QLatin1Char(','));
  }
  static QString keyOf(const ComposeRequest& r) {
    return r->id + QLatin1Char('|') + r->from + QLatin1Char('|') + r->to + QLatin1Char('|') + namesKey(r->names);
  }

  void script(const QString& key, QList<Outcome> outcomes) { scripts_->insert(key, std::move(outcomes)); }
  void script(const QString& key, Outcome outcome) { script(key, QList<Outcome>{std::move(outcome)}); }

  std::shared_ptr<Log> log() const { return log_; }
  int callsFor(const QString& id) const {
    int n = 0;
    for (const ComposeRequest& r : log_->requests) n += r->id == id ? 1 : 0;
    return n;
  }

  ComposeReadFn reader() const {
    auto scripts = scripts_;
    auto used = used_;
    auto log = log_;
    return [scripts, used, log](ComposeRequest request) -> QCoro::Task<ComposeRead> {
      log->requests.append(request);
      QString key = keyOf(request);
      if (!scripts->contains(key)) key = request->id;
      if (!scripts->contains(key)) throw ComposeReadError(QStringLiteral("no script for ") + keyOf(request));
      const QList<Outcome>& queue = (*scripts)[key];
      const int n = (*used)[key]++;
      const Outcome outcome = queue[std::min<qsizetype>(n, queue.size() - 1)];
      ++log->inFlight;
      log->maxInFlight = std::max(log->maxInFlight, log->inFlight);
      if (outcome.delayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(outcome.delayMs));
      --log->inFlight;
      if (outcome.failure) std::rethrow_exception(outcome.failure);
      co_return outcome.read(request);
    };
  }

  ComposeAdapter adapter(const QString& id, const QString& label) const {
    ComposeAdapter a;
    a.id = id;
    a.label = label;
    a.read = reader();
    return a;
  }

 private:
  std::shared_ptr<QHash<QString, QList<Outcome>>> scripts_ = std::make_shared<QHash<QString, QList<Outcome>>>();
  std::shared_ptr<QHash<QString, int>> used_ = std::make_shared<QHash<QString, int>>();
  std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

}  // namespace compose_test
