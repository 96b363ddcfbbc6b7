// The launcher with real processes, sockets and time: a `gst_engine` folder whose node.exe is a script that
// starts the engine stand-in, the way `make run` lays it out.
#include "services/gst_engine/gst_engine_launcher.h"

#include "core/log.h"
#include "platform/port_probe.h"
#include "platform/secure_store.h"
#include "services/api/http_transport.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using gst_engine::GstEngineLauncher;
using testing_support::run;

namespace gst_engine_launcher_real_test {

void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

quint16 freePort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

class GstEngineLauncherReal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    const QString engine = tmp.filePath("app/gst_engine");
    write(engine + "/server.js", "// the engine's script\n");
    write(engine + "/node_modules/puppeteer/package.json", "{}\n");
    write(engine + "/chrome/chrome/win64-1/chrome-win64/chrome.exe", "");
    // Started as `node.exe server.js`: says where and how it was started, then becomes the stand-in.
    write(engine + "/node.exe",
          "#!/bin/sh\n"
          "echo \"started in $(pwd) with $* headful=$GST_HEADFUL on $HOST:$PORT\"\n"
          "exec '" VELMORA_GST_ENGINE_STANDIN "'\n");
    QFile::setPermissions(engine + "/node.exe", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    port = freePort();
    GstEngineLauncher::Options o;
    o.port = port;
    o.executableDir = tmp.filePath("app");
    o.currentDir = tmp.filePath("app");
    o.appSupportRoot = [this] { return tmp.filePath("support"); };
    launcher = std::make_unique<GstEngineLauncher>(o);
  }

  void TearDown() override {
    if (launcher) run(launcher->stop());
  }

  bool waitUntil(const std::function<bool()>& done, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
  }

  bool portOpen() { return run(PortProbe::instance().canConnect(QStringLiteral("127.0.0.1"), port, 700ms)); }

  QTemporaryDir tmp;
  MemorySecureStore store;
  ScopedSecureStore scopedStore{store};
  quint16 port = 0;
  std::unique_ptr<GstEngineLauncher> launcher;
};

TEST_F(GstEngineLauncherReal, StartsTheEngineWithItsEnvironmentRestartsItAndStopsIt) {
  vlog::Capture lines;
  run(launcher->ensureRunning());
  ASSERT_TRUE(launcher->holdsProcess());
  const QString engine = tmp.filePath("app/gst_engine");
  EXPECT_TRUE(waitUntil([&] { return launcher->log().size() >= 2; }));
  EXPECT_TRUE(launcher->log().contains(
      QStringLiteral("started in %1 with server.js headful=1 on 127.0.0.1:%2").arg(engine).arg(port)))
      << launcher->log().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(
      launcher->log().contains(QStringLiteral("GST engine stand-in listening on http://127.0.0.1:%1").arg(port)))
      << launcher->log().join(QLatin1Char('\n')).toStdString();

  // The client reaches it with the launcher's secret; what it saves lands in the state folder.
  gst_engine::GstScraperService client(std::make_shared<QtHttpTransport>(), *launcher);
  gst_engine::GstSaveCompany company;
  company.companyId = QStringLiteral("Sharma Traders");
  company.gstin = QStringLiteral("27AAPFU0939F1ZV");
  company.username = QStringLiteral("sharma_gst");
  company.password = QStringLiteral("not kept");
  company.authMode = QStringLiteral("portal");
  run(client.saveCompany(company));
  const QString companiesFile = tmp.filePath("support/gst/companies.json");
  ASSERT_TRUE(QFileInfo::exists(companiesFile));
  EXPECT_EQ(run(client.companies()).size(), 1u);

  // Without the secret the engine refuses, health included.
  const HttpReply refused = run(
      QtHttpTransport().get(HttpRequest{QUrl(QStringLiteral("http://127.0.0.1:%1/health").arg(port)), {}, {}, 5000ms}));
  EXPECT_EQ(refused.status, 401);

  // Killed from outside, it comes back after 2 s with a new secret, and the client follows.
  const QByteArray firstSecret = launcher->secret();
  const qint64 pid = launcher->enginePid();
  ASSERT_GT(pid, 0);
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  ASSERT_TRUE(waitUntil([&] { return lines.contains(QStringLiteral("[GST ENGINE] [engine restarted]")); }));
  EXPECT_TRUE(lines.contains(QStringLiteral("[GST ENGINE] [restarting engine in 2s, attempt 1 of 3]")));
  EXPECT_NE(launcher->enginePid(), pid);
  EXPECT_NE(launcher->secret(), firstSecret);
  EXPECT_EQ(run(client.companies()).size(), 1u);

  // Stopped: the process is gone and the port free; no restart follows.
  const qint64 second = launcher->enginePid();
  run(launcher->stop());
  EXPECT_FALSE(launcher->holdsProcess());
  EXPECT_NE(::kill(static_cast<pid_t>(second), 0), 0);
  EXPECT_FALSE(portOpen());
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 2500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(portOpen());
  EXPECT_FALSE(launcher->holdsProcess());
}

TEST_F(GstEngineLauncherReal, ARuntimeThatWillNotRunSaysSo) {
  QFile::setPermissions(tmp.filePath("app/gst_engine/node.exe"), QFile::ReadOwner | QFile::WriteOwner);
  QElapsedTimer t;
  t.start();
  try {
    run(launcher->ensureRunning());
    ADD_FAILURE() << "started";
  } catch (const gst_engine::GstEngineStartException& e) {
    EXPECT_TRUE(e.userMessage().startsWith(QStringLiteral("Could not start the GST engine: ")))
        << e.userMessage().toStdString();
    EXPECT_GT(e.userMessage().size(), 40);
  }
  EXPECT_LT(t.elapsed(), 5000) << "said at once, not after a start's time-out";
  EXPECT_FALSE(launcher->holdsProcess());
  EXPECT_TRUE(store.values().isEmpty());
}

TEST_F(GstEngineLauncherReal, SignOutStopsTheEngineAndDeletesItsState) {
  run(launcher->ensureRunning());
  gst_engine::GstScraperService client(std::make_shared<QtHttpTransport>(), *launcher);
  gst_engine::GstSaveCompany company;
  company.companyId = QStringLiteral("Mehta Steel");
  company.authMode = QStringLiteral("portal");
  run(client.saveCompany(company));
  ASSERT_TRUE(QFileInfo::exists(tmp.filePath("support/gst/companies.json")));
  const qint64 pid = launcher->enginePid();

  EXPECT_TRUE(run(launcher->deletePortalDataForSignOut()).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(tmp.filePath("support/gst")));
  EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);
  EXPECT_FALSE(portOpen());
  EXPECT_TRUE(store.values().isEmpty()) << "the secret goes with its engine";
}

TEST_F(GstEngineLauncherReal, AnEngineOfOursFromAnEarlierRunIsAdoptedWithItsKeptSecret) {
  run(launcher->ensureRunning());
  const qint64 pid = launcher->enginePid();
  // The app ends without stopping it (a crash): a new launcher finds its secret in the store.
  GstEngineLauncher::Options o;
  o.port = port;
  o.executableDir = tmp.filePath("app");
  o.appSupportRoot = [this] { return tmp.filePath("support"); };
  GstEngineLauncher next(o);
  run(next.ensureRunning());
  EXPECT_FALSE(next.holdsProcess());
  EXPECT_EQ(next.secret(), launcher->secret());
  EXPECT_EQ(::kill(static_cast<pid_t>(pid), 0), 0) << "still the same engine";

  // Without the kept secret it is not adopted: the start finds the port taken by something that will not
  // answer, and (no netstat here) goes on to start another engine, which cannot have the port.
  run(store.remove(QStringLiteral("gst_engine_secret")));
  GstEngineLauncher stranger(o);
  EXPECT_THROW(run(stranger.ensureRunning()), gst_engine::GstEngineStartException);
  EXPECT_TRUE(stranger.secret().isEmpty() || stranger.secret() != launcher->secret());
  EXPECT_TRUE(
      stranger.log().contains(QStringLiteral("[port %1 is busy but its owner could not be identified]").arg(port)))
      << stranger.log().join(QLatin1Char('\n')).toStdString();
}

}  // namespace gst_engine_launcher_real_test
