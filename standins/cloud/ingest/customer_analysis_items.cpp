/*
 * Turns one customer's counting sales and credit notes in two periods into JSON: item reports, a
 * breakdown of why net sales moved, and the rows behind a tapped figure. billsOf reads the
 * vouchers and their item lines over one stretch that holds both periods; goodsOf then groups the
 * lines by item and unit, with index 0 for the current period and 1 for the comparison. From there
 * itemFamily sums by item, while movementOf splits the change into effects that i6 and itemDrill
 * present. Amounts are whole paise and quantities whole thousandths until the JSON is built, so
 * the parts add up exactly. A caller can read the bills once with readItemBills and hand them to
 * several itemReport calls.
 */
#include "standins/cloud/ingest/customer_analysis_items.h"

#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

namespace customer_analysis_items {

namespace {

using cloud_standin::IngestRefusalError;
using stored_rows::TextRow;

// Each counting sale and credit note of the customer with its net credit to the ledgers under Sales Accounts
// (a credit note's negative), the whole bill's figure the item lines are set against.
const char* const kBillsSql =
    "SELECT v.key, v.row->>'date', coalesce(v.row->>'voucher_number', ''), v.voucher_class,"
    " coalesce(v.row->>'voucher_type', ''), coalesce(v.row->>'reference', ''), coalesce(v.row->>'narration', ''),"
    " coalesce((SELECT sum(l.line_paise) FROM books_stored($1, 'voucher_ledger_entries') l WHERE l.scope = v.key"
    "   AND l.line_ledger = ANY($5::text[])), 0)::bigint::text"
    " FROM books_vouchers($1, $2, $3) v"
    " WHERE v.counts AND v.voucher_class IN ('sales', 'credit_note') AND coalesce(v.row->>'party_ledger_name', '') = $4"
    " ORDER BY v.row->>'date', v.id";

// The inventory lines of those vouchers: item, unit, unsigned value in paise, quantity and rate as recorded.
const char* const kLinesSql =
    "SELECT v.key, coalesce(i.row->>'stock_item_name', ''), coalesce(i.row->>'unit', ''),"
    " round(abs(CASE WHEN jsonb_typeof(i.row->'amount') = 'number' THEN (i.row->>'amount')::numeric ELSE 0 END) * 100)"
    "  ::bigint::text,"
    " coalesce(i.row->>'billed_qty', i.row->>'actual_qty', ''), coalesce(i.row->>'rate', '')"
    " FROM books_vouchers($1, $2, $3) v JOIN books_stored($1, 'voucher_inventory_entries') i ON i.scope = v.key"
    " WHERE v.counts AND v.voucher_class IN ('sales', 'credit_note') AND coalesce(v.row->>'party_ledger_name', '') = $4"
    " ORDER BY v.row->>'date', v.id, i.id";

// One inventory line of a bill. The value carries the credit note's sign but the quantity does
// not, so code that nets quantities has to look at the bill's creditNote, as goodsOf does.
struct Line {
  std::string item, unit, qtyText, rateText;
  std::int64_t value = 0;  // signed: a credit note's line takes sales down
  std::int64_t milli = 0;  // quantity in thousandths, unsigned
  // Tells a recorded zero from a quantity that could not be read; both leave milli at 0.
  bool hasQty = false;
};

// One voucher with its lines. billsOf fills it by position, so the order of the fields matters.
// The date is yyyymmdd text, which is why periods can be tested by comparing strings. A bill
// without inventory entries keeps an empty lines vector but still has its net.
struct Bill {
  std::string guid, date, number, type, reference, narration;
  bool creditNote = false;
  std::int64_t net = 0;
  std::vector<Line> lines;
};

// A null column reads as 0. The queries already round to whole paise and cast to bigint, so plain
// base-10 parsing loses nothing.
std::int64_t num(const std::optional<std::string>& v) { return std::strtoll(v.value_or("0").c_str(), nullptr, 10); }

// "12.5 Nos" as 12500 thousandths and "Nos"; a text without a leading number has no quantity.
void readQuantity(Line& l) {
  // Collects the number without its grouping commas: "1,250.5 Kg" gives "1250.5", leaving i at the
  // space before the unit.
  std::string digits;
  size_t i = 0;
  const std::string& t = l.qtyText;
  while (i < t.size() && t[i] == ' ') ++i;
  // A leading minus is skipped, not kept: milli is unsigned and the direction comes from the
  // voucher being a credit note.
  if (i < t.size() && t[i] == '-') ++i;
  for (; i < t.size() && ((t[i] >= '0' && t[i] <= '9') || t[i] == '.' || t[i] == ','); ++i)
    if (t[i] != ',') digits += t[i];
  // Leaves hasQty false, which later makes the goods not comparable instead of counting them as
  // zero units.
  if (digits.empty() || digits == ".") return;
  // Rounds to the nearest thousandth: "12.3456" becomes 12346.
  l.milli = std::llabs(std::llround(std::strtod(digits.c_str(), nullptr) * 1000.0));
  l.hasQty = true;
  // The unit column wins when it has text. Otherwise the unit is read from the quantity text,
  // since goods are grouped by item and unit.
  if (l.unit.empty()) {
    while (i < t.size() && t[i] == ' ') ++i;
    // Takes the whole remainder, not just one word: "12 Box = 120 Nos" gives the unit "Box = 120
    // Nos".
    l.unit = t.substr(i);
  }
}

// Runs two queries, bills first and then their lines, and joins them by voucher key. Bills stay in
// date order and lines in the order of the second query.
std::vector<Bill> billsOf(pg_conn* conn, const ItemScope& s, const std::string& from, const std::string& to) {
  std::vector<Bill> out;
  // Holds positions in out, not pointers, because out may move its elements while it grows.
  std::map<std::string, size_t> at;
  for (const TextRow& r : stored_rows::textRows(conn, kBillsSql, {s.company, from, to, s.ledgerName, s.salesLedgers})) {
    at[r[0].value_or("")] = out.size();
    // The values follow Bill's field order, so column 3, the voucher class, is used after columns
    // 4 to 6 as the creditNote flag.
    out.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[4].value_or(""), r[5].value_or(""),
                   r[6].value_or(""), r[3].value_or("") == "credit_note", num(r[7]), {}});
  }
  // Same vouchers as the first query, but without the sales ledgers: the item value is taken as
  // recorded on the line, whatever ledger it was posted to.
  for (const TextRow& r : stored_rows::textRows(conn, kLinesSql, {s.company, from, to, s.ledgerName})) {
    const auto it = at.find(r[0].value_or(""));
    // A line whose voucher the first query did not return has no bill to join, so it is dropped.
    if (it == at.end()) continue;
    Bill& b = out[it->second];
    Line l{r[1].value_or(""), r[2].value_or(""), r[4].value_or(""), r[5].value_or(""), num(r[3]), 0, false};
    // The query returns unsigned values. A credit note line of 200 rupees becomes -20000 paise
    // here, so plain sums over lines give net sales.
    if (b.creditNote) l.value = -l.value;
    // Has to run before the line is stored, as it may also fill in the unit the line is grouped
    // by.
    readQuantity(l);
    b.lines.push_back(std::move(l));
  }
  return out;
}

// "20240401" gives "Apr 2024". Needs yyyymmdd text with a month from 01 to 12, as the month picks
// the name by index.
std::string monthLabel(const std::string& ymd) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return std::string(names[std::stoi(ymd.substr(4, 2)) - 1]) + " " + ymd.substr(0, 4);
}
// Going through a number drops the day's leading zero: "20240401" gives "1 Apr 2024".
std::string dayLabel(const std::string& ymd) { return std::to_string(std::stoi(ymd.substr(6, 2))) + " " + monthLabel(ymd); }
std::string periodText(const std::string& from, const std::string& to) { return dayLabel(from) + " – " + dayLabel(to); }

// Rupees from paise; as numeric text when the switch asks for it.
Json rupees(std::int64_t paise, const ItemSwitches& sw) {
  if (!sw.numbersAsText) return Json(double(paise) / 100.0);
  char out[40];
  // The sign is written on its own because the whole rupees of a small negative are 0: -50 paise
  // gives "-0.50".
  std::snprintf(out, sizeof out, "%s%lld.%02lld", paise < 0 ? "-" : "", std::llabs(paise) / 100, std::llabs(paise) % 100);
  return Json(std::string(out));
}
Json quantity(std::int64_t milli) { return Json(double(milli) / 1000.0); }
Json rate(std::int64_t value, std::int64_t milli) {
  // The factor 10 is what remains of paise to rupees (/100) and thousandths to units (/1000):
  // 50000 paise for 2500 thousandths is 200 rupees per unit. Without a quantity there is no rate,
  // so the result is null.
  return milli == 0 ? Json(nullptr) : Json(double(value) * 10.0 / double(milli));  // rupees per unit
}

// Both ends of a period are included. The current period is tested first, so a date in both counts
// once, as current. Empty means neither, which happens for days between the two periods, since the
// bills are read over the whole stretch.
std::string inPeriod(const ItemScope& s, const std::string& date) {
  if (date >= s.from && date <= s.to) return "current";
  if (date >= s.compareFrom && date <= s.compareTo) return "prior";
  return {};
}

// One item in one unit over both periods.
struct Goods {
  // Index 0 of each pair is the current period, 1 the comparison. Value and milli are net of
  // credit notes, while notes and noteMilli hold the credit notes alone as positive figures.
  std::string item, unit;
  std::int64_t value[2] = {0, 0}, milli[2] = {0, 0}, notes[2] = {0, 0}, noteMilli[2] = {0, 0};
  // Counts credit note lines too. effectOf uses it to tell goods that were absent from a period
  // from goods whose value netted to zero.
  int lines[2] = {0, 0}, noteCount[2] = {0, 0};
  // One line without a readable quantity sets this for the whole period, as the quantity sum is
  // then incomplete.
  bool unquantified[2] = {false, false};
  // The same text groups the lines in goodsOf and comes back in a movement_item drill key, where
  // itemDrill splits it again. Change the separator in all of these places together.
  std::string key() const { return item + "|" + unit; }
};

// The goods of both periods in the order first met; index 0 the current period, 1 the comparison.
std::vector<Goods> goodsOf(const ItemScope& s, const std::vector<Bill>& bills) {
  std::vector<Goods> out;
  std::map<std::string, size_t> at;
  for (const Bill& b : bills) {
    const std::string p = inPeriod(s, b.date);
    if (p.empty()) continue;
    const int side = p == "current" ? 0 : 1;
    for (const Line& l : b.lines) {
      // out.size() is the position the new element is about to take, so the index is right for a
      // fresh key and ignored for a known one.
      auto [it, fresh] = at.try_emplace(l.item + "|" + l.unit, out.size());
      if (fresh) out.push_back(Goods{l.item, l.unit});
      Goods& g = out[it->second];
      g.value[side] += l.value;
      ++g.lines[side];
      if (!l.hasQty) g.unquantified[side] = true;
      if (b.creditNote) {
        // The line's value is already negative, so subtracting it makes notes positive. A sale of
        // 10 units for 1,000 rupees and a credit note of 2 units for 200 leave value 80000, milli
        // 8000, notes 20000 and noteMilli 2000.
        g.notes[side] -= l.value;
        g.noteMilli[side] += l.milli;
        ++g.noteCount[side];
        // The quantity is unsigned, so unlike the value it has to be taken off explicitly.
        g.milli[side] -= l.milli;
      } else {
        g.milli[side] += l.milli;
      }
    }
  }
  return out;
}

// a * b / c in paise, rounded half away from zero, without overflow on large books.
std::int64_t mulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  // The product of two 64-bit figures can exceed 64 bits, so it is formed in 128. c must not be
  // zero; effectOf checks that before calling.
  const __int128 n = __int128(a) * b;
  const __int128 q = n / c, r = n % c;
  const bool neg = (n < 0) != (c < 0);
  // Division truncates towards zero, so the size of the remainder decides whether to step one
  // further out: -7 * 1 / 2 has q -3 and remainder -1, twice that reaches 2, and the result is -4.
  const __int128 twice = (r < 0 ? -r : r) * 2, cc = c < 0 ? -c : c;
  return std::int64_t(twice >= cc ? (neg ? q - 1 : q + 1) : q);
}

// How one goods line moved net sales.
struct Effect {
  // Points into the goods vector that movementOf was given. That vector must outlive the effect
  // and must not grow or be reordered meanwhile.
  const Goods* g = nullptr;
  enum Kind { Comparable, New, Lost, NotComparable } kind = Comparable;
  std::int64_t quantity = 0, price = 0;
  // For comparable goods the two parts add up to the same difference in value as the other branch,
  // because price is worked out as the remainder.
  std::int64_t total() const { return kind == Comparable ? quantity + price : g->value[0] - g->value[1]; }
};

// Chooses the kind by whether the goods had lines in each period, not by their value, so goods
// whose sales were fully credited still count as bought.
Effect effectOf(const Goods& g) {
  Effect e{&g};
  const bool before = g.lines[1] > 0, now = g.lines[0] > 0;
  if (!before) {
    e.kind = Effect::New;
  } else if (!now) {
    e.kind = Effect::Lost;
  } else if (g.unquantified[0] || g.unquantified[1] || g.milli[0] <= 0 || g.milli[1] <= 0 || g.value[1] <= 0) {
    // An earlier rate needs a positive earlier quantity and value, and the split needs a complete,
    // positive quantity on both sides. Credit notes larger than the sales, for example, leave
    // milli negative. The whole change in value is then reported as one figure.
    e.kind = Effect::NotComparable;
  } else {
    // The quantity moved at the earlier rate; what is left is the price realised on the later quantity.
    e.quantity = mulDiv(g.milli[0] - g.milli[1], g.value[1], g.milli[1]);
    // Taken as the remainder rather than computed from a rate, so any rounding in the quantity
    // effect lands here and the two add up to the paisa.
    e.price = g.value[0] - g.value[1] - e.quantity;
  }
  return e;
}

// The change in net sales, split so that quantity, price, added, lost, notComparable and
// billLevel() add up to net[0] - net[1] exactly.
struct Movement {
  std::int64_t net[2] = {0, 0}, items[2] = {0, 0};
  std::int64_t quantity = 0, price = 0, added = 0, lost = 0, notComparable = 0;
  // What the bills hold beyond their item lines, compared between the periods. A net of 1,050 on
  // items of 1,000 now, against 980 on 1,000 before, gives 50 - (-20) = 70 rupees.
  std::int64_t billLevel() const { return (net[0] - items[0]) - (net[1] - items[1]); }
  std::vector<Effect> effects;
};

// The goods must come from the same bills and scope, or the parts no longer add up to the change.
// The result points into goods, so the caller keeps that vector alive and unchanged while using
// it.
Movement movementOf(const ItemScope& s, const std::vector<Bill>& bills, const std::vector<Goods>& goods) {
  Movement m;
  for (const Bill& b : bills) {
    const std::string p = inPeriod(s, b.date);
    if (p.empty()) continue;
    const int side = p == "current" ? 0 : 1;
    // The bill's net comes from its sales ledger postings and the items figure from its inventory
    // lines; billLevel() is built on the gap between them.
    m.net[side] += b.net;
    for (const Line& l : b.lines) m.items[side] += l.value;
  }
  for (const Goods& g : goods) {
    Effect e = effectOf(g);
    switch (e.kind) {
      case Effect::Comparable: m.quantity += e.quantity; m.price += e.price; break;
      case Effect::New: m.added += e.total(); break;
      case Effect::Lost: m.lost += e.total(); break;
      case Effect::NotComparable: m.notComparable += e.total(); break;
    }
    m.effects.push_back(e);
  }
  // Largest movement first, whichever way it went. The sort is stable, so goods that moved equally
  // stay in the order first met.
  std::stable_sort(m.effects.begin(), m.effects.end(),
                   [](const Effect& a, const Effect& b) { return std::llabs(a.total()) > std::llabs(b.total()); });
  return m;
}

std::string money(std::int64_t paise) {
  // Indian grouping of whole rupees with paise.
  std::string whole = std::to_string(std::llabs(paise) / 100), out;
  const int n = int(whole.size());
  for (int i = 0; i < n; ++i) {
    // Digits are copied from the left, and left counts those still to come. A comma goes in where
    // 3, 5, 7 and so on remain: 123456789 paise gives "₹12,34,567.89".
    out += whole[size_t(i)];
    const int left = n - 1 - i;
    if (left > 0 && (left == 3 || (left > 3 && (left - 3) % 2 == 0))) out += ',';
  }
  char paiseText[4];
  std::snprintf(paiseText, sizeof paiseText, "%02lld", std::llabs(paise) % 100);
  // The sign comes from the full amount, so -50 paise shows as "-₹0.50" although its whole rupees
  // are 0.
  return std::string(paise < 0 ? "-" : "") + "₹" + out + "." + paiseText;
}

std::string qtyText(std::int64_t milli, const std::string& unit) {
  char out[40];
  // Three decimals hold a thousandth exactly, and the point they bring stops the trimming below
  // from eating whole digits: 10000 goes "10.000", "10.", "10", and 12500 with "Nos" ends as "12.5
  // Nos".
  std::snprintf(out, sizeof out, "%.3f", double(milli) / 1000.0);
  std::string t = out;
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return unit.empty() ? t : t + " " + unit;
}

const char* tagOf(Effect::Kind k) {
  switch (k) {
    case Effect::New: return "New goods";
    case Effect::Lost: return "No longer bought";
    case Effect::NotComparable: return "Not comparable";
    default: return "";
  }
}

// Empty for comparable goods; for those the drill sends quantities and rates of both periods
// instead.
std::string reasonOf(const Effect& e) {
  const Goods& g = *e.g;
  switch (e.kind) {
    case Effect::New: return "Bought this period only: " + money(g.value[0]) + ".";
    case Effect::Lost: return "Bought in the comparison period only: " + money(g.value[1]) + ".";
    case Effect::NotComparable: return "Quantities cannot be compared: " + money(g.value[1]) + " → " + money(g.value[0]) + ".";
    default: return {};
  }
}

Json metric(const char* key, const char* label, Json value, const char* unit) {
  return Json{{"key", key}, {"label", label}, {"value", std::move(value)}, {"unit", unit}};
}

// The goods moved most first; every goods line with its choice of units.
Json itemChoices(const std::vector<Goods>& goods, const std::vector<std::string>& order) {
  std::map<std::string, Json> units;
  // Goods are unique by item and unit, so no unit is listed twice for an item. The first push
  // turns the null Json into an array.
  for (const Goods& g : goods) units[g.item].push_back(g.unit);
  Json out = Json::array();
  for (const std::string& item : order) out.push_back({{"key", item}, {"display_name", item}, {"name", item}, {"units", units[item]}});
  return out;
}

// Paise add up across an item's units but quantities do not, so 5 Box and 12 Nos stay apart in
// milli.
struct ItemTotals {
  std::int64_t value[2] = {0, 0}, notes[2] = {0, 0}, noteCount[2] = {0, 0};
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> milli;  // unit: current, comparison
};

std::map<std::string, ItemTotals> totalsByItem(const std::vector<Goods>& goods) {
  std::map<std::string, ItemTotals> out;
  for (const Goods& g : goods) {
    ItemTotals& t = out[g.item];
    for (int i = 0; i < 2; ++i) {
      t.value[i] += g.value[i];
      t.notes[i] += g.notes[i];
      t.noteCount[i] += g.noteCount[i];
    }
    auto& q = t.milli[g.unit];
    q.first += g.milli[0];
    q.second += g.milli[1];
  }
  return out;
}

Json detail(const char* label, Json value, const std::string& unit) {
  return Json{{"label", label}, {"value", std::move(value)}, {"unit", unit}};
}

Json bridgeChart(const Movement& m, const std::vector<std::pair<const char*, std::pair<const char*, std::int64_t>>>& steps,
                 const ItemSwitches& sw) {
  // Running totals from the earlier total through each step to the later one, scaled with nothing included.
  std::vector<std::tuple<std::string, std::string, std::int64_t, std::int64_t, std::int64_t>> bars;  // key, label, from, to, value
  bars.emplace_back("previous", "Comparison period", 0, m.net[1], m.net[1]);
  std::int64_t run = m.net[1];
  // Each step starts where the one before ended. From 1,000 rupees, steps of 200 and 120 run 1,000
  // to 1,200 and 1,200 to 1,320, meeting the closing bar only because the steps passed in hold
  // every part of the change.
  for (const auto& [key, step] : steps) {
    bars.emplace_back(key, step.first, run, run + step.second, step.second);
    run += step.second;
  }
  bars.emplace_back("current", "This period", 0, m.net[0], m.net[0]);
  // Starting both at 0 keeps the zero line on the scale even when all totals lie on one side of
  // it.
  std::int64_t lo = 0, hi = 0;
  for (const auto& b : bars) {
    lo = std::min({lo, std::get<2>(b), std::get<3>(b)});
    hi = std::max({hi, std::get<2>(b), std::get<3>(b)});
  }
  // At least 1, so that a chart in which every figure is zero does not divide by zero.
  const double span = double(std::max<std::int64_t>(hi - lo, 1));
  // Maps the lowest figure to 0 and the highest to 1. With a range of -200 to 800, zero sits at
  // 0.2.
  const auto at = [&](std::int64_t v) { return double(v - lo) / span; };
  Json points = Json::array();
  const size_t n = bars.size();
  for (size_t i = 0; i < n; ++i) {
    const auto& [key, label, from, to, value] = bars[i];
    // The value is the step's own change, while start_ratio and end_ratio place it on the running
    // total. x_ratio is the middle of the bar's equal share of the width: 0.0625 for the first of
    // eight.
    points.push_back({{"key", key}, {"label", label}, {"value", rupees(value, sw)}, {"unit", "INR"},
                      {"x_ratio", (double(i) + 0.5) / double(n)}, {"start_ratio", at(from)}, {"end_ratio", at(to)},
                      {"y_ratio", at(to)}, {"drill_key", "movement_bills"}});
  }
  return Json{{"kind", "bridge"}, {"zero_ratio", at(0)}, {"points", std::move(points)},
              {"label", "From the comparison period to this period"}};
}

// Builds report I6. One list of steps feeds the metrics, the bridge, the chart and the optional
// causes, so they show the same figures.
Json i6(const ItemScope& s, const std::vector<Bill>& bills, const Json& request, const Json& sel, const ItemSwitches& sw) {
  const std::vector<Goods> goods = goodsOf(s, bills);
  const Movement m = movementOf(s, bills, goods);
  const std::int64_t change = m.net[0] - m.net[1];
  // The steps add up to change. Their keys are compared again in the causes below, so a renamed
  // key has to be changed there as well.
  const std::vector<std::pair<const char*, std::pair<const char*, std::int64_t>>> steps = {
      {"quantity_effect", {"Quantity", m.quantity}},
      {"realisation_effect", {"Price realised", m.price}},
      {"new_items_effect", {"New goods", m.added}},
      {"stopped_items_effect", {"Goods no longer bought", m.lost}},
      {"not_comparable_effect", {"Goods not comparable", m.notComparable}},
      {"bill_level_change", {"Bill-level amounts", m.billLevel()}}};
  const std::string word = change > 0 ? "rose" : change < 0 ? "fell" : "did not change";
  Json metrics = Json::array({metric("current_sales", "This period", rupees(m.net[0], sw), "INR"),
                              metric("prior_sales", "Comparison period", rupees(m.net[1], sw), "INR"),
                              metric("sales_change", "Change", rupees(change, sw), "INR")});
  Json bridge = Json::array();
  for (const auto& [key, step] : steps) {
    metrics.push_back(metric(key, step.first, rupees(step.second, sw), "INR"));
    bridge.push_back({{"key", key}, {"label", step.first}, {"value", rupees(step.second, sw)}, {"unit", "INR"}});
  }
  Json rows = Json::array();
  for (const Effect& e : m.effects) {
    // Goods that ended level get no row, even when a quantity gain and a price loss cancelled out;
    // both still count in the steps above.
    if (e.total() == 0) continue;
    const Goods& g = *e.g;
    Json details = Json::array();
    if (e.kind == Effect::Comparable) {
      details.push_back(detail("Quantity effect", rupees(e.quantity, sw), "INR"));
      details.push_back(detail("Price effect", rupees(e.price, sw), "INR"));
    }
    details.push_back(detail("Quantity", quantity(g.milli[0]), g.unit));
    rows.push_back({{"key", g.key()}, {"unit", g.unit}, {"drill_key", "movement_item:" + g.key()},
                    {"display", {{"title", g.item},
                                 {"subtitle", money(g.value[1]) + " → " + money(g.value[0])},
                                 {"value", rupees(e.total(), sw)},
                                 {"unit", "INR"},
                                 {"tag", tagOf(e.kind)},
                                 {"details", std::move(details)}}}});
  }
  const std::string current = periodText(s.from, s.to), previous = periodText(s.compareFrom, s.compareTo);
  Json r{{"id", "I6"},
         {"title", "Why did Sales change?"},
         {"state", bills.empty() ? "unavailable" : "available"},
         {"selections", sel},
         {"current_sales", rupees(m.net[0], sw)},
         {"previous_sales", rupees(m.net[1], sw)},
         {"sales_change", rupees(change, sw)},
         {"movement_label", "Sales " + word},
         {"current_period_label", current},
         {"previous_period_label", previous},
         {"comparison_period_label", previous + " against " + current},
         {"basis_label", "Net sales excluding GST, after credit notes"},
         {"headline", "Net sales " + word + " by " + money(std::llabs(change)) + "."},
         {"metrics", std::move(metrics)},
         {"bridge_steps", std::move(bridge)},
         {"chart", bridgeChart(m, steps, sw)},
         {"rows", std::move(rows)},
         {"drill_key", "movement_bills"},
         {"info", "Quantity is the change in quantity at the earlier average rate; price realised is the change in rate "
                  "on the later quantity. Goods bought in one period only are new or no longer bought; bill-level "
                  "amounts are what the bills carry beyond their item lines (discounts, freight, rounding)."}};
  if (bills.empty()) r["empty_message"] = "No sales to this customer in these periods.";
  if (json::textOf(request, "presentation") == u"causes") {
    // Starts at 1 so the division below holds when every step is zero.
    std::int64_t largest = 1;
    for (const auto& [key, step] : steps) largest = std::max<std::int64_t>(largest, std::llabs(step.second));
    Json causes = Json::array();
    for (const auto& [key, step] : steps) {
      if (step.second == 0) continue;
      std::string name;
      int lines = 0;
      for (const Effect& e : m.effects) {
        // Finds the goods behind the step. The bill-level step matches none, so it goes out with
        // an empty name and a count of 0.
        const bool mine = (std::string(key) == "quantity_effect" && e.kind == Effect::Comparable && e.quantity != 0) ||
                          (std::string(key) == "realisation_effect" && e.kind == Effect::Comparable && e.price != 0) ||
                          (std::string(key) == "new_items_effect" && e.kind == Effect::New) ||
                          (std::string(key) == "stopped_items_effect" && e.kind == Effect::Lost) ||
                          (std::string(key) == "not_comparable_effect" && e.kind == Effect::NotComparable);
        if (!mine) continue;
        // The effects are sorted by total movement, so this names the matching goods that moved
        // most overall, which need not be those with the largest share of this step.
        if (name.empty()) name = e.g->item;
        ++lines;
      }
      // Bars grow from the middle, right for a rise and left for a fall, with the largest step
      // reaching the edge: a step of -10000 against a largest of 20000 ends at 0.25.
      const double end = 0.5 + 0.5 * double(step.second) / double(largest);
      causes.push_back({{"key", key}, {"title", step.first}, {"name", name},
                        {"chart", {{"zero_ratio", 0.5},
                                   {"points", Json::array({{{"label", "Effect"}, {"start_ratio", 0.5}, {"end_ratio", end},
                                                            {"value", rupees(step.second, sw)}, {"unit", "INR"},
                                                            {"value_label", money(step.second)}}})}}},
                        {"notes", Json::array({{{"label", "Goods lines"}, {"unit", "count"}, {"value", lines}}})},
                        {"effect_label", "Effect on Sales"},
                        {"value", rupees(step.second, sw)},
                        {"drill_key", "movement_bills"}});
    }
    r["presentation_causes"] = std::move(causes);
  }
  return r;
}

// I1, I2 and I5: every item's figure in rows, the chosen item (and unit) in the metrics.
Json itemFamily(const std::string& id, const ItemScope& s, const std::vector<Bill>& bills, const Json& request,
                const Json& sel, const ItemSwitches& sw) {
  const std::vector<Goods> goods = goodsOf(s, bills);
  const std::map<std::string, ItemTotals> totals = totalsByItem(goods);
  std::vector<std::string> order;
  // The map yields items by name, and the stable sort below keeps that order for items of equal
  // size.
  for (const auto& [item, t] : totals) order.push_back(item);
  // I5 ranks by this period's credit notes and I1 by the size of the change. I2 ranks by this
  // period's value, because quantities in different units cannot be ranked against each other.
  const auto size = [&](const std::string& item) {
    const ItemTotals& t = totals.at(item);
    if (id == "I5") return std::int64_t(t.notes[0]);
    if (id == "I2") return std::int64_t(std::llabs(t.value[0]));
    return std::int64_t(std::llabs(t.value[0] - t.value[1]));
  };
  std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) { return size(a) > size(b); });
  std::string chosen = json::toStd(json::textOf(request, "item_key"));
  // A missing or unknown item falls back to the top of the order; with no items at all, chosen
  // stays empty and no metrics are added.
  if (!totals.count(chosen)) chosen = order.empty() ? std::string() : order.front();
  std::string unit = json::toStd(json::textOf(request, "unit"));
  // A unit the item was not traded in is replaced by its first one. totalsByItem gives each item
  // at least one unit, so begin() is valid here.
  if (!chosen.empty() && !totals.at(chosen).milli.count(unit)) unit = totals.at(chosen).milli.begin()->first;
  Json rows = Json::array(), metrics = Json::array();
  const char* title = id == "I1" ? "Which item sales changed" : id == "I2" ? "Item quantities" : "Item Credit Notes";
  for (const std::string& item : order) {
    const ItemTotals& t = totals.at(item);
    if (id == "I2") {
      // One row per unit, so an item sold in two units appears twice under the same key.
      for (const auto& [u, q] : t.milli)
        rows.push_back({{"key", item}, {"unit", u}, {"drill_key", "item:" + item},
                        {"display", {{"title", item}, {"subtitle", u}, {"value", quantity(q.first)}, {"unit", u},
                                     {"details", Json::array({detail("Comparison period", quantity(q.second), u)})}}}});
    } else if (id == "I5") {
      // Items without a credit note in either period get no row but stay in item_choices.
      if (t.noteCount[0] == 0 && t.noteCount[1] == 0) continue;
      rows.push_back({{"key", item}, {"drill_key", "item:" + item},
                      {"display", {{"title", item}, {"value", rupees(t.notes[0], sw)}, {"unit", "INR"},
                                   {"details", Json::array({detail("Credit notes", t.noteCount[0], "count"),
                                                            detail("Comparison period", rupees(t.notes[1], sw), "INR")})}}}});
    } else {
      const std::int64_t change = t.value[0] - t.value[1];
      rows.push_back({{"key", item}, {"drill_key", "item:" + item},
                      {"display", {{"title", item},
                                   {"subtitle", money(t.value[1]) + " → " + money(t.value[0])},
                                   {"value", rupees(change, sw)}, {"unit", "INR"},
                                   {"tag", t.value[1] == 0 ? "New" : t.value[0] == 0 ? "No longer bought" : ""},
                                   {"details", Json::array({detail("This period", rupees(t.value[0], sw), "INR"),
                                                            detail("Comparison period", rupees(t.value[1], sw), "INR")})}}}});
    }
  }
  if (!chosen.empty()) {
    const ItemTotals& t = totals.at(chosen);
    if (id == "I1") {
      metrics.push_back(metric("item_sales", "Item net sales", rupees(t.value[0], sw), "INR"));
      metrics.push_back(metric("item_prior_sales", "Comparison period", rupees(t.value[1], sw), "INR"));
      metrics.push_back(metric("item_change", "Change", rupees(t.value[0] - t.value[1], sw), "INR"));
    } else if (id == "I2") {
      // at() finds the unit because the fallback above has replaced an unknown one.
      const auto& q = t.milli.at(unit);
      metrics.push_back(metric("quantity", "Quantity", quantity(q.first), unit.c_str()));
      metrics.push_back(metric("prior_quantity", "Comparison period", quantity(q.second), unit.c_str()));
    } else {
      metrics.push_back(metric("item_credit_notes", "Item credit notes", rupees(t.notes[0], sw), "INR"));
      metrics.push_back(metric("item_credit_note_count", "Credit notes", t.noteCount[0], "count"));
      metrics.push_back(metric("item_prior_credit_notes", "Comparison period", rupees(t.notes[1], sw), "INR"));
    }
  }
  Json r{{"id", id},
         {"title", title},
         {"family", "Customer items"},
         {"state", order.empty() ? "unavailable" : "available"},
         {"selections", sel},
         {"item_choices", itemChoices(goods, order)},
         {"selected_item_key", chosen},
         {"selected_unit", unit},
         {"item_choices_caption", "Items bought in " + periodText(s.compareFrom, s.to)},
         {"summary", std::string(title) + " between " + periodText(s.compareFrom, s.compareTo) + " and " +
                         periodText(s.from, s.to) + "."},
         {"metrics", std::move(metrics)},
         {"rows", std::move(rows)}};
  if (order.empty()) r["empty_message"] = "No item lines on this customer's sales in these periods.";
  return r;
}

// Expects a bill from one of the two periods, as anything not "prior" is labelled "current";
// itemDrill filters with inPeriod before calling. A blank voucher type is replaced by a name taken
// from the class.
Json billRow(const ItemScope& s, const Bill& b) {
  return Json{{"voucher_guid", b.guid}, {"date", b.date}, {"ymd", b.date}, {"voucher_number", b.number},
              {"voucher_type", b.type.empty() ? (b.creditNote ? "Credit Note" : "Sales") : b.type},
              {"kind", b.creditNote ? "Credit Note" : "Sales"}, {"customer", s.ledgerName},
              {"period", inPeriod(s, b.date) == "prior" ? "prior" : "current"}, {"net_sales", double(b.net) / 100.0},
              {"amount", double(b.net) / 100.0}, {"unit", "INR"}, {"reference", b.reference}, {"narration", b.narration}};
}

Json itemLine(const Line& l) {
  // An unread quantity goes out as null, not 0, with the recorded text beside it.
  Json q = l.hasQty ? Json(double(l.milli) / 1000.0) : Json(nullptr);
  return Json{{"item_name", l.item}, {"quantity", std::move(q)}, {"quantity_text", l.qtyText}, {"unit", l.unit},
              {"recorded_rate_text", l.rateText}, {"item_amount", double(l.value) / 100.0}};
}

}  // namespace

// One read of the bills, which can be shared between reports through itemReport's read argument.
struct ItemBills {
  std::vector<Bill> bills;
};

std::shared_ptr<const ItemBills> readItemBills(pg_conn* conn, const ItemScope& s) {
  // Dates are yyyymmdd text, so min and max find the earliest start and latest end whichever
  // period comes first. Days between the periods are read too and dropped later by inPeriod.
  return std::make_shared<const ItemBills>(ItemBills{billsOf(conn, s, std::min(s.from, s.compareFrom), std::max(s.to, s.compareTo))});
}

// Sums the credit notes no item report can show, as they have no lines. Their net is negative, so
// subtracting gives a positive figure. Both dates are included and should lie within the stretch
// that was read.
std::int64_t creditNotesWithoutItemLines(const ItemBills& read, const std::string& from, const std::string& to) {
  std::int64_t paise = 0;
  for (const Bill& b : read.bills)
    if (b.creditNote && b.lines.empty() && b.date >= from && b.date <= to) paise -= b.net;
  return paise;
}

// itemReport itself tests only for I6 and sends anything else to itemFamily, so an id should pass
// this check first.
bool isItemReport(const std::string& id) { return id == "I1" || id == "I2" || id == "I5" || id == "I6"; }

Json itemReport(pg_conn* conn, const std::string& id, const ItemScope& s, const Json& request, const Json& selections,
                const ItemSwitches& sw, const ItemBills* read) {
  // Reads the bills only when the caller passed none; conn is not used otherwise. own keeps that
  // read alive for as long as bills refers to it. A read passed in must cover both periods of s.
  const std::shared_ptr<const ItemBills> own = read ? nullptr : readItemBills(conn, s);
  const std::vector<Bill>& bills = (read ? read : own.get())->bills;
  if (id == "I6") return i6(s, bills, request, selections, sw);
  return itemFamily(id, s, bills, request, selections, sw);
}

// rfind with position 0 tests for a prefix.
bool isItemDrill(const std::string& key) {
  return key == "movement_bills" || key.rfind("movement_item:", 0) == 0 || key.rfind("item:", 0) == 0 ||
         key == "credit_notes:current" || key == "credit_notes:comparison";
}

// Expects a key that isItemDrill accepts: a key matching no named branch is cut as an item key at
// the end.
Json itemDrill(pg_conn* conn, const ItemScope& s, const std::string& key, const Json& selections, const ItemSwitches& sw) {
  const std::vector<Bill> bills = billsOf(conn, s, std::min(s.from, s.compareFrom), std::max(s.to, s.compareTo));
  Json reply{{"selections", selections}, {"drill_key", key}, {"company_guid", s.company},
             {"ledger_guid", json::toStd(json::textOf(selections, "ledger_guid"))}};
  if (key.rfind("credit_notes:", 0) == 0) {
    const bool current = key == "credit_notes:current";
    const std::string from = current ? s.from : s.compareFrom, to = current ? s.to : s.compareTo;
    Json rows = Json::array(), items = Json::array();
    std::int64_t returns = 0;
    for (const Bill& b : bills) {
      // Tests the chosen period's own dates rather than inPeriod, so a note in two overlapping
      // periods shows under both keys.
      if (!b.creditNote || b.date < from || b.date > to) continue;
      returns -= b.net;
      Json lines = Json::array();
      for (const Line& l : b.lines) {
        lines.push_back(itemLine(l));
        // Each line goes out twice: nested in its credit note, and in a flat list where it carries
        // the voucher's type, number, date and guid itself.
        Json row = itemLine(l);
        row["voucher_type"] = b.type;
        row["voucher_number"] = b.number;
        row["ymd"] = b.date;
        row["voucher_guid"] = b.guid;
        items.push_back(std::move(row));
      }
      rows.push_back({{"voucher_guid", b.guid}, {"voucher_type", b.type}, {"voucher_number", b.number}, {"ymd", b.date},
                      {"date", b.date}, {"net_sales", double(b.net) / 100.0}, {"narration", b.narration},
                      {"item_lines", std::move(lines)}});
    }
    reply["report_id"] = "S6";
    if (sw.otherDrillKey) reply["drill_key"] = current ? "credit_notes:comparison" : "credit_notes:current";
    reply["state"] = "available";
    reply["title"] = "Credit Notes";
    reply["totals"] = {{"return_bills", rows.size()}, {"returns", rupees(returns, sw)}};
    reply["summary"] = "Credit notes to this customer in " + periodText(from, to) + ", before GST.";
    reply["rows"] = std::move(rows);
    reply["item_rows"] = std::move(items);
    return reply;
  }
  reply["report_id"] = key.rfind("item:", 0) == 0 ? "I1" : "I6";
  Json rows = Json::array();
  if (key == "movement_bills") {
    for (const Bill& b : bills)
      if (!inPeriod(s, b.date).empty()) rows.push_back(billRow(s, b));
    const std::vector<Goods> goods = goodsOf(s, bills);
    // Recomputes the split from the bills just read, so the effects follow the same rules as
    // report I6.
    const Movement m = movementOf(s, bills, goods);
    Json items = Json::array();
    for (const Effect& e : m.effects) {
      if (e.total() == 0) continue;
      const Goods& g = *e.g;
      Json row{{"key", g.key()}, {"name", g.item}, {"effect", double(e.total()) / 100.0}, {"reason", reasonOf(e)},
               {"previous_value", double(g.value[1]) / 100.0}, {"current_value", double(g.value[0]) / 100.0},
               {"drill_key", "movement_item:" + g.key()}};
      // Only these goods have complete, positive quantities in both periods, so neither rate comes
      // out null.
      if (e.kind == Effect::Comparable) {
        row["unit"] = g.unit;
        row["previous_quantity"] = quantity(g.milli[1]);
        row["current_quantity"] = quantity(g.milli[0]);
        row["previous_rate"] = rate(g.value[1], g.milli[1]);
        row["current_rate"] = rate(g.value[0], g.milli[0]);
      }
      items.push_back(std::move(row));
    }
    reply["item_rows"] = std::move(items);
    reply["rows"] = std::move(rows);
    return reply;
  }
  // One goods line's bills (movement_item:<item>|<unit>), or one item's in any unit (item:<item>).
  const bool movement = key.rfind("movement_item:", 0) == 0;
  // 14 and 5 are the lengths of "movement_item:" and "item:".
  const std::string rest = key.substr(movement ? 14 : 5);
  // Splits at the last bar, so an item name may contain one: "Pipe|20mm|Nos" gives the item
  // "Pipe|20mm" and the unit "Nos".
  const size_t bar = rest.rfind('|');
  const std::string item = movement && bar != std::string::npos ? rest.substr(0, bar) : rest;
  // No value means any unit, while an empty text after the bar means only lines without a unit.
  const std::optional<std::string> unit =
      movement && bar != std::string::npos ? std::optional(rest.substr(bar + 1)) : std::nullopt;
  for (const Bill& b : bills) {
    if (inPeriod(s, b.date).empty()) continue;
    std::int64_t value = 0, milli = 0;
    // Set by a matching line, not by its value, so a bill whose lines of this item come to zero is
    // still listed.
    bool any = false;
    std::string lineUnit;
    for (const Line& l : b.lines)
      if (l.item == item && (!unit || l.unit == *unit)) {
        any = true;
        value += l.value;
        milli += l.milli;
        lineUnit = l.unit;
      }
    if (!any) continue;
    Json row = billRow(s, b);
    row["item_value"] = double(value) / 100.0;
    row["quantity"] = quantity(milli);
    row["quantity_unit"] = lineUnit;
    row["quantity_text"] = qtyText(milli, lineUnit);
    rows.push_back(std::move(row));
  }
  reply["item_scope"] = {{"item_key", item}, {"name", item}, {"unit", unit.value_or("")}};
  reply["rows"] = std::move(rows);
  return reply;
}

}  // namespace customer_analysis_items
