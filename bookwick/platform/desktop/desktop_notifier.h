#pragma once
// Desktop notifications (toasts). The program shows a title and a body at once and never waits for the
// user. Where the system has no notification service, showing fails plainly.
#include <QList>
#include <QString>

struct LocalNotification {
  QString id;  // a fresh random version-4 UUID per notification
  QString title;
  QString body;
  bool silent = false;
};

class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  virtual void registerApp(const QString& appName, const QString& shortcutPolicy) = 0;
  // Throws VelmoraError when it cannot be shown.
  virtual void show(const LocalNotification& notification) = 0;

  static DesktopNotifier& instance();
  static void setInstance(DesktopNotifier* notifier);  // caller keeps ownership; nullptr restores the default
};

// Shows through the tray icon's balloon/notification, the one desktop notification channel Qt offers.
class TrayDesktopNotifier final : public DesktopNotifier {
 public:
  void registerApp(const QString& appName, const QString& shortcutPolicy) override;
  void show(const LocalNotification& notification) override;
};

class FakeDesktopNotifier final : public DesktopNotifier {
 public:
  void registerApp(const QString& appName, const QString& shortcutPolicy) override {
    registeredAs = appName;
    policy = shortcutPolicy;
  }
  void show(const LocalNotification& notification) override;
  QList<LocalNotification> shown;
  QString registeredAs;
  QString policy;
  // Titles whose showing fails.
  QList<QString> failFor;
  bool failAll = false;
};

class ScopedDesktopNotifier {
 public:
  explicit ScopedDesktopNotifier(DesktopNotifier& n) { DesktopNotifier::setInstance(&n); }
  ~ScopedDesktopNotifier() { DesktopNotifier::setInstance(nullptr); }
};
