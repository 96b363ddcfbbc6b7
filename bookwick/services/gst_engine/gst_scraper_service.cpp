#include "services/gst_engine/gst_scraper_service.h"

#include "core/async.h"
#include "core/on_worker.h"
#include "services/api/fast_json.h"
#include "services/api/http_transport.h"
#include "services/gst_engine/gst_engine_launcher.h"
#include "services/gst_engine/gst_engine_read.h"
#include "services/gst_engine/gst_engine_sentences.h"

namespace gst_engine {

using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

// Every character but letters, digits and - _ ~ is encoded; "." too where a segment could be "..".
QString component(const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); }
QString segment(const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v, {}, ".")); }
// A query component the way forms send it: a space is a plus sign.
QString queryComponent(const QString& v) {
  return QString::fromLatin1(QUrl::toPercentEncoding(v, " ").replace(' ', '+'));
}

GstEngineRequest get(QString path, milliseconds timeout) { return {"GET", std::move(path), std::nullopt, timeout}; }
GstEngineRequest post(QString path, Json body, milliseconds timeout) {
  return {"POST", std::move(path), std::move(body), timeout};
}

QString withCompany(const char* path, const QString& companyId) {
  return QLatin1String(path) + QStringLiteral("?companyId=") + component(companyId);
}

Json text(const QString& s) { return json::fromQString(s); }

Json textList(const QStringList& items) {
  Json out = Json::array();
  for (const QString& s : items) out.push_back(text(s));
  return out;
}

// A list of objects under `key`: absent or null is empty; anything else than a list of objects refuses.
template <typename Make>
auto objects(const Json& reply, std::string_view key, Make make) {
  std::vector<decltype(make(std::declval<const Json&>()))> out;
  const Json* list = read::find(reply, key);
  if (!list) return out;
  if (!list->is_array()) throw read::unreadable();
  out.reserve(list->size());
  for (const Json& item : *list) {
    read::requireObject(item);
    out.push_back(make(item));
  }
  return out;
}

const QString kOlderEngine = QStringLiteral(
    "The GST component running on this computer is older than this app and cannot delete companies. Close the "
    "app, open it again, and try once more.");

}  // namespace

namespace protocol {

GstEngineRequest health() { return get(QStringLiteral("/health"), seconds(10)); }
GstEngineRequest companies() { return get(QStringLiteral("/companies"), seconds(30)); }

GstEngineRequest saveCompany(const GstSaveCompany& c) {
  Json body = Json::object();
  body["companyId"] = text(c.companyId);
  body["gstin"] = text(c.gstin);
  body["username"] = text(c.username);
  body["password"] = text(c.password);
  body["authMode"] = text(c.authMode);
  if (c.keepSaved) body["keepSaved"] = true;
  return post(QStringLiteral("/companies"), std::move(body), seconds(120));
}

GstEngineRequest deleteCompany(const QString& companyId) {
  // The platform's URLs undo "%2E" and drop dot segments, so an id of dots alone (or none) would name the
  // list of companies or its parent instead.
  if (companyId.isEmpty() || companyId.count(QLatin1Char('.')) == companyId.size())
    throw RefusalError(QStringLiteral("A company named only with dots can’t be deleted here."));
  return {"DELETE", QStringLiteral("/companies/") + segment(companyId), std::nullopt, seconds(120)};
}

GstEngineRequest otpSession(const QString& companyId) {
  return get(QStringLiteral("/gsp/session?companyId=") + queryComponent(companyId), seconds(30));
}

GstEngineRequest requestOtp(const QString& companyId) {
  return post(QStringLiteral("/gsp/otp"), Json{{"companyId", text(companyId)}}, seconds(90));
}

GstEngineRequest verifyOtp(const QString& companyId, const QString& otp) {
  return post(QStringLiteral("/gsp/otp/verify"), Json{{"companyId", text(companyId)}, {"otp", text(otp)}},
              seconds(90));
}

GstEngineRequest apiKeyStatus() { return get(QStringLiteral("/gsp/credentials"), seconds(30)); }

GstEngineRequest saveApiKey(const QString& apiKey, const QString& apiSecret) {
  return post(QStringLiteral("/gsp/credentials"), Json{{"apiKey", text(apiKey)}, {"apiSecret", text(apiSecret)}},
              seconds(120));
}

GstEngineRequest refreshCaptcha(const QString& companyId) {
  return post(QStringLiteral("/gst/captcha/refresh"), Json{{"companyId", text(companyId)}}, seconds(90));
}

GstEngineRequest submitCaptcha(const QString& companyId, const QString& captcha) {
  return post(QStringLiteral("/submit-captcha"), Json{{"companyId", text(companyId)}, {"captcha", text(captcha)}},
              seconds(120));
}

GstEngineRequest years(const QString& companyId) { return get(withCompany("/returns/years", companyId), seconds(30)); }

Json startDownloadBody(const GstDownloadScope& scope) {
  Json body = Json::object();
  body["companyId"] = text(scope.companyId);
  body["forms"] = scope.forms.isEmpty() ? Json("ALL") : textList(scope.forms);
  body["financialYears"] = scope.financialYears.isEmpty() ? Json("ALL") : textList(scope.financialYears);
  if (!scope.apiKey.isEmpty()) body["apiKey"] = text(scope.apiKey);
  if (!scope.periods.isEmpty()) body["periods"] = textList(scope.periods);
  return body;
}

GstEngineRequest startDownload(const GstDownloadScope& scope) {
  return post(QStringLiteral("/returns/start"), startDownloadBody(scope), seconds(300));
}

GstEngineRequest progress(const QString& companyId) {
  return get(withCompany("/returns/progress", companyId), seconds(30));
}

GstEngineRequest stop() { return post(QStringLiteral("/returns/stop"), Json::object(), seconds(120)); }

GstEngineRequest registerPage(const QString& companyId, qint64 pageSize, const GstRegisterFilter& f) {
  QStringList pairs;
  const auto add = [&](const char* key, const QString& value) {
    pairs << QLatin1String(key) + QLatin1Char('=') + component(value);
  };
  add("companyId", companyId);
  add("fy", f.fy);
  add("source", f.source);
  add("docType", f.docType);
  add("itc", f.itc);
  if (!f.search.isEmpty()) add("search", f.search);
  if (!f.supplier.isEmpty()) add("supplier", f.supplier);
  if (f.refresh) add("refresh", QStringLiteral("1"));
  add("offset", QString::number(f.offset));
  add("limit", QString::number(pageSize));
  return get(QStringLiteral("/register?") + pairs.join(QLatin1Char('&')), seconds(180));
}

GstEngineRequest exportRegister(const QString& companyId) {
  return post(QStringLiteral("/register/export"), Json{{"companyId", text(companyId)}}, seconds(240));
}

GstEngineRequest monthStats(const QString& companyId) {
  return get(withCompany("/register/months", companyId), seconds(120));
}

GstEngineRequest topSuppliers(const QString& companyId) {
  return get(withCompany("/register/suppliers", companyId) + QStringLiteral("&fy=ALL&limit=6&risky=1"), seconds(120));
}

GstEngineRequest itcPosition(const QString& companyId) {
  return get(withCompany("/itc/position", companyId), seconds(180));
}

GstEngineRequest reconcile2A2B(const QString& companyId, const QString& financialYear) {
  return get(withCompany("/recon/2a2b", companyId) + QStringLiteral("&fy=") + component(financialYear), seconds(180));
}

Json decode(int status, const QByteArray& body) {
  Json reply;
  try {
    reply = fast_json::parse(body);
  } catch (const FormatError&) {
    reply = nullptr;
  }
  if (!reply.is_object())
    throw GstEngineException(QStringLiteral("Engine returned an unreadable reply (HTTP %1).").arg(status));
  const Json* ok = read::find(reply, "ok");
  if (status >= 400 || (ok && ok->is_boolean() && !ok->get<bool>())) {
    // The engine's own text, cut to a length a message can show.
    const QString error = read::text(reply, "error").trimmed();
    throw GstEngineException(error.isEmpty() ? QStringLiteral("Request failed") : shownOutsideText(error));
  }
  return reply;
}

}  // namespace protocol

GstScraperService::GstScraperService(std::shared_ptr<HttpTransport> transport, GstEngineGate& gate, Options options)
    : transport_(std::move(transport)), gate_(gate), options_(options) {}

GstScraperService::~GstScraperService() = default;

namespace {
// Asks the launcher installed at the time of each call, so the program's client and a launcher put in
// place later (by the app's wiring or a test) never part.
class InstalledLauncher final : public GstEngineGate {
 public:
  QCoro::Task<void> ensureRunning() override { return GstEngineLauncher::instance().ensureRunning(); }
  QUrl baseUrl() const override { return GstEngineLauncher::instance().baseUrl(); }
  QByteArray secret() const override { return GstEngineLauncher::instance().secret(); }
  QString lastError() const override { return GstEngineLauncher::instance().lastError(); }
  QString logTail() const override { return GstEngineLauncher::instance().logTail(); }
};
}  // namespace

GstScraperService& GstScraperService::instance() {
  static InstalledLauncher gate;
  static GstScraperService service(std::make_shared<QtHttpTransport>(), gate);
  return service;
}

QCoro::Task<Json> GstScraperService::send(GstEngineRequest request) {
  co_await gate_.ensureRunning();
  const milliseconds limit =
      options_.timeoutCeiling ? std::min(request.timeout, *options_.timeoutCeiling) : request.timeout;
  HttpRequest http;
  QByteArray base = gate_.baseUrl().toEncoded();
  while (base.endsWith('/')) base.chop(1);
  http.url = QUrl::fromEncoded(base + request.path.toLatin1(), QUrl::StrictMode);
  const QByteArray secret = gate_.secret();
  if (!secret.isEmpty()) http.headers.push_back({kGstEngineSecretHeader, secret});
  if (request.body) {
    http.headers.push_back({"content-type", "application/json"});
    http.body = json::dump(*request.body);
  }
  // The wait ends at the limit; the transport closes the exchange a moment later, so a stalled engine
  // never keeps a connection taken.
  http.timeout = limit + seconds(1);
  QCoro::Task<HttpReply> call = request.method == "GET"      ? transport_->get(std::move(http))
                                : request.method == "DELETE" ? transport_->deleteResource(std::move(http))
                                                             : transport_->post(std::move(http));
  const HttpReply reply =
      co_await withTimeout(std::move(call), limit, QStringLiteral("The GST engine did not answer in time."));
  co_return protocol::decode(reply.status, reply.body);
}

QCoro::Task<std::vector<GstCompany>> GstScraperService::companies() {
  const Json reply = co_await send(protocol::companies());
  co_return objects(reply, "companies", [](const Json& j) { return GstCompany::fromJson(j); });
}

QCoro::Task<Json> GstScraperService::saveCompany(GstSaveCompany company) {
  co_return co_await send(protocol::saveCompany(company));
}

QCoro::Task<GstCompanyDeletion> GstScraperService::deleteCompany(QString companyId) {
  try {
    const Json reply = co_await send(protocol::deleteCompany(companyId));
    co_return GstCompanyDeletion::fromJson(reply);
  } catch (const GstEngineException& e) {
    // An engine from before companies could be deleted knows no such route.
    if (e.userMessage().startsWith(QLatin1String("Route not found"))) throw GstEngineException(kOlderEngine);
    throw;
  }
}

QCoro::Task<GstOtpSession> GstScraperService::otpSession(QString companyId) {
  co_return GstOtpSession::fromJson(co_await send(protocol::otpSession(companyId)));
}

QCoro::Task<QString> GstScraperService::requestOtp(QString companyId) {
  co_return read::text(co_await send(protocol::requestOtp(companyId)), "gstin");
}

QCoro::Task<GstOtpSession> GstScraperService::verifyOtp(QString companyId, QString otp) {
  co_return GstOtpSession::fromJson(co_await send(protocol::verifyOtp(companyId, otp)));
}

QCoro::Task<GstApiKeyStatus> GstScraperService::apiKeyStatus() {
  co_return GstApiKeyStatus::fromJson(co_await send(protocol::apiKeyStatus()));
}

QCoro::Task<GstApiKeyStatus> GstScraperService::saveApiKey(QString apiKey, QString apiSecret) {
  co_return GstApiKeyStatus::fromJson(co_await send(protocol::saveApiKey(apiKey, apiSecret)));
}

QCoro::Task<GstCaptcha> GstScraperService::refreshCaptcha(QString companyId) {
  co_return GstCaptcha::fromJson(co_await send(protocol::refreshCaptcha(companyId)));
}

QCoro::Task<bool> GstScraperService::submitCaptcha(QString companyId, QString captcha) {
  co_return read::isTrue(co_await send(protocol::submitCaptcha(companyId, captcha)), "loggedIn");
}

QCoro::Task<GstYears> GstScraperService::years(QString companyId) {
  co_return GstYears::fromJson(co_await send(protocol::years(companyId)));
}

QCoro::Task<GstStartResult> GstScraperService::startDownload(GstDownloadScope scope) {
  co_return GstStartResult::fromJson(co_await send(protocol::startDownload(scope)));
}

QCoro::Task<GstProgress> GstScraperService::progress(QString companyId) {
  co_return GstProgress::fromJson(co_await send(protocol::progress(companyId)));
}

QCoro::Task<Json> GstScraperService::stop() { co_return co_await send(protocol::stop()); }

QCoro::Task<gst_recon::GstRegister> GstScraperService::registerPage(QString companyId, qint64 pageSize,
                                                                    GstRegisterFilter filter) {
  // A page of thousands of documents is typed, and its reply freed, off the UI thread.
  Json reply = co_await send(protocol::registerPage(companyId, pageSize, filter));
  auto typing = onWorker([reply = std::move(reply)] { return gst_recon::GstRegister::fromJson(reply); });
  co_return co_await std::move(typing);
}

QCoro::Task<Json> GstScraperService::exportRegister(QString companyId) {
  co_return co_await send(protocol::exportRegister(companyId));
}

QCoro::Task<std::vector<GstMonthStat>> GstScraperService::monthStats(QString companyId) {
  const Json reply = co_await send(protocol::monthStats(companyId));
  co_return objects(reply, "months", [](const Json& j) { return GstMonthStat(j); });
}

QCoro::Task<GstSupplierRanking> GstScraperService::topSuppliers(QString companyId) {
  co_return GstSupplierRanking::fromJson(co_await send(protocol::topSuppliers(companyId)));
}

QCoro::Task<std::vector<GstItcYear>> GstScraperService::itcPosition(QString companyId) {
  const Json reply = co_await send(protocol::itcPosition(companyId));
  co_return objects(reply, "years", [](const Json& j) { return GstItcYear(j); });
}

QCoro::Task<GstRecon> GstScraperService::reconcile2A2B(QString companyId, QString financialYear) {
  co_return GstRecon::fromJson(co_await send(protocol::reconcile2A2B(companyId, financialYear)));
}

QCoro::Task<bool> GstScraperService::startEngine() {
  try {
    co_await gate_.ensureRunning();
    lastStartError_.clear();
    co_return true;
  } catch (const std::exception& e) {
    lastStartError_ = errorText(e);
  } catch (...) {
    lastStartError_ = errorText(std::current_exception());
  }
  co_return false;
}

QString GstScraperService::engineError() const {
  return lastStartError_.isEmpty() ? gate_.lastError() : lastStartError_;
}

QString GstScraperService::engineErrorForUser() const { return gstEngineStartSentence(engineError()); }

QString GstScraperService::engineLogTail() const { return gate_.logTail(); }

}  // namespace gst_engine
