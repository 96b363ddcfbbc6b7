/*
 * Answers questions about what customers owe and how they pay, from one company's ledgers and
 * vouchers up to a day, worked out in memory and written as JSON or ready text. A customer answer
 * checks its request, then takes a lease from booksOf, which finds the books on a shelf by
 * company, day and rows mark or reads them, and keeps them locked while the figures are worked
 * out. Balances are whole paise with debit negative, so an answer turns the sign where it shows
 * money owed. Days are yyyyMMdd texts and compare as strings. Registration at the end ties the
 * answers to named routes sharing one shelf, with switches that make chosen replies go wrong on
 * purpose.
 */
#include "standins/cloud/ingest/receivables_question_routes.h"
#include "standins/cloud/ingest/receivables_rows.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/collection_priority_route.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_snapshot_routes.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/request_fields.h"
#include "core/json_text.h"
#include "core/reply_check.h"

#include <QString>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <list>
#include <future>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <unordered_map>

namespace receivables_rows {

std::string textOf(const Json& request, const char* key) { return json::toStd(json::textOf(request, key)); }

using request_fields::calendarDayOf;

// Refuses an empty company with a 400 here, so the answers that call it never start a read of the
// books without one.
std::string company(const Json& request) {
  const std::string c = textOf(request, "company_guid");
  if (c.empty()) throw IngestRefusalError(400, "invalid_request", "company_guid is required");
  return c;
}

// A balance as the group answers carry it: the books' sign (debit negative), its size and side.
Json balance(Paise p) {
  // A balance of -500 paise keeps its minus in amount, shows 500 in display_amount and gets the
  // direction Dr. A zero balance has no side, so its direction is left out altogether.
  Json b{{"amount", moneyText(p)}, {"display_amount", moneyText(p < 0 ? -p : p)}};
  if (p != 0) b["direction"] = p < 0 ? "Dr" : "Cr";
  return b;
}

// One row for each ledger name: where several rows share a name, the one with the lowest id wins,
// because the order is by name and then id. The opening balance is turned into whole paise in SQL,
// so 12.345 becomes 1235, and one that is not a JSON number counts as 0.
const char* const kLedgersSql =
    "SELECT DISTINCT ON (row->>'name') row->>'name', coalesce(row->>'ledger_guid', key), coalesce(row->>'parent', ''),"
    " coalesce(row->>'tax_type', ''), coalesce(row->>'gst_duty_head', ''), coalesce(row->>'bill_credit_period', ''),"
    " (CASE WHEN jsonb_typeof(row->'opening_balance') = 'number' THEN round((row->>'opening_balance')::numeric * 100)"
    "  ELSE 0 END)::bigint::text"
    " FROM books_stored($1, 'ledgers') ORDER BY row->>'name', id";

// The counting vouchers up to the day and their lines, read apart, each off an index that holds all it needs
// (no voucher's jsonb is taken apart, no row fetched), and joined here: the planner joined them a voucher at a
// time, fetching every line's row, and sorted the lines, most of the first read of the large books. The
// voucher's type and party come from the columns kept beside its row, its number from its texts (a voucher
// whose texts were too long to keep there is read from its row); the days are yyyyMMdd texts and compare by
// their bytes.
const char* const kVouchersSql =
    "SELECT key, voucher_day, coalesce(voucher_type, ''), coalesce(voucher_party, '') FROM books_stored($1, 'vouchers')"
    " WHERE voucher_day IS NOT NULL AND voucher_day COLLATE \"C\" <= $2";
// Its day condition is the same as in kVouchersSql, so both queries cover the same vouchers and
// can be matched by key. A change to one condition has to be made in the other.
const char* const kVoucherNumbersSql =
    "SELECT v.key, coalesce(CASE WHEN v.voucher_texts IS NULL THEN (SELECT r.row->>'voucher_number' FROM books_stored($1, 'vouchers') r"
    "  WHERE r.key = v.key) ELSE v.voucher_texts[1] END, '')"
    " FROM books_stored($1, 'vouchers') v WHERE v.voucher_day IS NOT NULL"
    "  AND v.voucher_day COLLATE \"C\" <= $2";
// Every ledger line of the company; those of vouchers that do not count, or come after the day, are left
// out as they are joined. A voucher at a time, off the index by voucher: in the order of their
// ledgers each line looked its voucher up again, most of the walk over the large books' 350,000 lines. The
// index is made with the routes that read the books (here and the home's stream).
const char* const kLinesSql =
    "SELECT scope, line_ledger, coalesce(line_paise, 0)::bigint::text FROM books_stored($1, 'voucher_ledger_entries')"
    " WHERE line_ledger IS NOT NULL ORDER BY scope";

// The books to the day, off the shelf when they are still what the rows hold; without a shelf, read afresh.
BooksLease booksOf(BooksShelf* shelf, pg_conn* conn, const std::string& company, const std::string& to) {
  // Builds the same kind of holder the shelf keeps, with a mutex of its own, so a caller gets a
  // lease of the same form whether or not there is a shelf.
  auto fresh = [&] {
    auto h = std::make_shared<BooksShelf::Held>();
    h->books = std::make_shared<Books>(conn, company, to);  // no shelf, nothing lent
    h->use = std::make_shared<std::mutex>();
    return h;
  };
  if (!shelf) {
    BooksLease lease{fresh(), {}};
    lease.lock = std::unique_lock(*lease.held->use);
    return lease;
  }
  // The separator keeps the company and the day apart within the key. The mark is not part of it,
  // so books of the same company and day read under an older mark can be found and dropped below.
  const std::string key = company + '\x1f' + to;
  // Taken before the books are read. If rows change during the read, the books stay under the
  // earlier mark, and an ask that comes with a newer mark reads them again instead of taking
  // these.
  const std::optional<std::string> marked = stored_rows::rowsMark(conn);
  // Without a mark there is no telling whether held books still match the rows, so this ask goes
  // round the shelf and leaves it as it was.
  if (!marked) return booksOf(nullptr, conn, company, to);
  const std::string& mark = *marked;
  std::shared_ptr<BooksShelf::Held> held;
  // Put on the shelf before they are read: an answer asking the same books meanwhile waits for this read
  // rather than reading the whole books again beside it.
  std::promise<void> reading;
  bool reader = false;
  {
    std::lock_guard lock(shelf->mutex);
    for (auto it = shelf->recent.begin(); it != shelf->recent.end(); ++it)
      if ((*it)->key == key && (*it)->mark == mark) {
        // A hit moves to the front, which keeps the list in order of last use and leaves the least
        // recently used books at the back.
        shelf->recent.splice(shelf->recent.begin(), shelf->recent, it);
        held = shelf->recent.front();
        break;
      }
    if (!held) {
      held = std::make_shared<BooksShelf::Held>();
      held->key = key;
      held->mark = mark;
      held->use = std::make_shared<std::mutex>();
      // A shared future, since several answers may wait for the same read and each has to be able
      // to call get on it.
      held->read = reading.get_future().share();
      reader = true;
      // Books of this company and day under another mark are out of date once this one goes on. An
      // answer still using them is not disturbed, as its lease shares ownership of the holder.
      shelf->recent.remove_if([&](const std::shared_ptr<BooksShelf::Held>& h) { return h->key == key; });
      // The newest goes to the front and the shelf is then cut to four holders, so a fifth set of
      // books pushes out the one unused for longest.
      shelf->recent.push_front(held);
      while (shelf->recent.size() > 4) shelf->recent.pop_back();
    }
  }
  // The read runs after the shelf's mutex is released, so answers about other books can use the
  // shelf meanwhile. Only the answer that put the holder there reads; the others wait on its
  // future.
  if (reader) {
    try {
      // Lent vouchers belong to one company, so books of another company are given an empty
      // lender.
      held->books = std::make_shared<Books>(conn, company, to,
                                            company == shelf->lentCompany ? shelf->lentVouchers : Books::EveryVoucher());
    } catch (...) {
      // Those waiting get the same failure; the next ask reads afresh.
      reading.set_exception(std::current_exception());
      std::lock_guard lock(shelf->mutex);
      // Compares pointers, so it takes off just the holder that failed. Another holder put there
      // for the same key in the meantime stays.
      shelf->recent.remove(held);
      throw;
    }
    // Comes after the books are set, because a waiting answer goes on to use them as soon as this
    // is signalled.
    reading.set_value();
  } else {
    // Returns at once for books already read, waits for a read under way, and throws the reader's
    // exception if that read failed.
    held->read.get();
  }
  BooksLease lease{held, {}};
  // Answers on the same books take turns: the lock stays with the lease until the answer lets it
  // go. It is taken after the wait above, when the books are known to be there.
  lease.lock = std::unique_lock(*held->use);
  return lease;
}

// Customers in debit on the day, most money first.
std::vector<Owing> owing(const Books& b, const std::string& asOn) {
  // Takes the closings of the ledgers under Sundry Debtors and keeps the negative ones with the
  // sign turned, so a closing of -700 is listed as 700 owed. Nil and credit balances are left out.
  const std::vector<const Ledger*> debtors = b.ledgersUnder("Sundry Debtors");
  const std::map<std::string, Paise> closing = b.closings(debtors, asOn);
  std::vector<Owing> out;
  for (const Ledger* l : debtors)
    if (closing.at(l->name) < 0) out.push_back({l, -closing.at(l->name)});
  // Equal amounts fall back to the customer's name, which gives the same order on each ask.
  std::stable_sort(out.begin(), out.end(), [](const Owing& a, const Owing& c) {
    return a.paise != c.paise ? a.paise > c.paise : a.ledger->name < c.ledger->name;
  });
  return out;
}

// Splits the customers into three lists by the sign of their closing balance. The debit list comes
// from owing, largest first; credit and nil customers keep the order in which ledgersUnder gives
// them.
Json debtorsGroup(pg_conn* conn, const Json& request, const cloud_standin::ReceivablesQuestionSwitches& faults,
                  BooksShelf* shelf) {
  const std::string c = company(request), from = calendarDayOf(request, "from_date"), to = calendarDayOf(request, "to_date");
  const BooksLease lease = booksOf(shelf, conn, c, to);
  const Books& b = lease.books();
  Json rows = Json::array(), credit = Json::array(), nil = Json::array();
  Paise owed = 0, credits = 0;
  const std::vector<Owing> debits = owing(b, to);
  for (const Owing& o : debits) {
    owed += o.paise;
    rows.push_back({{"ledger_guid", o.ledger->guid}, {"customer", o.ledger->name}, {"company_guid", c}, {"amount", moneyText(o.paise)}});
  }
  const std::vector<const Ledger*> debtors = b.ledgersUnder("Sundry Debtors");
  const std::map<std::string, Paise> closing = b.closings(debtors, to);
  // Debit balances are passed over here, since owing has already listed and totalled them;
  // counting them again would double the total owed.
  for (const Ledger* l : debtors) {
    const Paise p = closing.at(l->name);
    if (p > 0) {
      credits += p;
      credit.push_back({{"ledger_guid", l->guid}, {"customer", l->name}, {"company_guid", c}, {"credit_amount", moneyText(p)}});
    } else if (p == 0) {
      nil.push_back({{"ledger_guid", l->guid}, {"customer", l->name}, {"company_guid", c}, {"amount", moneyText(0)}});
    }
  }
  Json selections{{"company_guid", c}, {"ledger_guid", "directory"}, {"from_date", from}, {"to_date", to}};
  // The comparison dates are echoed just as they were sent and play no part in the figures. One
  // that was not sent is not echoed.
  for (const char* k : {"compare_from_date", "compare_to_date"})
    if (json::has(request, k)) selections[k] = request.at(k);
  if (faults.groupEchoWithoutDirectory) selections.erase("ledger_guid");
  // The state looks at both totals and not at the net: 500 owed by one customer and 500 in credit
  // with another give a net of 0 but still read as available.
  return Json{{"page_id", "customer.debtors.group_snapshot"},
              {"selections", std::move(selections)},
              {"state", owed == 0 && credits == 0 ? "zero" : "available"},
              {"totals", {{"total_owed", moneyText(owed)}, {"customers_owing", debits.size()}, {"customer_credit_total", moneyText(credits)},
                          {"net_receivable", moneyText(owed - credits)}}},
              {"debit_rows", std::move(rows)},
              {"credit_rows", std::move(credit)},
              {"nil_rows", std::move(nil)},
              {"information", "Each customer's ledger closing balance on the day, including GST, from the synced books."}};
}

const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Goes once over the vouchers of the period, gathering the totals, the months, the type groups and
// the fingerprint together, so these parts of the reply agree. The voucher keys and base types are
// returned beside the reply for customerDetailsVoucher.
Details customerDetails(pg_conn* conn, const Json& request, BooksShelf* shelf) {
  const std::string c = company(request), from = calendarDayOf(request, "from_date"), to = calendarDayOf(request, "to_date"),
                    ledgerGuid = textOf(request, "ledger_guid");
  const BooksLease lease = booksOf(shelf, conn, c, to);
  const Books& b = lease.books();
  // A ledger that exists but is not under Sundry Debtors is refused in the same way as an unknown
  // guid.
  const auto found = b.byGuid.find(ledgerGuid);
  if (found == b.byGuid.end() || !b.under(b.ledgers[found->second], "Sundry Debtors"))
    throw IngestRefusalError(404, "not_found", "No such customer in these books.");
  const Ledger& l = b.ledgers[found->second];
  // The opening is the closing of the day before the period starts, so vouchers dated on from_date
  // count as movement and not as opening.
  const Paise opening = b.closings({&l}, cloud_standin::addDays(from, -1)).at(l.name);
  Paise debit = 0, credit = 0;
  struct Month {
    Paise sales = 0, receipts = 0;
    Json salesRows = Json::array(), receiptRows = Json::array();
  };
  std::map<std::string, Month> months;
  // Makes an entry for each month the period touches, so a month without vouchers still shows with
  // zeros. The step goes from the 28th four days on, which lands in the next month whatever the
  // length of this one: from 20240101 it reaches 20240128, then 20240201, and is set to the 1st.
  for (std::string day = from.substr(0, 6) + "01"; day <= to; day = cloud_standin::addDays(day.substr(0, 6) + "28", 4).substr(0, 6) + "01")
    months[day.substr(0, 6)];
  struct DetailsMonthEntries {
    Json rows = Json::array();
    Paise total = 0;
  };
  std::map<std::string, std::map<std::string, DetailsMonthEntries>> groups[2];  // debit, credit: type -> month -> entries
  Details out;
  std::string print;
  for (const Voucher& v : b.vouchers) {
    if (v.day < from || v.day > to) continue;
    Paise p = 0;
    // Kept apart from the sum, because lines on the customer's ledger can cancel out. Such a
    // voucher still belongs to the customer and is listed with an amount of zero.
    bool on = false;
    for (const Line& line : v.lines)
      if (line.ledger == l.name) p += line.paise, on = true;
    if (!on) continue;
    out.vouchers.insert(v.key);
    // The month figures go by the base type, so a voucher type built on Sales counts as sales,
    // while the groups below keep the voucher's own type name.
    const std::string base = b.model.baseType(v.type);
    out.baseTypes[v.key] = base;
    // "voucher_date" and "signed_amount" are what the drill's voucher rows show: the entry's amount on its side.
    Json row{{"voucher_guid", v.key}, {"voucher_number", v.number}, {"voucher_type", v.type}, {"date", v.day}, {"voucher_date", v.day},
             {"amount", moneyText(p < 0 ? -p : p)}, {"signed_amount", moneyText(p < 0 ? -p : p)}};
    // Each voucher's key and signed amount go into the text the fingerprint is hashed from, in the
    // order of the books. A voucher added, removed or changed in amount for this customer changes
    // that text.
    print += v.key + ":" + std::to_string(p) + ";";
    Month& m = months[v.day.substr(0, 6)];
    if (p < 0) debit += -p;
    else credit += p;
    // Sales count only on the debit side and receipts only on the credit side. A receipt voucher
    // that debits the customer is in the debit total and the debit group but not in the month's
    // receipts.
    if (base == "Sales" && p < 0) m.sales += -p, m.salesRows.push_back(row);
    if (base == "Receipt" && p > 0) m.receipts += p, m.receiptRows.push_back(row);
    // A net of zero falls on the credit side, where it adds to the voucher count but not to the
    // total.
    DetailsMonthEntries& g = groups[p < 0 ? 0 : 1][v.type][v.day.substr(0, 6)];
    g.total += p < 0 ? -p : p;
    // The row is moved here, so this has to stay after the month lists have taken their copies.
    g.rows.push_back(std::move(row));
  }
  // An opening of -1000 with 500 debited and 300 credited closes at -1200, which is 1200 owed.
  const Paise closing = opening + credit - debit;  // debit negative
  Paise top = 0;
  // One maximum for sales and receipts together, so both are drawn to the same scale and can be
  // compared.
  for (const auto& [k, m] : months) top = std::max({top, m.sales, m.receipts});
  Json monthList = Json::array(), points = Json::array();
  for (const auto& [k, m] : months) {
    // The key 202404 gives month number 4, which is index 3 in the names, and so the label Apr
    // 2024.
    const std::string label = std::string(kMonthNames[std::stoi(k.substr(4, 2)) - 1]) + " " + k.substr(0, 4);
    monthList.push_back({{"key", k}, {"label", label}, {"sales", moneyText(m.sales)}, {"receipts", moneyText(m.receipts)},
                         {"sales_rows", m.salesRows}, {"receipts_rows", m.receiptRows}});
    // With no sales and no receipts the maximum is 0; dividing by 1 instead gives ratios of 0.
    const double scale = top > 0 ? double(top) : 1.0;
    points.push_back({{"month", k}, {"metric", "sales"}, {"start_ratio", 0}, {"end_ratio", double(m.sales) / scale}});
    points.push_back({{"month", k}, {"metric", "receipts"}, {"start_ratio", 0}, {"end_ratio", double(m.receipts) / scale}});
  }
  // Turns one side's map into rows of types, each holding its months, and each month its vouchers.
  // The type's total and count are summed from its months while they are written, so the levels
  // add up.
  const auto groupRows = [&](int side) {
    Json list = Json::array();
    // Each row with its figure on its own side (a debit entry's on the debit side) and its voucher count.
    const auto figures = [side](Json row, Paise total, std::size_t count) {
      row["voucher_count"] = count;
      row["credit"] = moneyText(side == 1 ? total : 0);
      row["debit"] = moneyText(side == 0 ? total : 0);
      row["has_credit"] = side == 1;
      row["has_debit"] = side == 0;
      return row;
    };
    for (const auto& [type, byMonth] : groups[side]) {
      Json ms = Json::array();
      Paise typeTotal = 0;
      std::size_t typeCount = 0;
      for (const auto& [k, entries] : byMonth) {
        typeTotal += entries.total;
        typeCount += entries.rows.size();
        // The type is put before the month, because the same month appears under several types and
        // needs a key of its own in each.
        ms.push_back(figures({{"key", type + "/" + k}, {"label", std::string(kMonthNames[std::stoi(k.substr(4, 2)) - 1]) + " " + k.substr(0, 4)},
                              {"rows", entries.rows}},
                             entries.total, entries.rows.size()));
      }
      list.push_back(figures({{"key", type}, {"label", type}, {"months", std::move(ms)}}, typeTotal, typeCount));
    }
    return list;
  };
  const auto side = [](Paise p) { return Json{{"label", p < 0 ? "Dr" : p > 0 ? "Cr" : "Nil"}, {"amount", moneyText(p < 0 ? -p : p)}}; };
  Json selections{{"company_guid", c}, {"ledger_guid", ledgerGuid}, {"from_date", from}, {"to_date", to}};
  // A period without vouchers is still available when there is an opening balance to show. The
  // fingerprint uses std::hash, whose values are comparable only within one run of the program.
  out.reply = Json{{"page_id", "customer.details"},
                   {"selections", selections},
                   {"state", out.vouchers.empty() && opening == 0 ? "zero" : "available"},
                   {"opening", side(opening)},
                   {"closing", side(closing)},
                   {"debit", moneyText(debit)},
                   {"credit", moneyText(credit)},
                   {"months", std::move(monthList)},
                   {"chart", {{"max_value", moneyText(top)}, {"min_value", moneyText(0)}, {"points", std::move(points)}}},
                   {"groups", {{"debit", groupRows(0)}, {"credit", groupRows(1)}}},
                   {"data_fingerprint", "fp-" + std::to_string(std::hash<std::string>{}(print))}};
  return out;
}

// Works the customer's details out again for the same selection and checks the voucher against
// them, so a voucher opens only from the list it was shown in.
Json customerDetailsVoucher(pg_conn* conn, const Json& request, const cloud_standin::ReceivablesQuestionSwitches& faults,
                            BooksShelf* shelf) {
  const Details d = customerDetails(conn, request, shelf);
  const std::string voucher = textOf(request, "voucher_guid");
  // Checked before the voucher is looked up, so a voucher that has gone because the books changed
  // is answered as a change and not as not found.
  if (textOf(request, "data_fingerprint") != d.reply["data_fingerprint"].get<std::string>())
    throw IngestRefusalError(409, "receivables_changed", "The books changed while loading. Please try again.");
  if (!d.vouchers.count(voucher)) throw IngestRefusalError(404, "not_found", "This voucher is not the customer's in this period.");
  // The destination goes by base type: a voucher whose type is built on Sales opens as a bill, and
  // the rest open in the universal view.
  return Json{{"state", "available"},
              {"voucher_guid", faults.anotherDetailsVoucher ? voucher + "-other" : voucher},
              {"selections", d.reply["selections"]},
              {"destination", d.baseTypes.at(voucher) == "Sales" ? "sales.bill_snapshot" : "universal"}};
}

// Matches on the first two characters of the PIN. A PIN shorter than three is refused because
// receivablesByPlace reads the third character of one that matched.
const Town* townOf(const std::string& pin) {
  for (const Town& t : kTowns)
    if (pin.size() >= 3 && pin.compare(0, 2, t.prefix) == 0) return &t;
  return nullptr;
}

// Each ledger's mailing state and PIN as on the day: the latest detail applicable by then.
const char* const kMailingSql =
    "SELECT DISTINCT ON (row->>'ledger_guid') row->>'ledger_guid', coalesce(row->>'state', ''), coalesce(row->>'pincode', '')"
    " FROM books_stored($1, 'ledger_mailing_details')"
    "  WHERE coalesce(row->>'applicable_from', '') <= $2"
    " ORDER BY row->>'ledger_guid', row->>'applicable_from' DESC, id DESC";

// Places each customer with a balance under a state and a district, adding up as it goes, then
// orders both levels by money owed. The company comes under companyGuid in this request, so the
// check is made here and not through company.
Json receivablesByPlace(pg_conn* conn, const Json& request, BooksShelf* shelf) {
  const std::string c = textOf(request, "companyGuid"), asOn = calendarDayOf(request, "asOnDate");
  if (c.empty()) throw IngestRefusalError(400, "invalid_request", "companyGuid is required");
  const BooksLease lease = booksOf(shelf, conn, c, asOn);
  const Books& b = lease.books();
  std::map<std::string, std::pair<std::string, std::string>> mailing;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kMailingSql, {c, asOn}))
    mailing[r[0].value_or("")] = {r[1].value_or(""), r[2].value_or("")};
  // The same shape serves for a state and for a district: a state fills children, a district fills
  // customers.
  struct Place {
    std::string key, label;
    Paise owed = 0, credit = 0;
    int owing = 0, inCredit = 0;
    Json customers = Json::array();
    std::map<std::string, Place> children;
  };
  std::map<std::string, Place> states;
  Paise owed = 0, credits = 0;
  int owing = 0, inCredit = 0;
  bool unplaced = false;
  const std::vector<const Ledger*> debtors = b.ledgersUnder("Sundry Debtors");
  const std::map<std::string, Paise> closing = b.closings(debtors, asOn);
  for (const Ledger* l : debtors) {
    const Paise p = -closing.at(l->name);  // what the customer owes
    // Settled customers are left out before a place is made for them, so a state or district with
    // nothing but nil balances does not appear.
    if (p == 0) continue;
    const auto m = mailing.find(l->guid);
    const std::string stateName = m == mailing.end() ? "" : m->second.first, pin = m == mailing.end() ? "" : m->second.second;
    const Town* town = townOf(pin);
    const std::string stateLabel = stateName.empty() ? "State not recorded" : stateName;
    // The third digit picks one of the town's districts by its remainder on division by 3: for 4
    // that is 1, the second district.
    const std::string districtLabel = town ? town->districts[size_t(pin[2] - '0') % 3] : "District not recorded";
    // One customer without a mailing state or a known PIN is enough to make the reply partial,
    // provided he has a balance.
    unplaced = unplaced || stateName.empty() || !town;
    Place& st = states[stateLabel];
    // A missing state gets the fixed key unknown, while its label is the text shown to the reader.
    // The district's key starts with the state's, so unrecorded districts in different states do
    // not share one.
    st.key = stateName.empty() ? "unknown" : stateLabel;
    st.label = stateLabel;
    Place& d = st.children[districtLabel];
    d.key = st.key + "-" + districtLabel;
    d.label = districtLabel;
    // A conflict needs both a recorded state and a town found by PIN; with either missing there is
    // nothing to compare.
    Json row{{"ledger_guid", l->guid}, {"customer", l->name}, {"state_conflict", town && !stateName.empty() && stateName != town->state},
             {"side", p > 0 ? "owes" : "credit"}};
    if (town) row["city"] = districtLabel, row["city_label"] = "District";
    // The same amount goes to the state and to its district, so the districts of a state add up to
    // the state's own figures.
    for (Place* place : {&st, &d}) {
      if (p > 0) place->owed += p, ++place->owing;
      else place->credit += -p, ++place->inCredit;
    }
    if (p > 0) {
      row["amount"] = moneyText(p);
      owed += p;
      ++owing;
    } else {
      row["credit_amount"] = moneyText(-p);
      credits += -p;
      ++inCredit;
    }
    d.customers.push_back(std::move(row));
  }
  const auto placeJson = [](const Place& p) {
    return Json{{"key", p.key},          {"label", p.label},           {"owed", moneyText(p.owed)},         {"owed_exact", moneyText(p.owed)},
                {"customers_owing", p.owing}, {"customers_in_credit", p.inCredit}, {"credit", moneyText(p.credit)},
                {"credit_exact", moneyText(p.credit)}};
  };
  const auto byOwed = [](std::vector<const Place*>& v) {
    std::stable_sort(v.begin(), v.end(), [](const Place* a, const Place* c) { return a->owed != c->owed ? a->owed > c->owed : a->label < c->label; });
  };
  // These point into the states map, which is not changed from here on, so sorting the list moves
  // no places and copies no customers.
  std::vector<const Place*> ordered;
  for (const auto& [k, p] : states) ordered.push_back(&p);
  byOwed(ordered);
  Json list = Json::array();
  for (const Place* st : ordered) {
    Json j = placeJson(*st);
    std::vector<const Place*> ds;
    for (const auto& [k, d] : st->children) ds.push_back(&d);
    byOwed(ds);
    j["districts"] = Json::array();
    for (const Place* d : ds) {
      Json dj = placeJson(*d);
      dj["customers"] = d->customers;
      j["districts"].push_back(std::move(dj));
    }
    list.push_back(std::move(j));
  }
  // Zero is tested first, since with no balances there is nobody left to place. Credit balances
  // alone are enough to make the reply available or partial.
  return Json{{"state", owing == 0 && inCredit == 0 ? "zero" : unplaced ? "partial" : "available"},
              {"company_guid", c},
              {"as_on", asOn},
              {"totals", {{"total_owed", moneyText(owed)}, {"customers_owing", owing}, {"customers_in_credit", inCredit},
                          {"customer_credit_total", moneyText(credits)}}},
              {"presentation", {{"hero_label", "Customers owe us"},
                                {"basis", "Ledger closing balances including GST."},
                                {"place_basis", "A customer is placed by the state and PIN code of his mailing address."},
                                {"caveats", {"A PIN code that lies in another state is flagged on the customer."}},
                                {"states", {{"partial", "Some customers have no mailing state or PIN code."},
                                            {"zero", "No customer owes us anything on this date."}}}}},
              {"states", std::move(list)}};
}

const char* const kCashMeaning =
    "Money received from customers into cash or bank during the period. Credit notes, discounts, TDS and other "
    "non-cash adjustments are excluded.";

// Written as text straight from the shares, byte for byte the reply's JSON as the tree would be written: on
// the large books the evidence lists every receipt's customers, and building that tree, writing it and then
// freeing it took longer than working the shares out.
std::string customerCollectionsText(pg_conn* conn, const Json& request, const cloud_standin::ReceivablesQuestionSwitches& faults,
                                    BooksShelf* shelf) {
  const std::string c = company(request), from = calendarDayOf(request, "from_date"), to = calendarDayOf(request, "to_date");
  const BooksLease lease = booksOf(shelf, conn, c, to);
  const Books& b = lease.books();
  struct Customer {
    Paise paise = 0;
    std::vector<const Share*> shares;
  };
  // The customers and the evidence below point into this vector, so it must stay unchanged until
  // the text is written.
  const std::vector<Share> shares = b.receiptShares(from, to);
  std::map<std::string, Customer> byLedger;
  std::map<std::string, Paise> byMonth;
  // Vouchers in day order, each with its customers' shares.
  std::vector<std::pair<const Voucher*, std::vector<const Share*>>> evidence;
  std::size_t occurrences = 0;
  for (const Share& s : shares) {
    if (s.paise == 0) continue;
    Customer& got = byLedger[s.ledger];
    got.paise += s.paise;
    got.shares.push_back(&s);
    byMonth[s.voucher->day.substr(0, 6)] += s.paise;
    // Starts a new voucher when it differs from the last one, so the shares of one voucher must
    // stand next to each other. Shares of A, A and B give two entries, the first with two
    // customers.
    if (evidence.empty() || evidence.back().first != s.voucher) evidence.push_back({s.voucher, {}});
    evidence.back().second.push_back(&s);
    ++occurrences;
  }
  std::vector<std::pair<const Ledger*, const Customer*>> got;
  Paise total = 0;
  // A customer whose shares cancel out to zero is left out of the rows and the customer count. His
  // shares still stand in the months and in the evidence.
  for (const auto& [name, customer] : byLedger)
    if (customer.paise != 0) {
      got.push_back({&b.ledgers[b.byName.at(name)], &customer});
      total += customer.paise;
    }
  // A stable sort on the amount alone: customers with equal amounts keep the map's order, which is
  // by name.
  std::stable_sort(got.begin(), got.end(), [](const auto& a, const auto& x) { return a.second->paise > x.second->paise; });

  std::string out;
  // A rough size for the text, to spare the string repeated growth. It is no limit, and a longer
  // reply still fits.
  out.reserve(1024 + got.size() * 300 + occurrences * 420);
  JsonText t(out);
  // The company is repeated in each row, so it is quoted and escaped once here and then copied in
  // as raw text.
  std::string cText;
  JsonText(cText).text(c);
  // Opens an object and leaves it open; the caller adds its own fields and has to write the
  // closing brace.
  const auto companyHead = [&] {
    t.raw("{\"company_guid\":");
    t.raw(cText);
  };
  t.raw("{\"page_id\":\"receivables.customer_collections\",\"company_guid\":");
  t.raw(cText);
  t.raw(",\"from_date\":");
  t.text(from);
  t.raw(",\"to_date\":");
  t.text(to);
  t.raw(",\"months\":[");
  for (const auto& [month, p] : byMonth) {
    // The last character written tells whether this is the first item: right after the opening
    // bracket no comma is needed. Nothing may be written between the bracket and this test.
    if (out.back() != '[') t.raw(',');
    t.raw("{\"month\":");
    t.text(month);
    t.raw(",\"amount\":");
    t.text(moneyText(p));
    t.raw('}');
  }
  t.raw("],\"answer\":{\"selections\":");
  companyHead();
  t.raw("},\"current\":{\"from\":");
  t.text(from);
  t.raw(",\"to\":");
  t.text(to);
  t.raw("},\"export_rows\":[");
  for (const auto& [l, customer] : got) {
    if (out.back() != '[') t.raw(',');
    t.raw("{\"ledger_guid\":");
    t.text(l->guid);
    t.raw(",\"customer_name\":");
    t.text(l->name);
    t.raw(",\"company_guid\":");
    t.raw(cText);
    t.raw(",\"current\":{\"from\":");
    t.text(from);
    t.raw(",\"to\":");
    t.text(to);
    t.raw(",\"voucher_guids\":[");
    // Lists the vouchers behind the customer's amount, in the order their shares were gathered.
    for (const Share* s : customer->shares) {
      if (out.back() != '[') t.raw(',');
      t.text(s->voucher->key);
    }
    t.raw("]},\"state\":\"available\",\"amount\":");
    t.text(moneyText(customer->paise));
    t.raw('}');
  }
  t.raw("],\"evidence_vouchers\":[");
  // The voucher's guid is passed apart from the voucher, so that a fault can put another guid
  // there while the date, number and type remain those of the real voucher.
  const auto occurrence = [&](const Voucher& v, const Share& s, std::string_view voucherGuid) {
    companyHead();
    t.raw(",\"voucher_guid\":");
    t.text(voucherGuid);
    t.raw(",\"ledger_guid\":");
    t.text(b.ledgers[b.byName.at(s.ledger)].guid);
    t.raw(",\"customer_name\":");
    t.text(s.ledger);
    t.raw(",\"date\":");
    t.text(v.day);
    t.raw(",\"state\":\"available\",\"received_amount\":");
    t.text(moneyText(s.paise));
    t.raw(",\"voucher_number\":");
    t.text(v.number);
    t.raw(",\"voucher_type\":");
    t.text(v.type);
    t.raw('}');
  };
  for (std::size_t i = 0; i < evidence.size(); ++i) {
    const Voucher* const v = evidence[i].first;
    const std::vector<const Share*>& parts = evidence[i].second;
    const bool first = i == 0;
    if (!first) t.raw(',');
    companyHead();
    t.raw(",\"voucher_guid\":");
    t.text(v->key);
    t.raw(",\"customer_occurrences\":[");
    for (const Share* s : parts) {
      if (out.back() != '[') t.raw(',');
      // The faults: the first voucher's first customer named with another voucher, or listed twice.
      occurrence(*v, *s, first && s == parts.front() && faults.anotherVoucher ? std::string_view("another-voucher") : v->key);
    }
    // The second listing changes neither the customer's amount nor the total, so the evidence then
    // disagrees with them.
    if (first && faults.receiptTwice) {
      t.raw(',');
      occurrence(*v, *parts.front(), v->key);
    }
    t.raw("]}");
  }
  t.raw("],\"metadata\":{\"cash_meaning\":");
  t.text(std::string_view(kCashMeaning));
  t.raw("},\"state\":\"available\",\"amount\":");
  t.text(moneyText(total));
  t.raw(",\"customer_count\":");
  t.integer(std::int64_t(got.size()));
  // Closes the answer object; what follows belongs to the page around it.
  t.raw('}');
  // A month that was sent is echoed as it came and does not narrow the figures. When none was sent
  // the field is left out, unless the fault adds the first month of the period.
  if (const Json* month = json::present(request, "selected_month")) {
    t.raw(",\"selected_month\":");
    t.value(*month);
  } else if (faults.echoUnsentMonth) {
    t.raw(",\"selected_month\":");
    t.text(from.substr(0, 6));
  }
  t.raw('}');
  return out;
}

// Customers paying slower or faster: per customer, the whole days from each bill to its full payment for
// bills fully paid in the period, oldest payment first; the last `sample_size` bills are the recent group
// and the `sample_size` before them the earlier one. Fewer than twice that many paid bills: unknown.
Json payingSpeed(pg_conn* conn, const Json& request, bool faster, const cloud_standin::ReceivablesQuestionSwitches& faults,
                 BooksShelf* shelf, const BillBookOf& namedBills) {
  // Takes the customers' bills from a bill book, measures how long each took to be paid and
  // compares two groups of equal size. The same code serves both questions, with faster choosing
  // the test and the wording.
  const std::string c = company(request), from = calendarDayOf(request, "from_date"), to = calendarDayOf(request, "to_date");
  if (from > to) throw IngestRefusalError(400, "invalid_request", "from_date must not be after to_date");
  // Two bills a group when nothing is sent. The lower limit also keeps the mean below from
  // dividing by zero.
  const std::int64_t sample = json::integer(request, "sample_size").value_or(2);
  if (sample < 1 || sample > 50) throw IngestRefusalError(400, "invalid_request", "sample_size must be 1 to 50");
  const std::string direction = faster ? "faster" : "slower";
  // Without a shelf the bill book is read on a side connection while the books are read here: one after
  // the other they were most of a first read.
  std::future<cloud_standin::BillBook> billsAside;
  // Used only when neither a shelf nor a lender of bills was given. The company and the day are
  // captured by copy, so the side read does not depend on this function's own variables.
  if (!shelf && !namedBills)
    billsAside = stored_rows::readAside(conn, [c, to](pg_conn* side) { return cloud_standin::BillBook::readAtOnce(side, c, to, {}, false); });
  BooksLease lease = booksOf(shelf, conn, c, to);
  const Books& b = lease.books();
  const std::vector<const Ledger*> debtors = b.ledgersUnder("Sundry Debtors");
  const std::map<std::string, Paise> closing = b.closings(debtors, to);
  // Only money naming a bill pays it, as the bill references read.
  if (billsAside.valid()) lease.held->bills = std::make_shared<const cloud_standin::BillBook>(billsAside.get());
  // Bills already held with the books are kept in preference to asking for them again. What is set
  // here stays in the holder, so a later lease of the same books finds it; the lease's lock covers
  // the change.
  if (!lease.held->bills && namedBills) lease.held->bills = namedBills();
  const cloud_standin::BillBook& book = lease.bills(conn, c, to);
  struct Found {
    const Ledger* ledger;
    std::int64_t earlier, recent;
  };
  std::vector<Found> found;
  std::int64_t assessed = 0, unknown = 0;
  // Rounds in whole numbers by doubling: 10 and 11 days sum to 21, and (42 + 2) / 4 gives 11 for a
  // mean of 10.5. The range must not be empty.
  const auto mean = [](const std::vector<std::int64_t>& d, size_t begin, size_t end) {
    std::int64_t sum = 0;
    for (size_t i = begin; i < end; ++i) sum += d[i];
    const std::int64_t n = std::int64_t(end - begin);
    return (2 * sum + n) / (2 * n);  // whole days, half up (days are never negative)
  };
  for (const Ledger* l : debtors) {
    std::vector<std::pair<std::string, std::int64_t>> paid;  // (paid on, days)
    for (const cloud_standin::BookBill* bill : book.billsOf(l->name)) {
      // Only debit bills raised within the books are timed; credit bills and opening bills are
      // passed over.
      if (!bill->debit || bill->opening) continue;
      const std::string on = bill->paidOn();
      // An empty day means the bill is not fully paid. The payment has to fall in the period, but
      // the bill itself may be dated before it.
      if (on.empty() || on < from || on > to) continue;
      // The sort text is the day paid, then the bill's date, then its name, so bills paid on one
      // day have a settled order and the groups do not vary. A bill paid before its own date
      // counts as 0 days.
      paid.push_back({on + bill->date + bill->name, std::max<std::int64_t>(0, cloud_standin::daysBetween(bill->date, on))});
    }
    if (std::int64_t(paid.size()) < 2 * sample) {
      ++unknown;
      continue;
    }
    std::sort(paid.begin(), paid.end());
    std::vector<std::int64_t> days;
    for (const auto& p : paid) days.push_back(p.second);
    ++assessed;
    const size_t n = days.size(), s = size_t(sample);
    // With a sample of 2 and days of 90, 30, 20, 40, 50 in order of payment, the earlier group is
    // 30 and 20, mean 25, and the recent one is 40 and 50, mean 45. The 90 is older than both
    // groups and is not used.
    const std::int64_t earlier = mean(days, n - 2 * s, n - s), recent = mean(days, n - s, n);
    // Compares the rounded means strictly, so a customer whose means come out equal counts as
    // assessed but is in neither answer.
    if (faster ? recent < earlier : recent > earlier) found.push_back({l, earlier, recent});
  }
  // The largest change comes first in either direction, and equal changes go by name.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& x) {
    const std::int64_t da = std::abs(a.recent - a.earlier), dx = std::abs(x.recent - x.earlier);
    return da != dx ? da > dx : a.ledger->name < x.ledger->name;
  });
  Json rows = Json::array();
  for (const Found& f : found) {
    // The closing is negative for a customer who owes, so the sign is turned to show the debt as a
    // plain amount. The drill carries the same company and period, so the details opened from the
    // row cover the days used here.
    Json row{{"company_guid", c}, {"ledger_guid", f.ledger->guid}, {"customer", f.ledger->name},
             {"shift", faster ? "improved" : "worsened"}, {"earlier_days", f.earlier}, {"recent_days", f.recent},
             {"sample_size", sample}, {"amount", moneyText(-closing.at(f.ledger->name))},
             {"drill", {{"company_guid", c}, {"ledger_guid", f.ledger->guid}, {"from_date", from}, {"to_date", to}}}};
    if (faster) row["days_faster"] = f.earlier - f.recent;
    else row["headline"] = "Now takes " + std::to_string(f.recent - f.earlier) + " days longer to pay";
    rows.push_back(std::move(row));
  }
  // The fault touches the stated count alone, so it no longer matches the number of rows.
  const std::int64_t count = std::int64_t(rows.size()) + (faults.countOffByOne ? 1 : 0);
  Json reply{{"page_id", "receivables.customers_paying_" + direction},
             {"selection", {{"company_guid", c}, {"from_date", from}, {"to_date", to}}},
             {"as_on", to}};
  // Having no customers at all is kept apart from having none who changed: the first is
  // unavailable with a reason, the second is zero with its counts.
  if (debtors.empty()) {
    reply["state"] = "unavailable";
    reply["reason"] = "These books have no customers under Sundry Debtors.";
    reply["rows"] = Json::array();
    return reply;
  }
  reply["state"] = rows.empty() ? "zero" : "available";
  reply[direction + "_count"] = count;
  reply["assessed_count"] = assessed;
  reply["unknown_count"] = unknown;
  reply["customer_count"] = assessed + unknown;
  reply["rows"] = std::move(rows);
  reply["field_info"] = {
      {"groups", "For each customer, the bills fully paid in the period are taken in the order they were paid: the last " +
                     std::to_string(sample) + " form the recent group and the " + std::to_string(sample) +
                     " before them the earlier group."},
      {"days", "Days to pay are counted from the bill date to the day the last of the bill was paid, averaged over "
               "the group and rounded to whole days."},
      {"unknown", "Customers with fewer than " + std::to_string(2 * sample) +
                      " bills paid in the period need more payment history and are not compared."},
      {"balance", "The balance is the customer's ledger closing on the last day, including GST."}};
  return reply;
}

}  // namespace receivables_rows

namespace cloud_standin {

namespace rr = receivables_rows;

// What the home's answers have in common: one shelf, so that answers about the same company and
// day read the books once, and a lender of bills.
struct HomeAnswersShared {
  rr::BooksShelf shelf;
  rr::BillBookOf namedBills;
};

std::shared_ptr<HomeAnswersShared> homeAnswersShared(std::function<std::shared_ptr<const BillBook>()> namedBills,
                                                     const std::string& company,
                                                     std::function<std::shared_ptr<const stored_rows::HeldRows>()> everyVoucher) {
  auto shared = std::make_shared<HomeAnswersShared>();
  shared->namedBills = std::move(namedBills);
  // The company and the lender are set together, because the shelf compares the company before it
  // hands the lender to a read of the books.
  if (everyVoucher) {
    shared->shelf.lentCompany = company;
    shared->shelf.lentVouchers = std::move(everyVoucher);
  }
  return shared;
}

// Runs with no faults switched on. Without the shared state it passes no shelf, and the books are
// read for this answer alone.
std::string customerCollectionsAnswerText(pg_conn* conn, const Json& request, HomeAnswersShared* shared) {
  return rr::customerCollectionsText(conn, request, {}, shared ? &shared->shelf : nullptr);
}
Json payingSlowerAnswer(pg_conn* conn, const Json& request, HomeAnswersShared* shared) {
  // Without the shared state there is neither a shelf nor a lender of bills, which is the case in
  // which payingSpeed reads the bills on a side connection.
  return shared ? rr::payingSpeed(conn, request, false, {}, &shared->shelf, shared->namedBills) : rr::payingSpeed(conn, request, false, {});
}

void registerReceivablesQuestionRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                       std::shared_ptr<ReceivablesQuestionSwitches> switches) {
  // The index is made before the routes are added, and only where there is a store to make it in.
  if (cloud->store)
    stored_rows::makeIndexes(cloud->store->connection(), {&stored_rows::kVoucherLineAmountsIndexSql, 1}, "receivables books index");
  // One mutex guards the switches for the routes below. The handlers hold it by shared pointer, so
  // it lives on after this function returns.
  auto mutex = std::make_shared<std::mutex>();
  // Shared by the customer routes, so moving from one of these answers to another for the same
  // company and last day can use the books already read.
  auto shelf = std::make_shared<rr::BooksShelf>();
  // The prepared receivables answers' fault: the books changed while the answer loaded.
  const auto booksChanged = [switches, mutex] {
    std::lock_guard lock(*mutex);
    // Counts down one refusal for each call: set to 2, the next two asks are refused and the third
    // is answered.
    if (switches->booksChanged <= 0) return;
    --switches->booksChanged;
    throw IngestRefusalError(409, "receivables_changed", "The books changed while loading. Please try again.");
  };
  const auto add = [&](const char* name, std::function<Json(pg_conn*, const Json&)> call) {
    addCompanyReadRoute(standin, cloud, {name, "company_guid", true}, std::move(call));
  };
  add("getFinalDebtorsGroup", [switches, mutex, shelf](pg_conn* c, const Json& q) {
    ReceivablesQuestionSwitches faults;
    {
      // The switches are copied under the lock and the answer works from its copy, so a slow read
      // does not hold up the others and a change midway does not reach it.
      std::lock_guard lock(*mutex);
      faults = *switches;
    }
    return rr::debtorsGroup(c, q, faults, shelf.get());
  });
  // Added without the helper, because this request names its company field companyGuid.
  addCompanyReadRoute(standin, cloud, {"getFinalReceivablesByPlace", "companyGuid", true},
                      [shelf](pg_conn* c, const Json& q) { return rr::receivablesByPlace(c, q, shelf.get()); });
  // Only the reply is sent; the voucher keys and base types beside it serve the voucher route.
  add("getFinalCustomerDetails", [shelf](pg_conn* c, const Json& q) { return rr::customerDetails(c, q, shelf.get()).reply; });
  add("getFinalCustomerDetailsVoucher", [switches, mutex, shelf](pg_conn* c, const Json& q) {
    ReceivablesQuestionSwitches faults;
    {
      std::lock_guard lock(*mutex);
      faults = *switches;
    }
    return rr::customerDetailsVoucher(c, q, faults, shelf.get());
  });
  // Registers both directions from one handler, each keeping its own value of faster.
  for (const bool faster : {false, true})
    add(faster ? "getFinalCustomersPayingFaster" : "getFinalCustomersPayingSlower", [switches, mutex, faster, shelf](pg_conn* c, const Json& q) {
      ReceivablesQuestionSwitches faults;
      {
        std::lock_guard lock(*mutex);
        faults = *switches;
      }
      return rr::payingSpeed(c, q, faster, faults, shelf.get());
    });
  add("getFinalCreditorsGroupSnapshot", &rr::creditorsGroup);
  add("getFinalCreditorMonths", &rr::creditorMonths);
  add("getFinalDutiesTaxGroupSnapshot", &rr::dutiesTaxGroup);
  addCompanyReadTextRoute(standin, cloud, {"getFinalCustomerCollections", "company_guid", true},
                          [switches, mutex, booksChanged, shelf](pg_conn* c, const Json& q) {
    // Comes before the switches are locked below: it takes the same mutex itself, and a std::mutex
    // must not be locked twice by one thread.
    booksChanged();
    ReceivablesQuestionSwitches faults;
    {
      std::lock_guard lock(*mutex);
      faults = *switches;
    }
    return rr::customerCollectionsText(c, q, faults, shelf.get());
  });
  // Answered as text: the collection priority's reply runs to 15 MB on large books, written as it is.
  addCompanyReadTextRoute(standin, cloud, {"getFinalBusinessQuestionExport", "company_guid", true},
                          [cloud, switches, mutex, booksChanged](pg_conn* c, const Json& q) {
    // Stands before the report is chosen, so the refusal applies to other areas' exports as well
    // as to the collection priority.
    booksChanged();
    // Other areas' exports under their report ids; what is left is the collection priority's.
    if (const auto it = cloud->businessExports.find(json::toStd(json::textOf(q, "report_id"))); it != cloud->businessExports.end())
      return it->second(c, q).dump();
    CollectionPrioritySwitches faults;
    {
      std::lock_guard lock(*mutex);
      // Only the priority's own part of the switches is copied, as the remaining ones have no
      // bearing on this answer.
      faults = switches->priority;
    }
    return collectionPriorityText(c, q, faults);
  });
}

}  // namespace cloud_standin
