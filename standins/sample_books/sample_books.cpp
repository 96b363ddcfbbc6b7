/*
 * Produces books through the generator and works out figures straight from them, in whole paise
 * and thousandths. A Books value comes from one of the two generate functions and is afterwards
 * only read; no state is kept between calls. The totals take in vouchers as stored, while the
 * three closing functions share one voucher filter and one date cut. Those functions tie lines to
 * ledgers and items by name and return results in the order of the books' own lists.
 */
#include "standins/sample_books/sample_books.h"
#include "standins/sample_books/sample_books_generator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace sample_books {

namespace {

using namespace generation;

// The closing functions skip vouchers that fail this test; totals() does not use it, so its sums
// include cancelled, deleted and optional vouchers.
bool counts(const Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

}  // namespace

std::optional<Size> sizeFromName(const std::string& name) {
  if (name == "small") return Size::Small;
  if (name == "medium") return Size::Medium;
  if (name == "large") return Size::Large;
  return std::nullopt;
}

const char* sizeName(Size size) {
  switch (size) {
    case Size::Small:
      return "small";
    case Size::Medium:
      return "medium";
    case Size::Large:
      return "large";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new size lacks a case.
  return "small";
}

const char* voucherKindName(VoucherKind kind) {
  switch (kind) {
    case VoucherKind::Sales:
      return "Sales";
    case VoucherKind::Purchase:
      return "Purchase";
    case VoucherKind::Receipt:
      return "Receipt";
    case VoucherKind::Payment:
      return "Payment";
    case VoucherKind::Journal:
      return "Journal";
    case VoucherKind::Contra:
      return "Contra";
    case VoucherKind::CreditNote:
      return "Credit Note";
    case VoucherKind::DebitNote:
      return "Debit Note";
    case VoucherKind::StockJournal:
      return "Stock Journal";
  }
  return "Journal";
}

Books generate(std::uint64_t seed, Size size) { return Generator(seed, size).run(); }

Books generateUpTo(std::uint64_t seed, Size size, const std::string& todayYmd) {
  // Checked before std::stoi, which would accept a sign or leading spaces and ignore trailing
  // letters.
  const bool digits = todayYmd.size() == 8 && std::all_of(todayYmd.begin(), todayYmd.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  if (!digits) throw std::invalid_argument("generateUpTo: today must be yyyyMMdd, got \"" + todayYmd + "\"");
  const int y = std::stoi(todayYmd.substr(0, 4));
  const unsigned m = static_cast<unsigned>(std::stoi(todayYmd.substr(4, 2)));
  const unsigned d = static_cast<unsigned>(std::stoi(todayYmd.substr(6, 2)));
  const std::int64_t today = daysFromCivil(y, m, d);
  // Turning the day number back into text catches days the month lacks: 20230230 cannot come back
  // as the same text.
  if (m < 1 || m > 12 || d < 1 || ymd(today) != todayYmd)
    throw std::invalid_argument("generateUpTo: no such day " + todayYmd);
  // The unmoved books' second financial year starts in 2024.
  const int secondYearStart = m >= 4 ? y : y - 1;
  // The third argument is the shift in whole years, negative for earlier days. 20260215 falls in
  // the year starting 2025, so the shift is 1; 20260401 gives 2.
  return Generator(seed, size, secondYearStart - 2024, today).run();
}

Totals totals(const Books& b) {
  Totals t;
  t.groups = std::int64_t(b.groups.size());
  t.ledgers = std::int64_t(b.ledgers.size());
  t.stockGroups = std::int64_t(b.stockGroups.size());
  t.units = std::int64_t(b.units.size());
  t.godowns = std::int64_t(b.godowns.size());
  t.stockItems = std::int64_t(b.stockItems.size());
  t.voucherTypes = std::int64_t(b.voucherTypes.size());
  t.vouchers = std::int64_t(b.vouchers.size());
  // Counts values, not fields: one field holding three values adds 3.
  auto udfCount = [](const std::vector<Udf>& list) {
    std::int64_t n = 0;
    for (const Udf& u : list) n += std::int64_t(u.values.size());
    return n;
  };
  for (const Group& g : b.groups) t.masterUdfValues += udfCount(g.udfs);
  for (const Ledger& l : b.ledgers) {
    t.ledgerOpeningSum += l.openingBalance;
    t.openingBills += std::int64_t(l.openingBills.size());
    t.contacts += std::int64_t(l.contacts.size());
    t.masterUdfValues += udfCount(l.udfs);
  }
  for (const StockItem& it : b.stockItems) {
    t.itemOpeningValueSum += it.openingValue;
    t.masterUdfValues += udfCount(it.udfs);
  }
  for (const Voucher& v : b.vouchers) {
    // The enumerator's number is the index, so the array in Totals must have as many slots as
    // VoucherKind has enumerators.
    t.vouchersByKind[static_cast<int>(v.kind)] += 1;
    t.udfValues += udfCount(v.udfs);
    for (const LedgerLine& l : v.ledgerLines) {
      t.ledgerLines += 1;
      (l.amount < 0 ? t.voucherDebitSum : t.voucherCreditSum) += l.amount;
      t.voucherBills += std::int64_t(l.bills.size());
      for (const BillRef& r : l.bills) t.billAmountSum += r.amount;
      t.udfValues += udfCount(l.udfs);
    }
    for (const StockLine& s : v.stockLines) {
      t.stockLines += 1;
      t.stockLineAmountSum += s.amount;
      // Quantities carry no sign, so inward and outward lines add up here instead of cancelling.
      t.stockLineQtySum += s.actualQty;
      t.udfValues += udfCount(s.udfs);
      for (const BatchLine& bl : s.batches) {
        t.batchLines += 1;
        t.batchAmountSum += bl.amount;
        t.udfValues += udfCount(bl.udfs);
      }
    }
  }
  return t;
}

std::vector<Paise> ledgerClosings(const Books& b, const std::string& dateYmd) {
  std::map<std::string, std::size_t> index;
  std::vector<Paise> out(b.ledgers.size());
  for (std::size_t i = 0; i < b.ledgers.size(); ++i) {
    index[b.ledgers[i].name] = i;
    out[i] = b.ledgers[i].openingBalance;
  }
  for (const Voucher& v : b.vouchers) {
    // yyyyMMdd texts compare in calendar order, so no parsing is needed; the day itself is
    // included.
    if (v.date > dateYmd || !counts(v)) continue;
    for (const LedgerLine& l : v.ledgerLines) {
      auto it = index.find(l.ledgerName);
      // A line naming a ledger that is not in the list is passed over.
      if (it != index.end()) out[it->second] += l.amount;
    }
  }
  return out;
}

std::vector<Paise> tallyClosings(const Books& b, const std::string& dateYmd) {
  // 1 April of the date's financial year.
  const std::string year = dateYmd.substr(0, 4);
  // "20240331" gives "20230401", while "20240401" gives itself.
  const std::string yearStart =
      dateYmd.substr(4, 4) >= "0401" ? year + "0401" : std::to_string(std::stoi(year) - 1) + "0401";
  std::map<std::string, const Group*> groups;
  for (const Group& g : b.groups) groups[g.name] = &g;
  auto revenue = [&](const Ledger& l) {
    // The primary group's nature; a loop in the parents counts as a balance-sheet group.
    const Group* g = nullptr;
    std::string at = l.parent;
    // A chain without a loop visits each group at most once, so this bound never cuts a valid
    // chain short yet ends a looping one.
    for (std::size_t hops = 0; hops <= b.groups.size(); ++hops) {
      const auto it = groups.find(at);
      if (it == groups.end()) break;
      g = it->second;
      if (g->parent.empty()) return g->isRevenue;
      at = g->parent;
    }
    return false;
  };
  std::map<std::string, std::size_t> index;
  std::vector<Paise> out(b.ledgers.size());
  std::vector<bool> isRevenue(b.ledgers.size());
  std::optional<std::size_t> profitAndLoss;
  for (std::size_t i = 0; i < b.ledgers.size(); ++i) {
    index[b.ledgers[i].name] = i;
    isRevenue[i] = revenue(b.ledgers[i]);
    out[i] = isRevenue[i] ? 0 : b.ledgers[i].openingBalance;
    if (b.ledgers[i].name == "Profit & Loss A/c") profitAndLoss = i;
  }
  for (const Voucher& v : b.vouchers) {
    if (v.date > dateYmd || !counts(v)) continue;
    for (const LedgerLine& l : v.ledgerLines) {
      auto it = index.find(l.ledgerName);
      if (it == index.end()) continue;
      // For 20250510 the year starts on 20250401: a sales line of 20250402 stays on its ledger,
      // one of 20250320 goes to the profit and loss ledger. Balance-sheet ledgers take both.
      if (!isRevenue[it->second] || v.date >= yearStart) out[it->second] += l.amount;
      else if (profitAndLoss) out[*profitAndLoss] += l.amount;
    }
  }
  return out;
}

std::vector<ItemClosing> stockClosings(const Books& b, const std::string& dateYmd) {
  std::map<std::string, std::size_t> index;
  // One map per item, keyed by godown then batch; the map's ordering is what sorts the rows of the
  // result.
  std::vector<std::map<std::pair<std::string, std::string>, Milli>> pos(b.stockItems.size());
  for (std::size_t i = 0; i < b.stockItems.size(); ++i) {
    index[b.stockItems[i].name] = i;
    // Adding, not assigning, merges opening batches that share a godown and batch name.
    for (const OpeningBatch& ob : b.stockItems[i].openingBatches) pos[i][{ob.godownName, ob.batchName}] += ob.quantity;
  }
  for (const Voucher& v : b.vouchers) {
    if (v.date > dateYmd || !counts(v)) continue;
    for (const StockLine& s : v.stockLines) {
      auto it = index.find(s.itemName);
      if (it == index.end()) continue;
      for (const BatchLine& bl : s.batches)
        pos[it->second][{bl.godownName, bl.batchName}] += s.isDeemedPositive ? bl.actualQty : -bl.actualQty;
    }
  }
  std::vector<ItemClosing> out(b.stockItems.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    ItemClosing& c = out[i];
    c.rate = b.stockItems[i].costRate;
    for (const auto& [key, qty] : pos[i]) {
      c.quantity += qty;
      if (qty == 0) continue;
      c.byGodownBatch.push_back({key.first, key.second, qty, valueOf(qty, c.rate)});
    }
    // Valued from the total quantity, not by adding the rows, so the two can differ by rounding.
    // Two rows of 0.5 at 3.33 are 166.5 paise each before rounding, while the total of 1 is
    // exactly 333.
    c.value = valueOf(c.quantity, c.rate);
  }
  return out;
}

std::string rupees(Paise amount) {
  const bool neg = amount < 0;
  // Adding 1 before negating keeps the lowest int64 from overflowing. The sign is put back at the
  // end, so -5 becomes "-0.05"; dividing the signed value would lose it.
  const std::uint64_t a = neg ? static_cast<std::uint64_t>(-(amount + 1)) + 1 : static_cast<std::uint64_t>(amount);
  std::string s = std::to_string(a / 100) + "." + pad(static_cast<std::int64_t>(a % 100), 2);
  return neg ? "-" + s : s;
}

std::string quantityText(Milli q) {
  const bool neg = q < 0;
  const std::uint64_t a = neg ? static_cast<std::uint64_t>(-(q + 1)) + 1 : static_cast<std::uint64_t>(q);
  std::string s = std::to_string(a / 1000);
  // Padding must come before the zeros are stripped: 1005 gives "005" and so "1.005", and 2500
  // gives "500", then "2.5". For 12000 nothing is left, so the point is dropped too.
  std::string frac = pad(static_cast<std::int64_t>(a % 1000), 3);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) s += "." + frac;
  return neg ? "-" + s : s;
}

}  // namespace sample_books
