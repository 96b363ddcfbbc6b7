/*
 * Answers three POST calls on a company's stock over a period (a summary of its items, the
 * movement of one item, the lines of one voucher) and builds the separate answer listing items
 * without sales. Each request passes the membership, date and company checks first; then SQL rows
 * become plain structs, and these become the reply Json. Quantities are summed as whole
 * thousandths, so no rounding builds up, and turn into decimal text only in the reply. Stock lines
 * are tied to items by name, while requests and replies identify items by guid. Helpers refuse by
 * throwing IngestRefusalError, which the route handler turns into a reply.
 */
#include "standins/cloud/ingest/item_stock_routes.h"

#include "core/reply_check.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"

#include <QDate>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

namespace cloud_standin {
// Named, not anonymous: the unity build puts this file beside others with helpers of the same names.
namespace item_stock_sql {

using Milli = std::int64_t;
using stored_rows::TextRow;

// Being noreturn, this lets the callers go on to use a value right after their check, as the
// failing path ends here.
[[noreturn]] void bad(const std::string& message) { throw IngestRefusalError(400, "invalid_request", message); }

// A missing key and a JSON null are treated alike: refused when required, otherwise read as empty
// text. A value that is present but not text is refused even when the field is optional.
std::string textField(const Json& body, const char* key, bool required) {
  const Json* v = json::find(body, key);
  if (!v || v->is_null()) {
    if (required) bad(std::string(key) + " is required.");
    return {};
  }
  if (!v->is_string()) bad(std::string(key) + " must be text.");
  return v->get<std::string>();
}
// Text that is no calendar day, such as 20240230, gives an invalid QDate rather than an error, so
// request dates are checked with isValid before they are used.
QDate dayOf(const std::string& ymd) { return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")); }
std::string ymdOf(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }
std::string ymdField(const Json& body, const char* key) {
  const std::string s = textField(body, key, true);
  // The fixed width of eight matters beyond this check: days are later compared as plain strings,
  // which follows date order only when year, month and day are padded to full width.
  if (s.size() != 8 || !dayOf(s).isValid()) bad(std::string(key) + " must be a yyyyMMdd day.");
  return s;
}

using stored_rows::quantityText;
// An exact decimal text as thousandths (the books keep three places); none when it is no decimal.
std::optional<Milli> milliOf(const std::optional<std::string>& text) {
  // No value and empty text both mean "not known", which callers keep apart from a zero quantity.
  if (!text || text->empty()) return std::nullopt;
  std::string s = *text;
  const bool negative = s[0] == '-';
  // The sign is taken off first and put back at the end, so the whole and fraction parts hold
  // digits only and "-0.5" keeps its sign although its whole part is 0.
  if (negative) s.erase(0, 1);
  const size_t dot = s.find('.');
  // Without a point, dot is npos and substr gives the full text as the whole part, leaving the
  // fraction empty.
  std::string whole = s.substr(0, dot), frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
  if (whole.empty() || whole.find_first_not_of("0123456789") != std::string::npos ||
      frac.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  // Padding and cutting bring the fraction to exactly three digits. "12.5" gives "500" and so
  // 12500, "7" gives "000" and so 7000, while "1.2345" gives "234" and so 1234: further digits are
  // dropped, not rounded.
  frac = (frac + "000").substr(0, 3);
  const Milli m = std::stoll(whole) * 1000 + std::stoll(frac);
  return negative ? -m : m;
}
// A PostgreSQL numeric text as an exact decimal text without trailing fraction zeros.
std::string tidy(const std::string& numeric) {
  std::string s = numeric;
  // Zeros are stripped only when there is a point, or "100" would shrink to "1". With one,
  // "12.500" becomes "12.5" and "3.000" becomes "3." and then "3".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A negative zero such as "-0.00" has been cut down to "-0" by now and must read as plain zero.
  if (s == "-0") s = "0";
  return s;
}

// The counting stock lines dated from..to (optionally of one item), each with its voucher: key, day, number,
// type, base type, party, item name, inward flag, quantity in thousandths (none when it does not read).
const char* const kLinesSql =
    "SELECT v.key, v.voucher_day, coalesce(v.row->>'voucher_number', ''), coalesce(v.voucher_type, ''),"
    " coalesce(t.base_type, v.voucher_type, ''), coalesce(v.voucher_party, ''), coalesce(i.row->>'stock_item_name', ''),"
    " CASE WHEN coalesce(i.row->>'is_deemed_positive', '') IN ('true', '1', 'Yes') THEN '1' ELSE '0' END,"
    " round(abs(CASE WHEN jsonb_typeof(i.row->'actual_qty') = 'number' THEN (i.row->>'actual_qty')::numeric"
    "  ELSE substring(replace(i.row->>'actual_qty', ',', '') FROM '^\\s*-?([0-9]+(?:\\.[0-9]+)?)')::numeric END) * 1000)"
    "  ::bigint::text"
    " FROM books_counting_vouchers($1) v LEFT JOIN books_voucher_types($1) t ON t.name = v.voucher_type"
    " JOIN books_stored($1, 'voucher_inventory_entries') i ON i.scope = v.key"
    " WHERE v.voucher_day >= $2 AND v.voucher_day <= $3 AND ($4 = '' OR EXISTS (SELECT 1 FROM books_stored($1,"
    " 'voucher_inventory_entries') j WHERE j.scope = v.key"
    "  AND j.row->>'stock_item_name' = $4))"
    " ORDER BY v.voucher_day, v.id, i.id";

// Per item over the period: inward and outward thousandths and the lines whose quantity does not read. The
// lines come from the item lines' index with their signed quantity (a zero line adds nothing either way), and
// a line whose texts the index does not hold from its row, read the same way.
const char* const kFlowsSql =
    "WITH vs AS MATERIALIZED (SELECT v.key FROM books_counting_vouchers($1) v WHERE v.voucher_day >= $2 AND"
    " v.voucher_day <= $3),"
    " long AS MATERIALIZED (SELECT i.scope, coalesce(i.row->>'stock_item_name', '') AS name,"
    "  CASE WHEN coalesce(i.row->>'is_deemed_positive', '') IN ('true', '1', 'Yes') THEN 1 ELSE -1 END"
    "  * round(abs(CASE WHEN jsonb_typeof(i.row->'actual_qty') = 'number' THEN (i.row->>'actual_qty')::numeric"
    "  ELSE substring(replace(i.row->>'actual_qty', ',', '') FROM '^\\s*-?([0-9]+(?:\\.[0-9]+)?)')::numeric END) * 1000) AS q"
    "  FROM books_stored($1, 'voucher_inventory_entries') i WHERE i.item_texts IS NULL),"
    " l AS MATERIALIZED (SELECT i.item_texts[1] AS name, i.item_milli AS q FROM vs JOIN books_stored($1,"
    " 'voucher_inventory_entries') i ON i.item_texts IS NOT NULL AND i.scope = vs.key"
    "  UNION ALL SELECT long.name, long.q FROM long JOIN vs ON vs.key = long.scope)"
    " SELECT name, coalesce(sum(q) FILTER (WHERE q > 0), 0)::bigint::text, coalesce(-sum(q) FILTER (WHERE q < 0), 0)::bigint::text,"
    " count(*) FILTER (WHERE q IS NULL)::text FROM l GROUP BY name";

// One row of kLinesSql in its column order. The quantity carries no sign, as the SQL takes the
// absolute value; inward alone gives the direction.
struct Line {
  std::string voucher, day, number, type, base, party, item;
  bool inward = false;
  std::optional<Milli> qty;
};
// An empty item asks for the lines of every item. With a name, the vouchers holding that item come
// back whole, including their lines of other items, so callers must still compare each line's
// item. Rows come by day, then voucher, then line, and callers keep that order.
std::vector<Line> lines(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                        const std::string& item) {
  std::vector<Line> out;
  for (const TextRow& r : stored_rows::textRows(conn, kLinesSql, {company, from, to, item})) {
    Line l{r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""),
           r[5].value_or(""), r[6].value_or(""), r[7].value_or("0") == "1", std::nullopt};
    // A null here means the quantity text did not start with a number. It stays unset instead of
    // becoming 0, so that the replies can tell an unreadable line from an empty one.
    if (r[8]) l.qty = std::stoll(*r[8]);
    out.push_back(std::move(l));
  }
  return out;
}

// Calendar arithmetic crosses months and years: the day before 20240301 is 20240229.
std::string dayBefore(const std::string& ymd) { return ymdOf(dayOf(ymd).addDays(-1)); }

// Builds the exact_decimal object of a reply. An unset quantity keeps its key with a null value,
// so the set of keys does not depend on the data.
Json quantities(std::initializer_list<std::pair<const char*, std::optional<Milli>>> q) {
  Json exact = Json::object();
  for (const auto& [k, v] : q) exact[k] = v ? Json(quantityText(*v)) : Json();
  return exact;
}

// The same stock reading held twice: items in the order it was read, for listing, and byName for
// joining with another reading or with the stock lines. If two items share a name, byName keeps
// the first.
struct Reading {
  std::map<std::string, StockItemOn> byName;
  std::vector<StockItemOn> items;
};
// The opening (the day before the period) and the closing reading, in one query.
std::pair<Reading, Reading> readingsOf(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to) {
  // As from is not after to, this day is strictly earlier than to. The two map entries moved out
  // below are therefore different ones.
  const std::string before = dayBefore(from);
  auto days = stockItemsOnDays(conn, company, {before, to});
  std::pair<Reading, Reading> out;
  out.first.items = std::move(days[before]);
  out.second.items = std::move(days[to]);
  for (Reading* r : {&out.first, &out.second})
    for (const StockItemOn& s : r->items) r->byName.emplace(s.name, s);
  return out;
}

// A value is given only when both the value and the quantity are known. Otherwise the reply is
// marked unavailable with a reason, but still carries the quantity if there is one. A null closing
// means the item is not in the closing reading.
Json closingValue(const StockItemOn* closing, const ItemStockSwitches& sw) {
  if (!closing || !closing->value || !closing->quantity)
    return Json{{"available", false}, {"exact_decimal", nullptr}, {"quantity", closing && closing->quantity ? Json(tidy(*closing->quantity)) : Json()},
                {"reason", "No cost rate is recorded for this item."}};
  std::string quantity = tidy(*closing->quantity);
  // The switch adds 1000 thousandths, one whole unit, and leaves the value alone: 12.5 goes out as
  // 13.5 beside the value of 12.5.
  if (sw.otherQuantityValued) quantity = quantityText(milliOf(quantity).value_or(0) + 1000);
  return Json{{"available", true}, {"exact_decimal", *closing->value}, {"quantity", quantity}, {"reason", nullptr}};
}

// Paise of a value text, for the total below zero.
std::int64_t paiseOf(const std::string& text) {
  // Halves round away from zero: "2.345" is 2345 thousandths, and (2345 + 5) / 10 gives 235 paise,
  // while "-2.345" gives -235. The sign is handled apart because integer division cuts towards
  // zero. Text that is no decimal counts as 0.
  const std::optional<Milli> m = milliOf(text);  // thousandths of a rupee
  return m ? (*m >= 0 ? (*m + 5) / 10 : -((-*m + 5) / 10)) : 0;
}
using stored_rows::moneyText;

// Lists the items of the closing reading, in its order, and joins the opening quantity and the
// period's flows to each by name. Opening and closing come from the stock readings and are not
// worked out from the flows.
Json summary(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
             const ItemStockSwitches& sw) {
  const auto [opening, closing] = readingsOf(conn, company, from, to);
  struct Flow {
    Milli in = 0, out = 0;
    std::int64_t unread = 0;
  };
  // Only names with a stock line in the period have an entry; a name missing here is taken further
  // down as no movement at all.
  std::map<std::string, Flow> flows;
  for (const TextRow& r : stored_rows::textRows(conn, kFlowsSql, {company, from, to}))
    flows[r[0].value_or("")] = Flow{std::stoll(r[1].value_or("0")), std::stoll(r[2].value_or("0")), std::stoll(r[3].value_or("0"))};
  Json items = Json::array();
  Json below = Json::array();
  std::int64_t belowPaise = 0;
  for (const StockItemOn& c : closing.items) {
    const auto o = opening.byName.find(c.name);
    // An item absent from the opening reading starts at 0, but one that is present with an
    // unreadable quantity stays unset and makes the row unreadable.
    const std::optional<Milli> open = o == opening.byName.end() ? std::optional<Milli>(0) : milliOf(o->second.quantity);
    const std::optional<Milli> close = milliOf(c.quantity);
    const auto f = flows.find(c.name);
    const Flow flow = f == flows.end() ? Flow{} : f->second;
    // A single unreadable line would make the inward or outward sum too low without any sign of
    // it, so all four quantities are withheld together, not just the one affected.
    const bool readable = flow.unread == 0 && open && close;
    Json item{{"item_guid", c.guid}, {"name", c.name}, {"unit", c.unit}, {"quantities_available", readable}};
    if (!readable) item["unavailable_reason"] = "A stock line of this item has no quantity that reads.";
    item["exact_decimal"] = quantities({{"opening_quantity", readable ? open : std::nullopt},
                                        {"inward_quantity", readable ? std::optional<Milli>(flow.in) : std::nullopt},
                                        {"outward_quantity", readable ? std::optional<Milli>(flow.out) : std::nullopt},
                                        {"closing_quantity", readable ? close : std::nullopt}});
    item["closing_value"] = closingValue(&c, sw);
    // This looks at the closing quantity alone, so an item whose period quantities are withheld
    // can still count as below zero. One without a value is listed and counted but adds nothing to
    // the worth.
    if (close && *close < 0) {
      below.push_back(Json{{"item_guid", c.guid}, {"name", c.name}, {"value", c.value ? Json(*c.value) : Json()}});
      if (c.value) belowPaise += paiseOf(*c.value);
    }
    items.push_back(std::move(item));
  }
  // Gives the second row the guid of the first, which needs at least two rows to show.
  if (sw.duplicateItemGuid && items.size() >= 2) items[1]["item_guid"] = items[0]["item_guid"];
  // The count is taken now because items is moved into the reply below.
  const std::int64_t count = std::int64_t(items.size());
  std::string text = below.empty() ? "No item is below zero stock on the last day."
                                   : std::to_string(below.size()) + " of " + std::to_string(count) +
                                         " items are below zero stock on the last day, worth " + moneyText(belowPaise) + " at cost.";
  // Two switches act here: the to date can be echoed as another day, and the count can go out as a
  // real number, so that 3 is written 3.0.
  Json data{{"company_guid", company}, {"from_date", from}, {"to_date", sw.echoOtherToDate.empty() ? to : sw.echoOtherToDate},
            {"item_count", sw.itemCountAsReal ? Json(double(count)) : Json(count)}, {"items", std::move(items)}};
  data["information"] = Json{{"text", text},
                             {"basis", "Quantities from the synced stock lines; values at each item's cost rate."},
                             {"below_zero", {{"item_count", std::int64_t(below.size())}, {"value", moneyText(belowPaise)}, {"items", std::move(below)}}}};
  return data;
}

// What a voucher's lines of the item come to, by kind.
struct VoucherMove {
  // The quantities are thousandths and never negative, with in and out summed apart, since one
  // voucher can move the item both ways, as a transfer between godowns does.
  std::string guid, day, number, type, base, party;
  Milli in = 0, out = 0;
  bool unread = false;
  std::set<std::string> otherIn, otherOut;  // other items the voucher takes in or gives out
};

// Works on the base type, so a company's own voucher types are classed with the kind they derive
// from. Where no base type is found, the SQL hands over the type's own name; a name not listed
// here falls to "other".
std::string classOf(const std::string& base) {
  if (base == "Purchase") return "purchase";
  if (base == "Debit Note") return "debit_note";
  if (base == "Sales") return "sales";
  if (base == "Credit Note") return "credit_note";
  if (base == "Stock Journal" || base == "Manufacturing Journal") return "journal";
  return "other";
}

// Over the vouchers put through categorise, purchases + produced + transferIn + otherIn less
// sales, consumed, transferOut and otherOut equals total in less total out. A new kind must keep
// this balance.
struct Kinds {
  Milli purchases = 0, produced = 0, transferIn = 0, sales = 0, consumed = 0, transferOut = 0, otherIn = 0, otherOut = 0;
};
// Adds the voucher to the period totals and returns the categories for its own row. It must run
// exactly once per voucher, or the totals count it twice.
std::vector<std::string> categorise(const VoucherMove& v, Kinds& k) {
  const std::string cls = classOf(v.base);
  if (cls == "purchase" || cls == "debit_note") {
    // Returns need no case of their own, as they move the other way: a purchase of 10 in and a
    // debit note of 2 out leave net purchases of 8.
    k.purchases += v.in - v.out;
    return {"net_purchases"};
  }
  if (cls == "sales" || cls == "credit_note") {
    k.sales += v.out - v.in;
    return {"net_sales"};
  }
  if (cls == "journal") {
    std::vector<std::string> cats;
    // The part that goes both in and out is a transfer and only the rest is made or used up. With
    // 10 in and 4 out, 4 is booked to transferIn and transferOut and 6 to produced; with 4 in and
    // 10 out, the 6 goes to consumed.
    const Milli moved = std::min(v.in, v.out);
    if (moved > 0) {
      k.transferIn += moved;
      k.transferOut += moved;
      cats = {"transfer_in", "transfer_out"};
    }
    const Milli net = v.in - v.out;
    if (net > 0) {
      k.produced += net;
      cats.push_back("produced");
    } else if (net < 0) {
      // net is negative here, so subtracting it raises consumed, which stays a positive quantity.
      k.consumed -= net;
      cats.push_back("consumed");
    }
    // A journal whose lines come to zero both ways still gets a category, so a voucher row never
    // has an empty list.
    if (cats.empty()) cats.push_back("transfer_in");
    return cats;
  }
  k.otherIn += v.in;
  k.otherOut += v.out;
  return {"other_adjustment"};
}

// Gives one label per voucher where categorise may give several: a journal with 10 in and 4 out is
// both transfer and produced there, but simply "Production" here.
std::string movementLabel(const VoucherMove& v) {
  const std::string cls = classOf(v.base);
  if (cls == "purchase") return "Purchase";
  if (cls == "debit_note") return "Purchase return";
  if (cls == "sales") return "Sale";
  if (cls == "credit_note") return "Sales return";
  if (cls == "journal") return v.in == v.out ? "Transfer" : v.in > v.out ? "Production" : "Consumption";
  return "Adjustment";
}

// Reads the two stock levels, gathers the lines into one entry per voucher, then fills the totals,
// the voucher rows and the months from those entries. The gross part is added only on request.
Json movement(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
              const StockItemOn& item, bool gross, const ItemStockSwitches& sw) {
  const auto [opening, closing] = readingsOf(conn, company, from, to);
  const auto o = opening.byName.find(item.name);
  const auto c = closing.byName.find(item.name);
  const Milli open = o == opening.byName.end() ? 0 : milliOf(o->second.quantity).value_or(0);
  const Milli close = c == closing.byName.end() ? 0 : milliOf(c->second.quantity).value_or(0);

  std::vector<VoucherMove> moves;
  // Maps a voucher key to its place in moves. An index stays right when the vector grows, where a
  // pointer or reference would not, and vouchers keep the order of their first line.
  std::map<std::string, size_t> at;
  bool unread = false;
  for (const Line& l : lines(conn, company, from, to, item.name)) {
    auto [it, fresh] = at.emplace(l.voucher, moves.size());
    if (fresh) {
      VoucherMove m;
      m.guid = l.voucher;
      m.day = l.day;
      m.number = l.number;
      m.type = l.type;
      m.base = l.base;
      m.party = l.party;
      moves.push_back(std::move(m));
    }
    VoucherMove& v = moves[it->second];
    // Lines of other items come along because whole vouchers are read. They are noted by name only
    // and must not reach the quantities.
    if (l.item != item.name) {
      (l.inward ? v.otherIn : v.otherOut).insert(l.item);
      continue;
    }
    if (!l.qty) {
      // The line adds nothing to the sums; the flag for the whole period is what later sets
      // quantities_available to false in the gross part.
      v.unread = unread = true;
      continue;
    }
    (l.inward ? v.in : v.out) += *l.qty;
  }

  Kinds kinds;
  Milli inward = 0, outward = 0;
  Json vouchers = Json::array(), inRows = Json::array(), outRows = Json::array(), zeroRows = Json::array();
  std::map<std::string, Milli> netByMonth;
  for (const VoucherMove& v : moves) {
    inward += v.in;
    outward += v.out;
    // The first six characters of the day are its year and month, the same key the month loop
    // below builds.
    netByMonth[v.day.substr(0, 6)] += v.in - v.out;
    const std::vector<std::string> cats = categorise(v, kinds);
    Json row{{"voucher_guid", v.guid}, {"date", v.day}, {"voucher_number", v.number}, {"voucher_type", v.type},
             {"party", v.party}, {"categories", cats}};
    row["exact_decimal"] = quantities({{"inward_quantity", v.in}, {"outward_quantity", v.out}});
    vouchers.push_back(std::move(row));
    if (gross) {
      // Each voucher lands in exactly one of the three gross lists, by its net quantity. One with
      // 10 in and 4 out is an inward row of 6, while the period totals count the full 10 and 4, so
      // the rows need not add up to those totals.
      const Milli net = v.in - v.out;
      Json g{{"voucher_guid", v.guid}, {"voucher_type", v.type}, {"voucher_number", v.number}, {"movement_label", movementLabel(v)},
             {"date", v.day}, {"party", v.party}};
      if (net > 0) {
        g["exact_decimal"] = quantities({{"inward_quantity", net}});
        inRows.push_back(std::move(g));
      } else if (net < 0) {
        // The list already says the direction, so the quantity is turned positive.
        g["exact_decimal"] = quantities({{"outward_quantity", -net}});
        outRows.push_back(std::move(g));
      } else {
        g["exact_decimal"] = quantities({{"inward_quantity", Milli(0)}});
        zeroRows.push_back(std::move(g));
      }
    }
  }
  Json period = Json::object();
  period["exact_decimal"] = quantities({{"opening_quantity", open},
                                        {"closing_quantity", close},
                                        {"inward_quantity", inward},
                                        {"outward_quantity", outward},
                                        {"net_purchases_quantity", kinds.purchases},
                                        {"produced_quantity", kinds.produced},
                                        {"transfer_in_quantity", kinds.transferIn},
                                        {"net_sales_quantity", kinds.sales},
                                        {"consumed_quantity", kinds.consumed},
                                        {"transfer_out_quantity", kinds.transferOut},
                                        {"other_adjustment_quantity", kinds.otherIn - kinds.otherOut},
                                        {"other_inward_quantity", kinds.otherIn},
                                        {"other_outward_quantity", kinds.otherOut}});
  period["vouchers"] = std::move(vouchers);

  Json months = Json::array();
  // Each month opens at the previous month's close, starting from the opening reading. The last
  // close therefore comes from the lines, while the period's closing_quantity comes from the
  // closing reading.
  Milli running = open;
  // The first step starts at from itself and later ones at the first of a month, so part months at
  // both ends are included. For 20240415 to 20240602 the steps are 20240415, 20240501 and
  // 20240601, giving three months.
  for (QDate m = dayOf(from); m.isValid() && ymdOf(m) <= to; m = QDate(m.year(), m.month(), 1).addMonths(1)) {
    const std::string key = ymdOf(m).substr(0, 6);
    const Milli first = running;
    // A month without vouchers gets a zero entry from the map lookup, so it is still listed and
    // closes as it opened.
    running += netByMonth[key];
    months.push_back(Json{{"month", key}, {"exact_decimal", quantities({{"opening_quantity", first}, {"closing_quantity", running}})}});
  }

  Json out{{"company_guid", company}, {"item_guid", item.guid}, {"from_date", from},
           {"to_date", sw.echoOtherToDate.empty() ? to : sw.echoOtherToDate}, {"item_name", item.name}};
  if (!item.unit.empty()) out["unit"] = item.unit;
  out["period"] = std::move(period);
  out["months"] = std::move(months);
  if (gross) {
    // A null is passed when the item is not in the closing reading, which makes the value
    // unavailable instead of zero.
    out["closing_value"] = closingValue(c == closing.byName.end() ? nullptr : &c->second, sw);
    Json g = Json::object();
    g["exact_decimal"] = quantities({{"opening_quantity", open}, {"inward_quantity", inward}, {"outward_quantity", outward},
                                     {"closing_quantity", close}});
    g["quantities_available"] = !unread;
    g["inward_vouchers"] = std::move(inRows);
    g["outward_vouchers"] = std::move(outRows);
    g["zero_vouchers"] = std::move(zeroRows);
    out["gross_period"] = std::move(g);
  }
  return out;
}

// The voucher's batch lines of the item, each with its line's direction: batches follow their lines in
// order, a line taking batches until their quantities reach its own.
Json movementVoucher(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                     const StockItemOn& item, const std::string& voucher) {
  const std::vector<Line> all = lines(conn, company, from, to, item.name);
  std::vector<const Line*> mine;
  const Line* head = nullptr;
  for (const Line& l : all)
    if (l.voucher == voucher) {
      // The voucher's type, number and day are the same on each of its lines, so the first will do
      // even if it names another item.
      if (!head) head = &l;
      if (l.item == item.name) mine.push_back(&l);
    }
  // Besides refusing, this guarantees that mine has a first entry and head is set, which the code
  // below relies on.
  if (mine.empty()) throw IngestRefusalError(404, "voucher_not_in_movement", "This voucher does not move the item in the period.");
  const char* const batchSql =
      "SELECT coalesce(b.row->>'godown_name', ''), coalesce(b.row->>'batch_name', ''),"
      " round(abs(CASE WHEN jsonb_typeof(b.row->'actual_qty') = 'number' THEN (b.row->>'actual_qty')::numeric"
      "  ELSE substring(replace(b.row->>'actual_qty', ',', '') FROM '^\\s*-?([0-9]+(?:\\.[0-9]+)?)')::numeric END) * 1000)::bigint::text"
      " FROM books_stored($1, 'voucher_batch_allocations') b WHERE b.scope = $2"
      "  AND b.row->>'stock_item_name' = $3 ORDER BY b.id";
  Json out = Json::array();
  size_t line = 0;
  Milli taken = 0;
  for (const TextRow& r : stored_rows::textRows(conn, batchSql, {company, voucher, item.name})) {
    const Milli q = r[2] ? std::stoll(*r[2]) : 0;
    // Moves to the next line once the current one is filled. With lines of 5 and 3 and batches of
    // 2, 3 and 3, the first two batches fill the first line and the third goes to the second. A
    // line without a readable quantity counts as 0 and is passed over. The last line takes
    // whatever is left, so the index stays in range.
    while (line + 1 < mine.size() && taken >= mine[line]->qty.value_or(0)) {
      ++line;
      taken = 0;
    }
    taken += q;
    Json row{{"direction", mine[line]->inward ? "in" : "out"}, {"item_name", item.name}, {"godown", r[0].value_or("")},
             {"batch", r[1].value_or("")}};
    if (!item.unit.empty()) row["unit"] = item.unit;
    row["exact_decimal"] = Json{{"quantity", quantityText(q)}};
    out.push_back(std::move(row));
  }
  if (out.empty())  // a line without batches stands for itself
    for (const Line* l : mine) {
      Json row{{"direction", l->inward ? "in" : "out"}, {"item_name", item.name}, {"godown", ""}, {"batch", ""}};
      if (!item.unit.empty()) row["unit"] = item.unit;
      // An unreadable quantity goes out as null, not as 0.
      row["exact_decimal"] = Json{{"quantity", l->qty ? Json(quantityText(*l->qty)) : Json()}};
      out.push_back(std::move(row));
    }
  return Json{{"company_guid", company}, {"selected_item_guid", item.guid}, {"voucher_guid", voucher},
              {"voucher_type", head->type}, {"voucher_number", head->number}, {"date", head->day}, {"lines", std::move(out)}};
}

// The company's stock items, name and unit only (no stock read).
std::vector<StockItemOn> itemList(pg_conn* conn, const std::string& company) {
  std::vector<StockItemOn> out;
  for (const TextRow& r : stored_rows::textRows(conn,
           "SELECT s.key, coalesce(s.row->>'name', ''), coalesce(s.row->>'base_units', '') FROM books_stored($1,"
           " 'stock_items') s ORDER BY lower(s.row->>'name'), s.key", {company}))
    out.push_back(StockItemOn{r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), std::nullopt, std::nullopt});
  return out;
}

// The unit is left out when empty instead of being sent as empty text.
Json itemRows(const std::vector<StockItemOn>& items) {
  Json out = Json::array();
  for (const StockItemOn& s : items) {
    Json row{{"stock_item_guid", s.guid}, {"name", s.name}};
    if (!s.unit.empty()) row["base_unit"] = s.unit;
    out.push_back(std::move(row));
  }
  return out;
}

Json refusal(const std::string& code, const std::string& message) {
  return Json{{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
}

// The sales lines of the period by item name ('' for a line naming none), and every stock item.
const char* const kSoldSql =
    "SELECT coalesce(i.row->>'stock_item_name', ''), count(*)::text"
    " FROM books_counting_vouchers($1) v LEFT JOIN books_voucher_types($1) t ON t.name = v.voucher_type"
    " JOIN books_stored($1, 'voucher_inventory_entries') i ON i.scope = v.key"
    " WHERE v.voucher_day >= $2 AND v.voucher_day <= $3 AND coalesce(t.base_type, v.voucher_type, '') = 'Sales'"
    " GROUP BY 1";
// The key settles the order of items whose names differ only in case, so the rows keep a stable
// order.
const char* const kItemsSql =
    "SELECT s.key, coalesce(s.row->>'name', '') FROM books_stored($1, 'stock_items') s"
    " ORDER BY lower(s.row->>'name'), s.key";

}  // namespace item_stock_sql

// Takes the item names sold in the period away from the full item list. The match is on the exact
// name, as sales lines carry no item key here.
Json itemsWithoutSalesAnswer(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to) {
  using namespace item_stock_sql;
  std::set<std::string> sold;
  std::int64_t unresolved = 0;
  for (const TextRow& r : stored_rows::textRows(conn, kSoldSql, {company, from, to})) {
    // Lines without an item name cannot be matched to an item, so they are counted instead; one
    // such line is enough to make the answer partial.
    if (r[0].value_or("").empty()) unresolved += std::stoll(r[1].value_or("0"));
    else sold.insert(*r[0]);
  }
  Json rows = Json::array();
  std::int64_t active = 0;
  for (const TextRow& r : stored_rows::textRows(conn, kItemsSql, {company})) {
    ++active;
    if (!sold.count(r[1].value_or(""))) rows.push_back(Json{{"company_guid", company}, {"item_key", r[0].value_or("")}, {"name", r[1].value_or("")}, {"drill_available", false}});
  }
  // Taken before rows is moved into the answer; both the state and the hero value depend on it.
  const std::int64_t count = std::int64_t(rows.size());
  // Partial comes before zero: with an empty list and 2 unnamed lines the state is "partial".
  Json answer{{"data_state", unresolved > 0 ? "partial" : count == 0 ? "zero" : "ready"},
              {"hero", {{"value", count}}},
              {"active_item_count", active},
              {"unresolved_item_lines", unresolved},
              {"rows", std::move(rows)}};
  if (unresolved > 0)
    answer["partial_reason"] = std::to_string(unresolved) + " Sales item lines name no stock item, so their items cannot be ruled out.";
  return answer;
}

// Describes how the answer is shown, pointing at its fields by name. data_state, hero.value,
// active_item_count and the row field name must match what itemsWithoutSalesAnswer writes, so a
// rename has to be made in both.
Json itemsWithoutSalesQuestion() {
  return Json{{"id", "sales.items.active_without_sales"},
              {"family", "Items"},
              {"wording", "Which items had no sales?"},
              {"basis_line", "Current stock-item masters that no Sales item line of the period names."},
              {"answer_state_field", "data_state"},
              {"list", {{"row_fields", {"name"}}, {"title", "Items without sales"}, {"initial_rows", 3}, {"row_choices", Json::array()},
                        {"visible_value_field", "name"}, {"visible_share_field", "share_pct"}}},
              {"hero", {{"value_field", "hero.value"}, {"metadata_templates", Json::array()}, {"exact_value_metadata", false}}},
              {"search", {{"returned_rows_search", false}, {"all_master_items_search", false}}},
              {"caveats", Json::array()},
              {"states", {{"ready", "Items without linked sales."}, {"zero", "Every current item has linked sales in this period."},
                          {"partial", "Some Sales lines name no item."}, {"unavailable", "Current item masters are unavailable."}}},
              {"information", {{"hero.value", {{"info", "Current stock-item masters without a linked Sales item line in the period."}}},
                               {"active_item_count", {{"info", "Every current stock-item master of the company."}}}}}};
}

void registerItemStockRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  using namespace item_stock_sql;
  enum class Call { Summary, Movement, Voucher };
  // The outer lambda holds standin by reference as it is used only during registration. The
  // handler lives on after that, so it holds its own shared pointer to the cloud.
  const auto route = [&standin, cloud](const char* name, Call call) {
    standin.addRoute("POST", QByteArray("/v1/rpc/") + name, [cloud, call](const RecordedRequest& request, std::shared_ptr<Responder> r) {
      if (!cloud->workspaces || !cloud->store) {
        r->replyJson(403, refusal("role_restricted", "No workspace is known here."));
        return;
      }
      // Membership is settled before the body is read, so a caller without the read right learns
      // nothing about the fields or the company.
      if (const auto refused = refuseUnlessMember(*cloud->workspaces, request, WorkspaceRight::Read)) {
        r->replyJson(refused->status, refused->envelope);
        return;
      }
      try {
        const Json body = request.json();
        const std::string company = textField(body, "companyGuid", true);
        const std::string from = ymdField(body, "fromDate"), to = ymdField(body, "toDate");
        // A plain string comparison is enough, since ymdField has let through only full yyyyMMdd
        // days.
        if (from > to) bad("fromDate must not be after toDate.");
        const std::string holder = cloud->store->holderOf(company);
        // The company must be held by the account named in the header. The separate test for an
        // empty holder keeps an unknown company from matching a request without that header, as
        // both texts would be empty.
        if (holder.empty() || holder != request.header("x-account-id").toStdString()) {
          r->replyJson(403, refusal("company_not_in_workspace", "This company is not in the selected workspace."));
          return;
        }
        pg_conn* conn = cloud->store->connection();
        // Read anew for each request, so a switch changed between two calls takes effect on the
        // next one.
        const ItemStockSwitches& sw = cloud->itemStock;
        Json data;
        if (call == Call::Summary) {
          data = summary(conn, company, from, to, sw);
        } else {
          // Only the voucher call must name an item. A movement call without one gets just the
          // item list, with no "movement" part.
          const std::string itemGuid = textField(body, "itemGuid", call == Call::Voucher);
          const std::vector<StockItemOn> items = itemList(conn, company);
          const StockItemOn* item = nullptr;
          for (const StockItemOn& s : items)
            if (s.guid == itemGuid) item = &s;
          // The guid is looked up among this company's own items, so one that belongs to another
          // company is refused as not found.
          if (!itemGuid.empty() && !item) throw IngestRefusalError(404, "item_not_found", "This stock item is not in the synced books.");
          if (call == Call::Voucher) {
            data = movementVoucher(conn, company, from, to, *item, textField(body, "voucherGuid", true));
          } else {
            const Json* gross = json::find(body, "includeClosingValue");
            data = Json{{"items", itemRows(items)}};
            // The gross part needs a real JSON true; a missing flag, or text such as "true",
            // counts as false and is not refused.
            if (item) data["movement"] = movement(conn, company, from, to, *item, gross && gross->is_boolean() && gross->get<bool>(), sw);
          }
        }
        r->replyJson(200, Json{{"ok", true}, {"data", std::move(data)}});
      } catch (const IngestRefusalError& e) {
        // Refusals thrown by the helpers end here, each with its own status and code, in the same
        // envelope as the direct refusals above.
        r->replyJson(e.status, refusal(e.code, e.what()));
      }
    });
  };
  route("getFinalStockSummary", Call::Summary);
  route("getFinalStockMovement", Call::Movement);
  route("getFinalStockMovementVoucher", Call::Voucher);
}

}  // namespace cloud_standin
