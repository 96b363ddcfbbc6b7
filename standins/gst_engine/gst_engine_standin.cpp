/*
 * Answers the GST engine's HTTP requests from state held in one object, with the company list kept
 * in a JSON file. The server hands each request to dispatch, which records it, answers a handshake
 * at once, checks the secret, then serves a queued fault or passes the request to route, where a
 * table picks the handler. Handlers reply through send, so a NoOk fault can take the "ok" key away
 * there. Saving or deleting a company changes companies_ first and then writes the whole list, so
 * a pointer from company() must be used before the list changes.
 */
#include "standins/gst_engine/gst_engine_standin.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <nlohmann/json.hpp>

#include "core/clock.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace gst_engine_standin {

Json engineError(const QString& text) { return Json{{"ok", false}, {"error", json::toStd(text)}}; }

bool makePrivateFolder(const QString& folder) {
  const QString target = QDir::cleanPath(QDir(folder).absolutePath());
  QStringList missing;
  // Climbs from the target to the nearest existing folder, putting each missing one in front so
  // that parents come before children: with /a present, /a/b/c gives /a/b, then /a/b/c.
  for (QString at = target; !QFileInfo(at).isDir();) {
    missing.prepend(at);
    const QString up = QFileInfo(at).path();
    // The root is its own parent, so the climb has to stop here or it would never end.
    if (up == at) break;
    at = up;
  }
  // Each level is made on its own so that each new folder gets the owner-only rights; folders
  // already there keep theirs. A failed mkdir is accepted when the folder exists anyway, as when
  // another process made it in between.
  for (const QString& dir : missing)
    if (!QDir().mkdir(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) && !QFileInfo(dir).isDir())
      return false;
  return QFileInfo(target).isDir();
}

// QSaveFile writes to a temporary file beside the target, so the folder must exist before open. On
// false the caller must not commit: an uncommitted QSaveFile leaves an existing target as it was.
bool openPrivate(QSaveFile& file) {
  if (!makePrivateFolder(QFileInfo(file.fileName()).absolutePath())) return false;
  // The rights go on the new copy before anything is written; the commit keeps them.
  return file.open(QIODevice::WriteOnly) && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

Config Config::fromEnvironment(const QProcessEnvironment& env) {
  Config c;
  c.host = env.value(QStringLiteral("HOST"), c.host);
  bool ok = false;
  const uint port = env.value(QStringLiteral("PORT")).toUInt(&ok);
  // Unset, unreadable or above 65535 gives 3000, so 70000 becomes 3000. An explicit 0 parses and
  // is kept, which asks for a free port.
  c.port = ok && port <= 65535 ? quint16(port) : 3000;
  c.companiesPath = env.value(QStringLiteral("GST_COMPANIES_PATH"));
  c.downloadDir = env.value(QStringLiteral("GST_DOWNLOAD_DIR"));
  c.profileDir = env.value(QStringLiteral("GST_PROFILE_DIR"));
  c.credPath = env.value(QStringLiteral("GSP_CRED_PATH"));
  c.secret = env.value(QLatin1String(kSecretVariable)).toUtf8();
  c.booksSize = env.value(QStringLiteral("GST_STANDIN_BOOKS"), c.booksSize);
  // "today" is the India day of the clock; a text that is no day leaves the books unmoved.
  const QString upTo = env.value(QStringLiteral("GST_STANDIN_BOOKS_UP_TO"));
  const QDate upToDay = upTo == QLatin1String("today") ? Clock::instance().indiaToday()
                                                       : QDate::fromString(upTo, QStringLiteral("yyyyMMdd"));
  if (upToDay.isValid()) c.booksUpTo = upToDay.toString(QStringLiteral("yyyyMMdd"));
  // Each conversion sets ok anew, so it speaks for this value alone: a seed of 0 is taken as
  // given, while an unset or unreadable one leaves the default.
  if (const uint seed = env.value(QStringLiteral("GST_STANDIN_SEED")).toUInt(&ok); ok) c.seed = seed;
  // Zero is accepted; a negative step such as -5 leaves the default.
  if (const int step = env.value(QStringLiteral("GST_STANDIN_STEP_MS")).toInt(&ok); ok && step >= 0) c.stepMs = step;
  c.troubles = env.value(QStringLiteral("GST_STANDIN_TROUBLES")) == u"1";
  c.itcNotComparable = env.value(QStringLiteral("GST_STANDIN_ITC"));
  return c;
}

namespace {

// The constructor appends the process id, a dash and a random part to this prefix, and
// removeOrphanedScratch reads the id back, so the two must agree on the layout.
constexpr auto kScratchPrefix = "velmora-gst-scratch-";

// The engine is stopped by a kill its scratch folder cannot outlive, so each start removes the folders of
// earlier runs whose process is gone. Only the folder's own process id says whose it is.
void removeOrphanedScratch() {
#ifdef Q_OS_UNIX
  QDir temp(QDir::tempPath());
  const QString prefix = QString::fromLatin1(kScratchPrefix);
  for (const QString& name : temp.entryList({prefix + QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    // For a name that goes on "4242-AbC123" after the prefix, this reads 4242. Zero and negative
    // numbers must be skipped, because kill would take them to mean process groups.
    const qint64 pid = name.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
    if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid()) continue;
    // Signal 0 delivers nothing and just tests for the process. ESRCH alone proves it is gone;
    // another error, such as EPERM for a process of another user, means it may still run, so its
    // folder stays.
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    QDir(temp.filePath(name)).removeRecursively();
  }
#endif
}

}  // namespace

GstEngineStandin::GstEngineStandin(Config config, QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      server_(new standin_http::HttpServer(this)),
      nowMs_([] { return QDateTime::currentMSecsSinceEpoch(); }) {
  server_->setDispatch(
      [this](RecordedRequest& request, std::shared_ptr<Responder> responder) { dispatch(request, std::move(responder)); });
  // With no download folder given, downloads go to a temporary folder that scratch_ owns and
  // removes on destruction. config_.downloadDir is set to its path, so companyDir needs no special
  // case.
  if (config_.downloadDir.isEmpty()) {
    removeOrphanedScratch();
    scratch_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + QLatin1String(kScratchPrefix) +
                                               QString::number(QCoreApplication::applicationPid()) +
                                               QStringLiteral("-XXXXXX"));
    config_.downloadDir = scratch_->path();
  }
  loadCompanies();
}

GstEngineStandin::~GstEngineStandin() = default;

bool GstEngineStandin::listen() { return server_->listen(config_.port, config_.host); }
quint16 GstEngineStandin::port() const { return server_->port(); }
QString GstEngineStandin::baseUrl() const { return server_->baseUrl(); }

void GstEngineStandin::queueFault(const QString& route, Fault fault) { faults_.queue(route, std::move(fault)); }

void GstEngineStandin::log(const QString& line) {
  if (logSink_) logSink_(line);
}

bool GstEngineStandin::secretMatches(const RecordedRequest& request) const {
  // An empty secret has to refuse here: an empty header would otherwise compare equal to it.
  if (config_.secret.isEmpty() || !request.hasHeader(kSecretHeader)) return false;
  const QByteArray given = request.header(kSecretHeader);
  // Compared in full whatever the first difference, so the time taken tells nothing of the secret.
  unsigned char diff = given.size() == config_.secret.size() ? 0 : 1;
  for (qsizetype i = 0; i < config_.secret.size(); ++i)
    diff |= uchar(config_.secret[i]) ^ uchar(i < given.size() ? given[i] : 0);
  return diff == 0;
}

void GstEngineStandin::handshake(const RecordedRequest& request, const std::shared_ptr<Responder>& responder) {
  // \z matches at the very end, whereas $ would also let a trailing newline through.
  static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{32,128}\\z"));
  const QByteArray challenge = request.header(kChallengeHeader);
  if (config_.secret.isEmpty()) return responder->replyJson(401, engineError(QStringLiteral("Unauthorized")));
  if (!hex.match(QString::fromLatin1(challenge)).hasMatch())
    return responder->replyJson(400, engineError(QStringLiteral("The challenge must be 32 to 128 hex digits.")));
  // The HMAC runs over the challenge text as received, not over the bytes its hex stands for, so
  // "AB" and "ab" give different proofs.
  const QByteArray proof = QMessageAuthenticationCode::hash(challenge, config_.secret, QCryptographicHash::Sha256).toHex();
  responder->replyJson(200, Json{{"ok", true}, {"proof", proof.toStdString()}});
}

void GstEngineStandin::dispatch(RecordedRequest& request, std::shared_ptr<Responder> responder) {
  // Recorded before the checks, so refused and faulted requests are in the list too, and a
  // listener to the signal already finds the request there.
  requests_.append(request);
  Q_EMIT requestRecorded();
  // The handshake comes before the secret check because its caller sends no secret. It also comes
  // before the faults, so a queued fault neither affects it nor is used up by it.
  if (request.method == "GET" && request.route() == "/handshake") return handshake(request, responder);
  if (!secretMatches(request)) {
    log(QStringLiteral("[refused %1 %2: %3]")
            .arg(QString::fromUtf8(request.method), QString::fromUtf8(request.route()),
                 request.hasHeader(kSecretHeader) ? QStringLiteral("not this engine's secret")
                                                  : QStringLiteral("no secret")));
    responder->replyJson(401, engineError(QStringLiteral("Unauthorized")));
    return;
  }
  const QString routeName = QString::fromUtf8(request.route());
  // Company paths are faulted under "/companies/".
  const QString faultName = routeName.startsWith(QLatin1String("/companies/")) ? QStringLiteral("/companies/") : routeName;
  // Taken after the secret check, so a refused request leaves the queue as it was.
  const std::optional<Fault> fault = faults_.take(faultName);
  if (!fault) {
    route(request, responder);
    return;
  }
  switch (fault->kind) {
    case Fault::OkFalse:
      responder->replyJson(fault->status, engineError(fault->text));
      return;
    case Fault::Html502:
      responder->reply(502, "text/html",
                       "<html><head><title>502 Bad Gateway</title></head><body><h1>502 Bad Gateway</h1></body></html>");
      return;
    case Fault::ListBody:
      responder->replyJson(200, Json::array({Json{{"ok", true}}}));
      return;
    case Fault::Slow: {
      QPointer<GstEngineStandin> self(this);
      QTimer::singleShot(fault->delayMs, this, [self, request, responder] {
        if (self) self->route(request, responder);
      });
      return;
    }
    case Fault::Drop:
      responder->drop();
      return;
    case Fault::Stall:
      return;
    case Fault::RouteNotFound:
      responder->replyJson(404, engineError(QStringLiteral("Route not found: %1 %2")
                                                .arg(QString::fromUtf8(request.method), routeName)));
      return;
    case Fault::Body:
      responder->reply(200, "application/json; charset=utf-8", fault->text.toUtf8());
      return;
    case Fault::NoOk:
      // The mark names this one responder and lasts just for the call to route, so the handler has
      // to reply before it returns for the key to be removed.
      stripOk_ = responder.get();
      route(request, responder);
      stripOk_ = nullptr;
      return;
  }
}

void GstEngineStandin::route(const RecordedRequest& request, const std::shared_ptr<Responder>& responder) {
  const QByteArray path = request.route();
  const QByteArray& method = request.method;
  using Handler = void (GstEngineStandin::*)(const RecordedRequest&, const std::shared_ptr<Responder>&);
  struct Entry {
    const char* method;
    const char* path;
    Handler handler;
  };
  static const Entry kRoutes[] = {
      {"GET", "/health", &GstEngineStandin::health},
      {"GET", "/companies", &GstEngineStandin::listCompanies},
      {"POST", "/companies", &GstEngineStandin::saveCompany},
      {"GET", "/gsp/session", &GstEngineStandin::otpSession},
      {"POST", "/gsp/otp", &GstEngineStandin::requestOtp},
      {"POST", "/gsp/otp/verify", &GstEngineStandin::verifyOtp},
      {"GET", "/gsp/credentials", &GstEngineStandin::credentials},
      {"POST", "/gsp/credentials", &GstEngineStandin::saveCredentials},
      {"POST", "/gst/captcha/refresh", &GstEngineStandin::refreshCaptcha},
      {"POST", "/submit-captcha", &GstEngineStandin::submitCaptcha},
      {"GET", "/returns/years", &GstEngineStandin::years},
      {"POST", "/returns/start", &GstEngineStandin::startDownload},
      {"GET", "/returns/progress", &GstEngineStandin::progress},
      {"POST", "/returns/stop", &GstEngineStandin::stopDownloads},
      {"GET", "/register", &GstEngineStandin::reg},
      {"POST", "/register/export", &GstEngineStandin::exportRegister},
      {"GET", "/register/months", &GstEngineStandin::months},
      {"GET", "/register/suppliers", &GstEngineStandin::suppliers},
      {"GET", "/itc/position", &GstEngineStandin::itcPosition},
      {"GET", "/recon/2a2b", &GstEngineStandin::recon2a2b},
  };
  // Method and path must both match exactly, so a known path with another method falls through to
  // the 404 below.
  for (const Entry& e : kRoutes)
    if (method == e.method && path == e.path) return (this->*e.handler)(request, responder);
  // Kept out of the table because the path ends in the company id, which an exact comparison could
  // not match.
  if (method == "DELETE" && path.startsWith("/companies/")) return deleteCompany(request, responder);
  send(responder, 404, engineError(QStringLiteral("Route not found: %1 %2")
                                      .arg(QString::fromUtf8(method), QString::fromUtf8(path))));
}

// The body is taken by value, so erasing the key leaves the caller's JSON alone. Handshake,
// refusal and ready-made fault replies go straight to the responder and never pass here.
void GstEngineStandin::send(const std::shared_ptr<Responder>& out, int status, Json body) {
  if (out.get() == stripOk_ && body.is_object()) body.erase("ok");
  out->replyJson(status, body);
}

// ---- companies ----------------------------------------------------------------------------------------

void GstEngineStandin::loadCompanies() {
  companies_.clear();
  QFile f(config_.companiesPath);
  if (config_.companiesPath.isEmpty() || !f.open(QIODevice::ReadOnly)) return;
  Json list;
  try {
    list = json::parse(f.readAll());
  } catch (const std::exception&) {
    log(QStringLiteral("[companies file unreadable; starting with none]"));
    return;
  }
  // Both shapes are read: an object with a "companies" list, which saveCompanies writes, and a
  // bare list. An object without that key counts as an empty list.
  if (list.is_object()) list = list.value("companies", Json::array());
  if (!list.is_array()) return;
  for (const Json& item : list) {
    // An entry that is no object, or has no id, is skipped by itself; the rest of the list still
    // loads.
    if (!item.is_object()) continue;
    Company c;
    c.id = json::textOf(item, "id");
    if (c.id.isEmpty()) continue;
    c.gstin = json::textOf(item, "gstin");
    // Whatever is not "otp" becomes "portal", so the rest of the code has two modes to deal with.
    c.authMode = json::textOf(item, "authMode") == u"otp" ? QStringLiteral("otp") : QStringLiteral("portal");
    c.username = json::textOf(item, "username");
    c.hasPassword = item.value("hasPassword", false) == true;
    c.keepSaved = item.value("keepSaved", false) == true;
    companies_.append(c);
  }
}

bool GstEngineStandin::saveCompanies(QString* error) {
  if (config_.companiesPath.isEmpty()) return true;  // kept in memory only
  Json list = Json::array();
  for (const Company& c : companies_)
    // Never the password: only that one was given.
    list.push_back(Json{{"id", json::toStd(c.id)},
                        {"gstin", json::toStd(c.gstin)},
                        {"authMode", json::toStd(c.authMode)},
                        {"username", json::toStd(c.username)},
                        {"hasPassword", c.hasPassword},
                        {"keepSaved", c.keepSaved}});
  // The whole list is written anew and takes the old file's place at commit, so a failure before
  // that leaves the earlier file intact.
  QSaveFile f(config_.companiesPath);
  if (!openPrivate(f) || f.write(QByteArray::fromStdString(Json{{"companies", list}}.dump(2))) < 0 ||
      !f.commit()) {
    *error = QStringLiteral("Could not save the companies file: %1").arg(f.errorString());
    return false;
  }
  return true;
}

Json GstEngineStandin::companyJson(const Company& c) const {
  // What a sign-in needs depends on the mode: by code the GSTIN is enough, while the portal needs
  // both username and password. A portal company with a username but no password is therefore not
  // configured.
  const bool configured = c.authMode == u"otp" ? !c.gstin.isEmpty() : (!c.username.isEmpty() && c.hasPassword);
  return Json{{"id", json::toStd(c.id)},
              {"gstin", json::toStd(c.gstin)},
              {"authMode", json::toStd(c.authMode)},
              {"configured", configured},
              {"hasUsername", !c.username.isEmpty()},
              {"hasPassword", c.hasPassword}};
}

// The pointer leads into companies_ itself, so an append or removal there can leave it dangling.
// Ids are compared exactly, case included; null means unknown.
const GstEngineStandin::Company* GstEngineStandin::company(const QString& id) const {
  for (const Company& c : companies_)
    if (c.id == id) return &c;
  return nullptr;
}

QString GstEngineStandin::companyDir(const QString& id) const {
  // Percent-encoding leaves dots alone, so they are replaced afterwards; doing it first would
  // encode the new percent signs again. The id "../x" becomes "%2E%2E%2Fx", a single folder name.
  const QByteArray safe = id.toUtf8().toPercentEncoding(QByteArray(), "-_").replace('.', "%2E");
  return QDir(config_.downloadDir).filePath(QString::fromLatin1(safe));
}

void GstEngineStandin::health(const RecordedRequest&, const std::shared_ptr<Responder>& out) {
  send(out, 200, Json{{"ok", true}, {"engine", "velmora-gst-standin"}, {"companies", companies_.size()}});
}

void GstEngineStandin::listCompanies(const RecordedRequest&, const std::shared_ptr<Responder>& out) {
  Json list = Json::array();
  for (const Company& c : companies_) list.push_back(companyJson(c));
  send(out, 200, Json{{"ok", true}, {"companies", list}});
}

namespace {
// Checks the shape alone, not the check character: two digits, ten letters or digits, one more, a
// Z and a last one, 15 in all. "27ABCDE1234F1Z5" passes; an X in place of the Z fails. Lower case
// fails too, so the caller converts to upper case first.
bool plausibleGstin(const QString& g) {
  static const QRegularExpression re(QStringLiteral("^[0-9]{2}[A-Z0-9]{10}[0-9A-Z]Z[0-9A-Z]\\z"));
  return re.match(g).hasMatch();
}
}  // namespace

// Adds a company or replaces the one with the same id. The request is checked in full before the
// list is touched, so a 400 changes nothing. Username and password can carry over from the stored
// entry; a blank GSTIN or a missing keepSaved replaces what was stored.
void GstEngineStandin::saveCompany(const RecordedRequest& request, const std::shared_ptr<Responder>& out) {
  const Json body = request.json();
  if (!body.is_object()) return send(out, 400, engineError(QStringLiteral("The request body must be a JSON object.")));
  Company c;
  c.id = json::textOf(body, "companyId").trimmed();
  c.gstin = json::textOf(body, "gstin").trimmed().toUpper();
  c.authMode = json::textOf(body, "authMode") == u"otp" ? QStringLiteral("otp") : QStringLiteral("portal");
  c.username = json::textOf(body, "username").trimmed();
  c.keepSaved = body.value("keepSaved", false) == true;
  if (c.id.isEmpty()) return send(out, 400, engineError(QStringLiteral("companyId is required")));
  if (c.id.size() > 80) return send(out, 400, engineError(QStringLiteral("companyId is too long")));
  if (!c.gstin.isEmpty() && !plausibleGstin(c.gstin))
    return send(out, 400, engineError(QStringLiteral("The GSTIN %1 is not valid").arg(c.gstin)));
  if (c.authMode == u"otp" && c.gstin.isEmpty())
    return send(out, 400, engineError(QStringLiteral("A company that signs in with a one-time code needs its GSTIN")));
  const Company* before = company(c.id);
  const QString password = json::textOf(body, "password");
  // A blank username keeps the stored one first, so a blank password then keeps the stored password too; a
  // company that signs in by code keeps no password.
  if (c.authMode == u"portal" && c.username.isEmpty() && before) c.username = before->username;
  // The password text is not stored, just the fact that one was given. With user "a" and a
  // password stored, a save with both blank keeps the password, while a save as "b" with a blank
  // password loses it, because it belonged to "a".
  c.hasPassword = c.authMode == u"portal" &&
                  (!password.isEmpty() || (before && before->hasPassword && c.username == before->username));
  // Replacing in place keeps the company's position in the list and in the file.
  if (before)
    companies_[int(before - companies_.constData())] = c;
  else
    companies_.append(c);
  QString error;
  if (!saveCompanies(&error)) return send(out, 500, engineError(error));
  log(QStringLiteral("[company saved: %1]").arg(c.id));
  send(out, 200, Json{{"ok", true}, {"company", companyJson(c)}});
}

void GstEngineStandin::deleteCompany(const RecordedRequest& request, const std::shared_ptr<Responder>& out) {
  const QByteArray segment = request.route().mid(int(qstrlen("/companies/")));
  // One path segment: a raw "/" would be another route.
  if (segment.contains('/')) return send(out, 404, engineError(QStringLiteral("Route not found: DELETE %1").arg(QString::fromUtf8(request.route()))));
  const QString id = QString::fromUtf8(QByteArray::fromPercentEncoding(segment));
  const Company* c = company(id);
  if (!c) return send(out, 404, engineError(QStringLiteral("No company named %1").arg(id)));
  int files = 0;
  QDir dir(companyDir(id));
  if (dir.exists()) {
    // Counted before the removal, hidden files and subfolders included, because the reply reports
    // the number.
    for (QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext(); it.next())
      ++files;
    dir.removeRecursively();
  }
  // A download of the company ends with it: nothing more is written into the folder just removed.
  if (auto running = downloads_.find(id); running != downloads_.end()) {
    running->running = false;
    ++running->run;
  }
  // State kept under the id goes too, or a company saved later with the same id would take over
  // the old download, sign-in and documents.
  downloads_.remove(id);
  sessions_.remove(id);
  docs_.remove(id);
  preloaded_.remove(id);
  // The pointer is still good because companies_ has not changed since the lookup. After this line
  // it must not be used, so the log and the reply work from the copied id.
  companies_.removeAt(int(c - companies_.constData()));
  QString error;
  if (!saveCompanies(&error)) return send(out, 500, engineError(error));
  log(QStringLiteral("[company deleted: %1, %2 files]").arg(id).arg(files));
  send(out, 200, Json{{"ok", true}, {"deleted", {{"companyId", json::toStd(id)}, {"files", files}}}});
}

}  // namespace gst_engine_standin
