/*
 * Runs the program's start with recorded steps and checks which steps ran, in what order, and
 * which screen id came back. The recorder writes into its fixture, while its database check works
 * on the fixture's real file, so a test picks the outcome by leaving that file good or filling it
 * with garbage. Other tests call the real steps for the secure store, a revoked device and the GST
 * engine, with fakes set as process-wide instances that have to be put back before they go out of
 * scope. The last pair starts this test program again as a child process and ends it with SIGTERM.
 */
#include "core/log.h"
#include "database/sqlite/sqlite_db.h"
#include "kits/base/navigator.h"
#include "kits/base/text_scale.h"
#include "screens/shell/app_startup.h"
#include "screens/shell/db_corrupt_screen_state.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/message_helper.h"
#include "platform/child_process.h"
#include "platform/port_owner.h"
#include "platform/port_probe.h"
#include "platform/secure_store.h"
#include "services/app/app_update_service.h"
#include "services/auth/account_deletion_service.h"
#include "services/auth/sign_out_wipe.h"
#include "services/gst_engine/gst_engine_launcher.h"
#include "shell_test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTcpServer>
#include <csignal>
#include <qcoro/qcorotimer.h>
#include <sqlite3.h>
#include <stdexcept>

namespace app_startup_test {

// Creates missing parent folders and replaces existing content. A failed ASSERT in here only
// leaves this helper: the calling test is marked failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Holds what the steps record, so a test can read it after the steps object is gone. The steps
// keep a reference back to the fixture and must not outlive it.
class AppStartupTest : public ShellFixture {
 protected:
  // Every step records its name; the ones named in `failing` throw.
  class RecordingSteps : public AppStartup::Steps {
   public:
    RecordingSteps(AppStartupTest& test, QStringList failing) : test_(test), failing_(std::move(failing)) {}
    // Records before it throws, so a failing step still shows up in `ran`. As this is a coroutine,
    // the exception is kept in the task and reaches the caller at its co_await, not at the call.
    QCoro::Task<void> initTray(bool hidden) override {
      test_.ran << QStringLiteral("tray");
      test_.trayHidden = hidden;
      if (failing_.contains(QStringLiteral("tray"))) throw std::runtime_error("no tray");
      co_return;
    }
    QCoro::Task<void> installTls() override { return step(QStringLiteral("tls")); }
    // A plain function: its exception leaves the call itself, with no task to carry it. Between
    // them the recorded steps make the start cope with both ways of failing.
    void installHooks() override { now(QStringLiteral("hooks")); }
    QCoro::Task<void> loadConfig() override { return step(QStringLiteral("config")); }
    QCoro::Task<void> restoreDateRange() override { return step(QStringLiteral("dateRange")); }
    void startBackground(bool hidden) override {
      test_.ran << QStringLiteral("background");
      test_.backgroundHidden = hidden;
      if (failing_.contains(QStringLiteral("background"))) throw std::runtime_error("autostart broke");
    }
    // Runs the real check on the fixture's database, so the file decides the result. `failing` is
    // not looked at here; naming "verify" in it has no effect.
    QCoro::Task<void> verifyDatabase() override {
      test_.ran << QStringLiteral("verify");
      auto job = test_.db->verify();
      co_await std::move(job);
    }
    QCoro::Task<void> authInit() override { return step(QStringLiteral("auth")); }
    QCoro::Task<void> checkSecureStore() override { return step(QStringLiteral("secureStore")); }
    void installSessionHandlers() override { now(QStringLiteral("sessionHandlers")); }
    void loadDeviceName() override { now(QStringLiteral("deviceName")); }
    QCoro::Task<void> loadFontScale() override { return step(QStringLiteral("fontScale")); }
    QCoro::Task<void> loadTheme() override { return step(QStringLiteral("theme")); }
    QCoro::Task<void> initNotifications() override { return step(QStringLiteral("notifications")); }
    QCoro::Task<void> firebase() override { return step(QStringLiteral("firebase")); }
    void installTelemetry() override { now(QStringLiteral("telemetry")); }
    QCoro::Task<void> analytics() override { return step(QStringLiteral("analytics")); }

   private:
    // Takes the name by value so that the coroutine frame owns it. The thrown text is built from
    // it, for example "broken tls", and the early-failure test searches the log for exactly that.
    QCoro::Task<void> step(QString name) {
      test_.ran << name;
      if (failing_.contains(name)) throw std::runtime_error(("broken " + name).toStdString());
      co_return;
    }
    void now(const QString& name) {
      test_.ran << name;
      if (failing_.contains(name)) throw std::runtime_error(("broken " + name).toStdString());
    }

    AppStartupTest& test_;
    QStringList failing_;
  };
  std::shared_ptr<RecordingSteps> recordingSteps(QStringList failing = {}) {
    return std::make_shared<RecordingSteps>(*this, std::move(failing));
  }
  // Clears the static start state first, so a test can start several times in a loop. It does not
  // clear `ran`: names pile up over several starts unless the test empties the list. The first
  // argument stands for the program name, as in argv.
  QString start(AppStartup::StepsPtr steps, QStringList args = {QStringLiteral("velmora")}) {
    AppStartup::resetForTest();
    return testing_support::run(AppStartup::run(args, steps));
  }

  // Names in the order the steps were entered, including those that then threw.
  QStringList ran;
  bool trayHidden = false;
  bool backgroundHidden = false;
};

// The ten steps that follow the database check, in order. The list serves as the expected order,
// as the set of steps to break, and as the names that must be missing when the database is
// unreadable.
const QStringList kAfterCheck{
    QStringLiteral("auth"),          QStringLiteral("secureStore"), QStringLiteral("sessionHandlers"),
    QStringLiteral("deviceName"),    QStringLiteral("fontScale"),   QStringLiteral("theme"),
    QStringLiteral("notifications"), QStringLiteral("firebase"),    QStringLiteral("telemetry"),
    QStringLiteral("analytics")};

TEST_F(AppStartupTest, RunsEveryStepInOrderAndOpensTheSplash) {
  EXPECT_EQ(start(recordingSteps()), ScreenIds::splash);
  // Compares the whole list, seven names up to "verify" plus the ten after it, so a missing,
  // repeated or swapped step fails the test.
  EXPECT_EQ(ran, QStringList({"tray", "tls", "hooks", "config", "dateRange", "background", "verify"}) + kAfterCheck);
  EXPECT_TRUE(AppStartup::started());
  EXPECT_FALSE(trayHidden);
}

TEST_F(AppStartupTest, HiddenStartReachesTheTrayAndTheBackgroundServices) {
  for (const char* flag : {"--tray", "--background"}) {
    // Reset for each flag; otherwise the second pass could succeed on the values left by the
    // first.
    trayHidden = backgroundHidden = false;
    EXPECT_EQ(start(recordingSteps(), {QStringLiteral("velmora"), QString::fromLatin1(flag)}), ScreenIds::splash);
    EXPECT_TRUE(trayHidden) << flag;
    EXPECT_TRUE(backgroundHidden) << flag;
  }
}

// No early failure may skip the check: with a good database every one still ends at the splash, and with
// a garbage one every one still ends at the unreadable-database screen without the later set-up.
TEST_F(AppStartupTest, EarlyFailuresNeverSkipTheDatabaseCheck) {
  // The six steps that run before "verify". Each is broken alone, once with a good database and
  // once with a garbage one.
  const QStringList early{"tray", "tls", "hooks", "config", "dateRange", "background"};
  for (const QString& broken : early) {
    // Without this, "verify" from an earlier pass would satisfy the check below.
    ran.clear();
    vlog::Capture log;
    EXPECT_EQ(start(recordingSteps({broken})), ScreenIds::splash) << broken.toStdString();
    EXPECT_TRUE(ran.contains(QStringLiteral("verify"))) << broken.toStdString();
    // The tray and background steps throw texts of their own; the others use the shared pattern,
    // so "config" is looked for as "broken config".
    const QString said = broken == QStringLiteral("tray")         ? QStringLiteral("[TRAY] init failed: no tray")
                         : broken == QStringLiteral("background") ? QStringLiteral("autostart broke")
                                                                  : QStringLiteral("broken ") + broken;
    EXPECT_TRUE(log.contains(said)) << broken.toStdString();
  }
  // Closed before the file is overwritten, so that no open connection still works with the earlier
  // content. The 4096 bytes of 'x' lack the header an SQLite file begins with.
  testing_support::run(db->close());
  writeFile(dbPath(), QByteArray(4096, 'x'));
  for (const QString& broken : early) {
    ran.clear();
    EXPECT_EQ(start(recordingSteps({broken})), ScreenIds::dbCorrupt) << broken.toStdString();
    for (const QString& later : kAfterCheck) EXPECT_FALSE(ran.contains(later)) << later.toStdString();
    EXPECT_FALSE(AppStartup::started());
  }
}

TEST_F(AppStartupTest, LaterFailuresAreIgnoredAndTheAppStillStarts) {
  EXPECT_EQ(start(recordingSteps(kAfterCheck)), ScreenIds::splash);
  // Skips the seven names from "tray" to "verify". The rest must equal the full list although
  // every one of those steps threw, which shows that each failure was contained separately.
  EXPECT_EQ(ran.mid(7), kAfterCheck);
  EXPECT_TRUE(AppStartup::started());
}

TEST(DatabaseCheckTest, OnlyAnUnreadableFileIsOfferedTheReset) {
  struct Case {
    std::exception_ptr error;
    DatabaseCheck check;
  };
  // The first three errors speak about the content of the file, a missing table included. The
  // others can happen to a healthy file, for instance when the disk is full or another connection
  // holds a lock, and offering a reset there could cost good data. SQLITE_IOERR_READ is an
  // extended code, 266, with the primary code 10 in its low byte, so a code outside the primary
  // range is covered too.
  const Case cases[] = {
      {std::make_exception_ptr(SqliteNotADatabaseError(SQLITE_NOTADB, QStringLiteral("file is not a database"))), DatabaseCheck::Unreadable},
      {std::make_exception_ptr(SqliteError(SQLITE_CORRUPT, QStringLiteral("malformed"))), DatabaseCheck::Unreadable},
      {std::make_exception_ptr(SqliteError(SQLITE_ERROR, QStringLiteral("no such table: companies"))), DatabaseCheck::Unreadable},
      {std::make_exception_ptr(SqliteError(SQLITE_CANTOPEN, QStringLiteral("unable to open"))), DatabaseCheck::Failed},
      {std::make_exception_ptr(SqliteError(SQLITE_IOERR_READ, QStringLiteral("disk I/O error"))), DatabaseCheck::Failed},
      {std::make_exception_ptr(SqliteError(SQLITE_FULL, QStringLiteral("disk full"))), DatabaseCheck::Failed},
      {std::make_exception_ptr(SqliteError(SQLITE_BUSY, QStringLiteral("locked"))), DatabaseCheck::Failed},
      {std::make_exception_ptr(std::runtime_error("anything else")), DatabaseCheck::Failed},
  };
  for (const Case& c : cases) EXPECT_EQ(AppStartup::classify(c.error), c.check);
}

TEST_F(AppStartupTest, ACheckThatFailsForAnotherReasonShowsTheErrorScreen) {
  class CannotOpenSteps final : public RecordingSteps {
   public:
    using RecordingSteps::RecordingSteps;
    QCoro::Task<void> verifyDatabase() override {
      throw SqliteError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
      // Not reached, but it makes the function a coroutine. Without it the exception would leave
      // the call directly instead of travelling in the task as the real check's does.
      co_return;
    }
  };
  EXPECT_EQ(start(std::make_shared<CannotOpenSteps>(*this, QStringList())), ScreenIds::appError);
  ASSERT_NE(loadRoot(), nullptr);
  openScreen(ScreenIds::appError);
  EXPECT_EQ(textOf(QStringLiteral("appErrorTitle")), QStringLiteral("Something went wrong on this screen"));
}

// A garbage tally_clone.db: only the unreadable-data screen; Reset asks first, then removes the database
// and its side files (and nothing else) and the splash runs again.
TEST_F(AppStartupTest, GarbageDatabaseShowsOnlyTheResetScreenAndResetRemovesOnlyItsFiles) {
  testing_support::run(db->close());
  // 51 characters repeated 100 times give 5100 bytes, so the file is neither empty nor cut short
  // within its header.
  writeFile(dbPath(), QByteArray("this is not a database, just text that fills a page").repeated(100));
  writeFile(dbPath() + QStringLiteral("-wal"), "wal");
  writeFile(dbPath() + QStringLiteral("-journal"), "journal");
  // Two files that must survive: one in a subfolder, and one whose name merely begins with the
  // database's name, which a delete by prefix or wildcard would take along.
  const QString copy = home->path() + QStringLiteral("/company_data/company_abc.db");
  const QString neighbour = home->path() + QStringLiteral("/tally_clone.db.bak");
  writeFile(copy, "copy");
  writeFile(neighbour, "backup");

  const QString first = start(recordingSteps());
  ASSERT_EQ(first, ScreenIds::dbCorrupt);
  services.splashDelay = std::chrono::milliseconds(60000);  // the splash stays to be seen
  EXPECT_FALSE(ran.contains(QStringLiteral("auth")));

  // Takes the place of the work done after a reset and counts its runs, so the test can show that
  // it happens once.
  class CountedAfterReset final : public DbCorruptAfterReset {
   public:
    QCoro::Task<void> run() override {
      ++runs;
      co_return;
    }
    int runs = 0;
  };
  // Shared, so the count can still be read here after the screen has used the object. It is set
  // before the page opens and well before the confirming press.
  const auto afterReset = std::make_shared<CountedAfterReset>();
  DbCorruptScreenState::setAfterReset(afterReset);
  ASSERT_NE(loadRoot(), nullptr);
  QObject* page = openScreen(first);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(textOf(QStringLiteral("dbCorruptTitle")), QStringLiteral("Local data is unreadable"));
  EXPECT_TRUE(textOf(QStringLiteral("dbCorruptText")).startsWith(QStringLiteral("Velmora couldn't open its local database.")));
  QObject* button = findOnPage(QStringLiteral("resetLocalDataButton"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Navigator::instance().depth(), 1) << "nothing but this screen";
  harness->savePng(QStringLiteral("db_corrupt"));

  // The first press only asks.
  QMetaObject::invokeMethod(button, "tapped");
  harness->settle();
  EXPECT_NE(findOnPage(QStringLiteral("resetConfirmation")), nullptr);
  EXPECT_TRUE(QFile::exists(dbPath()));
  QMetaObject::invokeMethod(findOnPage(QStringLiteral("resetCancelButton")), "tapped");
  harness->settle();
  EXPECT_EQ(findOnPage(QStringLiteral("resetConfirmation")), nullptr);
  EXPECT_TRUE(QFile::exists(dbPath()));

  // The same button is pressed again after Cancel, which shows that cancelling closes the question
  // and leaves the page usable.
  QMetaObject::invokeMethod(button, "tapped");
  harness->settle();
  harness->savePng(QStringLiteral("db_corrupt_confirm"));
  QMetaObject::invokeMethod(findOnPage(QStringLiteral("resetConfirmButton")), "tapped");
  // The reset goes on after the press returns, so the test waits for the splash before it looks at
  // the files.
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::splash; }));
  harness->settle();

  // Has to come before the verify() below, because opening the database creates its file again.
  for (const QString& suffix : DbCorruptScreenState::kSuffixes) EXPECT_FALSE(QFile::exists(dbPath() + suffix));
  EXPECT_TRUE(QFile::exists(copy)) << "the encrypted copies stay";
  EXPECT_TRUE(QFile::exists(neighbour)) << "only our own file names are removed";
  EXPECT_EQ(afterReset->runs, 1);
  // The fresh database opens and answers the check.
  EXPECT_NO_THROW(testing_support::run(db->verify()));
  // The hook is static; leaving it set would hand this counter to later tests in the same process.
  DbCorruptScreenState::setAfterReset(nullptr);
}

// The result lists only what was really deleted, main file first, so a second call finds nothing
// and returns an empty list without an error. An empty path has to be refused, since adding the
// suffixes to it would give bare names such as "-wal" in the working folder.
TEST(DbCorruptReset, DeletesTheFileAndTheSideFilesThatExistAndFailsLoudly) {
  testing_support::TempHome home;
  const QString path = home.path() + QStringLiteral("/tally_clone.db");
  writeFile(path, "x");
  writeFile(path + QStringLiteral("-wal"), "w");
  EXPECT_EQ(DbCorruptScreenState::deleteDatabaseFiles(path), QStringList({path, path + QStringLiteral("-wal")}));
  EXPECT_TRUE(DbCorruptScreenState::deleteDatabaseFiles(path).isEmpty());
  EXPECT_THROW(DbCorruptScreenState::deleteDatabaseFiles(QString()), std::exception);
  // A folder in the file's place cannot be removed as a file: the failure is reported, not hidden.
  QDir().mkpath(path);
  EXPECT_THROW(DbCorruptScreenState::deleteDatabaseFiles(path), std::exception);
}

TEST(TextScaleTest, FontScaleTimesSystemScaleWithinBounds) {
  EXPECT_DOUBLE_EQ(TextScale::effective(1.3, 2.0), 2.6);
  // 0.85 × 0.9 is 0.765, which is raised to the lower bound of 0.85.
  EXPECT_DOUBLE_EQ(TextScale::effective(0.85, 0.9), 0.85);
  EXPECT_DOUBLE_EQ(TextScale::effective(1.15, 1.0), 1.15);
  // A system scale of zero or NaN counts as 1.0. Zero is not simply multiplied and clamped, as
  // that would give 0.85 here.
  EXPECT_DOUBLE_EQ(TextScale::effective(1.0, 0.0), 1.0);
  EXPECT_DOUBLE_EQ(TextScale::effective(1.0, std::numeric_limits<double>::quiet_NaN()), 1.0);
}

// A keyring that answers on a later turn of the event loop, as the system's does.
class LaterSecureStore final : public SecureStore {
 public:
  // Keeps a reference only, so the wrapped store has to outlive this object.
  explicit LaterSecureStore(SecureStore& inner) : inner_(inner) {}
  // The sleep suspends the coroutine, so the caller gets back a task that is not finished yet. The
  // key is taken by value because it is needed after that suspension.
  QCoro::Task<std::optional<QString>> read(QString key) override {
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    co_return co_await inner_.read(std::move(key));
  }
  // Writing and removing add no delay of their own; only reading is made late.
  QCoro::Task<void> write(QString key, QString value) override { co_await inner_.write(std::move(key), std::move(value)); }
  QCoro::Task<void> remove(QString key) override { co_await inner_.remove(std::move(key)); }

 private:
  SecureStore& inner_;
};

TEST_F(AppStartupTest, TheSecureStoreCheckWaitsForAKeyringThatAnswersLater) {
  ASSERT_NE(loadRoot(), nullptr);
  MessageHelper::instance().clear();
  LaterSecureStore later(secrets);
  SecureStore::setInstance(&later);
  // The base class with the program's real steps, not the recorder.
  AppStartup::Steps steps;
  // A check that took the unfinished read for a failure would show its warning in one of these
  // runs, although the store does answer.
  for (int i = 0; i < 3; ++i) testing_support::run(steps.checkSecureStore());
  EXPECT_FALSE(MessageHelper::instance().showing()) << "a reachable store needs no word";
  // The wrapper passes the read on, so making the inner store fail also makes the late one fail.
  secrets.setFailing(true);
  testing_support::run(steps.checkSecureStore());
  EXPECT_EQ(MessageHelper::instance().kind(), QStringLiteral("warning"));
  MessageHelper::instance().clear();
  // `later` lives on this test's stack, so the instance has to point elsewhere before the test
  // ends.
  SecureStore::setInstance(&secrets);
}

TEST_F(AppStartupTest, ASystemWithoutASecureStoreIsToldOnTheScreen) {
  ASSERT_NE(loadRoot(), nullptr);
  // The message helper is shared by the whole process; a message left by an earlier test would
  // spoil the check that nothing is showing.
  MessageHelper::instance().clear();
  AppStartup::Steps steps;
  testing_support::run(steps.checkSecureStore());
  EXPECT_FALSE(MessageHelper::instance().showing()) << "a reachable store needs no word";

  secrets.setFailing(true);
  vlog::Capture log;
  testing_support::run(steps.checkSecureStore());
  harness->settle();
  QObject* bar = harness->find(QStringLiteral("snackBar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->property("visible").toBool());
  QObject* text = harness->find(QStringLiteral("snackBarText"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->property("text").toString(), AppStartup::kNoSecureStoreNotice);
  EXPECT_EQ(MessageHelper::instance().kind(), QStringLiteral("warning"));
  EXPECT_TRUE(log.contains(QStringLiteral("[AUTH] The secure store is not available on this system.")));
  harness->savePng(QStringLiteral("no_secure_store_notice"));
  MessageHelper::instance().clear();
}

TEST_F(AppStartupTest, RevokedDeviceSignsOutOpensSignInAloneAndSaysWhy) {
  // Captured by value as a shared pointer because the callback stays in `services`, which outlives
  // this function's locals.
  auto loggedOut = std::make_shared<int>(0);
  services.logout = [loggedOut]() -> QCoro::Task<void> {
    ++*loggedOut;
    co_return;
  };
  ASSERT_NE(loadRoot(), nullptr);
  openScreen(ScreenIds::appShell, {{QStringLiteral("isMobile"), false}});
  // Puts a second page on top of the shell, so that the depth of 1 further down proves that
  // earlier pages were removed.
  Navigator::instance().open(ScreenIds::universalVoucherDrilldown);
  bool done = false;
  // The coroutine reads its captures through the lambda object even after it has suspended. `run`
  // is therefore a named local that lives until `done` is set.
  auto run = [&]() -> QCoro::Task<void> {
    auto job = AppStartup::signOutRevokedDevice();
    co_await std::move(job);
    done = true;
  };
  // Started without waiting for its end: it finishes only once the notice is closed, and this test
  // closes the notice itself.
  auto task = run();
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::login; }));
  harness->settle();
  EXPECT_EQ(*loggedOut, 1);
  EXPECT_EQ(Navigator::instance().depth(), 1) << "every earlier page is gone";
  QObject* dialog = harness->find(QStringLiteral("noticeDialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->property("visible").toBool());
  EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Signed out"));
  EXPECT_EQ(dialog->property("text").toString(),
            QStringLiteral("This device was signed out from another device. Sign in again to continue."));
  harness->savePng(QStringLiteral("signed_out_notice"));
  EXPECT_FALSE(done) << "waits until the message is closed";
  Navigator::instance().closeNotice();
  ASSERT_TRUE(waitFor([&] { return done; }));
}

// The port is held while the engine started here runs, and the system names it as its holder.
class EnginePort final : public PortProbe, public PortOwners {
 public:
  explicit EnginePort(const FakeChildStarter& starter) : starter_(starter) {}
  QCoro::Task<bool> canConnect(QString, quint16, std::chrono::milliseconds) override { co_return running(); }
  // Gives the fake child's own process id while that child runs, so the answer agrees with
  // canConnect(). With no running child the port has no holder.
  QCoro::Task<std::optional<qint64>> listenerPid(quint16) override {
    if (!running()) co_return std::nullopt;
    co_return starter_.last()->processId();
  }
  QCoro::Task<ProcessDetails> details(qint64) override { co_return ProcessDetails{}; }

 private:
  // last() is null until a child has been started, so the port counts as free at first.
  bool running() const { return starter_.last() && starter_.last()->running(); }
  const FakeChildStarter& starter_;
};

// The program itself hands the GST engine to the sign-out wipe and stops it on the way out, not a test.
TEST_F(AppStartupTest, TheProgramStopsTheGstEngineAtExitAndDeletesItsDataAtSignOut) {
  const QString root = home->path();
  // The program files lie under app/. keep.txt lies in a gst_engine folder outside it, and is
  // checked again after the wipe.
  for (const QString& f : {QStringLiteral("app/gst_engine/server.js"), QStringLiteral("app/gst_engine/node.exe"),
                           QStringLiteral("app/gst_engine/node_modules/puppeteer/package.json"),
                           QStringLiteral("app/gst_engine/chrome/chrome/1/chrome-win64/chrome.exe"),
                           QStringLiteral("gst_engine/keep.txt")})
    writeFile(root + QLatin1Char('/') + f, "x");
  FakeChildStarter starter;
  // An engine that ignores its kill: the exit waits no longer than 3 s for it.
  starter.onStart = [](FakeChildProcess& c) { c.exitCodeOnKill = std::nullopt; };
  ScopedChildStarter scopedStarter(starter);
  // One object answers both as probe and as owner lookup, so the two cannot disagree about who
  // holds the port. It is declared before the launcher and so is destroyed after it.
  EnginePort port(starter);
  ScopedPortProbe scopedPort(port);
  ScopedPortOwners scopedOwners(port);
  gst_engine::GstEngineLauncher::Options o;
  o.executableDir = root + QStringLiteral("/app");
  // The reply follows the fake child: 200 with ok while it runs, 503 before the start and after
  // the end.
  o.httpGet = [&starter](HttpRequest) -> QCoro::Task<HttpReply> {
    const bool up = starter.last() && starter.last()->running();
    co_return HttpReply{up ? 200 : 503, "application/json", up ? R"({"ok":true})" : "{}"};
  };
  gst_engine::GstEngineLauncher launcher(o);
  gst_engine::GstEngineLauncher::setInstance(&launcher);

  // The program's real handlers are installed, so the exit and the wipe below use what the program
  // itself sets up.
  AppStartup::Steps().installSessionHandlers();
  testing_support::run(launcher.ensureRunning());
  ASSERT_TRUE(launcher.holdsProcess());
  QElapsedTimer t;
  t.start();
  testing_support::run(AppStartup::beforeExit());
  // The limit of 4500 ms leaves 1.5 s on top of the 3 s wait for an engine that does not react to
  // its kill.
  EXPECT_LT(t.elapsed(), 4500);
  EXPECT_GE(starter.last() ? starter.last()->kills : 0, 1);
  EXPECT_FALSE(launcher.holdsProcess());

  writeFile(root + QStringLiteral("/gst/companies.json"), "[]");
  writeFile(root + QStringLiteral("/gst/downloads/r.json"), "{}");
  QList<WipeStep> gstStep;
  // Picks a single step by name, so that the rest of the sign-out wipe does not run here. The size
  // check stops the test if the name matches no step or more than one.
  for (const WipeStep& step : SignOutWipe::defaultSteps())
    if (step.name == QStringLiteral("gst portal data")) gstStep << step;
  ASSERT_EQ(gstStep.size(), 1);
  EXPECT_TRUE(testing_support::run(SignOutWipe::run(gstStep)).isEmpty());
  // The folder names share a prefix: "gst" has to go while "gst_engine" stays.
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/gst")));
  EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/gst_engine/keep.txt")));

  // These hooks are static and outlive the test. They are emptied, and the launcher instance is
  // cleared, before the local launcher is destroyed.
  SignOutWipe::setDeleteGstPortalData({});
  SignOutWipe::setForgetAllCopies({});
  SignOutWipe::setDeleteSyncLog({});
  AccountDeletionService::setPurgeCompany({});
  AppUpdateService::instance().setStopGstEngine({});
  gst_engine::GstEngineLauncher::setInstance(nullptr);
}

// The program's own loop in a real process with a real engine: SIGTERM ends the loop, and the engine the
// program started is stopped on the way out instead of being left running.
constexpr const char* kSignalChildDir = "VELMORA_SIGNAL_TEST_DIR";

// Run only as the child of the test below, in its folder.
TEST(ProgramSignals, ChildRunsTheProgramLoopWithARealEngine) {
  // Doubles as the switch for this test: in an ordinary run the variable is unset and the test is
  // skipped.
  const QString dir = qEnvironmentVariable(kSignalChildDir);
  if (dir.isEmpty()) GTEST_SKIP() << "the child of ProgramSignals.SigtermStopsTheEngineTheProgramStarted";
  // An in-memory store keeps the child process away from the real keyring of the system.
  MemorySecureStore store;
  ScopedSecureStore scopedStore{store};
  gst_engine::GstEngineLauncher::Options o;
  o.port = static_cast<quint16>(qEnvironmentVariableIntValue("VELMORA_SIGNAL_TEST_PORT"));
  o.executableDir = dir + QStringLiteral("/app");
  o.appSupportRoot = [dir] { return dir + QStringLiteral("/support"); };
  gst_engine::GstEngineLauncher launcher(o);
  gst_engine::GstEngineLauncher::setInstance(&launcher);
  testing_support::run(launcher.ensureRunning());
  ASSERT_TRUE(launcher.holdsProcess());
  // The parent waits for this file, so it is written only once the engine is known to be running.
  writeFile(dir + QStringLiteral("/engine.pid"), QByteArray::number(launcher.enginePid()));
  const int code = AppStartup::runUntilQuit(*QCoreApplication::instance());
  // Written only if the loop returns. Had SIGTERM ended the process at once, the file would be
  // missing.
  writeFile(dir + QStringLiteral("/exited"), QByteArray::number(code));
  gst_engine::GstEngineLauncher::setInstance(nullptr);
}

TEST(ProgramSignals, SigtermStopsTheEngineTheProgramStarted) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString engine = tmp.filePath(QStringLiteral("app/gst_engine"));
  writeFile(engine + QStringLiteral("/server.js"), "// the engine's script\n");
  writeFile(engine + QStringLiteral("/node_modules/puppeteer/package.json"), "{}\n");
  writeFile(engine + QStringLiteral("/chrome/chrome/win64-1/chrome-win64/chrome.exe"), "");
  const QString node = engine + QStringLiteral("/node.exe");
  writeFile(node, "#!/usr/bin/env bash\nexec -a \"$0\" '" VELMORA_GST_ENGINE_STANDIN "' \"$@\"\n");
  // A newly written file is not executable, and the launcher could not start it as a program.
  QFile::setPermissions(node, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  quint16 port = 0;
  {
    // Port 0 lets the system choose a free port. The inner block closes the listener again, so the
    // engine can bind to that number.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kSignalChildDir), tmp.path());
  env.insert(QStringLiteral("VELMORA_SIGNAL_TEST_PORT"), QString::number(port));
  // The child's run folders inside this test's own, gone with it however the child ends.
  env.insert(QStringLiteral("TMPDIR"), tmp.path());
  // The child runs the one test its filter names, whichever share of the tests this run is.
  env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
  env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
  child.setProcessEnvironment(env);
  // The child's error output goes straight to this run's, while its standard output is kept for
  // the failure messages below.
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=ProgramSignals.ChildRunsTheProgramLoopWithARealEngine")});
  ASSERT_TRUE(child.waitForStarted(10000));

  const QString pidFile = tmp.filePath(QStringLiteral("engine.pid"));
  QElapsedTimer t;
  t.start();
  // Ends when the file appears, the child exits or 60 s have passed. Watching the child's state
  // saves the full minute when it fails early; waitForFinished(100) is the pause between looks.
  while (!QFileInfo::exists(pidFile) && child.state() == QProcess::Running && t.elapsed() < 60000)
    child.waitForFinished(100);
  ASSERT_TRUE(QFileInfo::exists(pidFile)) << child.readAllStandardOutput().toStdString();
  QFile f(pidFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const pid_t enginePid = static_cast<pid_t>(f.readAll().toLongLong());
  // Must come before any kill(): unreadable text converts to 0, and kill() with 0 or a negative
  // number addresses whole groups of processes instead of one.
  ASSERT_GT(enginePid, 0);
  // Signal 0 delivers nothing and only asks whether the process exists. Knowing that the engine is
  // alive now gives the same question after the exit its meaning.
  ASSERT_EQ(::kill(enginePid, 0), 0);

  ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
  // SIGTERM was sent to the child alone, so the engine's end has to come from the program's own
  // way out.
  ASSERT_TRUE(child.waitForFinished(30000));
  // The answer is stored before the clean-up kill, so a leftover engine is removed and still
  // reported below.
  const bool engineLeft = ::kill(enginePid, 0) == 0;
  if (engineLeft) ::kill(enginePid, SIGKILL);
  // Death by an unhandled signal would be CrashExit. The exit code of 0 adds that the child's own
  // assertions passed.
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
  EXPECT_TRUE(QFileInfo::exists(tmp.filePath(QStringLiteral("exited"))));
  EXPECT_FALSE(engineLeft);
}

}  // namespace app_startup_test
