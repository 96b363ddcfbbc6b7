/*
 * Serves the cloud's endpoints from fixture files, replies set by the caller and computed ones,
 * and can spoil a reply on request. A request is first shown to the sink and kept if wanted; then
 * serve checks token, body and gate, finds the route and runs its handler. Calls without a route
 * of their own go through serveRpc to callReply or serveStream. Faults wait in queues by call name
 * and are used up one per request. An answer may come later through the Responder, so closures
 * copy what they need. releases_ and streamsReleased together let held streams go on.
 */
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/as_on_calendar.h"

#include <QFile>
#include <QPointer>
#include <QTimer>
#include <cctype>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#ifndef VELMORA_CLOUD_FIXTURES
#define VELMORA_CLOUD_FIXTURES ""
#endif

namespace cloud_standin {

namespace {

const QByteArray kRpcPrefix = "/v1/rpc/";

// Reads "a.b.c" out of the request body.
Json lookupPath(const Json& request, const std::string& path) {
  const Json* at = &request;
  size_t start = 0;
  // Runs once for each part of the path. A missing key, or a step into something that is not an
  // object, gives null; arrays cannot be indexed, so "a.0" is null when a is an array.
  while (start <= path.size()) {
    const size_t dot = path.find('.', start);
    const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!at->is_object() || !at->contains(part)) return nullptr;
    at = &(*at)[part];
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return *at;
}


constexpr int kMaxJsonDepth = 64;

// Why a JSON body cannot be taken as it is, or null when it can: a number that no value of the service holds
// as written (an integer beyond 64 bits, more digits than a double keeps, beyond a double's range), or
// nesting deeper than kMaxJsonDepth. One pass over the text, without recursion.
const char* jsonBodyProblem(const QByteArray& body) {
  // Only nesting and numbers are judged here; a body with other syntax errors can pass.
  int depth = 0;
  bool inString = false, escaped = false;
  for (qsizetype i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return "The request is nested too deeply.";
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      qsizetype end = i;
      bool integer = true;
      while (end < body.size() && (std::isdigit(uchar(body[end])) || std::strchr("+-.eE", body[end]))) {
        integer = integer && !std::strchr(".eE", body[end]);
        ++end;
      }
      // A view of the body's own bytes: a body holds numbers by the hundred thousand.
      const QByteArrayView number(body.constData() + i, end - i);
      // Set before the continue below: the loop's own ++i then goes on at the first character
      // after the number.
      i = end - 1;
      bool ok = false;
      // Whole numbers are read as signed with a minus and as unsigned without, so
      // -9223372036854775808 and 18446744073709551615 both pass, and one step beyond either is
      // refused.
      if (integer) {
        // Only whether it reads matters.
        if (number.startsWith('-'))
          static_cast<void>(number.toLongLong(&ok));
        else
          static_cast<void>(number.toULongLong(&ok));
        if (!ok) return "A number in the request is out of range.";
        continue;
      }
      const double value = number.toDouble(&ok);
      qsizetype exponent = number.indexOf('e');
      if (exponent < 0) exponent = number.indexOf('E');
      // The significant digits of the mantissa: its characters other than '-' and '.', from the first
      // that is not '0' to the last.
      const QByteArrayView mantissa = exponent < 0 ? number : number.first(exponent);
      const auto isDigitPlace = [](char ch) { return ch != '-' && ch != '.'; };
      // Zeros at either end do not count: in "0.00120" first lands on the 1 and last on the 2,
      // which makes 2 digits, while "100.5" has 4. A plain zero leaves first at -1 and digits at
      // 0.
      qsizetype first = -1, last = -1;
      for (qsizetype k = 0; k < mantissa.size(); ++k)
        if (isDigitPlace(mantissa[k]) && mantissa[k] != '0') {
          if (first < 0) first = k;
          last = k;
        }
      qsizetype digits = 0;
      for (qsizetype k = first; first >= 0 && k <= last; ++k) digits += isDigitPlace(mantissa[k]) ? 1 : 0;
      // The last test catches a number too small for a double: "1e-400" reads as 0 although it has
      // a significant digit, while "0.0" has none and passes.
      if (!ok || !std::isfinite(value) || digits > 17 || (value == 0 && digits > 0))
        return "A number in the request is out of range.";
    }
  }
  return nullptr;
}


}  // namespace


QString CloudStandin::defaultFixturesDir() { return QString::fromUtf8(VELMORA_CLOUD_FIXTURES); }

CloudStandin::CloudStandin(QString fixturesDir, QObject* parent)
    : QObject(parent), fixturesDir_(std::move(fixturesDir)), server_(new standin_http::HttpServer(this)) {
  // The user is filled in before the sink and the list get the request, so both see it. The signal
  // is emitted before serve runs, so it also comes for requests that are then refused, and whether
  // or not they are kept.
  server_->setDispatch([this](RecordedRequest& request, std::shared_ptr<Responder> responder) {
    request.user = userOf(request);
    if (requestSink_) requestSink_(request);
    if (keepRequests_) requests_.append(request);
    Q_EMIT requestRecorded();
    serve(request, std::move(responder));
  });
  addRoute("POST", kRpcPrefix, [this](const RecordedRequest& r, std::shared_ptr<Responder> out) { serveRpc(r, out); });
}

CloudStandin::~CloudStandin() = default;

bool CloudStandin::listen(quint16 port) { return server_->listen(port); }
quint16 CloudStandin::port() const { return server_->port(); }
QString CloudStandin::baseUrl() const { return server_->baseUrl(); }
bool CloudStandin::listenTls(const QSslConfiguration& tls, quint16 port) { return server_->listenTls(tls, port); }

void CloudStandin::addRoute(const QByteArray& method, const QByteArray& pathPrefix, Handler handler) {
  server_->addRoute(method, pathPrefix, std::move(handler));
}

// Faults under one name are taken in the order they were queued, one per request. Those under "*"
// go to named calls whose own queue is empty.
void CloudStandin::queueFault(const QString& callName, FaultPlan fault) { faults_[callName].append(fault); }

void CloudStandin::setReply(const QString& callName, Json envelope, int status) {
  replies_[callName] = {status, std::move(envelope)};
}

void CloudStandin::releaseStreams() {
  // Counted before the signal: a resumed stream compares releases_ with the count at its start,
  // and would hold again on the same line if the number had not moved.
  ++releases_;
  Q_EMIT streamsReleased();
}

int CloudStandin::countFor(const QByteArray& path) const {
  int n = 0;
  for (const auto& r : requests_) n += r.path == path ? 1 : 0;
  return n;
}

// Copies the fixture with its markers replaced. Only a string that begins with "$request." is a
// marker, and the value put in keeps its type: "$request.p_year" with p_year 2025 becomes the
// number 2025. A path the request lacks becomes null, and object keys are left as they are.
Json CloudStandin::fill(const Json& fixture, const Json& request) {
  if (fixture.is_string()) {
    const std::string& s = fixture.get_ref<const std::string&>();
    static const std::string marker = "$request.";
    if (s.rfind(marker, 0) == 0) return lookupPath(request, s.substr(marker.size()));
    return fixture;
  }
  if (fixture.is_object()) {
    Json out = Json::object();
    for (auto it = fixture.begin(); it != fixture.end(); ++it) out[it.key()] = fill(it.value(), request);
    return out;
  }
  if (fixture.is_array()) {
    Json out = Json::array();
    for (const auto& item : fixture) out.push_back(fill(item, request));
    return out;
  }
  return fixture;
}


namespace {
QByteArray bearerOf(const RecordedRequest& request) {
  const QByteArray auth = request.header("authorization");
  return auth.startsWith("Bearer ") ? auth.mid(7).trimmed() : QByteArray();
}
}  // namespace

QString CloudStandin::userOf(const RecordedRequest& request) const {
  const QByteArray token = bearerOf(request);
  if (token.isEmpty()) return {};
  // Fixed tokens are looked up before bearerCheck_, so they name their user even when no check is
  // set. Other tokens need both functions; an empty result means no known user.
  if (const auto fixed = fixedTokens_.constFind(token); fixed != fixedTokens_.constEnd()) return *fixed;
  if (!bearerCheck_ || !tokenOwner_ || !bearerCheck_(token)) return {};
  return tokenOwner_(token);
}

// The order of the checks decides which refusal is sent: token, then body, then gate, then route.
// Faults come after them, so a request refused here uses none up. Paths outside /v1/ skip the
// first three checks, and without bearerCheck_ no token is asked for.
void CloudStandin::serve(const RecordedRequest& request, std::shared_ptr<Responder> responder) {
  if (bearerCheck_ && request.path.startsWith("/v1/")) {
    const QByteArray token = bearerOf(request);
    if (token.isEmpty() || (!fixedTokens_.contains(token) && !bearerCheck_(token))) {
      responder->replyJson(401, Json{{"ok", false}, {"error", {{"code", "unauthorized"}, {"message", "Token expired"}}}});
      return;
    }
  }
  if (request.path.startsWith("/v1/"))
    if (const char* problem = jsonBodyProblem(request.body)) {
      responder->replyJson(400, Json{{"ok", false}, {"error", {{"code", "invalid_request"}, {"message", problem}}}});
      return;
    }
  if (requestGate_ && request.path.startsWith("/v1/"))
    if (auto refused = requestGate_(request)) {
      responder->replyJson(refused->first, refused->second);
      return;
    }
  QByteArray prefix;
  const Handler* best = server_->routeFor(request, &prefix);
  if (!best) {
    responder->replyJson(404, Json{{"ok", false}, {"error", {{"code", "not_found"}, {"message", "No such endpoint"}}}});
    return;
  }
  // Named calls served by their own routes take queued faults like the fixture calls do.
  if (prefix != kRpcPrefix && request.path.startsWith(kRpcPrefix)) {
    const QString name = QString::fromUtf8(request.path.mid(kRpcPrefix.size()));
    // Copies the handler and the request, since a Slow fault runs this from a timer after serve
    // has returned.
    auto normal = [handler = *best, request, responder] { handler(request, responder); };
    if (!applyFault(request, name, responder, normal)) normal();
    return;
  }
  // The GST working papers' and the voucher queue's posts take the faults queued under their own name.
  if (request.path.startsWith("/v1/gst/") || request.path.startsWith("/v1/queue/")) {
    // Searching from index 4 finds the slash after the area: "/v1/gst/save" gives "save". The area
    // is not part of the name, so a fault queued as "save" fits a post to either area.
    const QString name = QString::fromUtf8(request.path.mid(request.path.indexOf('/', 4) + 1));
    // Only this name's own queue is tested, which keeps faults queued under "*" from being used
    // here.
    if (auto it = faults_.find(name); it != faults_.end() && !it->isEmpty()) {
      auto normal = [handler = *best, request, responder] { handler(request, responder); };
      applyFault(request, name, responder, normal);
      return;
    }
  }
  // Uploads take the faults queued under "ingest".
  if (request.path.startsWith("/v1/ingest/")) {
    if (auto it = faults_.find(QStringLiteral("ingest")); it != faults_.end() && !it->isEmpty()) {
      auto normal = [handler = *best, request, responder] { handler(request, responder); };
      applyFault(request, QStringLiteral("ingest"), responder, normal);
      return;
    }
  }
  (*best)(request, responder);
}

std::optional<Json> CloudStandin::loadFixture(const QString& file) const {
  QFile f(fixturesDir_ + QLatin1Char('/') + file);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = f.readAll();
  return json::parse(bytes);
}

// Takes one fault off its queue and acts on it. True means the request is dealt with and the
// caller must not run normal itself; false means nothing was queued and the caller has to.
bool CloudStandin::applyFault(const RecordedRequest& request, const QString& callName,
                              std::shared_ptr<Responder> responder, const std::function<void()>& normal) {
  QList<FaultPlan>* queue = nullptr;
  if (auto it = faults_.find(callName); it != faults_.end() && !it->isEmpty())
    queue = &*it;
  else if (auto any = faults_.find(QStringLiteral("*")); any != faults_.end() && !any->isEmpty())
    queue = &*any;
  if (!queue) return false;
  const FaultPlan fault = queue->takeFirst();
  switch (fault.kind) {
    case Fault::Revoked401:
      responder->replyJson(
          401, Json{{"ok", false}, {"error", {{"code", "session_revoked"}, {"message", "Signed out elsewhere"}}}});
      break;
    case Fault::Plain401:
      responder->replyJson(401,
                           Json{{"ok", false}, {"error", {{"code", "unauthorized"}, {"message", "Token expired"}}}});
      break;
    case Fault::Html502:
      responder->reply(502, "text/html",
                       "<html><head><title>502 Bad Gateway</title></head><body><h1>502 Bad "
                       "Gateway</h1></body></html>");
      break;
    case Fault::Drop:
      responder->drop();
      break;
    case Fault::Slow:
      QTimer::singleShot(fault.delayMs, this, normal);
      break;
    case Fault::NonJson:
      responder->reply(200, "text/plain", "upstream says hello");
      break;
    case Fault::Stall:
      // The client sees an open connection and nothing more (a stream: its head only).
      if (json::boolean(request.json(), "stream") == true) responder->beginStream(200, "application/x-ndjson");
      break;
    case Fault::CutOff:
    case Fault::CutOffUnframed:
    case Fault::CutOffChunked:
    case Fault::Bom:
      // The shape has to be set before normal writes the reply it applies to.
      responder->setShape(fault.kind);
      normal();
      break;
  }
  return true;
}

void CloudStandin::serveRpc(const RecordedRequest& request, std::shared_ptr<Responder> responder) {
  // Asked before any fault is applied, so a call refused here leaves its queue as it was. Calls
  // with a route of their own do not pass this gate.
  if (callGate_)
    if (const auto refused = callGate_(request)) {
      responder->replyJson(refused->first, refused->second);
      return;
    }
  const QString name = QString::fromUtf8(request.path.mid(kRpcPrefix.size()));
  const Json body = request.json();
  auto normal = [this, name, body, responder] {
    // A stream fixture goes before a reply from setReply. Without one, a request for a stream gets
    // a whole reply.
    if (json::boolean(body, "stream") == true) {
      if (auto lines = loadFixture(name + QStringLiteral(".stream.json"))) {
        serveStream(*lines, body, responder);
        return;
      }
    }
    if (const auto reply = callReply(name, body)) {
      responder->replyJson(reply->first, reply->second);
      return;
    }
    responder->replyJson(404, Json{{"ok", false}, {"error", {{"code", "unknown_call"}, {"message", "No such call"}}}});
  };
  if (!applyFault(request, name, responder, normal)) normal();
}

// Runs a route's handler without a connection and passes its reply to done. The checks, faults and
// recording that a request over the network goes through are left out. False means no route but
// the general one fits, and done is then not called.
bool CloudStandin::serveInside(const RecordedRequest& request, std::function<void(int, Json)> done) {
  QByteArray prefix;
  const Handler* route = server_->routeFor(request, &prefix);
  if (!route || prefix == kRpcPrefix) return false;
  const Handler handler = *route;
  handler(request, std::make_shared<Responder>([done = std::move(done)](int status, const QByteArray& body) {
    done(status, Json::parse(body.toStdString(), nullptr, false, true));
  }));
  return true;
}

std::optional<std::pair<int, Json>> CloudStandin::callReply(const QString& name, const Json& body) const {
  if (auto it = replies_.find(name); it != replies_.end()) return std::pair{it->first, fill(it->second, body)};
  if (name == QLatin1String("getFinalDatePeriods")) return finalDatePeriodsReply(periods_, body);
  if (name == QLatin1String("getFinalAsOnDates")) return finalAsOnDatesReply(periods_, body);
  if (name == QLatin1String("getFinalQuestions")) return finalQuestionsReply(questions_);
  std::optional<Json> envelope = loadFixture(name + QStringLiteral(".json"));
  if (!envelope) return std::nullopt;
  int status = 200;
  if (envelope->is_object() && envelope->contains("$status")) {
    // The status travels inside the fixture and is taken out before the reply is filled:
    // {"$status": 409, "ok": false} answers 409 with {"ok": false}.
    status = (*envelope)["$status"].get<int>();
    envelope->erase("$status");
  }
  return std::pair{status, fill(*envelope, body)};
}

void CloudStandin::serveStream(const Json& lines, const Json& request, std::shared_ptr<Responder> responder) {
  responder->beginStream(200, "application/x-ndjson");
  // The walker holds itself only weakly: the pending timer or release connection keeps it alive, so it is
  // freed once the stream ends or stops.
  auto state = std::make_shared<std::function<void(size_t)>>();
  QPointer<CloudStandin> self(this);
  const quint64 releasesAtStart = releases_;
  *state = [self, lines, request, responder, weak = std::weak_ptr(state), releasesAtStart](size_t index) {
    const auto me = weak.lock();
    if (!me) return;
    if (!self || !responder->open()) return;
    if (index >= lines.size()) {
      responder->endStream();
      return;
    }
    const Json& line = lines[index];
    // A stream stops at a $hold line only while no release has come since it began; after one, its
    // later $hold lines pass too. Each line must be an object, since value() throws on anything
    // else.
    if (self->holdStreams_ && line.value("$hold", false) && self->releases_ == releasesAtStart) {
      auto conn = std::make_shared<QMetaObject::Connection>();
      *conn = QObject::connect(self.data(), &CloudStandin::streamsReleased, self.data(), [me, index, conn] {
        // Disconnected first, so that a second release does not write this line again.
        QObject::disconnect(*conn);
        (*me)(index);
      });
      return;
    }
    Json out = CloudStandin::fill(line, request);
    out.erase("$hold");
    out.erase("$delayMs");
    const int delay = line.value("$delayMs", 0);
    auto send = [responder, out, me, index] {
      responder->writeChunk(QByteArray::fromStdString(out.dump()) + '\n');
      (*me)(index + 1);
    };
    // Lines without a delay follow one another within the same call; after a delayed one the
    // stream goes on from the event loop.
    if (delay > 0)
      QTimer::singleShot(delay, self.data(), send);
    else
      send();
  };
  (*state)(0);
}

}  // namespace cloud_standin
