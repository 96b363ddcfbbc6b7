/*
 * Builds the snapshot of one stock item on a day: its movement by month, its stock journals read
 * as production, its bill rates and its locations. One query gives the item's stock lines, and the
 * journals, the movement and the rates are all worked out from those rows by column position.
 * Quantities are whole thousandths and money whole paise; in the lines and journals a positive
 * quantity comes in and a negative one goes out. `answer` chooses how much to read by the section
 * asked, and `snapshot` then applies the switches to the finished answer. Dates are yyyyMMdd
 * texts, so comparing them as strings compares the days.
 */
#include "standins/cloud/ingest/stock_item_snapshot_route.h"
#include "standins/cloud/ingest/stock_margin_routes.h"

#include "core/reply_check.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <map>
#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

namespace cloud_standin {
// Named, not anonymous: the unity build puts this file beside others with helpers of the same names.
namespace stock_item_rows {

using stored_rows::TextRow;
using Milli = std::int64_t;

// Marked noreturn because callers carry on as if the input were good; the throw is what ends the
// request, as a 400.
[[noreturn]] void bad(const std::string& message) { throw IngestRefusalError(400, "invalid_request", message); }

// Absent and null both read as empty, which callers take as "not given". A value of another type
// is refused and not converted, so 20240401 sent as a number is an error.
std::string text(const Json& body, const char* key) {
  const Json* v = json::find(body, key);
  if (!v || v->is_null()) return {};
  if (!v->is_string()) bad(std::string(key) + " must be text");
  return v->get<std::string>();
}
// Tests the calendar as well as the shape: "20240229" passes, "20240230" does not. The fixed
// length is what lets dates be compared as strings elsewhere.
bool isYmd(const std::string& s) { return s.size() == 8 && QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyyMMdd")).isValid(); }
// Text that is no date gives an invalid QDate and no error, so check with isYmd first when the
// text comes from outside.
QDate dayOf(const std::string& ymd) { return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")); }
std::string ymdOf(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }

using stored_rows::quantityText;
// A double for clients that want a JSON number: 1250 becomes 1.25. The exact figure is sent beside
// it as text from quantityText.
Json quantity(Milli q) { return Json(double(q) / 1000.0); }

// Reads a quantity stored either as a number or as text with grouping and a unit: "-1,200.50 Nos"
// gives 1200.50. The sign is dropped on purpose, because direction comes from is_deemed_positive
// in the queries. Text that does not start with a number gives NULL.
#define VELMORA_QTY(a, k)                                                                                       \
  "abs(CASE WHEN jsonb_typeof(" a ".row->'" k "') = 'number' THEN (" a ".row->>'" k "')::numeric"                \
  " ELSE substring(replace(" a ".row->>'" k "', ',', '') FROM '^\\s*-?([0-9]+(?:\\.[0-9]+)?)')::numeric END)"

// The item's name, unit and opening quantity (its opening batches, else the item's own opening).
const char* const kItemSql =
    "SELECT s.row->>'name', coalesce(s.row->>'base_units', ''),"
    " round(coalesce((SELECT sum(CASE WHEN jsonb_typeof(b.row->'opening_balance') = 'number'"
    "  THEN (b.row->>'opening_balance')::numeric END) FROM books_stored($1, 'stock_item_batch_allocation') b WHERE"
    " b.scope = $2),"
    "  CASE WHEN jsonb_typeof(s.row->'opening_balance') = 'number' THEN (s.row->>'opening_balance')::numeric END, 0) * 1000)"
    "  ::bigint::text"
    " FROM books_stored($1, 'stock_items') s WHERE s.key = $2 LIMIT 1";

// The item's stock lines on or before the day, signed in thousandths, with their vouchers.
const char* const kLinesSql =
    "SELECT v.row->>'date', v.key, coalesce(v.row->>'voucher_number', ''), v.voucher_class, v.base_type,"
    " round(CASE WHEN coalesce(i.row->>'is_deemed_positive', '') IN ('true', '1', 'Yes') THEN 1 ELSE -1 END * "
    VELMORA_QTY("i", "actual_qty") " * 1000)::bigint::text,"
    " coalesce(v.row->>'party_ledger_name', ''),"
    " round(abs(CASE WHEN jsonb_typeof(i.row->'amount') = 'number' THEN (i.row->>'amount')::numeric ELSE 0 END) * 100)::bigint::text,"
    " round(CASE WHEN jsonb_typeof(i.row->'rate') = 'number' THEN (i.row->>'rate')::numeric"
    "  ELSE substring(replace(i.row->>'rate', ',', '') FROM '^\\s*([0-9]+(?:\\.[0-9]+)?)')::numeric END * 100)::bigint::text"
    " FROM books_vouchers($1, $4, $3) v JOIN books_stored($1, 'voucher_inventory_entries') i ON i.scope = v.key"
    " WHERE v.counts AND i.row->>'stock_item_name' = $2 ORDER BY v.row->>'date', v.id, i.id";

// Every line of the given stock journals ($2, a text array of voucher keys: those among the item's own lines),
// with each line's unit.
const char* const kJournalLinesSql =
    "SELECT v.row->>'date', v.key, coalesce(v.row->>'voucher_number', ''), coalesce(i.row->>'stock_item_name', ''),"
    " round(CASE WHEN coalesce(i.row->>'is_deemed_positive', '') IN ('true', '1', 'Yes') THEN 1 ELSE -1 END * "
    VELMORA_QTY("i", "actual_qty") " * 1000)::bigint::text,"
    " coalesce((SELECT s.row->>'base_units' FROM books_stored($1, 'stock_items') s WHERE s.row->>'name' ="
    " i.row->>'stock_item_name' LIMIT 1), ''),"
    " coalesce((SELECT s.key FROM books_stored($1, 'stock_items') s WHERE s.row->>'name' = i.row->>'stock_item_name'"
    " ORDER BY s.key LIMIT 1), ''),"
    " round(abs(CASE WHEN jsonb_typeof(i.row->'amount') = 'number' THEN (i.row->>'amount')::numeric ELSE 0 END) * 100)::bigint::text,"
    " coalesce(v.row->>'voucher_type', '')"
    " FROM books_stored($1, 'vouchers') v JOIN books_stored($1, 'voucher_inventory_entries') i ON i.scope = v.key"
    " WHERE v.key = ANY($2::text[])"
    " ORDER BY v.row->>'date', v.id, i.id";
#undef VELMORA_QTY

// One voucher's effect on the item, its lines added together. `cls` holds the voucher class that
// decides the column in the movement, `kind` the base type shown to the reader.
struct Source {
  std::string date, guid, number, kind, cls;
  Milli net = 0;
};
// A month's quantities by direction. `sold`, `other` and `consumed` are outward amounts with the
// sign turned, so an ordinary issue makes them grow and the closing subtracts them.
struct Month {
  Milli opening = 0, inward = 0, sold = 0, other = 0, consumed = 0;
  std::vector<Json> sources;
};

// A stock journal that turns some items into others; a transfer between godowns nets each item to nothing
// and is none.
struct Leg {
  std::string name, unit, guid;
  Milli net = 0;
  std::int64_t amount = 0;  // paise, the lines' amounts together
};
struct Journal {
  std::string date, guid, number, type;
  std::vector<Leg> legs;  // one per item, netted, in the journal's order
  // Gives 0 both for an item the journal does not hold and for one whose lines cancel out; callers
  // treat the two alike, as not moved.
  Milli netOf(const std::string& item) const {
    for (const Leg& l : legs)
      if (l.name == item) return l.net;
    return 0;
  }
  // One item out and the same quantity of one other item in: a new name, not production.
  bool rename() const {
    // Ten of A out and ten of B in is a rename; ten out and nine in is production. Two items that
    // both come in also count as two moved, but leave `out` null and so fail the test.
    const Leg *in = nullptr, *out = nullptr;
    int moved = 0;
    // Legs that net to zero are passed over, so an item merely shifted between godowns in the same
    // journal does not spoil the count of two.
    for (const Leg& l : legs)
      if (l.net != 0) {
        ++moved;
        (l.net > 0 ? in : out) = &l;
      }
    return moved == 2 && in && out && in->net == -out->net;
  }
  bool production() const {
    bool in = false, out = false;
    // A leg netting to zero picks `out` here but ORs in false, so it marks neither side.
    for (const Leg& l : legs) (l.net > 0 ? in : out) |= l.net != 0;
    return in && out && !rename();
  }
};

// Every stock journal that moves the item (a transfer, netting it to nothing, moves it not).
// The item's stock lines on or before the day (kLinesSql), read once for the movement and the rates.
// `from` cuts them to a window (the month section's month).
std::vector<TextRow> itemLines(pg_conn* conn, const std::string& company, const std::string& name, const std::string& asOn,
                               const std::string& from = "00000000") {
  // An unknown item has an empty name, and no query is run for it. The parameters are not in the
  // order of the dates: $3 is the last day and $4 the first, whose default of zeros sorts before
  // any real date.
  return name.empty() ? std::vector<TextRow>() : stored_rows::textRows(conn, kLinesSql, {company, name, asOn, from});
}

// The item's lines (kLinesSql) name the stock journals that hold it; their lines are read by key, so the
// vouchers are scanned once.
std::vector<Journal> itemJournals(pg_conn* conn, const std::string& company, const std::string& item,
                                  const std::vector<TextRow>& itemLines) {
  std::vector<Journal> all;
  // Text of a PostgreSQL array, built up as {"key1","key2"} and bound as one parameter, so one
  // query fetches the lines of all the journals.
  std::string keys = "{";
  std::set<std::string> seen;
  // The fifth column is the voucher's base type. An item may have several lines in one journal,
  // and the set lets each key into the array once.
  for (const TextRow& r : itemLines)
    if (r[4].value_or("") == "Stock Journal" && seen.insert(r[1].value_or("")).second) {
      if (keys.size() > 1) keys += ",";
      // A key in an array literal, quoted: keys are GUID-like, but a quote or backslash stays data.
      keys += "\"";
      for (const char c : r[1].value_or("")) {
        if (c == '"' || c == '\\') keys += '\\';
        keys += c;
      }
      keys += "\"";
    }
  keys += "}";
  // An item that appears in no stock journal costs no second query.
  if (seen.empty()) return {};
  for (const TextRow& r : stored_rows::textRows(conn, kJournalLinesSql, {company, keys})) {
    const std::string guid = r[1].value_or("");
    // A new GUID starts a new journal. This relies on the query ordering by date and voucher,
    // which keeps a voucher's lines together; in another order one journal would be split into
    // several.
    if (all.empty() || all.back().guid != guid) all.push_back({r[0].value_or(""), guid, r[2].value_or(""), r[8].value_or(""), {}});
    const std::string name = r[3].value_or("");
    const Milli q = std::strtoll(r[4].value_or("0").c_str(), nullptr, 10);
    const std::int64_t amount = std::strtoll(r[7].value_or("0").c_str(), nullptr, 10);
    // Lines of the same item are merged by name: 5 out of one godown and 5 into another become one
    // leg of 0, which is how a transfer is told from real movement.
    auto leg = std::find_if(all.back().legs.begin(), all.back().legs.end(), [&](const Leg& l) { return l.name == name; });
    if (leg == all.back().legs.end())
      all.back().legs.push_back({name, r[5].value_or(""), r[6].value_or(""), q, amount});
    else {
      leg->net += q;
      leg->amount += amount;
    }
  }
  std::vector<Journal> out;
  // Journals in which the item nets to nothing are dropped here, so in the list returned
  // netOf(item) is never 0 and its sign alone says made or used.
  for (Journal& j : all)
    if (j.netOf(item) != 0) out.push_back(std::move(j));
  return out;
}
// Keeps the journals' order, oldest first, which recentProduction needs to find the latest from
// the end.
std::vector<Journal> productionOnly(const std::vector<Journal>& journals) {
  std::vector<Journal> out;
  for (const Journal& j : journals)
    if (j.production()) out.push_back(j);
  return out;
}

// The journals that made the item (with the materials they used) or, for `usage`, that used it (with what they
// made), in the month when one is given.
Json productionList(const std::vector<Journal>& journals, const std::string& item, bool usage, const std::string& month) {
  Json rows = Json::array();
  for (const Journal& j : journals) {
    const Milli own = j.netOf(item);
    // A positive net means the journal made the item, a negative one that it used it. An empty
    // month takes journals of all dates; otherwise the first six digits of the date must match.
    if ((usage ? own >= 0 : own <= 0) || (!month.empty() && j.date.substr(0, 6) != month)) continue;
    Json legs = Json::array();
    // Only the opposite side is listed: materials for an item that was made, products for one that
    // was used. Other items on the same side are left out.
    for (const Leg& l : j.legs)
      if (l.name != item && (usage ? l.net > 0 : l.net < 0))
        legs.push_back(Json{{"nm", l.name}, {"q", quantity(std::llabs(l.net))}, {"exact_decimal", {{"q", quantityText(std::llabs(l.net))}}},
                            {"display_unit", l.unit}, {"current_unit", l.unit}});
    rows.push_back(Json{{"Journal", j.number}, {"Date", j.date}, {"voucher_guid", j.guid}, {"display_legs", std::move(legs)}});
  }
  // The state is worked out before the rows are moved, as braces evaluate from left to right; with
  // the two entries swapped, it would be read from an emptied array.
  return Json{{"state", rows.empty() ? "no_activity" : "recorded"}, {"rows", std::move(rows)}};
}

// The first of April that opens the financial year of a day.
std::string yearStart(const std::string& ymd) {
  const QDate d = dayOf(ymd);
  // January to March belong to the year begun the April before: 20240331 gives 20230401, and
  // 20240401 gives itself.
  return ymdOf(QDate(d.month() >= 4 ? d.year() : d.year() - 1, 4, 1));
}

// A side's rows by the other item's name, in the order first seen.
struct Tally {
  std::string name, guid, unit;
  // `quantity` counts the other item, `own` the asked item in the same journals. `own` is filled
  // only on the used side.
  Milli quantity = 0, own = 0;
  // `shared` counts those entries that made more than one item, where `own` cannot be put down to
  // this product alone.
  int entries = 0, shared = 0;
};
// Finds the row by name or adds it, with the GUID and unit of the first leg seen. The reference
// points into the vector and may dangle after the next insertion, so use it before calling again.
Tally& tallyOf(std::vector<Tally>& rows, const Leg& l) {
  auto it = std::find_if(rows.begin(), rows.end(), [&](const Tally& t) { return t.name == l.name; });
  if (it == rows.end()) it = rows.insert(rows.end(), Tally{l.name, l.guid, l.unit});
  return *it;
}
Json tallyRows(const std::vector<Tally>& rows, bool usedSide) {
  Json out = Json::array();
  for (const Tally& t : rows) {
    Json row{{"name", t.name}, {"quantity", quantityText(t.quantity)}, {"unit", t.unit}, {"entry_count", t.entries}};
    // An item named in a journal but not found among the stock items has no GUID, and the key is
    // then left out.
    if (!t.guid.empty()) row["item_guid"] = t.guid;
    if (usedSide) {
      row["own_quantity_text"] = quantityText(t.own);
      row["shared_entries"] = t.shared;
    }
    out.push_back(std::move(row));
  }
  return out;
}
// `own` may be passed with its sign; the size alone is shown. An empty `production` leaves
// is_production out, as is done for renames, which are neither production nor one-sided.
Json entryRow(const Journal& j, Milli own, std::optional<bool> production) {
  Json row{{"voucher_type", j.type.empty() ? "Stock Journal" : j.type}, {"voucher_number", j.number}, {"date", j.date},
           {"quantity", quantityText(std::llabs(own))}};
  if (production) row["is_production"] = *production;
  if (!j.guid.empty()) row["voucher_guid"] = j.guid;
  return row;
}

// Both sides of the item's stock journals from `from` to the day: what it went into (used) and what made it
// (made); journals with nothing on the other side; renames apart.
Json productionSides(const std::vector<Journal>& journals, const std::string& item, const std::string& from, const std::string& to) {
  Json out{{"from_date", from}, {"to_date", to}};
  // Two passes over the same journals, first for those where the item went out and then for those
  // where it came in. The counters are declared inside, so each side starts from zero.
  for (const bool usedSide : {true, false}) {
    int entries = 0, productionCount = 0, nothingCount = 0, renameCount = 0;
    Milli produced = 0, nothing = 0, renamed = 0;
    std::vector<Tally> counterparts, alongside, renames;
    Json rows = Json::array(), renameRows = Json::array();
    for (const Journal& j : journals) {
      // Both end days are included.
      if (j.date < from || j.date > to) continue;
      const Milli own = j.netOf(item);
      if (usedSide ? own >= 0 : own <= 0) continue;
      // Has to come before the production test: production() is false for a rename, which would
      // otherwise be counted among the entries with nothing on the other side.
      if (j.rename()) {
        ++renameCount;
        renamed += std::llabs(own);
        for (const Leg& l : j.legs)
          if (l.name != item && l.net != 0) {
            Tally& t = tallyOf(renames, l);
            t.quantity += std::llabs(l.net);
            ++t.entries;
          }
        renameRows.push_back(entryRow(j, own, std::nullopt));
        continue;
      }
      // Counts only what is not a rename, so entry_count is the sum of the production entries and
      // the one-sided ones.
      ++entries;
      if (!j.production()) {
        ++nothingCount;
        nothing += std::llabs(own);
        rows.push_back(entryRow(j, own, false));
        continue;
      }
      ++productionCount;
      produced += std::llabs(own);
      int madeItems = 0;
      // Counts the items that came in; on the used side, more than one means the material was
      // spread over several products.
      for (const Leg& l : j.legs) madeItems += l.net > 0;
      for (const Leg& l : j.legs) {
        if (l.name == item || l.net == 0) continue;
        if (usedSide && l.net > 0) {
          Tally& t = tallyOf(counterparts, l);
          t.quantity += l.net;
          // The item's whole quantity is added to each product. A journal using 10 to make A and B
          // gives 10 to both, so these figures must not be added up across rows; `shared` tells
          // the reader so.
          t.own += -own;
          ++t.entries;
          t.shared += madeItems > 1;
        } else if (!usedSide) {
          // For an item that was made, legs going out are its materials, and other legs coming in
          // were made alongside it.
          Tally& t = tallyOf(l.net < 0 ? counterparts : alongside, l);
          t.quantity += std::llabs(l.net);
          ++t.entries;
        }
      }
      rows.push_back(entryRow(j, own, true));
    }
    Json side{{"entry_count", entries},
              {"production", {{"entry_count", productionCount}, {"quantity", quantityText(produced)}}},
              {"nothing_on_other_side", {{"entry_count", nothingCount}, {"quantity", quantityText(nothing)}}},
              {"counterparts", tallyRows(counterparts, usedSide)},
              {"entries", std::move(rows)}};
    if (!usedSide) side["alongside"] = tallyRows(alongside, false);
    out[usedSide ? "used" : "made"] = std::move(side);
    out[usedSide ? "renamed_out" : "renamed_in"] = Json{{"entry_count", renameCount}, {"quantity", quantityText(renamed)},
                                                        {"counterparts", tallyRows(renames, false)}, {"entries", std::move(renameRows)}};
  }
  return out;
}

// The latest production entry that made the item: the materials' cost over the quantity made.
Json recentProduction(const std::vector<Journal>& journals, const std::string& item) {
  // Walks from the end because the journals are ordered by date and then voucher, so the first
  // match is the latest. Journals that used the item are skipped, as they say nothing of its cost.
  for (auto j = journals.rbegin(); j != journals.rend(); ++j) {
    const Milli made = j->netOf(item);
    if (!j->production() || made <= 0) continue;
    std::int64_t cost = 0;
    for (const Leg& l : j->legs)
      if (l.net < 0) cost += l.amount;
    // Paise over thousandths, scaled by 1000 to paise per unit, with half the divisor added to
    // round to the nearest. Materials of 100.00 for 3 units: (10000 * 1000 + 1500) / 3000 gives
    // 3333, or 33.33. `made` is above zero by the test before.
    const std::int64_t rate = (cost * 1000 + made / 2) / made;
    // quantityText prints thousandths, so the paise are multiplied by ten first: 3333 goes in as
    // 33330.
    return Json{{"state", "available"},
                {"value", quantityText(rate * 10)},
                {"information", "From the latest production entry, " + j->number + " of " +
                                    dayOf(j->date).toString(QStringLiteral("dd MMM yyyy")).toStdString() +
                                    ": the materials' cost over the quantity made."}};
  }
  return Json{{"state", "unavailable"}};
}

using stored_rows::moneyText;

struct BillLine {
  std::string date, guid, number, cls, party;
  Milli qty = 0;
  std::int64_t amount = 0;
  // Stays empty when the bill line holds no readable rate, which is not the same as a rate of
  // zero.
  std::optional<std::int64_t> rate;
};
// One row per voucher, its lines of the item as units.
Json billRows(const std::vector<const BillLine*>& lines, const std::string& unit) {
  Json out = Json::array();
  std::string last;
  std::int64_t sum = 0;
  for (const BillLine* l : lines) {
    // Starts a row when the voucher changes. It compares with the line before only, so the lines
    // of one voucher must come one after another, as kLinesSql orders them.
    if (out.empty() || last != l->guid) {
      out.push_back(Json{{"voucher_number", l->number}, {"voucher_date", l->date}, {"party_name", l->party}, {"units", Json::array()},
                         {"voucher_guid", l->guid}});
      last = l->guid;
      sum = 0;
    }
    // Taken afresh for each line, because a push_back on the array may move its rows and leave an
    // older reference dangling.
    Json& row = out.back();
    Json u{{"quantity", quantityText(l->qty)}, {"unit", unit}};
    if (l->rate) u["rate"] = moneyText(*l->rate);
    row["units"].push_back(std::move(u));
    sum += l->amount;
    // Written again after each line, so the last one leaves the voucher's total: lines of 100.00
    // and 50.00 end at 150.00.
    row["item_amount"] = moneyText(sum);
  }
  return out;
}
// The average of the lines: their amounts over their quantities, per unit to the paisa.
Json averageOf(const std::vector<const BillLine*>& lines, bool purchase, const std::string& unit, const std::string& from,
               const std::string& to) {
  std::int64_t amount = 0;
  Milli qty = 0;
  for (const BillLine* l : lines) {
    amount += l->amount;
    qty += l->qty;
  }
  Json out{{"unit", unit}, {"from_date", from}, {"to_date", to}, {"bills", billRows(lines, unit)}};
  // Keeps the division below from a zero quantity. The average is weighted: 10 units for 1000.00
  // and 5 for 650.00 give (165000 * 1000 + 7500) / 15000 = 11000 paise, or 110.00, not the 115.00
  // midway between the two rates.
  if (qty <= 0)
    out["missing_reason"] = purchase ? "no_purchase" : "no_sale";
  else
    out["value"] = moneyText((amount * 1000 + qty / 2) / qty);
  return out;
}


// Works on the rows it is given and does not query. For the last bills to be right they must reach
// back to the latest purchase and the latest sale, which `answer` sees to.
Json ratesOf(const std::vector<TextRow>& stockLines, const std::string& unit, const std::string& asOn, const Json& request,
             const std::string& booksFirst, const std::string& booksEnd) {
  // The purchase and sale bill lines among them.
  std::vector<BillLine> lines;
  for (const TextRow& r : stockLines) {
    const std::string cls = r[3].value_or("");
    // Notes and journals are passed over, so returns and production never enter a rate or an
    // average.
    if (cls != "purchase" && cls != "sales") continue;
    BillLine l{r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), cls, r[6].value_or(""),
               std::llabs(std::strtoll(r[5].value_or("0").c_str(), nullptr, 10)), std::strtoll(r[7].value_or("0").c_str(), nullptr, 10),
               std::nullopt};
    // A null column leaves the rate empty, so that it can be reported as not recorded and not as
    // 0.00.
    if (r[8]) l.rate = std::strtoll(r[8]->c_str(), nullptr, 10);
    lines.push_back(std::move(l));
  }
  // The result points into `lines`, which must not grow from here on, or the pointers would
  // dangle.
  const auto of = [&](const char* cls, const std::string& from, const std::string& to) {
    std::vector<const BillLine*> out;
    for (const BillLine& l : lines)
      if (l.cls == cls && l.date >= from && l.date <= to) out.push_back(&l);
    return out;
  };
  // The last bill: the lines of the latest day; bills of that day at different rates name no one rate.
  const auto last = [&](const char* cls, bool purchase) {
    std::vector<const BillLine*> day;
    // Going backwards, the first line of the class fixes the day and only lines of that day join
    // it. Each is put in front, which restores the original order that billRows depends on.
    for (auto l = lines.rbegin(); l != lines.rend(); ++l)
      if (l->cls == cls && (day.empty() || l->date == day.front()->date)) day.insert(day.begin(), &*l);
    Json hero{{"unit", unit}};
    if (day.empty())
      hero["missing_reason"] = purchase ? "no_purchase" : "no_sale";
    else {
      hero["date"] = day.front()->date;
      std::set<std::int64_t> rates;
      // A missing rate is entered as -1, so a day with one bill at 50.00 and one without a rate
      // counts as two different rates and names none. Two lines at 50.00 collapse to one, and that
      // rate is shown.
      for (const BillLine* l : day) rates.insert(l->rate.value_or(-1));
      if (rates.size() > 1)
        hero["missing_reason"] = "multiple_latest_bills";
      else if (day.front()->rate)
        hero["value"] = moneyText(*day.front()->rate);
      else
        hero["missing_reason"] = "rate_not_recorded";
    }
    return Json{{"hero", std::move(hero)}, {"latest_bills", billRows(day, unit)}};
  };

  Json period = Json::object();
  // Copies what the request says of the period under the answer's own names. The two dates are
  // overwritten below with those really used.
  for (const auto& [asked, echo] : {std::pair{"periodFromDate", "from_date"}, {"periodToDate", "to_date"}, {"periodKind", "kind"},
                                    {"periodAnchor", "anchor"}})
    if (const Json* v = json::find(request, asked); v && !v->is_null()) period[echo] = *v;
  // Needs both ends as valid dates; with one missing or unreadable, the period falls back to the
  // month of the day.
  const bool custom = period.contains("from_date") && period["from_date"].is_string() && isYmd(period["from_date"].get<std::string>()) &&
                      period.contains("to_date") && period["to_date"].is_string() && isYmd(period["to_date"].get<std::string>());
  if (!period.contains("kind")) period["kind"] = custom ? "custom" : "month";
  // Without a custom range the period runs from the first of the month to the day itself: for
  // 20240517, from 20240501 to 20240517.
  const std::string from = custom ? period["from_date"].get<std::string>() : asOn.substr(0, 6) + "01";
  const std::string to = custom ? period["to_date"].get<std::string>() : asOn;
  period["from_date"] = from;
  period["to_date"] = to;
  period["label"] = custom ? "Custom range" : "This month";
  period["books_end_ymd"] = booksEnd;
  // When the books' first day is unknown it is empty, and no date sorts before an empty text, so
  // that end then never counts as partial.
  period["state"] = (from < booksFirst || to > booksEnd) ? "partial_book_coverage" : "covered";
  // Minus 29 because both ends count: this is a window of 30 days. It does not depend on the
  // period asked for.
  const std::string recentFrom = ymdOf(dayOf(asOn).addDays(-29));
  Json recent = averageOf(of("sales", recentFrom, asOn), false, unit, recentFrom, asOn);
  return Json{{"period", std::move(period)},
              {"last_purchase", last("purchase", true)},
              {"last_sale", last("sales", false)},
              {"average_purchase", averageOf(of("purchase", from, to), true, unit, from, to)},
              {"average_sale", averageOf(of("sales", from, to), false, unit, from, to)},
              {"recent_sale_average", std::move(recent)},
              {"info", "Rates come from the item's own bill lines in the synced books: the last bill's rate, or a period's "
                       "amounts divided by its quantities, before tax."},
              {"rows", Json::array()}};
}

std::string companyName(pg_conn* conn, const std::string& company) {
  const auto r = stored_rows::textRows(conn, "SELECT row->>'company_name' FROM ingest_companies WHERE company_guid = $1 LIMIT 1", {company});
  return r.empty() ? std::string() : r[0][0].value_or("");
}
std::string syncedAt(pg_conn* conn, const std::string& company) {
  const auto r = stored_rows::textRows(
      conn,
      "SELECT to_char(last_complete_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') FROM ingest_companies"
      " WHERE company_guid = $1",
      {company});
  return r.empty() ? std::string() : r[0][0].value_or("");
}
// The books' last day with an item closing, else the last voucher day.
std::string lastDay(pg_conn* conn, const std::string& company) {
  // Takes the later of the two days, not the first one found: closings up to 20240331 and a
  // voucher on 20240410 give 20240410. Each is made empty when missing, and an empty text sorts
  // first.
  const auto r = stored_rows::textRows(
      conn,
      "SELECT greatest(coalesce((SELECT max(row->>'closing_date') FROM books_stored($1,"
      " 'stock_item_closing_balance')), ''), coalesce((SELECT max(voucher_day) FROM books_counting_vouchers($1)), ''))",
      {company});
  const std::string d = r.empty() ? std::string() : r[0][0].value_or("");
  // Books with neither a closing nor a counting voucher fall back to today.
  return isYmd(d) ? d : QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
}
std::string firstDay(pg_conn* conn, const std::string& company) {
  // Without vouchers min() still returns one row, holding null, and this then reads as an empty
  // text.
  const auto r = stored_rows::textRows(
      conn, "SELECT min(voucher_day) FROM books_counting_vouchers($1)", {company});
  return r.empty() ? std::string() : r[0][0].value_or("");
}

Json movementOf(pg_conn* conn, const std::string& company, const std::vector<TextRow>& stockLines, Milli opening, const std::string& asOn,
                const std::set<std::string>& production) {
  const QDate end = dayOf(asOn);
  // The month of the day and the 23 before it, 24 in all: for a day in May 2024 the window opens
  // on 1 June 2022. The next step shortens it when the first voucher is later.
  QDate from = QDate(end.year(), end.month(), 1).addMonths(-23);
  if (const std::string first = firstDay(conn, company); isYmd(first) && dayOf(first) > from)
    from = QDate(dayOf(first).year(), dayOf(first).month(), 1);
  // Lines by voucher, in order; a voucher's lines of the item net together.
  std::vector<Source> sources;
  for (const TextRow& r : stockLines) {
    const Milli q = std::strtoll(r[5].value_or("0").c_str(), nullptr, 10);
    const std::string guid = r[1].value_or("");
    // Looking at the last entry is enough, since the rows come ordered by voucher.
    if (!sources.empty() && sources.back().guid == guid) {
      sources.back().net += q;
      continue;
    }
    sources.push_back({r[0].value_or(""), guid, r[2].value_or(""), r[4].value_or(""), r[3].value_or(""), q});
  }
  std::map<std::string, Month> months;  // yyyyMM
  // Naming the key creates the month, so months without a voucher still appear with zeros. The map
  // sorts yyyyMM keys by date, which the running balance below needs.
  for (QDate d = from; d <= end; d = d.addMonths(1)) months[d.toString(QStringLiteral("yyyyMM")).toStdString()];
  const std::string fromYmd = ymdOf(from);
  Milli before = opening;
  for (const Source& s : sources) {
    // Lines older than the window are not shown, but they have to move the opening quantity or
    // each later balance would be off by them.
    if (s.date < fromYmd) {
      before += s.net;
      continue;
    }
    if (s.cls == "other" && s.net == 0) continue;  // a transfer between godowns
    Month& m = months[s.date.substr(0, 6)];
    // Use in production is tested before the voucher class, so it is not mixed with other outward
    // stock. After that the class decides: a sale netting -5000 adds 5000 to `sold`, a debit note
    // netting -2000 adds 2000 to `other`, and stock made in production falls through to `inward`.
    if (production.count(s.guid) && s.net < 0)
      m.consumed -= s.net;
    else if (s.cls == "purchase" || s.cls == "credit_note")
      m.inward += s.net;
    else if (s.cls == "sales")
      m.sold -= s.net;
    else if (s.cls == "debit_note")
      m.other -= s.net;
    else if (s.net > 0)
      m.inward += s.net;
    else
      m.other -= s.net;
    m.sources.push_back(Json{{"voucher_number", s.number}, {"date", s.date}, {"kind", s.kind}, {"voucher_guid", s.guid}});
  }
  Json rows = Json::array();
  Milli running = before;
  for (auto& [key, m] : months) {
    // Each closing becomes the next month's opening: 10000 + 5000 in - 3000 sold - 0 other - 2000
    // consumed gives 10000 thousandths.
    const Milli closing = running + m.inward - m.sold - m.other - m.consumed;
    const QDate first = QDate::fromString(QString::fromStdString(key), QStringLiteral("yyyyMM"));
    // The last month is cut at the asked day, and `partial` is set when that falls short of the
    // month's end.
    const QDate last = std::min(QDate(first.year(), first.month(), first.daysInMonth()), end);
    const bool partial = last < QDate(first.year(), first.month(), first.daysInMonth());
    Json exact{{"inward_quantity", quantityText(m.inward)},          {"consumed_quantity", quantityText(m.consumed)},
               {"sold_quantity", quantityText(m.sold)},              {"other_outward_quantity", quantityText(m.other)},
               {"outward_quantity", quantityText(m.sold + m.other + m.consumed)}, {"opening_quantity", quantityText(running)},
               {"closing_quantity", quantityText(closing)}};
    rows.push_back(Json{{"month", key},
                        {"inward_quantity", quantity(m.inward)},
                        {"consumed_quantity", quantity(m.consumed)},
                        {"sold_quantity", quantity(m.sold)},
                        {"other_outward_quantity", quantity(m.other)},
                        {"outward_quantity", quantity(m.sold + m.other + m.consumed)},
                        {"opening_quantity", quantity(running)},
                        {"closing_quantity", quantity(closing)},
                        {"partial", partial},
                        {"to_date", ymdOf(last)},
                        {"exact_decimal", std::move(exact)},
                        {"source_rows", std::move(m.sources)}});
    running = closing;
  }
  return Json{{"from_date", fromYmd}, {"to_date", asOn}, {"months", std::move(rows)}};
}

// The books' first day: the company's own start, else its first voucher.
std::string booksBegin(pg_conn* conn, const std::string& company) {
  const auto r = stored_rows::textRows(conn, "SELECT row->>'starting_from' FROM ingest_companies WHERE company_guid = $1", {company});
  const std::string start = r.empty() ? std::string() : r[0][0].value_or("");
  return isYmd(start) ? start : firstDay(conn, company);
}

// The notes the item's kind and stock call for.
Json presentationOf(const std::string& kind, bool used, const Json& locations) {
  // Compares `kind` with the very texts `answer` sets. If one of them is reworded only there, the
  // item falls through to the note for traded goods.
  Json out{{"show_consumption", used}, {"warnings", Json::array()}};
  if (kind == "Finished goods")
    out["role_note"] = "This item is made in production entries; its purchase and sale rates are not shown as buying rates.";
  else if (kind == "Raw material")
    out["role_note"] = "This item is used to make other items in production entries.";
  else
    out["role_note"] = "This item is bought and sold.";
  const Json closing = json::member(locations, "closing");
  // Looks for a digit from 1 to 9 after the minus, so that "-0.000" raises no warning. The type is
  // tested first, because get_ref throws on anything but a string.
  if (const Json& q = json::member(closing, "quantity"); q.is_string() && !q.get_ref<const std::string&>().empty() &&
                                                          q.get_ref<const std::string&>()[0] == '-' &&
                                                          q.get_ref<const std::string&>().find_first_of("123456789") != std::string::npos)
    out["warnings"].push_back("More of this item has gone out than came in; check its bills and stock journals in Tally.");
  return out;
}

Json answer(pg_conn* conn, const Json& request) {
  const std::string company = text(request, "companyGuid"), item = text(request, "itemGuid");
  std::string asOn = text(request, "asOnDate");
  // Filled in before the date is checked, so a request without a day is answered for the books'
  // last one.
  if (asOn.empty()) asOn = lastDay(conn, company);
  if (!isYmd(asOn)) bad("asOnDate must be a date as yyyyMMdd");
  stockDateInBooks(conn, company, asOn);
  const std::string section = text(request, "section");
  if (!section.empty() && section != "rates" && section != "month") bad("unknown section " + section);
  // Only the type is checked, and before the section is looked at, so a wrong one is refused even
  // by a section that does not use it.
  for (const char* key : {"batchOffset", "batchPageSize", "godownPageSize"})
    if (const Json* v = json::find(request, key); v && !v->is_null() && !v->is_number_integer()) bad(std::string(key) + " must be a whole number");
  std::string month = text(request, "month");
  if (month.empty()) month = asOn.substr(0, 6);

  const auto itemRows = stored_rows::textRows(conn, kItemSql, {company, item});
  // An item not in the books leaves the name empty and the opening at zero. No lines or journals
  // are then read, and the sections worked out from them come back empty.
  const std::string name = itemRows.empty() ? std::string() : itemRows[0][0].value_or("");
  const std::string unit = itemRows.empty() ? std::string() : itemRows[0][1].value_or("");
  const Milli opening = itemRows.empty() ? 0 : std::strtoll(itemRows[0][2].value_or("0").c_str(), nullptr, 10);

  // The item's kind from its production entries of the year to the day: made in one, a finished good; else
  // used in one, a raw material.
  // The rates section reads no journals; the month section no stock lines.
  // One scan of the vouchers: the item's lines, whose stock journals are then read by key.
  // The month section needs only the month's journals.
  const bool monthOnly = section == "month" && month.size() == 6 && month.substr(0, 6) <= asOn.substr(0, 6);
  // The first of the month, plus a month, less a day, which gets each month's length right: 202402
  // gives 20240229.
  const std::string monthEnd = monthOnly ? ymdOf(QDate(dayOf(month + "01").year(), dayOf(month + "01").month(), 1).addMonths(1).addDays(-1)) : std::string();
  // The month's window is cut at the asked day, so later journals stay out. The rates section
  // starts with nothing here, as it reads its own window below.
  const std::vector<TextRow> stockLines = section == "rates" ? std::vector<TextRow>()
                                          : monthOnly ? itemLines(conn, company, name, std::min(monthEnd, asOn), month + "01")
                                                      : itemLines(conn, company, name, asOn);
  // `moved` still holds renames and one-sided journals, which productionSides sorts apart; the
  // other readers take `journals`, which has production alone.
  const std::vector<Journal> moved = name.empty() || section == "rates" ? std::vector<Journal>() : itemJournals(conn, company, name, stockLines);
  const std::vector<Journal> journals = productionOnly(moved);
  const std::string fyStart = yearStart(asOn);
  bool made = false, used = false;
  std::set<std::string> productionGuids;
  for (const Journal& j : journals) {
    // The year limits only the item's kind. The GUIDs below are taken from all years, because the
    // movement goes back further and must know older production too.
    if (j.date >= fyStart) (j.netOf(name) > 0 ? made : used) = true;
    productionGuids.insert(j.guid);
  }
  // Being made outweighs being used, so an item that is both counts as finished goods.
  const char* kind = made ? "Finished goods" : used ? "Raw material" : "Traded";
  const Json materials = productionList(journals, name, false, month), usage = productionList(journals, name, true, month);

  const std::string synced = syncedAt(conn, company);
  Json context{{"company_guid", company}, {"item_guid", item}, {"as_on_date", asOn}, {"synced_at_utc", synced},
               {"company_name", companyName(conn, company)}, {"item_name", name}, {"base_unit", unit}, {"display_unit", unit}};
  // A sync time that is empty or cannot be read leaves the two local keys out of the context.
  if (const QDateTime t = QDateTime::fromString(QString::fromStdString(synced), Qt::ISODate); t.isValid()) {
    // 19800 seconds are the 5 hours 30 minutes of Indian time: 20:00 UTC on 31 March shows as
    // 01:30 on 1 April, so the date can change as well.
    const QDateTime ist = t.toUTC().addSecs(19800);
    context["synced_date_ist"] = ist.toString(QStringLiteral("yyyyMMdd")).toStdString();
    context["synced_time_ist"] = ist.toString(QStringLiteral("hh:mm")).toStdString();
  }
  Json selection{{"month", month}};
  // Returns before the rates and the locations are read, as this section shows neither.
  if (section == "month")
    return Json{{"context", context}, {"section", "month"}, {"material_selection", selection},
                {"production_materials", materials}, {"production_usage", usage}};
  if (section == "rates") {
    // The rates alone read the lines from the period's start (or 30 days back) to the day; only when that
    // window holds no purchase or no sale is the whole history read for the last bills.
    std::string from = asOn.substr(0, 6) + "01";
    if (const Json* f = json::find(request, "periodFromDate"); f && f->is_string() && isYmd(f->get<std::string>())) from = f->get<std::string>();
    // The window must reach back 30 days for the recent sale average, even when the period starts
    // later: for 20240510 the month begins on 20240501, but the lines are read from 20240411.
    from = std::min(from, ymdOf(dayOf(asOn).addDays(-29)));
    std::vector<TextRow> window = itemLines(conn, company, name, asOn, from);
    bool bought = false, sold = false;
    for (const TextRow& r : window) {
      bought |= r[3].value_or("") == "purchase";
      sold |= r[3].value_or("") == "sales";
    }
    // The last purchase or sale may be older than the window. Reading everything does not alter
    // the averages, since ratesOf cuts those by date itself.
    if (!bought || !sold) window = itemLines(conn, company, name, asOn);
    return Json{{"context", context}, {"section", "rates"},
                {"rates", ratesOf(window, unit, asOn, request, booksBegin(conn, company), lastDay(conn, company))}};
  }
  const Json rates = ratesOf(stockLines, unit, asOn, request, booksBegin(conn, company), lastDay(conn, company));

  // Read before the answer is put together, because the presentation looks at the closing in it.
  // In the braces below it is moved only after that use, so the order of those entries matters.
  Json locations = stockItemLocations(conn, company, item, asOn, request);
  Json out{{"context", std::move(context)},
           {"character", {{"character", {{"kind", kind}}}}},
           {"presentation", presentationOf(kind, used, locations)},
           {"movement", movementOf(conn, company, stockLines, opening, asOn, productionGuids)},
           {"material_selection", std::move(selection)},
           {"production_materials", materials},
           {"production_usage", usage},
           {"rates", rates},
           {"locations", std::move(locations)},
           {"recent_production", recentProduction(journals, name)}};
  // Only a JSON true switches this on; the text "true" or the number 1 does not.
  if (const Json* p = json::find(request, "withProduction"); p && *p == Json(true))
    out["production"] = productionSides(moved, name, fyStart, asOn);
  return out;
}

// The answer with the faults switched on.
Json snapshot(pg_conn* conn, const Json& request, const StockItemSnapshotSwitches& s, std::atomic<int>* moving) {
  Json out = answer(conn, request);
  // The replies since the sync began moving: the first of them keeps the sync's own time.
  const int read = !moving ? 0 : s.syncMovesEachRead ? moving->fetch_add(1) : (moving->store(0), 0);
  Json& context = out["context"];
  // Switch: the context names the day after the one asked for, while the figures stay those of the
  // asked day.
  if (s.otherAsOnDate) context["as_on_date"] = ymdOf(dayOf(context["as_on_date"].get<std::string>()).addDays(1));
  // Sections answer without locations, so their presence is tested before the offset is turned
  // into text.
  if (s.offsetAsText && out.contains("locations") && out["locations"]["batches"].contains("requested_offset"))
    if (Json& offset = out["locations"]["batches"]["requested_offset"]; offset.is_number_integer())
      offset = std::to_string(offset.get<std::int64_t>());
  // Each reply after the first shows a sync one minute later than the one before: the third has
  // `read` at 2 and shows 120 seconds more than the stored time.
  if (s.syncMovesEachRead && read > 0)
    if (const QDateTime t = QDateTime::fromString(QString::fromStdString(context.value("synced_at_utc", "")), Qt::ISODate); t.isValid())
      context["synced_at_utc"] = t.toUTC().addSecs(60 * read).toString(Qt::ISODate).toStdString();
  // Adds a key that does not belong to a section's answer; the whole snapshot has no "section" and
  // is left as it is.
  if (s.extraSectionKey && out.contains("section")) out["batches"] = Json::object();
  return out;
}

}  // namespace stock_item_rows

// `movingReads` may be null: the count then stays at 0 and the sync time is not moved. Otherwise
// the caller keeps it from one call to the next, and a call with the switch off sets it back to 0.
Json stockItemSnapshot(pg_conn* conn, const Json& request, const StockItemSnapshotSwitches& sw, std::atomic<int>* movingReads) {
  return stock_item_rows::snapshot(conn, request, sw, movingReads);
}

void stockDateInBooks(pg_conn* conn, const std::string& company, const std::string& asOn) {
  const std::string first = stock_item_rows::booksBegin(conn, company);
  // Books whose beginning is not known accept any day; the first day itself is allowed.
  if (!stock_item_rows::isYmd(first) || asOn >= first) return;
  // Thrown and not returned, so it also ends a caller that is midway through its reads; the item
  // closing route turns it into its reply.
  throw IngestRefusalError(422, "STOCK_DATE_OUTSIDE_BOOKS",
                           "The synced books begin on " +
                               stock_item_rows::dayOf(first).toString(QStringLiteral("dd MMM yyyy")).toStdString() +
                               ". Choose a date on or after it.");
}

}  // namespace cloud_standin
