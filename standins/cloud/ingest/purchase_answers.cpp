/*
 * Turns one purchase question into its JSON reply: answer() checks the drill, then picks the
 * builder by question id. A builder loads the period's vouchers, sums them in whole paise, wraps
 * the result with shell() and lets page() cut the rows to the requested window. Rows carry a
 * `drill` map that comes back as the drill of the next request, so the kinds written into rows
 * must stay in step with the kinds the builders accept. Bill lists hold pointers into a voucher
 * vector, so that vector must stay alive and unmoved until the reply is built.
 */
#include "standins/cloud/ingest/purchase_question_routes.h"
#include "standins/cloud/ingest/purchase_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/revenue_flow.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <memory>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The answers with bodies of their own: supplier concentration, recent bills, debit notes by stage and
// suppliers with what they sold us. Each reads the period's counting vouchers on the Purchase ledgers once.
namespace purchase_answers {

namespace pr = purchase_rows;
using cloud_standin::IngestRefusalError;
using pr::Paise;

// "202404" becomes "Apr 2024". Text that is not a yyyyMM month gives an invalid QDate, and so an
// empty label.
std::string monthLabel(const std::string& ym) {
  return QDate::fromString(QString::fromStdString(ym), QStringLiteral("yyyyMM")).toString(QStringLiteral("MMM yyyy")).toStdString();
}
// "12.34" of a share, two places.
std::string percentText(Paise part, Paise whole) {
  // A zero total would divide by zero; a period whose purchases and returns cancel out gets "0.00"
  // for every share.
  if (whole == 0) return "0.00";
  // 2500 of 10000 gives "25.00". The sign is kept, so a supplier with net returns has a negative
  // share of a positive total.
  return QString::number(double(part) * 100.0 / double(whole), 'f', 2).toStdString();
}
// "-123.45" back to paise, as pr::decimal writes it.
Paise paiseOf(const std::string& text) {
  // The sign is taken off before parsing because the whole part of "-0.45" reads as 0 and would
  // lose it; the text gives 45, negated at the end to -45.
  const bool negative = !text.empty() && text[0] == '-';
  const std::string body = negative ? text.substr(1) : text;
  const size_t dot = body.find('.');
  // Empty text parses as 0 rupees, so it counts as nothing.
  Paise p = std::strtoll(body.substr(0, dot).c_str(), nullptr, 10) * 100;
  if (dot != std::string::npos) {
    // At most two decimals are read and a single one is padded: "12.5" takes "5", makes it "50"
    // and gives 1250 paise. Further digits are cut, not rounded.
    std::string frac = body.substr(dot + 1, 2);
    while (frac.size() < 2) frac += '0';
    p += std::strtoll(frac.c_str(), nullptr, 10);
  }
  return negative ? -p : p;
}
// A voucher without a type is called "Purchase", and the space is added only with a number, so the
// label has no trailing blank: "Purchase 17" or just "Purchase".
std::string voucherLabel(const pr::Voucher& v) {
  return (v.type.empty() ? std::string("Purchase") : v.type) + (v.number.empty() ? std::string() : " " + v.number);
}

// Builds the envelope the answers share, without `state`, `hero` or rows, which the caller must
// add. Callers with a narrower basis overwrite `basis` afterwards. `books_end_ymd` is null, not
// empty text, when no end of the books is known.
Json shell(pg_conn* conn, const Ask& a, const char* wording, const char* entity, Json selection) {
  return Json{{"question_id", a.id},
              {"question",
               {{"id", a.id},
                {"wording", wording},
                {"destination", "built_purchase_question"},
                {"basis_line", "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST"},
                {"tags", {{"entity", {entity}}, {"variable", {"net_purchase"}}, {"answer", {"list"}}, {"date_basis", {"voucher_date"}}}}}},
              {"selection", std::move(selection)},
              {"basis", "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST."},
              {"field_info", {{"value", "Net debit to the Purchase ledgers in the period, before GST."}}},
              {"list_revision", cloud_standin::purchaseListRevision(conn, a.company)},
              {"coverage", {{"selected_period", {{"from_date", a.from}, {"to_date", a.to}}},
                            {"books_end_ymd", [&] { const std::string e = pr::booksEnd(conn, a.company); return e.empty() ? Json(nullptr) : Json(e); }()}}}};
}

// One page of `all` into the reply, with the shown total and count of every row up to the page's end.
void page(Json& reply, const Ask& a, const std::vector<Json>& all, const Json& columns) {
  // The loop starts at row 0, not at the offset, because the shown total runs from the first row.
  // With 45 rows, offset 20 and limit 10, rows 20 to 29 are sent, `shown_total` adds rows 0 to 29,
  // `displayed_count` is 30 and `next_offset` is 30.
  Json rows = Json::array();
  Paise shown = 0;
  std::int64_t end = 0;
  for (std::int64_t i = 0; i < std::int64_t(all.size()) && i < a.offset + a.limit; ++i) {
    if (i >= a.offset) rows.push_back(all[size_t(i)]);
    // Every row handed to page() needs a "value" key, since this reads a const object without a
    // check for a missing one. The amount is taken back from the row's text, and a value that is
    // not text adds nothing.
    const Json& v = all[size_t(i)]["value"];
    if (v.is_string()) shown += paiseOf(v.get<std::string>());
    end = i + 1;
  }
  const std::int64_t count = std::int64_t(all.size()), got = std::int64_t(rows.size());
  reply["rows"] = std::move(rows);
  reply["row_count"] = count;
  reply["shown_count"] = got;
  // An offset beyond the list is kept as the count: offset 50 over 45 rows gives 50, with no rows
  // and `has_more` false.
  reply["displayed_count"] = std::max<std::int64_t>(end, a.offset);
  reply["has_more"] = a.offset + got < count;
  // `next_offset` is present only when more rows follow, so its absence marks the last page.
  if (a.offset + got < count) reply["next_offset"] = a.offset + got;
  reply["shown_total"] = {{"label", "Shown total"}, {"value", pr::moneyText(shown)}, {"kind", "money"}};
  // An export takes all rows whatever the page is. Without one the columns are still listed, with
  // no rows and `complete` false.
  Json exported = Json::array();
  if (a.exportAll) exported = Json(all);
  reply["export"] = {{"columns", columns}, {"complete", a.exportAll}, {"rows", std::move(exported)}};
}

// The column keys must be fields that billRow() writes, because the export pairs them with the
// same row objects.
const Json& billColumns() {
  static const Json c = Json::array({Json{{"key", "booking_date"}, {"label", "Date"}}, Json{{"key", "label"}, {"label", "Voucher"}},
                                     Json{{"key", "supplier_label"}, {"label", "Supplier"}},
                                     Json{{"key", "voucher_guid"}, {"label", "Voucher identity"}},
                                     Json{{"key", "value"}, {"label", "Purchase value"}}});
  return c;
}
// Used for rows that stand for a supplier, item or month, which have no date or voucher identity
// to export.
const Json& nameColumns() {
  static const Json c = Json::array({Json{{"key", "label"}, {"label", "Name"}}, Json{{"key", "value"}, {"label", "Net purchase"}}});
  return c;
}

// `value` is the part of the voucher on the basis in question, while `voucher_purchase_value` is
// the whole of it. A bill of 1,000 with 400 on the chosen ledger shows 400 and 1,000.
Json billRow(const pr::Voucher& v, Paise value) {
  return Json{{"key", v.key}, {"label", voucherLabel(v)}, {"value", pr::moneyText(value)}, {"kind", "money"},
              {"voucher_guid", v.key}, {"booking_date", v.day}, {"voucher_type", v.type}, {"voucher_number", v.number},
              {"supplier_label", pr::partyLabel(v)}, {"voucher_purchase_value", pr::moneyText(v.value)}};
}

// The proof of a voucher at a level: the voucher when it lies in that level's bills, else no activity.
Json proof(Json reply, const std::vector<std::pair<const pr::Voucher*, Paise>>& bills, const std::string& guid) {
  // The caller must have narrowed `bills` to the level first, since membership in that list is the
  // whole test. A guid outside it gives "no_activity", a null hero value and no rows.
  Json rows = Json::array();
  for (const auto& [v, value] : bills)
    if (v->key == guid) rows.push_back(billRow(*v, value));
  const bool found = !rows.empty();
  reply["state"] = found ? "available" : "no_activity";
  // Read before `rows` is moved into the reply below; after the move there would be no first row
  // to take the value from.
  reply["hero"] = {{"label", "Purchase on this bill"}, {"value", found ? rows[0]["value"] : Json(nullptr)}, {"kind", "money"}};
  if (found) reply["voucher_guid"] = guid;
  reply["row_count"] = rows.size();
  reply["shown_count"] = rows.size();
  reply["rows"] = std::move(rows);
  reply["has_more"] = false;
  // A proof carries no export, even when the request asked for one.
  reply["export"] = {{"columns", Json::array()}, {"complete", false}, {"rows", Json::array()}};
  return reply;
}

using Bills = std::vector<std::pair<const pr::Voucher*, Paise>>;
// Days are yyyyMMdd text, so comparing them as strings orders them by date. Ties go by voucher
// key, which keeps the order the same from one page request to the next.
void newestFirst(Bills& bills) {
  std::stable_sort(bills.begin(), bills.end(), [](const auto& a, const auto& b) {
    return a.first->day != b.first->day ? a.first->day > b.first->day : a.first->key < b.first->key;
  });
}
// A ledger without a guid is known by its name, so the id sent may be either. An empty result
// means no ledger matched.
std::string ledgerNameOf(const std::vector<pr::PurchaseLedger>& ledgers, const std::string& guid) {
  for (const pr::PurchaseLedger& l : ledgers)
    if ((l.guid.empty() ? l.name : l.guid) == guid) return l.name;
  return {};
}

// "purchase.top_suppliers" (all purchases), "purchase.ledger_top_suppliers" (one Purchase ledger's) and
// "purchase.items.top_suppliers" (one item's stock lines): the largest `top_n` suppliers and their share.
Json concentration(pg_conn* conn, const Ask& a, const Json& request, Json selection) {
  // The three questions share one path and differ in which part of a voucher counts: its whole
  // value, its amount on one ledger, or its lines of one item.
  const bool byLedger = a.id == "purchase.ledger_top_suppliers", byItem = a.id == "purchase.items.top_suppliers";
  const std::int64_t topN = pr::boundedInteger(request, "top_n", 3, 1, 500);
  const std::string ledgerGuid = json::toStd(json::textOf(request, "ledger_guid"));
  const std::string itemGuid = json::toStd(json::textOf(request, "item_guid"));
  const std::vector<pr::PurchaseLedger> ledgers = pr::purchaseLedgers(conn, a.company);
  // `shared` has to stay in scope for the whole function, because `all` refers to its vector and
  // the bills below point at its vouchers.
  const std::shared_ptr<const std::vector<pr::Voucher>> shared = pr::sharedVouchers(conn, a.company, a.from, a.to, ledgers);
  const std::vector<pr::Voucher>& all = *shared;
  // Item lines are read for the item question alone; the other two work with an empty list.
  const std::vector<pr::ItemLine> lines = byItem ? pr::itemLines(conn, a.company, all) : std::vector<pr::ItemLine>{};
  const std::string ledgerName = ledgerNameOf(ledgers, ledgerGuid);
  // An unknown ledger is refused for all three questions, whereas an absent one passes and is
  // handled as a state below.
  if (!ledgerGuid.empty() && ledgerName.empty())
    throw IngestRefusalError(400, "invalid_request", "ledger_guid is not a Purchase ledger of this company");
  Json reply = shell(conn, a, byItem ? "Which suppliers did most of this item's purchases go to?"
                              : byLedger ? "Which suppliers did most of this Purchase ledger go to?"
                                         : "How concentrated are our purchases among suppliers?",
                     "supplier", std::move(selection));
  pr::addChoices(reply, all, ledgers, byItem ? &lines : nullptr, reply["selection"]);
  reply["basis"] = byItem ? "Stock-line values of the item on purchase vouchers, after debit notes, before GST."
                   : byLedger ? "Net debit to the chosen Purchase ledger, after debit notes, before GST."
                              : "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST.";
  // A missing ledger or item is not an error: the reply says that a choice is needed and still
  // carries the choices, so the caller can ask again with one.
  std::string state = "available";
  if (byLedger && ledgerGuid.empty()) state = "needs_selection";
  if (byItem && itemGuid.empty()) state = "needs_item";
  // Each voucher's value on the basis.
  std::map<std::string, Paise> itemValue;
  // Several lines of the item on one voucher become a single amount: 300 and 200 give 500, so the
  // bill appears once in the lists below.
  for (const pr::ItemLine& l : lines)
    if ((l.guid.empty() ? l.name : l.guid) == itemGuid) itemValue[l.voucher] += l.value;
  // Vouchers that do not touch the chosen ledger or item are left out, not entered as zero, so an
  // empty list means there was no activity on this basis.
  Bills onBasis;
  for (const pr::Voucher& v : all) {
    if (byLedger) {
      const auto it = v.byLedger.find(ledgerName);
      if (it != v.byLedger.end()) onBasis.emplace_back(&v, it->second);
    } else if (byItem) {
      if (const auto it = itemValue.find(v.key); it != itemValue.end()) onBasis.emplace_back(&v, it->second);
    } else {
      onBasis.emplace_back(&v, v.value);
    }
  }
  pr::Tally suppliers;
  // Purchases without a party stay in the total but cannot be ranked. With a total of 1,000, 100
  // of it unassigned and 600 for the top suppliers, the share is "60.00" and 300 is left as other.
  Paise total = 0, unassigned = 0;
  for (const auto& [v, value] : onBasis) {
    total += value;
    if (v->partyGuid.empty() && v->partyName.empty()) unassigned += value;
    else suppliers.add(pr::partyKey(*v), pr::partyLabel(*v), value);
  }
  std::vector<std::string> ranked = suppliers.order;
  // Largest value first, with equal values in key order, so that ranks do not depend on the order
  // in which vouchers were read.
  std::stable_sort(ranked.begin(), ranked.end(), [&](const std::string& x, const std::string& y) {
    const Paise vx = suppliers.rows.at(x).second, vy = suppliers.rows.at(y).second;
    return vx != vy ? vx > vy : x < y;
  });
  // Only "available" may turn into "no_activity"; otherwise the needs_ states, which usually come
  // with an empty basis, would be lost.
  if (state == "available" && onBasis.empty()) state = "no_activity";
  reply["state"] = state;
  Json labels = Json::object();
  if (!ledgerName.empty()) labels["ledger"] = ledgerName;
  if (byItem && !itemGuid.empty())
    for (const pr::ItemLine& l : lines)
      if ((l.guid.empty() ? l.name : l.guid) == itemGuid) labels["item"] = l.name;

  // Without a drill the reply is the ranking itself. The rows lead on to "months", which leads to
  // "bills".
  if (a.kind.empty()) {
    std::vector<Json> rows;
    Paise selected = 0;
    for (std::int64_t i = 0; i < std::int64_t(ranked.size()) && i < topN; ++i) {
      const auto& [label, value] = suppliers.rows.at(ranked[size_t(i)]);
      selected += value;
      rows.push_back({{"key", ranked[size_t(i)]}, {"rank", i + 1}, {"label", label}, {"value", pr::moneyText(value)}, {"kind", "money"},
                      {"share_percent", percentText(value, total)},
                      {"drill", {{"kind", "months"}, {"supplier_guid", ranked[size_t(i)]}}}});
    }
    // When a choice is missing or nothing was bought, no partial ranking may show: the rows go and
    // the selected sum returns to 0 before the share is worked out.
    if (state != "available") rows.clear(), selected = 0;
    reply["selected_labels"] = std::move(labels);
    reply["hero"] = {{"label", "Top " + std::to_string(topN) + " suppliers' purchases"},
                     {"value", state == "available" ? Json(pr::moneyText(selected)) : Json(nullptr)}, {"kind", "money"}};
    // Net returns elsewhere can push the share above the whole. With 1,200 selected and another
    // supplier at -200, the total is 1,000: `share_percent` is "120.00", `other_value` is -200 and
    // the bar is held at 1.0. A total of zero or less gives an empty bar.
    reply["concentration"] = {{"share_percent", percentText(selected, total)},
                              {"bar_fraction", total > 0 ? std::clamp(double(selected) / double(total), 0.0, 1.0) : 0.0},
                              {"selected_total", pr::moneyText(total)},
                              {"unassigned_value", unassigned == 0 ? std::string("0") : pr::moneyText(unassigned)},
                              {"other_value", pr::moneyText(total - selected - unassigned)}};
    // Fewer suppliers than asked for is not an error; the note tells the reader why the list is
    // short.
    if (std::int64_t(ranked.size()) < topN)
      reply["concentration"]["share_note"] = "Only " + std::to_string(ranked.size()) + " suppliers in this selection.";
    reply["concentration_view"] = "suppliers";
    page(reply, a, rows, nameColumns());
    return reply;
  }
  const std::string supplier = json::toStd(json::textOf(a.drill, "supplier_guid"));
  const std::string month = json::toStd(json::textOf(a.drill, "month"));
  if (supplier.empty()) throw IngestRefusalError(400, "invalid_request", "drill.supplier_guid is required");
  Bills bills;
  Paise supplierTotal = 0;
  for (const auto& [v, value] : onBasis)
    if (pr::partyKey(*v) == supplier) {
      // The month limits the bills but not `supplierTotal`, which covers the supplier's whole
      // period.
      if (month.empty() || v->day.substr(0, 6) == month) bills.emplace_back(v, value);
      supplierTotal += value;
    }
  if (const auto it = suppliers.rows.find(supplier); it != suppliers.rows.end()) labels["supplier"] = it->second.first;
  reply["selected_labels"] = std::move(labels);
  // The bills are already cut to the supplier and month, so a voucher is confirmed only where the
  // drilled row would have listed it.
  if (a.kind == "voucher") return proof(std::move(reply), bills, json::toStd(json::textOf(a.drill, "voucher_guid")));
  // Replaces the state set from all suppliers, which may be "available" although this one has
  // nothing in the month.
  if (bills.empty()) reply["state"] = "no_activity";
  if (a.kind == "months") {
    // The yyyyMM keys sort as text, so the months come out oldest first.
    std::map<std::string, Paise> byMonth;
    for (const auto& [v, value] : bills) byMonth[v->day.substr(0, 6)] += value;
    std::vector<Json> rows;
    for (const auto& [ym, value] : byMonth)
      rows.push_back({{"key", ym}, {"label", monthLabel(ym)}, {"month", ym}, {"value", pr::moneyText(value)}, {"kind", "money"},
                      {"drill", {{"kind", "bills"}, {"supplier_guid", supplier}, {"month", ym}}}});
    reply["concentration_view"] = "months";
    reply["hero"] = {{"label", "Purchases from this supplier"}, {"value", pr::moneyText(supplierTotal)}, {"kind", "money"}};
    page(reply, a, rows, nameColumns());
    return reply;
  }
  // Voucher and months have returned by now, so any kind other than "bills" is one this answer
  // does not serve.
  if (a.kind != "bills") throw IngestRefusalError(400, "invalid_request", "drill.kind must be months, bills or voucher");
  newestFirst(bills);
  std::vector<Json> rows;
  // The hero sums all the bills at this level, unlike `shown_total`, which stops at the end of the
  // page.
  Paise sum = 0;
  for (const auto& [v, value] : bills) {
    rows.push_back(billRow(*v, value));
    sum += value;
  }
  reply["concentration_view"] = "bills";
  reply["hero"] = {{"label", month.empty() ? "Purchases from this supplier" : "Purchases in " + monthLabel(month)},
                   {"value", pr::moneyText(sum)}, {"kind", "money"}};
  reply["full_bill_count"] = std::int64_t(rows.size());
  page(reply, a, rows, billColumns());
  return reply;
}

// `$1` is the company and `$2` the voucher key. A voucher stored without a narration reads as
// empty text; one that is not stored gives no row at all.
const char* const kVoucherTextSql =
    "SELECT coalesce(row->>'narration', '') FROM books_stored($1, 'vouchers') WHERE key = $2 LIMIT 1";

// One entry per stored line, so an item entered twice on a bill is listed twice. The quantity
// takes a minus when the line's value is negative, and is null when no number could be read from
// it.
Json recordedItems(const std::vector<const pr::ItemLine*>& lines) {
  Json out = Json::array();
  for (const pr::ItemLine* l : lines) {
    const auto [n, unit] = pr::quantityOf(l->qty);
    out.push_back({{"label", l->name}, {"value", pr::moneyText(l->value)}, {"kind", "money"},
                   {"quantity", n ? Json(l->value >= 0 ? *n : -*n) : Json(nullptr)}, {"unit", unit}});
  }
  return out;
}
// Repeated names count once, in the order of the lines, and the first three are written out: five
// different items read "A, B, C and 2 more".
std::string describe(const std::vector<const pr::ItemLine*>& lines) {
  std::vector<std::string> names;
  for (const pr::ItemLine* l : lines)
    if (std::find(names.begin(), names.end(), l->name) == names.end()) names.push_back(l->name);
  if (names.empty()) return "No item details recorded";
  std::string out = names[0];
  for (size_t i = 1; i < names.size() && i < 3; ++i) out += ", " + names[i];
  if (names.size() > 3) out += " and " + std::to_string(names.size() - 3) + " more";
  return out;
}

// "purchase.recent_bills": the period's purchase vouchers newest first; a bill's own level with its Purchase
// ledgers, recorded items and narration.
Json recentBills(pg_conn* conn, const Ask& a, Json selection) {
  const std::vector<pr::PurchaseLedger> ledgers = pr::purchaseLedgers(conn, a.company);
  // Takes a vector of its own in place of the shared one used elsewhere, because the next step
  // removes vouchers from it.
  std::vector<pr::Voucher> all = pr::vouchers(conn, a.company, a.from, a.to, ledgers);
  // Must come before `bills` takes addresses, since erasing shifts the remaining vouchers to other
  // places in the vector.
  std::erase_if(all, [](const pr::Voucher& v) { return v.cls != "purchase"; });
  Bills bills;
  Paise total = 0;
  for (const pr::Voucher& v : all) {
    bills.emplace_back(&v, v.value);
    total += v.value;
  }
  newestFirst(bills);
  // Item lines only of the bills this reply shows: the page, the bill asked for, or every bill for an export.
  std::vector<pr::Voucher> shownBills;
  // Stays empty unless one voucher is drilled into, and so decides below between reading items for
  // that bill and for the page.
  const std::string asked = a.kind == "voucher" ? json::toStd(json::textOf(a.drill, "voucher_guid")) : std::string();
  for (std::int64_t i = 0; i < std::int64_t(bills.size()); ++i)
    if (a.exportAll || (!asked.empty() ? bills[size_t(i)].first->key == asked : i >= a.offset && i < a.offset + a.limit))
      shownBills.push_back(*bills[size_t(i)].first);
  const std::vector<pr::ItemLine> lines = pr::itemLines(conn, a.company, shownBills);
  // The lists point into `lines`, which therefore has to outlive every use of this map.
  std::map<std::string, std::vector<const pr::ItemLine*>> byVoucher;
  for (const pr::ItemLine& l : lines) byVoucher[l.voucher].push_back(&l);
  Json reply = shell(conn, a, "What did we purchase most recently?", "purchase", std::move(selection));
  pr::addChoices(reply, {}, ledgers, nullptr, reply["selection"]);
  reply["state"] = bills.empty() ? "no_activity" : "available";
  reply["hero"] = {{"label", "Purchase bills in the period"}, {"value", pr::moneyText(total)}, {"kind", "money"}};
  reply["full_bill_count"] = std::int64_t(bills.size());
  // Relies on newestFirst() having run, which puts the latest bill at the front.
  reply["latest_purchase_date"] = bills.empty() ? Json(nullptr) : Json(bills.front().first->day);
  reply["recency_note"] = "Purchase vouchers by voucher date; debit notes are left out.";
  const auto row = [&](const pr::Voucher& v) {
    Json r = billRow(v, v.value);
    // A bill without item lines gets an empty list here, which describe() words as "No item
    // details recorded".
    const auto& items = byVoucher[v.key];
    r["purchase_description"] = describe(items);
    r["recorded_items"] = recordedItems(items);
    r["drill"] = {{"kind", "voucher"}, {"voucher_guid", v.key}};
    return r;
  };
  if (a.kind == "voucher") {
    const std::string guid = json::toStd(json::textOf(a.drill, "voucher_guid"));
    const auto it = std::find_if(bills.begin(), bills.end(), [&](const auto& b) { return b.first->key == guid; });
    // A guid that is not among the period's purchase bills, such as that of a debit note, gets the
    // "no activity" proof. page() does not run on this path, so the shown total and the bill count
    // are set by hand.
    if (it == bills.end()) {
      Json r = proof(std::move(reply), {}, guid);
      r["shown_total"] = {{"label", "Shown total"}, {"value", "0.00"}, {"kind", "money"}};
      r["full_bill_count"] = 0;
      return r;
    }
    const pr::Voucher& v = *it->first;
    Json one = row(v);
    const auto narration = stored_rows::textRows(conn, kVoucherTextSql, {a.company, guid});
    // A copy, so that the narration goes into `voucher` alone and not into the list row made from
    // `one`.
    Json voucher = one;
    voucher["narration"] = narration.empty() ? std::string() : narration[0][0].value_or("");
    Json byLedger = Json::array();
    // The voucher's value split by Purchase ledger, so a bill booked to two ledgers shows both
    // amounts.
    for (const auto& [name, p] : v.byLedger) byLedger.push_back({{"label", name}, {"value", pr::moneyText(p)}, {"kind", "money"}});
    reply["voucher"] = std::move(voucher);
    reply["voucher_guid"] = guid;
    reply["purchase_ledgers"] = std::move(byLedger);
    reply["hero"] = {{"label", "Purchase on this bill"}, {"value", pr::moneyText(v.value)}, {"kind", "money"}};
    reply["full_bill_count"] = 1;
    reply["latest_purchase_date"] = v.day;
    // The list now has one row at position 0. An offset of 20 carried over from the bill list
    // would leave the page empty, so it is reset on a copy of the request.
    Ask one_ = a;
    one_.offset = 0;
    page(reply, one_, {one}, billColumns());
    return reply;
  }
  // All bills get a row because page() adds up from the first one. Rows outside the page had no
  // item lines read and would say "No item details recorded", but page() does not send them; an
  // export reads the lines of every bill.
  std::vector<Json> rows;
  for (const auto& [v, value] : bills) rows.push_back(row(*v));
  page(reply, a, rows, billColumns());
  return reply;
}

// "purchase.returns": debit notes by supplier, a supplier's by month, a month's notes.
Json returns(pg_conn* conn, const Ask& a, Json selection) {
  const std::vector<pr::PurchaseLedger> ledgers = pr::purchaseLedgers(conn, a.company);
  std::vector<pr::Voucher> all = pr::vouchers(conn, a.company, a.from, a.to, ledgers);
  Json reply = shell(conn, a, "Which suppliers did we send debit notes to?", "supplier", std::move(selection));
  // The choices are built before the next line drops everything but debit notes, so they draw on
  // all the vouchers of the period.
  pr::addChoices(reply, all, ledgers, nullptr, reply["selection"]);
  // Has to precede the loop that stores voucher addresses in `notes`, as erasing moves the
  // elements.
  std::erase_if(all, [](const pr::Voucher& v) { return v.cls != "debit_note"; });
  const std::string supplier = json::toStd(json::textOf(a.drill, "supplier_guid"));
  const std::string month = json::toStd(json::textOf(a.drill, "month"));
  Bills notes;
  Paise total = 0;
  std::set<std::string> parties;
  for (const pr::Voucher& v : all) {
    // Both filters are off when their field is absent, so one loop serves the top level, a
    // supplier's months and a month's notes.
    if (!supplier.empty() && pr::partyKey(v) != supplier) continue;
    if (!month.empty() && v.day.substr(0, 6) != month) continue;
    notes.emplace_back(&v, v.value);
    total += v.value;
    parties.insert(pr::partyKey(v));
  }
  newestFirst(notes);
  Json labels = Json::object();
  // The supplier's name is taken from one of its notes, so a supplier with none in the period gets
  // no label.
  if (!supplier.empty() && !notes.empty()) labels["supplier"] = pr::partyLabel(*notes.front().first);
  reply["selected_labels"] = std::move(labels);
  reply["basis"] = "Debit notes' lines on the ledgers under Purchase Accounts, before GST.";
  // Confirms the voucher among the notes left by the supplier and month filters above.
  if (a.kind == "voucher") return proof(std::move(reply), notes, json::toStd(json::textOf(a.drill, "voucher_guid")));
  reply["state"] = notes.empty() ? "no_activity" : "available";
  reply["hero"] = {{"label", "Purchase returns"}, {"value", pr::moneyText(total)}, {"kind", "money"}};
  std::vector<Json> rows;
  if (a.kind.empty()) {
    pr::Tally by;
    std::map<std::string, std::int64_t> counts;
    for (const auto& [v, value] : notes) by.add(pr::partyKey(*v), pr::partyLabel(*v), value), ++counts[pr::partyKey(*v)];
    std::vector<std::string> keys = by.order;
    std::stable_sort(keys.begin(), keys.end(), [&](const std::string& x, const std::string& y) {
      const Paise vx = by.rows.at(x).second, vy = by.rows.at(y).second;
      return vx != vy ? vx < vy : x < y;  // the largest return (most negative) first
    });
    // Returns are negative here, so the scale is the first supplier's amount turned positive. With
    // -500 and -200 the scale is 500 and the bars are 1.0 and 0.4; a supplier whose notes net to a
    // positive amount is held at 0.
    const Paise largest = keys.empty() ? 0 : -by.rows.at(keys.front()).second;
    for (const std::string& k : keys) {
      const auto& [label, value] = by.rows.at(k);
      rows.push_back({{"key", k}, {"label", label}, {"supplier_label", label}, {"value", pr::moneyText(value)}, {"kind", "money"},
                      {"bill_count", counts[k]},
                      {"bar_height_fraction", largest > 0 ? std::clamp(double(-value) / double(largest), 0.0, 1.0) : 0.0},
                      {"drill", {{"kind", "returns_months"}, {"supplier_guid", k}}}});
    }
    reply["purchase_stage"] = "suppliers";
    reply["debit_note_count"] = std::int64_t(notes.size());
    reply["supplier_count"] = std::int64_t(parties.size());
    reply["list_label"] = "Suppliers";
    // This drill names no supplier, so it opens the notes of all of them.
    reply["hero"]["drill"] = {{"kind", "returns_notes"}};
  } else if (a.kind == "returns_months") {
    // Per month, the amount and the number of notes.
    std::map<std::string, std::pair<Paise, std::int64_t>> byMonth;
    for (const auto& [v, value] : notes) {
      auto& m = byMonth[v->day.substr(0, 6)];
      m.first += value;
      ++m.second;
    }
    // Walked backwards so that the latest month comes first.
    for (auto it = byMonth.rbegin(); it != byMonth.rend(); ++it)
      rows.push_back({{"key", it->first}, {"label", monthLabel(it->first)}, {"month", it->first}, {"value", pr::moneyText(it->second.first)},
                      {"kind", "money"}, {"bill_count", it->second.second},
                      {"drill", {{"kind", "returns_notes"}, {"supplier_guid", supplier}, {"month", it->first}}}});
    reply["purchase_stage"] = "months";
    reply["list_label"] = "Months";
  } else if (a.kind == "returns_notes") {
    for (const auto& [v, value] : notes) rows.push_back(billRow(*v, value));
    reply["purchase_stage"] = "debit_notes";
    reply["list_label"] = "Debit notes";
  } else {
    throw IngestRefusalError(400, "invalid_request", "drill.kind must be returns_months, returns_notes or voucher");
  }
  // Counts the rows of this stage before paging, whereas the next line counts the debit notes
  // behind them: two suppliers with five notes give 2 and 5.
  reply["full_row_count"] = std::int64_t(rows.size());
  reply["full_bill_count"] = std::int64_t(notes.size());
  page(reply, a, rows, a.kind == "returns_notes" ? billColumns() : nameColumns());
  return reply;
}

// Quantities in different units cannot be added, so each unit keeps its own entry: 5 in one unit
// and 2.5 in another give two objects.
Json quantitiesJson(const std::map<std::string, double>& byUnit) {
  Json out = Json::array();
  for (const auto& [unit, n] : byUnit) out.push_back({{"value", n}, {"unit", unit}});
  return out;
}

// "purchase.suppliers": the suppliers with what we bought from each, a supplier's items, an item's months
// and the bills behind any of them.
// What every stage of the suppliers answer reads: the supplier's (or every) counting vouchers of the period,
// their item lines by voucher, the drill's item and month, the search, and the vouchers' total.
struct SupplierStage {
  // Holds references to locals of suppliers(), so it must not outlive that call. `byVoucher` is
  // not const because the stages look vouchers up with [], which adds an empty list for a voucher
  // without item lines.
  const std::vector<const pr::Voucher*>& mine;
  std::map<std::string, std::vector<const pr::ItemLine*>>& byVoucher;
  const std::string &supplier, &item, &month;
  const QString& search;
  Paise total;
};

// An item without a guid is known by its name. Rows hand this key out as `item_guid` and later
// drills compare against it, so both sides have to use this function.
std::string supplierItemKey(const pr::ItemLine& l) { return l.guid.empty() ? l.name : l.guid; }
// The direction comes from the value: 10 bought and 2 returned on a negative line leave 8. A line
// whose quantity cannot be read adds nothing, not even its unit.
void addSupplierQty(std::map<std::string, double>& q, const pr::ItemLine& l) {
  const auto [n, unit] = pr::quantityOf(l.qty);
  if (n) q[unit] += l.value >= 0 ? *n : -*n;
}

// The first stage: the suppliers by value, each with what it sold us.
void supplierStageRows(Json& reply, std::vector<Json>& rows, const SupplierStage& st) {
  const std::vector<const pr::Voucher*>& mine = st.mine;
  std::map<std::string, std::vector<const pr::ItemLine*>>& byVoucher = st.byVoucher;
  const QString& search = st.search;
  const Paise total = st.total;
  // One supplier's running sums. `items` and `names` share the keys of supplierItemKey(), so that
  // an item can be ranked by value and then written by name.
  struct S {
    std::string label;
    Paise value = 0;
    std::int64_t bills = 0;
    std::map<std::string, Paise> items;
    std::map<std::string, std::string> names;
    std::map<std::string, double> qty;
  };
  std::map<std::string, S> by;
  std::vector<std::string> order;
  std::int64_t unassigned = 0;
  for (const pr::Voucher* v : mine) {
    // Vouchers without a party get no row but remain in `total`, so the rows can add up to less
    // than the hero.
    if (v->partyGuid.empty() && v->partyName.empty()) {
      ++unassigned;
      continue;
    }
    auto [it, fresh] = by.try_emplace(pr::partyKey(*v));
    if (fresh) order.push_back(it->first);
    S& s = it->second;
    s.label = pr::partyLabel(*v);
    s.value += v->value;
    ++s.bills;
    for (const pr::ItemLine* l : byVoucher[v->key]) {
      s.items[supplierItemKey(*l)] += l->value;
      s.names[supplierItemKey(*l)] = l->name;
      addSupplierQty(s.qty, *l);
    }
  }
  std::stable_sort(order.begin(), order.end(), [&](const std::string& x, const std::string& y) {
    return by[x].value != by[y].value ? by[x].value > by[y].value : x < y;
  });
  // Set from all suppliers before the search is applied, so bars keep their length while the list
  // is narrowed. With 800 at the top, a supplier at -200 gets -0.25; the clamp covers a later
  // supplier further below zero than the first one.
  const Paise largest = order.empty() ? 0 : std::abs(by[order.front()].value);
  for (const std::string& k : order) {
    const S& s = by[k];
    if (!pr::matchesSearch(s.label, search)) continue;
    std::vector<std::pair<std::string, Paise>> items(s.items.begin(), s.items.end());
    // Only the three items of highest value are named, so items worth 500, 300, 100 and 50 leave
    // the last one out.
    std::stable_sort(items.begin(), items.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
    std::string bought;
    for (size_t i = 0; i < items.size() && i < 3; ++i) bought += (i ? ", " : "") + s.names.at(items[i].first);
    Json r{{"key", k}, {"label", s.label}, {"value", pr::moneyText(s.value)}, {"kind", "money"}, {"bill_count", s.bills},
           {"quantities", quantitiesJson(s.qty)},
           {"bar_fraction", largest > 0 ? std::clamp(double(s.value) / double(largest), -1.0, 1.0) : 0.0},
           {"drill", {{"kind", "supplier_items"}, {"supplier_guid", k}}}};
    if (!bought.empty()) r["what_bought"] = bought;
    else r["secondary"] = "No item details recorded";
    rows.push_back(std::move(r));
  }
  reply["purchase_stage"] = "suppliers";
  // Counts every named supplier, including those the search hides.
  reply["supplier_count"] = std::int64_t(order.size());
  // All vouchers without a party form one group, so this is 0 or 1 however many there are.
  reply["unassigned_group_count"] = unassigned > 0 ? 1 : 0;
  reply["list_label"] = "suppliers";
  reply["hero"] = {{"label", "Net purchases"}, {"value", pr::moneyText(total)}, {"kind", "money"}, {"quantities", Json::array()}};
}

// One supplier's items, with its purchases that name no item by ledger and the bridge between them.
void supplierItemStageRows(Json& reply, std::vector<Json>& rows, const SupplierStage& st) {
  const std::vector<const pr::Voucher*>& mine = st.mine;
  std::map<std::string, std::vector<const pr::ItemLine*>>& byVoucher = st.byVoucher;
  const std::string& supplier = st.supplier;
  const QString& search = st.search;
  const Paise total = st.total;
  // The drill is optional text from the request; without a supplier this stage would mix the items
  // of all of them.
  if (supplier.empty()) throw IngestRefusalError(400, "invalid_request", "drill.supplier_guid is required");
  // `bills` is a set because an item can stand on several lines of one voucher, which must still
  // count as one bill.
  struct I {
    std::string label;
    Paise value = 0;
    std::set<std::string> bills;
    std::map<std::string, double> qty;
  };
  std::map<std::string, I> by;
  std::map<std::string, std::pair<Paise, std::int64_t>> ledgerOnly;
  Paise withoutItems = 0, onItemBills = 0, recorded = 0;
  std::map<std::string, double> heroQty;
  for (const pr::Voucher* v : mine) {
    const auto& ls = byVoucher[v->key];
    // A voucher without any item line goes wholly to `withoutItems` and is listed by ledger. If it
    // touches two ledgers it is counted under both.
    if (ls.empty()) {
      withoutItems += v->value;
      for (const auto& [name, p] : v->byLedger) ledgerOnly[name].first += p, ++ledgerOnly[name].second;
      continue;
    }
    onItemBills += v->value;
    for (const pr::ItemLine* l : ls) {
      I& i = by[supplierItemKey(*l)];
      i.label = l->name;
      i.value += l->value;
      i.bills.insert(v->key);
      addSupplierQty(i.qty, *l);
      addSupplierQty(heroQty, *l);
      recorded += l->value;
    }
  }
  std::vector<std::string> keys;
  // The search narrows the listed items alone; the recorded total, the quantities and the bridge
  // still cover all of the supplier's items.
  for (const auto& [k, i] : by)
    if (pr::matchesSearch(i.label, search)) keys.push_back(k);
  std::stable_sort(keys.begin(), keys.end(), [&](const std::string& x, const std::string& y) {
    return by[x].value != by[y].value ? by[x].value > by[y].value : x < y;
  });
  for (const std::string& k : keys) {
    const I& i = by[k];
    rows.push_back({{"key", k}, {"label", i.label}, {"value", pr::moneyText(i.value)}, {"kind", "money"},
                    {"bill_count", std::int64_t(i.bills.size())}, {"quantities", quantitiesJson(i.qty)},
                    {"drill", {{"kind", "supplier_item_months"}, {"supplier_guid", supplier}, {"item_guid", k}}}});
  }
  Json noItems = Json::array();
  // The "ledger-" prefix sets these keys apart from item keys. The rows have no drill, as there
  // are no items behind them.
  for (const auto& [name, p] : ledgerOnly)
    noItems.push_back({{"key", "ledger-" + name}, {"label", name}, {"value", pr::moneyText(p.first)}, {"kind", "money"},
                       {"bill_count", p.second}, {"state", "unavailable"}});
  reply["no_item_ledgers"] = std::move(noItems);
  // Suppose one bill of 1,000 has item lines adding to 950 and another of 200 has none. Then item
  // bills are 1,000, recorded is 950, the difference is 50 and purchases without items are 200;
  // the first and last add up to the hero's 1,200.
  reply["item_bridge"] = {{"purchase_on_item_bills", pr::moneyText(onItemBills)}, {"recorded_item_value", pr::moneyText(recorded)},
                          {"difference", pr::moneyText(onItemBills - recorded)}, {"purchase_without_items", pr::moneyText(withoutItems)},
                          {"drills", {{"difference", {{"kind", "bills"}, {"supplier_guid", supplier}, {"evidence", "item_difference"}}}}}};
  reply["purchase_stage"] = "items";
  reply["list_label"] = "items";
  reply["list_total"] = {{"label", "Recorded item value"}, {"value", pr::moneyText(recorded)}, {"kind", "money"}};
  reply["hero"] = {{"label", "Purchases from this supplier"}, {"value", pr::moneyText(total)}, {"kind", "money"},
                   {"quantities", quantitiesJson(heroQty)}, {"drill", {{"kind", "bills"}, {"supplier_guid", supplier}}}};
}

// One supplier's item by month.
void supplierItemMonthStageRows(Json& reply, std::vector<Json>& rows, const SupplierStage& st) {
  const std::vector<const pr::Voucher*>& mine = st.mine;
  std::map<std::string, std::vector<const pr::ItemLine*>>& byVoucher = st.byVoucher;
  const std::string &supplier = st.supplier, &item = st.item;
  // Both parts are needed, since a row here stands for one item bought from one supplier.
  if (supplier.empty() || item.empty()) throw IngestRefusalError(400, "invalid_request", "drill.supplier_guid and drill.item_guid are required");
  // Value, the vouchers counted once each, and quantities by unit, in month order from the oldest.
  std::map<std::string, std::tuple<Paise, std::set<std::string>, std::map<std::string, double>>> byMonth;
  Paise itemTotal = 0;
  std::map<std::string, double> heroQty;
  for (const pr::Voucher* v : mine)
    for (const pr::ItemLine* l : byVoucher[v->key])
      if (supplierItemKey(*l) == item) {
        auto& [value, bills, qty] = byMonth[v->day.substr(0, 6)];
        value += l->value;
        bills.insert(v->key);
        addSupplierQty(qty, *l);
        addSupplierQty(heroQty, *l);
        itemTotal += l->value;
      }
  for (const auto& [ym, m] : byMonth)
    rows.push_back({{"key", ym}, {"label", monthLabel(ym)}, {"month", ym}, {"value", pr::moneyText(std::get<0>(m))}, {"kind", "money"},
                    {"bill_count", std::int64_t(std::get<1>(m).size())}, {"quantities", quantitiesJson(std::get<2>(m))},
                    {"drill", {{"kind", "bills"}, {"supplier_guid", supplier}, {"item_guid", item}, {"month", ym}}}});
  reply["purchase_stage"] = "months";
  reply["list_label"] = "months";
  reply["hero"] = {{"label", "Item purchases from this supplier"}, {"value", pr::moneyText(itemTotal)}, {"kind", "money"},
                   {"quantities", quantitiesJson(heroQty)}};
}

// The bills behind a row (or the one voucher asked for, as its proof): of the supplier, its item, the month, or
// those whose item lines do not add to the bill.
std::optional<Json> supplierBillStageRows(Json& reply, std::vector<Json>& rows, const Ask& a, const SupplierStage& st) {
  // Either fills `rows` and returns nothing, or returns the finished proof of one voucher. In the
  // second case `reply` has been moved from, so the caller must return the proof at once and not
  // touch `reply` again.
  const std::vector<const pr::Voucher*>& mine = st.mine;
  std::map<std::string, std::vector<const pr::ItemLine*>>& byVoucher = st.byVoucher;
  const std::string &item = st.item, &month = st.month;
  // Matches the `evidence` that the item bridge puts into its difference drill; the two texts must
  // stay the same.
  const bool difference = json::toStd(json::textOf(a.drill, "evidence")) == "item_difference";
  Bills bills;
  for (const pr::Voucher* v : mine) {
    if (!month.empty() && v->day.substr(0, 6) != month) continue;
    const auto& ls = byVoucher[v->key];
    if (!item.empty()) {
      Paise value = 0;
      // Records that the item is on the bill, apart from its amount. An item bought and returned
      // on the same voucher sums to 0 but still belongs in the list.
      bool on = false;
      for (const pr::ItemLine* l : ls)
        if (supplierItemKey(*l) == item) value += l->value, on = true;
      if (on) bills.emplace_back(v, value);
    } else if (difference) {
      Paise recorded = 0;
      for (const pr::ItemLine* l : ls) recorded += l->value;
      // Bills without item lines are skipped because the bridge counts them separately. A bill of
      // 1,000 with lines of 950 enters as 50, so over the whole period these rows add up to the
      // bridge's difference.
      if (!ls.empty() && recorded != v->value) bills.emplace_back(v, v->value - recorded);
    } else {
      bills.emplace_back(v, v->value);
    }
  }
  newestFirst(bills);
  if (a.kind == "voucher") return proof(std::move(reply), bills, json::toStd(json::textOf(a.drill, "voucher_guid")));
  // Added over every bill, so the hero does not change with the page.
  Paise sum = 0;
  for (const auto& [v, value] : bills) {
    rows.push_back(billRow(*v, value));
    sum += value;
  }
  reply["purchase_stage"] = "bills";
  reply["list_label"] = "bills";
  reply["full_bill_count"] = std::int64_t(rows.size());
  reply["hero"] = {{"label", difference ? "Difference from item amounts" : "Purchase bills"}, {"value", pr::moneyText(sum)},
                   {"kind", "money"}};
  return std::nullopt;
}

Json suppliers(pg_conn* conn, const Ask& a, const Json& request, Json selection) {
  const std::vector<pr::PurchaseLedger> ledgers = pr::purchaseLedgers(conn, a.company);
  const std::shared_ptr<const std::vector<pr::Voucher>> shared = pr::sharedVouchers(conn, a.company, a.from, a.to, ledgers);
  const std::vector<pr::Voucher>& all = *shared;
  const std::string supplier = json::toStd(json::textOf(a.drill, "supplier_guid"));
  // A supplier's levels read only that supplier's item lines.
  std::vector<pr::Voucher> theirs;
  // Copies of one supplier's vouchers, made so that item lines are fetched for these and not for
  // the whole period.
  if (!supplier.empty())
    for (const pr::Voucher& v : all)
      if (pr::partyKey(v) == supplier) theirs.push_back(v);
  // The top level needs the lines of every supplier and takes the shared set; otherwise this stays
  // null and the supplier's own lines are used.
  const std::shared_ptr<const std::vector<pr::ItemLine>> periodLines =
      supplier.empty() ? pr::sharedItemLines(conn, a.company, a.from, a.to, ledgers) : nullptr;
  const std::vector<pr::ItemLine> supplierLines = supplier.empty() ? std::vector<pr::ItemLine>{} : pr::itemLines(conn, a.company, theirs);
  // Refers to whichever set was loaded. Both owners are locals that last to the end of the
  // function, which the pointers in `byVoucher` depend on.
  const std::vector<pr::ItemLine>& lines = periodLines ? *periodLines : supplierLines;
  const QString search = json::textOf(request, "search").trimmed();
  Json reply = shell(conn, a, "From whom did we purchase, and what did we buy?", "supplier", std::move(selection));
  pr::addChoices(reply, all, ledgers, supplier.empty() ? &lines : nullptr, reply["selection"]);
  reply["search_label"] = "Search suppliers";
  const std::string item = json::toStd(json::textOf(a.drill, "item_guid"));
  const std::string month = json::toStd(json::textOf(a.drill, "month"));
  std::map<std::string, std::vector<const pr::ItemLine*>> byVoucher;
  for (const pr::ItemLine& l : lines) byVoucher[l.voucher].push_back(&l);
  std::vector<const pr::Voucher*> mine;
  for (const pr::Voucher& v : all)
    if (supplier.empty() || pr::partyKey(v) == supplier) mine.push_back(&v);
  Json labels = Json::object();
  if (!supplier.empty() && !mine.empty()) labels["supplier"] = pr::partyLabel(*mine.front());
  if (!item.empty())
    for (const pr::ItemLine& l : lines)
      if (supplierItemKey(l) == item) labels["item"] = l.name;
  reply["selected_labels"] = labels;
  std::vector<Json> rows;
  Paise total = 0;
  // Taken over the vouchers, not the rows, so that a search or a bill without items does not lower
  // it.
  for (const pr::Voucher* v : mine) total += v->value;
  const SupplierStage stage{mine, byVoucher, supplier, item, month, search, total};

  if (a.kind.empty()) {
    supplierStageRows(reply, rows, stage);
  } else if (a.kind == "supplier_items") {
    supplierItemStageRows(reply, rows, stage);
  } else if (a.kind == "supplier_item_months") {
    supplierItemMonthStageRows(reply, rows, stage);
  } else if (a.kind == "bills" || a.kind == "voucher") {
    // A proof is complete as it stands and leaves here, past the drill period, state and paging
    // below.
    if (std::optional<Json> proofReply = supplierBillStageRows(reply, rows, a, stage)) return std::move(*proofReply);
  } else {
    throw IngestRefusalError(400, "invalid_request", "drill.kind is not one this answer hands out");
  }
  reply["coverage"]["drill_period"] = {{"from_date", a.from}, {"to_date", a.to}};
  // The drilled month is cut to the asked period; yyyyMMdd text compares like dates. For 20240415
  // to 20240620, month 202404 gives 20240415 to 20240430.
  if (!month.empty()) {
    const QDate first = QDate::fromString(QString::fromStdString(month), QStringLiteral("yyyyMM"));
    reply["coverage"]["drill_period"] = {
        {"from_date", std::max(a.from, first.toString(QStringLiteral("yyyyMMdd")).toStdString())},
        {"to_date", std::min(a.to, QDate(first.year(), first.month(), first.daysInMonth()).toString(QStringLiteral("yyyyMMdd")).toStdString())}};
  }
  // A search that finds nothing keeps "available", since there are purchases and only the filter
  // hid them. Without a search, an empty top level means that no purchase names a supplier.
  reply["state"] = mine.empty() || (rows.empty() && a.kind.empty() && search.isEmpty()) ? "no_activity" : "available";
  reply["full_row_count"] = std::int64_t(rows.size());
  // The stage written by the branch above decides the export columns, so a new stage that lists
  // bills must use the name "bills" or be added here.
  page(reply, a, rows, reply["purchase_stage"] == "bills" ? billColumns() : nameColumns());
  return reply;
}

}  // namespace purchase_answers

namespace purchase_answers {
// answer() sends any id it does not name to concentration(), so callers need this test first, and
// a new question has to be added in both places.
bool answers(const std::string& id) {
  return id == "purchase.top_suppliers" || id == "purchase.ledger_top_suppliers" || id == "purchase.items.top_suppliers" ||
         id == "purchase.recent_bills" || id == "purchase.returns" || id == "purchase.suppliers";
}
// `a` is taken by value because the drill and its kind are written into it. A null drill counts as
// absent and leaves the question at its first level.
Json answer(pg_conn* conn, Ask a, const Json& request, Json selection) {
  if (request.contains("drill") && !request["drill"].is_null()) {
    if (!request["drill"].is_object()) throw IngestRefusalError(400, "invalid_request", "drill must be a map handed out by an answer");
    a.drill = request["drill"];
    a.kind = json::toStd(json::textOf(a.drill, "kind"));
    // An empty kind is how the builders recognise the first level, so a drill without one is
    // refused and not answered as if no drill had been sent.
    if (a.kind.empty()) throw IngestRefusalError(400, "invalid_request", "drill.kind is required");
  }
  if (a.id == "purchase.recent_bills") return recentBills(conn, a, std::move(selection));
  if (a.id == "purchase.returns") return returns(conn, a, std::move(selection));
  if (a.id == "purchase.suppliers") return suppliers(conn, a, request, std::move(selection));
  return concentration(conn, a, request, std::move(selection));
}
}  // namespace purchase_answers
