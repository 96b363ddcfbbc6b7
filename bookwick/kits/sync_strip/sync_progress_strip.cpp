/*
 * Reduces a background-sync status to a tone, and the tone to colours, a sentence and an icon. The
 * state object keeps the last status with the tone and line derived from it, and renews all three
 * together whenever the service reports a change. Colours are not stored but worked out on each
 * read, so they follow the brightness as well.
 */
#include "sync_progress_strip.h"

#include "kits/base/app_brightness.h"

#include <algorithm>

// The order decides when flags overlap: an error wins over everything, and a status both completed
// and running shows as Running, not Done.
std::optional<SyncStripTone> syncStripTone(const BackgroundSyncStatus& s) {
  if (s.error) return SyncStripTone::Failed;
  if (s.completed && !s.running) return SyncStripTone::Done;
  if (s.running) return SyncStripTone::Running;
  // Not running, not completed, no error: the state before any sync and after dismissal.
  return std::nullopt;
}

SyncStripLook syncStripLook(SyncStripTone tone, bool dark) {
  const QColor white = QColor::fromRgba(0xFFFFFFFFu);
  if (dark) {
    switch (tone) {
      case SyncStripTone::Failed:
        return {QColor::fromRgba(0xFFEF4444u), QColor::fromRgba(0xFF3A1719u), QColor::fromRgba(0xFFFCA5A5u), QColor::fromRgba(0xFF5A2A2Du)};
      case SyncStripTone::Done:
        return {QColor::fromRgba(0xFF16A34Au), QColor::fromRgba(0xFF10281Bu), QColor::fromRgba(0xFFA7E3C0u), QColor::fromRgba(0xFF1F4A33u)};
      case SyncStripTone::Running:
        // Running leaves the switch for the return below it, which also gives the function a
        // result for a value outside the enum.
        break;
    }
    return {QColor::fromRgba(0xFF7CB8F5u), QColor::fromRgba(0xFF14243Au), QColor::fromRgba(0xFFBFDBFEu), QColor::fromRgba(0xFF2A3F5Eu)};
  }
  const QColor deepBlue = QColor::fromRgba(0xFF0E3F86u);
  switch (tone) {
    case SyncStripTone::Failed:
      return {QColor::fromRgba(0xFFEF4444u), QColor::fromRgba(0xFFFEF2F2u), QColor::fromRgba(0xFFEF4444u), white};
    case SyncStripTone::Done:
      return {QColor::fromRgba(0xFF16A34Au), QColor::fromRgba(0xFFE7F7EEu), deepBlue, white};
    case SyncStripTone::Running:
      break;
  }
  return {QColor::fromRgba(0xFF1A6FD8u), QColor::fromRgba(0xFFE8F1FDu), deepBlue, white};
}

QString syncStripPhase(double f) { return syncPhase(f); }

// `failed` is tested before `done`, so it wins if both are set. A name of blanks counts as none: "
// " when done gives "Sync finished", while " Asha " gives "Asha is up to date".
QString syncStripLine(const BackgroundSyncStatus& s, bool failed, bool done) {
  const QString name = s.companyName.trimmed();
  if (failed) {
    const QString error = s.error.value_or(QString());
    return name.isEmpty() ? QStringLiteral("Sync stopped \u2014 ") + error
                          : QStringLiteral("Sync stopped for ") + name + QStringLiteral(" \u2014 ") + error;
  }
  if (done) return name.isEmpty() ? QStringLiteral("Sync finished") : name + QStringLiteral(" is up to date");
  const QString lead = name.isEmpty() ? QStringLiteral("Syncing \u2014 ")
                                      : QStringLiteral("Syncing ") + name + QStringLiteral(" \u2014 ");
  return lead + syncStripPhase(s.percent);
}

SyncProgressStripState::SyncProgressStripState(QObject* parent)
    : QObject(parent), service_(&BackgroundSyncService::instance()) {
  connect(service_, &BackgroundSyncService::statusChanged, this, &SyncProgressStripState::follow);
  // A brightness change leaves status, tone and line as they are, so it only has to announce that
  // the colours should be read again.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &SyncProgressStripState::changed);
  // The signal tells of later changes only; this first call picks up a sync already under way.
  follow();
}

// A hidden strip has no tone and borrows the running colours, so the colour properties can be read
// at any time.
SyncStripLook SyncProgressStripState::look() const {
  return syncStripLook(tone_.value_or(SyncStripTone::Running), AppBrightness::instance().dark());
}

// All three members are renewed before the one signal, so a reader never sees a new tone beside an
// old line. With the service destroyed, the default status takes its place.
void SyncProgressStripState::follow() {
  status_ = service_ ? service_->status() : BackgroundSyncStatus{};
  tone_ = syncStripTone(status_);
  line_ = tone_ ? syncStripLine(status_, tone_ == SyncStripTone::Failed, tone_ == SyncStripTone::Done) : QString();
  Q_EMIT changed();
}

QString SyncProgressStripState::toneKey() const {
  if (!tone_) return QStringLiteral("hidden");
  switch (*tone_) {
    case SyncStripTone::Failed:
      return QStringLiteral("failed");
    case SyncStripTone::Done:
      return QStringLiteral("done");
    case SyncStripTone::Running:
      break;
  }
  return QStringLiteral("running");
}

QString SyncProgressStripState::percentText() const {
  return QString::number(status_.percentInt()) + QLatin1Char('%');
}

// Keeps the bar's fraction within its track: 1.2 reads as 1 and -0.1 as 0. The stored status keeps
// its own value.
double SyncProgressStripState::percent() const { return std::clamp(status_.percent, 0.0, 1.0); }

QString SyncProgressStripState::icon() const {
  if (tone_ == SyncStripTone::Failed) return QStringLiteral("error-outline");
  if (tone_ == SyncStripTone::Done) return QStringLiteral("check-circle-outline");
  return QString();
}

// Nothing changes here directly; the strip follows once the service publishes its new status.
void SyncProgressStripState::acknowledge() {
  if (service_) service_->acknowledge();
}
