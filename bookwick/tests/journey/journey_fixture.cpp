#include "journey_fixture.h"

#include "kits/base/app_info.h"
#include "core/async.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_areas.h"
#include "screens/shell/app_startup.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/shell/shell_screens.h"
#include "services/api/api_client.h"
#include "services/auth/cognito_config.h"
#include "services/sync/sync_service.h"
#include "tests/support/main_window.h"
#include "tests/account_screens/kit_taps.h"
#include "utils/app_config.h"
#include "services/sync/sync_logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTcpServer>
#include <QDateTime>
#include <QRandomGenerator>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

StandinProcess::~StandinProcess() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(10000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

bool StandinProcess::start(const QString& program, const QStringList& args, const QString& ready) {
  process_.setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_LINUX
  // A walk that crashes never runs the destructor: the stand-in (and its PostgreSQL) is told to end with it
  // rather than live on. Set in the child between fork and exec; a parent already gone ends it at once.
  const pid_t parent = getpid();
  process_.setChildProcessModifier([parent] {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
  });
#endif
  process_.start(program, args);
  if (!process_.waitForStarted(10000)) return false;
  const QRegularExpression shape(ready);
  QElapsedTimer timer;
  timer.start();
  // A private PostgreSQL is made on first start: allow it its time on a loaded machine.
  while (timer.elapsed() < 60000) {
    if (const QRegularExpressionMatch m = shape.match(output()); m.hasMatch()) {
      address_ = m.captured(1);
      return true;
    }
    if (process_.state() == QProcess::NotRunning) return false;
    process_.waitForReadyRead(100);
  }
  return false;
}

QString StandinProcess::output() {
  printed_ += QString::fromUtf8(process_.readAll());
  return printed_;
}

void JourneyFixture::SetUp() {
  home = std::make_unique<testing_support::TempHome>();
  db = std::make_unique<DatabaseHelper>(DatabaseHelper::Options{QString(), DatabaseHelper::defaultLegacyFolder()});
  DatabaseHelper::setInstance(db.get());
  scopedPrefs = std::make_unique<ScopedPreferences>(prefs);
  scopedSecrets = std::make_unique<ScopedSecureStore>(secrets);
  clock = std::make_unique<ShiftedClock>(kToday);
  scopedClock = std::make_unique<ScopedClock>(*clock);

  const QString programFiles = hostDir.filePath(QStringLiteral("Program Files"));
  const QString tallyFolder = programFiles + QStringLiteral("/TallyPrime");
  ASSERT_TRUE(QDir().mkpath(tallyFolder));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_TALLY_SETUP_FIXTURES "/ready.ini"), tallyFolder + QStringLiteral("/tally.ini")));
  folders = std::make_unique<FixedHostFolders>(QStringList{programFiles}, hostDir.path());
  scopedFolders = std::make_unique<ScopedHostFolders>(*folders);
  scopedRunner = std::make_unique<ScopedProcessRunner>(runner);
  windows = std::make_unique<SimulatedWindows>(runner);
  windows->exePath = tallyFolder + QStringLiteral("/tally.exe");
  scopedPort = std::make_unique<ScopedPortProbe>(port);

  ASSERT_TRUE(tally.start(QStringLiteral(VELMORA_TALLY_STANDIN), {"--port", "0", "--size", "medium"},
                          QStringLiteral("tally_standin: company \"[^\"]+\" \\(\\d+ vouchers[^)]*\\) at (\\S+)")))
      << tally.output().toStdString();
  port.tallyPort = quint16(QUrl(tally.address()).port());
  ASSERT_TRUE(cloud.start(QStringLiteral(VELMORA_CLOUD_STANDIN),
                          {"--port", "0", "--pg-dir", home->path() + QStringLiteral("/cloud-pg"), "--period-day",
                           kToday.date().toString(QStringLiteral("yyyyMMdd")),
                           // The GST portal's documents made from the books the Tally stand-in serves.
                           "--gst-books", "1:medium"},
                          QStringLiteral("cloud stand-in on (\\S+)")))
      << cloud.output().toStdString();
  ASSERT_TRUE(cloud.output().contains(QStringLiteral("ingest into PostgreSQL"))) << cloud.output().toStdString();

  // The GST engine as scripts/run lays it out: a gst_engine folder beside the program whose node.exe becomes
  // the engine stand-in, its portal's returns made from the books Tally serves; on a free port of its own.
  const QString app = hostDir.filePath(QStringLiteral("Velmora"));
  const QString engine = app + QStringLiteral("/gst_engine");
  const auto lay = [](const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  };
  ASSERT_TRUE(lay(engine + QStringLiteral("/server.js"), "// the GST engine stand-in starts from node.exe\n"));
  ASSERT_TRUE(lay(engine + QStringLiteral("/node_modules/puppeteer/package.json"), "{}\n"));
  ASSERT_TRUE(lay(engine + QStringLiteral("/chrome/chrome/standin/chrome-win64/chrome.exe"), ""));
  ASSERT_TRUE(lay(engine + QStringLiteral("/node.exe"), "#!/bin/sh\nexec '" VELMORA_GST_ENGINE_STANDIN "'\n"));
  QFile::setPermissions(engine + QStringLiteral("/node.exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("GST_STANDIN_BOOKS", "medium");
  qputenv("GST_STANDIN_SEED", "1");
  // The engine's port is chosen below the system's ephemeral range: a port the system handed out is free only
  // until an outgoing connection of a test running beside this one is given it, and the engine starts later.
  {
    QRandomGenerator pick(quint32(QCoreApplication::applicationPid()) ^ quint32(QDateTime::currentMSecsSinceEpoch()));
    for (int tries = 0; tries < 200 && port.gstEnginePort == 0; ++tries) {
      const auto candidate = quint16(pick.bounded(20000, 32000));
      QTcpServer free;
      if (free.listen(QHostAddress::LocalHost, candidate)) port.gstEnginePort = candidate;
    }
    ASSERT_NE(port.gstEnginePort, 0) << "no free port for the GST engine";
  }
  gst_engine::GstEngineLauncher::Options engineOptions;
  engineOptions.port = port.gstEnginePort;
  engineOptions.executableDir = app;
  gstEngine = std::make_unique<gst_engine::GstEngineLauncher>(engineOptions);
  gst_engine::GstEngineLauncher::setInstance(gstEngine.get());

  // What scripts/run writes into a new run folder and sets in the environment.
  prefs.setValue(AppConfig::kTallyUrlKey, tally.address());
  prefs.setValue(CloudEndpoint::kBaseUrlKey, cloud.address());
  prefs.setValue(CognitoConfig::kEndpointKey, cloud.address() + QStringLiteral("/userpool/"));
  prefs.setValue(CognitoConfig::kPoolIdKey, QStringLiteral("ap-south-1_StandIn01"));
  prefs.setValue(CognitoConfig::kClientIdKey, QStringLiteral("standinclient0001"));
  prefs.setValue(CognitoConfig::kHostedUrlKey, cloud.address());
  tempFolder.point(home->path() + QStringLiteral("/tmp"));
}

void JourneyFixture::TempFolderInHome::point(const QString& folder) {
  QDir().mkpath(folder);
  had = qEnvironmentVariableIsSet("TMPDIR");
  previous = qgetenv("TMPDIR");
  qputenv("TMPDIR", folder.toUtf8());
  pointed = true;
}

JourneyFixture::TempFolderInHome::~TempFolderInHome() {
  if (!pointed) return;
  if (had)
    qputenv("TMPDIR", previous);
  else
    qunsetenv("TMPDIR");
}

void JourneyFixture::TearDown() {
  if (harness) {
    EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join(QLatin1Char('\n')).toStdString();
  }
  // The program ends here: it stays up until the process exits, as the program does until its window closes.
  testing_support::run(AppStartup::beforeExit());
  AppInfo::setPhone(false);
  if (gstEngine) {
    testing_support::run(gstEngine->stop());
    gst_engine::GstEngineLauncher::setInstance(nullptr);
  }
  if (db) testing_support::run(db->close());
  DatabaseHelper::setInstance(nullptr);
}

QString JourneyFixture::startProgram(bool phone, QSize size) {
  AppInfo::setPhone(phone);
  registerScreenAreas();
  // The program's own shell services, but the splash's brand pause (two seconds of wall time) kept short:
  // the walk waits for the splash to lead on, not for the pause.
  ShellServices services = ShellServices::defaults();
  services.splashDelay = std::chrono::milliseconds(50);
  registerShellScreens(std::make_shared<const ShellServices>(std::move(services)));
  // The pages' pushes, pops and fades on stepped animation time: the walk waits for each to end, not the wall clock.
  QObject* root = main_window::load(harness, size);
  if (!root) return {};
  // Not this machine's tray, autostart, updates or timed syncs: the journey decides when Velmora syncs.
  class JourneyStartupSteps final : public AppStartup::Steps {
   public:
    QCoro::Task<void> initTray(bool) override { co_return; }
    void startBackground(bool) override { SyncLogger::instance().initFile(); }
  };
  const auto steps = std::make_shared<JourneyStartupSteps>();
  SyncService::linkEngine();
  QStringList args{QStringLiteral("velmora")};
  if (phone) args << QStringLiteral("--phone");
  const QString first = testing_support::run(AppStartup::run(args, steps));
  Navigator::instance().replaceAll(first);
  waitFor([&] { return currentId() == first; });
  harness->settle();
  return first;
}

bool JourneyFixture::waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    // Sleeps in the event loop until something happens (at most a few ms), rather than spinning: a busy
    // poll takes the CPU the stand-ins and their PostgreSQL need to answer.
    QEventLoop loop;
    QTimer::singleShot(4, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

QString JourneyFixture::currentId() const { return Navigator::instance().currentId(); }
QObject* JourneyFixture::currentPage() const { return Navigator::instance().currentPage(); }

QQuickItem* JourneyFixture::findOnPage(const QString& name) const {
  auto* page = qobject_cast<QQuickItem*>(currentPage());
  if (!page) return nullptr;
  std::vector<QObject*> pending{page};
  while (!pending.empty()) {
    QObject* o = pending.back();
    pending.pop_back();
    auto* item = qobject_cast<QQuickItem*>(o);
    if (item && !item->isVisible() && o != page) continue;
    if (item && o->objectName() == name) return item;
    for (QObject* child : o->children()) pending.push_back(child);
    if (item)
      for (QQuickItem* child : item->childItems())
        if (child->parent() != o) pending.push_back(child);
  }
  return nullptr;
}

QQuickItem* JourneyFixture::findInWindow(const QString& name) const {
  if (!harness || !harness->window()) return nullptr;
  std::vector<QQuickItem*> pending{harness->window()->contentItem()};
  while (!pending.empty()) {
    QQuickItem* item = pending.back();
    pending.pop_back();
    if (!item->isVisible()) continue;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) pending.push_back(child);
  }
  return nullptr;
}

QString JourneyFixture::textOf(const QString& name) const {
  QQuickItem* item = findOnPage(name);
  return item ? item->property("text").toString() : QString();
}

bool JourneyFixture::click(const QString& name) {
  harness->settleLayout();
  QQuickItem* item = findOnPage(name);
  if (!item) return false;
  tapItem(item);
  return true;
}

bool JourneyFixture::clickInWindow(const QString& name) {
  harness->settleLayout();
  QQuickItem* item = findInWindow(name);
  if (!item) return false;
  tapItem(item);
  return true;
}

bool JourneyFixture::type(const QString& name, const QString& text) {
  QQuickItem* item = findOnPage(name);
  if (!item) return false;
  item->forceActiveFocus();
  typeText(harness->window(), text);
  return true;
}

QString JourneyFixture::codeFor(const QString& email) {
  const QRegularExpression line(QStringLiteral("user pool: code for %1 is (\\d+)")
                                    .arg(QRegularExpression::escape(email.toLower())),
                                QRegularExpression::CaseInsensitiveOption);
  QString code;
  waitFor([&] {
    for (auto it = line.globalMatch(cloud.output()); it.hasNext();) code = it.next().captured(1);
    return !code.isEmpty();
  });
  return code;
}

std::string JourneyFixture::shown(const QString& picture) {
  return QStringLiteral("on %1 (depth %2), picture %3")
      .arg(currentId())
      .arg(Navigator::instance().depth())
      .arg(harness ? harness->savePng(picture) : QString())
      .toStdString();
}

QQuickItem* JourneyFixture::windowItem(const std::function<bool(QQuickItem*)>& pick) const {
  std::vector<QQuickItem*> pending{harness->window()->contentItem()};
  while (!pending.empty()) {
    QQuickItem* i = pending.back();
    pending.pop_back();
    if (!i->isVisible()) continue;
    if (pick(i)) return i;
    for (QQuickItem* child : i->childItems()) pending.push_back(child);
  }
  return nullptr;
}

QQuickItem* JourneyFixture::windowItem(const QString& name) const {
  return windowItem([&](QQuickItem* i) { return i->objectName() == name; });
}

bool JourneyFixture::typeInPhoneField(const QString& field, const QString& text) {
  harness->settleLayout();
  QQuickItem* box = nullptr;
  waitFor([&] {
    return (box = windowItem([&](QQuickItem* i) {
              return i->objectName() == u"mobField" && i->property("fieldName").toString() == field;
            })) != nullptr;
  }, 5000);
  if (!box) return false;
  std::vector<QQuickItem*> pending{box};
  while (!pending.empty()) {
    QQuickItem* i = pending.back();
    pending.pop_back();
    if (i->inherits("QQuickTextInput")) {
      i->forceActiveFocus();
      typeText(harness->window(), text);
      return true;
    }
    for (QQuickItem* child : i->childItems()) pending.push_back(child);
  }
  return false;
}

bool JourneyFixture::onPhoneStep(MobStep::Value step, int ms) {
  const bool ok = waitFor([&] { return phoneFlow() && phoneFlow()->currentStep() == step; }, ms);
  harness->settleLayout();
  return ok;
}

bool JourneyFixture::shellOpensAfter(const std::function<void()>& act, int ms) {
  bool shellOpened = false;
  const auto watch = QObject::connect(&Navigator::instance(), &Navigator::currentChanged, [&] {
    if (currentId() == ScreenIds::appShell) shellOpened = true;
  });
  act();
  const bool opened = waitFor([&] { return shellOpened || currentId() == ScreenIds::appShell; }, ms);
  QObject::disconnect(watch);
  return opened;
}
