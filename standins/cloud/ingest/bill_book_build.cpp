// The bill book made of its lines: each bill with what settled it, the on-account amounts, and the books of
// several ledgers made in parts at once.
#include "standins/cloud/ingest/bill_book.h"

#include "standins/cloud/ingest/stored_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cloud_standin {

using stored_rows::TextRow;

BillBook BillBook::buildInParts(const Rows& openings, const std::vector<Line>& lines, const std::string& asOnYmd,
                                bool onAccountToOldest, size_t inParts) {
  // A ledger's bills and what settles them never meet another ledger's: each part makes the book of its share
  // of the ledgers, and the parts' bills are put back in the order one book makes them (one after another,
  // making the company's book was a fifth of a band's read).
  constexpr size_t kParts = 4;
  if (lines.size() < inParts) return build(openings, lines, asOnYmd, onAccountToOldest);
  const auto partOf = [](std::string_view ledger) { return std::hash<std::string_view>()(ledger) % kParts; };
  struct Part {
    Rows openings;
    std::vector<Line> lines;
    std::vector<size_t> at;  // each input's place among all the inputs, openings first
    std::vector<size_t> madeAt;
    BillBook book;
  };
  std::array<Part, kParts> parts;
  for (size_t i = 0; i < openings.size(); ++i) {
    const std::optional<std::string>& ledger = openings[i][0];
    Part& p = parts[partOf(ledger ? std::string_view(*ledger) : std::string_view())];
    p.openings.push_back(openings[i]);
    p.at.push_back(i);
  }
  for (Part& p : parts) p.lines.reserve(lines.size() / kParts + lines.size() / 8);
  for (size_t i = 0; i < lines.size(); ++i) {
    Part& p = parts[partOf(lines[i][0])];
    p.lines.push_back(lines[i]);
    p.at.push_back(openings.size() + i);
  }
  const auto make = [&](Part& p) { p.book = build(p.openings, p.lines, asOnYmd, onAccountToOldest, &p.madeAt); };
  std::vector<std::future<void>> later;
  for (size_t k = 1; k < kParts; ++k) later.push_back(std::async(std::launch::async, make, std::ref(parts[k])));
  make(parts[0]);
  for (std::future<void>& f : later) f.get();

  BillBook book;
  size_t total = 0;
  for (const Part& p : parts) total += p.book.bills_.size();
  book.bills_.reserve(total);
  // Each part's bills are in the order made; the whole book's order takes the earliest of the parts' next.
  std::array<std::vector<size_t>, kParts> placed;  // a part's bill -> its place in the book
  std::array<size_t, kParts> next{};
  for (size_t k = 0; k < kParts; ++k) placed[k].resize(parts[k].book.bills_.size());
  for (size_t n = 0; n < total; ++n) {
    size_t best = kParts;
    for (size_t k = 0; k < kParts; ++k)
      if (next[k] < parts[k].book.bills_.size() &&
          (best == kParts || parts[k].at[parts[k].madeAt[next[k]]] < parts[best].at[parts[best].madeAt[next[best]]]))
        best = k;
    placed[best][next[best]] = n;
    book.bills_.push_back(std::move(parts[best].book.bills_[next[best]++]));
  }
  book.byKey_.reserve(total);
  for (size_t k = 0; k < kParts; ++k) {
    BillBook& b = parts[k].book;
    while (!b.byKey_.empty()) {
      auto node = b.byKey_.extract(b.byKey_.begin());
      node.mapped() = placed[k][node.mapped()];
      book.byKey_.insert(std::move(node));
    }
    while (!b.byLedger_.empty()) {
      auto node = b.byLedger_.extract(b.byLedger_.begin());
      for (size_t& i : node.mapped()) i = placed[k][i];
      book.byLedger_.insert(std::move(node));
    }
  }
  return book;
}

BillBook BillBook::build(const Rows& openings, const std::vector<Line>& lines, const std::string& asOnYmd, bool onAccountToOldest,
                         std::vector<size_t>* madeAt) {
  using namespace bill_book_rows;
  BillBook book;
  // The input being read, for `madeAt`.
  size_t reading = 0;
  // What is left of each bill, kept as it is settled, and each ledger's bills by date (the order made among
  // one day's), kept as they are made: money on account looks for the oldest open bills at every line, and
  // working both out again there made the company's book a walk over every bill of a ledger per receipt.
  std::vector<std::int64_t> left;
  left.reserve(lines.size() / 2 + openings.size());
  struct Ledger {
    std::vector<size_t>* made = nullptr;  // the book's list of the ledger's bills in the order made
    std::vector<size_t> dated;
    // Per side (credit, debit): where in `dated` the oldest bill of that side still open may be; every bill
    // of that side before it is settled in full. Money on account starts its walk there rather than at the
    // ledger's first bill, which was a walk over a busy ledger's every paid bill at each receipt.
    size_t from[2] = {0, 0};
  };
  // By views of the ledger names in the rows read, which outlive the making of the book.
  std::unordered_map<std::string_view, Ledger> ledgers;
  ledgers.reserve(1024);
  book.byKey_.reserve(lines.size() / 2 + openings.size());
  const auto add = [&](std::string_view ledgerKey, BookBill bill) {
    if (const auto it = book.byKey_.find(KeyView(bill.ledgerName, bill.name)); it != book.byKey_.end()) {
      // A second New Ref of a known bill adds to it.
      BookBill& known = book.bills_[it->second];
      if (known.debit == bill.debit) {
        const bool wasSettled = left[it->second] <= 0;
        known.paise += bill.paise;
        left[it->second] += bill.paise;
        if (wasSettled && left[it->second] > 0) ledgers.find(ledgerKey)->second.from[known.debit] = 0;
      }
      return;
    }
    const size_t at = book.bills_.size();
    auto [found, made] = ledgers.try_emplace(ledgerKey);
    Ledger& mine = found->second;
    if (made) mine.made = &book.byLedger_[bill.ledgerName];
    book.byKey_.emplace(std::make_pair(bill.ledgerName, bill.name), at);
    mine.made->push_back(at);
    std::vector<size_t>& dated = mine.dated;
    // The lines come in date order: a new bill mostly goes last.
    const auto place = !dated.empty() && book.bills_[dated.back()].date <= bill.date
                           ? dated.end()
                           : std::upper_bound(dated.begin(), dated.end(), bill.date,
                                              [&book](const std::string& day, size_t i) { return day < book.bills_[i].date; });
    const size_t pos = size_t(place - dated.begin());
    dated.insert(place, at);
    size_t& own = mine.from[bill.debit];
    size_t& other = mine.from[!bill.debit];
    own = std::min(own, pos);
    if (pos < other) ++other;
    left.push_back(bill.paise);
    book.bills_.push_back(std::move(bill));
    if (madeAt) madeAt->push_back(reading);
  };
  const auto settle = [&](size_t i, BillSettlement s) {
    left[i] -= s.paise;
    book.bills_[i].settlements.push_back(std::move(s));
  };

  for (const TextRow& r : openings) {
    reading = size_t(&r - openings.data());
    const std::int64_t signedPaise = toInt(r[3]);
    if (signedPaise == 0 || r[2].value_or("") > asOnYmd) continue;
    BookBill b;
    b.ledgerName = r[0].value_or("");
    b.name = r[1].value_or("");
    b.date = r[2].value_or("");
    b.opening = true;
    b.debit = signedPaise < 0;
    b.paise = std::llabs(signedPaise);
    add(r[0] ? std::string_view(*r[0]) : std::string_view(), std::move(b));
  }

  // Money on account waits in date order for the oldest open bills of the other side.
  const auto applyOnAccount = [&](Ledger& mine, bool settlesDebit, std::int64_t paise, const BillSettlement& s) {
    const std::vector<size_t>& dated = mine.dated;
    size_t& from = mine.from[settlesDebit];
    while (from < dated.size() && (book.bills_[dated[from]].debit != settlesDebit || left[dated[from]] <= 0)) ++from;
    for (size_t k = from; k < dated.size(); ++k) {
      if (paise <= 0) break;
      const size_t i = dated[k];
      const BookBill& b = book.bills_[i];
      if (b.date > s.date) break;
      if (b.debit != settlesDebit || left[i] <= 0) continue;
      BillSettlement part = s;
      part.paise = std::min(paise, left[i]);
      paise -= part.paise;
      settle(i, std::move(part));
    }
  };

  for (const Line& l : lines) {
    reading = openings.size() + size_t(&l - lines.data());
    const std::string_view day = l[4];
    if (day > std::string_view(asOnYmd)) continue;
    const std::int64_t signedPaise = wholeOf(l[3]);
    if (signedPaise == 0) continue;
    const Kind kind = kindOf(l[2]);
    const std::string_view ledger = l[0], name = l[1];
    if (kind == Kind::NewRef && !name.empty()) {
      BookBill b;
      b.ledgerName = ledger;
      b.name = name;
      b.date = day;
      b.creditPeriod = l[5];
      b.debit = signedPaise < 0;
      b.paise = std::llabs(signedPaise);
      b.voucherGuid = l[6];
      b.voucherNumber = l[7];
      add(ledger, std::move(b));
      continue;
    }
    // The settlement's texts are copied only for a line that settles something.
    const auto settlement = [&] {
      BillSettlement s;
      s.date = day;
      s.voucherGuid = l[6];
      s.voucherNumber = l[7];
      s.voucherType = l[8];
      return s;
    };
    const bool settlesDebit = signedPaise > 0;
    if (kind == Kind::AgstRef && !name.empty()) {
      const auto it = book.byKey_.find(KeyView(ledger, name));
      if (it != book.byKey_.end()) {
        const size_t i = it->second;
        if (book.bills_[i].debit == settlesDebit && left[i] > 0) {
          BillSettlement s = settlement();
          s.namedTheBill = true;
          s.paise = std::min<std::int64_t>(std::llabs(signedPaise), left[i]);
          const std::int64_t over = std::int64_t(std::llabs(signedPaise)) - s.paise;
          // What is over goes on account to the oldest open bills, marked as this settlement is.
          if (over > 0) {
            settle(i, s);
            if (onAccountToOldest) applyOnAccount(ledgers.find(ledger)->second, settlesDebit, over, s);
          } else {
            settle(i, std::move(s));
          }
        }
        continue;
      }
    }
    if ((kind == Kind::OnAccount || kind == Kind::Advance || kind == Kind::AgstRef) && onAccountToOldest)
      if (const auto mine = ledgers.find(ledger); mine != ledgers.end())
        applyOnAccount(mine->second, settlesDebit, std::llabs(signedPaise), settlement());
  }
  return book;
}

}  // namespace cloud_standin
