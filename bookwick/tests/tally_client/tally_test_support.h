#pragma once
// Helpers of the Tally client tests: a scripted transport and the settings the client reads.
#include <QByteArray>
#include <QList>
#include <exception>
#include <functional>
#include <type_traits>

#include "core/async.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "services/tally/tally_service.h"

// Answers each post with the handler's reply (or its exception) and keeps every body it was given.
class ScriptedTransport final : public TallyTransport {
 public:
  using Handler = std::function<TallyHttpReply(const QByteArray& body)>;
  explicit ScriptedTransport(Handler handler) : handler_(std::move(handler)) {}
  QCoro::Task<TallyHttpReply> post(QUrl url, QByteArray body, TallyPostLimits limits) override;

  QList<QByteArray> bodies;
  QList<QUrl> urls;

 private:
  Handler handler_;
};

TallyHttpReply ok(const QByteArray& body);

// Installs in-memory settings for one test: Tally URL, extraction mode and the capture folder (no
// USERPROFILE, so the folder comes from the setting).
class TallySettings {
 public:
  explicit TallySettings(const QString& url = QStringLiteral("http://127.0.0.1:9"),
                         const QString& mode = QStringLiteral("live"), const QString& captureDir = {});
  ~TallySettings();

 private:
  MemoryPreferencesStore prefs_;
  MemorySecureStore secure_;
  ScopedPreferences scopedPrefs_;
  ScopedSecureStore scopedSecure_;
  QByteArray savedProfile_;
  bool hadProfile_;
};

// Runs a task to its end and gives its result or rethrows its failure.
template <typename T>
T runTask(QCoro::Task<T> task) {
  return waitForTask(std::move(task));
}

// Count of non-overlapping occurrences.
int countOf(const QString& text, const QString& needle);
