/*
 * Answers two profit questions from the books: which parties and vouchers make up one ledger's
 * amount, and how running expenses changed between two periods. The ledger drill reads one line
 * per voucher for each period, digests both lists, groups the lines by party and, for a chosen
 * party, lays them out by month or voucher. The expenses answer does not use those lines; it
 * starts from the reader's statement answers and ranks their ledgers by change and by amount. In
 * both, the switches alter the finished or nearly finished reply, leaving the underlying sums
 * alone.
 */
#include "standins/cloud/ingest/profit_routes.h"
#include "standins/cloud/ingest/profit_books.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stock_money_answer.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace profit_books {

// Reads what each voucher booked to one ledger between two days, both included. A voucher with two
// lines on the ledger gives one row holding their sum, because the query groups by voucher id.
// Ordering by day and then id gives the rows a fixed order, on which the digest depends.
std::vector<DrillLine> drillLines(pg_conn* conn, const std::string& company, const Ledger& ledger, const std::string& from,
                                  const std::string& to) {
  // The same counting vouchers as the statement reading; a voucher's party is its party ledger, and the
  // number of Sundry Debtors or Creditors ledgers on its lines tells a voucher that names several apart.
  static const char* const kSql =
      "SELECT v.voucher_day, v.row->>'voucher_guid', coalesce(v.row->>'voucher_type', ''),"
      " coalesce(v.row->>'voucher_number', ''), coalesce(v.row->>'party_ledger_name', ''), sum(l.line_paise)::bigint::text"
      " FROM books_stored($1, 'vouchers') v JOIN books_stored($1, 'voucher_ledger_entries') l ON"
      "  l.line_ledger = $4 AND l.scope = v.key"
      " WHERE v.voucher_day >= $2 AND v.voucher_day <= $3"
      " GROUP BY 1, 2, 3, 4, 5, v.id ORDER BY 1, v.id";
  std::vector<DrillLine> out;
  for (const TextRow& r : textRows(conn, kSql, {company, from, to, ledger.name})) {
    // The sum arrives as text and is read as whole paise, so no fraction or rounding enters here.
    const Paise p = std::strtoll(r[5].value_or("0").c_str(), nullptr, 10);
    // The sign is turned for ledgers outside the income lines, so a stored sum of -700 on an
    // expense ledger becomes an expense of 700. The last value is 0 when the voucher names no
    // party and 1 when it names one.
    out.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""),
                   incomeLine(ledger.line) ? p : -p, r[4].value_or("").empty() ? 0 : 1});
  }
  return out;
}

// Makes a fingerprint of the lines of both periods. It covers voucher guid, day and amount, so an
// edit to a voucher's type, number or party alone leaves it unchanged. The order of the lines
// counts too.
std::string digestOf(const std::vector<DrillLine>& now, const std::vector<DrillLine>& before) {
  std::string text;
  for (const auto* lines : {&now, &before}) {
    for (const DrillLine& l : *lines) text += l.voucherGuid + '|' + l.day + '|' + std::to_string(l.amount) + '\n';
    // The divider marks where a period ends; without it, a line moving from the end of one list to
    // the start of the other would give the same text.
    text += "--\n";
  }
  return "lines-" + QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().left(32).toStdString();
}

// Chooses the key that groups lines by party. A ledger guid is preferred; a name with no ledger or
// no guid in the chart gets a key such as "name:Cash" and still counts as resolved. Lines with no
// party share the one key "unresolved".
PartyOf partyOf(const Chart& chart, const DrillLine& l) {
  if (l.party.empty()) return {"unresolved", "Entries without a party", "unresolved"};
  const Ledger* p = chart.find(l.party);
  return {p && !p->guid.empty() ? p->guid : "name:" + l.party, l.party, "resolved"};
}

Json voucherJson(const DrillLine& l) {
  return {{"voucher_guid", l.voucherGuid}, {"voucher_type", l.voucherType}, {"voucher_number", l.voucherNumber},
          {"date", l.day}, {"amount", moneyText(l.amount)}};
}

// A period of one party's lines: months when it runs past one month, else its vouchers.
Json periodJson(const std::string& key, const std::string& label, const std::string& from, const std::string& to,
                const std::vector<const DrillLine*>& lines) {
  Paise total = 0;
  for (const DrillLine* l : lines) total += l->amount;
  // Compares the yyyymm part, not the number of days: 20240131 to 20240201 is shown by month,
  // while 20240101 to 20240131 is not.
  const bool months = from.substr(0, 6) != to.substr(0, 6);
  Json period{{"key", key}, {"label", label}, {"from_date", from}, {"to_date", to}, {"amount", moneyText(total)},
              {"voucher_count", lines.size()}, {"show_months", months}, {"months", Json::array()}, {"vouchers", Json::array()}};
  if (!months) {
    // The cap limits just the vouchers listed; the amount and voucher_count above still cover
    // every line.
    for (const DrillLine* l : lines)
      if (period["vouchers"].size() < kMaxDrillVouchers) period["vouchers"].push_back(voucherJson(*l));
    return period;
  }
  // Starts from the first of the month so that stepping by a month cannot skip a short one, as it
  // could from the 31st.
  for (QDate first(dayOf(from).year(), dayOf(from).month(), 1); ymdOf(first) <= to; first = first.addMonths(1)) {
    const std::string m = ymdOf(first).substr(0, 6);
    const QDate last(first.year(), first.month(), first.daysInMonth());
    // The outer months are cut to the asked dates. For 20240415 to 20240520, April runs from
    // 20240415 to 20240430 and May from 20240501 to 20240520.
    Json month{{"key", m}, {"label", monthLabel(m + "01")}, {"from_date", std::max(from, ymdOf(first))},
               {"to_date", std::min(to, ymdOf(last))}, {"vouchers", Json::array()}};
    Paise sum = 0;
    size_t count = 0;
    for (const DrillLine* l : lines) {
      if (l->day.substr(0, 6) != m) continue;
      sum += l->amount;
      ++count;
      if (month["vouchers"].size() < kMaxDrillVouchers) month["vouchers"].push_back(voucherJson(*l));
    }
    // Months without a line are left out, so the list can have gaps.
    if (count == 0) continue;
    month["amount"] = moneyText(sum);
    month["voucher_count"] = count;
    period["months"].push_back(std::move(month));
  }
  return period;
}

}  // namespace profit_books

namespace cloud_standin {

namespace pb = profit_books;
using stored_rows::TextRow;
using stored_rows::textRows;

// Answers one ledger's drill. The party and voucher keys are optional, and a voucher is looked for
// just when a party is given. The dates and keys are echoed in the reply, with null for what was
// not asked, and voucher_guid stays null until the voucher is found.
Json profitLedgerDrill(pg_conn* conn, const Json& request, const ProfitDrillSwitches& sw) {
  const pb::Period p = pb::periodOf(request);
  // Either earlier date alone is enough to ask for a comparison.
  const bool compare = !json::textOf(request, "previous_from_date").isEmpty() || !json::textOf(request, "previous_to_date").isEmpty();
  const pb::Period earlier = compare ? pb::periodOf(request, "previous_from_date", "previous_to_date") : pb::Period{};
  const std::string ledgerGuid = json::toStd(json::textOf(request, "ledger_guid"));
  const std::string partyKey = json::toStd(json::textOf(request, "party_key"));
  const std::string fingerprint = json::toStd(json::textOf(request, "source_fingerprint"));
  const std::string voucher = json::toStd(json::textOf(request, "voucher_guid"));
  const pb::Chart chart(conn, p.company);
  const pb::Ledger* ledger = chart.byGuid(ledgerGuid);
  Json reply{{"company_guid", p.company}, {"ledger_guid", ledgerGuid}, {"from_date", p.from}, {"to_date", p.to},
             {"previous_from_date", compare ? Json(earlier.from) : Json()}, {"previous_to_date", compare ? Json(earlier.to) : Json()},
             {"party_key", partyKey.empty() ? Json() : Json(partyKey)}, {"voucher_guid", Json()}};
  // An unknown ledger and one with no profit line get the same answer, with empty lists so that
  // the reply keeps its main keys.
  if (!ledger || ledger->line.empty()) {
    reply["state"] = "unavailable";
    reply["reason"] = "This ledger is not on the profit statement.";
    reply["source_fingerprint"] = "";
    reply["parties"] = Json::array();
    reply["periods"] = Json::array();
    return reply;
  }
  // The parties below hold pointers into these two lists, so both must stay alive and unchanged
  // until the periods are built.
  const std::vector<pb::DrillLine> now = pb::drillLines(conn, p.company, *ledger, p.from, p.to);
  const std::vector<pb::DrillLine> before =
      compare ? pb::drillLines(conn, p.company, *ledger, earlier.from, earlier.to) : std::vector<pb::DrillLine>{};
  // Taken over the whole ledger before any party is picked, so opening a party with the same dates
  // gives the same fingerprint as the ledger view.
  reply["source_fingerprint"] = sw.changedFingerprint ? std::string("lines-changed") : pb::digestOf(now, before);
  const bool income = pb::incomeLine(ledger->line);
  struct Party {
    pb::PartyOf who;
    pb::Paise now = 0, before = 0;
    std::vector<const pb::DrillLine*> nowLines, beforeLines;
  };
  std::map<std::string, Party> parties;
  std::vector<std::string> order;
  pb::Paise total = 0, totalBefore = 0;
  // Current lines go first, so parties are met in the order of the main period, followed by those
  // found just in the earlier one.
  for (const auto& [lines, current] : {std::pair{&now, true}, {&before, false}})
    for (const pb::DrillLine& l : *lines) {
      const pb::PartyOf who = pb::partyOf(chart, l);
      auto [it, fresh] = parties.try_emplace(who.key, Party{who});
      if (fresh) order.push_back(who.key);
      (current ? it->second.now : it->second.before) += l.amount;
      (current ? it->second.nowLines : it->second.beforeLines).push_back(&l);
      (current ? total : totalBefore) += l.amount;
    }
  // Sorted by the size of the current amount, whatever its sign. Parties with equal amounts, such
  // as those with nothing now, keep the order in which they were met.
  std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
    return pb::absOf(parties[a].now) > pb::absOf(parties[b].now);
  });
  Json rows = Json::array();
  for (const std::string& key : order) {
    const Party& party = parties[key];
    // The filter affects the rows and party_count; the totals sent below remain those of the whole
    // ledger.
    if (!partyKey.empty() && key != partyKey) continue;
    // An expense falling from 900 to 700 has change -200, direction -1 and is favourable; the same
    // fall on an income ledger is not. No change is never favourable.
    const pb::Paise change = party.now - party.before;
    rows.push_back({{"party_key", key}, {"party", party.who.name}, {"identity_status", party.who.status},
                    {"now", pb::moneyText(party.now)}, {"before", pb::moneyText(party.before)}, {"change", pb::moneyText(change)},
                    {"direction", change > 0 ? 1 : change < 0 ? -1 : 0}, {"favourable", income ? change > 0 : change < 0}});
  }
  reply["state"] = "available";
  // The switch sends a number where text is usual: 12345 paise becomes 123.45.
  reply["now"] = sw.nowAsNumber ? Json(double(total) / 100.0) : Json(pb::moneyText(total));
  reply["before"] = pb::moneyText(totalBefore);
  reply["change"] = pb::moneyText(total - totalBefore);
  reply["party_count"] = rows.size();
  reply["field_info"] = {
      {"amounts", "Amounts are what each voucher booked to this ledger, in the direction of its profit line."},
      {"parties", "A voucher's party is the party ledger it names; entries without one are kept together."}};
  Json periods = Json::array();
  if (!partyKey.empty()) {
    const auto it = parties.find(partyKey);
    // The ledger's totals stay in the reply, while the party rows and periods are empty.
    if (it == parties.end()) {
      reply["state"] = "unavailable";
      reply["reason"] = "This party has no entries on this ledger in these dates.";
    } else {
      periods.push_back(pb::periodJson("now", "Main period", p.from, p.to, it->second.nowLines));
      if (compare) periods.push_back(pb::periodJson("before", "Comparison period", earlier.from, earlier.to, it->second.beforeLines));
      if (!voucher.empty()) {
        // Searches the full lines of both periods and not the capped lists, so a voucher beyond
        // the cap is still found. When it is not found the periods are sent all the same, under an
        // unavailable state.
        bool found = false;
        for (const auto* lines : {&it->second.nowLines, &it->second.beforeLines})
          for (const pb::DrillLine* l : *lines) found = found || l->voucherGuid == voucher;
        if (found) reply["voucher_guid"] = voucher;
        else {
          reply["state"] = "unavailable";
          reply["reason"] = "This voucher is no longer among these entries.";
        }
      }
    }
  }
  reply["parties"] = std::move(rows);
  reply["periods"] = std::move(periods);
  // These switches come last so that nothing afterwards overwrites the altered values.
  if (sw.wrongEcho) reply["to_date"] = pb::dayBefore(p.to);
  if (sw.strayVoucher) reply["voucher_guid"] = "stray-voucher";
  (void)fingerprint;  // the program compares it: a changed digest is for it to refuse
  return reply;
}

// Compares running expenses ledger by ledger with an earlier period, the same dates one year
// before unless the request names others.
Json profitExpenses(pg_conn* conn, const Json& request, const ProfitDrillSwitches& sw) {
  const pb::Period p = pb::periodOf(request);
  const bool asked = !json::textOf(request, "previous_from_date").isEmpty() || !json::textOf(request, "previous_to_date").isEmpty();
  // Going back a year from 29 February lands on 28 February, so 20240229 becomes 20230228.
  pb::Period earlier = asked ? pb::periodOf(request, "previous_from_date", "previous_to_date")
                             : pb::Period{p.company, pb::ymdOf(pb::dayOf(p.from).addYears(-1)), pb::ymdOf(pb::dayOf(p.to).addYears(-1))};
  pb::Reader reader(conn, p.company);
  Json reply{{"company_guid", p.company}, {"from_date", p.from}, {"to_date", p.to},
             {"previous_from_date", earlier.from}, {"previous_to_date", earlier.to}};
  // Just the last day of the main period is tested, and an empty end of books skips the test.
  if (!reader.end().empty() && p.to > reader.end()) {
    reply["state"] = "unavailable";
    reply["reason_code"] = "after_books";
    reply["books_end_ymd"] = reader.end();
    reply["reason"] = "The books end before the last day asked.";
    return reply;
  }
  const auto [cur, prev] = reader.answers(p, earlier);
  struct Row {
    std::string guid, label;
    pb::Paise current = 0, previous = 0;
  };
  std::map<std::string, Row> byName;
  std::vector<std::string> names;
  // A ledger found in either period gets a row, so an expense that has stopped still shows with a
  // current amount of zero. Its guid comes from the first entry met.
  for (const auto& [answer, current] : {std::pair{&cur, true}, {&prev, false}})
    for (const Json& r : (*answer)["lists"].value("running_expenses", Json::array())) {
      const std::string name = r.value("ledger_name", "");
      auto [it, fresh] = byName.try_emplace(name, Row{r.value("ledger_guid", ""), name});
      if (fresh) names.push_back(name);
      (current ? it->second.current : it->second.previous) += pb::paiseOfText(r.value("amount", "0"));
    }
  pb::Paise total = 0, totalBefore = 0, largest = 0, widest = 0, rises = 0;
  for (const auto& [name, r] : byName) {
    total += r.current;
    totalBefore += r.previous;
    // The two bar scales use absolute sizes, so a large fall or a negative amount can set the full
    // width. rises adds the increases alone and is the base for choosing leaders.
    largest = std::max(largest, pb::absOf(r.current));
    widest = std::max(widest, pb::absOf(r.current - r.previous));
    if (r.current > r.previous) rises += r.current - r.previous;
  }
  const pb::Paise trade = pb::figureOf(cur, "sales") + pb::figureOf(cur, "direct_income");
  const pb::Paise tradeBefore = pb::figureOf(prev, "sales") + pb::figureOf(prev, "direct_income");
  // Needs the totals from the loop above, since each share is a part of total; when total is not
  // positive the share is null. An unchanged ledger carries no booked_direction at all.
  const auto rowJson = [&](const Row& r, pb::Paise barOf, pb::Paise whole) {
    const pb::Paise change = r.current - r.previous;
    Json j{{"ledger_guid", r.guid}, {"label", r.label}, {"current", pb::moneyText(r.current)}, {"previous", pb::moneyText(r.previous)},
           {"change", pb::moneyText(change)}, {"bar_fraction", whole == 0 ? 0.0 : double(pb::absOf(barOf)) / double(whole)},
           {"share", total > 0 ? pb::percentOf(r.current, total) : Json()}};
    if (change != 0) j["booked_direction"] = change > 0 ? "up" : "down";
    // Changes a share that is present and leaves a null one as it is.
    if (sw.shareOver100 && j["share"].is_string()) j["share"] = "140.00";
    return j;
  };
  std::vector<Row> byChange, byAmount;
  for (const std::string& n : names) byChange.push_back(byName[n]), byAmount.push_back(byName[n]);
  // Signed order puts the largest rise first and the largest fall last, though every ledger stays
  // in the list.
  std::stable_sort(byChange.begin(), byChange.end(), [](const Row& a, const Row& b) { return a.current - a.previous > b.current - b.previous; });
  std::stable_sort(byAmount.begin(), byAmount.end(), [](const Row& a, const Row& b) { return a.current > b.current; });
  Json increases = Json::array(), largestRows = Json::array(), leaders = Json::array();
  pb::Paise led = 0;
  for (const Row& r : byChange) {
    increases.push_back(rowJson(r, r.current - r.previous, widest));
    const pb::Paise rise = r.current - r.previous;
    // Leaders are taken until they cover at least half of all rises, with three at most. For rises
    // of 400, 300, 200 and 100, half is 500: 400 falls short, 300 brings it to 700, and the third
    // is not taken.
    if (rise > 0 && leaders.size() < 3 && led * 2 < rises) {
      leaders.push_back({{"ledger_guid", r.guid}, {"label", r.label}, {"change", pb::moneyText(rise)}});
      led += rise;
    }
  }
  for (const Row& r : byAmount) largestRows.push_back(rowJson(r, r.current, largest));
  // Takes up to three rows from a list already sorted, so it must run after the lists are filled.
  const auto top = [](const Json& rows) {
    Json out = Json::array();
    for (size_t i = 0; i < rows.size() && i < 3; ++i) out.push_back(rows[i]);
    return out;
  };
  reply["state"] = "available";
  // Each share is measured against trade of its own period and is null when that trade is zero or
  // negative.
  reply["hero"] = {{"current", pb::moneyText(total)}, {"previous", pb::moneyText(totalBefore)}, {"change", pb::moneyText(total - totalBefore)},
                   {"current_share", trade > 0 ? pb::percentOf(total, trade) : Json()},
                   {"previous_share", tradeBefore > 0 ? pb::percentOf(totalBefore, tradeBefore) : Json()}};
  // other_change is whatever the leaders do not explain and may be negative: a total change of 600
  // with leaders of 700 leaves -100.
  reply["insight"] = {{"leaders", leaders}, {"amount", pb::moneyText(led)}, {"other_change", pb::moneyText(total - totalBefore - led)}};
  reply["increases"] = increases;
  reply["top_increases"] = top(increases);
  reply["largest"] = largestRows;
  reply["top_largest"] = top(largestRows);
  // Counts every ledger listed, including those that fell or did not change.
  reply["count"] = increases.size();
  reply["adjustments"] = cur["running_expense_evidence"].value("adjustments", Json::array());
  reply["info"] = {{"scope", "Running expenses: indirect expenses other than depreciation, interest, bank charges and income tax."},
                   {"adjustments", "Amounts already in cost of sales are kept out so that nothing is counted twice."},
                   {"adjustment_notice", "Some expenses were moved from cost of sales; the change counts them once."},
                   {"shares", "Shares of sales are of sales and direct income of the same period."}};
  reply["notes"] = Json::array();
  if (sw.wrongEcho) reply["to_date"] = pb::dayBefore(p.to);
  return reply;
}

}  // namespace cloud_standin
