/*
 * Sends calls to the cloud service and returns the data of each reply or throws the failure it
 * names. The public calls lead to callText, which gets a token, chooses how the request may be
 * repeated, sends it, renews the token once on a 401 and decodes the reply. send repeats transport
 * failures around sendOnce, which builds and posts one request. Coroutines hold the shared Core,
 * not the client, and check clientGone after waits, so a client may be destroyed while its calls
 * run. Results are released in the order their replies arrived.
 */
#include "services/api/api_client.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/latch.h"
#include "core/on_worker.h"
#include "core/log.h"
#include "platform/preferences_store.h"
#include "services/api/api_cache.h"
#include "services/api/cloud_session.h"
#include "services/api/fast_json.h"
#include "services/api/receivables_memory_answers.h"
#include "utils/data_source_log.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

const QString kRpcPrefix = QStringLiteral("/v1/rpc/");
const QString kAppVersion = QStringLiteral("1.0.4");
const QString kExpired = QStringLiteral("Your sign-in has expired — please sign in again.");
const QString kRevoked = QStringLiteral("This device was signed out from another device. Sign in again to continue.");
const QString kMalformed = QStringLiteral("The server sent a reply this app could not read. Please try again.");
// From this size a reply's parse would hold the UI thread for milliseconds: it runs on a worker.
constexpr qsizetype kWorkerParseBytes = 256 * 1024;

// Declared ahead because callText uses it before its definition further down.
Json decodeApiReply(const QString& name, int status, const QByteArray& utf8, const QByteArray& raw);

// The pointer is borrowed: whoever installs a client keeps owning it and must install nullptr
// before destroying it, which brings instance() back to the shared one.
ApiClient*& installedClient() {
  static ApiClient* c = nullptr;
  return c;
}

ApiClient::LocalAnswerHook& localHook() {
  static ApiClient::LocalAnswerHook hook;
  return hook;
}

qint64& writeCount() {
  static qint64 n = 0;
  return n;
}

// A header value with a control character could split the request; such a value is left out.
bool safeHeaderValue(const QByteArray& v) {
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and so look
  // smaller than 0x20.
  for (const char c : v)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

// A refused value costs only its header; the request still goes out. The log gets the header's
// name, not the value.
void addHeader(QList<HttpHeader>& headers, const char* name, const QString& value) {
  const QByteArray bytes = value.toUtf8();
  if (!safeHeaderValue(bytes)) {
    vlog::print(
        QStringLiteral("ApiClient: header %1 left out (control character in its value)").arg(QLatin1String(name)));
    return;
  }
  headers.append({QByteArray(name), bytes});
}

QString bodyForLog(const QByteArray& body) {
  constexpr int kMax = 2000;
  // The cut counts bytes and may fall inside a character, which then shows as a replacement mark.
  // A body of 5000 bytes gives its first 2000 and the note "… (5000 bytes)".
  QString text = QString::fromUtf8(body.left(kMax));
  if (body.size() > kMax) text += QStringLiteral("… (%1 bytes)").arg(body.size());
  return text;
}

// The reply as UTF-8 bytes: JSON is UTF-8 unless the reply names another charset.
QByteArray utf8Body(const HttpReply& reply) {
  static const QRegularExpression charsetRe(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
  const QString type = QString::fromLatin1(reply.contentType);
  const auto m = charsetRe.match(type);
  QString charset = m.hasMatch() ? m.captured(1).toLower() : QString();
  // Without a named charset, "application/json" is taken as UTF-8 and "text/html" as Latin-1,
  // where the single byte E9 becomes the two bytes C3 A9.
  if (charset.isEmpty())
    charset =
        type.contains(QLatin1String("json"), Qt::CaseInsensitive) ? QStringLiteral("utf-8") : QStringLiteral("latin1");
  if (charset == QLatin1String("utf-8") || charset == QLatin1String("utf8")) return reply.body;
  QStringDecoder decoder(charset.toLatin1().constData());
  // A charset Qt cannot decode leaves the bytes as they came, and the JSON parser then decides
  // whether they are readable.
  if (!decoder.isValid()) return reply.body;
  const QString text = decoder(reply.body);
  return text.toUtf8();
}

}  // namespace

// ---- failures ----

ApiException::ApiException(int statusCode, QString code, QString message)
    : ApiException(statusCode, std::move(code), std::move(message), Json::object()) {}

// Details that are not an object become an empty one, so readers of details() can look up keys
// without testing its type. Copies of the exception share the one object.
ApiException::ApiException(int statusCode, QString code, QString message, Json details)
    : ServiceCodeError(statusCode, std::move(code), std::move(message)),
      details_(std::make_shared<const Json>(details.is_object() ? std::move(details) : Json::object())) {}

const Json& ApiException::details() const { return *details_; }

QString ApiException::text() const {
  return QStringLiteral("ApiException(%1, %2, %3)").arg(statusCode()).arg(code(), userMessage());
}

// The cause's kind and message are passed on to the base, so a handler for TransportError can
// treat this like the original failure.
ApiTransportException::ApiTransportException(QString path, int attempts, const TransportError& cause)
    : TransportError(cause.kind(), cause.userMessage()),
      path_(std::move(path)),
      attempts_(attempts),
      cause_(cause.userMessage()) {}

QString ApiTransportException::text() const {
  return QStringLiteral("ApiTransportException(%1, after %2 attempts: %3)").arg(path_).arg(attempts_).arg(cause_);
}

// The environment variable wins over the stored preference, and one holding only spaces counts as
// unset. The result may be empty; ApiClient::baseUrl turns that into an error.
QString CloudEndpoint::baseUrl() {
  const QString env = qEnvironmentVariable("VELMORA_CLOUD_URL").trimmed();
  if (!env.isEmpty()) return env;
  return PreferencesStore::instance().text(kBaseUrlKey).value_or(QString()).trimmed();
}

// The offset is a fixed 5 hours 30 minutes. 20:00 UTC on 31 March is 01:30 on 1 April there, so
// the result names 1 April.
QString todayIstYmd(const QDateTime& time) {
  return time.toUTC().addSecs(5 * 3600 + 30 * 60).date().toString(QStringLiteral("yyyyMMdd"));
}

// ---- the client ----

ApiClient::ApiClient(std::shared_ptr<HttpTransport> transport, std::shared_ptr<AuthTokens> tokens, Options options)
    : transport_(transport ? std::move(transport) : std::make_shared<QtHttpTransport>()),
      core_(std::make_shared<Core>(Core{transport_, std::move(tokens), std::move(options), {}, nullptr, false})),
      memory_(std::make_unique<ReceivablesMemoryAnswers>()),
      bundleCompany_(std::make_unique<Json>()),
      progress_(std::make_shared<Latch>()) {}

// Running coroutines share the core and outlive the client; this flag tells them to stop at their
// next check.
ApiClient::~ApiClient() { core_->clientGone = true; }

const ReceivablesMemoryAnswers& ApiClient::receivablesMemory() const { return *memory_; }

ApiClient& ApiClient::instance() {
  if (ApiClient* c = installedClient()) return *c;
  static ApiClient shared;
  return shared;
}

void ApiClient::setInstance(ApiClient* client) { installedClient() = client; }
void ApiClient::setLocalAnswer(LocalAnswerHook hook) { localHook() = std::move(hook); }
bool ApiClient::hasLocalAnswer() { return bool(localHook()); }
qint64 ApiClient::writeCounter() { return writeCount(); }
void ApiClient::raiseWriteCounter() { ++writeCount(); }

std::shared_ptr<AuthTokens> ApiClient::tokenSource(const Core& core) {
  return core.tokens ? core.tokens : AuthTokens::defaultSource();
}

// Status 499 is made here and does not come from a reply.
ApiException ApiClient::clientClosed() {
  return ApiException(499, QStringLiteral("client_closed"), QStringLiteral("The request was stopped before it finished."));
}

// Belongs after a co_await and before the next use of the client's members, since the client may
// have been destroyed during the wait.
void ApiClient::throwIfClientGone(const Core& core) {
  if (core.clientGone) throw clientClosed();
}

ApiCache& ApiClient::cache() const { return core_->options.cache ? *core_->options.cache : ApiCache::instance(); }

// The paths joined to this begin with a slash, so slashes at the end of the address are removed to
// avoid doubling them. An address made only of slashes counts as missing.
QString ApiClient::baseUrl(const Core& core) {
  QString base = core.options.baseUrl ? *core.options.baseUrl : CloudEndpoint::baseUrl();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  if (base.isEmpty()) throw CloudAddressMissingError();
  return base;
}

bool ApiClient::isRead(const QString& path, const QString& name) {
  // The capital letter after the verb is required: "getMetricValue" is a read, "getaway" is not.
  // The answer decides how often a request may be repeated, so a call that changes data must not
  // be given a name of this form.
  static const QRegularExpression re(QStringLiteral("^(get|list|run)[A-Z]"));
  return path.startsWith(kRpcPrefix) && re.match(name).hasMatch();
}

// These calls leave the write counter alone, yet callText still gives them the Write policy, so
// they are not repeated after a failure that may have reached the server.
bool ApiClient::isLogOnly(const QString& path, const QString& name) {
  static const QStringList names = {QStringLiteral("logAskEvent"),
                                    QStringLiteral("logAskIncident"),
                                    QStringLiteral("logAskVerdict"),
                                    QStringLiteral("createSupportTicket"),
                                    QStringLiteral("createDeviceIntegrityReport"),
                                    QStringLiteral("downloadCompanyTable")};
  return path == kRpcPrefix + name && names.contains(name);
}

// Each name listed here also passes isRead, so these calls carry the Read policy. callText sends
// them through sharedReadKey and sendShared; a name added here has to be a read as well.
bool ApiClient::isSharedRead(const QString& path, const QString& name) {
  static const QStringList names = {QStringLiteral("getStockClosing"),
                                    QStringLiteral("getCompanyType"),
                                    QStringLiteral("getProfitLossDetailed"),
                                    QStringLiteral("getMetricValue"),
                                    QStringLiteral("getMetricTrend"),
                                    QStringLiteral("getPostingBooksEnd"),
                                    QStringLiteral("getBillWiseOutstandingLedgers"),
                                    QStringLiteral("getSalesDashboard"),
                                    QStringLiteral("getSalesContribution"),
                                    QStringLiteral("getReceivablesOverview"),
                                    QStringLiteral("getReceivablesChaseList"),
                                    QStringLiteral("getPartyPostingMovements"),
                                    QStringLiteral("getOnbOutflow"),
                                    QStringLiteral("getOnbCollections"),
                                    QStringLiteral("runSqlLabQuestion"),
                                    QStringLiteral("runReadQuery"),
                                    QStringLiteral("getGstVoucherTypeCensus"),
                                    QStringLiteral("getGstBillReferences"),
                                    QStringLiteral("getGstBooksUniverse")};
  return path == kRpcPrefix + name && names.contains(name);
}

QCoro::Task<Json> ApiClient::rpc(QString name, std::optional<Json> args) {
  // The hook is copied, so replacing it during the wait does not destroy the one that is running.
  if (const auto hook = localHook()) {
    const CorePtr core = core_;
    // An answer from the hook ends the call without a request. Otherwise the client is checked
    // before receivablesRpc is called on it, because it may have gone while the hook ran.
    if (auto answer = co_await hook(name, args)) co_return std::move(*answer);
    throwIfClientGone(*core);
  }
  co_return co_await receivablesRpc(std::move(name), std::move(args), {}, {});
}

QCoro::Task<Json> ApiClient::rpc(QString name) { return rpc(std::move(name), std::nullopt); }

QCoro::Task<Json> ApiClient::rpcLong(QString name) { return rpcLong(std::move(name), std::nullopt); }

// Goes straight to the server: neither the local hook nor receivablesRpc is asked, and the longer
// limit from the options applies.
QCoro::Task<Json> ApiClient::rpcLong(QString name, std::optional<Json> args) {
  co_return co_await call(kRpcPrefix + name, name, std::move(args), core_->options.longTimeout);
}

// Skips the local hook and receivablesRpc, as rpcLong does, but keeps the ordinary time limit.
QCoro::Task<Json> ApiClient::rpcFromServer(QString name, std::optional<Json> args) {
  co_return co_await call(kRpcPrefix + name, name, std::move(args));
}

QCoro::Task<Json> ApiClient::post(QString path, Json body) {
  // The path doubles as the name, so a post is never taken for a read.
  co_return co_await call(path, path, std::move(body));
}

QCoro::Task<Json> ApiClient::postText(QString path, QByteArray body) {
  // The bytes are sent exactly as given. With the path as its name the call is neither a read nor
  // log-only, so it counts as a write.
  co_return co_await callText(path, path, std::move(body), std::nullopt, std::nullopt);
}

QCoro::Task<Json> ApiClient::call(QString path, QString name, std::optional<Json> body,
                                  std::optional<milliseconds> timeoutOpt) {
  // An absent or null body is sent as an empty object. The text is made in its own statement
  // because the body is moved away in the next one.
  QByteArray bodyText = body && !body->is_null() ? json::dump(*body) : QByteArray("{}");
  co_return co_await callText(std::move(path), std::move(name), std::move(bodyText), std::move(body), timeoutOpt);
}

QCoro::Task<Json> ApiClient::callText(QString path, QString name, QByteArray bodyText, std::optional<Json> body,
                                      std::optional<milliseconds> timeoutOpt) {
  // The copy keeps the core alive if the client is destroyed while this coroutine waits; the
  // checks below then end the call with client_closed.
  const CorePtr core = core_;
  CloudSession& session = CloudSession::instance();
  const std::optional<QString> email = co_await session.userEmail();
  throwIfClientGone(*core);
  const TokenResult tokens = co_await tokensWithRetry(core);
  if (!tokens.isOk()) throw authFailure(name, tokens);
  const QString token = *tokens.token;
  const milliseconds timeout = timeoutOpt.value_or(core->options.timeout);
  const Resend policy = isRead(path, name) ? Resend::Read : Resend::Write;

  HttpReply reply;
  if (isSharedRead(path, name)) {
    const QString key = co_await sharedReadKey(path, body, email, timeout);
    throwIfClientGone(*core);
    reply = co_await sendShared(core, key, path, bodyText, token, email, timeout);
  } else if (policy == Resend::Read || isLogOnly(path, name)) {
    reply = co_await send(core, path, bodyText, token, email, timeout, policy);
  } else {
    // The counter rises before the write and again after it, for example from 4 to 5 while it runs
    // and to 6 at its end. Work that compares the counter before and after itself thus notices a
    // write that started or finished in between.
    raiseWriteCounter();
    std::exception_ptr failure;
    try {
      reply = co_await send(core, path, bodyText, token, email, timeout, policy);
    } catch (...) {
      // Held back so that the second raise happens on failure too: a write that failed here may
      // still have changed data on the server.
      failure = std::current_exception();
    }
    raiseWriteCounter();
    if (failure) std::rethrow_exception(failure);
  }
  // Comes ahead of the 401 handling, so a reply that reports a sign-out from another device ends
  // the call instead of leading to a token refresh and a second send.
  throwIfSignedOutElsewhere(reply, token);

  // One forced refresh and one more send, with the same body and policy. This goes through send
  // directly, for shared reads too. The new reply is tested for a sign-out against the new token,
  // the one it was sent with.
  if (reply.status == 401) {
    const TokenResult refreshed = co_await tokenSource(*core)->get(true);
    if (!refreshed.isOk()) throw authFailure(name, refreshed);
    throwIfClientGone(*core);
    reply = co_await send(core, path, bodyText, *refreshed.token, email, timeout, policy);
    throwIfSignedOutElsewhere(reply, *refreshed.token);
  }
  if (reply.status == 401) {
    vlog::print(QStringLiteral("ApiClient.%1: 401 even after a successful refresh — the provider issued a token the "
                               "server will not accept")
                    .arg(name));
    throw ApiException(401, QStringLiteral("session_expired"), kExpired);
  }
  // A large reply (a year's reconciliation is megabytes) is parsed on a worker, so the UI thread never waits
  // for it; a small one right here. Either way it lands after every reply that came before it.
  std::shared_ptr<Latch> before = std::exchange(core->lastLanding, std::make_shared<Latch>());
  // Each call takes the latch of the reply before it and leaves its own for the next, with no wait
  // in between, so the chain follows arrival order. If a 2 MB reply arrives and then a small one,
  // the small one is decoded first but waits below until the large one has landed.
  std::shared_ptr<Latch> mine = core->lastLanding;
  std::optional<Json> value;
  std::exception_ptr failure;
  try {
    if (reply.body.size() >= kWorkerParseBytes) {
      // The worker gets its own copies of the name and bytes, so it depends on nothing in this
      // coroutine. The charset conversion is done here, before the work is handed over.
      auto decoding = onWorker([name, status = reply.status, utf8 = utf8Body(reply), raw = reply.body] {
        return decodeApiReply(name, status, utf8, raw);
      });
      value = co_await decoding;
    } else {
      value = decodeApiReply(name, reply.status, utf8Body(reply), reply.body);
    }
  } catch (...) {
    // Rethrowing here would skip the latch, and the calls queued behind this one would wait for it
    // without end.
    failure = std::current_exception();
  }
  if (before && !before->set) co_await waitFor(before);
  // Fires for success and failure alike, and only after the earlier reply has landed.
  mine->fire();
  if (failure) std::rethrow_exception(failure);
  co_return std::move(*value);
}

namespace {

// Reads a reply's envelope: its data, or the failure it names. Touches nothing but its arguments, so it may
// run on any thread.
Json decodeApiReply(const QString& name, int status, const QByteArray& utf8, const QByteArray& raw) {
  Json doc;
  // A failed parse is noted instead of thrown, so that it shares the log line and the error with
  // the other unreadable forms below.
  bool readable = true;
  try {
    doc = fast_json::parse(utf8);
  } catch (const std::exception&) {
    readable = false;
  }
  const bool ok2xx = status >= 200 && status <= 299;
  // The flag must be a real boolean: "ok":"true" or "ok":1 counts as not ok. The type is tested
  // first because get<bool>() throws on other types.
  const bool okFlag =
      readable && doc.is_object() && doc.contains("ok") && doc["ok"].is_boolean() && doc["ok"].get<bool>();
  const Json* data = okFlag && doc.contains("data") ? &doc["data"] : nullptr;
  // Also refused is a success whose data is neither null nor an object, such as
  // {"ok":true,"data":[1]}. An HTML page sent with status 502 ends here too, and the exception
  // keeps the 502.
  if (!readable || !doc.is_object() || (ok2xx && okFlag && data && !data->is_null() && !data->is_object())) {
    // The raw body can be an HTML page or worse: it goes to the diagnostic log, never on screen.
    vlog::print(QStringLiteral("ApiClient.%1: unreadable reply (status %2): %3")
                    .arg(name)
                    .arg(status)
                    .arg(bodyForLog(raw)));
    throw ApiException(status, QStringLiteral("malformed_response"), kMalformed);
  }
  // {"ok":true} and {"ok":true,"data":null} both give an empty object, so callers always receive
  // an object.
  if (ok2xx && okFlag) {
    if (!data || data->is_null()) return Json::object();
    return std::move(doc["data"]);
  }
  // Reached by a status outside 2xx and by a 2xx reply without a true flag, so the exception may
  // carry status 200. Without an error object the code stays "unknown" and the text "Request
  // failed". Each field is tested before it is read, since operator[] on a const JSON object
  // requires the key to exist.
  const Json* error = json::object(doc, "error");
  QString code = QStringLiteral("unknown");
  QString message = QStringLiteral("Request failed");
  Json details = Json::object();
  if (error) {
    // Both may be shown: a server's text is cut as Tally's is.
    if (json::field(*error, "code") == json::Field::Present) code = shownOutsideText(json::textForm((*error)["code"]));
    if (json::field(*error, "message") == json::Field::Present)
      message = shownOutsideText(json::textForm((*error)["message"]));
    if (const Json* d = json::object(*error, "details")) details = *d;
  }
  throw ApiException(status, code, message, std::move(details));
}

}  // namespace

QCoro::Task<HttpReply> ApiClient::send(CorePtr core, QString path, QByteArray body, QString token,
                                       std::optional<QString> email, milliseconds timeout, Resend policy) {
  // Counts sends, not repeats: the first at once, the second after 1 s, the third after 2 s more.
  // Only transport failures are repeated; a reply with status 500 is returned as a reply.
  constexpr int kTotal = 3;
  for (int attempt = 1;; ++attempt) {
    // C++ allows no co_await inside a catch handler, so the failure is copied out and the wait
    // happens after the handler has ended.
    std::optional<TransportError> failure;
    try {
      // Body, token and email are passed as copies because a later attempt needs them again.
      co_return co_await sendOnce(core, path, body, token, email, timeout);
    } catch (const TimeoutError&) {
      // A timeout goes to the caller at once, for reads as well, and is not wrapped. Its handler
      // has to stand before the one for TransportError.
      throw;
    } catch (const TransportError& e) {
      failure.emplace(e.kind(), e.userMessage());
    }
    // A write is sent again only when it certainly never reached the server: a second copy could
    // enqueue a voucher or delete rows twice.
    if (policy == Resend::Write && !failure->neverDelivered()) throw ApiTransportException(path, attempt, *failure);
    // After the last attempt there is no wait; the exception carries the number of sends and the
    // latest failure.
    if (attempt == kTotal) throw ApiTransportException(path, attempt, *failure);
    const int waitSeconds = attempt;  // 1 s, then 2 s
    vlog::print(QStringLiteral("ApiClient %1: transport failure on attempt %2 of %3 (%4) — retrying in %5s")
                    .arg(path)
                    .arg(attempt)
                    .arg(kTotal)
                    .arg(failure->userMessage())
                    .arg(waitSeconds));
    co_await Clock::instance().sleep(milliseconds(waitSeconds * 1000));
    throwIfClientGone(*core);
  }
}

QCoro::Task<QList<HttpHeader>> ApiClient::deviceHeader(CorePtr core) {
  QString id;
  // The device id is optional: an error or a wait beyond deviceIdLimit leaves the header out, and
  // the request goes on without it.
  try {
    id = co_await withTimeout(CloudSession::instance().deviceId(), core->options.deviceIdLimit,
                              QStringLiteral("No device id in time."));
  } catch (const std::exception&) {
    id.clear();
  }
  QList<HttpHeader> out;
  if (!id.isEmpty()) addHeader(out, "x-app-device", id);
  co_return out;
}

QCoro::Task<HttpRequest> ApiClient::buildRequest(CorePtr core, QString path, QByteArray body, QString token,
                                                 std::optional<QString> email, milliseconds timeout) {
  CloudSession& session = CloudSession::instance();
  HttpRequest req;
  // Built anew for every attempt, so a changed address, account or device name takes effect on a
  // repeat, while the token and email stay those of the call. A missing address throws here,
  // before anything is sent.
  req.url = QUrl(baseUrl(*core) + path);
  req.body = std::move(body);
  req.timeout = timeout;
  addHeader(req.headers, "authorization", QStringLiteral("Bearer ") + token);
  req.headers.append(HttpHeader{"content-type", "application/json"});
  if (email && !email->isEmpty()) addHeader(req.headers, "x-user-email", *email);
  const auto account = co_await session.selectedAccountId();
  // Values that vary go through addHeader, which checks them; the constant ones are appended
  // directly. An empty account, email or device name gives no header at all.
  if (account && !account->isEmpty()) addHeader(req.headers, "x-account-id", *account);
  req.headers.append(HttpHeader{"x-app-platform", "windows"});
  req.headers.append(HttpHeader{"x-app-version", kAppVersion.toLatin1()});
  const QString deviceName = session.deviceName();
  if (!deviceName.isEmpty()) addHeader(req.headers, "x-device-name", deviceName);
  req.headers.append(co_await deviceHeader(core));
  co_return req;
}

QCoro::Task<HttpReply> ApiClient::sendOnce(CorePtr core, QString path, QByteArray body, QString token,
                                           std::optional<QString> email, milliseconds timeout) {
  HttpRequest req = co_await buildRequest(core, path, std::move(body), std::move(token), std::move(email), timeout);
  // buildRequest waits for the account and the device id, so the client may have gone by now.
  throwIfClientGone(*core);
  // Started after the request is built, so the logged time covers the transport alone.
  Stopwatch watch;
  std::optional<HttpReply> reply;
  std::exception_ptr failure;
  QString error;
  try {
    // The request is moved into the transport and cannot be used again; a repeat comes back
    // through buildRequest.
    reply = co_await startOn(*core, [&req](HttpTransport& t) { return t.post(std::move(req)); });
  } catch (const std::exception& e) {
    error = errorText(e);
    // The pointer keeps the exact exception type, which send needs to tell a timeout from other
    // transport failures.
    failure = std::current_exception();
  }
  // A body with no length to check that stops inside its JSON was cut off on the way: the same transport
  // failure as a reply cut off before its declared length, so it is asked again where the policy allows.
  if (!failure && reply->lengthUnchecked && fast_json::endsEarly(reply->body)) {
    // A body such as {"ok":true,"da would otherwise reach the decoder and be reported as
    // malformed, which is not repeated.
    const TransportError cut(TransportError::Kind::ConnectionReset,
                             QStringLiteral("Could not reach the server (the reply was cut off after %1 bytes).")
                                 .arg(reply->body.size()));
    error = cut.userMessage();
    failure = std::make_exception_ptr(cut);
  }
  // Each send whose outcome is known here is logged once, as a failure or as a reply. An error
  // status such as 500 counts as a reply; decodeApiReply turns it into an exception later.
  if (failure) {
    (void)DataSourceLog::vevoruFailed(path, error, watch.elapsed());
    std::rethrow_exception(failure);
  }
  (void)DataSourceLog::vevoru(path, reply->status, watch.elapsed(), reply->body.size());
  co_return std::move(*reply);
}

QCoro::Task<TokenResult> ApiClient::tokensWithRetry(CorePtr core) {
  constexpr int kTotal = 3;
  TokenResult result;
  for (int attempt = 1; attempt <= kTotal; ++attempt) {
    result = co_await tokenSource(*core)->get(false);
    // Only an unreachable provider is worth asking again; any other failure would not change by
    // waiting and is returned at once. The third result is returned as it is, so the caller must
    // test isOk.
    if (result.isOk() || result.status != TokenStatus::unavailable || attempt == kTotal) break;
    vlog::print(
        QStringLiteral("ApiClient: could not reach the sign-in provider on attempt %1 of %2 (%3) — retrying in %4s")
            .arg(attempt)
            .arg(kTotal)
            .arg(result.message.value_or(QStringLiteral("no detail")))
            .arg(attempt));
    // Waits 1 s after the first attempt and 2 s after the second.
    co_await Clock::instance().sleep(milliseconds(attempt * 1000));
    throwIfClientGone(*core);
  }
  co_return result;
}

// Returns the exception for the caller to throw. An unreachable provider gives 503, so the user is
// asked to try again and not to sign in; every other status gives session_expired. Both statuses
// are made here, not by the server.
ApiException ApiClient::authFailure(const QString& name, const TokenResult& result) {
  vlog::print(
      QStringLiteral("ApiClient.%1: no auth token (%2) — %3")
          .arg(name, tokenStatusName(result.status), result.message.value_or(QStringLiteral("no detail recorded"))));
  if (result.status == TokenStatus::unavailable) {
    return ApiException(503, QStringLiteral("auth_unavailable"),
                        QStringLiteral("Could not confirm your account just now. Check your connection and try "
                                       "again. [%1]")
                            .arg(result.message.value_or(QStringLiteral("no detail recorded"))));
  }
  return ApiException(401, QStringLiteral("session_expired"), kExpired);
}

void ApiClient::throwIfSignedOutElsewhere(const HttpReply& reply, const QString& token) {
  if (!CloudSession::isSignedOutReply(reply.status, reply.body)) return;
  // The session is told which token the refused request carried, so callers must pass the one
  // actually sent. The report comes first because the throw ends the call.
  CloudSession::instance().reportSignedOutElsewhere(token);
  throw ApiException(401, QStringLiteral("session_revoked"), kRevoked);
}
