#include "standins/cloud/ingest/money_question_routes.h"
#include "standins/cloud/ingest/money_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/cash_bank_rows.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/income_question_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/revenue_snapshot_routes.h"
#include "standins/cloud/ingest/question_answers.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/question_registry.h"
#include "standins/cloud/ingest/revenue_flow.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <QDate>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

namespace mr = money_rows;

// The counting vouchers of the range that touch one of the named ledgers (a text array): a row per voucher
// (key, day, number, type, narration), then a row per line (key, no day, ledger, paise, a credit up). The
// vouchers come off the index by day that holds their texts, picked by the line index, so no voucher's row
// is read unless its texts were too long to keep there; their lines come off the covering index by voucher.
// The days' range alone keeps out the vouchers without one (an "IS NOT NULL" beside it only lowers the
// guess). A voucher's key is its GUID as the upload gave it.
const char* const kSettlementSql =
    "WITH hv AS MATERIALIZED (SELECT p.key, p.voucher_day, p.voucher_texts FROM books_stored($1, 'vouchers') p"
    "  WHERE p.voucher_day >= $2 AND p.voucher_day <= $3"
    "   AND p.key IN (SELECT t.scope FROM books_stored($1, 'voucher_ledger_entries') t"
    "    WHERE t.line_ledger = ANY($4::text[])))"
    " SELECT hv.key, hv.voucher_day, coalesce(x.t[1], ''), coalesce(x.t[2], ''), coalesce(x.t[3], '')"
    " FROM hv CROSS JOIN LATERAL (SELECT coalesce(hv.voucher_texts, (SELECT ARRAY[v.row->>'voucher_number',"
    "   v.row->>'voucher_type', v.row->>'narration'] FROM books_stored($1, 'vouchers') v"
    "   WHERE v.key = hv.key)) AS t) x"
    " UNION ALL"
    " SELECT l.scope, NULL, l.line_ledger, l.line_paise::text, NULL"
    " FROM books_stored($1, 'voucher_ledger_entries') l JOIN hv ON l.scope = hv.key"
    " WHERE l.line_ledger IS NOT NULL";
// The same vouchers with their days and lines alone, from the indexes: the parties' whole history is
// matched on them, and none of its texts is shown.
const char* const kSettlementLinesSql =
    "WITH hv AS MATERIALIZED (SELECT p.key, p.voucher_day FROM books_stored($1, 'vouchers') p"
    "  WHERE p.voucher_day >= $2 AND p.voucher_day <= $3"
    "   AND p.key IN (SELECT t.scope FROM books_stored($1, 'voucher_ledger_entries') t"
    "    WHERE t.line_ledger = ANY($4::text[])))"
    " SELECT key, voucher_day, NULL, NULL, NULL FROM hv"
    " UNION ALL"
    " SELECT l.scope, NULL, l.line_ledger, l.line_paise::text, NULL"
    " FROM books_stored($1, 'voucher_ledger_entries') l JOIN hv ON l.scope = hv.key"
    " WHERE l.line_ledger IS NOT NULL";

// The parties' bill lines (voucher key, ledger, bill, kind, amount), in the order they were stored, off the
// index by ledger that holds their texts; a line whose texts were too long to keep there is read from its row.
const char* const kPartyBillsSql =
    "SELECT b.scope, b.line_ledger, coalesce(x.t[1], ''), replace(lower(coalesce(x.t[2], '')), ' ', ''), coalesce(x.t[3], '0')"
    " FROM ingest_rows b CROSS JOIN LATERAL (SELECT coalesce(b.bill_texts, (SELECT ARRAY[r.row->>'bill_name',"
    "   r.row->>'bill_type', r.row->>'amount'] FROM books_row_by_id(b.id) r)) AS t) x"
    " WHERE b.company_guid = $1 AND b.tbl = 'voucher_bill_allocations' AND b.line_ledger = ANY($2::text[]) ORDER BY b.id";

struct SettlementVoucher {
  std::string key, day, number, type, narration;
  std::vector<std::pair<std::string, mr::Paise>> lines;  // ledger -> net, a credit up; a voucher has a few
  const std::string& guid() const { return key; }
  mr::Paise lineOf(const std::string& ledger) const {
    for (const auto& [l, p] : lines)
      if (l == ledger) return p;
    return 0;
  }
};

using revenue_flow::textArray;

// The vouchers read, in day then key order.
std::vector<SettlementVoucher> settlementVouchers(pg_conn* conn, const char* sql, const std::string& company,
                                                  const std::string& from, const std::string& to,
                                                  const std::vector<std::string>& names) {
  std::vector<SettlementVoucher> out;
  if (names.empty()) return out;
  std::unordered_map<std::string_view, std::size_t> at;
  std::vector<std::unique_ptr<std::string>> keys;  // the map's keys, kept in place
  stored_rows::eachRow(conn, sql, {company, from, to, textArray(names)}, [&](const stored_rows::RowView& r) {
    const std::string_view key = r.text(0);
    auto it = at.find(key);
    if (it == at.end()) {
      keys.push_back(std::make_unique<std::string>(key));
      it = at.emplace(std::string_view(*keys.back()), out.size()).first;
      out.emplace_back().key = *keys.back();
    }
    SettlementVoucher& v = out[it->second];
    if (!r.isNull(1)) {
      v.day = r.text(1);
      v.number = r.text(2);
      v.type = r.text(3);
      v.narration = r.text(4);
      return;
    }
    const std::string_view ledger = r.text(2), amount = r.text(3);
    mr::Paise p = 0;
    std::from_chars(amount.data(), amount.data() + amount.size(), p);
    for (auto& [l, q] : v.lines)
      if (l == ledger) return void(q += p);
    v.lines.emplace_back(std::string(ledger), p);
  });
  std::sort(out.begin(), out.end(), [](const SettlementVoucher& a, const SettlementVoucher& b) {
    return std::tie(a.day, a.key) < std::tie(b.day, b.key);
  });
  return out;
}

// The reply is written as text: tens of thousands of bookings, each listed under its head, its party and in
// the export, cost more as a JSON tree built and then dumped than the answer's own working out.
void jsonString(std::string& out, std::string_view s) {
  out += '"';
  // The runs between the characters that need escaping go in whole.
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      static const char* const hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}
void jsonMember(std::string& out, const char* key, std::string_view value) {
  out += '"';
  out += key;
  out += "\":";
  jsonString(out, value);
  out += ',';
}
// mr::moneyText(p) as a JSON text, written in place: a reply holds a dozen for each of tens of thousands of
// bookings.
void jsonMoney(std::string& out, mr::Paise p) {
  const unsigned long long a = p < 0 ? 0ull - static_cast<unsigned long long>(p) : static_cast<unsigned long long>(p);
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, a / 100).ptr;
  out += '"';
  if (p < 0) out += '-';
  out.append(digits, std::size_t(end - digits));
  out += '.';
  out += char('0' + a % 100 / 10);
  out += char('0' + a % 10);
  out += '"';
}
void jsonMoneyMember(std::string& out, const char* key, mr::Paise p) {
  out += '"';
  out += key;
  out += "\":";
  jsonMoney(out, p);
  out += ',';
}

// The six amounts, in paise; the identity booked = settled + unpaid + unallocated holds for each.
struct Six {
  mr::Paise booked = 0, settled = 0, proved = 0, deductions = 0, unpaid = 0, unallocated = 0;
  void add(const Six& o) {
    booked += o.booked, settled += o.settled, proved += o.proved, deductions += o.deductions, unpaid += o.unpaid;
    unallocated += o.unallocated;
  }
  // The six amounts and both states as members, each followed by a comma.
  void write(std::string& out) const {
    jsonMoneyMember(out, "booked", booked);
    jsonMoneyMember(out, "settled_paid", settled);
    jsonMoneyMember(out, "proved_paid", proved);
    jsonMoneyMember(out, "deductions", deductions);
    jsonMoneyMember(out, "proved_unpaid", unpaid);
    jsonMoneyMember(out, "unallocated_booked", unallocated);
    jsonMember(out, "state", "available");
    jsonMember(out, "payment_state", unallocated != 0 ? "partial" : "available");
  }
  void into(Json& item) const {
    item["booked"] = mr::moneyText(booked);
    item["settled_paid"] = mr::moneyText(settled);
    item["proved_paid"] = mr::moneyText(proved);
    item["deductions"] = mr::moneyText(deductions);
    item["proved_unpaid"] = mr::moneyText(unpaid);
    item["unallocated_booked"] = mr::moneyText(unallocated);
    item["state"] = "available";
    item["payment_state"] = unallocated != 0 ? "partial" : "available";
  }
};

struct Booking {
  const SettlementVoucher* voucher;
  std::string head, party;  // the party: the one counter-ledger, empty for none
  std::string reason;
  Six six;
  std::vector<std::string> settlementGuids;
};

}  // namespace

namespace cloud_standin {

namespace mr = money_rows;

namespace {

// The company's expense heads and ledgers for one settlement answer, each ledger's root group worked out once
// (it is asked for every line of every voucher read).
class SettlementLedgers {
 public:
  SettlementLedgers(pg_conn* conn, const std::string& company)
      : books_(conn, company),
        heads(mr::ledgersUnder(conn, company, mr::expenseRoots(), {mr::kDirectExpense, mr::kIndirectExpense}, &books_)) {
    for (const mr::Ledger& l : heads) headOf[l.name] = &l, headNames.push_back(l.name);
    for (const stored_rows::TextRow& r : stored_rows::textRows(conn, "SELECT row->>'name', row->>'ledger_guid', row->>'parent' FROM books_stored($1, 'ledgers')", {company}))
      ledgerInfo[r[0].value_or("")] = {r[1].value_or(""), r[2].value_or("")};
  }
  const std::string& rootOf(const std::string& ledger) {
    auto it = roots_.find(ledger);
    if (it == roots_.end())
      it = roots_.emplace(ledger, books_.firstOf(ledgerInfo[ledger].second, {"Cash-in-Hand", "Bank Accounts", "Bank OD A/c",
                                                                              "Sundry Debtors", "Duties & Taxes"})).first;
    return it->second;
  }
  bool money(const std::string& ledger) {
    const std::string& r = rootOf(ledger);
    return r == "Cash-in-Hand" || r == "Bank Accounts" || r == "Bank OD A/c";
  }
  bool tds(const std::string& ledger) {
    return rootOf(ledger) == "Duties & Taxes" && QString::fromStdString(ledger).contains(QStringLiteral("TDS"), Qt::CaseInsensitive);
  }

 private:
  const books_model::Books books_;

 public:
  const std::vector<mr::Ledger> heads;
  std::map<std::string, const mr::Ledger*> headOf;
  std::vector<std::string> headNames;
  std::map<std::string, std::pair<std::string, std::string>> ledgerInfo;  // name -> guid, parent

 private:
  std::unordered_map<std::string, std::string> roots_;
};

// Each expense head's line on each voucher of the period as a booking, with how it was settled when the
// voucher itself says; the payable parties whose payments settle the rest go into `parties`.
std::vector<Booking> periodBookings(const std::vector<SettlementVoucher>& inPeriod, SettlementLedgers& ledgers,
                                    std::set<std::string>& parties) {
  const std::map<std::string, const mr::Ledger*>& headOf = ledgers.headOf;
  std::vector<Booking> bookings;
  bookings.reserve(inPeriod.size());
  for (const SettlementVoucher& v : inPeriod) {
    for (const auto& [ledger, p] : v.lines) {
      if (!headOf.count(ledger) || p == 0) continue;
      Booking b{&v, ledger, {}, {}, {}, {}};
      b.six.booked = -p;
      std::vector<std::string> other;
      for (const auto& [l, q] : v.lines)
        if (!headOf.count(l) && ((p < 0 && q > 0) || (p > 0 && q < 0))) other.push_back(l);
      if (p > 0) {
        b.reason = "expense_credit_requires_original_bill_link";
        b.six.unallocated = b.six.booked;
      } else if (other.size() != 1) {
        b.reason = "tax_or_multiple_lines_no_expense_share_inferred";
        b.six.unallocated = b.six.booked;
      } else if (ledgers.money(other.front())) {
        b.reason = "direct_cash_bank";
        b.six.settled = b.six.proved = b.six.booked;
        b.settlementGuids.push_back(v.guid());
      } else if (ledgers.rootOf(other.front()) == "Sundry Debtors") {
        b.party = other.front();
        b.reason = "adjusted_in_voucher";
        b.six.settled = b.six.booked;
        b.settlementGuids.push_back(v.guid());
      } else if (v.lineOf(other.front()) != b.six.booked) {
        // The party's credit carries more than this head: no exact share of its payments.
        b.party = other.front();
        b.reason = "tax_or_multiple_lines_no_expense_share_inferred";
        b.six.unallocated = b.six.booked;
      } else {
        b.party = other.front();
        b.reason = "party_payments";
        parties.insert(b.party);
      }
      bookings.push_back(std::move(b));
    }
  }
  return bookings;
}

// A party's bill lines: the voucher that made each bill, and the bills each voucher pays against.
struct SettlementPartyBills {
  std::map<std::string, std::string> made;  // bill name -> voucher key
  std::map<std::string, std::vector<std::pair<std::string, mr::Paise>>> against;
};
struct SettlementCredit {
  const SettlementVoucher* v;
  mr::Paise open;
};
struct SettlementPayment {
  const SettlementVoucher* v;
  mr::Paise left, bank, tdsPart;
};

// One party's payments up to the period end against its credits: first the bills a payment names, then the
// oldest still open; its bookings take what settled their vouchers.
void settlePartyBookings(const std::string& party, const std::vector<const SettlementVoucher*>& vouchers,
                         const SettlementPartyBills& bills, const std::vector<Booking*>& partyBookings, SettlementLedgers& ledgers) {
  std::vector<SettlementCredit> credits;
  std::vector<SettlementPayment> payments;
  std::unordered_map<std::string, std::size_t> creditAt;  // voucher key -> its credit
  for (const SettlementVoucher* v : vouchers) {
    const mr::Paise own = v->lineOf(party);
    if (own > 0) {
      creditAt.emplace(v->key, credits.size());
      credits.push_back({v, own});
      continue;
    }
    mr::Paise bank = 0, withheld = 0;
    for (const auto& [l, q] : v->lines)
      if (q > 0 && ledgers.money(l)) bank += q;
      else if (q > 0 && ledgers.tds(l)) withheld += q;
    if (bank + withheld > 0) payments.push_back({v, -own, bank, withheld});
  }
  // By voucher key: the bookings hold the period's copies of these vouchers, not the ones read here.
  std::map<std::string, Six> settledOf;
  std::map<std::string, std::vector<std::string>> paidBy;
  const auto settle = [&](SettlementPayment& pay, SettlementCredit& credit, mr::Paise most) {
    const mr::Paise take = std::min({most, pay.left, credit.open});
    if (take <= 0) return;
    // The TDS share of what this payment settles, in the payment's own proportion.
    const mr::Paise withheld = pay.bank + pay.tdsPart > 0 ? take * pay.tdsPart / (pay.bank + pay.tdsPart) : 0;
    Six& s = settledOf[credit.v->key];
    s.settled += take;
    s.deductions += withheld;
    s.proved += take - withheld;
    auto& by = paidBy[credit.v->key];
    if (std::find(by.begin(), by.end(), pay.v->guid()) == by.end()) by.push_back(pay.v->guid());
    pay.left -= take;
    credit.open -= take;
  };
  // A payment first settles the bills it names, then the oldest still open.
  for (SettlementPayment& pay : payments) {
    const auto named = bills.against.find(pay.v->key);
    if (named == bills.against.end()) continue;
    for (const auto& [bill, amount] : named->second) {
      const auto made = bills.made.find(bill);
      if (made == bills.made.end()) continue;
      if (const auto at = creditAt.find(made->second); at != creditAt.end()) settle(pay, credits[at->second], amount);
    }
  }
  std::size_t c = 0;
  for (SettlementPayment& pay : payments) {
    while (pay.left > 0 && c < credits.size()) {
      settle(pay, credits[c], pay.left);
      if (credits[c].open == 0) ++c;
    }
  }
  mr::Paise unlinked = 0;
  for (const SettlementPayment& pay : payments) unlinked += pay.left;
  for (Booking* booking : partyBookings) {
    Booking& b = *booking;
    const Six s = settledOf[b.voucher->key];
    b.six.settled = std::min(s.settled, b.six.booked);
    b.six.deductions = std::min(s.deductions, b.six.settled);
    b.six.proved = b.six.settled - b.six.deductions;
    b.settlementGuids = paidBy[b.voucher->key];
    b.settlementGuids.insert(b.settlementGuids.begin(), b.voucher->guid());
    const mr::Paise rest = b.six.booked - b.six.settled;
    if (rest != 0 && unlinked > 0) {
      b.reason = "unallocated_party_payments_prevent_unpaid_claim";
      b.six.unallocated = rest;
    } else {
      b.six.unpaid = rest;
    }
  }
}

// Each payable party's payments up to the period end against its credits, oldest first.
void settlePartyPayments(pg_conn* conn, const std::string& company, const std::string& to, const std::set<std::string>& parties,
                         std::vector<Booking>& bookings, SettlementLedgers& ledgers) {
  const std::vector<std::string> partyNames(parties.begin(), parties.end());
  const std::vector<SettlementVoucher> all = settlementVouchers(conn, kSettlementLinesSql, company, "00000101", to, partyNames);
  // The parties' bill lines: the voucher that made each bill, and the bills each voucher pays against.
  std::map<std::string, SettlementPartyBills> billsOf;
  for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kPartyBillsSql, {company, textArray(partyNames)})) {
    const std::string key = r[0].value_or(""), name = r[2].value_or(""), kind = r[3].value_or("");
    if (name.empty()) continue;
    SettlementPartyBills& pb = billsOf[r[1].value_or("")];
    const mr::Paise amount = std::llabs(std::llround(std::strtod(r[4].value_or("0").c_str(), nullptr) * 100));
    if (kind == "newref") pb.made.emplace(name, key);
    else if (kind == "agstref" || kind == "againstref") pb.against[key].push_back({name, amount});
  }
  // The vouchers come in day order; each party's own vouchers and bookings.
  std::map<std::string, std::vector<const SettlementVoucher*>> vouchersOf;
  for (const SettlementVoucher& v : all)
    for (const auto& [l, q] : v.lines)
      if (q != 0 && parties.count(l)) vouchersOf[l].push_back(&v);
  std::map<std::string, std::vector<Booking*>> bookingsOf;
  for (Booking& b : bookings)
    if (b.reason == "party_payments") bookingsOf[b.party].push_back(&b);
  for (const std::string& party : parties) settlePartyBookings(party, vouchersOf[party], billsOf[party], bookingsOf[party], ledgers);
}

// The bookings by head, then party: each booking's row written once, then listed under its head and its
// party; the export's rows and the total beside them.
struct SettlementPartyGroup {
  std::string name, guid;
  bool recorded = false;
  Six six;
  std::string rows;
};
struct SettlementHeadGroup {
  const mr::Ledger* ledger = nullptr;
  Six six;
  std::string rows;
  std::vector<SettlementPartyGroup> parties;
  std::map<std::pair<bool, std::string>, std::size_t> partyAt;  // (recorded, name) -> its group
};
struct SettlementGroups {
  std::map<std::string, SettlementHeadGroup> byHead;
  Six total;
  std::string exportRows;
};

// One booking's row as JSON text.
void writeBookingRow(std::string& row, const Booking& b, const mr::Ledger& head) {
  const bool recorded = !b.party.empty();
  row.assign(1, '{');
  jsonMember(row, "expense_entry_id", b.voucher->key + ":" + head.guid);
  jsonMember(row, "voucher_guid", b.voucher->guid());
  jsonMember(row, "voucher_type", b.voucher->type);
  jsonMember(row, "voucher_number", b.voucher->number);
  jsonMember(row, "narration", b.voucher->narration);
  jsonMember(row, "booking_date", b.voucher->day);
  jsonMember(row, "reason", b.reason);
  row += "\"settlement_voucher_guids\":[";
  for (std::size_t i = 0; i < b.settlementGuids.size(); ++i) {
    if (i) row += ',';
    jsonString(row, b.settlementGuids[i]);
  }
  row += "],";
  if (recorded) jsonMember(row, "booking_party_name", b.party);
  b.six.write(row);
  row.back() = '}';
}

// One booking's export row.
void writeBookingExport(std::string& exportRows, const Booking& b, const mr::Ledger& head) {
  const bool recorded = !b.party.empty();
  exportRows += exportRows.empty() ? "[" : ",[";
  for (const std::string* cell : {&head.name, &b.party, &b.voucher->type, &b.voucher->number, &b.voucher->day}) {
    jsonString(exportRows, recorded || cell != &b.party ? *cell : std::string());
    exportRows += ',';
  }
  for (const mr::Paise p : {b.six.booked, b.six.settled, b.six.proved, b.six.deductions, b.six.unpaid, b.six.unallocated}) {
    jsonMoney(exportRows, p);
    exportRows += ',';
  }
  jsonString(exportRows, b.reason);
  exportRows += ']';
}

SettlementGroups settlementGroups(std::vector<Booking>& bookings, SettlementLedgers& ledgers) {
  SettlementGroups out;
  std::stable_sort(bookings.begin(), bookings.end(), [](const Booking& a, const Booking& b) {
    return std::tie(a.voucher->day, a.voucher->key, a.head) < std::tie(b.voucher->day, b.voucher->key, b.head);
  });
  std::string row;
  for (const Booking& b : bookings) {
    const bool recorded = !b.party.empty();
    const mr::Ledger& head = *ledgers.headOf[b.head];
    writeBookingRow(row, b, head);
    SettlementHeadGroup& h = out.byHead[b.head];
    h.ledger = &head;
    h.six.add(b.six);
    const std::string partyName = recorded ? b.party : std::string("Party not recorded");
    const auto [at, fresh] = h.partyAt.try_emplace({recorded, partyName}, h.parties.size());
    if (fresh) h.parties.push_back({partyName, recorded ? ledgers.ledgerInfo[b.party].first : std::string(), recorded, {}, {}});
    SettlementPartyGroup& g = h.parties[at->second];
    g.six.add(b.six);
    out.total.add(b.six);
    writeBookingExport(out.exportRows, b, head);
    if (!h.rows.empty()) h.rows += ',';
    h.rows += row;
    if (!g.rows.empty()) g.rows += ',';
    g.rows += row;
  }
  return out;
}

// The heads largest first, each with its parties and rows, as JSON text.
std::string settlementHeadList(SettlementGroups& groups) {
  std::vector<SettlementHeadGroup*> ordered;
  for (auto& [name, h] : groups.byHead) ordered.push_back(&h);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const SettlementHeadGroup* a, const SettlementHeadGroup* b) { return a->six.booked > b->six.booked; });
  std::string headList = "[";
  headList.reserve(2 * groups.exportRows.size() + 4096);
  for (SettlementHeadGroup* h : ordered) {
    if (headList.size() > 1) headList += ',';
    headList += '{';
    jsonMember(headList, "ledger_guid", h->ledger->guid);
    jsonMember(headList, "name", h->ledger->name);
    h->six.write(headList);
    headList += "\"parties\":[";
    for (std::size_t i = 0; i < h->parties.size(); ++i) {
      const SettlementPartyGroup& g = h->parties[i];
      headList += i ? ",{" : "{";
      jsonMember(headList, "name", g.name);
      jsonMember(headList, "party_state", g.recorded ? "recorded" : "unidentified");
      if (g.recorded) jsonMember(headList, "party_guid", g.guid);
      g.six.write(headList);
      headList += "\"rows\":[";
      headList += g.rows;
      headList += "]}";
    }
    headList += "],\"rows\":[";
    headList += h->rows;
    headList += "]}";
  }
  headList += ']';
  return headList;
}

// The small members as a tree, the switches bending them; the lists go in where their keys come.
Json settlementReplyTree(const Json& request, const std::string& company, const std::string& from, const std::string& to,
                         std::size_t bookingCount, const Six& total, const ExpenseSettlementSwitches& switches) {
  Json reply = Json::object();
  reply["question_id"] = mr::textAt(request, "report_id");
  reply["selections"] = {{"company_guid", company}, {"from_date", from}, {"to_date", to}};
  reply["tags"] = expenseSettlementTags();
  reply["booking_count"] = std::int64_t(bookingCount);
  reply["heads"] = nullptr;
  reply["field_info"] = Json{
      {"booked", "Booked: the net debit of each expense head on each voucher of the period."},
      {"paid", "Paid incl. TDS: settled by the period end through cash, bank or tax deducted; a payable party's "
               "payments settle its bills oldest first."},
      {"unpaid", "Unpaid: what a party's payments to the period end do not cover."},
      {"unmatched", "Still to be matched: bookings the books cannot tie to one payment."}};
  reply["export"] = Json{{"columns", {"Head", "Party", "Voucher type", "Voucher number", "Date", "Booked", "Paid incl. TDS",
                                      "Bank / cash payment", "TDS / tax deducted", "Unpaid", "Still to be matched", "Reason"}}};
  total.into(reply);
  if (!switches.echoCompany.empty()) reply["selections"]["company_guid"] = switches.echoCompany;
  if (switches.extraTag) reply["tags"]["grain_note"] = "extra";
  if (switches.partial) reply["state"] = "partial";
  if (switches.textTotal) reply["booked"] = QLocale(QLocale::English, QLocale::India).toString(total.booked / 100.0, 'f', 2).toStdString();
  if (switches.unavailable) {
    for (const char* key : {"heads", "booking_count", "export", "booked", "proved_paid", "settled_paid", "deductions",
                            "proved_unpaid", "unallocated_booked", "payment_state"})
      reply.erase(key);
    reply["state"] = "unavailable";
    if (!switches.unavailableReason.empty()) reply["reason"] = switches.unavailableReason;
  }
  return reply;
}

// The reply as text, the heads' and the export's rows written in where their keys come.
std::string settlementReplyText(const Json& reply, const std::string& headList, const std::string& exportRows) {
  std::string out;
  out.reserve(headList.size() + exportRows.size() + 4096);
  out += '{';
  for (auto it = reply.begin(); it != reply.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (out.size() > 1) out += ',';
    jsonString(out, key);
    out += ':';
    if (key == "heads") {
      out += headList;
    } else if (key == "export") {
      out += "{\"columns\":";
      out += value["columns"].dump();
      out += ",\"rows\":[";
      out += exportRows;
      out += "]}";
    } else {
      out += value.dump();
    }
  }
  out += '}';
  return out;
}

}  // namespace

// An expense is a head's net debit on a voucher; its counter-ledgers are the voucher's lines on the other
// side. One cash or bank ledger: paid at once. One customer: settled in the voucher by adjustment. One
// other ledger (a payable party): its payments (debits to it on vouchers with a cash, bank or TDS credit) up
// to the period end settle the bills they name, then its credits oldest first, the TDS part as deductions; what is left is unpaid.
// Several counter-lines, or a credit to the head, are not matched, with their reason.
std::string expenseSettlementText(pg_conn* conn, const Json& request, const ExpenseSettlementSwitches& switches) {
  const std::string company = mr::textAt(request, "company_guid"), from = mr::textAt(request, "from_date"),
                    to = mr::textAt(request, "to_date");
  mr::checkPeriod(company, from, to);
  SettlementLedgers ledgers(conn, company);
  const std::vector<SettlementVoucher> inPeriod = settlementVouchers(conn, kSettlementSql, company, from, to, ledgers.headNames);
  std::set<std::string> parties;
  std::vector<Booking> bookings = periodBookings(inPeriod, ledgers, parties);
  if (!parties.empty()) settlePartyPayments(conn, company, to, parties, bookings, ledgers);
  SettlementGroups groups = settlementGroups(bookings, ledgers);
  const std::string headList = settlementHeadList(groups);
  const Json reply = settlementReplyTree(request, company, from, to, bookings.size(), groups.total, switches);
  return settlementReplyText(reply, headList, groups.exportRows);
}

}  // namespace cloud_standin
