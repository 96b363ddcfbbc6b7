/*
 * Walks from a period's net profit to the change in its cash and bank, and lists the vouchers
 * behind one step of that walk. profitCash takes the profit answer and the ledger movements from
 * one Reader, sorts the components into sections and adds them to net profit. profitCashDrill
 * checks that a ledger belongs to the component asked for, then sums its lines by voucher and
 * month. Both work in whole paise and turn amounts to text only for the reply.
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

namespace cloud_standin {

namespace pb = profit_books;
using stored_rows::TextRow;
using stored_rows::textRows;

Json profitCash(pg_conn* conn, const Json& request) {
  const pb::Period p = pb::periodOf(request);
  pb::Reader reader(conn, p.company);
  const Json answer = reader.answer(p);
  // reader.answer(p) has already read this window and kept it, so this returns the same reading
  // without a second query. The reference points into the reader and lasts only until it reads
  // another window.
  const pb::Movements& m = reader.movements(p);
  const pb::Paise opening = pb::figureOf(answer, "opening_stock"), closing = pb::figureOf(answer, "closing_stock");
  pb::Paise moneyChange = 0;
  // The stock change is passed in beside the ledger totals because it comes from the stock ends,
  // not from ledger sums. moneyChange is filled by reference here.
  const std::vector<pb::Component> components = pb::componentsOf(reader.chart(), m.total(), closing - opening, moneyChange);
  const pb::Paise net = pb::figureOf(answer, "net_profit");
  Json sections = Json::array(), bridge = Json::array();
  bridge.push_back({{"id", "profit"}, {"label", "Profit in books"}, {"prefix", ""}, {"amount", pb::moneyText(net)},
                    {"direction", "none"}, {"ledgers", Json::array()}});
  // Builds up net profit plus each section's sum. With a profit of 1,00,000 paise, working at
  // -30,000 and financing at 5,000, it ends at 75,000. The reply sends it apart from money_change,
  // which componentsOf gives.
  pb::Paise reconciled = net;
  for (const char* id : {"working", "investing", "financing", "other"}) {
    Json rows = Json::array();
    pb::Paise sum = 0;
    for (const pb::Component& c : components) {
      if (c.section != id) continue;
      rows.push_back(pb::componentJson(c, opening, closing));
      bridge.push_back(rows.back());
      sum += c.amount;
    }
    if (rows.empty()) continue;
    reconciled += sum;
    sections.push_back({{"id", id}, {"label", pb::sectionLabel(id)}, {"prefix", pb::prefixOf(sum)}, {"amount", pb::moneyText(sum)},
                        {"direction", pb::directionOf(sum)}, {"rows", std::move(rows)}});
  }
  (void)moneyChange;
  return Json{{"state", "available"},
              {"company_guid", p.company},
              {"from_date", p.from},
              {"to_date", p.to},
              {"source_fingerprint", pb::fingerprintOf(conn, p.company)},
              {"profit", answer},
              // The figure beside it is the period's change, not the closing: the label says so.
              {"money_label", "Change in cash and bank"},
              {"money_change", pb::moneyText(moneyChange)},
              {"sections", std::move(sections)},
              {"bridge", std::move(bridge)},
              {"reconciled_total", pb::moneyText(reconciled)},
              {"notes", Json::array({"Profit counts what was earned and spent in the books; money counts what came into and "
                                     "went out of cash and bank.",
                                     "The steps between them are the movements of every other balance sheet ledger, and the "
                                     "change in stock."})}};
}

Json profitCashDrill(pg_conn* conn, const Json& request) {
  const pb::Period p = pb::periodOf(request);
  const std::string ledgerGuid = json::toStd(json::textOf(request, "ledger_guid"));
  const std::string componentId = json::toStd(json::textOf(request, "component_id"));
  const std::string voucher = json::toStd(json::textOf(request, "voucher_guid"));
  const pb::Chart chart(conn, p.company);
  const pb::Ledger* ledger = chart.byGuid(ledgerGuid);
  Json reply{{"company_guid", p.company}, {"from_date", p.from}, {"to_date", p.to},
             {"ledger_guid", ledgerGuid}, {"component_id", componentId},
             {"source_fingerprint", pb::fingerprintOf(conn, p.company)}};
  // An empty or unknown guid gives no ledger. A ledger on a statement line is already inside
  // profit, and a money ledger belongs to the result being explained, so neither is a step.
  if (!ledger || !ledger->line.empty() || ledger->money || pb::slug(ledger->primary) != componentId) {
    reply["state"] = "unavailable";
    reply["reason"] = "This ledger is not part of that step.";
    return reply;
  }
  // Grouping by v.id gives one row per stored voucher: a ledger booked on several lines of a
  // voucher shows their net, and vouchers sharing a guid stay apart.
  static const char* const kSql =
      "SELECT v.voucher_day, v.row->>'voucher_guid', sum(l.line_paise)::bigint::text"
      " FROM books_stored($1, 'vouchers') v JOIN books_stored($1, 'voucher_ledger_entries') l ON"
      "  l.line_ledger = $4 AND l.scope = v.key"
      " WHERE v.voucher_day IS NOT NULL"
      "  AND v.voucher_day >= $2 AND v.voucher_day <= $3"
      " GROUP BY 1, 2, v.id ORDER BY 1, v.id";
  std::map<std::string, std::pair<pb::Paise, Json>> byMonth;
  pb::Paise total = 0;
  bool voucherFound = false;
  for (const TextRow& r : textRows(conn, kSql, {p.company, p.from, p.to, ledger->name})) {
    const std::string day = r[0].value_or(""), guid = r[1].value_or("");
    const pb::Paise amount = std::strtoll(r[2].value_or("0").c_str(), nullptr, 10);
    auto& month = byMonth[day.substr(0, 6)];
    if (month.second.is_null()) month.second = Json::array();
    month.first += amount;
    total += amount;
    // The cap limits the vouchers listed for each month, not the sums: with 250 vouchers in a
    // month, the first 200 by day are listed and the month's amount covers all 250.
    if (month.second.size() < pb::kMaxDrillVouchers)
      month.second.push_back({{"voucher_guid", guid}, {"date", day}, {"amount", pb::moneyText(amount)}});
    // Checked outside the cap, so a voucher left off the list is still confirmed.
    voucherFound = voucherFound || (!voucher.empty() && guid == voucher);
  }
  Json months = Json::array();
  for (const auto& [key, month] : byMonth)
    months.push_back({{"key", key}, {"label", pb::monthLabel(key + "01")}, {"amount", pb::moneyText(month.first)}, {"vouchers", month.second}});
  reply["state"] = "available";
  reply["amount"] = pb::moneyText(total);
  reply["months"] = std::move(months);
  // Only that ledger's own voucher of the window is confirmed.
  if (voucherFound) reply["voucher_guid"] = voucher;
  return reply;
}

}  // namespace cloud_standin
