#pragma once
// The final sales answers' shared rows: the ask, the company's sales ledgers, a window's sales read once, and
// the parts the summary, contribution, geography and drill replies build from them.
#include "core/json.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/final_sales_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/cloud/ingest/sales_place_towns.h"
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

namespace final_sales {

using cloud_standin::FinalSalesSwitches;
using cloud_standin::IngestRefusalError;
using stored_rows::jsonRows;
using stored_rows::paise;
using stored_rows::text;
using Paise = std::int64_t;
constexpr std::int64_t kMaxLimit = 5000;
extern const char* const kBasis;
bool isYmd(const std::string& s);
QDate dayOf(const std::string& s);
std::string ymdOf(const QDate& d);
double rupees(Paise p);
double share(Paise part, Paise whole);
std::string lower(std::string s);
std::string reportDate(const std::string& ymd);

struct Ask {
  std::string company, from, to, compareFrom, compareTo, query;
  std::int64_t limit = 3;
  bool currentOnly = false;
};
Ask askOf(const Json& body);

// One sale or credit note of the window as the figures read it.
struct Sale {
  std::string key, date, type, number, party, partyGuid;
  bool creditNote = false;
  Paise sales = 0, gst = 0, other = 0, invoice = 0;
  std::map<std::string, Paise, std::less<>> byLedger;  // Sales Accounts lines
  struct Item {
    std::string guid;
    Paise value = 0;  // a credit note's counts down
  };
  std::map<std::string, Item> byItem;
};

struct Window {
  std::vector<Sale> sales;  // by date, then stored order
  std::map<std::string, Paise, std::less<>> journals;  // Sales Accounts lines of journals without a party, by ledger
  std::string booksEnd;
};

// The ledgers of a company with what the sales reads need of their groups: each name's parent and GUID
// (the last stored of a name), read as texts rather than as whole rows.
class Ledgers {
 public:
  Ledgers(pg_conn* conn, const std::string& company) : books_(conn, company) {
    stored_rows::eachRow(conn,
                         "SELECT coalesce(row->>'name', ''), coalesce(row->>'parent', ''), coalesce(row->>'ledger_guid', '')"
                         " FROM books_stored($1, 'ledgers') ORDER BY id",
                         {company}, [&](const stored_rows::RowView& r) {
                           rows_[std::string(r.text(0))] = Ledger{std::string(r.text(1)), std::string(r.text(2))};
                         });
  }
  bool under(const std::string& ledger, const char* group) const {
    const auto it = rows_.find(ledger);
    return it != rows_.end() && books_.under(it->second.parent, group);
  }
  std::string guid(const std::string& ledger) const {
    const auto it = rows_.find(ledger);
    return it == rows_.end() ? std::string() : it->second.guid;
  }
  const books_model::Books& books() const { return books_; }
  // The names of the ledgers under Sales Accounts.
  std::vector<std::string> salesLedgers() const {
    std::vector<std::string> out;
    for (const auto& [name, ledger] : rows_)
      if (books_.under(ledger.parent, "Sales Accounts")) out.push_back(name);
    return out;
  }

 private:
  struct Ledger {
    std::string parent, guid;
  };
  books_model::Books books_;
  std::unordered_map<std::string, Ledger> rows_;
};

// Looked up by the texts of a streamed row, without a string made for each.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view t) const { return std::hash<std::string_view>{}(t); }
};

template <typename V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;
std::int64_t integerOf(std::string_view t);
std::string keyArray(const std::vector<std::string>& keys);

// What a window's read takes in: every line; every line and the item lines (for the readers that split
// sales by item); or only the Sales Accounts lines of sales and credit notes, all a comparison period's
// figures need (its GST, other adjustments, invoice value, ledgers and journals stay empty).
enum class Lines { All, WithItems, SalesOnly };

Window windowOf(pg_conn* conn, const Ledgers& ledgers, const std::string& company, const std::string& from,
                const std::string& to, Lines read = Lines::All, pg_conn* itemConn = nullptr);

struct Figures {
  Paise gross = 0, returns = 0, net = 0, gst = 0, other = 0, invoice = 0;
  std::int64_t bills = 0;
};
Figures figuresOf(const Window& w, const std::string& from, const std::string& to);

struct Month {
  std::string key, label, from, to;
};
std::vector<Month> monthsOf(const std::string& from, const std::string& to);
Json selectionOf(const Ask& a, const Json& request, const FinalSalesSwitches& sw);

Json summaryOf(pg_conn* conn, const Ledgers& ledgers, const Ask& a, const Window& w, const Window* compared, const Json& request,
               const FinalSalesSwitches& sw, Json* homeSelection = nullptr, Json* homeRead = nullptr);
bool matches(const std::string& label, const std::string& query);

struct Ranked {
  std::string key, label, guid;
  Paise amount = 0, previous = 0;
  std::int64_t bills = 0;
};
void rank(std::vector<Ranked>& rows);

Json sectionOf(const char* id, const char* title, const char* kind, std::vector<Ranked> all, const Ask& a,
               bool withPrevious, bool canOpen, const FinalSalesSwitches& sw);

struct Splits {
  std::vector<Ranked> customers, items, ledgers, ledgersWithoutItems;
  Paise withoutItems = 0, itemsTotal = 0;
};
Splits splitsOf(const Window& w, const std::string& from, const std::string& to, const Window* before);
Json contributionOf(const Ask& a, const Window& w, const Window* before, bool pending, const FinalSalesSwitches& sw);

// The vouchers behind a figure or a row with each one's part of it.
struct DrillRow {
  const Sale* sale;
  Paise amount;
};
std::vector<DrillRow> drillRows(const Window& w, const std::string& kind, const std::string& key);
Json rowsOfLines(const std::vector<Json>& lines, std::initializer_list<const char*> keep);
using stored_rows::SideConnection;
using stored_rows::SideConnections;

// The windows read, kept under the stored rows' mark they were read at (it moves with every statement that
// writes the rows, and there is none while a write is under way): the dashboard's pages ask for the same
// windows one after another (the contribution, the summary, the dashboard, a search, all customers), and a
// window of a large year is most of what each costs. A few are kept, the latest used last.
class WindowCache {
 public:
  using Held = std::shared_ptr<const Window>;
  std::string version(pg_conn* conn) const { return stored_rows::rowsMark(conn).value_or(std::string()); }
  Held find(const std::string& version, const std::string& key) {
    std::lock_guard lock(mutex_);
    if (version.empty() || version != version_) return nullptr;
    for (auto it = held_.begin(); it != held_.end(); ++it)
      if (it->first == key) {
        held_.splice(held_.end(), held_, it);
        return held_.back().second;
      }
    return nullptr;
  }
  void keep(const std::string& version, const std::string& key, Held window) {
    if (version.empty()) return;
    std::lock_guard lock(mutex_);
    if (version != version_) held_.clear(), version_ = version;
    held_.emplace_back(key, std::move(window));
    while (held_.size() > kKept) held_.pop_front();
  }

 private:
  static constexpr std::size_t kKept = 4;
  std::mutex mutex_;
  std::string version_;
  std::list<std::pair<std::string, Held>> held_;
};

// What the routes share between requests: side connections and the windows read.
struct Reads {
  SideConnections side;
  WindowCache windows;
};

std::shared_ptr<const Window> windowFor(Reads* reads, pg_conn* conn, const Ledgers& ledgers, const std::string& company,
                                        const std::string& from, const std::string& to, Lines read = Lines::All);

// What a summary needs beside the window: the comparison window (when asked) and the home figures'
// summary, each read on a side connection of its own (with its own ledgers: the books model keeps what it
// works out) while the caller reads the window. What found no side connection is left for the caller to
// read after its window, on its own connection.
struct BesideWindow {
  std::shared_ptr<const Window> before;
  std::optional<Json> home;
};
std::future<BesideWindow> readBeside(pg_conn* conn, Reads* reads, const Ask& a, const Json& request, const FinalSalesSwitches& sw);
void bendSummary(Json& summary, const Ask& a, const FinalSalesSwitches& sw);
Json finalSalesSummaryReply(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw, Reads* reads = nullptr);
Json finalSalesContributionReply(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw, Reads* reads = nullptr);

Json finalSalesDashboardReply(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw, Reads* reads = nullptr,
                              const cloud_standin::SalesDashboardSwitches& home = {});

// The levels of a geo path, from the world root down to a town, with their labels and the title of the
// places one level down.
constexpr std::size_t kPlaceDepth = 4;
extern const char* const kGeoLevels[];
extern const char* const kGeoLevelLabels[];
extern const char* const kGeoChildTitles[];

// A sale of the window with its place: country, state, district, town.
struct PlacedSale {
  const Sale* sale;
  std::array<std::string, kPlaceDepth> place;
};
std::vector<PlacedSale> placedSales(pg_conn* conn, const Ask& a, const Window& w);
std::optional<std::vector<std::string>> geoPathOf(const Json& request);
bool within(const PlacedSale& s, const std::vector<std::string>& path);
Json pathJson(const std::vector<std::string>& path);
std::optional<Json> mapPointOf(const std::vector<std::string>& path);
void placeFields(Json& into, const std::vector<std::string>& path);

struct PlaceSum {
  std::string key, label, guid;
  Paise amount = 0;
  std::int64_t bills = 0;
};

Json placeSection(const char* id, const char* title, std::vector<PlaceSum> all, const Ask& a, Paise whole,
                  const FinalSalesSwitches& sw, const std::function<Json(const PlaceSum&)>& rowOf);
Json unavailablePlace(const Ask& a, const Json& request, const FinalSalesSwitches& sw, const Json& path, const char* reason);

Json placeReply(const Ask& a, const Json& request, const FinalSalesSwitches& sw, const std::vector<std::string>& path,
                const std::vector<const PlacedSale*>& in);
Json finalSalesGeographyReply(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw, Reads* reads = nullptr);
bool billMatches(const Sale& s, const std::string& query);
Json finalSalesDrillReply(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw, Reads* reads = nullptr);
Json finalSalesVoucherReply(pg_conn* conn, const Json& request, const FinalSalesSwitches& sw);

}  // namespace final_sales
