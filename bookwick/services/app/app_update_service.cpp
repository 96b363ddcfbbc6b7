/*
 * Finds a newer version through a manifest, downloads its installer, checks the digest and runs
 * it. `start` settles the last attempt, runs a stored installer if one is left, or else begins the
 * periodic `checkNow`. A check either prepares the installer silently, to run from `installIfSafe`
 * or `installOnExit`, or publishes an offer that `installNow` carries out. `pending_` names the
 * checked installer, and launches go through `launchSetup`, which hashes the file again. The phase
 * and the three running flags keep steps from overlapping; because the service can end during a
 * wait, coroutines recheck a QPointer before using members.
 */
#include "services/app/app_update_service.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/paths.h"
#include "platform/desktop/installer_launcher.h"
#include "platform/preferences_store.h"
#include "core/wake.h"
#include "services/app/desktop_tray_service.h"
#include "services/notifications/local_notification_service.h"
#include "services/api/tls_trust.h"
#include "services/app/tray_sync_link.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

// A failure that carries one of the user sentences of the download and install steps.
class UpdateFailure : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

// The service went away while a step was waiting; the step ends without touching it.
class ServiceGoneError : public VelmoraError {
 public:
  ServiceGoneError() : VelmoraError(QString::fromUtf8("the update service has ended")) {}
};

// 1 << 20 is 1048576 bytes. The limit is applied twice in `checkNow`: while the body arrives and
// again when it is read.
constexpr qint64 kManifestMaxBytes = 1 << 20;

void print(const QString& line) { vlog::print(QString::fromUtf8("[UPDATE] ") + line); }

QString prefText(const QString& key) { return PreferencesStore::instance().text(key).value_or(QString()); }

bool isNetworkFailure(const std::exception& e) {
  return dynamic_cast<const TransportError*>(&e) || dynamic_cast<const TimeoutError*>(&e);
}

TransportError transportFailure(QNetworkReply* reply) {
  return TransportError(TransportError::Kind::Other, reply->errorString());
}

// Waits until the reply has its headers (or ended), at most `limit`.
QCoro::Task<void> waitForHeaders(QNetworkReply* reply, std::chrono::milliseconds limit, QString what) {
  QPointer<QNetworkReply> guard(reply);
  // Headers that are already there will not signal again, so waiting for them could run into the
  // limit for nothing.
  if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() || reply->isFinished()) co_return;
  Wake wake;
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &wake, &Wake::poke);
  QObject::connect(reply, &QNetworkReply::finished, &wake, &Wake::poke);
  QObject::connect(reply, &QNetworkReply::readyRead, &wake, &Wake::poke);
  // The deadline is fixed once, so wakes without a status do not extend it: with a limit of 30 s,
  // a wake after 10 s leaves 20 s for the next wait.
  const auto deadline = Clock::instance().monotonic() + limit;
  while (guard && !guard->isFinished() && !guard->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::instance().monotonic());
    if (left.count() <= 0) throw TimeoutError(what);
    auto woken = wake.wait(left);
    if (!co_await std::move(woken)) throw TimeoutError(what);
  }
}

// Raises `flag` of `owner` until the guard it gives goes; an owner gone by then is left alone.
template <typename T>
auto raisedWhileRunning(T* owner, bool T::*flag) {
  // The caller must keep the returned guard in a named variable; a discarded one would lower the
  // flag at once. The guard works on co_return and on exceptions alike.
  owner->*flag = true;
  return qScopeGuard([self = QPointer<T>(owner), flag] {
    if (self) self.data()->*flag = false;
  });
}

}  // namespace

AppUpdateService::AppUpdateService(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)), checkTimer_(new QTimer(this)), safeTimer_(new QTimer(this)) {
  // Both timers are only configured here. `start` leads to the first run of `checkTimer_`, and
  // `armSafeMoment` starts `safeTimer_`.
  checkTimer_->setInterval(int(options_.checkPeriod.count()));
  safeTimer_->setInterval(int(options_.safePoll.count()));
  connect(checkTimer_, &QTimer::timeout, this, [this] { checkNow(); });
  connect(safeTimer_, &QTimer::timeout, this, [this] { installIfSafe(); });
}

AppUpdateService::~AppUpdateService() = default;

AppUpdateService& AppUpdateService::instance() {
  // The object is never deleted, so it does not take part in the destruction of statics when the
  // process ends.
  static AppUpdateService* s = new AppUpdateService();
  return *s;
}

bool AppUpdateService::isSupported() const {
  if (options_.supported) return *options_.supported;
  return !qEnvironmentVariableIsSet(kTestRunnerMarker);
}

QString AppUpdateService::manifestUrl() { return prefText(kManifestUrlKey).trimmed(); }

// The result is the one host `download` accepts. When no host is stored, that is the host of the
// manifest address itself.
QString AppUpdateService::downloadHost() {
  const QString host = prefText(kDownloadHostKey).trimmed();
  if (!host.isEmpty()) return host;
  return QUrl(manifestUrl()).host();
}

DesktopTrayService& AppUpdateService::tray() { return tray_ ? *tray_ : DesktopTrayService::instance(); }
bool AppUpdateService::syncRunning() const { return TraySyncLink::instance().syncRunning(); }
bool AppUpdateService::safeMomentArmed() const { return safeTimer_->isActive(); }

QString AppUpdateService::updatesDir() const {
  return options_.updatesDir.isEmpty() ? paths::appSupportPath(QStringLiteral("updates")) : options_.updatesDir;
}

// Other characters become "_", so a version cannot bring in a path separator: "1.2/x" gives
// "Velmora-Setup-1.2_x.exe". `recordIsSafe` and `clearPendingPrefsAndFile` compare stored paths
// with this result, so after a change of the name, earlier records are refused and their files
// stay on disk.
QString AppUpdateService::installerPathFor(const QString& version) const {
  QString safe;
  for (QChar c : version) {
    const char16_t u = c.unicode();
    const bool ok =
        (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '-' || u == '+';
    safe += ok ? c : QLatin1Char('_');
  }
  return QDir(updatesDir()).absoluteFilePath(QStringLiteral("Velmora-Setup-") + safe + QStringLiteral(".exe"));
}

// `background` counts only together with `relaunch`; without a relaunch the setup gets
// /NORELAUNCH=1 and no /BACKGROUND=1.
QStringList AppUpdateService::installerArguments(bool relaunch, bool background) {
  QStringList args{QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/NORESTART"),
                   QStringLiteral("/CLOSEAPPLICATIONS")};
  if (!relaunch) args << QStringLiteral("/NORELAUNCH=1");
  if (relaunch && background) args << QStringLiteral("/BACKGROUND=1");
  return args;
}

void AppUpdateService::publish(AppUpdateState s) {
  // The state is replaced before the signal, so a listener that reads it back sees the new one.
  state_ = std::move(s);
  Q_EMIT stateChanged();
}

// A missing or unreadable file counts as a mismatch. The digest is compared with lower-case hex
// text, so an upper-case one would never match.
bool AppUpdateService::fileCheck(const Pending& p) {
  try {
    QFile f(p.path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f)) return false;
    return QString::fromLatin1(hash.result().toHex()) == p.sha256;
  } catch (...) {
    return false;
  }
}

bool AppUpdateService::recordIsSafe(const Pending& p) const {
  if (!UpdateManifest::parseVersion(p.version) || !UpdateManifest::isDigest(p.sha256)) return false;
  // Only our own installer file for that version, inside the updates folder: a path read back from the
  // preferences could otherwise name any program on the disk.
  if (QFileInfo(p.path).absoluteFilePath() != installerPathFor(p.version)) return false;
  // A link would pass the path test above, while the file it leads to could lie anywhere.
  if (QFileInfo(p.path).isSymLink()) return false;
  return fileCheck(p);
}

std::optional<AppUpdateService::Pending> AppUpdateService::loadPendingPrefs() const {
  PreferencesStore& prefs = PreferencesStore::instance();
  // The three keys form one record; with any of them missing there is no record at all.
  if (!prefs.contains(kPendingVersionKey) || !prefs.contains(kPendingPathKey) || !prefs.contains(kPendingShaKey))
    return std::nullopt;
  return Pending{prefText(kPendingVersionKey), prefText(kPendingPathKey), prefText(kPendingShaKey)};
}

void AppUpdateService::clearPendingPrefsAndFile(const std::optional<Pending>& stored) {
  PreferencesStore& prefs = PreferencesStore::instance();
  prefs.remove(kPendingVersionKey);
  prefs.remove(kPendingPathKey);
  prefs.remove(kPendingShaKey);
  // Delete only a file that is ours; a stored path elsewhere is left alone.
  for (const auto& rec : {stored, pending_})
    if (rec && QFileInfo(rec->path).absoluteFilePath() == installerPathFor(rec->version)) QFile::remove(rec->path);
  pending_.reset();
}

void AppUpdateService::dropPending() {
  safeTimer_->stop();
  clearPendingPrefsAndFile(loadPendingPrefs());
}

// Tries at once and leaves the timer to repeat it. A timer already running is not restarted, so
// repeated calls do not push the next poll back.
void AppUpdateService::armSafeMoment() {
  if (!safeTimer_->isActive()) safeTimer_->start();
  launchAndLog(installIfSafe(), QString::fromUtf8("[UPDATE] install check failed: "));
}

QCoro::Task<void> AppUpdateService::checkNow() {
  // One check at a time, and none while an installer is being fetched or started. Timer ticks
  // during that work simply end here.
  if (!isSupported() || checking_ || preparing_ || launching_ || state_.phase == UpdatePhase::downloading ||
      state_.phase == UpdatePhase::installing)
    co_return;
  const QPointer<AppUpdateService> self(this);
  const auto clear = raisedWhileRunning(this, &AppUpdateService::checking_);
  try {
    const QUrl address(manifestUrl());
    if (manifestUrl().isEmpty() || address.scheme() != QLatin1String("https"))
      throw RefusalError(QString::fromUtf8("the manifest address is not set to an https address"));
    auto nam = TlsTrust::createHttpClient(options_.tls);
    QNetworkRequest request(address);
    request.setRawHeader("Cache-Control", "no-cache");
    // A redirect is not followed; its 3xx status then ends the check at the test for 200.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(nam->get(request));
    QNetworkReply* r = reply.get();
    if (!r->isFinished()) {
      Wake wake;
      connect(r, &QNetworkReply::finished, &wake, &Wake::poke);
      connect(r, &QNetworkReply::downloadProgress, &wake, [r](qint64 received, qint64) {
        // Aborting finishes the reply, which wakes the wait below before its limit.
        if (received > kManifestMaxBytes) r->abort();
      });
      const bool arrived = co_await wake.wait(options_.manifestLimit);
      if (!self) co_return;
      if (!arrived && !r->isFinished()) throw TimeoutError(QString::fromUtf8("the manifest did not arrive in time"));
    }
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // No status means that no HTTP answer came, as with a failed name lookup or a refused
    // connection.
    if (status == 0) throw transportFailure(r);
    if (status != 200) {
      print(QString::fromUtf8("manifest HTTP %1").arg(status));
      co_return;
    }
    // One byte more than allowed is requested, so that a body of exactly 1048576 bytes passes and
    // one of 1048577 is recognised as too large.
    const QByteArray body = r->read(kManifestMaxBytes + 1);
    if (body.size() > kManifestMaxBytes) throw FormatError(QString::fromUtf8("the manifest is too large"));
    QString text = QString::fromUtf8(body);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    const QByteArray utf8 = text.toUtf8();
    const Json decoded = json::parse(utf8, QString::fromUtf8("the manifest is not JSON"));
    const auto manifest = UpdateManifest::tryParse(decoded, downloadHost());
    if (!manifest) {
      print(QString::fromUtf8("manifest unreadable - ignored"));
      co_return;
    }
    if (!isNewerVersion(manifest->version)) {
      print(QString::fromUtf8("up to date (") + kCurrentVersion + QString::fromUtf8(")"));
      // Withdraws an offer the manifest no longer backs. Other phases, such as a failed install,
      // keep their message.
      if (state_.phase == UpdatePhase::available) publish(AppUpdateState());
      co_return;
    }
    const bool attempted = prefText(kAttemptedKey) == manifest->version;
    // A version that was already attempted is not installed silently again, which would repeat a
    // failing setup at each check. It is offered to the user with `lastAttemptFailed` set.
    if (manifest->autoInstall && !attempted) {
      co_await prepareInBackground(*manifest);
      co_return;
    }
    // This comes after the silent path, so dismissing an offer does not stop an automatic install
    // of the same version.
    if (dismissed_.contains(manifest->version)) co_return;
    AppUpdateState s;
    s.phase = UpdatePhase::available;
    s.manifest = manifest;
    s.lastAttemptFailed = attempted;
    publish(s);
    print(manifest->version + QString::fromUtf8(" available - asking"));
    co_await notify(*manifest);
  } catch (const std::exception& e) {
    print(QString::fromUtf8("check failed: ") + errorText(e));
  }
}

QCoro::Task<void> AppUpdateService::notify(UpdateManifest manifest) {
  if (prefText(kNotifiedKey) == manifest.version) co_return;
  // Stored before the notification is shown: each version is announced once, even across restarts,
  // and a failed notification is not repeated.
  PreferencesStore::instance().setValue(kNotifiedKey, manifest.version);
  try {
    co_await LocalNotificationService::showNow(
        QString::fromUtf8("Velmora ") + manifest.version + QString::fromUtf8(" is available"),
        QString::fromUtf8(
            "Open Velmora and choose \"Update now\". It installs by itself - no setup to click through."));
  } catch (const std::exception& e) {
    print(QString::fromUtf8("notification failed: ") + errorText(e));
  }
}

// Returns the path of a complete file whose digest is still unchecked; callers must run
// `fileCheck` before using it. The bytes go to a ".part" file first, so an interrupted download
// never stands under the installer's name. If the service ends during a wait, this throws
// `ServiceGoneError`.
QCoro::Task<QString> AppUpdateService::download(QString version, QUrl url, bool withProgress) {
  // The manifest rules already hold; checked again here because this is where bytes are fetched.
  if (url.scheme() != QLatin1String("https") || url.host().compare(downloadHost(), Qt::CaseInsensitive) != 0)
    throw UpdateFailure(kDownloadFailed);
  if (!QDir().mkpath(updatesDir())) throw VelmoraError(QString::fromUtf8("cannot create ") + updatesDir());
  const QString target = installerPathFor(version);
  const QString partial = target + QString::fromUtf8(".part");

  auto nam = TlsTrust::createHttpClient(options_.tls);
  QNetworkRequest request(url);
  // Never follow a redirect: the installer must come from the configured host itself.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  std::unique_ptr<QNetworkReply> reply(nam->get(request));
  QNetworkReply* r = reply.get();
  QFile out(partial);
  const QPointer<AppUpdateService> self(this);
  try {
    co_await waitForHeaders(r, options_.headersLimit, QString::fromUtf8("the download did not start in time"));
    if (!self) throw ServiceGoneError();
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) throw transportFailure(r);
    if (status != 200) {
      print(QString::fromUtf8("download answered HTTP %1").arg(status));
      throw UpdateFailure(kDownloadFailed);
    }
    const QVariant lengthHeader = r->header(QNetworkRequest::ContentLengthHeader);
    // -1 stands for a length the server did not state; progress and the cut-off test are then
    // skipped.
    const qint64 stated = lengthHeader.isValid() ? lengthHeader.toLongLong() : -1;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw VelmoraError(QString::fromUtf8("cannot write ") + partial);
    qint64 received = 0;
    Wake wake;
    connect(r, &QNetworkReply::readyRead, &wake, &Wake::poke);
    connect(r, &QNetworkReply::finished, &wake, &Wake::poke);
    // Reads until nothing is left before asking whether the reply has finished, so bytes that
    // arrive together with the end are still written.
    for (;;) {
      const QByteArray piece = r->readAll();
      if (!piece.isEmpty()) {
        if (out.write(piece) != piece.size()) throw VelmoraError(QString::fromUtf8("cannot write ") + partial);
        received += piece.size();
        if (withProgress && stated >= 1) {
          AppUpdateState s = state_.copyWith(UpdatePhase::downloading, std::nullopt,
                                             qBound(0.0, double(received) / double(stated), 1.0));
          publish(s);
        }
        continue;
      }
      if (r->isFinished()) break;
      const std::chrono::milliseconds pieceLimit = options_.pieceLimit;
      // The limit starts anew with each wait. A slow download may take as long as it needs, and
      // just a silence of `pieceLimit` ends it.
      const bool woke = co_await wake.wait(pieceLimit);
      if (!self) throw ServiceGoneError();
      if (!woke && !r->isFinished() && r->bytesAvailable() == 0)
        throw TimeoutError(QString::fromUtf8("the download stalled"));
    }
    out.close();
    // Tested before the reply's own error, so a shortened file is reported as cut off and not as a
    // network failure.
    if (stated > 0 && received != stated) throw UpdateFailure(kCutOff);
    if (r->error() != QNetworkReply::NoError) throw transportFailure(r);
  } catch (...) {
    // The file is closed first because Windows does not delete an open one. Just locals are used
    // here, as the service may already be gone.
    out.close();
    QFile::remove(partial);
    throw;
  }
  // QFile::rename does not overwrite, so an older download of this version has to go first.
  QFile::remove(target);
  if (!QFile::rename(partial, target)) {
    QFile::remove(partial);
    throw VelmoraError(QString::fromUtf8("cannot move the installer into place"));
  }
  co_return target;
}

QCoro::Task<void> AppUpdateService::prepareInBackground(UpdateManifest manifest) {
  // A file fetched earlier is hashed again and reused, which spares a second download while it
  // waits for its moment.
  if (pending_ && pending_->version == manifest.version && fileCheck(*pending_)) {
    armSafeMoment();
    co_return;
  }
  const QPointer<AppUpdateService> self(this);
  const auto clear = raisedWhileRunning(this, &AppUpdateService::preparing_);
  try {
    const QString path = co_await download(manifest.version, manifest.url, false);
    const Pending rec{manifest.version, path, manifest.sha256};
    if (!fileCheck(rec)) {
      QFile::remove(path);
      print(QString::fromUtf8("silent download failed its hash - discarded"));
      co_return;
    }
    // Set only after the digest matched. The copy in the preferences lets the next start install
    // it if no suitable moment comes in this run.
    pending_ = rec;
    PreferencesStore& prefs = PreferencesStore::instance();
    prefs.setValue(kPendingVersionKey, rec.version);
    prefs.setValue(kPendingPathKey, rec.path);
    prefs.setValue(kPendingShaKey, rec.sha256);
    print(rec.version + QString::fromUtf8(" downloaded - waiting for a safe moment"));
    armSafeMoment();
  } catch (const ServiceGoneError&) {
  } catch (const std::exception& e) {
    print(QString::fromUtf8("silent download failed: ") + errorText(e));
  }
}

QCoro::Task<void> AppUpdateService::installIfSafe() {
  if (!isSupported() || launching_ || !pending_) co_return;
  const QPointer<AppUpdateService> self(this);
  const bool hidden = co_await tray().isWindowHidden();
  if (!self) co_return;
  // The conditions are tested again because a sync, a launch or a dropped record may have come in
  // while the window was being asked about.
  if (!hidden || syncRunning() || !pending_ || launching_) co_return;
  if (recordIsSafe(*pending_)) {
    print(QString::fromUtf8("installing ") + pending_->version + QString::fromUtf8(" (in tray, idle)"));
    co_await launchAndExit(true);
  } else {
    // Also stops the polling; a later check can download the installer afresh.
    dropPending();
  }
}

// Installs while the app is quitting, so setup is told not to start it again. A record that fails
// its check is left for `start` to discard.
QCoro::Task<void> AppUpdateService::installOnExit() {
  if (!isSupported() || launching_ || !pending_ || syncRunning()) co_return;
  if (!recordIsSafe(*pending_)) co_return;
  print(QString::fromUtf8("installing ") + pending_->version + QString::fromUtf8(" on quit"));
  co_await launchSetup(false, false);
}

QCoro::Task<bool> AppUpdateService::launchSetup(bool background, bool relaunch) {
  if (!pending_ || launching_) co_return false;
  // Stays raised after a successful launch, so no second setup can start before the process ends.
  // Just the failure path lowers it.
  launching_ = true;
  safeTimer_->stop();
  checkTimer_->stop();
  const QPointer<AppUpdateService> self(this);
  try {
    const Pending rec = *pending_;
    // Written before the launch, since setup may close this process at any moment.
    // `settlePreviousAttempt` reads it at the next start to learn how the attempt ended.
    PreferencesStore::instance().setValue(kAttemptedKey, rec.version);
    if (stopGst_) {
      try {
        // Stopping the engine gets at most 3 seconds; a failure or time-out there does not hold up
        // the install.
        co_await withTimeout(stopGst_(), std::chrono::milliseconds(3000), QString::fromUtf8("GST engine stop"));
      } catch (...) {
      }
      if (!self) co_return false;
    }
    // Checked once more on the file itself, right before it runs: nothing swapped in since the download.
    if (!recordIsSafe(rec)) throw RefusalError(QString::fromUtf8("the installer no longer matches its checked digest"));
    InstallerLauncher::instance().launch(rec.path, installerArguments(relaunch, background));
    print(QString::fromUtf8("setup %1 launched (relaunch=%2, background=%3)")
              .arg(rec.version, relaunch ? QString::fromUtf8("true") : QString::fromUtf8("false"),
                   background ? QString::fromUtf8("true") : QString::fromUtf8("false")));
    co_return true;
  } catch (const std::exception& e) {
    print(QString::fromUtf8("could not launch setup: ") + errorText(e));
    if (self) self->launching_ = false;
    co_return false;
  }
}

QCoro::Task<bool> AppUpdateService::launchAndExit(bool background) {
  const QPointer<AppUpdateService> self(this);
  auto launching = launchSetup(background, true);
  if (!co_await std::move(launching)) co_return false;
  if (!self) co_return true;
  // Fetched before the pause, because `this` may be gone after it.
  DesktopTrayService* tray = &this->tray();
  co_await Clock::instance().sleep(options_.quitPause);
  // The tray lives for the process; this service may not (tests).
  co_await tray->quit();
  co_return true;
}

// Judges the last attempt by the running version. If 1.4.0 was attempted and 1.3.0 still runs,
// setup did not take; if 1.4.0 runs, it succeeded and the user is told.
QCoro::Task<void> AppUpdateService::settlePreviousAttempt() {
  const QString attempted = prefText(kAttemptedKey);
  if (attempted.isEmpty()) co_return;
  if (isNewerVersion(attempted)) {
    print(QString::fromUtf8("setup for ") + attempted + QString::fromUtf8(" did not take (still ") + kCurrentVersion +
          QString::fromUtf8(")"));
    // The attempted key is kept on purpose of the test in `checkNow`, which then offers this
    // version and does not install it silently.
    clearPendingPrefsAndFile(loadPendingPrefs());
    co_return;
  }
  PreferencesStore::instance().remove(kAttemptedKey);
  clearPendingPrefsAndFile(loadPendingPrefs());
  const auto pause = options_.updatedNoticePause;
  // Runs on its own so that startup does not wait for the pause. The value is a parameter and not
  // a capture: parameters are copied into the coroutine, while captures would die with the
  // temporary lambda.
  [](std::chrono::milliseconds pause) -> QCoro::Task<void> {
    co_await Clock::instance().sleep(pause);
    try {
      co_await LocalNotificationService::showNow(
          QString::fromUtf8("Velmora updated to ") + kCurrentVersion,
          QString::fromUtf8("The new version installed by itself. Nothing else to do."));
    } catch (const std::exception& e) {
      print(QString::fromUtf8("updated-notification failed: ") + errorText(e));
    }
  }(pause);
}

QCoro::Task<void> AppUpdateService::start(bool startHidden) {
  if (!isSupported() || started_) co_return;
  started_ = true;
  const QPointer<AppUpdateService> self(this);
  try {
    co_await settlePreviousAttempt();
    if (!self) co_return;
    std::optional<Pending> rec = loadPendingPrefs();
    // The stored version is already running or has been passed, for instance after a manual
    // install, so its installer is of no more use.
    if (rec && !isNewerVersion(rec->version)) {
      clearPendingPrefsAndFile(rec);
      rec.reset();
    }
    if (rec && rec->version == prefText(kAttemptedKey)) rec.reset();
    if (rec && !recordIsSafe(*rec)) {
      // A record that does not name our own, intact installer is never run; forget it.
      print(QString::fromUtf8("pending installer failed its check - discarded"));
      clearPendingPrefsAndFile(rec);
      rec.reset();
    }
    if (rec) {
      pending_ = rec;
      print(QString::fromUtf8("installing ") + rec->version + QString::fromUtf8(" at startup"));
      co_await launchAndExit(startHidden);
      co_return;
    }
  } catch (const std::exception& e) {
    print(QString::fromUtf8("startup step failed: ") + errorText(e));
  }
  // Runs apart from `start`, which returns at once. The QPointer is passed as a parameter so that
  // it outlives the lambda and shows whether the service still exists after the wait.
  [](QPointer<AppUpdateService> self, std::chrono::milliseconds first) -> QCoro::Task<void> {
    co_await Clock::instance().sleep(first);
    if (!self || self->launching_) co_return;
    self->checkTimer_->start();
    co_await self->checkNow();
  }(self, options_.firstCheck);
}

QCoro::Task<void> AppUpdateService::installNow() {
  if (!isSupported() || !state_.manifest || launching_ || state_.phase == UpdatePhase::downloading ||
      state_.phase == UpdatePhase::installing)
    co_return;
  // A copy, because `state_` is replaced again and again while the download reports progress.
  const UpdateManifest m = *state_.manifest;
  if (syncRunning()) {
    publish(state_.copyWith(UpdatePhase::failed, kSyncRunning));
    co_return;
  }
  publish(state_.copyWith(UpdatePhase::downloading, std::nullopt, 0.0));
  const QPointer<AppUpdateService> self(this);
  try {
    const QString path = co_await download(m.version, m.url, true);
    const Pending rec{m.version, path, m.sha256};
    if (!fileCheck(rec)) {
      QFile::remove(path);
      throw UpdateFailure(kDamaged);
    }
    // A sync can begin during the download, so the test before it is not enough. `pending_` is not
    // yet set, so this file is not picked up by `installIfSafe`.
    if (syncRunning()) throw UpdateFailure(kSyncStarted);
    pending_ = rec;
    publish(state_.copyWith(UpdatePhase::installing));
    const bool started = co_await launchAndExit(false);
    // After a successful launch the phase stays at installing until the app quits.
    if (self && !started) publish(state_.copyWith(UpdatePhase::failed, kNotInstalled));
  } catch (const UpdateFailure& e) {
    // An `UpdateFailure` already holds a sentence for the user and is shown as it is; the errors
    // caught below are logged and reduced to one of two general sentences.
    if (self) self->publish(self->state_.copyWith(UpdatePhase::failed, e.userMessage()));
  } catch (const ServiceGoneError&) {
  } catch (const std::exception& e) {
    print(QString::fromUtf8("install failed: ") + errorText(e));
    if (self)
      self->publish(self->state_.copyWith(UpdatePhase::failed, isNetworkFailure(e) ? kNoNetwork : kNotInstalled));
  }
}

void AppUpdateService::dismiss() {
  // Must come before `publish`, which replaces the state and with it the manifest. No preference
  // is written, so the dismissal does not carry over to the next run.
  if (state_.manifest) dismissed_.insert(state_.manifest->version);
  publish(AppUpdateState());
}
