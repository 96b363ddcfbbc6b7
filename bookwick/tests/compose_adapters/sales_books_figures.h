#pragma once
// Net sales worked out straight from the generated books, for checking what the cloud answers after a sync:
// sales-account lines of sales vouchers less those of credit notes, in a window, cancelled and optional
// vouchers left out; per customer by the party ledger's GUID.
#include "standins/sample_books/sample_books.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <string>

namespace sales_books_figures {

struct Customer {
  std::string name;
  std::int64_t paise = 0;
};

struct Figures {
  std::int64_t netPaise = 0;
  std::map<std::string, Customer> byGuid;  // party ledger GUID
  bool booked = false;
  double net() const { return double(netPaise) / 100.0; }
};

inline std::string rootOf(const sample_books::Books& books, std::string type) {
  for (int step = 0; step < 10; ++step) {
    const sample_books::VoucherType* found = nullptr;
    for (const auto& t : books.voucherTypes)
      if (t.name == type) found = &t;
    if (!found) return type;
    if (!found->reservedName.empty()) return found->reservedName;
    if (found->parent.empty() || found->parent == type) return type;
    type = found->parent;
  }
  return type;
}

// Whether the ledger sits under the group, through any depth of subgroups.
inline bool underGroup(const sample_books::Books& books, const std::string& ledgerName, const std::string& wanted) {
  std::string group;
  for (const auto& l : books.ledgers)
    if (l.name == ledgerName) group = l.parent;
  for (int step = 0; step < 10 && !group.empty(); ++step) {
    if (group == wanted) return true;
    const sample_books::Group* g = nullptr;
    for (const auto& x : books.groups)
      if (x.name == group) g = &x;
    if (!g) return false;
    if (g->reservedName == wanted) return true;
    if (g->parent == group) return false;
    group = g->parent;
  }
  return false;
}

inline bool underSalesAccounts(const sample_books::Books& books, const std::string& ledgerName) {
  return underGroup(books, ledgerName, "Sales Accounts");
}

// The window's bills as the sales answer counts them: every voucher of a sales type, whatever ledgers its
// lines name (an invoice booked to an income outside Sales Accounts is still a bill).
inline std::int64_t salesBills(const sample_books::Books& books, const std::string& from, const std::string& to) {
  std::int64_t bills = 0;
  for (const auto& v : books.vouchers)
    if (v.date >= from && v.date <= to && !v.isCancelled && !v.isOptional && !v.isDeleted && rootOf(books, v.voucherType) == "Sales")
      ++bills;
  return bills;
}

inline Figures salesBetween(const sample_books::Books& books, const std::string& from, const std::string& to) {
  std::map<std::string, std::string> guidOf;
  for (const auto& l : books.ledgers) guidOf[l.name] = l.guid;
  std::map<std::string, bool> salesLedger;
  Figures f;
  for (const auto& v : books.vouchers) {
    if (v.date < from || v.date > to || v.isCancelled || v.isOptional || v.isDeleted) continue;
    const std::string root = rootOf(books, v.voucherType);
    if (root != "Sales" && root != "Credit Note") continue;
    f.booked = true;
    for (const auto& line : v.ledgerLines) {
      auto it = salesLedger.find(line.ledgerName);
      if (it == salesLedger.end()) it = salesLedger.emplace(line.ledgerName, underSalesAccounts(books, line.ledgerName)).first;
      if (!it->second) continue;
      f.netPaise += line.amount;
      Customer& c = f.byGuid[guidOf[v.partyLedgerName]];
      c.name = v.partyLedgerName;
      c.paise += line.amount;
    }
  }
  return f;
}

// The month of the books with the most vouchers whose month before also has sales, as yyyyMMdd bounds.
struct Month {
  std::string from, to, earlierFrom, earlierTo;
};
inline Month busiestMonthWithOneBefore(const sample_books::Books& b) {
  std::map<std::string, int> count;
  for (const auto& v : b.vouchers) ++count[v.date.substr(0, 6)];
  Month best;
  int most = -1;
  for (const auto& [m, n] : count) {
    const QDate first(std::stoi(m.substr(0, 4)), std::stoi(m.substr(4, 2)), 1);
    const QDate before = first.addMonths(-1);
    Month c{m + "01", first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString(),
            before.toString(QStringLiteral("yyyyMMdd")).toStdString(),
            first.addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString()};
    if (n > most && salesBetween(b, c.earlierFrom, c.earlierTo).booked &&
        salesBetween(b, c.from, c.to).booked) {
      most = n;
      best = c;
    }
  }
  return best;
}

}  // namespace sales_books_figures
