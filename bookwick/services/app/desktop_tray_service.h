#pragma once
// The desktop keeps running in the tray so background sync can read Tally: the tray icon, its tooltip
// and menu, closing the window hides it (unless running in the background is off), and the one
// orderly way to quit.
#include "platform/desktop/tray_icon.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <qcoro/qcorotask.h>

class AppWindow;
class AppUpdateService;

class DesktopTrayService : public QObject {
  Q_OBJECT
 public:
  explicit DesktopTrayService(QObject* parent = nullptr);
  static DesktopTrayService& instance();

  // "--background" or "--tray", exact and whole.
  static bool shouldStartHidden(const QStringList& arguments);
  // "minute", "hour", "2 hours", "90 minutes".
  static QString every(int minutes);

  // The window this service drives; set before initialize.
  void setWindow(AppWindow* window) { window_ = window; }
  // The updater asked on close and on quit (the process one when not set).
  void setUpdater(AppUpdateService* updater) { updater_ = updater; }

  QCoro::Task<void> initialize(bool startHidden);
  QCoro::Task<void> refresh();
  QCoro::Task<void> showWindow();
  QCoro::Task<bool> isWindowHidden();
  QCoro::Task<void> quit();

  // Listener operations.
  void onWindowClose();
  void onWindowEvent(const QString& name);
  void onTrayMenuItemClick(const QString& key);

  bool initialised() const { return initialised_; }
  bool quitting() const { return quitting_; }
  // What the tray shows now.
  const QList<TrayMenuItem>& menu() const { return menu_; }
  const QString& toolTip() const { return toolTip_; }

  static QString iconPath();

 Q_SIGNALS:
  // A close request has been handled (hidden, or quit started).
  void closeHandled();

 private:
  QCoro::Task<void> handleClose();
  QCoro::Task<void> syncNowStep();
  QCoro::Task<void> toggleAutoSync();
  AppUpdateService& updater();
  // Follows the sync link in place now (the sync engine may link itself after the tray started).
  void listenToSync();
  QMetaObject::Connection syncConnection_;

  AppWindow* window_ = nullptr;
  AppUpdateService* updater_ = nullptr;
  bool initialised_ = false;
  bool quitting_ = false;
  QList<TrayMenuItem> menu_;
  QString toolTip_;
};
