#pragma once
// A stand-in for the maker's download site: an HTTPS server on a loopback port with a throw-away
// self-signed certificate, serving update manifests and installers. Each path answers as told: a whole
// body, a body cut short of its stated length, a redirect, a stall, or an error status. Every request
// is recorded.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <optional>

class QSslServer;
class QSslSocket;

namespace update_host {

struct Served {
  int status = 200;
  QByteArray body;
  // Content-Length as sent; the body's own length when not given.
  std::optional<qint64> statedLength;
  QByteArray location;  // for a redirect
  bool stall = false;   // send the headers and the first half of the body, then nothing more

  static Served whole(int status, QByteArray bytes) {
    Served s;
    s.status = status;
    s.body = std::move(bytes);
    return s;
  }
  // States `length` but sends only `bytes`, then closes.
  static Served cutOff(QByteArray bytes, qint64 length) {
    Served s = whole(200, std::move(bytes));
    s.statedLength = length;
    return s;
  }
  static Served redirect(QByteArray location) {
    Served s = whole(302, {});
    s.location = std::move(location);
    return s;
  }
  static Served stalled(QByteArray bytes) {
    Served s = whole(200, std::move(bytes));
    s.stall = true;
    return s;
  }
};

// The manifests of the edge list, for an installer at `path` on this host.
enum class Variant {
  Offered,      // v1.0.5+7, auto false
  Automatic,    // 1.0.5, auto true
  AutoMissing,  // 1.0.5, no "auto" key
  AutoNotBool,  // 1.0.5, "auto": "no"
  UpToDate,     // 1.0.4.0
  PlainHttp,    // url over http
  OtherHost,    // url on another host
  NotExe,       // url path ends in .msi
  ShortDigest,  // 63 hex characters
  UpperDigest,  // the right digest in upper case
  WithBom,      // a byte-order mark before the JSON
  NotAnObject,  // a JSON array
};

class UpdateHost : public QObject {
  Q_OBJECT
 public:
  struct Request {
    QByteArray method;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray& name) const;
  };

  explicit UpdateHost(QObject* parent = nullptr);
  ~UpdateHost() override;

  bool listen();
  quint16 port() const;
  QString host() const { return QStringLiteral("127.0.0.1"); }
  QString baseUrl() const;  // https://127.0.0.1:<port>
  // A client configuration that trusts this host's certificate (and nothing else).
  QSslConfiguration clientConfiguration() const;

  void serve(const QByteArray& path, Served served);
  // Serves an installer body at `path` and gives its SHA-256 (lower-case hex).
  QString serveInstaller(const QByteArray& path, const QByteArray& bytes);
  // Serves the manifest of a variant at `manifestPath` for the installer at `installerPath` with `sha256`.
  void serveManifest(const QByteArray& manifestPath, Variant variant, const QByteArray& installerPath,
                     const QString& sha256);
  QByteArray manifestFor(Variant variant, const QByteArray& installerPath, const QString& sha256) const;

  const QList<Request>& requests() const { return requests_; }
  int countFor(const QByteArray& path) const;

 private:
  void onConnection();
  void answer(QSslSocket* socket, const Request& request);

  QSslServer* server_;
  QSslCertificate certificate_;
  QSslKey key_;
  QHash<QByteArray, Served> served_;
  QList<Request> requests_;
};

}  // namespace update_host
