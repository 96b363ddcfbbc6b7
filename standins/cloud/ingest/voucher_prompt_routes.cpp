// The voucher prompt's calls, by read-only SQL over the synced rows with bound parameters.
#include "standins/cloud/ingest/voucher_prompt_routes.h"
#include "standins/cloud/ingest/voucher_masters_rows.h"

#include "core/reply_check.h"
#include "models/voucher_masters.h"
#include "services/voucher_prompt_parser/voucher_prompt_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <QDate>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace cloud_standin {

namespace {

using stored_rows::jsonRows;
using stored_rows::textRows;

Json voucherMasters(pg_conn* conn, const std::string& company) { return syncedVoucherMasters(conn, company); }

std::string money(std::int64_t paise) {
  const std::int64_t a = std::llabs(paise);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", paise < 0 ? "-" : "", static_cast<long long>(a / 100),
                static_cast<long long>(a % 100));
  return buf;
}

std::int64_t paiseOf(double rupees) { return std::llround(rupees * 100); }

std::string ymd(const QDate& d) { return json::toStd(d.toString(QStringLiteral("yyyyMMdd"))); }

// The day a body names as "today" (yyyy-MM-dd); the stand-in's own day otherwise.
QDate todayOf(const Json& body) {
  const QDate d = QDate::fromString(json::textOf(body, "today"), Qt::ISODate);
  return d.isValid() ? d : QDate::currentDate();
}

struct Role {
  std::string id;
  const char* prompt;
  std::optional<QString> guid;
  const std::vector<VoucherPromptCandidate>* options;
  bool debit;
};

Json ledgerObject(const VoucherMasters& m, const QString& guid) {
  for (const Json& l : m.ledgers)
    if (json::textIs(l, "ledger_guid", guid)) return {{"name", json::member(l, "name")}, {"guid", json::toStd(guid)}};
  return nullptr;
}

Json understand(pg_conn* conn, const Json& body, const VoucherPromptCloudState& state) {
  const std::string company = json::toStd(json::textOf(body, "companyGuid"));
  const QString text = json::textOf(body, "text");
  const Json& answers = json::member(body, "answers");
  const QDate today = todayOf(body);
  const VoucherMasters masters = VoucherMasters::fromJson(voucherMasters(conn, company));
  const VoucherPromptParser parser = VoucherPromptParser::fromMasters(masters);
  const VoucherPromptDraft d = parser.parse(text, today);

  Json out = Json::object();
  out["companyGuid"] = state.replyCompany.empty() ? company : state.replyCompany;
  out["requiresConfirmation"] = true;
  if (state.fractionalModelCalls)
    out["modelCalls"] = 1.5;
  else
    out["modelCalls"] = 0;
  const QString kind = d.primaryType.value_or(QString());
  // Which side each role's ledger takes, by kind: the party first, then the other ledger.
  struct Sides {
    const char* kind;
    bool partyDebit;
    bool counter;  // the other ledger is cash or bank (else the line ledger)
  };
  const Sides sides[] = {{"Receipt", false, true}, {"Payment", true, true},    {"Contra", true, true},
                         {"Journal", true, true},  {"Sales", true, false},     {"Purchase", false, false},
                         {"Credit Note", false, false}, {"Debit Note", true, false}};
  const Sides* s = nullptr;
  for (const Sides& x : sides)
    if (kind == QLatin1String(x.kind)) s = &x;
  if (!s) {
    out["status"] = "unsupported";
    out["postable"] = false;
    out["notes"] = Json::array({"Say whether this is a sale, a purchase, a receipt, a payment or a journal."});
    return out;
  }
  out["kind"] = json::toStd(kind);

  std::vector<Role> roles = {{"party", "Which party is this for?", d.partyLedgerGuid, &d.partyOptions, s->partyDebit}};
  if (s->counter)
    roles.push_back({"cashBank", "Which cash or bank account?", d.counterLedgerGuid, &d.counterLedgerOptions, !s->partyDebit});
  else
    roles.push_back({"ledger.line", "Which sales or purchase ledger?", d.lineLedgerGuid, &d.lineLedgerOptions, !s->partyDebit});
  for (Role& r : roles)
    if (const Json& a = json::member(answers, r.id); a.is_string() && !ledgerObject(masters, json::toQString(a)).is_null())
      r.guid = json::toQString(a);
  std::optional<std::int64_t> amount;
  if (d.amount && *d.amount > 0) amount = paiseOf(*d.amount);
  if (const Json& a = json::member(answers, "amount"); a.is_string()) {
    bool ok = false;
    const double v = json::toQString(a).remove(QLatin1Char(',')).toDouble(&ok);
    if (ok && v > 0) amount = paiseOf(v);
  }

  Json questions = Json::array();
  for (const Role& r : roles) {
    if (r.guid) continue;
    Json options = Json::array();
    for (const VoucherPromptCandidate& c : *r.options)
      options.push_back({{"value", json::toStd(c.guid)}, {"label", json::toStd(c.name)}, {"detail", json::toStd(c.subtitle)}});
    questions.push_back({{"id", r.id}, {"question", r.prompt}, {"mandatory", true}, {"options", options}});
  }
  if (!amount)
    questions.push_back({{"id", "amount"}, {"question", "How much?"}, {"mandatory", true}, {"free", {{"keyboard", "number"}}}});
  if (!questions.empty()) {
    out["status"] = "ask";
    out["postable"] = false;
    out["questions"] = questions;
    return out;
  }

  const std::string figure = money(*amount);
  out["status"] = "ready";
  out["postable"] = true;
  out["amount"] = figure;
  out["party"] = ledgerObject(masters, *roles[0].guid);
  out[s->counter ? "cashBank" : "goodsLedger"] = ledgerObject(masters, *roles[1].guid);
  const QDate date = d.date.value_or(today);
  out["date"] = {{"iso", json::toStd(date.toString(Qt::ISODate))}, {"source", d.date ? "words" : "today"}};
  if (d.reference) out["reference"] = json::toStd(*d.reference);
  if (d.voucherTypeGuid)
    for (const Json& t : masters.voucherTypes)
      if (json::textIs(t, "voucher_type_guid", *d.voucherTypeGuid))
        out["voucherType"] = {{"name", json::member(t, "name")}, {"guid", json::toStd(*d.voucherTypeGuid)}};
  Json entries = Json::array(), lines = Json::array();
  for (const Role& r : roles) {
    const Json ledger = ledgerObject(masters, *r.guid);
    entries.push_back({{"ledger_guid", json::toStd(*r.guid)}, {"is_debit", r.debit}, {"amount", double(*amount) / 100.0},
                       {"bill_allocations", Json::array()}});
    lines.push_back({{"ledgerGuid", json::toStd(*r.guid)}, {"name", ledger["name"]}, {"side", r.debit ? "debit" : "credit"},
                     {"amount", figure}});
  }
  out["payload"] = {{"voucher_type_guid", d.voucherTypeGuid ? json::toStd(*d.voucherTypeGuid) : std::string()},
                    {"date", ymd(date)},
                    {"entries", entries},
                    {"narration", json::toStd(text.trimmed())}};
  out["review"] = {{"ledgerLines", lines}, {"debitTotal", figure}, {"creditTotal", figure}, {"balanced", true}};
  return out;
}

struct Party {
  std::string name;
  std::string group;
};

std::optional<Party> partyOf(pg_conn* conn, const std::string& company, const std::string& guid) {
  const auto rows = textRows(conn,
                             "SELECT row->>'name', coalesce(row->>'parent', '') FROM ingest_rows"
                             " WHERE company_guid = $1 AND tbl = 'ledgers' AND row->>'ledger_guid' = $2 LIMIT 1",
                             {company, guid});
  if (rows.empty() || !rows[0][0]) return std::nullopt;
  return Party{*rows[0][0], rows[0][1].value_or(std::string())};
}

Json side(std::int64_t paise, bool creditor) {
  Json s = {{"display", money(std::llabs(paise))}};
  if (paise < 0) {
    s["direction"] = "Dr";
    s["meaning"] = creditor ? "advance paid" : "owes you";
  } else if (paise > 0) {
    s["direction"] = "Cr";
    s["meaning"] = creditor ? "you owe" : "credit balance";
  } else {
    s["meaning"] = "nothing due";
  }
  return s;
}

Json partyBalance(pg_conn* conn, const Json& body) {
  const std::string company = json::toStd(json::textOf(body, "companyGuid"));
  const std::string guid = json::toStd(json::textOf(body, "partyGuid"));
  const std::optional<Party> party = partyOf(conn, company, guid);
  if (!party) return {{"partyBalance", nullptr}};
  const QDate today = todayOf(body);
  const books_model::Books books(conn, company);
  const bool creditor = books.under(party->group, "Sundry Creditors");
  // Debit negative, as the books keep it: the closing at the end of the day is the next day's opening.
  const std::int64_t before = stored_rows::ledgerOpeningPaise(conn, company, party->name, ymd(today.addDays(1)));
  std::int64_t after = before;
  bool posts = false;
  if (const Json* entries = json::array(json::member(body, "payload"), "entries"))
    for (const Json& e : *entries) {
      if (!json::textIs(e, "ledger_guid", QString::fromStdString(guid))) continue;
      const std::int64_t p = paiseOf(json::number(e, "amount").value_or(0));
      after += json::boolean(e, "is_debit").value_or(false) ? -p : p;
      posts = true;
    }
  Json out = {{"group", party->group}};
  // Tally's saved closing of the last month end on or before the day.
  const auto saved = textRows(conn,
                              "SELECT row->>'closing_date', (row->>'amount')::text FROM ingest_rows"
                              " WHERE company_guid = $1 AND tbl = 'ledger_closing_balances' AND row->>'ledger_guid' = $2"
                              " AND replace(row->>'closing_date', '-', '') <= $3"
                              " ORDER BY replace(row->>'closing_date', '-', '') DESC LIMIT 1",
                              {company, guid, ymd(today)});
  if (!saved.empty() && saved[0][0] && saved[0][1]) {
    std::string asOn = *saved[0][0];
    asOn.erase(std::remove(asOn.begin(), asOn.end(), '-'), asOn.end());
    const QDate savedDay = QDate::fromString(QString::fromStdString(asOn), QStringLiteral("yyyyMMdd"));
    const std::int64_t tally = paiseOf(std::atof(saved[0][1]->c_str()));
    const std::int64_t entriesThen = stored_rows::ledgerOpeningPaise(conn, company, party->name, ymd(savedDay.addDays(1)));
    if (std::llabs(tally - entriesThen) > 100) {
      out["state"] = "disputed";
      out["reason"] = "The synced entries and Tally's saved balance disagree.";
      out["disputed"] = {{"saved_tally", money(tally)}, {"saved_as_on", asOn}, {"saved_missing", "false"},
                         {"entries", money(entriesThen)}, {"difference", money(tally - entriesThen)}};
      out["entryPosts"] = false;
      return {{"partyBalance", out}};
    }
    out["checkedAgainstSavedAsOn"] = asOn;
  }
  out["before"] = side(before, creditor);
  out["after"] = side(after, creditor);
  out["basis"] = "ledger_closing_as_on";
  out["entryPosts"] = posts && after != before;
  out["lines"] = Json::array({{{"key", "before"}, {"text", "Balance now"}, {"figure", money(std::llabs(before))}},
                              {{"key", "after"}, {"text", "After this entry"}, {"figure", money(std::llabs(after))}}});
  const auto synced = textRows(conn,
                               "SELECT to_char(coalesce(last_complete_at, first_complete_at) AT TIME ZONE 'UTC',"
                               " 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') FROM ingest_companies WHERE company_guid = $1",
                               {company});
  if (!synced.empty() && synced[0][0]) out["syncedAt"] = *synced[0][0];
  return {{"partyBalance", out}};
}

// Serves a refusal queued for the call, if any.
void failIfQueued(VoucherPromptCloudState& state, const char* call) {
  const auto it = state.failNext.find(call);
  if (it == state.failNext.end() || it->second <= 0) return;
  --it->second;
  throw IngestRefusalError(500, "internal", "The voucher prompt service failed.");
}

}  // namespace

void registerVoucherPromptRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                 std::shared_ptr<VoucherPromptCloudState> state) {
  addCompanyReadRoute(standin, cloud, {"getVoucherMasters", "companyGuid", true},
                      [state](pg_conn* conn, const Json& body) {
                        failIfQueued(*state, "getVoucherMasters");
                        return voucherMasters(conn, json::toStd(json::textOf(body, "companyGuid")));
                      });
  addCompanyReadRoute(standin, cloud, {"understandVoucherPrompt", "companyGuid", true},
                      [state](pg_conn* conn, const Json& body) {
                        failIfQueued(*state, "understandVoucherPrompt");
                        return understand(conn, body, *state);
                      });
  addCompanyReadRoute(standin, cloud, {"voucherPromptPartyBalance", "companyGuid", true},
                      [state](pg_conn* conn, const Json& body) {
                        failIfQueued(*state, "voucherPromptPartyBalance");
                        if (state->partyBalanceList) return Json{{"partyBalance", Json::array()}};
                        return partyBalance(conn, body);
                      });
  addCompanyReadRoute(standin, cloud, {"getScanAliases", "companyGuid", true},
                      [state](pg_conn*, const Json& body) {
                        failIfQueued(*state, "getScanAliases");
                        const auto it = state->scanAliases.find(json::toStd(json::textOf(body, "companyGuid")));
                        return Json{{"aliases", it == state->scanAliases.end() ? Json::array() : it->second}};
                      });
}

}  // namespace cloud_standin
