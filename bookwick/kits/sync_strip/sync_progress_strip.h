#pragma once
// The state behind the sync progress strip: it follows the one published background-sync status and
// words it (the running phase by fraction, the finished and stopped lines) in one of three tones.
#include "services/sync/background_sync_service.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

enum class SyncStripTone { Running, Done, Failed };

struct SyncStripLook {
  QColor accent;      // icons, spinner, percentage, bar
  QColor background;  // the strip
  QColor lineInk;     // the sentence
  QColor track;       // the bar's unfilled part
};

// Which tone a status shows in; none when there is nothing to show (before any sync, after dismissal).
std::optional<SyncStripTone> syncStripTone(const BackgroundSyncStatus& status);
// The tone's colours in the light theme, or in the dark one (a pale tint there would be a bright band over
// every dark page).
SyncStripLook syncStripLook(SyncStripTone tone, bool dark = false);
// The running phase for a progress fraction ("Getting your books ready…" below 0.15, ...).
QString syncStripPhase(double fraction);
// The strip's sentence for a status shown as failed, done or (neither) running.
QString syncStripLine(const BackgroundSyncStatus& status, bool failed, bool done);

class SyncProgressStripState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString tone READ toneKey NOTIFY changed)
  Q_PROPERTY(bool running READ running NOTIFY changed)
  Q_PROPERTY(QString line READ line NOTIFY changed)
  Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
  Q_PROPERTY(double percent READ percent NOTIFY changed)
  Q_PROPERTY(QString icon READ icon NOTIFY changed)
  Q_PROPERTY(QColor accent READ accent NOTIFY changed)
  Q_PROPERTY(QColor background READ background NOTIFY changed)
  Q_PROPERTY(QColor lineInk READ lineInk NOTIFY changed)
  Q_PROPERTY(QColor track READ track NOTIFY changed)

 public:
  // Follows BackgroundSyncService::instance().
  explicit SyncProgressStripState(QObject* parent = nullptr);

  bool shown() const { return tone_.has_value(); }
  QString toneKey() const;
  bool running() const { return tone_ == SyncStripTone::Running; }
  QString line() const { return line_; }
  QString percentText() const;
  double percent() const;
  // The outcome's icon (a WsIcon name); empty while running.
  QString icon() const;
  QColor accent() const { return look().accent; }
  QColor background() const { return look().background; }
  QColor lineInk() const { return look().lineInk; }
  QColor track() const { return look().track; }

  // The close control: dismisses a finished or stopped sync (nothing while one runs).
  Q_INVOKABLE void acknowledge();

 Q_SIGNALS:
  void changed();

 private:
  void follow();
  SyncStripLook look() const;

  QPointer<BackgroundSyncService> service_;
  BackgroundSyncStatus status_;
  std::optional<SyncStripTone> tone_;
  QString line_;
};
