/*
 * Answers two POST calls from in-memory state and synced rows: one looks texts up in a dictionary,
 * the other offers a different question when the asked one has nothing to show. Each handler
 * settles access first, then hands the parsed body to a reply function, which throws
 * IngestRefusalError on a malformed request; the handler turns that into the error envelope. Both
 * handlers hold the AiAskCloudState by reference, so a switch or table changed after registration
 * shows in the next reply. Only the neighbour call reads the database.
 */
#include "standins/cloud/ingest/ai_ask_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/cloud/ingest/request_fields.h"

#include <algorithm>
#include <cstdlib>
#include <regex>

namespace ai_ask_rows {

using cloud_standin::IngestRefusalError;

// Bounds on what one request may ask, as a server would keep them.
constexpr size_t kMaxTexts = 200;
// Each asked id can cost two counting queries per matching table row, so with the default table 50
// ids mean at most 100 counts.
constexpr size_t kMaxQuestions = 50;

using request_fields::eightDigitDayOf;

// Voucher lines of the window under any of the groups (by name or reserved name, and every group below
// them, as the books model chains them), counted. The group names come in as one bound JSON array.
const char* const kLinesUnderSql =
    "WITH tree(name) AS (SELECT DISTINCT start FROM books_group_chains($1) WHERE name IN (SELECT jsonb_array_elements_text($4::jsonb))"
    "   OR reserved_name IN (SELECT jsonb_array_elements_text($4::jsonb))),"
    " ledgers AS (SELECT l.row->>'name' AS name FROM books_stored($1, 'ledgers') l WHERE (l.row->>'parent' IN (SELECT"
    " name FROM tree)"
    "     OR l.row->>'parent' IN (SELECT jsonb_array_elements_text($4::jsonb))))"
    " SELECT count(*)::text FROM books_stored($1, 'voucher_ledger_entries') e JOIN books_vouchers($1, $2, $3) v ON"
    " v.key = e.scope AND v.counts"
    " WHERE e.row->>'ledger_name' IN (SELECT name FROM ledgers)"
    "   AND coalesce(nullif(e.row->>'amount',''),'0') NOT IN ('0','0.0','0.00')";

long long linesUnder(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                     const std::vector<std::string>& groups) {
  // The names travel as one JSON text such as ["Direct Incomes","Indirect Incomes"], so the SQL
  // stays the same for a list of any length and a quote in a name needs no escaping.
  const std::string list = Json(groups).dump();
  // Goes before the count because that query follows the group chains.
  books_model::refuseGroupLoop(conn, company);
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kLinesUnderSql, {company, from, to, list}))
    return std::strtoll(r[0].value_or("0").c_str(), nullptr, 10);
  // The count gives one row even when nothing matches, so the loop returns on its first pass; this
  // line covers a result with no rows.
  return 0;
}

// Gives "Direct Incomes, Indirect Incomes" for two groups and an empty text for none.
std::string joined(const std::vector<std::string>& groups) {
  std::string out;
  for (const std::string& g : groups) out += (out.empty() ? "" : ", ") + g;
  return out;
}

// The first two ⟦N..⟧ markers of a text, changed places.
std::string swapNames(const std::string& text) {
  // The pattern spells the brackets as their UTF-8 bytes, so positions and sizes below are byte
  // counts that substr can use directly. Being static, it is compiled once.
  static const std::regex marker("\xE2\x9F\xA6N[0-9]+\xE2\x9F\xA7");
  std::vector<std::smatch> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), marker); it != std::sregex_iterator(); ++it)
    found.push_back(*it);
  // With one marker or none there is nothing to exchange, and the text goes back unchanged.
  if (found.size() < 2) return text;
  const std::string a = found[0].str(), b = found[1].str();
  const size_t pa = size_t(found[0].position()), pb = size_t(found[1].position());
  // For "⟦N1⟧ owes ⟦N2⟧" each marker takes 8 bytes, so pa is 0 and pb is 14; the middle piece is
  // 14 - 0 - 8 = 6 bytes, " owes ", and the result is "⟦N2⟧ owes ⟦N1⟧". Third and later markers
  // stay where they are.
  return text.substr(0, pa) + b + text.substr(pa + a.size(), pb - pa - a.size()) + a + text.substr(pb + b.size());
}

}  // namespace ai_ask_rows

namespace cloud_standin {

namespace aa = ai_ask_rows;

// The values follow the field order of AiAskNeighbourRow, so reordering that struct means
// reordering these rows. The closing flag is opensInstead.
std::vector<AiAskNeighbourRow> AiAskCloudState::defaultNeighbours() {
  return {
      {"income.overview", {"Direct Incomes", "Indirect Incomes"}, "sales.dashboard.summary", {"Sales Accounts"},
       "income_vs_sales", false},
      {"purchase.overview", {"Purchase Accounts"}, "expenses.money_went", {"Direct Expenses", "Indirect Expenses"},
       "purchase_vs_expenses", true},
  };
}

// The request is checked before `configured` is read, so a malformed request gets its 400 even
// when no model is configured.
Json aiAskTranslateReply(const AiAskCloudState& state, const Json& request) {
  const std::string lang = json::toStd(json::textOf(request, "lang"));
  const Json* texts = json::array(request, "texts");
  if (lang.empty() || !texts) throw IngestRefusalError(400, "invalid_request", "lang and texts are required");
  if (texts->size() > aa::kMaxTexts) throw IngestRefusalError(400, "invalid_request", "too many texts");
  if (!state.configured) return Json{{"configured", false}};
  const auto dict = state.dictionary.find(lang);
  Json out = Json::array();
  for (const Json& t : *texts) {
    // When the language is unknown or the entry is no string, `hit` is only a placeholder
    // iterator. The test below checks those two cases first, so the placeholder is not compared
    // with the dictionary's end.
    const auto hit = t.is_string() && dict != state.dictionary.end() ? dict->second.find(t.get<std::string>())
                                                                     : std::map<std::string, std::string>::const_iterator();
    if (dict == state.dictionary.end() || !t.is_string() || hit == dict->second.end()) {
      // A null holds the place of the missing text, so entry i of the reply still answers entry i
      // of the request.
      out.push_back(nullptr);
      continue;
    }
    std::string translation = hit->second;
    if (state.swapNameMarkers) translation = aa::swapNames(translation);
    if (state.devanagariDigit) translation += " \xE0\xA5\xA7";  // U+0967
    out.push_back(translation);
  }
  // Overwrites the first entry whatever it was, a null included.
  if (state.numberForText && !out.empty()) out[0] = 5;
  // Runs last, so a request with a single text gets an empty list.
  if (state.oneEntryShort && !out.empty()) out.erase(out.size() - 1);
  return Json{{"configured", true}, {"texts", std::move(out)}};
}

// Offers follow the order of the asked ids, and an id asked twice is answered twice. An id missing
// from the table, or one that is no string, adds nothing and is not an error.
Json aiAskNeighboursReply(const AiAskCloudState& state, pg_conn* conn, const Json& request) {
  const std::string company = json::toStd(json::textOf(request, "companyGuid"));
  if (company.empty()) throw IngestRefusalError(400, "invalid_request", "companyGuid is required");
  const std::string from = aa::eightDigitDayOf(request, "fromDate"), to = aa::eightDigitDayOf(request, "toDate");
  const Json* ids = json::array(request, "questionIds");
  if (!ids) throw IngestRefusalError(400, "invalid_request", "questionIds must be a list");
  if (ids->size() > aa::kMaxQuestions) throw IngestRefusalError(400, "invalid_request", "too many questions");
  Json offers = Json::array();
  for (const Json& id : *ids) {
    if (!id.is_string()) continue;
    for (const AiAskNeighbourRow& row : state.neighbours) {
      if (row.question != id.get<std::string>()) continue;
      // Any counted line under the question's own groups means it has something to show. With 0
      // lines under the income groups and 3 under "Sales Accounts", both tests pass and the sales
      // question is offered.
      if (aa::linesUnder(conn, company, from, to, row.groups) > 0) continue;
      if (aa::linesUnder(conn, company, from, to, row.neighbourGroups) == 0) continue;
      offers.push_back(Json{{"question_id", row.question},
                            {"offer_id", row.neighbour},
                            {"opens_instead", row.opensInstead},
                            {"asked_groups", aa::joined(row.groups)},
                            {"neighbour_groups", aa::joined(row.neighbourGroups)},
                            {"side", row.side}});
    }
  }
  return Json{{"company_guid", company}, {"from", from}, {"to", to}, {"offers", std::move(offers)}};
}

// The handlers outlive this call, so they copy the shared pointer and `refuseWith`, but keep only
// a reference to `state`.
void registerAiAskRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud, AiAskCloudState& state) {
  const auto refuseWith = [](const std::shared_ptr<Responder>& r, int status, const std::string& code,
                             const std::string& message) {
    r->replyJson(status, Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}});
  };
  standin.addRoute("POST", QByteArray("/v1/rpc/aiAskTranslate"),
                   [cloud, &state, refuseWith](const RecordedRequest& request, std::shared_ptr<Responder> r) {
                     if (!cloud->workspaces) return refuseWith(r, 403, "role_restricted", "No workspace is known here.");
                     if (const auto refused = refuseUnlessSignedIn(*cloud->workspaces, request))
                       return r->replyJson(refused->status, refused->envelope);
                     try {
                       r->replyJson(200, Json{{"ok", true}, {"data", aiAskTranslateReply(state, request.json())}});
                     } catch (const IngestRefusalError& e) {
                       refuseWith(r, e.status, e.code, e.what());
                     }
                   });
  standin.addRoute("POST", QByteArray("/v1/rpc/getAiAskNeighbours"),
                   [cloud, &state, refuseWith](const RecordedRequest& request, std::shared_ptr<Responder> r) {
                     if (!cloud->workspaces) return refuseWith(r, 403, "role_restricted", "No workspace is known here.");
                     if (const auto refused = refuseUnlessMember(*cloud->workspaces, request, WorkspaceRight::Read))
                       return r->replyJson(refused->status, refused->envelope);
                     const Json body = request.json();
                     const std::string company = json::textOf(body, "companyGuid").toStdString();
                     try {
                       // An empty company skips the holder lookup and is refused with 400 by
                       // aiAskNeighboursReply. A company with a holder must match the x-account-id
                       // header; one without a holder goes on to the reply.
                       const std::string holder = company.empty() ? std::string() : cloud->store->holderOf(company);
                       if (!holder.empty() && holder != request.header("x-account-id").toStdString())
                         return refuseWith(r, 403, "company_not_in_workspace",
                                           "This company is not in the selected workspace.");
                       r->replyJson(200, Json{{"ok", true},
                                              {"data", aiAskNeighboursReply(state, cloud->store->connection(), body)}});
                     } catch (const IngestRefusalError& e) {
                       refuseWith(r, e.status, e.code, e.what());
                     }
                   });
}

void wireAiAskRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerAiAskRoutes(s, r.ingest, r.aiAsk);
}

}  // namespace cloud_standin
