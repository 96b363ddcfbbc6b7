#pragma once
// The revenue ledgers of a company and what the counting vouchers of a window booked on them, read the one
// way every statement of the stand-in reads them: the home figures and the older profit and loss account.
// A ledger's root is the first of the six revenue groups met going up from it (by name or reserved name);
// a ledger under none of them whose primary group is a revenue group of expense nature has that primary
// group as its root, marked `extraExpense`.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct pg_conn;

namespace revenue_flow {

using Paise = std::int64_t;

extern const char* const kSales;
extern const char* const kPurchase;
extern const char* const kDirectIncome;
extern const char* const kDirectExpense;
extern const char* const kIndirectIncome;
extern const char* const kIndirectExpense;

// A text array literal of the names, each quoted, so that no name's commas, braces or quotes split it.
std::string textArray(const std::vector<std::string>& names);

struct Ledger {
  std::string name, guid, parent, root, groupPath;
  bool extraExpense = false;
};

// The company's revenue ledgers (deleted ones left out, one per name), each with its root and the groups
// from the root down.
class Chart {
 public:
  Chart(pg_conn* conn, const std::string& company);
  const std::vector<Ledger>& ledgers() const { return ledgers_; }
  std::string groupGuid(const std::string& name) const;
  // The roots of the extra expense ledgers, in name order.
  std::vector<std::string> extraRoots() const;

 private:
  std::vector<Ledger> ledgers_;
  std::map<std::string, std::string> groupGuids_;
};

// What the window's counting vouchers booked on the ledgers of some roots, in Tally's sign (a credit up).
struct Flow {
  struct PerLedger {
    const Ledger* ledger = nullptr;
    Paise net = 0;
    Paise credits = 0;          // its credit lines alone
    std::int64_t vouchers = 0;  // its lines (a voucher seldom has two on one ledger)
  };
  std::vector<PerLedger> ledgers;                                    // every ledger of the roots, in name order
  std::map<std::string, std::map<std::string, Paise>> rootByDay;     // root -> yyyyMMdd -> net
  std::map<std::string, std::map<std::string, Paise>> creditsByDay;  // root -> yyyyMMdd -> credit lines alone
  bool booked = false;                                               // some line of these roots in the window
  Paise net(const std::string& root) const;
};

// byDay: the days kept apart (rootByDay and creditsByDay by yyyyMMdd), else all under "".
Flow flowOf(pg_conn* conn, const Chart& chart, const std::string& company, const std::string& from, const std::string& to,
            const std::set<std::string>& roots, bool byDay = false);

// The stock on a day as the stock headline values it, in paise (0 when nothing values it).
std::map<std::string, Paise> stockPaise(pg_conn* conn, const std::string& company, const std::vector<std::string>& days);

}  // namespace revenue_flow
