#pragma once
// A small HTTP server on a free loopback port that records each request as it arrived on the wire
// (method, raw target, headers, body) and answers from a script: a status and body, or a fault.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <chrono>
#include <deque>
#include <vector>

class QTcpSocket;

namespace gst_engine_test {

struct RecordedRequest {
  QByteArray method;
  QByteArray target;  // as sent: path and query, still encoded
  QMap<QByteArray, QByteArray> headers;  // names lower-cased
  QByteArray body;
};

struct ScriptedAnswer {
  enum class Fault { None, Close, Reset, CutOff };
  int status = 200;
  QByteArray body = R"({"ok":true})";
  QByteArray contentType = "application/json";
  std::chrono::milliseconds delay{0};
  Fault fault = Fault::None;
};

class RecordingEngine : public QObject {
  Q_OBJECT
 public:
  RecordingEngine();
  ~RecordingEngine() override;
  quint16 port() const { return server_.serverPort(); }
  // Answers in order; once used up, `fallback` answers.
  void queue(ScriptedAnswer a) { answers_.push_back(std::move(a)); }
  ScriptedAnswer fallback;
  const std::vector<RecordedRequest>& requests() const { return requests_; }
  void clear() { requests_.clear(); }
  // Connections whose delayed answer is still to come and that the client has not closed.
  int heldOpen() const;

 private:
  void onReadable(QTcpSocket* socket);
  void answer(QTcpSocket* socket, const ScriptedAnswer& a);

  QTcpServer server_;
  QMap<QTcpSocket*, QByteArray> buffers_;
  std::deque<ScriptedAnswer> answers_;
  std::vector<RecordedRequest> requests_;
  std::vector<QPointer<QTcpSocket>> held_;
};

}  // namespace gst_engine_test
