/*
 * Answers read requests about one customer of the synced books, chiefly a snapshot made of many
 * sections and a voucher list for a period. A request is checked and turned into a Request first,
 * then one Customer is read up to the period's last day, and the section builders work from the
 * vouchers and ledgers it holds; only the receivables and the balance movement go back to the
 * connection. Amounts are whole paise seen from the customer's ledger: below zero is a debit (he
 * owes), above zero a credit. The vouchers must stand in day order, since pairing receipts,
 * finding the last sale and listing recent activity all depend on it.
 */
#include "standins/cloud/ingest/customer_snapshot_routes.h"
#include "standins/cloud/ingest/customer_snapshot_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/request_fields.h"
#include "core/reply_check.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

namespace customer_snapshot_rows {

std::string textOf(const Json& request, const char* key) { return json::toStd(json::textOf(request, key)); }

using request_fields::calendarDayOf;

// A field that is absent takes the fallback; one that is present but not a whole number from 1 to
// 100000 is refused with a 400 rather than clamped. The ceiling also keeps the small additions the
// callers make to a limit well inside an int.
int limitOf(const Json& request, const char* key, int fallback) {
  const Json* v = json::present(request, key);
  if (!v) return fallback;
  const std::optional<qint64> n = json::asInteger(*v);
  if (!n || *n < 1 || *n > 100000) throw IngestRefusalError(400, "invalid_request", std::string(key) + " must be a whole number from 1");
  return int(*n);
}

// Percent with one decimal, as text.
std::string percent(Paise part, Paise whole) {
  // A share of nothing is given as "0.0", which also keeps the division below from dividing by
  // zero.
  if (whole == 0) return "0.0";
  // Works in tenths of a percent and adds half the whole before dividing, because integer division
  // drops the remainder. For 2 of 3: (2000 + 1) / 3 = 667, so "66.7". A negative part takes the
  // half off instead, so -2 of 3 gives "-66.7".
  const Paise tenths = (part * 1000 + (part >= 0 ? whole / 2 : -whole / 2)) / whole;
  // The sign is written apart from the digits: -5 tenths divided by 10 is 0, and the minus of
  // "-0.5" would be lost.
  const Paise a = tenths < 0 ? -tenths : tenths;
  return (tenths < 0 ? "-" : "") + std::to_string(a / 10) + "." + std::to_string(a % 10);
}

// Every line of the counting vouchers to the day that carry a line of the customer, in day order.
const char* const kLinesSql =
    "SELECT v.key, v.row->>'date', coalesce(v.row->>'voucher_number', ''), coalesce(v.row->>'voucher_type', ''),"
    " v.base_type, coalesce(v.row->>'narration', ''), coalesce(v.row->>'party_ledger_name', ''), l.line_ledger,"
    " coalesce(l.line_paise, 0)::bigint::text"
    " FROM books_vouchers($1, '00000000', $3) v JOIN books_stored($1, 'voucher_ledger_entries') l"
    "  ON l.scope = v.key AND l.line_ledger IS NOT NULL"
    " WHERE v.counts AND v.key IN (SELECT m.scope FROM books_stored($1, 'voucher_ledger_entries') m"
    "  WHERE m.line_ledger = $2)"
    " ORDER BY v.row->>'date', v.id, l.id";

// The item lines of the same vouchers.
const char* const kItemsSql =
    "SELECT l.scope, coalesce(l.row->>'stock_item_name', ''), coalesce(l.row->>'billed_qty', l.row->>'actual_qty', ''),"
    " coalesce(l.row->>'rate', ''), l.row"
    " FROM books_stored($1, 'voucher_inventory_entries') l"
    "  WHERE l.scope IN (SELECT m.scope FROM books_stored($1, 'voucher_ledger_entries') m"
    "   WHERE m.line_ledger = $2)"
    " ORDER BY l.id";

// True when the parent group lies under any of the three groups that hold cash or bank ledgers.
// Overdraft accounts are asked for by name because Tally keeps that group under loans, not under
// Bank Accounts.
bool moneyGroup(const books_model::Books& m, const std::string& parent) {
  return m.under(parent, "Cash-in-Hand") || m.under(parent, "Bank Accounts") || m.under(parent, "Bank OD A/c");
}

// How a later voucher undid a receipt, or empty.
std::string undoneBy(const Voucher& v, bool touchesMoney) {
  // Lower-cased so that "CHEQUE RETURNED" and "Cheque bounced" both match the words looked for.
  const QString n = QString::fromStdString(v.narration).toLower();
  // The narration is tested before the voucher's base type, so a Journal that speaks of a returned
  // cheque is a cheque_return and not a plain reversal.
  if (n.contains(QLatin1String("cheque")) && (n.contains(QLatin1String("return")) || n.contains(QLatin1String("bounce"))))
    return "cheque_return";
  if (v.base == "Journal") return "reversal";
  // A Payment is a refund only when it touches a cash or bank ledger; otherwise the result is
  // empty and receiptsOf does not pair it with a receipt.
  if (v.base == "Payment" && touchesMoney) return "refund";
  return {};
}

// Splits the customer's cash and bank vouchers into those that count as received and those a later
// voucher undid. The first pass pairs undoing vouchers with receipts, the second adds up what is
// left; they cannot be merged, as a receipt comes before the voucher that undoes it. The result
// points into c.vouchers, so the Customer must outlive it.
Receipts receiptsOf(const Customer& c, const std::string& from, const std::string& to) {
  Receipts out;
  std::set<const Voucher*> taken, undoers;
  for (size_t i = 0; i < c.vouchers.size(); ++i) {
    const Voucher& u = c.vouchers[i];
    // Only a debit to the customer can undo a receipt, because a receipt credits him.
    if (u.mine >= 0) continue;
    const std::string kind = undoneBy(u, c.moneyVoucher(u));
    if (kind.empty()) continue;
    // Walks back from the voucher just before this one, so the nearest earlier receipt is taken
    // first. Testing j-- > 0 lets the unsigned index reach 0 and stop without wrapping round.
    for (size_t j = i; j-- > 0;) {
      const Voucher& r = c.vouchers[j];
      // The amounts must match to the paisa, and a receipt can be undone once. With receipts of
      // 5,000 on 1 and 10 April, a bounce of 5,000 on 12 April takes the one of 10 April, and a
      // second bounce takes the one of 1 April.
      if (r.mine == -u.mine && c.moneyVoucher(r) && !taken.count(&r)) {
        taken.insert(&r);
        undoers.insert(&u);
        // The pair is marked even when the receipt lies before the period, and only the listing
        // asks for its day. A receipt of 28 March undone on 3 April thus leaves April's sum
        // untouched, instead of the undoing voucher lowering it.
        if (r.day >= from && r.day <= to) out.undone.push_back({&r, &u, kind});
        break;
      }
    }
  }
  for (const Voucher& v : c.vouchers) {
    // A cash or bank debit that found no matching receipt is in neither set, so it stays counted
    // and lowers the amount.
    if (v.day < from || v.day > to || !c.moneyVoucher(v) || taken.count(&v) || undoers.count(&v)) continue;
    out.counted.push_back(&v);
    out.amount += v.mine;
  }
  return out;
}

// The numbers and unit of a quantity text ("12 Nos", "2.5 Kgs").
std::pair<double, std::string> quantityOf(const std::string& text) {
  // Cuts at the first space: "1,200 Nos" gives 1200 and "Nos". Without a space the whole text is
  // read as the number and the unit is empty; a number that cannot be read counts as 0 and keeps
  // its unit.
  const QString t = QString::fromStdString(text).trimmed();
  const qsizetype space = t.indexOf(QLatin1Char(' '));
  bool ok = false;
  QString number = space < 0 ? t : t.left(space);
  const double n = number.remove(QLatin1Char(',')).toDouble(&ok);
  return {ok ? n : 0, space < 0 ? std::string() : t.mid(space + 1).trimmed().toStdString()};
}

// Turns the stored day form into a readable one: "20240401" and "20240430" give "1 Apr 2024 to 30
// Apr 2024".
std::string periodLabel(const std::string& from, const std::string& to) {
  const auto d = [](const std::string& s) {
    return QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyyMMdd")).toString(QStringLiteral("d MMM yyyy")).toStdString();
  };
  return d(from) + " to " + d(to);
}

// Checks the request and gathers its fields before any row is read; the first failing field
// decides the refusal. The selections built here are what the sections echo, so a field added to
// the question has to be added to them too.
Request requestOf(const Json& q) {
  Request r;
  r.company = textOf(q, "company_guid");
  if (r.company.empty()) throw IngestRefusalError(400, "invalid_request", "company_guid is required");
  r.guid = textOf(q, "ledger_guid");
  if (r.guid.empty()) throw IngestRefusalError(400, "invalid_request", "ledger_guid is required");
  r.from = calendarDayOf(q, "from_date");
  r.to = calendarDayOf(q, "to_date");
  // The days are year-month-day texts of equal length, so comparing texts compares dates. Equal
  // days pass and make a period of one day.
  if (r.from > r.to) throw IngestRefusalError(400, "invalid_request", "from_date is after to_date");
  r.selections = {{"company_guid", r.company}, {"ledger_guid", r.guid}, {"from_date", r.from}, {"to_date", r.to}};
  // One comparison day being present is enough for both to be read. With neither, compareFrom
  // stays empty, and that is how comparisonOf knows to work out the earlier period itself.
  if (json::present(q, "compare_from_date") || json::present(q, "compare_to_date")) {
    r.compareFrom = calendarDayOf(q, "compare_from_date");
    r.compareTo = calendarDayOf(q, "compare_to_date");
    r.selections["compare_from_date"] = r.compareFrom;
    r.selections["compare_to_date"] = r.compareTo;
  }
  r.activityLimit = limitOf(q, "activity_limit", 2);
  r.itemLimit = limitOf(q, "item_limit", 2);
  // A value that cannot be read as true or false counts as false and is not refused.
  if (const Json* b = json::present(q, "load_balance_movement")) r.loadMovement = json::asBool(*b).value_or(false);
  return r;
}

// Keeps the digits 0 to 9 and drops spaces, plus signs and dashes: "+91 98765 43210" gives
// "919876543210". It serves to judge the length of a phone number, while the number sent stays as
// recorded.
std::string digitsOf(const std::string& s) {
  std::string out;
  for (char ch : s)
    if (ch >= '0' && ch <= '9') out += ch;
  return out;
}

// Builds the customer's card from his ledger row. It reads c.me without a test, so the caller must
// have made sure the customer was found.
Json identityOf(const Customer& c, const Request& q) {
  const Json& row = c.me->row;
  const auto t = [&](const char* key) { return stored_rows::text(row, key); };
  // The address as the books keep it: a list of lines (or one text); the town is its last line.
  std::vector<std::string> lines;
  if (const auto it = row.find("mailing_address"); it != row.end() && it->is_array()) {
    for (const Json& line : *it)
      if (line.is_string() && !line.get<std::string>().empty()) lines.push_back(line.get<std::string>());
  } else if (!t("mailing_address").empty()) {
    lines.push_back(t("mailing_address"));
  }
  std::string address;
  for (const std::string& line : lines) address += (address.empty() ? "" : ", ") + line;
  Json location{{"full_address", address}, {"pincode", t("mailing_pincode")}, {"state", t("mailing_state")}};
  // A lone line may be a street as well as a town, so a city is named only when there are at least
  // two lines.
  if (lines.size() > 1) {
    location["city"] = lines.back();
    location["city_label"] = "City";
  }
  const std::string mobile = t("ledger_mobile"), isd = t("ledger_country_isd_code");
  // Makes the same object for the call and the WhatsApp button. Fewer than seven digits is too
  // short to dial, and the flag then asks for a contact to be chosen.
  const auto action = [&] {
    Json a{{"number", mobile}, {"isd_code", isd}};
    if (mobile.empty() || digitsOf(mobile).size() < 7) a["requires_contact_selection"] = true;
    return a;
  };
  // The party's own GSTIN field comes first and the general one fills in when it is empty;
  // supplierActivityOf reads the two in the same order.
  std::string gstin = t("party_gstin");
  if (gstin.empty()) gstin = t("gstin");
  return Json{{"state", "available"},
              {"selections", q.selections},
              {"company_guid", q.company},
              {"ledger_guid", q.guid},
              {"customer", c.me->name},
              {"name", c.me->name},
              {"location", std::move(location)},
              {"gstin", gstin},
              {"contact", {{"person", t("ledger_contact")}, {"mobile", mobile}, {"landline", t("ledger_phone")}, {"email", t("email")}}},
              {"actions", {{"call", action()}, {"whatsapp", action()}}}};
}

// The common head of a section. The selections are copied, so a section can change its own echo,
// as comparisonOf does, without touching the others. A null basis leaves that key out.
Json sectionOf(const Request& q, const char* basis, const char* state) {
  Json s{{"selections", q.selections}, {"company_guid", q.company}, {"ledger_guid", q.guid}, {"state", state}};
  if (basis) s["basis"] = basis;
  return s;
}

// The rows listed are exactly the vouchers added up, so their figures sum to the amount. A voucher
// in the period with no sales value for this customer, such as a receipt, is left out of both.
Json netSalesOf(const Customer& c, const Request& q) {
  Json rows = Json::array();
  Paise sum = 0;
  for (const Voucher& v : c.vouchers) {
    if (v.day < q.from || v.day > q.to) continue;
    const Paise p = c.salesOf(v);
    if (p == 0) continue;
    sum += p;
    rows.push_back({{"voucher_guid", v.key}, {"voucher_type", v.type}, {"voucher_number", v.number}, {"date", v.day},
                    {"net_sales", moneyText(p)}});
  }
  Json s = sectionOf(q, "net_sales_excluding_gst", "available");
  s["amount"] = moneyText(sum);
  s["vouchers"] = std::move(rows);
  s["field_info"] = {{"amount", "Sales Accounts lines of this customer's bills, less credit notes, before GST."}};
  return s;
}

Json receiptsSection(const Customer& c, const Request& q) {
  const Receipts r = receiptsOf(c, q.from, q.to);
  Json s = sectionOf(q, "cash_bank_received_excluding_internal_transfers", "available");
  s["amount"] = moneyText(r.amount);  // received: a credit to him
  // The counted receipts as the month drill walks them: the cash and bank ledgers they came into, each one's
  // months (newest first), each month's vouchers. A voucher stands under the first cash or bank ledger it names.
  struct ReceivedMonth {
    Paise credit = 0, debit = 0;
    Json rows = Json::array();
  };
  struct ReceivedInto {
    Paise credit = 0, debit = 0;
    std::size_t count = 0;
    // The key is year and month, "202404", so reversing the text order puts the newest month
    // first.
    std::map<std::string, ReceivedMonth, std::greater<>> months;
  };
  std::map<std::string, ReceivedInto> into;
  for (const Voucher* v : r.counted) {
    // The distinct cash and bank ledgers of the voucher, in line order. The voucher goes under the
    // first alone: a receipt of 1,000 split into 600 cash and 400 bank is then counted once, with
    // its full 1,000, and the row still names both ledgers.
    std::vector<std::string> cashBank;
    for (const Line& l : v->lines)
      if (c.moneyLedger(l.ledger) && std::find(cashBank.begin(), cashBank.end(), l.ledger) == cashBank.end()) cashBank.push_back(l.ledger);
    if (cashBank.empty()) continue;
    ReceivedInto& party = into[cashBank.front()];
    ReceivedMonth& m = party.months[v->day.substr(0, 6)];
    (v->mine >= 0 ? party.credit : party.debit) += v->mine >= 0 ? v->mine : -v->mine;
    (v->mine >= 0 ? m.credit : m.debit) += v->mine >= 0 ? v->mine : -v->mine;
    ++party.count;
    m.rows.push_back({{"key", v->key}, {"voucher_guid", v->key}, {"voucher_type", v->type}, {"voucher_number", v->number},
                      {"voucher_date", v->day}, {"counter_ledger_names", cashBank}, {"signed_amount", moneyText(v->mine)}});
  }
  Json groups = Json::array();
  for (auto& [name, party] : into) {
    Json months = Json::array();
    for (auto& [month, m] : party.months) {
      const QDate first = QDate::fromString(QString::fromStdString(month + "01"), QStringLiteral("yyyyMMdd"));
      // Counted before the rows are moved into the month's object, as a moved-from array no longer
      // tells how many it held.
      const std::size_t count = m.rows.size();
      months.push_back({{"key", name + "/" + month}, {"label", first.toString(QStringLiteral("MMM yyyy")).toStdString()},
                        {"voucher_count", count}, {"credit", moneyText(m.credit)}, {"debit", moneyText(m.debit)},
                        {"has_credit", m.credit != 0}, {"has_debit", m.debit != 0}, {"rows", std::move(m.rows)}});
    }
    groups.push_back({{"key", name}, {"label", name}, {"voucher_count", party.count}, {"credit", moneyText(party.credit)},
                      {"debit", moneyText(party.debit)}, {"has_credit", party.credit != 0}, {"has_debit", party.debit != 0},
                      {"months", std::move(months)}});
  }
  s["groups"] = std::move(groups);
  Json byKind = Json::object(), entries = Json::array();
  Paise left = 0;
  for (const Undone& u : r.undone) {
    // Adds the undone receipts alone, not the vouchers that undid them: a receipt of 5,000 that
    // bounced adds 5,000 here, not zero. None of this is in the section's amount.
    left += u.receipt->mine;
    // A kind met for the first time starts from 0, so kinds that did not occur have no key.
    byKind[u.kind] = byKind.value(u.kind, 0) + 1;
    entries.push_back({{"receipt_number", u.receipt->number}, {"receipt_date", u.receipt->day},
                       {"amount", moneyText(u.receipt->mine)}, {"voucher_guid", u.receipt->key}, {"kind", u.kind},
                       {"payment_type", u.by->type}, {"payment_number", u.by->number}, {"payment_date", u.by->day},
                       {"payment_narration", u.by->narration}, {"payment_guid", u.by->key},
                       {"payments", Json::array({{{"type", u.by->type}, {"number", u.by->number}, {"date", u.by->day}, {"guid", u.by->key}}})}});
  }
  const std::size_t n = entries.size();
  s["not_counted"] = {{"amount", moneyText(left)}, {"count", n}, {"by_kind", std::move(byKind)}, {"entries", std::move(entries)}};
  return s;
}

// The amount and raw keep the books' sign, while display_amount drops it and leaves the side to
// direction. A closing of -12,500 shows 12,500 with "Dr"; a balance of zero has an empty
// direction.
Json closingOf(const Customer& c, const Request& q) {
  const Paise p = c.closing(q.to);
  Json s = sectionOf(q, "ledger_closing_as_on", "available");
  s["amount"] = moneyText(p);
  s["display_amount"] = moneyText(p < 0 ? -p : p);
  s["raw"] = moneyText(p);
  s["direction"] = p < 0 ? "Dr" : p > 0 ? "Cr" : "";
  return s;
}

// A bill falls due its credit days after its date: 30 days on a bill of 1 April gives 1 May.
// Without a credit period above zero it is due on its own date.
std::string dueDay(const cloud_standin::BookBill& bill) {
  const int days = cloud_standin::creditDays(bill.creditPeriod);
  return days > 0 ? cloud_standin::addDays(bill.date, days) : bill.date;
}

// Adds up the customer's overdue bills and finds how long he usually takes to pay. A bill is
// overdue when it is a debit, has something left to pay and fell due before the last day of the
// period; one due on that very day is not counted.
Json receivablesOf(pg_conn* conn, const Customer& c, const Request& q) {
  const cloud_standin::BillBook book = cloud_standin::BillBook::read(conn, q.company, q.to, c.me->name);
  Paise overdue = 0;
  for (const cloud_standin::BookBill* bill : book.billsOf(c.me->name))
    if (bill->debit && bill->remaining() > 0 && dueDay(*bill) < q.to) overdue += bill->remaining();
  const Json scope{{"company_guid", q.company}, {"ledger_guid", q.guid}, {"as_on", q.to}};
  Json r{{"company_guid", q.company}, {"ledger_guid", q.guid}, {"state", "available"}, {"scope", scope}};
  Json o = scope;
  o["state"] = "available";
  o["basis_label"] = "open bills past their due date";
  o["amount"] = moneyText(overdue);
  r["overdue"] = std::move(o);
  // The habit: his own paid bills, else the books' median.
  std::vector<cloud_standin::BillJourneyBuilder> own =
      cloud_standin::BillJourneyBuilder::forLedger(conn, q.company, c.me->name, {q.to});
  // One day was asked for, so the first builder is the one wanted; front() needs the list not to
  // be empty.
  const cloud_standin::BillJourneyBuilder::Sample mine = own.front().sample(true, c.me->name);
  Json habit{{"habit_known", false}};
  // Stays 0 when the customer has a habit of his own, because the books as a whole are then not
  // sampled.
  std::int64_t bookSamples = 0;
  if (!mine.bills.empty()) {
    habit = {{"habit_known", true}, {"habit_source", "own"}, {"habit_days", mine.habitDays},
             {"habit_sample_count", mine.bills.size()}};
  } else {
    // Built only in this branch, so the sampling over all customers is spared when his own bills
    // answer. If the books have no sample either, habit_known stays false.
    const cloud_standin::BillJourneyBuilder all(conn, q.company, q.to);
    const cloud_standin::BillJourneyBuilder::Sample books = all.sample(true, {});
    bookSamples = std::int64_t(books.bills.size());
    if (!books.bills.empty())
      habit = {{"habit_known", true}, {"habit_source", "bookMedian"}, {"habit_days", books.habitDays},
               {"habit_sample_count", 0}};
  }
  r["payment_habit"] = {{"company_guid", q.company}, {"ledger_guid", q.guid}, {"state", "available"},
                        {"totals", {{"selected_customer_habit", std::move(habit)}, {"book_sample_count", bookSamples}}}};
  return r;
}

// Sums the items on the customer's sales less those on his credit notes, by item name, and sends
// the largest by value. The voucher's party must be him, since a voucher that merely has a line on
// his ledger may belong to someone else.
Json topItemsOf(const Customer& c, const Request& q) {
  struct Sum {
    Paise paise = 0;
    std::map<std::string, double> units;
    std::string key;
  };
  std::map<std::string, Sum> items;
  Paise total = 0;
  for (const Voucher& v : c.vouchers) {
    if (v.day < q.from || v.day > q.to || v.party != c.me->name) continue;
    const int sign = v.base == "Sales" ? 1 : v.base == "Credit Note" ? -1 : 0;
    if (sign == 0) continue;
    for (const Item& it : v.items) {
      // The stored sign is dropped and the voucher's kind decides: items on a sale add, items on a
      // credit note take away, whichever sign the row carries. The quantity below follows the same
      // sign.
      const Paise p = sign * (it.paise < 0 ? -it.paise : it.paise);
      const auto [n, unit] = quantityOf(it.qty);
      Sum& s = items[it.name];
      s.key = it.key;
      s.paise += p;
      s.units[unit] += sign * n;
      total += p;
    }
  }
  // Points into the items map, which must not change from here on.
  std::vector<std::pair<std::string, const Sum*>> order;
  for (const auto& [name, s] : items) order.push_back({name, &s});
  // The map hands the names over in order and the sort is stable, so items of equal value stay in
  // name order and the list is the same each time.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second->paise > b.second->paise; });
  Json rows = Json::array();
  // Five rows more than asked are sent. With a limit of 2 and nine items, seven rows go out and
  // the continuation names 12; with seven items or fewer there is no continuation.
  const size_t held = std::min(order.size(), size_t(q.itemLimit) + 5);
  for (size_t i = 0; i < held; ++i) {
    const auto& [name, s] = order[i];
    Json row{{"name", name}, {"item_key", s->key}, {"value", moneyText(s->paise)}, {"share_pct", percent(s->paise, total)}};
    // Quantities in different units cannot be added, so 10 Nos and 2 Kgs are listed apart and the
    // row has no single quantity.
    if (s->units.size() > 1) {
      row["quantity_state"] = "mixed_recorded_units";
      Json units = Json::array();
      for (const auto& [unit, n] : s->units) units.push_back({{"quantity", n}, {"unit", unit}});
      row["quantity_units"] = std::move(units);
    } else if (!s->units.empty()) {
      row["quantity"] = s->units.begin()->second;
      row["primary_unit"] = s->units.begin()->first;
    }
    rows.push_back(std::move(row));
  }
  Json s = sectionOf(q, nullptr, items.empty() ? "no_activity" : "available");
  // The keys the catalogue's item drill for one customer takes: his ledger, the item's GUID.
  s["counterparty_key"] = "customer:" + c.me->guid;
  s["value_rows"] = std::move(rows);
  s["item_count"] = items.size();
  if (order.size() > held) s["continuation"] = {{"next_item_limit", q.itemLimit + 10}};
  return s;
}

// Splits the signed amount into two columns, the unused one being zero: -1,180 becomes a debit of
// 1,180 and a credit of 0.
Json entryOf(const Voucher& v, const std::string& company) {
  Json e{{"voucher_guid", v.key}, {"company_guid", company}, {"date", v.day},
         {"voucher_details", {{"voucher_type", v.type}, {"voucher_number", v.number}}}};
  e["debit"] = moneyText(v.mine < 0 ? -v.mine : 0);
  e["credit"] = moneyText(v.mine > 0 ? v.mine : 0);
  return e;
}

Json activityOf(const Customer& c, const Request& q) {
  // Five rows beyond the limit when held, so the page's next "Load more activity" has them in hand.
  const size_t sent = size_t(q.activityLimit) + 5;
  Json rows = Json::array();
  size_t held = 0;
  // Walks backwards to put the newest first. The period's first day is not asked about, so older
  // vouchers show when the period itself is quiet.
  for (auto it = c.vouchers.rbegin(); it != c.vouchers.rend(); ++it) {
    if (it->mine == 0) continue;
    if (rows.size() < sent) rows.push_back(entryOf(*it, q.company));
    // Counts on past the rows sent, because the total decides whether there is a continuation.
    ++held;
  }
  Json s = sectionOf(q, nullptr, held == 0 ? "no_activity" : "available");
  s["rows"] = std::move(rows);
  if (held > sent) s["continuation"] = {{"next_activity_limit", q.activityLimit + 10}};
  return s;
}

// Finds the customer's latest sale up to the last day of the period, which may lie well before the
// period begins. In day order the last match is the latest, so the loop simply overwrites what it
// found before.
Json lastSaleOf(const Customer& c, const Request& q) {
  const Voucher* last = nullptr;
  for (const Voucher& v : c.vouchers)
    if (v.day <= q.to && v.base == "Sales" && v.party == c.me->name) last = &v;
  if (!last) {
    Json s = sectionOf(q, nullptr, "no_sale_in_available_history");
    s["reason"] = "No sale is recorded in the available history.";
    return s;
  }
  Json s = sectionOf(q, nullptr, "available");
  s["voucher_guid"] = last->key;
  s["voucher_number"] = last->number;
  s["date"] = last->day;
  s["item_voucher"] = {{"voucher_type", last->type}};
  std::map<std::string, double> units;
  Json lines = Json::array();
  Paise itemsTotal = 0;
  std::set<std::string> names;
  for (const Item& it : last->items) {
    const Paise p = it.paise < 0 ? -it.paise : it.paise;
    itemsTotal += p;
    // A set, so an item billed on two lines of the same voucher counts as one item.
    names.insert(it.name);
    const auto [n, unit] = quantityOf(it.qty);
    units[unit] += n;
    lines.push_back({{"stock_item_name", it.name}, {"item_amount", moneyText(p)}, {"actual_qty", it.qty}, {"rate", it.rate}});
  }
  Json unitRows = Json::array();
  for (const auto& [unit, n] : units) unitRows.push_back({{"net_quantity", n}, {"unit", unit}});
  s["item_summary"] = {{"items", names.size()}, {"units", std::move(unitRows)}};
  s["item_lines"] = std::move(lines);
  const Paise sales = c.salesOf(*last);
  // What the sales ledgers hold beyond the item lines: sales of 1,050 with items of 1,000 leave
  // 50. It falls below zero when the items come to more than the sales.
  s["sales_accounts_less_items"] = moneyText(sales - itemsTotal);
  s["net_sales"] = moneyText(sales);
  // A sale debits the customer, so his amount is turned round to show the invoice as a positive
  // figure.
  s["bill"] = {{"invoice_value", moneyText(-last->mine)}};
  return s;
}

Json movementOf(pg_conn* conn, const Customer& c, const Request& q) {
  // Returns before the ledger story is read, so a request that did not ask for the movement does
  // not pay for that query.
  if (!q.loadMovement) return sectionOf(q, nullptr, "not_loaded");
  Json story = cloud_standin::ledgerStory(conn, q.company, c.me->name, q.from, q.to);
  Json s = sectionOf(q, nullptr, "available");
  // Signed the way the customer owes: a debit balance above zero.
  const Paise opening = c.closing(cloud_standin::addDays(q.from, -1)), closing = c.closing(q.to);
  s["opening_owes"] = moneyText(-opening);
  s["closing_owes"] = moneyText(-closing);
  if (story.contains("story_views")) s["story_views"] = story["story_views"];
  return s;
}

Json comparisonOf(const Customer& c, const Request& q) {
  std::string from = q.compareFrom, to = q.compareTo;
  // With no comparison asked for, 1 to 30 April gives 29 days between, so the earlier period ends
  // on 31 March and starts 29 days before that, on 2 March: thirty days again.
  if (from.empty()) {
    // The period of the same length just before.
    const std::int64_t days = cloud_standin::daysBetween(q.from, q.to);
    to = cloud_standin::addDays(q.from, -1);
    from = cloud_standin::addDays(to, -days);
  }
  Json s = sectionOf(q, nullptr, "available");
  // Written into this section's own echo, so the reader learns which earlier period was used even
  // when the request named none.
  s["selections"]["compare_from_date"] = from;
  s["selections"]["compare_to_date"] = to;
  const Paise now = c.netSales(q.from, q.to), before = c.netSales(from, to);
  s["headline"] = now > before ? "Sales are up on the earlier period." : now < before ? "Sales are down on the earlier period." : "Sales are level with the earlier period.";
  Json metrics = Json::array({{{"key", "change"}, {"value", moneyText(now - before)}}});
  // Left out when the earlier sales were zero, as no percentage exists then. Dividing by the size
  // of the earlier figure keeps the sign that of the change: from -200 to 100 is a change of 300,
  // given as "150.0".
  if (before != 0) metrics.push_back({{"key", "change_pct"}, {"value", percent(now - before, before < 0 ? -before : before)}});
  metrics.push_back({{"key", "prior_sales"}, {"value", moneyText(before)}});
  s["metrics"] = std::move(metrics);
  s["comparison_period_label"] = periodLabel(from, to);
  return s;
}

// The same party seen as a supplier: a creditor of his GSTIN, or purchases naming him.
Json supplierActivityOf(const Customer& c, const Request& q) {
  std::string gstin = stored_rows::text(c.me->row, "party_gstin");
  if (gstin.empty()) gstin = stored_rows::text(c.me->row, "gstin");
  std::string creditor;
  // Without a GSTIN the search is skipped, since an empty one would match every creditor that has
  // none recorded. When several creditors share it, the last one walked is named.
  if (!gstin.empty())
    for (const auto& [name, l] : c.ledgers)
      if (name != c.me->name && c.under(name, "Sundry Creditors") &&
          (stored_rows::text(l.row, "party_gstin") == gstin || stored_rows::text(l.row, "gstin") == gstin))
        creditor = name;
  bool purchases = false;
  for (const Voucher& v : c.vouchers) purchases = purchases || (v.base == "Purchase" && v.day >= q.from && v.day <= q.to);
  // Either sign is enough. When both are there, the text names the creditor and not the purchases.
  if (creditor.empty() && !purchases) return Json{{"state", "none"}};
  return Json{{"state", "observed"},
              {"label", "Also a supplier"},
              {"information", creditor.empty() ? "Purchases in this period name this customer."
                                               : "The books also hold " + creditor + " under Sundry Creditors with the same GSTIN."}};
}

Json snapshot(pg_conn* conn, const Json& request, const cloud_standin::CustomerSnapshotSwitches& sw) {
  const Request q = requestOf(request);
  Json reply{{"page_id", "customer.snapshot"}, {"selections", q.selections}};
  // Read once and shared by the sections, so their figures come from the same vouchers.
  const Customer c(conn, q.company, q.guid, q.to);
  // An unknown customer is still a normal reply, holding an identity section marked unavailable
  // and nothing else. The builders below use c.me, so this return has to come before them.
  if (!c.me || sw.identityUnavailable) {
    Json identity{{"state", "unavailable"}, {"reason", sw.identityUnavailable ? "" : "This customer is not in the synced books."}};
    reply["sections"] = {{"identity", std::move(identity)}};
    return reply;
  }
  Json sections{{"identity", identityOf(c, q)},
                {"net_sales", netSalesOf(c, q)},
                {"receipts", receiptsSection(c, q)},
                {"closing", closingOf(c, q)},
                {"receivables", receivablesOf(conn, c, q)},
                {"top_items", topItemsOf(c, q)},
                {"recent_activity", activityOf(c, q)},
                {"last_sale", lastSaleOf(c, q)},
                {"balance_movement", movementOf(conn, c, q)},
                {"sales_comparison", comparisonOf(c, q)},
                {"supplier_activity", supplierActivityOf(c, q)}};
  // The switches bend the finished sections, so one section can disagree with the reply it sits
  // in: here the closing echoes a day earlier than the other selections do.
  if (sw.sectionOfOtherPeriod) sections["closing"]["selections"]["to_date"] = cloud_standin::addDays(q.to, -1);
  if (sw.listSection) sections["top_items"] = Json::array();
  if (sw.sectionOfOtherCompany) sections["net_sales"]["company_guid"] = q.company + "-other";
  reply["sections"] = std::move(sections);
  // Where each focused figure lies and how a one-figure answer shows it.
  reply["presentation"] = {
      {"sections",
       {{"net_sales", {{"hero_field", "amount"}, {"information_field", "field_info"},
                       {"simple_answer", {{"basis", "Excluding GST · net of Credit Notes"}, {"money_role", "summary"}, {"date_basis", "period"}}}}},
        {"receipts", {{"hero_field", "amount"}, {"information_field", "field_info"},
                      {"simple_answer", {{"basis", "Cash/bank received · excludes TDS and non-cash settlements"}, {"money_role", "summary"}, {"date_basis", "period"}}}}},
        {"closing", {{"hero_field", "amount"}, {"direction_field", "direction"}, {"information_field", "field_info"},
                     {"simple_answer", {{"basis", "Ledger closing balance"}, {"money_role", "exact_ledger"}, {"date_basis", "as_on"}}}}}}}};
  return reply;
}

// Lists the vouchers of the period oldest first, with the balances at both ends, unlike the
// snapshot's recent activity, which runs newest first and looks back before the period.
Json ledger(pg_conn* conn, const Json& request) {
  const Request q = requestOf(request);
  // Read again with a fallback of 25, since the Request carries the snapshot's smaller one.
  const int limit = limitOf(request, "activity_limit", 25);
  const Customer c(conn, q.company, q.guid, q.to);
  Json reply{{"page_id", "customer.ledger"}, {"selections", q.selections},
             {"month_activity", {{"from_date", q.from}, {"to_date", q.to}}}};
  if (!c.me) {
    reply["sections"] = {{"entries", {{"state", "unavailable"}, {"reason", "This customer is not in the synced books."}, {"rows", Json::array()}}}};
    return reply;
  }
  Json rows = Json::array();
  Paise debits = 0, credits = 0;
  size_t held = 0;
  for (const Voucher& v : c.vouchers) {
    if (v.day < q.from || v.day > q.to || v.mine == 0) continue;
    (v.mine < 0 ? debits : credits) += v.mine < 0 ? -v.mine : v.mine;
    if (rows.size() < size_t(limit)) rows.push_back(entryOf(v, q.company));
    ++held;
  }
  Json entries{{"state", held == 0 ? "no_activity" : "available"}, {"debit_total", moneyText(debits)},
               {"credit_total", moneyText(credits)}, {"rows", std::move(rows)}};
  // No spare rows are sent here: 40 vouchers with a limit of 25 give 25 rows and a next limit of
  // 50.
  if (held > size_t(limit)) entries["continuation"] = {{"next_activity_limit", limit + 25}};
  reply["sections"] = {{"balance_movement", {{"opening_raw", moneyText(c.closing(cloud_standin::addDays(q.from, -1)))},
                                             {"closing_raw", moneyText(c.closing(q.to))}, {"reason", ""}}},
                       {"entries", std::move(entries)}};
  return reply;
}

}  // namespace customer_snapshot_rows

namespace cloud_standin {

// Ties the four operations to their builders, each needing a company_guid. The snapshot alone goes
// through a lambda, because it is the one that takes the switches.
void registerCustomerSnapshotRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                    std::shared_ptr<CustomerSnapshotSwitches> switches) {
  auto mutex = std::make_shared<std::mutex>();
  addCompanyReadRoute(standin, cloud, {"getFinalCustomerSnapshot", "company_guid", true},
                      [switches, mutex](pg_conn* conn, const Json& q) {
                        // The switches are read at each request through the shared pointer, not
                        // once at registration. Copying them lets the lock go before the database
                        // work begins, so slow reads do not hold one another up.
                        CustomerSnapshotSwitches sw;
                        {
                          std::lock_guard lock(*mutex);
                          sw = *switches;
                        }
                        return customer_snapshot_rows::snapshot(conn, q, sw);
                      });
  addCompanyReadRoute(standin, cloud, {"getFinalCustomerSnapshotLedger", "company_guid", true}, &customer_snapshot_rows::ledger);
  addCompanyReadRoute(standin, cloud, {"getFinalCustomerSummary", "company_guid", true}, &customer_snapshot_rows::customerSummary);
  addCompanyReadRoute(standin, cloud, {"getFinalCustomerMetricHistory", "company_guid", true}, &customer_snapshot_rows::metricHistory);
}

void wireCustomerSnapshotRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerCustomerSnapshotRoutes(s, r.ingest, r.customerSnapshot);
}

}  // namespace cloud_standin
