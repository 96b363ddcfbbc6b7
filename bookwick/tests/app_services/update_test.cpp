// Self-update against the update host stand-in (HTTPS on loopback): versions, manifest rules, offer
// and dismiss, background preparation and the safe moment, quit and start installs, failures of the
// download, and the checks that keep a swapped or foreign installer from ever starting.
#include "core/clock.h"
#include "core/log.h"
#include "platform/desktop/app_window.h"
#include "platform/desktop/desktop_notifier.h"
#include "platform/desktop/installer_launcher.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "platform/desktop/tray_icon.h"
#include "services/app/app_update_service.h"
#include "services/app/desktop_tray_service.h"
#include "services/app/tray_sync_link.h"
#include "standins/update_host/update_host.h"
#include "tests/app_services/desktop_fakes.h"
#include "tests/support/failing_server.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace update_test {

using testing_support::run;
using update_host::Served;
using update_host::UpdateHost;
using update_host::Variant;
using namespace std::chrono_literals;

// Drives AppUpdateService against a loopback HTTPS host with fake window, notifier, launcher, sync
// flag and clock, and judges it by its phase, log lines, stored preferences and the files left in
// a temporary folder. A typical test sets what the host serves, runs checkNow(), then takes one
// install path: installNow() for the user's choice, installIfSafe() for a hidden window,
// installOnExit() for quitting, or start() for a record left by an earlier run. The pending and
// attempted keys in the preferences carry state from one service object to the next, so a second
// object over the same store behaves like a new run of the app.
const QByteArray kManifest = "/downloads/latest.json";
const QByteArray kInstaller = "/downloads/Velmora-Setup-1.0.5.exe";
// The phrase is 23 bytes, so the whole installer is 92,000 bytes; the cut-off case sends only the
// first 1,000 of them.
const QByteArray kBytes = QByteArray("MZ installer for 1.0.5 ").repeated(4000);

// Gives lower-case hex, the form a stored pending record must have; the same digest in capitals is
// refused there.
QString sha(const QByteArray& b) {
  return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

// FakeDesktop is a base class, so its preferences, notifier, launcher and sync flag exist before
// the members below and outlive them. Members are destroyed in reverse order, which ends the
// updater before the tray, window and host it was built around; keep the declaration order when
// adding fields.
class UpdateTest : public ::testing::Test, protected FakeDesktop {
 protected:
  UpdateTest() {
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor. Listening comes first since baseUrl() is needed for the manifest address below.
    EXPECT_TRUE(host.listen());
    digest = host.serveInstaller(kInstaller, kBytes);
    // The service reads this address at each check, not once at construction: later tests change
    // it under an existing updater and the next check uses the new one.
    prefs.setValue(AppUpdateService::kManifestUrlKey, host.baseUrl() + QString::fromLatin1(kManifest));
    prefs.setValue(AppUpdateService::kDownloadHostKey, QStringLiteral("127.0.0.1"));
    updater = makeUpdater();
    tray.setWindow(&window);
    // The link goes both ways: makeUpdater() hands the tray to the service, and this hands the
    // service to the tray, so that choosing quit in the tray menu can start a pending installer.
    tray.setUpdater(updater.get());
    run(tray.initialize(false));
  }

  // Each call builds an independent service over the same folder, host and preferences. The tray
  // keeps pointing at the fixture's own updater, whatever else is made here. The 60 s default
  // keeps ordinary downloads clear of the limit; the stall test passes 300 ms.
  std::unique_ptr<AppUpdateService> makeUpdater(std::chrono::milliseconds pieceLimit = 60s) {
    AppUpdateService::Options o;
    o.supported = true;
    o.tls = host.clientConfiguration();
    o.updatesDir = updates.path();
    o.pieceLimit = pieceLimit;
    auto u = std::make_unique<AppUpdateService>(o);
    u->setTray(&tray);
    return u;
  }
  // Only changes what the host will answer; nothing happens in the service until the next
  // checkNow(). A manifest already fetched stays as it was.
  void manifest(Variant v) { host.serveManifest(kManifest, v, kInstaller, digest); }
  // Gives queued work some turns when there is no condition to wait for, mainly to show that
  // nothing happens. processEvents() may return as soon as the queue is empty, so this is a number
  // of turns and not a fixed pause.
  void settle(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // Measures real time, which the fake clock does not affect, and gives up after 8 s. The
  // condition is tested before the first turn and once more at the end, so one that holds already
  // returns at once and one met in the last turn still counts.
  bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 8000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
  }
  // Lists plain files whatever their suffix, so a partial download left behind shows up here too.
  QStringList filesInUpdates() const { return QDir(updates.path()).entryList(QDir::Files); }

  // Records the waits asked for and lets them end at once, so the tests can check delays of 8 s
  // and 20 s without spending that time.
  FakeClock clock;
  ScopedClock scopedClock{clock};
  SyncLinkScope link{sync};
  QTemporaryDir updates;
  UpdateHost host;
  // Digest of kBytes, set in the constructor from what the host returns; manifest() depends on it.
  QString digest;
  FakeAppWindow window;
  DesktopTrayService tray;
  std::unique_ptr<AppUpdateService> updater;
};

TEST(UpdateVersions, ParseAndCompare) {
  // Outer spaces, one leading v in either case and everything from the plus sign are dropped
  // before the numbers are read.
  EXPECT_EQ(AppUpdateService::parseVersion(QStringLiteral(" v1.2.3+45 ")), (QList<qint64>{1, 2, 3}));
  EXPECT_EQ(AppUpdateService::parseVersion(QStringLiteral("V7")), (QList<qint64>{7}));
  // The last entry has twenty digits and does not fit in a qint64; it has to be refused, not
  // wrapped round to some other number.
  for (const char* bad : {"", "v", "1..2", "1.2.", ".1", "1.2a", "vv1", "1.2 3", "+1", "99999999999999999999"})
    EXPECT_EQ(AppUpdateService::parseVersion(QString::fromLatin1(bad)), std::nullopt) << bad;
  const std::pair<const char*, bool> rows[] = {
      {"1.0.10", true}, {"1.0.9", true},   {"1.0.4.0", false}, {"1.0.4", false},   {"1.1", true},
      {"1.0.3", false}, {"2", true},       {"1", false},       {"v1.0.5+7", true}, {"1.0.4.1", true},
      {"junk", false},  {"1.0.04", false}, {"0.9.99", false},
  };
  for (auto [v, newer] : rows) EXPECT_EQ(AppUpdateService::isNewerVersion(QString::fromLatin1(v)), newer) << v;
}

TEST_F(UpdateTest, ManifestRulesForEveryVariant) {
  // UpToDate is readable because parsing judges only the form of a manifest; whether its version
  // is newer is decided later, in checkNow().
  const std::pair<Variant, bool> rows[] = {
      {Variant::Offered, true},     {Variant::Automatic, true},    {Variant::AutoMissing, true},
      {Variant::AutoNotBool, true}, {Variant::UpToDate, true},     {Variant::PlainHttp, false},
      {Variant::OtherHost, false},  {Variant::NotExe, false},      {Variant::ShortDigest, false},
      {Variant::UpperDigest, true}, {Variant::NotAnObject, false},
  };
  for (auto [v, readable] : rows) {
    // The body is built and parsed directly, without a request, so a failure here points at the
    // manifest rules and not at the network.
    const QByteArray body = host.manifestFor(v, kInstaller, digest);
    const auto m = UpdateManifest::tryParse(Json::parse(body.constData(), body.constData() + body.size()),
                                            QStringLiteral("127.0.0.1"));
    EXPECT_EQ(m.has_value(), readable) << int(v);
    if (!m) continue;
    EXPECT_EQ(m->sha256, digest) << "trimmed and lower-cased";
    EXPECT_EQ(m->url.toString(), host.baseUrl() + QString::fromLatin1(kInstaller));
    EXPECT_EQ(m->notes, QStringLiteral("Faster sync"));
    EXPECT_EQ(m->autoInstall, v != Variant::Offered) << "missing or non-boolean auto counts as automatic";
  }
  // Host compared without regard to case; a URL with credentials is refused.
  const Json upper{
      {"version", "1.0.5"}, {"url", "https://UPDATES.example.com/a/Setup.EXE"}, {"sha256", json::toStd(digest)}};
  // The .EXE ending is in capitals as well, so this also shows that the extension is matched
  // without regard to case.
  EXPECT_TRUE(UpdateManifest::tryParse(upper, QStringLiteral("updates.example.com")));
  Json creds = upper;
  creds["url"] = "https://me:pw@updates.example.com/a/setup.exe";
  EXPECT_FALSE(UpdateManifest::tryParse(creds, QStringLiteral("updates.example.com")));
  Json numeric = upper;
  numeric["version"] = 105;
  // A JSON number is refused, not turned into the text "105", which would parse as a version far
  // newer than 1.0.4.
  EXPECT_FALSE(UpdateManifest::tryParse(numeric, QStringLiteral("updates.example.com")));
}

TEST_F(UpdateTest, OfferedOnceAndLaterMeansLater) {
  manifest(Variant::Offered);
  vlog::Capture log;
  run(updater->checkNow());
  ASSERT_EQ(updater->state().phase, UpdatePhase::available);
  // The version is kept exactly as the manifest spells it, prefix and build suffix included; the
  // normalised form serves only for comparing.
  EXPECT_EQ(updater->state().manifest->version, QStringLiteral("v1.0.5+7"));
  EXPECT_FALSE(updater->state().lastAttemptFailed);
  EXPECT_TRUE(log.contains(QStringLiteral("[UPDATE] v1.0.5+7 available - asking")));
  ASSERT_EQ(notifier.shown.size(), 1);
  EXPECT_EQ(notifier.shown[0].title, QStringLiteral("Velmora v1.0.5+7 is available"));
  EXPECT_EQ(notifier.shown[0].body, QStringLiteral("Open Velmora and choose \"Update now\". It installs by itself - "
                                                   "no setup to click through."));
  // Asks caches on the way not to answer with an old manifest, which would hide a new release.
  EXPECT_EQ(host.requests().last().header("Cache-Control"), "no-cache");

  updater->dismiss();
  EXPECT_EQ(updater->state(), AppUpdateState());
  run(updater->checkNow());
  // The host still offers the same version, so it is the service's memory of the dismissal that
  // keeps the phase idle.
  EXPECT_EQ(updater->state().phase, UpdatePhase::idle);
  EXPECT_EQ(notifier.shown.size(), 1);

  // A new run offers it again without a second notification.
  auto again = makeUpdater();
  // The dismissal lives in the service object while the record of the notification outlasts it,
  // which is why the offer returns and the notification does not.
  run(again->checkNow());
  EXPECT_EQ(again->state().phase, UpdatePhase::available);
  EXPECT_EQ(notifier.shown.size(), 1);
}

// The manifest's address failing the same way many times over: each check ends inside its limit with the
// failure in the log, gives back its connection and descriptors, and the check after them, at the answering
// host, offers the update (no flag left raised, no failure kept). Half replies and trickles need a TLS peer,
// so only what fails before or during the handshake is tried here.
TEST_F(UpdateTest, RepeatedManifestFailuresLeaveTheNextCheckWorking) {
  using failing_server::Failure;
  manifest(Variant::Offered);
  AppUpdateService::Options o;
  o.supported = true;
  o.tls = host.clientConfiguration();
  o.updatesDir = updates.path();
  // Bounds every silent round. With the usual limit a host that never answers would hold up the
  // test far longer.
  o.manifestLimit = 100ms;
  AppUpdateService checker(o);
  checker.setTray(&tray);
  struct Case {
    Failure failure;
    bool refused;
    int rounds;  // sequential: a check does not start while one runs
  };
  // Silent gets 25 rounds because each may use its full 100 ms, about 2.5 s together; the other
  // failures end early and can afford 200. In the last row the Failure value plays no part, since
  // the address then names a refusing port and not this server.
  const Case cases[] = {{Failure::Silent, false, 25}, {Failure::Reset, false, 200}, {Failure::Garbage, false, 200},
                        {Failure::Silent, true, 200}};
  int fdsBase = -1;
  for (const Case& c : cases) {
    const char* name = c.refused ? "refused" : failing_server::nameOf(c.failure);
    SCOPED_TRACE(name);
    failing_server::FailingServer server(c.failure);
    server.setFailOnFirstBytes(true);
    const quint16 port = c.refused ? failing_server::refusingPort() : QUrl(server.url()).port();
    prefs.setValue(AppUpdateService::kManifestUrlKey,
                   QStringLiteral("https://127.0.0.1:%1").arg(port) + QString::fromLatin1(kManifest));
    // The base is taken once, in the first case, and all later cases are held to it. A slow leak
    // therefore adds up over all 625 counted checks and cannot hide in a fresh base for each case.
    // The running server's own listener is in the base, and each later case has one too.
    if (fdsBase < 0) {
      run(checker.checkNow());  // what TLS opens once for the process is in the base
      failing_server::settle();
      fdsBase = failing_server::openDescriptors();
    }
    // Created after the warm-up check, whose failure line would otherwise make the count one too
    // high.
    vlog::Capture log;
    qint64 slowest = 0;
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < c.rounds; ++i) {
      QElapsedTimer t;
      t.start();
      run(checker.checkNow());
      slowest = std::max(slowest, t.elapsed());
    }
    const qint64 wallMs = wall.elapsed();
    // An exact count: a check that ended silently, or one that logged twice, would both show.
    EXPECT_EQ(log.lines().filter(QStringLiteral("[UPDATE] check failed: ")).size(), c.rounds);
    EXPECT_EQ(checker.state().phase, UpdatePhase::idle);
    // The limit is 100 ms; the other 400 ms are slack for a busy machine.
    EXPECT_LE(slowest, 100 + 400);
    // The server learns of a closed connection only when the event loop turns, so the count may
    // need a moment to fall to zero.
    EXPECT_TRUE(failing_server::turnUntil([&] { return server.open() == 0; }, 2s)) << server.open() << " left open";
    failing_server::settle();
    const int fds = failing_server::openDescriptors();
    EXPECT_LE(fds, fdsBase + 4) << "descriptors " << fdsBase << " -> " << fds;
    // Only prints figures for the reader; the expectations above decide the result.
    std::printf("[ figures ] %-8s %d checks in %lld ms, slowest %lld ms, fds %d -> %d\n", name, c.rounds,
                static_cast<long long>(wallMs), static_cast<long long>(slowest), fdsBase, fds);
  }
  prefs.setValue(AppUpdateService::kManifestUrlKey, host.baseUrl() + QString::fromLatin1(kManifest));
  // The same object that failed hundreds of times is used on purpose, since a flag it left raised
  // would make this check end without an offer.
  run(checker.checkNow());
  EXPECT_EQ(checker.state().phase, UpdatePhase::available);
}

TEST_F(UpdateTest, ManifestOutcomes) {
  vlog::Capture log;
  manifest(Variant::WithBom);
  run(updater->checkNow());
  EXPECT_TRUE(log.contains(QStringLiteral("[UPDATE] 1.0.5 downloaded - waiting for a safe moment")))
      << "a byte-order mark is dropped and the manifest read normally";

  for (Variant v :
       {Variant::PlainHttp, Variant::OtherHost, Variant::NotExe, Variant::ShortDigest, Variant::NotAnObject}) {
    // Cleared for each variant, or the line logged for the one before would satisfy the
    // expectation.
    log.clear();
    manifest(v);
    run(updater->checkNow());
    EXPECT_TRUE(log.contains(QStringLiteral("[UPDATE] manifest unreadable - ignored"))) << int(v);
  }
  log.clear();
  manifest(Variant::UpToDate);
  run(updater->checkNow());
  EXPECT_TRUE(log.contains(QStringLiteral("[UPDATE] up to date (1.0.4)")));

  log.clear();
  // An HTTP error is an answer and has its own log line, apart from the "check failed" used when
  // no answer could be had.
  host.serve(kManifest, Served::whole(404, "gone"));
  run(updater->checkNow());
  EXPECT_TRUE(log.contains(QStringLiteral("[UPDATE] manifest HTTP 404")));

  log.clear();
  prefs.setValue(AppUpdateService::kManifestUrlKey, QStringLiteral("http://127.0.0.1:1/downloads/latest.json"));
  run(updater->checkNow());
  // Only the prefix is compared, because the reason that follows it is not fixed by this test.
  EXPECT_TRUE(log.contains(QStringLiteral("[UPDATE] check failed: ")));
}

TEST_F(UpdateTest, AutomaticUpdateWaitsForTheTrayThenInstallsAndQuits) {
  manifest(Variant::AutoMissing);
  run(updater->checkNow());
  // AutoMissing has no auto field, so this also shows that such a manifest leads to a background
  // download without asking.
  ASSERT_TRUE(updater->pending());
  EXPECT_EQ(updater->state().phase, UpdatePhase::idle) << "background preparation never changes the phase";
  EXPECT_EQ(prefs.text(AppUpdateService::kPendingVersionKey), QStringLiteral("1.0.5"));
  EXPECT_EQ(prefs.text(AppUpdateService::kPendingShaKey), digest);
  EXPECT_EQ(filesInUpdates(), QStringList{"Velmora-Setup-1.0.5.exe"});
  EXPECT_TRUE(updater->safeMomentArmed());
  settle();
  EXPECT_TRUE(launcher.launches.isEmpty()) << "the window is visible";

  // Set before the window hides, because a hidden window with no sync running is the safe moment
  // and could start the install at once.
  sync.running = true;
  window.hide();
  run(updater->installIfSafe());
  EXPECT_TRUE(launcher.launches.isEmpty()) << "a sync runs";

  sync.running = false;
  // Both conditions now hold, and nothing but the end of the sync has changed since the refused
  // call above.
  run(updater->installIfSafe());
  ASSERT_EQ(launcher.launches.size(), 1);
  EXPECT_EQ(launcher.launches[0].path, updater->installerPathFor(QStringLiteral("1.0.5")));
  EXPECT_EQ(launcher.launches[0].arguments,
            (QStringList{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/CLOSEAPPLICATIONS", "/BACKGROUND=1"}));
  // Compares the content the launcher found at the path when it was called, not just the name.
  EXPECT_EQ(launcher.launches[0].bytes, kBytes);
  // Left for the next start, which compares it with the running version to tell whether the setup
  // took.
  EXPECT_EQ(prefs.text(AppUpdateService::kAttemptedKey), QStringLiteral("1.0.5"));
  EXPECT_TRUE(window.destroyed) << "quit through the tray after the pause";
  EXPECT_FALSE(updater->safeMomentArmed());
}

// Nobody calls installIfSafe() here: the armed safe moment has to notice by itself that the window
// went to the tray, so the test turns the event loop until a launch appears.
TEST_F(UpdateTest, ClosingToTheTrayInstallsAPreparedUpdate) {
  manifest(Variant::Automatic);
  run(updater->checkNow());
  ASSERT_TRUE(updater->pending());
  window.pressClose();
  ASSERT_TRUE(waitUntil([&] { return !launcher.launches.isEmpty(); }));
  EXPECT_TRUE(launcher.launches[0].arguments.contains(QStringLiteral("/BACKGROUND=1")));
}

TEST_F(UpdateTest, QuitInstallsThePendingUpdateUnlessASyncRuns) {
  manifest(Variant::Automatic);
  run(updater->checkNow());
  ASSERT_TRUE(updater->pending());
  // The same quit without this flag starts the installer, as the next test shows, so the empty
  // launch list below is due to the sync.
  sync.running = true;
  vlog::Capture log;
  tray.onTrayMenuItemClick(QStringLiteral("quit"));
  ASSERT_TRUE(waitUntil([&] { return window.destroyed; }));
  EXPECT_TRUE(launcher.launches.isEmpty());
  EXPECT_TRUE(log.contains(QStringLiteral("[TRAY] quitting during a sync; it will resume next launch")));
}

TEST_F(UpdateTest, QuitWithoutASyncStartsTheInstallerFirst) {
  manifest(Variant::Automatic);
  run(updater->checkNow());
  ASSERT_TRUE(updater->pending());
  // Records whether the window was still there when the installer started.
  struct Watching : InstallerLauncher {
    FakeAppWindow* window = nullptr;
    QList<bool> windowGone;
    QStringList arguments;
    void launch(const QString&, const QStringList& args) override {
      // Noted inside launch(), because after the quit the window is gone in either order and the
      // difference could no longer be seen.
      windowGone << window->destroyed;
      arguments = args;
    }
  } watching;
  watching.window = &window;
  // Takes the place of the fixture's launcher for the rest of this test.
  ScopedInstallerLauncher scoped(watching);
  tray.onTrayMenuItemClick(QStringLiteral("quit"));
  ASSERT_TRUE(waitUntil([&] { return window.destroyed; }));
  // One entry with the value false says two things: the installer was launched exactly once, and
  // the window still existed at that moment.
  EXPECT_EQ(watching.windowGone, QList<bool>{false});
  // After a quit the setup must not bring the app back. An automatic install passes /BACKGROUND=1
  // in this place.
  EXPECT_TRUE(watching.arguments.contains(QStringLiteral("/NORELAUNCH=1")));
  EXPECT_FALSE(watching.arguments.contains(QStringLiteral("/BACKGROUND=1")));
}

TEST_F(UpdateTest, UserInstallDownloadsWithProgressAndQuits) {
  manifest(Variant::Offered);
  run(updater->checkNow());
  QList<double> progress;
  // Connected after the check, so only changes made by the install are collected. States without a
  // progress value are passed over.
  QObject::connect(updater.get(), &AppUpdateService::stateChanged, [&] {
    if (updater->state().progress) progress << *updater->state().progress;
  });
  run(updater->installNow());
  ASSERT_EQ(launcher.launches.size(), 1);
  // The four arguments common to every install, with neither /BACKGROUND=1 nor /NORELAUNCH=1
  // added.
  EXPECT_EQ(launcher.launches[0].arguments.size(), 4) << "relaunch, not in the background";
  EXPECT_EQ(updater->state().phase, UpdatePhase::installing);
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.first(), 0.0);
  EXPECT_EQ(progress.last(), 1.0);
  // Progress may repeat a value but must never go backwards.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_TRUE(window.destroyed);
  EXPECT_FALSE(prefs.contains(AppUpdateService::kPendingPathKey)) << "a user install keeps its record in memory";
}

TEST_F(UpdateTest, DownloadFailuresGiveTheirSentences) {
  manifest(Variant::Offered);
  run(updater->checkNow());
  struct Row {
    Served served;
    QString sentence;
  };
  // In order: a body that stops after 1,000 of 92,000 bytes, a complete answer with the wrong
  // digest, an HTTP error, and a redirect. The last two share a sentence because a redirect is
  // handled as a failed answer.
  const Row rows[] = {
      {Served::cutOff(kBytes.left(1000), kBytes.size()), QStringLiteral("The download was cut off. Please try again.")},
      {Served::whole(200, "not the installer"), QStringLiteral("The download was incomplete or damaged. Please try again.")},
      {Served::whole(404, "gone"), QStringLiteral("Could not download the update. Please try again later.")},
      {Served::redirect("https://downloads.example.net/evil.exe"), QStringLiteral("Could not download the update. Please try again later.")},
  };
  // Only the first round starts from the available phase. Each later one starts from failed, so
  // the loop also shows that installNow() can be called again after a failure.
  for (const Row& r : rows) {
    host.serve(kInstaller, r.served);
    run(updater->installNow());
    EXPECT_EQ(updater->state().phase, UpdatePhase::failed);
    EXPECT_EQ(updater->state().message, r.sentence);
    EXPECT_TRUE(updater->state().manifest) << "failed keeps the manifest for Try again";
    EXPECT_TRUE(filesInUpdates().isEmpty())
        << "no partial or damaged file left: " << filesInUpdates().join(',').toStdString();
  }
  EXPECT_TRUE(launcher.launches.isEmpty());
  EXPECT_EQ(host.countFor("/evil.exe"), 0) << "a redirect is never followed";

  sync.running = true;
  run(updater->installNow());
  // The host still serves the redirect, so this sentence, and not the download one, shows that a
  // running sync is looked at before anything is fetched.
  EXPECT_EQ(updater->state().message, QStringLiteral("A sync is running. Update once it finishes."));
}

TEST_F(UpdateTest, AStalledDownloadIsANetworkFailure) {
  auto quick = makeUpdater(300ms);
  manifest(Variant::Offered);
  run(quick->checkNow());
  // Set after the check, so the manifest arrives normally and only the download stalls, to be
  // ended by the 300 ms limit.
  host.serve(kInstaller, Served::stalled(kBytes));
  vlog::Capture log;
  run(quick->installNow());
  EXPECT_EQ(quick->state().message,
            QStringLiteral("Could not download the update. Check the internet connection and try again."));
  EXPECT_TRUE(log.contains(QStringLiteral("[UPDATE] install failed: ")));
  EXPECT_TRUE(filesInUpdates().isEmpty());
}

TEST_F(UpdateTest, AnInstallerSwappedAfterItsCheckNeverStarts) {
  manifest(Variant::Automatic);
  run(updater->checkNow());
  ASSERT_TRUE(updater->pending());
  // Someone replaces the file between the download's check and the launch.
  QFile f(updater->pending()->path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // WriteOnly truncates the file, so none of the verified bytes remain while the path and the
  // record stay the same.
  f.write("MZ something else");
  f.close();
  vlog::Capture log;
  // Both remaining ways to an install are tried. The digest is taken again right before a launch,
  // so an earlier successful check does not count.
  run(updater->installOnExit());
  EXPECT_TRUE(launcher.launches.isEmpty());
  window.hide();
  run(updater->installIfSafe());
  EXPECT_TRUE(launcher.launches.isEmpty());
  // Asserted after both calls, so it does not say which of them dropped the record.
  EXPECT_FALSE(updater->pending()) << "a record whose file fails its check is dropped";
  EXPECT_FALSE(prefs.contains(AppUpdateService::kPendingPathKey));
  EXPECT_TRUE(filesInUpdates().isEmpty());
}

// A pending record as a background download leaves it, for the next start.
void stage(PreferencesStore& prefs, const QString& version, const QString& path, const QByteArray& bytes) {
  // The ASSERT below leaves only this helper when the file cannot be opened; the calling test then
  // goes on without the three keys set.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  // Closed before the record is written, so whoever follows the path finds all the bytes on disk.
  f.close();
  prefs.setValue(AppUpdateService::kPendingVersionKey, version);
  prefs.setValue(AppUpdateService::kPendingPathKey, path);
  // Taken from the same bytes, so the record is consistent. A test that wants a bad digest
  // overwrites this key afterwards.
  prefs.setValue(AppUpdateService::kPendingShaKey, sha(bytes));
}

TEST_F(UpdateTest, StartInstallsAVerifiedPendingUpdate) {
  stage(prefs, QStringLiteral("1.0.5"), updater->installerPathFor(QStringLiteral("1.0.5")), kBytes);
  vlog::Capture log;
  // No manifest is served in this test: a pending record is installed from the disk alone.
  run(updater->start(true));
  ASSERT_EQ(launcher.launches.size(), 1);
  EXPECT_TRUE(log.contains(QStringLiteral("[UPDATE] installing 1.0.5 at startup")));
  EXPECT_TRUE(launcher.launches[0].arguments.contains(QStringLiteral("/BACKGROUND=1")));
  EXPECT_TRUE(window.destroyed);
}

TEST_F(UpdateTest, APendingRecordNamingAnotherFileIsNeverRun) {
  QTemporaryDir elsewhere;
  const QString foreign = elsewhere.filePath(QStringLiteral("tool.exe"));
  // The digest matches the foreign file, so the digest check alone would let it through. What
  // refuses it is the path, which is not the one installerPathFor() gives for this version.
  stage(prefs, QStringLiteral("1.0.5"), foreign, "MZ some other program");
  vlog::Capture log;
  run(updater->start(false));
  EXPECT_TRUE(launcher.launches.isEmpty());
  EXPECT_TRUE(log.contains(QStringLiteral("[UPDATE] pending installer failed its check - discarded")));
  EXPECT_FALSE(prefs.contains(AppUpdateService::kPendingPathKey));
  EXPECT_TRUE(QFile::exists(foreign)) << "a file that is not ours is not deleted either";

  // An upper-case digest in the stored record is refused as well.
  auto second = makeUpdater();
  // Everything but the case of the digest is right this time, so that alone causes the refusal. A
  // manifest's digest is lower-cased on reading; a stored one is taken as it stands.
  stage(prefs, QStringLiteral("1.0.5"), second->installerPathFor(QStringLiteral("1.0.5")), kBytes);
  prefs.setValue(AppUpdateService::kPendingShaKey, sha(kBytes).toUpper());
  run(second->start(false));
  EXPECT_TRUE(launcher.launches.isEmpty());
}

TEST_F(UpdateTest, ASetupThatDidNotTakeIsOfferedInsteadOfInstalledAgain) {
  // An attempt at 1.0.5 is on record while 1.0.4 still runs, which is how a setup that did not
  // take is recognised.
  prefs.setValue(AppUpdateService::kAttemptedKey, QStringLiteral("1.0.5"));
  stage(prefs, QStringLiteral("1.0.5"), updater->installerPathFor(QStringLiteral("1.0.5")), kBytes);
  // Normally this variant is prepared in the background and never reaches the available phase. The
  // failed attempt turns it into an offer, so a broken setup is not run again at every start.
  manifest(Variant::Automatic);
  vlog::Capture log;
  run(updater->start(false));
  EXPECT_TRUE(log.contains(QStringLiteral("[UPDATE] setup for 1.0.5 did not take (still 1.0.4)")));
  EXPECT_FALSE(prefs.contains(AppUpdateService::kPendingVersionKey));
  EXPECT_TRUE(launcher.launches.isEmpty());
  // The first check runs 20 s after start (the fake clock lets it run at once).
  ASSERT_TRUE(waitUntil([&] { return updater->state().phase == UpdatePhase::available; }));
  // Proves the delay was asked for, which the immediate check above cannot show.
  EXPECT_NE(std::find(clock.sleeps().begin(), clock.sleeps().end(), 20000ms), clock.sleeps().end());
  EXPECT_TRUE(filesInUpdates().isEmpty());
  EXPECT_TRUE(updater->state().lastAttemptFailed);
  EXPECT_FALSE(updater->pending());
}

TEST_F(UpdateTest, AnInstallThatTookIsAnnouncedOnce) {
  // The attempted version equals the running one, so the install took.
  prefs.setValue(AppUpdateService::kAttemptedKey, QStringLiteral("1.0.4"));
  run(updater->start(false));
  // Removing the key is what limits the announcement to one start.
  EXPECT_FALSE(prefs.contains(AppUpdateService::kAttemptedKey));
  settle();
  ASSERT_EQ(notifier.shown.size(), 1);
  EXPECT_EQ(notifier.shown[0].title, QStringLiteral("Velmora updated to 1.0.4"));
  EXPECT_EQ(notifier.shown[0].body, QStringLiteral("The new version installed by itself. Nothing else to do."));
  EXPECT_NE(std::find(clock.sleeps().begin(), clock.sleeps().end(), 8000ms), clock.sleeps().end());
}

TEST_F(UpdateTest, OnThisSystemInstallingSaysItIsNotAvailableAfterTheCheck) {
  InstallerLauncher::setInstance(nullptr);  // the platform's own launcher
  manifest(Variant::Automatic);
  run(updater->checkNow());
  ASSERT_TRUE(updater->pending());
  vlog::Capture log;
  // The file passes its check first, so the failure comes from the launcher: the log has the
  // "installing" line and then the reason.
  run(updater->installOnExit());
#ifndef Q_OS_WIN
  EXPECT_TRUE(log.contains(QStringLiteral("[UPDATE] installing 1.0.5 on quit")));
  EXPECT_TRUE(log.contains(
      QStringLiteral("[UPDATE] could not launch setup: Installing updates is not available on this system.")));
  // The launching flag must not stay raised after a launch that failed.
  EXPECT_FALSE(updater->launching());
#endif
  InstallerLauncher::setInstance(&launcher);
}

TEST_F(UpdateTest, AServiceEndedMidCheckOrDownloadIsNotTouchedAgain) {
  AppUpdateService::Options o;
  o.supported = true;
  o.tls = host.clientConfiguration();
  o.updatesDir = updates.path();
  o.manifestLimit = 200ms;
  o.pieceLimit = 200ms;
  host.serve(kManifest, Served::stalled(host.manifestFor(Variant::Offered, kInstaller, digest)));
  auto checking = std::make_unique<AppUpdateService>(o);
  // The result is kept and not run to its end, so the check is still waiting for the rest of the
  // manifest when its service is destroyed on the next line.
  auto pendingCheck = checking->checkNow();
  checking.reset();
  manifest(Variant::Offered);
  auto downloading = std::make_unique<AppUpdateService>(o);
  run(downloading->checkNow());
  ASSERT_EQ(downloading->state().phase, UpdatePhase::available);
  // Swapped in after the check, so that this service gets as far as the download and is destroyed
  // in the middle of it.
  host.serve(kInstaller, Served::stalled(kBytes));
  auto pendingInstall = downloading->installNow();
  downloading.reset();
  // Both waits end by their limits with the services gone (a sanitizer run would catch any touch).
  QElapsedTimer t;
  // 600 ms is three times the 200 ms limits, enough for both abandoned waits to run out while
  // events are still handled.
  t.start();
  while (t.elapsed() < 600) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(filesInUpdates().isEmpty()) << "the partial download is removed";
}

TEST(UpdateFiles, InstallerNamesStayInTheFolder) {
  AppUpdateService::Options o;
  o.updatesDir = QStringLiteral("/tmp/velmora-updates");
  AppUpdateService u(o);
  EXPECT_EQ(u.installerPathFor(QStringLiteral("1.0.5+7")),
            QStringLiteral("/tmp/velmora-updates/Velmora-Setup-1.0.5+7.exe"));
  // Slashes, the backslash and the space each become an underscore while dots stay. Without a
  // separator the dots cannot lead out of the folder. A plus sign is kept, as the case above
  // shows.
  EXPECT_EQ(u.installerPathFor(QStringLiteral("../../x\\y z")),
            QStringLiteral("/tmp/velmora-updates/Velmora-Setup-.._.._x_y_z.exe"));
  // The first argument asks for a relaunch and the second for a background start; with neither,
  // /NORELAUNCH=1 is added at the end.
  EXPECT_EQ(AppUpdateService::installerArguments(false, false).last(), QStringLiteral("/NORELAUNCH=1"));
  EXPECT_EQ(AppUpdateService::installerArguments(true, false).size(), 4);
}

TEST(UpdateSupport, OffUnderTheTestRunnerMarker) {
  const QByteArray previous = qgetenv(AppUpdateService::kTestRunnerMarker);
  // Asked separately because qgetenv() gives an empty value both for an unset variable and for one
  // set to nothing.
  const bool hadPrevious = qEnvironmentVariableIsSet(AppUpdateService::kTestRunnerMarker);
  qputenv(AppUpdateService::kTestRunnerMarker, "1");
  // Built with default options, so support is decided by the environment; the fixture's services
  // set it to true themselves.
  AppUpdateService u;
  EXPECT_FALSE(u.isSupported());
  // While support is off, a check and a start both return without changing the state.
  run(u.checkNow());
  run(u.start(false));
  EXPECT_EQ(u.state(), AppUpdateState());
  qunsetenv(AppUpdateService::kTestRunnerMarker);
  // The same object changes its answer, so the marker is read at each call and not stored at
  // construction.
  EXPECT_TRUE(u.isSupported());
  // The environment belongs to the whole process, so a value found at the start is put back for
  // the tests that follow. One that was not set stays unset.
  if (hadPrevious) qputenv(AppUpdateService::kTestRunnerMarker, previous);
}

}  // namespace update_test
