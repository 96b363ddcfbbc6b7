/*
 * Builds the profit dashboard reply for one company, with the asked period set beside an earlier
 * one. One reader serves the whole request: it answers the asked period, the months are derived
 * from that answer, and then it answers the earlier period. The helpers for the bridge and the
 * largest expenses work purely on those two answers, while the beginning of the books is looked up
 * in the database. Amounts are added as paise and become text on their way into the JSON. The
 * sections are built separately, each with its own dates, and joined at the end.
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

// Gives the first day of the books as eight digits, or an empty string when neither the company
// row nor the vouchers supply one. Keeping just the digits makes 2024-04-01 and 20240401 come out
// alike, as 20240401.
std::string booksBegin(pg_conn* conn, const std::string& company) {
  std::string begins;
  for (const TextRow& r : textRows(conn, "SELECT row->>'starting_from' FROM ingest_companies WHERE company_guid = $1", {company}))
    for (const char c : r[0].value_or(""))
      if (c >= '0' && c <= '9') begins += c;
  // A missing row, a null or a partial date does not give exactly eight digits, and the earliest
  // voucher day is used instead.
  if (begins.size() == 8) return begins;
  // Over no vouchers min gives null, which coalesce turns into the empty string that callers test
  // for.
  const auto first = textRows(conn,
                              "SELECT coalesce(min(voucher_day), '') FROM books_stored($1, 'vouchers')"
                              " WHERE voucher_day IS NOT NULL",
                              {company});
  return first.empty() ? std::string() : first[0][0].value_or("");
}

Json listingOf(const char* id, const char* wording, const char* basis, const char* destination) {
  return Json{{"id", id}, {"wording", wording}, {"family", "Profit"}, {"basis_line", basis}, {"state", "live"},
              {"destination", destination}};
}

// The four drivers of net profit's change, an "other" driver taking what they leave, so the effects add up to it.
Json bridgeOf(const Json& cur, const Json& prev) {
  // Both answers must come from the same kind of reading, since every effect below is a difference
  // between a figure and its namesake.
  const Paise curTrade = headOf(cur, "trade_income"), prevTrade = headOf(prev, "trade_income");
  const Paise curGross = figureOf(cur, "gross_profit"), prevGross = figureOf(prev, "gross_profit");
  // The volume effect is the change in trade income at the earlier gross margin. If trade goes
  // from 1000 to 1200 and gross profit from 400 to 450, volume is 200 * 400 / 1000 = 80 and the
  // margin driver takes 50 - 80 = -30. With no earlier trade there is no margin to apply, so
  // volume takes the whole gross change and the margin driver is zero.
  const Paise volume = prevTrade == 0 ? curGross - prevGross
                                      : Paise(std::llround(double(curTrade - prevTrade) * double(prevGross) / double(prevTrade)));
  const Paise change = figureOf(cur, "net_profit") - figureOf(prev, "net_profit");
  // Costs are subtracted the other way round, earlier less current, so that a positive effect
  // means more profit in every row: expenses growing from 300 to 350 give -50.
  std::vector<std::tuple<const char*, const char*, Paise>> drivers{
      {"sales_volume", "Sales and direct income", volume},
      {"gross_margin", "Gross margin", (curGross - prevGross) - volume},
      {"running_expenses", "Running expenses", figureOf(prev, "running_expenses") - figureOf(cur, "running_expenses")},
      {"finance_cost", "Interest and bank charges", figureOf(prev, "finance_cost") - figureOf(cur, "finance_cost")}};
  Paise explained = 0;
  for (const auto& d : drivers) explained += std::get<2>(d);
  // The row is added just when something is left over, so a fully explained change has four
  // drivers and no zero "other".
  if (change != explained) drivers.emplace_back("other", "Depreciation, other income and tax", change - explained);
  Paise largest = 0;
  // Fractions are measured against the largest effect in either direction. Effects of 80 and -30
  // give 1.0 and 0.375, and the sign is told by the direction alone.
  for (const auto& d : drivers) largest = std::max(largest, absOf(std::get<2>(d)));
  Json bridge = Json::array();
  for (const auto& [head, label, effect] : drivers)
    bridge.push_back({{"head", head},
                      {"label", label},
                      {"direction", effect > 0 ? "raised_profit" : effect < 0 ? "lowered_profit" : "unchanged"},
                      {"effect_on_net_profit", moneyText(effect)},
                      {"magnitude_fraction", largest == 0 ? 0.0 : double(absOf(effect)) / double(largest)}});
  return bridge;
}

// The indirect expense ledgers of the current period by amount, largest first, with the earlier amount beside.
Json topLargest(const Json& cur, const Json& prev) {
  struct Row {
    std::string guid, name;
    Paise current = 0, previous = 0;
  };
  // Keyed by ledger name, so amounts of one ledger that occur more than once are added into a
  // single row.
  std::map<std::string, Row> byName;
  for (const char* line : {"running_expenses", "depreciation", "interest", "finance_charges_and_other", "income_tax"}) {
    for (const Json& r : cur["lists"].value(line, Json::array())) {
      Row& row = byName[r.value("ledger_name", "")];
      row.guid = r.value("ledger_guid", "");
      row.name = r.value("ledger_name", "");
      row.current += paiseOfText(r.value("amount", "0"));
    }
    // The lookup uses find and not the index operator, which would insert a row for a ledger that
    // has no current entry.
    for (const Json& r : prev["lists"].value(line, Json::array()))
      if (const auto it = byName.find(r.value("ledger_name", "")); it != byName.end()) it->second.previous += paiseOfText(r.value("amount", "0"));
  }
  std::vector<Row> rows;
  // Rows whose current total is zero or negative are dropped, which also keeps the divisor of the
  // bars above zero.
  for (auto& [name, row] : byName)
    if (row.current > 0) rows.push_back(row);
  // The map hands rows over in name order and the sort is stable, so equal amounts stay in name
  // order.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.current > b.current; });
  if (rows.size() > 5) rows.resize(5);
  Json out = Json::array();
  // Bars are relative to the first row: with 1200 on top, a ledger of 300 gets 0.25.
  for (const Row& r : rows)
    out.push_back({{"ledger_guid", r.guid}, {"label", r.name}, {"current", moneyText(r.current)}, {"previous", moneyText(r.previous)},
                   {"bar_fraction", rows.front().current == 0 ? 0.0 : double(r.current) / double(rows.front().current)}});
  return out;
}

}  // namespace profit_books

namespace cloud_standin {

namespace pb = profit_books;
using stored_rows::TextRow;
using stored_rows::textRows;

Json profitDashboard(pg_conn* conn, const Json& request, const ProfitDashboardSwitches& sw) {
  const pb::Period p = pb::periodOf(request);
  const pb::Period earlier = pb::earlierPeriodOf(request, p);
  // One chart and one reading of each period: the statement, the months and the comparison share them.
  pb::Reader reader(conn, p.company);
  const Json cur = reader.answer(p, reader.movements(p));
  // The months first, while the reader holds the period's reading.
  Json monthly = monthlyOf(reader, p, cur, GrowthSwitches{});
  // Needed even when the comparison turns out unavailable, because the expenses section shows
  // earlier amounts in either case.
  const Json prev = reader.answer(earlier);
  const Json scope{{"company_guid", p.company}, {"from_date", p.from}, {"to_date", p.to}};
  const Json compared{{"company_guid", p.company},        {"from_date", p.from},          {"to_date", p.to},
                      {"previous_from_date", earlier.from}, {"previous_to_date", earlier.to}};

  Json period = scope;
  period["state"] = "available";
  // The statement's other_income is sent here under the key indirect_income; the remaining keys
  // match their source.
  period["figures"] = {{"sales", cur["figures"]["sales"]},
                       {"direct_income", cur["figures"]["direct_income"]},
                       {"opening_stock", cur["figures"]["opening_stock"]},
                       {"closing_stock", cur["figures"]["closing_stock"]},
                       {"gross_profit", cur["figures"]["gross_profit"]},
                       {"indirect_income", cur["figures"]["other_income"]},
                       {"indirect_expenses", cur["figures"]["indirect_expenses"]},
                       {"net_profit", cur["figures"]["net_profit"]}};
  period["percent_of_trade_income"] = cur["percent_of_trade_income"];
  period["note_items"] = cur["note_items"];
  period["notes"] = Json::array();

  monthly.erase("info");
  // With this switch the first month's answer claims to run to the end of the whole period.
  if (sw.monthAnswerToPeriodEnd && !monthly["months"].empty()) monthly["months"][0]["answer"]["to_date"] = p.to;

  const std::string begins = pb::booksBegin(conn, p.company);
  Json comparison = compared;
  // Dates are eight-digit text, so comparing strings compares days. An earlier period from
  // 20230401 against books beginning 20230615 is refused, even though part of it lies inside the
  // books.
  if (!begins.empty() && earlier.from < begins) {
    comparison["state"] = "unavailable";
    comparison["reason"] = "The books begin on " + pb::dayOf(begins).toString(QStringLiteral("d MMM yyyy")).toStdString() +
                           "; choose an earlier period inside them to compare profit.";
  } else {
    const pb::Paise change = pb::figureOf(cur, "net_profit") - pb::figureOf(prev, "net_profit");
    // Passes on just the texts of notes of kind below_zero, kept apart for each period.
    const auto notesOf = [](const Json& answer) {
      Json out = Json::array();
      for (const Json& n : answer.value("note_items", Json::array()))
        if (n.value("kind", "") == "below_zero") out.push_back(n.value("text", ""));
      return out;
    };
    comparison["state"] = "available";
    comparison["net_profit_change"] = pb::moneyText(change);
    comparison["current_net_profit"] = cur["figures"]["net_profit"];
    comparison["previous_net_profit"] = prev["figures"]["net_profit"];
    comparison["notes"] = Json::array();
    comparison["current_notes"] = notesOf(cur);
    comparison["previous_notes"] = notesOf(prev);
    comparison["bridge"] = pb::bridgeOf(cur, prev);
    comparison["drills"] = {{"running_expenses", {{"adjustments", Json::array()}}}};
  }
  Json expenses = compared;
  expenses["state"] = "available";
  expenses["top_largest"] = pb::topLargest(cur, prev);
  // Moves the section's earlier start back one day, so that it disagrees with the dates of the
  // reply around it.
  if (sw.sectionOfOtherPeriod) expenses["previous_from_date"] = pb::ymdOf(pb::dayOf(earlier.from).addDays(-1));

  Json reply = compared;
  // Removes the dates from the outer reply alone; the comparison and expenses sections hold their
  // own copies.
  if (sw.previousDatesMissing) {
    reply.erase("previous_from_date");
    reply.erase("previous_to_date");
  }
  reply["state"] = "available";
  // The sections are moved, not copied, so they must be finished by this point.
  reply["period"] = std::move(period);
  reply["monthly"] = std::move(monthly);
  reply["comparison"] = std::move(comparison);
  reply["expenses"] = std::move(expenses);
  reply["questions"] = {
      {"statement", pb::listingOf("profit.statement", "What profit did we make?", "The period's booked profit statement.", "built_profit_question")},
      {"monthly", pb::listingOf("profit.monthly_trend", "How did profit move month by month?",
                                "Each month's own profit statement, with the stock at its start and end.", "built_profit_monthly")},
      {"expenses", pb::listingOf("profit.expenses", "Which expenses took my profit?", "Indirect expenses against the earlier period.",
                                 "built_profit_expenses")},
      {"growth", pb::listingOf("profit.growth_together", "Did profit grow with sales?", "Sales and profit growth side by side.",
                               "built_profit_growth_together")},
      {"comparison", pb::listingOf("profit.compare", "How did my profit change?", "Profit comparison", "built_profit_comparison")}};
  reply["info"] = {{"basis", "Profit follows the booked profit statement: sales and direct income less the cost of what was sold "
                             "(purchases and direct expenses with the stock at both ends), then indirect income added and "
                             "indirect expenses taken off. Stock is valued at cost."}};
  return reply;
}

}  // namespace cloud_standin
