#pragma once
// What the tray and the updater need of the sync engine: the auto-sync switch and interval, the
// sync-running flag, and the three tray actions. The sync engine provides the real one; until it is
// linked, the tray shows background sync as off and nothing running.
#include <QObject>
#include <qcoro/qcorotask.h>

class TraySyncLink : public QObject {
  Q_OBJECT
 public:
  virtual bool autoSyncEnabled() const = 0;
  virtual int intervalMinutes() const = 0;  // 1..1440
  virtual bool syncRunning() const = 0;
  virtual QCoro::Task<void> enable(int minutes) = 0;
  virtual QCoro::Task<void> disable() = 0;
  // One forced auto-sync tick; completes when it is over.
  virtual QCoro::Task<void> syncNow() = 0;

  static TraySyncLink& instance();
  // Caller keeps ownership; nullptr restores the idle one.
  static void setInstance(TraySyncLink* link);
  // Emits linked() whenever another link is installed.
  static class TraySyncLinkHub& hub();

 Q_SIGNALS:
  // The configuration or the running flag changed.
  void changed();
};

class TraySyncLinkHub : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void linked();
};

// No sync engine linked: auto-sync off, nothing running, actions do nothing.
class IdleTraySync final : public TraySyncLink {
  Q_OBJECT
 public:
  bool autoSyncEnabled() const override { return false; }
  int intervalMinutes() const override { return 10; }
  bool syncRunning() const override { return false; }
  QCoro::Task<void> enable(int) override { co_return; }
  QCoro::Task<void> disable() override { co_return; }
  QCoro::Task<void> syncNow() override { co_return; }
};

class FakeTraySync final : public TraySyncLink {
  Q_OBJECT
 public:
  bool autoSyncEnabled() const override { return enabled; }
  int intervalMinutes() const override { return minutes; }
  bool syncRunning() const override { return running; }
  QCoro::Task<void> enable(int m) override;
  QCoro::Task<void> disable() override;
  QCoro::Task<void> syncNow() override;
  void setRunning(bool r) {
    running = r;
    Q_EMIT changed();
  }

  bool enabled = true;
  int minutes = 10;
  bool running = false;
  int syncNowCalls = 0;
  bool runningDuringSyncNow = false;
};
