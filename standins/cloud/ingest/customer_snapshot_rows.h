/*
 * Reads one customer's books in a single pass and holds them in memory for the section builders
 * declared below. Building a Customer loads the ledgers, finds the one with the asked GUID, then
 * attaches its vouchers with their lines and items; the builders take that object with a Request
 * and return JSON. Money is whole paise throughout, debit negative and credit positive, and days
 * are yyyyMMdd texts, so plain string comparison orders them. Undone and Receipts hold bare
 * pointers into Customer::vouchers, so the Customer must outlive them and its voucher list must
 * not change meanwhile.
 */
#pragma once
// One customer's snapshot rows: the customer's books as one read holds them, the request, and the sections
// the snapshot, ledger, summary and history answers build from them.
#include "core/json.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/request_fields.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/customer_snapshot_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace customer_snapshot_rows {

using cloud_standin::IngestRefusalError;
using Paise = std::int64_t;
std::string textOf(const Json& request, const char* key);
using request_fields::calendarDayOf;
int limitOf(const Json& request, const char* key, int fallback);
using stored_rows::moneyText;
std::string percent(Paise part, Paise whole);

// `row` keeps the stored ledger row whole, because closing() reads opening_balance from it later.
struct LedgerRow {
  std::string name, guid, parent;
  Json row;
};

struct Line {
  std::string ledger;
  Paise paise = 0;  // debit negative
};

struct Item {
  std::string name, qty, rate;
  std::string key;  // the stock item's GUID; its name for an item not uploaded as a master
  Paise paise = 0;  // as stored: a credit up
};

// `base` is what the class tests compare, while `type` is the name shown in answers. `party`
// decides whether a voucher's sales belong to this customer.
struct Voucher {
  std::string key, day, number, type, base, narration, party;
  std::vector<Line> lines;
  std::vector<Item> items;
  // Summed over every line on the customer's ledger, as a voucher may carry several: a bill of
  // 500.00 gives -50000, a receipt of 300.00 gives 30000.
  Paise mine = 0;  // the customer's own lines
};
extern const char* const kLinesSql;
extern const char* const kItemsSql;
bool moneyGroup(const books_model::Books& m, const std::string& parent);
std::string undoneBy(const Voucher& v, bool touchesMoney);

struct Customer {
  books_model::Books model;
  std::map<std::string, LedgerRow> ledgers;  // by name
  std::map<std::string, std::string> nameByGuid;
  // Points into `ledgers`, so a copy of this object would still point into the original's map. It
  // stays null when the GUID is not found, and the methods below that read it do not check.
  const LedgerRow* me = nullptr;
  std::vector<Voucher> vouchers;  // the customer's, to the day

  // Throws through refuseGroupLoop when the company's groups form a loop. An unknown GUID does not
  // throw: the caller must test `me` before anything else.
  Customer(pg_conn* conn, const std::string& company, const std::string& guid, const std::string& to)
      : model(conn, company) {
    books_model::refuseGroupLoop(conn, company);
    for (const Json& r : stored_rows::jsonRows(conn, "SELECT to_jsonb(x) FROM (" "SELECT DISTINCT ON (name) name,"
                                               " coalesce(ledger_guid, '') AS guid, parent, row FROM books_ledgers($1)"
                                               " WHERE name IS NOT NULL ORDER BY name, id DESC) x",
                                               {company})) {
      // The row is moved into the map only after its name and GUID have been used for the lookup
      // by GUID.
      LedgerRow l{stored_rows::text(r, "name"), stored_rows::text(r, "guid"), stored_rows::text(r, "parent"),
                  r.contains("row") ? r["row"] : Json::object()};
      nameByGuid[l.guid] = l.name;
      ledgers[l.name] = std::move(l);
    }
    const auto it = nameByGuid.find(guid);
    // Leaves `me` null and `vouchers` empty.
    if (it == nameByGuid.end()) return;
    me = &ledgers.at(it->second);
    std::map<std::string, size_t> byKey;
    for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kLinesSql, {company, me->name, to})) {
      const std::string key = r[0].value_or("");
      // Only the last voucher's key is compared, so the query has to return a voucher's lines next
      // to each other. Rows with keys A, A, B make two vouchers, A with two lines.
      if (vouchers.empty() || vouchers.back().key != key) {
        byKey[key] = vouchers.size();
        vouchers.push_back({key, r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""),
                            r[5].value_or(""), r[6].value_or(""), {}, {}, 0});
      }
      Line line{r[7].value_or(""), std::strtoll(r[8].value_or("0").c_str(), nullptr, 10)};
      if (line.ledger == me->name) vouchers.back().mine += line.paise;
      vouchers.back().lines.push_back(std::move(line));
    }
    // This query is not given the `to` day, so it may return items of vouchers that were not
    // loaded; those find no entry in `byKey` and are skipped.
    for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kItemsSql, {company, me->name})) {
      const auto at = byKey.find(r[0].value_or(""));
      if (at == byKey.end()) continue;
      const Json row = json::parse(QByteArray::fromStdString(r[4].value_or("{}")));
      const auto guid = row.find("stock_item_guid");
      std::string key = guid != row.end() && guid->is_string() ? guid->get<std::string>() : std::string();
      if (key.empty()) key = r[1].value_or("");
      vouchers[at->second].items.push_back(
          {r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), std::move(key), stored_rows::paise(row, "amount")});
    }
  }

  // True when the ledger's direct parent is the group or the model places that parent under it. A
  // ledger missing from the map is under nothing.
  bool under(const std::string& ledger, const char* group) const {
    const auto it = ledgers.find(ledger);
    return it != ledgers.end() && (it->second.parent == group || model.under(it->second.parent, group));
  }
  bool moneyLedger(const std::string& ledger) const {
    const auto it = ledgers.find(ledger);
    return it != ledgers.end() && moneyGroup(model, it->second.parent);
  }
  // Whether a voucher moves money in or out of cash or bank against someone else (contra and own moves left out).
  bool moneyVoucher(const Voucher& v) const {
    // A receipt with a bank line and a customer line counts, as one line is money and one is not.
    // Cash paid into bank has only money lines and does not, nor does a voucher without lines.
    bool money = false, onlyMoney = true;
    for (const Line& l : v.lines) {
      const bool m = moneyLedger(l.ledger);
      money = money || m;
      onlyMoney = onlyMoney && m;
    }
    return money && !onlyMoney && v.base != "Contra";
  }
  // Sales Accounts lines of the customer's sales and credit notes, credit up.
  Paise salesOf(const Voucher& v) const {
    // A voucher made out to another party gives zero even if it has a line on this customer. The
    // voucher's class is not looked at here; figuresOf narrows to sales and credit notes itself.
    if (v.party != me->name) return 0;
    Paise sum = 0;
    for (const Line& l : v.lines)
      if (under(l.ledger, "Sales Accounts")) sum += l.paise;
    return sum;
  }
  Paise netSales(const std::string& from, const std::string& to) const {
    Paise sum = 0;
    for (const Voucher& v : vouchers)
      if (v.day >= from && v.day <= to) sum += salesOf(v);
    return sum;
  }
  Paise closing(const std::string& day) const {
    // Opening balance plus the customer's own lines up to and including the day: -1,000.00, a bill
    // of 500.00 and a receipt of 300.00 give -1,200.00, which he owes. The day must not pass the
    // `to` the Customer was built with, since later vouchers are not loaded.
    Paise p = stored_rows::paise(me->row, "opening_balance");
    for (const Voucher& v : vouchers)
      if (v.day <= day) p += v.mine;
    return p;
  }
};

// A receipt undone later, with what undid it.
struct Undone {
  const Voucher* receipt;
  const Voucher* by;
  std::string kind;
};

// Receipts into cash or bank in the window, and those a later voucher debiting the customer the same amount
// undid (each undoing voucher takes the nearest receipt before it).
struct Receipts {
  std::vector<const Voucher*> counted;
  std::vector<Undone> undone;
  Paise amount = 0;
};
Receipts receiptsOf(const Customer& c, const std::string& from, const std::string& to);
std::pair<double, std::string> quantityOf(const std::string& text);
std::string periodLabel(const std::string& from, const std::string& to);

// An empty compareFrom tells customerSummary that no comparison was chosen, and it then fills in
// the year before.
struct Request {
  std::string company, guid, from, to, compareFrom, compareTo;
  int activityLimit = 2, itemLimit = 2;
  bool loadMovement = false;
  Json selections;
};
Request requestOf(const Json& q);
std::string digitsOf(const std::string& s);
Json identityOf(const Customer& c, const Request& q);
Json sectionOf(const Request& q, const char* basis, const char* state);
Json netSalesOf(const Customer& c, const Request& q);
Json receiptsSection(const Customer& c, const Request& q);
Json closingOf(const Customer& c, const Request& q);
std::string dueDay(const cloud_standin::BookBill& bill);
Json receivablesOf(pg_conn* conn, const Customer& c, const Request& q);
Json topItemsOf(const Customer& c, const Request& q);
Json entryOf(const Voucher& v, const std::string& company);
Json activityOf(const Customer& c, const Request& q);
Json lastSaleOf(const Customer& c, const Request& q);
Json movementOf(pg_conn* conn, const Customer& c, const Request& q);
Json comparisonOf(const Customer& c, const Request& q);
Json supplierActivityOf(const Customer& c, const Request& q);
Json snapshot(pg_conn* conn, const Json& request, const cloud_standin::CustomerSnapshotSwitches& sw);
Json ledger(pg_conn* conn, const Json& request);
Json customerSummary(pg_conn* conn, const Json& request);
Json metricHistory(pg_conn* conn, const Json& request);

}  // namespace customer_snapshot_rows
