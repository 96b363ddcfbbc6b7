/*
 * Holds the rule for when an analytics identity should change, while the calls that would change
 * it all end in syncIdentity, which completes at once.
 */
#include "services/analytics/analytics.h"

#include "utils/secure_storage.h"

#include <QList>
#include <QObject>

namespace {
// A function-local static is built on first use, so the test can be installed whatever the order
// of static initialisation.
std::function<bool(const QString&)>& demoViewerTest() {
  static std::function<bool(const QString&)> test;
  return test;
}
}  // namespace

QCoro::Task<void> Analytics::init() { co_return; }

void Analytics::setDemoViewerTest(std::function<bool(const QString&)> test) { demoViewerTest() = std::move(test); }

QCoro::Task<void> Analytics::forgetUser() { return syncIdentity(std::nullopt); }

QCoro::Task<void> Analytics::identifyUser(QString email) { return syncIdentity(std::move(email)); }

QCoro::Task<void> Analytics::syncIdentity(std::optional<QString> email) {
  // No analytics client is part of this program: with analytics off there is no identity to change.
  Q_UNUSED(email);
  co_return;
}

IdentityAction Analytics::identityAction(const std::optional<QString>& currentId, const std::optional<QString>& email) {
  std::optional<QString> e;
  if (email) e = SecureStorage::normalizeUserIdentifier(*email);
  // The installed test is checked first because calling an empty std::function throws.
  const bool demoViewer = e && demoViewerTest() && demoViewerTest()(*e);
  // Only a normalised e-mail that is not the demo viewer's identifies: it is kept if already
  // current, else reset first.
  if (e && !demoViewer && e->contains(QLatin1Char('@')))
    return currentId && *currentId == *e ? IdentityAction::keep : IdentityAction::resetThenIdentify;
  // Here nobody is to be identified. A current id without "@" is kept; an e-mail, an empty id or
  // none gives reset.
  if (currentId && !currentId->isEmpty() && !currentId->contains(QLatin1Char('@'))) return IdentityAction::keep;
  return IdentityAction::reset;
}
