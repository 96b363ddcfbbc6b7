#pragma once
// What the books tests of the customer screens work out from the sample books themselves, and a wait for a
// screen's reads to land.
#include "core/json.h"
#include "standins/sample_books/sample_books.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

namespace customer_books_checks {

namespace sb = sample_books;

// A voucher the books count: not cancelled, deleted or optional.
inline bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

// The books' ledger of that name; throws when there is none.
inline const sb::Ledger& ledgerNamed(const sb::Books& books, const std::string& name) {
  for (const sb::Ledger& l : books.ledgers)
    if (l.name == name) return l;
  throw std::invalid_argument(name);
}

// A reply's rupees (a number or a decimal text) in paise.
inline std::int64_t paise(const Json& v) {
  return std::llround((v.is_string() ? std::stod(v.get<std::string>()) : v.get<double>()) * 100.0);
}

// Turns the event loop while `busy` holds, up to about half a minute.
inline void waitWhile(const std::function<bool()>& busy) {
  QEventLoop loop;
  for (int i = 0; i < 3000 && busy(); ++i) {
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

// The ledgers whose primary group is Sales Accounts.
inline std::set<std::string> salesLedgerNames(const sb::Books& books) {
  std::map<std::string, std::string> parentOf;
  for (const sb::Group& g : books.groups) parentOf[g.name] = g.parent;
  std::set<std::string> names;
  for (const sb::Ledger& l : books.ledgers) {
    std::string g = l.parent;
    for (int i = 0; i < 64 && parentOf.count(g) && !parentOf[g].empty(); ++i) g = parentOf[g];
    if (g == "Sales Accounts") names.insert(l.name);
  }
  return names;
}

// The calendar year in which the financial year of the books' first voucher begins (on 1 April).
inline int firstFinancialYear(const sb::Books& books) {
  std::string first = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) first = std::min(first, v.date);
  return std::stoi(first.substr(0, 4)) - (first.substr(4, 2) < "04" ? 1 : 0);
}

// The second financial year of the books (the first is the company's own start): the day before it, and its
// first and last days (yyyyMMdd).
struct BooksYear {
  std::string before, from, to;
};
inline BooksYear secondFinancialYear(const sb::Books& books) {
  const int year = std::stoi(books.company.startingFrom.substr(0, 4));
  return {std::to_string(year + 1) + "0331", std::to_string(year + 1) + "0401", std::to_string(year + 2) + "0331"};
}

}  // namespace customer_books_checks
