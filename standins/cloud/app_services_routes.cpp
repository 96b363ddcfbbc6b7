#include "standins/cloud/app_services_routes.h"

#include <QFile>

namespace cloud_standin {

namespace {
const QStringList kCalls = {QStringLiteral("listNotifications"), QStringLiteral("markNotificationsRead"),
                            QStringLiteral("logAskEvent"), QStringLiteral("logAskIncident")};

Json okEnvelope(Json data) { return Json{{"ok", true}, {"data", std::move(data)}}; }
}  // namespace

AppServicesCloud::AppServicesCloud(QObject* parent) : QObject(parent) {
  QFile f(CloudStandin::defaultFixturesDir() + QStringLiteral("/app_services/notifications.json"));
  notifications = Json::array();
  if (f.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = f.readAll();
    const Json j = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (j.is_object() && j.contains("notifications")) notifications = j["notifications"];
  }
}

void AppServicesCloud::failNext(const QString& callName, int times) { failures_[callName] += times; }

void AppServicesCloud::handle(const QString& callName, const Json& body, const std::shared_ptr<Responder>& out) {
  ++calls_[callName];
  if (int& f = failures_[callName]; f > 0) {
    --f;
    out->replyJson(500, Json{{"ok", false}, {"error", {{"code", "internal"}, {"message", "Something broke"}}}});
    return;
  }
  if (callName == QLatin1String("listNotifications")) {
    out->replyJson(200, okEnvelope(Json{{"notifications", notifications}}));
  } else if (callName == QLatin1String("markNotificationsRead")) {
    const Json* ids = json::array(body, "ids");
    if (!ids) {
      out->replyJson(400, Json{{"ok", false}, {"error", {{"code", "bad_request"}, {"message", "ids missing"}}}});
      return;
    }
    int marked = 0;
    for (Json& n : notifications) {
      if (!n.is_object() || !n.contains("id")) continue;
      for (const Json& id : *ids)
        if (json::equals(n["id"], id) || json::textForm(n["id"]) == json::textForm(id)) {
          n["read"] = true;
          ++marked;
        }
    }
    out->replyJson(200, okEnvelope(Json{{"marked", marked}}));
  } else {
    const bool isEvent = callName == QLatin1String("logAskEvent");
    const Json* items = json::array(body, isEvent ? "events" : "incidents");
    if (items)
      for (const Json& item : *items) (isEvent ? events : incidents).append(item);
    out->replyJson(200, okEnvelope(Json{{"accepted", items ? items->size() : 0}}));
  }
}

void registerAppServiceRoutes(CloudStandin& standin, AppServicesCloud& state) {
  for (const QString& name : kCalls) {
    standin.addRoute("POST", QByteArrayLiteral("/v1/rpc/") + name.toUtf8(),
                     [&state, name](const RecordedRequest& request, std::shared_ptr<Responder> out) {
                       // Exact call only: a longer name that merely starts with this one is not it.
                       if (request.path != QByteArrayLiteral("/v1/rpc/") + name.toUtf8()) {
                         out->replyJson(404, Json{{"ok", false},
                                                  {"error", {{"code", "unknown_call"}, {"message", "No such call"}}}});
                         return;
                       }
                       state.handle(name, request.json(), out);
                     });
  }
}

}  // namespace cloud_standin
