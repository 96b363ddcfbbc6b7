#pragma once
// The stock margin answers' shared rows: values, decimals, a period's lines and bills as read, and the parts
// the customer, item and godown answers build from them.
#include "core/json.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>

#include <QDate>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace cloud_standin {
struct StockMarginKept;
}  // namespace cloud_standin

namespace stock_margin_rows {

using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
using stored_rows::textRows;
using Paise = std::int64_t;
[[noreturn]] void bad(const std::string& message);
using stored_rows::isYmd;
using stored_rows::dayOf;
using stored_rows::ymdOf;
std::string textArg(const Json& body, const char* key, bool required = true);
std::string dayArg(const Json& body, const char* key);
std::string dayBefore(const std::string& ymd);
std::string decimal(Paise p);
Paise paiseOf(const std::optional<std::string>& t);
std::string closingDay(pg_conn* conn, const char* table, const char* dateField, const std::string& company, const std::string& asOn);
std::string syncedAt(pg_conn* conn, const std::string& company);
extern const char* const kItemClosingSql;
extern const char* const kGodownItemsSql;
extern const char* const kGodownsSql;

struct Valued {
  std::string key, name;
  std::optional<Paise> value;
};
std::vector<Valued> valuedRows(const std::vector<TextRow>& rows);
void putValueState(Json& answer, const std::vector<Valued>& rows, const char* knownKey, bool listed);
Json valuedRow(const char* keyField, const Valued& v);
constexpr const char* kBasis = "bill_date_traded_item_contribution";
extern const char* const kCostRatesSql;
extern const char* const kMarginLinesSql;
extern const char* const kPurchaseLinesSql;

// A plain decimal text as digits and places; none for anything else.
struct Decimal {
  __int128 digits = 0;
  int places = 0;
};
std::optional<Decimal> decimalOf(const std::string& t);
Paise costOf(const Decimal& q, const Decimal& rate);

// Lines of one day, customer and item.
struct Line {
  std::string_view day, customer, customerName, item, itemName;  // the period's texts (PeriodLines::texts)
  Paise value = 0, margin = 0;  // signed: a credit note down; the margin of the costed lines alone
  Paise cost = 0;               // the costed lines' goods cost
  int lines = 0, uncosted = 0;
  __int128 qty = 0;             // net quantity in millionths, signed as the value
  std::uint32_t customerId = 0, itemId = 0;  // the customer's and item's keys numbered in the period (PeriodLines::names)
};

__int128 millionths(const Decimal& d);
std::optional<std::string> revisionOf(pg_conn* conn);

// One item line of a bill as the bills list it. Its texts are the period's own, each kept once.
struct BillLine {
  const std::string* voucher = nullptr;   // the voucher's GUID
  const std::string* number = nullptr;
  const std::string* day = nullptr;
  std::string qty;                        // unsigned, as read
  std::optional<Decimal> quantity;        // the same, read
  const std::string* party = nullptr;     // the voucher's party name
  const std::string* customer = nullptr;  // the party's key (its GUID, else its name)
  const std::string* item = nullptr;      // the item's key (its GUID, else its name)
  const std::string* itemName = nullptr;
  const std::string* itemGuid = nullptr;
  std::uint32_t line = 0;                 // its day, customer and item's Line
  bool credit = false;                    // a credit note
  Paise value = 0;                        // unsigned
};

// A period's lines for every item and customer, kept per revision of the books: the rankings, months and
// splits of one period all read the same lines, and reading them is most of an answer's time.
struct PeriodLines {
  std::vector<Line> lines;
  std::vector<BillLine> bills;  // in bill order: by day, then number
  std::unordered_map<std::string, Decimal> rates;  // each item's cost rate as on the period's end, by its GUID
  std::vector<std::string_view> names;  // the customers' and items' keys by the number the lines give them
  // What the lines and bills point at: one store for each part the period was read in (the parts' days never
  // meet, so a day's text is still kept once), moved whole so that nothing in them moves.
  std::deque<std::deque<std::string>> texts;
};

struct LineCache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const PeriodLines>> byKey;  // company, period and revision
};
using CellsText = std::vector<std::string>;

struct KeptCells {
  std::shared_ptr<const PeriodLines> earlier, current;  // held, so neither's place is another period's while kept
  std::string item, customer;
  std::shared_ptr<const CellsText> cells;
};

}  // namespace stock_margin_rows

namespace cloud_standin {

// What one stand-in keeps between its margin reads: periods' lines per revision of the books, the
// connections a period's reads share out between them, and the comparison cells last written.
struct StockMarginKept {
  stock_margin_rows::LineCache lines;
  stored_rows::SideConnections side;
  std::mutex cellsMutex;
  std::deque<stock_margin_rows::KeptCells> cells;
};

}  // namespace cloud_standin

namespace stock_margin_rows {

using cloud_standin::StockMarginKept;
void command(pg_conn* conn, const std::string& sql);

// A read-only transaction on the connection that sees one snapshot, ended (rolled back) when it goes.
struct ReadTransaction {
  pg_conn* conn;
  explicit ReadTransaction(pg_conn* c) : conn(c) { command(conn, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); }
  ~ReadTransaction() { PQclear(PQexec(conn, "ROLLBACK")); }
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;
};


void readPeriods(pg_conn* conn, const std::string& company, const std::vector<std::pair<std::string, std::string>>& periods,
                 const std::vector<PeriodLines*>& outs, StockMarginKept& kept);

std::vector<std::shared_ptr<const PeriodLines>> periodLines(pg_conn* conn, const std::string& company,
                                                            const std::vector<std::pair<std::string, std::string>>& periods,
                                                            StockMarginKept& kept);

std::shared_ptr<const PeriodLines> periodLines(pg_conn* conn, const std::string& company, const std::string& from,
                                               const std::string& to, StockMarginKept& kept);

std::shared_ptr<const std::vector<Line>> linesOf(const std::shared_ptr<const PeriodLines>& period, const std::string& item = {},
                                                 const std::string& customer = {});
using stored_rows::booksBegin;
Paise estimatedCost(const Decimal& q, Paise purchaseValue, const Decimal& purchaseQty, Paise* ratePaise);

struct Summed {
  Paise margin = 0, value = 0, cost = 0;
  int lines = 0, uncosted = 0;
  void add(const Line& l) {
    lines += l.lines;
    value += l.value;
    margin += l.margin;
    cost += l.cost;
    uncosted += l.uncosted;
  }
  // Two decimals of a share of the net sales: the margin in percent, the bars' fractions.
  static Json share(Paise part, Paise whole, double scale) {
    if (whole <= 0) return nullptr;
    char buf[40];
    std::snprintf(buf, sizeof buf, scale == 100 ? "%.2f" : "%.4f", double(part) / double(whole) * scale);
    return std::string(buf);
  }
  Json summary() const {
    // Complete only when every line has a cost: then the margin is the net sales less the goods cost.
    const bool complete = uncosted == 0 && value > 0;
    const auto fraction = [this](Paise part) {
      return std::clamp(double(part) / double(value), 0.0, 1.0);
    };
    return Json{{"state", "available"},
                {"margin", decimal(margin)},
                {"sales_value", decimal(value)},
                {"net_sales", decimal(value)},
                {"goods_cost", decimal(cost)},
                {"margin_pct", complete ? share(margin, value, 100) : Json(nullptr)},
                {"line_count", lines},
                {"uncosted_lines", uncosted},
                {"estimated_cost_lines", 0},
                {"estimate_caveat", "An estimated cost is the item's last purchase rate before the bill."},
                {"sales_cost_chart", complete ? Json{{"state", "available"}, {"goods_cost_fraction", fraction(cost)},
                                                     {"margin_fraction", fraction(margin)}}
                                              : Json{{"state", "unavailable"}}}};
  }
};
void putHistory(Json& out, const std::string& from, const std::string& begins);

struct Keyed {
  std::string key, name;
  Summed sum;
};
std::vector<Keyed> byKey(const std::vector<Line>& lines, bool byItem);
Json keyedRows(const std::vector<Keyed>& rows, bool byItem);
Json contributionChart(const std::vector<Keyed>& rows);
std::vector<std::pair<std::string, std::string>> monthsOf(const std::string& from, const std::string& to);
Json percentOf(Paise part, Paise whole);
std::optional<Paise> hundredthsOf(Paise part, Paise whole);

// One entry of a ranking or a classification: an item, a customer, or one item of one bill.
struct Entry {
  std::string item, itemName, customer, customerName, voucher, number, day;
  Summed sum;
  bool costed() const { return sum.uncosted == 0; }
};
std::vector<Entry> entriesOf(const std::vector<Line>& lines, bool byItem);
Json entryRow(const Entry& e, const std::string& dim, const std::string& company, const std::string& from, const std::string& to);
bool rateAbove(const Entry& a, const Entry& b);
std::vector<Entry> billEntries(const PeriodLines& period, const std::string& item, const std::string& customer);

// What `cells` holds in an answer whose cells are written apart, as text.
constexpr const char* kCellsMark = "\x01" "cells" "\x01";
void jsonText(std::string& out, std::string_view text);
CellsText changeCells(const std::vector<Line>& earlier, size_t earlierKeys, const std::vector<Line>& current, size_t currentKeys);

std::shared_ptr<const CellsText> keptChangeCells(const std::shared_ptr<const PeriodLines>& earlierPeriod,
                                                 const std::shared_ptr<const PeriodLines>& currentPeriod, const std::vector<Line>& earlier,
                                                 const std::vector<Line>& current, const std::string& item, const std::string& customer,
                                                 StockMarginKept& keptBy);
void putEffects(Json& out, const std::vector<Line>& earlier, size_t earlierKeys, const std::vector<Line>& current, size_t currentKeys);

void putDistribution(Json& out, const std::string& id, const std::string& dim, std::vector<Entry> entries,
                     std::optional<std::int64_t> limit, const std::string& company, const std::string& from, const std::string& to);

void putRateGroups(Json& out, const std::string& dim, const std::vector<Entry>& entries, bool companyWide, bool covered,
                   const std::string& company, const std::string& from, const std::string& to);

}  // namespace stock_margin_rows
