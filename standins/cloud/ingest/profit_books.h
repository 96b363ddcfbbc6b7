#pragma once
// The profit answers' books: the chart of the company's revenue and cost groups, the period's sums and stock
// ends read once, and the parts the statement, comparison, dashboard and drills build from them.
#include "core/json.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/profit_routes.h"
#include "standins/cloud/ingest/revenue_flow.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stock_money_answer.h"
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

namespace profit_books {

using cloud_standin::GrowthSwitches;
using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;
using stored_rows::textRows;
using Paise = std::int64_t;
constexpr qint64 kMaxPeriodDays = 3660;
constexpr size_t kMaxDrillVouchers = 200;
using stored_rows::isYmd;
using stored_rows::dayOf;
using stored_rows::ymdOf;
using stored_rows::moneyText;
using stored_rows::paiseOfText;
Json percentOf(Paise part, Paise base);
std::string fraction(Paise part, Paise whole);
Paise absOf(Paise p);

struct Period {
  std::string company, from, to;
};
Period periodOf(const Json& request, const char* fromKey = "from_date", const char* toKey = "to_date");
// The period a comparison sets beside `p`: the request's previous_from_date/previous_to_date, both or neither;
// neither gives the same days a year earlier.
Period earlierPeriodOf(const Json& request, const Period& p);
// The six revenue groups, by name.
using revenue_flow::kSales, revenue_flow::kPurchase, revenue_flow::kDirectIncome, revenue_flow::kDirectExpense,
    revenue_flow::kIndirectIncome, revenue_flow::kIndirectExpense;

struct Ledger {
  std::string name, guid, groupPath;
  std::string line;     // the statement line of a revenue ledger; empty for a balance-sheet one
  std::string primary;  // a balance-sheet ledger's primary group
  bool money = false;   // cash, bank or overdraft
};
std::string indirectLine(const std::string& name);
bool incomeLine(const std::string& line);

class Chart {
 public:
  Chart(pg_conn* conn, const std::string& company) {
    const books_model::Books books(conn, company);
    for (const books_model::LedgerRow& r : books_model::ledgerRows(conn, company)) {
      const std::string& name = r.name;
      const std::string& parent = r.parent;
      Ledger l{name, r.guid, {}, {}, {}, false};
      std::vector<std::string> chain;
      for (const books_model::Link& link : books.chain(parent))
        if (link.inBooks) chain.push_back(link.name);
      for (auto g = chain.rbegin(); g != chain.rend(); ++g) l.groupPath += (l.groupPath.empty() ? "" : " > ") + *g;
      const std::string root = books.firstOf(parent, {kSales, kPurchase, kDirectIncome, kDirectExpense, kIndirectIncome, kIndirectExpense});
      if (root == kSales) l.line = "sales";
      else if (root == kDirectIncome) l.line = "direct_income";
      else if (root == kPurchase) l.line = "purchases";
      else if (root == kDirectExpense) l.line = "direct_expenses";
      else if (root == kIndirectIncome) l.line = "other_income";
      else if (root == kIndirectExpense) l.line = indirectLine(name);
      else if (books.revenue(parent)) l.line = books.nature(parent) == "Income" ? "other_income" : "running_expenses";
      if (l.line.empty()) {
        l.money = !books.firstOf(parent, {"Cash-in-Hand", "Bank Accounts", "Bank OD A/c"}).empty();
        l.primary = books.primaryGroup(parent);
        if (l.primary.empty()) l.primary = "Other balances";
      }
      byName_[name] = ledgers_.size();
      ledgers_.push_back(std::move(l));
    }
  }
  const std::vector<Ledger>& ledgers() const { return ledgers_; }
  // The names of the ledgers on a statement line, each once.
  std::vector<std::string> statementNames() const {
    std::set<std::string> names;
    for (const Ledger& l : ledgers_)
      if (!l.line.empty()) names.insert(l.name);
    return {names.begin(), names.end()};
  }
  const Ledger* find(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &ledgers_[it->second];
  }
  const Ledger* byGuid(const std::string& guid) const {
    for (const Ledger& l : ledgers_)
      if (!guid.empty() && l.guid == guid) return &l;
    return nullptr;
  }

 private:
  std::vector<Ledger> ledgers_;
  std::map<std::string, size_t> byName_;
};

// What the window's counting vouchers booked per ledger and month, in Tally's sign (a credit up).
using Sums = std::map<std::string, Paise>;

struct Movements {
  std::map<std::string, Sums> byMonth;  // yyyyMM -> ledger -> net
  Sums total() const {
    Sums out;
    for (const auto& [m, sums] : byMonth)
      for (const auto& [name, p] : sums) out[name] += p;
    return out;
  }
};
// Every ledger's lines, or (with `only`) those of the named ledgers alone.
Movements movementsOf(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                      const std::vector<std::string>* only = nullptr);
using stored_rows::booksEnd;
std::string fingerprintOf(pg_conn* conn, const std::string& company);
std::string dayBefore(const std::string& ymd);

struct Figures {
  std::map<std::string, Paise> line;  // statement line -> amount in its own direction
  Paise opening = 0, closing = 0;
  Paise at(const char* key) const {
    const auto it = line.find(key);
    return it == line.end() ? 0 : it->second;
  }
  Paise trade() const { return at("sales") + at("direct_income"); }
  Paise costOfSales() const { return opening + at("purchases") + at("direct_expenses") - closing; }
  Paise gross() const { return trade() - costOfSales(); }
  Paise ebitda() const { return gross() - at("running_expenses"); }
  Paise operating() const { return ebitda() - at("depreciation"); }
  Paise finance() const { return at("interest") + at("finance_charges_and_other"); }
  Paise beforeTax() const { return operating() + at("other_income") - finance(); }
  Paise net() const { return beforeTax() - at("income_tax"); }
};
Figures figuresOf(const Chart& chart, const Sums& sums, Paise opening, Paise closing);

struct StockEnds {
  cloud_standin::StockDay opening, closing;
};

Json answerOf(const Chart& chart, const Period& p, const Sums& sums, const StockEnds& stock, const std::string& synced,
              const std::string& lastEntry);
std::string syncedOn(pg_conn* conn, const std::string& company);

// Windows of one company read together: one statement reading, the stock of every end in one query.
class Reader {
 public:
  Reader(pg_conn* conn, const std::string& company)
      : conn_(conn), company_(company), chart_(conn, company), end_(booksEnd(conn, company)), synced_(syncedOn(conn, company)) {}
  const Chart& chart() const { return chart_; }
  const std::string& end() const { return end_; }

  Json answer(const Period& p) { return answer(p, movements(p)); }
  // One window's answer alone, read over the statement's ledgers only: most lines are the parties', the
  // duties' and the money ledgers', which the statement never shows.
  Json statement(const Period& p) {
    const std::vector<std::string> names = chart_.statementNames();
    return answer(p, movementsOf(conn_, company_, p.from, p.to, &names));
  }
  Json answer(const Period& p, const Movements& m) {
    const auto stock = cloud_standin::stockDays(conn_, company_, {dayBefore(p.from), p.to});
    return answerOf(chart_, p, m.total(), {stock.at(dayBefore(p.from)), stock.at(p.to)}, synced_, end_);
  }
  // Two periods of whole months read in one statement reading over both, each taking its own months.
  std::pair<Json, Json> answers(const Period& a, const Period& b) {
    if (!wholeMonths(a) || !wholeMonths(b)) return {answer(a), answer(b)};
    const Movements both = movementsOf(conn_, company_, std::min(a.from, b.from), std::max(a.to, b.to));
    const auto part = [&both](const Period& p) {
      Movements m;
      for (const auto& [month, sums] : both.byMonth)
        if (month >= p.from.substr(0, 6) && month <= p.to.substr(0, 6)) m.byMonth[month] = sums;
      return m;
    };
    return {answer(a, part(a)), answer(b, part(b))};
  }
  // The window's reading, kept for the next answer of the same window.
  const Movements& movements(const Period& p) {
    if (!read_ || read_->first.from != p.from || read_->first.to != p.to)
      read_ = std::make_pair(p, movementsOf(conn_, company_, p.from, p.to));
    return read_->second;
  }
  // Each month of the window (cut to it), answered from one reading.
  std::vector<std::pair<Period, Json>> months(const Period& p) {
    const Movements& m = movements(p);
    std::vector<Period> spans;
    std::vector<std::string> days{dayBefore(p.from)};
    for (QDate first(dayOf(p.from).year(), dayOf(p.from).month(), 1); ymdOf(first) <= p.to; first = first.addMonths(1)) {
      const QDate last(first.year(), first.month(), first.daysInMonth());
      spans.push_back({p.company, std::max(p.from, ymdOf(first)), std::min(p.to, ymdOf(last))});
      days.push_back(spans.back().to);
    }
    const auto stock = cloud_standin::stockDays(conn_, company_, days);
    std::vector<std::pair<Period, Json>> out;
    for (const Period& s : spans) {
      const auto it = m.byMonth.find(s.from.substr(0, 6));
      const Sums sums = it == m.byMonth.end() ? Sums{} : it->second;
      out.emplace_back(s, answerOf(chart_, s, sums, {stock.at(dayBefore(s.from)), stock.at(s.to)}, synced_, end_));
    }
    return out;
  }

 private:
  static bool wholeMonths(const Period& p) {
    const QDate last = dayOf(p.to);
    return p.from.substr(6) == "01" && last.day() == last.daysInMonth();
  }

  pg_conn* conn_;
  std::string company_;
  Chart chart_;
  std::string end_, synced_;
  std::optional<std::pair<Period, Movements>> read_;
};
Paise figureOf(const Json& answer, const char* key);
std::string monthLabel(const std::string& ymd);

struct Head {
  const char* head;
  const char* label;
  bool income;
};
extern const Head kHeads[];
Paise headOf(const Json& answer, const std::string& head);
Json changePercent(Paise current, Paise previous);
Json comparisonBody(const Json& cur, const Json& prev, const Chart& chart);
Json growthPercent(Paise current, Paise previous);
std::string pointsOf(const Json& now, const Json& before);
const char* directionOfEffect(Paise effect);
std::string lastGroup(const std::string& path);
void addGrowthFields(Json& body, const Json& cur, const Json& prev, const GrowthSwitches& sw);
const char* sectionOf(const std::string& primary);
const char* sectionLabel(const std::string& id);
std::string slug(const std::string& name);
std::string prefixOf(Paise p);
std::string directionOf(Paise p);

struct Component {
  std::string id, label, section;
  Paise amount = 0;
  std::vector<std::pair<const Ledger*, Paise>> ledgers;
};
std::vector<Component> componentsOf(const Chart& chart, const Sums& sums, Paise stockChange, Paise& moneyChange);
Json componentJson(const Component& c, Paise opening, Paise closing);
std::string booksBegin(pg_conn* conn, const std::string& company);
Json listingOf(const char* id, const char* wording, const char* basis, const char* destination);
Json bridgeOf(const Json& cur, const Json& prev);
Json topLargest(const Json& cur, const Json& prev);

// One counting line of a ledger: its voucher, the voucher's party and the amount in the line's direction.
struct DrillLine {
  std::string day, voucherGuid, voucherType, voucherNumber, party;
  Paise amount = 0;
  int parties = 0;  // party ledgers the voucher names on its own lines
};

std::vector<DrillLine> drillLines(pg_conn* conn, const std::string& company, const Ledger& ledger, const std::string& from,
                                  const std::string& to);
std::string digestOf(const std::vector<DrillLine>& now, const std::vector<DrillLine>& before);

struct PartyOf {
  std::string key, name, status;
};
PartyOf partyOf(const Chart& chart, const DrillLine& l);
Json voucherJson(const DrillLine& l);

Json periodJson(const std::string& key, const std::string& label, const std::string& from, const std::string& to,
                const std::vector<const DrillLine*>& lines);

}  // namespace profit_books

namespace cloud_standin {

// The months of a window, and the window's own answer (profit_routes.cpp).
Json monthlyOf(profit_books::Reader& reader, const profit_books::Period& p, const Json& whole, const GrowthSwitches& sw);

}  // namespace cloud_standin
