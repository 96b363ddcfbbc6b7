#pragma once
// A stand-in for the local GST engine: its HTTP interface on a loopback port, answered from its own state
// (companies in the companies file, downloads in the download folder, portal returns made from the sample
// books). Every request must carry the per-launch secret its starter gave it; every request is recorded;
// faults are served on demand.
#include "core/json.h"
#include "standins/http/http_server.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace gst_engine_standin {

using standin_http::RecordedRequest;
using standin_http::Responder;

// The header that carries the per-launch secret, and the variable its starter puts it in.
inline constexpr char kSecretHeader[] = "X-Velmora-Engine-Secret";
inline constexpr char kSecretVariable[] = "VELMORA_GST_ENGINE_SECRET";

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
  // Seeds the mismatches planted in the portal returns.
  unsigned seed = 61;
  // Milliseconds between two returns of a download.
  int stepMs = 40;

  // PORT, HOST, GST_COMPANIES_PATH, GST_DOWNLOAD_DIR, GST_PROFILE_DIR, GSP_CRED_PATH and the secret, as
  // the launcher sets them; GST_STANDIN_BOOKS, GST_STANDIN_SEED and GST_STANDIN_STEP_MS for the stand-in's own
  // choices.
  static Config fromEnvironment(const QProcessEnvironment& env);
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

  void health(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void listCompanies(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void saveCompany(const RecordedRequest&, const std::shared_ptr<Responder>&);
  void deleteCompany(const RecordedRequest&, const std::shared_ptr<Responder>&);

  Config config_;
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
