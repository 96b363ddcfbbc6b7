/*
 * Delivers events through an installed sender and keeps undelivered ones in a bounded queue in the
 * preferences store. log sends an event straight away; a failure puts it in the queue, and a
 * success starts a flush of what is waiting. The queue, counters and flags are static, so the
 * whole program shares them, and unwritten_ holds the newest event queue until it is written.
 */
#include "sql_lab/telemetry.h"

#include "core/async.h"
#include "platform/preferences_store.h"

#include <QTimer>

namespace {
AskTelemetry::Sender& sender() {
  static AskTelemetry::Sender s;
  return s;
}
}  // namespace

void AskTelemetry::install(QString platform, QString version, Sender s) {
  platform_ = std::move(platform);
  version_ = std::move(version);
  sender() = std::move(s);
}

void AskTelemetry::uninstall() {
  sender() = nullptr;
  // Written at once rather than on the timer. A copy is passed because writeQueue resets
  // unwritten_ and would otherwise empty the list it is reading.
  if (unwritten_) writeQueue(kEventQueueKey, QList<Json>(*unwritten_));
  flushing_ = false;
}

bool AskTelemetry::installed() { return bool(sender()); }

// Without a sender the event is neither sent nor queued, but its id is still returned. At
// kMaxInFlight calls it goes to the queue without a call.
QString AskTelemetry::log(const AskEvent& event) {
  const Json map = event.toJson();
  if (sender()) {
    if (inFlight_ >= kMaxInFlight) {
      enqueue(map);
    } else {
      Json payload = Json::object();
      payload["events"] = Json::array({map});
      send(QString::fromUtf8("logAskEvent"), std::move(payload), map);
    }
  }
  return event.eventUuid();
}

QCoro::Task<void> AskTelemetry::send(QString callName, Json payload, Json toQueue) {
  if (!sender()) co_return;
  ++inFlight_;
  bool delivered = false;
  try {
    // A copy, so that uninstalling during the wait does not destroy the function still running.
    const Sender s = sender();
    co_await s(callName, std::move(payload));
    delivered = true;
  } catch (...) {
  }
  // The flag carries the outcome past the catch, so the count drops exactly once whether the call
  // succeeded or threw.
  --inFlight_;
  if (delivered) {
    flush();
  } else {
    enqueue(toQueue);
  }
}

void AskTelemetry::enqueue(const Json& object) {
  try {
    // A burst of failures costs one write: the queue stays in memory until the event loop turns.
    if (!unwritten_) unwritten_ = readQueue(kEventQueueKey);
    unwritten_->append(object);
    // Over the limit the oldest events go, from the front.
    if (unwritten_->size() > kQueueLimit) unwritten_->remove(0, unwritten_->size() - kQueueLimit);
    if (!writeScheduled_) {
      writeScheduled_ = true;
      QTimer::singleShot(0, [] {
        writeScheduled_ = false;
        // Empty if a flush or uninstall has written the queue first; there is nothing left to do
        // then.
        if (unwritten_) writeQueue(kEventQueueKey, QList<Json>(*unwritten_));
      });
    }
  } catch (...) {
    // A queue that cannot be stored loses the event.
  }
}

QList<Json> AskTelemetry::readQueue(const QString& key) {
  // The copy in memory is newer than the stored text until it is written, so it must win.
  if (key == kEventQueueKey && unwritten_) return *unwritten_;
  QList<Json> out;
  try {
    const auto text = PreferencesStore::instance().text(key);
    if (!text || text->isEmpty()) return out;
    const QByteArray bytes = text->toUtf8();
    // With exceptions off, broken text gives a discarded value, which fails the array test and
    // reads as an empty queue.
    const Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!parsed.is_array()) return out;
    for (const Json& item : parsed)
      if (item.is_object()) out.append(item);
  } catch (...) {
    out.clear();
  }
  return out;
}

void AskTelemetry::writeQueue(const QString& key, const QList<Json>& items) {
  if (key == kEventQueueKey) unwritten_.reset();
  try {
    if (items.isEmpty()) {
      PreferencesStore::instance().remove(key);
      return;
    }
    Json arr = Json::array();
    for (const Json& j : items) arr.push_back(j);
    PreferencesStore::instance().setValue(key, QString::fromUtf8(json::dump(arr)));
  } catch (...) {
  }
}

// If the sender throws, the removal below is not reached and the queue stays whole.
QCoro::Task<bool> AskTelemetry::flushQueue(QString key, QString callName, QString payloadKey) {
  const QList<Json> sent = readQueue(key);
  if (sent.isEmpty()) co_return true;
  Json arr = Json::array();
  for (const Json& j : sent) arr.push_back(j);
  const Sender s = sender();
  Json payload = Json::object();
  payload[json::toStd(payloadKey)] = std::move(arr);
  co_await s(callName, std::move(payload));
  // Remove what went, one stored copy for each sent one; whatever was queued meanwhile stays.
  QList<Json> now = readQueue(key);
  for (const Json& j : sent) {
    for (qsizetype i = 0; i < now.size(); ++i) {
      if (now[i] == j) {
        now.removeAt(i);
        break;
      }
    }
  }
  writeQueue(key, now);
  co_return true;
}

QCoro::Task<void> AskTelemetry::flush() {
  // A second flush during the wait would read the same queue and send it twice.
  if (!sender() || flushing_) co_return;
  flushing_ = true;
  try {
    // Events go first; if they fail, the incidents wait for the next flush too.
    co_await flushQueue(kEventQueueKey, QString::fromUtf8("logAskEvent"), QString::fromUtf8("events"));
    co_await flushQueue(kIncidentQueueKey, QString::fromUtf8("logAskIncident"), QString::fromUtf8("incidents"));
  } catch (...) {
    // What was not sent stays queued for the next try.
  }
  flushing_ = false;
}
