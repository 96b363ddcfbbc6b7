#pragma once
// The program's view of HTTP: one POST, GET or DELETE with a whole reply, or one POST read line by line.
// Failures are TransportError (with whether the request can have reached the server) or TimeoutError; a
// reply of any status is a reply, for the caller to read.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QNetworkReply;

struct HttpHeader {
  QByteArray name;
  QByteArray value;
};

struct HttpRequest {
  QUrl url;
  QList<HttpHeader> headers;  // sent in this order
  QByteArray body;
  // For a whole reply: the limit for all of it; for a streamed one: the limit for the status and headers.
  std::chrono::milliseconds timeout{60'000};
};

struct HttpReply {
  int status = 0;
  QByteArray contentType;
  QByteArray body;
  // No declared length to check the body against (it was chunked or ended by the closing connection, and
  // not HTTP/2): a body cut off on the way cannot always be told from a whole one here.
  bool lengthUnchecked = false;
};

class HttpStreamReply {
 public:
  virtual ~HttpStreamReply() = default;
  virtual int status() const = 0;
  virtual QByteArray contentType() const = 0;
  // The next line without its line break; nullopt once the body has ended. TimeoutError when no line
  // arrives within `limit`; TransportError when the connection breaks.
  virtual QCoro::Task<std::optional<QByteArray>> readLine(std::chrono::milliseconds limit) = 0;
  // The rest of the body.
  virtual QCoro::Task<QByteArray> readAll(std::chrono::milliseconds limit) = 0;
  // Stops reading and closes the request.
  virtual void cancel() = 0;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual QCoro::Task<HttpReply> post(HttpRequest request) = 0;
  virtual QCoro::Task<std::unique_ptr<HttpStreamReply>> postStreaming(HttpRequest request) = 0;
  // The body of the request is not sent. A transport made for the cloud's POSTs alone refuses these.
  virtual QCoro::Task<HttpReply> get(HttpRequest request);
  virtual QCoro::Task<HttpReply> deleteResource(HttpRequest request);
};

// QNetworkAccessManager underneath. TLS verification stays on; plain http is refused except to a loopback
// host; redirects are not followed, so a bearer token never travels to another origin. A request is sent
// once: when the connection breaks, the failure comes back to the caller, whose policy decides whether a
// second copy may go (the manager would otherwise resend a POST by itself).
class QtHttpTransport : public HttpTransport {
 public:
  QtHttpTransport();
  // Over a client of the caller's (one with its own security context); the transport owns it.
  explicit QtHttpTransport(std::unique_ptr<QNetworkAccessManager> client);
  ~QtHttpTransport() override;
  QCoro::Task<HttpReply> post(HttpRequest request) override;
  QCoro::Task<std::unique_ptr<HttpStreamReply>> postStreaming(HttpRequest request) override;
  QCoro::Task<HttpReply> get(HttpRequest request) override;
  QCoro::Task<HttpReply> deleteResource(HttpRequest request) override;

  // https anywhere, http only to 127.0.0.0/8, ::1 or localhost.
  static bool allowedUrl(const QUrl& url);
  // Whole exchanges still waiting for their reply, over every transport of the process: a walk through the
  // program waits for the answers it asked for rather than for a time.
  static int exchangesInFlight();

 private:
  enum class Method { Post, Get, Delete };
  QNetworkReply* start(const HttpRequest& request, Method method = Method::Post);
  QCoro::Task<HttpReply> whole(HttpRequest request, Method method);
  // Shared with each exchange still out: a manager freed first would free their replies under them, and
  // an exchange waiting on a freed reply never wakes (nor does anyone awaiting it).
  std::shared_ptr<QNetworkAccessManager> nam_;
};
