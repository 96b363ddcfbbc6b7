/*
 * Turns accounting records into rows shaped like the cloud tables, as JSON values and, for
 * vouchers, also as upload text. Where a field table is used it decides the columns; the code here
 * decides which records give rows and hands each one a context with the ids, parent name and time
 * stamp that come from outside it. Both voucher forms follow one shared walk, so they hold the
 * same rows in the same order. Dated history lists are narrowed to one current entry, which
 * reaches the stock item's row through the context's extra pointer.
 */
#include "services/sync/sync_rows.h"

#include "services/api/ingest_api.h"

#include <algorithm>
#include <cstring>

namespace {

using fields::Context;

// A known date has to lie strictly after this to replace an undated entry, so 18991231 loses to an
// undated entry that came first.
const QDate kUnknownDate(1900, 1, 1);

// Replaces the entry in hand only by a later known date; an unknown date in hand counts as 1 January 1900.
template <class T, class DateOf>
std::optional<T> latestOf(const QList<T>& list, DateOf dateOf) {
  if (list.isEmpty()) return std::nullopt;
  std::optional<T> best;
  QDate bestDate;
  for (const T& e : list) {
    // An entry with an impossible month is passed over, so a list of nothing else gives none, as
    // an empty list does. Of 20240401, 20241301 and 20230701 the second is skipped and the first
    // stays, being later than the third.
    if (SyncRows::hasBadMonth(dateOf(e))) continue;
    const std::optional<QDate> d = SyncRows::parseTallyDate(dateOf(e));
    // The first usable entry is taken even without a readable date, so a list of undated entries
    // gives its first one.
    if (!best) {
      best = e;
      bestDate = d.value_or(kUnknownDate);
      continue;
    }
    // Strictly later, so of two entries with the same date the one nearer the front stays.
    if (d && *d > bestDate) {
      best = e;
      bestDate = *d;
    }
  }
  return best;
}

// The cleaned text is compared in lower case, so "Any" and "ANY" both match; a name that cleaning
// leaves without a value does not.
bool isAny(const QString& stateName) {
  const OptText c = fields::cleanValue(OptText(stateName));
  return c && c->toLower() == QStringLiteral("any");
}

// A table's upload columns with where its replace scope's columns sit among them.
template <class T>
struct ScopedTable {
  static constexpr std::size_t kNotAColumn = std::size_t(-1);
  // Only a reference to the table is kept, so the table must outlive this object. The scope
  // follows the order of replaceScope, and the key is later joined in that order.
  ScopedTable(const char* name, const fields::Table<T>& t) : table(t) {
    for (const QString& column : IngestApi::replaceScope(QString::fromLatin1(name))) {
      const std::string c = column.toStdString();
      // A scope column that the table does not upload still takes a place, so the values after it
      // keep their position in the key; it is written as null.
      std::size_t at = kNotAColumn;
      // A field without an upload column has a null name, which must be ruled out before the
      // comparison.
      for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].cloudColumn && c == t[i].cloudColumn) {
          at = i;
          break;
        }
      scope.push_back(at);
    }
  }
  const fields::Table<T>& table;
  std::vector<std::size_t> scope;
};

// The record's row as text, with its scope key as IngestApi reads it off the row's values. `seen` holds the
// text of the scope's values for the key in hand: a parent's rows come together, so the key is worked out
// again only when that text changes. `scopeText` is scratch space.
template <class T>
void appendKeyed(JsonRows& out, const T& record, const ScopedTable<T>& t, const Context& ctx, std::string& key,
                 std::string& seen, std::string& scopeText) {
  fields::appendText(out, record, t.table, ctx);
  // A table without a replace scope leaves its rows without a key.
  if (t.scope.empty()) return;
  scopeText.clear();
  JsonText w(scopeText);
  for (std::size_t at : t.scope)
    if (at == ScopedTable<T>::kNotAColumn)
      w.null();
    else
      t.table[at].writeCloud(record, ctx, w);
  // The test for an empty key makes sure that the key is worked out at least once before it is set
  // on a row.
  if (scopeText != seen || key.empty()) {
    key.clear();
    for (std::size_t k = 0; k < t.scope.size(); ++k) {
      // The zero byte marks where one value ends and the next begins, so that "ab", "c" and "a",
      // "bc" do not run together.
      if (k) key.push_back('\0');
      if (t.scope[k] == ScopedTable<T>::kNotAColumn)
        key += "null";
      else
        IngestApi::appendScopeValue(t.table[t.scope[k]].cloud(record, ctx), key);
    }
    seen = scopeText;
  }
  out.setKey(key);
}

}  // namespace

// Tells an impossible date from an absent or malformed one: 20241301 gives true, while no text,
// "2024-04" and 20240400 give false, since the day is not looked at.
bool SyncRows::hasBadMonth(const OptText& text) {
  if (!text || text->size() != 8) return false;
  // The comparison is with ASCII digits, as QChar::isDigit would also accept the digits of other
  // scripts.
  for (QChar ch : *text)
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
  const int month = text->mid(4, 2).toInt();
  return month < 1 || month > 12;
}

std::optional<QDate> SyncRows::parseTallyDate(const OptText& text) {
  if (!text || text->size() != 8) return std::nullopt;
  for (QChar ch : *text)
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
  const int year = text->left(4).toInt(), month = text->mid(4, 2).toInt(), day = text->mid(6, 2).toInt();
  if (month < 1 || month > 12) return std::nullopt;
  // Counting on from the first of the month is what lets the day roll over: 20240231 is 1 February
  // plus 30 days, so 2 March 2024, and 20240400 is 31 March.
  return QDate(year, month, 1).addDays(day - 1);
}

// ---- vouchers ----------------------------------------------------------------

namespace {

// A voucher's rows, table by table in the order they are kept: the one walk both the values and the text
// follow: `take(table, record, context)`.
enum class VoucherTable { Vouchers, LedgerEntries, InventoryEntries, BatchAllocations, BillAllocations, UdfValues };
// Indexed by the value of VoucherTable, so the names must keep the order of its enumerators.
const char* const kVoucherTables[] = {"vouchers", "voucher_ledger_entries", "voucher_inventory_entries",
                                      "voucher_batch_allocations", "voucher_bill_allocations", "udf_values"};

// Each ledger entry is followed at once by its bills and each inventory entry by its batches, so
// rows of different tables alternate. The records differ in type, so `take` must accept them all.
template <class Take>
void eachVoucherRow(const Voucher& v, const QString& companyGuid, Take&& take) {
  // One stamp serves the whole voucher, so its rows agree on the time. The contexts only point to
  // it and to the names, so `take` must be done with them when it returns.
  const QString stamp = localTimestampNow();
  const Context ctx{&companyGuid, &v.voucherGuid, nullptr, &stamp};
  take(VoucherTable::Vouchers, v, ctx);
  for (const LedgerEntry& e : v.ledgerEntries) {
    take(VoucherTable::LedgerEntries, e, ctx);
    // The third slot names the entry that a child row belongs to: the ledger for a bill, the stock
    // item for a batch.
    const Context billCtx{&companyGuid, &v.voucherGuid, &e.ledgerName, &stamp};
    // A bill with neither a name nor a type gives no row; either one is enough.
    for (const BillAllocation& b : e.billAllocations)
      if (!b.billName.isEmpty() || (b.billType && !b.billType->isEmpty())) take(VoucherTable::BillAllocations, b, billCtx);
  }
  for (const InventoryEntry& e : v.inventoryEntries) {
    take(VoucherTable::InventoryEntries, e, ctx);
    const Context batchCtx{&companyGuid, &v.voucherGuid, &e.stockItemName, &stamp};
    for (const BatchAllocation& b : e.batchAllocations) take(VoucherTable::BatchAllocations, b, batchCtx);
  }
  for (const UdfValue& u : v.udfValues) take(VoucherTable::UdfValues, u, ctx);
}

// Each voucher record type sits in one table.
template <class T>
const ScopedTable<T>& scopedTable(VoucherTable table) {
  // Built once for each T, on first use. The `table` argument counts only in that first call, so
  // two tables must not share a record type.
  static const ScopedTable<T> t(kVoucherTables[int(table)], T::columns());
  return t;
}

}  // namespace

void SyncRows::appendVoucher(const Voucher& v, const QString& companyGuid, VoucherRows& out) {
  // The enumerator's value picks the list, so this order must match VoucherTable; the text version
  // below depends on the same order.
  Json* const lists[] = {&out.vouchers,         &out.ledgerEntries,   &out.inventoryEntries,
                         &out.batchAllocations, &out.billAllocations, &out.udfValues};
  eachVoucherRow(v, companyGuid, [&](VoucherTable table, const auto& record, const Context& ctx) {
    // The lambda is compiled anew for each record type, and that type brings its own field table.
    fields::appendRow(*lists[int(table)], record, std::decay_t<decltype(record)>::columns(), ctx);
  });
}

void SyncRows::appendVoucherText(const Voucher& v, const QString& companyGuid, VoucherText& out) {
  JsonRows* const lists[] = {&out.vouchers,         &out.ledgerEntries,   &out.inventoryEntries,
                             &out.batchAllocations, &out.billAllocations, &out.udfValues};
  // Each table remembers its own key, because the walk switches between tables and a shared memory
  // would be overwritten at each switch. It lasts for one voucher, while the rows in `out` add up
  // over the calls.
  std::string keys[6], seen[6], scratch;
  eachVoucherRow(v, companyGuid, [&](VoucherTable table, const auto& record, const Context& ctx) {
    using T = std::decay_t<decltype(record)>;
    const int at = int(table);
    appendKeyed(*lists[at], record, scopedTable<T>(table), ctx, keys[at], seen[at], scratch);
  });
}

Json SyncRows::voucherPayload(const Voucher& v, const QString& companyGuid) {
  VoucherRows rows;
  appendVoucher(v, companyGuid, rows);
  // The walk takes the voucher itself exactly once, so it goes in as a single object; the other
  // five stay arrays even when empty.
  return Json{{"voucher", rows.vouchers.at(0)},
              {"ledger_entries", std::move(rows.ledgerEntries)},
              {"inventory_entries", std::move(rows.inventoryEntries)},
              {"batch_allocations", std::move(rows.batchAllocations)},
              {"bill_allocations", std::move(rows.billAllocations)},
              {"udf_values", std::move(rows.udfValues)}};
}

// ---- ledgers -----------------------------------------------------------------

void SyncRows::appendLedger(const Ledger& l, const QString& companyGuid, LedgerRows& out) {
  const QString stamp = localTimestampNow();
  const Context ctx{&companyGuid, &l.guid, nullptr, &stamp};
  fields::appendRow(out.ledgers, l, Ledger::columns(), ctx);
  for (const ContactDetail& x : l.contacts) fields::appendRow(out.contacts, x, ContactDetail::columns(), ctx);
  // The same record type as a voucher's bills, but with the opening columns, and without the test
  // for a name or type that the voucher walk makes.
  for (const BillAllocation& x : l.billAllocations)
    fields::appendRow(out.billAllocations, x, BillAllocation::openingColumns(), ctx);
  for (const MailingDetail& x : l.mailingDetails) fields::appendRow(out.mailingDetails, x, MailingDetail::columns(), ctx);
  for (const GSTRegistrationDetail& x : l.gstRegistrations)
    fields::appendRow(out.gstRegistrations, x, GSTRegistrationDetail::columns(), ctx);
}

// The ledger's own row alone, with the columns and context that appendLedger gives it.
Json SyncRows::ledgerRow(const Ledger& l, const QString& companyGuid) {
  const QString stamp = localTimestampNow();
  return fields::cloudRow(l, Ledger::columns(), Context{&companyGuid, &l.guid, nullptr, &stamp});
}

// ---- stock items -------------------------------------------------------------

std::optional<HSNDetail> SyncRows::latestHsn(const QList<HSNDetail>& list) {
  return latestOf(list, [](const HSNDetail& e) { return e.applicableFrom; });
}

std::optional<GSTDetail> SyncRows::latestGst(const QList<GSTDetail>& list) {
  return latestOf(list, [](const GSTDetail& e) { return e.applicableFrom; });
}

std::optional<SyncRows::Mrp> SyncRows::latestMrp(const QList<MRPDetail>& list) {
  const std::optional<MRPDetail> latest = latestOf(list, [](const MRPDetail& e) { return e.fromDate; });
  // The date decides first: if the latest entry has no rates the answer is none, even when an
  // older entry has some.
  if (!latest || latest->mrpRates.isEmpty()) return std::nullopt;
  // A rate for any state wins over the first in the list: with Kerala at 100 and then Any at 90,
  // the result is 90.
  const MRPRateDetail* pick = &latest->mrpRates.front();
  for (const MRPRateDetail& r : latest->mrpRates)
    if (isAny(r.stateName)) {
      pick = &r;
      break;
    }
  return Mrp{pick->mrpRate, latest->fromDate};
}

namespace {

// Parts that the item has no history for keep their defaults. Of the statewise GST details, one
// for any state comes before the first listed, as with the MRP.
StockItemLatest latestOfItem(const StockItem& item) {
  StockItemLatest l;
  l.hsn = SyncRows::latestHsn(item.hsnDetails);
  l.gst = SyncRows::latestGst(item.gstDetails);
  if (l.gst && !l.gst->statewiseDetails.isEmpty()) {
    const StatewiseGSTDetail* pick = &l.gst->statewiseDetails.front();
    for (const StatewiseGSTDetail& s : l.gst->statewiseDetails)
      if (isAny(s.stateName)) {
        pick = &s;
        break;
      }
    l.rates = pick->rates();
  }
  if (const std::optional<SyncRows::Mrp> mrp = SyncRows::latestMrp(item.mrpDetails)) {
    l.mrpRate = mrp->rate;
    l.mrpFrom = mrp->from;
  }
  return l;
}

}  // namespace

// Makes a row even for an item with an empty GUID, which appendStockItem would leave out.
Json SyncRows::stockItemRow(const StockItem& item, const QString& companyGuid) {
  const QString stamp = localTimestampNow();
  const StockItemLatest latest = latestOfItem(item);
  return fields::cloudRow(item, StockItem::columns(), Context{&companyGuid, &item.guid, nullptr, &stamp, &latest});
}

void SyncRows::appendStockItem(const StockItem& item, const QString& companyGuid, StockItemRows& out) {
  if (item.guid.isEmpty()) return;
  const QString stamp = localTimestampNow();
  const Context ctx{&companyGuid, &item.guid, nullptr, &stamp};
  const StockItemLatest latest = latestOfItem(item);
  // The extra pointer leads to a StockItemLatest here and to a GSTDetail further down, so each
  // table must be given the context made for it.
  Context itemCtx = ctx;
  itemCtx.extra = &latest;
  fields::appendRow(out.items, item, StockItem::columns(), itemCtx);
  for (const HSNDetail& h : item.hsnDetails) {
    // Only an impossible month keeps an entry out; an undated one still gets its row.
    if (hasBadMonth(h.applicableFrom)) {
      ++out.badDates;
      continue;
    }
    fields::appendRow(out.hsnHistory, h, HSNDetail::columns(), ctx);
  }
  for (const StockBatchAllocation& b : item.batchAllocations)
    fields::appendRow(out.batchAllocations, b, StockBatchAllocation::columns(), ctx);
  for (const GSTDetail& g : item.gstDetails) {
    // Counted once however many states the entry has, and none of its states gives a row.
    if (hasBadMonth(g.applicableFrom)) {
      ++out.badDates;
      continue;
    }
    // There is one row for each state, and the extra pointer lets its columns reach the dated
    // entry around it. An entry without states gives no row.
    Context entryCtx = ctx;
    entryCtx.extra = &g;
    for (const StatewiseGSTDetail& s : g.statewiseDetails)
      fields::appendRow(out.gstHistory, s, StatewiseGSTDetail::columns(), entryCtx);
  }
  // MRP entries get no history rows, but those that latestMrp passes over for their month are
  // still counted.
  for (const MRPDetail& m : item.mrpDetails)
    if (hasBadMonth(m.fromDate)) ++out.badDates;
}

// ---- other masters -------------------------------------------------------------

Json SyncRows::voucherTypeRow(const VoucherType& vt, const QString& companyGuid) {
  const QString stamp = localTimestampNow();
  return fields::cloudRow(vt, VoucherType::columns(), Context{&companyGuid, nullptr, nullptr, &stamp});
}

// The empty context means that this row, like a group's, takes no ids or stamp from outside its
// record.
Json SyncRows::stockGroupRow(const StockGroup& sg) { return fields::cloudRow(sg, StockGroup::columns(), {}); }

Json SyncRows::groupRow(const Group& g) { return fields::cloudRow(g, Group::columns(), {}); }

Json SyncRows::unitRow(const Unit& u) {
  const QString stamp = localTimestampNow();
  return fields::cloudRow(u, Unit::columns(), Context{nullptr, nullptr, nullptr, &stamp});
}

void SyncRows::appendUnitUqcRows(const Unit& u, const QString& companyGuid, Json& out) {
  const auto add = [&](const QString& from, const QString& uqc) {
    out.push_back(Json{{"company_guid", json::fromQString(companyGuid)},
                       {"unit_guid", json::fromQString(u.unitGuid)},
                       {"applicable_from", json::fromQString(from)},
                       {"reporting_uqc", json::fromQString(uqc)}});
  };
  if (u.uqcHistory.isEmpty()) add(QString(""), QString(""));
  for (const UnitUqcEntry& e : u.uqcHistory) add(e.applicableFrom, e.reportingUqc);
}

Json SyncRows::godownRow(const Godown& g) {
  const QString stamp = localTimestampNow();
  return fields::cloudRow(g, Godown::columns(), Context{nullptr, nullptr, nullptr, &stamp});
}

Json SyncRows::companyRow(const Company& c, const std::optional<QString>& userId, const QString& accountId) {
  // The two owner columns are set last, so they replace entries of the same name in the company's
  // own map. Without a user, user_id is present as null.
  Json row = c.toMap();
  row["user_id"] = userId ? json::fromQString(*userId) : Json(nullptr);
  row["account_id"] = json::fromQString(accountId);
  return row;
}

Json SyncRows::stockItemClosingRow(const StockItemClosingData& c, const QString& companyGuid) {
  return Json{{"company_guid", json::fromQString(companyGuid)},
              {"stock_item_guid", json::fromQString(c.stockItemGuid)},
              {"closing_balance", c.closingQty},
              {"closing_value", c.closingValue},
              {"closing_rate", c.closingRate},
              {"closing_date", json::fromQString(c.closingDate)}};
}
