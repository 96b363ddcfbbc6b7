#pragma once
// Start-up in its fixed order. Every step's failure is caught and logged so that no early error can skip
// the database check; the check decides between the normal app, the unreadable-database screen and the
// error screen. Steps are replaceable so a test can make any of them fail.
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <qcoro/qcorotask.h>

class AppWindow;
class QCoreApplication;

enum class DatabaseCheck { Readable, Unreadable, Failed };

class AppStartup {
 public:
  // The steps, in the order they run; each body is the program's own, and a test derives and overrides the
  // ones it makes fail or record.
  class Steps {
   public:
    Steps() = default;
    virtual ~Steps() = default;
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;

    virtual QCoro::Task<void> initTray(bool hidden);  // given the start-hidden flag
    virtual QCoro::Task<void> installTls();
    virtual void installHooks();  // the cloud client's session and answer hooks
    virtual QCoro::Task<void> loadConfig();
    virtual QCoro::Task<void> restoreDateRange();
    virtual void startBackground(bool hidden);  // autostart, update service: not waited for
    virtual QCoro::Task<void> verifyDatabase();  // throws when the app database cannot be read
    virtual QCoro::Task<void> authInit();
    virtual QCoro::Task<void> checkSecureStore();  // says so when the sign-in cannot be kept on this system
    virtual void installSessionHandlers();
    virtual void loadDeviceName();  // not waited for
    virtual QCoro::Task<void> loadFontScale();
    virtual QCoro::Task<void> loadTheme();
    virtual QCoro::Task<void> initNotifications();
    virtual QCoro::Task<void> firebase();
    virtual void installTelemetry();
    virtual QCoro::Task<void> analytics();
  };
  using StepsPtr = std::shared_ptr<Steps>;

  static inline const QString kNoSecureStoreNotice = QStringLiteral(
      "This computer has no secure store running, so Velmora cannot keep you signed in: you will need to sign "
      "in again each time it starts.");

  static bool shouldStartHidden(const QStringList& arguments);

  // Runs start-up and gives the id of the first screen: the splash, the unreadable-database screen or the
  // error screen.
  static QCoro::Task<QString> run(QStringList arguments, StepsPtr steps);
  // The steps after a passed database check (also run after a reset of an unreadable database).
  static QCoro::Task<void> afterCheck(StepsPtr steps);
  // How a failed check is read: only a file that is not a database, is corrupt or lacks its tables is
  // unreadable; anything else (no permission, disk full, busy) is not something a reset mends.
  static DatabaseCheck classify(const std::exception_ptr& error);
  static bool started() { return started_; }
  // Another device signed this one out: sign out, the sign-in screen alone, then say why.
  static QCoro::Task<void> signOutRevokedDevice();
  static void resetForTest() { started_ = false; }
  // A browser sign-in brings `window` forward when the browser hands back (shown, even from the tray, then
  // focused); a failure to do so is ignored. The window must outlive the program's sign-ins.
  static void bringWindowForwardOnBrowserSignIn(AppWindow* window);
  // The program's last step once its event loop has ended: the GST engine is stopped, waiting at most 3 s.
  static QCoro::Task<void> beforeExit();
  // The program's event loop until it quits, by its own quit or by SIGTERM or SIGINT, then beforeExit();
  // gives the loop's exit code.
  static int runUntilQuit(QCoreApplication& app);
  // A command-line run (--full-sync, --clean-up) to its end: its exit code (1 should it fail in a way it
  // did not turn into a code), its output flushed, then what the event loop's end would wait for (the
  // TLS roots' worker, beforeExit()), since these runs never enter that loop.
  static int runCommand(QCoro::Task<int> command);

 private:
  static inline bool started_ = false;
};
