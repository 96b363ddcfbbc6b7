// The launcher with real processes, sockets and time: a `gst_engine` folder whose node.exe is a script that
// starts the engine stand-in, the way `make run` lays it out.
#include "services/gst_engine/gst_engine_launcher.h"

#include "core/log.h"
#include "platform/port_owner.h"
#include "platform/port_probe.h"
#include "platform/secure_store.h"
#include "services/api/http_transport.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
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

// A program that took the engine's port: it answers every request with 200 {"ok":true} and keeps every
// byte it was sent.
class Squatter {
 public:
  explicit Squatter(quint16 port) {
    listening = server_.listen(QHostAddress::LocalHost, port);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
          const QByteArray bytes = s->readAll();
          received += bytes;
          QByteArray& head = heads_[s];
          head += bytes;
          if (!head.contains("\r\n\r\n")) return;
          head.clear();
          s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n\r\n{\"ok\":true}");
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] {
          heads_.remove(s);
          s->deleteLater();
        });
      }
    });
  }
  bool listening = false;
  QByteArray received;

 private:
  // Before the server: a socket still open when the server goes reports its end here as it goes.
  QHash<QTcpSocket*, QByteArray> heads_;
  QTcpServer server_;
};

// The port's owner as the system tells it for another user's program: not at all.
class UnknownOwners final : public PortOwners {
 public:
  QCoro::Task<std::optional<qint64>> listenerPid(quint16) override { co_return std::nullopt; }
  QCoro::Task<ProcessDetails> details(qint64) override { co_return ProcessDetails{}; }
};

class GstEngineLauncherReal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    const QString engine = tmp.filePath("app/gst_engine");
    write(engine + "/server.js", "// the engine's script\n");
    write(engine + "/node_modules/puppeteer/package.json", "{}\n");
    write(engine + "/chrome/chrome/win64-1/chrome-win64/chrome.exe", "");
    writeNode();
    port = freePort();
    launcher = std::make_unique<GstEngineLauncher>(options());
  }

  // Started as `node.exe server.js`: says where and how it was started, then becomes the stand-in, under
  // the name it was started as (as `make run` does).
  void writeNode() {
    const QString node = tmp.filePath("app/gst_engine/node.exe");
    write(node, QByteArray("#!/usr/bin/env bash\n"
                           "echo \"started in $(pwd) with $* headful=$GST_HEADFUL on $HOST:$PORT\"\n"
                           "exec -a \"$0\" '" VELMORA_GST_ENGINE_STANDIN "' \"$@\"\n"));
    QFile::setPermissions(node, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  GstEngineLauncher::Options options() {
    GstEngineLauncher::Options o;
    o.port = port;
    o.executableDir = tmp.filePath("app");
    o.appSupportRoot = [this] { return tmp.filePath("support"); };
    return o;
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
  // The app ends without stopping it (a crash): a new launcher finds its secret in the store, and the
  // port's holder is the engine of its own folder.
  GstEngineLauncher next(options());
  run(next.ensureRunning());
  EXPECT_FALSE(next.holdsProcess());
  EXPECT_EQ(next.secret(), launcher->secret());
  EXPECT_EQ(::kill(static_cast<pid_t>(pid), 0), 0) << "still the same engine";
  EXPECT_EQ(next.log(), QStringList{});
}

// A program on the port started with our engine's very command line (its image is another program): a
// command line is whoever started it's choice. It is asked only the challenge, which it cannot answer
// without the secret; it gets neither the kept secret nor anything else, and it is left running.
TEST_F(GstEngineLauncherReal, EngineProvesItselfByTheSecret) {
  const QString node = tmp.filePath("app/gst_engine/node.exe");
  for (const bool keptSecret : {true, false}) {
    SCOPED_TRACE(keptSecret ? "a secret kept from an earlier run" : "no secret kept");
    QProcess squatter;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PORT"), QString::number(port));
    env.insert(QStringLiteral("VELMORA_GST_ENGINE_SECRET"), QStringLiteral("the-squatters-own"));
    squatter.setProcessEnvironment(env);
    squatter.setWorkingDirectory(tmp.filePath("app/gst_engine"));
    squatter.setProcessChannelMode(QProcess::MergedChannels);
    squatter.start(QStringLiteral("/bin/bash"),
                   {QStringLiteral("-c"), QStringLiteral("exec -a \"$0\" \"$1\" server.js"), node,
                    QStringLiteral(VELMORA_GST_ENGINE_STANDIN)});
    ASSERT_TRUE(squatter.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return portOpen(); }));
    const ProcessDetails seen = run(PortOwners::instance().details(squatter.processId()));
    ASSERT_TRUE(seen.commandLine.startsWith(node + " server.js")) << seen.commandLine.toStdString();

    if (keptSecret) run(store.write(QStringLiteral("gst_engine_secret"), QStringLiteral("left-by-a-crash")));
    GstEngineLauncher l(options());
    gst_engine::GstScraperService client(std::make_shared<QtHttpTransport>(), l);
    gst_engine::GstSaveCompany company;
    company.companyId = QStringLiteral("Sharma Traders");
    company.username = QStringLiteral("sharma_gst");
    company.password = QStringLiteral("portal-pass-771");
    company.authMode = QStringLiteral("portal");
    EXPECT_FALSE(run(client.startEngine()));
    EXPECT_EQ(client.engineError(), GstEngineLauncher::portTakenMessage(port, QStringLiteral("velmora_gst_engine_standin"),
                                                                        squatter.processId()));
    EXPECT_THROW(run(client.saveCompany(company)), gst_engine::GstEngineStartException);
    EXPECT_THROW(run(client.saveApiKey(QStringLiteral("provider-key-4417"), QStringLiteral("provider-secret-99"))),
                 gst_engine::GstEngineStartException);
    EXPECT_FALSE(l.holdsProcess());
    EXPECT_TRUE(l.secret().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return store.values().isEmpty(); })) << "the kept secret is forgotten unsent";
    run(l.stop());

    // Still running, and it was sent nothing it refused: no secret, no company, no key.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(squatter.state(), QProcess::Running);
    EXPECT_EQ(::kill(static_cast<pid_t>(squatter.processId()), 0), 0);
    squatter.kill();
    squatter.waitForFinished(5000);
    const QString said = QString::fromUtf8(squatter.readAll());
    EXPECT_FALSE(said.contains(QLatin1String("[refused"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QLatin1String("left-by-a-crash")));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("support/gst/companies.json")));
    ASSERT_TRUE(waitUntil([&] { return !portOpen(); }));
  }
}

// An engine of ours from an earlier run whose secret was lost: nothing shows it is ours, so it is neither
// adopted nor stopped.
TEST_F(GstEngineLauncherReal, AnEngineThatCannotBeShownOursIsNotAdopted) {
  run(launcher->ensureRunning());
  ASSERT_TRUE(launcher->holdsProcess()) << "the engine we started is ours by its id";
  const qint64 pid = launcher->enginePid();
  run(store.remove(QStringLiteral("gst_engine_secret")));
  GstEngineLauncher next(options());
  try {
    run(next.ensureRunning());
    ADD_FAILURE() << "adopted";
  } catch (const gst_engine::GstEngineStartException& e) {
    EXPECT_EQ(e.userMessage(), QStringLiteral("Another program is using port %1 (velmora_gst_engine_standin, PID %2). "
                                              "The GST engine needs that port. Close that program and try again.")
                                   .arg(port)
                                   .arg(pid));
  }
  EXPECT_TRUE(next.secret().isEmpty());
  run(next.stop());
  EXPECT_EQ(::kill(static_cast<pid_t>(pid), 0), 0) << "and the engine left alone";
  EXPECT_TRUE(launcher->holdsProcess());
}

TEST_F(GstEngineLauncherReal, EngineLauncherRefusesAPortItDidNotStart) {
  gst_engine::GstSaveCompany company;
  company.companyId = QStringLiteral("Sharma Traders");
  company.gstin = QStringLiteral("27AAPFU0939F1ZV");
  company.username = QStringLiteral("sharma_gst");
  company.password = QStringLiteral("portal-pass-771");
  company.authMode = QStringLiteral("portal");
  company.keepSaved = true;
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  const struct {
    const char* path;
    bool keptSecret;
    bool ownerKnown;
    QString failure;
  } cases[] = {
      // A secret left by a run that ended without stopping its engine; the port's holder is this test
      // program, which the system names.
      {"kept secret", true, true,
       QStringLiteral("Another program is using port %1 (%2, PID %3). The GST engine needs that port. Close that "
                      "program and try again.")
           .arg(port)
           .arg(program)
           .arg(QCoreApplication::applicationPid())},
      // No kept secret, and a holder the system cannot name (another user's program).
      {"owner unknown", false, false,
       QStringLiteral("Another program is using port %1. The GST engine needs that port. Close that program and "
                      "try again.")
           .arg(port)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Squatter squatter(port);
    ASSERT_TRUE(squatter.listening);
    UnknownOwners unknown;
    std::optional<ScopedPortOwners> unknownOwners;
    if (!c.ownerKnown) unknownOwners.emplace(unknown);
    if (c.keptSecret) run(store.write(QStringLiteral("gst_engine_secret"), QStringLiteral("left-by-a-crash")));
    GstEngineLauncher l(options());
    gst_engine::GstScraperService client(std::make_shared<QtHttpTransport>(), l);

    EXPECT_FALSE(run(client.startEngine()));
    EXPECT_EQ(client.engineError(), c.failure);
    EXPECT_EQ(l.lastError(), c.failure);
    EXPECT_TRUE(client.engineErrorForUser().startsWith(QStringLiteral("Another program is using port %1 ").arg(port)))
        << client.engineErrorForUser().toStdString();
    EXPECT_THROW(run(client.saveCompany(company)), gst_engine::GstEngineStartException);
    EXPECT_THROW(run(client.saveApiKey(QStringLiteral("provider-key-4417"), QStringLiteral("provider-secret-99"))),
                 gst_engine::GstEngineStartException);
    EXPECT_FALSE(l.holdsProcess());
    EXPECT_TRUE(l.secret().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return store.values().isEmpty(); }));
    // Let anything still on its way arrive: the holder got no secret and no request but, with a secret
    // kept, the challenge that carries none.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const int requests = int(squatter.received.count("HTTP/1.1\r\n"));
    EXPECT_EQ(requests, c.keptSecret && c.ownerKnown ? 1 : 0) << squatter.received.toStdString();
    if (requests) EXPECT_TRUE(squatter.received.startsWith("GET /handshake ")) << squatter.received.toStdString();
    EXPECT_FALSE(squatter.received.contains("X-Velmora-Engine-Secret"));
    EXPECT_FALSE(squatter.received.contains("left-by-a-crash"));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("support/gst/companies.json")));
  }

  // Once the port is free, the next try starts our own engine.
  run(launcher->ensureRunning());
  EXPECT_TRUE(launcher->holdsProcess());
}

}  // namespace gst_engine_launcher_real_test
