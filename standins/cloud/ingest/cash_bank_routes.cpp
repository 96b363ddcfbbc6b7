// The cash and bank answers, by SQL over the synced rows with bound parameters.
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/cash_bank_rows.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/cloud/payment_question_listings.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace cash_bank_rows {

using cloud_standin::IngestRefusalError;
using stored_rows::flagged;
using stored_rows::jsonRows;
using stored_rows::text;
using stored_rows::TextRow;
using stored_rows::textRows;

// The full set of money groups. Each ledger is placed under one of these, whichever groups a
// report asks for, and the period summary uses the set to tell transfers from outside money.
const char* const kRoots[] = {"Cash-in-Hand", "Bank Accounts", "Bank OD A/c"};
// Compared with the days between the two ends, so the first day is not counted in it.
constexpr qint64 kMaxPeriodDays = 3660;

// The argument is a table alias given as a string literal, joined into the SQL text when compiled.
// The type test stands before the cast so that an amount that is no number gives 0 instead of
// failing the query; 12.5 becomes 1250.
#define VELMORA_CB_PAISE(r) \
  "(CASE WHEN jsonb_typeof(" r ".row->'amount') = 'number' THEN round((" r ".row->>'amount')::numeric * 100) ELSE 0 END)"

// Each money ledger's counting lines by day up to the last day, from the stored columns' covering indexes:
// a counting voucher is one with a day, and a line of a named ledger has its name, so a line whose amount is
// no number is the only one without paise. Taking every voucher's and line's jsonb apart instead read the
// whole table, half a second on the large books for every balance and period check.
const char* const kDailySql =
    "SELECT l.line_ledger, v.voucher_day, sum(coalesce(l.line_paise, 0))::text"
    " FROM books_stored($1, 'voucher_ledger_entries') l JOIN books_counting_vouchers($1) v ON v.key = l.scope"
    " WHERE l.line_ledger IS NOT NULL"
    "   AND l.line_ledger IN (SELECT jsonb_array_elements_text($2::jsonb))"
    "   AND v.voucher_day <= $3 GROUP BY 1, 2";

// Every line of the period's counting vouchers that touch a money ledger, and whether it is one.
const char* const kPeriodSql =
    "WITH money AS (SELECT jsonb_array_elements_text($2::jsonb) AS name),"
    // The counting vouchers' days and the money ledgers' lines come from the stored columns' indexes.
    " v AS (SELECT key, voucher_day AS date FROM books_counting_vouchers($1, $3, $4))"
    " SELECT l.scope, v.date, l.line_ledger, coalesce(l.line_paise, " VELMORA_CB_PAISE("l") ")::text,"
    "   (l.line_ledger IN (SELECT name FROM money))::text"
    " FROM books_stored($1, 'voucher_ledger_entries') l JOIN v ON v.key = l.scope"
    " WHERE l.scope IN (SELECT m.scope FROM books_stored($1, 'voucher_ledger_entries') m WHERE m.line_ledger IS NOT"
    " NULL AND m.line_ledger IN (SELECT name FROM money))"
    " ORDER BY v.date, l.scope, l.id";

// The period's money in and out by day: each counting voucher's net on the money ledgers (a transfer
// between them nets to nothing), its debit side summed as money in and its credit side as money out. Both
// sides come from the covering indexes over the stored columns; no other line of a voucher is read.
const char* const kPeriodByDaySql =
    "SELECT n.day, (-sum(least(n.net, 0)))::text, sum(greatest(n.net, 0))::text FROM ("
    " SELECT v.voucher_day AS day, sum(coalesce(l.line_paise, 0)) AS net"
    " FROM books_counting_vouchers($1) v JOIN books_stored($1, 'voucher_ledger_entries') l ON l.line_ledger IS NOT"
    " NULL AND"
    " l.line_ledger IN (SELECT jsonb_array_elements_text($2::jsonb)) AND l.scope = v.key"
    " WHERE v.voucher_day >= $3 AND v.voucher_day <= $4"
    " GROUP BY v.key, v.voucher_day) n GROUP BY 1";

#undef VELMORA_CB_PAISE


struct Ledger {
  std::string guid, parent;
};

using stored_rows::isYmd;
// Refuses a malformed day before it reaches any query or comparison. Later code compares days as
// plain strings, which is right only for this fixed-width form.
std::string ymdField(const Json& request, const char* key) {
  const std::string v = json::toStd(json::textOf(request, key));
  if (!isYmd(v)) throw IngestRefusalError(400, "invalid_request", std::string(key) + " must be a yyyyMMdd day");
  return v;
}
using stored_rows::dayOf;
using stored_rows::ymdOf;
// A floating number of rupees, for fields that are sent as JSON numbers; sums are kept in whole
// paise and converted only when written, so rounding does not build up.
Json cbRupees(std::int64_t paise) { return Json(double(paise) / 100.0); }
// The exact decimal text of an amount in paise.
Json cbRupeesText(std::int64_t paise) { return stored_rows::moneyText(paise); }

// The key is the money_scope word echoed in period answers, the other two ids are echoed in
// balance answers, and the order of the roots is the order in which a balance answer lists its
// groups.
struct Scope {
  std::string key, questionId, scopeId;
  std::vector<std::string> roots;
};
// The balance reports by id: the home scopes' three and the groups' other three.
Scope reportScope(const std::string& reportId) {
  if (reportId == "cash.balances.v1") return {"cash", reportId, "cash", {"Cash-in-Hand"}};
  if (reportId == "cash_bank.all_balances.v1") return {"all", reportId, "all", {"Bank Accounts", "Cash-in-Hand", "Bank OD A/c"}};
  if (reportId == "bank.accounts_balance.v1") return {"bank_accounts", reportId, "bank_accounts", {"Bank Accounts"}};
  if (reportId == "cash_bank.balances.v1")
    return {"cash_bank", reportId, "cash_bank", {"Bank Accounts", "Cash-in-Hand", "Bank OD A/c"}};
  if (reportId == "bank.od_balances.v1") return {"bank_od", reportId, "bank_od", {"Bank OD A/c"}};
  if (reportId == "bank.accounts_od_balances.v1") return {"bank", reportId, "bank_accounts_od", {"Bank Accounts", "Bank OD A/c"}};
  // An unknown id is refused, not answered with some default set of groups.
  throw IngestRefusalError(400, "invalid_request", "not a balance report");
}


// Picks the scope by the request's money_scope word. The "account" key takes the same groups as
// "all"; the narrowing to one ledger happens later, in periodLedgers.
Scope scopeOf(const std::string& key) {
  if (key == "bank") return {key, "bank.accounts_od_balances.v1", "bank_accounts_od", {"Bank Accounts", "Bank OD A/c"}};
  if (key == "cash") return {key, "cash.balances.v1", "cash", {"Cash-in-Hand"}};
  if (key == "all") return {key, "cash_bank.all_balances.v1", "all", {"Cash-in-Hand", "Bank Accounts", "Bank OD A/c"}};
  // One account of any of the three groups; the request names it by ledger_guid.
  if (key == "account") return {key, "cash_bank.all_balances.v1", "all", {"Cash-in-Hand", "Bank Accounts", "Bank OD A/c"}};
  throw IngestRefusalError(400, "invalid_request", "money_scope must be bank, cash or all");
}

// The company's ledgers under the scope's root groups, by name; a ledger Tally deleted is left out.
std::vector<MoneyLedger> moneyLedgers(pg_conn* conn, const std::string& company, const std::vector<std::string>& roots) {
  const books_model::Books books(conn, company);
  const std::vector<std::string> wanted(std::begin(kRoots), std::end(kRoots));
  // Searches among all the money roots and not just the asked ones; the filter against the asked
  // roots follows in the loop. A ledger under none of them fails that filter.
  const auto rootOf = [&](const std::string& group) { return books.firstOf(group, wanted); };
  std::vector<MoneyLedger> out;
  // Voucher lines refer to ledgers by name, so two kept ledgers of one name would each be given
  // the same lines. The first by name and id is kept and later ones are skipped.
  std::set<std::string> seen;
  for (const TextRow& r : textRows(conn,
                                   "SELECT row->>'name', row->>'ledger_guid', row->>'parent',"
                                   " CASE WHEN jsonb_typeof(row->'opening_balance') = 'number'"
                                   " THEN round((row->>'opening_balance')::numeric * 100)::text ELSE '0' END"
                                   " FROM books_masters($1, 'ledgers') ORDER BY row->>'name', id",
                                   {company})) {
    const std::string name = r[0].value_or("");
    if (name.empty() || seen.count(name)) continue;
    const std::string root = rootOf(r[2].value_or(""));
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) continue;
    seen.insert(name);
    // The opening balance is in paise and has the sign of the voucher lines, debit negative, so
    // closings can add the lines straight onto it.
    out.push_back({name, r[1].value_or(""), root, std::strtoll(r[3].value_or("0").c_str(), nullptr, 10)});
  }
  return out;
}

// The names travel as one JSON array in a single bound parameter, which the queries unpack into
// rows; a name with quotes in it therefore needs no escaping in the SQL.
Json namesJson(const std::vector<MoneyLedger>& ledgers) {
  Json names = Json::array();
  for (const MoneyLedger& l : ledgers) names.push_back(l.name);
  return names;
}

// The balance of every ledger at the end of each asked day (days in order).
std::map<std::string, std::vector<std::int64_t>> closings(pg_conn* conn, const std::string& company,
                                                          const std::vector<MoneyLedger>& ledgers,
                                                          const std::vector<std::string>& days) {
  // Each ledger has one balance per asked day, in the order of the days. An opening of -100000 and
  // a net of -50000 on 20240410 give -100000 for 20240409 and -150000 for 20240410.
  std::map<std::string, std::vector<std::int64_t>> out;
  // Every ledger starts from its opening on all days, so one without any lines still has an entry;
  // balanceAnswer looks ledgers up with at(), which throws on a missing name.
  for (const MoneyLedger& l : ledgers) out[l.name] = std::vector<std::int64_t>(days.size(), l.opening);
  if (ledgers.empty()) return out;
  // The query reads lines only up to the last element of days, so the latest day must come last,
  // and the list must not be empty once there are ledgers.
  for (const TextRow& r : textRows(conn, kDailySql, {company, json::toStd(QString::fromUtf8(json::dump(namesJson(ledgers)))), days.back()})) {
    auto it = out.find(r[0].value_or(""));
    if (it == out.end()) continue;
    const std::string date = r[1].value_or("");
    const std::int64_t paise = std::strtoll(r[2].value_or("0").c_str(), nullptr, 10);
    // A day's net counts toward each asked day on or after it, so one pass over the daily sums
    // serves all the asked balances.
    for (size_t i = 0; i < days.size(); ++i)
      if (date <= days[i]) it->second[i] += paise;
  }
  return out;
}

// The day and the same day of the four months before it, oldest first (a short month keeps its last day).
// The last five days up to the as-on day: the home strip labels each bar with its day of the month.
std::vector<std::string> historyDays(const std::string& asOn) {
  // Plain calendar days, oldest first: 20240302 gives 20240227, 20240228, 20240229, 20240301 and
  // 20240302. The as-on day is last, which closings and the closing balance in balanceAnswer
  // depend on.
  const QDate d = dayOf(asOn);
  std::vector<std::string> out;
  for (int back = 4; back >= 1; --back) out.push_back(ymdOf(d.addDays(-back)));
  out.push_back(asOn);
  return out;
}

// The year starts on 1 April, so January to March belong to the year begun before: 20240315 gives
// 20230401, and 20240401 gives itself.
std::string financialYearStart(const std::string& ymd) {
  const QDate d = dayOf(ymd);
  return ymdOf(QDate(d.month() >= 4 ? d.year() : d.year() - 1, 4, 1));
}

// Returns a reference to the caller's own string, so that string must outlive the use of the
// result. It lets callers choose between this day and the asked one in a single conditional
// expression.
const std::string& priorDay(const std::string& ymd, std::string& keep) {
  keep = ymdOf(dayOf(ymd).addDays(-1));
  return keep;
}

// Works out every ledger's balance on the history days, sums them by root group with debit and
// credit apart, then adds the groups into the combined figures. Fractions are filled in
// afterwards, because their scale needs all the groups.
Json balanceAnswer(pg_conn* conn, const std::string& company, const std::string& asOn, const Scope& scope,
                   const cloud_standin::CashBankSwitches& sw) {
  std::string keep;
  // Only the as_on inside selections is moved by the switch; the top-level as_on and all the
  // figures stay with the asked day.
  const std::string echoed = sw.brokenEcho ? priorDay(asOn, keep) : asOn;
  Json answer{{"question_id", scope.questionId},
              {"scope_id", scope.scopeId},
              {"selections", {{"company_guid", company}, {"as_on", echoed}}},
              {"as_on", asOn},
              {"tags", {{"basis", "ledger_closing"}}}};
  const std::string begins = booksBegin(conn, company);
  // Such an answer ends here without balances or groups, so a reader has to look at the state
  // first. When the start of the books is not known the answer goes on as usual.
  if (!begins.empty() && asOn < begins) {
    answer["state"] = "unavailable";
    answer["reason"] = "The books begin after this date.";
    return answer;
  }
  const std::vector<MoneyLedger> ledgers = moneyLedgers(conn, company, scope.roots);
  const std::vector<std::string> days = historyDays(asOn);
  const auto balances = closings(conn, company, ledgers, days);
  // Used only as the first day of each account's drill request; the balances themselves count from
  // the opening.
  const std::string from = financialYearStart(asOn);

  // All amounts are magnitudes in paise: held sums the debit balances and credit the credit
  // balances. The two vectors run parallel to the list of days and must have its length before
  // anything is added.
  struct Sums {
    std::int64_t held = 0, credit = 0, count = 0, zeros = 0;
    std::vector<std::int64_t> dayHeld, dayCredit;
  };
  // The scale is passed in by the caller, and a scale of zero gives fractions of zero instead of a
  // division by zero.
  const auto historyOf = [&](const Sums& f, std::int64_t largest) {
    Json history = Json::array();
    for (size_t i = 0; i < days.size(); ++i)
      history.push_back({{"date", days[i]},
                         {"balance_amount", cbRupees(f.dayHeld[i])},
                         {"credit_amount", cbRupees(f.dayCredit[i])},
                         {"balance_fraction", largest ? double(f.dayHeld[i]) / double(largest) : 0.0},
                         {"credit_fraction", largest ? double(f.dayCredit[i]) / double(largest) : 0.0}});
    return history;
  };
  // Looks at both sides over all the days, so a history's held and credit bars share one scale and
  // none goes above 1.
  const auto largestOf = [&](const Sums& f) {
    std::int64_t largest = 0;
    for (size_t i = 0; i < days.size(); ++i) largest = std::max({largest, f.dayHeld[i], f.dayCredit[i]});
    return largest;
  };
  Sums all{0, 0, 0, 0, std::vector<std::int64_t>(days.size(), 0), std::vector<std::int64_t>(days.size(), 0)};
  std::vector<Sums> perGroup;
  Json groups = Json::array(), allZero = Json::array(), allAccounts = Json::array();
  // Going by root, not by ledger, keeps the scope's order of groups and gives a group without
  // ledgers its own entry with zero counts.
  for (const std::string& root : scope.roots) {
    Sums g{0, 0, 0, 0, std::vector<std::int64_t>(days.size(), 0), std::vector<std::int64_t>(days.size(), 0)};
    Json accounts = Json::array(), zero = Json::array();
    for (const MoneyLedger& l : ledgers) {
      if (l.root != root) continue;
      ++g.count;
      const std::vector<std::int64_t>& b = balances.at(l.name);
      // The side is chosen afresh for each day, so an account that went from 300 in credit to 500
      // in debit adds to credit on the earlier day and to held on the later one.
      for (size_t i = 0; i < days.size(); ++i) (b[i] < 0 ? g.dayHeld[i] : g.dayCredit[i]) += std::llabs(b[i]);
      // The last history day is the as-on day, so its balance is the closing one.
      const std::int64_t closing = b.back();
      (closing < 0 ? g.held : g.credit) += std::llabs(closing);
      if (closing == 0) ++g.zeros;
      // An account hidden from home is only flagged; it still counts in the group's sums and
      // lists.
      Json a{{"ledger_guid", l.guid}, {"ledger_name", l.name}, {"root_group", root},
             {"home_visible", !sw.hiddenFromHome.count(l.guid)}};
      // A zero balance has no side, so the field is left out. For the others the amount is a
      // magnitude and this field alone tells debit from credit.
      if (closing != 0) a["direction"] = closing < 0 ? "Dr" : "Cr";
      a["display_amount"] = cbRupees(std::llabs(closing));
      a["drill_endpoint"] = "getFinalCashBankLedger";
      a["drill_request"] = {{"company_guid", company}, {"ledger_guid", l.guid}, {"from_date", from}, {"to_date", asOn}};
      // The flat list's amounts are exact texts, as its readers take them.
      Json flat = a;
      flat["display_amount"] = cbRupeesText(std::llabs(closing));
      allAccounts.push_back(std::move(flat));
      // Copied here because the next statement moves the object into the group's list; after that
      // it must not be read.
      if (closing == 0) allZero.push_back(a);
      (closing == 0 ? zero : accounts).push_back(std::move(a));
    }
    all.held += g.held, all.credit += g.credit, all.count += g.count, all.zeros += g.zeros;
    for (size_t i = 0; i < days.size(); ++i) all.dayHeld[i] += g.dayHeld[i], all.dayCredit[i] += g.dayCredit[i];
    groups.push_back({{"root_group", root}, {"label", root}, {"account_count", g.count},
                      {"balance_amount", cbRupeesText(g.held)}, {"credit_amount", cbRupeesText(g.credit)},
                      {"zero_count", g.zeros}, {"nonzero_count", g.count - g.zeros},
                      {"accounts", std::move(accounts)}, {"zero_accounts", std::move(zero)}});
    // Must come after the sums have been added to the combined figures and the group's entry,
    // since it moves them away. One push per root keeps this list in step with groups, which the
    // loop below indexes together.
    perGroup.push_back(std::move(g));
  }
  // The combined reports' groups share one scale: the largest money held or credit of any group.
  std::int64_t scale = 0;
  // With 300000 held in one group and 100000 of credit in another, the scale is 300000 and the
  // second group's credit fraction is about 0.33.
  for (const Sums& g : perGroup) scale = std::max({scale, g.held, g.credit});
  for (size_t i = 0; i < perGroup.size(); ++i) {
    // The history is scaled by the group's own largest day, unlike the two fractions below it,
    // which use the scale shared by all groups.
    groups[i]["history"] = historyOf(perGroup[i], largestOf(perGroup[i]));
    groups[i]["balance_fraction"] = scale ? double(perGroup[i].held) / double(scale) : 0.0;
    groups[i]["credit_fraction"] = scale ? double(perGroup[i].credit) / double(scale) : 0.0;
  }
  // Misbehaving on demand: the first group twice, or a group's history without its oldest day.
  if (sw.groupTwice && !groups.empty()) groups.push_back(groups[0]);
  // Runs after the doubling, so with both switches on only the first copy loses its oldest day.
  if (sw.shortHistory && !groups.empty() && !groups[0]["history"].empty()) groups[0]["history"].erase(0);
  // The reply-level zero rows carry no side.
  for (Json& z : allZero) z.erase("direction");
  answer["state"] = "available";
  answer["account_count"] = all.count;
  answer["zero_count"] = all.zeros;
  // Held and credit are reported side by side and not set off: 5000 in one account and an
  // overdraft of 2000 give both figures, not 3000.
  answer["balance_amount"] = cbRupeesText(all.held);
  answer["credit_amount"] = cbRupeesText(all.credit);
  answer["history_from"] = days.front();
  answer["history_to"] = days.back();
  answer["history"] = historyOf(all, largestOf(all));
  answer["groups"] = std::move(groups);
  answer["zero_accounts"] = std::move(allZero);
  answer["accounts"] = std::move(allAccounts);
  answer["group_chart_scale_amount"] = cbRupeesText(scale);
  // A scope of a single group takes that group's name as its title.
  answer["presentation"] = {{"screen_title", scope.roots.size() == 1 ? scope.roots.front() : std::string("Cash and bank balances")},
                            {"basis", "Closing balances of the ledgers under these groups, debit and credit kept apart."}};
  answer["field_info"] = {{"balance_amount", "Debit closing balances of the accounts included: money held."},
                          {"credit_amount", "Credit closing balances: overdraft or cash credit used."}};
  return answer;
}

// One voucher's effect on the money ledgers: its net (debit negative) and its other lines.
struct Movement {
  std::string date;
  // Positive means the money ledgers were credited, so money went out; negative means it came in.
  std::int64_t net = 0;
  // Every line not on one of the ledgers passed in, which includes cash and bank ledgers outside
  // that list.
  std::vector<std::pair<std::string, std::int64_t>> others;  // ledger name, paise
};

// Folds the ordered lines into one movement per voucher, starting a new one when the voucher key
// changes. As in voucherMoney, the query's order must keep a voucher's lines together.
std::vector<Movement> movements(pg_conn* conn, const std::string& company, const std::vector<MoneyLedger>& ledgers,
                                const std::string& from, const std::string& to) {
  std::vector<Movement> out;
  if (ledgers.empty()) return out;
  std::string current;
  for (const TextRow& r : textRows(conn, kPeriodSql, {company, json::toStd(QString::fromUtf8(json::dump(namesJson(ledgers)))), from, to})) {
    // The test for an empty list makes the first row open a movement whatever its key is, so the
    // calls to back() below have an element to work on.
    if (out.empty() || r[0].value_or("") != current) {
      current = r[0].value_or("");
      out.push_back({r[1].value_or(""), 0, {}});
    }
    const std::int64_t paise = std::strtoll(r[3].value_or("0").c_str(), nullptr, 10);
    // The query casts the flag to text, which PostgreSQL writes as "true" or "false". A line
    // without a ledger name gives NULL, so it lands among the others under an empty name.
    if (r[4].value_or("") == "true")
      out.back().net += paise;
    else
      out.back().others.emplace_back(r[2].value_or(""), paise);
  }
  return out;
}

struct PeriodRequest {
  std::string company, from, to;
  Scope scope;
  Json ledgerGuid;  // null: every ledger of the scope
};

// Reads and checks what the period answers share. The fields are read in the order written, so a
// bad from_date is refused before a bad to_date or money_scope, and the length is measured only
// once the days are known to be in order.
PeriodRequest periodRequest(const Json& request) {
  PeriodRequest p{json::toStd(json::textOf(request, "company_guid")), ymdField(request, "from_date"),
                  ymdField(request, "to_date"), scopeOf(json::toStd(json::textOf(request, "money_scope"))), nullptr};
  if (p.to < p.from) throw IngestRefusalError(400, "invalid_request", "to_date is before from_date");
  // A month row per month of the period: the reply stays bounded.
  if (dayOf(p.from).daysTo(dayOf(p.to)) > kMaxPeriodDays)
    throw IngestRefusalError(400, "invalid_request", "the period is longer than ten years");
  // A missing guid, or one that is not a string, leaves the field null, and the request then
  // covers the whole scope.
  if (const auto it = request.find("money_ledger_guid"); it != request.end() && it->is_string()) p.ledgerGuid = *it;
  return p;
}

// The guid is matched only within the scope's groups. One that is unknown or belongs to another
// group gives an empty list, not an error, so callers must cope with having no ledgers.
std::vector<MoneyLedger> periodLedgers(pg_conn* conn, const PeriodRequest& p) {
  std::vector<MoneyLedger> ledgers = moneyLedgers(conn, p.company, p.scope.roots);
  if (p.ledgerGuid.is_string())
    std::erase_if(ledgers, [&](const MoneyLedger& l) { return l.guid != p.ledgerGuid.get<std::string>(); });
  return ledgers;
}

// Echoes the request so the reader can match the answer to it. The guid is echoed as null when
// none was given. The JSON value takes its own copy of the day, so the local string may go out of
// use on return.
Json selectionsOf(const PeriodRequest& p, const cloud_standin::CashBankSwitches& sw) {
  std::string keep;
  return Json{{"company_guid", p.company}, {"from_date", p.from}, {"to_date", sw.brokenEcho ? priorDay(p.to, keep) : p.to},
              {"money_scope", p.scope.key}, {"money_ledger_guid", p.ledgerGuid}};
}

}  // namespace cash_bank_rows

namespace cloud_standin {

namespace cbr = cash_bank_rows;

Json cashBankBalances(pg_conn* conn, const Json& request, const CashBankSwitches& switches) {
  const std::string reportId = json::toStd(json::textOf(request, "report_id"));
  return cbr::balanceAnswer(conn, json::toStd(json::textOf(request, "company_guid")), cbr::ymdField(request, "as_on"),
                            cbr::reportScope(reportId), switches);
}

// Sums the movement by month and in total, then checks it against balances worked out separately
// from the openings and daily sums. Transfers stay out of money in and out but go into that check.
Json cashBankPeriodSummary(pg_conn* conn, const Json& request, const CashBankSwitches& switches) {
  const cbr::PeriodRequest p = cbr::periodRequest(request);
  const std::vector<cbr::MoneyLedger> ledgers = cbr::periodLedgers(conn, p);
  struct Month {
    std::string key, from, to;
    std::int64_t in = 0, out = 0;
  };
  std::vector<Month> months;
  // Begins at the first of the month even when the period starts later, and clips each bucket to
  // the period. Here the key is written like 2024-04, and it is what the unavailable months are
  // looked up by.
  for (QDate first(cbr::dayOf(p.from).year(), cbr::dayOf(p.from).month(), 1); cbr::ymdOf(first) <= p.to; first = first.addMonths(1)) {
    const QDate last(first.year(), first.month(), first.daysInMonth());
    months.push_back({first.toString(QStringLiteral("yyyy-MM")).toStdString(), std::max(p.from, cbr::ymdOf(first)),
                      std::min(p.to, cbr::ymdOf(last)), 0, 0});
  }
  // The buckets do not overlap, so at most one matches; callers skip a day that falls in none.
  const auto monthOf = [&](const std::string& date) {
    return std::find_if(months.begin(), months.end(), [&](const Month& x) { return date >= x.from && date <= x.to; });
  };
  std::int64_t in = 0, out = 0, transfersIn = 0, transfersOut = 0;
  // All money ledgers of the company, whatever the scope. The branch below takes a list of ledgers
  // of equal length as covering them all, in which case there is no other money ledger for a
  // transfer to go to.
  const std::vector<cbr::MoneyLedger> money = cbr::moneyLedgers(conn, p.company, {std::begin(cbr::kRoots), std::end(cbr::kRoots)});
  // This case has to be tested first: a company without money ledgers has two empty lists of equal
  // size. The answer then shows its months with zero figures.
  if (ledgers.empty()) {
  } else if (ledgers.size() == money.size()) {
    // Every cash and bank ledger: a transfer between them nets to nothing, so the per-day sums suffice.
    for (const stored_rows::TextRow& r : stored_rows::textRows(
             conn, cbr::kPeriodByDaySql,
             {p.company, json::toStd(QString::fromUtf8(json::dump(cbr::namesJson(ledgers)))), p.from, p.to})) {
      auto it = monthOf(r[0].value_or(""));
      if (it == months.end()) continue;
      // A debit to the money ledgers is money received.
      const std::int64_t received = std::strtoll(r[1].value_or("0").c_str(), nullptr, 10);
      // Both sums come back as positive figures taken voucher by voucher: nets of -50000, +20000
      // and -10000 on one day give 60000 received and 20000 paid, not a single net of 40000.
      const std::int64_t paid = std::strtoll(r[2].value_or("0").c_str(), nullptr, 10);
      it->in += received, in += received;
      it->out += paid, out += paid;
    }
  } else {
    // Part of the money ledgers only, so each voucher must be split between outside money and
    // transfers to or from the rest.
    for (const cbr::VoucherMoney& v : cbr::voucherMoney(conn, p.company, ledgers, money, p.from, p.to)) {
      auto it = monthOf(v.date);
      if (it == months.end()) continue;
      it->in += v.in, in += v.in;
      it->out += v.out, out += v.out;
      // Transfers are kept for the period as a whole; the month rows carry none.
      transfersIn += v.transfersIn, transfersOut += v.transfersOut;
    }
  }
  // Scale for the month bars over both directions, without the months switched to unavailable.
  std::int64_t chartMax = 0;
  for (const Month& m : months)
    if (!switches.unavailableMonths.count(m.key)) chartMax = std::max({chartMax, m.in, m.out});
  Json rows = Json::array();
  for (const Month& m : months) {
    // The clipped first day still lies in the bucket's month, so the month and label can be
    // written from it.
    const QDate first = cbr::dayOf(m.from);
    Json row{{"month", first.toString(QStringLiteral("yyyyMM")).toStdString()}, {"from_date", m.from}, {"to_date", m.to},
             {"label", first.toString(QStringLiteral("MMMM yyyy")).toStdString()}, {"key", "month"}, {"description", ""}};
    // An unavailable month carries a reason and no money fields at all, though its movement
    // remains in the period's totals.
    if (const auto off = switches.unavailableMonths.find(m.key); off != switches.unavailableMonths.end()) {
      row["state"] = "unavailable";
      row["reason"] = off->second;
    } else {
      row["state"] = "available";
      row["money_in"] = cbr::cbRupees(m.in);
      row["money_out"] = cbr::cbRupees(m.out);
      row["money_in_fraction"] = chartMax ? double(m.in) / double(chartMax) : 0.0;
      row["money_out_fraction"] = chartMax ? double(m.out) / double(chartMax) : 0.0;
      row["net"] = cbr::cbRupees(m.in - m.out);
    }
    rows.push_back(std::move(row));
  }
  // The check: the scope's balances the day before the period and on its last day (money held positive),
  // against the opening plus everything in less everything out.
  const std::string dayBefore = cbr::ymdOf(cbr::dayOf(p.from).addDays(-1));
  std::int64_t opening = 0, closing = 0;
  // Subtracted because a debit balance is negative in the ledgers: a balance of -150000 becomes
  // 150000 of money held. The two values come in the order the days were passed, the day before
  // the period first.
  for (const auto& [name, days] : cbr::closings(conn, p.company, ledgers, {dayBefore, p.to})) opening -= days[0], closing -= days[1];
  // Transfers with ledgers outside the list change these balances too, so they must be put back
  // before comparing.
  const std::int64_t grossIn = in + transfersIn, grossOut = out + transfersOut;
  // With an opening of 100000, 70000 in and 30000 out, 140000 is expected. Everything is in whole
  // paise, so the comparison with the closing balance can be exact.
  const std::int64_t calculated = opening + grossIn - grossOut;
  Json accounts = Json::array();
  // Lists every cash and bank ledger of the company, not only those the request includes.
  for (const cbr::MoneyLedger& l : money) accounts.push_back({{"ledger_guid", l.guid}, {"ledger_name", l.name}});
  const auto question = [](const char* id, const char* wording, const char* family, const char* basis, const char* destination) {
    return Json{{"id", id}, {"wording", wording}, {"family", family}, {"basis_line", basis}, {"destination", destination}};
  };
  return Json{{"question_id", "cash_bank.period_summary.v1"},
              {"selections", cbr::selectionsOf(p, switches)},
              {"tags", {{"basis", "external_money_movement"}}},
              {"field_info",
               {{"money_in", "Money received into the accounts included from outside the company's cash and bank."},
                {"money_out", "Money paid from the accounts included to outside the company's cash and bank."},
                {"net", "Money received less money paid."},
                {"transfers_in", "Money the accounts included received from the company's other cash and bank accounts."},
                {"transfers_out", "Money the accounts included sent to the company's other cash and bank accounts."}}},
              {"state", "available"},
              {"money_in", cbr::cbRupeesText(in)},
              {"money_out", cbr::cbRupeesText(out)},
              {"net", cbr::cbRupeesText(in - out)},
              {"transfers_in", cbr::cbRupeesText(transfersIn)},
              {"transfers_out", cbr::cbRupeesText(transfersOut)},
              {"net_label", in >= out ? "Net money in" : "Net money out"},
              {"no_movement", in == 0 && out == 0},
              {"chart_max", cbr::cbRupeesText(chartMax)},
              {"months", std::move(rows)},
              {"money_accounts", std::move(accounts)},
              {"reconciliation",
               {{"matches", calculated == closing},
                {"opening", cbr::cbRupeesText(opening)},
                {"money_in", cbr::cbRupeesText(grossIn)},
                {"money_out", cbr::cbRupeesText(grossOut)},
                {"closing", cbr::cbRupeesText(closing)},
                {"calculated_closing", cbr::cbRupeesText(calculated)},
                {"difference", cbr::cbRupeesText(closing - calculated)},
                {"external_in", cbr::cbRupeesText(in)},
                {"transfers_in", cbr::cbRupeesText(transfersIn)},
                {"external_out", cbr::cbRupeesText(out)},
                {"transfers_out", cbr::cbRupeesText(transfersOut)},
                {"information", "Balances are the closing balances of the accounts included the day before the period and on its "
                                "last day; money in and out include transfers with the company's other accounts."}}},
              {"receipt_question", question("cash_bank.received.all.v1", "Who paid us?", "Receipts",
                                            "Money received, by the paying party.", "cash_bank_counterparties")},
              {"payment_question", question("cash_bank.payment_purpose.v1", "What did we pay for?", "Payments",
                                            "Money paid, by what it paid for.", "payment_purpose")}};
}

// Builds the fixed list of questions without reading the books. A state set in the switches for a
// question id takes the place of the listed one, in the registry's questions and in those written
// here.
Json cashBankShelf(const CashBankSwitches& switches) {
  // The payments and receipts questions as the registry lists them, less the one listed above.
  Json paymentShelf = Json::array();
  // Each listing is taken by value, so changing its state and moving it away leaves the source
  // list as it was.
  for (Json l : paymentQuestionListings()) {
    if (l["id"] == "cash_bank.biggest_payments.v1") continue;
    if (const auto it = switches.listingStates.find(l["id"].get<std::string>()); it != switches.listingStates.end()) l["state"] = it->second;
    paymentShelf.push_back(std::move(l));
  }
  // The state falls back to "live" unless the call names another or the switches override it.
  const auto listing = [&](const char* id, const char* wording, const char* family, const char* basis,
                           const char* state = "live") {
    const auto it = switches.listingStates.find(id);
    return Json{{"id", id}, {"wording", wording}, {"family", family}, {"basis_line", basis},
                {"state", it == switches.listingStates.end() ? std::string(state) : it->second}};
  };
  return Json{{"title", "Cash & bank"},
              {"sections", Json::array({Json{{"title", "Money in and out"}, {"sections", Json::array()},
                                             {"questions", Json::array({
                                                 listing("cash_bank.cash_spent.v1", "Where did our cash go?", "Payments", "Cash paid out, by the ledger debited."),
                                                 listing("cash_bank.received.all.v1", "Who paid us?", "Receipts", "Money received, by the paying party."),
                                                 listing("cash_bank.period_summary.v1", "How much came in and went out?", "Cash flow", "Money in and out by month, transfers left out."),
                                                 listing("cash_bank.biggest_payments.v1", "What were our biggest payments?", "Payments", "The largest payments of the period.", "built_not_verified"),
                                             })}},
                                        Json{{"title", "Payments and receipts"}, {"sections", Json::array()}, {"questions", paymentShelf}}})},
              {"questions", Json::array({
                  listing("bank.accounts_od_balances.v1", "What is in the bank?", "Balances", "Closing balances of bank and overdraft accounts."),
                  listing("cash.balances.v1", "How much cash do we hold?", "Balances", "Closing balances of cash accounts."),
                  listing("cash_bank.all_balances.v1", "What do cash and bank hold?", "Balances", "Closing balances of every cash and bank account."),
              })}};
}

// Gathers spending, receipts, balances and the question list in one reply. Spending and receipts
// come from a single pass over the period's vouchers, each counted by the sign of its net on the
// chosen ledgers.
Json cashBankDashboard(pg_conn* conn, const Json& request, const CashBankSwitches& switches) {
  const cbr::PeriodRequest p = cbr::periodRequest(request);
  const std::vector<cbr::MoneyLedger> ledgers = cbr::periodLedgers(conn, p);
  std::map<std::string, std::pair<std::string, std::string>> parties;  // name -> guid, parent
  // Gives the receipt rows their guid and group by ledger name. Since emplace keeps an existing
  // entry, the lowest id wins when a name occurs twice.
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, "SELECT row->>'name', row->>'ledger_guid',"
                                                                   " row->>'parent' FROM books_stored($1, 'ledgers')"
                                                                   " ORDER BY id", {p.company}))
    parties.emplace(r[0].value_or(""), std::make_pair(r[1].value_or(""), r[2].value_or("")));

  std::int64_t spent = 0, received = 0;
  std::map<std::string, std::int64_t> purposes, payers, daily;
  for (const cbr::Movement& m : cbr::movements(conn, p.company, ledgers, p.from, p.to)) {
    // A voucher whose net is zero, such as a transfer between two chosen ledgers, counts as
    // neither spending nor receipt.
    if (m.net > 0) {
      spent += m.net;
      daily[m.date] += m.net;
      // Only the debited lines count as purposes. If 90000 is paid against a debit of 100000 and a
      // further credit of 10000, the total spent is 90000 but the purpose shows 100000, so the
      // rows need not add up to the total.
      for (const auto& [name, paise] : m.others)
        if (paise < 0) purposes[name] += -paise;
    } else if (m.net < 0) {
      received += -m.net;
      // The mirror of the purposes: on a receipt, the credited lines name who paid, and debited
      // lines are left out.
      for (const auto& [name, paise] : m.others)
        if (paise > 0) payers[name] += paise;
    }
  }
  // The map supplies the rows in name order and the sort is stable, so equal amounts stay in order
  // of name and the reply is the same each time.
  const auto largestFirst = [](const std::map<std::string, std::int64_t>& by) {
    std::vector<std::pair<std::string, std::int64_t>> rows(by.begin(), by.end());
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return rows;
  };
  Json purposeRows = Json::array(), receiptRows = Json::array(), days = Json::array();
  for (const auto& [name, paise] : largestFirst(purposes)) purposeRows.push_back({{"label", name}, {"amount", cbr::cbRupees(paise)}});
  for (const auto& [name, paise] : largestFirst(payers)) {
    // A name with no stored ledger still gets its row, with an empty group and guid.
    const auto it = parties.find(name);
    receiptRows.push_back({{"ledger_name", name}, {"amount", cbr::cbRupees(paise)},
                           {"group", it == parties.end() ? std::string() : it->second.second},
                           {"ledger_guid", it == parties.end() ? std::string() : it->second.first}});
  }
  // Every day of the period, with the money spent so far; the peak the first largest day.
  std::int64_t running = 0, peak = 0;
  // Empty until the first day has been looked at, which is how the loop recognises that day.
  std::string peakDate;
  for (QDate d = cbr::dayOf(p.from), end = cbr::dayOf(p.to); d.isValid() && d <= end; d = d.addDays(1)) {
    const std::string ymd = cbr::ymdOf(d);
    const auto it = daily.find(ymd);
    // A day without spending gets a row of zero, so the series has no gaps and the running sum
    // stays level there.
    const std::int64_t paise = it == daily.end() ? 0 : it->second;
    running += paise;
    // The strict comparison keeps the earliest of equal days: 0, 500, 500 puts the peak on the
    // second day. When nothing was spent the first day is the peak, with an amount of zero.
    if (peakDate.empty() || paise > peak) peak = paise, peakDate = ymd;
    days.push_back({{"date", ymd}, {"amount", cbr::cbRupeesText(paise)}, {"cumulative", cbr::cbRupeesText(running)}});
  }
  Json echo = cbr::selectionsOf(p, switches);
  const auto answer = [&](const char* id, const char* basis) {
    // A fresh copy for each answer, as both of them and the dashboard itself carry the same
    // selections.
    Json s = echo;
    return Json{{"question_id", id}, {"selections", std::move(s)}, {"tags", {{"basis", basis}}}, {"state", "available"}};
  };
  Json spend = answer("cash_bank.cash_spent.v1", "money_out");
  spend["total"] = cbr::cbRupees(spent);
  // The axis runs up to the period's total spending, the height the cumulative line reaches, while
  // max_daily gives the largest single day for the daily amounts.
  spend["daily_series"] = {{"state", "available"},
                           {"days", std::move(days)},
                           {"peak_date", peakDate},
                           {"axis_min", "0.00"},
                           {"axis_max", cbr::cbRupeesText(spent)},
                           {"max_daily", cbr::cbRupeesText(peak)}};
  spend["purpose_rows"] = std::move(purposeRows);
  Json receipts = answer("cash_bank.received.all.v1", "money_in");
  receipts["total"] = cbr::cbRupees(received);
  receipts["rows"] = std::move(receiptRows);
  Json dashEcho = echo;
  // The dashboard's own echo leaves the chosen ledger out; the spend and receipts answers inside
  // keep it in theirs.
  dashEcho.erase("money_ledger_guid");
  // The balance is taken on the last day of the period for the whole scope, while spend and
  // receipts follow the chosen ledger when one is given.
  return Json{{"selections", std::move(dashEcho)},
              {"balance", cbr::balanceAnswer(conn, p.company, p.to, p.scope, switches)},
              {"spend", std::move(spend)},
              {"receipts", std::move(receipts)},
              {"directory", cashBankShelf(switches)}};
}

// An id is held in one of the two maps at a time, so the handler of the other kind is removed
// first. Without that the route, which looks for text handlers first, would go on using the old
// one.
void addBusinessQuestion(IngestCloud& cloud, const std::string& reportId, BusinessQuestion answer) {
  cloud.businessTextQuestions.erase(reportId);
  cloud.businessQuestions[reportId] = std::move(answer);
}

// The counterpart for handlers that return finished text; registering an id again under either
// kind replaces what it had.
void addBusinessTextQuestion(IngestCloud& cloud, const std::string& reportId, BusinessTextQuestion answer) {
  cloud.businessQuestions.erase(reportId);
  cloud.businessTextQuestions[reportId] = std::move(answer);
}

// Fills the cloud's question maps and adds the routes that read them. The handlers hold shared
// pointers, so the cloud and the switches live as long as the handlers do, and a switch changed
// later takes effect on the next call.
void registerCashBankRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud, std::shared_ptr<CashBankSwitches> switches) {
  using Call = std::function<Json(pg_conn*, const Json&)>;
  const auto route = [&standin, cloud](const char* name, Call call) {
    addCompanyReadRoute(standin, cloud, {name, "company_guid", true}, std::move(call));
  };
  for (const char* id : {"bank.accounts_od_balances.v1", "cash.balances.v1", "cash_bank.all_balances.v1",
                         "bank.accounts_balance.v1", "cash_bank.balances.v1", "bank.od_balances.v1"})
    addBusinessQuestion(*cloud, id, [switches](pg_conn* c, const Json& q) { return cashBankBalances(c, q, *switches); });
  for (const char* id : {"bank.monthly_movement.v1", "cash.monthly_movement.v1"})
    addBusinessQuestion(*cloud, id, [switches](pg_conn* c, const Json& q) { return cashBankMonthlyMovement(c, q, *switches); });
  // Registering an id replaces its earlier handler, so where two of these steps name the same id
  // the later one stands; keep that in mind when moving them.
  registerPaymentAnswers(*cloud, switches);
  registerPaymentPurposeRoutes(standin, cloud, switches);
  addBusinessQuestion(*cloud, "cash_bank.period_summary.v1",
                      [switches](pg_conn* c, const Json& q) { return cashBankPeriodSummary(c, q, *switches); });
  for (const std::string& id : cashBankCounterpartyIds())
    addBusinessQuestion(*cloud, id, [switches](pg_conn* c, const Json& q) { return cashBankCounterparties(c, q, *switches); });
  // Only this stand-in's answers: another stand-in in the process keeps its own.
  addCompanyReadTextRoute(standin, cloud, {"getFinalBusinessQuestion", "company_guid", true}, [cloud](pg_conn* c, const Json& q) {
    // The maps are searched on each request, not when the route is added, so a question registered
    // afterwards is found as well.
    const std::string id = json::toStd(json::textOf(q, "report_id"));
    BusinessTextQuestion text;
    // The handler is copied out of the map before it is called, so the call does not depend on the
    // map's entry staying in place.
    if (const auto it = cloud->businessTextQuestions.find(id); it != cloud->businessTextQuestions.end()) text = it->second;
    if (text) return text(c, q);
    BusinessQuestion answer;
    if (const auto it = cloud->businessQuestions.find(id); it != cloud->businessQuestions.end()) answer = it->second;
    // Reached when neither map has a usable handler for the id; an empty function stored under it
    // counts as none.
    if (!answer) throw IngestRefusalError(400, "unknown_report", "No question is answered under this report_id.");
    return answer(c, q).dump();
  });
  route("getFinalCashBankDashboard", [switches](pg_conn* c, const Json& q) { return cashBankDashboard(c, q, *switches); });
}

// Passes on the shared ingest cloud and switches held by the routes object, so these routes work
// on the same state as whatever else holds them.
void wireCashBankRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerCashBankRoutes(s, r.ingest, r.cashBank);
}

}  // namespace cloud_standin
