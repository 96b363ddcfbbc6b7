// The supplier questions read from the purchase side of the books: suppliers gone quiet, one supplier's item
// rates by month, parties on both sides, and credit terms against the time we take to pay. Every read is SQL
// with bound parameters over the books model's counting vouchers; nothing is written.
#include "standins/cloud/ingest/supplier_questions_routes.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/purchase_rows.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/request_fields.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

namespace cloud_standin {

namespace {

using stored_rows::TextRow;
using stored_rows::textRows;
using Paise = std::int64_t;

using request_fields::presentText;

using request_fields::requiredCalendarDayOf;

// Days are yyyyMMdd text, so plain string order is calendar order. A period of one day (from equal
// to to) passes; only a later start is refused, with status 400.
void refuseBackwards(const std::string& from, const std::string& to, const char* what) {
  if (from > to) throw IngestRefusalError(400, "invalid_request", std::string(what) + " ends before it starts");
}

using stored_rows::moneyText;

// The ledgers of the company, once each by name (the latest row), with where each sits in the tree.
struct LedgerRow {
  // The ledger's name is what vouchers and their lines refer to, so the sets and maps below are
  // keyed by it; the guid only goes out in replies. The credit period stays as raw text until
  // creditDays reads it.
  std::string name, guid, parent, gstin, creditPeriod;
};
std::vector<LedgerRow> ledgerRows(pg_conn* conn, const std::string& company) {
  std::vector<LedgerRow> out;
  // Deletion is tested after the latest row of each name is picked. With that test in the WHERE
  // clause, a deleted ledger would come back through one of its older rows. The name can be read
  // without a null check because the WHERE clause drops rows without one.
  for (const TextRow& r : textRows(conn,
                                   "SELECT DISTINCT ON (row->>'name') row->>'name', coalesce(row->>'ledger_guid', key, ''),"
                                   " coalesce(row->>'parent', ''), coalesce(nullif(row->>'party_gstin', ''), row->>'gstin', ''),"
                                   " coalesce(row->>'bill_credit_period', ''), books_flag(row, 'is_deleted')::text"
                                   " FROM books_stored($1, 'ledgers') WHERE coalesce(row->>'name', '') <> ''"
                                   " ORDER BY row->>'name', id DESC",
                                   {company}))
    if (r[5] != "true") out.push_back({*r[0], r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or("")});
  return out;
}

// The company's PAN, from its GSTIN (characters 3 to 12) or its own record; empty when the books give none.
std::string companyPan(pg_conn* conn, const std::string& company) {
  for (const TextRow& r : textRows(conn,
                                   "SELECT coalesce(nullif(row->>'gstin', ''), row->>'gsttin', ''), coalesce(nullif(row->>'pan', ''),"
                                   " row->>'income_tax_number', '') FROM ingest_companies WHERE company_guid = $1",
                                   {company})) {
    const std::string gstin = r[0].value_or("");
    // Offsets count from zero, so substr(2, 10) skips the two-digit state code: "27ABCDE1234F1Z5"
    // gives "ABCDE1234F". A GSTIN of any other length is passed over and the PAN on the record is
    // tried instead.
    if (gstin.size() == 15) return gstin.substr(2, 10);
    if (!r[1].value_or("").empty()) return *r[1];
  }
  return {};
}

// A ledger of the firm itself: under Branch / Divisions, or registered under the company's own PAN.
bool ownUnit(const books_model::Books& books, const LedgerRow& l, const std::string& pan) {
  // Comparing only the PAN part matches the firm's registrations in other states, whose GSTINs
  // differ in the first two digits. A branch ledger without a 15-character GSTIN is recognised by
  // its group alone.
  return books.under(l.parent, "Branch / Divisions") || (!pan.empty() && l.gstin.size() == 15 && l.gstin.substr(2, 10) == pan);
}

// Each counting voucher of the days with its lines summed by ledger, in date order.
struct BookVoucher {
  // The guid holds the voucher's key, the same value its ledger and inventory lines carry as their
  // scope. The party is a ledger name and may be empty.
  std::string guid, day, party, cls, number, type, reference;
  bool invoice = false;
  // A bill of 1,000.00 plus 180.00 tax is held as -100000 on the purchase ledger, -18000 on the
  // tax ledger and +118000 on the party.
  std::map<std::string, Paise> lines;  // by ledger: signed as Tally writes them (debit negative)
};
// The select and its joins; each read adds which vouchers it keeps ($4: a party name, or a list of ledgers).
#define VELMORA_SUPPLIER_VOUCHER_LINES                                                                                          \
  "SELECT v.key, v.row->>'date', coalesce(v.row->>'party_ledger_name', ''), v.voucher_class,"                                   \
  "  coalesce(v.row->>'voucher_number', ''), coalesce(v.row->>'voucher_type', ''), coalesce(v.row->>'reference', ''),"          \
  "  coalesce(v.row->>'is_invoice', ''), l.line_ledger, sum(coalesce(l.line_paise, 0))::bigint::text"                          \
  " FROM books_vouchers($1, $2, $3) v JOIN books_stored($1, 'voucher_ledger_entries') l ON"          \
  "  l.scope = v.key AND l.line_ledger IS NOT NULL WHERE v.counts "
// Rows come by date, then voucher id, then ledger, so the rows of one voucher stand next to each
// other. bookVouchers depends on that to tell where a voucher ends. Grouping by v.id as well keeps
// two vouchers apart even when their other columns agree.
#define VELMORA_SUPPLIER_VOUCHER_ORDER " GROUP BY v.id, 1, 2, 3, 4, 5, 6, 7, 8, 9 ORDER BY 2, v.id, 9"
// One party's Purchase bills.
const char* const kPartyBillsSql = VELMORA_SUPPLIER_VOUCHER_LINES
    " AND v.voucher_class = 'purchase' AND v.row->>'party_ledger_name' = $4" VELMORA_SUPPLIER_VOUCHER_ORDER;
// What the purchase side reads: Purchase and Debit Note vouchers, and any other that posts to the ledgers listed.
const char* const kPurchaseSideSql = VELMORA_SUPPLIER_VOUCHER_LINES
    " AND (v.voucher_class IN ('purchase', 'debit_note') OR EXISTS (SELECT 1 FROM books_stored($1,"
    " 'voucher_ledger_entries') p WHERE p.scope = v.key AND p.line_ledger IN (SELECT"
    " jsonb_array_elements_text($4::jsonb))))"
    VELMORA_SUPPLIER_VOUCHER_ORDER;
#undef VELMORA_SUPPLIER_VOUCHER_LINES
#undef VELMORA_SUPPLIER_VOUCHER_ORDER

// The counting vouchers of the days that `sql` keeps (its $4 is `which`), each with its lines by ledger.
std::vector<BookVoucher> bookVouchers(pg_conn* conn, const char* sql, const std::string& company, const std::string& from,
                                      const std::string& to, const std::string& which) {
  // The meaning of `which` follows from the SQL passed in: kPartyBillsSql takes a plain party
  // name, while kPurchaseSideSql takes the text of a JSON array of ledger names.
  std::vector<BookVoucher> out;
  for (const TextRow& r : textRows(conn, sql, {company, from, to, which})) {
    // A change of key starts a new voucher; further rows with the same key only add ledger lines
    // to the last one. If the query's order changed, one voucher could be split into several.
    if (out.empty() || out.back().guid != r[0].value_or("")) {
      BookVoucher v;
      v.guid = r[0].value_or("");
      v.day = r[1].value_or("");
      v.party = r[2].value_or("");
      v.cls = r[3].value_or("");
      v.number = r[4].value_or("");
      v.type = r[5].value_or("");
      v.reference = r[6].value_or("");
      const std::string inv = r[7].value_or("");
      // The flag is accepted in three written forms; any other text, or none, counts as not an
      // invoice.
      v.invoice = inv == "true" || inv == "1" || inv == "Yes";
      out.push_back(std::move(v));
    }
    out.back().lines[r[8].value_or("")] += std::strtoll(r[9].value_or("0").c_str(), nullptr, 10);
  }
  return out;
}

// The caller chooses the amount, since it is often only part of the voucher: the goods value
// before tax for quiet suppliers, or one item's share of a bill for rate changes.
Json entryOf(const BookVoucher& v, Paise amount) {
  return Json{{"voucher_guid", v.guid}, {"voucher_type", v.type}, {"voucher_number", v.number}, {"voucher_date", v.day},
              {"amount", moneyText(amount)}};
}

// Cash and bank ledgers: a bill that names one as its party (a cash purchase or sale) names no party.
bool moneyLedger(const books_model::Books& books, const LedgerRow& l) {
  return books.under(l.parent, "Cash-in-Hand") || books.under(l.parent, "Bank Accounts") || books.under(l.parent, "Bank OD A/c");
}

// What the purchase side of the books is: its Purchase Accounts ledgers, its tax ledgers, its own units, and
// the cash and bank ledgers.
struct PurchaseSide {
  // Sets of ledger names, to be matched against voucher parties and line ledgers. The tests that
  // fill them are independent, so one ledger can be in more than one set.
  std::set<std::string> purchase, duties, own, money;
  explicit PurchaseSide(pg_conn* conn, const std::string& company) {
    // The group tree and the ledgers are read once here; the methods below then work on the sets
    // alone and need no query per voucher.
    const books_model::Books books(conn, company);
    const std::string pan = companyPan(conn, company);
    for (const LedgerRow& l : ledgerRows(conn, company)) {
      if (books.under(l.parent, "Purchase Accounts")) purchase.insert(l.name);
      if (books.under(l.parent, "Duties & Taxes")) duties.insert(l.name);
      if (ownUnit(books, l, pan)) own.insert(l.name);
      if (moneyLedger(books, l)) money.insert(l.name);
    }
  }
  // Net debit to the Purchase Accounts: a bill's goods value before GST (a debit note's is negative).
  Paise goods(const BookVoucher& v) const {
    // Subtracting turns Tally's negative debits into positive value. Lines of -100000 on
    // purchases, -18000 on tax and +118000 on the party give 100000; a debit note with +20000 on
    // purchases gives -20000.
    Paise p = 0;
    for (const auto& [ledger, paise] : v.lines)
      if (purchase.count(ledger)) p -= paise;
    return p;
  }
  bool touchesPurchase(const BookVoucher& v) const {
    // This asks whether any purchase line exists, which is not the same as goods being non-zero:
    // purchase lines of -5000 and +5000 net to zero but still touch the accounts.
    return std::any_of(v.lines.begin(), v.lines.end(), [&](const auto& l) { return purchase.count(l.first) > 0; });
  }
  // A Purchase-type bill entered to other accounts: what it debits beyond the party and the taxes.
  Paise outsideValue(const BookVoucher& v) const {
    // Only debits are added, so a credit line such as a discount does not reduce the value. A
    // machine bill with -500000 on the asset, -90000 on tax and +590000 on the party gives 500000.
    Paise p = 0;
    for (const auto& [ledger, paise] : v.lines)
      if (ledger != v.party && !duties.count(ledger) && paise < 0) p -= paise;
    return p;
  }
  // Only the purchase class qualifies. A debit note with no purchase line is not an outside bill;
  // its goods value is zero, so quietSuppliers passes over it.
  bool outsideBill(const BookVoucher& v) const { return v.cls == "purchase" && !touchesPurchase(v); }
};

using purchase_rows::readQuantity;

// Accepts either the ledger's guid or its row key and takes the newest matching row. The name is
// needed because vouchers point to their party by name. An empty result means no match, which the
// caller turns into a 404.
std::string ledgerNameOf(pg_conn* conn, const std::string& company, const std::string& guid) {
  for (const TextRow& r : textRows(conn,
                                   "SELECT row->>'name' FROM books_stored($1, 'ledgers') WHERE (row->>'ledger_guid' ="
                                   " $2 OR key = $2) ORDER BY id DESC LIMIT 1",
                                   {company, guid}))
    if (r[0]) return *r[0];
  return {};
}

}  // namespace

// A supplier is quiet when he has at least one bill with positive goods value in the comparison
// period and none in the main period. One pass over the vouchers gathers both facts; the quiet
// list is then `order` without the names in `activeInMain`.
Json quietSuppliers(pg_conn* conn, const Json& request) {
  const std::string c = presentText(request, "company_guid");
  const std::string from = requiredCalendarDayOf(request, "from_date"), to = requiredCalendarDayOf(request, "to_date");
  const std::string cFrom = requiredCalendarDayOf(request, "compare_from_date"), cTo = requiredCalendarDayOf(request, "compare_to_date");
  refuseBackwards(from, to, "the period");
  refuseBackwards(cFrom, cTo, "the comparison period");
  books_model::refuseGroupLoop(conn, c);
  const PurchaseSide side(conn, c);
  // The names travel as one JSON array parameter, so journals and other classes that post to a
  // purchase ledger are read too, not just Purchase and Debit Note vouchers.
  Json purchaseLedgers = Json::array();
  for (const std::string& name : side.purchase) purchaseLedgers.push_back(name);
  // One read spans both periods and any gap between them. Comparing 20240401 to 20240930 with
  // 20250401 to 20250930 reads 20240401 to 20250930; vouchers in the gap count for no period but
  // can still set the last purchase date.
  const std::vector<BookVoucher> vouchers =
      bookVouchers(conn, kPurchaseSideSql, c, std::min(from, cFrom), std::max(to, cTo), purchaseLedgers.dump());

  struct Supplier {
    // Adds up only positive goods values of the comparison period, so returns do not lower it.
    Paise bought = 0;
    std::string last;
    // `main` takes only entries with negative goods value. A positive one marks the supplier
    // active instead, so a quiet supplier's row can show returns but no purchases.
    Json comparison = Json::array(), main = Json::array();
    std::int64_t outsideBills = 0;
    Paise outsideValue = 0;
  };
  std::map<std::string, Supplier> suppliers;
  // Holds each supplier with a comparison purchase once, in order of first bill. Its size is the
  // active supplier count. The `suppliers` map can hold more names, such as those seen only in the
  // main period, and these get no row.
  std::vector<std::string> order;
  std::set<std::string> activeInMain;
  std::int64_t unassigned = 0, outsideBills = 0;
  Paise unassignedAmount = 0, outsideValue = 0;
  std::set<std::string> outsideParties;
  for (const BookVoucher& v : vouchers) {
    // The two tests are separate, so if the periods overlap one voucher counts in both, and its
    // supplier is then not quiet.
    const bool inComparison = v.day >= cFrom && v.day <= cTo, inMain = v.day >= from && v.day <= to;
    // A party that is itself a purchase, cash or bank ledger says nothing about who supplied the
    // goods, so such a voucher goes to the unassigned figures.
    const bool named = !v.party.empty() && !side.purchase.count(v.party) && !side.money.count(v.party);
    if (named && side.own.count(v.party)) continue;  // own branches are not suppliers
    // Outside bills must be handled before the goods test, because their goods value is zero and
    // they would be dropped there unseen.
    if (side.outsideBill(v)) {
      if (inComparison) {
        ++outsideBills;
        outsideValue += side.outsideValue(v);
        if (!v.party.empty()) outsideParties.insert(v.party);
      }
      // An outside bill in the main period does not make the supplier active. It is noted on his
      // row, so a reader can see that he still bills the firm under other accounts.
      if (inMain && named) {
        Supplier& s = suppliers[v.party];
        ++s.outsideBills;
        s.outsideValue += side.outsideValue(v);
      }
      continue;
    }
    const Paise goods = side.goods(v);
    // Drops vouchers whose purchase lines cancel out, and debit notes that touch no purchase
    // ledger.
    if (goods == 0) continue;
    if (!named) {
      if (inComparison && goods > 0) {
        ++unassigned;
        unassignedAmount += goods;
      }
      continue;
    }
    auto [it, fresh] = suppliers.try_emplace(v.party);
    Supplier& s = it->second;
    // The day is capped at the end of the main period, because the read can run past it when the
    // comparison period ends later; a later day would make the days since the last purchase
    // negative. The empty starting text sorts before any day.
    if (goods > 0 && v.day <= to && v.day > s.last) s.last = v.day;
    if (inComparison && goods > 0) {
      // The test for an empty list must come before the entry is added: it is what puts each name
      // in `order` only once.
      if (s.comparison.empty()) order.push_back(v.party);
      s.bought += goods;
      s.comparison.push_back(entryOf(v, goods));
    }
    if (inMain) {
      if (goods > 0) activeInMain.insert(v.party);
      else s.main.push_back(entryOf(v, goods));
    }
  }

  std::map<std::string, std::string> guids;
  // Vouchers give only names, so the guid is looked up by name. A party with no current ledger row
  // gets an empty guid in its row.
  for (const LedgerRow& l : ledgerRows(conn, c)) guids[l.name] = l.guid;
  std::vector<std::string> quiet;
  Paise quietTotal = 0;
  for (const std::string& name : order)
    if (!activeInMain.count(name)) {
      quiet.push_back(name);
      quietTotal += suppliers[name].bought;
    }
  // The largest buys first; ties by name, so the order never depends on the read.
  std::stable_sort(quiet.begin(), quiet.end(), [&](const std::string& a, const std::string& b) {
    const Paise x = suppliers[a].bought, y = suppliers[b].bought;
    return x != y ? x > y : a < b;
  });
  Json rows = Json::array();
  for (const std::string& name : quiet) {
    // The entry lists are moved out of the supplier here, so the map must not be read for them
    // after this loop. The totals and the sorting are already done.
    Supplier& s = suppliers[name];
    Json row{{"ledger_guid", guids.count(name) ? guids[name] : std::string()},
             {"supplier", name},
             {"comparison_purchases", moneyText(s.bought)},
             {"last_purchase_date", s.last},
             {"days_since_last_purchase", daysBetween(s.last, to)},
             {"comparison_entries", std::move(s.comparison)},
             {"main_period_entries", std::move(s.main)}};
    if (s.outsideBills > 0) row["main_period_outside_bills"] = Json{{"bill_count", s.outsideBills}, {"value_exact", moneyText(s.outsideValue)}};
    rows.push_back(std::move(row));
  }
  // With no comparison purchases at all there was nobody who could go quiet, which is a different
  // answer from an empty list of quiet suppliers. The empty reason further down tells when bills
  // did exist but all lay outside the purchase accounts.
  const bool none = order.empty();
  Json reply{{"question_id", "purchase.suppliers_gone_quiet"},
             {"company_guid", c},
             {"main_from", from},
             {"main_to", to},
             {"compare_from", cFrom},
             {"compare_to", cTo},
             {"state", none ? "no_activity" : "available"},
             {"totals",
              {{"quiet_supplier_count", std::int64_t(quiet.size())},
               {"quiet_comparison_purchases", moneyText(quietTotal)},
               {"active_supplier_count", std::int64_t(order.size())},
               {"unassigned_comparison_entries", unassigned},
               {"unassigned_comparison_amount", moneyText(unassignedAmount)}}},
             {"outside_comparison",
              {{"bill_count", outsideBills}, {"party_count", std::int64_t(outsideParties.size())}, {"value_exact", moneyText(outsideValue)}}},
             {"rows", std::move(rows)}};
  if (none && outsideBills > 0) reply["empty_reason"] = "only_bills_outside_purchase_accounts";
  return reply;
}

// Each item's lines are summed by month, each month gets an average rate where its quantities
// allow one, and the earliest rated month is compared with the latest. Months between them are
// listed but do not affect the comparison.
Json supplierRateChange(pg_conn* conn, const Json& request) {
  const std::string c = presentText(request, "company_guid"), supplierGuid = presentText(request, "supplier_guid");
  const std::string from = requiredCalendarDayOf(request, "from_date"), to = requiredCalendarDayOf(request, "to_date");
  refuseBackwards(from, to, "the period");
  books_model::refuseGroupLoop(conn, c);
  const std::string supplier = ledgerNameOf(conn, c, supplierGuid);
  if (supplier.empty()) throw IngestRefusalError(404, "not_found", "This company holds no such supplier ledger.");

  // His Purchase bills of the period, and their item lines.
  const std::vector<BookVoucher> bills = bookVouchers(conn, kPartyBillsSql, c, from, to, supplier);
  // All bill keys go into one parameter, so a single query fetches the item lines of every bill.
  Json keys = Json::array();
  for (const BookVoucher& v : bills) keys.push_back(v.guid);
  struct Line {
    std::string item, guid;
    Paise paise = 0;
    std::optional<double> qty;
    std::string unit;
  };
  std::map<std::string, std::vector<Line>> linesOf;
  if (!bills.empty())
    for (const TextRow& r : textRows(conn,
                                     "SELECT scope, coalesce(row->>'stock_item_name', ''), coalesce(row->>'stock_item_guid', ''),"
                                     " CASE WHEN jsonb_typeof(row->'amount') = 'number' THEN round((row->>'amount')::numeric * 100)::bigint::text"
                                     "  ELSE NULL END, coalesce(row->>'actual_qty', ''), coalesce(row->>'unit', '')"
                                     " FROM books_stored($1, 'voucher_inventory_entries') WHERE scope IN (SELECT"
                                     " jsonb_array_elements_text($2::jsonb)) ORDER BY id",
                                     {c, keys.dump()})) {
      Line l;
      l.item = r[1].value_or("");
      l.guid = r[2].value_or("");
      // A line without an item name or a numeric amount is left out. If that removes all lines of
      // a bill, the bill has no entry in `linesOf` and is counted as one without items.
      if (l.item.empty() || !r[3]) continue;
      l.paise = -std::strtoll(r[3]->c_str(), nullptr, 10);  // inward lines are written as debits
      auto [q, u] = readQuantity(r[4].value_or(""));
      l.qty = q;
      // The unit written inside the quantity text wins; the row's own unit is used only when that
      // text gives none.
      l.unit = u.empty() ? r[5].value_or("") : u;
      linesOf[*r[0]].push_back(std::move(l));
    }

  struct Month {
    Paise paise = 0;
    double qty = 0;
    std::set<std::string> units;
    // Turns false as soon as one line lacks a positive quantity or a unit, and then the month has
    // no rate. Dividing the full amount by part of the quantity would give a rate that is too
    // high.
    bool complete = true;
    Json bills = Json::array();
  };
  struct Item {
    std::string name, guid;
    // Text order of yyyyMM is calendar order, so walking the map goes from the earliest month to
    // the latest. The first and latest rates below rely on this.
    std::map<std::string, Month> months;  // by yyyyMM
    Paise total = 0;
  };
  std::map<std::string, Item> items;
  std::int64_t withoutItems = 0, notInvoice = 0;
  Paise credited = 0;
  for (const BookVoucher& v : bills) {
    const auto found = linesOf.find(v.guid);
    if (found == linesOf.end()) {
      ++withoutItems;
      if (!v.invoice) ++notInvoice;
      const auto party = v.lines.find(supplier);
      // The supplier's own line is a credit and so positive, tax included: a bill of 1,180.00 adds
      // 118000.
      if (party != v.lines.end()) credited += party->second;
      continue;
    }
    // An item can stand on several lines of one bill. Summing them first gives one bill entry per
    // item: lines of 30000 and 20000 show as one entry of 50000.
    std::map<std::string, Paise> byItem;
    for (const Line& l : found->second) {
      // Lines are grouped by item guid, or by name when there is none. With a guid, a renamed item
      // stays one item and shows the name from the last line read.
      const std::string key = l.guid.empty() ? l.item : l.guid;
      Item& it = items[key];
      it.name = l.item;
      it.guid = key;
      it.total += l.paise;
      Month& m = it.months[v.day.substr(0, 6)];
      m.paise += l.paise;
      if (l.qty && *l.qty > 0 && !l.unit.empty()) m.qty += *l.qty;
      else m.complete = false;
      // An empty unit goes into the set as well, so a month mixing "Kg" with a missing unit holds
      // two units.
      m.units.insert(l.unit);
      byItem[key] += l.paise;
    }
    for (const auto& [key, paise] : byItem) {
      Json bill = entryOf(v, paise);
      // The figure goes out as item_amount, and entryOf's amount is removed, so that one item's
      // share is not taken for the bill's total.
      bill["item_amount"] = moneyText(paise);
      bill["company_guid"] = c;
      bill.erase("amount");
      items[key].months[v.day.substr(0, 6)].bills.push_back(std::move(bill));
    }
  }

  std::vector<const Item*> sorted;
  // These pointers lead into `items`, which must not gain or lose entries while they are in use.
  for (const auto& [k, it] : items) sorted.push_back(&it);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Item* a, const Item* b) { return a->total != b->total ? a->total > b->total : a->name < b->name; });
  // A month's rate: its item amount over its quantity, when every line of it gives one quantity in one unit.
  const auto rateOf = [](const Month& m) -> std::optional<double> {
    if (!m.complete || m.units.size() != 1 || m.qty <= 0) return std::nullopt;
    // An amount of 1250000 paise over a quantity of 50 is 12,500.00 / 50, a rate of 250.00.
    return double(m.paise) / 100.0 / m.qty;
  };
  const auto money = [](double rupees) { return moneyText(std::llround(rupees * 100.0)); };
  std::int64_t up = 0, down = 0, same = 0, notCompared = 0;
  Json out = Json::array();
  for (const Item* it : sorted) {
    Json months = Json::array();
    std::vector<std::pair<std::string, const Month*>> rated;
    for (const auto& [ym, m] : it->months) {
      // A month without a rate is still listed with its bills, but carries no rate field. The unit
      // is left blank unless the month has exactly one.
      Json month{{"month", ym + "01"}, {"unit", m.units.size() == 1 ? *m.units.begin() : std::string()}, {"bills", m.bills}};
      if (const std::optional<double> r = rateOf(m)) {
        month["rate"] = money(*r);
        rated.push_back({ym, &m});
      }
      months.push_back(std::move(month));
    }
    Json comparison;
    // Two rated months are needed, and the earliest and latest must share a unit: a rate per Kg
    // against one per Bag is not compared. Each rated month holds exactly one unit, so reading the
    // first is enough.
    if (rated.size() >= 2 && *rated.front().second->units.begin() == *rated.back().second->units.begin()) {
      const double first = *rateOf(*rated.front().second), latest = *rateOf(*rated.back().second);
      const double pct = first == 0 ? 0 : (latest - first) / first * 100.0;
      // Direction is judged on rates rounded to the paisa, as they are shown. Rates of 250.001 and
      // 250.004 both round to 25000, so the answer is "same" and the change is given as 0. From
      // 240.00 to 252.00 is "up" by 12 / 240, or 5.0 percent.
      const double cents = std::llround(latest * 100.0) - std::llround(first * 100.0);
      const std::string direction = cents > 0 ? "up" : cents < 0 ? "down" : "same";
      (cents > 0 ? up : cents < 0 ? down : same) += 1;
      comparison = Json{{"state", "available"}, {"first_month", rated.front().first + "01"}, {"latest_month", rated.back().first + "01"},
                        {"first_rate", money(first)}, {"latest_rate", money(latest)}, {"unit", *rated.front().second->units.begin()},
                        {"percent_change", cents == 0 ? 0.0 : std::round(pct * 10.0) / 10.0}, {"direction", direction}};
    } else {
      ++notCompared;
      // The message about one month applies only when the item was bought in a single month. With
      // several months but fewer than two rates, or with differing units, the quantities are named
      // as the cause.
      comparison = Json{{"state", "not_compared"},
                        {"message", rated.size() < 2 && it->months.size() < 2 ? "Bought in one month only."
                                                                              : "Quantity or unit missing or mixed, so the months cannot be compared."}};
    }
    out.push_back(Json{{"item_guid", it->guid}, {"item_name", it->name}, {"comparison", std::move(comparison)}, {"months", std::move(months)}});
  }
  // Nothing to compare only when no item was bought at all; items not compared are counted as such.
  const bool noItems = out.empty();
  Json reply{{"question_id", "purchase.supplier_rate_change"},
             {"company_guid", c},
             {"supplier_guid", supplierGuid},
             {"supplier", supplier},
             {"from_date", from},
             {"to_date", to},
             {"state", noItems ? "no_activity" : "available"},
             {"totals",
              {{"items", std::int64_t(out.size())}, {"items_up", up}, {"items_down", down}, {"items_unchanged", same}, {"items_not_compared", notCompared}}},
             {"bills_without_items", {{"count", withoutItems}, {"credited_to_supplier", moneyText(credited)}, {"not_an_invoice", notInvoice}}},
             {"items", std::move(out)}};
  // Tells a supplier whose bills carry no usable item lines from one with no bills in the period;
  // the state is no_activity in both cases.
  if (items.empty() && withoutItems > 0) reply["empty_reason"] = "no_item_lines";
  return reply;
}

// Ledgers are gathered into parties, and a party is reported when it has both a debtor and a
// creditor ledger, or when its ledgers carry both purchase and sales vouchers. Either reason is
// enough, and a row states which of them hold.
Json partiesBothSides(pg_conn* conn, const Json& request) {
  const std::string c = presentText(request, "company_guid"), asOn = requiredCalendarDayOf(request, "as_on");
  books_model::refuseGroupLoop(conn, c);
  const books_model::Books books(conn, c);
  const std::string pan = companyPan(conn, c);
  const std::vector<LedgerRow> ledgers = ledgerRows(conn, c);

  // Bills on each side, by party ledger, to the day.
  std::map<std::string, std::int64_t> purchases, sales;
  for (const TextRow& r : textRows(conn,
                                   "SELECT v.row->>'party_ledger_name', v.voucher_class, count(*)::text FROM books_vouchers($1, '', $2) v"
                                   " WHERE v.counts AND v.voucher_class IN ('purchase', 'sales') AND coalesce(v.row->>'party_ledger_name', '') <> ''"
                                   " GROUP BY 1, 2",
                                   {c, asOn}))
    (r[1].value_or("") == "purchase" ? purchases : sales)[r[0].value_or("")] += std::strtoll(r[2].value_or("0").c_str(), nullptr, 10);

  struct Party {
    std::string key, label, gstin;
    // The pointers lead into `ledgers`, which must stay alive and unchanged until the rows are
    // built. Each ledger goes into exactly one list, with debtor tested first.
    std::vector<const LedgerRow*> debtors, creditors, others;
    bool own = false;
    std::int64_t purchases = 0, sales = 0;
  };
  std::map<std::string, Party> parties;
  std::vector<std::string> order;
  for (const LedgerRow& l : ledgers) {
    const bool debtor = books.under(l.parent, "Sundry Debtors"), creditor = books.under(l.parent, "Sundry Creditors");
    const bool own = ownUnit(books, l, pan);
    // Lets in a ledger from any other group if bills name it as party. Cash and bank ledgers are
    // barred, since cash purchases and cash sales together would look like a party on both sides.
    const bool traded = (purchases.count(l.name) || sales.count(l.name)) && !moneyLedger(books, l);
    if (!debtor && !creditor && !own && !traded) continue;
    // One party per GSTIN; a ledger without one stands alone.
    const std::string key = l.gstin.size() == 15 ? "gstin-" + l.gstin : "ledger-" + l.guid;
    auto [it, fresh] = parties.try_emplace(key);
    Party& p = it->second;
    if (fresh) {
      order.push_back(key);
      p.key = key;
      p.gstin = l.gstin.size() == 15 ? l.gstin : std::string();
    }
    (debtor ? p.debtors : creditor ? p.creditors : p.others).push_back(&l);
    // One ledger recognised as the firm's own marks the whole party as its own unit.
    p.own = p.own || own;
    if (purchases.count(l.name)) p.purchases += purchases[l.name];
    if (sales.count(l.name)) p.sales += sales[l.name];
  }
  std::vector<const Party*> both;
  for (const std::string& k : order) {
    Party& p = parties[k];
    const bool separate = !p.debtors.empty() && !p.creditors.empty();
    const bool trades = p.purchases > 0 && p.sales > 0;
    if (!separate && !trades) continue;
    // The last fallback always finds a ledger, because a party is created only together with its
    // first ledger: with no debtors and no creditors, `others` cannot be empty.
    p.label = !p.debtors.empty() ? p.debtors.front()->name : !p.creditors.empty() ? p.creditors.front()->name : p.others.front()->name;
    both.push_back(&p);
  }
  // The firm's own branches or units last; otherwise by name.
  std::stable_sort(both.begin(), both.end(), [](const Party* a, const Party* b) { return a->own != b->own ? !a->own : a->label < b->label; });
  std::int64_t separateCount = 0, tradesCount = 0, ownCount = 0;
  Json rows = Json::array();
  const auto list = [](const std::vector<const LedgerRow*>& ls) {
    Json out = Json::array();
    for (const LedgerRow* l : ls) out.push_back(Json{{"ledger_guid", l->guid}, {"name", l->name}});
    return out;
  };
  for (const Party* p : both) {
    const bool separate = !p->debtors.empty() && !p->creditors.empty(), trades = p->purchases > 0 && p->sales > 0;
    // Each flag adds 0 or 1, and a party can add to several counts, so these need not sum to the
    // number of parties. One with two ledgers that also trades both ways counts in both.
    separateCount += separate;
    tradesCount += trades;
    ownCount += p->own;
    Json row{{"party_key", p->key},
             {"label", p->label},
             {"is_own_unit", p->own},
             {"separate_ledgers", separate},
             {"trades_both_ways", trades},
             {"purchase_vouchers", p->purchases},
             {"sales_vouchers", p->sales},
             {"debtor_ledgers", list(p->debtors)},
             {"creditor_ledgers", list(p->creditors)}};
    if (!p->gstin.empty()) row["gstin"] = p->gstin;
    rows.push_back(std::move(row));
  }
  return Json{{"question_id", "parties.customer_and_supplier"},
              {"company_guid", c},
              {"as_on", asOn},
              {"totals", {{"parties", std::int64_t(both.size())}, {"separate_ledgers", separateCount}, {"trades_both_ways", tradesCount}, {"own_units", ownCount}}},
              {"rows", std::move(rows)}};
}

// For each creditor with credit terms, the middle time taken to pay his bills is set against the
// days allowed. Payment times depend on the period's last day; the first day is only checked and
// returned.
Json supplierTermsVsPayment(pg_conn* conn, const Json& request) {
  const std::string c = presentText(request, "company_guid");
  const std::string from = requiredCalendarDayOf(request, "from_date"), to = requiredCalendarDayOf(request, "to_date");
  refuseBackwards(from, to, "the period");
  books_model::refuseGroupLoop(conn, c);
  const books_model::Books books(conn, c);
  std::vector<LedgerRow> creditors;
  for (const LedgerRow& l : ledgerRows(conn, c))
    if (books.under(l.parent, "Sundry Creditors")) creditors.push_back(l);
  // Payment times are measured as on the period's last day.
  const BillJourneyBuilder builder(conn, c, to);
  // Taken once over all suppliers, as the fallback for those with too few paid bills of their own.
  const BillJourneyBuilder::Sample booksSample = builder.sample(false, {});

  struct Row {
    Json json;
    int rank = 0;
  };
  std::vector<Row> rows;
  std::int64_t within = 0, later = 0, notJudged = 0, without = 0;
  for (const LedgerRow& l : creditors) {
    const int terms = creditDays(l.creditPeriod);
    // A negative result means the ledger gives no usable terms, so the supplier is only counted.
    // Zero days is a real term and goes on to be judged.
    if (terms < 0) {
      ++without;
      continue;
    }
    // His own bills paid in full in the year to the day; too few, all his bills paid in full; else the books'.
    BillJourneyBuilder::Sample own = builder.sample(false, l.name);
    std::string source = "ownRecent";
    // Three paid bills are the least that counts as a supplier's own habit. With two recent ones
    // the search widens to all his bills, and if that also finds fewer than three, the books'
    // figure is shown without a verdict.
    if (own.bills.size() < 3) {
      BillJourneyBuilder::Sample widened;
      std::vector<std::int64_t> capped;
      for (const BookBill* b : builder.book().billsOf(l.name))
        if (!b->debit && !b->paidOn().empty()) widened.bills.push_back(b);
      std::stable_sort(widened.bills.begin(), widened.bills.end(), [](const BookBill* a, const BookBill* b) { return a->paidOn() < b->paidOn(); });
      for (const BookBill* b : widened.bills)
        capped.push_back(std::min<std::int64_t>(std::max<std::int64_t>(0, daysBetween(b->date, b->paidOn())), BillJourneyBuilder::kCapDays));
      std::sort(capped.begin(), capped.end());
      if (!capped.empty()) {
        const size_t n = capped.size();
        // The middle value needs the sorted list. Days of 10, 20 and 30 give 20; with an even
        // count the two middle ones are averaged, so 10, 20, 30 and 50 give 25.
        widened.middleDays = n % 2 ? double(capped[n / 2]) : (capped[n / 2 - 1] + capped[n / 2]) / 2.0;
      }
      own = std::move(widened);
      source = own.bills.size() >= 3 ? "ownWidened" : "bookPattern";
    }
    const bool judged = source != "bookPattern";
    const double habit = judged ? own.middleDays : booksSample.middleDays;
    // Paying exactly on the limit is within terms: a habit of 30 days against 30 is "within",
    // while 30.5 is "later".
    const std::string verdict = !judged ? "not_judged" : habit <= terms ? "within" : "later";
    (verdict == "within" ? within : verdict == "later" ? later : notJudged) += 1;
    const std::int64_t sampled = std::int64_t(judged ? own.bills.size() : booksSample.bills.size());
    Json invoices = Json::array();
    // Bills are listed only when they are the basis of the verdict. With the books' pattern the
    // list stays empty, although the label still gives the size of that wider sample.
    if (judged)
      for (const BookBill* b : own.bills) {
        // Held to the same limits as the widened sample above, so the days shown on a bill match
        // those its middle time was worked out from.
        const std::int64_t days = std::min<std::int64_t>(std::max<std::int64_t>(0, daysBetween(b->date, b->paidOn())), BillJourneyBuilder::kCapDays);
        Json inv{{"company_guid", c}, {"voucher_guid", b->voucherGuid}, {"voucher_number", b->voucherNumber}, {"reference", b->name},
                 {"bill_date", b->date}, {"paid_on", b->paidOn()}, {"counted_days", days}, {"original_amount", moneyText(b->paise)}};
        if (Json journey = builder.journey(l.name, b->name); journey.is_object()) inv["due_date_journey"] = std::move(journey);
        invoices.push_back(std::move(inv));
      }
    const std::string sampleWords = std::to_string(sampled) + (sampled == 1 ? " bill" : " bills");
    Json row{{"ledger_guid", l.guid},
             {"supplier", l.name},
             {"credit_days", terms},
             {"terms_source_label", "Credit period on his ledger in Tally: " + l.creditPeriod + "."},
             {"habit_source", source},
             {"habit_days", std::floor(habit) == habit ? Json(std::int64_t(habit)) : Json(habit)},
             {"habit_source_label", source == "ownRecent"    ? "The middle time of " + sampleWords + " of his paid in full in the last year."
                                    : source == "ownWidened" ? "The middle time of " + sampleWords + " of his paid in full, over all the books."
                                                             : "Fewer than three of his bills are paid in full; the books' middle time over " +
                                                                   sampleWords + " of all suppliers."},
             {"verdict", verdict},
             {"habit_invoices", std::move(invoices)}};
    // The rank puts late payers first, then those within terms, then those not judged. The sort
    // below is stable, so suppliers of equal rank keep the order in which their ledgers were read.
    rows.push_back({std::move(row), verdict == "later" ? 0 : verdict == "within" ? 1 : 2});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.rank < b.rank; });
  Json list = Json::array();
  for (Row& r : rows) list.push_back(std::move(r.json));
  // Suppliers without terms are left out of this count. The state is "unavailable" when there is
  // no creditor ledger at all, and "zero" when there are creditors but none has terms.
  const std::int64_t withTerms = within + later + notJudged;
  Json reply{{"question_id", "purchase.supplier_terms_vs_payment"},
             {"company_guid", c},
             {"from_date", from},
             {"to_date", to},
             {"habit_as_on", to},
             {"state", creditors.empty() ? "unavailable" : withTerms == 0 ? "zero" : "available"},
             {"totals",
              {{"later_than_terms", later}, {"suppliers_with_terms", withTerms}, {"within_terms", within}, {"not_judged", notJudged},
               {"suppliers_without_terms", without}}},
             {"rows", std::move(list)}};
  if (creditors.empty()) reply["reason"] = "No ledger under Sundry Creditors in these books.";
  return reply;
}

}  // namespace cloud_standin
