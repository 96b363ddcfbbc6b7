/*
 * Compares normalised e-mails with the configured one and keeps the answer for the current sign-in
 * in one process-wide flag. noteSignedIn() sets the flag through setSignedIn(), and isSession()
 * accepts either the flag or a matching e-mail.
 */
#include "app_state/demo_viewer.h"

#include "platform/preferences_store.h"
#include "services/analytics/analytics.h"
#include "utils/secure_storage.h"

namespace {
bool g_signedIn = false;
}

DemoViewerNotifier& DemoViewer::signedInNotifier() {
  static DemoViewerNotifier n;
  return n;
}

QString DemoViewer::configuredEmail() {
  const auto stored = PreferencesStore::instance().text(kEmailKey);
  // A missing or blank setting falls back to the default, so there is always an address to
  // normalise.
  return SecureStorage::normalizeUserIdentifier(stored && !stored->trimmed().isEmpty() ? *stored : kDefaultEmail);
}

bool DemoViewer::isEmail(const std::optional<QString>& email) {
  if (!email) return false;
  const QString normalized = SecureStorage::normalizeUserIdentifier(*email);
  // An e-mail that normalises to nothing never matches, whatever is configured.
  return !normalized.isEmpty() && normalized == configuredEmail();
}

bool DemoViewer::noteSignedIn(const std::optional<QString>& email) {
  setSignedIn(isEmail(email));
  return g_signedIn;
}

bool DemoViewer::isSession(const std::optional<QString>& email) { return g_signedIn || isEmail(email); }

bool DemoViewer::signedIn() { return g_signedIn; }

void DemoViewer::setSignedIn(bool on) {
  // Listeners hear only real changes.
  if (on == g_signedIn) return;
  g_signedIn = on;
  Q_EMIT signedInNotifier().changed();
}

void DemoViewer::installAnalyticsTest() {
  Analytics::setDemoViewerTest([](const QString& email) { return isEmail(email); });
}
