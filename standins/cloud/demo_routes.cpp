/*
 * Answers the sample-company calls from one DemoCloud, whose companies list holds the samples and
 * their ready flags. A request from a signed-in caller reaches handle, which looks for a planned
 * failure first, then for a seeding request, and takes what is left as a status read. Seeding
 * readies the samples at once or leaves it to later status reads, with seedReadsDone_ carrying the
 * progress between calls.
 */
#include "standins/cloud/demo_routes.h"
#include "standins/cloud/account_routes.h"

#include <QFile>

namespace cloud_standin {

namespace {
Json demoEnvelope(Json data) { return Json{{"ok", true}, {"data", std::move(data)}}; }
}  // namespace

DemoCloud::DemoCloud(QObject* parent) : QObject(parent) {
  companies = Json::array();
  QFile f(CloudStandin::defaultFixturesDir() + QStringLiteral("/demo/demo_status.json"));
  if (f.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = f.readAll();
    // Parsing is told not to throw: a malformed file gives a discarded value, which is no object,
    // and companies stays empty.
    const Json j = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (j.is_object() && j.contains("companies") && j["companies"].is_array()) companies = j["companies"];
  }
  for (Json& c : companies) c["ready"] = false;
}

void DemoCloud::handle(const QString& callName, const Json& body, const std::shared_ptr<Responder>& out) {
  // Taken before anything else, so a planned failure records no seed request, counts no status
  // read and moves no seeding forward.
  if (int& f = failures_[callName]; f > 0) {
    --f;
    out->replyJson(500, Json{{"ok", false}, {"error", {{"code", "internal"}, {"message", "Something broke"}}}});
    return;
  }
  if (callName == QLatin1String("demoSeed")) {
    seedRequests.append(body);
    if (seedOverStatusReads > 0) {
      seedReadsDone_ = 0;
    } else {
      readyFirst(qint64(companies.size()));
    }
    out->replyJson(200, demoEnvelope(Json{{"started", true}}));
    return;
  }
  ++statusReads;
  if (seedReadsDone_ >= 0) {
    ++seedReadsDone_;
    const qint64 total = qint64(companies.size());
    // With 5 samples over 3 reads, 5*1/3 readies 1, 5*2/3 readies 3 and the last read all 5.
    // Testing for the last read first also avoids a division by zero if seedOverStatusReads is set
    // to 0 midway.
    readyFirst(seedReadsDone_ >= seedOverStatusReads ? total : total * seedReadsDone_ / seedOverStatusReads);
    if (seedReadsDone_ >= seedOverStatusReads) seedReadsDone_ = -1;
  }
  // The replacement changes the answer only: this read has already been counted and has moved the
  // seeding on.
  if (nextStatusData) {
    out->replyJson(200, demoEnvelope(*nextStatusData));
    nextStatusData.reset();
    return;
  }
  qint64 ready = 0;
  for (const Json& c : companies)
    if (c.value("ready", false)) ++ready;
  out->replyJson(200, demoEnvelope(Json{
                          {"companies", companies}, {"readyCount", ready}, {"totalCount", qint64(companies.size())}}));
}

// Counts from the front, samples already ready included, so count is the total wanted and not a
// number to add.
void DemoCloud::readyFirst(qint64 count) {
  qint64 readied = 0;
  for (Json& c : companies) {
    if (readied >= count) break;
    c["ready"] = true;
    ++readied;
  }
}

void registerDemoRoutes(CloudStandin& standin, DemoCloud& state, std::shared_ptr<WorkspaceBook> workspaces) {
  if (!workspaces) workspaces = std::make_shared<WorkspaceBook>();
  for (const char* name : {"demoSeed", "demoStatus"}) {
    const QString call = QString::fromLatin1(name);
    standin.addRoute("POST", QByteArray("/v1/rpc/") + name,
                     [&state, call, workspaces](const RecordedRequest& r, std::shared_ptr<Responder> out) {
                       if (const auto refused = refuseUnlessSignedIn(*workspaces, r))
                         return out->replyJson(refused->status, refused->envelope);
                       state.handle(call, r.json(), out);
                     });
  }
}

void wireDemoRouteFile(CloudStandin& s, CloudAccountRoutes& r) {
  registerDemoRoutes(s, r.demo, r.workspaces);
}

}  // namespace cloud_standin
