#pragma once
// The books' own payables, worked out from the sample books without the cloud: which ledgers are creditors and
// their open credit bills on a day, for the end-to-end test and the bench.
#include "standins/sample_books/sample_books.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace payables_books {

namespace sb = sample_books;

inline bool underCreditors(const sb::Books& books, std::string group) {
  for (int depth = 0; depth < 64 && !group.empty(); ++depth) {
    if (group == "Sundry Creditors") return true;
    std::string up;
    for (const sb::Group& g : books.groups)
      if (g.name == group) up = g.parent;
    group = up;
  }
  return false;
}

inline bool counts(const sb::Voucher& v, const std::string& asOn) { return !v.isCancelled && !v.isDeleted && !v.isOptional && v.date <= asOn; }

inline std::int64_t days(const std::string& from, const std::string& to) {
  const auto d = [](const std::string& s) { return QDate::fromString(QString::fromStdString(s), QStringLiteral("yyyyMMdd")); };
  return d(from).daysTo(d(to));
}

// The creditors' open credit bills on the day, read as Tally's bill references tell them: opening bills and
// New Refs; an Agst Ref takes what it names off its bill (beyond it, and money naming no bill, goes to the
// ledger's oldest open bills made by that day), in date order.
struct OpenBill {
  std::string ledger, name, date, voucherGuid;
  sb::Paise amount = 0, settled = 0;
  sb::Paise open() const { return amount - settled; }
};
inline std::vector<OpenBill> openCreditBills(const sb::Books& books, const std::set<std::string>& creditors, const std::string& asOn) {
  std::vector<OpenBill> bills;
  std::map<std::pair<std::string, std::string>, size_t> at;
  std::vector<std::pair<const sb::OpeningBill*, std::string>> openings;
  for (const sb::Ledger& l : books.ledgers)
    if (creditors.count(l.name))
      for (const sb::OpeningBill& ob : l.openingBills) openings.push_back({&ob, l.name});
  std::stable_sort(openings.begin(), openings.end(), [](auto& a, auto& b) { return a.first->billDate < b.first->billDate; });
  for (const auto& [ob, ledger] : openings)
    if (ob->openingBalance > 0 && ob->billDate <= asOn && !at.count({ledger, ob->name})) {
      at[{ledger, ob->name}] = bills.size();
      bills.push_back({ledger, ob->name, ob->billDate, "", ob->openingBalance});
    }
  const auto onAccount = [&](const std::string& ledger, sb::Paise money, const std::string& day) {
    std::vector<OpenBill*> open;
    for (OpenBill& b : bills)
      if (b.ledger == ledger && b.date <= day && b.open() > 0) open.push_back(&b);
    std::stable_sort(open.begin(), open.end(), [](auto* a, auto* b) { return a->date < b->date; });
    for (OpenBill* b : open) {
      const sb::Paise take = std::min(money, b->open());
      b->settled += take;
      money -= take;
    }
  };
  std::vector<const sb::Voucher*> vouchers;
  for (const sb::Voucher& v : books.vouchers)
    if (counts(v, asOn)) vouchers.push_back(&v);
  std::stable_sort(vouchers.begin(), vouchers.end(), [](auto* a, auto* b) { return a->date < b->date; });
  for (const sb::Voucher* v : vouchers)
    for (const sb::LedgerLine& line : v->ledgerLines) {
      if (!creditors.count(line.ledgerName)) continue;
      for (const sb::BillRef& r : line.bills) {
        if (r.amount == 0) continue;
        const auto key = std::make_pair(line.ledgerName, r.name);
        if (r.billType == "New Ref" && !r.name.empty()) {
          if (at.count(key)) {
            if (r.amount > 0) bills[at[key]].amount += r.amount;
          } else if (r.amount > 0) {
            at[key] = bills.size();
            bills.push_back({line.ledgerName, r.name, v->date, v->guid, r.amount});
          }
          continue;
        }
        const bool settlesCredit = r.amount < 0;
        if (r.billType == "Agst Ref" && !r.name.empty() && at.count(key)) {
          OpenBill& b = bills[at[key]];
          if (settlesCredit && b.open() > 0) {
            const sb::Paise take = std::min(-r.amount, b.open());
            b.settled += take;
            if (-r.amount > take) onAccount(line.ledgerName, -r.amount - take, v->date);
          }
          continue;
        }
        if (settlesCredit) onAccount(line.ledgerName, -r.amount, v->date);
      }
    }
  std::vector<OpenBill> out;
  for (const OpenBill& b : bills)
    if (b.open() > 0) out.push_back(b);
  return out;
}

}  // namespace payables_books
