/*
 * Gives the Tally set-up tests one shared set of sample books, a wait that keeps the event loop
 * turning, settings that last for a scope, and probe results built by hand.
 */
#include "tally_setup_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QThread>

#include "utils/app_config.h"

const sample_books::Books& smallBooks() {
  // Built on first use and kept, so each caller compares against the same names and GUIDs.
  static const sample_books::Books books = sample_books::generate(7, sample_books::Size::Small);
  return books;
}

bool waitUntil(const std::function<bool()>& test, int ms) {
  QElapsedTimer t;
  t.start();
  while (!test()) {
    // A last try, in case the condition came true during the final sleep.
    if (t.elapsed() > ms) return test();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

SetupSettings::SetupSettings(const QString& url, const QString& mode) : scopedPrefs_(prefs_), scopedSecure_(secure_) {
  prefs_.setValue(AppConfig::kTallyUrlKey, url);
  prefs_.setValue(AppConfig::kExtractionModeKey, mode);
  runTask(AppConfig::load());
}

SetupSettings::~SetupSettings() {
  // The body runs before the members go, so this reload still sees the in-memory stores, now
  // without the test's values.
  prefs_.remove(AppConfig::kTallyUrlKey);
  prefs_.remove(AppConfig::kExtractionModeKey);
  runTask(AppConfig::load());
}

PreflightResult reachedWith(const QList<TallyLoadedCompany>& companies, const QList<TargetCompany>& targets) {
  PreflightResult r;
  r.tallyReachable = true;
  r.loadedCompanies = companies;
  for (const auto& c : companies)
    if (!c.name.isEmpty()) r.loadedNames.append(c.name);
  // A blank GUID or name never matches, otherwise two blanks would pair up.
  for (const auto& t : targets) {
    bool found = false;
    for (const auto& c : companies)
      found = found ||
              (!t.guid.trimmed().isEmpty() && c.guid.trimmed().compare(t.guid.trimmed(), Qt::CaseInsensitive) == 0) ||
              (!c.name.trimmed().isEmpty() && c.name.trimmed().compare(t.name.trimmed(), Qt::CaseInsensitive) == 0);
    (found ? r.loaded : r.missing).append(t);
  }
  return r;
}

PreflightResult failedWith(TallyProbeFailure failure, const QList<TargetCompany>& targets) {
  PreflightResult r;
  r.failure = failure;
  r.missing = targets;
  return r;
}
