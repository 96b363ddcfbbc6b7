#pragma once
// The desktop's analytics hooks: window shown and hidden, screen views, sign-in method, syncs. Every
// hook ends in `capture`, which sends nothing; a test may watch what would have been captured.
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

enum class SyncTrigger { manual, autoSync };

class ConnectorAnalytics {
 public:
  ConnectorAnalytics() = delete;

  static QCoro::Task<void> windowShown();
  static QCoro::Task<void> windowHidden();
  static QCoro::Task<void> noteScreen(QString name);
  static QCoro::Task<void> screenView(QString name);
  static QCoro::Task<void> recordLogin(QString method);
  static QCoro::Task<void> recordSyncStart();
  static QCoro::Task<void> recordSyncEnd();
  static QCoro::Task<void> recordSync();

  // Runs the work with the auto-sync trigger in force; the trigger is back to manual afterwards.
  template <typename T>
  static QCoro::Task<T> runAsAutoSync(std::function<QCoro::Task<T>()> work) {
    const SyncTrigger previous = trigger_;
    trigger_ = SyncTrigger::autoSync;
    struct Restore {
      SyncTrigger p;
      ~Restore() { trigger_ = p; }
    } restore{previous};
    co_return co_await work();
  }
  static SyncTrigger currentTrigger() { return trigger_; }

  // "full_sync, duration=42s" gives 42; anything else none.
  static std::optional<qint64> syncDurationSec(const QString& line);

  // The event sink: completes without sending anything.
  static QCoro::Task<void> capture(QString event, QVariantMap properties);

  // Sees every event handed to capture (tests); none by default.
  using Watcher = std::function<void(const QString& event, const QVariantMap& properties)>;
  static void setWatcher(Watcher watcher);
  // Back to the launch state: window not visible, no last screen, no sync start.
  static void resetForTest();

  static bool windowVisible() { return windowVisible_; }
  static std::optional<QString> lastScreen() { return lastScreen_; }

 private:
  static QCoro::Task<void> sendScreenView(QString name);
  static inline bool windowVisible_ = false;
  static inline std::optional<QString> lastScreen_;
  static inline std::optional<qint64> syncStartMs_;
  static inline SyncTrigger trigger_ = SyncTrigger::manual;
};
