/*
 * Turns window, screen and sign-in events into an event name with a property map and passes each
 * to capture, which hands it to the watcher if one is set. noteScreen remembers the latest name
 * and reports it only while the window is visible; windowShown reports the remembered one later.
 * screenView reports whatever the visibility. The state is static, so all callers share one
 * visibility flag and one last screen.
 */
#include "services/analytics/connector_analytics.h"

#include "core/log.h"
#include "services/analytics/screen_view_names.h"

#include <QRegularExpression>

namespace {
ConnectorAnalytics::Watcher& watcher() {
  static ConnectorAnalytics::Watcher w;
  return w;
}
}  // namespace

void ConnectorAnalytics::setWatcher(Watcher w) { watcher() = std::move(w); }

// Leaves the watcher installed; passing an empty function to setWatcher removes it.
void ConnectorAnalytics::resetForTest() {
  windowVisible_ = false;
  lastScreen_.reset();
  syncStartMs_.reset();
  trigger_ = SyncTrigger::manual;
}

QCoro::Task<void> ConnectorAnalytics::capture(QString event, QVariantMap properties) {
  try {
    // No analytics service is part of this program: the event ends here.
    if (watcher()) watcher()(event, properties);
  } catch (const std::exception& e) {
    vlog::print(QString::fromUtf8("[GA] event not built: ") + QString::fromUtf8(e.what()));
  }
  co_return;
}

QCoro::Task<void> ConnectorAnalytics::sendScreenView(QString name) {
  QVariantMap props;
  props.insert(QString::fromLatin1("screen_name"), name);
  props.insert(QString::fromLatin1("page_title"), name);
  co_await capture(QString::fromLatin1("screen_view"), props);
}

QCoro::Task<void> ConnectorAnalytics::windowShown() {
  // A repeated call while visible reports nothing, so one showing gives at most one view. With the
  // window hidden, noteScreen("Sales") and then windowShown give a single screen_view for Sales.
  if (windowVisible_) co_return;
  windowVisible_ = true;
  if (lastScreen_) co_await sendScreenView(*lastScreen_);
}

QCoro::Task<void> ConnectorAnalytics::windowHidden() {
  windowVisible_ = false;
  co_return;
}

QCoro::Task<void> ConnectorAnalytics::noteScreen(QString name) {
  const auto n = screen_view_names::normalize(name);
  if (!n) co_return;
  lastScreen_ = n;
  if (windowVisible_) co_await sendScreenView(*n);
}

QCoro::Task<void> ConnectorAnalytics::screenView(QString name) {
  const auto n = screen_view_names::normalize(name);
  if (!n) co_return;
  lastScreen_ = n;
  co_await sendScreenView(*n);
}

QCoro::Task<void> ConnectorAnalytics::recordLogin(QString method) {
  // The match is case-sensitive: "google" passes as it stands, "Google" is reported as "other".
  static const QStringList known = {QString::fromUtf8("password"), QString::fromUtf8("google"),
                                    QString::fromUtf8("apple")};
  try {
    const QString m = known.contains(method) ? method : QString::fromUtf8("other");
    QVariantMap props;
    props.insert(QString::fromLatin1("method"), m);
    co_await capture(QString::fromLatin1("login"), props);
  } catch (const std::exception& e) {
    vlog::print(QString::fromUtf8("[GA] login not reported: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<void> ConnectorAnalytics::recordSyncStart() { co_return; }

QCoro::Task<void> ConnectorAnalytics::recordSyncEnd() {
  syncStartMs_.reset();
  co_return;
}

QCoro::Task<void> ConnectorAnalytics::recordSync() { co_return; }

std::optional<qint64> ConnectorAnalytics::syncDurationSec(const QString& line) {
  // \z, not $: a duration followed by a line break is not a whole line.
  static const QRegularExpression re(
      QString::fromUtf8(R"(\A\s*(?:full_sync|incremental), duration=(\d{1,9})s(?:,|\z))"));
  // At most nine digits are accepted, so the conversion cannot overflow. "full_sync, duration=42s,
  // rows=7" gives 42; "full_sync, duration=42s done" gives none.
  const auto m = re.match(line);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1).toLongLong();
}
