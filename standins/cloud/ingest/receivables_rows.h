#pragma once
// The receivables questions' shared rows: the books a read keeps (lent out of a shelf between reads), the
// debtors' and creditors' ledgers and closings, and the parts the group and customer answers build from them.
#include "core/json.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/request_fields.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/receivables_question_routes.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>

#include <QDate>
#include <QString>

#include <charconv>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace receivables_rows {

using cloud_standin::IngestRefusalError;
using Paise = std::int64_t;
std::string textOf(const Json& request, const char* key);
using request_fields::calendarDayOf;
std::string company(const Json& request);
using stored_rows::moneyText;
Json balance(Paise p);

struct Ledger {
  std::string name, guid, parent, taxType, dutyHead, creditPeriod;
  Paise opening = 0;
};

struct Line {
  std::string_view ledger;  // one of Books::lineLedgers
  Paise paise = 0;  // debit negative
  std::uint8_t kind = 0;  // the ledger's kinds (Books::kMoney, kDebtor, kSales)
  std::int32_t at = -1;   // the ledger's index in Books::ledgers; -1 for a name the ledgers lack
};

struct Voucher {
  std::string key, day, type, party, number;
  std::vector<Line> lines;
};

// One customer's part of a receipt voucher, credit up.
struct Share {
  const Voucher* voucher;
  std::string ledger;
  Paise paise;
};
extern const char* const kLedgersSql;
extern const char* const kVouchersSql;
extern const char* const kVoucherNumbersSql;
extern const char* const kLinesSql;

// The company's ledgers and its counting vouchers to the day.
struct Books {
  books_model::Books model;
  std::vector<Ledger> ledgers;
  std::map<std::string, size_t, std::less<>> byName;
  std::map<std::string, size_t> byGuid;
  std::vector<Voucher> vouchers;
  // The ledger names the lines hold, each kept once: the lines are many and their ledgers few.
  std::deque<std::string> lineLedgers;

  Books(const Books&) = delete;
  // Every counting voucher of the company (key, id, day, number, type) as BillBook::readBothWaysAtOnce hands
  // them on, when a caller reads them beside: the vouchers' numbers are taken from them.
  using EveryVoucher = std::function<std::shared_ptr<const stored_rows::HeldRows>()>;
  Books(pg_conn* conn, const std::string& company, const std::string& to, const EveryVoucher& everyVoucher = {})
      : Books(conn, company, to, readsAside(conn, company, to, everyVoucher)) {}

 private:
  // The voucher numbers and the lines, read on side connections while the masters and the vouchers are
  // read on the request's: one after another the three reads of the whole books were most of a first read.
  struct Aside {
    std::future<stored_rows::HeldRows> numbers, lines;
    EveryVoucher lent;  // the caller's vouchers, the number in column 3
    std::string company, to;
  };
  static Aside readsAside(pg_conn* conn, const std::string& company, const std::string& to, const EveryVoucher& everyVoucher) {
    Aside a;
    a.company = company;
    a.to = to;
    a.lines = stored_rows::readAside(conn, [company](pg_conn* side) { return stored_rows::HeldRows(side, kLinesSql, {company}); });
    a.lent = everyVoucher;
    if (!a.lent) a.numbers = stored_rows::readAside(
        conn, [company, to](pg_conn* side) { return stored_rows::HeldRows(side, kVoucherNumbersSql, {company, to}); });
    return a;
  }
  Books(pg_conn* conn, const std::string& company, const std::string& to, Aside aside) : model(conn, company) {
    books_model::refuseGroupLoop(conn, company);
    for (const stored_rows::TextRow& r : stored_rows::textRows(conn, kLedgersSql, {company})) {
      ledgers.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or(""),
                         r[5].value_or(""), std::strtoll(r[6].value_or("0").c_str(), nullptr, 10)});
      byName[ledgers.back().name] = ledgers.size() - 1;
      byGuid[ledgers.back().guid] = ledgers.size() - 1;
    }
    // Hundreds of thousands of lines on large books: read in place, a voucher's texts kept once.
    stored_rows::eachRow(conn, kVouchersSql, {company, to}, [&](const stored_rows::RowView& r) {
      vouchers.push_back({std::string(r.text(0)), std::string(r.text(1)), std::string(r.text(2)), std::string(r.text(3)), {}, {}});
    });
    std::sort(vouchers.begin(), vouchers.end(),
              [](const Voucher& a, const Voucher& x) { return a.day != x.day ? a.day < x.day : a.key < x.key; });
    std::unordered_map<std::string_view, Voucher*> byKey;
    byKey.reserve(vouchers.size());
    for (Voucher& v : vouchers) byKey.emplace(v.key, &v);
    // A voucher's lines in the order read: every use of them adds them up by ledger.
    std::unordered_map<std::string_view, std::int32_t> named;  // the name kept, its ledger's index
    const auto lineOf = [&](std::string_view name, Paise paise) {
      auto it = named.find(name);
      if (it == named.end()) {
        const std::string& kept = lineLedgers.emplace_back(name);
        const auto l = byName.find(kept);
        it = named.emplace(kept, l == byName.end() ? -1 : std::int32_t(l->second)).first;
      }
      return Line{it->first, paise, 0, it->second};
    };
    // A voucher's lines mostly come one after another: its voucher is looked up once for them (the lookups
    // were most of this walk on the large books).
    std::string_view lastKey;
    Voucher* last = nullptr;
    bool looked = false;
    aside.lines.get().each([&](const stored_rows::RowView& r) {
      const std::string_view key = r.text(0);
      if (!looked || key != lastKey) {
        const auto it = byKey.find(key);
        last = it == byKey.end() ? nullptr : it->second;
        lastKey = key;
        looked = true;
      }
      if (!last) return;
      const std::string_view amount = r.text(2);
      Paise paise = 0;
      std::from_chars(amount.data(), amount.data() + amount.size(), paise);
      last->lines.push_back(lineOf(r.text(1), paise));
    });
    // A voucher's number: the lent rows hold every voucher whatever its day, but only those read above take one.
    // Taken after the lines, which do not need them: the lent rows come from a read that is often still going
    // when the lines are in.
    const auto number = [&](int column) {
      return [&byKey, column](const stored_rows::RowView& r) {
        if (const auto it = byKey.find(r.text(0)); it != byKey.end()) it->second->number = std::string(r.text(column));
      };
    };
    // None lent after all: the numbers are read here.
    const std::shared_ptr<const stored_rows::HeldRows> lent = aside.lent ? aside.lent() : nullptr;
    if (lent) lent->each(number(3));
    else if (aside.numbers.valid()) aside.numbers.get().each(number(1));
    else stored_rows::HeldRows(conn, kVoucherNumbersSql, {aside.company, aside.to}).each(number(1));
    // As the books list them: only vouchers with a ledger line.
    std::erase_if(vouchers, [](const Voucher& v) { return v.lines.empty(); });
    // What each ledger is, worked out once: the lines are many and their ledgers few.
    for (const Ledger& l : ledgers)
      kinds.push_back(std::uint8_t((under(l, "Cash-in-Hand") || under(l, "Bank Accounts") || under(l, "Bank OD A/c") ? kMoney : 0) |
                                   (under(l, "Sundry Debtors") ? kDebtor : 0) | (under(l, "Sales Accounts") ? kSales : 0)));
    for (Voucher& v : vouchers)
      for (Line& line : v.lines) line.kind = line.at < 0 ? 0 : kinds[size_t(line.at)];
  }

 public:

  static constexpr std::uint8_t kMoney = 1, kDebtor = 2, kSales = 4;
  std::vector<std::uint8_t> kinds;  // by ledger index

  bool under(const Ledger& l, const char* group) const { return l.parent == group || model.under(l.parent, group); }
  bool ledgerUnder(const std::string& name, const char* group) const {
    const auto it = byName.find(name);
    return it != byName.end() && under(ledgers[it->second], group);
  }
  std::vector<const Ledger*> ledgersUnder(const char* group) const {
    std::vector<const Ledger*> out;
    for (const Ledger& l : ledgers)
      if (under(l, group)) out.push_back(&l);
    return out;
  }
  // Opening plus every line to the day (inclusive), debit negative.
  // `of`: ledgers of these books. Summed by ledger index: every later read walks every line.
  std::map<std::string, Paise> closings(const std::vector<const Ledger*>& of, const std::string& day) const {
    std::vector<Paise> sums(ledgers.size());
    std::vector<char> wanted(ledgers.size());
    for (const Ledger* l : of) {
      const size_t at = size_t(l - ledgers.data());
      wanted[at] = 1;
      sums[at] = l->opening;
    }
    for (const Voucher& v : vouchers) {
      if (v.day > day) break;
      for (const Line& line : v.lines)
        if (line.at >= 0 && wanted[size_t(line.at)]) sums[size_t(line.at)] += line.paise;
    }
    std::map<std::string, Paise> out;
    for (const Ledger* l : of) out[l->name] = sums[size_t(l - ledgers.data())];
    return out;
  }
  bool moneyLedger(const std::string& name) const {
    return ledgerUnder(name, "Cash-in-Hand") || ledgerUnder(name, "Bank Accounts") || ledgerUnder(name, "Bank OD A/c");
  }
  // Each customer's receipts in the window: credit to its ledger on vouchers with a cash, bank or OD line,
  // contra and vouchers of only own money ledgers left out.
  std::vector<Share> receiptShares(const std::string& from, const std::string& to) const {
    std::vector<Share> out;
    for (const Voucher& v : vouchers) {
      if (v.day < from || v.day > to) continue;
      bool money = false, onlyMoney = true;
      for (const Line& l : v.lines) {
        const bool m = l.kind & kMoney;
        money = money || m;
        onlyMoney = onlyMoney && m;
      }
      if (!money || onlyMoney || model.baseType(v.type) == "Contra") continue;
      // A customer named on two lines of one voucher has one share of it.
      std::map<std::string_view, Paise> byLedger;
      for (const Line& l : v.lines)
        if (l.kind & kDebtor) byLedger[l.ledger] += l.paise;
      for (const auto& [ledger, p] : byLedger) out.push_back({&v, std::string(ledger), p});
    }
    return out;
  }
  std::map<std::string, Paise> receipts(const std::string& from, const std::string& to) const {
    std::map<std::string, Paise> out;
    for (const Share& s : receiptShares(from, to)) out[s.ledger] += s.paise;
    return out;
  }
  // Sales Accounts lines on the customer's vouchers in the window, credit up.
  Paise netSales(const std::string& customer, const std::string& from, const std::string& to) const {
    Paise sum = 0;
    for (const Voucher& v : vouchers)
      if (v.day >= from && v.day <= to && v.party == customer)
        for (const Line& l : v.lines)
          if (l.kind & kSales) sum += l.paise;
    return sum;
  }
};

// The books of the latest few (company, day) asks, kept while their rows stay as they were read: the
// receivables screens ask one company and day again and again (the list, a customer, the group, the place).
struct BooksShelf {
  struct Held {
    std::string key, mark;
    std::shared_ptr<Books> books;  // once `read` is ready: answers asking at once wait for the first one's read
    std::shared_future<void> read;
    std::shared_ptr<const cloud_standin::BillBook> bills;  // made when first asked
    std::shared_ptr<std::mutex> use;                       // the books model fills its own lookups as read
  };
  std::mutex mutex;
  std::list<std::shared_ptr<Held>> recent;  // most recent first
  // Every counting voucher of this company, when the shelf's owner reads them beside: books of the company
  // read here take their vouchers' numbers from them.
  std::string lentCompany;
  Books::EveryVoucher lentVouchers;
};

// One route's hold on its books: no other route reads them meanwhile.
struct BooksLease {
  std::shared_ptr<BooksShelf::Held> held;
  std::unique_lock<std::mutex> lock;
  const Books& books() const { return *held->books; }
  const cloud_standin::BillBook& bills(pg_conn* conn, const std::string& company, const std::string& to) {
    if (!held->bills)
      held->bills = std::make_shared<const cloud_standin::BillBook>(cloud_standin::BillBook::readAtOnce(conn, company, to, {}, false));
    return *held->bills;
  }
};
BooksLease booksOf(BooksShelf* shelf, pg_conn* conn, const std::string& company, const std::string& to);

struct Owing {
  const Ledger* ledger;
  Paise paise;  // positive: what the customer owes
};
std::vector<Owing> owing(const Books& b, const std::string& asOn);

Json debtorsGroup(pg_conn* conn, const Json& request, const cloud_standin::ReceivablesQuestionSwitches& faults,
                  BooksShelf* shelf = nullptr);

// One customer's movement in a period, as the details page shows it: opening, closing, debits and
// credits, months of sales (his debit on sales vouchers, GST included) and receipts, entry groups by
// voucher type, and a fingerprint of the rows the voucher reads must send back.
struct Details {
  Json reply;
  std::set<std::string> vouchers;  // the period's vouchers of the customer
  std::map<std::string, std::string> baseTypes;
};
extern const char* const kMonthNames[];
Details customerDetails(pg_conn* conn, const Json& request, BooksShelf* shelf = nullptr);

Json customerDetailsVoucher(pg_conn* conn, const Json& request, const cloud_standin::ReceivablesQuestionSwitches& faults,
                            BooksShelf* shelf = nullptr);

// The town table of the stand-in: a PIN's first two digits name its state; its third digit picks one of
// the state's districts.
struct Town {
  const char* prefix;
  const char* state;
  std::array<const char*, 3> districts;
};

constexpr std::array<Town, 5> kTowns = {{{"41", "Maharashtra", {"Pune", "Mumbai", "Nashik"}},
                                         {"38", "Gujarat", {"Ahmedabad", "Surat", "Vadodara"}},
                                         {"56", "Karnataka", {"Bengaluru", "Mysuru", "Hubballi"}},
                                         {"60", "Tamil Nadu", {"Chennai", "Coimbatore", "Madurai"}},
                                         {"11", "Delhi", {"New Delhi", "Dwarka", "Rohini"}}}};
const Town* townOf(const std::string& pin);
extern const char* const kMailingSql;
Json receivablesByPlace(pg_conn* conn, const Json& request, BooksShelf* shelf = nullptr);
extern const char* const kGroupClosingsSql;

struct GroupLedger {
  Ledger ledger;
  Paise closing = 0, opening = 0, credits = 0, debits = 0;
};

std::vector<GroupLedger> groupLedgers(pg_conn* conn, const std::string& company, const std::string& from, const std::string& to,
                                      const char* root);
Json creditorsGroup(pg_conn* conn, const Json& request);
extern const char* const kCreditorLinesSql;
extern const char* const kCreditorOthersSql;
Json creditorMonths(pg_conn* conn, const Json& request);
std::string taxCategory(const Ledger& l);
extern Json dutiesTaxGroup(pg_conn* conn, const Json& request);

// The collections reply as its JSON text.
std::string customerCollectionsText(pg_conn* conn, const Json& request, const cloud_standin::ReceivablesQuestionSwitches& faults,
                                    BooksShelf* shelf = nullptr);

// `namedBills`, when given and it gives a book, is the company's bill book to the day with only money naming a
// bill settling it, read elsewhere beside this.
using BillBookOf = std::function<std::shared_ptr<const cloud_standin::BillBook>()>;
Json payingSpeed(pg_conn* conn, const Json& request, bool faster, const cloud_standin::ReceivablesQuestionSwitches& faults,
                 BooksShelf* shelf = nullptr, const BillBookOf& namedBills = {});

}  // namespace receivables_rows
