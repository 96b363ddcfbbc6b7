#pragma once
// Helpers of the Tally set-up tests: settings, a scripted company probe and the stand-in's books; the
// simulated Windows host comes from the shared test support.
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "core/async.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "services/tally_setup/tally_company_preflight_service.h"
#include "standins/sample_books/sample_books.h"
#include "tests/support/simulated_windows.h"

template <typename T>
T runTask(QCoro::Task<T> task) {
  return waitForTask(std::move(task));
}

const sample_books::Books& smallBooks();

// Runs the event loop until the test holds or the time (real milliseconds) is up; gives the last answer.
bool waitUntil(const std::function<bool()>& test, int ms);

// In-memory settings with the Tally address and extraction mode, loaded into AppConfig.
class SetupSettings {
 public:
  explicit SetupSettings(const QString& url = QStringLiteral("http://127.0.0.1:9"),
                         const QString& mode = QStringLiteral("live"));
  ~SetupSettings();

 private:
  MemoryPreferencesStore prefs_;
  MemorySecureStore secure_;
  ScopedPreferences scopedPrefs_;
  ScopedSecureStore scopedSecure_;
};

// A company probe that answers from a function (or throws from it).
class ScriptedPreflight final : public TallyCompanyPreflightService {
 public:
  using Answer = std::function<PreflightResult(const QList<TargetCompany>&)>;
  explicit ScriptedPreflight(Answer answer) : TallyCompanyPreflightService(QString()), answer_(std::move(answer)) {}
  QCoro::Task<PreflightResult> check(QList<TargetCompany> targets) override { co_return answer_(targets); }

 private:
  Answer answer_;
};

// A reached probe listing these companies, matched the way the real probe matches.
PreflightResult reachedWith(const QList<TallyLoadedCompany>& companies, const QList<TargetCompany>& targets);
PreflightResult failedWith(TallyProbeFailure failure, const QList<TargetCompany>& targets);
