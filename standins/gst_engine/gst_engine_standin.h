#pragma once
// A stand-in for the local GST engine: its HTTP interface on a loopback port, answered from its own state
// (companies in the companies file, downloads in the download folder, portal returns made from the sample
// books). Every request must carry the per-launch secret its starter gave it; every request is recorded;
// faults are served on demand.
#include "core/json.h"
#include "standins/gst_engine/gst_portal_books.h"
#include "standins/http/http_server.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSaveFile;

namespace gst_recon {
class GstDoc;
}

namespace gst_engine_standin {

using standin_http::RecordedRequest;
using standin_http::Responder;

// What the engine keeps (companies, downloads, exports) is for the user who runs it alone: folders 0700,
// files 0600. Creates each missing folder of the path; false when one could not be made.
bool makePrivateFolder(const QString& folder);
// Makes the file's folder as above and opens the file for writing with those rights.
bool openPrivate(QSaveFile& file);

// The header that carries the per-launch secret. Its starter gives the secret as the first line of its
// standard input, with kSecretOnStdinVariable set to "1"; by hand, it may be given in kSecretVariable.
inline constexpr char kSecretHeader[] = "X-Velmora-Engine-Secret";
inline constexpr char kSecretVariable[] = "VELMORA_GST_ENGINE_SECRET";
inline constexpr char kSecretOnStdinVariable[] = "VELMORA_GST_ENGINE_SECRET_ON_STDIN";
// GET /handshake with a challenge (hex, 32 to 128 digits) in this header, and no secret, is answered
// {"ok":true,"proof":<hex HMAC-SHA256 of the challenge keyed by the secret>}: how the engine shows it
// holds the secret without sending it.
inline constexpr char kChallengeHeader[] = "X-Velmora-Engine-Challenge";

struct Config {
  QString host = QStringLiteral("127.0.0.1");
  quint16 port = 0;  // 0: a free one
  QString companiesPath;
  QString downloadDir;
  QString profileDir;
  QString credPath;
  // Requests must carry it; with none set every request is refused.
  QByteArray secret;
  // Which sample books the portal returns are made from ("small", "medium", "large").
  QString booksSize = QStringLiteral("small");
  // The day (yyyyMMdd) those books run up to (sample_books::generateUpTo); empty: the unmoved books.
  QString booksUpTo;
  // Seeds the mismatches planted in the portal returns.
  unsigned seed = 61;
  // Milliseconds between two returns of a download.
  int stepMs = 40;
  // The first download of each company meets a GSTR-1 still being generated and a GSTR-2B the portal fails
  // to send, for a person trying the progress dialog by hand.
  bool troubles = false;
  // Every year's ITC position cannot be compared, for this reason: "no3b", "partial3b", "partial2b" or
  // "no2b"; empty: as the downloaded returns have it.
  QString itcNotComparable;

  // PORT, HOST, GST_COMPANIES_PATH, GST_DOWNLOAD_DIR, GST_PROFILE_DIR, GSP_CRED_PATH and the secret, as
  // the launcher sets them; GST_STANDIN_BOOKS, GST_STANDIN_BOOKS_UP_TO, GST_STANDIN_SEED, GST_STANDIN_STEP_MS
  // GST_STANDIN_TROUBLES and GST_STANDIN_ITC for the stand-in's own choices.
  static Config fromEnvironment(const QProcessEnvironment& env);
};

// What the next download of a company meets, return by return ("mmyyyy/GSTR2B" names one return). Each
// planned event happens once: a later start goes through.
struct DownloadPlan {
  QHash<QString, QString> failures;  // the return fails with this text
  QSet<QString> building;            // mmyyyy whose GSTR-1 the portal is still generating
  int sessionLostAfter = -1;         // the portal session ends after this many returns of the run
  int engineErrorAfter = -1;         // the engine fails after this many returns, with engineError
  QString engineError = QStringLiteral("Browser closed unexpectedly: Target closed");
  int stallAfter = -1;               // the download stops moving after this many returns (until stopped)
};

// A fault served instead of (or around) the next normal reply of a route.
struct Fault {
  enum Kind {
    OkFalse,        // {"ok":false,"error":text} under `status` (200 or 500)
    Html502,        // a 502 HTML page
    ListBody,       // 200 with a JSON list for a body
    Slow,           // the normal reply after delayMs
    Drop,           // the connection closes with no reply
    Stall,          // nothing is sent; the connection stays open
    RouteNotFound,  // 404 {"ok":false,"error":"Route not found: <method> <path>"}, as an older engine answers
    NoOk,           // the normal reply without its "ok" key
    Body,           // 200 with `text` as the whole body (a reply the client must refuse)
  };
  Kind kind;
  int status = 200;
  QString text = QStringLiteral("Request failed");
  int delayMs = 0;
};

class GstEngineStandin : public QObject {
  Q_OBJECT
 public:
  explicit GstEngineStandin(Config config, QObject* parent = nullptr);
  ~GstEngineStandin() override;

  bool listen();
  quint16 port() const;
  QString baseUrl() const;
  const Config& config() const { return config_; }

  // The clock sign-in sessions expire on (milliseconds since 1970, UTC).
  void setClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }
  qint64 nowMs() const { return nowMs_(); }

  // The next request to `route` (a path without its query, such as "/companies"; "*": any) gets the fault;
  // queued faults are used in order.
  void queueFault(const QString& route, Fault fault);

  // What tests read of the sign-ins: the code in the company's current picture, and its one-time code (also
  // printed to the log). Empty when there is none.
  QString captchaCode(const QString& companyId) const;
  QString otpCode(const QString& companyId) const;
  // How long a one-time-code sign-in lasts (six hours unless set).
  void setOtpLifetimeMs(qint64 ms) { otpLifetimeMs_ = ms; }
  void planDownload(const QString& companyId, DownloadPlan plan) { plans_[companyId] = std::move(plan); }
  // A wrong picture code answered as {"ok":true,"loggedIn":false} (a new picture still made), as an engine
  // that reports the refusal as an answer rather than an error.
  void setCaptchaRefusedAsAnswer(bool on) { captchaRefusedAsAnswer_ = on; }
  // The portal documents every company is served, with the manifest of what was planted in them.
  const PortalBooks& portal();
  // Puts these documents in place of what the company downloaded, as if they had been (a bench's year).
  void loadDocuments(const QString& companyId, std::vector<Json> docs);
  // An older engine totals the register without collapsing 2A/2B copies and says nothing of it.
  void setReportsCollapse(bool on) { reportsCollapse_ = on; }
  // What the register's diagnostics say of the downloaded files: more recipient GSTINs than the company's
  // own (the register then reports mixed recipients), records whose recipient could not be told, and
  // sections the engine could not parse (name and records).
  void setExtraRecipients(QStringList gstins) { extraRecipients_ = std::move(gstins); }
  void setUnknownRecipientRecords(qint64 records) { unknownRecipientRecords_ = records; }
  void setUnparsedSections(QList<QPair<QString, qint64>> sections) { unparsedSections_ = std::move(sections); }

  const QList<RecordedRequest>& requests() const { return requests_; }
  void clearRequests() { requests_.clear(); }
  // Every line the stand-in prints goes here too (the program prints them to its output).
  void setLogSink(std::function<void(const QString&)> sink) { logSink_ = std::move(sink); }

 Q_SIGNALS:
  void requestRecorded();

 private:
  struct Company {
    QString id;
    QString gstin;
    QString authMode = QStringLiteral("portal");
    QString username;
    bool hasPassword = false;
    bool keepSaved = false;
  };

  void dispatch(RecordedRequest& request, std::shared_ptr<Responder> responder);
  void route(const RecordedRequest& request, const std::shared_ptr<Responder>& responder);
  bool secretMatches(const RecordedRequest& request) const;
  void handshake(const RecordedRequest& request, const std::shared_ptr<Responder>& responder);
  // Every reply of a route goes out here (a NoOk fault takes its "ok" away).
  void send(const std::shared_ptr<Responder>& out, int status, Json body);
  void log(const QString& line);

  void loadCompanies();
  bool saveCompanies(QString* error);
  Json companyJson(const Company& company) const;
  const Company* company(const QString& id) const;
  // The company's own folder under the download folder; its name is the id with every character outside
  // A-Z, a-z, 0-9, '-' and '_' percent-encoded, so no id can reach outside the download folder.
  QString companyDir(const QString& id) const;

  struct Task {
    QString fy, period, form;
    QString status = QStringLiteral("pending");  // pending, done, nothing, building, failed, skipped
    QString reason;
  };
  struct Download {
    bool running = false;
    QString state = QStringLiteral("idle");
    QList<Task> tasks;  // every return of the scope, finished ones "skipped"
    int total = 0, done = 0, building = 0, nothing = 0, files = 0, failed = 0, fetchedThisRun = 0;
    QString error;
    Json scope = Json::object();
    bool stalled = false;
    quint64 run = 0;
  };
  struct Session {
    bool portalSignedIn = false;
    QString captcha;
    QString otp;
    qint64 otpExpiresAt = 0;
    bool otpActive = false;
  };
  struct Docs {
    std::vector<Json> docs;
    std::vector<std::shared_ptr<const gst_recon::GstDoc>> ptrs;  // the same documents, read once
    // The filtered register by its filters: the positions that pass and the summary over them.
    QHash<QString, std::pair<std::vector<int>, Json>> filtered;
    std::vector<std::string> dumped;  // each document as reply text, made at the first page asked for
    Json financialYears;              // null until first asked for
    QStringList unreadable;
    QHash<QString, int> filesByForm;
    int totalFiles = 0;
    bool loaded = false;
  };

  void health(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void otpSession(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void requestOtp(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void verifyOtp(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void credentials(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void saveCredentials(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void refreshCaptcha(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void submitCaptcha(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void years(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void startDownload(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void progress(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void stopDownloads(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void reg(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void exportRegister(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void months(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void suppliers(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void itcPosition(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void recon2a2b(const RecordedRequest&, const std::shared_ptr<Responder>&);

  // The company named by the query or the body; answers the refusal itself and gives null when unknown.
  const Company* companyOf(const RecordedRequest& request, const std::shared_ptr<Responder>& out);
  QString newCaptcha(const QString& companyId);
  void step(const QString& companyId, quint64 run);
  QString returnFile(const QString& companyId, const Task& task) const;
  bool writeReturn(const QString& companyId, const Task& task, QString* status);
  Docs& docsOf(const QString& companyId, bool refresh = false);
  // Works out the unfiltered register's summary as the documents arrive, as the engine indexes a download.
  static void primeRegister(Docs& docs);
  Json progressJson(const Download& d) const;

  std::optional<PortalBooks> portal_;
  QHash<QString, Session> sessions_;
  QHash<QString, Download> downloads_;
  QHash<QString, DownloadPlan> plans_;
  QHash<QString, Docs> docs_;
  QSet<QString> preloaded_;
  QSet<QString> troubled_;  // companies whose first download met its troubles
  QSet<QString> brokenServed_;  // companies that were sent the planted unreadable file once
  qint64 otpLifetimeMs_ = 6LL * 3600 * 1000;
  QStringList extraRecipients_;
  qint64 unknownRecipientRecords_ = 0;
  QList<QPair<QString, qint64>> unparsedSections_;
  bool reportsCollapse_ = true;
  bool captchaRefusedAsAnswer_ = false;
  // The provider key and secret live in memory only; the credential file keeps a hint.
  QString apiKey_, apiSecret_;
  QString captchaSolverKey_;
  void listCompanies(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void saveCompany(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void deleteCompany(const RecordedRequest&, const std::shared_ptr<Responder>&);

  Config config_;
  // Where downloads go when no download folder was given: never the working folder.
  std::unique_ptr<QTemporaryDir> scratch_;
  standin_http::HttpServer* server_;
  std::function<qint64()> nowMs_;
  std::function<void(const QString&)> logSink_;
  QList<RecordedRequest> requests_;
  standin_http::FaultQueue<Fault> faults_;
  QList<Company> companies_;
  const Responder* stripOk_ = nullptr;
};

// The answer of an error, as the engine writes it.
Json engineError(const QString& text);

}  // namespace gst_engine_standin
