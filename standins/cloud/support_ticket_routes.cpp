/*
 * Takes posted support reports, checks them and keeps the accepted ones as tickets in a shared
 * state object. The route handler settles the path and the sign-in first, then passes the request
 * to the state, which answers it. There a repeated request id is answered before the remaining
 * fields and the hourly limit are looked at, and a ticket is stored only once every check has
 * passed.
 */
#include "standins/cloud/support_ticket_routes.h"
#include "standins/cloud/account_routes.h"

#include <nlohmann/json.hpp>

namespace cloud_standin {

namespace {

Json refusal(const char* code, const QString& message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message.toStdString()}}}};
}

// A text member: none when absent or null; a member of another kind is `wrongKind`.
std::optional<QString> textMember(const Json& body, const char* key, bool& wrongKind) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    // The flag is only ever raised, never cleared, so callers test it after a read and stop there.
    wrongKind = true;
    return std::nullopt;
  }
  return QString::fromStdString(it->get<std::string>());
}

// Built from the stored ticket alone, so a repeated request gets the same number and time as the
// first.
Json receipt(const SupportTicketCloud::Ticket& t) {
  return Json{{"ok", true},
              {"data",
               {{"number", t.number.toStdString()},
                {"replyTo", t.user.toStdString()},
                {"createdAt", t.createdAt.toString(Qt::ISODateWithMs).toStdString()}}}};
}

}  // namespace

// Tickets made by handle hold a lower-case user, so only the argument needs lowering here.
QList<SupportTicketCloud::Ticket> SupportTicketCloud::of(const QString& user) const {
  QList<Ticket> out;
  for (const Ticket& t : tickets)
    if (t.user == user.toLower()) out << t;
  return out;
}

void SupportTicketCloud::handle(const RecordedRequest& request, const std::shared_ptr<Responder>& out) {
  const QString user = request.user.trimmed().toLower();
  const Json body = request.json();
  if (!body.is_object())
    return out->replyJson(400, refusal("invalid_ticket", QStringLiteral("The report could not be read.")));

  bool wrongKind = false;
  const QString requestId = textMember(body, "requestId", wrongKind).value_or(QString()).trimmed();
  if (wrongKind || requestId.size() > 100)
    return out->replyJson(400, refusal("invalid_ticket", QStringLiteral("The report could not be read.")));
  // The same request again from the same user: the ticket it made, and no other.
  if (!requestId.isEmpty()) {
    // A retry succeeds even when the user has reached the hourly limit, and a changed description
    // in it is ignored. Without an id, every post counts as a new report.
    for (const Ticket& t : tickets)
      if (t.user == user && t.requestId == requestId) return out->replyJson(200, receipt(t));
  }

  // A kind that isn't text comes back empty and matches none of the three, so the flag is still
  // false past this check.
  const QString kind = textMember(body, "kind", wrongKind).value_or(QString());
  if (kind != QLatin1String("problem") && kind != QLatin1String("feature") && kind != QLatin1String("question"))
    return out->replyJson(
        400, refusal("invalid_ticket", QStringLiteral("Choose whether this is a problem, an idea or a question.")));
  // Trimmed before it is measured, so surrounding spaces don't count towards the minimum.
  const QString description = textMember(body, "description", wrongKind).value_or(QString()).trimmed();
  if (wrongKind || description.size() < kMinLength)
    return out->replyJson(400,
                          refusal("invalid_ticket", QStringLiteral("Describe it in at least 10 characters.")));
  if (description.size() > kMaxLength)
    return out->replyJson(400,
                          refusal("invalid_ticket", QStringLiteral("Keep the report within 10,000 characters.")));
  const QString companyGuid = textMember(body, "companyGuid", wrongKind).value_or(QString()).trimmed();
  if (wrongKind || companyGuid.size() > 200)
    return out->replyJson(400, refusal("invalid_ticket", QStringLiteral("The report could not be read.")));

  // Read once, so the limit is judged at the same moment the ticket is stamped with.
  const QDateTime at = now();
  int lastHour = 0;
  // The window slides: a ticket 3599 seconds old still counts, one 3600 seconds old doesn't.
  // Refused reports were never stored and so don't count.
  for (const Ticket& t : tickets)
    if (t.user == user && t.createdAt.secsTo(at) < 3600) ++lastHour;
  if (lastHour >= kMaxPerHour)
    return out->replyJson(429, refusal("too_many_tickets",
                                       QStringLiteral("You have sent five reports in the last hour. Please try "
                                                      "again later, or write to us by email.")));

  // The number advances only here, so refusals and retries leave no gaps.
  Ticket ticket{QStringLiteral("VLM-") + QString::number(nextNumber++), user, kind, description, companyGuid,
                requestId, at};
  tickets << ticket;
  out->replyJson(200, receipt(ticket));
}

// The handler holds the state by reference, so the state must outlive the route; the workspaces
// are shared and kept alive by the handler.
void registerSupportTicketRoutes(CloudStandin& standin, SupportTicketCloud& state,
                                 std::shared_ptr<WorkspaceBook> workspaces) {
  // The handler dereferences this pointer on each call, so null is replaced with a new book.
  if (!workspaces) workspaces = std::make_shared<WorkspaceBook>();
  standin.addRoute("POST", QByteArrayLiteral("/v1/rpc/createSupportTicket"),
                   [&state, workspaces](const RecordedRequest& request, std::shared_ptr<Responder> out) {
                     if (request.route() != QByteArrayLiteral("/v1/rpc/createSupportTicket")) {
                       out->replyJson(404, Json{{"ok", false},
                                                {"error", {{"code", "unknown_call"}, {"message", "No such call"}}}});
                       return;
                     }
                     // The state does no sign-in check of its own, so this must come before it.
                     if (const auto refused = refuseUnlessSignedIn(*workspaces, request))
                       return out->replyJson(refused->status, refused->envelope);
                     state.handle(request, out);
                   });
}

void wireSupportTicketsRouteFile(CloudStandin& s, CloudAccountRoutes& r) {
  registerSupportTicketRoutes(s, r.supportTickets, r.workspaces);
}

}  // namespace cloud_standin
