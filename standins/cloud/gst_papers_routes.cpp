/*
 * Serves the GST working papers of a company: review decisions with their history, the ledger
 * snapshot and the ledger decisions. Each route passes one gate, which checks the caller's right
 * and the company's workspace and builds a Call; an answer function then reads or changes the
 * shared GstPapersBook and returns a status with its JSON. The two decision saves judge their rows
 * one by one and return an outcome for each, so one refused row does not stop the others. A
 * snapshot is accepted or refused as a whole.
 */
#include "standins/cloud/gst_papers_routes.h"
#include "standins/cloud/account_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/workspace_routes.h"

#include <QDateTime>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

// Helpers under their own name: the stand-in is built as one unit with its other route files.
namespace gst_papers_rows {

// A size guard, not a batch limit: a bulk decision over a whole tab comes in one request.
constexpr size_t kMaxDecisions = 50'000;
// Applies to ledgers and groups separately, and also to the ledger decisions of one request.
constexpr size_t kMaxMasters = 50'000;
// Measured in bytes of UTF-8, so text outside ASCII reaches the limit with fewer characters.
constexpr size_t kMaxText = 2'000;

Json refusal(const std::string& code, const std::string& message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

// Missing and null both read as empty, which lets the callers test for empty() alone. Other values
// that are not strings come back as their JSON text: 7 gives "7" and true gives "true".
std::string text(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Only JSON numbers count: the string "12.5" gives 0, the same as a missing key.
double number(const Json& map, const char* key) {
  const auto it = map.find(key);
  return it != map.end() && it->is_number() ? it->get<double>() : 0;
}

std::string now() {
  return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
}

// Looks at the strings directly in the map, not at those inside nested values. Exactly 2,000 bytes
// still pass.
bool tooLong(const Json& map) {
  for (auto it = map.begin(); it != map.end(); ++it)
    if (it->is_string() && it->get_ref<const std::string&>().size() > kMaxText) return true;
  return false;
}

using cloud_standin::AccessRefusal;

// What the gate hands to an answer function once the request has passed: the workspace as the
// header gave it, the user trimmed and in lower case, and a body known to be an object with a
// companyGuid.
struct Call {
  std::string workspace, company, user;
  Json body;
};

}  // namespace gst_papers_rows

namespace cloud_standin {

using namespace gst_papers_rows;

namespace {

std::pair<int, Json> getGstReviewDecisionsAnswer(const std::shared_ptr<GstPapersBook>& book, const Call& c) {
  const std::string fy = text(c.body, "fy");
  Json records = Json::array();
  const auto& papers = book->byWorkspace[c.workspace][c.company];
  // Keys are the year, a bar and the row key, so a match at position 0 picks one year: "2024-25|"
  // finds "2024-25|row1" but not "2023-24|row1". The bar keeps a year from matching a longer one
  // that starts with it.
  for (const auto& [key, record] : papers.reviews)
    if (key.rfind(fy + "|", 0) == 0) records.push_back(record);
  return {200, Json{{"records", records}}};
}

std::pair<int, Json> getGstReviewHistoryAnswer(const std::shared_ptr<GstPapersBook>& book, const Call& c) {
  const auto& papers = book->byWorkspace[c.workspace][c.company];
  // A row that was never decided has no entry and gives an empty list, not an error.
  const auto it = papers.history.find(text(c.body, "fy") + "|" + text(c.body, "rowKey"));
  Json list = Json::array();
  if (it != papers.history.end())
    for (const auto& e : it->second) list.push_back(e);
  return {200, Json{{"history", list}}};
}

// Outcomes come back in the order of the decisions, one for each. A written row is stored at once,
// so a second decision for the same row in one request is compared with the first one's result.
std::pair<int, Json> saveGstReviewDecisionsAnswer(const std::shared_ptr<GstPapersBook>& book, const Call& c) {
  const std::string fy = text(c.body, "fy");
  const auto decisions = c.body.find("decisions");
  if (fy.empty() || decisions == c.body.end() || !decisions->is_array())
    return {400, refusal("invalid_request", "fy and a list of decisions are required")};
  if (decisions->size() > kMaxDecisions)
    return {413, refusal("too_many", "At most 50,000 decisions can be saved at once.")};
  auto& papers = book->byWorkspace[c.workspace][c.company];
  Json outcomes = Json::array();
  for (const auto& d : *decisions) {
    const std::string rowKey = d.is_object() ? text(d, "rowKey") : std::string();
    const std::string status = d.is_object() ? text(d, "status") : std::string();
    // A decision that is not an object has left rowKey empty, so the test stops there and tooLong
    // sees objects only.
    if (rowKey.empty() || tooLong(d) ||
        (status != "pending" && status != "accepted" && status != "rejected" && status != "chasing")) {
      outcomes.push_back({{"outcome", "refused"}, {"refusal", "This decision is not one the server can file."}});
      continue;
    }
    if (!book->refusedRowKey.empty() && rowKey == book->refusedRowKey) {
      outcomes.push_back({{"outcome", "refused"}, {"refusal", book->refusedSentence}});
      continue;
    }
    const std::string key = fy + "|" + rowKey;
    const auto held = papers.reviews.find(key);
    // Revision 0 stands for no record yet, and the first write stores 1.
    const int revision = held == papers.reviews.end() ? 0 : held->second.value("revision", 1);
    // Guards against overwriting a decision the caller has not seen. If two callers both loaded
    // revision 1, the first save stores 2 and the second, still expecting 1, is refused. Without a
    // whole number in expectedRevision the check is skipped.
    if (const auto e = d.find("expectedRevision"); e != d.end() && e->is_number_integer() && e->get<int>() != revision) {
      outcomes.push_back(
          {{"outcome", "refused"},
           {"refusal", "Someone else decided this row since you loaded it (revision " + std::to_string(revision) +
                           " on file, you had " + std::to_string(e->get<int>()) + "). Reload to see it, then decide again."}});
      continue;
    }
    // Only status, reason and bucket decide whether something changed. A repeat adds no history
    // entry and no revision, and the answer carries the record on file.
    if (held != papers.reviews.end() && text(held->second, "status") == status &&
        text(held->second, "reason") == text(d, "reason") && text(held->second, "bucketAtDecision") == text(d, "bucket")) {
      outcomes.push_back({{"outcome", "unchanged"}, {"record", held->second}});
      continue;
    }
    // Taken once, so the record and its history entry carry the same time.
    const std::string at = now();
    Json record = {{"rowKey", rowKey},
                   {"status", status},
                   {"reason", text(d, "reason")},
                   {"decidedBy", c.user},
                   {"decidedAt", at},
                   {"bucketAtDecision", text(d, "bucket")},
                   {"docDateAtDecision", text(d, "docDate")},
                   {"booksValueAtDecision", number(d, "booksValue")},
                   {"portalValueAtDecision", number(d, "portalValue")},
                   {"revision", revision + 1},
                   {"companyGuid", c.company},
                   {"fy", fy},
                   {"accountId", c.workspace},
                   {"supplierAtDecision", text(d, "supplier")},
                   {"createdAt", held == papers.reviews.end() ? at : text(held->second, "createdAt")}};
    // Must come before the record is stored: held points into the same map, and after the
    // assignment its status would already be the new one. A first decision is logged as coming
    // from "pending".
    papers.history[key].push_back({{"from_status", held == papers.reviews.end() ? "pending" : text(held->second, "status")},
                                   {"to_status", status},
                                   {"decided_by", c.user},
                                   {"decided_at", at},
                                   {"reason", text(d, "reason")},
                                   {"bucket_at_decision", text(d, "bucket")}});
    papers.reviews[key] = record;
    outcomes.push_back({{"outcome", "written"}, {"record", record}});
  }
  return {200, Json{{"outcomes", outcomes}}};
}

// The snapshot is null until one has been put, and the decisions come in the order of their ledger
// GUIDs.
std::pair<int, Json> getGstLedgerSetupAnswer(const std::shared_ptr<GstPapersBook>& book, const Call& c) {
  const auto& papers = book->byWorkspace[c.workspace][c.company];
  Json decisions = Json::array();
  for (const auto& [guid, d] : papers.ledgerDecisions) decisions.push_back(d);
  return {200, Json{{"snapshot", papers.snapshot}, {"decisions", decisions}}};
}

std::pair<int, Json> putGstLedgerSnapshotAnswer(const std::shared_ptr<GstPapersBook>& book, const Call& c) {
  const auto ledgers = c.body.find("ledgers"), groups = c.body.find("groups");
  if (ledgers == c.body.end() || groups == c.body.end() || !ledgers->is_array() || !groups->is_array())
    return {400, refusal("invalid_request", "ledgers and groups must be lists")};
  if (ledgers->size() > kMaxMasters || groups->size() > kMaxMasters)
    return {413, refusal("too_many", "A company's masters are limited to 50,000 of each kind.")};
  // All masters are checked before anything is stored, so one bad entry refuses the request and
  // leaves the earlier snapshot and the counter as they were.
  for (const auto* list : {&*ledgers, &*groups})
    for (const auto& m : *list)
      if (!m.is_object() || text(m, "guid").empty() || tooLong(m))
        return {400, refusal("invalid_request", "Every master needs a guid.")};
  auto& papers = book->byWorkspace[c.workspace][c.company];
  // Replaces the earlier snapshot without merging: a ledger left out of this request is gone from
  // it. Ledger decisions are held apart and stay.
  papers.snapshot = {{"tallyCompany", text(c.body, "tallyCompany")}, {"fetchedAt", text(c.body, "fetchedAt")},
                     {"ledgers", *ledgers}, {"groups", *groups}};
  ++book->snapshotsReplaced;
  return {200, Json{{"ledgers", ledgers->size()}, {"groups", groups->size()}}};
}

// The value of by holds for the whole request, so one call cannot mix the engine's decisions with
// a person's.
std::pair<int, Json> saveGstLedgerDecisionsAnswer(const std::shared_ptr<GstPapersBook>& book, const Call& c) {
  const std::string by = text(c.body, "by");
  const auto decisions = c.body.find("decisions");
  if ((by != "engine" && by != "user") || decisions == c.body.end() || !decisions->is_array())
    return {400, refusal("invalid_request", "by and a list of decisions are required")};
  if (decisions->size() > kMaxMasters) return {413, refusal("too_many", "Too many ledger decisions at once.")};
  auto& papers = book->byWorkspace[c.workspace][c.company];
  Json outcomes = Json::array();
  for (const auto& d : *decisions) {
    const std::string guid = d.is_object() ? text(d, "ledgerGuid") : std::string();
    const std::string decision = d.is_object() ? text(d, "decision") : std::string();
    if (guid.empty() || tooLong(d) || (decision != "accepted" && decision != "excluded")) {
      outcomes.push_back({{"outcome", "refused"}, {"refusal", "This ledger decision is not one the server can file."}});
      continue;
    }
    const auto held = papers.ledgerDecisions.find(guid);
    // Comes before the comparison below, so the engine gets "keptUser" even when it agrees with
    // the person. For example, the engine accepts (revision 1), a person excludes (revision 2),
    // and a later engine save leaves revision 2 in place.
    if (held != papers.ledgerDecisions.end() && by == "engine" && text(held->second, "decidedBy") == "user") {
      outcomes.push_back({{"outcome", "keptUser"}, {"record", held->second}});
      continue;
    }
    // The decider is compared too: a person confirming the engine's choice with the same values is
    // still written, and from then on the engine cannot replace it.
    if (held != papers.ledgerDecisions.end() && text(held->second, "decidedBy") == by &&
        text(held->second, "decision") == decision && text(held->second, "head") == text(d, "head") &&
        text(held->second, "basis") == text(d, "basis") && text(held->second, "why") == text(d, "why") &&
        text(held->second, "ledgerNameAtDecision") == text(d, "ledgerName")) {
      outcomes.push_back({{"outcome", "unchanged"}, {"record", held->second}});
      continue;
    }
    const std::string at = now();
    // Built in full before the assignment below, because revision and createdAt are read from the
    // record it replaces.
    Json record = {{"ledgerGuid", guid},
                   {"decision", decision},
                   {"head", text(d, "head")},
                   {"decidedBy", by},
                   {"basis", text(d, "basis")},
                   {"why", text(d, "why")},
                   {"ledgerNameAtDecision", text(d, "ledgerName")},
                   {"revision", held == papers.ledgerDecisions.end() ? 1 : held->second.value("revision", 1) + 1},
                   {"decidedAt", at},
                   {"createdAt", held == papers.ledgerDecisions.end() ? at : text(held->second, "createdAt")}};
    papers.ledgerDecisions[guid] = record;
    outcomes.push_back({{"outcome", "written"}, {"record", record}});
  }
  return {200, Json{{"outcomes", outcomes}}};
}

}  // namespace

std::shared_ptr<GstPapersBook> registerGstPapersRoutes(CloudStandin& standin, std::shared_ptr<WorkspaceBook> workspaces) {
  auto book = std::make_shared<GstPapersBook>();
  // The caller's standing and the company: reads by any member, saves by those who may sync.
  auto gate = [workspaces](const RecordedRequest& request, WorkspaceRight right) -> std::variant<AccessRefusal, Call> {
    // The caller's standing is checked first, so someone without the right learns nothing about
    // whether the company is held here.
    if (auto refused = refuseUnlessMember(*workspaces, request, right)) return *refused;
    Call c;
    c.body = request.json();
    c.workspace = request.header("x-account-id").toStdString();
    c.user = request.user.trimmed().toLower().toStdString();
    c.company = c.body.is_object() ? text(c.body, "companyGuid") : std::string();
    if (c.company.empty()) return AccessRefusal{400, refusal("invalid_request", "companyGuid is required")};
    std::string holder;
    try {
      // Without a lookup function the holder is empty, so a request naming a workspace ends in the
      // 403 below. A lookup that throws is answered with 500, apart from a company that is merely
      // elsewhere.
      holder = workspaces->companyHolder ? workspaces->companyHolder(c.company) : std::string();
    } catch (const std::exception&) {
      return AccessRefusal{500, refusal("internal", "The company could not be looked up.")};
    }
    if (holder != c.workspace)
      return AccessRefusal{403, refusal("company_not_in_workspace", "This company is not in the selected workspace.")};
    return c;
  };
  // Registers one path with the right it needs. The handler runs long after this function has
  // returned, so it holds its own copies of gate, right and answer.
  auto route = [&standin, gate](const char* path, WorkspaceRight right, auto answer) {
    standin.addRoute("POST", path, [gate, right, answer](const RecordedRequest& request, std::shared_ptr<Responder> r) {
      auto checked = gate(request, right);
      if (auto* refused = std::get_if<AccessRefusal>(&checked)) {
        r->replyJson(refused->status, refused->envelope);
        return;
      }
      auto [status, reply] = answer(std::get<Call>(checked));
      // Only a 200 needs the ok and data wrapping; the other replies were built by refusal and are
      // complete envelopes.
      r->replyJson(status, status == 200 ? Json{{"ok", true}, {"data", reply}} : reply);
    });
  };

  route("/v1/rpc/getGstReviewDecisions", WorkspaceRight::Read, [book](const Call& c) { return getGstReviewDecisionsAnswer(book, c); });
  route("/v1/rpc/getGstReviewHistory", WorkspaceRight::Read, [book](const Call& c) { return getGstReviewHistoryAnswer(book, c); });
  // A review decision needs the review right (auditors have it, data operators do not), whatever the caller sends.
  route("/v1/gst/saveGstReviewDecisions", WorkspaceRight::Review, [book](const Call& c) { return saveGstReviewDecisionsAnswer(book, c); });
  route("/v1/rpc/getGstLedgerSetup", WorkspaceRight::Read, [book](const Call& c) { return getGstLedgerSetupAnswer(book, c); });
  // Putting a snapshot and saving ledger decisions ask for the sync right, unlike the review
  // decisions above.
  route("/v1/gst/putGstLedgerSnapshot", WorkspaceRight::Sync, [book](const Call& c) { return putGstLedgerSnapshotAnswer(book, c); });
  route("/v1/gst/saveGstLedgerDecisions", WorkspaceRight::Sync, [book](const Call& c) { return saveGstLedgerDecisionsAnswer(book, c); });
  return book;
}

// The workspace book has to be in r.workspaces by now: the pointer is copied at registration, and
// the gate dereferences it on each call without a fallback.
void wireGstPapersRouteFile(CloudStandin& s, CloudAccountRoutes& r) {
  r.gstPapers = registerGstPapersRoutes(s, r.workspaces);
}

}  // namespace cloud_standin
