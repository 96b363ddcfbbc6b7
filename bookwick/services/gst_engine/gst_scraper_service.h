#pragma once
// The one HTTP client of the local GST engine. Every request first awaits the engine's start, carries the
// engine's per-launch secret, is bounded by its operation's time-out and has its reply read into records
// that are checked as they arrive. Failures: GstEngineException (the engine's error or an unreadable
// reply), GstEngineStartException, TimeoutError, TransportError, and FormatError from a record.
#include "gst_recon/gst_register.h"
#include "services/gst_engine/gst_engine_errors.h"
#include "services/gst_engine/gst_engine_gate.h"
#include "services/gst_engine/gst_engine_records.h"
#include "services/gst_engine/gst_engine_stats.h"
#include "services/gst_engine/gst_scraper_records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class HttpTransport;

namespace gst_engine {


// One request as the protocol fixes it.
struct GstEngineRequest {
  QByteArray method;  // GET, POST or DELETE
  QString path;       // encoded, with its query
  std::optional<Json> body;
  std::chrono::milliseconds timeout;
};

struct GstSaveCompany {
  QString authMode;
  QString companyId;
  QString gstin;
  bool keepSaved = false;
  QString password;
  QString username;
};

struct GstDownloadScope {
  QString apiKey;  // the captcha-solver key; left out when empty
  QString companyId;
  QStringList financialYears;  // empty: all
  QStringList forms;           // empty: all
  QStringList periods;         // empty: left out
};

struct GstRegisterFilter {
  QString fy = QStringLiteral("ALL");
  QString source = QStringLiteral("ALL");
  QString docType = QStringLiteral("ALL");
  QString itc = QStringLiteral("ALL");
  QString search;
  QString supplier;
  bool refresh = false;
  qint64 offset = 0;
};

// The requests of every operation, built without sending anything.
namespace protocol {
GstEngineRequest health();
GstEngineRequest companies();
GstEngineRequest saveCompany(const GstSaveCompany& c);
// The id travels as one path segment: "/" and "." are encoded too, so no id can reach another route.
GstEngineRequest deleteCompany(const QString& companyId);
GstEngineRequest otpSession(const QString& companyId);
GstEngineRequest requestOtp(const QString& companyId);
GstEngineRequest verifyOtp(const QString& companyId, const QString& otp);
GstEngineRequest apiKeyStatus();
GstEngineRequest saveApiKey(const QString& apiKey, const QString& apiSecret);
GstEngineRequest refreshCaptcha(const QString& companyId);
GstEngineRequest submitCaptcha(const QString& companyId, const QString& captcha);
GstEngineRequest years(const QString& companyId);
GstEngineRequest startDownload(const GstDownloadScope& scope);
GstEngineRequest progress(const QString& companyId);
GstEngineRequest stop();
GstEngineRequest registerPage(const QString& companyId, qint64 pageSize, const GstRegisterFilter& filter = {});
GstEngineRequest exportRegister(const QString& companyId);
GstEngineRequest monthStats(const QString& companyId);
GstEngineRequest topSuppliers(const QString& companyId);
GstEngineRequest itcPosition(const QString& companyId);
GstEngineRequest reconcile2A2B(const QString& companyId, const QString& financialYear);

// Keys in order: companyId, forms, financialYears, then apiKey and periods only when given.
Json startDownloadBody(const GstDownloadScope& scope);
// A reply as the engine's envelope: the object, or GstEngineException.
Json decode(int status, const QByteArray& body);
}  // namespace protocol

class GstScraperService {
 public:
  struct Options {
    // Tests cap the protocol's time-outs to see one pass in moments.
    std::optional<std::chrono::milliseconds> timeoutCeiling;
  };

  GstScraperService(std::shared_ptr<HttpTransport> transport, GstEngineGate& gate, Options options = {});
  ~GstScraperService();

  // The program's client: the platform's HTTP client, through whichever launcher is installed.
  static GstScraperService& instance();

  QCoro::Task<std::vector<GstCompany>> companies();
  QCoro::Task<Json> saveCompany(GstSaveCompany company);
  QCoro::Task<GstCompanyDeletion> deleteCompany(QString companyId);
  QCoro::Task<GstOtpSession> otpSession(QString companyId);
  QCoro::Task<QString> requestOtp(QString companyId);  // the GSTIN the code went to
  QCoro::Task<GstOtpSession> verifyOtp(QString companyId, QString otp);
  QCoro::Task<GstApiKeyStatus> apiKeyStatus();
  QCoro::Task<GstApiKeyStatus> saveApiKey(QString apiKey, QString apiSecret);
  QCoro::Task<GstCaptcha> refreshCaptcha(QString companyId);
  QCoro::Task<bool> submitCaptcha(QString companyId, QString captcha);  // true once signed in
  QCoro::Task<GstYears> years(QString companyId);
  QCoro::Task<GstStartResult> startDownload(GstDownloadScope scope);
  QCoro::Task<GstProgress> progress(QString companyId);
  QCoro::Task<Json> stop();
  QCoro::Task<gst_recon::GstRegister> registerPage(QString companyId, qint64 pageSize, GstRegisterFilter filter = {});
  QCoro::Task<Json> exportRegister(QString companyId);
  QCoro::Task<std::vector<GstMonthStat>> monthStats(QString companyId);
  QCoro::Task<GstSupplierRanking> topSuppliers(QString companyId);
  QCoro::Task<std::vector<GstItcYear>> itcPosition(QString companyId);
  QCoro::Task<GstRecon> reconcile2A2B(QString companyId, QString financialYear);

  // Starts the engine for the hub; never fails: false keeps the failure's text for engineError.
  QCoro::Task<bool> startEngine();
  QString engineError() const;
  QString engineErrorForUser() const;
  QString engineLogTail() const;

 private:
  QCoro::Task<Json> send(GstEngineRequest request);

  std::shared_ptr<HttpTransport> transport_;
  GstEngineGate& gate_;
  Options options_;
  QString lastStartError_;
};

}  // namespace gst_engine
