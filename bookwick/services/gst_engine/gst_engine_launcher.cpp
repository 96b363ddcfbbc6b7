/*
 * Keeps one local GST engine process running on a fixed port and lets the rest of the program
 * reach it. ensureRunning() adopts an engine that already holds the port and answers with the kept
 * secret; otherwise one caller runs start() while the others wait on its PendingStart. start()
 * launches node.exe with a fresh secret and polls checkPort() and answersHealth() until the engine
 * answers. An unexpected exit goes through onExited() to scheduleRestart() and back to
 * ensureRunning(). These steps share secret_, process_, adoptedPid_ and stopping_. Almost every
 * wait can outlive the launcher, hence the QPointer checks after them.
 */
#include "services/gst_engine/gst_engine_launcher.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/latch.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/paths.h"
#include "platform/child_process.h"
#include "platform/port_owner.h"
#include "platform/port_probe.h"
#include "platform/secure_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;

namespace gst_engine {

QByteArray gstEngineProof(const QByteArray& secret, const QByteArray& challenge) {
  // Qt takes the message first and the key second; swapped, the result would differ from the
  // engine's. The challenge goes in as its hex text, not as the raw bytes, and the proof comes
  // back as 64 lowercase hex digits.
  return QMessageAuthenticationCode::hash(challenge, secret, QCryptographicHash::Sha256).toHex();
}

namespace launcher_detail {
// Writes the secret, or removes it when there is none.
struct SecretStoreJob {
  QString key;
  // Decides the job: a present value is written under the key, nullopt removes the key.
  std::optional<QString> value;
  QCoro::Task<void> operator()() const {
    auto job = value ? SecureStore::instance().write(key, *value) : SecureStore::instance().remove(key);
    co_await std::move(job);
  }
};
}  // namespace launcher_detail

namespace {

// The number of log lines kept; record() drops the oldest beyond it.
constexpr qsizetype kLogLimit = 80;
// Counts restarts in a run of unexpected exits, each no more than ten minutes after the one
// before; scheduleRestart() keeps the count.
constexpr int kMaxRestarts = 3;
const QString kEngineFolder = QStringLiteral("gst_engine");
const QString kNoAnswer = QStringLiteral("The GST engine started but did not answer in time.");
// What a caller of ensureRunning() gets when the launcher was destroyed during its wait.
const QString kLauncherGone = QStringLiteral("The GST engine is no longer looked after.");

// Not owned here. While it is null, instance() gives the launcher it builds itself.
GstEngineLauncher* g_installed = nullptr;

// Makes Windows paths comparable as text: "C:\App\Node.exe" and "c:/app/node.exe" both become
// "c:/app/node.exe".
QString cleanForMatch(QString text) {
  text = text.toLower();
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return text;
}

bool isFile(const QString& path) { return QFileInfo(path).isFile(); }
bool isDir(const QString& path) { return QFileInfo(path).isDir(); }

// Eight 32-bit words are 32 random bytes, which give 43 Base64url characters without padding. The
// text is plain ASCII with no line break, so it fits on one line of standard input, in a header
// and in the secure store unchanged.
QByteArray newSecret() {
  quint32 words[8];
  QRandomGenerator::system()->fillRange(words);
  return QByteArray(reinterpret_cast<const char*>(words), sizeof words)
      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A start failure is caught ahead of the general case so that its whole sentence reaches the user
// as it stands.
QString failureText(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const GstEngineStartException& s) {
    return s.userMessage();
  } catch (const std::exception& s) {
    return errorText(s);
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// One attempt at a path: nothing there, a folder with its contents, or anything else as a file. A link is
// removed itself, never followed.
bool deleteOnce(const QString& path) {
  const QFileInfo info(path);
  // exists() follows a link, so a link whose target is gone reads as absent; the isSymLink() test
  // keeps such a link from being counted as already deleted.
  if (!info.exists() && !info.isSymLink()) return true;
  // isDir() is also true for a link to a folder. Without the second test the contents of the
  // link's target would be at stake instead of the link.
  if (info.isDir() && !info.isSymLink()) return QDir(path).removeRecursively();
  return QFile::remove(path);
}

// A file still held open by a process that has just ended can often be deleted a moment later, so
// one more attempt follows after two seconds. The result is that of the last attempt.
QCoro::Task<bool> deleteWithRetry(QString path) {
  if (deleteOnce(path)) co_return true;
  co_await Clock::instance().sleep(2s);
  co_return deleteOnce(path);
}

// The program's HTTP client for the health request; kept for the life of the app.
QtHttpTransport& healthTransport() {
  static QtHttpTransport* transport = new QtHttpTransport();
  return *transport;
}

}  // namespace

// A start under way, shared with the callers that wait on it: what they read after their wait is here, so
// none of them reads a launcher that went meanwhile.
struct GstEngineLauncher::PendingStart {
  // Fired after ok and error are set, so a waiter that wakes reads the final values.
  std::shared_ptr<Latch> done = std::make_shared<Latch>();
  bool ok = false;
  // The failure as a sentence; it stays empty when the start succeeded.
  QString error;
};

GstEngineLauncher::GstEngineLauncher() : GstEngineLauncher(Options{}) {}

GstEngineLauncher::GstEngineLauncher(Options options)
    : options_(std::move(options)), storeQueue_(std::make_shared<SerialQueue>()) {
  // Only options left empty are filled in here, so a caller can replace the data folder, the
  // engine folder or the HTTP call one by one.
  if (!options_.appSupportRoot) options_.appSupportRoot = [] { return paths::appSupportDir(); };
  if (options_.executableDir.isEmpty()) options_.executableDir = QCoreApplication::applicationDirPath();
  if (options_.engineDirSetting.isEmpty()) options_.engineDirSetting = qEnvironmentVariable("VELMORA_GST_ENGINE_DIR");
  if (!options_.httpGet) options_.httpGet = [](HttpRequest r) { return healthTransport().get(std::move(r)); };
}

GstEngineLauncher::~GstEngineLauncher() {
  // Members are destroyed before QObject drops its connections, so an exit signalled while
  // process_ is being destroyed would still run onExited() on a half-destroyed launcher.
  if (process_) process_->disconnect(this);
}

GstEngineLauncher& GstEngineLauncher::instance() {
  if (g_installed) return *g_installed;
  static GstEngineLauncher* launcher = new GstEngineLauncher();
  return *launcher;
}

// Passing null brings back the launcher that instance() builds. The caller keeps ownership and has
// to reset this before destroying its own launcher.
void GstEngineLauncher::setInstance(GstEngineLauncher* launcher) { g_installed = launcher; }

QUrl GstEngineLauncher::baseUrl() const {
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(options_.host);
  url.setPort(options_.port);
  return url;
}

// Also 0 for an adopted engine, since process_ holds only a child this launcher started.
qint64 GstEngineLauncher::enginePid() const { return process_ ? process_->processId() : 0; }

// Adds a separator only where one is missing and skips empty parts: "a/" with "b" and "" gives
// "a/b". An empty base still gets a separator and so yields a path from the root, which is why
// callers check for a blank root first.
QString GstEngineLauncher::join(const QString& base, const QString& part, const QString& part2, QChar separator) {
  QString out = base;
  for (const QString* p : {&part, &part2}) {
    if (p->isEmpty()) continue;
    if (!out.endsWith(separator)) out += separator;
    out += *p;
  }
  return out;
}

// ---- the engine folder and its runtime ----

// Beside the installed program, else where the user's setting points. A relative setting would be read
// against the folder the program was started from, where anyone may have left a `gst_engine`.
std::optional<GstEngineLauncher::EngineLocation> GstEngineLauncher::findEngineDir() const {
  std::vector<EngineLocation> candidates{{join(options_.executableDir, kEngineFolder), true}};
  const QString setting = options_.engineDirSetting.trimmed();
  if (!setting.isEmpty() && QDir::isAbsolutePath(setting)) candidates.push_back({setting, false});
  // Order decides: the folder beside the program wins even when the setting's folder also holds a
  // server.js. Whether the runtime is complete is left to checkRuntime().
  for (const EngineLocation& c : candidates)
    if (isFile(join(c.folder, QStringLiteral("server.js")))) return c;
  return std::nullopt;
}

// Looks for chrome/chrome/<version>/chrome-win64/chrome.exe under the engine folder; any version
// folder that has the file will do.
bool GstEngineLauncher::hasBundledChrome(const QString& engineDir) {
  const QString root = join(engineDir, QStringLiteral("chrome"), QStringLiteral("chrome"));
  if (!isDir(root)) return false;
  const QStringList versions = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QString& v : versions)
    if (isFile(join(join(root, v), QStringLiteral("chrome-win64"), QStringLiteral("chrome.exe")))) return true;
  return false;
}

std::optional<QString> GstEngineLauncher::findSystemBrowser() {
  QString programFiles = qEnvironmentVariable("ProgramFiles");
  if (programFiles.isEmpty()) programFiles = QStringLiteral("C:\\Program Files");
  QString programFilesX86 = qEnvironmentVariable("ProgramFiles(x86)");
  if (programFilesX86.isEmpty()) programFilesX86 = QStringLiteral("C:\\Program Files (x86)");
  const QChar sep = nativeSeparator();
  const QString chrome = QStringList{QStringLiteral("Google"), QStringLiteral("Chrome"), QStringLiteral("Application"),
                                     QStringLiteral("chrome.exe")}
                             .join(sep);
  const QString edge = QStringList{QStringLiteral("Microsoft"), QStringLiteral("Edge"), QStringLiteral("Application"),
                                   QStringLiteral("msedge.exe")}
                           .join(sep);
  // The first hit wins, so Chrome is preferred to Edge, and Edge is looked for under the x86
  // folder first.
  for (const QString& path : {join(programFiles, chrome), join(programFilesX86, chrome), join(programFilesX86, edge),
                              join(programFiles, edge)})
    if (isFile(path)) return path;
  return std::nullopt;
}

QStringList GstEngineLauncher::checkRuntime(const QString& engineDir) {
  QStringList missing;
  if (!isFile(join(engineDir, QStringLiteral("node.exe")))) missing << QStringLiteral("node.exe");
  const QString puppeteer =
      QStringList{QStringLiteral("node_modules"), QStringLiteral("puppeteer"), QStringLiteral("package.json")}.join(
          nativeSeparator());
  if (!isFile(join(engineDir, puppeteer))) missing << QStringLiteral("node_modules");
  if (!hasBundledChrome(engineDir) && !findSystemBrowser()) missing << QStringLiteral("chrome");
  return missing;
}

// The advice depends on where the folder was found: a program folder needs a complete
// installation, while a folder named by the setting can be filled by the setup script.
QString GstEngineLauncher::runtimeMissingMessage(const QStringList& missing, bool besideExecutable) {
  const QString list = missing.join(QStringLiteral(", "));
  if (besideExecutable)
    return QStringLiteral("This installation was built without the GST engine runtime (missing: ") + list +
           QStringLiteral("). Reinstall Velmora from a complete build - there is nothing to install by hand.");
  return QStringLiteral("The GST engine runtime is not set up on this PC (missing: ") + list +
         QStringLiteral(
             "). Run tool\\setup_gst_engine.ps1 once from the repository root - it downloads the pinned "
             "Node.js and Chrome (internet, about 500 MB). Installing Chrome or Edge also satisfies the "
             "browser on its own.");
}

// The executable the system started (not what the process says of itself), against our folder's node.exe.
bool GstEngineLauncher::isOurEngine(const QString& executablePath, const QString& engineDir) {
  QString folder = cleanForMatch(engineDir.trimmed());
  while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  // An empty folder means that no engine folder is known yet. Without this line "/node.exe" at a
  // root would count as ours. With the folder "C:\Apps\gst_engine\" only
  // "c:/apps/gst_engine/node.exe" matches, whatever the case or slashes.
  if (folder.isEmpty()) return false;
  return cleanForMatch(executablePath.trimmed()) == folder + QStringLiteral("/node.exe");
}

// With no label the program and its PID are both left out, since the PID may be unknown too.
QString GstEngineLauncher::portTakenMessage(quint16 port, const QString& label, qint64 pid) {
  const QString who = label.isEmpty() ? QString() : QStringLiteral(" (%1, PID %2)").arg(label).arg(pid);
  return QStringLiteral("Another program is using port %1").arg(port) + who +
         QStringLiteral(". The GST engine needs that port. Close that program and try again.");
}

// The engine's companies, credential file and downloads belong to the signed-in account: they live only
// in the app-support folder, which the sign-out wipe deletes. With no such folder the start fails rather
// than leave them where the wipe never looks.
QString GstEngineLauncher::stateDir() const {
  QString root;
  // A throwing appSupportRoot leaves the root empty, so both cases end in the same sentence below.
  try {
    root = options_.appSupportRoot();
  } catch (...) {
  }
  if (root.trimmed().isEmpty())
    throw GstEngineStartException(
        QStringLiteral("Could not start the GST engine: the app's data folder could not be found on this PC."));
  const QString dir = join(root, QStringLiteral("gst"));
  // For this user alone: it holds the portal's companies and downloads. A folder left by an earlier
  // version with wider rights is narrowed.
  constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  // mkdir() makes one level only, so the root comes first. A new folder has its narrow rights from
  // the moment it exists; the second isDir() confirms that a folder is really there before its
  // rights are set.
  if (!QDir().mkpath(root) || (!isDir(dir) && !QDir().mkdir(dir, kOwnerOnly)) || !isDir(dir) ||
      !QFile::setPermissions(dir, kOwnerOnly))
    throw GstEngineStartException(QStringLiteral("Could not start the GST engine: its data folder ") + dir +
                                  QStringLiteral(" could not be created."));
  return dir;
}

// ---- the port and who holds it ----

QCoro::Task<bool> GstEngineLauncher::portInUse() {
  // A probe that throws counts as no listener.
  try {
    auto probe = PortProbe::instance().canConnect(options_.host, options_.port, 700ms);
    co_return co_await std::move(probe);
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<bool> GstEngineLauncher::isHealthy(std::chrono::milliseconds timeout) {
  // Without a secret there is no engine of ours to ask: whatever answers is not adopted.
  if (secret_.isEmpty()) co_return false;
  const PortCheck check = co_await checkPort();
  // A launcher destroyed during the check comes back as Unknown, so this return also keeps the
  // next line from using its members.
  if (check.holder != Holder::Ours) co_return false;
  co_return co_await answersHealth(timeout);
}

// A challenge of 32 random bytes, never used twice: an answer seen once is no use to anyone later.
QCoro::Task<bool> GstEngineLauncher::provesSecret() {
  if (secret_.isEmpty()) co_return false;
  // A copy, because secret_ can be cleared or replaced while the reply is awaited; the proof must
  // be judged against the secret held when the challenge went out.
  const QByteArray secret = secret_;
  quint32 words[8];
  QRandomGenerator::system()->fillRange(words);
  const QByteArray challenge = QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
  HttpRequest request;
  QUrl url = baseUrl();
  url.setPath(QStringLiteral("/handshake"));
  request.url = url;
  request.headers = {{QByteArray(kGstEngineChallengeHeader), challenge}};
  request.timeout = 5s;
  try {
    // The outer limit holds even when a given httpGet pays no heed to request.timeout.
    auto get = withTimeout(options_.httpGet(std::move(request)), 5s, QStringLiteral("The GST engine did not answer."));
    const HttpReply reply = co_await std::move(get);
    if (reply.status != 200) co_return false;
    // With exceptions turned off, unreadable JSON gives a discarded value that is not an object
    // and so ends as no proof.
    const Json body = Json::parse(reply.body.constData(), reply.body.constData() + reply.body.size(), nullptr, false);
    const auto proof = body.is_object() ? body.find("proof") : body.end();
    if (proof == body.end() || !proof->is_string()) co_return false;
    const QByteArray given = QByteArray::fromStdString(proof->get<std::string>());
    const QByteArray expected = gstEngineProof(secret, challenge);
    // Compared in full whatever the first difference.
    unsigned char diff = given.size() == expected.size() ? 0 : 1;
    // Bits are only ever added to diff, so a length mismatch or a differing character cannot be
    // cancelled later. A proof of 63 characters starts with diff at 1, and its missing last
    // character is read as 0.
    for (qsizetype i = 0; i < expected.size(); ++i) diff |= uchar(expected[i]) ^ uchar(i < given.size() ? given[i] : 0);
    co_return diff == 0;
  } catch (...) {
    co_return false;
  }
}

// Goes from the cheapest evidence to the dearest: the id of our child or of the adopted engine,
// then the executable's path, then a handshake over the network.
QCoro::Task<bool> GstEngineLauncher::isOurs(qint64 pid, const EngineProcessInfo& info) {
  if (pid <= 0) co_return false;
  if ((process_ && process_->processId() == pid) || (adoptedPid_ != 0 && adoptedPid_ == pid)) co_return true;
  if (isOurEngine(info.executablePath, engineDir_)) co_return true;
  auto proving = provesSecret();
  co_return co_await std::move(proving);
}

// The health request with our secret: only ever sent to a holder shown to be ours.
QCoro::Task<bool> GstEngineLauncher::answersHealth(std::chrono::milliseconds timeout) {
  if (secret_.isEmpty()) co_return false;
  HttpRequest request;
  QUrl url = baseUrl();
  url.setPath(QStringLiteral("/health"));
  request.url = url;
  request.headers = {{QByteArray(kGstEngineSecretHeader), secret_}};
  request.timeout = timeout;
  try {
    auto get =
        withTimeout(options_.httpGet(std::move(request)), timeout, QStringLiteral("The GST engine did not answer."));
    const HttpReply reply = co_await std::move(get);
    if (reply.status != 200) co_return false;
    const Json body = Json::parse(reply.body.constData(), reply.body.constData() + reply.body.size(), nullptr, false);
    if (!body.is_object()) co_return false;
    const auto ok = body.find("ok");
    // Needs a real boolean: {"ok":true} passes, while {"ok":1}, {"ok":"true"} and a missing "ok"
    // do not.
    co_return ok != body.end() && ok->is_boolean() && ok->get<bool>();
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<std::optional<qint64>> GstEngineLauncher::listenerPid() {
  auto pid = PortOwners::instance().listenerPid(options_.port);
  co_return co_await std::move(pid);
}

QCoro::Task<EngineProcessInfo> GstEngineLauncher::processInfo(qint64 pid) {
  auto details = PortOwners::instance().details(pid);
  co_return co_await std::move(details);
}

// Who holds the port: nothing, the engine this launcher started (by its id), an engine of our folder
// (shown by the system), another program, or a holder the system cannot name.
// A launcher gone meanwhile gets an Unknown holder back; its caller asks nothing more of it.
QCoro::Task<GstEngineLauncher::PortCheck> GstEngineLauncher::checkPort() {
  // Each co_await below may outlive the launcher, so self is tested before a member is touched
  // again.
  const QPointer<GstEngineLauncher> self(this);
  PortCheck check;
  const bool inUse = co_await portInUse();
  if (!self) {
    check.holder = Holder::Unknown;
    co_return check;
  }
  if (!inUse) {
    // With nothing listening the adopted engine is gone. Its id must be dropped, as the system may
    // give the same number to an unrelated process later.
    adoptedPid_ = 0;
    co_return check;
  }
  const std::optional<qint64> pid = co_await listenerPid();
  if (!pid || !self) {
    check.holder = Holder::Unknown;
    co_return check;
  }
  check.pid = *pid;
  // A known id settles the matter without asking the system for details or the engine for a proof;
  // check.info is then left unfilled.
  if ((process_ && process_->processId() == *pid) || (adoptedPid_ != 0 && adoptedPid_ == *pid)) {
    check.holder = Holder::Ours;
    co_return check;
  }
  check.info = co_await processInfo(*pid);
  if (!self) {
    check.holder = Holder::Unknown;
    co_return check;
  }
  auto judging = isOurs(*pid, check.info);
  const bool ours = co_await std::move(judging);
  if (!self) {
    check.holder = Holder::Unknown;
    co_return check;
  }
  check.holder = ours ? Holder::Ours : Holder::Foreign;
  co_return check;
}

// Does not return; callers rely on the throw to end the start.
void GstEngineLauncher::refusePort(const PortCheck& check) const {
  throw GstEngineStartException(portTakenMessage(options_.port, check.info.label(), check.pid));
}

// Asks every 200 ms for at most about five seconds and returns quietly even when the port is still
// held.
QCoro::Task<void> GstEngineLauncher::waitUntilPortFree() {
  const auto deadline = Clock::instance().monotonic() + 5s;
  while (Clock::instance().monotonic() < deadline) {
    auto inUse = portInUse();
    if (!co_await std::move(inUse)) co_return;
    co_await Clock::instance().sleep(200ms);
  }
}

// ---- starting ----

QCoro::Task<void> GstEngineLauncher::loadStoredSecret() {
  if (secretLoaded_) co_return;
  // Set before the read, so the store is asked at most once in a launcher's life, also when the
  // read fails.
  secretLoaded_ = true;
  const QPointer<GstEngineLauncher> self(this);
  try {
    auto read = SecureStore::instance().read(options_.secretKey);
    const std::optional<QString> stored = co_await std::move(read);
    // A start may have made a new secret during the read; the stored, older one must not replace
    // it.
    if (stored && self && secret_.isEmpty()) secret_ = stored->toUtf8();
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[GST ENGINE] the stored engine secret could not be read: ") + errorText(e));
  }
}

// The copy in memory goes at once. The stored one goes through storeQueue_, the queue start() also
// writes by, and nobody waits for it: a failure is only logged.
void GstEngineLauncher::forgetSecret() {
  secret_.clear();
  const launcher_detail::SecretStoreJob remove{options_.secretKey, std::nullopt};
  auto job = storeQueue_->run(remove);
  launchAndLog(std::move(job), QStringLiteral("[GST ENGINE] the engine secret could not be removed: "));
}

QCoro::Task<void> GstEngineLauncher::ensureRunning() {
  // The program's launcher lives as long as the program; one that goes with a check out (a test's) is
  // read no more once the check is back.
  const QPointer<GstEngineLauncher> self(this);
  co_await loadStoredSecret();
  if (!self) throw GstEngineStartException(kLauncherGone);
  // Set before checkPort(), because isOurs() compares the port holder's executable with this
  // folder.
  if (const std::optional<EngineLocation> location = findEngineDir()) engineDir_ = location->folder;
  if (!secret_.isEmpty()) {
    const PortCheck check = co_await checkPort();
    const bool healthy = self && check.holder == Holder::Ours && co_await answersHealth(10s);
    if (!self) throw GstEngineStartException(kLauncherGone);
    if (healthy) {
      // Remembering the id lets later checks recognise the engine without another handshake. A
      // child of our own is known by process_ already.
      if (!process_) adoptedPid_ = check.pid;
      lastError_.clear();
      co_return;
    }
    // Kept from a run that ended without stopping its engine, and that engine is not the port's holder.
    if (check.holder != Holder::Ours && !process_ && !startInProgress_) forgetSecret();
  }
  // No co_await lies between this test and the assignment of startInProgress_ below, so of two
  // callers arriving together one starts the engine and the other waits for its result.
  if (startInProgress_) {
    // The waiter's own reference keeps the outcome alive after the launcher has dropped it or
    // gone.
    const std::shared_ptr<PendingStart> pending = startInProgress_;
    auto wait = waitFor(pending->done);
    co_await std::move(wait);
    if (pending->ok) co_return;
    throw GstEngineStartException(pending->error.isEmpty() ? kNoAnswer : pending->error);
  }
  const auto pending = std::make_shared<PendingStart>();
  startInProgress_ = pending;
  // Held back rather than let through, because the waiters must be released on failure too; it is
  // thrown again at the end.
  std::exception_ptr failure;
  try {
    co_await start();
  } catch (...) {
    failure = std::current_exception();
  }
  pending->ok = !failure;
  if (failure) pending->error = failureText(failure);
  // Members are updated only while the launcher lives, but the latch below fires in either case,
  // or the waiters would hang.
  if (self) {
    lastError_ = pending->error;
    if (startInProgress_ == pending) startInProgress_.reset();
  }
  pending->done->fire();
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> GstEngineLauncher::start() {
  const std::optional<EngineLocation> location = findEngineDir();
  if (!location)
    throw GstEngineStartException(
        QStringLiteral("GST engine files were not found. Expected a \"gst_engine\" folder next to the application."));
  const QString dir = location->folder;
  engineDir_ = dir;
  const QStringList missing = checkRuntime(dir);
  if (!missing.isEmpty()) throw GstEngineStartException(runtimeMissingMessage(missing, location->besideExecutable));

  // Emptied for each attempt, so logTail() speaks of this start and not of an earlier one.
  log_.clear();
  Q_EMIT logChanged();
  // From here on an exit counts as unexpected and leads to a restart, until stop() sets the flag
  // again.
  stopping_ = false;

  // Asked again although ensureRunning() may have done so: without a secret that check is skipped,
  // and an engine of our folder can still hold the port.
  const PortCheck holder = co_await checkPort();
  if (holder.holder == Holder::Ours) {
    auto answering = answersHealth(10s);
    if (co_await std::move(answering)) {
      if (!process_) adoptedPid_ = holder.pid;
      record(QStringLiteral("[adopted the engine already listening on port %1]").arg(options_.port));
      co_return;
    }
    // An engine of ours (by its executable or its proof) that does not answer health with our secret: it
    // is stopped so ours can have the port.
    ChildProcessStarter::instance().killProcess(holder.pid);
    co_await waitUntilPortFree();
    record(QStringLiteral("[stopped an older GST engine (PID %1) that was holding port %2]")
               .arg(holder.pid)
               .arg(options_.port));
  } else if (holder.holder != Holder::Free) {
    // A stored secret is of no use once a stranger holds the port, but one that belongs to a child
    // still held in process_ is kept.
    if (!process_) forgetSecret();
    refusePort(holder);
  }
  adoptedPid_ = 0;

  // May throw, and does so before a secret is made or a process is started, so there is nothing to
  // undo.
  const QString state = stateDir();
  const bool bundled = hasBundledChrome(dir);
  std::optional<QString> browser;
  if (!bundled) {
    browser = findSystemBrowser();
    if (browser) record(QStringLiteral("[no bundled Chrome - using this PC's browser: ") + *browser + QLatin1Char(']'));
  }

  ChildProcessRequest request;
  request.program = join(dir, QStringLiteral("node.exe"));
  request.arguments = {QStringLiteral("server.js")};
  request.workingDirectory = dir;
  QMap<QString, QString>& env = request.environment;
  // The same host and port that baseUrl() and the port checks use; the engine has to listen
  // exactly there.
  env.insert(QStringLiteral("PORT"), QString::number(options_.port));
  env.insert(QStringLiteral("HOST"), options_.host);
  env.insert(QStringLiteral("GST_HEADFUL"), QStringLiteral("1"));
  // This path and the three below lie in the state folder, so the sign-out deletion reaches them.
  env.insert(QStringLiteral("GST_PROFILE_DIR"), join(state, QStringLiteral("chrome-profile")));
  env.insert(QStringLiteral("GST_DOWNLOAD_DIR"), join(state, QStringLiteral("downloads")));
  env.insert(QStringLiteral("GST_COMPANIES_PATH"), join(state, QStringLiteral("companies.json")));
  env.insert(QStringLiteral("GSP_CRED_PATH"), join(state, QStringLiteral("sandbox.cred")));
  if (bundled)
    env.insert(QStringLiteral("PUPPETEER_CACHE_DIR"), join(dir, QStringLiteral("chrome")));
  else if (browser)
    env.insert(QStringLiteral("PUPPETEER_EXECUTABLE_PATH"), *browser);

  // A secret for this engine alone, on its standard input; kept in the secure store while it lives.
  secret_ = newSecret();
  env.insert(QString::fromLatin1(kGstEngineSecretOnStdinVariable), QStringLiteral("1"));
  request.standardInput = secret_ + '\n';
  try {
    // Stored before the engine starts, so a later run of the program can adopt an engine that
    // outlived this one. A failed write is only logged and the start goes on.
    const launcher_detail::SecretStoreJob write{options_.secretKey, QString::fromLatin1(secret_)};
    auto job = storeQueue_->run(write);
    co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[GST ENGINE] the engine secret could not be kept: ") + errorText(e));
  }

  std::unique_ptr<ChildProcess> child;
  try {
    auto starting = ChildProcessStarter::instance().start(std::move(request));
    child = co_await std::move(starting);
  } catch (const std::exception& e) {
    // No engine received this secret, so neither copy is kept.
    forgetSecret();
    throw GstEngineStartException(QStringLiteral("Could not start the GST engine: ") + errorText(e));
  }
  ChildProcess* raw = child.get();
  // Must come before the signals are connected: onExited() acts only when the child it is given is
  // the one in process_.
  process_ = std::move(child);
  connect(raw, &ChildProcess::outputLine, this, [this](const QString& line) { record(line); });
  connect(raw, &ChildProcess::exited, this, [this, raw](int code) { onExited(raw, code); });
  // It may have printed and ended before the watch was in place.
  if (!raw->running()) onExited(raw, *raw->exitCode());

  // self and started turn null when the launcher or the child is deleted during a wait. The loop
  // tests them before going on.
  QPointer<GstEngineLauncher> self(this);
  QPointer<ChildProcess> started(raw);
  const auto deadline = Clock::instance().monotonic() + 45s;
  PortCheck last;
  while (Clock::instance().monotonic() < deadline) {
    last = co_await checkPort();
    if (!self) co_return;
    // Both are needed: the port's holder must be ours before the secret is sent, and it must then
    // answer that it is ready.
    const bool healthy = last.holder == Holder::Ours && co_await answersHealth(5s);
    if (!self) co_return;
    if (healthy) co_return;
    // The child has ended, or stop() or a newer start has taken its place, so waiting out the 45
    // seconds would gain nothing.
    if (!started || !started->running() || process_.get() != raw) break;
    co_await Clock::instance().sleep(400ms);
    if (!self) co_return;
  }
  // Ends a child that never answered. It also sets stopping_, so a restart already scheduled by an
  // early exit gives up after its delay unless a new start has cleared the flag.
  co_await stop();
  // Another program took the port before ours could: nothing was sent to it.
  if (last.holder == Holder::Foreign || last.holder == Holder::Unknown) refusePort(last);
  throw GstEngineStartException(kNoAnswer);
}

void GstEngineLauncher::onExited(ChildProcess* child, int code) {
  record(QStringLiteral("[engine exited with code %1]").arg(code));
  // An exit can be reported twice, by the signal and by the direct call in start(). The first
  // report empties process_, so the second is logged but leads to no second restart.
  if (process_.get() != child) return;
  // Deleted once its signal has returned.
  process_.release()->deleteLater();
  forgetSecret();
  if (!stopping_) launchAndLog(scheduleRestart(), QStringLiteral("[GST ENGINE] restart failed: "));
}

QCoro::Task<void> GstEngineLauncher::scheduleRestart() {
  const auto now = Clock::instance().monotonic();
  // The gap is measured from the previous exit, not the first. Exits at minutes 0, 3 and 6 give
  // attempts 1 to 3 after 2, 4 and 6 seconds; one at minute 9 finds the count at 3 and gives up.
  // An exit more than ten minutes after the last begins again at 1.
  if (!lastUnexpectedExit_ || now - *lastUnexpectedExit_ > std::chrono::minutes(10)) restartCount_ = 0;
  lastUnexpectedExit_ = now;
  if (restartCount_ >= kMaxRestarts) {
    record(QStringLiteral("[engine kept dying \u2014 giving up on automatic restarts]"));
    co_return;
  }
  const int n = ++restartCount_;
  record(QStringLiteral("[restarting engine in %1s, attempt %2 of %3]").arg(2 * n).arg(n).arg(kMaxRestarts));
  QPointer<GstEngineLauncher> self(this);
  co_await Clock::instance().sleep(std::chrono::seconds(2 * n));
  // During the delay the engine may have been stopped on purpose or started by another caller;
  // either makes this restart needless.
  if (!self || stopping_ || process_) co_return;
  try {
    // Goes through ensureRunning() and not start(), so it shares a start that a caller has under
    // way.
    co_await ensureRunning();
    if (self) record(QStringLiteral("[engine restarted]"));
  } catch (...) {
    if (self)
      record(QStringLiteral("[automatic restart failed: ") + failureText(std::current_exception()) + QLatin1Char(']'));
  }
}

// ---- stopping ----

QCoro::Task<void> GstEngineLauncher::stop() {
  // Comes first, so that the exit caused here is not taken for a crash and a pending restart gives
  // up.
  stopping_ = true;
  // Taken out of process_ before any wait, so other callers no longer see a child that is on its
  // way out.
  std::unique_ptr<ChildProcess> held = std::move(process_);
  QPointer<GstEngineLauncher> self(this);
  // The secret goes with the engine; an adopted one that could not be stopped stays adoptable.
  bool ended = true;
  try {
    if (held) {
      // Keeps onExited() out of it; the exit is recorded below instead, with -1 when no code came
      // within five seconds.
      held->disconnect(this);
      held->kill();
      const std::optional<int> code = co_await held->waitForExit(5s);
      if (self) record(QStringLiteral("[engine exited with code %1]").arg(code.value_or(-1)));
    } else {
      auto inUse = portInUse();
      if (co_await std::move(inUse)) {
        // With no child of ours, a port in use may mean an adopted engine, one left from an
        // earlier run or another program. Only a kill that reports success turns this back to
        // true.
        ended = false;
        // Still empty when the engine was never asked for in this run; isOurs() needs it to
        // recognise a leftover engine by its path.
        if (engineDir_.isEmpty())
          if (const std::optional<EngineLocation> location = findEngineDir()) engineDir_ = location->folder;
        if (const std::optional<qint64> pid = co_await listenerPid()) {
          const EngineProcessInfo info = co_await processInfo(*pid);
          bool ours = false;
          if (self) {
            auto judging = isOurs(*pid, info);
            ours = co_await std::move(judging);
          }
          if (self && ours) ended = ChildProcessStarter::instance().killProcess(*pid);
        }
      }
    }
  } catch (...) {
  }
  // When the holder was not ours or could not be stopped, the secret and the adopted id remain.
  // Errors above are swallowed, so the sign-out can go on to delete the files.
  if (self && ended) {
    adoptedPid_ = 0;
    forgetSecret();
  }
}

// ---- the log ----

void GstEngineLauncher::record(const QString& line) {
  if (line.trimmed().isEmpty()) return;
  log_.append(line);
  while (log_.size() > kLogLimit) log_.removeFirst();
  vlog::print(QStringLiteral("[GST ENGINE] ") + line);
  Q_EMIT logChanged();
}

// The last six lines, oldest first: from 80 lines it starts at index 74, and with six or fewer it
// gives them all.
QString GstEngineLauncher::logTail() const {
  return log_.mid(std::max<qsizetype>(0, log_.size() - 6)).join(QLatin1Char('\n'));
}

// ---- sign-out ----

QCoro::Task<QStringList> GstEngineLauncher::deletePortalFolder(QString folder) {
  // No folder means nothing to delete; the empty list stands for success.
  if (!QFileInfo(folder).isDir()) co_return QStringList{};
  // The company list and the credential file go first, ahead of the larger folders. The listing
  // below names them again if they exist: once deleted, the second pass finds nothing and
  // succeeds, while a file that cannot be deleted is reported twice.
  QStringList targets{join(folder, QStringLiteral("companies.json")), join(folder, QStringLiteral("sandbox.cred"))};
  const QStringList entries =
      QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& e : entries) targets << join(folder, e);
  QStringList failures;
  for (const QString& target : targets) {
    auto deletion = deleteWithRetry(target);
    if (!co_await std::move(deletion)) failures << target;
  }
  // The folder itself goes only when everything in it went, so what failed stays where the
  // returned paths say.
  if (failures.isEmpty() && QFileInfo(folder).isDir()) QDir(folder).removeRecursively();
  co_return failures;
}

QCoro::Task<QStringList> GstEngineLauncher::deletePortalDataForSignOut() {
  try {
    // The engine is stopped first, since a running one can hold these files open or write them
    // anew after the deletion.
    co_await stop();
    QString root;
    root = options_.appSupportRoot();
    // A blank root would turn into a "gst" path at the root of the drive, so it is reported as a
    // failure and nothing is deleted.
    if (root.trimmed().isEmpty())
      co_return QStringList{QStringLiteral("gst folder: the app's data folder could not be found")};
    auto deletion = deletePortalFolder(join(root, QStringLiteral("gst")));
    co_return co_await std::move(deletion);
  } catch (const std::exception& e) {
    co_return QStringList{QStringLiteral("gst folder: ") + errorText(e)};
  }
}

}  // namespace gst_engine
