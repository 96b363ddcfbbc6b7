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

// A JSON string of the text, as nlohmann's writer writes it: plain text as it is, anything else by the writer.
void jsonText(std::string& out, std::string_view text) {
  for (const char c : text)
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80) {
      out += Json(std::string(text)).dump();
      return;
    }
  out += '"';
  out.append(text);
  out += '"';
}

// The cells' JSON list as pieces to be written one after another: a list of megabytes is never put together
// but where it is sent.

// The change of the margin from the earlier lines to the current ones by customer and item, those that
// changed, ordered by customer then item key: a JSON list of the cells, each named as the first line of it
// met names it. `earlierKeys` and `currentKeys` are how many keys each period numbers (PeriodLines::names).
CellsText changeCells(const std::vector<Line>& earlier, size_t earlierKeys, const std::vector<Line>& current, size_t currentKeys) {
  // Customers and items numbered in the order of their keys: each period's numbers are matched by their
  // letters once, so a line is found by its numbers alone.
  struct Keys {
    std::unordered_map<std::string_view, std::uint32_t> byText;
    std::vector<std::string_view> texts;
    std::uint32_t of(std::string_view t) {
      auto [it, fresh] = byText.try_emplace(t, std::uint32_t(texts.size()));
      if (fresh) texts.push_back(t);
      return it->second;
    }
    // Each number's place in key order.
    std::vector<std::uint32_t> ranks() const {
      std::vector<std::uint32_t> order(texts.size()), rank(texts.size());
      std::iota(order.begin(), order.end(), 0);
      std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return texts[a] < texts[b]; });
      for (std::uint32_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
      return rank;
    }
  };
  Keys customers, items;
  // A cell holds the names of the first line met of it, so that writing the cells in key order reads no line
  // again: the lines of two periods lie all over memory, the few hundred texts they name do not.
  struct Cell {
    std::uint64_t key;  // customer and item number; then their places in key order
    std::string_view customer, customerName, item, itemName;
    Paise change = 0;
  };
  std::vector<Cell> cells;
  cells.reserve(earlier.size() + current.size());
  // The cells by key in one flat table (open addressing): a hundred thousand of them, each met some times.
  std::size_t capacity = 16;
  while (capacity < (earlier.size() + current.size()) * 2) capacity <<= 1;
  std::vector<std::uint32_t> places(capacity, 0);  // a cell's place plus one; 0 is free
  const auto slotOf = [&](std::uint64_t key) {
    std::uint64_t h = key * 0x9e3779b97f4a7c15ULL;
    std::size_t i = std::size_t(h ^ (h >> 29)) & (capacity - 1);
    while (places[i] && cells[places[i] - 1].key != key) i = (i + 1) & (capacity - 1);
    return i;
  };
  constexpr std::uint32_t kUnmet = ~std::uint32_t(0);
  for (const auto* set : {&earlier, &current}) {
    const bool now = set == &current;
    std::vector<std::uint32_t> customerOf(now ? currentKeys : earlierKeys, kUnmet), itemOf(customerOf.size(), kUnmet);
    for (const Line& l : *set) {
      std::uint32_t& c = customerOf[l.customerId];
      if (c == kUnmet) c = customers.of(l.customer);
      std::uint32_t& i = itemOf[l.itemId];
      if (i == kUnmet) i = items.of(l.item);
      const std::uint64_t key = std::uint64_t(c) << 32 | i;
      const std::size_t at = slotOf(key);
      if (!places[at]) {
        cells.push_back({key, l.customer, l.customerName, l.item, l.itemName, 0});
        places[at] = std::uint32_t(cells.size());
      }
      cells[places[at] - 1].change += now ? l.margin : -l.margin;
    }
  }
  const std::vector<std::uint32_t> customerRank = customers.ranks(), itemRank = items.ranks();
  // The changed cells by customer then item key.
  std::erase_if(cells, [](const Cell& c) { return c.change == 0; });
  for (Cell& c : cells) c.key = std::uint64_t(customerRank[c.key >> 32]) << 32 | itemRank[c.key & 0xffffffffu];
  std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.key < b.key; });
  // Written in runs at once, each on a thread of its own: a year against a year writes some twenty megabytes.
  const size_t runs = std::clamp<size_t>(cells.size() / 4096, 1, 4);
  std::vector<std::string> texts(runs);
  const auto write = [&](size_t k) {
    std::string& out = texts[k];
    const size_t begin = cells.size() * k / runs, end = cells.size() * (k + 1) / runs;
    std::size_t size = 0;
    for (size_t i = begin; i < end; ++i)
      size += 100 + cells[i].customer.size() + cells[i].customerName.size() + cells[i].item.size() + cells[i].itemName.size();
    out.reserve(size);
    // A cell's customer and item parts written once and copied into each cell that names them alike: the
    // cells come by customer, and name a few hundred items.
    std::string opening;  // up to the item's key
    std::uint64_t openedFor = ~std::uint64_t(0);
    std::string_view openedName;
    struct Middle {
      std::string text;  // from the item's key up to the change
      std::string_view name;
      bool made = false;
    };
    std::vector<Middle> middles(items.texts.size());
    for (size_t i = begin; i < end; ++i) {
      const Cell& c = cells[i];
      if (i > begin) out += ',';
      if ((c.key >> 32) != openedFor || c.customerName != openedName) {
        opening = "{\"customer_guid\":";
        jsonText(opening, c.customer);
        opening += ",\"customer_name\":";
        jsonText(opening, c.customerName);
        opening += ",\"item_guid\":";
        openedFor = c.key >> 32;
        openedName = c.customerName;
      }
      out += opening;
      Middle& m = middles[c.key & 0xffffffffu];
      if (!m.made || c.itemName != m.name) {
        m.text.clear();
        jsonText(m.text, c.item);
        m.text += ",\"item_name\":";
        jsonText(m.text, c.itemName);
        m.text += ",\"change\":\"";
        m.name = c.itemName;
        m.made = true;
      }
      out += m.text;
      out += decimal(c.change);
      out += "\"}";
    }
  };
  std::vector<std::future<void>> writing;
  for (size_t k = 1; k < runs; ++k) writing.push_back(std::async(std::launch::async, write, k));
  write(0);
  for (auto& w : writing) w.get();
  CellsText out{"["};
  for (std::string& t : texts) {
    if (t.empty()) continue;
    if (out.size() > 1) out.emplace_back(",");
    out.push_back(std::move(t));
  }
  out.emplace_back("]");
  return out;
}

// The cells of two periods' lines of one item and customer (or all), kept for the comparison questions that
// follow: each of them lists the same cells, and writing them is much of an answer's time.
std::shared_ptr<const CellsText> keptChangeCells(const std::shared_ptr<const PeriodLines>& earlierPeriod,
                                                 const std::shared_ptr<const PeriodLines>& currentPeriod, const std::vector<Line>& earlier,
                                                 const std::vector<Line>& current, const std::string& item, const std::string& customer,
                                                 StockMarginKept& keptBy) {
  std::mutex& mutex = keptBy.cellsMutex;
  std::deque<KeptCells>& kept = keptBy.cells;
  {
    std::lock_guard lock(mutex);
    for (const KeptCells& k : kept)
      if (k.earlier == earlierPeriod && k.current == currentPeriod && k.item == item && k.customer == customer) return k.cells;
  }
  auto cells = std::make_shared<const CellsText>(changeCells(earlier, earlierPeriod->names.size(), current, currentPeriod->names.size()));
  std::lock_guard lock(mutex);
  if (kept.size() >= 2) {
    // What it held may be the last hold on two periods: freed on a thread of their own, as that takes long.
    std::thread([gone = std::move(kept.front())] {}).detach();
    kept.pop_front();
  }
  kept.push_back({earlierPeriod, currentPeriod, item, customer, cells});
  return cells;
}

// The change of the margin between two periods split into what the items' quantities, their average sale
// realisation and their charged cost per unit did, item by item: the realisation effect is the current
// sales less the earlier sales at the current quantity, the cost effect likewise for the cost (down), and
// the quantity effect the rest, so the three add up to the change. An item sold in one period only is all
// quantity effect. An item with an uncosted line leaves the cost and quantity effects incomplete.
void putEffects(Json& out, const std::vector<Line>& earlier, size_t earlierKeys, const std::vector<Line>& current, size_t currentKeys) {
  struct Side {
    Paise value = 0, cost = 0;
    __int128 qty = 0;
    int uncosted = 0;
    std::string_view item;  // its key, once a line of it is met
    bool met = false;
  };
  std::unordered_map<std::string_view, std::pair<Side, Side>> items;  // the effects add up in any order
  items.reserve(1024);
  for (const auto* set : {&earlier, &current}) {
    // Summed by the item's number in its period first, then matched by key: a few hundred items, not a line each.
    std::vector<Side> byNumber(set == &earlier ? earlierKeys : currentKeys);
    for (const Line& l : *set) {
      Side& side = byNumber[l.itemId];
      side.item = l.item;
      side.met = true;
      side.value += l.value;
      side.cost += l.cost;
      side.qty += l.qty;
      side.uncosted += l.uncosted;
    }
    for (const Side& summed : byNumber)
      if (summed.met) {
        Side& side = set == &earlier ? items[summed.item].first : items[summed.item].second;
        side.value += summed.value;
        side.cost += summed.cost;
        side.qty += summed.qty;
        side.uncosted += summed.uncosted;
      }
  }
  // Half away from zero of a * b / c, c positive.
  const auto scaled = [](__int128 a, __int128 b, __int128 c) {
    const __int128 n = a * b;
    const __int128 m = n < 0 ? -n : n;
    const __int128 q = (m * 2 + c) / (c * 2);
    return Paise(n < 0 ? -q : q);
  };
  Paise realisation = 0, cost = 0, quantity = 0;
  bool costComplete = true;
  for (const auto& [key, sides] : items) {
    const auto& [a, b] = sides;
    const bool costed = a.uncosted == 0 && b.uncosted == 0;
    if (!costed) costComplete = false;
    const Paise change = (b.value - b.cost) - (a.value - a.cost);
    if (a.qty > 0 && b.qty > 0) {
      const Paise r = b.value - scaled(a.value, b.qty, a.qty);
      realisation += r;
      if (!costed) continue;
      const Paise c = -(b.cost - scaled(a.cost, b.qty, a.qty));
      cost += c;
      quantity += change - r - c;
    } else if (costed) {
      quantity += change;
    }
  }
  const auto effect = [](const char* label, Paise amount, bool complete) {
    Json row{{"label", label}, {"state", complete ? "available" : "partial"}};
    row["amount"] = complete ? Json(decimal(amount)) : Json(nullptr);
    if (!complete) row["known_subtotal"] = decimal(amount);
    return row;
  };
  out["selling_realisation_change"] = decimal(realisation);
  out["charged_cost_change"] = costComplete ? Json(decimal(cost)) : Json(nullptr);
  out["quantity_change"] = costComplete ? Json(decimal(quantity)) : Json(nullptr);
  out["effect_rows"] = Json::array({effect("Quantity effect", quantity, costComplete),
                                    effect("Average sale realisation effect", realisation, true),
                                    effect("Charged cost effect", cost, costComplete)});
}

// The distribution family: the entries of the dimension ranked as the question asks, the ones that cannot
// be ranked apart with why, and for the shares questions each entry's part of the whole.
void putDistribution(Json& out, const std::string& id, const std::string& dim, std::vector<Entry> entries,
                     std::optional<std::int64_t> limit, const std::string& company, const std::string& from, const std::string& to) {
  const bool rate = id == "stock.margin_highest_rate" || id == "stock.margin_lowest_rate";
  const bool losses = id == "stock.margin_losses";
  const bool shares = id == "stock.margin_contribution" || id == "stock.margin_concentration";
  // Pointers into the entries, only the shown ones put in order: a ranking of bills holds tens of thousands.
  std::vector<const Entry*> ranked, unranked;
  std::vector<std::string> why;
  for (const Entry& e : entries) {
    if (!e.costed()) {
      why.push_back("cost_unavailable");
      unranked.push_back(&e);
    } else if (rate && e.sum.value <= 0) {
      why.push_back("no_positive_sales");
      unranked.push_back(&e);
    } else if (!losses || e.sum.margin < 0) {
      ranked.push_back(&e);
    }
  }
  const auto byName = [](const Entry& a, const Entry& b) {
    return std::tie(a.itemName, a.customerName, a.day, a.number, a.item, a.customer, a.voucher) <
           std::tie(b.itemName, b.customerName, b.day, b.number, b.item, b.customer, b.voucher);
  };
  const std::int64_t cap = limit ? std::max<std::int64_t>(*limit, 0) : id == "stock.margin_concentration" ? std::int64_t(ranked.size()) : 50;
  const size_t shown = std::min(ranked.size(), size_t(cap));
  // A total order (the names end in the entry's own keys), so the first ones are the same however found.
  std::partial_sort(ranked.begin(), ranked.begin() + std::ptrdiff_t(shown), ranked.end(), [&](const Entry* pa, const Entry* pb) {
    const Entry &a = *pa, &b = *pb;
    if (rate) {
      if (rateAbove(a, b) || rateAbove(b, a)) return id == "stock.margin_highest_rate" ? rateAbove(a, b) : rateAbove(b, a);
    } else if (a.sum.margin != b.sum.margin) {
      return id == "stock.margin_lowest_profit" || losses ? a.sum.margin < b.sum.margin : a.sum.margin > b.sum.margin;
    }
    return byName(a, b);
  });
  Paise whole = 0, positive = 0, negative = 0;
  for (const Entry* e : ranked) {
    whole += e->sum.margin;
    (e->sum.margin > 0 ? positive : negative) += e->sum.margin;
  }
  Json rows = Json::array();
  Paise selected = 0, running = 0;
  for (size_t i = 0; i < shown; ++i) {
    const Entry& e = *ranked[i];
    Json row = entryRow(e, dim, company, from, to);
    selected += e.sum.margin;
    running += e.sum.margin;
    if (shares) {
      const auto net = hundredthsOf(e.sum.margin, whole);
      row["net_contribution_pct"] = net ? Json(decimal(*net)) : Json(nullptr);
      const auto pool = e.sum.margin > 0 ? hundredthsOf(e.sum.margin, positive) : std::nullopt;
      row["positive_pool_share_pct"] = pool ? Json(decimal(*pool)) : Json(nullptr);
      if (id == "stock.margin_concentration") {
        const auto cumulative = hundredthsOf(running, whole);
        row["cumulative_net_share_pct"] = cumulative ? Json(decimal(*cumulative)) : Json(nullptr);
      }
    }
    rows.push_back(std::move(row));
  }
  Json left = Json::array();
  for (size_t i = 0; i < unranked.size(); ++i) {
    Json row = entryRow(*unranked[i], dim, company, from, to);
    row["ranking_state"] = why[i];
    left.push_back(std::move(row));
  }
  const bool complete = std::find(why.begin(), why.end(), "cost_unavailable") == why.end();
  out["ranked_count"] = ranked.size();
  out["shown_count"] = shown;
  out["full_view_margin"] = decimal(whole);
  out["selected_margin"] = decimal(selected);
  out["state"] = complete ? "available" : "partial";
  out["loss_coverage"] = complete ? "complete" : "known_losses_only";
  if (losses) {
    out["losses_only"] = true;
    out["known_loss_margin"] = decimal(whole);
    out["known_loss_count"] = ranked.size();
  }
  if (shares) {
    out["net_margin_denominator"] = decimal(whole);
    const auto share = hundredthsOf(selected, whole);
    out["selected_net_share_pct"] = share ? Json(decimal(*share)) : Json(nullptr);
    out["positive_margin_pool"] = decimal(positive);
    out["loss_margin_pool"] = decimal(negative);
    out["info"] = "Shares divide each entry's bill gross profit by the gross profit of every costed entry of the selection.";
  }
  out["population_info"] = rate ? "Entries with positive net sales and a known goods cost, by margin on net sales."
                                : "Entries with a known goods cost, by bill gross profit.";
  out["rows"] = std::move(rows);
  out["unranked_rows"] = std::move(left);
}

// The sales and margin groups of the whole company's entries. Benchmarks: the average margin of the five
// lowest and the five highest profitable entries, the average sales of the ten smallest and ten largest
// positive ones; an entry sells high at or above the midpoint of the sales benchmarks, earns low below the
// midpoint of the margin benchmarks.
void putRateGroups(Json& out, const std::string& dim, const std::vector<Entry>& entries, bool companyWide, bool covered,
                   const std::string& company, const std::string& from, const std::string& to) {
  static const std::array<std::pair<const char*, const char*>, 3> kGroups{{{"high_sales_low_margin", "High sales, low margin"},
                                                                          {"low_sales_high_margin", "Low sales, high margin"},
                                                                          {"other", "Other entries"}}};
  Json rows = Json::array();
  for (const Entry& e : entries) rows.push_back(entryRow(e, dim, company, from, to));
  std::array<Json, 3> grouped{Json::array(), Json::array(), Json::array()};
  const auto finish = [&](const char* state, const char* reason) {
    out["state"] = state;
    if (reason) out["reason"] = reason;
    Json groups = Json::array();
    if (std::string(state) != "company_comparison_only")
      for (size_t g = 0; g < kGroups.size(); ++g)
        groups.push_back(Json{{"id", kGroups[g].first}, {"label", kGroups[g].second}, {"rows", std::move(grouped[g])}});
    out["rows"] = std::move(rows);
    out["groups"] = std::move(groups);
  };
  out["calculation_description"] =
      Json{{"formula", "An entry sells high at or above the midpoint of the two sales averages and earns a low margin below "
                       "the midpoint of the two margin averages."},
           {"exceptions", "Entries without a known goods cost or without positive net sales stay in the list but in no group."}};
  if (!companyWide) return finish("company_comparison_only", "Sales and margin groups compare the whole company's entries.");
  if (!covered) return finish("history_unavailable", "The synced books begin after this period starts.");
  std::vector<size_t> eligible;
  bool incomplete = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].costed()) incomplete = true;
    else if (entries[i].sum.value > 0) eligible.push_back(i);
  }
  std::vector<Paise> pcts, sales;
  for (const size_t i : eligible) {
    sales.push_back(entries[i].sum.value);
    if (entries[i].sum.margin > 0) pcts.push_back(*hundredthsOf(entries[i].sum.margin, entries[i].sum.value));
  }
  if (pcts.size() < 5 || sales.size() < 10)
    return finish("benchmarks_unavailable", "Too few profitable entries with positive sales to set the benchmarks.");
  std::sort(pcts.begin(), pcts.end());
  std::sort(sales.begin(), sales.end());
  const auto average = [](auto begin, auto end) {
    const Paise n = Paise(end - begin), sum = std::accumulate(begin, end, Paise(0));
    return Paise((sum * 2 + n) / (n * 2));
  };
  const Paise lowPct = average(pcts.begin(), pcts.begin() + 5), highPct = average(pcts.end() - 5, pcts.end());
  const Paise lowSales = average(sales.begin(), sales.begin() + 10), highSales = average(sales.end() - 10, sales.end());
  out["low_margin_benchmark"] = Json{{"display_pct", decimal(lowPct)}};
  out["high_margin_benchmark"] = Json{{"display_pct", decimal(highPct)}};
  out["low_sales_benchmark"] = Json{{"display_amount", decimal(lowSales)}};
  out["high_sales_benchmark"] = Json{{"display_amount", decimal(highSales)}};
  // Midpoints doubled, so the comparisons stay whole.
  const Paise pctMid2 = lowPct + highPct, salesMid2 = lowSales + highSales;
  for (const size_t i : eligible) {
    const Entry& e = entries[i];
    const Paise pct2 = *hundredthsOf(e.sum.margin, e.sum.value) * 2, sales2 = e.sum.value * 2;
    const size_t g = sales2 >= salesMid2 && pct2 < pctMid2 ? 0 : sales2 < salesMid2 && pct2 >= pctMid2 ? 1 : 2;
    grouped[g].push_back(rows[i]);
  }
  out["info"] = "Benchmarks come from the complete company and the selected period.";
  finish(incomplete ? "incomplete_sales_population" : "available",
         incomplete ? "Some entries have no known goods cost and are left out of the groups." : nullptr);
}

}  // namespace stock_margin_rows
