#pragma once
// A company's bills as its synced rows tell them: each party's bills (opening bills and New Refs, with
// date, amount and credit period) and what settled each on which day (an Agst Ref naming the bill; On
// Account money applied to the oldest open bills, naming none). Read once per call with bound parameters;
// the journeys and later outstanding reads reuse it.
#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct pg_conn;
namespace stored_rows {
class SideConnections;
class HeldRows;
}

namespace cloud_standin {

// While one lives on a thread, the bill books read there of many ledgers (every ledger's, or more than a few
// named) read every counting voucher over a connection of `side`'s while the bill lines are read, and the
// later half of many ledgers' lines beside the first half's: on the large books the vouchers and the lines are
// each about a third of the book. None free: one after another, as without it. Nested ones: the innermost
// holds.
class BillReadsBeside {
 public:
  explicit BillReadsBeside(stored_rows::SideConnections* side);
  ~BillReadsBeside();
  BillReadsBeside(const BillReadsBeside&) = delete;
  BillReadsBeside& operator=(const BillReadsBeside&) = delete;
  static stored_rows::SideConnections* current();

 private:
  stored_rows::SideConnections* before_;
};

struct BillSettlement {
  std::string date;  // yyyyMMdd of the settling voucher
  std::int64_t paise = 0;  // what it took off the bill (positive)
  std::string voucherGuid, voucherNumber, voucherType;
  bool namedTheBill = false;  // an Agst Ref naming the bill; false: On Account money applied to it
};

struct BookBill {
  std::string ledgerName;
  std::string name;          // the bill reference
  std::string date;          // yyyyMMdd of the bill
  std::string creditPeriod;  // as the bill records it ("30 Days"); empty for none
  bool opening = false;      // an opening bill of the ledger, no voucher
  bool debit = false;        // a debit bill (what a customer owes); else a credit bill (owed to a supplier)
  std::int64_t paise = 0;    // the bill's amount (positive)
  std::string voucherGuid, voucherNumber;
  std::vector<BillSettlement> settlements;  // in date order
  std::int64_t remaining() const;
  // The day the last of it was settled; empty while some is open.
  std::string paidOn() const;
};

class BillBook {
 public:
  // A bill line's nine columns as `bill_book_rows::lines` gives them, each a view into the replies read (a
  // null view for an SQL null).
  using Line = std::array<std::string_view, 9>;
  // Every counting voucher's bills and settlements up to `asOnYmd` (inclusive), with the opening bills.
  // `ledgerName` empty: every ledger of the company. `onAccountToOldest` false: money that names no bill
  // stays on account (only what names a bill settles it), as Tally's bill references read.
  static BillBook read(pg_conn* conn, const std::string& company, const std::string& asOnYmd,
                       const std::string& ledgerName = {}, bool onAccountToOldest = true);
  // The same for the ledgers named alone, found through the bill lines' index by ledger: what a side's report
  // (say the creditors') reads without going over every voucher of the company.
  static BillBook readLedgers(pg_conn* conn, const std::string& company, const std::string& asOnYmd,
                              const std::vector<std::string>& ledgerNames, bool onAccountToOldest = true);
  // The books at each of several days, one book a day as `read` gives it, from one read up to the latest.
  static std::vector<BillBook> readAt(pg_conn* conn, const std::string& company, const std::vector<std::string>& asOnDays,
                                      const std::string& ledgerName = {}, bool onAccountToOldest = true);
  // `read` and `readLedgers` with the counting vouchers read on a side connection while the bill lines are
  // read: for the company's many bills, where the two reads are most of the book's time.
  // From `linesInParts` lines the book is made a share of the ledgers at a time on several threads.
  static constexpr size_t kLinesInParts = 20000;
  static BillBook readAtOnce(pg_conn* conn, const std::string& company, const std::string& asOnYmd,
                             const std::string& ledgerName = {}, bool onAccountToOldest = true,
                             size_t linesInParts = kLinesInParts);
  static BillBook readLedgersAtOnce(pg_conn* conn, const std::string& company, const std::string& asOnYmd,
                                    const std::vector<std::string>& ledgerNames, bool onAccountToOldest = true);
  // The whole company's book both ways from one read of its lines, as `readAtOnce` gives each: first with On
  // Account money applied to the oldest bills, then with it left on account. Answers worked out together ask
  // for each; read apart, the lines were read twice over at once.
  // `everyVoucher`, when given, gets the read of every counting voucher of the company whatever its day (key,
  // id, day, number, type; each day eight digits) that the books were made from, for others that need the
  // vouchers on the day; none when the read took them otherwise.
  static std::pair<BillBook, BillBook> readBothWaysAtOnce(pg_conn* conn, const std::string& company, const std::string& asOnYmd,
                                                          size_t linesInParts = kLinesInParts,
                                                          std::shared_ptr<const stored_rows::HeldRows>* everyVoucher = nullptr);
  // The same, each part handed on as soon as it is made rather than all at the end: every counting voucher
  // (as `everyVoucher` gets them, or none) once the lines are read, then the book with On Account money applied
  // to the oldest bills; the book with it left on account is returned. A reader that needs only the first part
  // does not wait for the rest.
  static BillBook readBothWaysHandingOn(pg_conn* conn, const std::string& company, const std::string& asOnYmd,
                                        size_t linesInParts,
                                        const std::function<void(std::shared_ptr<const stored_rows::HeldRows>)>& everyVoucher,
                                        const std::function<void(BillBook&&)>& toOldest);

  // The books of many ledgers (`ledgerNames` gives them, called while the vouchers are already being read),
  // in parts of disjoint ledgers: each part's bills are what `readLedgers` gives for its ledgers, a ledger's
  // bills all in one part. The counting vouchers, the opening bills and the later half's lines are read on
  // side connections of the thread's BillReadsBeside, and the parts are put in order and made on threads of
  // their own. One part, as `readLedgers` reads it, when no connection is free.
  static std::vector<BillBook> readLedgersApart(pg_conn* conn, const std::string& company, const std::string& asOnYmd,
                                                const std::function<std::vector<std::string>()>& ledgerNames,
                                                bool onAccountToOldest = true);

  // The whole company's book as `read` gives it, its bill lines and its counting vouchers each in two halves
  // by voucher key and its opening bills, read on side connections of the thread's BillReadsBeside, put in
  // order and made on several threads: `readAtOnce` when no connection is free.
  static BillBook readApart(pg_conn* conn, const std::string& company, const std::string& asOnYmd,
                            bool onAccountToOldest = true);

  const std::vector<BookBill>& bills() const { return bills_; }
  // A ledger's bills in the order they were made; none for a ledger without bills.
  std::vector<const BookBill*> billsOf(const std::string& ledgerName) const;
  // The same without making the list: `f` called with each.
  template <class F>
  void eachBillOf(const std::string& ledgerName, F&& f) const {
    if (const auto it = byLedger_.find(ledgerName); it != byLedger_.end())
      for (const size_t i : it->second) f(bills_[i]);
  }
  const BookBill* find(const std::string& ledgerName, const std::string& billName) const;

 private:
  using Rows = std::vector<std::vector<std::optional<std::string>>>;
  // `madeAt`, when given, gets each bill's place among the inputs that made it: an opening's index, else the
  // openings' count plus its line's.
  static BillBook build(const Rows& openings, const std::vector<Line>& lines, const std::string& asOnYmd, bool onAccountToOldest,
                        std::vector<size_t>* madeAt = nullptr);
  // The same book made a share of the ledgers at a time on several threads, from `inParts` lines.
  static BillBook buildInParts(const Rows& openings, const std::vector<Line>& lines, const std::string& asOnYmd,
                               bool onAccountToOldest, size_t inParts);

  std::vector<BookBill> bills_;
  // Looked up by views of the ledger and bill names too, so a lookup copies neither (a line of every voucher
  // looks its bill up).
  using KeyView = std::pair<std::string_view, std::string_view>;
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const KeyView& k) const {
      return std::hash<std::string_view>()(k.first) * 31 + std::hash<std::string_view>()(k.second);
    }
    size_t operator()(const std::pair<std::string, std::string>& k) const { return (*this)(KeyView(k.first, k.second)); }
  };
  struct KeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return std::string_view(a.first) == std::string_view(b.first) && std::string_view(a.second) == std::string_view(b.second);
    }
  };
  std::unordered_map<std::pair<std::string, std::string>, size_t, KeyHash, KeyEqual> byKey_;
  std::map<std::string, std::vector<size_t>> byLedger_;  // each ledger's bills in the order they were made
};

}  // namespace cloud_standin

namespace bill_book_rows {

// A bill line's kind as its type reads with spaces and case set aside ("Agst Ref", "New Ref", "On Account").
enum class Kind { NewRef, AgstRef, OnAccount, Advance, Other };
Kind kindOf(std::string_view billType);
// A number's text as strtoll reads it; 0 for none.
std::int64_t toInt(const std::optional<std::string>& s);
// A whole number as strtoll reads one in base 10, from a view that need not end in a nul.
long long wholeOf(std::string_view s);

// Above this many bill lines, going over every counting voucher once is cheaper than finding each line's.
constexpr size_t kFewVouchers = 20000;

// What a read of bill lines holds: the lines point into it.
struct LineStore;
struct LineStoreDeleter {
  void operator()(LineStore* s) const;
};
// The bill lines as `lines` reads them, in the same order, kept in `store`.
std::vector<cloud_standin::BillBook::Line> readLines(pg_conn* conn, const std::string& company,
                                                     const std::vector<std::string>* ledgers, const std::string& asOnYmd,
                                                     std::unique_ptr<LineStore, LineStoreDeleter>& store,
                                                     size_t fewVouchers = kFewVouchers, bool vouchersAside = false);

// The bill lines of counting vouchers up to the day as the bill book takes them (ledger, bill, kind, paise,
// day, credit period, voucher, number, type), in the books' order (day, voucher, line): every ledger's when
// `ledgers` is null, else the ledgers named. `linesInSqlOrder` is the same read joined and ordered by the
// database, which `lines` falls back to when a day is not eight digits.
std::vector<std::vector<std::optional<std::string>>> lines(pg_conn* conn, const std::string& company,
                                                           const std::vector<std::string>* ledgers, const std::string& asOnYmd,
                                                           size_t fewVouchers = kFewVouchers);
// The opening bills (ledger, bill, day, signed paise) of every ledger (`ledgerName` empty) or of one.
std::vector<std::vector<std::optional<std::string>>> openings(pg_conn* conn, const std::string& company,
                                                              const std::string& ledgerName);
std::vector<std::vector<std::optional<std::string>>> linesInSqlOrder(pg_conn* conn, const std::string& company,
                                                                     const std::vector<std::string>* ledgers,
                                                                     const std::string& asOnYmd);

}  // namespace bill_book_rows

namespace cloud_standin {

// Whole days from one yyyyMMdd to another (negative when `to` is earlier); 0 when either does not read.
std::int64_t daysBetween(const std::string& fromYmd, const std::string& toYmd);
std::string addDays(const std::string& ymd, std::int64_t days);
// The days of a credit period text ("30 Days", "45"); -1 when it names none.
int creditDays(const std::string& period);

}  // namespace cloud_standin
