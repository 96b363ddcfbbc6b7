// The launcher against a fake Windows: its folders and runtime, the port and who holds it, the engine's
// process, its health and the clock.
#include "services/gst_engine/gst_engine_launcher.h"

#include "core/clock.h"
#include "core/latch.h"
#include "core/log.h"
#include "platform/child_process.h"
#include "platform/port_owner.h"
#include "platform/port_probe.h"
#include "platform/process_runner.h"
#include "platform/secure_store.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>
#include <sys/stat.h>

using namespace std::chrono_literals;
using gst_engine::GstEngineLauncher;
using gst_engine::GstEngineStartException;
using testing_support::run;

namespace gst_engine_launcher_test {

// The secret an engine was started with: the first line of its standard input.
QByteArray secretOf(const ChildProcessRequest& r) { return r.standardInput.trimmed(); }

void touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

struct Layout {
  bool script = true;
  bool node = true;
  bool puppeteer = true;
  bool chrome = true;
};

void makeEngine(const QString& dir, Layout l = {}) {
  QDir().mkpath(dir);
  if (l.script) touch(dir + "/server.js");
  if (l.node) touch(dir + "/node.exe");
  if (l.puppeteer) touch(dir + "/node_modules/puppeteer/package.json");
  if (l.chrome) touch(dir + "/chrome/chrome/win64-131.0.6778.85/chrome-win64/chrome.exe");
}

// Sets environment variables for one scope and puts back what was there.
class ScopedEnv {
 public:
  void set(const char* name, const QString& value) {
    saved_.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
    qputenv(name, value.toUtf8());
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (std::get<2>(*it))
        qputenv(std::get<0>(*it), std::get<1>(*it));
      else
        qunsetenv(std::get<0>(*it));
    }
  }

 private:
  std::vector<std::tuple<const char*, QByteArray, bool>> saved_;
};

// Whatever holds the port: nothing, an engine answering health to one secret, a program that answers
// every request with {"ok":true}, or one that accepts connections and answers no health at all.
struct PortHolder {
  bool held = false;
  std::optional<QByteArray> healthSecret;  // answers health when the request carries it
  qint64 pid = 0;
  QString name, exe, commandLine;
  // Port probes still to answer "taken" after the holder was killed.
  int lingerProbes = 0;
  bool answersAnyone = false;
};

class WorldPort final : public PortProbe {
 public:
  WorldPort(PortHolder& h, const QList<qint64>& killed) : h_(h), killed_(killed) {}
  int calls = 0;
  QCoro::Task<bool> canConnect(QString, quint16, std::chrono::milliseconds) override {
    ++calls;
    // Answers on the next turn of the event loop, as a socket would.
    co_await QCoro::sleepFor(0ms);
    // A holder that was killed lets go of the port, after lingering a few probes.
    if (h_.held && h_.pid > 0 && killed_.contains(h_.pid)) {
      const int linger = h_.lingerProbes;
      h_ = {};
      h_.lingerProbes = linger;
    }
    if (!h_.held && h_.lingerProbes > 0) {
      --h_.lingerProbes;
      co_return true;
    }
    co_return h_.held;
  }

 private:
  PortHolder& h_;
  const QList<qint64>& killed_;
};

// netstat and PowerShell as Windows answers them about the port's holder.
class WorldRunner final : public ProcessRunner {
 public:
  explicit WorldRunner(PortHolder& h) : h_(h) {}
  QList<ProcessRequest> requests;
  bool isAvailable(const QString&) const override { return true; }
  QCoro::Task<ProcessResult> run(ProcessRequest request) override {
    requests << request;
    if (request.program.endsWith(QLatin1String("NETSTAT.EXE"))) {
      QString out = QStringLiteral(
          "\r\nActive Connections\r\n\r\n  Proto  Local Address          Foreign Address        "
          "State           PID\r\n  TCP    0.0.0.0:135            0.0.0.0:0              "
          "LISTENING       1032\r\n  TCP    127.0.0.1:30000        0.0.0.0:0              "
          "LISTENING       5555\r\n");
      if (h_.held && h_.pid > 0)
        out +=
            QStringLiteral("  TCP    127.0.0.1:3000         0.0.0.0:0              LISTENING       %1\r\n").arg(h_.pid);
      co_return ProcessResult{0, out.toUtf8(), {}};
    }
    if (request.environment.value(QStringLiteral("VELMORA_GST_PID")) == QString::number(h_.pid))
      co_return ProcessResult{0, (h_.name + "\r\n" + h_.exe + "\r\n" + h_.commandLine + "\r\n").toUtf8(), {}};
    co_return ProcessResult{0, QByteArray("\r\n\r\n"), {}};
  }

 private:
  PortHolder& h_;
};

class GstEngineLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    env.set("ProgramFiles", tmp.filePath("pf"));
    env.set("ProgramFiles(x86)", tmp.filePath("pf86"));
    exeDir = tmp.filePath("app");
    cwd = tmp.filePath("cwd");
    support = tmp.filePath("support");
    QDir().mkpath(exeDir);
    QDir().mkpath(cwd);
    // Every engine started here answers health with its own secret as soon as it runs, and lets go of
    // the port when it ends.
    starter.onStart = [this](FakeChildProcess& child) {
      if (!enginesAnswer) return;
      port.held = true;
      port.healthSecret = secretOf(starter.requests.last());
      port.pid = child.processId();
      QObject::connect(&child, &ChildProcess::exited, [this, pid = child.processId()] {
        if (port.pid == pid) port = {};
      });
    };
  }

  // Nothing the launcher left running (a start, a restart's health check) outlives the test's fakes.
  void TearDown() override {
    if (!launcher_) return;
    run(launcher_->stop());
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  GstEngineLauncher::Options options() {
    GstEngineLauncher::Options o;
    o.executableDir = exeDir;
    o.appSupportRoot = [this] { return support; };
    // Through a member: the launcher keeps the function, and a launcher can go while a request waits.
    o.httpGet = [this](HttpRequest request) { return health(std::move(request)); };
    return o;
  }

  QCoro::Task<HttpReply> health(HttpRequest request) {
    // Answers on the next turn of the event loop, as a socket would.
    co_await QCoro::sleepFor(0ms);
    if (const std::shared_ptr<Latch> held = healthHeld) {
      ++healthWaiting;
      co_await waitFor(held);
    }
    QByteArray secret, challenge;
    for (const HttpHeader& h : request.headers) {
      if (h.name.compare("X-Velmora-Engine-Secret", Qt::CaseInsensitive) == 0) secret = h.value;
      if (h.name.compare("X-Velmora-Engine-Challenge", Qt::CaseInsensitive) == 0) challenge = h.value;
    }
    // The challenge carries no secret; an engine answers it with its secret's proof.
    if (request.url.path() == QLatin1String("/handshake")) {
      challenges << challenge;
      EXPECT_TRUE(secret.isEmpty());
      if (!port.held) throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("refused"));
      const QByteArray proof = port.healthSecret ? gst_engine::gstEngineProof(*port.healthSecret, challenge) : "";
      co_return HttpReply{200, "application/json", "{\"ok\":true,\"proof\":\"" + proof + "\"}"};
    }
    healthSecrets << secret;
    EXPECT_EQ(request.url.toString(), QStringLiteral("http://127.0.0.1:3000/health"));
    if (failHealthCalls > 0) {
      --failHealthCalls;
      throw TimeoutError(QStringLiteral("slow"));
    }
    if (!port.held) throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("refused"));
    if (port.answersAnyone) co_return HttpReply{200, "application/json", R"({"ok":true})"};
    if (port.healthSecret && *port.healthSecret == secret)
      co_return HttpReply{200, "application/json", R"({"ok":true})"};
    if (port.healthSecret) co_return HttpReply{401, "application/json", R"({"ok":false,"error":"Unauthorized"})"};
    throw TransportError(TransportError::Kind::ConnectionReset, QStringLiteral("closed"));
  }

  GstEngineLauncher& launcher() {
    if (!launcher_) launcher_ = std::make_unique<GstEngineLauncher>(options());
    return *launcher_;
  }

  QString startFailure() {
    try {
      run(launcher().ensureRunning());
    } catch (const GstEngineStartException& e) {
      return e.userMessage();
    }
    return QStringLiteral("(started)");
  }

  // Lets launched work (exit watches, restarts) run until the condition holds.
  bool settle(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

  QTemporaryDir tmp;
  ScopedEnv env;
  QString exeDir, cwd, support;
  FakeClock clock;
  ScopedClock scopedClock{clock};
  MemorySecureStore store;
  ScopedSecureStore scopedStore{store};
  FakeChildStarter starter;
  ScopedChildStarter scopedStarter{starter};
  PortHolder port;
  WorldPort probe{port, starter.killedPids};
  ScopedPortProbe scopedProbe{probe};
  WorldRunner runner{port};
  ScopedProcessRunner scopedRunner{runner};
  // The port's owner as Windows tells it, through the runner above.
  NetstatPortOwners owners;
  ScopedPortOwners scopedOwners{owners};
  bool enginesAnswer = true;
  int failHealthCalls = 0;
  // Set: each health request waits for it before its answer.
  std::shared_ptr<Latch> healthHeld;
  int healthWaiting = 0;
  QList<QByteArray> healthSecrets;
  QList<QByteArray> challenges;
  std::unique_ptr<GstEngineLauncher> launcher_;
};

TEST(ChildProcessLines, ALineWithoutEndIsCutNeverInsideACharacter) {
  Utf8LineSplitter split;
  // 40,000 bytes of two-byte characters and no line break: it goes out in bounded pieces.
  QByteArray text;
  for (int i = 0; i < 20000; ++i) text += "\xC3\xA9";
  QStringList pieces;
  for (qsizetype at = 0; at < text.size(); at += 4093) pieces += split.feed(text.mid(at, 4093));
  pieces += split.feed("\xC3");
  pieces += split.feed("\xA9!\r\nnext");
  pieces += split.finish();
  ASSERT_GE(pieces.size(), 4);
  for (const QString& p : pieces.mid(0, pieces.size() - 1)) EXPECT_LE(p.toUtf8().size(), Utf8LineSplitter::kMaxLine);
  EXPECT_EQ(pieces.mid(0, pieces.size() - 1).join(QString()), QString(20001, QChar(0xE9)) + "!");
  EXPECT_EQ(pieces.last(), "next");
  EXPECT_FALSE(pieces.join(QString()).contains(QChar::ReplacementCharacter));
}

TEST(GstEngineLauncherPaths, JoinAsWindowsText) {
  const QChar bs = QLatin1Char('\\');
  struct Case {
    QString base, a, b, joined;
  } cases[] = {
      {"C:\\Velmora", "gst_engine", "", "C:\\Velmora\\gst_engine"},
      {"C:\\Velmora\\", "gst_engine", "", "C:\\Velmora\\gst_engine"},
      {"C:\\Velmora", "chrome", "chrome", "C:\\Velmora\\chrome\\chrome"},
      {"C:\\", "gst", "", "C:\\gst"},
      {"", "gst", "", "\\gst"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GstEngineLauncher::join(c.base, c.a, c.b, bs), c.joined) << c.joined.toStdString();
  EXPECT_EQ(GstEngineLauncher::join("/home/u", "gst"), QStringLiteral("/home/u/gst"));
}

TEST(GstEngineLauncherPaths, WhichProcessIsOurs) {
  struct Case {
    QString exe, folder;
    bool ours;
  } cases[] = {
      // The image is our folder's node.exe.
      {"C:\\Apps\\Velmora\\gst_engine\\node.exe", "C:\\Apps\\Velmora\\gst_engine\\", true},
      {"C:\\APPS\\VELMORA\\GST_ENGINE\\NODE.EXE", "c:\\apps\\velmora\\gst_engine", true},
      {"/opt/My Apps/gst_engine/node.exe", "/opt/My Apps/gst_engine", true},
      // Without our folder nothing is ours, not even an engine from another gst_engine folder.
      {"C:\\Old\\gst_engine\\node.exe", "", false},
      {"C:\\Other\\gst_engine\\node.exe", "C:\\Apps\\Velmora\\gst_engine", false},
      // A folder whose name begins like ours, a file beside node.exe, another interpreter or program.
      {"/app/gst_engine_old/node.exe", "/app/gst_engine", false},
      {"/app/gst_engine/node.exe.evil", "/app/gst_engine", false},
      {"/usr/bin/python3", "/app/gst_engine", false},
      {"/opt/build/velmora_gst_engine_standin", "/opt/My Apps/gst_engine", false},
      {"C:\\Program Files\\nodejs\\node.exe", "C:\\Apps\\Velmora\\gst_engine", false},
      {"", "C:\\Apps\\Velmora\\gst_engine", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GstEngineLauncher::isOurEngine(c.exe, c.folder), c.ours) << c.exe.toStdString();

  EXPECT_EQ((gst_engine::EngineProcessInfo{"java.exe", "C:\\x\\javaw.exe", ""}.label()), QStringLiteral("java.exe"));
  EXPECT_EQ((gst_engine::EngineProcessInfo{"", "C:\\Program Files/Java\\bin/javaw.exe", ""}.label()),
            QStringLiteral("javaw.exe"));
  EXPECT_EQ((gst_engine::EngineProcessInfo{"", "", "java -jar x"}.label()), QString());
}

TEST_F(GstEngineLauncherTest, TheFolderBesideTheExecutableWins) {
  makeEngine(exeDir + "/gst_engine");
  makeEngine(cwd + "/gst_engine");
  run(launcher().ensureRunning());
  ASSERT_EQ(starter.requests.size(), 1);
  const ChildProcessRequest& r = starter.requests.first();
  EXPECT_EQ(r.program, exeDir + "/gst_engine/node.exe");
  EXPECT_EQ(r.arguments, QStringList{"server.js"});
  EXPECT_EQ(r.workingDirectory, exeDir + "/gst_engine");
}

// Puts the process's current folder back when the test ends, however it ends.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const QString& dir) : saved_(QDir::currentPath()) { ok = QDir::setCurrent(dir); }
  ~ScopedCurrentDir() { QDir::setCurrent(saved_); }
  bool ok = false;

 private:
  QString saved_;
};

TEST_F(GstEngineLauncherTest, EngineFolderOnlyBesideTheProgram) {
  // A gst_engine folder planted where the program was started (a Downloads folder), and a setting that
  // names it by a relative path: neither is run.
  makeEngine(cwd + "/gst_engine");
  const QString notFound =
      "GST engine files were not found. Expected a \"gst_engine\" folder next to the application.";
  {
    ScopedCurrentDir inDownloads(cwd);
    ASSERT_TRUE(inDownloads.ok);
    EXPECT_EQ(startFailure(), notFound);
    env.set("VELMORA_GST_ENGINE_DIR", "gst_engine");
    GstEngineLauncher relative(options());
    EXPECT_THROW(run(relative.ensureRunning()), GstEngineStartException);
  }
  EXPECT_TRUE(starter.requests.isEmpty());
  EXPECT_TRUE(healthSecrets.isEmpty());
  EXPECT_TRUE(store.values().isEmpty());

  // The setting by its full path counts, after the folder beside the program.
  env.set("VELMORA_GST_ENGINE_DIR", cwd + "/gst_engine");
  {
    GstEngineLauncher named(options());
    run(named.ensureRunning());
    ASSERT_EQ(starter.requests.size(), 1);
    EXPECT_EQ(starter.requests.last().program, cwd + "/gst_engine/node.exe");
    run(named.stop());
  }
  makeEngine(exeDir + "/gst_engine");
  GstEngineLauncher beside(options());
  run(beside.ensureRunning());
  ASSERT_EQ(starter.requests.size(), 2);
  EXPECT_EQ(starter.requests.last().program, exeDir + "/gst_engine/node.exe");
  run(beside.stop());
}

TEST_F(GstEngineLauncherTest, TheStateFolderIsForTheUserAlone) {
  makeEngine(exeDir + "/gst_engine");
  // Made anew, and one left by an earlier version open to everyone.
  for (const bool existing : {false, true}) {
    QDir(support).removeRecursively();
    if (existing) {
      QDir().mkpath(support + "/gst");
      ::chmod(QFile::encodeName(support + "/gst").constData(), 0755);
    }
    GstEngineLauncher l(options());
    run(l.ensureRunning());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(support + "/gst").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << existing;
    run(l.stop());
  }
}

TEST_F(GstEngineLauncherTest, MissingPiecesNameTheirFolder) {
  const QString builtWithout =
      "This installation was built without the GST engine runtime (missing: node.exe). Reinstall Velmora from a "
      "complete build - there is nothing to install by hand.";
  // Beside the executable but incomplete: that folder still decides, though the one the setting names is whole.
  env.set("VELMORA_GST_ENGINE_DIR", cwd + "/gst_engine");
  makeEngine(exeDir + "/gst_engine", {.node = false});
  makeEngine(cwd + "/gst_engine");
  EXPECT_EQ(startFailure(), builtWithout);
  EXPECT_TRUE(starter.requests.isEmpty());

  QDir(exeDir + "/gst_engine").removeRecursively();
  QDir(cwd + "/gst_engine").removeRecursively();
  makeEngine(cwd + "/gst_engine", {.node = false, .puppeteer = false, .chrome = false});
  EXPECT_EQ(startFailure(),
            "The GST engine runtime is not set up on this PC (missing: node.exe, node_modules, chrome). Run "
            "tool\\setup_gst_engine.ps1 once from the repository root - it downloads the pinned Node.js and Chrome "
            "(internet, about 500 MB). Installing Chrome or Edge also satisfies the browser on its own.");
  EXPECT_EQ(launcher().lastError(), startFailure());

  QDir(cwd + "/gst_engine").removeRecursively();
  makeEngine(cwd + "/gst_engine", {.script = false});
  EXPECT_EQ(startFailure(),
            "GST engine files were not found. Expected a \"gst_engine\" folder next to the "
            "application.");
}

TEST_F(GstEngineLauncherTest, OnlyChromeMissingListsExactlyChrome) {
  makeEngine(exeDir + "/gst_engine", {.chrome = false});
  EXPECT_EQ(GstEngineLauncher::checkRuntime(exeDir + "/gst_engine"), QStringList{"chrome"});
  // A chrome folder with no chrome.exe in it is no Chrome.
  QDir().mkpath(exeDir + "/gst_engine/chrome/chrome/win64-1/chrome-win64");
  EXPECT_EQ(GstEngineLauncher::checkRuntime(exeDir + "/gst_engine"), QStringList{"chrome"});
  EXPECT_FALSE(GstEngineLauncher::findSystemBrowser());
}

TEST_F(GstEngineLauncherTest, EdgeOnlyInProgramFilesX86IsTheEnginesBrowser) {
  makeEngine(exeDir + "/gst_engine", {.chrome = false});
  const QString edge = tmp.filePath("pf86") + "/Microsoft/Edge/Application/msedge.exe";
  touch(edge);
  EXPECT_TRUE(GstEngineLauncher::checkRuntime(exeDir + "/gst_engine").isEmpty());
  vlog::Capture lines;
  run(launcher().ensureRunning());
  ASSERT_EQ(starter.requests.size(), 1);
  const auto& e = starter.requests.first().environment;
  EXPECT_EQ(e.value("PUPPETEER_EXECUTABLE_PATH"), edge);
  EXPECT_FALSE(e.contains("PUPPETEER_CACHE_DIR"));
  EXPECT_EQ(launcher().log(), QStringList{"[no bundled Chrome - using this PC's browser: " + edge + "]"});

  // Chrome in either Program Files comes before Edge.
  const QString chrome = tmp.filePath("pf86") + "/Google/Chrome/Application/chrome.exe";
  touch(chrome);
  EXPECT_EQ(GstEngineLauncher::findSystemBrowser(), chrome);
}

TEST_F(GstEngineLauncherTest, TheEngineGetsItsEnvironmentAndASecretOfItsOwn) {
  makeEngine(exeDir + "/gst_engine");
  run(launcher().ensureRunning());
  ASSERT_EQ(starter.requests.size(), 1);
  const QMap<QString, QString> e = starter.requests.first().environment;
  const QString state = support + "/gst";
  const QMap<QString, QString> expected{
      {"PORT", "3000"},
      {"HOST", "127.0.0.1"},
      {"GST_HEADFUL", "1"},
      {"GST_PROFILE_DIR", state + "/chrome-profile"},
      {"GST_DOWNLOAD_DIR", state + "/downloads"},
      {"GST_COMPANIES_PATH", state + "/companies.json"},
      {"GSP_CRED_PATH", state + "/sandbox.cred"},
      {"PUPPETEER_CACHE_DIR", exeDir + "/gst_engine/chrome"},
  };
  for (auto it = expected.cbegin(); it != expected.cend(); ++it)
    EXPECT_EQ(e.value(it.key()), it.value()) << it.key().toStdString();
  EXPECT_FALSE(e.contains("PUPPETEER_EXECUTABLE_PATH"));
  EXPECT_TRUE(QFileInfo(state).isDir());

  // The secret goes on its standard input, one line, never in its environment (which its own children
  // inherit and other programs may read).
  const QByteArray secret = secretOf(starter.requests.first());
  EXPECT_GE(secret.size(), 40);
  EXPECT_EQ(starter.requests.first().standardInput, secret + '\n');
  EXPECT_EQ(e.value("VELMORA_GST_ENGINE_SECRET_ON_STDIN"), "1");
  for (const QString& value : e) EXPECT_FALSE(value.contains(QString::fromLatin1(secret)));
  EXPECT_EQ(launcher().secret(), secret);
  EXPECT_EQ(store.values().value("gst_engine_secret"), QString::fromLatin1(secret));
  EXPECT_EQ(healthSecrets.last(), secret);
  EXPECT_EQ(launcher().baseUrl().toString(), QStringLiteral("http://127.0.0.1:3000"));

  // Stopped, its secret goes; the next engine has another.
  run(launcher().stop());
  EXPECT_TRUE(settle([&] { return !store.values().contains("gst_engine_secret"); }));
  EXPECT_TRUE(launcher().secret().isEmpty());
  run(launcher().ensureRunning());
  ASSERT_EQ(starter.requests.size(), 2);
  EXPECT_NE(secretOf(starter.requests.last()), secret);
}

TEST_F(GstEngineLauncherTest, NoAppSupportFolderFailsTheStartInsteadOfWritingBesideTheEngine) {
  makeEngine(exeDir + "/gst_engine");
  support.clear();
  const QString failure = startFailure();
  EXPECT_EQ(failure, "Could not start the GST engine: the app's data folder could not be found on this PC.");
  EXPECT_TRUE(starter.requests.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(exeDir + "/gst_engine/gst"));
  EXPECT_FALSE(QFileInfo::exists(cwd + "/gst"));

  // A folder that cannot be made (a file stands in its place) fails the same way.
  support = tmp.filePath("support");
  touch(support + "/gst");
  EXPECT_EQ(startFailure(),
            "Could not start the GST engine: its data folder " + support + "/gst could not be created.");
  EXPECT_TRUE(starter.requests.isEmpty());
}

TEST_F(GstEngineLauncherTest, AnEngineAnsweringOurSecretIsAdoptedAndNeverRestarted) {
  makeEngine(exeDir + "/gst_engine");
  port = {true, QByteArray("kept-from-last-run"), 3210, "node.exe", exeDir + "/gst_engine/node.exe", "node server.js"};
  run(store.write("gst_engine_secret", "kept-from-last-run"));
  // Busy at first, it answers the second health request.
  failHealthCalls = 1;
  run(launcher().ensureRunning());
  EXPECT_TRUE(starter.requests.isEmpty());
  EXPECT_FALSE(launcher().holdsProcess());
  EXPECT_EQ(launcher().log(), QStringList{"[adopted the engine already listening on port 3000]"});
  EXPECT_EQ(launcher().secret(), QByteArray("kept-from-last-run"));
  // Its image was looked up before each time our secret went to it.
  ASSERT_EQ(runner.requests.size(), 4);
  for (int i : {0, 2}) {
    EXPECT_TRUE(runner.requests.at(i).program.endsWith("NETSTAT.EXE"));
    EXPECT_EQ(runner.requests.at(i + 1).environment.value("VELMORA_GST_PID"), "3210");
  }
  EXPECT_EQ(healthSecrets, (QList<QByteArray>{"kept-from-last-run", "kept-from-last-run"}));

  // Asked again, it is known by its id: only netstat is asked.
  run(launcher().ensureRunning());
  EXPECT_EQ(runner.requests.size(), 5);
  EXPECT_TRUE(starter.requests.isEmpty());

  // It goes away: nothing was watched, nothing restarts.
  port = {};
  QCoreApplication::processEvents();
  EXPECT_TRUE(starter.requests.isEmpty());
  EXPECT_TRUE(clock.sleeps().empty());
}

// A launcher that goes while its health check is out: the late answer ends the wait with a failure and
// touches nothing of it (no adoption, no start, the secret kept).
TEST_F(GstEngineLauncherTest, ALauncherGoneWithItsHealthCheckOutIsAskedNothingMore) {
  makeEngine(exeDir + "/gst_engine");
  port = {true, QByteArray("kept-from-last-run"), 3210, "node.exe", exeDir + "/gst_engine/node.exe", "node server.js"};
  run(store.write("gst_engine_secret", "kept-from-last-run"));
  healthHeld = std::make_shared<Latch>();
  std::optional<QString> failure;
  bool ended = false;
  QCoro::Task<void> ensuring = [](GstEngineLauncher& l, std::optional<QString>& f, bool& done) -> QCoro::Task<void> {
    try {
      co_await l.ensureRunning();
    } catch (const GstEngineStartException& e) {
      f = e.userMessage();
    }
    done = true;
  }(launcher(), failure, ended);
  ASSERT_TRUE(settle([&] { return healthWaiting == 1; }));
  launcher_.reset();
  healthHeld->fire();
  ASSERT_TRUE(settle([&] { return ended; }));
  EXPECT_TRUE(failure.has_value());
  EXPECT_TRUE(starter.requests.isEmpty());
  EXPECT_EQ(run(store.read("gst_engine_secret")), std::optional<QString>("kept-from-last-run"));
}

TEST_F(GstEngineLauncherTest, AnOlderEngineWithoutOurSecretIsStoppedAndThePortAwaited) {
  makeEngine(exeDir + "/gst_engine");
  // An engine of ours from a run whose secret is gone: it refuses our health request, so it is not adopted.
  const QString node = exeDir + "/gst_engine/node.exe";
  port = {true, QByteArray("lost"), 777, "node.exe", node, "\"" + node + "\" server.js"};
  port.lingerProbes = 3;
  run(launcher().ensureRunning());
  EXPECT_EQ(starter.killedPids, QList<qint64>{777});
  EXPECT_EQ(launcher().log().first(), "[stopped an older GST engine (PID 777) that was holding port 3000]");
  // Polled every 200 ms until it let go.
  EXPECT_EQ(std::count(clock.sleeps().begin(), clock.sleeps().end(), 200ms), 3);
  ASSERT_EQ(starter.requests.size(), 1);
  EXPECT_TRUE(launcher().holdsProcess());

  // One that never lets go is waited for 5 s, then the start goes on.
  run(launcher().stop());
  port = {true, QByteArray("lost"), 778, "node.exe", node, "node server.js"};
  port.lingerProbes = 1000;
  const size_t before = clock.sleeps().size();
  run(launcher().ensureRunning());
  EXPECT_EQ(std::count(clock.sleeps().begin() + before, clock.sleeps().end(), 200ms), 25);
  EXPECT_EQ(starter.requests.size(), 2);
}

TEST_F(GstEngineLauncherTest, AnotherProgramOnThePortGivesThePortSentence) {
  makeEngine(exeDir + "/gst_engine");
  struct Case {
    QString name, exe, sentence;
  } cases[] = {
      {"java.exe", "C:\\Program Files\\Java\\bin\\java.exe",
       "Another program is using port 3000 (java.exe, PID 4242). The GST engine needs that port. Close that "
       "program and try again."},
      {"", "C:\\Program Files\\Java\\bin\\javaw.exe",
       "Another program is using port 3000 (javaw.exe, PID 4242). The GST engine needs that port. Close that "
       "program and try again."},
      {"", "",
       "Another program is using port 3000. The GST engine needs that port. Close that program and try "
       "again."},
  };
  for (const Case& c : cases) {
    port = {true, QByteArray("someone-elses"), 4242, c.name, c.exe, "java -jar tool.jar"};
    EXPECT_EQ(startFailure(), c.sentence);
    EXPECT_TRUE(starter.requests.isEmpty());
    EXPECT_TRUE(starter.killedPids.isEmpty());
  }
  EXPECT_TRUE(healthSecrets.isEmpty());
}

// The fake Windows side of the refusal; the real sockets and processes are in the real-process tests.
TEST_F(GstEngineLauncherTest, EngineLauncherRefusesAPortItDidNotStart) {
  makeEngine(exeDir + "/gst_engine");
  const QString refusal =
      "Another program is using port 3000. The GST engine needs that port. Close that program and try again.";
  // A secret kept by a run that crashed, and a holder that answers everyone: netstat names no owner.
  run(store.write("gst_engine_secret", "left-by-a-crash"));
  port = {true, std::nullopt, 0, "", "", ""};
  port.answersAnyone = true;
  EXPECT_EQ(startFailure(), refusal);
  EXPECT_TRUE(healthSecrets.isEmpty());
  EXPECT_TRUE(starter.requests.isEmpty());
  EXPECT_TRUE(launcher().secret().isEmpty());
  EXPECT_TRUE(settle([&] { return !store.values().contains("gst_engine_secret"); }));

  // A holder that netstat names, answering everyone, from another folder.
  port = {true, std::nullopt, 5150, "node.exe", tmp.filePath("Downloads/gst_engine/node.exe"), "node.exe server.js"};
  port.answersAnyone = true;
  EXPECT_EQ(startFailure(), "Another program is using port 3000 (node.exe, PID 5150). The GST engine needs that port. "
                            "Close that program and try again.");
  EXPECT_TRUE(healthSecrets.isEmpty());
  EXPECT_TRUE(starter.requests.isEmpty());
  EXPECT_TRUE(starter.killedPids.isEmpty());
  EXPECT_TRUE(gst_engine::gstEngineStartSentence(launcher().lastError()).contains("port 3000"));

  // It takes the port between our look and our engine's start: ours cannot bind and ends, and the new
  // secret never goes to the holder.
  port = {};
  enginesAnswer = false;
  starter.onStart = [this](FakeChildProcess& child) {
    port = {true, std::nullopt, 5151, "java.exe", "C:\\java.exe", "java -jar squat.jar"};
    port.answersAnyone = true;
    QTimer::singleShot(0, &child, [&child] { child.exit(1); });
  };
  EXPECT_EQ(startFailure(), "Another program is using port 3000 (java.exe, PID 5151). The GST engine needs that port. "
                            "Close that program and try again.");
  EXPECT_EQ(starter.requests.size(), 1);
  EXPECT_TRUE(healthSecrets.isEmpty());
}

TEST_F(GstEngineLauncherTest, UnexpectedExitsRestartThreeTimesThenGiveUp) {
  makeEngine(exeDir + "/gst_engine");
  vlog::Capture lines;
  run(launcher().ensureRunning());
  auto waits = [&] {
    std::vector<std::chrono::milliseconds> w;
    for (auto s : clock.sleeps())
      if (s >= 1s) w.push_back(s);
    return w;
  };
  for (int n = 1; n <= 3; ++n) {
    starter.last()->exit(1);
    ASSERT_TRUE(settle([&] {
      return starter.requests.size() == n + 1 && launcher().log().contains("[engine restarted]");
    })) << n;
    EXPECT_TRUE(lines.contains(QStringLiteral("[restarting engine in %1s, attempt %2 of 3]").arg(2 * n).arg(n)));
  }
  EXPECT_EQ(waits(), (std::vector<std::chrono::milliseconds>{2s, 4s, 6s}));

  starter.last()->exit(3);
  ASSERT_TRUE(settle(
      [&] { return lines.contains(QString::fromUtf8("[engine kept dying — giving up on automatic restarts]")); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(starter.requests.size(), 4);
  EXPECT_TRUE(lines.contains("[engine exited with code 3]"));

  // Ten quiet minutes later the count starts again.
  run(launcher().ensureRunning());
  clock.advance(std::chrono::minutes(10) + 1s);
  starter.last()->exit(1);
  EXPECT_TRUE(settle([&] { return starter.requests.size() == 6; }));
  EXPECT_TRUE(lines.contains("[restarting engine in 2s, attempt 1 of 3]"));
}

TEST_F(GstEngineLauncherTest, AStopCancelsAPendingRestart) {
  makeEngine(exeDir + "/gst_engine");
  run(launcher().ensureRunning());
  clock.setAutoAdvance(false);
  starter.last()->exit(1);
  ASSERT_TRUE(settle([&] { return clock.sleeps().size() >= 1 && clock.sleeps().back() == 2s; }));
  run(launcher().stop());
  clock.advance(2s);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(starter.requests.size(), 1);
}

TEST_F(GstEngineLauncherTest, TwoCallersStartOnceAndShareTheFailure) {
  makeEngine(exeDir + "/gst_engine");
  enginesAnswer = false;  // it runs but never answers
  auto both = [this]() -> QCoro::Task<QStringList> {
    auto one = [this]() -> QCoro::Task<QString> {
      try {
        co_await launcher().ensureRunning();
      } catch (const GstEngineStartException& e) {
        co_return e.userMessage();
      }
      co_return QStringLiteral("(started)");
    };
    auto a = one();
    auto b = one();
    const QString first = co_await std::move(a);
    const QString second = co_await std::move(b);
    co_return QStringList{first, second};
  };
  const QStringList failures = run(both());
  EXPECT_EQ(starter.requests.size(), 1);
  EXPECT_EQ(failures, (QStringList{"The GST engine started but did not answer in time.",
                                   "The GST engine started but did not answer in time."}));
  // The wait was 45 s of 400 ms polls on the clock; then the process was stopped, and no restart follows.
  EXPECT_EQ(starter.last(), nullptr);  // killed and let go
  EXPECT_TRUE(launcher().log().contains("[engine exited with code -1]"));
  EXPECT_GE(std::count(clock.sleeps().begin(), clock.sleeps().end(), 400ms), 100);
  QCoreApplication::processEvents();
  EXPECT_EQ(starter.requests.size(), 1);
}

TEST_F(GstEngineLauncherTest, AnEngineEndingBeforeItAnswersEndsTheWait) {
  makeEngine(exeDir + "/gst_engine");
  enginesAnswer = false;
  starter.onStart = [](FakeChildProcess& c) {
    QTimer::singleShot(0, &c, [&c] {
      c.print("Error: Cannot find module 'express'\n", true);
      c.exit(1);
    });
  };
  EXPECT_EQ(startFailure(), "The GST engine started but did not answer in time.");
  EXPECT_LT(clock.sleeps().size(), 5u);
  EXPECT_TRUE(launcher().log().contains("Error: Cannot find module 'express'"));
}

TEST_F(GstEngineLauncherTest, AProgramThatCannotStartSaysWhy) {
  makeEngine(exeDir + "/gst_engine");
  starter.failNextStart = QStringLiteral("The system cannot find the file specified.");
  EXPECT_EQ(startFailure(), "Could not start the GST engine: The system cannot find the file specified.");
  EXPECT_TRUE(settle([&] { return !store.values().contains("gst_engine_secret"); }));
}

TEST_F(GstEngineLauncherTest, TheLogKeepsEightyLinesAndTheTailSix) {
  makeEngine(exeDir + "/gst_engine");
  run(launcher().ensureRunning());
  FakeChildProcess* child = starter.last();
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(launcher().logTail().isEmpty());
  child->print("first line\n   \nsecond ");
  EXPECT_EQ(launcher().logTail(), "first line");
  child->print("line\r\n");
  EXPECT_EQ(launcher().logTail(), "first line\nsecond line");
  QByteArray many;
  for (int i = 3; i <= 84; ++i) many += "line " + QByteArray::number(i) + (i % 2 ? "\n" : "\r\n");
  // Output arrives in pieces that split lines, and characters, anywhere.
  many += "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xB9";
  for (qsizetype at = 0; at < many.size(); at += 7) child->print(many.mid(at, 7));
  child->print("\n");
  const QStringList log = launcher().log();
  ASSERT_EQ(log.size(), 80);
  EXPECT_EQ(log.first(), "line 6");
  EXPECT_EQ(log.last(), QString::fromUtf8("résumé ₹"));
  EXPECT_EQ(launcher().logTail(), QString::fromUtf8("line 80\nline 81\nline 82\nline 83\nline 84\nrésumé ₹"));
}

TEST_F(GstEngineLauncherTest, StopEndsOurEngineAndOnlyOurs) {
  makeEngine(exeDir + "/gst_engine");
  run(launcher().ensureRunning());
  QPointer<FakeChildProcess> child = starter.last();
  ASSERT_TRUE(child);
  run(launcher().stop());
  EXPECT_FALSE(child);  // killed and let go
  EXPECT_FALSE(launcher().holdsProcess());
  EXPECT_TRUE(launcher().log().contains("[engine exited with code -1]"));
  QCoreApplication::processEvents();
  EXPECT_EQ(starter.requests.size(), 1);

  // Nothing held: the listener on the port is killed when it is an engine of ours, else left alone.
  port = {true, QByteArray("x"), 901, "node.exe", exeDir + "/gst_engine/node.exe", "node server.js"};
  run(launcher().stop());
  EXPECT_EQ(starter.killedPids, QList<qint64>{901});
  port = {true, QByteArray("x"), 902, "java.exe", "C:\\java.exe", "java -jar server.jar"};
  run(launcher().stop());
  EXPECT_EQ(starter.killedPids, QList<qint64>{901});
}

TEST_F(GstEngineLauncherTest, DeletingTheStateFolderListsWhatStays) {
  const QString state = tmp.filePath("state");
  EXPECT_TRUE(run(GstEngineLauncher::deletePortalFolder(state)).isEmpty());

  touch(state + "/companies.json");
  touch(state + "/sandbox.cred");
  touch(state + "/downloads/27AAAAA0000A1Z5/2024-25/GSTR2B_042024.json");
  touch(state + "/chrome-profile/Default/Cookies");
  touch(state + "/locked.json");
  if (QProcess::execute("chattr", {"+i", state + "/locked.json"}) != 0 || QFile::remove(state + "/locked.json"))
    GTEST_SKIP() << "no way to lock a file here";
  const QStringList left = run(GstEngineLauncher::deletePortalFolder(state));
  QProcess::execute("chattr", {"-i", state + "/locked.json"});
  EXPECT_EQ(left, QStringList{state + "/locked.json"});
  EXPECT_EQ(clock.sleeps(), std::vector<std::chrono::milliseconds>{2s});
  EXPECT_EQ(QDir(state).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"locked.json"});

  // Unlocked, everything goes, the folder too.
  EXPECT_TRUE(run(GstEngineLauncher::deletePortalFolder(state)).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(state));
}

TEST_F(GstEngineLauncherTest, SignOutStopsTheEngineAndDeletesTheGstFolderOnly) {
  makeEngine(exeDir + "/gst_engine");
  run(launcher().ensureRunning());
  touch(support + "/gst/companies.json");
  touch(support + "/gst/downloads/a.json");
  touch(support + "/gst_engine/keep.txt");
  touch(support + "/preferences.ini");
  // A link inside goes, what it points at stays.
  touch(tmp.filePath("outside/keep.json"));
  QFile::link(tmp.filePath("outside"), support + "/gst/linked");
  EXPECT_TRUE(run(launcher().deletePortalDataForSignOut()).isEmpty());
  EXPECT_FALSE(launcher().holdsProcess());
  EXPECT_FALSE(QFileInfo::exists(support + "/gst"));
  EXPECT_TRUE(QFileInfo::exists(support + "/gst_engine/keep.txt"));
  EXPECT_TRUE(QFileInfo::exists(support + "/preferences.ini"));
  EXPECT_TRUE(QFileInfo::exists(tmp.filePath("outside/keep.json")));
  QCoreApplication::processEvents();
  EXPECT_EQ(starter.requests.size(), 1);

  support.clear();
  EXPECT_EQ(run(launcher().deletePortalDataForSignOut()),
            QStringList{"gst folder: the app's data folder could not be found"});
}

}  // namespace gst_engine_launcher_test
