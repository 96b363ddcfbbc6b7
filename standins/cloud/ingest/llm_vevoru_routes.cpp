/*
 * Answers questions about a company's net sales from a script, filling in the rows with SQL over
 * the synced books. A question passes the member and company gate, is looked up by its exact text,
 * and gets its reading's rows cut to one page. When rows are left over, a one-use handle goes into
 * the shared state, and the follow-up route finds it there, runs the same reading again and
 * replies with the list from its start to one page further. The state is shared with whoever
 * registered the routes, so a change to its script or availability shows in the next request.
 */
#include "standins/cloud/ingest/llm_vevoru_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/cloud/ingest/request_fields.h"

#include <QDate>
#include <algorithm>
#include <cstdlib>

namespace llm_vevoru_rows {

using cloud_standin::IngestRefusalError;
using cloud_standin::LlmVevoruReading;

// Compared with the size of the trimmed question's std::string, so it counts bytes; a size of
// exactly 2000 still passes.
constexpr size_t kMaxQuestion = 2000;

using request_fields::eightDigitDayOf;

// The counting vouchers' lines on the ledgers under Sales Accounts in the window, in Tally's sign (a credit
// up), as the home's net sales counts them: before GST, returns taken off.
#define VELMORA_LLM_SALES_LINES                                                                                   \
  "WITH tree AS (SELECT DISTINCT start FROM books_group_chains($1)"                                              \
  "   WHERE name = 'Sales Accounts' OR reserved_name = 'Sales Accounts'),"                                       \
  " ledgers AS (SELECT l.row->>'name' AS name FROM books_stored($1, 'ledgers') l" \
  "   WHERE l.row->>'parent' IN (SELECT start FROM tree)),"                                                        \
  " lines AS (SELECT v.voucher_day AS day, coalesce(v.row->>'party_ledger_name', '') AS party, e.line_paise AS paise" \
  "   FROM books_counting_vouchers($1, $2, $3) v JOIN books_stored($1, 'voucher_ledger_entries') e"              \
  "   ON e.scope = v.key AND e.line_ledger IN (SELECT name FROM ledgers))"

// The first six digits of the day are its month, 20240405 giving 202404, so text order is also
// date order. A month without sales lines gives no row at all.
const char* const kByMonthSql = VELMORA_LLM_SALES_LINES
    " SELECT substr(day, 1, 6), sum(paise)::text FROM lines GROUP BY 1 ORDER BY 1";
// Equal totals fall back to the party name, which keeps the order the same between runs. Paging
// depends on that, since each further page runs this query again. Lines without a party gather
// under the empty name.
const char* const kByCustomerSql = VELMORA_LLM_SALES_LINES
    " SELECT party, sum(paise)::text FROM lines GROUP BY 1 ORDER BY sum(paise) DESC, 1";
// The coalesce makes a window without lines read as 0 instead of null, and there is one row either
// way.
const char* const kFigureSql = VELMORA_LLM_SALES_LINES " SELECT coalesce(sum(paise), 0)::text FROM lines";
#undef VELMORA_LLM_SALES_LINES

// The magnitude is taken in unsigned arithmetic, adding 1 before negating and again after, because
// negating the lowest 64-bit value directly would overflow. For -12305 this gives 12305, then
// "123" and "05", so "-123.05"; the padding keeps 5 paise from reading as 50.
std::string rupees(std::int64_t paise) {
  const std::uint64_t a = paise < 0 ? std::uint64_t(-(paise + 1)) + 1 : std::uint64_t(paise);
  std::string frac = std::to_string(a % 100);
  if (frac.size() < 2) frac = "0" + frac;
  return (paise < 0 ? "-" : "") + std::to_string(a / 100) + "." + frac;
}

// A null cell counts as 0 paise.
std::int64_t paiseOf(const std::optional<std::string>& t) { return std::strtoll(t.value_or("0").c_str(), nullptr, 10); }

// The key must be the six digits of a year and month; "202404" becomes "Apr 2024".
std::string monthLabel(const std::string& yyyymm) {
  const QDate first(std::atoi(yyyymm.substr(0, 4).c_str()), std::atoi(yyyymm.substr(4, 2).c_str()), 1);
  return first.toString(QStringLiteral("MMM yyyy")).toStdString();
}

// The whole reading as rows, and its columns.
Json readingRows(pg_conn* conn, LlmVevoruReading reading, const std::string& company, const std::string& from,
                 const std::string& to) {
  // Runs the reading in full with no limit, because the callers compare the row count with the
  // page size to learn whether anything is left. The parameters fill $1 to $3 in this order. Each
  // row's cells must stay in the order columnsOf lists them.
  Json rows = Json::array();
  const std::vector<std::string> params{company, from, to};
  switch (reading) {
    case LlmVevoruReading::NetSalesByMonth:
      for (const auto& r : stored_rows::textRows(conn, kByMonthSql, params))
        rows.push_back(Json::array({monthLabel(r[0].value_or("")), rupees(paiseOf(r[1]))}));
      break;
    case LlmVevoruReading::NetSalesByCustomer:
      for (const auto& r : stored_rows::textRows(conn, kByCustomerSql, params))
        rows.push_back(Json::array({r[0].value_or(""), rupees(paiseOf(r[1]))}));
      break;
    case LlmVevoruReading::NetSalesFigure:
      for (const auto& r : stored_rows::textRows(conn, kFigureSql, params))
        rows.push_back(Json::array({rupees(paiseOf(r[0]))}));
      break;
    case LlmVevoruReading::None:
      break;
  }
  return rows;
}

// Must agree with readingRows in the number and order of cells: two for the month and customer
// readings, one for the single figure.
Json columnsOf(LlmVevoruReading reading) {
  const Json net{{"label", "Net sales"}, {"role", "money"}};
  switch (reading) {
    case LlmVevoruReading::NetSalesByMonth: return Json::array({Json{{"label", "Month"}, {"role", "text"}}, net});
    case LlmVevoruReading::NetSalesByCustomer: return Json::array({Json{{"label", "Customer"}, {"role", "text"}}, net});
    case LlmVevoruReading::NetSalesFigure: return Json::array({net});
    case LlmVevoruReading::None: break;
  }
  return Json::array();
}

// Copies from the start of the list, so an n beyond its size gives all the rows.
Json firstRows(const Json& rows, size_t n) {
  Json out = Json::array();
  for (size_t i = 0; i < rows.size() && i < n; ++i) out.push_back(rows[i]);
  return out;
}

}  // namespace llm_vevoru_rows

namespace cloud_standin {

namespace lv = llm_vevoru_rows;

// The keys are matched character for character against the trimmed question, including case and
// the question mark.
std::map<std::string, LlmVevoruScriptEntry> LlmVevoruCloudState::defaultScript() {
  // The extra keys are merged last, so one that repeats a standard key such as "verdict" replaces
  // it.
  const auto worked = [](const char* title, const char* explanation, LlmVevoruReading reading, Json more = Json::object()) {
    Json reply{{"status", "answer"}, {"title", title}, {"explanation", explanation}, {"verdict", "ok"}};
    for (auto it = more.begin(); it != more.end(); ++it) reply[it.key()] = it.value();
    return LlmVevoruScriptEntry{std::move(reply), reading};
  };
  // Both suggestions of the "clarify" entry are themselves keys of this script, so a client that
  // sends one back gets a worked answer.
  return {
      {"What were my net sales each month?",
       worked("Net sales by month", "Summed the credits to the sales ledgers of each month, less returns, before GST.",
              LlmVevoruReading::NetSalesByMonth, Json{{"layout", "bar"}})},
      {"Who are my biggest customers?",
       worked("Net sales by customer", "Summed each party's sales less its returns, largest first.",
              LlmVevoruReading::NetSalesByCustomer)},
      {"What were my total net sales?",
       worked("Net sales", "Summed the credits to the sales ledgers, less returns, before GST.",
              LlmVevoruReading::NetSalesFigure, Json{{"headlineIndex", 0}})},
      {"How much will I sell next year?",
       {Json{{"status", "clarify"},
             {"message", "Which year?"},
             {"suggestions", Json::array({"What were my net sales each month?", "What were my total net sales?"})}},
        LlmVevoruReading::None}},
  };
}

namespace {

void refuse(const std::shared_ptr<Responder>& r, int status, const std::string& code, const std::string& message) {
  r->replyJson(status, Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}});
}

// The member's gate, then the company's workspace: gives the workspace, or empty after a refusal was sent.
std::string admitted(IngestCloud& cloud, const RecordedRequest& request, const std::string& company,
                     const std::shared_ptr<Responder>& r) {
  // Each failing check sends its own refusal before returning empty, so a caller must return at
  // once on an empty result; replying again would answer the request twice.
  if (!cloud.workspaces) {
    refuse(r, 403, "role_restricted", "No workspace is known here.");
    return {};
  }
  if (const auto refused = refuseUnlessMember(*cloud.workspaces, request, WorkspaceRight::Read)) {
    r->replyJson(refused->status, refused->envelope);
    return {};
  }
  const std::string workspace = request.header("x-account-id").toStdString();
  const std::string holder = company.empty() ? std::string() : cloud.store->holderOf(company);
  // Being a member is not enough: the company must be held by the very workspace named in the
  // header. A member of one workspace asking for a company held by another gets this 403.
  if (holder != workspace) {
    refuse(r, 403, "company_not_in_workspace", "This company is not in the selected workspace.");
    return {};
  }
  return workspace;
}

// Sent as an ordinary 200 reply with the status "cannot", not as an error envelope.
const std::string kStale = "That list has changed since it was shown. Ask the question again to see it.";

}  // namespace

void registerLlmVevoruRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                             std::shared_ptr<LlmVevoruCloudState> state) {
  standin.addRoute("POST", QByteArray("/v1/rpc/llmVevoru11OctStatus"),
                   [cloud, state](const RecordedRequest& request, std::shared_ptr<Responder> r) {
                     if (!cloud->workspaces) return refuse(r, 403, "role_restricted", "No workspace is known here.");
                     if (const auto refused = refuseUnlessSignedIn(*cloud->workspaces, request))
                       return r->replyJson(refused->status, refused->envelope);
                     Json available = true;
                     if (state->availability == LlmVevoruCloudState::Availability::No) available = false;
                     if (state->availability == LlmVevoruCloudState::Availability::TextTrue) available = "true";
                     r->replyJson(200, Json{{"ok", true}, {"data", Json{{"available", available}}}});
                   });

  standin.addRoute(
      "POST", QByteArray("/v1/rpc/llmVevoru11Oct"),
      [cloud, state](const RecordedRequest& request, std::shared_ptr<Responder> r) {
        const Json body = request.json();
        const std::string company = json::toStd(json::textOf(body, "companyGuid"));
        if (company.empty()) return refuse(r, 400, "invalid_request", "companyGuid is required");
        const std::string workspace = admitted(*cloud, request, company, r);
        if (workspace.empty()) return;
        // A refusal thrown in this block becomes an error envelope in the catch below. The gate
        // has already run, so a caller who is not admitted gets its refusal and hears nothing
        // about the dates or the question.
        try {
          const std::string from = lv::eightDigitDayOf(body, "fromYmd"), to = lv::eightDigitDayOf(body, "toYmd");
          const std::string question = json::toStd(json::textOf(body, "question").trimmed());
          if (question.empty() || question.size() > lv::kMaxQuestion)
            throw IngestRefusalError(400, "invalid_request", "question must hold 1 to 2000 characters");
          const auto entry = state->script.find(question);
          if (entry == state->script.end())
            return r->replyJson(200, Json{{"ok", true},
                                          {"data", Json{{"status", "cannot"},
                                                        {"message", "I could not work that out from your books."},
                                                        {"suggestions", Json::array()}}}});
          // A copy, because the rows and columns are added to it below and the script's entry must
          // stay as it was for the next asker.
          Json reply = entry->second.reply;
          // Rows are read only for an "answer"; an entry that names a reading but has another
          // status goes out as scripted.
          if (entry->second.reading != LlmVevoruReading::None && json::textOf(reply, "status") == u"answer") {
            const Json rows = lv::readingRows(cloud->store->connection(), entry->second.reading, company, from, to);
            reply["columns"] = lv::columnsOf(entry->second.reading);
            reply["rows"] = lv::firstRows(rows, LlmVevoruCloudState::kPage);
            // Exactly 20 rows are a complete list and get no handle; the 21st row is what makes it
            // cut.
            const bool cut = rows.size() > size_t(LlmVevoruCloudState::kPage);
            reply["cut"] = cut;
            if (cut) {
              // The counter only moves forward here, so the name of a used handle is not given out
              // again and stays stale.
              const std::string handle = "p" + std::to_string(state->nextHandle++);
              // Keeps all that the next page needs, so the client sends back only the handle and
              // the row count it was shown.
              state->handles[handle] = {workspace, company, from, to, entry->second.reading, LlmVevoruCloudState::kPage};
              reply["more"] = handle;
            }
          }
          r->replyJson(200, Json{{"ok", true}, {"data", std::move(reply)}});
        } catch (const IngestRefusalError& e) {
          refuse(r, e.status, e.code, e.what());
        }
      });

  standin.addRoute(
      "POST", QByteArray("/v1/rpc/llmVevoru11OctMore"),
      [cloud, state](const RecordedRequest& request, std::shared_ptr<Responder> r) {
        const Json body = request.json();
        const std::string handle = json::toStd(json::textOf(body, "more"));
        const auto found = state->handles.find(handle);
        const std::optional<qint64> shown = json::integer(body, "shown");
        // The order of the tests matters: the handle must be known to exist and the count to be
        // present before either is read. A handle that has handed out 20 rows accepts only a shown
        // of 20.
        if (found == state->handles.end() || !shown || *shown != found->second.shown) {
          // Stale or unknown: still only a member hears it.
          if (cloud->workspaces)
            if (const auto refused = refuseUnlessMember(*cloud->workspaces, request, WorkspaceRight::Read))
              return r->replyJson(refused->status, refused->envelope);
          return r->replyJson(200, Json{{"ok", true}, {"data", Json{{"status", "cannot"}, {"message", kStale}}}});
        }
        // Copied because the entry is erased below, which would leave the iterator dangling while
        // its fields are still needed.
        const LlmVevoruCloudState::Handle h = found->second;
        // The gate is run again with the company stored in the handle, as the caller may differ
        // from the one who asked the question. A refusal here leaves the handle live.
        const std::string workspace = admitted(*cloud, request, h.company, r);
        if (workspace.empty()) return;
        if (workspace != h.workspace)
          return refuse(r, 403, "company_not_in_workspace", "This company is not in the selected workspace.");
        // From here the handle is spent, and asking with it again gets the stale message.
        state->handles.erase(found);
        const Json rows = lv::readingRows(cloud->store->connection(), h.reading, h.company, h.from, h.to);
        // The reply repeats the rows already shown. With 45 rows the first reply holds 20, the
        // next 40 with a new handle, and the last all 45, since 60 is past the end.
        const size_t upTo = size_t(h.shown + LlmVevoruCloudState::kPage);
        Json reply{{"status", "answer"}, {"rows", lv::firstRows(rows, upTo)}, {"cut", rows.size() > upTo}};
        if (rows.size() > upTo) {
          const std::string next = "p" + std::to_string(state->nextHandle++);
          LlmVevoruCloudState::Handle later = h;
          // The new handle expects the client to report this larger count as shown.
          later.shown = int(upTo);
          state->handles[next] = later;
          reply["more"] = next;
        }
        r->replyJson(200, Json{{"ok", true}, {"data", std::move(reply)}});
      });
}

void wireLlmVevoruRouteFile(CloudStandin& s, CloudRoutes& r) {
  // Keeps workspaces that are set already and fills them in only when there are none, since
  // without them all three routes refuse.
  if (!r.ingest->workspaces) r.ingest->workspaces = r.workspaces;
  registerLlmVevoruRoutes(s, r.ingest, r.llmVevoru);
}

}  // namespace cloud_standin
