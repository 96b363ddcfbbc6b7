#include "standins/cloud/ingest/stock_margin_rows.h"
#include "standins/cloud/ingest/stock_margin_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stock_item_closing_route.h"
#include "standins/cloud/ingest/stock_money_answer.h"
#include "standins/cloud/ingest/stock_item_snapshot_route.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/reply_rows.h"
#include "standins/cloud/ingest/stock_shelf.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "core/reply_check.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include <QDate>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace stock_margin_rows {

// Runs a statement that returns no rows; a failure is a 500 refusal.
void command(pg_conn* conn, const std::string& sql) {
  PGresult* r = PQexec(conn, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  const std::string error = ok ? std::string() : PQerrorMessage(conn);
  PQclear(r);
  if (!ok) throw IngestRefusalError(500, "database_error", error);
}

// Builds a period's lines from kMarginLinesSql's rows, given in their order.
class PeriodBuilder {
 public:
  explicit PeriodBuilder(PeriodLines& out) : out_(out), texts_(out.texts.emplace_back()) {}

  void add(const stored_rows::RowView& r) {
    const std::string_view day = r.text(0), partyGuid = r.text(1), partyName = r.text(2), voucher = r.text(8), number = r.text(9);
    // A voucher's lines come together: its texts are kept once for all of them.
    if (!voucher_ || day != last_[0] || partyGuid != last_[1] || partyName != last_[2] || voucher != last_[3] || number != last_[4]) {
      day_ = days_.keep(day, texts_);
      voucher_ = &texts_.emplace_back(voucher);
      number_ = &texts_.emplace_back(number);
      party_ = names_.keep(partyName, texts_);
      customer_ = partyGuid.empty() ? party_ : names_.keep(partyGuid, texts_);
      customerId_ = numberOf(customer_);
      last_[0] = *day_;
      last_[1] = partyGuid.empty() ? std::string_view() : std::string_view(*customer_);
      last_[2] = *party_;
      last_[3] = *voucher_;
      last_[4] = *number_;
    }
    const std::string_view itemGuid = r.text(3), itemName = r.text(4), value = r.text(6);
    const std::string* guid = names_.keep(itemGuid, texts_);
    Item& item = items_[guid];
    if (!item.name || *item.name != itemName) {
      item.name = names_.keep(itemName, texts_);
      item.key = itemGuid.empty() ? item.name : guid;
      item.number = numberOf(item.key);
    }
    BillLine& b = out_.bills.emplace_back();
    b.voucher = voucher_;
    b.number = number_;
    b.day = day_;
    b.qty = r.text(7);
    b.quantity = decimalOf(b.qty);
    b.party = party_;
    b.customer = customer_;
    b.item = item.key;
    b.itemName = item.name;
    b.itemGuid = guid;
    b.credit = !r.isNull(5);
    std::from_chars(value.data(), value.data() + value.size(), b.value);
    auto [it, fresh] = at_.try_emplace(At{day_, customer_, item.key}, out_.lines.size());
    if (fresh) {
      Line& made = out_.lines.emplace_back(Line{*day_, *customer_, *party_, *item.key, *item.name});
      made.customerId = customerId_;
      made.itemId = item.number;
    }
    b.line = std::uint32_t(it->second);
    Line& l = out_.lines[it->second];
    const Paise sign = b.credit ? -1 : 1;
    ++l.lines;
    l.value += sign * b.value;
    if (b.quantity) l.qty += sign * millionths(*b.quantity);
  }

  // Another part's lines, of later days, after these: its texts stay where they are.
  static void append(PeriodLines& out, PeriodLines&& part) {
    const std::uint32_t first = std::uint32_t(out.lines.size());
    // The part's keys numbered as the period numbers them: a few thousand texts, not a line each.
    std::unordered_map<std::string_view, std::uint32_t> known;
    known.reserve(out.names.size() + part.names.size());
    for (std::uint32_t i = 0; i < out.names.size(); ++i) known.emplace(out.names[i], i);
    std::vector<std::uint32_t> renumbered(part.names.size());
    for (size_t i = 0; i < part.names.size(); ++i) {
      const auto [at, fresh] = known.try_emplace(part.names[i], std::uint32_t(out.names.size()));
      if (fresh) out.names.push_back(part.names[i]);
      renumbered[i] = at->second;
    }
    out.lines.insert(out.lines.end(), part.lines.begin(), part.lines.end());
    for (size_t i = first; i < out.lines.size(); ++i) {
      out.lines[i].customerId = renumbered[out.lines[i].customerId];
      out.lines[i].itemId = renumbered[out.lines[i].itemId];
    }
    const size_t at = out.bills.size();
    out.bills.insert(out.bills.end(), std::make_move_iterator(part.bills.begin()), std::make_move_iterator(part.bills.end()));
    for (size_t i = at; i < out.bills.size(); ++i) out.bills[i].line += first;
    for (std::deque<std::string>& t : part.texts) out.texts.push_back(std::move(t));
  }

  // The bills in bill order: by day, then number, else as they came. A part's days are its own, so parts
  // each put in bill order are in bill order one after another.
  static void order(PeriodLines& out) {
    std::stable_sort(out.bills.begin(), out.bills.end(), [](const BillLine& a, const BillLine& b) {
      if (a.day != b.day) return *a.day < *b.day;  // each text is kept once: another one is another text
      return a.number != b.number && *a.number < *b.number;
    });
  }

  // The lines' costs at the items' rates, once every line is in; then the bills in bill order (unless each
  // part was put in it already).
  static void finish(PeriodLines& out_, bool ordered = false) {
    cost(out_, out_.rates);
    if (!ordered) order(out_);
  }

  // The lines' costs at the items' rates (by their GUIDs), from the bills: a part's own, before it is put
  // after the others, or a whole period's.
  static void cost(PeriodLines& out_, const std::unordered_map<std::string, Decimal>& rates) {
    std::unordered_map<const std::string*, const Decimal*> rateOf;  // by the item's GUID
    for (const BillLine& b : out_.bills) {
      auto [rated, unseen] = rateOf.try_emplace(b.itemGuid, nullptr);
      if (unseen)
        if (const auto found = rates.find(*b.itemGuid); found != rates.end()) rated->second = &found->second;
      Line& l = out_.lines[b.line];
      if (!rated->second || !b.quantity) {
        ++l.uncosted;
        continue;
      }
      const Paise sign = b.credit ? -1 : 1, cost = costOf(*b.quantity, *rated->second);
      l.margin += sign * (b.value - cost);
      l.cost += sign * cost;
    }
  }

 private:
  // Texts kept once each: a few hundred days, and the names and GUIDs of the parties and items.
  struct Kept {
    std::unordered_map<std::string_view, const std::string*> at;
    const std::string* keep(std::string_view t, std::deque<std::string>& texts) {
      const auto it = at.find(t);
      if (it != at.end()) return it->second;
      const std::string* held = &texts.emplace_back(t);
      at.emplace(*held, held);
      return held;
    }
  };
  struct Item {
    const std::string* key = nullptr;
    const std::string* name = nullptr;
    std::uint32_t number = 0;  // its key's
  };
  // A customer's or item's key numbered in the period's names, once per text kept.
  std::uint32_t numberOf(const std::string* key) {
    const auto [at, fresh] = numbers_.try_emplace(key, std::uint32_t(out_.names.size()));
    if (fresh) out_.names.push_back(*key);
    return at->second;
  }
  struct At {
    const std::string *day, *customer, *item;
    bool operator==(const At&) const = default;
  };
  struct AtHash {
    size_t operator()(const At& a) const {
      const std::hash<const void*> h;
      return h(a.day) ^ (h(a.customer) * 31) ^ (h(a.item) * 1000003);
    }
  };
  PeriodLines& out_;
  std::deque<std::string>& texts_;
  Kept days_, names_;
  std::unordered_map<const std::string*, Item> items_;  // by the item's GUID
  std::unordered_map<const std::string*, std::uint32_t> numbers_;  // the keys' numbers in out_.names
  std::unordered_map<At, size_t, AtHash> at_;
  std::string_view last_[5];  // the last voucher's day, party GUID and name, GUID and number
  const std::string *day_ = nullptr, *voucher_ = nullptr, *number_ = nullptr, *party_ = nullptr, *customer_ = nullptr;
  std::uint32_t customerId_ = 0;
};

// Periods' lines, each summed by day, customer and item in the order first met, and each as a bill line. Every
// period is read in parts at once, all the periods' parts together: the first part on the
// request's connection, the others on side connections beside it, all in one snapshot (so they add up to one
// reading of the books). Each part's lines are built on its connection's thread as soon as its rows are in,
// and each period's parts are then put together in order on a thread of their own (the first's on this
// one). Each period's items' rates as on its end are read on a connection of their own beside
// the parts (on its last part's when too few connections can be had).
void readPeriods(pg_conn* conn, const std::string& company, const std::vector<std::pair<std::string, std::string>>& periods,
                 const std::vector<PeriodLines*>& outs, StockMarginKept& kept) {
  const auto readRates = [](const stored_rows::RowView& r, PeriodLines& out) {
    if (const auto d = decimalOf(std::string(r.text(1)))) out.rates[std::string(r.text(0))] = *d;
  };
  // A part per connection, eight connections for one period and twelve shared out between two or more (a
  // year's read is mostly the database's walk of its vouchers, which more parts at once cut: a year against
  // a year in eight parts took some 230 ms, in twelve some 190), never more parts than days; and a
  // connection for each period's rates.
  const qint64 each = std::max<qint64>(1, (periods.size() > 1 ? 12 : 8) / qint64(periods.size()));
  const auto partsOf = [&](const std::pair<std::string, std::string>& period) {
    return std::min<qint64>(each, dayOf(period.first).daysTo(dayOf(period.second)) + 1);
  };
  std::vector<std::unique_ptr<stored_rows::SideConnection>> sides;
  size_t wanted = periods.size();
  for (const auto& period : periods) wanted += size_t(partsOf(period));
  if (PQtransactionStatus(conn) == PQTRANS_IDLE)
    while (sides.size() + 1 < wanted) {
      auto side = std::make_unique<stored_rows::SideConnection>(&kept.side, conn);
      if (!side->conn) break;
      sides.push_back(std::move(side));
    }
  if (sides.size() + 1 < periods.size()) sides.clear();  // too few to read the periods at once
  if (sides.empty()) {
    for (size_t k = 0; k < periods.size(); ++k) {
      const auto& [from, to] = periods[k];
      PeriodBuilder built(*outs[k]);
      for (const TextRow& r : textRows(conn, kCostRatesSql, {company, to}))
        if (const auto d = decimalOf(r[1].value_or(""))) outs[k]->rates[r[0].value_or("")] = *d;
      stored_rows::eachRow(conn, kMarginLinesSql, {company, from, to}, [&](const stored_rows::RowView& r) { built.add(r); });
      PeriodBuilder::finish(*outs[k]);
    }
    return;
  }
  // The connections shared out between the periods, the first ones taking any over; the rates on the last
  // ones when every connection wanted was had.
  const size_t ratesAside = sides.size() + 1 >= wanted ? periods.size() : 0;
  const size_t connections = sides.size() + 1 - ratesAside;
  struct Part {
    std::string from, to;
    bool rates = false;
  };
  std::vector<std::vector<Part>> parts(periods.size());
  for (size_t k = 0; k < periods.size(); ++k) {
    const auto& [from, to] = periods[k];
    const QDate first = dayOf(from), last = dayOf(to);
    const qint64 span = first.daysTo(last);
    const qint64 n = std::min<qint64>(qint64(connections / periods.size() + (k < connections % periods.size() ? 1 : 0)),
                                      partsOf(periods[k]));
    // The parts' days: the period's shared out evenly (a part may be empty).
    std::string start = from;
    for (qint64 i = 1; i <= n; ++i) {
      const std::string end = i == n ? to : ymdOf(first.addDays(span * i / n));
      parts[k].push_back({start, end, i == n && !ratesAside});
      start = ymdOf(dayOf(end).addDays(1));
    }
  }
  const ReadTransaction reading(conn);
  std::string id;  // read here, never from a read kept for the request: each transaction has its own
  stored_rows::eachRow(conn, "SELECT pg_export_snapshot()", {}, [&](const stored_rows::RowView& r) { id = r.text(0); });
  std::string set = "SET TRANSACTION SNAPSHOT '";
  for (const char c : id)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') set += c;  // its id is hex digits and dashes
  set += "'";
  // Every part but the first period's first on a side connection of its own, each built there as soon as
  // its rows are in: a part's days are its own, so the parts' lines are put one after another.
  struct Built {
    PeriodLines part;
    std::vector<stored_rows::HeldRows> held;  // its rows (and rates), freed once the answer is out
  };
  // Each period's rates beside its parts, when they have connections of their own; each part then costs its
  // own lines as soon as both are in, rather than the period's all after its last part.
  struct Rates {
    stored_rows::HeldRows held;
    std::unordered_map<std::string, Decimal> byItem;
  };
  std::vector<std::shared_future<Rates>> rates;
  size_t next = sides.size();
  for (size_t k = 0; k < ratesAside; ++k) {
    pg_conn* side = sides[--next]->conn;
    rates.push_back(std::async(std::launch::async, [&company, &set, side, to = periods[k].second] {
      const ReadTransaction beside(side);
      command(side, set);
      Rates r{stored_rows::HeldRows(side, kCostRatesSql, std::vector<std::string>{company, to}), {}};
      r.held.each([&](const stored_rows::RowView& row) {
        if (const auto d = decimalOf(std::string(row.text(1)))) r.byItem[std::string(row.text(0))] = *d;
      });
      return r;
    }).share());
  }
  std::vector<std::vector<std::future<Built>>> later(periods.size());
  next = 0;
  for (size_t k = 0; k < periods.size(); ++k)
    for (size_t i = k == 0 ? 1 : 0; i < parts[k].size(); ++i) {
      pg_conn* side = sides[next++]->conn;
      const Part& part = parts[k][i];
      const std::shared_future<Rates> rated = k < rates.size() ? rates[k] : std::shared_future<Rates>();
      later[k].push_back(std::async(std::launch::async, [&company, &set, side, part, rated] {
        const ReadTransaction beside(side);
        command(side, set);
        Built b;
        b.held.emplace_back(side, kMarginLinesSql, std::vector<std::string>{company, part.from, part.to});
        if (part.rates) b.held.emplace_back(side, kCostRatesSql, std::vector<std::string>{company, part.to});
        PeriodBuilder built(b.part);
        b.held[0].each([&](const stored_rows::RowView& r) { built.add(r); });
        PeriodBuilder::order(b.part);
        if (rated.valid()) PeriodBuilder::cost(b.part, rated.get().byItem);
        return b;
      }));
    }
  std::vector<std::deque<Built>> spent(periods.size());  // a deque: a part is moved no more once in
  const auto gather = [&](size_t k) {
    for (auto& f : later[k]) {
      Built& b = spent[k].emplace_back(f.get());
      PeriodBuilder::append(*outs[k], std::move(b.part));
      if (b.held.size() > 1) b.held[1].each([&](const stored_rows::RowView& r) { readRates(r, *outs[k]); });
    }
    if (k < rates.size()) outs[k]->rates = rates[k].get().byItem;  // every part costed already
    else PeriodBuilder::finish(*outs[k], true);
  };
  std::vector<std::future<void>> building;
  for (size_t k = 1; k < periods.size(); ++k) building.push_back(std::async(std::launch::async, gather, k));
  auto first = std::make_unique<PeriodBuilder>(*outs[0]);
  stored_rows::eachRow(conn, kMarginLinesSql, {company, parts[0][0].from, parts[0][0].to}, [&](const stored_rows::RowView& r) { first->add(r); });
  PeriodBuilder::order(*outs[0]);
  if (parts[0][0].rates)
    stored_rows::eachRow(conn, kCostRatesSql, {company, parts[0][0].to}, [&](const stored_rows::RowView& r) { readRates(r, *outs[0]); });
  if (!rates.empty()) PeriodBuilder::cost(*outs[0], rates[0].get().byItem);  // the first part's alone, as yet
  gather(0);
  for (auto& b : building) b.get();
  // The parts' replies (megabytes each) and the first part's lookups are freed on a thread of their own
  // rather than before the answer.
  std::thread([held = std::move(spent), rated = std::move(rates), first = std::move(first)] {}).detach();
}

// Periods' lines for every item and customer, each read once per revision of the books; the ones not kept
// are read together.
std::vector<std::shared_ptr<const PeriodLines>> periodLines(pg_conn* conn, const std::string& company,
                                                            const std::vector<std::pair<std::string, std::string>>& periods,
                                                            StockMarginKept& kept) {
  LineCache& cache = kept.lines;
  const std::optional<std::string> revision = revisionOf(conn);
  std::vector<std::string> keys;
  std::vector<std::shared_ptr<const PeriodLines>> out(periods.size());
  std::vector<std::pair<std::string, std::string>> unread;
  std::vector<std::shared_ptr<PeriodLines>> made;
  {
    std::lock_guard lock(cache.mutex);
    for (size_t k = 0; k < periods.size(); ++k) {
      keys.push_back(company + "|" + periods[k].first + "|" + periods[k].second + "|" + revision.value_or(""));
      const auto it = revision ? cache.byKey.find(keys[k]) : cache.byKey.end();
      if (it != cache.byKey.end()) out[k] = it->second;
      else if (std::find(unread.begin(), unread.end(), periods[k]) == unread.end()) unread.push_back(periods[k]);
    }
  }
  if (unread.empty()) return out;
  std::vector<PeriodLines*> into;
  for (size_t i = 0; i < unread.size(); ++i) into.push_back(made.emplace_back(std::make_shared<PeriodLines>()).get());
  readPeriods(conn, company, unread, into, kept);
  if (!revision) {
    for (size_t k = 0; k < periods.size(); ++k)
      out[k] = made[size_t(std::find(unread.begin(), unread.end(), periods[k]) - unread.begin())];
    return out;
  }
  std::lock_guard lock(cache.mutex);
  if (cache.byKey.size() + made.size() > 6) {
    // A large period with its bills holds tens of MB: the periods let go are freed on a thread of their own,
    // as freeing them takes tens of milliseconds.
    std::thread([gone = std::move(cache.byKey)] {}).detach();
    cache.byKey.clear();
  }
  for (size_t k = 0; k < periods.size(); ++k)
    if (!out[k]) {
      const size_t i = size_t(std::find(unread.begin(), unread.end(), periods[k]) - unread.begin());
      cache.byKey[keys[k]] = made[i];
      out[k] = made[i];
    }
  return out;
}

std::shared_ptr<const PeriodLines> periodLines(pg_conn* conn, const std::string& company, const std::string& from,
                                               const std::string& to, StockMarginKept& kept) {
  return periodLines(conn, company, {{from, to}}, kept)[0];
}

// One item's or customer's lines of the period (shared with it, not copied, when neither is named); their
// texts stay the period's, so it lives as long as they do.
std::shared_ptr<const std::vector<Line>> linesOf(const std::shared_ptr<const PeriodLines>& period, const std::string& item,
                                                 const std::string& customer) {
  if (item.empty() && customer.empty()) return std::shared_ptr<const std::vector<Line>>(period, &period->lines);
  auto out = std::make_shared<std::pair<std::shared_ptr<const PeriodLines>, std::vector<Line>>>(period, std::vector<Line>());
  for (const Line& l : period->lines)
    if ((item.empty() || l.item == item) && (customer.empty() || l.customer == customer)) out->second.push_back(l);
  return std::shared_ptr<const std::vector<Line>>(out, &out->second);
}

}  // namespace stock_margin_rows
